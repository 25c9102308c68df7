#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "effects/TarskModule.h"
#include "filesys/FileSys.h"
#include "foundation/loop/Clocks.h"
#include "movies/GraphObject.h"
#include "movies/MoviePlayerController.h"
#include "platform/os/OSThread.h"
#include "platform/os/OSTime.h"
#include "renderframework/HeapManager.h"
#include "renderframework/Models/ModelInstanceManager.h"
#include "renderframework/Models/ModelSkinManager.h"
#include "renderframework/RenderFrameWork.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"
#include "tests/filesys/FileSysTestSupport.h"
#include "tests/movies/MovieTestSupport.h"
#include "text/Locale.h"

namespace
{

using KESTRA::FMV::CMoviePlayerController;
using KESTRA::FMV::SPlayMovieInfo;
using MovieTest::FakeDecoder;
using MovieTest::Movie;
using MovieTest::ShownPicture;

// The movie table of these tests (it must outlive the name table).
KESTRA::FMV::FMVideoToArgsList& Table()
{
    static KESTRA::FMV::FMVideoToArgsList list = []
    {
        KESTRA::FMV::FMVideoToArgsList l;
        auto add = [&](const char* name, bool localised, bool memory)
        {
            KESTRA::FMV::SFMVideoToArgsMap m;
            m.m_pVideoFileName = name;
            m.m_DefaultArgs.m_bLocalised = localised;
            m.m_DefaultArgs.m_bStreamFromMem = memory;
            l.push_back(m);
        };
        add("Attract", false, false);
        add("Intro", false, true);
        add("CreditsBack", false, false);
        add("Missing", false, true);
        return l;
    }();
    return list;
}

class MovieController : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EngineMaterialManager::Init(nullptr);
        // Movie blocks come from the render heap, carved at start-up.
        ASSERT_TRUE(cHeapManager::Singleton.Init());
        FakeDecoder::Install();
        VrelShape::GraphObject::SetAllocator(KESTRA::GlobalAllocator::GetSingleton().GetIAllocator());
        SceneTest::StartTextures();
        ASSERT_TRUE(KESTRA::FMV::Initialise(&Table()));
        m_Controller.Initialise();
        Screen::m_TVSystemRefreshRate = 50.0f; // two refreshes: 40 ms
        Scene::s_AntiAlias = Scene::ANTIALIAS_MSAA_2X;
        Scene::SetMaxDisplayRate(true, 2);
        // The render step's main region, active as in a frame: a full-screen
        // movie draws and then gives the active region back.
        RenderRegionManager::SetActiveRenderRegion(
            RenderRegionManager::Create("Main", 0, 0, 512, 448, 0x36, -1, 7, 48, 0, 0));
        KESTRA::Clocks::Dispatcher::SetRenderRate(0.04f);
        OSUseSteppedClock(true);
        (void)KESTRA::Clocks::Time::GetTime();
    }
    void TearDown() override
    {
        m_Controller.Stop();
        for (void* block : m_Blocks)
            MovieTest::TestFree(block);
        FakeDecoder::Remove();
        OSUseSteppedClock(false);
        Screen::m_TVSystemRefreshRate = 59.94f;
    }

    // Loads a movie as the "MEM" asset "Movies\<name>.mem".
    void Load(const char* name, const MovieTest::MovieWriter& movie)
    {
        void* data = MovieTest::TestAlloc("movie", u32(movie.Bytes().size()), 32, 0, 0);
        std::memcpy(data, movie.Bytes().data(), movie.Bytes().size());
        m_Blocks.push_back(data);
        m_Memory.AddAsset(data, u32(movie.Bytes().size()), (std::string("Movies\\") + name + ".mem").c_str());
    }

    void Play(const char* name, bool fullScreen = true)
    {
        SPlayMovieInfo info(name, "FE", 3);
        info.bFullScreen = fullScreen;
        info.maxX = 640;
        info.maxY = 480;
        m_Controller.Play(info, nullptr);
    }

    // One render update at `ms` after the movie's start. The pictures are due on
    // a 40 ms grid, so a render at the right time never waits; should it wait,
    // its first wait step pauses the movie (which ends the wait) and the test
    // fails. safePoint replaces that step for a render that is meant to wait.
    void RenderAt(s64 ms, QVLT::SMPlayer::SafePointFn safePoint = nullptr)
    {
        const s64 now = OSTicksToMilliseconds(OSGetTime() - m_Start);
        if (ms > now)
            OSAdvanceClock(OSMillisecondsToTicks(ms - now));
        s_pWaitingController = &m_Controller;
        s_bWaited = false;
        QVLT::SMPlayer::SetMainThreadSafePoint(safePoint != nullptr ? safePoint : &EndAnUnexpectedWait);
        m_Controller.RenderUpdate();
        QVLT::SMPlayer::SetMainThreadSafePoint(nullptr);
        s_pWaitingController = nullptr;
        EXPECT_FALSE(s_bWaited) << "the render at " << ms << " ms waited for a picture";
    }

    static void EndAnUnexpectedWait()
    {
        s_bWaited = true;
        s_pWaitingController->Pause();
    }
    static inline CMoviePlayerController* s_pWaitingController = nullptr;
    static inline bool s_bWaited = false;

    void StartClock() { m_Start = OSGetTime(); }

    KESTRA::FMVDataManager m_Memory;
    CMoviePlayerController m_Controller;
    std::vector<void*> m_Blocks;
    OSTime m_Start = 0;
};

