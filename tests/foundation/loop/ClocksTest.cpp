#include <atomic>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/events/FrameworkMessages.h"
#include "foundation/loop/Clocks.h"
#include "foundation/loop/MainLoopLogic.h"
#include "foundation/modules/Module.h"
#include "platform/os/OSTime.h"

namespace
{
using namespace KESTRA::Clocks;

const std::atomic<s32> kDisplayRefreshesPerFrame{2};

// A frame lasts the refreshes above; nothing runs ahead of a pass.
class TwoRefreshFrames final : public Dispatcher::iPassServices
{
public:
    void PreparePass() override {}
    s32 RefreshesPerFrame() const override { return kDisplayRefreshesPerFrame.load(); }
};
TwoRefreshFrames s_TwoRefreshFrames;

// Records what each dispatcher pass ran: "S" simulation, "R" render, "L" the
// idle module's load update.
class PassRecorder final : public Dispatcher::iDispatch
{
public:
    void SimUpdate(const cTime& t) override
    {
        m_Pass += "S";
        m_LastSim = t;
    }
    void RenderUpdate(const cTime& t) override
    {
        m_Pass += "R";
        m_LastRender = t;
    }
    void SetDoRender(bool) override {}

    std::string m_Pass;
    cTime m_LastSim;
    cTime m_LastRender;
};

class IdleModule final : public iModule
{
public:
    const char* GetpModuleName() const override { return "IdleModule"; }
    eCallResult LoadUpdate(const cTime&) override
    {
        if (m_pRecorder)
        {
            m_pRecorder->m_Pass += "L";
        }
        return eCALL_SUCCESS;
    }
    PassRecorder* m_pRecorder = nullptr;
};

// The dispatcher at 25 steps a second against a 59.94 Hz display rendered every
// second refresh, on the stepped clock; the first pass reads t = 0.
class DispatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OSUseSteppedClock(true);
        Dispatcher::SetPassServices(&s_TwoRefreshFrames);
        Dispatcher::AppInit(25.0f, 59.94f);
        Dispatcher::SetCallbacks(&m_Recorder);
        m_Idle.m_pRecorder = &m_Recorder;
        Dispatcher::SetIdleModule(&m_Idle);
    }
    void TearDown() override
    {
        Dispatcher::SetIdleModule(nullptr);
        Dispatcher::SetCallbacks(nullptr);
        OSUseSteppedClock(false);
    }

    // One pass, then the clock moves on by ms; what the pass ran.
    std::string Pass(s64 ms)
    {
        m_Recorder.m_Pass.clear();
        const bool stepped = Dispatcher::Update();
        EXPECT_EQ(stepped, m_Recorder.m_Pass != "L");
        OSAdvanceClock(OSMillisecondsToTicks(ms));
        return m_Recorder.m_Pass;
    }

    PassRecorder m_Recorder;
    IdleModule m_Idle;
};

TEST_F(DispatcherTest, StepsAreFortyMillisecondsAndTwoRefreshes)
{
    EXPECT_EQ(Dispatcher::GetStep(Dispatcher::kSimClock).ticks, 40 * 65536);
    EXPECT_EQ(Dispatcher::GetStep(Dispatcher::kRenderClock).ticks, 2186720); // 33.36670 ms
    EXPECT_FLOAT_EQ(Dispatcher::GetSimRate(), 0.040000003f);
}

TEST_F(DispatcherTest, PacesSimulationRenderAndLoadUpdatesEveryTenMilliseconds)
{
    std::string first30;
    int sims = 0, renders = 0, loads = 0;
    for (int pass = 0; pass < 300; ++pass)
    {
        const std::string ran = Pass(10);
        if (pass < 30)
        {
            first30 += ran + " ";
        }
        sims += ran.find('S') != std::string::npos;
        renders += ran.find('R') != std::string::npos;
        loads += ran == "L";
    }
    EXPECT_EQ(first30, "SR L L L SR L L L SR L L L SR L L L SR L L L SR R L L SR L L L SR L ");
    EXPECT_EQ(sims, 75);
    EXPECT_EQ(renders, 89);
    EXPECT_EQ(loads, 211);
}

