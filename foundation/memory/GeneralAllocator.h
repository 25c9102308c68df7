// The heap algorithm behind every named heap of the program.
//
// A boundary-tag allocator with segregated free lists: fast bins for chunks of up
// to 80 bytes, one unsorted bin, 126 sorted bins found through a bitmap, a top
// chunk carved from either end, a high fence that splits the heap into a low and
// a high half, core blocks fenced at both ends, optional trimming, a failure hook
// with bounded retries and one optional recursive mutex.
//
// Every 32-bit word the heap keeps for itself (chunk links, bin heads, core-block
// links) holds a console address, so chunk sizes are those of the console. The
// object must therefore itself live in console memory (a heap block or
// OSAllocStaticData): its bin heads are pseudo-chunks inside it. Init stops the
// program when it does not.
//
// Chunks are 16-byte aligned; a block starts 16 bytes into its chunk; a chunk for
// n data bytes is n + 12 rounded up to 16 (at least 16) and lends the next
// chunk's first word to its user, so the usable size is the chunk size - 12.
//
// Threading: with thread safety on (the default after Init) every public
// operation on the heap's own state holds the heap's mutex for its whole
// duration; the failure hook is called with the mutex fully released.
//
// Front cache: a thread that frees into a thread-safe heap keeps a front for
// that heap (one heap at a time; a run of frees into another heap moves it).
// Free only records the chunk in a pending ring and starts loading its header;
// the ring is applied in order, under one lock, when it is full and before any
// other operation of that thread on the heap's state (best-fit allocation,
// aligned requests, inspection, trimming, the failure hook's retries). Applying
// does exactly what freeing at once would, except that small low chunks (those
// the fast bins take) go to per-size stacks of the thread rather than to the
// heap's fast bins, spilled to the fast bins oldest first when a stack is full.
// Small low requests pop the thread's stack without the lock. Consolidation
// (ClearFastBins and every path that runs it), GetLargestFreeBlock and the exit
// of the thread return the thread's chunks to the fast bins first; Shutdown
// drops every thread's front for the heap. A request that cannot be met applies
// the rings of every thread before the failure hook runs. Chunks in a front
// look in use, as fast-bin chunks do; another thread's stacks are not
// consolidated (at most 64 chunks of each of the five sizes).
//
// In the sanitizer build free chunks and chunk headers are poisoned, so an
// overflow from one block into the next is caught although every block lives in
// one host mapping.
#pragma once

#include <atomic>

#include "foundation/memory/detail/HeapChunk.h"
#include "platform/os/OSThread.h"
#include "platform/os/OSTypes.h"

namespace Jx::Allocator
{

namespace detail
{
struct HeapFrontCache;
struct HeapFrontCacheReaper;
} // namespace detail

class GeneralAllocator
{
public:
    // Releases a core block the heap no longer needs (null: the program's free hook).
    using CoreFreeFunction = void (*)(GeneralAllocator* allocator, void* core, void* context);
    // Called when a request cannot be met: (allocator, requested size, requested
    // size + 64, context). True asks the heap to try again.
    using MallocFailureFunction = bool (*)(GeneralAllocator* allocator, u32 size, u32 sizePlus64,
                                           void* context);

    enum Option : int
    {
        kOptionEnableThreadSafety = 1,
        kOptionEnableSystemAlloc = 3,
        kOptionNewCoreSize = 4,
        kOptionCoreIncrementSize = 5,
        kOptionMaxFastBinRequestSize = 6,
        kOptionTrimThreshold = 7,
        kOptionTopPad = 8,
        kOptionMMapThreshold = 9,
        kOptionMMapMaxAllowed = 10,
        kOptionMMapTopDown = 11,
        kOptionMMapPageSize = 12,
        kOptionTraceInternalMemory = 13,
        kOptionMaxMallocFailureCount = 14,
        kOptionEnableUnsortedBin = 15,
        kOptionCoreTopDown = 16,
    };

    enum AllocFlags : u32
    {
        kAllocFlagHigh = 0x1,           // take the block from the high end
        kAllocFlagBestAligned = 0x6,    // both bits: best-placed aligned search
        kAllocFlagPreferLow = 0x100,    // with kAllocFlagBestAligned
        kAllocFlagTryTopFirst = 0x200,  // try the top chunk before any bin
        kAllocFlagForceAligned = 0x400, // aligned path even for alignments <= 16
        kAllocFlagOtherHalfTried = 0x40000000,
    };

