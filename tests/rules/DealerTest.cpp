/*
 * Drives the dealer one update at a time and checks the packets it sends in answer. The turn tests
 * go through one path: enter a game state, mark the connected simulator ready for it, run Update
 * once and read back what reached the first simulator. The others queue records for the dealer, or
 * fill its tables by hand, before the update. The dealer, the simulator and the game state belong
 * to one table, so a seat's dice, status or cash set by a test is what the dealer's next decision
 * is based on.
 */
#include "tests/rules/SimulatorFlowTestSupport.h"

#include "rules/state/RandomNumberChannelManager.h"

namespace
{

using namespace FlowTest;
namespace T = TenuraTransactionType;

// A table with one connected simulator and four human seats. The human seats matter: with four
// computer seats the dealer answers the start roll with FINISH_GAME and no first round begins.
struct DealerTable : Table
{
    DealerTable()
    {
        // Slots count from the first simulator id, so slot 0 belongs to simulator 9 and slot 1 to
        // simulator 10.
        dealer.m_bSimulatorsConnected[0] = true;
        dealer.m_NumSimulators = 1;
        for (s32 i = 0; i < 4; ++i)
            P(i).m_ePlayerType = Tenz::ePT_Human;
    }
    // Enters the state with simulator 9's report for it, runs the dealer once
    // and answers what it sent to the simulators.
    std::vector<Tenz::cPacketHandler::sPacket> Step(eTQCState::eTQCState state)
    {
        Enter(state);
        // Set directly instead of by a SIM_READY record, so the single Update below already finds
        // every report in.
        dealer.m_bSimulatorsReadyState[0][state] = true;
        (void)dealer.Update();
        return Drain(Tenz::kFirstSimulatorID);
    }
};

TEST_F(DealerTable, ReadyReportsFromAnySenderOrStateOutsideTheTablesAreIgnored)
{
    // Each pair is wrong in one half only: an unknown sender with the valid state 4, or the valid
    // sender 9 with a state past the table.
    const struct
    {
        u32 sender;
        u32 state;
    } ignored[] = {{0, 4}, {8, 4}, {13, 4}, {0xffff, 4}, {9, 20}, {9, 0xffffffffu}};
    for (const auto& c : ignored)
        ToDealer(c.sender, Packet(T::SIM_READY, {0, c.state}));
    // One good report among the bad ones: sender 10 fills slot 1. It shows that the records were
    // really read and the others dropped.
    ToDealer(10, Packet(T::SIM_READY, {0, 4}));
    (void)dealer.Update();

    // The whole table is compared, so a bad report that landed in some other cell would show as
    // well.
    for (u32 s = 0; s < Tenz::cTQCDealer::kMaxSimulators; ++s)
        for (u32 st = 0; st < Tenz::cTQCDealer::kNumGameStates; ++st)
            EXPECT_EQ(dealer.m_bSimulatorsReadyState[s][st], s == 1 && st == 4) << s << " " << st;
}

// The simulator and the dealer build every packet in one kept packet: a packet
// without a payload after one with a payload goes out empty, and the records
// read back into one kept packet keep their own payloads.
TEST_F(DealerTable, KeptPacketsCarryOnlyTheirOwnPayload)
{
    const u8 payload[4] = {1, 2, 3, 4};
    // The word goes out high byte first: 0x01020304 becomes the bytes 1, 2, 3, 4.
    ASSERT_TRUE(
        sim.Send(Tenz::kFirstSimulatorID, T::ROLL_DICE, Tenz::TransactionHelper::sReadyId{0x01020304}));
    // Sent right after a packet with four bytes; if the kept packet were not emptied, those bytes
    // would go out again here.
    ASSERT_TRUE(sim.Send(Tenz::kFirstSimulatorID, T::ROLL_DICE));
    ASSERT_TRUE(dealer.SendSimpleMessage(T::ROLL_DICE));
    const auto sent = Drain(Tenz::kFirstSimulatorID);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].mData, std::vector<u8>(payload, payload + 4));
    EXPECT_TRUE(sent[1].mData.empty());
    EXPECT_TRUE(sent[2].mData.empty());

    ToDealer(10, Packet(T::SIM_READY, {0, 4}));
    // Shorter than the record before it: one word after two. A kept packet that did not shrink
    // would still hold 8 bytes instead of 4. The flag checked below can only come from the first
    // record, as this one carries no state.
    ToDealer(10, Packet(T::SIM_READY, {0}));
    (void)dealer.Update();
    EXPECT_TRUE(dealer.m_bSimulatorsReadyState[1][4]);
    EXPECT_EQ(dealer.m_ReceivePacket.mData.size(), 4u); // the last record read, whole
}

