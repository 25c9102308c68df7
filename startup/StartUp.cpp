#include "startup/StartUp.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "audio/MirelAudioManager.h"
#include "effects/MotionBlurRenderCG.h"
#include "effects/PostPro/Plugins/TarskPostProPlugins.h"
#include "effects/PostPro/TarskPostPro.h"
#include "effects/RenderMethods/ShaderCore/ParticleRenderSC.h"
#include "effects/TarskFog.h"
#include "effects/TarskModule.h"
#include "entities/ManagerGameState.h"
#include "entities/modules/ModuleTypes.h"
#include "filesys/ErrorHandler.h"
#include "filesys/Voq.h"
#include "foundation/loop/Clocks.h"
#include "foundation/memory/GlobalAllocator.h"
#include "foundation/memory/LocalAllocator.h"
#include "foundation/modules/ModuleManager.h"
#include "foundation/services/CommandLine.h"
#include "foundation/services/DebugGlobals.h"
#include "foundation/services/PostOffice.h"
#include "game/BoardHybrids.h"
#include "game/DrawSphereAndCircle.h"
#include "game/GameFlowStateController.h"
#include "game/GameFlowStates.h"
#include "game/GameState.h"
#include "game/TQGameSceneBoard.h"
#include "game/TQGameSceneSelection.h"
#include "game/Tenura.h"
#include "game/TenuraEventPolicyManager.h"
#include "game/TenuraModules.h"
#include "game/world/ManagerEntityInputProject.h"
#include "game/world/Modules/Shared/BoardModuleTypes.h"
#include "hybrids/AnimManager.h"
#include "hybrids/HybridManager.h"
#include "hybrids/HybridScript.h"
#include "hybrids/HybridTypeRecords.h"
#include "hybrids/NavigationManager.h"
#include "hybrids/SpatialIndex.h"
#include "input/ConsoleResetButton.h"
#include "input/InputManManager.h"
#include "input/frontend_screen_implementation/ConsoleHomeMenuController.h"
#include "input/frontend_screen_implementation/SystemScreens.h"
#include "input/game/InputModules.h"
#include "movies/MoviePlayerController.h"
#include "movies/SMPlayer.h"
#include "platform/dvd/DVD.h"
#include "platform/gx/GX.h"
#include "platform/os/OS.h"
#include "platform/os/OSFastCast.h"
#include "platform/os/OSLasting.h"
#include "platform/os/OSThread.h"
#include "platform/pad/PAD.h"
#include "platform/vi/VI.h"
#include "registration/Registration.h"
#include "renderframework/FadeRender.h"
#include "renderframework/FogMapRender.h"
#include "renderframework/HeapManager.h"
#include "renderframework/Lights.h"
#include "renderframework/LoadingScreen/StartScreen.h"
#include "renderframework/LoadingScreen/StartScreenModule.h"
#include "renderframework/Models/ModelAssetManager.h"
#include "renderframework/Models/ModelInstanceManager.h"
#include "renderframework/Models/ModelPropManager.h"
#include "renderframework/Models/ModelRender.h"
#include "renderframework/Models/ModelSkinManager.h"
#include "renderframework/PlayScreenRenderModule.h"
#include "renderframework/Pruvo/PruvoModule.h"
#include "renderframework/RenderFrameWork.h"
#include "renderframework/ShadowRender.h"
#include "renderframework/Visibility/VisibilityModule.h"
#include "renderframework/Vraners/VranerModule.h"
#include "rules/state/TQTextHooks.h"
#include "script/ScriptManager.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"
#include "startup/GameServices.h"
#include "startup/MainLoop.h"
#include "startup/ProgramAllocators.h"
#include "startup/ProgramTenuraWorld.h"
#include "startup/RomFontDiscMessageWriter.h"
#include "storage/ICOAssetHandler.h"
#include "storage/TaskHandler.h"
#include "streaming/AsyncStreamManager.h"
#include "streaming/GlobalSlotManager.h"
#include "streaming/HeadManager.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/QJBackgroundEventPolicy.h"
#include "streaming/Stream.h"
#include "streaming/StreamingGameServices.h"
#include "streaming/VOQModule.h"
#include "streaming/YXStreamSetup.h"
#include "text/Locale.h"
#include "text/StringManager.h"
#include "text/fonts/FontGraphicsAdapter.h"
#include "ui/ModuleKYVScreen.h"
#include "ui/ScreenModuleTypes.h"

