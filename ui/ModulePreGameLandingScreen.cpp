/*
 * Runs the offline pre-game screen, from the launch message to the seats handed to the game
 * launcher. A launch message opens the movie, whose natives at the end of the file report the seat
 * types and page changes back to the module. From then on Update polls the controllers, turns
 * presses into token, avatar, join, ready and back actions, and loads the preview pictures. Once
 * the seated humans are ready, the movie shows a timer and reports it, Update counts it down, and
 * SaveOutTokenInfo fills the launcher and closes the screen. The arrays indexed by seat and the
 * controller-to-seat mapping are shared by these steps.
 */
#include "ui/ModulePreGameLandingScreen.h"

#include <cstdio>

#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/KilnorMessage.h"
#include "foundation/services/RandomNumberManager.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/Tenura.h"
#include "game/world/ManagerAvatarRendererConsole.h"
#include "game/world/ManagerTenuraKyv.h"
#include "input/InputManManager.h"
#include "platform/sc/SC.h"
#include "rules/state/TenuraProfileManager.h"
#include "text/StringManager.h"
#include "ui/ModuleMenuMain.h"
#include "ui/ModuleSystemPopups.h"
#include "ui/ScreenModuleSupport.h"
#include "ui/ScreenNatives.h"
#include "ui/UIScreenManager.h"

namespace Entities
{

using Jx::Input::InputManManager;

namespace
{

using Mirel::UI::UIScreenManager;
using Self = ModulePreGameLandingScreen;

// Outside the seats' preview slots: the avatar preview character of a seat
// takes its seat's slot.
constexpr u32 kControllers = Self::kSeats;

void PlayUiSound(s32 sound)
{
    UIScreenManager::PlaySound(sound);
}

void PlayAudio(TenuraAudioEvent::TenuraAudioEvent event)
{
    ScreenModules::PlayUiSound(event);
}

constexpr s32 kOfflineSelectTokens = 24;
constexpr s32 kOfflineSetupPlayers = 25;

void PushMenuState(s32 state)
{
    if (ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton())
        kyv->PushMenuState(state);
}

void PopMenuState(s32 state)
{
    if (ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton())
        static_cast<void>(kyv->PopMenuState(state));
}

// The id of a dynamic string that holds a player's name. The number counts from 1, so seat 0 has
// "T_Player1"; callers add the 1 themselves.
std::string SeatText(u32 number)
{
    char id[16];
    std::snprintf(id, sizeof(id), "T_Player%u", number);
    return id;
}

// Gives 0 without a launcher, so a count other than 0 also proves that the launcher exists.
// UpdateToken relies on this.
u32 TokenCount()
{
    const ManagerTenuraGameLauncher* launcher = ManagerTenuraGameLauncher::GetSingleton();
    return launcher != nullptr ? static_cast<u32>(launcher->m_TokenInfos.size()) : 0;
}

} // namespace

// Stands outside the unnamed namespace because the movie natives at the end of the file ask it
// too. Without a launcher the answer is offline.
bool IsLauncherOnline()
{
    const ManagerTenuraGameLauncher* launcher = ManagerTenuraGameLauncher::GetSingleton();
    return launcher != nullptr && launcher->m_IsOnlineGame;
}

KILNOR_MODULE_FACTORY(BlueprintModulePreGameLandingScreen, ModulePreGameLandingScreen)

ModulePreGameLandingScreen::ModulePreGameLandingScreen(BlueprintModuleBase* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity)
{
    // The newest instance becomes the one GetModule hands to the natives.
    m_PreGameLandingScreenModule = this;
    ++m_InstanceCount;
}

ModulePreGameLandingScreen::~ModulePreGameLandingScreen()
{
    // Cleared only if this instance is still the registered one; otherwise destroying an older
    // instance would cut the natives off from a newer one.
    if (m_PreGameLandingScreenModule == this)
        m_PreGameLandingScreenModule = nullptr;
    --m_InstanceCount;
    DestroyAllPreviewMaterials();
    if (ManagerAvatarRendererConsole* avatars = ManagerAvatarRendererConsole::GetSingleton())
        avatars->DeInitPreviewCharacters();
}

void ModulePreGameLandingScreen::LoadPostProcess()
{
    ManagerTenuraKyv::EnableReplacementTextures();
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_LAUNCH_PREGAMELANDINGSCREEN, this);
}

// Opens the screen for an offline game; other messages, and a launch while the shell is online,
// are ignored and still answered true. m_IsActive is not set here, so Update does no work on the
// first page until the movie calls SetupComplete.
bool ModulePreGameLandingScreen::HandleMessage(const Message& message, u32)
{
    if (message.GetId() != KilnorMessage::MESSAGE_LAUNCH_PREGAMELANDINGSCREEN)
        return true;
    const Tenura* shell = Tenura::GetSingleton();
    if (shell != nullptr && shell->IsOnlineGame())
        return true;
    SetOnlineGame(false);
    m_CurrentScreenState = SCREENSTATE_GAMESETUP;
    PushMenuState(kOfflineSetupPlayers);
    OpenScreen();
    return true;
}

bool ModulePreGameLandingScreen::GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out)
{
    return ScreenModules::GetBaseScriptData<ModuleBase>(*this, "ModulePreGameLandingScreenGet", typeHash,
                                                        attribute, out);
}

bool ModulePreGameLandingScreen::SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value)
{
    return ScreenModules::SetBaseScriptData<ModuleBase>(*this, "ModulePreGameLandingScreenSet", typeHash,
                                                        attribute, value);
}

void ModulePreGameLandingScreen::Call(const char* function) const
{
    UIScreenManager::CallKyvFunctionNoArg(kScreenId, function);
}

void ModulePreGameLandingScreen::CallInt(const char* function, s32 value) const
{
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, function, "%d", static_cast<int>(value));
}

void ModulePreGameLandingScreen::CallIntInt(const char* function, s32 a, s32 b) const
{
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, function, "%d%d", static_cast<int>(a),
                                                   static_cast<int>(b));
}

// The controller of player index 0. A missing input manager, a negative index or one beyond the
// last controller gives 0, so the result is within the mapping array and OpenScreen indexes with
// it unchecked.
u32 ModulePreGameLandingScreen::PlayerOneController()
{
    const InputManManager* input = InputManManager::GetSingleton();
    const s32 controller = input != nullptr ? input->GetControllerIndexFromPlayerIndex(0) : 0;
    return controller >= 0 && static_cast<u32>(controller) < kControllers ? static_cast<u32>(controller) : 0;
}

// Gives kNoSeat both for a controller that has not joined and for an index out of range. Callers
// must test for it before they index a seat array with the result.
s32 ModulePreGameLandingScreen::SeatOf(u32 controller) const
{
    return controller < kControllers ? m_ControllerToCurrentSlotMapping[controller] : kNoSeat;
}

bool ModulePreGameLandingScreen::IsControllerInUse(u32 controller) const
{
    return SeatOf(controller) != kNoSeat;
}

