// The language menu (screen 47): the player chooses the game's language among
// the languages of the disc's product region. The module reads the first
// controller itself and hands the movie an up, down or accept code; the movie
// moves its highlight and reports the choice through "LanguageSelected". With
// no choice for 15 seconds the first language is taken. A held stick repeats
// its direction about every half second. Main thread only.
#pragma once

#include "foundation/services/GameTimer.h"
#include "ui/ModuleDecisionTimer.h"
#include "ui/ModuleKyvScreenBase.h"
#include "uiruntime/SDK/KyvExtObject.h"

namespace Entities
{

class ModuleMenuLanguage final : public ModuleKyvScreenBase
{
public:
    static constexpr s32 kScreenId = 47;       // UI_SCREEN_MENU_LANGUAGE
    static constexpr s32 kSelectedButton = 59; // MENU_LANGUAGE_SELECTED_BUTTON
    static constexpr u32 kControllers = 4;
    static constexpr u32 kAutoSelectMs = 15000;
    static constexpr u32 kStickRepeatMs = 550;
    // A held stick counts as released this close to its repeat.
    static constexpr u32 kStickRepeatLeadMs = 50;
    static constexpr f32 kStickThreshold = 0.3f;
    // The controller slots the menu reads.
    enum Input : u32
    {
        INPUT_STICK_Y = 1,
        INPUT_DOWN = 8,
        INPUT_UP = 10,
        INPUT_ACCEPT = 14,
    };

    ModuleMenuLanguage(BlueprintModuleBase* blueprint, Entity& entity);
    [[nodiscard]] static ModuleMenuLanguage* GetModule();

    // MESSAGE_LANGUAGESELECT_SCREENISREADY starts the menu.
    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override;
    void LoadPostProcess() override;
    // "ModuleMenuLanguageGet/Set" answer nothing.
    KILNOR_SCRIPT_ACCESS_DECL;

    // The region's languages into the movie, each with its own name.
    void InitialSetup();
    // The region's language at index becomes the current one (nothing for an
    // index without a language).
    static void SetSelectedLanguage(s32 index);
    // The stick's new press up or down on that controller (m_ButtonPress
    // then holds its direction).
    bool IsLeftAnalogUDPressed(u32 controller);

    // The menu polls the controller (the module's own flag, apart from the
    // screen base's).
    bool m_IsActive = false;
    ButtonPress::ButtonPress m_ButtonPress = ButtonPress::BUTTONPRESS_INVALID;
    bool m_AnalogPressedY[kControllers] = {};
    GameTimer m_KeyHeldTimerY[kControllers];
    GameTimer m_AutoSelectTimer;

private:
    void AddLanguage(const char* code);
};

class BlueprintModuleMenuLanguage final : public BlueprintModuleKyvScreenBase
{
public:
    BlueprintModuleMenuLanguage() { SetKindOf(KindOf::KINDOF_MENULANGUAGE); }
    KILNOR_MODULE_FACTORY_DECL;
};

} // namespace Entities

namespace Mirel::UI
{

// The language movie's object, "UIMenuLanguage".
class UIMenuLanguage final : public KyvExtObject
{
public:
    UIMenuLanguage() : KyvExtObject(4) {}
    const char* GetName() override { return "UIMenuLanguage"; }
    void Initialize() override;
    static bool RegisterExtension();
};

} // namespace Mirel::UI
