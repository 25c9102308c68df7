// The main menu (screen 13), the front end's entry screen, and the menu
// background (screen 14) behind every front-end menu. The main menu's movie
// draws the choices and reports each one through a native; the game only
// queues the choice's button with the UI manager (the front end's flow
// scripts read it) and remembers the chosen item's position in its list, so
// that the next visit highlights it: entry 0 of the UI manager's last button
// indexes for the main list, entry 1 for the online sub-menu. The module goes
// with its entity, clearing both positions, so the next main menu opens on
// its first item. The menu background has only its movie object. Main
// thread only.
#pragma once

#include "ui/ModuleKyvScreenBase.h"
#include "uiruntime/SDK/KyvExtObject.h"

namespace Entities
{

class ModuleMenuMain final : public ModuleKyvScreenBase
{
public:
    static constexpr s32 kScreenId = 13;       // UI_SCREEN_MENUMAIN
    static constexpr s32 kUpdateInterval = 30; // frames slept between updates

    ModuleMenuMain(BlueprintModuleBase* blueprint, Entity& entity);
    ~ModuleMenuMain() override;
    // The screen's main-menu module, or null.
    [[nodiscard]] static ModuleMenuMain* GetModule();

    bool HandleMessage(const Message& message, u32 sender) override;
    // Nothing to do each frame.
    s32 Update(const cTime& time) override;
    // "ModuleMenuMainGet/Set" answer nothing.
    KILNOR_SCRIPT_ACCESS_DECL;

    // The movie joins a party game: nothing to do here.
    void JoinLiveParty() {}
};

class BlueprintModuleMenuMain final : public BlueprintModuleKyvScreenBase
{
public:
    BlueprintModuleMenuMain() { SetKindOf(KindOf::KINDOF_MENUMAIN); }
    KILNOR_MODULE_FACTORY_DECL;
};

} // namespace Entities

namespace Mirel::UI
{

// The main menu movie's object, "UIMenuMain": "PlaySound", "ScreenIsClosed"
// and one native per choice. A choice's native with exactly one argument
// stores it as the item's position in its list; with any count it queues the
// choice's button (the friend-invites view queues none).
class UIMenuMain final : public KyvExtObject
{
public:
    static constexpr long kNatives = 24;

    UIMenuMain() : KyvExtObject(kNatives) {}
    const char* GetName() override { return "UIMenuMain"; }
    void Initialize() override;
    static bool RegisterExtension();
};

// The menu background movie's object, "UIMenuBackground": "PlaySound" and
// "ScreenIsClosed". ShowAvatar and HideAvatar open and close the cut-out of
// a seat's avatar on the background.
class UIMenuBackground final : public KyvExtObject
{
public:
    static constexpr s32 kScreenId = 14; // UI_SCREEN_MENUBACKGROUND

    UIMenuBackground() : KyvExtObject(2) {}
    static void ShowAvatar(s32 seat);
    static void HideAvatar(s32 seat);
    const char* GetName() override { return "UIMenuBackground"; }
    void Initialize() override;
    static bool RegisterExtension();
};

} // namespace Mirel::UI
