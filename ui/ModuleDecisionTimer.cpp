/*
 * Counts down the time an online player has for one kind of decision and, when it runs out,
 * settles the decision for him. A show message starts the countdown and a hide message, or a show
 * for another kind, stops it. Update steps it each frame, sends the display a new time when a
 * whole second has passed, and calls RunOut once only the margin is left. RunOut closes the screen
 * concerned or presses a default button, and leaves the default input where a waiting client can
 * poll it through AvailableInput.
 */
#include "ui/ModuleDecisionTimer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "foundation/core/ElfHash.h"
#include "foundation/core/SceneLog.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/Tenura.h"
#include "rules/TenuraTransactionType.h"
#include "rules/clients/TQCPlayerClient.h"
#include "ui/KyvScreenModules.h"
#include "ui/ModuleHud.h"
#include "ui/ModuleHudTrade.h"
#include "ui/ModulePropertyManagement.h"
#include "ui/ScreenModuleSupport.h"
#include "ui/UIScreenManager.h"

namespace Entities
{

namespace
{

using Mirel::UI::UIScreenManager;

bool Online()
{
    const Tenura* shell = Tenura::GetSingleton();
    return shell != nullptr && shell->IsOnlineGame();
}

// The display draws the countdown; nothing is drawn while it is inactive.
ModuleHud* ActiveHud()
{
    ModuleHud* hud = ModuleHud::GetModule();
    return hud != nullptr && hud->IsActive() ? hud : nullptr;
}

// Does nothing while the display is inactive; the countdown itself does not depend on the call and
// goes on undrawn.
void CallWithPlayer(const char* function, u32 player)
{
    if (ActiveHud() != nullptr)
        UIScreenManager::CallKyvFunctionMultiArgFormat(ModuleHud::kScreenId, function, "%d",
                                                       static_cast<int>(player));
}

// The timers alive, so that a client polling a timer gone gets no answer
// instead of reading it; a fixed table, which outlives every timer. A level
// places one timer per kind of decision.
constexpr u32 kMaxLiveTimers = TenuraTransactionType::TenuraTransactionType_TOTAL;
ModuleDecisionTimer* s_LiveTimers[kMaxLiveTimers] = {};

// Compares addresses and never reads through the pointer, so it may be asked about a timer already
// destroyed.
bool IsLive(const ModuleDecisionTimer* timer)
{
    return timer != nullptr &&
           std::find(std::begin(s_LiveTimers), std::end(s_LiveTimers), timer) != std::end(s_LiveTimers);
}

// A client gets -1 both for a timer that is gone and for one that has no answer yet, and cannot
// tell them apart.
s32 AvailableInput(ModuleDecisionTimer* timer)
{
    return IsLive(timer) ? timer->ReturnAvailableInput() : -1;
}

} // namespace

// The blueprint's values are copied, since the script setters and RunOut change them for this
// timer.
ModuleDecisionTimer::ModuleDecisionTimer(BlueprintModuleDecisionTimer* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity), m_TimeToDecision(blueprint->m_TimeToDecision),
      m_DefaultPlayerInput(blueprint->m_DefaultPlayerInput),
      m_TransactionNeedingInput(blueprint->m_TransactionNeedingInput),
      m_DefaultButtonPressed(blueprint->m_DefaultButtonPressed),
      m_ChoiceDialogButtonPress(blueprint->m_ChoiceDialogButtonPress)
{
    // The first empty slot is taken, including one freed by an earlier timer. With the table full
    // the timer still counts and runs out; Show just does not hand it to a client.
    const auto free = std::find(std::begin(s_LiveTimers), std::end(s_LiveTimers), nullptr);
    if (free != std::end(s_LiveTimers))
        *free = this;
    else
        SceneLog::Write("decision-timer %u not recorded: %u timers alive; its waiting client gets no answer",
                        static_cast<unsigned>(m_TransactionNeedingInput),
                        static_cast<unsigned>(kMaxLiveTimers));
}

ModuleDecisionTimer::~ModuleDecisionTimer()
{
    // A timer that found no slot matches nothing here, and the table stays as it is.
    std::replace(std::begin(s_LiveTimers), std::end(s_LiveTimers), this,
                 static_cast<ModuleDecisionTimer*>(nullptr));
}

BlueprintModuleBase* BlueprintModuleDecisionTimer::Construct()
{
    return ConstructBlueprintModule<BlueprintModuleDecisionTimer>("GeneratedBlueprintModuleDecisionTimer");
}

void ModuleDecisionTimer::LoadPostProcess()
{
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_SHOW_DECISION_TIMER, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_HIDE_DECISION_TIMER, this);
}

