#include "platform/os/OSAlarm.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/os/detail/OSClockWait.h"
#include "platform/os/detail/OSLockstep.h"
#include "platform/os/detail/OSSpin.h"

namespace
{
OSAlarm* s_pPending = nullptr; // sorted by fire time; guarded by the clock lock
OSAlarm* s_pRunning = nullptr;
std::thread::id s_AlarmThreadId;
std::atomic<u64> s_Handled{0}; // handlers run so far
std::atomic<u64> s_Changes{0}; // changes to the pending alarms so far
// How long a thread that moved the stepped clock watches the alarm thread
// catch up before it sleeps: about a wake-up's cost.
constexpr auto kCatchUpSpin = std::chrono::microseconds(40);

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
    s_Changes.fetch_add(1, std::memory_order_release);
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
    s_Changes.fetch_add(1, std::memory_order_release);
}

// Takes the clock lock back after a spin: while its holder is about to let go
// the caller keeps spinning rather than sleep on it.
void RelockSpinning(std::unique_lock<std::mutex>& lock)
{
    const auto until = std::chrono::steady_clock::now() + kCatchUpSpin;
    while (!lock.try_lock())
    {
        if (std::chrono::steady_clock::now() >= until)
        {
            lock.lock();
            return;
        }
        for (int i = 0; i < 16; ++i)
        {
            OSDetail::SpinPause();
        }
    }
}

// On the stepped clock the thread that moves it often comes back soon: for a
// moment the alarm thread watches for the clock to reach fire (or the alarms
// to change) rather than sleep, so that a move that makes an alarm due needs
// no wake-up. True when it did (the clock lock held on entry and exit).
bool WatchForClockMove(std::unique_lock<std::mutex>& lock, OSTime fire)
{
    if (!OSIsClockStepped() || OSDetail::LockstepOn())
    {
        return false;
    }
    const u64 changes = s_Changes.load(std::memory_order_acquire);
    auto moved = [&]
    {
        return OSGetTime() >= fire || s_Changes.load(std::memory_order_acquire) != changes ||
               !OSIsClockStepped();
    };
    lock.unlock();
    const auto until = std::chrono::steady_clock::now() + kCatchUpSpin;
    bool seen = moved();
    while (!seen && std::chrono::steady_clock::now() < until)
    {
        for (int i = 0; i < 64 && !seen; ++i)
        {
            OSDetail::SpinPause();
            seen = moved();
        }
    }
    RelockSpinning(lock);
    return seen;
}

[[noreturn]] void AlarmThread()
{
    std::unique_lock<std::mutex> lock(OSDetail::ClockMutex());
    for (;;)
    {
        if (!s_pPending)
        {
            OSDetail::ClockCondition().wait(lock);
            continue;
        }
        OSAlarm* alarm = s_pPending;
        if (OSGetTime() < alarm->m_Fire)
        {
            const OSTime fire = alarm->m_Fire;
            if (WatchForClockMove(lock, fire))
            {
                continue;
            }
            OSDetail::WaitForTime(lock, fire, [&] { return s_pPending != alarm || alarm->m_Fire != fire; });
            continue;
        }
        Remove(alarm);
        if (alarm->m_Period > 0)
        {
            alarm->m_Fire += alarm->m_Period;
            Insert(alarm);
        }
        s_pRunning = alarm;
        OSAlarmHandler handler = alarm->m_pHandler;
        OSDetail::LockstepHandlerBeginLocked();
        lock.unlock();
        handler(alarm, nullptr);
        lock.lock();
        s_pRunning = nullptr;
        s_Handled.fetch_add(1, std::memory_order_release);
        OSDetail::ClockCondition().notify_all();
        OSDetail::LockstepHandlerEndLocked();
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
    std::lock_guard<std::mutex> lock(OSDetail::ClockMutex());
    if (alarm->m_bPending)
    {
        Remove(alarm);
    }
    alarm->m_pHandler = handler;
    alarm->m_Fire = fire;
    alarm->m_Period = period > 0 ? period : 0;
    Insert(alarm);
    if (OSIsClockStepped() && fire > OSGetTime() && !OSDetail::LockstepOn())
    {
        // The alarm thread need not look before the clock reaches the alarm:
        // the move that does wakes it.
        OSDetail::NoteSteppedDeadlineLocked(fire);
        return;
    }
    OSDetail::ClockCondition().notify_all();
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

bool AlarmsCaughtUpLocked()
{
    return !s_pRunning && (!s_pPending || s_pPending->m_Fire > OSGetTime());
}

void WaitAlarmsDueLocked(std::unique_lock<std::mutex>& lock)
{
    if (!LockstepCounted() || std::this_thread::get_id() == s_AlarmThreadId)
    {
        return;
    }
    ClockCondition().wait(lock, &AlarmsCaughtUpLocked);
}

void WaitAlarmsCaughtUp()
{
    if (std::this_thread::get_id() == s_AlarmThreadId)
    {
        return;
    }
    std::unique_lock<std::mutex> lock(ClockMutex());
    if (!LockstepOn())
    {
        // A handler is short: watching the alarm thread for a moment costs
        // less than sleeping and being woken.
        const auto until = std::chrono::steady_clock::now() + kCatchUpSpin;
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
            RelockSpinning(lock);
            if (!more)
                break;
        }
    }
    ClockCondition().wait(lock, &AlarmsCaughtUpLocked);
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
    std::unique_lock<std::mutex> lock(OSDetail::ClockMutex());
    if (alarm->m_bPending)
    {
        Remove(alarm);
    }
    if (std::this_thread::get_id() != s_AlarmThreadId)
    {
        OSDetail::ClockCondition().wait(lock, [&] { return s_pRunning != alarm; });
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
