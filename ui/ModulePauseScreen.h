// The pause screen (screen 12): a person who presses the pause button stops the
// game, changes the three sound volumes and two play options, or leaves the
// game. The module polls the human players' pause buttons itself and, while its
// movie is up, reads the pausing player's controller (the pause records of the
// input manager) and hands the movie abstract presses; the movie runtime's own
// input is off meanwhile. It keeps running while the entities are paused: the
// entity manager hands it MESSAGE_PAUSE_UPDATE with the frame's time.
//
// A local game is paused for the screen's time; an online game runs on, its
// menu has a fourth entry (mute players) and leaving it drops the player from
// the game instead of ending it. Volumes are kept in the current profile and
// in the sound engine's parameters "OptionScreen_Volume_Music", "_SFX" and
// "_VO" (as 100 - volume); cancelling the options puts back the values saved
// when the screen opened or the options were last saved.
//
// The movie's natives (UIPauseScreen, the movie-side object) reach the one
// module through GetModule and do nothing when there is none; a native given
// a value the screen does not know does nothing either. Main thread only.
#pragma once

#include "entities/Entity.h"
#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "foundation/core/cTime.h"
#include "rules/state/TQBasePlayer.h"
#include "ui/ScreenInput.h"
#include "uiruntime/SDK/KyvExtObject.h"

namespace Entities
{

class ModulePauseScreen final : public ModuleBase
{
public:
    static constexpr s32 kScreenId = 12;  // UI_SCREEN_PAUSE
    static constexpr u32 kRepeatMs = 500; // stick repeat, and the back and start press spacing
    static constexpr f32 kDeadBand = 0.2f;
    static constexpr s32 kVolumeStep = 10;

    using enum ScreenInput::Slot;
    enum LaunchState : u32
    {
        LAUNCHSTATE_QUERYPAUSE = 0,
        LAUNCHSTATE_LAUNCHUI = 1,
        LAUNCHSTATE_UIACTIVE = 2,
    };
    enum PauseButtonType : u32
    {
        PAUSEBUTTONTYPE_OPTIONS = 0,
        PAUSEBUTTONTYPE_DROP = 1,
        PAUSEBUTTONTYPE_FORFEIT = 2,
        PAUSEBUTTONTYPE_EXITGAME = 3,
        PAUSEBUTTONTYPE_RESUME = 4,
        PAUSEBUTTONTYPE_MUTEPLAYERS = 5,
        PAUSEBUTTONTYPE_INVALID = 0xFFFFFFFFu,
    };
    enum ButtonPressState : u32
    {
        BUTTONPRESSSTATE_UP = 0,
        BUTTONPRESSSTATE_DOWN = 1,
        BUTTONPRESSSTATE_LEFT = 2,
        BUTTONPRESSSTATE_RIGHT = 3,
        BUTTONPRESSSTATE_ACCEPT = 4,
        BUTTONPRESSSTATE_BACK = 5,
        BUTTONPRESSSTATE_START = 6,
        BUTTONPRESSSTATE_MAP = 7,
        BUTTONPRESSSTATE_INVALID = 8,
    };
    // m_ConfirmState: the menu up.
    static constexpr s32 kMainMenu = -1;
    static constexpr s32 kExitPopup = 0;
    static constexpr s32 kOptionsMenu = 2;
    // The sliders and toggles as the movie numbers them.
    static constexpr s32 kSliderMusic = 0;
    static constexpr s32 kSliderEffects = 1;
    static constexpr s32 kSliderVoice = 2;
    static constexpr s32 kToggleTutorial = 3;
    static constexpr s32 kToggleAutoSkip = 4;

    ModulePauseScreen(BlueprintModuleBase* blueprint, Entity& entity);
    ~ModulePauseScreen() override;
    [[nodiscard]] static ModulePauseScreen* GetModule() { return m_PauseScreenModule; }

