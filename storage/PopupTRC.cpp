/*
 * Shows the save library's stored message as a popup and turns the player's answer into game
 * decisions. Update polls the store and hands the text, two options and a callback to the host;
 * the answer arrives in HandlePopupInput, which sets the host's flags, passes the choice on to the
 * library and empties the store. Game and host are looked up afresh where needed, and either may
 * be null.
 */
#include "storage/PopupTRC.h"

#include "storage/StorageGame.h"
#include "storage/StorageSystem.h"
#include "storage/VrelmcGame.h"

namespace StorageTasks
{

using namespace VrelmcIface;

PopupTRC gPopupTRC;

void PopupTRC::Start()
{
    if (NStorage::VrelmcGame* game = NStorage::GetVrelmcGame())
        game->m_TRCMessages.Clear(true);
}

void PopupTRC::Update()
{
    IStorageGame* host = GetStorageGame();
    NStorage::VrelmcGame* game = NStorage::GetVrelmcGame();
    if (host == nullptr || host->IsModalMessageShown() || game == nullptr)
        return;
    const KESTRA::MEMCARD::TRCMessages& store = game->m_TRCMessages;
    if (store.GetTRCMessage() == nullptr)
        return;
    host->DisplayPopup(store.GetTRCMessage(), store.GetMessageOption(0), store.GetMessageOption(1),
                       store.LeavingOption(),
                       Callback1<long>([](void* context, long result)
                                       { HandlePopupInput(static_cast<PopupTRC*>(context), result); },
                                       this));
}

void PopupTRC::Stop()
{
    if (IStorageGame* host = GetStorageGame())
        host->ClearPopup();
}

void HandlePopupInput(PopupTRC*, long result)
{
    NStorage::VrelmcGame* game = NStorage::GetVrelmcGame();
    IStorageGame* host = GetStorageGame();
    if (game == nullptr || host == nullptr)
        return;
    KESTRA::MEMCARD::TRCMessages& store = game->m_TRCMessages;
    // Drops an answer no message waits for or one outside the options: with two options, 0 and 1
    // pass, -1 and 2 do not.
    if (!store.m_bWaitingForResponse || result < 0 || result >= store.m_nOptions)
        return;
    const CardStatus status = game->m_Card.m_Status;
    const bool choices = store.m_nOptions > 1;
    if (result == 0 && status == STATUS_ENTRY_NOT_FOUND)
    {
        if (!host->WasSaveCorrupt() && choices)
        {
            PlayWithoutSaving(*host);
        }
        else
            host->EnableHomeButtonMenu(false);
    }
    if (result == 0 && status == STATUS_OK && game->m_ActiveTask == TASK_BOOTUPCHECK && choices)
    {
        PlayWithoutSaving(*host);
        host->SetProfileStored(false);
    }
    else if (status == STATUS_OK && game->m_ActiveTask == TASK_LOAD && choices &&
             host->IsWaitingForDeleteConfirmation())
    {
        // Option 0 goes on without saving, option 1 deletes; the waiting flag falls after either.
        if (result == 0)
        {
            PlayWithoutSaving(*host);
            host->SetDeleteDecision(eVMC_Continue);
        }
        else if (result == 1)
            host->SetDeleteDecision(eVMC_DoDelete);
        host->SetWaitingForDeleteConfirmation(false);
    }
    // The popup counts options from 0, the choice passed on from 1, so result 1 goes out as 2.
    game->SelectOption(static_cast<MessageChoices>(result + 1));
    store.Clear(true);
}

} // namespace StorageTasks
