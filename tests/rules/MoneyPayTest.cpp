// The payment routine, the free-parking pot, debts and their settlement, rent
// and the start-of-game dealing.
#include "tests/rules/MoneyTestSupport.h"

namespace
{

using namespace MoneyTest;
using namespace eTQPlayerTurnState;

// One payer short of, or just able to meet, a debt of 150 to seat 2, with the states that payer
// and current player must end in.
struct PayCase
{
    const char* name;
    Tenz::eTQPlayerType type;
    s32 cash;
    bool ownsAssets;
    bool paid;
    TurnState payerState;   // seat 1, the payer
    TurnState currentState; // seat 0, the current player
};

class MoneyPayTest : public Table, public ::testing::WithParamInterface<PayCase>
{
};

// Seat 1 pays while seat 0 has the turn, so a debt that cannot be met at once must also hold up
// seat 0, which goes to WAIT until it is dealt with.
TEST_P(MoneyPayTest, ShortPayersWaitWithTheDebtRecorded)
{
    const PayCase& c = GetParam();
    P(1).m_ePlayerType = c.type;
    P(1).SetMoney(c.cash);
    if (c.ownsAssets)
        game.Give(1, 39); // mortgage value 200
    (void)P(0).SetTurnState(ACCOUNTS);
    const bool paid = sim.Pay(&P(1), &P(2), 150, START_ACCOUNTS, BANKRUPT, ACCOUNTS, true, true, false);
    EXPECT_EQ(paid, c.paid);
    EXPECT_EQ(P(1).m_ePlayerState, c.payerState);
    EXPECT_EQ(P(0).m_ePlayerState, c.currentState);
    EXPECT_GE(P(1).GetMoney(), 0);
    // Holds for both outcomes: a payment only moves money between the two seats, and a refused one
    // moves none, not even the part the payer has.
    EXPECT_EQ(P(1).GetMoney() + P(2).GetMoney(), c.cash + 1500);
    if (!paid)
    {
        EXPECT_EQ(sim.m_MoneyTransaction.m_pPayer, &P(1));
        EXPECT_EQ(sim.m_MoneyTransaction.m_Amount, 150);
    }
}

// Cash of exactly 150 is enough. The computer with 100 in cash and 200 to be had from a mortgage
// can reach 150 and raises it; with 100 and nothing to mortgage it cannot, and goes straight to
// BANKRUPT. In each unpaid case the debt stays recorded.
INSTANTIATE_TEST_SUITE_P(
    Payers, MoneyPayTest,
    ::testing::Values(PayCase{"cash_covers", Tenz::ePT_AI, 150, false, true, START_ACCOUNTS, ACCOUNTS},
                      PayCase{"human_short", Tenz::ePT_Human, 100, true, false, NONE, WAIT},
                      PayCase{"computer_raises_cash", Tenz::ePT_AI, 100, true, false, GENERATE_CASH, WAIT},
                      PayCase{"computer_without_assets", Tenz::ePT_AI, 100, false, false, BANKRUPT, WAIT}),
    [](const auto& tc) { return tc.param.name; });

TEST_F(Table, ADebtWaitsForTheReadyGivenAfterTheCashRequest)
{
    for (const Tenz::eTQPlayerType type : {Tenz::ePT_AI, Tenz::ePT_Human})
    {
        SCOPED_TRACE(static_cast<int>(type));
        P(1).m_ePlayerType = type;
        // The pass before left the seat in SETTLE_DEBT, so its state is put back.
        P(1).m_ePlayerState = NONE;
        P(1).SetMoney(100);
        game.Give(1, 39);
        MakeLocal(1);
        // This stale report must not count as the answer to the cash request; if it did, the debt
        // would be settled before any cash was raised.
        sim.SetPlayerReady(1, true); // an earlier report of the seat
        (void)P(0).SetTurnState(ACCOUNTS);
        // Out of the payer's turn flow, raised automatically (no overlay).
        EXPECT_FALSE(sim.Pay(&P(1), &P(2), 150, START_ACCOUNTS, BANKRUPT, ACCOUNTS, false, false, false));
        ASSERT_EQ(P(1).m_ePlayerState, GENERATE_CASH);
        // The first step only makes the request and waits. The ready flag has to be given again
        // after it before the seat may move on to SETTLE_DEBT.
        sim.PlayerGenerateCash(1);
        EXPECT_EQ(P(1).m_ePlayerState, GENERATE_CASH); // not settled yet
        sim.SetPlayerReady(1, true);                   // the client has raised the cash
        sim.PlayerGenerateCash(1);
        EXPECT_EQ(P(1).m_ePlayerState, SETTLE_DEBT);
        // Undoes MakeLocal, so the next pass starts without a local player.
        sim.m_NumLocalPlayers = 0;
        (void)DrainSimulatorQueue();
    }
}

// Hands a packet to the simulator's dispatch.
void Send(Tenz::cTQCSimulator& sim, Tenz::cPacketHandler::sPacket packet)
{
    (void)sim.ProcessTransaction(Tenz::kFirstSimulatorID, &packet);
}

TEST_F(Table, ThePotIsCreditedWhenAPotPaymentIsSettled)
{
    P(0).m_ePlayerType = Tenz::ePT_AI;
    P(0).SetMoney(50);
    game.Give(0, 39);
    EXPECT_FALSE(sim.Pay(&P(0), Banker(), 100, START_ACCOUNTS, BANKRUPT, ACCOUNTS, false, true, false));
    // Pay was given a plain debt to the bank; the mark goes on the recorded transaction afterwards
    // and sends the money on to the pot once it is settled.
    sim.m_MoneyTransaction.m_bCreditsFreeParking = true;
    // A recorded debt is not yet income: the pot stays empty until the payer really pays.
    EXPECT_EQ(game.state.m_TaxBucket, 0);
    P(0).SetMoney(100);
    // The words are payer, receiver and amount, and must match the recorded debt.
    Send(sim, Packet(TenuraTransactionType::SETTLE_DEBT, {0, kBanker, 100}));
    EXPECT_EQ(game.state.m_TaxBucket, 100);
    EXPECT_EQ(P(0).GetMoney(), 0);
    EXPECT_EQ(P(0).m_ePlayerState, START_ACCOUNTS);

    // A settlement that fails credits nothing and follows the bankrupt state.
    P(0).SetMoney(10);
    // Square 39 is still owned, so the debt is recorded as before, but this time the cash stays at
    // 10 when the settlement comes. It fails, and the seat goes to the failure state that was
    // handed to Pay.
    EXPECT_FALSE(sim.Pay(&P(0), Banker(), 100, START_ACCOUNTS, BANKRUPT, ACCOUNTS, false, true, false));
    sim.m_MoneyTransaction.m_bCreditsFreeParking = true;
    Send(sim, Packet(TenuraTransactionType::SETTLE_DEBT, {0, kBanker, 100}));
    EXPECT_EQ(game.state.m_TaxBucket, 100);
    EXPECT_EQ(P(0).GetMoney(), 10);
    EXPECT_EQ(P(0).m_ePlayerState, BANKRUPT);
}

TEST_F(Table, OnlyThePendingDebtCanBeSettled)
{
    P(1).m_ePlayerType = Tenz::ePT_AI;
    P(1).SetMoney(100);
    game.Give(1, 39);
    EXPECT_FALSE(sim.Pay(&P(1), &P(2), 150, START_ACCOUNTS, BANKRUPT, ACCOUNTS, true, true, false));
    // Enough for any of the packets below, so a refusal cannot be put down to a lack of money.
    P(1).SetMoney(500);
    // Each packet differs from the debt of 150 from seat 1 to seat 2 in one way: the amount, the
    // receiver, or payer and receiver exchanged.
    for (const auto& forged : {Packet(TenuraTransactionType::SETTLE_DEBT, {1, 2, 1}),
                               Packet(TenuraTransactionType::SETTLE_DEBT, {1, 3, 150}),
                               Packet(TenuraTransactionType::SETTLE_DEBT, {2, 1, 150})})
        Send(sim, forged);
    EXPECT_EQ(P(1).GetMoney(), 500);
    EXPECT_EQ(P(2).GetMoney(), 1500);
    const auto settle = Packet(TenuraTransactionType::SETTLE_DEBT, {1, 2, 150});
    Send(sim, settle);
    // The first settlement clears the debt, so the same packet finds nothing pending: 500 - 150 =
    // 350, not 200.
    Send(sim, settle); // settled once only
    EXPECT_EQ(P(1).GetMoney(), 350);
    EXPECT_EQ(P(2).GetMoney(), 1650);
}

TEST_F(Table, AHumanWithoutTheOverlayCannotLeaveADebtBehind)
{
    MakeLocal(0);
    P(0).SetMoney(50);
    game.Give(0, 39);
    EXPECT_FALSE(sim.Pay(&P(0), &P(1), 100, START_ACCOUNTS, BANKRUPT, ACCOUNTS, true, true, false));
    // The player chose to raise it by hand, and the accounts step comes.
    (void)P(0).SetTurnState(ACCOUNTS);
    // The accounts step would normally lead towards the end of the turn. With a debt pending it
    // has to send the player back to raise the cash, with the full amount still owed.
    sim.PlayerAccounts(0);
    EXPECT_NE(P(0).m_ePlayerState, END_TURN);
    EXPECT_EQ(P(0).m_ePlayerState, GENERATE_CASH);
    EXPECT_EQ(sim.m_MoneyTransaction.m_Amount, 100);
}

struct RentCase
{
    const char* name;
    s32 square;
    s32 dice;
    bool mortgaged;
    bool ownerJailed;
    s32 rent;
};

class MoneyRentTest : public Table, public ::testing::WithParamInterface<RentCase>
{
};

TEST_P(MoneyRentTest, PaysTheOwner)
{
    const RentCase& c = GetParam();
    game.Give(1, c.square);
    // Raises the rent of station 25 to that of two stations, 50; the utility case is not affected
    // by it.
    game.Give(1, 5); // a second station
    game.OnSquare(c.square).SetMortgaged(c.mortgaged);
    if (c.ownerJailed)
        P(1).m_CurrentPlayerStatus = ePS_InJail;
    // Makes the jailed owner's rent 0; the rule has no bearing on the other cases.
    game.rules.mCollectRentInJail = false;
    P(0).SetCurrentTile(game.state.GetTile(c.square));
    P(0).m_iDieValue = c.dice;
    // The two dice only have to add up to the total, so 9 is given as 8 and 1, though no die shows
    // an 8.
    P(0).m_iDice[0] = c.dice - 1;
    P(0).m_iDice[1] = 1;
    sim.PlayerPayRent(0);
    EXPECT_EQ(P(0).GetMoney(), 1500 - c.rent);
    EXPECT_EQ(P(1).GetMoney(), 1500 + c.rent);
    // A rent of 0 must move the payer on as well, or the turn would stop on a mortgaged square.
    EXPECT_EQ(P(0).m_ePlayerState, START_ACCOUNTS);
}

INSTANTIATE_TEST_SUITE_P(Rents, MoneyRentTest,
                         ::testing::Values(RentCase{"two_stations", 25, 7, false, false, 50},
                                           RentCase{"utility_four_times_dice", 12, 9, false, false, 36},
                                           RentCase{"mortgaged", 25, 7, true, false, 0},
                                           RentCase{"owner_in_jail", 25, 7, false, true, 0}),
                         [](const auto& tc) { return tc.param.name; });

// 28 properties do not divide by three: each seat gets 9 and one is left over, so a seat may hold
// 9 or 10 as long as the total is 28.
TEST_F(Table, DealingAllPropertiesToThreeSeats)
{
    P(3).m_CurrentPlayerStatus = ePS_Inactive;
    sim.DealOutProperties(-1);
    s32 total = 0;
    for (s32 i = 0; i < 3; ++i)
    {
        EXPECT_GE(P(i).GetNumOwnedProperties(), 9);
        EXPECT_LE(P(i).GetNumOwnedProperties(), 10);
        total += P(i).GetNumOwnedProperties();
    }
    EXPECT_EQ(total, 28);
    EXPECT_EQ(P(3).GetNumOwnedProperties(), 0);
    // Once anything is owned nothing more is dealt.
    sim.DealOutProperties(-1);
    EXPECT_EQ(P(0).GetNumOwnedProperties() + P(1).GetNumOwnedProperties() + P(2).GetNumOwnedProperties(), 28);
}

// The totals a resumed game brings back may stand anywhere in their range: a
// rent, a lifted mortgage or a building sold adds to them up to the top of the
// range, never past it.
TEST_F(Table, RentAndLossTotalsHoldToTheRange)
{
    constexpr s32 kTop = 0x7fffffff;
    game.Give(1, 25);
    game.Give(1, 1);
    game.Give(1, 3);
    game.Give(1, 5);
    // A mortgaged station still counts towards its owner's number of stations, which is why the
    // rent of square 25 below is 50.
    game.OnSquare(5).SetMortgaged(true);
    game.OnSquare(1).SetLevel(1);
    P(1).m_MetricsTotalRentCollected = kTop - 10;
    P(0).m_MetricsAmountPaidInRent = kTop - 10;
    P(1).m_MetricsLossesFromSellingAndMortgaging = kTop - 1;
    P(0).SetCurrentTile(game.state.GetTile(25));
    P(0).m_iDieValue = 7;
    sim.PlayerPayRent(0); // two stations: 50
    EXPECT_EQ(P(0).GetMoney(), 1450);
    EXPECT_EQ(P(1).m_MetricsTotalRentCollected, kTop);
    EXPECT_EQ(P(0).m_MetricsAmountPaidInRent, kTop);

    // Properties are named by their index here, not by their square: index 2 is square 5, as
    // squares 1 and 3 come before it.
    Tenz::cPacketHandler::sPacket lift = Packet(TenuraTransactionType::PROPERTY_MORTGAGED, {2, 0u});
    (void)sim.ProcessTransaction(Tenz::kFirstSimulatorID, &lift); // interest 10
    EXPECT_FALSE(game.OnSquare(5).m_Mortgaged);
    EXPECT_EQ(P(1).m_MetricsLossesFromSellingAndMortgaging, kTop);
    // The lifted mortgage has already brought the total to the top. It is set one below again, so
    // that the sale has something to add and its own limit is tested.
    P(1).m_MetricsLossesFromSellingAndMortgaging = kTop - 1;
    Tenz::cPacketHandler::sPacket sell = Packet(TenuraTransactionType::HOUSE_BOUGHT_SOLD, {1, 0, 1, 0u});
    (void)sim.ProcessTransaction(Tenz::kFirstSimulatorID, &sell); // a loss of 25
    EXPECT_EQ(game.OnSquare(1).GetLevel(), 0);
    EXPECT_EQ(P(1).m_MetricsLossesFromSellingAndMortgaging, kTop);
}

} // namespace

