/*
 * Finds and frees pooled values that nothing reachable refers to, and rewrites or removes
 * references to chosen values. Both jobs rest on one mechanism: a hook is put in
 * KyvValue::sReferenceRegistrationCb, then values are asked to register their references, and the
 * hook sees each reported slot. Collection uses the hook to mark, replacement and removal use
 * theirs to change the slot. The hook, the mark bits and the reference globals are shared state,
 * so these operations must not be nested carelessly: each saves the previous hook and puts it back
 * when done. Freeing takes two walks, first dropping pointers, then deleting.
 */
#include "uiruntime/KyvValue/KyvGC.h"
#include "uiruntime/Movie/KyvCIH.h"

#include <cstring>

#include "uiruntime/KyvHostLimitsReport.h"
#include "uiruntime/KyvValue/HULVA_PoolManager.h"
#include "uiruntime/KyvValue/KyvObject.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"
#include "uiruntime/String/StringPool.h"

// Lets the owner of references outside the pools report them. A null pointer skips that step.
void (*KyvGC::spfnRegisterGlobalReferences)() = nullptr;
u32 KyvGC::snCollections = 0;
u32 KyvGC::snFallbackWalks = 0;
// Largest number of mark stack entries, 0 for no limit.
u32 KyvGC::snMarkStackLimit = 0;
void (*KyvGC::spfnReportTargetClipReferences)() = nullptr;
// Non-zero makes ReplaceReferences use the caller's array when one is given; otherwise it walks
// the pools.
int KyvGC::snUseNewWay = 1;

// The reference being replaced, its replacement, and the references still to
// find (reference replacement and removal).
KyvValue* gpRefernceValue = nullptr;
KyvValue* gpRefernceValueReplace = nullptr;
long pnRefCount = 0;
long nTemp1 = 0;
long nTemp2 = 0;

namespace
{
// The stack block is kept between collections and given back in Shutdown.
KyvValue** s_pMarkStack = nullptr;
u32 s_nMarkCapacity = 0;
u32 s_nMarkDepth = 0;
bool s_bMarkOverflow = false;

// Capacity starts at 256 and doubles up to the limit: with a limit of 300 it goes 256, 300, then
// fails. The old block is freed only after the copy, so a failed allocation leaves the current
// stack usable.
bool GrowMarkStack()
{
    u32 capacity = s_nMarkCapacity ? s_nMarkCapacity * 2 : 256;
    if (KyvGC::snMarkStackLimit && capacity > KyvGC::snMarkStackLimit)
        capacity = KyvGC::snMarkStackLimit;
    if (capacity <= s_nMarkCapacity)
        return false;
    auto** stack = static_cast<KyvValue**>(KyvNonGCAlloc(capacity * static_cast<u32>(sizeof(KyvValue*))));
    if (!stack)
        return false;
    if (s_pMarkStack)
    {
        std::memcpy(stack, s_pMarkStack, s_nMarkDepth * sizeof(KyvValue*));
        KyvNonGCFree(s_pMarkStack, s_nMarkCapacity * static_cast<u32>(sizeof(KyvValue*)));
    }
    s_pMarkStack = stack;
    s_nMarkCapacity = capacity;
    return true;
}

void PushMark(KyvValue* v)
{
    if (s_nMarkDepth >= s_nMarkCapacity && !GrowMarkStack())
    {
        // Marked but not scanned: a later walk scans it.
        s_bMarkOverflow = true;
        return;
    }
    s_pMarkStack[s_nMarkDepth++] = v;
}

// RegisterReferences calls MarkHook, which pushes newly found values back on this stack, so long
// chains need no recursion. The entry is popped before the call because the call may push over it
// or move the array.
void DrainMarks()
{
    while (s_nMarkDepth > 0)
        s_pMarkStack[--s_nMarkDepth]->RegisterReferences();
}

void MarkHook(const KyvValue*, KyvValue*& to, const char*, long)
{
    if (!to || to->getGCMark() || !to->IsGarbageCollected())
        return;
    // The mark is set before the push, so a value is pushed once at most and cycles come to an
    // end.
    to->setGCMark(true);
    PushMark(to);
}

// The caller must have checked gpGCPoolManager. Since f may delete v, the walk has to be able to
// go on after the value it just gave out is gone.
template <class F> void ForEachValue(F f)
{
    KyvValueGC_PoolManager::Walk w;
    gpGCPoolManager->WalkStart(w);
    for (KyvValue* v = gpGCPoolManager->WalkNext(w); v; v = gpGCPoolManager->WalkNext(w))
        f(v);
}

bool IsClip(const KyvValue* v)
{
    return v->GetKind() == KyvVFT_CharacterInstHandle || v->GetKind() == KyvVFT_CIHNone;
}

bool IsScriptFunctionKind(const KyvValue* v)
{
    const u32 k = v->GetKind();
    return k == KyvVFT_ScriptFunction1 || k == KyvVFT_ScriptFunction2 ||
           k == KyvVFT_ScriptFunctionByteCodeBlock;
}

// One reported slot that holds the value being replaced (or removed: no
// replacement). A script function's own clip links (its parent animation and
// the zombie counter) are kept by the script-function class.
void ReplaceSlot(const KyvValue* from, KyvValue*& slot, const char* label, long flag, KyvValue* replacement)
{
    KyvValue* old = slot;
    const bool holderIsFunction = from && IsScriptFunctionKind(from);
    if (!IsClip(old))
    {
        if (replacement)
            replacement->AddRef();
        slot = replacement ? replacement : gpUndefinedValue;
    }
    else if (!replacement)
    {
        // The kind test keeps the empty clip out of the cast, as it has no zombie count to lower
        // here.
        if (holderIsFunction && label && std::strcmp(label, "ParentAnim") == 0 &&
            old->GetKind() == KyvVFT_CharacterInstHandle)
            static_cast<KyvCIH*>(old)->DecZombieCount();
        slot = (holderIsFunction || flag == 1) ? static_cast<KyvValue*>(gpUndefinedCIH) : gpUndefinedValue;
    }
    else if (!holderIsFunction)
    {
        // A slot reported with flag 1 does not take a value that is not a clip; it gets the empty
        // clip instead.
        if (flag == 1 && !replacement->isCIH(true))
        {
            slot = gpUndefinedCIH;
        }
        else
        {
            replacement->AddRef();
            slot = replacement;
            --pnRefCount;
        }
    }
    if (slot != old)
        old->Release();
}

void ReplaceHook(const KyvValue* from, KyvValue*& slot, const char* label, long flag)
{
    if (slot == gpRefernceValue && flag != 2)
        ReplaceSlot(from, slot, label, flag, gpRefernceValueReplace);
}

void RemoveHook(const KyvValue* from, KyvValue*& slot, const char* label, long flag)
{
    // The mark bit here means "to be removed", not "reachable". The values to remove must be
    // marked beforehand, and nothing here clears the marks.
    if (slot && slot->getGCMark() && flag != 2)
        ReplaceSlot(from, slot, label, flag, nullptr);
}

void EmptyFreeLists()
{
    KyvInteger::ClearPool();
    KyvFloat::ClearPool();
    StringPool::ClearTemporaryPool();
}
} // namespace

