// Hierarchical state machines whose states and transition conditions are
// compiled scripts.
//
// A machine holds its states by the hash of their names (ascending), a default
// state (the first defined), done states, the done states of the machines nested
// in its states, a sleep and a current state. A state holds its script, its
// ordered transitions and, optionally, a child machine that it owns.
//
// A state script runs through the script manager with two values: the phase (0
// entry, 1 update, 2 exit) and the owner entity's id. Entering a state tests its
// transitions at once, so a chain of states whose conditions hold passes within
// one call; chains stop after kMaxTransitionDepth - 1 changes with STATE_FAILURE
// (the depth is counted in HFTransitionDepth and dropped on every return).
// The outermost machine call (an update, a change, a reset, a clear, a
// transition test) opens one script line budget, shared by every script it runs
// and by nested machines; each state change and transition test spends one line
// of it too, and a machine whose budget is spent stops with STATE_FAILURE (a
// trace line says so once per call). Machines nest at most kMaxMachineNesting
// deep.
// A machine's states are destroyed with it, and a state's child machine with the
// state. Main thread only, inside the entity update.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/core/cTime.h"
#include "foundation/modules/Module.h"
#include "platform/os/OSTypes.h"

namespace Entities
{
class Entity;
}

enum StateReturnType : s32
{
    STATE_CONTINUE = 0,
    STATE_FAILURE = -2,
    STATE_DONE = -3,
    // Any positive value: sleep that many simulation frames.
};

// No state (an unset default; as a change's target: the default state).
inline constexpr s32 kHFStateNone = 999999;
// As a change's target: leave the current state and enter none.
inline constexpr s32 kHFStateLeave = 999998;

class HFState;
class HFStateMachineScriptedBase;

using HFTransitionTest = bool (*)(HFState* state, void* userData, s32 conditionScriptId);

// One transition of a list handed to DefineState; a null test ends the list.
struct StateConditionInfo
{
    HFTransitionTest m_TestFunc;
    s32 m_ToStateID;
    void* m_pUserData;
    s32 m_ScriptID;
};
inline constexpr StateConditionInfo kStateConditionEnd = {nullptr, kHFStateNone, nullptr, -1};

// The transition depths shared by every state and machine: how many transition
// tests are running inside each other now. Guards raise and drop them.
struct HFTransitionDepth
{
    static constexpr s32 kMaxTransitionDepth = 20;
    s32 transitions = 0;
    s32 sleepTransitions = 0;

    static HFTransitionDepth* GetSingleton();
};

enum StateExitType : s32
{
    STATE_EXIT_CHANGE = 0,
    STATE_EXIT_CLEAR = 1,
};

// Machines nested in states, counting the outermost: a state that deep gets no
// child machine.
inline constexpr s32 kMaxMachineNesting = 20;

class HFState
{
public:
    struct TransitionInfo
    {
        HFTransitionTest m_TestFunc;
        s32 m_ToStateID;
        s32 m_pScriptID;
        void* m_pUserData;
    };

    HFState(Entities::Entity* owner, std::string name, s32 scriptId);
    virtual ~HFState();
    HFState(const HFState&) = delete;
    HFState& operator=(const HFState&) = delete;

    virtual StateReturnType onEnter();
    virtual void onExit(StateExitType kind);
    virtual StateReturnType Update(const cTime& time);
    virtual const std::string& GetName() const { return m_StateName; }
    // Gives the state an empty child machine, none when its machine already
    // nests kMaxMachineNesting deep (a trace line says so).
    virtual void CreateChildMachine();
    virtual void LoadPostProcess() {}

    void DefineTransitionalCondition(HFTransitionTest test, s32 toStateId, void* userData, s32 scriptId,
                                     const char* name);
    [[nodiscard]] StateReturnType CheckForTransitions(s32 status);
    [[nodiscard]] StateReturnType CheckForSleepTransitions(s32 remaining);
    [[nodiscard]] HFStateMachineScriptedBase* GetChildMachine() const { return m_pChildMachine.get(); }
    // Runs the state script with a phase and the owner's id (-1 runs nothing).
    void RunScript(s32 phase, const cTime& time);

    Entities::Entity* m_pOwnerEntity;
    s32 m_ThisID = kHFStateNone;
    std::vector<TransitionInfo> m_Transitions;
    s32 m_ScriptID;
    std::string m_StateName;
    HFStateMachineScriptedBase* m_pParentMachine = nullptr;
    std::unique_ptr<HFStateMachineScriptedBase> m_pChildMachine;
    s32 m_LastSuccessfulTransitionScriptId = -1;

private:
    StateReturnType TestTransitions(s32 answerWhenNone);
};

