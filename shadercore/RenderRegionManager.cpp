#include "shadercore/RenderRegionManager.h"

#include <cstring>

#include "platform/os/OS.h"
#include "shadercore/PlatformTrace.h"

RenderRegionManager::Region RenderRegionManager::s_Regions[RenderRegionManager::kMaxRegions] = {};
f32 RenderRegionManager::s_Screen2D[RenderRegionManager::kMaxRegions][4][4] = {};
f32 gHackMovieWideScale = 1.0f;
f32 RenderRegionManager::Copy_YScale = 1.0f;
f32 RenderRegionManager::RenderViewProj[RenderRegionManager::kMaxRegions][4][4] = {};
f32 RenderRegionManager::ScreenCull[RenderRegionManager::kMaxRegions][4][4] = {};
f32 RenderRegionManager::ScissorCull[RenderRegionManager::kMaxRegions][4][4] = {};
f32 RenderRegionManager::ScreenTileCull[RenderRegionManager::kMaxRegions][4][4][4] = {};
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
    // A negative size counts as zero.
    width = width < 0 ? 0 : width;
    height = height < 0 ? 0 : height;
    if (name == nullptr || *name == '\0' || std::strlen(name) > kNameSize - 1 || width == 0 || height == 0)
    {
        return -1;
    }
    const long found = Find(name);
    if (found >= 0)
    {
        return found;
    }
    const bool sub = (flags & 0x1001u) != 0;
    if (sub && GetRegion(parent) == nullptr)
    {
        PlatformTrace("RenderRegionManager::Create - invalid parent %ld\n", parent);
        return -1;
    }
    long index = -1;
    for (s32 i = 0; index < 0 && i < kMaxRegions; ++i)
    {
        if (!s_Regions[i].mUsed)
        {
            index = i;
        }
    }
    if (index < 0)
    {
        OSPanic("RenderRegionManager", __LINE__,
                "RenderRegionManager::AllocateRegionHandle - FATAL out of regions\n");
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
    if ((flags & 0x20u) != 0 && virtualWidth > 0 && virtualHeight > 0)
    {
        r.mVirtualWidth = static_cast<s32>(virtualWidth);
        r.mVirtualHeight = static_cast<s32>(virtualHeight);
        r.Virtual_xs = static_cast<f32>(width) / static_cast<f32>(virtualWidth);
        r.Virtual_ys = static_cast<f32>(height) / static_cast<f32>(virtualHeight);
    }
    else if ((flags & 0x1u) != 0)
    {
        const Region& p = s_Regions[parent];
        r.Virtual_xs = p.Virtual_xs;
        r.Virtual_ys = p.Virtual_ys;
        r.mVirtualWidth = static_cast<s32>(static_cast<f32>(width) / p.Virtual_xs);
        r.mVirtualHeight = static_cast<s32>(static_cast<f32>(height) / p.Virtual_ys);
    }
    else
    {
        r.mVirtualWidth = static_cast<s32>(width);
        r.mVirtualHeight = static_cast<s32>(height);
        r.Virtual_xs = 1.0f;
        r.Virtual_ys = 1.0f;
    }
    if (sub)
    {
        r.x += s_Regions[parent].x;
        r.y += s_Regions[parent].y;
    }
    r.mClearColour = 0;
    r.RenderCopyTarget_rgba = 0x80808080u;
    OrthographicProjection(s_Screen2D[index], static_cast<f32>(r.mVirtualWidth),
                           static_cast<f32>(r.mVirtualHeight), -1.0f, 0.0f, 0.0f);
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
    else
    {
        PlatformTrace("RenderRegionManager::SetClearColour - region %ld not in use\n", region);
    }
}

void RenderRegionManager::SetCopyRGBA(long region, unsigned long mask)
{
    if (region >= 0 && region < kMaxRegions && s_Regions[region].mUsed)
    {
        s_Regions[region].RenderCopyTarget_rgba = static_cast<u32>(mask);
    }
    else
    {
        PlatformTrace("RenderRegionManager::SetCopyRGBA - region %ld not in use\n", region);
    }
}

void RenderRegionManager::ResetForFrame()
{
    for (Region& r : s_Regions)
    {
        r.mUsed = false;
    }
    active_RenderRegion = -1;
}

const f32 (*RenderRegionManager::GetScreen2DMatrix(long region))[4]
{
    return GetRegion(region) != nullptr ? s_Screen2D[region] : nullptr;
}

void RenderRegionManager::OrthographicProjection(f32 out[4][4], f32 w, f32 h, f32 zs, f32 l, f32 t)
{
    const f32 s = gHackMovieWideScale;
    const f32 m[4][4] = {{2.0f * s / w, 0, 0, -s * (2.0f * l + w) / w},
                         {0, -2.0f / h, 0, (2.0f * t + h) / h},
                         {0, 0, -zs / 2.0f, -0.5f},
                         {0, 0, 0, 1}};
    std::memcpy(out, m, sizeof(m));
}

void RenderRegionManager::SetActiveRenderRegion(long region)
{
    if (region < 0 || region >= kMaxRegions || !s_Regions[region].mUsed)
    {
        OSPanic(
            "RenderRegionManager", __LINE__,
            "RenderRegionManager::SetActiveRenderRegion - attempt to activate region that is not in use\n");
        return;
    }
    active_RenderRegion = region;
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

void RenderRegionManager::SetCulling_Params(long region, const f32 viewProj[4][4], const f32 screen[4][4],
                                            const f32 scissor[4][4], const f32 (*tiled)[4][4])
{
    const Region* r = GetRegion(region);
    if (r == nullptr || viewProj == nullptr || screen == nullptr || scissor == nullptr)
    {
        PlatformTrace("RenderRegionManager::SetCulling_Params - region %ld not in use\n", region);
        return;
    }
    std::memcpy(RenderViewProj[region], viewProj, sizeof(RenderViewProj[region]));
    std::memcpy(ScreenCull[region], screen, sizeof(ScreenCull[region]));
    std::memcpy(ScissorCull[region], scissor, sizeof(ScissorCull[region]));
    const u32 tiles = (r->mFlags & 0x800u) != 0 ? 4u : (r->mFlags & 0x400u) != 0 ? 2u : 0u;
    for (u32 t = 0; t < tiles && tiled != nullptr; ++t)
    {
        std::memcpy(ScreenTileCull[region][t], tiled[t], sizeof(ScreenTileCull[region][t]));
    }
}
