#include "platform/os/OSThread.h"

#include <pthread.h>
#include <sched.h>

#include "platform/os/OS.h"
#include "platform/os/detail/OSClockWait.h"
#include "platform/os/detail/OSLockstep.h"
#include "platform/os/detail/OSSpin.h"

using OSDetail::Lock;

namespace OSDetail
{
struct HostThread
{
    pthread_t m_Thread;
    bool m_bJoinable = false;
};
} // namespace OSDetail

namespace
{
std::atomic<u32> s_NextThreadId{1};
// Thread creations still to refuse (the test knob).
std::atomic<u32> s_RefuseThreads{0};

// The thread layer's lock: suspend counts and start-up of created threads.
// Nothing to destroy (threads may still use them while the process exits).
constinit Lock s_ThreadLock;
constinit OSDetail::Condition s_ThreadChanged;
Lock& ThreadLock()
{
    return s_ThreadLock;
}
OSDetail::Condition& ThreadChanged()
{
    return s_ThreadChanged;
}

// Waits on an object's condition until pred holds. In lockstep a counted thread
// reports that it blocks; the waker gives the count back (WakeAll). The woken
// thread waits for its turn without the object's lock, so that the thread
// whose turn it is can still use the object.
template <class Object, class Pred> void BlockOn(Object* object, std::unique_lock<Lock>& lock, Pred pred)
{
    if (!OSDetail::LockstepCounted())
    {
        object->m_Changed.wait(lock, pred);
        return;
    }
    while (!pred())
    {
        ++object->m_Waiters;
        OSDetail::LockstepBlock();
        const u32 generation = object->m_WakeGen.load(std::memory_order_relaxed);
        {
            // A waker that is awake may come soon: watch before sleeping. A
            // wake seen while watching needs the lock no more: the thread
            // takes its turn first.
            OSDetail::WaitWatch watch;
            if (!watch.Watch(lock, object->m_WakeGen, generation))
            {
                while (object->m_WakeGen.load(std::memory_order_relaxed) == generation)
                {
                    object->m_Changed.wait(lock);
                }
                lock.unlock();
            }
        }
        OSDetail::LockstepResume();
        OSDetail::RelockWithin(lock, OSDetail::kBriefHold);
    }
}

// Gives back the count of the threads blocked in OSSuspendThread until thread
// parks, resumes or ends (the thread layer's lock held).
void WakeSuspenders(OSThread* thread)
{
    if (thread->m_SuspendWaiters != 0)
    {
        OSDetail::LockstepWake(thread->m_SuspendWaiters);
        thread->m_SuspendWaiters = 0;
    }
}

// Wakes every waiter of the object (its lock held).
template <class Object> void WakeAll(Object* object)
{
    object->m_WakeGen.fetch_add(1, std::memory_order_release);
    if (object->m_Waiters != 0)
    {
        OSDetail::LockstepWake(object->m_Waiters);
        object->m_Waiters = 0;
    }
    object->m_Changed.notify_all();
}

void RunThread(OSThread* thread)
{
    OSDetail::t_pCurrentThread = thread;
    {
        std::unique_lock<Lock> lock(ThreadLock());
        ThreadChanged().wait(lock, [&] { return thread->m_SuspendCount <= 0; });
    }
    OSDetail::LockstepThreadAdopt(thread->m_bBesideMain); // counted by its first resume
    void* result = thread->m_pEntry(thread->m_pArgument);
    std::lock_guard<Lock> lock(ThreadLock());
    thread->m_pResult = result;
    thread->m_bTerminated = true;
    WakeSuspenders(thread);
    if (thread->m_bJoinWaiting)
    {
        thread->m_bJoinWaiting = false;
        OSDetail::LockstepWake(1);
    }
    OSDetail::LockstepThreadEnd();
    ThreadChanged().notify_all();
}

void* HostEntry(void* thread)
{
    RunThread(static_cast<OSThread*>(thread));
    return nullptr;
}

// Takes one refusal of the test knob, if any is left.
bool RefuseThisThread()
{
    u32 left = s_RefuseThreads.load(std::memory_order_relaxed);
    while (left > 0 && !s_RefuseThreads.compare_exchange_weak(left, left - 1, std::memory_order_relaxed))
    {
    }
    return left > 0;
}
} // namespace

