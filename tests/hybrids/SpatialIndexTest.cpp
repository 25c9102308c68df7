/*
 * Checks which grid cell an object lands in and which objects the sphere and box iterators return.
 * Objects are put into play at a position, a rebuild sorts them into cells, and queries then walk
 * the cells. A rebuild sorts by the extent that the previous one measured, so tests that need a
 * grid fitted to the current positions rebuild twice. The index is global, so the fixture resets
 * it before and after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "HybridTestSupport.h"
#include "hybrids/SpatialIndex.h"

namespace
{

using namespace HybridTest;

// Objects linked into play at chosen positions, and an index over them.
class SpatialGrid : public TickingObjects
{
protected:
    void SetUp() override
    {
        TickingObjects::SetUp();
        (void)gSpatialIndex.Init();
        // Init leaves the index disabled, so enabling has to follow it; in the other order each
        // query would come back empty.
        gSpatialIndex.SetEnabledForHost(true);
    }
    void TearDown() override
    {
        (void)gSpatialIndex.Init();
        TickingObjects::TearDown();
    }
    static Hybrid* At(f32 x, f32 y, f32 z, u32 flags = 0)
    {
        // A created object is only queued, and LinkDeferredHybrids puts it into play where a
        // rebuild can see it. The position set afterwards reaches the grid at the next Rebuild().
        Hybrid* object = Create("object");
        gHybridManager.LinkDeferredHybrids();
        object->mPosition.wa.Set(x, y, z, 1.0f);
        object->mFlags = flags;
        return object;
    }
    static void Rebuild() { (void)gSpatialIndex.SimUpdate(cTime(0)); }
    template <class Iterator> static std::vector<Hybrid*> All(Iterator it)
    {
        // Get() gives the first match and Next() the following ones, with null as the end. The
        // order is that of the walk, so tests with several matches compare only the count.
        std::vector<Hybrid*> found;
        for (Hybrid* h = it.Get(); h != nullptr; h = it.Next())
            found.push_back(h);
        return found;
    }
    static std::vector<Hybrid*> Sphere(const cVector& c, f32 r, long filter = -1)
    {
        // The default filter of -1 lets through objects with no flags set.
        return All(SphereSpatialIterator(c, r, filter, -1, -1, false));
    }
    static std::vector<Hybrid*> Box(const cVector& c, const cVector& size, long filter = -1)
    {
        cMatrix m;
        m.BuildIdentity();
        m.wa = c;
        // The size is the full edge length, so a size of 4 reaches 2 to each side of the centre.
        m.wa.w = 1.0f;
        return All(BoxSpatialIterator(m, size, filter, -1));
    }
    using Found = std::vector<Hybrid*>;
};

// quirk: Init disables the index, so the grid stays empty.
TEST_F(SpatialGrid, DisabledByInitFindsNothing)
{
    Hybrid* a = At(0, 0, 0);
    (void)gSpatialIndex.Init();
    // Two rebuilds show that the index stays off, and not merely that the first rebuild had no
    // measured extent.
    Rebuild();
    Rebuild();
    EXPECT_EQ(a->mCellID, -1);
    EXPECT_TRUE(Sphere(VectorZero, 50).empty());
    EXPECT_TRUE(Box(VectorZero, cVector(50, 50, 50)).empty());
}

// A cell number is the x column times 64 plus the z row. The origin falls in the middle, 32 * 64 +
// 32 = 2080; (-100, 100) is clamped to column 0, row 63, giving 63; and (80, 80) is clamped to 63
// * 64 + 63 = 4095. A coordinate that is not finite goes to 0, even when it is plus infinity.
TEST_F(SpatialGrid, FirstRebuildCellsOverTheInitialExtent)
{
    struct Case
    {
        cVector p;
        s32 cell;
    };
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const f32 inf = std::numeric_limits<f32>::infinity();
    const Case cases[] = {
        {{0, 0, 0}, 2080},   {{-100, 5, 100}, 63}, {{79.9f, 0, -80}, 4032},
        {{80, 0, 80}, 4095}, {{nan, 0, nan}, 0},   {{inf, 0, -inf}, 0},
    };
    std::vector<Hybrid*> objects;
    for (const Case& c : cases)
        objects.push_back(At(c.p.x, c.p.y, c.p.z));
    Rebuild();
    for (size_t i = 0; i < objects.size(); ++i)
        EXPECT_EQ(objects[i]->mCellID, cases[i].cell) << "case " << i;
    // The non-finite positions did not spoil the extent measured for the next rebuild.
    EXPECT_EQ(gSpatialIndex.GetNewBounds().min.x, -100.0f);
    EXPECT_EQ(gSpatialIndex.GetNewBounds().max.z, 100.0f);
}

TEST_F(SpatialGrid, BoundaryFilterAndOutsideQueries)
{
    // The object lies exactly 2 from the origin, which is both the sphere's radius and half the
    // box's edge.
    Hybrid* edge = At(2, 0, 0, 0x8);
    Hybrid* low = At(0, 0, 1, 0x1);
    Rebuild();
    // On the boundary the sphere excludes and the box includes.
    EXPECT_EQ(Sphere(cVector(0, 0, 0), 2.0f), Found{low});
    EXPECT_EQ(Box(cVector(0, 0, 0), cVector(4, 4, 4)).size(), 2u);
    // quirk: filter 3 is a mask (bits 0 and 1) for the sphere, bit number 3 for the box.
    EXPECT_EQ(Sphere(VectorZero, 10, 3), Found{low});
    EXPECT_EQ(Box(VectorZero, cVector(8, 8, 8), 3), Found{edge});
    // A centre outside the extent still visits the clamped border cells.
    Hybrid* corner = At(80, 0, 80);
    Rebuild();
    // The centre is about 1.12 away from the object, within the radius of 1.5.
    EXPECT_EQ(Sphere(cVector(81, 0, 80.5f), 1.5f), Found{corner});
    EXPECT_EQ(Box(cVector(200, 0, 200), cVector(2, 2, 2)), Found{});
}

TEST_F(SpatialGrid, ExtentOfOnePointHasUnitReciprocals)
{
    At(0, 0, 0);
    Rebuild(); // measures the zero box
    Rebuild();
    EXPECT_EQ(gSpatialIndex.GetRecipX(), 1.0f);
    EXPECT_EQ(gSpatialIndex.GetRecipZ(), 1.0f);
    Hybrid* b = At(2.5f, 0, 70);
    Rebuild();
    // The extent is still the zero box, whose reciprocal of 1 makes cells one unit wide: x = 2.5
    // gives column 2, and z = 70 is clamped to row 63.
    EXPECT_EQ(b->mCellID, 2 * 64 + 63);
}

TEST_F(SpatialGrid, RebuildsFollowMovingObjectsAndUnlinkClearsTheObject)
{
    Hybrid* a = At(0, 0, 0);
    Hybrid* b = At(0.5f, 0, 0.5f);
    Rebuild();
    ASSERT_EQ(a->mCellID, b->mCellID);
    a->mPosition.wa.Set(-40, 0, 40, 1);
    Rebuild();
    // The rebuild before this one still sorts by the small extent of the old positions; this one
    // uses the extent that includes the move.
    Rebuild();
    EXPECT_NE(a->mCellID, b->mCellID);
    EXPECT_EQ(gSpatialIndex.GetCellHead(a->mCellID), a);
    EXPECT_EQ(gSpatialIndex.GetCellHead(b->mCellID), b);
    EXPECT_EQ(b->mNextInCell, nullptr);
    EXPECT_EQ(Sphere(cVector(-40, 0, 40), 1), Found{a});
    EXPECT_EQ(Sphere(cVector(0, 0, 0), 1), Found{b});
    b->mPosition.wa.Set(-40, 0, 40, 1);
    Rebuild();
    // Both objects now share a cell, with b at the head and a behind it. Unlinking the head must
    // make a the new head and clear its back link.
    ASSERT_EQ(gSpatialIndex.GetCellHead(a->mCellID), b);
    EXPECT_EQ(b->mNextInCell, a);
    gSpatialIndex.Unlink(b);
    EXPECT_EQ(b->mCellID, -1);
    EXPECT_EQ(b->mNextInCell, nullptr);
    EXPECT_EQ(gSpatialIndex.GetCellHead(a->mCellID), a);
    EXPECT_EQ(a->mPrevInCell, nullptr);
}

} // namespace
