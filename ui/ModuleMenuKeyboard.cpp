/*
 * Runs a small text editor behind a movie: a start message brings the starting text, the length
 * limit and the entity to answer, and each press from the movie then edits one shared string.
 * After an edit the whole text goes back to the movie, together with whether done may be pressed.
 * The current keyboard and shift state decide both what the movie's keys show and what a key index
 * adds. Presses count only between StartScreen, which sets m_IsActive, and Close, which clears it
 * before the answer goes out.
 */
#include "ui/ModuleMenuKeyboard.h"

#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "ui/ScreenModuleSupport.h"
#include "ui/ScreenNatives.h"
#include "ui/UIScreenManager.h"

namespace Entities
{

namespace
{

using Mirel::UI::UIScreenManager;

constexpr s32 kScreen = ModuleMenuKeyboard::kScreenId;
constexpr s32 kSoundTaken = 1;
constexpr s32 kSoundRefused = 2;
constexpr char16_t kSpace = u' ';
constexpr char16_t kNoBreakSpace = u'\u00A0';

// The keys, keyboard by keyboard and shift state by shift state; a 0 is a
// key left blank.
constexpr char16_t kKeyTable[ModuleMenuKeyboard::kKeyboards][ModuleMenuKeyboard::kShiftStates]
                            [ModuleMenuKeyboard::kKeys + 1] = {
                                {u"1234567890abcdefghijklmnopqrstuvwxyz;,./",
                                 u"!@#$£€&*()ABCDEFGHIJKLMNOPQRSTUVWXYZ:<>?"},
                                {u"1234567890àáâäèéêëçßìíîïòóôõö\0ùúûüñ¿¡\0\0\0",
                                 u"!@#$£€&*()ÀÁÂÄÈÉÊËÇßÌÍÎÏÒÓÔÕÖ\0ÙÚÛÜÑ¿¡\0\0\0"},
};

// Each key's text: its character and a terminator.
struct KeyTexts
{
    // The movie is given terminated strings. A pointer straight into kKeyTable would run on
    // through the following keys, so the a key would read as abcdef and onward; the zeroed second
    // element ends each text after one character.
    char16_t text[ModuleMenuKeyboard::kKeyboards][ModuleMenuKeyboard::kShiftStates][ModuleMenuKeyboard::kKeys]
                 [2] = {};
    KeyTexts()
    {
        for (u32 k = 0; k < ModuleMenuKeyboard::kKeyboards; ++k)
            for (u32 s = 0; s < ModuleMenuKeyboard::kShiftStates; ++s)
                for (u32 key = 0; key < ModuleMenuKeyboard::kKeys; ++key)
                    text[k][s][key][0] = kKeyTable[k][s][key];
    }
};

// Built on first use and kept until the program ends, so the pointers KeyText hands out stay
// valid.
const KeyTexts& Keys()
{
    static const KeyTexts keys;
    return keys;
}

void Call(const char* function)
{
    UIScreenManager::CallKyvFunctionNoArg(kScreen, function);
}

} // namespace

ModuleMenuKeyboard::ModuleMenuKeyboard(BlueprintModuleBase* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity)
{
    m_WideKeyboardString.reserve(384);
    s_pModule = this;
}

ModuleMenuKeyboard::~ModuleMenuKeyboard()
{
    // A module created later may have taken over s_pModule, and destroying the older one must not
    // clear it.
    if (s_pModule == this)
        s_pModule = nullptr;
}

ModuleBase* BlueprintModuleMenuKeyboard::InstantiateModule(Entity& entity)
{
    return new ModuleMenuKeyboard(this, entity);
}

BlueprintModuleBase* BlueprintModuleMenuKeyboard::Construct()
{
    return ConstructBlueprintModule<BlueprintModuleMenuKeyboard>("GeneratedBlueprintModuleMenuKeyboard");
}

void ModuleMenuKeyboard::LoadPostProcess()
{
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_KYV_WIDEKEYBOARD_STARTSCREEN, this);
}

bool ModuleMenuKeyboard::HandleMessage(const Message& message, u32)
{
    // The fields are stored before StartScreen, which copies the default text into the edited
    // string. A start message without its payload opens nothing.
    if (message.GetId() == KilnorMessage::MESSAGE_KYV_WIDEKEYBOARD_STARTSCREEN)
        if (const KyvStartWideKeyboardData* start = GetPayload<KyvStartWideKeyboardData>(message))
        {
            m_ParentEntityId = start->mParentEntityId;
            m_DefaultTextString = start->mDefaultKeyboardText;
            m_MaxCharacters = start->mMaxCharacters;
            StartScreen();
        }
    return true;
}

bool ModuleMenuKeyboard::GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out)
{
    return ScreenModules::GetBaseScriptData<ModuleBase>(*this, "ModuleMenuKeyboardGet", typeHash, attribute,
                                                        out);
}

