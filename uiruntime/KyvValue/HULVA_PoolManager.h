// Size-class pools of the UI movie runtime.
//
// The runtime never calls the general heap for its own objects: it takes large
// pools from the host (pfnMemAlloc) and hands out blocks from free lists kept
// by exact block size, cutting new blocks from the front of the newest pool
// that has room. Freed blocks are never merged or returned before the manager
// is destroyed. Requests above the largest pooled size go to the host
// ("outside" blocks), optionally tracked in a list so they can be walked.
//
// On this host every block is 8-byte aligned and sizes step by 8 (values start
// with an 8-byte dispatch pointer). Pool and outside headers hold their links
// as 32-bit console addresses: a pool of n bytes serves n - 16 bytes, an
// outside block costs 16 header bytes. A null answer from the host is passed
// up: Allocate answers null and counts nothing.
//
// KyvValueGC_PoolManager adds what the collector needs: every block of its
// pools is either a live value (allocated bit 31 of the word at byte 8, the
// value header) or a free block whose size sits in that word, so the pools can
// be walked value by value with no side table.
#pragma once

#include <cstddef>

#include "platform/os/OSTypes.h"

class KyvValue;
class KyvValueGC;

struct _HULVA_MemPool
{
    u32 mpNextPool; // console address of the next (older) pool, 0 at the end
    u32 mnPoolSize; // usable bytes
    u32 mnPoolFree; // bytes not yet handed out
    u32 mnReserved;
    u8* PoolStart() { return reinterpret_cast<u8*>(this) + sizeof(_HULVA_MemPool); }
};
static_assert(sizeof(_HULVA_MemPool) == 16);

struct OutsideAllocationT
{
    u32 pNext; // console addresses of the neighbouring headers
    u32 pPrev;
    u32 nSize; // requested bytes + header
    u32 nReserved;
    u8* ReturnedMemory() { return reinterpret_cast<u8*>(this) + sizeof(OutsideAllocationT); }
};
static_assert(sizeof(OutsideAllocationT) == 16);

class HULVA_PoolManager
{
public:
    static constexpr u32 kBlockStep = 8;
    static constexpr u32 kPoolHeaderSize = sizeof(_HULVA_MemPool);
    static constexpr u32 kOutsideHeaderSize = sizeof(OutsideAllocationT);

    // Sizes in bytes. Check IsValid: the host may not supply the free-list
    // array or the first pool.
    HULVA_PoolManager(u32 mainPoolSizeBytes, u32 overflowPoolSize, u32 minimumAllocation,
                      u32 maxSizeAllocation, u32 nOffsetToStoreNextInFreeItem, bool bStoreFreeBlockSize,
                      u32 nOffsetToStoreSizeInFreeItem, bool bTrackOusideAllocations);
    virtual ~HULVA_PoolManager();
    HULVA_PoolManager(const HULVA_PoolManager&) = delete;
    HULVA_PoolManager& operator=(const HULVA_PoolManager&) = delete;

    // The manager's record comes from the host; null when it has none.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* p, std::size_t size) noexcept;

    bool IsValid() const { return mbValid; }

    // Null when the host cannot supply a new pool or an outside block.
    void* Allocate(u32 nAllocatedSize);
    // 1 when the block went back to a free list, 0 when it went to the host.
    int Deallocate(void* pNowFree, u32 nAllocatedSize);

    const void* GetFirstOutsideAllocation() const;
    const void* GetNextOutsideAllocation(const void* previous) const;

    // The rounded block size a request of n bytes takes.
    u32 BlockSize(u32 n) const;

    u32 mnBytesAllocatedInHulva = 0;
    u32 mnBytesAllocatedOutsideHulva = 0;
    u32 mnItemsAllocated = 0;
    // Blocks asked for since start-up (tests count them across a frame).
    u32 mnAllocationCalls = 0;
    // Bytes currently taken from the host by this manager (pools, outside
    // blocks, free-list array).
    u32 mnHostBytes = 0;

    u32 MaxSizeAllocation() const { return mnMaxSizeAllocation; }
    _HULVA_MemPool* FirstPool() const;
    static _HULVA_MemPool* NextPool(const _HULVA_MemPool* pool);
    static OutsideAllocationT* HeaderOf(const void* returned);

protected:
    _HULVA_MemPool* NewPool(u32 bytes);

    u32* mpaFirstFreeBySize = nullptr; // console addresses, index size / kBlockStep
    u32 mnFreeListEntries = 0;
    u32 mpFirstPool = 0;
    u32 mnOverflowPoolSize;
    u32 mnMaxSizeAllocation;
    u32 mnOffsetToStoreNext;
    u32 mnOffsetToStoreSize;
    u32 mnMinimumAllocationSize;
    bool mbStoreFreeBlockSize;
    bool mbTrackOutsideAllocations;
    bool mbValid = false;
    u32 mpFirstOutSideAllocation = 0;
};

// A block of the collected pool as the walk sees it.
struct _KyvValueGC_MemItem
{
    static constexpr u32 kSizeWordOffset = 8; // the value header follows the dispatch pointer
    static constexpr u32 kAllocatedBit = 0x80000000u;
    static u32 Word(const void* block);
    static bool IsAllocated(const void* block) { return (Word(block) & kAllocatedBit) != 0; }
};

class KyvValueGC_PoolManager final : public HULVA_PoolManager
{
public:
    KyvValueGC_PoolManager(u32 mainPoolSizeBytes, u32 overflowPoolSize);

    static void StaticInitialize();
    static u32 snMinAllocation;
    static u32 snMaxAllocation;
    static constexpr u32 snOffsetToStoreNext = 0;
    static constexpr u32 snOffsetToStoreSize = _KyvValueGC_MemItem::kSizeWordOffset;

    void* AllocateKyvValueGC(u32 n);
    void DeallocateKyvValueGC(void* value, u32 n);

    KyvValue* GetFirstKyvValue() const;
    KyvValue* GetNextKyvValue(const KyvValue* pPrevious) const;

    // A host array of every live value (pooled in walk order, then outside);
    // null when there are none or the host has no memory. *pnItems gets the
    // number of entries.
    KyvValue** GetAllAllocatedKyvValues(long* pnItems) const;
    static void ReleaseAllocatedKyvValuesArray(KyvValue** values, long nItems);

    // Fast walk state for the collector: pools newest first, then outside.
    struct Walk
    {
        _HULVA_MemPool* pool = nullptr;
        u8* at = nullptr;
        const void* outside = nullptr;
        bool inOutside = false;
    };
    void WalkStart(Walk& w) const;
    KyvValue* WalkNext(Walk& w) const;

private:
    KyvValue* FirstLiveFrom(_HULVA_MemPool* pool, u8* at) const;
};

extern HULVA_PoolManager* gpNonGCPoolManager;
extern KyvValueGC_PoolManager* gpGCPoolManager;

// Host memory through the callback table; null answers and blocks outside
// console memory are refused (a foreign block is handed straight back).
void* KyvHostAlloc(u32 size);
void KyvHostFree(void* p, u32 size);

// Non-collected blocks from gpNonGCPoolManager; null when it is missing or full.
void* KyvNonGCAlloc(u32 size);
void KyvNonGCFree(void* p, u32 size);

// A non-collected block with its size kept before the returned address.
void* KyvNonGCAllocSaveSize(unsigned long size);
void KyvNonGCFreeSavedSize(void* p);
