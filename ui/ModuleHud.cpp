/*
 * Drives the in-game display: it compares the game state with what the movie was last told and
 * sends the differences. Messages open it and feed it popups and call-outs, Update polls players,
 * properties and the popup queue each frame, and the rules engine reaches it through HudPresenter.
 * The overlay (the board view with the menu) is opened by key, by the movie or by the rules, and a
 * pressed menu button comes back through HudAccountButtonPressed, which ends the turn or hands
 * over to another screen. The m_Stored arrays are the memory behind the comparisons and must be
 * reset with each new game. Most movie calls need the screen to be open, which m_IsActive records.
 */
#include "ui/ModuleHud.h"

#include <algorithm>
#include <cstdio>

#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "foundation/core/SceneLog.h"
#include "foundation/loop/Clocks.h"
#include "game/KyvText.h"
#include "game/Tenura.h"
#include "game/TenuraUIMessage.h"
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
#include "ui/DeedText.h"
#include "ui/ModuleHudTrade.h"
#include "ui/ModulePauseScreen.h"
#include "ui/ModulePropertyManagement.h"
#include "ui/MoneyText.h"
#include "ui/ScreenInput.h"
#include "ui/ScreenModuleSupport.h"
#include "ui/ScreenNatives.h"
#include "ui/UIScreenManager.h"

namespace Entities
{

namespace
{

using Mirel::UI::UIScreenManager;

// Size of the "still owed" line that UpdateOverlay builds, including its terminator.
constexpr u32 kOweChars = 128;

void Call(const char* function)
{
    UIScreenManager::CallKyvFunctionNoArg(ModuleHud::kScreenId, function);
}

// Sends one number. UpdateMenuButtons also uses it with a menu item in place of a player.
void CallWithPlayer(const char* function, u32 player)
{
    UIScreenManager::CallKyvFunctionMultiArgFormat(ModuleHud::kScreenId, function, "%d",
                                                   static_cast<int>(player));
}

// The two numbers reach the movie in the order given, and their meaning depends on the function
// called.
void CallWithTwo(const char* function, u32 a, u32 b)
{
    UIScreenManager::CallKyvFunctionMultiArgFormat(ModuleHud::kScreenId, function, "%d%d",
                                                   static_cast<int>(a), static_cast<int>(b));
}

// Null without a shell. Callers treat that as a game with no players.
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

// The client whose person currently has a decision to make on the display, or null. INIT_HUD and
// the end of a turn clear it.
Tenz::cTQCPlayerClient* RegisteredClient()
{
    const ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton();
    return kyv != nullptr ? kyv->GetRegisteredTQCPlayerClient() : nullptr;
}

// Where a player stands on the map: a square, the jail cell or off the map.
u32 MapPosition(const Tenz::cTQPlayerState& player)
{
    // Tested first because the lines below read the tile. A player who is out of the game counts
    // as off the map even if a tile is still set.
    if (!player.IsInPlay() || player.GetCurrentTile() == nullptr)
        return ModuleHud::kOffTheMap;
    // Jail goes before the square, since the cell is a map position of its own and a prisoner must
    // not be drawn on an ordinary square.
    if (player.m_bInJail || player.GetPlayerStatus() == ePS_InJail)
        return ModuleHud::kInJail;
    const u32 square = player.GetCurrentTile()->GetTileID();
    // A tile ID beyond the board's squares is treated as off the map, so the result can index the
    // per-position arrays once kOffTheMap has been ruled out.
    return square < ModuleHud::kNumSquares ? square : ModuleHud::kOffTheMap;
}

// Size of the buffer that a wide popup text is converted into, in bytes.
constexpr u32 kPopupChars = 1024;

} // namespace

// The rules engine's way to the live display.
class HudPresenter final : public Tenz::iTQPresenterHud
{
public:
    void SetHudMenuButtons(s32 amount, Tenz::eTQAuctionButton auction) override
    {
        // The presenter lives as long as the program, while displays come and go. It therefore
        // looks up the current one on each call and keeps no pointer; without a display the call
        // does nothing.
        if (ModuleHud* hud = ModuleHud::GetModule())
            hud->SetHudMenuButtons(amount, auction);
    }
    void ActivateOverlay() override
    {
        if (ModuleHud* hud = ModuleHud::GetModule())
            hud->ActivateOverlay();
    }
    [[nodiscard]] bool IsTradeScreenShowing() const override
    {
        if (const ModuleHud* hud = ModuleHud::GetModule())
            return hud->IsTradeScreenShowing();
        // Without a display the trade module is asked directly, so the rules still get a true
        // answer while a trade is open.
        const ModuleHudTrade* trade = ModuleHudTrade::GetModule();
        return trade != nullptr && trade->IsShowing();
    }
    void PressMenuPopupButton(s32 button) override
    {
        if (ModuleHud* hud = ModuleHud::GetModule())
            hud->PressMenuPopupButton(button);
    }
};

ModuleHud::ModuleHud(BlueprintModuleBase* blueprint, Entity& entity) : ModuleBase(blueprint, entity)
{
    const cTime& now = KESTRA::Clocks::GetActiveGameClock();
    // Stamping the current time, not zero, means the waiting times in ReadEmoticonInput are
    // measured from the creation of this display.
    std::fill(std::begin(m_LastEmoticonActivation), std::end(m_LastEmoticonActivation), now);
    std::fill(std::begin(m_lastSelectionTime), std::end(m_lastSelectionTime), now);
    const Tenz::cTQCGameState* game = Game();
    ForgetGameRecords(game != nullptr ? game->GetNumPlayers() : 0);
    // The newest display becomes the one that GetModule's callers work with.
    m_CurrentModuleHud = this;
}

ModuleHud::~ModuleHud()
{
    // A new display may be created before the old one is destroyed. The test keeps the old one
    // from clearing the pointer that already names its successor.
    if (m_CurrentModuleHud == this)
        m_CurrentModuleHud = nullptr;
}

BlueprintModuleBase* BlueprintModuleHud::Construct()
{
    return ConstructBlueprintModule<BlueprintModuleHud>("GeneratedBlueprintModuleHud");
}

Tenz::iTQPresenterHud* ModuleHud::GetPresenter()
{
    // One shared object is enough because it holds no state.
    static HudPresenter s_Presenter;
    return &s_Presenter;
}

// Sets the records to "nothing sent yet", so that the next updates send the new game's values.
// Only the records change here; the movie is told nothing.
void ModuleHud::ForgetGameRecords(u32 numPlayers)
{
    std::fill(std::begin(m_PlayerBankruptSet), std::end(m_PlayerBankruptSet), false);
    // -1 is no possible count, so the first real one differs from it and is sent, even when it is
    // 0.
    std::fill(std::begin(m_PlayerNumGOJCards), std::end(m_PlayerNumGOJCards), -1);
    std::fill(std::begin(m_StoredPlayerCash), std::end(m_StoredPlayerCash), 0u);
    std::fill(std::begin(m_StoredPlayerWorth), std::end(m_StoredPlayerWorth), 0u);
    std::fill(std::begin(m_StoredPlayerToken), std::end(m_StoredPlayerToken), kNoStatsKey);
    std::fill(std::begin(m_StoredPropertyStatus), std::end(m_StoredPropertyStatus),
              TENURA_HUD_PROPERTYSTATUS_UNOWNED);
    std::fill(std::begin(m_StoredPropertyOwnerId), std::end(m_StoredPropertyOwnerId), kNoOwner);
    std::fill(std::begin(m_StoredPropertyNumHouses), std::end(m_StoredPropertyNumHouses), 0u);
    // UpdateHudProperties looks for players who drop out of this list. Seats without a player
    // start as false, so they are not taken for someone who left.
    for (u32 i = 0; i < kNumPlayers; ++i)
        m_IsPlayerInGame[i] = i < numPlayers;
}

// Brings an existing display back to its starting state: the records first, then the flags of an
// unfinished turn, trade or popup, which would otherwise block or answer something in the new
// game.
void ModuleHud::ResetForNewGame(u32 numPlayers)
{
    ForgetGameRecords(numPlayers);
    m_OverlayActive = false;
    DisallowHudMenu();
    m_NeedAuctionButton = Tenz::eTQAuctionButton_None;
    m_AwaitingRoll = false;
    m_EndTurnPressed = false;
    m_TradeScreenShowing = false;
    m_MenuPopupActive = false;
    m_LastPopupButton = -1;
    // A popup of the game before is not shown in this one.
    m_MessagePopupQueue.clear();
    m_MessagePopupActive = false;
    // The gap before a queued popup is counted anew too.
    m_MessagePopupFrameCount = 0;
}

void ModuleHud::LoadPostProcess()
{
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_UPDATE_HUD, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_INIT_HUD, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_LAUNCH_HUD_POPUP, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_LAUNCH_HUD_BUTTON_CALLOUTS, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_HIDE_BUTTON_CALLOUTS, this);
}

