// Fixed-size entry pools.
//
// A MemPoolSized hands out entries of one size from blocks that it asks of an
// IAllocator (with an interned option list). Each block starts with a
// _pool_block_t header; its entries follow at the pool's alignment. Free entries
// form one list through their first word. Flag bit 0 stops the pool from growing
// once it has a block. Purge returns the blocks whose entries are all free.
//
// Every live pool is linked into one global list (MemPoolBase::m_pPoolList).
//
// A free entry holds two host words (the link and a free marker), so an entry is
// never smaller than two pointers. Free refuses, with a report, an entry that is
// not one of the pool's entries or that is already free: the marker makes the
// check constant time in the normal case; only an entry that carries it is
// looked for on the free list. Finding the entry's block tries the block of the
// last Free (or the newest block) first, then walks the others, so a Free costs
// constant time unless it hops between many blocks.
//
// Threading: none; a pool is used from one thread at a time.
#pragma once

#include <cstdint>

#include "foundation/memory/Allocator.h"
#include "foundation/memory/TVPContainer.h"
#include "platform/os/OSTypes.h"

namespace PELK::Common
{

class MemPoolBase
{
public:
    explicit MemPoolBase(const char* name);
    virtual ~MemPoolBase();
    virtual void Purge() = 0;

    MemPoolBase(const MemPoolBase&) = delete;
    MemPoolBase& operator=(const MemPoolBase&) = delete;

    MemPoolBase* m_pNextPool = nullptr;
    const char* m_pItemName = nullptr; // not copied

    static MemPoolBase* m_pPoolList; // newest pool first
};

// Header at the start of every block.
struct _pool_block_t
{
    _pool_block_t* m_pPrev;
    _pool_block_t* m_pNext;
    u8* m_pFirstEntry;
    u8* m_pLastEntry;
    u32 m_nAvailableEntries; // scratch count of free entries, used by Purge

    [[nodiscard]] bool ContainsEntry(const void* entry) const;
};

class MemPoolSized : public MemPoolBase
{
public:
    static constexpr u32 kFlagNoGrow = 1u << 0;             // no block after the first
    static constexpr u32 kMinEntrySize = 2 * sizeof(void*); // link + free marker

    MemPoolSized(u32 nEntrySize, u32 nEntriesPerBlock, const char* name, u32 flags, u32 alignment,
                 Jx::Allocator::IAllocator* allocator, const Jx::TagValuePair& options);
    ~MemPoolSized() override;

    // An entry, or null when the pool may not grow or the allocator failed.
    [[nodiscard]] void* Alloc();
    // False (with a report) for an entry that is not the pool's or is already
    // free; the pool is then unchanged. Null is ignored.
    bool Free(void* entry);
    void Purge() override;

    // Adds one block of entries to the free list; false when the allocator
    // gives none.
    [[nodiscard]] bool AllocateNewBlock();
    // The newest block whose entry range holds entry, or null.
    [[nodiscard]] _pool_block_t* GetBlock(const void* entry) const;
    // Bytes asked of the allocator for one block.
    [[nodiscard]] u64 GetBlockAllocSize() const;
    // The word a free entry holds after its link.
    [[nodiscard]] std::uintptr_t GetFreeMarker() const;

    u32 m_nFreeEntries = 0;
    u32 m_nAllocedEntries = 0;
    u32 m_nEntries = 0;
    u32 m_nEntriesPerBlock = 0;
    u32 m_nBlocks = 0;
    u32 m_nAlignment = 1;
    u32 m_flags = 0;
    u32 m_nEntrySize = 0;
    u32 m_nClientEntrySize = 0;
    _pool_block_t* m_pFirstBlock = nullptr; // newest first
    void* m_pFirstAvailableEntry = nullptr;
    TVPContainer m_AllocatorParms;

private:
    // The block holding entry at an entry boundary, or null.
    _pool_block_t* FindOwningBlock(const void* entry);
    [[nodiscard]] bool IsOnFreeList(const void* entry) const;
    void PushFree(void* entry);
    void FreeBlock(_pool_block_t* block);

    _pool_block_t* m_pLastFreeBlock = nullptr;
};

} // namespace PELK::Common