namespace OSDetail
{
constinit thread_local OSThread* t_pCurrentThread = nullptr;

OSThread* MakeCurrentThread()
{
    thread_local OSThread s_This;
    if (s_This.m_Id == 0)
    {
        s_This.m_Id = s_NextThreadId.fetch_add(1, std::memory_order_relaxed);
    }
    t_pCurrentThread = &s_This;
    return t_pCurrentThread;
}
} // namespace OSDetail

bool OSCreateThread(OSThread* thread, OSThreadFunc entry, void* argument, void* /*stackTop*/, u32 stackSize,
                    s32 priority, u16 attributes)
{
    if (!thread || !entry)
    {
        return false;
    }
    thread->m_Id = s_NextThreadId.fetch_add(1, std::memory_order_relaxed);
    thread->m_Priority = priority;
    thread->m_StackSize = stackSize;
    thread->m_Attributes = attributes;
    thread->m_pEntry = entry;
    thread->m_pArgument = argument;
    thread->m_pResult = nullptr;
    thread->m_SuspendCount = 1;
    thread->m_bTerminated = false;
    thread->m_bLockstepStarted = false;
    thread->m_bBesideMain = false;
    thread->m_pHost = nullptr;
    // Priorities run from 0 (highest) to 31, as OSSetThreadPriority takes them.
    if (priority < 0 || priority > 31 || RefuseThisThread())
    {
        return false;
    }
    OSDetail::HostThread* host = new OSDetail::HostThread;
    // Every host thread gets the host's default stack (8 MiB here), above the
    // 256 KiB the host layer needs.
    if (pthread_create(&host->m_Thread, nullptr, &HostEntry, thread) != 0)
    {
        delete host;
        return false;
    }
    host->m_bJoinable = true;
    thread->m_pHost = host;
    return true;
}

void OSTestRefuseThreads(u32 count)
{
    s_RefuseThreads.store(count, std::memory_order_relaxed);
}

s32 OSResumeThread(OSThread* thread)
{
    std::lock_guard<Lock> lock(ThreadLock());
    const s32 previous = thread->m_SuspendCount;
    if (thread->m_SuspendCount > 0)
    {
        --thread->m_SuspendCount;
    }
    if (thread->m_SuspendCount <= 0 && thread->m_bLockstepParked)
    {
        thread->m_bLockstepParked = false;
        OSDetail::LockstepWake(1);
    }
    if (thread->m_SuspendCount <= 0)
    {
        WakeSuspenders(thread);
    }
    if (thread->m_SuspendCount <= 0 && thread->m_pHost != nullptr && !thread->m_bLockstepStarted)
    {
        thread->m_bLockstepStarted = true;
        OSDetail::LockstepThreadStart();
    }
    ThreadChanged().notify_all();
    return previous;
}

s32 OSSuspendThread(OSThread* thread)
{
    const bool other = thread != OSGetCurrentThread();
    std::unique_lock<Lock> lock(ThreadLock());
    const s32 previous = thread->m_SuspendCount++;
    if (other && thread->m_bGated)
    {
        // Back only once the thread has stopped at its gate (or was let go or
        // ended meanwhile). In lockstep this is a counted wait: the clock goes
        // on for the thread on its way to the gate.
        const auto stopped = [&]
        { return thread->m_bParked || thread->m_SuspendCount <= 0 || thread->m_bTerminated; };
        const bool counted = !stopped() && OSDetail::LockstepCounted();
        if (counted)
        {
            ++thread->m_SuspendWaiters;
            OSDetail::LockstepBlock();
        }
        ThreadChanged().wait(lock, stopped);
        if (counted)
        {
            lock.unlock();
            OSDetail::LockstepResume();
        }
    }
    return previous;
}

