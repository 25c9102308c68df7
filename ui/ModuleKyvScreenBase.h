// The base of the game's screen modules: an entity module that runs one UI
// screen. SetUiScreen names the screen and registers the module with the UI
// manager (ManagerTenuraKyv::GetScreenModule finds it there, the screen's
// natives reach it so) until the module goes. The screen counts as showing
// while the UI manager has it opened and its movie shows. m_IsActive is the
// derived screen's own "up" flag. The base handles no message and sleeps; it
// keeps no script data ("ModuleKyvScreenBaseGet" answers nothing,
// "ModuleKyvScreenBaseSet" is accepted and ignored). Main thread only.
#pragma once

#include "entities/Entity.h"
#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "entities/modules/ModuleDeclare.h"

namespace Entities
{

class ModuleKyvScreenBase : public ModuleBase
{
public:
    static constexpr s32 kNoScreen = -1;

    using ModuleBase::ModuleBase;
    // Leaves the UI manager's slot of its screen (when it is still there).
    ~ModuleKyvScreenBase() override;

    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override;
    void LoadPostProcess() override {}
    KILNOR_SCRIPT_ACCESS_DECL;

    void SetUiScreen(s32 screen);
    [[nodiscard]] s32 GetUiScreen() const { return m_UIScreenID; }
    [[nodiscard]] bool IsScreenShowing() const;
    // The screen's movie function of that name, without arguments.
    void CallKyvFunctionNoArg(const char* function) const;

    s32 m_UIScreenID = kNoScreen;
    bool m_IsActive = false;
};

class BlueprintModuleKyvScreenBase : public BlueprintModuleBase
{
public:
    BlueprintModuleKyvScreenBase() { SetKindOf(KindOf::KINDOF_KYVSCREENBASE); }
    KILNOR_MODULE_FACTORY_DECL;
};

} // namespace Entities