bool ModuleHud::HandleMessage(const Message& message, u32 sender)
{
    (void)sender;
    switch (message.GetId())
    {
    case KilnorMessage::MESSAGE_UPDATE_HUD:
        // Ignored while the screen is closed or the payload is missing.
        if (const KyvHudData* data = GetPayload<KyvHudData>(message); data != nullptr && m_IsActive)
        {
            // An update from the rules puts the board view away before the panels change.
            if (m_OverlayActive)
                DeactivateOverlay();
            UpdateHud(data->m_PlayerIndex, data->m_PlayerCash, data->m_PlayerTotalWorth,
                      data->m_PlayerName.c_str(), data->m_SetFocus, data->m_PlayerToken);
        }
        break;
    case KilnorMessage::MESSAGE_INIT_HUD:
        // A display that is being set up starts without a client or a menu, so a button press
        // cannot act for someone from before.
        if (ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton())
            kyv->RegisterTQCPlayerClient(nullptr);
        DisallowHudMenu();
        // SetupHud talks to the movie directly, which is why it can run before OpenKyvScreen sets
        // m_IsActive. UpdateHud would return at once here.
        SetupHud();
        OpenKyvScreen();
        break;
    case KilnorMessage::MESSAGE_LAUNCH_HUD_POPUP:
        if (const KyvHudPopup* popup = GetPayload<KyvHudPopup>(message))
            ShowMessagePopup(popup->m_PopupString.c_str(), popup->m_AutoDismissTime);
        break;
    case KilnorMessage::MESSAGE_LAUNCH_HUD_BUTTON_CALLOUTS:
        if (const KyvHudButtonCallout* callouts = GetPayload<KyvHudButtonCallout>(message))
            ShowCalloutPopup(callouts->m_NumCallouts, callouts->m_CalloutText1.c_str(),
                             callouts->m_CalloutText2.c_str(), callouts->m_CalloutText3.c_str());
        break;
    case KilnorMessage::MESSAGE_HIDE_BUTTON_CALLOUTS:
        HideCallouts();
        break;
    default:
        break;
    }
    // The message counts as handled whichever it was, also when its payload was missing.
    return true;
}

