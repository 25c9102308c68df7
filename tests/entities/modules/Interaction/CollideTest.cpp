// Collision modules without a physics layer, and the collide-FX module.
#include <gtest/gtest.h>

#include <cmath>

#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/KilnorMessage.h"
#include "entities/modules/Collide/CollidePayloads.h"
#include "entities/modules/Collide/ModuleCollide.h"
#include "tests/entities/modules/Interaction/InteractionSupport.h"

namespace
{

using namespace InteractionTest;

// Fixture for tests that need no physics body: a test builds an entity from a collision or
// collide-FX blueprint, sends it an impact message or calls it directly, and checks the answers.
// Effect runs arrive in m_Runs, which the recording effect "Spark" fills by reference.
class CollideTest : public ModuleTest::World
{
protected:
    void SetUp() override
    {
        World::SetUp();
        // "Spark" has to be registered in every test because Target names it only by the hash of
        // its name. The effect keeps a reference to m_Runs, so clearing that vector is enough to
        // start a new count.
        AddBlueprint("Spark", {new RecordingFX(m_Runs)});
    }
    // Expects a blueprint whose thresholds and flags the caller has already set, points it at
    // "Spark" and creates one entity from it. The counter gives each call its own names, first
    // Target1 and Target1_A, so a test can call this repeatedly. The entity's place, (1, 2, 3), is
    // what the attached-offset check is computed from.
    u32 Target(BlueprintModuleCollideFX* fx)
    {
        fx->m_CollideFX = ELFHASH::BuildHash("Spark");
        const std::string name = "Target" + std::to_string(++m_Count);
        AddBlueprint(name.c_str(), {fx});
        return Create(name.c_str(), (name + "_A").c_str(), cVector(1, 2, 3));
    }
    // The sender is always kNoEntity; the entity that caused the impact travels inside data, and
    // that is the one the kind filter looks at.
    void Impact(u32 target, const CollideFXData& data)
    {
        m_Manager->SendMessageToEntity(target, MessageCollideFXOnImpact(data), kNoEntity);
    }
    std::vector<FXRun> m_Runs;
    s32 m_Count = 0;
};

TEST_F(CollideTest, TheSpheresTypeIsFoundByItsKey)
{
    // The literal pins the hash, and the lookup below uses the number itself, so a change to the
    // type's name or to the hash function shows up here.
    EXPECT_EQ(ELFHASH::BuildHash("BlueprintModuleCollideSphere"), 0x062E17A5u);
    const InfoBlueprintModule* info = ManagerBlueprintModule::GetModuleInfo(0x062E17A5u);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->GetConstructor(), nullptr);
    BlueprintModuleBase* made = info->GetConstructor()();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->GetKindOfBitSet().test(KindOf::KINDOF_COLLIDE_SPHERE));
    EXPECT_TRUE(made->GetKindOfBitSet().test(KindOf::KINDOF_COLLIDE_PRIMITIVE));
    delete made;
    // A negative offset would mean the property is not registered under this hash.
    EXPECT_GE(info->GetVarOffset(ELFHASH::BuildHash("RollingSoundRetriggerTime")), 0);
    // Abstract bases register without a factory.
    const InfoBlueprintModule* base =
        ManagerBlueprintModule::GetModuleInfo(ELFHASH::BuildHash("BlueprintModuleCollideBase"));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->GetConstructor(), nullptr);
}

