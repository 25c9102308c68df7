/*
 * Runs effects attached to placed objects, along with the objects that switch or scale them, a
 * writer of material variables and a fade for models. PluginTarsk owns one effect and keeps in
 * mDesiredActive what to return to when its owner comes on. The blender writes a waveform's value
 * to its effect's scaler each step; one trigger switches a target effect on mail, the other by two
 * deadlines. Both triggers store identifiers and look the objects up at the moment of use, so a
 * target that is absent is skipped. Clock-based work reads the active game clock, except the timer
 * trigger, which uses the time passed to its step.
 */
#include "hybrids/PluginTarsk.h"

#include "foundation/loop/Clocks.h"
#include "hybrids/HybridManager.h"
#include "hybrids/detail/TweakValue.h"
#include "renderframework/Models/ModelInstanceManager.h"
#include "renderframework/Models/ModelPropManager.h"
#include "renderframework/Models/ModelSkinManager.h"

using HybridDetail::TweakFloat;
using HybridDetail::TweakWord;

namespace
{

const cTime& Now()
{
    return KESTRA::Clocks::GetActiveGameClock();
}

} // namespace

// ---- the effect plugin -----------------------------------------------------------------

void PluginTarsk::Init(HybridPluginSeed* seed)
{
    const auto& s = *reinterpret_cast<const PluginSeedTarsk*>(seed);
    mTarskEffect.Init();
    // The name is copied into the plugin, and the effect is given the first element of its data.
    mLefName = s.mLefName;
    mTarskEffect.SetLef(mLefName.m_Data[0]);
    SetTrigger(s.mStartOn != 0);
    // The scaler starts at 0; the blender's step below is one place that writes it afterwards.
    cTarskFX::ScalerUpdate(mTarskEffect.GetScaler(), 0.0f, Now());
    Place();
    // While this is set the effect is placed at its owner on every step; cleared, it is placed
    // once and then stays where it is.
    m_UpdatePosition = true;
    mDesiredActive = s.mStartOn != 0;
    mHybridOff = false;
}

void PluginTarsk::SetTrigger(bool on)
{
    mTarskEffect.SetTrigger(on ? 1u : 0u, Now());
}

void PluginTarsk::Place()
{
    mTarskEffect.SetLocator(mpHybrid->mPosition, Now());
}

void PluginTarsk::SimUpdate(const cTime&)
{
    // A locator taken after Init (the effect made once its file loaded) is
    // placed at once, even when the effect does not follow its owner.
    if (m_UpdatePosition || (mTarskEffect.GetFlags() & cTarskInstance::FLAG_PLACED) == 0)
        Place();
    // Comes after Place, so the effect updates with this step's locator and not the last one's.
    mTarskEffect.Update(Now());
}

void PluginTarsk::TurnOn()
{
    // Remembered apart from the trigger itself, so that an owner going off and on again brings the
    // effect back.
    mDesiredActive = true;
    SetTrigger(true);
}

void PluginTarsk::TurnOff()
{
    mDesiredActive = false;
    SetTrigger(false);
}

void PluginTarsk::TurnOff(bool destroy)
{
    // The switch-off comes first, so the effect is already triggered off, and mDesiredActive
    // cleared, when it is destroyed.
    TurnOff();
    if (destroy)
        mTarskEffect.EffectDestroy();
}

void PluginTarsk::HybridTurnedOff()
{
    // One still to start (waiting for its file, or made as it arrived) is
    // switched off too, or it would come on with its owner off.
    if (mTarskEffect.IsOnOrToStart())
        SetTrigger(false);
    // mDesiredActive is not touched here: it is what HybridTurnedOn reads to decide whether to
    // start the effect again.
    mHybridOff = true;
}

void PluginTarsk::HybridTurnedOn()
{
    mHybridOff = false;
    if (mDesiredActive)
        SetTrigger(true);
}

void PluginTarsk::Tweak(u32 attribute, const void* value)
{
    // Moves the trigger alone and leaves mDesiredActive as it was. An effect seeded off and
    // switched on this way is therefore not restarted when its owner goes off and on.
    if (attribute == 1)
        SetTrigger(TweakWord(value) != 0);
}

// ---- the material-variable plugin ------------------------------------------------------

void PluginVraner::Init(HybridPluginSeed* seed)
{
    const auto& s = *reinterpret_cast<const PluginSeedVraner*>(seed);
    mWriter.Destroy();
    // Has to be set before SetVarName, which writes mValue as soon as the writer exists.
    mValue = s.mValue;
    SetVarName(s.mpVarName, mpHybrid);
}

