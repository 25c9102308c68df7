// Whole games through the top-level game module on the stepped clock: the
// game's stream requests complete as missing on an empty disc folder, the world
// zone comes from a visibility level of the test's own, the game's session steps
// the engine's three modules and the scene in the board scene's pass, and the
// game-state manager's chapter states are the test world's. Computers play until
// the game is ended; the module returns to the front end, and a second game
// follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "entities/Blueprint.h"
#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerBlueprint.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "foundation/core/SceneLog.h"
#include "foundation/core/Trace.h"
#include "foundation/loop/Clocks.h"
#include "game/TQAction.h"
#include "game/TQBoardFixture.h"
#include "game/TQGameScene.h"
#include "game/TQGameSceneBoard.h"
#include "game/TQGameSceneEvents.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/Tenura.h"
#include "game/TenuraModules.h"
#include "game/world/BoardScreens.h"
#include "game/world/ManagerSequenceSkipper.h"
#include "game/world/Modules/Shared/ModuleSubStateMachines.h"
#include "input/InputManManager.h"
#include "input/frontend_screen_implementation/FadeScreen.h"
#include "rules/Presenter.h"
#include "rules/SharedMemoryPacketHandler.h"
#include "rules/Simulator.h"
#include "rules/TQSceneCallbacks.h"
#include "rules/TenuraTransactionType.h"
#include "rules/clients/TQCAIClient.h"
#include "rules/clients/TQCClient.h"
#include "rules/clients/TQCPlayerClient.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQClassicBoard.h"
#include "rules/state/TenuraProfileHooks.h"
#include "rules/state/TenuraProfileManager.h"
#include "script/GameShell.h"
#include "script/ManagerScriptKilnish.h"
#include "streaming/ManagerStreamingPacks.h"
#include "tests/game/GameTestDisc.h"
#include "tests/platform/wpad/RemotePresses.h"
#include "tests/streaming/StreamTestSupport.h"
#include "text/StringManager.h"

using namespace Tenz;
using GameTest::Table;

namespace
{

s32 g_GameState = 0;

void KeepLastLine(Trace::Channel, const char* text, void* context)
{
    *static_cast<std::string*>(context) = text;
}

// The game's world of the test: the classic board, the message box and the
// game shell as the presenter, and the test's chapter states.
class TestWorld final : public iTenuraWorld
{
public:
    // Whether the board had started when its entities were placed, when the
    // game state loaded it and when the session's services were made.
    bool PlaceBoardEntities() override
    {
        readyAtPlacing = cTQGameSceneBoard::GetSingleton()->IsReady();
        ++placings;
        return true;
    }
    int placings = 0; // the games that placed the board's entities
    bool LoadBoard(cTQCGameState& gameState) override
    {
        readyAtLoading = cTQGameSceneBoard::GetSingleton()->IsReady();
        return !refuseBoard && gameState.Load(Tenz::GetClassicBoard());
    }
    bool refuseBoard = false; // the board is refused as the game state loads it
    bool readyAtPlacing = true;
    bool readyAtLoading = false;
    const TenuraSession::sServices& GetSessionServices(TenuraSession&, cTQCGameState&) override
    {
        m_Services = TenuraSession::sServices();
        m_Services.presenter.m_pMessageBox = &gTQGameSceneMessageBox;
        m_Services.presenter.m_pGameShell = Tenura::GetSingleton();
        m_Services.presenter.m_pSequenceSkipper = skipper;
        if (screen != nullptr)
            m_Services.screens[m_Services.numScreens++] = screen;
        return m_Services;
    }
    // A screen of the test's own, stepped after the scene (none: none).
    iTenuraSessionScreen* screen = nullptr;
    // The presentations' skipper the rules engine forces skips on (none: none).
    Tenz::iTQPresenterSequenceSkipper* skipper = nullptr;
    s32 GetGameStateManagerState() const override { return g_GameState; }
    void OnGameTornDown() override { ++m_TornDown; }
    s32 m_TornDown = 0;
    // The launcher's seats (by default: selection not complete, no seats).
    sLaunchSeats launch;
    sLaunchSeats GetLaunchSeats() const override { return launch; }

private:
    TenuraSession::sServices m_Services;
};

struct GameCycle : ::testing::Test
{
    Tenura& game = *Tenura::GetSingleton();
    TestWorld world;
    // Profile 0 with its defaults: the game's set-up and its rules (set 0).
    TenuraProfileManager profiles;
    cTenuraProfile::LoadData& setup = *profiles.GetSlot()->mClassicGameSlot.GetLoadData(true);
    Entities::TenuraEngineModules engine;
    u32 now = 0;
    std::string states;
    std::string lastTrace;

