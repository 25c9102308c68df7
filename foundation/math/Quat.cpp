/*
 * Converts a rotation between quaternion, matrix and axis-angle form, rotates vectors and
 * interpolates. ToMatrix and Apply rely on unit length; Build normalises its result, while
 * FromMatrix and Slerp store theirs as computed.
 */
#include "foundation/math/Quat.h"

#include <bit>

void cQuat::ToMatrix(cMatrix& m) const
{
    m.xa.Set(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y - z * w), 2.0f * (x * z + y * w), 0.0f);
    m.ya.Set(2.0f * (x * y + z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z - x * w), 0.0f);
    m.za.Set(2.0f * (x * z - y * w), 2.0f * (y * z + x * w), 1.0f - 2.0f * (x * x + y * y), 0.0f);
    m.wa.Set(0.0f, 0.0f, 0.0f, 1.0f);
}

void cQuat::FromMatrix(const cMatrix& m)
{
    const float m00 = m.xa.x, m01 = m.xa.y, m02 = m.xa.z;
    const float m10 = m.ya.x, m11 = m.ya.y, m12 = m.ya.z;
    const float m20 = m.za.x, m21 = m.za.y, m22 = m.za.z;
    const float tw = 1.0f + m00 + m11 + m22;
    const float tx = 1.0f + m00 - m11 - m22;
    const float ty = 1.0f - m00 + m11 - m22;
    const float tz = 1.0f - m00 - m11 + m22;

    // The four sums add up to 4, so the largest is at least 1 and root at least 2, which keeps the
    // division safe from zero. Identity: tw = 4, root = 4, big = 1.
    float t = tx;
    if (ty > t)
        t = ty;
    if (tz > t)
        t = tz;
    if (tw > t)
        t = tw;

    const float root = qsqrtf(4.0f * t);
    const float s = 1.0f / root;
    const float big = 0.25f * root;
    if (t == tw)
        Set(s * (m21 - m12), s * (m02 - m20), s * (m10 - m01), big);
    else if (t == tx)
        Set(big, s * (m10 + m01), s * (m20 + m02), s * (m21 - m12));
    else if (t == ty)
        Set(s * (m10 + m01), big, s * (m21 + m12), s * (m02 - m20));
    else
        Set(s * (m20 + m02), s * (m21 + m12), big, s * (m10 - m01));
}

void cQuat::Build(const cVector& axis, float angle)
{
    const float h = angle * 0.5f;
    w = qcosf(h);
    // cos(h - pi/2) is sin(h). A zero axis gives k = 0, leaving only w.
    const float k = qcosf(h - kMathHalfPi) * axis.RecipLength();
    x = axis.x * k, y = axis.y * k, z = axis.z * k;
    Normalise();
}

cVector cQuat::Apply(const cVector& v) const
{
    const cVector u(x, y, z);
    const cVector a = u * v + v * w;
    // Equals the vector part of q v q* for a unit q.
    return u * (u % v) + a * w - a * u;
}

void cQuat::Slerp(const cQuat& a, const cQuat& b, float t)
{
    // Above this dot product the two are blended linearly.
    constexpr float kLinearAbove = std::bit_cast<float>(0x3F7FFFEFu);

    float d = a.Dot(b);
    float sign = 1.0f;
    if (d < 0.0f)
    {
        // q and -q are the same rotation, so negating b's weight takes the shorter arc.
        d = -d;
        sign = -1.0f;
    }
    float wa = 1.0f - t;
    float wb = t;
    if (!(d > kLinearAbove))
    {
        const float theta = qacosf(d);
        // Sines of the whole angle and both parts; d = 0, t = 0.5 weights each end about 0.707.
        const cVector s = qsinf(cVector(theta, theta * (1.0f - t), theta * t, 0.0f));
        wa = s.y / s.x;
        wb = s.z / s.x;
    }
    wb *= sign;
    Set(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb);
}
