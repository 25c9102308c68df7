/*
 * Turns game audio events into sound-engine ids and plays them through MirelAudioManager. Init
 * zeroes both binding tables, so bindings made before it are lost; the trigger methods then read
 * the tables, asking PlayerCue for the player's cue first and turning to the global cue after
 * that. Music plays on the same global object as the global cues and leaves its event id and
 * playing id in members. When a sound started with a callback ends, a static callback passes that
 * on to an entity.
 */
#include "game/world/ManagerTenuraAudio.h"

#include <cstring>

#include "audio/MirelAudioManager.h"
#include "entities/Entity.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "entities/SoundObjectView.h"
#include "game/TQGameSceneBoard.h"
#include "game/Tenura.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPlayerState.h"

namespace Entities
{

namespace
{

bool ValidEvent(long event)
{
    // The cast keeps the comparison signed, so the lower bound alone has to deal with negative
    // events.
    return event >= 0 && event < static_cast<long>(ManagerTenuraAudio::kEvents);
}

bool ValidSlot(long slot)
{
    // One unsigned comparison covers both ends: slot 3 passes, 4 fails, and -1 becomes a huge
    // value and fails too.
    return static_cast<unsigned long>(slot) < ManagerTenuraAudio::kPlayerSlots;
}

Tenz::cTQCGameState* LiveGameState()
{
    return Tenura::GetSingleton()->GetGameState();
}

u32 IdOf(const std::string& name)
{
    // Without the audio manager the id comes straight from the sound engine's function, so
    // bindings can still be made, although the triggers then do nothing.
    MirelAudioManager* audio = MirelAudioManager::GetSingleton();
    return audio != nullptr ? audio->GetIdFromString(name.c_str()) : SNDGetIdFromString(name.c_str());
}

} // namespace

eCallResult ManagerTenuraAudio::Init()
{
    std::memset(m_AudioEventIds, 0, sizeof m_AudioEventIds);
    std::memset(m_TokenAudioEventIds, 0, sizeof m_TokenAudioEventIds);
    // The hook is a plain function pointer with no object behind it, which is why the callback is
    // static.
    MirelAudioManager::m_AudioFinishedCallback = &AudioFinishedCallback;
    return eCALL_SUCCESS;
}

void ManagerTenuraAudio::AddAudioEventMapping(TenuraAudioEvent::TenuraAudioEvent event,
                                              const std::string& name)
{
    if (ValidEvent(event))
        m_AudioEventIds[event] = IdOf(name);
}

void ManagerTenuraAudio::AddTokenAudioEventMapping(TenuraAudioEvent::TenuraAudioEvent event,
                                                   const std::string& name, long slot)
{
    // The table is flat, with four neighbouring entries for each event: event 10, slot 2 lands at
    // 10 * 4 + 2 = 42.
    if (ValidEvent(event) && ValidSlot(slot))
        m_TokenAudioEventIds[event * kPlayerSlots + slot] = IdOf(name);
}

u32 ManagerTenuraAudio::GetAudioEventId(s32 event) const
{
    return ValidEvent(event) ? m_AudioEventIds[event] : 0;
}

u32 ManagerTenuraAudio::GetTokenAudioEventId(s32 event, s32 slot) const
{
    return ValidEvent(event) && ValidSlot(slot) ? m_TokenAudioEventIds[event * kPlayerSlots + slot] : 0;
}

// A nonzero answer implies that state is not null, so a caller may use state without a check once
// it has a cue.
u32 ManagerTenuraAudio::PlayerCue(s32 event, long& player, Tenz::cTQCGameState*& state) const
{
    state = LiveGameState();
    if (state == nullptr)
        return 0;
    // Only -1 stands for the current player; another negative number fails the slot check and
    // yields 0.
    if (player == -1)
        player = state->GetCurrentPlayerIdx();
    return GetTokenAudioEventId(event, static_cast<s32>(player));
}

// Plays the player's cue and then the global one as well. The answer covers the global cue alone,
// so it can be 0 although the player's cue was started.
u32 ManagerTenuraAudio::TriggerTenuraAudioEvent(TenuraAudioEvent::TenuraAudioEvent event, long player)
{
    MirelAudioManager* audio = MirelAudioManager::GetSingleton();
    if (audio == nullptr || !ValidEvent(event))
        return 0;
    Tenz::cTQCGameState* state = nullptr;
    if (const u32 cue = PlayerCue(event, player, state); cue != 0)
    {
        // quirk: a missing player or token silences the global cue as well.
        const Tenz::cTQPlayerState* playerState = state->GetPlayer(static_cast<s32>(player));
        if (playerState == nullptr)
            return 0;
        const cTQGameSceneToken* token =
            cTQGameSceneBoard::GetSingleton()->GetToken(playerState->GetTokenID());
        if (token == nullptr)
            return 0;
        // A token without an entity or an active sound object merely skips the player's cue;
        // unlike the early returns above, the global cue still plays.
        if (const Entity* entity = token->GetTokenEntity())
            if (auto* sound = dynamic_cast<ISoundObjectView*>(entity->FindModuleOfType(
                    KindOf::KINDOF_SOUNDOBJECT, ModuleSearchType::MS_ACTIVE_ONLY, 0)))
                (void)sound->PlaySoundEvent(cue);
    }
    const u32 cue = m_AudioEventIds[event];
    return cue != 0 ? audio->TriggerEvent(cue, kGlobalObject) : 0;
}

// Here the player's cue replaces the global one, and it sounds on gameObject instead of on the
// player's token.
u32 ManagerTenuraAudio::TriggerTenuraAudioEventWithCallback(TenuraAudioEvent::TenuraAudioEvent event,
                                                            u32 gameObject, long player)
{
    MirelAudioManager* audio = MirelAudioManager::GetSingleton();
    if (audio == nullptr || !ValidEvent(event))
        return 0;
    Tenz::cTQCGameState* state = nullptr;
    if (const u32 cue = PlayerCue(event, player, state); cue != 0)
        return audio->TriggerEventWithCallback(cue, gameObject);
    const u32 cue = m_AudioEventIds[event];
    return cue != 0 ? audio->TriggerEventWithCallback(cue, gameObject) : 0;
}

u32 ManagerTenuraAudio::TriggerTenuraAudioEventWithCallback(const char* name, u32 gameObject)
{
    MirelAudioManager* audio = MirelAudioManager::GetSingleton();
    return audio != nullptr ? audio->TriggerEventWithCallback(name, gameObject) : 0;
}

void ManagerTenuraAudio::TriggerTenuraMusicEvent(const char* name)
{
    MirelAudioManager* audio = MirelAudioManager::GetSingleton();
    if (audio == nullptr)
        return;
    m_MusicEventId = audio->GetIdFromString(name);
    m_MusicPlayingId = audio->TriggerEvent(m_MusicEventId, kGlobalObject);
}

const char* ManagerTenuraAudio::OptionVolumeParameter(OptionVolume which)
{
    return which == OptionVolume::Music ? "OptionScreen_Volume_Music"
           : which == OptionVolume::Sfx ? "OptionScreen_Volume_SFX"
                                        : "OptionScreen_Volume_VO";
}

void ManagerTenuraAudio::SetOptionVolume(OptionVolume which, u32 volume)
{
    MirelAudioManager* audio = MirelAudioManager::GetSingleton();
    if (audio == nullptr)
        return;
    // The subtraction is unsigned, so the volume is capped first: 30 sends 70, and 250 is held at
    // 100 and sends 0 instead of wrapping round.
    static_cast<void>(audio->SetRTPCValue(audio->GetIdFromString(OptionVolumeParameter(which)),
                                          kMaxOptionVolume - HeldOptionVolume(volume), kSNDAllObjects));
}

void ManagerTenuraAudio::TriggerTenuraMusicEvent(TenuraAudioEvent::TenuraAudioEvent event)
{
    MirelAudioManager* audio = MirelAudioManager::GetSingleton();
    if (audio == nullptr)
        return;
    // The getter does the range check that this method lacks, so an event out of range gives id 0
    // and no read past the table.
    m_MusicEventId = GetAudioEventId(event);
    m_MusicPlayingId = audio->TriggerEvent(m_MusicEventId, kGlobalObject);
}

void ManagerTenuraAudio::OnExitChapter()
{
    // Music and global cues share this object, so both stop here.
    if (MirelAudioManager* audio = MirelAudioManager::GetSingleton())
        (void)audio->StopPlayingAll(kGlobalObject);
    m_MusicEventId = 0;
}

void ManagerTenuraAudio::StopTenuraAudioEvent(u32 playingId)
{
    if (MirelAudioManager* audio = MirelAudioManager::GetSingleton())
        (void)audio->StopPlaying(playingId);
}

void ManagerTenuraAudio::AudioFinishedCallback(u32 gameObject)
{
    // gameObject is used as an entity id, so a caller who wants the completion message must
    // trigger the sound on its own entity's id.
    if (ManagerEntity* entities = ManagerEntity::GetSingleton())
    {
        const MessageGenericNoData<KilnorMessage::MESSAGE_AUDIO_EVENT_COMPLETE> complete;
        (void)entities->SendMessageToEntity(gameObject, complete, 0xFFFFFFFF);
    }
}

} // namespace Entities
