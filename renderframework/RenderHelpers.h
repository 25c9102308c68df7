// Small helpers the framework's culling, shadows and views share.
#pragma once

#include "foundation/math/Bound.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"

// The axis-aligned box of in's eight corners carried through m (row vectors).
// An empty (inverted) box stays empty.
void TransformBounds(const cBound& in, const cMatrix& m, cBound& out);

// The transformed box swept aExtendDist against aExtendDir: the room a shadow
// cast along the direction needs. An empty box stays empty.
void CalcShadowCasterBounds(const cBound& in, const cMatrix& m, const cVector& aExtendDir,
                            const float& aExtendDist, cBound& out);

// Each component as trunc(128 * c) held to 0-255, x in the low byte up to w in
// the high byte (128 is one).
u32 make_rgba_clamped(const cVector& colour);
