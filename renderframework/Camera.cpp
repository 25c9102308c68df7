/*
 * Turns a camera's position, axes and lens settings into culling planes, a view matrix,
 * projections and level-of-detail factors. The setters change only the lens values and what they
 * derive directly; Update then rebuilds the planes and the view, so it has to run after a change
 * and before culling or GetViewcone. The projection builders read the current lens values and
 * return their result without storing it in the camera. Between two vectors, * is the cross
 * product and % the dot product.
 */
#include "renderframework/Camera.h"

#include <cmath>

#include "foundation/core/FloatToInt.h"
#include "foundation/math/Quat.h"

namespace
{

cVector Normalised(const cVector& v)
{
    return v * v.RecipLength();
}

cVector Negated(const cVector& v)
{
    return cVector(-v.x, -v.y, -v.z, 0.0f);
}

cPlane PlaneThrough(const cVector& normal, const cVector& point)
{
    cPlane plane;
    plane.normal = normal;
    // Makes normal % p + offset zero on the plane and positive on the side the normal points to.
    // With normal (0, 0, 1) through (0, 0, 5) the offset is -5, so a point at z 7 gives 2.
    plane.offset = -(normal % point);
    return plane;
}

cVector Rotated(const cVector& axis, float angle, const cVector& v)
{
    cQuat q;
    q.Build(axis, angle);
    return q.Apply(v);
}

// tan of the half vertical angle, through degrees and back as the view
// set-up has always done it (the bits of the projection depend on it).
float TanVfov(float vfov)
{
    return std::tan(0.017453292f * 0.5f * (57.29578f * 2.0f * vfov));
}

} // namespace

cCamera::cCamera()
    : mLodScale(1.0f), mHfov(default_hfov), mVfov(default_vfov), mAspect(default_aspect), mNear(default_near),
      mFar(default_far), mLodOffset(0.0f), mLodIndexMin(0), mCut(false), mFocusDistance(0.0f),
      mFocusRange(0.0f), mBlurFactor(0.0f)
{
    mView.BuildIdentity();
    mViewTransposed3x3.BuildIdentity();
    mProjMat.BuildIdentity();
    // With the default angles the tangent is 0.75, so mTanFov2 is 0.5625 and mLodScale2 about
    // 1.78, the value SetLODScale gives for a scale of 1.
    const float t = std::tan(mVfov);
    mTanFov2 = t * t;
    mLodScale2 = mTanFov2 != 0.0f ? 1.0f / mTanFov2 : 0.0f;
}

void cCamera::Update()
{
    // The axes are only brought to unit length, not made perpendicular. The view matrix works out
    // its own sideways axis from mDir and mUp, while the planes use mSide, so an mSide that
    // disagrees with those two makes culling differ from the picture.
    mDir = Normalised(mDir);
    mSide = Normalised(mSide);
    mUp = Normalised(mUp);
    const cVector nearPoint(mPos.x + mDir.x * mNear, mPos.y + mDir.y * mNear, mPos.z + mDir.z * mNear, 1.0f);
    mFront = PlaneThrough(mDir, nearPoint);
    mRight = PlaneThrough(Normalised(Rotated(mUp, mHfov, Negated(mSide))), mPos);
    mLeft = PlaneThrough(Normalised(Rotated(mUp, -mHfov, mSide)), mPos);
    mBottom = PlaneThrough(Normalised(Rotated(mSide, mVfov, mUp)), mPos);
    mTop = PlaneThrough(Normalised(Rotated(mSide, -mVfov, Negated(mUp))), mPos);
    const cPlane* sides[4] = {&mLeft, &mRight, &mTop, &mBottom};
    for (int i = 0; i < 4; ++i)
    {
        mSidePlanes[0][i] = sides[i]->normal.x;
        mSidePlanes[1][i] = sides[i]->normal.y;
        mSidePlanes[2][i] = sides[i]->normal.z;
        mSidePlanes[3][i] = sides[i]->offset;
    }
    const cVector to(mPos.x + mDir.x, mPos.y + mDir.y, mPos.z + mDir.z, 1.0f);
    mView = SetViewMatrix(mPos, to, mUp, mSide);
    mViewTransposed3x3 = mView.Transpose3x3();
    // The field-of-view setters change mTanFov2 but not mLodScale2; this call brings it up to date
    // with the unchanged scale.
    SetLODScale(mLodScale);
}

