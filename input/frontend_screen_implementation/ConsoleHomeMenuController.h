// The console's home-button menu over the game: the overlay that, when a
// player presses HOME and the game allows it, blacks the picture out, pauses
// the game, hands the frame to the console's menu and restores everything
// when the player leaves it. A refused press shows a "not available" icon for
// 1.5 s when the game asks for one. From the menu the player may also go back
// to the console's menu (after an autosave when one is due) or reset.
//
// The menu's resources are assets of type "ConsoleHomeMenuAsset" and a
// language archive read whole from the disc on the first press the game
// allows; with any of them missing every press is refused. What the menu
// needs of the game around it goes through HomeMenuNeighbours, which start-up
// installs; the neutral answers pause nothing and know no storage (the
// console's menu is then reached at once). Main thread only.
#pragma once

#include "foundation/core/cTime.h"
#include "input/frontend_screen_implementation/SharedObjects.h"
#include "input/frontend_screen_implementation/SharedScreenObjects.h"
#include "input/frontend_screen_implementation/UIComponents.h"
#include "platform/hbm/HBM.h"
#include "platform/os/OSTypes.h"
#include "streaming/PloskAssetClient.h"

namespace FE
{

// What the menu asks of the game. The neutral answers: nothing paused, no
// board game, no storage.
class IHomeMenuNeighbours
{
public:
    virtual ~IHomeMenuNeighbours() = default;
    // The platform's pause of the game (the game state's).
    virtual void SetPlatformPaused(bool /*paused*/) {}
    [[nodiscard]] virtual bool EntitiesPaused() const { return false; }
    virtual void PauseEntities() {}
    virtual void ResumeEntities() {}
    virtual void TriggerAudioEvent(s32 /*event*/) {}
    [[nodiscard]] virtual bool HasBoardGame() const { return false; }
    // The UI movies' input and drawing.
    virtual void SetMoviesActive(bool /*active*/) {}
    virtual void KeepDiscActive(u32 /*ms*/) {}
    // The model-instance, skin and effects modules.
    virtual void SetHeavyModulesEnabled(bool /*enabled*/) {}
    // The save system: whether it runs, autosaves, has finished its save,
    // starts the autosave and steps once.
    [[nodiscard]] virtual bool HasStorage() const { return false; }
    [[nodiscard]] virtual bool AutoSaveEnabled() const { return false; }
    [[nodiscard]] virtual bool SaveTaskCompleted() const { return true; }
    virtual void StartAutoSave() {}
    virtual void StepStorage() {}
    // Leave the game: to the console's menu, or restart the console.
    virtual void ReturnToMenu() {}
    virtual void Restart() {}
};

IHomeMenuNeighbours& HomeMenuNeighbours();
// Installs answers (null: the neutral ones again) and returns the previous.
IHomeMenuNeighbours* SetHomeMenuNeighbours(IHomeMenuNeighbours* neighbours);

// The save banner's and icons' client: takes the data on relocation only.
class ConsoleBannerBinAssetClient : public cPloskAssetClient
{
public:
    bool OnRelocate(void* data, u32 size, const cPloskFileIdentifier*) override
    {
        mpData = data;
        mSize = size;
        return true;
    }
    bool OnUnLoad(void*, u32, const cPloskFileIdentifier*) override
    {
        mpData = nullptr;
        mSize = 0;
        return true;
    }
};

// Keeps an asset's data and size while it is loaded.
class ConsoleHomeMenuAssetClient final : public ConsoleBannerBinAssetClient
{
public:
    bool OnLoad(void* data, u32 size, const cPloskFileIdentifier* file) override
    {
        return OnRelocate(data, size, file);
    }
};

class ConsoleHomeMenuController final : public ISharedObject
{
public:
    enum EState : s32
    {
        eState_Inactive = 0,
        eState_PauseGame = 1,
        eState_FadingDown = 2,
        eState_HomeMenuActive = 3,
        eState_FadingUp = 4,
        eState_DisplayHomeMenuBlocked = 5,
        eState_WaitForSaveCompleted = 6,
    };
    static constexpr u32 kWorkBytes = 0x80000;
    static constexpr u32 kSoundBytes = 0x18700;
    // The largest language archive read: the menu's layouts are far smaller.
    static constexpr u32 kMaxLanguageArchiveBytes = 0x400000;
    static constexpr u32 kEarliestPressMs = 200;
    static constexpr f32 kBlockedSeconds = 1.5f;
    static constexpr u32 kHomeButton = 0x8000;
    static constexpr const char* kAssetType = "ConsoleHomeMenuAsset";
    // Game audio events.
    static constexpr s32 kOnEnterHomeMenu = 104;
    static constexpr s32 kOnLeaveHomeMenu = 105;
    static constexpr s32 kPauseAll = 106;
    static constexpr s32 kResumeAll = 107;