TEST_F(DealerTable, NoStepIsSentUntilEveryConnectedSimulatorReported)
{
    // The second simulator is connected but silent, so the report of the first alone must not
    // release the step.
    dealer.m_bSimulatorsConnected[1] = true;
    dealer.m_NumSimulators = 2;
    Enter(eTQCState::CHECK_JAIL_OPTIONS);
    dealer.m_bSimulatorsReadyState[0][eTQCState::CHECK_JAIL_OPTIONS] = true;
    (void)dealer.Update();
    EXPECT_TRUE(Drain(Tenz::kFirstSimulatorID).empty());

    dealer.m_bSimulatorsReadyState[1][eTQCState::CHECK_JAIL_OPTIONS] = true;
    (void)dealer.Update();
    EXPECT_EQ(Types(Drain(Tenz::kFirstSimulatorID)), std::vector<u32>{T::ROLL_DICE});
    // The reports are used up by the step, so the next visit to this state needs new ones.
    EXPECT_FALSE(dealer.m_bSimulatorsReadyState[0][eTQCState::CHECK_JAIL_OPTIONS]); // flags cleared
}

// A barrier step with no record ends at once until the last report is in;
// a report, or a pending state change whose reports are in, makes it run.
TEST_F(DealerTable, AWaitingStepDoesNothingUntilAReportOrAStateChangeArrives)
{
    for (const auto state : {eTQCState::INTRO_START, eTQCState::BEGIN_ROUND, eTQCState::CHECK_JAIL_OPTIONS,
                             eTQCState::END_ROUND})
    {
        Enter(state);
        dealer.SetAllSimulatorsReady(false);
        // HasNothingToDo is held against what Update then does: true must go with no packet sent,
        // false with at least one.
        EXPECT_TRUE(dealer.HasNothingToDo()) << state;
        (void)dealer.Update();
        EXPECT_TRUE(Drain(Tenz::kFirstSimulatorID).empty()) << state;
        ToDealer(Tenz::kFirstSimulatorID, Packet(T::SIM_READY, {0, static_cast<u32>(state)}));
        EXPECT_FALSE(dealer.HasNothingToDo()) << state;
        (void)dealer.Update();
        EXPECT_FALSE(Drain(Tenz::kFirstSimulatorID).empty()) << state;
    }

    (void)game.state.SetState(eTQCState::CHECK_JAIL_OPTIONS);
    dealer.m_bSimulatorsReadyState[0][eTQCState::CHECK_JAIL_OPTIONS] = true;
    EXPECT_FALSE(dealer.HasNothingToDo());
    (void)dealer.Update();
    EXPECT_EQ(Types(Drain(Tenz::kFirstSimulatorID)), std::vector<u32>{T::ROLL_DICE});

    // The dice state's first step arms the barrier; an auction always steps.
    Enter(eTQCState::ROLL_DICE);
    dealer.m_eState = Tenz::cTQCDealer::eGSSS_Ready;
    EXPECT_FALSE(dealer.HasNothingToDo());
    (void)dealer.Update();
    EXPECT_TRUE(dealer.HasNothingToDo());
    Enter(eTQCState::AUCTION);
    EXPECT_FALSE(dealer.HasNothingToDo());
}

TEST_F(DealerTable, FourComputerSeatsFinishTheGameRightAfterTheStartRoll)
{
    for (s32 i = 0; i < 4; ++i)
        P(i).m_ePlayerType = Tenz::ePT_AI;
    // A bit mask with one bit for each seat: 1 << 2 leaves seat 2 alone in the roll.
    sim.m_PlayersInStartRoll = 1u << 2; // seat 2 won the start roll
    EXPECT_EQ(Types(Step(eTQCState::INTRO_DECIDEFIRSTPLAYER)), std::vector<u32>{T::FINISH_GAME});
}

