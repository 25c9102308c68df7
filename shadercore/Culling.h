// Culling bounds: whether an axis-aligned box can be seen in the active render
// region, whether it lies wholly inside (no clipping needed), and which of the
// region's tiles it misses.
//
// A box's eight corners go to clip space through the region's culling
// matrices (RenderRegionManager::SetCulling_Params) and their outcodes are
// combined: bit 0 x > |w|, 1 x < -|w|, 2 y > |w|, 3 y < -|w|, 4 z > |w|,
// 5 z < -|w|. Matrices are rows (a corner is x × row 0 + y × row 1 + z × row 2
// + row 3). Result flags: 16 wholly inside, 0x20000 << 2t the box misses tile
// t. Main thread only.
#pragma once

#include "foundation/math/Bound.h"
#include "foundation/math/Matrix.h"
#include "platform/os/OSTypes.h"

namespace Culling
{
constexpr u32 kInside = 16;
constexpr u32 kTileMissed = 0x20000;
constexpr u32 kSidesAndNear = 0x2F;

using Matrix4 = f32[4][4];

// The eight corners of the last box transform (x, y, z, w each).
extern f32 bbox[8][4];
// Enables the second, scissor-matrix test of objects (true).
extern bool gExtraCull;
extern Matrix4 TransformScreenCull;
extern Matrix4 TransformScissorCull;
extern Matrix4 TransformScreenTileCull[4];

// The tile bit of tile t (0 to 3).
constexpr u32 TileBit(u32 tile)
{
    return kTileMissed << (2 * tile);
}

void CalculateBoundingBox(const cBound& bound, const Matrix4 matrix);
// The OR of the corners' outcodes; flagsAND is ANDed with every corner's.
u32 oldCalculateCullingFlags(const cBound& bound, const Matrix4 matrix, u32& flagsAND);

// A world-space box against the active region: 1 visible, 0 culled.
s32 World_CalcVisibility(const cBound& sv, u32& flags);
// The object's matrices from its transform and the active region's culling
// matrices; the second form takes the screen matrix given.
void Object_CalcVisibility_SetMat(const cMatrix& transform);
void Object_CalcVisibility_SetMat(const cMatrix& transform, const cMatrix& second);
// An object-space box against the object's matrices: 1 visible, 0 culled;
// size is set to 0 and scale to 1.
s32 Object_CalcVisibility_FromSetMat(const cBound& sv, u32& flags, f32& size, f32& scale);
} // namespace Culling
