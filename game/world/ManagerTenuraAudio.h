// The game's audio events: binds each game audio event to sound-engine events
// and plays them.
//
// Every game event has a global cue (played on the global sound object 22) and
// may have a per-player cue for each player slot 0-3 (played by the player's
// token at the token, through its sound-object module). Scripts bind the cues
// as chapters load; 0 means unbound. Events outside 0-145 are unbound and
// players outside 0-3 have no per-player cue, whatever a caller passes.
//
// A service created at start-up after the sound glue; Init clears the tables
// and installs the end-of-event callback, which sends MESSAGE_AUDIO_EVENT_
// COMPLETE to the entity whose id the finished sound played on. Everything goes
// through the glue's singleton; without it every trigger answers 0. Main
// thread only.
#pragma once

#include <string>

#include "foundation/core/Singleton.h"
#include "foundation/modules/Module.h"
#include "game/world/TenuraAudioEvent.h"

namespace Tenz
{
class cTQCGameState;
}

namespace Entities
{

class ManagerTenuraAudio final : public iModule, public BasicSingleton<ManagerTenuraAudio>
{
public:
    static constexpr u32 kEvents = TenuraAudioEvent::TenuraAudioEvent_TOTAL;
    static constexpr u32 kPlayerSlots = 4;
    static constexpr u32 kGlobalObject = 22;

    ManagerTenuraAudio() : BasicSingleton<ManagerTenuraAudio>(this) {}

    const char* GetpModuleName() const override { return "ManagerTenuraAudio"; }
    eCallResult PreInit(Jx::Allocator::ITaggedAllocator*) override { return eCALL_SUCCESS; }
    eCallResult PostDeInit() override { return eCALL_SUCCESS; }
    eCallResult Init() override;
    eCallResult DeInit() override { return eCALL_SUCCESS; }
    eCallResult SimUpdate(const cTime&) override { return eCALL_SUCCESS; }

    void AddAudioEventMapping(TenuraAudioEvent::TenuraAudioEvent event, const std::string& name);
    void AddTokenAudioEventMapping(TenuraAudioEvent::TenuraAudioEvent event, const std::string& name,
                                   long slot);
    // player -1: the current player. The global cue's playing id, or 0.
    u32 TriggerTenuraAudioEvent(TenuraAudioEvent::TenuraAudioEvent event, long player);
    // Exactly one cue, on gameObject, with the end-of-event callback.
    u32 TriggerTenuraAudioEventWithCallback(TenuraAudioEvent::TenuraAudioEvent event, u32 gameObject,
                                            long player);
    u32 TriggerTenuraAudioEventWithCallback(const char* name, u32 gameObject);
    void TriggerTenuraMusicEvent(const char* name);
    void TriggerTenuraMusicEvent(TenuraAudioEvent::TenuraAudioEvent event);
    // The options screen's volumes, 0 to 100: a larger one (a stored
    // profile's, a blueprint's) is 100.
    static constexpr u32 kMaxOptionVolume = 100;
    [[nodiscard]] static u32 HeldOptionVolume(u32 volume)
    {
        return volume > kMaxOptionVolume ? kMaxOptionVolume : volume;
    }
    // The sound engine's parameter of that volume hears 100 less the held
    // volume on every object. Nothing without the sound glue.
    enum class OptionVolume
    {
        Music,
        Sfx,
        Vo,
    };
    static void SetOptionVolume(OptionVolume which, u32 volume);
    // The name of that volume's sound engine parameter.
    static const char* OptionVolumeParameter(OptionVolume which);
    void OnExitChapter();
    void StopTenuraAudioEvent(u32 playingId);
    static void AudioFinishedCallback(u32 gameObject);

    [[nodiscard]] u32 GetAudioEventId(s32 event) const;
    [[nodiscard]] u32 GetTokenAudioEventId(s32 event, s32 slot) const;
    [[nodiscard]] u32 GetMusicPlayingId() const { return m_MusicPlayingId; }
    [[nodiscard]] u32 GetMusicEventId() const { return m_MusicEventId; }

private:
    // With a live game state: the player's cue (player -1 becomes the current
    // player); 0 without one or unbound.
    u32 PlayerCue(s32 event, long& player, Tenz::cTQCGameState*& state) const;

    u32 m_MusicPlayingId = 0;
    u32 m_MusicEventId = 0;
    u32 m_AudioEventIds[kEvents] = {};
    u32 m_TokenAudioEventIds[kEvents * kPlayerSlots] = {};
};

} // namespace Entities
