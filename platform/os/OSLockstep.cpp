#include "platform/os/detail/OSLockstep.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/os/OSHost.h"
#include "platform/os/OSThread.h"
#include "platform/os/OSTime.h"
#include "platform/os/detail/OSClockWait.h"

namespace
{
// Guarded by the clock lock.
s32 s_Threads = 0; // counted threads alive
s32 s_Running = 0; // counted threads not blocked
constexpr s32 kSleepers = 64;
struct Sleeper
{
    OSTime mDeadline;
    bool mbUsed;
    bool mbCredited;
};
Sleeper s_Sleepers[kSleepers];
s32 s_Pausers = 0; // counted threads in OSHostPause
u64 s_Jumps = 0;   // clock jumps so far

thread_local s8 t_Counted = -1; // -1 unknown

bool IsMainThread()
{
    return static_cast<pid_t>(syscall(SYS_gettid)) == getpid();
}
} // namespace

namespace OSDetail
{
bool LockstepOn()
{
    static const bool s_bOn = []
    {
        const char* v = OSGetHostSetting("TENURA_LOCKSTEP");
        const bool on = v != nullptr && std::strcmp(v, "1") == 0;
        if (on)
        {
            // No lock: this runs once, at the first reading of the time, and
            // every later user passes this initialisation first.
            EnterSteppedQuietly();
            s_Threads = 1; // the main thread
            s_Running = 1;
        }
        return on;
    }();
    return s_bOn;
}

bool LockstepCounted()
{
    if (!LockstepOn())
    {
        return false;
    }
    if (t_Counted < 0)
    {
        t_Counted = IsMainThread() ? 1 : 0;
    }
    return t_Counted == 1;
}

void LockstepAdvanceLocked()
{
    if (!LockstepOn() || s_Running > 0 || s_Threads <= 0)
    {
        return;
    }
    OSTime next = 0;
    bool any = NextAlarmLocked(next);
    for (const Sleeper& s : s_Sleepers)
    {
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
        ++s_Jumps;
        s_Running += s_Pausers;
        s_Pausers = 0;
    }
    const OSTime now = OSGetTime();
    for (Sleeper& s : s_Sleepers)
    {
        if (s.mbUsed && !s.mbCredited && s.mDeadline <= now)
        {
            s.mbCredited = true;
            ++s_Running;
        }
    }
    ClockCondition().notify_all();
}

void LockstepBlockLocked()
{
    if (!LockstepCounted())
    {
        return;
    }
    --s_Running;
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
        if (!s_Sleepers[i].mbUsed)
        {
            s_Sleepers[i] = Sleeper{deadline, true, false};
            --s_Running;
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
    if (!s_Sleepers[slot].mbCredited)
    {
        ++s_Running;
    }
    s_Sleepers[slot].mbUsed = false;
}

void LockstepBlock()
{
    if (!LockstepCounted())
    {
        return;
    }
    std::lock_guard<std::mutex> lock(ClockMutex());
    LockstepBlockLocked();
}

void LockstepWake(u32 n)
{
    if (!LockstepOn() || n == 0)
    {
        return;
    }
    std::lock_guard<std::mutex> lock(ClockMutex());
    s_Running += static_cast<s32>(n);
}

void LockstepWakeLocked(u32 n)
{
    if (LockstepOn())
    {
        s_Running += static_cast<s32>(n);
    }
}

void LockstepHandlerBeginLocked()
{
    if (LockstepOn())
    {
        ++s_Running;
    }
}

void LockstepHandlerEndLocked()
{
    if (LockstepOn())
    {
        --s_Running;
        LockstepAdvanceLocked();
    }
}

void LockstepThreadAdopt()
{
    if (LockstepOn())
    {
        t_Counted = 1;
    }
}

void LockstepThreadStart()
{
    if (!LockstepOn())
    {
        return;
    }
    std::lock_guard<std::mutex> lock(ClockMutex());
    ++s_Threads;
    ++s_Running;
}

void LockstepThreadEnd()
{
    if (!LockstepCounted())
    {
        return;
    }
    std::lock_guard<std::mutex> lock(ClockMutex());
    --s_Threads;
    --s_Running;
    t_Counted = 0;
    LockstepAdvanceLocked();
}
} // namespace OSDetail

void OSHostPause()
{
    if (!OSDetail::LockstepCounted())
    {
        return;
    }
    std::unique_lock<std::mutex> lock(OSDetail::ClockMutex());
    const u64 jumps = s_Jumps;
    ++s_Pausers;
    --s_Running;
    OSDetail::LockstepAdvanceLocked();
    OSDetail::ClockCondition().wait(lock, [&] { return s_Jumps != jumps; });
    OSDetail::WaitAlarmsDueLocked(lock);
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
