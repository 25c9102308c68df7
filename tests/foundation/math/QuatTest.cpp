/*
 * Checks cQuat: building from an axis and angle, turning vectors, products, conversion to and from
 * matrices, normalising and blending. AxisAngle builds the inputs and AsVector lets VecNear
 * compare all four components. Two conventions differ from the matrices: a quaternion product
 * applies its right operand first, and ToMatrix gives the transpose of the rotation that Apply
 * performs.
 */
#include <gtest/gtest.h>

#include "foundation/math/Quat.h"
#include "tests/foundation/math/MathTestUtil.h"

namespace
{

cQuat AxisAngle(const cVector& axis, float angle)
{
    cQuat q;
    q.Build(axis, angle);
    return q;
}

cVector AsVector(const cQuat& q)
{
    return cVector(q.x, q.y, q.z, q.w);
}

TEST(Quat, BuildAndApplyRotate)
{
    // The axis has length 2 and must be normalised by Build. A quarter turn has a half angle of 45
    // degrees, so z and w are both 0.7071.
    const cQuat q = AxisAngle(cVector(0.0f, 0.0f, 2.0f), kMathHalfPi);
    EXPECT_TRUE(VecNear(AsVector(q), cVector(0.0f, 0.0f, 0.70710678f, 0.70710678f), 1e-6f));
    EXPECT_TRUE(VecNear(q.Apply(VectorXAxis), VectorYAxis, 1e-6f, false));

    cQuat id;
    id.BuildIdentity();
    const cVector v(1.0f, -2.0f, 3.0f);
    EXPECT_TRUE(VecNear(id.Apply(v), v, 0.0f, false));
}

TEST(Quat, MulComposesRotations)
{
    const cQuat a = AxisAngle(VectorXAxis, 0.9f);
    const cQuat b = AxisAngle(cVector(1.0f, 2.0f, -1.0f), -0.6f);
    cQuat ab;
    ab.Mul(a, b);
    const cVector v(0.3f, 1.0f, -2.0f);
    EXPECT_TRUE(VecNear(ab.Apply(v), a.Apply(b.Apply(v)), 1e-5f, false));
    cQuat self = a;
    // The target is also an operand, so the old components have to be read before any is
    // overwritten; the result must match exactly.
    self.Mul(self, b);
    EXPECT_TRUE(VecNear(AsVector(self), AsVector(ab), 0.0f));
}

TEST(Quat, ToMatrixIsTheTransposedRotation)
{
    const cQuat q = AxisAngle(cVector(1.0f, 2.0f, 3.0f), 1.1f);
    cMatrix m;
    // Marker values, to show that ToMatrix overwrites the translation row as well.
    m.wa.Set(5.0f, 5.0f, 5.0f, 5.0f);
    q.ToMatrix(m);
    EXPECT_TRUE(VecNear(m.wa, cVector(0.0f, 0.0f, 0.0f, 1.0f), 0.0f));
    const cVector v(0.5f, -1.0f, 2.0f);
    // In the row-vector layout the matrix turns the opposite way to Apply.
    EXPECT_TRUE(VecNear(m.Transpose3x3().Apply(v), q.Apply(v), 1e-5f, false));
}

// Each parameter makes a different component the largest in size, which is what selects the branch
// in FromMatrix.
class QuatFromMatrix : public ::testing::TestWithParam<cQuat>
{
};

TEST_P(QuatFromMatrix, RoundTripsThroughEachBranch)
{
    cQuat q = GetParam();
    q.Normalise();
    cMatrix m;
    q.ToMatrix(m);
    cQuat back;
    back.FromMatrix(m);
    // q and -q are the same rotation and FromMatrix may return either, so the result is brought to
    // the sign of q before comparing.
    const float sign = back.Dot(q) < 0.0f ? -1.0f : 1.0f;
    EXPECT_TRUE(VecNear(AsVector(back * sign), AsVector(q), 1e-5f));
}

// Largest diagonal sum in w, x, y and z in turn.
INSTANTIATE_TEST_SUITE_P(Branches, QuatFromMatrix,
                         ::testing::Values(cQuat(0.1f, 0.2f, 0.3f, 0.9f), cQuat(0.9f, 0.2f, -0.3f, 0.1f),
                                           cQuat(0.2f, -0.9f, 0.3f, 0.1f), cQuat(-0.3f, 0.2f, 0.9f, -0.1f)));

TEST(Quat, NormaliseAndDot)
{
    cQuat q(0.0f, 3.0f, 0.0f, 4.0f);
    EXPECT_EQ(q.SquaredLength(), 25.0f);
    q.Normalise();
    EXPECT_TRUE(VecNear(AsVector(q), cVector(0.0f, 0.6f, 0.0f, 0.8f), 1e-6f));
    cQuat zero(0.0f, 0.0f, 0.0f, 0.0f);
    // A zero quaternion has no direction; it must stay zero instead of becoming NaN from a
    // division by its length.
    zero.Normalise();
    EXPECT_TRUE(VecNear(AsVector(zero), VectorZero, 0.0f));
    EXPECT_TRUE(VecNear(AsVector(q + q * 2.0f), cVector(0.0f, 1.8f, 0.0f, 2.4f), 1e-6f));
}

TEST(Quat, Slerp)
{
    const cQuat a = AxisAngle(VectorYAxis, 0.4f);
    cQuat r;
    r.Slerp(a, a, 0.5f);
    EXPECT_TRUE(VecNear(AsVector(r), AsVector(a), 1e-7f)) << "equal ends blend linearly";

    const cQuat negA = a * -1.0f;
    // The dot product is -1, so one end is negated first and both ends then coincide at any blend
    // weight.
    r.Slerp(a, negA, 0.3f);
    EXPECT_TRUE(VecNear(AsVector(r), AsVector(a), 1e-6f)) << "the same rotation the shorter way";

    const cQuat from = AxisAngle(VectorZAxis, 0.0f);
    const cQuat to = AxisAngle(VectorZAxis, 2.0f);
    r.Slerp(from, to, 0.25f);
    EXPECT_TRUE(VecNear(AsVector(r), AsVector(AxisAngle(VectorZAxis, 0.5f)), 5e-5f));

    // From 2 rad to -2 rad about z (a negative dot product) the shorter way passes pi.
    r.Slerp(to, AxisAngle(VectorZAxis, -2.0f), 0.5f);
    EXPECT_TRUE(VecNear(AsVector(r), AsVector(AxisAngle(VectorZAxis, kMathPi)), 5e-5f));
}

} // namespace
