/*
 * Builds quaternions from angles, combines and blends them, and turns them into matrices, next to
 * the plain copy, transpose and inverse of 4x4 arrays. The Euler builders pass half angles through
 * float_SinCos; Quat_Multiply composes the results, and Quat_ToMatrix34 makes rows for row-vector
 * products. No state is kept between calls. The rotation routines expect unit quaternions, and
 * nothing here renormalises one.
 */
#include "foundation/math/FloatArrayMath.h"

#include <cassert>
#include <cmath>

namespace
{

float SinF(float a)
{
    return static_cast<float>(std::sin(static_cast<double>(a)));
}
float CosF(float a)
{
    return static_cast<float>(std::cos(static_cast<double>(a)));
}

} // namespace

void vec4flt_mat44fltMultiplyList44(const float m[4][4], const float* in, float* out, int count)
{
    // The matrix is copied to a local: a store through out could otherwise alias it
    // and force a reload per vector. Each output vector is the sum of the matrix
    // rows scaled by the input's components, in row order, which the compiler turns
    // into four-wide multiplies and adds.
    float r[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r[i][j] = m[i][j];
    for (int n = 0; n < count; ++n, in += 4, out += 4)
    {
        const float x = in[0], y = in[1], z = in[2], w = in[3];
        float o[4];
        for (int j = 0; j < 4; ++j)
            o[j] = x * r[0][j] + y * r[1][j] + z * r[2][j] + w * r[3][j];
        // All four sums are finished before the first store, so out may equal in. An out one
        // vector ahead of in would overwrite the next input before it is read.
        for (int j = 0; j < 4; ++j)
            out[j] = o[j];
    }
}

void float_SinCos(float a, float* sinOut, float* cosOut)
{
    *sinOut = SinF(a);
    *cosOut = CosF(a);
}

void mat44flt_Copy44(const float src[4][4], float dest[4][4])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            dest[r][c] = src[r][c];
}

void mat44flt_Identify44(float m[4][4])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = r == c ? 1.0f : 0.0f;
}

