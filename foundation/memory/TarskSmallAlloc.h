// The small-block heap: blocks of up to 252 bytes in pages taken from a tagged
// allocator, with one free list per block size and merging of free neighbours.
// The effects and animated-material runtimes keep their strings and small
// records in it, and the render-data bridge its nodes, variables and names.
//
// A request of n bytes takes a block of (n + 3) rounded down to even, at least
// 8 bytes: one size byte in front, one behind, n usable bytes between. The first
// page (the main page) lives from Init to DeInit (or, after DeInitWhenFree, to
// the release of its last block); growth pages are made when no
// free block fits and given back as soon as they hold no block. A request over
// 252 bytes, or with no page to be had, answers null. Freeing a block this heap
// did not hand out, or one already freed, stops the program: the heap never
// goes on with broken size marks.
//
// A request finds its page through a small index of which pages hold free
// blocks of each size, so its cost does not grow with the number of pages; it
// takes the same block the walk over the pages in order would.
//
// Every data area stays below 65,536 bytes: free blocks link through 16-bit
// offsets from the data area. In the sanitizer build everything of a page but
// the callers' bytes of blocks in use is poisoned (to the sanitizer's 8-byte
// granules), so overflows between small blocks are reported. Main thread
// only; no locking.
#pragma once

#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"

class TarskSmallAlloc
{
public:
    static constexpr u32 kMaxRequest = 252;   // bytes; more fails at once
    static constexpr u32 kMaxBlockSize = 254; // bytes of the largest block
    static constexpr u32 kMinBlockSize = 8;

    struct sLSAPage;

    // Creates the main page of mainSize bytes (growth pages have growthSize).
    // False, with no page, when the allocator gives none or a size cannot hold
    // a data area (at least 32 bytes, below 65,536); a heap set up before is
    // given back first. False, and nothing changes, while a heap given back
    // by DeInitWhenFree still has blocks held.
    static bool Init(Jx::Allocator::ITaggedAllocator* allocator, u32 mainSize, u32 growthSize);
    // Gives every page back.
    static void DeInit();
    // Gives the heap back without pulling it from under blocks still in use:
    // at once when none is (as DeInit), else it takes no more requests and
    // gives each page back, the main page too, when its last block is freed.
    static void DeInitWhenFree();
    // False from DeInitWhenFree on.
    static bool IsInitialised() { return mpPages != nullptr && !mClosing; }

    [[nodiscard]] static void* Alloc(u32 size);
    static void DeAlloc(void* block);
    // A block of size bytes aligned to alignment (a power of two); null when
    // size + alignment reaches 255.
    [[nodiscard]] static void* AlignedAlloc(u32 size, u32 alignment);
    static void AlignedDeAlloc(void* block);

    // The block size a request of size bytes takes; 0 when it cannot be had.
    static constexpr u32 BlockSizeFor(u32 size)
    {
        if (size > kMaxRequest)
            return 0;
        const u32 s = (size + 3) & ~1u;
        return s < kMinBlockSize ? kMinBlockSize : s;
    }

    // Inspection for tests and the debug console. A page of
    // GetPageHeaderSize() + 16 + t bytes starts with a free range of t bytes.
    static u32 GetPageHeaderSize();
    static u32 GetPageCount();
    static s32 GetAllocCount(); // blocks in use over every page
    static u32 GetBlockSize(const void* block);
    // The sizes of the free blocks of the page, by bin, in bin order (each bin
    // from its head); returns how many were written.
    static u32 GetFreeBlockSizes(u32 page, u32* sizes, u32 capacity);

    // Fault knob: the count-th request from now (1 = the next one) fails, as if
    // no page could be had; 0 switches it off.
    static void SetFailCountdown(u32 count) { mFailCountdown = count; }

private:
    static u8* BinBestAlloc(u32 blockSize);
    static u8* BinSplitAlloc(sLSAPage* page, u32 blockSize);
    static sLSAPage* PageCreate(u32 pageSize);
    static void PageFree(sLSAPage* page);
    static sLSAPage* FindPage(const u8* p);

    static inline Jx::Allocator::ITaggedAllocator* mpAllocator = nullptr;
    static inline sLSAPage* mpPages = nullptr;
    static inline sLSAPage* mpLastPage = nullptr;  // the list's end
    static inline sLSAPage* mpFoundPage = nullptr; // the page of the last block freed
    static inline u32 mMainSize = 0;
    static inline u32 mGrowthSize = 0;
    static inline u32 mFailCountdown = 0;
    static inline bool mClosing = false; // DeInitWhenFree with blocks in use
};
