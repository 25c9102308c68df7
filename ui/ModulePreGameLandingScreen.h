// The pre-game landing screen (screen 11), where an offline game gets its
// players. Its movie runs the first page by itself: player 1 (the player
// whose controller is mapped to player index 0) sets seats 1-3 to empty, a
// computer opponent or closed and reports the set-up. The module then runs
// the token page: every human picks a token, other people join from their
// own remotes (the switch-player-type button), each confirms; with every
// human ready and two seats or more used, the movie's countdown shows and,
// three seconds after it starts, the players, their tokens and types and
// their controllers go to the game launcher and the screen closes. When the
// movie reports the close, the accept button (or, after the first page was
// cancelled, the back button) is queued for the front end's scripts.
//
// The first page is the menu state of setting up the players (25), the token
// page that of selecting tokens (24). The module is not one of the UI
// manager's screen modules: the movie object
// reaches the one live instance. A token search that finds no free token
// after trying every token gives up (the seat keeps no token), so a token
// list with fewer unlocked tokens than players cannot hang the screen.
// Avatars stand in for tokens only once the current profile has bought them
// in the store and the console's avatar database is sound. Main thread only.
#pragma once

#include <string>

#include "entities/Entity.h"
#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/services/GameTimer.h"
#include "game/world/ManagerTenuraGameLauncher.h"
#include "ui/ScreenInput.h"
#include "uiruntime/SDK/KyvExtObject.h"

namespace Entities
{

class ModulePreGameLandingScreen final : public ModuleBase
{
public:
    static constexpr s32 kScreenId = 11; // UI_SCREEN_PREGAMELANDINGSCREEN
    static constexpr u32 kSeats = 4;
    static constexpr s32 kNoSeat = -1;
    static constexpr u32 kNoToken = 0xFFFFFFFFu;
    static constexpr s32 kNoPersona = -1;
    // Join states of a seat.
    static constexpr u32 kSlotOpen = 0;
    static constexpr u32 kSlotChoosing = 1;
    static constexpr u32 kSlotReady = 2;
    static constexpr u32 kCountDownMs = 5000;
    static constexpr u32 kStickRepeatMs = 550;
    static constexpr f32 kStickThreshold = 0.3f;

    enum TokenSelectButtonPress : s32
    {
        TOKENSELECT_UP_BUTTON = 0,
        TOKENSELECT_DOWN_BUTTON = 1,
        TOKENSELECT_LEFT_BUTTON = 2,
        TOKENSELECT_RIGHT_BUTTON = 3,
        TOKENSELECT_CONFIRM_BUTTON = 4,
        TOKENSELECT_BACK_BUTTON = 5,
        TOKENSELECT_SWITCH_PLAYER_TYPE_BUTTON = 6,
        TOKENSELECT_TOGGLE_STATS = 7,
        TOKENSELECT_TOGGLE_AVATAR = 8,
        TOKENSELECT_RANDOM_TOKEN_ASSIGN = 9,
        TOKENSELECT_INVALID = 10,
    };
    enum ScreenState : s32
    {
        SCREENSTATE_GAMESETUP = 0,
        SCREENSTATE_CREATING_GAME = 1,
        SCREENSTATE_UPDATING_TOKEN_UNLOCK_INFORMATION = 2,
        SCREENSTATE_WAIT_FIRSTTOKENASSIGN = 3,
        SCREENSTATE_TOKENSELECT = 4,
        SCREENSTATE_WAITING_FOR_TIMER_UI = 5,
        SCREENSTATE_READY_AND_COUNTING_DOWN = 6,
        SCREENSTATE_READY_AND_GO = 7,
        SCREENSTATE_INVALID = 8,
    };
    enum ControllerMode : s32
    {
        CONTROLLERMODE_MULTIPLE_CONTROLLER = 0,
        CONTROLLERMODE_SINGLE_CONTROLLER = 1,
    };
    // The controller slots the token page reads; the two face buttons
    // beside accept and back join a game and switch the avatar on or off.
    using enum ScreenInput::Slot;
    static constexpr u32 INPUT_SWITCH_TYPE = INPUT_FACE_A;
    static constexpr u32 INPUT_AVATAR = INPUT_FACE_B;
    // UI sounds.
    static constexpr s32 kSoundConfirm = 1;
    static constexpr s32 kSoundBack = 2;
    static constexpr s32 kSoundTokenStep = 8;
    static constexpr s32 kSoundTokenUp = 9;
    static constexpr s32 kSoundRefused = 14;

