// The top-level game module's cycle without a disc: set-up, the gates of its
// accessors, the refusals and the tear-down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/core/Trace.h"
#include "game/Tenura.h"
#include "input/InputManManager.h"
#include "rules/state/RandomNumberChannelManager.h"
#include "rules/state/TQAchievementManager.h"
#include "rules/state/TenuraProfileManager.h"
#include "script/ManagerScriptKilnish.h"

using namespace Tenz;

namespace
{

class StandInWorld final : public iTenuraWorld
{
public:
    bool LoadBoard(cTQCGameState&) override { return false; }
    const TenuraSession::sServices& GetSessionServices(TenuraSession&, cTQCGameState&) override
    {
        return m_Services;
    }
    TenuraSession::sServices m_Services;
    void OnGameTornDown() override { ++m_TornDown; }
    s32 GetGameStateManagerState() const override { return m_GameState; }
    // Zero matches neither state the tear-down waits for, so a quit game stays put until a test
    // changes this.
    s32 m_GameState = 0;
    s32 m_TornDown = 0;
};

// The context is a vector on the test's stack. Keep ASSERT macros out of the stretch between
// setting and clearing the sink, as they return early and would leave it pointing at a dead
// vector.
void KeepLine(Trace::Channel, const char* text, void* context)
{
    static_cast<std::vector<std::string>*>(context)->push_back(text);
}

struct TenuraCycle : ::testing::Test
{
    Tenura& game = *Tenura::GetSingleton();
    StandInWorld world;
    TenuraProfileManager profiles;
    // A reference into the slot, so writes to it are what the set-up reads. It is initialised from
    // profiles and must stay declared after it.
    cTenuraProfile::LoadData& setup = *profiles.GetSlot()->mClassicGameSlot.GetLoadData(true);
    TenuraCycle()
    {
        // With this off, the set-up seeds from sRandomNumberSeed, which makes the draws
        // repeatable.
        Tenura::sbRandomNumberSeedRandom = false;
        game.SetWorld(&world);
        profiles.SetDefaults();
        EXPECT_EQ(game.Init(), eCALL_SUCCESS);
    }
    ~TenuraCycle() override
    {
        // Leaves no game behind for the next test.
        static_cast<void>(game.Init());
        // The world is a member and dies right after this body, so the singleton must let go of it
        // here, once Init has dropped the game.
        game.SetWorld(nullptr);
        // Statics outlast the fixture: without this, the flag turned off above and a seed such as
        // 77 would carry over into later tests.
        Tenura::sbRandomNumberSeedRandom = true;
        Tenura::sRandomNumberSeed = 5;
    }
    void Step(s32 steps = 1)
    {
        // Time starts over in each call: Step(3) passes 0, 160 and 320, and a single Step passes
        // 0.
        for (s32 i = 0; i < steps; ++i)
            static_cast<void>(game.SimUpdate(cTime(static_cast<u32>(i * 160))));
    }
};

TEST_F(TenuraCycle, TheFirstStepLeavesTheControllerMappingAndNothingIsReachable)
{
    EXPECT_EQ(game.GetState(), Tenura::SET_CONTROLLER_MAPPING);
    Step();
    EXPECT_EQ(game.GetState(), Tenura::LANGUAGESELECT);
    EXPECT_EQ(game.GetSimulator(), nullptr);
    EXPECT_EQ(game.GetDealer(), nullptr);
    EXPECT_EQ(game.GetGameState(), nullptr);
    EXPECT_EQ(game.GetNumPlayers(), 0);
    EXPECT_STREQ(game.GetClassicBoardName(), "Classic");
    Step(10);
    EXPECT_EQ(game.GetState(), Tenura::LANGUAGESELECT); // no front end starts a game
}

// The rules' script globals are the script manager's: a declared one takes
// the value, an undeclared one is not made, and without a manager nothing is.
TEST_F(TenuraCycle, TheRulesSetTheScriptsDeclaredGlobals)
{
    game.SetScriptGlobal("SpeedDieTriples_NeedToAdvance", 1); // no manager yet
    {
        // Building the manager is enough for the game to find it, as nothing hands it over.
        Script::ManagerScriptKilnish scripts;
        scripts.AddGlobalVariable("SpeedDieTriples_NeedToAdvance", 0);
        game.SetScriptGlobal("SpeedDieTriples_NeedToAdvance", 1);
        game.SetScriptGlobal("NeverDeclared", 1);
        EXPECT_EQ(scripts.GetGlobalVariable("SpeedDieTriples_NeedToAdvance"), 1);
        EXPECT_EQ(scripts.GetGlobalVariable("NeverDeclared"), -1);
    }
}

TEST_F(TenuraCycle, ASetUpChoosesTheSeatsByTypeAndASecondOneIsRefused)
{
    Step();
    setup.mPlayerTypes[0] = 0;
    setup.mPlayerTypes[1] = 1;
    setup.mPlayerTypes[2] = 2;
    setup.mPlayerTypes[3] = 3;
    ASSERT_TRUE(game.InitGameUpdate());
    EXPECT_EQ(game.GetState(), Tenura::LOAD_STREAMS);
    // Only type 0 makes a human seat, yet all four types are processed locally.
    const bool human[] = {true, false, false, false};
    for (s32 seat = 0; seat < 4; ++seat)
    {
        ASSERT_NE(game.GetSeatClient(seat), nullptr);
        EXPECT_EQ(game.IsSeatHuman(seat), human[seat]) << seat;
        EXPECT_TRUE(game.IsLocallyProcessedPlayer(seat));
    }
    ASSERT_NE(game.GetGameState(), nullptr);
    cTQCGameState* first = game.GetGameState();
    std::vector<std::string> lines;
    Trace::SetChannels(Trace::kFlow);
    Trace::SetSink(&KeepLine, &lines);
    EXPECT_FALSE(game.InitGameUpdate());
    Trace::SetSink(nullptr, nullptr);
    Trace::SetChannels(0);
    EXPECT_EQ(game.GetGameState(), first);
    ASSERT_EQ(lines.size(), 1u);
    // State 11 is LOAD_STREAMS, where the first set-up left the game.
    EXPECT_EQ(lines[0], "game: a game set-up in state 11 is refused: a game exists");
}

// The shell answers the achievements' questions: which seats are people (the
// game's player types), which play here (before the game runs, all of them) and
// on which controller (the input map). Starting the shell again forgets every
// award.
TEST_F(TenuraCycle, AnAchievementGoesToThePersonsControllerUntilTheShellStartsAgain)
{
    Jx::Input::InputManManager input;
    Step();
    setup.mPlayerTypes[0] = 0;
    setup.mPlayerTypes[1] = 1;
    ASSERT_TRUE(game.InitGameUpdate());
    // Seats and controllers differ on purpose: awards are triggered by seat but looked up by
    // controller, so seat 0's shows under controller 2 and seat 1's would show under 3.
    ASSERT_TRUE(input.SetPlayerToControllerMapProfileGame(0, 2));
    ASSERT_TRUE(input.SetPlayerToControllerMapProfileGame(1, 3));
    // The seats as their clients set them up: seat 1 a computer player, every
    // controller reported as a person's.
    game.GetGameState()->GetPlayer(1)->SetPlayerType(ePT_AI);
    for (s32 controller = 0; controller < 4; ++controller)
        gAchievementManager.AddPlayer(controller);

    game.TriggerAchievement(0, 12);
    game.TriggerAchievement(1, 12); // a computer player
    EXPECT_TRUE(gAchievementManager.IsUnlocked(2, 12));
    EXPECT_FALSE(gAchievementManager.IsUnlocked(3, 12));

    EXPECT_EQ(game.Init(), eCALL_SUCCESS);
    EXPECT_FALSE(gAchievementManager.IsUnlocked(2, 12));
    EXPECT_FALSE(gAchievementManager.IsPlayerInitialised(2));
}

TEST_F(TenuraCycle, TheSeatCountStaysWithinTheFourSeats)
{
    game.SetUiNumClients(9);
    EXPECT_EQ(game.GetNumClientsToInit(), 4);
    game.SetUiNumClients(-3);
    EXPECT_EQ(game.GetNumClientsToInit(), 0);
    game.SetUiNumClients(2);
    Step();
    ASSERT_TRUE(game.InitGameUpdate());
    EXPECT_NE(game.GetSeatClient(1), nullptr);
    EXPECT_EQ(game.GetSeatClient(2), nullptr);
    // GetClient gives null even for index 0 while the game is still loading, although
    // GetSeatClient already reaches the seats that were set up.
    for (s32 i : {-1, 0, 4, 6})
        EXPECT_EQ(game.GetClient(i), nullptr) << i;
    EXPECT_EQ(game.GetSeatClient(4), nullptr);
}

TEST_F(TenuraCycle, TheSeedsFollowTheDealerChannelAndTheClientChannelIsOneDrawOn)
{
    Tenura::sRandomNumberSeed = 77;
    // Read before the set-up, which must leave the theme channel's seed alone.
    const s32 theme = g_RandomNumberChannelManager.GetSeed(RAND_THEME);
    Step();
    ASSERT_TRUE(game.InitGameUpdate());
    cRandomNumberChannelManager expected;
    expected.SetSeed(RAND_DEALER, 77);
    // Each seed is the next draw from the dealer channel, so the order of this list matters: dice
    // gets the first draw and the mini-game the fifth. The draws also move the dealer's own seed,
    // which is compared below.
    for (eRandChannels channel : {RAND_DICE, RAND_SIM, RAND_CLIENT, RAND_SCENE, RAND_MINIGAME})
        expected.SetSeed(channel, expected.Rand(RAND_DEALER, 0, 0x7fff));
    // The set-up itself draws once from the client channel after seeding it, so the replay must
    // too.
    static_cast<void>(expected.FRand(RAND_CLIENT));
    for (eRandChannels channel : {RAND_DICE, RAND_DEALER, RAND_SIM, RAND_CLIENT, RAND_SCENE, RAND_MINIGAME})
        EXPECT_EQ(g_RandomNumberChannelManager.GetSeed(channel), expected.GetSeed(channel)) << channel;
    EXPECT_EQ(g_RandomNumberChannelManager.GetSeed(RAND_THEME), theme);
}

TEST_F(TenuraCycle, LoadingWaitsWithoutTimeOutAndTracesPastTheThreshold)
{
    // quirk: the wait holds for ever; a trace line tells of it.
    Step();
    ASSERT_TRUE(game.InitGameUpdate());
    std::vector<std::string> lines;
    Trace::SetChannels(Trace::kFlow);
    Trace::SetSink(&KeepLine, &lines);
    // Exactly the threshold: the line comes on the 250th step and just once, and the state does
    // not change.
    Step(Tenura::kWaitTraceSteps);
    Trace::SetSink(nullptr, nullptr);
    Trace::SetChannels(0);
    EXPECT_EQ(game.GetState(), Tenura::LOAD_STREAMS);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "game: state 11 has waited 250 steps for the game's stream loads to be queued");
}