    // How much of the heap a validation walks: Basic the core blocks and every
    // chunk's boundary tags, Detail also the bins, bitmap, fast bins, top chunk
    // and fence, Full also the large bins' size rings and their index.
    enum HeapValidationLevel : int
    {
        kHeapValidationLevelNone = 0,
        kHeapValidationLevelBasic = 1,
        kHeapValidationLevelDetail = 2,
        kHeapValidationLevelFull = 3,
    };
    // Called when a validation finds the heap damaged: (allocator, description,
    // context). The default reports the description and stops the program.
    using AssertionFailureFunction = void (*)(GeneralAllocator* allocator, const char* description,
                                              void* context);

    static constexpr u32 kMinChunkSize = 16;
    static constexpr u32 kMaxFastBinChunkSize = 80;
    static constexpr u32 kPageSize = 4096;

    // Chunk size for a request of n data bytes.
    static constexpr u32 ChunkSizeFor(u32 n) { return n + 27 < 32 ? kMinChunkSize : (n + 27) & ~15u; }
    // Bin of a free chunk of size s (1 is the unsorted bin and never returned).
    static u32 BinIndexFor(u32 chunkSize);

    GeneralAllocator(void* core = nullptr, u32 coreSize = 0, bool shouldFreeCore = true,
                     bool shouldTrimCore = false, CoreFreeFunction coreFreeFunction = nullptr,
                     void* context = nullptr);
    ~GeneralAllocator();
    GeneralAllocator(const GeneralAllocator&) = delete;
    GeneralAllocator& operator=(const GeneralAllocator&) = delete;

    bool Init(void* core = nullptr, u32 coreSize = 0, bool shouldFreeCore = true, bool shouldTrimCore = false,
              CoreFreeFunction coreFreeFunction = nullptr, void* context = nullptr);
    void Shutdown();
    bool AddCore(void* core, u32 size, bool shouldFreeCore, bool shouldTrimCore,
                 CoreFreeFunction coreFreeFunction, void* context);

    [[nodiscard]] void* Malloc(u32 size, u32 flags = 0);
    [[nodiscard]] void* MallocAligned(u32 size, u32 align, u32 alignOffset = 0, u32 flags = 0);
    // As Malloc and MallocAligned, also giving the block's usable size (what
    // GetUsableSize would answer) in the same call.
    [[nodiscard]] void* MallocUsable(u32 size, u32 flags, u32& usable);
    [[nodiscard]] void* MallocAlignedUsable(u32 size, u32 align, u32 alignOffset, u32 flags, u32& usable);
    void Free(void* block);
    // Usable bytes of an in-use block; -1 for null or a block not in use.
    s32 GetUsableSize(const void* block);
    // Chunk size (not usable size) of the largest free chunk.
    u32 GetLargestFreeBlock(bool clearFastBins);
    void ClearCache();
    u32 TrimCore(u32 pad);

    void SetOption(int option, s32 value);
    void SetMallocFailureFunction(MallocFailureFunction hook, void* context);
    void SetMaxFastBinDataSize(u32 n);
    void SetName(const char* name) { mpName = name; }
    const char* GetName() const { return mpName; }

    // The heap's mutex while thread safety is on, else null.
    OSMutex* GetMutex() const { return mpMutex; }

    // Inspection, for owners' reports and tests.
    // Bytes AddCore manages of a core of coreSize bytes (page, then 16 rounding).
    static constexpr u32 ManagedCoreSize(u32 coreSize) { return coreSize & ~(kPageSize - 1) & ~15u; }
    // The top chunk (null when there is none) and its size.
    const void* GetTopChunk();
    u32 GetTopChunkSize();
    // The address that splits the heap into its low and high half; null when none.
    const void* GetHighFence();
    // Largest chunk size the fast bins take (0 = fast bins off).
    u32 GetMaxFastBinChunkSize() const;
    // Allocation requests (Malloc and MallocAligned) made of this heap so far,
    // whether or not they were met, those served by threads' fronts included;
    // for owners' reports and tests.
    u32 GetRequestCount() const;
    // Walks every core block, bin and fast bin and checks the heap's invariants
    // (boundary tags, links, bin order, bitmap, top chunk and fence). Slow; for
    // tests.
    [[nodiscard]] bool IsConsistent();

