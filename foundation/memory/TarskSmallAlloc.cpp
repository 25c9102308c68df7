#include "foundation/memory/TarskSmallAlloc.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "foundation/memory/detail/HeapPoison.h"
#include "platform/os/OS.h"

// A page: this header, then the data area in the same allocation. Bin s holds
// the first free block of exactly s bytes, as an offset from mpData (0: none,
// which no free block can have, since the first 8 bytes are a guard block).
struct TarskSmallAlloc::sLSAPage
{
    u16 mpFreeBins[kMaxBlockSize + 1];
    s32 mFreeBinCount;
    s32 mAllocCount;
    s32 mAllocBytes;
    s32 mPageSize; // bytes of the data area
    u32 mMainFlag;
    u32 mAllocSize; // bytes taken from the allocator
    u8* mpData;
    sLSAPage* mpNext;
    // Host index: bit s / 2 is set while bin s is not empty; pages are numbered
    // in creation order, which is their order in the list.
    u64 mBinBits[2];
    u64 mSerial;
};

namespace
{

using Page = TarskSmallAlloc::sLSAPage;

// Which pages hold free blocks of each size, so that a request finds its page
// without walking the list: per bin, how many pages have it non-empty, and a
// page no later than the first of them (null when there is none). A bin that
// fills or empties keeps both up to date; the walk from the hint to the first
// page moves the hint on, so the search stays short however many pages there
// are. It chooses exactly the block the page-order walk would.
struct BinIndex
{
    static constexpr u32 kBins = TarskSmallAlloc::kMaxBlockSize / 2 + 1;

    u32 mPages[kBins];
    Page* mpFirst[kBins];
    u64 mSizes[2]; // bit s / 2 set while some page has bin s non-empty
    u64 mNextSerial;
};
BinIndex s_Index{};

bool HasBin(const u64* bits, u32 bin)
{
    return ((bits[bin >> 6] >> (bin & 63)) & 1u) != 0;
}

void SetBin(u64* bits, u32 bin, bool set)
{
    const u64 mask = u64{1} << (bin & 63);
    bits[bin >> 6] = set ? (bits[bin >> 6] | mask) : (bits[bin >> 6] & ~mask);
}

// The smallest bin from bin on whose bit is set; kBins when none.
u32 FirstBinFrom(const u64* bits, u32 bin)
{
    for (u32 word = bin >> 6; word < 2; ++word)
    {
        u64 w = bits[word];
        if (word == bin >> 6)
            w &= ~u64{0} << (bin & 63);
        if (w != 0)
            return word * 64 + static_cast<u32>(std::countr_zero(w));
    }
    return BinIndex::kBins;
}

void NoteBinFilled(Page* page, u32 size)
{
    const u32 bin = size / 2;
    SetBin(page->mBinBits, bin, true);
    if (s_Index.mPages[bin]++ == 0)
    {
        s_Index.mpFirst[bin] = page;
        SetBin(s_Index.mSizes, bin, true);
    }
    else if (page->mSerial < s_Index.mpFirst[bin]->mSerial)
    {
        s_Index.mpFirst[bin] = page;
    }
}

void NoteBinEmptied(Page* page, u32 size)
{
    const u32 bin = size / 2;
    SetBin(page->mBinBits, bin, false);
    if (--s_Index.mPages[bin] == 0)
    {
        s_Index.mpFirst[bin] = nullptr;
        SetBin(s_Index.mSizes, bin, false);
    }
    else if (s_Index.mpFirst[bin] == page)
    {
        // The others lie further on.
        s_Index.mpFirst[bin] = page->mpNext;
    }
}

// The first page, in list order, whose bin is not empty (some page's is).
Page* FirstPageWith(u32 bin)
{
    Page* page = s_Index.mpFirst[bin];
    while (!HasBin(page->mBinBits, bin))
        page = page->mpNext;
    s_Index.mpFirst[bin] = page;
    return page;
}

// The pages by the address of their data areas, so that a freed block finds
// its page by a binary search. It holds up to kIndexed pages; pages made past
// that are counted, and while any of them lives blocks find their page by the
// walk over the pages.
struct PageIndex
{
    static constexpr u32 kIndexed = 1024;

