#include "platform/os/OSTime.h"

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <limits>

#include "platform/os/detail/OSClockWait.h"
#include "platform/os/detail/OSLockstep.h"
#include "platform/os/detail/OSSpin.h"

using OSDetail::Lock;

namespace
{
using Clock = std::chrono::steady_clock;
using OSDetail::g_Clock;
using OSDetail::g_Modes;

Clock::time_point StartTime()
{
    static const Clock::time_point s_Start = Clock::now();
    return s_Start;
}

// The earliest time a waiter on the stepped clock has waited for since the
// clock last woke them (written under the clock lock; a move of the clock
// reads it without the lock). It may be earlier than any waiter's deadline
// still waited for, never later.
constexpr OSTime kNoSteppedWaiter = std::numeric_limits<OSTime>::max();
std::atomic<OSTime> s_SteppedWakeAt{kNoSteppedWaiter}; // written with the clock lock held

OSTime RealNow()
{
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - StartTime()).count();
    return static_cast<OSTime>(ns / (1000000000 / kOSTimerClock));
}
} // namespace

namespace
{
// The stepped calendar: the moment (seconds since 1970) of time-base value 0.
constexpr s64 kSteppedCalendarOrigin = 1246622400; // 3 July 2009, 12:00:00
std::atomic<s64> s_SteppedCalendarOrigin{kSteppedCalendarOrigin * kOSTimerClock};
} // namespace

namespace
{
void ToCalendar(OSTime ticks, OSCalendarTime* td, bool bUtc)
{
    if (td == nullptr)
    {
        return;
    }
    s64 at = 0; // ticks since 1970
    std::tm parts{};
    if (g_Modes.m_bStepped.load(std::memory_order_acquire))
    {
        at = s_SteppedCalendarOrigin.load() + ticks;
        const std::time_t seconds = static_cast<std::time_t>(at >= 0 ? at / kOSTimerClock : 0);
        gmtime_r(&seconds, &parts);
    }
    else
    {
        // The host's wall clock now, less the time base's way to now.
        const s64 wallNow = std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count() *
                            (kOSTimerClock / 1000000);
        at = wallNow - (RealNow() - ticks);
        const std::time_t seconds = static_cast<std::time_t>(at >= 0 ? at / kOSTimerClock : 0);
        if (bUtc)
            gmtime_r(&seconds, &parts);
        else
            localtime_r(&seconds, &parts);
    }
    const s64 within = at >= 0 ? at % kOSTimerClock : 0;
    td->sec = parts.tm_sec;
    td->min = parts.tm_min;
    td->hour = parts.tm_hour;
    td->mday = parts.tm_mday;
    td->mon = parts.tm_mon;
    td->year = parts.tm_year + 1900;
    td->wday = parts.tm_wday;
    td->yday = parts.tm_yday;
    td->msec = static_cast<int>(within / (kOSTimerClock / 1000));
    td->usec = static_cast<int>(within / (kOSTimerClock / 1000000) % 1000);
}
} // namespace

void OSTicksToCalendarTime(OSTime ticks, OSCalendarTime* td)
{
    ToCalendar(ticks, td, false);
}

void OSTicksToUtcCalendarTime(OSTime ticks, OSCalendarTime* td)
{
    ToCalendar(ticks, td, true);
}

void OSSetSteppedCalendar(s64 secondsSince1970)
{
    s_SteppedCalendarOrigin.store(secondsSince1970 * kOSTimerClock - OSGetTime());
}

OSTime OSGetTime()
{
    static const bool s_bLockstep = OSDetail::LockstepOn(); // switches the clock at the first reading
    (void)s_bLockstep;
    return g_Modes.m_bStepped.load(std::memory_order_acquire) ? g_Clock.m_Now.load(std::memory_order_acquire)
                                                              : RealNow();
}

OSTick OSGetTick()
{
    return static_cast<OSTick>(OSGetTime());
}

void OSUseSteppedClock(bool stepped)
{
    if (stepped && !g_Modes.m_bStepped.load())
    {
        g_Clock.m_Now.store(RealNow());
    }
    g_Modes.m_bStepped.store(stepped, std::memory_order_release);
    OSDetail::ClockChanged();
}

bool OSIsClockStepped()
{
    return g_Modes.m_bStepped.load(std::memory_order_acquire);
}

bool OSIsClockSteppedByHand()
{
    return OSIsClockStepped() && !OSDetail::LockstepOn();
}

