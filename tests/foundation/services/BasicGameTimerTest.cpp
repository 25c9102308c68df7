#include <gtest/gtest.h>

#include "foundation/loop/Clocks.h"
#include "foundation/services/BasicGameTimer.h"

namespace
{

class BasicGameTimerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KESTRA::Clocks::m_ActiveTimeline = KESTRA::Clocks::eTIMELINE_INGAME;
        KESTRA::Clocks::m_GameClock[0] = cTime();
    }
    void TearDown() override { SetUp(); }

    static void AtMs(u32 ms) { KESTRA::Clocks::m_GameClock[0] = cTime::FromMs(ms); }

    BasicGameTimer m_Timer;
};

TEST_F(BasicGameTimerTest, CountsDownGameSecondsAndStopsAtZero)
{
    EXPECT_FALSE(m_Timer.IsRunning());
    AtMs(1000);
    m_Timer.Start(1.5f);
    AtMs(1500);
    m_Timer.Update();
    EXPECT_TRUE(m_Timer.IsRunning());
    EXPECT_FLOAT_EQ(m_Timer.m_Time, 1.0f);
    EXPECT_EQ(m_Timer.m_LastTickTime, 1500u);
    AtMs(3000);
    m_Timer.Update();
    EXPECT_FALSE(m_Timer.IsRunning());
    EXPECT_EQ(m_Timer.m_Time, 0.0f);
}

TEST_F(BasicGameTimerTest, UpdatedAfterItsWholeTimeItIsNoLongerRunning)
{
    m_Timer.Start(1.5f);
    AtMs(2000);
    m_Timer.Update();
    EXPECT_FALSE(m_Timer.IsRunning());

    m_Timer.Start(1.0f);
    m_Timer.Stop();
    EXPECT_FALSE(m_Timer.IsRunning());
}

} // namespace