void PluginVraner::SetVarName(const char* name, Hybrid* owner)
{
    // A null name is a way to remove the variable: the writer goes, and a later Tweak of the value
    // does nothing until a name is given.
    if (name == nullptr || owner == nullptr)
    {
        mWriter.Destroy();
        return;
    }
    char node[kHybridNodePathSize];
    BuildHybridNodePath(*owner, 0, node, sizeof(node));
    mWriter.Create(node, name);
    // Written at once, so the variable holds a value from its creation on and does not wait for a
    // Tweak.
    mWriter.Update(mValue);
}

void PluginVraner::Tweak(u32 attribute, const void* value)
{
    // For code 0 the value pointer is itself the text of the name; for code 1 it points to the
    // word to write.
    if (attribute == 0)
        SetVarName(static_cast<const char*>(value), mpHybrid);
    else if (attribute == 1 && mWriter.mpWriter != nullptr)
        mWriter.Update(TweakWord(value));
}

// ---- the fade plugin -------------------------------------------------------------------

void PluginFade::Init(HybridPluginSeed* seed)
{
    const auto& s = *reinterpret_cast<const PluginSeedFade*>(seed);
    mbEnableFade = s.mEnableFade != 0;
    mFadeInTimeMS = s.mFadeInTimeMS;
    mFadeOutTimeMS = s.mFadeOutTimeMS;
    mFadeRangeUpper = s.mFadeRangeUpper;
    mFadeRangeLower = s.mFadeRangeLower;
    // Init sets up the times and range but starts no fade. The null targets below are skipped by
    // SetFadeLevels.
    meFadingState = FadeState_None;
    mFadeStartTimeMS = 0;
    mpModelInstance = nullptr;
    mpModelProp = nullptr;
    mpModelSkin = nullptr;
}

void PluginFade::Tweak(u32 attribute, const void* value)
{
    // UpdateFade reads these fields afresh on each call, so a change made during a fade shows at
    // its next update.
    switch (attribute)
    {
    case 0:
        mbEnableFade = TweakWord(value) != 0;
        break;
    case 1:
        mFadeInTimeMS = static_cast<s32>(TweakWord(value));
        break;
    case 2:
        mFadeOutTimeMS = static_cast<s32>(TweakWord(value));
        break;
    case 3:
        mFadeRangeUpper = TweakFloat(value);
        break;
    case 4:
        mFadeRangeLower = TweakFloat(value);
        break;
    default:
        break;
    }
}

void PluginFade::UpdateFade()
{
    // Disabling does not end a fade or stop its clock: once enabled again, it goes on from
    // wherever the elapsed time has reached.
    if (!mbEnableFade || meFadingState == FadeState_None)
        return;
    // Shifting by 2 divides the ticks by 4 to give milliseconds: 4000 ticks are 1000 ms.
    // mFadeStartTimeMS has to be in the same unit and from the same clock.
    const s32 elapsed = (Now().m_Ticks >> 2) - mFadeStartTimeMS;
    const f32 range = mFadeRangeUpper - mFadeRangeLower;
    const bool in = meFadingState == FadeState_In;
    const s32 length = in ? mFadeInTimeMS : mFadeOutTimeMS;
    // At exactly the full length the formula below already gives the end level; the first call
    // past it sets that level once more and ends the fade, after which updates return early.
    if (elapsed > length)
    {
        meFadingState = FadeState_None;
        SetFadeLevels(in ? mFadeRangeLower : mFadeRangeUpper);
        return;
    }
    // elapsed <= length, so a fade of length 0 or less has ended above unless
    // it started in the future: such a fade holds its first level.
    const f32 progress = length > 0 ? static_cast<f32>(elapsed) / static_cast<f32>(length) : 0.0f;
    // Fading in runs from the upper level down to the lower, fading out the other way. With a
    // range of 0 to 1 and 125 of 500 ms gone, progress is 0.25: fading in gives 0.75, fading out
    // 0.25.
    SetFadeLevels(in ? mFadeRangeUpper - range * progress : mFadeRangeLower + range * progress);
}

void PluginFade::SetFadeLevels(f32 level)
{
    // The three targets are independent: those that are set all get the same level.
    if (mpModelInstance != nullptr)
        cModelInstanceManager::GetSingleton()->SetFadeLevel(mpModelInstance, level);
    if (mpModelProp != nullptr)
        cModelPropManager::GetSingleton()->SetFadeLevel(mpModelProp, level);
    if (mpModelSkin != nullptr)
        cModelSkinManager::GetSingleton()->SetFadeLevel(mpModelSkin, level);
}

// ---- the effect blender ----------------------------------------------------------------

