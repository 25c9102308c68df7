// Visibility levels written by the level writer: the block checks (a table
// of single-field edits, each refused before a byte changes), the relocation
// and containment queries, zone load orders, cell masks, the portal cull
// (depth, closed portals, occluders, near-plane portals, teleporting views)
// and the module's queries with and without a level.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "renderframework/RenderFrameWork.h"
#include "renderframework/Visibility/VisibilityModule.h"
#include "shadercore/RenderRegionManager.h"
#include "tests/renderframework/ModelTestSupport.h"
#include "tools/writers/ZdfrWriter.h"

namespace
{
using namespace Visibility;
using ModelTest::ConsoleBlock;

// A level written and loaded as the module's current level; unloaded at the
// end.
struct Loaded
{
    explicit Loaded(const ZdfrWriter::Level& description)
    {
        block.Assign(ZdfrWriter::Write(description, &layout));
        level = Level::Load(block.data(), block.size(), &refusal);
        VisibilityModule::SetLevel(level);
    }
    explicit Loaded(const std::string& demo) : Loaded(DemoLevel(demo)) {}
    ~Loaded() { VisibilityModule::SetLevel(nullptr); }
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;

    static ZdfrWriter::Level DemoLevel(const std::string& name)
    {
        ZdfrWriter::Level l;
        EXPECT_TRUE(ZdfrWriter::Demo(name, l)) << name;
        return l;
    }

