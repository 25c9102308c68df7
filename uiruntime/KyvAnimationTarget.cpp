/*
 * Collects script streams and handler calls in a ring buffer and runs them in one batch, drives
 * the interval timers, and keeps the references that pointer, drag, focus and listener handling
 * hold on clips. Scripts enter through the queueing runner or the Add methods; RunActions then
 * gives streams to the frame script runner and functions to the interpreter. Stored values are
 * counted references, taken with Hold or SetRef and given up with Drop, and RegisterReferences
 * reports them to the collector. Initialize has to succeed before the queue or timers can take
 * anything, and Shutdown releases the references before freeing the arrays.
 */
#include "uiruntime/KyvAnimationTarget.h"

#include <cstring>

#include "uiruntime/Display/KyvDisplayList.h"
#include "uiruntime/KyvActionInterpreter.h"
#include "uiruntime/KyvHighwaterMemoryMetrics.h"
#include "uiruntime/KyvInitParms.h"
#include "uiruntime/KyvValue/HULVA_PoolManager.h"
#include "uiruntime/KyvValue/KyvObject.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"
#include "uiruntime/Movie/KyvCIH.h"
#include "uiruntime/Movie/KyvMovieFrames.h"

KyvAnimationTarget* gpKyvAnimationTarget = nullptr;
// Counting starts at 1 because AddIntervalTimer returns 0 when no timer could be set.
long KyvIntervalTimer::snNextId = 1;

namespace
{
using Metrics = KyvHighwaterMemoryMetrics;

void ReportFull(Metrics::Type type, const void* buffer, const void* item)
{
    KyvHighwaterMemoryMetricsImpl::ReportOverflow(type, buffer, item);
}

// Overwrites the slot without releasing what was in it, so the slot must be empty. Callers meet
// this by filling freshly reset entries or cancelled timers.
void Hold(KyvValue*& slot, KyvValue* v)
{
    slot = v;
    if (v)
        v->AddRef();
}

// The slot is emptied before the release, so anything that runs during it finds null and not a
// dying value.
void Drop(KyvValue*& slot)
{
    KyvValue* v = slot;
    slot = nullptr;
    if (v)
        v->Release();
}

// A clip slot reported to the collector; a slot it took away holds none.
void RegisterClip(KyvCIH*& slot, const char* label)
{
    KyvValue* v = slot;
    KyvValue::RegisterReference(nullptr, v, label, 1);
    // The collector works on the local v, so the outcome has to be written back, and a value that
    // is no longer a clip must not be kept under a clip pointer.
    slot = v && v->GetKind() == KyvVFT_CharacterInstHandle ? static_cast<KyvCIH*>(v) : nullptr;
}

// A clip whose queued actions may run.
KyvCIH* Runnable(KyvValue* v)
{
    if (!v || v->GetKind() != KyvVFT_CharacterInstHandle || !v->getIsDefined())
        return nullptr;
    KyvCIH* clip = static_cast<KyvCIH*>(v);
    return clip->GetType() != KyvCIH::kLevelHolder && !clip->IsUnloaded() ? clip : nullptr;
}

// Decides whether an interval callback can still run. A native function only has to be defined; a
// script function also needs a defined clip that is not a level holder. TickIntervalTimers cancels
// the timer when this fails.
bool Callable(KyvValue* fn)
{
    if (!fn)
        return false;
    if (fn->GetKind() == KyvVFT_NativeFunction)
        return fn->getIsDefined();
    if (!fn->isScriptFunction())
        return false;
    KyvValue* clip = static_cast<KyvScriptFunctionBase*>(fn)->mpCIH;
    if (!clip || !clip->getIsDefined())
        return false;
    return clip->GetKind() != KyvVFT_CharacterInstHandle ||
           static_cast<KyvCIH*>(clip)->GetType() != KyvCIH::kLevelHolder;
}

// Calls fn with this and the values already pushed as its arguments, as an
// entry of its own: the stack is put back afterwards.
void CallAsEntry(KyvValue* self, KyvValue* fn, KyvValue* const* args, s32 nArgs)
{
    KyvActionInterpreter& in = gKyvActionInterpreter;
    KyvActionInterpreter::Entry e;
    in.BeginEntry(e, nullptr);
    bool ok = true;
    // Arguments are pushed from last to first, which leaves args[0] on top. If a push fails the
    // call is skipped, but EndEntry still restores the stack.
    for (s32 i = nArgs - 1; ok && i >= 0; --i)
        ok = in.stackPush(args[i]);
    if (ok)
        in.callFunction(self, fn, nArgs, nullptr, nullptr, true);
    in.EndEntry(e);
}

// The same with self on the this stack, self and fn held meanwhile.
void CallWithThis(KyvValue* self, KyvValue* fn, KyvValue* const* args, s32 nArgs)
{
    KyvActionInterpreter& in = gKyvActionInterpreter;
    // The call may drop the last other reference to either value, for instance by removing the
    // clip, so both are held until thisStack has been popped.
    self->AddRef();
    fn->AddRef();
    if (in.scopePush(in.thisStack, self))
    {
        CallAsEntry(self, fn, args, nArgs);
        in.thisStack.pop();
    }
    fn->Release();
    self->Release();
}

} // namespace

