/*
 * Carries requests from the rules' clients to the parts of the game that show, sound or read
 * something: the message box, the board, the level's display, the trade and auction screens, the
 * audio, the accounts and the controllers. Most methods look up their target at each call and pass
 * the request on, and many do nothing or give a fixed answer when the target does not exist. The
 * presenter itself remembers little beyond the index of the game message on show. Message and
 * dialog calls also write a line to the scene log.
 */
#include "ui/TQClientsPresenter.h"

#include <cstdio>

#include "foundation/core/SceneLog.h"
#include "game/TQGameSceneBoard.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/Tenura.h"
#include "game/world/ManagerTenuraAccount.h"
#include "game/world/ManagerTenuraAudio.h"
#include "game/world/ManagerTenuraKyv.h"
#include "input/InputManManager.h"
#include "rules/state/TQAchievementManager.h"
#include "rules/state/TQCGameState.h"
#include "ui/ModuleAuction.h"
#include "ui/ModuleHud.h"
#include "ui/ModuleHudTrade.h"

namespace Tenz
{

namespace
{
// All the box calls below go through this one global box, so game messages, choices and dialogs
// share its state.
cTQGameSceneMessageBox& MessageBox()
{
    return gTQGameSceneMessageBox;
}

// The player of a seat in the game being played; null when there is none.
const cTQBasePlayer* SeatPlayer(s32 seat)
{
    // A missing game, a missing state and an empty seat all end as null, which DisplayGameMessage
    // passes on to the box.
    const Tenura* game = Tenura::GetSingleton();
    cTQCGameState* state = game != nullptr ? game->GetGameState() : nullptr;
    return state != nullptr ? state->GetPlayer(seat) : nullptr;
}

// The level's display takes the call; nothing without one.
template <class Call> void WithHud(Call call)
{
    // The display is looked up anew for each call, so no pointer outlives a level. A request made
    // while there is none is dropped, not kept for later.
    if (Entities::ModuleHud* hud = Entities::ModuleHud::GetModule(); hud != nullptr)
        call(*hud);
}
} // namespace

cTQClientsPresenter* cTQClientsPresenter::GetSingleton()
{
    // Built on the first call and kept until the program ends; callers must not delete it.
    static cTQClientsPresenter s_Presenter;
    return &s_Presenter;
}

s32 cTQClientsPresenter::GetControllerIndexFromPlayerIndex(s32 player) const
{
    const auto* input = Jx::Input::InputManManager::GetSingleton();
    // Without an input manager players and controllers match one to one, so player 2 is given
    // controller 2.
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
    // The sign is tested before the cast, as -1 would turn into 4294967295 as an unsigned index.
    // The caller gets an empty reading instead.
    if (input == nullptr || controller < 0)
        return {};
    const Jx::Input::ControllerState& state = input->GetControllerState(static_cast<u32>(controller));
    return {state.mState, state.mChangedOn};
}

void cTQClientsPresenter::DisplayGameMessage(eTQGameMessagePosition position, s32 player, s32 messageIndex,
                                             std::initializer_list<Locale::Param> parameters)
{
    // An index outside the table is dropped before anything changes, so the message already on
    // show and m_GameMessage both stay as they were.
    if (messageIndex < 0 || messageIndex >= kNumClassicGameMessages)
        return;
    m_GameMessage = messageIndex;
    // The parameters are put in words for the log alone.
    static constexpr char kLine[] = "msgbox game-message %d pos %d player %d [%s]";
    // Asking first saves the formatting when nobody wants the line.
    if (SceneLog::Wants(kLine))
    {
        char text[160];
        FormatMessageParameters(parameters, text, sizeof(text));
        SceneLog::WriteWanted(kLine, static_cast<int>(messageIndex), static_cast<int>(position),
                              static_cast<int>(player), text);
    }
    MessageBox().DisplayGameMessage(position, SeatPlayer(player), messageIndex, parameters);
}

void cTQClientsPresenter::ClearGameMessage()
{
    // The log gets a line only when a message was up, so repeated clears do not fill it. The box
    // is told to clear every time.
    if (m_GameMessage >= 0)
        SceneLog::Write("msgbox clear-game-message");
    m_GameMessage = -1;
    MessageBox().ClearGameMessage();
}

void cTQClientsPresenter::DisplayChoicePopup(s32 popupId, std::initializer_list<const char*> buttons,
                                             std::initializer_list<Locale::Param> parameters)
{
    const char* ids[kMaxButtons] = {};
    u32 count = 0;
    // Ids past kMaxButtons are left out and unused places stay null. With two buttons, ids[2]
    // reaches the box as null.
    for (const char* b : buttons)
        if (count < kMaxButtons)
            ids[count++] = b;
    static constexpr char kLine[] = "msgbox choice-popup %d {%s} [%s]";
    if (SceneLog::Wants(kLine))
    {
        char text[160];
        FormatMessageParameters(parameters, text, sizeof(text));
        char labels[96] = {};
        u32 used = 0;
        for (u32 i = 0; i < count; ++i)
        {
            // The bar goes in only once something has been written: "ok" and "no" bring used to 2
            // and then 5, giving "ok|no".
            const int n = std::snprintf(labels + used, sizeof(labels) - used, "%s%s", used != 0 ? "|" : "",
                                        ids[i] != nullptr ? ids[i] : "");
            // snprintf returns the length it wanted, not what fitted, so used is held at 95, the
            // last index. At used 90 a piece of 10 would give 100; without the limit the next size
            // would wrap round to a huge number.
            if (n > 0)
                used = used + static_cast<u32>(n) < sizeof(labels) ? used + static_cast<u32>(n)
                                                                   : sizeof(labels) - 1;
        }
        SceneLog::WriteWanted(kLine, static_cast<int>(popupId), labels, text);
    }
    MessageBox().DisplayChoicePopup(0, nullptr, popupId, ids[0], ids[1], ids[2], parameters);
}

void cTQClientsPresenter::ClearChoicePopup()
{
    MessageBox().ClearChoicePopup();
}

bool cTQClientsPresenter::ShowsTradeOffers() const
{
    const iTenuraWorld* world = Tenura::GetSingleton()->GetWorld();
    // With no world to ask, trade offers are shown.
    return world == nullptr || world->ShowsChoices();
}

s32 cTQClientsPresenter::GetChoicePopupResult()
{
    // The box's results as the clients count buttons: none yet -1, the OK
    // button 0, else the button's number.
    const DialogResult result = MessageBox().GetChoicePopupResult();
    return result == DialogResult_TOTAL ? -1 : static_cast<s32>(result);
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
    static constexpr char kLine[] = "msgbox dialog [%s]";
    if (SceneLog::Wants(kLine))
    {
        char line[160];
        FormatMessageParameters({Locale::StringParam(text)}, line, sizeof(line));
        SceneLog::WriteWanted(kLine, line);
    }
    // The flag lives in the shared box, so it is cleared before the popup opens, lest an earlier
    // non-modal setting carry over to this dialog.
    MessageBox().m_bNonModal = false;
    MessageBox().DisplayMessagePopup(text);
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
    // With no game the text counts as loaded, so a caller waiting for it is not held up.
    return game == nullptr || game->CheckChapterLocalisationLoaded();
}

void cTQClientsPresenter::RegisterPlayerClient(cTQCPlayerClient* client)
{
    if (auto* kyv = Entities::ManagerTenuraKyv::GetSingleton(); kyv != nullptr)
        kyv->RegisterTQCPlayerClient(client);
}

void cTQClientsPresenter::SetHudAwaitingRoll(bool awaiting)
{
    // Written straight into the display's field; a display created later does not learn of it.
    WithHud([awaiting](Entities::ModuleHud& hud) { hud.m_AwaitingRoll = awaiting; });
}

void cTQClientsPresenter::ShowHudRollCallouts()
{
    WithHud([](Entities::ModuleHud& hud) { hud.ShowRollCallouts(); });
}

void cTQClientsPresenter::HideHudCallouts()
{
    WithHud([](Entities::ModuleHud& hud) { hud.HideCallouts(); });
}

void cTQClientsPresenter::CloseHudBoardView()
{
    WithHud([](Entities::ModuleHud& hud) { hud.DeactivateOverlay(); });
}

void cTQClientsPresenter::HideHudPropertyDeed()
{
    WithHud([](Entities::ModuleHud& hud) { hud.HidePropertyDeed(); });
}

void cTQClientsPresenter::ShowTradeOffer()
{
    Entities::ModuleHudTrade* screen = Entities::ModuleHudTrade::GetModule();
    const auto* accounts = Entities::ManagerTenuraAccount::GetSingleton();
    // The screen receives the address of the account manager's own trade data, not a copy, so both
    // must exist.
    if (screen != nullptr && accounts != nullptr)
        screen->TradeProposalReceived(&accounts->mTradeData);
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
    // The player argument is -1 here, while the screens' own PlayUiSound passes kNoPlayer, which
    // is 4.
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
    // A missing auction screen counts as not active.
    return screen != nullptr && screen->IsActive();
}

void cTQClientsPresenter::LeaveAuction(s32 player)
{
    if (Entities::ModuleAuction* screen = Entities::ModuleAuction::GetModule(); screen != nullptr)
    {
        Entities::AuctionBidData bid;
        bid.m_Player = player;
        bid.m_Bid = 0;
        bid.m_SliderDirection = 5;
        // The bid of 0 in the player's name is delivered before the screen is told to close. With
        // no auction screen neither step happens.
        screen->ReceiveBid(bid);
        Entities::ModuleAuction::CloseAuctionScreen();
    }
}

} // namespace Tenz
