/*
 * Registers small meshes from NavDataWriter with the global gNavManager and checks what comes
 * back: stitched edges, ray hits, refused images and object locks, then the nav lock plugin and
 * the asset client that rely on the same manager. The manager outlives each test, so the fixtures
 * empty its slots and set the visibility before a test, and undo both afterwards. Static meshes
 * are changed in the memory they are registered from, so an image has to outlive its slot. A
 * triangle id holds the cell in its upper 16 bits and the index in the lower 16; -1 means no
 * triangle.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "HybridTestSupport.h"
#include "NavTestSupport.h"
#include "hybrids/NavigationManager.h"
#include "hybrids/PluginNavigationMesh.h"
#include "tools/writers/NavDataWriter.h"

namespace
{

using namespace NavTest;
namespace W = NavDataWriter;

// Base fixture for the manager tests. SetUp empties the slots as well as TearDown, so a mesh left
// by an earlier test cannot take a slot or a cell.
class Navigation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UnregisterAll();
        SetNavVisibility(&kTwoCells);
    }
    // Runs before the members are destroyed, so the slots are empty by the time m_Images frees the
    // memory they pointed to.
    void TearDown() override
    {
        UnregisterAll();
        SetNavVisibility(nullptr);
    }
    // Null means the image was not refused, which is less than being registered: a mesh that finds
    // no slot, or whose cell is already loaded, also gives null. Tests that care look the image up
    // with FindSlotIndex. The three heights are the up, base and advanced height, in that order.
    static const char* Register(ConsoleImage& image, u32 zone, u32 cell, bool dynamic = false)
    {
        return gNavManager.RegisterNavigation(zone, cell, dynamic, 0.25f, 0.75f, 1.5f, "mesh", image.data(),
                                              image.size());
    }
    // Cell 2, index 1 gives 0x20001. An index of 0x10000 or more would run into the cell bits.
    static long Id(u32 cell, u32 index) { return static_cast<long>((cell << 16) | index); }
    // An image that outlives the test's meshes (the slots are emptied first).
    ConsoleImage& Keep(const std::vector<u8>& bytes)
    {
        // The vector holds pointers, so when it grows the images stay where they are and
        // references returned earlier remain valid.
        m_Images.push_back(std::make_unique<ConsoleImage>(bytes));
        return *m_Images.back();
    }
    std::vector<std::unique_ptr<ConsoleImage>> m_Images;
};

// Two unit squares side by side, x 0..1 (cell 1) and 1..2 (cell 2): the first's
// lower triangle (edge 1, x = 1) meets the second's upper one (edge 2).
TEST_F(Navigation, NeighbouringStaticMeshesStitchBothWaysAndComeApartAgain)
{
    ConsoleImage& kitchen = Keep(W::Write(W::Square(0, 0, 1, 0)));
    ConsoleImage& hall = Keep(W::Write(W::Square(1, 0, 1, 0)));
    ASSERT_EQ(Register(kitchen, 0, 1), nullptr);
    ASSERT_EQ(Register(hall, 1, 2), nullptr);
    // The handle reads the image itself, so after the hall is unregistered below, a still shows
    // the current state of the kitchen's triangle without a new look-up.
    NavData::Triangle a = gNavManager.GetNavTriangle(Id(1, 0));
    NavData::Triangle b = gNavManager.GetNavTriangle(Id(2, 1));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a.Id(), 0x10000u);
    EXPECT_EQ(a.Edge(1), Id(2, 1));
    EXPECT_EQ(b.Edge(2), Id(1, 0));
    // Edge type 0 goes with a linked edge and 1 with an open one; flag 0x4 is set on a triangle
    // stitched to another mesh. Edge, type and flag have to change together, which is checked
    // again after the hall is gone.
    EXPECT_EQ(a.EdgeType(1), 0);
    EXPECT_EQ(b.EdgeType(2), 0);
    EXPECT_EQ(a.Flags() & 0x4u, 0x4u);
    EXPECT_EQ(b.Flags() & 0x4u, 0x4u);
    EXPECT_EQ(a.Edge(2), Id(1, 1)) << "the inner diagonal carries the mesh's own cell";

    gNavManager.UnRegisterNavigation(1, 2);
    EXPECT_FALSE(gNavManager.GetNavTriangle(Id(2, 1)));
    EXPECT_EQ(a.Edge(1), -1);
    EXPECT_EQ(a.EdgeType(1), 1);
    EXPECT_EQ(a.Flags() & 0x4u, 0u);
    // Links inside the mesh survive the disconnection; only the edge that led to the other cell is
    // opened.
    EXPECT_EQ(a.Edge(2), Id(1, 1));
    EXPECT_FALSE(gNavManager.IsLoaded(1, 2));
    EXPECT_TRUE(gNavManager.IsCellLoaded(1));

    // Registered again under another cell, the image keeps no bits of the first.
    gNavManager.UnRegisterNavigation(0, 1);
    // The image still comes from memory that was registered as cell 1. The cell bits must be
    // replaced and not merged: 0x10000 combined with cell 2 by OR would give 0x30000 instead of
    // 0x20000.
    ASSERT_EQ(Register(kitchen, 0, 2), nullptr);
    EXPECT_EQ(gNavManager.GetNavTriangle(Id(2, 0)).Id(), 0x20000u);
    EXPECT_EQ(gNavManager.GetNavTriangle(Id(2, 0)).Edge(2), Id(2, 1));
}

// quirk: vertices meet when their squared distance is below 0.01, so 0.09
// apart they still do.
TEST_F(Navigation, VerticesMeetWithinATenthOfAUnit)
{
    // Squared, the gaps are 0.0081 and 0.0121, one on each side of the 0.01 limit.
    for (const auto& [gap, stitched] : {std::pair{0.09f, true}, std::pair{0.11f, false}})
    {
        ConsoleImage& kitchen = Keep(W::Write(W::Square(0, 0, 1, 0)));
        ConsoleImage& hall = Keep(W::Write(W::Square(1 + gap, 0, 1, 0)));
        ASSERT_EQ(Register(kitchen, 0, 1), nullptr);
        ASSERT_EQ(Register(hall, 1, 2), nullptr);
        EXPECT_EQ(gNavManager.GetNavTriangle(Id(1, 0)).Edge(1), stitched ? Id(2, 1) : -1) << gap;
        // Frees cells 1 and 2 for the second pass; otherwise its meshes would be ignored as second
        // meshes of loaded cells.
        UnregisterAll();
    }
}

// A neighbour id into a mesh that is gone (written into the image behind the
// manager's back) is skipped: this side opens, nothing else is touched.
TEST_F(Navigation, DisconnectionSkipsNeighboursThatAreGone)
{
    ConsoleImage& kitchen = Keep(W::Write(W::Square(0, 0, 1, 0)));
    ASSERT_EQ(Register(kitchen, 0, 1), nullptr);
    NavData::Triangle a = gNavManager.GetNavTriangle(Id(1, 0));
    // Edge 0 is an outer edge of a lone square. The forged id 0x90000 names cell 9, for which
    // nothing is registered, so following it finds no triangle.
    a.SetEdge(0, static_cast<s32>(Id(9, 0)));
    // Registration sets this bit on a stitched triangle, so the forged link looks like a real one.
    a.SetFlags(a.Flags() | 0x4u);
    gNavManager.DisconnectSlot(gNavManager.FindSlotIndex(kitchen.data()));
    EXPECT_EQ(a.Edge(0), -1);
    EXPECT_EQ(a.EdgeType(0), 1);
    EXPECT_EQ(a.Edge(2), Id(1, 1)) << "its own cell's links stay";
}

// Registers and removes one dynamic mesh 252 times and collects the cell ids the manager hands
// out. Zone and cell are passed as 0xFFFFFFFF because a dynamic mesh gets its cell from the
// manager.
TEST_F(Navigation, DynamicCellsCountTo0x35FAAndWrap)
{
    ConsoleImage& lift = Keep(W::Write(W::Square(5, 5, 1, 0)));
    std::vector<u32> cells;
    for (u32 i = 0; i < 252; ++i)
    {
        ASSERT_EQ(Register(lift, 0xFFFFFFFF, 0xFFFFFFFF, true), nullptr);
        // The new cell id is not returned by the registration, so it is read from the slot found
        // by the image's address.
        const long slot = gNavManager.FindSlotIndex(lift.data());
        ASSERT_GE(slot, 0);
        cells.push_back(gNavManager.GetSlot(static_cast<u32>(slot)).m_CellId);
        EXPECT_TRUE(gNavManager.GetNavTriangle(Id(cells.back(), 1)));
        // Each pass gives its slot back; without this the table would be full after 20 meshes.
        gNavManager.UnRegisterNavigation(slot);
    }
    // 251 ids, 0x3500 to 0x35FA, then the same again: the 252nd repeats the first.
    EXPECT_EQ(cells[251], cells[0]);
    // From 0x3500 to 0x35FA are 251 values. The test does not expect the first id to be 0x3500,
    // since the counter may have been moved by earlier tests; it relies only on the range and on
    // the repeat after 251.
    EXPECT_EQ(std::set<u32>(cells.begin(), cells.end()).size(), 251u);
    for (u32 cell : cells)
    {
        EXPECT_GE(cell, 0x3500u);
        EXPECT_LE(cell, 0x35FAu);
    }
}

TEST_F(Navigation, HeightsLookUpsAndTheLimitsOfTheTables)
{
    // Cell 9 has no mesh, so the three heights fall back to 2.5.
    EXPECT_EQ(gNavManager.GetUpHeightForCellId(9), 2.5f);
    EXPECT_EQ(gNavManager.GetBaseHeightForCellId(9), 2.5f);
    EXPECT_EQ(gNavManager.GetAdvancedHeightForCellId(9), 2.5f);
    std::vector<ConsoleImage*> images;
    for (u32 i = 0; i < 21; ++i)
    {
        // The squares are 1 wide and start 10 apart, so none of them meet and stitching plays no
        // part. Cells run from 100 to 120.
        images.push_back(&Keep(W::Write(W::Square(10.0f * i, 0, 1, 0))));
        ASSERT_EQ(Register(*images.back(), i, 100 + i), nullptr);
    }
    // Slots fill in order from 0, so the 20th mesh sits in the last slot, 19. The next one is
    // passed over without an error and without a write to its image.
    EXPECT_EQ(gNavManager.FindSlotIndex(images[19]->data()), 19);
    EXPECT_EQ(gNavManager.FindSlotIndex(images[20]->data()), -1) << "a 21st mesh is ignored";
    EXPECT_TRUE(images[20]->Unchanged());
    EXPECT_EQ(gNavManager.GetUpHeightForCellId(100), 0.25f);
    EXPECT_EQ(gNavManager.GetBaseHeightForCellId(100), 0.75f);
    EXPECT_EQ(gNavManager.GetAdvancedHeightForCellId(100), 1.5f);
    // A square has two triangles, 0 and 1, over four shared vertices, so index 2 is the first one
    // out of range.
    EXPECT_FALSE(gNavManager.GetNavTriangle(Id(100, 2))) << "past the triangle count";
    EXPECT_EQ(gNavManager.GetNavVertices(Id(100, 1)).Count(), 4u);

    UnregisterAll();
    ASSERT_EQ(Register(*images[0], 0, 100), nullptr);
    // The same zone and cell as the line before. The call succeeds, yet the first mesh keeps the
    // cell.
    ASSERT_EQ(Register(*images[1], 0, 100), nullptr);
    EXPECT_EQ(gNavManager.FindSlotIndex(images[1]->data()), -1) << "a second mesh for a loaded cell";
}

TEST_F(Navigation, RaysFindMeshesOfOtherCellsAndSkipIgnoredTriangles)
{
    W::Mesh floor = W::Square(3, 0, 1, 0); // in no cell of the visibility
    // Flag 0x40 makes the ray cast pass over the triangle, here the upper one, where z is greater
    // than x - 3.
    floor.mTriangles[1].mFlags = 0x40;
    ConsoleImage& image = Keep(W::Write(floor));
    ASSERT_EQ(Register(image, 0, 1), nullptr);
    NavRayData ray;
    // The ray is cleared once and then reused; the test changes only its end points between casts.
    NavigationManager::ClearNavRayData(ray);
    ray.m_p1 = cVector(0.5f, 1, 0.5f); // the start cell (1) has the mesh, but its box misses
    ray.m_p2 = cVector(0.5f, -1, 0.5f);
    EXPECT_EQ(gNavManager.RayCast(0, ray), -1);
    // At x = 3.8 and z = 0.2 the ray goes through the lower triangle, index 0, because 0.2 is less
    // than 0.8. It is found although it is registered under cell 1 and lies outside that cell's
    // range.
    ray.m_p1 = cVector(3.8f, 1, 0.2f); // cell 0x7FFF: every slot
    ray.m_p2 = cVector(3.8f, -1, 0.2f);
    EXPECT_EQ(gNavManager.RayCast(0, ray), Id(1, 0));
    EXPECT_FLOAT_EQ(ray.m_HitPoint.y, 0.0f);
    EXPECT_FLOAT_EQ(ray.m_HitNormal.y, -1.0f) << "the normal the mesh stores";
    // At x = 3.2 and z = 0.8 only the upper triangle lies below, so ignoring it leaves no hit.
    ray.m_p1 = cVector(3.2f, 1, 0.8f); // over the ignored triangle
    ray.m_p2 = cVector(3.2f, -1, 0.8f);
    EXPECT_EQ(gNavManager.RayCast(0, ray), -1);

    // A mesh of cell 2 found from cell 1, where nothing lies under the ray.
    UnregisterAll();
    ConsoleImage& hall = Keep(W::Write(W::Square(0, 0, 1, 0)));
    ASSERT_EQ(Register(hall, 1, 2), nullptr);
    // x = 0.5 belongs to cell 1, which now has no mesh. The hit therefore shows that the search
    // goes on to other slots, and the id returned carries the mesh's cell, 2, not the cell of the
    // start point.
    ray.m_p1 = cVector(0.5f, 1, 0.2f);
    ray.m_p2 = cVector(0.5f, -1, 0.2f);
    EXPECT_EQ(gNavManager.RayCast(0, ray), Id(2, 0));
    cVector hit;
    // Tests one named triangle and does not search: the other half of the same square misses, and
    // an id of an unloaded cell gives false.
    EXPECT_TRUE(gNavManager.DoesRayIntersect(ray.m_p1, ray.m_p2, hit, Id(2, 0)));
    EXPECT_FALSE(gNavManager.DoesRayIntersect(ray.m_p1, ray.m_p2, hit, Id(2, 1)));
    EXPECT_FALSE(gNavManager.DoesRayIntersect(ray.m_p1, ray.m_p2, hit, Id(9, 0)));
}

// A 10 x 10 square whose lower triangle is centred at (6.67, 3.33) in x-z;
// the ray crosses it at (8, 2), 1.89 from the centre (3.56 squared).
struct SteepCase
{
    // Stored in hundredths of a unit: 400 is a reach of 4.
    u16 maxRadius;
    bool vertical;
    long expected;
};
// Combines the manager fixture with the case table, so each case starts from empty slots.
class SteepRays : public Navigation, public ::testing::WithParamInterface<SteepCase>
{
};
TEST_P(SteepRays, TheReachPreTestOnlyAppliesToSteepRays)
{
    W::Mesh big = W::Square(0, 0, 10, 0);
    // Overwrites the radius the writer would store, for the lower triangle only; the upper one is
    // not under the hit point, as z = 2 is less than x = 8.
    big.mTriangles[0].mMaxRadius = GetParam().maxRadius;
    ConsoleImage& image = Keep(W::Write(big));
    ASSERT_EQ(Register(image, 0, 5), nullptr);
    NavRayData ray;
    NavigationManager::ClearNavRayData(ray);
    // Both rays cross y = 0 at (8, 2) in x-z. The vertical one stays at z = 2, while the shallow
    // one runs from z = 0 to z = 4 and reaches 2 halfway. The slope is therefore the only
    // difference between the cases with radius 100.
    ray.m_p1 = cVector(8, 1, GetParam().vertical ? 2.0f : 0.0f);
    ray.m_p2 = cVector(8, -1, GetParam().vertical ? 2.0f : 4.0f);
    // The visibility knows no cell at x = 8, so the ray names the mesh's own cell, 5, as its last
    // one.
    ray.m_LastCellId = 5;
    EXPECT_EQ(gNavManager.RayCast(0, ray), GetParam().expected);
}
// The squared distance is 1.33 * 1.33 + 1.33 * 1.33 = 3.56. A reach of 4 passes, while a reach of
// 3 fails even though the distance itself is only 1.89. 0x50000 is cell 5, triangle 0.
INSTANTIATE_TEST_SUITE_P(
    Navigation, SteepRays,
    ::testing::Values(SteepCase{0xFFFF, true, 0x50000}, // reach enough
                      SteepCase{100, true, -1},         // 3.56 >= 1: skipped though the segment crosses it
                      // quirk: a reach of 4 (400 hundredths) is compared with the squared distance
                      SteepCase{400, true, 0x50000}, SteepCase{300, true, -1},
                      SteepCase{100, false, 0x50000})); // a shallow ray is not pre-tested

// One way to spoil a square mesh, with a piece of the message the refusal must contain.
struct BadImage
{
    const char* name;
    // Either edits the mesh and leaves bytes empty, or writes the mesh itself and patches the
    // result. It is a plain function pointer, so the lambdas in the table cannot capture anything.
    void (*damage)(W::Mesh& mesh, std::vector<u8>& bytes);
    const char* reason;
};
class RefusedImages : public Navigation, public ::testing::WithParamInterface<BadImage>
{
};
TEST_P(RefusedImages, LeaveTheImageAsItWasAndRegisterNothing)
{
    W::Mesh mesh = W::Square(0, 0, 1, 0);
    std::vector<u8> bytes;
    GetParam().damage(mesh, bytes);
    // Empty bytes mean that the case edited the mesh, which still has to be written out.
    if (bytes.empty())
        bytes = W::Write(mesh);
    ConsoleImage& image = Keep(bytes);
    const char* reason = Register(image, 0, 1);
    ASSERT_NE(reason, nullptr);
    EXPECT_NE(std::string(reason).find(GetParam().reason), std::string::npos) << reason;
    // A successful registration writes into the image, so this shows that a refusal leaves no
    // half-converted data behind, even when the fault is in the last table.
    EXPECT_TRUE(image.Unchanged());
    EXPECT_FALSE(gNavManager.IsCellLoaded(1));
}
// Patches a header word in the image's big-endian order, for counts the writer would otherwise
// derive from the mesh.
void StoreAt(std::vector<u8>& bytes, u32 offset, u32 value)
{
    Bytes::StoreBE32(bytes.data() + offset, value);
}
// The index cases sit just outside their range: vertex 4 of 0 to 3, and triangle 2 of 0 to 1. The
// negative ones avoid -1, which marks an open edge. The vertex count 0x10000000 is large enough
// that multiplying it by 16 gives 0 in 32 bits, so a size check has to hold for such counts too.
// The last argument turns each case's name into the test's name, so names must be unique and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Navigation, RefusedImages,
    ::testing::Values(
        BadImage{"ShortHeader", [](W::Mesh& m, std::vector<u8>& b) { b = W::Write(m), b.resize(79); },
                 "shorter"},
        BadImage{"TrianglesPastTheEnd",
                 [](W::Mesh& m, std::vector<u8>& b) { b = W::Write(m), StoreAt(b, 48, 3); }, "pass the end"},
        BadImage{"DynamicVerticesPastTheEnd",
                 [](W::Mesh& m, std::vector<u8>& b) { b = W::Write(m), StoreAt(b, 8, 1); }, "pass the end"},
        BadImage{"HugeVertexCount",
                 [](W::Mesh& m, std::vector<u8>& b) { b = W::Write(m), StoreAt(b, 12, 0x10000000); },
                 "pass the end"},
        BadImage{"VertexIndexPastTheVertices",
                 [](W::Mesh& m, std::vector<u8>&) { m.mTriangles[1].mVertices[2] = 4; }, "vertex index"},
        BadImage{"NegativeVertexIndex",
                 [](W::Mesh& m, std::vector<u8>&) { m.mTriangles[0].mVertices[0] = -2; }, "vertex index"},
        BadImage{"TriangleIdNotItsIndex", [](W::Mesh& m, std::vector<u8>&) { m.mTriangles[1].mId = 0; },
                 "id is not its index"},
        BadImage{"NeighbourPastTheTriangles",
                 [](W::Mesh& m, std::vector<u8>&) { m.mTriangles[0].mEdges[0] = 2; }, "neighbour"},
        BadImage{"ConnectionPastTheTriangles",
                 [](W::Mesh& m, std::vector<u8>&) { m.mConnections.push_back(7); }, "connection"},
        BadImage{"SpecialConnectionNegative",
                 [](W::Mesh& m, std::vector<u8>&) { m.mSpecialConnections = {-5}; }, "special"},
        BadImage{"AirlockPastTheTriangles", [](W::Mesh& m, std::vector<u8>&) { m.mAirlocks = {2}; },
                 "airlock"}),
    [](const ::testing::TestParamInfo<BadImage>& param) { return std::string(param.param.name); });

// The lock table has ten entries. The refused object gets in once another leaves, and takes the
// freed entry 3 itself; the other entries are not moved up.
TEST_F(Navigation, TheEleventhNavLockedObjectIsRefused)
{
    HybridTest::StartHybrids();
    std::vector<Hybrid*> objects;
    for (u32 i = 0; i < 11; ++i)
        objects.push_back(HybridTest::CreateDefault("HybridScriptGlobal"));
    for (u32 i = 0; i < 10; ++i)
        EXPECT_TRUE(gNavManager.RegisterNavLocked(objects[i]));
    EXPECT_FALSE(gNavManager.RegisterNavLocked(objects[10]));
    gNavManager.UnRegisterNavLocked(objects[3]);
    EXPECT_TRUE(gNavManager.RegisterNavLocked(objects[10]));
    EXPECT_EQ(gNavManager.GetNavLocked(3), objects[10]);
    // The manager outlives the objects, so the entries are given back before StopHybrids. The loop
    // also passes objects[3], which no longer holds an entry.
    for (Hybrid* object : objects)
        gNavManager.UnRegisterNavLocked(object);
    HybridTest::StopHybrids();
}

// An unloading buffer releases an object's references before its plugins'
// de-initialisation unregisters its lock: the entry still goes.
TEST_F(Navigation, ANavLockedObjectWhoseReferencesWereReleasedStillGivesItsPlaceBack)
{
    HybridTest::StartHybrids();
    std::vector<Hybrid*> objects;
    std::vector<std::string> names;
    // Filled completely before a c_str is taken: growing the vector later could move short strings
    // and leave earlier pointers dangling.
    for (u32 i = 0; i < 11; ++i)
        names.push_back("locked" + std::to_string(i));
    for (u32 i = 0; i < 11; ++i)
        objects.push_back(HybridTest::CreateDefault("HybridScriptGlobal", names[i].c_str()));
    for (u32 i = 0; i < 10; ++i)
        ASSERT_TRUE(gNavManager.RegisterNavLocked(objects[i]));
    // Done by hand, in the order an unload uses. Entry 3 must still be matched to the object
    // afterwards, or objects[10] would find the table full.
    HybridRef_OnHybridDestroy(objects[3]);
    gNavManager.UnRegisterNavLocked(objects[3]);
    EXPECT_TRUE(gNavManager.RegisterNavLocked(objects[10]));
    EXPECT_EQ(gNavManager.GetNavLocked(3), objects[10]);
    for (Hybrid* object : objects)
        gNavManager.UnRegisterNavLocked(object);
    HybridTest::StopHybrids();
}

} // namespace

namespace
{

using namespace NavTest;
namespace W = NavDataWriter;

// A lock on a bare owner over the unit square of cell 1.
class NavLock : public ::testing::Test
{
protected:
    // Builds the plugin without a buffer: the owner is linked by hand before Init, and the mesh is
    // registered first, so the lock has something to stand on from its first update.
    void SetUp() override
    {
        UnregisterAll();
        SetNavVisibility(&kTwoCells);
        ASSERT_EQ(gNavManager.RegisterNavigation(0, 1, false, 0.25f, 0.75f, 1.5f, "Kitchen", m_Image.data(),
                                                 m_Image.size()),
                  nullptr);
        m_Lock.mpHybrid = &m_Owner;
        PluginSeedNavLock seed{};
        seed.mActive = 1;
        m_Lock.Init(&seed.mBase);
    }
    void TearDown() override
    {
        // The lock is shut down while its owner, the mesh and the visibility still exist.
        m_Lock.DeInit();
        UnregisterAll();
        SetNavVisibility(nullptr);
    }
    // Only the translation changes; y stays 0, the height of the mesh.
    void Place(f32 x, f32 z) { m_Owner.mPosition.wa.Set(x, 0.0f, z, 1.0f); }

    // As a member the image is freed after TearDown, when the slot that points to it is already
    // empty.
    ConsoleImage m_Image{W::Write(W::Square(0, 0, 1, 0))};
    Hybrid m_Owner;
    PluginNavLock m_Lock;
};

TEST_F(NavLock, OnTheMeshTheCellsHeightsAndTriangleAreTaken)
{
    Place(0.5f, 0.2f);
    m_Lock.SimUpdate(cTime(0));
    EXPECT_EQ(m_Lock.m_CellId, 1u);
    // The up height becomes the start distance and the base height the check distance.
    EXPECT_EQ(m_Lock.m_NavUpStartDistance, 0.25f);
    EXPECT_EQ(m_Lock.m_NavCheckDistance, 0.75f);
    EXPECT_EQ(m_Lock.m_LastTriangle, 0x10000);
    EXPECT_EQ(m_Lock.m_LastPosition, cVector(0.5f, 0.0f, 0.2f));
    EXPECT_EQ(m_Lock.m_OffNavMesh, 0u);
}

// Off the mesh the last position moves to the nearest point of the last
// triangle's edges (0-1, then 1-2, when strictly nearest; else 2-0).
TEST_F(NavLock, OffTheMeshTheNearestEdgePointIsTheLastPosition)
{
    // Past x = 1 there is no mesh below, and with no last triangle there are no edges to move to,
    // so the lock only reports being off the mesh.
    Place(1.5f, 0.2f);
    m_Lock.ProcessNormal();
    EXPECT_EQ(m_Lock.m_OffNavMesh, 1u) << "no triangle known yet";

    struct Case
    {
        f32 x, z;
        cVector expected;
    };
    // The last triangle has its corners at (0, 0), (1, 0) and (1, 1) in x-z. First case: edge 0-1
    // is 0.5 away and the others 0.71. Second: edge 1-2 is 0.5 away, edge 0-1 0.58. Third: the
    // first two edges both offer corner (1, 0) at 0.71, so neither is strictly nearest, and the
    // projection onto the diagonal gives (0.5, 0.5).
    const Case cases[] = {
        {0.5f, -0.5f, cVector(0.5f, 0, 0)},    // edge 0-1
        {1.5f, 0.3f, cVector(1, 0, 0.3f)},     // edge 1-2
        {1.5f, -0.5f, cVector(0.5f, 0, 0.5f)}, // 0-1 and 1-2 tie: edge 2-0
    };
    for (const Case& c : cases)
    {
        // Steps back onto the mesh before each case, so that each starts from the same known
        // triangle and not from the position the case before left.
        Place(0.6f, 0.2f);
        m_Lock.ProcessNormal();
        ASSERT_EQ(m_Lock.m_LastTriangle, 0x10000);
        Place(c.x, c.z);
        m_Lock.ProcessNormal();
        EXPECT_EQ(m_Lock.m_LastPosition, c.expected) << c.x << " " << c.z;
        // Being off the mesh moves the position but keeps the triangle, so the next update can
        // still use its edges.
        EXPECT_EQ(m_Lock.m_LastTriangle, 0x10000);
    }
}

} // namespace

namespace
{

using namespace NavTest;
namespace W = NavDataWriter;

// The plugin's asset client, told of a mesh as the asset manager would.
class NavMeshClient : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UnregisterAll();
        SetNavVisibility(&kTwoCells);
    }
    void TearDown() override
    {
        UnregisterAll();
        SetNavVisibility(nullptr);
    }
    // Hands the client the image and an identifier built from the file name; for a static mesh the
    // name is the only source of its zone and cell.
    static void Load(cPluginNavMeshAssetClient& client, ConsoleImage& image, const char* name)
    {
        cPloskFileIdentifier id;
        id.SetFileName(name, "NAV_DATA");
        (void)client.OnLoad(image.data(), image.size(), &id);
    }
    // Passes neither size nor name, so the client has only the address and what it kept from
    // loading.
    static void Unload(cPluginNavMeshAssetClient& client, ConsoleImage& image)
    {
        (void)client.OnUnLoad(image.data(), 0, nullptr);
    }
    ConsoleImage m_Kitchen{W::Write(W::Square(0, 0, 1, 0))};
    ConsoleImage m_Hall{W::Write(W::Square(1, 0, 1, 0))};
};

TEST_F(NavMeshClient, StaticFileNamesNameTheZoneAndTheCell)
{
    struct Case
    {
        const char* name;
        u32 zone, cell;
    };
    // The folder is dropped, then the name is what stands between the 11 characters of
    // "NAVMESH_00_" and the 4 of ".nav". "Kitchen" is looked up as the cell, giving 1, and as
    // "ZONE_Kitchen" for the zone, giving 0. "Attic" is in neither table, so the zone's -1 shows
    // up as 0xFFFFFFFF.
    const Case cases[] = {
        {"Nav\\NAVMESH_00_Kitchen.nav", 0, 1},
        {"NAVMESH_00_Hall.nav", 1, 2},
        {"NAVMESH_00_Attic.nav", 0xFFFFFFFF, 0x7FFF}, // a cell the level does not know
        {"NAVMESH_00_.nav", 0xFFFFFFFF, 0x7FFF},      // 15 characters: no name left
        {"short.nav", 0xFFFFFFFF, 0x7FFF},            // too short to hold one
    };
    for (const Case& c : cases)
    {
        auto client = std::make_unique<cPluginNavMeshAssetClient>();
        Load(*client, m_Kitchen, c.name);
        EXPECT_EQ(client->m_Mesh.m_ZoneId, c.zone) << c.name;
        EXPECT_EQ(client->m_Mesh.m_CellId, c.cell) << c.name;
        // A mesh with an unknown name is registered all the same, under the zone and cell that
        // mean none.
        EXPECT_TRUE(gNavManager.IsLoaded(c.zone, c.cell)) << c.name;
        Unload(*client, m_Kitchen);
        EXPECT_FALSE(gNavManager.IsCellLoaded(c.cell)) << c.name;
    }
}

// quirk: without a level every static mesh gets zone -1 and cell 0x7FFF, so
// only the first registers; unloading the ignored one leaves the first alone.
TEST_F(NavMeshClient, WithoutALevelOnlyTheFirstStaticMeshRegisters)
{
    SetNavVisibility(nullptr);
    auto first = std::make_unique<cPluginNavMeshAssetClient>();
    auto second = std::make_unique<cPluginNavMeshAssetClient>();
    Load(*first, m_Kitchen, "NAVMESH_00_Kitchen.nav");
    // Gets the same zone and cell as the first mesh, so it counts as a second mesh for a loaded
    // cell and is ignored.
    Load(*second, m_Hall, "NAVMESH_00_Hall.nav");
    EXPECT_EQ(first->m_Mesh.m_CellId, 0x7FFFu);
    EXPECT_NE(gNavManager.FindSlotIndex(m_Kitchen.data()), -1);
    EXPECT_EQ(gNavManager.FindSlotIndex(m_Hall.data()), -1);
    EXPECT_TRUE(m_Hall.Unchanged());
    // Both clients hold the same zone and cell, so those numbers alone cannot tell whose mesh is
    // being unloaded. The first mesh must keep its slot.
    Unload(*second, m_Hall);
    EXPECT_NE(gNavManager.FindSlotIndex(m_Kitchen.data()), -1);
    Unload(*first, m_Kitchen);
    EXPECT_EQ(gNavManager.FindSlotIndex(m_Kitchen.data()), -1);
}

TEST_F(NavMeshClient, DynamicMeshesRegisterFromTheirCopyOfAtMost1600Bytes)
{
    HybridTest::TraceLines trace;
    auto client = std::make_unique<cPluginNavMeshAssetClient>();
    // Set before the load, because OnLoad decides by it whether to copy the image or register it
    // in place.
    client->m_Dynamic = true;
    Load(*client, m_Kitchen, "Lift.nav");
    ASSERT_NE(client->m_pDynamicCopy, nullptr);
    EXPECT_TRUE(m_Kitchen.Unchanged()) << "the copy is registered, not the image";
    const long slot = gNavManager.FindSlotIndex(client->m_pDynamicCopy);
    ASSERT_EQ(slot, client->m_Mesh.m_SlotId);
    // Accepts any cell from 0x3500 to 0x35FF, since the exact id depends on how many dynamic
    // meshes were registered before.
    EXPECT_EQ(gNavManager.GetSlot(static_cast<u32>(slot)).m_CellId >> 8, 0x35u);
    EXPECT_EQ(gNavManager.GetSlot(static_cast<u32>(slot)).m_ZoneId, 0xFFFFFFFFu);
    const u32 size = m_Kitchen.size();
    Unload(*client, m_Kitchen);
    EXPECT_FALSE(gNavManager.GetSlot(static_cast<u32>(slot)).m_InUse);
    // quirk: the copy is filled with 0x0F when it is dropped.
    for (u32 i = 0; i < size; ++i)
        ASSERT_EQ(client->m_MovingStaircaseStorageArea_TheyMadeMeDoIt[i], 0x0F) << i;

    // Guarded by the assertion below: if the writer's grid came out at 1600 bytes or less, the
    // rest would test nothing.
    ConsoleImage big(W::Write(W::Grid(0, 0, 1, 3, 0)));
    ASSERT_GT(big.size(), 1600u);
    Load(*client, big, "BigLift.nav");
    EXPECT_EQ(client->m_pDynamicCopy, nullptr);
    // The same client held a slot a moment ago, so -1 also shows that no old slot number is kept.
    EXPECT_EQ(client->m_Mesh.m_SlotId, -1);
    EXPECT_EQ(trace.Count("navigation mesh \"BigLift.nav\" is larger than the 1600 bytes"), 1);
}

TEST_F(NavMeshClient, ARefusedMeshPrintsOneLineAndRegistersNothing)
{
    HybridTest::TraceLines trace;
    W::Mesh mesh = W::Square(0, 0, 1, 0);
    // Valid indices are 0 to 3, so the mesh is refused at registration, after the client has
    // already worked out its cell.
    mesh.mTriangles[1].mVertices[2] = 7; // of four vertices
    ConsoleImage damaged(W::Write(mesh));
    auto client = std::make_unique<cPluginNavMeshAssetClient>();
    Load(*client, damaged, "Nav\\NAVMESH_00_Kitchen.nav");
    EXPECT_FALSE(gNavManager.IsCellLoaded(1));
    EXPECT_TRUE(damaged.Unchanged());
    // One line in total, with the file name but not its folder.
    ASSERT_EQ(trace.Lines().size(), 1u);
    EXPECT_EQ(trace.Lines()[0],
              "navigation mesh \"NAVMESH_00_Kitchen.nav\" has a triangle with a vertex index past "
              "its vertices; not registered");
    // The unload still arrives for a mesh that was refused, and the client has to cope with having
    // nothing registered.
    Unload(*client, damaged);
}

} // namespace