TEST_F(MovieController, PlaysAMemoryMovieRenderByRenderUntilUpdateStopsIt)
{
    Load("Intro", Movie(4));
    EXPECT_EQ(m_Controller.GetCurrentlyPlayingFrameNumber(), -1);
    StartClock();
    Play("Intro");
    ASSERT_TRUE(m_Controller.IsStarted());
    EXPECT_EQ(ShownPicture(), 0);
    EXPECT_NE(m_Controller.GetMovieMaterialHandle(), EngineMaterialManager::INVALID_MATERIAL_HANDLE);
    EXPECT_EQ(Scene::s_AntiAlias, Scene::ANTIALIAS_NONE);

    // Picture k + 1 is decoded by the render after picture k is presented and is
    // due once (t + 40 ms latency) × 25 / s passes k + 3.
    RenderAt(81);
    EXPECT_EQ(ShownPicture(), 1);
    RenderAt(121);
    RenderAt(161);
    EXPECT_EQ(ShownPicture(), 3);
    EXPECT_EQ(m_Controller.GetCurrentlyPlayingFrameNumber(), 3);
    RenderAt(201); // the stream ends
    EXPECT_EQ(m_Controller.GetCurrentlyPlayingFrameNumber(), -1);
    EXPECT_TRUE(m_Controller.IsStarted());
    m_Controller.Update();
    EXPECT_FALSE(m_Controller.IsStarted());
    EXPECT_EQ(FakeDecoder::s_Decoded, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Scene::s_AntiAlias, Scene::ANTIALIAS_MSAA_2X);
    EXPECT_EQ(m_Controller.GetMovieMaterialHandle(), EngineMaterialManager::INVALID_MATERIAL_HANDLE);
    EXPECT_EQ(Scene::msPreFlipCallback, nullptr);
}