s32 ModuleHud::Update(const cTime& time)
{
    static_cast<void>(ModuleBase::Update(time));
    if (!IsActivated())
        return 0;
    // Comes before the m_IsActive test below, but makes that test itself before it acts on a
    // press.
    ReadOverlayKey();
    if (!m_IsActive)
        return 0;
    UpdatePlayers(time);
    UpdateMessagePopup();
    UpdateHudProperties();
    // Runs after UpdatePlayers, so the map is drawn on top of bankruptcies and card counts already
    // reported this frame.
    if (m_OverlayActive)
        UpdateOverlay();
    return 0;
}

void ModuleHud::ReadOverlayKey()
{
    const Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton();
    if (input == nullptr)
        return;
    const Tenura* shell = Tenura::GetSingleton();
    const Tenz::cTQCSimulator* simulator = Simulator();
    // Only the controller of the player whose turn it is opens the board view. Without a shell or
    // a simulator, controller 0 is read.
    const s32 controller =
        shell != nullptr && simulator != nullptr
            ? shell->GetControllerIndexFromPlayerIndex(static_cast<s32>(simulator->GetActivePlayerID()))
            : 0;
    // A player without a controller gives an index out of range, and then there is no key to read.
    if (controller < 0 || controller >= static_cast<s32>(Jx::Input::InputManManager::kControllerCount) ||
        !ScreenInput::ButtonPressed(input->GetControllerState(static_cast<u32>(controller)), kInputOverlay))
        return;
    // The board view opens by key only while the person waits for the roll,
    // no other screen has them and no headquarters sequence plays.
    const ModulePauseScreen* pause = ModulePauseScreen::GetModule();
    const ModulePropertyManagement* management = ModulePropertyManagement::GetModule();
    const ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton();
    if (!m_AwaitingRoll || (pause != nullptr && pause->IsActive()) ||
        (management != nullptr && management->IsActive()) || IsTradeScreenShowing() || !m_IsActive ||
        (kyv != nullptr && kyv->IsInHQSequence()))
        return;
    // The same key opens and closes the view. The sound comes after either, so a refused press
    // stays silent.
    if (m_OverlayActive)
        DeactivateOverlay();
    else
        ActivateOverlay();
    UIScreenManager::PlaySound(kSoundOverlayKey);
}

void ModuleHud::UpdatePlayers(const cTime& time)
{
    Tenz::cTQCGameState* game = Game();
    if (game == nullptr)
        return;
    // The arrays hold kNumPlayers entries, so a larger player count from the game is cut here.
    const u32 players = std::min<u32>(game->GetNumPlayers(), kNumPlayers);
    for (u32 i = 0; i < players; ++i)
    {
        const Tenz::cTQPlayerState* player = game->GetPlayer(static_cast<s32>(i));
        if (player == nullptr)
            continue;
        const bool bankrupt = player->GetPlayerStatus() == ePS_Bankrupt;
        // Reported once per game. The flag stays set until ForgetGameRecords clears it.
        if (bankrupt && !m_PlayerBankruptSet[i])
        {
            CallWithPlayer("SetPlayerBankrupt", i);
            m_PlayerBankruptSet[i] = true;
        }
        const s32 cards = player->GetNumGetOutOfJailCards();
        // Sends a count only when it differs from the last one. Going from 1 card to 0 is sent,
        // the same 0 in the next frame is not, and a negative count is ignored.
        if (cards >= 0 && cards != m_PlayerNumGOJCards[i])
        {
            CallWithTwo("UpdateJailCards", i, static_cast<u32>(cards));
            m_PlayerNumGOJCards[i] = cards;
            // The map token shows the cards as well, so it is sent again with its square. Without
            // a tile there is no token to update.
            if (const cTQTile* square = player->GetCurrentTile())
                UIScreenManager::CallKyvFunctionMultiArgFormat(
                    kScreenId, "SetPlayer", "%d%d%d", static_cast<int>(i),
                    static_cast<int>(square->GetTileID()), static_cast<int>(cards));
        }
        // No name, no focus and no stats key: in this call UpdateHud can send only a changed cash
        // or net worth.
        UpdateHud(i, static_cast<u32>(player->GetMoney()), static_cast<u32>(player->GetTotalWorth()), nullptr,
                  false, kNoStatsKey);
        const TenuraHudEmoticonAction action = GetEmoticonAction(i, time);
        // A bankrupt player's emoticon input is read but has no effect.
        if (action != TENURA_HUD_EMOTICON_ACTION_NONE && !bankrupt)
            PerformEmoticonAction(i, action);
    }
}

bool ModuleHud::GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out)
{
    return ScreenModules::GetBaseScriptData<ModuleBase>(*this, "ModuleHudGet", typeHash, attribute, out);
}

bool ModuleHud::SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value)
{
    return ScreenModules::SetBaseScriptData<ModuleBase>(*this, "ModuleHudSet", typeHash, attribute, value);
}

// Setting m_IsActive is what lets UpdateHud, the frame updates and the overlay key work from here
// on.
void ModuleHud::OpenKyvScreen()
{
    ScreenModules::PlayUiSound(TenuraAudioEvent::UISFX_POPUP_WINDOW_OPEN);
    Call("OpenScreen");
    m_IsActive = true;
}

// Starts or stops the decision timer of the player whose turn it is. A timer reacts to the
// transaction its blueprint names, so a hide must give the same transaction as the show it
// answers. Without a simulator there is no such player and nothing is sent.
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

