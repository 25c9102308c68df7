/*
 * Takes one block from the graphics allocator and cuts it into the framework's heaps, with a gap
 * of 4096 bytes after each; a repeated Init finds the base already set and changes nothing.
 */
#include "renderframework/HeapManager.h"

#include "foundation/memory/GraphicsAllocator.h"

cHeapManager cHeapManager::Singleton;

namespace
{
constexpr const char* kHeapNames[cHeapManager::kHeapCount] = {"RenderHeap", "SceneHeap"};
constexpr u32 kHeapSizes[cHeapManager::kHeapCount] = {6512640, 7809024};
constexpr u32 kHeapAlignmentShifts[cHeapManager::kHeapCount] = {3, 7};
constexpr u32 kHeapGap = 4096;
} // namespace

bool cHeapManager::Init()
{
    if (mHeapMemBase != nullptr)
    {
        return true;
    }
    mHeapTotalSize = 0;
    for (u32 i = 0; i < kHeapCount; ++i)
    {
        HeapSizes[i] = kHeapSizes[i];
        mHeapTotalSize += kHeapSizes[i] + kHeapGap;
    }
    mHeapMemBase = KESTRA::GraphicsAllocator::GetSingleton().Alloc(mHeapTotalSize,
                                                                   "RenderFrameworkMainHeap::", 0, 128, 0);
    if (mHeapMemBase == nullptr)
    {
        return false;
    }
    u8* address = static_cast<u8*>(mHeapMemBase);
    for (u32 i = 0; i < kHeapCount; ++i)
    {
        HeapAddrs[i] = address;
        // The shifts 3 and 7 become 8 and 128. The second heap starts 6512640 + 4096 = 6516736
        // bytes into the block, still a multiple of 128.
        Heaps[i].Init(static_cast<s32>(HeapSizes[i]), address, kHeapNames[i], 1 << kHeapAlignmentShifts[i],
                      true, true);
        address += HeapSizes[i] + kHeapGap;
    }
    return true;
}