// A full-screen movie is drawn in the render's active region at 4:3, and in
// a centred 4:3 region of it on a wider render; the active region comes back.
TEST_F(MovieController, AFullScreenMovieOnAWideRenderDrawsInAFourByThreeRegion)
{
    cRenderFrameWork* framework = cRenderFrameWork::GetMe();
    const float saved = framework->GetRenderAspect();
    Load("Intro", Movie(6));
    StartClock();
    Play("Intro");
    ASSERT_TRUE(m_Controller.IsStarted());
    SceneTest::StartScene();
    // The first shown frame uploads the first picture; the quad draws from then on.
    ASSERT_TRUE(Scene::Begin());
    RenderRegionManager::SetActiveRenderRegion(
        RenderRegionManager::Create("Main", 0, 0, 512, 448, 0x36, -1, 7, 48, 0, 0));
    RenderAt(81);
    Scene::End(true);
    s64 at = 121;
    for (const bool wide : {false, true})
    {
        framework->SetRenderAspect(wide ? cRenderFrameWork::dASPECT_WIDESCREEN
                                        : cRenderFrameWork::dASPECT_NORMAL);
        ASSERT_TRUE(Scene::Begin());
        const long screen = RenderRegionManager::Create("Main", 0, 0, 512, 448, 0x36, -1, 7, 48, 0, 0);
        RenderRegionManager::SetActiveRenderRegion(screen);
        RenderAt(at);
        at += 40;
        EXPECT_EQ(RenderRegionManager::active_RenderRegion, screen);
        const long box = RenderRegionManager::GetRegionHandle("fullscreen4x3letterboxed");
        const long drawnIn = wide ? box : screen;
        ASSERT_GE(drawnIn, 0);
        // The regions the frame's records went to (only the movie draws here).
        u32 regions = 0;
        for (const u8 mask : Scene::RenderRegionList_MaterialMask)
        {
            regions |= mask;
        }
        EXPECT_EQ(regions, 1u << drawnIn) << "wide " << wide;
        if (wide)
        {
            EXPECT_EQ(RenderRegionManager::GetRegion(box)->parent_region,
                      &RenderRegionManager::RenderRegionList[screen]);
        }
        Scene::End(true);
    }
    framework->SetRenderAspect(saved);
}

TEST_F(MovieController, SetsThePicturesColourOnlyWhileAMovieIsShown)
{
    m_Controller.SetColour(0x10101010u); // nothing plays: no driver to change
    Load("Intro", Movie(4));
    StartClock();
    Play("Intro");
    ASSERT_TRUE(m_Controller.IsStarted());
    ASSERT_NE(QVLT::SMPlayer::mVD, nullptr);
    EXPECT_EQ(QVLT::SMPlayer::mVD->GetColour(), 0x80808080u);
    m_Controller.SetColour(0x40404080u);
    EXPECT_EQ(QVLT::SMPlayer::mVD->GetColour(), 0x40404080u);
}

TEST_F(MovieController, RenderWaitsUntilTheNextPictureIsDue)
{
    Load("Intro", Movie(4));
    StartClock();
    Play("Intro");
    ASSERT_TRUE(m_Controller.IsStarted());
    // Each wait step hands over to the pump, which moves the clock on 1 ms at a
    // time until the render comes back to its next step (or ends).
    static OSSemaphore s_Step;
    static std::atomic<u32> s_Steps{0};
    static std::atomic<bool> s_bDone{false};
    OSInitSemaphore(&s_Step, 0);
    s_Steps = 0;
    s_bDone = false;
    std::thread pump(
        []
        {
            for (;;)
            {
                OSWaitSemaphore(&s_Step);
                const u32 step = s_Steps.load();
                while (!s_bDone.load() && s_Steps.load() == step)
                {
                    OSAdvanceClock(OSMillisecondsToTicks(1));
                    OSYieldThread();
                }
                if (s_bDone.load())
                    return;
            }
        });
    QVLT::SMPlayer::SetMainThreadSafePoint(
        []
        {
            s_Steps.fetch_add(1);
            OSSignalSemaphore(&s_Step);
        });
    m_Controller.RenderUpdate();
    QVLT::SMPlayer::SetMainThreadSafePoint(nullptr);
    s_bDone = true;
    OSSignalSemaphore(&s_Step);
    pump.join();
    // Picture 1 is decoded at once and due after 80 ms.
    EXPECT_EQ(FakeDecoder::s_Decoded, (std::vector<int>{0, 1}));
    EXPECT_GT(OSTicksToMilliseconds(OSGetTime() - m_Start), 80);
}

