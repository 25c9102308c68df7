/*
 * Serves tagged allocations from one fixed block of the second arena. Each Alloc first consults
 * the refusal counters, then makes sure the heap exists, builds a block name and hands the request
 * to LightWeightContext, which writes an 8-byte record at the end of the block. Free takes back
 * only addresses inside the fixed block. The heap pointer is shared by all threads, while the
 * refusal counters belong to the calling thread.
 */
#include "foundation/memory/GlobalAllocator.h"

#include <cstdio>
#include <new>

#include "foundation/memory/AllocOptions.h"
#include "foundation/memory/LightWeightContext.h"
#include "platform/os/OS.h"
#include "platform/os/OSLasting.h"
#include "platform/os/OSMemory.h"

namespace KESTRA
{

namespace
{
char s_ContextPrefix[64] = "";
bool s_bDumpOnFailure = true;

// The heap, built on the first allocation into static console data. It is read
// by every allocation: after the first one it is a plain pointer.
Jx::Allocator::GeneralAllocator* g_pAllocator = nullptr;

// The calling thread's count of allocations still to refuse, and of those
// to let through before the refusals start (tests only).
thread_local u32 t_FailNext = 0;
thread_local u32 t_PassFirst = 0;

// While refusals are pending, each Alloc call uses up one count, passes before refusals. After
// FailNextAllocations(2, 1) the first call goes through, the next two get null and the fourth goes
// through again.
inline bool RefuseThisAllocation()
{
    if (__builtin_expect(t_FailNext == 0, 1))
    {
        return false;
    }
    if (t_PassFirst != 0)
    {
        --t_PassFirst;
        return false;
    }
    --t_FailNext;
    return true;
}
} // namespace

void GlobalAllocator::FailNextAllocations(u32 count, u32 after)
{
    t_FailNext = count;
    t_PassFirst = count != 0 ? after : 0;
}

const char* MakeMemBlockName(const char* name, char* buffer)
{
    if (s_ContextPrefix[0] == '\0')
    {
        return name;
    }
    // A long result is cut to 255 characters plus the terminator, so a caller's buffer must not be
    // smaller than the 256 written here.
    std::snprintf(buffer, 256, "%s::%s", s_ContextPrefix, name ? name : "");
    return buffer;
}

GlobalAllocator& GlobalAllocator::GetSingleton()
{
    // Built in place and never destroyed: static destructors that run at exit
    // still free into a live heap.
    static OSLasting<GlobalAllocator> s_Instance;
    return *s_Instance;
}

GlobalAllocator::GlobalAllocator() = default;

// The pointer test is the quick path. The static local's initializer runs once and threads
// arriving meanwhile wait for it, so the arena block is taken a single time. g_pAllocator is set
// only after the options and the failure hook are in place.
void GlobalAllocator::InitAlloc()
{
    if (g_pAllocator)
    {
        return;
    }
    // The first allocation may come from any thread, before main.
    static Jx::Allocator::GeneralAllocator* const s_pHeap = [this]
    {
        (void)OSGetMEM2ArenaLo();
        (void)OSGetMEM2ArenaHi();
        u8* core = static_cast<u8*>(OSAllocFromMEM2ArenaLo(MainHeapSize, 4));
        if (!core)
        {
            OSPanic("GlobalAllocator", __LINE__, "the second arena cannot hold the global heap");
        }
        m_pMainHeap = core;
        void* storage = OSAllocStaticData(sizeof(Jx::Allocator::GeneralAllocator), 16);
        auto* heap =
            new (storage) Jx::Allocator::GeneralAllocator(core, MainHeapSize, true, false, nullptr, nullptr);
        heap->SetOption(Jx::Allocator::GeneralAllocator::kOptionEnableSystemAlloc, 0);
        heap->SetMallocFailureFunction(&MallocFailureFunction, nullptr);
        heap->SetName("GlobalHeap");
        return heap;
    }();
    g_pAllocator = s_pHeap;
}

Jx::Allocator::GeneralAllocator* GlobalAllocator::GetHeap()
{
    InitAlloc();
    return g_pAllocator;
}

// The range is half-open: the address just past the last heap byte is refused. Until the heap is
// built m_pMainHeap is null and the answer is false for every address.
bool GlobalAllocator::Owns(const void* block) const
{
    const u8* p = static_cast<const u8*>(block);
    return m_pMainHeap && p >= m_pMainHeap && p < m_pMainHeap + MainHeapSize;
}

void* GlobalAllocator::Alloc(u32 size, const char* name, u32 flags)
{
    if (RefuseThisAllocation())
    {
        return nullptr;
    }
    InitAlloc();
    char buffer[256];
    const char* blockName = MakeMemBlockName(name ? name : "Unnamed::", buffer);
    // Alignment 0 selects the heap's plain call instead of the aligned one. A 10-byte request
    // reaches the heap as 20: 12 after rounding up to four, plus 8 for the record.
    return LightWeightContext::Alloc(g_pAllocator, size, blockName, 0, 0, flags);
}

void* GlobalAllocator::Alloc(u32 size, const char* name, u32 flags, u32 align, u32 alignOffset)
{
    if (RefuseThisAllocation())
    {
        return nullptr;
    }
    InitAlloc();
    char buffer[256];
    const char* blockName = MakeMemBlockName(name, buffer);
    return LightWeightContext::Alloc(g_pAllocator, size, blockName, align, SanitiseAlignOffset(alignOffset),
                                     flags);
}

void* GlobalAllocator::Alloc(u32 size, const Jx::TagValuePair& options)
{
    if (RefuseThisAllocation())
    {
        return nullptr;
    }
    InitAlloc();
    const AllocOptions o = ReadAllocOptions(options, "Unnamed::", 16);
    char buffer[256];
    const char* blockName = MakeMemBlockName(o.mpName, buffer);
    return LightWeightContext::Alloc(g_pAllocator, size, blockName, o.mAlign,
                                     SanitiseAlignOffset(o.mAlignOffset), o.mFlags);
}

void GlobalAllocator::Free(void* block, u32 /*size*/)
{
    if (!block)
    {
        return;
    }
    // This also catches a non-null free before the first allocation: Owns is false then, so the
    // program stops before the null heap pointer is used.
    if (!Owns(block))
    {
        OSReport("GlobalAllocator::GetCorrectAllocator() - failure, %x \n", OSPrintableAddress(block));
        OSHaltProgram();
    }
    g_pAllocator->Free(block);
}

void GlobalAllocator::GrabMemInfo(u32& size, u32& largestFree)
{
    size = MainHeapSize;
    // Going through GetHeap lets a query made before any allocation build the heap first.
    largestFree = GetHeap()->GetLargestFreeBlock(false);
}

bool MallocFailureFunction(Jx::Allocator::GeneralAllocator* /*heap*/, u32 size, u32 /*sizePlus64*/,
                           void* /*context*/)
{
    u32 heapSize = 0;
    u32 largestFree = 0;
    GlobalAllocator::GetSingleton().GrabMemInfo(heapSize, largestFree);
    OSReport("\n!-!-!-!-!-!-!-!-!-!-!-!-!-!-!-!-!-!-!-!-!-!-!-!\n");
    OSReport(" GlobalAllocator\n Failed to allocate %u bytes.\n Heap size %u, largest free %u.\n", size,
             heapSize, largestFree);
    OSReport("!-!-!-!-!-!-!-!-!-!-!-!-!-!-!-!-!-!-!-!-!-!-!-!\n");
    s_bDumpOnFailure = false;
    OSHaltProgram();
}

} // namespace KESTRA

// Code that asks Jx for its default allocator shares the global heap through this. The call itself
// does not build the heap.
Jx::Allocator::ICoreAllocator* Jx::Allocator::ICoreAllocator::GetDefaultAllocator()
{
    return &KESTRA::GlobalAllocator::GetSingleton();
}
