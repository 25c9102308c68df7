// The render framework's two heaps, carved from one block of the graphics heap:
// the render heap (the framework's managers, models, textures, materials) and
// the scene heap (the scene renderer's display lists). Each heap is followed by
// 4096 bytes that belong to no heap. Built once at start-up, never torn down.
#pragma once

#include "foundation/memory/LocalAllocator.h"
#include "platform/os/OSTypes.h"

class cHeapManager
{
public:
    enum : u32
    {
        kRenderHeap = 0,
        kSceneHeap = 1,
        kHeapCount = 2,
    };
    static constexpr u32 kHeapGap = 4096;
    static constexpr u32 kBlockAlignment = 128;

    // The heaps outlive every other object: the program's statics still free
    // into them while the process ends, so the one manager is never
    // destroyed. Bound and built before any dynamic initialisation runs.
    static cHeapManager& Singleton;

    constexpr cHeapManager() = default;
    cHeapManager(const cHeapManager&) = delete;
    cHeapManager& operator=(const cHeapManager&) = delete;

    // Takes the block from the graphics heap and builds both heaps; a second
    // call does nothing. A block or heap that cannot be set up stops the
    // program through the border flash, so this answers true when it returns.
    bool Init();
    // The same over another core allocator.
    bool Init(Jx::Allocator::ITaggedAllocator& core);
    void CliInit() {}

    // The render heap: the allocator the framework hands out.
    KESTRA::LocalAllocator* GetAllocator() { return &Heaps[kRenderHeap]; }
    KESTRA::LocalAllocator* GetHeap(u32 index) { return index < kHeapCount ? &Heaps[index] : nullptr; }

    // The parameters of heap key (0 render, 1 scene); null / 0 for other keys.
    static const char* GetHeapName(u32 key);
    static u32 GetHeapSize(u32 key);
    static u32 GetHeapAlignmentShift(u32 key);

    KESTRA::LocalAllocator Heaps[kHeapCount];
    u32 HeapSizes[kHeapCount] = {};
    void* HeapAddrs[kHeapCount] = {};
    void* mHeapMemBase = nullptr;
    u32 mHeapTotalSize = 0;
};
