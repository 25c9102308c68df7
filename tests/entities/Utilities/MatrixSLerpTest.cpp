/*
 * Checks that MatrixSLerp turns the rotation along the arc and moves the position in a straight
 * line, by comparing it with matrices built directly from an angle and a position.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "entities/Utilities/MatrixSLerp.h"
#include "foundation/math/Quat.h"

namespace
{

constexpr float kPi = 3.14159265358979f;

cMatrix RotationY(float angle, const cVector& position)
{
    cQuat q;
    q.Build(cVector(0, 1, 0), angle);
    cMatrix m;
    q.ToMatrix(m);
    // Copies all four components, so the caller's w lands in the matrix as well.
    m.wa = position;
    return m;
}

void ExpectNear(const cMatrix& a, const cMatrix& b)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a[r][c], b[r][c], 1e-5f) << "row " << r << " column " << c;
}

TEST(MatrixSLerp, HalfWayBetweenIdentityAndAQuarterTurn)
{
    const cMatrix identity = RotationY(0.0f, cVector(0, 0, 0, 1));
    const cMatrix turned = RotationY(kPi / 2, cVector(2, 0, 0, 1));
    cMatrix result;
    Entities::MatrixSLerp(result, identity, turned, 0.5f);
    // Blending the elements instead would give 0.5 in the first one, not cos 45° = 0.7071.
    ExpectNear(result, RotationY(kPi / 4, cVector(1, 0, 0, 1)));
}

TEST(MatrixSLerp, EndsAreTheSourcesAndTheWeightIsNotClamped)
{
    const cMatrix a = RotationY(0.2f, cVector(1, 2, 3, 0));
    const cMatrix b = RotationY(0.8f, cVector(3, 2, 1, 0));
    cMatrix result;
    Entities::MatrixSLerp(result, a, b, 0.0f);
    // The sources have w 0 in their position, yet the result has 1.
    ExpectNear(result, RotationY(0.2f, cVector(1, 2, 3, 1)));
    Entities::MatrixSLerp(result, a, b, 1.0f);
    ExpectNear(result, RotationY(0.8f, cVector(3, 2, 1, 1)));
    Entities::MatrixSLerp(result, a, b, 2.0f);
    // Weight 2 runs past the end: 1 + 2 * (3 - 1) = 5, and for z 3 + 2 * (1 - 3) = -1.
    EXPECT_NEAR(result.wa.x, 5.0f, 1e-5f);
    EXPECT_NEAR(result.wa.z, -1.0f, 1e-5f);
    EXPECT_EQ(result.wa.w, 1.0f);
    cMatrix inPlace = a;
    // The result may be the same matrix as the first source.
    Entities::MatrixSLerp(inPlace, inPlace, b, 1.0f);
    ExpectNear(inPlace, RotationY(0.8f, cVector(3, 2, 1, 1)));
}

} // namespace
