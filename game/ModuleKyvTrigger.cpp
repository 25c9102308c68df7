#include "game/ModuleKyvTrigger.h"

#include <cstring>
#include <string>
#include <utility>

#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "foundation/core/ElfHash.h"
#include "game/KyvText.h"

namespace Entities
{

namespace
{

constexpr const char* kUnused = "UNUSED";

bool IsUsed(const char* buttonText)
{
    return buttonText != nullptr && std::strcmp(buttonText, kUnused) != 0;
}

std::string TextOrEmpty(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

// The launch message's text as the screens' 8-bit text (an unterminated text
// ends at the message's last unit), written over out (its capacity kept).
void ScreenText(const TenuraUIMessage& message, std::string& out)
{
    char16_t wide[TenuraUIMessage::kMessageChars + 1];
    const char16_t* source = message.messageString;
    if (message.messageString[TenuraUIMessage::kMessageChars - 1] != 0)
    {
        std::memcpy(wide, message.messageString, sizeof(message.messageString));
        wide[TenuraUIMessage::kMessageChars] = 0;
        source = wide;
    }
    char ascii[kKyvScreenTextBytes];
    u32 length = 0;
    static_cast<void>(ConvertWideToAscii(source, ascii, sizeof(ascii), &length));
    out.assign(ascii, length);
}

// The first module of the kind on the entity, as a screen that says whether it
// is up; null for none or a module that cannot say.
const iKyvScreenActivity* ScreenOf(const Entity* entity, KindOf::KindOf kind)
{
    if (entity == nullptr)
        return nullptr;
    return dynamic_cast<const iKyvScreenActivity*>(
        entity->FindModuleOfType(kind, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
}

} // namespace

Entity* FindFirstEntityOfKind(KindOf::KindOf kind)
{
    const ManagerEntity* entities = ManagerEntity::GetSingleton();
    if (entities == nullptr)
        return nullptr;
    return entities->FindFirstEntityByKindOf(MakeKindOfBits({kind}));
}

ModuleKyvTrigger::ModuleKyvTrigger(BlueprintModuleKyvTrigger* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity)
{
    Tenz::gTQGameSceneMessageBox.SetKyvTrigger(this);
}

ModuleKyvTrigger::~ModuleKyvTrigger()
{
    // The box must not keep a trigger that is gone.
    if (Tenz::gTQGameSceneMessageBox.GetKyvTrigger() == this)
        Tenz::gTQGameSceneMessageBox.SetKyvTrigger(nullptr);
}

void ModuleKyvTrigger::LoadPostProcess()
{
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_LAUNCH_SCREEN, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_KYV_POPUP_RETURN, this);
}

s32 ModuleKyvTrigger::Update(const cTime& time)
{
    static_cast<void>(ModuleBase::Update(time));
    return -1;
}

bool ModuleKyvTrigger::GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out)
{
    if (static_cast<u32>(typeHash) == ELFHASH::BuildHash("ModuleKyvTriggerGet"))
        return false;
    return ModuleBase::GetKilnishModuleData(typeHash, attribute, out);
}

bool ModuleKyvTrigger::SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value)
{
    if (static_cast<u32>(typeHash) == ELFHASH::BuildHash("ModuleKyvTriggerSet"))
        return false;
    return ModuleBase::SetKilnishModuleData(typeHash, attribute, value);
}

bool ModuleKyvTrigger::HandleMessage(const Message& message, u32 sender)
{
    (void)sender;
    if (!IsActivated())
        return false;
    switch (message.GetId())
    {
    case KilnorMessage::MESSAGE_LAUNCH_SCREEN:
        // The sender's record lives until the send returns, past every
        // screen's answer.
        if (const TenuraUIMessage* launch = GetPayload<TenuraUIMessage>(message))
            m_bLaunched = OnLaunchScreen(*launch);
        break;
    case KilnorMessage::MESSAGE_KYV_POPUP_RETURN:
        if (const KyvPopupData* answer = GetPayload<KyvPopupData>(message))
            OnPopupReturn(answer->mButtonId);
        break;
    default:
        break;
    }
    return true;
}

bool ModuleKyvTrigger::OnLaunchScreen(const TenuraUIMessage& message)
{
    ManagerEntity* entities = ManagerEntity::GetSingleton();
    if (entities == nullptr)
        return false;
    switch (message.messageBox)
    {
    case TENURAGAMEMESSAGEBOXTYPE_POPUP:
    case TENURAGAMEMESSAGEBOXTYPE_CHOICE_POPUP:
    {
        if (FindFirstEntityOfKind(KindOf::KINDOF_MENUPOPUP) == nullptr)
            return false;
        // The screen's text goes out in the module's own buffer and comes back
        // with the message once every screen has had it.
        MessageGeneric<KyvStartPopupData, KilnorMessage::MESSAGE_KYV_POPUP_STARTSCREEN> launch;
        KyvStartPopupData& start = launch.m_Data;
        start.mMessage = std::move(m_ScreenText);
        ScreenText(message, start.mMessage);
        const u32 numButtons =
            1u + (IsUsed(message.button1text) ? 1u : 0u) + (IsUsed(message.button2text) ? 1u : 0u);
        start.mParentEntityId = OwnId();
        start.mNumButtons = numButtons;
        start.mButton0Text = TextOrEmpty(message.button0text);
        start.mButton1Text = TextOrEmpty(message.button1text);
        start.mButton2Text = TextOrEmpty(message.button2text);
        // No button queues anything for scripts: the answer comes back here.
        start.mButton0ReturnValue = kKyvTenuraButtonNone;
        start.mButton1ReturnValue = kKyvTenuraButtonNone;
        start.mButton2ReturnValue = kKyvTenuraButtonNone;
        // A popup still up is finished with its first button as the new one
        // opens: that answer is no answer to the new popup and is dropped.
        m_NumButtons = 0;
        static_cast<void>(entities->BroadcastMessage(launch, OwnId()));
        m_NumButtons = numButtons;
        m_ScreenText = std::move(start.mMessage);
        return true;
    }
    case TENURAGAMEMESSAGEBOXTYPE_INFORMATION_MESSAGE:
    {
        const Entity* hud = FindFirstEntityOfKind(KindOf::KINDOF_HUD);
        if (hud == nullptr)
            return false;
        // The screens read the text while they take the message: the buffer
        // is lent to it and taken back.
        MessageGeneric<KyvHudPopup, KilnorMessage::MESSAGE_LAUNCH_HUD_POPUP> launch;
        KyvHudPopup& popup = launch.m_Data;
        popup.m_PopupString = std::move(m_ScreenText);
        ScreenText(message, popup.m_PopupString);
        popup.m_AutoDismissTime = message.autoDismissTime;
        static_cast<void>(entities->SendMessageToEntity(hud->GetId(), launch, OwnId()));
        m_ScreenText = std::move(popup.m_PopupString);
        return true;
    }
    case TENURAGAMEMESSAGEBOXTYPE_SKELLAN_CARD:
    {
        const Entity* screen = FindFirstEntityOfKind(KindOf::KINDOF_SKELLAN_CARD);
        if (screen == nullptr)
            return false;
        MessageGeneric<SkellanCardPopup, KilnorMessage::MESSAGE_LAUNCH_SKELLAN_CARD> launch;
        SkellanCardPopup& card = launch.m_Data;
        card.m_PopupString = std::move(m_ScreenText);
        ScreenText(message, card.m_PopupString);
        static_cast<void>(Tenz::gTQGameSceneMessageBox.GetCard(&card.m_CardIndex, &card.m_DrawCardPile,
                                                               &card.m_PlayerType));
        static_cast<void>(entities->SendMessageToEntity(screen->GetId(), launch, OwnId()));
        m_ScreenText = std::move(card.m_PopupString);
        return true;
    }
    default:
        return false;
    }
}

void ModuleKyvTrigger::OnPopupReturn(s32 index)
{
    // Only a button the popup has; anything else would read as a result past
    // the dialog results.
    if (index < 0 || static_cast<u32>(index) >= m_NumButtons)
        return;
    Tenz::gTQGameSceneMessageBox.ShowingDialog(false);
    m_PopupResult = static_cast<Tenz::DialogResult>(index);
    Tenz::gTQGameSceneMessageBox.SetChoiceResult(index, static_cast<s32>(m_NumButtons));
}

bool ModuleKyvTrigger::IsKyvScreenActive() const
{
    if (const iKyvScreenActivity* popup =
            ScreenOf(FindFirstEntityOfKind(KindOf::KINDOF_MENUPOPUP), KindOf::KINDOF_MENUPOPUP);
        popup != nullptr && popup->IsKyvScreenActive())
        return true;
    const iKyvScreenActivity* card =
        ScreenOf(FindFirstEntityOfKind(KindOf::KINDOF_SKELLAN_CARD), KindOf::KINDOF_SKELLAN_CARD);
    return card != nullptr && card->IsKyvScreenActive();
}

void ModuleKyvTrigger::LaunchScreen(const TenuraUIMessage& message)
{
    LaunchBuiltScreen(Tenz::KyvLaunchMessage(message));
}

bool ModuleKyvTrigger::LaunchBuiltScreen(const Tenz::KyvLaunchMessage& launch)
{
    m_bLaunched = false;
    if (ManagerEntity* entities = ManagerEntity::GetSingleton())
        static_cast<void>(entities->SendMessageToEntity(OwnId(), launch, kNoEntity));
    return m_bLaunched;
}

void ModuleKyvTrigger::StartTRCPopup(const KyvStartPopupData& popup)
{
    if (ManagerEntity* entities = ManagerEntity::GetSingleton())
        static_cast<void>(entities->BroadcastMessage(
            MessageGeneric<KyvStartPopupData, KilnorMessage::MESSAGE_TRC_POPUP_STARTSCREEN>(popup), OwnId()));
}

void ModuleKyvTrigger::CloseTRCPopup()
{
    if (ManagerEntity* entities = ManagerEntity::GetSingleton())
        static_cast<void>(entities->BroadcastMessage(
            MessageGenericNoData<KilnorMessage::MESSAGE_TRC_POPUP_CLOSESCREEN>(), OwnId()));
}

} // namespace Entities
