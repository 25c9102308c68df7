/*
 * Takes a level change from the first request to the running game. EnterLoadingState resets the
 * shared LoadLevelStateInfo and hands the state data to LoadLevelState, which walks the stage
 * number kept in that info: old zones and chapter out, level services reopened, new chapter in.
 * The stream and movie callbacks are static; they find the live state through m_pThis and leave
 * flags in the same info for the stages to poll. A polled flag therefore has to be cleared before
 * the request that leads to it being set.
 */
#include "game/GameFlowStates.h"

#include "entities/ManagerEntity.h"
#include "foundation/core/Trace.h"
#include "foundation/events/EventManager.h"
#include "foundation/memory/LocalAllocator.h"
#include "foundation/services/EnvironmentManager.h"
#include "hybrids/HybridManager.h"
#include "input/InputManManager.h"
#include "movies/MoviePlayerController.h"
#include "renderframework/HeapManager.h"
#include "script/ManagerScriptKilnish.h"
#include "script/ScriptManager.h"
#include "streaming/AsyncStreamManager.h"
#include "streaming/ChapterManager.h"
#include "streaming/GlobalSlotManager.h"
#include "streaming/HeadManager.h"
#include "streaming/Stream.h"
#include "streaming/YXEventSlotManager.h"
#include "streaming/YXZoneManager.h"

