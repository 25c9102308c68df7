/*
 * Runs a scripted cameo of a host character: it puts the host in place, starts the state machine
 * that plays the scene, tracks its voice-overs and clears up at the end. StartCameo opens a cameo
 * and IsCameoDone closes it, so the closing work waits until somebody asks. Messages and Update
 * only change flags in between: a finished or overdue line ends the wait for the voice-over, and a
 * skip request is remembered for the next IsCameoDone. The cameo manager holds the id of the
 * current cameo, and the sequence skipper holds the skippable ones.
 */
#include "game/world/Modules/Shared/ModuleCharacters.h"

#include "audio/MirelAudioManager.h"
#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "entities/modules/Locomotor/ModuleLocomotorGeneric.h"
#include "entities/modules/ModuleSupport.h"
#include "foundation/loop/Clocks.h"
#include "game/TQGameSceneBoard.h"
#include "game/Tenura.h"
#include "game/world/BoardScreens.h"
#include "game/world/ManagerMrTenzCameo.h"
#include "game/world/ManagerSequenceSkipper.h"
#include "game/world/ManagerTenuraAudio.h"
#include "game/world/Modules/Shared/ModuleAnimateTenura.h"
#include "rules/Simulator.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPlayerState.h"

namespace Entities
{

namespace
{

constexpr f32 kHalfPi = 1.5707963267948966f;
constexpr u32 kUiSkipSound = 1;

// Whether the sound glue runs without audio (the "noaudio" option).
bool AudioOff()
{
    const MirelAudioManager* glue = MirelAudioManager::GetSingleton();
    return glue != nullptr && glue->IsNoAudio();
}

// Without a cameo manager nothing counts as skipped, so cameos play normally.
bool SequencesSkipped()
{
    const ManagerMrTenzCameo* cameo = ManagerMrTenzCameo::GetSingleton();
    return cameo != nullptr && cameo->GetSkipMrTenzSequences();
}

// Null when the entity has no active locomotor, or when the module found is not a generic one;
// callers then need another way to move the entity or must leave it.
ModuleLocomotorGeneric* FirstLocomotor(Entity& entity)
{
    return dynamic_cast<ModuleLocomotorGeneric*>(
        entity.FindModuleOfType(KindOf::KINDOF_LOCOMOTOR, ModuleSearchType::MS_ACTIVE_ONLY, 0));
}

// Whether the running game's current player is a person.
bool CurrentPlayerIsHuman()
{
    const Tenz::cTQCGameState* state = cTQGameSceneBoard::GetSingleton()->GetGameState();
    if (state == nullptr)
        return false;
    // The index is tested for being negative before the cast, which would turn -1 into a huge
    // unsigned number.
    const s32 current = state->GetCurrentPlayerIdx();
    const Tenz::cTQPlayerState* player = current >= 0 && static_cast<u32>(current) < state->GetNumPlayers()
                                             ? state->GetPlayer(current)
                                             : nullptr;
    return player != nullptr && player->GetPlayerType() == Tenz::ePT_Human;
}

} // namespace

void ModuleHFStateMachineMrTenzCameo::LoadPostProcess()
{
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_AUDIO_EVENT_COMPLETE, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_SKIP_SEQUENCE, this);
    ModuleHFStateMachineGeneric::LoadPostProcess();
}

// The two flags change only while the cameo is active, so a late audio or skip message cannot
// disturb a cameo that has ended. The base machine gets each message either way, and its answer is
// dropped.
bool ModuleHFStateMachineMrTenzCameo::HandleMessage(const Message& message, u32 senderId)
{
    if (IsActivated())
    {
        if (message.GetId() == KilnorMessage::MESSAGE_AUDIO_EVENT_COMPLETE)
            m_WaitingOnVoiceOver = false;
        else if (message.GetId() == KilnorMessage::MESSAGE_SKIP_SEQUENCE)
        {
            BoardScreens().PlaySound(kUiSkipSound);
            // Only noted here; stopping the voice, hiding the host and deactivating happen in
            // IsCameoDone, which reads this flag.
            m_SequenceSkipped = true;
        }
    }
    (void)ModuleHFStateMachineGeneric::HandleMessage(message, senderId);
    return true;
}

s32 ModuleHFStateMachineMrTenzCameo::Update(const cTime& now)
{
    (void)ModuleHFStateMachineGeneric::Update(now);
    const s64 waited = (now - m_StartAudioTime).m_Ticks; // the short way round the tick count's wrap
    // A fallback for a completion message that does not arrive: without it, a script waiting on
    // the line could wait forever. The time counts from the stamp EndVoiceOverStart sets.
    if (IsActivated() && m_WaitingOnVoiceOver &&
        waited > static_cast<s64>(kVoiceOverTimeoutSeconds) * cTime::kTicksPerSecond)
        m_WaitingOnVoiceOver = false;
    return 0;
}

Entity* ModuleHFStateMachineMrTenzCameo::GetMrTenzForCameo() const
{
    // The id comes from data: looked up on every use.
    return FindEntity(CameoData().m_CameoMrTenz);
}

