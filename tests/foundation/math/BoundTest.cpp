/*
 * Checks boxes and planes against values worked out by hand. Boxes begin valid or inverted, grow
 * by points and by other boxes, and are asked for size, centre, containment and overlap. Faces
 * count as part of a box, both for points and for boxes that only touch.
 */
#include <gtest/gtest.h>

#include "foundation/math/Bound.h"
#include "foundation/math/Plane.h"
#include "tests/foundation/math/MathTestUtil.h"

namespace
{

// The corners are stored as given, without sorting, so a test can build an inverted box.
cBound Box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    return cBound{cVector(x0, y0, z0), cVector(x1, y1, z1)};
}

TEST(Bound, InvalidBoundHasNoSizeOrCentre)
{
    const cBound empty = Box(1e30f, 1e30f, 1e30f, -1e30f, -1e30f, -1e30f);
    EXPECT_FALSE(empty);
    EXPECT_TRUE(VecNear(empty.size(), VectorZero, 0.0f));
    EXPECT_TRUE(VecNear(empty.center(), VectorZero, 0.0f));
    EXPECT_FALSE(Box(0, 0, 0, 1, -1, 1)) << "one axis inverted";
    EXPECT_TRUE(Box(2, 2, 2, 2, 2, 2)) << "a point is a valid bound";
}

TEST(Bound, GrowsFromEmpty)
{
    // The first point lies below each minimum and above each maximum, so it becomes both corners.
    cBound b = Box(1e30f, 1e30f, 1e30f, -1e30f, -1e30f, -1e30f);
    b.update(cVector(1.0f, 5.0f, -2.0f, 99.0f));
    b.update(cVector(3.0f, -1.0f, 0.0f));
    EXPECT_TRUE(VecNear(b.min, cVector(1.0f, -1.0f, -2.0f), 0.0f, false));
    EXPECT_TRUE(VecNear(b.max, cVector(3.0f, 5.0f, 0.0f), 0.0f, false));
    b.update(Box(-4, 0, 0, 0, 0, 8));
    // The corners are now (-4, -1, -2) and (3, 5, 8).
    EXPECT_TRUE(VecNear(b.size(), cVector(7.0f, 6.0f, 10.0f, 0.0f), 0.0f));
    EXPECT_TRUE(VecNear(b.center(), cVector(-0.5f, 2.0f, 3.0f, 0.0f), 0.0f));
}

TEST(Bound, ContainsAndOverlaps)
{
    const cBound b = Box(0, 0, 0, 2, 2, 2);
    EXPECT_TRUE(b.contains(cVector(2.0f, 2.0f, 2.0f))) << "max face included";
    EXPECT_TRUE(b.contains(cVector(0.0f, 1.0f, 0.0f)));
    EXPECT_FALSE(b.contains(cVector(1.0f, 2.0001f, 1.0f)));

    const struct
    {
        cBound other;
        bool overlaps;
        bool overlapsXZ;
    } cases[] = {
        {Box(1, 1, 1, 3, 3, 3), true, true},
        {Box(2, 2, 2, 4, 4, 4), true, true}, // touching corner
        {Box(-3, -3, -3, -1, 1, 1), false, false},
        {Box(0, 5, 0, 1, 6, 1), false, true},   // above, apart only in y
        {Box(-1, -1, -1, 3, 3, 3), true, true}, // enclosing
        {Box(0, 0, 2.5f, 2, 2, 3), false, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(b.overlaps(c.other), c.overlaps) << c.other.min.x << "," << c.other.min.y;
        // Overlap must not depend on which box is asked.
        EXPECT_EQ(c.other.overlaps(b), c.overlaps);
        EXPECT_EQ(b.overlaps_xz(c.other), c.overlapsXZ) << c.other.min.x << "," << c.other.min.y;
    }
}

TEST(Plane, SignedSquaredDistance)
{
    const cPlane p{VectorYAxis, -2.0f}; // y = 2
    // The square keeps the sign of the side: y = 5 is 3 above the plane and gives 9, y = -1 is 3
    // below and gives -9.
    EXPECT_EQ(p.distance2(cVector(5.0f, 5.0f, 5.0f)), 9.0f);
    EXPECT_EQ(p.distance2(cVector(0.0f, -1.0f, 0.0f)), -9.0f);
    EXPECT_EQ(p.distance2(cVector(7.0f, 2.0f, 0.0f)), 0.0f);
    cPlane q{VectorXAxis, 0.0f};
    q = p;
    EXPECT_EQ(q.offset, -2.0f);
}

} // namespace