const VideoModeInfo s_VideoModeInfos[2] = {
    {512, 512, Screen::eTVSYSTEM_PAL},
    {512, 448, Screen::eTVSYSTEM_NTSC},
};

const char g_ProductCode_EU[5] = "SK4P";
const char g_ProductCode_US[5] = "SK4E";
const char g_ProductCode_JP[5] = "XXXX";

int gIsInited = 0;

namespace
{
// The build marker's contents; never read afterwards.
alignas(32) u8 s_BuildMarker[128];
void* sBigVFSBuffer = nullptr;
OSThread* s_pMainThread = nullptr;

bool HasOption(const char* name)
{
    const char* value = nullptr;
    return KESTRA::Framework::CommandLine::GetSingleton().FindOption(name, &value);
}

// ---- requests of the disc-error thread ---------------------------------------------

enum ErrorRequest : u8
{
    kRequestBegin = 1,
    kRequestEnd = 2,
};

// The disc-error thread posts its requests here; the main thread takes them at
// its safe points. Made by the start-up before the disc-error thread starts;
// until then a post is dropped and reported. Never destroyed, as the thread's
// services are: a thread that holds the game stopped when a thread other than
// the main one ends the process is only asked to stop, and may still post.
constexpr s32 kRequestQueueSize = 16;
void* s_RequestSlots[kRequestQueueSize];
OSLasting<OSMessageQueue> s_Requests;
// An End taken while only Begins may run waits here for the main thread's
// release (main thread only).
void* s_HeldEnd = nullptr;

void* AsMessage(ErrorRequest request)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(request));
}

void BeginNow()
{
    if (Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton())
    {
        input->StopAllRumble();
    }
    GameState::SetPlatformTRCPaused(true);
    KESTRA::FMV::CMoviePlayerController* movies = KESTRA::FMV::CMoviePlayerController::GetSingleton();
    if (movies && movies->HasMoviePlayer())
    {
        movies->Pause();
    }
}

void EndNow()
{
    KESTRA::FMV::CMoviePlayerController* movies = KESTRA::FMV::CMoviePlayerController::GetSingleton();
    if (movies && movies->HasMoviePlayer())
    {
        movies->UnPause();
    }
    GameState::SetPlatformTRCPaused(false);
}

bool OnMainThread()
{
    return s_pMainThread == nullptr || OSGetCurrentThread() == s_pMainThread;
}

void PostRequest(ErrorRequest request)
{
    if (!OSSendMessage(s_Requests.Get(), AsMessage(request), OS_MESSAGE_NOBLOCK))
    {
        OSReport("RunTimeErrorHandler: request queue full, request dropped\n");
    }
}

// Runs the queued requests in order; with beginsOnly, stops at the first End
// (an End runs only once the main thread has passed its gate).
void RunRequests(bool beginsOnly)
{
    for (;;)
    {
        void* request = s_HeldEnd;
        s_HeldEnd = nullptr;
        if (request == nullptr && !OSReceiveMessage(s_Requests.Get(), &request, OS_MESSAGE_NOBLOCK))
        {
            return;
        }
        if (request == AsMessage(kRequestBegin))
        {
            BeginNow();
        }
        else if (beginsOnly)
        {
            s_HeldEnd = request;
            return;
        }
        else
        {
            EndNow();
        }
    }
}