// Builds a placement at the marker, turned about the vertical axis according to where the camera
// stands.
cMatrix ModuleHFStateMachineMrTenzCameo::CameraFacingMatrix(const cVector& marker, const cVector& camera)
{
    // The camera is brought to the marker's height, so a high camera does not tilt the host
    // backwards.
    const cVector level(camera.x, marker.y, camera.z, 1.0f);
    // The camera's point mirrored through the marker. With the marker at (1, 0, 2) and the camera
    // at (4, 5, 6), level is (4, 0, 6) and away is (-2, 0, -2).
    const cVector away(2.0f * marker.x - level.x, 2.0f * marker.y - level.y, 2.0f * marker.z - level.z, 1.0f);
    cMatrix look;
    LookAt(marker, away, cVector(0.0f, 1.0f, 0.0f, 0.0f), look);
    cMatrix turn;
    turn.BuildRotateY(-kHalfPi);
    cMatrix matrix = look * turn;
    // The product's translation is replaced, so the host stands exactly on the marker whatever the
    // two matrices left there.
    matrix.wa = cVector(marker.x, marker.y, marker.z, 1.0f);
    return matrix;
}

// Without a placement marker the current player's avatar serves as one. If that or the host is
// missing too, the host stays where it is and the cameo still runs.
void ModuleHFStateMachineMrTenzCameo::PlaceMrTenzForCameo()
{
    Entity* marker = FindEntity(CameoData().m_CameoPlacementMarker);
    const bool atMarker = marker != nullptr;
    if (!atMarker)
        marker = CurrentPlayersAvatar();
    Entity* host = GetMrTenzForCameo();
    if (marker == nullptr || host == nullptr)
        return;
    // Facing the camera applies only to a real marker; on the avatar fallback the host takes over
    // the avatar's own matrix, rotation included.
    const cMatrix matrix = atMarker && CameoData().m_CameraFacing
                               ? CameraFacingMatrix(marker->GetPosition(), BoardCameraPosition())
                               : marker->GetWorldMatrix();
    // A host with a locomotor is moved through it, and the entity's matrix is set directly only
    // when there is none.
    if (ModuleLocomotorGeneric* locomotor = FirstLocomotor(*host))
        locomotor->SetWorldMatrix(matrix);
    else
        host->SetWorldMatrix(matrix, this, true);
}

void ModuleHFStateMachineMrTenzCameo::StartCameo()
{
    // Both flags are cleared before the early return, so a cameo that is not started keeps no skip
    // or pause from an earlier run. While sequences are skipped IsCameoDone answers true, so its
    // caller is not left waiting.
    m_SequenceSkipped = false;
    m_CameoPaused = false;
    if (SequencesSkipped())
        return;
    PlaceMrTenzForCameo();
    // The first activation enters the machine's first state; restarting it
    // then would enter that state a second time (its line spoken twice at
    // once), so only a machine that already ran restarts.
    const bool ranBefore = m_HfsmScriptedBase.IsDefaultStateInitialized();
    Activate(false);
    if (ranBefore)
        Restart();
    if (ManagerMrTenzCameo* cameo = ManagerMrTenzCameo::GetSingleton())
        cameo->mCurrentCameoEntity = m_Entity.GetId();
    ManagerSequenceSkipper* skipper = ManagerSequenceSkipper::GetSingleton();
    if (CameoData().m_Skippable && skipper != nullptr)
        skipper->RegisterSkippable(m_Entity.GetId());
}

// Shared end of both voice-over starters. With no playing id, or with audio off, the wait is
// dropped at once instead of running into the timeout.
void ModuleHFStateMachineMrTenzCameo::EndVoiceOverStart(u32 playing)
{
    if (playing == 0 || AudioOff())
        m_WaitingOnVoiceOver = false;
    m_StartAudioTime = KESTRA::Clocks::GetActiveGameClock();
}

void ModuleHFStateMachineMrTenzCameo::PlayCameoVoiceOver(const std::string& eventName)
{
    // Set before the trigger, so that a completion handled during the call is not overwritten by a
    // late true.
    m_WaitingOnVoiceOver = true;
    ManagerTenuraAudio* audio = ManagerTenuraAudio::GetSingleton();
    u32 playing = 0;
    if (audio != nullptr)
    {
        (void)audio->TriggerTenuraAudioEvent(TenuraAudioEvent::VO_STOP_ALL, -1);
        playing = audio->TriggerTenuraAudioEventWithCallback(eventName.c_str(), m_Entity.GetId());
    }
    EndVoiceOverStart(playing);
}

// Unlike PlayCameoVoiceOver, this does not stop the other voices first, and it passes on the
// player the event is for.
void ModuleHFStateMachineMrTenzCameo::PlayAvatarCameoVoiceOver(TenuraAudioEvent::TenuraAudioEvent event,
                                                               s32 player)
{
    m_WaitingOnVoiceOver = true;
    ManagerTenuraAudio* audio = ManagerTenuraAudio::GetSingleton();
    const u32 playing =
        audio != nullptr ? audio->TriggerTenuraAudioEventWithCallback(event, m_Entity.GetId(), player) : 0;
    EndVoiceOverStart(playing);
}

