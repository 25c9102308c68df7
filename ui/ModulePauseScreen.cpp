/*
 * Runs the pause menu, from the Start press that opens it to the choice that resumes, leaves or
 * ends the game. Opening has two halves: PollPauseRequest and Open launch the movie, and the
 * movie's ScreenIsReady then makes the screen active and pauses a local game. Closing works the
 * same way, with Close asking and ScreenIsClosed finishing. In between, ReadInput sends presses to
 * the movie, which calls back into ButtonSelected, SliderAdjusted and the rest, while
 * m_ConfirmState records which page those calls belong to. Option changes apply at once, and the
 * m_original fields keep what a cancel restores.
 */
#include "ui/ModulePauseScreen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "audio/MirelAudioManager.h"
#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "foundation/loop/Clocks.h"
#include "game/Tenura.h"
#include "game/world/ManagerMrTenzCameo.h"
#include "game/world/ManagerTenuraAudio.h"
#include "game/world/ManagerTenuraKyv.h"
#include "game/world/ManagerTenuraVrelMemCard.h"
#include "input/InputManManager.h"
#include "platform/sound/SoundEngine.h"
#include "rules/Simulator.h"
#include "rules/clients/TQCClient.h"
#include "rules/state/Locale.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TenuraProfileManager.h"
#include "text/StringManager.h"
#include "ui/ScreenModuleSupport.h"
#include "ui/ScreenNatives.h"
#include "ui/UIScreenManager.h"

namespace Entities
{

namespace
{

using Jx::Input::InputManManager;
using Mirel::UI::UIScreenManager;

// A slider's volume (music, sound effects, voice).
ManagerTenuraAudio::OptionVolume SliderVolume(s32 slider)
{
    using Volume = ManagerTenuraAudio::OptionVolume;
    return slider == ModulePauseScreen::kSliderMusic     ? Volume::Music
           : slider == ModulePauseScreen::kSliderEffects ? Volume::Sfx
                                                         : Volume::Vo;
}

constexpr u32 kTitleChars = 256;

cTenuraProfile* Profile()
{
    TenuraProfileManager* profiles = TenuraProfileManager::GetSingleton();
    return profiles != nullptr ? profiles->GetSlot() : nullptr;
}

// Volumes are kept as 0-100; a stored value past that reads as 100.
s32 StoredVolume(u32 volume)
{
    return static_cast<s32>(ManagerTenuraAudio::HeldOptionVolume(volume));
}

void Call(const char* function)
{
    UIScreenManager::CallKyvFunctionNoArg(ModulePauseScreen::kScreenId, function);
}

Tenz::cTQCGameState* GameState()
{
    const Tenura* shell = Tenura::GetSingleton();
    return shell != nullptr ? shell->GetGameState() : nullptr;
}

bool AllPlayersLocal()
{
    const Tenura* shell = Tenura::GetSingleton();
    return shell == nullptr || shell->AreAllPlayersLocal();
}

// A game state within the game's states and neither ending nor leaving.
bool AllowsPausing(eTQCState::eTQCState state)
{
    return state >= eTQCState::BEGIN_GAME && state < eTQCState::NUM_STATES && state != eTQCState::END_GAME &&
           state != eTQCState::EXIT_GAME_TO_FE;
}

} // namespace

ModulePauseScreen::ModulePauseScreen(BlueprintModuleBase* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity), m_EnterExitPauseTime(KESTRA::Clocks::m_Clocks[0])
{
    if (const ManagerMrTenzCameo* cameo = ManagerMrTenzCameo::GetSingleton())
        m_tutorialToggle = cameo->GetMrTenzTutorialMode(0) ? 1 : 0;
    m_PauseScreenModule = this;
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_PAUSE_UPDATE, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_ONLINE_INVITE, this);
}

ModulePauseScreen::~ModulePauseScreen()
{
    // A screen gone while it showed leaves the game running.
    if (m_IsActive)
        SetActive(false);
    // SetActive does nothing for a screen that is not showing, so the movies' input is switched on
    // here in any case.
    UIScreenManager::b_enableKyvInput = true;
    if (m_PauseScreenModule == this)
        m_PauseScreenModule = nullptr;
}