void mat44flt_Transpose33(const float src[4][4], float dest[4][4])
{
    // Without t an in-place call would overwrite [0][1] before it is read as the source of [1][0].
    float t[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            t[r][c] = src[c][r];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            dest[r][c] = t[r][c];
}

// The transpose undoes a pure rotation, so the 3x3 must be in invA before the old translation is
// turned by it and negated. With identity axes, row 3 (5, 0, 0) becomes (-5, 0, 0). Axes of length
// 2 would stay at length 2 instead of becoming 0.5.
void mat44flt_InvertNormalized44(const float A[4][4], float invA[4][4])
{
    assert(A != invA);
    mat44flt_Transpose33(A, invA);
    invA[0][3] = invA[1][3] = invA[2][3] = 0.0f;
    invA[3][3] = 1.0f;
    float t[4];
    vec4flt_mat44fltMultiply33(invA, A[3], t);
    vec4flt_Negate3(t, invA[3]);
}

// Hamilton product: the vector part is the cross product Q1 x Q2 plus each vector part scaled by
// the other's w. Applied through Quat_RotateVector4, the result turns by Q2 first, then by Q1.
void Quat_Multiply(const float Q1[4], const float Q2[4], float Q[4])
{
    const float x = Q1[1] * Q2[2] - Q1[2] * Q2[1] + Q2[3] * Q1[0] + Q1[3] * Q2[0];
    const float y = Q1[2] * Q2[0] - Q1[0] * Q2[2] + Q2[3] * Q1[1] + Q1[3] * Q2[1];
    const float z = Q1[0] * Q2[1] - Q1[1] * Q2[0] + Q2[3] * Q1[2] + Q1[3] * Q2[2];
    const float w = Q1[3] * Q2[3] - (Q1[0] * Q2[0] + Q1[1] * Q2[1] + Q1[2] * Q2[2]);
    Q[0] = x, Q[1] = y, Q[2] = z, Q[3] = w;
}

// src must not be all zero, since l is the divisor. (0, 0, 0, 2) has l = 4 and gives w = 0.5.
void Quat_Invert(const float src[4], float dest[4])
{
    const float l = src[0] * src[0] + src[1] * src[1] + src[2] * src[2] + src[3] * src[3];
    dest[0] = -src[0] / l;
    dest[1] = -src[1] / l;
    dest[2] = -src[2] / l;
    dest[3] = src[3] / l;
}

// The conjugate equals the inverse only for a unit Q0; a Q0 of length 2 would also scale the
// result by 4.
void Quat_RotateVector4(const float Q0[4], const float V0[4], float V[4])
{
    const float conj[4] = {-Q0[0], -Q0[1], -Q0[2], Q0[3]};
    float t[4];
    Quat_Multiply(Q0, V0, t);
    Quat_Multiply(t, conj, V);
}

// For a unit Q, row i is the image of axis i under Quat_RotateVector4: a quarter turn about z, (0,
// 0, 0.707, 0.707), gives row 0 = (0, 1, 0).
void Quat_ToMatrix34(const float Q[4], float m[4][4])
{
    const float x = Q[0], y = Q[1], z = Q[2], w = Q[3];
    m[0][0] = 1.0f - 2.0f * (y * y + z * z);
    m[0][1] = 2.0f * (x * y + z * w);
    m[0][2] = 2.0f * (x * z - y * w);
    m[0][3] = 0.0f;
    m[1][0] = 2.0f * (x * y - z * w);
    m[1][1] = 1.0f - 2.0f * (x * x + z * z);
    m[1][2] = 2.0f * (y * z + x * w);
    m[1][3] = 0.0f;
    m[2][0] = 2.0f * (x * z + y * w);
    m[2][1] = 2.0f * (y * z - x * w);
    m[2][2] = 1.0f - 2.0f * (x * x + y * y);
    m[2][3] = 0.0f;
}

void Quat_Slerp(float fFactor_p, const float Q1[4], const float Q2[4], float dest[4])
{
    const float t = fFactor_p;
    float d = Q1[0] * Q2[0] + Q1[1] * Q2[1] + Q1[2] * Q2[2] + Q1[3] * Q2[3];
    float sign = 1.0f;
    // Q2 and -Q2 are the same rotation, so a negative dot product is folded and Q2's weight
    // negated below.
    if (d < 0.0f)
    {
        d = -d;
        sign = -1.0f;
    }
    float w1 = 1.0f - t;
    float w2 = t;
    // Theta is above about 0.14 here, which keeps the division by its sine away from zero. Halfway
    // at d = 0.5, both weights are 0.5 / 0.866 = 0.577.
    if (d < 0.99f)
    {
        const float theta = static_cast<float>(std::acos(static_cast<double>(d)));
        const float s = SinF(theta);
        w1 = SinF((1.0f - t) * theta) / s;
        w2 = SinF(t * theta) / s;
    }
    w2 *= sign;
    for (int i = 0; i < 4; ++i)
        dest[i] = w1 * Q1[i] + w2 * Q2[i];
}

// Product z(a2) * y(a0) * x(a1): the turn about x acts first, then y, then z.
void Quat_BuildFromEulerAnglesPYR(float a0, float a1, float a2, float Q[4])
{
    float s0, c0, s1, c1, s2, c2;
    float_SinCos(a0 * 0.5f, &s0, &c0);
    float_SinCos(a1 * 0.5f, &s1, &c1);
    float_SinCos(a2 * 0.5f, &s2, &c2);
    Q[0] = c0 * s1 * c2 - s0 * c1 * s2;
    Q[1] = c0 * s1 * s2 + s0 * c1 * c2;
    Q[2] = c0 * c1 * s2 - s0 * s1 * c2;
    Q[3] = c0 * c1 * c2 + s0 * s1 * s2;
}

// Product y(a0) * x(a1) * z(a2): the turn about z acts first, then x, then y.
void Quat_BuildFromEulerAnglesRPY(float a0, float a1, float a2, float Q[4])
{
    float s0, c0, s1, c1, s2, c2;
    float_SinCos(a0 * 0.5f, &s0, &c0);
    float_SinCos(a1 * 0.5f, &s1, &c1);
    float_SinCos(a2 * 0.5f, &s2, &c2);
    Q[0] = s0 * c1 * s2 + c0 * s1 * c2;
    Q[1] = s0 * c1 * c2 - c0 * s1 * s2;
    Q[2] = c0 * c1 * s2 - s0 * s1 * c2;
    Q[3] = c0 * c1 * c2 + s0 * s1 * s2;
}

// Undoes Quat_BuildFromEulerAnglesRPY, with yaw as a0, pitch as a1 and roll as a2. Pitch comes
// back within -pi/2 to pi/2.
void Quat_ExtractEulerAngles(const float Q[4], float* fYaw_p, float* fPitch_p, float* fRoll_p)
{
    const float x = Q[0], y = Q[1], z = Q[2], w = Q[3];
    float e = 2.0f * (y * z - x * w);
    // Rounding can push e just past 1, where asin would give NaN.
    e = e > 1.0f ? 1.0f : (e < -1.0f ? -1.0f : e);
    *fYaw_p =
        static_cast<float>(std::atan2(double(2.0f * (x * z + y * w)), double(1.0f - 2.0f * (x * x + y * y))));
    *fPitch_p = -static_cast<float>(std::asin(static_cast<double>(e)));
    *fRoll_p =
        static_cast<float>(std::atan2(double(2.0f * (x * y + z * w)), double(1.0f - 2.0f * (x * x + z * z))));
}