void OSCheckSuspend()
{
    OSThread* self = OSGetCurrentThread();
    std::unique_lock<Lock> lock(ThreadLock());
    if (self->m_SuspendCount <= 0)
    {
        return;
    }
    self->m_bParked = true;
    WakeSuspenders(self);
    const bool counted = OSDetail::LockstepCounted();
    if (counted)
    {
        self->m_bLockstepParked = true;
        OSDetail::LockstepBlock();
    }
    ThreadChanged().notify_all();
    ThreadChanged().wait(lock, [&] { return self->m_SuspendCount <= 0; });
    self->m_bParked = false;
    if (counted)
    {
        lock.unlock();
        OSDetail::LockstepResume();
    }
}

void OSSetThreadRunsBesideMain(OSThread* thread, bool beside)
{
    std::lock_guard<Lock> lock(ThreadLock());
    thread->m_bBesideMain = beside;
}

void OSSetThreadGated(OSThread* thread, bool gated)
{
    std::lock_guard<Lock> lock(ThreadLock());
    thread->m_bGated = gated;
}

bool OSIsThreadParked(const OSThread* thread)
{
    std::lock_guard<Lock> lock(ThreadLock());
    return thread->m_bParked;
}

bool OSJoinThread(OSThread* thread, void** result)
{
    if (!thread || !thread->m_pHost || OSGetCurrentThread() == thread)
    {
        return false;
    }
    bool counted = false;
    {
        std::lock_guard<Lock> lock(ThreadLock());
        if (!thread->m_bTerminated && OSDetail::LockstepCounted())
        {
            thread->m_bJoinWaiting = true;
            OSDetail::LockstepBlock();
            counted = true;
        }
    }
    if (thread->m_pHost->m_bJoinable)
    {
        (void)pthread_join(thread->m_pHost->m_Thread, nullptr);
        thread->m_pHost->m_bJoinable = false;
    }
    if (counted)
    {
        OSDetail::LockstepResume();
    }
    delete thread->m_pHost;
    thread->m_pHost = nullptr;
    if (result)
    {
        *result = thread->m_pResult;
    }
    return true;
}

bool OSIsThreadTerminated(const OSThread* thread)
{
    std::lock_guard<Lock> lock(ThreadLock());
    return thread->m_bTerminated;
}

bool OSIsThreadSuspended(const OSThread* thread)
{
    std::lock_guard<Lock> lock(ThreadLock());
    return thread->m_SuspendCount > 0;
}

s32 OSGetThreadPriority(const OSThread* thread)
{
    return thread->m_Priority;
}

bool OSSetThreadPriority(OSThread* thread, s32 priority)
{
    if (priority < 0 || priority > 31)
    {
        return false;
    }
    thread->m_Priority = priority;
    return true;
}

void OSYieldThread()
{
    const bool turns = OSDetail::LockstepYieldStart();
    (void)sched_yield();
    if (turns)
    {
        OSDetail::LockstepYieldEnd();
    }
}

void OSSleepTicks(OSTime ticks)
{
    OSSleepUntil(OSGetTime() + (ticks > 0 ? ticks : 0));
}

void OSSleepUntil(OSTime deadline)
{
    const OSDetail::NotesAfterUnlock notes;
    std::unique_lock<Lock> lock = OSDetail::LockBriefly(OSDetail::ClockLock());
    const s32 slot = OSDetail::LockstepSleepLocked(deadline);
    OSDetail::WaitForTime(lock, deadline, [] { return false; });
    OSDetail::LockstepSleepEndLocked(slot);
    if (slot >= 0)
        OSDetail::LockstepResumeLocked(lock, true);
    else
        OSDetail::WaitAlarmsDueLocked(lock);
}

void OSInitMessageQueue(OSMessageQueue* queue, void** messages, s32 count)
{
    const std::unique_lock<Lock> lock = OSDetail::LockBriefly(queue->m_Lock);
    queue->m_pMessages = messages;
    queue->m_Capacity = count > 0 ? count : 0;
    queue->m_First = 0;
    queue->m_Used = 0;
}