// The percentage is the force's position within the range: 200 in 100..300 gives (200 - 100) /
// (300 - 100) = 50. Above the maximum it stays at 100, and below the minimum the effect does not
// run. A percentage of 0 is still a run, which is why no effect needs its own mark, -1.
TEST_F(CollideTest, ForcePercentAcrossTheRange)
{
    struct Row
    {
        f32 minimum, maximum, force;
        s32 percent; // -1: no effect
    };
    // In the reversed range 200..100 a force of 150 is already below the minimum, so nothing runs.
    // NaN compares false with everything, so a test written only as "below the minimum" would let
    // it through; its row demands no run.
    const Row rows[] = {
        {100.0f, 300.0f, 200.0f, 50},
        {100.0f, 300.0f, 900.0f, 100},
        {100.0f, 300.0f, 50.0f, -1},
        {100.0f, 300.0f, 300.0f, 100},
        {100.0f, 300.0f, 100.0f, 0},
        // A range without width is a threshold (no division by zero).
        {100.0f, 100.0f, 100.0f, 100},
        {100.0f, 100.0f, 99.0f, -1},
        {200.0f, 100.0f, 150.0f, -1},
        {100.0f, 300.0f, std::nanf(""), -1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.force);
        // The vector lasts for the whole test, so without this the runs of earlier rows would
        // break the count of one below.
        m_Runs.clear();
        auto* fx = new BlueprintModuleCollideFX();
        fx->m_KindOfFlag = KindOf::KINDOF_ANY;
        fx->m_MinFXForce = row.minimum;
        fx->m_MaxFXForce = row.maximum;
        const u32 target = Target(fx);
        // Two fields come back unchanged in the recorded run: kNoEntity as its seed and the last
        // value, 7, as its priority.
        Impact(target, CollideFXData{kNoEntity, row.force, cVector(0, 0, 0), 1.0f, 0, 7});
        if (row.percent < 0)
        {
            EXPECT_TRUE(m_Runs.empty());
            continue;
        }
        ASSERT_EQ(m_Runs.size(), 1u);
        EXPECT_EQ(m_Runs[0].forcePercent, row.percent);
        EXPECT_EQ(m_Runs[0].priority, 7);
        EXPECT_EQ(m_Runs[0].seed, kNoEntity);
    }
}

// The trigger count is used up before the velocity is judged. With a first impact at 0.5, below
// the threshold of 1.0, nothing runs, and the second at 5.0 is refused because the single trigger
// is gone. With a first impact at 5.0 that one runs and the second is refused, so one run is
// recorded.
TEST_F(CollideTest, OneTriggerLetsOneImpactPastEvenWhenItIsTooSlow)
{
    for (f32 firstVelocity : {5.0f, 0.5f})
    {
        m_Runs.clear();
        // A new blueprint and target per pass give each pass an unused trigger count.
        auto* fx = new BlueprintModuleCollideFX();
        fx->m_NumTimesToTrigger = 1;
        fx->m_VelocityThreshold = 1.0f;
        const u32 target = Target(fx);
        Impact(target, CollideFXData{kNoEntity, 500.0f, cVector(0, 0, 0), firstVelocity, 0, 0});
        Impact(target, CollideFXData{kNoEntity, 500.0f, cVector(0, 0, 0), 5.0f, 0, 0});
        EXPECT_EQ(m_Runs.size(), firstVelocity >= 1.0f ? 1u : 0u);
    }
}

