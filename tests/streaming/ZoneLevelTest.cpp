// Zone streaming over a real visibility level from a fixture disc: the
// chapter bundle holds the level writer's "world1" (zones "Zone_North",
// "Zone_World1" and "Zone_South" in a row) as a "ZDFR" asset; streamed in, the
// level handler makes it the visibility module's current level, the zone
// manager loads the bundle of the zone that holds the tracked position, then
// the next zone of its row once the position moves there; once the chapter
// unloads every query answers nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "renderframework/Visibility/VisibilityModule.h"
#include "streaming/ChapterManager.h"
#include "streaming/YXZoneManager.h"
#include "tests/streaming/StreamTestSupport.h"
#include "tools/writers/ZdfrWriter.h"

namespace
{
using namespace VOQ;

// Runs the stream until nothing is pending, with the zone pass and the load
// updates the frame loop would make around it.
void Settle(YXZoneManager* zones)
{
    zones->Process();
    StreamTest::LoadUpdate();
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    StreamTest::LoadUpdate();
}

TEST(ZoneLevels, AChapterLevelDrivesZoneStreamingUntilTheChapterUnloads)
{
    TestDisc disc;
    VoqStack files{false};
    StreamTest::EnsureGameSlots();
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    SetZoneVisibility(Visibility::VisibilityModule::GetZoneVisibility());
    YXZoneManager* zones = YXZoneManager::It();
    zones->Init();
    ChapterManager chapters;
    chapters.Initialise(SlotGroupId("SSGChapter"));

    ZdfrWriter::Level description;
    ASSERT_TRUE(ZdfrWriter::Demo("world1", description));
    disc.Write("Chapters/L.rpk", StreamTest::PackLiteral(StreamTest::Container(
                                     {{"world1.ZDFR", ZdfrWriter::Write(description)}})));
    for (const char* zone : {"Zone_North", "Zone_World1", "Zone_South"})
    {
        disc.Write(std::string("Chapters/L/Zones/") + zone + ".rpk",
                   StreamTest::PackLiteral(StreamTest::Container({{"note.TXT", {'z', 'o', 'n', 'e'}}})));
    }
    iZoneVisibility* vis = GetZoneVisibility();
    EXPECT_EQ(vis->GetCurrentLevel(), nullptr);
    chapters.STARTLoadChapter("L");
    Settle(zones);
    ASSERT_NE(vis->GetCurrentLevel(), nullptr);
    EXPECT_EQ(vis->GetZoneNum(), 3);
    EXPECT_EQ(Visibility::VisibilityModule::GetZoneCount(), 3);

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
    // What the game's zone wait asks before the game starts.
    EXPECT_EQ(zones->FindZone("Zone_World1"), world);

    // Tracked, the zone's own bundle streams into the one zone slot; moved on
    // into the next room of the row, that zone's bundle takes the slot.
    zones->SetTrackedPosition(cVector(15, 1, 0, 1));
    Settle(zones);
    EXPECT_EQ(zones->GetTrackedZone(), world);
    EXPECT_TRUE(zones->IsZoneResident(world, true));
    Visibility::Zone* north = vis->FindZone(cVector(5, 1, 0, 1));
    ASSERT_EQ(north, vis->GetZone(0));
    zones->SetTrackedPosition(cVector(5, 1, 0, 1));
    Settle(zones);
    Settle(zones);
    EXPECT_EQ(zones->GetTrackedZone(), north);
    EXPECT_TRUE(zones->IsZoneResident(north, true));
    EXPECT_FALSE(zones->IsZoneResident(world, true));

    // The chapter unloads: no level, no zone array, every query none.
    chapters.STARTUnLoadChapter();
    zones->UnloadAllZones();
    zones->SetTrackedZone(nullptr);
    Settle(zones);
    EXPECT_EQ(vis->GetCurrentLevel(), nullptr);
    EXPECT_EQ(Visibility::Zone::mZoneArrayStart, nullptr);
    EXPECT_EQ(vis->FindZone(cVector(15, 1, 0, 1)), nullptr);
    EXPECT_EQ(vis->FindZone("Zone_World1"), nullptr);
    EXPECT_EQ(zones->FindZone("Zone_World1"), nullptr);
    EXPECT_EQ(vis->FindZoneIndex("Zone_World1"), -1);
    EXPECT_EQ(vis->DynamicCastToZone(world), nullptr);
    EXPECT_EQ(vis->GetZoneNum(), 0);
    EXPECT_EQ(vis->GetZone(0), nullptr);
    EXPECT_EQ(Visibility::VisibilityModule::GetZoneCount(), -1);
    zones->Enable(false);
    zones->UnInit();
    SetZoneVisibility(nullptr);
}

} // namespace
