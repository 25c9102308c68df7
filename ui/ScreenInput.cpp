/*
 * Tells a fresh press from a held button by pairing a slot's value with its change flag.
 */
#include "ui/ScreenInput.h"

#include "input/InputManManager.h"

namespace Entities::ScreenInput
{

bool ButtonPressed(const Jx::Input::ControllerState& state, u32 slot)
{
    return state.mState[slot] != 0.0f && state.mChangedOn[slot];
}

} // namespace Entities::ScreenInput