// The rules call this to give the person the menu at the end of a move. The amount is what still
// has to be raised, with 0 for no debt, and auction says whether the menu has to offer an auction.
void ModuleHud::SetHudMenuButtons(s32 amount, Tenz::eTQAuctionButton auction)
{
    // Takes back the lock that the last end of turn left; HudAccountButtonPressed would refuse the
    // new menu's buttons otherwise.
    m_EndTurnPressed = false;
    // Has to come before UpdateMenuButtons, which returns at once while the menu is not allowed.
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

// Works out which of the four menu items can be used. It runs at set-up and again with each
// overlay update, so an item comes back as soon as a trade or a mortgage has changed the player's
// position.
void ModuleHud::UpdateMenuButtons(TenuraHudUpdateStatus status)
{
    if (!m_AllowHudMenu)
        return;
    bool enabled[kNumMenuItems] = {true, true, true, true};
    // Item 0 is blocked while the player cannot pay: with 200 owed and 150 in hand it is off, with
    // 200 in hand it is on. An active auction button lifts the block, because then the debt need
    // not be paid first.
    const Tenz::cTQPlayerState* player = CurrentPlayer();
    if (m_RaiseMoneyAmount != 0 && m_NeedAuctionButton != Tenz::eTQAuctionButton_Active &&
        (player == nullptr || player->GetMoney() < m_RaiseMoneyAmount))
        enabled[0] = false;
    if (m_NeedAuctionButton != Tenz::eTQAuctionButton_None)
        enabled[3] = false;
    const bool owns = player != nullptr && player->GetNumOwnedProperties() > 0;
    // Item 2 needs something to offer (a property, money or a card) and at least one player with
    // whom a trade is possible. The loop stops at the first.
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
        // At set-up the state is sent as a flag. Later updates use the movie's separate calls for
        // switching an item on and off.
        if (status == TENURA_HUD_INITIAL_SETUP)
            CallWithTwo("SetMenuItemState", item, enabled[item] ? 1 : 0);
        else
            CallWithPlayer(enabled[item] ? "ActivateMenuItem" : "DeactivateMenuItem", item);
    }
}

