// The display's own screens on the classic board: opening on the game shell's
// message, the players' panels polled every frame and sent only when they
// change, bankruptcy and the squares' owners, buildings and mortgages, the
// message popups' queue, the callouts, the title deeds and the overlay key.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "game/TenuraUIMessage.h"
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
#include "ui/ModuleHud.h"
#include "ui/MoneyText.h"
#include "ui/UIScreenManager.h"

using namespace Entities;

namespace
{

// These are numbers on the classic board, whose squares run from 0 to 39.
constexpr s32 kBrown1 = 1;
constexpr s32 kBrown2 = 3;
constexpr s32 kIncomeTax = 4;
constexpr s32 kStation = 5;
constexpr s32 kFreeParking = 20;
constexpr s32 kLuxuryTax = 38;

using UiTest::Money;

// The tests drive the display in two ways, by messages sent to its entity and by stepping its
// update, and read the result from the calls logged for its movie.
class HudDisplay : public UiTest::HudWorld
{
protected:
    template <u32 Id, class Payload> void Send(const Payload& payload)
    {
        // The message goes to the display's entity alone and not to the whole world, so no other
        // module can add calls of its own to the log.
        static_cast<void>(
            m_Manager->SendMessageToEntity(m_Hud, MessageGeneric<Payload, Id>(payload), kNoEntity));
    }
    template <u32 Id> void SendBare()
    {
        static_cast<void>(m_Manager->SendMessageToEntity(m_Hud, MessageGenericNoData<Id>(), kNoEntity));
    }
    // The display opened as the game shell opens it, its first frame stepped
    // and the log cleared.
    void Open()
    {
        SendBare<KilnorMessage::MESSAGE_INIT_HUD>();
        ASSERT_TRUE(Hud().IsActive());
        // The first frame after opening sends the panels and the owned squares in full. It is
        // stepped and cleared here so that a test sees only later changes.
        Step();
        Clear();
    }
    void Step() { static_cast<void>(Hud().Update(KESTRA::Clocks::GetActiveGameClock())); }
};

TEST_F(HudDisplay, TheGameShellsMessageSendsThePanelsAndOpensTheDisplayWhichThenPollsOnlyChanges)
{
    // Closed, the display polls nothing.
    Step();
    EXPECT_TRUE(Calls().empty());

    // The client and the menu buttons are set up beforehand so that the opening message has
    // something to undo: both must be gone once it has been handled.
    Tenz::cTQCPlayerClient client;
    m_Kyv.RegisterTQCPlayerClient(&client);
    Hud().SetHudMenuButtons(0, Tenz::eTQAuctionButton_None);
    // The four amounts, 1500 to 1503, differ, so a panel filled from the wrong seat would show.
    for (s32 seat = 0; seat < 4; ++seat)
        Player(seat).m_Money = 1500 + seat;
    SendBare<KilnorMessage::MESSAGE_INIT_HUD>();
    EXPECT_TRUE(Hud().IsActive());
    EXPECT_FALSE(Hud().m_AllowHudMenu);
    EXPECT_EQ(m_Kyv.GetRegisteredTQCPlayerClient(), nullptr);
    const std::vector<std::string> stats = Calls("SetPlayerStats ");
    ASSERT_EQ(stats.size(), 4u);
    // Searching backwards from position 0 can only match at the start, so this is a test for the
    // prefix; the text's own end is looked at below.
    EXPECT_EQ(stats[0].rfind("SetPlayerStats 0 1500 ", 0), 0u) << stats[0];
    EXPECT_EQ(stats[0].back(), '0') << "seat 0 is a person";
    EXPECT_EQ(stats[1].back(), '1') << "seat 1 is a computer";
    // The screen opens last, when the panels already have their values.
    EXPECT_EQ(Calls().back(), "OpenScreen");

    // The first frame sends every panel; an unchanged one is not sent again.
    Clear();
    Step();
    EXPECT_TRUE(Called("SetPlayerCash 0 " + Money(1500)));
    EXPECT_EQ(Calls("SetPlayerNet ").size(), 4u);
    Clear();
    Step();
    EXPECT_TRUE(Calls().empty());
    // Cash counts towards a player's total worth, so one change gives two calls, and the three
    // other panels stay silent.
    Player(2).m_Money += 50;
    Step();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"SetPlayerCash 2 " + Money(Player(2).GetMoney()),
                                                 "SetPlayerNet 2 " + Money(Player(2).GetTotalWorth())}));

    // A computer player's client set up: its name, and stand-in values that
    // the next frame's poll replaces.
    Clear();
    Hud().m_OverlayActive = true;
    KyvHudData data;
    data.m_PlayerIndex = 1;
    // No player here holds this amount. The next poll therefore finds a difference and sends the
    // real cash, although the player's money itself did not change.
    data.m_PlayerCash = 0xFFFFFFFFu;
    data.m_PlayerTotalWorth = 0xFFFFFFFFu;
    data.m_PlayerName = "T_Player2";
    data.m_PlayerToken = 1;
    Send<KilnorMessage::MESSAGE_UPDATE_HUD>(data);
    EXPECT_FALSE(Hud().m_OverlayActive) << "a panel update closes the board view";
    EXPECT_TRUE(Called("SetPlayerName 1 T_Player2"));
    // The focus flag was left at its default, so filling in a panel does not move the focus to it.
    EXPECT_FALSE(Called("SetCurrentPlayer 1"));
    EXPECT_EQ(Calls("SetPlayerStats ").size(), 1u);
    Clear();
    Step();
    EXPECT_TRUE(Called("SetPlayerCash 1 " + Money(Player(1).GetMoney())));
    // The round's start: focus, no stats.
    Clear();
    // A fresh payload, so that the name and token of the message before do not go out again with
    // this one.
    data = KyvHudData();
    data.m_PlayerIndex = 3;
    data.m_PlayerCash = static_cast<u32>(Player(3).GetMoney());
    data.m_PlayerTotalWorth = static_cast<u32>(Player(3).GetTotalWorth());
    data.m_SetFocus = true;
    Send<KilnorMessage::MESSAGE_UPDATE_HUD>(data);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"SetCurrentPlayer 3"}));
    // A player outside the four changes nothing.
    Clear();
    // Seats run from 0 to 3, so 4 is the first index past the panels, and even the focus flag has
    // no effect there.
    Hud().UpdateHud(4, 1, 1, "T_Player5", true, 1);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(HudDisplay, ABankruptcyResetsTheBoardOnceAndTheOthersSquaresAreSentAgain)
{
    // With the lock level at 5, the five houses on the first square are a hotel and the two on the
    // second are still houses.
    m_RuleSet.mHotelLockLevel = 5;
    Give(0, kBrown1, 5);        // a hotel
    Give(0, kBrown2, 2, false); // two houses
    Give(1, kStation, 0, true); // mortgaged
    Give(2, kLuxuryTax - 1, 3); // the last street but one
    Player(0).m_Money = 100;
    Open();
    EXPECT_TRUE(Calls().empty()) << "the squares went with the first frame";
    // Changes the display's record instead of the square itself. The poll compares the two, so
    // this one square is sent again and no other.
    Hud().m_StoredPropertyNumHouses[kBrown1] = 0;
    Step();
    // The numbers are the square, its state, its owner and its houses. State 0 is unowned, with
    // owner -1, 1 is owned and 2 is mortgaged; here square 1 belongs to seat 0 and has a hotel.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"SetPropertyStatus 1 1 0 5", "UpdateProperties"}));

    // Player 1 goes bankrupt and player 2 leaves in the same frame: one
    // reset of the 40 squares, then the owners still in send theirs again.
    Clear();
    Player(1).m_CurrentPlayerStatus = ePS_Bankrupt;
    Player(2).m_CurrentPlayerStatus = ePS_Inactive;
    Step();
    // Leaving the game resets the board as a bankruptcy does, but only the bankrupt player is
    // reported as such.
    EXPECT_EQ(Calls("SetPlayerBankrupt"), (std::vector<std::string>{"SetPlayerBankrupt 1"}));
    const std::vector<std::string> squares = Calls("SetPropertyStatus ");
    // 40 squares are reset, then the two of player 0 follow. Squares 5 and 37 are not sent again
    // because their owners are both out, and two resets would make far more than 42.
    ASSERT_EQ(squares.size(), 42u);
    EXPECT_EQ(squares[0], "SetPropertyStatus 0 0 -1 0");
    EXPECT_EQ(squares[40], "SetPropertyStatus 1 1 0 5");
    EXPECT_EQ(squares[41], "SetPropertyStatus 3 1 0 2");
    EXPECT_EQ(Calls().back(), "UpdateProperties");
    Clear();
    Step();
    EXPECT_TRUE(Calls().empty()) << "bankruptcy is told once";

    // The same display in a new game of three, its squares and panels as
    // the last game left them: everything is sent again, the fourth seat
    // out of play is not one who left, and bankruptcy is told again.
    Player(1).m_CurrentPlayerStatus = ePS_OnBoard;
    Player(2).m_CurrentPlayerStatus = ePS_OnBoard;
    Player(3).m_CurrentPlayerStatus = ePS_Inactive;
    // The count is the number of seats in play, so seat 3's inactive status is no departure and
    // must not set off a reset of the board.
    Hud().ResetForNewGame(3);
    SendBare<KilnorMessage::MESSAGE_INIT_HUD>();
    Clear();
    Step();
    // Just the four owned squares and no reset of 40, with the owners read anew from the game.
    EXPECT_EQ(Calls("SetPropertyStatus "),
              (std::vector<std::string>{"SetPropertyStatus 1 1 0 5", "SetPropertyStatus 3 1 0 2",
                                        "SetPropertyStatus 5 2 1 0", "SetPropertyStatus 37 1 2 3"}));
    // Player 0's cash is still 100. It goes out only because the new game dropped what the display
    // remembered as already sent.
    EXPECT_TRUE(Called("SetPlayerCash 0 " + Money(100)));
    EXPECT_TRUE(Called("UpdateJailCards 0 0"));
    Clear();
    Player(1).m_CurrentPlayerStatus = ePS_Bankrupt;
    Step();
    EXPECT_EQ(Calls("SetPlayerBankrupt"), (std::vector<std::string>{"SetPlayerBankrupt 1"}));
}