    Page* mpPages[kIndexed];
    u32 mCount;
    u32 mUnindexed;

    // The first entry whose data area starts above p.
    u32 UpperBound(const u8* p) const
    {
        u32 lo = 0, hi = mCount;
        while (lo < hi)
        {
            const u32 mid = (lo + hi) / 2;
            if (mpPages[mid]->mpData <= p)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }
    void Add(Page* page)
    {
        if (mCount == kIndexed)
        {
            ++mUnindexed;
            return;
        }
        const u32 at = UpperBound(page->mpData);
        std::memmove(&mpPages[at + 1], &mpPages[at], (mCount - at) * sizeof(Page*));
        mpPages[at] = page;
        ++mCount;
    }
    void Remove(const Page* page)
    {
        const u32 at = UpperBound(page->mpData);
        if (at == 0 || mpPages[at - 1] != page)
        {
            --mUnindexed;
            return;
        }
        std::memmove(&mpPages[at - 1], &mpPages[at], (mCount - at) * sizeof(Page*));
        --mCount;
    }
    // The page whose data area holds p, or null; only while every page is in
    // the index.
    Page* Find(const u8* p) const
    {
        const u32 at = UpperBound(p);
        if (at == 0)
            return nullptr;
        Page* page = mpPages[at - 1];
        return p < page->mpData + page->mPageSize ? page : nullptr;
    }
};
PageIndex s_Pages{};

constexpr u32 kHeaderSize = (sizeof(TarskSmallAlloc::sLSAPage) + 15) & ~15u;
constexpr u32 kGuardSize = 8;
constexpr u8 kUsedBit = 1;

// Free-block links: bytes 2-3 the previous, 4-5 the next free block of the bin.
TENURA_HEAP_NO_ASAN u16 GetLink(const u8* block, u32 at)
{
    return static_cast<u16>(block[at] | (block[at + 1] << 8));
}

TENURA_HEAP_NO_ASAN void SetLink(u8* block, u32 at, u16 v)
{
    block[at] = static_cast<u8>(v);
    block[at + 1] = static_cast<u8>(v >> 8);
}

constexpr u32 kPrev = 2;
constexpr u32 kNext = 4;

TENURA_HEAP_NO_ASAN void MarkBlock(u8* block, u32 size, bool used)
{
    block[0] = static_cast<u8>(size | (used ? kUsedBit : 0));
    block[size - 1] = static_cast<u8>(size);
}

u16 OffsetOf(const TarskSmallAlloc::sLSAPage* page, const u8* block)
{
    return static_cast<u16>(block - page->mpData);
}

TENURA_HEAP_NO_ASAN void BinItemLink(TarskSmallAlloc::sLSAPage* page, u8* block, u32 size)
{
    MarkBlock(block, size, false);
    block[1] = 0;
    const u16 head = page->mpFreeBins[size];
    SetLink(block, kPrev, 0);
    SetLink(block, kNext, head);
    if (head != 0)
    {
        SetLink(page->mpData + head, kPrev, OffsetOf(page, block));
    }
    else
    {
        ++page->mFreeBinCount;
        NoteBinFilled(page, size);
    }
    page->mpFreeBins[size] = OffsetOf(page, block);
}

TENURA_HEAP_NO_ASAN void BinItemUnlink(TarskSmallAlloc::sLSAPage* page, u8* block, u32 size)
{
    const u16 prev = GetLink(block, kPrev);
    const u16 next = GetLink(block, kNext);
    if (prev != 0)
        SetLink(page->mpData + prev, kNext, next);
    else
        page->mpFreeBins[size] = next;
    if (next != 0)
        SetLink(page->mpData + next, kPrev, prev);
    if (page->mpFreeBins[size] == 0)
    {
        --page->mFreeBinCount;
        NoteBinEmptied(page, size);
    }
}

// Re-links a free range of t bytes (even, at least 8) as blocks of 8 to 254.
TENURA_HEAP_NO_ASAN void BinsBuild(TarskSmallAlloc::sLSAPage* page, u8* a, u32 t)
{
    constexpr u32 kMax = TarskSmallAlloc::kMaxBlockSize;
    while (t > kMax + 8)
    {
        BinItemLink(page, a, kMax);
        a += kMax;
        t -= kMax;
    }
    if (t > kMax)
    {
        const u32 h = t / 2;
        const u32 first = (h & 1) != 0 ? h + 1 : h;
        BinItemLink(page, a, first);
        BinItemLink(page, a + first, t - first);
    }
    else
    {
        BinItemLink(page, a, t);
    }
}

TENURA_HEAP_NO_ASAN u8* TakeBlock(TarskSmallAlloc::sLSAPage* page, u8* block, u32 size)
{
    MarkBlock(block, size, true);
    TENURA_HEAP_UNPOISON(block + 1, size - 2);
    ++page->mAllocCount;
    page->mAllocBytes += static_cast<s32>(size);
    return block + 1;
}

} // namespace

u32 TarskSmallAlloc::GetPageHeaderSize()
{
    return kHeaderSize;
}

bool TarskSmallAlloc::Init(Jx::Allocator::ITaggedAllocator* allocator, u32 mainSize, u32 growthSize)
{
    // A heap given back while blocks are held stays until they are freed:
    // taking its pages now would leave their holders writing into freed pages.
    if (mClosing && GetAllocCount() != 0)
        return false;
    DeInit();
    mpAllocator = allocator;
    mMainSize = mainSize;
    mGrowthSize = growthSize;
    sLSAPage* page = PageCreate(mainSize);
    if (page == nullptr)
    {
        mpAllocator = nullptr;
        return false;
    }
    page->mMainFlag = 1;
    return true;
}

void TarskSmallAlloc::DeInit()
{
    while (mpPages != nullptr)
    {
        sLSAPage* page = mpPages;
        mpPages = page->mpNext;
        TENURA_HEAP_UNPOISON(page, page->mAllocSize);
        mpAllocator->Free(page, page->mAllocSize);
    }
    mpLastPage = mpFoundPage = nullptr;
    mpAllocator = nullptr;
    mClosing = false;
    s_Index = BinIndex{};
    s_Pages.mCount = s_Pages.mUnindexed = 0;
}

void TarskSmallAlloc::DeInitWhenFree()
{
    if (GetAllocCount() == 0)
    {
        DeInit();
        return;
    }
    mClosing = true;
    for (sLSAPage* page = mpPages; page != nullptr;)
    {
        sLSAPage* next = page->mpNext;
        if (page->mAllocCount == 0)
            PageFree(page);
        page = next;
    }
}

TENURA_HEAP_NO_ASAN TarskSmallAlloc::sLSAPage* TarskSmallAlloc::PageCreate(u32 pageSize)
{
    if (mpAllocator == nullptr || pageSize < kHeaderSize + 32 || pageSize - kHeaderSize >= 65536)
        return nullptr;
    void* memory = mpAllocator->Alloc(pageSize, "TarskSmallAlloc::PageCreate::", 0, 16, 0);
    if (memory == nullptr)
        return nullptr;
    sLSAPage* page = static_cast<sLSAPage*>(memory);
    std::memset(page, 0, sizeof *page);
    page->mSerial = s_Index.mNextSerial++;
    page->mAllocSize = pageSize;
    page->mpData = static_cast<u8*>(memory) + kHeaderSize;
    page->mPageSize = static_cast<s32>((pageSize - kHeaderSize) & ~1u);
    const u32 size = static_cast<u32>(page->mPageSize);
    MarkBlock(page->mpData, kGuardSize, true);
    MarkBlock(page->mpData + size - kGuardSize, kGuardSize, true);
    BinsBuild(page, page->mpData + kGuardSize, size - 2 * kGuardSize);
    // Only the callers' bytes of blocks in use are open to the program.
    TENURA_HEAP_POISON(page->mpData, size);
    (mpLastPage != nullptr ? mpLastPage->mpNext : mpPages) = page;
    mpLastPage = page;
    s_Pages.Add(page);
    return page;
}

void TarskSmallAlloc::PageFree(sLSAPage* page)
{
    sLSAPage* before = nullptr;
    for (sLSAPage** link = &mpPages; *link != nullptr; before = *link, link = &(*link)->mpNext)
    {
        if (*link == page)
        {
            if (mpLastPage == page)
                mpLastPage = before;
            if (mpFoundPage == page)
                mpFoundPage = nullptr;
            s_Pages.Remove(page);
            for (u32 bin = FirstBinFrom(page->mBinBits, 0); bin < BinIndex::kBins;
                 bin = FirstBinFrom(page->mBinBits, bin + 1))
                NoteBinEmptied(page, 2 * bin);
            // Hints that stop at this page move on to its successor.
            for (Page*& first : s_Index.mpFirst)
            {
                if (first == page)
                    first = page->mpNext;
            }
            *link = page->mpNext;
            TENURA_HEAP_UNPOISON(page, page->mAllocSize);
            mpAllocator->Free(page, page->mAllocSize);
            return;
        }
    }
}

TENURA_HEAP_NO_ASAN u8* TarskSmallAlloc::BinBestAlloc(u32 blockSize)
{
    // The first page with a free block of exactly this size.
    if (s_Index.mPages[blockSize / 2] == 0)
        return nullptr;
    sLSAPage* page = FirstPageWith(blockSize / 2);
    u8* block = page->mpData + page->mpFreeBins[blockSize];
    BinItemUnlink(page, block, blockSize);
    return TakeBlock(page, block, blockSize);
}

TENURA_HEAP_NO_ASAN u8* TarskSmallAlloc::BinSplitAlloc(sLSAPage* page, u32 blockSize)
{
    // The smallest non-empty bin from the block size up.
    const u32 bin = FirstBinFrom(page->mBinBits, blockSize / 2);
    if (bin >= BinIndex::kBins)
        return nullptr;
    const u32 s = 2 * bin;
    u8* block = page->mpData + page->mpFreeBins[s];
    BinItemUnlink(page, block, s);
    const u32 rest = s - blockSize;
    if (rest >= kMinBlockSize)
    {
        BinItemLink(page, block, rest);
        return TakeBlock(page, block + rest, blockSize);
    }
    return TakeBlock(page, block, s);
}

void* TarskSmallAlloc::Alloc(u32 size)
{
    const u32 blockSize = BlockSizeFor(size);
    if (blockSize == 0 || mpPages == nullptr || mClosing)
        return nullptr;
    if (mFailCountdown != 0 && --mFailCountdown == 0)
        return nullptr;
    if (u8* p = BinBestAlloc(blockSize))
        return p;
    // The split: the earliest page with any larger free block.
    sLSAPage* earliest = nullptr;
    for (u32 bin = FirstBinFrom(s_Index.mSizes, blockSize / 2); bin < BinIndex::kBins;
         bin = FirstBinFrom(s_Index.mSizes, bin + 1))
    {
        sLSAPage* page = FirstPageWith(bin);
        if (earliest == nullptr || page->mSerial < earliest->mSerial)
            earliest = page;
    }
    if (earliest != nullptr)
        return BinSplitAlloc(earliest, blockSize);
    sLSAPage* page = PageCreate(mGrowthSize);
    return page != nullptr ? BinSplitAlloc(page, blockSize) : nullptr;
}

TarskSmallAlloc::sLSAPage* TarskSmallAlloc::FindPage(const u8* p)
{
    const auto holds = [p](const sLSAPage* page)
    { return p >= page->mpData && p < page->mpData + page->mPageSize; };
    // Blocks are mostly freed near the last one freed; else the index answers
    // (pages' data never overlap, so a page it finds is the one), or, only
    // while some page is not in it, the walk over the pages.
    if (sLSAPage* found = mpFoundPage; found != nullptr && holds(found))
        return found;
    if (sLSAPage* page = s_Pages.Find(p); page != nullptr)
        return mpFoundPage = page;
    if (s_Pages.mUnindexed == 0)
        return nullptr;
    for (sLSAPage* page = mpPages; page != nullptr; page = page->mpNext)
    {
        if (holds(page))
            return mpFoundPage = page;
    }
    return nullptr;
}

TENURA_HEAP_NO_ASAN void TarskSmallAlloc::DeAlloc(void* pointer)
{
    if (pointer == nullptr)
        return;
    u8* block = static_cast<u8*>(pointer) - 1;
    // The page first, so that a foreign pointer's size marks are never read
    // outside a data area.
    sLSAPage* page = FindPage(block);
    if (page == nullptr)
        OSPanic(__FILE__, __LINE__, "TarskSmallAlloc: %p was not handed out by this heap", pointer);
    const u32 offset = static_cast<u32>(block - page->mpData);
    const u32 size = block[0] & ~1u;
    // The guard blocks at both ends of the data area are never handed out.
    if ((offset & 1) != 0 || offset < kGuardSize || (block[0] & kUsedBit) == 0 || size < kMinBlockSize ||
        offset + size > static_cast<u32>(page->mPageSize) - kGuardSize || block[size - 1] != size)
        OSPanic(__FILE__, __LINE__, "TarskSmallAlloc: %p is not a block in use (freed twice or foreign)",
                pointer);
    block[0] = static_cast<u8>(size);
    TENURA_HEAP_POISON(block + 1, size - 2);
    --page->mAllocCount;
    page->mAllocBytes -= static_cast<s32>(size);

    u8* start = block;
    u32 total = size;
    for (;;)
    {
        u8* next = start + total;
        const u32 nextSize = next[0] & ~1u;
        if ((next[0] & kUsedBit) != 0 || (nextSize >= kMaxBlockSize && total >= kMaxBlockSize))
            break;
        BinItemUnlink(page, next, nextSize);
        total += nextSize;
    }
    for (;;)
    {
        const u32 prevSize = start[-1];
        u8* prev = start - prevSize;
        if ((prev[0] & kUsedBit) != 0 || (prevSize >= kMaxBlockSize && total >= kMaxBlockSize))
            break;
        BinItemUnlink(page, prev, prevSize);
        start = prev;
        total += prevSize;
    }
    BinsBuild(page, start, total);
    if (page->mAllocCount == 0 && (page->mMainFlag == 0 || mClosing))
    {
        PageFree(page);
        if (mpPages == nullptr)
            DeInit(); // the last page of a heap given back
    }
}

void* TarskSmallAlloc::AlignedAlloc(u32 size, u32 alignment)
{
    if (alignment == 0 || (alignment & (alignment - 1)) != 0 || size + alignment >= 255)
        return nullptr;
    u8* p = static_cast<u8*>(Alloc(size + alignment));
    if (p == nullptr)
        return nullptr;
    const uintptr_t q = (reinterpret_cast<uintptr_t>(p) + alignment) & ~static_cast<uintptr_t>(alignment - 1);
    u8* aligned = reinterpret_cast<u8*>(q);
    aligned[-1] = static_cast<u8>(aligned - p);
    return aligned;
}

TENURA_HEAP_NO_ASAN void TarskSmallAlloc::AlignedDeAlloc(void* block)
{
    if (block == nullptr)
        return;
    u8* aligned = static_cast<u8*>(block);
    DeAlloc(aligned - aligned[-1]);
}

u32 TarskSmallAlloc::GetPageCount()
{
    u32 n = 0;
    for (sLSAPage* page = mpPages; page != nullptr; page = page->mpNext)
        ++n;
    return n;
}

s32 TarskSmallAlloc::GetAllocCount()
{
    s32 n = 0;
    for (sLSAPage* page = mpPages; page != nullptr; page = page->mpNext)
        n += page->mAllocCount;
    return n;
}

TENURA_HEAP_NO_ASAN u32 TarskSmallAlloc::GetBlockSize(const void* block)
{
    return block == nullptr ? 0 : static_cast<const u8*>(block)[-1] & ~1u;
}

TENURA_HEAP_NO_ASAN u32 TarskSmallAlloc::GetFreeBlockSizes(u32 pageIndex, u32* sizes, u32 capacity)
{
    sLSAPage* page = mpPages;
    for (u32 i = 0; page != nullptr && i < pageIndex; ++i)
        page = page->mpNext;
    u32 n = 0;
    if (page == nullptr)
        return 0;
    for (u32 s = kMinBlockSize; s <= kMaxBlockSize; s += 2)
    {
        for (u16 at = page->mpFreeBins[s]; at != 0; at = GetLink(page->mpData + at, kNext))
        {
            if (n < capacity)
                sizes[n] = s;
            ++n;
        }
    }
    return n < capacity ? n : capacity;
}