namespace
{
bool PutMessage(OSMessageQueue* queue, void* message, s32 flags, bool atHead)
{
    std::unique_lock<Lock> lock = OSDetail::LockBriefly(queue->m_Lock);
    if (queue->m_Capacity == 0)
    {
        return false;
    }
    if (queue->m_Used == queue->m_Capacity)
    {
        if (flags != OS_MESSAGE_BLOCK)
        {
            return false;
        }
        if (OSDetail::LockstepCounted())
        {
            BlockOn(queue, lock, [&] { return queue->m_Used < queue->m_Capacity; });
        }
        else
        {
            ++queue->m_WaitingSenders;
            queue->m_NotFull.wait(lock, [&] { return queue->m_Used < queue->m_Capacity; });
            --queue->m_WaitingSenders;
        }
    }
    if (atHead)
    {
        queue->m_First = (queue->m_First + queue->m_Capacity - 1) % queue->m_Capacity;
        queue->m_pMessages[queue->m_First] = message;
    }
    else
    {
        queue->m_pMessages[(queue->m_First + queue->m_Used) % queue->m_Capacity] = message;
    }
    ++queue->m_Used;
    if (queue->m_Waiters != 0)
    {
        WakeAll(queue);
    }
    if (queue->m_WaitingReceivers > 0)
    {
        queue->m_NotEmpty.notify_one();
    }
    return true;
}
} // namespace

bool OSSendMessage(OSMessageQueue* queue, void* message, s32 flags)
{
    return PutMessage(queue, message, flags, false);
}

bool OSJamMessage(OSMessageQueue* queue, void* message, s32 flags)
{
    return PutMessage(queue, message, flags, true);
}

bool OSReceiveMessage(OSMessageQueue* queue, void** message, s32 flags)
{
    std::unique_lock<Lock> lock = OSDetail::LockBriefly(queue->m_Lock);
    if (queue->m_Used == 0)
    {
        if (flags != OS_MESSAGE_BLOCK)
        {
            return false;
        }
        if (OSDetail::LockstepCounted())
        {
            BlockOn(queue, lock, [&] { return queue->m_Used > 0; });
        }
        else
        {
            ++queue->m_WaitingReceivers;
            queue->m_NotEmpty.wait(lock, [&] { return queue->m_Used > 0; });
            --queue->m_WaitingReceivers;
        }
    }
    void* m = queue->m_pMessages[queue->m_First];
    queue->m_First = (queue->m_First + 1) % queue->m_Capacity;
    --queue->m_Used;
    if (message)
    {
        *message = m;
    }
    if (queue->m_Waiters != 0)
    {
        WakeAll(queue);
    }
    if (queue->m_WaitingSenders > 0)
    {
        queue->m_NotFull.notify_one();
    }
    return true;
}

void OSInitSemaphore(OSSemaphore* semaphore, s32 count)
{
    const std::unique_lock<Lock> lock = OSDetail::LockBriefly(semaphore->m_Lock);
    semaphore->m_Count = count;
}

s32 OSWaitSemaphore(OSSemaphore* semaphore)
{
    std::unique_lock<Lock> lock = OSDetail::LockBriefly(semaphore->m_Lock);
    BlockOn(semaphore, lock, [&] { return semaphore->m_Count > 0; });
    return semaphore->m_Count--;
}

s32 OSTryWaitSemaphore(OSSemaphore* semaphore)
{
    const std::unique_lock<Lock> lock = OSDetail::LockBriefly(semaphore->m_Lock);
    const s32 count = semaphore->m_Count;
    if (count > 0)
    {
        --semaphore->m_Count;
    }
    return count;
}

s32 OSSignalSemaphore(OSSemaphore* semaphore)
{
    const std::unique_lock<Lock> lock = OSDetail::LockBriefly(semaphore->m_Lock);
    const s32 count = semaphore->m_Count++;
    WakeAll(semaphore);
    return count;
}

s32 OSGetSemaphoreCount(OSSemaphore* semaphore)
{
    const std::unique_lock<Lock> lock = OSDetail::LockBriefly(semaphore->m_Lock);
    return semaphore->m_Count;
}

void OSInitCond(OSCond* cond)
{
    const std::unique_lock<Lock> lock = OSDetail::LockBriefly(cond->m_Lock);
    cond->m_Generation = 0;
}