// An empty seat counts as well as a taken one, because a person can still join it. An INVALID_SLOT
// seat is neither for a human nor for a computer player.
bool ModulePreGameLandingScreen::IsThisSlotForHuman(u32 seat) const
{
    return seat < kSeats && (m_PlayerState[seat] == EMPTY_SLOT || m_PlayerState[seat] == HUMAN);
}

// A range test, so the computer levels must stay next to one another in the enum, with EASY_AI
// lowest and HARD_AI highest.
bool ModulePreGameLandingScreen::IsThisSlotAI(u32 seat) const
{
    return seat < kSeats && m_PlayerState[seat] >= EASY_AI && m_PlayerState[seat] <= HARD_AI;
}

// The asking seat is left out, so its own token does not count as taken and a search that goes
// round the whole list can come back to it.
bool ModulePreGameLandingScreen::IsTokenInUse(s32 seat, u32 token) const
{
    for (u32 other = 0; other < kSeats; ++other)
        if (static_cast<s32>(other) != seat && m_CurrentlySelectedToken[other].tokenId == token)
            return true;
    return false;
}

u32 ModulePreGameLandingScreen::NumPersonasUsed() const
{
    u32 used = 0;
    for (s32 persona : personaMapping)
        used += persona != kNoPersona ? 1 : 0;
    return used;
}

// The comparison keeps the unsigned subtraction from wrapping: with 2 stored personas and 3 mapped
// the answer is 0, not a huge number.
u32 ModulePreGameLandingScreen::NumPersonasLeft() const
{
    const u32 used = NumPersonasUsed();
    return m_NumberPersonas > used ? m_NumberPersonas - used : 0;
}

// Unlike IsTokenInUse this does not leave out the asking seat, so a seat's present persona counts
// as used and a step always lands on a different one.
bool ModulePreGameLandingScreen::IsPersonaSelectionUsed(s32 index) const
{
    for (s32 persona : personaMapping)
        if (persona != kNoPersona && persona == index)
            return true;
    return false;
}

// Computer and empty seats are passed over, and with no human seated the answer is true. Callers
// therefore also ask for more than one used seat before they start the game.
bool ModulePreGameLandingScreen::AllHumansReady() const
{
    for (u32 seat = 0; seat < kSeats; ++seat)
        if (m_PlayerState[seat] == HUMAN && m_SlotState[seat] != kSlotReady)
            return false;
    return true;
}

// Only asks the movie to show the timer. The clock starts in StartCountDownTimer, when the movie
// reports the timer on screen. m_StartTimerCalled keeps Update from asking again on the next
// frames.
void ModulePreGameLandingScreen::ShowCountDown()
{
    m_CountDownSeconds = 3;
    CallInt("SetGameTimer", 3);
    m_StartTimerCalled = true;
    Call("ShowGameTimer");
}

// Opens the seat for a new player. The avatar flag and the persona mapping are not touched here;
// OpenScreen and the leaving branch of HandleBackButton clear those.
void ModulePreGameLandingScreen::ResetSeat(u32 seat)
{
    m_PlayerState[seat] = EMPTY_SLOT;
    // Must come before the selection is replaced, since the selection holds the only handles
    // through which the pictures can be destroyed.
    DestroyPreviewMaterials(seat);
    m_CurrentlySelectedToken[seat] = TokenSelection();
    m_SlotState[seat] = kSlotOpen;
}

void ModulePreGameLandingScreen::ResetAllSeats()
{
    for (u32 seat = 0; seat < kSeats; ++seat)
    {
        ResetSeat(seat);
        // Controllers and seats are equal in number, so one loop index serves the arrays of both.
        m_ControllerToCurrentSlotMapping[seat] = kNoSeat;
        m_AnalogPressedX[seat] = false;
        m_AnalogPressedY[seat] = false;
        m_KeyHeldTimerX[seat].Reset();
        m_KeyHeldTimerY[seat].Reset();
        m_LastButtonPress[seat] = TOKENSELECT_INVALID;
    }
    m_NumUsedSlots = 0;
}

// Puts player one in seat 0, clears what the seats kept of avatars and names, and sends the movie
// its opening state. It is used for the launch and again when player one backs out of token
// selection, so it must not rely on a fresh module.
void ModulePreGameLandingScreen::OpenScreen()
{
    m_NumUsedSlots = 1;
    m_PlayerState[0] = HUMAN;
    m_SlotState[0] = kSlotChoosing;
    m_CurrentlySelectedToken[0] = TokenSelection();
    m_ControllerToCurrentSlotMapping[PlayerOneController()] = 0;
    PushMenuState(kOfflineSetupPlayers);
    for (u32 seat = 0; seat < kSeats; ++seat)
    {
        m_AvatarEnabled[seat] = false;
        personaMapping[seat] = kNoPersona;
        // Drops names stored for an earlier selection, so they cannot show up beside a seat that
        // has no token yet.
        StringManager::Manager::GetMe()->RemoveDynamicString(SeatText(seat + 1).c_str());
    }
    const TenuraProfileManager* profiles = TenuraProfileManager::GetSingleton();
    // Avatars need the persona purchase in the profile and, below, a persona database that is not
    // corrupt. When this is false, ToggleAvatar and the left and right presses do nothing.
    m_AllowPersonas = profiles != nullptr && profiles->GetSlot()->mPersonaPurchased;
    ManagerAvatarRendererConsole* avatars = ManagerAvatarRendererConsole::GetSingleton();
    if (avatars != nullptr && avatars->IsPersonaDatabaseCorrupt())
        m_AllowPersonas = false;
    const Tenura* shell = Tenura::GetSingleton();
    SetTutorial(shell != nullptr && shell->IsTutorialEnabled());
    Call("OpenScreen");
    m_NumberPersonas = 0;
    if (avatars != nullptr)
    {
        static_cast<void>(avatars->InitPreviewCharacters());
        // Read after the preview characters are set up. The count limits FreePersona's search, and
        // 0 also turns ToggleAvatar off.
        m_NumberPersonas = avatars->GetNumStoredPersonas();
    }
    if (m_NumberPersonas != 0 && m_AllowPersonas)
        CallInt("SetPersonas", 1);
}

// Takes the movie's choice for seats 1 to 3; seat 0 is always player one. Computer seats are ready
// at once and count as used, while a seat open to a person counts only when somebody joins. With
// one computer player and two open seats, m_NumUsedSlots becomes 2. The computer players get their
// tokens later, in SaveOutTokenInfo.
void ModulePreGameLandingScreen::SetupComplete(s32 seat1, s32 seat2, s32 seat3)
{
    m_PlayerState[0] = HUMAN;
    m_SlotState[0] = kSlotChoosing;
    m_CurrentlySelectedToken[0] = TokenSelection();
    m_NumUsedSlots = 1;
    const s32 types[] = {seat1, seat2, seat3};
    for (u32 seat = 1; seat < kSeats; ++seat)
    {
        const s32 type = types[seat - 1];
        // The number comes from the movie, so a value outside the enum becomes INVALID_SLOT
        // instead of being cast to a state that does not exist.
        m_PlayerState[seat] =
            type >= EMPTY_SLOT && type <= INVALID_SLOT ? static_cast<TokenSlotState>(type) : INVALID_SLOT;
        m_CurrentlySelectedToken[seat] = TokenSelection();
        if (IsThisSlotAI(seat))
        {
            m_SlotState[seat] = kSlotReady;
            ++m_NumUsedSlots;
            DisplayPlayerName(seat);
        }
        else if (IsThisSlotForHuman(seat))
            m_SlotState[seat] = kSlotOpen;
    }
    // From here on Update gets past its early return and polls the controllers.
    m_IsActive = true;
    Call("OpenTokenSelect");
    PushMenuState(kOfflineSelectTokens);
}

