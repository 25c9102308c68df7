// The bonus-die screen (screen 18): per player, the special faces the
// player's last roll of the bonus die produced (triples, the host character,
// the bus). It opens when play begins and stays up until the game ends; the
// rules engine shows and hides the marks as rolls happen and turns end,
// through GetPresenter, which forwards to the module while there is one. The
// screen's one module is reached through GetModule (null while there is
// none). Every movie call is written to the scene log besides. Main thread
// only.
#pragma once

#include "entities/Entity.h"
#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "entities/modules/ModuleDeclare.h"
#include "rules/PresenterBonusDie.h"
#include "uiruntime/SDK/KyvExtObject.h"

namespace Entities
{

class ModuleSpeedDie final : public ModuleBase
{
public:
    static constexpr s32 kScreenId = 18; // UI_SCREEN_SPEEDDIE

    ModuleSpeedDie(BlueprintModuleBase* blueprint, Entity& entity);
    ~ModuleSpeedDie() override;
    [[nodiscard]] static ModuleSpeedDie* GetModule() { return m_SpeedDieModule; }
    // The rules engine's way to the marks: nothing while no module exists.
    [[nodiscard]] static Tenz::iTQPresenterBonusDie* GetPresenter();

    // MESSAGE_LAUNCH_SPEEDDIESELECTION opens the screen,
    // MESSAGE_CLOSE_SPEEDDIESELECTION closes it and
    // MESSAGE_UPDATE_SPEEDDIESELECTION (a text) updates it.
    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override;
    // Registers for the three messages.
    void LoadPostProcess() override;
    // "ModuleSpeedDieGet"/"ModuleSpeedDieSet" answer nothing.
    KILNOR_SCRIPT_ACCESS_DECL;

    void OpenSpeedDieScreen() const;
    void CloseSpeedDieScreen() const;
    void UpdateSpeedDieScreen(const char* text) const;

    // The player's marks.
    void ShowTriples(u32 player) const;
    void ShowMrTenz(u32 player) const;
    void HideMrTenz(u32 player) const;
    void ShowTheBus(u32 player) const;
    void HideAll(u32 player) const;

    // The movie reported itself ready and has not closed since.
    bool m_IsActive = false;

private:
    static inline ModuleSpeedDie* m_SpeedDieModule = nullptr;
};

class BlueprintModuleSpeedDie final : public BlueprintModuleBase
{
public:
    BlueprintModuleSpeedDie() { SetKindOf(KindOf::KINDOF_SPEEDDIE); }
    KILNOR_MODULE_FACTORY_DECL;
};

} // namespace Entities

namespace Mirel::UI
{

// The bonus-die movie's object, "UISpeedDie".
class UISpeedDie final : public KyvExtObject
{
public:
    UISpeedDie() : KyvExtObject(3) {}
    const char* GetName() override { return "UISpeedDie"; }
    void Initialize() override;
    static bool RegisterExtension();
};

} // namespace Mirel::UI
