// The walk's view of the render regions.
#include <cstring>

#include "shadercore/RenderRegionManager.h"
#include "shadercore/detail/SceneWalk.h"

namespace
{
// Regions whose tiling a resolve ended this frame, and pixel formats an
// immediate command changed (bit r, value).
u32 s_TilingCleared = 0;
u32 s_PsmSet = 0;
u32 s_Psm[RenderRegionManager::kMaxRegions] = {};

bool IsChild(s32 region, s32 parent)
{
    const RenderRegionManager::Region* r = RenderRegionManager::GetRegion(region);
    return r != nullptr && r->parent_region != nullptr &&
           r->parent_region == RenderRegionManager::GetRegion(parent);
}
} // namespace

namespace SceneRegion
{
void ResetForFrame()
{
    s_TilingCleared = 0;
    s_PsmSet = 0;
}

bool Get(s32 region, View* out)
{
    const RenderRegionManager::Region* r = RenderRegionManager::GetRegion(region);
    if (r == nullptr)
    {
        return false;
    }
    *out = View{};
    out->x = r->x;
    out->y = r->y;
    out->Width = r->Width;
    out->Height = r->Height;
    out->flags = r->m_dFlags & ((s_TilingCleared & (1u << region)) != 0 ? ~0xC00u : ~0u);
    out->PSM = (s_PsmSet & (1u << region)) != 0 ? s_Psm[region] : r->PSM;
    out->overlay_memory_address = r->overlay_memory_address;
    out->overlaysave_memory_address = r->overlaysave_memory_address;
    return true;
}

void Projection(s32 region, bool screen2D, u32 tile, f32 out[4][4], u32* type)
{
    (void)screen2D;
    (void)tile;
    const f32(*m)[4] = RenderRegionManager::GetScreen2DMatrix(region);
    if (m == nullptr)
    {
        std::memset(out, 0, sizeof(f32) * 16);
    }
    else
    {
        std::memcpy(out, m, sizeof(f32) * 16);
    }
    *type = 1; // orthographic
}

void SetPSM(s32 region, u32 psm)
{
    for (s32 i = 0; i < RenderRegionManager::kMaxRegions; ++i)
    {
        if (i == region || IsChild(i, region))
        {
            s_PsmSet |= 1u << i;
            s_Psm[i] = psm;
        }
    }
}

void ClearTiling(s32 region)
{
    for (s32 i = 0; i < RenderRegionManager::kMaxRegions; ++i)
    {
        if (i == region || IsChild(i, region))
        {
            s_TilingCleared |= 1u << i;
        }
    }
}
} // namespace SceneRegion
