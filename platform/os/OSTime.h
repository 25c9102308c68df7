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
// Moves the stepped clock forward and wakes sleepers and alarms that are due.
void OSAdvanceClock(OSTime ticks);
