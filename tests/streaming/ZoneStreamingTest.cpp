/*
 * Tests how wanted zones are matched to the four slots of one group and how a policy manager
 * chooses those zones. SetSlot fills an entry of the wanted list; an update then places entries in
 * slots, and load updates stream the zones' files. Entry numbers and slot numbers are separate:
 * mAssignedSlot leads from an entry to its slot, and a slot's user data names the zone it holds.
 * In the manager tests Process runs the policy, whose AllocateSlot calls end in SetSlot.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "streaming/ZonePolicyManager.h"
#include "tests/streaming/FakeVisibility.h"
#include "tests/streaming/StreamTestSupport.h"

namespace
{
using namespace VOQ;
using StreamTest::FakeVisibility;

class ZoneStreaming : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StreamTest::EnsureGameSlots();
        ASSERT_GE(StreamTest::RunUntilIdle(), 0);
        for (const char* name : {"zones/a.str", "zones/b.str", "zones/c.str", "zones/d.str", "zones/e.str"})
        {
            vis.AddZone(name);
        }
        vis.MakeCurrent();
        ASSERT_TRUE(group.Init());
        ASSERT_EQ(group.GetSlotNum(), 4);
    }
    // The slots belong to a singleton and hold pointers to zones of vis, so the streams must
    // settle here, while vis still exists; UnInit comes after that.
    void TearDown() override
    {
        group.Reset(nullptr);
        EXPECT_GE(StreamTest::RunUntilIdle(), 0);
        StreamTest::LoadUpdate();
        EXPECT_TRUE(group.UnInit());
    }
    // A load update (placement and loading), run until every stream is in.
    static void Load()
    {
        StreamTest::LoadUpdate();
        ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    }
    // Placement only: the slots' frame and the group's update, nothing loads.
    void Place() { slots->Update(); }
    // Looks in the slots themselves, not in the wanted list, so it also finds a zone that is no
    // longer wanted; -1 if no slot holds it.
    s32 SlotHolding(const Visibility::Zone* zone) const
    {
        for (s32 p = 0; p < group.GetSlotNum(); ++p)
        {
            if (group.GetSlot(p)->GetUserData() == zone)
            {
                return p;
            }
        }
        return -1;
    }
    s32 Assigned(s32 entry) const { return group.GetDesiredZone(entry)->mAssignedSlot; }

    TestDisc disc;
    VoqStack files{false};
    FakeVisibility vis;
    ZoneSlotGroupManager group{SlotGroupId("SSGToken")}; // four slots
    GlobalSlotManager* slots = GlobalSlotManager::It();
};

TEST_F(ZoneStreaming, ZonesStayInTheirSlotsAndANewZoneTakesTheOneNoLongerWanted)
{
    for (s32 i = 0; i < 4; ++i)
    {
        group.SetSlot(i, vis.Z(i), 100);
    }
    Load();
    s32 held[4];
    for (s32 i = 0; i < 4; ++i)
    {
        held[i] = SlotHolding(vis.Z(i));
        ASSERT_GE(held[i], 0) << i;
        EXPECT_TRUE(group.IsZoneResident(vis.Z(i), true)) << i;
    }
    EXPECT_EQ(group.GetSlot(held[2])->GetCurrentFileName().mHashCode, FileName("zones/c.str").mHashCode);

    // The wanted zones shift: d, a and b stay put, e replaces c.
    group.SetSlot(0, vis.Z(3), 100);
    // Entry 1 used to be b, which moves to entry 3: a new entry number must not move a loaded zone
    // to another slot.
    group.SetSlot(1, vis.Z(4), 100);
    group.SetSlot(2, vis.Z(0), 100);
    group.SetSlot(3, vis.Z(1), 100);
    StreamTest::LoadUpdate();
    EXPECT_EQ(group.GetSlot(held[2])->GetDesiredFileName().mHashCode, FileName("zones/e.str").mHashCode);
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    EXPECT_EQ(SlotHolding(vis.Z(4)), held[2]);
    for (s32 kept : {0, 1, 3})
    {
        EXPECT_EQ(SlotHolding(vis.Z(kept)), held[kept]) << kept;
    }
    EXPECT_FALSE(group.IsZoneResident(vis.Z(2), false));
    // This is the entry number: e was asked for at entry 1, although it lies in slot held[2].
    EXPECT_EQ(group.FindSlotIndx(vis.Z(4)), 1);
    EXPECT_EQ(group.FindSlotIndx(vis.Z(2)), -1);
    EXPECT_EQ(group.FindSlotIndx(static_cast<const Visibility::Zone*>(nullptr)), -1);
}

TEST_F(ZoneStreaming, APriorityChangeAloneClearsThePlacementAndReissuesTheLoad)
{
    group.SetSlot(0, vis.Z(0), 100);
    Place();
    const s32 slot = Assigned(0);
    ASSERT_GE(slot, 0);
    EXPECT_TRUE(group.IsSlotBusy(0));
    EXPECT_EQ(group.GetSlot(slot)->GetDesiredFilePriority(), 100);

    group.SetSlot(0, vis.Z(0), 120);
    // The new priority drops the placement at once; the next update finds the same slot again and
    // issues the request at 120.
    EXPECT_EQ(Assigned(0), -1);
    Place();
    EXPECT_EQ(Assigned(0), slot);
    EXPECT_EQ(group.GetSlot(slot)->GetDesiredFilePriority(), 120);
    EXPECT_EQ(group.GetSlot(slot)->GetDesiredFileName().mHashCode, FileName("zones/a.str").mHashCode);
}

TEST_F(ZoneStreaming, MovieSlotsNeitherReceiveNewZonesNorAreRefreshed)
{
    for (s32 i = 0; i < 4; ++i)
    {
        group.SetSlot(i, vis.Z(i), 100);
    }
    Load();
    s32 inSlot[4]; // entry of the zone each slot holds
    for (s32 i = 0; i < 4; ++i)
    {
        inSlot[SlotHolding(vis.Z(i))] = i;
    }
    int movie = 0;
    group.SetFMVContext(&movie);
    EXPECT_TRUE(group.IsSlotFMVLocked(0));
    EXPECT_TRUE(group.IsSlotFMVLocked(1));
    EXPECT_FALSE(group.IsSlotFMVLocked(2));
    const u32 stamp0 = group.GetSlot(0)->GetTimeStamp();
    const u32 stamp1 = group.GetSlot(1)->GetTimeStamp();

    // The zone in slot 0 gives way to e; unlocked, e would go to slot 0.
    group.SetSlot(inSlot[0], vis.Z(4), 100);
    Place();
    EXPECT_EQ(Assigned(inSlot[0]), -1);
    // Nothing changed for this entry and its zone still lies in slot 1, yet a locked slot counts
    // as no placement.
    EXPECT_EQ(Assigned(inSlot[1]), -1);
    EXPECT_EQ(Assigned(inSlot[2]), 2);
    EXPECT_EQ(Assigned(inSlot[3]), 3);
    EXPECT_EQ(group.GetSlot(0)->GetTimeStamp(), stamp0);
    EXPECT_EQ(group.GetSlot(1)->GetTimeStamp(), stamp1);
    EXPECT_FALSE(group.GetSlot(0)->IsBusy());
    EXPECT_FALSE(group.IsBusy());

    group.SetFMVContext(nullptr);
    group.SetSlot(inSlot[0], vis.Z(4), 90);
    Place();
    EXPECT_EQ(Assigned(inSlot[0]), 0);
    EXPECT_EQ(group.GetSlot(0)->GetDesiredFileName().mHashCode, FileName("zones/e.str").mHashCode);
}

TEST_F(ZoneStreaming, ResidencyAndCellsCountOnlyZonesWhoseSlotHasFinishedLoading)
{
    // Cell indices from the level data; those outside 0-127 have no bit.
    vis.zones[0].cells = {0, 5, 127, 128, -1};
    vis.zones[1].cells = {64};
    group.SetSlot(0, vis.Z(0), 100);
    group.SetSlot(1, vis.Z(1), 100);
    Place();
    EXPECT_TRUE(group.IsBusy());
    EXPECT_FALSE(group.IsZoneResident(vis.Z(0), false));
    EXPECT_TRUE(group.GetResidentCells().IsEmpty());

    Load();
    EXPECT_TRUE(group.IsZoneResident(vis.Z(0), true));
    Visibility::CellMask expected;
    // Each word has 32 bits: cells 0 and 5 give 1 + 32 = 0x21 in word 0, cell 64 is bit 0 of word
    // 2, and cell 127 is bit 31 of word 3. Cells 128 and -1 leave no trace.
    expected.mBits[0] = 0x21u;
    expected.mBits[2] = 0x1u;
    expected.mBits[3] = 0x80000000u;
    EXPECT_EQ(group.GetResidentCells(), expected);

    // Residency alone is not enough: without a current level the mask is empty, though both zones
    // are still loaded.
    vis.current = nullptr;
    EXPECT_TRUE(group.GetResidentCells().IsEmpty());
    vis.MakeCurrent();

    // No longer wanted: resident, but not strictly.
    group.SetSlot(0, static_cast<const Visibility::Zone*>(nullptr), -1);
    EXPECT_TRUE(group.IsZoneResident(vis.Z(0), false));
    EXPECT_FALSE(group.IsZoneResident(vis.Z(0), true));

    // ClearSlot goes further than emptying an entry: zone 1 leaves the wanted list at once and its
    // slot is then emptied by the load updates, while zone 0, merely unwanted, stays loaded.
    group.ClearSlot(vis.Z(1));
    EXPECT_EQ(group.FindSlotIndx(vis.Z(1)), -1);
    Load();
    StreamTest::LoadUpdate();
    EXPECT_FALSE(group.IsZoneResident(vis.Z(1), false));
    EXPECT_EQ(SlotHolding(vis.Z(1)), -1);
    EXPECT_TRUE(group.IsZoneResident(vis.Z(0), false));
}

TEST_F(ZoneStreaming, AZoneWithoutAStreamNameIsNotLoaded)
{
    // Filled with x so that a lacking terminator would show: zones/a.str must be cut to three
    // characters plus the terminator.
    char name[4] = {'x', 'x', 'x', 'x'};
    group.GenerateStreamNameForZone(name, sizeof name, vis.Z(0));
    EXPECT_STREQ(name, "zon");
    group.GenerateStreamNameForZone(name, sizeof name, nullptr);
    EXPECT_STREQ(name, "");

    const int unnamed = vis.AddZone("");
    group.SetSlot(0, vis.Z(unnamed), 100);
    Place();
    EXPECT_EQ(Assigned(0), -1);
    EXPECT_FALSE(group.IsBusy());
    group.ReloadSlot(0);
    EXPECT_FALSE(group.IsBusy());
}

// A manager over the four slots: zones in the order asked, at falling priorities.
class FourZoneManager final : public iZonePolicyManager
{
public:
    FourZoneManager(ZoneSlotGroupManager* group, FakeVisibility& vis) : iZonePolicyManager(group), mVis(vis)
    {
        mTrackers[0] = {0, NeighborZonePolicy::It()};
        Enable(true);
    }
    s32 GetPolicyNum() const override { return 1; }
    PolicyTracker* GetPolicies() override { return mTrackers; }
    using iZonePolicyManager::AllocateSlot;
    // Notes the request before the check for room, so asked also lists refused zones. Granted
    // zones take entries 0 to 3 at priorities 100, 99, 98 and 97; -1 tells the policy there is no
    // room.
    s32 AllocateSlot(const Visibility::Zone* zone, s32 priority) override
    {
        EXPECT_EQ(priority, kDefaultPriority);
        asked.push_back(mVis.GetZoneIndex(zone));
        if (IsAllSlotAllocated())
        {
            return -1;
        }
        const s32 slot = mAllocatedSlotNum++;
        mZoneSlotGroupManager->SetSlot(slot, zone, 100 - slot);
        return slot;
    }
    std::vector<int> asked;

private:
    FakeVisibility& mVis;
    PolicyTracker mTrackers[1];
};

struct NeighbourCase
{
    const char* what;
    std::vector<int> loadOrder; // from the tracked zone 0
    std::vector<int> asked;
    std::vector<int> wanted; // zone of each entry, -1 none
};

class NeighbourOrder : public ZoneStreaming, public ::testing::WithParamInterface<NeighbourCase>
{
};

TEST_P(NeighbourOrder, ZonesAreAskedInLoadOrderAndTheTrackedZoneIsNeverLeftOut)
{
    const NeighbourCase& c = GetParam();
    vis.zones[0].loadOrder = c.loadOrder;
    FourZoneManager manager(&group, vis);
    manager.Init();
    manager.SetTrackedZone(vis.Z(0));
    manager.Process();
    EXPECT_EQ(manager.asked, c.asked);
    for (s32 i = 0; i < 4; ++i)
    {
        const Visibility::Zone* zone = group.GetDesiredZone(i)->mDesiredZone;
        EXPECT_EQ(zone ? vis.GetZoneIndex(zone) : -1, c.wanted[static_cast<size_t>(i)]) << i;
        if (zone == nullptr)
        {
            EXPECT_EQ(group.GetDesiredZone(i)->mPriority, -1) << i;
        }
    }
    // An order that lacks zone 0 does not get it added, even with an entry to spare, so the
    // expected answer is read from the wanted list.
    const bool trackedWanted = std::find(c.wanted.begin(), c.wanted.end(), 0) != c.wanted.end();
    EXPECT_EQ(manager.IsSlotAllocated(vis.Z(0)), trackedWanted);
    manager.UnInit();
    // TearDown still calls Reset and UnInit on the group and expects success, so the group is
    // initialised again after the manager's UnInit.
    EXPECT_TRUE(group.Init());
}

// In "tracked second" zone 4 is asked for and refused, as four zones are in. In "tracked last"
// three are in when 4 comes up, so it is passed over unasked and the last entry is kept for
// tracked zone 0.
INSTANTIATE_TEST_SUITE_P(
    Zones, NeighbourOrder,
    ::testing::Values(NeighbourCase{"tracked second", {1, 0, 2, 3, 4}, {1, 0, 2, 3, 4}, {1, 0, 2, 3}},
                      NeighbourCase{"tracked last", {1, 2, 3, 4, 0}, {1, 2, 3, 0}, {1, 2, 3, 0}},
                      NeighbourCase{"enough slots", {1, 2, 3}, {1, 2, 3}, {1, 2, 3, -1}},
                      NeighbourCase{"short order", {0, 2}, {0, 2}, {0, 2, -1, -1}}),
    [](const ::testing::TestParamInfo<NeighbourCase>& p)
    {
        std::string name = p.param.what;
        // GoogleTest takes only letters, digits and underscores in these names, so "tracked last"
        // becomes tracked_last.
        for (char& ch : name)
        {
            ch = ch == ' ' ? '_' : ch;
        }
        return name;
    });

TEST_F(ZoneStreaming, TheZonePassPublishesCellsAndRunsPoliciesOnlyWithALevel)
{
    vis.zones[1].cells = {3};
    vis.zones[1].loadOrder = {1};
    vis.zones[2].loadOrder = {2, 1};
    FourZoneManager manager(&group, vis);
    manager.Init();

    // The tracked point lies in zone 1.
    manager.SetTrackedPosition(cVector(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(manager.GetTrackedZone(), vis.Z(1));
    vis.current = nullptr;
    EXPECT_EQ(manager.GetTrackedZone(), nullptr);
    // Without a level the pass still publishes a cell mask, which the count shows, but no zone is
    // asked for.
    const int before = vis.publishCount;
    manager.Process();
    EXPECT_EQ(vis.publishCount, before + 1);
    EXPECT_TRUE(manager.asked.empty());

    vis.MakeCurrent();
    manager.Process();
    EXPECT_EQ(manager.asked, (std::vector<int>{1}));
    Load();
    // Zone 1 counts as resident only after its load, so another pass is needed to publish cell 3.
    manager.Process();
    Visibility::CellMask cells;
    cells.SetBit(3);
    EXPECT_EQ(vis.published, cells);

    // The load order is asked relative to the zone tracked before.
    manager.SetTrackedZone(vis.Z(2));
    // Cleared so that the first pair belongs to the next pass: zone 2 asked relative to zone 1.
    vis.orderAsked.clear();
    manager.Process();
    ASSERT_FALSE(vis.orderAsked.empty());
    EXPECT_EQ(vis.orderAsked[0], std::make_pair(2, 1));
    EXPECT_EQ(NeighborZonePolicy::It()->GetLastTrackedZone(), vis.Z(1));
    manager.UnInit();
    EXPECT_TRUE(group.Init());
}

} // namespace
