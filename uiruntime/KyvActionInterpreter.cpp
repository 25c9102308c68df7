/*
 * Runs action streams by handing each opcode to a handler from a table, and brackets runs from
 * native code so that an abort can be undone. RunBlock saves the state with BeginEntry, runs the
 * stream with runStream and restores it with EndEntry. Nested runs share the value stack, the
 * depth count, the remaining budget and the abort state of the one interpreter object. A stream
 * needs a successful initialize first, which sizes the stacks and sets the budgets. Frame scripts
 * arrive through a runner that executes a stream at once or queues it for a later pass.
 */
#include "uiruntime/KyvActionInterpreter.h"

#include <cstdint>
#include <cstdio>
#include <new>

#include "platform/os/OSMemory.h"
#include "uiruntime/Display/KyvCharacterInst.h"
#include "uiruntime/KyvHighwaterMemoryMetrics.h"
#include "uiruntime/KyvInitParms.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/KyvScriptBudget.h"
#include "uiruntime/KyvValue/HULVA_PoolManager.h"
#include "uiruntime/Movie/KyvCIH.h"
#include "uiruntime/Movie/KyvLoader.h"
#include "uiruntime/Movie/KyvMovieFrames.h"
#include "uiruntime/String/StringPool.h"
#include "uiruntime/detail/KyvActionHandlers.h"

KyvActionInterpreter gKyvActionInterpreter;
KyvCallStack* gKyvOptCallStack = nullptr;

// The dispatch table ---------------------------------------------------------

namespace
{
// The table has 256 slots so that a byte read from a stream can index it without a range check; a
// null slot marks an opcode with no handler.
struct DispatchTable
{
    KyvActionInterpreter::Handler h[256] = {}; // past 0xB9: empty

    constexpr DispatchTable()
    {
#define KYV_FILL(code, name) h[code] = Op_##name;
        KYV_OPCODES(KYV_FILL)
        KYV_OBJECT_AND_CLIP_OPCODES(KYV_FILL)
#undef KYV_FILL
    }
};
// Being constexpr, the table is complete before any start-up code runs.
constexpr DispatchTable kDispatch;
} // namespace

const KyvActionInterpreter::Handler (&sGlobalTable)[0xBA] =
    *reinterpret_cast<const KyvActionInterpreter::Handler (*)[0xBA]>(&kDispatch.h);

// The call record ------------------------------------------------------------

bool KyvCallStack::Init(s32 size)
{
    // A size of 0 still allocates one item, so a null pointer here means a failed allocation and
    // nothing else. mSize stays 0 then, and Push stores no record.
    mData = new (std::nothrow) KyvStackItem[size > 0 ? size : 1];
    mSize = mData ? size : 0;
    mCount = 0;
    return mData != nullptr;
}

void KyvCallStack::Shutdown()
{
    delete[] mData;
    mData = nullptr;
    mSize = 0;
    mCount = 0;
}

void KyvCallStack::Push(const char* function, const char* file, KyvValue* context, const char* scope)
{
    if (mCount >= 0 && mCount < mSize)
        mData[mCount] = KyvStackItem{file, scope, function, context};
    // The count rises even when the record did not fit, which keeps Push and Pop paired. With
    // mSize 2, a third Push stores nothing and makes the count 3; its Pop goes back to 2 and
    // touches no slot.
    ++mCount;
}

void KyvCallStack::Pop()
{
    --mCount;
    if (mCount >= 0 && mCount < mSize)
        mData[mCount] = mNull;
}

KyvStackItem& KyvCallStack::Top()
{
    if (mCount - 1 >= 0 && mCount - 1 < mSize)
        return mData[mCount - 1];
    // A reference has to be returned in any case, so a count outside the storage yields the first
    // record, or mNull when there is no storage.
    return mSize > 0 ? mData[0] : mNull;
}

// Start-up -------------------------------------------------------------------

