// The kinds of movement post-process on the stepped clock, each on a generic
// locomotor whose own matrix the test sets.
#include <gtest/gtest.h>

#include <cmath>

#include "entities/KilnorMessage.h"
#include "entities/MessagePayloads.h"
#include "entities/modules/Locomotor/ModuleLocomotorPostProcessKinds.h"
#include "shadercore/RenderRegionManager.h"
#include "tests/entities/modules/Locomotor/LocomotorSupport.h"

namespace
{

using namespace LocomotorTest;

// Each test sets the matrix of the generic locomotor, steps the clock and reads the entity's world
// matrix, which holds that matrix after the post-process has worked on it. The difference between
// the two is the post-process's doing.
class PostProcessKindTest : public LocomotorWorld
{
protected:
    // An entity of a generic locomotor and the post-process.
    u32 Carrier(const char* name, BlueprintModuleBase* post, const cVector& at = cVector(0, 0, 0))
    {
        return Make(name, {new BlueprintModuleLocomotorGeneric(), post}, at);
    }
    ModuleLocomotorGeneric& Generic(u32 id)
    {
        return Loco<ModuleLocomotorGeneric>(id, KindOf::KINDOF_LOCOMOTOR);
    }
    // The lookup is the one Loco does for locomotors: it goes by kind, and a module of another
    // type than M fails the expectation there.
    template <typename M> M& Post(u32 id, KindOf::KindOf kind) { return Loco<M>(id, kind); }
    const cMatrix& World(u32 id) { return EntityOf(id).GetWorldMatrix(); }
};

// The new position is a quarter of the last result plus three quarters of the locomotor's. From 0
// towards 1 that gives 0.75, then 0.25 x 0.75 + 0.75 = 0.9375.
TEST_F(PostProcessKindTest, TheSmootherKeepsItsShareAndPassesATeleportThrough)
{
    auto* blueprint = static_cast<BlueprintModuleLocomotorPostProcessSmoother*>(
        BlueprintModuleLocomotorPostProcessSmoother::Construct());
    blueprint->m_PercentToBlend = 0.25f;
    const u32 id = Carrier("Smooth", blueprint);
    ModuleLocomotorGeneric& loco = Generic(id);
    Step();
    loco.SetPosition(cVector(1, 0, 0));
    Step();
    EXPECT_TRUE(Near(World(id).wa, cVector(0.75f, 0, 0))) << "three quarters of the way, keeping a quarter";
    Step();
    EXPECT_TRUE(Near(World(id).wa, cVector(0.9375f, 0, 0)));
    loco.SetPosition(cVector(100, 0, 0));
    Step();
    EXPECT_TRUE(Near(World(id).wa, cVector(100, 0, 0))) << "a jump past 20 units is taken as it is";
    // Two units is under the limit, so the blend runs again, and it starts from the teleported
    // place: 0.25 x 100 + 0.75 x 102 = 101.5.
    loco.SetPosition(cVector(102, 0, 0));
    Step();
    EXPECT_TRUE(Near(World(id).wa, cVector(101.5f, 0, 0))) << "and smoothing resumes from there";
}

// Two carriers with the same settings run on the same clock, so they jitter alike and differ just
// in their on-factor. That makes the full one the yardstick for the half one.
TEST_F(PostProcessKindTest, BoilAtHalfStrengthMovesHalfAsFarButTiltsFully)
{
    auto* blueprint = static_cast<BlueprintModuleLocomotorPostProcessBoil*>(
        BlueprintModuleLocomotorPostProcessBoil::Construct());
    const u32 full = Carrier("Full", blueprint);
    auto* halfBlueprint = static_cast<BlueprintModuleLocomotorPostProcessBoil*>(
        BlueprintModuleLocomotorPostProcessBoil::Construct());
    // The other carrier keeps the blueprint's default and is on from the start.
    halfBlueprint->m_InitialOn = false;
    const u32 half = Carrier("Half", halfBlueprint);
    auto& halfBoil = Post<ModuleLocomotorPostProcessBoil>(half, KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_BOIL);
    Step();
    EXPECT_TRUE(Near(World(half).wa, cVector(0, 0, 0))) << "off: no jitter";
    // A turn-on over 1000 ms is at half strength (the S-curve's middle) after 500 ms.
    halfBoil.TurnOn(1000);
    for (int i = 0; i < 12; ++i)
        Step();
    // Twelve steps of 40 ms make 480 ms; the extra 20 brings the clock to 500, the exact middle of
    // the turn-on, where the curve's value is one half.
    Advance(20);
    Step();
    EXPECT_NEAR(halfBoil.GetOnFactor(), 0.5f, 1e-4f);
    const cMatrix& a = World(full);
    const cMatrix& b = World(half);
    EXPECT_TRUE(Near(b.wa, a.wa * 0.5f));
    // Without this a boil that never moved would pass the comparison above, since half of nothing
    // is nothing.
    EXPECT_GT(a.wa.Length(), 0.01f);
    // The factor scales the translation alone: the rotation is the same at half strength as at
    // full.
    EXPECT_TRUE(Near(b.za, a.za, 1e-6f));
    EXPECT_NE(a.za, cVector(0, 0, 1, 0)) << "the pan and pitch tilt it";
}

// A period of 0 cannot be divided by, so such an axis must give no movement instead of an infinity
// or a NaN that would spread through the matrix.
TEST_F(PostProcessKindTest, BoilOfZeroSecondsOrRadiusStaysFinite)
{
    auto* blueprint = static_cast<BlueprintModuleLocomotorPostProcessBoil*>(
        BlueprintModuleLocomotorPostProcessBoil::Construct());
    blueprint->m_XAxisSeconds = 0.0f;
    blueprint->m_PanSeconds = 0.0f;
    blueprint->m_YAxisRadius = 0.0f;
    const u32 id = Carrier("Still", blueprint);
    Step();
    Step();
    EXPECT_TRUE(World(id).IsFinite());
    EXPECT_EQ(World(id).wa.x, 0.0f) << "an axis of no period does not move";
}

// The count doubles as the test for a player: with 1 connected player 0 is present, with 2 players
// 0 and 1 are, and with 0 nobody is.
class Players final : public IPointerPlayers
{
public:
    bool IsPlayerConnected(u32 player) const override { return player < connected; }
    u32 connected = 0;
};

class CameraFaceTest : public PostProcessKindTest
{
protected:
    // The region of 640 by 480 puts the centre at (320, 240) and the right edge at x = 640, the
    // pointer positions the tests send.
    void SetUp() override
    {
        PostProcessKindTest::SetUp();
        RenderRegionManager::active_RenderRegion = 0;
        RenderRegionManager::RenderRegionList[0].VirtualWidth = 640;
        RenderRegionManager::RenderRegionList[0].VirtualHeight = 480;
        SetPointerPlayers(&m_Players);
    }
    void TearDown() override
    {
        // The pointer set in SetUp leads to a member of this fixture, so it is cleared before the
        // fixture goes and the next test starts without it.
        SetPointerPlayers(nullptr);
        PostProcessKindTest::TearDown();
    }
    void Point(u32 id, s32 player, f32 x, f32 y)
    {
        PointerData data;
        data.x = x;
        data.y = y;
        data.mEventData.playerIndex = static_cast<PlayerNum>(player);
        Send(id, MessageGeneric<PointerData, KilnorMessage::MESSAGE_POINTER>(data));
    }
    Players m_Players;
};

TEST_F(CameraFaceTest, WithoutAControllerOrWithThePointerAtTheCentreTheCameraFacesAhead)
{
    auto* blueprint = static_cast<BlueprintModuleLocomotorPostProcessCameraFaceDPD*>(
        BlueprintModuleLocomotorPostProcessCameraFaceDPD::Construct());
    // With the linear rate the turn is proportional to the pointer's distance from the centre, so
    // the expected angles can be worked out directly.
    blueprint->m_MovementOption = MOVEMENTRATE_LINEAR;
    const u32 id = Carrier("Eye", blueprint);
    // The pointer is sent to the right edge, where it would turn the camera fully, to show that a
    // player who is not connected has no say.
    Point(id, 0, 640, 240);
    Step();
    EXPECT_EQ(World(id).za, cVector(0, 0, 1, 0)) << "nobody connected";

    m_Players.connected = 1;
    Point(id, 0, 320, 240);
    Step();
    EXPECT_TRUE(Near(World(id).za, cVector(0, 0, 1), 1e-6f));

    // The pointer at the right edge turns the camera by the full 20 degrees
    // (a positive yaw about y, which takes the facing towards -x).
    Point(id, 0, 640, 240);
    Step();
    // The factor 0.017453292 turns degrees into radians. atan2 of x over z gives 0 when facing +z
    // and a negative angle towards -x, hence the minus sign.
    EXPECT_NEAR(std::atan2(World(id).za.x, World(id).za.z), -20.0f * 0.017453292f, 1e-4f);
}

TEST_F(CameraFaceTest, TwoPlayersAveragedAndAnEmptyRegionLeavesTheMatrix)
{
    auto* blueprint = static_cast<BlueprintModuleLocomotorPostProcessCameraFaceDPD*>(
        BlueprintModuleLocomotorPostProcessCameraFaceDPD::Construct());
    blueprint->m_MovementOption = MOVEMENTRATE_LINEAR;
    const u32 id = Carrier("Eye", blueprint);
    m_Players.connected = 2;
    Point(id, 0, 640, 240);
    Point(id, 1, 320, 240);
    Step();
    // Player 0 at the right edge asks for 20 degrees and player 1 at the centre for 0, so the
    // average is 10.
    EXPECT_NEAR(std::atan2(World(id).za.x, World(id).za.z), -10.0f * 0.017453292f, 1e-4f);
    // A region of no width gives no scale to measure the pointer by, so the facing falls back to
    // the locomotor's own +z. SetUp writes the width again for the next test of this fixture.
    RenderRegionManager::RenderRegionList[0].VirtualWidth = 0;
    Step();
    EXPECT_EQ(World(id).za, cVector(0, 0, 1, 0));
}

TEST_F(PostProcessKindTest, AWalkStepSwingsThePitchBothWaysAndAnEmptySpeedRangeStaysFinite)
{
    // The first speed leaves a real range above the least speed; the second closes it to nothing,
    // so a share of the range would be a division by zero.
    for (f32 maxVelocity : {10.0f, 0.01f})
    {
        auto* blueprint = static_cast<BlueprintModuleLocomotorPostProcessHuman*>(
            BlueprintModuleLocomotorPostProcessHuman::Construct());
        blueprint->m_MaxVelocity = maxVelocity; // 0.01: the least speed too
        // The cast drops the fraction, so the names are Walker10 and Walker0 and the two passes do
        // not share a blueprint or an entity.
        const std::string name = "Walker" + std::to_string(static_cast<int>(maxVelocity));
        const u32 id = Carrier(name.c_str(), blueprint);
        ModuleLocomotorGeneric& loco = Generic(id);
        Step();
        f32 lowest = 0.0f;
        f32 highest = 0.0f;
        for (int i = 1; i <= 60; ++i)
        {
            // Moving 0.2 units in each 40-ms step is a walk of 5 units a second. That lies inside
            // the first speed range and far above the second, and 60 steps give the stride 2.4 s
            // to swing.
            loco.SetPosition(cVector(0, 0, 0.2f * static_cast<f32>(i)));
            Step();
            ASSERT_TRUE(World(id).IsFinite());
            lowest = std::min(lowest, World(id).za.y);
            highest = std::max(highest, World(id).za.y);
        }
        // Both extremes start at 0, so these two checks pass only if the facing really tipped
        // below the level and above it.
        EXPECT_LT(lowest, -0.001f) << maxVelocity;
        EXPECT_GT(highest, 0.001f) << maxVelocity;
    }
}

struct OffsetCase
{
    const char* name;
    s32 message;
    cVector expected;
};

class OffsetKinds : public PostProcessKindTest, public ::testing::WithParamInterface<OffsetCase>
{
};

// The same location (0, 0, 2) goes out under three messages, so the differing results come from
// how each message reads it.
TEST_P(OffsetKinds, TheOffsetMovesInTheMatrixFrameInTheWorldOrToAPoint)
{
    const u32 id = Carrier("Offset", BlueprintModuleLocomotorPostProcessOffset::Construct());
    // Turned a quarter about y: its own z axis points along world -x.
    cMatrix turned;
    turned.BuildRotateY(1.5707963f);
    turned.SetTrans(cVector(10, 0, 0));
    Generic(id).SetWorldMatrix(turned);
    MoveXYZData move;
    move.location = cVector(0, 0, 2);
    // With no duration the offset is in full force at the next step, and no blend has to be waited
    // out.
    move.msecs = 0;
    // The message's id is a template argument and must be known when compiling, so the case's
    // value has to be turned into one of three types here.
    switch (GetParam().message)
    {
    case KilnorMessage::MESSAGE_LOCOMOTION_OFFSETRELATIVE:
        Send(id, MessageGeneric<MoveXYZData, KilnorMessage::MESSAGE_LOCOMOTION_OFFSETRELATIVE>(move));
        break;
    case KilnorMessage::MESSAGE_LOCOMOTION_OFFSETABSOLUTE:
        Send(id, MessageGeneric<MoveXYZData, KilnorMessage::MESSAGE_LOCOMOTION_OFFSETABSOLUTE>(move));
        break;
    default:
        Send(id, MessageGeneric<MoveXYZData, KilnorMessage::MESSAGE_LOCOMOTION_MOVEABSOLUTE>(move));
        break;
    }
    Step();
    EXPECT_TRUE(Near(World(id).wa, GetParam().expected));
}

// From (10, 0, 0), two units along the turned z axis lead to (8, 0, 0) and two along the world's z
// to (10, 0, 2). The last message takes (0, 0, 2) as the place itself.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OffsetKinds,
    ::testing::Values(
        OffsetCase{"Relative", KilnorMessage::MESSAGE_LOCOMOTION_OFFSETRELATIVE, cVector(8, 0, 0)},
        OffsetCase{"Absolute", KilnorMessage::MESSAGE_LOCOMOTION_OFFSETABSOLUTE, cVector(10, 0, 2)},
        OffsetCase{"MoveTo", KilnorMessage::MESSAGE_LOCOMOTION_MOVEABSOLUTE, cVector(0, 0, 2)}),
    [](const ::testing::TestParamInfo<OffsetCase>& param) { return std::string(param.param.name); });