void cCamera::SetHFOV(float full)
{
    mHfov = 0.5f * full;
    // A full angle of 90 degrees has a half tangent of 1; divided by an aspect of 4/3 that is
    // 0.75, a vertical half angle of about 36.9 degrees.
    mVfov = std::atan(std::tan(mHfov) / mAspect);
    const float t = std::tan(mVfov);
    mTanFov2 = t * t;
}

void cCamera::SetVFOV(float full)
{
    mVfov = 0.5f * full;
    mHfov = std::atan(mAspect * std::tan(mVfov));
    const float t = std::tan(mVfov);
    mTanFov2 = t * t;
}

void cCamera::SetNear(float n)
{
    // Near is checked against the current far, so moving both outwards past the old far takes
    // SetFar first. Keeping them unequal also keeps mFar - mNear from being zero in the
    // projections.
    if (std::isfinite(n) && n >= 0.0f && n < mFar)
    {
        mNear = n;
    }
}

void cCamera::SetFar(float f)
{
    if (std::isfinite(f) && mNear < f)
    {
        mFar = f;
    }
}

void cCamera::SetLODScale(float s)
{
    mLodScale = s;
    mLodScale2 = mTanFov2 != 0.0f ? (s * s) / mTanFov2 : 0.0f;
}

float cCamera::GetZoom(float fullAngle) const
{
    return std::tan(0.5f * fullAngle) / std::tan(mHfov);
}

cMatrix cCamera::BuildProjMat(float scaleX, float scaleY) const
{
    const float c = 1.0f / TanVfov(mVfov);
    // At z = near the third column gives -near and at z = far it gives far; divided by w = z these
    // become -1 and 1.
    const float q = mFar / (mFar - mNear);
    return cMatrix(cVector(scaleX / mAspect * c, 0.0f, 0.0f, 0.0f), cVector(0.0f, scaleY * c, 0.0f, 0.0f),
                   cVector(0.0f, 0.0f, 2.0f * q - 1.0f, 1.0f), cVector(0.0f, 0.0f, -2.0f * q * mNear, 0.0f));
}

void cCamera::BuildTiledProjMat(float scaleX, float scaleY, int nx, int ny, cMatrix* out) const
{
    if (out == nullptr || nx <= 0 || ny <= 0)
    {
        return;
    }
    const float t = TanVfov(mVfov);
    const float w = t * mAspect / scaleX;
    const float h = t / scaleY;
    const float q = mFar / (mFar - mNear);
    for (int j = 0; j < ny; ++j)
    {
        for (int i = 0; i < nx; ++i)
        {
            // Scaling by nx and ny makes one tile fill the whole range, and the third row shifts
            // it into place. For nx 2, tile 0 has offset 1 and maps x / z from -w to 0 onto -1 to
            // 1. Here y is negated, unlike in BuildProjMat.
            out[j * nx + i] = cMatrix(cVector(static_cast<float>(nx) / w, 0.0f, 0.0f, 0.0f),
                                      cVector(0.0f, -static_cast<float>(ny) / h, 0.0f, 0.0f),
                                      cVector(static_cast<float>(nx - 2 * i - 1),
                                              static_cast<float>(ny - 2 * j - 1), 2.0f * q - 1.0f, 1.0f),
                                      cVector(0.0f, 0.0f, -2.0f * q * mNear, 0.0f));
        }
    }
}

void cCamera::GetViewcone(cVector& pos, cVector& aTl, cVector& aTr, cVector& aBl, cVector& aBr) const
{
    pos = mPos;
    // An edge of the pyramid lies in two neighbouring planes, so it runs along the cross product
    // of their normals; the operand order and the negation choose its direction.
    aTl = Normalised(mLeft.normal * Negated(mTop.normal));
    aTr = Normalised(mTop.normal * Negated(mRight.normal));
    aBl = Normalised(mBottom.normal * Negated(mLeft.normal));
    aBr = Normalised(mRight.normal * Negated(mBottom.normal));
}

cMatrix SetViewMatrix(const cVector& from, const cVector& to, const cVector& up, const cVector&)
{
    const cVector z = Normalised(to - from);
    const cVector x = Normalised(z * up);
    // Recomputed so that the axes are perpendicular even when up is only roughly upright. An up
    // parallel to the view direction leaves no sideways axis to normalise.
    const cVector y = Normalised(x * z);
    return cMatrix(cVector(x.x, y.x, z.x, 0.0f), cVector(x.y, y.y, z.y, 0.0f), cVector(x.z, y.z, z.z, 0.0f),
                   cVector(-(from % x), -(from % y), -(from % z), 1.0f));
}
