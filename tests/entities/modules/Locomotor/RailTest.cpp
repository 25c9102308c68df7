// The rail locomotors on splines and ribbons built in code, on the stepped clock.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "entities/KilnorMessage.h"
#include "entities/MessagePayloads.h"
#include "tests/entities/modules/Locomotor/LocomotorSupport.h"

namespace
{

using namespace LocomotorTest;

// Checks all sixteen components for NaN and infinity, the w parts included, so that a bad value in
// an axis is found even where a test looks only at the position.
bool Finite(const cMatrix& m)
{
    for (const cVector* row : {&m.xa, &m.ya, &m.za, &m.wa})
    {
        if (!std::isfinite(row->x) || !std::isfinite(row->y) || !std::isfinite(row->z) ||
            !std::isfinite(row->w))
            return false;
    }
    return true;
}

// Shared ground for the rail tests: it builds a path entity, puts a rider with one rail module on
// it and hands back that module by reference, so a test can read and write its fields between
// steps. The references belong to living entities and must not be used once the entity is deleted.
class RailTest : public LocomotorWorld
{
protected:
    // A straight spline along x of the length, in n equal segments.
    u32 Line(const char* name, f32 length, u32 segments = 4, const cVector& at = cVector(0, 0, 0))
    {
        std::vector<cVector> points;
        // The loop includes its upper end, as n segments need n + 1 points: length 100 in 4
        // segments gives x = 0, 25, 50, 75 and 100. The segment count must not be 0, or the only
        // point would be 0 / 0.
        for (u32 i = 0; i <= segments; ++i)
            points.emplace_back(length * static_cast<f32>(i) / static_cast<f32>(segments), 0.0f, 0.0f, 0.0f);
        return SplineEntity(name, points, at);
    }
    ModuleLocomotorRail& RailOf(u32 id)
    {
        return Loco<ModuleLocomotorRail>(id, KindOf::KINDOF_LOCOMOTOR_RAIL);
    }
    ModuleLocomotorRailMatrix& MatrixOf(u32 id)
    {
        return Loco<ModuleLocomotorRailMatrix>(id, KindOf::KINDOF_LOCOMOTOR_RAIL_MATRIX);
    }
    u32 Rider(const char* name, BlueprintModuleBase* rail, const cVector& at = cVector(0, 0, 0))
    {
        return Make(name, {rail}, at);
    }
    // T and N are written out at each call: the message number is part of the message's type, and
    // a known T lets the caller pass the payload as a braced list. T has to match what the rail
    // reads for that message.
    template <typename T, s32 N> void SendData(u32 id, const T& data)
    {
        Send(id, MessageGeneric<T, N>(data));
    }
};

TEST_F(RailTest, ARailOfLength100AtSpeed10TakesTenSeconds)
{
    const u32 line = Line("Line100", 100.0f);
    const u32 id = Rider("Runner", Rail<BlueprintModuleLocomotorRail>(line, 10.0f));
    ModuleLocomotorRail& rail = RailOf(id);
    EXPECT_TRUE(rail.m_IsAttached);
    EXPECT_EQ(rail.GetAttachedSplineEntityID(), line);
    EXPECT_STREQ(rail.GetAttachedSplineName(), "Line100");
    Step();
    // The total time is in milliseconds: 100 units at 10 a second are 10 s, so 10,000.
    EXPECT_FLOAT_EQ(rail.GetTotalTime(), 10000.0f);
    EXPECT_EQ(rail.m_CurrentT, 0.0f) << "the first update has no elapsed time";
    Step();
    // A step of 40 ms is 40 / 10,000 = 0.004 of the ride, which puts the rider at x = 0.4.
    EXPECT_FLOAT_EQ(rail.m_CurrentT, 0.004f);
    EXPECT_NEAR(EntityOf(id).GetPosition().x, 0.4f, 1e-4f);
    Step();
    EXPECT_FLOAT_EQ(rail.m_CurrentT, 0.008f);
}

TEST_F(RailTest, WithoutAnIdTheNearestPathIsTakenAtItsSegmentsT)
{
    Line("Far", 10.0f, 4);
    // The rider at (1, 4.5) is 0.5 from this path's middle point and 4.5 from the path on the
    // ground, so the choice does not depend on the order in which the paths were made.
    const u32 nearer = SplineEntity("Near", {cVector(0, 5, 0), cVector(1, 5, 0), cVector(4, 5, 0)});
    const u32 id =
        Rider("Searcher", Rail<BlueprintModuleLocomotorRail>(kNoEntity, 1.0f), cVector(1, 4.5f, 0));
    ModuleLocomotorRail& rail = RailOf(id);
    EXPECT_EQ(rail.GetAttachedSplineEntityID(), nearer);
    const Spline& spline = *Loco<ModuleDataSpline>(nearer, KindOf::KINDOF_SPLINE).GetSplinePointer();
    // The nearest point is the middle one, between segments of length 1 and 3. Its T is 0.25 and
    // not the 0.5 that an equal share for each segment would give.
    EXPECT_FLOAT_EQ(rail.m_CurrentT, spline.GetTFromSegment(1.0f)) << "started at its segment's T (0.25)";
    // The plain number is checked as well, because the line above would still pass if the rail and
    // GetTFromSegment changed together.
    EXPECT_FLOAT_EQ(rail.m_CurrentT, 0.25f);
}

TEST_F(RailTest, TheNearestSearchComparesLocalPointsWithTheWorldPosition)
{
    // quirk: a spline placed away from the origin is judged where its local
    // points are. Home passes through the rider in the world (local z 5, placed
    // at z -4); Moved is 101 away in the world but 1 away locally.
    SplineEntity("Home", {cVector(0, 0, 5), cVector(10, 0, 5)}, cVector(0, 0, -4));
    const u32 moved = Line("Moved", 10.0f, 2, cVector(0, 0, -100));
    const u32 id = Rider("Judge", Rail<BlueprintModuleLocomotorRail>(kNoEntity, 1.0f), cVector(0, 0, 1));
    // By local points, Home lies at z 5 and is 4 from the rider at z 1, while Moved lies at z 0
    // and is 1 away, so Moved wins.
    EXPECT_EQ(RailOf(id).GetAttachedSplineEntityID(), moved);
}

TEST_F(RailTest, ChangeSplineOnTheCurrentPathRestartsOnlyWhenAsked)
{
    const u32 line = Line("Track", 100.0f);
    const u32 other = Line("Other", 50.0f);
    const u32 id = Rider("Switcher", Rail<BlueprintModuleLocomotorRail>(line, 10.0f));
    ModuleLocomotorRail& rail = RailOf(id);
    for (int i = 0; i < 5; ++i)
        Step();
    const f32 t = rail.m_CurrentT;
    // T has to be above 0 here, or the later check that a restart sets it to 0 would prove
    // nothing.
    ASSERT_GT(t, 0.0f);
    // The second value of the payload asks for a restart. With false, a change to the path already
    // ridden leaves T alone.
    SendData<ChangeSplineData, KilnorMessage::MESSAGE_LOCOMOTION_RAILCHANGESPLINE>(id, {line, false, false});
    EXPECT_EQ(rail.m_CurrentT, t);
    Send(id, MessageDataDrivenNoData(KilnorMessage::MESSAGE_LOCOMOTION_RAILCHANGESPLINE));
    EXPECT_EQ(rail.GetAttachedSplineEntityID(), line) << "no payload: ignored";
    // The same path with the restart flag set goes back to 0 inside the message itself, with no
    // step in between.
    SendData<ChangeSplineData, KilnorMessage::MESSAGE_LOCOMOTION_RAILCHANGESPLINE>(id, {line, true, false});
    EXPECT_EQ(rail.m_CurrentT, 0.0f);
    SendData<ChangeSplineData, KilnorMessage::MESSAGE_LOCOMOTION_RAILCHANGESPLINE>(id, {other, true, false});
    EXPECT_EQ(rail.GetAttachedSplineEntityID(), other);
    // The path length is measured again for the new spline. If the old 100 were kept, the ride
    // would take twice as long as it should.
    EXPECT_FLOAT_EQ(rail.m_TotalPathDistance, 50.0f);
}

TEST_F(RailTest, StopContinueAndOverrideFactorsMultiply)
{
    const u32 line = Line("Long", 1000.0f);
    const u32 id = Rider("Braked", Rail<BlueprintModuleLocomotorRail>(line, 10.0f));
    ModuleLocomotorRail& rail = RailOf(id);
    Step();
    Step();
    // The payload is the length of the slowdown in milliseconds.
    SendData<s32, KilnorMessage::MESSAGE_LOCOMOTION_RAILSTOPMOTION>(id, 500);
    // The stop starts at the rail's last update: after two more steps 80 of 500 ms have run.
    Step();
    Step();
    const f32 p = 80.0f / 500.0f;
    // The slowdown follows the curve p * p * (3 - 2p) and not a straight line: p = 0.16 gives
    // about 0.0686, so the speed is about 9.31 where a linear stop would have 8.4.
    EXPECT_NEAR(rail.GetCurrentLocomotorSpeed(), 10.0f * (1.0f - p * p * (3.0f - 2.0f * p)), 1e-4f);
    // Twelve more steps bring the stop to 560 ms, past its 500, so the factor has to rest at
    // exactly 0 and not run on beyond it.
    for (int i = 0; i < 12; ++i)
        Step();
    EXPECT_EQ(rail.GetCurrentLocomotorSpeed(), 0.0f);
    const f32 stoppedAt = rail.m_CurrentT;
    Step();
    EXPECT_EQ(rail.m_CurrentT, stoppedAt);
    // A duration of 0 brings the full speed back by the next step, with no curve in between.
    SendData<s32, KilnorMessage::MESSAGE_LOCOMOTION_RAILCONTINUEMOTION>(id, 0);
    Step();
    EXPECT_EQ(rail.GetCurrentLocomotorSpeed(), 10.0f);
    // The override has a factor of its own. The ordinary continue message below sets the other
    // factor to 1, but the product stays 0 until OverrideContinueMotion lifts this one.
    rail.OverrideStopMotion(0);
    SendData<s32, KilnorMessage::MESSAGE_LOCOMOTION_RAILCONTINUEMOTION>(id, 0);
    Step();
    EXPECT_EQ(rail.GetCurrentLocomotorSpeed(), 0.0f) << "the override stop holds";
    rail.OverrideContinueMotion(0);
    Step();
    EXPECT_EQ(rail.GetCurrentLocomotorSpeed(), 10.0f);
}

TEST_F(RailTest, SpeedChangesRunLinearlyAndAZeroDurationTakesEffectAtOnce)
{
    const u32 line = Line("Speedway", 1000.0f);
    const u32 id = Rider("Car", Rail<BlueprintModuleLocomotorRail>(line, 2.0f));
    ModuleLocomotorRail& rail = RailOf(id);
    // With a duration of 0 both the target and the current speed change inside the message, before
    // any step has run.
    SendData<ChangeFloat, KilnorMessage::MESSAGE_LOCOMOTION_RAILCHANGESPEED>(id, {6.0f, 0});
    EXPECT_EQ(rail.GetTargetSpeed(), 6.0f);
    EXPECT_EQ(rail.GetCurrentLocomotorSpeed(), 6.0f);
    SendData<ChangeFloat, KilnorMessage::MESSAGE_LOCOMOTION_RAILCHANGESPEED>(id, {10.0f, 400});
    Advance(100);
    // The change starts from the speed of the moment: 6 + (10 - 6) * 100 / 400 = 7.
    EXPECT_FLOAT_EQ(rail.GetCurrentLocomotorSpeed(), 7.0f);
    // This makes 500 ms of a 400 ms change, so the speed has to stop at the target and not run on
    // to 11.
    Advance(400);
    EXPECT_FLOAT_EQ(rail.GetCurrentLocomotorSpeed(), 10.0f);
    // A message without a payload is ignored and the target stays as it was.
    Send(id, MessageDataDrivenNoData(KilnorMessage::MESSAGE_LOCOMOTION_RAILCHANGESPEED));
    EXPECT_EQ(rail.GetTargetSpeed(), 10.0f);
}

// One row for GetRelativeT: the T put into the rail, whether the path loops, the value expected
// back and the end flag expected after the call.
struct RelativeTCase
{
    f32 t;
    bool looping;
    f32 relative;
    bool atEnd;
};

class RelativeT : public RailTest, public ::testing::WithParamInterface<RelativeTCase>
{
};

TEST_P(RelativeT, WrapsWhenLoopingAndMarksTheEndOtherwise)
{
    const RelativeTCase& c = GetParam();
    const u32 line = Line("Ring", 10.0f);
    auto* blueprint = Rail<BlueprintModuleLocomotorRail>(line, 1.0f);
    blueprint->m_LoopingSpline = c.looping;
    const u32 id = Rider("Looper", blueprint);
    ModuleLocomotorRail& rail = RailOf(id);
    // T is written straight into the rail and no step runs, so the result and the end flag come
    // from GetRelativeT alone. The call sets the flag as a side effect.
    rail.m_CurrentT = c.t;
    EXPECT_FLOAT_EQ(rail.GetRelativeT(), c.relative);
    EXPECT_EQ(rail.m_IsAtEndOfSpline, c.atEnd);
    EXPECT_EQ(rail.m_CurrentT, c.t) << "T itself is left";
}

// A looping path drops whole turns in both directions, so -3.25 becomes -3.25 + 4 = 0.75. An open
// path clamps, so 1.5 becomes 1. On an open path T = 0 sets the end flag too, though it is the
// start, so the flag alone does not tell which end was reached.
INSTANTIATE_TEST_SUITE_P(
    Ends, RelativeT,
    ::testing::Values(RelativeTCase{1.0f, true, 1.0f, false}, // quirk: exactly 1 stays
                      RelativeTCase{1.25f, true, 0.25f, false}, RelativeTCase{-0.25f, true, 0.75f, false},
                      RelativeTCase{-3.25f, true, 0.75f, false}, RelativeTCase{1.5f, false, 1.0f, true},
                      RelativeTCase{0.0f, false, 0.0f, true}, RelativeTCase{0.5f, false, 0.5f, false}));

TEST_F(RailTest, AStandingRailNeverNearsAnEndAndAPastEndTargetStops)
{
    const u32 line = Line("Dead", 10.0f);
    const u32 id = Rider("Still", Rail<BlueprintModuleLocomotorRail>(line, 0.0f));
    ModuleLocomotorRail& rail = RailOf(id);
    // The rail is put at the far end by hand, as at speed 0 it would never get there.
    rail.m_CurrentT = 1.0f;
    Step();
    Step();
    EXPECT_FALSE(rail.IsAtLastStepOfSpline()) << "a total time of 0 has no last step";
    // The new speed is accepted but held back while the rail stands at the end of an open path, so
    // the current speed reads 0.
    SendData<ChangeFloat, KilnorMessage::MESSAGE_LOCOMOTION_RAILCHANGESPEED>(id, {4.0f, 0});
    EXPECT_EQ(rail.GetCurrentLocomotorSpeed(), 0.0f) << "at the end of a non-looping path";
    // The payload is the T to start from. The restart clears the end flag, and the 4 given before
    // now shows, so it had been kept and not lost.
    SendData<f32, KilnorMessage::MESSAGE_LOCOMOTION_RAILRESTART>(id, 0.5f);
    EXPECT_EQ(rail.m_CurrentT, 0.5f);
    EXPECT_FALSE(rail.m_IsAtEndOfSpline);
    EXPECT_EQ(rail.GetCurrentLocomotorSpeed(), 4.0f);
}

// Standing at the start of a non-looping path is no end to stop at: a rail
// given a speed there sets off, and so does one restarted at 0 from its end.
TEST_F(RailTest, ARailGivenASpeedAtTheStartOfItsPathSetsOff)
{
    const u32 line = Line("Start", 10.0f);
    const u32 id = Rider("Starter", Rail<BlueprintModuleLocomotorRail>(line, 2.0f));
    ModuleLocomotorRail& rail = RailOf(id);
    Step();
    ASSERT_EQ(rail.m_CurrentT, 0.0f) << "the first step after attaching takes no time";
    SendData<ChangeFloat, KilnorMessage::MESSAGE_LOCOMOTION_RAILCHANGESPEED>(id, {5.0f, 0});
    // The step before has already used up the one that takes no time, so all five count: 5 * 0.04
    // * 5 = 1.
    for (int i = 0; i < 5; ++i)
        Step();
    EXPECT_NEAR(EntityOf(id).GetPosition().x, 5.0f * 0.04f * 5.0f, 1e-3f) << "five steps of 40 ms at 5";

    // T = 1 is the end that does hold a rail, unlike T = 0 above, though GetRelativeT flags both.
    rail.m_CurrentT = 1.0f;
    Step();
    EXPECT_EQ(rail.GetCurrentLocomotorSpeed(), 0.0f) << "the far end holds it";
    SendData<f32, KilnorMessage::MESSAGE_LOCOMOTION_RAILRESTART>(id, 0.0f);
    // Three steps cover the distance of two, 0.4, because the first step after a restart takes no
    // time, just as after attaching.
    for (int i = 0; i < 3; ++i)
        Step();
    EXPECT_NEAR(EntityOf(id).GetPosition().x, 5.0f * 0.04f * 2.0f, 1e-3f) << "restarted at 0, it runs again";
}

TEST_F(RailTest, ConstantVelocityKeepsTheSpeedOnUnevenSegmentsAndCapsTheAttempts)
{
    // Segments of 1 and 9: uniform T would run nine times as fast on the second.
    const u32 line = SplineEntity("Uneven", {cVector(0, 0, 0), cVector(1, 0, 0), cVector(10, 0, 0)});
    // The same ride has to hold with a small cap and with the largest u32, so the search for the
    // next T must come to an end by itself when the cap is no help.
    for (const u32 attempts : {4u, 0xFFFFFFFFu})
    {
        SCOPED_TRACE(attempts);
        auto* blueprint = Rail<BlueprintModuleLocomotorRail>(line, 5.0f);
        blueprint->m_UseConstantVelocity = true;
        blueprint->m_MaxConstantVelocityAttempts = attempts;
        const std::string name = "Steady" + std::to_string(attempts);
        const u32 id = Rider(name.c_str(), blueprint);
        // These steps get the ride going, as the first one does not move the rider and would fail
        // the check on distance.
        for (int i = 0; i < 3; ++i)
            Step();
        // Thirty steps of 0.2 run from x = 0.4 to about 6.4, across the joint at x = 1 and well
        // short of the end at 10, where a shorter last step would fail the check.
        for (int i = 0; i < 30; ++i)
        {
            const cVector before = EntityOf(id).GetPosition();
            Step();
            const cVector d = EntityOf(id).GetPosition() - before;
            // d % d is the dot product, so the root is the distance moved. The tolerance is 0.01,
            // which is 5% of the 0.2 expected.
            EXPECT_NEAR(std::sqrt(d % d), 5.0f * 0.04f, 0.05f * 0.2f) << "step " << i;
        }
        // The rider goes before the next round, so only one rides the path at a time.
        m_Manager->DeleteEntity(id, false, false);
    }
}

TEST_F(RailTest, ParametersPastFiveDropTheirWholePart)
{
    const u32 line = Line("Five", 10.0f);
    auto* blueprint = Rail<BlueprintModuleLocomotorRail>(line, 1.0f);
    blueprint->m_UseConstantVelocity = true;
    blueprint->m_LoopingSpline = true;
    const u32 id = Rider("Wrapper", blueprint);
    ModuleLocomotorRail& rail = RailOf(id);
    Step();
    // With the whole part dropped, 5.5 becomes 0.5, and one step of 0.04 on a path of 10 adds
    // about 0.004. That is why T must end a little above 0.5 and below 1.
    rail.m_CurrentT = 5.5f;
    Step();
    // quirk: the rail jumps back by the whole part.
    EXPECT_LT(rail.m_CurrentT, 1.0f);
    EXPECT_GT(rail.m_CurrentT, 0.5f);
}

TEST_F(RailTest, TetheredTFollowsTheEntityAndAVerticalFacingKeepsIt)
{
    const u32 line = Line("Tether", 10.0f, 4);
    const u32 target = Make("Leader", {}, cVector(5, 0, 0));
    auto* blueprint = Rail<BlueprintModuleLocomotorRail>(line, 1.0f);
    blueprint->m_Tethered = true;
    blueprint->m_TetheredToObject = "Leader";
    blueprint->m_TetheredOffsetRadius = 0.0f;
    blueprint->m_TetherFilter = 1.0f;
    const u32 id = Rider("Follower", blueprint);
    ModuleLocomotorRail& rail = RailOf(id);
    Step();
    // The leader stands at x = 5 on a path of 10, so T is 0.5. The tolerance of 0.03 in T matches
    // the 0.3 allowed for the position below.
    EXPECT_NEAR(rail.m_CurrentT, 0.5f, 0.03f);
    EXPECT_NEAR(EntityOf(id).GetPosition().x, 5.0f, 0.3f);
    cMatrix up;
    up.BuildIdentity();
    // The leader's Z axis now points straight up and has no part left in the ground plane to take
    // a heading from. The Y axis turns with it, so that the matrix stays a proper rotation.
    up.za.Set(0.0f, 1.0f, 0.0f, 0.0f);
    up.ya.Set(0.0f, 0.0f, -1.0f, 0.0f);
    // The leader is moved as well, to where T would be about 0.8, so an unchanged T shows that the
    // step was skipped and not that there was nothing to follow.
    up.SetTrans(cVector(8, 0, 0));
    EntityOf(target).SetWorldMatrix(up, nullptr, false);
    const f32 before = rail.m_CurrentT;
    Step();
    EXPECT_EQ(rail.m_CurrentT, before) << "no heading: T stays";
    EXPECT_TRUE(Finite(EntityOf(id).GetWorldMatrix()));
}

// One row for the ribbon test: the type given to the rail and the up vector it should lead to on
// the same ribbon.
struct RibbonCase
{
    s32 type;
    cVector y; // expected Y axis of the rail matrix
};

class RibbonTypes : public RailTest, public ::testing::WithParamInterface<RibbonCase>
{
};

TEST_P(RibbonTypes, EachTypeSetsTheUpVectorItsWay)
{
    auto* ribbon = static_cast<BlueprintModuleDataRibbon*>(BlueprintModuleDataRibbon::Construct());
    // Side A along x on the ground, side B one unit up above it.
    BuildPolyline(ribbon->m_Ribbon.m_SplineA, {cVector(0, 0, 0), cVector(10, 0, 0)});
    // Side B runs directly above side A, so the direction from one side to the other is straight
    // up and each type's result lies along a main axis.
    BuildPolyline(ribbon->m_Ribbon.m_SplineB, {cVector(0, 1, 0), cVector(10, 1, 0)});
    const u32 road = Make("Road", {ribbon});
    auto* blueprint = Rail<BlueprintModuleLocomotorRail>(road, 1.0f);
    blueprint->m_RibbonType = GetParam().type;
    const u32 id = Rider("Driver", blueprint);
    Step();
    Step();
    const cMatrix& m = EntityOf(id).GetWorldMatrix();
    ASSERT_TRUE(Finite(m));
    EXPECT_NEAR(m.ya.x, GetParam().y.x, 1e-4f);
    EXPECT_NEAR(m.ya.y, GetParam().y.y, 1e-4f);
    EXPECT_NEAR(m.ya.z, GetParam().y.z, 1e-4f);
    // The position comes from side A alone: side B would give y = 1 and the middle of the ribbon
    // 0.5.
    EXPECT_EQ(m.wa.y, 0.0f) << "on the guide side";
}

// The rider travels along +x. Types 0 and 2 mirror each other, with up at -z and +z, and type 3
// points down, away from side B.
INSTANTIATE_TEST_SUITE_P(Types, RibbonTypes,
                         // Type 1 looks straight up at side B and type 9 has no up:
                         // both keep the orientation they had.
                         ::testing::Values(RibbonCase{0, cVector(0, 0, -1)}, RibbonCase{1, cVector(0, 1, 0)},
                                           RibbonCase{2, cVector(0, 0, 1)}, RibbonCase{3, cVector(0, -1, 0)},
                                           RibbonCase{9, cVector(0, 1, 0)}));

TEST_F(RailTest, ScriptedSticksMoveTheRailSidewaysAndDuckIt)
{
    ScriptedSticks sticks;
    // The rail reads the sticks through this pointer at every later step, so changes to the local
    // take effect at once. The pointer has to be set back to nullptr before the local goes out of
    // scope.
    SetRailControllerInput(&sticks);
    const u32 line = Line("Lane", 1000.0f);
    // At speed 0 T stays where it is put, so the sticks alone move the rider.
    auto* blueprint = Rail<BlueprintModuleLocomotorRail>(line, 0.0f);
    blueprint->m_UseSideToSide = true;
    blueprint->m_SplineOrientType = 1;
    const u32 id = Rider("Player", blueprint);
    ModuleLocomotorRail& rail = RailOf(id);
    rail.m_CurrentT = 0.5f; // standing mid-path, facing +x
    sticks.x = 1.0f;
    Step();
    // One step at full stick moves the offset by 10/30, so 30 steps reach the limit of 10 and the
    // 41 run in all go past it.
    EXPECT_FLOAT_EQ(rail.m_CurrSideOffset, 10.0f / 30.0f);
    for (int i = 0; i < 40; ++i)
        Step();
    EXPECT_FLOAT_EQ(rail.m_CurrSideOffset, 10.0f) << "limited to SideToSideDistance";
    sticks.duck = 1;
    Step();
    // Ducking takes its full 5 units in one step and does not build up as the side offset does.
    EXPECT_FLOAT_EQ(EntityOf(id).GetPosition().y, -5.0f);
    const cVector sideways = EntityOf(id).GetPosition();
    // The sign is left out, so the test asks only for 10 units across the path and not for a side.
    EXPECT_NEAR(std::fabs(sideways.z), 10.0f, 1e-3f) << "across the path";
    SetRailControllerInput(nullptr);
    Step();
    EXPECT_EQ(EntityOf(id).GetPosition().y, 0.0f) << "no controllers read zero";
}

// A blueprint's negative distance limits the offset by its size: the stick
// still moves the rail a step at a time.
TEST_F(RailTest, ANegativeSideToSideDistanceLimitsByItsSize)
{
    ScriptedSticks sticks;
    SetRailControllerInput(&sticks);
    const u32 line = Line("BackLane", 1000.0f);
    auto* blueprint = Rail<BlueprintModuleLocomotorRail>(line, 0.0f);
    blueprint->m_UseSideToSide = true;
    // Used as it stands, a limit of -4 would make the range run from 4 down to -4, with its ends
    // swapped.
    blueprint->m_SideToSideDistance = -4.0f;
    const u32 id = Rider("Backwards", blueprint);
    ModuleLocomotorRail& rail = RailOf(id);
    rail.m_CurrentT = 0.5f;
    sticks.x = 0.3f;
    Step();
    // The step scales with the stick: 0.3 * 10/30 = 0.1.
    EXPECT_FLOAT_EQ(rail.m_CurrSideOffset, 0.1f);
    // Sixty more steps of 0.1 would reach 6.1, so the offset has to stop at 4.
    for (int i = 0; i < 60; ++i)
        Step();
    EXPECT_FLOAT_EQ(rail.m_CurrSideOffset, 4.0f);
    sticks.x = -1.0f;
    // At full stick the way from 4 to -4 takes 24 steps, and the rest check that the limit holds
    // on this side too.
    for (int i = 0; i < 60; ++i)
        Step();
    EXPECT_FLOAT_EQ(rail.m_CurrSideOffset, -4.0f);
    SetRailControllerInput(nullptr);
}

// Player offsets from damaged blueprint values (a speed or distance that is
// not a finite number) count as none: the rider stays on the path instead of
// taking a NaN position that no later step would clear.
TEST_F(RailTest, PlayerOffsetsFromNonFiniteBlueprintValuesCountAsNone)
{
    // One row gives the movement mode, the three blueprint values and the stick and button
    // positions that bring the damaged one into play.
    struct Case
    {
        bool eightWay;
        f32 speed, distance, duck;
        f32 x, y;
        s32 duckButton;
    };
    const f32 inf = std::numeric_limits<f32>::infinity();
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    // Each row has one value that is not finite, with the input that uses it: the duck button for
    // a NaN duck distance, the y stick for an infinite one in eight-way mode. The first row needs
    // no input, because 0 * infinity is already NaN.
    const Case cases[] = {
        {false, inf, 10.0f, 5.0f, 0.0f, 0.0f, 0}, // the stick at rest: 0 x inf
        {false, nan, 10.0f, 5.0f, 1.0f, 0.0f, 0},
        {false, 10.0f, nan, 5.0f, 1.0f, 0.0f, 0}, // no limit to keep the offset in
        {false, 10.0f, 10.0f, nan, 0.0f, 0.0f, 1},
        {true, 10.0f, nan, 5.0f, 1.0f, 0.0f, 0},
        {true, 10.0f, 10.0f, inf, 0.0f, 1.0f, 0},
    };
    ScriptedSticks sticks;
    SetRailControllerInput(&sticks);
    const u32 line = Line("DamagedLane", 1000.0f);
    int n = 0;
    for (const Case& c : cases)
    {
        auto* blueprint = Rail<BlueprintModuleLocomotorRail>(line, 0.0f);
        blueprint->m_UseSideToSide = !c.eightWay;
        blueprint->m_UseEightWayMovement = c.eightWay;
        blueprint->m_SideToSideSpeed = c.speed;
        blueprint->m_SideToSideDistance = c.distance;
        blueprint->m_DuckDistance = c.duck;
        // The riders are not deleted between rows, so each gets a name of its own.
        const std::string name = "Damaged" + std::to_string(n++);
        const u32 id = Rider(name.c_str(), blueprint);
        ModuleLocomotorRail& rail = RailOf(id);
        rail.m_CurrentT = 0.5f;
        sticks.x = c.x;
        sticks.y = c.y;
        sticks.duck = c.duckButton;
        for (int i = 0; i < 3; ++i)
            Step();
        EXPECT_TRUE(Finite(EntityOf(id).GetWorldMatrix())) << name;
        // The stored offsets are checked besides the matrix, since a NaN kept there would come
        // back at the next step.
        EXPECT_TRUE(std::isfinite(rail.m_CurrSideOffset) && std::isfinite(rail.m_CurrDuckOffset)) << name;
        // With the sticks at rest the rider has to be back on the path: x = 500 is the middle of
        // 1,000, and y and z are exactly 0, so no row may leave an offset behind.
        sticks = ScriptedSticks();
        Step();
        EXPECT_NEAR(EntityOf(id).GetPosition().x, 500.0f, 1e-2f) << name;
        EXPECT_EQ(EntityOf(id).GetPosition().y, 0.0f) << name;
        EXPECT_EQ(EntityOf(id).GetPosition().z, 0.0f) << name;
    }
    SetRailControllerInput(nullptr);
}

TEST_F(RailTest, BankingLeansIntoTheTurnClampedAndNeverWhileStanding)
{
    // A quarter turn: travel along the rail's X axis banks fully at once.
    const u32 line = Line("Bank", 100.0f);
    auto* blueprint = Rail<BlueprintModuleLocomotorRail>(line, 10.0f);
    blueprint->m_BankFactor = 1.0f;
    const u32 id = Rider("Leaner", blueprint);
    ModuleLocomotorRail& rail = RailOf(id);
    Step();
    Step();
    // Along +x the rail's X axis is (0, 0, -1): no lean.
    EXPECT_FLOAT_EQ(rail.m_OldRotation, 0.0f);
    // The X axis is turned to lie along the direction of travel, the strongest turn there can be,
    // while the position stays that of the last step.
    cMatrix turned = rail.m_OldWorld;
    turned.xa.Set(1, 0, 0, 0);
    cMatrix m = turned;
    // The travel is the difference from m_OldWorld, here one unit along the X axis just set. That
    // leads to a lean of -0.785398, a quarter of pi or 45 degrees.
    m.wa.x += 1.0f;
    rail.DoBanking(1.0f, m);
    EXPECT_NEAR(rail.m_OldRotation, -0.785398f, 1e-5f) << "v.x = 1, factor 1";
    EXPECT_TRUE(Finite(m));
    // The copy is taken from m_OldWorld afresh, so the travel is exactly 0. It has no direction,
    // and dividing by its length would give NaN, so the old lean has to stay.
    cMatrix standing = rail.m_OldWorld;
    rail.DoBanking(1.0f, standing);
    EXPECT_NEAR(rail.m_OldRotation, -0.785398f, 1e-5f) << "a standing step is skipped";
    EXPECT_TRUE(Finite(standing));
}

TEST_F(RailTest, ARollingRailWithoutARadiusDoesNotRoll)
{
    const u32 line = Line("Alley", 100.0f);
    for (const f32 radius : {0.0f, 0.5f})
    {
        auto* blueprint = Rail<BlueprintModuleLocomotorRailRolling>(line, 10.0f);
        blueprint->m_BallRadius = radius;
        // The radius goes into the name as a whole number, which gives Ball0 and Ball5.
        const std::string name = "Ball" + std::to_string(static_cast<int>(radius * 10));
        const u32 id = Rider(name.c_str(), blueprint);
        for (int i = 0; i < 4; ++i)
            Step();
        const cMatrix& m = EntityOf(id).GetWorldMatrix();
        ASSERT_TRUE(Finite(m));
        auto& ball = Loco<ModuleLocomotorRailRolling>(id, KindOf::KINDOF_LOCOMOTOR_RAIL_ROLLING);
        // Without a radius there is nothing to divide the distance by, so the angle stays at 0 and
        // the rail only slides.
        if (radius == 0.0f)
            EXPECT_EQ(ball.m_RotationAngle, 0.0f);
        else
            EXPECT_NEAR(ball.m_RotationAngle, -3.0f * 0.4f / 0.5f, 1e-4f) << "three rolled steps of 0.4";
    }
}

// Where the path places nothing (a path of one point, a matrix rail on a
// spline of vector nodes or of none) the rail keeps the matrix it had: the
// entity's scale goes on top of that once, not once more every step, and a
// teleport from outside (a move, a new matrix read off the entity) sticks.
TEST_F(RailTest, APathThatPlacesNothingKeepsTheScaleAndATeleport)
{
    struct Case
    {
        const char* name;
        KindOf::KindOf kind;
        u32 path;
    };
    const u32 point = SplineEntity("Dot", {cVector(3, 0, 0)});
    const Case cases[] = {
        {"OnADot", KindOf::KINDOF_LOCOMOTOR_RAIL, point},
        {"OnVectors", KindOf::KINDOF_LOCOMOTOR_RAIL_MATRIX, Line("Vectors", 100.0f)},
        {"OnNothing", KindOf::KINDOF_LOCOMOTOR_RAIL_MATRIX,
         Make("NoNodes", {BlueprintModuleDataSpline::Construct()})},
        {"BallOnADot", KindOf::KINDOF_LOCOMOTOR_RAIL_ROLLING, point},
    };
    // A scale of 2 makes a repeated scaling easy to see: applied at each of the ten steps below,
    // it would grow to 1,024.
    cMatrix doubled;
    doubled.BuildIdentity();
    doubled.xa.x = doubled.ya.y = doubled.za.z = 2.0f;
    // A quarter turn about y at scale 2, as a script would write it back.
    const cMatrix turned(cVector(0, 0, -2, 0), cVector(0, 2, 0, 0), cVector(2, 0, 0, 0),
                         cVector(-4, 1, 2, 1));
    // Only the lengths of the axes are checked and not their directions, because the ball also
    // turns them.
    const auto axesOfTwo = [](const cMatrix& m)
    {
        for (const cVector* axis : {&m.xa, &m.ya, &m.za})
            EXPECT_NEAR(std::sqrt(*axis % *axis), 2.0f, 1e-4f);
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const bool ball = c.kind == KindOf::KINDOF_LOCOMOTOR_RAIL_ROLLING;
        BlueprintModuleLocomotorRail* rail = nullptr;
        if (ball)
        {
            auto* rolling = Rail<BlueprintModuleLocomotorRailRolling>(c.path, 1.0f);
            rolling->m_BallRadius = 0.5f;
            rail = rolling;
        }
        else if (c.kind == KindOf::KINDOF_LOCOMOTOR_RAIL_MATRIX)
        {
            rail = Rail<BlueprintModuleLocomotorRailMatrix>(c.path, 1.0f);
        }
        else
        {
            rail = Rail<BlueprintModuleLocomotorRail>(c.path, 1.0f);
        }
        // The blueprint is put together by hand here, because the scale has to be in its initial
        // matrix before the entity is made from it.
        auto blueprint = std::make_unique<Blueprint>(SmallString(std::string(c.name)));
        blueprint->AddBlueprintModule(rail);
        blueprint->SetInitialMatrix(doubled);
        m_Manager->GetBlueprintManager()->AddBlueprint(std::move(blueprint));
        const u32 id = Create(c.name, c.name, cVector(5, 0, 0));
        auto& locomotor = Loco<ModuleLocomotorRail>(id, c.kind);
        for (int i = 0; i < 10; ++i)
            Step();
        const cMatrix& m = EntityOf(id).GetWorldMatrix();
        EXPECT_NEAR(m.xa.x, 2.0f, 1e-4f);
        EXPECT_NEAR(m.ya.y, 2.0f, 1e-4f);
        EXPECT_NEAR(m.za.z, 2.0f, 1e-4f);
        EXPECT_EQ(m.wa.x, 5.0f) << "the rider stays where it stood";

        // The move comes from outside the ride. A rail that only wrote back the matrix it kept
        // from before would pull the rider back to x = 5 in the steps that follow.
        locomotor.SetPosition(cVector(50, 7, 0));
        for (int i = 0; i < 3; ++i)
            Step();
        const cVector moved = EntityOf(id).GetPosition();
        EXPECT_EQ(moved.x, 50.0f) << "the move sticks";
        EXPECT_EQ(moved.y, 7.0f);
        axesOfTwo(EntityOf(id).GetWorldMatrix());

        // This matrix already carries the scale of 2, as one read off the entity would. If the
        // rail took it as unscaled, the axes would come out 4 long.
        locomotor.SetWorldMatrix(turned);
        // One step runs before the matrix is taken, because a ball rolls by the distance of the
        // teleport in that step. From then on nothing may change.
        Step();
        const cMatrix settled = EntityOf(id).GetWorldMatrix();
        for (int i = 0; i < 3; ++i)
            Step();
        const cMatrix& after = EntityOf(id).GetWorldMatrix();
        axesOfTwo(after);
        EXPECT_EQ(after.wa.x, -4.0f) << "the new matrix sticks";
        EXPECT_EQ(after.wa.z, 2.0f);
        for (const auto& [a, b] : {std::pair{&settled.xa, &after.xa}, std::pair{&settled.za, &after.za}})
        {
            EXPECT_NEAR(a->x, b->x, 1e-5f) << "and stands as it was put";
            EXPECT_NEAR(a->z, b->z, 1e-5f);
        }
        // A ball turns by its roll over the teleport's distance.
        if (!ball)
        {
            EXPECT_NEAR(after.xa.z, -2.0f, 1e-5f) << "turned as it was put";
        }
    }

    // The same for the player's side offset: it stays within its distance.
    ScriptedSticks sticks;
    SetRailControllerInput(&sticks);
    auto* sideways = Rail<BlueprintModuleLocomotorRail>(point, 1.0f);
    sideways->m_UseSideToSide = true;
    // The strafer stands at the origin and the path does not move it, so its distance from the
    // origin is the side offset. Were the offset added to the kept matrix at each step, it would
    // grow far past 10.
    const u32 strafer = Rider("Strafer", sideways);
    sticks.x = 1.0f;
    for (int i = 0; i < 40; ++i)
        Step();
    const cVector at = EntityOf(strafer).GetPosition();
    EXPECT_NEAR(std::sqrt(at.x * at.x + at.z * at.z), 10.0f, 1e-3f);
    SetRailControllerInput(nullptr);
}

// A ball whose path goes away stands where it was, turned as it was: its roll
// is not turned again at every step.
TEST_F(RailTest, ABallWhosePathGoesAwayStopsTurning)
{
    const u32 line = Line("Gone", 100.0f);
    auto* blueprint = Rail<BlueprintModuleLocomotorRailRolling>(line, 10.0f);
    blueprint->m_BallRadius = 0.5f;
    const u32 id = Rider("Orphan", blueprint);
    for (int i = 0; i < 4; ++i)
        Step();
    // The path is deleted under a rider that has already rolled, so there is a turn that could
    // wrongly be applied again.
    ASSERT_TRUE(m_Manager->DeleteEntity(line, false, false));
    // The rail gets one step to meet the missing path, and what it settles on is the state
    // compared below.
    Step();
    // This is a copy and not a reference, or it would change with the entity and the comparison
    // would hold whatever happened.
    const cMatrix before = EntityOf(id).GetWorldMatrix();
    for (int i = 0; i < 3; ++i)
        Step();
    const cMatrix& after = EntityOf(id).GetWorldMatrix();
    for (const auto& [a, b] : {std::pair{&before.ya, &after.ya}, std::pair{&before.za, &after.za}})
    {
        EXPECT_NEAR(a->y, b->y, 1e-5f);
        EXPECT_NEAR(a->z, b->z, 1e-5f);
    }
    EXPECT_EQ(after.wa.x, before.wa.x);
}

// After a long roll (days at the board's speeds) the ball still turns by each
// step's distance over its radius: the angle stays within a turn.
TEST_F(RailTest, ALongRollKeepsTurningTheBall)
{
    const u32 line = Line("LongAlley", 1000.0f);
    auto* blueprint = Rail<BlueprintModuleLocomotorRailRolling>(line, 10.0f);
    blueprint->m_BallRadius = 0.5f;
    const u32 id = Rider("LongBall", blueprint);
    auto& ball = Loco<ModuleLocomotorRailRolling>(id, KindOf::KINDOF_LOCOMOTOR_RAIL_ROLLING);
    Step();
    Step();
    // Near 10 million neighbouring f32 values are 1 apart, so a step of 0.8 could no longer be
    // added exactly and the ball would turn by the wrong amount.
    ball.m_RotationAngle = -1.0e7f; // as after a long roll
    Step();
    const f32 before = ball.m_RotationAngle;
    EXPECT_LT(std::fabs(before), 2.0f * 3.1415927f);
    Step();
    // fmod keeps the sign of its first argument, so the angle stays negative as it wraps: from -6,
    // a step of -0.8 gives -6.8 and then about -0.517.
    EXPECT_NEAR(ball.m_RotationAngle, std::fmod(before - 0.4f / 0.5f, 2.0f * 3.1415927f), 1e-4f);
    EXPECT_TRUE(Finite(EntityOf(id).GetWorldMatrix()));
}

TEST_F(RailTest, ScriptsReadTheRailTablesThroughTheRegistry)
{
    // Scripts name tables and fields by hash, so the hashes are fixed here: a change to the hash
    // function or to a name would cut off the scripts that use them.
    EXPECT_EQ(ELFHASH::BuildHash("ModuleLocomotorRailGet"), 0x0255CB64u);
    EXPECT_EQ(ELFHASH::BuildHash("RailIdentifier"), 0x0DAD3282u);
    EXPECT_EQ(ELFHASH::BuildHash("LocomotorSpeed"), 0x033C2A14u);
    const u32 line = Line("Tabled", 10.0f);
    auto* blueprint = Rail<BlueprintModuleLocomotorRailRolling>(line, 3.0f);
    blueprint->m_TetheredToObject = "Nobody";
    blueprint->m_BallRadius = 0.25f;
    const u32 id = Rider("Tables", blueprint);
    Entity& entity = EntityOf(id);
    const char* get = "ModuleLocomotorRailGet";
    s32 value = 0;
    ASSERT_TRUE(entity.GetKilnishModuleData(Hash(get), Index(get, "LocomotorSpeed"), value, 0, false, false));
    // Every value passes through an s32, and a float travels as its bit pattern, so it has to be
    // turned back with BitsFloat and not with a cast.
    EXPECT_EQ(BitsFloat(value), 3.0f);
    ASSERT_TRUE(entity.GetKilnishModuleData(Hash(get), Index(get, "RailIdentifier"), value, 0, false, false));
    EXPECT_EQ(static_cast<u32>(value), line);
    ASSERT_TRUE(
        entity.GetKilnishModuleData(Hash(get), Index(get, "TetheredToObject"), value, 0, false, false));
    // A string comes back as a number that the script side resolves to its text.
    EXPECT_STREQ(m_Scripts.GetStringLiteral(value), "Nobody");
    // This field cannot be read through the table, and the call says so by returning false.
    EXPECT_FALSE(
        entity.GetKilnishModuleData(Hash(get), Index(get, "TetheredOffsetAngles"), value, 0, false, false));
    const char* set = "ModuleLocomotorRailSet";
    // Field 0 of the Set table is the speed, which the next check reads straight from the module.
    ASSERT_TRUE(entity.SetKilnishModuleData(Hash(set), 0, FloatBits(7.0f), 0, false, false, true));
    // RailOf finds the rolling rail under the plain rail's kind as well, and the same entity
    // answers the plain, the rolling and the generic table.
    EXPECT_EQ(RailOf(id).m_LocomotorSpeed, 7.0f);
    ASSERT_TRUE(entity.GetKilnishModuleData(Hash("ModuleLocomotorRailRollingGet"),
                                            Index("ModuleLocomotorRailRollingGet", "BallRadius"), value, 0,
                                            false, false));
    EXPECT_EQ(BitsFloat(value), 0.25f);
    ASSERT_TRUE(entity.GetKilnishModuleData(Hash("ModuleLocomotorGenericGet"), 2, value, 0, false, false))
        << "the generic table still answers";
}

// ---- the matrix rail

class MatrixRailTest : public RailTest
{
protected:
    // Five nodes along x, 10 apart; node 2 runs "AtNode2" (parameter 7, wait 1.5 s).
    u32 Track(const char* name, u32 branch = kNoEntity, f32 speed = 1.0f)
    {
        std::vector<MatrixPoint> points;
        for (u32 i = 0; i < 5; ++i)
        {
            MatrixPoint p{cVector(10.0f * static_cast<f32>(i), 0.0f, 0.0f, 0.0f), speed};
            // The field of view rises from 40 at the first node to 80 at the last, so a camera
            // that follows the ride shows a growing value.
            p.fov = 40.0f + 10.0f * static_cast<f32>(i);
            if (i == 2)
            {
                p.script = ELFHASH::BuildHash("AtNode2");
                p.param = 7;
                p.waitSeconds = 1.5f;
            }
            // Every node carries the branch, so a request leads to it from any place on the track.
            p.branch = branch;
            points.push_back(p);
        }
        return MatrixSplineEntity(name, points);
    }
    // Collects the parameter of each run of the node 2 script in the order they ran, so a test
    // checks both how often it ran and with what. A run's values are the entity, the parameter and
    // the wait.
    std::vector<s32> Node2Runs() const
    {
        std::vector<s32> params;
        for (const auto& run : m_Scripts.m_Runs)
        {
            if (run.name == "AtNode2")
                params.push_back(run.values[1]);
        }
        return params;
    }
};

TEST_F(MatrixRailTest, ANodeScriptRunsOncePerNodeChangeAlsoBackwards)
{
    m_Scripts.AddScript("AtNode2");
    const u32 track = Track("Track");
    std::vector<f32> fovs;
    const u32 id = Make("Token", {Rail<BlueprintModuleLocomotorRailMatrix>(track, 20.0f),
                                  new RecordingCameraBlueprint(fovs)});
    ModuleLocomotorRailMatrix& rail = MatrixOf(id);
    // Of the forty steps 39 move, by 0.8 each, to about x = 31. That is past node 2 at 20 and
    // short of the end at 40.
    for (int i = 0; i < 40; ++i)
        Step();
    ASSERT_EQ(Node2Runs(), (std::vector<s32>{7}));
    const auto& run = m_Scripts.m_Runs.back();
    EXPECT_EQ(run.values[0], static_cast<s32>(id));
    // The node holds its wait in seconds, and the script gets it in milliseconds: 1.5 becomes
    // 1500.
    EXPECT_EQ(run.values[2], 1500);
    EXPECT_FALSE(fovs.empty());
    EXPECT_GT(fovs.back(), fovs.front()) << "the camera follows the nodes' field of view";
    // A negative speed turns the ride round. Thirty steps go back 24 units, from about 31 to about
    // 7, which crosses node 2 once more.
    SendData<ChangeFloat, KilnorMessage::MESSAGE_LOCOMOTION_RAILCHANGESPEED>(id, {-20.0f, 0});
    for (int i = 0; i < 30; ++i)
        Step();
    EXPECT_FALSE(rail.m_IsForewardDirection);
    EXPECT_EQ(Node2Runs(), (std::vector<s32>{7, 7})) << "reached again on the way back";
}

TEST_F(MatrixRailTest, TheGlobalMultiplierAppliesTwice)
{
    const u32 track = Track("Fast", kNoEntity, 0.5f);
    const u32 id = Rider("Doubled", Rail<BlueprintModuleLocomotorRailMatrix>(track, 4.0f));
    ModuleLocomotorRailMatrix& rail = MatrixOf(id);
    // The node's speed is read during an update, so a step has to run before it shows.
    Step();
    EXPECT_FLOAT_EQ(rail.m_NodeSpeed, 0.5f);
    // The multiplier is a static member and so shared by all rails. Applied once, it would give a
    // speed of 4.
    ModuleLocomotorRail::ms_RailSpeedMultiplier = 2.0f;
    // quirk: 4 x 2 x 0.5 x 2.
    EXPECT_FLOAT_EQ(rail.GetCurrentLocomotorSpeed(), 8.0f);
}

TEST_F(MatrixRailTest, SetTAtNodeClosestToStartsJustBeforeTheNode)
{
    const u32 track = Track("Board");
    for (const bool looping : {true, false})
    {
        SCOPED_TRACE(looping);
        auto* blueprint = Rail<BlueprintModuleLocomotorRailMatrix>(track, 1.0f);
        blueprint->m_LoopingSpline = looping;
        const u32 id = Rider(looping ? "Looping" : "Open", blueprint);
        ModuleLocomotorRailMatrix& rail = MatrixOf(id);
        // The nearest node to x = 21 is node 2, whose T is 2 / 4 = 0.5. The rail is set 0.001
        // before it, so the node still lies ahead.
        rail.SetTAtNodeClosestTo(cVector(21, 0, 1));
        EXPECT_FLOAT_EQ(rail.m_CurrentT, 0.499f);
        rail.SetTAtNodeClosestTo(cVector(-3, 0, 0));
        // quirk: node 0 lands just before the start.
        EXPECT_FLOAT_EQ(rail.m_CurrentT, -0.001f);
        // The small negative T is only sorted out when read: a looping path wraps it to 0.999,
        // next to its end, while an open one clamps it to 0 and sets the end flag.
        EXPECT_FLOAT_EQ(rail.GetRelativeT(), looping ? 0.999f : 0.0f);
        EXPECT_EQ(rail.m_IsAtEndOfSpline, !looping);
        // This look-up takes any point of the curve and not just the nodes: x = 25 of 40 is 0.625,
        // with no step back.
        rail.SetTAtPointClosestTo(cVector(25, 0, 0));
        EXPECT_NEAR(rail.m_CurrentT, 0.625f, 0.01f);
    }
}

TEST_F(MatrixRailTest, ClosestLookUpsWithoutNodesDoNothing)
{
    auto* empty = static_cast<BlueprintModuleDataSpline*>(BlueprintModuleDataSpline::Construct());
    const u32 none = Make("NoNodes", {empty});
    const u32 id = Rider("Lost", Rail<BlueprintModuleLocomotorRailMatrix>(none, 1.0f));
    ModuleLocomotorRailMatrix& rail = MatrixOf(id);
    // A value that neither look-up would pick by itself, so finding it again shows that both left
    // T alone.
    rail.m_CurrentT = 0.3f;
    rail.SetTAtPointClosestTo(cVector(1, 2, 3));
    rail.SetTAtNodeClosestTo(cVector(1, 2, 3));
    EXPECT_EQ(rail.m_CurrentT, 0.3f);
    Step();
    EXPECT_TRUE(Finite(EntityOf(id).GetWorldMatrix()));
}

TEST_F(MatrixRailTest, BranchesOnRequestAndAtTheEnd)
{
    // The second track is made first, because the nodes of the first need its id.
    const u32 second = Track("Second");
    const u32 first = Track("First", second);
    const u32 id = Rider("Brancher", Rail<BlueprintModuleLocomotorRailMatrix>(first, 10.0f));
    ModuleLocomotorRailMatrix& rail = MatrixOf(id);
    Step();
    Step();
    // The message only sets a flag. The change of path happens in the next step, which also clears
    // the flag so that a single request does not branch twice.
    Send(id, MessageGenericNoData<KilnorMessage::MESSAGE_LOCOMOTION_RAILDOBRANCH>());
    EXPECT_TRUE(rail.m_DoNextBranch);
    Step();
    EXPECT_EQ(rail.GetAttachedSplineEntityID(), second);
    EXPECT_FALSE(rail.m_DoNextBranch);
    EXPECT_EQ(rail.m_CurrentT, 0.0f) << "restarted on the new path";
    // The second track branches to nothing: at its end the rail stays.
    for (int i = 0; i < 120; ++i)
        Step();
    EXPECT_EQ(rail.GetAttachedSplineEntityID(), second);
    const u32 loop = Track("Loop");
    const u32 looped = Track("Looped", loop);
    (void)looped;
    // No branch is asked for this time, so the change to the next track can only come from
    // reaching the end.
    SendData<ChangeSplineData, KilnorMessage::MESSAGE_LOCOMOTION_RAILCHANGESPLINE>(id, {looped, true, false});
    for (int i = 0; i < 120; ++i)
        Step();
    EXPECT_EQ(rail.GetAttachedSplineEntityID(), loop) << "branched at t = 1";
}

} // namespace