// After a pass that stepped nothing, no step is due before the simulation's
// next: the main loop may idle that long.
TEST_F(DispatcherTest, TheTimeToTheNextStepCountsDownToTheNextSimulationStep)
{
    const auto ms = [] { return Dispatcher::TimeToNextStep().ticks / TimeStamp::kOneMillisecond; };
    EXPECT_EQ(Pass(25), "SR"); // at 0
    EXPECT_EQ(ms(), 40);
    EXPECT_EQ(Pass(15), "L"); // at 25
    EXPECT_EQ(ms(), 15);
    EXPECT_EQ(Pass(50), "SR"); // at 40: due at once
    EXPECT_EQ(ms(), 40);
    EXPECT_EQ(Pass(0), "SR"); // at 90, 10 late
    EXPECT_EQ(ms(), 30);
}

TEST_F(DispatcherTest, ALongPassRunsOneStepAndDropsTheLag)
{
    const u32 metricBefore = Dispatcher::GetAccumulatedMetricTime();
    EXPECT_EQ(Pass(350), "SR");
    // 350 ms elapsed but only 100 count: one step, and the simulation clock is
    // set to wall-clock time instead of owing steps.
    EXPECT_EQ(Pass(0), "SR");
    EXPECT_EQ(Dispatcher::GetClock(Dispatcher::kWallClock).ticks, 100 * 65536);
    EXPECT_EQ(Dispatcher::GetClock(Dispatcher::kSimClock).ticks, 100 * 65536);
    EXPECT_EQ(m_Clocks[0].m_Ticks, 400);
    EXPECT_EQ(Dispatcher::GetAccumulatedMetricTime() - metricBefore, 350u);
}

// A time base that starts again behind its last reading (the stepped clock
// started again at the real clock, 10 s behind) costs the pass no time: the
// wall clock does not run back, and the steps go on at once.
TEST_F(DispatcherTest, ATimeBaseThatStartsAgainBehindItsLastReadingCostsThePassNoTime)
{
    EXPECT_EQ(Pass(0), "SR");
    OSAdvanceClock(OSSecondsToTicks(10));
    EXPECT_EQ(Pass(0), "SR"); // 10 s later, 100 ms of it counted
    OSUseSteppedClock(false);
    OSUseSteppedClock(true);
    EXPECT_NE(Pass(40).find('S'), std::string::npos);
    EXPECT_EQ(Dispatcher::GetClock(Dispatcher::kWallClock).ticks, 100 * 65536);
    EXPECT_NE(Pass(40).find('S'), std::string::npos);
    EXPECT_EQ(Dispatcher::GetClock(Dispatcher::kWallClock).ticks, 140 * 65536);
}

TEST_F(DispatcherTest, RenderNeverShowsATimeBeforeThePreviousStep)
{
    for (int pass = 0; pass < 100; ++pass)
    {
        const std::string ran = Pass(10);
        if (ran.find('R') != std::string::npos)
        {
            EXPECT_LE(m_Recorder.m_LastRender.m_Ticks, m_Recorder.m_LastSim.m_Ticks);
            EXPECT_GE(m_Recorder.m_LastRender.m_Ticks, m_Recorder.m_LastSim.m_Ticks - 160);
        }
    }
}

// ---- the game clocks and the time manager -------------------------------------------

class GameClockTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QXS::CEventHandler::Open(0, 0);
        QXS::MainLoop::Logic::Open();
        TimeManager_Init();
    }
    void SetUp() override
    {
        PreOpen();
        Dispatcher::AppInit(25.0f, 59.94f);
    }

    // One simulation step after the messages; the two clocks' gains.
    std::pair<s32, s32> StepAfter(const QXS::CEventId& message)
    {
        if (!message.IsNull())
        {
            QXS::SendMsg(message);
        }
        const cTime before[2] = {m_GameClock[0], m_GameClock[1]};
        m_Step += 40;
        SimUpdate(cTime::FromMs(static_cast<u32>(m_Step)));
        return {m_GameClock[eTIMELINE_INGAME].m_Ticks - before[0].m_Ticks,
                m_GameClock[eTIMELINE_CONTINUOUS].m_Ticks - before[1].m_Ticks};
    }

    s32 m_Step = 0;
};

