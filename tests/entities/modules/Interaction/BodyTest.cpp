// Bodies, damagers and death modules: health, damage states, reports and
// effects, driven by damage and impact messages.
#include <gtest/gtest.h>

#include "entities/KilnorMessage.h"
#include "entities/MessagePayloads.h"
#include "entities/modules/Body/ModuleBody.h"
#include "entities/modules/Collide/CollidePayloads.h"
#include "entities/modules/Collide/ModuleCollide.h"
#include "tests/entities/modules/Interaction/InteractionSupport.h"

namespace
{

using namespace InteractionTest;
using BodyDamageState::BDS_DAMAGED;
using BodyDamageState::BDS_DESTROYED;
using BodyDamageState::BDS_PRISTINE;
using BodyDamageState::BDS_REALLYDAMAGED;

// Gives each effect its own recorder, so a test can tell which effect ran and how often. One
// attacker entity collects the damage and kill reports.
class BodyTest : public ModuleTest::World
{
protected:
    void SetUp() override
    {
        World::SetUp();
        // The effects are registered here, ahead of the bodies, which refer to them only by the
        // hash of their names. A changed name has to be changed in MakeBody too.
        AddBlueprint("FxDamaged", {new RecordingFX(m_Damaged)});
        AddBlueprint("FxReally", {new RecordingFX(m_Really)});
        AddBlueprint("FxDestroyed", {new RecordingFX(m_Destroyed)});
        AddBlueprint("FxHit", {new RecordingFX(m_Hit)});
        AddBlueprint("Attacker", {new RecorderBlueprint({KilnorMessage::MESSAGE_DAMAGER_REPORT,
                                                         KilnorMessage::MESSAGE_KILLER_REPORT},
                                                        m_Reports)});
        m_Attacker = Create("Attacker", "Attacker1");
    }

    // Makes a body with its own blueprint and returns the entity id. A negative initial health
    // means "start at the maximum", so 0 can still be passed as a real starting value.
    u32 MakeBody(f32 maxHealth, f32 damaged, f32 really, f32 initial = -1.0f)
    {
        auto* body = new BlueprintModuleBodyGeneric();
        body->m_MaxHealth = maxHealth;
        body->m_InitialHealth = initial < 0.0f ? maxHealth : initial;
        body->m_DamagedHealth = damaged;
        body->m_ReallyDamagedHealth = really;
        const u32 fx[3] = {ELFHASH::BuildHash("FxDamaged"), ELFHASH::BuildHash("FxReally"),
                           ELFHASH::BuildHash("FxDestroyed")};
        // Each list receives a single entry: a pointer to its own element of the array and a count
        // of 1.
        EXPECT_TRUE(body->m_DamagedFX.Assign(&fx[0], 1));
        EXPECT_TRUE(body->m_ReallyDamagedFX.Assign(&fx[1], 1));
        EXPECT_TRUE(body->m_DestroyedFX.Assign(&fx[2], 1));
        body->m_HitDamageFX = ELFHASH::BuildHash("FxHit");
        // The counter keeps names apart when a test makes several bodies: the first is blueprint
        // "Body1" with entity "Body1_A".
        const std::string name = "Body" + std::to_string(++m_Bodies);
        AddBlueprint(name.c_str(), {body});
        return Create(name.c_str(), (name + "_A").c_str());
    }
    // Dereferences the result without a check, so the id must belong to an entity that has a body
    // module.
    ModuleBodyBase& Body(u32 id) { return *ModuleOf<ModuleBodyBase>(id, KindOf::KINDOF_BODY); }
    // Sends damage with no projectile and with the attacker set, since the reports go back to the
    // attacker. The health can be read right after the call, with no Step in between.
    void Hit(u32 body, f32 damage)
    {
        const BodyDamageData data{kNoEntity, m_Attacker, damage};
        m_Manager->SendMessageToEntity(
            body, MessageGeneric<BodyDamageData, KilnorMessage::MESSAGE_BODY_DAMAGE>(data), kNoEntity);
    }

