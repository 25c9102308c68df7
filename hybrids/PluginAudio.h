// The audio plugins and the audio hybrids.
//
// Sound is played through the sound engine's glue, never through these
// objects: their playback does nothing and they never play. They are still
// types an "Entity" asset may create, with their seeds and the state they
// keep. The players (sound effects, music, mixer, reverb) never sleep and
// read, as counted readers, the named mailbox of their class ("AudioSFX",
// "Music", "AudioMixer", "AudioReverb"; the sound-effect plugin "SoundFX"), to
// which nothing posts; each gives its handle up at DeInit. The audio trigger
// drops the notices its trigger volume posts each step. Main thread only.
#pragma once

#include "foundation/services/Mailbox.h"
#include "hybrids/Hybrid.h"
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

class IEmitter;

class PluginAudio final : public HybridPlugin
{
public:
    static constexpr u32 kEnum = 21;
    static constexpr u32 kInstances = 5;
    static u32 mBaseID;

    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
    [[nodiscard]] bool HasSimUpdate() const override { return true; }
    void Init(HybridPluginSeed* seed) override;
    void DeInit() override { Stop(); }
    // Restarts a sound that plays.
    void Tweak(u32 attribute, const void* value) override;
    void SimUpdate(const cTime& time) override;

    void Play() {}
    void Stop() {}
    [[nodiscard]] bool IsPlaying() const { return false; }

    u32 mCategory = 0;
    u32 mEvent = 0;
    const cVector* mpPosition = nullptr; // where the sound plays from
    bool mMultiInstance = false;

private:
    void UpdateInstance(u32 instance) { (void)instance; }
};

class PluginSfx final : public HybridPlugin
{
public:
    static constexpr u32 kEnum = 41;
    static u32 mBaseID;
    static cMailbox mMailBox; // "SoundFX"

    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
    [[nodiscard]] bool HasSimUpdate() const override { return false; }
    void Init(HybridPluginSeed* seed) override;
    void DeInit() override;

    cMailboxHandle mMailBoxHandle;
    u32 mPlayMsgId = 0;
    u32 mStopMsgId = 0;
    u32 mCategoryId = 0;
    u32 mEventId = 0;
    IEmitter* mpEmitter = nullptr;
};

class PluginMusic final : public HybridPlugin
{
public:
    static constexpr u32 kEnum = 22;
    static u32 mBaseID;

    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
    [[nodiscard]] bool HasSimUpdate() const override { return false; }
    void DeInit() override { Stop(); }
    // Stops the music and starts it again when it was playing.
    void Tweak(u32 attribute, const void* value) override;

    void Play() {}
    void Stop() {}
    [[nodiscard]] bool IsPlaying() const { return false; }

    u32 mMpfNameId = 0;
    u32 mEventId = 0;
};

class PluginReverb final : public HybridPlugin
{
public:
    static constexpr u32 kEnum = 25;
    static u32 mBaseID;

    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
    [[nodiscard]] bool HasSimUpdate() const override { return false; }
    void Init(HybridPluginSeed* seed) override;
    // 1 the hardware type, 2 decay, 3 room size, 4 brightness.
    void Tweak(u32 attribute, const void* value) override;

    u32 mSoftware = 0;
    u32 mHardware = 0;
    f32 mNGDecay = 0.0f;
    f32 mNGRoomSize = 0.0f;
    f32 mNGBrightness = 0.0f;
};

class PluginMixer final : public HybridPlugin
{
public:
    static constexpr u32 kEnum = 24;
    static u32 mBaseID;

    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
    [[nodiscard]] bool HasSimUpdate() const override { return false; }
    void Init(HybridPluginSeed* seed) override;
    // 1 the event type, 2 the time, 3 the volume, 4 enable (the value's first
    // byte).
    void Tweak(u32 attribute, const void* value) override;