    struct TokenSelection
    {
        u32 tokenId = kNoToken;
        bool previewLoaded = false;
        bool materialLoaded = false;
        // The token's and its character's preview pictures.
        s16 materialHandle = -1;
        s32 textureHandle = -1;
        s16 charMaterialHandle = -1;
        s32 charTextureHandle = -1;
    };
    // The seat's token picture shows in replacement slot 18 + seat, its
    // character's in 22 + seat.
    static constexpr s32 kFirstTokenPreviewSlot = 18;
    static constexpr s32 kFirstCharacterPreviewSlot = 22;

    ModulePreGameLandingScreen(BlueprintModuleBase* blueprint, Entity& entity);
    ~ModulePreGameLandingScreen() override;
    [[nodiscard]] static ModulePreGameLandingScreen* GetModule() { return m_PreGameLandingScreenModule; }

    // MESSAGE_LAUNCH_PREGAMELANDINGSCREEN opens the first page (not in an
    // online game). Every message answers handled.
    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override;
    void LoadPostProcess() override;
    // "ModulePreGameLandingScreenGet/Set" answer nothing.
    KILNOR_SCRIPT_ACCESS_DECL;

    void OpenScreen();
    // The types of seats 1, 2 and 3 from the first page; the token page opens.
    void SetupComplete(s32 seat1, s32 seat2, s32 seat3);
    void StartTokenSelectMode();
    void CancelSetup();
    void CloseScreen();
    void SetTutorial(bool on);
    void TutorialSetting(bool on);
    void SetOnlineGame(bool on);
    void SetControllerMode(s32 mode) { m_ControllerMode = static_cast<ControllerMode>(mode); }
    void StartCountDownTimer();
    // The movie closed the screen: its button is queued.
    void ScreenIsClosed();
    // The seat's movie slot closed: its token goes.
    void SlotIsClosed(s32 seat);

    [[nodiscard]] bool IsControllerInUse(u32 controller) const;
    [[nodiscard]] bool IsThisSlotForHuman(u32 seat) const;
    [[nodiscard]] bool IsThisSlotAI(u32 seat) const;
    [[nodiscard]] bool UsePlayerAvatar(u32 seat) const { return seat < kSeats && m_AvatarEnabled[seat]; }
    // Another seat than this one holds the token.
    [[nodiscard]] bool IsTokenInUse(s32 seat, u32 token) const;
    [[nodiscard]] u32 NumPersonasUsed() const;
    [[nodiscard]] u32 NumPersonasLeft() const;
    [[nodiscard]] bool IsPersonaSelectionUsed(s32 index) const;

    // What a press of the controller does.
    void UpdateButtonToActionMapping(u32 controller, TokenSelectButtonPress press);
    void UpdateToken(s32 seat, TokenSelectButtonPress press);
    void AddHumanPlayer(u32 controller);
    void HandleConfirmButton(u32 controller);
    void HandleBackButton(u32 controller);
    void SaveOutTokenInfo(u32 numHumanPlayers);