BlueprintModuleBase* BlueprintModulePauseScreen::Construct()
{
    return ConstructBlueprintModule<BlueprintModulePauseScreen>("GeneratedBlueprintModulePauseScreen");
}

bool ModulePauseScreen::HandleMessage(const Message& message, u32 sender)
{
    (void)sender;
    switch (message.GetId())
    {
    case KilnorMessage::MESSAGE_PAUSE_UPDATE:
        if (const cTime* time = GetPayload<cTime>(message))
            static_cast<void>(Update(*time));
        break;
    case KilnorMessage::MESSAGE_ONLINE_INVITE:
        // The movie is asked to close if it is showing, and the pause is lifted at once without
        // waiting for it. When the movie reports ScreenIsClosed later, SetActive finds nothing to
        // change.
        if (IsActivated() && m_IsActive)
            Call("CloseScreen");
        SetActive(false);
        break;
    default:
        break;
    }
    return true;
}

bool ModulePauseScreen::GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out)
{
    return ScreenModules::GetBaseScriptData<ModuleBase>(*this, "ModulePauseScreenGet", typeHash, attribute,
                                                        out);
}

bool ModulePauseScreen::SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value)
{
    return ScreenModules::SetBaseScriptData<ModuleBase>(*this, "ModulePauseScreenSet", typeHash, attribute,
                                                        value);
}

// Polling comes before opening, so a Start press launches the screen within the same frame. Open
// does not set m_IsActive itself; that waits for the movie's ScreenIsReady, and no input is read
// before it.
s32 ModulePauseScreen::Update(const cTime& time)
{
    static_cast<void>(ModuleBase::Update(time));
    if (!IsActivated())
        return 0;
    PollPauseRequest();
    if (m_IsLaunch == LAUNCHSTATE_LAUNCHUI && !m_IsActive)
        Open(time);
    if (!m_IsActive || m_IsClosing)
        return 0;
    // ReadInput may have closed the screen or begun to close it, so both flags are tested again
    // before the options are refreshed. It answers false when Back or Start came too soon, and
    // that frame's refresh is skipped.
    if (ReadInput(time) && m_IsActive && !m_IsClosing)
    {
        SetSavedDefaults();
        SetUpOptionValues();
    }
    return 0;
}

void ModulePauseScreen::PollPauseRequest()
{
    Tenura* shell = Tenura::GetSingleton();
    Tenz::cTQCGameState* game = GameState();
    const InputManManager* input = InputManManager::GetSingleton();
    if (shell == nullptr || shell->GetSimulator() == nullptr || game == nullptr || input == nullptr ||
        m_IsActive || m_IsLaunch != LAUNCHSTATE_QUERYPAUSE)
        return;
    // The running state and the one coming next are both tested, so the screen does not open while
    // the game is about to end or return to the front end.
    if (!AllowsPausing(game->GetCurrentState()) || !AllowsPausing(game->GetNextState()))
        return;
    const bool allLocal = shell->AreAllPlayersLocal();
    // Seats are tried in order, and the first that may pause and has pressed Start wins: if seats
    // 1 and 3 press in the same frame, seat 1 owns the screen.
    for (s32 client = 0; client < 4; ++client)
    {
        const Tenz::cTQCClient* seat = shell->GetClient(client);
        const Tenz::cTQPlayerState* player = seat != nullptr ? seat->GetPlayer() : nullptr;
        if (player == nullptr || !MayPause(player->GetPlayerType(), player->GetPlayerStatus(), allLocal,
                                           game->AreAllPlayersAIOrBankrupt()))
            continue;
        const s32 controller = shell->GetControllerIndexFromPlayerIndex(player->GetPlayerID());
        if (controller < 0 ||
            !ScreenInput::ButtonPressed(input->GetControllerState(static_cast<u32>(controller)), INPUT_START))
            continue;
        m_IsLaunch = LAUNCHSTATE_LAUNCHUI;
        m_LaunchPlayerIndex = static_cast<u32>(client);
        return;
    }
}