    GameCycle()
    {
        // The board's dice, tokens and tiles from the fixture, as the
        // program's session services give them, whichever test ran before.
        static Tenz::cTQBoardFixture s_Board;
        s_Board.Reset();
        cTQGameSceneBoard::GetSingleton()->SetEntities(&s_Board);
        profiles.SetDefaults();
        game.SetWorld(&world);
        Tenura::sbRandomNumberSeedRandom = false;
        g_GameState = 0;
        Trace::SetChannels(Trace::kFlow);
        Trace::SetSink(&KeepLastLine, &lastTrace);
        KESTRA::Clocks::PreOpen();
        KESTRA::Clocks::Dispatcher::SetSimRate(1.0f / 25.0f);
        EXPECT_EQ(game.Init(), eCALL_SUCCESS);
    }
    ~GameCycle() override
    {
        Trace::SetSink(nullptr, nullptr);
        Trace::SetChannels(0);
        static_cast<void>(game.Init());
        game.SetWorld(nullptr);
        Tenura::sbRandomNumberSeedRandom = true;
    }
    // One pass: the stream layer's load update, the board scene module (the
    // session's engine modules and scene), then the game module; the states it
    // passes are kept.
    void Pass()
    {
        const Tenura::State before = game.GetState();
        StreamTest::LoadUpdate();
        StreamTest::SceneFrame();
        KESTRA::Clocks::m_GameClock[KESTRA::Clocks::eTIMELINE_INGAME].m_Ticks = static_cast<s32>(now);
        const cTime time(now);
        static_cast<void>(cTQGameSceneBoard::GetSingleton()->SimUpdate(time));
        if (game.GetState() != before)
            states += std::to_string(game.GetState()) + " ";
        const Tenura::State mid = game.GetState();
        static_cast<void>(game.SimUpdate(time));
        if (game.GetState() != mid)
            states += std::to_string(game.GetState()) + " ";
        CheckGates();
        now += 160;
    }
    // The accessors' gates, in whatever state the pass left the module.
    void CheckGates()
    {
        const Tenura::State state = game.GetState();
        const bool playing = state == Tenura::IN_GAME;
        const bool dealing =
            playing || state == Tenura::DEINIT_GAME || state == Tenura::WAIT_GAME_STREAMS_UNLOADING;
        if (!playing)
        {
            EXPECT_EQ(game.GetSimulator(), nullptr) << state;
            for (s32 i = 0; i < 6; ++i)
                EXPECT_EQ(game.GetClient(i), nullptr) << state;
        }
        if (!dealing)
        {
            EXPECT_EQ(game.GetDealer(), nullptr) << state;
        }
    }
    cTenuraProfile::ClassicGameSlot& Slot() { return profiles.GetSlot()->mClassicGameSlot; }
    s32 StartCash() { return Slot().GetRuleSet()->mStartCash; }
    // Passes until the state is reached; false (with the state and trace) at the cap.
    bool RunUntil(Tenura::State state, s32 cap)
    {
        // Passes that find the disc's threads at work are not counted; the
        // cap has room to spare over what the game needs.
        for (s32 i = 0; i < cap * 10;)
        {
            if (game.GetState() == state)
                return true;
            Pass();
            if (StreamTest::PassCounts())
                ++i;
        }
        ADD_FAILURE() << "still in state " << game.GetState() << " after " << cap
                      << " passes; states: " << states;
        return false;
    }
};

TEST_F(GameCycle, TwoGamesRunFromTheFrontEndAndBack)
{
    Table table(true);
    Pass();
    ASSERT_EQ(game.GetState(), Tenura::LANGUAGESELECT);
    for (s32 round = 0; round < 2; ++round)
    {
        states.clear();
        // The first game has a person at seat 0 and is ended from the pause
        // screen; the second has computers only, which the rules end once the
        // start roll is thrown.
        for (s32 seat = 0; seat < 4; ++seat)
            setup.mPlayerTypes[seat] = round == 0 && seat == 0 ? 0 : 1 + seat % 3;
        // The set-up starts the scene's camera and box afresh.
        Tenz::gTQGameSceneMessageBox.m_ChoiceResult = Tenz::BUTTON1;
        Tenz::gTQGameSceneCamera.m_uCamIdx = 3;
        cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
        board.StartGame();
        board.mbIsJxEdition = true;
        board.SetMrTenzActive(false);
        ASSERT_TRUE(game.InitGameUpdate());
        EXPECT_EQ(Tenz::gTQGameSceneMessageBox.m_ChoiceResult, Tenz::DialogResult_TOTAL);
        EXPECT_EQ(Tenz::gTQGameSceneCamera.m_uCamIdx, 0u);
        // The board is set up for a classic game with the host character,
        // not yet started.
        EXPECT_FALSE(board.IsReady());
        EXPECT_FALSE(board.IsJxEdition());
        EXPECT_TRUE(board.IsMrTenzActive());
        // The game's stream, not on this disc: it completes as missing.
        const std::string stream = "Tokens/Missing" + std::to_string(round) + ".str";
        ManagerStreamingPacks::It()->Load(2, stream.c_str());
        world.readyAtPlacing = true;
        world.readyAtLoading = false;
        ASSERT_TRUE(RunUntil(Tenura::IN_GAME, 2000));
        EXPECT_EQ(game.GetTotalGameElapseTime(), 0);
        // The board started on its entities before the game state loaded it;
        // the board and the scene's events report to the simulator through
        // the session.
        EXPECT_FALSE(world.readyAtPlacing);
        EXPECT_TRUE(world.readyAtLoading);
        EXPECT_EQ(board.GetSceneCallbacks(), &game.GetSession().GetSceneCallbacks());
        EXPECT_EQ(board.GetGameState(), game.GetGameState());
        EXPECT_EQ(cTQGameSceneManager::m_Manager.m_pSimulator, &game.GetSession().GetSceneCallbacks());
        EXPECT_EQ(cTQGameSceneManager::m_Manager.m_pGameState, game.GetGameState());
        // In play the box is stepped: with no screen up nothing holds it.
        Tenz::gTQGameSceneMessageBox.m_bPausedForMessage = true;
        Pass();
        EXPECT_FALSE(Tenz::gTQGameSceneMessageBox.m_bPausedForMessage);
        if (round == 0)
        {
            for (s32 i = 0; i < 1500 && game.GetState() == Tenura::IN_GAME; ++i)
                Pass();
            ASSERT_EQ(game.GetState(), Tenura::IN_GAME) << states;
            EXPECT_GT(game.GetGameState()->GetCurrentState(), eTQCState::INTRO_DECIDEFIRSTPLAYER);
            // The computers have played: one of them has paid or been paid.
            bool moved = false;
            for (s32 seat = 1; seat < 4; ++seat)
                moved = moved || game.GetGameState()->GetPlayer(seat)->GetMoney() != StartCash();
            EXPECT_TRUE(moved);
            EXPECT_GT(game.GetTotalGameElapseTime(), 50000);
            ASSERT_NE(game.GetClient(0), nullptr);
            game.ImmediatelyEndGame();
            EXPECT_EQ(game.GetState(), Tenura::DEINIT_GAME);
            EXPECT_EQ(game.GetSimulator(), nullptr);
            EXPECT_NE(game.GetDealer(), nullptr);
        }
        else
        {
            ASSERT_TRUE(RunUntil(Tenura::DEINIT_GAME, 3000));
        }
        // The tear-down: the players' names, the box's and the actions'
        // hold gone, the fade asked.
        StringManager::Manager& strings = *StringManager::Manager::GetMe();
        ASSERT_TRUE(strings.AddOrUpdateDynamicString("T_Player1", u"Ann"));
        ASSERT_TRUE(strings.AddOrUpdateDynamicString("T_Player4", u"Dan"));
        Tenz::gTQGameSceneMessageBox.ShowingDialog(true);
        const u32 fades = FE::gFadeScreen.GetFadeCount();
        g_GameState = Tenura::kGameStateLoadChapter;
        ASSERT_TRUE(RunUntil(Tenura::WAIT_GAME_STREAMS_UNLOADING, 10));
        EXPECT_EQ(strings.GetDynamicString("T_Player1"), nullptr);
        EXPECT_EQ(strings.GetDynamicString("T_Player4"), nullptr);
        EXPECT_EQ(FE::gFadeScreen.GetFadeCount(), fades + 1);
        EXPECT_TRUE(FE::gFadeScreen.IsFading());
        EXPECT_FALSE(Tenz::gTQGameSceneMessageBox.IsPausedForModalMessage());
        EXPECT_FALSE(Tenz::gTQActionManager.IsActive());
        EXPECT_EQ(world.m_TornDown, round + 1);
        g_GameState = Tenura::kGameStateLevelManagerControl;
        ASSERT_TRUE(RunUntil(Tenura::FRONTEND, 2000));
        // In the first game DEINIT_GAME (17) is entered from the pause screen, between passes.
        EXPECT_EQ(states, round == 0 ? "12 13 14 15 16 18 2 " : "12 13 14 15 16 17 18 2 ");
        EXPECT_EQ(game.GetGameState(), nullptr);
        g_GameState = 0;
    }
}

// No screen shows the summary a finished game asks for here, so the game is
// left as one without a summary: the rules end a computers-only game and it is
// torn down.
TEST_F(GameCycle, AFinishedGameWhoseSummaryNoScreenShowsIsLeft)
{
    Table table(true);
    Pass();
    for (s32 seat = 0; seat < 4; ++seat)
        setup.mPlayerTypes[seat] = 1 + seat % 3;
    ASSERT_TRUE(game.InitGameUpdate());
    game.m_ShowGameSummary = true;
    ManagerStreamingPacks::It()->Load(2, "Tokens/MissingSummary.str");
    ASSERT_TRUE(RunUntil(Tenura::DEINIT_GAME, 5000));
    EXPECT_TRUE(game.m_ShowGameSummary);
    g_GameState = Tenura::kGameStateLoadChapter;
    ASSERT_TRUE(RunUntil(Tenura::WAIT_GAME_STREAMS_UNLOADING, 10));
    g_GameState = Tenura::kGameStateLevelManagerControl;
    ASSERT_TRUE(RunUntil(Tenura::FRONTEND, 2000));
    g_GameState = 0;
}

// A new game plays from the current profile's slot: by its selected rule set,
// from its selected set-up, or from the working set-up (3) while game data is
// not being saved.
TEST_F(GameCycle, ANewGameTakesTheSlotsSelectedRulesAndSetUp)
{
    struct HooksKept
    {
        sTenuraProfileHooks kept = TenuraProfileHooks();
        ~HooksKept() { TenuraProfileHooks() = kept; }
    } hooksKept;
    Table table(true);
    cTenuraProfile::ClassicRuleSet& custom = *Slot().GetRuleSet(cTenuraProfile::kFirstCustomRuleSet);
    custom.SetDefaults(2);
    custom.mStartCash = 1234;
    Slot().SetRuleSetIdx(cTenuraProfile::kFirstCustomRuleSet);
    for (s32 seat = 0; seat < 4; ++seat)
    {
        setup.mPlayerTypes[seat] = seat == 0 ? 0 : 1;
        Slot().GetLoadDataIndexed(cTenuraProfile::kWorkingEntry)->mPlayerTypes[seat] = seat == 2 ? 0 : 3;
    }
    TenuraProfileHooks().m_IsSavingGameData = [] { return false; };
    Pass();
    ASSERT_TRUE(game.InitGameUpdate());
    EXPECT_FALSE(game.IsSeatHuman(0));
    EXPECT_TRUE(game.IsSeatHuman(2)) << "the working set-up's seats";
    ManagerStreamingPacks::It()->Load(2, "Tokens/MissingSlotRules.str");
    ASSERT_TRUE(RunUntil(Tenura::IN_GAME, 2000));
    EXPECT_EQ(game.GetGameState()->GetRuleSet(), &custom);
    EXPECT_EQ(game.GetGameState()->GetPlayer(2)->GetPlayerType(), Tenz::ePT_Human);
}

// Once the launcher's token selection is complete the game has the launcher's
// number of players from its set-up on; before, as many as seats are set up.
// The trace counts them as it says the game is in play.
TEST_F(GameCycle, TheGameHasTheLaunchersPlayerCountOnceItsSelectionIsComplete)
{
    struct Case
    {
        bool complete;
        u32 launcherPlayers;
        s32 seats;
        u32 atSetUp, inPlay;
        const char* line;
    };
    std::vector<std::string> lines;
    Trace::SetSink([](Trace::Channel, const char* text, void* context)
                   { static_cast<std::vector<std::string>*>(context)->push_back(text); },
                   &lines);
    Trace::SetChannels(Trace::kGame);
    for (const Case& c : {Case{true, 3, 3, 3, 3, "game: in play, 3 players"},
                          Case{false, 3, 2, 4, 2, "game: in play, 2 players"},
                          Case{true, 1, 1, 1, 1, "game: in play, 1 player"}})
    {
        Table table(true);
        lines.clear();
        world.launch.m_SelectionComplete = c.complete;
        world.launch.m_NumPlayers = c.launcherPlayers;
        game.SetUiNumClients(c.seats);
        Pass();
        ASSERT_TRUE(game.InitGameUpdate());
        EXPECT_EQ(game.GetGameState()->GetNumPlayers(), c.atSetUp) << c.complete;
        ManagerStreamingPacks::It()->Load(2, "Tokens/MissingPlayerCount.str");
        ASSERT_TRUE(RunUntil(Tenura::IN_GAME, 2000));
        EXPECT_EQ(game.GetGameState()->GetNumPlayers(), c.inPlay) << c.complete;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(c.line)), 1) << c.line;
        static_cast<void>(game.Init());
    }
    Trace::SetSink(nullptr, nullptr);
    Trace::SetChannels(0);
    world.launch = {};
}

