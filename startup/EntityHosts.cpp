/*
 * Connects the engine's modules to the game through small adapter objects, one for each host
 * interface that the pause code, game-state manager, board scene, input, effect actions, front end
 * or home-button menu calls. InstallEntityHosts hands out their addresses, and from then on
 * control comes in through the virtual methods. The adapters keep no state: a call that needs a
 * manager or UI module looks it up at that moment, and when it is absent the call does nothing or
 * gives a neutral answer such as false, 0 or -1. Managers can therefore come and go after
 * installation. The script host differs, since its pointer is fetched once, during installation.
 */
#include "startup/EntityHosts.h"

#include <cstring>

#include "audio/MirelAudioManager.h"
#include "entities/ManagerEntity.h"
#include "entities/ManagerGameState.h"
#include "entities/MessagePayloads.h"
#include "entities/PauseHost.h"
#include "entities/ScriptHost.h"
#include "entities/modules/Animate/KZVEntityEventHandler.h"
#include "entities/modules/FX/ModuleFX.h"
#include "entities/modules/ManagerTarsk.h"
#include "game/GameFlowStateController.h"
#include "game/GameFlowStates.h"
#include "game/GameState.h"
#include "game/SceneAudio.h"
#include "game/SceneHud.h"
#include "game/TQDie.h"
#include "game/Tenura.h"
#include "game/world/ManagerAvatarRendererConsole.h"
#include "game/world/ManagerTenuraAudio.h"
#include "game/world/ManagerTenuraGameLauncher.h"
#include "game/world/ManagerTenuraKyv.h"
#include "hybrids/CameraManager.h"
#include "input/InputManManager.h"
#include "input/InputNeighbours.h"
#include "input/RemoteSpeaker.h"
#include "input/frontend_screen_implementation/ConsoleHomeMenuController.h"
#include "input/frontend_screen_implementation/ScreenFlowController.h"
#include "input/game/InputModules.h"
#include "input/game/ManagerEntityInput.h"
#include "movies/MoviePlayerController.h"
#include "platform/os/OSReset.h"
#include "rules/state/TQCGameState.h"
#include "script/ManagerScriptKilnish.h"
#include "startup/StartUp.h"
#include "ui/KyvManager.h"
#include "ui/ModuleHud.h"
#include "ui/ModulePauseScreen.h"
#include "ui/ModuleSystemPopups.h"
#include "ui/UIScreenManager.h"