// Runs a function now and does not go through the queue. A null on either side makes it do
// nothing.
void KyvCallAtOnce(KyvValue* self, KyvValue* fn)
{
    if (self && fn)
        CallWithThis(self, fn, nullptr, 0);
}

namespace
{

// Sends queued streams to the animation target's ring, while RunStream passes directly to the
// frame script runner. QueueStream falls back to that runner when there is no target or no clip.
// The result of the add is ignored, so a full ring drops the stream after Reserve has reported it.
class QueueingRunner final : public IKyvScriptRunner
{
public:
    void RunStream(u32 stream, const KyvFile* owner, KyvCIH* clip, bool bInitAction) override
    {
        KyvFrameScriptRunner()->RunStream(stream, owner, clip, bInitAction);
    }
    void QueueStream(u32 stream, KyvCIH* clip) override
    {
        if (gpKyvAnimationTarget && clip)
            gpKyvAnimationTarget->Queue().AddActionBack(stream, clip, 0);
        else
            KyvFrameScriptRunner()->QueueStream(stream, clip);
    }
};
QueueingRunner sQueueingRunner;
} // namespace

IKyvScriptRunner* KyvQueueingScriptRunner()
{
    return &sQueueingRunner;
}

// The queue ------------------------------------------------------------------

bool KyvActionQueueC::Initialize(s32 size)
{
    // One slot always stays empty to tell a full ring from an empty one, so two is the smallest
    // size that can hold an entry.
    miActionPoolSize = size > 1 ? size : 2;
    maActionPool = static_cast<Entry*>(KyvNonGCAlloc(static_cast<u32>(miActionPoolSize) * sizeof(Entry)));
    if (!maActionPool)
    {
        miActionPoolSize = 0;
        return false;
    }
    // The allocation is raw memory, so each entry has to be constructed before its pointers are
    // read.
    for (s32 i = 0; i < miActionPoolSize; ++i)
        new (&maActionPool[i]) Entry();
    mpStartDeque = mpEndDeque = 0;
    // -1 means that no batch is running; RunActions uses it as its guard against being entered
    // twice.
    mpCurDeque = -1;
    return true;
}

void KyvActionQueueC::Shutdown()
{
    if (!maActionPool)
        return;
    // The entries give up their references while the pool still exists; freeing first would leave
    // those values held for good.
    ClearActions();
    KyvNonGCFree(maActionPool, static_cast<u32>(miActionPoolSize) * sizeof(Entry));
    maActionPool = nullptr;
    miActionPoolSize = 0;
}

KyvActionQueueC::Entry* KyvActionQueueC::Reserve(bool front)
{
    if (!maActionPool)
        return nullptr;
    // Full is when moving one end would make it meet the other, so a pool of 8 takes 7 entries.
    // The overflow is reported and the caller gets null.
    if (front ? Decrement(mpStartDeque) == mpEndDeque : Increment(mpEndDeque) == mpStartDeque)
    {
        ReportFull(Metrics::TYPE_ACTIONPOOL, maActionPool, nullptr);
        return nullptr;
    }
    Entry* e;
    // mpStartDeque is the first used slot, so an add at the front moves it and then writes there.
    // mpEndDeque is the first free slot, so an add at the back writes first and moves afterwards.
    if (front)
    {
        mpStartDeque = Decrement(mpStartDeque);
        e = &maActionPool[mpStartDeque];
    }
    else
    {
        e = &maActionPool[mpEndDeque];
        mpEndDeque = Increment(mpEndDeque);
    }
    *e = Entry();
    return e;
}

