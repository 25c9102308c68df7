#include <gtest/gtest.h>

#include "foundation/loop/Clocks.h"
#include "foundation/services/Timer.h"

namespace
{

// Drives the in-game clock by hand.
class TimerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KESTRA::Clocks::m_ActiveTimeline = KESTRA::Clocks::eTIMELINE_INGAME;
        KESTRA::Clocks::m_GameClock[0] = cTime();
        KESTRA::Clocks::m_GameClock[1] = cTime();
    }
    void TearDown() override { SetUp(); }

    static void At(f32 seconds) { KESTRA::Clocks::m_GameClock[0] = cTime(seconds, nullptr); }
    static f32 Seconds(const cTime& t) { return t.GetTimeSeconds(); }

    Timer m_Timer;
};

TEST_F(TimerTest, PauseStopsTheCountAndResumeSkipsThePause)
{
    At(10.0f);
    m_Timer.Start();
    EXPECT_EQ(m_Timer.GetState(), TIMER_RUNNING);
    At(11.0f);
    m_Timer.Start(); // running: nothing
    At(12.0f);
    m_Timer.Pause();
    EXPECT_EQ(m_Timer.GetState(), TIMER_STOPPED);
    At(15.0f);
    EXPECT_FLOAT_EQ(Seconds(m_Timer.GetTime()), 2.0f);
    m_Timer.Pause(); // already paused: nothing
    At(20.0f);
    m_Timer.UnPause();
    EXPECT_EQ(m_Timer.GetState(), TIMER_RUNNING);
    At(23.0f);
    EXPECT_FLOAT_EQ(Seconds(m_Timer.GetTime()), 5.0f);
}

TEST_F(TimerTest, StopKeepsTheFirstStopTime)
{
    At(10.0f);
    m_Timer.Start();
    At(12.0f);
    m_Timer.Stop();
    At(14.0f);
    m_Timer.Stop();
    At(30.0f);
    EXPECT_EQ(m_Timer.GetState(), TIMER_STOPPED);
    EXPECT_FLOAT_EQ(Seconds(m_Timer.GetTime()), 2.0f);
}

TEST_F(TimerTest, StartAfterStopRestartsFromTheStopTime)
{
    // quirk: the stopped interval is counted and the time run before it is lost.
    At(10.0f);
    m_Timer.Start();
    At(12.0f);
    m_Timer.Stop();
    At(20.0f);
    m_Timer.Start();
    At(23.0f);
    EXPECT_FLOAT_EQ(Seconds(m_Timer.GetTime()), 11.0f);
}

TEST_F(TimerTest, GameTimeZeroReadsAsNotSet)
{
    // quirk: started at game time 0, the timer reads as never started ...
    m_Timer.Start();
    At(5.0f);
    EXPECT_EQ(m_Timer.GetState(), TIMER_STOPPED);
    EXPECT_EQ(m_Timer.GetTime(), cTime());
    // ... and the next Start starts it for real.
    m_Timer.Start();
    At(6.0f);
    EXPECT_EQ(m_Timer.GetState(), TIMER_RUNNING);
    EXPECT_FLOAT_EQ(Seconds(m_Timer.GetTime()), 1.0f);
}

TEST_F(TimerTest, FollowsTheActiveTimeline)
{
    KESTRA::Clocks::m_ActiveTimeline = KESTRA::Clocks::eTIMELINE_CONTINUOUS;
    KESTRA::Clocks::m_GameClock[1] = cTime(1.0f, nullptr);
    m_Timer.Start();
    At(50.0f); // the in-game clock is not this timer's
    KESTRA::Clocks::m_GameClock[1] = cTime(4.0f, nullptr);
    EXPECT_FLOAT_EQ(Seconds(m_Timer.GetTime()), 3.0f);
}

TEST_F(TimerTest, TimeStamps)
{
    cTime out(7u);
    EXPECT_EQ(m_Timer.GetTimeStamp(0, out), TIMER_RET_INVALID_TIMESTAMPID);
    EXPECT_EQ(out, cTime());

    // quirk: a stamp taken at game time 0 reads as invalid.
    EXPECT_EQ(m_Timer.SetTimeStamp(), 0u);
    EXPECT_EQ(m_Timer.GetTimeStamp(0, out), TIMER_RET_INVALID_TIMESTAMPID);

    At(2.0f);
    EXPECT_EQ(m_Timer.SetTimeStamp(), 1u);
    At(3.5f);
    EXPECT_EQ(m_Timer.SetTimeStamp(), 2u);
    At(4.0f);
    EXPECT_EQ(m_Timer.GetTimeStamp(1, out), TIMER_RET_NONE);
    EXPECT_FLOAT_EQ(Seconds(out), 2.0f);
    EXPECT_EQ(m_Timer.GetTimeSinceTimeStamp(2, out), TIMER_RET_NONE);
    EXPECT_FLOAT_EQ(Seconds(out), 0.5f);
    out = cTime(7u);
    EXPECT_EQ(m_Timer.GetTimeSinceTimeStamp(9, out), TIMER_RET_INVALID_TIMESTAMPID);
    EXPECT_EQ(out, cTime());

    // Reset drops the stamps; ids keep counting.
    m_Timer.Reset();
    EXPECT_EQ(m_Timer.GetTimeStamp(1, out), TIMER_RET_INVALID_TIMESTAMPID);
    EXPECT_EQ(m_Timer.SetTimeStamp(), 3u);
    EXPECT_EQ(m_Timer.GetTimeStamp(3, out), TIMER_RET_NONE);
    EXPECT_FLOAT_EQ(Seconds(out), 4.0f);
}

} // namespace
