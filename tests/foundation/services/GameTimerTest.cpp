#include <gtest/gtest.h>

#include "foundation/loop/Clocks.h"
#include "foundation/services/GameTimer.h"

namespace
{

class GameTimerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KESTRA::Clocks::m_ActiveTimeline = KESTRA::Clocks::eTIMELINE_INGAME;
        KESTRA::Clocks::m_GameClock[0] = cTime();
    }
    void TearDown() override { SetUp(); }

    static void AtMs(u32 ms) { KESTRA::Clocks::m_GameClock[0] = cTime::FromMs(ms); }

    GameTimer m_Timer;
};

TEST_F(GameTimerTest, CountDownTimesOutWhenTheRemainderIsReached)
{
    m_Timer.CountDownMs(1000);
    m_Timer.UpdateMilliseconds(400);
    m_Timer.UpdateMilliseconds(400);
    EXPECT_EQ(m_Timer.m_Time, 200u);
    EXPECT_FALSE(m_Timer.TimedOut());
    m_Timer.UpdateMilliseconds(200); // equal is enough
    EXPECT_EQ(m_Timer.m_Time, 0u);
    EXPECT_EQ(m_Timer.m_State, GameTimer::STATE_STOPPED);
    EXPECT_TRUE(m_Timer.TimedOut());
    EXPECT_FALSE(m_Timer.TimedOut());
}

TEST_F(GameTimerTest, UpdateReadsTheGameClockInMilliseconds)
{
    AtMs(5000);
    m_Timer.CountDownSeconds(1.5f);
    EXPECT_EQ(m_Timer.m_Time, 1500u);
    // 1003 ticks are 250 whole milliseconds.
    KESTRA::Clocks::m_GameClock[0] = cTime::FromMs(5000) + cTime(1003u);
    m_Timer.Update();
    EXPECT_EQ(m_Timer.m_Time, 1250u);
    EXPECT_EQ(m_Timer.m_LastTickTime, 5250u);
    AtMs(6750);
    m_Timer.Update();
    EXPECT_TRUE(m_Timer.TimedOut());
}

TEST_F(GameTimerTest, CountUpTimesOutAtItsLimitOrNever)
{
    m_Timer.CountUpSeconds(1.0f);
    m_Timer.UpdateMilliseconds(999);
    EXPECT_FALSE(m_Timer.TimedOut());
    m_Timer.UpdateMilliseconds(5);
    EXPECT_EQ(m_Timer.m_Time, 1000u); // set to the limit
    EXPECT_TRUE(m_Timer.TimedOut());

    m_Timer.CountUpSeconds(0.0f);
    m_Timer.UpdateMilliseconds(4000000000u);
    EXPECT_EQ(m_Timer.m_State, GameTimer::STATE_COUNTING_UP);
    EXPECT_EQ(m_Timer.m_Time, 4000000000u);
    EXPECT_FALSE(m_Timer.TimedOut());
}

TEST_F(GameTimerTest, PauseAndDeferredResetTakeOverTheUpdate)
{
    m_Timer.CountDownMs(1000);
    m_Timer.m_bPaused = 1;
    AtMs(300);
    m_Timer.Update();
    EXPECT_EQ(m_Timer.m_Time, 1000u);
    EXPECT_EQ(m_Timer.m_LastTickTime, 300u); // only the tick time moves
    m_Timer.m_bPaused = 0;
    m_Timer.m_bDeferredReset = 1;
    m_Timer.UpdateMilliseconds(5000);
    EXPECT_EQ(m_Timer.m_State, GameTimer::STATE_STOPPED);
    EXPECT_EQ(m_Timer.m_Time, 0u);
    EXPECT_EQ(m_Timer.m_bDeferredReset, 0u);
    EXPECT_FALSE(m_Timer.TimedOut());
}

TEST_F(GameTimerTest, StopKeepsTheTimeAndResetClearsIt)
{
    m_Timer.CountUpSeconds(2.0f);
    m_Timer.UpdateMilliseconds(700);
    m_Timer.Stop();
    m_Timer.UpdateMilliseconds(700);
    EXPECT_EQ(m_Timer.m_Time, 700u);
    EXPECT_EQ(m_Timer.m_TimeOut, 2000u);
    m_Timer.ForceTimeOut();
    m_Timer.Reset();
    EXPECT_EQ(m_Timer.m_Time, 0u);
    EXPECT_EQ(m_Timer.m_TimeOut, 0u);
    EXPECT_FALSE(m_Timer.TimedOut());
}

TEST_F(GameTimerTest, SecondsConvertWithDefinedResults)
{
    struct Case
    {
        f32 seconds;
        u32 ms;
    };
    const Case cases[] = {
        {0.0015f, 1},
        {-1.0f, 0},                // a negative count is no time at all
        {3000000.0f, 3000000000u}, // beyond the signed range
        {1.0e12f, 0xFFFFFFFFu},
    };
    for (const Case& c : cases)
    {
        m_Timer.CountUpSeconds(c.seconds);
        EXPECT_EQ(m_Timer.m_TimeOut, c.ms) << c.seconds;
        m_Timer.CountDownSeconds(c.seconds);
        EXPECT_EQ(m_Timer.m_Time, c.ms) << c.seconds;
    }
    // A countdown of no time times out at its first update.
    m_Timer.CountDownSeconds(-1.0f);
    m_Timer.UpdateMilliseconds(0);
    EXPECT_TRUE(m_Timer.TimedOut());
}

} // namespace
