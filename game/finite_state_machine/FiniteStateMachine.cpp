/*
 * Keeps two tables indexed by id and moves a current id between their entries, calling the hooks
 * of the states and groups it leaves and enters. Initialise must succeed before anything can be
 * registered. SetState makes its checks first, then changes the ids and runs the hooks; Process
 * runs whichever state the current id names. Id 0 stands for no active state or group.
 */
#include "game/finite_state_machine/FiniteStateMachine.h"

#include <new>

#include "foundation/memory/GlobalAllocator.h"

namespace
{

template <typename T> T** AllocTable(s32 count, const char* name)
{
    const u32 bytes = static_cast<u32>(count) * static_cast<u32>(sizeof(T*));
    void* memory = KESTRA::GlobalAllocator::GetSingleton().Alloc(bytes, name, 0);
    if (memory == nullptr)
        return nullptr;
    T** table = static_cast<T**>(memory);
    // Empty slots must be null: registration takes null as free, and DeInitialise deletes whatever
    // a slot holds.
    for (s32 i = 0; i < count; ++i)
        table[i] = nullptr;
    return table;
}

void FreeTable(void* table)
{
    if (table != nullptr)
        KESTRA::GlobalAllocator::GetSingleton().Free(table, 0);
}

} // namespace

bool FiniteStateMachine::Initialise(s32 maxStates, s32 maxGroups, const char* /*name*/)
{
    if (m_pStates != nullptr || m_pGroups != nullptr)
        DeInitialise();
    if (maxStates < 1 || maxGroups < 1)
        return false;
    m_pStates = AllocTable<FSMState>(maxStates, "FiniteStateMachine::States");
    m_pGroups = AllocTable<FSMGroup>(maxGroups, "FiniteStateMachine::Groups");
    if (m_pStates == nullptr || m_pGroups == nullptr)
    {
        // The counts are still 0 here, so this deletes no entries and just frees whichever table
        // was obtained.
        DeInitialise();
        return false;
    }
    m_NumberOfStates = maxStates;
    m_NumberOfGroups = maxGroups;
    m_pStates[0] = &gNullState;
    m_pGroups[0] = &gNullGroup;
    return true;
}

void FiniteStateMachine::DeInitialise()
{
    // Starts at 1 to spare the placeholder. No Exit hook is called, even for the current state.
    for (s32 i = 1; m_pStates != nullptr && i < m_NumberOfStates; ++i)
        delete m_pStates[i];
    for (s32 i = 1; m_pGroups != nullptr && i < m_NumberOfGroups; ++i)
        delete m_pGroups[i];
    FreeTable(m_pStates);
    FreeTable(m_pGroups);
    m_pStates = nullptr;
    m_pGroups = nullptr;
    m_NumberOfStates = 0;
    m_NumberOfGroups = 0;
    m_LastStateId = 0;
    m_CurrentStateId = 0;
    m_NextStateId = 0;
    m_CurrentGroupId = 0;
}

bool FiniteStateMachine::RegisterState(FSMState* state)
{
    if (state == nullptr || m_pStates == nullptr)
        return false;
    const s32 id = state->GetFSMStateId();
    if (id < 0 || id >= m_NumberOfStates || m_pStates[id] != nullptr)
        return false;
    m_pStates[id] = state;
    return true;
}

bool FiniteStateMachine::SetGroup(FSMGroup* group)
{
    if (group == nullptr || m_pGroups == nullptr)
        return false;
    const s32 id = group->GetFSMGroupId();
    if (id <= 0 || id >= m_NumberOfGroups || m_pGroups[id] != nullptr)
        return false;
    m_pGroups[id] = group;
    return true;
}

FSMState* FiniteStateMachine::GetState(s32 id) const
{
    // Without tables the count is 0, so no id passes and the null pointer is not indexed.
    return id >= 0 && id < m_NumberOfStates ? m_pStates[id] : nullptr;
}

FSMGroup* FiniteStateMachine::GetGroup(s32 id) const
{
    return id >= 0 && id < m_NumberOfGroups ? m_pGroups[id] : nullptr;
}

bool FiniteStateMachine::SetState(s32 newStateId, s32 nextStateId)
{
    FSMState* next = GetState(newStateId);
    if (next == nullptr || nextStateId < 0 || nextStateId >= m_NumberOfStates)
        return false;
    const NEXT_STATE_STATUS status = next->NextStateRequired();
    if (status == NEXT_STATE_ALWAYS && (nextStateId == 0 || m_pStates[nextStateId] == nullptr))
        return false;
    // The range check has already run, so even a follow-up dropped here must be in range: with 10
    // states, 12 is refused.
    if (status == NEXT_STATE_NEVER)
        nextStateId = 0;
    // The old state must be there to be left: checked before any id changes, so
    // a refused change leaves the machine as it was.
    const s32 previous = m_CurrentStateId;
    FSMState* old = previous != 0 ? GetState(previous) : nullptr;
    if (previous != 0 && old == nullptr)
        return false;
    // The ids change before the hooks, so the old state's Exit already reads the new state as
    // current and itself as last.
    m_LastStateId = previous;
    m_CurrentStateId = newStateId;
    m_NextStateId = nextStateId;
    if (old != nullptr)
        old->Exit();
    const s32 group = next->GetFSMGroupId();
    // From state 3 in group 1 to state 5 in group 2 the order is state 3 Exit, group 1 Exit, group
    // 2 Enter, state 5 Enter. A group id with no entry is still recorded, without hooks.
    if (group != m_CurrentGroupId)
    {
        if (FSMGroup* oldGroup = m_CurrentGroupId != 0 ? GetGroup(m_CurrentGroupId) : nullptr)
            oldGroup->Exit();
        m_CurrentGroupId = group;
        if (FSMGroup* newGroup = group != 0 ? GetGroup(group) : nullptr)
            newGroup->Enter();
    }
    if (newStateId != 0)
        next->Enter();
    return true;
}

void FiniteStateMachine::Process()
{
    for (s32 runs = 0; runs < kMaxProcessRuns; ++runs)
    {
        // A state that calls SetState and answers true lets the new one run within this same call;
        // id 0 ends the loop.
        if (m_CurrentStateId <= 0)
            return;
        FSMState* state = GetState(m_CurrentStateId);
        if (state == nullptr || !state->Process())
            return;
    }
}
