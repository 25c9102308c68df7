// Small helpers the framework's culling, shadows and views share.
#pragma once

#include "foundation/math/Bound.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"
#include "shadercore/Scene.h"

// The axis-aligned box of in's eight corners carried through m (row vectors).
// An empty (inverted) box stays empty.
void TransformBounds(const cBound& in, const cMatrix& m, cBound& out);
// TransformBounds' max.x and max.y alone, worked out the same way.
void TransformedBoundsMaxXY(const cBound& in, const cMatrix& m, f32& maxX, f32& maxY);

// The transformed box swept aExtendDist against aExtendDir: the room a shadow
// cast along the direction needs. An empty box stays empty.
void CalcShadowCasterBounds(const cBound& in, const cMatrix& m, const cVector& aExtendDir,
                            const float& aExtendDist, cBound& out);

// A texture handle kept in 32 bits (a console address) as the texture
// manager takes it; -1 stays the invalid handle.
inline long TextureHandle(s32 handle)
{
    return handle == -1 ? -1L : static_cast<long>(static_cast<u32>(handle));
}

// Render regions the frame can still make (the scene holds eight from its
// Begin on).
s32 RenderRegionsLeft();

// The scene's frame copy of a matrix (rows x, y, z, translation), as the
// processor's 3 x 4 matrix; null outside a frame or when the frame's stream
// is full.
u64* AddFrameMatrix(const cMatrix& m);
// The matrix as the scene's matrix writers take it: rows x, y, z and
// translation of four floats each.
void MatrixRows(const cMatrix& m, f32 rows[4][4]);

// Each component as trunc(128 * c) held to 0-255, x in the low byte up to w in
// the high byte (128 is one).
u32 make_rgba_clamped(const cVector& colour);

// Chooses the environment-reflection variant SetEnvReflection asks for: flag
// 0x80 while true (the default), the fast variant 0x200 otherwise.
extern bool gNoFastEnvReflection;

// Filling the shader core's primitive records (console addresses): each
// answers false and leaves the record as it was when a pointer lies outside
// console memory.
namespace PrimitiveRecord
{
// The primitive and the flags; the record ends its list. The other words stay.
bool Init(Scene::PrimitiveParameters& record, const unsigned long* prim, u32 flags);
// The eleven words from matref1 to rgba2; the pad word stays.
void Copy(Scene::PrimitiveParameters& to, const Scene::PrimitiveParameters& from);
// The environment reflection's data in matref2 and its flag.
bool SetEnvReflection(Scene::PrimitiveParameters& record, const u64* ref);
// The bone matrices in matref3, the bone map in matref4 (the shader_mc word)
// and flag 0x01.
bool SetSkinned(Scene::PrimitiveParameters& record, const cMatrix* matrices, const u8* boneMap);
} // namespace PrimitiveRecord

// A loaded model's blend-shape data word: a non-zero offset becomes base +
// offset. True when the word is then 0 or lies strictly between base and end.
bool BlendShapeOffset2Ptr(u32& data, u32 base, u32 end);
