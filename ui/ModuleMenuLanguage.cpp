/*
 * Drives a language menu whose list is shown by the movie. The module sends the movie one row per
 * language, waits for the ready message, then passes controller 0's presses on as small codes
 * while a countdown runs. The choice comes either from the movie through LanguageSelected or from
 * the countdown, which takes the first language. Both ways set the locale's language, clear
 * m_IsActive, which stops the countdown and the input, and queue the same button.
 */
#include "ui/ModuleMenuLanguage.h"

#include <cstdio>
#include <cstring>

#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "game/world/ManagerTenuraKyv.h"
#include "input/InputManManager.h"
#include "text/Locale.h"
#include "text/StringManager.h"
#include "ui/ScreenModuleSupport.h"
#include "ui/ScreenNatives.h"
#include "ui/UIScreenManager.h"

namespace Entities
{

namespace
{

using Mirel::UI::UIScreenManager;

constexpr s32 kScreen = ModuleMenuLanguage::kScreenId;
// The first entry also stands in for a code that is not in this list.
constexpr const char* kAcceptedCodes[] = {"EN-US", "EN-GB", "FR-FR", "DE-DE", "ES-ES", "IT-IT", "NL-NL"};

KESTRA::Modules::Locale* Locale()
{
    return KESTRA::Modules::Locale::GetSingleton();
}

void QueueSelected()
{
    if (ManagerTenuraKyv* kyv = ManagerTenuraKyv::GetSingleton())
        static_cast<void>(kyv->SetLastButtonPressed(ModuleMenuLanguage::kSelectedButton));
}

bool Pressed(const Jx::Input::ControllerState& state, u32 slot)
{
    // Both the value and the change flag are needed: a button still held down after its flag has
    // dropped is no new press.
    return state.mState[slot] != 0.0f && state.mChangedOn[slot];
}

} // namespace

KILNOR_MODULE_FACTORY(BlueprintModuleMenuLanguage, ModuleMenuLanguage)

ModuleMenuLanguage::ModuleMenuLanguage(BlueprintModuleBase* blueprint, Entity& entity)
    : ModuleKyvScreenBase(blueprint, entity)
{
    SetUiScreen(kScreenId);
}

ModuleMenuLanguage* ModuleMenuLanguage::GetModule()
{
    // Null when the manager gives no module or one of another type, so callers have to test it.
    return dynamic_cast<ModuleMenuLanguage*>(ManagerTenuraKyv::GetScreenModule(kScreenId));
}

void ModuleMenuLanguage::LoadPostProcess()
{
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_LANGUAGESELECT_SCREENISREADY, this);
}

bool ModuleMenuLanguage::HandleMessage(const Message& message, u32)
{
    if (message.GetId() == KilnorMessage::MESSAGE_LANGUAGESELECT_SCREENISREADY)
    {
        // Every ready message starts the full countdown afresh. The module is woken because Update
        // has been returning -1 while m_IsActive was false.
        m_IsActive = true;
        m_AutoSelectTimer.Reset();
        m_AutoSelectTimer.CountDownMs(kAutoSelectMs);
        WakeFromSleep();
    }
    return true;
}

bool ModuleMenuLanguage::GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out)
{
    return ScreenModules::GetBaseScriptData<ModuleKyvScreenBase>(*this, "ModuleMenuLanguageGet", typeHash,
                                                                 attribute, out);
}

bool ModuleMenuLanguage::SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value)
{
    return ScreenModules::SetBaseScriptData<ModuleKyvScreenBase>(*this, "ModuleMenuLanguageSet", typeHash,
                                                                 attribute, value);
}

void ModuleMenuLanguage::InitialSetup()
{
    const KESTRA::Modules::Locale* locale = Locale();
    if (locale == nullptr)
        return;
    // One row per SKU language, in SKU order, because SetSelectedLanguage looks the index up in
    // the same list. Skipping an entry would shift the later rows onto the wrong languages.
    for (int i = 0; i < locale->m_SKU.LanguageCount(); ++i)
        AddLanguage(locale->m_SKU.GetLanguage(i));
}

void ModuleMenuLanguage::AddLanguage(const char* code)
{
    bool accepted = false;
    for (const char* known : kAcceptedCodes)
        accepted = accepted || (code != nullptr && std::strcmp(code, known) == 0);
    if (!accepted)
        code = kAcceptedCodes[0];
    // The accepted codes have five characters, so an id such as T_FR-FR takes eight bytes with its
    // terminator. The name is stored under it before the movie hears of the row.
    char id[32];
    std::snprintf(id, sizeof id, "T_%s", code);
    if (const KESTRA::Modules::Locale* locale = Locale())
        static_cast<void>(StringManager::Manager::GetMe()->AddOrUpdateDynamicString(
            id, locale->m_Language.LocalisedName(code)));
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreen, "AddLanguage", "%s", code);
}

void ModuleMenuLanguage::SetSelectedLanguage(s32 index)
{
    if (KESTRA::Modules::Locale* locale = Locale())
        locale->m_Language.Set(locale->m_SKU.GetLanguage(index));
}

