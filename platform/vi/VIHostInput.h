// The window's input: the keys, the mouse and the game controllers the window
// thread sees, handed to one hook (the remote library installs it), and the
// controllers' motors.
//
// Every event comes from the window thread, which makes every SDL call; the
// hook runs there and must only record what it is told. Installing a hook
// first tells it what is already there (the open window, the open
// controllers). Without SDL in the build, or without a window, nothing comes.
#pragma once

#include "platform/os/OSTypes.h"

enum VIHostInputKind : u32
{
    VI_INPUT_WINDOW_OPEN,
    VI_INPUT_KEY_DOWN, // mCode: the key
    VI_INPUT_KEY_UP,
    VI_INPUT_MOUSE_DOWN, // mCode: 1 left, 2 middle, 3 right
    VI_INPUT_MOUSE_UP,
    VI_INPUT_MOUSE_MOVE, // mX, mY: -1..1 over the picture, centre 0, right and down positive
    VI_INPUT_MOUSE_LEAVE,
    VI_INPUT_PAD_ADDED, // mDevice: the controller's id while it is there
    VI_INPUT_PAD_REMOVED,
    VI_INPUT_PAD_DOWN, // mCode: the button
    VI_INPUT_PAD_UP,
    VI_INPUT_PAD_STICK, // mCode 0 the left stick, 1 the right; mX, mY: -1..1
    VI_INPUT_PAD_ACCEL, // mX, mY, mZ: metres per second squared, y up when the controller lies flat
};

struct VIHostInput
{
    VIHostInputKind mKind;
    s32 mDevice;
    s32 mCode;
    f32 mX, mY, mZ;
};

using VIHostInputHook = void (*)(const VIHostInput& input);

// Installs the hook (null removes it).
void VIHostSetInputHook(VIHostInputHook hook);
// True when the build can take input from a window.
bool VIHostHasInput();
// A key's code by its SDL name ("Z", "Return", "Up", "F5" ...), a controller
// button's by its SDL name ("a", "start", "dpup" ...); -1 when unknown.
s32 VIHostKeyCode(const char* name);
s32 VIHostPadButtonCode(const char* name);
// Starts or stops a controller's rumble (on the window thread, soon).
void VIHostPadMotor(s32 device, bool on);
// Returns once the window thread has handled every event that came before the
// call (at once when there is no window thread).
void VIHostSyncInput();