// Returns whether the press was accepted. The buttons that finish the turn share one path at the
// end, while trade and build pass control to their own screens and leave the turn open.
bool ModuleHud::HudAccountButtonPressed(s32 button)
{
    // The movie is data: its buttons count only while a person has the menu.
    if (m_EndTurnPressed || !m_AllowHudMenu)
        return false;
    // Any accepted press ends the menu's countdown, so the timer cannot decide for someone who has
    // just chosen.
    BroadcastDecisionTimer(false, TenuraTransactionType::DUMMYTRANSACTION_DISMISS_HUD);
    switch (button)
    {
    case TENURA_HUD_ACCOUNTBUTTON_TRADE:
        HideMenu();
        if (ModuleHudTrade* trade = ModuleHudTrade::GetModule())
            trade->StartInitialTrade();
        return true;
    case TENURA_HUD_ACCOUNTBUTTON_BUILD:
        // The board view goes first, so the property screen does not open over it. A new countdown
        // with its own transaction then covers the time spent there.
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
        // The forfeit needs a simulator and a registered client with a player. Whether or not it
        // was sent, the press goes on to end the turn below.
        if (m_RaiseMoneyAmount >= 0)
            if (Tenz::cTQCSimulator* simulator = Simulator())
                if (const Tenz::cTQCPlayerClient* client = RegisteredClient();
                    client != nullptr && client->GetPlayer() != nullptr)
                    simulator->SendForfeitPlayerMessage(static_cast<u32>(client->GetPlayer()->GetPlayerID()));
        [[fallthrough]];
    case TENURA_HUD_ACCOUNTBUTTON_END_TURN:
    case TENURA_HUD_ACCOUNTBUTTON_PAY_OFF_DEBT:
    case TENURA_HUD_ACCOUNTBUTTON_AUCTION:
        // ProcessHudEndOfTurn answers the client that waited. It is unregistered only afterwards,
        // since a cleared registration would leave no client to answer for.
        if (Tenz::cTQCPlayerClient* client = RegisteredClient())
        {
            static_cast<void>(client->ProcessHudEndOfTurn());
            DeactivateOverlay();
            // Not checked for null, because RegisteredClient found its client through this same
            // singleton.
            ManagerTenuraKyv::GetSingleton()->RegisterTQCPlayerClient(nullptr);
        }
        DisallowHudMenu();
        Call("HideOweClip");
        Call("HideBankruptcyPopup");
        // Blocks further presses until SetHudMenuButtons opens the next menu, so a second press
        // cannot end two turns.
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

// Opens the board view and, when the person has the menu, shows it. If the view is already open
// only the menu part runs, so a call from the rules can add the menu to a map that was opened by
// key.
void ModuleHud::ActivateOverlay()
{
    if (!m_OverlayActive)
    {
        // The menu's wording: 1 for an active auction, 2 for a debt and 0 for an ordinary end of
        // turn. The auction wins when both apply.
        const s32 state = m_NeedAuctionButton == Tenz::eTQAuctionButton_Active ? 1
                          : m_RaiseMoneyAmount != 0                            ? 2
                                                                               : 0;
        UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetMenuState", "%d",
                                                       static_cast<int>(state));
        // Set before UpdateOverlay, which refreshes the menu items only while the overlay is
        // active. The map is filled in before InitBoardView shows it.
        m_OverlayActive = true;
        SceneLog::Write("hud overlay");
        UpdateOverlay();
        ScreenModules::PlayUiSound(TenuraAudioEvent::UISFX_POPUP_WINDOW_OPEN);
        Call("InitBoardView");
    }
    // Without permission the map is shown on its own, and no countdown starts because there is
    // nothing to decide.
    if (!m_AllowHudMenu)
    {
        Call("HideMenu");
        return;
    }
    // The deed is removed first, so it does not cover the menu.
    HidePropertyDeed();
    Call("ShowMenu");
    BroadcastDecisionTimer(true, TenuraTransactionType::DUMMYTRANSACTION_DISMISS_HUD);
}

void ModuleHud::DeactivateOverlay()
{
    if (m_OverlayActive)
        SceneLog::Write("hud overlay off");
    m_OverlayActive = false;
    ScreenModules::PlayUiSound(TenuraAudioEvent::UISFX_POPUP_WINDOW_CLOSE);
    Call("CloseBoardView");
    // Puts the roll call-outs back if the person still has to roll; otherwise none may stay. This
    // is why the view can be closed from several places without the caller thinking of call-outs.
    if (RegisteredClient() != nullptr && m_AwaitingRoll)
        ShowRollCallouts();
    else
        HideCallouts();
}

// Redraws the map tokens, the amount owed and the menu items. Tokens that share a position take
// turns at being visible, since they would cover one another.
void ModuleHud::UpdateOverlay()
{
    // While the screen is closed only the frame counter goes on, which the turn-taking below is
    // timed by.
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
        // A player off the map is skipped here, so standing is not indexed with kOffTheMap. Their
        // cards and slot stay 0.
        if (player == nullptr || (position[i] = MapPosition(*player)) == kOffTheMap)
            continue;
        cards[i] = std::clamp(player->GetNumGetOutOfJailCards(), 0, kMaxMapJailCards);
        // Gives each token at a position its number there and counts them at once. Three players
        // on one square get slots 0, 1 and 2, and standing ends at 3.
        slot[i] = standing[position[i]]++;
    }
    for (u32 p = 0; p < kNumMapPositions; ++p)
    {
        // Moves the turn on every kTokenTurnUpdates updates. With three tokens the counter runs 0,
        // 1, 2 and back to 0.
        if (s_FrameCount % kTokenTurnUpdates == 0)
            ++m_ActiveTokenCounter[p];
        // Checked on each update, not only when the turn moves on: if one of two tokens leaves
        // while the counter is 1, it falls back to 0 at once, so the remaining one is not hidden.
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
        // The off-map test has to stand first because the rest indexes standing by position. A
        // token alone at its position is shown at once, and one that shares it is shown when the
        // counter has reached its slot.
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
        // The text is cut short enough to leave room for the blank, the longest money text and the
        // terminator, so a long translation loses its end and not the amount.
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

// Finds the controller of a player who may use emoticons and passes its state on. Computer
// players, seats without a client and controllers out of range give no action, and neither does
// anyone while the players are hidden.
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

// Decides what the input means without changing anything; PerformEmoticonAction does the changing.
// Select goes before next, and both go before the time-out, so a press in the very frame the menu
// would expire still counts.
ModuleHud::TenuraHudEmoticonAction
ModuleHud::ReadEmoticonInput(u32 player, const Jx::Input::ControllerState& state, const cTime& now) const
{
    if (player >= kNumPlayers)
        return TENURA_HUD_EMOTICON_ACTION_NONE;
    // The stored selection doubles as the menu's state: a pickable number means open, and
    // kEmoticonMenuClosed lies outside that range.
    const bool open = m_PlayerEmotionSelection[player] < kNumPickableEmoticons;
    // An open menu takes the press at once. Opening it needs more than kEmoticonRepeatMs since the
    // last emoticon was sent, which keeps a player from flooding the others.
    if (ScreenInput::ButtonPressed(state, kInputEmoticonSelect) &&
        (open || (now - m_LastEmoticonActivation[player]).ToMs() > kEmoticonRepeatMs))
        return TENURA_HUD_EMOTICON_ACTION_SELECT;
    if (open && ScreenInput::ButtonPressed(state, kInputEmoticonNext))
        return TENURA_HUD_EMOTICON_ACTION_RIGHT;
    if (open && (now - m_lastSelectionTime[player]).ToMs() > kEmoticonMenuTimeOutMs)
        return TENURA_HUD_EMOTICON_ACTION_TIMED_OUT;
    return TENURA_HUD_EMOTICON_ACTION_NONE;
}

void ModuleHud::PerformEmoticonAction(u32 player, TenuraHudEmoticonAction action)
{
    if (player >= kNumPlayers)
        return;
    // A reference, so the assignments below change the player's menu state directly.
    u32& selection = m_PlayerEmotionSelection[player];
    const bool open = selection < kNumPickableEmoticons;
    const cTime& now = KESTRA::Clocks::GetActiveGameClock();
    switch (action)
    {
    case TENURA_HUD_EMOTICON_ACTION_LEFT:
    case TENURA_HUD_EMOTICON_ACTION_RIGHT:
        if (!open)
            return;
        // The selection wraps at both ends. Adding the count before subtracting 1 keeps the
        // unsigned value from going below zero: one step left from 0 gives the last emoticon.
        selection = action == TENURA_HUD_EMOTICON_ACTION_LEFT
                        ? (selection + kNumPickableEmoticons - 1) % kNumPickableEmoticons
                        : (selection + 1) % kNumPickableEmoticons;
        // Each move starts the menu's time-out again.
        m_lastSelectionTime[player] = now;
        UIScreenManager::PlaySound(kSoundEmoticonMenuMove);
        CallWithTwo("EmoteChange", player, selection);
        return;
    case TENURA_HUD_EMOTICON_ACTION_SELECT:
        if (!open)
        {
            // The menu opens on the emoticon the player used last, or on the first one if there is
            // none.
            selection = m_PlayerEmotion[player] < kNumPickableEmoticons ? m_PlayerEmotion[player] : 0;
            m_lastSelectionTime[player] = now;
            UIScreenManager::PlaySound(kSoundEmoticonMenuOpen);
            CallWithTwo("ShowEmoticonMenu", player, selection);
            return;
        }
        m_LastEmoticonActivation[player] = now;
        // The selection is passed by value in effect, as the callee takes a plain u32. It can
        // therefore close the menu, which overwrites this same field, and still send the chosen
        // emoticon.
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

// Shows an emoticon without the menu and leaves the player's stored choice alone. It takes the
// emoticon first and the player second, the reverse of the other emoticon functions.
void ModuleHud::ForceEmoticonSelected(u32 emoticon, u32 player)
{
    PlayEmoticonSound(emoticon);
    CallWithTwo("EmoticonSelected", emoticon, player);
}

void ModuleHud::PlayEmoticonSound(u32 emoticon)
{
    // The emoticon sounds have consecutive numbers, so emoticon 2 plays kSoundFirstEmoticon + 2.
    // Numbers that cannot be picked stay silent.
    if (emoticon < kNumPickableEmoticons)
        UIScreenManager::PlaySound(kSoundFirstEmoticon + static_cast<s32>(emoticon));
}

// Announces the number of call-outs, then sends each with its index, and shows them once all are
// there.
void ModuleHud::ShowCalloutPopup(u32 count, const char* text1, const char* text2, const char* text3)
{
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetNumCallouts", "%d",
                                                   static_cast<int>(count));
    const char* const texts[] = {text1, text2, text3};
    // Three texts are passed in. A larger count sends "ERROR" for the extra ones, so the array is
    // not read past its end.
    for (u32 i = 0; i < count; ++i)
        UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetCallout", "%d%s", static_cast<int>(i),
                                                       i < std::size(texts) ? texts[i] : "ERROR");
    Call("ShowCallouts");
    m_CalloutActive = true;
}

void ModuleHud::ShowRollCallouts()
{
    const Tenura* shell = Tenura::GetSingleton();
    // Without a shell the classic board is assumed. The board decides only the second of the three
    // texts.
    const bool classic = shell == nullptr || shell->m_StartGameOptions.m_IsClassicBoard;
    ShowCalloutPopup(3, "T_RollDiceHUD", classic ? "T_ShowFlybyBoard" : "T_ShowFlyby", "T_ToggleMap");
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

// The flag covers a trade the display itself has been told about; the trade module is asked as
// well because it can be showing without the flag.
bool ModuleHud::IsTradeScreenShowing() const
{
    const ModuleHudTrade* trade = ModuleHudTrade::GetModule();
    return m_TradeScreenShowing || (trade != nullptr && trade->IsShowing());
}

// Gives the movie each player's starting figures. It does not touch the stored values, so the
// first frame update sends cash and net worth again where they differ from the records.
void ModuleHud::SetupHud()
{
    const Tenz::cTQCGameState* game = Game();
    const u32 players = game != nullptr ? std::min<u32>(game->GetNumPlayers(), kNumPlayers) : 0;
    for (u32 i = 0; i < players; ++i)
    {
        const Tenz::cTQPlayerState* player = game->GetPlayer(static_cast<s32>(i));
        if (player == nullptr)
            continue;
        // Room for the largest 32-bit number, 4294967295, which has ten digits, and the
        // terminator.
        char cash[12] = {};
        std::snprintf(cash, sizeof cash, "%u", static_cast<unsigned>(player->GetMoney()));
        UIScreenManager::CallKyvFunctionMultiArgFormat(
            kScreenId, "SetPlayerStats", "%d%s%d%L%d", static_cast<int>(i), cash,
            static_cast<int>(player->GetTotalWorth()), player->GetName(),
            player->GetPlayerType() != Tenz::ePT_Human ? 1 : 0);
    }
}

// Sends whichever parts of a player's panel have changed. Callers leave a part out with a null
// name, setFocus false or kNoStatsKey. Nothing is stored while the screen is closed, so a change
// made then is still noticed after it opens.
void ModuleHud::UpdateHud(u32 player, u32 cash, u32 worth, const char* nameId, bool setFocus, u32 statsKey)
{
    if (!m_IsActive || player >= kNumPlayers)
        return;
    if (nameId != nullptr && *nameId != 0)
        UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetPlayerName", "%d%s",
                                                       static_cast<int>(player), nameId);
    if (cash != m_StoredPlayerCash[player])
    {
        // The record is updated together with the send. If only one of them happened, the panel
        // would either stay out of date or be sent again each frame.
        m_StoredPlayerCash[player] = cash;
        UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetPlayerCash", "%d%L",
                                                       static_cast<int>(player), FormatMoney(cash).text);
    }
    if (worth != m_StoredPlayerWorth[player])
    {
        m_StoredPlayerWorth[player] = worth;
        UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetPlayerNet", "%d%L",
                                                       static_cast<int>(player), FormatMoney(worth).text);
    }
    if (setFocus)
        CallWithPlayer("SetCurrentPlayer", player);
    // The full panel is sent only for a new key, so repeated messages with the same key cost
    // nothing.
    if (statsKey == kNoStatsKey || statsKey == m_StoredPlayerToken[player])
        return;
    m_StoredPlayerToken[player] = statsKey;
    const Tenz::cTQCGameState* game = Game();
    const Tenz::cTQPlayerState* state = game != nullptr && player < game->GetNumPlayers()
                                            ? game->GetPlayer(static_cast<s32>(player))
                                            : nullptr;
    UIScreenManager::CallKyvFunctionMultiArgFormat(
        kScreenId, "SetPlayerStats", "%d%d%d%L%d", static_cast<int>(player), static_cast<int>(cash),
        static_cast<int>(worth), state != nullptr ? state->GetName() : u"",
        state != nullptr && state->GetPlayerType() != Tenz::ePT_Human ? 1 : 0);
}

