// The camera locomotor on the stepped clock: attachment and target entities,
// offsets by angles and radius, their transitions and the shortest turn.
#include <gtest/gtest.h>

#include <limits>

#include <cmath>

#include "entities/KilnorMessage.h"
#include "entities/MessagePayloads.h"
#include "entities/modules/Locomotor/ModuleLocomotorCameraGeneric.h"
#include "tests/entities/modules/Locomotor/LocomotorSupport.h"

namespace
{

using namespace LocomotorTest;

// Offsets are authored in degrees, in blueprints and messages, while the locomotor answers its
// angles in radians; the expectations convert with this factor.
constexpr f32 kDegrees = 0.017453292f;

class CameraLocomotorTest : public LocomotorWorld
{
protected:
    // Either identifier may be kNoEntity, which leaves that side without an entity. Fields not set
    // here keep their defaults, and the tests count on those, above all on the offset radius of 3.
    BlueprintModuleLocomotorCameraGeneric* Blueprint(u32 attach, u32 target)
    {
        auto* blueprint = static_cast<BlueprintModuleLocomotorCameraGeneric*>(
            BlueprintModuleLocomotorCameraGeneric::Construct());
        blueprint->m_AttachIdentifier = attach;
        blueprint->m_TargetIdentifier = target;
        return blueprint;
    }
    u32 Camera(BlueprintModuleLocomotorCameraGeneric* blueprint, const cVector& at = cVector(0, 0, 0))
    {
        return Make("Camera", {blueprint}, at);
    }
    // The thing carries only a point list and no locomotor, so a matrix that a test gives it is
    // not overwritten at the next update.
    u32 Thing(const char* name, const cVector& at)
    {
        return Make(name, {BlueprintModuleDataPointList::Construct()}, at);
    }
    ModuleLocomotorCameraGeneric& Loco(u32 id)
    {
        return LocomotorWorld::Loco<ModuleLocomotorCameraGeneric>(id, KindOf::KINDOF_LOCOMOTOR_CAMERA);
    }
    // In these matrices wa is the position and za the forward axis.
    const cMatrix& World(u32 id) { return EntityOf(id).GetWorldMatrix(); }
};

TEST_F(CameraLocomotorTest, ByDefaultTheCameraSitsThreeUnitsBehindItsEntityLookingAtTheTarget)
{
    const u32 car = Thing("Car", cVector(5, 0, 5));
    const u32 flag = Thing("Flag", cVector(5, 0, 10));
    const u32 id = Camera(Blueprint(car, flag));
    Step();
    // The car stands at z = 5 and faces +z, so three units behind it is z = 5 - 3 = 2. The flag
    // lies straight ahead at z = 10, which makes the view direction +z.
    EXPECT_TRUE(Near(World(id).wa, cVector(5, 0, 2)));
    EXPECT_TRUE(Near(World(id).za, cVector(0, 0, 1)));

    // The heading frame turns with the entity: facing +x, behind is -x.
    cMatrix turned;
    turned.BuildRotateY(-1.5707963f);
    turned.SetTrans(cVector(5, 0, 5));
    EntityOf(car).SetWorldMatrix(turned, nullptr, false);
    Step();
    // The expectation is built from the matrix's own forward axis, so it holds whichever way
    // BuildRotateY counts its angle.
    EXPECT_TRUE(Near(World(id).wa, cVector(5, 0, 5) - turned.za * 3.0f));
}

// An offset radius that is not a number leaves the camera where it stood.
TEST_F(CameraLocomotorTest, AnOffsetRadiusThatIsNotANumberLeavesTheCameraWhereItWas)
{
    const u32 car = Thing("Car", cVector(5, 0, 5));
    const u32 flag = Thing("Flag", cVector(5, 0, 10));
    for (const f32 radius : {std::numeric_limits<f32>::quiet_NaN(), std::numeric_limits<f32>::infinity()})
    {
        for (const bool attach : {true, false})
        {
            // Each of the four combinations gets a new blueprint and a new camera, so a bad radius
            // on one side is tested while the other side keeps its default.
            BlueprintModuleLocomotorCameraGeneric* blueprint = Blueprint(car, flag);
            (attach ? blueprint->m_AttachOffsetRadius : blueprint->m_TargetOffsetRadius) = radius;
            const u32 id = Camera(blueprint, cVector(1, 2, 3));
            Step();
            // This compares exactly and not with Near: the position has to be left alone, not
            // computed again to something close.
            EXPECT_EQ(World(id).wa, cVector(1, 2, 3)) << radius << attach;
            // The whole matrix is checked, because a bad target offset could spoil the axes while
            // the position still looks right.
            EXPECT_TRUE(World(id).IsFinite()) << radius << attach;
        }
    }
}

TEST_F(CameraLocomotorTest, AShortestOffsetChangeTurnsTheSmallWay)
{
    cVector from(0, 350 * kDegrees, 0);
    cVector to(0, 10 * kDegrees, 0);
    // Both angles are passed to be adjusted in place, so only their difference is checked. Plain
    // subtraction would give 10 - 350 = -340 degrees; the short way is +20.
    ModuleLocomotorCameraGeneric::FindShortestAngularPath(from, to);
    EXPECT_NEAR(to.y - from.y, 20 * kDegrees, 1e-4f);

    auto* blueprint = Blueprint(kNoEntity, kNoEntity);
    blueprint->m_AttachOffset = cVector(0, 350, 0);
    const u32 id = Camera(blueprint);
    ModuleLocomotorCameraGeneric& loco = Loco(id);
    // This step has to come before the message: the transition is timed from the camera's last
    // update.
    Step();
    // The members are the angles in degrees, the radius, the duration in milliseconds and the way
    // to turn.
    const CameraOffsetData shortest{cVector(0, 10, 0), 3.0f, 1000, ROTATE_SHORTEST};
    Send(id, MessageGeneric<CameraOffsetData, KilnorMessage::MESSAGE_CAMERA_ATTACH_OFFSET>(shortest));
    for (int i = 0; i < 13; ++i) // 520 of the 1000 ms from the last update
        Step();
    // The transition eases in and out. At 0.52 of the time p is 0.2704 * 1.96, about 0.53, so the
    // angle is about -10 + 10.6 = 0.6 degrees.
    const f32 p = 0.52f * 0.52f * (3.0f - 2.0f * 0.52f);
    EXPECT_NEAR(loco.GetAttachmentOffset().y, (-10.0f + 20.0f * p) * kDegrees, 1e-4f)
        << "from -10 through 0, not back through 180";
    // Now 26 steps of 40 ms make 1040 ms, just past the duration, so the offset must rest on its
    // goal and not run beyond it.
    for (int i = 0; i < 13; ++i)
        Step();
    EXPECT_NEAR(loco.GetAttachmentOffset().y, 10 * kDegrees, 1e-4f);
}

TEST_F(CameraLocomotorTest, ANewAttachmentOfNoDurationIsJumpedToAndAGoneOneIsForgotten)
{
    const u32 first = Thing("First", cVector(0, 0, 0));
    const u32 second = Thing("Second", cVector(20, 0, 0));
    const u32 id = Camera(Blueprint(first, kNoEntity));
    ModuleLocomotorCameraGeneric& loco = Loco(id);
    Step();
    EXPECT_TRUE(Near(World(id).wa, cVector(0, 0, -3)));
    // The second member is the duration. With 0 there is no blend, so the next update must already
    // show the full 20 units.
    Send(id,
         MessageGeneric<CameraEntityData, KilnorMessage::MESSAGE_CAMERA_ATTACH>(CameraEntityData{second, 0}));
    Step();
    EXPECT_TRUE(Near(World(id).wa, cVector(20, 0, -3)));

    EntityOf(second).FlagForDeletion(true, 0);
    // The check follows two steps after the flag, so the test does not fix which of the two
    // updates drops the identifier.
    Step();
    Step();
    EXPECT_EQ(loco.GetAttachIdentifier(), kNoEntity);
    EXPECT_TRUE(World(id).IsFinite());
}

TEST_F(CameraLocomotorTest, OrientToTargetWithoutATargetKeepsTheIdentityFrame)
{
    const u32 car = Thing("Car", cVector(0, 0, 0));
    cMatrix turned;
    turned.BuildRotateY(1.0f);
    EntityOf(car).SetWorldMatrix(turned, nullptr, false);
    auto* blueprint = Blueprint(car, kNoEntity);
    // If the car's heading were used, a turn of 1 radian would swing the offset about 2.5 units
    // sideways and leave only about 1.6 units of it along z. With no target to define the frame,
    // the offset stays (0, 0, -3).
    blueprint->m_AttachOffsetOrient = ORIENT_TO_TARGET;
    const u32 id = Camera(blueprint);
    Step();
    EXPECT_TRUE(Near(World(id).wa, cVector(0, 0, -3))) << "the car's turn does not reach the offset";
}

TEST_F(CameraLocomotorTest, MessagesChangeBonesAndTheOffsetTypeAndScriptsReadThem)
{
    const u32 id = Camera(Blueprint(kNoEntity, kNoEntity));
    ModuleLocomotorCameraGeneric& loco = Loco(id);
    Send(id, MessageGeneric<const char*, KilnorMessage::MESSAGE_CAMERA_CHANGE_ATTACHBONE>("Head"));
    Send(id, MessageGeneric<s32, KilnorMessage::MESSAGE_CAMERA_CHANGE_OFFSET_TYPE>(2));
    EXPECT_EQ(loco.m_AttachBone, "Head");
    const s32 get = Hash("ModuleLocomotorCameraGenericGet");
    s32 value = -1;
    ASSERT_TRUE(loco.GetKilnishModuleData(get, 0, value));
    EXPECT_EQ(value, 2);
    // Script values travel as s32, so a float row arrives as its bit pattern and has to go through
    // BitsFloat before it is compared.
    ASSERT_TRUE(loco.GetKilnishModuleData(get, 8, value));
    EXPECT_EQ(BitsFloat(value), 3.0f);
    EXPECT_FALSE(loco.GetKilnishModuleData(get, 5, value));
    EXPECT_TRUE(loco.SetKilnishModuleData(Hash("ModuleLocomotorCameraGenericSet"), 1, 77));
    EXPECT_EQ(loco.GetAttachIdentifier(), 77u);
    // The attach identifier is now a bare number that the test never got from Make. The update
    // must cope with it and leave the offset distance at 3.
    Step();
    EXPECT_NEAR(loco.GetAttachmentOffsetDistance(), 3.0f, 1e-6f);
}

} // namespace
