/*
 * Checks cMatrix: its builders, products, point transforms, inverses and normalisation, and the
 * free functions EulerFromMatrix and LookAt. The small builders at the top return a matrix by
 * value so that expectations can be written as products. Points are row vectors, so in a * b the
 * left matrix acts first, xa, ya and za are the images of the axes and wa is the translation. Zero
 * tolerances mark cases whose arithmetic is exact in float.
 */
#include <gtest/gtest.h>

#include "foundation/math/Matrix.h"
#include "tests/foundation/math/MathTestUtil.h"

namespace
{

cMatrix Translation(float x, float y, float z)
{
    cMatrix m;
    m.BuildTranslation(cVector(x, y, z));
    return m;
}

cMatrix RotX(float a)
{
    cMatrix m;
    m.BuildRotateX(a);
    return m;
}
cMatrix RotY(float a)
{
    cMatrix m;
    m.BuildRotateY(a);
    return m;
}
cMatrix RotZ(float a)
{
    cMatrix m;
    m.BuildRotateZ(a);
    return m;
}

// A rotation, a non-uniform scale of its axes and a translation.
cMatrix ScaledRigid()
{
    cMatrix m;
    m.BuildRotate(cVector(0.3f, -1.1f, 2.0f));
    // Scaling whole rows stretches the input axes before the rotation, so the rows stay
    // perpendicular but are no longer of unit length.
    m.xa *= 2.0f;
    m.za *= 0.5f;
    m.SetTrans(4.0f, -2.0f, 7.0f);
    return m;
}

TEST(Matrix, TranslationAppliesAndInverts)
{
    const cMatrix t = Translation(10.0f, 0.0f, 0.0f);
    cVector p;
    // The input's w of 9 must have no effect: the translation is added once, x = 1 + 10 = 11, and
    // the result has w = 0.
    t.Apply(cVector(1.0f, 2.0f, 3.0f, 9.0f), p);
    EXPECT_TRUE(VecNear(p, cVector(11.0f, 2.0f, 3.0f, 0.0f), 0.0f));
    cVector back;
    t.ApplyInv(p, back);
    EXPECT_TRUE(VecNear(back, cVector(1.0f, 2.0f, 3.0f, 0.0f), 0.0f));
    EXPECT_EQ(t.wa.w, 1.0f);
}

TEST(Matrix, RowVectorLayout)
{
    // Rotating the x axis by +90 degrees about z gives -y in this layout: row 0 is (c, -s, 0).
    EXPECT_TRUE(VecNear(RotZ(kMathHalfPi).Apply(VectorXAxis), cVector(0.0f, -1.0f, 0.0f), 1e-6f));
    EXPECT_TRUE(VecNear(RotX(kMathHalfPi).Apply(VectorYAxis), cVector(0.0f, 0.0f, -1.0f), 1e-6f));
    EXPECT_TRUE(VecNear(RotY(kMathHalfPi).Apply(VectorXAxis), cVector(0.0f, 0.0f, 1.0f), 1e-6f));

    // Transforming by a * b is transforming by a, then by b.
    const cMatrix a = RotZ(0.7f);
    const cMatrix b = Translation(1.0f, 2.0f, 3.0f);
    const cVector v(0.5f, -1.5f, 2.0f);
    EXPECT_TRUE(VecNear((a * b).Apply(v), b.Apply(a.Apply(v)), 1e-6f));
    // Translating first and rotating afterwards moves the point elsewhere; the looser tolerance
    // makes sure the difference is more than rounding.
    EXPECT_FALSE(VecNear((b * a).Apply(v), b.Apply(a.Apply(v)), 1e-3f));
}

TEST(Matrix, MulIsTheFullProductAndAllowsAliasing)
{
    // The first row of the product is (1*2 + 4*1, 2*3 + 4*1, 3*4 + 4*1, 1*1 + 4*1) = (6, 10, 16,
    // 5), so the w column takes part as well.
    cMatrix a(cVector(1, 2, 3, 4), cVector(5, 6, 7, 8), cVector(9, 10, 11, 12), cVector(13, 14, 15, 16));
    const cMatrix b(cVector(2, 0, 0, 1), cVector(0, 3, 0, 0), cVector(0, 0, 4, 0), cVector(1, 1, 1, 1));
    const cMatrix expected(cVector(6, 10, 16, 5), cVector(18, 26, 36, 13), cVector(30, 42, 56, 21),
                           cVector(42, 58, 76, 29));
    EXPECT_TRUE(MatNear(a * b, expected, 0.0f));
    // The target is also the left operand. Storing the 6 at once in place of the 1 would turn the
    // last value of the row into 6 + 4 = 10 instead of 5.
    a.Mul(a, b);
    EXPECT_TRUE(MatNear(a, expected, 0.0f));
}

TEST(Matrix, BuildRotateIsXThenYThenZ)
{
    const cVector angles(0.4f, -1.2f, 2.5f);
    cMatrix m;
    m.BuildRotate(angles);
    EXPECT_TRUE(MatNear(m, RotX(angles.x) * RotY(angles.y) * RotZ(angles.z), 1e-6f));

    // EulerFromMatrix reads the angles in the opposite sense.
    cVector e(0.0f, 0.0f, 0.0f, 42.0f);
    // w is expected to keep its 42, because the function writes the three angles alone.
    EulerFromMatrix(m, e);
    EXPECT_TRUE(VecNear(e, cVector(-0.4f, 1.2f, -2.5f, 42.0f), 1e-5f));

    // Near gimbal lock z is folded into x.
    m.BuildRotate(cVector(0.3f, kMathHalfPi, 0.0f));
    EulerFromMatrix(m, e);
    // With y at a quarter turn, x and z turn about the same line and cannot be told apart, so y
    // gets a wide tolerance while z must be exactly 0.
    EXPECT_NEAR(e.y, -kMathHalfPi, 1e-3f);
    EXPECT_EQ(e.z, 0.0f);
}

TEST(Matrix, TransposeAndFourComponentTransforms)
{
    const cMatrix m(cVector(1, 2, 3, 4), cVector(5, 6, 7, 8), cVector(9, 10, 11, 12),
                    cVector(13, 14, 15, 16));
    // The w column (4, 8, 12) and the whole of row 3 stay where they were.
    EXPECT_TRUE(MatNear(
        m.Transpose3x3(),
        cMatrix(cVector(1, 5, 9, 4), cVector(2, 6, 10, 8), cVector(3, 7, 11, 12), cVector(13, 14, 15, 16)),
        0.0f));

    cVector out;
    // Here w does count: the result is row 0 plus twice row 3, so x = 1 + 2 * 13 = 27.
    m.Apply44(cVector(1.0f, 0.0f, 0.0f, 2.0f), out);
    EXPECT_TRUE(VecNear(out, cVector(27.0f, 30.0f, 33.0f, 36.0f), 0.0f));

    cMatrix p;
    p.BuildIdentity();
    p.xa.w = 1.0f; // w' = x + 1
    // The input's w of 0 is taken as 1, giving w' = 3 + 1 = 4. x, y and z are divided by it, and
    // the divisor is returned in w.
    EXPECT_TRUE(
        VecNear(p.ApplyPers(cVector(3.0f, 6.0f, 9.0f, 0.0f)), cVector(0.75f, 1.5f, 2.25f, 4.0f), 0.0f));
}

TEST(Matrix, Invert3x3OfRotation)
{
    cMatrix m;
    m.BuildRotate(cVector(0.3f, -1.1f, 2.0f));
    // A w and a translation that are not part of the 3x3 block; the comparison below covers all
    // four rows, so both must be carried over unchanged.
    m.xa.w = 5.0f;
    m.SetTrans(1.0f, 2.0f, 3.0f);
    const cMatrix inv = m.Invert3x3();
    // The result is the inverse transposed; for a rotation that is the rotation itself.
    EXPECT_TRUE(MatNear(inv, m, 1e-6f));

    cMatrix scale;
    scale.BuildScale(cVector(2.0f, 4.0f, 0.5f));
    const cMatrix sInv = scale.Invert3x3();
    EXPECT_TRUE(VecNear(sInv.xa, cVector(0.5f, 0.0f, 0.0f), 0.0f));
    EXPECT_TRUE(VecNear(sInv.za, cVector(0.0f, 0.0f, 2.0f), 0.0f));
}

TEST(Matrix, Invert4x3UndoesScaledRigidTransform)
{
    const cMatrix m = ScaledRigid();
    const cMatrix inv = m.Invert4x3();
    EXPECT_TRUE(MatNear(m * inv, IdentityMatrix(), 1e-5f));
    const cVector v(1.0f, -3.0f, 0.25f);
    EXPECT_TRUE(VecNear(inv.Apply(m.Apply(v)), v, 1e-5f, false));

    cMatrix flat = IdentityMatrix();
    // An axis of length zero would mean a division by zero in the inverse. The other axes must
    // still be inverted normally.
    flat.ya.Zero();
    const cMatrix flatInv = flat.Invert4x3();
    EXPECT_TRUE(VecNear(flatInv.ya, VectorZero, 0.0f)) << "a zero axis gives zeros, not infinities";
    EXPECT_TRUE(VecNear(flatInv.xa, VectorXAxis, 0.0f));
}

TEST(Matrix, Invert4x4)
{
    // Row 1 is twice row 0, so the determinant is 0 and the expected answer is a matrix of zeros.
    const cMatrix singular(cVector(1, 2, 3, 4), cVector(2, 4, 6, 8), cVector(0, 1, 0, 1),
                           cVector(5, 1, 2, 3));
    EXPECT_TRUE(MatNear(singular.Invert4x4(), cMatrix(VectorZero, VectorZero, VectorZero, VectorZero), 0.0f));

    EXPECT_TRUE(MatNear(Translation(3.0f, -4.0f, 5.0f).Invert4x4(), Translation(-3.0f, 4.0f, -5.0f), 0.0f));

    const cMatrix general(cVector(2, 1, 0, 0.5f), cVector(0, 3, 1, 0), cVector(1, 0, 4, 1),
                          cVector(0.5f, 2, 1, 1));
    EXPECT_TRUE(MatNear(general * general.Invert4x4(), IdentityMatrix(), 1e-5f));
    EXPECT_TRUE(MatNear(general.Invert4x4() * general, IdentityMatrix(), 1e-5f));
}

TEST(Matrix, NormaliseMakesOrthonormalAxes)
{
    cMatrix m(cVector(3.0f, 0.2f, 0.0f, 7.0f), cVector(0.3f, 2.0f, 0.5f, 7.0f),
              cVector(0.0f, 0.0f, 5.0f, 7.0f), cVector(1.0f, 2.0f, 3.0f, 1.0f));
    // z keeps its direction while x and y are made perpendicular. The w of 7 is cleared in the x
    // and z rows checked here, and the translation row is left alone.
    m.Normalise();
    EXPECT_TRUE(VecNear(m.za, VectorZAxis, 1e-6f));
    EXPECT_NEAR(m.xa % m.ya, 0.0f, 1e-6f);
    EXPECT_NEAR(m.ya % m.ya, 1.0f, 1e-6f);
    EXPECT_NEAR(m.xa % m.xa, 1.0f, 1e-6f);
    EXPECT_EQ(m.xa.w, 0.0f);
    EXPECT_TRUE(VecNear(m.wa, cVector(1.0f, 2.0f, 3.0f, 1.0f), 0.0f));
}

TEST(Matrix, BuildersAndLookAt)
{
    cMatrix m;
    m.BuildScale(3.0f);
    EXPECT_TRUE(VecNear(m.Apply(cVector(1.0f, 2.0f, 3.0f)), cVector(3.0f, 6.0f, 9.0f), 0.0f));
    EXPECT_EQ(m.wa.w, 1.0f);
    m.BuildZero();
    EXPECT_TRUE(VecNear(m.wa, VectorZero, 0.0f));

    cMatrix look;
    LookAt(cVector(1.0f, 1.0f, 1.0f), cVector(1.0f, 1.0f, 6.0f), VectorYAxis, look);
    EXPECT_TRUE(MatNear(look, IdentityMatrix(), 0.0f)) << "orientation only, no translation";
    // The view direction becomes the z axis, and x is up cross forward: y cross x = -z.
    LookAt(VectorZero, cVector(5.0f, 0.0f, 0.0f), VectorYAxis, look);
    EXPECT_TRUE(VecNear(look.za, VectorXAxis, 0.0f));
    EXPECT_TRUE(VecNear(look.xa, cVector(0.0f, 0.0f, -1.0f), 0.0f));
    EXPECT_TRUE(VecNear(look.ya, VectorYAxis, 0.0f));
}

} // namespace
