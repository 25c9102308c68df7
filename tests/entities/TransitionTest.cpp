/*
 * Checks how a transition turns the clock into a progress from 0 to 1 and blends its start and end
 * by it. A run is set up by StartTransition, but progress and current value move only at Update,
 * so the tests update before they read. Smoothing is on by default, and tests that expect linear
 * values switch it off first.
 */
#include <gtest/gtest.h>

#include "entities/Transition.h"

namespace
{

cTime Ms(u32 ms)
{
    // The clock counts four ticks to a millisecond, so 10000 ms is 40000 ticks.
    return cTime(ms * 4);
}

struct BlendCase
{
    bool smooth;
    u32 elapsedMs;
    f32 progress;
};

class TransitionBlend : public ::testing::TestWithParam<BlendCase>
{
};

TEST_P(TransitionBlend, ProgressAlongTheCurve)
{
    const BlendCase& c = GetParam();
    Transition t;
    if (!c.smooth)
        t.SetFlags(Transition::SMOOTH_CURVE, false);
    t.StartTransition(Ms(10000), 1000, cVector(0, 10, 0), cVector(4, 20, -8));
    t.Update(Ms(10000 + c.elapsedMs));
    EXPECT_FLOAT_EQ(t.GetPcntComplete(), c.progress);
    // Each axis is start + (end - start) * progress; at 0.15625 the point is (0.625, 11.5625,
    // -1.25).
    EXPECT_FLOAT_EQ(t.GetCurrentPoint().x, 4 * c.progress);
    EXPECT_FLOAT_EQ(t.GetCurrentPoint().y, 10 + 10 * c.progress);
    EXPECT_FLOAT_EQ(t.GetCurrentPoint().z, -8 * c.progress);
}

// The smooth curve is 3p² - 2p³: a quarter of the way gives 0.1875 - 0.03125 = 0.15625, and it
// meets the line at one half. Running past the duration, 5000 ms of 1000, holds at 1.
INSTANTIATE_TEST_SUITE_P(Transition, TransitionBlend,
                         ::testing::Values(BlendCase{true, 250, 0.15625f}, BlendCase{false, 250, 0.25f},
                                           BlendCase{true, 500, 0.5f}, BlendCase{false, 500, 0.5f},
                                           BlendCase{true, 0, 0.0f}, BlendCase{true, 1000, 1.0f},
                                           BlendCase{false, 5000, 1.0f}));

TEST(Transition, ANewTransitionIsUnderWayAndAZeroDurationEndsAtOnce)
{
    Transition t;
    EXPECT_TRUE(t.IsTransitioning());
    // IsFlagsSet answers the masked bits, not a bool.
    EXPECT_EQ(t.IsFlagsSet(Transition::SMOOTH_CURVE), static_cast<u32>(Transition::SMOOTH_CURVE));
    t.StartTransition(Ms(10000), 0, 2.0f, 7.0f);
    t.Update(Ms(10000));
    EXPECT_FALSE(t.IsTransitioning());
    EXPECT_FLOAT_EQ(t.GetCurrentValue(), 7.0f);
    t.StartTransition(Ms(10000), -5, 2.0f, 9.0f);
    t.Update(Ms(10000));
    EXPECT_FLOAT_EQ(t.GetCurrentValue(), 9.0f);
}

TEST(Transition, AnUpdateBeforeTheStartHoldsTheStart)
{
    for (const s32 duration : {1000, 0})
    {
        Transition t;
        t.StartTransition(Ms(10000), duration, cVector(1, 2, 3), cVector(5, 6, 7));
        t.Update(Ms(9000));
        SCOPED_TRACE(duration);
        // A duration of zero wins over a clock that is still 1000 ms short of the start.
        EXPECT_FLOAT_EQ(t.GetPcntComplete(), duration > 0 ? 0.0f : 1.0f);
        EXPECT_FLOAT_EQ(t.GetCurrentPoint().x, duration > 0 ? 1.0f : 5.0f);
        EXPECT_FLOAT_EQ(t.GetCurrentPoint().z, duration > 0 ? 3.0f : 7.0f);
    }
}

TEST(Transition, StartingAfterAnEndedTransitionReportsDoneUntilTheNextUpdate)
{
    Transition t;
    t.StartTransition(Ms(10000), 100, 0.0f, 1.0f);
    t.Update(Ms(10200));
    ASSERT_FALSE(t.IsTransitioning());
    // quirk: the progress stays at 1 until the new run's first update.
    t.StartTransition(Ms(10200), 100, 1.0f, 0.0f);
    EXPECT_FALSE(t.IsTransitioning());
    // 1 is both the old end and the new start.
    EXPECT_FLOAT_EQ(t.GetCurrentValue(), 1.0f);
    t.Update(Ms(10240));
    EXPECT_TRUE(t.IsTransitioning());
}

TEST(Transition, UpdateEndMovesTheTargetFromTheSameStart)
{
    Transition t;
    t.SetFlags(Transition::SMOOTH_CURVE, false);
    t.StartTransition(Ms(10000), 1000, 0.0f, 10.0f);
    t.Update(Ms(10250));
    EXPECT_FLOAT_EQ(t.GetCurrentValue(), 2.5f);
    t.UpdateEnd(20.0f);
    EXPECT_FLOAT_EQ(t.GetEnd(), 20.0f);
    t.Update(Ms(10500));
    // Half of the way from 0 to 20: neither the start value nor the start time moved to the point
    // reached at 250 ms.
    EXPECT_FLOAT_EQ(t.GetCurrentValue(), 10.0f);
}

TEST(Transition, TheElapsedTimeWrapsWithTheClock)
{
    Transition t;
    t.SetFlags(Transition::SMOOTH_CURVE, false);
    t.StartTransition(cTime(0x7FFFFF00u), 1000, 0.0f, 1.0f);
    // 2000 ticks are 500 ms, half the duration.
    t.Update(cTime(0x7FFFFF00u + 2000u)); // past the signed range of the tick count
    EXPECT_FLOAT_EQ(t.GetCurrentValue(), 0.5f);
}

} // namespace
