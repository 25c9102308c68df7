// Blending of two transforms, used by the movement post-processes and the
// generic locomotor.
//
// The position moves linearly and the rotation spherically (through
// quaternions) by aWeight, which is not clamped: 0 gives aSrc0, 1 gives aSrc1,
// and values outside 0 to 1 extrapolate the position. The result's position row
// has 1 as its fourth component. aDst may be one of the sources.
#pragma once

#include "foundation/math/Matrix.h"

namespace Entities
{

void MatrixSLerp(cMatrix& aDst, const cMatrix& aSrc0, const cMatrix& aSrc1, float aWeight);

} // namespace Entities
