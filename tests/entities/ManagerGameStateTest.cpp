/*
 * Drives ManagerGameState in 40 ms steps and compares the state after a step, and the order of the
 * host and level calls, with expected lists. The fixture installs a recording host and sets both
 * clocks to 5,000 ms before it constructs the state manager. A test then requests a load, and Tick
 * updates the manager directly or sends the paused message, moves the clocks and returns the new
 * state. Level objects join through their base class constructor, so creating or destroying one in
 * mid-test is what starts or ends level control.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entities/ManagerGameState.h"
#include "foundation/events/FrameworkMessages.h"
#include "tests/entities/EntityTestSupport.h"

namespace EntityTest
{
namespace
{

using State = ManagerGameState::MGSGameState;

class RecordingHost final : public IGameStateHost
{
public:
    void DeactivateFrontEndScreen() override { log.push_back("frontend"); }
    void EnterLoading(const LoadLevelRequest& data) override
    {
        log.push_back(std::string("load ") + data.m_LevelName);
        loadType = data.m_LoadType;
    }
    void CloseChapterScreens(const char* chapter) override { log.push_back(std::string("close ") + chapter); }
    void ClearAllEffects() override { log.push_back("effects"); }
    void CleanCameras() override { log.push_back("cameras"); }
    void SetAvatarRenderEnabled(bool enabled) override
    {
        log.push_back(enabled ? "avatars on" : "avatars off");
    }

    // One log for the whole interface, so a test can check the order across different calls and
    // not just their number.
    std::vector<std::string> log;
    s32 loadType = -1;
};

class Level final : public IManagerLevelState
{
public:
    // The log is held by reference and must outlive the level; the tests pass the fixture's
    // m_Levels, which outlasts their local levels.
    Level(MachineLevel::MachineLevel level, std::vector<std::string>& log, bool done = true)
        : IManagerLevelState(level), m_Log(log), m_Done(done)
    {
    }
    s32 UpdateGameState(const cTime&) override
    {
        m_Log.push_back("level " + std::to_string(m_Level));
        return 0;
    }
    bool IsLevelManagerDone() override { return m_Done; }

private:
    std::vector<std::string>& m_Log;
    bool m_Done;
};

// Has static storage so that the captureless query lambda in SetUp can read it. The query reads it
// afresh on each call, which lets a test change the answer between two steps.
bool s_StreamsPending = false;

class GameState : public World
{
protected:
    void SetUp() override
    {
        World::SetUp();
        s_StreamsPending = false;
        ManagerEntity::SetStreamsPendingQuery([] { return s_StreamsPending; });
        SetGameStateHost(&m_Host);
        // Four ticks make a millisecond, so this is 5,000 ms and the 160 ticks added by Tick are
        // 40 ms.
        KESTRA::Clocks::m_Clocks[0] = cTime(5000u * 4);
        KESTRA::Clocks::m_GameClock[0] = cTime(5000u * 4);
        m_State = std::make_unique<ManagerGameState>();
    }
    void TearDown() override
    {
        // The state manager goes first, while its host is still installed; the host pointer is
        // cleared before m_Host itself is destroyed.
        m_State.reset();
        SetGameStateHost(nullptr);
        World::TearDown();
    }
    // One 40-ms step: the frame clock always moves, the game clock unless paused.
    State Tick(bool paused = false)
    {
        if (paused)
            QXS::SendMsg(QXS::iMsgPausedTick);
        else
            m_State->SimUpdate(KESTRA::Clocks::m_GameClock[0]);
        // The clocks move after the update, so the first step sees 5,000 ms and step n sees 5,000
        // + 40 * (n - 1) ms.
        KESTRA::Clocks::m_Clocks[0] = cTime(static_cast<u32>(KESTRA::Clocks::m_Clocks[0].m_Ticks) + 160);
        if (!paused)
            KESTRA::Clocks::m_GameClock[0] =
                cTime(static_cast<u32>(KESTRA::Clocks::m_GameClock[0].m_Ticks) + 160);
        return m_State->GetState();
    }
    std::vector<State> Ticks(int n, bool paused = false)
    {
        std::vector<State> out;
        for (int i = 0; i < n; ++i)
            out.push_back(Tick(paused));
        return out;
    }
    size_t Count(const std::string& line) const
    {
        return static_cast<size_t>(std::count(m_Host.log.begin(), m_Host.log.end(), line));
    }

    RecordingHost m_Host;
    std::vector<std::string> m_Levels;
    std::unique_ptr<ManagerGameState> m_State;
};

TEST_F(GameState, TheStartUpChapterLoadsWhenNoTopLevelManagerExists)
{
    m_State->LoadGame();
    s_StreamsPending = true;
    EXPECT_EQ(Tick(), ManagerGameState::GAMESTATE_WAITING_GAMESTREAM) << "streams pending";
    s_StreamsPending = false;
    EXPECT_EQ(Ticks(5), (std::vector<State>{ManagerGameState::GAMESTATE_LOAD_STARTUPCHAPTER,
                                            ManagerGameState::GAMESTATE_WAITING_LOADCHAPTER,
                                            ManagerGameState::GAMESTATE_LOADCHAPTER,
                                            ManagerGameState::GAMESTATE_WAITING_FOR_LEVELMANAGER,
                                            ManagerGameState::GAMESTATE_WAITING_FOR_LEVELMANAGER}));
    // The cleaning comes before the load. No chapter was loaded yet, so the name after "close " is
    // empty.
    EXPECT_EQ(m_Host.log, (std::vector<std::string>{"close ", "effects", "cameras", "load Frontend"}));
    EXPECT_EQ(m_Host.loadType, LoadLevelRequest::LT_LOADING_LEVEL_ONLY);
    EXPECT_EQ(m_State->GetCurrentChapterName(), "Frontend");
    Level game(MachineLevel::GAMELEVEL, m_Levels);
    EXPECT_EQ(Tick(), ManagerGameState::GAMESTATE_LEVELMANAGER_CONTROL);
    EXPECT_EQ(Tick(), ManagerGameState::GAMESTATE_LEVELMANAGER_CONTROL);
    // Two steps but one update: the step that enters LEVELMANAGER_CONTROL does not yet update the
    // levels, the next one does.
    EXPECT_EQ(m_Levels, (std::vector<std::string>{"level 1"}));
}

TEST_F(GameState, ATopLevelManagerSkipsTheFrontend)
{
    Level top(MachineLevel::TOPLEVEL, m_Levels);
    Level low(MachineLevel::LOWLEVEL, m_Levels);
    m_State->LoadGame();
    EXPECT_EQ(Ticks(2), (std::vector<State>{ManagerGameState::GAMESTATE_LEVELMANAGER_CONTROL,
                                            ManagerGameState::GAMESTATE_LEVELMANAGER_CONTROL}));
    EXPECT_EQ(m_Levels, (std::vector<std::string>{"level 0", "level 3"})) << "levels in order";
    EXPECT_EQ(Count("load Frontend"), 0u);
}

TEST_F(GameState, TheChapterCountdownRunsOnTheFrameClockAlsoWhilePaused)
{
    m_State->LoadChapter("X", 1.5f);
    // Requested at 5,000 ms of frame clock; the step at 6,480 ms leaves 20 ms, the
    // one at 6,520 ms has counted the 1,500 ms down.
    std::vector<State> states = Ticks(39, true);
    // Index i is the step at 5,000 + 40 * i ms: 37 gives 6,480 and 38 gives 6,520, the first step
    // past the end at 6,500.
    EXPECT_EQ(states[37], ManagerGameState::GAMESTATE_WAITING_LOADCHAPTER);
    EXPECT_EQ(states[38], ManagerGameState::GAMESTATE_LOADCHAPTER);
    EXPECT_EQ(KESTRA::Clocks::m_GameClock[0].m_Ticks, 5000 * 4) << "the game clock stood still";
    EXPECT_EQ(Tick(true), ManagerGameState::GAMESTATE_WAITING_FOR_LEVELMANAGER);
    EXPECT_EQ(Count("load X"), 1u);
    // A later request replaces the name and restarts the countdown; delay 0 loads on the next step.
    m_State->LoadChapter("Y", 10.0f);
    m_State->LoadChapter("Z", 0.0f);
    EXPECT_EQ(Ticks(2), (std::vector<State>{ManagerGameState::GAMESTATE_LOADCHAPTER,
                                            ManagerGameState::GAMESTATE_WAITING_FOR_LEVELMANAGER}));
    EXPECT_EQ(m_Host.log.back(), "load Z");
    EXPECT_EQ(Count("close X"), 1u) << "the old chapter's screens close";
}

TEST_F(GameState, TheLastManagerLeavingEndsTheChapterAndCleansEveryStep)
{
    // Held by pointer so that the test can end the level while the state manager keeps running.
    auto level = std::make_unique<Level>(MachineLevel::GAMELEVEL, m_Levels);
    m_State->LoadChapter("Board", 0.0f);
    Ticks(2);
    EXPECT_EQ(Tick(), ManagerGameState::GAMESTATE_LEVELMANAGER_CONTROL);
    // Loading the chapter has already cleaned the cameras, so the check below needs the difference
    // from this count.
    const size_t cleans = Count("cameras");
    level.reset();
    // quirk: an ended chapter is cleaned again on every step.
    EXPECT_EQ(Ticks(5), (std::vector<State>{ManagerGameState::GAMESTATE_ENDINGCHAPTER,
                                            ManagerGameState::GAMESTATE_ENDEDCHAPTER,
                                            ManagerGameState::GAMESTATE_ENDEDCHAPTER,
                                            ManagerGameState::GAMESTATE_ENDEDCHAPTER,
                                            ManagerGameState::GAMESTATE_ENDEDCHAPTER}));
    // Five steps give three cleanings: the first two steps only change the state, and the third to
    // fifth begin in ENDEDCHAPTER.
    EXPECT_EQ(Count("cameras") - cleans, 3u);
    EXPECT_EQ(Count("close Board"), 3u);
}

TEST_F(GameState, LevelsAndNames)
{
    EXPECT_TRUE(m_State->IsMachineLevelDone(MachineLevel::MINIGAMELEVEL)) << "an empty level is done";
    Level busy(MachineLevel::MINIGAMELEVEL, m_Levels, false);
    EXPECT_FALSE(m_State->IsMachineLevelDone(MachineLevel::MINIGAMELEVEL));
    EXPECT_TRUE(m_State->IsMachineLevelDone(9));

    // The name holds printf conversions on purpose: used as a format string, it would read
    // arguments that do not exist.
    m_State->LoadChapter("Level%s%d", 0.0f);
    Ticks(2);
    EXPECT_EQ(m_Host.log.back(), "load Level%s%d") << "passed unchanged";

    const std::string longName(300, 'q');
    m_State->LoadChapter(longName.c_str(), 0.0f);
    Ticks(2);
    EXPECT_EQ(m_Host.log.back(), "load " + std::string(255, 'q')) << "cut to the loading state's room";
    // The 255-character limit applies to the load request alone; the state manager still reports
    // all 300 characters.
    EXPECT_EQ(m_State->GetCurrentChapterName(), longName);

    m_State->StopSimulation();
    EXPECT_EQ(m_Host.log.back(), "avatars off");
}

} // namespace
} // namespace EntityTest
