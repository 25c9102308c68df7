/*
 * Exercises FiniteStateMachine with states and groups that append a short mark to one shared
 * string for each call they receive. Tests compare that string with an expected text, so a
 * missing, extra or reordered call fails them. The fixture builds a machine with four states and
 * two groups, and tests that look only at later calls clear the string after their first SetState.
 * A state can also change the machine from inside its own Process, which lets a test check what
 * happens within one frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/finite_state_machine/FiniteStateMachine.h"

namespace
{

// A state that writes its calls into a shared log.
class LoggedState final : public FSMState
{
public:
    LoggedState(s32 id, s32 group, NEXT_STATE_STATUS next, std::string* log)
        : m_Id(id), m_Group(group), m_Next(next), m_pLog(log)
    {
    }
    bool Process() override
    {
        ++m_Processed;
        *m_pLog += "P" + std::to_string(m_Id) + " ";
        if (m_pMachine != nullptr && m_SwitchTo != 0)
        {
            // The target is cleared before SetState, which calls Exit and Enter before it returns,
            // so the switch is made once even if this state is processed again. Zero means no
            // switch is wanted.
            const s32 to = m_SwitchTo;
            m_SwitchTo = 0;
            static_cast<void>(m_pMachine->SetState(to, 0));
        }
        // After a switch this is still the old state's answer, and it decides whether the machine
        // goes on in the same frame.
        return m_AnswerTrue;
    }
    void Enter() override { *m_pLog += "E" + std::to_string(m_Id) + " "; }
    void Exit() override { *m_pLog += "X" + std::to_string(m_Id) + " "; }
    NEXT_STATE_STATUS NextStateRequired() override { return m_Next; }
    s32 GetFSMStateId() override { return m_Id; }
    s32 GetFSMGroupId() override { return m_Group; }

    s32 m_Id;
    s32 m_Group;
    NEXT_STATE_STATUS m_Next;
    std::string* m_pLog;
    bool m_AnswerTrue = false;
    s32 m_Processed = 0;
    FiniteStateMachine* m_pMachine = nullptr;
    s32 m_SwitchTo = 0;
};

class LoggedGroup final : public FSMGroup
{
public:
    LoggedGroup(s32 id, std::string* log) : m_Id(id), m_pLog(log) {}
    void Enter() override { *m_pLog += "GE" + std::to_string(m_Id) + " "; }
    void Exit() override { *m_pLog += "GX" + std::to_string(m_Id) + " "; }
    s32 GetFSMGroupId() override { return m_Id; }
    s32 m_Id;
    std::string* m_pLog;
};

// States 1-4: 1 and 2 in group 1, 3 NEXT_STATE_ALWAYS in group 2, 4 NEVER in no group.
class FiniteStateMachineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Size 6 makes 0 to 5 the usable ids. Id 5 is left unregistered and 6 is the first one out
        // of range; the refusal table needs both.
        ASSERT_TRUE(m_Machine.Initialise(6, 3, "Test"));
        m_States[1] = new LoggedState(1, 1, NEXT_STATE_SOMETIMES, &m_Log);
        m_States[2] = new LoggedState(2, 1, NEXT_STATE_NEVER, &m_Log);
        m_States[3] = new LoggedState(3, 2, NEXT_STATE_ALWAYS, &m_Log);
        m_States[4] = new LoggedState(4, 0, NEXT_STATE_NEVER, &m_Log);
        for (s32 i = 1; i <= 4; ++i)
        {
            ASSERT_TRUE(m_Machine.RegisterState(m_States[i]));
            m_States[i]->m_pMachine = &m_Machine;
        }
        ASSERT_TRUE(m_Machine.SetGroup(new LoggedGroup(1, &m_Log)));
        ASSERT_TRUE(m_Machine.SetGroup(new LoggedGroup(2, &m_Log)));
    }

    std::string m_Log;
    FiniteStateMachine m_Machine;
    // Indexed by state id, so element 0 stays null.
    LoggedState* m_States[5] = {};
};

struct RefusedCase
{
    const char* name;
    s32 state;
    s32 next;
};

class FiniteStateMachineRefusals : public FiniteStateMachineTest,
                                   public ::testing::WithParamInterface<RefusedCase>
{
};

TEST_P(FiniteStateMachineRefusals, ChangeNothingAndCallNothing)
{
    // Starting from state 1 gives a refused call something it could wrongly change: current 1,
    // last 0, group 1.
    ASSERT_TRUE(m_Machine.SetState(1, 0));
    m_Log.clear();
    EXPECT_FALSE(m_Machine.SetState(GetParam().state, GetParam().next));
    EXPECT_EQ(m_Log, "");
    EXPECT_EQ(m_Machine.GetCurrentStateId(), 1);
    EXPECT_EQ(m_Machine.GetLastStateId(), 0);
    EXPECT_EQ(m_Machine.GetCurrentGroupId(), 1);
}

// In the last row state 1 itself is valid and only the next id is refused. The names become part
// of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, FiniteStateMachineRefusals,
    ::testing::Values(RefusedCase{"IdEqualToTheSize", 6, 0}, RefusedCase{"Negative", -1, 0},
                      RefusedCase{"Unregistered", 5, 0}, RefusedCase{"AlwaysWithoutNext", 3, 0},
                      RefusedCase{"AlwaysWithUnregisteredNext", 3, 5}, RefusedCase{"NextOutOfRange", 1, 6}),
    [](const ::testing::TestParamInfo<RefusedCase>& param) { return std::string(param.param.name); });

TEST_F(FiniteStateMachineTest, TransitionsRunExitGroupHooksAndEnterInOrder)
{
    ASSERT_TRUE(m_Machine.SetState(1, 2));
    EXPECT_EQ(m_Machine.GetNextStateId(), 2);
    ASSERT_TRUE(m_Machine.SetState(2, 4)); // same group: no group calls; NEVER drops the next
    EXPECT_EQ(m_Machine.GetNextStateId(), 0);
    ASSERT_TRUE(m_Machine.SetState(3, 4));
    EXPECT_EQ(m_Machine.GetNextStateId(), 4);
    ASSERT_TRUE(m_Machine.SetState(3, 1)); // re-entry runs Exit then Enter
    ASSERT_TRUE(m_Machine.SetState(4, 0));
    // By call: "GE1 E1", "X1 E2", "X2 GX1 GE2 E3", "X3 E3", "X3 GX2 E4". The old state leaves
    // before its group does, and the new group is entered before its state. State 4 has group 0,
    // so no group is entered last.
    EXPECT_EQ(m_Log, "GE1 E1 X1 E2 X2 GX1 GE2 E3 X3 E3 X3 GX2 E4 ");
    EXPECT_EQ(m_Machine.GetLastStateId(), 3);
    EXPECT_EQ(m_Machine.GetCurrentGroupId(), 0);
}

TEST_F(FiniteStateMachineTest, DuplicateRegistrationKeepsTheFirst)
{
    LoggedState other(1, 0, NEXT_STATE_NEVER, &m_Log);
    EXPECT_FALSE(m_Machine.RegisterState(&other));
    // Id 9 is refused for its range, not as a duplicate.
    LoggedState outside(9, 0, NEXT_STATE_NEVER, &m_Log);
    EXPECT_FALSE(m_Machine.RegisterState(&outside));
    EXPECT_EQ(m_Machine.GetState(1), m_States[1]);
}

TEST_F(FiniteStateMachineTest, StateZeroProcessesNothing)
{
    m_Machine.Process();
    EXPECT_EQ(m_Log, "");
    ASSERT_TRUE(m_Machine.SetState(0, 0)); // the placeholder: no Enter of anything
    m_Machine.Process();
    EXPECT_EQ(m_Log, "");
}

TEST_F(FiniteStateMachineTest, AStateAnsweringTrueRunsExactlyOneHundredTimesAFrame)
{
    m_States[4]->m_AnswerTrue = true;
    ASSERT_TRUE(m_Machine.SetState(4, 0));
    m_Machine.Process();
    EXPECT_EQ(m_States[4]->m_Processed, 100);
    m_Machine.Process();
    // Another 100 rather than none: the limit starts afresh with each Process call.
    EXPECT_EQ(m_States[4]->m_Processed, 200);
}

TEST_F(FiniteStateMachineTest, AChangeInsideProcessRunsTheNewStateInTheSameFrame)
{
    m_States[1]->m_AnswerTrue = true;
    m_States[1]->m_SwitchTo = 4;
    ASSERT_TRUE(m_Machine.SetState(1, 0));
    m_Log.clear();
    m_Machine.Process();
    // State 1 answers true after switching, so state 4 runs at once; state 4 answers false, which
    // ends the frame after a single P4.
    EXPECT_EQ(m_Log, "P1 X1 GX1 E4 P4 ");
}

TEST_F(FiniteStateMachineTest, DeInitialiseEmptiesTheMachineWithoutExit)
{
    ASSERT_TRUE(m_Machine.SetState(1, 0));
    m_Log.clear();
    m_Machine.DeInitialise();
    EXPECT_EQ(m_Log, "");
    EXPECT_EQ(m_Machine.GetCurrentStateId(), 0);
    EXPECT_EQ(m_Machine.GetNumberOfStates(), 0);
    EXPECT_FALSE(m_Machine.SetState(1, 0));
    m_Machine.Process();
}

TEST(FiniteStateMachinePlaceholders, NullStateAndGroupAnswerAsPlaceholders)
{
    EXPECT_STREQ(gNullState.GetDescriptor(), "FSMStateIdNull");
    EXPECT_EQ(gNullState.NextStateRequired(), NEXT_STATE_NEVER);
    EXPECT_FALSE(gNullState.Process());
    EXPECT_STREQ(gNullGroup.GetDescriptor(), "FSMStateIdNull");
    EXPECT_EQ(gNullGroup.GetFSMGroupId(), 0);
}

} // namespace