namespace
{

// A deal with a fixed share: a count of -1 deals everything, any other count is the number asked
// for each seat.
struct DealCase
{
    const char* name;
    s32 seats; // seats in play; the others are inactive
    s32 count;
    s32 each; // properties dealt to every seat in play
};

class DealOutTest : public Table, public ::testing::WithParamInterface<DealCase>
{
};

TEST_P(DealOutTest, DealsTheSameShareToEverySeatInPlay)
{
    const DealCase& c = GetParam();
    for (s32 i = c.seats; i < 4; ++i)
        P(i).m_CurrentPlayerStatus = ePS_Inactive;
    sim.DealOutProperties(c.count);
    for (s32 i = 0; i < 4; ++i)
        EXPECT_EQ(P(i).GetNumOwnedProperties(), i < c.seats ? c.each : 0) << "seat " << i;
}

// Ten each for three seats would take 30 of the 28 properties, so the share drops to 28 / 3 = 9
// and the odd property is not dealt. That differs from dealing everything to three seats, where it
// goes to one of them.
INSTANTIATE_TEST_SUITE_P(Shares, DealOutTest,
                         ::testing::Values(DealCase{"all_to_four", 4, -1, 7},
                                           DealCase{"all_to_two", 2, -1, 14},
                                           DealCase{"ten_each_to_three_is_too_many", 3, 10, 9},
                                           DealCase{"three_each_to_four", 4, 3, 3}),
                         [](const auto& tc) { return tc.param.name; });

// Dealing by auction only queues the properties for the dealer's opening
// auctions: nobody owns anything until those are won (with no bids, the
// auction's starting player, seat 0, wins each one for 0).
TEST_F(Table, DealingByAuctionLeavesThePropertiesWithTheBank)
{
    game.rules.mPropertiesDistribution = true;
    sim.DealOutProperties(-1);
    for (s32 i = 0; i < 4; ++i)
        EXPECT_EQ(P(i).GetNumOwnedProperties(), 0);
    // Property by property, the owner must be the Banker; seats that own nothing would not by
    // themselves show that.
    for (s32 k = 0; k < static_cast<s32>(Tenz::cTQGameState::kNumProperties); ++k)
        EXPECT_EQ(Prop(k).GetOwner(), Banker());
}

} // namespace
