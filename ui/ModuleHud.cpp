#include "ui/ModuleHud.h"

#include <algorithm>

#include "foundation/core/SceneLog.h"
#include "foundation/loop/Clocks.h"
#include "game/Tenura.h"
#include "game/world/ManagerTenuraAccount.h"
#include "game/world/ManagerTenuraAudio.h"
#include "game/world/ManagerTenuraKyv.h"
#include "input/InputManManager.h"
#include "rules/Simulator.h"
#include "rules/TenuraTransactionType.h"
#include "rules/clients/TQCClient.h"
#include "rules/clients/TQCPlayerClient.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TQTile.h"
#include "text/StringManager.h"
#include "ui/ModuleHudTrade.h"
#include "ui/ModulePropertyManagement.h"
#include "ui/MoneyText.h"
#include "ui/ScreenNatives.h"
#include "ui/UIScreenManager.h"

namespace Entities
{

namespace
{

using Mirel::UI::UIScreenManager;

constexpr long kNoPlayer = 4; // outside the seats: no player's cue
constexpr u32 kOweChars = 128;

void Call(const char* function)
{
    UIScreenManager::CallKyvFunctionNoArg(ModuleHud::kScreenId, function);
}

void CallWithPlayer(const char* function, u32 player)
{
    UIScreenManager::CallKyvFunctionMultiArgFormat(ModuleHud::kScreenId, function, "%d",
                                                   static_cast<int>(player));
}

void CallWithTwo(const char* function, u32 a, u32 b)
{
    UIScreenManager::CallKyvFunctionMultiArgFormat(ModuleHud::kScreenId, function, "%d%d",
                                                   static_cast<int>(a), static_cast<int>(b));
}

void PlayAudioEvent(TenuraAudioEvent::TenuraAudioEvent event)
{
    if (ManagerTenuraAudio* audio = ManagerTenuraAudio::GetSingleton())
        static_cast<void>(audio->TriggerTenuraAudioEvent(event, kNoPlayer));
}

Tenz::cTQCGameState* Game()
{
    const Tenura* shell = Tenura::GetSingleton();
    return shell != nullptr ? shell->GetGameState() : nullptr;
}

Tenz::cTQCSimulator* Simulator()
{
    const Tenura* shell = Tenura::GetSingleton();
    return shell != nullptr ? shell->GetSimulator() : nullptr;
}

// The player the UI acts for.
Tenz::cTQPlayerState* CurrentPlayer()
{
    Tenz::cTQCGameState* game = Game();
    return game != nullptr ? game->GetPlayer(UIScreenManager::m_CurrentPlayerIndex) : nullptr;
}

Tenz::cTQCPlayerClient* RegisteredClient()
{
    const ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton();
    return kyv != nullptr ? kyv->GetRegisteredTQCPlayerClient() : nullptr;
}

// Where a player stands on the map: a square, the jail cell or off the map.
u32 MapPosition(const Tenz::cTQPlayerState& player)
{
    if (!player.IsInPlay() || player.GetCurrentTile() == nullptr)
        return ModuleHud::kOffTheMap;
    if (player.m_bInJail || player.GetPlayerStatus() == ePS_InJail)
        return ModuleHud::kInJail;
    const u32 square = player.GetCurrentTile()->GetTileID();
    return square < ModuleHud::kNumSquares ? square : ModuleHud::kOffTheMap;
}

// "Pressed this frame": down now and not before.
bool Pressed(const Jx::Input::ControllerState& state, u32 slot)
{
    return state.mState[slot] != 0.0f && state.mChangedOn[slot];
}

} // namespace

ModuleHud::ModuleHud()
{
    const cTime& now = KESTRA::Clocks::GetActiveGameClock();
    std::fill(std::begin(m_LastEmoticonActivation), std::end(m_LastEmoticonActivation), now);
    std::fill(std::begin(m_lastSelectionTime), std::end(m_lastSelectionTime), now);
}

ModuleHud* ModuleHud::GetSingleton()
{
    static ModuleHud s_Hud;
    return &s_Hud;
}

void ModuleHud::OpenKyvScreen()
{
    PlayAudioEvent(TenuraAudioEvent::UISFX_POPUP_WINDOW_OPEN);
    Call("OpenScreen");
    m_IsActive = true;
}

void ModuleHud::BroadcastDecisionTimer(bool show, u32 transaction)
{
    const Tenz::cTQCSimulator* simulator = Simulator();
    if (simulator == nullptr)
        return;
    const s32 player = static_cast<s32>(simulator->GetActivePlayerID());
    if (show)
        BroadcastShowDecisionTimer(transaction, player, nullptr);
    else
        BroadcastHideDecisionTimer(transaction, player);
}

void ModuleHud::SetHudMenuButtons(s32 amount, Tenz::eTQAuctionButton auction)
{
    m_EndTurnPressed = false;
    AllowHudMenu();
    m_RaiseMoneyAmount = amount;
    m_NeedAuctionButton = auction;
    SceneLog::Write("hud menu-buttons amount %d auction %d", static_cast<int>(amount),
                    static_cast<int>(auction));
    if (amount > 0)
    {
        UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetOweData", "%d",
                                                       static_cast<int>(amount));
        Call("ShowOweClip");
    }
    UpdateMenuButtons(TENURA_HUD_INITIAL_SETUP);
}

