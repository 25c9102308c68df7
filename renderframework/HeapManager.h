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

    static cHeapManager Singleton;

    // False when the graphics heap cannot hold the block (the heaps then stay
    // uninitialised).
    bool Init();
    void CliInit() {}

    // The render heap: the allocator the framework hands out.
    KESTRA::LocalAllocator* GetAllocator() { return &Heaps[kRenderHeap]; }
    KESTRA::LocalAllocator* GetHeap(u32 index) { return index < kHeapCount ? &Heaps[index] : nullptr; }

    KESTRA::LocalAllocator Heaps[kHeapCount];
    u32 HeapSizes[kHeapCount] = {};
    void* HeapAddrs[kHeapCount] = {};
    void* mHeapMemBase = nullptr;
    u32 mHeapTotalSize = 0;
};