// The pause after a pass. In lockstep it is a wait: virtual time moves on. On
// the host's clock a pass that stepped nothing, with no stream loading, leaves
// the thread idle until the next step is due (a millisecond at most, so that
// load updates still come often) instead of passing again at once.
void BusyWait(bool stepped)
{
    for (int i = 0; i < 4096; ++i)
    {
        __asm__ __volatile__("nop");
    }
    OSTime idle = 0;
    const VOQ::AsyncStreamManager* streams = VOQ::AsyncStreamManager::GetSingleton();
    if (!stepped && (streams == nullptr || !streams->StreamsPending()))
    {
        constexpr OSTime kMostIdle = OSMillisecondsToTicks(1);
        const KESTRA::Clocks::TimeStamp wait = KESTRA::Clocks::Dispatcher::TimeToNextStep();
        const OSTime ticks = wait.ticks * (kOSTimerClock / 1000) / KESTRA::Clocks::TimeStamp::kOneMillisecond;
        idle = ticks < kMostIdle ? ticks : kMostIdle;
    }
    OSHostIdle(idle);
}

// ---- the game services the layers below call up to ----------------------------------

// The current language of the locale module (none before it exists).
const char* CurrentLanguage()
{
    KESTRA::Modules::Locale* locale = KESTRA::Modules::Locale::GetSingleton();
    return locale ? locale->Language()->Get() : nullptr;
}

bool EnterLoading(const char* level)
{
    GameFlowStateController* flow = GameFlowStateController::GetSingleton();
    if (flow == nullptr || level == nullptr)
    {
        return false;
    }
    GameFlowStateController::StateData data;
    data.m_LoadLevelData.SetLevelName(level);
    data.m_LoadLevelData.m_LoadType = LT_LOADING_LEVEL_ONLY;
    return flow->SetState(GAMESTATE_ENTER_LOADING, &data);
}

bool IsLoadingLevel()
{
    const GameFlowStateController* flow = GameFlowStateController::GetSingleton();
    return flow != nullptr &&
           (flow->GetState() == GAMESTATE_LOAD_LEVEL || flow->GetState() == GAMESTATE_ENTER_LOADING);
}

bool IsGamePaused()
{
    const GameFlowStateController* flow = GameFlowStateController::GetSingleton();
    return flow != nullptr && flow->GetState() == GAMESTATE_GUI_CONTROL_GAME_PAUSED;
}

// The script hybrids register with the older script manager and ask it for
// the current chapter.
const ScriptHost kScriptHost{
    [](Hybrid* script, s32 id)
    { ScriptManager::GetSingleton()->RegisterScript(script, static_cast<ScriptId::EScriptId>(id)); },
    [](s32 id) { ScriptManager::GetSingleton()->UnregisterScript(static_cast<ScriptId::EScriptId>(id)); },
    &QXS::StartUp::CurrentChapter};

// The fog maps fill the effects runtime's fog table.
const FogTableHook kFogTable{[] { cTarskFog::mSingleton.Enable(); },
                             [] { cTarskFog::mSingleton.Disable(); },
                             [](u32 planes, f32 near_z, f32 far_z)
                             {
                                 cTarskFog::mSingleton.mPlaneCount = planes;
                                 cTarskFog::mSingleton.mNearZ = near_z;
                                 cTarskFog::mSingleton.mFarZ = far_z;
                             },
                             [](u32 index, f32 z) { cTarskFog::mSingleton.SetPlaneZ(index, z); },
                             [](u32 index, u32 rgba) { cTarskFog::mSingleton.SetPlaneRGBA(index, rgba); },
                             [] { cTarskFog::mSingleton.BuildTable(); },
                             [](f32 z, u32 rgba) { return cTarskFog::mSingleton.GetFoggedRGBA(z, rgba); },
                             [] { return cTarskFog::mSingleton.mEnabledFlag != 0; }};

