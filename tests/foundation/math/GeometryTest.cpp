/*
 * Checks the angle helper and the ray and triangle intersection. The intersection test is table
 * driven: each RayCase is one ray against a fixed right triangle, with the expected answer and hit
 * point, and its name becomes the test's name.
 */
#include <gtest/gtest.h>

#include "foundation/math/Geometry.h"
#include "tests/foundation/math/MathTestUtil.h"

namespace
{

TEST(Geometry, CorrectedATanIsInOneTurn)
{
    // The arguments are y, then x. A negative arctangent is moved up by one turn: -pi/2 + 2 pi =
    // 4.712389.
    EXPECT_NEAR(Corrected_ATan(-1.0f, 0.0f), 4.712389f, 1e-6f);
    EXPECT_EQ(Corrected_ATan(0.0f, 1.0f), 0.0f);
    EXPECT_NEAR(Corrected_ATan(1.0f, 0.0f), kMathHalfPi, 1e-7f);
    EXPECT_NEAR(Corrected_ATan(-1.0f, -1.0f), 3.926991f, 1e-6f);
}

// Triangle in the plane z = 0 with corners (0,0), (4,0), (0,4).
struct RayCase
{
    const char* name;
    cVector origin;
    cVector d;
    // Reach of the ray in multiples of d, not in units of distance: from z = 6 with d = (0, 0,
    // -2), a length of 3 just reaches the plane.
    float length;
    bool hit;
    cVector point;
};

class RayToTriangle : public ::testing::TestWithParam<RayCase>
{
};

TEST_P(RayToTriangle, Hits)
{
    const RayCase& c = GetParam();
    const cVector A(0.0f, 0.0f, 0.0f), B(4.0f, 0.0f, 0.0f), C(0.0f, 4.0f, 0.0f);
    cVector hit(-9.0f, -9.0f, -9.0f, -9.0f);
    // The point of 99s lies on none of these rays, so the expected results hold only if origin, d
    // and length alone decide the hit.
    EXPECT_EQ(RayToTriangleIntersection(A, B, C, c.origin, cVector(99.0f, 99.0f, 99.0f), c.d, c.length, hit),
              c.hit);
    if (c.hit)
        EXPECT_TRUE(VecNear(hit, c.point, 1e-6f));
    else
        EXPECT_TRUE(VecNear(hit, cVector(-9.0f, -9.0f, -9.0f, -9.0f), 0.0f)) << "untouched on a miss";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RayToTriangle,
    ::testing::Values(RayCase{"Down", {1, 1, 5}, {0, 0, -1}, 10.0f, true, {1, 1, 0, 0}},
                      RayCase{"Up", {1, 1, -5}, {0, 0, 1}, 10.0f, true, {1, 1, 0, 0}},
                      RayCase{"ExactlyAtLength", {1, 1, 5}, {0, 0, -1}, 5.0f, true, {1, 1, 0, 0}},
                      RayCase{"ShortOfPlane", {1, 1, 5}, {0, 0, -1}, 4.99f, false, {}},
                      RayCase{"UnnormalisedDirection", {1, 1, 6}, {0, 0, -2}, 3.0f, true, {1, 1, 0, 0}},
                      RayCase{"Behind", {1, 1, 5}, {0, 0, 1}, 10.0f, false, {}},
                      RayCase{"AlongPlane", {-1, 1, 0}, {1, 0, 0}, 10.0f, false, {}},
                      RayCase{"OutsideU", {-0.5f, 1, 5}, {0, 0, -1}, 10.0f, false, {}},
                      RayCase{"OutsideV", {1, -0.5f, 5}, {0, 0, -1}, 10.0f, false, {}},
                      RayCase{"BeyondHypotenuse", {2.5f, 2.5f, 5}, {0, 0, -1}, 10.0f, false, {}},
                      RayCase{"Slanted", {0, 0, 2}, {1, 1, -1}, 10.0f, true, {2, 2, 0, 0}}),
    [](const ::testing::TestParamInfo<RayCase>& p) { return std::string(p.param.name); });

} // namespace
