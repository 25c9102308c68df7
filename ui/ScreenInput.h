// The controller-state slots the game screens read (the remote held
// sideways: the stick, the four directions of the pad, start, the accept and
// decline buttons of the board game's prompts and the two other face
// buttons), and the test for a press. A screen class takes the names with
// `using enum ScreenInput::Slot;`.
#pragma once

#include "platform/os/OSTypes.h"

namespace Jx::Input
{
struct ControllerState;
}

namespace Entities::ScreenInput
{

enum Slot : u32
{
    INPUT_STICK_X = 0,
    INPUT_STICK_Y = 1,
    INPUT_DOWN = 8,
    INPUT_LEFT = 9,
    INPUT_UP = 10,
    INPUT_RIGHT = 11,
    INPUT_START = 12,
    INPUT_ACCEPT = 14,
    INPUT_BACK = 15,
    INPUT_FACE_A = 16,
    INPUT_FACE_B = 17,
};

// "Pressed this frame": down now and not before.
bool ButtonPressed(const Jx::Input::ControllerState& state, u32 slot);

} // namespace Entities::ScreenInput
