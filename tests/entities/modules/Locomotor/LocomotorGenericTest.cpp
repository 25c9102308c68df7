// The generic locomotor and the post-process base, on the stepped clock.
#include <gtest/gtest.h>

#include <cmath>

#include "entities/KilnorMessage.h"
#include "entities/Utilities/MatrixSLerp.h"
#include "tests/entities/modules/Locomotor/LocomotorSupport.h"

namespace
{

using namespace LocomotorTest;

cMatrix At(const cVector& p)
{
    cMatrix m;
    m.BuildTranslation(p);
    return m;
}

// An ease-in, ease-out curve for p from 0 to 1, with no clamping, so callers must stay in that
// range. For p = 0.08 it gives 0.0064 * 2.84, about 0.018.
f32 Smooth(f32 p)
{
    return p * p * (3.0f - 2.0f * p);
}

class GenericTest : public LocomotorWorld
{
protected:
    // Without a blueprint the mover gets a default one. The default position has three different
    // components, so mixed-up axes would show in the checks.
    u32 Mover(const char* name, BlueprintModuleLocomotorGeneric* blueprint = nullptr,
              const cVector& at = cVector(1, 2, 3))
    {
        return Make(name, {blueprint != nullptr ? blueprint : new BlueprintModuleLocomotorGeneric()}, at);
    }
    ModuleLocomotorGeneric& Generic(u32 id)
    {
        return Loco<ModuleLocomotorGeneric>(id, KindOf::KINDOF_LOCOMOTOR);
    }
};

TEST_F(GenericTest, WithoutADriveTheLocomotorMatrixReachesTheEntityEachUpdate)
{
    const u32 id = Mover("Plain");
    ModuleLocomotorGeneric& loco = Generic(id);
    Step();
    // This moves the entity behind the locomotor's back. The locomotor's own matrix still says (1,
    // 2, 3), and the next update writes it over the entity.
    EntityOf(id).SetPosition(cVector(9, 9, 9, 1), nullptr, false);
    Step();
    EXPECT_EQ(EntityOf(id).GetPosition(), cVector(1, 2, 3, 1)) << "the construction matrix wins again";
    loco.SetPosition(cVector(4, 0, 0));
    EXPECT_EQ(EntityOf(id).GetPosition().x, 1.0f) << "only at the next update";
    Step();
    EXPECT_EQ(EntityOf(id).GetPosition(), cVector(4, 0, 0, 1));
}

struct DriveCase
{
    s32 driveType;
    // Whether the locomotor should count as drive controlled for this type. Values outside the
    // known types, here 7 and -1, must behave like DRIVE_NONE.
    bool drives;
};

class DriveTypes : public GenericTest, public ::testing::WithParamInterface<DriveCase>
{
};

TEST_P(DriveTypes, ADriveTakesTheMatrixAndOnlyKnownTypesDrive)
{
    auto* blueprint = new BlueprintModuleLocomotorGeneric();
    blueprint->m_DriveType = GetParam().driveType;
    blueprint->m_DriveLinearForce = 7.0f;
    // This is set for each case but can only show in the undriven ones, where the locomotor itself
    // turns the entity.
    blueprint->m_OrientToVelocity = true;
    const u32 id = Mover("Driven", blueprint);
    ModuleLocomotorGeneric& loco = Generic(id);
    // Checked before the first step: the drive type is taken from the blueprint at construction
    // and does not wait for an update.
    EXPECT_EQ(loco.IsDriveControlled(), GetParam().drives);
    Step();
    loco.SetPosition(cVector(5, 0, 0));
    Step();
    if (GetParam().drives)
    {
        // With a drive the new position lands in the drive data as a goal, and the entity stays
        // where it was built.
        ASSERT_NE(loco.GetDriveData(), nullptr);
        EXPECT_EQ(loco.GetDriveData()->m_DriveMatrix.wa.x, 5.0f);
        EXPECT_EQ(loco.GetDriveData()->m_MaxLinearForce, 7.0f);
        EXPECT_EQ(EntityOf(id).GetPosition(), cVector(1, 2, 3, 1)) << "no drive moves the entity here";
    }
    else
    {
        EXPECT_EQ(EntityOf(id).GetPosition().x, 5.0f);
        EXPECT_FLOAT_EQ(EntityOf(id).GetWorldMatrix().za.x, 0.0f)
            << "the travel is measured after the update";
        // The travel measured at the end of the last update is used in this one, so the facing
        // lags one step behind the move.
        Step();
        const cVector z = EntityOf(id).GetWorldMatrix().za;
        // The move from (1, 2, 3) to (5, 0, 0) has the squared length 16 + 4 + 9 = 29, so the
        // forward axis is that travel divided by the root of 29.
        EXPECT_NEAR(z.x, 4.0f / std::sqrt(29.0f), 1e-5f) << "faces the travel (4, -2, -3)";
        EXPECT_NEAR(z.y, -2.0f / std::sqrt(29.0f), 1e-5f);
        EXPECT_EQ(EntityOf(id).GetPosition().x, 5.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Types, DriveTypes,
                         ::testing::Values(DriveCase{DRIVE_HARD, true}, DriveCase{DRIVE_SOFT, true},
                                           DriveCase{DRIVE_NONE, false}, DriveCase{7, false},
                                           DriveCase{-1, false}));

TEST_F(GenericTest, SwitchingTheDriveOnGivesInitialisedData)
{
    const u32 id = Mover("Switched");
    ModuleLocomotorGeneric& loco = Generic(id);
    EXPECT_EQ(loco.GetDriveData(), nullptr);
    EXPECT_EQ(loco.m_LerpingMatrix.xa.x, 1.0f) << "the lerp matrix starts as the identity";
    // An undriven locomotor holds no drive data, so switching it on has to create the data and
    // also fill it in.
    loco.SetDriveControlled(true);
    ASSERT_NE(loco.GetDriveData(), nullptr);
    cMatrix identity;
    identity.BuildIdentity();
    // The comparison is byte by byte and covers the whole matrix, so even a negative zero or one
    // unset component would fail it.
    EXPECT_EQ(std::memcmp(&loco.GetDriveData()->m_DriveMatrix, &identity, sizeof(identity)), 0);
    EXPECT_EQ(loco.GetDriveData()->m_MaxAngularVelocity, 3.0f);
    EXPECT_EQ(loco.GetDriveData()->m_Damping, 18.33f);
}

TEST_F(GenericTest, TheFirstUpdateCountsAHundredMillisecondsAndVelocityIsUnitsPerSecond)
{
    const u32 id = Mover("Walker");
    ModuleLocomotorGeneric& loco = Generic(id);
    Step();
    // quirk: measured from time 0.
    EXPECT_EQ(loco.m_LastFrameMSecs, 100);
    loco.SetPosition(cVector(2, 2, 3));
    Step();
    // Each step moves the clock by 40 ms; the step counts and speeds in these tests are worked out
    // from that.
    EXPECT_EQ(loco.m_LastFrameMSecs, 40);
    const cVector v = loco.GetCurrentVelocity();
    // One unit in 40 ms is 1 / 0.04 = 25 units per second.
    EXPECT_FLOAT_EQ(v.x, 25.0f);
    EXPECT_EQ(v.y, 0.0f);
}

TEST_F(GenericTest, AClockGoingBackCountsAsNoTime)
{
    const u32 id = Mover("Rewound");
    ModuleLocomotorGeneric& loco = Generic(id);
    Step();
    Step();
    KESTRA::Clocks::m_GameClock[0] = cTime(static_cast<u32>(KESTRA::Clocks::m_GameClock[0].m_Ticks) - 4000u);
    // The entity still has to travel 2 units in an update of no duration, so a velocity computed
    // by plain division would not be finite.
    loco.SetPosition(cVector(3, 2, 3));
    Step();
    EXPECT_EQ(loco.m_LastFrameMSecs, 0);
    // With no time passed the velocity is set to zero, neither divided by zero nor turned negative
    // by the clock.
    EXPECT_EQ(loco.GetCurrentVelocity(), cVector(0, 0, 0, 0));
}

TEST_F(GenericTest, BookkeepingGoesOnWhileInactive)
{
    const u32 id = Mover("Idle");
    ModuleLocomotorGeneric& loco = Generic(id);
    Step();
    loco.Deactivate();
    // One unit up in one step of 40 ms is the 25 units per second expected below. Nothing but this
    // call moves the entity, as the locomotor is switched off.
    EntityOf(id).SetPosition(cVector(1, 3, 3, 1), nullptr, false);
    Step();
    // quirk: an inactive locomotor still measures its entity's travel.
    EXPECT_FLOAT_EQ(loco.GetCurrentVelocity().y, 25.0f);
    EXPECT_EQ(EntityOf(id).GetPosition().y, 3.0f) << "but does not place it";
}

TEST_F(GenericTest, HasMovedCachesADetectionForTheFrameAndAccumulatesSlowMotion)
{
    const u32 id = Mover("Mover", nullptr, cVector(0, 0, 0));
    ModuleLocomotorGeneric& loco = Generic(id);
    Entity& entity = EntityOf(id);
    Step();
    EXPECT_FALSE(loco.HasMoved());
    // A distance of 0.02 is above the threshold of 0.01, so the same frame that just answered
    // false must now answer true.
    entity.SetPosition(cVector(0.02f, 0, 0, 1), nullptr, false);
    EXPECT_TRUE(loco.HasMoved()) << "a false answer is not cached";
    // The entity is back where it started, so a fresh measurement against that place would say
    // false; the true below comes from the cached detection.
    entity.SetPosition(cVector(0, 0, 0, 1), nullptr, false);
    EXPECT_TRUE(loco.HasMoved()) << "a detection is";
    Step();
    // quirk: 0.006 a frame passes 0.01 only on the second frame.
    loco.SetPosition(cVector(0.026f, 0, 0));
    Step();
    // The distance is measured from 0.02, where the last detection was made, and not from the
    // previous frame. So 0.026 is 0.006 away and does not count, while 0.032 is 0.012 away and
    // does.
    EXPECT_FALSE(loco.HasMoved());
    loco.SetPosition(cVector(0.032f, 0, 0));
    Step();
    EXPECT_TRUE(loco.HasMoved());
}

TEST_F(GenericTest, ContainedOnceThenFreedDoesNotLerpLongerBlendsOverHalfASecond)
{
    const cVector held(10, 0, 0);
    const cVector free(0, 0, 0);
    // One contained update is not enough to start a blend on release, but three are.
    for (const s32 containedSteps : {1, 3})
    {
        SCOPED_TRACE(containedSteps);
        // Both rounds run in the same world, so each entity gets a name of its own.
        const std::string name = "Held" + std::to_string(containedSteps);
        const u32 id = Mover(name.c_str(), nullptr, free);
        ModuleLocomotorGeneric& loco = Generic(id);
        Entity& entity = EntityOf(id);
        entity.SetIsContained(CONTAINED_BY_ENTITY, 7);
        loco.SetContainedWorld(At(held));
        for (s32 i = 0; i < containedSteps; ++i)
            Step();
        EXPECT_EQ(entity.GetPosition().x, 10.0f);
        entity.SetIsContained(NOT_CONTAINED, kNoEntity);
        // After the release the locomotor's goal is the origin, 10 units from where the entity was
        // held. The blend has to cover that distance.
        loco.SetWorldMatrix(At(free));
        Step();
        // After the longer hold the first step is 40 of 500 ms, so p = 0.08 and the entity has
        // covered about 1.8 percent of the way: x is about 9.82. After the short hold it is at 0
        // at once.
        const f32 expected = containedSteps > 1 ? 10.0f * (1.0f - Smooth(40.0f / 500.0f)) : 0.0f;
        EXPECT_NEAR(entity.GetPosition().x, expected, 1e-4f);
        // With the step above this makes 13 * 40 = 520 ms, just past the end of the blend, so the
        // position can be compared exactly.
        for (s32 i = 0; i < 12; ++i)
            Step();
        EXPECT_EQ(entity.GetPosition().x, 0.0f) << "the blend ends after 500 ms";
    }
}

TEST_F(GenericTest, ChangeActiveIgnoresKindsTheModuleLacksAndMessagesWithoutAKind)
{
    auto* rail = new BlueprintModuleLocomotorRail();
    // The rail locomotor starts switched off, so exactly one of the two is active and an unwanted
    // switch in either direction shows.
    rail->m_InitialActivated = false;
    const u32 id = Make("Two", {new BlueprintModuleLocomotorGeneric(), rail});
    ModuleLocomotorGeneric& generic = Generic(id);
    auto& onRail = Loco<ModuleLocomotorRail>(id, KindOf::KINDOF_LOCOMOTOR_RAIL);
    const auto change = [&](s32 kind)
    { Send(id, MessageGeneric<s32, KilnorMessage::MESSAGE_LOCOMOTION_CHANGEACTIVE>(kind)); };
    // These three messages must change nothing: a kind that neither module has, an arbitrary
    // number, and a message without data to read a kind from.
    change(KindOf::KINDOF_TIMER);
    change(999);
    Send(id, MessageDataDrivenNoData(KilnorMessage::MESSAGE_LOCOMOTION_CHANGEACTIVE));
    EXPECT_TRUE(generic.IsActivated());
    EXPECT_FALSE(onRail.IsActivated());
    // This calls the module directly because the return value cannot be seen through Send.
    // Activity is not checked again until after the send below, so the checks there cover both
    // calls together.
    EXPECT_FALSE(generic.HandleMessage(
        MessageGeneric<s32, KilnorMessage::MESSAGE_LOCOMOTION_CHANGEACTIVE>(KindOf::KINDOF_LOCOMOTOR_RAIL),
        kNoEntity));
    change(KindOf::KINDOF_LOCOMOTOR_RAIL);
    EXPECT_FALSE(generic.IsActivated()) << "the family's other locomotor gives way";
    EXPECT_TRUE(onRail.IsActivated());
    // quirk: the base leaves the reset of orientation to others.
    EXPECT_FALSE(generic.HandleMessage(
        MessageGenericNoData<KilnorMessage::MESSAGE_LOCOMOTION_RESETORIENTATION>(), kNoEntity));
}

TEST_F(GenericTest, ScriptsReadTheBlueprintThroughTheRegistry)
{
    // The hashes are pinned as numbers, so renaming a table or changing the hash function fails
    // here.
    EXPECT_EQ(ELFHASH::BuildHash("ModuleLocomotorGenericGet"), 0x02E4E734u);
    EXPECT_EQ(ELFHASH::BuildHash("ModuleLocomotorGenericSet"), 0x02E4D334u);
    auto* blueprint = new BlueprintModuleLocomotorGeneric();
    blueprint->m_DriveType = DRIVE_SOFT;
    blueprint->m_Damping = 2.5f;
    const u32 id = Mover("Scripted", blueprint);
    Entity& entity = EntityOf(id);
    const char* get = "ModuleLocomotorGenericGet";
    s32 value = -1;
    // Rows are looked up by name, so reordering the table does not break the test.
    ASSERT_TRUE(entity.GetKilnishModuleData(Hash(get), Index(get, "DriveType"), value, 0, false, false));
    EXPECT_EQ(value, DRIVE_SOFT);
    ASSERT_TRUE(entity.GetKilnishModuleData(Hash(get), Index(get, "Damping"), value, 0, false, false));
    // The float row comes back as raw bits in the s32, and the flag below as 0 or 1.
    EXPECT_EQ(BitsFloat(value), 2.5f);
    ASSERT_TRUE(
        entity.GetKilnishModuleData(Hash(get), Index(get, "UseContainOrientation"), value, 0, false, false));
    EXPECT_EQ(value, 1);
    const char* set = "ModuleLocomotorGenericSet";
    // Writing 0 clears the member that scripts use, while the getter goes on answering true. Code
    // that asks the getter does not see a script's write.
    ASSERT_TRUE(entity.SetKilnishModuleData(Hash(set), Index(set, "UseContainOrientation"), 0, 0, false,
                                            false, true));
    EXPECT_FALSE(Generic(id).m_UseContainOrientation);
    EXPECT_TRUE(Generic(id).GetUseContainOrientationFlag()) << "writes change only the script's copy";
    EXPECT_FALSE(entity.GetKilnishModuleData(Hash(get), 12, value, 0, false, false));
}

// ---- the post-process base

class PostProcessTest : public LocomotorWorld
{
protected:
    RecordingPostProcessBlueprint* Post(const char* name, bool initialOn = true, f32 scale = 1.0f,
                                        cVector offset = cVector(1, 0, 0))
    {
        // All post-processes of a test write their names into the same list, which is what makes
        // their order visible across modules.
        auto* blueprint = new RecordingPostProcessBlueprint(name, offset, scale, m_Calls);
        blueprint->m_InitialOn = initialOn;
        return blueprint;
    }
    // The entity must have a RecordingPostProcess as its first post-process, because the result of
    // the cast is dereferenced without a check. With several in a chain this finds only the first.
    RecordingPostProcess& PostOf(u32 id)
    {
        return *dynamic_cast<RecordingPostProcess*>(EntityOf(id).FindModuleOfType(
            KindOf::KINDOF_LOCOMOTOR_POSTPROCESS, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
    }
    // The list is not cleared between steps, so its size counts the calls since the start of the
    // test.
    std::vector<std::string> m_Calls;
};

// A switch and the factors seen at the following updates.
struct SwitchCase
{
    // This also becomes the last part of the test's name, so it must be unique in the list and
    // made of letters and digits.
    const char* name;
    bool initialOn;
    std::vector<std::pair<const char*, s32>> switches; // operation and msecs, in order, before the steps
    // A switch starts counting at the first update after the call, not at the call itself. Six
    // steps after TurnOff therefore cover only 5 * 40 = 200 ms of it.
    s32 stepsBetween;                                  // steps after the first switch, before the rest
    std::vector<f32> factors;                          // at the steps after the last switch
};

class PostProcessSwitches : public PostProcessTest, public ::testing::WithParamInterface<SwitchCase>
{
};

// The on/off switch and the force switch run separately and the larger one wins: after ForceOn and
// TurnOff the values are 1 and 0, so the factor stays 1.
TEST_P(PostProcessSwitches, TheFactorIsTheLargerOfTheTwoSwitches)
{
    const SwitchCase& c = GetParam();
    const u32 id = Make("Switched", {new BlueprintModuleLocomotorGeneric(), Post("P", c.initialOn)});
    RecordingPostProcess& post = PostOf(id);
    // One update passes before the first switch, so the post-process has already settled in its
    // initial state.
    Step();
    const auto apply = [&](const std::pair<const char*, s32>& s)
    {
        const std::string op = s.first;
        if (op == "TurnOn")
            post.TurnOn(s.second);
        else if (op == "TurnOff")
            post.TurnOff(s.second);
        else if (op == "ForceOn")
            post.ForceOn(s.second);
        else
            post.RemoveForceOn(s.second);
    };
    // Steps are made only after the first switch; further ones follow each other with no update
    // between them.
    for (size_t i = 0; i < c.switches.size(); ++i)
    {
        apply(c.switches[i]);
        if (i == 0)
        {
            for (s32 k = 0; k < c.stepsBetween; ++k)
                Step();
        }
    }
    for (const f32 expected : c.factors)
    {
        Step();
        EXPECT_NEAR(post.GetOnFactor(), expected, 1e-5f);
        // The offset is 1 along x and the entity stands at the origin, so its x is the factor
        // itself.
        EXPECT_NEAR(EntityOf(id).GetPosition().x, expected, 1e-5f) << "the offset scales with the factor";
    }
}

// In TurnOnHalfWayThroughTurnOff the first step after TurnOn only starts it, so the factor is
// still 0.5. The second is 40 of 400 ms, or 0.1, which the curve turns into 0.028 of the remaining
// half: 0.514.
INSTANTIATE_TEST_SUITE_P(
    Base, PostProcessSwitches,
    ::testing::Values(
        SwitchCase{"OffUntilTurnOn", false, {}, 0, {0.0f, 0.0f}},
        SwitchCase{"TurnOnAtZeroAtTheNextUpdate", false, {{"TurnOn", 0}}, 0, {1.0f}},
        SwitchCase{"TurnOffWhileForcedOn", true, {{"ForceOn", 0}, {"TurnOff", 0}}, 1, {1.0f, 1.0f}},
        // 200 of 400 ms off: 0.5; on again over 400 ms from there.
        SwitchCase{"TurnOnHalfWayThroughTurnOff",
                   true,
                   {{"TurnOff", 400}, {"TurnOn", 400}},
                   6,
                   {0.5f, 0.5f + 0.5f * 0.028f}},
        SwitchCase{"RemoveForceOnFallsBackToOnOff", false, {{"ForceOn", 0}, {"RemoveForceOn", 0}}, 1, {0.0f}},
        // The smooth curve: 200 of 1000 ms is 0.104 of the way, 200 of 800 ms 0.15625.
        SwitchCase{"SmoothFifthOfTheWay", true, {{"TurnOff", 1000}}, 5, {1.0f - 0.104f}},
        SwitchCase{"SmoothQuarterOfTheWay", true, {{"TurnOff", 800}}, 5, {1.0f - 0.15625f}}),
    [](const ::testing::TestParamInfo<SwitchCase>& param) { return std::string(param.param.name); });

TEST_F(PostProcessTest, TheChainRunsInBlueprintOrderFromTheLocomotorMatrixEachUpdate)
{
    // First adds 1 then doubles: 2; the other order would give 1.
    const u32 id = Make(
        "Chained",
        {Post("AddOne"), new BlueprintModuleLocomotorGeneric(), Post("Double", true, 2.0f, cVector(0, 0, 0))},
        cVector(0, 0, 0));
    Step();
    EXPECT_EQ(m_Calls, (std::vector<std::string>{"AddOne", "Double"}));
    EXPECT_EQ(EntityOf(id).GetPosition().x, 2.0f);
    Step();
    // Starting from the last result instead of the locomotor's matrix would give (2 + 1) * 2 = 6.
    EXPECT_EQ(EntityOf(id).GetPosition().x, 2.0f) << "post-processes never accumulate";
}

TEST_F(PostProcessTest, ASettledFactorStaysWhenTheClockGoesBackUntilASwitchStarts)
{
    const u32 id = Make("Rewound", {new BlueprintModuleLocomotorGeneric(), Post("P")}, cVector(0, 0, 0));
    RecordingPostProcess& post = PostOf(id);
    Step();
    post.TurnOff(400);
    // The first of the 12 steps starts the switch and the other 11 make 440 ms, so the 400 ms are
    // over and the factor has settled.
    for (int i = 0; i < 12; ++i)
        Step();
    ASSERT_EQ(post.GetOnFactor(), 0.0f);
    // Back into the switch's 400 ms: the settled switches are not stepped again.
    KESTRA::Clocks::m_GameClock[0] = cTime(static_cast<u32>(KESTRA::Clocks::m_GameClock[0].m_Ticks) - 1200u);
    Step();
    // If the switch were evaluated again at this earlier time, the factor would be above 0 once
    // more.
    EXPECT_EQ(post.GetOnFactor(), 0.0f);
    // A new switch sets the stepping going again, and with a duration of 0 it is complete at the
    // next update.
    post.TurnOn(0);
    Step();
    EXPECT_EQ(post.GetOnFactor(), 1.0f);
}

TEST_F(PostProcessTest, AnInactivePostProcessIsCalledAndKeepsItsFactor)
{
    const u32 id = Make("Paused", {new BlueprintModuleLocomotorGeneric(), Post("P")}, cVector(0, 0, 0));
    RecordingPostProcess& post = PostOf(id);
    Step();
    // The module is switched off before TurnOff, so no active update can act on the new switch.
    post.Deactivate();
    post.TurnOff(0);
    Step();
    // One call came from the step before Deactivate and one from the step after it, so being
    // inactive does not take the module out of the chain.
    EXPECT_EQ(m_Calls.size(), 2u);
    // While active, TurnOff(0) would bring the factor to 0 at the next update; inactive, it stays
    // at its last value.
    EXPECT_EQ(post.GetOnFactor(), 1.0f);
    EXPECT_EQ(ELFHASH::BuildHash("InitialOn"), 0x00AF130Eu);
    s32 value = -1;
    const char* get = "ModuleLocomotorPostProcessBaseGet";
    ASSERT_TRUE(
        EntityOf(id).GetKilnishModuleData(Hash(get), Index(get, "InitialOn"), value, 0, false, false));
    // The script reads the initial setting from the blueprint, which TurnOff does not change.
    EXPECT_EQ(value, 1);
}

} // namespace