bool ModuleDecisionTimer::HandleMessage(const Message& message, u32 sender)
{
    (void)sender;
    const auto* data = GetPayload<DecisionTimerData>(message);
    // Decisions are timed in online games only; elsewhere both messages are dropped.
    if (data == nullptr || !Online())
        return true;
    const u32 player = static_cast<u32>(data->m_PlayerId);
    if (message.GetId() == KilnorMessage::MESSAGE_SHOW_DECISION_TIMER)
        Show(data->m_TransactionType, player, data->m_pClient);
    else if (message.GetId() == KilnorMessage::MESSAGE_HIDE_DECISION_TIMER)
        Hide(data->m_TransactionType, player);
    return true;
}

void ModuleDecisionTimer::Show(u32 transaction, u32 player, Tenz::cTQCClient* client)
{
    if (transaction != m_TransactionNeedingInput)
    {
        // A decision of another kind starts: this one is over.
        if (m_IsActive)
            CallWithPlayer("HideTimer", m_PlayerIndex);
        // Stop overwrites m_PlayerIndex with the new player, so the old player's display has to be
        // hidden before it.
        Stop(player);
        return;
    }
    // A repeated show during the countdown neither restarts it nor changes its player.
    if (m_CountDownTimer.m_State != GameTimer::STATE_STOPPED)
        return;
    CallWithPlayer("ShowTimer", player);
    // The seconds passed to SetTimerSFX are never below 0, so -1 lets the first one through.
    m_currTimerSFXId = -1;
    m_PlayerIndex = player;
    // Only a timer the live table holds is handed out.
    if (auto* waiting = dynamic_cast<Tenz::cTQCPlayerClient*>(client); waiting != nullptr && IsLive(this))
        waiting->StoreDecisionTimer(this, &AvailableInput);
    m_IsActive = true;
    // The length is data: anything but a number of seconds up to a day
    // counts as none.
    const f32 length =
        std::isfinite(m_TimeToDecision) ? std::clamp(m_TimeToDecision, 0.0f, kMaxSeconds) : 0.0f;
    // Update ends the countdown with the margin still left, so the player gets the full length: 30
    // seconds count from the margin plus 30 down to the margin. A length of 0 runs out at the
    // first Update.
    const f32 seconds = kMarginSeconds + length;
    m_CountDownTimer.Reset();
    m_CountDownTimer.CountDownSeconds(seconds);
    m_TimeLeft = static_cast<u32>(seconds);
    // An answer left by the previous decision must not reach the client waiting for this one.
    m_AvailableInputValue = -1;
    // Update returns -1 while nothing is counting; an idle timer has to be woken to be stepped
    // again.
    WakeFromSleep();
}

// Unlike Show, a message for another kind leaves this timer alone.
void ModuleDecisionTimer::Hide(u32 transaction, u32 player)
{
    if (transaction != m_TransactionNeedingInput)
        return;
    if (m_IsActive)
        CallWithPlayer("HideTimer", player);
    Stop(player);
}

// Ends the countdown without a decision: unlike RunOut it gives no default input, and it withdraws
// one already given.
void ModuleDecisionTimer::Stop(u32 player)
{
    m_PlayerIndex = player;
    m_IsActive = false;
    m_AvailableInputValue = -1;
    m_CountDownTimer.Reset();
}

s32 ModuleDecisionTimer::Update(const cTime& time)
{
    static_cast<void>(ModuleBase::Update(time));
    if (!IsActivated() || !m_IsActive || m_CountDownTimer.m_State == GameTimer::STATE_STOPPED)
        return -1;
    m_CountDownTimer.Update();
    // A countdown that timed out between two frames has nothing left.
    const f32 left = m_CountDownTimer.m_State == GameTimer::STATE_COUNTING_DOWN
                         ? static_cast<f32>(m_CountDownTimer.m_Time) / 1000.0f
                         : 0.0f;
    // Only a drop in whole seconds is sent: from 20, a frame with 19.98 left sends, and the next
    // is sent below 19.
    if (static_cast<u32>(left) < m_TimeLeft)
        UpdateTimer(m_PlayerIndex, left);
    // The last time goes to the display first, because RunOut hides the timer.
    if (left <= kMarginSeconds)
        RunOut();
    return 0;
}

