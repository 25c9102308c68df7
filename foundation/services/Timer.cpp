#include "foundation/services/Timer.h"

#include "foundation/loop/Clocks.h"

namespace
{
const cTime kZero;
} // namespace

void Timer::Start()
{
    const cTime now = KESTRA::Clocks::GetActiveGameClock();
    if (m_StartTime == kZero)
    {
        m_StartTime = now;
        m_StopTime = kZero;
        m_ElapsedTime = kZero;
        return;
    }
    if (m_StopTime < m_StartTime)
        return;
    // quirk: a stopped (or paused) timer restarts from the moment it stopped, so
    // it counts the stopped interval and forgets what ran before; kept so that
    // data-driven stopwatches time exactly as they were authored against.
    m_StartTime = m_StopTime;
    m_StopTime = kZero;
    m_ElapsedTime = kZero;
}

void Timer::Stop()
{
    if (m_StopTime == kZero)
        m_StopTime = KESTRA::Clocks::GetActiveGameClock();
}

void Timer::Pause()
{
    if (m_StopTime != kZero)
        return;
    const cTime now = KESTRA::Clocks::GetActiveGameClock();
    m_ElapsedTime = now - m_StartTime;
    m_StopTime = now;
}

void Timer::UnPause()
{
    const cTime now = KESTRA::Clocks::GetActiveGameClock();
    m_StartTime = now < m_StopTime ? now : now - m_ElapsedTime;
    m_ElapsedTime = kZero;
    m_StopTime = kZero;
}

void Timer::Reset()
{
    m_StartTime = kZero;
    m_StopTime = kZero;
    m_ElapsedTime = kZero;
    m_TimeStampsVec.clear();
}

TimerState Timer::GetState() const
{
    return (m_StopTime != kZero || m_StartTime == kZero) ? TIMER_STOPPED : TIMER_RUNNING;
}

cTime Timer::GetTime() const
{
    if (m_StartTime == kZero)
        return kZero;
    if (m_StopTime != kZero)
        return m_StopTime - m_StartTime;
    return KESTRA::Clocks::GetActiveGameClock() - m_StartTime;
}

u32 Timer::SetTimeStamp()
{
    const u32 id = m_curTimeStampID++;
    m_TimeStampsVec.emplace_back(id, KESTRA::Clocks::GetActiveGameClock());
    return id;
}

TimerRetrunValues Timer::GetTimeStamp(u32 id, cTime& out) const
{
    out = kZero;
    for (const auto& [stampId, time] : m_TimeStampsVec)
    {
        if (stampId == id)
        {
            out = time;
            break;
        }
    }
    // quirk: a stamp taken at game time 0 cannot be told from a missing one and
    // is reported as invalid; 0 is the "none" value every caller tests for.
    return out == kZero ? TIMER_RET_INVALID_TIMESTAMPID : TIMER_RET_NONE;
}

TimerRetrunValues Timer::GetTimeSinceTimeStamp(u32 id, cTime& out) const
{
    cTime stamp;
    const TimerRetrunValues result = GetTimeStamp(id, stamp);
    out = kZero;
    if (result == TIMER_RET_NONE)
        out = KESTRA::Clocks::GetActiveGameClock() - stamp;
    return result;
}