namespace
{
bool FillAction(KyvActionQueueC::Entry* e, u32 stream, KyvCIH* clip, u32 input)
{
    // Null means that Reserve found no room; it turns into the false that the Add methods return.
    if (!e)
        return false;
    e->eActionType = KyvActionQueueC::AAT_ACTION;
    e->nFrame = 0; // a thin clip has no goto mark: the actions always run
    e->stream = stream;
    Hold(e->pCIH, clip);
    e->input = input;
    return true;
}

bool FillFunction(KyvActionQueueC::Entry* e, KyvValue* pContext, KyvValue* pFuncDef, int nParams, u32 input)
{
    if (!e)
        return false;
    e->eActionType = KyvActionQueueC::AAT_FUNCTION;
    e->input = input;
    // A missing context or function is stored as undefined, because RunActions asks the context
    // for its kind without a null test.
    Hold(e->pContext, pContext ? pContext : gpUndefinedValue);
    Hold(e->pFuncDef, pFuncDef ? pFuncDef : gpUndefinedValue);
    e->nParams = nParams;
    return true;
}
} // namespace

bool KyvActionQueueC::AddActionBack(u32 stream, KyvCIH* clip, u32 input)
{
    // The clip is tested before Reserve is called, so a null clip does not use up a slot.
    return clip && FillAction(Reserve(false), stream, clip, input);
}

bool KyvActionQueueC::AddActionFront(u32 stream, KyvCIH* clip, u32 input)
{
    return clip && FillAction(Reserve(true), stream, clip, input);
}

bool KyvActionQueueC::AddFunctionBack(KyvValue* pContext, KyvValue* pFuncDef, int nParams, u32 input)
{
    return FillFunction(Reserve(false), pContext, pFuncDef, nParams, input);
}

bool KyvActionQueueC::AddFunctionFront(KyvValue* pContext, KyvValue* pFuncDef, int nParams, u32 input)
{
    return FillFunction(Reserve(true), pContext, pFuncDef, nParams, input);
}

// All three slots are dropped whatever the type, as the unused ones are null. With AAT_NONE the
// entry is passed over by both the batch loop and the collector report.
void KyvActionQueueC::Release(Entry& e)
{
    Drop(e.pCIH);
    Drop(e.pContext);
    Drop(e.pFuncDef);
    e.eActionType = AAT_NONE;
}

// Removes the first waiting action of the clip and then returns; function entries are left alone.
// The gap is closed from the side that can be shifted without crossing the end of the array.
void KyvActionQueueC::RemoveActionFor(const KyvCIH* clip)
{
    for (s32 at = mpStartDeque; at != mpEndDeque; at = Increment(at))
    {
        Entry& e = maActionPool[at];
        // RunActions is working with the entry at mpCurDeque, so that one must stay in place.
        if (at == mpCurDeque || e.eActionType != AAT_ACTION || e.pCIH != clip)
            continue;
        Release(e);
        // At the front no shifting is needed: the start simply moves past the emptied slot.
        if (at == mpStartDeque)
        {
            mpStartDeque = Increment(mpStartDeque);
        }
        else if (at < mpEndDeque)
        {
            // Before the end without a wrap: the later entries move down.
            for (s32 i = at; i + 1 < mpEndDeque; ++i)
                maActionPool[i] = maActionPool[i + 1];
            // With start 2 and end 6, removing slot 3 moves 4 and 5 down and makes the end 5. The
            // last slot is then reset, because its pointers were copied and each reference must
            // have one owner.
            mpEndDeque = Decrement(mpEndDeque);
            maActionPool[mpEndDeque] = Entry();
        }
        else
        {
            // In the wrapped part after the start: the earlier entries move up.
            for (s32 i = at; i > mpStartDeque; --i)
                maActionPool[i] = maActionPool[i - 1];
            // With 8 slots, start 6 and end 2, removing slot 7 moves slot 6 up into it and makes
            // the start 7. The old start slot is reset for the same reason as above.
            maActionPool[mpStartDeque] = Entry();
            mpStartDeque = Increment(mpStartDeque);
        }
        return;
    }
}

void KyvActionQueueC::ClearActions()
{
    for (s32 at = mpStartDeque; maActionPool && at != mpEndDeque; at = Increment(at))
        Release(maActionPool[at]);
    // The emptied ring starts again at slot 0. mpCurDeque is not touched here; RunActions sets it
    // back itself.
    mpStartDeque = mpEndDeque = 0;
}

