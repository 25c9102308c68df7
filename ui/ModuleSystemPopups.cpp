/*
 * Runs the modal popup and the lost-controller notices, two modules that drive the same movie. For
 * the popup, a start message fills in the buttons and opens the movie, Update polls the controller
 * once the movie is ready, and the movie's answer comes back through a native to
 * PopupButtonPressed, which passes it on and closes. Closing has two steps: the module sends the
 * close, and the movie reports later that it has finished. The notice module keeps bit sets per
 * controller for what is gone, what waits and what holds a pause, and its Update counts frames of
 * play to decide when waiting notices appear.
 */
#include "ui/ModuleSystemPopups.h"

#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "game/KyvText.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/Tenura.h"
#include "game/TenuraUIMessage.h"
#include "game/world/ManagerTenuraGameLauncher.h"
#include "game/world/ManagerTenuraKyv.h"
#include "input/InputManManager.h"
#include "rules/state/Locale.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPlayerState.h"
#include "text/LexmoorDataBase.h"
#include "ui/ModulePauseScreen.h"
#include "ui/ModulePreGameLandingScreen.h"
#include "ui/ScreenModuleSupport.h"
#include "ui/ScreenNatives.h"
#include "ui/UIScreenManager.h"

namespace Entities
{

namespace
{

using Jx::Input::InputManManager;
using Mirel::UI::UIScreenManager;

// ModuleControllerChangedPopup sends its notices to this same screen, so its calls reach the
// popup's movie.
constexpr s32 kScreen = ModuleTRCPopup::kScreenId;

void Call(const char* function)
{
    UIScreenManager::CallKyvFunctionNoArg(kScreen, function);
}

// A missing pause module counts as an inactive pause screen.
bool PauseScreenActive()
{
    const ModulePauseScreen* pause = ModulePauseScreen::GetModule();
    return pause != nullptr && pause->IsActive();
}

// Null both when there is no shell and when the shell has no game, so callers need only one test.
const Tenz::cTQCGameState* GameState()
{
    const Tenura* shell = Tenura::GetSingleton();
    return shell != nullptr ? shell->GetGameState() : nullptr;
}

bool IsOnline()
{
    const Tenura* shell = Tenura::GetSingleton();
    return shell != nullptr && shell->IsOnlineGame();
}

} // namespace

ModuleTRCPopup::ModuleTRCPopup(BlueprintModuleBase* blueprint, Entity& entity)
    : ModuleKyvScreenBase(blueprint, entity)
{
    SetUiScreen(kScreenId);
}

// While the pause screen is active the input flag is left alone, the same rule as in
// ScreenIsClosed.
ModuleTRCPopup::~ModuleTRCPopup()
{
    // A popup gone while its movie was up gives the movies their input back.
    if (m_ScreenIsVisible && !PauseScreenActive())
        UIScreenManager::b_enableKyvInput = true;
}

ModuleTRCPopup* ModuleTRCPopup::GetModule()
{
    // The cast gives null when the screen has no module and also when its module is of another
    // type.
    return dynamic_cast<ModuleTRCPopup*>(ManagerTenuraKyv::GetScreenModule(kScreenId));
}

ModuleBase* BlueprintModuleTRCPopup::InstantiateModule(Entity& entity)
{
    return new ModuleTRCPopup(this, entity);
}

BlueprintModuleBase* BlueprintModuleTRCPopup::Construct()
{
    return ConstructBlueprintModule<BlueprintModuleTRCPopup>("GeneratedBlueprintModuleTRCPopup");
}

void ModuleTRCPopup::LoadPostProcess()
{
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_TRC_POPUP_STARTSCREEN, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_TRC_POPUP_CLOSESCREEN, this);
}

bool ModuleTRCPopup::HandleMessage(const Message& message, u32)
{
    switch (message.GetId())
    {
    case KilnorMessage::MESSAGE_TRC_POPUP_STARTSCREEN:
        // A start message without its payload is dropped, and a popup already up stays as it is.
        if (const KyvStartPopupData* popup = GetPayload<KyvStartPopupData>(message))
            Open(*popup);
        break;
    case KilnorMessage::MESSAGE_TRC_POPUP_CLOSESCREEN:
        CloseKyvScreen();
        break;
    default:
        break;
    }
    return true;
}

