#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <new>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "audio/MirelAudioManager.h"
#include "effects/Vraners/Vraner.h"
#include "entities/ManagerEntity.h"
#include "entities/ManagerGameState.h"
#include "entities/PauseHost.h"
#include "entities/modules/FrameworkIntrinsicWorld.h"
#include "entities/modules/Locomotor/ModuleLocomotorRail.h"
#include "entities/modules/ManagerEntityFader.h"
#include "filesys/ErrorHandler.h"
#include "filesys/Voq.h"
#include "foundation/core/Trace.h"
#include "foundation/events/FrameworkMessages.h"
#include "foundation/loop/Clocks.h"
#include "foundation/memory/GlobalAllocator.h"
#include "foundation/memory/GraphicsAllocator.h"
#include "foundation/memory/LocalAllocator.h"
#include "foundation/memory/TarskSmallAlloc.h"
#include "foundation/modules/ModuleManager.h"
#include "foundation/services/DebugGlobals.h"
#include "game/GameFlowStateController.h"
#include "game/GameFlowStates.h"
#include "game/GameState.h"
#include "game/SceneAudio.h"
#include "game/Tenura.h"
#include "game/world/ManagerAvatarRendererConsole.h"
#include "game/world/ManagerEntityInputProject.h"
#include "game/world/ManagerHQTowers.h"
#include "game/world/ManagerMrTenzCameo.h"
#include "game/world/ManagerSequenceSkipper.h"
#include "game/world/ManagerTenuraAccount.h"
#include "game/world/ManagerTenuraAudio.h"
#include "game/world/ManagerTenuraGameLauncher.h"
#include "game/world/ManagerTenuraKyv.h"
#include "game/world/ManagerTenuraVrelMemCard.h"
#include "game/world/ManagerTenuriesGained.h"
#include "input/ConsoleResetButton.h"
#include "input/InputManManager.h"
#include "input/frontend_screen_implementation/ConsoleHomeMenuController.h"
#include "platform/dvd/DVD.h"
#include "platform/gx/GXHost.h"
#include "platform/os/OS.h"
#include "platform/os/OSThread.h"
#include "platform/os/OSTime.h"
#include "platform/sound/SoundEngine.h"
#include "renderframework/CameraMan.h"
#include "renderframework/FadeRender.h"
#include "renderframework/LayerManager.h"
#include "renderframework/LoadingScreen/StartScreen.h"
#include "renderframework/Models/ModelInstanceManager.h"
#include "renderframework/Pruvo/Pruvo.h"
#include "renderframework/RenderFrameWork.h"
#include "renderframework/RenderFrameWorkBridge.h"
#include "rules/state/TenuraProfileManager.h"
#include "script/IntrinsicInfo.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/RenderSurfaceManager.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"
#include "startup/GameServices.h"
#include "startup/MainLoop.h"
#include "startup/StartUp.h"
#include "storage/StorageSystem.h"
#include "storage/TaskHandler.h"
#include "streaming/AsyncStreamManager.h"
#include "streaming/ChapterManager.h"
#include "streaming/GlobalSlotManager.h"
#include "streaming/HeadManager.h"
#include "streaming/ManagerStreamingPacks.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/VOQModule.h"
#include "tests/platform/os/TestFolders.h"
#include "tests/platform/sc/ScopedSetting.h"
#include "tests/shadercore/SceneTestSupport.h"
#include "tests/streaming/StreamTestSupport.h"
#include "text/Locale.h"
#include "tools/writers/RpmWriter.h"
#include "ui/KyvManager.h"
#include "ui/ScreenObjects.h"
#include "uiruntime/KyvValue/KyvObject.h"

namespace
{

std::vector<std::string> g_Lines;

void CatchLine(Trace::Channel channel, const char* text, void*)
{
    g_Lines.push_back(std::string(Trace::ChannelName(channel)) + ": " + text);
}

// Starts the program on the stepped clock. Opening the screen and the first
// frames wait for retraces, which come only as the clock moves, so a helper
// thread moves it until the start-up has returned.
void StartOnSteppedClock()
{
    OSUseSteppedClock(true);
    SceneTest::WithMovingClock([] { QXS::StartUp::Main(0, nullptr); });
}

std::string MakeEmptyDisc()
{
    return TestFolders::Unique("disc");
}

// ---- the program after its start-up, on the stepped clock -------------------------------

class StartedProgram : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (s_bStarted)
        {
            return;
        }
        s_bStarted = true;
        setenv("TENURA_DISC", MakeEmptyDisc().c_str(), 1);
        // A flash memory of the process's own: a death test's child starts the
        // program again while its parent holds the parent's flash locked, and
        // the save check at the start would ask whether to go on without saving.
        setenv("TENURA_FLASH", TestFolders::Unique("flash").c_str(), 1);
        unsetenv("TENURA_FRAMES");
        unsetenv("TENURA_GAMECODE");
        Trace::SetSink(&CatchLine, nullptr);
        Trace::SetChannels(Trace::kServices | Trace::kStreams);
        StartOnSteppedClock();
        // These tests look at the passes, not at pictures: the graphics
        // processor keeps its state and passes its markers but draws nothing.
        GXHostSetRecordOnly(true);
        // The program stays up for every test of the suite; its frames wait
        // on the stepped clock from here on.
        Scene::SetWaitStep(&SceneTest::StepOneMillisecond);
        Trace::SetChannels(0);
        s_StartUpLines = g_Lines;
        g_Lines.clear();
        s_bSteady = RunUntilSteady();
    }

    void SetUp() override { ASSERT_TRUE(s_bSteady) << "the program did not settle after its start-up"; }
    void TearDown() override
    {
        EXPECT_TRUE(IsTicking()) << "the test left the game flow in a load without ticks";
    }

    // Whether the game flow sends its ticks: it is not entering a load, nor in a
    // level-load stage that runs without them.
    static bool IsTicking()
    {
        const GameFlowStateId state = GameFlowStateController::GetSingleton()->GetState();
        return state != GAMESTATE_ENTER_LOADING &&
               (state != GAMESTATE_LOAD_LEVEL || GameState::LoadLevelState::IsAtRunWhileLoadingStage());
    }

    // After its start-up the program goes on loading: the game database, then the
    // front-end chapter, whose load runs a dozen steps without ticks and makes
    // stream requests. On the empty disc the chapter never arrives, so the load
    // then waits for its first zone, where the game ticks as usual. The save
    // check at the start runs with the ticks on this clock until its storage
    // tasks end: every test starts from there.
    static bool RunUntilSteady()
    {
        const auto steady = []
        {
            const VOQ::AsyncStreamManager* streams = VOQ::AsyncStreamManager::GetSingleton();
            return ManagerGameState::GetSingleton()->GetState() >=
                       ManagerGameState::GAMESTATE_WAITING_FOR_LEVELMANAGER &&
                   IsTicking() && !(streams->IsInitialised() && streams->StreamsPending()) &&
                   StorageTasks::TaskHandler::GetSingleton()->GetTaskCount() == 0;
        };
        // The stream requests go to the disc's threads: passes that find a
        // file operation in their hands are not counted.
        for (int pass = 0; pass < 2000 && !steady();)
        {
            Pass();
            if (StreamTest::PassCounts())
            {
                ++pass;
            }
        }
        return steady();
    }

    struct PassResult
    {
        bool sim;
        bool render;
    };

    // One main-loop pass of 10 ms, counting what the clock moved while the
    // scene waited in the pass.
    static PassResult Pass()
    {
        const u32 frame = QXS::MainLoop::Logic::GetFrameNumber();
        const u32 renders = QXS::MainLoop::Render::GetFrameCount();
        // Passes end on a 10-ms schedule: a pass whose scene waits moved the
        // clock past its end shortens the next one, so the steps keep their
        // place among the passes. A clock moved by anything else starts the
        // schedule afresh.
        static OSTime s_End = 0;
        const OSTime start = OSGetTime();
        const OSTime pass = OSMillisecondsToTicks(10);
        if (start < s_End || start > s_End + pass)
        {
            s_End = start;
        }
        s_End += pass;
        QXS::StartUp::RunMainLoopPass();
        const OSTime now = OSGetTime();
        if (s_End > now)
        {
            OSAdvanceClock(s_End - now);
        }
        return {QXS::MainLoop::Logic::GetFrameNumber() != frame,
                QXS::MainLoop::Render::GetFrameCount() != renders};
    }

    // The trace lines of the channels during the next pass that runs a
    // simulation step.
    static std::vector<std::string> TraceNextStep(u32 channels)
    {
        for (int tries = 0; tries < 10;)
        {
            g_Lines.clear();
            Trace::SetChannels(channels);
            const PassResult ran = Pass();
            Trace::SetChannels(0);
            if (ran.sim)
            {
                return g_Lines;
            }
            if (StreamTest::PassCounts())
            {
                ++tries;
            }
        }
        return {};
    }

    static inline bool s_bStarted = false;
    static inline bool s_bSteady = false;
    static inline std::vector<std::string> s_StartUpLines;
};