s32 KyvActionQueueC::GetDequeSize() const
{
    // Without a pool the size is 0, and the modulo below would divide by it.
    if (!miActionPoolSize)
        return 0;
    // Adding the pool size keeps a wrapped ring positive: start 6, end 2 and 8 slots give (2 - 6 +
    // 8) % 8 = 4.
    return (mpEndDeque - mpStartDeque + miActionPoolSize) % miActionPoolSize;
}

// The index counts from the front of the queue and not from slot 0. With start 6 and 8 slots,
// index 3 is slot 1. An index outside the queue gives null.
const KyvActionQueueC::Entry* KyvActionQueueC::GetDequeLocation(s32 i) const
{
    if (i < 0 || i >= GetDequeSize())
        return nullptr;
    return &maActionPool[(mpStartDeque + i) % miActionPoolSize];
}

bool KyvActionQueueC::IsLastItemOrBeyond(s32 at) const
{
    // Unwrapped, the used slots run from start up to but not including end. Wrapped, the free ones
    // are those from end up to start: with start 6 and end 2, slots 2 to 5. The last queued entry
    // itself answers false.
    if (mpStartDeque <= mpEndDeque)
        return at >= mpEndDeque || at < mpStartDeque;
    return at >= mpEndDeque && at < mpStartDeque;
}

void KyvActionQueueC::RegisterReferences()
{
    for (s32 at = mpStartDeque; maActionPool && at != mpEndDeque; at = Increment(at))
    {
        Entry& e = maActionPool[at];
        // Only the pointers that the entry's type uses are reported.
        if (e.eActionType == AAT_ACTION)
        {
            KyvValue::RegisterReference(nullptr, e.pCIH, "KyvAnimationPoolData::action.pCIH", 1);
        }
        else if (e.eActionType == AAT_FUNCTION)
        {
            KyvValue::RegisterReference(nullptr, e.pContext, "KyvAnimationPoolData::function.pContext", 1);
            KyvValue::RegisterReference(nullptr, e.pFuncDef, "KyvAnimationPoolData::function.pFuncDef", 0);
        }
    }
}

void KyvActionQueueC::RunActions()
{
    KyvActionInterpreter& in = gKyvActionInterpreter;
    if (!maActionPool || mpCurDeque >= 0)
        return; // one batch at a time
    KyvReleaseDeferredValues();
    // The end is read afresh on each turn, so what a script adds at the back while the batch runs
    // is still run in it.
    for (mpCurDeque = mpStartDeque; mpCurDeque != mpEndDeque; mpCurDeque = Increment(mpCurDeque))
    {
        Entry& e = maActionPool[mpCurDeque];
        const s32 depth = in.stack.Depth();
        // Key answers about the input word an entry was queued with.
        if (KyvAnimationTarget* target = gpKyvAnimationTarget)
        {
            target->mnCurrentInput = e.input;
            // An input word of 0 means the entry was queued without an input.
            target->mbHasCurrentInput = e.input != 0;
        }
        if (e.eActionType == AAT_ACTION)
        {
            in.input = e.input;
            KyvCIH* clip = Runnable(e.pCIH);
            // A negative nFrame ties the stream to one frame: -5 runs only while the clip stands
            // on frame 5. Zero and above run on any frame.
            if (clip && (e.nFrame >= 0 || -e.nFrame == clip->GetFrame()))
            {
                // The stream may take its own clip off the stage, so the clip is held until the
                // stream has ended.
                clip->AddRef();
                KyvFrameScriptRunner()->RunStream(e.stream, clip->GetFile(), clip, false);
                clip->Release();
            }
        }
        else if (e.eActionType == AAT_FUNCTION)
        {
            in.input = e.input;
            KyvValue* self = e.pContext;
            KyvValue* fn = e.pFuncDef;
            // A handler of a clip taken off the stage since it was queued
            // (by itself or an earlier entry) runs nothing.
            if (self->GetKind() == KyvVFT_CharacterInstHandle && !self->getIsDefined())
            {
                // The loop ends only when mpCurDeque equals the end exactly. If a script has
                // shortened or emptied the queue, the position may already lie past it and would
                // go round the ring, hence this test on both ways out of the entry.
                if (IsLastItemOrBeyond(mpCurDeque))
                    break;
                continue;
            }
            // A pointer release, wheel or move passes the amount (the type
            // field, negated for the wheel down) and the clip under the
            // pointer; parameters declared beyond those read undefined.
            KyvValue* args[2] = {};
            s32 nArgs = 0;
            const u32 w = e.input;
            // Only mouse key words with one of the low three state bits set bring arguments, and
            // only for a handler that declares parameters. Other handlers are called with none.
            if (KyvInputWord::Tag(w) == KyvInputWord::kTagKey &&
                KyvInputWord::Controller(w) == KyvInputController_Mouse && (KyvInputWord::State(w) & 7) &&
                e.nParams > 0)
            {
                const s32 type = KyvInputWord::Type(w);
                // With a type field of 3 the handler receives 3, or -3 when the state is wheel
                // down.
                args[0] =
                    KyvInteger::Create(KyvInputWord::State(w) == KyvInputState_WheelDown ? -type : type);
                nArgs = args[0] ? 1 : 0;
                if (nArgs)
                    args[0]->AddRef();
                // The clip is the second argument, so it can only be passed if the amount was
                // created. With no clip under the pointer, undefined takes its place.
                if (nArgs && e.nParams > 1)
                {
                    KyvValue* top = gpKyvAnimationTarget ? gpKyvAnimationTarget->TopMostSprite() : nullptr;
                    args[1] = top ? top : gpUndefinedValue;
                    args[1]->AddRef();
                    nArgs = 2;
                }
            }
            CallWithThis(self, fn, args, nArgs);
            for (s32 k = 0; k < nArgs; ++k)
                args[k]->Release();
        }
        // Drops what the entry left on the stack, so the next one starts at the same depth.
        if (in.stack.Depth() > depth)
            in.stack.Pop(in.stack.Depth() - depth);
        if (IsLastItemOrBeyond(mpCurDeque))
            break;
    }
    mpCurDeque = -1;
    if (gpKyvAnimationTarget)
        gpKyvAnimationTarget->mbHasCurrentInput = false;
    // Entries that have run keep their slots and references until here. Those a script adds during
    // the batch therefore have to fit in the room the batch leaves.
    ClearActions();
    KyvReleaseDeferredValues();
}

