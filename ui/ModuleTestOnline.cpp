/*
 * Runs a small state machine that collects a password and an address and hands them to the entity
 * that opened the screen. Movie buttons arrive through the Press natives, keyboard and popup
 * answers through HandleMessage, and m_CurrentState decides whether each is acted on. A text
 * button closes the screen and asks the keyboard, KeyboardAnswered stores the text or raises the
 * popup, and ShowTexts brings the movie up to date. Leave ends the exchange and wipes the
 * password.
 */
#include "ui/ModuleTestOnline.h"

#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "foundation/services/CommandLine.h"
#include "game/world/ManagerTenuraKyv.h"
#include "ui/ScreenModuleSupport.h"
#include "ui/ScreenNatives.h"
#include "ui/UIScreenManager.h"

namespace Entities
{

namespace
{

using Mirel::UI::UIScreenManager;

constexpr s32 kScreen = ModuleTestOnline::kScreenId;

void Call(const char* function)
{
    UIScreenManager::CallKyvFunctionNoArg(kScreen, function);
}

// Overwrites the text's bytes before it is emptied, so that a secret does not
// stay behind in freed memory.
void Wipe(std::string& text)
{
    // The writes go through a volatile pointer because the compiler could otherwise drop stores to
    // bytes that are cleared right after and never read.
    volatile char* bytes = text.data();
    for (size_t i = 0; i < text.size(); ++i)
        bytes[i] = 0;
    text.clear();
}

} // namespace

ModuleTestOnline::ModuleTestOnline(BlueprintModuleBase* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity)
{
    s_pModule = this;
}

ModuleTestOnline::~ModuleTestOnline()
{
    ForgetPassword();
    // A module built later has taken the pointer over, so an older one that goes must leave it
    // alone; otherwise the movie's buttons would find no module.
    if (s_pModule == this)
        s_pModule = nullptr;
}

ModuleBase* BlueprintModuleTestOnline::InstantiateModule(Entity& entity)
{
    return new ModuleTestOnline(this, entity);
}

BlueprintModuleBase* BlueprintModuleTestOnline::Construct()
{
    return ConstructBlueprintModule<BlueprintModuleTestOnline>("GeneratedBlueprintModuleTestOnline");
}

void ModuleTestOnline::LoadPostProcess()
{
    for (const KilnorMessage::KilnorMessage id :
         {KilnorMessage::MESSAGE_KYV_ONLINE_STARTSCREEN, KilnorMessage::MESSAGE_KYV_KEYBOARD_RETURN,
          KilnorMessage::MESSAGE_KYV_POPUP_RETURN})
        m_Entity.DoRegisterForMessage(id, this);
}

bool ModuleTestOnline::GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out)
{
    return ScreenModules::GetBaseScriptData<ModuleBase>(*this, "ModuleTestOnlineGet", typeHash, attribute,
                                                        out);
}

bool ModuleTestOnline::SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value)
{
    return ScreenModules::SetBaseScriptData<ModuleBase>(*this, "ModuleTestOnlineSet", typeHash, attribute,
                                                        value);
}

bool ModuleTestOnline::HandleMessage(const Message& message, u32)
{
    switch (message.GetId())
    {
    case KilnorMessage::MESSAGE_KYV_ONLINE_STARTSCREEN:
        // A second start while the screen is in use is dropped, so the opener and the texts
        // already typed stay as they are.
        if (const KyvStartScreenData* start = GetPayload<KyvStartScreenData>(message))
            if (m_CurrentState == TESTONLINESTATE_INACTIVE)
                Start(start->mParentEntityId);
        break;
    case KilnorMessage::MESSAGE_KYV_KEYBOARD_RETURN:
        if (const KyvKeyboardData* answer = GetPayload<KyvKeyboardData>(message))
            if (m_CurrentState != TESTONLINESTATE_INACTIVE)
                KeyboardAnswered(*answer);
        break;
    case KilnorMessage::MESSAGE_KYV_POPUP_RETURN:
        if (const KyvPopupData* answer = GetPayload<KyvPopupData>(message))
            if (m_CurrentState == TESTONLINESTATE_INVALID_EMAIL_ADDRESS)
                PopupAnswered(answer->mButtonId);
        break;
    default:
        break;
    }
    return true;
}

void ModuleTestOnline::Start(u32 parent)
{
    m_ParentEntityId = parent;
    Call("OpenScreen");
    m_CurrentState = TESTONLINESTATE_AWAITING_BUTTON_PRESS;
    m_ScreenCanceled = false;
    ForgetPassword();
    m_EmailAddress.clear();
    // The address may come from the command line (the look-up finds no
    // option). A password never does: a command line is no place for it.
    const char* address = nullptr;
    if (KESTRA::Framework::CommandLine::GetSingleton().FindOption("email", &address) && address != nullptr)
        m_EmailAddress = OnlineText(address);
    // Read before the reticle is switched on, because Leave puts this value back; read afterwards
    // it would no longer tell the earlier state.
    m_PrevReticleState = UIScreenManager::IsKyvReticleEnabled();
    UIScreenManager::EnableKyvReticle(true);
    ShowTexts();
}