class HFStateMachineScriptedBase
{
public:
    HFStateMachineScriptedBase() = default;
    virtual ~HFStateMachineScriptedBase();
    HFStateMachineScriptedBase(const HFStateMachineScriptedBase&) = delete;
    HFStateMachineScriptedBase& operator=(const HFStateMachineScriptedBase&) = delete;

    virtual StateReturnType UpdateStateMachine(const cTime& time);
    virtual StateReturnType ResetToDefaultState();
    virtual void Clear();
    // The id of a state of this machine or of a nested one, or -1.
    [[nodiscard]] virtual s32 DoesStateExist(const std::string& name) const;
    // Takes the state (it is destroyed at once when its name is taken); answers
    // the number of names less one.
    virtual s32 CreateState(const std::string& name, s32 scriptId, HFState* state);
    // The id of a state of this machine only, or -1.
    [[nodiscard]] virtual s32 FindState(const std::string& name) const;
    virtual s32 CreateChildState(const std::string& parent, const std::string& child, s32 scriptId,
                                 HFState* state);
    [[nodiscard]] virtual s32 FindChildState(const std::string& parent, const std::string& child) const;
    virtual StateReturnType SetCurrentState(s32 id) { return InternalSetState(id); }
    [[nodiscard]] virtual s32 GetNumberOfStates() const { return static_cast<s32>(m_stateMap.size()); }
    [[nodiscard]] virtual HFStateMachineScriptedBase* FindParentMachine(const std::string& name);
    virtual bool FindRootOfState(const std::string& name, std::string& found) const;
    [[nodiscard]] virtual HFState* GetState(u32 id) const;
    [[nodiscard]] virtual HFState* GetOwnerState() const { return m_OwnerState; }
    virtual void SetOwnerState(HFState* state) { m_OwnerState = state; }
    [[nodiscard]] virtual bool IsDefaultStateInitialized() const { return m_DefaultStateInitialized; }
    [[nodiscard]] virtual bool IsChildMachineDone() const;
    virtual void SetStateMachineDone(bool done) { m_bStateIsDone = done; }
    [[nodiscard]] virtual bool IsDone() const { return m_bStateIsDone; }
    virtual void LoadPostProcess() {}
    virtual s32 DoDebugUpdate(const cTime&, s32 value) { return value; }

    void DefineState(s32 id, s32 scriptId, bool isDoneState, const StateConditionInfo* conditions);
    void DefineChild(s32 parentId, s32 childId, s32 scriptId, bool isDoneState,
                     const StateConditionInfo* conditions);
    StateReturnType InitDefaultState();
    [[nodiscard]] HFState* InternalGetState(s32 id) const;
    StateReturnType InternalSetState(s32 id);

    [[nodiscard]] HFState* GetCurrentState() const { return m_CurrentState; }
    [[nodiscard]] HFState* GetPrevState() const { return m_PrevState; }
    [[nodiscard]] s32 GetDefaultStateId() const { return m_DefaultStateID; }

    std::map<s32, std::unique_ptr<HFState>> m_stateMap;
    std::map<std::string, s32> m_scriptMap;
    std::vector<s32> m_DoneStates;
    std::vector<s32> m_ChildDoneStates;
    u32 m_SleepTill = 0;
    s32 m_DefaultStateID = kHFStateNone;
    HFState* m_CurrentState = nullptr;
    HFState* m_OwnerState = nullptr;
    HFState* m_PrevState = nullptr;
    bool m_DefaultStateInitialized = false;
    u32 m_NowTick = 0;
    bool m_bStateIsDone = false;

private:
    // Step 6 of an update or a state change: a sleep or the transition tests.
    StateReturnType AfterStateCall(HFState* called, StateReturnType r);
};

// The scripted transition test the state-machine modules install: runs the
// condition script with (answer 0, the entity's id or -1) and fires when the
// answer comes back non-zero. userData, when not null, is a
// ScriptedTransitionData.
struct ScriptedTransitionData
{
    Entities::Entity* m_pEntity;
    void* m_pCallingMod;
};
bool ScriptedTransitionTest(HFState* state, void* userData, s32 conditionScriptId);

namespace Entities
{
// The state machines' debug manager: a type only; nothing creates one, so the
// machines write no debug output.
class HFStateMachineDebugManager final : public iModule
{
public:
    const char* GetpModuleName() const override { return "HFStateMachineDebugManager"; }

    struct hfsmEntityDebugInfo
    {
        u32 entityID;
        u32 lineOffset;
    };

    std::vector<hfsmEntityDebugInfo> m_Entities;
    std::string m_EntityName;
    std::string m_FilterName;
    bool m_CommandLineControl = false;
    cTime m_LastCheck;
    bool m_PauseSimulation = false;
    bool m_StepEntityManager = false;
    bool m_LogToFile = false;
    u32 m_LogFrame = 0;
};
} // namespace Entities