// Interval timers ------------------------------------------------------------

long KyvIntervalTimer::GenerateId()
{
    const long id = snNextId;
    // After 0x7FFFFFFF the count returns to 1, which keeps ids positive and leaves out 0. After a
    // wrap an id may be given out again.
    snNextId = snNextId == 0x7FFFFFFF ? 1 : snNextId + 1;
    return id;
}

void KyvIntervalTimer::CleanParams()
{
    for (s32 i = 0; i < nParams; ++i)
        Drop(pParams[i]);
    nParams = 0;
}

// Gives up all the timer holds and marks its slot as free. On a slot that is already free it finds
// only nulls, so PreDestroy and Shutdown can both go over the list.
void KyvIntervalTimer::Cancel()
{
    Drop(pCBFunction);
    Drop(pContext);
    CleanParams();
    bValid = 0;
    nIntervalId = 0;
}

KyvAnimationTarget::AnalogStick KyvAnimationTarget::sgAStickLeft[kNumAnalogControllers];
KyvAnimationTarget::AnalogStick KyvAnimationTarget::sgAStickRight[kNumAnalogControllers];
KyvAnimationTarget::AnalogTriggers KyvAnimationTarget::sgATriggers[kNumAnalogControllers];

bool KyvAnimationTarget::Initialize(const KyvInitParmsT& parms)
{
    KyvIntervalTimer::snNextId = 1; // every start numbers its timers from 1
    using M = KyvHighwaterMemoryMetrics;
    // The sets take 16-bit sizes, so the parameters are clamped and not cut: -5 becomes 0 and
    // 70000 becomes 65535.
    const auto size = [](s32 n) { return static_cast<u16>(n < 0 ? 0 : (n > 0xFFFF ? 0xFFFF : n)); };
    // The chain stops at the first set that fails, and Shutdown undoes those before it.
    if (!mQueue.Initialize(parms.iActionPoolSize) ||
        !mButtonSet.Initialize(size(parms.iButtonSetSize),
                               KyvHighwaterMemoryMetricsImpl::GetMetrics(M::TYPE_BUTTONSET)) ||
        !mInputSet.Initialize(size(parms.iInputSetSize),
                              KyvHighwaterMemoryMetricsImpl::GetMetrics(M::TYPE_INPUTSET)) ||
        !mMouseListenerSet.Initialize(size(parms.iListenerSetSize),
                                      KyvHighwaterMemoryMetricsImpl::GetMetrics(M::TYPE_LISTENERSET)) ||
        !mListenerSet.Initialize(size(parms.iListenerSetSize),
                                 KyvHighwaterMemoryMetricsImpl::GetMetrics(M::TYPE_LISTENERSET)))
    {
        Shutdown();
        return false;
    }
    // Zero or a negative number means no input queue: nothing is allocated for it.
    miMaxQueuedInputs = parms.iMaxQueuedInputs > 0 ? parms.iMaxQueuedInputs : 0;
    mnQueuedInputs = 0;
    if (miMaxQueuedInputs)
    {
        maQueuedInputs = static_cast<u32*>(KyvNonGCAlloc(static_cast<u32>(miMaxQueuedInputs) * sizeof(u32)));
        if (!maQueuedInputs)
        {
            Shutdown();
            return false;
        }
    }
    SetRef(mpOnPress, nullptr);
    SetRef(mpOnRollOver, nullptr);
    SetRef(mpTopMostSprite, nullptr);
    mDragPos = KyvMatrix{0, 0, 0, 0, 0, 0};
    mbButtonDown = false;
    miMaxIntervalTimers = parms.iMaxIntervalFunctions > 0 ? parms.iMaxIntervalFunctions : 0;
    if (miMaxIntervalTimers)
    {
        maIntervalTimers = static_cast<KyvIntervalTimer*>(
            KyvNonGCAlloc(static_cast<u32>(miMaxIntervalTimers) * sizeof(KyvIntervalTimer)));
        if (!maIntervalTimers)
        {
            miMaxIntervalTimers = 0;
            mQueue.Shutdown();
            return false;
        }
        // The slots must be constructed before use, since AddIntervalTimer reads bValid to find a
        // free one and Hold expects empty pointers.
        for (s32 i = 0; i < miMaxIntervalTimers; ++i)
            new (&maIntervalTimers[i]) KyvIntervalTimer();
    }
    return true;
}

