/*
 * Creates the program's services and wires them together in two stages: a global set, made once
 * behind s_GlobalServicesCreated, and a level set, which GOFLevelServicesClose deletes and
 * GOFLevelServicesOpen makes again. Later steps reach earlier services through GetSingleton, so
 * moving a creation can leave a lookup with nothing to find. Services that are modules go through
 * InitModule, which disables one that fails, while others get a plain Initialise whose result is
 * not looked at. The archive handles and the created flag carry state between calls.
 */
#include "startup/GameServices.h"

#include "audio/MirelAudioManager.h"
#include "charanim/KZV.h"
#include "entities/ManagerEntity.h"
#include "entities/ManagerEntityUnlock.h"
#include "entities/ManagerGameState.h"
#include "entities/modules/ManagerEntityFader.h"
#include "entities/modules/ManagerTarsk.h"
#include "filesys/Voq.h"
#include "foundation/core/ServiceCreation.h"
#include "foundation/events/EventManager.h"
#include "foundation/events/MessageDataManager.h"
#include "foundation/language/SystemLanguage.h"
#include "foundation/loop/Clocks.h"
#include "foundation/math/FloatArrayMath.h"
#include "foundation/memory/GlobalAllocator.h"
#include "foundation/modules/ModuleManager.h"
#include "foundation/services/CharacterIdentifierManager.h"
#include "foundation/services/DebugGlobals.h"
#include "foundation/services/EnvironmentManager.h"
#include "foundation/services/RandomNumberManager.h"
#include "game/BoardView.h"
#include "game/FMVData.h"
#include "game/GameFlowStateController.h"
#include "game/natives/GameNatives.h"
#include "game/world/ProjectGameServicesCreate.h"
#include "hybrids/CameraManager.h"
#include "hybrids/CharacterHybridRef.h"
#include "hybrids/KZVUtils.h"
#include "input/InputManManager.h"
#include "input/frontend_screen_implementation/ScreenFlowController.h"
#include "input/frontend_screen_implementation/UIComponents.h"
#include "input/game/ManagerController.h"
#include "input/game/ManagerFont.h"
#include "movies/FontMapAssetHandler.h"
#include "movies/MoviePlayerController.h"
#include "renderframework/FadeRender.h"
#include "script/IntrinsicInfo.h"
#include "script/ManagerScriptKilnish.h"
#include "startup/EntityHosts.h"
#include "startup/ProfileServices.h"
#include "startup/StartUp.h"
#include "startup/StorageServices.h"
#include "startup/VrelGraphSystem.h"
#include "streaming/ChapterManager.h"
#include "streaming/YXStreamSetup.h"
#include "text/AltFontDataManager.h"
#include "text/Locale.h"
#include "text/StringTableDataManager.h"
#include "ui/KyvManager.h"
#include "ui/SavedGameMenuRemotes.h"
#include "ui/UILocaleInterface.h"
#include "ui/UIScreenManager.h"

