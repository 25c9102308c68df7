/*
 * Checks a countdown timer against a game clock that the tests set by hand. A test puts a time
 * into clock slot 0, starts the timer, moves the clock and calls Update, which charges the time
 * passed since the last tick. The charge is made in simulation steps, so the sim rate counts as
 * much as the clock. Both are global, so the fixture sets them before a test and restores them
 * afterwards.
 */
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
        // Read before the override below, so that TearDown can put back the rate that was in
        // force.
        m_SimRate = KESTRA::Clocks::Dispatcher::GetSimRate();
        // Whole seconds of steps: the seconds here take no rounding.
        KESTRA::Clocks::Dispatcher::SetSimRate(0.5f);
    }
    void TearDown() override
    {
        KESTRA::Clocks::m_ActiveTimeline = KESTRA::Clocks::eTIMELINE_INGAME;
        KESTRA::Clocks::m_GameClock[0] = cTime();
        KESTRA::Clocks::Dispatcher::SetSimRate(m_SimRate);
    }

    static void AtMs(u32 ms) { KESTRA::Clocks::m_GameClock[0] = cTime::FromMs(ms); }

    BasicGameTimer m_Timer;
    f32 m_SimRate = 0.0f;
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
    // 1500 ms have passed with 1.0 s left, so the remainder is held at exactly zero instead of
    // going to -0.5.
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

// An update that covers several steps takes them away one at a time: the
// timer then holds, to the bit, what it holds when updated at every step, and
// runs out at the same step, which RunsOutAt names in advance.
TEST_F(BasicGameTimerTest, AnUpdateOverManyStepsLeavesWhatAnUpdateEveryStepLeaves)
{
    KESTRA::Clocks::Dispatcher::SetSimRate(1.0f / 25.0f);
    ASSERT_EQ(BasicGameTimer::StepMs(), 40u);
    // At 40 ms a step, 0.37 s is 9.25 steps: nine leave a little over and the tenth, at 120 + 400
    // = 520, ends the timer.
    const f32 lengths[] = {0.37f, 1.3f, 2.0f, 7.77f};
    for (const f32 seconds : lengths)
    {
        AtMs(120);
        BasicGameTimer everyStep;
        everyStep.Start(seconds);
        const u32 runsOut = everyStep.RunsOutAt(40);
        u32 ms = 120;
        while (everyStep.IsRunning())
        {
            ms += 40;
            AtMs(ms);
            everyStep.Update();
        }
        EXPECT_EQ(runsOut, ms) << seconds;
        for (const u32 stride : {3u, 7u, 25u})
        {
            AtMs(120);
            BasicGameTimer sparse;
            sparse.Start(seconds);
            BasicGameTimer stepped = sparse;
            EXPECT_EQ(sparse.RunsOutAt(40), runsOut) << seconds;
            for (u32 at = 120 + 40 * stride; at < runsOut; at += 40 * stride)
            {
                // With stride 3 the first pass steps through 160, 200 and 240. The clock stays at
                // the last of these, where the sparse timer then makes its single update.
                for (u32 k = at - 40 * (stride - 1); k <= at; k += 40)
                {
                    AtMs(k);
                    stepped.Update();
                }
                sparse.Update();
                EXPECT_EQ(sparse.m_Time, stepped.m_Time) << seconds << " every " << stride;
                EXPECT_EQ(sparse.m_LastTickTime, stepped.m_LastTickTime) << seconds;
                EXPECT_EQ(sparse.RunsOutAt(40), runsOut) << seconds;
            }
            // Stride 25 is longer than all of 0.37 s, so the loop above may not have run and this
            // can be the first update of the sparse timer.
            AtMs(runsOut - 40);
            sparse.Update();
            EXPECT_TRUE(sparse.IsRunning()) << seconds << " every " << stride;
            AtMs(runsOut);
            sparse.Update();
            EXPECT_FALSE(sparse.IsRunning()) << seconds << " every " << stride;
        }
    }
    EXPECT_EQ(BasicGameTimer().RunsOutAt(40), BasicGameTimer::kNever);
}

} // namespace
