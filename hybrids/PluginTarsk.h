// The effect, material-variable and fade plugins and the effect hybrids.
//
// PluginTarsk plays one effect of the effects runtime at its owner's
// placement, following the owner every step: on or off by its "StartOn"
// attribute, by TurnOn and TurnOff, and off while its owner is switched off
// (it comes back on with the owner when it was wanted on). The effect hybrids
// switch such effects: an effect trigger switches one effect object as
// something enters, leaves or stays in its volume; a timer trigger switches up
// to five effect objects on at random intervals and off after random
// durations; a blender drives its effect's scale with a waveform of the game
// clock.
//
// PluginVraner writes one named 32-bit value under its owner's node of the
// render-data bridge, where animated materials bind their states. PluginFade
// holds an object's fade settings and fades the models it is given (nothing
// in the game gives it one or starts a fade).
//
// Every call into an effect is stamped with the active timeline's game clock.
// Main thread only.
#pragma once

#include "effects/TarskInstance.h"
#include "effects/Vraners/ParticleWaveForm.h"
#include "hybrids/Hybrid.h"
#include "hybrids/PluginAudio.h"
#include "hybrids/PluginRegion.h"
#include "hybrids/PruvoWriters.h"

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

class PluginTarsk final : public HybridPlugin
{
public:
    static constexpr u32 kEnum = 2;
    static u32 mBaseID;

    PluginTarsk() = default;
    ~PluginTarsk() override { mTarskEffect.DeInit(); }

    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
    [[nodiscard]] bool HasSimUpdate() const override { return true; }
    void Init(HybridPluginSeed* seed) override;
    void DeInit() override { mTarskEffect.DeInit(); }
    // Code 1 ("StartOn") switches the effect, the wish unchanged.
    void Tweak(u32 attribute, const void* value) override;
    void SimUpdate(const cTime& time) override;
    void HybridTurnedOn() override;
    void HybridTurnedOff() override;

    void TurnOn();
    void TurnOff();
    // With destroy the effect's runtime instance is given up too, so that a
    // later TurnOn starts the effect afresh.
    void TurnOff(bool destroy);
    [[nodiscard]] bool IsOn() const { return mTarskEffect.GetIsOn(); }

    cTarskInstance mTarskEffect;
    bool m_UpdatePosition = false;
    bool mHybridOff = false;
    bool mDesiredActive = false;
    ResourceIdentifier mLefName;

private:
    void SetTrigger(bool on);
    void Place();
};

class PluginVraner final : public HybridPlugin
{
public:
    static constexpr u32 kEnum = 1;
    static u32 mBaseID;

    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
    [[nodiscard]] bool HasSimUpdate() const override { return false; }
    void Init(HybridPluginSeed* seed) override;
    void DeInit() override { mWriter.Destroy(); }
    // Code 0 names the value again (the value is the name itself); code 1
    // writes a new value through a named one (the kept value stays).
    void Tweak(u32 attribute, const void* value) override;

    // Without a name the value is no longer written.
    void SetVarName(const char* name, Hybrid* owner);

    u32 mValue = 0;
    PruvoWriterU32NonInterpolate mWriter; // its writer null when none
};

class cModelInstance;
class cModelProp;
class cModelSkin;

class PluginFade final : public HybridPlugin
{
public:
    static constexpr u32 kEnum = 100;
    static u32 mBaseID;

    enum FadeState : u32
    {
        FadeState_None = 0,
        FadeState_In = 1,
        FadeState_Out = 2,
    };

    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
    [[nodiscard]] bool HasSimUpdate() const override { return true; }
    void Init(HybridPluginSeed* seed) override;
    void Tweak(u32 attribute, const void* value) override;
    void SimUpdate(const cTime&) override { UpdateFade(); }

    // Moves the level along a running fade by the game clock; the fade ends
    // (and its last level is set) once its time has passed.
    void UpdateFade();
    void SetFadeLevels(f32 level);

    s32 mFadeInTimeMS = 0;
    s32 mFadeOutTimeMS = 0;
    f32 mFadeRangeUpper = 0.0f;
    f32 mFadeRangeLower = 0.0f;
    bool mbEnableFade = false;
    s32 mFadeStartTimeMS = 0;
    FadeState meFadingState = FadeState_None;
    cModelInstance* mpModelInstance = nullptr;
    cModelProp* mpModelProp = nullptr;
    cModelSkin* mpModelSkin = nullptr;
};

// An effect with a sound; every behaviour is the base one.
class cHybridTarskEffect final : public Hybrid
{
public:
    static u32 mBaseID;
    PluginTarsk mTarsk;
    PluginAudio mAudio;
};

class cHybridTarskEffectBlender final : public Hybrid
{
public:
    static u32 mBaseID;

    bool Init(HybridSeed* seed) override;
    // Codes 0 to 12 set the waveform's fields from its type on.
    void Tweak(u32 attribute, const void* value) override;
    // Rescales the effect by the waveform at the game clock; the effect is
    // not stepped.
    void SimUpdate(const cTime& time) override;

    cParticleWaveForm mWaveForm;
    PluginTarsk mTarsk;
};

class cHybridTarskEffectTrigger final : public Hybrid
{
public:
    enum EOnOff : u32
    {
        NONE = 0,
        ON = 1,
        OFF = 2,
    };
    static u32 mBaseID;

    bool Init(HybridSeed* seed) override;
    // Steps the trigger volume, then acts on each of its notices.
    void SimUpdate(const cTime& time) override;
    // Switches the effect object for a notice of that state (0 enter, 1 exit,
    // 2 inside) as the trigger state and action ask.
    void Action(u32 state) const;

    PluginTrigger mTriggerBox;
    u32 m_FilterFlags = 0; // not used
    u32 m_CharId = 0;      // not used
    ETriggerState m_TriggerState = ENTER;
    EOnOff m_Action = NONE;
    ResourceIdentifier m_TarskEffectGuid;
};

class cHybridTarskEffectTimerTrigger final : public Hybrid
{
public:
    static constexpr u32 kEffects = 5;
    static u32 mBaseID;

    bool Init(HybridSeed* seed) override;
    // Codes 0 to 3 the timings, 4 to 8 the effect objects.
    void Tweak(u32 attribute, const void* value) override;
    // Neither steps plugins nor reads mail: switches the effects on when the
    // next repeat is due and off when the duration has passed.
    void SimUpdate(const cTime& now) override;
    void EffectsUpdate(const cTime& now, u32 on);

    f32 mRepeatBase = 0.0f;
    f32 mRepeatVariance = 0.0f;
    f32 mDurationBase = 0.0f;
    f32 mDurationVariance = 0.0f;
    u32 mState = 0; // 0 waiting, 1 effects on
    cTime mRepeatNext;
    cTime mDurationNext;
    cParticleRandomSeed mRandomSeed;
    ResourceIdentifier mEntityGUIDs[kEffects];
};