void InstallStreamingServices()
{
    VOQ::StreamingGameServices services;
    services.mpGetLanguage = &CurrentLanguage;
    services.mpEnterLoading = &EnterLoading;
    services.mpIsLoadingLevel = &IsLoadingLevel;
    services.mpGetLoadLevelState = &GameState::LoadLevelState::GetState;
    VOQ::SetStreamingGameServices(services);
    // Zone streaming asks the visibility module about the current level.
    VOQ::SetZoneVisibility(Visibility::VisibilityModule::GetZoneVisibility());
    cFogMapRender::SetFogTable(&kFogTable);
    GameFlowServices flow;
    // The program is past its loading once its first level (the front end's)
    // runs: the start screen's dots go for good.
    flow.mpLevelRunning = [] { cStartScreen::GetSingleton()->SetActiveFlag(0); };
    flow.mpPreload = [] { (void)FE::gLevelLoadScreenImp.Preload(); };
    flow.mpLoadLevelCallback = [] { FE::gLevelLoadScreenImp.LoadLevelCallback(); };
    flow.mpSetSafeToSkipFMV = [] { FE::gLevelLoadScreenImp.SetSafeToSkipFMV(); };
    flow.mpLevelServicesClose = &GOFLevelServicesClose;
    flow.mpLevelServicesOpen = &GOFLevelServicesOpen;
    flow.mpGetVisibilityZoneCount = &Visibility::VisibilityModule::GetZoneCount;
    SetScriptHost(&kScriptHost);
    flow.mpIsHybridChapterCurrent = []
    { return cHybridScriptBase::GetCurrentChapter() != HybridChapterId::NONE; };
    GameFlowStateController::SetServices(flow);
    HybridManager::SetGameFlowStateQuery(
        []
        {
            const GameFlowStateController* controller = GameFlowStateController::GetSingleton();
            return static_cast<s32>(controller != nullptr ? controller->GetState() : GAMESTATE_NULL);
        });
    TenuraEventPolicyManager::Register();
    KyvEventPolicyManager::It()->Register();
    VOQ::Stream::GetSingleton()->SetRenderCallbacks(&cModelRender::IsPrepareComplete, &Scene::GetID);
    QJBackgroundEventPolicy::It()->SetGamePausedQuery(&IsGamePaused);
    // A movie waiting for its next picture serves the main thread's requests
    // (the disc-error handler's pause among them).
    QVLT::SMPlayer::SetMainThreadSafePoint(&QXS::StartUp::MainThreadSafePoint);
    // The rules engine names its players' dynamic texts in the string manager.
    Tenz::SetDynamicTextHook([](const char* id, const char16_t* text)
                             { return StringManager::Manager::GetMe()->AddOrUpdateDynamicString(id, text); });
}

// What the disc-error handler asks of the game: the run-time error requests,
// the scene's frame handshake, the reset button, the audio manager, the pads'
// motors and the screen's width.
class DiscErrorGame final : public VOQ::ErrorHandlerServices
{
public:
    void RunTimeErrorBegin() override { RunTimeErrorHandler_Begin(); }
    void RunTimeErrorEnd() override { RunTimeErrorHandler_End(); }
    bool SceneIsInit() override { return Scene::init.load(); }
    void SetSceneErrorHandlerActive(bool active) override { Scene::error_handler_active = active; }
    bool SceneInScene() override { return Scene::in_scene.load(); }
    void SceneWaitRender(bool wait) override { Scene::WaitRender(wait); }
    void CheckResetStatus() override { ConsoleResetButton::CheckResetStatus(); }
    bool IsResetInhibited() override { return ConsoleResetButton::ms_bInhibitReset.load(); }
    void InhibitReset(bool inhibit) override { ConsoleResetButton::InhibitReset(inhibit); }
    void SetResetDVDCoverStatus(bool open) override { ConsoleResetButton::SetResetDVDCoverStatus(open); }
    void SetDVDErrorActive(bool active) override { ConsoleResetButton::ms_DVDErrorActive.store(active); }
    bool AudioExists() override { return MirelAudioManager::GetSingleton() != nullptr; }
    void AudioTriggerEvent(const char* event, u32 soundObject) override
    {
        if (MirelAudioManager* audio = MirelAudioManager::GetSingleton())
        {
            (void)audio->TriggerEvent(event, soundObject);
        }
    }
    void AudioSimUpdate() override
    {
        if (MirelAudioManager* audio = MirelAudioManager::GetSingleton())
        {
            (void)audio->SimUpdate(KESTRA::Clocks::GetActiveGameClock());
        }
    }
    void ControlMotor(s32 pad, u32 command) override { PADControlMotor(pad, command); }
    s32 ScreenWidth() override { return static_cast<s32>(Screen::current_ScreenWidth); }
};