// quirk: with the default KINDOF_NONE filter a causing entity must itself be of
// kind KINDOF_NONE; an impact without one skips the kind tests.
TEST_F(CollideTest, TheNoneFilterAndTheImpactPoint)
{
    // The rock has collision kinds of its own, so as a causing entity it fails the KINDOF_NONE
    // filter.
    AddBlueprint("Rock", {new BlueprintModuleCollideSphere()});
    const u32 rock = Create("Rock", "Rock1");
    auto* fx = new BlueprintModuleCollideFX();
    fx->m_UseImpactPoint = true;
    const u32 target = Target(fx);
    Impact(target, CollideFXData{rock, 500.0f, cVector(4, 5, 6), 1.0f, 0, 0});
    EXPECT_TRUE(m_Runs.empty());
    Impact(target, CollideFXData{kNoEntity, 500.0f, cVector(4, 5, 6), 1.0f, 0, 0});
    ASSERT_EQ(m_Runs.size(), 1u);
    EXPECT_TRUE(m_Runs[0].useOverride);
    // The override position is the impact point in world space, unchanged.
    EXPECT_EQ(m_Runs[0].overridePosition.y, 5.0f);
    // Attached: the point in the entity's frame (the entity stands at (1, 2, 3)).
    auto* attached = new BlueprintModuleCollideFX();
    attached->m_UseImpactPointAttached = true;
    const u32 second = Target(attached);
    Impact(second, CollideFXData{kNoEntity, 500.0f, cVector(4, 5, 6), 1.0f, 0, 0});
    ASSERT_EQ(m_Runs.size(), 2u);
    // The attached variant leaves the override off and fills the offset instead. The entity is not
    // rotated, so the offset is a plain difference: 4 - 1 = 3 for x.
    EXPECT_FALSE(m_Runs[1].useOverride);
    EXPECT_FLOAT_EQ(m_Runs[1].offsetPosition.x, 3.0f);
    // A data-driven 222 carries nothing and is ignored.
    Impact(target, CollideFXData{kNoEntity, 500.0f, cVector(0, 0, 0), 1.0f, 0, 0});
    m_Manager->SendMessageToEntity(
        target, MessageDataDrivenNoData(KilnorMessage::MESSAGE_COLLIDE_FX_ON_IMPACT), kNoEntity);
    // Two earlier runs plus the impact just sent make three; that impact shows the target still
    // reacts, so the message without payload is what added nothing.
    EXPECT_EQ(m_Runs.size(), 3u);
}

TEST_F(CollideTest, ScriptReadsOfShapes)
{
    auto* sphere = new BlueprintModuleCollideSphere();
    sphere->m_CollisionRadius = 3.5f;
    sphere->m_RollingSound = "Roll";
    sphere->m_CollisionOffset = cVector(1, 1, 1);
    AddBlueprint("Ball", {sphere});
    Entity& ball = EntityOf(Create("Ball", "Ball1"));
    struct Row
    {
        const char* table;
        const char* property;
        s32 value;
    };
    // Every value comes back as an s32: floats as their bit pattern, strings as the id of a
    // registered literal. The sound is read from the blueprint, while the radius row expects 0.0
    // and not the 3.5 set above, and the offset row expects 0.
    const Row rows[] = {
        {"ModuleCollideSphereGet", "CollisionRadius", std::bit_cast<s32>(0.0f)},
        {"ModuleCollideSphereGet", "RollingSound", m_Scripts.RegisterStringLiteral("Roll")},
        {"ModuleCollideSphereGet", "RollingMaxVelocity", std::bit_cast<s32>(1.3f)},
        {"ModuleCollidePrimitiveGet", "CollisionOffset", 0},
        {"ModuleCollidePrimitiveGet", "Mass", std::bit_cast<s32>(0.0001f)},
        {"ModuleCollideBaseGet", "MaxAngularVelocity", std::bit_cast<s32>(15.0f)},
        {"ModuleCollideBaseGet", "DebugDrawColor", 3},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.property);
        // No row expects this value, so a getter that reports success without writing a result
        // fails the comparison.
        s32 value = -12345;
        const s32 index = Index(row.table, row.property);
        // A property absent from its table stops the test here instead of passing a negative index
        // to the getter.
        ASSERT_GE(index, 0);
        ASSERT_TRUE(ball.GetKilnishModuleData(Hash(row.table), index, value, 0, false, false));
        EXPECT_EQ(value, row.value);
    }
    // Sets of the shapes change nothing.
    ModuleBase* module =
        ball.FindModuleOfType(KindOf::KINDOF_COLLIDE_SPHERE, ModuleSearchType::MS_FIRST_OF_TYPE, 0);
    EXPECT_FALSE(module->SetKilnishModuleData(Hash("ModuleCollideSphereSet"), 0, 1));
    EXPECT_FALSE(module->SetKilnishModuleData(Hash("ModuleCollideBaseSet"), 0, 1));
}