bool KyvActionInterpreter::initialize(const KyvInitParmsT& parms)
{
    // The call record is created once; a later initialize finds the pointer set and keeps the
    // existing one.
    if (!gKyvOptCallStack)
    {
        gKyvOptCallStack = new (std::nothrow) KyvCallStack();
        if (!gKyvOptCallStack || !gKyvOptCallStack->Init(parms.iCallStackDepth))
            return false;
    }
    using M = KyvHighwaterMemoryMetrics;
    M* data = KyvHighwaterMemoryMetricsImpl::GetMetrics(M::TYPE_DATASTACK_DEPTH);
    M* calls = KyvHighwaterMemoryMetricsImpl::GetMetrics(M::TYPE_CALLSTACK_DEPTH);
    // The chain stops at the first stack that cannot be set up. The fields below are still given
    // their start values, but the static function data is then not initialized and the answer is
    // false.
    const bool ok = stack.Init(parms.iStackSize, data) && withStack.init(parms.iCallStackDepth, calls) &&
                    setTargetStack.init(parms.iCallStackDepth, calls) &&
                    thisStack.init(parms.iCallStackDepth, calls) &&
                    createdObjectsStack.init(parms.iCallStackDepth, calls);
    bShutDown = false;
    mnStackFrameBase = 0;
    mbSkipTraceBytecodes = parms.bSkipTraceBytecodes;
    mpCurrentFunction = nullptr;
    constantPool = {};
    mpThrownValue = nullptr;
    meAbort = KyvAbort_None;
    mnRunDepth = 0;
    mnEntryDepth = 0;
    // At least 1, because runStream raises the depth before it compares: with a limit of 0 even
    // the outermost run would abort.
    mnMaxRunDepth = parms.iCallStackDepth > 0 ? parms.iCallStackDepth : 1;
    mnStepBudget = KyvHostLimits::kInstructionsPerStep;
    mnHostCallBudget = KyvHostLimits::kInstructionsPerHostCall;
    gKyvInterpreterView.stack = &stack;
    gKyvInterpreterView.thisStack = &thisStack;
    gKyvInterpreterView.withStack = &withStack;
    gKyvInterpreterView.nNativeParams = 0;
    // The function is looked up at the time of the call, so the answer follows mpCurrentFunction
    // as it changes; outside a function it is null.
    gKyvInterpreterView.pfnCurrentParentAnim = []() -> KyvValue*
    {
        KyvScriptFunctionBase* f = gKyvActionInterpreter.mpCurrentFunction;
        return f ? f->mpParentAnim : nullptr;
    };
    return ok && KyvScriptFunctionBase::InitializeStaticData(parms);
}

void KyvActionInterpreter::shutdown()
{
    stack.Shutdown();
    withStack.shutdown();
    setTargetStack.shutdown();
    thisStack.shutdown();
    createdObjectsStack.shutdown();
    KyvScriptFunctionBase::ShutdownStaticData();
    if (gKyvOptCallStack)
    {
        gKyvOptCallStack->Shutdown();
        delete gKyvOptCallStack;
        gKyvOptCallStack = nullptr;
    }
    // The view points at the stacks just shut down, so it is cleared with them.
    gKyvInterpreterView.stack = nullptr;
    gKyvInterpreterView.thisStack = nullptr;
    gKyvInterpreterView.withStack = nullptr;
    gKyvInterpreterView.nNativeParams = 0;
    gKyvInterpreterView.pfnCurrentParentAnim = nullptr;
}

// Guards ---------------------------------------------------------------------

namespace
{
const char* ReasonText(KyvAbortReason why)
{
    switch (why)
    {
    case KyvAbort_DataStack:
        return "the value stack is full";
    case KyvAbort_CallStack:
        return "calls nest too deep";
    case KyvAbort_Registers:
        return "the register file is full";
    case KyvAbort_Budget:
        return "the instruction budget is spent";
    case KyvAbort_Memory:
        return "out of memory";
    case KyvAbort_None:
        break;
    }
    return "";
}

void DebugLine(const char* text)
{
    if (gKyvFuncs.pfnDebugPrint)
        gKyvFuncs.pfnDebugPrint(text);
}
} // namespace