TEST_F(StartedProgram, CreatesItsServicesInOrderAndRequestsTheGameDatabase)
{
    const std::vector<std::string> expected = {
        "services: create RuntimeInit::VrelGraphSystem",
        "services: create RuntimeInit::Locale",
        "services: create RuntimeInit::FMV",
        "services: create TimeManager::Instance",
        "services: create DebugGlobals",
        "services: create GameServices::KZVDataManager",
        "services: KESTRA::alt::FontDataManager::Init (no allocation name)",
        "services: create GOF::GameServicesCreate::FMVDataManager",
        "services: create GOF::GameServicesCreate::StringTableDataManager",
        "services: create ManagerGameState",
        "services: create Entities::ManagerFont",
        "services: create Tarsk::ManagerTarsk",
        "services: create GOF::GameServicesCreate::MessageDataManager",
        "services: create GOF::GameServicesCreate::EventManager",
        "services: create GOF::GameServicesCreate::RandomNumberManager",
        "services: create GOF::GameServicesCreate::ChapterData",
        "services: create GOF::GameServicesCreate::ChapterManager",
        "services: create GOF::GameServicesCreate::GameFlowStateController",
        "services: create GOF::GameServicesCreate::UIComponentManager",
        "services: create GOF::GameServicesCreate::ScreenFlowController",
        "services: create GOF::GameServicesCreate::ManagerEntity",
        "services: create GOF::GameServicesCreate::ManagerController",
        "services: create GOF::GameServicesCreate::CameraManager",
        "services: create GOF::GameServicesCreate::ManagerEntityFader",
        "services: create GOF::GameServicesCreate::ManagerEntityUnlock",
        "services: create GOF::GameServicesCreate::ManagerScriptKilnish",
        "services: Mirel::UI::UIScreenManager::InitializeService (no allocation name)",
        "services: create KYV alloc",
        "services: create GOF::GameServicesCreate::InputManManager",
        "services: create GOF::GameServicesCreate::MirelAudioManager",
        "services: module sort: camera manager and effect-trigger manager behind the entity manager",
        "services: create GOF::GameServicesCreate::ManagerAvatarRenderConsole",
        "services: create TenuraProfileManager",
        "services: create Entities::ManagerTenuraAccount",
        "services: create Entities::ManagerTenuraAudio",
        "services: create Entities::ManagerMrTenzCameo",
        "services: create Entities::ManagerSequenceSkipper",
        "services: create Entities::ManagerTenuriesGained",
        "services: create Entities::ManagerTenuraKyv",
        "services: create Entities::ManagerTenuraGameLauncher",
        "services: create Entities::ManagerTenuraVrelMemCard",
        "services: create NStorage::System",
        "services: create Entities::ManagerHQTowers",
        "services: create Entities::SavedGameMenuRemotes",
        "services: create GameServices::Open::Create",
        "services: create GOF::LevelServicesOpen::GameCameraManager",
        "services: create GOF::LevelServicesOpen::EnvironmentManager",
        "services: create GOF::LevelServicesOpen::CharacterIdentifierManager",
        "streams: SlotLoad \"Game.str\" slot 4 group 0x56B33363 sub-type 0 priority 900",
    };
    EXPECT_EQ(s_StartUpLines, expected);
}

// The fixture's passes, for code running outside a test body.
struct StartedProgramPasses : StartedProgram
{
    using StartedProgram::Pass;
    using StartedProgram::PassResult;
};

// Three hundred passes from the steady start, in a process of their own: the
// phase of the render steps against the retraces is what earlier passes and
// renders left it, so the cadence is checked where no other test has run. The
// child reports the first check that failed through its exit status.
[[noreturn]] void CheckCadence()
{
    const auto fail = [](int code, const char* what, int pass)
    {
        std::fprintf(stderr, "cadence: %s (pass %d)\n", what, pass);
        std::fflush(stderr);
        _exit(code);
    };
    int sims = 0, renders = 0, loads = 0;
    int lastSim = -1;
    const u32 streamingBefore = VOQ::VOQModule::GetSingleton()->GetLoadUpdateCount();
    for (int pass = 0; pass < 300; ++pass)
    {
        const s32 gameClock = KESTRA::Clocks::m_GameClock[KESTRA::Clocks::eTIMELINE_INGAME].m_Ticks;
        const StartedProgramPasses::PassResult ran = StartedProgramPasses::Pass();
        const s32 gained = KESTRA::Clocks::m_GameClock[KESTRA::Clocks::eTIMELINE_INGAME].m_Ticks - gameClock;
        if (gained != (ran.sim ? 160 : 0))
            fail(3, "the game clock gained other than one step", pass);
        if (ran.sim)
        {
            if (lastSim >= 0 && pass - lastSim != 4)
                fail(4, "steps not four passes apart", pass);
            lastSim = pass;
        }
        sims += ran.sim;
        renders += ran.render;
        loads += !ran.sim && !ran.render;
    }
    if (sims != 75)
        fail(5, "not 75 steps", sims);
    if (renders != 89 && renders != 90)
        fail(6, "not 89 or 90 renders", renders);
    // The streaming module's load update: every idle pass, and every running
    // step's load-update pass.
    if (VOQ::VOQModule::GetSingleton()->GetLoadUpdateCount() - streamingBefore != u32(loads + sims))
        fail(7, "load updates other than the idle passes and steps", loads + sims);
    std::fflush(stderr);
    _exit(0);
}

TEST_F(StartedProgram, FirstThreeHundredPassesKeepTheCadenceAndTheGameClockGainsOneStepEach)
{
    // One pass every 10 ms: a step every fourth pass (40 ms) and 89 or 90
    // renders in three seconds (every second retrace at 59.94 Hz), idle passes
    // in between.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CheckCadence(), ::testing::ExitedWithCode(0), "");
}

