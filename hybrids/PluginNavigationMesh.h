// The navigation-mesh and nav-lock plugins, as stand-ins: their seeds with the
// defaults their initialisers set; meshes load and lock objects later.
#pragma once

#include "hybrids/HybridStandIn.h"

struct PluginSeedNavigationMesh
{
    HybridPluginSeed mBase;
    ResourceIdentifier mNavigationResource;
    u32 mDynamic;
    f32 mUpHeightDistance;
    f32 mHeightCheck;
    f32 mAdvancedHeightCheck;
};
void HybridPluginNavMesh_Init(HybridPluginSeed* seed);

struct PluginSeedNavLock
{
    HybridPluginSeed mBase;
    u32 mActive;
    u32 mAdvancedLocking;
    u32 mZoneLocked;
};
void HybridPluginSeedNavLock_Init(HybridPluginSeed* seed);

class PluginNavigationMesh final : public HybridPluginStandIn<PluginSeedNavigationMesh, false>
{
public:
    static constexpr u32 kEnum = 14;
    static u32 mBaseID;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
};

class PluginNavLock final : public HybridPluginStandIn<PluginSeedNavLock, true>
{
public:
    static constexpr u32 kEnum = 63;
    static u32 mBaseID;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
};