TEST_F(DealerTable, TheFirstTurnGoesToTheStartRollWinnerWithTheSecondDealerDraw)
{
    P(1).m_ePlayerType = Tenz::ePT_AI;
    sim.m_PlayersInStartRoll = 1u << 2;
    g_RandomNumberChannelManager.SetSeed(RAND_DEALER, 77);
    // The copy is taken after the seed is set, so it foretells the dealer's draws without moving
    // the real channel on.
    cRandomNumberChannelManager expected = g_RandomNumberChannelManager;
    const s32 first = expected.Rand(RAND_DEALER, 0, 0x7fff);
    const s32 seed = expected.Rand(RAND_DEALER, 0, 0x7fff);

    const auto sent = Step(eTQCState::INTRO_DECIDEFIRSTPLAYER);
    ASSERT_EQ(Types(sent), std::vector<u32>{T::C_BEGIN_ROUND});
    Tenz::TransactionHelper::sCBeginRound round;
    ASSERT_EQ(Tenz::TransactionHelper::Get(sent[0].mData, round), Tenz::ePayloadResult::Ok);
    EXPECT_EQ(round.numPlayers, 1u);
    EXPECT_EQ(round.playerIDs[0], 2u);
    EXPECT_EQ(round.simSeed, seed);
    // Without this, two equal draws would let a dealer that sends the first one pass unnoticed.
    EXPECT_NE(round.simSeed, first);
    // The real channel must end where two draws leave it; a further draw by the dealer would shift
    // every later number of the game.
    EXPECT_EQ(g_RandomNumberChannelManager.GetSeed(RAND_DEALER), expected.GetSeed(RAND_DEALER));
}

TEST_F(DealerTable, TheEndOfATurnRerollsADoubleOrPassesTheTurn)
{
    // A reroll needs two equal dice, fewer than three doubles in the turn, a player on the board
    // and no escape from jail by this roll. With the bonus die in play, 2-2-2 is a triple and
    // passes the turn, while 2-2-5 is still a double. The count of doubles includes the one just
    // rolled.
    const struct
    {
        const char* name;
        s32 d1, d2, d3;
        s32 doubles;
        ePlayerStatus status;
        bool escaped;
        bool speedDie;
        u32 expected; // BEGIN_REROLL, or the C_BEGIN_ROUND player
    } cases[] = {
        {"double", 3, 3, 0, 1, ePS_OnBoard, false, false, T::BEGIN_REROLL},
        {"no double", 3, 4, 0, 0, ePS_OnBoard, false, false, 1},
        {"third double", 2, 2, 0, 3, ePS_OnBoard, false, false, 1},
        {"double into jail", 2, 2, 0, 1, ePS_InJail, false, false, 1},
        {"jail escape", 5, 5, 0, 1, ePS_OnBoard, true, false, 1},
        {"bonus-die triple", 2, 2, 2, 1, ePS_OnBoard, false, true, 1},
        {"bonus-die double", 2, 2, 5, 1, ePS_OnBoard, false, true, T::BEGIN_REROLL},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        game.rules.mUseSpeedDie = c.speedDie ? SPEEDDIE_ON : SPEEDDIE_OFF;
        // A case that passes the turn may leave another seat current; from seat 0 the next player
        // is always seat 1.
        game.state.m_CurrentPlayer = 0;
        P(0).m_iDice[0] = c.d1;
        P(0).m_iDice[1] = c.d2;
        P(0).m_iDice[2] = c.d3;
        P(0).m_iDoubleCount = c.doubles;
        P(0).m_CurrentPlayerStatus = c.status;
        P(0).m_bJailEscape = c.escaped;
        const auto sent = Step(eTQCState::END_ROUND);
        ASSERT_EQ(sent.size(), 1u);
        // The expected field holds either a message or a seat number; seat 1 is the only seat
        // listed, so the comparison tells the two apart.
        if (c.expected == T::BEGIN_REROLL)
        {
            EXPECT_EQ(sent[0].uiMessageID, T::BEGIN_REROLL);
            continue;
        }
        ASSERT_EQ(sent[0].uiMessageID, T::C_BEGIN_ROUND);
        Tenz::TransactionHelper::sCBeginRound round;
        ASSERT_EQ(Tenz::TransactionHelper::Get(sent[0].mData, round), Tenz::ePayloadResult::Ok);
        EXPECT_EQ(round.playerIDs[0], c.expected);
    }
}

