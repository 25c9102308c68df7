/*
 * Checks cVector: operators, named in-place forms, comparison, colour packing, normalising and the
 * planar helpers. What runs through the cases is the treatment of w: operators that return a new
 * vector set it to 0, in-place forms keep the target's own, and the forms ending in 4 compute it
 * like the others. The inputs therefore carry distinct w values that would show up in a wrong
 * result.
 */
#include <gtest/gtest.h>

#include "foundation/math/Vector.h"
#include "tests/foundation/math/MathTestUtil.h"

namespace
{

TEST(Vector, CrossAndDotOperators)
{
    const cVector a(1.0f, 2.0f, 3.0f, 7.0f);
    const cVector b(4.0f, 5.0f, 6.0f, 9.0f);
    EXPECT_TRUE(VecNear(a * b, cVector(-3.0f, 6.0f, -3.0f, 0.0f), 0.0f));
    // 4 + 10 + 18 = 32; counting w would add 63.
    EXPECT_EQ(a % b, 32.0f);
    EXPECT_EQ(a.Dot(b), 32.0f);

    cVector c(0.0f, 0.0f, 0.0f, 5.0f);
    c.Cross(a, b);
    EXPECT_TRUE(VecNear(c, cVector(-3.0f, 6.0f, -3.0f, 5.0f), 0.0f)) << "Cross keeps w";
    cVector self = a;
    self.Cross(self, b);
    EXPECT_TRUE(VecNear(self, cVector(-3.0f, 6.0f, -3.0f, 7.0f), 0.0f)) << "Cross into an operand";
}

TEST(Vector, FourthComponentConventions)
{
    EXPECT_EQ(cVector(1.0f, 2.0f, 3.0f).w, 0.0f);
    // Unlike the constructor with three values, the one with a single value fills w too.
    EXPECT_TRUE(VecNear(cVector(2.0f), cVector(2.0f, 2.0f, 2.0f, 2.0f), 0.0f));

    const cVector a(1.0f, 2.0f, 3.0f, 4.0f);
    const cVector b(5.0f, 6.0f, 7.0f, 8.0f);
    // New vectors have w = 0.
    EXPECT_TRUE(VecNear(a + b, cVector(6.0f, 8.0f, 10.0f, 0.0f), 0.0f));
    EXPECT_TRUE(VecNear(a - b, cVector(-4.0f, -4.0f, -4.0f, 0.0f), 0.0f));
    EXPECT_TRUE(VecNear(a * 2.0f, cVector(2.0f, 4.0f, 6.0f, 0.0f), 0.0f));
    EXPECT_TRUE(VecNear(2.0f * a, cVector(2.0f, 4.0f, 6.0f, 0.0f), 0.0f));
    EXPECT_TRUE(VecNear(a / 2.0f, cVector(0.5f, 1.0f, 1.5f, 0.0f), 0.0f));
    EXPECT_TRUE(VecNear(-a, cVector(-1.0f, -2.0f, -3.0f, 0.0f), 0.0f));

    // In-place forms write x, y, z only.
    cVector v = a;
    // The chain works out for x as (1 + 5 - 1) * 2 / 4 = 2.5, and w is still the 4 copied from a.
    v += b;
    v -= cVector(1.0f, 1.0f, 1.0f, 1.0f);
    v *= 2.0f;
    v /= 4.0f;
    EXPECT_TRUE(VecNear(v, cVector(2.5f, 3.5f, 4.5f, 4.0f), 0.0f));
    v.Add(a, b);
    EXPECT_TRUE(VecNear(v, cVector(6.0f, 8.0f, 10.0f, 4.0f), 0.0f));
    v.Min(a, cVector(0.0f, 9.0f, 3.0f, -1.0f));
    EXPECT_TRUE(VecNear(v, cVector(0.0f, 2.0f, 3.0f, 4.0f), 0.0f));
    v.Max(a, cVector(0.0f, 9.0f, 3.0f, -1.0f));
    EXPECT_TRUE(VecNear(v, cVector(1.0f, 9.0f, 3.0f, 4.0f), 0.0f));

    // The 4 forms use all four.
    v.Add4(a, b);
    EXPECT_TRUE(VecNear(v, cVector(6.0f, 8.0f, 10.0f, 12.0f), 0.0f));
    v.Sub4(b, a);
    EXPECT_TRUE(VecNear(v, cVector(4.0f, 4.0f, 4.0f, 4.0f), 0.0f));
    v.Mul4(a, 3.0f);
    EXPECT_TRUE(VecNear(v, cVector(3.0f, 6.0f, 9.0f, 12.0f), 0.0f));
    v.Lerp4(a, b, 0.25f);
    EXPECT_TRUE(VecNear(v, cVector(2.0f, 3.0f, 4.0f, 5.0f), 0.0f));
}

TEST(Vector, ComparisonAndTruthIgnoreW)
{
    EXPECT_TRUE(cVector(1.0f, 2.0f, 3.0f, 4.0f) == cVector(1.0f, 2.0f, 3.0f, -4.0f));
    EXPECT_TRUE(cVector(1.0f, 2.0f, 3.0f) != cVector(1.0f, 2.0f, 3.5f));
    EXPECT_FALSE(cVector(0.0f, 0.0f, 0.0f, 1.0f));
    // The square of 1e-30 is 0 in float, so the components themselves must be tested, not the
    // squared length.
    EXPECT_TRUE(cVector(0.0f, -1e-30f, 0.0f));
    // The zero vector gives 0 instead of infinity; in the next case w = 100 is ignored and the
    // length is 5.
    EXPECT_EQ(cVector(0.0f, 0.0f, 0.0f).RecipLength(), 0.0f);
    EXPECT_FLOAT_EQ(cVector(0.0f, 3.0f, 4.0f, 100.0f).RecipLength(), 0.2f);
}

TEST(Vector, ByteColourPacking)
{
    // x goes into the lowest byte and w into the highest. Fractions are cut off, so 2.9 packs as
    // 2.
    EXPECT_EQ(cVector(1.0f, 2.9f, 255.0f, 128.0f).ToU32(), 0x80FF0201u);
    cVector v;
    v.FromU32(0x11223344u);
    EXPECT_TRUE(VecNear(v, cVector(68.0f, 51.0f, 34.0f, 17.0f), 0.0f));
    // Out-of-range channels are held at the ends instead of wrapping.
    EXPECT_EQ(cVector(256.0f, -1.0f, 1e20f, 0.0f).ToU32(), 0x00FF00FFu);
}

TEST(Vector, SafeNormalise)
{
    cVector out(9.0f, 9.0f, 9.0f, 9.0f);
    EXPECT_FALSE(SafeNormalise(cVector(0.0f, 0.0f, 0.0f), out));
    // The squared length, 1e-8, is under the limit of about 1.19e-7. After both failures out must
    // still hold its 9s.
    EXPECT_FALSE(SafeNormalise(cVector(1e-4f, 0.0f, 0.0f), out)) << "below 2^-23 squared";
    EXPECT_TRUE(VecNear(out, cVector(9.0f, 9.0f, 9.0f, 9.0f), 0.0f));
    EXPECT_TRUE(SafeNormalise(cVector(3.0f, 0.0f, 4.0f, 5.0f), out));
    // Success writes w as 0, although the input had 5.
    EXPECT_TRUE(VecNear(out, cVector(0.6f, 0.0f, 0.8f, 0.0f), 1e-6f));
    cVector v(0.0f, -2.0f, 0.0f, 1.0f);
    EXPECT_TRUE(SafeNormalise(v));
    EXPECT_TRUE(VecNear(v, cVector(0.0f, -1.0f, 0.0f, 0.0f), 0.0f));
}

TEST(Vector, NearestPointOnLineSegment)
{
    const cVector a(0.0f, 0.0f, 0.0f);
    const cVector b(10.0f, 0.0f, 0.0f);
    // The projection falls 3 units before a, so it is held at that end; in the next case 12 is
    // past b and is held at 10.
    EXPECT_TRUE(VecNear(NearestPointOnLineSegment(a, b, cVector(-3.0f, 4.0f, 0.0f)), a, 0.0f));
    EXPECT_TRUE(VecNear(NearestPointOnLineSegment(a, b, cVector(12.0f, 1.0f, 1.0f)), b, 0.0f));
    EXPECT_TRUE(VecNear(NearestPointOnLineSegment(a, b, cVector(2.5f, 7.0f, -1.0f)),
                        cVector(2.5f, 0.0f, 0.0f), 1e-6f));
}

TEST(Vector, PlanarHelpers)
{
    // The heights 100 and -5 do not count: 3*3 + 4*4 = 25.
    EXPECT_EQ(XZDistanceSquared(cVector(1.0f, 100.0f, 1.0f), cVector(4.0f, -5.0f, 5.0f)), 25.0f);
    // A positive angle turns x towards -z here, while y and w pass through.
    const cVector r = RotateY(cVector(1.0f, 2.0f, 0.0f, 3.0f), kMathHalfPi);
    EXPECT_TRUE(VecNear(r, cVector(0.0f, 2.0f, -1.0f, 3.0f), 1e-6f));
    EXPECT_TRUE(VecNear(VectorXAxis * VectorYAxis, VectorZAxis, 0.0f));
    EXPECT_TRUE(VecNear(VectorZero, cVector(0.0f, 0.0f, 0.0f, 0.0f), 0.0f));
}

} // namespace