bool ModuleMenuKeyboard::SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value)
{
    return ScreenModules::SetBaseScriptData<ModuleBase>(*this, "ModuleMenuKeyboardSet", typeHash, attribute,
                                                        value);
}

const char16_t* ModuleMenuKeyboard::KeyText(u32 keyboard, u32 shift, u32 key)
{
    if (keyboard >= kKeyboards || shift >= kShiftStates || key >= kKeys)
        return u"";
    return Keys().text[keyboard][shift][key];
}

bool ModuleMenuKeyboard::IsValidKeyboardCharacter(char16_t c)
{
    // Blank keys are stored as 0, so without this test a zero character would be found in the
    // table and count as valid.
    if (c == 0)
        return false;
    for (const auto& keyboard : kKeyTable)
        for (const auto& keys : keyboard)
            for (u32 key = 0; key < kKeys; ++key)
                if (keys[key] == c)
                    return true;
    return false;
}

void ModuleMenuKeyboard::MakeKeyboardSafeWstring(const std::u16string& source, std::u16string& dest)
{
    dest.clear();
    // Each source character gives exactly one in dest, so the length is kept: a percent sign,
    // which is on no key, becomes one question mark.
    for (const char16_t c : source)
    {
        if (IsValidKeyboardCharacter(c))
            dest += c;
        else if (c == kSpace || c == kNoBreakSpace)
            dest += kNoBreakSpace;
        else if (c == u'~')
            dest += u'-';
        else
            dest += u'?';
    }
}

// Keys and text go to the movie before OpenScreen, so it opens with them in place. The keyboard
// and shift state carry over from the last use. A starting text longer than m_MaxCharacters is
// shown uncut, but adding to it is refused until enough is deleted.
void ModuleMenuKeyboard::StartScreen()
{
    m_WideKeyboardString = m_DefaultTextString;
    SendKeys();
    ShowText("SetInputText");
    ScreenModules::PlayUiSound(TenuraAudioEvent::UISFX_POPUP_WINDOW_OPEN);
    Call("OpenScreen");
    m_IsActive = true;
    m_ScreenCanceled = false;
}

void ModuleMenuKeyboard::SendKeys()
{
    for (u32 key = 0; key < kKeys; ++key)
        UIScreenManager::CallKyvFunctionMultiArgFormat(kScreen, "SetKeyboardKey", "%d%L",
                                                       static_cast<int>(key),
                                                       KeyText(m_ActiveKeyboard, m_CurrentShiftState, key));
}

void ModuleMenuKeyboard::ShowText(const char* function)
{
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreen, function, "%L", m_WideKeyboardString.c_str());
    // Done is off exactly while the text is empty, so every edit has to pass through here to keep
    // the button in step.
    Call(m_WideKeyboardString.empty() ? "DisableDoneButton" : "EnableDoneButton");
}

void ModuleMenuKeyboard::AddToKeyboardString(s32 key)
{
    if (!m_IsActive)
        return;
    // A negative index, one past the table and a blank key all give an empty text and are refused
    // alike. On the unshifted accented keyboard key 28 adds ö, while key 29 is blank.
    const char16_t* text =
        key >= 0 ? KeyText(m_ActiveKeyboard, m_CurrentShiftState, static_cast<u32>(key)) : u"";
    // The limit is tested before adding: with a limit of 9, the ninth character is taken at size 8
    // and the tenth refused at size 9.
    if (text[0] == 0 || m_WideKeyboardString.size() >= m_MaxCharacters)
    {
        UIScreenManager::PlaySound(kSoundRefused);
        return;
    }
    m_WideKeyboardString += text;
    ShowText("UpdateInputText");
    UIScreenManager::PlaySound(kSoundTaken);
}

void ModuleMenuKeyboard::AddSpaceToKeyboardString()
{
    if (!m_IsActive)
        return;
    // A text never begins with a space, and a space never takes it past its
    // longest (a longest of 0 included).
    if (m_WideKeyboardString.empty() || m_WideKeyboardString.size() >= m_MaxCharacters)
    {
        UIScreenManager::PlaySound(kSoundRefused);
        return;
    }
    m_WideKeyboardString += kSpace;
    ShowText("UpdateInputText");
    UIScreenManager::PlaySound(kSoundTaken);
}

void ModuleMenuKeyboard::DeleteFromKeyboardString()
{
    if (!m_IsActive)
        return;
    const std::size_t length = m_WideKeyboardString.size();
    if (length != 0)
        m_WideKeyboardString.pop_back();
    // Sent even when there was nothing to delete; after the last character goes, this is what
    // turns the done button off.
    ShowText("UpdateInputText");
    if (length >= 2)
        UIScreenManager::PlaySound(kSoundTaken);
    else if (length == 0)
        UIScreenManager::PlaySound(kSoundRefused);
}

