#include "shadercore/RenderSurfaceManager.h"

namespace
{
u32 s_DestroyCount = 0;
}

void RenderSurfaceManager::DestroySurfaceList()
{
    ++s_DestroyCount;
}

u32 RenderSurfaceManager::GetDestroyCount()
{
    return s_DestroyCount;
}
