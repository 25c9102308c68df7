// The world hybrid ("HybridWorld"): one piece of level geometry, its model
// (cPluginModel), its collision mesh and its navigation mesh. The collision
// mesh is a no-op on this platform: there is no collision back end, so it
// asks for no asset. quirk: the "LoadingScreenDisable" flag is kept and read
// by nothing. Main thread only.
#pragma once

#include "foundation/services/ResourceIdentifier.h"
#include "hybrids/Hybrid.h"
#include "hybrids/PluginNavigationMesh.h"
#include "hybrids/PluginRender.h"
#include "streaming/PloskAssetClient.h"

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

// Never attached: loading and unloading do nothing.
class cPluginColMeshAssetClient final : public cPloskAssetClient
{
public:
    Hybrid* pHybrid = nullptr;
};

class PluginCollisionMesh final : public HybridPlugin
{
public:
    static constexpr u32 kEnum = 12;
    static u32 mBaseID;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
    [[nodiscard]] bool HasSimUpdate() const override { return false; }
    // Nothing: no collision back end, no asset requested.
    void Init(HybridPluginSeed* seed) override { (void)seed; }

    cPluginColMeshAssetClient mColMeshClient;
};

class cHybridWorld final : public Hybrid
{
public:
    static u32 mBaseID;

    bool Init(HybridSeed* seed) override;

    cPluginModel mMesh;
    PluginCollisionMesh mCollision;
    PluginNavigationMesh mNavigation;
    bool mDisableLoadingScreenInMyZone = false;
    bool mFirstUpdate = false;
};
