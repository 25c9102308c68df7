/*
 * Gives the sound plugins and player hybrids their setup, live attribute changes and teardown.
 * Each player class owns one static mailbox shared by its instances. A player's Init binds its own
 * reader handle to that mailbox and its DeInit releases it, so the two must be paired; PluginSfx
 * does the same with its own mailbox. The reverb and mixer plugins copy their settings from the
 * seed, and Tweak later overwrites one setting at a time.
 */
#include "hybrids/PluginAudio.h"

#include "hybrids/detail/TweakValue.h"

using HybridDetail::TweakFloat;
using HybridDetail::TweakWord;

cMailbox PluginSfx::mMailBox("SoundFX");
cMailbox cHybridSoundFXPlayer::smMailbox("AudioSFX");
cMailbox cHybridMusicPlayer::smMailbox("Music");
cMailbox cHybridMixerPlayer::smMailbox("AudioMixer");
cMailbox cHybridReverbPlayer::smMailbox("AudioReverb");
cHybridReverbPlayer* g_pCurrentReverb = nullptr;

namespace
{

void BindReader(cMailboxHandle& handle, cMailbox& mailbox)
{
    // The handle must exist before Init can attach it to the mailbox; ReleaseReader undoes the two
    // steps in reverse order.
    handle.Create();
    (void)handle.Init(&mailbox, true, false);
}

void ReleaseReader(cMailboxHandle& handle)
{
    (void)handle.Deinit();
    handle.Destroy();
}

// A player's Init: the base one, never asleep, the class mailbox's reader.
bool PlayerInit(Hybrid& player, HybridSeed* seed, cMailboxHandle& handle, cMailbox& mailbox)
{
    (void)player.Hybrid::Init(seed);
    player.mbDontSleep = 1;
    BindReader(handle, mailbox);
    // The base Init's result is dropped, so a player reports success even if the base one did not.
    return true;
}

bool PlayerDeInit(Hybrid& player, cMailboxHandle& handle)
{
    ReleaseReader(handle);
    // The reader is released first, while the hybrid is still set up, and the base result is
    // passed on.
    return player.Hybrid::DeInit();
}

} // namespace

// ---- plugins ---------------------------------------------------------------------------

void PluginAudio::Init(HybridPluginSeed*)
{
    mpPosition = nullptr;
    mMultiInstance = true;
}

void PluginAudio::Tweak(u32, const void*)
{
    // Neither argument is looked at: any change restarts a playing sound, and a silent one stays
    // silent.
    if (IsPlaying())
    {
        Stop();
        Play();
    }
}

void PluginAudio::SimUpdate(const cTime&)
{
    // Without multi-instance only slot 0 is updated.
    const u32 instances = mMultiInstance ? kInstances : 1u;
    for (u32 i = 0; i < instances; ++i)
        UpdateInstance(i);
}

void PluginSfx::Init(HybridPluginSeed*)
{
    BindReader(mMailBoxHandle, mMailBox);
}

void PluginSfx::DeInit()
{
    ReleaseReader(mMailBoxHandle);
}

void PluginMusic::Tweak(u32, const void*)
{
    // Read before Stop, which would otherwise lose the answer; unlike PluginAudio, Stop runs here
    // even when nothing plays.
    const bool playing = IsPlaying();
    Stop();
    if (playing)
        Play();
}

void PluginReverb::Init(HybridPluginSeed* seed)
{
    // The cast is unchecked, so the seed must really be a PluginSeedReverb.
    const auto& s = *reinterpret_cast<const PluginSeedReverb*>(seed);
    mHardware = s.mHardwareType;
    mNGDecay = s.mNGDecay;
    mNGRoomSize = s.mNGRoomSize;
    mNGBrightness = s.mNGBrightness;
}

void PluginReverb::Tweak(u32 attribute, const void* value)
{
    // Ids 1 to 4 follow the order in which Init copies the fields; other ids are ignored.
    switch (attribute)
    {
    case 1:
        mHardware = TweakWord(value);
        break;
    case 2:
        mNGDecay = TweakFloat(value);
        break;
    case 3:
        mNGRoomSize = TweakFloat(value);
        break;
    case 4:
        mNGBrightness = TweakFloat(value);
        break;
    default:
        break;
    }
}

void PluginMixer::Init(HybridPluginSeed* seed)
{
    const auto& s = *reinterpret_cast<const PluginSeedMixer*>(seed);
    mTypeId = s.mEventType;
    mTime = s.mTime;
    mVolume = s.mVolume;
    mEnable = s.mEnable != 0;
}

void PluginMixer::Tweak(u32 attribute, const void* value)
{
    switch (attribute)
    {
    case 1:
        mTypeId = TweakWord(value);
        break;
    case 2:
        mTime = TweakWord(value);
        break;
    case 3:
        mVolume = TweakFloat(value);
        break;
    case 4:
        // Read as a single byte, unlike the word and float attributes above.
        mEnable = *static_cast<const u8*>(value) != 0;
        break;
    default:
        break;
    }
}

void PluginCollisionAudio::Init(HybridPluginSeed*)
{
    mFirstTime = true;
    mElapsed = false;
    mLastCollisionTime = 0;
}

void PluginCollisionAudio::SimUpdate(const cTime& time)
{
    mCurrentTime = time;
    if (mFirstTime)
    {
        // Init gets no time, so the settle period is counted from the first step.
        mStartTime = time;
        mFirstTime = false;
    }
    // Once set, mElapsed stays set until Init runs again. The test is strict: at exactly kSettleMs
    // the period is still running.
    if (!mElapsed &&
        cTime::TicksToMs(static_cast<s64>(mCurrentTime.m_Ticks) - mStartTime.m_Ticks) > kSettleMs)
        mElapsed = true;
}

// ---- players ---------------------------------------------------------------------------

bool cHybridSoundFXPlayer::Init(HybridSeed* seed)
{
    return PlayerInit(*this, seed, mhMailbox, smMailbox);
}

bool cHybridSoundFXPlayer::DeInit()
{
    return PlayerDeInit(*this, mhMailbox);
}

bool cHybridMusicPlayer::Init(HybridSeed* seed)
{
    return PlayerInit(*this, seed, mhMailbox, smMailbox);
}

bool cHybridMusicPlayer::DeInit()
{
    return PlayerDeInit(*this, mhMailbox);
}

bool cHybridMixerPlayer::Init(HybridSeed* seed)
{
    return PlayerInit(*this, seed, mhMailbox, smMailbox);
}

bool cHybridMixerPlayer::DeInit()
{
    return PlayerDeInit(*this, mhMailbox);
}

bool cHybridReverbPlayer::Init(HybridSeed* seed)
{
    (void)PlayerInit(*this, seed, mhMailbox, smMailbox);
    const auto& s = *reinterpret_cast<const HybridSeedReverbPlayer*>(seed);
    mReverbPlayerAttributes.mLevel = s.mLevel;
    mReverbPlayerAttributes.mType = static_cast<EReverbType>(s.mType);
    return true;
}

bool cHybridReverbPlayer::DeInit()
{
    // Only the current reverb clears the global, so it never keeps pointing at this player, and
    // another player's DeInit leaves it alone.
    if (g_pCurrentReverb == this)
        g_pCurrentReverb = nullptr;
    return PlayerDeInit(*this, mhMailbox);
}
