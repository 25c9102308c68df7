/*
 * Checks the reference-counted default allocator, the fixed-size entry pools and the bucketed
 * string pool. The pools draw their blocks and pages from a CountingAllocator, whose lists of
 * requests, live blocks and bad frees let a test see when memory is fetched, how large each
 * request is and whether all of it comes back. It can also be told to refuse its next request,
 * which drives the failure paths. In each test it is declared before the pools that use it,
 * because they still return memory to it from their destructors.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "foundation/memory/DefaultIAllocator.h"
#include "foundation/memory/MemPool.h"
#include "foundation/memory/StringAllocator.h"
#include "platform/os/OSMemory.h"
#include "tests/foundation/memory/CountingAllocator.h"

namespace
{
using Jx::TagValuePair;
using PELK::Common::DefaultIAllocator;
using PELK::Common::MemPoolBase;
using PELK::Common::MemPoolSized;
using PELK::Common::StringAllocator;
using TestSupport::CountingAllocator;

std::uintptr_t Addr(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

// Static storage keeps the node and its name at a fixed address for the whole run, so a pool may
// go on pointing at them. The name in the node is the one the allocator is expected to see on
// block requests, not the item name given to the pool.
const TagValuePair& PoolOptions()
{
    static const char kName[] = "PoolsTest::Block";
    static const TagValuePair options(Jx::kTagName, kName);
    return options;
}

// ---- default allocator

TEST(DefaultIAllocatorTest, CountsReferencesAndNeverGoesBelowZero)
{
    // The first Release comes before any AddRef: the count must stay at 0 there, and again on the
    // extra Release at the end, rather than wrap or turn negative.
    DefaultIAllocator allocator;
    EXPECT_EQ(allocator.Release(), 0);
    EXPECT_EQ(allocator.GetRefCount(), 0);
    EXPECT_EQ(allocator.AddRef(), 1);
    EXPECT_EQ(allocator.AddRef(), 2);
    EXPECT_EQ(allocator.Release(), 1);
    EXPECT_EQ(allocator.Release(), 0);
    EXPECT_EQ(allocator.Release(), 0);
}

TEST(DefaultIAllocatorTest, SingletonIsTheSharedAllocatorAndServesBlocks)
{
    // Fetched before s_allocator is compared, so the shared pointer is read after the singleton
    // has been asked for.
    Jx::Allocator::IAllocator* allocator = DefaultIAllocator::GetSingletonPtr();
    ASSERT_NE(allocator, nullptr);
    EXPECT_EQ(DefaultIAllocator::GetSingletonPtr(), allocator);
    EXPECT_EQ(PELK::Common::s_allocator, allocator);

    const TagValuePair options(Jx::kTagAlignment, 64u);
    void* block = allocator->Alloc(100, options);
    ASSERT_NE(block, nullptr);
    // operator new[] serves it from the global heap in console memory.
    EXPECT_TRUE(OSIsHostInConsoleMemory(block, 100));
    // Writes all 100 bytes to show that the block is usable over its full requested length.
    std::memset(block, 0xA5, 100);
    allocator->Free(block, 100);
}

// ---- pools

TEST(MemPoolTest, NoGrowFlagStopsAtTheFirstBlock)
{
    // Each case asks a pool of four-entry blocks for a fifth entry. Without growth it gets null
    // and the pool keeps 1 block and 4 entries; with growth there are 2 blocks and 8 entries, 5 in
    // use and 3 free.
    const struct
    {
        u32 flags;
        bool fifthIsNull;
        u32 blocks;
    } cases[] = {{MemPoolSized::kFlagNoGrow, true, 1}, {0, false, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flags);
        CountingAllocator allocator;
        MemPoolSized pool(24, 4, "PoolsTest::Grow", c.flags, 8, &allocator, PoolOptions());
        // Construction fetches nothing; the first block is requested by the first Alloc.
        EXPECT_EQ(pool.m_nBlocks, 0u);
        std::set<void*> entries;
        for (int i = 0; i < 4; ++i)
        {
            void* entry = pool.Alloc();
            ASSERT_NE(entry, nullptr);
            entries.insert(entry);
        }
        EXPECT_EQ(entries.size(), 4u);
        void* fifth = pool.Alloc();
        EXPECT_EQ(fifth == nullptr, c.fifthIsNull);
        if (fifth != nullptr)
        {
            EXPECT_EQ(entries.count(fifth), 0u);
        }
        EXPECT_EQ(pool.m_nBlocks, c.blocks);
        EXPECT_EQ(pool.m_nEntries, 4 * c.blocks);
        EXPECT_EQ(allocator.m_requests.size(), c.blocks);
        // In use plus free must equal the total in both cases, so an Alloc that returns null may
        // not change either counter.
        EXPECT_EQ(pool.m_nAllocedEntries + pool.m_nFreeEntries, pool.m_nEntries);
    }
}

TEST(MemPoolTest, BlocksHoldAlignedEntriesInsideTheAllocation)
{
    // The entry size is the client size rounded up to the alignment, and no case ends below 16:
    // 100 at 64 becomes 128 and 17 at 16 becomes 32, while 12 at 4 is already a multiple yet is
    // raised to 16.
    const struct
    {
        u32 size;
        u32 alignment;
        u32 entrySize;
    } cases[] = {{12, 4, 16}, {1, 8, 16}, {24, 32, 32}, {100, 64, 128}, {17, 16, 32}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.size << "/" << c.alignment);
        CountingAllocator allocator;
        MemPoolSized pool(c.size, 5, "PoolsTest::Layout", MemPoolSized::kFlagNoGrow, c.alignment, &allocator,
                          PoolOptions());
        EXPECT_EQ(pool.m_nEntrySize, c.entrySize);
        EXPECT_EQ(pool.m_nClientEntrySize, c.size);

        std::vector<void*> entries;
        // The loop ends only because the pool may not grow: the sixth Alloc returns null. Without
        // that flag it would keep fetching blocks.
        while (void* entry = pool.Alloc())
        {
            entries.push_back(entry);
        }
        ASSERT_EQ(entries.size(), 5u);
        ASSERT_EQ(allocator.m_requests.size(), 1u);
        const CountingAllocator::Request& request = allocator.m_requests[0];
        // The request holds the entries, the block header and slack to align the first entry. For
        // size 100 at alignment 64 that is 5 * 128 + 64 + 15 = 719 bytes plus the header.
        EXPECT_EQ(request.size, 5 * c.entrySize + c.alignment + sizeof(PELK::Common::_pool_block_t) + 15);
        EXPECT_EQ(request.options, pool.m_AllocatorParms.GetTVP());
        EXPECT_STREQ(request.name, "PoolsTest::Block");

        // Address order from the first entry on, each within the block.
        const std::uintptr_t begin = Addr(request.block) + sizeof(PELK::Common::_pool_block_t);
        const std::uintptr_t end = Addr(request.block) + request.size;
        // Sorted so that the layout checks don't depend on the order in which the pool hands
        // entries out.
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(Addr(pool.m_pFirstBlock->m_pFirstEntry), Addr(entries.front()));
        // The last-entry pointer marks the start of the final entry, not the end of the block.
        EXPECT_EQ(Addr(pool.m_pFirstBlock->m_pLastEntry), Addr(entries.back()));
        for (size_t i = 0; i < entries.size(); ++i)
        {
            const std::uintptr_t at = Addr(entries[i]);
            EXPECT_EQ(at % c.alignment, 0u);
            EXPECT_GE(at, begin);
            EXPECT_LE(at + c.entrySize, end);
            if (i > 0)
            {
                EXPECT_EQ(at - Addr(entries[i - 1]), c.entrySize);
            }
            // Fills only the client size, which is all a user of the pool may count on.
            std::memset(entries[i], 0x5A, c.size);
        }
        // The first entry may lie past the header only by the alignment gap, so less than one full
        // alignment step is lost.
        EXPECT_LT(Addr(entries.front()) - begin, c.alignment);
    }
}

// The free list works last in, first out: b is freed before a, so a comes back first. The counters
// move between 3 in use with 5 free and 1 in use with 7 free, adding up to 8 each time, and reuse
// must not fetch a second block.
TEST(MemPoolTest, FreedEntriesComeBackFirst)
{
    CountingAllocator allocator;
    MemPoolSized pool(32, 8, "PoolsTest::Reuse", 0, 4, &allocator, PoolOptions());
    void* a = pool.Alloc();
    void* b = pool.Alloc();
    void* c = pool.Alloc();
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(pool.m_nAllocedEntries, 3u);
    EXPECT_EQ(pool.m_nFreeEntries, 5u);

    EXPECT_TRUE(pool.Free(b));
    EXPECT_TRUE(pool.Free(a));
    EXPECT_EQ(pool.m_nAllocedEntries, 1u);
    EXPECT_EQ(pool.m_nFreeEntries, 7u);
    EXPECT_EQ(pool.Alloc(), a);
    EXPECT_EQ(pool.Alloc(), b);
    EXPECT_EQ(pool.m_nBlocks, 1u);
}

// An entry linked into the free list twice would later be given to two owners. The second Free
// must return false and leave both counters alone.
TEST(MemPoolTest, DoubleFreeIsRefusedAndTheEntryIsHandedOutOnce)
{
    CountingAllocator allocator;
    MemPoolSized pool(16, 4, "PoolsTest::Double", MemPoolSized::kFlagNoGrow, 4, &allocator, PoolOptions());
    std::vector<void*> entries;
    for (int i = 0; i < 4; ++i)
    {
        entries.push_back(pool.Alloc());
    }
    EXPECT_TRUE(pool.Free(entries[1]));
    EXPECT_FALSE(pool.Free(entries[1]));
    EXPECT_EQ(pool.m_nFreeEntries, 1u);
    EXPECT_EQ(pool.m_nAllocedEntries, 3u);

    // Freed again after other frees pushed it down the list.
    EXPECT_TRUE(pool.Free(entries[2]));
    // By now entries[2] heads the list and entries[1] lies beneath it, so a comparison with the
    // head alone would miss this second free.
    EXPECT_FALSE(pool.Free(entries[1]));
    EXPECT_EQ(pool.m_nFreeEntries, 2u);

    EXPECT_EQ(pool.Alloc(), entries[2]);
    EXPECT_EQ(pool.Alloc(), entries[1]);
    // Two frees were accepted, so two entries come back and the next request gets null. Had the
    // repeated free been linked in, this call would return an entry again.
    EXPECT_EQ(pool.Alloc(), nullptr);
}

// The marker can tell Free that an entry may already be free, but user data can hold the same
// value. Free therefore can't refuse on the marker alone and has to accept this live entry.
TEST(MemPoolTest, LiveDataThatLooksLikeAFreeEntryIsStillFreed)
{
    CountingAllocator allocator;
    MemPoolSized pool(16, 4, "PoolsTest::Lookalike", 0, 8, &allocator, PoolOptions());
    void* entry = pool.Alloc();
    ASSERT_NE(entry, nullptr);
    const std::uintptr_t marker = pool.GetFreeMarker();
    // The marker goes one pointer past the start of the entry, the place where a free entry would
    // carry it.
    std::memcpy(static_cast<char*>(entry) + sizeof(void*), &marker, sizeof(marker));
    EXPECT_TRUE(pool.Free(entry));
    EXPECT_EQ(pool.m_nAllocedEntries, 0u);
}

TEST(MemPoolTest, EntriesThatAreNotThePoolsAreRefused)
{
    CountingAllocator allocator;
    MemPoolSized pool(24, 4, "PoolsTest::Owner", 0, 8, &allocator, PoolOptions());
    MemPoolSized other(24, 4, "PoolsTest::Other", 0, 8, &allocator, PoolOptions());
    char* mine = static_cast<char*>(pool.Alloc());
    void* theirs = other.Alloc();
    ASSERT_TRUE(mine && theirs);
    u64 onStack = 0;

    // Each pointer fails in its own way: an entry of another pool with the same layout, a stack
    // address, an address 8 bytes into a live entry, the position just past the last entry, the
    // block header, and null. A plain range check would let the inner address through, so entry
    // boundaries have to be checked as well.
    void* const foreign[] = {
        theirs, &onStack, mine + 8, pool.m_pFirstBlock->m_pLastEntry + pool.m_nEntrySize, pool.m_pFirstBlock,
        nullptr};
    for (void* p : foreign)
    {
        SCOPED_TRACE(p);
        EXPECT_FALSE(pool.Free(p));
        EXPECT_EQ(pool.m_nAllocedEntries, 1u);
        EXPECT_EQ(pool.m_nFreeEntries, 3u);
    }

    // The free list is intact: exactly three more distinct entries, then a new block.
    std::set<void*> rest;
    // One entry is in use, so three more fill the only block. A rejected pointer that had slipped
    // into the list would show up as a duplicate or as a second block.
    for (int i = 0; i < 3; ++i)
    {
        rest.insert(pool.Alloc());
    }
    EXPECT_EQ(rest.size(), 3u);
    EXPECT_EQ(rest.count(mine), 0u);
    EXPECT_EQ(pool.m_nBlocks, 1u);
    EXPECT_TRUE(pool.Free(mine));
}

TEST(MemPoolTest, FailedBlockAllocationGivesNull)
{
    CountingAllocator allocator;
    MemPoolSized pool(16, 4, "PoolsTest::Fail", 0, 8, &allocator, PoolOptions());
    // The pool has made no request yet, so the refusal hits its first block. After the null result
    // all counters must still be 0, and the next Alloc has to try again: it gets a block of 4 and
    // leaves 3 free.
    allocator.m_failNext = 1;
    EXPECT_EQ(pool.Alloc(), nullptr);
    EXPECT_EQ(pool.m_nBlocks, 0u);
    EXPECT_EQ(pool.m_nEntries, 0u);
    EXPECT_EQ(pool.m_nFreeEntries, 0u);
    EXPECT_EQ(pool.m_nAllocedEntries, 0u);

    EXPECT_NE(pool.Alloc(), nullptr);
    EXPECT_EQ(pool.m_nBlocks, 1u);
    EXPECT_EQ(pool.m_nFreeEntries, 3u);
}

TEST(MemPoolTest, PurgeReturnsOnlyWhollyFreeBlocks)
{
    CountingAllocator allocator;
    MemPoolSized pool(16, 4, "PoolsTest::Purge", 0, 8, &allocator, PoolOptions());
    std::vector<void*> entries;
    for (int i = 0; i < 12; ++i)
    {
        entries.push_back(pool.Alloc());
    }
    ASSERT_EQ(pool.m_nBlocks, 3u);
    // Each block is one request, so the request order gives the age: entries 0 to 3 lie in the
    // oldest block, 4 to 7 in the middle one and 8 to 11 in the newest.
    void* oldest = allocator.m_requests[0].block;
    void* middle = allocator.m_requests[1].block;
    void* newest = allocator.m_requests[2].block;

    // Newest and oldest blocks wholly free, one entry of the middle one.
    for (int i : {8, 10, 9, 11, 0, 5, 1, 2, 3})
    {
        ASSERT_TRUE(pool.Free(entries[i]));
    }
    // The frees are mixed on purpose, which leaves entry 5 in the free list among entries of the
    // two blocks about to go. Purge has to unlink those eight and keep entry 5; any of them left
    // behind would point into returned memory.
    pool.Purge();
    EXPECT_EQ(pool.m_nBlocks, 1u);
    EXPECT_EQ(pool.m_nEntries, 4u);
    EXPECT_EQ(pool.m_nFreeEntries, 1u);
    EXPECT_EQ(pool.m_nAllocedEntries, 3u);
    // The middle block lost its neighbours on both sides, so it must become the head with both
    // links null.
    EXPECT_EQ(pool.m_pFirstBlock, middle);
    EXPECT_EQ(pool.m_pFirstBlock->m_pNext, nullptr);
    EXPECT_EQ(pool.m_pFirstBlock->m_pPrev, nullptr);
    EXPECT_EQ(std::set<void*>(allocator.m_freed.begin(), allocator.m_freed.end()),
              (std::set<void*>{oldest, newest}));
    EXPECT_EQ(allocator.m_badFrees, 0);

    // The surviving free entry is the middle block's; the next request needs a block.
    EXPECT_EQ(pool.Alloc(), entries[5]);
    EXPECT_NE(pool.Alloc(), nullptr);
    EXPECT_EQ(pool.m_nBlocks, 2u);
    EXPECT_TRUE(pool.Free(entries[6]));
}

TEST(MemPoolTest, PoolsJoinTheGlobalListAndReturnEverythingOnDestruction)
{
    CountingAllocator allocator;
    // The list is global and may already hold pools made elsewhere, so the test compares with the
    // head it found rather than with null.
    MemPoolBase* const head = MemPoolBase::m_pPoolList;
    {
        MemPoolSized first(16, 4, "PoolsTest::First", 0, 8, &allocator, PoolOptions());
        {
            MemPoolSized second(16, 4, "PoolsTest::Second", 0, 8, &allocator, PoolOptions());
            EXPECT_EQ(MemPoolBase::m_pPoolList, &second);
            EXPECT_EQ(second.m_pNextPool, &first);
            EXPECT_EQ(first.m_pNextPool, head);
            EXPECT_STREQ(second.m_pItemName, "PoolsTest::Second");
            EXPECT_EQ(allocator.m_refCount, 2);
            // Nine entries at four per block take three blocks. None is freed by the test, so the
            // destructor alone has to return them, along with the pool's reference on the
            // allocator.
            for (int i = 0; i < 9; ++i)
            {
                (void)second.Alloc();
            }
        }
        EXPECT_EQ(MemPoolBase::m_pPoolList, &first);
        EXPECT_EQ(allocator.m_refCount, 1);
        EXPECT_TRUE(allocator.m_live.empty());
        (void)first.Alloc();
    }
    EXPECT_EQ(MemPoolBase::m_pPoolList, head);
    EXPECT_EQ(allocator.m_refCount, 0);
    EXPECT_TRUE(allocator.m_live.empty());
    EXPECT_EQ(allocator.m_badFrees, 0);
}

// ---- string pool

TEST(StringAllocatorTest, InitialiseBuildsOneBucketPerPowerOfTwo)
{
    // Bucket sizes double from 16 up to the given maximum of 256, which makes five. Entries per
    // page are the page size divided by the entry size: 16384 / 16 = 1024 down to 16384 / 256 =
    // 64.
    CountingAllocator allocator;
    StringAllocator pool;
    ASSERT_TRUE(pool._Initialize(&allocator, 256, 16384));
    EXPECT_EQ(allocator.m_refCount, 1);
    ASSERT_EQ(pool.GetBucketCount(), 5u);
    const u32 sizes[] = {16, 32, 64, 128, 256};
    const u32 perPage[] = {1024, 512, 256, 128, 64};
    for (u32 i = 0; i < 5; ++i)
    {
        EXPECT_EQ(pool.GetBucket(i)->m_entrySize, sizes[i]);
        EXPECT_EQ(pool.GetBucket(i)->m_entriesPerPage, perPage[i]);
    }
    // The single request is for the bucket array; pages are fetched later, when a bucket first
    // needs one.
    ASSERT_EQ(allocator.m_requests.size(), 1u);
    EXPECT_STREQ(allocator.m_requests[0].name, "StringAllocator::_Initialize");
    // A second call on a live pool returns false and must not take another reference.
    EXPECT_FALSE(pool._Initialize(&allocator, 256, 16384));
    EXPECT_EQ(allocator.m_refCount, 1);
}

TEST(StringAllocatorTest, RequestsGetTheSmallestFittingCapacity)
{
    // One byte is added for the terminator before a bucket is chosen: 15 needs 16 and fits the
    // first bucket, while 16 needs 17 and moves up to 32. A length of 256 needs 257, more than the
    // largest bucket, so it goes straight to the allocator at exactly that size.
    const struct
    {
        u32 request;
        u32 capacity;
        bool heap;
    } cases[] = {{0, 16, false},    {15, 16, false},  {16, 32, false}, {100, 128, false},
                 {255, 256, false}, {256, 257, true}, {300, 301, true}};
    CountingAllocator allocator;
    StringAllocator pool;
    ASSERT_TRUE(pool._Initialize(&allocator, 256, 16384));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.request);
        const size_t requests = allocator.m_requests.size();
        // The length is passed in and out: the call replaces it with the capacity granted, and
        // that capacity, not the original length, is what _Free is given below.
        u32 allocLen = c.request;
        char* buffer = pool._Alloc(allocLen);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(allocLen, c.capacity);
        std::memset(buffer, 'x', allocLen);
        if (c.heap)
        {
            ASSERT_EQ(allocator.m_requests.size(), requests + 1);
            EXPECT_EQ(allocator.m_requests.back().size, c.capacity);
            EXPECT_STREQ(allocator.m_requests.back().name, "StringAllocator::_Alloc");
        }
        pool._Free(buffer, allocLen);
    }
    pool._Shutdown(StringAllocator::DefaultLeakReportFN);
    EXPECT_TRUE(allocator.m_live.empty());
    EXPECT_EQ(allocator.m_badFrees, 0);
}

TEST(StringAllocatorTest, PagesAreThreadedInAddressOrderAndReused)
{
    CountingAllocator allocator;
    StringAllocator pool;
    ASSERT_TRUE(pool._Initialize(&allocator, 256, 16384));
    std::vector<char*> buffers;
    // 1024 buffers of 16 bytes use up exactly one page, so one more request must fetch another.
    for (int i = 0; i < 1024; ++i)
    {
        u32 allocLen = 10;
        buffers.push_back(pool._Alloc(allocLen));
    }
    ASSERT_EQ(allocator.m_requests.size(), 2u); // bucket array + one page
    const CountingAllocator::Request& page = allocator.m_requests[1];
    EXPECT_EQ(page.size, 16384u + StringAllocator::kPageHeaderSize);
    EXPECT_STREQ(page.name, "StringAllocator::_Alloc");
    for (int i = 0; i < 1024; ++i)
    {
        // A fresh page is handed out from its lowest address upwards, so buffer 7 starts 112 bytes
        // past the page header.
        ASSERT_EQ(buffers[i], static_cast<char*>(page.block) + StringAllocator::kPageHeaderSize + 16 * i);
    }

    u32 allocLen = 10;
    char* next = pool._Alloc(allocLen);
    EXPECT_EQ(allocator.m_requests.size(), 3u);
    pool._Free(buffers[7], 16);
    // Reset because the previous call overwrote the length with 16. The new page still has free
    // entries, yet the buffer just freed must be reused first.
    allocLen = 10;
    EXPECT_EQ(pool._Alloc(allocLen), buffers[7]);
    pool._Free(next, 16);
}

TEST(StringAllocatorTest, ShutdownReturnsPagesAndTheAllocator)
{
    CountingAllocator allocator;
    // The lambda passed to _Shutdown captures nothing, so it counts through a static variable,
    // which is set to 0 on each run of the test.
    static int s_reports;
    s_reports = 0;
    {
        StringAllocator pool;
        ASSERT_TRUE(pool._Initialize(&allocator, 256, 16384));
        // The three buffers fall into different buckets, 16, 64 and 256, and are left unfreed.
        // Shutdown must call the report once for the pool, not once per buffer, and still return
        // the pages.
        for (u32 len : {3u, 40u, 200u})
        {
            u32 allocLen = len;
            ASSERT_NE(pool._Alloc(allocLen), nullptr);
        }
        pool._Shutdown([](const StringAllocator&) { ++s_reports; });
        EXPECT_EQ(s_reports, 1);
        EXPECT_FALSE(pool.IsInitialised());
        EXPECT_EQ(pool.GetBucketCount(), 0u);
        EXPECT_EQ(allocator.m_refCount, 0);
        EXPECT_TRUE(allocator.m_live.empty());
        EXPECT_EQ(allocator.m_badFrees, 0);

        u32 allocLen = 3;
        EXPECT_EQ(pool._Alloc(allocLen), nullptr);
        // A pool that was shut down refuses requests but can be set up again. It is left live here
        // so that the end of the scope tests the destructor.
        EXPECT_TRUE(pool._Initialize(&allocator, 256, 16384));
    }
    // The destructor shuts down a live pool.
    EXPECT_TRUE(allocator.m_live.empty());
    EXPECT_EQ(allocator.m_refCount, 0);
}

TEST(StringAllocatorTest, FailingAllocatorGivesNull)
{
    CountingAllocator allocator;
    StringAllocator pool;
    // The refused request is the one for the bucket array. The failed call must leave no reference
    // behind, and a retry on the same pool must work.
    allocator.m_failNext = 1;
    EXPECT_FALSE(pool._Initialize(&allocator, 256, 16384));
    EXPECT_EQ(allocator.m_refCount, 0);
    ASSERT_TRUE(pool._Initialize(&allocator, 256, 16384));
    // Length 5 fails on fetching its page and length 500 on the direct request. No page may exist
    // before the first case, or it would be served without a request and the refusal would stay
    // pending. On failure the length must keep its input value.
    for (u32 len : {5u, 500u})
    {
        allocator.m_failNext = 1;
        u32 allocLen = len;
        EXPECT_EQ(pool._Alloc(allocLen), nullptr);
        EXPECT_EQ(allocLen, len);
    }
    u32 allocLen = 5;
    char* buffer = pool._Alloc(allocLen);
    EXPECT_NE(buffer, nullptr);
    pool._Free(buffer, allocLen);
}

} // namespace
