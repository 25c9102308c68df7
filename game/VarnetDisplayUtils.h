// Flat primitives drawn straight into this frame's scene: a coloured, textured
// quad in 3-D under a matrix, and filled arcs and circles in the 2-D plane of
// the screen. Each draw builds its primitive in the open frame's stream; with
// no frame open, or a stream too full, nothing is drawn (false). Main thread
// only.
#pragma once

#include "foundation/math/Matrix.h"
#include "platform/os/OSTypes.h"

namespace VarnetDisplayUtils
{

// The four corners in order with texture coordinates (0, 1), (1, 1), (1, 0),
// (0, 0); colour 0xAABBGGRR with 0x80 as opaque alpha on every corner. The
// quad is drawn from both sides.
bool DrawFlatQuad3D(const cVector& p0, const cVector& p1, const cVector& p2, const cVector& p3, u32 colour,
                    const cMatrix& matrix, short material);
// A fan of segments triangles from the centre (at least 1, at most 256).
bool DrawFlatArc2D(f32 x, f32 y, f32 radius, f32 startAngle, f32 endAngle, u32 colour, u32 segments,
                   short material);
bool DrawFlatCircle2D(f32 x, f32 y, f32 radius, u32 colour, u32 segments, short material);

} // namespace VarnetDisplayUtils