bool ModuleTRCPopup::GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out)
{
    return ScreenModules::GetBaseScriptData<ModuleKyvScreenBase>(*this, "ModuleTRCPopupGet", typeHash,
                                                                 attribute, out);
}

bool ModuleTRCPopup::SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value)
{
    return ScreenModules::SetBaseScriptData<ModuleKyvScreenBase>(*this, "ModuleTRCPopupSet", typeHash,
                                                                 attribute, value);
}

void ModuleTRCPopup::Open(const KyvStartPopupData& popup)
{
    // A popup up is finished first, so that the new one always opens: closed
    // without buttons, else answered with its first button.
    if (m_IsActive)
    {
        // The old popup must be finished before the fields below are overwritten, since
        // PopupButtonPressed still needs its parent, button count and return values.
        if (m_NumButtons == 0)
            CloseKyvScreen();
        else
            PopupButtonPressed(0);
        m_IsActive = false;
        // Stops polling until the new movie calls ScreenIsReady; otherwise input would be sent to
        // a popup that is not ready for it.
        m_OkToPoll = false;
    }
    m_ParentEntityId = popup.mParentEntityId;
    // Taken over without a limit, so it may exceed kMaxButtons. PopupButtonPressed therefore
    // checks an index against both before it reads the return values.
    m_NumButtons = popup.mNumButtons;
    m_ButtonReturnValues[0] = popup.mButton0ReturnValue;
    m_ButtonReturnValues[1] = popup.mButton1ReturnValue;
    m_ButtonReturnValues[2] = popup.mButton2ReturnValue;
    ScreenModules::SendPopupData(kScreenId, popup, kMaxButtons);
    // From here until ScreenIsClosed the controller reaches the movie through Poll alone.
    UIScreenManager::b_enableKyvInput = false;
    m_ScreenIsVisible = true;
    ScreenModules::PlayUiSound(TenuraAudioEvent::UISFX_POPUP_WINDOW_OPEN);
    Call("OpenScreen");
    m_buttonID = kNoButton;
    m_IsActive = true;
    // Open has no current time at hand, so the next Update stamps the stick timer.
    m_resetTimer = true;
    // Update returns -1 while no popup is up, so the module has to be woken to start polling.
    WakeFromSleep();
}

s32 ModuleTRCPopup::Update(const cTime& time)
{
    static_cast<void>(ModuleKyvScreenBase::Update(time));
    if (!IsActivated() || !m_IsActive)
        return -1;
    if (m_resetTimer)
    {
        // Starting the wait now means a stick already held over when the popup opens does not move
        // the selection at once.
        m_StickTime = time;
        m_resetTimer = false;
    }
    // A popup without buttons is never polled; it goes away through a close message or when
    // another popup replaces it.
    if (m_OkToPoll && m_NumButtons != 0)
        Poll(time);
    return 0;
}

void ModuleTRCPopup::Poll(const cTime& now)
{
    const InputManManager* input = InputManManager::GetSingleton();
    if (input == nullptr)
        return;
    // The current player may have no controller, which shows as a negative index; it must be
    // caught before the casts to unsigned below.
    const s32 controller = input->GetControllerIndexFromPlayerIndex(UIScreenManager::m_CurrentPlayerIndex);
    if (controller < 0)
        return;
    // With the pause screen active the input is taken from the input manager's separate pause
    // state.
    const Jx::Input::ControllerState& state =
        PauseScreenActive() ? input->GetPauseControllerState(static_cast<u32>(controller))
                            : input->GetControllerState(static_cast<u32>(controller));
    const f32 stick = InputManManager::DeadBand(state.mState[INPUT_STICK_Y], kDeadBand);
    // Strictly more than 500 ms must have passed since the last move: 500 does not repeat, 501
    // does. The wait binds only the stick, not the up and down buttons.
    const bool repeat = (now - m_StickTime).ToMs() > static_cast<s32>(kStickRepeatMs);
    bool up = false;
    bool down = false;
    // Up is tested first, so when both directions are given in one frame only up counts.
    if (ScreenInput::ButtonPressed(state, INPUT_UP) || (stick > kDeadBand && repeat))
        up = true;
    else if (ScreenInput::ButtonPressed(state, INPUT_DOWN) || (stick < -kDeadBand && repeat))
        down = true;
    // A move by button restarts the wait as well, so a stick held at the same time does not add a
    // second step right after it.
    if (up || down)
        m_StickTime = now;
    // Accept wins over a move in the same frame; the movie gets "EnterPressed" alone.
    if (ScreenInput::ButtonPressed(state, INPUT_ACCEPT))
    {
        // Nothing more is read until the movie has answered.
        Call("EnterPressed");
        m_OkToPoll = false;
    }
    else if (up)
        Call("UpPressed");
    else if (down)
        Call("DownPressed");
}