void ModuleDecisionTimer::UpdateTimer(u32 player, f32 seconds)
{
    // Kept up to date without a display too, as GetTimeLeft answers from it.
    m_TimeLeft = static_cast<u32>(seconds);
    if (ActiveHud() == nullptr)
        return;
    // The player does not see the margin; his time reaches 0 when only the margin is left.
    const s32 shown = std::max(static_cast<s32>(seconds - kMarginSeconds), 0);
    const s32 minutes = shown / 60;
    // Up to kPlainSecondsUpTo the whole count is kept, so a 75 within that limit fails the test
    // for part below 60 and is shown as 75. Above the limit, 125 gives 2 minutes and 5, shown as
    // 2:05.
    const s32 part = shown > kPlainSecondsUpTo ? shown % 60 : shown;
    char text[16];
    if (minutes != 0 && part < 60)
        std::snprintf(text, sizeof text, part < 10 ? "%d:0%d" : "%d:%d", static_cast<int>(minutes),
                      static_cast<int>(part));
    else
    {
        std::snprintf(text, sizeof text, "%d", static_cast<int>(part));
        // Only plain seconds may tick; the 5 in 2:05 is not one of the last seconds.
        SetTimerSFX(part);
    }
    UIScreenManager::CallKyvFunctionMultiArgFormat(ModuleHud::kScreenId, "UpdateTime", "%d%s",
                                                   static_cast<int>(player), text);
}

// m_currTimerSFXId holds the last second handled, so a second shown twice sounds once.
void ModuleDecisionTimer::SetTimerSFX(s32 seconds)
{
    if (seconds == m_currTimerSFXId)
        return;
    m_currTimerSFXId = seconds;
    if (seconds >= 0 && seconds <= kLastTickedSecond)
        ScreenModules::PlayUiSound(TenuraAudioEvent::UI_BEGINGAMECOUNTDOWN_ONE);
}

void ModuleDecisionTimer::RunOut()
{
    CallWithPlayer("HideTimer", m_PlayerIndex);
    // The timer goes idle before the calls below reach other screens, so a show they cause is not
    // ignored as a repeat.
    m_CountDownTimer.Reset();
    m_IsActive = false;
    // Stays available to the client until the next Show or Stop clears it.
    m_AvailableInputValue = m_DefaultPlayerInput;
    // -1 means that no dialog button is to be pressed.
    if (m_ChoiceDialogButtonPress != -1)
        if (ModuleMenuPopup* popup = ModuleMenuPopup::GetModule())
            popup->PopUpButtonPressed(m_ChoiceDialogButtonPress);
    if (ActiveHud() != nullptr)
        UIScreenManager::CallKyvFunctionMultiArgFormat(ModuleHud::kScreenId, "ShowMessagePopup", "%s%d",
                                                       "T_TimeHasRunOut",
                                                       static_cast<int>(kExpiryPopupSeconds));
    // The kinds that stand for an open screen close it directly; the others are answered as if the
    // player had pressed the default button.
    switch (m_TransactionNeedingInput)
    {
    case TenuraTransactionType::SEND_TRADE_OFFER:
    case TenuraTransactionType::DUMMYTRANSACTION_DISMISS_TRADESCREENS:
        if (ModuleHudTrade* trade = ModuleHudTrade::GetModule())
            trade->CloseAllTradeScreens();
        break;
    case TenuraTransactionType::DUMMYTRANSACTION_DISMISS_PROPERTYMGMTSCREEN:
        if (ModulePropertyManagement* management = ModulePropertyManagement::GetModule())
            management->ExitScreen();
        break;
    case TenuraTransactionType::DUMMYTRANSACTION_DISMISS_HUD:
        if (ModuleHud* hud = ModuleHud::GetModule())
            static_cast<void>(hud->HudAccountButtonPressed(ModuleHud::TENURA_HUD_ACCOUNTBUTTON_END_TURN));
        break;
    case TenuraTransactionType::DUMMYTRANSACTION_PREVIEW_TIMER:
        if (ManagerEntity* entities = ManagerEntity::GetSingleton())
            static_cast<void>(entities->BroadcastMessage(
                MessageGenericNoData<KilnorMessage::MESSAGE_FORCE_TO_END_RAILSPLINE>(), kNoEntity));
        break;
    case TenuraTransactionType::DUMMYTRANSACTION_SIMULATE_POPUP_INPUT:
        // Overrides the blueprint's button, and the timer keeps the new value afterwards; the
        // script reads it as attribute 3.
        m_DefaultButtonPressed = ButtonPress::BUTTONPRESS_ACCEPT;
        PressButtonInRir();
        break;
    default:
        PressButtonInRir();
        break;
    }
}