TEST_F(PostProcessKindTest, AnOrientationWhoseTargetIsDeletedTurnsBackOverItsDefaultTime)
{
    const u32 target = Make("Target", {BlueprintModuleDataPointList::Construct()}, cVector(10, 0, 0));
    auto* blueprint = static_cast<BlueprintModuleLocomotorPostProcessOrient*>(
        BlueprintModuleLocomotorPostProcessOrient::Construct());
    blueprint->m_Target = target;
    const u32 id = Carrier("Looker", blueprint);
    Step();
    EXPECT_TRUE(Near(World(id).za, cVector(1, 0, 0))) << "facing the target";
    EntityOf(target).FlagForDeletion(true, 0);
    Step();
    Step();
    // An x above 0.9 means the facing is still within about 26 degrees of where the target was; a
    // snap back to +z would make it 0.
    EXPECT_GT(World(id).za.x, 0.9f) << "the turn back has only begun";
    for (int i = 0; i < 26; ++i) // past the default 1000 ms
        Step();
    EXPECT_TRUE(Near(World(id).za, cVector(0, 0, 1))) << "the locomotor's own facing again";
}

// The target stands 45 degrees above the carrier. Full orientation would pitch the facing up to
// it, while here the height is left out and the y axis stays upright.
TEST_F(PostProcessKindTest, TheGroundOrientationTurnsOnlyAboutTheUpAndIgnoresForceOn)
{
    const u32 target = Make("Target", {BlueprintModuleDataPointList::Construct()}, cVector(10, 10, 0));
    auto* blueprint = static_cast<BlueprintModuleLocomotorPostProcessOrientGround*>(
        BlueprintModuleLocomotorPostProcessOrientGround::Construct());
    blueprint->m_Target = target;
    const u32 id = Carrier("Walker", blueprint);
    Step();
    EXPECT_TRUE(Near(World(id).za, cVector(1, 0, 0))) << "level, though the target is above";
    EXPECT_TRUE(Near(World(id).ya, cVector(0, 1, 0)));

    auto& ground =
        Post<ModuleLocomotorPostProcessOrientGround>(id, KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_ORIENTGROUND);
    // Both calls take a duration of 0, so nothing is still blending when the next step shows the
    // locomotor's own facing.
    ground.TurnOff(0);
    ground.ForceOn(0);
    Step();
    EXPECT_TRUE(Near(World(id).za, cVector(0, 0, 1))) << "off, whatever force-on says";
}