void ModulePauseScreen::Open(const cTime& now)
{
    m_IsClosing = false;
    m_IsLaunch = LAUNCHSTATE_UIACTIVE;
    m_ConfirmState = kMainMenu;
    // A stick already held over does not move the selection until kRepeatMs has passed from here.
    m_StickTime = now;
    const Tenura* shell = Tenura::GetSingleton();
    Tenz::cTQCGameState* game = GameState();
    if (game == nullptr)
        return;
    const Tenz::cTQCClient* seat =
        shell != nullptr ? shell->GetClient(static_cast<s32>(m_LaunchPlayerIndex)) : nullptr;
    const Tenz::cTQPlayerState* player = seat != nullptr ? seat->GetPlayer() : nullptr;
    // Player ids count from 0 and the text keys from 1, so id 2 gives "T_Player3"; without a
    // player the key is "T_Player1". The longest result, 8 letters, an 11-character number and the
    // terminator, takes 20 of the 24 bytes.
    char playerId[24];
    std::snprintf(playerId, sizeof playerId, "T_Player%d",
                  static_cast<int>(player != nullptr ? player->GetPlayerID() + 1 : 1));
    StringManager::Manager& strings = *StringManager::Manager::GetMe();
    char16_t title[kTitleChars] = {};
    if (!Tenz::Locale::Format(title, kTitleChars, strings.GetString("T_PauseScreenTitle"),
                              {Tenz::Locale::StringParam(strings.GetString(playerId))}))
        title[0] = 0;
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetPauseTitle", "%L", title);
    // Settled once per opening. SetActive uses it to decide whether to pause, and ButtonSelected
    // to offer the fourth entry and to choose between dropping out and ending the game.
    m_IsOnline = !AllPlayersLocal();
    m_pauseScreenType = m_IsOnline ? 1 : 0;
    // CancelButtonPressed goes back to these values and OptionsSaveExit compares with them.
    // Without a profile they stay as they were.
    cTenuraProfile* profile = Profile();
    if (profile != nullptr)
    {
        m_originalMusicVolume = StoredVolume(profile->mMusicVolume);
        m_originalSfxVolume = StoredVolume(profile->mSFXVolume);
        m_originalVoVolume = StoredVolume(profile->mVoVolume);
        m_originalTutorialToggle = profile->IsTutorialEnabled() ? 1 : 0;
        m_originalAutoSkipToggle = profile->IsSkipMovementEnabled() ? 1 : 0;
    }
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetPauseType", "%d",
                                                   static_cast<int>(m_pauseScreenType));
    // The rules of a resumed saved game are that game's.
    char rules[Tenz::cTQBoardSaveData::kRulesNameLength + 1] = {};
    // The precision limits the read to the size of the array, so a name that fills it without a
    // terminator is still read within bounds.
    if (const cTenuraProfile::ClassicRuleSet* set = game->GetRuleSet())
        std::snprintf(rules, sizeof rules, "%.*s", static_cast<int>(sizeof set->mRulesName), set->mRulesName);
    const ManagerTenuraVrelMemCard* memCard = ManagerTenuraVrelMemCard::GetSingleton();
    if (memCard != nullptr && memCard->m_LoadProfileGame != -1 && profile != nullptr)
        if (const Tenz::cTQBoardSaveData* save = profile->mClassicGameSlot.GetSaveData())
            std::snprintf(rules, sizeof rules, "%.*s", static_cast<int>(sizeof save->mRulesName),
                          save->mRulesName);
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetGameData", "%s%d", rules,
                                                   static_cast<int>(game->GetCurrentTurnIndex() + 1));
    // Asked for last, when the title, type and game data have already been sent. ScreenIsReady
    // carries on from here.
    Call("OpenScreen");
}

