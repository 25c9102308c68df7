/*
 * Checks a millisecond timer that counts down to zero or up to an optional limit and reports its
 * time-out once. Update takes the elapsed time from the game clock, while UpdateMilliseconds is
 * given it directly, so some tests never move the clock. The last two tests compare the read-ahead
 * methods with real updates made on copies of the timer. The clock is global, so the fixture sets
 * it back to zero on both sides of a test.
 */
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
    // Asking consumes the time-out: the first call returns true and clears it, so a second one
    // returns false. Code that needs the answer twice has to keep it.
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
    // 999 + 5 would be 1004, past the limit of 1000.
    EXPECT_EQ(m_Timer.m_Time, 1000u); // set to the limit
    EXPECT_TRUE(m_Timer.TimedOut());

    // A limit of zero means no limit, so even a count beyond the signed 32-bit range keeps
    // running.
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
    // Because the tick time moves on during a pause, the paused time is not charged at the first
    // update after it.
    EXPECT_EQ(m_Timer.m_LastTickTime, 300u); // only the tick time moves
    m_Timer.m_bPaused = 0;
    m_Timer.m_bDeferredReset = 1;
    // The 5000 ms would be enough to end the countdown, but the pending reset is served first: the
    // timer stops at zero and no time-out is reported.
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
    // Reset must also drop a time-out that is waiting to be read, or the next TimedOut call would
    // return true.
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
    // Fractions of a millisecond are cut off, so 1.5 ms becomes 1, and a value too large for 32
    // bits is held at the maximum instead of wrapping.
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

// The read-ahead answers are what an update at that time does: the time it
// would leave, as long as it only counts, and the first time it does more.
TEST_F(GameTimerTest, ReadAheadAnswersWhatTheUpdateDoes)
{
    struct Case
    {
        const char* name;
        void (*set)(GameTimer&);
        u32 changesAt; // with the clock at 1000 when set
    };
    // Set at 1000, a countdown of 1500 ends at 2500 and a limit of 750 is reached at 1750. A
    // paused timer gives the current time, although an update then moves only its tick time; the
    // checks below leave it out for that reason.
    const Case cases[] = {
        {"counting down", [](GameTimer& t) { t.CountDownMs(1500); }, 2500},
        {"counting up to a limit", [](GameTimer& t) { t.CountUpSeconds(0.75f); }, 1750},
        {"counting up without a limit", [](GameTimer& t) { t.CountUpSeconds(0.0f); }, GameTimer::kNever},
        {"stopped", [](GameTimer& t) { t.CountDownMs(1500), t.Stop(); }, GameTimer::kNever},
        {"paused", [](GameTimer& t) { t.CountDownMs(1500), t.m_bPaused = 1; }, 1000},
        {"reset deferred", [](GameTimer& t) { t.CountUpSeconds(0.0f), t.m_bDeferredReset = 1; }, 1000},
    };
    for (const Case& c : cases)
    {
        AtMs(1000);
        GameTimer timer;
        c.set(timer);
        EXPECT_EQ(timer.ChangesAt(), c.changesAt) << c.name;
        // The times include the last millisecond before each of the two changes and the change
        // itself, so an answer that is off by one fails.
        for (const u32 at : {1000u, 1400u, 1749u, 1750u, 2499u, 2500u, 9000u})
        {
            // Updating a copy leaves the original as it was set at 1000, so each time in the list
            // is measured from the same start.
            GameTimer updated = timer;
            u32 ahead = 0;
            const bool known = timer.TimeAt(at, ahead);
            AtMs(at);
            updated.Update();
            const bool changed = updated.m_TimedOut != 0 || updated.m_State != timer.m_State ||
                                 updated.m_bDeferredReset != timer.m_bDeferredReset;
            EXPECT_EQ(changed, at >= timer.ChangesAt() && !timer.m_bPaused) << c.name << " at " << at;
            if (known)
            {
                EXPECT_EQ(ahead, updated.m_Time) << c.name << " at " << at;
            }
            // An update only counting is always read ahead.
            EXPECT_EQ(known, !changed && !timer.m_bPaused) << c.name << " at " << at;
        }
    }
}

// A countdown's remaining time drops below a mark at the time RemainingBelowAt
// names, whatever the updates between.
TEST_F(GameTimerTest, TheRemainingTimeDropsBelowAMarkWhenTold)
{
    AtMs(500);
    GameTimer timer;
    timer.CountDownMs(4000);
    AtMs(1300);
    timer.Update();
    // At 1300 the timer has 3200 left. Below means strictly less, so mark 1000 needs 2201 ms more
    // and is reached at 3501, where 999 remain; at 3500 exactly 1000 remain. Mark 3200 is reached
    // one millisecond later, at 1301.
    for (const u32 mark : {1000u, 2500u, 3200u, 5000u})
    {
        const u32 at = timer.RemainingBelowAt(mark);
        GameTimer before = timer;
        AtMs(at - 1);
        before.Update();
        GameTimer after = timer;
        AtMs(at);
        after.Update();
        if (mark > 3200u)
        {
            // Mark 5000 was passed before the question was asked, so the answer is the last tick
            // time and there is no earlier side to compare.
            EXPECT_EQ(at, 1300u) << "already below " << mark;
            continue;
        }
        EXPECT_GE(before.m_Time, mark);
        EXPECT_LT(after.m_Time, mark);
    }
}

} // namespace