namespace KESTRA
{

namespace
{

// The pause code's way to the game flow, rumble, audio, movies and entity input. Pausing itself
// goes to a static GameState function, so that call works without any manager.
class GamePauseHost final : public Entities::IPauseHost
{
public:
    s32 GetState() const override
    {
        // Without a flow controller the answer is GAMESTATE_NULL, so the caller needs no separate
        // check for a missing controller.
        const GameFlowStateController* flow = GameFlowStateController::GetSingleton();
        return flow != nullptr ? flow->GetState() : GAMESTATE_NULL;
    }
    // The number is cast without a range check, so callers must pass a valid GameFlowStateId. The
    // null argument means no state data goes along, unlike in GameStateHost::EnterLoading.
    void SetState(s32 state) override
    {
        if (GameFlowStateController* flow = GameFlowStateController::GetSingleton())
            flow->SetState(static_cast<GameFlowStateId>(state), nullptr);
    }
    void SetPausedONLYCallFromGameFlowStateController(bool paused) override
    {
        GameState::SetPausedONLYCallFromGameFlowStateController(paused);
    }
    void StopAllRumble() override
    {
        if (Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton())
            input->StopAllRumble();
    }
    void TriggerTenuraAudioEvent(s32 event, s32 player) override
    {
        if (Entities::ManagerTenuraAudio* audio = Entities::ManagerTenuraAudio::GetSingleton())
            (void)audio->TriggerTenuraAudioEvent(static_cast<TenuraAudioEvent::TenuraAudioEvent>(event),
                                                 player);
    }
    // Reports that a movie was started, not that it is running; IsMoviePaused answers the other
    // half.
    bool IsMoviePlaying() override
    {
        const KESTRA::FMV::CMoviePlayerController* movies =
            KESTRA::FMV::CMoviePlayerController::GetSingleton();
        return movies != nullptr && movies->IsStarted();
    }
    bool IsMoviePaused() override
    {
        KESTRA::FMV::CMoviePlayerController* movies = KESTRA::FMV::CMoviePlayerController::GetSingleton();
        return movies != nullptr && movies->IsPaused();
    }
    // Does not ask whether a movie has started; a caller that cares asks IsMoviePlaying first.
    void PauseMovie() override
    {
        if (KESTRA::FMV::CMoviePlayerController* movies = KESTRA::FMV::CMoviePlayerController::GetSingleton())
            movies->Pause();
    }
    void ResumeMovie() override
    {
        if (KESTRA::FMV::CMoviePlayerController* movies = KESTRA::FMV::CMoviePlayerController::GetSingleton())
            movies->UnPause();
    }
    void UnRegisterAllEntities() override
    {
        // This manager is reached through a global pointer rather than GetSingleton, and that
        // pointer may be null as well.
        if (Entities::ManagerEntityInput* input = Entities::g_ManagerEntityInput)
            input->UnRegisterAllEntities();
    }
};

// This adapter and those below have static storage, so the pointers that InstallEntityHosts gives
// away stay valid while the program runs.
GamePauseHost s_PauseHost;

// The game-state manager's calls into the game flow, the UI, effects, cameras
// and the avatar renderer. No front-end screen exists yet, so there is none to
// deactivate.
class GameStateHost final : public IGameStateHost
{
public:
    void DeactivateFrontEndScreen() override {}
    // Turns a load request into a change of the game flow to GAMESTATE_ENTER_LOADING. Without a
    // flow controller the request is dropped, not kept for later.
    void EnterLoading(const LoadLevelRequest& data) override
    {
        GameFlowStateController* flow = GameFlowStateController::GetSingleton();
        if (flow == nullptr)
            return;
        // This data lives on the stack, so the pointer passed to SetState is good only until
        // EnterLoading returns.
        GameFlowStateController::StateData state;
        char name[LoadLevelRequest::kLevelNameSize];
        // The whole fixed-size array is copied and its last byte forced to zero, so SetLevelName
        // gets a terminated string even when the request's name fills the array; such a name loses
        // its last character.
        std::memcpy(name, data.m_LevelName, sizeof(name));
        name[sizeof(name) - 1] = '\0';
        state.m_LoadLevelData.SetLevelName(name);
        state.m_LoadLevelData.m_LoadType = LT_LOADING_LEVEL_ONLY;
        (void)flow->SetState(GAMESTATE_ENTER_LOADING, &state);
    }
    void CloseChapterScreens(const char* chapterName) override
    {
        Mirel::UI::UIScreenManager::CloseChapterScreens(chapterName);
    }
    void ClearAllEffects() override
    {
        if (Tarsk::ManagerTarsk* effects = Tarsk::ManagerTarsk::GetSingleton())
            effects->ClearAllEffects();
    }
    void CleanCameras() override
    {
        if (CameraManager* cameras = CameraManager::GetSingleton())
            cameras->Clean();
    }
    void SetAvatarRenderEnabled(bool enabled) override
    {
        if (ManagerAvatarRendererConsole* avatars = ManagerAvatarRendererConsole::GetSingleton())
            avatars->SetRenderEnabled(enabled);
    }
};

GameStateHost s_GameStateHost;

// The board scene's sounds: the game's audio events and the sound glue.
class GameSceneAudio final : public ISceneAudio
{
public:
    // Hands back the value the audio manager returns for the event, or 0 when there is no manager.
    u32 TriggerAudioEvent(s32 event, s32 player) override
    {
        Entities::ManagerTenuraAudio* audio = Entities::ManagerTenuraAudio::GetSingleton();
        return audio != nullptr ? audio->TriggerTenuraAudioEvent(
                                      static_cast<TenuraAudioEvent::TenuraAudioEvent>(event), player)
                                : 0;
    }
    void StopPlayingAll(u32 soundObject) override
    {
        // Stopping goes through a different manager from triggering, so either can be missing
        // while the other works.
        if (MirelAudioManager* audio = MirelAudioManager::GetSingleton())
            (void)audio->StopPlayingAll(soundObject);
    }
};

GameSceneAudio s_SceneAudio;

// The board scene's heads-up display: the level's display module, when there
// is one, takes the calls and keeps the call-outs' and the deed's flags; the
// game's display glue keeps the deed shown.
class GameSceneHud final : public ISceneHud
{
public:
    void CallRirFunctionNoArg(const char* function) override
    {
        // The module is looked up only to learn whether the display exists; the call itself goes
        // to the screen by its id.
        if (Entities::ModuleHud::GetModule() != nullptr)
            Mirel::UI::UIScreenManager::CallKyvFunctionNoArg(Entities::ModuleHud::kScreenId, function);
    }
    // Showing only sets the module's flag, while hiding also tells the UI manager to take the deed
    // down. The two lookups are independent, so a deed is still hidden when the display module is
    // already gone.
    void SetPropertyDeedShown(bool shown) override
    {
        if (Entities::ModuleHud* hud = Entities::ModuleHud::GetModule())
            hud->m_ShowingDeed = shown;
        if (Entities::ManagerTenuraKyv* kyv = Entities::ManagerTenuraKyv::GetSingleton();
            kyv != nullptr && !shown)
            kyv->HideDeed();
    }
    // False can mean either that no call-out is up or that there is no display.
    [[nodiscard]] bool AreCalloutsShown() const override
    {
        const Entities::ModuleHud* hud = Entities::ModuleHud::GetModule();
        return hud != nullptr && hud->m_CalloutActive;
    }
    // Changes only the flag that AreCalloutsShown reads; no call-out is opened or closed here.
    void SetCalloutsShown(bool shown) override
    {
        if (Entities::ModuleHud* hud = Entities::ModuleHud::GetModule())
            hud->m_CalloutActive = shown;
    }
};

GameSceneHud s_SceneHud;

// What the input module asks of the game: the entities hear of connection
// changes (message 15), the board game's players decide whose battery icon
// shows on the system popups' screen, a shown pause screen takes the buttons
// into its records and the controller-changed popup's pause holds them. The
// menus it asks about do not exist yet: the neutral answers stand.
class GameInputNeighbours final : public Jx::Input::IInputNeighbours
{
public:
    // Wraps the change in a message payload and broadcasts it at once. With no entity manager the
    // change is lost, since nothing is queued here.
    void ControllerChanged(const Jx::Input::DeviceInfo& info, bool available) override
    {
        if (Entities::ManagerEntity* entities = Entities::ManagerEntity::GetSingleton())
        {
            Entities::ControllerChangedData data;
            data.m_DeviceInfo = info;
            data.m_Available = available;
            (void)entities->BroadcastMessage(
                Entities::MessageGeneric<Entities::ControllerChangedData, 15>(data), 0xFFFFFFFFu);
        }
    }
    // Keeps apart a level without a pause screen (kNone) and one whose pause screen exists but is
    // not up (kInactive).
    PauseScreen GetPauseScreen() const override
    {
        const Entities::ModulePauseScreen* screen = Entities::ModulePauseScreen::GetModule();
        if (screen == nullptr)
            return PauseScreen::kNone;
        return screen->IsActive() ? PauseScreen::kActive : PauseScreen::kInactive;
    }
    // The controller-changed popup holds the game while its pause stands.
    bool ControllerPopupHoldsGame() const override
    {
        const Entities::ModuleControllerChangedPopup* popup =
            Entities::ModuleControllerChangedPopup::GetModule();
        const Entities::ManagerEntity* entities = Entities::ManagerEntity::GetSingleton();
        // Both tests are needed: the popup's flag tells whose pause it is, and GamePaused tells
        // whether a pause still stands. A flag left set after the game has resumed therefore holds
        // nothing.
        return popup != nullptr && popup->m_HaveWePausedGame && entities != nullptr && entities->GamePaused();
    }
    // The battery icons are on the system popups' screen, once the title
    // screen is passed.
    bool WantsBatteryChecks() const override
    {
        const Entities::ManagerTenuraGameLauncher* launcher =
            Entities::ManagerTenuraGameLauncher::GetSingleton();
        // Checks are pointless without a popup to draw the icons on, and a missing launcher counts
        // as the title screen not yet passed.
        return HasBatteryPopup() && launcher != nullptr && launcher->m_PassedTitleScreen;
    }
    bool HasBatteryPopup() const override { return Entities::ModuleTRCPopup::GetModule() != nullptr; }
    void ShowLowBatteryIcon(u32 controller, bool critical) override
    {
        if (Entities::ModuleTRCPopup* popup = Entities::ModuleTRCPopup::GetModule())
            popup->ShowLowBatteryIcon(controller, critical);
    }
    void HideLowBatteryIcon(u32 controller) override
    {
        if (Entities::ModuleTRCPopup* popup = Entities::ModuleTRCPopup::GetModule())
            popup->HideLowBatteryIcon(controller);
    }
    bool HasGameState() const override { return GameState() != nullptr; }
    bool InHomeButtonMenu() const override { return FE::gConsoleHomeMenuController.InHomeButtonMenu(); }
    // One menu stands behind both questions, so this answer equals InHomeButtonMenu's.
    bool InSystemMenu() const override { return FE::gConsoleHomeMenuController.InHomeButtonMenu(); }
    // Gives -1 when no game is running or the game returns no such player, so callers must test
    // for it before treating the value as a type.
    s32 GetPlayerType(s32 player) const override
    {
        const Tenz::cTQCGameState* state = GameState();
        const Tenz::cTQPlayerState* p = state != nullptr ? state->GetPlayer(player) : nullptr;
        return p != nullptr ? static_cast<s32>(p->GetPlayerType()) : -1;
    }

private:
    // Null both before the Tenura object exists and while it has no game. It is fetched anew for
    // each question, so no pointer outlives a finished game here.
    static const Tenz::cTQCGameState* GameState()
    {
        const Tenura* tenura = Tenura::GetSingleton();
        return tenura != nullptr ? tenura->GetGameState() : nullptr;
    }
};

GameInputNeighbours s_InputNeighbours;

// The effect actions' controllers: an input module's watched player and that
// player's controller. The controllers of this program have no speaker, so a
// speaker sound plays nowhere.
class GameControllerActions final : public Entities::IControllerActions
{
public:
    // Finds the player an input module watches, or -1 if the module is of another kind or watches
    // nobody.
    s32 GetWatchedPlayer(const Entities::ModuleBase& inputModule) const override
    {
        const auto* input = dynamic_cast<const Entities::ModuleInput*>(&inputModule);
        if (input == nullptr)
            return -1;
        // Counts down, so the highest-numbered watched player wins: with players 0 and 1 both
        // watched the result is 1. The index must stay signed, because the loop ends when it
        // reaches -1.
        for (s32 player = PLAYER_MAX - 1; player >= 0; --player)
        {
            if (input->GetWatchPlayer(static_cast<PlayerNum>(player)))
                return player;
        }
        return -1;
    }
    // Effects name players but rumble is per controller, so the input manager translates the index
    // first.
    void Rumble(s32 player, f32 seconds, f32 strength) override
    {
        if (Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton())
            (void)input->DoRumble(input->GetControllerIndexFromPlayerIndex(player), seconds, strength);
    }
    void PlaySpeakerSound(s32 player, s32 sound) override
    {
        // The input manager is needed here only to translate the player into a controller index;
        // the speaker is a global object and needs no lookup.
        const Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton();
        if (input == nullptr)
            return;
        gRemoteSpeaker.TriggerSFX(input->GetControllerIndexFromPlayerIndex(player),
                                  RemoteSpeaker::SFXType_default, sound);
    }
};

GameControllerActions s_ControllerActions;

// What the front end's screens ask of the game.
class GameScreenNeighbours final : public FE::IScreenNeighbours
{
public:
    s32 GetGameFlowState() const override
    {
        const GameFlowStateController* flow = GameFlowStateController::GetSingleton();
        return flow != nullptr ? static_cast<s32>(flow->GetState()) : GAMESTATE_NULL;
    }
    bool IsGamePaused() const override { return GameState::IsPaused(); }
    s32 GetLoadLevelState() const override { return GameState::LoadLevelState::GetState(); }
    s32 GetCurrentChapter() const override { return QXS::StartUp::CurrentChapter(); }
    // The result is dropped, so the calling screen does not learn whether the load succeeded.
    void LoadGameLocalised(const char* language) override { (void)QXS::StartUp::LoadGameLocalised(language); }
};

GameScreenNeighbours s_ScreenNeighbours;

// What the home-button menu asks of the game. The disc's keep-alive, the
// heavy render modules and the save system have no such calls yet, so those
// answers stay the neutral ones.
class GameHomeMenuNeighbours final : public FE::IHomeMenuNeighbours
{
public:
    // This pause goes to GameState and is separate from the entity manager's pause, which
    // PauseEntities and ResumeEntities handle. Neither call touches the other.
    void SetPlatformPaused(bool paused) override { GameState::SetPlatformTRCPaused(paused); }
    bool EntitiesPaused() const override
    {
        const Entities::ManagerEntity* entities = Entities::ManagerEntity::GetSingleton();
        return entities != nullptr && entities->GamePaused();
    }
    void PauseEntities() override
    {
        if (Entities::ManagerEntity* entities = Entities::ManagerEntity::GetSingleton())
            entities->PauseGame(true);
    }
    // Unpauses without asking who paused. EntitiesPaused, asked before PauseEntities, is how a
    // caller can tell that a pause already stood.
    void ResumeEntities() override
    {
        if (Entities::ManagerEntity* entities = Entities::ManagerEntity::GetSingleton())
            entities->UnpauseGame();
    }
    void TriggerAudioEvent(s32 event) override
    {
        // The menu's interface carries no player, so -1 goes where the other adapters pass a
        // player number.
        if (Entities::ManagerTenuraAudio* audio = Entities::ManagerTenuraAudio::GetSingleton())
            (void)audio->TriggerTenuraAudioEvent(static_cast<TenuraAudioEvent::TenuraAudioEvent>(event), -1);
    }
    bool HasBoardGame() const override
    {
        const Tenura* tenura = Tenura::GetSingleton();
        return tenura != nullptr && tenura->GetGameState() != nullptr;
    }
    // The UI is held off while the menu shows, so no screen opening under it
    // switches it on; it comes back as it was as the menu closes.
    void SetMoviesActive(bool active) override
    {
        // The sense is inverted: active false becomes HoldOff(true) as the menu opens, and active
        // true becomes HoldOff(false) as it closes.
        if (Mirel::Kyv::KyvManager* movies = Mirel::Kyv::KyvManager::GetSingleton())
            movies->HoldOff(!active);
    }
    // This and Restart go straight to the platform's reset calls, without passing through the game
    // flow controller.
    void ReturnToMenu() override { OSReturnToMenu(); }
    void Restart() override { OSRestart(0); }
};

GameHomeMenuNeighbours s_HomeMenuNeighbours;

} // namespace

// Call this before the modules need their hosts. Calling it again hands over the same adapter
// objects.
void InstallEntityHosts()
{
    Entities::SetPauseHost(&s_PauseHost);
    SetGameStateHost(&s_GameStateHost);
    SetSceneAudio(&s_SceneAudio);
    SetSceneHud(&s_SceneHud);
    Jx::Input::SetInputNeighbours(&s_InputNeighbours);
    (void)FE::SetScreenNeighbours(&s_ScreenNeighbours);
    (void)FE::SetHomeMenuNeighbours(&s_HomeMenuNeighbours);
    // The lambda captures nothing and reads the global menu controller whenever it is called. It
    // writes state even when it returns false, so the caller's variable is always overwritten.
    ManagerAvatarRendererConsole::SetHomeMenuQuery(
        [](s32& state)
        {
            state = static_cast<s32>(FE::gConsoleHomeMenuController.GetState());
            return FE::gConsoleHomeMenuController.InHomeButtonMenu();
        });
    // Unlike the adapters, this passes on whatever GetSingleton returns right now, so the script
    // manager should be in place before this function runs.
    Entities::SetScriptHost(Script::ManagerScriptKilnish::GetSingleton());
    Entities::SetControllerActions(&s_ControllerActions);
    // Only raises a flag on the die class; no die is thrown inside the event handler's call.
    Entities::KZVEntityEventHandler::msThrowDice = [] { cTQDie::mThrowDice = true; };
}

} // namespace KESTRA