// Turns the launching player's controller state into at most one press per frame. False means a
// Back or Start that came too soon; a missing input manager or controller still answers true, so
// the options refresh goes on.
bool ModulePauseScreen::ReadInput(const cTime& now)
{
    const Tenura* shell = Tenura::GetSingleton();
    const InputManManager* input = InputManManager::GetSingleton();
    if (input == nullptr)
        return true;
    const Tenz::cTQCClient* seat =
        shell != nullptr ? shell->GetClient(static_cast<s32>(m_LaunchPlayerIndex)) : nullptr;
    const Tenz::cTQPlayerState* player = seat != nullptr ? seat->GetPlayer() : nullptr;
    const s32 controller = player != nullptr && shell != nullptr
                               ? shell->GetControllerIndexFromPlayerIndex(player->GetPlayerID())
                               : static_cast<s32>(m_LaunchPlayerIndex);
    // Before the input package runs, the records callers write stand for
    // connected controllers.
    if (controller < 0 || controller >= static_cast<s32>(InputManManager::kControllerCount) ||
        (input->IsActive() && !input->IsControllerConnected(controller)))
        return true;
    const Jx::Input::ControllerState& state = input->GetPauseControllerState(static_cast<u32>(controller));
    const f32 vertical = InputManManager::DeadBand(state.mState[INPUT_STICK_Y], kDeadBand);
    const f32 horizontal = InputManManager::DeadBand(state.mState[INPUT_STICK_X], kDeadBand);
    if (ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton())
        kyv->UpdateEmoticonStatus(player != nullptr ? player->GetPlayerID()
                                                    : static_cast<s32>(m_LaunchPlayerIndex),
                                  TENURA_HUD_EMOTICON_TYPE_PAUSE, now);
    // Holds back the stick alone. A direction button counts at once, yet it restarts the same
    // timer, so a stick held over as well has to wait again.
    const bool repeat = (now - m_StickTime).ToMs() > static_cast<s32>(kRepeatMs);
    ButtonPressState press = BUTTONPRESSSTATE_INVALID;
    if (ScreenInput::ButtonPressed(state, INPUT_UP) || (vertical > kDeadBand && repeat))
        press = BUTTONPRESSSTATE_UP;
    else if (ScreenInput::ButtonPressed(state, INPUT_DOWN) || (vertical < -kDeadBand && repeat))
        press = BUTTONPRESSSTATE_DOWN;
    else if (ScreenInput::ButtonPressed(state, INPUT_LEFT) || (horizontal < -kDeadBand && repeat))
        press = BUTTONPRESSSTATE_LEFT;
    else if (ScreenInput::ButtonPressed(state, INPUT_RIGHT) || (horizontal > kDeadBand && repeat))
        press = BUTTONPRESSSTATE_RIGHT;
    if (press != BUTTONPRESSSTATE_INVALID)
        m_StickTime = now;
    else if (ScreenInput::ButtonPressed(state, INPUT_ACCEPT))
        press = BUTTONPRESSSTATE_ACCEPT;
    else if (ScreenInput::ButtonPressed(state, INPUT_BACK))
        press = BUTTONPRESSSTATE_BACK;
    else if (ScreenInput::ButtonPressed(state, INPUT_START))
        press = BUTTONPRESSSTATE_START;
    if (press == BUTTONPRESSSTATE_INVALID)
        return true;
    if (press == BUTTONPRESSSTATE_BACK || press == BUTTONPRESSSTATE_START)
    {
        // The button that opened or closed the screen a moment ago does not
        // act again.
        const cTime& clock = KESTRA::Clocks::m_Clocks[0];
        // Measured on the global clock, because the constructor and ScreenIsClosed stamp the time
        // from that clock and not from the time passed in.
        if ((clock - m_EnterExitPauseTime).ToMs() < static_cast<s32>(kRepeatMs))
            return false;
        m_EnterExitPauseTime = clock;
    }
    // Stored before the movie is told, because SliderAdjusted, which the movie calls, takes its
    // direction from here.
    m_LastButtonPress = press;
    // ButtonSelected clears m_CloseAfterCancel when it shows the exit popup, and Back then goes
    // straight to CancelButtonPressed. Otherwise the movie receives the press as a number and
    // answers with a call of its own.
    if (press == BUTTONPRESSSTATE_BACK && !m_CloseAfterCancel)
        CancelButtonPressed();
    else
        UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "ButtonPress", "%d",
                                                       static_cast<int>(press));
    return true;
}

