/*
 * Runs a state machine that takes the game into the console's home menu and back. Process advances
 * it: a HOME press that passes the refusal tests pauses the game, blacks the picture out and
 * creates the menu. While the menu is open, Render steps the menu library and acts on the player's
 * choice, and a scene callback gated by ms_bRenderMenu does the drawing. Initialise must have
 * registered the asset clients, since presses are refused until they are loaded. The disc-error
 * icon is a separate path with its own fade and its own HOME marks.
 */
#include "input/frontend_screen_implementation/ConsoleHomeMenuController.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>

#include "filesys/ErrorHandler.h"
#include "filesys/Voq.h"
#include "foundation/loop/Clocks.h"
#include "input/InputMan/InputMan.h"
#include "input/InputManManager.h"
#include "input/RemoteSpeaker.h"
#include "input/frontend_screen_implementation/ScreenFlowController.h"
#include "movies/MoviePlayerController.h"
#include "platform/ax/AX.h"
#include "platform/gx/GX.h"
#include "platform/sc/SC.h"
#include "platform/wpad/WPAD.h"
#include "renderframework/RenderFrameWork.h"
#include "shadercore/GCROMFONT.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"

namespace FE
{

ConsoleHomeMenuController gConsoleHomeMenuController;
bool ConsoleHomeMenuController::ms_bRenderMenu = false;
// Whether the input pointer was enabled before PauseGame forced it on; UnPauseGame puts this value
// back.
bool ConsoleHomeMenuController::ms_bPrevInputManagerState = false;
ConsoleHomeMenuController::ControllerReader ConsoleHomeMenuController::ms_pReader = nullptr;

namespace
{
// Memory obtained with an explicit alignment must be released with the same one, so Allocate,
// AllocateZeroed and Free share this constant.
constexpr std::align_val_t kAlignment{32};
constexpr u32 kMenuOpenDiscMs = 480000;
constexpr u32 kMenuClosedDiscMs = 10000;
constexpr u32 kFadeUpMsPerUnit = 200;
// Full alpha takes 250 ms, as 0.004 × 250 = 1. Both the in-game icon and the disc-error icon fade
// at this rate.
constexpr f32 kIconAlphaPerMs = 0.004f;
constexpr u32 kDiscIconShownMs = 1000;
// The menu's 2D space.
constexpr f32 kMenuHalfWidth = 304.0f;
constexpr f32 kMenuWideHalfWidth = 416.0f + 1.25f;
constexpr f32 kMenuHalfHeight = 228.0f;
constexpr f32 kMenuFar = 500.0f;

IHomeMenuNeighbours s_NeutralNeighbours;
// Never null: it points at the neutral answers until others are installed, so callers use
// HomeMenuNeighbours() without a test.
IHomeMenuNeighbours* s_pNeighbours = &s_NeutralNeighbours;

// The manager's answer is dropped. An asset that cannot be had shows up later as a client that is
// not loaded, and for the menu's own resources that refuses the press.
void AddClient(cPloskAssetClient& client, const char* name)
{
    cPloskFileIdentifier id;
    id.SetFileName(name, ConsoleHomeMenuController::kAssetType);
    (void)gPloskAssetManager.AssetClientAdd(&client, &id);
}

// The memory is left unset because the one caller fills it from the disc. Null comes back when
// there is no room, and the caller must test for it.
void* Allocate(u32 bytes)
{
    return ::operator new(bytes, kAlignment, std::nothrow);
}

void* AllocateZeroed(u32 bytes)
{
    void* memory = ::operator new(bytes, kAlignment, std::nothrow);
    if (memory != nullptr)
        std::memset(memory, 0, bytes);
    return memory;
}

// Clears the caller's pointer too, so the destructor can free again after DeInitialise without
// releasing a block twice.
void Free(void*& memory)
{
    if (memory != nullptr)
        ::operator delete(memory, kAlignment);
    memory = nullptr;
}

// The processor's orthographic projection of the box from (left, bottom,
// −near) to (right, top, −far): depth runs −1 at near to 0 at far.
void Orthographic(GXMtx44 m, f32 top, f32 bottom, f32 left, f32 right, f32 nearZ, f32 farZ)
{
    // With left −304 and right 304, w is 1/608 and x = 304 maps to 2 × 304 / 608 = 1. With near 0
    // and far 500, z = 0 maps to −1 and z = −500 to 0. No pair of opposite sides may be equal, or
    // the division has no finite result.
    const f32 w = 1.0f / (right - left);
    const f32 h = 1.0f / (top - bottom);
    const f32 d = 1.0f / (farZ - nearZ);
    const GXMtx44 ortho = {{2.0f * w, 0.0f, 0.0f, -(right + left) * w},
                           {0.0f, 2.0f * h, 0.0f, -(top + bottom) * h},
                           {0.0f, 0.0f, -d, -farZ * d},
                           {0.0f, 0.0f, 0.0f, 1.0f}};
    std::memcpy(m, ortho, sizeof(ortho));
}

bool WideOutput()
{
    return ::Screen::m_TVAspectType == 1;
}

f32 RefreshRate()
{
    // Any format other than PAL counts as 60 Hz.
    return VIGetTvFormat() == VI_PAL ? 50.0f : 60.0f;
}

Jx::Input::InputManManager* Input()
{
    return Jx::Input::InputManManager::GetSingleton();
}

// Sets every connected remote's pointer camera and report format. Each
// remote reads as a plain one first, so the input package detects its
// attachment again under the new format.
void SetPointingForConnected(u32 dpdMode, u32 dataFormat)
{
    const Jx::Input::InputManManager* input = Input();
    // Without an input manager the loop ends before its first pass, so the remotes are left as
    // they are.
    for (s32 c = 0; input != nullptr && c < 4; ++c)
    {
        if (!input->IsControllerConnected(c))
            continue;
        if (Jx::Input::Controller* controller = Jx::Input::gInputMan.GetController(static_cast<u32>(c)))
            controller->SetControllerType(Jx::Input::Controller::kTypeRemote);
        (void)WPADControlDpd(c, dpdMode, nullptr);
        (void)WPADSetDataFormat(c, dataFormat);
    }
}
} // namespace

IHomeMenuNeighbours& HomeMenuNeighbours()
{
    return *s_pNeighbours;
}

IHomeMenuNeighbours* SetHomeMenuNeighbours(IHomeMenuNeighbours* neighbours)
{
    // The neutral answers are reported as null, so a caller can hand the result straight back to
    // this function and get the earlier state again.
    IHomeMenuNeighbours* previous = s_pNeighbours == &s_NeutralNeighbours ? nullptr : s_pNeighbours;
    s_pNeighbours = neighbours != nullptr ? neighbours : &s_NeutralNeighbours;
    return previous;
}

s32 DummyHBMSoundCallback(s32 event, s32)
{
    // The menu library's event 4 asks for the mode its own sounds mix in.
    if (event == 4)
        AXSetMode(AX_MODE_MATRIX_SURROUND);
    return 0;
}

ConsoleHomeMenuController::~ConsoleHomeMenuController()
{
    // The asset manager was given the addresses of these members, so they have to leave it before
    // they are destroyed. The list must name each client that Initialise adds.
    if (m_bClientsAdded)
    {
        cPloskAssetClient* const clients[] = {
            &m_configTxtAsset,    &m_homeCsvAsset,      &m_homeBtnIconAsset,
            &m_homeButtonSeAsset, &m_SpeakerSeAsset,    &m_HBMBmp,
            &m_saveBannerAsset,   &m_saveIconAssets[0], &m_saveIconAssets[1],
            &m_saveIconAssets[2], &m_saveIconAssets[3], &m_saveIconAssets[4],
            &m_saveIconAssets[5], &m_saveIconAssets[6], &m_saveIconAssets[7]};
        for (cPloskAssetClient* client : clients)
            gPloskAssetManager.AssetClientRemove(client);
    }
    Free(m_Buffer);
    Free(m_SoundBuffer);
    Free(m_LanguageAsssetsBuffer);
}

ConsoleHomeMenuAssetClient& ConsoleHomeMenuController::Resource(u32 index)
{
    ConsoleHomeMenuAssetClient* const resources[] = {&m_configTxtAsset,   &m_homeCsvAsset,
                                                     &m_homeBtnIconAsset, &m_homeButtonSeAsset,
                                                     &m_SpeakerSeAsset,   &m_HBMBmp};
    // An index past the last resource gives the config client instead of reading beyond the table.
    return *resources[index < 6 ? index : 0];
}

void ConsoleHomeMenuController::ReadControllers(HBMControllerData& data)
{
    // Starts from an empty block so that nothing is left over from an earlier read when neither a
    // reader nor the input manager fills it. Callers skip the entries whose kpad is null.
    data = HBMControllerData{};
    if (ms_pReader != nullptr)
        ms_pReader(data);
    else if (Jx::Input::InputManManager* input = Input())
        input->ConstructHBMControllerData(data);
}

u32 ConsoleHomeMenuController::NowMs()
{
    return FE::NowMs();
}

f32 ConsoleHomeMenuController::SecondsSince(const cTime& then)
{
    // The start times passed in are all stamped from clock 0, so the difference has to be taken on
    // that same clock.
    return (KESTRA::Clocks::m_Clocks[0] - then).GetTimeSeconds();
}

void ConsoleHomeMenuController::LanguageArchiveName(u32 language, char* out, u32 size)
{
    static const char* const kCodes[] = {"ENG", "GER", "FRA", "SPA", "ITA", "NED"};
    // Language 4 takes kCodes[3] and gives "HBM/homeBtn_SPA.arc.str". The range test keeps 0 and
    // values above 6 from indexing the table.
    const char* code = language >= 1 && language <= 6 ? kCodes[language - 1] : "";
    (void)std::snprintf(out, size, "HBM/homeBtn_%s.arc.str", code);
}

void ConsoleHomeMenuController::Initialise()
{
    m_FadeScreen.Initialise();
    UIComponentBitmap::SRegisterInfo icon;
    icon.pFilename = "ConsoleHomeBtnBan";
    icon.m_Transform.BuildTranslation(
        cVector(Screen::MapToScreenX(80.0f), Screen::MapToScreenY(75.0f), 0.0f));
    // 56 × 4/3 is 74.67. A wide picture is stretched sideways by that same 4/3, so the smaller
    // width there keeps the icon's shape on the screen.
    icon.Screen = WideOutput() ? ScrRect{56.0f, 56.0f} : ScrRect{74.66667f, 56.0f};
    m_HomeMenuBannedImage.Register(&icon);
    UIComponent::IRegisterInfo group;
    group.pName = u"Loading screen root group node";
    m_RootGroup.Register(&group);
    m_RootGroup.Add(&m_HomeMenuBannedImage);

    // The clients are added once and leave the asset manager with the menu.
    if (!m_bClientsAdded)
    {
        AddClient(m_configTxtAsset, "config.txt");
        AddClient(m_homeCsvAsset, "home.csv");
        AddClient(m_homeBtnIconAsset, "homeBtnIcon.tpl");
        AddClient(m_homeButtonSeAsset, "HomeButtonSe.arc");
        AddClient(m_SpeakerSeAsset, "SpeakerSe.arc");
        // The choice is kept because DrawDiscErrorBanIcon must read the pixels with the width and
        // stride of the bitmap that was asked for, even if the aspect setting has changed since.
        m_bWideBanBitmap = WideOutput();
        AddClient(m_HBMBmp, m_bWideBanBitmap ? "ConsoleHomeBtnBan_wide.bmp" : "ConsoleHomeBtnBan.bmp");
        AddClient(m_saveBannerAsset, "banner.5a3");
        // The asset manager keeps the names it is given, so they are constants.
        static constexpr const char* kSaveIconNames[] = {"icon0.5a3", "icon1.5a3", "icon2.5a3", "icon3.5a3",
                                                         "icon4.5a3", "icon5.5a3", "icon6.5a3", "icon7.5a3"};
        static_assert(std::size(kSaveIconNames) == sizeof(m_saveIconAssets) / sizeof(m_saveIconAssets[0]));
        for (u32 i = 0; i < std::size(kSaveIconNames); ++i)
            AddClient(m_saveIconAssets[i], kSaveIconNames[i]);
        m_bClientsAdded = true;
    }

    // Buffers that already exist are kept when Initialise runs again. If either one cannot be had
    // it stays null, and ActivateHomeMenu then creates no menu.
    if (m_Buffer == nullptr)
        m_Buffer = AllocateZeroed(kWorkBytes);
    if (m_SoundBuffer == nullptr)
        m_SoundBuffer = AllocateZeroed(kSoundBytes);
    // A ban of zero seconds. The refusal test uses <=, so a press is still refused until the clock
    // moves past this reading.
    m_ManualBanStartTime = KESTRA::Clocks::m_Clocks[0];
    m_ManualBanTimeSeconds = 0.0f;
}

void ConsoleHomeMenuController::LoadLanguageArchive()
{
    // An archive given through SetLanguageArchive also makes the disc read unnecessary. The tried
    // mark is set before anything can fail, so a missing or unreadable file costs one attempt and
    // not one for each press.
    if (m_pLanguageArchive != nullptr || m_bLanguageArchiveTried)
        return;
    // Read on the first press that could open the menu, not at start-up: a
    // synchronous disc read there would hold back the first screens.
    m_bLanguageArchiveTried = true;
    char archive[64];
    LanguageArchiveName(SCGetLanguage(), archive, sizeof(archive));
    if (!VOQ_SYNC_exists(archive))
        return;
    void* file = VOQ_SYNC_open(archive);
    if (file == nullptr)
        return;
    const int bytes = VOQ_SYNC_getsize(file);
    // Takes sizes from 1 byte up to 4 MiB; an empty file, a negative size or a larger one leaves
    // the archive missing, and the file is still closed below.
    if (bytes > 0 && static_cast<u32>(bytes) <= kMaxLanguageArchiveBytes)
    {
        m_LanguageAsssetsBuffer = Allocate(static_cast<u32>(bytes));
        // A file that cannot be read whole is as good as missing.
        if (m_LanguageAsssetsBuffer != nullptr && VOQ_SYNC_read(file, 0, m_LanguageAsssetsBuffer, bytes) != 1)
            Free(m_LanguageAsssetsBuffer);
        // Null if the allocation or the read failed, which ResourcesPresent takes as a missing
        // resource.
        m_pLanguageArchive = m_LanguageAsssetsBuffer;
    }
    (void)VOQ_SYNC_close(file);
}

// The asset clients stay registered; only the memory and the archive go. The archive pointer has
// to be cleared with the buffer it may point into, and an archive given from outside is forgotten
// without being freed. Clearing the tried mark lets a later press read the disc again.
void ConsoleHomeMenuController::DeInitialise()
{
    Free(m_Buffer);
    Free(m_SoundBuffer);
    Free(m_LanguageAsssetsBuffer);
    m_pLanguageArchive = nullptr;
    m_bLanguageArchiveTried = false;
    m_FadeScreen.DeInitialise();
}

bool ConsoleHomeMenuController::InHomeButtonMenu() const
{
    // The single tick of eState_PauseGame before the fade and the wait for a save do not count as
    // being in the menu.
    return m_State == eState_FadingDown || m_State == eState_HomeMenuActive || m_State == eState_FadingUp;
}

bool ConsoleHomeMenuController::EnableHomeButtonMenu(bool allow)
{
    const bool previous = m_allowHBM;
    m_allowHBM = allow;
    return previous;
}

// A new ban replaces the running one even when it is shorter: a call with 2 while 10 s remain lets
// the menu open again after 2 s.
void ConsoleHomeMenuController::BanFor(f32 seconds, bool noIcon)
{
    m_ManualBanStartTime = KESTRA::Clocks::m_Clocks[0];
    m_ManualBanTimeSeconds = seconds;
    m_DoNotDisplayBannedIconDuringManualBan = noIcon;
}

bool ConsoleHomeMenuController::Process(Screen* screen, s32 layer)
{
    // The state machine goes first, so a fade it starts is already stepped by the fade screen in
    // the same tick.
    UpdateStateMachine(screen, layer);
    (void)m_FadeScreen.Process(screen, 0);
    return true;
}

void ConsoleHomeMenuController::UpdateStateMachine(Screen*, s32)
{
    switch (m_State)
    {
    case eState_Inactive:
        // This must run on each inactive tick, since it also updates the marks that tell a new
        // press from a held button. A refused press is used up here, so keeping HOME down does not
        // ask again.
        if (!TestActivateNow())
            break;
        if (TestDoNotActivateNow())
        {
            // Without the icon the refused press has no effect and the state stays inactive.
            if (m_displayBanIcon)
            {
                m_DisplayBannedStartTime = KESTRA::Clocks::m_Clocks[0];
                m_State = eState_DisplayHomeMenuBlocked;
            }
            break;
        }
        m_State = eState_PauseGame;
        HomeMenuNeighbours().TriggerAudioEvent(kOnEnterHomeMenu);
        HomeMenuNeighbours().TriggerAudioEvent(kPauseAll);
        TurnDPDOnForAllControllers();
        break;
    case eState_PauseGame:
        m_FadeScreen.Fade(1.0f, 0);
        m_State = eState_FadingDown;
        PauseGame();
        break;
    case eState_FadingDown:
        // The menu is created only once the fade has ended, so the set-up is hidden behind it. The
        // error handler's flag goes up here and stays up until the fade back is over.
        if (!m_FadeScreen.IsFading())
        {
            m_State = eState_HomeMenuActive;
            ActivateHomeMenu();
            VOQ::ErrorHandler::sm_HomeMenuIsActive.store(1);
        }
        break;
    case eState_HomeMenuActive:
        // Nothing to do per tick: Render polls the menu and leaves this state when the player has
        // chosen.
        break;
    case eState_FadingUp:
        if (m_FadeScreen.IsFading())
            break;
        if (HomeMenuNeighbours().HasBoardGame())
        {
            const Jx::Input::InputManManager* input = Input();
            for (s32 c = 0; input != nullptr && c < 4; ++c)
            {
                // With a board game running, a remote that belongs to no player is dropped on
                // leaving the menu. This comes before the pointer sensors are switched off, a step
                // that reaches connected remotes only.
                if (input->GetPlayerIndexFromControllerIndex(c) == -1)
                    WPADDisconnect(c);
            }
        }
        TurnDPDOffForAllControllers();
        m_State = eState_Inactive;
        VOQ::ErrorHandler::sm_HomeMenuIsActive.store(0);
        break;
    case eState_DisplayHomeMenuBlocked:
        // 1.5 s is the length of the icon's whole showing in BannedIconAlpha, so it has faded to
        // nothing when the state ends.
        if (SecondsSince(m_DisplayBannedStartTime) > kBlockedSeconds)
            m_State = eState_Inactive;
        break;
    case eState_WaitForSaveCompleted:
        // The save is stepped from here while the game stays paused. With no storage, autosave off
        // or the save finished, the game leaves for the console's menu; the state machine has no
        // way from this state back to play.
        HomeMenuNeighbours().StepStorage();
        if (!HomeMenuNeighbours().HasStorage() || !HomeMenuNeighbours().AutoSaveEnabled() ||
            HomeMenuNeighbours().SaveTaskCompleted())
            HomeMenuNeighbours().ReturnToMenu();
        break;
    }
}

bool ConsoleHomeMenuController::TestActivateNow()
{
    if (NowMs() < kEarliestPressMs)
        return false;
    HBMControllerData data{};
    ReadControllers(data);
    bool pressed = false;
    for (u32 c = 0; c < 4; ++c)
    {
        const KPADStatus* status = data.consoleCon[c].kpad;
        if (status == nullptr)
            continue;
        // trig is tested as well as hold, so a tap that is already over by the time of this read
        // still counts.
        if (((status->trig | status->hold) & kHomeButton) != 0)
        {
            pressed = pressed || !m_HomePressed[c];
            m_HomePressed[c] = true;
        }
        else
        {
            m_HomePressed[c] = false;
        }
    }
    // Each controller must let go of HOME before it opens the menu again.
    if (pressed)
    {
        // Marks the other remotes as well, so two players pressing together open the menu once.
        // The marks are not touched while the menu is open, so a HOME press that closes it finds
        // its mark still set and cannot open it again at once.
        for (bool& mark : m_HomePressed)
            mark = true;
    }
    return pressed;
}

bool ConsoleHomeMenuController::ResourcesPresent() const
{
    // The save banner and the save icons are not asked for here, as the menu does not need them to
    // open.
    return m_configTxtAsset.IsLoaded() && m_homeCsvAsset.IsLoaded() && m_homeBtnIconAsset.IsLoaded() &&
           m_homeButtonSeAsset.IsLoaded() && m_SpeakerSeAsset.IsLoaded() && m_pLanguageArchive != nullptr &&
           m_HBMBmp.IsLoaded();
}

bool ConsoleHomeMenuController::TestDoNotActivateNow()
{
    const KESTRA::FMV::CMoviePlayerController* movies = KESTRA::FMV::CMoviePlayerController::GetSingleton();
    // The cheap refusals come first, so a press during a ban or a full-screen movie never starts
    // the disc read below. A movie that is not full screen does not refuse the menu; PauseGame
    // pauses it.
    if (Screen::CurrentScreenIs(gpScreenName_StrapReminder) ||
        SecondsSince(m_ManualBanStartTime) <= m_ManualBanTimeSeconds || !m_allowHBM ||
        (movies != nullptr && movies->HasMoviePlayer() && movies->IsFullScreen()))
        return true;
    LoadLanguageArchive();
    return !ResourcesPresent();
}

void ConsoleHomeMenuController::PauseGame()
{
    HomeMenuNeighbours().SetPlatformPaused(true);
    // Must be read before the next line enables the pointer, or UnPauseGame would leave it on in a
    // game that had it off.
    ms_bPrevInputManagerState = gInputPointer.IsEnabled();
    gInputPointer.Enable(true);
    if (Jx::Input::InputManManager* input = Input())
        input->StopAllRumble();
    // If something else had already paused the entities, that pause is not the menu's to end. The
    // flag records who did it, and UnPauseGame resumes them only when it is set.
    if (HomeMenuNeighbours().EntitiesPaused())
    {
        m_iPausedEntityManager = false;
    }
    else
    {
        HomeMenuNeighbours().PauseEntities();
        m_iPausedEntityManager = true;
    }
    KESTRA::FMV::CMoviePlayerController* movies = KESTRA::FMV::CMoviePlayerController::GetSingleton();
    if (movies != nullptr && movies->HasMoviePlayer())
        movies->Pause();
    gSharedObjects.SetSuperModalInstance(this);
}

void ConsoleHomeMenuController::UnPauseGame()
{
    gSharedObjects.SetSuperModalInstance(nullptr);
    HomeMenuNeighbours().SetPlatformPaused(false);
    // Undoes the switch-off that Render repeats on each frame while the menu is open.
    HomeMenuNeighbours().SetMoviesActive(true);
    gInputPointer.Enable(ms_bPrevInputManagerState);
    KESTRA::FMV::CMoviePlayerController* movies = KESTRA::FMV::CMoviePlayerController::GetSingleton();
    if (movies != nullptr && movies->HasMoviePlayer() && movies->IsPaused())
        movies->UnPause();
    if (m_iPausedEntityManager)
    {
        HomeMenuNeighbours().ResumeEntities();
        HomeMenuNeighbours().TriggerAudioEvent(kResumeAll);
    }
    HomeMenuNeighbours().TriggerAudioEvent(kOnLeaveHomeMenu);
}

void ConsoleHomeMenuController::ActivateHomeMenu()
{
    // Filled again at each opening, because the clients' data pointers change when an asset is
    // relocated or unloaded.
    m_hbInfo = HBMDataInfo{};
    m_hbInfo.mpLayoutArchive = m_pLanguageArchive;
    m_hbInfo.mpSpeakerSounds = m_SpeakerSeAsset.mpData;
    m_hbInfo.mpMessages = m_homeCsvAsset.mpData;
    m_hbInfo.mpConfig = m_configTxtAsset.mpData;
    m_hbInfo.mConfigBytes = m_configTxtAsset.mSize;
    m_hbInfo.mpSoundCallback = &DummyHBMSoundCallback;
    m_hbInfo.mRegion = SCGetLanguage() & 0xFF;
    m_hbInfo.mAdjust = {1.3684211f, 1.0f};
    // Cleared before the early return below. TestReturnNow takes a menu that was not created as
    // closed, so a failed opening goes back to play by the normal path, including the restore of
    // the display rate.
    m_bMenuCreated = false;
    m_bSoundCreated = false;
    // Saved before anything can stop here, so that closing restores the limit
    // as it was.
    mOldMaxDisplayRateEnable = Scene::MaxDisplayRate_Enable.load();
    mOldMaxDisplayRate = Scene::MaxDisplayRate.load();
    if (m_Buffer == nullptr || m_SoundBuffer == nullptr)
        return;
    m_hbInfo.mpWorkMemory = m_Buffer;
    m_hbInfo.mWorkMemoryBytes = kWorkBytes;
    m_bMenuCreated = HBMCreate(&m_hbInfo);
    // Remembered apart from the menu, so that closing deletes the sound only when it was really
    // created.
    m_bSoundCreated =
        m_bMenuCreated && HBMCreateSound(m_homeButtonSeAsset.mpData, m_SoundBuffer, kSoundBytes);
    HBMInit();
    const cRenderFrameWork* framework = cRenderFrameWork::GetMe();
    // 1.5 lies between 4:3 (1.33) and 16:9 (1.78), so only a wide picture sets the flag.
    HBMSetAdjustFlag(framework != nullptr && framework->GetDisplayAspect() > 1.5f);
    KESTRA::Clocks::Dispatcher::SetRenderRate(1.0f / RefreshRate());
    Scene::SetMaxDisplayRate(true, 1);
    HomeMenuNeighbours().SetHeavyModulesEnabled(false);
    Scene::msPreDrawDoneCallback = &DrawConsoleHomeMenu;
    HomeMenuNeighbours().KeepDiscActive(kMenuOpenDiscMs);
}

void ConsoleHomeMenuController::DeactivateHomeMenu()
{
    if (m_bSoundCreated)
        HBMDeleteSound();
    if (m_bMenuCreated)
    {
        // The callback is withdrawn before HBMDelete, or the scene could draw a menu that no
        // longer exists. Another callback installed in the meantime is left alone.
        if (Scene::msPreDrawDoneCallback == &DrawConsoleHomeMenu)
            Scene::msPreDrawDoneCallback = nullptr;
        HBMDelete();
    }
    Scene::SetMaxDisplayRate(mOldMaxDisplayRateEnable, mOldMaxDisplayRate);
    KESTRA::Clocks::Dispatcher::ResetRenderRate(RefreshRate());
    HomeMenuNeighbours().SetHeavyModulesEnabled(true);
    for (s32 c = 0; c < 4; ++c)
        RemoteSpeaker::SwitchOffSpeaker(c);
    HomeMenuNeighbours().KeepDiscActive(kMenuClosedDiscMs);
}

// Steps the menu library by one frame and turns the player's choice into an answer. True means
// tear the menu down and resume play. Going to the console's menu or resetting gives false,
// because the game is being left and must stay paused.
bool ConsoleHomeMenuController::TestReturnNow()
{
    // A menu that could not be created answers as the player closing it.
    if (!m_bMenuCreated)
        return true;
    const Jx::Input::InputManManager* input = Input();
    HBMControllerData data{};
    ReadControllers(data);
    const RenderRegion* region = RenderRegionManager::GetRegion(RenderRegionManager::active_RenderRegion);
    for (u32 c = 0; input != nullptr && c < 4; ++c)
    {
        KPADStatus* status = data.consoleCon[c].kpad;
        if (status == nullptr || !input->IsControllerConnected(static_cast<s32>(c)))
            continue;
        // Turns the position into a fraction of the active region: with a width of 640, x = 320
        // becomes 0.5. The size test keeps a region without area from causing a division by zero.
        if (region != nullptr && region->Width > 0 && region->Height > 0)
        {
            data.consoleCon[c].pos.x /= static_cast<f32>(region->Width);
            data.consoleCon[c].pos.y /= static_cast<f32>(region->Height);
        }
        // While a device change is being handled the menu sees no buttons from this remote, though
        // its position still goes through.
        if (input->ShouldWePauseInputDueToDeviceChangeFunc(c))
            status->hold = status->trig = status->release = 0;
    }
    (void)HBMCalc(&data);
    HBMUpdateSound();
    switch (HBMGetSelectBtnNum())
    {
    case HBM_CHOICE_CLOSE:
        return true;
    case HBM_CHOICE_CONSOLE_MENU:
        // The save is started only from the play or paused screen and only when no other one is
        // running. The state changes in either case, and the waiting state decides when to leave.
        if (HomeMenuNeighbours().HasStorage() &&
            (Screen::CurrentScreenIs(gpScreenName_Paused) || Screen::CurrentScreenIs(gpScreenName_Play)) &&
            HomeMenuNeighbours().SaveTaskCompleted())
            HomeMenuNeighbours().StartAutoSave();
        m_State = eState_WaitForSaveCompleted;
        return false;
    case HBM_CHOICE_RESET:
        HomeMenuNeighbours().Restart();
        return false;
    default:
        return false;
    }
}

// Rises for 250 ms, holds for a second and falls for 250 ms: t = 100 gives 0.4, t = 1300 gives 1 −
// 0.004 × 50 = 0.8, and 1500 or later gives 0.
f32 ConsoleHomeMenuController::BannedIconAlpha(u32 t)
{
    if (t <= 250)
    {
        const f32 a = kIconAlphaPerMs * static_cast<f32>(t);
        return a < 1.0f ? a : 1.0f;
    }
    if (t >= 1250)
    {
        const f32 a = 1.0f - kIconAlphaPerMs * static_cast<f32>(t - 1250);
        return a > 0.0f ? a : 0.0f;
    }
    return 1.0f;
}

void ConsoleHomeMenuController::Render(Screen* screen, s32)
{
    switch (m_State)
    {
    case eState_FadingDown:
    case eState_FadingUp:
        m_FadeScreen.Render(screen, 0);
        ms_bRenderMenu = false;
        break;
    case eState_HomeMenuActive:
        HomeMenuNeighbours().SetMoviesActive(false);
        if (TestReturnNow())
        {
            // The menu goes first, then the game is released while the picture is still fading in.
            // The state is set here and not in Process, which waits for the fade to end.
            DeactivateHomeMenu();
            m_FadeScreen.Fade(0.0f, kFadeUpMsPerUnit);
            m_State = eState_FadingUp;
            UnPauseGame();
        }
        m_FadeScreen.Render(screen, 0);
        ms_bRenderMenu = true;
        if (KESTRA::System::GetScreenAspectRatio() == 0)
            RenderRegionManager::Copy_YScale = 1.0f;
        break;
    case eState_DisplayHomeMenuBlocked:
    {
        // The icon is drawn in the full-screen region, and the region active before is put back
        // for whatever is drawn next. If either handle has no region, that switch is skipped.
        const long previous = RenderRegionManager::active_RenderRegion;
        const long fullscreen = RenderRegionManager::GetRegionHandle("fullscreen");
        if (RenderRegionManager::GetRegion(fullscreen) != nullptr)
            RenderRegionManager::SetActiveRenderRegion(fullscreen);
        ms_bRenderMenu = false;
        const s32 t = (KESTRA::Clocks::m_Clocks[0] - m_DisplayBannedStartTime).ToMs();
        // A negative difference counts as the start of the showing, as the cast to unsigned would
        // otherwise make it a huge time and hide the icon.
        const f32 a = BannedIconAlpha(t > 0 ? static_cast<u32>(t) : 0);
        // The alpha byte runs to 128 and not 255: full alpha gives 0x80808080 and half alpha
        // 0x40808080. The colour part stays the same throughout.
        m_HomeMenuBannedImage.SetColour((static_cast<u32>(static_cast<s32>(128.0f * a)) << 24) | 0x808080u,
                                        true);
        m_HomeMenuBannedImage.Render(screen, UIComponent::IdentityMatrix());
        if (RenderRegionManager::GetRegion(previous) != nullptr)
            RenderRegionManager::SetActiveRenderRegion(previous);
        break;
    }
    default:
        ms_bRenderMenu = false;
        break;
    }
}

void ConsoleHomeMenuController::DrawConsoleHomeMenu()
{
    // The callback stays installed for as long as the menu exists, so this flag is what keeps the
    // menu from being drawn in frames where Render did not ask for it.
    if (!ms_bRenderMenu)
        return;
    // The menu draws in 2D over the whole screen: 608 × 456 units (4:3) or
    // 834.5 × 456 (16:9) centred on the origin, y up, positions and colours
    // given directly, the vertex colour drawn as it is.
    const f32 width = ::Screen::current_ScreenWidth;
    const f32 height = ::Screen::current_ScreenHeight;
    // The graphics state is whatever the scene left behind, so the viewport, projection, vertex
    // format and pixel settings are all set before the menu library draws.
    GXSetViewport(0.0f, 0.0f, width, height, 0.0f, 1.0f);
    GXSetScissor(0, 0, ::Screen::current_ScreenWidth, ::Screen::current_ScreenHeight);
    const f32 right = WideOutput() ? kMenuWideHalfWidth : kMenuHalfWidth;
    GXMtx44 projection;
    Orthographic(projection, kMenuHalfHeight, -kMenuHalfHeight, -right, right, 0.0f, kMenuFar);
    GXSetProjection(projection, GX_ORTHOGRAPHIC);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XY, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGB, GX_RGB8, 0);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, false, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ZERO, GX_BL_ZERO, GX_LO_CLEAR);
    GXSetZMode(true, GX_LEQUAL, true);
    GXSetCurrentMtx(GX_PNMTX1);
    HBMDraw();
}

