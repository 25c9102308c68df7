/*
 * Tells which controller serves a player and which physical buttons of a controller are held or
 * have just changed. GetPhysicalButtonState turns a button into a record slot through kButtonSlot
 * and reads the input manager's live record, so no button state is kept here;
 * IsAnyPhysicalButtonPressed polls it button by button.
 */
#include "input/game/ManagerController.h"

#include "input/InputManManager.h"

namespace Entities
{
namespace
{
// The record slot of each physical button; -1 for none.
constexpr s32 kButtonSlot[NUM_PHYSICAL_BUTTONTYPES] = {-1, 16, 17, 13, 12, -1, 14, 15, 19,
                                                       20, -1, -1, -1, -1, -1, -1, -1};
} // namespace

ManagerController::ManagerController() : BasicSingleton<ManagerController>(this)
{
    for (u32 p = 0; p < kControllerCount; ++p)
        m_ControllerMap[p] = static_cast<ControllerNum>(p);
}

ControllerNum ManagerController::GetControllerNum(PlayerNum player) const
{
    if (player < 0 || player >= static_cast<s32>(kControllerCount))
        return CONTROLLER_NONE;
    return m_ControllerMap[player];
}

u32 ManagerController::GetPhysicalButtonState(ControllerNum controller, PhysicalEnumButtons button) const
{
    const Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton();
    // The range tests must stand before the table lookup, since button indexes kButtonSlot. An
    // entry of -1 also ends here, before it could index the record.
    if (controller < 0 || controller >= static_cast<s32>(kControllerCount) || button < 0 ||
        button >= NUM_PHYSICAL_BUTTONTYPES || kButtonSlot[button] < 0 || input == nullptr)
        return 0;
    const Jx::Input::ControllerState& state = input->GetControllerState(static_cast<u32>(controller));
    const s32 slot = kButtonSlot[button];
    u32 bits = 0;
    if (state.mState[slot] != 0.0f)
        bits |= kButtonHeld;
    // A press gives 3 (held and changed), a steady hold 1, and a change that leaves the slot at
    // zero 2.
    if (state.mChangedOn[slot] || state.mChangedOff[slot])
        bits |= kButtonChanged;
    return bits;
}

bool ManagerController::IsAnyPhysicalButtonPressed(ControllerNum controller) const
{
    if (controller < 0)
        return false;
    // CONTROLLER_NONE is 5, so it selects all four controllers as well.
    const bool all = controller >= static_cast<s32>(kControllerCount);
    const s32 first = all ? 0 : controller;
    const s32 last = all ? static_cast<s32>(kControllerCount) - 1 : controller;
    for (s32 c = first; c <= last; ++c)
    {
        for (s32 b = 0; b < NUM_PHYSICAL_BUTTONTYPES; ++b)
        {
            if (b == PHYSICAL_BUTTON_8 || b == PHYSICAL_BUTTON_9)
                continue;
            if ((GetPhysicalButtonState(static_cast<ControllerNum>(c), static_cast<PhysicalEnumButtons>(b)) &
                 kButtonHeld) != 0)
                return true;
        }
    }
    return false;
}

} // namespace Entities