TEST_F(DealerTable, BankruptAndInactiveSeatsAreSkippedAndNeverListed)
{
    // Without synchronous play one round lists all players in play at once, packed without gaps:
    // seats 0 and 3 fill the first two entries.
    dealer.m_bSynchronousPlay = false;
    P(1).m_CurrentPlayerStatus = ePS_Bankrupt;
    P(2).m_CurrentPlayerStatus = ePS_Inactive;
    dealer.BeginNextRound();
    const auto sent = Drain(Tenz::kFirstSimulatorID);
    ASSERT_EQ(Types(sent), std::vector<u32>{T::C_BEGIN_ROUND});
    Tenz::TransactionHelper::sCBeginRound round;
    ASSERT_EQ(Tenz::TransactionHelper::Get(sent[0].mData, round), Tenz::ePayloadResult::Ok);
    ASSERT_EQ(round.numPlayers, 2u);
    EXPECT_EQ(round.playerIDs[0], 0u);
    EXPECT_EQ(round.playerIDs[1], 3u);

    // With synchronous play a round has a single player, so the search from seat 0 has to step
    // over both seats 1 and 2.
    dealer.m_bSynchronousPlay = true;
    game.state.m_CurrentPlayer = 0;
    const auto next = Step(eTQCState::END_ROUND);
    ASSERT_EQ(Types(next), std::vector<u32>{T::C_BEGIN_ROUND});
    ASSERT_EQ(Tenz::TransactionHelper::Get(next[0].mData, round), Tenz::ePayloadResult::Ok);
    EXPECT_EQ(round.playerIDs[0], 3u);
}

// A resumed game begins with the player its record names; a record naming a
// player out of the game (damaged) begins with the next player in play.
TEST_F(DealerTable, AResumedGameBeginsWithTheNextPlayerInPlay)
{
    game.state.m_bGameStarted = true;
    P(1).m_CurrentPlayerStatus = ePS_Bankrupt;
    P(2).m_CurrentPlayerStatus = ePS_Inactive;
    for (const u32 current : {0u, 1u, 2u})
    {
        SCOPED_TRACE(current);
        game.state.m_CurrentPlayer = static_cast<s32>(current);
        // The dealer keeps its own active player beside the state's current player; both name the
        // same seat here, as the record would.
        dealer.m_ActivePlayer = current;
        const auto sent = Step(eTQCState::BEGIN_GAME);
        ASSERT_EQ(Types(sent), std::vector<u32>{T::C_BEGIN_ROUND});
        Tenz::TransactionHelper::sCBeginRound round;
        ASSERT_EQ(Tenz::TransactionHelper::Get(sent[0].mData, round), Tenz::ePayloadResult::Ok);
        ASSERT_EQ(round.numPlayers, 1u);
        // Seat 0 is in play and begins itself. Seats 1 and 2 are both out, so either record leads
        // on to seat 3.
        EXPECT_EQ(round.playerIDs[0], current == 0 ? 0u : 3u);
        dealer.m_eState = Tenz::cTQCDealer::eGSSS_Ready;
    }
}

TEST_F(DealerTable, ARoundLimitEndsTheGameTheSecondTimeTheTurnReturnsToTheFirstPlayer)
{
    game.rules.mMaxNumTurns = 2;
    sim.m_PlayersInStartRoll = 1u; // seat 0 starts
    int rounds = 0;
    for (s32 turn = 0; turn < 8; ++turn)
    {
        // Seats 0 to 3 end their turns in order. The end of turn 3 brings the turn back to seat 0
        // for the first time, the end of turn 7 for the second, which reaches the limit of 2.
        game.state.m_CurrentPlayer = turn % 4;
        const auto sent = Step(eTQCState::END_ROUND);
        // Read after the step, because ending the turn is what moves the index on.
        if (game.state.GetCurrentTurnIndex() >= 2)
        {
            EXPECT_TRUE(sent.empty()) << "no turn starts once the limit is reached";
            EXPECT_EQ(sim.m_EndGameStateStatus, Tenz::eEGS_ConditionSent);
            rounds = turn;
            break;
        }
        EXPECT_EQ(Types(sent), std::vector<u32>{T::C_BEGIN_ROUND});
    }
    EXPECT_EQ(rounds, 7); // the eighth turn's end completes the second round
    // Further reports change nothing: the end of the game is under way.
    EXPECT_TRUE(Step(eTQCState::END_ROUND).empty());
}

