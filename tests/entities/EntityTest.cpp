/*
 * Checks how an entity drives its modules: update passes, activation, searches, deletion times,
 * dependency levels, messages, script access and variables. Most tests describe modules as
 * ModuleScript values, add them as a blueprint, create an entity from it by name, then check
 * answers, module state or the lines the modules wrote to m_Log. The blueprint has to be added
 * before Create names it. Tests that compare the whole log clear it after Create, so that only the
 * step under test shows. The last test needs no entity and checks the kind-set matching by itself.
 */
#include "entities/ScriptHost.h"
#include "foundation/core/ElfHash.h"
#include "tests/entities/EntityTestSupport.h"

namespace EntityTest
{
namespace
{

using namespace ModuleActivationType;
using namespace ModuleSearchType;
using KindOf::KINDOF_ANY;
using KindOf::KINDOF_COUNTER;
using KindOf::KINDOF_NONE;
using KindOf::KINDOF_TIMER;
using KindOf::KINDOF_TRIGGER;
using UpdateChannelId::CHANNEL_UPDATE_BEGIN;
using UpdateChannelId::CHANNEL_UPDATE_LOCOMOTOR;

using EntityWorld = World;

// One scripted answer and the passes in which the module should then be called.
struct UpdateCase
{
    s32 answer;
    std::vector<int> passesCalled; // of passes 1-7
};

class UpdateAnswers : public World, public ::testing::WithParamInterface<UpdateCase>
{
};

// A module's answer is the number of passes to skip; negative sleeps.
TEST_P(UpdateAnswers, DecideThePassesAModuleRunsIn)
{
    ModuleScript script = Module("U", {}, CHANNEL_UPDATE_BEGIN);
    script.answers = {GetParam().answer};
    AddBlueprint("Updater", {script});
    Entity& entity = EntityOf(Create("Updater", "updater"));
    std::vector<int> called;
    // Seven passes are enough to see an answer of 2 repeat: called in 1, skipped in 2 and 3,
    // called in 4, and again in 7.
    for (int pass = 1; pass <= 7; ++pass)
    {
        // The log keeps growing over the loop, so a pass counts as called only if it added a line.
        const size_t before = Lines("U:update").size();
        entity.Update(cTime(0u));
        if (Lines("U:update").size() > before)
            called.push_back(pass);
    }
    EXPECT_EQ(called, GetParam().passesCalled);
}

// Answer 0 runs in every pass, 2 leaves two passes out between calls, and -1 sleeps after the
// first with nothing to wake it.
INSTANTIATE_TEST_SUITE_P(Entity, UpdateAnswers,
                         ::testing::Values(UpdateCase{0, {1, 2, 3, 4, 5, 6, 7}}, UpdateCase{2, {1, 4, 7}},
                                           UpdateCase{-1, {1}}));

// B runs first because its channel comes before the locomotor channel; A and C share a channel and
// keep their blueprint order. N has no channel, so the list holds three entries for four modules.
TEST_F(EntityWorld, ChannelsOrderTheUpdatesAndSleepersFallAPassLate)
{
    ModuleScript a = Module("A", {}, CHANNEL_UPDATE_LOCOMOTOR);
    ModuleScript b = Module("B", {}, CHANNEL_UPDATE_BEGIN);
    ModuleScript c = Module("C", {}, CHANNEL_UPDATE_LOCOMOTOR);
    ModuleScript none = Module("N"); // no update entry
    AddBlueprint("Channels", {a, b, c, none});
    Entity& entity = EntityOf(Create("Channels", "channels"));
    EXPECT_EQ(entity.GetSimUpdateList().size(), 3u);
    m_Log.clear();
    // quirk: every module answers -1 on this pass, yet they count awake.
    EXPECT_FALSE(entity.Update(cTime(0u)));
    EXPECT_EQ(Lines(":update"), (std::vector<std::string>{"B:update", "A:update", "C:update"}));
    EXPECT_NE(entity.GetFlags() & Entity::kHasSimUpdates, 0u);
    // This pass finds nobody awake, so it answers true and drops the flag that the first pass left
    // set.
    EXPECT_TRUE(entity.Update(cTime(0u))) << "asleep from the pass after";
    EXPECT_EQ(entity.GetFlags() & Entity::kHasSimUpdates, 0u);

    // Index 2 is C, since the module vector keeps blueprint order whatever the channels are.
    // Waking one module brings the entity's flag back at once, before any update.
    entity.WakeFromSleep(entity.GetModuleVectorRef()[2]);
    EXPECT_NE(entity.GetFlags() & Entity::kHasSimUpdates, 0u);
    m_Log.clear();
    entity.Update(cTime(0u));
    // Only C runs; A and B stay asleep although the entity is awake again.
    EXPECT_EQ(m_Log, (std::vector<std::string>{"C:update"}));
    entity.WakeFromSleep(entity.GetModuleVectorRef()[3]); // no entry: nothing
    entity.WakeFromSleep(nullptr);
}

// More entries than the list holds inside the entity keep the same order.
TEST_F(EntityWorld, LongUpdateListsStaySortedByChannel)
{
    using namespace UpdateChannelId;
    // By channel the order is begin, AI, physics, contain. Two channels occur twice to test ties:
    // b stays before d, and a before f, as in the blueprint.
    const Entities::UpdateChannelId::UpdateChannelId channels[] = {
        CHANNEL_UPDATE_CONTAIN, CHANNEL_UPDATE_AI,    CHANNEL_UPDATE_PHYSICS,
        CHANNEL_UPDATE_AI,      CHANNEL_UPDATE_BEGIN, CHANNEL_UPDATE_CONTAIN};
    std::vector<ModuleScript> modules;
    // Names the modules a to f by index, so the log shows directly where each entry was sorted to.
    for (int i = 0; i < 6; ++i)
        modules.push_back(Module(std::string(1, static_cast<char>('a' + i)), {}, channels[i]));
    AddBlueprint("Long", modules);
    Entity& entity = EntityOf(Create("Long", "long"));
    EXPECT_EQ(entity.GetSimUpdateList().size(), 6u);
    m_Log.clear();
    entity.Update(cTime(0u));
    EXPECT_EQ(Lines(":update"), (std::vector<std::string>{"e:update", "b:update", "d:update", "c:update",
                                                          "a:update", "f:update"}));
}

// Creation only marks the add hook as owed; the first update runs it and clears the mark. The log
// is not cleared here, because the test also needs to see that Create itself did not run the hook.
TEST_F(EntityWorld, TheBaseUpdateRunsTheOwedAddHookOnceAndSleeps)
{
    AddBlueprint("Owed", {Module("O", {}, CHANNEL_UPDATE_BEGIN)});
    Entity& entity = EntityOf(Create("Owed", "owed"));
    EXPECT_TRUE(entity.GetModuleVectorRef()[0]->m_bNeedToAddToWorld);
    EXPECT_TRUE(Lines("O:added").empty());
    entity.Update(cTime(0u));
    entity.Update(cTime(0u));
    EXPECT_EQ(Lines("O:added").size(), 1u);
    EXPECT_FALSE(entity.GetModuleVectorRef()[0]->m_bNeedToAddToWorld);
}

// A request to change activation, with the state of three modules before and after it. Both state
// lists follow the order T1, T2, C.
struct ActivationCase
{
    // Becomes part of the gtest name, so it must be unique in the suite and hold no spaces or
    // punctuation.
    const char* name;
    Entities::ModuleActivationType::ModuleActivationType type;
    std::vector<KindOf::KindOf> request;
    // kAnySeed turns the seed filter off; another value limits the change to modules with that
    // seed.
    s32 seed;
    std::vector<bool> before; // modules T1 (timer, seed 1), T2 (timer, seed 2), C (counter, seed 1)
    std::vector<bool> after;
    // What ChangeModuleActivation should return; in these cases it is false exactly when no module
    // changed.
    bool answer;
};

class Activation : public World, public ::testing::WithParamInterface<ActivationCase>
{
};

// Builds the same three modules for every case, puts them in the start state, sends one request
// and compares all three, so a change to a module outside the request fails too.
TEST_P(Activation, ChangesTheModulesOfTheKindsBySeed)
{
    const ActivationCase& c = GetParam();
    ModuleScript t1 = Module("T1", {KINDOF_TIMER});
    t1.seed = 1;
    ModuleScript t2 = Module("T2", {KINDOF_TIMER});
    t2.seed = 2;
    ModuleScript counter = Module("C", {KINDOF_COUNTER});
    counter.seed = 1;
    AddBlueprint("Switches", {t1, t2, counter});
    Entity& entity = EntityOf(Create("Switches", "switches"));
    const auto& modules = entity.GetModuleVectorRef();
    // Sets each module explicitly, so a case does not depend on the state Create left.
    for (size_t i = 0; i < 3; ++i)
        c.before[i] ? modules[i]->Activate(false) : modules[i]->Deactivate();
    // The kinds are gathered into one bit set. This matters for the specific types, which want a
    // module's kind to match the request exactly: timer plus counter matches neither a timer nor a
    // counter.
    KindOfBits request;
    for (KindOf::KindOf kind : c.request)
        request.set(static_cast<size_t>(kind));
    EXPECT_EQ(entity.ChangeModuleActivation(request, c.type, c.seed), c.answer);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(modules[i]->IsActivated(), c.after[i]) << "module " << i;
}

// Seed 1 with any kind picks T1 and C but not T2. Activating the first timer from 0,1,0 gives
// 1,0,0, as T2 belongs to the same family. The variant that deactivates others ends at 0,1,0: T2,
// the last match, stays on. Toggling all timers from 1,0,0 swaps the two, while toggling the first
// only turns T1 off. The type value 9 is none of the types used above; it changes nothing and
// answers false.
INSTANTIATE_TEST_SUITE_P(
    Entity, Activation,
    ::testing::Values(
        ActivationCase{"ActivateAll", ACTIVATE_ALL, {KINDOF_TIMER}, kAnySeed, {0, 0, 0}, {1, 1, 0}, true},
        ActivationCase{"ActivateAllSeed2", ACTIVATE_ALL, {KINDOF_TIMER}, 2, {0, 0, 0}, {0, 1, 0}, true},
        ActivationCase{"ActivateAllSeed1AnyKind", ACTIVATE_ALL, {KINDOF_ANY}, 1, {0, 0, 0}, {1, 0, 1}, true},
        ActivationCase{"ActivateFirstDeactivatesItsFamily",
                       ACTIVATE_FIRST,
                       {KINDOF_TIMER},
                       kAnySeed,
                       {0, 1, 0},
                       {1, 0, 0},
                       true},
        ActivationCase{
            "ActivateSpecific", ACTIVATE_SPECIFIC, {KINDOF_COUNTER}, kAnySeed, {0, 0, 0}, {0, 0, 1}, true},
        ActivationCase{"ActivateSpecificNeedsExactlyTheKind",
                       ACTIVATE_SPECIFIC,
                       {KINDOF_COUNTER, KINDOF_TIMER},
                       kAnySeed,
                       {0, 0, 0},
                       {0, 0, 0},
                       false},
        ActivationCase{"FirstDeactivateOthersLeavesTheLast",
                       ACTIVATE_FIRST_DEACTIVATE_OTHERS,
                       {KINDOF_TIMER},
                       kAnySeed,
                       {0, 0, 0},
                       {0, 1, 0},
                       true},
        ActivationCase{"DeactivateAll",
                       DEACTIVATE_ALL,
                       {KINDOF_TIMER, KINDOF_COUNTER},
                       kAnySeed,
                       {1, 1, 1},
                       {0, 0, 0},
                       true},
        ActivationCase{
            "DeactivateFirst", DEACTIVATE_FIRST, {KINDOF_TIMER}, kAnySeed, {1, 1, 1}, {0, 1, 1}, true},
        ActivationCase{
            "DeactivateSpecific", DEACTIVATE_SPECIFIC, {KINDOF_TIMER}, kAnySeed, {1, 1, 1}, {0, 0, 1}, true},
        ActivationCase{"ToggleFirst", TOGGLE_FIRST, {KINDOF_TIMER}, kAnySeed, {1, 0, 0}, {0, 0, 0}, true},
        ActivationCase{"ToggleAll", TOGGLE_ALL, {KINDOF_TIMER}, kAnySeed, {1, 0, 0}, {0, 1, 0}, true},
        ActivationCase{
            "NothingToChange", DEACTIVATE_ALL, {KINDOF_TRIGGER}, kAnySeed, {1, 1, 1}, {1, 1, 1}, false},
        ActivationCase{"OtherType",
                       static_cast<Entities::ModuleActivationType::ModuleActivationType>(9),
                       {KINDOF_TIMER},
                       kAnySeed,
                       {0, 0, 0},
                       {0, 0, 0},
                       false}),
    [](const ::testing::TestParamInfo<ActivationCase>& p) { return std::string(p.param.name); });

// Two timers (seeds 5 and 6), the second also a trigger; the searches.
TEST_F(EntityWorld, FindModuleOfTypeBySearchType)
{
    ModuleScript first = Module("T5", {KINDOF_TIMER});
    first.seed = 5;
    // T5 starts inactive while T6 keeps the script's default, which sets up the reordering checked
    // below.
    first.initialActivated = false;
    ModuleScript second = Module("T6", {KINDOF_TIMER, KINDOF_TRIGGER}); // specific: trigger
    second.seed = 6;
    AddBlueprint("Search", {first, second});
    Entity& entity = EntityOf(Create("Search", "search"));
    // The pointers are taken by blueprint position, which does not change when activation reorders
    // the search.
    ModuleBase* t5 = entity.GetModuleVectorRef()[0];
    ModuleBase* t6 = entity.GetModuleVectorRef()[1];
    // t6 became active while t5, first of the timers, was not: t6 moved ahead.
    EXPECT_EQ(entity.FindModuleOfType(KINDOF_TIMER, MS_FIRST_OF_TYPE, 0), t6);
    // Leaves T5 active and T6 inactive. The expectations in the table below rest on this state, so
    // a change here means working them out again.
    t6->Deactivate();
    t5->Activate(false); // t6 is first and inactive: t5 moves ahead again
    EXPECT_EQ(entity.FindModuleOfType(KINDOF_TIMER, MS_FIRST_OF_TYPE, 0), t5);

    // A kind-specific search goes by the module's specific kind alone: seed 6 with timer finds
    // nothing, because T6 is specifically a trigger, yet the plain seed search finds T6 as a
    // timer. The active searches for a trigger answer null only because T6 is off.
    const struct
    {
        KindOf::KindOf kind;
        Entities::ModuleSearchType::ModuleSearchType type;
        s32 seed;
        ModuleBase* expected;
    } cases[] = {
        {KINDOF_TIMER, MS_ACTIVE_ONLY, 0, t5},
        {KINDOF_TIMER, MS_KINDOFSPECIFIC, 0, t5},
        {KINDOF_TRIGGER, MS_KINDOFSPECIFIC, 0, t6},
        {KINDOF_TIMER, MS_FIRST_WITH_SEED, 6, t6},
        {KINDOF_TIMER, MS_FIRST_WITH_SEED, kAnySeed, nullptr}, // no wildcard here
        {KINDOF_TIMER, MS_ACTIVE_KINDOFSPECIFIC, 0, t5},
        {KINDOF_TRIGGER, MS_ACTIVE_KINDOFSPECIFIC, 0, nullptr},
        {KINDOF_TIMER, MS_ACTIVE_AND_SEED, 5, t5},
        {KINDOF_TIMER, MS_KINDOFSPECIFIC_SEED, 6, nullptr},
        {KINDOF_TRIGGER, MS_KINDOFSPECIFIC_SEED, 6, t6},
        {KINDOF_TRIGGER, MS_ACTIVE_KINDOFSPECIFIC_SEED, 6, nullptr},
        {KINDOF_TIMER, MS_ACTIVE_KINDOFSPECIFIC_SEED, 5, t5},
        {KINDOF_TRIGGER, MS_FIRST_OF_TYPE, 0, t6},
        {KINDOF_COUNTER, MS_FIRST_OF_TYPE, 0, nullptr},
        {KINDOF_TIMER, ModuleSearchType_TOTAL, 0, nullptr},
        // quirk: no module stands under "no kind" or "every kind".
        {KINDOF_NONE, MS_FIRST_OF_TYPE, 0, nullptr},
        {KINDOF_ANY, MS_FIRST_OF_TYPE, 0, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(entity.FindModuleOfType(c.kind, c.type, c.seed), c.expected) << c.kind << " " << c.type;
}

// The due time is the clock in milliseconds plus the delay. Flagging again does not move it; the
// flag has to be cleared first.
TEST_F(EntityWorld, AFlaggedEntityKeepsItsFirstDueTime)
{
    AddBlueprint("Box", {Module("B")});
    Entity& entity = EntityOf(Create("Box", "box"));
    // Game time has four units to the millisecond here, so 4000 is 1000 ms and the due time is
    // 1000 + 500 = 1500.
    KESTRA::Clocks::m_GameClock[0] = cTime(4000u); // 1000 ms
    entity.FlagForDeletion(true, 500);
    EXPECT_EQ(entity.GetTimeForDeletion(), 1500u);
    KESTRA::Clocks::m_GameClock[0] = cTime(8000u);
    // At 2000 ms a fresh request would give 2500, but the earlier 1500 stands.
    entity.FlagForDeletion(true, 500);
    EXPECT_EQ(entity.GetTimeForDeletion(), 1500u);
    // True because the clock, at 2000 ms, has passed 1500.
    EXPECT_TRUE(entity.IsFlaggedForDeletion());
    entity.FlagForDeletion(false, 0);
    EXPECT_FALSE(entity.IsFlaggedForDeletion());
    // With the old time cleared the delay counts from now: 2000 + 500 = 2500.
    entity.FlagForDeletion(true, 500);
    EXPECT_EQ(entity.GetTimeForDeletion(), 2500u);
    // A request alone is not enough: the entity reads as flagged only once its due time has come,
    // and 2500 is still ahead.
    EXPECT_FALSE(entity.IsFlaggedForDeletion());
}

// An entity's level is one above what it depends on, and its container counts as a dependency.
// With b inside a and c depending on b, the levels are a 0, b 1, c 2.
TEST_F(EntityWorld, DependencyLevelsAndContainment)
{
    AddBlueprint("Box", {Module("B")});
    Entity& a = EntityOf(Create("Box", "a"));
    Entity& b = EntityOf(Create("Box", "b"));
    Entity& c = EntityOf(Create("Box", "c"));
    EXPECT_EQ(a.GetDependencyLevel(), 0);
    c.AddDependency(b.GetId());
    b.SetIsContained(CONTAINED_BY_ENTITY, a.GetId());
    // Levels are read after a Step, which brings them up to date with the new links.
    Step();
    EXPECT_EQ(c.GetDependencyLevel(), 2);
    EXPECT_EQ(b.GetDependencyLevel(), 1);

    a.AddDependency(c.GetId()); // a cycle: finite
    Step();
    // Within a cycle no exact level is demanded, only one from 0 to the number of entities.
    const s32 level = c.GetDependencyLevel();
    EXPECT_GE(level, 0);
    EXPECT_LE(level, 3);

    // Undoes the containment and the cycle, so b falls back to 0 and c, which still depends on b,
    // to 1. The unknown id adds nothing to c's level.
    b.SetIsContained(NOT_CONTAINED, a.GetId());
    a.RemoveDependency(c.GetId());
    c.AddDependency(0x1234); // no such entity: dropped at the next computation
    Step();
    EXPECT_EQ(c.GetDependencyLevel(), 1);
    EXPECT_EQ(b.GetDependencyLevel(), 0);
    // No check follows; the loop passes by running to its end.
    for (u32 id = 1; id <= 7; ++id)
        a.AddDependency(b.GetId() + id); // six slots; the seventh is ignored
}

// False means that no module claimed the message, not that it went undelivered: both modules
// logged it, in blueprint order.
TEST_F(EntityWorld, LoadFinishedReachesEveryModuleAndAnswersFalseUnheard)
{
    AddBlueprint("Two", {Module("X"), Module("Y")});
    const u32 id = Create("Two", "two");
    m_Log.clear();
    EXPECT_FALSE(m_Manager->SendMessageToEntity(
        id, MessageGenericNoData<KilnorMessage::MESSAGE_ENTITY_LOAD_FINISHED>(), kNoEntity));
    EXPECT_EQ(m_Log, (std::vector<std::string>{"X:loaded", "Y:loaded"}));
}

// A script host that does nothing except number string literals, which is all the string seed read
// below needs.
class StringHost final : public IScriptHost
{
public:
    void CreateAllScriptsForEntity(Entity&) override {}
    void DestroyAllScriptsForEntity(Entity&) override {}
    void CreateScriptForEntity(Entity&, s32, s32) override {}
    s32 GetScriptIdByName(const char*) const override { return -1; }
    s32 GetScriptIdByHash(u32) const override { return -1; }
    bool ExecuteScript(s32, const cTime&, s32*, u32) override { return false; }
    // Gives 12 for text starting with r and 13 for other text, so a wrong string passed in shows
    // up as 13. The text must not be null.
    s32 RegisterStringLiteral(const char* text) override { return text[0] == 'r' ? 12 : 13; }
    const char* GetStringLiteral(s32) const override { return nullptr; }
    void BeginSimulation() override {}
    void StopSimulation() override {}
};

// Reads go to the first module that passes the seed and activity filters. Attribute 1 is the seed
// and attribute 2 the string seed, which comes back as the number the script host gives its text.
TEST_F(EntityWorld, ScriptsReadTheBaseAttributesOfTheFirstPassingModule)
{
    StringHost host;
    // The host is a local object, so it has to be unset before the test returns. An ASSERT that
    // left early would skip that and keep a dangling pointer; the checks here are EXPECTs.
    SetScriptHost(&host);
    ModuleScript inactive = Module("I");
    inactive.seed = 3;
    inactive.initialActivated = false;
    ModuleScript active = Module("A");
    active.seed = 9;
    AddBlueprint("Readers", {inactive, active});
    Entity& entity = EntityOf(Create("Readers", "readers"));
    // Set on the blueprint after the entity exists, so the read has to fetch it from there and not
    // from a copy made at creation.
    entity.GetModuleVectorRef()[1]->m_pBlueprint->m_StringSeed = "red";
    const s32 baseGet = static_cast<s32>(ELFHASH::BuildHash("ModuleBaseGet"));
    // Pins the hash value, as a script passes the number and not the name.
    EXPECT_EQ(static_cast<u32>(baseGet), 0x0CD27F04u);
    s32 value = 0;
    EXPECT_TRUE(entity.GetKilnishModuleData(baseGet, 1, value, kAnySeed, true, true));
    EXPECT_EQ(value, 9);
    EXPECT_TRUE(entity.GetKilnishModuleData(baseGet, 1, value, kAnySeed, false, true));
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(entity.GetKilnishModuleData(baseGet, 0, value, kAnySeed, false, true));
    EXPECT_EQ(value, 0);
    // Seed 9 selects A, whose text "red" the host numbers 12.
    EXPECT_TRUE(entity.GetKilnishModuleData(baseGet, 2, value, 9, false, true));
    EXPECT_EQ(value, 12);
    // Three ways to fail: an attribute past the last one, another hash, and a seed that no module
    // has.
    EXPECT_FALSE(entity.GetKilnishModuleData(baseGet, 3, value, kAnySeed, false, true));
    EXPECT_FALSE(entity.GetKilnishModuleData(baseGet + 1, 0, value, kAnySeed, false, true));
    EXPECT_FALSE(entity.GetKilnishModuleData(baseGet, 1, value, 4, false, true));
    // quirk: the entity answers that it offered the write, though no module
    // took it (the base's attributes are read-only to scripts).
    EXPECT_TRUE(entity.SetKilnishModuleData(baseGet, 1, 5, kAnySeed, false, true, false));
    EXPECT_TRUE(entity.SetKilnishModuleData(baseGet, 1, 5, kAnySeed, false, true, true));
    SetScriptHost(nullptr);
    // The read still succeeds without a host; only the value falls back to -1.
    EXPECT_TRUE(entity.GetKilnishModuleData(baseGet, 2, value, 9, false, true));
    EXPECT_EQ(value, -1) << "no script manager keeps string literals";
}

// The smallest variable module: it keeps one number and leaves messages unhandled.
class VariableModule final : public ModuleVariableValue
{
public:
    using ModuleVariableValue::ModuleVariableValue;
    bool HandleMessage(const Message&, u32) override { return false; }
    void LoadPostProcess() override {}
    s32 GetVariableValue() override { return m_Value; }
    void SetVariableValue(s32 value) override { m_Value = value; }

    s32 m_Value = 0;
};

// Makes a VariableModule whose variable name follows from the seed: 1 gives "Lives", any other
// seed "Coins".
class VariableBlueprint final : public BlueprintModuleBase
{
public:
    explicit VariableBlueprint(s32 seed)
    {
        SetKindOf(KindOf::KINDOF_VARIABLE);
        m_Seed = seed;
    }
    ModuleBase* InstantiateModule(Entity& entity) override
    {
        auto* module = new VariableModule(this, entity);
        // Only the hash of the name is stored. The test finds "Lives" as "LIVES" and "lives", so
        // the match ignores case.
        module->m_NameHash = ELFHASH::BuildHash(m_Seed == 1 ? "Lives" : "Coins");
        return module;
    }
};

// Builds the blueprint by hand, since AddBlueprint takes ModuleScript values and these modules
// have their own classes.
TEST_F(EntityWorld, VariablesLiveInTheVariableModules)
{
    auto blueprint = std::make_unique<Blueprint>(SmallString("Vars", SmallString::STRING_STATIC));
    blueprint->AddBlueprintModule(new VariableBlueprint(1));
    blueprint->AddBlueprintModule(new VariableBlueprint(2));
    // Hands the blueprint over and leaves the local pointer empty, so its modules have to be added
    // first.
    Blueprints().AddBlueprint(std::move(blueprint));
    Entity& entity = EntityOf(Create("Vars", "vars"));
    entity.SetVariable("LIVES", 3);
    // Seed 2 is the "Coins" module, so a value written by seed can be read back by name, and the
    // other way round.
    entity.SetVariableBySeed(2, 40);
    EXPECT_EQ(entity.GetVariable("lives"), 3);
    EXPECT_EQ(entity.GetVariable("Coins"), 40);
    EXPECT_EQ(entity.GetVariableBySeed(1), 3);
    // quirk: -1 answers both a missing variable and one that holds -1.
    entity.SetVariable("Lives", -1);
    EXPECT_EQ(entity.GetVariable("Lives"), -1);
    EXPECT_EQ(entity.GetVariable("Missing"), -1);
    EXPECT_EQ(entity.GetVariableBySeed(7), -1);
    // HasVariable tells the two apart.
    EXPECT_TRUE(entity.HasVariable("lives"));
    EXPECT_FALSE(entity.HasVariable("Missing"));
    // A null name is accepted and answers false.
    EXPECT_FALSE(entity.HasVariable(nullptr));
    entity.SetVariable("Missing", 5); // nothing
}

// The set holds KINDOF_ANY beside its two kinds, which is why a request for KINDOF_ANY alone
// passes both the any and the all rule by ordinary bit matching.
TEST(KindOfSets, MatchRules)
{
    const KindOfBits timerTrigger = MakeKindOfBits({KINDOF_ANY, KINDOF_TIMER, KINDOF_TRIGGER});
    const KindOfBits any = MakeKindOfBits({KINDOF_ANY});
    const KindOfBits empty;
    EXPECT_TRUE(KindOfBitsMatch(timerTrigger, MakeKindOfBits({KINDOF_TIMER}), MatchAnyBits));
    EXPECT_TRUE(KindOfBitsMatch(timerTrigger, MakeKindOfBits({KINDOF_TIMER, KINDOF_TRIGGER}), MatchAllBits));
    // The counter bit is not in the set, so not all requested bits are present.
    EXPECT_FALSE(KindOfBitsMatch(timerTrigger, MakeKindOfBits({KINDOF_COUNTER}), MatchAllBits));
    EXPECT_TRUE(KindOfBitsMatch(timerTrigger, any, MatchAnyBits));
    EXPECT_TRUE(KindOfBitsMatch(timerTrigger, any, MatchAllBits));
    EXPECT_FALSE(KindOfBitsMatch(timerTrigger, any, MatchNoBits));
    // An empty request shares no bit with the set, so the any rule fails and the no-bits rule
    // holds.
    EXPECT_FALSE(KindOfBitsMatch(timerTrigger, empty, MatchAnyBits));
    EXPECT_TRUE(KindOfBitsMatch(timerTrigger, empty, MatchNoBits));
}

} // namespace
} // namespace EntityTest
