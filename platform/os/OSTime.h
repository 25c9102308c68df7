// The console's time base.
//
// OSGetTime counts ticks of the OS timer at kOSTimerClock ticks a second from
// the program's start. The rate is kept modest so that 64-bit tick arithmetic
// (and the 16.16 millisecond stamps built from it) never overflows in practice.
//
// The host has two clocks: the real monotonic clock, and a stepped clock that
// stands still until someone advances it (tests, lockstep runs). Sleeps and
// alarms follow whichever clock is in use.
#pragma once

#include "platform/os/OSTypes.h"

using OSTime = s64;
using OSTick = u32;

inline constexpr s64 kOSTimerClock = 10000000; // ticks a second
inline constexpr OSTime OSSecondsToTicks(s64 s)
{
    return s * kOSTimerClock;
}
inline constexpr OSTime OSMillisecondsToTicks(s64 ms)
{
    return ms * (kOSTimerClock / 1000);
}
inline constexpr OSTime OSMicrosecondsToTicks(s64 us)
{
    return us * (kOSTimerClock / 1000000);
}
inline constexpr s64 OSTicksToMilliseconds(OSTime t)
{
    return t / (kOSTimerClock / 1000);
}
inline constexpr s64 OSTicksToMicroseconds(OSTime t)
{
    return t / (kOSTimerClock / 1000000);
}

OSTime OSGetTime();
// The low 32 bits of the time base.
OSTick OSGetTick();

// Switches to the stepped clock, which starts at the current time and moves only
// through OSAdvanceClock; false switches back to the real clock.
void OSUseSteppedClock(bool stepped);
bool OSIsClockStepped();
// The stepped clock outside lockstep: only a caller's OSAdvanceClock moves it.
bool OSIsClockSteppedByHand();
// Moves the stepped clock forward and wakes sleepers and alarms that are due.
void OSAdvanceClock(OSTime ticks);

// A moment of the calendar, as the console's clock gives it.
struct OSCalendarTime
{
    int sec;  // 0-59 (60 for a leap second)
    int min;  // 0-59
    int hour; // 0-23
    int mday; // day of the month, 1-31
    int mon;  // month, 0-11
    int year;
    int wday; // day of the week, 0 (Sunday) - 6
    int yday; // day of the year, 0-365
    int msec; // 0-999
    int usec; // 0-999
};

// The calendar time of a time-base value. Under the real clock it is the host's
// local time at that moment; under the stepped clock a fixed calendar in which
// time-base value 0 is 3 July 2009, 12:00:00, moving with the time base, so
// that runs and tests see the same dates every time (OSSetSteppedCalendar moves
// it).
void OSTicksToCalendarTime(OSTime ticks, OSCalendarTime* td);
// The same moment in UTC. Under the stepped clock the fixed calendar has no
// time zone, so both forms agree.
void OSTicksToUtcCalendarTime(OSTime ticks, OSCalendarTime* td);
// Under the stepped clock: the current time base (OSGetTime) is, from now on,
// the given moment (seconds since 1 January 1970, UTC; no time zone applies).
void OSSetSteppedCalendar(s64 secondsSince1970);
