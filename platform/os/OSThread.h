// Console threads and mutexes on host threads.
//
// Console mutexes are recursive. The heaps need to know who holds a mutex and
// how often (a heap releases its lock completely around a failure hook and then
// takes it again the same number of times), so both are exposed. Waiting threads
// block in the platform layer, never spin in the caller; a contended mutex
// tries a few microseconds there before its waiter sleeps.
#pragma once

#include <atomic>
#include <mutex>

#include "platform/os/OSTime.h"
#include "platform/os/OSTypes.h"
#include "platform/os/detail/OSLock.h"

namespace OSDetail
{
struct HostThread;
}

using OSThreadFunc = void* (*)(void* arg);

// The console's thread record. Threads made with OSCreateThread use the
// caller's record; any other host thread that calls into the platform layer
// (the main thread, test threads) gets one of its own on first use.
//
// Priorities and stack sizes are recorded; the host scheduler decides and every
// host thread has a stack of at least 256 KiB.
struct OSThread
{
    u32 m_Id = 0; // 1 for the first thread seen, counting up
    s32 m_Priority = 16;
    u32 m_StackSize = 0;
    u16 m_Attributes = 0;
    OSThreadFunc m_pEntry = nullptr;
    void* m_pArgument = nullptr;
    void* m_pResult = nullptr;
    s32 m_SuspendCount = 0; // guarded by the thread layer's lock
    bool m_bGated = false;  // passes OSCheckSuspend at its safe points (guarded)
    bool m_bParked = false; // stopped in OSCheckSuspend (guarded)
    bool m_bTerminated = false;
    bool m_bLockstepParked = false;  // lockstep: counted as blocked in OSCheckSuspend (thread layer's lock)
    bool m_bJoinWaiting = false;     // lockstep: a thread blocks joining it (thread layer's lock)
    u8 m_SuspendWaiters = 0;         // lockstep: threads blocked until it parks (thread layer's lock)
    bool m_bLockstepStarted = false; // lockstep: counted since its first resume (thread layer's lock)
    bool m_bBesideMain = false;      // lockstep: takes no turns with the main thread (thread layer's lock)
    OSDetail::HostThread* m_pHost = nullptr;
};

struct OSMutex;

namespace OSDetail
{
extern constinit thread_local OSThread* t_pCurrentThread;
OSThread* MakeCurrentThread();
void AcquireContended(OSMutex* mutex);
void WakeWaiter(OSMutex* mutex);
[[noreturn]] void UnlockNotHeld();
} // namespace OSDetail

inline OSThread* OSGetCurrentThread()
{
    OSThread* self = OSDetail::t_pCurrentThread;
    return self ? self : OSDetail::MakeCurrentThread();
}

// Makes a thread that starts suspended (OSResumeThread starts it). False for a
// priority outside 0-31 and when the host cannot make one. stackTop is
// ignored: the host owns the stack.
[[nodiscard]] bool OSCreateThread(OSThread* thread, OSThreadFunc entry, void* argument, void* stackTop,
                                  u32 stackSize, s32 priority, u16 attributes);
// Test knob: the next count calls of OSCreateThread fail as when the host has no
// thread left (0 ends it).
void OSTestRefuseThreads(u32 count);
// Returns the previous suspend count; the thread runs when it reaches 0.
s32 OSResumeThread(OSThread* thread);
// Returns the previous suspend count. A running thread stops at its next
// OSCheckSuspend (the host cannot stop a thread elsewhere). Suspending a gated
// thread from another thread returns once it has stopped there, so the
// suspender may rely on it standing still, as on the console.
s32 OSSuspendThread(OSThread* thread);
// A safe point: parks the calling thread while it is suspended.
void OSCheckSuspend();
// Marks a thread as one that passes OSCheckSuspend at its safe points often
// enough to be waited for (the program's main thread: each main-loop pass and
// each wait loop). Threads are not gated unless marked.
void OSSetThreadGated(OSThread* thread, bool gated);
// Lockstep: marks a thread OSCreateThread made, before its first resume, as one
// that runs beside the main thread. In lockstep the main thread and the other
// threads take turns (what the main thread sees of their work must not depend
// on the host's scheduling); a thread whose results cannot depend on when it
// runs (it works only on what it is handed, and hands back through a wait the
// main thread makes) skips them and runs at once.
void OSSetThreadRunsBesideMain(OSThread* thread, bool beside);
// True while the thread is stopped in OSCheckSuspend.
bool OSIsThreadParked(const OSThread* thread);
// Waits for the thread's entry to return; result may be null.
bool OSJoinThread(OSThread* thread, void** result);
bool OSIsThreadTerminated(const OSThread* thread);
bool OSIsThreadSuspended(const OSThread* thread);
s32 OSGetThreadPriority(const OSThread* thread);
bool OSSetThreadPriority(OSThread* thread, s32 priority);
void OSYieldThread();
// Sleeps on the OS time base (the stepped clock too).
void OSSleepTicks(OSTime ticks);
// Sleeps until the OS time base reaches the given time (at once if it has);
// OSSleepTicks is this with a deadline read from the clock as it begins.
void OSSleepUntil(OSTime deadline);
// Host only: in lockstep mode (TENURA_LOCKSTEP=1) waits until virtual time
// next moves, so that a busy pause lets the clock jump to the next alarm; at
// once otherwise.
void OSHostPause();
// Host only: a pause with nothing to do for the given time. In lockstep it is
// OSHostPause; on the real clock the thread sleeps that long (at once for 0 or
// less); on the stepped clock it returns at once.
void OSHostIdle(OSTime ticks);