// Keeps its own marks, apart from those of TestActivateNow, so the two readers do not use up each
// other's presses. Each call consumes what it reports, so one caller per step should use the
// answer.
s32 ConsoleHomeMenuController::AsyncHBMButtonPressed()
{
    // The main thread is held: its input step is taken here.
    if (Jx::Input::InputManManager* input = Input())
        (void)input->SimUpdate(KESTRA::Clocks::GetActiveGameClock());
    HBMControllerData data{};
    ReadControllers(data);
    s32 result = eAsyncHome_None;
    for (u32 c = 0; c < 4; ++c)
    {
        const KPADStatus* status = data.consoleCon[c].kpad;
        if (status == nullptr)
            continue;
        s32 event = eAsyncHome_None;
        if (((status->trig | status->hold) & kHomeButton) != 0)
        {
            // A button that was already down when reading began has no trig and is reported as
            // held, not pressed.
            if (!m_AsyncHomeDown[c])
                event = (status->trig & kHomeButton) != 0 ? eAsyncHome_Pressed : eAsyncHome_Held;
            m_AsyncHomeDown[c] = true;
        }
        else
        {
            if ((status->release & kHomeButton) != 0)
                event = eAsyncHome_Released;
            m_AsyncHomeDown[c] = false;
        }
        // A press on any remote outranks a hold, and a hold a release.
        if (event != eAsyncHome_None && (result == eAsyncHome_None || event < result))
            result = event;
    }
    return result;
}

