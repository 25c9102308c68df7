#include "foundation/services/BasicGameTimer.h"

#include "foundation/loop/Clocks.h"

void BasicGameTimer::Start(f32 seconds)
{
    m_Time = seconds;
    m_LastTickTime = KESTRA::Clocks::GetActiveGameClockMs();
}

void BasicGameTimer::Update()
{
    const u32 now = KESTRA::Clocks::GetActiveGameClockMs();
    const f32 elapsed = 0.001f * static_cast<f32>(now - m_LastTickTime);
    if (m_Time <= elapsed)
    {
        m_Time = 0.0f;
        return;
    }
    m_Time -= elapsed;
    m_LastTickTime = now;
}