    std::vector<FXRun> m_Damaged, m_Really, m_Destroyed, m_Hit;
    std::vector<Received> m_Reports;
    u32 m_Attacker = 0;
    s32 m_Bodies = 0;
};

// The rows run in order on one body, so each starts from the health the one before left: 100 - 30
// = 70 is under 80, 70 - 30 = 40 is under 50, and 40 - 50 stops at 0. The effect counts add up
// over the rows, while the reports are cleared for each row.
TEST_F(BodyTest, ThreeHitsWalkEveryStateAndTheLastReportsTheKill)
{
    const u32 body = MakeBody(100.0f, 80.0f, 50.0f);
    struct Row
    {
        f32 damage;
        f32 health;
        s32 state;
        size_t damagedRuns, reallyRuns, destroyedRuns;
        s32 report;
    };
    const Row rows[] = {
        {30.0f, 70.0f, BDS_DAMAGED, 1, 0, 0, KilnorMessage::MESSAGE_DAMAGER_REPORT},
        {30.0f, 40.0f, BDS_REALLYDAMAGED, 1, 1, 0, KilnorMessage::MESSAGE_DAMAGER_REPORT},
        {50.0f, 0.0f, BDS_DESTROYED, 1, 1, 1, KilnorMessage::MESSAGE_KILLER_REPORT},
        // A destroyed body keeps 0, runs nothing and reports damage, not a kill.
        {10.0f, 0.0f, BDS_DESTROYED, 1, 1, 1, KilnorMessage::MESSAGE_DAMAGER_REPORT},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.damage);
        m_Reports.clear();
        Hit(body, row.damage);
        // Lets the world take a step before the reports are counted; the health and state checks
        // in other tests do without it.
        Step();
        EXPECT_EQ(Body(body).GetCurrentHealth(), row.health);
        EXPECT_EQ(Body(body).GetDamageState(), row.state);
        EXPECT_EQ(m_Damaged.size(), row.damagedRuns);
        EXPECT_EQ(m_Really.size(), row.reallyRuns);
        EXPECT_EQ(m_Destroyed.size(), row.destroyedRuns);
        ASSERT_EQ(m_Reports.size(), 1u);
        EXPECT_EQ(m_Reports[0].id, row.report);
        EXPECT_EQ(m_Reports[0].sender, body);
    }
    // The hit effect runs only while there was health to lose.
    EXPECT_EQ(m_Hit.size(), 3u);
}

// 100 - 60 = 40 is under both 80 and 50. The body takes the worst state it reached, and the effect
// of the skipped state does not run.
TEST_F(BodyTest, OneHitPastTwoThresholdsTakesOneStep)
{
    const u32 body = MakeBody(100.0f, 80.0f, 50.0f);
    Hit(body, 60.0f);
    EXPECT_EQ(Body(body).GetCurrentHealth(), 40.0f);
    EXPECT_EQ(Body(body).GetDamageState(), BDS_REALLYDAMAGED);
    EXPECT_TRUE(m_Damaged.empty());
    EXPECT_EQ(m_Really.size(), 1u);
}

// quirk: with the default thresholds of -1 a body goes from pristine straight
// to destroyed.
TEST_F(BodyTest, DefaultThresholdsGoFromPristineToDestroyed)
{
    const u32 body = MakeBody(100.0f, -1.0f, -1.0f);
    // Leaves a health of 1, which is above both thresholds of -1, so the body is still pristine.
    Hit(body, 99.0f);
    EXPECT_EQ(Body(body).GetDamageState(), BDS_PRISTINE);
    // Health is now 0, which is not below -1 either. Being destroyed therefore depends on the
    // health running out and not on a threshold.
    Hit(body, 1.0f);
    EXPECT_EQ(Body(body).GetDamageState(), BDS_DESTROYED);
}

// quirk: the body takes damage while inactive.
TEST_F(BodyTest, AnInactiveBodyStillTakesDamage)
{
    const u32 body = MakeBody(100.0f, 80.0f, 50.0f);
    // The flag is checked before the hit, so the damage is known to arrive at an inactive body.
    Body(body).Deactivate();
    ASSERT_FALSE(Body(body).IsActivated());
    Hit(body, 30.0f);
    EXPECT_EQ(Body(body).GetCurrentHealth(), 70.0f);
}

TEST_F(BodyTest, NegativeDamageHealsUpToTheMaximumWithoutABetterState)
{
    const u32 body = MakeBody(100.0f, 80.0f, 50.0f);
    Hit(body, 30.0f);
    // Taken after the first hit, so the last check shows that healing adds no run of the hit
    // effect.
    const size_t hits = m_Hit.size();
    // 70 + 50 would be 120, but health stops at the maximum of 100. The state stays damaged even
    // at full health, so code that reads the state must not take it as a measure of the current
    // health.
    Hit(body, -50.0f);
    EXPECT_EQ(Body(body).GetCurrentHealth(), 100.0f);
    EXPECT_EQ(Body(body).GetDamageState(), BDS_DAMAGED);
    EXPECT_EQ(m_Hit.size(), hits);
}

