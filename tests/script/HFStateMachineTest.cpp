#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/core/ElfHash.h"
#include "script/FSMState.h"
#include "script/HFStateMachine.h"
#include "script/ScriptKilnish.h"

namespace
{

std::vector<std::string> g_Log;
// The conditions that hold, by condition id (a transition's script id).
std::map<s32, bool> g_Holds;

bool Condition(HFState*, void*, s32 id)
{
    g_Log.push_back("test" + std::to_string(id));
    return g_Holds[id];
}

// A state that logs entry, update and exit, and may answer a sleep count or
// change state from its entry.
class LoggingState final : public HFState
{
public:
    explicit LoggingState(const std::string& name) : HFState(nullptr, name, -1) {}
    StateReturnType onEnter() override
    {
        g_Log.push_back(m_StateName + "-entry");
        if (onEntry)
            onEntry(*this);
        HFState::onEnter();
        return static_cast<StateReturnType>(answer);
    }
    void onExit(StateExitType kind) override
    {
        g_Log.push_back(m_StateName + "-exit");
        HFState::onExit(kind);
    }
    StateReturnType Update(const cTime& time) override
    {
        g_Log.push_back(m_StateName + "-update");
        HFState::Update(time);
        return static_cast<StateReturnType>(answer);
    }
    s32 answer = STATE_CONTINUE;
    std::function<void(LoggingState&)> onEntry;
};

s32 Id(const char* name)
{
    return static_cast<s32>(ELFHASH::BuildHash(name));
}

// A machine of logging states built from a list: name, done, transitions
// {condition id, target}.
struct StateSpec
{
    const char* name;
    bool done;
    std::vector<std::pair<s32, const char*>> to;
};

LoggingState* Build(HFStateMachineScriptedBase& m, const std::vector<StateSpec>& specs)
{
    LoggingState* first = nullptr;
    for (const StateSpec& s : specs)
    {
        auto* state = new LoggingState(s.name);
        first = first != nullptr ? first : state;
        m.CreateState(s.name, -1, state);
    }
    for (const StateSpec& s : specs)
    {
        std::vector<StateConditionInfo> list;
        for (const auto& [condition, target] : s.to)
            list.push_back({&Condition, target != nullptr ? Id(target) : kHFStateLeave, nullptr, condition});
        list.push_back(kStateConditionEnd);
        m.DefineState(Id(s.name), -1, s.done, list.data());
    }
    return first;
}

class HFStateMachineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Log.clear();
        g_Holds.clear();
    }
    void TearDown() override
    {
        // Every path out of a transition test dropped its depth.
        EXPECT_EQ(HFTransitionDepth::GetSingleton()->transitions, 0);
        EXPECT_EQ(HFTransitionDepth::GetSingleton()->sleepTransitions, 0);
    }
    HFStateMachineScriptedBase m;
    const cTime now{0u};
};

struct EdgeCase
{
    const char* name;
    std::vector<StateSpec> states;
    std::map<s32, bool> holds;
    std::vector<StateReturnType> answers; // InitDefaultState, then each update
    std::vector<std::string> log;
};

class HFStateMachineEdges : public HFStateMachineTest, public ::testing::WithParamInterface<EdgeCase>
{
};

TEST_P(HFStateMachineEdges, Run)
{
    const EdgeCase& c = GetParam();
    Build(m, c.states);
    g_Holds = c.holds;
    std::vector<StateReturnType> answers{m.InitDefaultState()};
    for (std::size_t i = 1; i < c.answers.size(); ++i)
        answers.push_back(m.UpdateStateMachine(now));
    EXPECT_EQ(answers, c.answers);
    EXPECT_EQ(g_Log, c.log);
}