void StartDiscErrorHandler()
{
    // Never destroyed: see s_Requests.
    static OSLasting<DiscErrorGame> s_DiscErrorGame;
    VOQ::ErrorHandler* handler = VOQ::VOQ_geterrorhandler();
    handler->SetServices(s_DiscErrorGame.Get());
    static OSLasting<RomFontDiscMessageWriter> s_DiscMessageWriter;
    handler->SetWriter(s_DiscMessageWriter.Get());
    // The home-button menu's "not available" icon over the messages.
    handler->SetIconPainter(&FE::DrawBanIconCallback);
    if (!handler->Init())
    {
        OSReport("start-up: the disc-error thread could not be started\n");
    }
}

// The program's static modules and handlers by their accessors. Naming them
// here also links each one's object file into the program: a static library
// contributes only the objects something refers to.
using StaticObjectAccessor = const void* (*)();
const StaticObjectAccessor kStaticObjects[] = {
    [] { return static_cast<const void*>(YXStreamManagerModule::GetSingleton()); },
    [] { return static_cast<const void*>(Visibility::VisibilityModule::GetSingleton()); },
    [] { return static_cast<const void*>(cTQGameSceneBoard::GetSingleton()); },
    [] { return static_cast<const void*>(DrawSphereAndCircle::GetSingleton()); },
    [] { return static_cast<const void*>(&cFadeRender::m_Singleton); },
    [] { return static_cast<const void*>(cFogMapRender::GetSingleton()); },
    [] { return static_cast<const void*>(cVranerModule::GetSingleton()); },
    [] { return static_cast<const void*>(HeadManager::GetSingleton()); },
    [] { return static_cast<const void*>(&gHybridManager); },
    [] { return static_cast<const void*>(cLights::GetSingleton()); },
    [] { return static_cast<const void*>(cTarskModule::GetSingleton()); },
    [] { return static_cast<const void*>(GetSelectionModule(0)); },
    [] { return static_cast<const void*>(GetSelectionModule(1)); },
    [] { return static_cast<const void*>(GetSelectionModule(2)); },
    [] { return static_cast<const void*>(GetSelectionModule(3)); },
    [] { return static_cast<const void*>(GetSelectionModule(4)); },
    [] { return static_cast<const void*>(Entities::ManagerEntityInputProject::GetSingleton()); },
    [] { return static_cast<const void*>(cModelAssetManager::GetSingleton()); },
    [] { return static_cast<const void*>(cModelInstanceManager::GetSingleton()); },
    [] { return static_cast<const void*>(cModelPropManager::GetSingleton()); },
    [] { return static_cast<const void*>(cModelSkinManager::GetSingleton()); },
    [] { return static_cast<const void*>(Tenura::GetSingleton()); },
    [] { return static_cast<const void*>(cMotionBlurRenderCG::GetSingleton()); },
    [] { return static_cast<const void*>(NavigationManager::GetSingleton()); },
    [] { return static_cast<const void*>(PlayScreenRenderModule::GetSingleton()); },
    [] { return static_cast<const void*>(&gPostOffice); },
    [] { return static_cast<const void*>(VOQ::VOQModule::GetSingleton()); },
    [] { return static_cast<const void*>(ScriptManager::GetSingleton()); },
    [] { return static_cast<const void*>(cPruvoModule::GetSingleton()); },
    [] { return static_cast<const void*>(ShadowRender::GetSingleton()); },
    [] { return static_cast<const void*>(SpatialIndex::GetSingleton()); },
    [] { return static_cast<const void*>(cStartScreenModule::GetSingleton()); },
    [] { return static_cast<const void*>(StorageTasks::TaskHandler::GetSingleton()); },
    [] { return static_cast<const void*>(StringManager::Manager::GetMe()); },
    [] { return static_cast<const void*>(AnimManager::GetSingleton()); },
    [] { return static_cast<const void*>(cICOAssetHandler::GetSingleton()); },
};