TEST_F(StartedProgram, OneRunningStepAndOneRenderReachTheirHandlersInOrder)
{
    const std::vector<std::string> step = {
        "messages: iMsgGSCRunningTick -> FE::ScreenFlowController",
        "messages: iMsgGSCRunningTick -> GameFlowStateController",
        "messages: iMsgRunningPreTick -> KESTRA::Clocks::TimeManager",
        "messages: iMsgRunningPreTick -> EventManager",
        "messages: iMsgRunningTick -> Mirel::Kyv::KyvManager",
        "messages: iMsgKyvTick -> Mirel::Kyv::KyvManager",
        "messages: iMsgRunningTick -> Tenz::cBoardView",
        "messages: iMsgRunningTick -> GameFlowStateController",
        "messages: iMsgRunningTick -> EventManager",
        "messages: iMsgRunningTick -> QXS::cRenderFrameWorkBridge",
        "messages: iMsgRunningPostTick -> QXS::cRenderFrameWorkBridge",
    };
    const std::vector<std::string> render = {
        "messages: iMsgDoRender -> FE::ScreenFlowController",
        "messages: iMsgDoRender -> GameFlowStateController",
        "messages: iMsgDoRender -> QXS::cRenderFrameWorkBridge",
    };
    std::vector<std::string> lines = TraceNextStep(Trace::kMessages);
    ASSERT_GE(lines.size(), step.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + step.size()), step);
    const std::vector<std::string> rest(lines.begin() + step.size(), lines.end());
    EXPECT_TRUE(rest.empty() || rest == render);

    // The running tick's two module passes: continuous modules first.
    lines = TraceNextStep(Trace::kModules);
    const auto at = [&](const char* line)
    {
        for (size_t i = 0; i < lines.size(); ++i)
        {
            if (lines[i] == line)
            {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    const int continuous = at("modules: SimUpdate MirelAudioManager");
    const int inGame = at("modules: SimUpdate YXStreamManager");
    ASSERT_GE(continuous, 0);
    ASSERT_GE(inGame, 0);
    EXPECT_LT(continuous, inGame);
}

TEST_F(StartedProgram, APausedStepReachesItsHandlersInOrderAndStopsTheInGameClock)
{
    GameState::SetPausedONLYCallFromGameFlowStateController(true);
    const std::vector<std::string> step = {
        "messages: iMsgGSCRunningTick -> FE::ScreenFlowController",
        "messages: iMsgGSCRunningTick -> GameFlowStateController",
        "messages: iMsgPausedPreTick -> KESTRA::Clocks::TimeManager",
        "messages: iMsgPausedPreTick -> EventManager",
        "messages: iMsgPausedTick -> Mirel::Kyv::KyvManager",
        "messages: iMsgKyvTick -> Mirel::Kyv::KyvManager",
        "messages: iMsgPausedTick -> Entities::ManagerEntity",
        "messages: iMsgPausedTick -> GameFlowStateController",
        "messages: iMsgPausedTick -> EventManager",
        "messages: iMsgPausedTick -> ManagerGameState",
        "messages: iMsgPausedTick -> QXS::cRenderFrameWorkBridge",
        "messages: iMsgPausedTick -> Entities::ManagerEntityInputProject",
    };
    const std::vector<std::string> lines = TraceNextStep(Trace::kMessages);
    ASSERT_GE(lines.size(), step.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + step.size()), step);

    const cTime inGame = KESTRA::Clocks::m_GameClock[KESTRA::Clocks::eTIMELINE_INGAME];
    const cTime continuous = KESTRA::Clocks::m_GameClock[KESTRA::Clocks::eTIMELINE_CONTINUOUS];
    TraceNextStep(0);
    EXPECT_EQ(KESTRA::Clocks::m_GameClock[KESTRA::Clocks::eTIMELINE_INGAME], inGame);
    EXPECT_EQ(KESTRA::Clocks::m_GameClock[KESTRA::Clocks::eTIMELINE_CONTINUOUS].m_Ticks,
              continuous.m_Ticks + 160);

    GameState::SetPausedONLYCallFromGameFlowStateController(false);
    TraceNextStep(0); // still the paused state of the last step's pre-tick
    TraceNextStep(0);
    EXPECT_EQ(KESTRA::Clocks::TimeManager_GetState(), KESTRA::Clocks::TIMESTATE_RUNNING);
}

TEST_F(StartedProgram, ModuleListAfterStartUp)
{
    // The static modules stand in the framework's call order whatever their
    // names sort to; modules of one name in the reverse of their construction.
    const std::vector<std::string> expected = {"Entities::SavedGameMenuRemotes",
                                               "Entities::ManagerHQTowers",
                                               "Storage::System",
                                               "Entities::ManagerTenuraVrelMemCard",
                                               "ManagerTenuraGameLauncher",
                                               "Entities::ManagerTenuraKyv",
                                               "ManagerSequenceSkipper",
                                               "ManagerTenuraAudio",
                                               "ManagerAvatarRendererConsole",
                                               "MirelAudioManager",
                                               "InputManManager",
                                               "Mirel::Kyv::KyvManager",
                                               "ManagerScriptKilnish",
                                               "ManagerEntityUnlock",
                                               "ManagerEntityFader",
                                               "ManagerController",
                                               "ManagerEntity",
                                               "CameraManager",
                                               "Tarsk::ManagerTarsk",
                                               "ManagerGameState",
                                               "YXStreamManager",
                                               "VisibilityModule",
                                               "TQGameSceneBoard",
                                               "DrawSphereAndCircle",
                                               "FadeRender",
                                               "FogMapRender",
                                               "VranerModule",
                                               "HeadManager",
                                               "HybridClassManager",
                                               "Lights",
                                               "TarskModule",
                                               "TQGameSceneDieSelection",
                                               "TQGameSceneDieSelection",
                                               "TQGameSceneDieSelection",
                                               "TQGameSceneTileSelection",
                                               "TQGameSceneTileSelection",
                                               "ManagerEntityInput",
                                               "ModelAssetManager",
                                               "ModelInstanceManager",
                                               "ModelPropManager",
                                               "ModelSkinManager",
                                               "Tenura",
                                               "MotionBlurRenderCG",
                                               "NavigationManager",
                                               "PlayScreenRenderModule",
                                               "PostOffice",
                                               "VOQModule",
                                               "ScriptManager",
                                               "PruvoModule",
                                               "ShadowRender",
                                               "SpatialIndex",
                                               "StartScreenModule",
                                               "StorageTasks::TaskHandler",
                                               "String::Manager",
                                               "TheAnimManager"};
    std::vector<std::string> names;
    for (iModule* m = cModuleManager::GetMe()->GetFirstModule(); m != nullptr; m = m->mpNextModule)
    {
        names.push_back(m->GetpModuleName());
    }
    EXPECT_EQ(names, expected);
    for (u32 i = 0; i < QXS::StartUp::GetStaticObjectCount(); ++i)
    {
        EXPECT_NE(QXS::StartUp::GetStaticObject(i), nullptr) << i;
    }
}

// The game's own services, row by row: created after the sound glue and the
// module sort, in their order, each a module or a plain singleton as its row
// says; the entity input layer stands before them (made before main). Every
// module call reaches the rows' modules in the reverse of their creation.
TEST_F(StartedProgram, TheGamesOwnServicesFollowTheirTableRowByRow)
{
    struct Row
    {
        const char* allocation;
        const void* object;
        const iModule* module; // null: a plain singleton
    };
    const auto* avatars = ManagerAvatarRendererConsole::GetSingleton();
    const auto* audio = Entities::ManagerTenuraAudio::GetSingleton();
    const auto* skipper = Entities::ManagerSequenceSkipper::GetSingleton();
    const auto* kyv = Entities::ManagerTenuraKyv::GetSingleton();
    const auto* launcher = Entities::ManagerTenuraGameLauncher::GetSingleton();
    const auto* memCard = Entities::ManagerTenuraVrelMemCard::GetSingleton();
    const auto* storage = NStorage::System::GetSingleton();
    const auto* towers = Entities::ManagerHQTowers::GetSingleton();
    const Row rows[] = {
        {"GOF::GameServicesCreate::ManagerAvatarRenderConsole", avatars, avatars},
        {"TenuraProfileManager", TenuraProfileManager::GetSingleton(), nullptr},
        {"Entities::ManagerTenuraAccount", Entities::ManagerTenuraAccount::GetSingleton(), nullptr},
        {"Entities::ManagerTenuraAudio", audio, audio},
        {"Entities::ManagerMrTenzCameo", Entities::ManagerMrTenzCameo::GetSingleton(), nullptr},
        {"Entities::ManagerSequenceSkipper", skipper, skipper},
        {"Entities::ManagerTenuriesGained", Entities::ManagerTenuriesGained::GetSingleton(), nullptr},
        {"Entities::ManagerTenuraKyv", kyv, kyv},
        {"Entities::ManagerTenuraGameLauncher", launcher, launcher},
        {"Entities::ManagerTenuraVrelMemCard", memCard, memCard},
        {"NStorage::System", storage, storage},
        {"Entities::ManagerHQTowers", towers, towers},
    };
    const auto lineAt = [](const std::string& line)
    {
        const auto it = std::find(s_StartUpLines.begin(), s_StartUpLines.end(), line);
        return it == s_StartUpLines.end() ? -1 : static_cast<int>(it - s_StartUpLines.begin());
    };
    const int glue = lineAt("services: create GOF::GameServicesCreate::MirelAudioManager");
    const int sort =
        lineAt("services: module sort: camera manager and effect-trigger manager behind the entity manager");
    ASSERT_GE(glue, 0);
    ASSERT_EQ(sort, glue + 1);

    std::vector<const iModule*> listed;
    for (iModule* m = cModuleManager::GetMe()->GetFirstModule(); m != nullptr; m = m->mpNextModule)
    {
        listed.push_back(m);
    }
    const auto listPlace = [&](const void* object)
    {
        const auto it = std::find(listed.begin(), listed.end(), object);
        return it == listed.end() ? -1 : static_cast<int>(it - listed.begin());
    };
    std::vector<std::string> moduleNames; // in creation order
    int lastPlace = static_cast<int>(listed.size());
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        const Row& row = rows[i];
        EXPECT_EQ(lineAt(std::string("services: create ") + row.allocation), sort + 1 + static_cast<int>(i))
            << row.allocation;
        ASSERT_NE(row.object, nullptr) << row.allocation;
        const int place = listPlace(row.module != nullptr ? row.module : row.object);
        if (row.module == nullptr)
        {
            EXPECT_EQ(place, -1) << row.allocation << " is a plain singleton";
            continue;
        }
        ASSERT_GE(place, 0) << row.allocation << " is a module";
        EXPECT_LT(place, lastPlace) << row.allocation << " stands before the rows made earlier";
        lastPlace = place;
        moduleNames.push_back(row.module->GetpModuleName());
    }
    const iModule* input = Entities::ManagerEntityInputProject::GetSingleton();
    EXPECT_GT(listPlace(input), listPlace(static_cast<const iModule*>(avatars)))
        << "the entity input layer was made before the rows";

    // The calls after construction that leave a mark: the audio manager's
    // end-of-sound callback outlives the glue's start; the storage system is
    // initialised.
    EXPECT_EQ(MirelAudioManager::m_AudioFinishedCallback,
              &Entities::ManagerTenuraAudio::AudioFinishedCallback);
    EXPECT_TRUE(storage->IsInitialised());

    // One step's module calls (SimUpdate runs twice, one pass per timeline): in
    // each pass the rows' modules come newest first. A pass ends where a row
    // already reached in it comes again.
    const std::vector<std::string> lines = TraceNextStep(Trace::kModules);
    std::map<std::string, std::vector<std::vector<size_t>>> passes; // call -> its passes' rows
    for (const std::string& line : lines)
    {
        for (size_t r = 0; r < moduleNames.size(); ++r)
        {
            const std::string suffix = " " + moduleNames[r];
            if (line.size() <= suffix.size() ||
                line.compare(line.size() - suffix.size(), suffix.size(), suffix) != 0)
            {
                continue;
            }
            std::vector<std::vector<size_t>>& call = passes[line.substr(0, line.size() - suffix.size())];
            if (call.empty() || std::find(call.back().begin(), call.back().end(), r) != call.back().end())
            {
                call.emplace_back();
            }
            call.back().push_back(r);
        }
    }
    ASSERT_FALSE(passes.empty());
    for (const auto& [call, runs] : passes)
    {
        for (const std::vector<size_t>& run : runs)
        {
            EXPECT_TRUE(std::is_sorted(run.rbegin(), run.rend()))
                << call << " " << ::testing::PrintToString(run);
        }
    }
}

TEST_F(StartedProgram, TheRenderDataBridgeStandsOnTheSmallHeapWithTheDirectorsCamera)
{
    // The effects module (sorted before the bridge's) set up the small-block
    // heap that the bridge's pre-initialisation needs.
    EXPECT_TRUE(TarskSmallAlloc::IsInitialised());
    ASSERT_NE(PRUVO::GetRoot(), nullptr);
    EXPECT_NE(PRUVO::TypeFind("sCameraUpdate"), nullptr);
    const u16 directors = QXS::cRenderFrameWorkBridge::GetSingleton()->GetDirectorsCam();
    ASSERT_LT(directors, CameraMan::kCameraCount);
    EXPECT_NE(CameraMan::mCameras[directors].mpReader, nullptr);
    EXPECT_NE(CameraMan::mCameras[directors].mpWriter, nullptr);
}

