// The board's own placed-object types and the board's camera types, as
// stand-ins: their seeds and plugin members; what the board scene and the
// camera manager do with them comes later. InstallBoardHybridTypes hands their
// type records to the start-up registration (before RegisterAll), interleaved
// in the game units with those of hybrids/.
#pragma once

#include "game/TQCameras.h"
#include "hybrids/HybridStandIn.h"
#include "hybrids/PluginAnimate.h"
#include "hybrids/PluginRegion.h"
#include "hybrids/PluginRender.h"
#include "hybrids/PluginRenderSkinned.h"

struct HybridSeedTQGeneral
{
    HybridSeed mBase;
    ResourceIdentifier mTenzRimUtilStationMesh;
    ResourceIdentifier mTenzRimSiteMesh;
    ResourceIdentifier mPlinthGlowMesh;
};
void HybridTQGeneral_SeedInit(HybridSeed* seed);

struct HybridSeedTQToken
{
    HybridSeed mBase;
    ResourceIdentifier mCounterMesh;
    ResourceIdentifier mMoveEffect;
    f32 mMoveEffectBlend;
    cVector mMoveEffectOffset;
    u32 mPlayerTagIndex;
    u32 mOwnerShipTagIndex;
    const char* mpPlayerTagName;
    const char* mpIconTextureName;
};
void HybridTQToken_SeedInit(HybridSeed* seed);

struct HybridSeedTQFlyByCam
{
    HybridSeed mBase;
    f32 mOrbitTime;
    cVector mOffset;
    cVector mTarget;
};
void HybridTQFlyByCam_SeedInit(HybridSeed* seed);

// Its "FilterFlags" attribute fills the hybrid seed's own flags word.
struct HybridSeedTQAnimatedEntity
{
    HybridSeed mBase;
    const char* mLoopAnimName;
    u32 mRandomiseAnimStart;
};
void HybridTQAnimatedEntity_SeedInit(HybridSeed* seed);

class cHybridTQGeneral final : public HybridStandIn<HybridSeedTQGeneral>
{
public:
    static u32 mBaseID;
};

class cHybridTQToken final : public HybridStandIn<HybridSeedTQToken>
{
public:
    static u32 mBaseID;
};

class cHybridTQFlyByCam final : public HybridStandIn<HybridSeedTQFlyByCam>
{
public:
    static u32 mBaseID;
};

class cHybridTQAnimatedEntity final : public HybridStandIn<HybridSeedTQAnimatedEntity>
{
public:
    static u32 mBaseID;
    PluginRenderSkinned m_RenderSkinned;
    PluginAnimate m_Animate;
};

class cHybridTQWWBoardCentre final : public HybridStandIn<HybridSeed>
{
public:
    static u32 mBaseID;
    PluginRender mRender;
};

class cTQCameraHybrid final : public HybridStandIn<HybridSeed>
{
public:
    static u32 mBaseID;
    cTQCameraPlugin mCamera;
};

class cTQCameraHotSpotHybrid final : public HybridStandIn<HybridSeed>
{
public:
    static u32 mBaseID;
    PluginRegion mRegion;
    cTQCameraHotSpotPlugin mHotSpot;
};

void InstallBoardHybridTypes();
