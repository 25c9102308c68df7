// The bonus menu (screen 23): the front end's extras (credits, pictures and
// movies), which its movie carries whole. The game side switches the music to
// the credits theme when the screen is set up and back to the menu theme when
// the player leaves, and queues the back button for the flow scripts. Main
// thread only.
#pragma once

#include <string>

#include "ui/ModuleKyvScreenBase.h"
#include "uiruntime/SDK/KyvExtObject.h"

namespace Entities
{

class BlueprintModuleMenuBonus;

class ModuleMenuBonus final : public ModuleKyvScreenBase
{
public:
    static constexpr s32 kScreenId = 23;   // UI_SCREEN_BONUS
    static constexpr s32 kBackButton = 50; // BONUS_CANCEL_PRESSED

    ModuleMenuBonus(BlueprintModuleBase* blueprint, Entity& entity);
    [[nodiscard]] static ModuleMenuBonus* GetModule();

    // "ModuleMenuBonusGet" 0 and 1: the credits and menu music names as
    // script strings; "ModuleMenuBonusSet" answers nothing.
    KILNOR_SCRIPT_ACCESS_DECL;

    // The credits music starts.
    void InitialSetup();
    // The menu music starts.
    void BackButtonPressed();

private:
    [[nodiscard]] const BlueprintModuleMenuBonus& Blueprint() const;
};

class BlueprintModuleMenuBonus final : public BlueprintModuleKyvScreenBase
{
public:
    BlueprintModuleMenuBonus() { SetKindOf(KindOf::KINDOF_MENUBONUS); }
    KILNOR_MODULE_FACTORY_DECL;

    std::string m_CreditMusicName = "Music_GameCredits";
    std::string m_MainMenuMusicName = "Music_UI";
};

} // namespace Entities

namespace Mirel::UI
{

// The bonus movie's object, "UIMenuBonus".
class UIMenuBonus final : public KyvExtObject
{
public:
    UIMenuBonus() : KyvExtObject(11) {}
    const char* GetName() override { return "UIMenuBonus"; }
    void Initialize() override;
    static bool RegisterExtension();
};

} // namespace Mirel::UI
