// The processor's caches as the console program sees them.
//
// The locked data cache is a 16 KiB scratch area of the processor that the
// program switches on, fills from and drains to main memory by DMA. On the host
// it is a 16 KiB block of host memory (LCGetBase), the DMA transfers are plain
// copies of exactly the bytes asked for, done at once, and the queue wait and
// the cache invalidation have nothing to do. One user at a time: the locked
// cache belongs to whoever switched it on, until LCDisable.
#pragma once

#include "platform/os/OSTypes.h"

inline constexpr u32 kLCSize = 16384;

void LCEnable();
void LCDisable();
bool LCIsEnabled();
// The locked cache's memory (kLCSize bytes, 32-byte aligned).
u8* LCGetBase();
// DMA from main memory into the locked cache, and back. Both return the number
// of transfer blocks queued (32 bytes each, rounded up).
u32 LCLoadData(void* destAddr, const void* srcAddr, u32 nBytes);
u32 LCStoreData(void* destAddr, const void* srcAddr, u32 nBytes);
// Waits until at most len transfers are still queued.
void LCQueueWait(u32 len);
// Drops cached copies of a main-memory range.
void DCInvalidateRange(void* startAddr, u32 nBytes);
// Writes a range's cached bytes back to main memory; the host's memory is
// always current, so there is nothing to do.
void DCFlushRange(void* startAddr, u32 nBytes);