// Several buttons share Up. For a button with no key the answer is false and input is left
// untouched.
bool ModuleDecisionTimer::InputForButton(s32 button, KyvInputType& input)
{
    switch (button)
    {
    case ButtonPress::BUTTONPRESS_UP:
    case ButtonPress::BUTTONPRESS_START:
    case ButtonPress::BUTTONPRESS_L1:
    case ButtonPress::BUTTONPRESS_R1:
        input = KyvInputType_Up;
        return true;
    case ButtonPress::BUTTONPRESS_DOWN:
        input = KyvInputType_Down;
        return true;
    case ButtonPress::BUTTONPRESS_LEFT:
        input = KyvInputType_Left;
        return true;
    case ButtonPress::BUTTONPRESS_RIGHT:
        input = KyvInputType_Right;
        return true;
    case ButtonPress::BUTTONPRESS_ACCEPT:
        input = KyvInputType_Enter;
        return true;
    case ButtonPress::BUTTONPRESS_BACK:
        input = KyvInputType_Escape;
        return true;
    case ButtonPress::BUTTONPRESS_MAP:
        input = KyvInputType_Tab;
        return true;
    default:
        return false;
    }
}

// A default button without a key presses nothing; the initial Up is never sent in its place.
void ModuleDecisionTimer::PressButtonInRir() const
{
    KyvInputType input = KyvInputType_Up;
    if (InputForButton(m_DefaultButtonPressed, input))
        UIScreenManager::ForceInput(input);
}

// Whole seconds including the margin, so more than the display shows; -1 when nothing is counting.
s32 ModuleDecisionTimer::GetTimeLeft() const
{
    return m_CountDownTimer.m_State != GameTimer::STATE_STOPPED ? static_cast<s32>(m_TimeLeft) : -1;
}

s32 ModuleDecisionTimer::ReturnAvailableInput() const
{
    // A dialog on screen only holds the answer back; it can be polled once the dialog is gone.
    return Tenz::gTQGameSceneMessageBox.IsShowingDialog() ? -1 : m_AvailableInputValue;
}

bool ModuleDecisionTimer::GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out)
{
    static const u32 s_Get = ELFHASH::BuildHash("ModuleDecisionTimerGet");
    if (static_cast<u32>(typeHash) != s_Get)
        return ModuleBase::GetKilnishModuleData(typeHash, attribute, out);
    switch (attribute)
    {
    case 0:
        // The script receives the float's bits, not a rounded number: 30.0 arrives as 1106247680.
        out = std::bit_cast<s32>(m_TimeToDecision);
        return true;
    case 1:
        out = m_DefaultPlayerInput;
        return true;
    case 2:
        out = static_cast<s32>(m_TransactionNeedingInput);
        return true;
    case 3:
        out = m_DefaultButtonPressed;
        return true;
    case 4:
        out = m_ChoiceDialogButtonPress;
        return true;
    default:
        return false;
    }
}

// Values are stored unchecked. A new time counts from the next Show, which limits it, while the
// default input and buttons are read when the time runs out and so affect a countdown already
// running.
bool ModuleDecisionTimer::SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value)
{
    static const u32 s_Set = ELFHASH::BuildHash("ModuleDecisionTimerSet");
    if (static_cast<u32>(typeHash) != s_Set)
        return ModuleBase::SetKilnishModuleData(typeHash, attribute, value);
    switch (attribute)
    {
    case 0:
        m_TimeToDecision = std::bit_cast<f32>(value);
        return true;
    case 1:
        m_DefaultPlayerInput = value;
        return true;
    case 2:
        m_TransactionNeedingInput = static_cast<u32>(value);
        return true;
    case 3:
        m_DefaultButtonPressed = value;
        return true;
    case 4:
        m_ChoiceDialogButtonPress = value;
        return true;
    default:
        return false;
    }
}

} // namespace Entities
