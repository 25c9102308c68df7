/*
 * Checks the free functions that work on plain float arrays holding vectors, 4x4 matrices and
 * quaternions in x, y, z, w order. Vectors are rows multiplied from the left, so row 3 of a matrix
 * holds the translation. Several outputs are filled with a marker value before a call, so that
 * components the routine must leave alone can be checked afterwards. Near4 compares results, with
 * zero tolerance where the float arithmetic is exact, and AxisQuat builds reference rotations
 * about one axis.
 */
#include <array>
#include <cmath>

#include <gtest/gtest.h>

#include "foundation/math/FloatArrayMath.h"

namespace
{

using F4 = std::array<float, 4>;

::testing::AssertionResult Near4(const float* a, const float* b, float tol, int n = 4)
{
    // Written as not (difference <= tol) so that a NaN counts as a mismatch; difference > tol
    // would let it pass. With n = 3 the w component is not compared, though the message still
    // prints it.
    for (int i = 0; i < n; ++i)
        if (!(std::fabs(a[i] - b[i]) <= tol))
            return ::testing::AssertionFailure()
                   << "(" << a[0] << ", " << a[1] << ", " << a[2] << ", " << a[3] << ") vs (" << b[0] << ", "
                   << b[1] << ", " << b[2] << ", " << b[3] << ") at " << i;
    return ::testing::AssertionSuccess();
}

void AxisQuat(int axis, float angle, float q[4])
{
    // Set4 zeroes x, y and z, so the sine has to be stored after it. axis must be 0, 1 or 2, since
    // 3 would overwrite the cosine in w.
    vec4flt_Set4(0.0f, 0.0f, 0.0f, std::cos(angle * 0.5f), q);
    q[axis] = std::sin(angle * 0.5f);
}

TEST(FloatArrayMath, VectorRoutines)
{
    const float a[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    const float b[4] = {5.0f, 6.0f, 7.0f, 8.0f};
    float out[4] = {9.0f, 9.0f, 9.0f, 9.0f};

    vec4flt_Subtract3(a, b, out);
    EXPECT_TRUE(Near4(out, F4{-4.0f, -4.0f, -4.0f, 9.0f}.data(), 0.0f)) << "3 forms keep w";
    vec4flt_AddTwoScale4(2.0f, a, -1.0f, b, out);
    EXPECT_TRUE(Near4(out, F4{-3.0f, -2.0f, -1.0f, 0.0f}.data(), 0.0f));
    vec4flt_AddScale4(a, b, 0.5f, out);
    EXPECT_TRUE(Near4(out, F4{3.5f, 5.0f, 6.5f, 8.0f}.data(), 0.0f));
    // x is 1 + 0.25 * (5 - 1) = 2. The expected w of 8 is left over from the AddScale4 call above,
    // so the order of these calls matters.
    vec4flt_Interpolate3(a, b, 0.25f, out);
    EXPECT_TRUE(Near4(out, F4{2.0f, 3.0f, 4.0f, 8.0f}.data(), 0.0f));
    EXPECT_EQ(vec4flt_DotProduct3(a, b), 38.0f);
    EXPECT_EQ(vec4flt_DotProduct4(a, b), 70.0f);

    float c[4] = {1.0f, 2.0f, 3.0f, 0.0f};
    // The output is also the first operand. If x = 2*7 - 3*6 = -4 were stored before y is
    // computed, y would come out as 3*5 - (-4)*7 = 43 instead of 8.
    vec4flt_CrossProduct3(c, b, c);
    EXPECT_TRUE(Near4(c, F4{-4.0f, 8.0f, -4.0f, 0.0f}.data(), 0.0f)) << "in place";

    // Each square is 9e38, past the float range, so a plain sum would be infinity; the largest
    // finite float is expected instead.
    const float huge[4] = {3e19f, 3e19f, 3e19f, 0.0f};
    EXPECT_EQ(vec4flt_LengthSquared3(huge), 3.4028235e38f);
    EXPECT_EQ(vec4flt_LengthSquared3(a), 14.0f);
}

TEST(FloatArrayMath, MatrixTimesVectors)
{
    const float m[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    float v[3][4] = {{1, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}};
    float out[4] = {0, 0, 0, -7};
    // Uses the upper 3x3 block alone: x is 1 + 5 + 9 = 15 with nothing added from row 3, and the
    // -7 in w must survive.
    vec4flt_mat44fltMultiply33(m, v[2], out);
    EXPECT_TRUE(Near4(out, F4{15, 18, 21, -7}.data(), 0.0f));

    // Input and output are one array, so a vector has to be read in full before its result is
    // stored. (1, 1, 1, 1) gives the column sums, 1 + 5 + 9 + 13 = 28 for x.
    vec4flt_mat44fltMultiplyList44(m, &v[0][0], &v[0][0], 3);
    EXPECT_TRUE(Near4(v[0], m[0], 0.0f));
    EXPECT_TRUE(Near4(v[1], m[3], 0.0f));
    EXPECT_TRUE(Near4(v[2], F4{28, 32, 36, 40}.data(), 0.0f));

    vec4flt_mat44fltMultiplyList44(m, &v[0][0], &v[0][0], 0);
    EXPECT_TRUE(Near4(v[0], m[0], 0.0f)) << "a zero count changes nothing";
}

TEST(FloatArrayMath, MatrixRoutines)
{
    float r[4][4];
    float q[4];
    AxisQuat(2, 0.8f, q);
    Quat_ToMatrix34(q, r);
    // ToMatrix34 does not write row 3, so the translation and its w of 1 must be filled in before
    // the matrix is inverted.
    vec4flt_Set4(3.0f, -2.0f, 5.0f, 1.0f, r[3]);

    float inv[4][4];
    mat44flt_InvertNormalized44(r, inv);
    EXPECT_EQ(inv[0][3], 0.0f);
    EXPECT_EQ(inv[3][3], 1.0f);
    float p[4] = {1.0f, 2.0f, 3.0f, 1.0f};
    float t[4], back[4];
    vec4flt_mat44fltMultiplyList44(r, p, t, 1);
    vec4flt_mat44fltMultiplyList44(inv, t, back, 1);
    EXPECT_TRUE(Near4(back, p, 1e-5f));

    float d[4][4];
    for (auto& row : d)
        vec4flt_Set4(7.0f, 7.0f, 7.0f, 7.0f, row);
    mat44flt_Transpose33(r, d);
    EXPECT_EQ(d[0][1], r[1][0]);
    EXPECT_EQ(d[2][0], r[0][2]);
    EXPECT_EQ(d[0][3], 7.0f);
    EXPECT_EQ(d[3][0], 7.0f);

    mat44flt_Identify44(d);
    float e[4][4];
    mat44flt_Copy44(d, e);
    EXPECT_EQ(e[2][2], 1.0f);
    EXPECT_EQ(e[3][2], 0.0f);
}

TEST(FloatArrayMath, QuaternionRotation)
{
    float q[4];
    float ident[4];
    vec4flt_ZeroW1(ident);
    const float v[4] = {1.0f, -2.0f, 0.5f, 3.0f};
    float out[4];
    Quat_RotateVector4(ident, v, out);
    EXPECT_TRUE(Near4(out, v, 0.0f));

    // ToMatrix34 in row-vector form turns a vector as RotateVector4 does.
    const float axis[3] = {0.2f, -0.5f, 0.8f};
    const float len = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    // Folds the axis normalisation into the sine. The half angle is 0.6, so q turns by 1.2
    // radians.
    const float s = std::sin(0.6f) / len;
    vec4flt_Set4(axis[0] * s, axis[1] * s, axis[2] * s, std::cos(0.6f), q);
    float m[4][4];
    vec4flt_Set4(9.0f, 9.0f, 9.0f, 9.0f, m[3]);
    Quat_ToMatrix34(q, m);
    EXPECT_EQ(m[3][0], 9.0f) << "row 3 untouched";
    EXPECT_EQ(m[1][3], 0.0f);
    float viaMatrix[4];
    vec4flt_mat44fltMultiply33(m, v, viaMatrix);
    Quat_RotateVector4(q, v, out);
    EXPECT_TRUE(Near4(out, viaMatrix, 1e-5f, 3));

    float inv[4];
    // The inverse is the conjugate divided by the squared length, here 2 / 4 = 0.5; the conjugate
    // alone would give 2.
    Quat_Invert(F4{0.0f, 0.0f, 0.0f, 2.0f}.data(), inv);
    EXPECT_TRUE(Near4(inv, F4{0.0f, 0.0f, 0.0f, 0.5f}.data(), 0.0f));
    Quat_Invert(q, inv);
    float prod[4];
    Quat_Multiply(q, inv, prod);
    EXPECT_TRUE(Near4(prod, ident, 1e-6f));
}

TEST(FloatArrayMath, EulerBuildersAndExtraction)
{
    const float a0 = 0.3f, a1 = 0.2f, a2 = 0.1f;
    float qy[4], qx[4], qz[4], t[4], expected[4], q[4];
    AxisQuat(1, a0, qy);
    AxisQuat(0, a1, qx);
    AxisQuat(2, a2, qz);

    // RPY: yaw a0 about y, then pitch a1 about x, then roll a2 about z, composed y * x * z.
    Quat_Multiply(qy, qx, t);
    Quat_Multiply(t, qz, expected);
    Quat_BuildFromEulerAnglesRPY(a0, a1, a2, q);
    EXPECT_TRUE(Near4(q, expected, 1e-6f));
    float yaw, pitch, roll;
    Quat_ExtractEulerAngles(q, &yaw, &pitch, &roll);
    EXPECT_NEAR(yaw, a0, 1e-5f);
    EXPECT_NEAR(pitch, a1, 1e-5f);
    EXPECT_NEAR(roll, a2, 1e-5f);

    // PYR composes z * y * x.
    Quat_Multiply(qz, qy, t);
    Quat_Multiply(t, qx, expected);
    Quat_BuildFromEulerAnglesPYR(a0, a1, a2, q);
    EXPECT_TRUE(Near4(q, expected, 1e-6f));

    float ident[4];
    vec4flt_ZeroW1(ident);
    Quat_ExtractEulerAngles(ident, &yaw, &pitch, &roll);
    EXPECT_EQ(yaw, 0.0f);
    EXPECT_EQ(pitch, 0.0f);
    EXPECT_EQ(roll, 0.0f);

    // 2(yz - xw) = 1.0000001: clamped, no domain error.
    const float over[4] = {-0.70710683f, 0.0f, 0.0f, 0.70710683f};
    // x = -w describes a turn of -90 degrees about x, hence the pitch of -pi/2.
    Quat_ExtractEulerAngles(over, &yaw, &pitch, &roll);
    EXPECT_FALSE(std::isnan(pitch));
    EXPECT_NEAR(pitch, -1.5707964f, 1e-6f);

    float s, c;
    float_SinCos(0.5f, &s, &c);
    EXPECT_FLOAT_EQ(s, std::sin(0.5f));
    EXPECT_FLOAT_EQ(c, std::cos(0.5f));
    Math_InitOnce();
}

TEST(FloatArrayMath, Slerp)
{
    float a[4], b[4], out[4];
    // Dot product 0.995: linear weights.
    vec4flt_Set4(0.0f, 0.0f, 0.0f, 1.0f, a);
    vec4flt_Set4(0.0f, 0.0f, std::sqrt(1.0f - 0.995f * 0.995f), 0.995f, b);
    // The blend is not scaled back to unit length: w is 0.5 + 0.4975 = 0.9975, exactly as the
    // plain weighted sum gives it.
    Quat_Slerp(0.5f, a, b, out);
    float lin[4];
    vec4flt_AddTwoScale4(0.5f, a, 0.5f, b, lin);
    EXPECT_TRUE(Near4(out, lin, 0.0f));

    // Dot product -0.5: the second quaternion is negated, then the spherical weights.
    vec4flt_Set4(0.0f, 0.0f, 0.8660254f, -0.5f, b);
    Quat_Slerp(0.5f, a, b, out);
    float mid[4];
    AxisQuat(2, -1.0471976f, mid); // half the -120-degree turn that -b makes
    EXPECT_TRUE(Near4(out, mid, 1e-6f));
}

} // namespace
