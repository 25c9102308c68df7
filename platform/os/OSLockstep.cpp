#include "platform/os/detail/OSLockstep.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <type_traits>

#include "platform/os/OSHost.h"
#include "platform/os/OSThread.h"
#include "platform/os/OSTime.h"
#include "platform/os/detail/OSClockWait.h"

namespace
{
constexpr s32 kSleepers = 64;
using OSDetail::LockstepSleeper;

// The clock lock and what it guards of lockstep, on one cache line of their
// own (the whole line): a thread that takes the lock to block, be woken or
// jump the clock moves this one line, and what is read at every platform
// call (the mode) or beside the alarms is not on it. The counts are small
// (a few dozen threads), the jumps a count compared only for a change.
// Constant-initialised and never destroyed (the alarm thread waits on the
// lock until the process ends).
struct alignas(64) ClockLine
{
    std::mutex m_Mutex;
    s16 m_Threads = 0; // counted threads alive
    s16 m_Running = 0; // counted threads not blocked (and alarm handlers running)
    // Of those: the main thread once it has taken its count back after a
    // wait, threads that run beside it (likewise), the alarm handlers, and
    // other threads that spin on a yield or wait for a contended mutex
    // (blocked for the main thread, running for the clock). What is left are
    // the other threads that run or have been woken and not yet run.
    s16 m_MainRunning = 0;
    s16 m_BesideRunning = 0;
    s16 m_Handlers = 0;
    s16 m_OthersAside = 0;
    s16 m_SleeperSlots = 0; // sleeper slots up to the highest one in use
    s16 m_Pausers = 0;      // counted threads in OSHostPause
    u32 m_Jumps = 0;        // clock jumps so far (wrapping)
    // The turns: while the main thread runs, another counted thread coming
    // back from a wait (or starting) is held until the main thread waits
    // again; a main thread coming back from a wait goes on once every due
    // alarm has run and every other thread has blocked again. So what the
    // others do between two of the main thread's waits is all done, or not
    // begun, whenever it looks. Moved with the clock lock held; read without
    // it only as a hint.
    std::atomic<bool> m_bMainTurn{true};
    bool m_bMainResuming = false; // the main thread waits for the others to block
};
constinit ClockLine s_Clock;
static_assert(sizeof(ClockLine) == 64);
static_assert(std::is_trivially_destructible_v<ClockLine>);

// The slots past the ones on the stepped clock's line.
LockstepSleeper s_MoreSleepers[kSleepers - OSDetail::kLineSleepers];

LockstepSleeper& Slot(s32 i)
{
    return i < OSDetail::kLineSleepers ? OSDetail::g_Stepped.m_Sleepers[i]
                                       : s_MoreSleepers[i - OSDetail::kLineSleepers];
}

// The mode, read at every platform call: -1 until the first reading, then
// 0 or 1, on a line nothing else writes.
struct alignas(64) ModeLine
{
    std::atomic<s8> m_On{-1};
};
ModeLine s_Mode;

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
std::mutex& ClockMutex()
{
    return s_Clock.m_Mutex;
}

bool LockstepOn()
{
    const s8 mode = s_Mode.m_On.load(std::memory_order_acquire);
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
            s_Clock.m_Threads = 1; // the main thread
            s_Clock.m_Running = 1;
            s_Clock.m_MainRunning = 1;
        }
        return on;
    }();
    s_Mode.m_On.store(s_bOn ? 1 : 0, std::memory_order_release);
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
    return s_Clock.m_Running - s_Clock.m_MainRunning - s_Clock.m_BesideRunning - s_Clock.m_Handlers -
           s_Clock.m_OthersAside;
}

// A main thread waiting for the others to block looks again.
void TellMainLocked()
{
    if (s_Clock.m_bMainResuming)
    {
        NotifyClock();
    }
}

// The main thread's turn ends: held threads go.
void EndMainTurnLocked()
{
    if (s_Clock.m_bMainTurn.load(std::memory_order_relaxed))
    {
        s_Clock.m_bMainTurn.store(false, std::memory_order_relaxed);
        NotifyClock();
    }
}

// Wakes the sleepers whose deadline the clock has reached.
void CreditDueSleepersLocked()
{
    const OSTime now = OSGetTime();
    for (s32 i = 0; i < s_Clock.m_SleeperSlots; ++i)
    {
        LockstepSleeper& s = Slot(i);
        if (s.mbUsed && !s.mbCredited && s.mDeadline <= now)
        {
            s.mbCredited = true;
            ++s_Clock.m_Running;
        }
    }
}

// The calling counted thread stops counting as running.
void BlockedLocked()
{
    --s_Clock.m_Running;
    if (t_Counted == kMain)
    {
        s_Clock.m_MainRunning = 0;
        EndMainTurnLocked();
    }
    else if (t_Counted == kBeside)
    {
        --s_Clock.m_BesideRunning;
    }
    else
    {
        TellMainLocked();
    }
}

// The main thread goes on once every due alarm has run and every other thread
// has blocked again (the clock lock held; it counts as running meanwhile).
void MainResumeLocked(std::unique_lock<std::mutex>& lock)
{
    EndMainTurnLocked();
    s_Clock.m_bMainResuming = true;
    ClockWait(lock, [] { return OthersRunningLocked() <= 0 && AlarmsCaughtUpLocked(); });
    s_Clock.m_bMainResuming = false;
    s_Clock.m_bMainTurn.store(true, std::memory_order_relaxed);
}