TEST_F(StartedProgram, ASecondGameServicesCreateCreatesNothing)
{
    const s32 modules = cModuleManager::GetMe()->GetModuleCount();
    g_Lines.clear();
    Trace::SetChannels(Trace::kServices);
    KESTRA::GameServices_Create();
    Trace::SetChannels(0);
    EXPECT_TRUE(g_Lines.empty());
    EXPECT_EQ(cModuleManager::GetMe()->GetModuleCount(), modules);
    EXPECT_TRUE(KESTRA::AreGlobalServicesCreated());
}

TEST_F(StartedProgram, GameDatabaseRequestsGoToTheGlobalGroup)
{
    const VOQ::SlotLoadRequest* startUp = VOQ::GetSlotLoadRequest(0);
    ASSERT_NE(startUp, nullptr);
    EXPECT_STREQ(startUp->mFileName, "game.str");
    EXPECT_EQ(startUp->mSubType, VOQ::eSST_NORMAL);
    EXPECT_EQ(startUp->mGroup, VOQ::SlotGroupId("SSGGlobal").mGroupID);
    EXPECT_EQ(startUp->mPriority, 900);
    const u32 before = VOQ::GetSlotLoadRequestCount();
    // The database is the first request; a test that ran the program before this
    // one has the front-end chapter requested after it.
    EXPECT_GE(before, 1u);

    EXPECT_EQ(QXS::StartUp::LoadGameLocalised("fr"), 1);
    ASSERT_EQ(VOQ::GetSlotLoadRequestCount(), before + 1);
    const VOQ::SlotLoadRequest* localised = VOQ::GetSlotLoadRequest(before);
    EXPECT_STREQ(localised->mFileName, "game/localised/fr.str");
    EXPECT_EQ(localised->mSubType, VOQ::eSST_LOCALISED);
    EXPECT_EQ(localised->mSlot, startUp->mSlot + 1);

    // Refused without a request: a language that does not fit the name, a
    // missing language, and a sub-type the global group has no twin of.
    EXPECT_EQ(QXS::StartUp::LoadGameLocalised(std::string(300, 'x').c_str()), 0);
    EXPECT_EQ(QXS::StartUp::LoadGameLocalised(nullptr), 0);
    EXPECT_EQ(QXS::StartUp::LoadGameDatabaseFile("Game.str", VOQ::eSST_SHADER), 0);
    EXPECT_EQ(VOQ::GetSlotLoadRequestCount(), before + 1);

    const Debug::DebugGlobals* debug = Debug::DebugGlobals::GetSingleton();
    ASSERT_NE(debug, nullptr);
    EXPECT_FALSE(debug->m_bEnableDebugSpline || debug->m_bEnableDebugBox ||
                 debug->m_bEnableDebugPC4Controllers || debug->m_bEnableDebugLockCursor ||
                 debug->m_bEnableInvincible || debug->m_bDebugPCWidescreen);
}

TEST_F(StartedProgram, RenderStepSetsTheRegionsByAspectAndAntiAlias)
{
    using QXS::MainLoop::Render::Poll;
    const u32 W = Screen::current_ScreenWidth, H = Screen::current_ScreenHeight;
    EXPECT_EQ(W, 512u);
    EXPECT_EQ(H, 448u);
    EXPECT_FLOAT_EQ(Screen::m_TVSystemRefreshRate, 59.94f);

    // Regions are made afresh each frame: look them up after every step.
    const auto Region = [](const char* name)
    { return RenderRegionManager::GetRegion(RenderRegionManager::GetRegionHandle(name)); };
    Scene::s_AntiAlias = Scene::ANTIALIAS_NONE;
    Poll();
    const RenderRegionManager::Region* full = Region("fullscreen");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->m_dFlags, 0x36u);
    EXPECT_EQ(full->Width, 512);
    EXPECT_EQ(full->VirtualWidth, 800);
    EXPECT_EQ(RenderRegionManager::active_RenderRegion, RenderRegionManager::GetRegionHandle("fullscreen"));
    // Each frame hands the scene the layer manager's draw order, the
    // resolve material's layer among it.
    ASSERT_EQ(Scene::LayerRemapSize, static_cast<u32>(LayerManager::GetLayerRemapCount()));
    EXPECT_EQ(std::memcmp(Scene::LayerRemap, LayerManager::GetLayerRemap(), Scene::LayerRemapSize), 0);
    const u16 resolveLayer =
        EngineMaterialManager::GetMaterial(QXS::MainLoop::Render::GetResolveMaterial())->layer;
    EXPECT_NE(std::find(Scene::LayerRemap, Scene::LayerRemap + Scene::LayerRemapSize, resolveLayer),
              Scene::LayerRemap + Scene::LayerRemapSize);

    // A 4:3 render on a 16:9 display is letterboxed (start-up sets both
    // aspects from the television's setting; here they differ).
    cRenderFrameWork* framework = cRenderFrameWork::GetMe();
    framework->SetDisplayAspect(cRenderFrameWork::dASPECT_WIDESCREEN);
    Poll();
    framework->SetDisplayAspect(cRenderFrameWork::dASPECT_NORMAL);
    const long letterbox = RenderRegionManager::GetRegionHandle("letterboxscreen");
    const RenderRegionManager::Region* box = RenderRegionManager::GetRegion(letterbox);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_dFlags, 0x16u);
    EXPECT_EQ(box->PSM, 6u);
    EXPECT_EQ(box->VirtualWidth, 512);
    full = Region("fullscreen");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->x, 64);
    EXPECT_EQ(full->Width, 384);
    EXPECT_EQ(full->Height, 448);
    EXPECT_EQ(full->m_dFlags, 0x21u);
    EXPECT_EQ(full->parent_region, &RenderRegionManager::RenderRegionList[letterbox]);

    // Anti-aliasing: the surfaces are rebuilt once and bound to the region.
    const u32 destroyed = RenderSurfaceManager::GetDestroyCount();
    auto resolveRecords = []
    {
        const short m = QXS::MainLoop::Render::GetResolveMaterial();
        return m >= 0 && Scene::RenderRegionList_MaterialMask[m] != 0 ? 1u : 0u;
    };
    Scene::s_AntiAlias = Scene::ANTIALIAS_MSAA_2X;
    Poll();
    Poll();
    EXPECT_EQ(RenderSurfaceManager::GetDestroyCount(), destroyed + 1);
    EXPECT_EQ(resolveRecords(), 1u); // the last frame listed its resolve record
    full = Region("fullscreen");
    ASSERT_NE(full, nullptr);
    // Drawn in two tiles until its resolve record, which ends the tiling.
    EXPECT_EQ(full->m_dFlags, 0x36u);
    EXPECT_TRUE(Scene::sEndedTiling);
    const EngineTexture* msaa = EngineTextureManager::FromHandle(QXS::MainLoop::Render::GetMsaaTexture());
    const EngineTexture* msaaZ = EngineTextureManager::FromHandle(QXS::MainLoop::Render::GetMsaaZTexture());
    ASSERT_NE(msaa, nullptr);
    ASSERT_NE(msaaZ, nullptr);
    EXPECT_STREQ(msaa->name, "msaa");
    EXPECT_EQ(msaa->bind_flags, 32u);  // the multi-sampled colour
    EXPECT_EQ(msaaZ->bind_flags, 33u); // and depth
    // Bound to the region and filled by the frame.
    EXPECT_EQ(msaa->bind_state, 3u);
    Scene::s_AntiAlias = Scene::ANTIALIAS_NONE;
    Poll();
    EXPECT_EQ(msaa->region_togeneratefrom, -1);
    EXPECT_EQ(msaa->bind_state, 0u);

    const EngineMaterial* resolve =
        EngineMaterialManager::GetMaterial(QXS::MainLoop::Render::GetResolveMaterial());
    ASSERT_NE(resolve, nullptr);
    EXPECT_EQ(resolve->texture_list[0].tex_handle,
              static_cast<u32>(QXS::MainLoop::Render::GetMsaaZTexture()));
    EXPECT_EQ(resolve->texture_list[1].tex_handle, static_cast<u32>(QXS::MainLoop::Render::GetMsaaTexture()));
    EXPECT_EQ(resolve->texturesUsedMask, 0x3u);
    EXPECT_TRUE(resolve->rstate.zdepthtest_enable() != 0 && resolve->rstate.zwrite_enable() != 0);
    EXPECT_EQ(resolve->rstate.zdepthtest_method(), u32{ZDEPTHTEST_ALWAYS});
    EXPECT_EQ(resolve->rstate.alpha_mode(), u32{BLENDMODE_COPYRGB});
    EXPECT_EQ(resolve->sort_type, 1u);

    // A refused frame sends no render message.
    const u32 frames = Scene::GetID();
    Scene::error_handler_active = true;
    g_Lines.clear();
    Trace::SetChannels(Trace::kMessages);
    Poll();
    Trace::SetChannels(0);
    Scene::error_handler_active = false;
    EXPECT_TRUE(g_Lines.empty());
    EXPECT_EQ(Scene::GetID(), frames);
}

