#include "platform/os/OSAlarm.h"

#include <thread>

#include "platform/os/detail/OSClockWait.h"
#include "platform/os/detail/OSLockstep.h"

namespace
{
OSAlarm* s_pPending = nullptr; // sorted by fire time; guarded by the clock lock
OSAlarm* s_pRunning = nullptr;
std::thread::id s_AlarmThreadId;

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
