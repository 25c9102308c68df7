/*
 * Turns a direction into an unsigned angle and intersects a ray with a triangle, using * as cross
 * and % as dot product.
 */
#include "foundation/math/Geometry.h"

#include "foundation/math/FastMath.h"

float Corrected_ATan(float y, float x)
{
    return NormalizeAngle(qfatan2(y, x));
}

// u and v weigh edges AB and AC at the hit, borders included. Either facing counts, as a may have
// either sign. A miss leaves hit_point unwritten.
bool RayToTriangleIntersection(const cVector& A, const cVector& B, const cVector& C, const cVector& origin,
                               const cVector& /*unused*/, const cVector& d, float length, cVector& hit_point)
{
    constexpr float kEpsilon = 0.00001f;
    const cVector e1 = B - A;
    const cVector e2 = C - A;
    const cVector h = d * e2;
    const float a = e1 % h;
    if (a > -kEpsilon && a < kEpsilon)
        return false;
    const float f = 1.0f / a;
    const cVector s = origin - A;
    const float u = f * (s % h);
    if (u < 0.0f || u > 1.0f)
        return false;
    const cVector q = s * e1;
    const float v = f * (d % q);
    if (v < 0.0f || u + v > 1.0f)
        return false;
    const float t = f * (e2 % q);
    if (t > kEpsilon && t <= length)
    {
        hit_point = origin + d * t;
        return true;
    }
    return false;
}
