// The heads-up display (screen 5): the players' panels (name, cash, net
// worth, the current player, jail cards, doubles, bankruptcy), the squares'
// owners, buildings and mortgages, the landing square's title deed, timed
// message popups, button callouts, the board-view overlay with its map of the
// tokens and the turn menu the rules engine hands to a person in the account
// phase, and the per-player emoticon menus. What it shows it sends to its
// movie by name through the screen manager; the movie's buttons come back
// through UIHud's natives.
//
// The display is the module of the level's HUD entity (one at a time,
// GetModule; null without one). It stays inactive until the game shell's
// MESSAGE_INIT_HUD sends the initial panels and opens the movie; from then on
// it polls the game state every frame and calls the movie only for what
// changed since it last told it.
//
// The turn menu: SetHudMenuButtons allows it and arms its buttons; one
// turn-ending button (end turn, pay off a debt, auction, declare bankruptcy)
// closes the person's account phase through the registered player client,
// disallows the menu and refuses further presses until the menu is handed out
// again. The trade and build buttons hand the person over to the trade and
// property-management screens. In an online game the overlay's opening starts
// the menu's decision timer and a button stops it.
//
// The rules engine reaches the display through GetPresenter, which forwards to
// the module while there is one. Main thread only.
#pragma once

#include <deque>
#include <string>

#include "entities/Entity.h"
#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "foundation/core/cTime.h"
#include "game/world/ManagerTenuraKyv.h"
#include "rules/PresenterHud.h"
#include "uiruntime/SDK/KyvExtObject.h"

namespace Jx::Input
{
struct ControllerState;
}

namespace Entities
{

// One popup waiting for the one showing to end.
struct MessagePopupEntry
{
    std::string message; // a text id or text the movie shows
    u32 time = 0;        // the display time handed to the movie
};

class ModuleHud final : public ModuleBase, public Tenz::iTQPresenterHud
{
public:
    static constexpr s32 kScreenId = 5; // UI_SCREEN_HUD
    static constexpr u32 kNumPlayers = 4;
    // Map positions: the squares 0-39, a token off the map, the jail cell.
    static constexpr u32 kNumSquares = 40;
    static constexpr u32 kOffTheMap = 40;
    static constexpr u32 kInJail = 41;
    static constexpr u32 kNumMapPositions = 42;
    // Tokens sharing a position take turns on the map, this many updates each.
    static constexpr u32 kTokenTurnUpdates = 8;
    static constexpr s32 kMaxMapJailCards = 2;
    static constexpr u32 kNumMenuItems = 4;
    // Emoticons 0-4 can be picked; 9 is a closed menu.
    static constexpr u32 kNumPickableEmoticons = TENURA_HUD_EMOTICON_TYPE_CONFUSED + 1;
    static constexpr u32 kEmoticonMenuClosed = TENURA_HUD_EMOTICON_TYPE_INVALID;
    static constexpr s32 kEmoticonRepeatMs = 1000;
    static constexpr s32 kEmoticonMenuTimeOutMs = 3500;
    // Controller inputs of the emoticon menu.
    static constexpr u32 kInputEmoticonSelect = 13;
    static constexpr u32 kInputEmoticonNext = 17;
    // UI sounds.
    static constexpr s32 kSoundFirstEmoticon = 21;
    static constexpr s32 kSoundEmoticonMenuOpen = 26;
    static constexpr s32 kSoundEmoticonMenuMove = 27;
    static constexpr s32 kSoundOverlayKey = 1;
    // The controller input that opens and closes the board view.
    static constexpr u32 kInputOverlay = 16;
    // The stats key that sends no stats.
    static constexpr u32 kNoStatsKey = 100;
    static constexpr u32 kNoOwner = 0xFFFFFFFFu;
    // A popup waits this many update frames after the one before it ended.
    static constexpr u32 kPopupGapFrames = 2;
    // Building levels as the map shows them: 0-4 houses, 5 a hotel.
    static constexpr u32 kMapHotelLevel = 5;

    enum TenraHudPropertyStatus : u32
    {
        TENURA_HUD_PROPERTYSTATUS_UNOWNED = 0,
        TENURA_HUD_PROPERTYSTATUS_OWNED = 1,
        TENURA_HUD_PROPERTYSTATUS_OWNED_BUT_MORTGAGED = 2,
    };