namespace GameState
{

namespace
{

void StopAllRumble()
{
    if (Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton())
        input->StopAllRumble();
}

void FadeToBlack(float seconds)
{
    if (EnvironmentManager* environment = EnvironmentManager::GetSingleton())
        environment->FadeToBlack(seconds);
}

void FadeFromBlack(float seconds)
{
    if (EnvironmentManager* environment = EnvironmentManager::GetSingleton())
        environment->FadeFromBlack(seconds);
}

void Call(void (*service)())
{
    // Hooks in GameFlowServices are optional: a null one is skipped and the load goes on.
    if (service != nullptr)
        service();
}

bool IsHybridChapterCurrent()
{
    const GameFlowServices& services = GameFlowStateController::GetServices();
    return services.mpIsHybridChapterCurrent != nullptr && services.mpIsHybridChapterCurrent();
}

s32 VisibilityZoneCount()
{
    // Without a hook the count is -1, which the first-zone stage keeps apart from 0: at 0 there is
    // no zone to wait for, below 0 it waits for the chapter's loaded flag instead.
    const GameFlowServices& services = GameFlowStateController::GetServices();
    return services.mpGetVisibilityZoneCount != nullptr ? services.mpGetVisibilityZoneCount() : -1;
}

void InstallMovieCallback(KESTRA::FMV::CMoviePlayerController::PlaybackAttemptedCallback callback)
{
    if (KESTRA::FMV::CMoviePlayerController* movies = KESTRA::FMV::CMoviePlayerController::GetSingleton())
        movies->m_PlaybackAttemptedCallback = callback;
}

} // namespace

EnterLoadingState::EnterLoadingState(GameFlowStateController* owner) : m_pOwner(owner)
{
    m_pThis = this;
}

EnterLoadingState::~EnterLoadingState()
{
    // An older instance destroyed after a newer one was made must not clear the newer one's
    // pointer.
    if (m_pThis == this)
        m_pThis = nullptr;
}

void EnterLoadingState::Enter()
{
    LoadLevelStateInfo& info = m_pOwner->GetLoadLevelStateInfo();
    info.SetDefaults();
    StopAllRumble();
    m_internalState = EL_BEGIN_LOADING;
    // The design-stream stage ends as soon as the count is above 0, so a count left from before
    // would end this load without waiting for its message.
    if (m_pOwner->GetStateData().m_LoadLevelData.m_LoadType == LT_LOADING_QXS_DESIGN_STREAM)
        m_pOwner->SetStartMessageCount(0);
    if (!IsHybridChapterCurrent())
    {
        info.m_IsLoadingFromMenu = 1;
        if (VisibilityZoneCount() < 0)
            FadeToBlack(0.0f);
    }
}

bool EnterLoadingState::Process()
{
    switch (m_internalState)
    {
    case EL_BEGIN_LOADING:
        if (m_pOwner->GetLoadLevelStateInfo().m_IsLoadingFromMenu)
        {
            // A menu load runs this hook here; the physic-burst stage runs it for the others,
            // after their old chapter has unloaded. m_IsLoadingFromMenu keeps one load from
            // running it twice.
            Call(GameFlowStateController::GetServices().mpLoadLevelCallback);
            const StateData data = m_pOwner->GetStateData();
            static_cast<void>(m_pOwner->SetState(GAMESTATE_LOAD_LEVEL, &data));
            break;
        }
        m_internalState = EL_WAITING_FOR_AUDIO_TO_CLEAR;
        if (EnvironmentManager* environment = EnvironmentManager::GetSingleton();
            environment == nullptr || !environment->IsFadeActive())
            FadeToBlack(0.5f);
        break;
    case EL_WAITING_FOR_AUDIO_TO_CLEAR:
    {
        const StateData data = m_pOwner->GetStateData();
        static_cast<void>(m_pOwner->SetState(GAMESTATE_LOAD_LEVEL, &data));
        break;
    }
    default:
        break;
    }
    return false;
}

// The stream singleton must exist by now, as its hooks are written without a null check. A missing
// movie controller is allowed, because Enter installs that callback again.
LoadLevelState::LoadLevelState(GameFlowStateController* owner) : m_pOwner(owner)
{
    m_pThis = this;
    m_pOwner->GetLoadLevelStateInfo().m_LoadLevelState = IS_INACTIVE;
    VOQ::Stream* stream = VOQ::Stream::GetSingleton();
    // The lambdas capture nothing and only unpack the buffer index; the static functions behind
    // them reach the state through m_pThis.
    stream->mProcessStreamLoadedNotifications = [](VOQ::StreamBufferId id)
    { StreamLoadedNotification(id.mStreamIndex); };
    stream->mProcessStreamPreStartUnloadNotifications = [](VOQ::StreamBufferId id)
    { StreamPreStartUnloadNotification(id.mStreamIndex); };
    stream->mProcessStreamStartUnloadNotifications = [](VOQ::StreamBufferId id)
    { StreamStartUnloadNotification(id.mStreamIndex); };
    stream->mAudioBankLoadProcessCallback = &AudioBankLoadProcess;
    stream->mIsSafeToFreeCallback = &IsSafeToFree;
    InstallMovieCallback(&PlaybackAttempted);
}

LoadLevelState::~LoadLevelState()
{
    // The hooks belong to the newest state. If a replacement was constructed before this one is
    // destroyed, clearing them here would cut the replacement off from its notifications.
    if (m_pThis != this)
        return;
    m_pThis = nullptr;
    VOQ::Stream* stream = VOQ::Stream::GetSingleton();
    stream->mProcessStreamLoadedNotifications = nullptr;
    stream->mProcessStreamPreStartUnloadNotifications = nullptr;
    stream->mProcessStreamStartUnloadNotifications = nullptr;
    stream->mAudioBankLoadProcessCallback = nullptr;
    stream->mIsSafeToFreeCallback = nullptr;
    InstallMovieCallback(nullptr);
}

void LoadLevelState::Enter()
{
    // The movie controller may have been made after this state.
    InstallMovieCallback(&PlaybackAttempted);
    StopAllRumble();
    FadeToBlack(0.0f);
}

s32 LoadLevelState::GetState()
{
    if (m_pThis == nullptr || m_pThis->m_pOwner->GetState() != GAMESTATE_LOAD_LEVEL)
        return IS_INACTIVE;
    return m_pThis->m_pOwner->GetLoadLevelStateInfo().m_LoadLevelState;
}

bool LoadLevelState::IsAtRunWhileLoadingStage()
{
    if (m_pThis == nullptr)
        return false;
    const s32 stage = m_pThis->m_pOwner->GetLoadLevelStateInfo().m_LoadLevelState;
    return stage >= IS_WAITING_FOR_FIRST_ZONE_TO_LOAD && stage <= IS_WAITING_FOR_FMV_TO_END;
}

bool LoadLevelState::StreamsBusy()
{
    const VOQ::AsyncStreamManager* queue = VOQ::AsyncStreamManager::GetSingleton();
    return VOQ::Stream::GetSingleton()->PloskUnloadPending() ||
           (queue->IsInitialised() && queue->StreamsPending());
}

void LoadLevelState::Waiting(const char* what)
{
    const s32 stage = m_pOwner->GetLoadLevelStateInfo().m_LoadLevelState;
    // The count restarts only when a different stage waits. Stage 3 never calls this, so the loop
    // between stages 3 and 4 adds up its stage 4 waits in one count, and a slow unload still
    // reaches the threshold.
    if (stage != m_WaitStage)
    {
        m_WaitStage = stage;
        m_WaitSteps = 0;
    }
    if (++m_WaitSteps % GameFlowStateController::kWaitTraceSteps == 0)
        Trace::Line(Trace::kFlow, "level load: stage %d has waited %d steps for %s", stage, m_WaitSteps,
                    what);
}

void LoadLevelState::FinishLevelLoad()
{
    EventManager::Broadcast(EventManager::ms_CloseStream);
    EventManager::Broadcast(EventManager::ms_LevelStarting);
}

void LoadLevelState::EnterGameRunning()
{
    static_cast<void>(m_pOwner->SetState(GAMESTATE_GAME_RUNNING, nullptr));
    Call(GameFlowStateController::GetServices().mpLevelRunning);
}

void LoadLevelState::LevelStreamCallback()
{
    EventManager::Broadcast(EventManager::ms_LevelStreamEnd);
    // Two stages read this flag: the service restart waits while it is set, taking it for the old
    // chapter's, and the first-zone stage accepts it as the end of loading when the zone count is
    // negative.
    m_pOwner->GetLoadLevelStateInfo().m_IsChapterLoaded = 1;
}

bool LoadLevelState::Process()
{
    Advance();
    return false;
}

void LoadLevelState::Advance()
{
    LoadLevelStateInfo& info = m_pOwner->GetLoadLevelStateInfo();
    const GameFlowServices& services = GameFlowStateController::GetServices();
    const LoadLevelData& level = m_pOwner->GetStateData().m_LoadLevelData;
    if (info.m_LoadLevelState == IS_INACTIVE)
        info.m_LoadLevelState = IS_CLEANING_UP_AND_KICKING_OFF_FMV_LOAD;
    // A reference into the shared info: an assignment to stage is seen at once by GetState and
    // IsAtRunWhileLoadingStage, even from a hook called later in the same step.
    s32& stage = info.m_LoadLevelState;
    switch (stage)
    {
    case IS_CLEANING_UP_AND_KICKING_OFF_FMV_LOAD:
        m_LevelForcedToUnload = false;
        if (ScriptManager* scripts = ScriptManager::GetSingleton())
            scripts->RemoveAllTimerCallbacks();
        if (!info.m_IsLoadingFromMenu)
            Call(services.mpPreload);
        // A design stream skips the whole unload and reload sequence and only waits for its start
        // message; level and save-game loads take the full path.
        if (level.m_LoadType == LT_LOADING_QXS_DESIGN_STREAM)
            stage = IS_LOADING_QXS_DESIGN_STREAM;
        else if (level.m_LoadType == LT_LOADING_LEVEL_ONLY || level.m_LoadType == LT_LOADING_SAVE_GAME)
            stage = IS_REQUESTING_ALL_ZONES_TO_CLEAR;
        break;
    case IS_REQUESTING_ALL_ZONES_TO_CLEAR:
    {
        YXZoneManager* zones = YXZoneManager::It();
        zones->UnloadAllZones();
        zones->SetTrackedZone(nullptr);
        zones->Enable(false);
        stage = IS_BLOCKED_WHILE_FMV_ZONES_UNLOAD_AND_EVENTS_LOAD;
        break;
    }
    case IS_BLOCKED_WHILE_FMV_ZONES_UNLOAD_AND_EVENTS_LOAD:
        // A busy check costs a round of two steps: this stage updates the slots and moves to the
        // subtask, which returns here once the streams are quiet. Busy on two checks with quiet
        // streams runs 3, 4, 3, 4, 3 and leaves for the audio slots in the fifth step.
        if (YXEventSlotManager::It()->IsBusy() || YXZoneManager::It()->IsBusy())
        {
            VOQ::GlobalSlotManager::It()->Update();
            stage = IS_BLOCKED_WHILE_FMV_ZONES_UNLOAD_AND_EVENTS_LOAD_SUBTASK;
        }
        else
        {
            stage = IS_REQUESTING_AUDIO_SLOTS_TO_CLEAR;
        }
        break;
    case IS_BLOCKED_WHILE_FMV_ZONES_UNLOAD_AND_EVENTS_LOAD_SUBTASK:
        if (StreamsBusy())
            Waiting("the streams to settle");
        else
            stage = IS_BLOCKED_WHILE_FMV_ZONES_UNLOAD_AND_EVENTS_LOAD;
        break;
    case IS_REQUESTING_AUDIO_SLOTS_TO_CLEAR:
        stage = IS_BLOCKED_WHILE_HANDING_BACK_CONTROL;
        break;
    case IS_BLOCKED_WHILE_HANDING_BACK_CONTROL:
        // The streams have to be quiet before the chapter is asked to leave, because the next
        // stage judges that unload by the same StreamsBusy test and would mistake other pending
        // traffic for it.
        if (StreamsBusy())
        {
            Waiting("the streams to settle");
            break;
        }
        if (ChapterManager* chapters = ChapterManager::GetSingleton())
            chapters->STARTUnLoadChapter();
        // The old chapter's stream may have finished loading after this load
        // began (its front end can ask for the next chapter first): its loaded
        // mark goes with it, or the wait for it to leave would never end.
        info.m_IsChapterLoaded = 0;
        stage = IS_BLOCKED_WHILE_CHAPTER_UNLOADS;
        break;
    case IS_BLOCKED_WHILE_CHAPTER_UNLOADS:
        if (StreamsBusy())
            Waiting("the chapter to unload");
        else
            stage = IS_PHYSIC_BURST_AND_START_THE_FMV;
        break;
    case IS_PHYSIC_BURST_AND_START_THE_FMV:
        if (!info.m_IsLoadingFromMenu)
            Call(services.mpLoadLevelCallback);
        stage = IS_WAITING_FOR_FMV_ATTEMPT_AND_ALL_ZONES_TO_UNLOAD;
        break;
    case IS_WAITING_FOR_FMV_ATTEMPT_AND_ALL_ZONES_TO_UNLOAD:
        stage = IS_ONCE_LEVEL_UNLOADS_RESTART_LEVEL_SERVICES;
        break;
    case IS_ONCE_LEVEL_UNLOADS_RESTART_LEVEL_SERVICES:
        if (info.m_IsChapterLoaded)
        {
            Waiting("the old chapter to leave");
            break;
        }
        // The heap is defragmented between close and open, before the reopened services can take
        // memory and break up the free space again.
        Call(services.mpLevelServicesClose);
        cHeapManager::Singleton.GetAllocator()->DefragFreeSpace();
        Call(services.mpLevelServicesOpen);
        if (HeadManager* heads = HeadManager::GetMe())
            heads->UnloadAllHeadsAndBodies();
        stage = IS_WAITING_FOR_HEADS_TO_UNLOAD;
        break;
    case IS_WAITING_FOR_HEADS_TO_UNLOAD:
        // The heads have to be gone before the defragmenting that follows, so that it can gather
        // their memory too. A missing head manager counts as nothing pending.
        if (HeadManager* heads = HeadManager::GetMe(); heads != nullptr && heads->IsLoadPending())
        {
            Waiting("the heads to unload");
            break;
        }
        KESTRA::LocalAllocator::DefragAllFreeSpace();
        stage = IS_STARTING_NEW_LEVEL_LOAD;
        break;
    case IS_STARTING_NEW_LEVEL_LOAD:
        // Cleared just before the request, since StreamLoadedNotification sets it for a buffer of
        // the zone group: a mark left by the old level would end the first-zone wait at once.
        info.m_FirstZoneLoadingComplete = 0;
        if (ChapterManager* chapters = ChapterManager::GetSingleton())
            chapters->STARTLoadChapter(level.m_LevelName);
        stage = IS_WAITING_FOR_FIRST_ZONE_TO_LOAD;
        break;
    case IS_WAITING_FOR_FIRST_ZONE_TO_LOAD:
    {
        // A count of 0 jumps to done at once, a negative count does so when the chapter's stream
        // has loaded, and a positive one moves on only through the first-zone flag: with 3 zones,
        // one loaded zone buffer is enough. No wait is counted in a step that has already jumped.
        const s32 zoneCount = VisibilityZoneCount();
        if ((zoneCount == 0) || (zoneCount < 0 && info.m_IsChapterLoaded))
        {
            Call(services.mpSetSafeToSkipFMV);
            stage = IS_DONE;
            info.m_FmvFading = 1;
        }
        // quirk: a first zone that has already reported overwrites the jump to
        // the end: the load then goes on through the event slots, heads and movie.
        if (info.m_FirstZoneLoadingComplete)
            stage = IS_WAITING_FOR_EVENT_SLOTS_TO_LOAD;
        else if (stage == IS_WAITING_FOR_FIRST_ZONE_TO_LOAD)
            Waiting("the first zone");
        break;
    }
    case IS_WAITING_FOR_EVENT_SLOTS_TO_LOAD:
        if (YXEventSlotManager::It()->IsBusy())
            Waiting("the event slots");
        else
            stage = IS_WAITING_FOR_HEADS_TO_LOAD;
        break;
    case IS_WAITING_FOR_HEADS_TO_LOAD:
        if (!info.m_HeadLoadingComplete)
        {
            const HeadManager* heads = HeadManager::GetMe();
            info.m_HeadLoadingComplete = heads == nullptr || !heads->IsLoadPending();
        }
        if (info.m_HeadLoadingComplete)
        {
            Call(services.mpSetSafeToSkipFMV);
            stage = IS_WAITING_FOR_FMV_TO_END;
        }
        else
        {
            Waiting("the heads to load");
        }
        break;
    case IS_WAITING_FOR_FMV_TO_END:
    {
        const KESTRA::FMV::CMoviePlayerController* movies =
            KESTRA::FMV::CMoviePlayerController::GetSingleton();
        // Only a movie that is started and fills the screen holds the level back; with another
        // kind, or no controller, the load finishes.
        if (movies != nullptr && movies->IsStarted() && movies->IsFullScreen())
        {
            Waiting("the full-screen movie");
            break;
        }
        FinishLevelLoad();
        m_NoCutSceneOnNextChapterLoad = 0;
        stage = IS_WAITING_FOR_INTRO_CUTSCENE_TO_START;
        break;
    }
    case IS_WAITING_FOR_INTRO_CUTSCENE_TO_START:
        // quirk: fades in here and again when done; the second fade takes over.
        FadeFromBlack(1.0f);
        stage = IS_DONE;
        break;
    case IS_WAITING_FOR_TRANSITION_AUDIO_TO_END:
        // quirk: no stage leads here, and it would never leave.
        break;
    case IS_DONE:
        // Reset before the state change and its hook run, so code they call already sees an
        // inactive load, and a later write cannot overwrite the stage of a load begun from there.
        stage = IS_INACTIVE;
        EnterGameRunning();
        FadeFromBlack(0.5f);
        if (ChapterManager* chapters = ChapterManager::GetSingleton())
            chapters->ChapterLoadFinishedCallback();
        break;
    case IS_LOADING_QXS_DESIGN_STREAM:
        if (m_pOwner->GetStartMessageCount() > 0)
        {
            FinishLevelLoad();
            EnterGameRunning();
        }
        else
        {
            Waiting("the start message");
        }
        break;
    default:
        break;
    }
}

void LoadLevelState::StreamLoadedNotification(s32 buffer)
{
    // Entities, scripts and hybrids are told of each loaded buffer, whether or not a level is
    // loading; just the flags further down need the level-load state.
    if (Entities::ManagerEntity* entities = Entities::ManagerEntity::GetSingleton())
        entities->StreamLoaded(static_cast<u32>(buffer));
    if (Script::ManagerScriptKilnish* scripts = Script::ManagerScriptKilnish::GetSingleton())
        static_cast<void>(scripts->StreamLoaded(static_cast<u32>(buffer)));
    VOQ::StreamBufferId loaded;
    loaded.mStreamIndex = buffer;
    gHybridManager.StreamPrepareCallback(loaded);
    if (m_pThis == nullptr)
        return;
    VOQ::GlobalSlotManager* slots = VOQ::GlobalSlotManager::It();
    VOQ::SlotId slot;
    // The buffer index doubles as the slot id, which leads to the group that decides the flag.
    // Buffers without a group, or in one that is not of the normal subtype, set none.
    slot.mSlotIDValue = buffer;
    const VOQ::SlotGroupHandle group = slots->GetSlotGroup(slot);
    if (group == nullptr || slots->GetSlotGroupSubType(group) != VOQ::eSST_NORMAL)
        return;
    const VOQ::SlotGroupId id = slots->GetSlotGroupId(group);
    LoadLevelStateInfo& info = m_pThis->m_pOwner->GetLoadLevelStateInfo();
    const ChapterManager* chapters = ChapterManager::GetSingleton();
    // The first match wins: chapter, zones, then event slots. An event-slot buffer that arrives
    // while others are still busy sets nothing; the mark waits for one that finds the manager
    // idle.
    if (chapters != nullptr && id == chapters->GetSlotGroupId())
        m_pThis->LevelStreamCallback();
    else if (id == YXZoneManager::It()->GetSlotGroupId())
        info.m_FirstZoneLoadingComplete = 1;
    else if (id == YXEventSlotManager::It()->GetSlotGroupId() && !YXEventSlotManager::It()->IsBusy())
        info.m_BodyLoadingComplete = 1;
}

void LoadLevelState::StreamPreStartUnloadNotification(s32 buffer)
{
    // Like the unload start below, this works without m_pThis: the hybrid manager is global, and
    // its clean-up must not depend on a level-load state being alive.
    VOQ::StreamBufferId id;
    id.mStreamIndex = buffer;
    gHybridManager.DeferrForUnload_Hybrids(id);
}

void LoadLevelState::StreamStartUnloadNotification(s32 buffer)
{
    // The buffer's assets are de-initialised now: no object of it may outlive them.
    VOQ::StreamBufferId id;
    id.mStreamIndex = buffer;
    gHybridManager.DestroyBufferHybrids(id);
}

void LoadLevelState::PlaybackAttempted(s32 kind)
{
    if (m_pThis == nullptr)
        return;
    LoadLevelStateInfo& info = m_pThis->m_pOwner->GetLoadLevelStateInfo();
    // Kind 1 marks a movie being prepared, 2 one that has started, other values a playback
    // attempt. The stages above ask the movie controller itself and do not read these flags.
    if (kind == 1)
        info.m_HasFMVBegunPreparing = 1;
    else if (kind == 2)
        info.m_HasFMVStartedPlaying = 1;
    else
        info.m_HasFMVPlaybackBeenAttempted = 1;
}

} // namespace GameState
