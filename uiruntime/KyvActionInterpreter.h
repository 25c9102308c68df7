// The script interpreter: a stack machine over script values.
//
// There is one interpreter, gKyvActionInterpreter. runStream runs one action
// stream (a frame, init or event block ending with End, or a bounded body of
// a function or a try block); handlers come from a table of 186 entries by
// opcode, and an empty entry or a byte beyond the table ends the run as End
// does. Native functions reach their arguments through the value stack.
//
// A hostile script aborts only its own run. Every push is checked (value
// stack: DATASTACK_DEPTH, scope stacks: CALLSTACK_DEPTH), nested runs are
// counted against iCallStackDepth, register numbers against the register
// file, pool indices against the pool in force, and every instruction is
// charged to a budget: per movie and frame step for frame scripts, per call
// for a host call by name; string and array work is charged by what it
// touches (KyvScriptBudget.h), and growth that finds no memory aborts. An abort ends every nested run back to
// the native entry like an uncaught throw that no Try catches; the entry puts the value stack, the scope
// stacks, the register frame, the local scope, the current function and the pool back as it found them, and
// prints one line through the host's debug print: "KyvAbort: <reason> (movie <name>)".
#pragma once

#include <cstdarg>

#include "platform/os/OSTypes.h"
#include "uiruntime/KyvHighwaterMemoryMetrics.h"
#include "uiruntime/KyvValue/KyvScriptFunction.h"
#include "uiruntime/KyvValue/KyvValueStack.h"
#include "uiruntime/String/JxStringC.h"

struct KyvInitParmsT;
class KyvValue;
class KyvCIH;
class KyvFile;

enum KyvAbortReason : u8
{
    KyvAbort_None,
    KyvAbort_DataStack, // the value stack is full
    KyvAbort_CallStack, // a scope stack is full or runs nest too deep
    KyvAbort_Registers, // a call's register frame does not fit the file
    KyvAbort_Budget,    // the instruction budget is spent
    KyvAbort_Memory,    // the value pools ran out inside a script
};

// The diagnostic record of calls: records past its size are counted only.
struct KyvStackItem
{
    const char* file = "<native>";
    const char* scope = nullptr;
    const char* function = nullptr;
    KyvValue* context = nullptr;
};

class KyvCallStack
{
public:
    bool Init(s32 size);
    void Shutdown();
    void Push(const char* function, const char* file, KyvValue* context, const char* scope);
    void Pop();
    KyvStackItem& Top();
    s32 Count() const { return mCount; }

    KyvStackItem* mData = nullptr;
    s32 mCount = 0;
    s32 mSize = 0;
    KyvStackItem mNull;
};
extern KyvCallStack* gKyvOptCallStack;

class KyvActionInterpreter
{
public:
    struct LocalContextT
    {
        const u8* pInstruction = nullptr;
        const u8* pEnd = nullptr; // bounded end, or the limit of an unbounded stream (null: none)
        bool bBounded = false;
        KyvValue* pCurrentContext = nullptr;
        KyvValue* pCurWith = nullptr;
        const u8* pRemoveWithAt = nullptr;
        KyvValue* pSuper = nullptr; // looked up on first use (SuperOf)
        bool bEncounteredReturn = false;
        u8 lastOpcode = 0;
        KyvValue* pParentCharacter = nullptr;
    };
    using Handler = void (*)(KyvActionInterpreter& in, LocalContextT& ctx);

    // What a native entry saves and puts back.
    struct Entry
    {
        s32 nStackBase = 0;
        s32 nThisDepth = 0, nWithDepth = 0, nCreatedDepth = 0;
        s32 nRegisterBase = 0;
        KyvFrameStack* pFrameStack = nullptr;
        KyvScriptFunctionBase* pFunction = nullptr;
        KyvConstantPool pool;
        s32 nFrameBase = 0;
        KyvCIH* pBudgetOwner = nullptr; // held during the entry
        u32 nBudgetAtStart = 0;
        bool bOuter = false;
    };

    // False when the pool cannot hold the stacks.
    bool initialize(const KyvInitParmsT& parms);
    void shutdown();

    // Runs a stream for clip (may be null). nMaxStreamBytes -1: up to End (or
    // pLimit); else a body of that many bytes. Answers the position after the
    // last instruction run.
    const u8* runStream(const u8* aActionStream, KyvValue* pCurrentContext, int nMaxStreamBytes,
                        KyvValue* pParentCharacter, const u8* pLimit = nullptr);

    // Entries from native code. pBudgetOwner: the movie whose step budget the
    // run spends (null: the budget of a host call).
    void BeginEntry(Entry& e, KyvCIH* pBudgetOwner);
    void EndEntry(Entry& e);
    // Runs a frame, init or event block of a movie for clip as an entry (the
    // budget is that of the clip's movie).
    void RunBlock(const u8* stream, const u8* limit, KyvCIH* clip, bool bInitAction);