TEST_F(GameClockTest, ClocksGainOneStepByTheTimeManagersState)
{
    using Gains = std::pair<s32, s32>;
    EXPECT_EQ(StepAfter(QXS::iMsgRunningPreTick), Gains(160, 160));
    EXPECT_EQ(m_State, TIMESTATE_RUNNING);
    EXPECT_EQ(StepAfter(QXS::iMsgPausedPreTick), Gains(0, 160));
    EXPECT_EQ(StepAfter(QXS::iMsgSetFrozenMode), Gains(0, 160));
    EXPECT_EQ(m_State, TIMESTATE_FROZEN);
    EXPECT_EQ(StepAfter(QXS::iMsgSetPausedMode), Gains(0, 0));
    EXPECT_EQ(m_State, TIMESTATE_TRCPAUSED);
    // The running mode message is not followed: the platform pause lasts until
    // the next pre-tick, so one step only.
    EXPECT_EQ(StepAfter(QXS::iMsgSetRunningMode), Gains(0, 0));
    EXPECT_EQ(StepAfter(QXS::iMsgPausedPreTick), Gains(0, 160));
    EXPECT_EQ(StepAfter(QXS::iMsgRunningPreTick), Gains(160, 160));
}

TEST_F(GameClockTest, RenderClocksInterpolateBetweenTheLastTwoSteps)
{
    StepAfter(QXS::iMsgRunningPreTick); // step at 40 ms: game time 160 ticks
    StepAfter(QXS::iMsgPausedPreTick);  // step at 80 ms: in-game stands, continuous 320
    RenderUpdate(cTime::FromMs(60));
    EXPECT_EQ(m_Clocks[1].m_Ticks, 240);
    EXPECT_EQ(m_GameRenderClock[eTIMELINE_INGAME].m_Ticks, 160);
    EXPECT_EQ(m_GameRenderClock[eTIMELINE_CONTINUOUS].m_Ticks, 240);
    // Beyond the later step the weight passes 1 and the time is extrapolated.
    RenderUpdate(cTime::FromMs(100));
    EXPECT_EQ(m_GameRenderClock[eTIMELINE_CONTINUOUS].m_Ticks, 400);
}

// Readings of the millisecond count and the time stamp at 2.5, 1.5 and 0.5 ms
// before the first reading and 0.5 and 1.5 ms after it, the time base coming
// from below (a stepped clock started again at the real clock, 10 s behind the
// first reading); exits with 0 when both count on without a jump.
void ReadAcrossTheFirstReadingFromBelow()
{
    OSUseSteppedClock(true);
    OSAdvanceClock(OSSecondsToTicks(10));
    (void)Time::GetTime();
    if (Time::GetFirstTick() != static_cast<u32>(OSGetTime()))
    {
        std::fprintf(stderr, "the time base was read before\n");
        std::_Exit(2);
    }
    OSUseSteppedClock(false);
    OSUseSteppedClock(true);
    const s32 below = static_cast<s32>(Time::GetFirstTick() - static_cast<u32>(OSGetTime()));
    const OSTime halfMs = OSMicrosecondsToTicks(500);
    if (below < OSMillisecondsToTicks(3))
    {
        std::fprintf(stderr, "the clock is not below the first reading\n");
        std::_Exit(2);
    }
    OSAdvanceClock(below - 5 * halfMs);
    std::string readings;
    std::string stamps;
    std::vector<s32> got;
    std::vector<s64> gotStamps;
    for (int i = 0; i < 5; ++i)
    {
        got.push_back(static_cast<s32>(Time::GetTime()));
        readings += " " + std::to_string(got.back());
        gotStamps.push_back(Time::GetTimeStamp().ticks);
        stamps += " " + std::to_string(gotStamps.back());
        OSAdvanceClock(2 * halfMs);
    }
    std::fprintf(stderr, "readings%s\nstamps%s\n", readings.c_str(), stamps.c_str());
    constexpr s64 kHalf = TimeStamp::kOneMillisecond / 2;
    const bool ok = got == std::vector<s32>{-3, -2, -1, 0, 1} &&
                    gotStamps == std::vector<s64>{-5 * kHalf, -3 * kHalf, -kHalf, kHalf, 3 * kHalf};
    std::_Exit(ok ? 0 : 1);
}