    enum TenuraHudEmoticonAction : s32
    {
        TENURA_HUD_EMOTICON_ACTION_LEFT = 0,
        TENURA_HUD_EMOTICON_ACTION_RIGHT = 1,
        TENURA_HUD_EMOTICON_ACTION_SELECT = 2,
        TENURA_HUD_EMOTICON_ACTION_TIMED_OUT = 3,
        TENURA_HUD_EMOTICON_ACTION_NONE = 4,
    };
    enum TenuraHudAccountButton : s32
    {
        TENURA_HUD_ACCOUNTBUTTON_TRADE = 0,
        TENURA_HUD_ACCOUNTBUTTON_BUILD = 1,
        TENURA_HUD_ACCOUNTBUTTON_MORTGAGE = 2,
        TENURA_HUD_ACCOUNTBUTTON_ROLL = 3,
        TENURA_HUD_ACCOUNTBUTTON_END_TURN = 4,
        TENURA_HUD_ACCOUNTBUTTON_DECLARE_BANKRUPTCY = 5,
        TENURA_HUD_ACCOUNTBUTTON_PAY_OFF_DEBT = 6,
        TENURA_HUD_ACCOUNTBUTTON_AUCTION = 7,
    };
    enum TenuraHudUpdateStatus : s32
    {
        TENURA_HUD_UPDATE = 0,
        TENURA_HUD_INITIAL_SETUP = 1,
    };

    ModuleHud(BlueprintModuleBase* blueprint, Entity& entity);
    ~ModuleHud() override;
    ModuleHud(const ModuleHud&) = delete;
    ModuleHud& operator=(const ModuleHud&) = delete;
    // The live display, or null.
    [[nodiscard]] static ModuleHud* GetModule() { return m_CurrentModuleHud; }
    // What the rules engine holds: the live display's operations, nothing
    // (and no trade screen shown by the display) without one.
    [[nodiscard]] static Tenz::iTQPresenterHud* GetPresenter();

    // Registers for MESSAGE_UPDATE_HUD, MESSAGE_INIT_HUD,
    // MESSAGE_LAUNCH_HUD_POPUP, MESSAGE_LAUNCH_HUD_BUTTON_CALLOUTS and
    // MESSAGE_HIDE_BUTTON_CALLOUTS.
    void LoadPostProcess() override;
    bool HandleMessage(const Message& message, u32 sender) override;
    // The overlay key, then (while active) the players' panels, emoticons,
    // popups, the squares and the open overlay's map; ticks every frame.
    s32 Update(const cTime& time) override;
    // No script data: "ModuleHudGet" and "ModuleHudSet" answer false.
    bool GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out) override;
    bool SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value) override;

    // Plays the opening sound and opens the movie; from then on the display
    // is active.
    void OpenKyvScreen();
    [[nodiscard]] bool IsActive() const { return m_IsActive; }
    // The initial panels of the game's players.
    void SetupHud();
    // A player's panel: what differs from the last sent (an empty or null
    // name sends none; a stats key of kNoStatsKey sends no stats).
    void UpdateHud(u32 player, u32 cash, u32 worth, const char* nameId, bool setFocus, u32 statsKey);
    // The squares' owners, levels and mortgages, and the players who left.
    void UpdateHudProperties();
    void ShowDoublesTimes(u32 player, u32 times);
    void ShowDoubles(u32 player);
    void HideDoubles(u32 player);
    void HideAllPlayers();
    void ShowAllPlayers();
    // Fills and shows the title deed of the square; true.
    bool ShowLandingPlayerDeed(s32 tileId);
    // A message popup: shown at once, or queued while another shows.
    void ShowMessagePopup(const char* text, u32 time);
    void ShowMessagePopup(const char16_t* text, u32 time);
    // The front of the queue, two update frames after the last popup ended.
    void UpdateMessagePopup();
    // The movie's popup ended.
    void MessagePopupFinished();
    // A new game of numPlayers players: the turn menu, overlay, menu popup
    // and message popups closed, and nothing of the game before kept (its
    // bankruptcies, jail cards, panels and squares are sent again).
    void ResetForNewGame(u32 numPlayers);

    // The turn menu.
    void SetHudMenuButtons(s32 amount, Tenz::eTQAuctionButton auction) override;
    void AllowHudMenu() { m_AllowHudMenu = true; }
    void DisallowHudMenu()
    {
        m_AllowHudMenu = false;
        m_RaiseMoneyAmount = 0;
    }
    // Sends the four menu items' states (nothing while the menu is disallowed).
    void UpdateMenuButtons(TenuraHudUpdateStatus status);
    // A menu button of the movie (or the decision timer's end of turn); false
    // when it was not handled: a press while the menu is not handed out or
    // after a turn-ending one, or no such button.
    bool HudAccountButtonPressed(s32 button);
    // The turn menu's buttons are put away.
    void HideMenu();

    // The board view.
    void ActivateOverlay() override;
    void DeactivateOverlay();
    // Draws the map of the tokens (only while active) and refreshes the menu
    // while the overlay is open.
    void UpdateOverlay();

    // The emoticon menus: a player's input read at now (none while the panels
    // are hidden or unless the player is a person with a client of their
    // own), and carried out.
    [[nodiscard]] TenuraHudEmoticonAction GetEmoticonAction(u32 player, const cTime& now) const;
    // What the player's controller record asks of the emoticon menu at now.
    [[nodiscard]] TenuraHudEmoticonAction
    ReadEmoticonInput(u32 player, const Jx::Input::ControllerState& state, const cTime& now) const;
    void PerformEmoticonAction(u32 player, TenuraHudEmoticonAction action);
    void SelectEmoticonMenuSelection(u32 player, u32 emoticon);
    // Shows an emoticon chosen elsewhere.
    void ForceEmoticonSelected(u32 emoticon, u32 player);
    static void PlayEmoticonSound(u32 emoticon);

    // Up to three callouts (text ids; more than three show "ERROR").
    void ShowCalloutPopup(u32 count, const char* text1, const char* text2, const char* text3);
    // The roll prompt's three callouts: roll, the fly-by (over the board on
    // the classic board) and the map.
    void ShowRollCallouts();
    void HideCallouts();
    void HidePropertyDeed();

    // Shown by a caller, or the trade screen is open.
    [[nodiscard]] bool IsTradeScreenShowing() const override;
    void PressMenuPopupButton(s32 button) override;

    // The screens the overlay leads to: a trade screen and a menu popup.
    void ShowTradeScreen(bool showing) { m_TradeScreenShowing = showing; }
    void ShowMenuPopup() { m_MenuPopupActive = true; }

    bool m_IsActive = false;
    bool m_OverlayActive = false;
    bool m_AllowHudMenu = false;
    bool m_CalloutActive = false;
    bool m_MessagePopupActive = false;
    u32 m_MessagePopupFrameCount = 0;
    s32 m_RaiseMoneyAmount = 0;
    Tenz::eTQAuctionButton m_NeedAuctionButton = Tenz::eTQAuctionButton_None;
    // The local person's client waits for the roll: closing the overlay shows
    // the roll prompt again.
    bool m_AwaitingRoll = false;
    bool m_ShowingDeed = false;
    bool m_PlayersHidden = true;
    bool m_EndTurnPressed = false;
    std::deque<MessagePopupEntry> m_MessagePopupQueue;
    bool m_PlayerBankruptSet[kNumPlayers] = {};
    s32 m_PlayerNumGOJCards[kNumPlayers] = {-1, -1, -1, -1};
    u32 m_StoredPlayerCash[kNumPlayers] = {};
    u32 m_StoredPlayerWorth[kNumPlayers] = {};
    u32 m_StoredPlayerToken[kNumPlayers] = {kNoStatsKey, kNoStatsKey, kNoStatsKey, kNoStatsKey};
    u32 m_ActiveTokenCounter[kNumMapPositions] = {};
    TenraHudPropertyStatus m_StoredPropertyStatus[kNumSquares] = {};
    u32 m_StoredPropertyOwnerId[kNumSquares];
    u32 m_StoredPropertyNumHouses[kNumSquares] = {};
    cTime m_LastEmoticonActivation[kNumPlayers];
    u32 m_PlayerEmotionSelection[kNumPlayers] = {kEmoticonMenuClosed, kEmoticonMenuClosed,
                                                 kEmoticonMenuClosed, kEmoticonMenuClosed};
    u32 m_PlayerEmotion[kNumPlayers] = {};
    cTime m_lastSelectionTime[kNumPlayers];
    bool m_IsPlayerInGame[kNumPlayers] = {};
    // Steps the map's shared positions; one for the whole program.
    static inline u32 s_FrameCount = 0;

    bool m_TradeScreenShowing = false;
    bool m_MenuPopupActive = false;
    s32 m_LastPopupButton = -1; // the button that last answered the menu popup

