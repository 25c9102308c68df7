// The heads-up display (screen 5): the board-view overlay with its map of the
// tokens and the turn menu the rules engine hands to a person in the account
// phase, the per-player emoticon menus, the callouts and the information
// messages. What it shows it sends to its movie by name through the screen
// manager; the movie's buttons come back through UIHud's natives. Nothing is
// drawn or polled while the display is inactive (OpenKyvScreen opens it).
//
// The turn menu: SetHudMenuButtons allows it and arms its buttons; one
// turn-ending button (end turn, pay off a debt, auction, declare bankruptcy)
// closes the person's account phase through the registered player client,
// disallows the menu and refuses further presses until the menu is handed out
// again. The trade and build buttons hand the person over to the trade and
// property-management screens. In an online game the overlay's opening starts
// the menu's decision timer and a button stops it.
//
// The overlay's auction button state, the trade screen shown by a caller and
// the menu popup answered by the rules engine are kept here too. One display;
// main thread only.
#pragma once

#include <string>

#include "foundation/core/cTime.h"
#include "rules/PresenterHud.h"
#include "uiruntime/SDK/KyvExtObject.h"

namespace Jx::Input
{
struct ControllerState;
}

namespace Entities
{

class ModuleHud final : public Tenz::iTQPresenterHud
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
    static constexpr u32 kNumPickableEmoticons = 5;
    static constexpr u32 kEmoticonMenuClosed = 9;
    static constexpr s32 kEmoticonRepeatMs = 1000;
    static constexpr s32 kEmoticonMenuTimeOutMs = 3500;
    // Controller inputs of the emoticon menu.
    static constexpr u32 kInputEmoticonSelect = 13;
    static constexpr u32 kInputEmoticonNext = 17;
    // UI sounds.
    static constexpr s32 kSoundFirstEmoticon = 21;
    static constexpr s32 kSoundEmoticonMenuOpen = 26;
    static constexpr s32 kSoundEmoticonMenuMove = 27;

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

    ModuleHud();
    [[nodiscard]] static ModuleHud* GetSingleton();
    // The display the movie's natives reach.
    [[nodiscard]] static ModuleHud* GetModule() { return GetSingleton(); }

    // Plays the opening sound and opens the movie; from then on the display
    // is active.
    void OpenKyvScreen();
    [[nodiscard]] bool IsActive() const { return m_IsActive; }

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
    void HideCallouts();
    void HidePropertyDeed();

    // Shown by a caller, or the trade screen is open.
    [[nodiscard]] bool IsTradeScreenShowing() const override;
    void PressMenuPopupButton(s32 button) override;

    // The screens the overlay leads to: a trade screen and a menu popup.
    void ShowTradeScreen(bool showing) { m_TradeScreenShowing = showing; }
    void ShowMenuPopup() { m_MenuPopupActive = true; }
    // An information message that closes by itself after the seconds given
    // (the latest replaces any earlier one).
    void ShowMessagePopup(const char* text, u32 autoDismissSeconds);
    // Back to the state after construction.
    void Reset() { *this = ModuleHud(); }

    bool m_IsActive = false;
    bool m_OverlayActive = false;
    bool m_AllowHudMenu = false;
    bool m_CalloutActive = false;
    s32 m_RaiseMoneyAmount = 0;
    Tenz::eTQAuctionButton m_NeedAuctionButton = Tenz::eTQAuctionButton_None;
    // The local person's client waits for the roll: closing the overlay shows
    // the roll prompt again.
    bool m_AwaitingRoll = false;
    bool m_ShowingDeed = false;
    bool m_PlayersHidden = true;
    bool m_EndTurnPressed = false;
    u32 m_ActiveTokenCounter[kNumMapPositions] = {};
    cTime m_LastEmoticonActivation[kNumPlayers];
    u32 m_PlayerEmotionSelection[kNumPlayers] = {kEmoticonMenuClosed, kEmoticonMenuClosed,
                                                 kEmoticonMenuClosed, kEmoticonMenuClosed};
    u32 m_PlayerEmotion[kNumPlayers] = {};
    cTime m_lastSelectionTime[kNumPlayers];
    // Steps the map's shared positions; one for the whole program.
    static inline u32 s_FrameCount = 0;

    bool m_TradeScreenShowing = false;
    bool m_MenuPopupActive = false;
    s32 m_LastPopupButton = -1; // the button that last answered the menu popup
    std::string m_MessagePopup; // the last information message
    u32 m_MessagePopupSeconds = 0;

private:
    // The decision-timer message of the turn menu for the simulator's active
    // player; nothing without a simulator.
    static void BroadcastDecisionTimer(bool show, u32 transaction);
};

} // namespace Entities

namespace Mirel::UI
{

// The display movie's object, "UIHud": the board view's opening and closing,
// the turn menu's buttons and the sound and closing reports.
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
