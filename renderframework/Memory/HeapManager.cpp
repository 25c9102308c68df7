/*
 * Takes one block from a core allocator and splits it into two heaps laid end to end, with a gap
 * after each. The static tables give each heap's name, size and alignment, and the lookups answer
 * from them even before Init. Init does its work once: mHeapMemBase, set when the block is
 * obtained, makes later calls return at once.
 */
#include "renderframework/Memory/HeapManager.h"

#include "foundation/memory/GraphicsAllocator.h"
#include "renderframework/Memory/BorderFlash.h"

namespace
{
// The manager is built by constant initialisation, before any code of the
// program runs (so other files' static initialisation finds it), and the
// holder never destroys it.
union ManagerHolder
{
    constexpr ManagerHolder() : manager() {}
    ManagerHolder(const ManagerHolder&) = delete;
    ManagerHolder& operator=(const ManagerHolder&) = delete;
    ~ManagerHolder() {}
    cHeapManager manager;
};
// With constinit the build fails if constructing the manager ever needs code at run time.
constinit ManagerHolder s_Manager;
// key / value tables: 0 the render heap, 1 the scene heap.
constexpr const char* kHeapNames[cHeapManager::kHeapCount] = {"RenderHeap", "SceneHeap"};
constexpr u32 kHeapSizes[cHeapManager::kHeapCount] = {6512640, 7809024};
// Shifts 3 and 7 mean alignments of 8 and 128 bytes.
constexpr u32 kHeapAlignmentShifts[cHeapManager::kHeapCount] = {3, 7};
} // namespace

constinit cHeapManager& cHeapManager::Singleton = s_Manager.manager;

const char* cHeapManager::GetHeapName(u32 key)
{
    return key < kHeapCount ? kHeapNames[key] : nullptr;
}

u32 cHeapManager::GetHeapSize(u32 key)
{
    return key < kHeapCount ? kHeapSizes[key] : 0;
}

u32 cHeapManager::GetHeapAlignmentShift(u32 key)
{
    return key < kHeapCount ? kHeapAlignmentShifts[key] : 0;
}

bool cHeapManager::Init()
{
    return Init(KESTRA::GraphicsAllocator::GetSingleton());
}

bool cHeapManager::Init(Jx::Allocator::ITaggedAllocator& core)
{
    if (mHeapMemBase != nullptr)
    {
        return true;
    }
    mHeapTotalSize = 0;
    for (u32 i = 0; i < kHeapCount; ++i)
    {
        HeapSizes[i] = kHeapSizes[i];
        // The total is 6512640 + 4096 + 7809024 + 4096 = 14329856 bytes.
        mHeapTotalSize += kHeapSizes[i] + kHeapGap;
    }
    void* block = core.Alloc(mHeapTotalSize, "RenderFrameworkMainHeap::", 0, kBlockAlignment, 0);
    if (block == nullptr)
    {
        BorderFlash::FlashColours(BorderFlash::kColourGreen, BorderFlash::kColourBlack, true,
                                  "RenderFrameworkMainHeap:: cannot be allocated");
        return false;
    }
    mHeapMemBase = block;
    u8* address = static_cast<u8*>(mHeapMemBase);
    for (u32 i = 0; i < kHeapCount; ++i)
    {
        HeapAddrs[i] = address;
        if (!Heaps[i].Init(static_cast<s32>(HeapSizes[i]), address, kHeapNames[i],
                           1 << kHeapAlignmentShifts[i], true, true))
        {
            BorderFlash::FlashColours(BorderFlash::kColourGreen, BorderFlash::kColourRed, true,
                                      kHeapNames[i]);
            return false;
        }
        // The scene heap starts 6516736 bytes into the block, a multiple of 128, so it keeps its
        // alignment as long as the block itself starts on 128; a changed render heap size must
        // preserve this.
        address += HeapSizes[i] + kHeapGap;
    }
    return true;
}