void ModuleMenuKeyboard::ChangeToNextKeyboard()
{
    if (!m_IsActive)
        return;
    // With two keyboards this alternates 0, 1, 0. The new one starts unshifted, whatever the old
    // one was.
    m_ActiveKeyboard = (m_ActiveKeyboard + 1) % kKeyboards;
    m_CurrentShiftState = 0;
    KeysChanged();
}

void ModuleMenuKeyboard::ToggleKeyboardShift()
{
    if (!m_IsActive)
        return;
    m_CurrentShiftState = m_CurrentShiftState == 0 ? 1 : 0;
    KeysChanged();
}

// Callers set the keyboard and shift state first, as SendKeys reads them to relabel the keys. The
// typed text is kept, so one text can mix characters from both keyboards.
void ModuleMenuKeyboard::KeysChanged()
{
    SendKeys();
    ShowText("UpdateInputText");
    ScreenModules::PlayUiSound(TenuraAudioEvent::UISFX_POPUP_WINDOW_CLOSE);
    Call("InitKeyboard");
}

void ModuleMenuKeyboard::ExitScreen()
{
    if (!m_IsActive)
        return;
    // An empty text is never sent as an OK answer. When the starting text is empty too, done just
    // leaves the keyboard open.
    if (m_WideKeyboardString.empty())
    {
        m_WideKeyboardString = m_DefaultTextString;
        ShowText("UpdateInputText");
        return;
    }
    m_ScreenCanceled = false;
    // Closing first means m_IsActive is already false when the answer goes out, so a receiver that
    // starts the keyboard again while handling it is not shut by this call.
    Close();
    if (m_ParentEntityId != kNoParent)
        Answer(m_WideKeyboardString, KYVRETURNVALUE_EXITED_OK);
}

void ModuleMenuKeyboard::CancelScreen()
{
    if (!m_IsActive)
        return;
    m_ScreenCanceled = true;
    Close();
    Answer(m_DefaultTextString, KYVRETURNVALUE_ABORTED);
}

void ModuleMenuKeyboard::Close()
{
    ScreenModules::PlayUiSound(TenuraAudioEvent::UISFX_POPUP_WINDOW_CLOSE);
    // This only asks the movie to close. Presses are ignored from here on, but the screen is
    // reported closed later, when the movie calls ScreenIsClosed.
    Call("CloseScreen");
    m_IsActive = false;
}

void ModuleMenuKeyboard::Answer(const std::u16string& text, KyvReturnValue value)
{
    ManagerEntity* entities = ManagerEntity::GetSingleton();
    if (entities == nullptr)
        return;
    MessageGeneric<KyvReturnWideKeyboardData, KilnorMessage::MESSAGE_KYV_WIDEKEYBOARD_RETURN> answer;
    answer.m_Data.mKeyboardString = text;
    answer.m_Data.mReturnValue = value;
    static_cast<void>(entities->SendMessageToEntity(m_ParentEntityId, answer, m_Entity.GetId()));
}

} // namespace Entities

namespace Mirel::UI
{

namespace
{

using Entities::ModuleMenuKeyboard;
using ScreenNatives::Undefined;

KyvValue* ScreenIsClosed(KyvValue*, int)
{
    if (ModuleMenuKeyboard::GetModule() != nullptr)
        UIScreenManager::SetUiScreenFinishedClosing(ModuleMenuKeyboard::kScreenId);
    return Undefined();
}

} // namespace

void UIMenuKeyboard::Initialize()
{
    using M = ModuleMenuKeyboard;
    // The last template argument is the number of arguments passed on from the movie: one for
    // KeyboardButtonPressed, the key index, and none for the other forwarded calls.
    static constexpr ScreenNatives::Native kNatives[] = {
        {"PlaySound", &ScreenNatives::PlaySound},
        {"ScreenIsClosed", &ScreenIsClosed},
        {"KeyboardButtonPressed", &ScreenNatives::Forward<M, &M::AddToKeyboardString, 1>},
        {"SpecialSelected", &ScreenNatives::Forward<M, &M::ChangeToNextKeyboard, 0>},
        {"ShiftSelected", &ScreenNatives::Forward<M, &M::ToggleKeyboardShift, 0>},
        {"BackspaceSelected", &ScreenNatives::Forward<M, &M::DeleteFromKeyboardString, 0>},
        {"SpaceSelected", &ScreenNatives::Forward<M, &M::AddSpaceToKeyboardString, 0>},
        {"DoneSelected", &ScreenNatives::Forward<M, &M::ExitScreen, 0>},
        {"BackButtonPressed", &ScreenNatives::Forward<M, &M::CancelScreen, 0>},
        {"PopUpContinuePressed", &ScreenNatives::Nothing},
    };
    ScreenNatives::SetFunctions(*this, kNatives);
}

bool UIMenuKeyboard::RegisterExtension()
{
    return ScreenNatives::RegisterExtension<UIMenuKeyboard>();
}

} // namespace Mirel::UI
