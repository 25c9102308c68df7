#include "platform/os/OSInterrupt.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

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
    std::thread::id mOwner{};
    bool mbHeld = false;
    s32 mDepth = 0;
    std::deque<Pending> mQueue;
};

InterruptLock& Lock()
{
    static InterruptLock* s_pLock = new InterruptLock(); // lives for the process
    return *s_pLock;
}

// Runs the queue with the lock taken by the calling thread; called with mLock
// held and mbHeld clear.
void Drain(InterruptLock& l, std::unique_lock<std::mutex>& guard)
{
    while (!l.mQueue.empty())
    {
        const Pending p = l.mQueue.front();
        l.mQueue.pop_front();
        l.mbHeld = true;
        l.mOwner = std::this_thread::get_id();
        l.mDepth = 1;
        guard.unlock();
        p.mHandler(p.mContext, p.mArgument);
        guard.lock();
        l.mbHeld = false;
        l.mDepth = 0;
    }
    l.mFree.notify_all();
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
    l.mFree.wait(guard, [&] { return !l.mbHeld && l.mQueue.empty(); });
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
    l.mQueue.push_back({handler, context, argument});
    if (l.mbHeld)
    {
        return; // the holder runs it when it lets go
    }
    Drain(l, guard);
}