    // Stack operations. A refused push aborts the run.
    bool stackPush(KyvValue* v)
    {
        if (stack.Push(v)) [[likely]]
            return true;
        Abort(KyvAbort_DataStack, nullptr);
        return false;
    }
    bool stackPushNoInc(KyvValue* v)
    {
        if (stack.PushNoInc(v)) [[likely]]
            return true;
        Abort(KyvAbort_DataStack, nullptr);
        return false;
    }
    void stackPop() { stack.Pop(); }
    KyvValue* stackAt(s32 depth) const { return stack.At(depth); }
    bool stackPushIndirect(KyvValue* item);
    bool scopePush(KyvValuePtrStack& s, KyvValue* v)
    {
        if (s.push(v)) [[likely]]
            return true;
        Abort(KyvAbort_CallStack, nullptr);
        return false;
    }
    // Pushes a value that was just created (a null creation aborts: no memory).
    bool PushNew(KyvValue* v)
    {
        if (!v) [[unlikely]]
        {
            Abort(KyvAbort_Memory, nullptr);
            return false;
        }
        return stackPush(v);
    }

    s32 PrepareForExecution() { return KyvScriptFunctionBase::PushStaticData(); }
    void CleanupAfterExecution(s32 nSaved);

    // The variable super as seen from the stream's clip.
    KyvValue* SuperOf(LocalContextT& ctx);

    // Calls a function value with the top nStackParams values as arguments;
    // leaves one result unless a value is thrown or the run aborts.
    void callFunction(KyvValue* pContext, KyvValue* pFuncDef, int nStackParams, KyvValue* pOverrideThis,
                      KyvValue* pOverrideSuper, bool bTrackCall);

    // Ends every nested run back to the native entry. detail is set where the
    // abort itself must report the metric (runs nesting past the limit).
    void Abort(KyvAbortReason why, const char* detail);
    bool Stopped() const { return mpThrownValue != nullptr || meAbort != KyvAbort_None; }
    KyvAbortReason AbortReason() const { return meAbort; }
    // Out-of-range register, pool item or property: reported once per entry.
    void ReportRegister();
    void ReportPoolItem();

    // A new frame step: every movie's budget starts again.
    void NewStep() { ++mnStep; }

    KyvBasePtrStack stack;
    KyvValuePtrStack withStack;
    KyvValuePtrStack setTargetStack;
    KyvValuePtrStack thisStack;
    KyvValuePtrStack createdObjectsStack;
    KyvScriptFunctionBase* mpCurrentFunction = nullptr;
    KyvConstantPool constantPool;
    u32 input = 0;
    KyvValue* apRegisters[4] = {};
    s32 nThisCount = 0;
    KyvValue* mpThrownValue = nullptr;
    s32 mnStackFrameBase = 0;
    bool mbSkipTraceBytecodes = false;
    bool bShutDown = false;
    bool bRunningInitActions = false;

    // Guards.
    KyvAbortReason meAbort = KyvAbort_None;
    s32 mnRunDepth = 0;
    s32 mnMaxRunDepth = 32;
    s32 mnEntryDepth = 0;
    u32 mnBudgetLeft = 0;
    // Instruction budgets (start-up copies of the host limits; tests lower them).
    u32 mnStepBudget = 0;
    u32 mnHostCallBudget = 0;
    u32 mnStep = 1;
    bool mbRegisterReported = false;
    bool mbPoolReported = false;
    // The movie whose script runs (for the abort line).
    KyvCIH* mpBudgetOwner = nullptr;
};

extern KyvActionInterpreter gKyvActionInterpreter;

// The dispatch table: 186 entries, 0x00-0xB9; null for an empty entry.
extern const KyvActionInterpreter::Handler (&sGlobalTable)[0xBA];

// The runner frames hand their scripts to: it runs a stream at once, or queues
// it for KyvRunQueuedFrameScripts (the next queued-actions pass).
class IKyvScriptRunner;
IKyvScriptRunner* KyvFrameScriptRunner();
void KyvRunQueuedFrameScripts();
void KyvForgetQueuedFrameScripts(const KyvCIH* clip);

// Name and path resolution (variables, scopes and targets).
KyvValue* getVariable(KyvValue* pCurrentContext, KyvValue* pWith, const JxStringC* pVarName, int bGlobal,
                      int bLookInFunctionScope, int bIsMember);
bool setVariable(KyvValue* pCurrentContext, KyvValue* pWith, const JxStringC* pVarName, KyvValue* pValue,
                 int bGlobal, int bLookInFunctionScope, int bIsMember);
bool getContext(KyvValue* pCurrentContext, KyvValue* pWith, const JxStringC* pVarName, KyvValue** ppContext,
                JxStringC& sName);
KyvValue* getObject(KyvValue* pCurrentContext, KyvValue* pWith, const JxStringC* pPathName);
void valueToObject(KyvValue* pCurrentContext, KyvValue* pWith, KyvValue* pVal, KyvValue** ppInst);
bool getName(KyvCIH* clip, JxStringC& out);
bool getName2(KyvCIH* clip, JxStringC& out);
// Not-a-number test of the comparison rules.
bool _isNaN(const KyvValue* v);
