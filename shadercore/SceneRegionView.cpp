// The walk's view of the render regions.
#include <cstring>

#include "platform/os/OSMemory.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/detail/SceneWalk.h"

namespace
{
// A region's family is itself and the regions whose parent_region points at its list entry. The
// test goes one level deep: a child of a child points at the child and is left out. The region
// becomes an array index here, so callers check its range first.
bool InFamily(s32 i, s32 region)
{
    const RenderRegion& r = RenderRegionManager::RenderRegionList[i];
    return i == region || r.parent_region == &RenderRegionManager::RenderRegionList[region];
}
} // namespace

namespace SceneRegion
{
bool Get(s32 region, View* out)
{
    const RenderRegion* r = RenderRegionManager::GetRegion(region);
    if (r == nullptr)
    {
        return false;
    }
    *out = View{};
    out->x = r->x;
    out->y = r->y;
    out->Width = r->Width;
    out->Height = r->Height;
    out->flags = r->m_dFlags;
    out->PSM = r->PSM;
    out->fog_enable = r->fog_enable;
    out->fog_type = r->fog_type;
    out->fog_near = r->fog_near;
    out->fog_far = r->fog_far;
    out->fog_colour = r->fog_colour;
    out->overlay_memory_address = r->overlay_memory_address;
    out->overlaysave_memory_address = r->overlaysave_memory_address;
    for (u32 i = 0; i < 2; ++i)
    {
        // Address 0 stands both for no resolve primitive and for one whose 32 header bytes are not
        // in console memory, so the walk has one value to test.
        const void* p = r->MSAAresolve_primitive[i];
        out->resolve[i] = p != nullptr && OSIsHostInConsoleMemory(p, 32) ? OSHostToConsole(p) : 0;
    }
    return true;
}

void Projection(s32 region, bool screen2D, u32 tile, f32 out[4][4], u32* type)
{
    // An index outside the list gives a zero matrix and type 1, so both outputs are set on every
    // path.
    if (region < 0 || region >= RenderRegionManager::kMaxRegions)
    {
        std::memset(out, 0, sizeof(f32) * 16);
        *type = 1;
        return;
    }
    const RenderRegion& r = RenderRegionManager::RenderRegionList[region];
    // Either of the two bits 0xC00 selects the per-tile matrices; a tile number of 4 or more then
    // uses tile 0.
    const bool tiled = (r.m_dFlags & 0xC00u) != 0;
    const u32 t = tile < 4 ? tile : 0;
    if (screen2D)
    {
        std::memcpy(out,
                    tiled ? RenderRegionManager::TiledScreen2DMatrix[region][t]
                          : RenderRegionManager::Screen2DMatrix[region],
                    sizeof(f32) * 16);
        *type = 1; // orthographic
        return;
    }
    // The type is turned round: a stored type of 0 is answered as 1, and another value as 0.
    std::memcpy(out,
                tiled ? RenderRegionManager::TiledProjectionMatrix[region][t]
                      : RenderRegionManager::ProjectionMatrix[region],
                sizeof(f32) * 16);
    *type = RenderRegionManager::ProjectionMatrixType[region] == 0 ? 1u : 0u;
}

void SetPSM(s32 region, u32 psm)
{
    // The range test is part of the loop condition, so a bad region ends the loop before InFamily
    // can index with it.
    for (s32 i = 0;
         i < RenderRegionManager::kMaxRegions && region >= 0 && region < RenderRegionManager::kMaxRegions;
         ++i)
    {
        if (InFamily(i, region))
        {
            RenderRegionManager::RenderRegionList[i].PSM = psm;
        }
    }
}

// Clears both tiling bits in the whole family, after which Projection picks the untiled matrices
// for these regions.
void ClearTiling(s32 region)
{
    for (s32 i = 0;
         i < RenderRegionManager::kMaxRegions && region >= 0 && region < RenderRegionManager::kMaxRegions;
         ++i)
    {
        if (InFamily(i, region))
        {
            RenderRegion& r = RenderRegionManager::RenderRegionList[i];
            r.m_dFlags = r.m_dFlags & ~0xC00u;
        }
    }
}
} // namespace SceneRegion