void OSAdvanceClock(OSTime ticks)
{
    if (ticks > 0)
    {
        g_Clock.m_Now.fetch_add(ticks);
    }
    if (OSDetail::LockstepMainThread())
    {
        OSDetail::LockstepMainAdvancedClock();
        return;
    }
    if (OSDetail::LockstepOn())
    {
        OSDetail::ClockChanged();
        OSDetail::WaitAlarmsCaughtUp();
        return;
    }
    // A move short of the alarms' next time and of every sleeper's deadline
    // has nothing to run or wake. (An alarm set or a deadline told while the
    // clock moves: each side reads the other's word after writing its own, so
    // one of them sees the other.)
    const OSTime now = OSGetTime();
    if (OSIsClockStepped() && now < OSDetail::NextAlarmDue() && now < s_SteppedWakeAt.load())
    {
        return;
    }
    // The alarms the move makes due run first, here on this thread (the alarm
    // thread leaves them to the mover), or finish where another thread runs
    // one: a sleeper the move wakes sees their work. Then only a waiter whose
    // time has come is woken: a move short of every sleeper's deadline costs
    // no thread a wake-up. The wake comes while the lock is let go, so the
    // woken do not wait for it.
    std::unique_lock<Lock> lock(OSDetail::ClockLock());
    OSDetail::RunDueAlarmsLocked(lock);
    if (!OSDetail::AlarmsCaughtUpLocked())
    {
        // Nothing to wait for inside a handler, nor on the alarm thread.
        lock.unlock();
        OSDetail::WaitAlarmsCaughtUp();
        lock.lock();
    }
    if (s_SteppedWakeAt.load(std::memory_order_relaxed) <= OSGetTime())
    {
        s_SteppedWakeAt.store(kNoSteppedWaiter, std::memory_order_relaxed);
        lock.unlock();
        OSDetail::NotifyClock();
    }
}

