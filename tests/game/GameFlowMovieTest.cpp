// The level load and the movie controller: a movie playing full-screen holds the
// load at its movie stage, and the controller's playback reports reach the load.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/memory/GlobalAllocator.h"
#include "game/GameFlowStateController.h"
#include "game/GameFlowStates.h"
#include "movies/FMVDataManager.h"
#include "movies/GraphObject.h"
#include "movies/MoviePlayerController.h"
#include "renderframework/HeapManager.h"
#include "shadercore/Scene.h"
#include "tests/movies/MovieTestSupport.h"

namespace
{

// A single entry, LevelIntro, neither localised nor read from disc but streamed from memory. The
// list is a function static, built on the first call and kept until the process ends, so the
// pointer given to Initialise stays valid.
KESTRA::FMV::FMVideoToArgsList& Table()
{
    static KESTRA::FMV::FMVideoToArgsList list = []
    {
        KESTRA::FMV::FMVideoToArgsList l;
        KESTRA::FMV::SFMVideoToArgsMap m;
        m.m_pVideoFileName = "LevelIntro";
        m.m_DefaultArgs.m_bLocalised = false;
        m.m_DefaultArgs.m_bStreamFromMem = true;
        l.push_back(m);
        return l;
    }();
    return list;
}

TEST(GameFlowMovie, AFullScreenMovieHoldsTheLoadAtItsMovieStage)
{
    ASSERT_TRUE(cHeapManager::Singleton.Init());
    MovieTest::FakeDecoder::Install();
    VrelShape::GraphObject::SetAllocator(KESTRA::GlobalAllocator::GetSingleton().GetIAllocator());
    ASSERT_TRUE(KESTRA::FMV::Initialise(&Table()));
    KESTRA::FMVDataManager memory;
    KESTRA::FMV::CMoviePlayerController movies;
    movies.Initialise();
    const MovieTest::MovieWriter movie = MovieTest::Movie(4);
    // The movie's bytes are copied into a block of their own, which the playback reads from, so it
    // is freed only after the movie has stopped.
    void* data = MovieTest::TestAlloc("movie", static_cast<u32>(movie.Bytes().size()), 32, 0, 0);
    std::memcpy(data, movie.Bytes().data(), movie.Bytes().size());
    memory.AddAsset(data, static_cast<u32>(movie.Bytes().size()), "Movies\\LevelIntro.mem");

    GameFlowStateController controller;
    controller.Initialise();
    StateData level;
    level.m_LoadLevelData.SetLevelName("TenuraBL");
    // The load is entered before the movie is played, so the playback reports land in this load's
    // info.
    ASSERT_TRUE(controller.SetState(GAMESTATE_LOAD_LEVEL, &level));
    LoadLevelStateInfo& info = controller.GetLoadLevelStateInfo();

    KESTRA::FMV::SPlayMovieInfo play("LevelIntro", "FE", 3);
    play.bFullScreen = true;
    play.maxX = 640;
    play.maxY = 480;
    movies.Play(play, nullptr);
    ASSERT_TRUE(movies.IsStarted());
    EXPECT_TRUE(info.m_HasFMVPlaybackBeenAttempted);
    EXPECT_TRUE(info.m_HasFMVBegunPreparing);

    // Put straight at the movie stage by hand, so no stream or chapter is needed to get there.
    info.m_LoadLevelState = GameState::LoadLevelState::IS_WAITING_FOR_FMV_TO_END;
    // Five steps without a change show a wait; after Stop a single step is enough to leave it.
    for (s32 i = 0; i < 5; ++i)
        controller.GetMachine().Process();
    EXPECT_EQ(info.m_LoadLevelState, GameState::LoadLevelState::IS_WAITING_FOR_FMV_TO_END);
    movies.Stop();
    controller.GetMachine().Process();
    EXPECT_EQ(info.m_LoadLevelState, GameState::LoadLevelState::IS_WAITING_FOR_INTRO_CUTSCENE_TO_START);

    MovieTest::TestFree(data);
    MovieTest::FakeDecoder::Remove();
}

} // namespace