void KyvGC::Initialize() {}

// Gives the block back to the non-collected pool, so that pool must still exist. Capacity returns
// to 0, and a later collection starts a new stack.
void KyvGC::Shutdown()
{
    if (s_pMarkStack)
        KyvNonGCFree(s_pMarkStack, s_nMarkCapacity * static_cast<u32>(sizeof(KyvValue*)));
    s_pMarkStack = nullptr;
    s_nMarkCapacity = 0;
    s_nMarkDepth = 0;
}

// Marks from the roots, then frees what has no mark. If root A refers to B while C and D refer
// only to each other, the counts of C and D stay at 1, but no mark reaches them and both are
// freed.
void KyvGC::CleanUnreachable()
{
    if (!gpGCPoolManager)
        return;
    ++snCollections;
    KyvReleaseDeferredValues();

    const KyvReferenceRegistrationCb saved = KyvValue::sReferenceRegistrationCb;
    KyvValue::sReferenceRegistrationCb = MarkHook;
    s_bMarkOverflow = false;
    ForEachValue(
        [](KyvValue* v)
        {
            if (v->getGCRoot() != 0 && !v->getGCMark())
            {
                v->setGCMark(true);
                PushMark(v);
                // Draining after each root keeps the stack small, instead of holding all roots at
                // once.
                DrainMarks();
            }
        });
    if (spfnRegisterGlobalReferences)
        spfnRegisterGlobalReferences();
    DrainMarks();
    // Values that found no room are marked but unscanned, so every marked value is scanned again.
    // Overflow needs a newly marked value, and marks are not cleared here, so the loop ends.
    while (s_bMarkOverflow)
    {
        s_bMarkOverflow = false;
        ++snFallbackWalks;
        KyvReportLimitOnce(KyvLimit_MarkStackFallback,
                           "the collector's mark stack could not grow; marking continues by pool walks");
        ForEachValue(
            [](KyvValue* v)
            {
                if (v->getGCMark())
                {
                    v->RegisterReferences();
                    DrainMarks();
                }
            });
    }
    KyvValue::sReferenceRegistrationCb = saved;

    const bool suspended = KyvValue::sbSuspendRefcountDeletions;
    // Unreachable values may refer to each other. With deletions suspended, dropping one's
    // pointers cannot delete another that the walk has yet to visit.
    KyvValue::sbSuspendRefcountDeletions = true;
    ForEachValue(
        [](KyvValue* v)
        {
            if (!v->getGCMark())
            {
                v->PreDestroy();
                v->DestroyGCPointers();
            }
        });
    KyvValue::sbSuspendRefcountDeletions = suspended;

    // Memory goes back only after all unreachable values have dropped their pointers. Survivors
    // lose their mark here, which the next collection relies on.
    ForEachValue(
        [](KyvValue* v)
        {
            if (v->getGCMark())
                v->setGCMark(false);
            else
                v->DeleteThis();
        });

    KyvReleaseDeferredValues();
    EmptyFreeLists();
}

