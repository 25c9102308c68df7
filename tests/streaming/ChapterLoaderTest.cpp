/*
 * Drives the chapter manager and the streaming packs and checks what they ask of the slots. Where
 * loading is checked, a test takes the SlotLoad request count before a call and compares the
 * requests added after it. Language and game flow come from callbacks installed as services, which
 * share two variables with the tests. The managers and slots are singletons that outlive a test,
 * so a test that loads something unloads it and runs the streams idle before it ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "streaming/ChapterManager.h"
#include "streaming/ManagerStreamingPacks.h"
#include "streaming/StreamingGameServices.h"
#include "streaming/YXEventSlotManager.h"
#include "streaming/YXZoneManager.h"
#include "tests/streaming/StreamTestSupport.h"

namespace
{
using namespace VOQ;

// The service callbacks are free functions, so a test passes values to and from them through these
// two variables.
std::vector<std::string> g_Entered;
const char* g_Language = "fr";

const char* Language()
{
    return g_Language;
}

bool EnterLoading(const char* level)
{
    g_Entered.push_back(level);
    return true;
}

// Installs the language and game-flow services for one test.
class GameServicesScope
{
public:
    // Both variables are reset here, because a test may leave g_Language empty or levels in
    // g_Entered.
    GameServicesScope()
    {
        g_Entered.clear();
        g_Language = "fr";
        StreamingGameServices services;
        services.mpGetLanguage = Language;
        services.mpEnterLoading = EnterLoading;
        SetStreamingGameServices(services);
    }
    ~GameServicesScope() { SetStreamingGameServices(StreamingGameServices{}); }
};

// Turns group, sub type and index into the slot number that a load request records. Gives -1 when
// the group has no such slot.
s32 SlotOf(const char* group, StreamSubType subType, s32 index)
{
    GlobalSlotManager* slots = GlobalSlotManager::It();
    const Slot* slot = slots->GetSlotFromGroup(slots->GetSlotGroup(SlotGroupId(group), subType), index);
    return slot ? slot->GetSlotId().mSlotIDValue : -1;
}

std::string Request(s32 slot, const char* name)
{
    return std::to_string(slot) + " " + name;
}

// The SlotLoad requests made since the count was `from`, as "slot name".
std::vector<std::string> RequestsSince(u32 from)
{
    std::vector<std::string> out;
    for (u32 i = from; i < GetSlotLoadRequestCount(); ++i)
    {
        const SlotLoadRequest* r = GetSlotLoadRequest(i);
        // A record that can no longer be read still takes its place in the list, so the number of
        // requests stays right and a comparison shows the gap.
        out.push_back(r ? Request(r->mSlot, r->mFileName) : "(lost)");
    }
    return out;
}

TEST(ChapterManager, ChapterNamesBecomeLevelLoadsOfTheGameFlow)
{
    StreamTest::EnsureGameSlots();
    TestDisc disc;
    VoqStack files(false);
    GameServicesScope scope;
    // Something in the event slot, which only an unknown name unloads.
    YXEventSlotManager* events = YXEventSlotManager::It();
    events->Init();
    Slot* event = events->GetEventSlotGroupManager()->GetSlot(0);
    ASSERT_NE(event, nullptr);
    event->LoadFile(FileName("Events/e.str"), 500, nullptr);

    ChapterData data;
    ChapterManager manager;
    manager.Initialise(SlotGroupId("SSGChapter"));
    struct Case
    {
        const char* name;
        const char* level;
        bool unloadsEvents;
    };
    // FRONT_END is an id name without a row, so it loads as an unknown level.
    const Case cases[] = {{"TENZ_STANDARD", "TenuraBL", false}, {"TenuraBL", "TenuraBL", false},
                          {"TENZ_FRONTEND", "Frontend", false}, {"Frontend", "Frontend", false},
                          {"FRONT_END", "FRONT_END", true},     {"Level9", "Level9", true}};
    for (const Case& c : cases)
    {
        // Cleared for each case, so the comparison with a one-element list also proves that
        // LoadChapter entered loading exactly once.
        g_Entered.clear();
        // The event slot is filled again for each case. Without this, Level9 would find it already
        // emptied by FRONT_END and would pass without unloading anything.
        event->LoadFile(FileName("Events/e.str"), 500, nullptr);
        manager.LoadChapter(c.name);
        EXPECT_EQ(g_Entered, std::vector<std::string>{c.level}) << c.name;
        EXPECT_STREQ(manager.GetChapterName(), c.name);
        // A desired file hash of 0 means that the slot has been told to hold nothing, which is
        // expected here only for names without a row.
        EXPECT_EQ(event->GetDesiredFileName().mHashCode == 0, c.unloadsEvents) << c.name;
    }
    manager.LoadChapter(nullptr);
    const std::string longName(300, 'x');
    manager.LoadChapter(longName.c_str());
    // The name is cut rather than refused: kChapterNameSize - 1 characters stay, which leaves room
    // for the terminating zero.
    EXPECT_EQ(std::string(manager.GetChapterName()),
              longName.substr(0, ChapterManager::kChapterNameSize - 1));
    events->UnloadAllEventSlots();
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    StreamTest::LoadUpdate();
    events->UnInit();
}

TEST(ChapterManager, StartLoadStreamsTheChapterAndItsCompanionUntilUnloaded)
{
    StreamTest::EnsureGameSlots();
    TestDisc disc;
    VoqStack files(false);
    GameServicesScope scope;
    ChapterManager manager;
    manager.Initialise(SlotGroupId("SSGChapter"));
    GlobalSlotManager* slots = GlobalSlotManager::It();
    const s32 dataSlot = SlotOf("SSGChapter", eSST_NORMAL, 0);
    const s32 localSlot = SlotOf("SSGChapter", eSST_LOCALISED, 0);

    YXZoneManager* zones = YXZoneManager::It();
    const bool zonesEnabled = zones->IsEnabled();
    // Zones are switched off first so that the IsEnabled check below proves that STARTLoadChapter
    // switched them on. The earlier setting is put back at the end of the test.
    zones->Enable(false);
    u32 from = GetSlotLoadRequestCount();
    manager.STARTLoadChapter("TenuraBL");
    EXPECT_STREQ(zones->GetSlotGroupManager()->GetLevelName(), "TenuraBL");
    EXPECT_TRUE(zones->IsEnabled());
    EXPECT_EQ(RequestsSince(from),
              (std::vector<std::string>{Request(dataSlot, "chapters/tenurabl.str"),
                                        Request(localSlot, "chapters/tenurabl/fr.str")}));
    // The chapter's own file is requested before its companion, so index `from` is the data slot's
    // request.
    EXPECT_EQ(GetSlotLoadRequest(from)->mPriority, 600);
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    EXPECT_EQ(slots->GetSlotByID(SlotId{dataSlot})->GetState(), Slot::ssReady); // missing file: loaded, empty

    manager.STARTUnLoadChapter();
    EXPECT_STREQ(zones->GetSlotGroupManager()->GetLevelName(), "");
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    StreamTest::LoadUpdate();
    // The slots are checked only after the streams have gone idle and one more load update has
    // run, since unloading is not finished when STARTUnLoadChapter returns.
    EXPECT_TRUE(slots->GetSlotByID(SlotId{dataSlot})->IsEmpty());
    EXPECT_TRUE(slots->GetSlotByID(SlotId{localSlot})->IsEmpty());

    // No language: no companion. A level too long for the stream name: nothing.
    g_Language = "";
    from = GetSlotLoadRequestCount();
    manager.STARTLoadChapter("Frontend");
    EXPECT_EQ(RequestsSince(from), std::vector<std::string>{Request(dataSlot, "chapters/frontend.str")});
    from = GetSlotLoadRequestCount();
    // The level alone has kStreamNameSize characters, so there is no room left for the folder, the
    // extension and the terminating zero.
    manager.STARTLoadChapter(std::string(ChapterManager::kStreamNameSize, 'L').c_str());
    EXPECT_TRUE(RequestsSince(from).empty());
    manager.STARTUnLoadChapter();
    zones->Enable(zonesEnabled);
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    StreamTest::LoadUpdate();
}

// The game has no preview group; the audio group stands in for it.
class Previews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StreamTest::EnsureGameSlots();
        packs->SetPreviewGroup(SlotGroupId("SSGAudio"));
    }
    void TearDown() override
    {
        // The packs drop their own records first; the loop then unloads the normal slots of the
        // borrowed group directly, so the audio group is handed back empty.
        packs->UnloadAllSlots();
        for (s32 i = 0; i < ManagerStreamingPacks::kPreviewLoadSlots; ++i)
        {
            SlotUnload(SlotId{SlotOf("SSGAudio", eSST_NORMAL, i)});
        }
        // This must go back to the name of the absent group, because the test without a preview
        // group relies on finding it so.
        packs->SetPreviewGroup(SlotGroupId("SSGPreview"));
        ASSERT_GE(StreamTest::RunUntilIdle(), 0);
        StreamTest::LoadUpdate();
    }

    // These members are built before SetUp and destroyed after TearDown, so the disc and the
    // services are still there while TearDown runs the streams idle.
    ManagerStreamingPacks* packs = ManagerStreamingPacks::It();
    TestDisc disc;
    VoqStack files{false};
    GameServicesScope scope;
};

TEST_F(Previews, PlayersShareAPreviewAndTheLastOneToLeaveReleasesIt)
{
    const s32 preview0 = SlotOf("SSGAudio", eSST_NORMAL, 0);
    const s32 preview1 = SlotOf("SSGAudio", eSST_NORMAL, 1);
    char board[] = "Previews\\Board\\x.str";
    // Two arrays are sure to have different addresses, whereas equal literals may be merged.
    // Sharing therefore has to compare the text of the names.
    char sameBoard[] = "Previews\\Board\\x.str"; // same text, other address

    u32 from = GetSlotLoadRequestCount();
    packs->LoadPreview(1, board);
    // The companion replaces the file name with the language and goes to a localised SSGToken
    // slot, not to the group that holds the preview.
    EXPECT_EQ(RequestsSince(from), (std::vector<std::string>{Request(preview0, "previews/board/x.str"),
                                                             Request(SlotOf("SSGToken", eSST_LOCALISED, 0),
                                                                     "previews/board/fr.str")}));
    from = GetSlotLoadRequestCount();
    packs->LoadPreview(2, sameBoard);
    // The second player only raises the count of the preview already held, so nothing is loaded
    // again.
    EXPECT_TRUE(RequestsSince(from).empty());
    EXPECT_EQ(packs->GetPreviewSlot(0)->playerCount, 2);

    // Player 1 moves on: its old preview stays for player 2.
    packs->LoadPreview(1, "Previews\\Board\\y.str");
    // Slot 0 is still held by player 2, so y.str has to take slot 1.
    EXPECT_STREQ(packs->GetPreviewSlot(0)->stream, board);
    EXPECT_STREQ(packs->GetPreviewSlot(1)->stream, "Previews\\Board\\y.str");
    // Player 2 follows: the first preview is released.
    from = GetSlotLoadRequestCount();
    packs->LoadPreview(2, "Previews\\Board\\y.str");
    // Player 2 finds y.str in slot 1 and joins it without a request. That leaves slot 0 without
    // players, so its name is cleared and its slot is unloaded.
    EXPECT_TRUE(RequestsSince(from).empty());
    EXPECT_STREQ(packs->GetPreviewSlot(0)->stream, "");
    EXPECT_EQ(packs->GetPreviewSlot(1)->playerCount, 2);
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    StreamTest::LoadUpdate();
    EXPECT_TRUE(GlobalSlotManager::It()->GetSlotByID(SlotId{preview0})->IsEmpty());
    EXPECT_FALSE(GlobalSlotManager::It()->GetSlotByID(SlotId{preview1})->IsEmpty());

    // A name with fewer than two backslashes has no companion.
    char name[64];
    EXPECT_FALSE(packs->MakePreviewLocalisedName("Previews\\x.str", name, sizeof(name)));
    EXPECT_FALSE(packs->MakePreviewLocalisedName("Previews\\Board\\x.str", name, 18)); // one short
}

TEST_F(Previews, BrowsingCyclesThroughTheFirstThreePreviewSlots)
{
    struct Step
    {
        int forward;
        s32 slot;
    };
    // Forward from empty: 0, 1, 2, then 0 again; backward takes the last one.
    const Step steps[] = {{1, 0}, {1, 1}, {1, 2}, {1, 0}, {0, 0}, {0, 2}};
    for (const Step& s : steps)
    {
        const u32 from = GetSlotLoadRequestCount();
        // The name is the same in each step and still gives new requests, so browsing does not
        // share a loaded preview as LoadPreview does.
        packs->LoadPreviewFILO("Previews\\Token\\t.str", s.forward);
        const std::vector<std::string> requests = RequestsSince(from);
        // One request is for the preview and one for its companion. The assertion stops the test
        // before requests[0] could read an empty list.
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0], Request(SlotOf("SSGAudio", eSST_NORMAL, s.slot), "previews/token/t.str"));
    }
    packs->UnloadAllSlots();
    EXPECT_EQ(packs->GetBrowseCount(), 0);
}

// This test does not use the Previews fixture, so no group stands in for the missing one. It
// compares with values read beforehand because the singleton may carry state from earlier tests.
TEST(StreamingPacks, WithoutThePreviewGroupPreviewsDoNothing)
{
    StreamTest::EnsureGameSlots();
    GameServicesScope scope;
    ManagerStreamingPacks* packs = ManagerStreamingPacks::It();
    const std::string before = packs->GetPreviewSlot(0)->stream;
    const int browsing = packs->GetBrowseCount();
    const u32 from = GetSlotLoadRequestCount();
    packs->LoadPreview(1, "Previews\\Board\\z.str");
    packs->LoadPreviewFILO("Previews\\Board\\z.str", 1);
    EXPECT_TRUE(RequestsSince(from).empty());
    EXPECT_EQ(packs->GetPreviewSlot(0)->stream, before);
    EXPECT_EQ(packs->GetBrowseCount(), browsing);
}

} // namespace