namespace OSDetail
{
void SetSteppedTimeLocked(OSTime t)
{
    g_Clock.m_Now.store(t, std::memory_order_release);
}

void EnterSteppedQuietly()
{
    g_Clock.m_Now.store(0); // every run's clock reads the same
    g_Modes.m_bStepped.store(true, std::memory_order_release);
}

std::chrono::steady_clock::time_point RealTimePointOf(OSTime t)
{
    return StartTime() + std::chrono::nanoseconds(t * (1000000000 / kOSTimerClock));
}

void NoteSteppedDeadlineLocked(OSTime deadline)
{
    if (deadline < s_SteppedWakeAt.load(std::memory_order_relaxed))
    {
        s_SteppedWakeAt.store(deadline);
    }
}

OSTime TimeAfterNote()
{
    // A read that is a change of the word: it comes after every move before
    // it, and a move after it reads the note made before it.
    return g_Modes.m_bStepped.load(std::memory_order_acquire) ? g_Clock.m_Now.fetch_add(0) : RealNow();
}

void ClockChanged()
{
    const std::unique_lock<Lock> lock = LockBriefly(ClockLock());
    NotifyClock();
}

namespace
{
thread_local bool t_bKeepNotes = false; // inside a NotesAfterUnlock
thread_local bool t_bNoteKept = false;  // a note kept back for the watchers
} // namespace

void NotifyClock()
{
    if (t_bKeepNotes)
        t_bNoteKept = true;
    else
        g_Clock.m_Notes.fetch_add(1, std::memory_order_release);
    ClockCondition().notify_all();
}

NotesAfterUnlock::NotesAfterUnlock() : m_bOuter(!t_bKeepNotes && LockstepOn())
{
    if (m_bOuter)
    {
        t_bKeepNotes = true;
    }
}

NotesAfterUnlock::~NotesAfterUnlock()
{
    if (m_bOuter)
    {
        t_bKeepNotes = false;
        PublishNotes();
    }
}

void PublishNotes(u32* seen)
{
    if (!t_bNoteKept)
    {
        return;
    }
    t_bNoteKept = false;
    const u32 before = g_Clock.m_Notes.fetch_add(1, std::memory_order_release);
    if (seen != nullptr && *seen == before)
    {
        *seen = before + 1;
    }
}

const std::atomic<u32>& ClockNotes()
{
    return g_Clock.m_Notes;
}

namespace
{
thread_local int t_LongWaits = 0;       // the thread's last lockstep waits that took long, in a row
thread_local int t_BusyWaits = 0;       // waits left to sleep at once
thread_local long t_Switches = -1;      // the thread's involuntary switches at the last look
thread_local int t_WindowWaits = 0;     // waits in the current window
thread_local long t_WindowSwitches = 0; // involuntary switches seen in it

// Counts the switches since the last look; enough of them make the host busy.
void CountSwitches()
{
    rusage usage{};
    if (getrusage(RUSAGE_THREAD, &usage) != 0)
    {
        return;
    }
    if (t_Switches >= 0)
    {
        t_WindowSwitches += usage.ru_nivcsw - t_Switches;
    }
    t_Switches = usage.ru_nivcsw;
    if (t_WindowSwitches >= WaitWatch::kBusySwitches)
    {
        t_BusyWaits = WaitWatch::kBusyWaits;
        t_WindowWaits = 0;
        t_WindowSwitches = 0;
    }
}
} // namespace

WaitWatch::WaitWatch()
{
    // The count is made where it delays nobody: while the watch has let go of
    // the lock, or once the wait is over.
    m_bCountSwitches = ++t_WindowWaits % kUsageEvery == 0;
    if (t_BusyWaits > 0)
    {
        --t_BusyWaits;
        // Sleeps at once, as a busy host wakes a sleeper soon.
        m_Start = Clock::now();
        m_bStarted = true;
        return;
    }
    m_Length = t_LongWaits >= kLongWaitsForShort ? kShortWatch : kLongWatch;
}

WaitWatch::~WaitWatch()
{
    // A short wait: one that never needed a look, or one that ended on a note
    // (every look lies within the watch, so it is no longer than the long
    // watch), or is over within that long.
    if (!m_bStarted || m_bEndedOnNote || Clock::now() - m_Start <= kLongWatch)
        t_LongWaits = 0;
    else if (t_LongWaits < kLongWaitsForShort)
        ++t_LongWaits;
    // A watch that never looked (no time to watch: a busy host) counts the
    // switches here, where a clock wait still holds the clock lock.
    if (m_bCountSwitches)
    {
        CountSwitches();
    }
    if (t_WindowWaits >= kBusyWindow)
    {
        t_WindowWaits = 0;
        t_WindowSwitches = 0;
    }
    if (m_bPreempted)
    {
        t_BusyWaits = kBusyWaits;
    }
}

bool WaitWatch::Notes(std::unique_lock<Lock>& lock, const std::atomic<u32>& notes, u32 seen)
{
    if (!Watch(lock, notes, seen))
    {
        return false;
    }
    RelockWithin(lock, kHandOverWatch);
    return true;
}

bool WaitWatch::Watch(std::unique_lock<Lock>& lock, const std::atomic<u32>& notes, u32 seen)
{
    // A watch of none, one the host broke into or one that is over sleeps at
    // once, lock kept.
    m_bEndedOnNote = false;
    if (m_Length.count() == 0 || m_bPreempted || (m_bStarted && Clock::now() >= m_Until))
    {
        return false;
    }
    lock.unlock();
    PublishNotes(&notes == &ClockNotes() ? &seen : nullptr);
    if (Look(notes, seen))
    {
        return true;
    }
    if (m_bPreempted)
    {
        lock.lock(); // the holder may be off the processor too: no spinning
    }
    else
    {
        RelockWithin(lock, kHandOverWatch);
    }
    return false;
}

bool WaitWatch::Look(const std::atomic<u32>& notes, u32 seen)
{
    m_bEndedOnNote = false;
    if (m_Length.count() == 0 || m_bPreempted)
    {
        return false;
    }
    if (m_bCountSwitches)
    {
        m_bCountSwitches = false;
        CountSwitches();
    }
    Clock::time_point last = Clock::now();
    if (!m_bStarted)
    {
        m_bStarted = true;
        m_Start = last;
        m_Until = last + m_Length;
    }
    bool noted = false;
    // Notes for other waiters count only while the watch lasts.
    while (!m_bPreempted && last < m_Until && !(noted = notes.load(std::memory_order_acquire) != seen))
    {
        for (int i = 0; i < 64 && notes.load(std::memory_order_relaxed) == seen; ++i)
        {
            SpinPause();
        }
        const Clock::time_point now = Clock::now();
        m_bPreempted = now - last > kPreempted;
        last = now;
    }
    m_bEndedOnNote = noted;
    return noted;
}

void RelockWithin(std::unique_lock<Lock>& lock, std::chrono::microseconds limit)
{
    if (lock.try_lock())
    {
        return;
    }
    if (t_BusyWaits > 0)
    {
        lock.lock(); // a busy host: the holder may be off the processor
        return;
    }
    // The clock is read only every few tries: a try and a pause take far
    // less than a reading.
    const auto until = Clock::now() + limit;
    for (int tries = 1; !lock.try_lock(); ++tries)
    {
        if (tries % 16 == 0 && Clock::now() >= until)
        {
            lock.lock();
            return;
        }
        SpinPause();
    }
}

std::unique_lock<Lock> LockBriefly(Lock& held)
{
    std::unique_lock<Lock> lock(held, std::defer_lock);
    RelockWithin(lock, kBriefHold);
    return lock;
}
} // namespace OSDetail
