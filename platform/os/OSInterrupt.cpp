#include "platform/os/OSInterrupt.h"

#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

#include "platform/os/OS.h"
#include "platform/os/detail/OSLasting.h"

namespace
{
struct Pending
{
    OSInterruptHandler mHandler;
    void* mContext;
    u32 mArgument;
};

struct InterruptLock
{
    std::mutex mLock; // guards the fields below
    std::condition_variable mFree;
    u32 mWaiters = 0; // threads waiting on mFree
    std::thread::id mOwner{};
    bool mbHeld = false;
    s32 mDepth = 0;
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

// Runs the queue with the lock taken by the calling thread; called with mLock
// held and mbHeld clear.
void Drain(InterruptLock& l, std::unique_lock<std::mutex>& guard)
{
    while (!l.Empty())
    {
        const Pending p = l.mQueue[l.mFirst];
        l.mFirst = (l.mFirst + 1) % InterruptLock::kCapacity;
        --l.mUsed;
        l.mbHeld = true;
        l.mOwner = std::this_thread::get_id();
        l.mDepth = 1;
        guard.unlock();
        p.mHandler(p.mContext, p.mArgument);
        guard.lock();
        l.mbHeld = false;
        l.mDepth = 0;
    }
    if (l.mWaiters != 0)
    {
        l.mFree.notify_all();
    }
}
} // namespace

bool OSDisableInterrupts()
{
    InterruptLock& l = Lock();
    std::unique_lock<std::mutex> guard(l.mLock);
    const std::thread::id self = std::this_thread::get_id();
    if (l.mbHeld && l.mOwner == self)
    {
        ++l.mDepth;
        return false;
    }
    if (l.mbHeld || !l.Empty())
    {
        ++l.mWaiters;
        l.mFree.wait(guard, [&] { return !l.mbHeld && l.Empty(); });
        --l.mWaiters;
    }
    l.mbHeld = true;
    l.mOwner = self;
    l.mDepth = 1;
    return true;
}

bool OSRestoreInterrupts(bool level)
{
    InterruptLock& l = Lock();
    std::unique_lock<std::mutex> guard(l.mLock);
    if (!l.mbHeld || l.mOwner != std::this_thread::get_id())
    {
        return level;
    }
    if (--l.mDepth > 0)
    {
        return level;
    }
    l.mbHeld = false;
    Drain(l, guard);
    return level;
}

bool OSInterruptsDisabledHere()
{
    InterruptLock& l = Lock();
    std::lock_guard<std::mutex> guard(l.mLock);
    return l.mbHeld && l.mOwner == std::this_thread::get_id();
}

void OSRaiseInterrupt(OSInterruptHandler handler, void* context, u32 argument)
{
    if (handler == nullptr)
    {
        return;
    }
    InterruptLock& l = Lock();
    std::unique_lock<std::mutex> guard(l.mLock);
    if (l.mUsed == InterruptLock::kCapacity)
    {
        OSReport("OSRaiseInterrupt: %u interrupts pending, one dropped\n", l.mUsed);
        return;
    }
    l.mQueue[(l.mFirst + l.mUsed) % InterruptLock::kCapacity] = Pending{handler, context, argument};
    ++l.mUsed;
    if (l.mbHeld)
    {
        return; // the holder runs it when it lets go
    }
    Drain(l, guard);
}