// Without profiles there is no set-up and no rule set: the game ends at once.
TEST_F(GameCycle, WithoutProfilesNoGameStarts)
{
    Table table(true);
    Pass();
    // A newer profile manager takes the place of the fixture's; once it is
    // gone there are none.
    std::make_unique<TenuraProfileManager>().reset();
    ASSERT_EQ(TenuraProfileManager::GetSingleton(), nullptr);
    ASSERT_TRUE(game.InitGameUpdate());
    ManagerStreamingPacks::It()->Load(2, "Tokens/MissingNoProfile.str");
    ASSERT_TRUE(RunUntil(Tenura::DEINIT_GAME, 2000));
    EXPECT_NE(lastTrace.find("board data or the rules are missing"), std::string::npos) << lastTrace;
}

// A board that is refused ends the game before it starts as a finished game
// ends: the streams read as loaded with no player to play, which is when the
// board's flow loads the front end; the tear-down then waits for that load
// only, and the streams read as loaded no more once the game is gone.
TEST_F(GameCycle, ARefusedBoardEndsTheGameForTheFrontEnd)
{
    Table table(true);
    Pass();
    world.refuseBoard = true;
    ASSERT_TRUE(game.InitGameUpdate());
    ManagerStreamingPacks::It()->Load(2, "Tokens/MissingRefused.str");
    ASSERT_TRUE(RunUntil(Tenura::DEINIT_GAME, 2000));
    EXPECT_EQ(lastTrace, "game: the board data or the rules are missing; the game ends");
    EXPECT_TRUE(game.AreStreamsLoaded());
    EXPECT_EQ(game.GetSimulator(), nullptr);
    g_GameState = Tenura::kGameStateLoadChapter;
    ASSERT_TRUE(RunUntil(Tenura::WAIT_GAME_STREAMS_UNLOADING, 10));
    g_GameState = Tenura::kGameStateLevelManagerControl;
    ASSERT_TRUE(RunUntil(Tenura::FRONTEND, 2000));
    EXPECT_FALSE(game.AreStreamsLoaded());
    EXPECT_EQ(world.m_TornDown, 1);
    EXPECT_EQ(lastTrace.find("has waited"), std::string::npos) << lastTrace;
    g_GameState = 0;
    // The disc's board does not change: a later set-up is refused at once,
    // with one line the first time, and nothing is loaded.
    world.refuseBoard = false;
    EXPECT_FALSE(game.InitGameUpdate());
    EXPECT_EQ(lastTrace, "game: the disc's board was refused; no game is set up");
    lastTrace.clear();
    EXPECT_FALSE(game.InitGameUpdate());
    EXPECT_TRUE(game.IsBoardRefused());
    for (int step = 0; step < 200; ++step)
        Pass();
    EXPECT_EQ(game.GetState(), Tenura::FRONTEND);
    EXPECT_EQ(world.placings, 1);
    EXPECT_EQ(lastTrace, "");
}

TEST_F(GameCycle, AMissingWorldZoneHoldsTheZoneWait)
{
    Table table(false);
    Pass();
    ASSERT_TRUE(game.InitGameUpdate());
    ManagerStreamingPacks::It()->Load(2, "Tokens/MissingZone.str");
    ASSERT_TRUE(RunUntil(Tenura::WAIT_ZONE_LOADING, 2000));
    for (s32 i = 0; i < 500; ++i)
        Pass();
    EXPECT_EQ(game.GetState(), Tenura::WAIT_ZONE_LOADING);
    EXPECT_EQ(game.GetSimulator(), nullptr);
    EXPECT_EQ(lastTrace, "game: state 13 has waited 500 steps for the zone Zone_World1");
}

// A shell that counts the drops of the colour groups waiting to be shown,
// installed for one test.
struct GainedGroupsShell final : Script::NeutralGameShell
{
    u32 drops = 0;
    GainedGroupsShell() { Script::SetGameShell(this); }
    ~GainedGroupsShell() override { Script::SetGameShell(nullptr); }
    void RemoveAllTenuries() override { ++drops; }
};

TEST_F(GameCycle, EachStepOfTheTearDownDropsTheColourGroupsWaitingToBeShown)
{
    Table table(true);
    GainedGroupsShell shell;
    Pass();
    for (s32 seat = 0; seat < 4; ++seat)
        setup.mPlayerTypes[seat] = 1 + seat % 3;
    ASSERT_TRUE(game.InitGameUpdate());
    ManagerStreamingPacks::It()->Load(2, "Tokens/MissingGained.str");
    ASSERT_TRUE(RunUntil(Tenura::IN_GAME, 2000));
    EXPECT_EQ(shell.drops, 0u) << "not while the game is set up";
    ASSERT_TRUE(RunUntil(Tenura::DEINIT_GAME, 3000));
    // The rules end the game in the engine's update, so the pass that enters
    // the tear-down has run its first step already.
    const u32 first = shell.drops;
    EXPECT_LE(first, 1u) << "not while the game is played";
    Pass();
    Pass();
    EXPECT_EQ(shell.drops, first + 2) << "every step of the wait for the front end";
    g_GameState = Tenura::kGameStateLoadChapter;
    ASSERT_TRUE(RunUntil(Tenura::WAIT_GAME_STREAMS_UNLOADING, 10));
    EXPECT_EQ(shell.drops, first + 3) << "and the step that leaves";
    g_GameState = Tenura::kGameStateLevelManagerControl;
    ASSERT_TRUE(RunUntil(Tenura::FRONTEND, 2000));
    EXPECT_EQ(shell.drops, first + 3);
    g_GameState = 0;
}

// A game with a person at seat 0 and three computers, played until every
// seated client is ready.
struct RunningGame : GameCycle
{
    std::unique_ptr<Table> table;
    void Start(s32 seats)
    {
        table = std::make_unique<Table>(true);
        for (s32 seat = 0; seat < 4; ++seat)
            setup.mPlayerTypes[seat] = seat == 0 ? 0 : seat;
        game.SetUiNumClients(seats);
        Pass();
        ASSERT_TRUE(game.InitGameUpdate());
        ManagerStreamingPacks::It()->Load(2, "Tokens/MissingRun.str");
        ASSERT_TRUE(RunUntil(Tenura::IN_GAME, 2000));
        for (s32 i = 0; i < 400 && game.GetClient(0) == nullptr; ++i)
            Pass();
        ASSERT_NE(game.GetClient(0), nullptr);
        step = KESTRA::Clocks::Dispatcher::GetSimRate();
        person = game.GetSeatPerson(0);
        computer = game.GetSeatComputer(1);
        ASSERT_NE(person, nullptr);
        ASSERT_NE(computer, nullptr);
    }
    // The game quit and torn down as the front-end chapter loads.
    bool QuitToFrontEnd()
    {
        game.QuitGame();
        g_GameState = Tenura::kGameStateLoadChapter;
        const bool unloading = RunUntil(Tenura::WAIT_GAME_STREAMS_UNLOADING, 10);
        g_GameState = Tenura::kGameStateLevelManagerControl;
        const bool back = unloading && RunUntil(Tenura::FRONTEND, 2000);
        g_GameState = 0;
        return back;
    }
    cTQCPlayerClient* person = nullptr;
    cTQCAIClient* computer = nullptr;
    f32 step = 0.0f; // the simulation step, in seconds
    ~RunningGame() override { game.m_bSavingGameData = false; }
};

