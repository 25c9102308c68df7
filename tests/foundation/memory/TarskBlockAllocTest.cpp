/*
 * Runs cTarskBlockAlloc over a recording host allocator and checks its pool of equal blocks: one
 * host allocation split up, a bitmap marking used blocks, and refusal of bad frees and bad setups.
 * Alloc hands out blocks only after a successful Init, and DeInit returns the memory to the host.
 * The tests declare the host before the pool, so it outlives the pool.
 */
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/memory/TarskBlockAlloc.h"

namespace
{

// Host memory, with every live block and its size recorded.
class HostAllocator final : public Jx::Allocator::ITaggedAllocator
{
public:
    void* Alloc(u32 size, const char* name, u32 flags) override { return Alloc(size, name, flags, 16, 0); }
    void* Alloc(u32 size, const char*, u32, u32 align, u32) override
    {
        if (m_Fail)
        {
            return nullptr;
        }
        // std::aligned_alloc expects a size that is a multiple of the alignment, so for 16 the
        // size is rounded up: 100 becomes 115 / 16 * 16 = 112.
        void* block = std::aligned_alloc(align < 16 ? 16 : align, (size + 15) / 16 * 16);
        m_Live.insert(block);
        return block;
    }
    void* Alloc(u32 size, const Jx::TagValuePair&) override { return Alloc(size, nullptr, 0); }
    void Free(void* block, u32) override
    {
        m_Live.erase(block);
        std::free(block);
    }
    int AddRef() override { return 1; }
    int Release() override { return 1; }

    std::set<void*> m_Live;
    bool m_Fail = false;
};

TEST(TarskBlockAlloc, HandsOutEveryBlockOnceThenNull)
{
    HostAllocator host;
    cTarskBlockAlloc blocks;
    ASSERT_TRUE(blocks.Init(&host, 40, 64));
    EXPECT_EQ(host.m_Live.size(), 1u) << "one allocation for all blocks";
    // The block size is rounded up to a multiple of 16, here 40 to 48, which keeps the addresses
    // checked below on 16-byte boundaries.
    EXPECT_EQ(blocks.GetBlockSize(), 48u);

    std::set<std::uintptr_t> seen;
    std::vector<void*> held;
    for (int i = 0; i < 64; ++i)
    {
        void* b = blocks.Alloc();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 16, 0u);
        EXPECT_TRUE(seen.insert(reinterpret_cast<std::uintptr_t>(b)).second);
        held.push_back(b);
    }
    for (std::uintptr_t a : seen)
    {
        EXPECT_TRUE(seen.upper_bound(a) == seen.end() || *seen.upper_bound(a) >= a + 40) << "blocks overlap";
    }
    EXPECT_EQ(blocks.Alloc(), nullptr);
    EXPECT_EQ(blocks.GetUsedCount(), 64u);

    // With all 64 blocks out, the freed one is the only one left, so the next Alloc must return
    // it.
    EXPECT_TRUE(blocks.DeAlloc(held[37]));
    EXPECT_EQ(blocks.Alloc(), held[37]);

    blocks.DeInit();
    EXPECT_TRUE(host.m_Live.empty());
    EXPECT_EQ(blocks.Alloc(), nullptr);
}

// The search starts at the bitmap word the last block came from, so a block
// freed in an earlier word waits until the later words are full.
TEST(TarskBlockAlloc, SearchesOnFromTheWordOfTheLastBlock)
{
    HostAllocator host;
    cTarskBlockAlloc blocks;
    ASSERT_TRUE(blocks.Init(&host, 16, 64));
    std::vector<u8*> held;
    for (int i = 0; i < 34; ++i)
    {
        held.push_back(static_cast<u8*>(blocks.Alloc()));
    }
    const auto index = [&](const void* b) { return (static_cast<const u8*>(b) - held[0]) / 16; };
    EXPECT_EQ(index(held[32]), 32);
    EXPECT_EQ(index(held[33]), 33);
    ASSERT_TRUE(blocks.DeAlloc(held[5]));
    EXPECT_EQ(index(blocks.Alloc()), 34) << "word 1 first";
    // Blocks 35 to 63 use up word 1, which covers 32 to 63, and leave only block 5 free.
    for (int i = 35; i < 64; ++i)
    {
        ASSERT_NE(blocks.Alloc(), nullptr);
    }
    EXPECT_EQ(blocks.Alloc(), held[5]) << "then round to word 0";
    EXPECT_EQ(blocks.Alloc(), nullptr);
}

TEST(TarskBlockAlloc, RefusesForeignMisalignedAndFreeBlocks)
{
    HostAllocator host;
    cTarskBlockAlloc blocks;
    ASSERT_TRUE(blocks.Init(&host, 16, 33)); // a count that is not a whole bitmap word
    std::vector<void*> held;
    // 33 blocks take one full bitmap word and one bit of the next. The loop would run past 33 if
    // the spare bits counted as free blocks.
    while (void* b = blocks.Alloc())
    {
        held.push_back(b);
    }
    EXPECT_EQ(held.size(), 33u);
    int local = 0;
    EXPECT_FALSE(blocks.DeAlloc(&local));
    EXPECT_FALSE(blocks.DeAlloc(static_cast<u8*>(held[1]) + 4));
    EXPECT_FALSE(blocks.DeAlloc(nullptr));
    EXPECT_TRUE(blocks.DeAlloc(held[32]));
    EXPECT_FALSE(blocks.DeAlloc(held[32])) << "already free";
    EXPECT_EQ(blocks.GetUsedCount(), 32u);
}

TEST(TarskBlockAlloc, FailsWithoutMemoryOrSizes)
{
    HostAllocator host;
    cTarskBlockAlloc blocks;
    EXPECT_FALSE(blocks.Init(nullptr, 16, 4));
    EXPECT_FALSE(blocks.Init(&host, 0, 4));
    EXPECT_FALSE(blocks.Init(&host, 16, 0));
    host.m_Fail = true;
    EXPECT_FALSE(blocks.Init(&host, 16, 4));
    EXPECT_EQ(blocks.Alloc(), nullptr);
}

} // namespace
