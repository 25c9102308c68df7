/*
 * Checks what a seat holds and what is worked out from it: payments, property lists, worth and
 * group queries, metrics, the personality of a computer player and the factor by which it values a
 * property. Tests start from a Game with its seats and board, bring it to a situation through the
 * player's methods or by setting fields and tiles directly, and compare the outcome. Host objects
 * answer the rules' questions about clients and the profile, and one records the achievements
 * reported to it. The random channel, print sink and text hook live outside the Game, so tests
 * seed the channel just before the draw they predict and remove what they install.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StateTestSupport.h"
#include "rules/state/TQGameHost.h"
#include "rules/state/TQTextHooks.h"

namespace
{

using namespace StateTest;
using Tenz::cTQPlayerState;

// Construction and Init leave different defaults, so one can't stand in for the other: the income
// tax choice is 1 after construction but 0 after Init, and the status goes from inactive to on
// board. Both jail counters start at -1 rather than 0.
TEST(PlayerStateTest, ConstructionAndInit)
{
    cTQPlayerState fresh;
    EXPECT_EQ(fresh.GetPlayerStatus(), ePS_Inactive);
    EXPECT_EQ(fresh.m_bIncomeTaxChoice, 1);
    EXPECT_EQ(fresh.m_aiCounterPositions[39], -1);
    EXPECT_TRUE(fresh.m_bSubStateMachineProcessingEnabled);

    Game g;
    cTQPlayerState& p = g.Player(1);
    p.Init(u"A name that is far longer than the sixty-three characters a player name may hold", 4, 1);
    EXPECT_EQ(std::u16string(p.GetName()).size(), 63u);
    EXPECT_EQ(p.GetMoney(), 0);
    EXPECT_EQ(p.GetPlayerStatus(), ePS_OnBoard);
    EXPECT_EQ(p.GetTurnsInJail(), -1);
    EXPECT_EQ(p.GetTimesSentToJail(), -1);
    EXPECT_EQ(p.m_bIncomeTaxChoice, 0);
    EXPECT_EQ(p.m_SpeedDieBusChoice, -1);
    EXPECT_EQ(p.GetPlayerType(), Tenz::ePT_Human);
    EXPECT_EQ(p.m_pPersonalitySettings, nullptr);
    EXPECT_EQ(p.m_eAIDifficultyLevel, 3);
    EXPECT_EQ(p.m_onlineRank, 1500);
    EXPECT_EQ(p.m_MetricBankruptcyOrder, 4);
    EXPECT_EQ(std::string(p.GetPlayerPersonalityName()), "UNKNOWN");
}

TEST(PlayerStateTest, PayNeverTakesMoneyBelowZero)
{
    struct Case
    {
        const char* what;
        s32 money, amount;
        bool mayBankrupt;
        bool paid;
        s32 payerAfter, payeeAfter;
        ePlayerStatus status;
    };
    // Each row starts with a payee at 1500, so the exact payment ends at 0 and 1800. A payment is
    // made whole or not at all: one short, the 299 stays with the payer even when the failure
    // makes it bankrupt. A negative amount is refused without bankrupting anyone, including
    // INT32_MIN, which has no negative in s32.
    const Case cases[] = {
        {"exact", 300, 300, false, true, 0, 1800, ePS_OnBoard},
        {"one short", 299, 300, false, false, 299, 1500, ePS_OnBoard},
        {"one short, may go bankrupt", 299, 300, true, false, 299, 1500, ePS_Bankrupt},
        {"nothing", 0, 0, false, true, 0, 1500, ePS_OnBoard},
        {"negative", 300, -50, true, false, 300, 1500, ePS_OnBoard},
        {"negative at the edge", 300, INT32_MIN, true, false, 300, 1500, ePS_OnBoard},
    };
    for (const Case& c : cases)
    {
        Game g;
        cTQPlayerState& payer = g.Player(0);
        cTQPlayerState& payee = g.Player(1);
        payer.SetMoney(c.money);
        EXPECT_EQ(payer.Pay(&payee, c.amount, c.mayBankrupt), c.paid) << c.what;
        EXPECT_EQ(payer.GetMoney(), c.payerAfter) << c.what;
        EXPECT_EQ(payee.GetMoney(), c.payeeAfter) << c.what;
        EXPECT_EQ(payer.GetPlayerStatus(), c.status) << c.what;
        EXPECT_GE(payer.GetMoney(), 0) << c.what;
    }
    Game g;
    // The banker's balance is the same before and after paying 200 and receiving 700, so bank
    // payments change only the other side: seat 2 goes from 1500 to 1700 and then to 1000.
    cTQPlayerState* banker = g.state.GetBanker();
    EXPECT_TRUE(banker->Pay(&g.Player(2), 200, false));
    EXPECT_EQ(g.Player(2).GetMoney(), 1700);
    EXPECT_EQ(banker->GetMoney(), 1000000000);
    EXPECT_TRUE(g.Player(2).Pay(banker, 700, false));
    EXPECT_EQ(g.Player(2).GetMoney(), 1000);
    EXPECT_EQ(banker->GetMoney(), 1000000000);
    // A null payee is allowed: the 1000 leaves the payer and no seat is credited.
    EXPECT_TRUE(g.Player(2).Pay(nullptr, 1000, false));
    EXPECT_EQ(g.Player(2).GetMoney(), 0);
    // A payee's money stops at the top of the range.
    g.Player(3).SetMoney(INT32_MAX - 10);
    EXPECT_TRUE(banker->Pay(&g.Player(3), 500, false));
    EXPECT_EQ(g.Player(3).GetMoney(), INT32_MAX);
    // A negative amount is never set.
    g.Player(3).SetMoney(-1);
    EXPECT_EQ(g.Player(3).GetMoney(), INT32_MAX);
    EXPECT_EQ(g.Player(3).m_MetricsHighestCashOnHand, INT32_MAX - 10); // only SetMoney records it
}

TEST(PlayerStateTest, BuyingMovesThePropertyBetweenLists)
{
    Game g;
    cTQPlayerState& anna = g.Player(0);
    for (s32 square : {1, 6, 8})
        EXPECT_TRUE(anna.BuyProperty(&g.OnSquare(square), false, false, false));
    // The bank starts with all 28 properties, and each purchase takes one off its list, so three
    // purchases leave 25.
    EXPECT_EQ(g.state.GetBanker()->GetNumOwnedProperties(), 25);
    EXPECT_EQ(anna.m_MetricsNumberProperties[0], 3);
    EXPECT_EQ(anna.m_MetricsNumberTenuries[0], 0);
    EXPECT_TRUE(anna.BuyProperty(&g.OnSquare(3), false, false, false)); // completes the browns
    EXPECT_EQ(anna.m_MetricsNumberTenuries[0], 1);
    EXPECT_EQ(anna.m_MetricsNumberTenuries[1], 1);

    cTQPlayerState& ben = g.Player(1);
    // Buying from another seat needs no separate removal: the one call changes the owner, adds the
    // property to Ben's list and takes it off Anna's.
    EXPECT_TRUE(ben.BuyProperty(&g.OnSquare(1), true, false, true)); // loaded: not counted
    EXPECT_EQ(ben.m_MetricsNumberProperties[0], 0);
    EXPECT_EQ(g.OnSquare(1).GetOwner(), &ben);
    // The former last entry takes the place of the one that left.
    ASSERT_EQ(anna.GetNumOwnedProperties(), 3);
    // Anna's list was 1, 6, 8, 3. Taking out 1 moves 3 into index 0 and shortens the list to
    // three, so the order of purchase isn't kept, and an index held across a removal may mean
    // another property.
    EXPECT_EQ(anna.GetOwnedProperties()[0], &g.OnSquare(3));
    EXPECT_EQ(anna.GetOwnedProperties()[1], &g.OnSquare(6));
    EXPECT_EQ(anna.GetOwnedProperties()[2], &g.OnSquare(8));
    EXPECT_FALSE(anna.OwnsProperty(&g.OnSquare(1)));
    // The list refuses what would break it: no null property, no second entry for the same one,
    // and no removal of one that isn't there. Each refusal is reported as false.
    EXPECT_FALSE(anna.BuyProperty(nullptr, false, false, false));
    EXPECT_FALSE(anna.AddProperty(&g.OnSquare(6))); // already listed
    EXPECT_FALSE(anna.RemoveProperty(&g.OnSquare(39)));

    // Disowning clears the tile's owner as well as the seat's list entry, so the tile is left with
    // no owner at all.
    cTQPlayerState::DisownProperty(&g.OnSquare(6));
    EXPECT_EQ(g.OnSquare(6).GetOwner(), nullptr);
    EXPECT_EQ(anna.GetNumOwnedProperties(), 2);
}

// What reads the board keeps the version it saw: every change to a seat's
// money or to what it owns or has built moves the full count, a change of
// owner, building or mortgage the holdings count too (also when a square's
// level or mortgage is set outright); a query moves neither.
TEST(PlayerStateTest, EveryChangeToWhatASeatHoldsMovesTheBoardVersion)
{
    Game g;
    cTQPlayerState& anna = g.Player(0);
    cTQPlayerState& ben = g.Player(1);
    // Both counts are read before the change and compared after it. The holdings count is checked
    // in both directions, so a change of money alone fails the test if it moves that count. Only a
    // difference is asked for; one change may move a count by more than one.
    const auto moves = [](const char* what, bool holdings, auto&& change)
    {
        const u64 before = Tenz::sBoardVersion::Get();
        const u64 heldBefore = Tenz::sBoardVersion::GetHoldings();
        change();
        EXPECT_NE(Tenz::sBoardVersion::Get(), before) << what;
        EXPECT_EQ(Tenz::sBoardVersion::GetHoldings() != heldBefore, holdings) << what;
    };
    // These steps share one game and build on each other: square 1 goes from the bank to Anna and
    // then to Ben, gets a building before one is sold, and is disowned last. Moving a step can
    // make a later one fail for want of its starting state.
    moves("set money", false, [&] { anna.SetMoney(900); });
    moves("pay a seat", false, [&] { EXPECT_TRUE(anna.Pay(&ben, 100, false)); });
    moves("pay the bank", false, [&] { EXPECT_TRUE(anna.Pay(g.state.GetBanker(), 100, false)); });
    moves("buy", true, [&] { EXPECT_TRUE(anna.BuyProperty(&g.OnSquare(1), false, false, false)); });
    moves("take from a seat", true,
          [&] { EXPECT_TRUE(ben.BuyProperty(&g.OnSquare(1), true, false, false)); });
    moves("build", true, [&] { EXPECT_TRUE(g.OnSquare(1).AddBuilding()); });
    moves("sell a building", true, [&] { EXPECT_GT(g.OnSquare(1).SellBuilding(), 0); });
    moves("disown", true, [&] { cTQPlayerState::DisownProperty(&g.OnSquare(1)); });
    moves("a level set outright", true, [&] { g.OnSquare(3).SetLevel(2); });
    moves("a mortgage set outright", true, [&] { g.OnSquare(3).SetMortgaged(true); });

    // One reading covers all four queries. Checking the full count is enough, since the changes
    // above that move the holdings count move the full one too.
    const u64 before = Tenz::sBoardVersion::Get();
    static_cast<void>(anna.CalcMoneyFromAssets());
    static_cast<void>(anna.GetTotalWorth());
    static_cast<void>(g.state.GetNumHousesLeft());
    static_cast<void>(anna.WorthFactorOfProperty(&g.OnSquare(3), false, nullptr, 0));
    EXPECT_EQ(Tenz::sBoardVersion::Get(), before);
}

TEST(PlayerStateTest, WorthFigures)
{
    Game g;
    cTQPlayerState& p = g.Player(0);
    // The three sites cover the cases that the sums below tell apart: 39 is built on, 37 is
    // mortgaged and 1 is bare.
    g.Give(0, 39);
    g.Give(0, 37);
    g.Give(0, 1);
    g.OnSquare(39).SetLevel(2);
    g.OnSquare(37).SetMortgaged(true);
    // 1500 + (400 + 2 x 200) + (350 - 175) + 60
    EXPECT_EQ(p.GetTotalWorth(), 2535);
    // 1500 + (200 + 2 x 100) + 30; the mortgaged one adds nothing
    EXPECT_EQ(p.CalcMoneyFromAssets(), 1930);
    // 1500 + 30: only unmortgaged properties without buildings
    EXPECT_EQ(p.CalcMoneyFromMortgaging(), 1530);
    // Level 5 counts as one hotel and not as five houses, so the two houses on square 39 remain
    // the only ones.
    g.OnSquare(1).SetLevel(5);
    EXPECT_EQ(p.GetNumHouses(), 2);
    EXPECT_EQ(p.GetNumHotels(), 1);
    EXPECT_EQ(p.CalcNumUnlockedOwnedProperties(), 2);
    p.MetricsRecomputeTotalWorth();
    EXPECT_EQ(p.m_MetricHighestTotalWorth, p.GetTotalWorth());
}

TEST(PlayerStateTest, GroupQueries)
{
    struct Case
    {
        const char* what;
        std::vector<s32> squares;
        bool onlyOne, allStations, allUtilities, everyColour;
        s32 groups;
    };
    // The rows separate near misses from full groups. Two complete groups fail the only-one query,
    // which asks for exactly one. Squares 1 to 37 in the fifth row touch eight colours without
    // completing a group, and leaving out 37 in the sixth turns that query false.
    const Case cases[] = {
        {"four stations", {5, 15, 25, 35}, true, true, false, false, 1},
        {"three stations", {5, 15, 25}, false, false, false, false, 0},
        {"both utilities", {12, 28}, true, false, true, false, 1},
        {"browns and blues", {1, 3, 37, 39}, false, false, false, false, 2},
        {"one of every colour", {1, 6, 11, 16, 21, 26, 31, 37}, false, false, false, true, 0},
        {"seven colours", {1, 6, 11, 16, 21, 26, 31}, false, false, false, false, 0},
        {"one site", {39}, false, false, false, false, 0},
    };
    for (const Case& c : cases)
    {
        Game g;
        for (s32 square : c.squares)
            g.Give(2, square);
        const cTQPlayerState& p = g.Player(2);
        EXPECT_EQ(p.OwnsOnlyOneTenura(), c.onlyOne) << c.what;
        EXPECT_EQ(p.OwnsAllRailroads(), c.allStations) << c.what;
        EXPECT_EQ(p.OwnsAllUtilities(), c.allUtilities) << c.what;
        EXPECT_EQ(p.OwnsOneOfEveryColor(), c.everyColour) << c.what;
        EXPECT_EQ(p.NumTenuriesOwned(), c.groups) << c.what;
        EXPECT_EQ(p.OwnsATenura(), c.groups > 0) << c.what;
        // This query means at least the given number: the browns and blues row passes with two
        // groups, the stations row fails with one.
        EXPECT_EQ(p.OwnsNumTenuries(2), c.groups >= 2) << c.what;
    }
}

TEST(PlayerStateTest, JailCardsDiceAndBankruptcy)
{
    Game g;
    cTQPlayerState& p = g.Player(0);
    EXPECT_FALSE(p.UseGetOutOfJailCard());
    p.AddGetOutOfJailCard();
    EXPECT_TRUE(p.UseGetOutOfJailCard());
    EXPECT_EQ(p.GetNumGetOutOfJailCards(), 0);

    EXPECT_FALSE(p.WasDoubleRolled()); // no roll yet
    ASSERT_TRUE(g.state.SetPlayerDice(0, 2, 2, 2));
    EXPECT_TRUE(p.WasDoubleRolled());
    EXPECT_TRUE(p.WasTripleRolled());
    ASSERT_TRUE(g.state.SetPlayerDice(0, 5, 5, 5)); // the speed die shows 1-3 for a triple
    EXPECT_FALSE(p.WasTripleRolled());
    p.IncrementDoubleCount();
    // The increment feeds both the current run of doubles and a metric. ResetDice then clears the
    // dice value and the run.
    EXPECT_EQ(p.GetNumDoublesRolled(), 1);
    EXPECT_EQ(p.m_MetricsNumberTimesRolledDoubles[1], 1);
    p.ResetDice();
    EXPECT_EQ(p.m_iDieValue, 0);
    EXPECT_EQ(p.GetNumDoublesRolled(), 0);
    p.SetHasPassedGo(true);
    EXPECT_EQ(p.m_MetricsTimesPassedGo[0], 1);
    // Clearing the saved metrics must leave entry 0 of the pair standing; entry 1 reads 0
    // afterwards.
    p.ClearSavedMetrics();
    EXPECT_EQ(p.m_MetricsTimesPassedGo[0], 1);
    EXPECT_EQ(p.m_MetricsTimesPassedGo[1], 0);

    std::vector<std::string> lines;
    // The sink is a plain function with a context pointer, so the lambda captures nothing and gets
    // the vector through c. That vector is local, so the sink has to be removed before the test
    // ends, or later prints would write through a dangling pointer.
    SetTenzPrintSink([](const char* text, void* c)
                     { static_cast<std::vector<std::string>*>(c)->push_back(text); },
                     &lines);
    g.state.m_CurrentTurnIndex = 12;
    // The order is counted from 0 as seats fail: seat 2 goes first and gets 0, seat 0 gets 1. The
    // round is copied from the turn index, here 12.
    g.Player(2).BankruptPlayer();
    g.Player(0).BankruptPlayer();
    SetTenzPrintSink(nullptr, nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{"Cleo is Bankrupt!\n", "Anna is Bankrupt!\n"}));
    EXPECT_EQ(g.Player(2).m_MetricBankruptcyOrder, 0);
    EXPECT_EQ(g.Player(0).m_MetricBankruptcyOrder, 1);
    EXPECT_EQ(g.Player(0).m_BankruptcyRound, 12);
    EXPECT_EQ(g.Player(0).GetPlayerStatus(), ePS_Bankrupt);
}

TEST(PlayerStateTest, MetricsTablesIgnoreUnknownIndices)
{
    Game g;
    cTQPlayerState& p = g.Player(0);
    // The bargain table keeps the highest figure for each property: 30 stays when 10 follows. The
    // best one overall is then property 9 with 80.
    p.MetricsUpdateBestBargainInAuction(4, 30);
    p.MetricsUpdateBestBargainInAuction(4, 10); // only raised
    p.MetricsUpdateBestBargainInAuction(9, 80);
    p.MetricsUpdateAmountOverpaidInAuction(2, 500);
    s32 amount = -1;
    EXPECT_EQ(p.GetMetricsPropertyIdOfBestAuctionBargain(&amount), 9);
    EXPECT_EQ(amount, 80);
    EXPECT_EQ(p.GetMetricsPropertyIdOfLargestAuctionLoss(&amount), 2);
    EXPECT_EQ(p.GetMetricsBestBargainInAuction(4), 30);
    // With no rent recorded yet the id is -1 and the amount is set to 0, so a caller has to check
    // the id before using it as an index.
    EXPECT_EQ(p.GetMetricsPropertyIdThatCollectedMostInRent(&amount), -1);
    EXPECT_EQ(amount, 0);
    // Seat 2 is recorded first on purpose: with 50 each the answer is seat 1, so a tie goes to the
    // lower seat index and not to the earlier payment.
    p.MetricsUpdateAmountCollectedInRentFromPlayer(2, 50);
    p.MetricsUpdateAmountCollectedInRentFromPlayer(1, 50); // first on ties
    p.MetricsUpdateAmountCollectedInRentFromPlayer(1, 0);
    EXPECT_EQ(p.GetMetricsPlayerIdCollectedMostRentFrom(nullptr), 1);
    // Rent adds up per property and stops at the top of the range. A wrapped sum would be -2, and
    // property 27 would no longer be found as the highest.
    p.MetricsUpdateAmountCollectedInRentForProperty(27, INT32_MAX);
    p.MetricsUpdateAmountCollectedInRentForProperty(27, INT32_MAX);
    EXPECT_EQ(p.GetMetricsPropertyIdThatCollectedMostInRent(&amount), 27);
    EXPECT_EQ(amount, INT32_MAX);

    // The tables are copied before the bad calls so that every entry can be compared afterwards.
    // An index quietly moved into range, such as -1 treated as 0, would show up as a changed entry
    // 0.
    const std::vector<s32> rent(p.m_MetricsAmountCollectedInRent, p.m_MetricsAmountCollectedInRent + 28);
    const std::vector<s32> overpaid(p.m_MetricsHighestAmountOverpaidInAuction,
                                    p.m_MetricsHighestAmountOverpaidInAuction + 28);
    const std::vector<s32> bargain(p.m_MetricsBestBargainInAuction, p.m_MetricsBestBargainInAuction + 28);
    const std::vector<s32> fromSeat(p.m_MetricsRentCollectedFromPlayer,
                                    p.m_MetricsRentCollectedFromPlayer + 4);
    // The property tables have entries 0 to 27, so these are the values just below, just past and
    // far beyond them. Updates are ignored and reads give 0. The seat table has four entries,
    // which makes 4 its first bad index.
    for (s32 bad : {-1, 28, 1000})
    {
        p.MetricsUpdateAmountCollectedInRentForProperty(bad, 5);
        p.MetricsUpdateAmountOverpaidInAuction(bad, 5);
        p.MetricsUpdateBestBargainInAuction(bad, 5);
        p.SetMetricsAmountOverpaidInAuction(bad, 5);
        p.SetMetricsBestBargainInAuction(bad, 5);
        EXPECT_EQ(p.GetMetricsAmountOverpaidInAuction(bad), 0);
        EXPECT_EQ(p.GetMetricsBestBargainInAuction(bad), 0);
    }
    for (s32 bad : {-1, 4})
        p.MetricsUpdateAmountCollectedInRentFromPlayer(bad, 5);
    EXPECT_EQ(std::vector<s32>(p.m_MetricsAmountCollectedInRent, p.m_MetricsAmountCollectedInRent + 28),
              rent);
    EXPECT_EQ(std::vector<s32>(p.m_MetricsHighestAmountOverpaidInAuction,
                               p.m_MetricsHighestAmountOverpaidInAuction + 28),
              overpaid);
    EXPECT_EQ(std::vector<s32>(p.m_MetricsBestBargainInAuction, p.m_MetricsBestBargainInAuction + 28),
              bargain);
    EXPECT_EQ(std::vector<s32>(p.m_MetricsRentCollectedFromPlayer, p.m_MetricsRentCollectedFromPlayer + 4),
              fromSeat);
}

// The first seed of the client channel whose next Rand(0, n) gives k.
s32 ClientSeedDrawing(s32 k, s32 n)
{
    // Seeds are tried on a private manager, so the search leaves the global channels alone. The
    // loop has no limit of its own: k must be a value that Rand can give for this n.
    for (s32 seed = 1;; ++seed)
    {
        cRandomNumberChannelManager probe;
        probe.SetSeed(RAND_CLIENT, seed);
        if (probe.Rand(RAND_CLIENT, 0, n) == k)
            return seed;
    }
}

// The world's personalities become the person's and two computer ones, A and B.
void KeepOnlyThePersonAndTwoComputers(EditableWorld& w)
{
    // The order of the names matters: a draw counts through the free computer personalities in
    // list order, so 0 picks A and 1 picks B while both are free.
    w.personalities.clear();
    for (const char* name : {"T_AIPER_HUMANPLAYER", "T_AIPER_A", "T_AIPER_B"})
    {
        Tenz::sTQPersonalityData p;
        p.m_PersonalityName = name;
        w.personalities.push_back(p);
    }
}

TEST(PersonalityTest, RandomChoiceTakesTheDrawnFreePersonality)
{
    EditableWorld w;
    KeepOnlyThePersonAndTwoComputers(w);
    for (s32 k : {0, 1})
    {
        Game g(0, w.Build());
        g.Player(0).SetPlayerType(Tenz::ePT_Human);
        EXPECT_EQ(std::string(g.Player(0).GetPlayerPersonalityName()), "T_AIPER_HUMANPLAYER");
        // The seed predicts only the next draw of the client channel, so nothing may draw between
        // this line and the change of type. The range is 2 because A and B are both free.
        g_RandomNumberChannelManager.SetSeed(RAND_CLIENT, ClientSeedDrawing(k, 2));
        g.Player(1).SetPlayerType(Tenz::ePT_AI);
        EXPECT_EQ(std::string(g.Player(1).GetPlayerPersonalityName()), k == 0 ? "T_AIPER_A" : "T_AIPER_B");
        // The flag doesn't mean that a draw took place. It is set when the draw lands on the
        // T_AIPER_RANDOM entry, which this world doesn't have.
        EXPECT_FALSE(g.Player(1).m_bPersonalityWasRandom);
        // A computer player keeps the personality it has.
        g.Player(1).SetPlayerType(Tenz::ePT_AI);
        EXPECT_EQ(std::string(g.Player(1).GetPlayerPersonalityName()), k == 0 ? "T_AIPER_A" : "T_AIPER_B");
        // The last free one, then none free: the person's personality.
        g.Player(2).SetPlayerType(Tenz::ePT_AI);
        EXPECT_EQ(std::string(g.Player(2).GetPlayerPersonalityName()), k == 0 ? "T_AIPER_B" : "T_AIPER_A");
        g.Player(3).SetPlayerType(Tenz::ePT_AI);
        EXPECT_EQ(std::string(g.Player(3).GetPlayerPersonalityName()), "T_AIPER_HUMANPLAYER");
        // Becoming a banker drops the personality instead of keeping the last one.
        g.Player(3).SetPlayerType(Tenz::ePT_Banker);
        EXPECT_EQ(g.Player(3).m_pPersonalitySettings, nullptr);
    }
}

TEST(PersonalityTest, AComputerNeverDrawsThePersonsPersonalityWhileAnotherIsFree)
{
    EditableWorld w;
    KeepOnlyThePersonAndTwoComputers(w);
    // No person is seated, so nobody holds the person's personality.
    for (s32 k : {0, 1})
    {
        Game g(0, w.Build());
        // The range is still 2 although three personalities are unused, because the person's one
        // isn't in the pool. Were it counted, the seed would be predicting a draw from three.
        g_RandomNumberChannelManager.SetSeed(RAND_CLIENT, ClientSeedDrawing(k, 2));
        g.Player(0).SetPlayerType(Tenz::ePT_AI);
        EXPECT_EQ(std::string(g.Player(0).GetPlayerPersonalityName()), k == 0 ? "T_AIPER_A" : "T_AIPER_B");
        g.Player(1).SetPlayerType(Tenz::ePT_AI);
        EXPECT_EQ(std::string(g.Player(1).GetPlayerPersonalityName()), k == 0 ? "T_AIPER_B" : "T_AIPER_A");
        g.Player(2).SetPlayerType(Tenz::ePT_AI);
        EXPECT_EQ(std::string(g.Player(2).GetPlayerPersonalityName()), "T_AIPER_HUMANPLAYER")
            << "with no computer personality free, the person's";
    }
}

TEST(PersonalityTest, TheRandomPersonalityDrawsAgainAndStaysTaken)
{
    Game g;
    // Five computer personalities are free; the first is the random one.
    g_RandomNumberChannelManager.SetSeed(RAND_CLIENT, ClientSeedDrawing(0, 5));
    // The draw lands on the random entry, which only asks for another draw: the seat ends with a
    // concrete personality, and the flag remembers how it came by it.
    g.Player(0).SetPlayerType(Tenz::ePT_AI);
    cTQPlayerState& p = g.Player(0);
    EXPECT_TRUE(p.m_bPersonalityWasRandom);
    ASSERT_NE(p.m_pPersonalitySettings, nullptr);
    EXPECT_NE(std::string(p.GetPlayerPersonalityName()), "T_AIPER_RANDOM");
    // The seat's settings no longer point to the random entry, yet it counts as in use, so another
    // seat can't draw it as well.
    const Tenz::sTQPersonalityData* random = &Tenz::GetClassicBoard().GetPersonalities()[1];
    EXPECT_TRUE(p.IsPersonalityInUse(random));

    // The lookup ignores case, and the name read back is the one stored with the personality, not
    // the text passed in.
    EXPECT_TRUE(p.ChooseNamedPersonality("t_aiper_standard3"));
    EXPECT_EQ(std::string(p.GetPlayerPersonalityName()), "T_AIPER_STANDARD3");
    EXPECT_FALSE(p.ChooseNamedPersonality(""));
    // A failed choice also clears the personality held before, so a caller can't count on the old
    // one surviving.
    EXPECT_EQ(p.m_pPersonalitySettings, nullptr);
    EXPECT_FALSE(p.ChooseNamedPersonality("T_AIPER_NOBODY"));
    EXPECT_FALSE(p.SetPlayerPersonalityName(nullptr));
}

// One row of the valuation table: who owns what before seat 1 values a square, and the factor
// expected. Both owner lists may be empty, which leaves the whole board to the bank.
struct ValuationCase
{
    const char* what;
    // Client values 1, 2 and 3 are easy, medium and hard; -1 means no client and is valued like
    // hard.
    s32 clientDifficulty; // of the valuing computer seat 1
    // The row with template 5 is where the group-count factor of square 1 enters the product: 0.75
    // x 2 x 2 x 1.0625 = 3.1875.
    u32 ruleTemplate;
    std::vector<s32> ownedBySeat1, ownedBySeat2;
    s32 square;
    // The square is valued as if seat 1 had it already, while the tile's real owner stays as it
    // was.
    bool whatIfOwnsIt;
    f32 factor;
};

// Empty, but needed to give TEST_P its parameter type. The plain tests of the same name further
// down don't use this fixture; the instantiated suite is registered with the prefix Cases/, so the
// two don't mix.
class ValuationTest : public ::testing::TestWithParam<ValuationCase>
{
};

TEST_P(ValuationTest, WorthFactor)
{
    const ValuationCase& c = GetParam();
    Game g(c.ruleTemplate);
    RecordingHost host;
    host.difficulty[1] = c.clientDifficulty;
    g.state.SetHost(&host);
    cTQPlayerState& p = g.Player(1);
    // The type is set directly because SetPlayerType would draw a random personality. The expected
    // factors hold for the one named next.
    p.m_ePlayerType = Tenz::ePT_AI;
    ASSERT_TRUE(p.ChooseNamedPersonality("T_AIPER_STANDARD1"));
    for (s32 square : c.ownedBySeat1)
        g.Give(1, square);
    for (s32 square : c.ownedBySeat2)
        g.Give(2, square);
    cTQPlayerState::sWhatIf whatIf;
    whatIf.mWhatIfOwner = &p;
    whatIf.mWhatIfProperties.Add(g.state.GetPropertyID(c.square));
    const cTQPropertyTile* property = &g.OnSquare(c.square);
    const f32 factor = p.WorthFactorOfProperty(property, false, c.whatIfOwnsIt ? &whatIf : nullptr, 1);
    // The factor is a product that gains terms with the difficulty. With 18 and 19 owned and 16
    // supposed, medium gives 1.5 x 2 = 3, and hard adds 1.0625 for 3.1875; easy stays at 1.
    EXPECT_FLOAT_EQ(factor, c.factor);

    // The group's standing counted once gives the same factor to the bit.
    const cTQTenura& group = *property->GetTenura();
    // The group is counted by hand here, so the supposed owner has to be put in for the valued
    // square as well. With its real owner the standing would describe another situation than the
    // call above, and the factors would differ in the what-if rows.
    cTQPlayerState::sGroupStanding standing;
    const cTQPlayerState* ownerOfThis = nullptr;
    for (s32 m = 0; m < group.GetNumProperties(); ++m)
    {
        const cTQPropertyTile* member = group.GetProperty(m);
        const cTQPlayerState* owner = c.whatIfOwnsIt && member == property ? &p : member->GetOwner();
        standing.Count(member, owner, &p, g.state.GetBanker());
        if (member == property)
            ownerOfThis = owner;
    }
    EXPECT_EQ(p.WorthFactorInGroup(property, ownerOfThis, standing), factor) << c.what;
}

// Square 16 has a payoff factor of 1.5 and is in a group of three; square 1 a
// payoff of 0.75 and a group-count factor of 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValuationTest,
    ::testing::Values(
        ValuationCase{"easy: no factor", 1, 0, {}, {}, 16, false, 1.0f},
        ValuationCase{"medium: payoff only", 2, 0, {}, {}, 16, false, 1.5f},
        ValuationCase{"hard: three unowned", 3, 0, {}, {}, 16, false, 1.5f * 1.125f},
        ValuationCase{"no client: hard", -1, 0, {}, {}, 16, false, 1.5f * 1.125f},
        ValuationCase{"one unowned left", 3, 0, {18, 19}, {}, 16, false, 1.5f * 1.5f},
        ValuationCase{"would own all", 3, 0, {18, 19}, {}, 16, true, 1.5f * 2.0f * 1.0625f},
        ValuationCase{"medium would own all", 2, 0, {18, 19}, {}, 16, true, 1.5f * 2.0f},
        ValuationCase{"all but one", 3, 0, {16, 18}, {19}, 16, false, 1.5f * 1.25f * 1.0625f},
        ValuationCase{"others hold two", 3, 0, {}, {18, 19}, 16, false, 1.5f},
        ValuationCase{
            "maturity", 3, 0, {}, {1, 3, 5, 6, 8, 9, 11, 12, 13, 14, 15}, 16, false, 1.5f * 1.125f * 1.125f},
        ValuationCase{"groups win", 3, 5, {3}, {}, 1, true, 0.75f * 2.0f * 2.0f * 1.0625f}));

TEST(ValuationTest, NeverBelowTheFloorUnlessMortgaged)
{
    EditableWorld w;
    // Utilities are listed twice on purpose: both entries apply, 0.25 x 0.5 = 0.125, which is low
    // enough to push the product under the floor.
    const AIPersonalityLoveHatePropGroup hates[] = {{TenuraPropertyGroups::UTILITIES, 0.25f},
                                                    {TenuraPropertyGroups::UTILITIES, 0.5f}};
    w.personalities[2].m_OpinionatedPropertyGroups = hates;
    Game g(0, w.Build());
    cTQPlayerState& p = g.Player(1);
    p.m_ePlayerType = Tenz::ePT_AI;
    ASSERT_TRUE(p.ChooseNamedPersonality("T_AIPER_STANDARD1"));
    cTQPropertyTile& utility = g.OnSquare(28);
    // The floor of 0.45 hides the dislikes while the utility is unmortgaged. Once it is mortgaged
    // the bare product shows, about 0.093.
    EXPECT_FLOAT_EQ(p.WorthFactorOfProperty(&utility, false, nullptr, 0), 0.45f);
    g.Give(3, 28);
    utility.SetMortgaged(true);
    // Another seat owns it and the bank the other utility: 0.7 x the own-all-but-two
    // boost x both dislikes.
    EXPECT_FLOAT_EQ(p.WorthFactorOfProperty(&utility, false, nullptr, 0), 0.7f * 1.0625f * 0.5f * 0.25f);
    // No personality: neutral.
    p.m_pPersonalitySettings = nullptr;
    EXPECT_FLOAT_EQ(p.WorthFactorOfProperty(&utility, false, nullptr, 0), 1.0f);
    EXPECT_FLOAT_EQ(p.WorthFactorOfProperty(nullptr, false, nullptr, 0), 1.0f);
}

TEST(ValuationTest, APersonTakesTheHighestDifficultyOfTheComputerOpponents)
{
    struct Case
    {
        s32 seat2, seat3;
        s32 level;
    };
    // Client difficulties 1 to 3 become levels 0 to 2, and the higher of the two computer seats
    // counts: 1 and 2 give level 1. A seat without a client counts as the highest level, so -1 and
    // 1 give 2.
    for (const Case& c : {Case{1, 1, 0}, Case{1, 2, 1}, Case{3, 1, 2}, Case{-1, 1, 2}})
    {
        Game g;
        RecordingHost host;
        host.difficulty[2] = c.seat2;
        host.difficulty[3] = c.seat3;
        g.state.SetHost(&host);
        g.Player(2).m_ePlayerType = Tenz::ePT_AI;
        g.Player(3).m_ePlayerType = Tenz::ePT_AI;
        EXPECT_EQ(g.Player(0).GetAIDifficultyLevel(), c.level) << c.seat2 << " " << c.seat3;
        // Lowering both seats to 1 would give level 0 if it were worked out again. The row with 3
        // and 1 has to stay at 2, so a changed client difficulty isn't seen after the first query.
        host.difficulty[2] = 1;
        host.difficulty[3] = 1;
        EXPECT_EQ(g.Player(0).GetAIDifficultyLevel(), c.level); // resolved once
    }
}

// The achievements a purchase or a building earns, as the game host hears them.
class AchievementHost final : public Tenz::iTQGameHost
{
public:
    std::vector<std::pair<s32, s32>> earned; // (player, achievement)
    // These three are the answers given to the rules' questions about the profile and the session;
    // tests change them between purchases.
    s32 lifetime = 0;
    bool online = false;
    s32 ruleTemplate = 0;
    s32 GetClientDifficulty(s32) const override { return kNoClient; }
    s32 FindScript(const char*) override { return kNoScript; }
    void RunScript(s32, s32) override {}
    void TriggerAchievement(s32 player, s32 achievement) override
    {
        earned.emplace_back(player, achievement);
    }
    s32 GetProfilePropertiesBought() const override { return lifetime; }
    bool IsOnlineGame() const override { return online; }
    s32 GetProfileRuleTemplate() const override { return ruleTemplate; }
};

TEST(PlayerStateTest, PurchasesEarnAPersonTheirAchievements)
{
    using Earned = std::vector<std::pair<s32, s32>>;
    Game g;
    AchievementHost host;
    g.state.SetHost(&host);
    cTQPlayerState& p = g.Player(1);
    const auto buy = [&](s32 square, bool traded = false, bool dealt = false)
    {
        // Cleared before each purchase, so the result holds only what that purchase earned.
        host.earned.clear();
        (void)p.BuyProperty(&g.OnSquare(square), traded, dealt, false);
        return host.earned;
    };
    EXPECT_EQ(buy(37), Earned{});
    EXPECT_EQ(buy(39), (Earned{{1, 6}, {1, 31}})); // the last square completes the only group
    EXPECT_EQ(buy(5), Earned{});
    EXPECT_EQ(buy(15, true), Earned{});        // traded: no group achievements
    EXPECT_EQ(buy(25, false, true), Earned{}); // dealt: none
    EXPECT_EQ(buy(35), (Earned{{1, 22}}));     // the stations: now two groups
    EXPECT_EQ(buy(1), Earned{});
    EXPECT_EQ(buy(3), (Earned{{1, 17}})); // a third group
    // Set back to 0 after one purchase, or the profile figure could earn its achievement again on
    // the next.
    host.lifetime = 70;
    EXPECT_EQ(buy(12), (Earned{{1, 13}}));
    host.lifetime = 0;
    host.online = true;
    // Square 28 completes the utilities, but a dealt property earns no group achievement, so this
    // one stands alone.
    EXPECT_EQ(buy(28, false, true), (Earned{{1, 38}})); // every utility and station, even dealt

    // A computer earns nothing.
    g.Player(2).m_ePlayerType = Tenz::ePT_AI;
    host.earned.clear();
    (void)g.Player(2).BuyProperty(&g.OnSquare(6), false, false, false);
    EXPECT_TRUE(host.earned.empty());
}

TEST(PlayerStateTest, TheBanksLastHotelEarnsItsBuilderAnAchievementUnderTheClassicRules)
{
    Game g;
    AchievementHost host;
    g.state.SetHost(&host);
    // Two hotels in all: the one on square 39 uses the first, which leaves exactly one for the
    // site. Building from level 3 to 4 takes a house, and from 4 to 5 the last hotel.
    g.rules.mTotalNumHotels = 2;
    g.rules.mHotelLockLevel = 5;
    g.Give(0, 1);
    g.Give(2, 39);
    g.OnSquare(39).SetLevel(5);
    cTQPropertyTile& site = g.OnSquare(1);
    site.SetLevel(3);
    ASSERT_TRUE(site.AddBuilding()); // a house: one hotel still in the bank
    EXPECT_TRUE(host.earned.empty());
    host.ruleTemplate = 3;
    ASSERT_TRUE(site.AddBuilding()); // the last hotel, but not the classic rules
    EXPECT_TRUE(host.earned.empty());
    // Going back to level 4 returns the hotel to the bank, so the same last hotel can be built
    // again with only the rule template changed.
    site.SetLevel(4);
    host.ruleTemplate = 0;
    ASSERT_TRUE(site.AddBuilding());
    EXPECT_EQ(host.earned, (std::vector<std::pair<s32, s32>>{{0, 26}}));
}

// The text hook takes no context pointer, unlike the print sink, so its lambda can only reach a
// variable outside the test.
std::vector<std::pair<std::string, std::u16string>> g_DynamicTexts;

TEST(PlayerStateTest, PlayerNamesReachTheirDynamicTextsThroughTheInstalledHook)
{
    EXPECT_FALSE(Tenz::SetPlayerNameText(0, u"Anna")); // nothing installed
    g_DynamicTexts.clear();
    Tenz::SetDynamicTextHook(
        [](const char* id, const char16_t* text)
        {
            g_DynamicTexts.emplace_back(id, text);
            return true;
        });
    EXPECT_TRUE(Tenz::SetPlayerNameText(0, u"Anna"));
    EXPECT_TRUE(Tenz::SetPlayerNameText(3, u"Dev"));
    EXPECT_FALSE(Tenz::SetPlayerNameText(4, u"Eve"));
    EXPECT_FALSE(Tenz::SetPlayerNameText(-1, u"Eve"));
    // The hook is global and has to be removed, since this test itself begins by expecting none
    // and may be repeated in one run.
    Tenz::SetDynamicTextHook(nullptr);
    // Text ids count from 1 while seats count from 0, so seat 3 writes T_Player4. Seats 4 and -1
    // are turned away before the hook is called and leave no entry.
    EXPECT_EQ(g_DynamicTexts, (std::vector<std::pair<std::string, std::u16string>>{{"T_Player1", u"Anna"},
                                                                                   {"T_Player4", u"Dev"}}));
}

} // namespace