void KyvActionInterpreter::Abort(KyvAbortReason why, const char* detail)
{
    // The first reason stays. Unwinding may cause further refused pushes, and these must neither
    // replace the cause nor print a second line.
    if (meAbort != KyvAbort_None)
        return;
    meAbort = why;
    using M = KyvHighwaterMemoryMetrics;
    // A full stack has reported itself; runs nesting too deep (detail set)
    // and a full register file report here.
    if (why == KyvAbort_CallStack && detail)
        KyvHighwaterMemoryMetricsImpl::ReportOverflow(M::TYPE_CALLSTACK_DEPTH, nullptr, nullptr);
    else if (why == KyvAbort_Registers)
        KyvHighwaterMemoryMetricsImpl::ReportOverflow(M::TYPE_REGISTERARRAY, nullptr, nullptr);
    const char* movie = "host call";
    if (mpBudgetOwner && mpBudgetOwner->GetFile())
        movie = mpBudgetOwner->GetFile()->GetName().c_str();
    // A plain buffer: the line must print when the pools are exhausted.
    char line[160];
    // snprintf cuts the line to 159 characters and a terminator, so a long movie name is shortened
    // and cannot overrun the buffer.
    std::snprintf(line, sizeof line, "KyvAbort: %s (movie %s)\n", ReasonText(why), movie);
    DebugLine(line);
}

bool KyvScriptBudget::Charge(u64 units)
{
    KyvActionInterpreter& in = gKyvActionInterpreter;
    if (in.mnEntryDepth == 0)
        return true;
    // The comparison is strict, so a charge equal to the rest is refused too. With 100 left, 99
    // units leave 1 and succeed; 100 units set the rest to 0 and answer false. It also makes the
    // cast to u32 lossless.
    if (units < in.mnBudgetLeft)
    {
        in.mnBudgetLeft -= static_cast<u32>(units);
        return true;
    }
    in.mnBudgetLeft = 0; // the run aborts at its next instruction
    return false;
}

void KyvScriptBudget::OutOfMemory()
{
    // Outside an entry there is no run to end, so the failure is left to the caller.
    if (gKyvActionInterpreter.mnEntryDepth > 0)
        gKyvActionInterpreter.Abort(KyvAbort_Memory, nullptr);
}

void KyvActionInterpreter::ReportRegister()
{
    if (mbRegisterReported)
        return;
    // The outermost BeginEntry clears this flag, so nested entries share a single report.
    mbRegisterReported = true;
    KyvHighwaterMemoryMetricsImpl::ReportOverflow(KyvHighwaterMemoryMetrics::TYPE_REGISTERARRAY, nullptr,
                                                  nullptr);
}

void KyvActionInterpreter::ReportPoolItem()
{
    if (mbPoolReported)
        return;
    mbPoolReported = true;
    KyvHighwaterMemoryMetricsImpl::ReportOverflow(KyvHighwaterMemoryMetrics::TYPE_LOOKUPARRAY, nullptr,
                                                  nullptr);
}

void KyvActionInterpreter::CleanupAfterExecution(s32 nSaved)
{
    // A value nobody caught is dropped here and does not travel into an enclosing run. The field
    // is cleared before Release, so nothing reached from the release can find the old pointer.
    if (KyvValue* v = mpThrownValue)
    {
        mpThrownValue = nullptr;
        v->Release();
    }
    KyvScriptFunctionBase::PopStaticData(nSaved);
}

// Entries --------------------------------------------------------------------

namespace
{
void PopScopeTo(KyvValuePtrStack& s, s32 depth)
{
    while (s.depth() > depth && s.depth() > 0)
        s.pop();
}
} // namespace