const EdgeCase kEdges[] = {
    {"EmptyMachine", {}, {}, {STATE_FAILURE, STATE_FAILURE, STATE_FAILURE}, {}},
    // A -> B -> C pass within the first entry; B's update never runs.
    {"ChainWithinInit",
     {{"A", false, {{1, "B"}}}, {"B", false, {{2, "C"}}}, {"C", false, {}}},
     {{1, true}, {2, true}},
     {STATE_CONTINUE, STATE_CONTINUE},
     {"A-entry", "test1", "A-exit", "B-entry", "test2", "B-exit", "C-entry", "C-update"}},
    // Only the first of two holding transitions is tested and fires.
    {"FirstTrueWins",
     {{"A", false, {{1, "B"}, {2, "C"}}}, {"B", false, {}}, {"C", false, {}}},
     {{1, true}, {2, true}},
     {STATE_CONTINUE},
     {"A-entry", "test1", "A-exit", "B-entry"}},
    // A done state still updates once; the next update answers done.
    {"DoneOneUpdateLate",
     {{"A", true, {}}},
     {},
     {STATE_CONTINUE, STATE_CONTINUE, STATE_DONE, STATE_DONE},
     {"A-entry", "A-update"}},
    // A target that holds no state leaves the machine without a current state.
    {"TargetWithoutState",
     {{"A", false, {{1, "Nowhere"}}}},
     {{1, true}},
     {STATE_CONTINUE, STATE_FAILURE},
     {"A-entry", "test1", "A-exit"}},
    {"LeaveEntersNone",
     {{"A", false, {{1, nullptr}}}},
     {{1, true}},
     {STATE_CONTINUE, STATE_FAILURE},
     {"A-entry", "test1", "A-exit"}},
};

INSTANTIATE_TEST_SUITE_P(Table, HFStateMachineEdges, ::testing::ValuesIn(kEdges),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(HFStateMachineTest, ACycleStopsAfterNineteenChangesAndResumesNextUpdate)
{
    Build(m, {{"A", false, {{1, "B"}}}, {"B", false, {{1, "A"}}}});
    g_Holds[1] = true;
    EXPECT_EQ(m.InitDefaultState(), STATE_FAILURE);
    auto count = []
    {
        s32 n = 0;
        for (const std::string& line : g_Log)
            n += line.ends_with("-entry") ? 1 : 0;
        return n;
    };
    EXPECT_EQ(count(), 20) << "the default's entry and 19 changes";
    EXPECT_EQ(m.GetCurrentState()->GetName(), "B");
    g_Log.clear();
    EXPECT_EQ(m.UpdateStateMachine(now), STATE_FAILURE);
    EXPECT_EQ(g_Log.front(), "B-update");
    EXPECT_EQ(count(), 19);
}

TEST_F(HFStateMachineTest, AStateWhoseEntryChangesStateLeavesTheNewOneCurrent)
{
    LoggingState* a = Build(m, {{"A", false, {{1, "C"}}}, {"B", false, {}}, {"C", false, {}}});
    g_Holds[1] = true;
    a->onEntry = [this](LoggingState&) { m.SetCurrentState(Id("B")); };
    EXPECT_EQ(m.InitDefaultState(), STATE_CONTINUE);
    // A's own transitions are not tested: the entry moved on to B.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"A-entry", "A-exit", "B-entry"}));
    EXPECT_EQ(m.GetCurrentState()->GetName(), "B");
}

TEST_F(HFStateMachineTest, ASleepingMachineOnlyTestsTransitions)
{
    LoggingState* a = Build(m, {{"A", false, {{1, "B"}}}, {"B", false, {}}});
    a->answer = 3;
    // Without an entity manager the frame is 0: the machine sleeps till frame 3.
    EXPECT_EQ(m.InitDefaultState(), 3);
    EXPECT_EQ(m.m_SleepTill, 3u);
    EXPECT_EQ(m.UpdateStateMachine(now), 3);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"A-entry", "test1", "test1"}));
    g_Holds[1] = true;
    EXPECT_EQ(m.UpdateStateMachine(now), STATE_CONTINUE);
    EXPECT_EQ(m.GetCurrentState()->GetName(), "B");
    EXPECT_EQ(m.m_SleepTill, 0u);
}