namespace KESTRA
{

// Each handle needs its own -1 here. If kDataBigFileCount grew without another entry, C++ would
// fill the new slot with 0, which does not read as "not mounted". The movie handles below follow
// the same rule.
s32 s_DataBIGFile[kDataBigFileCount] = {-1, -1, -1, -1, -1};
s32 s_MusicBIGFile[1] = {-1};
s32 s_MoviesBIGFile[kMoviesBigFileCount] = {-1, -1, -1};

namespace
{
// Set by GameServices_Create once the framework services exist and the modules are sorted, but
// before the game's own services are made. Code running in those last steps therefore already gets
// true from AreGlobalServicesCreated.
bool s_GlobalServicesCreated = false;

// The level-services token: making it opens the clocks (they exist already).
struct LevelServices
{
    LevelServices() { Clocks::Open(); }
};
LevelServices* s_pLevelServices = nullptr;

Jx::Allocator::ITaggedAllocator& Global()
{
    return GlobalAllocator::GetSingleton();
}

// The environment service's way to the render framework's full-screen fade.
void RequestFullScreenFade(bool toBlack, float seconds, u32 colour)
{
    // toBlack only picks the direction of the fade. The colour comes from the caller, so a fade
    // out ends on whatever colour was passed, black or not.
    cFadeRender::m_Singleton.FadeRequest(
        cFadeRequest(toBlack ? Fade::E_FADE_OUT : Fade::E_FADE_IN, seconds, false, colour));
}

bool IsFullScreenFadeActive()
{
    return cFadeRender::m_Singleton.mActive;
}
} // namespace

// A module's own Init, called directly by the service creation. The module
// manager disables a module whose call fails; a direct call must too, or a
// failed service (the input library) stays enabled and is called every frame.
static void InitModule(iModule* module)
{
    // Only eCALL_FAILURE disables the module; any other answer leaves it as it was. The flag is
    // written before ModuleEnableStateChanged, so code reacting to that call finds the module
    // already marked as disabled.
    if (module->Init() == eCALL_FAILURE)
    {
        module->mIsModuleDisabled = true;
        module->ModuleEnableStateChanged();
    }
}

void Runtime_Init()
{
    CreateService<Framework::VrelGraphSystem>("RuntimeInit::VrelGraphSystem", Global().GetIAllocator());
    Math_InitOnce();
    Modules::Locale* locale = CreateService<Modules::Locale>("RuntimeInit::Locale");
    // The locale is initialised before its Language object is fetched and given the system's
    // language code.
    locale->Initialise();
    locale->Language()->Set(System::GetLanguageCode());
    Jx::KZV::Initialise(nullptr);
    KZVUtils::Init();
    FMV::CMoviePlayerController* movies = CreateService<FMV::CMoviePlayerController>("RuntimeInit::FMV");
    movies->Initialise();
    FE::FMVDataInit();
    // The play-info map is handed to the movie code by address, and only after FMVDataInit has
    // run. Keep these two calls in this order.
    FMV::Initialise(&FE::PlayInfoMap);
}

void GameServices_PreInit()
{
    GOFGameServicesPreInit();
}

void Register_BigFiles()
{
    // Without the archive file system nothing is added and all nine handles keep their -1, so a
    // handle of -1 is a normal state and not only a sign of a failed mount.
    if (!VOQ_usingbigvfs())
    {
        return;
    }
    static const char* const kDataNames[kDataBigFileCount] = {"data.big", "data2.big", "data3.big",
                                                              "data4.big", "data5.big"};
    static const char* const kMoviesNames[kMoviesBigFileCount] = {"movies.big", "movies2.big", "movies3.big"};
    for (u32 i = 0; i < kDataBigFileCount; ++i)
    {
        s_DataBIGFile[i] = VOQ_addbigfile(kDataNames[i], false);
    }
    // The order of the calls decides which archive gets which place: data takes one to five, music
    // is the sixth, and the movies ask for the seventh to the ninth. Moving this line or adding a
    // data archive pushes a different movie archive past the limit described below.
    s_MusicBIGFile[0] = VOQ_addbigfile("music.big", false);
    // quirk: the archive file system holds eight archives, so the ninth,
    // "movies3.big", is always refused and its handle stays -1.
    for (u32 i = 0; i < kMoviesBigFileCount; ++i)
    {
        s_MoviesBIGFile[i] = VOQ_addbigfile(kMoviesNames[i], false);
    }
}

void GameServices_Create()
{
    if (s_GlobalServicesCreated)
    {
        return;
    }
    Clocks::Open();
    Register_BigFiles();
    CreateService<Debug::DebugGlobals>("DebugGlobals");
    // This manager takes its memory from the KZV runtime's own allocator and not from the global
    // one, so Runtime_Init, which initialises that runtime, has to come first.
    CreateService<PELK::Framework::Animation::KZVDataManager>("GameServices::KZVDataManager",
                                                              Jx::KZV::GetAllocator(), 64u);
    GOFResourceHandlersInitialise();
    GOFGameServicesCreate();

    cModuleManager* modules = cModuleManager::GetMe();
    Trace::Line(Trace::kServices,
                "module sort: camera manager and effect-trigger manager behind the entity manager");
    // Both sorts pass singletons that GOFGameServicesCreate has just made, so they cannot move
    // above that call.
    modules->Sort(Entities::ManagerEntity::GetSingleton(), CameraManager::GetSingleton());
    modules->Sort(Entities::ManagerEntity::GetSingleton(), Tarsk::ManagerTarsk::GetSingleton());

    s_GlobalServicesCreated = true;
    Entities::ProjectGameServicesCreate();
    CreateService<Entities::SavedGameMenuRemotes>("Entities::SavedGameMenuRemotes");
    QXS::StartUp::ApplySeatSetting();
    // Storage is only started here. The main loop's Open calls FinishStorageStart after
    // GameServices_Open, when the level services exist too.
    QXS::StartUp::StartStorage();
}

void GameServices_Open()
{
    // Creating the token runs its constructor, and with it Clocks::Open, before any level service
    // is made.
    s_pLevelServices = CreateService<LevelServices>("GameServices::Open::Create");
    GOFLevelServicesOpen();
}

bool AreGlobalServicesCreated()
{
    return s_GlobalServicesCreated;
}

} // namespace KESTRA

