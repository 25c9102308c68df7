#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/memory/TarskSmallAlloc.h"
#include "tests/foundation/memory/PageSource.h"

namespace
{

using TestSupport::PageSource;

class SmallHeap : public ::testing::Test
{
protected:
    void TearDown() override
    {
        TarskSmallAlloc::SetFailCountdown(0);
        TarskSmallAlloc::DeInit();
        EXPECT_TRUE(m_Pages.m_Live.empty());
    }

    std::vector<u32> FreeSizes(u32 page = 0)
    {
        std::vector<u32> sizes(512);
        sizes.resize(TarskSmallAlloc::GetFreeBlockSizes(page, sizes.data(), 512));
        return sizes;
    }

    PageSource m_Pages;
};

TEST_F(SmallHeap, RequestSizesTakeEvenBlocksUpTo254)
{
    ASSERT_TRUE(TarskSmallAlloc::Init(&m_Pages, 65536, 4096));
    EXPECT_STREQ(m_Pages.m_Names.at(0), "TarskSmallAlloc::PageCreate::");
    const struct
    {
        u32 request, block;
    } cases[] = {{0, 8}, {1, 8}, {5, 8}, {6, 8}, {7, 10}, {8, 10}, {100, 102}, {251, 254}, {252, 254}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(TarskSmallAlloc::BlockSizeFor(c.request), c.block) << c.request;
        void* p = TarskSmallAlloc::Alloc(c.request);
        ASSERT_NE(p, nullptr) << c.request;
        EXPECT_EQ(TarskSmallAlloc::GetBlockSize(p), c.block) << c.request;
        std::memset(p, 0xA5, c.request); // the whole request is usable
        TarskSmallAlloc::DeAlloc(p);
    }
    EXPECT_EQ(TarskSmallAlloc::Alloc(253), nullptr);
    EXPECT_EQ(TarskSmallAlloc::Alloc(100000), nullptr);
    EXPECT_EQ(TarskSmallAlloc::GetPageCount(), 1u);
    EXPECT_EQ(TarskSmallAlloc::GetAllocCount(), 0);
    TarskSmallAlloc::DeAlloc(nullptr);
}

// A page whose free area is exactly t bytes shows how a free range is re-linked.
TEST_F(SmallHeap, FreeRangesRelinkAsEvenBlocks)
{
    const struct
    {
        u32 range;
        std::vector<u32> sizes; // free blocks in bin order
    } cases[] = {{254, {254}},      {260, {130, 130}}, {258, {128, 130}},
                 {262, {130, 132}}, {264, {10, 254}},  {520, {12, 254, 254}}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(
            TarskSmallAlloc::Init(&m_Pages, TarskSmallAlloc::GetPageHeaderSize() + 16 + c.range, 4096));
        EXPECT_EQ(FreeSizes(), c.sizes) << c.range;

        // Taking every free block and giving them back merges them into the
        // same range, re-linked the same way.
        std::vector<void*> held;
        for (u32 s : c.sizes)
            held.push_back(TarskSmallAlloc::Alloc(s - 2));
        EXPECT_TRUE(FreeSizes().empty()) << c.range;
        for (void* p : held)
            TarskSmallAlloc::DeAlloc(p);
        EXPECT_EQ(FreeSizes(), c.sizes) << c.range;
        TarskSmallAlloc::DeInit();
    }
}

TEST_F(SmallHeap, SplitTakesTheTailAndExactFitsComeFirst)
{
    ASSERT_TRUE(TarskSmallAlloc::Init(&m_Pages, TarskSmallAlloc::GetPageHeaderSize() + 16 + 254, 4096));
    u8* a = static_cast<u8*>(TarskSmallAlloc::Alloc(98)); // 100 from the 254: 154 stays in front
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(FreeSizes(), std::vector<u32>{154});
    u8* b = static_cast<u8*>(TarskSmallAlloc::Alloc(146)); // 148: a remainder of 6 is not split off
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(TarskSmallAlloc::GetBlockSize(b), 154u);
    EXPECT_EQ(b + 154, a);
    EXPECT_TRUE(FreeSizes().empty());
    TarskSmallAlloc::DeAlloc(a);
    EXPECT_EQ(FreeSizes(), std::vector<u32>{100});
    EXPECT_EQ(TarskSmallAlloc::Alloc(98), a) << "the exact fit";
    TarskSmallAlloc::DeAlloc(a);
    TarskSmallAlloc::DeAlloc(b);
    EXPECT_EQ(FreeSizes(), std::vector<u32>{254});
}

TEST_F(SmallHeap, EmptiedGrowthPagesAreGivenBackTheMainPageKept)
{
    ASSERT_TRUE(TarskSmallAlloc::Init(&m_Pages, TarskSmallAlloc::GetPageHeaderSize() + 16 + 254, 1024));
    void* first = TarskSmallAlloc::Alloc(252);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TarskSmallAlloc::GetPageCount(), 1u);
    void* grown = TarskSmallAlloc::Alloc(10);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(TarskSmallAlloc::GetPageCount(), 2u);
    EXPECT_EQ(m_Pages.m_Live.size(), 2u);
    TarskSmallAlloc::DeAlloc(grown);
    EXPECT_EQ(TarskSmallAlloc::GetPageCount(), 1u);
    EXPECT_EQ(m_Pages.m_Live.size(), 1u);
    TarskSmallAlloc::DeAlloc(first);
    EXPECT_EQ(TarskSmallAlloc::GetPageCount(), 1u) << "the main page stays";

