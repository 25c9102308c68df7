// The display's board view and turn menu on the classic board: the menu items
// handed to a person, the buttons and the screens they lead to, the overlay
// with and without the menu, the map of the tokens, the emoticon menus, and a
// small movie pressing the buttons through its natives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/ManagerTenuraKyv.h"
#include "input/InputManManager.h"
#include "rules/clients/TQCPlayerClient.h"
#include "rules/state/TQClassicBoard.h"
#include "rules/state/TQPropertyTile.h"
#include "tests/entities/EntityTestSupport.h"
#include "tests/foundation/core/SceneLogRecorder.h"
#include "tests/game/world/BoardEntities.h"
#include "tests/ui/GameWithoutABoard.h"
#include "tests/ui/HudWorld.h"
#include "tests/ui/ScreenCalls.h"
#include "tests/ui/UiHostTestSupport.h"
#include "ui/KyvUiHost.h"
#include "ui/ModuleHud.h"
#include "ui/ModuleHudTrade.h"
#include "ui/UIScreenManager.h"

using namespace Entities;

namespace
{

constexpr s32 kBrown = 1;

class HudMenu : public UiTest::HudWorld
{
protected:
    void SetUp() override
    {
        HudWorld::SetUp();
        BoardEntities::PlaceOne(*m_Manager, "Trade", new BlueprintModuleHudTrade());
        ASSERT_NE(ModuleHudTrade::GetModule(), nullptr);
    }
    static void Stand(s32 seat, s32 square) { Player(seat).SetCurrentTile(Game().GetTile(square)); }
};

TEST_F(HudMenu, TheMenuItemsFollowTheDebtTheAuctionStateAndWhatThePlayerHas)
{
    struct Case
    {
        const char* what;
        s32 amount;
        Tenz::eTQAuctionButton auction;
        s32 cash;
        bool owns;
        s32 partnerCash;
        const char* items; // items 0-3 enabled
    };
    const Case cases[] = {
        {"nothing owed, nothing held", 0, Tenz::eTQAuctionButton_None, 0, false, 100, "1001"},
        {"a street and a partner with money", 0, Tenz::eTQAuctionButton_None, 0, true, 100, "1111"},
        {"money and a partner with only money", 0, Tenz::eTQAuctionButton_None, 50, false, 100, "1001"},
        {"a debt above the cash", 300, Tenz::eTQAuctionButton_None, 100, true, 100, "0111"},
        {"a debt the cash covers", 300, Tenz::eTQAuctionButton_None, 300, true, 100, "1111"},
        {"a purchase to auction", 300, Tenz::eTQAuctionButton_Active, 100, true, 100, "1110"},
        {"a purchase to pay off", 300, Tenz::eTQAuctionButton_PayOffDebt, 100, true, 0, "0100"},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(Game().Load(Tenz::GetClassicBoard()));
        Player(0).m_Money = c.cash;
        Player(0).m_NumOwnedProperties = 0;
        if (c.owns)
            Give(0, kBrown);
        for (s32 seat = 1; seat < 4; ++seat)
            Player(seat).m_Money = seat == 1 ? c.partnerCash : 0;
        Clear();
        Hud().SetHudMenuButtons(c.amount, c.auction);
        std::vector<std::string> expected;
        if (c.amount > 0)
            expected = {"SetOweData " + std::to_string(c.amount), "ShowOweClip"};
        for (int item = 0; item < 4; ++item)
            expected.push_back("SetMenuItemState " + std::to_string(item) + " " + c.items[item]);
        EXPECT_EQ(Calls(), expected) << c.what;

        // While the overlay is open every update sends the items again.
        Hud().m_OverlayActive = true;
        Clear();
        Hud().UpdateMenuButtons(H::TENURA_HUD_UPDATE);
        for (int item = 0; item < 4; ++item)
            EXPECT_TRUE(Called((c.items[item] == '1' ? "ActivateMenuItem " : "DeactivateMenuItem ") +
                               std::to_string(item)))
                << c.what << " item " << item;
        Hud().m_OverlayActive = false;
    }
    // A disallowed menu sends nothing.
    Hud().DisallowHudMenu();
    Clear();
    Hud().UpdateMenuButtons(H::TENURA_HUD_INITIAL_SETUP);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Hud().m_RaiseMoneyAmount, 0);
}