    // MESSAGE_PAUSE_UPDATE runs Update with its time; MESSAGE_ONLINE_INVITE
    // closes a shown screen at once.
    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override;
    void LoadPostProcess() override {}
    bool GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out) override;
    bool SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value) override;

    // Whether a player may ask for the screen: a person, and in a game of
    // local players a bankrupt one only while nobody but computers plays on.
    [[nodiscard]] static bool MayPause(Tenz::eTQPlayerType type, ePlayerStatus status, bool allPlayersLocal,
                                       bool allAIOrBankrupt)
    {
        return type == Tenz::ePT_Human && (!allPlayersLocal || status != ePS_Bankrupt || allAIOrBankrupt);
    }

    // The movie is ready (true: the game is paused unless online) or closed.
    void SetActive(bool active);
    [[nodiscard]] bool IsActive() const { return m_IsActive; }
    // The movie reports the screen open: acts only while it is opening.
    void ScreenIsReady();
    void ScreenIsClosed();
    void ButtonSelected(s32 index);
    void SliderAdjusted(s32 slider);
    void ToggleAdjusted(s32 toggle);
    void OptionsSaveExit();
    void CancelButtonPressed();
    // The volumes and toggles from the profile (a volume from the sound engine
    // where it has one), then shown.
    void SetSavedDefaults();
    void SetUpOptionValues();

    cTime m_StickTime;
    bool m_IsClosing = false;
    bool m_IsActive = false;
    LaunchState m_IsLaunch = LAUNCHSTATE_QUERYPAUSE;
    bool m_IsOnline = false;
    s32 m_ConfirmState = 0;
    PauseButtonType m_button = PAUSEBUTTONTYPE_INVALID;
    u32 m_LaunchPlayerIndex = 0;
    u32 m_pauseScreenType = 0;
    u32 m_tutorialToggle = 0;
    u32 m_autoSkipToggle = 0;
    u32 m_originalTutorialToggle = 1;
    u32 m_originalAutoSkipToggle = 0;
    s32 m_musicVolume = 50;
    s32 m_sfxVolume = 50;
    s32 m_voVolume = 50;
    s32 m_originalMusicVolume = 50;
    s32 m_originalSfxVolume = 50;
    s32 m_originalVoVolume = 50;
    bool m_CloseAfterCancel = true;
    ButtonPressState m_LastButtonPress = BUTTONPRESSSTATE_INVALID;
    cTime m_EnterExitPauseTime;

private:
    // Step 2 of a frame: a qualifying human's pause press asks for the screen.
    void PollPauseRequest();
    // Step 3: the movie is filled and opened.
    void Open(const cTime& now);
    // Step 4: the pausing player's press, handed to the movie; false when a
    // back or start press came too soon and the frame ends here.
    bool ReadInput(const cTime& now);
    // The profile's volume and the sound engine's parameter of the slider.
    void SetVolumeAdjustment(s32 slider, s32 value);
    // "SetPauseClose" and "CloseScreen".
    void Close();
    // The shown value of a slider.
    s32& Volume(s32 slider);

    static inline ModulePauseScreen* m_PauseScreenModule = nullptr;
};

class BlueprintModulePauseScreen final : public BlueprintModuleBase
{
public:
    BlueprintModulePauseScreen() { SetKindOf(KindOf::KINDOF_PAUSESCREEN); }
    ModuleBase* InstantiateModule(Entity& entity) override { return new ModulePauseScreen(this, entity); }
    static BlueprintModuleBase* Construct();
};

} // namespace Entities

namespace Mirel::UI
{

// The pause movie's object, "UIPauseScreen": its natives (each reads integer
// arguments and answers undefined) forward to the module.
class UIPauseScreen final : public KyvExtObject
{
public:
    UIPauseScreen() : KyvExtObject(16) {}
    const char* GetName() override { return "UIPauseScreen"; }
    void Initialize() override;
    // Makes the object and registers it with the running movie runtime; false
    // when the runtime refuses it or has no memory for it.
    static bool RegisterExtension();
};

} // namespace Mirel::UI
