/*
 * Runs the game's modal popup between the entity messages that start or close it and the movie
 * that draws it. A start message is copied into the module's fields, sent to the movie and shown;
 * a button press, a close message, the countdown in Update or the movie's own report then ends it.
 * m_IsActive ties these paths together: whichever comes first clears it, and the later ones find
 * nothing to do. Answers use the parent id and return values of the popup that is up, so an old
 * popup has to be finished before a new one overwrites them.
 */
#include "ui/KyvScreenModules.h"

#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "foundation/core/SceneLog.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/Tenura.h"
#include "game/world/ManagerTenuraAccount.h"
#include "game/world/ManagerTenuraKyv.h"
#include "rules/TenuraTransactionType.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPlayerState.h"
#include "ui/ModuleHud.h"
#include "ui/ScreenModuleSupport.h"
#include "ui/ScreenNatives.h"
#include "ui/UIScreenManager.h"

namespace Entities
{

namespace
{
using Mirel::UI::UIScreenManager;

// Whether the UI's current player is a computer player of the game running.
bool CurrentPlayerIsAComputer()
{
    // The index is signed and may be negative, so that is tested before the cast to unsigned. With
    // no game running or an index past the last player the answer is false, and the popup gets no
    // countdown.
    const s32 current = Mirel::UI::UIScreenManager::m_CurrentPlayerIndex;
    const Tenura* shell = Tenura::GetSingleton();
    const Tenz::cTQCGameState* game = shell != nullptr ? shell->GetGameState() : nullptr;
    if (current < 0 || game == nullptr || static_cast<u32>(current) >= game->GetNumPlayers())
        return false;
    const Tenz::cTQPlayerState* player = game->GetPlayer(current);
    return player != nullptr && player->GetPlayerType() == Tenz::ePT_AI;
}
} // namespace

ModuleMenuPopup::ModuleMenuPopup(BlueprintModuleBase* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity)
{
    // The newest module takes the pointer that GetModule hands out.
    s_pModule = this;
}

ModuleMenuPopup::~ModuleMenuPopup()
{
    // Cleared only while it still points here, so destroying an older module doesn't unhook a
    // newer one.
    if (s_pModule == this)
        s_pModule = nullptr;
}

BlueprintModuleBase* BlueprintModuleMenuPopup::Construct()
{
    return ConstructBlueprintModule<BlueprintModuleMenuPopup>("GeneratedBlueprintModuleMenuPopup");
}

bool ModuleMenuPopup::GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out)
{
    return ScreenModules::GetBaseScriptData<ModuleBase>(*this, "ModuleMenuPopupGet", typeHash, attribute,
                                                        out);
}

bool ModuleMenuPopup::SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value)
{
    return ScreenModules::SetBaseScriptData<ModuleBase>(*this, "ModuleMenuPopupSet", typeHash, attribute,
                                                        value);
}

void ModuleMenuPopup::LoadPostProcess()
{
    // HandleMessage has cases for just these two ids; a new case there needs its registration
    // here.
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_KYV_POPUP_STARTSCREEN, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_KYV_POPUP_CLOSESCREEN, this);
}

// Returns 0 while a countdown is running and -1 otherwise. The countdown only starts for a
// computer's popup, so a person's popup leaves at the first test.
s32 ModuleMenuPopup::Update(const cTime& time)
{
    static_cast<void>(ModuleBase::Update(time));
    if (!IsActivated() || !m_IsActive || m_CountDownTimer.m_State != GameTimer::STATE_COUNTING_DOWN)
        return -1;
    m_CountDownTimer.Update();
    // Both tests are needed: a long frame may take the timer out of its counting state altogether,
    // and that must close the popup too. Started at 5 s, the timer keeps the popup up at 2000 ms
    // left and closes it at 1999.
    if (m_CountDownTimer.m_State == GameTimer::STATE_COUNTING_DOWN &&
        m_CountDownTimer.m_Time >= kCloseBelowMs)
        return 0;
    // The computer's popup has been up long enough: it goes unanswered.
    CloseKyvScreen();
    return -1;
}

bool ModuleMenuPopup::HandleMessage(const Message& message, u32 sender)
{
    (void)sender;
    switch (message.GetId())
    {
    case KilnorMessage::MESSAGE_KYV_POPUP_STARTSCREEN:
        // A start message without its payload is ignored.
        if (const KyvStartPopupData* popup = GetPayload<KyvStartPopupData>(message))
            Open(*popup);
        break;
    case KilnorMessage::MESSAGE_KYV_POPUP_CLOSESCREEN:
        CloseKyvScreen();
        break;
    default:
        break;
    }
    // True for other ids as well, not only for the two handled above.
    return true;
}

void ModuleMenuPopup::Open(const KyvStartPopupData& popup)
{
    // A popup still up is finished first: closed without buttons, else its
    // first button pressed.
    if (m_IsActive)
    {
        if (m_NumButtons == 0)
            CloseKyvScreen();
        else
            PopUpButtonPressed(0);
    }
    // If the old popup is still up after that, the new request is dropped.
    if (m_IsActive)
        return;
    // The payload lives until its broadcast returns, past the press above.
    m_ParentEntityId = popup.mParentEntityId;
    m_NumButtons = popup.mNumButtons;
    m_ButtonReturnValues[0] = popup.mButton0ReturnValue;
    m_ButtonReturnValues[1] = popup.mButton1ReturnValue;
    m_ButtonReturnValues[2] = popup.mButton2ReturnValue;
    // The texts and buttons go to the movie before it is told to open.
    SetPopupData(popup);
    UIScreenManager::CallKyvFunctionNoArg(kScreenId, "OpenScreen");
    m_buttonID = kNoButton;
    m_IsActive = true;
    // Read before the reticle is switched on, or closing would restore "on" every time. As the old
    // popup has already put its own state back, a chain of popups still ends with the state from
    // before the first.
    m_PrevReticleState = UIScreenManager::IsKyvReticleEnabled();
    UIScreenManager::EnableKyvReticle(true);
    if (CurrentPlayerIsAComputer())
    {
        // Update drives this countdown, so the module is woken to run it.
        m_CountDownTimer.Reset();
        m_CountDownTimer.CountDownSeconds(kCountDownSeconds);
        WakeFromSleep();
    }
}

