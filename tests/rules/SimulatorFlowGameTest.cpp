// Whole turns through the dealer and the simulator, with scripted seats that
// answer every request at once and a scene that finishes every roll.
#include "tests/rules/ScriptedGameTable.h"

namespace
{

using namespace FlowTest;
namespace T = TenuraTransactionType;

struct GameTable : ScriptedGameTable
{
    GameTable() : ScriptedGameTable(20000) {}
};

// What a game looked like when it stopped.
struct Outcome
{
    std::vector<s32> money;
    std::vector<u32> squares;
    std::vector<s32> owned;
    s32 rounds = 0;
    s32 pot = 0;
    // Compares member by member, so a single EXPECT_EQ covers the whole result of a game.
    bool operator==(const Outcome&) const = default;
};

// A game table that a test can create as a local object, which lets one test play several games in
// turn. The empty TestBody is there because googletest declares it pure virtual.
struct GameRun : GameTable
{
    void TestBody() override {}

    // Plays until the round count is reached; a stall fails the test.
    Outcome Play(s32 seed, s32 rounds)
    {
        g_RandomNumberChannelManager.SeedForGameStart(seed);
        s32 lastTurnIndex = 0;
        int framesWithoutProgress = 0;
        // The frame limit only ends the loop without a failure, so callers check the returned
        // round count.
        for (int frame = 0; frame < 1000000 && game.state.GetCurrentTurnIndex() < rounds; ++frame)
        {
            Frame();
            // A failed ASSERT in there leaves only that helper; the game plays on.
            CheckInvariants();
            if (game.state.GetCurrentTurnIndex() != lastTurnIndex)
            {
                lastTurnIndex = game.state.GetCurrentTurnIndex();
                // The stall limit counts frames since the last new round, not since the start.
                framesWithoutProgress = 0;
            }
            else if (++framesWithoutProgress >= 20000)
            {
                ADD_FAILURE() << "stalled in game state " << game.state.GetCurrentState() << ", turn state "
                              << P(game.state.m_CurrentPlayer).m_ePlayerState;
                break;
            }
        }
        Outcome out;
        for (s32 i = 0; i < 4; ++i)
        {
            out.money.push_back(P(i).GetMoney());
            // 99 marks a seat without a square, as board squares run from 0 to 39.
            out.squares.push_back(P(i).GetCurrentTile() != nullptr ? P(i).GetCurrentTile()->GetTileID()
                                                                   : 99u);
            out.owned.push_back(P(i).GetNumOwnedProperties());
        }
        out.rounds = game.state.GetCurrentTurnIndex();
        out.pot = game.state.m_TaxBucket;
        return out;
    }

    void CheckInvariants()
    {
        for (s32 i = 0; i < 4; ++i)
        {
            ASSERT_GE(P(i).GetMoney(), 0);
            // Ownership is stored on both sides, in the player's list and in the property, and the
            // two must agree after every frame.
            for (s32 k = 0; k < P(i).GetNumOwnedProperties(); ++k)
                ASSERT_EQ(P(i).GetOwnedProperties()[k]->GetOwner(), &P(i));
        }
        ASSERT_GE(game.state.m_TaxBucket, 0);
    }
};

TEST(SimulatorFlowGame, RoundsFollowEachOtherFromTheStartRollAndTheSameSeedPlaysTheSameGame)
{
    Outcome first;
    {
        // The inner scope destroys this table before the second is built. Both games draw from the
        // same global random channels, which Play seeds again.
        GameRun run;
        first = run.Play(5, 40);
    }
    EXPECT_EQ(first.rounds, 40);
    s32 owned = 0;
    for (s32 n : first.owned)
        owned += n;
    EXPECT_GT(owned, 0) << "some properties were bought";
    Outcome second;
    {
        GameRun run;
        second = run.Play(5, 40);
    }
    // Equal seeds must give equal money, squares, property counts, rounds and pot.
    EXPECT_EQ(first, second);
}

} // namespace

namespace
{

TEST(SimulatorFlowGame, FourComputerSeatsEndTheGameAfterTheStartRollWithoutATurn)
{
    GameRun run;
    // The seats must change type before the first frame, so that the start roll already sees four
    // computer players.
    for (s32 i = 0; i < 4; ++i)
        run.P(i).m_ePlayerType = Tenz::ePT_AI;
    g_RandomNumberChannelManager.SeedForGameStart(9);
    // Running out of frames is caught by the state check that follows.
    for (int frame = 0; frame < 20000 && run.game.state.GetCurrentState() != eTQCState::EXIT_GAME_TO_FE;
         ++frame)
        run.Frame();
    EXPECT_EQ(run.game.state.GetCurrentState(), eTQCState::EXIT_GAME_TO_FE);
    EXPECT_TRUE(run.game.state.m_bGameStarted) << "the start roll was played";
    EXPECT_EQ(run.game.state.GetCurrentTurnIndex(), 0);
    for (s32 i = 0; i < 4; ++i)
        EXPECT_EQ(run.P(i).GetCurrentTile()->GetTileID(), 0u) << "nobody moved";
    // With no turn played and nobody bankrupt, the ranking still lists all four seats.
    EXPECT_EQ(run.sim.GetWinningPlayers().size(), 4u);
}

} // namespace
