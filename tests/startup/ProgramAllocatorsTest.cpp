/*
 * Checks where start-up's allocators place a block and what they record beside it. The shape and
 * debug allocators keep 32-bit words just below the pointer they return, which StoredWord reads
 * back. The shape allocator and gSmem are shared by the whole process and answer to the graphics
 * heap's ownership check, while the debug allocator is a local whose counters start fresh.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/memory/GraphicsAllocator.h"
#include "platform/os/OSMemory.h"
#include "renderframework/HeapManager.h"
#include "startup/ProgramAllocators.h"

namespace
{
using Jx::TagValuePair;

// Counts words downwards from p: index 1 is the four bytes ending at p, index 2 the four below
// those.
u32 StoredWord(const void* p, int index)
{
    return reinterpret_cast<const u32*>(p)[-index];
}

struct ShapeCase
{
    u32 align;
    // Distance in bytes from the returned pointer to the point that must be aligned.
    u32 offset;
};

// Shape blocks come from the render heap, which start-up carves before any
// shape is made.
class ShapeAlignedAllocatorTest : public ::testing::TestWithParam<ShapeCase>
{
protected:
    void SetUp() override { ASSERT_TRUE(cHeapManager::Singleton.Init()); }
};

TEST_P(ShapeAlignedAllocatorTest, PlacesTheBlockAndRemembersItsSource)
{
    const ShapeCase c = GetParam();
    const TagValuePair offset(Jx::kTagAlignOffset, c.offset);
    const TagValuePair align(Jx::kTagAlignment, c.align, &offset);
    void* p = KESTRA::Framework::SAA.Alloc(100, align);
    ASSERT_NE(p, nullptr);
    const u32 address = OSHostToConsole(p);
    if (c.align != 0)
    {
        // With alignment 4096 and offset 100, p itself lies 3996 bytes past a 4096 boundary.
        EXPECT_EQ((address + c.offset) % c.align, 0u);
    }
    // The word holds a console address, so it is converted back before the ownership check.
    const u32 block = StoredWord(p, 1);
    EXPECT_TRUE(KESTRA::GraphicsAllocator::GetSingleton().Owns(OSConsoleToHost(block)));
    EXPECT_GE(address, block + 4);
    std::memset(p, 0x11, 100);
    KESTRA::Framework::SAA.Free(p, 100);
}

// Alignment 0 means none: the result sits right after the stored word.
INSTANTIATE_TEST_SUITE_P(Cases, ShapeAlignedAllocatorTest,
                         ::testing::Values(ShapeCase{128, 0}, ShapeCase{32, 8}, ShapeCase{4096, 100},
                                           ShapeCase{0, 0}, ShapeCase{0, 12}));

TEST(ShapeAlignedAllocator, DefaultsTo128)
{
    ASSERT_TRUE(cHeapManager::Singleton.Init());
    const TagValuePair none;
    void* p = KESTRA::Framework::SAA.Alloc(10, none);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(OSHostToConsole(p) % 128, 0u);
    EXPECT_EQ(KESTRA::Framework::SAA.AddRef(), 1);
    KESTRA::Framework::SAA.Free(p, 10);
}

TEST(DebugAllocator, CountsBytesAndBlocks)
{
    DebugAllocator debug;
    void* a = debug.Alloc(100, "Test::Debug", 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(OSHostToConsole(a) % 128, 0u);
    EXPECT_EQ(StoredWord(a, 1), 100u);
    EXPECT_EQ(StoredWord(a, 2), 128u);
    // Byte 99 is the last one asked for, so the fill must reach the block's end.
    EXPECT_EQ(static_cast<const u8*>(a)[99], 0xCD);
    void* b = debug.Alloc(40, "Test::Debug", 0, 8, 0);
    ASSERT_NE(b, nullptr);
    // The 8 asked for is recorded as 16.
    EXPECT_EQ(StoredWord(b, 2), 16u);
    // Only requested sizes count, 100 + 40, without the stored words or padding.
    EXPECT_EQ(debug.GetCurrentBytes(), 140);
    debug.Free(b, 0);
    debug.Free(a, 0);
    EXPECT_EQ(debug.GetCurrentBytes(), 0);
    EXPECT_EQ(debug.GetPeakBytes(), 140);
    EXPECT_EQ(debug.GetCount(), 0u);
    EXPECT_EQ(debug.Release(), 0);
    EXPECT_EQ(debug.Release(), 0) << "the count stops at 0";
    EXPECT_EQ(debug.AddRef(), 1);
}

TEST(SMemory, PassesEverythingToTheGraphicsHeap)
{
    auto& gfx = KESTRA::GraphicsAllocator::GetSingleton();
    void* a = gSmem.Alloc(64, "Test::Smem", 0);
    void* b = gSmem.Alloc(64, "Test::Smem", 0, 64, 0);
    const TagValuePair none;
    void* c = gSmem.Alloc(64, none);
    for (void* p : {a, b, c})
        EXPECT_TRUE(gfx.Owns(p));
    EXPECT_EQ(OSHostToConsole(b) % 64, 0u);
    // With no tags the alignment here is at least 32, not the shape allocator's 128.
    EXPECT_EQ(OSHostToConsole(c) % 32, 0u);
    for (void* p : {a, b, c})
        gSmem.Free(p, 0);
    EXPECT_EQ(gSmem.AddRef(), 1);
    EXPECT_EQ(gSmem.Release(), 0);
}
} // namespace