TEST_F(HudMenu, ATurnEndingButtonClosesTheAccountsOnceUntilTheMenuIsHandedOutAgain)
{
    // Before the menu is handed out no button acts, the client's roll wait
    // included.
    {
        Tenz::cTQCPlayerClient waiting;
        m_Kyv.RegisterTQCPlayerClient(&waiting);
        for (s32 button = H::TENURA_HUD_ACCOUNTBUTTON_TRADE; button <= H::TENURA_HUD_ACCOUNTBUTTON_AUCTION;
             ++button)
            EXPECT_FALSE(Hud().HudAccountButtonPressed(button)) << button;
        EXPECT_EQ(m_Kyv.GetRegisteredTQCPlayerClient(), &waiting);
        EXPECT_TRUE(Calls().empty());
        EXPECT_FALSE(ModuleHudTrade::GetModule()->IsShowing());
        m_Kyv.RegisterTQCPlayerClient(nullptr);
    }
    for (const s32 button : {H::TENURA_HUD_ACCOUNTBUTTON_END_TURN, H::TENURA_HUD_ACCOUNTBUTTON_PAY_OFF_DEBT,
                             H::TENURA_HUD_ACCOUNTBUTTON_AUCTION})
    {
        Tenz::cTQCPlayerClient client;
        m_Kyv.RegisterTQCPlayerClient(&client);
        Hud().SetHudMenuButtons(200, Tenz::eTQAuctionButton_Active);
        Hud().ActivateOverlay();
        EXPECT_TRUE(Hud().m_OverlayActive);
        Clear();
        EXPECT_TRUE(Hud().HudAccountButtonPressed(button)) << button;
        EXPECT_FALSE(Hud().m_OverlayActive) << "the accounts closed through the client";
        EXPECT_EQ(m_Kyv.GetRegisteredTQCPlayerClient(), nullptr);
        EXPECT_FALSE(Hud().m_AllowHudMenu);
        EXPECT_EQ(Hud().m_RaiseMoneyAmount, 0);
        EXPECT_TRUE(Called("HideOweClip"));
        EXPECT_TRUE(Called("HideBankruptcyPopup"));

        // A second press, of any button, is refused and sends nothing.
        Clear();
        for (s32 again = H::TENURA_HUD_ACCOUNTBUTTON_TRADE; again <= H::TENURA_HUD_ACCOUNTBUTTON_AUCTION;
             ++again)
            EXPECT_FALSE(Hud().HudAccountButtonPressed(again)) << again;
        EXPECT_TRUE(m_Log.lines.empty());
    }
    // Handed out again, the buttons act; a button the menu has not is refused.
    Hud().SetHudMenuButtons(0, Tenz::eTQAuctionButton_None);
    EXPECT_TRUE(Hud().HudAccountButtonPressed(H::TENURA_HUD_ACCOUNTBUTTON_ROLL));
    EXPECT_TRUE(Hud().HudAccountButtonPressed(H::TENURA_HUD_ACCOUNTBUTTON_MORTGAGE));
    EXPECT_FALSE(Hud().HudAccountButtonPressed(8));
    EXPECT_FALSE(Hud().HudAccountButtonPressed(-1));
    // With no client registered the turn-ending button still disarms the menu.
    EXPECT_TRUE(Hud().HudAccountButtonPressed(H::TENURA_HUD_ACCOUNTBUTTON_DECLARE_BANKRUPTCY));
    EXPECT_TRUE(Hud().m_EndTurnPressed);
    EXPECT_FALSE(Hud().HudAccountButtonPressed(H::TENURA_HUD_ACCOUNTBUTTON_END_TURN));
}