TEST_F(RunningGame, ASeatedPersonIsHandedToTheComputerInPlace)
{
    Start(4);
    ASSERT_TRUE(game.IsSeatHuman(0));
    const s32 player = game.GetSeatClient(0)->GetPlayer()->GetPlayerID();
    game.ReplaceWithAiPlayer(static_cast<u32>(player), false);
    EXPECT_FALSE(game.IsSeatHuman(0));
    EXPECT_EQ(game.GetGameState()->GetPlayer(player)->GetPlayerType(), ePT_AI);
    EXPECT_EQ(game.GetNumClientsToInit(), 4);
    // A player nobody plays finds no free seat at a full table.
    game.ReplaceWithAiPlayer(7, false);
    EXPECT_EQ(game.GetNumClientsToInit(), 4);
    s32 passes = 0;
    for (; passes < 3000 && game.GetState() == Tenura::IN_GAME; ++passes)
        Pass();
    // With no person left at the table the rules end the game, and the module
    // begins its tear-down.
    EXPECT_EQ(game.GetState(), Tenura::DEINIT_GAME) << passes;
}

// The game's end line numbers the winner as the rest of the trace does (from
// 0 over the taken seats) and names it as the rules' prints do.
TEST_F(RunningGame, TheEndLineNamesTheWinnerAsTheRulesPrintsDo)
{
    Start(4);
    std::vector<std::string> lines;
    Trace::SetSink([](Trace::Channel, const char* text, void* context)
                   { static_cast<std::vector<std::string>*>(context)->push_back(text); },
                   &lines);
    Trace::SetChannels(Trace::kGame);
    cTQCGameState& state = *game.GetGameState();
    for (s32 player = 0; player < 4; ++player)
        state.GetPlayer(player)->SetMoney(100 * (player + 1));
    state.GetPlayer(3)->SetName(u"Captain Tallow");
    state.GetPlayer(3)->SetMoney(5000);
    game.m_PayWinners = true;
    game.m_ShowGameSummary = false;
    game.GetEngineSimulator()->ProcessFinishGame();
    Trace::SetSink(nullptr, nullptr);
    Trace::SetChannels(0);
    const auto over = std::find_if(lines.begin(), lines.end(),
                                   [](const std::string& line) { return line.rfind("game: over", 0) == 0; });
    ASSERT_NE(over, lines.end());
    EXPECT_EQ(over->substr(0, over->find(" with ")),
              "game: over, winner player 3 \"Captain Tallow\" (computer)");
}

// A seat's kind is the choice of the game being played: a seat handed to the
// computer steps as a computer's, and the next game seats its own kinds.
TEST_F(RunningGame, ASeatsKindFollowsItsClientFromGameToGame)
{
    Start(4);
    EXPECT_EQ(game.GetSteppingSeatKind(0), Tenura::eSeatKind::PERSON);
    EXPECT_EQ(game.GetSteppingSeatKind(1), Tenura::eSeatKind::COMPUTER);
    game.ReplaceWithAiPlayer(static_cast<u32>(game.GetSeatClient(0)->GetPlayer()->GetPlayerID()), false);
    EXPECT_EQ(game.GetSteppingSeatKind(0), Tenura::eSeatKind::COMPUTER);
    EXPECT_EQ(game.GetSeatPerson(0), nullptr);
    EXPECT_EQ(game.GetSeatComputer(0), game.GetSeatClient(0));
    ASSERT_TRUE(QuitToFrontEnd());
    for (s32 seat = 0; seat < 4; ++seat)
        EXPECT_EQ(game.GetSteppingSeatKind(seat), Tenura::eSeatKind::NONE) << seat;
    // The next game has its person at seat 1 and computers elsewhere.
    for (s32 seat = 0; seat < 4; ++seat)
        setup.mPlayerTypes[seat] = seat == 1 ? 0 : 1 + seat % 3;
    ASSERT_TRUE(game.InitGameUpdate());
    EXPECT_EQ(game.GetSeatPerson(0), nullptr);
    EXPECT_NE(game.GetSeatComputer(0), nullptr);
    EXPECT_NE(game.GetSeatPerson(1), nullptr);
    EXPECT_EQ(game.GetSeatComputer(1), nullptr);
    EXPECT_TRUE(game.IsSeatHuman(1));
    EXPECT_FALSE(game.IsSeatHuman(2));
    EXPECT_EQ(game.GetSteppingSeats(), 0) << "no client steps before play";
}

TEST_F(RunningGame, AnUnseatedPlayerTakesTheFirstFreeSeat)
{
    Start(3);
    EXPECT_EQ(game.GetSeatClient(3), nullptr);
    game.ReplaceWithAiPlayer(3, true);
    ASSERT_NE(game.GetSeatClient(3), nullptr);
    EXPECT_FALSE(game.IsSeatHuman(3));
    EXPECT_EQ(game.GetNumClientsToInit(), 4);
}

// The memory-card manager as saving reaches it: tasks run, a saved game may
// be named for resuming, and the save/load task's starts and the profile
// game's loads are counted.
struct TaskingSaves final : iTenuraSaveManager
{
    bool IsTaskingEnabled() const override { return true; }
    bool IsAutoSaveEnabled() const override { return true; }
    bool IsSavingGameData() const override { return saving; }
    s32 GetLoadProfileGame() const override { return loadGame; }
    void SetLoadProfileGame(s32 index) override { loadGame = index; }
    void ActivateSaveLoad(eMode) override { ++activations; }
    void LoadProfileGame() override { ++profileGameLoads; }

    bool saving = true;
    s32 loadGame = -1;
    u32 activations = 0;
    u32 profileGameLoads = 0;
};

void PrintFixed(char16_t* out, u32 numChars, const char16_t* text)
{
    u32 i = 0;
    for (; i + 1 < numChars && text[i] != 0; ++i)
        out[i] = text[i];
    out[i] = 0;
}

// Profile 0 with auto-save on and backed by a save, the memory-card manager
// above, and the save time printed as fixed texts.
struct SavingGame : RunningGame
{
    SavingGame()
    {
        profiles.GetSlot()->mOptions.mFlags |= cTenuraProfile::Options::kAutoSave;
        profiles.SetFlag(TenuraProfileManager::PROFILE_VALID, 0);
        previousSaves = game.GetSaveManager();
        game.SetSaveManager(&saves);
        game.m_bSavingGameData = true;
        savedHooks = TenuraProfileHooks();
        TenuraProfileHooks().m_PrintDate = [](char16_t* out, u32 n) { PrintFixed(out, n, u"29/12/26"); };
        TenuraProfileHooks().m_PrintTime = [](char16_t* out, u32 n) { PrintFixed(out, n, u"16:20"); };
    }
    ~SavingGame() override
    {
        TenuraProfileHooks() = savedHooks;
        game.SetSaveManager(previousSaves);
    }
    TaskingSaves saves;
    iTenuraSaveManager* previousSaves = nullptr;
    sTenuraProfileHooks savedHooks;
};

TEST_F(SavingGame, RoundSavesWaitForTheMinuteButTheEndOfTheGameIsSaved)
{
    Start(4);
    // The first round's start saves the game; its minute is waited out, so the
    // saves below begin afresh however many passes the start took.
    for (s32 i = 0; i < 2 * 25 * 61 && (saves.activations == 0 || game.GetAutoSaveTimer().IsRunning()); ++i)
        Pass();
    ASSERT_GT(saves.activations, 0u);
    ASSERT_FALSE(game.GetAutoSaveTimer().IsRunning());
    const u32 before = game.m_StorageActivations;
    const u32 tasks = saves.activations;
    game.SaveProfile(false);
    EXPECT_EQ(game.m_StorageActivations, before + 1);
    EXPECT_EQ(saves.activations, tasks + 1);
    EXPECT_TRUE(game.GetAutoSaveTimer().IsRunning());
    EXPECT_EQ(Slot().mFlags & 1, 1);
    // The slot's selected saved game holds the game as it stands.
    const Tenz::cTQBoardSaveData& record = *Slot().GetSaveData();
    EXPECT_TRUE(record.m_InUse);
    EXPECT_TRUE(profiles.GetSlot()->mInUse);
    EXPECT_EQ(record.m_GameTime, static_cast<s32>(game.GetTotalGameElapseTime()));
    EXPECT_GT(record.m_GameTime, 0);
    EXPECT_EQ(std::u16string(record.m_SaveTimeStr), u"29/12/26 - 16:20");
    EXPECT_EQ(record.m_CurrentRuleSet.mStartCash, StartCash());
    EXPECT_EQ(record.m_pPlayers[0].m_Money, game.GetGameState()->GetPlayer(0)->GetMoney());

    // quirk: a round's save within the minute is dropped; the slot's flag still follows.
    Slot().mFlags = 0;
    game.SaveProfile(false);
    EXPECT_EQ(game.m_StorageActivations, before + 1);
    EXPECT_EQ(Slot().mFlags & 1, 1);
    // The end of the game is saved at once: it is no longer resumable.
    game.SaveProfile(true);
    EXPECT_EQ(game.m_StorageActivations, before + 2);
    EXPECT_EQ(Slot().mFlags & 1, 0);
    // Past the minute of game time a round's save is made again.
    for (s32 i = 0; i < 25 * 61 && game.GetState() == Tenura::IN_GAME; ++i)
        Pass();
    ASSERT_EQ(game.GetState(), Tenura::IN_GAME);
    EXPECT_FALSE(game.GetAutoSaveTimer().IsRunning());
    game.SaveProfile(false);
    EXPECT_EQ(game.m_StorageActivations, before + 3);
    EXPECT_EQ(saves.activations, tasks + 3);
}