// The static modules' names in the framework's call order (the head runs
// first): the module manager's first sort keeps this order among modules of
// equal priority, whatever the names would sort to.
const char* const kStaticModuleOrder[] = {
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
    "TheAnimManager",
};
} // namespace

// ---- video mode and build marker -----------------------------------------------------

int GetVideoModeIndexFor(const char* gameCode)
{
    if (gameCode == nullptr)
    {
        return 1;
    }
    if (std::strncmp(gameCode, g_ProductCode_EU, 4) == 0)
    {
        return 0;
    }
    if (std::strncmp(gameCode, g_ProductCode_US, 4) == 0)
    {
        return 1;
    }
    // quirk: the Japanese code is compared but chooses the same mode as no match.
    if (std::strncmp(gameCode, g_ProductCode_JP, 4) == 0)
    {
        return 1;
    }
    return 1;
}

int GetVideoModeIndex()
{
    const DVDDiskID* id = DVDGetCurrentDiskID();
    if (id == nullptr)
    {
        return 1;
    }
    char code[5] = {};
    std::memcpy(code, id->gameName, 4);
    return GetVideoModeIndexFor(code);
}

int ValidBuildFingerprint()
{
    if (VOQ_getdisctype() == DiscType_Unknown)
    {
        return 1;
    }
    void* file = VOQ_SYNC_open("data.fpr");
    if (file == nullptr)
    {
        return 0;
    }
    if (VOQ_SYNC_getsize(file) != static_cast<int>(sizeof(s_BuildMarker)))
    {
        VOQ_SYNC_close(file);
        return 0;
    }
    if (VOQ_SYNC_read(file, 0, s_BuildMarker, sizeof(s_BuildMarker)) == 0)
    {
        // quirk: the marker stays open after a failed read; the program halts.
        return 0;
    }
    return VOQ_SYNC_close(file) ? 1 : 0;
}