// The down press gives seat 0 its first token: the seat has none after SetupComplete, so the
// search starts at token 0 and takes the first that is free.
void ModulePreGameLandingScreen::StartTokenSelectMode()
{
    UpdateToken(0, TOKENSELECT_DOWN_BUTTON);
    if (m_ControllerMode != CONTROLLERMODE_MULTIPLE_CONTROLLER)
        return;
    // Update answers -1 as long as the screen is not active, so the module has to be woken for the
    // polling to start.
    m_Entity.WakeFromSleep(this);
    m_CurrentScreenState = SCREENSTATE_TOKENSELECT;
    PushMenuState(kOfflineSelectTokens);
}

// The player left the first page. The button is only noted here; ScreenIsClosed passes it on when
// the movie has finished closing.
void ModulePreGameLandingScreen::CancelSetup()
{
    m_CloseScreenButton = Tenz::PREGAME_LANDINGSCREEN_BACKBUTTON;
    m_CurrentScreenState = SCREENSTATE_GAMESETUP;
    ResetAllSeats();
    PopMenuState(kOfflineSetupPlayers);
}

// Hides the avatars and tells the movie to close. The preview pictures stay until the movie
// reports itself closed, because it may still draw them while it closes.
void ModulePreGameLandingScreen::CloseScreen()
{
    for (u32 seat = 0; seat < kSeats; ++seat)
        Mirel::UI::UIMenuBackground::HideAvatar(static_cast<s32>(seat));
    m_IsActive = false;
    m_CurrentScreenState = SCREENSTATE_INVALID;
    Call("CloseScreen");
}

// The last button tells the rest of the menus which way the screen was left: CancelSetup sets the
// back button, SaveOutTokenInfo the accept button.
void ModulePreGameLandingScreen::ScreenIsClosed()
{
    if (ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton())
        static_cast<void>(kyv->SetLastButtonPressed(m_CloseScreenButton));
    DestroyAllPreviewMaterials();
}

// The seat number comes from the movie and is checked before it is used as an index. The pictures
// go first, then the selection with their handles.
void ModulePreGameLandingScreen::SlotIsClosed(s32 seat)
{
    if (seat < 0 || static_cast<u32>(seat) >= kSeats)
        return;
    DestroyPreviewMaterials(static_cast<u32>(seat));
    m_CurrentlySelectedToken[seat] = TokenSelection();
}

// Makes the character picture and the token picture of the seat's token and assigns them to the
// seat's two replacement slots; seat 2 uses the third slot of both groups. The token's preview
// must be loaded before this is called.
void ModulePreGameLandingScreen::BuildPreviewMaterials(u32 seat)
{
    const ManagerTenuraGameLauncher* launcher = ManagerTenuraGameLauncher::GetSingleton();
    TokenSelection& selection = m_CurrentlySelectedToken[seat];
    if (launcher == nullptr || selection.tokenId >= launcher->m_TokenInfos.size())
        return;
    const TokenInformation& token = launcher->m_TokenInfos[selection.tokenId];
    // The table holds references into the seat's selection, so the loop below writes the new
    // handles straight into it.
    const struct
    {
        const std::string& texture;
        s16& material;
        s32& textureHandle;
        s32 slot;
    } pictures[] = {
        {token.previewCharacterTextureName, selection.charMaterialHandle, selection.charTextureHandle,
         kFirstCharacterPreviewSlot + static_cast<s32>(seat)},
        {token.previewTextureName, selection.materialHandle, selection.textureHandle,
         kFirstTokenPreviewSlot + static_cast<s32>(seat)},
    };
    for (const auto& picture : pictures)
    {
        static_cast<void>(
            ManagerTenuraKyv::DestroyReplacementMaterial(picture.material, picture.textureHandle));
        // The old handles are dead after the destroy. Setting them to -1 means that a failed build
        // does not leave them behind to be destroyed a second time.
        picture.material = -1;
        picture.textureHandle = -1;
        // A failed build is tried once more at once; if that fails too, the slot is assigned
        // whatever the handles hold then.
        if (!ManagerTenuraKyv::BuildReplacementMaterial(picture.texture.c_str(), picture.material,
                                                        picture.textureHandle))
            static_cast<void>(ManagerTenuraKyv::BuildReplacementMaterial(
                picture.texture.c_str(), picture.material, picture.textureHandle));
        static_cast<void>(ManagerTenuraKyv::AssignReplacementTexture(picture.slot, picture.material,
                                                                     picture.textureHandle));
    }
}

void ModulePreGameLandingScreen::DestroyPreviewMaterials(u32 seat)
{
    // Handles of no picture are refused, and nothing happens.
    TokenSelection& selection = m_CurrentlySelectedToken[seat];
    static_cast<void>(
        ManagerTenuraKyv::DestroyReplacementMaterial(selection.materialHandle, selection.textureHandle));
    static_cast<void>(ManagerTenuraKyv::DestroyReplacementMaterial(selection.charMaterialHandle,
                                                                   selection.charTextureHandle));
    // Marks the pictures as gone, so a later call for the same seat, such as the one from
    // ScreenIsClosed after SlotIsClosed, does not pass the old handles again.
    selection.materialHandle = selection.charMaterialHandle = -1;
    selection.textureHandle = selection.charTextureHandle = -1;
}

void ModulePreGameLandingScreen::DestroyAllPreviewMaterials()
{
    for (u32 seat = 0; seat < kSeats; ++seat)
        DestroyPreviewMaterials(seat);
}

void ModulePreGameLandingScreen::SetTutorial(bool on)
{
    CallInt("SetTutorial", on ? 1 : 0);
}

// Writes to the shell only on a real change, so a movie that reports the present setting has no
// effect.
void ModulePreGameLandingScreen::TutorialSetting(bool on)
{
    Tenura* shell = Tenura::GetSingleton();
    if (shell != nullptr && shell->IsTutorialEnabled() != on)
        shell->SetTutorialEnabled(on);
}

void ModulePreGameLandingScreen::SetOnlineGame(bool on)
{
    CallInt("SetOnline", on ? 1 : 0);
}

