// The audio plugins and the audio hybrids, as stand-ins: their seeds; sound is
// played through the sound engine's glue, never through these objects.
#pragma once

#include "hybrids/HybridStandIn.h"
#include "hybrids/PluginRegion.h"

struct PluginSeedAudio
{
    HybridPluginSeed mBase;
    const char* mCatName;
    const char* mEventName;
};

struct PluginSeedSfx
{
    HybridPluginSeed mBase;
    const char* mPlayMessage;
    const char* mStopMessage;
    const char* mCategoryName;
    const char* mEventName;
};

struct PluginSeedMusic
{
    HybridPluginSeed mBase;
    const char* mMpfName;
    const char* mEventName;
};

struct PluginSeedReverb
{
    HybridPluginSeed mBase;
    const char* mSoftwareName;
    u32 mHardwareType;
    f32 mNGDecay;
    f32 mNGRoomSize;
    f32 mNGBrightness;
};

struct PluginSeedMixer
{
    HybridPluginSeed mBase;
    const char* mFaderSnapshotName;
    u32 mEventType;
    u32 mTime;
    f32 mVolume;
    u32 mEnable;
};
void HybridPluginSeedMixer_Init(HybridPluginSeed* seed);

struct PluginSeedCollisionAudio
{
    HybridPluginSeed mBase;
    const char* mObjectMaterial;
    const char* mObjectSize;
    const char* mObjectType;
};

struct HybridSeedAudioTrigger
{
    HybridSeed mBase;
    const char* mLineOnEnter;
    const char* mLineOnExit;
    const char* mLineOnInside;
};

struct HybridSeedSoundFXPlayer
{
    HybridSeed mBase;
    const char* mPlayMsg;
    const char* mStopMsg;
};

struct HybridSeedMusicPlayer
{
    HybridSeed mBase;
    const char* mPlayMsg;
};

struct HybridSeedMixerPlayer
{
    HybridSeed mBase;
    const char* mApplyMsg;
};

struct HybridSeedReverbPlayer
{
    HybridSeed mBase;
    const char* mSetReverbMsg;
    f32 mLevel;
    u32 mType;
};

class PluginAudio final : public HybridPluginStandIn<PluginSeedAudio, true>
{
public:
    static constexpr u32 kEnum = 21;
    static u32 mBaseID;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
};

class PluginSfx final : public HybridPluginStandIn<PluginSeedSfx, false>
{
public:
    static constexpr u32 kEnum = 41;
    static u32 mBaseID;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
};

class PluginMusic final : public HybridPluginStandIn<PluginSeedMusic, false>
{
public:
    static constexpr u32 kEnum = 22;
    static u32 mBaseID;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
};

class PluginReverb final : public HybridPluginStandIn<PluginSeedReverb, false>
{
public:
    static constexpr u32 kEnum = 25;
    static u32 mBaseID;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
};

class PluginMixer final : public HybridPluginStandIn<PluginSeedMixer, false>
{
public:
    static constexpr u32 kEnum = 24;
    static u32 mBaseID;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
};

class PluginCollisionAudio final : public HybridPluginStandIn<PluginSeedCollisionAudio, true>
{
public:
    static constexpr u32 kEnum = 26;
    static u32 mBaseID;
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
};

class cHybridAudioTrigger final : public HybridStandIn<HybridSeedAudioTrigger>
{
public:
    static u32 mBaseID;
    PluginTrigger mTriggerBox;
};

class cHybridSoundFXPlayer final : public HybridStandIn<HybridSeedSoundFXPlayer>
{
public:
    static u32 mBaseID;
    PluginAudio mAudio;
};

class cHybridMusicPlayer final : public HybridStandIn<HybridSeedMusicPlayer>
{
public:
    static u32 mBaseID;
    PluginMusic mMusic;
};

class cHybridMixerPlayer final : public HybridStandIn<HybridSeedMixerPlayer>
{
public:
    static u32 mBaseID;
    PluginMixer mMixer;
};

class cHybridReverbPlayer final : public HybridStandIn<HybridSeedReverbPlayer>
{
public:
    static u32 mBaseID;
    PluginReverb mReverb;
};
