// The console's memory: two arenas inside one 32-bit console address space.
//
// The first arena (MEM1) lives at console 0x80000000, the second (MEM2) at
// 0x90000000, as in the console's cached memory map; the graphics processor's
// address of a block is its console address minus 0x80000000. On the host the
// whole console window is one reservation, so translating between a console
// address and a host pointer is one addition. Every heap of the program lives in
// the arenas, so every heap block has a 32-bit console form.
//
// The memory is reserved on first use of any call here (host libraries allocate
// before main). The arena bounds are plain state of the main program and, as on
// the console, are not locked: they are moved only during start-up.
#pragma once

#include "platform/os/OSTypes.h"

inline constexpr u32 kOSConsoleMemBase = 0x80000000u;
inline constexpr u32 kOSConsoleMemSpan = 0x20000000u;
inline constexpr u32 kOSMem1Base = 0x80000000u;
inline constexpr u32 kOSMem1Size = 0x01800000u; // 24 MiB
inline constexpr u32 kOSMem2Base = 0x90000000u;
inline constexpr u32 kOSMem2Size = 0x04000000u; // 64 MiB

// Arena bounds when the program starts: the executable image and the OS's low
// memory take the bottom of MEM1, the OS keeps the first 2 KiB of MEM2.
inline constexpr u32 kOSMem1ArenaLo = 0x80400000u;
inline constexpr u32 kOSMem1ArenaHi = kOSMem1Base + kOSMem1Size;
inline constexpr u32 kOSMem2ArenaLo = 0x90000800u;
inline constexpr u32 kOSMem2ArenaHi = kOSMem2Base + kOSMem2Size;

// The program image's data area in MEM1, below the first arena. Objects that on
// the console are static data and hold console addresses of their own fields (a
// heap's bin heads) are placed here, since host static storage has no console
// address.
inline constexpr u32 kOSStaticDataLo = 0x80004000u;
inline constexpr u32 kOSStaticDataHi = kOSMem1ArenaLo;

namespace OSDetail
{
extern u8* g_pConsoleMemHost; // host address of console 0x80000000
u8* InitConsoleMemory();
} // namespace OSDetail

// Host pointer of console address 0x80000000; reserves the memory on first use.
inline u8* OSConsoleMemoryHostBase()
{
    u8* base = OSDetail::g_pConsoleMemHost;
    return base ? base : OSDetail::InitConsoleMemory();
}

// Unchecked translations for code that already knows the address is console
// memory (the heaps). Use OSIsConsoleRange first on anything from outside.
inline void* OSConsoleToHost(u32 address)
{
    return OSConsoleMemoryHostBase() + (address - kOSConsoleMemBase);
}
inline u32 OSHostToConsole(const void* p)
{
    return static_cast<u32>(static_cast<const u8*>(p) - OSConsoleMemoryHostBase()) + kOSConsoleMemBase;
}

// True when [address, address + size) lies inside one of the two arenas' memory.
// Inline: the graphics processor asks it for every indexed attribute it reads.
[[nodiscard]] inline bool OSIsConsoleRange(u32 address, u32 size)
{
    auto inside = [&](u32 base, u32 len)
    { return address >= base && address - base <= len && len - (address - base) >= size; };
    return inside(kOSMem1Base, kOSMem1Size) || inside(kOSMem2Base, kOSMem2Size);
}
// True when the host range lies inside console memory.
[[nodiscard]] bool OSIsHostInConsoleMemory(const void* p, std::size_t size);

// size bytes of zeroed static data, aligned to align (a power of two, at most
// 4096); never freed. Stops the program when the data area is exhausted.
void* OSAllocStaticData(u32 size, u32 align);

// A pointer as the console would print it: its 32-bit console address, or the
// low 32 bits of a host address outside console memory.
u32 OSPrintableAddress(const void* p);

// First arena.
void* OSGetArenaLo();
void* OSGetArenaHi();
void OSSetArenaLo(void* lo);
void OSSetArenaHi(void* hi);
// Second arena.
void* OSGetMEM2ArenaLo();
void* OSGetMEM2ArenaHi();
void OSSetMEM2ArenaLo(void* lo);
void OSSetMEM2ArenaHi(void* hi);
// Takes size bytes from the low end of an arena, the start aligned to align (a
// power of two). Null when the arena cannot hold them.
void* OSAllocFromArenaLo(u32 size, u32 align);
void* OSAllocFromMEM2ArenaLo(u32 size, u32 align);

// The OS's simple heaps, carved from an arena range.
using OSHeapHandle = int;
inline constexpr OSHeapHandle kOSNoHeap = -1;
// Prepares [lo, hi) for up to maxHeaps heaps; returns the new low bound (the heap
// table is kept at the start of the range).
void* OSInitAlloc(void* lo, void* hi, int maxHeaps);
// A heap over [start, end) (32-byte aligned); kOSNoHeap when there is no room.
OSHeapHandle OSCreateHeap(void* start, void* end);
OSHeapHandle OSSetCurrentHeap(OSHeapHandle heap);
// 32-byte aligned blocks; null when the heap cannot hold size bytes.
void* OSAllocFromHeap(OSHeapHandle heap, u32 size);
void OSFreeToHeap(OSHeapHandle heap, void* block);