TEST_F(HudMenu, TheTradeButtonOpensTheTradeScreenAndBuildClosesTheOverlay)
{
    Give(0, kBrown);
    Player(1).m_Money = 100;
    Hud().SetHudMenuButtons(0, Tenz::eTQAuctionButton_None);
    Hud().ActivateOverlay();
    Clear();
    EXPECT_TRUE(Hud().HudAccountButtonPressed(H::TENURA_HUD_ACCOUNTBUTTON_TRADE));
    EXPECT_TRUE(Called("HideMenu"));
    ASSERT_NE(ModuleHudTrade::GetModule(), nullptr);
    EXPECT_TRUE(ModuleHudTrade::GetModule()->IsShowing());
    EXPECT_EQ(ModuleHudTrade::GetModule()->m_Proposer, 0);
    EXPECT_TRUE(Hud().IsTradeScreenShowing());
    ModuleHudTrade::GetModule()->CloseAllTradeScreens();
    EXPECT_FALSE(Hud().IsTradeScreenShowing());
    EXPECT_TRUE(Hud().m_OverlayActive) << "the trade screen's way back opens the overlay";

    Clear();
    EXPECT_TRUE(Hud().HudAccountButtonPressed(H::TENURA_HUD_ACCOUNTBUTTON_BUILD));
    EXPECT_FALSE(Hud().m_OverlayActive);
    EXPECT_TRUE(Called("CloseBoardView"));
    EXPECT_FALSE(Hud().m_EndTurnPressed) << "the menu stays armed";
}

TEST_F(HudMenu, TheOverlayShowsTheMenuOnlyWhenAllowedAndClosingItBringsBackTheRollPrompt)
{
    Hud().m_ShowingDeed = true;
    Hud().ActivateOverlay();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"SetMenuState 0", "InitBoardView", "HideMenu"}));
    EXPECT_TRUE(Hud().m_ShowingDeed);

    // Allowed: the deed goes and the menu shows; the board view is not opened
    // twice.
    Hud().SetHudMenuButtons(0, Tenz::eTQAuctionButton_None);
    Clear();
    Hud().ActivateOverlay();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"HidePropertyDeed", "ShowMenu"}));
    EXPECT_FALSE(Hud().m_ShowingDeed);

    // The menu's state as the board view opens.
    const struct
    {
        s32 amount;
        Tenz::eTQAuctionButton auction;
        const char* state;
    } states[] = {{300, Tenz::eTQAuctionButton_Active, "SetMenuState 1"},
                  {300, Tenz::eTQAuctionButton_PayOffDebt, "SetMenuState 2"},
                  {0, Tenz::eTQAuctionButton_None, "SetMenuState 0"}};
    for (const auto& s : states)
    {
        Hud().DeactivateOverlay();
        Hud().SetHudMenuButtons(s.amount, s.auction);
        Clear();
        Hud().ActivateOverlay();
        EXPECT_TRUE(Called(s.state)) << s.state;
    }

    // Closing while the local person still has to roll shows the prompt again;
    // otherwise the callouts go.
    Tenz::cTQCPlayerClient client;
    m_Kyv.RegisterTQCPlayerClient(&client);
    Hud().m_AwaitingRoll = true;
    Clear();
    Hud().DeactivateOverlay();
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "CloseBoardView", "SetNumCallouts 3", "SetCallout 0 T_RollDiceHUD",
                           "SetCallout 1 T_ShowFlybyBoard", "SetCallout 2 T_ToggleMap", "ShowCallouts"}));
    EXPECT_TRUE(Hud().m_CalloutActive);
    Hud().m_AwaitingRoll = false;
    Clear();
    Hud().DeactivateOverlay();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"CloseBoardView", "HideCallouts"}));
    EXPECT_FALSE(Hud().m_CalloutActive);
    m_Kyv.RegisterTQCPlayerClient(nullptr);
}