void GOFGameServicesPreInit()
{
    YXStreamSlotSetup();
}

void GOFResourceHandlersInitialise() {}

void GOFGameServicesCreate()
{
    using KESTRA::InitModule;
    Jx::Allocator::ITaggedAllocator& global = KESTRA::GlobalAllocator::GetSingleton();

    TraceServiceStep("KESTRA::alt::FontDataManager::Init");
    // The font manager is looked up because it is not created in this function. Without it the
    // font map handlers are left out as well; with it they are set up before its Init runs.
    if (KESTRA::alt::FontDataManager* fonts = KESTRA::alt::FontDataManager::GetSingleton())
    {
        FontMapAssetHandlers_Init();
        fonts->Init(&global);
    }
    CreateService<KESTRA::FMVDataManager>("GOF::GameServicesCreate::FMVDataManager");
    CreateService<KESTRA::StringTableDataManager>("GOF::GameServicesCreate::StringTableDataManager");
    CreateService<ManagerGameState>("ManagerGameState");
    CreateService<Entities::ManagerFont>("Entities::ManagerFont");
    CreateService<Tarsk::ManagerTarsk>("Tarsk::ManagerTarsk");
    // The result of CreateService is used at once, here and in the lines below, so this sequence
    // depends on each creation giving back a real object.
    CreateService<MessageDataManager>("GOF::GameServicesCreate::MessageDataManager")->Initialise();
    CreateService<EventManager>("GOF::GameServicesCreate::EventManager")->Initialise();
    CreateService<RandomNumberManager>("GOF::GameServicesCreate::RandomNumberManager")->Initialise();
    CreateService<ChapterData>("GOF::GameServicesCreate::ChapterData")->Initialise();
    CreateService<ChapterManager>("GOF::GameServicesCreate::ChapterManager")
        ->Initialise(VOQ::SlotGroupId("SSGChapter"));
    CreateService<GameFlowStateController>("GOF::GameServicesCreate::GameFlowStateController")->Initialise();
    CreateService<FE::UIComponentsManager>("GOF::GameServicesCreate::UIComponentManager")->Initialise();
    CreateService<FE::ScreenFlowController>("GOF::GameServicesCreate::ScreenFlowController")
        ->Initialise(FE::gScreenImplementationList, FE::gScreenImplementationAssignment, FE::gScreenFlowData);
    InitModule(CreateService<Entities::ManagerEntity>("GOF::GameServicesCreate::ManagerEntity"));
    InitModule(CreateService<Entities::ManagerController>("GOF::GameServicesCreate::ManagerController"));
    CreateService<CameraManager>("GOF::GameServicesCreate::CameraManager")->Initialise();
    // The board's view follows the board scene's camera once a board level is placed.
    Tenz::gBoardView.Install();
    InitModule(CreateService<Entities::ManagerEntityFader>("GOF::GameServicesCreate::ManagerEntityFader"));
    CreateService<ManagerEntityUnlock>("GOF::GameServicesCreate::ManagerEntityUnlock")->Initialise();
    // The natives scripts call, in their fixed order, before any script loads.
    Script::AddGameNatives();
    // The localised load function is set before the intrinsics are registered and before the
    // script manager is made, so it is in place by the time that manager's Init runs.
    Script::SetLoadGameLocalised(&QXS::StartUp::LoadGameLocalised);
    Script::RegisterScriptIntrinsics();
    InitModule(CreateService<Script::ManagerScriptKilnish>("GOF::GameServicesCreate::ManagerScriptKilnish"));
    // The audio and input managers are made further down. Installing the hosts this early works
    // because they look up each service when a call arrives and not at installation.
    KESTRA::InstallEntityHosts();
    TraceServiceStep("Mirel::UI::UIScreenManager::InitializeService");
    Mirel::UI::UIScreenManager::InitializeService(global.GetIAllocator());
    Mirel::Kyv::UILocaleInterface* locale = CreateService<Mirel::Kyv::UILocaleInterface>("KYV alloc");
    if (Mirel::Kyv::KyvManager* kyv = Mirel::Kyv::KyvManager::GetSingleton())
    {
        kyv->RegisterLocaleHandler(locale);
    }
    InitModule(CreateService<Jx::Input::InputManManager>("GOF::GameServicesCreate::InputManManager"));
    MirelAudioManager* audio = CreateService<MirelAudioManager>("GOF::GameServicesCreate::MirelAudioManager");
    InitModule(audio);
    // The timeline is set even if Init has just failed, since InitModule disables the module but
    // leaves the object alive.
    audio->SetTimeline(KESTRA::Clocks::eTIMELINE_CONTINUOUS);
}

