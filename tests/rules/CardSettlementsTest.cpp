// Cards settled with every other player in play, and the rents of the cards
// that send a player to the nearest station or utility.
#include "tests/rules/MoneyTestSupport.h"

namespace
{

using namespace MoneyTest;
using namespace eTQPlayerTurnState;

// Steps a card's round of payments until it leaves its state (or gives up).
void RunCardRound(Tenz::cTQCSimulator& sim, Tenz::cTQPlayerState& drawer, TurnState state)
{
    for (int step = 0; step < 8 && drawer.m_ePlayerState == state; ++step)
    {
        if (state == CARD_PAY_EVERYONE)
            sim.PlayerCardPayEveryone(static_cast<u32>(drawer.GetPlayerID()));
        else
            sim.PlayerCardCollectEveryone(static_cast<u32>(drawer.GetPlayerID()));
    }
}

TEST_F(Table, PayingAndCollectingFromEveryoneSkipsPlayersOutOfTheGame)
{
    for (const TurnState state : {CARD_PAY_EVERYONE, CARD_COLLECT_EVERYONE})
    {
        SCOPED_TRACE(state);
        for (s32 i = 0; i < 4; ++i)
            P(i).SetMoney(1500);
        P(1).m_CurrentPlayerStatus = ePS_Bankrupt;
        P(3).m_CurrentPlayerStatus = ePS_Inactive;
        sim.m_CardPlayer = 0;
        sim.m_CardValue = 50;
        (void)P(0).SetTurnState(state);
        RunCardRound(sim, P(0), state);
        const s32 sign = state == CARD_PAY_EVERYONE ? 1 : -1;
        EXPECT_EQ(P(0).m_ePlayerState, START_ACCOUNTS);
        EXPECT_EQ(P(0).GetMoney(), 1500 - sign * 50);
        EXPECT_EQ(P(2).GetMoney(), 1500 + sign * 50);
        EXPECT_EQ(P(1).GetMoney(), 1500);
        EXPECT_EQ(P(3).GetMoney(), 1500);
    }
}

TEST_F(Table, APlayerShortOfTheCollectionRaisesItAndTheRoundGoesOn)
{
    P(2).m_ePlayerType = Tenz::ePT_AI;
    P(2).SetMoney(20);
    game.Give(2, 39); // mortgage value 200
    sim.m_CardPlayer = 0;
    sim.m_CardValue = 50;
    (void)P(0).SetTurnState(CARD_COLLECT_EVERYONE);
    RunCardRound(sim, P(0), CARD_COLLECT_EVERYONE); // seat 1 pays, seat 2 cannot at once
    EXPECT_EQ(P(1).GetMoney(), 1450);
    EXPECT_EQ(P(0).m_ePlayerState, WAIT);
    EXPECT_EQ(P(2).m_ePlayerState, GENERATE_CASH);
    EXPECT_EQ(sim.GetInactiveAccountsPlayer(), 2);

    P(2).SetMoney(220); // the mortgage raised the money
    Tenz::cPacketHandler::sPacket settle = Packet(TenuraTransactionType::SETTLE_DEBT, {2, 0, 50});
    (void)sim.ProcessTransaction(Tenz::kFirstSimulatorID, &settle);
    EXPECT_EQ(P(2).GetMoney(), 170);
    EXPECT_EQ(sim.GetInactiveAccountsPlayer(), -1);
    EXPECT_EQ(P(0).m_ePlayerState, CARD_COLLECT_EVERYONE);
    RunCardRound(sim, P(0), CARD_COLLECT_EVERYONE);
    EXPECT_EQ(P(3).GetMoney(), 1450);
    EXPECT_EQ(P(0).GetMoney(), 1650);
    EXPECT_EQ(P(0).m_ePlayerState, START_ACCOUNTS);
}

// A player who cannot raise his share of a collection goes bankrupt out of
// turn to the collector; the collector's round then goes on with the next
// player in play.
TEST_F(Table, APlayerBankruptByTheCollectionPaysWhatHeHasAndTheRoundGoesOn)
{
    P(2).m_ePlayerType = Tenz::ePT_AI;
    P(2).SetMoney(20);
    sim.m_CardPlayer = 0;
    sim.m_CardValue = 50;
    (void)P(0).SetTurnState(CARD_COLLECT_EVERYONE);
    RunCardRound(sim, P(0), CARD_COLLECT_EVERYONE); // seat 1 pays, seat 2 has nothing to raise
    EXPECT_EQ(P(0).m_ePlayerState, WAIT);
    ASSERT_EQ(P(2).m_ePlayerState, BANKRUPT);
    EXPECT_EQ(sim.GetInactiveAccountsPlayer(), 2);

    sim.RunTurnStateStep(2); // bankrupt
    ASSERT_EQ(P(2).m_ePlayerState, POST_BANKRUPT);
    sim.RunTurnStateStep(2); // the hand-over
    EXPECT_EQ(P(2).GetPlayerStatus(), ePS_Bankrupt);
    EXPECT_EQ(P(2).GetMoney(), 0);
    EXPECT_EQ(sim.GetInactiveAccountsPlayer(), -1);
    ASSERT_EQ(P(0).m_ePlayerState, CARD_COLLECT_EVERYONE);
    RunCardRound(sim, P(0), CARD_COLLECT_EVERYONE);
    EXPECT_EQ(P(3).GetMoney(), 1450);
    EXPECT_EQ(P(0).GetMoney(), 1500 + 50 + 20 + 50);
    EXPECT_EQ(P(0).m_ePlayerState, START_ACCOUNTS);
}

// Cards whose amounts come from damaged board data may be negative. A payment
// refuses a negative amount, so such a card moves no money; it also leaves
// nobody owing: no player is left raising money out of turn, and no later
// settlement credits the free-parking pot with a charge that was never made.
TEST_F(Table, ACardOfANegativeAmountLeavesNoDebtBehind)
{
    cTQCard card;
    card.m_Value = -50;
    for (const CardType::CardType type : {CardType::FINE, CardType::GAMBLE, CardType::REPAIR,
                                          CardType::PAYOTHERPLAYERS, CardType::COLLECTOTHERPLAYERS})
    {
        SCOPED_TRACE(type);
        card.m_CardType = type;
        game.Give(0, 1);
        Prop(0).SetLevel(1); // one house, for the repairs
        P(0).m_pCurrentCard = &card;
        (void)P(0).SetTurnState(CARD_EFFECT);
        for (int step = 0; step < 8 && P(0).m_ePlayerState == CARD_EFFECT; ++step)
            sim.PlayerCardEffect(0);
        RunCardRound(sim, P(0), P(0).m_ePlayerState);
        EXPECT_EQ(P(0).m_ePlayerState, START_ACCOUNTS);
        EXPECT_EQ(sim.GetInactiveAccountsPlayer(), -1);
        EXPECT_EQ(SeatMoney(), 4 * 1500);
        EXPECT_EQ(game.state.m_TaxBucket, 0);

        // A later rent on credit, settled: the owner is paid, the pot is not.
        P(2).SetMoney(20);
        (void)sim.Pay(&P(2), &P(1), 100, START_ACCOUNTS, BANKRUPT, ACCOUNTS, true, true, false);
        P(2).SetMoney(120);
        Tenz::cPacketHandler::sPacket settle = Packet(TenuraTransactionType::SETTLE_DEBT, {2, 1, 100});
        (void)sim.ProcessTransaction(Tenz::kFirstSimulatorID, &settle);
        EXPECT_EQ(P(1).GetMoney(), 1600);
        EXPECT_EQ(game.state.m_TaxBucket, 0);
        for (s32 i = 0; i < 4; ++i)
            P(i).SetMoney(1500);
        game.state.m_TaxBucket = 0;
        sim.m_MoneyTransaction.Reset();
        sim.SetInactivePlayer(-1);
    }
}

// A repairs bill from damaged board data is held to the range of the money: a
// charge per house of 2^30 on two houses bills the most there is, not a
// wrapped (negative) amount that would bill nothing.
TEST_F(Table, TheRepairsBillHoldsToTheRange)
{
    cTQCard card;
    card.m_CardType = CardType::REPAIR;
    card.m_Value = 0x40000000;
    game.Give(0, 1);
    game.Give(0, 3);
    Prop(0).SetLevel(1);
    Prop(1).SetLevel(1);
    P(0).m_MetricsPropertyRepairFees = 100;
    P(0).m_pCurrentCard = &card;
    (void)P(0).SetTurnState(CARD_EFFECT);
    sim.PlayerCardEffect(0);
    EXPECT_EQ(P(0).m_MetricsPropertyRepairFees, 0x7fffffff);
    EXPECT_EQ(sim.m_MoneyTransaction.m_pPayer, &P(0));
    EXPECT_EQ(sim.m_MoneyTransaction.m_Amount, 0x7fffffff);
    EXPECT_EQ(P(0).GetMoney(), 1500);
}

TEST_F(Table, TheNearestStationCardDoublesTheRent)
{
    game.Give(1, 15);
    game.Give(1, 25);
    P(0).SetCurrentTile(game.state.GetTile(15));
    P(0).m_iDieValue = 7;
    sim.m_bAdvanceSpecialRent = true;
    sim.PlayerPayRent(0);
    EXPECT_EQ(P(0).GetMoney(), 1500 - 100); // two stations: 50, doubled
    EXPECT_EQ(P(1).GetMoney(), 1600);
}

// The second roll that decides a utility's rent only decides the rent: the dice
// of the move, the bonus die among them, are the player's again afterwards, so
// the bonus die's host move happens as the move's die showed.
TEST_F(Table, TheUtilityRentRollLeavesTheMovesBonusDie)
{
    game.rules.mUseSpeedDie = SPEEDDIE_ON;
    game.Give(1, 12);
    struct Case
    {
        s32 move[3];
        s32 rentRoll[3];
        s32 rent;
        TurnState afterAccounts;
    };
    for (const Case& c : {Case{{3, 4, 2}, {1, 2, 5}, 30, ACCOUNTS},                 // the roll's host face
                          Case{{3, 4, 4}, {2, 2, 6}, 40, SPEED_DIE_MR_TENURA_MOVE}, // the move's host face
                          Case{{3, 4, 1}, {2, 5, 3}, 100, ACCOUNTS}})               // a number face counts
    {
        SCOPED_TRACE(c.rent);
        P(0).SetMoney(1500);
        P(0).SetCurrentTile(game.state.GetTile(12));
        for (s32 d = 0; d < 3; ++d)
        {
            sim.m_iOldDice[d] = c.move[d];
            P(0).m_iDice[d] = c.rentRoll[d];
        }
        sim.DiceRollFinishedToPayRent(0);
        EXPECT_EQ(P(0).GetMoney(), 1500 - c.rent);
        for (s32 d = 0; d < 3; ++d)
            EXPECT_EQ(P(0).m_iDice[d], c.move[d]) << d;
        EXPECT_EQ(P(0).m_iDieValue, 7);
        (void)P(0).SetTurnState(START_ACCOUNTS);
        sim.PlayerStartAccounts(0);
        EXPECT_EQ(P(0).m_ePlayerState, c.afterAccounts);
    }
}

// The host's move after a nearest-station card is a move of its own: the rent
// where it ends is the ordinary one.
TEST_F(Table, TheHostMoveAfterANearestStationCardPaysTheOrdinaryRent)
{
    for (s32 square = 0; square < 40; ++square)
    {
        if (game.state.GetTile(square)->GetType() != eTT_Property || square == 15)
            continue;
        game.Give(1, square);
        game.OnSquare(square).SetMortgaged(square != 25); // the host passes over to station 25
    }
    game.Give(0, 15); // the card's station, just bought
    P(0).SetCurrentTile(game.state.GetTile(15));
    P(0).m_iDieValue = 7;
    sim.m_bAdvanceSpecialRent = true;
    sim.PlayerDoSpeedDieMrTenuraMove(0);
    ASSERT_EQ(P(0).m_ePlayerState, DO_GOTO_MOVE);
    sim.PlayerDoGoToMove(0);
    sim.PlayerEndMove(0);
    ASSERT_EQ(P(0).m_ePlayerState, PAY_RENT);
    sim.PlayerPayRent(0);
    EXPECT_EQ(P(0).GetMoney(), 1500 - 100); // three stations: 4 x 25, not doubled
    EXPECT_EQ(P(1).GetMoney(), 1600);
}

} // namespace
