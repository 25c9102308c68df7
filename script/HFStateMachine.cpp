/*
 * Runs hierarchical state machines. An update settles the done flags, honours a pending sleep,
 * then calls the current state's Update and tests that state's transitions. A transition that
 * fires calls back into its machine, which exits the old state, enters the new one and tests the
 * new one's transitions in turn, so changes recurse rather than loop; the shared depth counters
 * and the script budget bound that recursion. A state drives its child machine from inside its own
 * Update. States must be created before they are defined, and InitDefaultState must run before
 * updates do anything.
 */
#include "script/HFStateMachine.h"

#include <utility>

#include "entities/Entity.h"
#include "entities/ManagerEntity.h"
#include "foundation/core/ElfHash.h"
#include "foundation/core/Trace.h"
#include "foundation/loop/Clocks.h"
#include "script/ManagerScriptKilnish.h"
#include "script/ScriptKilnish.h"

namespace
{

cTime ActiveGameClock()
{
    return KESTRA::Clocks::m_GameClock[KESTRA::Clocks::m_ActiveTimeline];
}

using Budget = Script::ScriptKilnish::SharedBudget;

// Spends one unit of the machine call's budget for a state change or a
// transition test; false stops the machine.
bool SpendUnit()
{
    return Budget::Spend("state machine");
}

// Raises one depth for the life of a transition test.
class DepthGuard
{
public:
    explicit DepthGuard(s32& depth) : m_Depth(depth) { ++m_Depth; }
    ~DepthGuard() { --m_Depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    [[nodiscard]] bool TooDeep() const { return m_Depth >= HFTransitionDepth::kMaxTransitionDepth; }

private:
    s32& m_Depth;
};

} // namespace

HFTransitionDepth* HFTransitionDepth::GetSingleton()
{
    static HFTransitionDepth s_Depth;
    return &s_Depth;
}

// ---- states

HFState::HFState(Entities::Entity* owner, std::string name, s32 scriptId)
    : m_pOwnerEntity(owner), m_ScriptID(scriptId), m_StateName(std::move(name))
{
}

// Defined here, where HFStateMachineScriptedBase is a complete type: HFState owns one through a
// unique_ptr, and the header has only a forward declaration of it at that point.
HFState::~HFState() = default;

void HFState::RunScript(s32 phase, const cTime& time)
{
    const Budget budget;
    Script::ManagerScriptKilnish* scripts = Script::ManagerScriptKilnish::GetSingleton();
    if (m_ScriptID == -1 || scripts == nullptr || Budget::Spent())
        return;
    // The owner's id falls back to -1 when the state has no owner entity. Nothing is read back
    // from the array after the call.
    s32 values[2] = {phase, m_pOwnerEntity != nullptr ? static_cast<s32>(m_pOwnerEntity->GetId()) : -1};
    scripts->ExecuteScript(m_ScriptID, time, values, 2);
}

StateReturnType HFState::onEnter()
{
    RunScript(0, ActiveGameClock());
    if (HFStateMachineScriptedBase* child = m_pChildMachine.get())
    {
        // The first entry starts the child at its default state; a later entry restarts it there.
        // The reset can return early on a spent budget before it clears the done flag, so the flag
        // is cleared here as well.
        if (!child->IsDefaultStateInitialized())
            (void)child->InitDefaultState();
        else
        {
            (void)child->ResetToDefaultState();
            child->SetStateMachineDone(false);
        }
    }
    return STATE_CONTINUE;
}

void HFState::onExit(StateExitType)
{
    RunScript(2, ActiveGameClock());
}

StateReturnType HFState::Update(const cTime& time)
{
    RunScript(1, time);
    if (HFStateMachineScriptedBase* child = m_pChildMachine.get())
        (void)child->UpdateStateMachine(time);
    return STATE_CONTINUE;
}

void HFState::CreateChildMachine()
{
    // Counts the machine about to be created plus every machine above this state. A state in the
    // 19th nested machine reaches depth 20 and gets its child; one in the 20th reaches 21 and is
    // refused.
    s32 depth = 1;
    for (const HFStateMachineScriptedBase* m = m_pParentMachine; m != nullptr;
         m = m->GetOwnerState() != nullptr ? m->GetOwnerState()->m_pParentMachine : nullptr)
    {
        if (++depth > kMaxMachineNesting)
        {
            Trace::Line(Trace::kScripts, "state %s: machines nest %d deep, no child machine",
                        m_StateName.c_str(), kMaxMachineNesting);
            return;
        }
    }
    m_pChildMachine = std::make_unique<HFStateMachineScriptedBase>();
    m_pChildMachine->SetOwnerState(this);
}

void HFState::DefineTransitionalCondition(HFTransitionTest test, s32 toStateId, void* userData, s32 scriptId,
                                          const char*)
{
    m_Transitions.push_back({test, toStateId, scriptId, userData});
}

StateReturnType HFState::TestTransitions(s32 answerWhenNone)
{
    // By index: a test may run scripts that add transitions.
    for (std::size_t i = 0; i < m_Transitions.size(); ++i)
    {
        if (!SpendUnit())
            return STATE_FAILURE;
        // Copied, because a test that appends to m_Transitions can reallocate the vector and leave
        // a reference dangling. Transitions are tried in the order they were defined, and the
        // first to fire ends the search.
        const TransitionInfo t = m_Transitions[i];
        if (t.m_TestFunc != nullptr && t.m_TestFunc(this, t.m_pUserData, t.m_pScriptID))
        {
            m_LastSuccessfulTransitionScriptId = t.m_pScriptID;
            return m_pParentMachine != nullptr ? m_pParentMachine->InternalSetState(t.m_ToStateID)
                                               : STATE_FAILURE;
        }
    }
    return static_cast<StateReturnType>(answerWhenNone);
}

// The guard stays raised while a nested change runs, and the state entered by that change checks
// its own transitions one level deeper. A negative status tests nothing and answers
// STATE_CONTINUE.
StateReturnType HFState::CheckForTransitions(s32 status)
{
    const Budget budget;
    const DepthGuard guard(HFTransitionDepth::GetSingleton()->transitions);
    if (guard.TooDeep())
        return STATE_FAILURE;
    if (status != STATE_CONTINUE)
        return STATE_CONTINUE;
    return TestTransitions(STATE_CONTINUE);
}

// The frames left to sleep come back as the answer when no test fires. A test that does fire ends
// the sleep early, since InternalSetState clears m_SleepTill.
StateReturnType HFState::CheckForSleepTransitions(s32 remaining)
{
    const Budget budget;
    const DepthGuard guard(HFTransitionDepth::GetSingleton()->sleepTransitions);
    if (guard.TooDeep())
        return STATE_FAILURE;
    return TestTransitions(remaining);
}

// ---- machines

HFStateMachineScriptedBase::~HFStateMachineScriptedBase()
{
    m_CurrentState = nullptr;
    m_PrevState = nullptr;
}

s32 HFStateMachineScriptedBase::CreateState(const std::string& name, s32 scriptId, HFState* state)
{
    std::unique_ptr<HFState> owned(state);
    m_scriptMap.emplace(name, scriptId);
    if (owned != nullptr)
    {
        owned->m_pParentMachine = this;
        // The key is the hash of the state's own m_StateName, while m_scriptMap is keyed by the
        // name argument. It is computed before the move, because owned may be empty once it has
        // been handed to emplace.
        const s32 id = static_cast<s32>(ELFHASH::BuildHash(owned->m_StateName.c_str()));
        m_stateMap.emplace(id, std::move(owned));
    }
    return static_cast<s32>(m_scriptMap.size()) - 1;
}

// The id must be the key CreateState stored; an unknown one is ignored. A null list adds no
// transitions, and any other list must end with a null test, which is what stops the walk.
void HFStateMachineScriptedBase::DefineState(s32 id, s32, bool isDoneState,
                                             const StateConditionInfo* conditions)
{
    HFState* state = InternalGetState(id);
    if (state == nullptr)
        return;
    state->m_ThisID = id;
    if (isDoneState)
        m_DoneStates.push_back(id);
    for (const StateConditionInfo* c = conditions; c != nullptr && c->m_TestFunc != nullptr; ++c)
        state->DefineTransitionalCondition(c->m_TestFunc, c->m_ToStateID, c->m_pUserData, c->m_ScriptID,
                                           nullptr);
    if (m_DefaultStateID == kHFStateNone)
        m_DefaultStateID = id;
}

s32 HFStateMachineScriptedBase::CreateChildState(const std::string& parent, const std::string& child,
                                                 s32 scriptId, HFState* state)
{
    HFState* owner = InternalGetState(FindState(parent));
    if (owner == nullptr || owner->GetChildMachine() == nullptr)
    {
        // CreateState would have taken ownership, so the failure path has to destroy the state
        // itself; callers give it up either way.
        delete state;
        return -1;
    }
    return owner->GetChildMachine()->CreateState(child, scriptId, state);
}

void HFStateMachineScriptedBase::DefineChild(s32 parentId, s32 childId, s32 scriptId, bool isDoneState,
                                             const StateConditionInfo* conditions)
{
    HFState* parent = InternalGetState(parentId);
    if (parent == nullptr || parent->GetChildMachine() == nullptr)
        return;
    parent->GetChildMachine()->DefineState(childId, scriptId, isDoneState, conditions);
    // The child has already stored this id among its own done states. This second copy lets the
    // parent mark the child done before the current state's Update runs it.
    if (isDoneState)
        m_ChildDoneStates.push_back(childId);
}

s32 HFStateMachineScriptedBase::FindState(const std::string& name) const
{
    for (const auto& [id, state] : m_stateMap)
    {
        if (state->m_StateName == name)
            return id;
    }
    return -1;
}

s32 HFStateMachineScriptedBase::FindChildState(const std::string& parent, const std::string& child) const
{
    const HFState* owner = InternalGetState(FindState(parent));
    return owner != nullptr && owner->GetChildMachine() != nullptr
               ? owner->GetChildMachine()->FindState(child)
               : -1;
}

s32 HFStateMachineScriptedBase::DoesStateExist(const std::string& name) const
{
    const s32 own = FindState(name);
    if (own != -1)
        return own;
    for (const auto& [id, state] : m_stateMap)
    {
        if (const HFStateMachineScriptedBase* child = state->GetChildMachine())
        {
            const s32 found = child->DoesStateExist(name);
            if (found != -1)
                return found;
        }
    }
    return -1;
}

HFState* HFStateMachineScriptedBase::InternalGetState(s32 id) const
{
    const auto it = m_stateMap.find(id);
    return it != m_stateMap.end() ? it->second.get() : nullptr;
}

HFState* HFStateMachineScriptedBase::GetState(u32 id) const
{
    if (HFState* own = InternalGetState(static_cast<s32>(id)))
        return own;
    for (const auto& [key, state] : m_stateMap)
    {
        if (const HFStateMachineScriptedBase* child = state->GetChildMachine())
        {
            if (HFState* found = child->GetState(id))
                return found;
        }
    }
    return nullptr;
}

HFStateMachineScriptedBase* HFStateMachineScriptedBase::FindParentMachine(const std::string& name)
{
    if (FindState(name) != -1)
        return this;
    for (auto& [id, state] : m_stateMap)
    {
        if (HFStateMachineScriptedBase* child = state->GetChildMachine())
        {
            if (HFStateMachineScriptedBase* found = child->FindParentMachine(name))
                return found;
        }
    }
    return nullptr;
}

// Answers the name of the state whose child machine holds the named state, searching depth first.
// A match in the outermost machine has no owner state and so does not count; found is left alone
// when the answer is false.
bool HFStateMachineScriptedBase::FindRootOfState(const std::string& name, std::string& found) const
{
    for (const auto& [id, state] : m_stateMap)
    {
        if (state->m_StateName == name && m_OwnerState != nullptr)
        {
            found = m_OwnerState->GetName();
            return true;
        }
        if (const HFStateMachineScriptedBase* child = state->GetChildMachine())
        {
            if (child->FindRootOfState(name, found))
                return true;
        }
    }
    return false;
}

bool HFStateMachineScriptedBase::IsChildMachineDone() const
{
    return m_CurrentState != nullptr && m_CurrentState->GetChildMachine() != nullptr &&
           m_CurrentState->GetChildMachine()->IsDone();
}

// A positive r is a sleep: at tick 100, 30 sets m_SleepTill to 130, and an update at tick 110
// passes on 20 remaining frames. If the call itself changed the current state, r belongs to the
// state that was left, so it is dropped and the new state's transitions are tested.
StateReturnType HFStateMachineScriptedBase::AfterStateCall(HFState* called, StateReturnType r)
{
    if (m_CurrentState == nullptr)
        return STATE_FAILURE;
    if (m_CurrentState != called)
        r = STATE_CONTINUE;
    if (r > 0)
    {
        m_SleepTill = m_NowTick + static_cast<u32>(r);
        return m_CurrentState->CheckForSleepTransitions(r);
    }
    return m_CurrentState->CheckForTransitions(r);
}

// An id that matches no state acts like kHFStateLeave: the current state exits and none is
// entered. The exit runs while m_CurrentState still points at the old state. Asking for the
// default when none is defined fails before any exit.
StateReturnType HFStateMachineScriptedBase::InternalSetState(s32 id)
{
    const Budget budget;
    if (!SpendUnit())
        return STATE_FAILURE;
    m_SleepTill = 0;
    HFState* next = nullptr;
    if (id == kHFStateNone)
    {
        if (m_DefaultStateID == kHFStateNone)
            return STATE_FAILURE;
        next = InternalGetState(m_DefaultStateID);
    }
    else if (id != kHFStateLeave)
    {
        next = InternalGetState(id);
    }
    if (m_CurrentState != nullptr)
        m_CurrentState->onExit(STATE_EXIT_CHANGE);
    m_PrevState = m_CurrentState;
    m_CurrentState = next;
    if (next == nullptr)
        return STATE_CONTINUE;
    return AfterStateCall(next, next->onEnter());
}

StateReturnType HFStateMachineScriptedBase::UpdateStateMachine(const cTime& time)
{
    const Budget budget;
    if (!m_DefaultStateInitialized)
        return STATE_FAILURE;
    if (m_bStateIsDone)
        return STATE_DONE;
    for (s32 id : m_ChildDoneStates)
    {
        HFStateMachineScriptedBase* child =
            m_CurrentState != nullptr ? m_CurrentState->GetChildMachine() : nullptr;
        if (child != nullptr && child->m_CurrentState != nullptr && child->m_CurrentState->m_ThisID == id)
            child->SetStateMachineDone(true);
    }
    for (s32 id : m_DoneStates)
    {
        // The check for a finished machine has already passed, so this update still runs the
        // state; STATE_DONE is answered from the next update on.
        if (m_CurrentState != nullptr && m_CurrentState->m_ThisID == id)
            m_bStateIsDone = true;
    }
    const Entities::ManagerEntity* entities = Entities::ManagerEntity::GetSingleton();
    m_NowTick = entities != nullptr ? static_cast<u32>(entities->GetSimUpdateFrame()) : 0;
    if (m_SleepTill != 0 && m_NowTick < m_SleepTill)
    {
        if (m_CurrentState == nullptr)
            return STATE_FAILURE;
        return m_CurrentState->CheckForSleepTransitions(static_cast<s32>(m_SleepTill - m_NowTick));
    }
    m_SleepTill = 0;
    HFState* current = m_CurrentState;
    if (current == nullptr)
        return STATE_FAILURE;
    return AfterStateCall(current, current->Update(time));
}

StateReturnType HFStateMachineScriptedBase::InitDefaultState()
{
    // On a spent budget the machine stays unentered, so a later call enters it.
    const Budget budget;
    if (m_DefaultStateInitialized || Budget::Spent())
        return STATE_FAILURE;
    m_DefaultStateInitialized = true;
    if (m_DefaultStateID == kHFStateNone)
        return STATE_FAILURE;
    return InternalSetState(m_DefaultStateID);
}

StateReturnType HFStateMachineScriptedBase::ResetToDefaultState()
{
    // On a spent budget the reset changes nothing: it would leave the machine
    // entered with no state.
    const Budget budget;
    if (!m_DefaultStateInitialized || Budget::Spent())
        return STATE_FAILURE;
    m_bStateIsDone = false;
    // Cleared first, so InternalSetState finds no state to leave and the abandoned state's exit
    // script does not run.
    m_CurrentState = nullptr;
    m_PrevState = nullptr;
    return InternalSetState(m_DefaultStateID);
}

// Runs the exit script but leaves m_DefaultStateInitialized set. Afterwards InitDefaultState
// refuses to run, and ResetToDefaultState is the call that enters the default state again.
void HFStateMachineScriptedBase::Clear()
{
    const Budget budget;
    if (m_CurrentState != nullptr)
        m_CurrentState->onExit(STATE_EXIT_CLEAR);
    m_CurrentState = nullptr;
    m_PrevState = nullptr;
}

// ---- the scripted transition test

bool ScriptedTransitionTest(HFState*, void* userData, s32 conditionScriptId)
{
    const auto* data = static_cast<const ScriptedTransitionData*>(userData);
    // The first value is both the starting answer and the place the condition script writes its
    // own. With no script to run it stays 0 and the transition does not fire.
    s32 values[2] = {0, -1};
    if (data != nullptr && data->m_pEntity != nullptr)
        values[1] = static_cast<s32>(data->m_pEntity->GetId());
    Script::ManagerScriptKilnish* scripts = Script::ManagerScriptKilnish::GetSingleton();
    if (conditionScriptId != -1 && scripts != nullptr)
        scripts->ExecuteScript(conditionScriptId, ActiveGameClock(), values, 2);
    return values[0] != 0;
}