// The minute after the end of one game's save holds no save of the next game.
TEST_F(SavingGame, ANewGamesFirstRoundIsSavedRightAfterTheLastGamesEnd)
{
    Start(4);
    game.SaveProfile(true);
    ASSERT_TRUE(game.GetAutoSaveTimer().IsRunning());
    ASSERT_TRUE(QuitToFrontEnd());
    const u32 tasks = saves.activations;
    ASSERT_TRUE(game.InitGameUpdate());
    ManagerStreamingPacks::It()->Load(2, "Tokens/MissingNext.str");
    ASSERT_TRUE(RunUntil(Tenura::IN_GAME, 2000));
    // The first round's save, well within the minute of game time (1,500
    // steps) since the last game's, reaches the save manager in its pass.
    const u32 rounds = game.GetSaveRequests().m_Profile;
    u32 before = saves.activations;
    for (s32 i = 0; i < 1000 && game.GetSaveRequests().m_Profile == rounds; ++i)
    {
        before = saves.activations;
        Pass();
    }
    ASSERT_EQ(game.GetSaveRequests().m_Profile, rounds + 1);
    EXPECT_GT(saves.activations, before);
    EXPECT_GT(saves.activations, tasks);
}

// Without the auto-save option the game is not saved, but a profile backed by
// a save still stores its statistics: the working saved game is selected.
TEST_F(SavingGame, WithoutAutoSaveOnlyTheProfileIsStored)
{
    profiles.GetSlot()->mOptions.mFlags &= ~cTenuraProfile::Options::kAutoSave;
    saves.saving = false;
    Start(4);
    for (s32 i = 0; i < 25 * 61 && game.GetAutoSaveTimer().IsRunning(); ++i)
        Pass();
    ASSERT_FALSE(game.GetAutoSaveTimer().IsRunning());
    const u32 tasks = saves.activations;
    game.SaveProfile(false);
    EXPECT_EQ(saves.activations, tasks + 1);
    EXPECT_FALSE(Slot().GetSaveDataIndexed(0)->m_InUse) << "no game is saved";
    EXPECT_EQ(Slot().mSaveGameIdx, cTenuraProfile::kWorkingEntry);
    EXPECT_EQ(Slot().mLoadGameIdx, cTenuraProfile::kWorkingEntry);
    EXPECT_EQ(Slot().mFlags & 1, 0);
    // A profile not backed by a save stores nothing.
    profiles.ClearFlag(TenuraProfileManager::PROFILE_VALID, 0);
    for (s32 i = 0; i < 25 * 61 && game.GetAutoSaveTimer().IsRunning(); ++i)
        Pass();
    game.SaveProfile(false);
    EXPECT_EQ(saves.activations, tasks + 1);
}

// A game saving into a place of its own frees that place when it ends: the
// profile stored at the end no longer offers the finished game to resume.
TEST_F(SavingGame, AFinishedGameFreesThePlaceItSavedInto)
{
    Slot().mSaveGameIdx = 1;
    Start(4);
    for (s32 i = 0; i < 3000 && !Slot().GetSaveDataIndexed(1)->m_InUse; ++i)
        Pass();
    ASSERT_TRUE(Slot().GetSaveDataIndexed(1)->m_InUse);
    ASSERT_EQ(game.GetSaveGameIndex(), 1);
    // With no person left at the table the rules end the game.
    game.ReplaceWithAiPlayer(static_cast<u32>(game.GetSeatClient(0)->GetPlayer()->GetPlayerID()), false);
    const u32 tasks = saves.activations;
    for (s32 i = 0; i < 3000 && game.GetState() == Tenura::IN_GAME; ++i)
        Pass();
    ASSERT_EQ(game.GetState(), Tenura::DEINIT_GAME);
    EXPECT_FALSE(Slot().GetSaveDataIndexed(1)->m_InUse);
    EXPECT_EQ(Slot().mSaveGameIdx, -1);
    EXPECT_EQ(game.GetSaveGameIndex(), -1);
    EXPECT_GT(saves.activations, tasks) << "the profile is stored with the place free";
}

// A game saved mid-play resumes with the saved seats' kinds, money, time of
// play and rules (kept as rule set 19), and the intro asks for the profile
// game.
TEST_F(SavingGame, AResumedGameTakesItsSeatsMoneyRulesAndTime)
{
    const s32 chosen = cTenuraProfile::kFirstCustomRuleSet;
    Slot().SetRuleSetIdx(chosen);
    Start(4);
    for (s32 i = 0; i < 3000 && !game.GetGameState()->m_bGameStarted; ++i)
        Pass();
    ASSERT_EQ(game.GetState(), Tenura::IN_GAME);
    ASSERT_TRUE(game.GetGameState()->m_bGameStarted);
    for (s32 i = 0; i < 25 * 61 && game.GetAutoSaveTimer().IsRunning(); ++i)
        Pass();
    game.SaveProfile(false);
    Tenz::cTQBoardSaveData& record = *Slot().GetSaveData();
    ASSERT_TRUE(record.m_InUse);
    const s32 savedTime = record.m_GameTime;
    // The saved game's seats: a person at seat 2 (the set-up has one at 0).
    const s32 types[4] = {1, 2, 0, 3};
    for (s32 seat = 0; seat < 4; ++seat)
        record.m_OriginalPlayerTypes[seat] = types[seat];
    record.m_pPlayers[1].m_Money = 1234;
    record.m_CurrentRuleSet.mSalary = 250;
    ASSERT_TRUE(QuitToFrontEnd());

    saves.loadGame = Slot().mSaveGameIdx;
    const u32 loads = saves.profileGameLoads;
    ASSERT_TRUE(game.InitGameUpdate());
    EXPECT_FALSE(game.IsSeatHuman(0));
    EXPECT_TRUE(game.IsSeatHuman(2)) << "the record's seat kinds, not the set-up's";
    ManagerStreamingPacks::It()->Load(2, "Tokens/MissingResume.str");
    ASSERT_TRUE(RunUntil(Tenura::IN_GAME, 2000));
    EXPECT_EQ(saves.profileGameLoads, loads + 1);
    EXPECT_EQ(game.GetGameState()->GetPlayer(1)->GetMoney(), 1234);
    EXPECT_EQ(Slot().GetRuleSetIdx(), cTenuraProfile::kLoadedGameRuleSet);
    EXPECT_EQ(game.GetGameState()->GetRuleSet()->mSalary, 250);
    EXPECT_GE(game.GetTotalGameElapseTime(), savedTime) << "play time goes on from the saved game's";
    saves.loadGame = -1;
    // Torn down, the resumed game gives the slot back its earlier selection:
    // the next new game plays by the rules chosen for it.
    ASSERT_TRUE(QuitToFrontEnd());
    EXPECT_EQ(Slot().GetRuleSetIdx(), chosen);
    ASSERT_TRUE(game.InitGameUpdate());
    ManagerStreamingPacks::It()->Load(2, "Tokens/MissingAfterResume.str");
    ASSERT_TRUE(RunUntil(Tenura::IN_GAME, 2000));
    EXPECT_EQ(game.GetGameState()->GetRuleSet(), Slot().GetRuleSet(chosen));
}

// A finished game's pending save starts the save task only for a profile
// with the auto-save option that is backed by a save, whatever the round
// saves' minute.
TEST_F(SavingGame, AFinishedGamesPendingSaveFollowsTheAutoSaveOptionAndTheBackedProfile)
{
    struct Case
    {
        bool autoSave, backed;
        u32 tasks;
    };
    for (const Case& c : {Case{true, true, 1}, Case{false, true, 0}, Case{true, false, 0}})
    {
        cTenuraProfile::Options& options = profiles.GetSlot()->mOptions;
        options.mFlags = c.autoSave ? options.mFlags | cTenuraProfile::Options::kAutoSave
                                    : options.mFlags & ~cTenuraProfile::Options::kAutoSave;
        if (c.backed)
            profiles.SetFlag(TenuraProfileManager::PROFILE_VALID, 0);
        else
            profiles.ClearFlag(TenuraProfileManager::PROFILE_VALID, 0);
        const u32 before = saves.activations;
        game.ActivateIfSaving();
        EXPECT_EQ(saves.activations - before, c.tasks) << c.autoSave << c.backed;
    }
}

