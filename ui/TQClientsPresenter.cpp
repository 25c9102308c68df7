#include "ui/TQClientsPresenter.h"

#include "game/TQGameSceneBoard.h"
#include "game/TQHeadlessMessageBox.h"
#include "game/Tenura.h"
#include "game/world/ManagerTenuraAccount.h"
#include "game/world/ManagerTenuraAudio.h"
#include "game/world/ManagerTenuraKyv.h"
#include "input/InputManManager.h"
#include "rules/state/TQAchievementManager.h"
#include "ui/ModuleAuction.h"

namespace Tenz
{

namespace
{
cTQHeadlessMessageBox& MessageBox()
{
    return *cTQHeadlessMessageBox::GetSingleton();
}
} // namespace

cTQClientsPresenter* cTQClientsPresenter::GetSingleton()
{
    static cTQClientsPresenter s_Presenter;
    return &s_Presenter;
}

s32 cTQClientsPresenter::GetControllerIndexFromPlayerIndex(s32 player) const
{
    const auto* input = Jx::Input::InputManManager::GetSingleton();
    return input != nullptr ? input->GetControllerIndexFromPlayerIndex(player) : player;
}

void cTQClientsPresenter::DoRumble(s32 controller, f32 seconds, f32 strength)
{
    if (auto* input = Jx::Input::InputManManager::GetSingleton(); input != nullptr)
        static_cast<void>(input->DoRumble(controller, seconds, strength));
}

sTQControllerReading cTQClientsPresenter::ReadController(s32 controller) const
{
    const auto* input = Jx::Input::InputManManager::GetSingleton();
    if (input == nullptr || controller < 0)
        return {};
    const Jx::Input::ControllerState& state = input->GetControllerState(static_cast<u32>(controller));
    return {state.mState, state.mChangedOn};
}

void cTQClientsPresenter::DisplayGameMessage(eTQGameMessagePosition position, s32 player, s32 messageIndex,
                                             std::initializer_list<Locale::Param> parameters)
{
    MessageBox().DisplayGameMessage(position, player, messageIndex, parameters);
}

void cTQClientsPresenter::ClearGameMessage()
{
    MessageBox().ClearGameMessage();
}

void cTQClientsPresenter::DisplayChoicePopup(s32 popupId, std::initializer_list<const char*> buttons,
                                             std::initializer_list<Locale::Param> parameters)
{
    MessageBox().DisplayChoicePopup(popupId, buttons, parameters);
}

void cTQClientsPresenter::ClearChoicePopup()
{
    MessageBox().ClearChoicePopup();
}

bool cTQClientsPresenter::ShowsTradeOffers() const
{
    const iTenuraWorld* world = Tenura::GetSingleton()->GetWorld();
    return world == nullptr || world->ShowsChoices();
}

s32 cTQClientsPresenter::GetChoicePopupResult()
{
    const iTenuraWorld* world = Tenura::GetSingleton()->GetWorld();
    if (world != nullptr && !world->ShowsChoices() && MessageBox().GetChoicePopup() >= 0)
        MessageBox().SelectChoice(2);
    return MessageBox().GetChoicePopupResult();
}

void cTQClientsPresenter::ClearGamePopup()
{
    MessageBox().ClearGamePopup();
}

void cTQClientsPresenter::ClearReminder()
{
    MessageBox().ClearReminder();
}

void cTQClientsPresenter::ShowDialog(const char16_t* text)
{
    MessageBox().ShowDialog(text);
}

bool cTQClientsPresenter::IsShowingDialog() const
{
    return MessageBox().IsShowingDialog();
}

bool cTQClientsPresenter::IsShowingModalMessage() const
{
    return MessageBox().IsPausedForModalMessage();
}

void cTQClientsPresenter::EnableDiceShaking(s32 player)
{
    cTQGameSceneBoard::GetSingleton()->EnableDiceShaking(player);
}

void cTQClientsPresenter::DisableDiceShaking()
{
    cTQGameSceneBoard::GetSingleton()->DisableDiceShaking();
}

void cTQClientsPresenter::SetAvatarAnimation(s32 player, const char* name, bool value)
{
    cTQGameSceneBoard::GetSingleton()->SetAvatarAnimation(player, name, value);
}

bool cTQClientsPresenter::IsChapterLocalisationLoaded() const
{
    const Tenura* game = Tenura::GetSingleton();
    return game == nullptr || game->CheckChapterLocalisationLoaded();
}

void cTQClientsPresenter::RegisterPlayerClient(cTQCPlayerClient* client)
{
    if (auto* kyv = Entities::ManagerTenuraKyv::GetSingleton(); kyv != nullptr)
        kyv->RegisterTQCPlayerClient(client);
}

void cTQClientsPresenter::SetupAccountsForTrade()
{
    if (auto* accounts = Entities::ManagerTenuraAccount::GetSingleton(); accounts != nullptr)
        accounts->SetupForTrade();
}

void cTQClientsPresenter::ClearAccountsData()
{
    if (auto* accounts = Entities::ManagerTenuraAccount::GetSingleton(); accounts != nullptr)
        accounts->ClearAccountsData();
}

void cTQClientsPresenter::TriggerAudioEvent(s32 event)
{
    if (auto* audio = Entities::ManagerTenuraAudio::GetSingleton(); audio != nullptr)
        (void)audio->TriggerTenuraAudioEvent(static_cast<TenuraAudioEvent::TenuraAudioEvent>(event), -1);
}

void cTQClientsPresenter::AddAchievementPlayer(s32 controller)
{
    gAchievementManager.AddPlayer(controller);
}

bool cTQClientsPresenter::IsAuctionScreenActive() const
{
    const Entities::ModuleAuction* screen = Entities::ModuleAuction::GetModule();
    return screen != nullptr && screen->m_IsActive;
}

void cTQClientsPresenter::LeaveAuction(s32 player)
{
    if (Entities::ModuleAuction* screen = Entities::ModuleAuction::GetModule(); screen != nullptr)
    {
        Entities::AuctionBidData bid;
        bid.m_Player = player;
        bid.m_Bid = 0;
        bid.m_SliderDirection = 5;
        screen->ReceiveBid(bid);
        Entities::ModuleAuction::CloseAuctionScreen();
    }
}

} // namespace Tenz