    ConsoleBlock block;
    ZdfrWriter::Layout layout;
    LevelRefusal refusal;
    Level* level = nullptr;
};

cVector At(f32 x, f32 y, f32 z)
{
    return cVector(x, y, z, 1.0f);
}

// A full view from `eye` along `dir` (horizontal), 90 degrees across, 4:3.
sRenderView Looking(const cVector& eye, const cVector& dir)
{
    sRenderView v;
    v.mViewType = RENDERVIEW_FULL;
    cCamera& cam = v.mCam;
    cam.mPos = eye;
    cam.mDir = dir;
    cam.mUp.Set(0.0f, 1.0f, 0.0f, 0.0f);
    cam.mSide = cam.mUp * dir;
    cam.Update();
    v.mCullMat = cam.mView * cam.BuildProjMat(1.0f, 1.0f);
    return v;
}

std::vector<s32> Cells(const CellMask& m)
{
    std::vector<s32> out;
    CellMask left = m;
    for (s32 c = left.GetFirst(); c != CellMask::kNoCell; c = left.GetFirst())
    {
        out.insert(out.begin(), c);
        left.UnsetBit(c);
    }
    return out;
}

std::vector<s32> Cull(const sRenderView& view)
{
    const s32 cell = VisibilityModule::CellFromCameraPosition(view.mCam.mPos, CellMask::kNoCell);
    CVisibilityCull::ComputeVisibleCellMask(VisibilityModule::GetLevel(), view, cell);
    return Cells(*CVisibilityCull::GetVisibleCellMask());
}

const cVector kAlongX(1.0f, 0.0f, 0.0f, 0.0f);

// ---- cell masks and load orders ------------------------------------------------------------

TEST(CellMasks, IterateFromTheHighestCellAndKnowNoCellPast127)
{
    CellMask m;
    EXPECT_EQ(m.GetFirst(), CellMask::kNoCell);
    m.SetBit(3);
    m.SetBit(70);
    m.SetBit(128); // ignored
    EXPECT_EQ(m.GetFirst(), 70);
    m.UnsetBit(70);
    EXPECT_EQ(m.GetFirst(), 3);
    // quirk: a cell the mask cannot hold counts as set.
    EXPECT_TRUE(CellMask{}.GetBit(130));
    EXPECT_FALSE(CellMask{}.GetBit(127));
    CellMask other;
    other.SetBit(3);
    other.SetBit(5);
    EXPECT_EQ(Cells(m & other), std::vector<s32>{3});
}

TEST(ZoneLoadOrder, RowsByEntryPointCutToEightAndEmptyPlacesAreNoZone)
{
    ZdfrWriter::Level l = Loaded::DemoLevel("world1");
    // A fourth zone: entered from the world zone, a row of ten places.
    ZdfrWriter::Zone wide;
    wide.name = "Zone_Wide";
    wide.cells = {0};
    wide.entryPoints = {1, 0};
    wide.rowLength = 10;
    wide.rows = {{3, 2, 1, 0, 3, 2, 1, 0, 3, 2}, {255, 255, 255, 255, 255, 255, 255, 255, 255, 255}};
    l.zones.push_back(wide);
    Loaded w(l);
    ASSERT_NE(w.level, nullptr) << LevelCheckText(w.refusal.mCheck);
    const Zone* zones = w.level->Zones();
    EXPECT_EQ(Zone::mZoneArrayStart, zones);
    struct Row
    {
        u32 zone;
        s32 from; // -1: null
        std::vector<u8> places;
    };
    const Row rows[] = {
        {1, 0, {1, 0, 2}},
        {1, 2, {1, 2, 0}},
        {1, 1, {1, 0, 2}},  // not an entry point: the first row
        {1, -1, {1, 0, 2}}, // from nowhere: the first row
        {3, 1, {3, 2, 1, 0, 3, 2, 1, 0}},
        {3, 0, {255, 255, 255, 255, 255, 255, 255, 255}},
    };
    for (const Row& r : rows)
    {
        const Zone::LoadOrderRow row =
            Zone::GetZoneLoadOrder(&zones[r.zone], r.from < 0 ? nullptr : &zones[r.from]);
        EXPECT_EQ(std::vector<u8>(row.mZones, row.mZones + row.mCount), r.places)
            << r.zone << " from " << r.from;
    }
    // Through streaming's view: a place of 255 is no zone.
    VOQ::iZoneVisibility* vis = VisibilityModule::GetZoneVisibility();
    EXPECT_EQ(vis->GetZoneLoadOrder(&zones[3], &zones[0], 0), nullptr);
    EXPECT_EQ(vis->GetZoneLoadOrder(&zones[1], &zones[2], 1), &zones[2]);
    EXPECT_EQ(vis->GetZoneLoadOrder(&zones[1], &zones[2], 3), nullptr);
    EXPECT_EQ(Zone::GetZoneIndex(nullptr), 255u);
    EXPECT_EQ(Zone::GetZoneIndex(&zones[2]), 2u);
}

// ---- the block's checks --------------------------------------------------------------------

// A level with every kind of record: three zones with load orders, cells
// with volumes, portals and sisters, an occluder and a teleportal pair.
ZdfrWriter::Level Rich()
{
    ZdfrWriter::Level l = Loaded::DemoLevel("world1");
    ZdfrWriter::Level hall = Loaded::DemoLevel("hall");
    l.cells[0].occluders = hall.cells[0].occluders;
    ZdfrWriter::Teleportal go;
    go.portal = ZdfrWriter::WallPortal(0, 0, 3, -1, 1, 2);
    go.portal.sisterCell = 2;
    go.portal.sisterIndex = 0;
    go.portal.sisterIsTeleportal = true;
    go.toSister.BuildTranslation(cVector(20, 0, 0, 1));
    ZdfrWriter::Teleportal back = go;
    back.portal = ZdfrWriter::WallPortal(30, 0, 3, -1, 1, 0);
    back.portal.sisterCell = 0;
    back.toSister.BuildTranslation(cVector(-20, 0, 0, 1));
    l.cells[0].teleportals.push_back(go);
    l.cells[2].teleportals.push_back(back);
    return l;
}

struct Edit
{
    const char* what;
    eLevelCheck check;
    // Changes the written block (offsets from the layout).
    void (*apply)(std::vector<u8>& b, const ZdfrWriter::Layout& l);
};

void Put32(std::vector<u8>& b, u32 at, u32 v)
{
    Bytes::StoreBE32(b.data() + at, v);
}
void PutF(std::vector<u8>& b, u32 at, f32 v)
{
    Put32(b, at, Bytes::FloatToBits(v));
}
u32 Get32(const std::vector<u8>& b, u32 at)
{
    return Bytes::LoadBE32(b.data() + at);
}

const Edit kEdits[] = {
    {"zones past the end", eLevelCheck::kZones,
     [](std::vector<u8>& b, const ZdfrWriter::Layout&) { Put32(b, 8, static_cast<u32>(b.size()) - 8); }},
    {"a huge cell count", eLevelCheck::kCells,
     [](std::vector<u8>& b, const ZdfrWriter::Layout&) { Put32(b, 12, 0xFFFF); }},
    {"no cells", eLevelCheck::kCells, [](std::vector<u8>& b, const ZdfrWriter::Layout&) { Put32(b, 16, 0); }},
    {"the last name unterminated", eLevelCheck::kName,
     [](std::vector<u8>& b, const ZdfrWriter::Layout&) { b.back() = 'x'; }},
    {"a zone's cell off a cell start", eLevelCheck::kCellPointer,
     [](std::vector<u8>& b, const ZdfrWriter::Layout& l)
     { Put32(b, l.zoneCellLists[0], l.cellRecords[1] + 4); }},
    {"a zone's cell pointer null", eLevelCheck::kCellPointer,
     [](std::vector<u8>& b, const ZdfrWriter::Layout& l) { Put32(b, l.zoneCellLists[1], 0); }},
    {"a zone's cells absent", eLevelCheck::kZoneCells,
     [](std::vector<u8>& b, const ZdfrWriter::Layout& l) { Put32(b, l.zoneRecords[0] + 8, 0); }},
    {"a load order naming zone 7", eLevelCheck::kLoadOrder,
     [](std::vector<u8>& b, const ZdfrWriter::Layout& l) { b[l.loadOrders[0] + 1] = 7; }},
    {"a load order past the end", eLevelCheck::kLoadOrder,
     [](std::vector<u8>& b, const ZdfrWriter::Layout& l) { b[l.zoneRecords[1] + 6] = 255; }},
    {"a volume of a thousand planes", eLevelCheck::kVolumes,
     [](std::vector<u8>& b, const ZdfrWriter::Layout& l) { Put32(b, l.volumeRecords[0], 1000); }},
    {"a plane not finite", eLevelCheck::kNotFinite,
     [](std::vector<u8>& b, const ZdfrWriter::Layout& l)
     { PutF(b, Get32(b, l.volumeRecords[1] + 4) + 12, std::numeric_limits<f32>::quiet_NaN()); }},
    {"portals past the end", eLevelCheck::kPortals,
     [](std::vector<u8>& b, const ZdfrWriter::Layout& l) { b[l.cellRecords[1] + 5] = 200; }},
    {"a portal's corners past the end", eLevelCheck::kPortalCorners,
     [](std::vector<u8>& b, const ZdfrWriter::Layout& l) { Put32(b, l.portalRecords[0] + 48, 0x10000000); }},
    {"a corner-less portal with offsets", eLevelCheck::kPortalCorners,
     [](std::vector<u8>& b, const ZdfrWriter::Layout& l) { Put32(b, l.portalRecords[1] + 48, 0); }},
    {"a portal into a zone record", eLevelCheck::kCellPointer,
     [](std::vector<u8>& b, const ZdfrWriter::Layout& l)
     { Put32(b, l.portalRecords[0] + 56, l.zoneRecords[0]); }},
    {"a sister that is a cell", eLevelCheck::kSisterPortal,
     [](std::vector<u8>& b, const ZdfrWriter::Layout& l)
     { Put32(b, l.portalRecords[0] + 60, l.cellRecords[0]); }},
    {"a portal corner not finite", eLevelCheck::kNotFinite,
     [](std::vector<u8>& b, const ZdfrWriter::Layout& l)
     { PutF(b, Get32(b, l.portalRecords[2] + 52) + 4, std::numeric_limits<f32>::infinity()); }},
    {"an occluder's axis 3", eLevelCheck::kProjection,
     [](std::vector<u8>& b, const ZdfrWriter::Layout& l) { b[l.occluderRecords[0] + 17] = 3; }},
    {"an occluder's corners past the end", eLevelCheck::kOccluders,
     [](std::vector<u8>& b, const ZdfrWriter::Layout& l) { b[l.occluderRecords[0] + 16] = 255; }},
    {"a teleport transform not finite", eLevelCheck::kNotFinite,
     [](std::vector<u8>& b, const ZdfrWriter::Layout& l)
     { PutF(b, l.teleportalRecords[0] + 80 + 20, std::numeric_limits<f32>::infinity()); }},
    {"a teleportal sister that is a portal's middle", eLevelCheck::kSisterPortal,
     [](std::vector<u8>& b, const ZdfrWriter::Layout& l)
     { Put32(b, l.teleportalRecords[0] + 60, l.teleportalRecords[1] + 16); }},
    // The level's name read from its zones offset, which the relocation
    // turns into an address.
    {"a name in a rewritten field", eLevelCheck::kOverlap,
     [](std::vector<u8>& b, const ZdfrWriter::Layout&) { Put32(b, 0, 8); }},
};

class LevelEdits : public ::testing::TestWithParam<Edit>
{
};

TEST_P(LevelEdits, AreRefusedBeforeAByteChanges)
{
    ZdfrWriter::Layout layout;
    std::vector<u8> bytes = ZdfrWriter::Write(Rich(), &layout);
    {
        ConsoleBlock whole(bytes);
        LevelRefusal ok;
        ASSERT_TRUE(Level::Check(whole.data(), whole.size(), &ok)) << LevelCheckText(ok.mCheck);
    }
    GetParam().apply(bytes, layout);
    ConsoleBlock block(bytes);
    const u32 refused = VisibilityModule::GetRefusedCount();
    EXPECT_EQ(VisibilityModule::GetZoneVisibility()->LoadNamedLevel(block.data(), block.size(), "edited"),
              nullptr);
    EXPECT_EQ(VisibilityModule::GetRefusedCount(), refused + 1);
    LevelRefusal why;
    EXPECT_EQ(Level::Load(block.data(), block.size(), &why), nullptr);
    EXPECT_EQ(why.mCheck, GetParam().check) << LevelCheckText(why.mCheck);
    EXPECT_EQ(std::memcmp(block.data(), bytes.data(), bytes.size()), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, LevelEdits, ::testing::ValuesIn(kEdits),
                         [](const ::testing::TestParamInfo<Edit>& p)
                         {
                             std::string name;
                             for (const char* c = p.param.what; *c != 0; ++c)
                             {
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             }
                             return name;
                         });

// A null field stays null only outside the fields the relocation rewrites:
// here a zone's load-order offset ends on the first byte of the cell's null
// name, so the relocated address would leave a stray pointer there.
TEST(LevelBlocks, ANullFieldAcrossARewrittenOneIsRefused)
{
    std::vector<u8> bytes(260, 0);
    Put32(bytes, 4, 1);    // one zone
    Put32(bytes, 8, 20);   // at 20
    Put32(bytes, 12, 1);   // one cell
    Put32(bytes, 16, 35);  // at 35, its name field over the zone's last bytes
    Put32(bytes, 32, 256); // the zone's (empty) load order: its last byte 0
    ConsoleBlock block(bytes);
    LevelRefusal why;
    EXPECT_EQ(Level::Load(block.data(), block.size(), &why), nullptr);
    EXPECT_EQ(why.mCheck, eLevelCheck::kOverlap) << LevelCheckText(why.mCheck);
    EXPECT_EQ(why.mAt, 35u);
    EXPECT_EQ(std::memcmp(block.data(), bytes.data(), bytes.size()), 0);
}

TEST(LevelBlocks, LoadOnceThenUnloadForgetsTheZones)
{
    EXPECT_EQ(Level::Load(nullptr, 100, nullptr), nullptr);
    {
        Loaded w("rooms");
        ASSERT_NE(w.level, nullptr);
        EXPECT_STREQ(w.level->Name(), "rooms");
        EXPECT_EQ(w.level->NumCells(), 6u);
        EXPECT_EQ(w.level->Zones()[0].GetCell(5), &w.level->Cells()[5]);
        // A block is relocated once.
        LevelRefusal again;
        EXPECT_EQ(Level::Load(w.block.data(), w.block.size(), &again), nullptr);
        EXPECT_EQ(again.mCheck, eLevelCheck::kLoaded);
        EXPECT_NE(Zone::mZoneArrayStart, nullptr);
    }
    // Unloaded: no stale zone array, every query answers nothing.
    EXPECT_EQ(Zone::mZoneArrayStart, nullptr);
    EXPECT_FALSE(VisibilityModule::IsLevelLoaded());
    EXPECT_EQ(VisibilityModule::CellFromPoint(At(5, 1, 0)), CellMask::kNoCell);
    EXPECT_EQ(VisibilityModule::ZoneFromPoint(At(5, 1, 0)), -1);
    EXPECT_EQ(VisibilityModule::FindZone("Zone_Rooms"), nullptr);
    EXPECT_EQ(VisibilityModule::FindCell("room1"), nullptr);
    EXPECT_TRUE(VisibilityModule::CellMaskFromSphere(cVector(5, 1, 0, 100)).IsEmpty());
    VOQ::iZoneVisibility* vis = VisibilityModule::GetZoneVisibility();
    EXPECT_EQ(vis->FindZone(At(5, 1, 0)), nullptr);
    EXPECT_EQ(vis->GetZoneNum(), 0);
    EXPECT_EQ(VisibilityModule::GetZoneCount(), -1);
}

// ---- containment queries -------------------------------------------------------------------

TEST(LevelQueries, CellsZonesAndNames)
{
    ZdfrWriter::Level l = Loaded::DemoLevel("world1");
    // A fourth cell overlapping room 1 and a cell with a short name.
    l.cells.push_back(ZdfrWriter::BoxCell("CELL----overlap", At(5, 0, -5), At(15, 4, 5)));
    l.cells.push_back(ZdfrWriter::BoxCell("short", At(100, 0, 0), At(101, 1, 1)));
    Loaded w(l);
    ASSERT_NE(w.level, nullptr) << LevelCheckText(w.refusal.mCheck);
    // On a plane is inside; two cells: the lower index.
    EXPECT_EQ(VisibilityModule::CellFromPoint(At(10, 1, 0)), 0);
    EXPECT_EQ(VisibilityModule::CellFromPoint(At(12, 1, 0)), 1);
    EXPECT_EQ(VisibilityModule::CellFromPoint(At(12, 1, 0), 3), 3); // a good hint
    EXPECT_EQ(VisibilityModule::CellFromPoint(At(25, 1, 0), 3), 2); // a hint that misses
    EXPECT_EQ(VisibilityModule::CellFromPoint(At(25, 9, 0)), CellMask::kNoCell);
    EXPECT_EQ(Cells(VisibilityModule::CellMaskFromSphere(cVector(10, 1, 0, 1))), (std::vector<s32>{0, 1, 3}));
    CellMask hint;
    hint.SetBit(2);
    EXPECT_EQ(Cells(VisibilityModule::CellMaskFromPoint(hint, At(12, 1, 0))), std::vector<s32>{1});
    hint.SetBit(3);
    hint.SetBit(1);
    EXPECT_EQ(Cells(VisibilityModule::CellMaskFromPoint(hint, At(12, 1, 0))), (std::vector<s32>{1, 3}));
    EXPECT_EQ(VisibilityModule::CellFromCellMaskContainingPoint(hint, At(12, 1, 0)), 3);
    // quirk: the search stops at the first mask cell past the count.
    CellMask past = hint;
    past.SetBit(100);
    EXPECT_EQ(VisibilityModule::CellFromCellMaskContainingPoint(past, At(12, 1, 0)), CellMask::kNoCell);
    // Zones by point and by name, any case.
    EXPECT_EQ(VisibilityModule::ZoneFromPoint(At(25, 1, 0)), 2);
    EXPECT_EQ(VisibilityModule::FindZoneIndex("zone_world1"), 1);
    EXPECT_EQ(VisibilityModule::FindZone(""), nullptr);
    EXPECT_EQ(VisibilityModule::FindZone(nullptr), nullptr);
    const Zone* world = VisibilityModule::FindZone("ZONE_WORLD1");
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(VisibilityModule::FindCellInZone(world, At(15, 1, 0)), &w.level->Cells()[1]);
    EXPECT_EQ(VisibilityModule::FindCellInZone(world, At(5, 1, 0)), nullptr);
    EXPECT_EQ(VisibilityModule::DynamicCastToZone(world), world);
    EXPECT_EQ(VisibilityModule::DynamicCastToZone(reinterpret_cast<const u8*>(world) + 4), nullptr);
    EXPECT_EQ(VisibilityModule::DynamicCastToZone(&w.level->Cells()[0]), nullptr);
    // Cell names past their eight-character prefix; a shorter name matches
    // nothing (not even the empty name).
    EXPECT_EQ(VisibilityModule::FindCell("ROOM2"), &w.level->Cells()[2]);
    EXPECT_EQ(VisibilityModule::FindCell(""), nullptr);
    EXPECT_EQ(VisibilityModule::FindCell("t"), nullptr);
}

TEST(LevelQueries, OrientedBoxesFloodFromTheHintThroughEveryPortal)
{
    ZdfrWriter::Level l = Loaded::DemoLevel("rooms");
    l.cells[1].portals[1].flags = 0x10000; // closed: the flood goes through anyway
    Loaded w(l);
    ASSERT_NE(w.level, nullptr);
    cMatrix box;
    box.BuildTranslation(At(20, 1, 0));
    const cVector half(6, 1, 1, 0);
    CellMask hint;
    hint.SetBit(1);
    EXPECT_EQ(Cells(VisibilityModule::CellMaskFromOBBox(box, half, hint)), (std::vector<s32>{1, 2}));
    // A hint the box misses: every cell it touches.
    CellMask far;
    far.SetBit(5);
    EXPECT_EQ(Cells(VisibilityModule::CellMaskFromOBBox(box, half, far)), (std::vector<s32>{1, 2}));
    // Rotated a quarter turn about y the box reaches along z only.
    cMatrix turned;
    turned.BuildRotateY(1.5707964f);
    turned.SetTrans(At(25, 1, 0));
    EXPECT_EQ(Cells(VisibilityModule::CellMaskFromOBBox(turned, half, hint)), std::vector<s32>{2});
}

// ---- the cull ------------------------------------------------------------------------------

TEST(Cull, SixRoomsInARowShowFive)
{
    Loaded w("rooms");
    EXPECT_EQ(Cull(Looking(At(2, 1.5f, 0), kAlongX)), (std::vector<s32>{0, 1, 2, 3, 4}));
    // From room 1 the door behind is not traversed.
    EXPECT_EQ(Cull(Looking(At(12, 1.5f, 0), kAlongX)), (std::vector<s32>{1, 2, 3, 4, 5}));
    // Looking away from every door: the camera's cell alone.
    EXPECT_EQ(Cull(Looking(At(12, 1.5f, 0), cVector(0, 0, 1, 0))), std::vector<s32>{1});
    // A camera outside every cell sees nothing.
    EXPECT_TRUE(Cull(Looking(At(2, 10, 0), kAlongX)).empty());
    EXPECT_EQ(CVisibilityCull::GetNumVisibleTeleportalViews(), 1u);
}

TEST(Cull, AClosedPortalHidesWhatLiesBehindIt)
{
    ZdfrWriter::Level l = Loaded::DemoLevel("rooms");
    l.cells[2].portals[1].flags = 0x10000;
    Loaded w(l);
    EXPECT_EQ(Cull(Looking(At(2, 1.5f, 0), kAlongX)), (std::vector<s32>{0, 1, 2}));
}

TEST(Cull, APortalTheCameraStandsInIsTraversedWithTheParentsBox)
{
    Loaded w("rooms");
    // In the doorway, looking along the wall: the door's corners lie on both
    // sides of the near plane.
    const sRenderView view = Looking(At(10, 1.5f, 0), cVector(0, 0, 1, 0));
    bool made = true;
    SBoundingBox box;
    EXPECT_TRUE(GenerateClipBox(view, w.level->Cells()[0].GetPortal(0), made, box));
    EXPECT_FALSE(made);
    const std::vector<s32> seen = Cull(view);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], 0);
    EXPECT_EQ(seen[1], 1);
    // Wholly behind the camera: not seen.
    const sRenderView back = Looking(At(12, 1.5f, 0), kAlongX);
    EXPECT_FALSE(GenerateClipBox(back, w.level->Cells()[1].GetPortal(0), made, box));
}