TEST_F(PostProcessKindTest, ARideFollowsItsVehicleAndNamesNoneThatDoesNotExist)
{
    const u32 vehicle = Make("Bus", {BlueprintModuleDataPointList::Construct()}, cVector(5, 0, 0));
    const u32 id = Carrier("Rider", BlueprintModuleLocomotorPostProcessRide::Construct(), cVector(6, 0, 0));
    auto& ride = Post<ModuleLocomotorPostProcessRide>(id, KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_RIDE);
    // No entity has this id, so the ride must be refused. The flag is read without a step between,
    // because the message is handled as it is sent.
    Send(id, MessageGeneric<RideData, KilnorMessage::MESSAGE_LOCO_POSTPRO_RIDE_START>(
                 RideData{kNoEntity, 0x4321u}));
    EXPECT_FALSE(ride.m_IsRiding);

    Send(id, MessageGeneric<RideData, KilnorMessage::MESSAGE_LOCO_POSTPRO_RIDE_START>(
                 RideData{kNoEntity, vehicle}));
    EXPECT_TRUE(ride.m_IsRiding);
    // The vehicle turns a quarter and moves: the rider, one unit along the
    // vehicle's x, turns and moves with it.
    cMatrix turned;
    turned.BuildRotateY(1.5707963f);
    turned.SetTrans(cVector(5, 0, 3));
    // The vehicle has no locomotor, so the matrix given here still stands when the ride reads it
    // in the next step.
    EntityOf(vehicle).SetWorldMatrix(turned, nullptr, false);
    Step();
    // The quarter turn takes the vehicle's x axis to world +z, so the rider's one unit from (5, 0,
    // 0) to (6, 0, 0) now leads from (5, 0, 3) to (5, 0, 4).
    const cVector carried = turned.wa + turned.xa;
    EXPECT_TRUE(Near(World(id).wa, carried));
    EXPECT_TRUE(Near(World(id).za, turned.za));
    Send(id, MessageGenericNoData<KilnorMessage::MESSAGE_LOCO_POSTPRO_RIDE_END>());
    Step();
    EXPECT_FALSE(ride.m_IsRiding);
    // Ending the ride must not send the rider back to (6, 0, 0), where it got on.
    EXPECT_TRUE(Near(World(id).wa, carried)) << "left where the ride carried it";
}