// Called by the movie when its timer is visible, so the count and the picture begin together. The
// sound for three is played here because Update sounds only when the number falls below the 3 that
// ShowCountDown set.
void ModulePreGameLandingScreen::StartCountDownTimer()
{
    m_CurrentScreenState = SCREENSTATE_READY_AND_COUNTING_DOWN;
    m_CountDownTimer.CountDownMs(kCountDownMs);
    PlayAudio(TenuraAudioEvent::UI_BEGINGAMECOUNTDOWN_THREE);
}

// One frame: finish previews that have loaded, read the controllers, then move the start of the
// game along. The order lets a confirm press be seen by the checks below it in the same frame.
s32 ModulePreGameLandingScreen::Update(const cTime& time)
{
    // While a high priority popup is up, neither input nor the countdown is stepped.
    if (ModuleTRCPopup::IsHighPriorityPopupVisible())
        return 0;
    static_cast<void>(ModuleBase::Update(time));
    if (!IsActivated() || !m_IsActive)
        return -1;

    const ManagerTenuraGameLauncher* launcher = ManagerTenuraGameLauncher::GetSingleton();
    // Builds the pictures of a seat whose token has finished loading since the last frame.
    // RefreshPreview clears both flags when it asks for a load, and materialLoaded then keeps the
    // build from being repeated each frame.
    for (TokenSelection& selection : m_CurrentlySelectedToken)
    {
        if (selection.tokenId == kNoToken || launcher == nullptr)
            continue;
        const bool ready = launcher->IsTokenPreviewReady(selection.tokenId);
        if (ready && !selection.previewLoaded && !selection.materialLoaded)
        {
            // The seat number is the distance of the element from the start of the array.
            BuildPreviewMaterials(static_cast<u32>(&selection - m_CurrentlySelectedToken));
            selection.materialLoaded = true;
        }
        selection.previewLoaded = ready;
    }

    if (const InputManManager* input = InputManManager::GetSingleton())
    {
        static constexpr struct
        {
            u32 slot;
            TokenSelectButtonPress press;
        } kButtons[] = {{INPUT_UP, TOKENSELECT_UP_BUTTON},
                        {INPUT_DOWN, TOKENSELECT_DOWN_BUTTON},
                        {INPUT_LEFT, TOKENSELECT_LEFT_BUTTON},
                        {INPUT_RIGHT, TOKENSELECT_RIGHT_BUTTON},
                        {INPUT_ACCEPT, TOKENSELECT_CONFIRM_BUTTON},
                        {INPUT_BACK, TOKENSELECT_BACK_BUTTON},
                        {INPUT_AVATAR, TOKENSELECT_TOGGLE_AVATAR},
                        {INPUT_SWITCH_TYPE, TOKENSELECT_SWITCH_PLAYER_TYPE_BUTTON}};
        // Controllers without a seat are read too, since the switch type button is how a new
        // player joins.
        for (u32 controller = 0; controller < kControllers; ++controller)
        {
            const Jx::Input::ControllerState& state = input->GetControllerState(controller);
            bool pressed = false;
            // One press per controller and frame: the first match in the table wins, so up
            // together with accept counts as up.
            for (const auto& button : kButtons)
                if (ScreenInput::ButtonPressed(state, button.slot))
                {
                    m_LastButtonPress[controller] = button.press;
                    pressed = true;
                    break;
                }
            const TokenSelectButtonPress before = m_LastButtonPress[controller];
            // The field is emptied so that a stick press can be told from none. A stick that fires
            // replaces the button found above; otherwise the button is put back. The Y axis is
            // read last, so a fresh diagonal push acts as up or down.
            m_LastButtonPress[controller] = TOKENSELECT_INVALID;
            ReadStick(controller, INPUT_STICK_X, true);
            ReadStick(controller, INPUT_STICK_Y, false);
            if (m_LastButtonPress[controller] != TOKENSELECT_INVALID)
                pressed = true;
            else
                m_LastButtonPress[controller] = before;
            // The last press stays stored from frame to frame, so only the local flag shows that
            // it is new. Without the test an old press would act again every frame.
            if (pressed)
                UpdateButtonToActionMapping(controller, m_LastButtonPress[controller]);
        }
    }

    // Catches the case where everybody becomes ready without a confirm press. If player one and a
    // computer player are ready and a third, still choosing, leaves, the used seats drop from 3 to
    // 2 and the timer is asked for here. After a confirm press the state has already changed, so
    // this does not ask twice.
    if (m_CurrentScreenState == SCREENSTATE_TOKENSELECT && AllHumansReady() && m_NumUsedSlots > 1 &&
        !m_StartTimerCalled)
        ShowCountDown();

    if (m_CurrentScreenState == SCREENSTATE_READY_AND_COUNTING_DOWN &&
        m_CountDownTimer.m_State == GameTimer::STATE_COUNTING_DOWN)
    {
        m_CountDownTimer.Update();
        // The number shown is one less than the whole seconds left, and it is sent only when it
        // falls. With 3900 ms left, 3 - 1 = 2 is below 3 and is shown; with 2999 ms left, 1 is
        // shown.
        const u32 seconds = static_cast<u32>(static_cast<f32>(m_CountDownTimer.m_Time) / 1000.0f);
        if (seconds - 1 < m_CountDownSeconds)
        {
            m_CountDownSeconds = seconds - 1;
            if (m_CountDownSeconds == 3)
                PlayAudio(TenuraAudioEvent::UI_BEGINGAMECOUNTDOWN_THREE);
            else if (m_CountDownSeconds == 2)
                PlayAudio(TenuraAudioEvent::UI_BEGINGAMECOUNTDOWN_TWO);
            else if (m_CountDownSeconds == 1)
                PlayAudio(TenuraAudioEvent::UI_BEGINGAMECOUNTDOWN_ONE);
            CallInt("UpdateGameTimer", static_cast<s32>(m_CountDownSeconds));
        }
        // The count ends with two seconds still on the clock, after the 1 has been shown, so the
        // timer's length includes these two seconds.
        if (static_cast<f32>(m_CountDownTimer.m_Time) / 1000.0f <= 2.0f)
        {
            m_CountDownTimer.Reset();
            m_CurrentScreenState = SCREENSTATE_READY_AND_GO;
            m_StartTimerCalled = false;
            Call("HideGameTimer");
        }
    }

    // Reached in the same frame in which the count ends. SaveOutTokenInfo closes the screen, which
    // changes the state and clears m_IsActive, so with a launcher present this runs once.
    if (m_CurrentScreenState == SCREENSTATE_READY_AND_GO)
    {
        u32 humans = 0;
        for (TokenSlotState type : m_PlayerState)
            humans += type == HUMAN ? 1 : 0;
        SaveOutTokenInfo(humans);
    }
    return 0;
}

