#include "entities/modules/Locomotor/LocomotorSupport.h"

#include <cmath>

namespace Entities
{

bool SafeLookAt(const cVector& eye, const cVector& target, const cVector& up, cMatrix& out)
{
    constexpr f32 kTiny = 1.0e-12f;
    const cVector z = target - eye;
    const cVector x = up * z;
    const f32 zz = z % z;
    const f32 xx = x % x;
    if (!(zz > kTiny) || !(xx > kTiny * zz) || !std::isfinite(zz) || !std::isfinite(xx))
        return false;
    cMatrix m;
    LookAt(eye, target, up, m);
    out = m;
    return true;
}

} // namespace Entities
