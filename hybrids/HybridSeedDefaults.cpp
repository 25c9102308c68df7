// The seed initialisers of this library's types: the default one first, then
// the defaults of the class (every other field stays 0).
#include "hybrids/HybridWorld.h"
#include "hybrids/PluginAnimate.h"
#include "hybrids/PluginAudio.h"
#include "hybrids/PluginInteraction.h"
#include "hybrids/PluginLight.h"
#include "hybrids/PluginNavigationMesh.h"
#include "hybrids/PluginRegion.h"
#include "hybrids/PluginRender.h"
#include "hybrids/PluginRenderSkinned.h"
#include "hybrids/PluginTarsk.h"

namespace
{
// Four equal bytes of 0x80 (128 out of 255), so the value is the same whichever channel sits in
// which byte.
constexpr u32 kGreyColour = 0x80808080u;

// Runs the base initialiser, then returns the same address typed as the class's seed. A null seed
// therefore comes back null, which is why callers that write fields test the result first. The
// memory must be large enough for Seed, which the argument type doesn't show.
template <class Seed> Seed* DefaultPlugin(HybridPluginSeed* seed)
{
    // Has to run before the caller writes its class defaults, or the base initialiser could
    // overwrite them.
    HybridPluginSeed_Init(seed);
    return reinterpret_cast<Seed*>(seed);
}

template <class Seed> Seed* DefaultHybrid(HybridSeed* seed)
{
    // Base fields first here too: the three hybrid initialisers below write their own values on
    // top of them.
    HybridSeed_Init(seed);
    return reinterpret_cast<Seed*>(seed);
}
} // namespace

void HybridPluginSeedRender_Init(HybridPluginSeed* seed)
{
    if (auto* s = DefaultPlugin<PluginSeedRender>(seed))
    {
        s->mLightType = 2;
        s->mRGBA = kGreyColour;
        s->mRecieveShadows = 1;
        s->mShadowOffset = cVector(0.5f, 0.5f, 0.5f, 0.0f);
        s->mShadowScale = 1.0f;
    }
}

// Takes the light type and grey of the render seed but sets no shadow fields.
void HybridPluginSeedMultiRender_Init(HybridPluginSeed* seed)
{
    if (auto* s = DefaultPlugin<PluginSeedMultiRender>(seed))
    {
        s->mLightType = 2;
        s->mRGBA = kGreyColour;
    }
}

void HybridPluginSeedModel_Init(HybridPluginSeed* seed)
{
    if (auto* s = DefaultPlugin<cPluginSeedModel>(seed))
    {
        s->mLightingType = 2;
        s->mColour = kGreyColour;
        s->mShadowReceive = 1;
    }
}

// Sets the colour alone; the light type is not raised to 2 as it is for the render and
// multi-render seeds.
void HybridPluginSeedRenderSkinned_Init(HybridPluginSeed* seed)
{
    if (auto* s = DefaultPlugin<PluginSeedRenderSkinned>(seed))
        s->mRGBA = kGreyColour;
}

void HybridPluginSeedRenderSkinnedSubordinate_Init(HybridPluginSeed* seed)
{
    (void)DefaultPlugin<PluginSeedRenderSkinnedSubordinate>(seed);
}

// Both subordinate types use the same seed record, so this does the same work as the function
// above. Each type record still names its own function.
void HybridPluginSeedRenderSkinnedSubordinateSimple_Init(HybridPluginSeed* seed)
{
    (void)DefaultPlugin<PluginSeedRenderSkinnedSubordinate>(seed);
}

void HybridPluginSeedLight_Init(HybridPluginSeed* seed)
{
    if (auto* s = DefaultPlugin<cPluginSeedLight>(seed))
    {
        s->mType = 2;
        s->mShadowLevel = 0.5f;
        s->mRadius = 100.0f;
        // The separate people, creature and prop flags of this record are not set here.
        s->mLSGlobal = 1;
        s->mOffsetH = 45.0f;
        s->mOffsetV = 45.0f;
        s->mColour = 0xFFFFFFFFu;
        s->mIntensity = 2.0f;
        s->mLocalLight = 1;
    }
}

void HybridPluginSeedLightModulator_Init(HybridPluginSeed* seed)
{
    if (auto* s = DefaultPlugin<cPluginSeedLightModulator>(seed))
        s->mMax = 2.0f;
}

void HybridPluginSeedFogMap_Init(HybridPluginSeed* seed)
{
    if (auto* s = DefaultPlugin<cPluginSeedFogMap>(seed))
    {
        s->mColour = kGreyColour;
        s->mProjectionType = 1;
        s->mZnear = 50.0f;
        s->mZfar = 100.0f;
        s->mYtop = 100.0f;
        s->mRadius = 100.0f;
        // Half of the radius above, 50 of 100. The bottom height is not set, so with fields at 0
        // the height range runs from 0 to 100.
        s->mFalloffStart = 50.0f;
    }
}