    // No growth page to be had: null, and the heap is as it was.
    EXPECT_NE(TarskSmallAlloc::Alloc(252), nullptr);
    m_Pages.m_Fail = true;
    EXPECT_EQ(TarskSmallAlloc::Alloc(10), nullptr);
    EXPECT_EQ(TarskSmallAlloc::GetPageCount(), 1u);
}

// Given back while blocks are still held: no more requests, and each page
// goes back when its last block does, the main page too.
TEST_F(SmallHeap, AHeapGivenBackWhileBlocksAreHeldWaitsForThem)
{
    ASSERT_TRUE(TarskSmallAlloc::Init(&m_Pages, TarskSmallAlloc::GetPageHeaderSize() + 16 + 254, 1024));
    void* first = TarskSmallAlloc::Alloc(100);
    void* grown = TarskSmallAlloc::Alloc(200);
    void* spare = TarskSmallAlloc::Alloc(10);
    ASSERT_TRUE(first != nullptr && grown != nullptr && spare != nullptr);
    TarskSmallAlloc::DeAlloc(spare);
    ASSERT_EQ(TarskSmallAlloc::GetPageCount(), 2u);

    TarskSmallAlloc::DeInitWhenFree();
    EXPECT_FALSE(TarskSmallAlloc::IsInitialised());
    EXPECT_EQ(TarskSmallAlloc::Alloc(10), nullptr);
    EXPECT_EQ(TarskSmallAlloc::AlignedAlloc(10, 4), nullptr);
    EXPECT_EQ(TarskSmallAlloc::GetPageCount(), 2u);
    EXPECT_FALSE(TarskSmallAlloc::Init(&m_Pages, 4096, 1024)) << "not set up again over held blocks";
    EXPECT_EQ(TarskSmallAlloc::GetPageCount(), 2u);
    std::memset(first, 0x5A, 100); // still the holder's
    TarskSmallAlloc::DeAlloc(first);
    EXPECT_EQ(TarskSmallAlloc::GetPageCount(), 1u);
    EXPECT_EQ(m_Pages.m_Live.size(), 1u);
    TarskSmallAlloc::DeAlloc(grown);
    EXPECT_EQ(TarskSmallAlloc::GetPageCount(), 0u);
    EXPECT_TRUE(m_Pages.m_Live.empty());

    // A page already empty when the heap is given back goes at once: here the
    // main page, which no later free would empty.
    ASSERT_TRUE(TarskSmallAlloc::Init(&m_Pages, TarskSmallAlloc::GetPageHeaderSize() + 16 + 254, 1024));
    first = TarskSmallAlloc::Alloc(100);
    grown = TarskSmallAlloc::Alloc(200);
    ASSERT_TRUE(first != nullptr && grown != nullptr);
    ASSERT_EQ(TarskSmallAlloc::GetPageCount(), 2u);
    TarskSmallAlloc::DeAlloc(first);
    TarskSmallAlloc::DeInitWhenFree();
    EXPECT_EQ(TarskSmallAlloc::GetPageCount(), 1u);
    EXPECT_EQ(m_Pages.m_Live.size(), 1u);
    TarskSmallAlloc::DeAlloc(grown);
    EXPECT_EQ(TarskSmallAlloc::GetPageCount(), 0u);
    EXPECT_TRUE(m_Pages.m_Live.empty());

    // A heap set up again works as before; with nothing held it goes at once.
    ASSERT_TRUE(TarskSmallAlloc::Init(&m_Pages, 4096, 1024));
    void* again = TarskSmallAlloc::Alloc(10);
    ASSERT_NE(again, nullptr);
    TarskSmallAlloc::DeAlloc(again);
    TarskSmallAlloc::DeInitWhenFree();
    EXPECT_TRUE(m_Pages.m_Live.empty());
    EXPECT_EQ(TarskSmallAlloc::Alloc(10), nullptr);
}

