/*
 * Pins down a 64-bit time stamp that counts 1/65536 of a millisecond: how it is set from seconds,
 * milliseconds and a time base, how it rounds on the way back, and how it turns into cTime's
 * quarter-millisecond ticks. Raw builds a stamp straight from a tick count, so that a conversion
 * can be tested apart from the setters.
 */
#include <limits>

#include <gtest/gtest.h>

#include "foundation/core/FloatToInt.h"
#include "foundation/core/TimeStamp.h"
#include "foundation/core/cTime.h"

namespace
{

using KESTRA::Clocks::TimeStamp;

TimeStamp Raw(s64 ticks)
{
    TimeStamp t;
    t.ticks = ticks;
    return t;
}

TEST(TimeStampTest, SetSecondsMatchesTheClockRates)
{
    struct Case
    {
        f32 seconds;
        s64 expected;
    };
    const Case cases[] = {
        {0.04f, 2621440}, // the 25 Hz simulation step: 40 ms exactly
        {1.0f / 25.0f, 2621440},
        {2.0f / 59.94f, 2186720}, // two refreshes at 59.94 Hz, 33.36670 ms
        {2.0f / 50.0f, 2621440},
        {0.0015f, 65536 + 0x8000}, // 1.5 ms
        {0.0f, 0},
        {-0.0015f, -65536}, // whole milliseconds only
    };
    for (const Case& c : cases)
    {
        TimeStamp t;
        t.Set_s(c.seconds);
        EXPECT_EQ(t.ticks, c.expected) << c.seconds;
    }
}

TEST(TimeStampTest, MillisecondsRoundHalvesUp)
{
    struct Case
    {
        s64 ticks;
        s32 ms;
    };
    const Case cases[] = {
        {40 * 65536 + 0x8000, 41},
        {40 * 65536 + 0x7FFF, 40},
        {40 * 65536, 40},
        {-1, 0}, // -1/65536 ms rounds to 0
        {-65536, -1},
    };
    // The results fit adding 0x8000 and then rounding down: -1 + 32768 is still below 65536 and
    // gives 0, while -65536 + 32768 is -32768 and gives -1.
    for (const Case& c : cases)
        EXPECT_EQ(Raw(c.ticks).Get_ms(), c.ms) << c.ticks;
    TimeStamp t;
    t.Set_ms(-40);
    EXPECT_EQ(t.ticks, -40 * 65536);
}

TEST(TimeStampTest, SimulationStepGivesA160TickGameClockDelta)
{
    TimeStamp step;
    step.Set_s(1.0f / 25.0f);
    const f32 seconds = step.Get_s();
    // This is the float next above 0.04f, so going through ticks and back does not return the
    // value that went in.
    EXPECT_EQ(seconds, 0.040000003f);
    // The game clock advances by (int)(1000 * (speed-up * step)) milliseconds,
    // all single precision; 1000 * 0.04f taken in double precision would give 156 ticks.
    const f32 speedup = 1.0f;
    EXPECT_EQ(cTime::FromMs(static_cast<u32>(FloatToS32(1000.0f * (speedup * seconds)))).m_Ticks, 160);

    EXPECT_FLOAT_EQ(Raw(65536 + 0x8000).Get_s(), 0.0015f);
}

TEST(TimeStampTest, ConvertsFromTheTimeBaseAndToTicks)
{
    // 10,000 time-base ticks a millisecond: 400,000 ticks are 40 ms.
    EXPECT_EQ(TimeStamp(400000, 10000).ticks, 40 * 65536);
    // 15000 / 10000 is 1.5 ms; dividing before scaling by 65536 would lose the half.
    EXPECT_EQ(TimeStamp(15000, 10000).ticks, 65536 + 0x8000);

    cTime t;
    Raw(40 * 65536).To_cTime(t);
    EXPECT_EQ(t.m_Ticks, 160);
    Raw(65536 + 0x8000).To_cTime(t); // 1.5 ms is 6 quarter milliseconds
    EXPECT_EQ(t.m_Ticks, 6);
}

TEST(TimeStampTest, ArithmeticWrapsAndComparesSigned)
{
    const TimeStamp latest = Raw(std::numeric_limits<s64>::max());
    // The sum wraps from the largest value to the smallest, which plain signed addition does not
    // guarantee in C++.
    EXPECT_EQ((latest + Raw(1)).ticks, std::numeric_limits<s64>::min());
    EXPECT_EQ((Raw(std::numeric_limits<s64>::min()) - Raw(1)).ticks, std::numeric_limits<s64>::max());
    TimeStamp sum = Raw(5);
    sum += Raw(-7);
    EXPECT_EQ(sum.ticks, -2);
    EXPECT_LT(Raw(-1), Raw(0));
    EXPECT_LE(Raw(3), Raw(3));
}

} // namespace