TEST_F(PostProcessKindTest, RelativeRotationsAddUp)
{
    const u32 id = Carrier("Spinner", BlueprintModuleLocomotorPostProcessRotate::Construct());
    auto& rotate = Post<ModuleLocomotorPostProcessRotate>(id, KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_ROTATE);
    Step();
    EXPECT_FALSE(rotate.IsRotating());
    // The arguments are the angles about x, y and z, then the duration and the mode, so this is a
    // quarter turn about y over a second.
    const RotateXYZData quarter(0.0f, 1.5707963f, 0.0f, 1000, ROTATION_RELATIVE);
    Send(id, MessageGeneric<RotateXYZData, KilnorMessage::MESSAGE_LOCOMOTION_ROTATE>(quarter));
    for (int i = 0; i < 26; ++i) // the 1000 ms from the game time of the message
        Step();
    EXPECT_TRUE(Near(rotate.m_AnglesTransition.GetCurrentPoint(), cVector(0, 1.5707963f, 0)));
    // The second turn starts from the angle the first one reached, so the sum is half a turn and
    // the facing goes from +z to -z.
    Send(id, MessageGeneric<RotateXYZData, KilnorMessage::MESSAGE_LOCOMOTION_ROTATE>(quarter));
    for (int i = 0; i < 26; ++i)
        Step();
    EXPECT_TRUE(Near(rotate.m_AnglesTransition.GetCurrentPoint(), cVector(0, 3.1415926f, 0)));
    EXPECT_TRUE(Near(World(id).za, cVector(0, 0, -1)));
    // The second turn's time has run out by now, so a true answer does not mean that a transition
    // is still under way.
    EXPECT_TRUE(rotate.IsRotating());
}

