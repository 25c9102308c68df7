// The script interpreter's state: its value stack and scope stacks.
//
// There is one interpreter, gKyvActionInterpreter; native functions reach
// their arguments through it. Its run loop and opcodes come with the
// interpreter proper; here are the stacks it runs on and their start-up.
#pragma once

#include "platform/os/OSTypes.h"
#include "uiruntime/KyvValue/KyvValueStack.h"

struct KyvInitParmsT;
class KyvValue;

// The constant pool in force: a view, never owned.
struct KyvConstantPool
{
    s32 nItems = 0;
    KyvValue** apItems = nullptr;
};

class KyvActionInterpreter
{
public:
    // False when the pool cannot hold the stacks.
    bool initialize(const KyvInitParmsT& parms);
    void shutdown();

    // False (and a DATASTACK_DEPTH report) when the stack is full.
    [[nodiscard]] bool stackPush(KyvValue* v) { return stack.Push(v); }
    void stackPop() { stack.Pop(); }
    // depth places below the top; undefined outside the stack.
    KyvValue* stackAt(s32 depth) const { return stack.At(depth); }

    KyvBasePtrStack stack;
    KyvValuePtrStack withStack;
    KyvValuePtrStack setTargetStack;
    KyvValuePtrStack thisStack;
    KyvValuePtrStack createdObjectsStack;
    void* mpCurrentFunction = nullptr;
    KyvConstantPool constantPool;
    u32 input = 0;
    KyvValue* apRegisters[4] = {};
    s32 nThisCount = 0;
    KyvValue* mpThrownValue = nullptr;
    s32 mnStackFrameBase = 0;
    bool mbSkipTraceBytecodes = false;
    bool bShutDown = false;
    bool bRunningInitActions = false;
};

extern KyvActionInterpreter gKyvActionInterpreter;