// The seats go onto the launcher's controllers as the game is set up: a new
// game's once the launcher's token selection is complete, onto connected
// controllers only; a resumed game's whether or not they are connected; an
// online game's never. A seat the launcher does not seat keeps its controller.
TEST_F(SavingGame, TheSeatsTakeTheLaunchersControllersAsTheGameIsSetUp)
{
    Jx::Input::InputManManager input;
    WPADTest::RemotePresses remotes(input, 2); // remotes 0 and 1, players 0 and 1 on them
    world.launch.m_Controllers[0] = 1;
    world.launch.m_Controllers[1] = 3; // not connected
    world.launch.m_Controllers[2] = -1;
    world.launch.m_Controllers[3] = 0;
    struct Case
    {
        bool complete, loading, online;
        s32 controllers[4];
    };
    for (const Case& c : {Case{false, false, false, {0, 1, 0, 0}}, Case{true, false, false, {1, 1, 0, 0}},
                          Case{true, false, true, {0, 1, 0, 0}}, Case{false, true, false, {1, 3, 0, 0}}})
    {
        for (s32 player = 0; player < 4; ++player)
            ASSERT_TRUE(input.SetPlayerToControllerMapProfileGame(player, player < 2 ? player : 0));
        world.launch.m_SelectionComplete = c.complete;
        saves.loadGame = c.loading ? 0 : -1;
        Pass();
        game.m_MultiplayerMode =
            c.online ? Tenura::eMultiplayerMode::ONLINE : Tenura::eMultiplayerMode::LOCAL;
        ASSERT_TRUE(game.InitGameUpdate());
        for (s32 player = 0; player < 4; ++player)
            EXPECT_EQ(input.GetControllerIndexFromPlayerIndex(player), c.controllers[player])
                << "player " << player << (c.complete ? ", selection complete" : "")
                << (c.loading ? ", resumed" : "") << (c.online ? ", online" : "");
        static_cast<void>(game.Init());
    }
    saves.loadGame = -1;
}

// The game's step drains the router's queue whenever a packet waits in it;
// here one addressed to another console's simulator, which is dropped.
TEST_F(RunningGame, TheGamesStepForwardsWhatWaitsForTheRouter)
{
    Start(4);
    const sPacketBuffer& routerQueue = cSharedMemoryPacketHandler::m_MessageBuffers[kRouterUID];
    const sPacketBuffer& simulatorQueue = cSharedMemoryPacketHandler::m_MessageBuffers[kSimulatorBufferUID];
    ASSERT_EQ(routerQueue.m_pReadHead, nullptr);
    cPacketHandler::sPacket packet;
    packet.uiMessageID = TenuraTransactionType::ACCOUNTS;
    packet.uiDestinationID = Tenura::kSimID + 1;
    ASSERT_TRUE(game.GetEngineSimulator()->m_PacketHandler.SendMsg(kRouterUID, packet, kNoUID));
    ASSERT_NE(routerQueue.m_pReadHead, nullptr);
    const u32 waiting = simulatorQueue.m_uiNumMessagesWaiting;
    static_cast<void>(game.SimUpdate(cTime(now)));
    EXPECT_EQ(routerQueue.m_pReadHead, nullptr);
    EXPECT_EQ(simulatorQueue.m_uiNumMessagesWaiting, waiting);
}

// The clients' module steps a seat with work: a record to read, an update
// owed; a seat without any is passed over, also a person whose timer counts
// down with nothing else to do (the timer takes the steps passed over when its
// run-out comes). Either way the seat's time in state counts the step (a
// record read restarts it).
TEST_F(RunningGame, TheClientsModuleStepsEverySeatWithWorkAndCountsTheOthersTime)
{
    namespace TT = TenuraTransactionType;
    Start(4);
    EXPECT_EQ(game.GetSeatComputer(0), nullptr);
    EXPECT_EQ(game.GetSeatPerson(1), nullptr);
    EXPECT_EQ(game.GetSeatPerson(4), nullptr);
    const auto queue = [](const cTQCClient& client) -> const sPacketBuffer&
    { return cSharedMemoryPacketHandler::m_MessageBuffers[client.m_PacketHandler.m_uiBufferIndex]; };
    struct Case
    {
        const char* what;
        cTQCClient* seat;
        TT::TenuraTransactionType request;
        bool record;
        bool owed;
        bool timer;
    };
    const Case cases[] = {
        {"a computer with nothing to do", computer, cTQCClient::kNoTransaction, false, false, false},
        {"a computer waiting for a trade check", computer, TT::AI_TRADE_CHECK, false, false, false},
        {"a computer with a record", computer, TT::AI_TRADE_CHECK, true, false, false},
        {"a computer owed an update", computer, cTQCClient::kNoTransaction, false, true, false},
        {"a person with nothing to do", person, cTQCClient::kNoTransaction, false, false, false},
        {"a person with a record", person, cTQCClient::kNoTransaction, true, false, false},
        {"a person owed an update", person, cTQCClient::kNoTransaction, false, true, false},
        {"a person whose timer runs", person, cTQCClient::kNoTransaction, false, false, true},
    };
    for (const Case& c : cases)
    {
        // Every seat reads what waits for it.
        static_cast<void>(engine.clients.Update(cTime(now)));
        ASSERT_EQ(queue(*c.seat).m_pReadHead, nullptr) << c.what;
        c.seat->m_CurrentTransaction = c.request;
        c.seat->m_SkipUpdate = c.owed;
        person->m_Timer.Stop();
        if (c.timer)
            person->m_Timer.Start(10.0f);
        if (c.record)
        {
            // A record the seat takes and settles at once.
            cPacketHandler::sPacket packet;
            packet.uiMessageID = TT::ACCOUNTS;
            ASSERT_TRUE(game.GetEngineSimulator()->m_PacketHandler.SendMsg(c.seat->m_PacketHandler.GetUID(),
                                                                           packet, kNoUID))
                << c.what;
        }
        const f32 before = c.seat->m_fTimeInState;
        now += 160;
        KESTRA::Clocks::m_GameClock[KESTRA::Clocks::eTIMELINE_INGAME].m_Ticks = static_cast<s32>(now);
        static_cast<void>(engine.clients.Update(cTime(now)));
        EXPECT_EQ(queue(*c.seat).m_pReadHead, nullptr) << c.what;
        EXPECT_FALSE(c.seat->m_SkipUpdate) << c.what;
        EXPECT_EQ(c.seat->m_fTimeInState, c.record ? step : before + step) << c.what;
        EXPECT_EQ(c.seat->m_CurrentTransaction, c.record ? cTQCClient::kNoTransaction : c.request) << c.what;
        if (c.timer)
        {
            EXPECT_EQ(person->m_Timer.m_Time, 10.0f) << c.what << ": passed over";
            // At its run-out the seat is stepped, and the timer stops there.
            const u32 runsOut = person->m_Timer.RunsOutAt(BasicGameTimer::StepMs());
            KESTRA::Clocks::m_GameClock[KESTRA::Clocks::eTIMELINE_INGAME] = cTime::FromMs(runsOut - 40);
            static_cast<void>(engine.clients.Update(cTime(now)));
            EXPECT_TRUE(person->m_Timer.IsRunning()) << c.what;
            KESTRA::Clocks::m_GameClock[KESTRA::Clocks::eTIMELINE_INGAME] = cTime::FromMs(runsOut);
            static_cast<void>(engine.clients.Update(cTime(now)));
            EXPECT_FALSE(person->m_Timer.IsRunning()) << c.what;
            now = static_cast<u32>(cTime::FromMs(runsOut).m_Ticks);
        }
    }
    person->m_Timer.Stop();
}

// A screen of the test's own with a timer of its own, which the session knows
// nothing of but the screen's answer: it acts at the step its timer times out.
struct AlarmScreen final : iTenuraSessionScreen
{
    GameTimer timer;
    u32 firedAt = kNoWork;
    u32 steps = 0;
    void Step(u32 nowMs) override
    {
        ++steps;
        if (timer.m_State == GameTimer::STATE_STOPPED)
            return;
        timer.Update();
        if (timer.TimedOut())
            firedAt = nowMs;
    }
    u32 NextWork(u32 nowMs) const override
    {
        const u32 at = timer.ChangesAt();
        return at == GameTimer::kNever ? kNoWork : (at > nowMs ? at : nowMs);
    }
};

// A timer added to a participant is honoured by the session passing over idle
// frames: while the game waits (a computer thinks), the alarm's time-out comes
// first; the clock passes over the frames before it and lands on the frame the
// alarm times out at, which is the frame stepping every frame would act at.
struct AlarmGame : RunningGame
{
    AlarmScreen alarm;
    AlarmGame() { world.screen = &alarm; }
    ~AlarmGame() override { world.screen = nullptr; }
};