void ModuleHud::UpdateMenuButtons(TenuraHudUpdateStatus status)
{
    if (!m_AllowHudMenu)
        return;
    bool enabled[kNumMenuItems] = {true, true, true, true};
    const Tenz::cTQPlayerState* player = CurrentPlayer();
    if (m_RaiseMoneyAmount != 0 && m_NeedAuctionButton != Tenz::eTQAuctionButton_Active &&
        (player == nullptr || player->GetMoney() < m_RaiseMoneyAmount))
        enabled[0] = false;
    if (m_NeedAuctionButton != Tenz::eTQAuctionButton_None)
        enabled[3] = false;
    const bool owns = player != nullptr && player->GetNumOwnedProperties() > 0;
    bool mayTrade = false;
    if (player != nullptr && ModuleHudTrade::GetModule() != nullptr &&
        (owns || player->GetMoney() > 0 || player->GetNumGetOutOfJailCards() > 0))
    {
        const Tenz::cTQCGameState* game = Game();
        const s32 players = game != nullptr ? static_cast<s32>(game->GetNumPlayers()) : 0;
        for (s32 other = 0; other < players && !mayTrade; ++other)
            mayTrade = ModuleHudTrade::CanPotentiallyTradeWithPlayer(player->GetPlayerID(), other);
    }
    enabled[2] = mayTrade;
    enabled[1] = owns;
    for (u32 item = 0; item < kNumMenuItems; ++item)
    {
        if (status == TENURA_HUD_INITIAL_SETUP)
            CallWithTwo("SetMenuItemState", item, enabled[item] ? 1 : 0);
        else
            CallWithPlayer(enabled[item] ? "ActivateMenuItem" : "DeactivateMenuItem", item);
    }
}

bool ModuleHud::HudAccountButtonPressed(s32 button)
{
    // The movie is data: its buttons count only while a person has the menu.
    if (m_EndTurnPressed || !m_AllowHudMenu)
        return false;
    BroadcastDecisionTimer(false, TenuraTransactionType::DUMMYTRANSACTION_DISMISS_HUD);
    switch (button)
    {
    case TENURA_HUD_ACCOUNTBUTTON_TRADE:
        HideMenu();
        if (ModuleHudTrade* trade = ModuleHudTrade::GetModule())
            trade->StartInitialTrade();
        return true;
    case TENURA_HUD_ACCOUNTBUTTON_BUILD:
        DeactivateOverlay();
        if (ModulePropertyManagement* management = ModulePropertyManagement::GetModule();
            management != nullptr && Simulator() != nullptr)
        {
            management->StartPropertyManagementScreen();
            BroadcastDecisionTimer(true, TenuraTransactionType::DUMMYTRANSACTION_DISMISS_PROPERTYMGMTSCREEN);
        }
        return true;
    case TENURA_HUD_ACCOUNTBUTTON_MORTGAGE:
    case TENURA_HUD_ACCOUNTBUTTON_ROLL:
        return true;
    case TENURA_HUD_ACCOUNTBUTTON_DECLARE_BANKRUPTCY:
        if (m_RaiseMoneyAmount >= 0)
            if (Tenz::cTQCSimulator* simulator = Simulator())
                if (const Tenz::cTQCPlayerClient* client = RegisteredClient();
                    client != nullptr && client->GetPlayer() != nullptr)
                    simulator->SendForfeitPlayerMessage(static_cast<u32>(client->GetPlayer()->GetPlayerID()));
        [[fallthrough]];
    case TENURA_HUD_ACCOUNTBUTTON_END_TURN:
    case TENURA_HUD_ACCOUNTBUTTON_PAY_OFF_DEBT:
    case TENURA_HUD_ACCOUNTBUTTON_AUCTION:
        if (Tenz::cTQCPlayerClient* client = RegisteredClient())
        {
            static_cast<void>(client->ProcessHudEndOfTurn());
            DeactivateOverlay();
            ManagerTenuraKyv::GetSingleton()->RegisterTQCPlayerClient(nullptr);
        }
        DisallowHudMenu();
        Call("HideOweClip");
        Call("HideBankruptcyPopup");
        m_EndTurnPressed = true;
        return true;
    default:
        return false;
    }
}

