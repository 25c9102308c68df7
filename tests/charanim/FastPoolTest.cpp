// The block pool: its blocks, the order they come out in, and the failure
// handler it falls back on.
#include <gtest/gtest.h>

#include <vector>

#include "charanim/FastPool.h"

namespace
{

using PELK::Framework::FastPool;

// Records what the pool asks of its handler and answers each request with the same spare buffer,
// so a test can recognise a handler's block by its address.
struct Fallback final : PELK::Framework::MemFailureHandler
{
    void* Allocate(unsigned long entrySize, unsigned long align, FastPool* pool) override
    {
        asked.push_back({entrySize, align});
        (void)pool;
        return &spare;
    }
    void Free(void* block) override { freed.push_back(block); }
    struct Ask
    {
        unsigned long size;
        unsigned long align;
    };
    std::vector<Ask> asked;
    std::vector<void*> freed;
    alignas(8) unsigned char spare[16] = {};
};

TEST(FastPools, EntriesRoundUpToTheirAlignment)
{
    struct Case
    {
        unsigned long size;
        unsigned long align;
        unsigned long actual;
    };
    // 12 at alignment 8 goes up to 16, while 12 at 2 is already a multiple and stays. Alignment 0
    // is accepted, and a 1-byte entry then still takes 4 bytes.
    for (const Case& c :
         {Case{12, 8, 16}, Case{12, 2, 12}, Case{1, 0, 4}, Case{16, 16, 16}, Case{17, 16, 32}})
        EXPECT_EQ(PELK::Framework::CalcActualEntrySize(c.size, c.align), c.actual)
            << c.size << " " << c.align;
}

TEST(FastPools, BlocksComeOutLastFirstAndGoBackOnTop)
{
    alignas(8) unsigned char region[100] = {};
    FastPool pool(region, sizeof region, 12, 8);
    EXPECT_EQ(pool.NumFree(), 6u) << "six blocks of 16 bytes";
    std::vector<void*> blocks;
    for (int i = 0; i < 6; ++i)
        blocks.push_back(pool.Alloc());
    // The first block out is the highest, at 5 * 16 = 80, and the sixth is the start of the
    // region.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(blocks[i], region + 80 - 16 * i) << i;
    EXPECT_EQ(pool.Alloc(), nullptr) << "empty, no handler";
    pool.Free(blocks[3]);
    pool.Free(blocks[1]);
    EXPECT_EQ(pool.NumFree(), 2u);
    EXPECT_EQ(pool.Alloc(), blocks[1]);
    EXPECT_EQ(pool.Alloc(), blocks[3]);
    // What no block of the pool is changes nothing.
    unsigned char outside[16];
    // None of these starts a block: region + 4 lies inside the first one, and region + 96 is a
    // multiple of 16 but begins the 4 bytes left over after six blocks.
    for (void* p : {static_cast<void*>(nullptr), static_cast<void*>(outside), static_cast<void*>(region + 4),
                    static_cast<void*>(region + 96)})
        pool.Free(p);
    EXPECT_EQ(pool.NumFree(), 0u);

    // A block given back twice goes on the list once and comes out once.
    pool.Free(blocks[2]);
    pool.Free(blocks[4]);
    // By now blocks[4] is on top of the list, so comparing with the top entry alone would not
    // catch this repeat.
    pool.Free(blocks[2]);
    pool.Free(blocks[4]);
    EXPECT_EQ(pool.NumFree(), 2u);
    EXPECT_EQ(pool.Alloc(), blocks[4]);
    EXPECT_EQ(pool.Alloc(), blocks[2]);
    EXPECT_EQ(pool.Alloc(), nullptr) << "handed out once each";
}

TEST(FastPools, AnEmptyPoolFallsBackOnItsHandler)
{
    alignas(8) unsigned char region[32] = {};
    // 32 bytes hold two blocks of 16, so the third Alloc is the first to reach the handler.
    FastPool pool(region, sizeof region, 12, 8);
    Fallback fallback;
    pool.SetFailureHandler(&fallback);
    void* first = pool.Alloc();
    void* second = pool.Alloc();
    void* third = pool.Alloc();
    EXPECT_EQ(third, fallback.spare);
    ASSERT_EQ(fallback.asked.size(), 1u);
    // The handler is told the entry size as given to the constructor, not the 16 bytes a block
    // takes.
    EXPECT_EQ(fallback.asked[0].size, 12u);
    EXPECT_EQ(fallback.asked[0].align, 8u);
    // With a handler set, a block from outside the region goes to it, while first returns to the
    // pool's own list.
    pool.Free(third);
    pool.Free(first);
    EXPECT_EQ(fallback.freed, std::vector<void*>{third});
    EXPECT_EQ(pool.NumFree(), 1u);
    (void)second;
    // A pool without a region, or whose entries do not fit, has no blocks.
    FastPool none(nullptr, 64, 8, 8);
    FastPool tooSmall(region, 4, 12, 8);
    EXPECT_EQ(none.Alloc(), nullptr);
    EXPECT_EQ(tooSmall.Alloc(), nullptr);
}

} // namespace