TEST_F(HFStateMachineTest, ChildMachinesFinishResetAndAreFound)
{
    Build(m, {{"P", false, {{1, "Q"}}}, {"Q", false, {{2, "P"}}}});
    HFState* p = m.InternalGetState(Id("P"));
    p->CreateChildMachine();
    EXPECT_EQ(m.CreateChildState("P", "X", -1, new LoggingState("X")), 0);
    EXPECT_EQ(m.CreateChildState("P", "Y", -1, new LoggingState("Y")), 1);
    EXPECT_EQ(m.CreateChildState("Q", "Z", -1, new LoggingState("Z")), -1) << "Q has no child machine";
    StateConditionInfo toY[] = {{&Condition, Id("Y"), nullptr, 3}, kStateConditionEnd};
    m.DefineChild(Id("P"), Id("X"), -1, false, toY);
    m.DefineChild(Id("P"), Id("Y"), -1, true, nullptr);

    EXPECT_EQ(m.FindState("X"), -1);
    EXPECT_EQ(m.DoesStateExist("X"), Id("X"));
    EXPECT_EQ(m.FindChildState("P", "Y"), Id("Y"));
    EXPECT_NE(m.GetState(static_cast<u32>(Id("Y"))), nullptr);
    EXPECT_EQ(m.FindParentMachine("Y"), p->GetChildMachine());
    std::string root;
    EXPECT_TRUE(m.FindRootOfState("Y", root));
    EXPECT_EQ(root, "P");
    EXPECT_FALSE(m.FindRootOfState("P", root)) << "a top machine's own state is not reported";

    m.InitDefaultState();
    g_Holds[3] = true;
    m.UpdateStateMachine(now); // P updates, X -> Y in the child's update
    g_Log.clear();
    m.UpdateStateMachine(now);
    // Marked done before P's update; the child's done state runs no update.
    EXPECT_TRUE(m.IsChildMachineDone());
    EXPECT_EQ(g_Log, (std::vector<std::string>{"P-update", "test1"}));

    // Re-entering P restarts the child at X without an exit for Y.
    g_Holds = {{1, true}};
    m.UpdateStateMachine(now);
    EXPECT_EQ(m.GetCurrentState()->GetName(), "Q");
    g_Holds = {{2, true}};
    g_Log.clear();
    m.UpdateStateMachine(now);
    EXPECT_EQ(m.GetCurrentState()->GetName(), "P");
    EXPECT_FALSE(m.IsChildMachineDone());
    EXPECT_EQ(p->GetChildMachine()->GetCurrentState()->GetName(), "X");
    EXPECT_EQ(std::count(g_Log.begin(), g_Log.end(), "Y-exit"), 0);
}

TEST_F(HFStateMachineTest, ResetRunsNoExitAndClearDoes)
{
    Build(m, {{"A", false, {{1, "B"}}}, {"B", false, {}}});
    g_Holds[1] = true;
    m.InitDefaultState();
    g_Holds[1] = false;
    g_Log.clear();
    EXPECT_EQ(m.ResetToDefaultState(), STATE_CONTINUE);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"A-entry", "test1"}));
    m.Clear();
    EXPECT_EQ(g_Log.back(), "A-exit");
    EXPECT_EQ(m.GetCurrentState(), nullptr);
    EXPECT_EQ(m.InitDefaultState(), STATE_FAILURE) << "entered once already";
}

TEST_F(HFStateMachineTest, ATakenNameKeepsTheFirstState)
{
    EXPECT_EQ(m.CreateState("A", 4, new LoggingState("A")), 0);
    EXPECT_EQ(m.CreateState("A", 5, new LoggingState("A")), 0);
    EXPECT_EQ(m.GetNumberOfStates(), 1);
    EXPECT_EQ(m.m_scriptMap.at("A"), 4);
    m.DefineState(Id("Missing"), -1, true, nullptr);
    EXPECT_TRUE(m.m_DoneStates.empty());
    EXPECT_EQ(m.GetDefaultStateId(), kHFStateNone);
}

// Machines nested in the A state of each level, every A to B and B to A test
// holding, behind a row's count of tests that fail: each level's chain of
// changes starts again inside the parent's, so the changes of one call grow
// combinatorially with the nesting unless the call's budget stops them. Each
// change and each test spends one unit of it.
TEST_F(HFStateMachineTest, NestedMachinesStopWhenTheCallsBudgetIsSpent)
{
    static u32 s_Tests = 0;
    static u32 s_Changes = 0;
    struct Counted final : HFState
    {
        explicit Counted(const char* name) : HFState(nullptr, name, -1) {}
        StateReturnType onEnter() override
        {
            ++s_Changes;
            return HFState::onEnter();
        }
    };
    const HFTransitionTest always = [](HFState*, void*, s32)
    {
        ++s_Tests;
        return true;
    };
    const HFTransitionTest never = [](HFState*, void*, s32)
    {
        ++s_Tests;
        return false;
    };
    for (const u32 failing : {0u, 50u})
    {
        HFStateMachineScriptedBase top;
        HFStateMachineScriptedBase* level = &top;
        for (s32 depth = 0; depth < 6; ++depth)
        {
            level->CreateState("A", -1, new Counted("A"));
            level->CreateState("B", -1, new Counted("B"));
            std::vector<StateConditionInfo> toB(failing, {never, Id("B"), nullptr, -1});
            std::vector<StateConditionInfo> toA(failing, {never, Id("A"), nullptr, -1});
            toB.insert(toB.end(), {{always, Id("B"), nullptr, -1}, kStateConditionEnd});
            toA.insert(toA.end(), {{always, Id("A"), nullptr, -1}, kStateConditionEnd});
            level->DefineState(Id("A"), -1, false, toB.data());
            level->DefineState(Id("B"), -1, false, toA.data());
            HFState* a = level->InternalGetState(Id("A"));
            a->CreateChildMachine();
            level = a->GetChildMachine();
        }
        constexpr u32 kBudget = 1000;
        Script::ScriptKilnish::SetLineBudget(kBudget);
        for (s32 call = 0; call < 3; ++call)
        {
            s_Tests = 0;
            s_Changes = 0;
            const StateReturnType r = call == 0 ? top.InitDefaultState() : top.UpdateStateMachine(now);
            EXPECT_EQ(r, STATE_FAILURE) << failing << " " << call;
            // Every call gets a budget of its own, and stays within it.
            EXPECT_GT(s_Tests, failing) << failing << " " << call;
            EXPECT_LE(s_Tests + s_Changes, kBudget) << failing << " " << call;
        }
        Script::ScriptKilnish::SetLineBudget(0);
    }
}