TEST_F(StartedProgram, AfterSetDoRenderFiveRenderStepsDrawNothing)
{
    // The program's own setting comes back afterwards: drawing frames where
    // it drew none would change the passes of the tests after this one.
    const bool savedDoRender = cLoopDispatcher::sDoRender;
    const s32 savedDoRenderCount = cLoopDispatcher::sDoRenderCount;
    std::string drawn;
    gLoopDispatch.SetDoRender(true);
    for (int step = 0; step < 7; ++step)
    {
        const u32 begins = Scene::GetID();
        gLoopDispatch.RenderUpdate(KESTRA::Clocks::m_Clocks[1]);
        drawn += Scene::GetID() != begins ? "D" : "-";
    }
    EXPECT_EQ(drawn, "-----DD");
    gLoopDispatch.SetDoRender(false);
    const u32 begins = Scene::GetID();
    gLoopDispatch.RenderUpdate(KESTRA::Clocks::m_Clocks[1]);
    EXPECT_EQ(Scene::GetID(), begins);
    gLoopDispatch.SetDoRender(true);
    for (int step = 0; step < 6; ++step)
    {
        gLoopDispatch.RenderUpdate(KESTRA::Clocks::m_Clocks[1]);
    }
    cLoopDispatcher::sDoRender = savedDoRender;
    cLoopDispatcher::sDoRenderCount = savedDoRenderCount;
}

// Allocation requests on every program heap: global, graphics and local heaps.
u64 ProgramHeapRequests()
{
    u64 total = KESTRA::GlobalAllocator::GetSingleton().GetHeap()->GetRequestCount();
    total += KESTRA::GraphicsAllocator::GetSingleton().GetHeap()->GetRequestCount();
    for (KESTRA::LocalAllocator* local : KESTRA::LocalAllocator::s_pLocalAllocators)
    {
        if (local && local->GetHeap())
        {
            total += local->GetHeap()->GetRequestCount();
        }
    }
    return total;
}

TEST_F(StartedProgram, PassesAllocateNothing)
{
    ASSERT_GT(QXS::MainLoop::Render::GetFrameCount(), 0u);
    // The count sees the program's operator new. The probe calls it through
    // volatile pointers: the optimiser may drop a new-expression whose block is
    // never used, but never such a call.
    const u64 probe = ProgramHeapRequests();
    void* (*volatile allocate)(std::size_t) = &::operator new;
    void (*volatile release)(void*) noexcept = &::operator delete;
    release(allocate(sizeof(int)));
    ASSERT_EQ(ProgramHeapRequests(), probe + 1);

    // A fade covers the screen throughout: every render submits its quad
    // besides the resolve record.
    cFadeRender::m_Singleton.FadeRequest(cFadeRequest(Fade::E_FADE_OUT, 0.0f, true, 0));
    // Twenty instances of a model in front of the main view's camera are
    // drawn every render.
    RpmWriter::Model cube;
    ASSERT_TRUE(RpmWriter::Demo("cube", cube));
    const std::vector<u8> bytes = RpmWriter::Write(cube);
    void* block =
        KESTRA::GlobalAllocator::GetSingleton().Alloc(static_cast<u32>(bytes.size()), "test model", 0, 32, 0);
    ASSERT_NE(block, nullptr);
    std::memcpy(block, bytes.data(), bytes.size());
    cPloskFileIdentifier model;
    model.SetFileName(cPloskFileIdentifier::HashBaseName("passcube"), "Jx3");
    ASSERT_TRUE(gPloskAssetManager.AssetLoad(block, static_cast<u32>(bytes.size()), &model));
    cModelInstanceManager* instances = cModelInstanceManager::GetSingleton();
    std::vector<cModelInstance*> placed;
    for (int i = 0; i < 20; ++i)
    {
        cModelInstance* ins =
            instances->CreateFromFileName("passcube", 0, cModelInstanceManager::eUNATTACHED);
        ASSERT_NE(ins, nullptr);
        cMatrix at;
        at.BuildTranslation(
            cVector(static_cast<f32>(i % 5) - 2.0f, static_cast<f32>(i / 5) - 1.5f, 12.0f, 1.0f));
        instances->SetLocator(ins, at);
        placed.push_back(ins);
    }
    // Start-up's own requests (the game database) finish first: opening the disc
    // starts the file system's device worker, which allocates its stack once,
    // and the first built primitive takes the builder's stream.
    for (int pass = 0; pass < 2000; ++pass)
    {
        const VOQ::StreamQueueHandler* queue = VOQ::AsyncStreamManager::GetSingleton()
                                                   ? VOQ::AsyncStreamManager::GetSingleton()->GetQueue()
                                                   : nullptr;
        if (pass > 10 && (!queue || queue->GetActiveCount() == 0))
        {
            break;
        }
        QXS::StartUp::RunMainLoopPass();
        OSAdvanceClock(OSMillisecondsToTicks(10));
    }

    const u32 skipped = Scene::GetSkippedSubmissions();
    const u64 before = ProgramHeapRequests();
    for (int pass = 0; pass < 10000; ++pass)
    {
        QXS::StartUp::RunMainLoopPass();
        OSAdvanceClock(OSMillisecondsToTicks(10));
    }
    EXPECT_EQ(ProgramHeapRequests() - before, 0u);
    const cModelRender& drawn = placed.front()->mModel;
    ASSERT_TRUE(drawn.IsDrawable());
    const short cubeMaterial = static_cast<short>(VRANERS::GetBaseMaterial(drawn.vraner[0]));
    EXPECT_NE(Scene::RenderRegionList_MaterialMask[cubeMaterial], 0u);
    for (cModelInstance* ins : placed)
    {
        instances->Destroy(ins);
    }
    gPloskAssetManager.AssetUnLoad(block, 0, &model);
    const short fade = cFadeRender::m_Singleton.m_FadeMaterialHandlePaused;
    ASSERT_GE(fade, 0);
    EXPECT_NE(Scene::RenderRegionList_MaterialMask[fade], 0u);
    EXPECT_EQ(Scene::GetSkippedSubmissions(), skipped);
    cFadeRender::m_Singleton.FadeRequest(cFadeRequest(Fade::E_FADE_IN, 0.0f, true, 0));
}

// Records the mode messages and the thread they were handled on.
class ModeRecorder final : public QXS::CEventHandler
{
public:
    ModeRecorder()
    {
        LinkMsg(QXS::iMsgSetPausedMode, nullptr, 0x7000);
        LinkMsg(QXS::iMsgSetRunningMode, nullptr, 0x7000);
        OSInitSemaphore(&m_BeginRan, 0);
    }
    ~ModeRecorder() override
    {
        UnLinkMsg(QXS::iMsgSetPausedMode);
        UnLinkMsg(QXS::iMsgSetRunningMode);
    }
    void HandleEvents(QXS::CMsg& msg) override
    {
        const bool main = OSGetCurrentThread() == QXS::StartUp::GetMainThread();
        m_Log += std::string(msg.Is(QXS::iMsgSetPausedMode) ? "paused" : "running") +
                 (main ? "@main " : "@other ");
        if (msg.Is(QXS::iMsgSetPausedMode))
        {
            OSSignalSemaphore(&m_BeginRan);
        }
        else
        {
            m_bEnded.store(true);
        }
    }

    std::string m_Log;
    OSSemaphore m_BeginRan;
    std::atomic<bool> m_bEnded{false};
    std::atomic<bool> m_bEndedBeforeRelease{false};
};

ModeRecorder* g_pRecorder = nullptr;

// The disc-error thread's parts. First: Begin, then suspend the main thread
// (which is not at a safe point meanwhile). Then, while the main thread runs
// its safe point: wait until it has run Begin (it parks right after), End,
// release it.
void* BeginAndSuspend(void*)
{
    RunTimeErrorHandler_Begin();
    OSSuspendThread(static_cast<OSThread*>(QXS::StartUp::GetMainThread()));
    return nullptr;
}

void* EndAndResume(void*)
{
    OSWaitSemaphore(&g_pRecorder->m_BeginRan);
    RunTimeErrorHandler_End();
    g_pRecorder->m_bEndedBeforeRelease.store(g_pRecorder->m_bEnded.load());
    OSResumeThread(static_cast<OSThread*>(QXS::StartUp::GetMainThread()));
    return nullptr;
}

TEST_F(StartedProgram, DiscErrorHooksRunOnTheMainThreadAroundItsGate)
{
    ModeRecorder recorder;
    g_pRecorder = &recorder;
    OSThread first;
    ASSERT_TRUE(OSCreateThread(&first, &BeginAndSuspend, nullptr, nullptr, 64 * 1024, 16, 0));
    OSResumeThread(&first);
    ASSERT_TRUE(OSJoinThread(&first, nullptr));
    // Posted from another thread: nothing has happened on the main thread yet.
    EXPECT_EQ(recorder.m_Log, "");
    EXPECT_FALSE(GameState::m_PlatformTRCPaused);

    OSThread second;
    ASSERT_TRUE(OSCreateThread(&second, &EndAndResume, nullptr, nullptr, 64 * 1024, 16, 0));
    OSResumeThread(&second);
    QXS::StartUp::MainThreadSafePoint();
    ASSERT_TRUE(OSJoinThread(&second, nullptr));
    EXPECT_EQ(recorder.m_Log, "paused@main running@main ");
    EXPECT_FALSE(recorder.m_bEndedBeforeRelease.load());
    EXPECT_FALSE(GameState::m_PlatformTRCPaused);
    g_pRecorder = nullptr;
}

