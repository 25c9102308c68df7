#include "platform/os/OSInterrupt.h"

#include <atomic>
#include <mutex>

#include "platform/os/OS.h"
#include "platform/os/detail/OSLasting.h"
#include "platform/os/detail/OSLock.h"

namespace
{
struct Pending
{
    OSInterruptHandler mHandler;
    void* mContext;
    u32 mArgument;
};

// The lock's word: held by a thread, and "slow": handlers queued or threads
// waiting. A free word is taken, and a word held with nothing slow given up,
// by one compare-exchange; anything else goes through mLock, and while the
// slow bit stands the word changes only under mLock.
constexpr u32 kHeld = 1;
constexpr u32 kSlow = 2;

struct InterruptLock
{
    std::atomic<u32> mState{0};
    OSDetail::Lock mLock; // guards the fields below
    OSDetail::Condition mFree;
    u32 mWaiters = 0; // threads waiting on mFree
    // A fixed ring: delivery allocates nothing from the program's heaps.
    static constexpr u32 kCapacity = 1024;
    Pending mQueue[kCapacity];
    u32 mFirst = 0;
    u32 mUsed = 0;
    bool Empty() const { return mUsed == 0; }
};

InterruptLock& Lock()
{
    return OSDetail::Lasting<InterruptLock, struct InterruptLockTag>();
}

// The calling thread's holds of the lock: it holds the lock while this is
// above 0 (a queued handler runs with one hold).
thread_local s32 t_Depth = 0;

// The thread sanitizer sees the word as atomics only; it is told of each
// outermost taking and letting go as of a mutex's, so its lock-order checks
// and reports know the lock. Told outside mLock, which is never taken while
// the lock is being taken or given up.
void Held([[maybe_unused]] InterruptLock& l)
{
#if defined(TENURA_TSAN_LOCKS)
    __tsan_mutex_pre_lock(&l, 0);
    __tsan_mutex_post_lock(&l, 0, 0);
#endif
}
void Freed([[maybe_unused]] InterruptLock& l)
{
#if defined(TENURA_TSAN_LOCKS)
    __tsan_mutex_pre_unlock(&l, 0);
    __tsan_mutex_post_unlock(&l, 0);
#endif
}

// Runs the queue with the lock taken by the calling thread; called with mLock
// held, the slow bit set and the lock not held. Gives up the slow bit when
// nothing is left for it.
void Drain(InterruptLock& l, std::unique_lock<OSDetail::Lock>& guard)
{
    while (!l.Empty())
    {
        const Pending p = l.mQueue[l.mFirst];
        l.mFirst = (l.mFirst + 1) % InterruptLock::kCapacity;
        --l.mUsed;
        l.mState.store(kSlow | kHeld, std::memory_order_relaxed);
        t_Depth = 1;
        guard.unlock();
        Held(l);
        p.mHandler(p.mContext, p.mArgument);
        Freed(l);
        guard.lock();
        t_Depth = 0;
        l.mState.store(kSlow, std::memory_order_relaxed);
    }
    if (l.mWaiters != 0)
    {
        l.mFree.notify_all();
        return;
    }
    l.mState.store(0, std::memory_order_release);
}

void DisableSlow(InterruptLock& l)
{
    std::unique_lock<OSDetail::Lock> guard(l.mLock);
    // Taking the slow bit keeps the holder's letting go on this path, where
    // it wakes the waiters.
    u32 state = l.mState.fetch_or(kSlow, std::memory_order_acquire);
    if ((state & kHeld) != 0 || !l.Empty())
    {
        ++l.mWaiters;
        l.mFree.wait(guard,
                     [&] { return (l.mState.load(std::memory_order_relaxed) & kHeld) == 0 && l.Empty(); });
        --l.mWaiters;
    }
    l.mState.store(l.mWaiters != 0 ? kSlow | kHeld : kHeld, std::memory_order_relaxed);
    t_Depth = 1;
}
} // namespace

bool OSDisableInterrupts()
{
    if (t_Depth > 0)
    {
        ++t_Depth;
        return false;
    }
    InterruptLock& l = Lock();
    u32 expected = 0;
    if (l.mState.compare_exchange_strong(expected, kHeld, std::memory_order_acquire))
    {
        t_Depth = 1;
    }
    else
    {
        DisableSlow(l);
    }
    Held(l);
    return true;
}

namespace
{
// Gives up the calling thread's last hold; the queued handlers run here.
void Release(InterruptLock& l)
{
    t_Depth = 0;
    Freed(l);
    u32 expected = kHeld;
    if (l.mState.compare_exchange_strong(expected, 0, std::memory_order_release))
    {
        return;
    }
    std::unique_lock<OSDetail::Lock> guard(l.mLock);
    l.mState.store(kSlow, std::memory_order_relaxed);
    Drain(l, guard);
}
} // namespace

bool OSRestoreInterrupts(bool level)
{
    if (t_Depth == 0 || --t_Depth > 0)
    {
        return level;
    }
    Release(Lock());
    return level;
}

bool OSInterruptsDisabledHere()
{
    return t_Depth > 0;
}

void OSRaiseInterrupt(OSInterruptHandler handler, void* context, u32 argument)
{
    if (handler == nullptr)
    {
        return;
    }
    InterruptLock& l = Lock();
    u32 expected = 0;
    if (t_Depth == 0 && l.mState.compare_exchange_strong(expected, kHeld, std::memory_order_acquire))
    {
        // Free with nothing queued: it runs now, as the first in line.
        t_Depth = 1;
        Held(l);
        handler(context, argument);
        Release(l);
        return;
    }
    std::unique_lock<OSDetail::Lock> guard(l.mLock);
    if (l.mUsed == InterruptLock::kCapacity)
    {
        OSReport("OSRaiseInterrupt: %u interrupts pending, one dropped\n", l.mUsed);
        return;
    }
    l.mQueue[(l.mFirst + l.mUsed) % InterruptLock::kCapacity] = Pending{handler, context, argument};
    ++l.mUsed;
    if ((l.mState.fetch_or(kSlow, std::memory_order_acq_rel) & kHeld) != 0)
    {
        return; // the holder runs it when it lets go
    }
    Drain(l, guard);
}