// Lets go of timers, listeners and clip references but keeps the memory, which Shutdown frees
// after calling this. Queued actions are not touched here.
void KyvAnimationTarget::PreDestroy()
{
    for (s32 i = 0; i < miMaxIntervalTimers; ++i)
        maIntervalTimers[i].Cancel();
    mButtonSet.clear();
    mListenerSet.clear();
    mMouseListenerSet.clear();
    ClearBIL();
    Drop(mpOnPress);
    Drop(mpOnRollOver);
    Drop(mpTopMostSprite);
    Drop(mpDragMC);
    SetInputMask(nullptr);
    // Drop takes a KyvValue pointer by reference and cannot bind to this clip pointer, so its
    // steps are written out, with the slot emptied first.
    if (KyvCIH* focus = mpFocusButton)
    {
        mpFocusButton = nullptr;
        focus->Release();
    }
    mnQueuedInputs = 0;
}

void KyvAnimationTarget::Shutdown()
{
    PreDestroy();
    mQueue.Shutdown();
    mButtonSet.Shutdown();
    mInputSet.Shutdown();
    mMouseListenerSet.Shutdown();
    mListenerSet.Shutdown();
    // The free needs the size that was allocated, so the count is set to 0 only afterwards. A null
    // pointer with a count is possible here, when Initialize failed to get the array.
    if (maQueuedInputs)
        KyvNonGCFree(maQueuedInputs, static_cast<u32>(miMaxQueuedInputs) * sizeof(u32));
    maQueuedInputs = nullptr;
    miMaxQueuedInputs = 0;
    for (s32 i = 0; i < miMaxIntervalTimers; ++i)
        maIntervalTimers[i].Cancel();
    if (maIntervalTimers)
        KyvNonGCFree(maIntervalTimers, static_cast<u32>(miMaxIntervalTimers) * sizeof(KyvIntervalTimer));
    maIntervalTimers = nullptr;
    miMaxIntervalTimers = 0;
    Drop(mpDragMC);
}