// Keeps the map's ownership marks current. It walks the players' own property lists and sends a
// square only when its status, owner or building level differs from the record.
void ModuleHud::UpdateHudProperties()
{
    Tenz::cTQCGameState* game = Game();
    if (game == nullptr)
        return;
    const u32 players = std::min<u32>(game->GetNumPlayers(), kNumPlayers);
    // A player who left takes the board back to unowned, once a frame; the
    // players still in send their squares again below.
    bool reset = false;
    for (u32 i = 0; i < players; ++i)
    {
        const Tenz::cTQPlayerState* player = game->GetPlayer(static_cast<s32>(i));
        if (player == nullptr || player->IsInPlay() || !m_IsPlayerInGame[i])
            continue;
        // Clearing the flag makes the departure count once. If two players leave in the same frame
        // both flags are cleared, but the board is reset a single time.
        m_IsPlayerInGame[i] = false;
        if (reset)
            continue;
        reset = true;
        for (u32 square = 0; square < kNumSquares; ++square)
        {
            // The records are reset along with the movie. With the old values left in place, the
            // loop below would find no difference and would not send the remaining players'
            // squares again.
            m_StoredPropertyStatus[square] = TENURA_HUD_PROPERTYSTATUS_UNOWNED;
            m_StoredPropertyOwnerId[square] = kNoOwner;
            m_StoredPropertyNumHouses[square] = 0;
            UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetPropertyStatus", "%d%d%d%d",
                                                           static_cast<int>(square), 0,
                                                           static_cast<int>(kNoOwner), 0);
        }
    }
    const cTenuraProfile::ClassicRuleSet* rules = game->GetRuleSet();
    // The level at which a property counts as having a hotel depends on the rules in use; without
    // rules it is the top level.
    const s32 hotelLock = rules != nullptr ? rules->mHotelLockLevel : cTQPropertyTile::kTopLevel;
    bool sent = false;
    for (u32 i = 0; i < players; ++i)
    {
        const Tenz::cTQPlayerState* player = game->GetPlayer(static_cast<s32>(i));
        if (player == nullptr || !player->IsInPlay())
            continue;
        const u16 owned = static_cast<u16>(player->GetNumOwnedProperties());
        cTQPropertyTile* const* properties = player->GetOwnedProperties();
        for (u32 k = 0; k < owned && k < Tenz::cTQPlayerState::kMaxOwnedProperties; ++k)
        {
            const cTQPropertyTile* property = properties[k];
            // The tile ID indexes the record arrays, so one beyond the map is skipped.
            if (property == nullptr || property->GetTileID() >= kNumSquares)
                continue;
            const u32 square = property->GetTileID();
            const s32 condition = property->GetLevel();
            // At or above the lock level the map shows a hotel, however many houses the rules ask
            // for: with a lock level of 4, level 4 becomes kMapHotelLevel. Lower levels pass
            // through, and a negative one becomes 0.
            const u32 level = condition >= hotelLock
                                  ? kMapHotelLevel
                                  : static_cast<u32>(std::clamp<s32>(condition, 0, kMapHotelLevel));
            const TenraHudPropertyStatus status = property->IsMortgaged()
                                                      ? TENURA_HUD_PROPERTYSTATUS_OWNED_BUT_MORTGAGED
                                                      : TENURA_HUD_PROPERTYSTATUS_OWNED;
            if (status == m_StoredPropertyStatus[square] && i == m_StoredPropertyOwnerId[square] &&
                level == m_StoredPropertyNumHouses[square])
                continue;
            m_StoredPropertyStatus[square] = status;
            m_StoredPropertyOwnerId[square] = i;
            m_StoredPropertyNumHouses[square] = level;
            UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetPropertyStatus", "%d%d%d%d",
                                                           static_cast<int>(square), static_cast<int>(status),
                                                           static_cast<int>(i), static_cast<int>(level));
            sent = true;
        }
    }
    // One call after all changed squares, so the movie redraws once and not for each square.
    if (sent)
        Call("UpdateProperties");
}

