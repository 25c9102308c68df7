/*
 * Turns corner points or an angle range into vertices, builds them into a dynamic primitive and
 * queues it with the scene under the caller's material. The quad carries its colour in its
 * vertices and is placed by a matrix through a primitive record; the arc holds bare positions and
 * gets its colour with the draw call. Either draw stops before queueing anything when the builder
 * returns no primitive.
 */
#include "game/VarnetDisplayUtils.h"

#include <cmath>

#include "renderframework/RenderHelpers.h"
#include "renderframework/Vraners/VranerShower.h"
#include "shadercore/PrimitiveBuilder.h"
#include "shadercore/Scene.h"

namespace
{

constexpr unsigned long kQuadFormat = PRIMFMT_POS_F32 | PRIMFMT_RGBA8 | (PRIMFMT_UV32_MASK & 0x100u);
constexpr unsigned long kFanFormat = PRIMFMT_POS_F32;
constexpr s32 kOne = 4096; // 1.0 in 4.12 fixed point
// A record drawn from both sides: a flat quad shows whichever way its corners
// turn as the camera sees them.
constexpr u32 kFlagNoCulling = 0x20u;
constexpr u32 kMaxSegments = 256;

} // namespace

namespace VarnetDisplayUtils
{

bool DrawFlatQuad3D(const cVector& p0, const cVector& p1, const cVector& p2, const cVector& p3, u32 colour,
                    const cMatrix& matrix, short material)
{
    const cVector* corners[4] = {&p0, &p1, &p2, &p3};
    const s32 us[4] = {0, kOne, kOne, 0};
    const s32 vs[4] = {kOne, kOne, 0, 0};
    const u32 rgba = PS2_To_GXColor(colour);
    PRIM_VERTEX v[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        v[i].Set_XYZ_32(*corners[i]);
        v[i].colour.rgba32 = rgba;
        v[i].uv[0].uv32 = {us[i], vs[i]};
    }
    PRIMITIVE_BUILDER builder;
    builder.Begin(kQuadFormat, 0, PBT_DYNAMIC);
    builder.AddQuad(v);
    const unsigned long* quad = builder.End();
    // Tested before AddFrameMatrix, so a failed build adds no matrix to the frame.
    if (quad == nullptr)
        return false;
    const u64* frameMatrix = AddFrameMatrix(matrix);
    Scene::PrimitiveParameters record;
    record.Init();
    if (frameMatrix == nullptr || !PrimitiveRecord::Init(record, quad, 0))
        return false;
    record.matref1 = FrameAddress(frameMatrix);
    record.flags |= kFlagNoCulling;
    Scene::AddPrimitive(material, record);
    return true;
}

bool DrawFlatArc2D(f32 x, f32 y, f32 radius, f32 startAngle, f32 endAngle, u32 colour, u32 segments,
                   short material)
{
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(radius) || !std::isfinite(startAngle) ||
        !std::isfinite(endAngle))
        return false;
    // Also keeps the division below off zero: 0 segments become 1, 1000 become 256.
    segments = segments < 1 ? 1 : segments > kMaxSegments ? kMaxSegments : segments;
    const f32 step = (endAngle - startAngle) / static_cast<f32>(segments);
    PRIMITIVE_BUILDER builder;
    builder.Begin(kFanFormat, 0, PBT_DYNAMIC);
    PRIM_VERTEX tri[3] = {};
    tri[0].Set_XYZ_32(x, y, 0.0f);
    for (u32 i = 0; i < segments; ++i)
    {
        // Each start angle comes from i, so rounding does not build up along the arc. From 0 to 2
        // pi in 4 segments, step is pi/2 and i = 1 spans pi/2 to pi. An end below the start makes
        // step negative and the fan turns the other way.
        const f32 a = startAngle + step * static_cast<f32>(i);
        const f32 b = a + step;
        tri[1].Set_XYZ_32(x + radius * std::cos(a), y + radius * std::sin(a), 0.0f);
        tri[2].Set_XYZ_32(x + radius * std::cos(b), y + radius * std::sin(b), 0.0f);
        builder.AddTri(tri);
    }
    const unsigned long* fan = builder.End();
    if (fan == nullptr)
        return false;
    Scene::AddFlat2DPrimitive(material, fan, 0, PS2_To_GXColor(colour));
    return true;
}

bool DrawFlatCircle2D(f32 x, f32 y, f32 radius, u32 colour, u32 segments, short material)
{
    // A full turn in radians; with 1 or 2 segments the triangles have no area.
    return DrawFlatArc2D(x, y, radius, 0.0f, 6.28318530717958647692f, colour, segments, material);
}

} // namespace VarnetDisplayUtils
