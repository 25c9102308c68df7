/*
 * Tests the heap class GeneralAllocator over fixed blocks of console memory. The fixture rebuilds
 * one heap in the same storage for each test and switches its growth off, so placement can be
 * predicted to the byte. Direct tests pin down chunk sizes, bins, placement, alignment, options,
 * hooks, trimming and debugging switches. Randomised tests compare the heap with a shadow map, or
 * with a second heap that must choose the same offsets. Frees may wait in a thread's front or
 * ring, so several tests call an inspection before they rely on the heap's state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "foundation/memory/GeneralAllocator.h"
#include "platform/os/OSMemory.h"
#include "platform/os/OSThread.h"

namespace
{
using Jx::Allocator::GeneralAllocator;
using GA = GeneralAllocator;

// The sizes are whole pages of 4096 bytes, so the heap can manage each of these cores in full.
constexpr u32 kCoreSize = 4u << 20;
constexpr u32 kSecondCoreSize = 1u << 20;
constexpr u32 kFarCoreSize = 256u << 10;
// 32 bytes before the first chunk and 16 after the last one. A fresh core of 4,194,304 bytes
// therefore starts with a top chunk of 4,194,256.
constexpr u32 kCoreOverhead = 48; // core-block header + fences

// Test memory, taken once before any test runs and reused by every test (arena
// memory is never given back). The far core lies in the second arena, some
// 250 MiB above the others.
struct TestMemory
{
    u8* core = nullptr;
    u8* second = nullptr;
    u8* far = nullptr;
    void* object = nullptr;
};

// Takes the memory on the first call and returns the same blocks afterwards. Every test depends on
// this, because taking new arena memory for each one would use the arena up.
TestMemory& Memory()
{
    static TestMemory s_Memory = []
    {
        TestMemory m;
        m.core = static_cast<u8*>(OSAllocFromArenaLo(kCoreSize, 4096));
        m.second = static_cast<u8*>(OSAllocFromArenaLo(kSecondCoreSize, 4096));
        m.far = static_cast<u8*>(OSAllocFromMEM2ArenaLo(kFarCoreSize, 4096));
        m.object = OSAllocStaticData(sizeof(GeneralAllocator), 16);
        return m;
    }();
    return s_Memory;
}
// A reference at namespace scope is initialised before main, which makes the first call to Memory
// happen ahead of the tests.
const TestMemory& s_TakeMemoryEarly = Memory();

std::uintptr_t Addr(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}
u8* ChunkOf(const void* block)
{
    // A block's data starts 16 bytes into its chunk, so this is the address to use when checking
    // where chunks touch.
    return const_cast<u8*>(static_cast<const u8*>(block)) - 16;
}

class GeneralAllocatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // If any arena allocation failed, the test stops here, before a heap is built on a null
        // core.
        ASSERT_TRUE(Memory().core && Memory().second && Memory().far && Memory().object);
        Remake(Memory().core, kCoreSize);
    }
    // The object lives in static storage that is reused, so the destructor is called by hand and
    // nothing is deleted.
    void TearDown() override { heap->~GeneralAllocator(); }

    // A fresh heap over one core that is neither freed nor trimmed, and never grows.
    void Remake(u8* core, u32 size)
    {
        // The old heap must be destroyed before the new one is constructed at the same address.
        // Blocks from the old heap are invalid from then on.
        if (heap)
            heap->~GeneralAllocator();
        heap = new (Memory().object) GeneralAllocator(core, size, false, false);
        // With growth off, a request that does not fit fails instead of taking memory from
        // elsewhere, which the exhaustion tests rely on.
        heap->SetOption(GA::kOptionEnableSystemAlloc, 0);
    }
    // The inverse of the usable size: a chunk of 80 bytes offers 68. The data begins 16 bytes in
    // and runs 4 bytes into the following chunk's header, which leaves an overhead of 12.
    u32 ChunkSize(const void* block) { return static_cast<u32>(heap->GetUsableSize(block)) + 12; }
    // Leaves the top chunk with its minimum of 16 bytes.
    void* ExhaustTop() { return heap->Malloc(heap->GetTopChunkSize() - 28); }

    u8* CoreEnd() const { return Memory().core + kCoreSize; }
    GeneralAllocator* heap = nullptr;
};

// ---- sizes and bins -----------------------------------------------------------------

struct SizeCase
{
    u32 request;
    u32 chunk;
    s32 usable;
};

TEST_F(GeneralAllocatorTest, RequestsGetTheirChunkSizeAndUsableSize)
{
    // A chunk is the request plus 12, rounded up to a multiple of 16. For 20 that is exactly 32,
    // while 21 gives 33 and so 48. Zero bytes still get the smallest chunk of 16.
    const SizeCase cases[] = {{0, 16, 4},   {1, 16, 4},   {4, 16, 4},   {5, 32, 20},     {20, 32, 20},
                              {21, 48, 36}, {64, 80, 68}, {65, 80, 68}, {100, 112, 100}, {1000, 1024, 1012}};
    for (const SizeCase& c : cases)
    {
        SCOPED_TRACE(c.request);
        EXPECT_EQ(GA::ChunkSizeFor(c.request), c.chunk);
        // Low requests are carved one after the other from the top chunk.
        void* block = heap->Malloc(c.request);
        // Nothing has been freed, so this block is cut right behind the first one, and the
        // distance between the two equals the first chunk's size.
        void* next = heap->Malloc(0);
        ASSERT_TRUE(block && next);
        EXPECT_EQ(Addr(block) % 16, 0u);
        EXPECT_EQ(heap->GetUsableSize(block), c.usable);
        EXPECT_EQ(Addr(next) - Addr(block), c.chunk);
    }
    EXPECT_EQ(heap->GetUsableSize(nullptr), -1);
}

TEST(GeneralAllocatorBins, ChunkSizesMapToTheirBins)
{
    // Sizes on both sides of the points where the bin width changes. Up to 512 the bin is the size
    // divided by 8, so 496 gives 62. Beyond that the bins widen: 45,056 and 65,520 share bin 120,
    // and everything listed from 524,288 up falls into bin 126.
    const std::pair<u32, u32> cases[] = {{16, 2},       {32, 4},         {496, 62},         {512, 64},
                                         {2096, 88},    {2112, 95},      {10736, 111},      {10752, 112},
                                         {40960, 120},  {45056, 120},    {65520, 120},      {65536, 121},
                                         {163824, 123}, {163840, 124},   {262128, 124},     {262144, 125},
                                         {524288, 126}, {1u << 20, 126}, {0x7FFFFFF0u, 126}};
    for (const auto& [size, bin] : cases)
        EXPECT_EQ(GA::BinIndexFor(size), bin) << size;
}

TEST_F(GeneralAllocatorTest, CoresAreRoundedToPagesAndFenced)
{
    // 56,489,984 is 2,048 bytes more than 13,791 pages, and that half page is dropped.
    EXPECT_EQ(GA::ManagedCoreSize(56489984), 56487936u);
    EXPECT_EQ(GA::ManagedCoreSize(8192), 8192u);

    // A core that is not a page multiple loses its partial page.
    Remake(Memory().second, kSecondCoreSize - 1000);
    // Losing 1000 bytes costs a whole page, because the size is rounded down to a multiple of
    // 4096.
    const u32 top = kSecondCoreSize - 4096 - kCoreOverhead;
    EXPECT_EQ(heap->GetTopChunk(), Memory().second + 32);
    EXPECT_EQ(heap->GetTopChunkSize(), top);
    EXPECT_EQ(heap->GetLargestFreeBlock(true), top);
    // The largest block the top can give ends at the fences, 16 bytes before the
    // managed end.
    void* all = heap->Malloc(top - 28);
    ASSERT_NE(all, nullptr);
    // Asking for top - 28 makes a chunk of top - 16, since 12 bytes are added. The two 16s are the
    // fences and the smallest top chunk, which has to remain.
    EXPECT_EQ(ChunkOf(all) + ChunkSize(all), Memory().second + kSecondCoreSize - 4096 - 16 - 16);
}

TEST_F(GeneralAllocatorTest, CoresTooSmallToHoldAPageAreRefused)
{
    u8* spare = Memory().second;
    // Fills the core with a known pattern, so that a header or fence written before the size check
    // would be noticed.
    std::memset(spare, 0xAA, 8192);
    EXPECT_FALSE(heap->AddCore(spare, 63, false, false, nullptr, nullptr));
    EXPECT_FALSE(heap->AddCore(spare, 4095, false, false, nullptr, nullptr));
    EXPECT_TRUE(std::all_of(spare, spare + 8192, [](u8 b) { return b == 0xAA; })) << "nothing written";
    int local = 0;
    EXPECT_FALSE(heap->AddCore(&local, 8192, false, false, nullptr, nullptr)) << "host memory";
    // The refused cores must not have replaced or changed the heap's own top chunk.
    EXPECT_EQ(heap->GetTopChunkSize(), kCoreSize - kCoreOverhead);
}

TEST_F(GeneralAllocatorTest, ImpossibleRequestsFail)
{
    // Adding 12 and rounding up to 16 would wrap past 32 bits and end as a tiny chunk, so the size
    // must be checked before it is rounded.
    EXPECT_EQ(heap->Malloc(0xFFFFFFF0u), nullptr);
    EXPECT_EQ(heap->Malloc(0x7FFFFFF0u, GA::kAllocFlagHigh), nullptr);
    EXPECT_EQ(heap->MallocAligned(0xFFFFFF00u, 64), nullptr);
    // Alignments are rounded up to a power of two, and the next one after 0x80000001 does not fit
    // in 32 bits.
    EXPECT_EQ(heap->MallocAligned(16, 0x80000001u), nullptr);
    EXPECT_EQ(heap->MallocAligned(16, 64, 0xFFFFFFF0u), nullptr);
    // The failed requests must leave the heap in one piece, with nothing split off or lost.
    EXPECT_EQ(heap->GetLargestFreeBlock(true), kCoreSize - kCoreOverhead);
}

// ---- placement ------------------------------------------------------------------------

TEST_F(GeneralAllocatorTest, LowBlocksGrowUpAndHighBlocksDownAroundTheFence)
{
    u8* top = static_cast<u8*>(const_cast<void*>(heap->GetTopChunk()));
    // The fence starts halfway through the top chunk and separates the half for low requests from
    // the half for high ones.
    EXPECT_EQ(heap->GetHighFence(), top + (kCoreSize - kCoreOverhead) / 2);

    void* low1 = heap->Malloc(100);
    void* low2 = heap->Malloc(100);
    void* high1 = heap->Malloc(100, GA::kAllocFlagHigh);
    void* high2 = heap->Malloc(100, GA::kAllocFlagHigh);
    EXPECT_EQ(ChunkOf(low1), top);
    EXPECT_EQ(ChunkOf(low2), top + 112);
    EXPECT_EQ(ChunkOf(high1) + 112, CoreEnd() - 16) << "the first high block ends at the fences";
    EXPECT_EQ(ChunkOf(high2) + 112, ChunkOf(high1));
    // The fence stays in the middle of what is left of the top chunk.
    const u8* newTop = static_cast<const u8*>(heap->GetTopChunk());
    EXPECT_EQ(newTop, top + 224);
    EXPECT_EQ(heap->GetHighFence(), newTop + heap->GetTopChunkSize() / 2);
    EXPECT_GT(Addr(high2), Addr(low2));
}

TEST_F(GeneralAllocatorTest, FreedSmallLowBlocksAreReusedInPlaceByLowRequestsOnly)
{
    auto* a = static_cast<u8*>(heap->Malloc(64));
    void* guard = heap->Malloc(64);
    ASSERT_TRUE(a && guard);
    // 68 bytes are usable for a request of 64, and the last 4 lie in the next chunk's first word.
    // Filling all of them shows that the free does not write there either.
    for (int i = 0; i < 68; ++i)
        a[i] = static_cast<u8>(i + 1);
    heap->Free(a);
    // The block just freed fits this request exactly, but it belongs to the low half, so the high
    // request must pass it over.
    void* high = heap->Malloc(64, GA::kAllocFlagHigh);
    EXPECT_NE(high, a);
    EXPECT_EQ(heap->Malloc(64), a);
    for (int i = 0; i < 68; ++i)
        ASSERT_EQ(a[i], i + 1) << "fast bins keep the block as it was";

    // A small block of the high half is not kept aside: it joins the top chunk.
    const u32 top = heap->GetTopChunkSize();
    heap->Free(high);
    EXPECT_EQ(heap->GetTopChunkSize(), top + 80);
}

TEST_F(GeneralAllocatorTest, AdjacentFreesMergeAndJoinTheTopChunk)
{
    void* a = heap->Malloc(1000);
    void* b = heap->Malloc(1000);
    // Keeps the two freed chunks from joining the top chunk, so that their merger into one
    // 2048-byte chunk can be seen.
    void* guard = heap->Malloc(0);
    heap->Free(a);
    heap->Free(b);
    // One chunk of 2048 bytes: the exact fit for 2036 data bytes.
    EXPECT_EQ(heap->Malloc(2036), a);

    const u32 top = heap->GetTopChunkSize();
    void* c = heap->Malloc(1000);
    void* d = heap->Malloc(1000);
    // d touches the top chunk and is absorbed at once, which leaves the 1024 bytes of c missing.
    // Freeing c then closes the gap, and the top chunk starts where c did.
    heap->Free(d);
    EXPECT_EQ(heap->GetTopChunkSize(), top - 1024);
    heap->Free(c);
    EXPECT_EQ(heap->GetTopChunkSize(), top);
    EXPECT_EQ(heap->GetTopChunk(), ChunkOf(c));
    static_cast<void>(guard);
}

TEST_F(GeneralAllocatorTest, TopFirstFlagSkipsTheBinsUnlessTheTopCannotServe)
{
    void* a = heap->Malloc(1000);
    void* guard = heap->Malloc(0);
    heap->Free(a);
    // The freed chunk fits exactly, yet the flag makes the heap cut from the top, above the guard.
    // The plain request that follows takes the freed chunk.
    void* fromTop = heap->Malloc(1000, GA::kAllocFlagTryTopFirst);
    EXPECT_GT(Addr(fromTop), Addr(guard));
    EXPECT_EQ(heap->Malloc(1000), a);

    heap->Free(a);
    // With 16 bytes left in the top chunk, the flagged request can be met from a bin alone.
    ASSERT_NE(ExhaustTop(), nullptr);
    EXPECT_EQ(heap->Malloc(1000, GA::kAllocFlagTryTopFirst), a) << "falls back to the bins";
}

TEST_F(GeneralAllocatorTest, ARequestTriesTheOtherHalfOnce)
{
    void* low = heap->Malloc(200000);
    void* guard = heap->Malloc(0);
    heap->Free(low);
    ASSERT_NE(ExhaustTop(), nullptr);
    // The free chunk lies in the low half and the top is too small: the high
    // request is served from the low half.
    EXPECT_EQ(heap->Malloc(200000, GA::kAllocFlagHigh), low);
    heap->Free(low);
    // This flag marks the second attempt, so the search must not cross to the other half again.
    // That is what keeps a failing request from going back and forth without end.
    EXPECT_EQ(heap->Malloc(200000, GA::kAllocFlagHigh | GA::kAllocFlagOtherHalfTried), nullptr);
    static_cast<void>(guard);
}

TEST_F(GeneralAllocatorTest, LargestFreeBlockIsTheLargestChunkOfTheHighestBin)
{
    // The 12 bytes of overhead are subtracted so that the chunks come out at exactly 600,000 and
    // 700,000 bytes. The guards stop them from merging with each other or with the top.
    void* a = heap->Malloc(600000 - 12);
    void* guard1 = heap->Malloc(0);
    void* b = heap->Malloc(700000 - 12);
    void* guard2 = heap->Malloc(0);
    ASSERT_TRUE(a && guard1 && b && guard2 && ExhaustTop());
    heap->Free(a);
    heap->Free(b);
    // A request no chunk can serve files both into the same sorted bin.
    EXPECT_EQ(heap->Malloc(800000), nullptr);
    EXPECT_EQ(GA::BinIndexFor(600000), GA::BinIndexFor(700000));
    EXPECT_EQ(heap->GetTopChunkSize(), 16u);
    // Both chunks share the last bin, so finding the bin is not enough; the larger of its chunks
    // must be reported.
    EXPECT_EQ(heap->GetLargestFreeBlock(false), 700000u);
}

// ---- aligned requests ---------------------------------------------------------------------

TEST_F(GeneralAllocatorTest, AlignedRequestsMeetAlignmentAndOffset)
{
    // What is asked for and what must be met. The rule is that the block's address plus the offset
    // is a multiple of the alignment: 64 with offset 32 gives an address that leaves 32 when
    // divided by 64.
    struct AlignCase
    {
        u32 align;
        u32 offset;
        u32 expectAlign;
        u32 expectOffset;
    };
    // quirk: an offset that is not a multiple of 16 is met rounded up.
    const AlignCase cases[] = {{64, 0, 64, 0},   {48, 0, 64, 0},  {100, 0, 128, 0},   {4096, 0, 4096, 0},
                               {64, 32, 64, 32}, {32, 8, 32, 16}, {256, 17, 256, 32}, {8, 0, 16, 0}};
    std::vector<void*> blocks;
    for (const AlignCase& c : cases)
    {
        for (u32 skew = 0; skew < 8; ++skew)
        {
            SCOPED_TRACE(testing::Message() << c.align << "/" << c.offset << " skew " << skew);
            // A filler of changing size shifts the top chunk, so the aligned request starts from a
            // different misalignment each time. These blocks stay allocated until the end.
            blocks.push_back(heap->Malloc(16 * skew));
            // Odd skews go to the high end and even ones to the low end, so both ways of cutting
            // an aligned block are used.
            void* p = heap->MallocAligned(100, c.align, c.offset, skew % 2 ? u32{GA::kAllocFlagHigh} : 0u);
            ASSERT_NE(p, nullptr);
            // The alignment is measured on the console address, not on the host pointer.
            EXPECT_EQ((OSHostToConsole(p) + c.expectOffset) % c.expectAlign, 0u);
            EXPECT_GE(heap->GetUsableSize(p), 100);
            blocks.push_back(p);
        }
    }
    void* forced = heap->MallocAligned(100, 16, 0, GA::kAllocFlagForceAligned);
    EXPECT_EQ(Addr(forced) % 16, 0u);
    blocks.push_back(forced);
    for (void* p : blocks)
        heap->Free(p);
    // Cutting an aligned block can leave free pieces before and after it. If one of them were lost
    // or left unmerged, the largest block would not be the whole core again.
    EXPECT_EQ(heap->GetLargestFreeBlock(true), kCoreSize - kCoreOverhead) << "leads and tails went back";
}

TEST_F(GeneralAllocatorTest, BestPlacedSearchPutsHighBlocksAtTheEndOfTheHighestFreeChunk)
{
    constexpr u32 kBest = GA::kAllocFlagBestAligned;
    // With no free chunk above the top, a high request is carved aligned from the
    // top's end.
    auto* p = static_cast<u8*>(heap->MallocAligned(100, 256, 0, kBest | GA::kAllocFlagHigh));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(OSHostToConsole(p) % 256, 0u);
    // The 100 bytes take a chunk of 112. It must end before the fences, and moving it up by
    // another 256 would pass them, so this is the last aligned position.
    EXPECT_LE(ChunkOf(p) + 112, CoreEnd() - 16);
    EXPECT_GT(ChunkOf(p) + 112 + 256, CoreEnd() - 16);
    heap->Free(p);

    void* h1 = heap->Malloc(4000, GA::kAllocFlagHigh);
    void* h2 = heap->Malloc(4000, GA::kAllocFlagHigh);
    void* h3 = heap->Malloc(4000, GA::kAllocFlagHigh);
    // h1 lies above and h3 below, both in use, so h2 becomes a separate free chunk of 4016 bytes
    // instead of joining the top.
    heap->Free(h2);
    u8* begin = ChunkOf(h2);
    u8* end = begin + 4016;
    auto* q = static_cast<u8*>(heap->MallocAligned(100, 256, 0, kBest | GA::kAllocFlagHigh));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(OSHostToConsole(q) % 256, 0u);
    EXPECT_GE(ChunkOf(q), begin);
    EXPECT_LE(ChunkOf(q) + 112, end);
    EXPECT_GT(ChunkOf(q) + 112 + 256, end) << "the last aligned position of the chunk";

    // A low request finds no chunk far enough below the top and takes the plain path.
    void* low = heap->MallocAligned(100, 256, 0, kBest);
    heap->Free(low);
    // Applies the pending free, so that the next request sees the same heap as the previous low
    // one. An equal address then shows that both took the same path.
    heap->ClearCache();
    EXPECT_EQ(heap->MallocAligned(100, 256, 0, 0), low);
    static_cast<void>(h1);
    static_cast<void>(h3);
}

TEST_F(GeneralAllocatorTest, BestPlacedSearchTakesTheLowestChunkFarBelowTheTop)
{
    constexpr u32 kBest = GA::kAllocFlagBestAligned;
    // The first core's whole free chunk lies far below the far core's top chunk.
    Remake(Memory().second, kSecondCoreSize);
    // The added core becomes the top chunk, and what was the top of the first core turns into an
    // ordinary free chunk far below it.
    ASSERT_TRUE(heap->AddCore(Memory().far, kFarCoreSize, false, false, nullptr, nullptr));
    u8* lowCore = Memory().second;
    u8* farCore = Memory().far;
    auto inLow = [&](const void* p) { return p > lowCore && p < lowCore + kSecondCoreSize; };
    auto inFar = [&](const void* p) { return p > farCore && p < farCore + kFarCoreSize; };

    void* high = heap->MallocAligned(100, 256, 0, kBest | GA::kAllocFlagHigh);
    EXPECT_TRUE(inFar(high)) << "no high candidate: the top's end";
    void* preferLow = heap->MallocAligned(100, 256, 0, kBest | GA::kAllocFlagHigh | GA::kAllocFlagPreferLow);
    // The low chunk's first possible data address is 48 bytes into the core. The core starts on a
    // page, so the next multiple of 256 is at offset 256.
    EXPECT_EQ(preferLow, lowCore + 256) << "first aligned position of the low chunk";
    void* low = heap->MallocAligned(100, 256, 0, kBest);
    EXPECT_TRUE(inLow(low));
    EXPECT_EQ(OSHostToConsole(low) % 256, 0u);
    // The block before it starts at offset 256 and this one follows at the next aligned place it
    // can use, so it is still within the first kilobyte.
    EXPECT_LT(Addr(low), Addr(lowCore) + 1024);
}

// ---- options and hooks -------------------------------------------------------------------------

TEST_F(GeneralAllocatorTest, OptionsWithoutEffectChangeNothing)
{
    heap->Free(heap->Malloc(30));
    std::vector<u8> before(sizeof(GeneralAllocator));
    // Compares the raw bytes of the heap object, so any member that an ignored option changed
    // would show, even one without an accessor.
    std::memcpy(before.data(), heap, before.size());
    heap->SetOption(2, 1);
    heap->SetOption(0, 12345);
    EXPECT_EQ(std::memcmp(before.data(), heap, before.size()), 0);
}

TEST_F(GeneralAllocatorTest, FastBinLimitFollowsOptionSix)
{
    EXPECT_EQ(heap->GetMaxFastBinChunkSize(), 80u);
    heap->SetOption(GA::kOptionMaxFastBinRequestSize, 200);
    // The limit has a ceiling: a request size of 200 is not taken over and the 80-byte chunks
    // remain the largest. A request size of 20 gives chunks of 32.
    EXPECT_EQ(heap->GetMaxFastBinChunkSize(), 80u);
    heap->SetOption(GA::kOptionMaxFastBinRequestSize, 20);
    EXPECT_EQ(heap->GetMaxFastBinChunkSize(), 32u);

    // Lowering the limit consolidates what the fast bins held.
    void* a = heap->Malloc(64);
    // Read while a is still in use. The limit must be raised before a is freed, because under the
    // previous limit of 32 an 80-byte chunk would have merged with the top.
    const u32 top = heap->GetTopChunkSize();
    heap->SetOption(GA::kOptionMaxFastBinRequestSize, 64);
    heap->Free(a);
    EXPECT_EQ(heap->GetTopChunkSize(), top) << "in a fast bin";
    heap->SetOption(GA::kOptionMaxFastBinRequestSize, 0);
    EXPECT_EQ(heap->GetMaxFastBinChunkSize(), 0u);
    EXPECT_EQ(heap->GetTopChunkSize(), top + 80);
    void* b = heap->Malloc(64);
    heap->Free(b);
    EXPECT_EQ(heap->GetTopChunkSize(), top + 80) << "fast bins off: freed blocks merge";
}

// What the hooks saw, written through the context pointer. holdCount starts at -1 so that a hook
// that never ran is not mistaken for one that found the lock free.
struct HookRecord
{
    GeneralAllocator* heap = nullptr;
    int calls = 0;
    u32 size = 0;
    u32 sizePlus64 = 0;
    s32 holdCount = -1;
    void* reserve = nullptr; // freed by the hook on its first call
    bool nestedOk = false;
};

bool RecordingHook(GeneralAllocator* heap, u32 size, u32 sizePlus64, void* context)
{
    auto* r = static_cast<HookRecord*>(context);
    ++r->calls;
    r->size = size;
    r->sizePlus64 = sizePlus64;
    r->holdCount = OSGetMutexHoldCount(heap->GetMutex());
    if (r->reserve)
    {
        heap->Free(r->reserve);
        // Cleared so that a later call does not free the same block twice.
        r->reserve = nullptr;
    }
    // The heap's lock is fully released: the hook may use the heap.
    void* nested = heap->Malloc(32);
    r->nestedOk = nested != nullptr;
    heap->Free(nested);
    // Returning true asks the heap to try the request again, so it is the attempt limit that ends
    // a hopeless request.
    return true;
}

TEST_F(GeneralAllocatorTest, FailureHookIsAttemptedAtMostTheLimitWithTheLockReleased)
{
    // An option of 0 here means that the option is not set, and the heap's own limit of 256
    // attempts applies.
    const std::pair<s32, int> cases[] = {{0, 256}, {3, 3}};
    for (const auto& [option, attempts] : cases)
    {
        SCOPED_TRACE(attempts);
        Remake(Memory().core, kCoreSize);
        if (option)
            heap->SetOption(GA::kOptionMaxMallocFailureCount, option);
        HookRecord record;
        heap->SetMallocFailureFunction(&RecordingHook, &record);
        OSMutex* mutex = heap->GetMutex();
        ASSERT_NE(mutex, nullptr);
        // Locked twice, because the heap has to give up every level of a recursive lock before
        // calling the hook. The hook must see 0, and afterwards the count must be 2 again.
        OSLockMutex(mutex);
        OSLockMutex(mutex);
        EXPECT_EQ(heap->Malloc(kCoreSize), nullptr);
        EXPECT_EQ(OSGetMutexHoldCount(mutex), 2) << "re-taken as often as it was held";
        OSUnlockMutex(mutex);
        OSUnlockMutex(mutex);
        EXPECT_EQ(record.calls, attempts);
        EXPECT_EQ(record.size, kCoreSize);
        EXPECT_EQ(record.sizePlus64, kCoreSize + 64);
        EXPECT_EQ(record.holdCount, 0);
        EXPECT_TRUE(record.nestedOk);
    }
}

TEST_F(GeneralAllocatorTest, FailureHookThatFreesMemoryLetsTheRequestSucceed)
{
    HookRecord record;
    record.reserve = heap->Malloc(kCoreSize / 2);
    ASSERT_NE(record.reserve, nullptr);
    // The reserve holds half of the core and this takes the rest, so a quarter of the core can be
    // served only after the hook has freed the reserve.
    void* rest = ExhaustTop();
    ASSERT_NE(rest, nullptr);
    heap->SetMallocFailureFunction(&RecordingHook, &record);
    void* p = heap->Malloc(kCoreSize / 4);
    EXPECT_NE(p, nullptr);
    EXPECT_EQ(record.calls, 1);
}

// ---- more core, trimming and shut-down ----------------------------------------------------------

struct CoreFreeRecord
{
    std::vector<void*> freed;
};

void RecordCoreFree(GeneralAllocator*, void* core, void* context)
{
    // Just records the address. The memory belongs to the test fixture and is handed to a heap
    // again later.
    static_cast<CoreFreeRecord*>(context)->freed.push_back(core);
}

TEST_F(GeneralAllocatorTest, TrimCoreReleasesAFreeCoreThatMayBeFreed)
{
    CoreFreeRecord record;
    u8* second = Memory().second;
    // The first flag lets the heap give the core back through the callback, and the second lets it
    // be trimmed while the heap is in use.
    ASSERT_TRUE(heap->AddCore(second, kSecondCoreSize, true, true, &RecordCoreFree, &record));
    EXPECT_EQ(heap->GetTopChunk(), second + 32) << "the new core is the top chunk";
    EXPECT_EQ(heap->TrimCore(0), kSecondCoreSize);
    ASSERT_EQ(record.freed.size(), 1u);
    EXPECT_EQ(record.freed[0], second);
    // The first core's chunk is the top chunk again; it is never trimmed.
    EXPECT_EQ(heap->GetTopChunk(), Memory().core + 32);
    EXPECT_EQ(heap->GetTopChunkSize(), kCoreSize - kCoreOverhead);
    EXPECT_EQ(heap->TrimCore(0), 0u);

    // A block in use keeps the core; freeing it trims it on the spot.
    ASSERT_TRUE(heap->AddCore(second, kSecondCoreSize, true, true, &RecordCoreFree, &record));
    // The second core is the top chunk at this point, so the block comes from it. TrimCore then
    // has to return 0, because the core is not entirely free.
    void* p = heap->Malloc(300000, GA::kAllocFlagHigh);
    ASSERT_TRUE(p > second && p < second + kSecondCoreSize);
    EXPECT_EQ(heap->TrimCore(0), 0u);
    heap->Free(p);
    EXPECT_EQ(record.freed.size(), 2u);
    // The second core is gone, so the request has to come from the first one.
    void* q = heap->Malloc(300000);
    EXPECT_TRUE(q > Memory().core && q < CoreEnd());
}

TEST_F(GeneralAllocatorTest, ShutdownReleasesTheCoresThatShouldBeFreed)
{
    CoreFreeRecord record;
    // This core may be freed but not trimmed, so it stays until Shutdown, which gives it back even
    // though a block in it is still in use.
    ASSERT_TRUE(heap->AddCore(Memory().second, kSecondCoreSize, true, false, &RecordCoreFree, &record));
    EXPECT_NE(heap->Malloc(1000), nullptr);
    heap->Shutdown();
    ASSERT_EQ(record.freed.size(), 1u);
    EXPECT_EQ(record.freed[0], Memory().second);
    // Shutdown clears the mutex and the top chunk. TearDown still destroys this object, so the
    // destructor has to cope with a heap that is already shut down.
    EXPECT_EQ(heap->GetMutex(), nullptr);
    EXPECT_EQ(heap->GetTopChunk(), nullptr);
}

// ---- randomized model check --------------------------------------------------------------------

struct LiveBlock
{
    u32 size;
    s32 usable;
    u8 fill;
};

// Allocates and frees at random against a shadow map of the live blocks and
// checks every promise: no overlap, alignment, usable size, contents kept.
class Shadow
{
public:
    // The fixed seed makes a failing run repeatable. lo and hi are the bounds of the core that
    // every block must lie within.
    Shadow(GeneralAllocator* heap, u32 seed, const u8* lo, const u8* hi)
        : mHeap(heap), mRng(seed), mLo(lo), mHi(hi)
    {
    }

    void Run(int ops, u32 liveBudget, int checkEvery)
    {
        // A fatal assertion in Allocate or FreeOne returns from that function alone, so the loop
        // has to look for the failure itself or it would run on with a broken map.
        for (int i = 0; i < ops && !::testing::Test::HasFatalFailure(); ++i)
        {
            // Allocates 55 times in 100 while under the budget, so the number of live blocks grows
            // slowly and then hovers where the budget starts to force frees.
            if (mOrder.empty() || (mLiveBytes < liveBudget && mRng() % 100 < 55))
                Allocate();
            else
                FreeOne(mRng() % mOrder.size());
            if (i % checkEvery == 0)
            {
                ASSERT_TRUE(mHeap->IsConsistent()) << "after operation " << i;
            }
        }
    }
    void FreeAll()
    {
        while (!mOrder.empty() && !::testing::Test::HasFatalFailure())
            FreeOne(mOrder.size() - 1);
    }

private:
    // 60 percent are up to 128 bytes, 30 percent lie between 129 and 4128, and the rest between
    // 4096 and 32,095. Small blocks use the fast bins and the larger ones the sorted bins.
    u32 RandomSize()
    {
        const u32 r = mRng() % 100;
        if (r < 60)
            return mRng() % 129;
        if (r < 90)
            return 129 + mRng() % 4000;
        return 4096 + mRng() % 28000;
    }

    void Allocate()
    {
        const u32 size = RandomSize();
        // Six equally likely kinds: odd ones are high, 2 and above are aligned, and 4 and 5 also
        // use the best placed search. Alignments run from 16 to 512, with offsets of 0, 16 or 32.
        const u32 kind = mRng() % 6;
        u32 flags = (kind & 1) ? u32{GA::kAllocFlagHigh} : 0u;
        u32 align = 16;
        u32 offset = 0;
        void* p;
        if (kind >= 2)
        {
            align = 16u << (mRng() % 6);
            offset = 16 * (mRng() % 3);
            if (kind >= 4)
                flags |= GA::kAllocFlagBestAligned;
            p = mHeap->MallocAligned(size, align, offset, flags);
        }
        else
        {
            p = mHeap->Malloc(size, flags);
        }
        ASSERT_NE(p, nullptr) << "size " << size << " with " << mLiveBytes << " live bytes";
        const std::uintptr_t a = Addr(p);
        ASSERT_EQ((OSHostToConsole(p) + offset) % align, 0u);
        const s32 usable = mHeap->GetUsableSize(p);
        ASSERT_GE(usable, static_cast<s32>(size));
        ASSERT_GE(static_cast<const u8*>(p) - 16, mLo);
        // The last chunk ends 16 bytes before the end of the core, and its data may use 4 bytes of
        // the header that follows, hence 12.
        ASSERT_LE(static_cast<const u8*>(p) + usable, mHi - 12) << "past the fences";
        // The map is ordered by address and its blocks do not overlap, so comparing with the
        // nearest neighbour on each side covers all of them. The new block is entered after these
        // checks.
        auto next = mLive.lower_bound(a);
        if (next != mLive.end())
        {
            ASSERT_LE(a + usable, next->first) << "overlaps the next block";
        }
        if (next != mLive.begin())
        {
            auto prev = std::prev(next);
            ASSERT_LE(prev->first + prev->second.usable, a) << "overlaps the previous block";
        }
        // Setting the lowest bit keeps the value from being 0, so memory that was cleared by
        // mistake does not pass for the block's own contents.
        const u8 fill = static_cast<u8>(mRng() | 1);
        std::memset(p, fill, size);
        mLive[a] = {size, usable, fill};
        mOrder.push_back(p);
        mLiveBytes += size;
    }

    void FreeOne(std::size_t index)
    {
        void* p = mOrder[index];
        // The last entry takes the freed one's place. This keeps removal quick, and the order of
        // the list has no meaning.
        mOrder[index] = mOrder.back();
        mOrder.pop_back();
        auto it = mLive.find(Addr(p));
        const LiveBlock block = it->second;
        const u8* bytes = static_cast<const u8*>(p);
        // The contents are checked before the block is freed, since the heap may write to it
        // afterwards. This catches another block or a header having been written over it.
        for (u32 i = 0; i < block.size; ++i)
            ASSERT_EQ(bytes[i], block.fill) << "block contents changed at " << i << " of " << block.size;
        mLive.erase(it);
        mLiveBytes -= block.size;
        mHeap->Free(p);
    }

    GeneralAllocator* mHeap;
    std::mt19937 mRng;
    const u8* mLo;
    const u8* mHi;
    std::map<std::uintptr_t, LiveBlock> mLive;
    std::vector<void*> mOrder;
    u32 mLiveBytes = 0;
};

TEST_F(GeneralAllocatorTest, RandomOperationsKeepEveryPromise)
{
    // Once everything has been freed, the top chunk must have this size again, which proves that
    // all fragments were merged.
    const u32 initialTop = heap->GetTopChunkSize();
    Shadow shadow(heap, 20240611, Memory().core, CoreEnd());
    shadow.Run(40000, 1200000, 400);
    shadow.FreeAll();
    EXPECT_TRUE(heap->IsConsistent());
    EXPECT_EQ(heap->GetLargestFreeBlock(true), initialTop);
    EXPECT_EQ(heap->GetTopChunkSize(), initialTop);
}

} // namespace

namespace Jx::Allocator
{
// Switches a fresh heap's large-bin size index off, so that it finds every
// size's place by walking the bins' size rings.
struct GeneralAllocatorTestPeer
{
    static void WalkSizeRings(GeneralAllocator& heap)
    {
        // Both steps are needed: the flag keeps the index from being used, and clearing mbValid
        // discards what the groups already hold.
        heap.mbSizeIndexOff = true;
        for (auto& index : heap.mGroupIndex)
            index.mbValid = false;
    }
    static u32 SizeMapCount(const GeneralAllocator& heap)
    {
        u32 count = 0;
        // Adds 1 for each map that has been allocated. The count tells whether a heap has used the
        // index at all.
        for (const auto* map : heap.mpSizeMap)
            count += map != nullptr;
        return count;
    }
    static void* Calloc(GeneralAllocator& heap, u32 count, u32 size)
    {
        heap.ClearCache(); // the thread's pending frees are applied first
        // CallocInternal is entered with the heap's mutex held, and the lock lasts until the
        // return.
        KWMAutoMutex lock(heap.mpMutex);
        return heap.CallocInternal(count, size, 0);
    }
};
} // namespace Jx::Allocator

namespace
{
using Jx::Allocator::GeneralAllocatorTestPeer;

TEST_F(GeneralAllocatorTest, SizeIndexMakesTheChoicesOfTheRingWalk)
{
    // Two heaps over equal cores, neither with a front; the reference walks the
    // size rings. A seeded mix of sizes from 16 bytes to 64 KiB, both ends,
    // small blocks (fast bins and consolidation) and aligned requests must land
    // at the same offset in both, every time.
    constexpr u32 kHalf = kCoreSize / 2;
    // Static, so the storage is taken once even when the test is repeated in the same process.
    static void* const s_RefObject = OSAllocStaticData(sizeof(GeneralAllocator), 16);
    Remake(Memory().core, kHalf);
    // Without thread safety there is no front, so a freed block is returned to the heap at once
    // and both heaps see the same state before each request.
    heap->SetOption(GA::kOptionEnableThreadSafety, 0);
    auto* ref = new (s_RefObject) GeneralAllocator(Memory().core + kHalf, kHalf, false, false);
    ref->SetOption(GA::kOptionEnableSystemAlloc, 0);
    ref->SetOption(GA::kOptionEnableThreadSafety, 0);
    GeneralAllocatorTestPeer::WalkSizeRings(*ref);

    std::mt19937 rng(18);
    // Gives every doubling of the size the same chance: between 16 and 65,536 the middle of the
    // distribution is 1024. An even spread would hardly ever pick a small size.
    auto logUniform = [&](double lo, double hi)
    { return static_cast<u32>(lo * std::pow(hi / lo, std::uniform_real_distribution<double>(0, 1)(rng))); };
    struct Pair
    {
        void* a;
        void* b;
        u32 size;
    };
    std::vector<Pair> live;
    u32 liveBytes = 0;
    for (int op = 0; op < 30000 && !HasFailure(); ++op)
    {
        // One heap manages 2 MiB, so frees are forced above 1.2 million live bytes, and below that
        // about half of the operations are frees.
        if (!live.empty() && (liveBytes > 1200000 || rng() % 2))
        {
            const std::size_t i = rng() % live.size();
            heap->Free(live[i].a);
            ref->Free(live[i].b);
            liveBytes -= live[i].size;
            live[i] = live.back();
            live.pop_back();
            continue;
        }
        const u32 r = rng() % 100;
        const u32 size = r < 15 ? rng() % 81 : logUniform(16, 65536);
        const u32 flags = rng() % 2 ? u32{GA::kAllocFlagHigh} : 0u;
        void* a;
        void* b;
        // Five in a hundred requests are aligned, from 32 to 4096 bytes, and two of those five use
        // the best placed search.
        if (r >= 95)
        {
            const u32 align = 32u << (rng() % 8);
            const u32 aligned = flags | (r >= 98 ? u32{GA::kAllocFlagBestAligned} : 0u);
            a = heap->MallocAligned(size, align, 0, aligned);
            b = ref->MallocAligned(size, align, 0, aligned);
        }
        else
        {
            a = heap->Malloc(size, flags);
            b = ref->Malloc(size, flags);
        }
        // A request may fail when the heap is fragmented, but then it has to fail in both heaps.
        ASSERT_EQ(a == nullptr, b == nullptr) << "operation " << op;
        if (!a)
            continue;
        // The cores lie at different addresses, so the offsets from each core's start are
        // compared.
        ASSERT_EQ(Addr(a) - Addr(Memory().core), Addr(b) - Addr(Memory().core + kHalf))
            << "operation " << op << " size " << size << " flags " << flags;
        live.push_back({a, b, size});
        liveBytes += size;
        if (op % 1000 == 0)
        {
            ASSERT_TRUE(heap->IsConsistent()) << "operation " << op;
            ASSERT_TRUE(ref->IsConsistent()) << "operation " << op;
        }
    }
    // Guards the comparison itself: it means something only if one heap built size maps and the
    // other built none.
    EXPECT_GT(GeneralAllocatorTestPeer::SizeMapCount(*heap), 20u);
    EXPECT_EQ(GeneralAllocatorTestPeer::SizeMapCount(*ref), 0u);
    for (const Pair& p : live)
    {
        heap->Free(p.a);
        ref->Free(p.b);
    }
    EXPECT_TRUE(heap->IsConsistent());
    EXPECT_TRUE(ref->IsConsistent());
    EXPECT_EQ(heap->GetLargestFreeBlock(true), kHalf - kCoreOverhead);
    EXPECT_EQ(ref->GetLargestFreeBlock(true), kHalf - kCoreOverhead);
    // The fixture destroys its own heap alone, so the reference must be destroyed here.
    ref->~GeneralAllocator();
}

// Threads that each run a shadow of their own over the heap (seeds from
// seed on). Each thread checks its own blocks; a block shared by mistake
// shows as changed contents.
std::vector<std::thread> ShadowThreads(GeneralAllocator* heap, u32 count, u32 seed, int ops, u32 liveBudget,
                                       int checkEvery, const u8* lo, const u8* hi)
{
    std::vector<std::thread> threads;
    for (u32 t = 0; t < count; ++t)
    {
        // The lambda copies its arguments, because the threads outlive this call. Every thread
        // gets a different seed, and the caller has to join them all.
        threads.emplace_back(
            [=]
            {
                Shadow shadow(heap, seed + t, lo, hi);
                shadow.Run(ops, liveBudget, checkEvery);
                shadow.FreeAll();
            });
    }
    return threads;
}

TEST_F(GeneralAllocatorTest, FourThreadsShareOneLockedHeap)
{
    const u32 initialTop = heap->GetTopChunkSize();
    // The four budgets add up to 1,000,000 bytes, about a quarter of the core, so a failed request
    // points to the heap and not to a lack of memory.
    std::vector<std::thread> threads =
        ShadowThreads(heap, 4, 1000, 6000, 250000, 1000, Memory().core, CoreEnd());
    for (std::thread& thread : threads)
        thread.join();
    // All threads have ended and freed their blocks, so the core must be one free chunk again.
    EXPECT_EQ(heap->GetLargestFreeBlock(true), initialTop);
}

// The debugging switches flipped while other threads allocate: each call
// reads them once, so a thread's blocks keep what it wrote and the heap stays
// whole (the thread sanitizer would see a plain byte here as a race).
TEST_F(GeneralAllocatorTest, SwitchesFlipWhileOtherThreadsAllocate)
{
    std::atomic<bool> done{false};
    std::vector<std::thread> threads =
        ShadowThreads(heap, 2, 2000, 3000, 100000, 500, Memory().core, CoreEnd());
    threads.emplace_back(
        [this, &done]
        {
            for (u32 i = 0; !done; ++i)
            {
                heap->SetDebugFill(i % 2 == 0);
                heap->SetAutoHeapValidation(
                    i % 3 == 0 ? GA::kHeapValidationLevelBasic : GA::kHeapValidationLevelNone, 64);
                std::this_thread::yield();
            }
        });
    // The two workers are joined first and done is set afterwards. Joining the third thread before
    // that would wait for ever, since done is what ends its loop.
    threads[0].join();
    threads[1].join();
    done = true;
    threads[2].join();
    heap->SetDebugFill(false);
    heap->SetAutoHeapValidation(GA::kHeapValidationLevelNone, 1);
    EXPECT_TRUE(heap->IsConsistent());
}

// ---- the thread's front ----------------------------------------------------------------------------

// Frees into the heap until the calling thread's front has moved to it.
void MoveFrontTo(GeneralAllocator* heap)
{
    for (int i = 0; i < 16; ++i)
        heap->Free(heap->Malloc(1000));
}

TEST_F(GeneralAllocatorTest, FrontMakesTheChoicesOfAHeapWithoutOne)
{
    // Two heaps over equal cores: the reference has thread safety off, so no
    // front. Frees go in rounds; once an inspection has applied them, every
    // request must land at the same offset in both heaps (fast-bin order,
    // spills, consolidation and best fit included).
    constexpr u32 kHalf = kCoreSize / 2;
    static void* const s_RefObject = OSAllocStaticData(sizeof(GeneralAllocator), 16);
    Remake(Memory().core, kHalf);
    auto* ref = new (s_RefObject) GeneralAllocator(Memory().core + kHalf, kHalf, false, false);
    ref->SetOption(GA::kOptionEnableSystemAlloc, 0);
    ref->SetOption(GA::kOptionEnableThreadSafety, 0);
    // A thread has one front, which moves to the heap the thread keeps freeing into. The last call
    // leaves it with the tested heap.
    MoveFrontTo(heap);
    MoveFrontTo(ref);
    MoveFrontTo(heap);

    std::mt19937 rng(77);
    std::vector<std::pair<void*, void*>> live;
    for (int round = 0; round < 300 && !HasFailure(); ++round)
    {
        // The number of frees is drawn once per round, and the loop ends early when nothing is
        // left to free.
        for (u32 n = rng() % 40; n-- > 0 && !live.empty();)
        {
            const std::size_t i = rng() % live.size();
            heap->Free(live[i].first);
            ref->Free(live[i].second);
            live[i] = live.back();
            live.pop_back();
        }
        // This inspection also applies the frees that wait in the ring. Without it the requests
        // below could find the two heaps in different states and land at different offsets.
        ASSERT_EQ(heap->GetTopChunkSize(), ref->GetTopChunkSize()) << "round " << round;
        for (u32 n = rng() % 40; n-- > 0;)
        {
            const u32 r = rng() % 100;
            // 70 percent are up to 64 bytes, the sizes that the front and the fast bins handle;
            // the rest go up to 21,999 bytes.
            const u32 size = r < 70 ? rng() % 65 : r < 95 ? 65 + rng() % 2000 : 2000 + rng() % 20000;
            const u32 flags = rng() % 4 == 0 ? u32{GA::kAllocFlagHigh} : 0u;
            void* a = heap->Malloc(size, flags);
            void* b = ref->Malloc(size, flags);
            ASSERT_TRUE(a && b);
            ASSERT_EQ(Addr(a) - Addr(Memory().core), Addr(b) - Addr(Memory().core + kHalf))
                << "round " << round << " size " << size << " flags " << flags;
            live.emplace_back(a, b);
        }
    }
    for (auto& [a, b] : live)
    {
        heap->Free(a);
        ref->Free(b);
    }
    EXPECT_TRUE(heap->IsConsistent());
    EXPECT_EQ(heap->GetLargestFreeBlock(true), ref->GetLargestFreeBlock(true));
    EXPECT_EQ(heap->GetLargestFreeBlock(true), kHalf - kCoreOverhead);
    ref->~GeneralAllocator();
}

TEST_F(GeneralAllocatorTest, FrontChunksCountAsFastBinChunks)
{
    MoveFrontTo(heap);
    // Usable sizes are the same whether a block comes from the front or not.
    for (const u32 size : {0u, 5u, 20u, 40u, 64u, 65u, 1000u})
    {
        SCOPED_TRACE(size);
        u32 usable = 0;
        // Compares the size reported by the request itself with the one read back from the chunk,
        // first for a new block and then for one that was just freed.
        void* p = heap->MallocUsable(size, 0, usable);
        EXPECT_EQ(static_cast<s32>(usable), heap->GetUsableSize(p));
        heap->Free(p);
        void* q = heap->MallocUsable(size, 0, usable);
        EXPECT_EQ(q, p) << "freed and taken again";
        EXPECT_EQ(static_cast<s32>(usable), heap->GetUsableSize(q));
        heap->Free(q);
    }
    // With the top used up, the largest free block is a small chunk the front holds.
    void* small = heap->Malloc(64);
    void* guard = heap->Malloc(0);
    ASSERT_TRUE(small && guard && ExhaustTop());
    heap->Free(small);
    // A request of 64 bytes has a chunk of 80. The front holds it, so a search that looked through
    // the bins alone would miss it.
    EXPECT_EQ(heap->GetLargestFreeBlock(false), 80u);
    EXPECT_TRUE(heap->IsConsistent());
}

// Frees the reserve and does nothing else with the heap.
bool FreeReserveHook(GeneralAllocator* heap, u32, u32, void* context)
{
    auto* r = static_cast<HookRecord*>(context);
    ++r->calls;
    // Does not allocate as RecordingHook does, so nothing else applies this free and the retry has
    // to do it.
    heap->Free(r->reserve);
    r->reserve = nullptr;
    return true;
}

TEST_F(GeneralAllocatorTest, FailureHookRetrySeesMemoryFreedThroughTheRing)
{
    MoveFrontTo(heap);
    HookRecord record;
    record.reserve = heap->Malloc(kCoreSize / 2);
    ASSERT_NE(record.reserve, nullptr);
    ASSERT_NE(ExhaustTop(), nullptr);
    heap->SetOption(GA::kOptionMaxMallocFailureCount, 2);
    heap->SetMallocFailureFunction(&FreeReserveHook, &record);
    EXPECT_NE(heap->Malloc(kCoreSize / 4), nullptr);
    EXPECT_EQ(record.calls, 1) << "the hook's free was applied before the retry";
}

TEST_F(GeneralAllocatorTest, ThreadExitReturnsItsFrontAndCountsItsRequests)
{
    const u32 initialTop = heap->GetTopChunkSize();
    // Requests served by a front must still be counted. The worker makes 16 in MoveFrontTo and 50
    // * 40 in its rounds, 2016 in all, and the total must include them once it has ended.
    const u32 requests = heap->GetRequestCount();
    u32 made = 0;
    std::thread worker(
        [&]
        {
            MoveFrontTo(heap);
            std::vector<void*> blocks;
            for (u32 round = 0; round < 50; ++round)
            {
                for (u32 i = 0; i < 40; ++i)
                    blocks.push_back(heap->Malloc(i % 60));
                for (void* p : blocks)
                    heap->Free(p);
                blocks.clear();
            }
            made = 16 + 50 * 40;
        });
    worker.join();
    EXPECT_EQ(heap->GetRequestCount(), requests + made);
    EXPECT_TRUE(heap->IsConsistent());
    EXPECT_EQ(heap->GetLargestFreeBlock(true), initialTop) << "nothing stays in the thread's front";
}

TEST_F(GeneralAllocatorTest, ARequestThatCannotBeMetAppliesOtherThreadsPendingFrees)
{
    // A thread frees a large block and then waits without touching the heap:
    // the free sits in its ring. A request only that block can serve still
    // succeeds, without the failure hook.
    std::mutex lock;
    std::condition_variable changed;
    int stage = 0;
    // Publishes one stage and sleeps until the other side sets the next. Main and worker take
    // turns in this way: 1 when the worker is ready, 2 to free the block, 3 when it is freed, and
    // 4 to let the worker end.
    auto step = [&](int done, int next)
    {
        std::unique_lock<std::mutex> hold(lock);
        stage = done;
        changed.notify_all();
        changed.wait(hold, [&] { return stage == next; });
    };
    void* big = nullptr;
    std::thread worker(
        [&]
        {
            MoveFrontTo(heap);
            step(1, 2);
            heap->Free(big);
            step(3, 4);
        });
    {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] { return stage == 1; });
    }
    // Allocated while the worker waits for stage 2. The worker reads the pointer after that stage
    // is set under the lock, so it sees this value.
    big = heap->Malloc(kCoreSize / 2);
    void* guard = heap->Malloc(0);
    ASSERT_TRUE(big && guard && ExhaustTop());
    int calls = 0;
    // Returning false would make the request fail at once. The count must stay 0, because the
    // pending frees have to be applied before the hook is tried.
    heap->SetMallocFailureFunction(
        [](GeneralAllocator*, u32, u32, void* context)
        {
            ++*static_cast<int*>(context);
            return false;
        },
        &calls);
    // Returns when the worker has freed the block and is asleep again, so its ring still holds the
    // free while the next request runs.
    step(2, 3);
    auto* p = static_cast<u8*>(heap->Malloc(kCoreSize / 4));
    EXPECT_TRUE(p && p <= big && p + kCoreSize / 4 <= static_cast<u8*>(big) + kCoreSize / 2)
        << "in the freed block";
    EXPECT_EQ(calls, 0);
    {
        std::lock_guard<std::mutex> hold(lock);
        stage = 4;
    }
    changed.notify_all();
    worker.join();
    EXPECT_TRUE(heap->IsConsistent());
}

TEST_F(GeneralAllocatorTest, AHeapRemadeInPlaceDoesNotSeeTheOldFront)
{
    MoveFrontTo(heap);
    std::vector<void*> blocks;
    for (u32 i = 0; i < 20; ++i)
        blocks.push_back(heap->Malloc(40));
    // Leaves small chunks of the first core in the thread's front just before the heap is replaced
    // by another at the same address.
    for (void* p : blocks)
        heap->Free(p);
    Remake(Memory().second, kSecondCoreSize);
    // A front recognised by the heap's address alone would hand out one of the old chunks here,
    // and the block would lie in the wrong core.
    void* p = heap->Malloc(40);
    EXPECT_EQ(ChunkOf(p), Memory().second + 32) << "from the new heap's top";
    MoveFrontTo(heap);
    EXPECT_TRUE(heap->IsConsistent());
}

// ---- sanitizer ------------------------------------------------------------------------------------

[[maybe_unused]] void Touch(void* p)
{
    *static_cast<volatile u8*>(p) = 1;
}

TEST_F(GeneralAllocatorTest, SanitizerReportsOverflowAndUseAfterFree)
{
#ifndef TENURA_ASAN
    GTEST_SKIP() << "needs the sanitizer build";
#else
    // Runs each death test in a newly started process instead of a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const u32 flags : {0u, static_cast<u32>(GA::kAllocFlagHigh)})
    {
        SCOPED_TRACE(flags);
        // 40 bytes: a low block freed goes to a fast bin.
        auto* p = static_cast<u8*>(heap->Malloc(40, flags));
        void* next = heap->Malloc(40, flags);
        const s32 usable = heap->GetUsableSize(p);
        Touch(p);
        // The last usable byte must be accessible and the one after it must not be, which places
        // the poisoned border exactly at the usable size.
        Touch(p + usable - 1);
        EXPECT_DEATH(Touch(p + usable), "use-after-poison");
        heap->Free(p);
        EXPECT_DEATH(Touch(p), "use-after-poison");
        heap->Free(next);
    }
#endif
}

// ---- debugging switches ---------------------------------------------------------------

// The heap's own words and free memory are poisoned in the sanitizer build; the
// tests below damage and inspect them on purpose.
__attribute__((no_sanitize("address"))) void Poke(u8* at, u32 value)
{
    *reinterpret_cast<volatile u32*>(at) = value;
}
// The volatile read keeps the compiler from reusing a value it has seen before, so a word the heap
// has changed is really read again.
__attribute__((no_sanitize("address"))) u32 Peek(const u8* at)
{
    return *reinterpret_cast<const volatile u32*>(at);
}
// Reads byte by byte, so the range can start at any address.
__attribute__((no_sanitize("address"))) bool AllBytesAre(const u8* at, u32 n, u8 value)
{
    const volatile u8* bytes = at;
    for (u32 i = 0; i < n; ++i)
    {
        if (bytes[i] != value)
            return false;
    }
    return true;
}

struct AssertionRecord
{
    int calls = 0;
    std::string description;
};
void RecordAssertion(GeneralAllocator*, const char* description, void* context)
{
    auto* record = static_cast<AssertionRecord*>(context);
    ++record->calls;
    // Copied into a string, so the test does not depend on how long the heap keeps the text.
    record->description = description;
}

TEST_F(GeneralAllocatorTest, ValidationDepthDecidesWhichDamageIsSeen)
{
    // A large free chunk between two blocks in use sits in its sorted bin.
    void* a = heap->Malloc(3000);
    void* b = heap->Malloc(3000);
    void* c = heap->Malloc(3000);
    ASSERT_TRUE(a && b && c);
    heap->Free(b);
    heap->Free(heap->Malloc(100000)); // files b's chunk into its bin
    for (const auto level : {GA::kHeapValidationLevelNone, GA::kHeapValidationLevelBasic,
                             GA::kHeapValidationLevelDetail, GA::kHeapValidationLevelFull})
        EXPECT_TRUE(heap->ValidateHeap(level)) << level;

    // Each damage is seen from one depth on: the large bin's size ring only
    // in full, its links from the detail, a core's end fence and a free
    // chunk's size copied into the next chunk's header at every depth.
    const struct
    {
        const char* what;
        u8* at;
        u32 add;
        GA::HeapValidationLevel seenFrom;
    } damages[] = {
        {"size ring", ChunkOf(b) + 16, 16, GA::kHeapValidationLevelFull},
        {"bin link", ChunkOf(b) + 8, 16, GA::kHeapValidationLevelDetail},
        {"end fence", CoreEnd() - 4, 16, GA::kHeapValidationLevelBasic},
        {"boundary tag", ChunkOf(c), 16, GA::kHeapValidationLevelBasic},
    };
    for (const auto& damage : damages)
    {
        SCOPED_TRACE(damage.what);
        const u32 saved = Peek(damage.at);
        Poke(damage.at, saved + damage.add);
        // The comparison relies on the levels being ordered from none to full. A damage seen from
        // the detail level on must pass at none and basic, and fail at detail and full.
        for (const auto level : {GA::kHeapValidationLevelNone, GA::kHeapValidationLevelBasic,
                                 GA::kHeapValidationLevelDetail, GA::kHeapValidationLevelFull})
            EXPECT_EQ(heap->ValidateHeap(level), level < damage.seenFrom) << level;
        // Restores the word, so the next entry is tested against an undamaged heap.
        Poke(damage.at, saved);
    }
    EXPECT_TRUE(heap->ValidateHeap(GA::kHeapValidationLevelFull));
}

TEST_F(GeneralAllocatorTest, AutomaticValidationRunsEveryNthEventAndCallsTheAssertionHook)
{
    AssertionRecord record;
    heap->SetAssertionFailureFunction(RecordAssertion, &record);
    heap->SetName("test heap");
    u8* fence = CoreEnd() - 4;
    Poke(fence, 0x19);
    // Off as constructed: the damage goes unseen.
    heap->Free(heap->Malloc(100));
    EXPECT_EQ(record.calls, 0);

    // The counter runs over requests and frees alike: with an interval of 3 the heap is checked at
    // the third event, which is the free of p.
    heap->SetAutoHeapValidation(GA::kHeapValidationLevelBasic, 3);
    void* p = heap->Malloc(100);            // 1
    void* q = heap->MallocAligned(100, 64); // 2
    EXPECT_EQ(record.calls, 0);
    heap->Free(p); // 3
    EXPECT_EQ(record.calls, 1);
    EXPECT_EQ(record.description, "heap test heap failed validation");
    // The count starts again after a check, so this free is event 1, and the pair that follows
    // supplies events 2 and 3 and brings the second report.
    heap->Free(q);               // 1
    heap->Free(heap->Malloc(1)); // 2, 3
    EXPECT_EQ(record.calls, 2);

    heap->SetAutoHeapValidation(GA::kHeapValidationLevelNone, 1);
    heap->Free(heap->Malloc(1));
    EXPECT_EQ(record.calls, 2);
    Poke(fence, 9);
    heap->SetAutoHeapValidation(GA::kHeapValidationLevelFull, 0);
    heap->Free(heap->Malloc(1));
    EXPECT_EQ(record.calls, 2);
}

TEST_F(GeneralAllocatorTest, DebugFillMarksNewFreedAndUnusedMemory)
{
    // Off as constructed: a block keeps what it held.
    void* old = heap->Malloc(1000);
    ASSERT_TRUE(old);
    std::memset(old, 0x5A, 1000);
    heap->Free(old);
    void* again = heap->Malloc(1000);
    ASSERT_EQ(again, old);
    EXPECT_TRUE(AllBytesAre(static_cast<u8*>(again), 1000, 0x5A));

    heap->SetDebugFill(true);
    const u8* top = static_cast<const u8*>(heap->GetTopChunk());
    // Starts 16 bytes in, because the header at the front of the top chunk is in use.
    EXPECT_TRUE(AllBytesAre(top + 16, 4096, GA::kFillUnusedCore));

    // Ten bytes asked for, twenty usable: the rest is guard.
    auto* small = static_cast<u8*>(heap->Malloc(10));
    ASSERT_EQ(heap->GetUsableSize(small), 20);
    EXPECT_TRUE(AllBytesAre(small, 10, GA::kFillNew));
    EXPECT_TRUE(AllBytesAre(small + 10, 10, GA::kFillGuard));

    // A freed block between two in use keeps the free fill past its bin words.
    void* fence = heap->Malloc(100);
    ASSERT_TRUE(fence);
    heap->Free(again);
    // Also applies the pending free; the fill pattern is looked at after that.
    ASSERT_TRUE(heap->IsConsistent());
    // The first 8 bytes of data hold the links of the size ring, so the pattern is checked from
    // there on.
    EXPECT_TRUE(AllBytesAre(static_cast<u8*>(again) + 8, 990, GA::kFillFree));

    // A core added later starts as unused core; its first chunk follows the
    // core-block header.
    ASSERT_TRUE(heap->AddCore(Memory().second, kSecondCoreSize, false, false, nullptr, nullptr));
    // The core's 32 bytes of header and the chunk's 16 make 48. The length stops 16 bytes short of
    // the core's end, in front of the fences.
    EXPECT_TRUE(AllBytesAre(Memory().second + 48, kSecondCoreSize - 64, GA::kFillUnusedCore));
    heap->Free(small);
    heap->Free(fence);
    EXPECT_TRUE(heap->IsConsistent());
}

TEST_F(GeneralAllocatorTest, ZeroedRequestsClearTheirBlockAndRefuseAWrappingProduct)
{
    void* used = heap->Malloc(1000);
    ASSERT_TRUE(used);
    std::memset(used, 0x5A, 1000);
    heap->Free(used);
    void* zeroed = GeneralAllocatorTestPeer::Calloc(*heap, 10, 100);
    // Getting the same block back matters, because its memory is known to hold 0x5A and zeros in
    // it must come from the call.
    ASSERT_EQ(zeroed, used);
    // All 1012 usable bytes have to be cleared, not just the 1000 requested.
    EXPECT_TRUE(AllBytesAre(static_cast<u8*>(zeroed), static_cast<u32>(heap->GetUsableSize(zeroed)), 0));
    // 65,536 x 65,537 wraps to 65,536 bytes.
    EXPECT_EQ(GeneralAllocatorTestPeer::Calloc(*heap, 0x10000, 0x10001), nullptr);
    EXPECT_TRUE(heap->IsConsistent());
}

} // namespace