void ModuleHud::HideMenu()
{
    SceneLog::Write("hud menu hidden");
    Call("HideMenu");
}

void ModuleHud::ActivateOverlay()
{
    if (!m_OverlayActive)
    {
        const s32 state = m_NeedAuctionButton == Tenz::eTQAuctionButton_Active ? 1
                          : m_RaiseMoneyAmount != 0                            ? 2
                                                                               : 0;
        UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetMenuState", "%d",
                                                       static_cast<int>(state));
        m_OverlayActive = true;
        SceneLog::Write("hud overlay");
        UpdateOverlay();
        PlayAudioEvent(TenuraAudioEvent::UISFX_POPUP_WINDOW_OPEN);
        Call("InitBoardView");
    }
    if (!m_AllowHudMenu)
    {
        Call("HideMenu");
        return;
    }
    HidePropertyDeed();
    Call("ShowMenu");
    BroadcastDecisionTimer(true, TenuraTransactionType::DUMMYTRANSACTION_DISMISS_HUD);
}

void ModuleHud::DeactivateOverlay()
{
    if (m_OverlayActive)
        SceneLog::Write("hud overlay off");
    m_OverlayActive = false;
    PlayAudioEvent(TenuraAudioEvent::UISFX_POPUP_WINDOW_CLOSE);
    Call("CloseBoardView");
    if (RegisteredClient() != nullptr && m_AwaitingRoll)
    {
        const Tenura* shell = Tenura::GetSingleton();
        const bool classic = shell == nullptr || shell->m_StartGameOptions.m_IsClassicBoard;
        ShowCalloutPopup(3, "T_RollDiceHUD", classic ? "T_ShowFlybyBoard" : "T_ShowFlyby", "T_ToggleMap");
    }
    else
        HideCallouts();
}

void ModuleHud::UpdateOverlay()
{
    if (!m_IsActive)
    {
        ++s_FrameCount;
        return;
    }
    Tenz::cTQCGameState* game = Game();
    const u32 players = game != nullptr ? std::min<u32>(game->GetNumPlayers(), kNumPlayers) : 0;
    u32 position[kNumPlayers] = {kOffTheMap, kOffTheMap, kOffTheMap, kOffTheMap};
    s32 cards[kNumPlayers] = {};
    u32 slot[kNumPlayers] = {};
    u32 standing[kNumMapPositions] = {};
    for (u32 i = 0; i < players; ++i)
    {
        const Tenz::cTQPlayerState* player = game->GetPlayer(static_cast<s32>(i));
        if (player == nullptr || (position[i] = MapPosition(*player)) == kOffTheMap)
            continue;
        cards[i] = std::clamp(player->GetNumGetOutOfJailCards(), 0, kMaxMapJailCards);
        slot[i] = standing[position[i]]++;
    }
    for (u32 p = 0; p < kNumMapPositions; ++p)
    {
        if (s_FrameCount % kTokenTurnUpdates == 0)
            ++m_ActiveTokenCounter[p];
        if (m_ActiveTokenCounter[p] >= standing[p])
            m_ActiveTokenCounter[p] = 0;
    }
    for (u32 i = 0; i < players; ++i)
    {
        if (position[i] == kInJail)
            CallWithPlayer("SendPlayerToJail", i);
        else
            UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetPlayer", "%d%d%d",
                                                           static_cast<int>(i), static_cast<int>(position[i]),
                                                           static_cast<int>(cards[i]));
        const bool shown = position[i] != kOffTheMap &&
                           (standing[position[i]] == 1 || slot[i] == m_ActiveTokenCounter[position[i]]);
        CallWithPlayer(shown ? "ShowMapPlayer" : "HideMapPlayer", i);
    }
    if (CurrentPlayer() != nullptr && m_RaiseMoneyAmount != 0 && m_AllowHudMenu)
    {
        // "still owed", a blank and the amount.
        char16_t owed[kOweChars] = {};
        char16_t* end = owed;
        const MoneyText money = FormatMoney(m_RaiseMoneyAmount);
        if (const char16_t* text = StringManager::Manager::GetMe()->GetString("T_YouStillOwe"))
            for (; *text != 0 && end < owed + kOweChars - MoneyText::kChars - 2; ++text)
                *end++ = *text;
        *end++ = u' ';
        for (const char16_t* c = money.text; *c != 0; ++c)
            *end++ = *c;
        *end = 0;
        UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "UpdateAmountOwed", "%L", owed);
    }
    else
        Call("HideOweClip");
    if (m_OverlayActive)
        UpdateMenuButtons(TENURA_HUD_UPDATE);
    ++s_FrameCount;
}

