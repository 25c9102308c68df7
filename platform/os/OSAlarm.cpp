#include "platform/os/OSAlarm.h"

#include <atomic>
#include <chrono>
#include <limits>
#include <thread>

#include "platform/os/detail/OSClockWait.h"
#include "platform/os/detail/OSLockstep.h"
#include "platform/os/detail/OSSpin.h"

using OSDetail::Lock;

namespace
{
OSAlarm* s_pPending = nullptr; // sorted by fire time; guarded by the clock lock
OSAlarm* s_pRunning = nullptr; // the alarm whose handler runs, on whichever thread
std::thread::id s_AlarmThreadId;
std::atomic<u64> s_Handled{0}; // handlers run so far
// Threads waiting on the clock condition for a handler to finish (the clock
// lock).
u32 s_HandlerWaiters = 0;
// The calling thread runs an alarm's handler.
thread_local bool t_bInHandler = false;
// The time from which the list has work for a move of the clock, read without
// the clock lock: the first pending alarm's, or 0 (earlier than any time)
// while a handler runs (written with the clock lock held, after the list or
// the running alarm changed; it may be earlier than the list's work, never
// later).
constexpr OSTime kNoAlarm = std::numeric_limits<OSTime>::max();
std::atomic<OSTime> s_NextDue{kNoAlarm};

void PublishNextDueLocked()
{
    s_NextDue.store(s_pRunning != nullptr ? 0 : s_pPending != nullptr ? s_pPending->m_Fire : kNoAlarm);
}

// On the stepped clock outside lockstep the thread that moves the clock runs
// the alarms the move makes due, before the move returns: the alarm thread
// runs only those set due at once. (It ran them all once, the mover waiting
// for it: a round trip between two threads for every move.)
bool MoversRunAlarms()
{
    return OSIsClockSteppedByHand();
}

void Insert(OSAlarm* alarm)
{
    OSAlarm** link = &s_pPending;
    while (*link && (*link)->m_Fire <= alarm->m_Fire)
    {
        link = &(*link)->m_pNext;
    }
    alarm->m_pNext = *link;
    *link = alarm;
    alarm->m_bPending = true;
}

void Remove(OSAlarm* alarm)
{
    for (OSAlarm** link = &s_pPending; *link; link = &(*link)->m_pNext)
    {
        if (*link == alarm)
        {
            *link = alarm->m_pNext;
            break;
        }
    }
    alarm->m_pNext = nullptr;
    alarm->m_bPending = false;
}

// Runs the handler of the first pending alarm, which is due, on the calling
// thread (the clock lock held on entry and exit, let go around the handler).
void RunFirstLocked(std::unique_lock<Lock>& lock)
{
    OSAlarm* alarm = s_pPending;
    Remove(alarm);
    if (alarm->m_Period > 0)
    {
        alarm->m_Fire += alarm->m_Period;
        Insert(alarm);
    }
    s_pRunning = alarm;
    PublishNextDueLocked();
    OSAlarmHandler handler = alarm->m_pHandler;
    OSDetail::LockstepHandlerBeginLocked();
    lock.unlock();
    t_bInHandler = true;
    handler(alarm, nullptr);
    t_bInHandler = false;
    lock.lock();
    s_pRunning = nullptr;
    PublishNextDueLocked();
    s_Handled.fetch_add(1, std::memory_order_release);
    // Lockstep and the real clock have waiters that do not count themselves.
    if (s_HandlerWaiters != 0 || !MoversRunAlarms())
    {
        OSDetail::NotifyClock();
    }
    OSDetail::LockstepHandlerEndLocked();
}

// Waits on the clock condition for the running handler to finish (the clock
// lock held).
void WaitForHandlerLocked(std::unique_lock<Lock>& lock)
{
    ++s_HandlerWaiters;
    OSDetail::ClockCondition().wait(lock);
    --s_HandlerWaiters;
}

[[noreturn]] void AlarmThread()
{
    std::unique_lock<Lock> lock(OSDetail::ClockLock());
    for (;;)
    {
        if (!s_pPending)
        {
            OSDetail::ClockCondition().wait(lock);
            continue;
        }
        if (s_pRunning)
        {
            // A thread that moved the clock runs one: the next waits for it.
            WaitForHandlerLocked(lock);
            continue;
        }
        OSAlarm* alarm = s_pPending;
        if (OSGetTime() < alarm->m_Fire)
        {
            if (MoversRunAlarms())
            {
                // The move that makes it due runs it; a new alarm due at once
                // or a change of clock wakes this thread.
                OSDetail::ClockCondition().wait(lock);
                continue;
            }
            const OSTime fire = alarm->m_Fire;
            OSDetail::WaitForTime(
                lock, fire,
                [&] { return s_pPending != alarm || alarm->m_Fire != fire || MoversRunAlarms(); });
            continue;
        }
        RunFirstLocked(lock);
    }
}

void StartAlarmThread()
{
    static const bool s_bStarted = []
    {
        std::thread t(&AlarmThread);
        s_AlarmThreadId = t.get_id();
        t.detach();
        return true;
    }();
    (void)s_bStarted;
}

void Set(OSAlarm* alarm, OSTime fire, OSTime period, OSAlarmHandler handler)
{
    StartAlarmThread();
    std::lock_guard<Lock> lock(OSDetail::ClockLock());
    if (alarm->m_bPending)
    {
        Remove(alarm);
    }
    alarm->m_pHandler = handler;
    alarm->m_Fire = fire;
    alarm->m_Period = period > 0 ? period : 0;
    Insert(alarm);
    PublishNextDueLocked();
    // A move of the clock that read the list's time before it was published
    // is seen here: the time is read after it.
    if (MoversRunAlarms() && fire > OSDetail::TimeAfterNote())
    {
        // The move of the clock that makes it due runs it.
        return;
    }
    OSDetail::NotifyClock();
}
} // namespace

