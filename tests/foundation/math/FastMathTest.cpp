/*
 * Checks fast approximations of trigonometric functions and the square root against the standard
 * library, then the angle, blend and float-to-integer helpers. Sweeps hold the worst error over a
 * range under one limit, while exact comparisons pin the values at special points and the symmetry
 * between signs. Infinities, values that are not numbers and out-of-range input cover the edges.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "foundation/core/FloatToInt.h"
#include "foundation/math/FastMath.h"
#include "foundation/math/Vector.h"

namespace
{

// Largest |f(x) - ref(x)| over [lo, hi] at n + 1 evenly spaced float arguments.
template <typename F, typename R> double MaxError(F f, R ref, double lo, double hi, int n)
{
    double worst = 0.0;
    for (int i = 0; i <= n; ++i)
    {
        // Both functions get the same argument, already rounded to float, so that rounding is not
        // counted as error. For the arc cosine sweep the last step lands on 1 itself and stays
        // inside the domain.
        const float x = static_cast<float>(lo + (hi - lo) * i / n);
        worst = std::fmax(worst, std::fabs(double(f(x)) - ref(double(x))));
    }
    return worst;
}

// Two turns each way, so a sweep from minus this to plus this covers four.
constexpr double kFourPi = 4.0 * 3.14159265358979323846;

TEST(FastMath, QcosfKnownValues)
{
    EXPECT_EQ(qcosf(0.0f), 1.0f);
    EXPECT_EQ(qcosf(kMathPi), -1.0f);
    EXPECT_EQ(qcosf(-kMathPi), -1.0f);
    EXPECT_EQ(qcosf(kMath2Pi), 1.0f);
    // No float equals half pi, so the cosine here is only near zero and needs a tolerance.
    EXPECT_NEAR(qcosf(kMathHalfPi), 0.0f, 2e-7f);
    EXPECT_NEAR(qcosf(-4.0f), -0.653644f, 1e-6f);
    // A truncating reduction leaves -6.2 unreduced; the series there gives 1.0225.
    EXPECT_NEAR(qcosf(-6.2f), 0.996542f, 1e-6f);
}

TEST(FastMath, QcosfIsAccurateAndEvenOverFourTurns)
{
    const auto q = [](float x) { return qcosf(x); };
    const auto ref = [](double x) { return std::cos(x); };
    EXPECT_LT(MaxError(q, ref, -kFourPi, kFourPi, 400000), 1e-6);
    // Equal, not near: the reduction has to treat both signs alike, which the error limit above
    // would not show.
    for (float x : {0.3f, 1.5f, 2.9f, 3.3f, 4.8f, 6.2f, 9.0f, 12.5f})
        EXPECT_EQ(qcosf(-x), qcosf(x)) << x;
}

TEST(FastMath, QsinfIsTheShiftedCosinePerComponent)
{
    const cVector s = qsinf(cVector(0.0f, kMathHalfPi, -kMathHalfPi, 5.0f));
    // The quarter-turn shift puts an input of 0 at a zero of the cosine, so even this result is
    // only near zero.
    EXPECT_NEAR(s.x, 0.0f, 2e-7f);
    EXPECT_NEAR(s.y, 1.0f, 1e-6f);
    EXPECT_NEAR(s.z, -1.0f, 1e-6f);
    EXPECT_NEAR(s.w, std::sin(5.0f), 1e-6f);
}

TEST(FastMath, QatanfFollowsTheRationalApproximation)
{
    const auto q = [](float x) { return qatanf(x); };
    const auto ref = [](double x) { return std::atan(x); };
    EXPECT_LT(MaxError(q, ref, -kFourPi, kFourPi, 400000), 1e-5);
    EXPECT_EQ(qatanf(0.0f), 0.0f);
    // The square of 1e30 overflows a float, yet the result must still settle at half pi.
    EXPECT_NEAR(qatanf(1e30f), kMathHalfPi, 1e-6f);
    EXPECT_NEAR(qatanf(-1e30f), -kMathHalfPi, 1e-6f);
    EXPECT_EQ(qatanf(-3.0f), -qatanf(3.0f));
}

TEST(FastMath, Qacosf)
{
    EXPECT_EQ(qacosf(0.0f), kMathHalfPi);
    EXPECT_EQ(qacosf(1.0f), 0.0f);
    EXPECT_EQ(qacosf(-1.0f), kMathPi);
    // Input past 1, which rounding can leave in a dot product of unit vectors, counts as 1 instead
    // of giving a value that is not a number.
    EXPECT_EQ(qacosf(2.0f), 0.0f);
    const auto q = [](float x) { return qacosf(x); };
    const auto ref = [](double x) { return std::acos(x); };
    EXPECT_LT(MaxError(q, ref, -1.0, 1.0, 200000), 1e-5);
}

TEST(FastMath, QsqrtfWithinTheEstimateBound)
{
    EXPECT_EQ(qsqrtf(0.0f), 0.0f);
    EXPECT_EQ(qsqrtf(4.0f), 2.0f);
    EXPECT_EQ(qsqrtf(2.25f), 1.5f);
    // The limit is on the ratio, because an absolute one would mean nothing across results from
    // 1e-15 to about 1.8e19.
    for (float x : {1e-30f, 0.1f, 2.0f, 12345.678f, 3.4e38f})
        EXPECT_NEAR(qsqrtf(x) / std::sqrt(double(x)), 1.0, 1.0 / 4096) << x;
}

TEST(FastMath, AngleHelpers)
{
    EXPECT_NEAR(NormalizeAngle(-0.5f), 5.7831853f, 1e-5f);
    EXPECT_NEAR(NormalizeAngle(7.0f), 7.0f - kMath2Pi, 1e-5f);
    // -20 lies between three and four turns below zero, so four are added, giving about 5.13.
    EXPECT_NEAR(NormalizeAngle(-20.0f), -20.0f + 4.0f * kMath2Pi, 1e-5f);
    EXPECT_EQ(NormalizeAngle(1.0f), 1.0f);
    // Remainders that round to 2pi itself come out as 0: always below 2pi.
    for (float a : {-1e-8f, -1e-30f, 2.0f * kMath2Pi - 1e-7f, -3.0f * kMath2Pi + 1e-7f})
    {
        EXPECT_GE(NormalizeAngle(a), 0.0f) << a;
        EXPECT_LT(NormalizeAngle(a), kMath2Pi) << a;
    }
    // Floats just below 2pi lie about 5e-7 apart, so 2pi - 1e-8 cannot be held and rounds up to
    // 2pi.
    EXPECT_EQ(NormalizeAngle(-1e-8f), 0.0f);
    // An angle that is not a number, or infinite, is not one after either.
    for (float a : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()})
        EXPECT_TRUE(std::isnan(NormalizeAngle(a))) << a;

    // The result is the signed short way from the first angle to the second: 0.1 to 6.2 is 6.1
    // forwards but only 0.183 back across zero.
    EXPECT_NEAR(MinimumAngleDiffence(0.1f, 6.2f), -0.1831853f, 1e-5f);
    EXPECT_NEAR(MinimumAngleDiffence(6.2f, 0.1f), 0.1831853f, 1e-5f);
    // A half turn is equally long both ways, and here it comes out positive.
    EXPECT_NEAR(MinimumAngleDiffence(0.0f, -kMathPi), kMathPi, 1e-6f);
    EXPECT_NEAR(MinimumAngleDiffence(1.0f, 1.5f + 2.0f * kMath2Pi), 0.5f, 1e-5f);

    EXPECT_NEAR(qfatan2(-1.0f, 0.0f), -kMathHalfPi, 1e-7f);
}

TEST(FastMath, LerpSnapsToTheEnds)
{
    EXPECT_EQ(Lerp(2.0f, 4.0f, 1e-8f), 2.0f);
    // Ends this close together are not blended: the second comes back, not 1.5e-8.
    EXPECT_EQ(Lerp(1e-8f, 2e-8f, 0.5f), 2e-8f);
    EXPECT_EQ(Lerp(2.0f, 4.0f, 0.25f), 2.5f);
    EXPECT_EQ(SCurve(0.0f), 0.0f);
    EXPECT_EQ(SCurve(0.5f), 0.5f);
    EXPECT_EQ(SCurve(1.0f), 1.0f);
    EXPECT_EQ(fmax2(-1.0f, -2.0f), -1.0f);
    EXPECT_EQ(fabs_f(-3.0f), 3.0f);
}

TEST(FloatToInt, TruncatesAndSaturates)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // C++ leaves converting a float outside the integer's range undefined, so these results must
    // come from explicit handling. 2147483520 is the largest float below 2^31 and has to pass
    // unchanged.
    const struct
    {
        float in;
        s32 out;
    } cases[] = {
        {1.9f, 1},
        {-1.9f, -1},
        {0.0f, 0},
        {2147483520.0f, 2147483520},
        {3e9f, 2147483647},
        {inf, 2147483647},
        {-3e9f, -2147483647 - 1},
        {-inf, -2147483647 - 1},
        {-2147483648.0f, -2147483647 - 1},
        {nan, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToS32(c.in), c.out) << c.in;

    // Values are clamped, not wrapped: keeping just the low byte would turn 300 into 44.
    const struct
    {
        float in;
        u8 out;
    } bytes[] = {
        {254.9f, 254}, {255.0f, 255}, {300.0f, 255}, {3e9f, 255}, {inf, 255}, {0.99f, 0},
        {1.0f, 1},     {-0.5f, 0},    {-25.0f, 0},   {-3e9f, 0},  {-inf, 0},  {nan, 0},
    };
    for (const auto& c : bytes)
        EXPECT_EQ(FloatToByteSaturated(c.in), c.out) << c.in;
}

} // namespace