// Pages that go from the end of the list or from its middle leave it whole:
// a new page joins after the last one left, and every block is found on its
// page when it is freed, in any order.
TEST_F(SmallHeap, PagesGoFromTheEndOrTheMiddleAndNewOnesJoinTheEnd)
{
    // Every page holds one 254-byte block and nothing else.
    const u32 pageSize = TarskSmallAlloc::GetPageHeaderSize() + 16 + 254;
    ASSERT_TRUE(TarskSmallAlloc::Init(&m_Pages, pageSize, pageSize));
    std::vector<void*> blocks;
    for (u32 i = 0; i < 5; ++i)
    {
        blocks.push_back(TarskSmallAlloc::Alloc(252));
        ASSERT_NE(blocks.back(), nullptr);
    }
    ASSERT_EQ(TarskSmallAlloc::GetPageCount(), 5u);
    TarskSmallAlloc::DeAlloc(blocks[4]); // the last page
    TarskSmallAlloc::DeAlloc(blocks[2]); // one in the middle
    EXPECT_EQ(TarskSmallAlloc::GetPageCount(), 3u);
    blocks[4] = TarskSmallAlloc::Alloc(252);
    blocks[2] = TarskSmallAlloc::Alloc(252);
    ASSERT_TRUE(blocks[4] != nullptr && blocks[2] != nullptr);
    EXPECT_EQ(TarskSmallAlloc::GetPageCount(), 5u);
    void* main = blocks[0];
    for (const u32 i : {3u, 1u, 4u, 2u, 0u})
    {
        TarskSmallAlloc::DeAlloc(blocks[i]);
        blocks[i] = nullptr;
    }
    EXPECT_EQ(TarskSmallAlloc::GetPageCount(), 1u);
    EXPECT_EQ(m_Pages.m_Live.size(), 1u);
    EXPECT_EQ(TarskSmallAlloc::Alloc(252), main) << "the main page is the first";
    EXPECT_NE(TarskSmallAlloc::Alloc(252), nullptr);
    EXPECT_EQ(TarskSmallAlloc::GetPageCount(), 2u);
}

// More pages than the heap's page index holds, freed in a random order and
// made again: every block is found on its page when it is freed, and a
// pointer no page holds still stops the program.
TEST_F(SmallHeap, BlocksFindTheirPagesHoweverManyPagesThereAre)
{
    const u32 pageSize = TarskSmallAlloc::GetPageHeaderSize() + 16 + 254;
    ASSERT_TRUE(TarskSmallAlloc::Init(&m_Pages, pageSize, pageSize));
    void* main = TarskSmallAlloc::Alloc(252); // the main page's one block
    ASSERT_NE(main, nullptr);
    std::mt19937 random(11);
    std::vector<void*> held; // one a growth page
    for (const u32 count : {1100u, 1300u, 1500u})
    {
        while (held.size() < count)
        {
            held.push_back(TarskSmallAlloc::Alloc(252));
            ASSERT_NE(held.back(), nullptr);
        }
        EXPECT_EQ(TarskSmallAlloc::GetPageCount(), count + 1);
        std::shuffle(held.begin(), held.end(), random);
        while (held.size() > count / 3)
        {
            TarskSmallAlloc::DeAlloc(held.back());
            held.pop_back();
        }
        EXPECT_EQ(TarskSmallAlloc::GetPageCount(), held.size() + 1);
    }
    static u8 foreign[64];
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(TarskSmallAlloc::DeAlloc(foreign + 8), "not handed out");
    for (void* p : held)
        TarskSmallAlloc::DeAlloc(p);
    TarskSmallAlloc::DeAlloc(main);
    EXPECT_EQ(TarskSmallAlloc::GetPageCount(), 1u);
    EXPECT_EQ(m_Pages.m_Live.size(), 1u);
}

