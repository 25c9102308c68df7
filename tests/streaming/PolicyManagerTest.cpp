/*
 * Checks how policies share out the slots of a group, and how the group keeps, reuses and unloads
 * them. Process lets the enabled policies ask in tracker order. Each call to AllocateSlot returns
 * a slot index, or -1 when the group is full, and the tracker's mask records the slots its policy
 * got. The files themselves are loaded by the LoadUpdate and RunUntilIdle that follow. The last
 * test drives a group directly, without policies. The slots outlive the tests, so each test
 * empties its group and uninitialises it before the local objects go.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "streaming/PolicyManager.h"
#include "tests/streaming/StreamTestSupport.h"

namespace
{
using namespace VOQ;

// Asks for its files in order, with the default priority.
class ListPolicy final : public iPolicy
{
public:
    void AllocateSlots(iPolicyManager* manager) override
    {
        // Cleared on each pass, so the results describe the latest Process only.
        results.clear();
        for (const std::string& f : files)
        {
            results.push_back(manager->AllocateSlot(FileName(f.c_str()), kDefaultPriority, nullptr));
        }
    }
    std::vector<std::string> files;
    std::vector<s32> results;
};

class TwoPolicies final : public iPolicyManager
{
public:
    // The order of the trackers is the order of asking, so first picks its slots before second.
    explicit TwoPolicies(iSlotGroupManager* group) : iPolicyManager(group)
    {
        mTrackers[0] = {0, &first};
        mTrackers[1] = {0, &second};
        Enable(true);
    }
    s32 GetPolicyNum() const override { return 2; }
    PolicyTracker* GetPolicies() override { return mTrackers; }
    u32 Mask(int i) const { return mTrackers[i].mSlotMask; }

    ListPolicy first;
    ListPolicy second;

private:
    PolicyTracker mTrackers[2];
};

class Policies : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StreamTest::EnsureGameSlots();
        ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    }
    void TearDown() override { EXPECT_GE(StreamTest::RunUntilIdle(), 0); }
    // One frame: the policies ask, then the load update places and loads.
    void Frame(iPolicyManager& manager)
    {
        manager.Process();
        StreamTest::LoadUpdate();
        ASSERT_GE(StreamTest::RunUntilIdle(), 0);
        StreamTest::LoadUpdate(); // the slots see their entries gone
    }
    static u32 Wanted(const Slot* slot) { return slot->GetDesiredFileName().mHashCode; }

    TestDisc disc;
    VoqStack files{false};
    GlobalSlotManager* slots = GlobalSlotManager::It();
};

TEST_F(Policies, SlotsGoOutInPolicyOrderAtFallingPrioritiesUntilTheGroupIsFull)
{
    iSlotGroupManager group(SlotGroupId("SSGToken"), eSST_NORMAL);
    TwoPolicies manager(&group);
    manager.Init();
    ASSERT_TRUE(group.IsManagerInitialised());
    manager.first.files = {"x.str", "y.str"};
    manager.second.files = {"y.str", "z.str", "w.str", "q.str"};

    manager.Process();
    EXPECT_EQ(manager.first.results, (std::vector<s32>{0, 1}));
    // The same file asked again takes no second slot; the fifth file finds none.
    EXPECT_EQ(manager.second.results, (std::vector<s32>{1, 2, 3, -1}));
    // Bit i stands for slot i. Slot 1 appears in both masks because both policies asked for y.
    EXPECT_EQ(manager.Mask(0), 0b0011u);
    EXPECT_EQ(manager.Mask(1), 0b1110u);
    // Each further slot gets a priority 4 lower, from 550 for slot 0 down to 538 for slot 3. The
    // repeated request for y uses up no step.
    const s32 expected[4] = {550, 546, 542, 538};
    for (s32 i = 0; i < 4; ++i)
    {
        EXPECT_EQ(group.GetSlotFilePriority(i), expected[i]) << i;
    }
    EXPECT_EQ(Wanted(group.GetSlot(3)), FileName("w.str").mHashCode);
    StreamTest::LoadUpdate();
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    EXPECT_TRUE(group.IsFileReady(FileName("z.str")));

    // Nobody asks: every slot is unloaded.
    manager.first.Enable(false);
    manager.second.Enable(false);
    Frame(manager);
    for (s32 i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(group.GetSlot(i)->IsEmpty()) << i;
    }
    EXPECT_FALSE(group.IsFileNeeded(FileName("z.str")));
    manager.UnInit();
    EXPECT_FALSE(group.IsManagerInitialised());
    // UnInit also detaches the group from the shared slot group, which would otherwise keep a
    // pointer to a local object.
    EXPECT_EQ(slots->GetSlotGroup(SlotGroupId("SSGToken"), eSST_NORMAL)->mSlotGroupManager, nullptr);
}

TEST_F(Policies, VirtualSlotsKeepResidentFilesAndRecycleTheLeastRecentlyAskedSlot)
{
    VirtualSlotGroupManager group(SlotGroupId("SSGAudio"));
    TwoPolicies manager(&group);
    manager.Init();
    manager.second.Enable(false);
    manager.first.files = {"a.str", "b.str", "c.str", "d.str"};
    Frame(manager);
    u32 held[4];
    // Notes which slot really holds which file, since the slot an asker sees by index need not be
    // the same one.
    for (s32 p = 0; p < 4; ++p)
    {
        held[p] = group.GetSlot(p)->GetCurrentFileName().mHashCode;
        EXPECT_EQ(group.GetSlot(p)->GetState(), Slot::ssReady);
    }
    // Searches the noted positions, not the present ones, so it still gives a file's old slot
    // after the list has changed. That is what lets the checks below prove that a file stayed put.
    auto slotOf = [&](const char* name)
    {
        for (s32 p = 0; p < 4; ++p)
        {
            if (held[p] == FileName(name).mHashCode)
            {
                return p;
            }
        }
        return -1;
    };
    const s32 cSlot = slotOf("c.str");
    ASSERT_GE(cSlot, 0);

    // The wanted list shifts: d, a and b stay where they are, e replaces c.
    manager.first.files = {"d.str", "e.str", "a.str", "b.str"};
    // Four files are wanted for four slots and three are already resident. Only the slot of c,
    // which is no longer asked for, is free to take e.
    manager.Process();
    StreamTest::LoadUpdate();
    EXPECT_EQ(group.GetSlot(slotOf("a.str"))->GetState(), Slot::ssReady);
    EXPECT_EQ(group.GetSlot(slotOf("d.str"))->GetState(), Slot::ssReady);
    EXPECT_EQ(Wanted(group.GetSlot(cSlot)), FileName("e.str").mHashCode);
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    for (const char* kept : {"a.str", "b.str", "d.str"})
    {
        EXPECT_EQ(group.GetSlot(slotOf(kept))->GetCurrentFileName().mHashCode, FileName(kept).mHashCode)
            << kept;
    }
    EXPECT_EQ(group.GetSlot(cSlot)->GetCurrentFileName().mHashCode, FileName("e.str").mHashCode);
    // The index follows the order of asking. e is second in the list, so it is found at 1 whatever
    // slot holds it.
    EXPECT_EQ(group.FindSlotIndx(FileName("e.str")), 1);
    EXPECT_TRUE(group.IsSlotAssociatedWithFile(1, FileName("e.str")));
    EXPECT_FALSE(group.IsBusy());

    group.Reset(nullptr);
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    StreamTest::LoadUpdate();
    for (s32 p = 0; p < 4; ++p)
    {
        EXPECT_TRUE(group.GetSlot(p)->IsEmpty()) << p;
    }
    // Reset drops the link between index and file as well as the loaded data.
    EXPECT_EQ(group.FindSlotIndx(FileName("a.str")), -1);
    manager.UnInit();
}

TEST_F(Policies, FlushUnloadsSlotsNotAskedForInTheLastFiveFrames)
{
    iSlotGroupManager group(SlotGroupId("SSGMission"), eSST_LOCALISED);
    ASSERT_TRUE(group.Init());
    group.SetSlot(0, FileName("m/one.str"), kDefaultPriority, nullptr);
    group.SetSlot(1, FileName("m/two.str"), 5, nullptr);
    // The default priority depends on the group: it gives 700 here and 550 for the first slot of
    // SSGToken.
    EXPECT_EQ(group.GetSlotFilePriority(0), 700);
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    // Six updates pass without a request for slot 0, one more than the five that Flush tolerates,
    // while slot 1 is asked for before each of them.
    for (int i = 0; i < 6; ++i)
    {
        group.SetSlot(1, FileName("m/two.str"), 5, nullptr); // asked every frame
        StreamTest::LoadUpdate();
    }
    group.Flush();
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    // One more update after the unload lets the slot notice that its entry is gone before it is
    // checked.
    StreamTest::LoadUpdate();
    EXPECT_TRUE(group.GetSlot(0)->IsEmpty());
    EXPECT_TRUE(group.IsFileReady(FileName("m/two.str")));
    group.Reset(nullptr);
    EXPECT_TRUE(group.UnInit());
}

} // namespace
