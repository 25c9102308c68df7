/*
 * Sets up and tears down a hash table whose nodes come from one preallocated block. Free nodes
 * form a list threaded through their own memory, so the allocator needs no separate bookkeeping.
 * The table's destructor body hands its nodes back before the allocator member is destroyed and
 * frees the block.
 */
#include "foundation/events/StringPool.h"

#include <bit>
#include <cstring>

namespace QXS
{

StringPoolNodeAllocator::StringPoolNodeAllocator(u32 capacity)
    : m_pBlock(static_cast<u8*>(operator new(static_cast<std::size_t>(capacity) * kNodeSize))),
      m_Capacity(capacity)
{
    // Threaded front to back, so the first node is handed out first.
    for (u32 i = capacity; i-- > 0;)
    {
        u8* node = m_pBlock + static_cast<std::size_t>(i) * kNodeSize;
        // With capacity 3, node 2 stores null, node 1 stores node 2's address, node 0 stores node
        // 1's, and the list head ends at node 0.
        std::memcpy(node, &m_pFirstFree, sizeof m_pFirstFree);
        m_pFirstFree = node;
    }
    m_FreeCount = capacity;
}

StringPoolNodeAllocator::~StringPoolNodeAllocator()
{
    operator delete(m_pBlock);
}

bool StringPoolNodeAllocator::IsNode(const void* block) const
{
    const auto* p = static_cast<const u8*>(block);
    return m_pBlock && p >= m_pBlock && p < m_pBlock + static_cast<std::size_t>(m_Capacity) * kNodeSize &&
           (p - m_pBlock) % kNodeSize == 0;
}

void* StringPoolNodeAllocator::AllocateBlock(u32 size)
{
    return operator new(size);
}

void StringPoolNodeAllocator::DeallocateBlock(void* block)
{
    operator delete(block);
}

void* StringPoolNodeAllocator::allocate(u32 size)
{
    // An exhausted pool is not a failure: node-sized requests then fall through to operator new.
    if (size != kNodeSize || !m_pFirstFree)
    {
        return AllocateBlock(size);
    }
    u8* node = m_pFirstFree;
    std::memcpy(&m_pFirstFree, node, sizeof m_pFirstFree);
    --m_FreeCount;
    return node;
}

void StringPoolNodeAllocator::deallocate(void* block, u32 size)
{
    // The address decides as well as the size, because a node-sized block may have come from
    // operator new while the pool was empty.
    if (size != kNodeSize || !IsNode(block))
    {
        DeallocateBlock(block);
        return;
    }
    auto* node = static_cast<u8*>(block);
    std::memcpy(node, &m_pFirstFree, sizeof m_pFirstFree);
    m_pFirstFree = node;
    ++m_FreeCount;
}

u32 StringPool::NextPowerOfTwo(u32 n)
{
    // 200 gives 256 and 256 stays 256; n must not exceed 0x80000000, the largest power of two a
    // u32 holds.
    return n <= 1 ? 1 : std::bit_ceil(n);
}

StringPool::StringPool(u32 capacity, LocalHeap& heap) : m_Pool(capacity), m_Heap(heap)
{
    m_UniqueStrings.m_bucketCapacity = NextPowerOfTwo(capacity);
    const u32 bytes = m_UniqueStrings.m_bucketCapacity * sizeof(u32);
    m_UniqueStrings.m_buckets = static_cast<u32*>(StringPoolNodeAllocator::AllocateBlock(bytes));
    std::memset(m_UniqueStrings.m_buckets, 0, bytes);
    // A sentinel linked to itself is the empty list, so the destructor's walk ends at once without
    // a null check.
    m_UniqueStrings.m_list.m_pPrev = &m_UniqueStrings.m_list;
    m_UniqueStrings.m_list.m_pNext = &m_UniqueStrings.m_list;
}

StringPool::~StringPool()
{
    Node* const end = &m_UniqueStrings.m_list;
    for (Node* node = end->m_pNext; node != end;)
    {
        // Read before the node is given back, since deallocate overwrites its first bytes with the
        // free-list link or frees its memory.
        Node* const next = node->m_pNext;
        m_Pool.deallocate(node, StringPoolNodeAllocator::kNodeSize);
        node = next;
    }
    end->m_pPrev = end->m_pNext = end;
    m_UniqueStrings.m_size = 0;
    StringPoolNodeAllocator::DeallocateBlock(m_UniqueStrings.m_buckets);
    m_UniqueStrings.m_buckets = nullptr;
}

} // namespace QXS