// The getter and the setter use different scales: 50 of 200 reads as 0.25, while SetPercentHealth
// takes 50 for one half. A value from the getter must be multiplied by 100 before it goes back in.
TEST_F(BodyTest, PercentHealthIsAFractionAndSetPercentTakesAPercentage)
{
    const u32 body = MakeBody(200.0f, -1.0f, -1.0f, 50.0f);
    EXPECT_FLOAT_EQ(Body(body).GetPercentHealth(), 0.25f);
    Body(body).SetPercentHealth(50.0f);
    EXPECT_EQ(Body(body).GetCurrentHealth(), 100.0f);
    // DoPercentDamage takes percentage points off.
    Body(body).DoPercentDamage(10.0f);
    // The points are taken from the maximum: 10 % of 200 is 20, which leaves 80. Counted from the
    // current 100 it would have left 90.
    EXPECT_EQ(Body(body).GetCurrentHealth(), 80.0f);
}

// The message has the right id but no payload, so the body has no damage value to apply and sends
// no report.
TEST_F(BodyTest, ADataDrivenDamageMessageIsIgnored)
{
    const u32 body = MakeBody(100.0f, 80.0f, 50.0f);
    m_Manager->SendMessageToEntity(body, MessageDataDrivenNoData(KilnorMessage::MESSAGE_BODY_DAMAGE),
                                   kNoEntity);
    EXPECT_EQ(Body(body).GetCurrentHealth(), 100.0f);
    EXPECT_TRUE(m_Reports.empty());
}

// quirk: no score hook is installed, so an award only answers.
TEST_F(BodyTest, AwardsOnlyAnswer)
{
    const u32 body = MakeBody(100.0f, 80.0f, 50.0f);
    EXPECT_EQ(ModuleBodyBase::s_PlayerScoreCallback, nullptr);
    EXPECT_FALSE(Body(body).AwardDamagePoints(m_Attacker)); // pristine awards 0
    // The award belongs to the current damage state, so setting the pristine one is enough to turn
    // the answer for an unhurt body from false to true.
    Body(body).SetPointsAward(BDS_PRISTINE, 5);
    EXPECT_TRUE(Body(body).AwardDamagePoints(m_Attacker));
    // The award is still 5 here, so the false comes from the missing attacker.
    EXPECT_FALSE(Body(body).AwardDamagePoints(kNoEntity));
}

TEST_F(BodyTest, ScriptReadsComeFromTheBlueprintAtTheRegisteredIndexes)
{
    const u32 body = MakeBody(100.0f, 80.0f, 50.0f);
    // Lowers the current health to 70, so the 100 read below can only be the maximum from the
    // blueprint.
    Hit(body, 30.0f);
    s32 value = 0;
    ASSERT_TRUE(EntityOf(body).GetKilnishModuleData(
        Hash("ModuleBodyBaseGet"), Index("ModuleBodyBaseGet", "MaxHealth"), value, 0, false, false));
    // Script values travel in an s32. A float keeps its bits and is not rounded to a whole number,
    // so the expected value is the bit pattern of 100.0f, not the integer 100.
    EXPECT_EQ(value, std::bit_cast<s32>(100.0f));
    ASSERT_TRUE(EntityOf(body).GetKilnishModuleData(
        Hash("ModuleBodyBaseGet"), Index("ModuleBodyBaseGet", "PointsDeadAward"), value, 0, false, false));
    // MakeBody does not set this attribute, so 250 is the default of the blueprint.
    EXPECT_EQ(value, 250);
    ASSERT_TRUE(EntityOf(body).GetKilnishModuleData(
        Hash("ModuleBodyGenericGet"), Index("ModuleBodyGenericGet", "HitDamageFX"), value, 0, false, false));
    // Hashes are unsigned; the cast back undoes the trip through the signed script value.
    EXPECT_EQ(static_cast<u32>(value), ELFHASH::BuildHash("FxHit"));
}

// Takes over the helpers of BodyTest unchanged and gives the damager tests a suite name of their
// own.
class DamagerTest : public BodyTest
{
};