void ModuleHud::ShowDoublesTimes(u32 player, u32 times)
{
    CallWithTwo("DoublesTimes", player, times);
}

void ModuleHud::ShowDoubles(u32 player)
{
    CallWithPlayer("ShowDoubles", player);
}

void ModuleHud::HideDoubles(u32 player)
{
    CallWithPlayer("HideDoubles", player);
}

// The flag also switches off the emoticon input, because GetEmoticonAction gives no action while
// it is set.
void ModuleHud::HideAllPlayers()
{
    m_PlayersHidden = true;
    Call("HideAllPlayers");
}

void ModuleHud::ShowAllPlayers()
{
    m_PlayersHidden = false;
    Call("InitPlayers");
}

// Fills the deed card for a square and shows it. A missing game or an unknown tile is no failure:
// nothing is shown and the answer is still true.
bool ModuleHud::ShowLandingPlayerDeed(s32 tileId)
{
    Tenz::cTQCGameState* game = Game();
    const cTQTile* tile = game != nullptr ? game->GetTile(tileId) : nullptr;
    if (tile == nullptr)
        return true;
    const cTenuraProfile::ClassicRuleSet* rules = game->GetRuleSet();
    s64 value = 0;
    char16_t information[kDeedChars] = {};
    s32 housesToHotel = 0;
    switch (tile->GetType())
    {
    case eTT_Property:
    {
        const auto& property = static_cast<const cTQPropertyTile&>(*tile);
        // The hotel itself takes the last level, so the number of houses before it is one less: a
        // hotel at level 5 means 4 houses.
        housesToHotel = HotelLevel(property) - 1;
        FormatDeedBuildingCosts(property, information);
        // Kept in a local because the movie call below is given pointers into it.
        const DeedRents texts = FormatDeedRents(property);
        const MoneyText(&rents)[cTQPropertyTile::kNumLevels] = texts.rents;
        // Sent only for an ordinary property. The texts made by FormatMoney inside the argument
        // list live until the call has returned, which is long enough here.
        UIScreenManager::CallKyvFunctionMultiArgFormat(
            kScreenId, "SetDeedValues", "%L%L%L%L%L%L%L", FormatMoney(property.m_MortgageValue).text,
            texts.line, rents[1].text, rents[2].text, rents[3].text, rents[4].text, rents[5].text);
        break;
    }
    default:
        // Other squares have no building costs or rent table, so they carry one value, and
        // information stays empty.
        value = DeedSquareValue(*game, rules, *tile);
        break;
    }
    UIScreenManager::CallKyvFunctionMultiArgFormat(
        kScreenId, "SetDeedData", "%d%L%L%L%d", static_cast<int>(tile->GetTileID()), tile->GetName(),
        FormatMoney(value).text, information, static_cast<int>(housesToHotel));
    m_ShowingDeed = true;
    Call("ShowPropertyDeed");
    return true;
}

