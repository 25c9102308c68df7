/*
 * Follows one token pack from its name into two slots of equal index, one in the normal and one in
 * the localised SSGToken group. The language service is installed only after the first check,
 * which needs it to be absent, and is taken out again at the end for the tests that follow.
 */
#include <gtest/gtest.h>

#include <string>

#include "streaming/ManagerStreamingPacks.h"
#include "streaming/StreamingGameServices.h"
#include "tests/streaming/StreamTestSupport.h"

namespace
{
using namespace VOQ;

const char* French()
{
    return "fr";
}

TEST(StreamingPacks, ATokenPackLoadsWithItsLocalisedCompanionIntoTheTokenTwins)
{
    StreamTest::EnsureGameSlots();
    TestDisc disc;
    VoqStack files(false);
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    ManagerStreamingPacks* packs = ManagerStreamingPacks::It();
    GlobalSlotManager* slots = GlobalSlotManager::It();
    const Slot* data = slots->GetSlotFromGroup(slots->GetSlotGroup(SlotGroupId("SSGToken"), eSST_NORMAL), 2);
    const Slot* localised =
        slots->GetSlotFromGroup(slots->GetSlotGroup(SlotGroupId("SSGToken"), eSST_LOCALISED), 2);

    char name[64];
    EXPECT_FALSE(packs->MakeLocalisedName("Tokens/A.str", name, sizeof(name))); // no language yet
    StreamingGameServices services;
    services.mpGetLanguage = French;
    SetStreamingGameServices(services);
    ASSERT_TRUE(packs->MakeLocalisedName("Tokens/A.str", name, sizeof(name)));
    EXPECT_STREQ(name, "Tokens/A/fr.str");
    // "Tokens/A/fr.str" has 15 characters and needs 16 bytes with its terminating zero.
    EXPECT_FALSE(packs->MakeLocalisedName("Tokens/A.str", name, 15)); // one short

    packs->Load(2, "Tokens/A.str");
    packs->Load(4, "Tokens/B.str"); // no such pack
    EXPECT_STREQ(packs->GetPackName(2), "Tokens/A.str");
    // The slot's hash matches the lower-case name, while GetPackName returns the text as it was
    // given.
    EXPECT_EQ(data->GetDesiredFileName().mHashCode, FileName("tokens/a.str").mHashCode);
    EXPECT_EQ(data->GetDesiredFilePriority(), 550);
    EXPECT_EQ(localised->GetDesiredFileName().mHashCode, FileName("tokens/a/fr.str").mHashCode);
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    EXPECT_EQ(localised->GetState(), Slot::ssReady);

    packs->LoadPreview(1, "Previews\\Board\\x.str"); // no preview group: nothing
    // The streams were run idle just before, so a pending stream here could only come from
    // LoadPreview.
    EXPECT_FALSE(AsyncStreamManager::GetSingleton()->StreamsPending());

    packs->UnloadAllSlots();
    EXPECT_STREQ(packs->GetPackName(2), "");
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    StreamTest::LoadUpdate();
    EXPECT_TRUE(data->IsEmpty());
    EXPECT_TRUE(localised->IsEmpty());
    SetStreamingGameServices(StreamingGameServices{});
}

} // namespace