// A call that changes nothing returns at once, so the opening sound does not repeat and a closed
// screen does not unpause the game again.
void ModulePauseScreen::SetActive(bool active)
{
    if (active == m_IsActive)
        return;
    ManagerEntity* entities = ManagerEntity::GetSingleton();
    if (active)
    {
        ScreenModules::PlayUiSound(TenuraAudioEvent::UISFX_POPUP_WINDOW_OPEN);
        // The menu gets its presses from ReadInput, so the movies' own input is off meanwhile. An
        // online game is not paused below and runs on behind the menu.
        UIScreenManager::b_enableKyvInput = false;
        if (!m_IsOnline && entities != nullptr)
            entities->PauseGame(true);
    }
    else
    {
        // PollPauseRequest returns early in any other launch state, so without this the screen
        // could not be opened again.
        m_IsLaunch = LAUNCHSTATE_QUERYPAUSE;
        UIScreenManager::b_enableKyvInput = true;
        // Asks the entity manager instead of m_IsOnline, so a pause is lifted whoever started it.
        if (entities != nullptr && entities->GamePaused())
            entities->UnpauseGame();
    }
    m_IsActive = active;
}

void ModulePauseScreen::ScreenIsReady()
{
    // The second half of opening. A ready call in any other launch state is ignored and cannot
    // pause the game.
    if (m_IsLaunch == LAUNCHSTATE_UIACTIVE)
        SetActive(true);
}

void ModulePauseScreen::ScreenIsClosed()
{
    SetActive(false);
    m_EnterExitPauseTime = KESTRA::Clocks::m_Clocks[0];
}

void ModulePauseScreen::Close()
{
    // Stops Update from reading input while the movie closes. SetActive(false) follows when the
    // movie reports ScreenIsClosed, and the next Open clears the flag.
    m_IsClosing = true;
    Call("SetPauseClose");
    Call("CloseScreen");
}