// Records what EndEntry needs to put back, so the two must be paired on the same Entry. Entries
// nest when native code called by a script runs script again; an inner one keeps the abort state
// and the budget of the outermost.
void KyvActionInterpreter::BeginEntry(Entry& e, KyvCIH* pBudgetOwner)
{
    e.bOuter = mnEntryDepth++ == 0;
    e.nStackBase = stack.Depth();
    e.nThisDepth = thisStack.depth();
    e.nWithDepth = withStack.depth();
    e.nCreatedDepth = createdObjectsStack.depth();
    e.pFrameStack = KyvScriptFunctionBase::spFrameStack;
    e.pFunction = mpCurrentFunction;
    e.pool = constantPool;
    e.nFrameBase = mnStackFrameBase;
    e.nRegisterBase = PrepareForExecution();
    if (e.bOuter)
    {
        meAbort = KyvAbort_None;
        mbRegisterReported = false;
        mbPoolReported = false;
        mpBudgetOwner = pBudgetOwner;
        if (pBudgetOwner)
        {
            // Budgets restart lazily: NewStep merely raises mnStep, and a movie's use is zeroed at
            // its first outermost entry in the new step.
            if (pBudgetOwner->mnBudgetStep != mnStep)
            {
                pBudgetOwner->mnBudgetStep = mnStep;
                pBudgetOwner->mnBudgetUsed = 0;
                pBudgetOwner->mbBudgetSpent = false;
            }
            // With a step budget of 1000 and 300 used, 700 remain. The comparison keeps the
            // unsigned subtraction from wrapping when the budget is already used up.
            mnBudgetLeft =
                pBudgetOwner->mnBudgetUsed < mnStepBudget ? mnStepBudget - pBudgetOwner->mnBudgetUsed : 0;
        }
        else
        {
            mnBudgetLeft = mnHostCallBudget;
        }
        e.nBudgetAtStart = mnBudgetLeft;
    }
    e.pBudgetOwner = pBudgetOwner;
    if (pBudgetOwner)
        pBudgetOwner->AddRef(); // the movie's clip may leave the stage in the run
}

void KyvActionInterpreter::EndEntry(Entry& e)
{
    // The scope stacks first (their values may be on the value stack too).
    PopScopeTo(withStack, e.nWithDepth);
    PopScopeTo(thisStack, e.nThisDepth);
    PopScopeTo(createdObjectsStack, e.nCreatedDepth);
    // Values the caller had on the stack lie below the saved base and stay; whatever an aborted
    // run left above it goes.
    if (stack.Depth() > e.nStackBase)
        stack.Pop(stack.Depth() - e.nStackBase);
    if (KyvScriptFunctionBase::spFrameStack != e.pFrameStack)
    {
        // An aborted call left its scope: drop it.
        if (KyvFrameStack* s = KyvScriptFunctionBase::spFrameStack)
            s->Release();
        KyvScriptFunctionBase::spFrameStack = e.pFrameStack;
    }
    mpCurrentFunction = e.pFunction;
    constantPool = e.pool;
    mnStackFrameBase = e.nFrameBase;
    CleanupAfterExecution(e.nRegisterBase);
    --mnEntryDepth;
    KyvCIH* owner = e.pBudgetOwner;
    if (e.bOuter)
    {
        if (owner)
        {
            // Nested runs drew on the same counter, so the difference covers them as well: 700 at
            // the start and 650 left adds 50.
            owner->mnBudgetUsed += e.nBudgetAtStart - mnBudgetLeft;
            if (meAbort == KyvAbort_Budget)
                owner->mbBudgetSpent = true;
        }
        // Cleared by the outermost entry alone. After an inner entry the reason stays set, so the
        // script run around it sees Stopped() and ends too.
        meAbort = KyvAbort_None;
        mnRunDepth = 0;
        mpBudgetOwner = nullptr;
    }
    // Released last, because this may be the final reference and the budget fields were written
    // just above.
    if (owner)
        owner->Release();
}

void KyvActionInterpreter::RunBlock(const u8* stream, const u8* limit, KyvCIH* clip, bool bInitAction)
{
    if (!stream || bShutDown)
        return;
    KyvCIH* owner = clip ? clip->RootMovieClip() : nullptr;
    // Without this test each further block of the movie would begin with nothing left, abort at
    // its first instruction and print another line. A block started inside a running entry passes,
    // as it spends the budget in force there.
    if (owner && owner->mnBudgetStep == mnStep && owner->mbBudgetSpent && mnEntryDepth == 0)
        return; // the movie spent its budget in this step
    Entry e;
    BeginEntry(e, owner);
    const bool wasInit = bRunningInitActions;
    bRunningInitActions = bInitAction;
    runStream(stream, clip, -1, clip ? clip->GetRoot() : nullptr, limit);
    bRunningInitActions = wasInit;
    EndEntry(e);
}

