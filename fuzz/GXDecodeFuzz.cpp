// The graphics stand-in's command decoder over untrusted lists: as a called
// display list and as FIFO contents, drawing on one rasteriser thread, or on
// two for inputs of odd sizes (where runs of draws decode on both).
//
// Random bytes point vertex, matrix, light, texture and palette arrays
// anywhere in console memory, and the decoder fetches from wherever they
// point, as the console's processor does: its one promise is that a fetch
// stays inside the arenas (an address outside them is refused and counted).
// Such a fetch is safe here because this process keeps no heap in the
// arenas: every arena byte is mapped and none is poisoned, so whatever a
// fetch reads is live memory, of no meaning but never a freed block. The
// first input checks that this still holds, so that a heap that poisons its
// free bytes moved into this process stops the target with that reason
// rather than as a fault of the decoder.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define TENURA_FUZZ_ASAN 1
#endif
#endif

#include "platform/gx/GX.h"
#include "platform/gx/GXHost.h"
#include "platform/os/OSMemory.h"

namespace
{
// Stops the target when any arena byte is poisoned (see above).
bool ArenasAreLive()
{
#if defined(TENURA_FUZZ_ASAN)
    for (const auto& [base, size] :
         {std::pair{kOSMem1Base, kOSMem1Size}, std::pair{kOSMem2Base, kOSMem2Size}})
    {
        if (const void* poisoned = __asan_region_is_poisoned(OSConsoleToHost(base), size))
        {
            std::fprintf(stderr,
                         "GXDecodeFuzz: console memory 0x%08X is poisoned: a heap in this process makes the "
                         "decoder's fetches into the arenas reads of freed blocks\n",
                         OSHostToConsole(poisoned));
            std::abort();
        }
    }
#endif
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr u32 kListSize = 64 * 1024;
    constexpr u32 kFifoSize = 64 * 1024;
    static u8* s_pList = static_cast<u8*>(OSAllocFromMEM2ArenaLo(kListSize, 32));
    static u8* s_pFifo = static_cast<u8*>(OSAllocFromMEM2ArenaLo(kFifoSize, 32));
    static const bool s_bLive = ArenasAreLive();
    if (s_pList == nullptr || s_pFifo == nullptr || !s_bLive || size > kListSize)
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
