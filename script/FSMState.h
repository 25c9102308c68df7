// The states and groups a plain finite state machine drives (the game flow's
// machine), their default behaviour and the two placeholders of id 0.
//
// A state answers a fixed id, unique in its machine and from 1 on, and the id of
// its group (0: none). The machine asks NextStateRequired when a change into the
// state is requested: NEXT_STATE_ALWAYS refuses a change that names no
// registered following state, NEXT_STATE_NEVER drops any following state.
// On a change it calls the old state's Exit, the old group's Exit and the new
// group's Enter (only when the group changes, never for group 0), then the new
// state's Enter; none for state 0. Process is called again at once while it
// answers true, at most 100 times a step. gNullState and gNullGroup are entry 0
// of every machine's tables and belong to no machine. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

enum NEXT_STATE_STATUS : s32
{
    NEXT_STATE_ALWAYS = 0,
    NEXT_STATE_SOMETIMES = 1,
    NEXT_STATE_NEVER = 2,
};

class FSMState
{
public:
    virtual ~FSMState() = default;
    // Whether the machine should process this state again at once.
    virtual bool Process() { return false; }
    virtual void Enter() {}
    virtual void Exit() {}
    virtual NEXT_STATE_STATUS NextStateRequired() { return NEXT_STATE_NEVER; }
    virtual s32 GetFSMStateId() { return 0; }
    virtual s32 GetFSMGroupId() { return 0; }
    // For diagnostics only.
    virtual const char* GetDescriptor() { return "This should not be used."; }
};

class FSMGroup
{
public:
    virtual ~FSMGroup() = default;
    // Never called by the machine.
    virtual void Process() {}
    virtual void Enter() {}
    virtual void Exit() {}
    virtual s32 GetFSMGroupId() { return 0; }
    virtual const char* GetDescriptor() { return "This should not be used."; }
};

// The placeholder state of id 0.
class FSMNullState final : public FSMState
{
public:
    bool Process() override { return false; }
    void Enter() override {}
    void Exit() override {}
    NEXT_STATE_STATUS NextStateRequired() override { return NEXT_STATE_NEVER; }
    s32 GetFSMStateId() override { return 0; }
    const char* GetDescriptor() override { return "FSMStateIdNull"; }
};

// The placeholder group of id 0.
class FSMNullGroup final : public FSMGroup
{
public:
    void Process() override {}
    void Enter() override {}
    void Exit() override {}
    const char* GetDescriptor() override { return "FSMStateIdNull"; }
    virtual s32 GetFSMStateId() { return 0; }
};

extern FSMNullState gNullState;
extern FSMNullGroup gNullGroup;