// Serves the main menu and the exit popup alike; m_ConfirmState says which of them the index
// belongs to, and on the options page the call does nothing.
void ModulePauseScreen::ButtonSelected(s32 index)
{
    if (m_ConfirmState == kMainMenu)
    {
        m_CloseAfterCancel = true;
        // In the order of the menu's indices, so index 1 is the exit. Offline there are three
        // entries, and index 3 is refused.
        static constexpr PauseButtonType kEntries[] = {PAUSEBUTTONTYPE_OPTIONS, PAUSEBUTTONTYPE_EXITGAME,
                                                       PAUSEBUTTONTYPE_RESUME, PAUSEBUTTONTYPE_MUTEPLAYERS};
        const s32 entries = m_IsOnline ? 4 : 3;
        if (index < 0 || index >= entries)
            return;
        m_button = kEntries[index];
        switch (m_button)
        {
        case PAUSEBUTTONTYPE_OPTIONS:
            Call("ShowOptionsMenu");
            m_ConfirmState = kOptionsMenu;
            break;
        case PAUSEBUTTONTYPE_EXITGAME:
        {
            const char* message = "T_ExitGameOnline";
            // Kept in m_button so that a Yes in the popup knows whether to drop out of an online
            // game or end a local one.
            if (m_IsOnline)
                m_button = PAUSEBUTTONTYPE_DROP;
            else
            {
                const cTenuraProfile* profile = Profile();
                const ManagerTenuraVrelMemCard* memCard = ManagerTenuraVrelMemCard::GetSingleton();
                const bool autoSaves = profile != nullptr &&
                                       (profile->mOptions.mFlags & cTenuraProfile::Options::kAutoSave) != 0 &&
                                       memCard != nullptr && memCard->m_AutoSaveEnabled &&
                                       Tenura::IsCurrentProfileValid();
                message = autoSaves ? "T_ExitGameAutoSave" : "T_ExitGameNoSave";
            }
            UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetPausePop", "%s%s%s", message,
                                                           "T_Yes", "T_No");
            Call("ShowPausePopup");
            m_ConfirmState = kExitPopup;
            m_CloseAfterCancel = false;
            break;
        }
        case PAUSEBUTTONTYPE_RESUME:
            Close();
            m_ConfirmState = kMainMenu;
            break;
        default:
            Call("ShowMuteMenu");
            break;
        }
        return;
    }
    if (m_ConfirmState != kExitPopup)
        return;
    // Index 0 is Yes; any other index counts as No and goes back to the main menu.
    if (index != 0)
    {
        Call("HidePausePopup");
        m_ConfirmState = kMainMenu;
        m_CloseAfterCancel = true;
        return;
    }
    Tenura* shell = Tenura::GetSingleton();
    if (m_button == PAUSEBUTTONTYPE_DROP)
    {
        m_IsClosing = true;
        if (shell != nullptr)
        {
            // Both flags are cleared before the drop message goes out. The message names the
            // player by id, not by seat, and is left out when there is no simulator or player; the
            // screen closes either way.
            shell->m_PayWinners = false;
            shell->m_ShowGameSummary = false;
            const Tenz::cTQCClient* seat = shell->GetClient(static_cast<s32>(m_LaunchPlayerIndex));
            const Tenz::cTQPlayerState* player = seat != nullptr ? seat->GetPlayer() : nullptr;
            if (Tenz::cTQCSimulator* simulator = shell->GetSimulator();
                simulator != nullptr && player != nullptr)
                simulator->SendDropPlayerMessage(static_cast<u32>(player->GetPlayerID()), true);
        }
        m_ConfirmState = kMainMenu;
        Close();
    }
    else if (m_button == PAUSEBUTTONTYPE_EXITGAME)
    {
        if (shell != nullptr)
            shell->m_ShowGameSummary = false;
        m_ConfirmState = kMainMenu;
        Close();
        if (shell != nullptr)
        {
            // The game is unpaused directly, without waiting for the movie's ScreenIsClosed, so
            // that the pause is already lifted when the game is told to end.
            shell->UnpauseGame();
            shell->ImmediatelyEndGame();
        }
    }
}

s32& ModulePauseScreen::Volume(s32 slider)
{
    return slider == kSliderMusic ? m_musicVolume : slider == kSliderEffects ? m_sfxVolume : m_voVolume;
}

// The movie names the slider but not the direction, which comes from the last press ReadInput
// stored. At 100 a Right changes nothing, so nothing is written, yet the movie still gets the
// value back.
void ModulePauseScreen::SliderAdjusted(s32 slider)
{
    s32& volume = Volume(slider);
    const s32 before = volume;
    if (m_LastButtonPress == BUTTONPRESSSTATE_LEFT)
        volume = std::max(volume - kVolumeStep, 0);
    else if (m_LastButtonPress == BUTTONPRESSSTATE_RIGHT)
        volume = std::min(volume + kVolumeStep, 100);
    if (volume != before)
        SetVolumeAdjustment(slider, volume);
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "UpdateSlider", "%d%d",
                                                   static_cast<int>(slider), static_cast<int>(volume));
}

// Writes to the profile and the audio manager but not to the module's own volume fields, which
// callers keep in step themselves.
void ModulePauseScreen::SetVolumeAdjustment(s32 slider, s32 value)
{
    if (slider < kSliderMusic || slider > kSliderVoice)
        return;
    // Clamped before the cast to unsigned, where a negative value would become huge: -5 gives 0
    // and 130 gives 100.
    value = std::clamp(value, 0, 100);
    if (cTenuraProfile* profile = Profile())
    {
        u32* volumes[3] = {&profile->mMusicVolume, &profile->mSFXVolume, &profile->mVoVolume};
        *volumes[slider] = static_cast<u32>(value);
    }
    ManagerTenuraAudio::SetOptionVolume(SliderVolume(slider), static_cast<u32>(value));
}