TEST_F(HudMenu, TokensSharingASquareTakeTurnsOnTheMapEightUpdatesEach)
{
    for (s32 seat = 0; seat < 4; ++seat)
        Stand(seat, 5);
    Hud().UpdateOverlay();
    EXPECT_TRUE(Calls().empty()) << "nothing is drawn while the display is inactive";
    Hud().OpenKyvScreen();
    // Line the shared counter up with a turn's start.
    while (H::s_FrameCount % H::kTokenTurnUpdates != 0)
        Hud().UpdateOverlay();
    std::string shown;
    for (u32 update = 0; update < 4 * H::kTokenTurnUpdates; ++update)
    {
        Clear();
        Hud().UpdateOverlay();
        std::string these;
        for (int seat = 0; seat < 4; ++seat)
            if (Called("ShowMapPlayer " + std::to_string(seat)))
                these += std::to_string(seat);
        ASSERT_EQ(these.size(), 1u) << "one token at a time, update " << update;
        shown += these;
    }
    // The counter moves as a turn starts: the second token first, then round.
    EXPECT_EQ(shown, "11111111222222223333333300000000");

    // A jailed player goes to the cell, more than two cards show as two, a
    // player alone is always shown, a bankrupt one never.
    Player(0).m_bInJail = true;
    Player(1).m_NumGetOutOfJailCards = 3;
    Stand(2, 12);
    Player(3).m_CurrentPlayerStatus = ePS_Bankrupt;
    Clear();
    Hud().UpdateOverlay();
    EXPECT_TRUE(Called("SendPlayerToJail 0"));
    EXPECT_TRUE(Called("ShowMapPlayer 0"));
    EXPECT_TRUE(Called("SetPlayer 1 5 2"));
    EXPECT_TRUE(Called("ShowMapPlayer 1"));
    EXPECT_TRUE(Called("ShowMapPlayer 2"));
    EXPECT_TRUE(Called("SetPlayer 3 40 0"));
    EXPECT_TRUE(Called("HideMapPlayer 3"));
    EXPECT_TRUE(Called("HideOweClip"));

    // A debt on an allowed menu shows what is still owed.
    Hud().SetHudMenuButtons(250, Tenz::eTQAuctionButton_None);
    Clear();
    Hud().UpdateOverlay();
    bool owed = false;
    for (const std::string& call : Calls())
        owed = owed || (call.rfind("UpdateAmountOwed ", 0) == 0 && call.find("250") != std::string::npos);
    EXPECT_TRUE(owed);
}

TEST_F(HudMenu, TheEmoticonMenuOpensMovesWrapsChoosesAndClosesByItself)
{
    const auto at = [](s32 ms) { return cTime::FromMs(ms); };
    Jx::Input::ControllerState none;
    Jx::Input::ControllerState select;
    select.mState[H::kInputEmoticonSelect] = 1.0f;
    select.mChangedOn[H::kInputEmoticonSelect] = true;
    Jx::Input::ControllerState next;
    next.mState[H::kInputEmoticonNext] = 1.0f;
    next.mChangedOn[H::kInputEmoticonNext] = true;
    Jx::Input::ControllerState held = select; // held from before: no press
    held.mChangedOn[H::kInputEmoticonSelect] = false;
    Jx::Input::ControllerState both = select;
    both.mState[H::kInputEmoticonNext] = 1.0f;
    both.mChangedOn[H::kInputEmoticonNext] = true;

    H& hud = Hud();
    hud.m_LastEmoticonActivation[1] = at(0);
    hud.m_lastSelectionTime[1] = at(0);
    // Closed: select opens only once more than a second has passed since the
    // last choice; the next input does nothing.
    EXPECT_EQ(hud.ReadEmoticonInput(1, select, at(1000)), H::TENURA_HUD_EMOTICON_ACTION_NONE);
    EXPECT_EQ(hud.ReadEmoticonInput(1, next, at(5000)), H::TENURA_HUD_EMOTICON_ACTION_NONE);
    EXPECT_EQ(hud.ReadEmoticonInput(1, held, at(5000)), H::TENURA_HUD_EMOTICON_ACTION_NONE);
    EXPECT_EQ(hud.ReadEmoticonInput(1, select, at(1001)), H::TENURA_HUD_EMOTICON_ACTION_SELECT);
    hud.m_PlayerEmotion[1] = 3;
    hud.PerformEmoticonAction(1, H::TENURA_HUD_EMOTICON_ACTION_SELECT);
    EXPECT_TRUE(Called("ShowEmoticonMenu 1 3")) << "the highlight starts on the last choice";
    EXPECT_TRUE(Logged("ui sound 26"));

    // Open: next moves the highlight up and wraps from 4 to 0; select wins
    // over next in one frame.
    hud.m_lastSelectionTime[1] = at(10000);
    EXPECT_EQ(hud.ReadEmoticonInput(1, next, at(10100)), H::TENURA_HUD_EMOTICON_ACTION_RIGHT);
    EXPECT_EQ(hud.ReadEmoticonInput(1, both, at(10100)), H::TENURA_HUD_EMOTICON_ACTION_SELECT);
    EXPECT_EQ(hud.ReadEmoticonInput(1, none, at(13500)), H::TENURA_HUD_EMOTICON_ACTION_NONE);
    EXPECT_EQ(hud.ReadEmoticonInput(1, none, at(13501)), H::TENURA_HUD_EMOTICON_ACTION_TIMED_OUT);
    Clear();
    hud.PerformEmoticonAction(1, H::TENURA_HUD_EMOTICON_ACTION_RIGHT);
    hud.PerformEmoticonAction(1, H::TENURA_HUD_EMOTICON_ACTION_RIGHT);
    hud.PerformEmoticonAction(1, H::TENURA_HUD_EMOTICON_ACTION_LEFT);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"EmoteChange 1 4", "EmoteChange 1 0", "EmoteChange 1 4"}));
    EXPECT_TRUE(Logged("ui sound 27"));

    // Choosing closes the menu with the emoticon's sound.
    Clear();
    hud.PerformEmoticonAction(1, H::TENURA_HUD_EMOTICON_ACTION_SELECT);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"EmoteEnter 1 4"}));
    EXPECT_TRUE(Logged("ui sound 25"));
    EXPECT_EQ(hud.m_PlayerEmotion[1], 4u);
    EXPECT_EQ(hud.m_PlayerEmotionSelection[1], H::kEmoticonMenuClosed);

    // Time-out closes an open menu; on a closed one it and a move do nothing.
    hud.PerformEmoticonAction(1, H::TENURA_HUD_EMOTICON_ACTION_SELECT);
    Clear();
    hud.PerformEmoticonAction(1, H::TENURA_HUD_EMOTICON_ACTION_TIMED_OUT);
    hud.PerformEmoticonAction(1, H::TENURA_HUD_EMOTICON_ACTION_TIMED_OUT);
    hud.PerformEmoticonAction(1, H::TENURA_HUD_EMOTICON_ACTION_RIGHT);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"HideEmoticonMenu 1"}));

    // No person's client of their own, hidden panels or a seat outside the
    // four: no input at all.
    EXPECT_EQ(hud.GetEmoticonAction(1, at(20000)), H::TENURA_HUD_EMOTICON_ACTION_NONE);
    EXPECT_EQ(hud.ReadEmoticonInput(4, select, at(20000)), H::TENURA_HUD_EMOTICON_ACTION_NONE);
    Clear();
    hud.PerformEmoticonAction(7, H::TENURA_HUD_EMOTICON_ACTION_SELECT);
    hud.ForceEmoticonSelected(9, 2);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"EmoticonSelected 9 2"}))
        << "no sound for a non-pickable one";
}