void GOFLevelServicesOpen()
{
    CreateService<GameCameraManager>("GOF::LevelServicesOpen::GameCameraManager")->Initialise();
    EnvironmentManager* environment =
        CreateService<EnvironmentManager>("GOF::LevelServicesOpen::EnvironmentManager");
    // Both fade functions are filled in before SetFade, and SetFade comes before Initialise, so
    // the environment manager has its way to the screen fade from the start.
    EnvironmentFade fade;
    fade.mpRequest = &KESTRA::RequestFullScreenFade;
    fade.mpIsActive = &KESTRA::IsFullScreenFadeActive;
    environment->SetFade(fade);
    environment->Initialise();
    CreateService<CharacterIdentifierManager>("GOF::LevelServicesOpen::CharacterIdentifierManager",
                                              &CharacterHybridRef::Create)
        ->Initialise();
    // The camera manager belongs to the global set and outlives a level. It is therefore cleaned
    // at each opening instead of being made again, and skipped if it does not exist.
    if (CameraManager* cameras = CameraManager::GetSingleton())
    {
        cameras->Clean();
    }
}

// Undoes GOFLevelServicesOpen in reverse order: characters, environment, then game camera. Each
// manager is deinitialised while it still exists and then deleted. The level-services token and
// the global camera manager are left alone.
void GOFLevelServicesClose()
{
    if (CharacterIdentifierManager* characters = CharacterIdentifierManager::GetSingleton())
    {
        characters->Deinitialise();
        delete characters;
    }
    if (EnvironmentManager* environment = EnvironmentManager::GetSingleton())
    {
        environment->Deinitialise();
        delete environment;
    }
    // Checked like the two above: closing twice must not reach a deleted manager.
    if (GameCameraManager* cameras = GameCameraManager::GetSingleton())
    {
        cameras->Deinitialise();
        delete cameras;
    }
}