void ModulePauseScreen::ToggleAdjusted(s32 toggle)
{
    u32 value = 0;
    // Any number other than kToggleTutorial flips auto-skip. The tutorial setting goes through the
    // cameo manager, auto-skip straight to the profile.
    if (toggle == kToggleTutorial)
    {
        m_tutorialToggle = m_tutorialToggle != 0 ? 0 : 1;
        value = m_tutorialToggle;
        if (ManagerMrTenzCameo* cameo = ManagerMrTenzCameo::GetSingleton())
            cameo->SetMrTenzTutorialMode_Options(value != 0);
    }
    else
    {
        m_autoSkipToggle = m_autoSkipToggle != 0 ? 0 : 1;
        value = m_autoSkipToggle;
        if (cTenuraProfile* profile = Profile())
            profile->SetSkipMovementEnabled(value != 0);
    }
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "UpdateToggle", "%d%d",
                                                   static_cast<int>(toggle), static_cast<int>(value));
}

// The options were applied as they changed, so what is left is to find out whether a save is due.
// The profile is compared with the values from the opening or the last save: music moved from 80
// to 60 and back to 80 starts none.
void ModulePauseScreen::OptionsSaveExit()
{
    Call("HideOptionsMenu");
    const cTenuraProfile* profile = Profile();
    if (profile == nullptr)
    {
        m_ConfirmState = kMainMenu;
        return;
    }
    const s32 music = StoredVolume(profile->mMusicVolume);
    const s32 sfx = StoredVolume(profile->mSFXVolume);
    const s32 voice = StoredVolume(profile->mVoVolume);
    const u32 autoSkip = profile->IsSkipMovementEnabled() ? 1 : 0;
    const u32 tutorial = profile->IsTutorialEnabled() ? 1 : 0;
    const bool changed = music != m_originalMusicVolume || sfx != m_originalSfxVolume ||
                         voice != m_originalVoVolume || autoSkip != m_originalAutoSkipToggle ||
                         tutorial != m_originalTutorialToggle;
    m_originalMusicVolume = music;
    m_originalSfxVolume = sfx;
    m_originalVoVolume = voice;
    m_originalAutoSkipToggle = autoSkip;
    m_originalTutorialToggle = tutorial;
    m_ConfirmState = kMainMenu;
    if (changed)
        ScreenModules::StartProfileAutoSave();
}

void ModulePauseScreen::CancelButtonPressed()
{
    if (m_ConfirmState == kOptionsMenu)
    {
        SetVolumeAdjustment(kSliderMusic, m_originalMusicVolume);
        SetVolumeAdjustment(kSliderEffects, m_originalSfxVolume);
        SetVolumeAdjustment(kSliderVoice, m_originalVoVolume);
        if (ManagerMrTenzCameo* cameo = ManagerMrTenzCameo::GetSingleton())
            cameo->SetMrTenzTutorialMode_Options(m_originalTutorialToggle != 0);
        if (cTenuraProfile* profile = Profile())
            profile->SetSkipMovementEnabled(m_originalAutoSkipToggle != 0);
        // SetVolumeAdjustment leaves these fields alone, so they are put back by hand.
        m_musicVolume = m_originalMusicVolume;
        m_sfxVolume = m_originalSfxVolume;
        m_voVolume = m_originalVoVolume;
        m_tutorialToggle = m_originalTutorialToggle;
        m_autoSkipToggle = m_originalAutoSkipToggle;
        Call("HideOptionsMenu");
        m_ConfirmState = kMainMenu;
        return;
    }
    // Past this point the exit popup is showing; on the main menu a cancel does nothing.
    if (m_ConfirmState != kExitPopup)
        return;
    if (m_CloseAfterCancel)
        Close();
    else
        Call("HidePausePopup");
    m_ConfirmState = kMainMenu;
    m_CloseAfterCancel = true;
}

