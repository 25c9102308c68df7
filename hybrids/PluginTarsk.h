// The effect, material-variable and fade plugins and the effect hybrids, as
// stand-ins: their seeds with the defaults their initialisers set; the effects
// they run come with the effects runtime.
#pragma once

#include "hybrids/HybridStandIn.h"
#include "hybrids/PluginAudio.h"
#include "hybrids/PluginRegion.h"

struct PluginSeedTarsk
{
    HybridPluginSeed mBase;
    ResourceIdentifier mLefName;
    u32 mStartOn;
    u32 mOffInDebug;
    u32 mWorldIndex;
};
void HybridPluginSeedTarsk_Init(HybridPluginSeed* seed);

struct PluginSeedVraner
{
    HybridPluginSeed mBase;
    const char* mpVarName;
    u32 mValue;
};

struct PluginSeedFade
{
    HybridPluginSeed mBase;
    u32 mEnableFade;
    s32 mFadeInTimeMS;
    s32 mFadeOutTimeMS;
    f32 mFadeRangeUpper;
    f32 mFadeRangeLower;
};
void HybridPluginSeedFade_Init(HybridPluginSeed* seed);

struct HybridSeedTarskEffectTrigger
{
    HybridSeed mBase;
    u32 mFilterFlags;
    u32 mCharId;
    u32 mTriggerState;
    u32 mAction;
    ResourceIdentifier mTarskEffect;
};

struct cHybridSeedTarskEffectTimerTrigger
{
    HybridSeed mBase;
    f32 mRepeatBase;
    f32 mRepeatVariance;
    f32 mDurationBase;
    f32 mDurationVariance;
    ResourceIdentifier mEffect0;
    ResourceIdentifier mEffect1;
    ResourceIdentifier mEffect2;
    ResourceIdentifier mEffect3;
    ResourceIdentifier mEffect4;
};
void HybridTarskEffectTimerTrigger_SeedInit(HybridSeed* seed);

struct cHybridSeedTarskEffectBlender
{
    HybridSeed mBase;
    u32 mType;
    f32 mBaseValue;
    f32 mPhase;
    f32 mFreq;
    f32 mAmp;
    f32 mClampMin;
    f32 mClampMax;
    f32 mBaseVariance;
    f32 mPhaseVariance;
    f32 mFreqVariance;
    f32 mAmpVariance;
    f32 mClampMinVariance;
    f32 mClampMaxVariance;
};
void HybridTarskEffectBlender_SeedInit(HybridSeed* seed);

// The effect plugin: on or off; the effect it runs comes with the effects
// runtime, so switching it on restarts nothing visible yet. The counts say
// what its users asked for.
class PluginTarsk final : public HybridPluginStandIn<PluginSeedTarsk, true>
{
public:
    static constexpr u32 kEnum = 2;
    static u32 mBaseID;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }

    void TurnOn()
    {
        m_bOn = true;
        ++m_TurnOnCount;
    }
    // With destroy the running effect instance goes too.
    void TurnOff(bool destroy = false)
    {
        m_bOn = false;
        m_DestroyCount += destroy ? 1u : 0u;
    }
    [[nodiscard]] bool IsOn() const { return m_bOn; }
    [[nodiscard]] u32 GetTurnOnCount() const { return m_TurnOnCount; }
    [[nodiscard]] u32 GetDestroyCount() const { return m_DestroyCount; }

private:
    bool m_bOn = false;
    u32 m_TurnOnCount = 0;
    u32 m_DestroyCount = 0;
};

class PluginVraner final : public HybridPluginStandIn<PluginSeedVraner, false>
{
public:
    static constexpr u32 kEnum = 1;
    static u32 mBaseID;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
};

class PluginFade final : public HybridPluginStandIn<PluginSeedFade, true>
{
public:
    static constexpr u32 kEnum = 100;
    static u32 mBaseID;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
};

class cHybridTarskEffect final : public HybridStandIn<HybridSeed>
{
public:
    static u32 mBaseID;
    PluginTarsk mTarsk;
    PluginAudio mAudio;
};

class cHybridTarskEffectBlender final : public HybridStandIn<cHybridSeedTarskEffectBlender>
{
public:
    static u32 mBaseID;
    PluginTarsk mTarsk;
};

class cHybridTarskEffectTrigger final : public HybridStandIn<HybridSeedTarskEffectTrigger>
{
public:
    static u32 mBaseID;
    PluginTrigger mTriggerBox;
};

class cHybridTarskEffectTimerTrigger final : public HybridStandIn<cHybridSeedTarskEffectTimerTrigger>
{
public:
    static u32 mBaseID;
};