void ModuleMenuPopup::SetPopupData(const KyvStartPopupData& popup)
{
    if (popup.mNumButtons > kMaxButtons)
        return;
    ScreenModules::SendPopupData(kScreenId, popup, kMaxButtons);
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetConnecting", "%d", m_IsWaitingType ? 1 : 0);
    // Cleared once sent, so the connecting animation applies to one popup and the next is an
    // ordinary one.
    m_IsWaitingType = false;
}

// Answers the popup and then closes it. The close comes last, so m_IsActive is still true while
// the parent and the message box are told; a second press after it is ignored by the first test.
void ModuleMenuPopup::PopUpButtonPressed(s32 index)
{
    if (!m_IsActive)
        return;
    if (ModuleHud* hud = ModuleHud::GetModule())
        hud->HidePropertyDeed();
    m_buttonID = static_cast<u32>(index);
    SceneLog::Write("menu-popup button %d", static_cast<int>(index));
    ManagerEntity* entities = ManagerEntity::GetSingleton();
    // The parent gets the index as passed, before the range check below; that check only guards
    // the array of return values.
    if (m_ParentEntityId != kNoEntity && entities != nullptr)
        static_cast<void>(entities->SendMessageToEntity(
            m_ParentEntityId, MessageGeneric<KyvPopupData, KilnorMessage::MESSAGE_KYV_POPUP_RETURN>({index}),
            kNoEntity));
    // A button with a return value queues it for the front end's scripts and
    // tells the message box, once a popup.
    if (index >= 0 && index < static_cast<s32>(kMaxButtons) &&
        m_ButtonReturnValues[index] != kKyvTenuraButtonNone)
    {
        if (ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton())
            static_cast<void>(kyv->SetLastButtonPressed(m_ButtonReturnValues[index]));
        Tenz::gTQGameSceneMessageBox.OnButtonPress(index);
        // Emptied after use, so the same value can't be queued twice. With values {7, none, none},
        // button 0 queues 7 and notifies the message box, while button 1 only sends the return
        // message.
        m_ButtonReturnValues[index] = kKyvTenuraButtonNone;
    }
    // Every answer tells the decision timer that the player the screens
    // serve has decided.
    BroadcastHideDecisionTimer(TenuraTransactionType::DUMMYTRANSACTION_SIMULATE_POPUP_INPUT,
                               UIScreenManager::m_CurrentPlayerIndex);
    CloseKyvScreen();
}

// Ends the popup from this side: sound, movie, then state. When the movie later reports that it
// has closed, ScreenIsClosed finds m_IsActive false and leaves the reticle alone, which may have
// been changed by then.
void ModuleMenuPopup::CloseKyvScreen()
{
    if (!m_IsActive)
        return;
    ScreenModules::PlayUiSound(TenuraAudioEvent::UISFX_POPUP_WINDOW_CLOSE);
    UIScreenManager::CallKyvFunctionNoArg(kScreenId, "CloseScreen");
    m_IsActive = false;
    // However the popup goes, the reticle is as it was before it came up.
    UIScreenManager::EnableKyvReticle(m_PrevReticleState);
    // A countdown left running would close the next popup, a person's too.
    m_CountDownTimer.Reset();
}

// Covers a movie that closed without CloseKyvScreen: the reticle is restored here, with no sound
// and no "CloseScreen" call back to the movie.
void ModuleMenuPopup::ScreenIsClosed()
{
    if (m_IsActive)
        UIScreenManager::EnableKyvReticle(m_PrevReticleState);
    m_IsActive = false;
    m_CountDownTimer.Reset();
}

} // namespace Entities

namespace Mirel::UI
{

namespace
{

// Needs its own function because the UI manager has to hear of the close even when no popup module
// exists.
KyvValue* MenuPopupClosed(KyvValue*, int)
{
    UIScreenManager::SetUiScreenFinishedClosing(Entities::ModuleMenuPopup::kScreenId);
    if (Entities::ModuleMenuPopup* popup = Entities::ModuleMenuPopup::GetModule())
        popup->ScreenIsClosed();
    return ScreenNatives::Undefined();
}

} // namespace

void UIMenuPopup::Initialize()
{
    using M = Entities::ModuleMenuPopup;
    static constexpr ScreenNatives::Native kNatives[] = {
        {"PlaySound", &ScreenNatives::PlaySound},
        {"PopUpButtonPressed", &ScreenNatives::Forward<M, &M::PopUpButtonPressed, 1>},
        {"ScreenIsClosed", &MenuPopupClosed},
    };
    ScreenNatives::SetFunctions(*this, kNatives);
}

bool UIMenuPopup::RegisterExtension()
{
    return ScreenNatives::RegisterExtension<UIMenuPopup>();
}

} // namespace Mirel::UI