namespace OSDetail
{
bool NextAlarmLocked(OSTime& when)
{
    if (s_pPending == nullptr)
    {
        return false;
    }
    when = s_pPending->m_Fire;
    return true;
}

OSTime NextAlarmDue()
{
    return s_NextDue.load();
}

bool AlarmsCaughtUpLocked()
{
    return !s_pRunning && (!s_pPending || s_pPending->m_Fire > OSGetTime());
}

void WaitAlarmsDueLocked(std::unique_lock<Lock>& lock)
{
    if (!LockstepCounted() || std::this_thread::get_id() == s_AlarmThreadId)
    {
        return;
    }
    ClockWait(lock, &AlarmsCaughtUpLocked);
}

void RunDueAlarmsLocked(std::unique_lock<Lock>& lock)
{
    // A handler that moves the clock: the alarms it makes due run after it.
    if (t_bInHandler)
    {
        return;
    }
    while (MoversRunAlarms() && !s_pRunning && s_pPending && s_pPending->m_Fire <= OSGetTime())
    {
        RunFirstLocked(lock);
    }
}

void WaitAlarmsCaughtUp()
{
    if (t_bInHandler || std::this_thread::get_id() == s_AlarmThreadId)
    {
        return;
    }
    std::unique_lock<Lock> lock(ClockLock());
    if (!LockstepOn())
    {
        // A handler is short: watching the alarm thread for a moment costs
        // less than sleeping and being woken.
        const auto until = std::chrono::steady_clock::now() + kHandOverWatch;
        while (!AlarmsCaughtUpLocked())
        {
            const u64 handled = s_Handled.load(std::memory_order_acquire);
            lock.unlock();
            bool more = true;
            while (s_Handled.load(std::memory_order_acquire) == handled &&
                   (more = std::chrono::steady_clock::now() < until))
            {
                for (int i = 0; i < 64; ++i)
                    SpinPause();
            }
            RelockWithin(lock, kHandOverWatch);
            if (!more)
                break;
        }
    }
    while (!AlarmsCaughtUpLocked())
    {
        WaitForHandlerLocked(lock);
    }
}
} // namespace OSDetail

void OSCreateAlarm(OSAlarm* alarm)
{
    alarm->m_pHandler = nullptr;
    alarm->m_Tag = 0;
    alarm->m_pNext = nullptr;
    alarm->m_bPending = false;
}

void OSSetAlarm(OSAlarm* alarm, OSTime ticks, OSAlarmHandler handler)
{
    Set(alarm, OSGetTime() + (ticks > 0 ? ticks : 0), 0, handler);
}

void OSSetPeriodicAlarm(OSAlarm* alarm, OSTime start, OSTime period, OSAlarmHandler handler)
{
    Set(alarm, start, period, handler);
}

void OSCancelAlarm(OSAlarm* alarm)
{
    std::unique_lock<Lock> lock(OSDetail::ClockLock());
    if (alarm->m_bPending)
    {
        Remove(alarm);
        PublishNextDueLocked();
    }
    if (!t_bInHandler && std::this_thread::get_id() != s_AlarmThreadId)
    {
        while (s_pRunning == alarm)
        {
            WaitForHandlerLocked(lock);
        }
    }
}

void OSSetAlarmUserData(OSAlarm* alarm, void* data)
{
    alarm->m_pUserData = data;
}

void* OSGetAlarmUserData(const OSAlarm* alarm)
{
    return alarm->m_pUserData;
}