TEST_F(TenuraCycle, ALaterGamesWaitInTheSameStateCountsFromItsOwnStart)
{
    Step();
    ASSERT_TRUE(game.InitGameUpdate());
    // That is 200 steps. If the count carried over to the second game, its line would come after
    // about 50 steps and not at 250.
    Step(Tenura::kWaitTraceSteps - 50); // the first game waits, then goes
    ASSERT_EQ(game.Init(), eCALL_SUCCESS);
    Step();
    ASSERT_TRUE(game.InitGameUpdate());
    std::vector<std::string> lines;
    Trace::SetChannels(Trace::kFlow);
    Trace::SetSink(&KeepLine, &lines);
    Step(Tenura::kWaitTraceSteps - 1);
    // Taken after 249 steps, one short of the threshold, so it must still be zero.
    const size_t early = lines.size();
    Step();
    Trace::SetSink(nullptr, nullptr);
    Trace::SetChannels(0);
    EXPECT_EQ(early, 0u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "game: state 11 has waited 250 steps for the game's stream loads to be queued");
}

TEST_F(TenuraCycle, AQuitTearsTheGameDownThroughTheChapterChangeAndTheStreams)
{
    Step();
    ASSERT_TRUE(game.InitGameUpdate());
    game.QuitGame();
    EXPECT_EQ(game.GetState(), Tenura::DEINIT_GAME);
    EXPECT_EQ(game.GetSimulator(), nullptr);
    EXPECT_NE(game.GetDealer(), nullptr); // the dealer runs while the game is torn down
    Step(3);
    EXPECT_EQ(game.GetState(), Tenura::DEINIT_GAME); // until the front-end chapter loads
    // The first of two waits: this value lets the clients go and tells the world once, while the
    // dealer stays until the second wait ends.
    world.m_GameState = Tenura::kGameStateLoadChapter;
    Step();
    EXPECT_EQ(game.GetState(), Tenura::WAIT_GAME_STREAMS_UNLOADING);
    EXPECT_EQ(world.m_TornDown, 1);
    EXPECT_EQ(game.GetSeatClient(0), nullptr);
    EXPECT_NE(game.GetDealer(), nullptr);
    Step(3);
    EXPECT_EQ(game.GetState(), Tenura::WAIT_GAME_STREAMS_UNLOADING); // until level managers control
    world.m_GameState = Tenura::kGameStateLevelManagerControl;
    Step();
    EXPECT_EQ(game.GetState(), Tenura::FRONTEND);
    EXPECT_EQ(game.GetGameState(), nullptr);
    EXPECT_EQ(game.GetDealer(), nullptr);
    // The next game starts from the front end.
    EXPECT_TRUE(game.InitGameUpdate());
}

TEST_F(TenuraCycle, StreamRecordsTakeTheFirstFreeOrSameEntry)
{
    game.ResetStreamLoadingInfo();
    game.SetStreamLoadInfo(5);
    game.SetStreamLoadInfo(7);
    // Buffer 5 already holds entry 0 and is found there again, so entry 2 stays at -1, the mark of
    // a free entry.
    game.SetStreamLoadInfo(5);
    EXPECT_EQ(game.GetStreamLoadInfo(0).buffer, 5);
    EXPECT_EQ(game.GetStreamLoadInfo(0).state, Tenura::LOADING);
    EXPECT_EQ(game.GetStreamLoadInfo(1).buffer, 7);
    EXPECT_EQ(game.GetStreamLoadInfo(2).buffer, -1);
    game.ResetStreamLoadingInfo();
    EXPECT_EQ(game.GetStreamLoadInfo(0).buffer, -1);
}

} // namespace