TEST_F(DealerTable, OpeningAuctionTilesAreQueuedOnceAndOnlyForBankProperties)
{
    game.Give(1, 3);
    // Tile 1 comes twice, tile 3 has an owner, tile 0 is no property, and 40 and 0xffffffff lie
    // off the board of squares 0 to 39. That leaves 1 and 6, in the order they were asked for.
    for (u32 tile : {1u, 1u, 3u, 0u, 40u, 0xffffffffu, 6u})
        ToDealer(Tenz::kFirstSimulatorID, Packet(T::INTRO_REQUEST_AUCTION, {tile}));
    (void)dealer.Update();
    ASSERT_EQ(dealer.m_nPropertiesRemainingForAuction, 2u);
    EXPECT_EQ(dealer.m_aPropertiesForAuctionTileIDs[0], 1u);
    EXPECT_EQ(dealer.m_aPropertiesForAuctionTileIDs[1], 6u);
}

TEST_F(DealerTable, AuctionTiesGoToTheLowerSeatOrStayWithTheHolder)
{
    // In the second case seats 2 and 3 both bid 60: seat order alone would choose seat 2, but the
    // holder, seat 3, keeps the lot. Seat order decides only between bidders who both pass the
    // holder.
    const struct
    {
        u32 holder;
        u32 bids[4];
        u32 winner;
    } cases[] = {
        {2, {50, 0, 0, 50}, 0},  // both pass the holder together: the lower seat
        {3, {0, 30, 60, 60}, 3}, // a tie with the holder keeps the holder
        {1, {0, 40, 40, 0}, 1},
        {0, {0, 0, 0, 0}, 0}, // nobody bid
    };
    for (const auto& c : cases)
    {
        auto& h = dealer.m_AuctionHandler;
        h.SetAuctionStartInfo(4, c.holder, 6);
        h.m_CurrentHighBidder = c.holder;
        for (u32 i = 0; i < 4; ++i)
        {
            // The bids are written in directly and every input stands at STOP, so the one
            // AuctionState call judges these amounts with no bid still rising.
            h.m_LastKnownBidAmount[i] = c.bids[i];
            h.m_CeilingBidAmount[i] = 1500;
            h.m_CurrentInputDirection[i] = AuctionSupportClasses::STOP;
        }
        h.m_EndState = false;
        dealer.AuctionState();
        EXPECT_EQ(h.m_CurrentHighBidder, c.winner) << c.holder;
        std::vector<Tenz::cPacketHandler::sPacket> won;
        // Other packets may go out in the same step; only the winning bids are kept, and there
        // must be exactly one.
        for (const auto& p : Drain(Tenz::kFirstSimulatorID))
            if (p.uiMessageID == T::AUCTION_WINNING_BID)
                won.push_back(p);
        ASSERT_EQ(won.size(), 1u);
        EXPECT_EQ(Word(won[0].mData, 2), c.winner);
    }
}

TEST_F(DealerTable, NewPlayersGetTheNextIndexAndOnlySimulatorIdsConnect)
{
    // Starts with nobody connected, so the first request has to make the connection itself.
    dealer.m_bSimulatorsConnected[0] = false;
    dealer.m_NumSimulators = 0;
    ToDealer(Tenz::kFirstSimulatorID, Packet(T::NEW_PLAYER, {Tenz::kFirstSimulatorID}));
    // The same simulator asks for a second player: it gets the next index, 1, but is still counted
    // as one simulator.
    ToDealer(Tenz::kFirstSimulatorID, Packet(T::NEW_PLAYER, {Tenz::kFirstSimulatorID}));
    ToDealer(Tenz::kFirstSimulatorID, Packet(T::NEW_PLAYER, {3})); // not a simulator
    (void)dealer.Update();
    EXPECT_EQ(dealer.m_NumSimulators, 1);
    const auto sent = Drain(Tenz::kFirstSimulatorID);
    ASSERT_EQ(Types(sent), (std::vector<u32>{T::SET_PLAYER, T::SET_PLAYER}));
    EXPECT_EQ(sent[0].uiDestinationID, Tenz::kFirstSimulatorID);
    EXPECT_EQ(Word(sent[0].mData, 1), 0u);
    EXPECT_EQ(Word(sent[1].mData, 1), 1u);
}

} // namespace