TEST_F(StartedProgram, TheGameStreamsAndTheDiscErrorHandlerHaveTheirServices)
{
    // The disc-error thread runs for the main thread of the start-up.
    EXPECT_EQ(VOQ::VOQ_geterrorhandler()->mpMainThread, QXS::StartUp::GetMainThread());
    // Its messages carry the home-button menu's "not available" icon.
    EXPECT_EQ(VOQ::VOQ_geterrorhandler()->GetIconPainter(), &FE::DrawBanIconCallback);
    // The screen's wait for a new video mode watches the buttons as the
    // handler does.
    EXPECT_EQ(Screen::s_pResetCheck, &ConsoleResetButton::CheckResetStatus);
    // Its language numbers are the language module's codes, told apart by
    // identity.
    const VOQ::ErrorHandler* handler = VOQ::VOQ_geterrorhandler();
    const char french[] = "FR-FR";
    EXPECT_EQ(handler->GetLanguage(KESTRA::Modules::gpFrench), 2);
    EXPECT_EQ(handler->GetLanguage(KESTRA::Modules::gpDutch), 11);
    EXPECT_EQ(handler->GetLanguage(KESTRA::Modules::gpKorean), 14);
    EXPECT_EQ(handler->GetLanguage(french), 0);
    // The head manager took the head group when the modules were initialised.
    EXPECT_TRUE(HeadSlotManager::It()->IsInitialised());
    EXPECT_EQ(HeadSlotManager::It()->GetHeadSlotNum(), 1);
    EXPECT_FALSE(HeadManager::GetMe()->IsLoadPending());

    const char* language = KESTRA::Modules::Locale::GetSingleton()->Language()->Get();
    char name[64];
    ASSERT_TRUE(ManagerStreamingPacks::It()->MakeLocalisedName("Tokens/A.str", name, sizeof(name)));
    EXPECT_EQ(std::string(name), std::string("Tokens/A/") + language + ".str");

    GameFlowStateController* flow = GameFlowStateController::GetSingleton();
    const GameFlowStateId before = flow->GetState();
    const GameFlowStateController::StateData data = flow->GetStateData();
    const LoadLevelStateInfo progress = flow->GetLoadLevelStateInfo();
    ChapterManager::GetSingleton()->LoadChapter("TENZ_STANDARD");
    EXPECT_EQ(flow->GetState(), GAMESTATE_ENTER_LOADING);
    EXPECT_STREQ(flow->GetStateData().m_LoadLevelData.m_LevelName, "TenuraBL");
    EXPECT_EQ(flow->GetStateData().m_LoadLevelData.m_LoadType, LT_LOADING_LEVEL_ONLY);
    // Entering the load cleared the front end's progress: it goes on where it was.
    ASSERT_TRUE(flow->SetState(before, &data));
    flow->GetLoadLevelStateInfo() = progress;
}

// On the empty disc the front end's chapter never arrives, so the program is
// still loading and the start screen's dots show; the first level to run (on a
// game disc, the front end's) switches the screen off.
TEST_F(StartedProgram, TheStartScreenGoesOnceTheFirstLevelRuns)
{
    cStartScreen* screen = cStartScreen::GetSingleton();
    EXPECT_EQ(screen->mTransitionedFlag, 0u);
    const GameFlowServices& services = GameFlowStateController::GetServices();
    ASSERT_NE(services.mpLevelRunning, nullptr);
    services.mpLevelRunning();
    EXPECT_EQ(screen->mTransitionedFlag, 1u);
    EXPECT_EQ(screen->mActiveFlag, 0u);
    // The other tests see the program as it loads.
    screen->mTransitionedFlag = 0;
}

// A native called as a script calls it: numbers in the first registers; the
// answer and the first register after the call.
struct NativeCall
{
    s32 answer;
    s32 out0;
};

NativeCall CallNative(const char* name, std::vector<s32> values = {})
{
    std::vector<Script::RegisterSlot> slots(16);
    Script::RegisterSlot* list[16];
    for (std::size_t k = 0; k < slots.size(); ++k)
    {
        slots[k].Allocate(1);
        slots[k].Set(0, k < values.size() ? values[k] : -1);
        list[k] = &slots[k];
    }
    const s32 handle = Script::GetIntrinsicIdByName(name);
    EXPECT_NE(handle, 0) << name;
    const s32 answer = Script::CallIntrinsic(handle, list);
    return {answer, slots[0].Get(0)};
}

// A rail's player offsets read the remotes: this frame's sticks, the entity
// input layer's previous record; nothing outside the four controllers.
TEST_F(StartedProgram, RailsReadTheSticksOfTheControllerRecords)
{
    const Entities::IRailControllerInput* rail = Entities::GetRailControllerInput();
    ASSERT_NE(rail, nullptr);
    Jx::Input::InputManManager& input = *Jx::Input::InputManManager::GetSingleton();
    const Jx::Input::ControllerState before = input.GetControllerState(1);
    Jx::Input::ControllerState state;
    state.mState[0] = 0.5f;
    state.mState[1] = -0.25f;
    input.SetControllerState(1, state);
    EXPECT_FLOAT_EQ(rail->GetAnalogX(1), 0.5f);
    EXPECT_FLOAT_EQ(rail->GetAnalogY(1), -0.25f);
    EXPECT_EQ(rail->GetAnalogX(4), 0.0f);
    EXPECT_EQ(rail->GetAnalogX(-1), 0.0f);
    EXPECT_EQ(rail->GetOldInputValue(0, 68), 0);
    EXPECT_EQ(rail->GetOldInputValue(7, 20), 0);
    input.SetControllerState(1, before);
}

TEST_F(StartedProgram, TheNativesReachTheGameShellAndTheWorldServicesStartUpInstalled)
{
    auto* shell = dynamic_cast<Tenura*>(&Script::GetGameShell());
    auto* world = dynamic_cast<Entities::FrameworkIntrinsicWorld*>(&Script::GetIntrinsicWorld());
    ASSERT_NE(shell, nullptr);
    ASSERT_NE(world, nullptr);
    Tenura& game = *Tenura::GetSingleton();

    // The game module's fields.
    EXPECT_EQ(CallNative("SetUiNumClients", {2}).answer, 1);
    EXPECT_EQ(game.GetNumClientsToInit(), 2);
    CallNative("SetUiNumClients", {9});
    EXPECT_EQ(game.GetNumClientsToInit(), 4) << "held to four seats";
    EXPECT_EQ(CallNative("IsOnlineGame").answer, 0);
    EXPECT_EQ(CallNative("SetUiMultiplayerMode").answer, 1);
    EXPECT_EQ(game.m_MultiplayerMode, Tenura::eMultiplayerMode::ONLINE);
    EXPECT_EQ(CallNative("IsOnlineGame").answer, 1);
    EXPECT_TRUE(game.IsOnlineGame()) << "the rules see the same mode";
    game.m_MultiplayerMode = Tenura::eMultiplayerMode::LOCAL;
    EXPECT_EQ(CallNative("IsOnlineGameStarted").answer, 0);
    game.m_OnlineGameStatus = Script::OnlineGameStatus::GAME_FOUND;
    EXPECT_EQ(CallNative("OnlineGameFound").answer, 1);
    game.m_OnlineGameStatus = Script::OnlineGameStatus::UNKNOWN;

    // The launcher's and the save manager's fields.
    Entities::ManagerTenuraGameLauncher& launcher = *Entities::ManagerTenuraGameLauncher::GetSingleton();
    CallNative("SetAsOnlineGame", {1});
    EXPECT_TRUE(launcher.m_IsOnlineGame);
    CallNative("SetAsOnlineGame", {0});
    EXPECT_FALSE(launcher.m_IsOnlineGame);
    Entities::ManagerTenuraVrelMemCard& memCard = *Entities::ManagerTenuraVrelMemCard::GetSingleton();
    EXPECT_EQ(CallNative("SkipIntro").answer, 0);
    EXPECT_FALSE(game.IsProfileGameLoaded());
    memCard.m_LoadProfileGame = 1;
    EXPECT_EQ(CallNative("SkipIntro").answer, 1) << "a profile game to load skips the intro";
    EXPECT_TRUE(game.IsProfileGameLoaded()) << "the rules see the save manager's saved game";
    memCard.m_LoadProfileGame = -1;
    EXPECT_FALSE(game.IsProfileGameLoaded());

    // The colour groups gained.
    Entities::ManagerTenuriesGained& gained = *Entities::ManagerTenuriesGained::GetSingleton();
    gained.AddNewTenura(3);
    gained.AddNewTenura(5);
    EXPECT_EQ(CallNative("DoNewTenuriesExist").answer, 1);
    EXPECT_EQ(CallNative("GetTenuraColorGroup").out0, 3);
    CallNative("RemoveFirstTenura");
    EXPECT_EQ(CallNative("GetTenuraColorGroup").out0, 5);
    CallNative("RemoveAllTenuries");
    const NativeCall none = CallNative("GetTenuraColorGroup");
    EXPECT_EQ(none.answer, 0);
    EXPECT_EQ(none.out0, -1);

    // Sound goes to the sound glue (no bank holds this event: no playing id);
    // the screens are the neutral shell's.
    EXPECT_FALSE(
        Script::GetGameShell().TriggerEvent("OnEnterHomeMenu", Script::IGameShell::kGlobalSoundObject));
    EXPECT_EQ(CallNative("StartSelectedScreen", {3}).answer, 0);
    EXPECT_EQ(shell->GetNeutralShell().m_Calls, (std::vector<std::string>{"StartSelectedScreen(3)"}));
    shell->GetNeutralShell().m_Calls.clear();

    // The world: the unlock fix-up reaches the unlock manager, the fader's list
    // the fader; the active camera is the stand-in's.
    EXPECT_EQ(CallNative("FixUpUnlocks").answer, 1);
    EXPECT_EQ(CallNative("EntityAddToFaderExclusionList", {0x1234}).answer, 1);
    EXPECT_TRUE(Entities::ManagerEntityFader::GetSingleton()->IsEntityExcludedFromFade(0x1234u));
    EXPECT_EQ(world->GetStandIn().m_Exclusions[0], 0xFFFFFFFFu);
    EXPECT_EQ(CallNative("EntityRemoveFromFaderExclusionList", {0x1234}).answer, 1);
    EXPECT_FALSE(Entities::ManagerEntityFader::GetSingleton()->IsEntityExcludedFromFade(0x1234u));
    EXPECT_EQ(static_cast<u32>(CallNative("GetCurrentActive").answer), 0xFFFFFFFFu);
    EXPECT_TRUE(world->GetStandIn().m_Calls.empty()) << "the fix-up did not go to the stand-in";
}

