#include "uiruntime/KyvValue/KyvGC.h"

#include <cstring>

#include "uiruntime/KyvHostLimitsReport.h"
#include "uiruntime/KyvValue/HULVA_PoolManager.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"
#include "uiruntime/String/StringPool.h"

void (*KyvGC::spfnRegisterGlobalReferences)() = nullptr;
u32 KyvGC::snCollections = 0;
u32 KyvGC::snFallbackWalks = 0;
u32 KyvGC::snMarkStackLimit = 0;

namespace
{
KyvValue** s_pMarkStack = nullptr;
u32 s_nMarkCapacity = 0;
u32 s_nMarkDepth = 0;
bool s_bMarkOverflow = false;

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

void DrainMarks()
{
    while (s_nMarkDepth > 0)
        s_pMarkStack[--s_nMarkDepth]->RegisterReferences();
}

void MarkHook(const KyvValue*, KyvValue*& to, const char*, long)
{
    if (!to || to->getGCMark() || !to->IsGarbageCollected())
        return;
    to->setGCMark(true);
    PushMark(to);
}

template <class F> void ForEachValue(F f)
{
    KyvValueGC_PoolManager::Walk w;
    gpGCPoolManager->WalkStart(w);
    for (KyvValue* v = gpGCPoolManager->WalkNext(w); v; v = gpGCPoolManager->WalkNext(w))
        f(v);
}

void EmptyFreeLists()
{
    KyvInteger::ClearPool();
    KyvFloat::ClearPool();
    StringPool::ClearTemporaryPool();
}
} // namespace

void KyvGC::Initialize() {}

void KyvGC::Shutdown()
{
    if (s_pMarkStack)
        KyvNonGCFree(s_pMarkStack, s_nMarkCapacity * static_cast<u32>(sizeof(KyvValue*)));
    s_pMarkStack = nullptr;
    s_nMarkCapacity = 0;
    s_nMarkDepth = 0;
}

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
                DrainMarks();
            }
        });
    if (spfnRegisterGlobalReferences)
        spfnRegisterGlobalReferences();
    DrainMarks();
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