TEST_F(AlarmGame, ANewTimerOfAParticipantIsHonouredByThePassesOverIdleFrames)
{
    Start(4);
    TenuraSession& session = game.GetSession();
    // After a pass, now is the clock of the next one. Play until the game has
    // nothing to do for more than six frames.
    const auto idleFrames = [&] { return session.IdleFrames(now / 4, 40); };
    for (s32 i = 0; i < 5000 && (idleFrames() <= 6 || idleFrames() == TenuraSession::kNoFrames); ++i)
        Pass();
    ASSERT_GT(idleFrames(), 6u) << "the game never waited";
    ASSERT_NE(idleFrames(), TenuraSession::kNoFrames);
    KESTRA::Clocks::m_GameClock[KESTRA::Clocks::eTIMELINE_INGAME].m_Ticks = static_cast<s32>(now);
    alarm.timer.CountDownMs(123);
    // The first pass at or after the time-out, on the grid of 40-ms passes.
    const u32 expected = now / 4 + 160;
    u32 passed = 0;
    u32 stepped = 0;
    while (alarm.firedAt == kNoWork && stepped < 100)
    {
        const u32 frames = idleFrames();
        if (frames != 0 && frames != TenuraSession::kNoFrames)
        {
            KESTRA::Clocks::m_GameClock[KESTRA::Clocks::eTIMELINE_INGAME].m_Ticks = static_cast<s32>(now);
            session.PassOver(frames, 40);
            passed += frames;
            now += 160 * frames;
        }
        Pass();
        ++stepped;
    }
    EXPECT_EQ(alarm.firedAt, expected);
    EXPECT_EQ(passed, 4u) << "the frames before the alarm are passed over";
    EXPECT_EQ(stepped, 1u);
}

} // namespace

namespace
{

// The heads-up display's call-outs as the skipper asks for them.
struct CalloutScreens final : Entities::NeutralBoardScreens
{
    std::string calls;
    CalloutScreens() { Entities::SetBoardScreens(this); }
    ~CalloutScreens() { Entities::SetBoardScreens(nullptr); }
    void ShowCalloutPopup(s32 kind, const char* text) override
    {
        calls += "show " + std::to_string(kind) + " " + text + "; ";
    }
    void HideCallouts() override { calls += "hide; "; }
};

void KeepSceneLine(void* context, const char* line)
{
    static_cast<std::vector<std::string>*>(context)->emplace_back(line);
}

} // namespace

// Who may skip a presentation in a running game (a person at seat 0 on
// controller 0, a second player on controller 1, computers), and a skip
// reaching the presentation through the rules engine.
TEST_F(GameCycle, APresentationIsSkippedByWhoeverMayAndTheSkipComesBackThroughTheRules)
{
    using Jx::Input::ControllerState;
    Table table(true);
    Jx::Input::InputManManager input;
    Script::ManagerScriptKilnish scripts;
    scripts.AddGlobalVariable("skippedToGetHere", 0);
    scripts.AddGlobalVariable("SpeedDieTriples_NeedToAdvance", 1);
    CalloutScreens screens;
    Entities::ManagerSequenceSkipper skipper;
    skipper.Initialize();
    world.skipper = &skipper;
    std::vector<std::string> sceneLines;
    SceneLog::SetSink(&KeepSceneLine, &sceneLines);

    EXPECT_FALSE(skipper.CheckToSkip()) << "no live game";
    Pass();
    for (s32 seat = 0; seat < 4; ++seat)
        setup.mPlayerTypes[seat] = seat == 0 ? 0 : 1 + seat % 3;
    ASSERT_TRUE(game.InitGameUpdate());
    ManagerStreamingPacks::It()->Load(2, "Tokens/MissingSkip.str");
    ASSERT_TRUE(RunUntil(Tenura::IN_GAME, 2000));
    ASSERT_TRUE(input.SetPlayerToControllerMapProfileGame(1, 1));
    // The seats reach the rules engine's records a few steps into the game.
    for (s32 i = 0; i < 2000 && !game.GetSimulator()->IsPlayerLocal(3); ++i)
        Pass();
    ASSERT_EQ(game.GetState(), Tenura::IN_GAME);

    cTQCGameState& state = *game.GetGameState();
    const s32 current = state.m_CurrentPlayer;
    struct Row
    {
        const char* what;
        s32 current;
        s32 controller; // the controller pressed, -1 none
        bool on, changedOn, skipMovement;
        bool skips;
    };
    const Row rows[] = {
        {"the person's own press", 0, 0, true, true, false, true},
        {"on without turning on this step", 0, 0, true, false, false, false},
        {"turned on but reading 0", 0, 0, false, true, false, false},
        {"another player's controller on a person's turn", 0, 1, true, true, false, false},
        {"the skip-movement option on a person's turn", 0, -1, false, false, true, true},
        {"any player's controller on a computer's turn", 2, 1, true, true, false, true},
        {"a computer's turn without a press", 2, -1, false, false, false, false},
        {"the skip-movement option on a computer's turn", 2, -1, false, false, true, true},
        {"a current index past the seats answers as a computer's", 9, -1, false, false, true, true},
    };
    for (const Row& row : rows)
    {
        for (u32 c = 0; c < 2; ++c)
        {
            ControllerState pad;
            if (static_cast<s32>(c) == row.controller)
            {
                pad.mState[Entities::ManagerSequenceSkipper::kSkipSlot] = row.on ? 1.0f : 0.0f;
                pad.mChangedOn[Entities::ManagerSequenceSkipper::kSkipSlot] = row.changedOn;
            }
            input.SetControllerState(c, pad);
        }
        profiles.GetSlot()->SetSkipMovementEnabled(row.skipMovement);
        state.m_CurrentPlayer = row.current;
        EXPECT_EQ(skipper.CheckToSkip(), row.skips) << row.what;
    }
    state.m_CurrentPlayer = current;

    // quirk: with the skip-movement option and a computer current, every step
    // with a registration asks for a skip; here the option stays on, so the
    // step sends one and the rules engine forces it on the last registration.
    for (u32 c = 0; c < 2; ++c)
        input.SetControllerState(c, ControllerState());
    profiles.GetSlot()->SetSkipMovementEnabled(true);
    skipper.RegisterSkippable(70);
    skipper.RegisterSkippable(71);
    static_cast<void>(skipper.SimUpdate(cTime(now)));
    EXPECT_TRUE(skipper.m_SkipDialogVisible);
    EXPECT_EQ(scripts.GetGlobalVariable("skippedToGetHere"), 1);
    EXPECT_EQ(scripts.GetGlobalVariable("SpeedDieTriples_NeedToAdvance"), 0);
    profiles.GetSlot()->SetSkipMovementEnabled(false);
    for (s32 i = 0; i < 5 && skipper.GetSkippableCount() == 2; ++i)
        Pass();
    EXPECT_EQ(skipper.m_RegisteredSkippables, (std::vector<u32>{70}));
    EXPECT_NE(
        std::find(sceneLines.begin(), sceneLines.end(), "skipper entity 71 message 29 sender 4294967295"),
        sceneLines.end());

    // The prompt closes on the step after the list empties.
    skipper.UnregisterSkippable(70);
    EXPECT_TRUE(skipper.m_SkipDialogVisible);
    static_cast<void>(skipper.SimUpdate(cTime(now)));
    EXPECT_FALSE(skipper.m_SkipDialogVisible);
    // Every seat is a person at this console or a computer: the prompt shows.
    EXPECT_EQ(screens.calls, "show 1 T_PressBtnToSkipTurn; hide; ");
    SceneLog::SetSink(nullptr, nullptr);
    game.ImmediatelyEndGame();
}

namespace
{

void KeepTraceLines(Trace::Channel, const char* text, void* context)
{
    static_cast<std::vector<std::string>*>(context)->emplace_back(text);
}

} // namespace

