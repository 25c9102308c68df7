/*
 * Hands out runtime memory in blocks whose sizes are rounded up to a fixed step, carved from
 * larger host blocks called pools. A request takes a freed block of its size first, then unused
 * space in an existing pool, then a new overflow pool; requests above the size limit go straight
 * to the host. Freed pool blocks return to per-size lists, and their pools go back to the host
 * only when the manager is destroyed. The collected variant also marks each block live or free in
 * a word inside it, which lets it walk the live values in pools and then in the outside list.
 * Links are 32-bit console addresses, with 0 as the end.
 */
#include "uiruntime/KyvValue/HULVA_PoolManager.h"

#include <cstring>

#include "platform/os/OSMemory.h"
#include "uiruntime/KyvUserFunctions.h"
#include "uiruntime/KyvValue/KyvValue.h"

// While this is null, KyvNonGCAlloc returns null and KyvNonGCFree does nothing.
HULVA_PoolManager* gpNonGCPoolManager = nullptr;
KyvValueGC_PoolManager* gpGCPoolManager = nullptr;

u32 KyvValueGC_PoolManager::snMinAllocation = 0;
u32 KyvValueGC_PoolManager::snMaxAllocation = 0;

namespace
{
u32 ToConsole(const void* p)
{
    return p ? OSHostToConsole(p) : 0;
}
// Inverse of ToConsole; both map null to 0 and back, so an empty list head needs no special case.
template <class T> T* ToHost(u32 address)
{
    return address ? static_cast<T*>(OSConsoleToHost(address)) : nullptr;
}
// Copies through memcpy, so a word inside a block that held some other type can be read without
// breaking aliasing rules.
u32 LoadWord(const void* p)
{
    u32 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
void StoreWord(void* p, u32 v)
{
    std::memcpy(p, &v, sizeof v);
}
} // namespace

// Returns null for size 0, when the host slot is empty, or when the host's block is unusable. A
// block at an address ending in 4 fails the alignment test (4 & 7 is 4) and is handed back before
// null is returned.
void* KyvHostAlloc(u32 size)
{
    if (!gKyvFuncs.pfnMemAlloc || size == 0)
        return nullptr;
    void* p = gKyvFuncs.pfnMemAlloc(size);
    if (p && (!OSIsHostInConsoleMemory(p, size) || (reinterpret_cast<std::uintptr_t>(p) & 7) != 0))
    {
        // Runtime objects need 32-bit console addresses and 8-byte alignment.
        KyvHostFree(p, size);
        return nullptr;
    }
    return p;
}

// Prefers the slot that takes a size, so size should be the one given to KyvHostAlloc. With
// neither slot filled the call does nothing.
void KyvHostFree(void* p, u32 size)
{
    if (!p)
        return;
    if (gKyvFuncs.pfnMemFreeSize)
        gKyvFuncs.pfnMemFreeSize(p, size);
    else if (gKyvFuncs.pfnMemFree)
        gKyvFuncs.pfnMemFree(p);
}

void* KyvNonGCAlloc(u32 size)
{
    return gpNonGCPoolManager ? gpNonGCPoolManager->Allocate(size) : nullptr;
}

// The size must round to the same block size as at allocation, because it selects the free list
// the block joins.
void KyvNonGCFree(void* p, u32 size)
{
    if (p && gpNonGCPoolManager)
        gpNonGCPoolManager->Deallocate(p, size);
}

// Puts the full block size in an 8-byte prefix, for callers that can't supply it on release. A
// request for 20 asks the pool for 28, stores 28 and returns the address 8 bytes in. Only
// KyvNonGCFreeSavedSize may release the result.
void* KyvNonGCAllocSaveSize(unsigned long size)
{
    // Keeps the addition of 8 below from wrapping 32 bits.
    if (size > 0xFFFFFF00ul)
        return nullptr;
    u8* p = static_cast<u8*>(KyvNonGCAlloc(static_cast<u32>(size) + 8));
    if (!p)
        return nullptr;
    StoreWord(p, static_cast<u32>(size) + 8);
    return p + 8;
}

void KyvNonGCFreeSavedSize(void* p)
{
    if (!p)
        return;
    u8* block = static_cast<u8*>(p) - 8;
    KyvNonGCFree(block, LoadWord(block));
}

// Being noexcept, a null result makes the new expression yield null without running the
// constructor. A non-null manager can still have failed inside, which mbValid tells.
void* HULVA_PoolManager::operator new(std::size_t size) noexcept
{
    return KyvHostAlloc(static_cast<u32>(size));
}

void HULVA_PoolManager::operator delete(void* p, std::size_t size) noexcept
{
    KyvHostFree(p, static_cast<u32>(size));
}

// The size limit is rounded down to the step while requests are rounded up. With a step of 8, a
// limit of 44 becomes 40, so a request for 44 rounds to 48 and goes to the host.
HULVA_PoolManager::HULVA_PoolManager(u32 mainPoolSizeBytes, u32 overflowPoolSize, u32 minimumAllocation,
                                     u32 maxSizeAllocation, u32 nOffsetToStoreNextInFreeItem,
                                     bool bStoreFreeBlockSize, u32 nOffsetToStoreSizeInFreeItem,
                                     bool bTrackOusideAllocations)
    : mnOverflowPoolSize(overflowPoolSize), mnMaxSizeAllocation(maxSizeAllocation & ~(kBlockStep - 1)),
      mnOffsetToStoreNext(nOffsetToStoreNextInFreeItem), mnOffsetToStoreSize(nOffsetToStoreSizeInFreeItem),
      mbStoreFreeBlockSize(bStoreFreeBlockSize), mbTrackOutsideAllocations(bTrackOusideAllocations)
{
    // A free block holds its link and, when sizes are stored, its size.
    u32 minimum = minimumAllocation;
    if (minimum < mnOffsetToStoreNext + 4)
        minimum = mnOffsetToStoreNext + 4;
    if (mbStoreFreeBlockSize && minimum < mnOffsetToStoreSize + 4)
        minimum = mnOffsetToStoreSize + 4;
    mnMinimumAllocationSize = (minimum + kBlockStep - 1) & ~(kBlockStep - 1);

    // The extra entry makes the list for the largest pooled size, at index limit / step, a valid
    // one.
    mnFreeListEntries = mnMaxSizeAllocation / kBlockStep + 1;
    mpaFirstFreeBySize = static_cast<u32*>(KyvHostAlloc(mnFreeListEntries * 4));
    if (!mpaFirstFreeBySize)
        return;
    mnHostBytes += mnFreeListEntries * 4;
    std::memset(mpaFirstFreeBySize, 0, mnFreeListEntries * 4);
    _HULVA_MemPool* first = NewPool(mainPoolSizeBytes);
    if (!first)
        return;
    mpFirstPool = ToConsole(first);
    // Reached only when both the list table and the main pool exist; an earlier return leaves
    // whatever was obtained to the destructor.
    mbValid = true;
}

// Releases every pool and tracked outside block, whether or not its items were deallocated, so no
// pointer from this manager may be used afterwards. Untracked outside blocks aren't known here and
// stay with their owners.
HULVA_PoolManager::~HULVA_PoolManager()
{
    if (mpaFirstFreeBySize)
        KyvHostFree(mpaFirstFreeBySize, mnFreeListEntries * 4);
    for (_HULVA_MemPool* pool = FirstPool(); pool;)
    {
        // The link lies inside the block about to be freed, so it is read first.
        _HULVA_MemPool* next = NextPool(pool);
        KyvHostFree(pool, pool->mnPoolSize + kPoolHeaderSize);
        pool = next;
    }
    for (OutsideAllocationT* h = ToHost<OutsideAllocationT>(mpFirstOutSideAllocation); h;)
    {
        OutsideAllocationT* next = ToHost<OutsideAllocationT>(h->pNext);
        KyvHostFree(h, h->nSize);
        h = next;
    }
}

// bytes includes the header, while mnPoolSize and mnPoolFree count only the space after it. The
// caller links the pool into the list.
_HULVA_MemPool* HULVA_PoolManager::NewPool(u32 bytes)
{
    bytes &= ~(kBlockStep - 1);
    if (bytes <= kPoolHeaderSize)
        return nullptr;
    auto* pool = static_cast<_HULVA_MemPool*>(KyvHostAlloc(bytes));
    if (!pool)
        return nullptr;
    mnHostBytes += bytes;
    pool->mpNextPool = 0;
    pool->mnPoolSize = bytes - kPoolHeaderSize;
    pool->mnPoolFree = pool->mnPoolSize;
    pool->mnReserved = 0;
    return pool;
}

_HULVA_MemPool* HULVA_PoolManager::FirstPool() const
{
    return ToHost<_HULVA_MemPool>(mpFirstPool);
}

_HULVA_MemPool* HULVA_PoolManager::NextPool(const _HULVA_MemPool* pool)
{
    return ToHost<_HULVA_MemPool>(pool->mpNextPool);
}

OutsideAllocationT* HULVA_PoolManager::HeaderOf(const void* returned)
{
    return reinterpret_cast<OutsideAllocationT*>(const_cast<u8*>(static_cast<const u8*>(returned)) -
                                                 kOutsideHeaderSize);
}

// Allocate and Deallocate both size blocks through this, so they agree on the list. With a step of
// 8, 20 becomes 24, or the minimum if that is larger. The clamp stops huge sizes wrapping:
// 0xFFFFFFFC would otherwise round to 0 and look small.
u32 HULVA_PoolManager::BlockSize(u32 n) const
{
    u32 size = n > 0xFFFFFFF0u ? 0xFFFFFFF0u : (n + kBlockStep - 1) & ~(kBlockStep - 1);
    return size < mnMinimumAllocationSize ? mnMinimumAllocationSize : size;
}

void* HULVA_PoolManager::Allocate(u32 nAllocatedSize)
{
    ++mnAllocationCalls;
    const u32 size = BlockSize(nAllocatedSize);
    if (size > mnMaxSizeAllocation)
    {
        // Past this point adding the header can't wrap the total.
        if (nAllocatedSize > 0xFFFFFFFFu - kOutsideHeaderSize)
            return nullptr;
        if (!mbTrackOutsideAllocations)
        {
            void* p = KyvHostAlloc(nAllocatedSize);
            if (!p)
                return nullptr;
            mnHostBytes += nAllocatedSize;
            mnBytesAllocatedOutsideHulva += size;
            ++mnItemsAllocated;
            return p;
        }
        const u32 total = nAllocatedSize + kOutsideHeaderSize;
        // The header sits in front of the memory returned and links the block at the head of a
        // doubly linked list, so Deallocate can unlink it without a search.
        auto* h = static_cast<OutsideAllocationT*>(KyvHostAlloc(total));
        if (!h)
            return nullptr;
        mnHostBytes += total;
        mnBytesAllocatedOutsideHulva += size;
        ++mnItemsAllocated;
        h->pPrev = 0;
        h->nSize = total;
        h->nReserved = 0;
        h->pNext = mpFirstOutSideAllocation;
        if (OutsideAllocationT* old = ToHost<OutsideAllocationT>(mpFirstOutSideAllocation))
            old->pPrev = ToConsole(h);
        mpFirstOutSideAllocation = ToConsole(h);
        return h->ReturnedMemory();
    }
    u32& head = mpaFirstFreeBySize[size / kBlockStep];
    if (head)
    {
        u8* block = ToHost<u8>(head);
        // Pops the block: its stored link becomes the new head. This must happen before the caller
        // overwrites the block.
        head = LoadWord(block + mnOffsetToStoreNext);
        mnBytesAllocatedInHulva += size;
        ++mnItemsAllocated;
        return block;
    }
    for (_HULVA_MemPool* pool = FirstPool(); pool; pool = NextPool(pool))
    {
        if (pool->mnPoolFree >= size)
        {
            // Pools are carved from front to back. With mnPoolSize 1000 and mnPoolFree 600, the
            // next block starts 400 bytes in, and everything before that point has already been
            // divided into blocks.
            u8* block = pool->PoolStart() + (pool->mnPoolSize - pool->mnPoolFree);
            pool->mnPoolFree -= size;
            mnBytesAllocatedInHulva += size;
            ++mnItemsAllocated;
            return block;
        }
    }
    u32 bytes = mnOverflowPoolSize;
    if (bytes < size + kPoolHeaderSize)
        bytes = size + kPoolHeaderSize;
    _HULVA_MemPool* pool = NewPool(bytes);
    if (!pool)
        return nullptr;
    // The new pool goes to the front, so later requests try it before the fuller ones.
    pool->mpNextPool = mpFirstPool;
    mpFirstPool = ToConsole(pool);
    u8* block = pool->PoolStart();
    pool->mnPoolFree -= size;
    mnBytesAllocatedInHulva += size;
    ++mnItemsAllocated;
    return block;
}

// Returns 1 when the block went to a free list and 0 when it was null or went back to the host.
// nAllocatedSize must round to the block size used at allocation, or the block lands in the wrong
// list or on the wrong path.
int HULVA_PoolManager::Deallocate(void* pNowFree, u32 nAllocatedSize)
{
    if (!pNowFree)
        return 0;
    const u32 size = BlockSize(nAllocatedSize);
    --mnItemsAllocated;
    if (size <= mnMaxSizeAllocation)
    {
        mnBytesAllocatedInHulva -= size;
        u8* block = static_cast<u8*>(pNowFree);
        u32& head = mpaFirstFreeBySize[size / kBlockStep];
        // The link overwrites part of the old contents, which is why the constructor raises the
        // minimum block size to cover it.
        StoreWord(block + mnOffsetToStoreNext, head);
        if (mbStoreFreeBlockSize)
            StoreWord(block + mnOffsetToStoreSize, size); // allocated bit clear
        head = ToConsole(block);
        return 1;
    }
    mnBytesAllocatedOutsideHulva -= size;
    if (!mbTrackOutsideAllocations)
    {
        mnHostBytes -= nAllocatedSize;
        KyvHostFree(pNowFree, nAllocatedSize);
        return 0;
    }
    // The header, not the argument, supplies the size to free, since it includes the header
    // itself.
    OutsideAllocationT* h = HeaderOf(pNowFree);
    if (OutsideAllocationT* prev = ToHost<OutsideAllocationT>(h->pPrev))
        prev->pNext = h->pNext;
    else
        mpFirstOutSideAllocation = h->pNext;
    if (OutsideAllocationT* next = ToHost<OutsideAllocationT>(h->pNext))
        next->pPrev = h->pPrev;
    mnHostBytes -= h->nSize;
    KyvHostFree(h, h->nSize);
    return 0;
}

const void* HULVA_PoolManager::GetFirstOutsideAllocation() const
{
    if (!mbTrackOutsideAllocations || !mpFirstOutSideAllocation)
        return nullptr;
    return ToHost<OutsideAllocationT>(mpFirstOutSideAllocation)->ReturnedMemory();
}

// Reads the header in front of previous, so that block must still be allocated.
const void* HULVA_PoolManager::GetNextOutsideAllocation(const void* previous) const
{
    if (!mbTrackOutsideAllocations || !previous)
        return nullptr;
    OutsideAllocationT* next = ToHost<OutsideAllocationT>(HeaderOf(previous)->pNext);
    return next ? next->ReturnedMemory() : nullptr;
}

u32 _KyvValueGC_MemItem::Word(const void* block)
{
    return LoadWord(static_cast<const u8*>(block) + kSizeWordOffset);
}

// Finds the smallest and largest nonzero sizes, starting at kind 1: sizes 24, 0 and 40 give 24 and
// 40. Running it again gives the same result.
void KyvValueGC_PoolManager::StaticInitialize()
{
    u32 lo = 0xFFFFFFFFu;
    u32 hi = 0;
    for (u32 kind = 1; kind < KyvVFT_NumVFTs; ++kind)
    {
        const u32 size = KyvValueSizesByVType[kind];
        if (size == 0)
            continue;
        lo = size < lo ? size : lo;
        hi = size > hi ? size : hi;
    }
    snMinAllocation = lo;
    snMaxAllocation = hi;
}

namespace
{
// The size range of the collected kinds, computed before the base is built
// (argument order is unspecified, so each reads it through StaticInitialize).
u32 GCMinAllocation()
{
    KyvValueGC_PoolManager::StaticInitialize();
    return KyvValueGC_PoolManager::snMinAllocation;
}
u32 GCMaxAllocation()
{
    KyvValueGC_PoolManager::StaticInitialize();
    return KyvValueGC_PoolManager::snMaxAllocation;
}
} // namespace

KyvValueGC_PoolManager::KyvValueGC_PoolManager(u32 mainPoolSizeBytes, u32 overflowPoolSize)
    : HULVA_PoolManager(mainPoolSizeBytes, overflowPoolSize, GCMinAllocation(), GCMaxAllocation(),
                        snOffsetToStoreNext, true, snOffsetToStoreSize, true)
{
}

// Marks the block live, replacing the size a recycled block still carries in that word. The bit
// must stay set while the value lives, or the walk would read the word as a free block's size.
void* KyvValueGC_PoolManager::AllocateKyvValueGC(u32 n)
{
    void* block = Allocate(n);
    if (block)
        StoreWord(static_cast<u8*>(block) + _KyvValueGC_MemItem::kSizeWordOffset,
                  _KyvValueGC_MemItem::kAllocatedBit);
    return block;
}

void KyvValueGC_PoolManager::DeallocateKyvValueGC(void* value, u32 n)
{
    Deallocate(value, n);
}

// Searches from at, which must be a block boundary in pool, and moves on through the later pools.
// Free blocks are skipped by their stored size; space not yet carved is never read.
KyvValue* KyvValueGC_PoolManager::FirstLiveFrom(_HULVA_MemPool* pool, u8* at) const
{
    while (pool)
    {
        u8* end = pool->PoolStart() + (pool->mnPoolSize - pool->mnPoolFree);
        while (at < end)
        {
            const u32 word = _KyvValueGC_MemItem::Word(at);
            if (word & _KyvValueGC_MemItem::kAllocatedBit)
                return reinterpret_cast<KyvValue*>(at);
            const u32 step = word & ~_KyvValueGC_MemItem::kAllocatedBit;
            if (step == 0)
                return nullptr; // a damaged block: stop rather than loop
            at += step;
        }
        pool = NextPool(pool);
        if (pool)
            at = pool->PoolStart();
    }
    return nullptr;
}

void KyvValueGC_PoolManager::WalkStart(Walk& w) const
{
    w = Walk{};
    w.pool = FirstPool();
    w.at = w.pool ? w.pool->PoolStart() : nullptr;
}

// Hands out pooled values first, then outside ones, and null at the end. The position moves past a
// value before it is returned, so the caller may free that value, but not the outside block that
// follows it, which w.outside already points to.
KyvValue* KyvValueGC_PoolManager::WalkNext(Walk& w) const
{
    if (!w.inOutside)
    {
        KyvValue* v = FirstLiveFrom(w.pool, w.at);
        if (v)
        {
            // Find the pool holding v so the next step continues from it.
            u8* at = reinterpret_cast<u8*>(v);
            // FirstLiveFrom may have crossed into a later pool without reporting it, and w.pool
            // must match w.at for the next search.
            while (w.pool && !(at >= w.pool->PoolStart() && at < w.pool->PoolStart() + w.pool->mnPoolSize))
                w.pool = NextPool(w.pool);
            // A live block holds no size, so the step comes from the value itself, rounded as
            // Allocate rounded it.
            w.at = at + BlockSize(KyvGetSizeOfKyvValue(v));
            return v;
        }
        w.inOutside = true;
        w.outside = GetFirstOutsideAllocation();
    }
    // The successor is read now: the caller may free the block it gets.
    const void* current = w.outside;
    if (current)
        w.outside = GetNextOutsideAllocation(current);
    return static_cast<KyvValue*>(const_cast<void*>(current));
}

KyvValue* KyvValueGC_PoolManager::GetFirstKyvValue() const
{
    // Continues into the outside blocks when no pooled value is live, so the
    // large values are visited as well.
    Walk w;
    WalkStart(w);
    return WalkNext(w);
}

// Needs no Walk, but searches the pools for pPrevious on each call. A pooled pPrevious may already
// be freed, as its word then gives the step; an outside one must still be allocated.
KyvValue* KyvValueGC_PoolManager::GetNextKyvValue(const KyvValue* pPrevious) const
{
    if (!pPrevious)
        return nullptr;
    const u8* prev = reinterpret_cast<const u8*>(pPrevious);
    for (_HULVA_MemPool* pool = FirstPool(); pool; pool = NextPool(pool))
    {
        u8* start = pool->PoolStart();
        u8* end = start + (pool->mnPoolSize - pool->mnPoolFree);
        if (prev >= start && prev < end)
        {
            const u32 word = _KyvValueGC_MemItem::Word(prev);
            const u32 step = (word & _KyvValueGC_MemItem::kAllocatedBit)
                                 ? BlockSize(KyvGetSizeOfKyvValue(pPrevious))
                                 : (word & ~_KyvValueGC_MemItem::kAllocatedBit);
            u8* at = const_cast<u8*>(prev) + step;
            if (KyvValue* v = FirstLiveFrom(pool, at))
                return v;
            const void* o = GetFirstOutsideAllocation();
            return static_cast<KyvValue*>(const_cast<void*>(o));
        }
    }
    // A pointer within no pool's carved space is taken to be an outside block.
    return static_cast<KyvValue*>(const_cast<void*>(GetNextOutsideAllocation(pPrevious)));
}

// Returns a snapshot array, or null with a count of 0 when there are no items or no memory. Pass
// the array and the count to ReleaseAllocatedKyvValuesArray, which works out the byte size from
// them.
KyvValue** KyvValueGC_PoolManager::GetAllAllocatedKyvValues(long* pnItems) const
{
    *pnItems = 0;
    if (mnItemsAllocated == 0)
        return nullptr;
    const u32 bytes = mnItemsAllocated * static_cast<u32>(sizeof(KyvValue*));
    auto** values = static_cast<KyvValue**>(KyvHostAlloc(bytes));
    if (!values)
        return nullptr;
    // The count reported is mnItemsAllocated, so entries the walk doesn't reach stay null rather
    // than undefined.
    std::memset(values, 0, bytes);
    long n = 0;
    Walk w;
    WalkStart(w);
    for (KyvValue* v = WalkNext(w); v && n < static_cast<long>(mnItemsAllocated); v = WalkNext(w))
        values[n++] = v;
    *pnItems = static_cast<long>(mnItemsAllocated);
    return values;
}

void KyvValueGC_PoolManager::ReleaseAllocatedKyvValuesArray(KyvValue** values, long nItems)
{
    if (values)
        KyvHostFree(values, static_cast<u32>(nItems * static_cast<long>(sizeof(KyvValue*))));
}
