// A stopwatch over the current game time, with pause and numbered time stamps.
//
// "Now" is the game clock of the active timeline (KESTRA::Clocks), so a timer
// stands still while its timeline is paused. A time of 0 doubles as "not set":
// a start time of 0 means never started and a stop time of 0 means running, so
// a timer started or stopped at game time 0 reads as if it were not. Plain
// value; nothing updates it behind its owner's back. Main thread only.
#pragma once

#include <utility>
#include <vector>

#include "foundation/core/cTime.h"
#include "platform/os/OSTypes.h"

enum TimerState
{
    TIMER_RUNNING = 0,
    TIMER_STOPPED = 1,
};

enum TimerRetrunValues
{
    TIMER_RET_NONE = 0,
    TIMER_RET_INVALID_TIMESTAMPID = 1,
};

class Timer
{
public:
    u32 m_curTimeStampID = 0;                           // id of the next stamp
    std::vector<std::pair<u32, cTime>> m_TimeStampsVec; // in recording order
    cTime m_StartTime;                                  // 0: never started
    cTime m_ElapsedTime;                                // run time up to a pause
    cTime m_StopTime;                                   // 0: running

    Timer() { Reset(); }

    void Start();
    void Stop();
    void Pause();
    void UnPause();
    // Clears start, stop and elapsed times and the stamps; ids keep counting.
    void Reset();

    [[nodiscard]] TimerState GetState() const;
    [[nodiscard]] cTime GetTime() const;

    // Records the current time under a new id and returns the id.
    u32 SetTimeStamp();
    [[nodiscard]] TimerRetrunValues GetTimeStamp(u32 id, cTime& out) const;
    [[nodiscard]] TimerRetrunValues GetTimeSinceTimeStamp(u32 id, cTime& out) const;
};