// Once a human player has seen this cameo through, the answer stays false for this module,
// whatever the manager says. Without a simulator, player 0 is asked about.
bool ModuleHFStateMachineMrTenzCameo::InMrTenzTutorialMode() const
{
    if (m_HasTutorialBeenDone)
        return false;
    const ManagerMrTenzCameo* cameo = ManagerMrTenzCameo::GetSingleton();
    const Tenura* shell = Tenura::GetSingleton();
    const cTQCSimulator* simulator = shell != nullptr ? shell->GetSimulator() : nullptr;
    const s32 player = simulator != nullptr ? static_cast<s32>(simulator->GetActivePlayerID()) : 0;
    return cameo != nullptr && cameo->GetMrTenzTutorialMode(player);
}

// Also true while sequences are skipped as a whole, even if PauseCameo was not called.
bool ModuleHFStateMachineMrTenzCameo::IsCameoPaused() const
{
    return SequencesSkipped() || m_CameoPaused;
}

void ModuleHFStateMachineMrTenzCameo::PauseCameo(bool paused)
{
    m_CameoPaused = paused;
    ManagerSequenceSkipper* skipper = ManagerSequenceSkipper::GetSingleton();
    if (!CameoData().m_Skippable || skipper == nullptr)
        return;
    // quirk: each pause removes one registration, so pausing twice and
    // resuming once leaves the cameo unregistered.
    if (paused)
        skipper->UnregisterSkippable(m_Entity.GetId());
    else
        skipper->RegisterSkippable(m_Entity.GetId());
}

// The animation goes back to its start before the move, so the host's next appearance does not
// begin in the last pose of this one. A host without an active locomotor is reset but not moved.
void ModuleHFStateMachineMrTenzCameo::HideMrTenz(Entity& host)
{
    if (auto* animation = static_cast<ModuleAnimateTenuraCharacter*>(host.FindModuleOfType(
            KindOf::KINDOF_ANIMATETENURACHARACTER, ModuleSearchType::MS_FIRST_OF_TYPE, 0)))
    {
        animation->ResetToInitialAnimation();
        animation->ClearKZVBooleanVariable();
    }
    if (ModuleLocomotorGeneric* locomotor = FirstLocomotor(host))
        locomotor->SetPosition(cVector(0.0f, kOutOfSightHeight, 0.0f, 1.0f));
}

// More than a question: the call that finds the cameo finished also does all the closing work.
// Scripts have to keep polling it, or the host stays on the board and the cameo stays registered
// as skippable.
bool ModuleHFStateMachineMrTenzCameo::IsCameoDone()
{
    // Kept in a local because m_SequenceSkipped is cleared further down, while the return value
    // still needs the old answer.
    const bool done = IsDone() || m_SequenceSkipped;
    if (done)
    {
        // A skipped cameo, or one played in a computer player's turn, does not use up the
        // tutorial.
        if (CurrentPlayerIsHuman() && !m_SequenceSkipped)
            m_HasTutorialBeenDone = true;
        const std::string& stopEvent = CameoData().m_StopVOAudioEvent;
        MirelAudioManager* glue = MirelAudioManager::GetSingleton();
        // Only a skip can leave a line still sounding, so the stop event is sent in that case
        // alone. It has to come before the flag is cleared below.
        if (m_SequenceSkipped && glue != nullptr && !stopEvent.empty())
            (void)glue->TriggerEvent(stopEvent.c_str(), m_Entity.GetId());
        m_HfsmScriptedBase.SetStateMachineDone(true);
        if (Entity* host = GetMrTenzForCameo())
            HideMrTenz(*host);
        Deactivate();
        m_SequenceSkipped = false;
        m_CameoPaused = false;
        ManagerSequenceSkipper* skipper = ManagerSequenceSkipper::GetSingleton();
        if (CameoData().m_Skippable && skipper != nullptr)
            skipper->UnregisterSkippable(m_Entity.GetId());
        // Only this cameo's own end clears the current one: a cameo ended
        // before it started must not take another's place away.
        ManagerMrTenzCameo* cameo = ManagerMrTenzCameo::GetSingleton();
        if (cameo != nullptr && cameo->mCurrentCameoEntity == m_Entity.GetId())
            cameo->mCurrentCameoEntity = ManagerMrTenzCameo::kNoCameoEntity;
    }
    // A pause or the global skip also reads as done, so the caller moves on, but neither triggers
    // the closing work above.
    return done || SequencesSkipped() || m_CameoPaused;
}

// Uses the skip path to close the cameo within this call, so the answer is always true, the stop
// event is sent if there is one, and the tutorial is not marked as done.
bool ModuleHFStateMachineMrTenzCameo::ForceEndOfCameo()
{
    m_SequenceSkipped = true;
    return IsCameoDone();
}

} // namespace Entities
