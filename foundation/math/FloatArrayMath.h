// Maths on bare float arrays, for the animation and hybrid-object runtimes.
//
// A vector is float[4], a quaternion float[4] (x, y, z vector part, w scalar), a
// matrix float[4][4] of four rows with row vectors: v * m gives
// out_j = sum_i v_i * m[i][j], the translation is row 3. Inputs come first and the
// destination last, scalars first among the inputs. Routines ending in 3 touch x,
// y and z only, those ending in 4 all four. A destination may be an input unless
// noted. Sine, cosine and the arc functions are the library's double-precision
// ones, rounded to float.
#pragma once

#include <cfloat>

inline void vec4flt_Zero3(float v[4])
{
    v[0] = v[1] = v[2] = 0.0f;
}
inline void vec4flt_Zero4(float v[4])
{
    v[0] = v[1] = v[2] = v[3] = 0.0f;
}
inline void vec4flt_ZeroW1(float v[4])
{
    v[0] = v[1] = v[2] = 0.0f;
    v[3] = 1.0f;
}
inline void vec4flt_Set4(float x, float y, float z, float w, float v[4])
{
    v[0] = x, v[1] = y, v[2] = z, v[3] = w;
}
inline void vec4flt_Copy3(const float in[4], float out[4])
{
    out[0] = in[0], out[1] = in[1], out[2] = in[2];
}
inline void vec4flt_Copy4(const float in[4], float out[4])
{
    out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = in[3];
}
inline void vec4flt_Negate3(const float in[4], float out[4])
{
    out[0] = -in[0], out[1] = -in[1], out[2] = -in[2];
}
inline void vec4flt_Add4(const float a[4], const float b[4], float out[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = a[i] + b[i];
}
inline void vec4flt_Subtract3(const float a[4], const float b[4], float out[4])
{
    for (int i = 0; i < 3; ++i)
        out[i] = a[i] - b[i];
}
inline void vec4flt_Multiply3(const float a[4], const float b[4], float out[4])
{
    for (int i = 0; i < 3; ++i)
        out[i] = a[i] * b[i];
}
inline void vec4flt_Multiply4(const float a[4], const float b[4], float out[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = a[i] * b[i];
}
inline void vec4flt_Scale3(float f, const float in[4], float out[4])
{
    for (int i = 0; i < 3; ++i)
        out[i] = f * in[i];
}
inline void vec4flt_Scale4(float f, const float in[4], float out[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = f * in[i];
}
// out = a + f * b
inline void vec4flt_AddScale3(const float a[4], const float b[4], float f, float out[4])
{
    for (int i = 0; i < 3; ++i)
        out[i] = a[i] + f * b[i];
}
inline void vec4flt_AddScale4(const float a[4], const float b[4], float f, float out[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = a[i] + f * b[i];
}
// out = fa * a + fb * b
inline void vec4flt_AddTwoScale4(float fa, const float a[4], float fb, const float b[4], float out[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = fa * a[i] + fb * b[i];
}
// out = a + t * (b - a)
inline void vec4flt_Interpolate3(const float a[4], const float b[4], float t, float out[4])
{
    for (int i = 0; i < 3; ++i)
        out[i] = a[i] + t * (b[i] - a[i]);
}
inline float vec4flt_DotProduct3(const float a[4], const float b[4])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline float vec4flt_DotProduct4(const float a[4], const float b[4])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}
// Held to the largest float instead of overflowing to infinity.
inline float vec4flt_LengthSquared3(const float v[4])
{
    const float l = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    return l > FLT_MAX ? FLT_MAX : l;
}
inline void vec4flt_CrossProduct3(const float a[4], const float b[4], float out[4])
{
    const float x = a[1] * b[2] - a[2] * b[1];
    const float y = a[2] * b[0] - a[0] * b[2];
    const float z = a[0] * b[1] - a[1] * b[0];
    out[0] = x, out[1] = y, out[2] = z;
}
// out_j = v.x * m[0][j] + v.y * m[1][j] + v.z * m[2][j], j = 0..2.
inline void vec4flt_mat44fltMultiply33(const float m[4][4], const float v[4], float out[4])
{
    const float x = v[0], y = v[1], z = v[2];
    for (int j = 0; j < 3; ++j)
        out[j] = x * m[0][j] + y * m[1][j] + z * m[2][j];
}
// count 4-vectors times m, all four rows and columns. A count below 1 does
// nothing; out may be in.
void vec4flt_mat44fltMultiplyList44(const float m[4][4], const float* in, float* out, int count);

void float_SinCos(float a, float* sinOut, float* cosOut);
inline void Math_InitOnce() {}

void mat44flt_Copy44(const float src[4][4], float dest[4][4]);
void mat44flt_Identify44(float m[4][4]);
// Writes only dest's upper 3x3.
void mat44flt_Transpose33(const float src[4][4], float dest[4][4]);
// Inverse of a rigid transform. invA must not be A.
void mat44flt_InvertNormalized44(const float A[4][4], float invA[4][4]);

void Quat_Multiply(const float Q1[4], const float Q2[4], float Q[4]);
// Conjugate over squared length.
void Quat_Invert(const float src[4], float dest[4]);
// V = Q0 * V0 * conjugate(Q0), V0 a quaternion with its own w.
void Quat_RotateVector4(const float Q0[4], const float V0[4], float V[4]);
// Rows 0-2 of m, each with w = 0; row 3 untouched. The transpose of the
// cQuat::ToMatrix layout.
void Quat_ToMatrix34(const float Q[4], float m[4][4]);
// Spherical interpolation, the shorter way round, linear from a dot product of
// 0.99 up; not renormalised.
void Quat_Slerp(float fFactor_p, const float Q1[4], const float Q2[4], float dest[4]);
void Quat_BuildFromEulerAnglesPYR(float a0, float a1, float a2, float Q[4]);
void Quat_BuildFromEulerAnglesRPY(float a0, float a1, float a2, float Q[4]);
void Quat_ExtractEulerAngles(const float Q[4], float* fYaw_p, float* fPitch_p, float* fRoll_p);