void ModuleTRCPopup::PopupButtonPressed(s32 index)
{
    // The index comes from the movie: a button this popup does not have
    // would hand the save system an answer it never offered.
    if (!m_IsActive || index < 0 || static_cast<u32>(index) >= m_NumButtons)
        return;
    m_buttonID = static_cast<u32>(index);
    ManagerEntity* entities = ManagerEntity::GetSingleton();
    // The parent is told while the popup still counts as active. Without a parent, or without an
    // entity manager, the answer still goes on to the scripts and the message box.
    if (m_ParentEntityId != kNoParent && entities != nullptr)
        static_cast<void>(entities->SendMessageToEntity(
            m_ParentEntityId, MessageGeneric<KyvPopupData, KilnorMessage::MESSAGE_TRC_POPUP_RETURN>({index}),
            kNoParent));
    // A button with a return value queues it for the scripts and tells the
    // message box, once a popup.
    if (static_cast<u32>(index) < kMaxButtons && m_ButtonReturnValues[index] != kKyvTenuraButtonNone)
    {
        if (ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton())
            static_cast<void>(kyv->SetLastButtonPressed(m_ButtonReturnValues[index]));
        // Cleared before the message box is called, so a second press of this button cannot queue
        // the value again.
        m_ButtonReturnValues[index] = kKyvTenuraButtonNone;
        Tenz::gTQGameSceneMessageBox.OnButtonPress(index);
    }
    CloseKyvScreen();
}

void ModuleTRCPopup::CloseKyvScreen()
{
    // A second close of the same popup ends here, so m_ClosesSent counts one close per popup.
    if (!m_IsActive)
        return;
    ScreenModules::PlayUiSound(TenuraAudioEvent::UISFX_POPUP_WINDOW_CLOSE);
    // Cleared before the call to the movie: a closed report arriving within that call must find no
    // popup up, or ScreenIsClosed would take it for an old one and skip the cleanup.
    m_IsActive = false;
    // Counted before the call: a movie may report closed within it.
    ++m_ClosesSent;
    Call("CloseScreen");
}

// Say popup A is replaced by B. Closing A makes m_ClosesSent 1, and B then sets m_IsActive. A's
// report lowers the count to 0 and returns. When B is closed the count is 1 again with m_IsActive
// false, so B's report lowers it and goes on to the cleanup. A report with the count at 0 also
// cleans up, which covers a movie that closes without being told to.
void ModuleTRCPopup::ScreenIsClosed()
{
    // The report of a close sent for a popup since replaced arrives after the
    // new one opened: it is used up and the new popup stays up.
    if (m_ClosesSent > 0)
    {
        --m_ClosesSent;
        if (m_IsActive)
            return;
    }
    m_OkToPoll = false;
    // Stays true between the sent close and this report, so IsHighPriorityPopupVisible still holds
    // while the movie is closing.
    m_ScreenIsVisible = false;
    m_IsActive = false;
    if (!PauseScreenActive())
        UIScreenManager::b_enableKyvInput = true;
}

bool ModuleTRCPopup::IsShownOnScreen() const
{
    return m_IsActive && m_ScreenIsVisible && UIScreenManager::HasScreenMovie(kScreenId);
}

void ModuleTRCPopup::ShowDiskIcon()
{
    Call("ShowDiskIcon");
}

void ModuleTRCPopup::FadeDiskIcon()
{
    Call("FadeDiskIcon");
}