    ConsoleHomeMenuController() = default;
    ~ConsoleHomeMenuController() override;

    void Initialise() override;
    void DeInitialise() override;
    bool Process(Screen* screen, s32 layer) override;
    void Render(Screen* screen, s32 layer) override;

    // Fading down, open or fading up.
    [[nodiscard]] bool InHomeButtonMenu() const;
    // The previous permission.
    bool EnableHomeButtonMenu(bool allow);
    void SetDisplayBanIcon(bool display) { m_displayBanIcon = display; }
    [[nodiscard]] bool DisplaysBanIcon() const { return m_displayBanIcon; }
    // Refuses the menu for that long from now.
    void BanFor(f32 seconds, bool noIcon);

    [[nodiscard]] EState GetState() const { return m_State; }
    // The menu's resources in their order: config, messages, icon texture,
    // button sounds, speaker sounds, the "not available" bitmap.
    [[nodiscard]] ConsoleHomeMenuAssetClient& Resource(u32 index);
    // The language archive the menu lays itself out from (taken, not copied).
    void SetLanguageArchive(void* data) { m_pLanguageArchive = data; }
    // Where the remotes' menu data comes from (null: the input manager).
    using ControllerReader = void (*)(HBMControllerData& data);
    static void SetControllerReader(ControllerReader reader) { ms_pReader = reader; }
    [[nodiscard]] const UIComponentBitmap& BannedIcon() const { return m_HomeMenuBannedImage; }
    // The language archive's name for a console language (empty for others).
    static void LanguageArchiveName(u32 language, char* out, u32 size);
    // The icon's alpha t ms into its showing.
    [[nodiscard]] static f32 BannedIconAlpha(u32 t);

    // Every connected remote's pointer sensor off, its data format buttons
    // only (as in play).
    static void TurnDPDOffForAllControllers();

    // The "not available" icon over the disc-error message, drawn straight
    // into the frame buffer by the disc-error thread while it holds the main
    // thread: a HOME press or hold fades it in over 250 ms, it stays a second
    // and fades out over 250 ms. 0 when the icon's bitmap is not loaded (or
    // is shorter than its pixels), else 1.
    s32 DrawDiscErrorBanIcon();
    // HOME on the remotes, read by the disc-error thread (which steps the
    // input itself): 1 newly pressed, 2 held, 3 released, 0 none; of what
    // the remotes give, a press outranks a hold and a hold a release. A press
    // or hold counts once until that remote lets go.
    enum EAsyncHome : s32
    {
        eAsyncHome_None = 0,
        eAsyncHome_Pressed = 1,
        eAsyncHome_Held = 2,
        eAsyncHome_Released = 3,
    };
    s32 AsyncHBMButtonPressed();
    // The icon's fade and the alpha it was last drawn with.
    enum EDiscIconState : s32
    {
        eDiscIcon_Hidden = 0,
        eDiscIcon_FadingIn = 2,
        eDiscIcon_Shown = 3,
        eDiscIcon_FadingOut = 4,
    };
    [[nodiscard]] s32 DiscErrorIconState() const { return m_DiscIconState; }
    [[nodiscard]] f32 DiscErrorIconAlpha() const { return m_DiscIconAlpha; }
    // The icon bitmaps: 24-bit rows, bottom up, after the file's header.
    static constexpr u32 kBanBitmapHeader = 54;
    static constexpr s32 kBanBitmapHeight = 56;
    static constexpr s32 kBanBitmapWidth = 56;
    static constexpr s32 kBanBitmapStride = 168;
    static constexpr s32 kWideBanBitmapWidth = 34;
    static constexpr s32 kWideBanBitmapStride = 104;

