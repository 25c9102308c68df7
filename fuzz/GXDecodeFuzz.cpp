// The graphics stand-in's command decoder over untrusted lists: as a called
// display list and as FIFO contents, drawing on one rasteriser thread, or on
// two for inputs of odd sizes (where runs of draws decode on both).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/gx/GX.h"
#include "platform/gx/GXHost.h"
#include "platform/os/OSMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr u32 kListSize = 64 * 1024;
    constexpr u32 kFifoSize = 64 * 1024;
    static u8* s_pList = static_cast<u8*>(OSAllocFromMEM2ArenaLo(kListSize, 32));
    static u8* s_pFifo = static_cast<u8*>(OSAllocFromMEM2ArenaLo(kFifoSize, 32));
    if (s_pList == nullptr || s_pFifo == nullptr || size > kListSize)
    {
        return 0;
    }
    GXHostSetThreads(size % 2 == 0 ? 1 : 2);
    GXInit(s_pFifo, kFifoSize);
    std::memset(s_pList, 0, kListSize);
    std::memcpy(s_pList, data, size);
    GXCallDisplayList(s_pList, static_cast<u32>((size + 31) & ~std::size_t{31}));
    GXFlush();
    GXHostWriteFifo(data, static_cast<u32>(size));
    GXSetDrawDone();
    GXHostPeekColour(0, 0);
    return 0;
}
