/*
 * Reserves one stretch of host address space that stands for the console's memory and hands out
 * pieces of it in three ways: bump allocation from two arenas, a static data area that is never
 * given back, and heaps with free and used lists. Bounds and links are kept as 32-bit console
 * addresses and turned into host pointers only at the edges. OSInitAlloc must run before
 * OSCreateHeap, which finds no slot until then. The static data cursor is atomic; arena bounds and
 * heap lists are plain variables, so callers must serialise their use.
 */
#include "platform/os/OSMemory.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

#include <sys/mman.h>

#include "platform/os/OS.h"

namespace OSDetail
{
u8* g_pConsoleMemHost = nullptr;

namespace
{
// What is left of an arena, as console addresses: lo is the first free byte, hi the first byte
// past the end.
struct Arena
{
    u32 lo;
    u32 hi;
};
Arena s_Mem1{kOSMem1ArenaLo, kOSMem1ArenaHi};
Arena s_Mem2{kOSMem2ArenaLo, kOSMem2ArenaHi};

constexpr std::size_t kHugePageSize = 2u << 20;

// The window is reserved 2 MiB aligned and the arenas ask for huge pages where
// the host allows them (fewer TLB misses across the heaps); where it does not,
// they stay on plain pages.
u8* Reserve()
{
    // The extra 2 MiB guarantees an aligned start somewhere inside. PROT_NONE takes address space
    // only, so what mprotect does not open below faults when touched.
    const std::size_t span = std::size_t{kOSConsoleMemSpan} + kHugePageSize;
    void* window = mmap(nullptr, span, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (window == MAP_FAILED)
    {
        OSPanic("OSMemory", __LINE__, "cannot reserve the console address space");
    }
    const auto raw = reinterpret_cast<std::uintptr_t>(window);
    // With raw at 0x7f0000100000 this gives 0x7f0000200000: a lead of 1 MiB and a tail of 1 MiB,
    // together always the extra 2 MiB.
    const std::uintptr_t aligned = (raw + kHugePageSize - 1) & ~(std::uintptr_t{kHugePageSize} - 1);
    // The unaligned lead and the tail beyond the span go back at once.
    if (aligned != raw)
    {
        munmap(window, aligned - raw);
    }
    if (const std::size_t tail = kHugePageSize - (aligned - raw))
    {
        munmap(reinterpret_cast<void*>(aligned + kOSConsoleMemSpan), tail);
    }
    u8* base = reinterpret_cast<u8*>(aligned);
    u8* mem1 = base + (kOSMem1Base - kOSConsoleMemBase);
    u8* mem2 = base + (kOSMem2Base - kOSConsoleMemBase);
    if (mprotect(mem1, kOSMem1Size, PROT_READ | PROT_WRITE) != 0 ||
        mprotect(mem2, kOSMem2Size, PROT_READ | PROT_WRITE) != 0)
    {
        OSPanic("OSMemory", __LINE__, "cannot map the console arenas");
    }
#ifdef MADV_HUGEPAGE
    static_cast<void>(madvise(mem1, kOSMem1Size, MADV_HUGEPAGE));
    static_cast<void>(madvise(mem2, kOSMem2Size, MADV_HUGEPAGE));
#endif
    return base;
}
} // namespace

u8* InitConsoleMemory()
{
    // A function-local static makes the first use from any thread safe.
    static u8* const s_pBase = Reserve();
    g_pConsoleMemHost = s_pBase;
    return s_pBase;
}
} // namespace OSDetail

namespace
{
using OSDetail::s_Mem1;
using OSDetail::s_Mem2;

void* ToHost(u32 a)
{
    return OSConsoleToHost(a);
}
u32 ToConsole(void* p)
{
    return OSHostToConsole(p);
}

// Moves lo up past the block. On failure it returns null and leaves the arena as it was; single
// blocks cannot be given back.
void* AllocFromLo(OSDetail::Arena& arena, u32 size, u32 align)
{
    OSConsoleMemoryHostBase();
    if (align == 0 || (align & (align - 1)) != 0)
    {
        return nullptr;
    }
    // Rounds up to the alignment: lo 0x1004 with align 32 gives 0x1020.
    u32 start = (arena.lo + align - 1) & ~(align - 1);
    // The first test catches the rounding wrapping past 32 bits; the second must precede the
    // subtraction, which would otherwise wrap and look like plenty of room.
    if (start < arena.lo || start > arena.hi || arena.hi - start < size)
    {
        return nullptr;
    }
    arena.lo = start + size;
    return ToHost(start);
}
} // namespace

void* OSAllocStaticData(u32 size, u32 align)
{
    static std::atomic<u32> s_Next{kOSStaticDataLo};
    OSConsoleMemoryHostBase();
    if (align == 0 || align > 4096 || (align & (align - 1)) != 0)
    {
        OSPanic("OSMemory", __LINE__, "OSAllocStaticData: bad alignment %u", align);
    }
    u32 cur = s_Next.load(std::memory_order_relaxed);
    u32 start;
    do
    {
        // A failed exchange reloads cur with the other thread's value, so the rounding and the
        // room check are done again. Relaxed order is enough because the cursor only keeps the
        // ranges apart and publishes no data.
        start = (cur + align - 1) & ~(align - 1);
        if (start > kOSStaticDataHi || kOSStaticDataHi - start < size)
        {
            OSPanic("OSMemory", __LINE__, "OSAllocStaticData: static data area exhausted");
        }
    } while (!s_Next.compare_exchange_weak(cur, start + size, std::memory_order_relaxed));
    return ToHost(start); // fresh mappings are zero
}

bool OSIsHostInConsoleMemory(const void* p, std::size_t size)
{
    const u8* base = OSConsoleMemoryHostBase();
    const u8* q = static_cast<const u8*>(p);
    // The size is bounded before it is narrowed to u32, or 0x100000010 would be checked as 0x10.
    if (q < base || q >= base + kOSConsoleMemSpan || size > kOSConsoleMemSpan)
    {
        return false;
    }
    return OSIsConsoleRange(OSHostToConsole(p), static_cast<u32>(size));
}

u32 OSPrintableAddress(const void* p)
{
    // A pointer outside the window keeps only its low 32 bits, so two of them can print alike.
    return OSIsHostInConsoleMemory(p, 1) ? OSHostToConsole(p)
                                         : static_cast<u32>(reinterpret_cast<std::uintptr_t>(p));
}

void* OSGetArenaLo()
{
    OSConsoleMemoryHostBase();
    return ToHost(s_Mem1.lo);
}
void* OSGetArenaHi()
{
    OSConsoleMemoryHostBase();
    return ToHost(s_Mem1.hi);
}
// The bound is not compared with hi; if lo ends up above it, AllocFromLo returns null.
void OSSetArenaLo(void* lo)
{
    s_Mem1.lo = ToConsole(lo);
}
void OSSetArenaHi(void* hi)
{
    s_Mem1.hi = ToConsole(hi);
}
void* OSGetMEM2ArenaLo()
{
    OSConsoleMemoryHostBase();
    return ToHost(s_Mem2.lo);
}
void* OSGetMEM2ArenaHi()
{
    OSConsoleMemoryHostBase();
    return ToHost(s_Mem2.hi);
}
void OSSetMEM2ArenaLo(void* lo)
{
    s_Mem2.lo = ToConsole(lo);
}
void OSSetMEM2ArenaHi(void* hi)
{
    s_Mem2.hi = ToConsole(hi);
}
void* OSAllocFromArenaLo(u32 size, u32 align)
{
    return AllocFromLo(s_Mem1, size, align);
}
void* OSAllocFromMEM2ArenaLo(u32 size, u32 align)
{
    return AllocFromLo(s_Mem2, size, align);
}

// The OS heaps: first-fit lists of cells with a 32-byte header in the heap's own
// memory, kept in address order so that freed neighbours merge.
namespace
{
// Cells start on multiples of 32 and their sizes are multiples of 32, so a 32-byte header leaves
// the block behind it 32-byte aligned too.
constexpr u32 kCellHeader = 32;
constexpr int kMaxHeaps = 16;

struct Cell
{
    u32 prev; // console addresses, 0 = none
    u32 next;
    u32 size; // whole cell, header included
};

struct Heap
{
    // Each cell is on exactly one of these lists, and together the cells cover start to end
    // without gaps. The free list is in address order, the used list newest first.
    u32 freeList = 0;
    u32 usedList = 0;
    u32 start = 0;
    u32 end = 0;
    bool inUse = false;
};

Heap s_Heaps[kMaxHeaps];
int s_nMaxHeaps = 0;
// Only remembered for OSSetCurrentHeap to return; OSAllocFromHeap uses the handle it is given.
OSHeapHandle s_CurrentHeap = kOSNoHeap;

Cell* CellAt(u32 a)
{
    return static_cast<Cell*>(ToHost(a));
}

// Leaves the cell's own links stale, so a cell that lives on must go through PushFront or
// InsertFree next.
void Unlink(u32& head, u32 a)
{
    Cell* c = CellAt(a);
    if (c->prev)
        CellAt(c->prev)->next = c->next;
    else
        head = c->next;
    if (c->next)
        CellAt(c->next)->prev = c->prev;
}

void PushFront(u32& head, u32 a)
{
    Cell* c = CellAt(a);
    c->prev = 0;
    c->next = head;
    if (head)
        CellAt(head)->prev = a;
    head = a;
}

// Inserts a free cell in address order and merges it with touching neighbours.
void InsertFree(Heap& heap, u32 a)
{
    u32 prev = 0;
    u32 next = heap.freeList;
    while (next && next < a)
    {
        prev = next;
        next = CellAt(next)->next;
    }
    Cell* c = CellAt(a);
    c->prev = prev;
    c->next = next;
    if (prev)
        CellAt(prev)->next = a;
    else
        heap.freeList = a;
    if (next)
        CellAt(next)->prev = a;
    // The following cell is merged first, so that c's size is complete when the preceding cell
    // absorbs it. Sizes 0x40, 0x20 and 0x80 at 0x1000, 0x1040 and 0x1060 become 0xA0 at 0x1040,
    // then 0xE0 at 0x1000.
    if (next && a + c->size == next)
    {
        c->size += CellAt(next)->size;
        Unlink(heap.freeList, next);
    }
    if (prev && prev + CellAt(prev)->size == a)
    {
        CellAt(prev)->size += c->size;
        Unlink(heap.freeList, a);
    }
}

Heap* HeapOf(OSHeapHandle handle)
{
    if (handle < 0 || handle >= s_nMaxHeaps || !s_Heaps[handle].inUse)
        return nullptr;
    return &s_Heaps[handle];
}
} // namespace

void* OSInitAlloc(void* lo, void* hi, int maxHeaps)
{
    if (maxHeaps < 1 || maxHeaps > kMaxHeaps)
    {
        OSPanic("OSAlloc", __LINE__, "OSInitAlloc: %d heaps is out of range", maxHeaps);
    }
    // Starting over drops every earlier heap, so old handles are refused until their slots are
    // filled again.
    s_nMaxHeaps = maxHeaps;
    s_CurrentHeap = kOSNoHeap;
    for (Heap& h : s_Heaps)
        h = Heap{};
    // The console keeps its heap table at the start of the range.
    u32 table = (ToConsole(lo) + 31) & ~31u;
    // This space is only set aside, as the live table is s_Heaps. For lo 0x1004 and 4 heaps the
    // table is at 0x1020 and 0x10A0 is returned.
    u32 newLo = table + static_cast<u32>(maxHeaps) * kCellHeader;
    if (newLo > ToConsole(hi))
    {
        OSPanic("OSAlloc", __LINE__, "OSInitAlloc: no room for the heap table");
    }
    return ToHost(newLo);
}

OSHeapHandle OSCreateHeap(void* start, void* end)
{
    u32 s = (ToConsole(start) + 31) & ~31u;
    u32 e = ToConsole(end) & ~31u;
    // The range, already rounded inward, must hold a header and at least 32 bytes; the first test
    // keeps the subtraction from wrapping.
    if (e <= s || e - s < 2 * kCellHeader)
        return kOSNoHeap;
    for (int i = 0; i < s_nMaxHeaps; ++i)
    {
        Heap& h = s_Heaps[i];
        if (h.inUse)
            continue;
        h = Heap{0, 0, s, e, true};
        Cell* c = CellAt(s);
        c->size = e - s;
        PushFront(h.freeList, s);
        return i;
    }
    return kOSNoHeap;
}

OSHeapHandle OSSetCurrentHeap(OSHeapHandle heap)
{
    OSHeapHandle old = s_CurrentHeap;
    s_CurrentHeap = heap;
    return old;
}

void* OSAllocFromHeap(OSHeapHandle handle, u32 size)
{
    Heap* heap = HeapOf(handle);
    // The limit keeps the rounding below from wrapping to a tiny cell.
    if (!heap || size > 0xFFFFFFFFu - kCellHeader - 31)
        return nullptr;
    // A request for 100 bytes needs a 160-byte cell: 163 rounded down to a multiple of 32.
    u32 need = (size + kCellHeader + 31) & ~31u;
    for (u32 a = heap->freeList; a; a = CellAt(a)->next)
    {
        Cell* c = CellAt(a);
        if (c->size < need)
            continue;
        Unlink(heap->freeList, a);
        // A remainder under 64 bytes stays with the block: for a need of 160, a 192-byte cell is
        // used whole, while a 224-byte one gives 64 back. The cell is already unlinked, so
        // InsertFree cannot merge the rest into it again.
        if (c->size - need >= 2 * kCellHeader)
        {
            u32 rest = a + need;
            CellAt(rest)->size = c->size - need;
            InsertFree(*heap, rest);
            c->size = need;
        }
        PushFront(heap->usedList, a);
        return ToHost(a + kCellHeader);
    }
    return nullptr;
}

void OSFreeToHeap(OSHeapHandle handle, void* block)
{
    Heap* heap = HeapOf(handle);
    if (!heap || !block)
        return;
    u32 a = ToConsole(block) - kCellHeader;
    // The address must match a cell on the used list before its header is touched, so freeing
    // costs a walk of that list. A pointer that matches none ends in the panic below, whereas a
    // null block or a bad handle is ignored above.
    for (u32 u = heap->usedList; u; u = CellAt(u)->next)
    {
        if (u == a)
        {
            Unlink(heap->usedList, a);
            InsertFree(*heap, a);
            return;
        }
    }
    OSPanic("OSAlloc", __LINE__, "OSFreeToHeap: %p is not a block of heap %d", block, handle);
}