void OSWaitCond(OSCond* cond, OSMutex* mutex)
{
    std::unique_lock<Lock> lock = OSDetail::LockBriefly(cond->m_Lock);
    const u64 generation = cond->m_Generation;
    const s32 held = OSGetMutexHoldCount(mutex);
    for (s32 i = 0; i < held; ++i)
    {
        OSUnlockMutex(mutex);
    }
    BlockOn(cond, lock, [&] { return cond->m_Generation != generation; });
    lock.unlock();
    for (s32 i = 0; i < held; ++i)
    {
        OSLockMutex(mutex);
    }
}

void OSSignalCond(OSCond* cond)
{
    const std::unique_lock<Lock> lock = OSDetail::LockBriefly(cond->m_Lock);
    ++cond->m_Generation;
    WakeAll(cond);
}

void OSInitMutex(OSMutex* mutex)
{
    mutex->m_State.store(0, std::memory_order_relaxed);
    mutex->m_pOwner.store(nullptr, std::memory_order_relaxed);
    mutex->m_Count = 0;
}

namespace
{
// Tries of a contended lock before its waiter sleeps: a few microseconds.
constexpr int kMutexSpin = 200;

} // namespace

namespace OSDetail
{
void AcquireContended(OSMutex* mutex)
{
    if (OSDetail::LockstepMainThread())
    {
        // Lockstep: the owner may be a thread waiting for the main thread's
        // turn to end; the main thread keeps looking at the owner.
        bool letGo = false;
        for (;;)
        {
            u32 expected = 0;
            if (mutex->m_State.load(std::memory_order_relaxed) == 0 &&
                mutex->m_State.compare_exchange_weak(expected, 1, std::memory_order_acquire))
            {
                break;
            }
            if (!letGo)
            {
                letGo = OSDetail::LockstepMainLetsOthersGo(mutex->m_pOwner.load(std::memory_order_relaxed));
            }
            (void)sched_yield();
        }
        if (letGo)
        {
            OSDetail::LockstepResume();
        }
        return;
    }
    // Holders keep the lock briefly: try a bounded while before sleeping.
    for (int i = 0; i < kMutexSpin; ++i)
    {
        u32 expected = 0;
        if (mutex->m_State.load(std::memory_order_relaxed) == 0 &&
            mutex->m_State.compare_exchange_weak(expected, 1, std::memory_order_acquire))
        {
            return;
        }
        OSDetail::SpinPause();
    }
    // Mark waiters and sleep until the holder hands over. In lockstep another
    // thread counts as blocked for the main thread meanwhile (the holder may be
    // the main thread) and then waits for its turn.
    const bool turns = OSDetail::LockstepYieldStart();
    while (mutex->m_State.exchange(2, std::memory_order_acquire) != 0)
    {
        mutex->m_State.wait(2, std::memory_order_relaxed);
    }
    // Owned before it may be held for the main thread's turn: a main thread
    // waiting for this mutex meanwhile must see whom to let go.
    mutex->m_pOwner.store(OSGetCurrentThread(), std::memory_order_relaxed);
    if (turns)
    {
        OSDetail::LockstepYieldEnd();
    }
}

void WakeWaiter(OSMutex* mutex)
{
    mutex->m_State.notify_one();
}

void UnlockNotHeld()
{
    OSPanic("OSMutex", __LINE__, "OSUnlockMutex: mutex not held by this thread");
}
} // namespace OSDetail

bool OSTryLockMutex(OSMutex* mutex)
{
    OSThread* self = OSGetCurrentThread();
    if (mutex->m_pOwner.load(std::memory_order_relaxed) == self)
    {
        ++mutex->m_Count;
        return true;
    }
    u32 expected = 0;
    if (!mutex->m_State.compare_exchange_strong(expected, 1, std::memory_order_acquire))
    {
        return false;
    }
    mutex->m_pOwner.store(self, std::memory_order_relaxed);
    mutex->m_Count = 1;
    return true;
}

OSThread* OSGetMutexOwner(const OSMutex* mutex)
{
    return mutex->m_pOwner.load(std::memory_order_relaxed);
}

s32 OSGetMutexHoldCount(const OSMutex* mutex)
{
    return mutex->m_pOwner.load(std::memory_order_relaxed) == OSGetCurrentThread() ? mutex->m_Count : 0;
}
