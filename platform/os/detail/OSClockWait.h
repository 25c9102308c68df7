// Waiting on the OS time base, whichever clock is in use (platform/os only).
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/os/OSTime.h"

namespace OSDetail
{
// One lock and condition for everything that waits on time (sleeps, alarms).
std::mutex& ClockMutex();
std::condition_variable& ClockCondition();
// Wakes every waiter: the clock in use changed, or what a waiter waits for.
void ClockChanged();
// A waiter on the stepped clock (the clock lock held) tells the time it waits
// for, so that moving the clock wakes the waiters only once one is due.
void NoteSteppedDeadlineLocked(OSTime deadline);
// On the stepped clock: returns once every alarm due at the current time has run.
void WaitAlarmsCaughtUp();
// On the stepped clock outside lockstep, after a move of the clock: runs on the
// calling thread the handlers of the alarms due (the clock lock held on entry
// and exit), unless another thread runs one.
void RunDueAlarmsLocked(std::unique_lock<std::mutex>& lock);
// Lockstep: a counted thread that woke at a clock jump waits (the clock lock
// held on entry and exit) until every alarm due at the new time has run, so
// that it sees their work whichever the host runs first. Nothing on the alarm
// thread itself.
void WaitAlarmsDueLocked(std::unique_lock<std::mutex>& lock);
// True once no alarm runs and none is due at the current time (the clock lock
// held).
bool AlarmsCaughtUpLocked();
// The real-clock time point of an OS time.
std::chrono::steady_clock::time_point RealTimePointOf(OSTime t);

// Waits (lock held on entry and exit) until the OS time reaches deadline or
// done() holds.
template <class Done> void WaitForTime(std::unique_lock<std::mutex>& lock, OSTime deadline, Done done)
{
    while (!done() && OSGetTime() < deadline)
    {
        if (OSIsClockStepped())
        {
            NoteSteppedDeadlineLocked(deadline);
            ClockCondition().wait(lock);
        }
        else
            ClockCondition().wait_until(lock, RealTimePointOf(deadline));
    }
}
} // namespace OSDetail
