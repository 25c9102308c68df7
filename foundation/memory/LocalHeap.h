// A named local heap made on its first allocation, over the global allocator.
// The message system keeps its strings in one of 4096 bytes.
#pragma once

#include "foundation/memory/LocalAllocator.h"

class LocalHeap
{
public:
    LocalHeap(u32 heapSize, const char* heapName) : m_HeapSize(heapSize), m_pHeapName(heapName) {}

    // size bytes under the context name; the heap's failure hook stops the
    // program when it is full.
    void* allocate(u32 size, const char* context);

    KESTRA::LocalAllocator* GetHeap() const { return m_pHeap; }
    u32 GetTotal() const { return m_Total; }

private:
    KESTRA::LocalAllocator* m_pHeap = nullptr;
    u32 m_HeapSize;
    u32 m_Total = 0;
    const char* m_pHeapName;
};
