#include "platform/os/detail/OSLockstep.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/os/OSHost.h"
#include "platform/os/OSThread.h"
#include "platform/os/OSTime.h"
#include "platform/os/detail/OSClockWait.h"

namespace
{
constexpr s32 kSleepers = 64;
using OSDetail::LockstepSleeper;

// The slots past the ones on the clock line.
LockstepSleeper s_MoreSleepers[kSleepers - OSDetail::kLineSleepers];

LockstepSleeper& Slot(s32 i)
{
    return i < OSDetail::kLineSleepers ? OSDetail::g_Clock.m_Sleepers[i]
                                       : s_MoreSleepers[i - OSDetail::kLineSleepers];
}

enum : s8
{
    kUnknown = -1,
    kNotCounted = 0,
    kMain = 1,
    kOther = 2,
    kBeside = 3, // runs beside the main thread, never held for it
};
thread_local s8 t_Counted = kUnknown;

bool IsMainThread()
{
    return static_cast<pid_t>(syscall(SYS_gettid)) == getpid();
}
} // namespace

namespace OSDetail
{
constinit ClockLine g_Clock;
constinit ModeLine g_Modes;

Lock& ClockLock()
{
    return g_Clock.m_Lock;
}

Condition& ClockCondition()
{
    return g_Clock.m_Changed;
}

bool LockstepOn()
{
    const s8 mode = g_Modes.m_Lockstep.load(std::memory_order_acquire);
    if (mode >= 0)
    {
        return mode != 0;
    }
    static const bool s_bOn = []
    {
        const bool on = OSHostSettingOn("TENURA_LOCKSTEP");
        if (on)
        {
            // No lock: this runs once, at the first reading of the time, and
            // every later user passes this initialisation first (or reads the
            // mode it stores after it).
            EnterSteppedQuietly();
            g_Clock.m_Threads = 1; // the main thread
            g_Clock.m_Running = 1;
            g_Clock.m_MainRunning = 1;
        }
        return on;
    }();
    g_Modes.m_Lockstep.store(s_bOn ? 1 : 0, std::memory_order_release);
    return s_bOn;
}

bool LockstepCounted()
{
    if (!LockstepOn())
    {
        return false;
    }
    if (t_Counted == kUnknown)
    {
        t_Counted = IsMainThread() ? kMain : kNotCounted;
    }
    return t_Counted != kNotCounted;
}

namespace
{
// The other counted threads that run: neither blocked nor set aside.
s32 OthersRunningLocked()
{
    return g_Clock.m_Running - g_Clock.m_MainRunning - g_Clock.m_BesideRunning - g_Clock.m_Handlers -
           g_Clock.m_OthersAside;
}

// A main thread waiting for the others to block looks again.
void TellMainLocked()
{
    if (g_Clock.m_bMainResuming)
    {
        NotifyClock();
    }
}

// The main thread's turn ends: held threads go.
void EndMainTurnLocked()
{
    if (g_Clock.m_bMainTurn.load(std::memory_order_relaxed))
    {
        g_Clock.m_bMainTurn.store(false, std::memory_order_relaxed);
        NotifyClock();
    }
}

// Wakes the sleepers whose deadline the clock has reached.
void CreditDueSleepersLocked()
{
    const OSTime now = OSGetTime();
    for (s32 i = 0; i < g_Clock.m_SleeperSlots; ++i)
    {
        LockstepSleeper& s = Slot(i);
        if (s.mbUsed && !s.mbCredited && s.mDeadline <= now)
        {
            s.mbCredited = true;
            ++g_Clock.m_Running;
        }
    }
}

// The calling counted thread stops counting as running.
void BlockedLocked()
{
    --g_Clock.m_Running;
    if (t_Counted == kMain)
    {
        g_Clock.m_MainRunning = 0;
        EndMainTurnLocked();
    }
    else if (t_Counted == kBeside)
    {
        --g_Clock.m_BesideRunning;
    }
    else
    {
        TellMainLocked();
    }
}

// The main thread goes on once every due alarm has run and every other thread
// has blocked again (the clock lock held; it counts as running meanwhile).
void MainResumeLocked(std::unique_lock<Lock>& lock)
{
    EndMainTurnLocked();
    g_Clock.m_bMainResuming = true;
    ClockWait(lock, [] { return OthersRunningLocked() <= 0 && AlarmsCaughtUpLocked(); });
    g_Clock.m_bMainResuming = false;
    g_Clock.m_bMainTurn.store(true, std::memory_order_relaxed);
}

// A thread held for the main thread's turn watches for its end before it
// takes the clock lock, which the main thread takes to end it (the turn is
// looked at again with the lock held).
void WatchForMainTurnEnd()
{
    // The notes' acquire orders the look at the turn after them (the turn's
    // end stores it, then notes); the turn itself is only a hint here.
    const u32 seen = ClockNotes().load(std::memory_order_acquire);
    if (!g_Clock.m_bMainTurn.load(std::memory_order_relaxed))
    {
        return;
    }
    WaitWatch watch;
    (void)watch.Look(ClockNotes(), seen);
}

// Another thread goes on only while the main thread waits.
void HoldForMainLocked(std::unique_lock<Lock>& lock)
{
    ClockWait(lock, [] { return !g_Clock.m_bMainTurn.load(std::memory_order_relaxed); });
}
} // namespace

void LockstepAdvanceLocked()
{
    if (!LockstepOn() || g_Clock.m_Running > 0 || g_Clock.m_Threads <= 0)
    {
        return;
    }
    OSTime next = 0;
    bool any = NextAlarmLocked(next);
    for (s32 i = 0; i < g_Clock.m_SleeperSlots; ++i)
    {
        const LockstepSleeper& s = Slot(i);
        if (s.mbUsed && !s.mbCredited && (!any || s.mDeadline < next))
        {
            next = s.mDeadline;
            any = true;
        }
    }
    if (!any)
    {
        return; // every thread waits for another: a real deadlock
    }
    if (next > OSGetTime())
    {
        SetSteppedTimeLocked(next);
        ++g_Clock.m_Jumps;
        g_Clock.m_Running += g_Clock.m_Pausers;
        g_Clock.m_Pausers = 0;
    }
    CreditDueSleepersLocked();
    NotifyClock();
}

void LockstepBlockLocked()
{
    if (!LockstepCounted())
    {
        return;
    }
    BlockedLocked();
    LockstepAdvanceLocked();
}

s32 LockstepSleepLocked(OSTime deadline)
{
    if (!LockstepCounted())
    {
        return -1;
    }
    for (s32 i = 0; i < kSleepers; ++i)
    {
        LockstepSleeper& s = Slot(i);
        if (!s.mbUsed)
        {
            s = LockstepSleeper{deadline, true, false};
            if (i >= g_Clock.m_SleeperSlots)
            {
                g_Clock.m_SleeperSlots = i + 1;
            }
            BlockedLocked();
            LockstepAdvanceLocked();
            return i;
        }
    }
    return -1; // too many sleepers: this one counts as running
}

void LockstepSleepEndLocked(s32 slot)
{
    if (slot < 0)
    {
        return;
    }
    LockstepSleeper& s = Slot(slot);
    if (!s.mbCredited)
    {
        ++g_Clock.m_Running;
    }
    s.mbUsed = false;
    while (g_Clock.m_SleeperSlots > 0 && !Slot(g_Clock.m_SleeperSlots - 1).mbUsed)
    {
        --g_Clock.m_SleeperSlots;
    }
}

void LockstepBlock()
{
    if (!LockstepCounted())
    {
        return;
    }
    const NotesAfterUnlock notes;
    const std::unique_lock<Lock> lock = LockBriefly(ClockLock());
    LockstepBlockLocked();
}

void LockstepResumeLocked(std::unique_lock<Lock>& lock, bool clockWait)
{
    if (!LockstepCounted())
    {
        return;
    }
    switch (t_Counted)
    {
    case kMain:
        g_Clock.m_MainRunning = 1;
        MainResumeLocked(lock);
        break;
    case kBeside:
        // Woken, it counted among the others until now: a main thread
        // waiting for them to block looks again.
        ++g_Clock.m_BesideRunning;
        TellMainLocked();
        if (clockWait)
            WaitAlarmsDueLocked(lock);
        break;
    default:
        // Held threads do not also wait for alarms: the main thread's wait
        // that lets them go has seen the alarms through.
        if (g_Clock.m_bMainTurn.load(std::memory_order_relaxed))
            HoldForMainLocked(lock);
        else if (clockWait)
            WaitAlarmsDueLocked(lock);
        break;
    }
}

void LockstepResume()
{
    if (!LockstepCounted())
    {
        return;
    }
    if (t_Counted == kOther)
    {
        WatchForMainTurnEnd();
    }
    const NotesAfterUnlock notes;
    std::unique_lock<Lock> lock = LockBriefly(ClockLock());
    LockstepResumeLocked(lock, false);
}

void LockstepWake(u32 n)
{
    if (!LockstepOn() || n == 0)
    {
        return;
    }
    const std::unique_lock<Lock> lock = LockBriefly(ClockLock());
    g_Clock.m_Running += static_cast<s32>(n);
}

void LockstepWakeLocked(u32 n)
{
    if (LockstepOn())
    {
        g_Clock.m_Running += static_cast<s32>(n);
    }
}

void LockstepHandlerBeginLocked()
{
    if (LockstepOn())
    {
        ++g_Clock.m_Running;
        ++g_Clock.m_Handlers;
    }
}

void LockstepHandlerEndLocked()
{
    if (LockstepOn())
    {
        --g_Clock.m_Running;
        --g_Clock.m_Handlers;
        LockstepAdvanceLocked();
    }
}

void LockstepThreadAdopt(bool besideMain)
{
    if (!LockstepOn())
    {
        return;
    }
    const NotesAfterUnlock notes;
    std::unique_lock<Lock> lock = LockBriefly(ClockLock());
    t_Counted = besideMain ? kBeside : kOther;
    if (besideMain)
    {
        ++g_Clock.m_BesideRunning;
        TellMainLocked();
    }
    else if (g_Clock.m_bMainTurn.load(std::memory_order_relaxed))
    {
        HoldForMainLocked(lock);
    }
}

void LockstepThreadStart()
{
    if (!LockstepOn())
    {
        return;
    }
    const std::unique_lock<Lock> lock = LockBriefly(ClockLock());
    ++g_Clock.m_Threads;
    ++g_Clock.m_Running;
}

void LockstepThreadEnd()
{
    if (!LockstepCounted())
    {
        return;
    }
    const NotesAfterUnlock notes;
    const std::unique_lock<Lock> lock = LockBriefly(ClockLock());
    --g_Clock.m_Threads;
    BlockedLocked();
    t_Counted = kNotCounted;
    LockstepAdvanceLocked();
}

bool LockstepYieldStart()
{
    if (!LockstepCounted() || t_Counted == kBeside)
    {
        return false;
    }
    const NotesAfterUnlock notes;
    const std::unique_lock<Lock> lock = LockBriefly(ClockLock());
    if (t_Counted == kMain)
    {
        EndMainTurnLocked();
    }
    else
    {
        ++g_Clock.m_OthersAside;
        TellMainLocked();
    }
    return true;
}

void LockstepYieldEnd()
{
    const NotesAfterUnlock notes;
    std::unique_lock<Lock> lock = LockBriefly(ClockLock());
    if (t_Counted == kMain)
    {
        MainResumeLocked(lock);
        return;
    }
    --g_Clock.m_OthersAside;
    if (g_Clock.m_bMainTurn.load(std::memory_order_relaxed))
    {
        HoldForMainLocked(lock);
    }
}

bool LockstepMainLetsOthersGo(const OSThread* owner)
{
    if (owner == nullptr || owner->m_pHost == nullptr || owner->m_bBesideMain)
    {
        return false;
    }
    const NotesAfterUnlock notes;
    const std::unique_lock<Lock> lock = LockBriefly(ClockLock());
    EndMainTurnLocked();
    return true;
}

bool LockstepMainThread()
{
    return LockstepCounted() && t_Counted == kMain;
}

void LockstepMainAdvancedClock()
{
    const NotesAfterUnlock notes;
    std::unique_lock<Lock> lock = LockBriefly(ClockLock());
    CreditDueSleepersLocked();
    NotifyClock();
    MainResumeLocked(lock);
}
} // namespace OSDetail

void OSHostPause()
{
    if (!OSDetail::LockstepCounted())
    {
        return;
    }
    const OSDetail::NotesAfterUnlock notes;
    std::unique_lock<OSDetail::Lock> lock = OSDetail::LockBriefly(OSDetail::ClockLock());
    const u32 jumps = OSDetail::g_Clock.m_Jumps;
    ++OSDetail::g_Clock.m_Pausers;
    OSDetail::BlockedLocked();
    OSDetail::LockstepAdvanceLocked();
    OSDetail::ClockWait(lock, [&] { return OSDetail::g_Clock.m_Jumps != jumps; });
    OSDetail::LockstepResumeLocked(lock, true);
}

void OSHostIdle(OSTime ticks)
{
    if (OSDetail::LockstepCounted())
    {
        OSHostPause();
        return;
    }
    if (ticks <= 0 || OSIsClockStepped())
    {
        return;
    }
    const s64 ns = OSTicksToMicroseconds(ticks) * 1000;
    timespec wait{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR)
    {
    }
}