void ModulePauseScreen::SetSavedDefaults()
{
    if (const cTenuraProfile* profile = Profile())
    {
        m_musicVolume = StoredVolume(profile->mMusicVolume);
        m_sfxVolume = StoredVolume(profile->mSFXVolume);
        m_voVolume = StoredVolume(profile->mVoVolume);
        m_autoSkipToggle = profile->IsSkipMovementEnabled() ? 1 : 0;
        m_tutorialToggle = profile->IsTutorialEnabled() ? 1 : 0;
    }
    MirelAudioManager* audio = MirelAudioManager::GetSingleton();
    if (audio == nullptr)
        return;
    for (s32 slider = kSliderMusic; slider <= kSliderVoice; ++slider)
    {
        u32 value = 0;
        bool flag = false;
        // The sound parameter runs against the volume: 30 becomes volume 70, and anything from 100
        // up becomes 0. When it cannot be read, the profile's volume from above stays.
        if (audio->GetRTPCValue(
                audio->GetIdFromString(ManagerTenuraAudio::OptionVolumeParameter(SliderVolume(slider))),
                kSNDAllObjects, value, flag))
            Volume(slider) = 100 - static_cast<s32>(std::min<u32>(value, 100));
    }
}

// Sends the fields as they stand, so SetSavedDefaults has to run first, as it does in Update.
void ModulePauseScreen::SetUpOptionValues()
{
    for (s32 slider = kSliderMusic; slider <= kSliderVoice; ++slider)
        UIScreenManager::CallKyvFunctionMultiArgFormat(
            kScreenId, "UpdateSlider", "%d%d", static_cast<int>(slider), static_cast<int>(Volume(slider)));
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "UpdateToggle", "%d%d", kToggleTutorial,
                                                   static_cast<int>(m_tutorialToggle));
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "UpdateToggle", "%d%d", kToggleAutoSkip,
                                                   static_cast<int>(m_autoSkipToggle));
}

} // namespace Entities

namespace Mirel::UI
{

namespace
{

using Entities::ModulePauseScreen;
using ScreenNatives::IntArgument;
using ScreenNatives::Undefined;

template <auto Member, int Arguments> KyvValue* Forward(KyvValue* self, int count)
{
    return ScreenNatives::Forward<ModulePauseScreen, Member, Arguments>(self, count);
}

KyvValue* PlaySound(KyvValue*, int)
{
    if (ModulePauseScreen::GetModule() != nullptr)
        UIScreenManager::PlaySound(IntArgument(0));
    return Undefined();
}

} // namespace

void UIPauseScreen::Initialize()
{
    using M = ModulePauseScreen;
    // ButtonSelected and PopupButtonSelected lead to the same member, which tells them apart by
    // m_ConfirmState and not by the name called.
    static constexpr ScreenNatives::Native kNatives[] = {
        {"ScreenIsClosed", &Forward<&M::ScreenIsClosed, 0>},
        {"ScreenIsReady", &Forward<&M::ScreenIsReady, 0>},
        {"PlaySound", &PlaySound},
        {"ButtonSelected", &Forward<&M::ButtonSelected, 1>},
        {"AVitemSelected", &ScreenNatives::Nothing},
        {"PopupButtonSelected", &Forward<&M::ButtonSelected, 1>},
        {"OptionsSaveExit", &Forward<&M::OptionsSaveExit, 0>},
        {"ToggleAdjusted", &Forward<&M::ToggleAdjusted, 1>},
        {"SliderAdjusted", &Forward<&M::SliderAdjusted, 1>},
        {"CancelButtonPressed", &Forward<&M::CancelButtonPressed, 0>},
        {"SaveMuteStatus", &ScreenNatives::Nothing},
        {"MutePlayerAdjusted", &ScreenNatives::Nothing},
    };
    ScreenNatives::SetFunctions(*this, kNatives);
}

bool UIPauseScreen::RegisterExtension()
{
    return ScreenNatives::RegisterExtension<UIPauseScreen>();
}

} // namespace Mirel::UI
