/*
 * Runs one save sequence as a state machine that moves on by at most one state per tick. An
 * activation records the mode and callback in static members and runs a command that queues the
 * task; Init captures the profile image, and Update passes the middle states to PlatformUpdate.
 * Steps that start work in the library are followed by states that wait for a completed flag, so
 * nothing blocks. Every path that ends goes through eState_InActive, where messages are cleared,
 * the callback runs and a paused game flow is given back.
 */
#include "storage/ProfileSaveTask.h"

#include "input/ConsoleResetButton.h"
#include "storage/PopupTRC.h"
#include "storage/StorageEventHandler.h"
#include "storage/StorageGame.h"
#include "storage/StorageSystem.h"
#include "storage/VrelmcGame.h"

namespace StorageTasks
{

using namespace VrelmcIface;

namespace
{

// No installed host counts as tasking off, so callers need no null check of their own.
bool IsTaskingEnabled()
{
    const IStorageGame* host = GetStorageGame();
    return host != nullptr && host->IsTaskingEnabled();
}

// Gives ActivateNoCB a real target, because the end of a sequence calls sCallBack without testing
// it.
void Task_SaveLoadNextScreenCallBack(void*) {}

} // namespace

void WriteProfileImage(NStorage::VrelmcGame& game)
{
    if (IStorageGame* host = GetStorageGame())
        host->SerialiseProfile(reinterpret_cast<u8*>(game.m_TaskParams.m_pFileBody));
}

void Task_SaveLoad::Activate(Mode mode, Callback0 callback)
{
    if (!IsTaskingEnabled() || sCurrentlyRunning)
        return;
    // The flag must be set before the command runs: the command's handler queues a task only while
    // it is set. Task creation and Init both happen inside that call.
    sCurrentlyRunning = true;
    sMode = mode;
    sCallBack = callback;
    (void)gEventHandler.RunCommandString("Storage.AutoSave");
}

void Task_SaveLoad::ActivateNoCB(Mode mode)
{
    Activate(mode, Callback0(&Task_SaveLoadNextScreenCallBack, nullptr));
}

void Task_SaveLoad::ActivateIfSaving(Mode mode)
{
    // Four switches must all be on; with any of them off the request is dropped silently, not kept
    // for later.
    const IStorageGame* host = GetStorageGame();
    if (host != nullptr && host->IsTaskingEnabled() && host->IsProfileAutosaveOn() &&
        host->IsAutoSaveEnabled() && host->IsProfileStored())
        ActivateNoCB(mode);
}

bool Task_SaveLoad::Init()
{
    // The task handler ignores this result and keeps the task queued. m_State then still holds
    // eState_InActive, so the next Update goes straight to the ending.
    if (!IsTaskingEnabled())
        return false;
    m_State = eState_Start;
    m_IconVisible = false;
    if (NStorage::VrelmcGame* game = NStorage::GetVrelmcGame())
        WriteProfileImage(*game);
    return true;
}

void Task_SaveLoad::DeInit()
{
    // Runs after the final Update, so an activation made from inside the sequence's own callback
    // is still dropped.
    sCurrentlyRunning = false;
}

bool Task_SaveLoad::Update()
{
    gPopupTRC.Update();
    NStorage::VrelmcGame* game = NStorage::GetVrelmcGame();
    switch (m_State)
    {
    case eState_Start:
        m_Paused = false;
        m_State = eState_PlatformStart;
        return false;
    case eState_InActive:
        // Without an interface the task stays queued here, and the callback waits with it.
        if (game == nullptr)
            return false;
        game->m_TRCMessages.Clear(true);
        gPopupTRC.Stop();
        sCallBack();
        // Only a sequence that paused the flow restores it; an autosave never pauses it and skips
        // this.
        if (m_Paused)
        {
            if (IStorageGame* host = GetStorageGame())
                host->RestoreGameFlow();
        }
        return true;
    default:
        PlatformUpdate(game);
        return false;
    }
}

void PlatformSaveLoad::PauseGameFlow()
{
    if (m_Paused)
        return;
    if (IStorageGame* host = GetStorageGame())
        host->PauseGameFlow();
    m_Paused = true;
}

void PlatformSaveLoad::PlatformUpdate(NStorage::VrelmcGame* game)
{
    IStorageGame* host = GetStorageGame();
    if (host == nullptr)
        return;
    // A step that lacks something it needs leaves m_State alone, so the same step is tried again
    // on the next tick.
    switch (m_State)
    {
    case eState_PlatformStart:
        switch (sMode)
        {
        case MODE_AUTO_SAVE:
            // Reset and the HOME menu stay blocked from here until FinishSave releases them.
            ConsoleResetButton::InhibitReset(true);
            host->EnableHomeButtonMenu(false);
            m_State = eState_SaveTurnOnAutoSave;
            break;
        case MODE_NEW_PROFILE:
            // Tested before the profile is touched, so the defaults are not applied again on each
            // waiting tick.
            if (game == nullptr)
                break;
            PauseGameFlow();
            host->SetProfileDefaults();
            host->SetProfileAutosave(true);
            // Init captured the image before the defaults were set, so the body buffer has to be
            // written again.
            WriteProfileImage(*game);
            m_State = eState_TurnOffAutoSave;
            break;
        case MODE_MANUAL_LOAD:
            if (game != nullptr && game->m_TaskLoad.m_bCompleted)
                m_State = eState_InActive;
            break;
        case MODE_MANUAL_SAVE:
            // With no stored save to overwrite, a manual save ends without writing.
            if (!host->IsProfileStored())
                m_State = eState_InActive;
            else
            {
                PauseGameFlow();
                m_State = eState_TurnOffAutoSave;
            }
            break;
        }
        break;
    case eState_SaveTurnOnAutoSave:
        if (game == nullptr)
            break;
        // For a profile not yet stored, the library's autosave is left until
        // eState_TurnOnAutoSave, after a successful save.
        if (host->IsProfileStored())
            game->SetAutosave(true);
        m_State = eState_Save;
        break;
    case eState_TurnOffAutoSave:
        if (game == nullptr)
            break;
        game->SetAutosave(false);
        m_State = eState_PollTurnOffAutoSave;
        break;
    case eState_PollTurnOffAutoSave:
        if (game == nullptr || !game->m_TaskSetAutosave.m_bCompleted)
            break;
        game->m_TRCMessages.Clear(true);
        if (sMode == MODE_NEW_PROFILE || sMode == MODE_MANUAL_SAVE)
            m_State = eState_Save;
        break;
    case eState_Save:
        // The autosave switch requested earlier must have completed before the save starts. This
        // state is also where a retry after a failed save comes back in.
        if (game == nullptr || !game->m_TaskSetAutosave.m_bCompleted ||
            ConsoleResetButton::ms_DVDErrorActive || ConsoleResetButton::HasShutdownStarted())
            break;
        // Paired with FinishSave, which shows the message again under the same condition.
        if (game->m_TaskSetAutosave.m_bAutosaveEnabled)
            game->HideSaveGameWarningMessage();
        game->TASK_Save();
        m_State = eState_PollSave;
        break;
    case eState_PollSave:
        if (game == nullptr)
            break;
        if (game->m_TaskSave.m_bCompleted)
            FinishSave(*game);
        // FinishSave has already changed m_State when the save is complete, so RenderIcon then
        // does nothing.
        RenderIcon(m_State, sMode);
        break;
    case eState_TurnOnAutoSave:
        if (game == nullptr)
            break;
        // Reached only after a successful save, so the profile now has one on the console.
        host->SetProfileStored(true);
        if (host->IsProfileAutosaveOn() && !game->m_TaskSetAutosave.m_bAutosaveEnabled)
        {
            game->SetAutosave(true);
            m_State = eState_PollTurnOnAutoSave;
        }
        else
            m_State = eState_InActive;
        break;
    case eState_PollTurnOnAutoSave:
        if (game != nullptr && game->m_TaskSetAutosave.m_bCompleted)
            m_State = eState_InActive;
        break;
    case eState_ContinueWithoutAutoSave:
        // Waiting first: the answer may come before the popup call returns.
        m_State = eState_WaitingForResponse;
        // "No" is button 0 and "yes" is button 1, the index the answer handler tests for; swapping
        // the texts would reverse the choice.
        host->DisplayPopup(
            host->DisplayText("T_ALL_ContinueWithoutSaving"), host->DisplayText("T_ALL_No"),
            host->DisplayText("T_All_Yes"), -1,
            Callback1<long>(
                [](void* context, long result)
                { HandleResponseContinueWithoutAutoSave(static_cast<PlatformSaveLoad*>(context), result); },
                this));
        break;
    default:
        break;
    }
}

// Chooses the next state from the save's outcome: success goes on to the autosave switch, lack of
// space ends the sequence, and any other failure asks the player.
void PlatformSaveLoad::FinishSave(NStorage::VrelmcGame& game)
{
    IStorageGame* host = GetStorageGame();
    ConsoleResetButton::InhibitReset(false);
    host->EnableHomeButtonMenu(true);
    if (game.m_TaskSetAutosave.m_bAutosaveEnabled)
        game.ShowSaveGameWarningMessage(false);
    if (game.m_TaskSave.m_Result == RESULT_SUCCESS)
        m_State = eState_TurnOnAutoSave;
    else if (IsInsufficientSpace(game.m_Card.m_Status))
    {
        host->SetProfileStored(false);
        host->SetProfileAutosave(false);
        m_State = eState_InActive;
    }
    else
        m_State = eState_ContinueWithoutAutoSave;
    // m_IconVisible is set only once the icon was really shown, so the fade and the saving flag
    // are undone only when they were set.
    if (m_IconVisible)
    {
        host->FadeDiskIcon();
        host->SetCurrentlySaving(false);
        m_IconVisible = false;
    }
}

void PlatformSaveLoad::RenderIcon(EState state, Mode mode)
{
    if (m_IconVisible || state != eState_PollSave || mode != MODE_AUTO_SAVE)
        return;
    IStorageGame* host = GetStorageGame();
    // A refused icon leaves m_IconVisible false, so the next waiting tick tries again.
    if (host == nullptr || !host->ShowDiskIcon())
        return;
    host->SetCurrentlySaving(true);
    m_IconVisible = true;
}

void HandleResponseContinueWithoutAutoSave(PlatformSaveLoad* context, long result)
{
    IStorageGame* host = GetStorageGame();
    if (context == nullptr || host == nullptr)
        return;
    if (result == 1)
    {
        // Turns off the manager's autosave, and the next line the profile's own option; either one
        // is enough to stop ActivateIfSaving.
        PlayWithoutSaving(*host);
        host->SetProfileAutosave(false);
        context->m_State = PlatformSaveLoad::eState_InActive;
    }
    else
        context->m_State = PlatformSaveLoad::eState_Save;
}

} // namespace StorageTasks