void ModuleTRCPopup::ShowLowBatteryIcon(u32 controller, bool critical)
{
    // The two "%d" are written without a separator, and the flag is passed as 1 or 0 to match the
    // second.
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "ShowLowBattery", "%d%d",
                                                   static_cast<int>(controller), critical ? 1 : 0);
}

void ModuleTRCPopup::HideLowBatteryIcon(u32 controller)
{
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "HideLowBattery", "%d",
                                                   static_cast<int>(controller));
}

ModuleControllerChangedPopup::ModuleControllerChangedPopup(BlueprintModuleBase* blueprint, Entity& entity)
    : ModuleKyvScreenBase(blueprint, entity)
{
    s_pModule = this;
}

ModuleControllerChangedPopup::~ModuleControllerChangedPopup()
{
    // One UnpauseGame for each bit still set: with controllers 0 and 2 holding a pause, two calls
    // are made.
    if (ManagerEntity* entities = ManagerEntity::GetSingleton())
        for (size_t pauses = m_PausedFor.count(); pauses > 0; --pauses)
            entities->UnpauseGame();
    if (s_pModule == this)
        s_pModule = nullptr;
}

ModuleBase* BlueprintModuleControllerChangedPopup::InstantiateModule(Entity& entity)
{
    return new ModuleControllerChangedPopup(this, entity);
}

BlueprintModuleBase* BlueprintModuleControllerChangedPopup::Construct()
{
    return ConstructBlueprintModule<BlueprintModuleControllerChangedPopup>(
        "GeneratedBlueprintModuleControllerChangedPopup");
}

void ModuleControllerChangedPopup::LoadPostProcess()
{
    for (const KilnorMessage::KilnorMessage id :
         {KilnorMessage::MESSAGE_CONTROLLER_CHANGED_STARTSCREEN, KilnorMessage::MESSAGE_STARTLOADINGSCREEN,
          KilnorMessage::MESSAGE_STOPLOADINGSCREEN, KilnorMessage::MESSAGE_PAUSESIMULATION,
          KilnorMessage::MESSAGE_BEGINSIMULATION})
        m_Entity.DoRegisterForMessage(id, this);
}

bool ModuleControllerChangedPopup::GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out)
{
    return ScreenModules::GetBaseScriptData<ModuleKyvScreenBase>(*this, "ModuleControllerChangedPopupGet",
                                                                 typeHash, attribute, out);
}

bool ModuleControllerChangedPopup::SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value)
{
    return ScreenModules::SetBaseScriptData<ModuleKyvScreenBase>(*this, "ModuleControllerChangedPopupSet",
                                                                 typeHash, attribute, value);
}

bool ModuleControllerChangedPopup::HandleMessage(const Message& message, u32)
{
    switch (message.GetId())
    {
    case KilnorMessage::MESSAGE_CONTROLLER_CHANGED_STARTSCREEN:
        if (const ControllerChangedData* change = GetPayload<ControllerChangedData>(message))
            return ControllerChanged(*change);
        // Reports the message as not handled when the payload is missing.
        return false;
    case KilnorMessage::MESSAGE_STARTLOADINGSCREEN:
        m_AreWeInALoadingScreen = true;
        ChapterStateChanged();
        break;
    case KilnorMessage::MESSAGE_STOPLOADINGSCREEN:
        m_AreWeInALoadingScreen = false;
        ChapterStateChanged();
        break;
    case KilnorMessage::MESSAGE_PAUSESIMULATION:
        m_SimulationPaused = true;
        ChapterStateChanged();
        break;
    case KilnorMessage::MESSAGE_BEGINSIMULATION:
        m_SimulationPaused = false;
        ChapterStateChanged();
        break;
    default:
        break;
    }
    return true;
}

// Each loading or pause message, the ending ones included, starts the count again from zero. Until
// the first of them arrives m_PastIntroInGame keeps its initial true, and a notice is shown
// without waiting.
void ModuleControllerChangedPopup::ChapterStateChanged()
{
    m_FramesIntoChapter = 0;
    m_PastIntroInGame = false;
}