// A small display movie pressing the menu's buttons through its natives.
class HudMovie : public UiHostTest::WithUiHost<HudMenu>
{
protected:
    static void Play(const std::string& script)
    {
        UiHostTest::PlayScriptMovie("hud", script, &Mirel::UI::UIHud::RegisterExtension);
    }
    static std::string Native(const char* native, std::initializer_list<const char*> arguments = {})
    {
        return UiHostTest::CallNative("UIHud", native, arguments);
    }
};

TEST_F(HudMovie, TheMoviesButtonsReachTheMenuAndARepeatedEndOfTurnIsRefused)
{
    Give(0, kBrown);
    Player(1).m_Money = 100;
    Hud().SetHudMenuButtons(0, Tenz::eTQAuctionButton_None);
    Hud().ShowMessagePopup("T_Shown", 3);
    Play(Native("OpeningOverheadView") + Native("TradeButtonPressed", {"\"x\"", "7"}) +
         Native("EndTurnButtonPressed") + Native("ClosingOverheadView") + Native("EndTurnButtonPressed") +
         Native("PlaySound", {"3"}) + Native("MessagePopupFinished") + Native("ScreenIsClosed"));
    EXPECT_FALSE(Hud().m_MessagePopupActive) << "the movie's popup ended";
    EXPECT_TRUE(ModuleHudTrade::GetModule()->IsShowing()) << "the trade button opened the trade screen";
    EXPECT_TRUE(Called("InitBoardView"));
    EXPECT_TRUE(Hud().m_EndTurnPressed);
    EXPECT_FALSE(Hud().m_OverlayActive);
    EXPECT_TRUE(Logged("ui sound 3"));
    EXPECT_TRUE(Logged("ui screen 5 closed"));
    int hidden = 0;
    for (const std::string& call : Calls())
        hidden += call == "HideBankruptcyPopup" ? 1 : 0;
    EXPECT_EQ(hidden, 1) << "the second end of turn is refused";
}

} // namespace
