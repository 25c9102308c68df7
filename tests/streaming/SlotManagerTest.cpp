/*
 * Checks how names become hashes and how the slot manager finds slots by group and takes load
 * requests. The game's table is set up once for the fixture and lives in the singleton behind
 * GlobalSlotManager::It(), so the fixture's tests share its slots. A lookup goes from a group name
 * and type to a handle, then to a slot and its id, which SlotLoad takes.
 */
#include <gtest/gtest.h>

#include <string>

#include "streaming/GlobalSlotManager.h"
#include "streaming/StreamNames.h"
#include "streaming/YXStreamSetup.h"

namespace
{
using namespace VOQ;

TEST(StreamNames, SlotGroupIdsAndFileNamesHashWithDjb2)
{
    EXPECT_EQ(SlotGroupId("SSGAudio").mGroupID, 0xB4A55EA4u);
    EXPECT_NE(SlotGroupId("ssgaudio").mGroupID, 0xB4A55EA4u); // case counts
    EXPECT_EQ(HashName(""), 0u);
    EXPECT_EQ(HashName(nullptr), 0u);
    // As a signed char 0xE9 is -23, so one djb2 step gives 5381 * 33 - 23 = 177550; an unsigned
    // byte would add 233 instead.
    EXPECT_EQ(HashName("\xE9"), 5381u * 33u - 23u); // the byte is signed

    const FileName plain("game/localised/fr.str");
    // Must reach the same hash as the plain spelling: leading separators go, backslashes become
    // slashes, a doubled slash shrinks to one and capitals are lowered.
    const FileName messy("\\\\Game\\Localised//FR.str");
    EXPECT_STREQ(messy.mFileName, "game/localised/fr.str");
    EXPECT_EQ(messy.mHashCode, plain.mHashCode);
    EXPECT_EQ(FileName(nullptr).mHashCode, 0u);
    // A 300-character name is cut: index 126 must already hold the terminator.
    EXPECT_EQ(FileName(std::string(300, 'a').c_str()).mFileName[126], '\0');
}

class GameSlots : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { YXStreamSlotSetup(); }
    GlobalSlotManager* slots = GlobalSlotManager::It();
};

TEST_F(GameSlots, TheEightRowsMakeTwelveGroupsOfTwentySevenSlots)
{
    EXPECT_EQ(slots->GetSlotCount(), 27);
    EXPECT_EQ(slots->GetSlotGroupCount(), 12); // eight groups and four localised twins
    // A second table is refused.
    EXPECT_FALSE(slots->Init(GetGameStreamDefinitions(), kGameStreamDefinitionCount));

    const SlotGroupHandle global = slots->GetSlotGroup(SlotGroupId("SSGGlobal"), eSST_NORMAL);
    const SlotGroupHandle localised = slots->GetSlotGroup(SlotGroupId("SSGGlobal"), eSST_LOCALISED);
    ASSERT_NE(global, nullptr);
    ASSERT_NE(localised, nullptr);
    EXPECT_EQ(slots->GetSlotGroupSize(global), 1);
    EXPECT_EQ(slots->GetSlotGroupBasePriority(global), 900);
    // The four audio slots come first; the localised twin follows its group.
    EXPECT_EQ(slots->GetSlotFromGroup(global, 0)->GetSlotId().mSlotIDValue, 4);
    EXPECT_EQ(slots->GetSlotFromGroup(localised, 0)->GetSlotId().mSlotIDValue, 5);
    EXPECT_EQ(slots->GetSlotFromGroup(global, 1), nullptr);
    EXPECT_EQ(slots->GetSlotFromGroup(nullptr, 0), nullptr);

    // Groups not in the table do not exist.
    EXPECT_EQ(slots->GetSlotGroup(SlotGroupId("SSGPreview"), eSST_NORMAL), nullptr);
    EXPECT_EQ(slots->GetSlotGroup(SlotGroupId("SSGEvent"), eSST_LOCALISED), nullptr);
    EXPECT_EQ(slots->GetSlotGroupSize(nullptr), 0);
}

TEST_F(GameSlots, ALoadRequestIsTakenAtTheGroupsPriorityAndStaysPending)
{
    const SlotGroupHandle zone = slots->GetSlotGroup(SlotGroupId("SSGZone"), eSST_NORMAL);
    Slot* slot = slots->GetSlotFromGroup(zone, 0);
    ASSERT_NE(slot, nullptr);
    // The count is compared as a difference, and its old value is also the index of the new
    // request.
    const u32 requests = GetSlotLoadRequestCount();
    EXPECT_TRUE(SlotLoad(slot->GetSlotId(), "Zones/Z1.str", nullptr, nullptr));
    EXPECT_TRUE(slot->IsBusy());
    // SlotLoad is given no priority; 300 comes from the slot's group.
    EXPECT_EQ(slot->GetDesiredFilePriority(), 300);
    EXPECT_EQ(slot->GetDesiredFileName().mHashCode, FileName("zones/z1.str").mHashCode);
    ASSERT_EQ(GetSlotLoadRequestCount(), requests + 1);
    EXPECT_STREQ(GetSlotLoadRequest(requests)->mFileName, "zones/z1.str");

    slots->Update();
    EXPECT_TRUE(slot->IsBusy()); // the stream loader has not run it

    SlotId outside;
    // The 27 slots have ids 0 to 26, so 27 is the first id past the end and must add no request.
    outside.mSlotIDValue = 27;
    EXPECT_FALSE(SlotLoad(outside, "Zones/Z1.str", nullptr, nullptr));
    EXPECT_EQ(GetSlotLoadRequestCount(), requests + 1);
}

} // namespace