void ModuleTestOnline::ShowTexts()
{
    if (!m_Password.empty())
    {
        const std::string mask(m_Password.size(), kPasswordMask);
        UIScreenManager::CallKyvFunctionMultiArgFormat(kScreen, "SetPasswordText", "%s", mask.c_str());
    }
    if (!m_EmailAddress.empty())
        UIScreenManager::CallKyvFunctionMultiArgFormat(kScreen, "SetEmailText", "%s", m_EmailAddress.c_str());
    Call(!m_Password.empty() && !m_EmailAddress.empty() ? "ShowConnectButtons" : "HideConnectButtons");
}

void ModuleTestOnline::ButtonPressed(s32 button)
{
    // A press the movie reports while the screen is not open offers nothing.
    // While a text is typed the screen is closed too: a press then would
    // change which text the keyboard's answer becomes (a password taken for
    // the address would be shown in the clear).
    if (m_CurrentState == TESTONLINESTATE_INACTIVE || m_CurrentState == TESTONLINESTATE_ENTERING_PASSWORD ||
        m_CurrentState == TESTONLINESTATE_ENTERING_EMAIL_ADDRESS)
        return;
    // Two states get here: waiting for a press, and the invalid-address state, which also lasts
    // after the popup's second button has reopened the screen.
    switch (button)
    {
    case BUTTON_PASSWORD:
        Call("CloseScreen");
        RequestKeyboard(TESTONLINESTATE_ENTERING_PASSWORD);
        break;
    case BUTTON_EMAIL:
        Call("CloseScreen");
        RequestKeyboard(TESTONLINESTATE_ENTERING_EMAIL_ADDRESS);
        break;
    case BUTTON_CONNECT:
        Leave(KYVRETURNVALUE_EXITED_OK);
        break;
    case BUTTON_ABORT:
        Leave(KYVRETURNVALUE_ABORTED);
        break;
    default:
        break;
    }
}

void ModuleTestOnline::RequestKeyboard(TestOnlineState entering)
{
    // The request goes to the first entity of the keyboard kind, with this entity's id both in the
    // payload and as the sender.
    if (ManagerEntity* entities = ManagerEntity::GetSingleton())
        if (Entity* keyboard =
                entities->FindFirstEntityByKindOf(MakeKindOfBits({KindOf::KINDOF_MENUKEYBOARD})))
        {
            const u32 self = m_Entity.GetId();
            static_cast<void>(entities->SendMessageToEntity(
                keyboard->GetId(),
                MessageGeneric<KyvStartScreenData, KilnorMessage::MESSAGE_KYV_KEYBOARD_STARTSCREEN>({self}),
                self));
        }
    // The state records what the coming answer stands for: KeyboardAnswered stores it as the
    // password in one entering state and checks it as an address in the other.
    m_CurrentState = entering;
}

void ModuleTestOnline::KeyboardAnswered(const KyvKeyboardData& answer)
{
    const bool entered = answer.mReturnValue != KYVRETURNVALUE_ABORTED;
    if (m_CurrentState == TESTONLINESTATE_ENTERING_PASSWORD && entered)
    {
        // The old password is overwritten first, since the assignment below may give its buffer
        // back with the old bytes still in it.
        ForgetPassword();
        m_Password = OnlineText(answer.mKeyboardString);
        m_CurrentState = TESTONLINESTATE_AWAITING_BUTTON_PRESS;
        Call("OpenScreen");
    }
    else if (m_CurrentState == TESTONLINESTATE_ENTERING_EMAIL_ADDRESS && entered)
    {
        const std::string address = OnlineText(answer.mKeyboardString);
        // The text is checked in a local first, so a refused address leaves m_EmailAddress with
        // its earlier value.
        if (EmailAddressVerified(address))
        {
            m_EmailAddress = address;
            m_CurrentState = TESTONLINESTATE_AWAITING_BUTTON_PRESS;
            Call("OpenScreen");
        }
        else
        {
            ManagerEntity* entities = ManagerEntity::GetSingleton();
            const u32 self = m_Entity.GetId();
            KyvStartPopupData popup;
            popup.mParentEntityId = self;
            popup.mNumButtons = 2;
            popup.mMessage = "Invalid Email Address";
            popup.mButton0Text = "Re-Enter Email Address";
            popup.mButton1Text = "Abort Email Entry";
            popup.mButton2Text = "UNUSED";
            // The choice comes back as mButtonId, so none of the buttons needs a return value of
            // its own.
            popup.mButton0ReturnValue = kKyvTenuraButtonNone;
            popup.mButton1ReturnValue = kKyvTenuraButtonNone;
            popup.mButton2ReturnValue = kKyvTenuraButtonNone;
            // Set before the broadcast, because HandleMessage accepts the popup's answer in this
            // state alone and would drop one that came back during the call.
            m_CurrentState = TESTONLINESTATE_INVALID_EMAIL_ADDRESS;
            if (entities != nullptr)
                static_cast<void>(entities->BroadcastMessage(
                    MessageGeneric<KyvStartPopupData, KilnorMessage::MESSAGE_KYV_POPUP_STARTSCREEN>(popup),
                    self));
        }
    }
    else if (m_CurrentState == TESTONLINESTATE_ENTERING_PASSWORD ||
             m_CurrentState == TESTONLINESTATE_ENTERING_EMAIL_ADDRESS)
    {
        // The keyboard was left without a text: the screen comes back with
        // the texts it had, else it would stay closed for good.
        m_CurrentState = TESTONLINESTATE_AWAITING_BUTTON_PRESS;
        Call("OpenScreen");
    }
    // An answer that comes while no text is being typed matches none of the branches above and
    // just has the texts sent again.
    ShowTexts();
}