    u32 mNameId = 0;
    u32 mTypeId = 0;
    u32 mTime = 0;
    f32 mVolume = 0.0f;
    bool mEnable = false;
};

// Tells when an object has been in play for more than six seconds.
class PluginCollisionAudio final : public HybridPlugin
{
public:
    static constexpr u32 kEnum = 26;
    static constexpr s32 kSettleMs = 6000;
    static u32 mBaseID;

    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
    [[nodiscard]] bool HasSimUpdate() const override { return true; }
    void Init(HybridPluginSeed* seed) override;
    // Elapsed once more than kSettleMs have passed since the first update.
    void SimUpdate(const cTime& time) override;

    u32 mObjectHasHitWorld = 0;
    u32 mObjectMove = 0;
    u32 mNoQuillixValue = 0;
    cTime mCurrentTime;
    cTime mStartTime;
    bool mFirstTime = true;
    bool mElapsed = false;
    u32 mLastCollisionTime = 0;
};

struct sAudioTriggerAttributes
{
    u32 m_LineOnEnterId = 0;
    u32 m_LineOnExitId = 0;
    u32 m_LineOnInsideId = 0;
};

// Its step is the base one: the trigger posts, the mail is dropped.
class cHybridAudioTrigger final : public Hybrid
{
public:
    static u32 mBaseID;
    PluginTrigger mTriggerBox;
    sAudioTriggerAttributes m_AudioTriggerAttributes;
};

// The players: never asleep, a counted reader of their class's mailbox while
// initialised, a step of their plugins only.
class cHybridSoundFXPlayer final : public Hybrid
{
public:
    struct Attributes
    {
        u32 mPlayMsg = 0;
        u32 mStopMsg = 0;
    };
    static u32 mBaseID;
    static cMailbox smMailbox; // "AudioSFX"

    bool Init(HybridSeed* seed) override;
    bool DeInit() override;
    void SimUpdate(const cTime& time) override { PluginsUpdate(time); }

    PluginAudio mAudio;
    cMailboxHandle mhMailbox;
    Attributes mSoundFXPlayerAttributes;
};

class cHybridMusicPlayer final : public Hybrid
{
public:
    struct Attributes
    {
        u32 mPlayMsg = 0;
    };
    static u32 mBaseID;
    static cMailbox smMailbox; // "Music"

    bool Init(HybridSeed* seed) override;
    bool DeInit() override;
    void SimUpdate(const cTime& time) override { PluginsUpdate(time); }

    PluginMusic mMusic;
    cMailboxHandle mhMailbox;
    Attributes mMusicPlayerAttributes;
};

class cHybridMixerPlayer final : public Hybrid
{
public:
    struct Attributes
    {
        u32 mApplyMsg = 0;
    };
    static u32 mBaseID;
    static cMailbox smMailbox; // "AudioMixer"

    bool Init(HybridSeed* seed) override;
    bool DeInit() override;
    void SimUpdate(const cTime& time) override { PluginsUpdate(time); }

    PluginMixer mMixer;
    cMailboxHandle mhMailbox;
    Attributes mMixerPlayerAttributes;
};

enum EReverbType : u32
{
};

class cHybridReverbPlayer final : public Hybrid
{
public:
    struct Attributes
    {
        u32 mSetReverbMsg = 0;
        f32 mLevel = 0.0f;
        EReverbType mType{};
    };
    static u32 mBaseID;
    static cMailbox smMailbox; // "AudioReverb"

    // Also the seed's level and type.
    bool Init(HybridSeed* seed) override;
    // Also clears g_pCurrentReverb when it is this player.
    bool DeInit() override;
    void SimUpdate(const cTime& time) override { PluginsUpdate(time); }

    PluginReverb mReverb;
    cMailboxHandle mhMailbox;
    Attributes mReverbPlayerAttributes;
};

// The reverb player whose reverb is the current one; null for none.
extern cHybridReverbPlayer* g_pCurrentReverb;
