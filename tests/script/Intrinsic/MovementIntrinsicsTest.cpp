/*
 * Calls the movement natives by name on entities whose modules record the commands they receive,
 * then compares answers, output slots and that record. One table covers natives that post a
 * message to the entity, the other those that call its modules directly, and a test between them
 * reads one message's payload bit for bit. Entities come from Make, which answers their id;
 * AnswersOf sets what their modules report and has to be filled in before the call that reads it.
 * The rows of a table share one world and run in order, so a later row can depend on an earlier
 * one.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "tests/script/Intrinsic/ActionTestWorld.h"

namespace ActionTest
{
namespace
{

class MovementNatives : public ActionWorld
{
};

TEST_F(MovementNatives, MessagesTable)
{
    // Walker stands ten units along x from Target, which is at the origin, so the direction from
    // the target to the walker is (1,0,0). With an x factor of 1 the offset rows end at 0 + 1 x 1
    // = 1 on x.
    const s32 w = static_cast<s32>(Make("Walker", {{{KindOf::KINDOF_LOCOMOTOR}}}, cVector(10, 0, 0, 1)));
    const s32 target = static_cast<s32>(Make("Target", {}));
    // An id that belongs to no entity. Its rows show that the natives differ when the lookup
    // fails: MoveToXYZ and MoveToEntity still answer 1, while MoveToEntityWithOffset and the two
    // rail natives tried with it answer 0.
    const s32 missing = 0x1234567;
    // A row holds the native, its arguments, the expected answer, the output slots as index and
    // value pairs, and the expected log lines. Floats pass through F as their bits, because the
    // argument slots hold integers. The rotation natives take degrees and send radians, so 90 is
    // logged as 1.5708. LocomotorRailChangeSpeed sends the same message as its over-time form,
    // with a duration of 0.
    Run({
        {"OffsetRelativeXYZ", {w, F(1), F(2), F(3), 500}, 1, {}, {"Walker msg139 Move(1,2,3,0) 500"}},
        {"OffsetAbsoluteXYZ", {w, F(1), F(2), F(3), 500}, 1, {}, {"Walker msg140 Move(1,2,3,0) 500"}},
        {"MoveToXYZ", {w, F(1), F(2), F(3), 500}, 1, {}, {"Walker msg141 Move(1,2,3,0) 500"}},
        {"MoveToXYZ", {missing, F(1), F(2), F(3), 500}, 1},
        {"SetScale", {w, F(2), F(2), F(1), 40}, 1, {}, {"Walker msg184 Move(2,2,1,0) 40"}},
        {"MoveToEntity", {w, target, 250}, 1, {}, {"Walker msg141 Move(0,0,0,1) 250"}},
        {"MoveToEntity", {w, missing, 250}, 1},
        // 10 units at speed 2 take 5000 ms; the y factor 0 keeps the
        // destination level with the target.
        {"MoveToEntityWithOffset",
         {w, target, F(1), F(0), F(1), F(2)},
         1,
         {},
         {"Walker msg141 Move(1,0,0,1) 5000"}},
        // Speed 0: the infinite duration saturates.
        {"MoveToEntityWithOffset",
         {w, target, F(1), F(0), F(1), F(0)},
         1,
         {},
         {"Walker msg141 Move(1,0,0,1) 2147483647"}},
        // One place: no direction (a zero vector, not NaN) and 0/0 gives 0 ms.
        {"MoveToEntityWithOffset", {w, w, F(1), F(1), F(1), F(0)}, 1, {}, {"Walker msg141 Move(10,0,0,1) 0"}},
        {"MoveToEntityWithOffset", {w, missing, F(1), F(0), F(1), F(2)}, 0},
        {"MoveToEntityWithOffset", {missing, target, F(1), F(0), F(1), F(2)}, 0},
        {"RotateRelative", {w, F(90), 500}, 1, {}, {"Walker msg142 Rotate(0,1.5708,0) 500 0"}},
        {"Rotate", {w, F(90), F(180), F(0), 100, 1}, 1, {}, {"Walker msg142 Rotate(1.5708,3.14159,0) 100 1"}},
        {"LocomotorRailChangeSpline", {w, 0x55, 1, 0}, 1, {}, {"Walker msg154 ChangeSpline 55 1 0"}},
        {"LocomotorRailChangeSpline", {missing, 0x55, 1, 0}, 0},
        {"LocomotorRailChangeSpeed", {w, F(2.5f)}, 1, {}, {"Walker msg155 ChangeFloat 2.5 0"}},
        {"LocomotorRailChangeSpeedOverTime", {w, F(2.5f), 300}, 1, {}, {"Walker msg155 ChangeFloat 2.5 300"}},
        {"LocomotorRailRestart", {w, F(0.5f)}, 1, {}, {"Walker msg156 f 0.5"}},
        {"LocomotorRailSetTethered", {w, 0x66}, 1, {}, {"Walker msg157 Tether 1 66"}},
        {"LocomotorRailStopMotion", {w, 100}, 1, {}, {"Walker msg158 i 100"}},
        {"LocomotorRailContinueMotion", {w, 120}, 1, {}, {"Walker msg159 i 120"}},
        {"LocomotorRailDoBranch", {w}, 1, {}, {"Walker msg160 -"}},
        {"LocomotorRailDoBranch", {missing}, 0},
    });
}

// The exact single-precision angle: 90 x 0.0174533.
TEST_F(MovementNatives, RotateRelativeSendsTheAngleBits)
{
    const u32 w = Make("Walker", {{{KindOf::KINDOF_LOCOMOTOR}}});
    Entities::RotateXYZData sent;
    // The log prints the angle as 1.5708, too short to tell neighbouring floats apart, so this
    // handler copies the payload itself. It writes to a local by reference, so the native has to
    // be called while that local is alive.
    AnswersOf(w).onMessage = [&sent](const Message& m)
    {
        if (const auto* d = Entities::GetPayload<Entities::RotateXYZData>(m))
            sent = *d;
    };
    EXPECT_EQ(Call("RotateRelative", {static_cast<s32>(w), F(90), 500}), 1);
    // F gives the bits of the float, which makes the comparison exact. The float nearest to pi/2
    // is 0x3FC90FDB; the rounded degree factor lands five steps above it, so a more precise factor
    // would fail here.
    EXPECT_EQ(static_cast<u32>(F(sent.newAngleY)), 0x3FC90FE0u);
    EXPECT_EQ(sent.newAngleX, 0.0f);
    EXPECT_EQ(sent.time, 500);
    EXPECT_EQ(sent.rotationType, Entities::ROTATION_RELATIVE);
}

// Directions are brought to unit length before a size is applied: SetLinearVelocity with speed 3
// and direction (0,4,0) gives (0,3,0), and ApplyImpulse with 2 and (0,0,5) gives (0,0,2).
// GetVelocity splits the other way: (3,0,4) becomes speed 5 and direction (0.6,0,0.8).
TEST_F(MovementNatives, DirectTable)
{
    // Modules: 0 the active generic locomotor, 1 the collision body, 2 an
    // inactive rail locomotor.
    const u32 mover = Make("Mover",
                           {{{KindOf::KINDOF_LOCOMOTOR}},
                            {{KindOf::KINDOF_COLLIDE}},
                            {{KindOf::KINDOF_LOCOMOTOR, KindOf::KINDOF_LOCOMOTOR_RAIL}, false}},
                           cVector(1, 2, 3, 1));
    const s32 m = static_cast<s32>(mover);
    const s32 target = static_cast<s32>(Make("Target", {}));
    const s32 bare = static_cast<s32>(Make("Bare", {}, cVector(6, 6, 6, 1)));
    const s32 still = static_cast<s32>(Make("Still", {{{KindOf::KINDOF_LOCOMOTOR}}}));
    const s32 rail = static_cast<s32>(Make("Rail", {{{KindOf::KINDOF_LOCOMOTOR_RAIL}}}));
    const s32 spline = static_cast<s32>(Make("Spline", {{{KindOf::KINDOF_SPLINE}}}));
    const s32 empty = static_cast<s32>(Make("EmptySpline", {{{KindOf::KINDOF_SPLINE}}}));
    const s32 aggregate =
        static_cast<s32>(Make("Aggregate", {{{KindOf::KINDOF_COLLIDE_AGGREGATE_SEPARABLE}}}));
    // Its one locomotor is inactive and it has no collision body, so its hand-over row logs
    // neither a Deactivate nor a SetStaticState.
    const s32 loose =
        static_cast<s32>(Make("Loose", {{{KindOf::KINDOF_LOCOMOTOR}, false}}, cVector(3, 3, 3, 1)));
    const s32 missing = 0x1234567;
    // The entity is at (1,2,3), its generic locomotor reports (7,8,9) and its rail locomotor
    // (5,5,5). The numbers in a row therefore tell which of the three a native read: GetPosition
    // takes the entity's, SetRotation the locomotor's.
    AnswersOf(mover).position = cVector(7, 8, 9, 0);
    AnswersOf(mover).velocity = cVector(3, 0, 4, 0);
    AnswersOf(mover, 2).world.SetTrans(5, 5, 5);
    // A negative speed separates the two forms of the query: with flag 1 the native gives the
    // size, 3, and with flag 0 the signed value, -3.
    AnswersOf(static_cast<u32>(rail)).targetSpeed = -3.0f;
    // Three different nodes show which end is picked: flag 1 gives the last one, while 0 and 2
    // both give the first.
    AnswersOf(static_cast<u32>(spline)).splineNodes = {cVector(1, 1, 1, 0), cVector(2, 2, 2, 0),
                                                       cVector(3, 3, 3, 0)};
    // The spline module is found but has no spline to offer, so the native answers 0 and leaves
    // the output slots at 9.
    AnswersOf(static_cast<u32>(empty)).hasSpline = false;

    // Order matters from ChangeLocomotor on. That row makes the rail locomotor active, the next
    // hand-over returns to the generic one, its repeat finds nothing to change and answers 0, and
    // the last one goes back to the rail. A time of 0 sets the matrix at once, while 200 starts a
    // blend over that time.
    Run({
        {"GetPosition", {m, 9, 9, 9}, 1, {{1, F(1)}, {2, F(2)}, {3, F(3)}}},
        {"GetPosition", {missing, 9, 9, 9}, 1, {{1, 9}, {2, 9}, {3, 9}}},
        {"GetDistanceBetweenEntities", {m, target, 9}, 1, {{2, F(std::sqrt(14.0f))}}},
        {"GetDistanceBetweenEntities", {m, missing, 9}, 0, {{2, 9}}},
        {"SetPosition", {m, F(4), F(5), F(6)}, 1, {}, {"Mover SetPosition(4,5,6,0)"}},
        {"SetPosition", {bare, F(4), F(5), F(6)}, 0},
        {"SetAtEntityWorld", {m, target}, 1, {}, {"Mover SetWorldMatrix(0,0,0,1)(1,0,0,0)"}},
        {"SetAtEntityWorld", {m, missing}, 0},
        {"SetAtEntityWorld", {bare, target}, 0},
        // Radians; the locomotor's position is kept.
        {"SetRotation", {m, F(0), F(0), F(0)}, 1, {}, {"Mover SetWorldMatrix(7,8,9,1)(1,0,0,0)"}},
        {"SetRotation", {bare, F(0), F(0), F(0)}, 1},
        {"SetRotation", {missing, F(0), F(0), F(0)}, 0},
        {"GetVelocity", {m, 9, 9, 9, 9}, 1, {{1, F(5)}, {2, F(0.6f)}, {3, F(0)}, {4, F(0.8f)}}},
        // A zero velocity has a zero direction.
        {"GetVelocity", {still, 9, 9, 9, 9}, 1, {{1, F(0)}, {2, F(0)}, {3, F(0)}, {4, F(0)}}},
        {"GetVelocity", {bare, 9, 9, 9, 9}, 0, {{1, 9}}},
        {"GetScale", {m, 9, 9, 9}, 1, {{1, F(1)}, {2, F(1)}, {3, F(1)}}},
        {"GetScale", {missing, 9, 9, 9}, 0, {{1, 9}}},
        {"EnableLocomotorDrive", {m}, 1, {}, {"Mover SetDriveControlled 1"}},
        {"DisableLocomotorDrive", {m}, 1, {}, {"Mover SetDriveControlled 0"}},
        {"EnableLocomotorDrive", {bare}, 0},
        {"SetDriveLinearForce", {m, F(1.5f)}, 1, {}, {"Mover SetDriveLinearForce 1.5"}},
        {"SetDriveAngularForce", {m, F(2.5f)}, 1, {}, {"Mover SetDriveAngularForce 2.5"}},
        {"SetDriveLinearVelocity", {m, F(3.5f)}, 1, {}, {"Mover SetDriveLinearVelocity 3.5"}},
        {"SetDriveAngularVelocity", {m, F(4.5f)}, 1, {}, {"Mover SetDriveAngularVelocity 4.5"}},
        {"SetDriveAngularVelocity", {missing, F(4.5f)}, 0},
        {"LocomotorRailGetTargetSpeed", {rail, 1, 9}, 1, {{2, F(3)}}},
        {"LocomotorRailGetTargetSpeed", {rail, 0, 9}, 1, {{2, F(-3)}}},
        {"LocomotorRailGetTargetSpeed", {m, 1, 9}, 0, {{2, 9}}}, // its rail locomotor is inactive
        {"SetLocomotorLooping", {m, 1}, 1, {}, {"Mover SetLoopingSpline 1"}},
        {"SetLocomotorReversing", {m, 0}, 1, {}, {"Mover SetReversingSpline 0"}},
        {"SetLocomotorLooping", {bare, 1}, 0},
        {"GetSplinePosition", {spline, 1, 9, 9, 9}, 1, {{2, F(3)}, {3, F(3)}, {4, F(3)}}},
        {"GetSplinePosition", {spline, 0, 9, 9, 9}, 1, {{2, F(1)}, {3, F(1)}, {4, F(1)}}},
        {"GetSplinePosition", {spline, 2, 9, 9, 9}, 1, {{2, F(1)}}},
        {"GetSplinePosition", {empty, 1, 9, 9, 9}, 0, {{2, 9}}},
        {"GetSplinePosition", {bare, 1, 9, 9, 9}, 0, {{2, 9}}},
        {"ApplyImpulse", {m, F(2), F(0), F(0), F(5)}, 1, {}, {"Mover ApplyImpulse(0,0,2,0) 0"}},
        {"ApplyImpulse", {m, F(2), F(0), F(0), F(0)}, 1, {}, {"Mover ApplyImpulse(0,0,0,0) 0"}},
        {"ApplyImpulse", {bare, F(2), F(0), F(0), F(5)}, 1},
        {"SetLinearVelocity", {m, F(3), F(0), F(4), F(0)}, 1, {}, {"Mover SetLinearVelocity(0,3,0,0)"}},
        {"SetLinearVelocity", {m, F(3), F(0), F(0), F(0)}, 1, {}, {"Mover SetLinearVelocity(0,0,0,0)"}},
        {"SetAngularVelocity", {m, F(1), F(2), F(3)}, 1, {}, {"Mover SetAngularVelocity(1,2,3,0)"}},
        {"SetStaticState", {m, 1}, 1, {}, {"Mover SetStaticState 1"}},
        {"SetStaticState", {m, 0}, 1, {}, {"Mover SetStaticState 0"}},
        {"SetStaticState", {missing, 0}, 1},
        {"SplitAggregateCollision", {m}, 1},
        {"SplitAggregateCollision", {aggregate}, 1, {}, {"Aggregate SplitAggregate 1"}},
        // The body is held static while the locomotors change.
        {"ChangeLocomotor",
         {m, KindOf::KINDOF_LOCOMOTOR_RAIL},
         1,
         {},
         {"Mover SetStaticState 1", "Mover Deactivate", "Mover Activate", "Mover SetStaticState 0"}},
        {"ChangeLocomotor", {bare, KindOf::KINDOF_LOCOMOTOR_RAIL}, 1},
        {"ChangeLocomotor", {missing, KindOf::KINDOF_LOCOMOTOR_RAIL}, 0},
        // The rail locomotor hands its matrix to the generic one.
        {"ChangeLocomotorMaintainMatrix",
         {m, KindOf::KINDOF_LOCOMOTOR, 0},
         1,
         {},
         {"Mover SetStaticState 1", "Mover Deactivate", "Mover Activate",
          "Mover SetWorldMatrix(5,5,5,1)(1,0,0,0)", "Mover SetStaticState 0"}},
        // Towards the active one: nothing changes.
        {"ChangeLocomotorMaintainMatrix", {m, KindOf::KINDOF_LOCOMOTOR, 0}, 0},
        {"ChangeLocomotorMaintainMatrix",
         {m, KindOf::KINDOF_LOCOMOTOR_RAIL, 200},
         1,
         {},
         {"Mover SetStaticState 1", "Mover Deactivate", "Mover Activate",
          "Mover SetLerpingMatrix(0,0,0,1) 200", "Mover SetStaticState 0"}},
        // No active locomotor: the new one starts at the entity's own matrix.
        {"ChangeLocomotorMaintainMatrix",
         {loose, KindOf::KINDOF_LOCOMOTOR, 300},
         1,
         {},
         {"Loose Activate", "Loose SetWorldMatrix(3,3,3,1)(1,0,0,0)"}},
        {"ChangeLocomotorMaintainMatrix", {missing, KindOf::KINDOF_LOCOMOTOR, 0}, 0},
    });
    // SetRotation on Bare answers 1 without logging a module call. This check comes after the
    // table, so it also shows that the refused SetPosition and SetAtEntityWorld rows left the
    // entity where it was.
    EXPECT_EQ(V(EntityOf(static_cast<u32>(bare)).GetPosition()), V(cVector(6, 6, 6, 1)))
        << "without a locomotor the entity's own matrix turns in place";
}

} // namespace
} // namespace ActionTest
