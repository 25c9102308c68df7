// A small finite state machine of state objects registered under their ids.
//
// The state table and the group table are sized by Initialise; entry 0 of both
// is the placeholder (gNullState, gNullGroup), which the machine does not own.
// Every other state and group in the tables is owned and destroyed by
// DeInitialise. A state registers at the index its GetFSMStateId answers; ids out
// of range or already taken are ignored. Groups are placed in the group table by
// the owner (SetGroup). SetState refuses, changing nothing, an id out of range or
// unregistered, and a NEXT_STATE_ALWAYS state without a registered follow-up;
// a NEXT_STATE_NEVER state drops the follow-up. A change runs the old state's
// Exit, the group hooks when the group changes (never for group 0) and the new
// state's Enter; entering the current state again runs Exit and Enter again.
// Process runs the current state while it answers true, at most 100 times a
// call, reading the current id again before each run. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"
#include "script/FSMState.h"

class FiniteStateMachine
{
public:
    static constexpr s32 kMaxProcessRuns = 100;

    FiniteStateMachine() = default;
    ~FiniteStateMachine() { DeInitialise(); }
    FiniteStateMachine(const FiniteStateMachine&) = delete;
    FiniteStateMachine& operator=(const FiniteStateMachine&) = delete;

    // False when a table cannot be allocated (the machine is then empty).
    bool Initialise(s32 maxStates, s32 maxGroups, const char* name);
    void DeInitialise();
    // The machine takes ownership of a state it stores; a state it ignores stays
    // the caller's (the answer says which).
    bool RegisterState(FSMState* state);
    // Puts an owned group at its id; false (not stored) out of range, at 0 or taken.
    bool SetGroup(FSMGroup* group);
    [[nodiscard]] bool SetState(s32 newStateId, s32 nextStateId);
    void Process();

    [[nodiscard]] s32 GetLastStateId() const { return m_LastStateId; }
    [[nodiscard]] s32 GetCurrentStateId() const { return m_CurrentStateId; }
    [[nodiscard]] s32 GetNextStateId() const { return m_NextStateId; }
    [[nodiscard]] s32 GetCurrentGroupId() const { return m_CurrentGroupId; }
    [[nodiscard]] s32 GetNumberOfStates() const { return m_NumberOfStates; }
    [[nodiscard]] FSMState* GetState(s32 id) const;

private:
    [[nodiscard]] FSMGroup* GetGroup(s32 id) const;

    s32 m_LastStateId = 0;
    s32 m_CurrentStateId = 0;
    s32 m_NextStateId = 0;
    s32 m_CurrentGroupId = 0;
    s32 m_NumberOfStates = 0;
    s32 m_NumberOfGroups = 0;
    FSMGroup** m_pGroups = nullptr;
    FSMState** m_pStates = nullptr;
};