namespace
{
// The waveform's fields from its type on, in the seed's and the codes' order.
f32* WaveFormFloat(cParticleWaveForm& w, u32 code)
{
    // The position in this list is the attribute code less one: code 1 is mBase, code 12
    // mClampMaxVariance. A new field needs the bound below, the values in Init and the loop there
    // changed together.
    f32* const fields[] = {&w.mBase,
                           &w.mPhase,
                           &w.mFreq,
                           &w.mAmp,
                           &w.mClampMin,
                           &w.mClampMax,
                           &w.mBaseVariance,
                           &w.mPhaseVariance,
                           &w.mFreqVariance,
                           &w.mAmpVariance,
                           &w.mClampMinVariance,
                           &w.mClampMaxVariance};
    return code >= 1 && code <= 12 ? fields[code - 1] : nullptr;
}
} // namespace

bool cHybridTarskEffectBlender::Init(HybridSeed* seed)
{
    (void)Hybrid::Init(seed);
    const auto& s = *reinterpret_cast<const cHybridSeedTarskEffectBlender*>(seed);
    // Must keep the order of WaveFormFloat, as values are matched by position. The loop can
    // dereference the result unchecked because it stays within codes 1 to 12.
    const f32 values[] = {
        s.mBaseValue,        s.mPhase,           s.mFreq,          s.mAmp,          s.mClampMin,
        s.mClampMax,         s.mBaseVariance,    s.mPhaseVariance, s.mFreqVariance, s.mAmpVariance,
        s.mClampMinVariance, s.mClampMaxVariance};
    mWaveForm.mType = s.mType;
    for (u32 code = 1; code <= 12; ++code)
        *WaveFormFloat(mWaveForm, code) = values[code - 1];
    return true;
}

void cHybridTarskEffectBlender::Tweak(u32 attribute, const void* value)
{
    // Code 0 is handled apart because the type is a word and not a float; codes above 12 get a
    // null field and are ignored.
    if (attribute == 0)
        mWaveForm.mType = TweakWord(value);
    else if (f32* field = WaveFormFloat(mWaveForm, attribute))
        *field = TweakFloat(value);
}

void cHybridTarskEffectBlender::SimUpdate(const cTime&)
{
    const cTime& now = Now();
    // Evaluated at the game clock's own seconds, not at time since Init, so the object's creation
    // does not restart the wave.
    cTarskFX::ScalerUpdate(mTarsk.mTarskEffect.GetScaler(), mWaveForm.Evaluate(now.GetTimeSeconds()), now);
}

// ---- the effect trigger ----------------------------------------------------------------

bool cHybridTarskEffectTrigger::Init(HybridSeed* seed)
{
    (void)Hybrid::Init(seed);
    const auto& s = *reinterpret_cast<const HybridSeedTarskEffectTrigger*>(seed);
    m_TarskEffectGuid = s.mTarskEffect;
    m_TriggerState = static_cast<ETriggerState>(s.mTriggerState);
    m_Action = static_cast<EOnOff>(s.mAction);
    return true;
}

void cHybridTarskEffectTrigger::SimUpdate(const cTime& time)
{
    PluginsUpdate(time);
    // Each message is deleted after its turn, whether it was acted on or not; otherwise the first
    // one would stay at the head and the loop would not end.
    while (mMailBox.mpFirstMessage != nullptr)
    {
        const cMailMessage* mail = mMailBox.GetMail();
        // The class ID is checked before the cast, since other kinds of mail can be in the same
        // box. Action has to run before the message is deleted below.
        if (mail != nullptr && mail->muID == cTriggerMessage::suMailMessageClassID)
            Action(reinterpret_cast<const cTriggerMessage*>(mail)->m_MessageType);
        mMailBox.SetMailAsReadAndDelete();
    }
}

void cHybridTarskEffectTrigger::Action(u32 state) const
{
    bool acts = false;
    bool on = false;
    switch (m_TriggerState)
    {
    case ENTER:
    case EXIT:
        // The configured state is compared directly with the message's type, so ENTER and EXIT
        // must keep the values that messages carry. Set to ENTER with ON, an enter message
        // switches the effect on and an exit message does nothing.
        acts = state == static_cast<u32>(m_TriggerState);
        on = m_Action == ON;
        break;
    case INSIDE:
        // On while something is inside for ON; off while inside for OFF.
        acts = state == ENTER || state == EXIT;
        // Leaving does the opposite of entering. With OFF, an enter message gives false and
        // switches the effect off, and an exit message gives true and switches it on.
        on = state == ENTER ? m_Action == ON : m_Action == OFF;
        break;
    default:
        break;
    }
    if (!acts)
        return;
    Hybrid* target = gHybridManager.GetpHybridFromGUID(m_TarskEffectGuid.m_Data);
    // Only an effect object is switched: the name may be another object's.
    if (target == nullptr || target->mTypeID != cHybridTarskEffect::mBaseID)
        return;
    auto* effect = static_cast<cHybridTarskEffect*>(target);
    if (on)
    {
        effect->mTarsk.TurnOn();
        // The sound is placed at this trigger and not at the effect. It is a pointer into this
        // object, so the trigger has to outlive the audio's use of it. It is set before Play so
        // that the sound starts there.
        effect->mAudio.mpPosition = &mPosition.wa;
        effect->mAudio.Play();
    }
    else
    {
        effect->mTarsk.TurnOff();
    }
}

