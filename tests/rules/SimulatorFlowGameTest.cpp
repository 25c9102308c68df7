// Whole turns through the dealer and the simulator, with scripted seats that
// answer every request at once and a scene that finishes every roll.
#include "tests/rules/SimulatorFlowTestSupport.h"

#include "rules/state/RandomNumberChannelManager.h"

namespace
{

using namespace FlowTest;
namespace T = TenuraTransactionType;

struct GameTable : Table
{
    explicit GameTable()
    {
        sim.SetIsUserInputRequired(false);
        for (u32 i = 0; i < 4; ++i)
        {
            P(static_cast<s32>(i)).m_ePlayerType = Tenz::ePT_Human;
            P(static_cast<s32>(i)).SetMoney(20000);
            MakeLocal(i);
        }
        sim.m_NumClientsWaitingToConnect = 0;
        ToDealer(Tenz::kFirstSimulatorID, Packet(T::CREATE_LOCAL_SIMULATOR, {}));
    }

    void Answer(u32 seat, TT type, std::vector<u32> words)
    {
        Tenz::cSharedMemoryPacketHandler writer;
        (void)writer.Init(true, Tenz::kFirstClientUID + seat);
        (void)writer.SendMsg(Tenz::kAllSimulatorsAddress, Packet(type, std::move(words)), Tenz::kNoUID);
    }

    // The scripted seats: ready for every prompt, buy what they can pay (an
    // auction needs the game clock and the auction screen, which this table
    // does not run),
    // leave jail at once, confirm the end of the game.
    void Clients()
    {
        for (u32 seat = 0; seat < 4; ++seat)
        {
            for (const auto& packet : Drain(Tenz::kFirstClientUID + seat))
            {
                switch (packet.uiMessageID)
                {
                case T::BUY_PROPERTY:
                {
                    const cTQPropertyTile* property =
                        game.state.GetProperty(game.state.GetPropertyID(static_cast<s32>(Word(packet.mData, 1))));
                    const bool buy = property != nullptr && P(static_cast<s32>(seat)).GetMoney() >= property->m_Value;
                    Answer(seat, T::BUY_PROPERTY, {seat, buy ? 1u : 0u});
                    break;
                }
                case T::USE_GET_OUT_OF_JAIL_FREE: Answer(seat, T::USE_GET_OUT_OF_JAIL_FREE, {seat, 1}); break;
                case T::PAY_FINE: Answer(seat, T::PAY_FINE, {seat, 1}); break;
                case T::PAY_FINE_TIME_UP: Answer(seat, T::PAY_FINE_TIME_UP, {seat, 1}); break;
                case T::END_GAME_CONDITION_MET: Answer(seat, T::END_GAME_CONDITION_MET, {seat, 1}); break;
                case T::AUCTION_START_AUCTION:
                case T::AUCTION_PROPAGATE_BIDS:
                case T::AUCTION_PROPAGATE_STATE:
                case T::AUCTION_UPDATE_TIMER:
                case T::BANKRUPTCY_DANGER: break;
                default: Answer(seat, T::READY, {seat, 0}); break;
                }
            }
        }
    }

    // The scene: a spinning roll stops at once with faces from the dice channel.
    void Scene()
    {
        scene.ticks += 160;
        // The end-of-tile event is shown at once; the scene then ends the round.
        if (!scene.events.empty() && scene.events.back() == Tenz::eSE_EndTileProcessing)
        {
            scene.events.clear();
            sim.EndRound();
        }
        for (u32 seat = 0; seat < 4; ++seat)
        {
            const s32 first = scene.dice[0] == Tenz::DIESTATE_ROLLING ? 0 : static_cast<s32>(3 * seat);
            if (scene.dice[first] != Tenz::DIESTATE_ROLLING)
                continue;
            long faces[3] = {};
            long n = 0;
            for (s32 d = first; d < first + 3 && scene.dice[d] == Tenz::DIESTATE_ROLLING; ++d)
            {
                faces[n++] = Rand(RAND_DICE, 1, 7);
                scene.dice[d] = Tenz::DIESTATE_WORLD;
            }
            sim.DiceRollFinished(first == 0 ? sim.GetActivePlayerID() : seat, n, faces);
            break;
        }
    }

    void Frame()
    {
        (void)dealer.Update();
        (void)sim.Update();
        Clients();
        Scene();
    }
};

// What a game looked like when it stopped.
struct Outcome
{
    std::vector<s32> money;
    std::vector<u32> squares;
    std::vector<s32> owned;
    s32 rounds = 0;
    s32 pot = 0;
    bool operator==(const Outcome&) const = default;
};

struct GameRun : GameTable
{
    void TestBody() override {}

    // Plays until the round count is reached; a stall fails the test.
    Outcome Play(s32 seed, s32 rounds)
    {
        g_RandomNumberChannelManager.SeedForGameStart(seed);
        s32 lastTurnIndex = 0;
        int framesWithoutProgress = 0;
        for (int frame = 0; frame < 1000000 && game.state.GetCurrentTurnIndex() < rounds; ++frame)
        {
            Frame();
            CheckInvariants();
            if (game.state.GetCurrentTurnIndex() != lastTurnIndex)
            {
                lastTurnIndex = game.state.GetCurrentTurnIndex();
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
            out.squares.push_back(P(i).GetCurrentTile() != nullptr ? P(i).GetCurrentTile()->GetTileID() : 99u);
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
    EXPECT_EQ(first, second);
}

} // namespace

namespace
{

TEST(SimulatorFlowGame, FourComputerSeatsEndTheGameAfterTheStartRollWithoutATurn)
{
    GameRun run;
    for (s32 i = 0; i < 4; ++i)
        run.P(i).m_ePlayerType = Tenz::ePT_AI;
    g_RandomNumberChannelManager.SeedForGameStart(9);
    for (int frame = 0; frame < 20000 && run.game.state.GetCurrentState() != eTQCState::EXIT_GAME_TO_FE; ++frame)
        run.Frame();
    EXPECT_EQ(run.game.state.GetCurrentState(), eTQCState::EXIT_GAME_TO_FE);
    EXPECT_TRUE(run.game.state.m_bGameStarted) << "the start roll was played";
    EXPECT_EQ(run.game.state.GetCurrentTurnIndex(), 0);
    for (s32 i = 0; i < 4; ++i)
        EXPECT_EQ(run.P(i).GetCurrentTile()->GetTileID(), 0u) << "nobody moved";
    EXPECT_EQ(run.sim.GetWinningPlayers().size(), 4u);
}

} // namespace