namespace QXS::StartUp
{

const char* const sGlobalSlotGroupId = "SSGGlobal";

int PreOpen(int screenWidth, int screenHeight, int tvSystem, void*)
{
    KESTRA::LocalAllocator::ClearRegistry();
    KESTRA::Clocks::PreOpen();
    cHeapManager::Singleton.Init();
    // The screen's waits for a new video mode watch the reset and power buttons.
    Screen::s_pResetCheck = &ConsoleResetButton::CheckResetStatus;
    Screen::Open(static_cast<unsigned long>(screenWidth), static_cast<unsigned long>(screenHeight), 0, 0,
                 static_cast<Screen::eTvSystemType>(tvSystem), true, true, 1, true, &gSmem);
    cRenderFrameWork::SetAssetListInit([] { gPloskAssetList.Init(); });
    // The effects runtime's post-process system, with its nine plugins.
    cTarskPostProSystem::mSingleton.SetPlugins(gTarskPostProPlugins, 9);
    cTarskFX::SetPostProSystem(&cTarskPostProSystem::mSingleton);
    // The effects runtime's particle renderer on the shader core.
    cTarskModule::SetParticleRenderer(&gParticleRenderSC);
    cModuleManager::GetMe()->SetNameOrder(
        kStaticModuleOrder, static_cast<u32>(sizeof(kStaticModuleOrder) / sizeof(kStaticModuleOrder[0])));
    cRenderFrameWork::GetMe()->AppInit(0, nullptr);
    // The texture and material managers are up: the font services build
    // real fonts from here on. Nothing closes the managers while the program
    // runs (it ends at the power button), so the fonts stay installed.
    KESTRA::RFW::InstallFontGraphics();
    return 0;
}

int PostOpen(int screenWidth, int screenHeight)
{
    KESTRA::Runtime_Init();
    Scene::SetMaxDisplayRate(true, 2);
    MainLoop::Open(screenWidth, screenHeight);
    gIsInited = ValidBuildFingerprint();
    return gIsInited;
}

int LoadGame()
{
    if (Debug::DebugGlobals* debug = Debug::DebugGlobals::GetSingleton())
    {
        debug->EnableDebugSpline(HasOption("showSplines"));
        debug->EnableDebugBox(HasOption("showBoxes"));
        debug->EnableDebugControllersPC(HasOption("4inputs"));
        debug->EnableDebugLockCursorPC(HasOption("lockCursor"));
        debug->EnableDebugInvincible(HasOption("invincible"));
        debug->SetDebugPCWidescreen(HasOption("pcWidescreen"));
    }
    LoadGameDatabaseFile("Game.str", VOQ::eSST_NORMAL);
    if (ManagerGameState* state = ManagerGameState::GetSingleton())
    {
        state->LoadGame();
    }
    return 1;
}

int LoadGameDatabaseFile(const char* name, VOQ::StreamSubType subType)
{
    VOQ::GlobalSlotManager* slots = VOQ::GlobalSlotManager::It();
    const VOQ::SlotGroupHandle group = slots->GetSlotGroup(VOQ::SlotGroupId(sGlobalSlotGroupId), subType);
    VOQ::Slot* slot = slots->GetSlotFromGroup(group, 0);
    if (slot == nullptr)
    {
        return 0;
    }
    return VOQ::SlotLoad(slot->GetSlotId(), name, nullptr, nullptr) ? 1 : 0;
}

int LoadGameLocalised(const char* language)
{
    if (language == nullptr)
    {
        return 0;
    }
    char name[264];
    const int length = std::snprintf(name, sizeof(name), "Game/Localised/%s.str", language);
    if (length < 0 || length >= static_cast<int>(sizeof(name)))
    {
        return 0;
    }
    return LoadGameDatabaseFile(name, VOQ::eSST_LOCALISED);
}

void HaltOnBadBuild(int inited)
{
    if (inited == 0)
    {
        OSPanic("console", 545, "The End.");
    }
}

void Main(int argc, char** argv)
{
    s_pMainThread = OSGetCurrentThread();
    OSInitMessageQueue(s_Requests.Get(), s_RequestSlots, kRequestQueueSize);
    s_HeldEnd = nullptr;

    PPCMtfpscr(0x82002004u);
    ConsoleResetButton::Init();
    OSInitFastCast();

    KESTRA::Framework::CommandLine::GetSingleton().Parse(argc, argv);
    const bool bDiscData = HasOption("discdata");
    bool bUseBigVFS = bDiscData || HasOption("bigvfs");

    DVDInit();
    const VideoModeInfo& mode = s_VideoModeInfos[GetVideoModeIndex()];

    const char* root = "";
    unsigned int flags = 0;
    const Location location = bDiscData ? Location_Disc : Location_Host;
    const DiscType discType = bDiscData ? DiscType_DVD : DiscType_Unknown;

    if (DVDConvertPathToEntrynum("data.big") != kDVDNoEntry)
    {
        bUseBigVFS = true;
    }
    if (bUseBigVFS)
    {
        flags |= VOQ_FLAG_BIGVFS;
        sBigVFSBuffer = KESTRA::GlobalAllocator::GetSingleton().Alloc(static_cast<u32>(VOQ_getbigvfssize()),
                                                                      "sBigVFSBuffer", 0);
    }

    OSInitFastCast();
    GXSetMisc(GX_MT_XF_FLUSH, 8);
    VIInit();
    VISetBlack(true);

    PreOpen(mode.ScreenWidth, mode.ScreenHeight, mode.TvSystem, nullptr);
    VOQ_init(root, flags, location, discType, sBigVFSBuffer);
    InstallStreamingServices();
    InstallTenuraWorld();

    cStartScreen::GetSingleton()->AppInit();
    PADInit();
    SISetSamplingRate(0);
    StartDiscErrorHandler();
    cStartScreen::GetSingleton()->Next();
    ConsoleResetButton::CheckResetStatus();

    HaltOnBadBuild(PostOpen(mode.ScreenWidth, mode.ScreenHeight));

    VISetBlack(false);
    LoadGame();
    // The game ends through the power button, which ends the process at once.
    // A process that ends by returning from main (a test program) stops the
    // thread first.
    StopDiscErrorHandlerAtExit();
}

namespace
{
// Stops the disc-error thread when it goes: made in the main thread's own
// storage, it goes as that thread ends or calls exit, before any static object
// is destroyed, however late that object was first made (the thread's
// services reach statics that later passes make).
struct DiscErrorHandlerStop
{
    DiscErrorHandlerStop() = default;
    DiscErrorHandlerStop(const DiscErrorHandlerStop&) = delete;
    DiscErrorHandlerStop& operator=(const DiscErrorHandlerStop&) = delete;
    ~DiscErrorHandlerStop() { StopDiscErrorHandler(); }
};
} // namespace

void StopDiscErrorHandlerAtExit()
{
    thread_local const DiscErrorHandlerStop t_Stop;
    (void)t_Stop;
}

void StopDiscErrorHandler()
{
    VOQ::ErrorHandler* handler = VOQ::VOQ_geterrorhandler();
    // One act: it can no longer begin, or it holds the game stopped. Holding
    // it, it suspends the main thread and waits for it at its gate, which a
    // main thread that ends never reaches: the main thread leaves its gate and
    // lets a suspend that waits go, so the handler, asked to stop, ends too.
    // Any other thread only asks it to stop.
    if (!handler->StopBeforeBegin())
    {
        OSThread* self = OSGetCurrentThread();
        if (handler->mpMainThread != self)
        {
            return;
        }
        OSSetThreadGated(self, false);
        (void)OSResumeThread(self);
        handler->Shutdown();
        // A suspend the handler made between that resume and its stop is let
        // go too: nothing after this may find the main thread held.
        (void)OSResumeThread(self);
        return;
    }
    handler->Shutdown();
}

void RunMainLoopPass()
{
    BusyWait(MainLoop::Poll());
    ConsoleResetButton::CheckResetStatus();
    MainThreadSafePoint();
}

s32 CurrentChapter()
{
    return static_cast<s32>(ScriptManager::GetSingleton()->m_CurrentChapterId);
}

void MainThreadSafePoint()
{
    RunRequests(true);
    OSCheckSuspend();
    RunRequests(false);
}

void* GetMainThread()
{
    return s_pMainThread;
}

u32 GetStaticObjectCount()
{
    return static_cast<u32>(sizeof(kStaticObjects) / sizeof(kStaticObjects[0]));
}

const void* GetStaticObject(u32 index)
{
    return index < GetStaticObjectCount() ? kStaticObjects[index]() : nullptr;
}

} // namespace QXS::StartUp

void RunTimeErrorHandler_Begin()
{
    if (OnMainThread())
    {
        BeginNow();
    }
    else
    {
        PostRequest(kRequestBegin);
    }
}

void RunTimeErrorHandler_End()
{
    if (OnMainThread())
    {
        EndNow();
    }
    else
    {
        PostRequest(kRequestEnd);
    }
}

void QXS::StartUp::InstallGameTypes()
{
    Entities::InstallModuleTypes();
    Entities::InstallInputModuleTypes();
    Entities::InstallTenuraModuleTypes();
    Entities::InstallBoardModuleTypes();
    Entities::InstallScreenModuleTypes();
    InstallHybridTypes();
    InstallBoardHybridTypes();
    Registration::RegisterAll();
}

int GameMain(int argc, char** argv)
{
    QXS::StartUp::InstallGameTypes();
    QXS::StartUp::Main(argc, argv);
    for (;;)
    {
        QXS::StartUp::RunMainLoopPass();
    }
}