    // Debugging switches, all off unless an owner turns them on.
    // Checks the heap to the given depth; true when it is sound (and for None).
    [[nodiscard]] bool ValidateHeap(HeapValidationLevel level);
    // From now on every frequency-th allocation or free (0 counts as 1) validates
    // the heap to the given depth and calls the assertion hook when it is
    // damaged. None switches automatic validation off.
    void SetAutoHeapValidation(HeapValidationLevel level, u32 frequency);
    void SetAssertionFailureFunction(AssertionFailureFunction hook, void* context);
    // With the fill on, new blocks are filled with kFillNew up to the requested
    // size and kFillGuard beyond it, freed blocks with kFillFree, and core that
    // was never handed out (the top chunk now, every core added later) with
    // kFillUnusedCore.
    void SetDebugFill(bool on);
    static constexpr u8 kFillFree = 0xDD;
    static constexpr u8 kFillDelayedFree = 0xDE; // no free is delayed in this heap
    static constexpr u8 kFillNew = 0xCD;
    static constexpr u8 kFillGuard = 0xAB;
    static constexpr u8 kFillUnusedCore = 0xFE;

private:
    friend struct detail::HeapFrontCacheReaper;
    // Tests compare the heap with one that walks its large bins' size rings.
    friend struct GeneralAllocatorTestPeer;
    using HeapChunk = detail::HeapChunk;
    using HeapFrontCache = detail::HeapFrontCache;
    using HeapCoreBlock = detail::HeapCoreBlock;

    using TraceFunction = void (*)(GeneralAllocator* allocator, const char* text, void* context);

    // A core-free hook and its context are host values; a core-block header keeps
    // the index + 1 of its pair here.
    struct CoreFreeHook
    {
        CoreFreeFunction mpFunction;
        void* mpContext;
    };
    static constexpr u32 kCoreFreeHookCount = 4;
    static constexpr u32 kFastBinCount = 10;
    static constexpr u32 kBinCount = 128;
    static constexpr u32 kFirstLargeBin = 64;
    // Large bins below this one span at most 2,048 chunk sizes each.
    static constexpr u32 kFirstWideBin = 124;

    // Host-side index of a large bin's size ring, so that finding a size's place
    // reads no chunk: for every run of equal sizes its size and first chunk. The
    // bins below kFirstWideBin keep a bitmap of the sizes present with the first
    // chunk of each (SizeMap, made when the bin first gets a chunk); the wide
    // bins keep a sorted array, largest first. Without an index (the map could
    // not be made, the array could not grow) the ring is walked.
    struct SizeGroup
    {
        u32 mnSize;
        u32 mpLeader; // 0: no such run
    };
    struct SizeMap;
    struct SizeGroupIndex
    {
        SizeGroup* mpGroups = nullptr;
        u32 mnCount = 0;
        u32 mnCapacity = 0;
        bool mbValid = true;
    };

    static void DefaultAssertionFailureFunction(GeneralAllocator* allocator, const char* description,
                                                void* context);
    static void DefaultTraceFunction(GeneralAllocator* allocator, const char* text, void* context);

    // Hot helpers are inline; they are defined (and used) only in GeneralAllocator.cpp.
    inline u32 BinAt(u32 bin) const;
    inline HeapChunk* HeadOf(u32 bin);
    inline u32 NoTopChunk() const;
    void ResetBins();
    inline void SetTopChunk(u32 chunk);
    inline bool Qualifies(u32 chunk, u32 size, bool high) const;
    inline void InsertAtHead(u32 index, u32 chunk);
    inline void InsertUnsorted(u32 chunk, u32 size);
    inline void Unlink(u32 chunk);
    void UnlinkSizeGroup(u32 chunk, u32 size, u32 next);
    inline void InsertIntoBin(u32 chunk, u32 size);
    void InsertIntoLargeBin(u32 chunk, u32 size, u32 index);
    inline bool HasSizeIndex(u32 bin) const;
    void StartSizeIndex(u32 bin);
    inline SizeGroup RunAtMost(u32 bin, u32 size) const;
    inline SizeGroup SmallestRun(u32 bin) const;
    inline u32 LargestRunSize(u32 bin) const;
    inline u32 RunCount(u32 bin) const;
    inline void SetRun(u32 bin, u32 size, u32 leader);
    inline void RemoveRun(u32 bin, u32 size);
    bool InsertGroup(SizeGroupIndex& index, u32 at, u32 size, u32 leader);
    void ReleaseGroupIndexes();
    inline u32 Split(u32 chunk, u32 size, u32 chunkSize);
    inline void ForgetBinBounds(u32 bin);
    inline bool FencedOut(u32 bin, bool high) const;

