// The headquarters display (screen 28): the players' net worths during the
// headquarters-tower sequences. Scripts open and fill it; each tower's money
// display updates its player's line. Every movie call is written to the
// scene log besides. Main thread only.
#pragma once

#include "ui/ModuleKyvScreenBase.h"
#include "uiruntime/SDK/KyvExtObject.h"

namespace Entities
{

class ModuleHudHQ final : public ModuleKyvScreenBase
{
public:
    static constexpr s32 kScreenId = 28; // UI_SCREEN_HUDHQ

    ModuleHudHQ(BlueprintModuleBase* blueprint, Entity& entity);
    [[nodiscard]] static ModuleHudHQ* GetModule();

    // "ModuleHudHQGet"/"ModuleHudHQSet" answer nothing.
    KILNOR_SCRIPT_ACCESS_DECL;

    void SetNumberPlayers(s32 count) const;
    // nameId: the player's name as a text id.
    void SetPlayerInfo(s32 player, const char* nameId, s64 netWorth) const;
    void UpdatePlayerNetWorth(s32 player, s64 netWorth) const;
    // The open flag is m_IsActive.
    void OpenScreen();
    // False, sending nothing, when the screen is not open.
    bool CloseScreen();
};

class BlueprintModuleHudHQ final : public BlueprintModuleKyvScreenBase
{
public:
    BlueprintModuleHudHQ() { SetKindOf(KindOf::KINDOF_HUDHQ); }
    KILNOR_MODULE_FACTORY_DECL;
};

} // namespace Entities

namespace Mirel::UI
{

// The headquarters display's movie object, "UIHudHQ".
class UIHudHQ final : public KyvExtObject
{
public:
    UIHudHQ() : KyvExtObject(2) {}
    const char* GetName() override { return "UIHudHQ"; }
    void Initialize() override;
    static bool RegisterExtension();
};

} // namespace Mirel::UI
