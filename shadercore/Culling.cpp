/*
 * Tests axis-aligned boxes against clip volumes: the eight corners are transformed into the shared
 * bbox, each gets a six-bit outcode, and the AND and OR of the codes tell culled from wholly
 * inside. World boxes use the active region's matrices directly. Object boxes use the Transform
 * matrices, so Object_CalcVisibility_SetMat must run before Object_CalcVisibility_FromSetMat and
 * again when the object or region changes. Each test overwrites bbox, which then holds the corners
 * for the last matrix tested.
 */
#include "shadercore/Culling.h"

#include <cmath>
#include <cstring>

#include "shadercore/RenderRegionManager.h"

namespace Culling
{
f32 bbox[8][4] = {};
bool gExtraCull = true;
Matrix4 TransformScreenCull = {};
Matrix4 TransformScissorCull = {};
Matrix4 TransformScreenTileCull[4] = {};

namespace
{
// The comparisons are strict, so a corner exactly on a plane gets no bit. Example: (3, 0, -5, 2)
// has |w| = 2, so x sets 0x1 and z sets 0x20, giving 0x21.
u32 Outcode(const f32 c[4])
{
    const f32 w = std::fabs(c[3]);
    return (c[0] > w ? 0x1u : 0u) | (c[0] < -w ? 0x2u : 0u) | (c[1] > w ? 0x4u : 0u) |
           (c[1] < -w ? 0x8u : 0u) | (c[2] > w ? 0x10u : 0u) | (c[2] < -w ? 0x20u : 0u);
}

void ToRows(const cMatrix& m, Matrix4 out)
{
    const cVector* rows[4] = {&m.xa, &m.ya, &m.za, &m.wa};
    for (u32 r = 0; r < 4; ++r)
    {
        out[r][0] = rows[r]->x;
        out[r][1] = rows[r]->y;
        out[r][2] = rows[r]->z;
        out[r][3] = rows[r]->w;
    }
}

// out = a × b (rows: a's transform first).
void Multiply(const Matrix4 a, const Matrix4 b, Matrix4 out)
{
    // The product is built in a local so that out may be the same matrix as a or b.
    Matrix4 r;
    for (u32 i = 0; i < 4; ++i)
    {
        for (u32 j = 0; j < 4; ++j)
        {
            r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j] + a[i][3] * b[3][j];
        }
    }
    std::memcpy(out, r, sizeof(r));
}

// The tiles of the active region: 2 with flag 0x400, 4 with 0x800.
u32 TileCount(long region)
{
    const RenderRegionManager::Region* r = RenderRegionManager::GetRegion(region);
    if (r == nullptr)
    {
        return 0;
    }
    // 0x800 is asked first, so a region with both flags has four tiles.
    return (r->m_dFlags & 0x800u) != 0 ? 4u : (r->m_dFlags & 0x400u) != 0 ? 2u : 0u;
}

// The box's outcodes against one matrix: true when the box is culled (every
// corner beyond one plane); or receives the OR of the outcodes.
bool Culled(const cBound& box, const Matrix4 matrix, u32& orFlags)
{
    // Starts with all six bits set; a bit survives the eight ANDs only if every corner lies beyond
    // that same plane. Corners beyond different planes leave 0, and the box counts as visible.
    u32 andFlags = 63;
    orFlags = oldCalculateCullingFlags(box, matrix, andFlags);
    return andFlags != 0;
}

void TileFlags(const cBound& box, const Matrix4* tiles, u32 count, u32& flags)
{
    for (u32 t = 0; t < count; ++t)
    {
        u32 orFlags = 0;
        if (Culled(box, tiles[t], orFlags))
        {
            // Bits are only added, so the caller must have given flags a value before. Tile 1 sets
            // 0x80000.
            flags |= TileBit(t);
        }
    }
}
} // namespace