TEST_F(MovieController, PausedRendersRepeatThePictureAndPausedTimeDoesNotCount)
{
    Load("Intro", Movie(6));
    StartClock();
    Play("Intro");
    RenderAt(81);
    ASSERT_EQ(ShownPicture(), 1);
    // The disc-error handling pauses from its own thread.
    std::thread([&] { m_Controller.Pause(); }).join();
    EXPECT_TRUE(m_Controller.IsPaused());
    RenderAt(5000);
    RenderAt(9000);
    EXPECT_EQ(FakeDecoder::s_Decoded, (std::vector<int>{0, 1}));
    EXPECT_EQ(m_Controller.GetCurrentlyPlayingFrameNumber(), 3); // render updates, not pictures
    std::thread([&] { m_Controller.UnPause(); }).join();
    EXPECT_FALSE(m_Controller.IsPaused());
    // The clock goes on from where it stopped (81 ms), so nothing is skipped.
    RenderAt(9000 + 40);
    RenderAt(9000 + 80);
    EXPECT_EQ(FakeDecoder::s_Decoded, (std::vector<int>{0, 1, 2, 3}));
}

// The time base's first reading is made once for the program. Each test here
// starts the stepped clock at the real clock, which can be behind a first
// reading made while an earlier test had moved the stepped clock on; the movie
// clock then passes the first reading while it plays. Run in a program of its
// own, whose first reading is made 10 s ahead of the clock the movie starts on.
class MovieControllerFirstReadingDeathTest : public MovieController
{
protected:
    void SetUp() override
    {
        OSUseSteppedClock(true);
        OSAdvanceClock(OSSecondsToTicks(10));
        (void)KESTRA::Clocks::Time::GetTime(); // the first reading in a program of its own
        OSUseSteppedClock(false);
        MovieController::SetUp();
    }

    // Milliseconds from the movie's start to the first reading (as seen from
    // the start's low time-base word).
    s64 FirstReadingAfterStart() const
    {
        return OSTicksToMilliseconds(s32(KESTRA::Clocks::Time::GetFirstTick() - u32(m_Start)));
    }

    // The pause test with its un-pause 20 ms before the clock passes the first
    // reading: exits with 0 when the pictures after it come on time.
    void PauseEndingJustBeforeTheFirstReading()
    {
        Load("Intro", Movie(6));
        StartClock();
        const s64 firstReading = FirstReadingAfterStart();
        if (firstReading < 1000)
        {
            std::fprintf(stderr, "the first reading is %lld ms after the start\n",
                         static_cast<long long>(firstReading));
            std::_Exit(2);
        }
        Play("Intro");
        RenderAt(81);
        std::thread([&] { m_Controller.Pause(); }).join();
        const s64 unpause = firstReading - 20;
        RenderAt(unpause);
        std::thread([&] { m_Controller.UnPause(); }).join();
        RenderAt(unpause + 40); // the clock passes the first reading
        RenderAt(unpause + 80);
        std::string decoded;
        for (int picture : FakeDecoder::s_Decoded)
            decoded += " " + std::to_string(picture);
        std::fprintf(stderr, "decoded%s\n", decoded.c_str());
        std::_Exit(FakeDecoder::s_Decoded == std::vector<int>{0, 1, 2, 3} && !s_bWaited ? 0 : 1);
    }
};

TEST_F(MovieControllerFirstReadingDeathTest, PausedTimeStillDoesNotCountWhenTheClockPassesTheFirstReading)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(PauseEndingJustBeforeTheFirstReading(), ::testing::ExitedWithCode(0), "decoded 0 1 2 3\n");
}

// The disc-error handling: its pause request is served at the safe point of
// the wait, and the main thread stays parked at the gate while the error lasts.
CMoviePlayerController* s_pErrorController = nullptr;
void DiscErrorAtTheSafePoint()
{
    if (s_pErrorController == nullptr)
        return;
    s_pErrorController->Pause();
    s_pErrorController = nullptr;
    OSAdvanceClock(OSMillisecondsToTicks(5000));
}

