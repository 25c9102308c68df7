/*
 * Turns the first arena into one OS heap, takes a single large block from it and runs a general
 * allocator inside that block. The allocation forms and both heap getters go through InitAlloc, so
 * whichever is called first does the setup and later calls find the stored pointer. The aligned
 * and tagged forms leave a context record in the block, the plain form does not. Free accepts only
 * null or an address within the large block.
 */
#include "foundation/memory/GraphicsAllocator.h"

#include <new>

#include "foundation/memory/AllocOptions.h"
#include "foundation/memory/GlobalAllocator.h"
#include "foundation/memory/LightWeightContext.h"
#include "platform/os/OS.h"
#include "platform/os/OSLasting.h"
#include "platform/os/OSMemory.h"

namespace KESTRA
{

namespace
{
Jx::Allocator::GeneralAllocator* gGA_pAllocator = nullptr;
u32 GH_MainHeapSize = 0;

// Rounding is done on the console address, not on the host pointer: 0x80001001 becomes 0x80001020,
// and an address already on a 32-byte boundary stays put.
u8* RoundUp32(void* p)
{
    return static_cast<u8*>(OSConsoleToHost((OSHostToConsole(p) + 31u) & ~31u));
}
u8* RoundDown32(void* p)
{
    return static_cast<u8*>(OSConsoleToHost(OSHostToConsole(p) & ~31u));
}
} // namespace

GraphicsAllocator& GraphicsAllocator::GetSingleton()
{
    static OSLasting<GraphicsAllocator> s_Instance;
    return *s_Instance;
}

void GraphicsAllocator::InitAlloc()
{
    if (gGA_pAllocator)
    {
        return;
    }
    static Jx::Allocator::GeneralAllocator* const s_pHeap = [this]
    {
        u8* lo = static_cast<u8*>(OSGetArenaLo());
        u8* hi = static_cast<u8*>(OSGetArenaHi());
        // The 4096 bytes held back leave room for what OSInitAlloc takes, the rounding at both
        // ends and the OS heap's own bookkeeping. An arena of 1048576 bytes gives a heap of
        // 1044480.
        GH_MainHeapSize = static_cast<u32>(hi - lo) - 4096;
        OSReport("Mem1 Space: %d\n", static_cast<int>(GH_MainHeapSize));
        void* newLo = OSInitAlloc(lo, hi, 1);
        OSSetArenaLo(newLo);
        OSHeapHandle heap = OSCreateHeap(RoundUp32(newLo), RoundDown32(hi));
        OSSetCurrentHeap(heap);
        // This leaves the arena empty, so later arena requests cannot hand out memory the OS heap
        // already covers.
        OSSetArenaLo(hi);
        m_pMainHeap = static_cast<u8*>(OSAllocFromHeap(heap, GH_MainHeapSize));
        if (!m_pMainHeap)
        {
            OSPanic("GraphicsAllocator", __LINE__, "the first arena cannot hold the graphics heap");
        }
        void* storage = OSAllocStaticData(sizeof(Jx::Allocator::GeneralAllocator), 16);
        auto* allocator = new (storage)
            Jx::Allocator::GeneralAllocator(m_pMainHeap, GH_MainHeapSize, true, false, nullptr, nullptr);
        allocator->SetMallocFailureFunction(&GA_MallocFailureFunction, nullptr);
        allocator->SetOption(Jx::Allocator::GeneralAllocator::kOptionEnableSystemAlloc, 0);
        return allocator;
    }();
    gGA_pAllocator = s_pHeap;
}

Jx::Allocator::GeneralAllocator* GraphicsAllocator::GetHeap()
{
    InitAlloc();
    return gGA_pAllocator;
}

u32 GraphicsAllocator::GetHeapSize()
{
    InitAlloc();
    return GH_MainHeapSize;
}

bool GraphicsAllocator::Owns(const void* block) const
{
    const u8* p = static_cast<const u8*>(block);
    return m_pMainHeap && p >= m_pMainHeap && p < m_pMainHeap + GH_MainHeapSize;
}

// LightWeightContext::ReadRecord must not be relied on for these blocks: it would return whatever
// their last eight usable bytes hold.
void* GraphicsAllocator::Alloc(u32 size, const char* /*name*/, u32 flags)
{
    InitAlloc();
    return gGA_pAllocator->Malloc(size, flags);
}

void* GraphicsAllocator::Alloc(u32 size, const char* name, u32 flags, u32 align, u32 alignOffset)
{
    InitAlloc();
    char buffer[256];
    const char* blockName = MakeMemBlockName(name ? name : "Unnamed::", buffer);
    return LightWeightContext::Alloc(gGA_pAllocator, size, blockName, align, alignOffset, flags);
}

void* GraphicsAllocator::Alloc(u32 size, const Jx::TagValuePair& options)
{
    InitAlloc();
    // The default alignment is 32 here, where the global allocator passes 16.
    const AllocOptions o = ReadAllocOptions(options, "Unnamed::", 32);
    char buffer[256];
    const char* blockName = MakeMemBlockName(o.mpName, buffer);
    return LightWeightContext::Alloc(gGA_pAllocator, size, blockName, o.mAlign, o.mAlignOffset, o.mFlags);
}

void GraphicsAllocator::Free(void* block, u32 /*size*/)
{
    if (!block)
    {
        return;
    }
    // A block from elsewhere would corrupt the heap's lists: stop instead, as the
    // global allocator does.
    if (!Owns(block))
    {
        OSReport("GraphicsAllocator::Free() - failure, %x \n", OSPrintableAddress(block));
        OSHaltProgram();
    }
    gGA_pAllocator->Free(block);
}

// The hook frees nothing itself, so a retry can succeed only if room appeared by other means.
bool GA_MallocFailureFunction(Jx::Allocator::GeneralAllocator*, u32, u32, void*)
{
    return true;
}

} // namespace KESTRA
