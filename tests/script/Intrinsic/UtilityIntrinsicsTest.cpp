/*
 * Checks natives that return plain values, fill out slots or pass a request on to the shell or the
 * world. Most checks are table rows handed to Run, which compares the returned value, the listed
 * argument slots and the recorded lines. Random draws cannot be listed that way, so they are
 * tested by range and by repeating a seeded sequence. Clock, analog input and multiplayer mode are
 * shared state, set before the calls that read them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "foundation/loop/Clocks.h"
#include "foundation/services/RandomNumberManager.h"
#include "tests/script/Intrinsic/ActionTestWorld.h"

namespace ActionTest
{
namespace
{

class UtilityNatives : public ActionWorld
{
protected:
    // No call receives this object, yet seeding it changes what the random natives draw. The
    // fixture therefore has to hold one for as long as they are called.
    RandomNumberManager m_Random;
};

constexpr f32 kInf = std::numeric_limits<f32>::infinity();
const f32 kNaN = std::numeric_limits<f32>::quiet_NaN();

// A row reads: native, arguments, returned value, then pairs of argument index and value expected
// in that slot after the call, then recorded lines. Floats travel in integer slots, so F wraps
// both float arguments and float results.
TEST_F(UtilityNatives, MathsTable)
{
    // The rounding rows fit adding 0.5 and cutting toward zero: 2.5 gives 3.0 and so 3, -1.2 gives
    // -0.7 and so 0, -1.7 gives -1.2 and so -1. Rounding to nearest would give -1 and -2 for the
    // last two. normalise writes its result over its three arguments: (3, 0, 4) has length 5,
    // hence (0.6, 0, 0.8). dot takes two vectors in a row: 1*4 + 2*5 + 3*6 = 32.
    Run({
        {"AbsF", {F(-2.5f)}, F(2.5f)},
        {"AbsI", {-7}, 7},
        {"AbsI", {INT_MIN}, INT_MIN}, // wraps: no positive counterpart
        {"IntToFloat", {-3}, F(-3.0f)},
        {"EnumToInt", {12345}, 12345},
        {"IntToEnum", {-9}, -9},
        {"RoundFloatToInt", {F(2.5f)}, 3},
        {"RoundFloatToInt", {F(-1.2f)}, 0},
        {"RoundFloatToInt", {F(-1.7f)}, -1},
        {"RoundFloatToInt", {F(-0.5f)}, 0},
        {"RoundFloatToInt", {F(0.49f)}, 0},
        {"FloorFloatToInt", {F(-1.5f)}, -2},
        {"CeilFloatToInt", {F(-1.5f)}, -1},
        {"CeilFloatToInt", {F(1.25f)}, 2},
        // Out of range: saturated, NaN 0.
        {"RoundFloatToInt", {F(kNaN)}, 0},
        {"RoundFloatToInt", {F(kInf)}, INT_MAX},
        {"RoundFloatToInt", {F(-kInf)}, INT_MIN},
        {"RoundFloatToInt", {F(3e9f)}, INT_MAX},
        {"RoundFloatToInt", {F(-3e9f)}, INT_MIN},
        {"FloorFloatToInt", {F(kNaN)}, 0},
        {"FloorFloatToInt", {F(3e9f)}, INT_MAX},
        {"FloorFloatToInt", {F(-kInf)}, INT_MIN},
        {"CeilFloatToInt", {F(kNaN)}, 0},
        {"CeilFloatToInt", {F(-3e9f)}, INT_MIN},
        {"CeilFloatToInt", {F(kInf)}, INT_MAX},
        {"normalise", {F(3), F(0), F(4)}, 1, {{0, F(0.6f)}, {1, F(0)}, {2, F(0.8f)}}},
        {"normalise", {F(0), F(0), F(0)}, 1, {{0, F(0)}, {1, F(0)}, {2, F(0)}}}, // no direction: zero
        {"dot", {F(1), F(2), F(3), F(4), F(5), F(6)}, F(32)},
        {"Cos", {F(0)}, F(1)},
        {"Sin", {F(0)}, F(0)},
        {"Tan", {F(0)}, F(0)},
        {"Acos", {F(1)}, F(0)},
        {"Asin", {F(0)}, F(0)},
        {"Atan", {F(0)}, F(0)},
        // quirk: Atan2(x, y) is atan2(y, x).
        {"Atan2", {F(0), F(1)}, F(std::atan2(1.0f, 0.0f))},
        {"Atan2", {F(1), F(0)}, F(0)},
    });
}

TEST_F(UtilityNatives, RandomNumbers)
{
    // Both ends of the range are allowed results. Repeating the draw makes it very unlikely that a
    // bound off by one goes unnoticed, since a stray 0 or 7 would turn up within 200 draws.
    for (int k = 0; k < 200; ++k)
    {
        const s32 r = Call("RandomInt", {1, 6});
        ASSERT_GE(r, 1);
        ASSERT_LE(r, 6);
        const s32 t = Call("TrueRandomInt", {1, 6});
        ASSERT_GE(t, 1);
        ASSERT_LE(t, 6);
        const f32 f = AsFloat(Call("RandomFloat", {F(2), F(3)}));
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 3.0f);
        // high + 1 does not fit: taken in 64 bits.
        ASSERT_GE(Call("RandomInt", {INT_MAX - 1, INT_MAX}), INT_MAX - 1);
        // The range 0 to INT_MAX holds 2^31 values, one more than an s32 can count; a span that
        // wrapped could give a negative result.
        ASSERT_GE(Call("TrueRandomInt", {0, INT_MAX}), 0);
    }
    // With equal bounds just one value is possible. The pairs at INT_MAX and INT_MIN repeat this
    // at the edges of the type, where high + 1 or a difference is most easily miscalculated.
    EXPECT_EQ(Call("RandomInt", {5, 5}), 5);
    EXPECT_EQ(Call("RandomInt", {INT_MAX, INT_MAX}), INT_MAX);
    EXPECT_EQ(Call("RandomInt", {INT_MIN, INT_MIN}), INT_MIN);
    const f32 t = AsFloat(Call("TrueRandomFloat", {F(-1), F(1)}));
    EXPECT_GE(t, -1.0f);
    EXPECT_LE(t, 1.0f);
}

TEST_F(UtilityNatives, RandomIntIsTheCriticalStream)
{
    // The first five draws are kept as the reference. Setting the same seed again restarts the
    // sequence, so the second loop must reproduce them one by one. A TrueRandomInt before each
    // draw would shift the sequence if it took its numbers from the critical stream.
    m_Random.SetCriticalSeed(11);
    std::vector<s32> first;
    for (int k = 0; k < 5; ++k)
        first.push_back(Call("RandomInt", {0, 1000}));
    m_Random.SetCriticalSeed(11);
    m_Random.SetNonCriticalSeed(3);
    for (int k = 0; k < 5; ++k)
    {
        (void)Call("TrueRandomInt", {0, 1000}); // the other stream does not disturb it
        EXPECT_EQ(Call("RandomInt", {0, 1000}), first[static_cast<std::size_t>(k)]);
    }
}

TEST_F(UtilityNatives, TimeInputTraceAndGlueTable)
{
    // The natives read the clock of the active timeline, so the value goes into that entry. 10000
    // units come out as 2500 milliseconds and 2.5 seconds, which makes four units to a
    // millisecond.
    KESTRA::Clocks::m_GameClock[KESTRA::Clocks::m_ActiveTimeline] = cTime(10000u);
    // The two axes differ in size and sign, so a swap shows: x is expected in slot 1 and y in slot
    // 2, after the argument in slot 0.
    m_World.m_AnalogX = 0.25f;
    m_World.m_AnalogY = -0.5f;
    const s32 e = static_cast<s32>(Make("E", {}));
    // Scripts pass the function name first and the screen second, while the recorded shell call
    // shows the screen first: (name, 4) becomes (4, Show, ...). The number after the name counts
    // the texts that follow it, from 0 to 10.
    const s32 name = Lit("Show"), screen = 4;
    // Rows run from top to bottom and some depend on earlier ones: IsInIGC answers 0, then 1 after
    // IGC_Start, then 0 again after IGC_End. A 9 in an out slot is a filler that the native has to
    // overwrite, so a slot left alone would be noticed.
    Run({
        {"GetTimeInMilliSeconds", {9}, 1, {{0, 2500}}},
        {"GetTimeInSeconds", {9}, 1, {{0, F(2.5f)}}},
        {"GetAnalogInput", {0, 9, 9}, 1, {{1, F(0.25f)}, {2, F(-0.5f)}}},
        // quirk: the trace natives resolve their text and record nothing.
        {"TRACE", {Lit("hello")}, 1},
        {"WARNING", {Lit("hello")}, 1},
        {"SPAM", {Lit("hello")}, 1},
        {"TRACEINT", {Lit("%d"), 3}, 1},
        {"TRACEFLOAT", {Lit("%f"), F(1)}, 1},
        {"TRACEBOOL", {Lit("b"), 1}, 1},
        {"TRACEBLUEPRINT", {Lit("b"), 1}, 1},
        {"TRACEXY", {1, 2, Lit("xy")}, 1},
        {"TRACEXYINT", {1, 2, Lit("xy"), 3}, 1},
        {"TRACEXYFLOAT", {1, 2, Lit("xy"), F(3)}, 1},
        {"TRACEXYBOOL", {1, 2, Lit("xy"), 1}, 1},
        {"TRACEXY_SCALED", {1, 2, F(1), F(1), Lit("xy")}, 1},
        {"TRACEXYINT_SCALED", {1, 2, F(1), F(1), Lit("xy"), 3}, 1},
        {"TRACEXYFLOAT_SCALED", {1, 2, F(1), F(1), Lit("xy"), F(3)}, 1},
        {"Assert", {0, Lit("failed")}, 1},
        {"DEBUGTRACE", {e, Lit("entity")}, 1},
        {"TRACE", {12345}, 1}, // a text the table does not hold reads ""
        {"StartSelectedScreen", {3}, 0, {}, {"shell StartSelectedScreen(3)"}},
        {"KYVCallNoArg", {name, screen}, 1, {}, {"shell CallKyvFunctionMultiArg(4, Show, 0)"}},
        {"KYVCallOneArg", {name, screen, Lit("a")}, 1, {}, {"shell CallKyvFunctionMultiArg(4, Show, 1, a)"}},
        {"KYVCallTwoArg",
         {name, screen, Lit("first"), Lit("second")},
         1,
         {},
         {"shell CallKyvFunctionMultiArg(4, Show, 2, first, second)"}},
        {"KYVCallThreeArg",
         {name, screen, Lit("a"), Lit("b"), Lit("c")},
         1,
         {},
         {"shell CallKyvFunctionMultiArg(4, Show, 3, a, b, c)"}},
        {"KYVCallFourArg",
         {name, screen, Lit("a"), Lit("b"), Lit("c"), Lit("d")},
         1,
         {},
         {"shell CallKyvFunctionMultiArg(4, Show, 4, a, b, c, d)"}},
        {"KYVCallFiveArg",
         {name, screen, Lit("a"), Lit("b"), Lit("c"), Lit("d"), Lit("e")},
         1,
         {},
         {"shell CallKyvFunctionMultiArg(4, Show, 5, a, b, c, d, e)"}},
        {"KYVCallSixArg",
         {name, screen, Lit("a"), Lit("b"), Lit("c"), Lit("d"), Lit("e"), Lit("f")},
         1,
         {},
         {"shell CallKyvFunctionMultiArg(4, Show, 6, a, b, c, d, e, f)"}},
        {"KYVCallSevenArg",
         {name, screen, Lit("a"), Lit("b"), Lit("c"), Lit("d"), Lit("e"), Lit("f"), Lit("g")},
         1,
         {},
         {"shell CallKyvFunctionMultiArg(4, Show, 7, a, b, c, d, e, f, g)"}},
        {"KYVCallEightArg",
         {name, screen, Lit("a"), Lit("b"), Lit("c"), Lit("d"), Lit("e"), Lit("f"), Lit("g"), Lit("h")},
         1,
         {},
         {"shell CallKyvFunctionMultiArg(4, Show, 8, a, b, c, d, e, f, g, h)"}},
        {"KYVCallNineArg",
         {name, screen, Lit("a"), Lit("b"), Lit("c"), Lit("d"), Lit("e"), Lit("f"), Lit("g"), Lit("h"),
          Lit("i")},
         1,
         {},
         {"shell CallKyvFunctionMultiArg(4, Show, 9, a, b, c, d, e, f, g, h, i)"}},
        {"KYVCallTenArg",
         {name, screen, Lit("a"), Lit("b"), Lit("c"), Lit("d"), Lit("e"), Lit("f"), Lit("g"), Lit("h"),
          Lit("i"), Lit("j")},
         1,
         {},
         {"shell CallKyvFunctionMultiArg(4, Show, 10, a, b, c, d, e, f, g, h, i, j)"}},
        {"IsInIGC", {}, 0},
        {"IGC_Start", {}, 1},
        {"IsInIGC", {}, 1},
        {"IGC_End", {}, 1},
        {"IsInIGC", {}, 0},
        {"LoadChapter", {Lit("Chapter2"), F(1.5f)}, 1, {}, {"world LoadChapter(Chapter2, 1.5)"}},
        {"LoadCommandLineStartUpChapter", {F(1)}, 0}, // every option reads as absent
        {"FixUpUnlocks", {}, 1, {}, {"world FixUpUnlocks()"}},
        {"SkipIntro", {}, 0},
        {"DoNewTenuriesExist", {}, 0},
        {"GetTenuraColorGroup", {9}, 0, {{0, -1}}},
        {"RemoveFirstTenura", {}, 1},
        {"RemoveAllTenuries", {}, 1},
        {"SetXMPBackgroundMusicDisabled", {}, 1},
        {"SetANTGameStateSignalBoolean", {0, Lit("Signal")}, 0},
        {"GetANTGameStateSignalBoolean", {e, Lit("Signal")}, 0},
    });
    // Set after the table, because the SkipIntro row there expects 0 under the mode that held
    // until now.
    m_Shell.SetUiMultiplayerMode(MultiplayerMode::ONLINE);
    EXPECT_EQ(Call("SkipIntro", {}), 1) << "an online game skips the intro";
}

} // namespace
} // namespace ActionTest