TEST(TimeBaseDeathTest, MillisecondsCountOnWhenTheTimeBasePassesTheFirstReadingFromBelow)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ReadAcrossTheFirstReadingFromBelow(), ::testing::ExitedWithCode(0),
                "readings -3 -2 -1 0 1\n");
}

TEST(StamperTest, WeightIsZeroForEqualStampsOrTheFirstStamp)
{
    const cTime a(100u), b(100u), c(300u);
    EXPECT_EQ(cTime(150u).GetWeight(a, b), 0.0f);
    EXPECT_EQ(a.GetWeight(a, c), 0.0f);
    cStamper stamper;
    stamper.Clear();
    stamper.Update(cTime(1000u), cTime(100u));
    stamper.Update(cTime(2000u), cTime(100u));
    cTime out;
    stamper.Blend(cTime(150u), out);
    EXPECT_EQ(out.m_Ticks, 1000);
}

// ---- the logic step -----------------------------------------------------------------

class TickRecorder final : public QXS::CEventHandler
{
public:
    void HandleEvents(QXS::CMsg& msg) override { m_Frames += std::to_string(msg.GetDataU32()) + " "; }
    std::string m_Frames;
};

// Deletes itself at the end of the step in which it linked to iMsgDeleteEntity.
class SelfDeleting final : public QXS::CEventHandler
{
public:
    explicit SelfDeleting(bool* deleted) : m_pDeleted(deleted)
    {
        LinkMsg(QXS::iMsgDeleteEntity, nullptr, 0x8000);
    }
    ~SelfDeleting() override
    {
        UnLinkMsg(QXS::iMsgDeleteEntity);
        *m_pDeleted = true;
    }
    void HandleEvents(QXS::CMsg&) override {}
    bool* m_pDeleted;
};

TEST(LogicTest, StepSendsTheGameStateControllerTicksWithTheFrameNumber)
{
    QXS::CEventHandler::Open(0, 0);
    QXS::MainLoop::Logic::Open();
    QXS::MainLoop::Logic::Running();
    EXPECT_TRUE(QXS::MainLoop::Logic::GetTick().Is(QXS::iMsgGSCRunningTick));
    EXPECT_TRUE(QXS::MainLoop::Logic::GetPreTick().Is(QXS::iMsgGSCRunningPreTick));
    EXPECT_TRUE(QXS::MainLoop::Logic::GetPostTick().Is(QXS::iMsgGSCRunningPostTick));

    TickRecorder ticks;
    ticks.LinkMsg(QXS::iMsgGSCRunningTick, nullptr, 0x8000);
    bool deleted = false;
    new SelfDeleting(&deleted);
    const u32 first = QXS::MainLoop::Logic::GetFrameNumber();
    QXS::MainLoop::Logic::Poll();
    EXPECT_TRUE(deleted);
    QXS::MainLoop::Logic::Poll();
    EXPECT_EQ(ticks.m_Frames, std::to_string(first) + " " + std::to_string(first + 1) + " ");
    // The count runs on for the process: 0 only at its first step.
    static bool s_bRanBefore = false;
    if (!s_bRanBefore)
    {
        EXPECT_EQ(first, 0u);
    }
    s_bRanBefore = true;
    ticks.UnLinkMsg(QXS::iMsgGSCRunningTick);
}

} // namespace
