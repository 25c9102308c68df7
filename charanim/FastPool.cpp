/*
 * Keeps its bookkeeping inside the free blocks themselves, so the pool needs no memory beyond its
 * region. The constructor links the blocks into a list, Alloc takes the head and Free checks a
 * pointer before putting it back as the new head. The free count has to change with every push and
 * pop, since it also limits the search for a block freed twice.
 */
#include "charanim/FastPool.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace PELK::Framework
{

namespace
{

void* NextOf(void* block)
{
    void* next = nullptr;
    std::memcpy(&next, block, sizeof next);
    return next;
}

void SetNext(void* block, void* next)
{
    std::memcpy(block, &next, sizeof next);
}

} // namespace

namespace Address
{

unsigned long AlignSizeOrOffset(unsigned long v, unsigned long a)
{
    // Division works for any a, not just powers of two: 10 with a = 8 gives 17 / 8 * 8 = 16.
    return a == 0 ? v : (v + a - 1) / a * a;
}

} // namespace Address

unsigned long CalcActualEntrySize(unsigned long size, unsigned long align)
{
    return Address::AlignSizeOrOffset(size, std::max(align, 4ul));
}

FastPool::FastPool(void* region, unsigned long memSize, unsigned long entrySize, unsigned long align)
    : m_pRegion(region), m_memSize(region != nullptr ? memSize : 0), m_clientEntrySize(entrySize),
      m_clientAlign(align)
{
    // Each free block holds the link to the next one.
    m_blockSize = CalcActualEntrySize(std::max<unsigned long>(entrySize, sizeof(void*)), align);
    // A null region gives 0 blocks. Only the size is rounded, so blocks are aligned only if the
    // region's start is.
    const unsigned long count = m_blockSize != 0 ? m_memSize / m_blockSize : 0;
    auto* bytes = static_cast<u8*>(m_pRegion);
    for (unsigned long i = 0; i < count; ++i)
    {
        void* block = bytes + i * m_blockSize;
        SetNext(block, m_pFreeList);
        m_pFreeList = block;
    }
    m_numFreeInPool = count;
}

FastPool::~FastPool()
{
    m_pRegion = nullptr;
    m_memSize = 0;
    m_pFreeList = nullptr;
    m_numFreeInPool = 0;
}

bool FastPool::InRegion(const void* block) const
{
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    const auto start = reinterpret_cast<std::uintptr_t>(m_pRegion);
    // Comparing the distance from the start avoids a sum that could overflow.
    return at >= start && at - start < m_memSize;
}

bool FastPool::IsFree(const void* block) const
{
    // Bounded by the count, so a list a caller wrote over cannot loop.
    void* free = m_pFreeList;
    for (unsigned long i = 0; i < m_numFreeInPool && free != nullptr; ++i, free = NextOf(free))
    {
        if (free == block)
            return true;
    }
    return false;
}

void* FastPool::Alloc()
{
    if (m_pFreeList == nullptr)
        return m_pFailureHandler != nullptr
                   ? m_pFailureHandler->Allocate(m_clientEntrySize, m_clientAlign, this)
                   : nullptr;
    void* block = m_pFreeList;
    m_pFreeList = NextOf(block);
    --m_numFreeInPool;
    return block;
}

void FastPool::Free(void* block)
{
    if (block == nullptr || m_pRegion == nullptr)
        return;
    if (!InRegion(block))
    {
        // Only the failure handler can have handed it out.
        if (m_pFailureHandler != nullptr)
            m_pFailureHandler->Free(block);
        return;
    }
    const auto offset = reinterpret_cast<std::uintptr_t>(block) - reinterpret_cast<std::uintptr_t>(m_pRegion);
    // The second test refuses the leftover tail: 100 bytes in blocks of 16 make 6 blocks, and
    // offset 96 is a multiple of 16 but would be a seventh. IsFree walks the list, so it comes
    // last.
    if (offset % m_blockSize != 0 || offset / m_blockSize >= m_memSize / m_blockSize || IsFree(block))
        return;
    SetNext(block, m_pFreeList);
    m_pFreeList = block;
    ++m_numFreeInPool;
}

} // namespace PELK::Framework