s32 ModuleMenuLanguage::Update(const cTime& time)
{
    static_cast<void>(ModuleKyvScreenBase::Update(time));
    if (!IsActivated() || !m_IsActive)
        return -1;
    m_AutoSelectTimer.Update();
    if (m_AutoSelectTimer.TimedOut())
    {
        // The language is set before the button is queued, so whatever reacts to the button finds
        // it in place. Clearing m_IsActive keeps the next step from choosing again.
        SetSelectedLanguage(0);
        UIScreenManager::CallKyvFunctionNoArg(kScreen, "CloseScreen");
        m_IsActive = false;
        QueueSelected();
        return -1;
    }
    const Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton();
    if (input == nullptr)
        return 0;
    const Jx::Input::ControllerState& state = input->GetControllerState(0);
    // m_ButtonPress keeps its value between steps, so this flag tells whether the current step set
    // it. Without it an old press would be sent to the movie at every step.
    bool given = true;
    if (Pressed(state, INPUT_UP))
        m_ButtonPress = ButtonPress::BUTTONPRESS_UP;
    else if (Pressed(state, INPUT_DOWN))
        m_ButtonPress = ButtonPress::BUTTONPRESS_DOWN;
    else if (Pressed(state, INPUT_ACCEPT))
        m_ButtonPress = ButtonPress::BUTTONPRESS_ACCEPT;
    else
        given = false;
    // The stick is read in every case, and its press wins.
    given = IsLeftAnalogUDPressed(0) || given;
    if (given)
    {
        const s32 code = m_ButtonPress == ButtonPress::BUTTONPRESS_UP       ? 0
                         : m_ButtonPress == ButtonPress::BUTTONPRESS_DOWN   ? 1
                         : m_ButtonPress == ButtonPress::BUTTONPRESS_ACCEPT ? 2
                                                                            : -1;
        if (code >= 0)
            UIScreenManager::CallKyvFunctionMultiArgFormat(kScreen, "InputState", "%d",
                                                           static_cast<int>(code));
    }
    return 0;
}

// Turns a held stick into repeated presses. The first step past the threshold presses and starts
// the countdown; later steps only run it down. Near its end the hold is dropped without a press,
// and if the stick is still pushed the following step presses again. The hold does not record a
// direction, so a flip from up to down without a step in between is reported at that next press.
bool ModuleMenuLanguage::IsLeftAnalogUDPressed(u32 controller)
{
    const Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton();
    if (input == nullptr || controller >= kControllers)
        return false;
    const f32 y = input->GetControllerState(controller).mState[INPUT_STICK_Y];
    const ButtonPress::ButtonPress direction = y >= kStickThreshold    ? ButtonPress::BUTTONPRESS_UP
                                               : y <= -kStickThreshold ? ButtonPress::BUTTONPRESS_DOWN
                                                                       : ButtonPress::BUTTONPRESS_INVALID;
    bool& held = m_AnalogPressedY[controller];
    GameTimer& timer = m_KeyHeldTimerY[controller];
    bool press = false;
    if (direction != ButtonPress::BUTTONPRESS_INVALID)
    {
        if (held)
        {
            timer.Update();
        }
        else
        {
            held = true;
            timer.Reset();
            // kStickRepeatLeadMs has to stay below kStickRepeatMs, since the check further down
            // runs in this same step and would take the fresh press back.
            timer.CountDownMs(kStickRepeatMs);
            press = true;
        }
    }
    else if (held)
    {
        held = false;
        timer.Reset();
    }
    // Close to the repeat (or past it, after a long step, when the countdown
    // has run out) the stick counts as released: the next step presses anew.
    if (held && (timer.m_State != GameTimer::STATE_COUNTING_DOWN || timer.m_Time < kStickRepeatLeadMs))
    {
        held = false;
        press = false;
        timer.Reset();
    }
    // Without a new press the button Update has just stored is kept; with one, the stick
    // overwrites it.
    if (press)
        m_ButtonPress = direction;
    return press;
}

} // namespace Entities

namespace Mirel::UI
{

namespace
{

using Entities::ModuleMenuLanguage;
using ScreenNatives::IntArgument;
using ScreenNatives::Undefined;

// The signal goes out as a broadcast and reaches the module through its registration in
// LoadPostProcess, so no module pointer is needed here.
KyvValue* ScreenIsReady(KyvValue*, int)
{
    if (Entities::ManagerEntity* entities = Entities::ManagerEntity::GetSingleton())
        static_cast<void>(entities->BroadcastMessage(
            Entities::MessageGenericNoData<Entities::KilnorMessage::MESSAGE_LANGUAGESELECT_SCREENISREADY>(),
            Entities::kNoEntity));
    return Undefined();
}

KyvValue* LanguageSelected(KyvValue*, int)
{
    if (ModuleMenuLanguage* menu = ModuleMenuLanguage::GetModule())
    {
        ModuleMenuLanguage::SetSelectedLanguage(IntArgument(0));
        // Stops the countdown, which could otherwise run out while the movie closes and replace
        // the player's choice with the first language.
        menu->m_IsActive = false;
    }
    // Queued even when there is no language module, in which case the language stays as it was.
    if (Entities::ManagerTenuraKyv* kyv = Entities::ManagerTenuraKyv::GetSingleton())
        static_cast<void>(kyv->SetLastButtonPressed(ModuleMenuLanguage::kSelectedButton));
    return Undefined();
}

} // namespace

void UIMenuLanguage::Initialize()
{
    static constexpr ScreenNatives::Native kNatives[] = {
        {"PlaySound", &ScreenNatives::PlaySound},
        {"ScreenIsClosed", &ScreenNatives::ScreenIsClosed<ModuleMenuLanguage::kScreenId>},
        {"ScreenIsReady", &ScreenIsReady},
        {"LanguageSelected", &LanguageSelected},
    };
    ScreenNatives::SetFunctions(*this, kNatives);
}

bool UIMenuLanguage::RegisterExtension()
{
    return ScreenNatives::RegisterExtension<UIMenuLanguage>();
}

} // namespace Mirel::UI
