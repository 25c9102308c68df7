/*
 * Pins how 64-bit values are clamped into s32, or into its non-negative half, at both ends of the
 * range and one step past them.
 */
#include "rules/state/Money.h"

#include <gtest/gtest.h>

namespace
{

using namespace Tenz;

TEST(Money, HoldsEverySumToTheRange)
{
    struct Case
    {
        s64 value;
        s32 saturated, nonNegative;
    };
    const Case cases[] = {
        {0, 0, 0},
        {-1, -1, 0},
        {INT32_MAX, INT32_MAX, INT32_MAX},
        {static_cast<s64>(INT32_MAX) + 1, INT32_MAX, INT32_MAX},
        {INT32_MIN, INT32_MIN, 0},
        {static_cast<s64>(INT32_MIN) - 1, INT32_MIN, 0},
        {INT64_MAX, INT32_MAX, INT32_MAX},
        {INT64_MIN, INT32_MIN, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(SaturateS32(c.value), c.saturated) << c.value;
        EXPECT_EQ(SaturateNonNegative(c.value), c.nonNegative) << c.value;
    }
    // The plain s32 sum would overflow here, so the result stops at INT32_MAX. The 100 and -150
    // row shows that a sum inside the range, even a negative one, passes unchanged.
    EXPECT_EQ(SaturatingAdd(INT32_MAX - 10, 500), INT32_MAX);
    EXPECT_EQ(SaturatingAdd(INT32_MIN + 10, -500), INT32_MIN);
    EXPECT_EQ(SaturatingAdd(100, -150), -50);
    EXPECT_EQ(SaturatingNegate(150), -150);
    EXPECT_EQ(SaturatingNegate(INT32_MAX), -INT32_MAX);
    EXPECT_EQ(SaturatingNegate(INT32_MIN), INT32_MAX); // the one value without a negative
}

} // namespace
