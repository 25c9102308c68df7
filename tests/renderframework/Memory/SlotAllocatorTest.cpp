/*
 * Exercises a pool of fixed-size slots against a parent allocator that records what it hands out.
 * A set bit in an array of 32-bit words marks a taken slot, and a run of slots also has its length
 * stored under its first slot. When no slot or run fits, the policy given to Init decides between
 * a block from the parent and null. After every test the fixture shuts its pool and expects the
 * parent to have everything back.
 */
#include "renderframework/Memory/SlotAllocator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

namespace
{

// A parent that counts its live blocks and can refuse from the n-th request on.
class CountingParent final : public Jx::Allocator::ITaggedAllocator
{
public:
    using ITaggedAllocator::Alloc;
    void* Alloc(u32 size, const char* name, u32 flags) override { return Alloc(size, name, flags, 8, 0); }
    void* Alloc(u32 size, const char* name, u32, u32, u32) override
    {
        names.push_back(name != nullptr ? name : "");
        // Requests count from 0, and only while refusing is switched on: with refuseFrom = 1 the
        // first passes (0 >= 1 is false) and later ones get null.
        if (refuseFrom >= 0 && requests++ >= refuseFrom)
        {
            return nullptr;
        }
        void* block = std::malloc(size == 0 ? 1 : size);
        live.insert(block);
        return block;
    }
    void* Alloc(u32 size, const Jx::TagValuePair&) override { return Alloc(size, nullptr, 0); }
    void Free(void* block, u32) override
    {
        // On an unknown or already returned block the failed assertion leaves the function, so
        // std::free is not reached.
        ASSERT_EQ(live.erase(block), 1u);
        std::free(block);
    }
    int AddRef() override { return 1; }
    int Release() override { return 1; }

    std::set<void*> live;
    std::vector<std::string> names;
    int refuseFrom = -1;
    int requests = 0;
};

// Division rounds down, so an address within a slot gives that slot's number: 50 bytes past the
// base with 16-byte slots is slot 3.
u32 SlotOf(const cSlotAllocator& pool, const void* p)
{
    return static_cast<u32>((static_cast<const u8*>(p) - pool.GetSlotBase()) / pool.GetSlotSize());
}

class SlotAllocatorTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // DeInit must also accept a pool that is already shut, as BitWordsOfTheUsersPools leaves
        // it.
        pool.DeInit();
        EXPECT_TRUE(parent.live.empty());
    }
    CountingParent parent;
    cSlotAllocator pool;
};

TEST_F(SlotAllocatorTest, BitWordsOfTheUsersPools)
{
    struct Case
    {
        unsigned long slotSize, slots;
        // One bit per slot, rounded up to whole words: 320 slots need 10, 40 need 2.
        u32 words;
    };
    for (const Case c :
         {Case{784, 256, 8}, Case{36, 320, 10}, Case{2272, 64, 2}, Case{64, 8, 1}, Case{8, 40, 2}})
    {
        ASSERT_TRUE(pool.Init("pool", c.slotSize, c.slots, &parent, cSlotAllocator::SFB_HEAPALLOC));
        EXPECT_EQ(pool.GetSlotChunks(), c.words) << c.slots;
        EXPECT_EQ(parent.live.size(), 3u);
        EXPECT_EQ(parent.names.front(), "cSlotAllocator::Init");
        pool.DeInit();
        EXPECT_TRUE(parent.live.empty());
    }
}

TEST_F(SlotAllocatorTest, FullPoolOverflowsToTheParentOrFails)
{
    ASSERT_TRUE(pool.Init("pool", 16, 40, &parent, cSlotAllocator::SFB_HEAPALLOC));
    std::vector<void*> blocks;
    for (int i = 0; i < 40; ++i)
    {
        blocks.push_back(pool.SlotAlloc());
        EXPECT_EQ(SlotOf(pool, blocks.back()), static_cast<u32>(i));
    }
    EXPECT_EQ(pool.GetSlotBits()[1], 0xFFu); // bits 8 to 31 stay clear
    void* overflow = pool.Alloc(16, "x", 0);
    ASSERT_NE(overflow, nullptr);
    EXPECT_GE(SlotOf(pool, overflow), 40u);
    EXPECT_EQ(pool.GetAllocCount(), 1);
    EXPECT_EQ(parent.names.back(), "cSlotAllocator::SlotAlloc");
    pool.Free(overflow, 0);
    EXPECT_EQ(pool.GetAllocCount(), 0);
    // Returning the parent's block clears no slot bit; Free has only the address to tell the two
    // kinds apart, as the size passed is 0.
    EXPECT_EQ(pool.GetSlotUsedCount(), 40);
    EXPECT_EQ(pool.GetSlotBits()[0], 0xFFFFFFFFu);
    void* run = pool.MultiSlotAlloc(48);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(parent.live.count(run), 1u);
    EXPECT_EQ(pool.GetAllocCount(), 1);
    pool.Free(run, 0);
    for (void* p : blocks)
    {
        pool.Free(p, 0);
    }
    EXPECT_EQ(pool.GetSlotUsedCount(), 0);
    EXPECT_EQ(pool.GetAllocCount(), 0);

    cSlotAllocator failing;
    ASSERT_TRUE(failing.Init("fail", 16, 2, &parent, cSlotAllocator::SFB_FAIL));
    void* a = failing.SlotAlloc();
    void* b = failing.SlotAlloc();
    EXPECT_EQ(failing.SlotAlloc(), nullptr);
    EXPECT_EQ(failing.MultiSlotAlloc(32), nullptr);
    EXPECT_EQ(failing.GetAllocCount(), 0);
    failing.Free(a, 0);
    failing.Free(b, 0);
    failing.DeInit();
}

