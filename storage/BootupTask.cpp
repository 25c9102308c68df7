/*
 * Runs the start-up check of the save as a state machine that Update advances pass by pass,
 * returning true once it has ended; Init must come first. The usual path is prepare, check and
 * poll, after which Decide picks the next state from the check's result: read the loaded profile,
 * report damage, make a new profile or leave. While a popup is up, the HandleResponse functions
 * set the next state through callbacks that hold the task's pointer.
 */
#include "storage/BootupTask.h"

#include <vector>

#include "platform/os/OS.h"
#include "storage/PopupTRC.h"
#include "storage/ProfileSaveTask.h"
#include "storage/StorageGame.h"
#include "storage/StorageSystem.h"
#include "storage/VrelmcGame.h"

namespace StorageTasks
{

using namespace VrelmcIface;

namespace
{

// The handler is a template argument, so the lambda captures nothing and the task pointer travels
// as the callback's context. The task must therefore outlive the popup's callback.
template <void (*Answer)(Task_Bootup*, long)> Callback1<long> AnswerTo(Task_Bootup* task)
{
    return Callback1<long>(
        [](void* context, long result) { Answer(static_cast<Task_Bootup*>(context), result); }, task);
}

} // namespace

bool Task_Bootup::Init()
{
    m_State = eState_Prepare;
    m_MostRecentProfile = 0;
    gPopupTRC.Start();
    return true;
}

// The notice has one button, so both of its handlers ignore the button number. Where no screen
// shows it, ProgramStorageGame presses that button inside DisplayPopup: m_State may already be
// eState_Exit on return, and callers must not set it afterwards.
void Task_Bootup::ShowCorruptNotice(Callback1<long> answer)
{
    IStorageGame* host = GetStorageGame();
    // Waiting first: the answer may come before the popup call returns.
    m_State = eState_SaveCorrupt;
    host->DisplayPopup(host->DisplayText("T_CONSOLE_SaveCorrupt"), host->DisplayText("LC_CONTINUE"), nullptr,
                       -1, answer);
}

void Task_Bootup::Decide()
{
    NStorage::VrelmcGame* game = NStorage::GetVrelmcGame();
    IStorageGame* host = GetStorageGame();
    const CardStatus status = game->m_Card.m_Status;
    if (game->m_TaskBootupCheck.WasEntryFound())
    {
        if (status == STATUS_ENTRY_CORRUPTED)
            m_State = eState_BootupCorrupt;
        else if (status == STATUS_OK)
            m_State = eState_RestoreAutosaveMode;
        return;
    }
    // No entry was found. Only STATUS_ENTRY_NOT_FOUND leads on to a new profile, and not when
    // autosave is off and play without a profile is allowed; with autosave on, that permission
    // changes nothing.
    if (IsInsufficientSpace(status))
        m_State = eState_Exit;
    else if (status != STATUS_ENTRY_NOT_FOUND)
    {
        // The check could not read the storage: a save may be there, sound,
        // so nothing is written over it this run. The library hides its own
        // message for this, so the log says it.
        OSReport("storage: the flash could not be read (status %d); this run saves nothing\n",
                 static_cast<int>(status));
        // This is the memory-card manager's switch; the autosave option inside the profile is
        // untouched.
        host->EnableAutoSave(false);
        m_State = eState_Exit;
    }
    else if (!host->IsProfileAutosaveOn() && host->IsPlayWithoutProfileAllowed())
        m_State = eState_Exit;
    else
        m_State = eState_ChooseProfile;
}

void Task_Bootup::ReadLoadedProfile()
{
    NStorage::VrelmcGame* game = NStorage::GetVrelmcGame();
    IStorageGame* host = GetStorageGame();
    // A private copy: the library may load into the body buffer again.
    const u8* body = reinterpret_cast<const u8*>(game->m_TaskParams.m_pFileBody);
    const std::vector<u8> image(body, body + IStorageGame::kProfileBytes);
    // An entry with STATUS_OK can still hold an image the host rejects. The notice is the same as
    // for a damaged entry, but this handler activates the new-profile task.
    if (!host->DeserialiseProfile(image.data(), IStorageGame::kProfileBytes))
    {
        ShowCorruptNotice(AnswerTo<HandleResponseSaveCorrupt>(this));
        return;
    }
    host->SetProfileStored(true);
    // The option tested is the loaded profile's own, no longer the default set in eState_Prepare.
    if (host->IsProfileAutosaveOn())
    {
        game->SetAutosave(true);
        m_State = eState_PollSetAutosaveModeOn;
    }
    else
        m_State = eState_Exit;
}

bool Task_Bootup::Update()
{
    gPopupTRC.Update();
    NStorage::VrelmcGame* game = NStorage::GetVrelmcGame();
    IStorageGame* host = GetStorageGame();
    if (host == nullptr)
        return false;
    // Needs no library interface, so it runs even while game is null.
    if (m_State == eState_Prepare)
    {
        host->SetProfileDefaults();
        m_State = eState_BootupCheck;
        return false;
    }
    if (game == nullptr)
        return false;
    const bool libraryIdle = game->m_ActiveTask == TASK_NONE;
    switch (m_State)
    {
    case eState_BootupCheck:
        if (game->m_Memcard == nullptr)
            break;
        game->ShowLoadMessages();
        game->m_TaskParams.m_ActiveProfileIndex = 0;
        game->TASK_BootupCheck();
        m_State = eState_PollBootupCheck;
        break;
    case eState_PollBootupCheck:
        // The load has to be over as well, since eState_RestoreAutosaveMode reads the body buffer.
        if (game->m_TaskBootupCheck.m_bCompleted && game->m_TaskLoad.m_bCompleted)
            Decide();
        else if (game->m_TRCMessages.m_bWaitingForResponse)
        {
            const KESTRA::MEMCARD::TRCMessages& store = game->m_TRCMessages;
            host->ClearPopup();
            // This state has no case in the switch, so the task idles until the answer handler
            // moves it on.
            m_State = eState_SaveCorrupt;
            host->DisplayPopup(store.GetTRCMessage(), store.GetMessageOption(0), store.GetMessageOption(1),
                               store.LeavingOption(), AnswerTo<HandleResponseContinueDelete>(this));
        }
        break;
    case eState_PollSetAutosaveModeOn:
        if (!game->m_TaskSetAutosave.m_bCompleted)
            break;
        game->m_TRCMessages.Clear(true);
        m_State = eState_Exit;
        break;
    case eState_RestoreAutosaveMode:
        ReadLoadedProfile();
        break;
    case eState_BootupCorrupt:
        ShowCorruptNotice(AnswerTo<HandleResponseLoadCorrupt>(this));
        break;
    case eState_PollDelete:
        if (!game->m_TaskDelete.m_bCompleted || !libraryIdle)
            break;
        if (host->GetDeleteDecision() == eVMC_Waiting)
        {
            // A check that ended without asking to confirm the delete would
            // leave the decision waiting for ever: the check's result decides.
            if (game->m_TaskBootupCheck.m_bCompleted && !game->m_TRCMessages.m_bWaitingForResponse)
            {
                host->SetWaitingForDeleteConfirmation(false);
                Decide();
            }
        }
        else if (host->GetDeleteDecision() == eVMC_DoDelete)
        {
            // Put back to waiting so that one decision is acted on once.
            host->SetDeleteDecision(eVMC_Waiting);
            m_State = eState_DeleteFile;
        }
        else if (host->GetDeleteDecision() == eVMC_Continue)
        {
            host->SetDeleteDecision(eVMC_Waiting);
            m_State = eState_Exit;
        }
        break;
    case eState_DeleteFile:
        // No delete is started here: the state waits until the library's delete is complete and no
        // task of its is active, then activates an autosave.
        if (!game->m_TaskDelete.m_bCompleted || !libraryIdle)
            break;
        host->SetProfileStored(true);
        Task_SaveLoad::ActivateNoCB(Task_SaveLoad::MODE_AUTO_SAVE);
        m_State = eState_Exit;
        break;
    case eState_ChooseProfile:
        game->m_TRCMessages.Clear(true);
        gPopupTRC.Stop();
        Task_SaveLoad::ActivateNoCB(Task_SaveLoad::MODE_NEW_PROFILE);
        m_State = eState_InActive;
        return true;
    case eState_Exit:
        game->m_TRCMessages.Clear(true);
        gPopupTRC.Stop();
        m_State = eState_InActive;
        return true;
    default:
        break;
    }
    return false;
}

void HandleResponseContinueDelete(Task_Bootup* context, long result)
{
    IStorageGame* host = GetStorageGame();
    if (context == nullptr || host == nullptr)
        return;
    // Button 0 goes on without saving; any other waits in eState_PollDelete for the delete to be
    // decided.
    if (result == 0)
    {
        PlayWithoutSaving(*host);
        context->m_State = Task_Bootup::eState_Exit;
    }
    else
    {
        host->SetWaitingForDeleteConfirmation(true);
        context->m_State = Task_Bootup::eState_PollDelete;
    }
    if (NStorage::VrelmcGame* game = NStorage::GetVrelmcGame())
    {
        // The choice passed lies one above the button: button 0 gives 1, button 1 gives 2.
        game->SelectOption(static_cast<MessageChoices>(result + 1));
        game->m_TRCMessages.Clear(true);
    }
    host->ClearPopup();
}

void HandleResponseLoadCorrupt(Task_Bootup* context, long)
{
    IStorageGame* host = GetStorageGame();
    NStorage::VrelmcGame* game = NStorage::GetVrelmcGame();
    if (context == nullptr || host == nullptr)
        return;
    // Must come before WriteProfileImage, so that the saved image has the option on.
    host->SetProfileAutosave(true);
    if (game != nullptr)
    {
        // The damaged save is replaced by the current profile (at its
        // defaults since the check began, with its autosave option on), not
        // by what the load of the damaged entry left in the body buffer.
        WriteProfileImage(*game);
        game->TASK_Save();
    }
    host->EnableAutoSave(true);
    host->SetProfileStored(true);
    // eState_Exit does not wait for the save just started.
    context->m_State = Task_Bootup::eState_Exit;
}

void HandleResponseSaveCorrupt(Task_Bootup* context, long)
{
    if (context == nullptr)
        return;
    Task_SaveLoad::ActivateNoCB(Task_SaveLoad::MODE_NEW_PROFILE);
    context->m_State = Task_Bootup::eState_Exit;
}

} // namespace StorageTasks