// Puts the callback in the first free slot and returns its id, or 0 after reporting that the list
// is full. The id is drawn before the search, so a failed call uses one up as well.
long KyvAnimationTarget::AddIntervalTimer(KyvValue* pFunction, KyvValue* pContext, float fInterval,
                                          KyvValue* const* params, s32 nParams)
{
    const long id = KyvIntervalTimer::GenerateId();
    for (s32 i = 0; i < miMaxIntervalTimers; ++i)
    {
        KyvIntervalTimer& t = maIntervalTimers[i];
        if (t.bValid)
            continue;
        t.bValid = 1;
        Hold(t.pCBFunction, pFunction);
        Hold(t.pContext, pContext);
        // The countdown starts at a full interval, so setting a timer does not call it at once.
        t.fInterval = t.fCurTime = fInterval;
        t.nIntervalId = id;
        // Parameters over the limit are reported, starting with the first that does not fit, and
        // left out; the timer itself is still set.
        if (nParams > KyvIntervalTimer::kMaxParams)
        {
            ReportFull(Metrics::TYPE_INTERVAL_PARAMS, t.pParams, params[KyvIntervalTimer::kMaxParams]);
            nParams = KyvIntervalTimer::kMaxParams;
        }
        for (s32 k = 0; k < nParams; ++k)
            Hold(t.pParams[k], params[k]);
        t.nParams = nParams;
        return t.nIntervalId;
    }
    ReportFull(Metrics::TYPE_INTERVALS, maIntervalTimers, pFunction);
    return 0;
}

void KyvAnimationTarget::ClearInterval(long id)
{
    // Cancelled slots carry id 0, and the bValid test keeps them from matching. An unknown id does
    // nothing.
    for (s32 i = 0; i < miMaxIntervalTimers; ++i)
        if (maIntervalTimers[i].bValid && maIntervalTimers[i].nIntervalId == id)
            maIntervalTimers[i].Cancel();
}

void KyvAnimationTarget::TickIntervalTimers(long nMilliseconds)
{
    for (s32 i = 0; i < miMaxIntervalTimers; ++i)
    {
        KyvIntervalTimer& t = maIntervalTimers[i];
        if (!t.bValid)
            continue;
        t.fCurTime -= static_cast<float>(nMilliseconds);
        // The countdown has to go below zero; at exactly 0 the call waits for the next tick.
        if (t.fCurTime >= 0.0f)
            continue;
        KyvValue* fn = t.pCBFunction;
        // A callback that can no longer run ends its timer here, so it is not tried again on later
        // ticks.
        if (!Callable(fn))
        {
            t.Cancel();
            continue;
        }
        // this: the context, else the function's clip (a native has none).
        KyvValue* self = t.pContext;
        if (!self && fn->isScriptFunction())
            self = static_cast<KyvScriptFunctionBase*>(fn)->mpCIH;
        if (!self)
            self = gpUndefinedValue;
        // Adding the interval carries lateness over: with 100 and ticks of 40 the count goes 60,
        // 20, -20, and restarts at 80. A timer is called at most once a tick, however late it is.
        // This comes before the call, since the callback may clear the timer and give its slot to
        // a new one.
        t.fCurTime += t.fInterval;
        // The call may clear this very timer: hold what it uses.
        KyvValue* args[KyvIntervalTimer::kMaxParams];
        // Cancel sets nParams to 0, so the count is copied; otherwise the releases after the call
        // would not match the holds before it.
        const s32 n = t.nParams;
        for (s32 k = 0; k < n; ++k)
        {
            args[k] = t.pParams[k];
            args[k]->AddRef();
        }
        self->AddRef();
        fn->AddRef();
        CallAsEntry(self, fn, args, n);
        fn->Release();
        self->Release();
        for (s32 k = 0; k < n; ++k)
            args[k]->Release();
    }
}

namespace
{

// The instance a clip shows, or null: an emptied clip holds one of no
// character, which shows nothing.
const KyvCharacterInst* ShownInstance(const KyvValue* v)
{
    if (!v || v->GetKind() != KyvVFT_CharacterInstHandle)
        return nullptr;
    const KyvCIH* clip = static_cast<const KyvCIH*>(v);
    return clip->GetType() == KyvCIH::kLevelHolder ? nullptr : clip->GetCharacterInst();
}

} // namespace

