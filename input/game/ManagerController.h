// The controller manager: which controller serves a player on the entity side
// of the game, and what state a physical button of a controller is in. Its map
// gives player p controller p from construction on and nothing changes it;
// it is apart from the input manager's player map. The button states read the
// input manager's live records. Created with the game services; its module
// calls do nothing. Main thread only.
#pragma once

#include "entities/MessagePayloads.h"
#include "foundation/core/Singleton.h"
#include "foundation/modules/Module.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

enum ControllerNum : s32
{
    CONTROLLER_1 = 0,
    CONTROLLER_2 = 1,
    CONTROLLER_3 = 2,
    CONTROLLER_4 = 3,
    CONTROLLER_MAX = 4,
    CONTROLLER_NONE = 5,
    CONTROLLER_ALL = 6,
};

enum PhysicalEnumButtons : s32
{
    PHYSICAL_BUTTON_0 = 0,
    PHYSICAL_BUTTON_1 = 1,
    PHYSICAL_BUTTON_2 = 2,
    PHYSICAL_BUTTON_3 = 3,
    PHYSICAL_BUTTON_4 = 4,
    PHYSICAL_BUTTON_5 = 5,
    PHYSICAL_BUTTON_6 = 6,
    PHYSICAL_BUTTON_7 = 7,
    PHYSICAL_BUTTON_8 = 8,
    PHYSICAL_BUTTON_9 = 9,
    PHYSICAL_BUTTON_10 = 10,
    PHYSICAL_BUTTON_11 = 11,
    PHYSICAL_BUTTON_12 = 12,
    PHYSICAL_GESTURE_1 = 13,
    PHYSICAL_GESTURE_2 = 14,
    PHYSICAL_GESTURE_3 = 15,
    PHYSICAL_GESTURE_4 = 16,
    NUM_PHYSICAL_BUTTONTYPES = 17,
};

class ManagerController final : public iModule, public BasicSingleton<ManagerController>
{
public:
    static constexpr u32 kControllerCount = 4;
    // Bits of a physical button's state.
    static constexpr u32 kButtonHeld = 1;
    static constexpr u32 kButtonChanged = 2;

    ManagerController();

    const char* GetpModuleName() const override { return "ManagerController"; }
    eCallResult PreInit(Jx::Allocator::ITaggedAllocator*) override { return eCALL_SUCCESS; }
    eCallResult Init() override { return eCALL_SUCCESS; }
    eCallResult DeInit() override { return eCALL_SUCCESS; }
    eCallResult SimUpdate(const cTime&) override { return eCALL_SUCCESS; }
    eCallResult Render(sRenderView&, const cTime&) override { return eCALL_SUCCESS; }

    // The player's controller; CONTROLLER_NONE for a player outside 0-3.
    [[nodiscard]] ControllerNum GetControllerNum(PlayerNum player) const;
    // kButtonHeld while the button's slot is non-zero, kButtonChanged when it
    // turned on or off on this step; 0 for a controller outside 0-3, a button
    // without a slot, or without an input manager.
    [[nodiscard]] u32 GetPhysicalButtonState(ControllerNum controller, PhysicalEnumButtons button) const;
    // Whether any physical button but C and Z is held: on that controller, or
    // on any of the four for CONTROLLER_MAX and above.
    [[nodiscard]] bool IsAnyPhysicalButtonPressed(ControllerNum controller) const;

private:
    ControllerNum m_ControllerMap[kControllerCount];
};

} // namespace Entities