ModuleHud::TenuraHudEmoticonAction ModuleHud::GetEmoticonAction(u32 player, const cTime& now) const
{
    if (m_PlayersHidden || player >= kNumPlayers)
        return TENURA_HUD_EMOTICON_ACTION_NONE;
    const Tenura* shell = Tenura::GetSingleton();
    const Tenz::cTQCClient* client =
        shell != nullptr ? shell->GetClientThatBelongsToPlayer(static_cast<s32>(player)) : nullptr;
    const Tenz::cTQPlayerState* owner = client != nullptr ? client->GetPlayer() : nullptr;
    const Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton();
    if (owner == nullptr || owner->GetPlayerType() != Tenz::ePT_Human || input == nullptr)
        return TENURA_HUD_EMOTICON_ACTION_NONE;
    const s32 controller = shell->GetControllerIndexFromPlayerIndex(static_cast<s32>(player));
    if (controller < 0 || controller >= static_cast<s32>(Jx::Input::InputManManager::kControllerCount))
        return TENURA_HUD_EMOTICON_ACTION_NONE;
    return ReadEmoticonInput(player, input->GetControllerState(static_cast<u32>(controller)), now);
}

ModuleHud::TenuraHudEmoticonAction
ModuleHud::ReadEmoticonInput(u32 player, const Jx::Input::ControllerState& state, const cTime& now) const
{
    if (player >= kNumPlayers)
        return TENURA_HUD_EMOTICON_ACTION_NONE;
    const bool open = m_PlayerEmotionSelection[player] < kNumPickableEmoticons;
    if (Pressed(state, kInputEmoticonSelect) &&
        (open || (now - m_LastEmoticonActivation[player]).ToMs() > kEmoticonRepeatMs))
        return TENURA_HUD_EMOTICON_ACTION_SELECT;
    if (open && Pressed(state, kInputEmoticonNext))
        return TENURA_HUD_EMOTICON_ACTION_RIGHT;
    if (open && (now - m_lastSelectionTime[player]).ToMs() > kEmoticonMenuTimeOutMs)
        return TENURA_HUD_EMOTICON_ACTION_TIMED_OUT;
    return TENURA_HUD_EMOTICON_ACTION_NONE;
}

void ModuleHud::PerformEmoticonAction(u32 player, TenuraHudEmoticonAction action)
{
    if (player >= kNumPlayers)
        return;
    u32& selection = m_PlayerEmotionSelection[player];
    const bool open = selection < kNumPickableEmoticons;
    const cTime& now = KESTRA::Clocks::GetActiveGameClock();
    switch (action)
    {
    case TENURA_HUD_EMOTICON_ACTION_LEFT:
    case TENURA_HUD_EMOTICON_ACTION_RIGHT:
        if (!open)
            return;
        selection = action == TENURA_HUD_EMOTICON_ACTION_LEFT
                        ? (selection + kNumPickableEmoticons - 1) % kNumPickableEmoticons
                        : (selection + 1) % kNumPickableEmoticons;
        m_lastSelectionTime[player] = now;
        UIScreenManager::PlaySound(kSoundEmoticonMenuMove);
        CallWithTwo("EmoteChange", player, selection);
        return;
    case TENURA_HUD_EMOTICON_ACTION_SELECT:
        if (!open)
        {
            selection = m_PlayerEmotion[player] < kNumPickableEmoticons ? m_PlayerEmotion[player] : 0;
            m_lastSelectionTime[player] = now;
            UIScreenManager::PlaySound(kSoundEmoticonMenuOpen);
            CallWithTwo("ShowEmoticonMenu", player, selection);
            return;
        }
        m_LastEmoticonActivation[player] = now;
        SelectEmoticonMenuSelection(player, selection);
        return;
    case TENURA_HUD_EMOTICON_ACTION_TIMED_OUT:
        if (!open)
            return;
        selection = kEmoticonMenuClosed;
        CallWithPlayer("HideEmoticonMenu", player);
        return;
    default:
        return;
    }
}