// Over many pages, fragmented by frees in a random order, every request takes
// its block where the page-order rule says, read off the pages' free blocks
// before it: the first page with a free block of exactly its size; else the
// first page with a larger one (its smallest), split; else a new page.
TEST_F(SmallHeap, RequestsOverManyPagesFollowThePageOrder)
{
    ASSERT_TRUE(TarskSmallAlloc::Init(&m_Pages, 4096, 1024));
    const auto snapshot = [this]
    {
        std::vector<std::vector<u32>> pages;
        for (u32 i = 0; i < TarskSmallAlloc::GetPageCount(); ++i)
        {
            pages.push_back(FreeSizes(i));
            std::sort(pages.back().begin(), pages.back().end());
        }
        return pages;
    };
    std::mt19937 random(7);
    std::vector<void*> held;
    u32 splits = 0, exact = 0, grown = 0;
    for (u32 step = 0; step < 3000; ++step)
    {
        if (!held.empty() && random() % 5 < 2)
        {
            const size_t at = random() % held.size();
            TarskSmallAlloc::DeAlloc(held[at]);
            held[at] = held.back();
            held.pop_back();
            continue;
        }
        const u32 request = 1 + random() % 120;
        const u32 block = TarskSmallAlloc::BlockSizeFor(request);
        const auto before = snapshot();
        auto expected = before;
        size_t page = 0;
        while (page < before.size() &&
               std::find(before[page].begin(), before[page].end(), block) == before[page].end())
            ++page;
        if (page < before.size())
        {
            ++exact;
            expected[page].erase(std::find(expected[page].begin(), expected[page].end(), block));
        }
        else
        {
            page = 0;
            while (page < before.size() && (before[page].empty() || before[page].back() < block))
                ++page;
            if (page == before.size())
            {
                ++grown;
                expected.emplace_back(); // a new page, split like the others
            }
            else
            {
                ++splits;
                auto& sizes = expected[page];
                const auto found = std::lower_bound(sizes.begin(), sizes.end(), block);
                const u32 rest = *found - block;
                sizes.erase(found);
                if (rest >= TarskSmallAlloc::kMinBlockSize)
                    sizes.insert(std::lower_bound(sizes.begin(), sizes.end(), rest), rest);
            }
        }
        void* p = TarskSmallAlloc::Alloc(request);
        ASSERT_NE(p, nullptr) << step;
        held.push_back(p);
        auto after = snapshot();
        ASSERT_EQ(after.size(), expected.size()) << step;
        if (page == before.size())
            after.back() = expected.back() = {}; // the new page's rest is its own
        ASSERT_EQ(after, expected) << "step " << step << ", block " << block;
    }
    EXPECT_GT(TarskSmallAlloc::GetPageCount(), 20u);
    EXPECT_GT(exact, 100u);
    EXPECT_GT(splits, 100u);
    EXPECT_GT(grown, 20u);
    for (void* p : held)
        TarskSmallAlloc::DeAlloc(p);
    EXPECT_EQ(TarskSmallAlloc::GetPageCount(), 1u);
}

TEST_F(SmallHeap, InitRefusesSizesWithoutADataAreaAndFailedPages)
{
    EXPECT_FALSE(TarskSmallAlloc::Init(&m_Pages, 16, 4096));
    EXPECT_FALSE(TarskSmallAlloc::Init(&m_Pages, TarskSmallAlloc::GetPageHeaderSize() + 65536, 4096));
    m_Pages.m_Fail = true;
    EXPECT_FALSE(TarskSmallAlloc::Init(&m_Pages, 65536, 4096));
    EXPECT_FALSE(TarskSmallAlloc::IsInitialised());
    EXPECT_EQ(TarskSmallAlloc::Alloc(4), nullptr);
}

