/*
 * Carries out the timer updates that may do more than count, and starts, ends and resets the
 * timer. Both counting directions end in ForceTimeOut, which leaves a flag for TimedOut to
 * consume.
 */
#include "foundation/services/GameTimer.h"

#include "foundation/core/FloatToInt.h"
#include "foundation/loop/Clocks.h"

namespace
{

// 1000 * seconds as an unsigned count of milliseconds: truncated, negative
// counts give 0 and counts beyond 32 bits give the largest count.
u32 SecondsToMs(f32 seconds)
{
    const f32 ms = 1000.0f * seconds;
    // The upper half of the unsigned range does not fit a signed conversion, so 2147483648 is
    // taken off first and added back: 3000000 seconds converts 852516352 and returns 3000000000.
    if (ms >= 2147483648.0f)
        return 0x80000000u + static_cast<u32>(FloatToS32(ms - 2147483648.0f));
    const s32 whole = FloatToS32(ms);
    return whole < 0 ? 0u : static_cast<u32>(whole);
}

} // namespace

void GameTimer::UpdateMilliseconds(u32 elapsedMs)
{
    // Stamped even while paused, so that the time spent paused is not counted after resuming.
    m_LastTickTime = KESTRA::Clocks::GetActiveGameClockMs();
    if (m_bPaused)
        return;
    if (m_bDeferredReset)
    {
        Reset();
        return;
    }
    switch (m_State)
    {
    case STATE_COUNTING_UP:
        m_Time += elapsedMs;
        if (m_TimeOut != 0 && m_Time >= m_TimeOut)
            ForceTimeOut();
        break;
    case STATE_COUNTING_DOWN:
        // Equality times out as well, and the subtraction cannot wrap below zero.
        if (elapsedMs < m_Time)
            m_Time -= elapsedMs;
        else
            ForceTimeOut();
        break;
    default:
        break;
    }
}

void GameTimer::ForceTimeOut()
{
    // A countdown stores 0 as its limit, so this line serves both directions.
    m_Time = m_TimeOut;
    m_TimedOut = 1;
    Stop();
}

bool GameTimer::TimedOut()
{
    if (!m_TimedOut)
        return false;
    m_TimedOut = 0;
    return true;
}

void GameTimer::CountDownMs(u32 ms)
{
    m_State = STATE_COUNTING_DOWN;
    m_Time = ms;
    m_TimeOut = 0;
    m_TimedOut = 0;
    m_bPaused = 0;
    m_bDeferredReset = 0;
    m_LastTickTime = KESTRA::Clocks::GetActiveGameClockMs();
}

void GameTimer::CountDownSeconds(f32 seconds)
{
    CountDownMs(SecondsToMs(seconds));
}

void GameTimer::CountUpSeconds(f32 seconds)
{
    CountUpMsFrom(SecondsToMs(seconds), KESTRA::Clocks::GetActiveGameClockMs());
}

void GameTimer::Reset()
{
    m_State = STATE_STOPPED;
    m_Time = 0;
    m_TimeOut = 0;
    m_TimedOut = 0;
    m_bPaused = 0;
    m_bDeferredReset = 0;
}
