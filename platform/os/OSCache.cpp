/*
 * Backs the locked cache with one static block and an on/off flag; the copies never look at the
 * flag, so switching on first is left to the caller.
 */
#include "platform/os/OSCache.h"

#include <atomic>
#include <cstring>

namespace
{
alignas(32) u8 s_LockedCache[kLCSize];
std::atomic<bool> s_bEnabled{false};

u32 Blocks(u32 nBytes)
{
    // Rounds up: 0 bytes give 0 blocks, 32 give 1 and 33 give 2.
    return (nBytes + 31u) / 32u;
}
} // namespace

void LCEnable()
{
    s_bEnabled.store(true, std::memory_order_relaxed);
}

void LCDisable()
{
    s_bEnabled.store(false, std::memory_order_relaxed);
}

bool LCIsEnabled()
{
    return s_bEnabled.load(std::memory_order_relaxed);
}

u8* LCGetBase()
{
    return s_LockedCache;
}

u32 LCLoadData(void* destAddr, const void* srcAddr, u32 nBytes)
{
    if (nBytes != 0 && destAddr != srcAddr)
    {
        // memmove, because both ranges may lie in the block and overlap.
        std::memmove(destAddr, srcAddr, nBytes);
    }
    return Blocks(nBytes);
}

u32 LCStoreData(void* destAddr, const void* srcAddr, u32 nBytes)
{
    if (nBytes != 0 && destAddr != srcAddr)
    {
        std::memmove(destAddr, srcAddr, nBytes);
    }
    return Blocks(nBytes);
}

void LCQueueWait(u32 /*len*/) {}

void DCInvalidateRange(void* /*startAddr*/, u32 /*nBytes*/) {}

void DCFlushRange(void* /*startAddr*/, u32 /*nBytes*/) {}
