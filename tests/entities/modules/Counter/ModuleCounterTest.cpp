/*
 * Exercises the counter, variable and score modules inside the simulated world of the shared test
 * support. The fixtures build a blueprint, register it under a name, create an entity from it and
 * fetch the entity's module. The tests then drive that module by direct calls, by messages sent
 * through the manager or by script tables read and written by hashed name and index. Effects are
 * checked from outside as well as on the module: alerts in the record kept by a listener, script
 * runs in the script double, values through the entity.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "entities/KilnorMessage.h"
#include "entities/modules/Counter/ModuleCounter.h"
#include "tests/entities/modules/ModuleTestSupport.h"

namespace
{

using namespace ModuleTest;

constexpr s32 kAlert1 = KilnorMessage::MESSAGE_ALERT_1;

class CounterTest : public World
{
protected:
    // Sets the first trigger alone; alerts two to five keep the constructed default, so small test
    // values can set off nothing but alert one. The new entity's id is left in m_Id.
    ModuleCounter* Counter(s32 value, s32 alert1, const char* name = "Count")
    {
        auto* blueprint = static_cast<BlueprintModuleCounter*>(BlueprintModuleCounter::Construct());
        blueprint->Value = value;
        blueprint->Alert1TriggerValue = alert1;
        AddBlueprint(name, {blueprint});
        m_Id = Create(name, name);
        return ModuleOf<ModuleCounter>(m_Id, KindOf::KINDOF_COUNTER);
    }
    u32 m_Id = kNoEntity;
};

enum class Op
{
    kIncrement,
    kDecrement,
    kSet,
    kSetSilent,
};

struct CounterCase
{
    const char* name;
    s32 start;
    Op op;
    // Read by kSet and kSetSilent only; the stepping operations ignore it, so their cases pass 0.
    s32 value;
    bool fires;
};

class CounterAlerts : public CounterTest, public ::testing::WithParamInterface<CounterCase>
{
};

// An alert fires when a change lands on its trigger or passes over it, in either direction: 2 to 5
// and 5 to 2 both cross 3. Starting on the trigger and leaving it does not count, so 3 to 4 and 3
// to 7 stay quiet, yet setting 3 over 3 lands on it and fires.
TEST_P(CounterAlerts, AlertOneAtThree)
{
    const CounterCase& c = GetParam();
    Listener("Ear", {245, 246, 247, 248, 249});
    ModuleCounter* counter = Counter(c.start, 3);
    ASSERT_NE(counter, nullptr);
    switch (c.op)
    {
    case Op::kIncrement:
        counter->Increment();
        break;
    case Op::kDecrement:
        counter->Decrement();
        break;
    case Op::kSet:
        counter->SetNewValue(c.value, false);
        break;
    case Op::kSetSilent:
        counter->SetNewValue(c.value, true);
        break;
    }
    // The whole record is compared, id and time together, so a quiet case must leave it empty and
    // a firing case must show exactly one alert. No step runs between the operation and the
    // reading of the clock, which keeps the times equal.
    std::vector<std::pair<s32, s32>> expected;
    if (c.fires)
        expected.emplace_back(kAlert1, NowMs());
    EXPECT_EQ(HeardIds("Ear"), expected) << c.name;
}

// Tests are named by index because gtest accepts only letters, digits and underscores there, and
// the case names contain spaces. The readable name appears in the failure message instead.
INSTANTIATE_TEST_SUITE_P(Counter, CounterAlerts,
                         ::testing::Values(CounterCase{"2 up to 3", 2, Op::kIncrement, 0, true},
                                           CounterCase{"4 down to 3", 4, Op::kDecrement, 0, true},
                                           CounterCase{"3 up to 4", 3, Op::kIncrement, 0, false},
                                           CounterCase{"jump 2 to 5", 2, Op::kSet, 5, true},
                                           CounterCase{"jump 5 to 2", 5, Op::kSet, 2, true},
                                           CounterCase{"jump 2 to 5 silently", 2, Op::kSetSilent, 5, false},
                                           CounterCase{"3 set to 3", 3, Op::kSet, 3, true},
                                           CounterCase{"jump from 3 away", 3, Op::kSet, 7, false}),
                         [](const ::testing::TestParamInfo<CounterCase>& param)
                         { return std::to_string(param.index); });

// The default trigger is an ordinary number and not an off switch: a counter that reaches or
// crosses it raises its alerts. Going to 1000 stays clear of it, while 1000 to -1000000 crosses
// it.
TEST_F(CounterTest, DefaultAlertsWaitForMinus999999)
{
    Listener("Ear", {245, 246, 247, 248, 249});
    auto* blueprint = static_cast<BlueprintModuleCounter*>(BlueprintModuleCounter::Construct());
    EXPECT_EQ(blueprint->Alert5TriggerValue, kCounterNoTrigger);
    AddBlueprint("Plain", {blueprint});
    m_Id = Create("Plain", "Plain");
    ModuleCounter* counter = ModuleOf<ModuleCounter>(m_Id, KindOf::KINDOF_COUNTER);
    counter->SetNewValue(1000, false);
    EXPECT_TRUE(m_Heard.empty());
    counter->SetNewValue(-1000000, false);
    // Every alert sits on -999999: the jump passes over all five.
    EXPECT_EQ(HeardIds("Ear").size(), 5u);
    EXPECT_EQ(HeardIds("Ear")[4].first, 249);
}

TEST_F(CounterTest, AlertScriptsRunWithTheirBlockAndScriptAccessReadsTheModule)
{
    m_Scripts.AddScript("Bump");
    auto* blueprint = static_cast<BlueprintModuleCounter*>(BlueprintModuleCounter::Construct());
    blueprint->Alert2TriggerValue = 1;
    blueprint->Alert2Script = "Bump";
    AddBlueprint("Scripted", {blueprint});
    m_Id = Create("Scripted", "Scripted");
    Step();
    ModuleCounter* counter = ModuleOf<ModuleCounter>(m_Id, KindOf::KINDOF_COUNTER);
    // The count goes from 0 to 1 and so lands on alert two's trigger, which starts the script
    // during the call itself, with no further step.
    counter->Increment();
    ASSERT_EQ(m_Scripts.m_Runs.size(), 1u);
    EXPECT_EQ(m_Scripts.m_Runs[0].name, "Bump");
    EXPECT_EQ(m_Scripts.m_Runs[0].time, 10000) << "the time of the latest update";
    // The first value handed to the script is the id of the entity that owns the counter.
    EXPECT_EQ(m_Scripts.m_Runs[0].values[0], static_cast<s32>(m_Id));

    Entity& entity = EntityOf(m_Id);
    s32 v = 0;
    ASSERT_TRUE(entity.GetKilnishModuleData(Hash("ModuleCounterGet"), Index("ModuleCounterGet", "Value"), v,
                                            0, false, false));
    EXPECT_EQ(v, 1);
    ASSERT_TRUE(entity.GetKilnishModuleData(
        Hash("ModuleCounterGet"), Index("ModuleCounterGet", "Alert2TriggerValue"), v, 0, false, false));
    EXPECT_EQ(v, 1);
    ASSERT_TRUE(entity.GetKilnishModuleData(Hash("ModuleCounterGet"),
                                            Index("ModuleCounterGet", "Alert2Script"), v, 0, false, false));
    // A script field is read as an index into the string literals, so the name has to be looked up
    // from the number returned.
    EXPECT_STREQ(m_Scripts.GetStringLiteral(v), "Bump");
    EXPECT_FALSE(counter->GetKilnishModuleData(Hash("ModuleCounterGet"),
                                               Index("ModuleCounterGet", "Alert2EntityParam"), v));
    EXPECT_FALSE(counter->GetKilnishModuleData(Hash("ModuleCounterGet"), 21, v));
    // Index 0 sets the value without alerts.
    ASSERT_TRUE(
        counter->SetKilnishModuleData(Hash("ModuleCounterSet"), Index("ModuleCounterSet", "Value"), 1));
    EXPECT_EQ(counter->GetValue(), 1);
    // The value was already 1, and setting a trigger value over itself would fire if alerts were
    // on. A run count still at one therefore proves that the table write is silent.
    EXPECT_EQ(m_Scripts.m_Runs.size(), 1u);
}

class VariableTest : public World
{
protected:
    // Fills every initial value whatever the type, each with a different number, so that reading
    // the wrong field shows up. The type is part of the blueprint name, as in VarHealth3, which
    // keeps the names distinct when one test creates several.
    ModuleVariable* Variable(const char* name, s32 type, u32& id)
    {
        auto* blueprint = static_cast<BlueprintModuleVariable*>(BlueprintModuleVariable::Construct());
        blueprint->Name = name;
        blueprint->DataType = type;
        blueprint->IntInitialVal = 12;
        blueprint->FloatInitialVal = 1.5f;
        blueprint->BoolInitialVal = true;
        blueprint->EntityInitialVal = 0x1234;
        blueprint->BlueprintInitialVal = 0x5678;
        blueprint->ScriptInitialVal = "Later";
        const std::string blueprintName = std::string("Var") + name + std::to_string(type);
        AddBlueprint(blueprintName.c_str(), {blueprint});
        id = Create(blueprintName.c_str(), blueprintName.c_str());
        return ModuleOf<ModuleVariable>(id, KindOf::KINDOF_VARIABLE);
    }
};

TEST_F(VariableTest, TheInitialValueFollowsTheTypeAndIsTakenOnFirstRead)
{
    // Indexed by data type. Type 6 reads the integer's 12 like type 0, and type 7 has no value and
    // gives -1. The entry for type 5 is not compared, since that pass checks against the script's
    // index and continues.
    const s32 expected[] = {12, FloatBits(1.5f), 1, 0x1234, 0x5678, -1, 12, -1};
    for (s32 type = 0; type < 8; ++type)
    {
        u32 id = 0;
        ModuleVariable* variable = Variable("Health", type, id);
        ASSERT_NE(variable, nullptr);
        // Creation alone must not fix the value. The script case depends on this, because its name
        // can only be resolved once the script has been added.
        EXPECT_FALSE(variable->m_Initialized);
        if (type == 5)
        {
            // quirk pinned: the script loads after the variable and is still found.
            const s32 later = m_Scripts.AddScript("Later");
            EXPECT_EQ(EntityOf(id).GetVariable("Health"), later);
            continue;
        }
        EXPECT_EQ(EntityOf(id).GetVariable("Health"), expected[type]) << "type " << type;
        EXPECT_TRUE(variable->m_Initialized);
    }
}

TEST_F(VariableTest, MessageAndEntityCallsSetOnlyTheNamedVariable)
{
    u32 id = 0;
    ModuleVariable* variable = Variable("Lives", 0, id);
    // Deactivated before any message, so the sets below also show that a variable, unlike a score,
    // still takes messages while inactive.
    variable->Deactivate();
    const char* other = "Score";
    m_Manager->SendMessageToEntity(
        id, MessageGeneric<VariableData, KilnorMessage::MESSAGE_VARIABLE_SET>({other, 9}), kNoEntity);
    EXPECT_EQ(EntityOf(id).GetVariable("Lives"), 12);
    // A separate buffer with the same text, so the name has to match by its characters and not by
    // the address of a literal.
    const std::string lives = "Lives";
    m_Manager->SendMessageToEntity(
        id, MessageGeneric<VariableData, KilnorMessage::MESSAGE_VARIABLE_SET>({lives.c_str(), 3}), kNoEntity);
    EXPECT_EQ(EntityOf(id).GetVariable("Lives"), 3) << "active or not";
    m_Manager->SendMessageToEntity(id, MessageDataDrivenNoData(KilnorMessage::MESSAGE_VARIABLE_SET),
                                   kNoEntity);
    EXPECT_EQ(EntityOf(id).GetVariable("Lives"), 3) << "no payload: ignored";
    EntityOf(id).SetVariable("Lives", 8);
    EXPECT_EQ(variable->GetVariableValue(), 8);

    s32 v = 0;
    ASSERT_TRUE(
        variable->GetKilnishModuleData(Hash("ModuleVariableGet"), Index("ModuleVariableGet", "Name"), v));
    EXPECT_STREQ(m_Scripts.GetStringLiteral(v), "Lives");
    ASSERT_TRUE(variable->GetKilnishModuleData(Hash("ModuleVariableGet"),
                                               Index("ModuleVariableGet", "FloatInitialVal"), v));
    EXPECT_EQ(v, FloatBits(1.5f));
    EXPECT_FALSE(variable->SetKilnishModuleData(Hash("ModuleVariableSet"), 0, 1));
}

class ScoreTest : public World
{
protected:
    ModuleScore* Score()
    {
        auto* blueprint = static_cast<BlueprintModuleScore*>(BlueprintModuleScore::Construct());
        AddBlueprint("Scorer", {blueprint});
        m_Id = Create("Scorer", "Scorer");
        return ModuleOf<ModuleScore>(m_Id, KindOf::KINDOF_SCORE);
    }
    // Goes through the message and not DoAddScore, so the module's handling of inactive state
    // applies. The result is dropped because the inactive test expects no effect.
    void Add(s32 score)
    {
        m_Manager->SendMessageToEntity(
            m_Id, MessageGeneric<ScoreData, KilnorMessage::MESSAGE_SCORE_ADD>({score, sat_Target}),
            kNoEntity);
    }
    u32 m_Id = kNoEntity;
};

TEST_F(ScoreTest, TheMultiplierRules)
{
    ModuleScore* score = Score();
    ASSERT_TRUE(score->SetMultiplier(2.5f));
    Add(3);
    EXPECT_EQ(score->OnGetScore(nullptr), 7) << "2.5 × 3 truncated";
    // The stamp holds four ticks for each unit of the world's clock, so 10000 is stored as 40000.
    EXPECT_EQ(score->m_LastScoreStamp.m_Ticks, 10000 * 4);
    // 4.5 is still under the maximum of 5, so the first increment is let through and ends at 5.5;
    // the second finds 5.5 and is refused.
    ASSERT_TRUE(score->SetMultiplier(4.5f));
    score->IncrementMultiplier();
    EXPECT_FLOAT_EQ(score->GetMultiplier(), 5.5f) << "quirk: the test comes before the addition";
    score->IncrementMultiplier();
    EXPECT_FLOAT_EQ(score->GetMultiplier(), 5.5f);
    EXPECT_FALSE(score->SetMultiplier(6.0f));
    EXPECT_FLOAT_EQ(score->GetMultiplier(), 5.5f);
    ASSERT_TRUE(score->SetMultiplier(1.5f));
    // One less would be 0.5, and the decrement leaves 1.5 alone instead, although the set message
    // further down may store 0.5.
    score->DecrementMultiplier();
    EXPECT_FLOAT_EQ(score->GetMultiplier(), 1.5f);
    m_Manager->SendMessageToEntity(m_Id, MessageGenericNoData<KilnorMessage::MESSAGE_SCORE_MUX_INCREMENT>(),
                                   kNoEntity);
    EXPECT_FLOAT_EQ(score->GetMultiplier(), 2.5f);
    m_Manager->SendMessageToEntity(m_Id, MessageGeneric<f32, KilnorMessage::MESSAGE_SCORE_MUX_SET>(0.5f),
                                   kNoEntity);
    EXPECT_FLOAT_EQ(score->GetMultiplier(), 0.5f) << "any value up to the maximum";
    m_Manager->SendMessageToEntity(m_Id, MessageGenericNoData<KilnorMessage::MESSAGE_SCORE_MUX_RESET>(),
                                   kNoEntity);
    EXPECT_FLOAT_EQ(score->GetMultiplier(), 1.0f);
}

TEST_F(ScoreTest, DataDrivenAndInactiveMessagesAreIgnored)
{
    ModuleScore* score = Score();
    EXPECT_FALSE(m_Manager->SendMessageToEntity(
        m_Id, MessageDataDrivenNoData(KilnorMessage::MESSAGE_SCORE_ADD), kNoEntity));
    m_Manager->SendMessageToEntity(m_Id, MessageDataDrivenNoData(KilnorMessage::MESSAGE_SCORE_MUX_SET),
                                   kNoEntity);
    EXPECT_EQ(score->OnGetScore(nullptr), 0);
    EXPECT_FLOAT_EQ(score->GetMultiplier(), 1.0f);
    score->Deactivate();
    Add(5);
    EXPECT_EQ(score->OnGetScore(nullptr), 0);
}

// The two steps overflow differently: score times multiplier is clamped, then added to the total
// with wraparound. INT_MAX × 5 clamps to INT_MAX; the next 1 × 5 adds 5, where the first unit
// reaches INT_MIN and the other four give INT_MIN + 4.
TEST_F(ScoreTest, HugeScoresSaturateAndTheTotalWraps)
{
    ModuleScore* score = Score();
    ASSERT_TRUE(score->SetMultiplier(5.0f));
    score->DoAddScore(INT_MAX, sat_Death);
    EXPECT_EQ(score->OnGetScore(nullptr), INT_MAX) << "the product saturates";
    score->DoAddScore(1, sat_Target);
    EXPECT_EQ(score->OnGetScore(nullptr), INT_MIN + 4) << "the total wraps";
    s32 v = 0;
    ASSERT_TRUE(
        score->GetKilnishModuleData(Hash("ModuleScoreGet"), Index("ModuleScoreGet", "MultiplierMax"), v));
    EXPECT_EQ(v, FloatBits(5.0f));
}

} // namespace