// Turns a stick axis into single presses. The first frame beyond the threshold fires and sets the
// held flag; while it is held, only the timer runs. Letting go clears both, so a new push fires at
// once. Positive values mean right and up.
void ModulePreGameLandingScreen::ReadStick(u32 controller, u32 axis, bool horizontal)
{
    const InputManManager* input = InputManManager::GetSingleton();
    if (input == nullptr)
        return;
    const f32 value = input->GetControllerState(controller).mState[axis];
    bool& held = horizontal ? m_AnalogPressedX[controller] : m_AnalogPressedY[controller];
    GameTimer& timer = horizontal ? m_KeyHeldTimerX[controller] : m_KeyHeldTimerY[controller];
    const bool pushed = value >= kStickThreshold || value <= -kStickThreshold;
    if (pushed && !held)
    {
        held = true;
        timer.CountDownMs(kStickRepeatMs);
        if (horizontal)
            m_LastButtonPress[controller] = value > 0.0f ? TOKENSELECT_RIGHT_BUTTON : TOKENSELECT_LEFT_BUTTON;
        else
            m_LastButtonPress[controller] = value > 0.0f ? TOKENSELECT_UP_BUTTON : TOKENSELECT_DOWN_BUTTON;
    }
    else if (pushed)
        timer.Update();
    else
    {
        held = false;
        timer.Reset();
    }
    // A held stick fires again about twice a second.
    if (timer.m_State == GameTimer::STATE_COUNTING_DOWN &&
        (horizontal ? timer.m_Time <= 50 : timer.m_Time < 50))
    {
        held = false;
        timer.Reset();
    }
}

// Decides whether a press means anything for this controller now. Token and avatar steps need a
// seat that is still choosing, confirm and back need a seat, and joining is for a controller that
// has none.
void ModulePreGameLandingScreen::UpdateButtonToActionMapping(u32 controller, TokenSelectButtonPress press)
{
    const s32 seat = SeatOf(controller);
    const bool choosing = seat != kNoSeat && m_SlotState[seat] == kSlotChoosing;
    switch (press)
    {
    case TOKENSELECT_UP_BUTTON:
        // A step waits until the shown token's preview has loaded, so quick presses do not ask for
        // a new stream while the seat's last one is still on its way. The seat is a valid index
        // here because choosing already rules out kNoSeat.
        if (choosing && m_CurrentlySelectedToken[seat].previewLoaded)
        {
            PlayUiSound(kSoundTokenUp);
            UpdateToken(seat, press);
            PlayUiSound(kSoundTokenStep);
        }
        break;
    case TOKENSELECT_DOWN_BUTTON:
        if (choosing && m_CurrentlySelectedToken[seat].previewLoaded)
        {
            UpdateToken(seat, press);
            PlayUiSound(kSoundTokenStep);
        }
        break;
    case TOKENSELECT_LEFT_BUTTON:
    case TOKENSELECT_RIGHT_BUTTON:
        if (choosing && m_AvatarEnabled[seat] && m_AllowPersonas)
            StepAvatar(static_cast<u32>(seat), press == TOKENSELECT_RIGHT_BUTTON);
        break;
    case TOKENSELECT_CONFIRM_BUTTON:
        if (seat != kNoSeat)
            HandleConfirmButton(controller);
        break;
    case TOKENSELECT_BACK_BUTTON:
        if (seat != kNoSeat)
            HandleBackButton(controller);
        break;
    case TOKENSELECT_SWITCH_PLAYER_TYPE_BUTTON:
        AddHumanPlayer(controller);
        break;
    case TOKENSELECT_TOGGLE_AVATAR:
        ToggleAvatar(controller);
        break;
    default:
        break;
    }
}

// Moves a seat to another free token, or keeps its token and only renews the name and the
// pictures, as the avatar presses need. Other presses are ignored. Tokens that are locked or held
// by another seat are skipped: from token 2, with 3 and 4 taken, down gives 5.
void ModulePreGameLandingScreen::UpdateToken(s32 seat, TokenSelectButtonPress press)
{
    if (seat < 0 || static_cast<u32>(seat) >= kSeats)
        return;
    ManagerTenuraGameLauncher* launcher = ManagerTenuraGameLauncher::GetSingleton();
    const u32 count = TokenCount();
    TokenSelection& selection = m_CurrentlySelectedToken[seat];
    // Uses the launcher without a test; this holds because it is called only when the count is not
    // 0, which needs a launcher.
    const auto taken = [&](u32 token) { return launcher->IsTokenLocked(token) || IsTokenInUse(seat, token); };
    if (count != 0 && (press == TOKENSELECT_DOWN_BUTTON || press == TOKENSELECT_UP_BUTTON ||
                       press == TOKENSELECT_RANDOM_TOKEN_ASSIGN))
    {
        // Every token tried once at most: a list without a free token leaves
        // the seat without one.
        u32 token = selection.tokenId;
        bool found = false;
        // After count steps the search is back at the seat's own token, which is not counted as
        // taken by others. A seat thus keeps its token when no other is free, unless that token is
        // locked.
        for (u32 tries = 0; tries < count && !found; ++tries)
        {
            // Both directions wrap: with 10 tokens, down from 9 gives 0 and up from 0 gives 9. A
            // seat without a token starts at the first or the last one.
            if (press == TOKENSELECT_DOWN_BUTTON)
                token = token == kNoToken ? 0 : (token + 1) % count;
            else if (press == TOKENSELECT_UP_BUTTON)
                token = token == 0 || token == kNoToken ? count - 1 : token - 1;
            else
            {
                RandomNumberManager* random = RandomNumberManager::GetSingleton();
                // Only the first try is drawn. If that token is taken, the search walks upward
                // from it, so it still meets the others in turn instead of drawing the same one
                // again.
                token = tries == 0 && random != nullptr
                            ? static_cast<u32>(random->Rand(0, static_cast<s32>(count)))
                            : (token + 1) % count;
            }
            found = !taken(token);
        }
        selection.tokenId = found ? token : kNoToken;
    }
    else if (press != TOKENSELECT_LEFT_BUTTON && press != TOKENSELECT_RIGHT_BUTTON &&
             press != TOKENSELECT_TOGGLE_AVATAR)
        return;
    // The text must be stored before the movie is given its id, and a seat without a valid token
    // keeps the name it shows.
    if (selection.tokenId < count && StorePlayerName(static_cast<u32>(seat), static_cast<u32>(seat) + 1))
        DisplayPlayerName(static_cast<u32>(seat));
    RefreshPreview(static_cast<u32>(seat));
}

// If the preview is already loaded, the pictures are built now. Otherwise the load is started and
// both flags stay false, which is what Update waits for to build them later.
void ModulePreGameLandingScreen::RefreshPreview(u32 seat)
{
    ManagerTenuraGameLauncher* launcher = ManagerTenuraGameLauncher::GetSingleton();
    TokenSelection& selection = m_CurrentlySelectedToken[seat];
    if (launcher == nullptr || selection.tokenId >= TokenCount())
        return;
    selection.previewLoaded = launcher->IsTokenPreviewReady(selection.tokenId);
    selection.materialLoaded = false;
    if (selection.previewLoaded)
    {
        BuildPreviewMaterials(seat);
        selection.materialLoaded = true;
    }
    else
        launcher->LoadTokenPreviewStream(seat, selection.tokenId);
}

