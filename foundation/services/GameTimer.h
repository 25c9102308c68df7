// A count-up or count-down timer over the current game time.
//
// It counts whole milliseconds up to an optional limit or down to zero and
// raises a time-out flag that TimedOut() reads once. It reads the game clock of
// the active timeline in whole milliseconds and advances only when its owner
// calls an update. The millisecond arithmetic is unsigned and wraps: a timer
// updated from two timelines sees the clock jump back, and the wrapped delta
// times it out at once. An update only adds or takes away whole milliseconds,
// so a timer updated once after many steps holds what one updated at every
// step would; TimeAt and ChangesAt read that ahead for a caller that waits on
// the timer. Plain value; main thread only.
#pragma once

#include "foundation/loop/Clocks.h"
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

    // No game time: nothing an update does changes more than the count.
    static constexpr u32 kNever = 0xffffffffu;

    // Advances by the game time since the last update. A count that only runs
    // on (counting up without a limit, or down without timing out) is advanced
    // here; every other update takes UpdateMilliseconds.
    void Update()
    {
        const u32 now = KESTRA::Clocks::GetActiveGameClockMs();
        const u32 elapsed = now - m_LastTickTime;
        if (RunsFreely() && (m_State == STATE_COUNTING_UP ? m_TimeOut == 0 : elapsed < m_Time))
        {
            m_Time = m_State == STATE_COUNTING_UP ? m_Time + elapsed : m_Time - elapsed;
            m_LastTickTime = now;
            return;
        }
        UpdateMilliseconds(elapsed);
    }
    void UpdateMilliseconds(u32 elapsedMs);
    // The time an update at game time nowMs would leave counted up or
    // remaining, read without updating; false when that update would do more
    // than count (time out, reset, or keep a paused time).
    [[nodiscard]] bool TimeAt(u32 nowMs, u32& ms) const
    {
        if (m_State == STATE_STOPPED && !m_bDeferredReset)
        {
            ms = m_Time;
            return true;
        }
        if (!RunsFreely())
            return false;
        const u32 elapsed = nowMs - m_LastTickTime;
        if (m_State == STATE_COUNTING_UP)
        {
            // As the update adds: in 32 bits.
            const u32 counted = m_Time + elapsed;
            if (m_TimeOut != 0 && counted >= m_TimeOut)
                return false;
            ms = counted;
            return true;
        }
        if (elapsed >= m_Time)
            return false;
        ms = m_Time - elapsed;
        return true;
    }
    // The first game time at which an update does more than count: the time
    // out of a countdown or of a limited count-up; the last update's time (at
    // once) for a pending reset or a pause, whose every update moves the time
    // the count resumes from; kNever for a stopped timer or a count-up without
    // a limit.
    [[nodiscard]] u32 ChangesAt() const
    {
        if (m_bDeferredReset || (m_bPaused && m_State != STATE_STOPPED))
            return m_LastTickTime;
        if (m_State == STATE_COUNTING_DOWN)
            return m_LastTickTime + m_Time;
        if (m_State == STATE_COUNTING_UP && m_TimeOut != 0)
            return m_Time >= m_TimeOut ? m_LastTickTime : m_LastTickTime + (m_TimeOut - m_Time);
        return kNever;
    }
    // The first game time at which a countdown's update leaves less than ms
    // remaining or times it out (at once when it already does); ChangesAt for
    // a timer that does not count down freely.
    [[nodiscard]] u32 RemainingBelowAt(u32 ms) const
    {
        if (m_State != STATE_COUNTING_DOWN || !RunsFreely())
            return ChangesAt();
        return m_Time < ms ? m_LastTickTime : m_LastTickTime + (m_Time - ms) + 1;
    }
    // Counting, neither paused nor waiting for a reset: its update only adds
    // or takes away the elapsed time, or times it out.
    [[nodiscard]] bool RunsFreely() const
    {
        return m_State != STATE_STOPPED && !m_bPaused && !m_bDeferredReset;
    }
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