// A thread held for the main thread's turn watches for its end before it
// takes the clock lock, which the main thread takes to end it (the turn is
// looked at again with the lock held).
void WatchForMainTurnEnd()
{
    // The notes' acquire orders the look at the turn after them (the turn's
    // end stores it, then notes); the turn itself is only a hint here.
    const u64 seen = ClockNotes().load(std::memory_order_acquire);
    if (!s_Clock.m_bMainTurn.load(std::memory_order_relaxed))
    {
        return;
    }
    WaitWatch watch;
    (void)watch.Look(ClockNotes(), seen);
}

// Another thread goes on only while the main thread waits.
void HoldForMainLocked(std::unique_lock<std::mutex>& lock)
{
    ClockWait(lock, [] { return !s_Clock.m_bMainTurn.load(std::memory_order_relaxed); });
}
} // namespace

void LockstepAdvanceLocked()
{
    if (!LockstepOn() || s_Clock.m_Running > 0 || s_Clock.m_Threads <= 0)
    {
        return;
    }
    OSTime next = 0;
    bool any = NextAlarmLocked(next);
    for (s32 i = 0; i < s_Clock.m_SleeperSlots; ++i)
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
        ++s_Clock.m_Jumps;
        s_Clock.m_Running += s_Clock.m_Pausers;
        s_Clock.m_Pausers = 0;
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
            if (i >= s_Clock.m_SleeperSlots)
            {
                s_Clock.m_SleeperSlots = i + 1;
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
        ++s_Clock.m_Running;
    }
    s.mbUsed = false;
    while (s_Clock.m_SleeperSlots > 0 && !Slot(s_Clock.m_SleeperSlots - 1).mbUsed)
    {
        --s_Clock.m_SleeperSlots;
    }
}

void LockstepBlock()
{
    if (!LockstepCounted())
    {
        return;
    }
    const NotesAfterUnlock notes;
    const std::unique_lock<std::mutex> lock = LockBriefly(ClockMutex());
    LockstepBlockLocked();
}

void LockstepResumeLocked(std::unique_lock<std::mutex>& lock, bool clockWait)
{
    if (!LockstepCounted())
    {
        return;
    }
    switch (t_Counted)
    {
    case kMain:
        s_Clock.m_MainRunning = 1;
        MainResumeLocked(lock);
        break;
    case kBeside:
        // Woken, it counted among the others until now: a main thread
        // waiting for them to block looks again.
        ++s_Clock.m_BesideRunning;
        TellMainLocked();
        if (clockWait)
            WaitAlarmsDueLocked(lock);
        break;
    default:
        // Held threads do not also wait for alarms: the main thread's wait
        // that lets them go has seen the alarms through.
        if (s_Clock.m_bMainTurn.load(std::memory_order_relaxed))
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
    std::unique_lock<std::mutex> lock = LockBriefly(ClockMutex());
    LockstepResumeLocked(lock, false);
}

void LockstepWake(u32 n)
{
    if (!LockstepOn() || n == 0)
    {
        return;
    }
    const std::unique_lock<std::mutex> lock = LockBriefly(ClockMutex());
    s_Clock.m_Running += static_cast<s32>(n);
}

void LockstepWakeLocked(u32 n)
{
    if (LockstepOn())
    {
        s_Clock.m_Running += static_cast<s32>(n);
    }
}

void LockstepHandlerBeginLocked()
{
    if (LockstepOn())
    {
        ++s_Clock.m_Running;
        ++s_Clock.m_Handlers;
    }
}

void LockstepHandlerEndLocked()
{
    if (LockstepOn())
    {
        --s_Clock.m_Running;
        --s_Clock.m_Handlers;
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
    std::unique_lock<std::mutex> lock = LockBriefly(ClockMutex());
    t_Counted = besideMain ? kBeside : kOther;
    if (besideMain)
    {
        ++s_Clock.m_BesideRunning;
        TellMainLocked();
    }
    else if (s_Clock.m_bMainTurn.load(std::memory_order_relaxed))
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
    const std::unique_lock<std::mutex> lock = LockBriefly(ClockMutex());
    ++s_Clock.m_Threads;
    ++s_Clock.m_Running;
}

void LockstepThreadEnd()
{
    if (!LockstepCounted())
    {
        return;
    }
    const NotesAfterUnlock notes;
    const std::unique_lock<std::mutex> lock = LockBriefly(ClockMutex());
    --s_Clock.m_Threads;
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
    const std::unique_lock<std::mutex> lock = LockBriefly(ClockMutex());
    if (t_Counted == kMain)
    {
        EndMainTurnLocked();
    }
    else
    {
        ++s_Clock.m_OthersAside;
        TellMainLocked();
    }
    return true;
}

void LockstepYieldEnd()
{
    const NotesAfterUnlock notes;
    std::unique_lock<std::mutex> lock = LockBriefly(ClockMutex());
    if (t_Counted == kMain)
    {
        MainResumeLocked(lock);
        return;
    }
    --s_Clock.m_OthersAside;
    if (s_Clock.m_bMainTurn.load(std::memory_order_relaxed))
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
    const std::unique_lock<std::mutex> lock = LockBriefly(ClockMutex());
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
    std::unique_lock<std::mutex> lock = LockBriefly(ClockMutex());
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
    std::unique_lock<std::mutex> lock = OSDetail::LockBriefly(OSDetail::ClockMutex());
    const u32 jumps = s_Clock.m_Jumps;
    ++s_Clock.m_Pausers;
    OSDetail::BlockedLocked();
    OSDetail::LockstepAdvanceLocked();
    OSDetail::ClockWait(lock, [&] { return s_Clock.m_Jumps != jumps; });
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
