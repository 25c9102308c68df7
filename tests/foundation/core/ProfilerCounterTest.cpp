/*
 * Checks a counter that gathers timed intervals, either between Start and Stop or passed directly
 * to Update, keeping their number, sum, longest and latest.
 */
#include <gtest/gtest.h>

#include "foundation/core/ProfilerCounter.h"

namespace
{

TEST(ProfilerCounter, AccumulatesIntervals)
{
    sProfilerCounter c;
    c.mBudget = 77;
    c.mPauseStamp = 5;
    c.Init();
    // Init clears the statistics but keeps the budget and the pause stamp.
    EXPECT_EQ(c.mBudget, 77u);
    EXPECT_EQ(c.mPauseStamp, 5u);
    c.Start(100);
    c.Stop(250);
    c.Start(300);
    c.Stop(350);
    EXPECT_EQ(c.mHits, 2u);
    // The intervals are 150 and 50.
    EXPECT_EQ(c.mTotal, 200u);
    EXPECT_EQ(c.mHighTide, 150u);
    EXPECT_EQ(c.mValue, 50u);

    c.Update(400);
    EXPECT_EQ(c.mHits, 3u);
    EXPECT_EQ(c.mHighTide, 400u);
    EXPECT_EQ(c.mStamp, 0u);

    c.Init();
    EXPECT_EQ(c.mHits, 0u);
    EXPECT_EQ(c.mTotal, 0u);
    EXPECT_EQ(c.mHighTide, 0u);
}

TEST(ProfilerCounter, WrapsAndTotalsPast32Bits)
{
    sProfilerCounter c{};
    c.Start(0xFFFFFFF0u);
    c.Stop(0x10u); // the clock wrapped
    // Unsigned subtraction survives the wrap: 0x10 - 0xFFFFFFF0 is 0x20 modulo 2^32.
    EXPECT_EQ(c.mValue, 0x20u);
    for (int i = 0; i < 3; ++i)
        c.Update(0xF0000000u);
    // The ull suffix makes the expected sum 64 bits wide, as the total must be.
    EXPECT_EQ(c.mTotal, 0x20u + 3ull * 0xF0000000u);
    EXPECT_EQ(c.mHighTide, 0xF0000000u);
}

} // namespace