// A machine first entered on a spent budget is not marked entered, so that a
// later call enters it.
TEST_F(HFStateMachineTest, AMachineEnteredOnASpentBudgetIsEnteredLater)
{
    Build(m, {{"A", false, {}}});
    {
        const Script::ScriptKilnish::SharedBudget budget;
        while (Script::ScriptKilnish::SharedBudget::Spend("test"))
        {
        }
        EXPECT_EQ(m.InitDefaultState(), STATE_FAILURE);
        EXPECT_EQ(m.GetCurrentState(), nullptr);
    }
    EXPECT_EQ(m.InitDefaultState(), STATE_CONTINUE);
    ASSERT_NE(m.GetCurrentState(), nullptr);
    EXPECT_EQ(m.GetCurrentState()->GetName(), "A");
    // A reset on a spent budget leaves the machine where it was.
    {
        const Script::ScriptKilnish::SharedBudget budget;
        while (Script::ScriptKilnish::SharedBudget::Spend("test"))
        {
        }
        EXPECT_EQ(m.ResetToDefaultState(), STATE_FAILURE);
        ASSERT_NE(m.GetCurrentState(), nullptr);
        EXPECT_EQ(m.GetCurrentState()->GetName(), "A");
    }
    EXPECT_NE(m.UpdateStateMachine(cTime{0u}), STATE_FAILURE);
}

TEST_F(HFStateMachineTest, MachinesNestAtMostTwentyDeep)
{
    s32 levels = 1;
    for (HFStateMachineScriptedBase* level = &m; levels < 30; ++levels)
    {
        level->CreateState("S", -1, new HFState(nullptr, "S", -1));
        HFState* s = level->InternalGetState(Id("S"));
        s->CreateChildMachine();
        if (s->GetChildMachine() == nullptr)
            break;
        level = s->GetChildMachine();
    }
    EXPECT_EQ(levels, kMaxMachineNesting);
    EXPECT_NE(m.CreateChildState("S", "T", -1, new HFState(nullptr, "T", -1)), -1)
        << "the top still takes states";
}

TEST(FSMState, DefaultsAndPlaceholders)
{
    struct Plain : FSMState
    {
    } plain;
    EXPECT_FALSE(plain.Process());
    EXPECT_EQ(plain.NextStateRequired(), NEXT_STATE_NEVER);
    EXPECT_EQ(plain.GetFSMStateId(), 0);
    EXPECT_EQ(plain.GetFSMGroupId(), 0);
    EXPECT_STREQ(plain.GetDescriptor(), "This should not be used.");
    struct PlainGroup : FSMGroup
    {
    } group;
    EXPECT_STREQ(group.GetDescriptor(), "This should not be used.");
    EXPECT_STREQ(gNullState.GetDescriptor(), "FSMStateIdNull");
    EXPECT_STREQ(gNullGroup.GetDescriptor(), "FSMStateIdNull");
    EXPECT_EQ(gNullGroup.GetFSMStateId(), 0);
    EXPECT_EQ(NEXT_STATE_ALWAYS, 0);
    EXPECT_EQ(NEXT_STATE_SOMETIMES, 1);
}

} // namespace