// The run loop ---------------------------------------------------------------

KyvValue* KyvActionInterpreter::SuperOf(LocalContextT& ctx)
{
    // The result is kept in the context, so a stream resolves super once; a null result is not
    // remembered and is looked up again.
    if (!ctx.pSuper)
        ctx.pSuper = ctx.pCurrentContext ? getVariable(ctx.pCurrentContext, nullptr,
                                                       &StringPool::GetString(SC_super), 1, 1, 0)
                                         : gpUndefinedValue;
    return ctx.pSuper;
}

const u8* KyvActionInterpreter::runStream(const u8* aActionStream, KyvValue* pCurrentContext,
                                          int nMaxStreamBytes, KyvValue* pParentCharacter, const u8* pLimit)
{
    // With a limit of 32 the 33rd nested run aborts. Both early returns take the count back
    // themselves, since they do not reach the decrement at the end.
    if (++mnRunDepth > mnMaxRunDepth)
    {
        --mnRunDepth;
        Abort(KyvAbort_CallStack, "runs");
        return aActionStream;
    }
    bool bPushedThis = false;
    // An unbounded stream gets its context as this; a bounded body pushes nothing and runs with
    // the one in force.
    if (nMaxStreamBytes == -1 && pCurrentContext)
    {
        if (!scopePush(thisStack, pCurrentContext))
        {
            --mnRunDepth;
            return aActionStream;
        }
        bPushedThis = true;
    }
    LocalContextT ctx;
    ctx.pInstruction = aActionStream;
    ctx.pCurrentContext = pCurrentContext;
    ctx.pParentCharacter = pParentCharacter;
    ctx.bBounded = nMaxStreamBytes >= 0;
    ctx.pEnd = ctx.bBounded ? aActionStream + nMaxStreamBytes : pLimit;
    // Without a limit the highest address stands in, so one comparison in the loop serves both
    // cases.
    const u8* const end = ctx.pEnd ? ctx.pEnd : reinterpret_cast<const u8*>(~std::uintptr_t{0});
    const s32 savedBase = mnStackFrameBase;
    // Values above this base belong to this run. Handlers measure their operands against it, so
    // they do not consume those of the caller.
    mnStackFrameBase = stack.Depth();

    while (!Stopped())
    {
        // Tested before the exits below, so a with block that ends together with the stream is
        // closed here. If the run leaves without reaching this address, the release after the loop
        // takes over.
        if (ctx.pRemoveWithAt == ctx.pInstruction) [[unlikely]]
        {
            KyvValue* w = ctx.pCurWith;
            ctx.pCurWith = nullptr;
            ctx.pRemoveWithAt = nullptr;
            if (w)
                w->Release();
        }
        if (ctx.bEncounteredReturn) [[unlikely]]
        {
            // A bounded body owes its caller one value. End leaves none, so undefined is supplied;
            // a body ended by another opcode gets nothing added.
            if (ctx.lastOpcode == 0x00 && ctx.bBounded)
                stackPush(gpUndefinedValue);
            break;
        }
        if (ctx.pInstruction >= end) [[unlikely]]
        {
            if (ctx.bBounded)
                stackPush(gpUndefinedValue);
            break;
        }
        // Tested before the decrement, so the unsigned count cannot wrap. It also catches a zero
        // left by KyvScriptBudget::Charge.
        if (mnBudgetLeft == 0) [[unlikely]]
        {
            Abort(KyvAbort_Budget, nullptr);
            break;
        }
        --mnBudgetLeft;
        const u8 op = *ctx.pInstruction++;
        ctx.lastOpcode = op;
        const Handler h = kDispatch.h[op];
        if (!h) [[unlikely]]
        {
            ctx.lastOpcode = 0x00; // ends the run as End does
            ctx.bEncounteredReturn = true;
            continue;
        }
        h(*this, ctx);
    }

    // A bounded body keeps just its topmost value: with base 5 and depth 8, three values are
    // popped and one goes back, giving depth 6. An unbounded stream leaves nothing.
    const s32 excess = stack.Depth() - mnStackFrameBase;
    if (excess > 0)
    {
        if (ctx.bBounded && excess > 1)
        {
            KyvValue* top = stack.At(0);
            // Keeps the value alive across the Pop and then serves as the reference of the new
            // slot. At least two slots were just freed, so the push has room.
            top->AddRef();
            stack.Pop(excess);
            (void)stack.PushNoInc(top);
        }
        else if (!ctx.bBounded)
        {
            stack.Pop(excess);
        }
    }
    mnStackFrameBase = savedBase;
    if (KyvValue* w = ctx.pCurWith)
    {
        ctx.pCurWith = nullptr;
        w->Release();
    }
    if (bPushedThis)
        thisStack.pop();
    const s32 depth = stack.Depth();
    // Deferred releases wait until the value stack is empty or holds a lone undefined, since other
    // values there may still be in use by an outer run.
    if ((depth == 0 || (depth == 1 && stack.At(0) == gpUndefinedValue)) && gpValuesToRelease &&
        gpValuesToRelease->GetNumValues() > 0)
        gpValuesToRelease->ReleaseValues();
    --mnRunDepth;
    return ctx.pInstruction;
}