// Stores the name under "T_Player" and the given number. A persona's name comes first; without
// one, the token's display name, itself a string id, is looked up. If neither gives a text, the
// stored string is left as it was. Seat and number are separate because SaveOutTokenInfo numbers
// by player: seat 2 may become the second player and be stored as "T_Player2".
bool ModulePreGameLandingScreen::StorePlayerName(u32 seat, u32 number) const
{
    const ManagerTenuraGameLauncher* launcher = ManagerTenuraGameLauncher::GetSingleton();
    const u32 token = m_CurrentlySelectedToken[seat].tokenId;
    if (launcher == nullptr || token >= launcher->m_TokenInfos.size())
        return false;
    StringManager::Manager* strings = StringManager::Manager::GetMe();
    std::u16string name;
    const ManagerAvatarRendererConsole* avatars = ManagerAvatarRendererConsole::GetSingleton();
    if (personaMapping[seat] != kNoPersona && avatars != nullptr)
        static_cast<void>(
            avatars->GetPersonaNameFromDatabaseIndex(static_cast<u32>(personaMapping[seat]), name));
    if (name.empty())
    {
        const std::string& id = launcher->m_TokenInfos[token].displayName;
        if (id.empty())
            return false;
        if (const char16_t* text = strings->GetString(id.c_str()))
            name = text;
    }
    if (name.empty())
        return false;
    return strings->AddOrUpdateDynamicString(SeatText(number).c_str(), name.c_str());
}

// The movie is given the id of the string, not its text.
void ModulePreGameLandingScreen::DisplayPlayerName(u32 seat)
{
    m_PlayerName[seat] = SeatText(seat + 1);
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetPlayerName", "%d%s", static_cast<int>(seat),
                                                   m_PlayerName[seat].c_str());
}

// Brings the movie and the menu background in line with m_AvatarEnabled, so callers change the
// flag first.
void ModulePreGameLandingScreen::DisplayAvatarData(u32 seat)
{
    const s32 on = m_AvatarEnabled[seat] ? 1 : 0;
    CallIntInt("SetAvatarUsed", static_cast<s32>(seat), on);
    if (on != 0)
        Mirel::UI::UIMenuBackground::ShowAvatar(static_cast<s32>(seat));
    else
        Mirel::UI::UIMenuBackground::HideAvatar(static_cast<s32>(seat));
    CallIntInt("SetPlayerCharacter", static_cast<s32>(seat), on);
    if (m_NumberPersonas != 0 && m_AllowPersonas)
        CallIntInt("UpdatePersonaArrows", static_cast<s32>(seat), on);
}

// The next free persona in the given direction, wrapping at the ends. With 5 personas, next from 4
// starts at 0 and, if 0 is used, gives 1. A negative current starts at 0 in either direction. With
// none left the answer is kNoPersona.
s32 ModulePreGameLandingScreen::FreePersona(s32 current, bool next) const
{
    if (NumPersonasLeft() == 0)
        return kNoPersona;
    const s32 count = static_cast<s32>(m_NumberPersonas);
    s32 index;
    if (next)
        index = current < 0 || current >= count - 1 ? 0 : current + 1;
    else
        index = current < 0 ? 0 : (current == 0 ? count - 1 : current - 1);
    for (s32 tries = 0; tries < count; ++tries)
    {
        if (!IsPersonaSelectionUsed(index))
            return index;
        index = next ? (index + 1) % count : (index == 0 ? count - 1 : index - 1);
    }
    return kNoPersona;
}

void ModulePreGameLandingScreen::EnablePersona(u32 seat, s32 persona)
{
    ManagerAvatarRendererConsole* avatars = ManagerAvatarRendererConsole::GetSingleton();
    // A negative index is refused, because it is cast to unsigned below.
    if (avatars == nullptr || persona < 0)
        return;
    // Where the seat's cut-out is on the background, by the screen's aspect.
    const f32 position = static_cast<f32>(seat);
    // The horizontal place grows by a fixed step per seat: on 16:9, seat 0 is at 0.259 and seat 3
    // at 0.259 + 3 * 0.16 = 0.739; otherwise seat 3 is at 0.18 + 3 * 0.215 = 0.825.
    if (SCGetAspectRatio() == SC_ASPECT_RATIO_16x9)
        static_cast<void>(avatars->EnablePreviewCharacter(seat, static_cast<u32>(persona),
                                                          0.259f + 0.16f * position, 0.515f, 7.5f));
    else
        static_cast<void>(avatars->EnablePreviewCharacter(seat, static_cast<u32>(persona),
                                                          0.18f + 0.215f * position, 0.48f, 7.0f));
}

void ModulePreGameLandingScreen::DisablePersona(u32 seat)
{
    if (ManagerAvatarRendererConsole* avatars = ManagerAvatarRendererConsole::GetSingleton())
        avatars->DisablePreviewCharacter(seat);
}

void ModulePreGameLandingScreen::StepAvatar(u32 seat, bool next)
{
    if (NumPersonasLeft() != 0)
    {
        // Searched while the seat still holds its old persona, so that one cannot be returned. The
        // old character is then switched off before the new one takes the seat's place.
        const s32 persona = FreePersona(personaMapping[seat], next);
        DisablePersona(seat);
        personaMapping[seat] = persona;
        EnablePersona(seat, persona);
        DisplayAvatarData(seat);
    }
    else
        PlayUiSound(kSoundRefused);
    // A left or right press leaves the token alone and stores the new persona's name for the seat.
    UpdateToken(static_cast<s32>(seat), next ? TOKENSELECT_RIGHT_BUTTON : TOKENSELECT_LEFT_BUTTON);
}

// Switches the seat's avatar on or off. Switching on needs a persona nobody uses, or the refusal
// sound is played; switching off is possible even when none are left.
void ModulePreGameLandingScreen::ToggleAvatar(u32 controller)
{
    const s32 seat = SeatOf(controller);
    if (seat == kNoSeat || !m_AllowPersonas || m_NumberPersonas < 1)
        return;
    if (!m_AvatarEnabled[seat] && NumPersonasLeft() < 1)
    {
        PlayUiSound(kSoundRefused);
        return;
    }
    if (m_SlotState[seat] != kSlotChoosing)
        return;
    PlayAudio(TenuraAudioEvent::UI_TOKEN_SELECT_SWITCH_AVATAR);
    m_AvatarEnabled[seat] = !m_AvatarEnabled[seat];
    if (m_AvatarEnabled[seat])
    {
        const s32 persona = FreePersona(personaMapping[seat], true);
        if (persona != kNoPersona)
        {
            // The mapping must change before UpdateToken, which reads it to choose between the
            // persona's name and the token's. The same holds for the branch that switches the
            // avatar off.
            personaMapping[seat] = persona;
            EnablePersona(static_cast<u32>(seat), persona);
            UpdateToken(seat, TOKENSELECT_TOGGLE_AVATAR);
        }
    }
    else if (personaMapping[seat] != kNoPersona)
    {
        DisablePersona(static_cast<u32>(seat));
        personaMapping[seat] = kNoPersona;
        UpdateToken(seat, TOKENSELECT_TOGGLE_AVATAR);
    }
    DisplayAvatarData(static_cast<u32>(seat));
}