TEST_F(MovieController, ADiscErrorDuringTheWaitPausesTheMovieUntilItEnds)
{
    Load("Intro", Movie(6));
    StartClock();
    Play("Intro");
    s_pErrorController = &m_Controller;
    RenderAt(0, &DiscErrorAtTheSafePoint); // picture 1 is not due: the wait meets the error
    EXPECT_TRUE(m_Controller.IsPaused());
    RenderAt(5000);
    m_Controller.UnPause();
    // The movie time stood still at 0 for the 5 s; picture 2 is due at 120 ms.
    RenderAt(5000 + 121);
    EXPECT_EQ(FakeDecoder::s_Decoded, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(ShownPicture(), 2);
}

TEST_F(MovieController, StopSkipsAndASecondPlayIsIgnored)
{
    Load("Intro", Movie(10));
    Load("Other", Movie(10, 5, 50));
    StartClock();
    Play("Intro");
    ASSERT_TRUE(m_Controller.IsStarted());
    Play("Other", false); // ignored: the full-screen handling stays
    EXPECT_TRUE(m_Controller.IsFullScreen());
    EXPECT_EQ(ShownPicture(), 0);
    RenderAt(81);
    EXPECT_EQ(ShownPicture(), 1);
    m_Controller.Stop();
    EXPECT_FALSE(m_Controller.IsStarted());
    EXPECT_FALSE(m_Controller.IsPaused());
    m_Controller.Pause(); // nothing to pause
    EXPECT_FALSE(m_Controller.IsPaused());
    EXPECT_EQ(Scene::s_AntiAlias, Scene::ANTIALIAS_MSAA_2X);
    EXPECT_TRUE(Scene::MaxDisplayRate_Enable);
    EXPECT_EQ(Scene::MaxDisplayRate, 2);
    EXPECT_FALSE(cModelInstanceManager::GetSingleton()->IsModuleDisabled());
}

TEST_F(MovieController, AMemoryMovieThatIsNotLoadedDoesNotStart)
{
    Play("Missing");
    EXPECT_FALSE(m_Controller.IsStarted());
    EXPECT_EQ(FakeDecoder::s_Decoded, std::vector<int>{});
}

TEST_F(MovieController, AStreamThatEndsBeforeItsFirstPictureDoesNotStart)
{
    MovieTest::MovieWriter w;
    w.Header(32, 16, 25, 1);
    Load("Intro", w);
    Play("Intro");
    EXPECT_FALSE(m_Controller.IsStarted());
    EXPECT_EQ(Scene::s_AntiAlias, Scene::ANTIALIAS_MSAA_2X);
    EXPECT_EQ(Scene::msPreFlipCallback, nullptr);
}

struct ScreenCase
{
    const char* m_Name;
    bool m_FullScreen;
    bool m_InstancesOff;
    bool m_SkinsAndEffectsOff;
    bool m_EveryRefresh; // pacing switched to every display refresh
};

class MovieControllerScreen : public MovieController, public ::testing::WithParamInterface<ScreenCase>
{
protected:
    void SetUp() override
    {
        MovieController::SetUp();
        // The credits background streams from the disc.
        ASSERT_TRUE(m_Disc.Valid());
        m_Disc.Add("Movies/Neutral/CreditsBack.vp6", Movie(4).Bytes());
        ASSERT_TRUE(m_Disc.Mount());
        SetStreamingOptions();
        ASSERT_EQ(FILE_init(nullptr, 0), 1);
    }
    void TearDown() override
    {
        MovieController::TearDown();
        FILE_restore();
        SetDefaultOptions();
    }

    TempDisc m_Disc;
};

TEST_P(MovieControllerScreen, FullScreenStartsSwitchModulesAndPacingAndStopPutsThemBack)
{
    const ScreenCase& c = GetParam();
    if (std::string(c.m_Name) != "CreditsBack")
        Load(c.m_Name, Movie(4));
    Play(c.m_Name, c.m_FullScreen);
    ASSERT_TRUE(m_Controller.IsStarted());
    EXPECT_EQ(Scene::s_AntiAlias, c.m_FullScreen ? Scene::ANTIALIAS_NONE : Scene::ANTIALIAS_MSAA_2X);
    EXPECT_EQ(cModelInstanceManager::GetSingleton()->IsModuleDisabled(), c.m_InstancesOff);
    EXPECT_EQ(cModelSkinManager::GetSingleton()->IsModuleDisabled(), c.m_SkinsAndEffectsOff);
    EXPECT_EQ(cTarskModule::GetSingleton()->IsModuleDisabled(), c.m_SkinsAndEffectsOff);
    EXPECT_EQ(Scene::MaxDisplayRate_Enable, !c.m_EveryRefresh);
    EXPECT_EQ(Scene::MaxDisplayRate, c.m_EveryRefresh ? 1 : 2);
    KESTRA::Clocks::TimeStamp step;
    step.Set_s(c.m_EveryRefresh ? 1.0f / 50.0f : 0.04f);
    EXPECT_EQ(KESTRA::Clocks::Dispatcher::GetStep(KESTRA::Clocks::Dispatcher::kRenderClock), step);

    m_Controller.Stop();
    EXPECT_EQ(Scene::s_AntiAlias, Scene::ANTIALIAS_MSAA_2X);
    EXPECT_FALSE(cModelInstanceManager::GetSingleton()->IsModuleDisabled());
    EXPECT_FALSE(cModelSkinManager::GetSingleton()->IsModuleDisabled());
    EXPECT_FALSE(cTarskModule::GetSingleton()->IsModuleDisabled());
    EXPECT_TRUE(Scene::MaxDisplayRate_Enable);
    EXPECT_EQ(Scene::MaxDisplayRate, 2);
    step.Set_s(2.0f / 50.0f);
    EXPECT_EQ(KESTRA::Clocks::Dispatcher::GetStep(KESTRA::Clocks::Dispatcher::kRenderClock), step);
}

INSTANTIATE_TEST_SUITE_P(Cases, MovieControllerScreen,
                         ::testing::Values(ScreenCase{"Intro", true, true, false, true},
                                           ScreenCase{"CreditsBack", true, true, true, false},
                                           ScreenCase{"Intro", false, false, false, false}));

TEST(MovieName, IsCutToTheBuffer)
{
    char buffer[16];
    ASSERT_TRUE(CMoviePlayerController::GetMovieName(false, "Attract", buffer, sizeof(buffer)));
    EXPECT_STREQ(buffer, "Attract.vp6");
    ASSERT_TRUE(CMoviePlayerController::GetMovieName(true, "Attract", buffer, sizeof(buffer)));
    EXPECT_STREQ(buffer, "Attract.mem");
    ASSERT_TRUE(CMoviePlayerController::GetMovieName(false, "AVeryLongMovieName", buffer, 8));
    EXPECT_STREQ(buffer, "AVeryLo");
    EXPECT_FALSE(CMoviePlayerController::GetMovieName(false, nullptr, buffer, sizeof(buffer)));
}

TEST(MovieDataManager, RecordsEightNamedAssetsAndFindsThemByTheirLastPart)
{
    gPloskAssetManager.Init(nullptr);
    {
        KESTRA::FMVDataManager memory;
        cPloskAsset record;
        record.mFileID.SetFileName("Movies\\Intro.mem", "MEM");
        cPloskAssetHandler* handler = gPloskAssetManager.AssetHandlerFind(&record);
        ASSERT_EQ(handler, &KESTRA::gFMVAssetHandler);
        u8 blocks[10][4] = {};
        cPloskFileIdentifier id;
        id.mpFileName = "Movies\\Intro.mem";
        ASSERT_TRUE(handler->Init(blocks[0], 4, &id));
        memory.AddAsset(blocks[1], 5, "Intro.mem");                                   // no backslash
        memory.AddAsset(blocks[2], 6, "Movies\\AMovieNameOfThirtyTwoCharacters.mem"); // too long
        memory.AddAsset(blocks[3], 7, "Movies\\A31CharacterMovieNameIsKept.mem");
        for (int i = 4; i < 10; ++i)
            memory.AddAsset(blocks[i], 8, "Movies\\Late.mem");
        void* data = nullptr;
        u32 size = 0;
        ASSERT_TRUE(memory.GetAsset("Intro.mem", &data, &size));
        EXPECT_EQ(data, blocks[0]);
        EXPECT_EQ(size, 4u);
        ASSERT_TRUE(memory.GetAsset("A31CharacterMovieNameIsKept.mem", &data, &size));
        EXPECT_EQ(data, blocks[3]);
        EXPECT_FALSE(memory.GetAsset("AMovieNameOfThirtyTwoCharacters.mem", &data, &size));
        ASSERT_TRUE(memory.GetAsset("Int", &data, &size)); // names are matched by their start
        EXPECT_EQ(data, blocks[0]);
        // Eight records: the last two "Late" assets are not recorded.
        EXPECT_EQ(memory.GetRecord(7).m_pAsset, blocks[7]);
        ASSERT_TRUE(handler->DeInit(blocks[0], 0, &id));
        EXPECT_FALSE(memory.GetAsset("Intro.mem", &data, &size));
        memory.AddAsset(blocks[8], 9, "Movies\\Again.mem"); // the freed record is used
        EXPECT_EQ(memory.GetRecord(0).m_pAsset, blocks[8]);
    }
    cPloskAsset record;
    record.mFileID.SetFileName("Movies\\Intro.mem", "MEM");
    EXPECT_EQ(gPloskAssetManager.AssetHandlerFind(&record), nullptr);
    gPloskAssetManager.Init(nullptr);
}

// Movies streamed from a disc folder: which file a name opens.
class MovieControllerDisc : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Movie blocks come from the render heap, carved at start-up.
        ASSERT_TRUE(cHeapManager::Singleton.Init());
        FakeDecoder::Install();
        VrelShape::GraphObject::SetAllocator(KESTRA::GlobalAllocator::GetSingleton().GetIAllocator());
        SceneTest::StartTextures();
        ASSERT_TRUE(KESTRA::FMV::Initialise(&Table()));
        m_Controller.Initialise();
        m_Locale.Language()->Set("FR-FR");
        ASSERT_TRUE(m_Disc.Valid());
    }
    void TearDown() override
    {
        m_Controller.Stop();
        FILE_restore();
        SetDefaultOptions();
        FakeDecoder::Remove();
    }
    void Mount()
    {
        ASSERT_TRUE(m_Disc.Mount());
        SetStreamingOptions();
        ASSERT_EQ(FILE_init(nullptr, 0), 1);
    }
    int FirstPictureOf(const char* name)
    {
        SPlayMovieInfo info(name, "FE", 3);
        m_Controller.Play(info, nullptr);
        const int shown = m_Controller.IsStarted() ? ShownPicture() : -1;
        m_Controller.Stop();
        return shown;
    }

    TempDisc m_Disc;
    KESTRA::Modules::Locale m_Locale;
    CMoviePlayerController m_Controller;
};

TEST_F(MovieControllerDisc, AttractOpensTheNeutralFileOnly)
{
    m_Disc.Add("Movies/FR-FR/Attract.vp6", Movie(2, 1, 20).Bytes());
    m_Disc.Add("Movies/Neutral/Attract.vp6", Movie(2, 1, 10).Bytes());
    Mount();
    EXPECT_EQ(FirstPictureOf("Attract"), 10);
}

TEST_F(MovieControllerDisc, LocalisedMoviesLookInTheLanguageFolderFirst)
{
    m_Disc.Add("Movies/FR-FR/Legal.vp6", Movie(2, 1, 30).Bytes());
    m_Disc.Add("Movies/Neutral/Legal.vp6", Movie(2, 1, 40).Bytes());
    m_Disc.Add("Movies/Neutral/Outro.vp6", Movie(2, 1, 50).Bytes());
    Mount();
    EXPECT_EQ(FirstPictureOf("Legal"), 30);
    EXPECT_EQ(FirstPictureOf("Outro"), 50);
    EXPECT_EQ(FirstPictureOf("Nowhere"), -1); // no file anywhere: no start
}

} // namespace
