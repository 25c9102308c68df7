// A count-up or count-down timer over the current game time.
//
// It counts whole milliseconds up to an optional limit or down to zero and
// raises a time-out flag that TimedOut() reads once. It reads the game clock of
// the active timeline in whole milliseconds and advances only when its owner
// calls an update. The millisecond arithmetic is unsigned and wraps: a timer
// updated from two timelines sees the clock jump back, and the wrapped delta
// times it out at once. Plain value; main thread only.
#pragma once

#include "platform/os/OSTypes.h"

class GameTimer
{
public:
    enum State : u32
    {
        STATE_STOPPED = 0,
        STATE_COUNTING_UP = 1,
        STATE_COUNTING_DOWN = 2,
    };

    u32 m_State : 3;
    u32 m_TimedOut : 1;       // set by a time-out, cleared when read
    u32 m_bPaused : 1;        // updates change nothing but m_LastTickTime
    u32 m_bDeferredReset : 1; // the next update resets the timer
    u32 m_Time = 0;           // milliseconds counted up, or remaining
    u32 m_TimeOut = 0;        // count-up limit in milliseconds; 0 = none
    u32 m_LastTickTime = 0;   // game time in milliseconds at the last update

    GameTimer() : m_State(STATE_STOPPED), m_TimedOut(0), m_bPaused(0), m_bDeferredReset(0) {}

    // Advances by the game time since the last update.
    void Update();
    void UpdateMilliseconds(u32 elapsedMs);
    // Time-out now: the time becomes the limit (0 for a countdown), the flag is
    // raised and the timer stops.
    void ForceTimeOut();
    // True once after each time-out.
    [[nodiscard]] bool TimedOut();

    void CountDownMs(u32 ms);
    // Seconds become whole milliseconds, truncated; a negative count is 0 ms.
    void CountDownSeconds(f32 seconds);
    // Counts up with a limit of the given seconds; 0 counts without a limit.
    void CountUpSeconds(f32 seconds);
    // Counts up from 0 with a limit of limitMs (0: none), as from game time nowMs.
    void CountUpMsFrom(u32 limitMs, u32 nowMs)
    {
        m_State = STATE_COUNTING_UP;
        m_Time = 0;
        m_TimeOut = limitMs;
        m_TimedOut = 0;
        m_bPaused = 0;
        m_bDeferredReset = 0;
        m_LastTickTime = nowMs;
    }
    // Stops counting; times and flags stay.
    void Stop() { m_State = STATE_STOPPED; }
    void Reset();
};
