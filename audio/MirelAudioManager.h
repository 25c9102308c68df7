// The sound-engine glue: the one place where the game talks to the sound
// engine.
//
// It starts the engine with fixed memory, streaming and I/O settings, registers
// the codec and the silence source the sound data needs, loads sound banks and
// sound file packages when the streaming layer hands them over (it is the
// handler of "AUDIO_WWISE_SOUNDBANK" and owns the handler of
// "AUDIO_WWISE_SOUNDFILEPACKAGE"), picks the language folder of localised sound
// files, registers the sound game objects (2-21 temporary, 22 the global
// object), posts events by id or name, sets switches, parameters and positions
// (x negated: the engine's handedness differs from the game's), and ticks the
// engine once per simulation step.
//
// Init answers 3 when a start step fails, having taken back the steps that
// had started: the manager stays unstarted, so registration, positions and the
// listener are skipped, while posts still go to the engine (which answers 0
// until started), and a later Init starts afresh. With the "noaudio" option every
// post answers 0, every stop true, and nothing reaches the engine.
// Bank and package names come from stream data: a name that is not a plain file
// name once one leading separator is stripped is refused. A bank is unloaded by
// its name, so a bank whose id is not that of its name is refused as well. A
// bank that two stream slots hold plays while either holds it: the second copy
// waits and takes over, from its own bytes, when the first goes. Copies of one
// asset hold the same bytes, and what plays goes on across the hand-over; a
// copy whose bytes differ is loaded afresh, so what played from the first copy
// ends there, its end notices sent.
//
// Main thread; AudioCallback runs where the engine delivers its notices (the
// main thread, at the end of a step).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/core/Singleton.h"
#include "foundation/events/EventHandler.h"
#include "foundation/math/Vector.h"
#include "foundation/modules/Module.h"
#include "platform/sound/SoundEngine.h"
#include "streaming/PloskAssetHandler.h"

struct StreamedAudioPack
{
    std::string fileName;
    u32 fileNum = 0; // the package id the engine answered
};

class AudioPackageAssetHandler final : public cPloskAssetHandler
{
public:
    bool IsType(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool Init(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool DeInit(void* data, u32 size, const cPloskFileIdentifier* file) override;

    std::vector<std::unique_ptr<StreamedAudioPack>> m_StreamedAudioPacks;
};

struct AudioObjectPosition
{
    cVector Position;
    cVector Orientation;
};

struct ListenerPosition
{
    cVector Position;
    cVector Front;
    cVector Top;
};

class MirelAudioManager final : public cPloskAssetHandler,
                                public iModule,
                                public Singleton<MirelAudioManager>,
                                public QXS::CEventHandler
{
public:
    using FinishedCallback = void (*)(u32 gameObject);

    static constexpr u32 kFirstTempObject = 2;
    static constexpr u32 kGlobalObject = 22;

    MirelAudioManager();
    ~MirelAudioManager() override;

    // Bank asset handler.
    bool IsType(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool Relocate(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool Delocate(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool Init(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool DeInit(void* data, u32 size, const cPloskFileIdentifier* file) override;

    // Module.
    const char* GetpModuleName() const override { return "MirelAudioManager"; }
    eCallResult PreInit(Jx::Allocator::ITaggedAllocator*) override { return eCALL_SUCCESS; }
    eCallResult PostDeInit() override { return eCALL_SUCCESS; }
    eCallResult Init() override;
    eCallResult DeInit() override;
    eCallResult SimUpdate(const cTime& time) override;
    void HandleEvents(QXS::CMsg& msg) override;

    void RegisterGameObject(u32 id, const char* name);
    void UnregisterGameObject(u32 id);
    void SetPosition(u32 id, const cVector& position, const cVector& orientation);
    void SetPosition(u32 id, const AudioObjectPosition& position);
    [[nodiscard]] u32 GetIdFromString(const char* name);
    // Playing ids; 0 when nothing plays (or audio is switched off).
    u32 TriggerEventUsingTempObject(const char* name, const cVector& position);
    u32 TriggerEvent(u32 eventId, u32 gameObject);
    u32 TriggerEvent(const char* name, u32 gameObject);
    u32 TriggerEventWithCallback(u32 eventId, u32 gameObject);
    u32 TriggerEventWithCallback(const char* name, u32 gameObject);
    bool TriggerSwitch(const char* group, const char* state, u32 gameObject);
    // quirk: both stops answer true whatever happens.
    bool StopPlaying(u32 playingId);
    bool StopPlayingAll(u32 gameObject);
    bool SetRTPCValue(u32 rtpcId, u32 value, u32 gameObject);
    bool GetRTPCValue(u32 rtpcId, u32 gameObject, u32& value, bool& flag);
    void SetListenerPosition(const cVector& position, const cVector& front, const cVector& top);
    void SetListenerPosition(const ListenerPosition& position);
    static void AudioCallback(u32 type, const SNDCallbackInfo& info);
    void UpdateAudioLanguageDirectory();

    [[nodiscard]] bool IsInitialized() const { return m_bInitialized; }
    [[nodiscard]] bool IsNoAudio() const { return m_NoAudio; }
    [[nodiscard]] u32 GetNextTempObjectId() const { return m_NextTempObjectId; }
    [[nodiscard]] const char* GetCurrentLanguage() const { return m_CurrentLanguage; }
    [[nodiscard]] AudioPackageAssetHandler& GetPackageHandler() { return m_PackageHandler; }

    // The name a bank or package is known by: the short name without one
    // leading separator; null when what is left is not a plain file name.
    [[nodiscard]] static const char* StreamName(const cPloskFileIdentifier* file);

    // Tests: the command line's option look-up (null: the program's own).
    using OptionLookup = bool (*)(const char* name);
    static void SetOptionLookupForTests(OptionLookup lookup);

    static FinishedCallback m_AudioFinishedCallback;
    static void* m_DrivePathResolver;
    static const cVector DefaultOrientation;

private:
    // A bank as a stream slot handed it over; the engine holds the first copy
    // of each bank, the others wait to take over when it goes.
    struct BankCopy
    {
        SNDId id = 0;
        void* data = nullptr;
        u32 size = 0;
    };

    [[nodiscard]] std::vector<BankCopy>::iterator FirstCopyOf(SNDId id);

    std::vector<BankCopy> m_BankCopies;
    AudioPackageAssetHandler m_PackageHandler;
    bool m_bInitialized = false;
    u32 m_NextTempObjectId = kFirstTempObject;
    bool m_NoAudio = false;
    char m_CurrentLanguage[64] = {};
};
