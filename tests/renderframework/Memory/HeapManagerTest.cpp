#include "renderframework/Memory/HeapManager.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/memory/GraphicsAllocator.h"
#include "platform/os/OS.h"
#include "platform/os/OSMemory.h"

namespace
{

// Hands requests on to the graphics heap (or refuses them) and remembers the
// last one.
class RecordingCore final : public Jx::Allocator::ITaggedAllocator
{
public:
    using ITaggedAllocator::Alloc;
    void* Alloc(u32 size, const char* name, u32 flags) override { return Alloc(size, name, flags, 0, 0); }
    void* Alloc(u32 size, const char* name, u32 flags, u32 align, u32 alignOffset) override
    {
        mSize = size;
        mName = name != nullptr ? name : "";
        mAlign = align;
        (void)flags;
        (void)alignOffset;
        if (mRefuse)
        {
            return nullptr;
        }
        mBlock = KESTRA::GraphicsAllocator::GetSingleton().Alloc(size, name, flags, align, alignOffset);
        return mBlock;
    }
    void* Alloc(u32 size, const Jx::TagValuePair&) override { return Alloc(size, nullptr, 0); }
    void Free(void* block, u32 size) override { KESTRA::GraphicsAllocator::GetSingleton().Free(block, size); }
    int AddRef() override { return 1; }
    int Release() override { return 1; }

    u32 mSize = 0;
    std::string mName;
    u32 mAlign = 0;
    bool mRefuse = false;
    void* mBlock = nullptr;
};

// What this file's own dynamic initialisation, which may run before the heap
// manager's file is initialised, finds: the manager there and not yet set up.
const cHeapManager* const s_ManagerAtStaticInit = &cHeapManager::Singleton;
const u32 s_SizeAtStaticInit = s_ManagerAtStaticInit != nullptr ? s_ManagerAtStaticInit->mHeapTotalSize : ~0u;

TEST(HeapManager, IsThereForOtherFilesStaticInitialisation)
{
    EXPECT_EQ(s_ManagerAtStaticInit, &cHeapManager::Singleton);
    EXPECT_EQ(s_SizeAtStaticInit, 0u);
}

TEST(HeapManager, CarvesTheRenderAndSceneHeapsFromOneBlock)
{
    ASSERT_TRUE(cHeapManager::Singleton.Init());
    const cHeapManager& heaps = cHeapManager::Singleton;
    ASSERT_NE(heaps.mHeapMemBase, nullptr);
    EXPECT_EQ(heaps.mHeapTotalSize, 14329856u);
    EXPECT_EQ(OSHostToConsole(heaps.mHeapMemBase) % 128, 0u);
    const u8* base = static_cast<const u8*>(heaps.mHeapMemBase);
    EXPECT_EQ(heaps.HeapAddrs[0], base);
    EXPECT_EQ(heaps.HeapAddrs[1], base + 6516736);
    EXPECT_EQ(heaps.HeapSizes[0], 6512640u);
    EXPECT_EQ(heaps.HeapSizes[1], 7809024u);
    EXPECT_STREQ(heaps.Heaps[0].GetName(), "RenderHeap");
    EXPECT_STREQ(heaps.Heaps[1].GetName(), "SceneHeap");
    EXPECT_EQ(heaps.Heaps[0].GetAlignment(), 8);
    EXPECT_EQ(heaps.Heaps[1].GetAlignment(), 128);
    EXPECT_EQ(cHeapManager::Singleton.GetAllocator(), &cHeapManager::Singleton.Heaps[0]);
    EXPECT_EQ(cHeapManager::Singleton.GetHeap(2), nullptr);
    // A second call keeps the heaps.
    ASSERT_TRUE(cHeapManager::Singleton.Init());
    EXPECT_EQ(heaps.HeapAddrs[0], base);

    // Blocks of the render heap lie inside its part of the block.
    void* p = cHeapManager::Singleton.GetAllocator()->Alloc(1000, "Test", 0);
    ASSERT_NE(p, nullptr);
    EXPECT_GE(static_cast<u8*>(p), base);
    EXPECT_LT(static_cast<u8*>(p), base + 6512640);
    cHeapManager::Singleton.GetAllocator()->Free(p, 1000);
}

// In a process of its own: the graphics heap holds one set of render heaps.
TEST(HeapManagerDeathTest, AsksForTheNamedAlignedBlock)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            RecordingCore core;
            cHeapManager heaps;
            const bool ok = heaps.Init(core) && heaps.mHeapMemBase == core.mBlock;
            OSReport("%d %u %s %u\n", ok ? 1 : 0, core.mSize, core.mName.c_str(), core.mAlign);
            OSExitProcess(0);
        },
        ::testing::ExitedWithCode(0), "1 14329856 RenderFrameworkMainHeap:: 128");
}

TEST(HeapManagerDeathTest, AFailedBlockOrHeapStopsStartUp)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            RecordingCore core;
            core.mRefuse = true;
            cHeapManager heaps;
            heaps.Init(core);
        },
        ::testing::ExitedWithCode(kOSHaltExitCode), "RenderFrameworkMainHeap.*0xFF00FF00 0xFF000000");
    EXPECT_EXIT(
        {
            RecordingCore core;
            cHeapManager heaps;
            // A heap that is already set up refuses a second set-up.
            heaps.Heaps[1].Init(4096, KESTRA::GraphicsAllocator::GetSingleton().Alloc(4096, "Taken", 0),
                                "Taken", 8, false, false);
            heaps.Init(core);
        },
        ::testing::ExitedWithCode(kOSHaltExitCode), "SceneHeap.*0xFF00FF00 0xFF0000FF");
}

} // namespace
