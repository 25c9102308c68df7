/*
 * Blends m_CurrentPoint between two points; each update computes it afresh from the start time, so
 * missed or repeated updates add no drift.
 */
#include "entities/Transition.h"

void Transition::StartTransition(const cTime& startTime, s32 durationMs, const cVector& from,
                                 const cVector& to)
{
    m_StartTime = startTime;
    m_Duration = durationMs;
    m_StartPoint = from;
    m_EndPoint = to;
}

void Transition::StartTransition(const cTime& startTime, s32 durationMs, f32 from, f32 to)
{
    m_StartTime = startTime;
    m_Duration = durationMs;
    // Only x is set, so the other components still blend between whatever the points held before.
    m_StartPoint.x = from;
    m_EndPoint.x = to;
}

void Transition::Update(const cTime& now)
{
    const s32 ticks = static_cast<s32>(static_cast<u32>(now.m_Ticks) - static_cast<u32>(m_StartTime.m_Ticks));
    // A time before the start holds the start (the curve is not followed
    // backwards, nor a duration of 0 divided by).
    const s32 elapsed = ticks < 0 ? 0 : ticks >> 2;
    if (elapsed < m_Duration)
    {
        // 400 ticks make 100 ms; of a 400 ms duration p is 0.25, which the curve turns into 0.0625
        // * 2.5 = 0.15625.
        f32 p = static_cast<f32>(elapsed) / static_cast<f32>(m_Duration);
        if ((m_Flags & SMOOTH_CURVE) != 0)
            p = p * p * (3.0f - 2.0f * p);
        m_PcntComplete = p;
        m_CurrentPoint.Lerp4(m_StartPoint, m_EndPoint, p);
        return;
    }
    m_CurrentPoint = m_EndPoint;
    m_PcntComplete = 1.0f;
}