// The game's movie service started with every screen's movie-side object
// registered, as the screens' library lists them.
TEST_F(StartedProgram, TheMovieServiceHasEveryScreensObject)
{
    const Mirel::Kyv::KyvManager* movies = Mirel::Kyv::KyvManager::GetSingleton();
    ASSERT_NE(movies, nullptr);
    ASSERT_TRUE(movies->IsServiceStarted());
    ASSERT_FALSE(Mirel::UI::ScreenObjectRegistrations().empty());
    for (const Mirel::Kyv::KyvObjectRegistration& object : Mirel::UI::ScreenObjectRegistrations())
    {
        const JxStringC name(object.name);
        EXPECT_NE(gpGlobalExtensionObject->GetNativeHashVirtual()->Lookup(&name), nullptr) << object.name;
    }
}

// The home-button menu's switch of the UI movies reaches the game's movie
// manager: held off while the menu shows, as it was once it closes.
TEST_F(StartedProgram, TheHomeMenuHoldsTheGamesUiOffWhileItShows)
{
    Mirel::Kyv::KyvManager* movies = Mirel::Kyv::KyvManager::GetSingleton();
    ASSERT_NE(movies, nullptr);
    const bool on = movies->IsActivated();
    FE::HomeMenuNeighbours().SetMoviesActive(false);
    EXPECT_TRUE(movies->IsHeldOff());
    EXPECT_FALSE(movies->IsActivated());
    FE::HomeMenuNeighbours().SetMoviesActive(true);
    EXPECT_FALSE(movies->IsHeldOff());
    EXPECT_EQ(movies->IsActivated(), on);
}