    [[gnu::always_inline]] inline void* MallocFront(u32 size, u32 flags, u32& usable);
    void* MallocLocked(u32 size, u32 flags, u32& usable);
    void* MallocInternal(u32 n, u32 flags);
    // count x size bytes, zero-filled; null when the product does not fit.
    void* CallocInternal(u32 count, u32 size, u32 flags);
    // The debugging switches' work around a public allocation or free.
    [[gnu::noinline]] void* MallocWithDebugSwitches(u32 size, u32 flags);
    [[gnu::noinline]] void* MallocWithDebugSwitches(u32 size, u32 flags, u32& usable);
    [[gnu::noinline]] void FreeWithDebugSwitches(void* block);
    void DebugMalloc(void* block, u32 size, u32 usable);
    void DebugFree(void* block);
    void CountDebugEvent();
    void FillFreeSpace(u32 chunk, u32 size, u8 value);
    [[nodiscard]] u8 Switches() const { return mnDebugSwitches.load(std::memory_order_relaxed); }
    // Under the lock.
    void SetSwitch(u8 bit, bool on)
    {
        mnDebugSwitches.store(static_cast<u8>(on ? Switches() | bit : Switches() & ~bit),
                              std::memory_order_relaxed);
    }
    void* MallocRetry(u32 n, u32 flags, u32 chunkSize, u32 chunk);
    u32 MallocChunk(u32 chunkSize, u32 flags);
    [[gnu::always_inline]] inline u32 MallocChunkInline(u32 chunkSize, u32 flags);
    [[gnu::always_inline]] inline u32 TakeFromUnsorted(u32 chunkSize, bool high);
    [[gnu::always_inline]] inline u32 TakeFromBins(u32 chunkSize, u32 bin, bool high);
    inline u32 TakeChunk(u32 chunk, u32 size, u32 chunkSize);
    inline u32 CarveTop(u32 chunkSize, bool high);
    bool CallMallocFailureFunction(u32 n);
    void* MallocAlignedInternal(u32 n, u32 align, u32 alignOffset, u32 flags);
    u32 MallocBestAligned(u32 chunkSize, u32 align, u32 alignOffset, u32 flags, u32 worstCase);
    void CarveAligned(u32 chunk, u32 size, u32 start, u32 chunkSize);
    [[gnu::always_inline]] inline void FreeInternal(void* block);
    [[gnu::always_inline]] inline void FreeSlow(u32 chunk, u32 sizeWord);
    void ReleaseChunk(u32 chunk, u32 size, bool mayTrim);
    [[gnu::always_inline]] inline void ReleaseChunkInline(u32 chunk, u32 size, bool mayTrim);
    void ClearFastBins();
    [[gnu::always_inline]] inline void ReleaseFastBin(u32 bin);

    // The calling thread's front (the .cpp holds the per-thread state).
    inline void Settle();
    [[gnu::always_inline]] inline void SettleForRequest();
    void ApplyPending(HeapFrontCache& front);
    inline void PushFront(HeapFrontCache& front, u32 chunk, u32 size);
    inline u32 PopFront(u32 chunkSize);
    void SpillFront(HeapFrontCache& front, u32 cls, u32 count);
    void SpillOwnFront();
    [[gnu::always_inline]] inline void FreeThroughFront(HeapFrontCache& front, void* block);
    [[gnu::noinline]] void ApplyFullRing(HeapFrontCache& front);
    void FreeUnbound(HeapFrontCache& front, void* block);
    [[gnu::always_inline]] inline void FreeToFrontOrUnbound(void* block);
    bool BindFront(HeapFrontCache& front);
    void ReturnFront(HeapFrontCache& front);
    bool ApplyOtherThreadsFrees();
    static void RetireFront(HeapFrontCache& front);