bool ModuleControllerChangedPopup::ControllerMatters(u32 controller)
{
    const InputManManager* input = InputManManager::GetSingleton();
    if (input == nullptr || controller >= kControllers)
        return false;
    // -1 means no player is on this controller, so losing it concerns nobody.
    const s32 player = input->GetPlayerIndexFromControllerIndex(static_cast<s32>(controller));
    if (player == -1)
        return false;
    const bool active = static_cast<s32>(controller) == InputManManager::mActiveController;
    const Tenz::cTQCGameState* game = GameState();
    if (game == nullptr)
    {
        // Outside a game the landing screen's seats count too.
        const ModulePreGameLandingScreen* landing = ModulePreGameLandingScreen::GetModule();
        return active || (landing != nullptr &&
                          landing->m_CurrentScreenState != ModulePreGameLandingScreen::SCREENSTATE_INVALID &&
                          landing->IsControllerInUse(controller));
    }
    // A game with at most one player looks only at the active controller and does not ask what
    // type the player is.
    if (game->GetNumPlayers() <= 1)
        return active;
    // The player index comes from the input manager and may lie beyond the players of this game,
    // so it is checked before GetPlayer.
    if (player < 0 || static_cast<u32>(player) >= game->GetNumPlayers())
        return false;
    const Tenz::cTQPlayerState* owner = game->GetPlayer(player);
    return owner != nullptr && owner->GetPlayerType() == Tenz::ePT_Human && owner->IsInPlay();
}

// False is returned only before the title screen is passed; an event that is ignored later still
// counts as handled.
bool ModuleControllerChangedPopup::ControllerChanged(const ControllerChangedData& change)
{
    const ManagerTenuraGameLauncher* launcher = ManagerTenuraGameLauncher::GetSingleton();
    if (launcher == nullptr || !launcher->m_PassedTitleScreen)
        return false;
    const u32 k = change.m_DeviceInfo.mnIndex;
    if (k >= kControllers)
        return true;
    if (!change.m_Available)
    {
        // A set bit in m_ControllerConnectedFlags means the controller is gone and has a notice
        // shown or waiting. A repeated loss therefore opens no second notice.
        if (m_ControllerConnectedFlags[k] || !ControllerMatters(k))
            return true;
        m_ControllerConnectedFlags[k] = true;
        m_QueuePauseControllerFlags[k] = false;
        // An online game shows the notice straight away and takes no pause.
        if (IsOnline())
            ShowNotice(k);
        else if (m_PastIntroInGame)
        {
            ShowNotice(k);
            PauseForNotice(k);
        }
        else
            m_QueuePauseControllerFlags[k] = true;
        return true;
    }
    // A return matters only after a recorded loss. Without this test the close sound would play
    // for a controller that never had a notice.
    if (!m_ControllerConnectedFlags[k])
        return true;
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreen, "RemoveDisconnectPopup", "%d",
                                                   static_cast<int>(k));
    ScreenModules::PlayUiSound(TenuraAudioEvent::UISFX_POPUP_WINDOW_CLOSE);
    m_ControllerConnectedFlags[k] = false;
    // Drops a notice still waiting, so that Update does not show it after the controller is back.
    m_QueuePauseControllerFlags[k] = false;
    // A notice that never paused (online, or still waiting for play) takes
    // back no pause: it would resume a game another notice holds.
    if (!IsOnline() && m_HaveWePausedGame)
    {
        ManagerEntity* entities = ManagerEntity::GetSingleton();
        // With controllers 0 and 2 both holding a pause, the return of 0 gives back one, and
        // m_HaveWePausedGame stays true because the bit of 2 is still set. The return of 2 gives
        // back the other and clears it.
        if (m_PausedFor[k] && entities != nullptr)
            entities->UnpauseGame();
        m_PausedFor[k] = false;
        if (m_ControllerConnectedFlags.none())
            m_HaveWePausedGame = false;
    }
    return true;
}

void ModuleControllerChangedPopup::PauseForNotice(u32 controller)
{
    m_HaveWePausedGame = true;
    ManagerEntity* entities = ManagerEntity::GetSingleton();
    // The bit is set only once a pause was really taken, and at most one is taken per controller,
    // so the later UnpauseGame calls match the PauseGame calls.
    if (entities == nullptr || m_PausedFor[controller])
        return;
    entities->PauseGame(true);
    m_PausedFor[controller] = true;
}