TEST_F(SmallHeap, AlignedBlocksKeepTheirDistanceInFront)
{
    ASSERT_TRUE(TarskSmallAlloc::Init(&m_Pages, 65536, 4096));
    std::vector<void*> held;
    for (int i = 0; i < 40; ++i)
    {
        u8* q = static_cast<u8*>(TarskSmallAlloc::AlignedAlloc(10, 16));
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % 16, 0u);
        EXPECT_GE(q[-1], 1);
        EXPECT_LE(q[-1], 16);
        std::memset(q, 0x5A, 10);
        held.push_back(q);
        held.push_back(TarskSmallAlloc::Alloc(static_cast<u32>(i % 7))); // shifts the next start
    }
    EXPECT_EQ(TarskSmallAlloc::AlignedAlloc(239, 16), nullptr); // 239 + 16 = 255
    EXPECT_EQ(TarskSmallAlloc::AlignedAlloc(237, 16), nullptr); // a 253-byte request
    EXPECT_NE(TarskSmallAlloc::AlignedAlloc(236, 16), nullptr);
    EXPECT_EQ(TarskSmallAlloc::AlignedAlloc(8, 3), nullptr);
    for (size_t i = 0; i < held.size(); i += 2)
    {
        TarskSmallAlloc::AlignedDeAlloc(held[i]);
        TarskSmallAlloc::DeAlloc(held[i + 1]);
    }
    EXPECT_EQ(TarskSmallAlloc::GetAllocCount(), 1);
}

TEST_F(SmallHeap, TheFailureKnobRefusesOneRequest)
{
    ASSERT_TRUE(TarskSmallAlloc::Init(&m_Pages, 65536, 4096));
    TarskSmallAlloc::SetFailCountdown(2);
    void* a = TarskSmallAlloc::Alloc(8);
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(TarskSmallAlloc::Alloc(8), nullptr);
    void* b = TarskSmallAlloc::Alloc(8);
    EXPECT_NE(b, nullptr);
    TarskSmallAlloc::DeAlloc(a);
    TarskSmallAlloc::DeAlloc(b);
}

[[maybe_unused]] void Touch(u8* p)
{
    *static_cast<volatile u8*>(p) = 1;
}

using SmallHeapDeathTest = SmallHeap;

TEST_F(SmallHeapDeathTest, SanitizerReportsOverflowAndUseAfterFree)
{
#ifndef TENURA_ASAN
    GTEST_SKIP() << "needs the sanitizer build";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_TRUE(TarskSmallAlloc::Init(&m_Pages, 65536, 4096));
    // 62-byte blocks take 64 bytes each: the next block's size mark sits in
    // the granule after the last usable byte.
    u8* p = static_cast<u8*>(TarskSmallAlloc::AlignedAlloc(54, 8));
    void* next = TarskSmallAlloc::AlignedAlloc(54, 8);
    ASSERT_NE(p, nullptr);
    Touch(p);
    Touch(p + 53);
    u8* block = p - p[-1] - 1;
    EXPECT_DEATH(Touch(block + 64), "use-after-poison");
    TarskSmallAlloc::AlignedDeAlloc(p);
    EXPECT_DEATH(Touch(p + 8), "use-after-poison");
    TarskSmallAlloc::AlignedDeAlloc(next);
#endif
}

TEST_F(SmallHeapDeathTest, ForeignOrTwiceFreedBlocksStopTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_TRUE(TarskSmallAlloc::Init(&m_Pages, 65536, 4096));
    u8* p = static_cast<u8*>(TarskSmallAlloc::Alloc(20));
    ASSERT_NE(p, nullptr);
    static u8 foreign[64];
    EXPECT_DEATH(TarskSmallAlloc::DeAlloc(foreign + 8), "not handed out");
    EXPECT_DEATH(TarskSmallAlloc::DeAlloc(p + 2), "not a block in use");
    // The first guard block looks like a block in use; it is still refused.
    u8* firstData =
        reinterpret_cast<u8*>(m_Pages.m_Live.begin()->first) + TarskSmallAlloc::GetPageHeaderSize();
    EXPECT_DEATH(TarskSmallAlloc::DeAlloc(firstData + 1), "not a block in use");
    TarskSmallAlloc::DeAlloc(p);
    EXPECT_DEATH(TarskSmallAlloc::DeAlloc(p), "not a block in use");
}

} // namespace