s32 ConsoleHomeMenuController::DrawDiscErrorBanIcon()
{
    const s32 width = m_bWideBanBitmap ? kWideBanBitmapWidth : kBanBitmapWidth;
    const s32 stride = m_bWideBanBitmap ? kWideBanBitmapStride : kBanBitmapStride;
    // The stride is three bytes a pixel rounded up to a multiple of four: 56 × 3 = 168 and 34 × 3
    // = 102, padded to 104. The bitmap must then hold at least 54 + 168 × 56 = 9462 bytes, or 5878
    // for the wide one.
    const u64 bytes = kBanBitmapHeader + static_cast<u64>(stride) * kBanBitmapHeight;
    if (!m_HBMBmp.IsLoaded() || m_HBMBmp.mSize < bytes)
        return 0;
    // Read on each call, also during a fade, so a press made while the icon is showing is used up
    // and does not start a second showing.
    const s32 pressed = AsyncHBMButtonPressed();
    const u32 now = KESTRA::Clocks::Time::GetTime();
    // The unsigned difference stays right when the millisecond count wraps: from 0xFFFFFFF0 to
    // 0x10 is 32 ms.
    const f32 elapsed = static_cast<f32>(now - m_DiscIconStart);
    f32 alpha = 0.0f;
    switch (m_DiscIconState)
    {
    case eDiscIcon_FadingIn:
        alpha = kIconAlphaPerMs * elapsed;
        if (alpha >= 1.0f)
        {
            alpha = 1.0f;
            m_DiscIconState = eDiscIcon_Shown;
            m_DiscIconStart = now;
        }
        break;
    case eDiscIcon_Shown:
        alpha = 1.0f;
        if (now - m_DiscIconStart > kDiscIconShownMs)
        {
            m_DiscIconState = eDiscIcon_FadingOut;
            m_DiscIconStart = now;
        }
        break;
    case eDiscIcon_FadingOut:
        alpha = 1.0f - kIconAlphaPerMs * elapsed;
        if (alpha <= 0.0f)
        {
            alpha = 0.0f;
            m_DiscIconState = eDiscIcon_Hidden;
        }
        break;
    default:
        // Starts the fade but leaves alpha at 0 for this call; the icon begins to show on the next
        // one. While hidden, the bitmap is still passed on with alpha 0.
        if (pressed == eAsyncHome_Pressed || pressed == eAsyncHome_Held)
        {
            m_DiscIconState = eDiscIcon_FadingIn;
            m_DiscIconStart = now;
        }
        break;
    }
    m_DiscIconAlpha = alpha;
    // The frame buffer is two bytes a pixel; the icon sits at 80 % across and
    // 75 % down.
    const u32 fbWidth = GCROMFONT::XfbWidth;
    // 614400 bytes at a width of 640 give 614400 / 640 / 2 = 480 rows, which puts the icon at x =
    // 512, y = 360. Adding 0.5 rounds to the nearest pixel, and a width of 0 gives a height of 0
    // instead of a division by zero.
    const u32 fbHeight = fbWidth != 0 ? GCROMFONT::m_fbSize / fbWidth / 2 : 0;
    const s32 x = static_cast<s32>(0.8f * static_cast<f32>(fbWidth) + 0.5f);
    const s32 y = static_cast<s32>(0.75f * static_cast<f32>(fbHeight) + 0.5f);
    GCROMFONT::DrawBMPToXFB(static_cast<const u8*>(m_HBMBmp.mpData) + kBanBitmapHeader, x, y, width,
                            kBanBitmapHeight, stride, alpha);
    return 1;
}

s32 DrawBanIconCallback(long)
{
    // The state passed in is not used; the icon's progress is kept in the global controller.
    return gConsoleHomeMenuController.DrawDiscErrorBanIcon();
}

// Called when a press is accepted, so the remotes can point at the menu; the counterpart below
// runs once the fade back to the game has ended.
void ConsoleHomeMenuController::TurnDPDOnForAllControllers()
{
    SetPointingForConnected(WPAD_DPD_EXPANDED, WPAD_FMT_CORE);
}

void ConsoleHomeMenuController::TurnDPDOffForAllControllers()
{
    SetPointingForConnected(WPAD_DPD_OFF, WPAD_FMT_BUTTONS);
}

} // namespace FE