TEST_F(SlotAllocatorTest, RunsTakeTheFirstGapThatFits)
{
    ASSERT_TRUE(pool.Init("pool", 16, 64, &parent, cSlotAllocator::SFB_FAIL));
    void* s0 = pool.SlotAlloc();
    void* s1 = pool.SlotAlloc();
    void* s2 = pool.SlotAlloc();
    pool.Free(s1, 0);
    void* run = pool.MultiSlotAlloc(17); // slot size + 1 → two slots
    // Slot 1 is free but too narrow for two, so the run takes slots 3 and 4.
    EXPECT_EQ(SlotOf(pool, run), 3u);
    EXPECT_EQ(pool.GetMultiCount(3), 2);
    EXPECT_EQ(pool.GetSlotUsedCount(), 4);
    pool.Free(run, 0);
    EXPECT_EQ(pool.GetSlotUsedCount(), 2);
    EXPECT_EQ(pool.GetSlotBits()[0], 0b101u);
    pool.Free(s0, 0);
    pool.Free(s2, 0);

    // A run crosses from one bit word into the next.
    for (int i = 0; i < 30; ++i)
    {
        pool.SlotAlloc();
    }
    void* cross = pool.MultiSlotAlloc(48);
    // Slots 0 to 29 are taken, so the three slots are bits 30 and 31 of the first word and bit 0
    // of the second.
    EXPECT_EQ(SlotOf(pool, cross), 30u);
    EXPECT_EQ(pool.GetSlotBits()[0], 0xFFFFFFFFu);
    EXPECT_EQ(pool.GetSlotBits()[1], 1u);
    pool.Free(cross, 0);
    EXPECT_EQ(pool.GetSlotBits()[0], 0x3FFFFFFFu);
    EXPECT_EQ(pool.GetSlotBits()[1], 0u);
    // A run never reaches past the last slot.
    EXPECT_EQ(pool.MultiSlotAlloc(16 * 35), nullptr);
}

TEST_F(SlotAllocatorTest, ZeroBytesTouchNothing)
{
    ASSERT_TRUE(pool.Init("pool", 16, 8, &parent, cSlotAllocator::SFB_HEAPALLOC));
    void* run = pool.MultiSlotAlloc(32);
    const u32 bits = pool.GetSlotBits()[0];
    EXPECT_EQ(pool.MultiSlotAlloc(0), nullptr);
    EXPECT_EQ(pool.Alloc(0, "zero", 0), nullptr);
    EXPECT_EQ(pool.GetSlotBits()[0], bits);
    // The length stored for the run at slot 0 must survive, since the Free below relies on it to
    // clear both slots.
    EXPECT_EQ(pool.GetMultiCount(0), 2);
    EXPECT_EQ(pool.GetSlotUsedCount(), 2);
    EXPECT_EQ(pool.GetAllocCount(), 0);
    pool.Free(run, 0);
}

TEST_F(SlotAllocatorTest, InitFailsWhenTheParentLacksMemory)
{
    for (int refuse = 0; refuse < 3; ++refuse)
    {
        parent.refuseFrom = refuse;
        parent.requests = 0;
        // With refuse = 2 the parent has already granted two blocks when Init fails, and both must
        // go back.
        EXPECT_FALSE(pool.Init("pool", 16, 64, &parent, cSlotAllocator::SFB_HEAPALLOC)) << refuse;
        EXPECT_TRUE(parent.live.empty());
        EXPECT_EQ(pool.SlotAlloc(), nullptr);
    }
    parent.refuseFrom = -1;
    // Caller memory: only the two arrays come from the parent.
    alignas(16) u8 memory[16 * 4];
    ASSERT_TRUE(pool.Init("own", 16, 4, memory, &parent, cSlotAllocator::SFB_FAIL));
    EXPECT_EQ(parent.live.size(), 2u);
    EXPECT_EQ(pool.SlotAlloc(), memory);
    pool.Free(memory, 0);
}

TEST_F(SlotAllocatorTest, SecondOrInteriorFreeIsCaughtInCheckedBuilds)
{
#ifdef NDEBUG
    GTEST_SKIP() << "checked builds only";
#else
    ASSERT_TRUE(pool.Init("pool", 16, 8, &parent, cSlotAllocator::SFB_FAIL));
    void* single = pool.SlotAlloc();
    u8* run = static_cast<u8*>(pool.MultiSlotAlloc(48));
    pool.Free(single, 0);
    // EXPECT_DEATH runs the call in a child process, so the pool here stays intact and the run can
    // still be freed below.
    EXPECT_DEATH(pool.Free(single, 0), "freed twice");
    // The run fills slots 1 to 3: 16 bytes in is the start of slot 2, while 1 byte in is no slot's
    // start.
    EXPECT_DEATH(pool.Free(run + 16, 0), "inside an allocation");
    EXPECT_DEATH(pool.Free(run + 1, 0), "inside an allocation");
    pool.Free(run, 0);
#endif
}

} // namespace