void HybridPluginSeedBloom_Init(HybridPluginSeed* seed)
{
    if (auto* s = DefaultPlugin<cPluginSeedBloom>(seed))
    {
        s->mActive = 1;
        // Four layers get the grey, but just the flags of layers 0 and 1 are turned on below.
        s->mColour0 = s->mColour1 = s->mColour2 = s->mColour3 = kGreyColour;
        s->mActive0 = 1;
        s->mActive1 = 1;
    }
}

// Unlike the bloom seed, this one is not made active by its defaults.
void HybridPluginSeedBloomRay_Init(HybridPluginSeed* seed)
{
    (void)DefaultPlugin<cPluginSeedBloomRay>(seed);
}

void HybridPluginSeedTarsk_Init(HybridPluginSeed* seed)
{
    if (auto* s = DefaultPlugin<PluginSeedTarsk>(seed))
        s->mStartOn = 1;
}

void HybridPluginSeedFade_Init(HybridPluginSeed* seed)
{
    if (auto* s = DefaultPlugin<PluginSeedFade>(seed))
    {
        // In milliseconds, so one second for each direction; mEnableFade is not set here.
        s->mFadeInTimeMS = 1000;
        s->mFadeOutTimeMS = 1000;
        s->mFadeRangeUpper = 1.0f;
    }
}

void HybridTarskEffectTimerTrigger_SeedInit(HybridSeed* seed)
{
    if (auto* s = DefaultHybrid<cHybridSeedTarskEffectTimerTrigger>(seed))
    {
        s->mRepeatBase = 1.0f;
        s->mRepeatVariance = 1.0f;
        s->mDurationBase = 1.0f;
        s->mDurationVariance = 1.0f;
    }
}

void HybridTarskEffectBlender_SeedInit(HybridSeed* seed)
{
    if (auto* s = DefaultHybrid<cHybridSeedTarskEffectBlender>(seed))
    {
        s->mFreq = 1.0f;
        s->mAmp = 1.0f;
        // With mClampMin left at 0 the clamp range is 0 to 1.
        s->mClampMax = 1.0f;
    }
}

void HybridPluginSeedMixer_Init(HybridPluginSeed* seed)
{
    if (auto* s = DefaultPlugin<PluginSeedMixer>(seed))
        s->mEnable = 1;
}

void HybridPluginSeedRegion_Init(HybridPluginSeed* seed)
{
    (void)DefaultPlugin<PluginSeedRegion>(seed);
}

void HybridPluginSeedTrigger_Init(HybridPluginSeed* seed)
{
    if (auto* s = DefaultPlugin<PluginSeedTrigger>(seed))
    {
        s->mActive = 1;
        s->mCharacterId = 1;
        s->mMaxObjects = 16;
    }
}

// Belongs to PluginNavigationMesh; its name lacks the "Seed" that the other plugin initialisers
// carry.
void HybridPluginNavMesh_Init(HybridPluginSeed* seed)
{
    if (auto* s = DefaultPlugin<PluginSeedNavigationMesh>(seed))
    {
        s->mUpHeightDistance = 0.5f;
        s->mHeightCheck = 1.0f;
        s->mAdvancedHeightCheck = 1.0f;
    }
}

void HybridPluginSeedNavLock_Init(HybridPluginSeed* seed)
{
    if (auto* s = DefaultPlugin<PluginSeedNavLock>(seed))
        s->mZoneLocked = 1;
}

void HybridSeedWorld_Init(HybridSeed* seed)
{
    // Spells out the value the field has by default anyway.
    if (auto* s = DefaultHybrid<HybridSeedWorld>(seed))
        s->mLoadingScreenDisable = 0;
}

void PluginSeedInteractable_Init(HybridPluginSeed* seed)
{
    if (auto* s = DefaultPlugin<PluginSeedInteractable>(seed))
    {
        s->mInteractionTargetable = 1;
        s->mCameraOffset = cVector(0.0f, 1.0f, 1.0f, 0.0f);
        // Same vector as the camera offset above; the two target offsets are not set.
        s->mCameraMoveOffset = cVector(0.0f, 1.0f, 1.0f, 0.0f);
        s->mFieldOfView = 90.0f;
        s->mTimer = 2.0f;
    }
}

void HybridPluginSeedNonCombat_Init(HybridPluginSeed* seed)
{
    if (auto* s = DefaultPlugin<PluginSeedNonCombat>(seed))
    {
        s->mSpellsToReactWith = 63;
        s->mCastersRequired = 1;
        s->mTargetable = 1;
        s->mQuendalHeight = 1.5f;
        s->mSnapToRadius = 2.5f;
        // A limit is given although mEnableVerticalSnapping itself is not turned on here.
        s->mMaximumVerticalHeightSnap = 3.0f;
    }
}

void HybridPluginSeedPhysics_Init(HybridPluginSeed* seed)
{
    (void)DefaultPlugin<PluginSeedPhysics>(seed);
}

void HybridPluginSeedAnimate_Init(HybridPluginSeed* seed)
{
    if (auto* s = DefaultPlugin<HybridPluginSeedAnimate>(seed))
    {
        s->mEnableViewCull = 1;
        s->mScale = 1.0f;
    }
}
