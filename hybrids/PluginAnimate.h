// The character-animation plugin, as a stand-in: its seed with the defaults its
// initialiser sets; the animation runtime drives it later.
#pragma once

#include "hybrids/HybridStandIn.h"

struct HybridPluginSeedAnimate
{
    HybridPluginSeed mBase;
    ResourceIdentifier mRcbFileName;
    u32 mAdditionalBlends;
    const char* mPuppetEventName;
    u32 mAccurateMotion;
    u32 mEnableMotion;
    u32 mPhysicsMotion;
    u32 mEnableViewCull;
    u32 mDebuggingOutput;
    u32 mLogKZV;
    u32 mUseFootIK;
    u32 mDisableAnimTranslations;
    const char* mPuppetAnimState;
    f32 mScale;
    u32 mKZVLogChannels;
};
void HybridPluginSeedAnimate_Init(HybridPluginSeed* seed);

class PluginAnimate final : public HybridPluginStandIn<HybridPluginSeedAnimate, true>
{
public:
    static constexpr u32 kEnum = 0;
    static u32 mBaseID;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
};