// Message queues of pointer-sized messages over a caller-given array.
enum : s32
{
    OS_MESSAGE_NOBLOCK = 0,
    OS_MESSAGE_BLOCK = 1,
};

// A send wakes one waiting receiver and a receive one waiting sender, and only
// when one waits.
struct OSMessageQueue
{
    OSDetail::Lock m_Lock;
    // Lockstep waiters block on m_Changed (counted, woken by generation); the
    // others on the two signals, each woken one at a time.
    OSDetail::Condition m_Changed;
    u32 m_Waiters = 0;             // lockstep: counted threads blocked here
    std::atomic<u32> m_WakeGen{0}; // moved with m_Lock held (wrapping)
    OSDetail::Condition m_NotEmpty;
    OSDetail::Condition m_NotFull;
    void** m_pMessages = nullptr;
    s32 m_Capacity = 0;
    s32 m_First = 0;
    s32 m_Used = 0;
    s32 m_WaitingReceivers = 0;
    s32 m_WaitingSenders = 0;
};

void OSInitMessageQueue(OSMessageQueue* queue, void** messages, s32 count);
// False when the queue is full and flags is OS_MESSAGE_NOBLOCK.
bool OSSendMessage(OSMessageQueue* queue, void* message, s32 flags);
// Puts the message at the head of the queue.
bool OSJamMessage(OSMessageQueue* queue, void* message, s32 flags);
// False when the queue is empty and flags is OS_MESSAGE_NOBLOCK.
bool OSReceiveMessage(OSMessageQueue* queue, void** message, s32 flags);

struct OSSemaphore
{
    OSDetail::Lock m_Lock;
    OSDetail::Condition m_Changed;
    u32 m_Waiters = 0;             // lockstep: counted threads blocked here
    std::atomic<u32> m_WakeGen{0}; // moved with m_Lock held (wrapping)
    s32 m_Count = 0;
};

void OSInitSemaphore(OSSemaphore* semaphore, s32 count);
// Each returns the count before the call.
s32 OSWaitSemaphore(OSSemaphore* semaphore);
s32 OSTryWaitSemaphore(OSSemaphore* semaphore);
s32 OSSignalSemaphore(OSSemaphore* semaphore);
s32 OSGetSemaphoreCount(OSSemaphore* semaphore);

struct OSMutex
{
    std::atomic<u32> m_State{0}; // 0 free, 1 held, 2 held with waiters
    std::atomic<OSThread*> m_pOwner{nullptr};
    s32 m_Count = 0; // times the owner holds it; only the owner touches it
};

void OSInitMutex(OSMutex* mutex);

// The uncontended paths are inline: every heap operation takes its heap's mutex.
inline void OSLockMutex(OSMutex* mutex)
{
    OSThread* self = OSGetCurrentThread();
    if (mutex->m_pOwner.load(std::memory_order_relaxed) == self)
    {
        ++mutex->m_Count;
        return;
    }
    u32 expected = 0;
    if (!mutex->m_State.compare_exchange_strong(expected, 1, std::memory_order_acquire))
    {
        OSDetail::AcquireContended(mutex);
    }
    mutex->m_pOwner.store(self, std::memory_order_relaxed);
    mutex->m_Count = 1;
}

inline void OSUnlockMutex(OSMutex* mutex)
{
    if (mutex->m_pOwner.load(std::memory_order_relaxed) != OSGetCurrentThread() || mutex->m_Count <= 0)
    {
        OSDetail::UnlockNotHeld();
    }
    if (--mutex->m_Count > 0)
    {
        return;
    }
    mutex->m_pOwner.store(nullptr, std::memory_order_relaxed);
    if (mutex->m_State.exchange(0, std::memory_order_release) == 2)
    {
        OSDetail::WakeWaiter(mutex);
    }
}
[[nodiscard]] bool OSTryLockMutex(OSMutex* mutex);
// The thread that holds the mutex, or null.
OSThread* OSGetMutexOwner(const OSMutex* mutex);
// How many times the calling thread holds the mutex (0 when it does not).
s32 OSGetMutexHoldCount(const OSMutex* mutex);

// Condition variables used with an OSMutex the caller holds (any number of
// times): waiting releases it completely and takes it again as often.
struct OSCond
{
    OSDetail::Lock m_Lock;
    OSDetail::Condition m_Changed;
    u32 m_Waiters = 0;             // lockstep: counted threads blocked here
    std::atomic<u32> m_WakeGen{0}; // moved with m_Lock held (wrapping)
    u64 m_Generation = 0;
};

void OSInitCond(OSCond* cond);
void OSWaitCond(OSCond* cond, OSMutex* mutex);
// Wakes every waiter.
void OSSignalCond(OSCond* cond);
