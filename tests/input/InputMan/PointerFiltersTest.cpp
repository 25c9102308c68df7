// The pointer's filters on their own: the averages, the rest detector, the
// intention step, the roll matching and its far-turned cases.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "input/InputMan/Controller.h"
#include "input/InputMan/PointerFilters.h"

namespace
{
using namespace Jx::Input;

// The half-turn matching as a plain loop, one step at a time.
f32 LoopedHalfTurns(f32 roll, f32 reference)
{
    while (roll - reference >= 1.570796f)
        roll -= 3.141592f;
    while (roll - reference <= -1.570796f)
        roll += 3.141592f;
    return roll;
}

TEST(PointerRoll, HalfTurnsMatchTheReference)
{
    struct Case
    {
        f32 roll, reference, expected;
    };
    const Case cases[] = {
        {0.1f, 3.0f, 0.1f + 3.141592f}, // one half turn up: 3.241592
        {0.1f, 0.0f, 0.1f},             // already there
        {0.1f, -3.0f, 0.1f - 3.141592f},
        {1.5f, 0.0f, 1.5f},
        {1.570796f, 0.0f, 1.570796f}, // the limit steps down and back up
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchHalfTurns(c.roll, c.reference), c.expected) << c.roll << " ref " << c.reference;
    EXPECT_FLOAT_EQ(MatchHalfTurns(0.1f, 3.0f), 3.241592f);
}

TEST(PointerRoll, TheUsualStepsStayBitIdenticalAndFarRollsEnd)
{
    // Up to eight steps: exactly the loop's result.
    for (f32 reference = -25.0f; reference <= 25.0f; reference += 0.37f)
        for (f32 roll = -1.5f; roll <= 1.5f; roll += 0.29f)
            EXPECT_EQ(MatchHalfTurns(roll, reference), LoopedHalfTurns(roll, reference))
                << roll << " " << reference;
    // Far beyond: one step, within a quarter turn of the reference (the loop
    // would take millions of steps, and at 6.7e7 never end).
    for (const f32 reference : {1000.0f, -1000.0f, 6.7e7f, -6.7e7f, 1e9f, 3.0e38f})
    {
        const f32 r = MatchHalfTurns(0.3f, reference);
        ASSERT_TRUE(std::isfinite(r)) << reference;
        EXPECT_LE(std::fabs(static_cast<double>(r) - reference), 1.570796 + std::fabs(reference) * 1e-7)
            << reference;
    }
    // The accelerometer's roll and the horizon end for far rolls too.
    EXPECT_LE(std::fabs(CalcAccRoll(cVector(0.0f, 1.0f, 0.0f), 6.7e7f)), 6.283185f);
    EXPECT_LE(std::fabs(CalcAccRoll(cVector(0.0f, 1.0f, 0.0f), -1e12f)), 6.283185f);
    EXPECT_EQ(CalcAccRoll(cVector(0.0f, 1.0f, 0.0f), NAN), 0.0f) << "a roll that is not finite reads as 0";
    KPADVec2D horizon{};
    Controller::DPDRollToHorizon(6.7e7f, horizon);
    EXPECT_LE(std::fabs(horizon.x) + std::fabs(horizon.y), 1.0f + 1e-5f);
    // Near the roll table's own values the accelerometer's roll is the loop's.
    EXPECT_FLOAT_EQ(CalcAccRoll(cVector(1.0f, 0.0f, 0.0f), 0.0f), 1.5707964f);
    EXPECT_FLOAT_EQ(CalcAccRoll(cVector(1.0f, 0.0f, 0.0f), -5.0f), 1.5707964f - 6.283185f);
    EXPECT_NEAR(CalcAccRoll(cVector(1.0f, 0.0f, 0.0f), 12.0f), 1.5707964f, 2e-6f) << "two turns at most";
}

TEST(PointerRoll, QuadrantFactorsGiveTheAbsoluteCosineAndSine)
{
    for (f32 r = -6.2f; r < 6.2f; r += 0.3f)
    {
        for (const bool flip : {false, true})
        {
            f32 fx = 0.0f, fy = 0.0f;
            AccRollToQuadrant(r, fx, fy, flip);
            const f32 sign = flip ? -1.0f : 1.0f;
            EXPECT_NEAR(fx * std::cos(r), sign * std::fabs(std::cos(r)), 1e-5f) << r;
            EXPECT_NEAR(fy * std::sin(r), sign * std::fabs(std::sin(r)), 1e-5f) << r;
        }
    }
}

TEST(PointerAverages, AnEmptyAverageIsItsDefaultAndWeightOneIsTheNewest)
{
    WeightedRunningAvg<f32, 32> scale(1.0f, 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(scale.Avg(), 1.0f);
    EXPECT_TRUE(scale.HasEnoughEntries()) << "no minimum fill";
    WeightedRunningAvg<cVector, 32> positions(cVector(), cVector(), 1.0f, 0.0f);
    EXPECT_EQ(positions.Avg().x(), 0.0f);
    PadIntention intention;
    EXPECT_EQ(intention.GetPosScale(), 1.0f);
    EXPECT_EQ(intention.GetDistScale(), 1.0f);

    scale.Add(3.0f);
    scale.Add(7.0f);
    EXPECT_EQ(scale.Avg(), 7.0f);
    scale.SetWeight(0.25f);
    EXPECT_EQ(scale.Avg(), 3.0f * 0.75f + 7.0f * 0.25f) << "walked from the oldest";
}

TEST(PointerAverages, TheWeightedSumIsTheWalkFromTheOldest)
{
    // Every fill of the ring, wrapped or not, at the weights the pointer uses.
    for (const f32 weight : {1.0f, 0.29f, 0.2f, 0.087f, 0.05f, 0.0f})
    {
        WeightedRunningAvg<f32, 32> ring(-1.0f, 0.0f, weight, 0.0f);
        std::vector<f32> held;
        for (u32 i = 0; i < 80; ++i)
        {
            const f32 v = std::sin(static_cast<f32>(i) * 1.7f) * 500.0f + static_cast<f32>(i);
            ring.Add(v);
            held.push_back(v);
            if (held.size() > 31)
                held.erase(held.begin());
            f32 walk = held.front();
            for (size_t k = 1; k < held.size(); ++k)
                walk = walk * (1.0f - weight) + held[k] * weight;
            ASSERT_NEAR(ring.Avg(), walk, 1e-4f * (1.0f + std::fabs(walk))) << weight << " " << i;
        }
    }
}

TEST(PointerAverages, ARingHoldsOneLessThanItsSizeAndCountsSixteenOnceWrapped)
{
    WeightedRunningAvg<f32, 16> ring(0.0f, 0.0f, 1.0f, 1.0f);
    for (s32 i = 0; i < 15; ++i)
        ring.Add(static_cast<f32>(i));
    EXPECT_EQ(ring.Count(), 15);
    EXPECT_FALSE(ring.HasEnoughEntries());
    ring.Add(15.0f);
    // quirk: wrapped, it holds 15 values and counts 16.
    EXPECT_EQ(ring.Stored(), 15u);
    EXPECT_EQ(ring.Count(), 16);
    EXPECT_TRUE(ring.HasEnoughEntries());
    EXPECT_EQ(ring.Avg(), 15.0f);
}

TEST(PointerDeadZone, ApplyDeadzone)
{
    EXPECT_EQ(ApplyDeadzone(19.5f, 19.5f), 0.0f);
    EXPECT_EQ(ApplyDeadzone(20.0f, 19.5f), 0.5f);
    EXPECT_EQ(ApplyDeadzone(-20.0f, 19.5f), -0.5f);
    EXPECT_EQ(ApplyDeadzone(-19.5f, 19.5f), 0.0f);
}

std::vector<char> s_Calls;
void Inside(unsigned long)
{
    s_Calls.push_back('i');
}
void Outside(unsigned long)
{
    s_Calls.push_back('o');
}
void Enter(unsigned long)
{
    s_Calls.push_back('E');
}
void Exit(unsigned long)
{
    s_Calls.push_back('X');
}

TEST(PointerDeadZone, SixteenValuesInABoxEnterAndAStepBeyondTheExitLeaves)
{
    ValFilter filter(cVector(), 1.0f, 1.0f, 38.0f, 19.5f);
    filter.m_InsideResult = &Inside;
    filter.m_OutsideResult = &Outside;
    filter.m_EnterResult = &Enter;
    filter.m_ExitResult = &Exit;
    s_Calls.clear();
    // At rest at (0, 0): within 19.5 on every axis it stays.
    filter.Update(cVector(19.5f, -19.5f, 0.0f));
    EXPECT_TRUE(filter.IsInsideDeadZone());
    filter.Update(cVector(20.0f, 0.0f, 0.0f));
    EXPECT_FALSE(filter.IsInsideDeadZone());
    EXPECT_EQ(s_Calls, (std::vector<char>{'i', 'X'}));
    // The value it left with counts: 15 more within a 38-unit box enter, the
    // first 14 are outside.
    s_Calls.clear();
    for (s32 i = 0; i < 15; ++i)
        filter.Update(cVector(20.0f + (i % 2 == 0 ? 38.0f : 0.0f), 5.0f - (i % 3 == 0 ? 38.0f : 0.0f), 0.0f));
    EXPECT_TRUE(filter.IsInsideDeadZone());
    EXPECT_EQ(s_Calls.size(), 15u);
    EXPECT_EQ(s_Calls.back(), 'E');
    EXPECT_EQ(std::count(s_Calls.begin(), s_Calls.end(), 'o'), 14);
    // The rest place is the value it entered with.
    s_Calls.clear();
    filter.Update(cVector(20.0f + 38.0f + 19.5f, 5.0f, 0.0f));
    filter.Update(cVector(20.0f + 38.0f - 19.6f, 5.0f, 0.0f));
    EXPECT_EQ(s_Calls, (std::vector<char>{'i', 'X'}));

    // A box a hair too wide never enters.
    ValFilter wide(cVector(100.0f, 0.0f, 0.0f), 1.0f, 1.0f, 38.0f, 19.5f);
    wide.m_OutsideResult = &Outside;
    wide.Update(cVector());
    s_Calls.clear();
    for (s32 i = 0; i < 40; ++i)
        wide.Update(cVector(i % 2 == 0 ? 38.01f : 0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(wide.IsInsideDeadZone());
    EXPECT_EQ(s_Calls.size(), 40u);
}

TEST(PointerIntention, PositionAloneCountsInFullAndDepthDampsIt)
{
    PadIntention intention;
    intention.Init(1.0f);
    cVector pos(10.0f, 0.0f, 0.0f);
    f32 dist = 2.0f;
    // No change of distance: the position step counts in full.
    intention.Update(cVector(4.0f, 3.0f, 0.0f), 0.0f, pos, dist);
    EXPECT_EQ(pos.x(), 14.0f);
    EXPECT_EQ(pos.y(), 3.0f);
    EXPECT_EQ(dist, 2.0f);
    // A step of 5 against a depth step of 0.1 * 350 = 35: 1/7 of the step.
    intention.Update(cVector(3.0f, 4.0f, 0.0f), 0.1f, pos, dist);
    EXPECT_FLOAT_EQ(intention.GetPosScale(), 5.0f / 35.0f);
    EXPECT_FLOAT_EQ(pos.x(), 14.0f + 3.0f * 5.0f / 35.0f);
    EXPECT_FLOAT_EQ(dist, 2.0f + 0.1f * (1.0f - 5.0f / 35.0f));
    // No position step: nothing moves the position.
    intention.Update(cVector(), 0.0f, pos, dist);
    EXPECT_EQ(intention.GetPosScale(), 0.0f);
}

TEST(PointerTuners, BelowAndAboveTheScreen)
{
    f32 nx = 0.0f, ny = 0.0f;
    kSensorBarBelowTuner.CalcRawDPDPos(0.5f, -0.5f, nx, ny);
    EXPECT_FLOAT_EQ(nx, 0.975f);
    EXPECT_FLOAT_EQ(ny, -0.975f);
    kSensorBarBelowTuner.CalcRawDPDPos(5.0f, -5.0f, nx, ny);
    EXPECT_EQ(nx, 2.0f);
    EXPECT_EQ(ny, -2.0f);
    kSensorBarAboveTuner.CalcRawDPDPos(0.0f, 0.0f, nx, ny);
    EXPECT_FLOAT_EQ(nx, 0.0f);
    EXPECT_FLOAT_EQ(ny, -0.4f);
    EXPECT_FLOAT_EQ(DPDDistanceOfSpacing(100.0f), 3.334515f);
}

} // namespace