// Seats a controller that has none. Player one's controller is turned away, as are joins outside
// token selection or with every seat used.
void ModulePreGameLandingScreen::AddHumanPlayer(u32 controller)
{
    if (controller >= kControllers || controller == PlayerOneController() || SeatOf(controller) != kNoSeat ||
        m_CurrentScreenState != SCREENSTATE_TOKENSELECT || m_NumUsedSlots >= kSeats)
        return;
    // Takes the lowest open seat. With a human in seat 0, a ready computer player in seat 1 and
    // seat 2 open, the newcomer gets seat 2 and the used seats go from 2 to 3.
    u32 seat = 0;
    while (seat < kSeats && m_SlotState[seat] != kSlotOpen)
        ++seat;
    if (seat == kSeats)
        return;
    PlayAudio(TenuraAudioEvent::UI_TOKEN_SELECT_JOIN_GAME);
    m_SlotState[seat] = kSlotChoosing;
    m_PlayerState[seat] = HUMAN;
    m_ControllerToCurrentSlotMapping[controller] = static_cast<s32>(seat);
    ++m_NumUsedSlots;
    if (InputManManager* input = InputManManager::GetSingleton())
        static_cast<void>(
            input->SetPlayerToControllerMapProfileGame(static_cast<s32>(seat), static_cast<s32>(controller)));
    DisplayPlayerName(seat);
    CallInt("PlayerAdd", static_cast<s32>(seat));
    // The seat has no token yet, so this down press gives it the first free one and starts its
    // preview.
    UpdateToken(static_cast<s32>(seat), TOKENSELECT_DOWN_BUTTON);
}

// Marks the seat ready and, when that makes everybody ready, asks for the timer.
void ModulePreGameLandingScreen::HandleConfirmButton(u32 controller)
{
    const s32 seat = SeatOf(controller);
    if (m_CurrentScreenState != SCREENSTATE_TOKENSELECT || seat == kNoSeat)
        return;
    const bool playerOne = controller == PlayerOneController();
    // Player one cannot get ready alone: at least one more seat must be used. Another human's seat
    // already makes two.
    if (m_SlotState[seat] == kSlotChoosing && (!playerOne || m_NumUsedSlots > 1))
    {
        PlayUiSound(kSoundConfirm);
        m_SlotState[seat] = kSlotReady;
    }
    // Sent for every human who is ready, not just the one who pressed, so seats confirmed earlier
    // are reported again.
    for (u32 s = 0; s < kSeats; ++s)
        if (m_SlotState[s] == kSlotReady && m_PlayerState[s] == HUMAN)
            CallInt("PlayerConfirm", static_cast<s32>(s));
    if (AllHumansReady() && m_NumUsedSlots > 1)
    {
        ShowCountDown();
        // In this state join, confirm and back presses are all ignored until the movie reports the
        // timer and StartCountDownTimer moves on.
        m_CurrentScreenState = SCREENSTATE_WAITING_FOR_TIMER_UI;
    }
}

// What back does depends on how far the seat has come: it stops a running count, takes back ready,
// lets a player leave, or, for player one, returns to the first page.
void ModulePreGameLandingScreen::HandleBackButton(u32 controller)
{
    const s32 seat = SeatOf(controller);
    if (seat == kNoSeat)
        return;
    const bool playerOne = controller == PlayerOneController();
    const bool tokenSelect = m_CurrentScreenState == SCREENSTATE_TOKENSELECT;
    if (m_CurrentScreenState == SCREENSTATE_READY_AND_COUNTING_DOWN)
    {
        PlayUiSound(kSoundBack);
        m_CountDownTimer.Reset();
        m_CurrentScreenState = SCREENSTATE_TOKENSELECT;
        // Any seated player can stop the count. The seat must go back to choosing, or Update would
        // find everybody ready and ask for the timer again in the same frame.
        m_SlotState[seat] = kSlotChoosing;
        CallInt("PlayerCancel", seat);
        DisplayAvatarData(static_cast<u32>(seat));
        // Allows Update to ask for the timer again later.
        m_StartTimerCalled = false;
        Call("HideGameTimer");
    }
    else if (!tokenSelect)
        return;
    else if (m_SlotState[seat] == kSlotReady)
    {
        // Player 1 or another player un-readies.
        PlayUiSound(kSoundBack);
        m_SlotState[seat] = kSlotChoosing;
        CallInt("PlayerCancel", seat);
        DisplayAvatarData(static_cast<u32>(seat));
    }
    else if (!playerOne && m_SlotState[seat] == kSlotChoosing)
    {
        // The player leaves.
        PlayUiSound(kSoundBack);
        // Leaves the seat open, so this or another controller can join it again.
        ResetSeat(static_cast<u32>(seat));
        --m_NumUsedSlots;
        CallInt("PlayerRemove", seat);
        m_AvatarEnabled[seat] = false;
        personaMapping[seat] = kNoPersona;
        DisplayAvatarData(static_cast<u32>(seat));
        DisablePersona(static_cast<u32>(seat));
        if (InputManManager* input = InputManManager::GetSingleton())
            static_cast<void>(input->SetPlayerToControllerMapProfileGame(seat, 0));
        m_ControllerToCurrentSlotMapping[controller] = kNoSeat;
    }
    else if (playerOne && m_SlotState[seat] == kSlotChoosing)
    {
        // Back to the first page.
        PlayUiSound(kSoundBack);
        m_IsActive = false;
        for (u32 s = 0; s < kSeats; ++s)
            if (m_PlayerState[s] == HUMAN)
            {
                // Humans other than player one become empty seats too, so the first page shows
                // their seats as open again. Computer seats keep their type for the button states
                // sent below.
                m_PlayerState[s] = EMPTY_SLOT;
                m_AvatarEnabled[s] = false;
                personaMapping[s] = kNoPersona;
                DisplayAvatarData(s);
                DisablePersona(s);
            }
        CallIntInt("SetButtonState", 0, m_ControllerMode == CONTROLLERMODE_SINGLE_CONTROLLER ? 1 : 0);
        for (u32 s = 1; s < kSeats; ++s)
            CallIntInt("SetButtonState", static_cast<s32>(s), m_PlayerState[s]);
        // Must follow the SetButtonState calls, which read the seat types this clears. OpenScreen
        // then seats player one anew.
        ResetAllSeats();
        PopMenuState(kOfflineSelectTokens);
        OpenScreen();
    }
}