TEST_F(HudDisplay, AMortgageAJailCardAndAHotelAtTheLockLevelAreSent)
{
    // Four houses reach a lock level of 4, and that is a hotel. It is recorded and sent as 5, so
    // the movie sees the same number for a hotel under either level.
    m_RuleSet.mHotelLockLevel = 4;
    Give(0, kBrown1, 4);
    Open();
    EXPECT_EQ(Hud().m_StoredPropertyNumHouses[kBrown1], 5u) << "at the rule set's hotel level: a hotel";
    Square(kBrown1).m_Mortgaged = true;
    Player(3).m_NumGetOutOfJailCards = 1;
    Player(3).SetCurrentTile(Game().GetTile(kStation));
    Step();
    // The mortgage changes only the state, from 1 to 2; the building number goes out as before.
    EXPECT_TRUE(Called("SetPropertyStatus 1 2 0 5"));
    EXPECT_TRUE(Called("UpdateJailCards 3 1"));
    EXPECT_TRUE(Called("SetPlayer 3 5 1"));
}

TEST_F(HudDisplay, PopupsWaitForTheOneShowingAndTwoFramesAfterIt)
{
    Open();
    KyvHudPopup popup;
    popup.m_PopupString = "T_First";
    popup.m_AutoDismissTime = 3;
    Send<KilnorMessage::MESSAGE_LAUNCH_HUD_POPUP>(popup);
    popup.m_PopupString = "T_Second";
    Send<KilnorMessage::MESSAGE_LAUNCH_HUD_POPUP>(popup);
    // Text given directly joins the same queue as the popups named by a text id, and waits behind
    // them.
    Hud().ShowMessagePopup(u"Caf\u00e9", 5);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"ShowMessagePopup T_First 3"}));
    Step();
    Step();
    EXPECT_EQ(Calls().size(), 1u) << "nothing until the movie reports the end";
    // The count starts with the movie's report: the first and second steps after it pass in
    // silence, and the third shows the next popup.
    Hud().MessagePopupFinished();
    Step();
    Step();
    EXPECT_EQ(Calls().size(), 1u) << "two update frames pass";
    Step();
    EXPECT_EQ(Calls().back(), "ShowMessagePopup T_Second 3");
    Hud().MessagePopupFinished();
    Step();
    Step();
    Step();
    EXPECT_EQ(Calls().back(), "ShowMessagePopup Caf\\X00e9 5");
    EXPECT_TRUE(Hud().m_MessagePopupQueue.empty());
    // A new game shows no popup left from the last.
    Hud().ShowMessagePopup("T_Stale", 1);
    // The popup before was shown but not reported as finished, so one popup is still active and
    // another waits. Both have to be cleared: a flag left on would hold back the new game's popups
    // for a report that may not come.
    Hud().ResetForNewGame(4);
    EXPECT_TRUE(Hud().m_MessagePopupQueue.empty());
    EXPECT_FALSE(Hud().m_MessagePopupActive);
}

