// The on-screen keyboard (screen 2): a player types a short text with the
// remote. MESSAGE_KYV_WIDEKEYBOARD_STARTSCREEN opens it with the entity to
// answer, a starting text and the longest text in characters; done sends the
// typed text, cancel the starting text, back to that entity in
// MESSAGE_KYV_WIDEKEYBOARD_RETURN.
//
// Two keyboards of 40 keys each (the basic one and the accented one), each in
// two shift states; the movie shows the keys the module sends and reports the
// presses through the natives of its object, UIMenuKeyboard. Editing plays UI
// sound 1 when it takes the press and 2 when it refuses it.
//
// The key table also decides which characters the front end's font can show:
// MakeKeyboardSafeWstring turns any other character into one it can. Main
// thread only.
#pragma once

#include <string>

#include "entities/Entity.h"
#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "game/TenuraUIMessage.h"
#include "uiruntime/SDK/KyvExtObject.h"

namespace Entities
{

class ModuleMenuKeyboard final : public ModuleBase
{
public:
    static constexpr s32 kScreenId = 2; // UI_SCREEN_KEYBOARD
    static constexpr u32 kKeyboards = 2;
    static constexpr u32 kShiftStates = 2;
    static constexpr u32 kKeys = 40;
    static constexpr u32 kDefaultMaxCharacters = 10;
    static constexpr u32 kNoParent = 0xFFFFFFFFu;

    ModuleMenuKeyboard(BlueprintModuleBase* blueprint, Entity& entity);
    ~ModuleMenuKeyboard() override;
    [[nodiscard]] static ModuleMenuKeyboard* GetModule() { return s_pModule; }

    // MESSAGE_KYV_WIDEKEYBOARD_STARTSCREEN opens the keyboard; every other
    // message is ignored.
    bool HandleMessage(const Message& message, u32 sender) override;
    void LoadPostProcess() override;
    // "ModuleMenuKeyboardGet/Set" answer nothing.
    bool GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out) override;
    bool SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value) override;

    [[nodiscard]] bool IsActive() const { return m_IsActive; }

    // The movie's presses; each does nothing while the keyboard is not open.
    void AddToKeyboardString(s32 key);
    void AddSpaceToKeyboardString();
    void DeleteFromKeyboardString();
    void ChangeToNextKeyboard();
    void ToggleKeyboardShift();
    // Done: with no text the starting text comes back and the keyboard stays
    // open; otherwise it closes and the text goes to the entity that asked.
    void ExitScreen();
    // Cancel: the keyboard closes and the starting text goes to the entity.
    void CancelScreen();

    // The key's text on that keyboard and shift state (empty for a key left
    // blank or outside the table).
    [[nodiscard]] static const char16_t* KeyText(u32 keyboard, u32 shift, u32 key);
    // Whether the character is on a key of either keyboard in either shift
    // state.
    [[nodiscard]] static bool IsValidKeyboardCharacter(char16_t c);
    // dest becomes source with every character no key has replaced: a space
    // or no-break space by a no-break space, a tilde by a hyphen-minus,
    // anything else by a question mark.
    static void MakeKeyboardSafeWstring(const std::u16string& source, std::u16string& dest);

    u32 m_CurrentShiftState = 0;
    u32 m_ActiveKeyboard = 0;
    std::u16string m_WideKeyboardString;
    std::u16string m_DefaultTextString;
    bool m_IsActive = false;
    bool m_ScreenCanceled = false;
    u32 m_ParentEntityId = 0;
    u32 m_MaxCharacters = kDefaultMaxCharacters;

private:
    void StartScreen();
    void SendKeys();
    // "UpdateInputText" (or "SetInputText"), then the done button.
    void ShowText(const char* function);
    void KeysChanged();
    void Close();
    void Answer(const std::u16string& text, KyvReturnValue value);

    static inline ModuleMenuKeyboard* s_pModule = nullptr;
};

class BlueprintModuleMenuKeyboard final : public BlueprintModuleBase
{
public:
    BlueprintModuleMenuKeyboard() { SetKindOf(KindOf::KINDOF_MENUKEYBOARD); }
    ModuleBase* InstantiateModule(Entity& entity) override;
    static BlueprintModuleBase* Construct();
};

} // namespace Entities

namespace Mirel::UI
{

// The keyboard movie's object, "UIMenuKeyboard": its natives reach the
// keyboard module (nothing happens when there is none).
class UIMenuKeyboard final : public KyvExtObject
{
public:
    UIMenuKeyboard() : KyvExtObject(10) {}
    const char* GetName() override { return "UIMenuKeyboard"; }
    void Initialize() override;
    static bool RegisterExtension();
};

} // namespace Mirel::UI