// Timers belong to what a clip shows, not to the handle naming it: those of
// the same instance go, and so do those whose clip shows nothing any more.
void KyvAnimationTarget::RemoveTimerFunctions(KyvCIH* pAnimCIH)
{
    // A clip that shows nothing has no timers to match, so the list is left as it is.
    const KyvCharacterInst* inst = ShownInstance(pAnimCIH);
    if (!inst)
        return;
    for (s32 i = 0; i < miMaxIntervalTimers; ++i)
    {
        KyvIntervalTimer& t = maIntervalTimers[i];
        // Native callbacks have no clip of their own to compare, so their timers stay.
        if (!t.bValid || !t.pCBFunction || !t.pCBFunction->isScriptFunction())
            continue;
        const KyvCharacterInst* own =
            ShownInstance(static_cast<KyvScriptFunctionBase*>(t.pCBFunction)->mpCIH);
        if (!own || own == inst)
            t.Cancel();
    }
}

// Reports the references held by the queue, the timers, the clip slots and the sets. A new member
// that holds a script value has to be added here too, or the collector will not know that it is in
// use.
void KyvAnimationTarget::RegisterReferences()
{
    mQueue.RegisterReferences();
    for (s32 i = 0; i < miMaxIntervalTimers; ++i)
    {
        KyvIntervalTimer& t = maIntervalTimers[i];
        // Free slots hold nothing, so only valid timers are reported, each with the parameters it
        // really uses.
        if (!t.bValid)
            continue;
        KyvValue::RegisterReference(nullptr, t.pCBFunction, "KyvIntervalTimer::pCBFunction", 0);
        KyvValue::RegisterReference(nullptr, t.pContext, "KyvIntervalTimer::pContext", 0);
        for (s32 k = 0; k < t.nParams; ++k)
            KyvValue::RegisterReference(nullptr, t.pParams[k], "KyvIntervalTimer::pParams", 0);
    }
    KyvValue::RegisterReference(nullptr, mpDragMC, "KyvAnimationTarget::mpDragMC", 1);
    KyvValue::RegisterReference(nullptr, mpOnPress, "KyvAnimationTarget::mpOnPress", 1);
    KyvValue::RegisterReference(nullptr, mpOnRollOver, "KyvAnimationTarget::mpOnRollOver", 1);
    KyvValue::RegisterReference(nullptr, mpTopMostSprite, "KyvAnimationTarget::mpTopMostSprite", 1);
    // These slots are typed as clips and go through RegisterClip, which checks the kind again once
    // the collector has seen them.
    RegisterClip(mpFocusButton, "KyvAnimationTarget::mpFocusButton");
    RegisterClip(mpInputMask, "KyvAnimationTarget::mpInputMask");
    for (s32 i = 0; i < snBILCount; ++i)
        RegisterClip(saButtonInstanceList[i].pCIH, "KyvAnimationTarget::saButtonInstanceList[i].pCIH");
    mButtonSet.RegisterReferences(nullptr, "KyvAnimationTarget::mButtonSet.aElements");
    mInputSet.RegisterReferences(nullptr, "KyvAnimationTarget::inputSet.aElements");
    mMouseListenerSet.RegisterReferences(nullptr, "KyvAnimationTarget::mMouseListenerSet.aElements");
    mListenerSet.RegisterReferences(nullptr, "KyvAnimationTarget::mListenerSet.aElements");
    KyvDisplayLists::RegisterReferences();
}

// Takes a clip out of each set and the button instance list, then clears the single references to
// it.
void KyvAnimationTarget::RemoveClipFromSets(KyvCIH* clip)
{
    mButtonSet.remove(clip);
    mInputSet.remove(clip);
    mMouseListenerSet.remove(clip);
    mListenerSet.remove(clip);
    RemoveFromBIL(clip);
    DropClipReferences(clip);
}

// A clip leaving the stage: the pointer, drag, focus and mask references that
// name it go, so none is used after its removal.
void KyvAnimationTarget::DropClipReferences(const KyvCIH* clip)
{
    // These three slots are plain values compared by address; one clip may sit in several of them,
    // so each is tested.
    for (KyvValue** slot : {&mpOnPress, &mpOnRollOver, &mpTopMostSprite})
        if (*slot == clip)
            SetRef(*slot, nullptr);
    if (mpDragMC == clip)
        Drop(mpDragMC);
    if (mpFocusButton == clip)
    {
        mpFocusButton = nullptr;
        // Release is not a const operation, hence the cast. The clip may be gone after it, and the
        // mask test that follows only compares its address.
        const_cast<KyvCIH*>(clip)->Release();
    }
    if (mpInputMask == clip)
        SetInputMask(nullptr);
}