// Packs the seats into consecutive players: first the seats that have a token, then the computer
// seats without one. With a human in seat 0, seat 1 empty, a computer player in seat 2 and a human
// in seat 3, the humans become players 0 and 1 and the computer player 2. Without a launcher
// nothing is written and the screen stays open.
void ModulePreGameLandingScreen::SaveOutTokenInfo(u32 numHumanPlayers)
{
    ManagerTenuraGameLauncher* launcher = ManagerTenuraGameLauncher::GetSingleton();
    if (launcher == nullptr)
        return;
    launcher->m_NumPlayers = m_NumUsedSlots;
    // Remembers which player a seat became, as the two numbers differ once a seat is skipped; -1
    // marks a seat the first pass did not place.
    s32 seatPlayer[kSeats] = {-1, -1, -1, -1};
    u32 player = 0;
    for (u32 seat = 0; seat < kSeats && player < kSeats; ++seat)
    {
        const u32 token = m_CurrentlySelectedToken[seat].tokenId;
        if (token == kNoToken)
            continue;
        static_cast<void>(launcher->SetToken(player, static_cast<s32>(token), false));
        launcher->m_PlayerType[player] = m_PlayerState[seat];
        seatPlayer[seat] = static_cast<s32>(player);
        if (m_PlayerState[seat] == HUMAN && m_AvatarEnabled[seat] && token < launcher->m_TokenInfos.size() &&
            personaMapping[seat] != kNoPersona)
            launcher->SetTokenToBeAvatar(launcher->m_TokenInfos[token].tokenName,
                                         static_cast<u32>(personaMapping[seat]));
        static_cast<void>(StorePlayerName(seat, player + 1));
        ++player;
    }
    for (u32 seat = 0; seat < kSeats && player < kSeats; ++seat)
    {
        if (m_CurrentlySelectedToken[seat].tokenId != kNoToken || !IsThisSlotAI(seat))
            continue;
        // The token goes into the seat's selection, so the next computer seat's search finds it in
        // use.
        UpdateToken(static_cast<s32>(seat), TOKENSELECT_RANDOM_TOKEN_ASSIGN);
        static_cast<void>(
            launcher->SetToken(player, static_cast<s32>(m_CurrentlySelectedToken[seat].tokenId), false));
        launcher->m_PlayerType[player] = m_PlayerState[seat];
        // A computer player has no controller of its own and is given player one's.
        launcher->m_SlotToControllerMapping[player] = static_cast<s32>(PlayerOneController());
        ++player;
    }
    if (m_ControllerMode == CONTROLLERMODE_MULTIPLE_CONTROLLER)
        for (u32 controller = 0; controller < kControllers; ++controller)
        {
            // The controller mapping is kept by seat, but the launcher wants it by player, so it
            // is translated through seatPlayer.
            const s32 seat = SeatOf(controller);
            if (seat != kNoSeat && seatPlayer[seat] >= 0)
                launcher->m_SlotToControllerMapping[seatPlayer[seat]] = static_cast<s32>(controller);
        }
    // Clears the launcher's remaining players, so that nothing from an earlier, larger game stays
    // in them.
    for (u32 rest = m_NumUsedSlots; rest < kSeats; ++rest)
    {
        static_cast<void>(launcher->SetToken(rest, -1, false));
        launcher->m_AvatarCreation[rest] = false;
        launcher->m_PlayerType[rest] = EMPTY_SLOT;
    }
    if (launcher->m_NumHumanPlayers <= 1)
        launcher->m_NumHumanPlayers = numHumanPlayers;
    launcher->m_TokenSelectionComplete = true;
    // Set before the screen closes, because ScreenIsClosed passes it on once the movie reports
    // back.
    m_CloseScreenButton = Tenz::PREGAME_LANDINGSCREEN_ACCEPTBUTTON;
    CloseScreen();
}

} // namespace Entities

namespace Mirel::UI
{

namespace
{

using Entities::ModulePreGameLandingScreen;
using Natives = ScreenNatives::Native;

// The live module while the launcher is offline.
ModulePreGameLandingScreen* OfflineModule()
{
    return Entities::IsLauncherOnline() ? nullptr : ModulePreGameLandingScreen::GetModule();
}

KyvValue* ScreenClosed(KyvValue*, int)
{
    if (ModulePreGameLandingScreen* module = OfflineModule())
        module->ScreenIsClosed();
    // Called even when there is no module to tell, so the screen manager still learns that the
    // movie has closed.
    UIScreenManager::SetUiScreenFinishedClosing(ModulePreGameLandingScreen::kScreenId);
    return ScreenNatives::Undefined();
}

KyvValue* SlotIsClosed(KyvValue*, int)
{
    if (ModulePreGameLandingScreen* module = OfflineModule())
        module->SlotIsClosed(ScreenNatives::IntArgument(0));
    return ScreenNatives::Undefined();
}

KyvValue* SetupComplete(KyvValue*, int)
{
    if (ModulePreGameLandingScreen* module = OfflineModule())
        module->SetupComplete(ScreenNatives::IntArgument(0), ScreenNatives::IntArgument(1),
                              ScreenNatives::IntArgument(2));
    return ScreenNatives::Undefined();
}

KyvValue* ControllerType(KyvValue*, int)
{
    if (ModulePreGameLandingScreen* module = OfflineModule())
        module->SetControllerMode(ScreenNatives::IntArgument(0));
    return ScreenNatives::Undefined();
}

KyvValue* TokenSelectIsUp(KyvValue*, int)
{
    if (ModulePreGameLandingScreen* module = OfflineModule())
        module->StartTokenSelectMode();
    return ScreenNatives::Undefined();
}

// Reaches the module through GetModule directly, so unlike the other natives here it also acts
// while the launcher is online.
KyvValue* TimerIsShowing(KyvValue*, int)
{
    if (ModulePreGameLandingScreen* module = ModulePreGameLandingScreen::GetModule())
        module->StartCountDownTimer();
    return ScreenNatives::Undefined();
}

KyvValue* SetupCanceled(KyvValue*, int)
{
    if (ModulePreGameLandingScreen* module = OfflineModule())
        module->CancelSetup();
    return ScreenNatives::Undefined();
}

KyvValue* TutorialSetting(KyvValue*, int)
{
    if (ModulePreGameLandingScreen* module = OfflineModule())
        module->TutorialSetting(ScreenNatives::IntArgument(0) != 0);
    return ScreenNatives::Undefined();
}

} // namespace

// The strings are the names the movie calls, so they must match it exactly; the C++ names may
// differ, as with ScreenIsClosed and ScreenClosed.
void UIPreGameLandingScreen::Initialize()
{
    static constexpr Natives kLandingNatives[] = {
        {"ScreenIsClosed", &ScreenClosed},     {"PlaySound", &ScreenNatives::PlaySound},
        {"SlotIsClosed", &SlotIsClosed},       {"SetupComplete", &SetupComplete},
        {"ControllerType", &ControllerType},   {"TokenSelectIsUp", &TokenSelectIsUp},
        {"TimerIsShowing", &TimerIsShowing},   {"SetupCanceled", &SetupCanceled},
        {"TutorialSetting", &TutorialSetting},
    };
    ScreenNatives::SetFunctions(*this, kLandingNatives);
}

bool UIPreGameLandingScreen::RegisterExtension()
{
    return ScreenNatives::RegisterExtension<UIPreGameLandingScreen>();
}

} // namespace Mirel::UI
