/*
 * Builds head and body streams from small tables, then checks how they are shared, linked into
 * lists, aged and turned into slot requests. Each test ends its HeadStreamInfo table with an
 * AMOUNT row, passes it to InitTable and works on the entries that the rows point to afterwards.
 * Heads get their slot during LoadUpdate, while bodies wait until a policy manager running
 * BodySlotPolicy is processed. HeadManager is a single shared object and the tables live on a
 * test's stack, so the fixture unloads everything and puts g_HeadStreamData back after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "streaming/HeadManager.h"
#include "streaming/StreamingGameServices.h"
#include "tests/streaming/StreamTestSupport.h"

namespace
{
using namespace VOQ;

// The tests set these two values to steer the loading state that LoadUpdate sees through the
// service callbacks.
bool g_Loading = false;
s32 g_LoadStage = 0;

bool IsLoading()
{
    return g_Loading;
}

s32 LoadStage()
{
    return g_LoadStage;
}

class HeadStreams : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StreamTest::EnsureGameSlots();
        g_Loading = false;
        g_LoadStage = 0;
        StreamingGameServices services;
        services.mpIsLoadingLevel = IsLoading;
        services.mpGetLoadLevelState = LoadStage;
        SetStreamingGameServices(services);
    }
    // The stream is drained after the unload because disc and files are destroyed as soon as
    // TearDown returns.
    void TearDown() override
    {
        heads->UnloadAllHeadsAndBodies();
        heads->InitTable(g_HeadStreamData);
        SetStreamingGameServices(StreamingGameServices{});
        ASSERT_GE(StreamTest::RunUntilIdle(), 0);
        StreamTest::LoadUpdate();
    }

    HeadManager* heads = HeadManager::GetMe();
    TestDisc disc;
    VoqStack files{false};
};

TEST_F(HeadStreams, InitSharesEntriesByNamePairsRowsAndStopsAtTwentySix)
{
    // The closing AMOUNT row is not counted, so three entries remain. They yield one head, shared
    // by rows 0 and 1, and two bodies, b1 and b2.
    HeadStreamInfo table[] = {
        {nullptr, nullptr, PLAYER, 5, "Bodies/b1.str", "Heads/h1.str"},
        {nullptr, nullptr, UNK_UNKNOWN, 9, "", "HEADS/H1.STR"}, // same file (the hash ignores case)
        {nullptr, nullptr, PLAYER, 2, "Bodies/b2.str", nullptr},
        {nullptr, nullptr, AMOUNT, 0, nullptr, nullptr},
    };
    heads->InitTable(table);
    EXPECT_EQ(heads->m_NumHeadStreamInfoEntries, 3);
    EXPECT_EQ(heads->m_NumHeadStreams, 1);
    EXPECT_EQ(heads->m_NumBodyStreams, 2);
    EXPECT_EQ(table[0].m_HeadStream, table[1].m_HeadStream);
    // A shared entry keeps the highest importance of its rows, here 9 out of 5 and 9.
    EXPECT_EQ(table[0].m_HeadStream->m_HighestImportance, 9);
    // Row 0 names both parts, so its two entries point at each other. Row 1 shares the head
    // without disturbing that pair, and the body of row 2 has no partner.
    EXPECT_EQ(table[0].m_HeadStream->m_PairedEntry, table[0].m_BodyStream);
    EXPECT_EQ(table[0].m_BodyStream->m_PairedEntry, table[0].m_HeadStream);
    EXPECT_EQ(table[1].m_BodyStream, nullptr);
    EXPECT_EQ(table[2].m_HeadStream, nullptr);
    EXPECT_EQ(table[2].m_BodyStream->m_PairedEntry, nullptr);
    EXPECT_EQ(heads->m_HeadInfo[UNK_UNKNOWN], &table[1]);
    // PLAYER has rows 0 and 2, and the first one is kept.
    EXPECT_EQ(heads->m_HeadInfo[PLAYER], &table[0]);
    EXPECT_EQ(table[2].m_BodyStream->m_SetToLoad, SET_UNLOAD);
    EXPECT_EQ(table[2].m_BodyStream->m_FloatingPriority.m_RequestFactor, -100.0f);

    std::vector<std::string> names;
    std::vector<HeadStreamInfo> many;
    for (int i = 0; i < 30; ++i)
    {
        names.push_back("Heads/h" + std::to_string(i) + ".str");
    }
    // The name strings are all in place before their c_str pointers are taken. Growing the vector
    // later could move the strings and leave the table with dangling pointers.
    for (int i = 0; i < 30; ++i)
    {
        many.push_back({nullptr, nullptr, PLAYER, i, nullptr, names[static_cast<size_t>(i)].c_str()});
    }
    many.push_back({nullptr, nullptr, AMOUNT, 0, nullptr, nullptr});
    heads->InitTable(many.data());
    // Rows 0 to 25 use up the 26 streams, so row 26 gets none. All 30 rows still count as entries.
    EXPECT_EQ(heads->m_NumHeadStreams, HeadManager::kMaxStreams);
    EXPECT_NE(many[25].m_HeadStream, nullptr);
    EXPECT_EQ(many[26].m_HeadStream, nullptr);
    EXPECT_EQ(heads->m_NumHeadStreamInfoEntries, 30);
    // The row that the first table gave UNK_UNKNOWN is forgotten when a new table is set up.
    EXPECT_EQ(heads->m_HeadInfo[UNK_UNKNOWN], nullptr);

    // The game's table defines nothing.
    heads->InitTable(g_HeadStreamData);
    EXPECT_EQ(heads->m_NumHeadStreamInfoEntries, 1);
    EXPECT_EQ(heads->m_NumHeadStreams + heads->m_NumBodyStreams, 0);
}

TEST_F(HeadStreams, FloatingPrioritiesDecayAndSpentUnwantedEntriesLeaveTheLists)
{
    struct Case
    {
        f32 dist, factor, wantDist, wantFactor;
    };
    // The distance grows by a tenth, 100 to 110, and is capped at 1000000, so 0 stays 0. The
    // factor drops by 0.01 and is held at 0, which is where both 0.005 and -100 end.
    const Case cases[] = {
        {100.0f, 0.5f, 110.0f, 0.49f}, {999999.0f, 0.005f, 1000000.0f, 0.0f}, {0.0f, -100.0f, 0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        FloatingPriority p{c.dist, c.factor};
        p.DecayValues();
        EXPECT_FLOAT_EQ(p.m_DistSquaredFromCamera, c.wantDist);
        EXPECT_FLOAT_EQ(p.m_RequestFactor, c.wantFactor);
    }

    HeadStreamInfo table[] = {
        {nullptr, nullptr, PLAYER, 1, "Bodies/b.str", "Heads/a.str"},
        {nullptr, nullptr, PLAYER, 1, nullptr, "Heads/b.str"},
        {nullptr, nullptr, AMOUNT, 0, nullptr, nullptr},
    };
    heads->InitTable(table);
    StreamEntry* spent = table[0].m_HeadStream;
    StreamEntry* wanted = table[1].m_HeadStream;
    StreamEntry* body = table[0].m_BodyStream;
    // One decay step takes a factor of 0.005 to 0. All three entries are therefore spent after a
    // single update, and only the load request on wanted keeps it listed.
    spent->m_FloatingPriority = {50.0f, 0.005f};
    wanted->m_FloatingPriority = {50.0f, 0.005f};
    wanted->m_SetToLoad = SET_LOAD_REQUEST;
    body->m_FloatingPriority = {50.0f, 0.005f};
    heads->LinkHead(spent);
    heads->LinkHead(wanted);
    heads->LinkBody(body);
    heads->UpdateFloatingPriorities();
    // With spent gone from the list, wanted has to be its first entry, with no link back to the
    // removed one.
    EXPECT_EQ(heads->m_pHeadList, wanted);
    EXPECT_EQ(wanted->m_pPrev, nullptr);
    EXPECT_EQ(spent->m_SortOrder, HeadManager::kUnlistedSortOrder);
    // Leaving the list puts the factor back to the -100 of a fresh entry instead of the 0 that the
    // decay reached.
    EXPECT_EQ(spent->m_FloatingPriority.m_RequestFactor, -100.0f);
    EXPECT_EQ(heads->m_pBodyList, nullptr);
    EXPECT_EQ(body->m_SortOrder, 0); // only heads take the unlisted order
}

TEST_F(HeadStreams, HeadsTakeTheHeadSlotInListOrderAndBodiesGoThroughTheirPolicy)
{
    HeadStreamInfo table[] = {
        {nullptr, nullptr, PLAYER, 1, "Bodies/b1.str", "Heads/h1.str"},
        {nullptr, nullptr, PLAYER, 1, "Bodies/b2.str", "Heads/h2.str"},
        {nullptr, nullptr, AMOUNT, 0, nullptr, nullptr},
    };
    heads->InitTable(table);
    StreamEntry* h1 = table[0].m_HeadStream;
    StreamEntry* h2 = table[1].m_HeadStream;
    heads->LinkHead(h1);
    heads->LinkHead(h2);
    ASSERT_EQ(HeadSlotManager::It()->GetHeadSlotNum(), 1);

    // While a level loads, only its stage 15 re-evaluates the requests.
    g_Loading = true;
    g_LoadStage = 11;
    heads->LoadUpdate(cTime());
    EXPECT_EQ(h1->m_SetToLoad, SET_UNLOAD);
    g_LoadStage = 15;
    heads->LoadUpdate(cTime());
    EXPECT_EQ(h1->m_SetToLoad, SET_LOAD_REQUEST);
    // The single head slot went to h1, which was linked first, so h2 is not requested.
    EXPECT_EQ(h2->m_SetToLoad, SET_UNLOAD);
    const VirtualSlotGroupManager::sVirtualSlot* slot =
        HeadSlotManager::It()->GetHeadSlotGroupManager()->GetVirtualSlot(0);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->mDesiredFileName.mHashCode, FileName("heads/h1.str").mHashCode);
    EXPECT_EQ(slot->mDesiredPriority, 1 * 4 + 400);
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);

    // A failed head is passed over; the next one takes the slot.
    h1->m_SetToLoad = SET_LOAD_FAILED;
    g_Loading = false;
    heads->LoadUpdate(cTime());
    EXPECT_EQ(h2->m_SetToLoad, SET_LOAD_REQUEST);
    EXPECT_EQ(slot->mDesiredFileName.mHashCode, FileName("heads/h2.str").mHashCode);
    // The failed mark was set by hand and is taken back here, because the requests are evaluated
    // again below.
    h1->m_SetToLoad = SET_UNLOAD;

    // Bodies: every listed one is requested in order; the manager's group
    // decides how many fit (here the event group's single slot).
    class BodyManager final : public iPolicyManager
    {
    public:
        // The base constructor runs before mGroup is constructed, so it may keep the address but
        // not use the group. Enable is called in the body, when the members exist.
        BodyManager() : iPolicyManager(&mGroup) { Enable(true); }
        s32 GetPolicyNum() const override { return 1; }
        PolicyTracker* GetPolicies() override { return mTrackers; }
        iSlotGroupManager mGroup{SlotGroupId("SSGEvent"), eSST_NORMAL};
        PolicyTracker mTrackers[1] = {{0, BodySlotPolicy::GetSingleton()}};
    } bodies;
    bodies.Init();
    heads->LinkBody(table[0].m_BodyStream);
    heads->LinkBody(table[1].m_BodyStream);
    heads->ReEvaluateHeadAndBodyRequests();
    EXPECT_EQ(table[1].m_BodyStream->m_SortOrder, 2);
    bodies.Process();
    // b1 counts as loaded as soon as Process has given it the slot, with no load update in
    // between. Nothing is left for b2, which stays at SET_UNLOAD.
    EXPECT_EQ(table[0].m_BodyStream->m_SetToLoad, SET_LOADED);
    EXPECT_EQ(table[1].m_BodyStream->m_SetToLoad, SET_UNLOAD);
    EXPECT_EQ(bodies.mGroup.GetSlot(0)->GetDesiredFileName().mHashCode, FileName("bodies/b1.str").mHashCode);
    EXPECT_EQ(bodies.mGroup.GetSlot(0)->GetDesiredFilePriority(), 500);
    // The slot is emptied and the stream drained before UnInit, while the local group still
    // exists.
    bodies.mGroup.Reset(nullptr);
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    bodies.UnInit();

    heads->UnloadAllHeadsAndBodies();
    EXPECT_EQ(heads->m_pHeadList, nullptr);
    EXPECT_EQ(heads->m_pBodyList, nullptr);
    EXPECT_EQ(h2->m_SetToLoad, SET_UNLOAD);
    EXPECT_EQ(h2->m_SortOrder, HeadManager::kUnlistedSortOrder);
}

} // namespace
