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

// The board level's general render record: the rim and plinth models the
// scene tiles take (the first word of each model identifier). The one
// initialised last is the board's; it leaves the board when it goes.
class cHybridTQGeneral final : public Hybrid
{
public:
    static u32 mBaseID;
    bool Init(HybridSeed* seed) override;
    bool DeInit() override;

    u32 mTenzRimSiteGuid = 0;
    u32 mTenzRimUtilStationGuid = 0;
    u32 mPlinthGlowGuid = 0;
};

class cHybridTQToken final : public Hybrid
{
public:
    static u32 mBaseID;
    bool Init(HybridSeed* seed) override;

    cHybridTQToken* mpNext = nullptr;
    cVector mMoveEffectOffset{0.0f, 0.0f, 0.0f, 0.0f};
    f32 mMoveEffectBlend = 0.0f;
    u32 mOwnerShipTagIndex = 0;
    u32 mCounterMeshGuid = 0;
    u32 mMoveEffectGuid = 0;
    u32 mPlayerTagIndex = 0;
    const char* mpPlayerTagName = nullptr;   // into the asset
    const char* mpIconTextureName = nullptr; // into the asset
};

// The fly-by orbit's data: seconds a revolution, the camera's offset and the
// point it looks at. quirk: the target's attribute is "Taregt", as the data
// spells (and hashes) it.
class cHybridTQFlyByCam final : public Hybrid
{
public:
    static u32 mBaseID;
    bool Init(HybridSeed* seed) override;
    void SimUpdate(const cTime& time) override { (void)time; }

    f32 mOrbitTime = 0.0f;
    cVector mOffset{0.0f, 0.0f, 0.0f, 0.0f};
    cVector mTarget{0.0f, 0.0f, 0.0f, 0.0f};
};

// A decoration that loops one animation: each time the animation completes it
// starts again, the first time at a random frame, later from the start.
// quirk: "RandomiseAnimStart" is kept but the first start is random either
// way.
class cHybridTQAnimatedEntity final : public Hybrid
{
public:
    static u32 mBaseID;
    bool Init(HybridSeed* seed) override;
    void SimUpdate(const cTime& time) override;

    PluginRenderSkinned m_RenderSkinned;
    PluginAnimate m_Animate;
    const char* m_LoopAnimName = nullptr; // into the asset
    bool m_RandomiseAnimStart = false;
    bool m_FirstRun = true;
};

// The board's centre model: faded in as the camera looks more level, fully
// faded (0) when its view points downwards.
class cHybridTQWWBoardCentre final : public Hybrid
{
public:
    static u32 mBaseID;
    void SimUpdate(const cTime& time) override;
    [[nodiscard]] f32 GetFadeLevel() const { return m_FadeLevel; }

    PluginRender mRender;

private:
    f32 m_FadeLevel = 0.0f;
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
