/*
 * Finds the two data frames around a time and the weight between them, wrapping for bones and
 * extrapolating for root motion.
 */
#include "charanim/src/FrameSlerp.h"

#include <algorithm>
#include <cmath>

namespace
{

// Frame positions past this are held to it (whole numbers stay exact).
constexpr f32 kMaxPosition = 16777216.0f;
// frameNum / scale, a finite position.
f32 Position(f32 frameNum, f32 scale)
{
    // A scale of 0 gives infinity or NaN, which becomes position 0.
    const f32 s = frameNum / scale;
    return std::isfinite(s) ? std::clamp(s, -kMaxPosition, kMaxPosition) : 0.0f;
}

} // namespace

void ChrCntl_FrameSlerp::CalcForRegularBones(f32 frameNum, f32 animFrameCount, s32 n, f32 scale)
{
    const f32 s = Position(frameNum, scale);
    const f32 lastData = static_cast<f32>(s64{n} - 1);
    if (n > 1 && s >= lastData)
    {
        m_left = n - 1;
        m_right = 0;
        // The stretch from the last data frame to the motion's end is mapped to 0 to 1: with n 10,
        // an end at 10 and s 9.5, the factor is 0.5.
        const f32 numerator = s - lastData;
        const f32 denominator = animFrameCount / scale - lastData;
        m_factor = numerator == 0.0f || denominator == 0.0f || !std::isfinite(denominator)
                       ? 0.0f
                       : numerator / denominator;
    }
    else
    {
        // A negative s keeps left at 0 and gives a negative factor.
        m_left = std::max(0, static_cast<s32>(std::trunc(s)));
        m_factor = s - static_cast<f32>(m_left);
        m_right = n > 0 ? (m_left + 1) % n : 0;
    }
    m_wrapped = m_right < m_left;
}

void ChrCntl_FrameSlerp::CalcForGameMovement(f32 frameNum, s32 n, f32 scale)
{
    const f32 s = Position(frameNum, scale);
    if (n < 2)
    {
        m_left = m_right = 0;
        m_factor = 0.0f;
    }
    else if (s < 0.0f)
    {
        m_left = 0;
        m_right = 1;
        m_factor = s;
    }
    else if (s > static_cast<f32>(n - 1))
    {
        // The last pair is continued: n 10 and s 10 give frames 8 and 9 with factor 2.
        m_left = n - 2;
        m_right = n - 1;
        m_factor = s - static_cast<f32>(n - 2);
    }
    else
    {
        m_left = static_cast<s32>(std::trunc(s));
        m_right = m_left + 1;
        m_factor = s - static_cast<f32>(m_left);
    }
    m_wrapped = m_right < m_left;
}
