// Zone streaming over a real visibility level: the level writer's "world1"
// (zones "Zone_North", "Zone_World1" and "Zone_South" in a row) arrives as a
// "ZDFR" asset through the level handler, becomes the visibility module's current level, and the zone
// manager finds the tracked position's zone and its load order through it;
// once the asset unloads every query answers nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "renderframework/Visibility/VisibilityModule.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"
#include "streaming/YXZoneManager.h"
#include "tests/renderframework/ModelTestSupport.h"
#include "tests/streaming/StreamTestSupport.h"
#include "tools/writers/ZdfrWriter.h"

namespace
{
using namespace VOQ;

TEST(ZoneLevels, ALevelAssetDrivesZoneStreamingUntilItUnloads)
{
    TestDisc disc;
    VoqStack files{false};
    StreamTest::EnsureGameSlots();
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    SetZoneVisibility(Visibility::VisibilityModule::GetZoneVisibility());
    YXZoneManager* zones = YXZoneManager::It();
    zones->Init();

    ZdfrWriter::Level description;
    ASSERT_TRUE(ZdfrWriter::Demo("world1", description));
    ModelTest::ConsoleBlock level(ZdfrWriter::Write(description));
    cPloskFileIdentifier id;
    id.SetFileName("world1.ZDFR", cPloskFileIdentifier::HashBaseName("world1"),
                   cPloskFileIdentifier::HashExtension("ZDFR"));
    ASSERT_TRUE(gPloskAssetManager.AssetLoad(level.data(), level.size(), &id));
    iZoneVisibility* vis = GetZoneVisibility();
    ASSERT_NE(vis->GetCurrentLevel(), nullptr);
    EXPECT_EQ(vis->GetZoneNum(), 3);

    // The position in the middle room is in "Zone_World1"; its load order
    // from nowhere is itself, then its neighbours.
    Visibility::Zone* world = vis->FindZone(cVector(15, 1, 0, 1));
    ASSERT_NE(world, nullptr);
    EXPECT_STREQ(vis->GetZoneName(world), "Zone_World1");
    EXPECT_EQ(vis->FindZone("zone_world1"), world);
    EXPECT_EQ(vis->GetZoneIndex(world), 1);
    EXPECT_EQ(vis->GetZoneCellNum(world), 1);
    EXPECT_EQ(vis->GetZoneCellIndex(world, 0), 1);
    EXPECT_STREQ(vis->GetCellName(vis->FindCellInZone(world, cVector(15, 1, 0, 1))), "CELL----room1");
    EXPECT_EQ(vis->GetZoneLoadOrder(world, nullptr, 0), world);
    EXPECT_EQ(vis->GetZoneLoadOrder(world, nullptr, 1), vis->GetZone(0));
    EXPECT_EQ(vis->GetZoneLoadOrder(world, vis->GetZone(2), 1), vis->GetZone(2));
    EXPECT_EQ(vis->GetZoneLoadOrder(world, nullptr, 3), nullptr);

    // Tracked, the zone's own bundle streams into the one zone slot.
    disc.Write("Chapters/L/Zones/Zone_World1.rpk",
               StreamTest::PackLiteral(StreamTest::Container({{"note.TXT", {'z', 'o', 'n', 'e'}}})));
    zones->SetLevelName("L");
    zones->Enable(true);
    zones->SetTrackedZone(world);
    zones->Process();
    EXPECT_EQ(zones->GetTrackedZone(), world);
    EXPECT_EQ(zones->GetSlotGroupManager()->GetDesiredZone(0)->mDesiredZone, world);
    StreamTest::LoadUpdate();
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    StreamTest::LoadUpdate();
    EXPECT_TRUE(zones->IsZoneResident(world, true));

    zones->UnloadAllZones();
    zones->SetTrackedZone(nullptr);
    zones->SetLevelName(nullptr);
    zones->Enable(false);
    zones->Process();
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    StreamTest::LoadUpdate();
    zones->UnInit();

    // The level's asset unloads: no level, no zone array, every query none.
    gPloskAssetManager.AssetUnLoad(level.data(), level.size(), &id);
    EXPECT_EQ(vis->GetCurrentLevel(), nullptr);
    EXPECT_EQ(Visibility::Zone::mZoneArrayStart, nullptr);
    EXPECT_EQ(vis->FindZone(cVector(15, 1, 0, 1)), nullptr);
    EXPECT_EQ(vis->FindZone("Zone_World1"), nullptr);
    EXPECT_EQ(vis->FindZoneIndex("Zone_World1"), -1);
    EXPECT_EQ(vis->DynamicCastToZone(world), nullptr);
    EXPECT_EQ(vis->GetZoneNum(), 0);
    EXPECT_EQ(vis->GetZone(0), nullptr);
    EXPECT_EQ(Visibility::VisibilityModule::GetZoneCount(), -1);
    SetZoneVisibility(nullptr);
}

} // namespace