void KyvGC::ReplaceReferences(KyvValue* pValue, KyvValue* pNewObj, KyvValue** pAllocatedValues,
                              long nItemsInArray)
{
    if (!pValue || !gpGCPoolManager)
        return;
    gpRefernceValue = pValue;
    gpRefernceValueReplace = pNewObj;
    const long n0 = static_cast<long>(pValue->getRefCount());
    pnRefCount = n0;
    const KyvReferenceRegistrationCb saved = KyvValue::sReferenceRegistrationCb;
    KyvValue::sReferenceRegistrationCb = ReplaceHook;
    if (spfnReportTargetClipReferences)
        spfnReportTargetClipReferences();
    if (spfnRegisterGlobalReferences)
        spfnRegisterGlobalReferences();
    nTemp1 = 0;
    nTemp2 = 0;
    // The search goes on only while more than one reference is left, as the callbacks above may
    // already have found the others.
    if (pValue->getRefCount() > 1)
    {
        if (snUseNewWay && pAllocatedValues)
        {
            for (long i = 0; i < nItemsInArray; ++i)
            {
                KyvValue* v = pAllocatedValues[i];
                if (v == pValue)
                {
                    // Clearing the entry keeps the value's own references from being scanned, and
                    // later passes over the same array skip it.
                    pAllocatedValues[i] = nullptr;
                    continue;
                }
                // The array is a snapshot, so an entry may have been freed since it was taken.
                if (!v || !v->IsAllocated() || pValue->getRefCount() <= 1 || pnRefCount <= 0)
                    continue;
                v->RegisterReferences();
                ++nTemp2;
            }
        }
        else
        {
            KyvValueGC_PoolManager::Walk w;
            gpGCPoolManager->WalkStart(w);
            for (KyvValue* v = gpGCPoolManager->WalkNext(w); v && pnRefCount > 0 && pValue->getRefCount() > 1;
                 v = gpGCPoolManager->WalkNext(w))
            {
                v->RegisterReferences();
                ++nTemp1;
            }
        }
    }
    if (pNewObj)
        pNewObj->setRefCount(pNewObj->getRefCount() + static_cast<u32>(n0 - pnRefCount));
    gpRefernceValue = nullptr;
    gpRefernceValueReplace = nullptr;
    pnRefCount = 0;
    KyvValue::sReferenceRegistrationCb = saved;
}

// Works on marked values, as RemoveHook requires. With a null array only the two callbacks report
// their slots.
void KyvGC::RemoveReferences(KyvValue** pAllocatedValues, long nItemsInArray)
{
    gpRefernceValue = nullptr;
    gpRefernceValueReplace = nullptr;
    const KyvReferenceRegistrationCb saved = KyvValue::sReferenceRegistrationCb;
    KyvValue::sReferenceRegistrationCb = RemoveHook;
    if (spfnReportTargetClipReferences)
        spfnReportTargetClipReferences();
    if (spfnRegisterGlobalReferences)
        spfnRegisterGlobalReferences();
    for (long i = 0; pAllocatedValues && i < nItemsInArray; ++i)
        if (KyvValue* v = pAllocatedValues[i]; v && v->IsAllocated())
            v->RegisterReferences();
    KyvValue::sReferenceRegistrationCb = saved;
}

void KyvGC::RemoveReferencesFromLiveValues()
{
    if (!gpGCPoolManager)
        return;
    RemoveReferences(nullptr, 0);
    const KyvReferenceRegistrationCb saved = KyvValue::sReferenceRegistrationCb;
    // RemoveReferences has put the earlier hook back, so it must be set again for the walk.
    KyvValue::sReferenceRegistrationCb = RemoveHook;
    KyvValueGC_PoolManager::Walk w;
    gpGCPoolManager->WalkStart(w);
    for (KyvValue* v = gpGCPoolManager->WalkNext(w); v; v = gpGCPoolManager->WalkNext(w))
        v->RegisterReferences();
    KyvValue::sReferenceRegistrationCb = saved;
}

// Frees every pooled value, rooted or not, without looking at marks. Pointers are dropped in a
// first walk and values deleted in a second, for the same reason as in CleanUnreachable.
void KyvGC::CleanAll()
{
    if (!gpGCPoolManager)
        return;
    KyvReleaseDeferredValues();
    const bool suspended = KyvValue::sbSuspendRefcountDeletions;
    KyvValue::sbSuspendRefcountDeletions = true;
    ForEachValue(
        [](KyvValue* v)
        {
            v->PreDestroy();
            v->DestroyGCPointers();
        });
    KyvValue::sbSuspendRefcountDeletions = suspended;
    KyvReleaseDeferredValues();
    ForEachValue([](KyvValue* v) { v->DeleteThis(); });
    KyvReleaseDeferredValues();
    EmptyFreeLists();
}
