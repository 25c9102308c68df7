/*
 * Runs the zone and event slot managers together with their policies against a fake visibility
 * level and a test disc. The fixture builds a level of three zones around the shared manager
 * singletons and puts them back afterwards, because their state outlives a test. A typical test
 * sets a wish (a tracked zone or a policy's file list), calls Process so the manager turns it into
 * slot requests, and calls Load to carry the loads through. The background scenery policy is also
 * driven directly, with a recording manager in place of the real one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "streaming/HeadManager.h"
#include "streaming/QJBackgroundEventPolicy.h"
#include "streaming/VoqAllocator.h"
#include "streaming/YXEventSlotManager.h"
#include "streaming/YXStreamSetup.h"
#include "streaming/YXZoneManager.h"
#include "tests/streaming/FakeVisibility.h"
#include "tests/streaming/StreamTestSupport.h"

namespace
{
using namespace VOQ;
using StreamTest::FakeVisibility;

// Asks for its files in order, with the default priority; counts its turns.
class ListPolicy final : public iPolicy
{
public:
    // Called when the manager gives this policy its turn. Results hold the answers of the latest
    // turn only, in the order of files, while turns keeps counting.
    void AllocateSlots(iPolicyManager* manager) override
    {
        ++turns;
        results.clear();
        for (const std::string& f : files)
        {
            results.push_back(manager->AllocateSlot(FileName(f.c_str()), kDefaultPriority, nullptr));
        }
    }
    std::vector<std::string> files;
    std::vector<s32> results;
    int turns = 0;
};

// Zone 0 is Z1, zone 1 has a path as its name, and zone 2 is Hall, whose cells are c7 and c8.
class GameStreams : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StreamTest::EnsureGameSlots();
        // A negative result means the run failed, here and in the other checks of this kind.
        ASSERT_GE(StreamTest::RunUntilIdle(), 0);
        // Built after the slots, as at start-up.
        zones = YXZoneManager::It();
        events = YXEventSlotManager::It();
        vis.AddZone("Z1", {1, 2}, {0});
        vis.AddZone("cutscenes/zones/intro");
        vis.AddZone("Hall", {7, 8}, {1, 2});
        vis.cellNames = {"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8"};
        // The level is current before the managers' Init, since the fake finds no zone without
        // one.
        vis.MakeCurrent();
        zones->Init();
        events->Init();
    }
    // Undoes what a test may have left in the shared managers. Substitutes are not cleared here,
    // so the tests that set one remove it themselves.
    void TearDown() override
    {
        zones->UnloadAllZones();
        zones->SetTrackedZone(nullptr);
        zones->SetLevelName(nullptr);
        zones->Enable(false);
        // A new tracked zone counts only from the next Process, so the null set above needs this
        // call.
        zones->Process();
        events->UnloadAllEventSlots();
        for (s32 t = 0; t < YXEventSlotManager::kPolicyNum; ++t)
        {
            // These two trackers hold the game's own policies and keep them. The others may point
            // to ui0 or board0, which die with the fixture, and so are emptied.
            if (t != YXEventSlotManager::kBackgroundTracker && t != YXEventSlotManager::kBodySlotTracker)
            {
                EXPECT_TRUE(events->SetPolicy(t, nullptr));
            }
        }
        QJBackgroundEventPolicy::It()->SetSceneryData(nullptr, nullptr);
        QJBackgroundEventPolicy::It()->SetGamePausedQuery(nullptr);
        // Lets the unloads finish before the managers are shut down below.
        EXPECT_GE(StreamTest::RunUntilIdle(), 0);
        StreamTest::LoadUpdate();
        zones->UnInit();
        events->UnInit();
    }
    // One load update before the queue runs and one after it. A failed assertion here leaves only
    // this function, so the calling test goes on to its own checks.
    static void Load()
    {
        StreamTest::LoadUpdate();
        ASSERT_GE(StreamTest::RunUntilIdle(), 0);
        StreamTest::LoadUpdate();
    }

    // Declared first and therefore destroyed last, after the visibility service has been removed.
    TestDisc disc;
    VoqStack files{false};
    FakeVisibility vis;
    YXZoneManager* zones = nullptr;
    YXEventSlotManager* events = nullptr;
    // Policies handed to the event manager outlive its trackers' last calls.
    ListPolicy ui0, board0;
};

// A plain zone name goes below the level's Zones folder, while a name that is itself a path goes
// straight below the level. A substitute replaces the name, and without a level name or a zone the
// result is empty.
TEST_F(GameStreams, ZoneStreamNamesFollowTheChapterFolders)
{
    YXZoneSlotGroupManager* group = zones->GetSlotGroupManager();
    ASSERT_TRUE(group->SetZoneFileSubstitute(2, "HallB"));
    EXPECT_FALSE(group->SetZoneFileSubstitute(128, "x"));
    struct Case
    {
        const char* level;
        int zone;
        s32 size;
        const char* expected;
    };
    const Case cases[] = {
        {"L", 0, 256, "Chapters/L/Zones/Z1.str"},
        {"L", 1, 256, "Chapters/L/cutscenes/zones/intro.str"},
        {"L", 2, 256, "Chapters/L/Zones/HallB.str"}, // the substitute
        {"", 0, 256, ""},
        {"L", -1, 256, ""},
        {"L", 0, 10, "Chapters/"}, // cut and terminated
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.level) + " " + std::to_string(c.zone));
        zones->SetLevelName(c.level);
        char name[256];
        // The filler shows where writing stops. With size 10, nine characters and the terminator
        // fill indices 0 to 9, and index 10 must still be x.
        std::memset(name, 'x', sizeof name);
        group->GenerateStreamNameForZone(name, c.size, c.zone >= 0 ? vis.Z(c.zone) : nullptr);
        EXPECT_STREQ(name, c.expected);
        if (c.size < 256)
        {
            EXPECT_EQ(name[c.size], 'x'); // nothing written past the given size
        }
    }
    // Starts non-empty, so the empty result proves that the call wrote the terminator.
    char shadow[8] = "x";
    group->GenerateStreamNameForShadowZone(shadow, sizeof shadow, vis.Z(0));
    EXPECT_STREQ(shadow, "");

    // Without a level there are no substitutes.
    vis.current = nullptr;
    EXPECT_EQ(group->GetZoneFileSubstitute("Hall"), nullptr);
    vis.MakeCurrent();
    EXPECT_STREQ(group->GetZoneFileSubstitute("Hall"), "HallB");
    EXPECT_TRUE(group->SetZoneFileSubstitute(2, nullptr));
}

// Hall is found under its own name, and hall_NIGHT only through the substitute, whatever the case.
// A name one letter short finds nothing, so prefixes do not count, and without a current level the
// substitutes do not help either.
TEST_F(GameStreams, FindZoneTriesTheVisibilityNameThenTheSubstitutesIgnoringCase)
{
    YXZoneSlotGroupManager* group = zones->GetSlotGroupManager();
    ASSERT_TRUE(group->SetZoneFileSubstitute(2, "Hall_Night"));
    EXPECT_EQ(zones->FindZone("Hall"), vis.Z(2));
    EXPECT_EQ(zones->FindZone("hall_NIGHT"), vis.Z(2));
    EXPECT_EQ(zones->FindZone("hall_nigh"), nullptr);
    EXPECT_EQ(zones->FindZone(""), nullptr);
    EXPECT_EQ(zones->FindZone(nullptr), nullptr);
    vis.current = nullptr;
    EXPECT_EQ(zones->FindZone("Hall_Night"), nullptr);
    vis.MakeCurrent();
    EXPECT_TRUE(group->SetZoneFileSubstitute(2, nullptr));
}

TEST_F(GameStreams, TheSingleZoneSlotGoesToTheTrackedZoneAndItsLevelBecomesCurrent)
{
    EXPECT_EQ(gVoqAllocator.GetZoneNum(), 1);
    gVoqAllocator.LockZone(3);
    gVoqAllocator.LockZone(2);
    EXPECT_FALSE(gVoqAllocator.IsZoneLocked(0));

    // The zone's bundle carries the visibility level.
    std::vector<u8> level = {'L', 'E', 'V', 'L', 1, 2, 3, 4};
    // The bundle is stored with the ending .rpk, although the stream names made for zones end in
    // .str.
    disc.Write("Chapters/L/Zones/Hall.rpk",
               StreamTest::PackLiteral(StreamTest::Container({{"hall.ZDFR", level}})));
    zones->SetLevelName("L");
    zones->Enable(true);

    // The tracked zone takes effect at the next Process; its load order puts
    // two neighbours first, but the one slot is the tracked zone's.
    YXStreamManagerModule::GetSingleton()->mFrameCounter = 41;
    zones->SetTrackedZone(vis.Z(2));
    EXPECT_EQ(zones->GetTrackedZone(), nullptr);
    // The frame counter's value at the moment of the request is kept with the waiting zone.
    EXPECT_EQ(zones->GetNextTrackedZoneFrame(), 41u);
    zones->Process();
    EXPECT_EQ(zones->GetTrackedZone(), vis.Z(2));
    const ZoneSlotGroupManager::DesiredZone* wanted = zones->GetSlotGroupManager()->GetDesiredZone(0);
    EXPECT_EQ(wanted->mDesiredZone, vis.Z(2));
    EXPECT_EQ(wanted->mPriority, 300);
    // Bit 0 alone is set: the policy holds the only zone slot.
    EXPECT_EQ(zones->GetPolicies()[0].mSlotMask, 1u);

    Load();
    EXPECT_TRUE(zones->IsZoneResident(vis.Z(2), true));
    ASSERT_EQ(vis.loads.size(), 1u);
    // Only the first 8 bytes are compared, which leaves room for a longer block than the level
    // data.
    EXPECT_EQ(vis.loads[0].substr(0, 8), std::string(level.begin(), level.end()));
    EXPECT_EQ(vis.current, vis.TheLevel());
    EXPECT_FALSE(zones->IsBusy());

    zones->UnloadAllZones();
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    // Unloading the zone also takes back the level its bundle brought in.
    EXPECT_EQ(vis.current, nullptr);
    EXPECT_EQ(zones->GetSlotGroupManager()->GetDesiredZone(0)->mDesiredZone, nullptr);
}

// Trackers get their turns in a fixed order, and a full group ends the round. The UI policy
// therefore wins slot 0, and the board policy gets it only once the UI policy is switched off.
TEST_F(GameStreams, TheFirstEventPolicyThatAsksTakesTheOneEventSlot)
{
    ui0.files = {"Events/ui_zero.str"};
    board0.files = {"Events/board_zero.str"};
    ASSERT_TRUE(events->SetPolicy(YXEventSlotManager::kUIEventPolicyFirst, &ui0));
    ASSERT_TRUE(events->SetPolicy(YXEventSlotManager::kBoardEventPolicyFirst, &board0));
    // One past the last tracker, so it is refused.
    EXPECT_FALSE(events->SetPolicy(YXEventSlotManager::kPolicyNum, &ui0));
    EXPECT_EQ(events->GetPolicyNum(), 71);
    EXPECT_EQ(events->GetPolicies()[YXEventSlotManager::kBackgroundTracker].mPolicy,
              QJBackgroundEventPolicy::It());
    EXPECT_EQ(events->GetPolicies()[YXEventSlotManager::kBodySlotTracker].mPolicy,
              BodySlotPolicy::GetSingleton());

    events->Process();
    EXPECT_EQ(ui0.results, (std::vector<s32>{0}));
    EXPECT_EQ(board0.turns, 0); // the group was full before its turn
    Load();
    EXPECT_TRUE(events->IsEventStreamLoaded(FileName("Events/ui_zero.str")));

    ui0.Enable(false);
    events->Process();
    EXPECT_EQ(board0.results, (std::vector<s32>{0}));
    Load();
    EXPECT_TRUE(events->IsEventStreamLoaded(FileName("Events/board_zero.str")));
    // With one slot, loading the board's file had to push out the UI's.
    EXPECT_FALSE(events->IsEventStreamLoaded(FileName("Events/ui_zero.str")));
}

// The managers run in the simulation update, and the load update of the same pass does not run
// them again. A load update on its own runs them itself, but the frame counter stays at 1.
TEST_F(GameStreams, TheManagersRunOncePerPassFromTheSimulationUpdateWhenThereIsOne)
{
    ListPolicy& counter = ui0;
    ASSERT_TRUE(events->SetPolicy(0, &counter));
    YXStreamManagerModule* module = YXStreamManagerModule::GetSingleton();
    ASSERT_EQ(module->PreInit(nullptr), eCALL_SUCCESS);
    ASSERT_EQ(module->Init(), eCALL_SUCCESS);

    ASSERT_EQ(module->SimUpdate(cTime()), eCALL_SUCCESS);
    ASSERT_EQ(module->LoadUpdate(cTime()), eCALL_SUCCESS);
    EXPECT_EQ(counter.turns, 1);
    EXPECT_EQ(module->mFrameCounter, 1u);
    ASSERT_EQ(module->LoadUpdate(cTime()), eCALL_SUCCESS); // a pass without a simulation update
    EXPECT_EQ(counter.turns, 2);
    EXPECT_EQ(module->mFrameCounter, 1u);
}

// Records what a policy asks for and clears.
class RecordingManager final : public iPolicyManager
{
public:
    // The base class is built before mGroup, so its constructor may keep this address but not use
    // the group yet.
    RecordingManager() : iPolicyManager(&mGroup) {}
    s32 GetPolicyNum() const override { return 0; }
    PolicyTracker* GetPolicies() override { return nullptr; }
    // Answers slot 0 every time, so the policy under test sees each request succeed.
    s32 AllocateSlot(const FileName& name, s32, void*) override
    {
        log.push_back(std::string("ask ") + name.mFileName);
        return 0;
    }
    void ClearSlot(const FileNameHash& name, void*) override
    {
        // Only the hash arrives here, so the name cannot be read back and is compared with the one
        // file of interest.
        log.push_back(name.mHashCode == FileName("Events/Scenery_Night.str").mHashCode ? "clear night"
                                                                                       : "clear other");
    }
    std::vector<std::string> log;

private:
    iSlotGroupManager mGroup{SlotGroupId("SSGEvent"), eSST_NORMAL};
};

// At namespace scope because the query passed to the policy is a lambda without captures.
bool s_Paused = false;

TEST_F(GameStreams, TheBackgroundPolicyAsksForTheSceneryOfTheTrackedZoneAndCell)
{
    // Both tables are static because the policy keeps them until TearDown, which runs after the
    // test body's locals are gone.
    static const char* const kVariants[4] = {"Events/Scenery_Day.str", "Events/Scenery_Night.str", nullptr,
                                             nullptr};
    // Each row gives a variant, a zone and a cell, where a null cell fits any cell and a null zone
    // ends the table. The c8 row has to come before the general Hall row, as the first fit is
    // used.
    static const BackgroundSceneryRow kRows[] = {
        {1, "Hall", "c8"}, {0, "Hall", nullptr}, {2, "Z1", nullptr}, {0, nullptr, nullptr}};
    QJBackgroundEventPolicy* background = QJBackgroundEventPolicy::It();
    background->SetSceneryData(kVariants, kRows);
    background->SetGamePausedQuery([] { return s_Paused; });
    RecordingManager manager;
    // The fake level reads x as the cell's place in the zone and y as the zone, and Process makes
    // the position count.
    auto track = [&](float cell, float zone)
    {
        zones->SetTrackedPosition(cVector(cell, zone, 0.0f));
        zones->Process();
    };

    // No zone: only while the game is paused, and then only the background.
    background->AllocateSlots(&manager);
    EXPECT_TRUE(manager.log.empty());
    s_Paused = true;
    background->AllocateSlots(&manager);
    EXPECT_EQ(manager.log, (std::vector<std::string>{"ask events/background_scenery.str"}));
    s_Paused = false;

    struct Step
    {
        float cell, zone;
        std::vector<std::string> log;
        s32 variant;
    };
    // For {1, 2} the second entry of Hall is cell 8, c8, which gives variant 1; {0, 2} is c7 and
    // falls to the general row, variant 0. Names are logged in lower case. Going straight from
    // variant 1 to 0 logs no clear.
    const Step steps[] = {
        {1, 2, {"ask events/background_scenery.str", "ask events/scenery_night.str"}, 1}, // cell c8
        {0, 2, {"ask events/background_scenery.str", "ask events/scenery_day.str"}, 0},   // another cell
        {0, 0, {"ask events/background_scenery.str"}, 2},  // variant 2 has no file
        {0, 1, {"ask events/background_scenery.str"}, -1}, // no row
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.variant);
        track(s.cell, s.zone);
        manager.log.clear();
        background->AllocateSlots(&manager);
        EXPECT_EQ(manager.log, s.log);
        EXPECT_EQ(background->GetVariant(), s.variant);
    }
    track(1, 2);
    // Makes the night scenery the current one; its requests are dropped from the log so that only
    // the step away from it is compared.
    background->AllocateSlots(&manager);
    manager.log.clear();
    track(0, 1); // leaving the night scenery clears its file
    background->AllocateSlots(&manager);
    EXPECT_EQ(manager.log, (std::vector<std::string>{"ask events/background_scenery.str", "clear night"}));
}

TEST_F(GameStreams, SwitchingTheBackgroundPolicyOffClearsItsFiles)
{
    static const char* const kVariants[4] = {"Events/Scenery_Day.str", nullptr, nullptr, nullptr};
    static const BackgroundSceneryRow kRows[] = {{0, "Hall", nullptr}, {0, nullptr, nullptr}};
    QJBackgroundEventPolicy* background = QJBackgroundEventPolicy::It();
    background->SetSceneryData(kVariants, kRows);
    // The policy is one shared object whose switch outlasts a test, so it is turned on explicitly.
    background->Enable(true);
    // Tracks a zone rather than a position, which is enough because the table's only Hall row
    // accepts any cell.
    zones->SetTrackedZone(vis.Z(2));
    zones->Process();
    events->Process();
    Load();
    const FileName backgroundFile(QJBackgroundEventPolicy::kBackgroundFile);
    EXPECT_TRUE(events->IsEventStreamLoaded(backgroundFile));
    EXPECT_EQ(background->GetVariant(), 0);

    background->Enable(false);
    // The variant is forgotten at once, while the file counts as loaded until the queue has run
    // and a load update has followed.
    EXPECT_EQ(background->GetVariant(), -1);
    EXPECT_FALSE(background->IsEnabled());
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    StreamTest::LoadUpdate();
    EXPECT_FALSE(events->IsEventStreamLoaded(backgroundFile));
}

} // namespace