private:
    // What the display last sent of a game's players and squares forgotten;
    // the first numPlayers players in the game.
    void ForgetGameRecords(u32 numPlayers);
    // The decision-timer message of the turn menu for the simulator's active
    // player; nothing without a simulator.
    static void BroadcastDecisionTimer(bool show, u32 transaction);
    // The overlay key of the simulator's active player.
    void ReadOverlayKey();
    // Bankruptcy, jail cards, the panel and the emoticons of each player.
    void UpdatePlayers(const cTime& time);

    static inline ModuleHud* m_CurrentModuleHud = nullptr;
};

class BlueprintModuleHud final : public BlueprintModuleBase
{
public:
    BlueprintModuleHud() { SetKindOf(KindOf::KINDOF_HUD); }
    static BlueprintModuleBase* Construct();
    ModuleBase* InstantiateModule(Entity& entity) override { return new ModuleHud(this, entity); }
};

} // namespace Entities

namespace Mirel::UI
{

// The display movie's object, "UIHud": the board view's opening and closing,
// the turn menu's buttons, the popup's end and the sound and closing reports.
class UIHud final : public KyvExtObject
{
public:
    UIHud() : KyvExtObject(16) {}
    const char* GetName() override { return "UIHud"; }
    void Initialize() override;
    // Makes the object and registers it with the running movie runtime; false
    // when the runtime refuses it or has no memory for it.
    static bool RegisterExtension();
};

} // namespace Mirel::UI
