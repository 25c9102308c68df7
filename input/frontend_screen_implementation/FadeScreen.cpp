#include "input/frontend_screen_implementation/FadeScreen.h"

#include <cstdint>

#include "foundation/loop/Clocks.h"

namespace FE
{

cFadeScreen gFadeScreen;

namespace
{
const cTime& Now()
{
    return KESTRA::Clocks::m_Clocks[0];
}
} // namespace

void cFadeScreen::Fade(f32 alpha, u32 rangeMs)
{
    // A target that is not a number counts as clear.
    const f32 target = alpha > 0.0f ? (alpha < 1.0f ? alpha : 1.0f) : 0.0f;
    m_From = AlphaAt(Now());
    m_To = target;
    m_Start = Now();
    const f32 share = m_To > m_From ? m_To - m_From : m_From - m_To;
    // The longest range times four ticks a millisecond is past a time's count:
    // such a fade lasts as long as a time can say.
    const f64 ticks = static_cast<f64>(rangeMs) * share * cTime::kTicksPerMs;
    m_DurationTicks = ticks < static_cast<f64>(INT32_MAX) ? static_cast<s32>(ticks) : INT32_MAX;
    ++m_FadeCount;
}

f32 cFadeScreen::AlphaAt(const cTime& now) const
{
    const s32 elapsed = (now - m_Start).m_Ticks;
    if (m_DurationTicks <= 0 || elapsed >= m_DurationTicks)
        return m_To;
    if (elapsed <= 0)
        return m_From;
    return m_From + (m_To - m_From) * (static_cast<f32>(elapsed) / static_cast<f32>(m_DurationTicks));
}

bool cFadeScreen::IsFading() const
{
    const s32 elapsed = (Now() - m_Start).m_Ticks;
    return m_DurationTicks > 0 && elapsed < m_DurationTicks;
}

f32 cFadeScreen::GetAlpha() const
{
    return AlphaAt(Now());
}

} // namespace FE
