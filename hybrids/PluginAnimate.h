// The character-animation plugin, as a stand-in: its seed with the defaults its
// initialiser sets, and the animation calls its users make. Until the
// animation runtime drives it the plugin has no animations of its own: a
// caller that knows them (a test, a level's loader) lists them by name and
// frame count; a started animation runs until it is marked complete, and
// with none started the plugin reports complete.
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
    static constexpr u32 kMaxAnimations = 8;
    static u32 mBaseID;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }

    // An animation request: which animation, from which frame, and how it
    // blends from the one before.
    struct TransitionData
    {
        s32 mAnimationId = -1;
        f32 mStartFrame = 0.0f;
        f32 mDelay = 0.0f;
        f32 mDuration = 0.0f;
        s32 mOutType = 1;
        s32 mInType = 0;
        bool mPercentBlend = false;
    };

    // Lists an animation (the name is kept, not copied); false when full.
    bool AddAnimation(const char* name, u32 frames);
    // The listed animation's id, -1 when there is none of that name.
    [[nodiscard]] s32 GetAnimationIdFromNameNoAssert(const char* name) const;
    [[nodiscard]] s32 GetAnimationIdFromName(const char* name) const
    {
        return GetAnimationIdFromNameNoAssert(name);
    }
    [[nodiscard]] u32 GetNumFramesInAnimationById(s32 id) const;
    // Starts the request's animation (an unknown id starts nothing).
    void StartAnimationById(const TransitionData& data);
    [[nodiscard]] bool IsAnimationComplete() const { return m_bComplete; }
    // What drives the animation reports the end of the running one.
    void MarkAnimationComplete() { m_bComplete = true; }
    [[nodiscard]] const TransitionData& GetLastStart() const { return m_LastStart; }
    [[nodiscard]] u32 GetStartCount() const { return m_StartCount; }
    // The bone the skin's clip locator follows, by the hash of its name.
    void SetClipNode(u32 clipNodeHash) { m_ClipNodeHash = clipNodeHash; }
    [[nodiscard]] u32 GetClipNodeHash() const { return m_ClipNodeHash; }

private:
    struct Listed
    {
        const char* name = nullptr;
        u32 frames = 0;
    };
    Listed m_Animations[kMaxAnimations] = {};
    u32 m_AnimationCount = 0;
    TransitionData m_LastStart;
    u32 m_StartCount = 0;
    u32 m_ClipNodeHash = 0;
    bool m_bComplete = true;
};
