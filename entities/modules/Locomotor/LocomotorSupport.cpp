/*
 * Shields the locomotors from degenerate input: a look-at is tested before it is built, angles are
 * reduced by revolutions, and an entity without a render pivot reads as a zero one.
 */
#include "entities/modules/Locomotor/LocomotorSupport.h"

#include <cmath>

#include "entities/Entity.h"
#include "foundation/math/FastMath.h"

namespace Entities
{

bool SafeLookAt(const cVector& eye, const cVector& target, const cVector& up, cMatrix& out)
{
    constexpr f32 kTiny = 1.0e-12f;
    const cVector z = target - eye;
    const cVector x = up * z;
    const f32 zz = z % z;
    const f32 xx = x % x;
    // The negated comparisons also reject NaN. Scaling by zz makes the parallel test independent
    // of distance.
    if (!(zz > kTiny) || !(xx > kTiny * zz) || !std::isfinite(zz) || !std::isfinite(xx))
        return false;
    cMatrix m;
    LookAt(eye, target, up, m);
    out = m;
    return true;
}

f32 WrapAngle(f32 angle)
{
    // fmod keeps the sign: -7 becomes about -0.717.
    return std::isfinite(angle) ? std::fmod(angle, kMath2Pi) : 0.0f;
}

cVector WrapAngles(const cVector& angles)
{
    return cVector(WrapAngle(angles.x), WrapAngle(angles.y), WrapAngle(angles.z), 0.0f);
}

cVector RenderPivotOf(const Entity& entity)
{
    const auto* render = dynamic_cast<const IRenderPivot*>(
        entity.FindModuleOfType(KindOf::KINDOF_RENDER_3D, ModuleSearchType::MS_ACTIVE_ONLY, kAnySeed));
    return render != nullptr ? render->GetRenderPivot() : cVector(0.0f, 0.0f, 0.0f, 0.0f);
}

} // namespace Entities
