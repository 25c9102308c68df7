/*
 * Carves records out of slabs and keeps the slabs in a list with the full ones at the back, so
 * Alloc needs to look only at the first. Free finds the slab through the word in front of the
 * record, moves a slab that was full to the front, and returns one that became empty. Both must
 * keep that order, or Alloc would take a new slab while another had room.
 */
#include "foundation/memory/RecordPool.h"

#include <cstring>

#include "foundation/memory/detail/HeapPoison.h"
#include "platform/os/OS.h"

struct RecordPool::Slab
{
    Slab* mpNext;
    Slab* mpPrev;
    u8* mpFree; // the first slot freed since; each links the next
    Jx::Allocator::ITaggedAllocator* mpAllocator;
    u32 mUsed;
    u32 mFresh; // the slots from this one on were never handed out
};

namespace
{

// Links lie in freed records, which are poisoned in the sanitizer build, hence the exemption here
// and in StoreLink.
TENURA_HEAP_NO_ASAN u8* LoadLink(const u8* record)
{
    u8* link = nullptr;
    std::memcpy(&link, record, sizeof link);
    return link;
}

TENURA_HEAP_NO_ASAN void StoreLink(u8* record, u8* link)
{
    std::memcpy(record, &link, sizeof link);
}

} // namespace

void RecordPool::Unlink(Slab* slab)
{
    (slab->mpPrev != nullptr ? slab->mpPrev->mpNext : mpFirst) = slab->mpNext;
    (slab->mpNext != nullptr ? slab->mpNext->mpPrev : mpLast) = slab->mpPrev;
    slab->mpNext = slab->mpPrev = nullptr;
}

void RecordPool::LinkFirst(Slab* slab)
{
    slab->mpPrev = nullptr;
    slab->mpNext = mpFirst;
    (mpFirst != nullptr ? mpFirst->mpPrev : mpLast) = slab;
    mpFirst = slab;
}

void RecordPool::LinkLast(Slab* slab)
{
    slab->mpNext = nullptr;
    slab->mpPrev = mpLast;
    (mpLast != nullptr ? mpLast->mpNext : mpFirst) = slab;
    mpLast = slab;
}

TENURA_HEAP_NO_ASAN void* RecordPool::Alloc(Jx::Allocator::ITaggedAllocator* allocator)
{
    static_assert(sizeof(Slab) <= kFirstSlot, "the slab's words fit in front of its slots");
    Slab* slab = mpFirst;
    // A full slab in front means that every slab is full.
    if (slab == nullptr || slab->mUsed == mPerSlab)
    {
        if (allocator == nullptr || mPerSlab == 0)
            return nullptr;
        void* memory = allocator->Alloc(kSlabBytes, mpName, 0, 16, 0);
        if (memory == nullptr)
            return nullptr;
        slab = static_cast<Slab*>(memory);
        *slab = {nullptr, nullptr, nullptr, allocator, 0, 0};
        TENURA_HEAP_POISON(static_cast<u8*>(memory) + kFirstSlot, kSlabBytes - kFirstSlot);
        LinkFirst(slab);
        ++mSlabCount;
    }
    u8* record = slab->mpFree;
    if (record != nullptr)
        slab->mpFree = LoadLink(record);
    else
    {
        // Slots are cut only when no freed one is left. For records of 20 bytes the stride is 32,
        // a slab holds 126, and the first record starts at byte 56.
        u8* slot = reinterpret_cast<u8*>(slab) + kFirstSlot + slab->mFresh++ * mStride;
        // Written once per slot; Free puts its link in the record, behind this word, so it
        // survives reuse.
        std::memcpy(slot, &slab, sizeof slab);
        record = slot + kHeader;
    }
    TENURA_HEAP_UNPOISON(record, mStride - kHeader);
    ++mRecordCount;
    if (++slab->mUsed == mPerSlab && slab != mpLast)
    {
        Unlink(slab);
        LinkLast(slab);
    }
    return record;
}

TENURA_HEAP_NO_ASAN void RecordPool::Free(void* pointer)
{
    if (pointer == nullptr)
        return;
    u8* record = static_cast<u8*>(pointer);
#if defined(TENURA_ASAN) && TENURA_ASAN
    if (__asan_address_is_poisoned(record))
        OSPanic(__FILE__, __LINE__, "RecordPool %s: %p is not a record in use (freed twice?)", mpName,
                pointer);
#endif
    Slab* slab = nullptr;
    std::memcpy(&slab, record - kHeader, sizeof slab);
    const bool wasFull = slab->mUsed == mPerSlab;
    StoreLink(record, slab->mpFree);
    slab->mpFree = record;
    TENURA_HEAP_POISON(record, mStride - kHeader);
    --mRecordCount;
    if (--slab->mUsed == 0)
    {
        Unlink(slab);
        --mSlabCount;
        // The whole slab is opened again before its allocator gets it back.
        TENURA_HEAP_UNPOISON(slab, kSlabBytes);
        slab->mpAllocator->Free(slab, kSlabBytes);
        return;
    }
    if (wasFull && slab != mpFirst)
    {
        Unlink(slab);
        LinkFirst(slab);
    }
}