    u32 FindCoreFreeHook(CoreFreeFunction function, void* context);
    bool AddCoreBlock(void* core, u32 size, bool shouldFree, bool shouldTrim, bool shouldFreeOnShutdown,
                      u32 hook);
    bool AddCoreInternal(u32 chunkSize);
    u32 ExtendCoreInternal(u32 chunkSize);
    void FreeCore(u32 block, bool shutdown);
    u32 TrimCoreInternal();
    void FindAndSetNewTopChunk();

    bool mbInitialized = false;
    u32 mnMaxFastBinChunkSize = 0; // bit 0: some fast bin holds chunks
    u32 mpFastBinArray[kFastBinCount] = {};
    u32 mpBinArray[kBinCount * 2] = {}; // bin k's head: a pseudo-chunk whose links are words 2k, 2k + 1
    u32 mnBinHeads = 0;                 // console address of bin 0's head (BinAt(0))
    u32 mBinBitmap[kBinCount / 32] = {};
    SizeMap* mpSizeMap[kFirstWideBin - kFirstLargeBin] = {};
    bool mbSizeIndexOff = false; // no bin gets an index (tests)
    SizeGroupIndex mGroupIndex[kBinCount - kFirstWideBin];
    // Per sorted bin, bounds on where its chunks lie: no chunk starts below
    // mBinLowest or ends above mBinHighestEnd. Widened by every insertion and
    // made exact by a walk that visits the whole bin, so a request the fence
    // keeps out of a bin skips it without reading its chunks.
    u32 mBinLowest[kBinCount] = {};
    u32 mBinHighestEnd[kBinCount] = {};
    u32 mpTopChunk = 0;
    u32 mpLastRemainderChunk = 0;
    HeapCoreBlock mHeadCoreBlock = {};
    u32 mpHighFence = 0;
    bool mbHighFenceInternallyDisabled = false;
    bool mbSystemAllocEnabled = true;
    bool mbUnsortedBinEnabled = true;
    int mnMMapMaxAllowed = 0;
    u32 mnMMapThreshold = 0;
    bool mbMMapTopDown = false;
    HeapChunk mHeadMMapChunk = {};
    MallocFailureFunction mpMallocFailureFunction = nullptr;
    void* mpMallocFailureFunctionContext = nullptr;
    u32 mnMaxMallocFailureCount = 256;
    AssertionFailureFunction mpAssertionFailureFunction = nullptr;
    void* mpAssertionFailureFunctionContext = nullptr;
    TraceFunction mpTraceFunction = nullptr;
    void* mpTraceFunctionContext = nullptr;
    u32 mnTrimThreshold = 0;
    u32 mnTopPad = 0;
    u32 mpInitialTopChunk = 0;
    u32 mnPageSize = kPageSize;
    u32 mnMMapPageSize = kPageSize;
    u32 mnNewCoreSize = 0x800000;
    u32 mnCoreIncrementSize = 0x200000;
    bool mbTraceInternalMemory = false;
    bool mbCoreTopDown = false;
    s8 mNotifyInitState = 0;
    // Bit 0: automatic validation on; bit 1: debug fill on. Set under the lock
    // and read without it on every call (Switches()), so an atomic byte.
    std::atomic<u8> mnDebugSwitches = 0;
    HeapValidationLevel mAutoHeapValidationLevel = kHeapValidationLevelNone;
    u32 mnAutoHeapValidationFrequency = 0;
    u32 mnAutoHeapValidationEventCount = 0;
    bool mbHeapValidationActive = false;
    CoreFreeHook mCoreFreeHooks[kCoreFreeHookCount] = {};

    u32 mnRequestCount = 0;
    const char* mpName = nullptr;
    OSMutex* mpMutex = nullptr;
    OSMutex mMutexData;
};

// Scoped lock on a heap's mutex; does nothing for a null mutex.
class KWMAutoMutex
{
public:
    explicit KWMAutoMutex(OSMutex* mutex) : mpMutex(mutex)
    {
        if (mpMutex)
            OSLockMutex(mpMutex);
    }
    ~KWMAutoMutex()
    {
        if (mpMutex)
            OSUnlockMutex(mpMutex);
    }
    KWMAutoMutex(const KWMAutoMutex&) = delete;
    KWMAutoMutex& operator=(const KWMAutoMutex&) = delete;

private:
    OSMutex* mpMutex;
};

} // namespace Jx::Allocator