void ModuleHud::SelectEmoticonMenuSelection(u32 player, u32 emoticon)
{
    if (player >= kNumPlayers)
        return;
    m_PlayerEmotion[player] = emoticon;
    m_PlayerEmotionSelection[player] = kEmoticonMenuClosed;
    PlayEmoticonSound(emoticon);
    CallWithTwo("EmoteEnter", player, emoticon);
}

void ModuleHud::ForceEmoticonSelected(u32 emoticon, u32 player)
{
    PlayEmoticonSound(emoticon);
    CallWithTwo("EmoticonSelected", emoticon, player);
}

void ModuleHud::PlayEmoticonSound(u32 emoticon)
{
    if (emoticon < kNumPickableEmoticons)
        UIScreenManager::PlaySound(kSoundFirstEmoticon + static_cast<s32>(emoticon));
}

void ModuleHud::ShowCalloutPopup(u32 count, const char* text1, const char* text2, const char* text3)
{
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetNumCallouts", "%d",
                                                   static_cast<int>(count));
    const char* const texts[] = {text1, text2, text3};
    for (u32 i = 0; i < count; ++i)
        UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetCallout", "%d%s", static_cast<int>(i),
                                                       i < std::size(texts) ? texts[i] : "ERROR");
    Call("ShowCallouts");
    m_CalloutActive = true;
}

void ModuleHud::HideCallouts()
{
    Call("HideCallouts");
    m_CalloutActive = false;
}

void ModuleHud::HidePropertyDeed()
{
    m_ShowingDeed = false;
    Call("HidePropertyDeed");
}

bool ModuleHud::IsTradeScreenShowing() const
{
    const ModuleHudTrade* trade = ModuleHudTrade::GetModule();
    return m_TradeScreenShowing || (trade != nullptr && trade->IsShowing());
}

void ModuleHud::ShowMessagePopup(const char* text, u32 autoDismissSeconds)
{
    m_MessagePopup = text != nullptr ? text : "";
    m_MessagePopupSeconds = autoDismissSeconds;
    SceneLog::Write("hud message-popup \"%s\" %u", m_MessagePopup.c_str(),
                    static_cast<unsigned>(autoDismissSeconds));
}

void ModuleHud::PressMenuPopupButton(s32 button)
{
    if (!m_MenuPopupActive)
        return;
    m_MenuPopupActive = false;
    m_LastPopupButton = button;
    SceneLog::Write("hud menu-popup button %d", static_cast<int>(button));
}

} // namespace Entities

namespace Mirel::UI
{

namespace
{

using Entities::ModuleHud;
using ScreenNatives::Undefined;

template <ModuleHud::TenuraHudAccountButton Pressed> KyvValue* Button(KyvValue*, int)
{
    static_cast<void>(ModuleHud::GetModule()->HudAccountButtonPressed(Pressed));
    return Undefined();
}

} // namespace

void UIHud::Initialize()
{
    using M = ModuleHud;
    static constexpr ScreenNatives::Native kNatives[] = {
        {"PlaySound", &ScreenNatives::PlaySound},
        {"OpeningOverheadView", &ScreenNatives::Forward<M, &M::ActivateOverlay, 0>},
        {"ClosingOverheadView", &ScreenNatives::Forward<M, &M::DeactivateOverlay, 0>},
        {"TradeButtonPressed", &Button<M::TENURA_HUD_ACCOUNTBUTTON_TRADE>},
        {"BuildButtonPressed", &Button<M::TENURA_HUD_ACCOUNTBUTTON_BUILD>},
        {"MortgageButtonPressed", &Button<M::TENURA_HUD_ACCOUNTBUTTON_MORTGAGE>},
        {"RollButtonPressed", &Button<M::TENURA_HUD_ACCOUNTBUTTON_ROLL>},
        {"PayOffDebt", &Button<M::TENURA_HUD_ACCOUNTBUTTON_PAY_OFF_DEBT>},
        {"DeclareBankruptcy", &Button<M::TENURA_HUD_ACCOUNTBUTTON_DECLARE_BANKRUPTCY>},
        {"AuctionProperty", &Button<M::TENURA_HUD_ACCOUNTBUTTON_AUCTION>},
        {"EndTurnButtonPressed", &Button<M::TENURA_HUD_ACCOUNTBUTTON_END_TURN>},
        {"ScreenIsClosed", &ScreenNatives::ScreenIsClosed<ModuleHud::kScreenId>},
    };
    ScreenNatives::SetFunctions(*this, kNatives);
}

bool UIHud::RegisterExtension()
{
    return ScreenNatives::RegisterExtension<UIHud>();
}

} // namespace Mirel::UI
