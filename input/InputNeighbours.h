// What the input module asks of the game around it: the entities' controller
// message, the pause screen and the system menus, the controller-changed popup,
// the battery icons, the board game's players and the HOME menu.
//
// Start-up installs the game's answers; until then (and in tests that install
// nothing) every answer is the neutral one: no screen, no menu, no game state,
// nothing to tell. Main thread only.
#pragma once

#include "input/InputMan/Device.h"
#include "platform/os/OSTypes.h"

namespace Jx::Input
{

class IInputNeighbours
{
public:
    enum class PauseScreen : u8
    {
        kNone,     // no pause screen exists
        kInactive, // it exists and is not shown
        kActive,   // it is shown: the buttons go to its records
    };

    virtual ~IInputNeighbours() = default;

    // A controller's connection changed: the game's controller message to every
    // entity.
    virtual void ControllerChanged(const DeviceInfo&, bool /*available*/) {}
    [[nodiscard]] virtual PauseScreen GetPauseScreen() const { return PauseScreen::kNone; }
    // A system menu is up (the HOME menu, or the save system's menu).
    [[nodiscard]] virtual bool InSystemMenu() const { return false; }
    // The controller-changed popup paused the game itself and the entities are
    // paused.
    [[nodiscard]] virtual bool ControllerPopupHoldsGame() const { return false; }
    [[nodiscard]] virtual bool InHomeButtonMenu() const { return false; }
    // The save system drives every player from the active controller.
    [[nodiscard]] virtual bool ControllerOverride() const { return false; }

    // Battery icons: checked once the UI exists and the title screen is passed.
    [[nodiscard]] virtual bool WantsBatteryChecks() const { return false; }
    [[nodiscard]] virtual bool HasBatteryPopup() const { return false; }
    virtual void ShowLowBatteryIcon(u32 /*controller*/, bool /*critical*/) {}
    virtual void HideLowBatteryIcon(u32 /*controller*/) {}

    // The board game under way: false without one; the type of a player (0
    // human, 1 computer, 2 banker; -1 when the game has no such player).
    [[nodiscard]] virtual bool HasGameState() const { return false; }
    [[nodiscard]] virtual s32 GetPlayerType(s32 /*player*/) const { return -1; }
};

// The installed answers (the neutral ones when none is installed).
IInputNeighbours& InputNeighbours();
// Installs answers (null: the neutral ones again) and returns the previous.
IInputNeighbours* SetInputNeighbours(IInputNeighbours* neighbours);

} // namespace Jx::Input