// When the text is missing or cannot be formatted, the notice is still shown with an empty
// message.
void ModuleControllerChangedPopup::ShowNotice(u32 controller)
{
    const KESTRA::CLexmoorDataBase* texts = KESTRA::CLexmoorDataBase::GetSingleton();
    const char16_t* format =
        texts != nullptr ? texts->GetLocalizedString("T_ControllerRemoved", "FrontEnd") : nullptr;
    char16_t text[kMessageChars];
    // The text counts controllers from 1 while the movie counts from 0: controller 0 is named as 1
    // in the message and passed as 0 to the movie.
    if (format == nullptr ||
        !Tenz::Locale::Format(text, kMessageChars, format,
                              {Tenz::Locale::IntParam(static_cast<s32>(controller + 1))}))
        text[0] = 0;
    char narrow[kMessageChars];
    m_Message = ConvertWideToAscii(text, narrow, sizeof narrow) ? narrow : "";
    ScreenModules::PlayUiSound(TenuraAudioEvent::UISFX_POPUP_WINDOW_OPEN);
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreen, "ShowDisconnectPopup", "%d%s",
                                                   static_cast<int>(controller), m_Message.c_str());
    Activate(false);
}

void ModuleControllerChangedPopup::RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel)
{
    sleepFrames = 0;
    channel = UpdateChannelId::CHANNEL_UPDATE_BEGIN;
}

s32 ModuleControllerChangedPopup::Update(const cTime& time)
{
    static_cast<void>(ModuleKyvScreenBase::Update(time));
    // Online frames are not counted, and a notice left waiting stays so until the game is no
    // longer online.
    if (!IsActivated() || IsOnline())
        return 0;
    // Frames under a loading screen or a pause do not count, because the tests before the
    // increment stop it. The 31st counted frame only sets m_PastIntroInGame, and the waiting
    // notices appear on the next Update.
    if (m_PastIntroInGame)
    {
        for (u32 k = 0; k < kControllers; ++k)
            if (m_QueuePauseControllerFlags[k] && m_ControllerConnectedFlags[k])
            {
                ShowNotice(k);
                PauseForNotice(k);
            }
        // Cleared after the loop so that each waiting notice is shown once.
        m_QueuePauseControllerFlags.reset();
    }
    else if (!m_AreWeInALoadingScreen && !m_SimulationPaused && ++m_FramesIntoChapter > kIntroFrames)
        m_PastIntroInGame = true;
    return 0;
}

} // namespace Entities

namespace Mirel::UI
{

namespace
{

using Entities::ModuleTRCPopup;
using ScreenNatives::IntArgument;
using ScreenNatives::Undefined;

// Has a function of its own because the UI manager must be told as well, after the module has
// updated its state.
KyvValue* ScreenIsClosed(KyvValue*, int)
{
    if (ModuleTRCPopup* popup = ModuleTRCPopup::GetModule())
    {
        popup->ScreenIsClosed();
        UIScreenManager::SetUiScreenFinishedClosing(ModuleTRCPopup::kScreenId);
    }
    return Undefined();
}

} // namespace

void UITrcPopup::Initialize()
{
    using M = ModuleTRCPopup;
    // The last argument of Forward matches the number of arguments the method takes: none for
    // ScreenIsReady, one for the index of PopupButtonPressed.
    static constexpr ScreenNatives::Native kNatives[] = {
        {"PlaySound", &ScreenNatives::PlaySound},
        {"ScreenIsReady", &ScreenNatives::Forward<M, &M::ScreenIsReady, 0>},
        {"ScreenIsClosed", &ScreenIsClosed},
        {"PopupButtonPressed", &ScreenNatives::Forward<M, &M::PopupButtonPressed, 1>},
    };
    ScreenNatives::SetFunctions(*this, kNatives);
}

bool UITrcPopup::RegisterExtension()
{
    return ScreenNatives::RegisterExtension<UITrcPopup>();
}

} // namespace Mirel::UI
