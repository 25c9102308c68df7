// The orbit, hop, physics, physics-separable and projectile locomotors on the
// stepped clock.
#include <gtest/gtest.h>

#include <limits>

#include <cmath>

#include "entities/KilnorMessage.h"
#include "entities/MessagePayloads.h"
#include "entities/modules/Collide/ModuleCollide.h"
#include "entities/modules/Locomotor/ModuleLocomotorHop.h"
#include "entities/modules/Locomotor/ModuleLocomotorOrbit.h"
#include "entities/modules/Locomotor/ModuleLocomotorPhysics.h"
#include "tests/entities/modules/Locomotor/LocomotorSupport.h"

namespace
{

using namespace LocomotorTest;

// The rotation stays the identity, so a container placed with this matrix gives a position and no
// turn.
cMatrix At(const cVector& p)
{
    cMatrix m;
    m.BuildTranslation(p);
    return m;
}

class OrbitTest : public LocomotorWorld
{
protected:
    // The blueprint's fields are filled before Make, which creates the entity from it. The orbiter
    // starts at (50, 50, 50), far from the orbits used here, so a test can tell an orbit that
    // placed the entity from one that left it alone.
    u32 Orbiter(const char* name, u32 pivot, f32 speed, f32 radius, s32 axis = 1, bool face = true)
    {
        auto* blueprint =
            static_cast<BlueprintModuleLocomotorOrbit*>(BlueprintModuleLocomotorOrbit::Construct());
        blueprint->m_PivotEntity = pivot;
        blueprint->m_LocomotorSpeed = speed;
        blueprint->m_Radius = radius;
        blueprint->m_OrbitAxis = axis;
        blueprint->m_FacePivot = face;
        return Make(name, {blueprint}, cVector(50, 50, 50));
    }
    ModuleLocomotorOrbit& Orbit(u32 id)
    {
        return Loco<ModuleLocomotorOrbit>(id, KindOf::KINDOF_LOCOMOTOR_ORBIT);
    }
    // A point list module gives an entity with a position and no locomotor, so the pivot stays put
    // until a test moves it.
    u32 Pivot(const cVector& at) { return Make("Pivot", {BlueprintModuleDataPointList::Construct()}, at); }
};

// At zero speed the angle stays 0, which lies along +z from the pivot: (1, 2, 3) plus (0, 0, 2)
// gives (1, 2, 5). Facing the pivot from there means a z axis of (0, 0, -1).
TEST_F(OrbitTest, AStandingOrbitSitsAtItsStartAngleFacingThePivot)
{
    const u32 pivot = Pivot(cVector(1, 2, 3));
    const u32 id = Orbiter("Moon", pivot, 0.0f, 2.0f);
    Step();
    const cMatrix& world = EntityOf(id).GetWorldMatrix();
    EXPECT_TRUE(Near(world.wa, cVector(1, 2, 5), 1e-5f));
    EXPECT_NEAR(world.za.z, -1.0f, 1e-5f) << "looking back at the pivot";
}

struct AxisCase
{
    s32 axis;
    s32 still; // the component that stays the pivot's
};

class OrbitAxes : public OrbitTest, public ::testing::WithParamInterface<AxisCase>
{
};

TEST_P(OrbitAxes, TheAngleGrowsByTheArcOverTheRadiusAboutTheChosenAxis)
{
    const u32 pivot = Pivot(cVector(1, 2, 3));
    const u32 id = Orbiter("Moon", pivot, 1.0f, 2.0f, GetParam().axis);
    ModuleLocomotorOrbit& orbit = Orbit(id);
    Step(); // measured from time 0: a long first step
    // The angle is read after the first step, because that step already turns the orbit by the
    // time since 0. The difference then covers just the ten steps of 40 ms.
    const f32 before = orbit.m_Theta;
    for (int i = 0; i < 10; ++i)
        Step();
    // 0.4 s at 1 unit a second on a radius of 2.
    EXPECT_NEAR(orbit.m_Theta - before, 0.2f, 1e-4f);
    // The distance to the pivot must stay the radius and the component along the orbit's axis must
    // stay 0. Together they hold the body to a circle in the right plane.
    const cVector d = EntityOf(id).GetPosition() - cVector(1, 2, 3);
    EXPECT_NEAR(d.Length(), 2.0f, 1e-4f);
    EXPECT_NEAR(d[GetParam().still], 0.0f, 1e-5f);
}

// Axis 7 lies outside 0 to 2 and is expected to orbit about y, as axis 1 does.
INSTANTIATE_TEST_SUITE_P(Axes, OrbitAxes,
                         ::testing::Values(AxisCase{0, 0}, AxisCase{1, 1}, AxisCase{2, 2}, AxisCase{7, 1}));

TEST_F(OrbitTest, WithoutFacingOnlyThePositionFollowsThePivot)
{
    const u32 pivot = Pivot(cVector(0, 0, 0));
    const u32 id = Orbiter("Moon", pivot, 0.0f, 1.0f, 1, false);
    cMatrix turned;
    turned.BuildRotateY(0.5f);
    Orbit(id).SetWorldMatrix(turned);
    Step();
    EntityOf(pivot).SetPosition(cVector(4, 0, 0, 1), nullptr, false);
    Step();
    const cMatrix& world = EntityOf(id).GetWorldMatrix();
    // The pivot's new place (4, 0, 0) plus the radius of 1 along +z gives (4, 0, 1). The z axis is
    // compared exactly, since the turn set on the locomotor must pass through untouched.
    EXPECT_EQ(world.wa, cVector(4, 0, 1));
    EXPECT_EQ(world.za, turned.za);
}

TEST_F(OrbitTest, SpeedChangesBlendLinearlyAndAZeroDurationIsAtOnce)
{
    const u32 pivot = Pivot(cVector(0, 0, 0));
    const u32 id = Orbiter("Moon", pivot, 1.0f, 1.0f);
    ModuleLocomotorOrbit& orbit = Orbit(id);
    Step();
    Send(id, MessageGeneric<ChangeFloat, KilnorMessage::MESSAGE_LOCOMOTION_RAILCHANGESPEED>(
                 ChangeFloat{3.0f, 1000}));
    for (int i = 0; i < 13; ++i) // 520 ms after the update that took the change
        Step();
    EXPECT_NEAR(orbit.m_LocomotorSpeed, 1.0f + 2.0f * 0.52f, 1e-5f);
    // Twenty more steps make 33 in all, or 1320 ms, past the 1000 ms of the change. The speed must
    // then be exactly the target, with no rounding left over from the blend, and the blend must be
    // marked as finished.
    for (int i = 0; i < 20; ++i)
        Step();
    EXPECT_EQ(orbit.m_LocomotorSpeed, 3.0f);
    EXPECT_FALSE(orbit.m_Accelerating);
    // Neither duration leaves any time to blend over. The targets differ, 7 for 0 ms and 2 for -5
    // ms, so the second change cannot pass on the value left by the first.
    for (s32 msecs : {0, -5})
    {
        Send(id, MessageGeneric<ChangeFloat, KilnorMessage::MESSAGE_LOCOMOTION_RAILCHANGESPEED>(
                     ChangeFloat{static_cast<f32>(msecs) + 7.0f, msecs}));
        Step();
        EXPECT_EQ(orbit.m_LocomotorSpeed, static_cast<f32>(msecs) + 7.0f);
    }
}

TEST_F(OrbitTest, AMissingPivotOrABadRadiusHoldsTheAngle)
{
    const u32 lost = Orbiter("Lost", 0x1234u, 1.0f, 1.0f);
    Step();
    Step();
    EXPECT_EQ(Orbit(lost).m_Theta, 0.0f);
    EXPECT_EQ(EntityOf(lost).GetPosition(), cVector(50, 50, 50));

    const u32 pivot = Pivot(cVector(1, 1, 1));
    // A radius of 0 has no angle for a given arc, so the angle holds. Unlike with a missing pivot
    // the entity is still placed, and at no distance that is the pivot's own position.
    const u32 flat = Orbiter("Flat", pivot, 1.0f, 0.0f);
    Step();
    Step();
    EXPECT_EQ(Orbit(flat).m_Theta, 0.0f);
    EXPECT_EQ(EntityOf(flat).GetPosition(), cVector(1, 1, 1));
    EXPECT_TRUE(EntityOf(flat).GetWorldMatrix().IsFinite());

    // A radius that is not a number (from data or a script) leaves the orbit
    // where it stands, facing or not.
    for (const f32 radius : {std::numeric_limits<f32>::quiet_NaN(), std::numeric_limits<f32>::infinity()})
    {
        // Both facing modes run, so that neither way of placing the entity lets the bad radius
        // into its position or rotation.
        for (const bool face : {true, false})
        {
            const u32 bad = Orbiter("Bad", pivot, 1.0f, radius, 1, face);
            Step();
            Step();
            EXPECT_EQ(Orbit(bad).m_Theta, 0.0f) << radius << face;
            EXPECT_EQ(EntityOf(bad).GetPosition(), cVector(50, 50, 50)) << radius << face;
            EXPECT_TRUE(EntityOf(bad).GetWorldMatrix().IsFinite()) << radius << face;
        }
    }
}

TEST_F(OrbitTest, ScriptsReadAndWriteTheModuleFields)
{
    const u32 id = Orbiter("Moon", kNoEntity, 1.0f, 2.0f);
    ModuleLocomotorOrbit& orbit = Orbit(id);
    const s32 get = Hash("ModuleLocomotorOrbitGet");
    const s32 set = Hash("ModuleLocomotorOrbitSet");
    // Script values travel as s32, so a float goes in and comes out as its bit pattern. The hash
    // picks the table and the next argument the field; index 6 is refused for reading and writing
    // alike.
    EXPECT_TRUE(orbit.SetKilnishModuleData(set, 3, FloatBits(6.0f)));
    EXPECT_TRUE(orbit.SetKilnishModuleData(set, 4, 0));
    EXPECT_FALSE(orbit.SetKilnishModuleData(set, 6, 0));
    s32 value = 0;
    ASSERT_TRUE(orbit.GetKilnishModuleData(get, 3, value));
    EXPECT_EQ(BitsFloat(value), 6.0f);
    ASSERT_TRUE(orbit.GetKilnishModuleData(get, 4, value));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(orbit.GetKilnishModuleData(get, 6, value));
}

class HopTest : public LocomotorWorld
{
protected:
    ModuleLocomotorHop& Hop(u32 id) { return Loco<ModuleLocomotorHop>(id, KindOf::KINDOF_LOCOMOTOR_HOP); }
};

TEST_F(HopTest, AnIdleHopNeverMovesAndZeroesTheVelocity)
{
    const u32 id = Make("Hopper", {BlueprintModuleLocomotorHop::Construct()}, cVector(1, 0, 0));
    ModuleLocomotorHop& hop = Hop(id);
    EXPECT_EQ(hop.m_MatrixNodePointerList.size(), 9u);
    Step();
    Step();
    EXPECT_FALSE(hop.HasMoved());
    // A jump of 4 units within one 40-ms step would read as 100 units a second if it were measured
    // against the frame before.
    hop.SetPosition(cVector(5, 0, 0));
    Step();
    EXPECT_EQ(EntityOf(id).GetPosition(), cVector(5, 0, 0));
    EXPECT_EQ(hop.GetCurrentVelocity(), cVector(0, 0, 0)) << "each update is its own previous frame";
}

TEST_F(HopTest, AHopPastItsEndLandsOnTheLastPointFacingFromTheFirst)
{
    const u32 id = Make("Hopper", {BlueprintModuleLocomotorHop::Construct()});
    ModuleLocomotorHop& hop = Hop(id);
    Step();
    const cVector points[] = {cVector(0, 0, 0), cVector(2, 1, 0), cVector(4, 0, 0)};
    // i / 3 gives nodes 0 to 2 the first point, 3 to 5 the second and 6 to 8 the last.
    for (u32 i = 0; i < 9; ++i)
    {
        cMatrix m;
        m.BuildTranslation(points[i / 3]);
        hop.m_MatrixNodePointerList[i]->SetMatrix(m);
    }
    // This comes after the nodes have their matrices, just as BuildPolyline calls it once its
    // points are in.
    hop.m_Spline.FooBalicious();
    // The hop is started by setting its fields, so the path length has to be given by hand too: 4
    // units at 100 a second take 0.04 s, which is one step.
    hop.m_IsHopping = true;
    hop.m_TotalPathDistance = 4.0f;
    hop.m_HopSpeed = 100.0f; // the whole hop in 40 ms
    Step();
    EXPECT_FALSE(hop.m_IsHopping);
    Step();
    const cMatrix& world = EntityOf(id).GetWorldMatrix();
    EXPECT_EQ(world.wa, cVector(4, 0, 0));
    // The line from (0, 0, 0) to (4, 0, 0) runs along +x; the raised middle point has no part in
    // the final facing.
    EXPECT_NEAR(world.za.x, 1.0f, 1e-5f);
}

// The construct pointer lets one test body build the different locomotors, and kind finds the
// built module again through Loco.
struct PhysicsCase
{
    const char* name;
    BlueprintModuleBase* (*construct)();
    KindOf::KindOf kind;
};

class PhysicsKinds : public LocomotorWorld, public ::testing::WithParamInterface<PhysicsCase>
{
};

TEST_P(PhysicsKinds, FreeTheEntityKeepsItsMatrixAndContainedItFollowsTheContainer)
{
    std::vector<std::string> log;
    auto* post = new RecordingPostProcessBlueprint("post", cVector(0, 1, 0), 1.0f, log);
    const u32 id =
        Make("Body", {GetParam().construct(), post, BlueprintModuleCollideAggregateSeparable::Construct()},
             cVector(1, 2, 3));
    auto& loco = Loco<ModuleLocomotorGeneric>(id, GetParam().kind);
    Step();
    // The entity is moved directly, not through its locomotor. A locomotor that wrote its own
    // matrix while free would pull the body back to (1, 2, 3).
    EntityOf(id).SetPosition(cVector(9, 9, 9, 1), nullptr, false);
    Step();
    EXPECT_EQ(EntityOf(id).GetPosition(), cVector(9, 9, 9));
    EXPECT_TRUE(log.empty()) << "no post-process runs while free";

    // No container entity is needed: containment is flagged with kNoEntity and the container's
    // matrix is set by hand. The post-process then adds (0, 1, 0) to (0, 5, 0).
    EntityOf(id).SetIsContained(CONTAINED_BY_ENTITY, kNoEntity);
    loco.SetContainedWorld(At(cVector(0, 5, 0)));
    for (int i = 0; i < 15; ++i) // past the 500-ms blend from where it was
        Step();
    EXPECT_EQ(EntityOf(id).GetPosition(), cVector(0, 6, 0)) << "the container's matrix, post-processed";
    EXPECT_EQ(log.size(), 15u);
    // The cast gives null for the other two kinds, so the volume count is checked for the
    // separable one alone.
    if (auto* separable = dynamic_cast<ModuleLocomotorPhysicsSeparable*>(&loco))
    {
        EXPECT_EQ(separable->m_NumVolumes, 0u) << "no volume is mapped to a render model here";
    }
}

// The lambda makes the case's name the suffix of the test's name, so the names must be unique and
// alphanumeric, as googletest requires.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PhysicsKinds,
    ::testing::Values(PhysicsCase{"Physics", &BlueprintModuleLocomotorPhysics::Construct,
                                  KindOf::KINDOF_LOCOMOTOR_PHYSICS},
                      PhysicsCase{"Separable", &BlueprintModuleLocomotorPhysicsSeparable::Construct,
                                  KindOf::KINDOF_LOCOMOTOR_PHYSICS_SEPARABLE},
                      PhysicsCase{"Projectile", &BlueprintModuleLocomotorProjectile::Construct,
                                  KindOf::KINDOF_LOCOMOTOR_PROJECTILE}),
    [](const ::testing::TestParamInfo<PhysicsCase>& param) { return std::string(param.param.name); });

// Both entities stand still for two updates, so a true answer from the physics locomotor cannot
// come from movement.
TEST_F(LocomotorWorld, OnlyThePhysicsLocomotorsAlwaysAnswerMoved)
{
    const u32 physics = Make("Physics", {BlueprintModuleLocomotorPhysics::Construct()});
    const u32 shot = Make("Shot", {BlueprintModuleLocomotorProjectile::Construct()});
    Step();
    Step();
    EXPECT_TRUE(Loco<ModuleLocomotorPhysics>(physics, KindOf::KINDOF_LOCOMOTOR_PHYSICS).HasMoved());
    EXPECT_FALSE(Loco<ModuleLocomotorProjectile>(shot, KindOf::KINDOF_LOCOMOTOR_PROJECTILE).HasMoved());
}

} // namespace