// The game's audio events with cues bound in C++ (scripts bind them once they
// run): the scene presenter's sounds, the pause host's, the disc-error
// handler's and a temporary object's all reach the sound engine.
TEST_F(StartedProgram, TheGamesSoundsReachTheSoundEngineThroughTheInstalledHosts)
{
    MirelAudioManager* glue = MirelAudioManager::GetSingleton();
    Entities::ManagerTenuraAudio* audio = Entities::ManagerTenuraAudio::GetSingleton();
    ASSERT_NE(glue, nullptr);
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(glue->IsInitialized());
    EXPECT_EQ(MirelAudioManager::m_AudioFinishedCallback,
              &Entities::ManagerTenuraAudio::AudioFinishedCallback);
    audio->AddAudioEventMapping(TenuraAudioEvent::DICE_THROW, "Dice_Throw");
    audio->AddAudioEventMapping(TenuraAudioEvent::JAIL_GOTO, "Jail_Goto");
    audio->AddAudioEventMapping(TenuraAudioEvent::WISE_PAUSE_ALL, "Pause_All");
    audio->AddAudioEventMapping(TenuraAudioEvent::WISE_RESUME_ALL, "Resume_All");
    const auto posted = [](const char* event) { return SNDTestCountPosts(event, 22); };
    SNDTestClearLog();
    (void)GetSceneAudio().TriggerAudioEvent(TenuraAudioEvent::DICE_THROW, -1);
    (void)GetSceneAudio().TriggerAudioEvent(TenuraAudioEvent::JAIL_GOTO, -1);
    GetSceneAudio().StopPlayingAll(22);
    Entities::GetPauseHost().TriggerTenuraAudioEvent(TenuraAudioEvent::WISE_PAUSE_ALL, -1);
    Entities::GetPauseHost().TriggerTenuraAudioEvent(TenuraAudioEvent::WISE_RESUME_ALL, -1);
    VOQ::VOQ_geterrorhandler()->HandleAudioDVDStatus(0);
    VOQ::VOQ_geterrorhandler()->HandleAudioDVDStatus(1);
    EXPECT_EQ(posted("Dice_Throw"), 1u);
    EXPECT_EQ(posted("Jail_Goto"), 1u);
    EXPECT_EQ(SNDTestFindLog("StopAll 22").size(), 1u);
    EXPECT_EQ(posted("Pause_All"), 1u);
    EXPECT_EQ(posted("Resume_All"), 1u);
    EXPECT_EQ(posted("OnEnterHomeMenu"), 1u);
    EXPECT_EQ(posted("OnLeaveHomeMenu"), 1u);

    const u32 next = glue->GetNextTempObjectId();
    (void)Script::GetGameShell().TriggerEventUsingTempObject("Step", cVector(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(SNDTestFindLog(("SetPosition " + std::to_string(next) + " pos=(-1,2,3)").c_str()).size(), 1u);
    (void)audio->Init();
}

// ---- runs in a child process ---------------------------------------------------------------

class StartUpChild : public ::testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// A disc folder holding "data.fpr" of the given size (none for -1).
std::string DiscWithMarker(int size)
{
    const std::string disc = MakeEmptyDisc();
    if (size >= 0)
    {
        std::ofstream(disc + "/data.fpr", std::ios::binary) << std::string(static_cast<size_t>(size), 'm');
    }
    return disc;
}

[[noreturn]] void CheckMarker(int size, DiscType type)
{
    setenv("TENURA_DISC", DiscWithMarker(size).c_str(), 1);
    DVDInit();
    VOQ_init("", 0, Location_Disc, type, nullptr);
    const u32 readsBefore = DVDTestReadCount();
    const int valid = ValidBuildFingerprint();
    const bool read = DVDTestReadCount() != readsBefore;
    OSExitProcess(valid * 10 + (read ? 1 : 0));
}

struct MarkerCase
{
    int size;
    DiscType type;
    int exitCode; // validity x 10 + whether the disc was read
};

class BuildMarker : public StartUpChild, public ::testing::WithParamInterface<MarkerCase>
{
};

TEST_P(BuildMarker, IsReadOnlyWithADiscTypeAndMustBeExactly128Bytes)
{
    const MarkerCase c = GetParam();
    EXPECT_EXIT(CheckMarker(c.size, c.type), ::testing::ExitedWithCode(c.exitCode), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, BuildMarker,
                         ::testing::Values(MarkerCase{128, DiscType_DVD, 11},
                                           MarkerCase{127, DiscType_DVD, 0}, MarkerCase{129, DiscType_DVD, 0},
                                           MarkerCase{-1, DiscType_DVD, 0},
                                           MarkerCase{127, DiscType_Unknown, 10}));

// A static object the disc-error thread's services reach, first made after
// the start-up has arranged the thread's stop at exit. Were it destroyed with
// the thread still running, its destructor ends the child with status 7.
struct MadeLate
{
    MadeLate() = default;
    MadeLate(const MadeLate&) = delete;
    MadeLate& operator=(const MadeLate&) = delete;
    ~MadeLate()
    {
        if (!OSIsThreadTerminated(&VOQ::VOQ_geterrorhandler()->mThread))
            std::_Exit(7);
    }
};

MadeLate& Late()
{
    static MadeLate s_Late;
    return s_Late;
}

class ReachesALateStatic final : public VOQ::ErrorHandlerServices
{
public:
    s32 GetDriveStatus() override
    {
        (void)Late();
        return DVD_STATE_END;
    }
};

// The disc-error thread started on the services, its stop arranged for the
// calling thread's exit and the late static made after that; the handler.
VOQ::ErrorHandler* StartTheDiscErrorThread(VOQ::ErrorHandlerServices& services)
{
    VOQ::ErrorHandler* handler = VOQ::VOQ_geterrorhandler();
    handler->SetServices(&services);
    if (!handler->Init())
        std::_Exit(3);
    QXS::StartUp::StopDiscErrorHandlerAtExit();
    (void)Late();
    return handler;
}

[[noreturn]] void ExitWhileTheDiscErrorThreadReachesALateStatic()
{
    static ReachesALateStatic s_Services;
    (void)StartTheDiscErrorThread(s_Services);
    std::exit(0);
}

// A child that ends through exit runs without the address sanitizer's leak
// check: it would report what the death test's own matcher holds, kept in the
// game's heap, which the check does not look through.
template <class Child> void ExpectExitsThroughExitWithStatusZero(Child child)
{
    const char* options = std::getenv("ASAN_OPTIONS");
    const ScopedSetting noLeakCheck("ASAN_OPTIONS",
                                    (std::string(options ? options : "") + ":detect_leaks=0").c_str());
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

TEST_F(StartUpChild, TheDiscErrorThreadStopsAtExitBeforeAnyStaticItReachesGoes)
{
    ExpectExitsThroughExitWithStatusZero(&ExitWhileTheDiscErrorThreadReachesALateStatic);
}

// A disc-error thread that holds the game stopped when the main thread calls
// exit: the main thread is gated, as the program's is, so the thread waits for
// it at its gate, which it never reaches. The thread still ends before the
// statics go.
class HoldsTheGame final : public VOQ::ErrorHandlerServices
{
public:
    s32 GetDriveStatus() override
    {
        (void)Late();
        return DVD_STATE_NO_DISK;
    }
    // The thread's sleeps end at once: it goes straight to holding the game.
    void Sleep(OSTime, OSWord&) override { std::this_thread::yield(); }
};

[[noreturn]] void ExitWhileTheDiscErrorThreadHoldsTheGame()
{
    static HoldsTheGame s_Services;
    OSSetThreadGated(OSGetCurrentThread(), true);
    const VOQ::ErrorHandler* handler = StartTheDiscErrorThread(s_Services);
    for (long spins = 0; !(handler->IsBegun() && OSIsThreadSuspended(OSGetCurrentThread())); ++spins)
    {
        if (spins > 100000000)
            std::_Exit(4);
        std::this_thread::yield();
    }
    std::exit(0);
}

TEST_F(StartUpChild, TheDiscErrorThreadHoldingTheGameAtExitEndsBeforeTheStaticsGo)
{
    ExpectExitsThroughExitWithStatusZero(&ExitWhileTheDiscErrorThreadHoldsTheGame);
}

TEST_F(StartUpChild, ABadBuildHaltsWithTheEnd)
{
    EXPECT_EXIT(QXS::StartUp::HaltOnBadBuild(0), ::testing::ExitedWithCode(kOSHaltExitCode),
                "console:545: The End\\.");
}

// A service allocation the heap cannot meet: the start-up is told to fail the
// allocation that follows a row's creation line, in a child process. The
// program stops there with one line naming the allocation and the halt status,
// never building the service on the missing block.
const char* g_FailingService = nullptr;

void FailTheServiceAllocation(Trace::Channel, const char* text, void*)
{
    if (std::strncmp(text, "create ", 7) == 0 && std::strcmp(text + 7, g_FailingService) == 0)
    {
        KESTRA::GlobalAllocator::FailNextAllocations(1);
    }
}

class FailingServiceAllocation : public StartUpChild, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(FailingServiceAllocation, StopsWithOneLineNamingItAndTheHaltStatus)
{
    const auto run = [this]
    {
        setenv("TENURA_DISC", MakeEmptyDisc().c_str(), 1);
        unsetenv("TENURA_FRAMES");
        g_FailingService = GetParam();
        Trace::SetSink(&FailTheServiceAllocation, nullptr);
        Trace::SetChannels(Trace::kServices);
        StartOnSteppedClock();
        std::fprintf(stderr, "the start-up went on past the failed allocation\n");
        OSExitProcess(0);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(kOSHaltExitCode),
                std::string("CreateService:[0-9]+: no room for service \"") + GetParam() +
                    "\" \\([0-9]+ bytes\\)\n");
}

INSTANTIATE_TEST_SUITE_P(Rows, FailingServiceAllocation,
                         ::testing::Values("GOF::GameServicesCreate::ManagerEntity",
                                           "GOF::GameServicesCreate::ManagerAvatarRenderConsole",
                                           "Entities::ManagerSequenceSkipper", "NStorage::System",
                                           "Entities::ManagerHQTowers"));

TEST_F(StartUpChild, TheFrameLimitEndsTheRunThroughThePowerButton)
{
    const auto run = []
    {
        setenv("TENURA_DISC", MakeEmptyDisc().c_str(), 1);
        // Pressed once the start-up (which waits for retraces of its own) is
        // done, also in the slower sanitizer builds.
        setenv("TENURA_FRAMES", "300", 1);
        char name[] = "tenura";
        char* argv[] = {name, nullptr};
        GameMain(1, argv);
    };
    // The stream thread may still report a missing file between the two
    // lines: only their order counts.
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0),
                "CheckResetStatus - Starting to shutdown\n(.*\n)*OSShutdownSystem\n");
}

// With the program running, the disc goes missing and comes back: the game is
// paused on the main thread, which then stays parked until the disc is back,
// and is resumed there. The program runs on the stepped clock, which each
// main-loop pass moves on by 10 ms; while the main thread is held the watcher
// moves it (the disc-error thread's sleeps run on it). Exit codes tell which
// step failed.
//
// The disc-error thread works on its own: a pass or a clock move that finds it
// at work, or woken and not yet back at work, may find nothing done however
// long the machine takes. The bounds count only those that find it asleep
// until a later time, when only the clock can move it on.
std::atomic<int> g_DiscStep{0};
std::atomic<u32> g_Passes{0};
std::atomic<u32> g_PassesOnTheClock{0};
std::atomic<bool> g_RanWhileHeld{false};
std::string g_Disc;

// The handler's episode is watched through the scene's flag, which the
// handler sets while it holds the game (the handler's own fields are its
// thread's).
void* WatchTheDisc(void*)
{
    OSThread* main = static_cast<OSThread*>(QXS::StartUp::GetMainThread());
    const VOQ::ErrorHandler* handler = VOQ::VOQ_geterrorhandler();
    (void)DVDTestSetDiscRoot("/nonexistent/tenura-disc");
    // The game is held within 20 s of passes (the run fails otherwise).
    const u32 start = g_PassesOnTheClock.load();
    while (!(Scene::error_handler_active.load() && OSIsThreadSuspended(main)))
    {
        if (g_PassesOnTheClock.load() - start > 2000)
        {
            g_DiscStep.store(-1);
            return nullptr;
        }
        std::this_thread::yield();
    }
    // 300 ms go by: the pass under way may finish; no later one may.
    const u32 passes = g_Passes.load();
    for (int ms = 0; ms < 300; ++ms)
    {
        OSAdvanceClock(OSMillisecondsToTicks(1));
        std::this_thread::yield();
    }
    g_RanWhileHeld.store(g_Passes.load() > passes + 1);
    g_DiscStep.store(1);
    (void)DVDTestSetDiscRoot(g_Disc.c_str());
    // The stop ends within 20 s of the clock.
    for (int ms = 0; Scene::error_handler_active.load();)
    {
        if (ms > 20000)
        {
            g_DiscStep.store(-1);
            return nullptr;
        }
        const bool onTheClock = handler->IsSleepingUntilLater();
        OSAdvanceClock(OSMillisecondsToTicks(1));
        ms += onTheClock ? 1 : 0;
        std::this_thread::yield();
    }
    g_DiscStep.store(2);
    return nullptr;
}

[[noreturn]] void LoseAndRegainTheDisc()
{
    g_Disc = MakeEmptyDisc();
    setenv("TENURA_DISC", g_Disc.c_str(), 1);
    unsetenv("TENURA_FRAMES");
    StartOnSteppedClock();
    Scene::SetWaitStep(&SceneTest::StepOneMillisecond);
    OSThread watcher;
    if (!OSCreateThread(&watcher, &WatchTheDisc, nullptr, nullptr, 64 * 1024, 16, 0))
    {
        OSExitProcess(3);
    }
    OSResumeThread(&watcher);
    bool pausedSeen = false;
    const VOQ::ErrorHandler* handler = VOQ::VOQ_geterrorhandler();
    while (g_DiscStep.load() >= 0 && !(g_DiscStep.load() == 2 && !GameState::m_PlatformTRCPaused))
    {
        const bool onTheClock = handler->IsSleepingUntilLater();
        QXS::StartUp::RunMainLoopPass();
        OSAdvanceClock(OSMillisecondsToTicks(10));
        pausedSeen = pausedSeen || GameState::m_PlatformTRCPaused;
        g_Passes.fetch_add(1);
        if (onTheClock)
        {
            g_PassesOnTheClock.fetch_add(1);
        }
        else
        {
            OSYieldThread();
        }
    }
    (void)OSJoinThread(&watcher, nullptr);
    const bool resumed = g_DiscStep.load() == 2 && !GameState::m_PlatformTRCPaused;
    OSExitProcess(!pausedSeen ? 4 : !resumed ? 5 : g_RanWhileHeld.load() ? 6 : 0);
}

TEST_F(StartUpChild, ALostDiscStopsTheGameOnItsMainThreadUntilItIsBack)
{
    EXPECT_EXIT(LoseAndRegainTheDisc(), ::testing::ExitedWithCode(0), "");
}

TEST_F(StartUpChild, AEuropeanDiscOpensThePalDisplay)
{
    const auto run = []
    {
        setenv("TENURA_DISC", MakeEmptyDisc().c_str(), 1);
        setenv("TENURA_GAMECODE", "SK4P", 1);
        StartOnSteppedClock();
        const bool pal = Screen::current_ScreenWidth == 512 && Screen::current_ScreenHeight == 512 &&
                         Screen::m_TVSystemType == Screen::eTVSYSTEM_PAL &&
                         Screen::m_TVSystemRefreshRate == 50.0f;
        OSExitProcess(pal ? 7 : 8);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(7), "");
}

TEST(VideoMode, OnlyAEuropeanGameCodeChoosesPal)
{
    struct Case
    {
        const char* code;
        int index;
    };
    const Case cases[] = {{"SK4P", 0}, {"SK4PXX", 0}, {"SK4E", 1}, {"XXXX", 1},
                          {"SK4J", 1}, {"SK4", 1},    {"", 1},     {nullptr, 1}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetVideoModeIndexFor(c.code), c.index) << (c.code ? c.code : "(null)");
    }
    EXPECT_EQ(s_VideoModeInfos[0].ScreenWidth, 512);
    EXPECT_EQ(s_VideoModeInfos[0].ScreenHeight, 512);
    EXPECT_EQ(s_VideoModeInfos[0].TvSystem, Screen::eTVSYSTEM_PAL);
    EXPECT_EQ(s_VideoModeInfos[1].ScreenHeight, 448);
    EXPECT_EQ(s_VideoModeInfos[1].TvSystem, Screen::eTVSYSTEM_NTSC);
}

} // namespace