void CalculateBoundingBox(const cBound& bound, const Matrix4 m)
{
    const f32 x[2] = {bound.min.x, bound.max.x};
    const f32 y[2] = {bound.min.y, bound.max.y};
    const f32 z[2] = {bound.min.z, bound.max.z};
    // (x0,y0,z0), (x0,y0,z1), (x0,y1,z0), (x0,y1,z1), (x1,y1,z0), (x1,y1,z1),
    // (x1,y0,z0), (x1,y0,z1)
    static constexpr u8 kCorner[8][3] = {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1},
                                         {1, 1, 0}, {1, 1, 1}, {1, 0, 0}, {1, 0, 1}};
    for (u32 i = 0; i < 8; ++i)
    {
        const f32 cx = x[kCorner[i][0]], cy = y[kCorner[i][1]], cz = z[kCorner[i][2]];
        for (u32 c = 0; c < 4; ++c)
        {
            bbox[i][c] = cx * m[0][c] + cy * m[1][c] + cz * m[2][c] + m[3][c];
        }
    }
}

u32 oldCalculateCullingFlags(const cBound& bound, const Matrix4 matrix, u32& flagsAND)
{
    CalculateBoundingBox(bound, matrix);
    u32 orFlags = 0;
    for (const f32* corner : bbox)
    {
        const u32 code = Outcode(corner);
        orFlags |= code;
        flagsAND &= code;
    }
    return orFlags;
}

s32 World_CalcVisibility(const cBound& sv, u32& flags)
{
    const long region = RenderRegionManager::active_RenderRegion;
    if (RenderRegionManager::GetRegion(region) == nullptr)
    {
        flags = 0;
        return 0;
    }
    u32 orFlags = 0;
    // A culled box returns with flags as the caller left them.
    if (Culled(sv, RenderRegionManager::ScreenCull[region], orFlags))
    {
        return 0;
    }
    // kSidesAndNear leaves out outcode bit 0x10, so a box that crosses only the z > |w| plane
    // still counts as inside.
    flags = (orFlags & kSidesAndNear) == 0 ? kInside : 0;
    TileFlags(sv, RenderRegionManager::ScreenTileCull[region], TileCount(region), flags);
    return 1;
}

void Object_CalcVisibility_SetMat(const cMatrix& transform)
{
    const long region = RenderRegionManager::active_RenderRegion;
    // Without an active region the matrices keep the values of the previous call.
    if (RenderRegionManager::GetRegion(region) == nullptr)
    {
        return;
    }
    Matrix4 t;
    ToRows(transform, t);
    Multiply(t, RenderRegionManager::ScreenCull[region], TransformScreenCull);
    Multiply(t, RenderRegionManager::ScissorCull[region], TransformScissorCull);
    for (u32 i = 0; i < TileCount(region); ++i)
    {
        Multiply(t, RenderRegionManager::ScreenTileCull[region][i], TransformScreenTileCull[i]);
    }
}

void Object_CalcVisibility_SetMat(const cMatrix& transform, const cMatrix& second)
{
    Matrix4 t, s;
    ToRows(transform, t);
    ToRows(second, s);
    Multiply(t, s, TransformScreenCull);
    // The scissor matrix equals the screen matrix here, so the extra test in
    // Object_CalcVisibility_FromSetMat repeats the screen result.
    std::memcpy(TransformScissorCull, TransformScreenCull, sizeof(Matrix4));
    const u32 tiles = TileCount(RenderRegionManager::active_RenderRegion);
    for (u32 i = 0; i < tiles; ++i)
    {
        std::memcpy(TransformScreenTileCull[i], t, sizeof(Matrix4));
    }
}

s32 Object_CalcVisibility_FromSetMat(const cBound& sv, u32& flags, f32& size, f32& scale)
{
    size = 0.0f;
    scale = 1.0f;
    u32 orFlags = 0;
    if (Culled(sv, TransformScreenCull, orFlags))
    {
        return 0;
    }
    if ((orFlags & kSidesAndNear) == 0)
    {
        flags = kInside;
    }
    else if (gExtraCull)
    {
        u32 scissorOr = 0;
        u32 andFlags = 63;
        // This test can only grant kInside to a box that crosses the screen planes but not the
        // scissor planes; andFlags is not looked at, so the scissor matrix does not cull.
        scissorOr = oldCalculateCullingFlags(sv, TransformScissorCull, andFlags);
        flags = (scissorOr & kSidesAndNear) == 0 ? kInside : 0;
    }
    else
    {
        flags = 0;
    }
    TileFlags(sv, TransformScreenTileCull, TileCount(RenderRegionManager::active_RenderRegion), flags);
    return 1;
}
} // namespace Culling