    bool m_IsActive = false;
    u32 m_NumUsedSlots = 0;
    s32 m_CloseScreenButton = 0;
    ScreenState m_CurrentScreenState = SCREENSTATE_INVALID;
    ControllerMode m_ControllerMode = CONTROLLERMODE_MULTIPLE_CONTROLLER;
    u32 m_CountDownSeconds = 0;
    bool m_StartTimerCalled = false;
    u32 m_NumberPersonas = 0;
    bool m_AllowPersonas = true;
    TokenSlotState m_PlayerState[kSeats] = {EMPTY_SLOT, EMPTY_SLOT, EMPTY_SLOT, EMPTY_SLOT};
    TokenSelectButtonPress m_LastButtonPress[kSeats] = {TOKENSELECT_INVALID, TOKENSELECT_INVALID,
                                                        TOKENSELECT_INVALID, TOKENSELECT_INVALID};
    TokenSelection m_CurrentlySelectedToken[kSeats];
    s32 m_ControllerToCurrentSlotMapping[kSeats] = {kNoSeat, kNoSeat, kNoSeat, kNoSeat};
    u32 m_SlotState[kSeats] = {};
    bool m_AnalogPressedX[kSeats] = {};
    bool m_AnalogPressedY[kSeats] = {};
    GameTimer m_KeyHeldTimerX[kSeats];
    GameTimer m_KeyHeldTimerY[kSeats];
    bool m_AvatarEnabled[kSeats] = {};
    std::string m_PlayerName[kSeats];
    s32 personaMapping[kSeats] = {kNoPersona, kNoPersona, kNoPersona, kNoPersona};
    GameTimer m_CountDownTimer;

private:
    [[nodiscard]] static u32 PlayerOneController();
    [[nodiscard]] s32 SeatOf(u32 controller) const;
    [[nodiscard]] bool AllHumansReady() const;
    void ShowCountDown();
    void Call(const char* function) const;
    void CallInt(const char* function, s32 value) const;
    void CallIntInt(const char* function, s32 a, s32 b) const;
    void ResetSeat(u32 seat);
    void ResetAllSeats();
    void ReadStick(u32 controller, u32 axis, bool horizontal);
    void DisplayPlayerName(u32 seat);
    void DisplayAvatarData(u32 seat);
    void ToggleAvatar(u32 controller);
    void StepAvatar(u32 seat, bool next);
    // The next or previous avatar no seat uses after current; -1 for none.
    [[nodiscard]] s32 FreePersona(s32 current, bool next) const;
    void EnablePersona(u32 seat, s32 persona);
    void DisablePersona(u32 seat);
    // The name the seat's token or avatar gives, stored as the dynamic text
    // "T_Player<number>"; false when there is none.
    bool StorePlayerName(u32 seat, u32 number) const;
    void RefreshPreview(u32 seat);
    // Builds the seat's two pictures (each tried twice) and shows them.
    void BuildPreviewMaterials(u32 seat);
    void DestroyPreviewMaterials(u32 seat);
    void DestroyAllPreviewMaterials();

    static inline ModulePreGameLandingScreen* m_PreGameLandingScreenModule = nullptr;
    static inline s32 m_InstanceCount = 0;
};

// Whether the game launcher is set for an online game.
[[nodiscard]] bool IsLauncherOnline();

class BlueprintModulePreGameLandingScreen final : public BlueprintModuleBase
{
public:
    BlueprintModulePreGameLandingScreen() { SetKindOf(KindOf::KINDOF_PREGAMELANDINGSCREEN); }
    KILNOR_MODULE_FACTORY_DECL;
};

} // namespace Entities

namespace Mirel::UI
{

// The landing screen movie's object, "UIPreGameLandingScreen": its natives
// reach the live module, offline only ("PlaySound", "ScreenIsClosed" and
// "TimerIsShowing" whatever the mode).
class UIPreGameLandingScreen final : public KyvExtObject
{
public:
    UIPreGameLandingScreen() : KyvExtObject(9) {}
    const char* GetName() override { return "UIPreGameLandingScreen"; }
    void Initialize() override;
    static bool RegisterExtension();
};

} // namespace Mirel::UI
