// A current heap that can give a test's frame buffer and font before the
// screen is open.
#pragma once

#include "platform/os/OSMemory.h"

namespace StartUpTest
{

// The OS answers its current heap only by swapping it.
inline OSHeapHandle CurrentHeap()
{
    const OSHeapHandle heap = OSSetCurrentHeap(kOSNoHeap);
    OSSetCurrentHeap(heap);
    return heap;
}

// Whether the current heap can give bytes at once; when it cannot, a heap of
// twice that is made current in the second arena. There may be no current
// heap yet, or one that cannot give them: the graphics allocator, once an
// earlier test has started it, holds every byte of the first arena's heap, as
// in the program.
inline bool MakeCurrentHeapWithRoomFor(u32 bytes)
{
    if (const OSHeapHandle heap = CurrentHeap(); heap != kOSNoHeap)
    {
        if (void* room = OSAllocFromHeap(heap, bytes); room != nullptr)
        {
            OSFreeToHeap(heap, room);
            return true;
        }
    }
    const u32 heapBytes = 2 * bytes;
    u8* lo = static_cast<u8*>(OSAllocFromMEM2ArenaLo(heapBytes, 32));
    if (lo == nullptr)
        return false;
    OSSetCurrentHeap(OSCreateHeap(OSInitAlloc(lo, lo + heapBytes, 1), lo + heapBytes));
    return CurrentHeap() != kOSNoHeap;
}

} // namespace StartUpTest