// The speed check decides only about the damage. The collision count is looked at even for a slow
// impact, and reaching the limit switches the damager off.
TEST_F(DamagerTest, ASlowImpactSendsNothingButStillCounts)
{
    auto* damager = new BlueprintModuleDamager();
    // One collision is enough to use up the damager.
    damager->m_NumTimesToCauseDamage = 1;
    AddBlueprint("Dart", {new BlueprintModuleCollideSphere(), damager});
    AddBlueprint("Target", {new BlueprintModuleCollideBox(), new BlueprintModuleBodyGeneric()});
    const u32 dart = Create("Dart", "Dart1");
    const u32 target = Create("Target", "Target1");
    auto* ownCollide = ModuleOf<ModuleCollideBase>(dart, KindOf::KINDOF_COLLIDE);
    auto* otherCollide = ModuleOf<ModuleCollideBase>(target, KindOf::KINDOF_COLLIDE);
    otherCollide->m_DamageMultiplier = 2.0f;
    // Delivers the impact message by hand instead of letting two bodies collide, so the velocity
    // and the collision count have to be set directly on the collide modules.
    auto impact = [&]
    {
        const EntityImpactData data{target, {}, {}, {}};
        m_Manager->SendMessageToEntity(dart, MessageOnEntityImpact(data), kNoEntity);
    };
    // Speed 2 is below the minimum 3: no damage, but the count reached deactivates.
    otherCollide->m_PrevVelocity = cVector(2.0f, 0.0f, 0.0f);
    // Equals the limit of 1 set above, so the next impact message finds the count reached.
    ownCollide->m_CollisionCount = 1;
    impact();
    EXPECT_EQ(Body(target).GetCurrentHealth(), 100.0f);
    EXPECT_FALSE(ModuleOf<ModuleDamager>(dart, KindOf::KINDOF_DAMAGER)->IsActivated());
    // The damager is inactive by now, and a further impact leaves the target at full health.
    impact();
    EXPECT_EQ(Body(target).GetCurrentHealth(), 100.0f);
}

TEST_F(DamagerTest, AFastImpactDamagesByTheOtherSidesMultiplier)
{
    AddBlueprint("Dart", {new BlueprintModuleCollideSphere(), new BlueprintModuleDamager()});
    AddBlueprint("Target", {new BlueprintModuleCollideBox(), new BlueprintModuleBodyGeneric()});
    const u32 dart = Create("Dart", "Dart1");
    const u32 target = Create("Target", "Target1");
    auto* otherCollide = ModuleOf<ModuleCollideBase>(target, KindOf::KINDOF_COLLIDE);
    otherCollide->m_DamageMultiplier = 2.0f;
    // A speed of 4 passes the minimum of 3. It is read from the collide module of the target, as
    // the dart is given no velocity here.
    otherCollide->m_PrevVelocity = cVector(0.0f, 4.0f, 0.0f);
    m_Manager->SendMessageToEntity(dart, MessageOnEntityImpact(EntityImpactData{target, {}, {}, {}}),
                                   kNoEntity);
    // The loss is 20 with a multiplier of 2, so 10 of damage was doubled. The multiplier is that
    // of the entity that was hit, not one set on the dart.
    EXPECT_EQ(Body(target).GetCurrentHealth(), 80.0f);
    // A data-driven 223 has no payload and is ignored.
    m_Manager->SendMessageToEntity(dart, MessageDataDrivenNoData(KilnorMessage::MESSAGE_ON_ENTITY_IMPACT),
                                   kNoEntity);
    EXPECT_EQ(Body(target).GetCurrentHealth(), 80.0f);
}

// Both slots name the same recorder, so the number of runs tells the cases apart: two with both
// set, one with the first alone, and none with the second alone.
TEST_F(BodyTest, DeathRunsTheSecondEffectOnlyAfterTheFirst)
{
    struct Row
    {
        bool first, second;
        size_t runs;
    };
    const Row rows[] = {{true, true, 2}, {false, true, 0}, {true, false, 1}};
    s32 n = 0;
    for (const Row& row : rows)
    {
        // Lives for one row only, while the effect blueprint keeps writing to it by reference. The
        // effect name is therefore new for each row, so a later row does not run an old recorder.
        std::vector<FXRun> runs;
        const std::string fx = "FxDeath" + std::to_string(n);
        AddBlueprint(fx.c_str(), {new RecordingFX(runs)});
        auto* death = new BlueprintModuleDeathGeneric();
        // kNoEntity in an effect slot means that the slot is empty.
        death->m_DeathFX = row.first ? ELFHASH::BuildHash(fx.c_str()) : kNoEntity;
        death->m_DeathFX_1 = row.second ? ELFHASH::BuildHash(fx.c_str()) : kNoEntity;
        // The counter moves on only here, after the effect name was built, so the effect and the
        // blueprint of a row share a number.
        const std::string name = "Mortal" + std::to_string(n++);
        AddBlueprint(name.c_str(), {death});
        const u32 id = Create(name.c_str(), (name + "_A").c_str());
        m_Manager->SendMessageToEntity(id, MessageGenericNoData<KilnorMessage::MESSAGE_BODY_DEATH>(),
                                       kNoEntity);
        EXPECT_EQ(runs.size(), row.runs);
        // Removes the entity before its row ends, so it is gone when the vector of runs is
        // destroyed.
        m_Manager->DeleteEntity(id, false, false);
    }
}

} // namespace
