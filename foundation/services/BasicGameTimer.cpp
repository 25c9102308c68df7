/*
 * Counts a time down against the game clock in a way that RunsOutAt can repeat to predict the end.
 * Start sets the stamp and Update uses up the milliseconds since then; both loops subtract the
 * same rounded step, so their float results agree.
 */
#include "foundation/services/BasicGameTimer.h"

#include "foundation/loop/Clocks.h"

namespace
{

// The seconds one piece of elapsed game time takes away.
f32 Seconds(u32 ms)
{
    return 0.001f * static_cast<f32>(ms);
}

} // namespace

void BasicGameTimer::Start(f32 seconds)
{
    m_Time = seconds;
    m_LastTickTime = KESTRA::Clocks::GetActiveGameClockMs();
}

u32 BasicGameTimer::StepMs()
{
    const f32 ms = 1000.0f * KESTRA::Clocks::Dispatcher::GetSimRate();
    // Rounds to the nearest millisecond: a rate of 0.0166 gives 17. A step under 1 ms, or one too
    // large for u32, gives 0.
    return ms >= 1.0f && ms < 4294967040.0f ? static_cast<u32>(ms + 0.5f) : 0;
}

void BasicGameTimer::Update()
{
    const u32 now = KESTRA::Clocks::GetActiveGameClockMs();
    // Unsigned subtraction stays right when the clock wraps: from 0xfffffff0 to 0x10 is 32 ms.
    u32 elapsed = now - m_LastTickTime;
    const u32 step = StepMs();
    // Whole steps one at a time, each as an update of its own would take it.
    if (step != 0)
    {
        const f32 stepSeconds = Seconds(step);
        while (elapsed >= step)
        {
            if (m_Time <= stepSeconds)
            {
                m_Time = 0.0f;
                return;
            }
            m_Time -= stepSeconds;
            m_LastTickTime += step;
            elapsed -= step;
        }
    }
    const f32 rest = Seconds(elapsed);
    if (m_Time <= rest)
    {
        m_Time = 0.0f;
        return;
    }
    m_Time -= rest;
    m_LastTickTime = now;
}

u32 BasicGameTimer::RunsOutAt(u32 stepMs) const
{
    if (!IsRunning())
        return kNever;
    if (stepMs == 0)
        return m_LastTickTime;
    // The stored time starts at 0, which a running timer never has, so nothing matches before the
    // first answer.
    if (m_Time == m_AnsweredTime && m_LastTickTime == m_AnsweredTick && stepMs == m_AnsweredStep)
        return m_Answer;
    const f32 stepSeconds = Seconds(stepMs);
    f32 left = m_Time;
    u32 at = m_LastTickTime + stepMs;
    // The reverse of Update's stop test. With 0.05 s left and 17 ms steps, 0.033 and 0.016 remain,
    // giving the stamp plus 51.
    while (left > stepSeconds)
    {
        left -= stepSeconds;
        at += stepMs;
    }
    m_AnsweredTime = m_Time;
    m_AnsweredTick = m_LastTickTime;
    m_AnsweredStep = stepMs;
    m_Answer = at;
    return at;
}
