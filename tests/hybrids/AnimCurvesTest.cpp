#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hybrids/AnimCurves.h"

namespace
{

struct Curve
{
    std::vector<animKey> keys;
    animCurve curve;

    Curve(std::vector<animKey> k, u8 pre, u8 post) : keys(std::move(k))
    {
        curve.numKeys = static_cast<s32>(keys.size());
        curve.keyList = keys.data();
        curve.preInfinity = pre;
        curve.postInfinity = post;
    }
};

// Keys (0, 0) and (1, 10) with tangents along the chord: a straight line.
std::vector<animKey> Ramp()
{
    return {{0.0f, 0.0f, 1.0f, 10.0f, 1.0f, 10.0f}, {1.0f, 10.0f, 1.0f, 10.0f, 1.0f, 10.0f}};
}

TEST(AnimCurveEvaluate, EndsKeysStepsAndInfinitiesGiveTheirValues)
{
    struct Row
    {
        const char* what;
        std::vector<animKey> keys;
        u8 pre, post;
        f32 time, expected;
    };
    constexpr u8 kConst = kAnimInfinityConstant, kLinear = kAnimInfinityLinear, kCycle = kAnimInfinityCycle,
                 kOffset = kAnimInfinityCycleOffset, kOscillate = kAnimInfinityOscillate;
    const std::vector<animKey> one = {{2.0f, 7.0f, 1.0f, 1.0f, 1.0f, 1.0f}};
    const std::vector<animKey> step = {{0.0f, 3.0f, 1.0f, 1.0f, 0.0f, 0.0f},
                                       {1.0f, 9.0f, 1.0f, 1.0f, 1.0f, 1.0f}};
    // Cubics a float cannot hold: keys closer than 1 / dx^2 can measure, keys
    // whose 1 / dx^2 is finite but whose rise over dx^3 is not, and a finite
    // tangent whose slope is not.
    const std::vector<animKey> tiny = {{0.0f, 3.0f, 1.0f, 1.0f, 1.0f, 1.0f},
                                       {1e-25f, 9.0f, 1.0f, 1.0f, 1.0f, 1.0f}};
    const std::vector<animKey> close = {{0.0f, 3.0f, 1.0f, 1.0f, 1.0f, 1.0f},
                                        {1e-16f, 9.0f, 1.0f, 1.0f, 1.0f, 1.0f}};
    const std::vector<animKey> steep = {{0.0f, 3.0f, 1.0f, 1.0f, 1e-30f, 1e30f},
                                        {1.0f, 9.0f, 1.0f, 1.0f, 1.0f, 1.0f}};
    const std::vector<Row> rows = {
        {"one key, before", one, kLinear, kCycle, -5.0f, 7.0f},
        {"one key, after", one, kOscillate, kOffset, 9.0f, 7.0f},
        {"one key, on it", one, kConst, kConst, 2.0f, 7.0f},
        {"on the last key", Ramp(), kConst, kConst, 1.0f, 10.0f},
        {"inside", Ramp(), kConst, kConst, 0.25f, 2.5f},
        {"step holds the start", step, kConst, kConst, 0.9f, 3.0f},
        {"segment too short for its cubic holds its start", tiny, kConst, kConst, 5e-26f, 3.0f},
        {"segment too short for its rise holds its start", close, kConst, kConst, 5e-17f, 3.0f},
        {"segment with too steep a tangent holds its start", steep, kConst, kConst, 0.5f, 3.0f},
        {"constant after", Ramp(), kConst, kConst, 4.0f, 10.0f},
        {"linear before", Ramp(), kLinear, kConst, -2.0f, -20.0f},
        {"linear after", Ramp(), kConst, kLinear, 3.0f, 30.0f},
        {"cycle after", Ramp(), kConst, kCycle, 2.25f, 2.5f},
        {"cycle before", Ramp(), kCycle, kConst, -0.25f, 7.5f},
        {"cycle with offset after, two cycles", Ramp(), kConst, kOffset, 2.5f, 25.0f},
        {"cycle with offset before", Ramp(), kOffset, kConst, -0.25f, -2.5f},
        {"oscillate after, backwards", Ramp(), kConst, kOscillate, 1.25f, 7.5f},
        {"oscillate after, forwards again", Ramp(), kConst, kOscillate, 2.25f, 2.5f},
    };
    for (const Row& row : rows)
    {
        Curve c(row.keys, row.pre, row.post);
        EXPECT_NEAR(c.curve.Evaluate(row.time), row.expected, 1e-4f) << row.what;
    }
}

// The held segment is remembered by its index: a curve longer than a 16-bit
// index still evaluates each segment from its own keys, and a step segment
// answers its own start key.
TEST(AnimCurveEvaluate, ACurveOfMoreKeysThanASixteenBitIndexEvaluatesEverySegment)
{
    constexpr s32 kKeys = 70000;
    std::vector<animKey> steps(kKeys);
    std::vector<animKey> ramps(kKeys);
    for (s32 i = 0; i < kKeys; ++i)
    {
        const f32 t = static_cast<f32>(i);
        steps[i] = animKey{t, t, 0.0f, 0.0f, 0.0f, 0.0f};
        ramps[i] = animKey{t, static_cast<f32>(i % 3), 1.0f, 0.0f, 1.0f, 0.0f};
    }
    Curve step(steps, kAnimInfinityConstant, kAnimInfinityConstant);
    Curve ramp(ramps, kAnimInfinityConstant, kAnimInfinityConstant);
    for (const f32 t : {40000.5f, 65537.5f, 1.5f, 65537.25f, 1.25f, 65537.5f})
    {
        EXPECT_EQ(step.curve.Evaluate(t), std::floor(t)) << t;
        // Flat tangents: a smooth step from key k to key k + 1.
        const s32 k = static_cast<s32>(t);
        const f32 u = t - static_cast<f32>(k);
        const f32 a = static_cast<f32>(k % 3), b = static_cast<f32>((k + 1) % 3);
        EXPECT_NEAR(ramp.curve.Evaluate(t), a + (b - a) * u * u * (3.0f - 2.0f * u), 1e-3f) << t;
    }
}

} // namespace
