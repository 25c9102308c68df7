/*
 * Checks the string pool at three levels: the program-wide instance before use, the bucket count
 * that a requested capacity leads to, and the node allocator. The first test reads shared global
 * state, so it holds only while nothing earlier in the process has left a string in that pool. The
 * other two build their own objects, with the pools placed over the event string heap.
 */
#include "foundation/events/StringPool.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/events/EventHandler.h"
#include "foundation/memory/GlobalAllocator.h"

namespace
{
using QXS::StringPool;
using QXS::StringPoolNodeAllocator;

TEST(StringPool, TheProgramsPoolHas256NodesOverTheEventStringHeap)
{
    const StringPool& pool = QXS::globalStringPool;
    EXPECT_EQ(pool.GetNodePool().GetCapacity(), 256u);
    EXPECT_EQ(pool.GetNodePool().GetFreeCount(), 256u);
    EXPECT_EQ(pool.GetBucketCapacity(), 256u);
    EXPECT_EQ(pool.GetBucketCount(), 0u);
    EXPECT_EQ(pool.GetSize(), 0u);
    EXPECT_EQ(&pool.GetHeap(), &QXS::GetEventStringHeap());
}

TEST(StringPool, BucketCapacityIsTheNextPowerOfTwo)
{
    const struct
    {
        // A capacity of 0 still gets one bucket, and 200 rounds up to 256. The node count is not
        // rounded: that pool has 200 free nodes over 256 buckets.
        u32 capacity;
        u32 buckets;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {200, 256}, {256, 256}, {257, 512}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.capacity);
        EXPECT_EQ(StringPool::NextPowerOfTwo(c.capacity), c.buckets);
        StringPool pool(c.capacity, QXS::GetEventStringHeap());
        EXPECT_EQ(pool.GetBucketCapacity(), c.buckets);
        EXPECT_EQ(pool.GetNodePool().GetFreeCount(), c.capacity);
    }
}

TEST(StringPool, NodeAllocatorHandsOutItsNodesOnlyForNodeSizedRequests)
{
    auto& global = KESTRA::GlobalAllocator::GetSingleton();
    StringPoolNodeAllocator nodes(3);
    std::vector<void*> taken;
    for (int i = 0; i < 3; ++i)
    {
        taken.push_back(nodes.allocate(StringPoolNodeAllocator::kNodeSize));
        EXPECT_TRUE(nodes.IsNode(taken.back()));
    }
    EXPECT_EQ(nodes.GetFreeCount(), 0u);
    // The block is used up: the next node and any other size come from the heap.
    void* extra = nodes.allocate(StringPoolNodeAllocator::kNodeSize);
    void* other = nodes.allocate(StringPoolNodeAllocator::kNodeSize + 4);
    ASSERT_TRUE(extra && other);
    EXPECT_FALSE(nodes.IsNode(extra));
    EXPECT_FALSE(nodes.IsNode(other));
    EXPECT_TRUE(global.Owns(extra) && global.Owns(other));
    nodes.deallocate(extra, StringPoolNodeAllocator::kNodeSize);
    nodes.deallocate(other, StringPoolNodeAllocator::kNodeSize + 4);
    // Memory from outside the block does not join the free nodes when it is given back, so the
    // count stays at 0.
    EXPECT_EQ(nodes.GetFreeCount(), 0u);

    // A node taken back is the next one handed out.
    nodes.deallocate(taken[1], StringPoolNodeAllocator::kNodeSize);
    EXPECT_EQ(nodes.GetFreeCount(), 1u);
    EXPECT_EQ(nodes.allocate(StringPoolNodeAllocator::kNodeSize), taken[1]);
}

} // namespace