void ModuleHud::ShowMessagePopup(const char* text, u32 time)
{
    const char* message = text != nullptr ? text : "";
    // One popup is shown at a time. Later ones wait in the queue with their own dismiss time, and
    // the text is copied because the caller's string may be gone by then.
    if (m_MessagePopupActive)
    {
        m_MessagePopupQueue.push_back({message, time});
        return;
    }
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "ShowMessagePopup", "%s%d", message,
                                                   static_cast<int>(time));
    m_MessagePopupActive = true;
}

void ModuleHud::ShowMessagePopup(const char16_t* text, u32 time)
{
    // The queue and the movie call use narrow text, so wide text is converted before it joins the
    // same path.
    char message[kPopupChars] = {};
    static_cast<void>(ConvertWideToAscii(text, message, sizeof message));
    ShowMessagePopup(message, time);
}

// Shows the next waiting popup once the last has finished and kPopupGapFrames updates have passed.
// The counter also runs while a popup is up, but MessagePopupFinished sets it back to 0, so the
// gap is measured from the end of the popup.
void ModuleHud::UpdateMessagePopup()
{
    if (m_MessagePopupQueue.empty() || m_MessagePopupActive || m_MessagePopupFrameCount < kPopupGapFrames)
    {
        ++m_MessagePopupFrameCount;
        return;
    }
    // Taken out of the queue before it is shown, and kept in a local so that its text stays valid
    // for the call.
    const MessagePopupEntry next = std::move(m_MessagePopupQueue.front());
    m_MessagePopupQueue.pop_front();
    ShowMessagePopup(next.message.c_str(), next.time);
    m_MessagePopupFrameCount = 0;
}

void ModuleHud::MessagePopupFinished()
{
    // The movie reports this. Until it does, m_MessagePopupActive holds back the whole queue.
    m_MessagePopupActive = false;
    m_MessagePopupFrameCount = 0;
}

void ModuleHud::PressMenuPopupButton(s32 button)
{
    // Only the first answer counts. The flag is cleared with it, so a decision timer that runs out
    // just after the person has pressed cannot replace their choice.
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

// The movie's callback has no argument that says which button was pressed, so each button gets its
// own function through the template parameter. The result is dropped because the movie is always
// answered with undefined.
template <ModuleHud::TenuraHudAccountButton Pressed> KyvValue* Button(KyvValue*, int)
{
    if (ModuleHud* hud = ModuleHud::GetModule())
        static_cast<void>(hud->HudAccountButtonPressed(Pressed));
    return Undefined();
}

} // namespace

void UIHud::Initialize()
{
    using M = ModuleHud;
    // Ties the movie's function names to the display. Those names are fixed by the movie. The menu
    // buttons all end in HudAccountButtonPressed, so its checks apply to each of them.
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
        {"MessagePopupFinished", &ScreenNatives::Forward<M, &M::MessagePopupFinished, 0>},
        {"ScreenIsClosed", &ScreenNatives::ScreenIsClosed<ModuleHud::kScreenId>},
    };
    ScreenNatives::SetFunctions(*this, kNatives);
}

bool UIHud::RegisterExtension()
{
    return ScreenNatives::RegisterExtension<UIHud>();
}

} // namespace Mirel::UI
