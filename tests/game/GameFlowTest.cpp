#include <gtest/gtest.h>

#include <string>

#include "foundation/events/FrameworkMessages.h"
#include "foundation/loop/MainLoopLogic.h"
#include "game/GameFlowStateController.h"
#include "game/GameState.h"

namespace
{

// Records every message it is linked to, with the data of the ticks.
class Recorder final : public QXS::CEventHandler
{
public:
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
    ~Recorder() override
    {
        for (QXS::CEventId* id : m_Ids)
        {
            UnLinkMsg(*id);
        }
    }
    void HandleEvents(QXS::CMsg& msg) override
    {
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
    const u32 first = controller.GetFrameNumber();
    controller.Process();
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

TEST_F(GameFlowTest, WhileALevelLoadsNoTicksAreSent)
{
    GameFlowStateController controller;
    controller.Initialise();
    GameFlowStateController::StateData data;
    ASSERT_TRUE(controller.SetState(GAMESTATE_LOAD_LEVEL, &data));
    Recorder recorder;
    const u32 runs = controller.GetStateMachineRuns();
    controller.Process();
    EXPECT_EQ(recorder.m_Log, "");
    EXPECT_EQ(controller.GetStateMachineRuns(), runs + 1);
    EXPECT_FALSE(controller.SetState(GAMESTATE_NULL, nullptr));
    EXPECT_FALSE(controller.SetState(GAMESTATE_COUNT, nullptr));
    EXPECT_EQ(controller.GetState(), GAMESTATE_LOAD_LEVEL);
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
    EXPECT_EQ(recorder.m_Log, "iMsgSetPausedMode iMsgSetPausedMode iMsgSetPausedMode iMsgSetRunningMode ");
    EXPECT_FALSE(GameState::IsPaused());
}

} // namespace
