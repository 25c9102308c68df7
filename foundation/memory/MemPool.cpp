/*
 * Hands out equal entries from blocks and keeps the free ones on a single list that runs through
 * the entries themselves. Alloc pops the head of that list and adds a block when it is empty; Free
 * checks the entry, then pushes it back on the head. Blocks stay with the pool until Purge or the
 * destructor returns them. The entry counters, the block list and the free list describe the same
 * memory, so a change to one must be matched in the others.
 */
#include "foundation/memory/MemPool.h"

#include <cstdint>
#include <cstring>

#include "platform/os/OS.h"

namespace PELK::Common
{

// Constant initialisation makes the list head ready before any constructor runs, so pools at
// namespace scope can link themselves in at start-up.
constinit MemPoolBase* MemPoolBase::m_pPoolList = nullptr;

namespace
{
// The console block header is 20 bytes; ours holds host pointers.
constexpr u32 kBlockHeaderSize = sizeof(_pool_block_t);
// Slack beyond header and alignment, as the console pools reserve.
constexpr u32 kBlockSlack = 15;
// The allocator takes a 32-bit size. Block sizes are computed in 64 bits and compared with this
// limit, so a huge pool is refused instead of wrapping to a small block.
constexpr u64 kMaxBlockAllocSize = 0xFFFFFFFFu;
// Mixed into the pool's address so that a back-pointer to the pool kept in an
// entry does not read as the free marker.
constexpr std::uintptr_t kFreeMarkerMix = static_cast<std::uintptr_t>(0xF7EEE17F5A3C96D1ull);

std::uintptr_t Addr(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

// Entries may be less aligned than a pointer, so their words go through memcpy.
void* ReadLink(const void* entry)
{
    void* next;
    std::memcpy(&next, entry, sizeof(next));
    return next;
}

void WriteLink(void* entry, void* next)
{
    std::memcpy(entry, &next, sizeof(next));
}

// The marker is the second word, right after the link; kMinEntrySize reserves room for both.
std::uintptr_t ReadMarker(const void* entry)
{
    std::uintptr_t marker;
    std::memcpy(&marker, static_cast<const u8*>(entry) + sizeof(void*), sizeof(marker));
    return marker;
}

void WriteMarker(void* entry, std::uintptr_t marker)
{
    std::memcpy(static_cast<u8*>(entry) + sizeof(void*), &marker, sizeof(marker));
}

// Uses division, not a mask, so the alignment need not be a power of two, but it must not be 0;
// the pool's constructor turns 0 into 1.
u32 RoundUp(u32 n, u32 alignment)
{
    return (n + alignment - 1) / alignment * alignment;
}
} // namespace

MemPoolBase::MemPoolBase(const char* name) : m_pNextPool(m_pPoolList), m_pItemName(name)
{
    m_pPoolList = this;
}

MemPoolBase::~MemPoolBase()
{
    // Walks the links rather than the pools, so the first pool is removed the same way as one in
    // the middle.
    for (MemPoolBase** link = &m_pPoolList; *link != nullptr; link = &(*link)->m_pNextPool)
    {
        if (*link == this)
        {
            *link = m_pNextPool;
            break;
        }
    }
}

// m_pLastEntry is the start of the last entry, so the range is inclusive. Addresses inside an
// entry also pass; FindOwningBlock rejects those.
bool _pool_block_t::ContainsEntry(const void* entry) const
{
    return Addr(m_pFirstEntry) <= Addr(entry) && Addr(entry) <= Addr(m_pLastEntry);
}

MemPoolSized::MemPoolSized(u32 nEntrySize, u32 nEntriesPerBlock, const char* name, u32 flags, u32 alignment,
                           Jx::Allocator::IAllocator* allocator, const Jx::TagValuePair& options)
    : MemPoolBase(name), m_nEntriesPerBlock(nEntriesPerBlock), m_nAlignment(alignment == 0 ? 1 : alignment),
      m_flags(flags), m_nClientEntrySize(nEntrySize)
{
    m_AllocatorParms.ConstructHelper(options, allocator);
    // The stride covers the free-list words and keeps each entry aligned. With 8-byte pointers, a
    // size of 20 at alignment 16 gives 32, and a size of 4 at alignment 4 is raised to 16.
    m_nEntrySize = RoundUp(nEntrySize < kMinEntrySize ? kMinEntrySize : nEntrySize, m_nAlignment);
}

MemPoolSized::~MemPoolSized()
{
    while (m_pFirstBlock != nullptr)
    {
        _pool_block_t* block = m_pFirstBlock;
        // The next pointer lives in the block's header, so it is read before the block goes back.
        m_pFirstBlock = block->m_pNext;
        FreeBlock(block);
    }
}

std::uintptr_t MemPoolSized::GetFreeMarker() const
{
    return Addr(this) ^ kFreeMarkerMix;
}

// FreeBlock passes this figure back to the allocator, so its inputs must not change while the pool
// has blocks. On a 64-bit host, 100 entries of 32 bytes at alignment 16 take 3200 + 16 + 40 + 15 =
// 3271 bytes.
u64 MemPoolSized::GetBlockAllocSize() const
{
    return u64{m_nEntriesPerBlock} * m_nEntrySize + m_nAlignment + kBlockHeaderSize + kBlockSlack;
}

void* MemPoolSized::Alloc()
{
    // A pool that may not grow still gets its first block here, and can get one again after Purge
    // has returned them all.
    if (m_pFirstAvailableEntry == nullptr && (m_pFirstBlock == nullptr || (m_flags & kFlagNoGrow) == 0))
    {
        (void)AllocateNewBlock();
    }
    void* entry = m_pFirstAvailableEntry;
    if (entry == nullptr)
    {
        return nullptr;
    }
    m_pFirstAvailableEntry = ReadLink(entry);
    // Without this an entry the client never wrote to would still carry the marker, and its Free
    // would have to walk the free list.
    WriteMarker(entry, 0);
    ++m_nAllocedEntries;
    --m_nFreeEntries;
    return entry;
}

bool MemPoolSized::AllocateNewBlock()
{
    const u64 size = GetBlockAllocSize();
    if (m_nEntriesPerBlock == 0 || size > kMaxBlockAllocSize || m_AllocatorParms.GetAllocator() == nullptr)
    {
        return false;
    }
    void* memory =
        m_AllocatorParms.GetAllocator()->Alloc(static_cast<u32>(size), m_AllocatorParms.GetOptions());
    if (memory == nullptr)
    {
        return false;
    }

    _pool_block_t* block = static_cast<_pool_block_t*>(memory);
    block->m_pPrev = nullptr;
    block->m_pNext = m_pFirstBlock;
    if (m_pFirstBlock != nullptr)
    {
        m_pFirstBlock->m_pPrev = block;
    }
    m_pFirstBlock = block;

    const std::uintptr_t base = Addr(block) + kBlockHeaderSize;
    // Rounds up the address after the header: a block at 0x1000 with a 40-byte header and
    // alignment 16 has its first entry at 0x1030. The alignment term in the block size pays for
    // this gap.
    const std::uintptr_t first = (base + m_nAlignment - 1) / m_nAlignment * m_nAlignment;
    block->m_pFirstEntry = static_cast<u8*>(memory) + (first - Addr(block));
    block->m_pLastEntry = block->m_pFirstEntry + u64{m_nEntriesPerBlock - 1} * m_nEntrySize;
    block->m_nAvailableEntries = 0;

    const std::uintptr_t marker = GetFreeMarker();
    u8* entry = block->m_pFirstEntry;
    for (u32 i = 0; i + 1 < m_nEntriesPerBlock; ++i, entry += m_nEntrySize)
    {
        WriteLink(entry, entry + m_nEntrySize);
        WriteMarker(entry, marker);
    }
    // The old list hangs behind the new block. It is empty when Alloc gets here, but may hold
    // entries when AllocateNewBlock is called directly.
    WriteLink(block->m_pLastEntry, m_pFirstAvailableEntry);
    WriteMarker(block->m_pLastEntry, marker);
    m_pFirstAvailableEntry = block->m_pFirstEntry;

    ++m_nBlocks;
    m_nEntries += m_nEntriesPerBlock;
    m_nFreeEntries += m_nEntriesPerBlock;
    m_pLastFreeBlock = block;
    return true;
}

_pool_block_t* MemPoolSized::GetBlock(const void* entry) const
{
    for (_pool_block_t* block = m_pFirstBlock; block != nullptr; block = block->m_pNext)
    {
        if (block->ContainsEntry(entry))
        {
            return block;
        }
    }
    return nullptr;
}

_pool_block_t* MemPoolSized::FindOwningBlock(const void* entry)
{
    _pool_block_t* block = m_pLastFreeBlock;
    if (block == nullptr || !block->ContainsEntry(entry))
    {
        block = GetBlock(entry);
    }
    // The distance from the first entry must be a whole number of strides: with a stride of 32,
    // offset 64 is an entry and 40 is not.
    if (block == nullptr || (Addr(entry) - Addr(block->m_pFirstEntry)) % m_nEntrySize != 0)
    {
        return nullptr;
    }
    m_pLastFreeBlock = block;
    return block;
}

bool MemPoolSized::IsOnFreeList(const void* entry) const
{
    for (const void* p = m_pFirstAvailableEntry; p != nullptr; p = ReadLink(p))
    {
        if (p == entry)
        {
            return true;
        }
    }
    return false;
}

// The entry freed last is the next one handed out.
void MemPoolSized::PushFree(void* entry)
{
    WriteLink(entry, m_pFirstAvailableEntry);
    WriteMarker(entry, GetFreeMarker());
    m_pFirstAvailableEntry = entry;
}

bool MemPoolSized::Free(void* entry)
{
    if (entry == nullptr)
    {
        return false;
    }
    const char* name = m_pItemName != nullptr ? m_pItemName : "";
    if (FindOwningBlock(entry) == nullptr)
    {
        OSReport("MemPoolSized::Free - %s: %p is not an entry of this pool\n", name, entry);
        return false;
    }
    // Only a free entry carries the marker for certain; live data that happens
    // to match it is told apart by the walk.
    if (ReadMarker(entry) == GetFreeMarker() && IsOnFreeList(entry))
    {
        OSReport("MemPoolSized::Free - %s: %p is already free\n", name, entry);
        return false;
    }
    PushFree(entry);
    --m_nAllocedEntries;
    ++m_nFreeEntries;
    return true;
}

void MemPoolSized::FreeBlock(_pool_block_t* block)
{
    m_AllocatorParms.GetAllocator()->Free(block, static_cast<u32>(GetBlockAllocSize()));
}

// Works in three passes: count the free entries of each block, unlink those of wholly free blocks,
// then return these blocks. The unlinking must come first because the links lie inside the blocks.
// With 4 entries per block, one block with 4 free and one with 2, only the first goes, and
// m_nFreeEntries falls from 6 to 2. Each free entry costs a search for its block.
void MemPoolSized::Purge()
{
    for (_pool_block_t* block = m_pFirstBlock; block != nullptr; block = block->m_pNext)
    {
        block->m_nAvailableEntries = 0;
    }
    for (void* entry = m_pFirstAvailableEntry; entry != nullptr; entry = ReadLink(entry))
    {
        if (_pool_block_t* block = GetBlock(entry))
        {
            ++block->m_nAvailableEntries;
        }
    }

    // Drop the entries of wholly free blocks from the free list.
    void* prev = nullptr;
    for (void* entry = m_pFirstAvailableEntry; entry != nullptr;)
    {
        void* next = ReadLink(entry);
        const _pool_block_t* block = GetBlock(entry);
        if (block != nullptr && block->m_nAvailableEntries == m_nEntriesPerBlock)
        {
            if (prev != nullptr)
            {
                WriteLink(prev, next);
            }
            else
            {
                m_pFirstAvailableEntry = next;
            }
        }
        else
        {
            // Only a kept entry becomes the predecessor, so a run of dropped entries is bridged by
            // one link.
            prev = entry;
        }
        entry = next;
    }

    _pool_block_t* block = m_pFirstBlock;
    while (block != nullptr)
    {
        _pool_block_t* next = block->m_pNext;
        if (block->m_nAvailableEntries == m_nEntriesPerBlock)
        {
            if (block->m_pPrev != nullptr)
            {
                block->m_pPrev->m_pNext = next;
            }
            else
            {
                m_pFirstBlock = next;
            }
            if (next != nullptr)
            {
                next->m_pPrev = block->m_pPrev;
            }
            FreeBlock(block);
            --m_nBlocks;
            m_nFreeEntries -= m_nEntriesPerBlock;
            m_nEntries -= m_nEntriesPerBlock;
        }
        block = next;
    }
    // The remembered block may be among those just returned.
    m_pLastFreeBlock = nullptr;
}

} // namespace PELK::Common