// The script runner of the movies' frames ----------------------------------

namespace
{
// The end of the image that holds a stream (null: no image, no limit).
const u8* LimitOf(const KyvFile* owner)
{
    if (!owner || !owner->mKyvData)
        return nullptr;
    return owner->mKyvData + owner->mnDataSize;
}

class FrameScriptRunner final : public IKyvScriptRunner
{
public:
    void RunStream(u32 stream, const KyvFile* owner, KyvCIH* clip, bool bInitAction) override
    {
        gKyvActionInterpreter.RunBlock(static_cast<const u8*>(OSConsoleToHost(stream)), LimitOf(owner), clip,
                                       bInitAction);
    }
    void QueueStream(u32 stream, KyvCIH* clip) override
    {
        // A stream that finds the queue full is dropped. No reference to the clip is taken.
        if (mnQueued < kMaxQueued)
            maQueue[mnQueued++] = {stream, clip};
    }
    void RunQueued()
    {
        // Streams a run queues wait for the next pass.
        const u32 n = mnQueued;
        // Works on a copy, because a script may queue into maQueue while the pass runs and would
        // overwrite items not yet executed.
        Item items[kMaxQueued];
        for (u32 i = 0; i < n; ++i)
            items[i] = maQueue[i];
        mnQueued = 0;
        for (u32 i = 0; i < n; ++i)
            RunStream(items[i].stream, items[i].clip ? items[i].clip->GetFile() : nullptr, items[i].clip,
                      false);
    }
    void Forget(const KyvCIH* clip)
    {
        // Closes the gaps in place and keeps the order: for clips A, B, A, forgetting A moves B to
        // slot 0 and leaves a count of 1.
        u32 k = 0;
        for (u32 i = 0; i < mnQueued; ++i)
            if (maQueue[i].clip != clip)
                maQueue[k++] = maQueue[i];
        mnQueued = k;
    }

private:
    struct Item
    {
        u32 stream = 0;
        KyvCIH* clip = nullptr;
    };
    static constexpr u32 kMaxQueued = 256;
    Item maQueue[kMaxQueued];
    u32 mnQueued = 0;
};

FrameScriptRunner sFrameRunner;
} // namespace

IKyvScriptRunner* KyvFrameScriptRunner()
{
    return &sFrameRunner;
}

void KyvRunQueuedFrameScripts()
{
    sFrameRunner.RunQueued();
}

void KyvForgetQueuedFrameScripts(const KyvCIH* clip)
{
    sFrameRunner.Forget(clip);
}
