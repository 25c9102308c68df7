/*
 * Steps the game-flow controller by hand and checks which tick messages it sends, which state it
 * is in and how far a level load has come. A recorder linked to the messages turns the steps into
 * one string for comparison. The load tests install callbacks for the zone count and for the level
 * running, and write into the controller's load info in place of the streams. Pause flags,
 * services and the load state's callbacks are static, so they outlive a test's controller and the
 * tests put the flags and services back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/core/Trace.h"
#include "foundation/events/FrameworkMessages.h"
#include "foundation/loop/MainLoopLogic.h"
#include "game/GameFlowStateController.h"
#include "game/GameFlowStates.h"
#include "game/GameState.h"

namespace
{

// Records every message it is linked to, with the data of the ticks.
class Recorder final : public QXS::CEventHandler
{
public:
    // Linking begins here, so a test creates its recorder after any set-up whose messages should
    // stay out of the log. The ids are kept for the destructor.
    Recorder()
    {
        for (QXS::CEventId* id : {&QXS::iMsgRunningPreTick, &QXS::iMsgRunningTick, &QXS::iMsgRunningPostTick,
                                  &QXS::iMsgPausedPreTick, &QXS::iMsgPausedTick, &QXS::iMsgPausedPostTick,
                                  &QXS::iMsgSetPausedMode, &QXS::iMsgSetRunningMode})
        {
            LinkMsg(*id, nullptr, 0x100);
            m_Ids.push_back(id);
        }
    }
    // Without this the message ids would still be linked to a recorder that has left its test's
    // scope.
    ~Recorder() override
    {
        for (QXS::CEventId* id : m_Ids)
        {
            UnLinkMsg(*id);
        }
    }
    void HandleEvents(QXS::CMsg& msg) override
    {
        // An entry is the name, for the two ticks the frame number in brackets, and a space: frame
        // 7 gives "iMsgRunningTick(7) ". The expected strings therefore end in a space.
        m_Log += msg.GetName();
        if (msg.Is(QXS::iMsgRunningTick) || msg.Is(QXS::iMsgPausedTick))
        {
            m_Log += "(" + std::to_string(msg.GetDataU32()) + ")";
        }
        m_Log += " ";
    }
    std::vector<QXS::CEventId*> m_Ids;
    std::string m_Log;
};

class GameFlowTest : public ::testing::Test
{
protected:
    // GoogleTest runs this once for each suite, and GameFlowLoadTest inherits it, so both Open
    // calls can happen twice in one process.
    static void SetUpTestSuite()
    {
        QXS::CEventHandler::Open(0, 0);
        QXS::MainLoop::Logic::Open();
    }
};

TEST_F(GameFlowTest, EachStepSendsTheRunningOrThePausedTicksWithItsOwnFrameCounter)
{
    GameFlowStateController controller;
    controller.Initialise();
    EXPECT_EQ(controller.GetState(), GAMESTATE_IDLE);
    Recorder recorder;
    // The counter's start is read, not assumed, and the expected strings are built from it.
    const u32 first = controller.GetFrameNumber();
    controller.Process();
    // Setting the flag sends the mode message at once, before the next step, which is why it
    // stands ahead of the paused ticks in the log. Running and paused steps advance the same
    // counter: first for the one, first + 1 for the other.
    GameState::SetPausedONLYCallFromGameFlowStateController(true);
    controller.Process();
    GameState::SetPausedONLYCallFromGameFlowStateController(false);
    const std::string f0 = std::to_string(first), f1 = std::to_string(first + 1);
    EXPECT_EQ(recorder.m_Log, "iMsgRunningPreTick iMsgRunningTick(" + f0 +
                                  ") iMsgRunningPostTick "
                                  "iMsgSetPausedMode iMsgPausedPreTick iMsgPausedTick(" +
                                  f1 +
                                  ") iMsgPausedPostTick "
                                  "iMsgSetRunningMode ");
    EXPECT_EQ(controller.GetFrameNumber(), first + 2);
}

// A level load stepped by hand: the controller's info says where it is.
s32 Stage(GameFlowStateController& controller)
{
    return controller.GetLoadLevelStateInfo().m_LoadLevelState;
}

// Zero means a level without zones. The default of -1 stands for no visibility level at all, where
// the load waits for the chapter instead.
s32 g_ZoneCount = -1;
s32 ZoneCount()
{
    return g_ZoneCount;
}

// How often the level-running service was called since SetUp. The services are plain function
// pointers, so what they read and write has to be global.
s32 g_LevelsRunning = 0;
void LevelRunning()
{
    ++g_LevelsRunning;
}

class GameFlowLoadTest : public GameFlowTest
{
protected:
    // The globals are reset here because they carry over from the test before. The services are
    // static and are installed before the controller is initialised.
    void SetUp() override
    {
        g_ZoneCount = -1;
        g_LevelsRunning = 0;
        GameFlowServices services;
        services.mpGetVisibilityZoneCount = &ZoneCount;
        services.mpLevelRunning = &LevelRunning;
        GameFlowStateController::SetServices(services);
        m_Controller.Initialise();
    }
    // Puts empty services back, so later tests don't call into this fixture's functions.
    void TearDown() override { GameFlowStateController::SetServices(GameFlowServices()); }

    // Enters loading for a level and steps until the level-load state runs.
    void EnterLoading(LoadType type)
    {
        StateData data;
        data.m_LoadLevelData.SetLevelName("TenuraBL");
        data.m_LoadLevelData.m_LoadType = type;
        ASSERT_TRUE(m_Controller.SetState(GAMESTATE_ENTER_LOADING, &data));
        // One step takes the machine from entering the load to the level-load state.
        m_Controller.GetMachine().Process();
        ASSERT_EQ(m_Controller.GetState(), GAMESTATE_LOAD_LEVEL);
    }
    // Runs the level load until it leaves or reaches the stage (at most 100 steps);
    // the stages passed, one per step.
    std::string RunTo(s32 until)
    {
        std::string stages;
        // The stage is noted after the step, so a number absent from the string, such as 4, is one
        // where no step ended. An until of -1 matches no stage and runs until the load leaves or
        // 100 steps are spent. A load that leaves adds a final 0, as in "17 19 0 ".
        for (s32 i = 0; i < 100 && m_Controller.GetState() == GAMESTATE_LOAD_LEVEL; ++i)
        {
            m_Controller.GetMachine().Process();
            stages += std::to_string(Stage(m_Controller)) + " ";
            if (Stage(m_Controller) == until)
                break;
        }
        return stages;
    }

    GameFlowStateController m_Controller;
};

TEST_F(GameFlowLoadTest, TheMachineHoldsTheFiveStatesAndRefusesTheFailedLoad)
{
    EXPECT_EQ(m_Controller.GetState(), GAMESTATE_IDLE);
    const char* names[] = {"Idle", "GuiControlGamePaused", "GameRunning", "EnterLoadingState",
                           "LoadLevelState"};
    // The ids count up from 1 for the idle state, so the name sits at id - 1.
    for (s32 id = GAMESTATE_IDLE; id <= GAMESTATE_LOAD_LEVEL; ++id)
    {
        ASSERT_NE(m_Controller.GetMachine().GetState(id), nullptr);
        EXPECT_STREQ(m_Controller.GetMachine().GetState(id)->GetDescriptor(), names[id - 1]);
    }
    // A refused change returns false and leaves the current state as it was.
    EXPECT_FALSE(m_Controller.SetState(GAMESTATE_LOAD_FAIL, nullptr));
    EXPECT_FALSE(m_Controller.SetState(GAMESTATE_NULL, nullptr));
    EXPECT_FALSE(m_Controller.SetState(GAMESTATE_AMOUNT, nullptr));
    EXPECT_EQ(m_Controller.GetState(), GAMESTATE_IDLE);
}

TEST_F(GameFlowLoadTest, AnUnknownLoadTypeIsRefused)
{
    StateData data;
    // A value outside the load types the tests use, forced in by a cast. It is refused both on
    // entering the load and on going to it directly.
    data.m_LoadLevelData.m_LoadType = static_cast<LoadType>(7);
    EXPECT_FALSE(m_Controller.SetState(GAMESTATE_ENTER_LOADING, &data));
    EXPECT_FALSE(m_Controller.SetState(GAMESTATE_LOAD_LEVEL, &data));
    EXPECT_EQ(m_Controller.GetState(), GAMESTATE_IDLE);
}

TEST_F(GameFlowLoadTest, TheLevelNameKeeps255CharactersAndATerminator)
{
    const std::string longName(400, 'a');
    LoadLevelData level;
    level.SetLevelName(longName.c_str());
    EXPECT_EQ(std::string(level.m_LevelName), longName.substr(0, 255));
    StateData data;
    // Fills the whole array, last byte included, so the name has no terminator. SetLevelName isn't
    // involved this time: the end at 255 characters comes from SetState taking the data over.
    std::memset(data.m_LoadLevelData.m_LevelName, 'b', sizeof(data.m_LoadLevelData.m_LevelName));
    ASSERT_TRUE(m_Controller.SetState(GAMESTATE_GAME_RUNNING, &data));
    EXPECT_EQ(std::string(m_Controller.GetStateData().m_LoadLevelData.m_LevelName), std::string(255, 'b'));
}

TEST_F(GameFlowLoadTest, OutsideTheRunWhileLoadingStagesNoTickIsSentAndTheCounterStands)
{
    EnterLoading(LT_LOADING_LEVEL_ONLY);
    Recorder recorder;
    const u32 first = m_Controller.GetFrameNumber();
    m_Controller.Process(); // stage 0 becomes 1, then 2
    m_Controller.Process();
    // Two steps at the early stages send nothing and count nothing, so the first frame sent later
    // still carries first.
    EXPECT_EQ(recorder.m_Log, "");
    EXPECT_EQ(m_Controller.GetFrameNumber(), first);
    for (s32 stage = 13; stage <= 16; ++stage)
    {
        m_Controller.GetLoadLevelStateInfo().m_LoadLevelState = stage;
        EXPECT_TRUE(GameState::LoadLevelState::IsAtRunWhileLoadingStage());
    }
    // The stage is set by hand before each Process, because the step itself may move it on. Stage
    // 16 then ticks with first and stage 14 with first + 1.
    m_Controller.GetLoadLevelStateInfo().m_LoadLevelState = 16;
    m_Controller.Process();
    m_Controller.GetLoadLevelStateInfo().m_LoadLevelState = 14;
    m_Controller.Process();
    const std::string f0 = std::to_string(first), f1 = std::to_string(first + 1);
    EXPECT_EQ(recorder.m_Log, "iMsgRunningPreTick iMsgRunningTick(" + f0 +
                                  ") iMsgRunningPostTick iMsgRunningPreTick iMsgRunningTick(" + f1 +
                                  ") iMsgRunningPostTick ");
}

TEST_F(GameFlowLoadTest, ThePlatformPauseSendsThePausedTripleWhileRunning)
{
    ASSERT_TRUE(m_Controller.SetState(GAMESTATE_GAME_RUNNING, nullptr));
    Recorder recorder;
    GameState::SetPlatformTRCPaused(true);
    m_Controller.Process();
    GameState::SetPlatformTRCPaused(false);
    // Matched in two pieces, which leaves the frame number between them out of the comparison.
    EXPECT_NE(recorder.m_Log.find("iMsgSetPausedMode iMsgPausedPreTick iMsgPausedTick"), std::string::npos);
    EXPECT_NE(recorder.m_Log.find("iMsgPausedPostTick iMsgSetRunningMode "), std::string::npos);
}

TEST_F(GameFlowLoadTest, ASecondTemporaryStateKeepsTheFirstSavedState)
{
    // With nothing saved there is nothing to restore, and the call says so by returning false.
    EXPECT_FALSE(m_Controller.RestoreFromTemporaryState());
    ASSERT_TRUE(m_Controller.SetState(GAMESTATE_GAME_RUNNING, nullptr));
    StateData pause;
    pause.m_PauseData.m_JoypadId = 0;
    pause.m_PauseData.m_ControllerId = 0;
    ASSERT_TRUE(m_Controller.SetTemporaryState(GAMESTATE_GUI_CONTROL_GAME_PAUSED, &pause));
    EXPECT_EQ(m_Controller.GetStateData().m_PauseData.m_JoypadId, 0);
    // The second temporary state replaces the pause as the current state but not the saved one:
    // running, then paused, then idle still restores to running.
    ASSERT_TRUE(m_Controller.SetTemporaryState(GAMESTATE_IDLE, nullptr));
    EXPECT_EQ(m_Controller.GetStackedState(), GAMESTATE_GAME_RUNNING);
    EXPECT_TRUE(m_Controller.RestoreFromTemporaryState());
    EXPECT_EQ(m_Controller.GetState(), GAMESTATE_GAME_RUNNING);
    // The data goes back with the state: the pause's joypad id of 0 is gone and 255 is read.
    EXPECT_EQ(m_Controller.GetStateData().m_PauseData.m_JoypadId, 255);
    // The restore used up the saved state, so a second one is refused.
    EXPECT_FALSE(m_Controller.RestoreFromTemporaryState());
}

// A save holds the game while the front end starts a chapter: the save's end
// must not take the flow back to the idle state it found (the board's objects
// would never step again).
TEST_F(GameFlowLoadTest, ARestoreAfterTheFlowMovedOnLeavesItWhereItIs)
{
    ASSERT_EQ(m_Controller.GetState(), GAMESTATE_IDLE);
    StateData pause;
    pause.m_PauseData.m_JoypadId = 0;
    ASSERT_TRUE(m_Controller.SetTemporaryState(GAMESTATE_GUI_CONTROL_GAME_PAUSED, &pause));
    // The load is entered through SetState while the pause is held, which moves the flow away from
    // the temporary state.
    EnterLoading(LT_LOADING_LEVEL_ONLY);
    EXPECT_FALSE(m_Controller.RestoreFromTemporaryState());
    EXPECT_EQ(m_Controller.GetState(), GAMESTATE_LOAD_LEVEL);
    EXPECT_EQ(m_Controller.GetStackedState(), GAMESTATE_NULL) << "the saved state is dropped";
    // A later save pauses and restores as before, back to where the flow is now.
    ASSERT_TRUE(m_Controller.SetTemporaryState(GAMESTATE_GUI_CONTROL_GAME_PAUSED, &pause));
    EXPECT_TRUE(m_Controller.RestoreFromTemporaryState());
    EXPECT_EQ(m_Controller.GetState(), GAMESTATE_LOAD_LEVEL);
}

TEST_F(GameFlowLoadTest, ALevelWithoutZonesGoesFromStage13ToTheEnd)
{
    g_ZoneCount = 0;
    EnterLoading(LT_LOADING_LEVEL_ONLY);
    EXPECT_EQ(RunTo(19), "2 3 5 6 7 8 9 10 11 12 13 19 ");
    // Reaching stage 19 is not yet running. The step after it changes the state, calls the service
    // and sets the stage back to 0.
    EXPECT_EQ(g_LevelsRunning, 0);
    m_Controller.GetMachine().Process();
    EXPECT_EQ(m_Controller.GetState(), GAMESTATE_GAME_RUNNING);
    EXPECT_EQ(g_LevelsRunning, 1) << "the level runs: the service is told once";
    EXPECT_EQ(Stage(m_Controller), 0);
    EXPECT_TRUE(m_Controller.GetLoadLevelStateInfo().m_FmvFading);
}

TEST_F(GameFlowLoadTest, AFirstZoneAlreadyReportedOverwritesTheJump)
{
    // quirk: the first zone's report wins over the jump to the end.
    g_ZoneCount = 0;
    EnterLoading(LT_LOADING_LEVEL_ONLY);
    RunTo(13);
    m_Controller.GetLoadLevelStateInfo().m_FirstZoneLoadingComplete = 1;
    // With the zone count at 0 alone, 13 would go straight to 19. The report set at 13 sends the
    // load through 14 to 17 first.
    EXPECT_EQ(RunTo(-1), "14 15 16 17 19 0 ");
    EXPECT_EQ(m_Controller.GetState(), GAMESTATE_GAME_RUNNING);
}

TEST_F(GameFlowLoadTest, WithoutAVisibilityLevelStage13WaitsForTheChapter)
{
    EnterLoading(LT_LOADING_LEVEL_ONLY);
    RunTo(13);
    // Spends its full 100 steps at stage 13, since neither a zone report nor the loaded mark
    // arrives.
    RunTo(-1);
    EXPECT_EQ(Stage(m_Controller), 13);
    EXPECT_EQ(m_Controller.GetState(), GAMESTATE_LOAD_LEVEL);
    m_Controller.GetLoadLevelStateInfo().m_IsChapterLoaded = 1;
    m_Controller.GetMachine().Process();
    EXPECT_EQ(Stage(m_Controller), 19);
}

// The old chapter's stream may finish loading after the next chapter's load
// began (before its unload): that loaded mark leaves with the old chapter, and
// the load goes on to ask for the new one.
TEST_F(GameFlowLoadTest, AnOldChaptersLateLoadedMarkLeavesWithItsUnload)
{
    EnterLoading(LT_LOADING_LEVEL_ONLY);
    RunTo(3);
    // Set at stage 3, before the old chapter is unloaded. Were it still set at stage 13, the load
    // would take the new chapter for loaded and go on to 19.
    m_Controller.GetLoadLevelStateInfo().m_IsChapterLoaded = 1;
    EXPECT_EQ(RunTo(12), "5 6 7 8 9 10 11 12 ");
    EXPECT_FALSE(m_Controller.GetLoadLevelStateInfo().m_IsChapterLoaded);
}

// The context is the test's vector of strings, which must outlive the time the sink is set.
void KeepLine(Trace::Channel, const char* text, void* context)
{
    static_cast<std::vector<std::string>*>(context)->push_back(text);
}

TEST_F(GameFlowLoadTest, AWaitHasNoTimeOutButTracesPastItsThreshold)
{
    // quirk: the wait goes on for ever; only a trace line says so.
    std::vector<std::string> lines;
    Trace::SetChannels(Trace::kFlow);
    Trace::SetSink(&KeepLine, &lines);
    EnterLoading(LT_LOADING_LEVEL_ONLY);
    RunTo(13);
    // Twice the threshold gives two lines, so the trace repeats while the wait goes on, and the
    // stage stays at 13.
    for (s32 i = 0; i < 2 * GameFlowStateController::kWaitTraceSteps; ++i)
        m_Controller.GetMachine().Process();
    Trace::SetSink(nullptr, nullptr);
    Trace::SetChannels(0);
    EXPECT_EQ(Stage(m_Controller), 13);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "level load: stage 13 has waited 250 steps for the first zone");
}

TEST_F(GameFlowLoadTest, ADesignStreamLoadWaitsForTheStartMessage)
{
    EnterLoading(LT_LOADING_QXS_DESIGN_STREAM);
    // This load type goes to stage 20 in its first step and passes none of the chapter stages.
    EXPECT_EQ(RunTo(20), "20 ");
    RunTo(-1);
    EXPECT_EQ(m_Controller.GetState(), GAMESTATE_LOAD_LEVEL);
    QXS::CMsg start(QXS::iMsgStartSystem);
    // The message is handed to the controller directly. It is counted at once, but the state
    // changes and the service is called in the next machine step.
    m_Controller.HandleEvents(start);
    EXPECT_EQ(m_Controller.GetStartMessageCount(), 1);
    EXPECT_EQ(g_LevelsRunning, 0);
    m_Controller.GetMachine().Process();
    EXPECT_EQ(m_Controller.GetState(), GAMESTATE_GAME_RUNNING);
    EXPECT_EQ(g_LevelsRunning, 1);
}

TEST_F(GameFlowLoadTest, TheMovieCallbackSetsItsFlagsOnlyWhileTheStateExists)
{
    // Three reports, and after them all three movie flags are set, although the controller is idle
    // and no load is running.
    GameState::LoadLevelState::PlaybackAttempted(1);
    GameState::LoadLevelState::PlaybackAttempted(2);
    GameState::LoadLevelState::PlaybackAttempted(7);
    const LoadLevelStateInfo& info = m_Controller.GetLoadLevelStateInfo();
    EXPECT_TRUE(info.m_HasFMVBegunPreparing && info.m_HasFMVStartedPlaying &&
                info.m_HasFMVPlaybackBeenAttempted);
    EXPECT_EQ(GameState::LoadLevelState::GetState(), 0); // not loading
    {
        GameFlowStateController other; // its states replace and then drop the callbacks
        // The static pointer now belongs to the second controller's states. Their end clears it,
        // and the first controller, still alive, doesn't get it back.
        other.Initialise();
    }
    EXPECT_EQ(GameState::LoadLevelState::m_pThis, nullptr);
    // With no state behind them both callbacks must return without touching one.
    GameState::LoadLevelState::PlaybackAttempted(0);
    GameState::LoadLevelState::StreamLoadedNotification(0);
}

TEST_F(GameFlowTest, OnlyAChangedPauseFlagTellsTheTimeManager)
{
    Recorder recorder;
    GameState::SetPlatformTRCPaused(false);
    GameState::SetPlatformTRCPaused(true);
    GameState::SetPlatformTRCPaused(true);
    GameState::SetPausedONLYCallFromGameFlowStateController(true);
    GameState::SetPlatformTRCPaused(false); // the game's own pause still holds
    GameState::SetPausedONLYCallFromGameFlowStateController(false);
    // Six calls give four messages. The first and third repeat the flag's value and send nothing.
    // Clearing the platform pause is a change, but the game's own pause still holds, so it sends
    // the paused mode once more; clearing the last flag sends the running mode.
    EXPECT_EQ(recorder.m_Log, "iMsgSetPausedMode iMsgSetPausedMode iMsgSetPausedMode iMsgSetRunningMode ");
    EXPECT_FALSE(GameState::IsPaused());
}

} // namespace