TEST(Cull, AnOccluderHidesAPortalUntilASightLinePassesIt)
{
    ZdfrWriter::Level l = Loaded::DemoLevel("hall");
    // A panel at x 8 spanning y 0-3.5 and z -1.5-1.5 (kept axes y, z).
    l.cells[0].occluders[0].corners = {{0.0f, -1.5f}, {3.5f, -1.5f}, {3.5f, 1.5f}, {0.0f, 1.5f}};
    Loaded w(l);
    EXPECT_EQ(Cull(Looking(At(5, 1.5f, 0), kAlongX)), std::vector<s32>{0});
    EXPECT_EQ(Cull(Looking(At(5, 1.5f, 4), kAlongX)), (std::vector<s32>{0, 1}));
    // decision: an occluder whose every sight line runs along its plane
    // hides nothing.
    const Cell& hall = w.level->Cells()[0];
    Portal flat = hall.GetPortal(0);
    EXPECT_FALSE(PortalHiddenByOccluders(At(10, 1.5f, 0), flat, hall.Occluders(), hall.NumOccluders()));
}

TEST(Cull, NineTeleportalsMakeEightViewsAndTheRestDrawInTheCurrentOne)
{
    ZdfrWriter::Level l;
    l.cells.push_back(ZdfrWriter::BoxCell("CELL----hub", At(0, 0, -10), At(10, 4, 10)));
    for (int k = 0; k < 9; ++k)
    {
        const f32 z = -8.0f + 2.0f * static_cast<f32>(k);
        l.cells.push_back(
            ZdfrWriter::BoxCell("CELL----far" + std::to_string(k), At(100, 0, z), At(110, 4, z + 1)));
        ZdfrWriter::Teleportal t;
        t.portal = ZdfrWriter::WallPortal(10, 1, 3, z, z + 1, k + 1);
        t.toSister.BuildTranslation(cVector(90, 0, 0, 1));
        l.cells[0].teleportals.push_back(t);
    }
    Loaded w(l);
    ASSERT_NE(w.level, nullptr) << LevelCheckText(w.refusal.mCheck);
    // The teleported views set their region's projection.
    cRenderFrameWork::GetMe()->AppInit(0, nullptr);
    sRenderView view = Looking(At(1, 2, 0), kAlongX);
    view.mRegionHandle = RenderRegionManager::Create("cull", 0, 0, 640, 448, 0x36, -1, 7, 48, 800, 450);
    ASSERT_GE(view.mRegionHandle, 0);
    EXPECT_EQ(Cull(view).size(), 10u);
    EXPECT_EQ(CVisibilityCull::GetNumVisibleTeleportalViews(), 8u);
    for (s32 cell = 1; cell <= 7; ++cell)
    {
        const sRenderView* through = CVisibilityCull::GetTeleportalViewForCell(view, cell);
        EXPECT_EQ(through, &CVisibilityCull::GetTeleportalView(static_cast<u32>(cell))) << cell;
        EXPECT_NEAR(through->mCam.mPos.x, 91.0f, 1e-4f);
        EXPECT_NEAR(CVisibilityCull::GetTeleportalTransformFromCellToCell(0, cell).wa.x, 90.0f, 1e-3f);
    }
    EXPECT_EQ(CVisibilityCull::GetTeleportalViewForCell(view, 8), &CVisibilityCull::GetTeleportalView(0));
    EXPECT_EQ(CVisibilityCull::GetTeleportalViewForCell(view, 9), &CVisibilityCull::GetTeleportalView(0));
    EXPECT_EQ(CVisibilityCull::GetTeleportalViewForCell(view, 500), &CVisibilityCull::GetTeleportalView(0));
    // Another world's view is its own.
    sRenderView other = view;
    other.mWorldIndex = 1;
    EXPECT_EQ(CVisibilityCull::GetTeleportalViewForCell(other, 3), &other);
    EXPECT_EQ(CVisibilityCull::GetMatrixForCell(CellMask{}), nullptr);
}

