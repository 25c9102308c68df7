// The host's input in the runtime's own words: the input types, states and
// controllers, the packed 32-bit input word, and the analogue record.
//
// An input word is a key or button event (tag 1) or a pointer position
// (tag 0). Tag 1: bits 2-9 the controller, bits 10-16 the state, bits 17-31
// the input type (the wheel amount for the wheel states). Tag 0: bits 2-16 y
// and bits 17-31 x, each a 15-bit two's-complement number (-16384..16383).
// Words come from the host and may hold anything: a field that names no known
// type, state or controller routes nowhere.
#pragma once

#include "platform/os/OSTypes.h"

enum KyvInputType : s32
{
    KyvInputType_MouseButton0 = 0, // the primary button; controllers map their accept button here
    KyvInputType_Left = 1,
    KyvInputType_Right = 2,
    KyvInputType_Home = 3,
    KyvInputType_End = 4,
    KyvInputType_Insert = 5,
    KyvInputType_Delete = 6,
    KyvInputType_Backspace = 8,
    KyvInputType_Enter = 13,
    KyvInputType_Up = 14,
    KyvInputType_Down = 15,
    KyvInputType_PgUp = 16,
    KyvInputType_PgDn = 17,
    KyvInputType_Tab = 18,
    KyvInputType_Escape = 19,
    KyvInputType_ASCII32 = 32,
    KyvInputType_ASCII126 = 126,
    KyvInputType_MouseMovement = 200,
    KyvInputType_PadSelect = 300,
    KyvInputType_PadBack = 300,
    KyvInputType_PadStart = 301,
    KyvInputType_PadCross = 302,
    KyvInputType_PadA = 302,
    KyvInputType_PadCircle = 303,
    KyvInputType_PadB = 303,
    KyvInputType_PadTriangle = 304,
    KyvInputType_PadX = 304,
    KyvInputType_PadSquare = 305,
    KyvInputType_PadY = 305,
    KyvInputType_PadL1 = 306,
    KyvInputType_PadBlack = 306,
    KyvInputType_PadR1 = 307,
    KyvInputType_PadWhite = 307,
    KyvInputType_PadZTrigger = 307,
    KyvInputType_PadL2 = 308,
    KyvInputType_PadL = 308,
    KyvInputType_PadR2 = 309,
    KyvInputType_PadR = 309,
    KyvInputType_PadL3 = 310,
    KyvInputType_PadR3 = 311,
    KyvInputType_Connected = 400,
    KyvInputType_Disconnected = 401,
    KyvInputType_LeftAnalogStick = 501,
    KyvInputType_RightAnalogStick = 502,
    KyvInputType_NumInputs = 503,
};

enum KyvInputState : s32
{
    KyvInputState_Pressed = 0,
    KyvInputState_Released = 1,
    KyvInputState_NumStates = 2,
    KyvInputState_WheelUp = 3,
    KyvInputState_WheelDown = 4,
    KyvInputState_MouseMove = 5,
};

enum KyvInputController : s32
{
    KyvInputController_Keyboard = 0,
    KyvInputController_Mouse = 1,
    KyvInputController_Gamepad0 = 2,
    KyvInputController_Gamepad1 = 3,
    KyvInputController_Gamepad2 = 4,
    KyvInputController_Gamepad3 = 5,
    KyvInputController_Gamepad4 = 6,
    KyvInputController_Gamepad5 = 7,
    KyvInputController_Gamepad6 = 8,
    KyvInputController_Gamepad7 = 9,
    KyvInputController_NumControllers = 10,
};

// The script key codes of the navigation keys.
enum KyvKeycode : s32
{
    KyvKeycode_Backspace = 8,
    KyvKeycode_Tab = 9,
    KyvKeycode_Enter = 13,
    KyvKeycode_Escape = 27,
    KyvKeycode_PgUp = 33,
    KyvKeycode_PgDn = 34,
    KyvKeycode_End = 35,
    KyvKeycode_Home = 36,
    KyvKeycode_Left = 37,
    KyvKeycode_Up = 38,
    KyvKeycode_Right = 39,
    KyvKeycode_Down = 40,
    KyvKeycode_Insert = 45,
    KyvKeycode_Delete = 46,
};

// One stick or trigger reading: a stick (501, 502) keeps both axes; the left
// trigger (308) reads the x axis, the right trigger (309) the y axis.
struct KyvAnalogStickInfo
{
    float fXAxisValue = 0.0f;
    float fYAxisValue = 0.0f;
    u8 nController = 0;
    s32 nSide = 0;
};

namespace KyvInputWord
{
inline constexpr u32 kTagKey = 1;

inline constexpr u32 Key(s32 type, s32 state, s32 controller)
{
    return (static_cast<u32>(type) & 0x7FFFu) << 17 | (static_cast<u32>(state) & 0x7Fu) << 10 |
           (static_cast<u32>(controller) & 0xFFu) << 2 | kTagKey;
}
inline constexpr u32 Pointer(long x, long y)
{
    return (static_cast<u32>(x) & 0x7FFFu) << 17 | (static_cast<u32>(y) & 0x7FFFu) << 2;
}
// The word the runtime queues itself for a pointer-button event.
inline constexpr u32 PointerButton(s32 state)
{
    return static_cast<u32>(state) * 1024u + 5u;
}
inline constexpr u32 Tag(u32 word)
{
    return word & 3u;
}
inline constexpr s32 Controller(u32 word)
{
    return static_cast<s32>((word >> 2) & 0xFFu);
}
inline constexpr s32 State(u32 word)
{
    return static_cast<s32>((word >> 10) & 0x7Fu);
}
inline constexpr s32 Type(u32 word)
{
    return static_cast<s32>(word >> 17);
}
} // namespace KyvInputWord