// ---- the effect timer trigger ----------------------------------------------------------

bool cHybridTarskEffectTimerTrigger::Init(HybridSeed* seed)
{
    (void)Hybrid::Init(seed);
    const auto& s = *reinterpret_cast<const cHybridSeedTarskEffectTimerTrigger*>(seed);
    mRepeatBase = s.mRepeatBase;
    mRepeatVariance = s.mRepeatVariance;
    mDurationBase = s.mDurationBase;
    mDurationVariance = s.mDurationVariance;
    const ResourceIdentifier* effects[kEffects] = {&s.mEffect0, &s.mEffect1, &s.mEffect2, &s.mEffect3,
                                                   &s.mEffect4};
    for (u32 i = 0; i < kEffects; ++i)
        mEntityGUIDs[i] = *effects[i];
    // 0 means the effects are off and waiting for mRepeatNext; 1 means they are on until
    // mDurationNext.
    mState = 0;
    mRepeatNext = cTime();
    mDurationNext = cTime();
    mRandomSeed.Init();
    return true;
}

void cHybridTarskEffectTimerTrigger::Tweak(u32 attribute, const void* value)
{
    // Codes 0 to 3 are the timings in this order, and the effects follow from 4: code 6 replaces
    // mEntityGUIDs[2].
    f32* const timings[] = {&mRepeatBase, &mRepeatVariance, &mDurationBase, &mDurationVariance};
    if (attribute < 4)
        *timings[attribute] = TweakFloat(value);
    else if (attribute < 4 + kEffects)
        mEntityGUIDs[attribute - 4] = *static_cast<const ResourceIdentifier*>(value);
}

void cHybridTarskEffectTimerTrigger::SimUpdate(const cTime& now)
{
    // An upper bound on a believable wait. A deadline at least this far ahead, as after the clock
    // has been set back, counts as due, so the cycle does not hang until the old time returns.
    const f32 longest = mRepeatBase + mRepeatVariance + mDurationBase + mDurationVariance;
    if (mState == 0)
    {
        const f32 d = mRepeatNext.GetTimeDiffSeconds(now);
        if (d >= longest || d <= 0.0f)
        {
            const f32 repeat = mRandomSeed.Build(mRepeatBase, mRepeatVariance);
            const f32 duration = mRandomSeed.Build(mDurationBase, mDurationVariance);
            // Both deadlines count from the same moment, so the repeat time runs from start to
            // start. With a repeat of 10 s and a duration of 3 s, the effects are on for 3 s and
            // off for 7 s. If the duration is the longer, the next start comes on the step after
            // they go off.
            mRepeatNext = now + cTime(repeat, nullptr);
            mDurationNext = now + cTime(duration, nullptr);
            mState = 1;
            EffectsUpdate(now, 1);
        }
    }
    else if (mState == 1)
    {
        const f32 d = mDurationNext.GetTimeDiffSeconds(now);
        // Checked from the step after the start at the earliest, so even a duration of 0 leaves
        // the effects on until a later step.
        if (d > longest || d < 0.0f)
        {
            mState = 0;
            EffectsUpdate(now, 0);
        }
    }
}

void cHybridTarskEffectTimerTrigger::EffectsUpdate(const cTime&, u32 on)
{
    for (const ResourceIdentifier& guid : mEntityGUIDs)
    {
        // Looked up on every switch, so effects may come and go between cycles. Unlike the mail
        // trigger, this accepts an object of any type that has a PluginTarsk.
        Hybrid* object = gHybridManager.GetpHybridFromGUID(guid.m_Data);
        if (object == nullptr)
            continue;
        auto* tarsk = static_cast<PluginTarsk*>(gHybridManager.GetpPlugin(object, PluginTarsk::kEnum));
        if (tarsk == nullptr)
            continue;
        if (on != 0)
            tarsk->TurnOn();
        else
            tarsk->TurnOff();
    }
}