TEST_F(CollideTest, TheCollideFXSetChangesTheEffect)
{
    auto* fx = new BlueprintModuleCollideFX();
    const u32 target = Target(fx);
    Entity& entity = EntityOf(target);
    // The index is looked up separately in the Set and the Get table, because a property's
    // position in one says nothing about its position in the other.
    EXPECT_TRUE(entity.SetKilnishModuleData(
        Hash("ModuleCollideFXSet"), Index("ModuleCollideFXSet", "CollideFX"), 42, 0, false, false, true));
    s32 value = 0;
    ASSERT_TRUE(entity.GetKilnishModuleData(
        Hash("ModuleCollideFXGet"), Index("ModuleCollideFXGet", "CollideFX"), value, 0, false, false));
    EXPECT_EQ(value, 42);
}

// quirk: a collision module keeps its constructed activation and never becomes
// its kind's registered active module; every listener call accepts.
TEST_F(CollideTest, ShapesKeepTheirActivationAndAcceptEveryCallback)
{
    auto* box = new BlueprintModuleCollideBox();
    // The box starts inactive, so the Activate(true) below would show if it had any effect. The
    // aggregate keeps its default and is active from the start.
    box->m_InitialActivated = false;
    AddBlueprint("Crate", {box, new BlueprintModuleCollideAggregateSeparable()});
    const u32 crate = Create("Crate", "Crate1", cVector(7, 0, 0));
    Entity& entity = EntityOf(crate);
    auto* shape = ModuleOf<ModuleCollideBox>(crate, KindOf::KINDOF_COLLIDE_BOX);
    shape->Activate(true);
    EXPECT_FALSE(shape->IsActivated());
    EXPECT_TRUE(ModuleOf<ModuleCollideBase>(crate, KindOf::KINDOF_COLLIDE_AGGREGATE)->IsActivated());
    const cVector v(0, 0, 0);
    PhysicsListener& listener = *shape;
    EXPECT_TRUE(listener.OnHybridImpact(nullptr, v, v, 0, 0, 0));
    // The casts choose the overload: a bare nullptr would fit both pointer types and the call
    // would be ambiguous.
    EXPECT_TRUE(listener.OnSceneryImpact(v, v, 0, 0, static_cast<const PhysicsContactPointEvent*>(nullptr)));
    EXPECT_TRUE(listener.OnSceneryImpact(v, v, 0, 0, static_cast<const PhysicsContactInfo*>(nullptr)));
    EXPECT_TRUE(listener.OnEntityImpact(&entity, v, v, v, nullptr, nullptr));
    EXPECT_TRUE(listener.OnEntitySceneryImpact(&entity, v, v, v, nullptr, nullptr));
    EXPECT_TRUE(listener.OnPotentialEntityImpact(&entity, v, v));
    EXPECT_TRUE(listener.OnPotentialSceneryImpact(&entity, v, v));
    EXPECT_TRUE(listener.OnContinuedSceneryImpact(&entity, v, v, v, nullptr, nullptr));
    EXPECT_TRUE(listener.OnContinuedEntityImpact(&entity, v, v, v, nullptr, nullptr));
    // Without a body: the entity's place, the identity rotation, its world matrix.
    EXPECT_EQ(shape->GetPosition().x, 7.0f);
    EXPECT_EQ(shape->GetRotation().w, 1.0f);
    EXPECT_EQ(shape->GetRigidBodyTransform().wa.x, 7.0f);
    EXPECT_EQ(shape->GetMass(), 0.0f);
    // quirk: an active aggregate is never initialised, so it answers 0 every pass.
    Step();
    EXPECT_FALSE(
        ModuleOf<ModuleCollideAggregate>(crate, KindOf::KINDOF_COLLIDE_AGGREGATE)->m_AggregateInitialized);
}

} // namespace
