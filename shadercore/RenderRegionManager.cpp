#include "shadercore/RenderRegionManager.h"

#include <cstring>

RenderRegionManager::Region RenderRegionManager::s_Regions[RenderRegionManager::kMaxRegions] = {};
f32 RenderRegionManager::Copy_YScale = 1.0f;
long RenderRegionManager::active_RenderRegion = -1;

namespace
{
u32 s_CreateCount = 0;
}

long RenderRegionManager::Find(const char* name)
{
    if (name == nullptr)
    {
        return -1;
    }
    for (s32 i = 0; i < kMaxRegions; ++i)
    {
        if (s_Regions[i].mUsed && std::strncmp(s_Regions[i].mName, name, kNameSize - 1) == 0)
        {
            return i;
        }
    }
    return -1;
}

long RenderRegionManager::Create(const char* name, long x, long y, long width, long height,
                                 unsigned long flags, long parent, unsigned long colourFormat,
                                 unsigned long depthFormat, long virtualWidth, long virtualHeight)
{
    if (name == nullptr || *name == '\0')
    {
        return -1;
    }
    long index = Find(name);
    for (s32 i = 0; index < 0 && i < kMaxRegions; ++i)
    {
        if (!s_Regions[i].mUsed)
        {
            index = i;
        }
    }
    if (index < 0)
    {
        return -1;
    }
    Region& r = s_Regions[index];
    std::strncpy(r.mName, name, kNameSize - 1);
    r.mName[kNameSize - 1] = '\0';
    r.x = static_cast<s32>(x);
    r.y = static_cast<s32>(y);
    r.Width = static_cast<s32>(width);
    r.Height = static_cast<s32>(height);
    r.mFlags = static_cast<u32>(flags);
    r.mParent = static_cast<s32>(parent);
    r.mColourFormat = static_cast<u32>(colourFormat);
    r.mDepthFormat = static_cast<u32>(depthFormat);
    r.mVirtualWidth = static_cast<s32>(virtualWidth);
    r.mVirtualHeight = static_cast<s32>(virtualHeight);
    r.mUsed = true;
    ++s_CreateCount;
    return index;
}

void RenderRegionManager::SetClearColour(long region, unsigned long colour)
{
    if (region >= 0 && region < kMaxRegions && s_Regions[region].mUsed)
    {
        s_Regions[region].mClearColour = static_cast<u32>(colour);
    }
}

void RenderRegionManager::SetActiveRenderRegion(long region)
{
    if (region >= 0 && region < kMaxRegions && s_Regions[region].mUsed)
    {
        active_RenderRegion = region;
    }
}

const RenderRegionManager::Region* RenderRegionManager::GetRegion(long region)
{
    if (region < 0 || region >= kMaxRegions || !s_Regions[region].mUsed)
    {
        return nullptr;
    }
    return &s_Regions[region];
}

u32 RenderRegionManager::GetCreateCount()
{
    return s_CreateCount;
}
