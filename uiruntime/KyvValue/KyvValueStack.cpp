/*
 * Implements the out-of-line parts of the two value stacks and the lookup of native call
 * arguments. Both stacks use slot arrays from the non-collected allocator, share the helpers for
 * allocating and freeing them, and report depth and overflow through an optional metrics object.
 * Native code reaches the interpreter's stack through the global view, which the interpreter must
 * fill first.
 */
#include "uiruntime/KyvValue/KyvValueStack.h"

#include "uiruntime/KyvHighwaterMemoryMetrics.h"
#include "uiruntime/KyvValue/HULVA_PoolManager.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"

KyvInterpreterView gKyvInterpreterView;

namespace
{
KyvValue** NewSlots(s32 capacity)
{
    if (capacity <= 0)
        return nullptr;
    return static_cast<KyvValue**>(KyvNonGCAlloc(static_cast<u32>(capacity) * sizeof(KyvValue*)));
}

void FreeSlots(KyvValue** slots, s32 capacity)
{
    if (slots)
        KyvNonGCFree(slots, static_cast<u32>(capacity) * sizeof(KyvValue*));
}

// The mark is set to the largest s32, so no later depth can exceed it and the overflow stays
// visible in the metric.
void ReportFull(KyvHighwaterMemoryMetrics* metrics, KyvValue** storage, KyvValue* v)
{
    if (!metrics)
        return;
    metrics->mHighwaterMaxCount = 2147483647;
    KyvHighwaterMemoryMetrics::sOverflowCallback->OnOverflowDetected(*metrics, storage, v);
}

void Raise(KyvHighwaterMemoryMetrics* metrics, s32 depth)
{
    if (metrics && depth > metrics->mHighwaterMaxCount)
        metrics->mHighwaterMaxCount = depth;
}
} // namespace

bool KyvBasePtrStack::Init(s32 capacity, KyvHighwaterMemoryMetrics* metrics)
{
    m_aElements = NewSlots(capacity);
    // A failed allocation leaves the capacity at 0, so every later push is refused before it
    // touches the null array.
    m_nCapacity = m_aElements ? capacity : 0;
    m_nElements = 0;
    m_pMetrics = metrics;
    return m_aElements != nullptr;
}

void KyvBasePtrStack::Shutdown()
{
    FreeSlots(m_aElements, m_nCapacity);
    m_aElements = nullptr;
    m_nCapacity = 0;
    m_nElements = 0;
}

bool KyvBasePtrStack::Refuse(KyvValue* v)
{
    ReportFull(m_pMetrics, m_aElements, v);
    return false;
}

void KyvBasePtrStack::SafePop(s32 n)
{
    if (n > 0)
        Pop(n);
}

void KyvBasePtrStack::PopAndPush(s32 n, KyvValue* v)
{
    if (n < 0 || n > m_nElements)
        return;
    // Popping at least one value frees a slot, so only n == 0 on a full stack has no room.
    if (n == 0 && m_nElements >= m_nCapacity)
    {
        Refuse(v);
        return;
    }
    // The reference is taken before the pop, because v may be one of the popped values and the
    // stack may hold its last reference.
    v->AddRef();
    Pop(n);
    m_aElements[m_nElements++] = v;
    Raise(m_pMetrics, m_nElements);
}

bool KyvValuePtrStack::init(s32 capacity, KyvHighwaterMemoryMetrics* metrics)
{
    m_aElements = NewSlots(capacity);
    m_nSize = m_aElements ? capacity : 0;
    m_nElements = 0;
    m_pMetrics = metrics;
    return m_aElements != nullptr;
}

void KyvValuePtrStack::shutdown()
{
    FreeSlots(m_aElements, m_nSize);
    m_aElements = nullptr;
    m_nSize = 0;
    m_nElements = 0;
}

bool KyvValuePtrStack::push(KyvValue* v)
{
    if (m_nElements >= m_nSize)
    {
        ReportFull(m_pMetrics, m_aElements, v);
        return false;
    }
    v->AddRef();
    m_aElements[m_nElements++] = v;
    Raise(m_pMetrics, m_nElements);
    return true;
}

void KyvValuePtrStack::pop()
{
    if (m_nElements <= 0)
        return;
    KyvValue* v = m_aElements[--m_nElements];
    // The slot is cleared and the depth lowered before Release, so anything the release sets off
    // sees the stack without this value.
    m_aElements[m_nElements] = nullptr;
    v->Release();
}

KyvValue* KyvValuePtrStack::at(s32 i) const
{
    if (i < 0 || i >= m_nElements)
        return nullptr;
    return m_aElements[m_nElements - 1 - i];
}

// Argument 0 is the top of the stack. With nParams 2, index 2 answers undefined even if the stack
// is deeper, so a caller's values are not taken for arguments.
KyvValue* KyvNativeArgument(s32 i, s32 nParams)
{
    if (i < 0 || i >= nParams || !gKyvInterpreterView.stack)
        return gpUndefinedValue;
    return gKyvInterpreterView.stack->At(i);
}