// Scripted machines bound to the rules' states in a running game: they
// register once a simulator exists, the first per state is kept, states the
// rules do not have are refused with a line, a turn machine hears the skip only
// when it may be skipped and is active, and a machine that goes away is
// unbound.
TEST_F(GameCycle, SubMachinesBindToTheRulesStatesOnceAGameRunsAndUnbindWhenTheyGo)
{
    using namespace Entities;
    Table table(true);
    ManagerSequenceSkipper skipper;
    skipper.Initialize();
    auto entities = std::make_unique<ManagerEntity>();
    ASSERT_EQ(entities->Init(), eCALL_SUCCESS);
    const auto blueprint = [&](const char* name, BlueprintModuleBase* module)
    {
        auto made = std::make_unique<Blueprint>(SmallString(std::string(name)));
        made->AddBlueprintModule(module);
        entities->GetBlueprintManager()->AddBlueprint(std::move(made));
    };
    const auto gameSub = [](s32 owner)
    {
        auto* module = new BlueprintModuleHFStateMachineTenzSub();
        if (owner >= 0)
            module->m_SubMachineOwnerState = owner;
        return module;
    };
    const auto turnSub = [](s32 owner, bool skippable)
    {
        auto* module = new BlueprintModuleHFStateMachinePlayerSub();
        module->m_SubMachineOwnerState = owner;
        module->m_RegisterForSkipping = skippable;
        return module;
    };
    blueprint("GameSubDefault", gameSub(-1));
    blueprint("GameSubRoll", gameSub(eTQCState::ROLL_DICE));
    blueprint("GameSubRollAgain", gameSub(eTQCState::ROLL_DICE));
    blueprint("GameSubPast", gameSub(20));
    blueprint("TurnSubMove", turnSub(eTQPlayerTurnState::MOVE, true));
    blueprint("TurnSubMoveAgain", turnSub(eTQPlayerTurnState::MOVE, false));
    blueprint("TurnSubPayRent", turnSub(eTQPlayerTurnState::PAY_RENT, false));
    blueprint("TurnSubPast", turnSub(60, true));
    {
        // A machine naming a creation script that is not loaded.
        auto* noScript = turnSub(eTQPlayerTurnState::PAY_TAX, false);
        noScript->m_CreationScriptName = "NoSuchCreate";
        blueprint("TurnSubNoScript", noScript);
    }
    const auto create = [&](const char* name)
    {
        cMatrix at;
        at.BuildIdentity();
        const SmallString entityName{std::string(name)};
        return entities->CreateEntity(name, &at, &entityName, true, true, true);
    };
    const auto module = [&](u32 id, KindOf::KindOf kind)
    { return entities->FindEntity(id)->FindModuleOfType(kind, ModuleSearchType::MS_FIRST_OF_TYPE, 0); };
    const u32 byDefault = create("GameSubDefault");
    const u32 roll = create("GameSubRoll");
    const u32 move = create("TurnSubMove");
    const u32 rent = create("TurnSubPayRent");
    std::vector<std::string> lines;
    Trace::SetChannels(Trace::kEntities);
    Trace::SetSink(&KeepTraceLines, &lines);
    const u32 pastGame = create("GameSubPast");
    const u32 pastTurn = create("TurnSubPast");
    auto* rollMachine =
        dynamic_cast<ModuleHFStateMachineTenzSub*>(module(roll, KindOf::KINDOF_HFSTATEMACHINETENZSUB));
    auto* moveMachine =
        dynamic_cast<ModuleHFStateMachinePlayerSub*>(module(move, KindOf::KINDOF_HFSTATEMACHINEPLAYERSUB));
    auto* rentMachine =
        dynamic_cast<ModuleHFStateMachinePlayerSub*>(module(rent, KindOf::KINDOF_HFSTATEMACHINEPLAYERSUB));
    ASSERT_NE(rollMachine, nullptr);
    ASSERT_NE(moveMachine, nullptr);
    ASSERT_NE(rentMachine, nullptr);
    // No game yet: every update tries again.
    static_cast<void>(entities->SimUpdate(cTime(now)));
    EXPECT_FALSE(rollMachine->IsRegistered());
    EXPECT_TRUE(lines.empty());

    Trace::SetSink(&KeepLastLine, &lastTrace);
    Trace::SetChannels(Trace::kFlow);
    Pass();
    for (s32 seat = 0; seat < 4; ++seat)
        setup.mPlayerTypes[seat] = 1 + seat % 3;
    ASSERT_TRUE(game.InitGameUpdate());
    ManagerStreamingPacks::It()->Load(2, "Tokens/MissingSubMachines.str");
    ASSERT_TRUE(RunUntil(Tenura::IN_GAME, 2000));
    cTQCGameState& state = *game.GetGameState();

    Trace::SetChannels(Trace::kEntities);
    Trace::SetSink(&KeepTraceLines, &lines);
    static_cast<void>(entities->SimUpdate(cTime(now)));
    EXPECT_TRUE(rollMachine->IsRegistered());
    EXPECT_EQ(
        state.m_SubStateMachines[eTQCState::NO_NEXT_STATE],
        dynamic_cast<Tenz::iTQSubStateMachine*>(module(byDefault, KindOf::KINDOF_HFSTATEMACHINETENZSUB)));
    EXPECT_EQ(state.m_SubStateMachines[eTQCState::ROLL_DICE], rollMachine);
    for (s32 player = 0; player < 4; ++player)
    {
        EXPECT_EQ(state.GetPlayer(player)->m_SubStateMachines[eTQPlayerTurnState::MOVE], moveMachine);
        EXPECT_EQ(state.GetPlayer(player)->m_SubStateMachines[eTQPlayerTurnState::PAY_RENT], rentMachine);
    }
    std::vector<std::string> refused = {
        "entity " + std::to_string(pastGame) +
            ": game-state sub-machine owner state 20 is not one of 0-19; not registered",
        "entity " + std::to_string(pastTurn) +
            ": turn sub-machine owner state 60 is not one of 0-59; not registered",
    };
    std::sort(lines.begin(), lines.end());
    std::sort(refused.begin(), refused.end());
    EXPECT_EQ(lines, refused);
    // A second machine for a bound state is not taken; the first stays.
    const u32 rollAgain = create("GameSubRollAgain");
    const u32 moveAgain = create("TurnSubMoveAgain");
    static_cast<void>(entities->SimUpdate(cTime(now)));
    EXPECT_EQ(state.m_SubStateMachines[eTQCState::ROLL_DICE], rollMachine);
    EXPECT_EQ(state.GetPlayer(0)->m_SubStateMachines[eTQPlayerTurnState::MOVE], moveMachine);

    // A machine whose creation script is not loaded would have no states and
    // hold its turn state for ever: once its stream has loaded it is refused
    // with one line, and never bound.
    lines.clear();
    Trace::SetChannels(Trace::kEntities | Trace::kFlow);
    const u32 noScript = create("TurnSubNoScript");
    auto* noScriptMachine = dynamic_cast<ModuleHFStateMachinePlayerSub*>(
        module(noScript, KindOf::KINDOF_HFSTATEMACHINEPLAYERSUB));
    ASSERT_NE(noScriptMachine, nullptr);
    noScriptMachine->OnStreamLoadFinished();
    for (s32 i = 0; i < 3; ++i)
        static_cast<void>(entities->SimUpdate(cTime(now)));
    for (s32 player = 0; player < 4; ++player)
        EXPECT_EQ(state.GetPlayer(player)->m_SubStateMachines[eTQPlayerTurnState::PAY_TAX], nullptr);
    EXPECT_EQ(lines, std::vector<std::string>{"entity \"TurnSubNoScript\": its sub-machine's creation script "
                                              "NoSuchCreate is not loaded; refused"});
    Trace::SetChannels(Trace::kEntities);

    // The skip: heard only while active, and only by a machine that may be
    // skipped; the skipper's list takes only those.
    const MessageGenericNoData<KilnorMessage::MESSAGE_SKIP_SEQUENCE> skip;
    moveMachine->Deactivate();
    rentMachine->Activate();
    static_cast<void>(entities->SendMessageToEntity(move, skip, ManagerSequenceSkipper::kSenderNone));
    static_cast<void>(entities->SendMessageToEntity(rent, skip, ManagerSequenceSkipper::kSenderNone));
    EXPECT_FALSE(moveMachine->WasSkipped());
    EXPECT_FALSE(rentMachine->WasSkipped());
    moveMachine->Activate();
    static_cast<void>(entities->SendMessageToEntity(move, skip, ManagerSequenceSkipper::kSenderNone));
    EXPECT_TRUE(moveMachine->WasSkipped());
    moveMachine->RegisterForSkipping();
    rentMachine->RegisterForSkipping();
    EXPECT_FALSE(moveMachine->WasSkipped());
    EXPECT_EQ(skipper.m_RegisteredSkippables, (std::vector<u32>{move}));
    moveMachine->UnregisterForSkipping();
    EXPECT_TRUE(skipper.m_RegisteredSkippables.empty());

    // Machines that go away leave no binding behind.
    entities.reset();
    EXPECT_EQ(state.m_SubStateMachines[eTQCState::ROLL_DICE], nullptr);
    EXPECT_EQ(state.m_SubStateMachines[eTQCState::NO_NEXT_STATE], nullptr);
    for (s32 player = 0; player < 4; ++player)
        EXPECT_EQ(state.GetPlayer(player)->m_SubStateMachines[eTQPlayerTurnState::MOVE], nullptr);
    static_cast<void>(rollAgain);
    static_cast<void>(moveAgain);
    Trace::SetSink(&KeepLastLine, &lastTrace);
    game.ImmediatelyEndGame();
}
