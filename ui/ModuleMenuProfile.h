// The profile screen (screen 21): its module only holds the screen's place
// among the UI manager's screen modules, so that whoever asks for the module
// of screen 21 finds one. The profile itself is shown by the options menu's
// profile face; this screen has no movie object and no natives. Main thread
// only.
#pragma once

#include "ui/ModuleKyvScreenBase.h"

namespace Entities
{

class ModuleMenuProfile final : public ModuleKyvScreenBase
{
public:
    static constexpr s32 kScreenId = 21; // UI_SCREEN_PROFILE

    ModuleMenuProfile(BlueprintModuleBase* blueprint, Entity& entity);
    [[nodiscard]] static ModuleMenuProfile* GetModule();

    // Answers every message as handled and passes none on.
    bool HandleMessage(const Message& message, u32 sender) override;
    // The base's update: the module sleeps after its first tick.
    s32 Update(const cTime& time) override;
    // "ModuleMenuProfileGet/Set" answer nothing.
    KILNOR_SCRIPT_ACCESS_DECL;

    // The screen's choices, which nothing on this screen makes.
    void ProfileSelected(s32 index) { static_cast<void>(index); }
    void PopupButtonPressed(s32 button) { static_cast<void>(button); }
};

class BlueprintModuleMenuProfile final : public BlueprintModuleKyvScreenBase
{
public:
    BlueprintModuleMenuProfile() { SetKindOf(KindOf::KINDOF_MENUPROFILE); }
    KILNOR_MODULE_FACTORY_DECL;
};

} // namespace Entities
