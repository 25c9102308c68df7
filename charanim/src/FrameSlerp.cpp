#include "charanim/src/FrameSlerp.h"

#include <algorithm>

#include "charanim/src/AnimTreeData.h"

using Jx::KZV::TruncateToInt;

void ChrCntl_FrameSlerp::CalcForRegularBones(f32 frameNum, f32 animFrameCount, s32 dataFrameCount, f32 scale)
{
    const f32 s = frameNum / scale;
    const s32 n = dataFrameCount;
    if (n > 1 && s >= static_cast<f32>(n - 1))
    {
        m_left = n - 1;
        m_right = 0;
        const f32 numerator = s - static_cast<f32>(n - 1);
        const f32 denominator = animFrameCount / scale - static_cast<f32>(n - 1);
        m_factor = numerator == 0.0f || denominator == 0.0f ? 0.0f : numerator / denominator;
    }
    else
    {
        m_left = std::max(TruncateToInt(s), 0);
        m_factor = s - static_cast<f32>(m_left);
        m_right = n > 0 ? (m_left + 1) % n : 0;
    }
    m_wrapped = m_right < m_left;
}

void ChrCntl_FrameSlerp::CalcForGameMovement(f32 frameNum, s32 dataFrameCount, f32 scale)
{
    const f32 s = frameNum / scale;
    const s32 n = dataFrameCount;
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
        m_left = n - 2;
        m_right = n - 1;
        m_factor = s - static_cast<f32>(n - 2);
    }
    else
    {
        m_left = TruncateToInt(s);
        m_right = m_left + 1;
        m_factor = s - static_cast<f32>(m_left);
    }
    m_wrapped = m_right < m_left;
}