    // The menu may draw this frame.
    static bool ms_bRenderMenu;

private:
    void UpdateStateMachine(Screen* screen, s32 layer);
    bool TestActivateNow();
    bool TestDoNotActivateNow();
    void LoadLanguageArchive();
    bool TestReturnNow();
    void ActivateHomeMenu();
    void DeactivateHomeMenu();
    void PauseGame();
    void UnPauseGame();
    static void DrawConsoleHomeMenu();
    static void TurnDPDOnForAllControllers();
    [[nodiscard]] bool ResourcesPresent() const;
    [[nodiscard]] static u32 NowMs();
    [[nodiscard]] static f32 SecondsSince(const cTime& then);

    EState m_State = eState_Inactive;
    FadeScreen m_FadeScreen;
    cTime m_DisplayBannedStartTime;
    UIComponentBitmap m_HomeMenuBannedImage;
    UIComponentGroup m_RootGroup;
    cTime m_ManualBanStartTime;
    f32 m_ManualBanTimeSeconds = 0.0f;
    bool m_DoNotDisplayBannedIconDuringManualBan = false;
    bool m_iPausedEntityManager = false;
    ConsoleHomeMenuAssetClient m_configTxtAsset;
    ConsoleHomeMenuAssetClient m_homeCsvAsset;
    ConsoleHomeMenuAssetClient m_homeBtnIconAsset;
    ConsoleHomeMenuAssetClient m_homeButtonSeAsset;
    ConsoleHomeMenuAssetClient m_SpeakerSeAsset;
    ConsoleHomeMenuAssetClient m_HBMBmp;
    ConsoleBannerBinAssetClient m_saveBannerAsset;
    ConsoleBannerBinAssetClient m_saveIconAssets[8];
    HBMDataInfo m_hbInfo;
    void* m_Buffer = nullptr;
    void* m_SoundBuffer = nullptr;
    void* m_LanguageAsssetsBuffer = nullptr;
    void* m_pLanguageArchive = nullptr; // the buffer's data, or the archive given
    bool mOldMaxDisplayRateEnable = false;
    s32 mOldMaxDisplayRate = 2;
    bool m_allowHBM = false;
    bool m_displayBanIcon = false;
    bool m_HomePressed[4] = {};
    // The disc-error icon (the disc-error thread's): which bitmap was asked
    // for, its fade, when that began (ms of the time base), its alpha and the
    // remotes' HOME marks.
    bool m_bWideBanBitmap = false;
    s32 m_DiscIconState = eDiscIcon_Hidden;
    u32 m_DiscIconStart = 0;
    f32 m_DiscIconAlpha = 0.0f;
    bool m_AsyncHomeDown[4] = {};
    bool m_bClientsAdded = false;
    bool m_bLanguageArchiveTried = false;
    bool m_bMenuCreated = false;
    bool m_bSoundCreated = false;

    static bool ms_bPrevInputManagerState;
    static ControllerReader ms_pReader;
    static void ReadControllers(HBMControllerData& data);
};

extern ConsoleHomeMenuController gConsoleHomeMenuController;

// The menu's sound callback: its event 4 sets the mixer's mode 2; answers 0.
s32 DummyHBMSoundCallback(s32 event, s32 number);

// The disc-error handler's icon painter: the menu's "not available" icon over
// the message (see DrawDiscErrorBanIcon).
s32 DrawBanIconCallback(long state);

} // namespace FE