TEST_F(PostProcessKindTest, ScriptTablesOfTheKinds)
{
    const u32 id = Carrier("Boiler", BlueprintModuleLocomotorPostProcessBoil::Construct());
    auto& boil = Post<ModuleLocomotorPostProcessBoil>(id, KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_BOIL);
    const s32 get = Hash("ModuleLocomotorPostProcessBoilGet");
    const s32 set = Hash("ModuleLocomotorPostProcessBoilSet");
    s32 value = 0;
    ASSERT_TRUE(boil.GetKilnishModuleData(get, 0, value));
    EXPECT_EQ(value, WAVEFUNC_COS);
    EXPECT_TRUE(boil.SetKilnishModuleData(set, 13, FloatBits(3.0f)));
    ASSERT_TRUE(boil.GetKilnishModuleData(get, 13, value));
    EXPECT_EQ(BitsFloat(value), 3.0f);
    EXPECT_FALSE(boil.SetKilnishModuleData(set, 15, 1)) << "the blueprint's randomness is read only";
    // The base class's table is reached through the same module under its own hash. Index 0 gives
    // 1 here, where index 0 of the boil's table gave the wave function.
    ASSERT_TRUE(boil.GetKilnishModuleData(Hash("ModuleLocomotorPostProcessBaseGet"), 0, value));
    EXPECT_EQ(value, 1);
}

} // namespace
