// The render camera every view carries: position and axes, the view matrix,
// the five culling planes (normals into the frustum; no far plane), fields of
// view, near and far, level-of-detail scaling and the projections the view
// set-up needs. Angles are radians; mHfov and mVfov are half angles.
#pragma once

#include "foundation/core/FloatToInt.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Plane.h"
#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

class cCamera
{
public:
    // atan(1) = pi / 4, a 90-degree horizontal field, and atan(tan(default_hfov)
    // / default_aspect), as constants: no start-up order to depend on.
    static constexpr float default_hfov = 0x1.921fb6p-1f;
    static constexpr float default_vfov = 0x1.4978fap-1f;
    static constexpr float default_aspect = 1.3333334f;
    static constexpr float default_near = 0.25f;
    static constexpr float default_far = 16383.0f;

    cCamera();
    cCamera(const cCamera&) = default;
    cCamera& operator=(const cCamera&) = default;

    // Normalises the axes and rebuilds the planes, the view matrix and the
    // level-of-detail scale.
    void Update();

    // Full angles.
    void SetHFOV(float full);
    void SetVFOV(float full);
    // Refused (the old value kept) when not finite, below 0 or not below far.
    void SetNear(float n);
    // Refused when not finite or not above near.
    void SetFar(float f);
    void SetLODScale(float s);

    // tan(fullAngle / 2) / tan(mHfov).
    float GetZoom(float fullAngle) const;
    // Maps near to -1 and far to +1 after the division by w (camera z).
    cMatrix BuildProjMat(float scaleX, float scaleY) const;
    // nx * ny off-centre tiles of the same frustum; tile (i, j) at j * nx + i,
    // row j = 0 at the top.
    void BuildTiledProjMat(float scaleX, float scaleY, int nx, int ny, cMatrix* out) const;
    // The position and the four corner rays of the view pyramid.
    void GetViewcone(cVector& pos, cVector& aTl, cVector& aTr, cVector& aBl, cVector& aBr) const;
    // False when the sphere (squared radius r2) lies wholly behind one of the
    // side planes or the front plane.
    bool InView2(const cVector& p, float r2) const;
    // The level of detail (0 the most detailed) of an object of squared
    // radius r2 at p; lod_max2 is the squared screen size of level 0. 0 when
    // lods is 0.
    unsigned long FindLODIndex(const cVector& p, float r2, float lod_max2, unsigned long lods) const;

    float mLodScale;
    cMatrix mView;
    cMatrix mViewTransposed3x3;
    cMatrix mProjMat;
    cPlane mLeft, mRight, mTop, mBottom, mFront, mBack;
    cVector mPos;
    cVector mSide;
    cVector mUp;
    cVector mDir;
    cVector mVel;
    float mHfov;
    float mVfov;
    float mAspect;
    float mTanFov2;
    float mNear, mFar;
    float mLodScale2;
    float mLodOffset;
    long mLodIndexMin;
    bool mCut;
    float mFocusDistance, mFocusRange;
    float mBlurFactor;

private:
    // The side planes (left, right, top, bottom) by component: the normals'
    // x, y and z and the offsets, four planes a row (Update keeps them).
    alignas(16) float mSidePlanes[4][4] = {};
};

// Per object per view: inline.
inline bool cCamera::InView2(const cVector& p, float r2) const
{
    const float negR2 = -r2;
    // The four side planes at once, each distance summed in the order of
    // cPlane::distance2 (same answers), then the front plane.
#if defined(__SSE__)
    const __m128 d =
        _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_load_ps(mSidePlanes[0]), _mm_set1_ps(p.x)),
                                         _mm_mul_ps(_mm_load_ps(mSidePlanes[1]), _mm_set1_ps(p.y))),
                              _mm_mul_ps(_mm_load_ps(mSidePlanes[2]), _mm_set1_ps(p.z))),
                   _mm_load_ps(mSidePlanes[3]));
    const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), d);
    if (_mm_movemask_ps(_mm_cmplt_ps(_mm_mul_ps(d, magnitude), _mm_set1_ps(negR2))) != 0)
    {
        return false;
    }
#else
    for (int i = 0; i < 4; ++i)
    {
        const float d =
            mSidePlanes[0][i] * p.x + mSidePlanes[1][i] * p.y + mSidePlanes[2][i] * p.z + mSidePlanes[3][i];
        if (d * (d < 0.0f ? -d : d) < negR2)
        {
            return false;
        }
    }
#endif
    return !(mFront.distance2(p) < negR2);
}

inline unsigned long cCamera::FindLODIndex(const cVector& p, float r2, float lod_max2,
                                           unsigned long lods) const
{
    if (lods == 0)
    {
        return 0;
    }
    const float dx = p.x - mPos.x;
    const float dy = p.y - mPos.y;
    const float dz = p.z - mPos.z;
    const float d2 = dx * dx + dy * dy + dz * dz;
    // An object at the camera (d2 0) has an infinite size: the most detailed
    // level; 0 / 0 counts the same.
    const float f = mLodScale2 * r2 / (lod_max2 * d2);
    float x = static_cast<float>(static_cast<long>(lods)) * (1.0f - f);
    if (!(x > 0.0f))
    {
        x = 0.0f;
    }
    long i = FloatToS32(mLodOffset + x);
    if (i < mLodIndexMin)
    {
        i = mLodIndexMin;
    }
    const long last = static_cast<long>(lods) - 1;
    if (i > last)
    {
        i = last;
    }
    return static_cast<unsigned long>(i < 0 ? 0 : i);
}

// The look-at view matrix (world to camera): camera x across, y up, z along
// the view direction. The fourth argument is not used.
cMatrix SetViewMatrix(const cVector& from, const cVector& to, const cVector& up, const cVector& unused);
