// What the mesh render modules share in building a model's frame.
#pragma once

#include <cmath>

#include "foundation/math/Matrix.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

// A blueprint float as the whole number the model managers take; 0 for a
// value that has none.
[[nodiscard]] inline long WholePart(f32 value)
{
    return std::isfinite(value) && std::fabs(value) < 2147483520.0f ? static_cast<long>(value) : 0;
}

// m with its x, y and z rows times x, y and z (the translation row kept).
[[nodiscard]] inline cMatrix ScaledRows(const cMatrix& m, f32 x, f32 y, f32 z)
{
    cMatrix r = m;
    r.xa = m.xa * x;
    r.ya = m.ya * y;
    r.za = m.za * z;
    return r;
}

} // namespace Entities
