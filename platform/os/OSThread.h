// Console threads and mutexes on host threads.
//
// Console mutexes are recursive. The heaps need to know who holds a mutex and
// how often (a heap releases its lock completely around a failure hook and then
// takes it again the same number of times), so both are exposed. Waiting threads
// block in the platform layer, never spin in the caller.
#pragma once

#include <atomic>

#include "platform/os/OSTypes.h"

// The console's thread record. Every host thread that calls into the platform
// layer has one, made on first use.
struct OSThread
{
    u32 m_Id = 0; // 1 for the first thread seen, counting up
};

OSThread* OSGetCurrentThread();

struct OSMutex
{
    std::atomic<u32> m_State{0}; // 0 free, 1 held, 2 held with waiters
    std::atomic<OSThread*> m_pOwner{nullptr};
    s32 m_Count = 0; // times the owner holds it; only the owner touches it
};

void OSInitMutex(OSMutex* mutex);
void OSLockMutex(OSMutex* mutex);
void OSUnlockMutex(OSMutex* mutex);
[[nodiscard]] bool OSTryLockMutex(OSMutex* mutex);
// The thread that holds the mutex, or null.
OSThread* OSGetMutexOwner(const OSMutex* mutex);
// How many times the calling thread holds the mutex (0 when it does not).
s32 OSGetMutexHoldCount(const OSMutex* mutex);
