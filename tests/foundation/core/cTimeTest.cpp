/*
 * Pins down a 32-bit signed time that counts quarter milliseconds, 4000 ticks to the second.
 * Conversions from seconds and from other rates truncate toward zero, while conversion to
 * milliseconds rounds down. Float input saturates at the ends of the range, but sums and integer
 * conversions wrap, so differences across the wrap stay small.
 */
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "foundation/core/cTime.h"

namespace
{

// Takes a signed count, because the tables hold negative times and the constructor takes an
// unsigned one; the cast keeps the bits.
cTime Ticks(s32 ticks)
{
    return cTime(static_cast<u32>(ticks));
}

TEST(cTimeTest, ConstructsFromSecondsTruncatedAndSaturated)
{
    struct Case
    {
        f32 seconds;
        s32 ticks;
    };
    const Case cases[] = {
        {1.5f, 6000},
        {0.04f, 160},
        {-1.5f, -6000},
        {0.0002f, 0},  // 0.8 ticks truncate to 0
        {-0.0002f, 0}, // toward zero, not down
        {1.0e10f, std::numeric_limits<s32>::max()},
        {-1.0e10f, std::numeric_limits<s32>::min()},
        {std::nanf(""), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cTime(c.seconds, nullptr).m_Ticks, c.ticks) << c.seconds;
}

TEST(cTimeTest, ConvertsMillisecondsRoundingDown)
{
    struct Case
    {
        s32 ticks;
        s32 ms;
    };
    // Plain integer division would give -1 / 4 = 0 and -5 / 4 = -1; rounding down gives -1 and -2
    // and keeps the steps four ticks wide on both sides of zero.
    const Case cases[] = {
        {0, 0},
        {3, 0},
        {4, 1},
        {1003, 250},
        {-1, -1},
        {-4, -1},
        {-5, -2},
        {std::numeric_limits<s32>::max(), 536870911},
        {std::numeric_limits<s32>::min(), -536870912},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Ticks(c.ticks).ToMs(), c.ms) << c.ticks;
        EXPECT_EQ(cTime::TicksToMs(c.ticks), c.ms) << c.ticks;
    }
    EXPECT_EQ(cTime::FromMs(250).m_Ticks, 1000);
    EXPECT_EQ(cTime::FromMs(0x40000000u).m_Ticks, 0); // wraps like a sum of times
    // The static conversions work in 64 bits: the same 0x40000000 ms that wraps to 0 in FromMs
    // gives 2^32 here.
    EXPECT_EQ(cTime::MsToTicks(0x40000000), 0x100000000);
    EXPECT_EQ(cTime::TicksToMs(0x100000003), 0x40000000);
}

TEST(cTimeTest, ReadsSecondsInSinglePrecision)
{
    // 6000 * 0.00025f is 1.50000012f in strict single precision: one ulp off 1.5.
    EXPECT_NEAR(Ticks(6000).GetTimeSeconds(), 1.5f, 1.5f * std::numeric_limits<f32>::epsilon());
    EXPECT_EQ(Ticks(-4000).GetTimeSeconds(), -1.0f);
    EXPECT_FLOAT_EQ(Ticks(1000).GetTimeDiffSeconds(Ticks(5000)), -1.0f);
}

TEST(cTimeTest, ArithmeticWrapsAtTheEndsOfTheCount)
{
    const cTime latest = Ticks(std::numeric_limits<s32>::max());
    const cTime wrapped = latest + Ticks(1);
    EXPECT_EQ(wrapped.m_Ticks, std::numeric_limits<s32>::min());
    EXPECT_EQ((wrapped - Ticks(1)).m_Ticks, std::numeric_limits<s32>::max());
    // A difference across the wrap is the short way round.
    EXPECT_EQ((wrapped - latest).m_Ticks, 1);
    EXPECT_FLOAT_EQ(wrapped.GetTimeDiffSeconds(latest), 0.00025f);
    cTime t = latest;
    // max + 4 wraps to min + 3, and taking 2 off leaves min + 1.
    t += Ticks(4);
    t -= Ticks(2);
    EXPECT_EQ(t.m_Ticks, std::numeric_limits<s32>::min() + 1);
}

TEST(cTimeTest, SetTicksConvertsFromARate)
{
    struct Case
    {
        s64 ticks;
        s64 rate;
        s32 expected;
    };
    // The result is ticks * 4 / rate: 98304 * 4 / 65536 is 6. Dividing first would give 1 ms and
    // so 4 ticks.
    const Case cases[] = {
        {40 * 65536, 65536, 160},                       // a 16.16 millisecond stamp
        {10000 * 3, 10000, 12},                         // a time base of 10,000 ticks a millisecond
        {65536 + 0x8000, 65536, 6},                     // 1.5 ms
        {-(65536 + 0x8000), 65536, -6}, {-1, 65536, 0}, // toward zero
        {s64{1} << 31, 1, 0},                           // 2^33 ticks keep their low 32 bits
    };
    for (const Case& c : cases)
    {
        cTime t;
        t.SetTicks(c.ticks, c.rate);
        EXPECT_EQ(t.m_Ticks, c.expected) << c.ticks << " / " << c.rate;
    }
}

TEST(cTimeTest, WeightIsUnclampedAndZeroForDegenerateBounds)
{
    // The weight is (t - first) / (second - first), so equal bounds would divide by zero; they
    // give 0 instead.
    EXPECT_EQ(Ticks(50).GetWeight(Ticks(10), Ticks(10)), 0.0f); // equal bounds
    EXPECT_EQ(Ticks(10).GetWeight(Ticks(10), Ticks(50)), 0.0f); // t at the first bound
    EXPECT_FLOAT_EQ(Ticks(30).GetWeight(Ticks(10), Ticks(50)), 0.5f);
    EXPECT_FLOAT_EQ(Ticks(90).GetWeight(Ticks(10), Ticks(50)), 2.0f);
    EXPECT_FLOAT_EQ(Ticks(0).GetWeight(Ticks(10), Ticks(50)), -0.25f);
}

TEST(cTimeTest, LerpTruncatesTowardZeroAndExtrapolates)
{
    struct Case
    {
        s32 a, b;
        f32 w;
        s32 expected;
    };
    const Case cases[] = {
        {0, 3, 0.5f, 1},
        {0, -3, 0.5f, -1},
        {100, 260, 0.25f, 140},
        {100, 260, 2.0f, 420}, // beyond the later bound
        {std::numeric_limits<s32>::max(), std::numeric_limits<s32>::max(), 0.0f,
         std::numeric_limits<s32>::max()},
    };
    for (const Case& c : cases)
    {
        cTime out;
        // The last case would fail if the bound itself went through an f32, which rounds
        // 2147483647 up to 2147483648; the difference of 0 has no such loss.
        cTime::Lerp(out, Ticks(c.a), Ticks(c.b), c.w);
        EXPECT_EQ(out.m_Ticks, c.expected) << c.a << ".." << c.b << " at " << c.w;
    }
}

TEST(cTimeTest, ComparesSigned)
{
    EXPECT_LT(Ticks(-1), Ticks(0));
    EXPECT_LT(Ticks(0), Ticks(1));
    EXPECT_EQ(cTime(), Ticks(0));
}

} // namespace