TEST(Cull, CellsFrom128AreNoCell)
{
    ZdfrWriter::Level l;
    for (int i = 0; i < 130; ++i)
    {
        const f32 x = static_cast<f32>(i);
        l.cells.push_back(ZdfrWriter::BoxCell("CELL----c" + std::to_string(i), At(x, 0, 0), At(x + 1, 1, 1)));
        if (i > 0)
        {
            l.cells.back().portals.push_back(ZdfrWriter::WallPortal(x, 0, 1, 0, 1, i - 1));
        }
    }
    Loaded w(l);
    ASSERT_NE(w.level, nullptr) << LevelCheckText(w.refusal.mCheck);
    EXPECT_EQ(VisibilityModule::CellFromPoint(At(129.5f, 0.5f, 0.5f)), 129);
    EXPECT_TRUE(Cull(Looking(At(129.5f, 0.5f, 0.5f), cVector(-1, 0, 0, 0))).empty());
    // From cell 127 looking back: the flood never reaches past the mask.
    EXPECT_EQ(Cull(Looking(At(127.9f, 0.5f, 0.5f), cVector(-1, 0, 0, 0))).size(), 5u);
    cMatrix box;
    box.BuildTranslation(At(128, 0.5f, 0.5f));
    EXPECT_EQ(Cells(VisibilityModule::CellMaskFromOBBox(box, cVector(1.5f, 0.2f, 0.2f, 0), CellMask{})),
              (std::vector<s32>{126, 127}));
}

TEST(Cull, TheRenderUpdateDescribesTheLastFullView)
{
    {
        Loaded w("rooms");
        sRenderScene scene;
        scene.mViewCount = 3;
        scene.mViews[0] = Looking(At(2, 1.5f, 0), kAlongX);
        scene.mViews[1] = Looking(At(52, 1.5f, 0), cVector(0, 0, 1, 0));
        scene.mViews[2] = Looking(At(32, 1.5f, 0), kAlongX);
        scene.mViews[2].mViewType = RENDERVIEW_NONE;
        EXPECT_EQ(VisibilityModule::GetSingleton()->RenderUpdate(scene, cTime()), eCALL_SUCCESS);
        EXPECT_EQ(Cells(*VisibilityModule::GetVisibleCellMask()), std::vector<s32>{5});
    }
    // Unloading the level leaves no cell in view.
    EXPECT_TRUE(VisibilityModule::GetVisibleCellMask()->IsEmpty());
    EXPECT_STREQ(VisibilityModule::GetSingleton()->GetpModuleName(), "VisibilityModule");
    EXPECT_EQ(VisibilityModule::GetSingleton()->GetPriority(), -10);
}

} // namespace
