#include "platform/os/OSWord.h"

#include <chrono>

#include "platform/os/OSThread.h"
#include "platform/os/detail/OSClockWait.h"
#include "platform/os/detail/OSLockstep.h"
#include "platform/os/detail/OSSpin.h"

using OSDetail::Lock;

namespace
{

// About the time a hand-off to a thread that is awake takes many times over,
// and far less than a park and wake-up cost together.
constexpr auto kSpin = std::chrono::microseconds(40);

// True once the word no longer holds seen, within the spin bound.
bool Spin(const OSWord* word, u32 seen)
{
    const auto until = std::chrono::steady_clock::now() + kSpin;
    for (;;)
    {
        for (int i = 0; i < 64; ++i)
        {
            if (word->m_Value.load(std::memory_order_acquire) != seen)
            {
                return true;
            }
            OSDetail::SpinPause();
        }
        if (std::chrono::steady_clock::now() >= until)
        {
            return false;
        }
    }
}

void Wake(OSWord* word)
{
    if (OSDetail::LockstepOn())
    {
        // Lockstep: the counted waiters become runnable before they run, so
        // the clock never sees everybody waiting while one is being woken.
        std::lock_guard<Lock> lock(OSDetail::ClockLock());
        OSDetail::LockstepWakeLocked(word->m_LockstepWaiters);
        word->m_LockstepWaiters = 0;
        ++word->m_LockstepWakes;
        OSDetail::NotifyClock();
    }
    // Sequentially consistent with the waiters' count and check (a waiter
    // counts itself, then looks at the value), so a waiter is either seen
    // here or sees the new value.
    if (word->m_Parked.load(std::memory_order_seq_cst) != 0)
    {
        word->m_Value.notify_all();
    }
    if (word->m_Timed.load(std::memory_order_seq_cst) != 0)
    {
        OSDetail::ClockChanged();
    }
}

} // namespace

void OSInitWord(OSWord* word, u32 value)
{
    word->m_Value.store(value, std::memory_order_relaxed);
    word->m_Parked.store(0, std::memory_order_relaxed);
    word->m_Timed.store(0, std::memory_order_relaxed);
}

void OSStoreWord(OSWord* word, u32 value)
{
    word->m_Value.store(value, std::memory_order_seq_cst);
    Wake(word);
}

bool OSCompareExchangeWord(OSWord* word, u32 expected, u32 desired)
{
    if (!word->m_Value.compare_exchange_strong(expected, desired, std::memory_order_seq_cst))
    {
        return false;
    }
    Wake(word);
    return true;
}

u32 OSParkWord(OSWord* word, u32 seen)
{
    if (OSDetail::LockstepCounted())
    {
        // Lockstep: a counted wait on the time base's condition.
        std::unique_lock<Lock> lock(OSDetail::ClockLock());
        // The time base's condition is also notified for other reasons: a
        // waiter blocks once and stays blocked until a store gives it back.
        while (word->m_Value.load(std::memory_order_seq_cst) == seen)
        {
            ++word->m_LockstepWaiters;
            OSDetail::LockstepBlockLocked();
            const u32 wakes = word->m_LockstepWakes;
            OSDetail::ClockWait(lock, [&] { return word->m_LockstepWakes != wakes; });
            OSDetail::LockstepResumeLocked(lock, false);
        }
        return word->m_Value.load(std::memory_order_acquire);
    }
    for (;;)
    {
        const u32 now = word->m_Value.load(std::memory_order_acquire);
        if (now != seen)
        {
            return now;
        }
        word->m_Parked.fetch_add(1, std::memory_order_seq_cst);
        word->m_Value.wait(seen, std::memory_order_seq_cst);
        word->m_Parked.fetch_sub(1, std::memory_order_relaxed);
    }
}

u32 OSWaitWord(OSWord* word, u32 seen)
{
    if (Spin(word, seen))
    {
        return word->m_Value.load(std::memory_order_acquire);
    }
    return OSParkWord(word, seen);
}

bool OSWaitWordUntil(OSWord* word, u32 seen, OSTime deadline)
{
    if (OSDetail::LockstepCounted())
    {
        // Lockstep: the word is looked at when the virtual clock reaches the
        // deadline, so the answer does not depend on how fast the host is.
        if (word->m_Value.load(std::memory_order_seq_cst) != seen)
        {
            return true;
        }
        if (deadline > OSGetTime())
        {
            OSSleepUntil(deadline);
        }
        return word->m_Value.load(std::memory_order_seq_cst) != seen;
    }
    if (Spin(word, seen))
    {
        return true;
    }
    std::unique_lock<Lock> lock(OSDetail::ClockLock());
    word->m_Timed.fetch_add(1, std::memory_order_seq_cst);
    auto changed = [&] { return word->m_Value.load(std::memory_order_seq_cst) != seen; };
    OSDetail::WaitForTime(lock, deadline, changed);
    word->m_Timed.fetch_sub(1, std::memory_order_relaxed);
    return changed();
}
