#include "hybrids/PluginAnimate.h"

#include <cstring>

bool PluginAnimate::AddAnimation(const char* name, u32 frames)
{
    if (name == nullptr || m_AnimationCount >= kMaxAnimations)
        return false;
    m_Animations[m_AnimationCount++] = Listed{name, frames};
    return true;
}

s32 PluginAnimate::GetAnimationIdFromNameNoAssert(const char* name) const
{
    if (name == nullptr)
        return -1;
    for (u32 i = 0; i < m_AnimationCount; ++i)
    {
        if (std::strcmp(m_Animations[i].name, name) == 0)
            return static_cast<s32>(i);
    }
    return -1;
}

u32 PluginAnimate::GetNumFramesInAnimationById(s32 id) const
{
    return id >= 0 && static_cast<u32>(id) < m_AnimationCount ? m_Animations[id].frames : 0;
}

void PluginAnimate::StartAnimationById(const TransitionData& data)
{
    if (data.mAnimationId < 0 || static_cast<u32>(data.mAnimationId) >= m_AnimationCount)
        return;
    m_LastStart = data;
    ++m_StartCount;
    m_bComplete = false;
}
