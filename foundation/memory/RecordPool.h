// A pool of equal records in slabs of 4 KB taken from a tagged allocator: a
// record is handed out from the first slab with room (a new slab when none
// has), and a slab is given back as soon as its last record is freed, so an
// empty pool holds no memory. Each record carries a word in front that names
// its slab, so a free finds it at once.
//
// For records made and freed in great numbers (the render-data bridge's
// writers, readers and data groups), where a general small-block heap spends
// most of its time splitting and merging. Freeing a record twice, or one the
// pool did not hand out, is undefined; the sanitizer build stops the program
// on a record freed twice, and poisons every byte of a slab but the records
// in use. Main thread only; no locking. (The fixed-size pool of MemPool.h
// keeps one free list over all its blocks, so it cannot give a block back the
// moment it empties, and it registers in the pools' global list: not what
// these short-lived records need.)
#pragma once

#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"

class RecordPool
{
public:
    static constexpr u32 kSlabBytes = 4096;

    // Records of size bytes at an alignment of at most 8; name tags the slabs.
    // Constant, so that a pool at namespace scope is ready before any
    // constructor runs.
    constexpr RecordPool(u32 size, const char* name)
        : mpName(name), mStride((kHeader + (size < 8 ? 8 : size) + 7) & ~7u),
          mPerSlab(mStride <= kSlabBytes - kFirstSlot ? (kSlabBytes - kFirstSlot) / mStride : 0)
    {
    }
    RecordPool(const RecordPool&) = delete;
    RecordPool& operator=(const RecordPool&) = delete;

    // A record of the pool's size, its bytes as the last user left them; null
    // when no slab can be had from allocator (or it is null).
    [[nodiscard]] void* Alloc(Jx::Allocator::ITaggedAllocator* allocator);
    // Null does nothing. The slab goes back to the allocator it came from
    // once it holds no record.
    void Free(void* record);

    u32 GetSlabCount() const { return mSlabCount; }
    u32 GetRecordCount() const { return mRecordCount; }
    u32 GetRecordsPerSlab() const { return mPerSlab; }

private:
    static constexpr u32 kHeader = 8;     // the slab's address, in front of every record
    static constexpr u32 kFirstSlot = 48; // the slab's own words, then its slots

    struct Slab;
    void Unlink(Slab* slab);
    void LinkFirst(Slab* slab);
    void LinkLast(Slab* slab);

    const char* mpName;
    u32 mStride;
    u32 mPerSlab;
    u32 mSlabCount = 0;
    u32 mRecordCount = 0;
    // Slabs with room come first, full ones after them.
    Slab* mpFirst = nullptr;
    Slab* mpLast = nullptr;
};
