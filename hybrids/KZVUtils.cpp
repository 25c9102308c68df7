/*
 * Wraps the ChrCntl calls that set up and release animation views, and turns direction vectors
 * into angles in degrees. No state is kept here; both angle helpers normalise their input and
 * share one clamped arcsine.
 */
#include "hybrids/KZVUtils.h"

#include <cmath>

namespace
{

constexpr f32 kDegreesPerRadian = 57.2957764f;

f32 AsinDegrees(f32 value)
{
    // Rounding can leave a normalised component a hair outside -1..1.
    const f32 clamped = value < -1.0f ? -1.0f : (value > 1.0f ? 1.0f : value);
    return std::asin(clamped) * kDegreesPerRadian;
}

} // namespace

namespace KZVUtils
{

bool SetupAnimViewInfo(ChrCntl_AnimViewInfo_s* view, ChrCntl_ChrInfo_s* character, void* parent,
                       IKZVEventHandler* handler, unsigned long, const char* modelName)
{
    // The caller's flags are not passed on; the view gets 0.
    return ChrCntl_AnimView_Setup(view, character, parent, handler, 0, modelName);
}

bool SetupSecondaryAnimViewInfo(ChrCntl_AnimViewInfo_s* secondary, ChrCntl_AnimViewInfo_s* primary,
                                ChrCntl_ChrInfo_s*, const char*)
{
    // The secondary plays the primary's character for the primary's owner.
    if (!ChrCntl_AnimView_SetupSecondary(secondary, primary))
        return false;
    ChrCntl_Secondary_ForceReset(secondary);
    return true;
}

void DeinitAnimViewInfo(ChrCntl_AnimViewInfo_s* view)
{
    ChrCntl_AnimView_Release(view);
}

f32 CalculateCompassHeadingDegrees(const cVector& direction)
{
    if (direction.x == 0.0f && direction.z == 0.0f)
        return 0.0f;
    const cVector flat = cVector(direction.x, 0.0f, direction.z).NormalisedOrZero();
    // The arcsine covers only -90 to 90, so the +Z half is mirrored and negatives wrapped: (0.6,
    // 0.8) in x, z gives 36.87, then 143.13; (-0.6, -0.8) gives -36.87, then 323.13.
    f32 heading = AsinDegrees(flat.x);
    if (flat.z > 0.0f)
        heading = 180.0f - heading;
    if (heading < 0.0f)
        heading += 360.0f;
    return heading;
}

f32 CalculatePitchInDegrees(const cVector& direction)
{
    return AsinDegrees(cVector(direction.x, direction.y, direction.z).NormalisedOrZero().y);
}

} // namespace KZVUtils