TEST_F(HudDisplay, CalloutsPastTheThirdShowErrorAndTheMessagesShowAndHideThem)
{
    KyvHudButtonCallout callouts;
    // The message has room for three texts but announces four, so the callout at index 3 gets
    // ERROR in place of a text.
    callouts.m_NumCallouts = 4;
    callouts.m_CalloutText1 = "T_RollDiceHUD";
    callouts.m_CalloutText2 = "T_ShowFlybyBoard";
    callouts.m_CalloutText3 = "T_ToggleMap";
    Send<KilnorMessage::MESSAGE_LAUNCH_HUD_BUTTON_CALLOUTS>(callouts);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"SetNumCallouts 4", "SetCallout 0 T_RollDiceHUD",
                                                 "SetCallout 1 T_ShowFlybyBoard", "SetCallout 2 T_ToggleMap",
                                                 "SetCallout 3 ERROR", "ShowCallouts"}));
    EXPECT_TRUE(Hud().m_CalloutActive);
    SendBare<KilnorMessage::MESSAGE_HIDE_BUTTON_CALLOUTS>();
    EXPECT_FALSE(Hud().m_CalloutActive);
    EXPECT_EQ(Calls().back(), "HideCallouts");
}

TEST_F(HudDisplay, TheDeedShowsEachKindOfSquaresValue)
{
    // Go's value is derived from these two: 200 times 2 gives the 400 expected below.
    m_RuleSet.mSalary = 200;
    m_RuleSet.mSalaryMultiplierOnGo = 2;
    m_RuleSet.mLuxuryTaxAmount = 75;
    m_RuleSet.mIncomeTaxAmount = 200;
    m_RuleSet.mIncomeTaxPercent = 10;
    Game().m_TaxBucket = 340;
    // The income tax shown is that of the player whose turn it is, so the worth of player 1
    // decides it.
    Game().m_CurrentPlayer = 1;
    Player(1).m_Money = 1505; // worth 1505: 10 per cent is 150.5, rounded up
    // With no properties counted, the total worth is the cash alone, which keeps the ten per cent
    // easy to follow.
    Player(1).m_NumOwnedProperties = 0;
    struct Case
    {
        const char* what;
        s32 square;
        // Rule 0 takes the flat amount, 1 the lesser of the two and 2 the percentage. With 200
        // flat and 151 as the percentage, rules 1 and 2 give the same here, so the check after the
        // loop lowers the flat amount.
        s16 incomeTaxRule;
        // -1 means that the square pays out the pot collected so far, and any amount from 0 up is
        // paid as it stands.
        s32 freeParking;
        s64 value;
    };
    const Case cases[] = {
        {"Go pays the salary times its multiplier", 0, 0, 0, 400},
        {"free parking's payout", kFreeParking, 0, 50, 50},
        {"free parking's pot", kFreeParking, 0, -1, 340},
        {"the flat income tax", kIncomeTax, 0, 0, 200},
        {"the lesser of the two", kIncomeTax, 1, 0, 151},
        {"the percentage", kIncomeTax, 2, 0, 151},
        {"the luxury tax", kLuxuryTax, 0, 0, 75},
    };
    for (const Case& c : cases)
    {
        m_RuleSet.mIncomeTaxRule = c.incomeTaxRule;
        m_RuleSet.mFreeParkingPayout = c.freeParking;
        Clear();
        EXPECT_TRUE(Hud().ShowLandingPlayerDeed(c.square));
        const std::vector<std::string> data = Calls("SetDeedData ");
        ASSERT_EQ(data.size(), 1u) << c.what;
        // The spaces on both sides keep an amount from matching inside a longer one, as 50 would
        // in 150.
        EXPECT_NE(data[0].find(" " + Money(c.value) + " "), std::string::npos) << c.what << ": " << data[0];
        EXPECT_EQ(Calls().back(), "ShowPropertyDeed") << c.what;
        EXPECT_TRUE(Calls("SetDeedValues").empty()) << c.what;
    }
    // Under the lesser rule a small flat amount wins.
    m_RuleSet.mIncomeTaxRule = 1;
    // Now the flat 100 is below the 151 of the percentage, so the other side of the comparison
    // wins.
    m_RuleSet.mIncomeTaxAmount = 100;
    Clear();
    EXPECT_TRUE(Hud().ShowLandingPlayerDeed(kIncomeTax));
    EXPECT_NE(Calls("SetDeedData ")[0].find(" " + Money(100) + " "), std::string::npos);

    // A street: the mortgage value and its rents, the first headed; a station
    // its rents as they are.
    Clear();
    EXPECT_TRUE(Hud().ShowLandingPlayerDeed(kBrown1));
    const cTQPropertyTile& street = Square(kBrown1);
    std::vector<std::string> values = Calls("SetDeedValues ");
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].rfind("SetDeedValues " + Money(street.m_MortgageValue) + " ", 0), 0u) << values[0];
    EXPECT_NE(values[0].find(" " + Money(street.GetRentFromHouses(0)) + " "), std::string::npos);
    EXPECT_NE(values[0].find(Money(street.GetRentFromHouses(5))), std::string::npos);
    EXPECT_EQ(Calls("SetDeedData ")[0].back(), '4') << "four houses before the hotel";
    EXPECT_TRUE(Hud().m_ShowingDeed);
    Clear();
    EXPECT_TRUE(Hud().ShowLandingPlayerDeed(kStation));
    values = Calls("SetDeedValues ");
    ASSERT_EQ(values.size(), 1u);
    // The six rents follow the mortgage value in order, from 0 to 5, and the whole call is
    // compared, so nothing else may be sent with them.
    EXPECT_EQ(values[0], "SetDeedValues " + Money(Square(kStation).m_MortgageValue) + " " +
                             Money(Square(kStation).GetRentFromHouses(0)) + " " +
                             Money(Square(kStation).GetRentFromHouses(1)) + " " +
                             Money(Square(kStation).GetRentFromHouses(2)) + " " +
                             Money(Square(kStation).GetRentFromHouses(3)) + " " +
                             Money(Square(kStation).GetRentFromHouses(4)) + " " +
                             Money(Square(kStation).GetRentFromHouses(5)));
    // No such square: nothing shown.
    Clear();
    // 40 is the first number past the board and -1 the last before it. The result is still true,
    // so a caller cannot tell from it whether a deed was shown.
    EXPECT_TRUE(Hud().ShowLandingPlayerDeed(40));
    EXPECT_TRUE(Hud().ShowLandingPlayerDeed(-1));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(HudDisplay, TheOverlayKeyOpensAndClosesTheBoardViewOnlyWhileThePersonWaitsForTheRoll)
{
    Jx::Input::InputManManager input;
    Open();
    Jx::Input::ControllerState pressed;
    // A key has a level and a mark for having just gone down. The display acts on the mark, which
    // is why the two are set separately here.
    pressed.mState[H::kInputOverlay] = 1.0f;
    pressed.mChangedOn[H::kInputOverlay] = true;
    input.SetControllerState(0, pressed);
    Step();
    EXPECT_FALSE(Hud().m_OverlayActive) << "no roll awaited";
    Hud().m_AwaitingRoll = true;
    // The controller state was not replaced since the last step, so its press mark is still on;
    // the awaited roll is the only thing that has changed.
    Step();
    EXPECT_TRUE(Hud().m_OverlayActive);
    EXPECT_TRUE(Logged("ui sound 1"));
    Jx::Input::ControllerState held = pressed;
    held.mChangedOn[H::kInputOverlay] = false;
    input.SetControllerState(0, held);
    Step();
    EXPECT_TRUE(Hud().m_OverlayActive) << "a held key is no new press";
    input.SetControllerState(0, pressed);
    Step();
    EXPECT_FALSE(Hud().m_OverlayActive);
    // Not while a headquarters sequence plays.
    m_Kyv.InHQSequence(true);
    // A step with the mark off, then one with it on, makes a fresh press. The view is closed at
    // this point, so the press would open it if it were let through.
    input.SetControllerState(0, held);
    Step();
    input.SetControllerState(0, pressed);
    Step();
    EXPECT_FALSE(Hud().m_OverlayActive) << "a headquarters sequence";
    // The same two steps now open the view, so it was the sequence alone that held the key back.
    m_Kyv.InHQSequence(false);
    input.SetControllerState(0, held);
    Step();
    input.SetControllerState(0, pressed);
    Step();
    EXPECT_TRUE(Hud().m_OverlayActive);
}

} // namespace
