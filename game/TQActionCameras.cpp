/*
 * Records what an action asks of its cameras, copying names into fixed arrays so that the caller's
 * strings need not outlive the call; a camera name keeps at most 31 characters.
 */
#include "game/TQActionCameras.h"

#include <cstdio>

namespace Tenz
{

void cTQActionCameraPath::Clear()
{
    m_NumCameras = 0;
    mBlendTime = 1.0f;
}

void cTQActionCameraPath::AddCamera(const char* name)
{
    if (m_NumCameras >= kMaxCameras)
        return;
    std::snprintf(m_Names[m_NumCameras], kNameChars, "%s", name != nullptr ? name : "");
    ++m_NumCameras;
}

void cTQActionAnimCamera::Build(const char* animation, f32 start, f32 speed)
{
    std::snprintf(m_Animation, kNameChars, "%s", animation != nullptr ? animation : "");
    m_Start = start;
    m_Speed = speed;
    ++m_Builds;
}

} // namespace Tenz
