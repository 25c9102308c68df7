// One chapter load through every stage of the level load, on a disc folder that
// holds the chapter's stream: the stream's loaded notification marks the chapter
// loaded, and with no visibility level the load ends and the game runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameFlowStateController.h"
#include "game/GameFlowStates.h"
#include "streaming/ChapterManager.h"
#include "tests/streaming/StreamTestSupport.h"

namespace
{

TEST(GameFlowChapterLoad, OneChapterLoadPassesEveryStageAndRuns)
{
    TestDisc disc;
    disc.Write("chapters/tenurabl.rpk",
               StreamTest::PackLiteral(StreamTest::Container({{"note.txt", std::vector<u8>{'L', 'V'}}})));
    StreamTest::EnsureGameSlots();
    VoqStack files(false);
    ChapterManager chapters;
    chapters.Initialise(VOQ::SlotGroupId("SSGChapter"));
    GameFlowStateController controller;
    controller.Initialise();

    StateData data;
    data.m_LoadLevelData.SetLevelName("TenuraBL");
    ASSERT_TRUE(controller.SetState(GAMESTATE_ENTER_LOADING, &data));
    std::string stages;
    s32 last = -1;
    // The disc thread reads the chapter; passes that find it at work are not
    // counted against the stream helpers' own bound.
    for (s32 pass = 0; pass < 2000000 && controller.GetState() != GAMESTATE_GAME_RUNNING;)
    {
        controller.GetMachine().Process();
        const s32 stage = controller.GetLoadLevelStateInfo().m_LoadLevelState;
        if (controller.GetState() == GAMESTATE_LOAD_LEVEL && stage != last)
        {
            stages += std::to_string(stage) + " ";
            last = stage;
        }
        StreamTest::LoadUpdate();
        StreamTest::SceneFrame();
        if (StreamTest::PassCounts())
            ++pass;
    }
    ASSERT_EQ(controller.GetState(), GAMESTATE_GAME_RUNNING) << "stages: " << stages;
    EXPECT_EQ(stages, "0 2 3 5 6 7 8 9 10 11 12 13 19 ");
    EXPECT_TRUE(controller.GetLoadLevelStateInfo().m_IsChapterLoaded);
    EXPECT_EQ(GameState::LoadLevelState::GetState(), 0);

    chapters.STARTUnLoadChapter();
    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    StreamTest::LoadUpdate();
}

} // namespace
