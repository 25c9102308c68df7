/*
 * Serves allocations from a named local heap, building it on the first request.
 */
#include "foundation/memory/LocalHeap.h"

#include "foundation/memory/GlobalAllocator.h"
#include "foundation/memory/GlobalOperators.h"

void* LocalHeap::allocate(u32 size, const char* context)
{
    if (!m_pHeap)
    {
        m_pHeap = new ("LocalHeap") KESTRA::LocalAllocator(static_cast<s32>(m_HeapSize), m_pHeapName, 0, 0, 0,
                                                           0, &KESTRA::GlobalAllocator::GetSingleton());
    }
    // Adds up the bytes asked for over the heap's life; frees do not lower it.
    m_Total += size;
    u32 heapSize = 0;
    u32 largestFree = 0;
    m_pHeap->GrabMemInfo(heapSize, largestFree);
    return m_pHeap->Alloc(size, context, 0);
}