void ModuleTestOnline::PopupAnswered(s32 button)
{
    // The screen is still closed from the address's entry.
    if (button == 0)
        RequestKeyboard(TESTONLINESTATE_ENTERING_EMAIL_ADDRESS);
    else if (button == 1)
    {
        Call("OpenScreen");
        ShowTexts();
    }
}

void ModuleTestOnline::Leave(KyvReturnValue how)
{
    Call("CloseScreen");
    m_CurrentState = TESTONLINESTATE_INACTIVE;
    m_ScreenCanceled = how == KYVRETURNVALUE_ABORTED;
    UIScreenManager::EnableKyvReticle(m_PrevReticleState);
    ManagerEntity* entities = ManagerEntity::GetSingleton();
    if (m_ParentEntityId != kNoEntity && entities != nullptr)
    {
        const u32 self = m_Entity.GetId();
        MessageGeneric<KyvOnlineData, KilnorMessage::MESSAGE_KYV_ONLINE_RETURN> answer;
        answer.m_Data.mEmailAddress = m_EmailAddress;
        answer.m_Data.mPassword = m_Password;
        answer.m_Data.mReturnValue = how;
        static_cast<void>(entities->SendMessageToEntity(m_ParentEntityId, answer, self));
        // The message holds its own copy of the password, which ForgetPassword does not reach, so
        // it is wiped here once the send has returned.
        Wipe(answer.m_Data.mPassword);
    }
    if (ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton())
        static_cast<void>(
            kyv->SetLastButtonPressed(how == KYVRETURNVALUE_ABORTED ? kAbortOnlineTest : kConnectOnlineTest));
    // Comes last because the answer above copies m_Password. The address is kept until the next
    // Start clears it.
    ForgetPassword();
}

void ModuleTestOnline::ForgetPassword()
{
    Wipe(m_Password);
}

bool ModuleTestOnline::EmailAddressVerified(const std::string& address)
{
    const size_t at = address.find('@');
    const size_t dot = address.find('.');
    // npos has to be ruled out before the next test, where npos + 1 would wrap round to 0 and
    // search from the start.
    if (address.empty() || at == std::string::npos || dot == std::string::npos)
        return false;
    if (address.find('@', at + 1) != std::string::npos || address.find('.', dot + 1) != std::string::npos)
        return false;
    return at > 0 && dot >= at + 2 && dot + 1 < address.size();
}

} // namespace Entities

namespace Mirel::UI
{

namespace
{

using M = Entities::ModuleTestOnline;

// One function is made for each button, with the number fixed at compile time, because the movie's
// arguments go unread and nothing else would tell the buttons apart.
template <s32 Button> KyvValue* Press(KyvValue*, int)
{
    if (M* module = M::GetModule())
        module->ButtonPressed(Button);
    return ScreenNatives::Undefined();
}

} // namespace

void UITestOnline::Initialize()
{
    static constexpr ScreenNatives::Native kNatives[] = {
        {"PlaySound", &ScreenNatives::PlaySound},
        {"ScreenIsClosed", &ScreenNatives::ScreenIsClosed<M::kScreenId>},
        {"PasswordButtonPressed", &Press<M::BUTTON_PASSWORD>},
        {"EmailButtonPressed", &Press<M::BUTTON_EMAIL>},
        {"ConnectButtonPressed", &Press<M::BUTTON_CONNECT>},
        {"AbortButtonPressed", &Press<M::BUTTON_ABORT>},
    };
    ScreenNatives::SetFunctions(*this, kNatives);
}

bool UITestOnline::RegisterExtension()
{
    return ScreenNatives::RegisterExtension<UITestOnline>();
}

} // namespace Mirel::UI
