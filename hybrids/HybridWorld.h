// The world hybrid, its collision-mesh plugin and the global script hybrid, as
// stand-ins: their seeds with the defaults their initialisers set.
#pragma once

#include "hybrids/HybridStandIn.h"
#include "hybrids/PluginNavigationMesh.h"
#include "hybrids/PluginRender.h"

struct PluginSeedCollisionMesh
{
    HybridPluginSeed mBase;
    ResourceIdentifier mCollisionMesh;
};

struct HybridSeedWorld
{
    HybridSeed mBase;
    u32 mLoadingScreenDisable;
};
void HybridSeedWorld_Init(HybridSeed* seed);

class PluginCollisionMesh final : public HybridPluginStandIn<PluginSeedCollisionMesh, false>
{
public:
    static constexpr u32 kEnum = 12;
    static u32 mBaseID;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
};

class cHybridWorld final : public HybridStandIn<HybridSeedWorld>
{
public:
    static u32 mBaseID;
    PluginCollisionMesh mCollision;
    cPluginModel mMesh;
    PluginNavigationMesh mNavigation;
};

class cHybridScriptGlobal final : public HybridStandIn<HybridSeed>
{
public:
    static u32 mBaseID;
};
