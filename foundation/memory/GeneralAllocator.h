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
// operation holds the heap's mutex for its whole duration; the failure hook is
// called with the mutex fully released.
//
// In the sanitizer build free chunks and chunk headers are poisoned, so an
// overflow from one block into the next is caught although every block lives in
// one host mapping.
#pragma once

#include "platform/os/OSThread.h"
#include "platform/os/OSTypes.h"

namespace Jx::Allocator
{

class GeneralAllocator
{
public:
    // Releases a core block the heap no longer needs (null: the program's free hook).
    using CoreFreeFunction = void (*)(GeneralAllocator* allocator, void* core, void* context);
    // Called when a request cannot be met: (allocator, requested size, requested
    // size + 64, context). True asks the heap to try again.
    using MallocFailureFunction = bool (*)(GeneralAllocator* allocator, u32 size, u32 sizePlus64, void* context);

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
        kAllocFlagHigh = 0x1,             // take the block from the high end
        kAllocFlagBestAligned = 0x6,      // both bits: best-placed aligned search
        kAllocFlagPreferLow = 0x100,      // with kAllocFlagBestAligned
        kAllocFlagTryTopFirst = 0x200,    // try the top chunk before any bin
        kAllocFlagForceAligned = 0x400,   // aligned path even for alignments <= 16
        kAllocFlagOtherHalfTried = 0x40000000,
    };

    static constexpr u32 kMinChunkSize = 16;
    static constexpr u32 kMaxFastBinChunkSize = 80;
    static constexpr u32 kPageSize = 4096;

    // Chunk size for a request of n data bytes.
    static constexpr u32 ChunkSizeFor(u32 n) { return n + 27 < 32 ? kMinChunkSize : (n + 27) & ~15u; }
    // Bin of a free chunk of size s (1 is the unsorted bin and never returned).
    static u32 BinIndexFor(u32 chunkSize);

    GeneralAllocator(void* core = nullptr, u32 coreSize = 0, bool shouldFreeCore = true, bool shouldTrimCore = false,
                     CoreFreeFunction coreFreeFunction = nullptr, void* context = nullptr);
    ~GeneralAllocator();
    GeneralAllocator(const GeneralAllocator&) = delete;
    GeneralAllocator& operator=(const GeneralAllocator&) = delete;

    bool Init(void* core = nullptr, u32 coreSize = 0, bool shouldFreeCore = true, bool shouldTrimCore = false,
              CoreFreeFunction coreFreeFunction = nullptr, void* context = nullptr);
    void Shutdown();
    bool AddCore(void* core, u32 size, bool shouldFreeCore, bool shouldTrimCore, CoreFreeFunction coreFreeFunction,
                 void* context);

    [[nodiscard]] void* Malloc(u32 size, u32 flags = 0);
    [[nodiscard]] void* MallocAligned(u32 size, u32 align, u32 alignOffset = 0, u32 flags = 0);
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

private:
    // (state of the heap)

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
