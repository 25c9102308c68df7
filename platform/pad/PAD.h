// The console's pad library and its serial interface. The remotes and pads
// are not connected yet: initialisation succeeds and every read reports no
// controller.
#pragma once

#include "platform/os/OSTypes.h"

inline constexpr s32 kPADMaxControllers = 4;
inline constexpr s8 PAD_ERR_NO_CONTROLLER = -1;

struct PADStatus
{
    u16 button;
    s8 stickX;
    s8 stickY;
    s8 substickX;
    s8 substickY;
    u8 triggerLeft;
    u8 triggerRight;
    u8 analogA;
    u8 analogB;
    s8 err;
};

bool PADInit();
// Fills kPADMaxControllers records; each reports PAD_ERR_NO_CONTROLLER.
void PADRead(PADStatus* status);
// Rumble motor commands.
inline constexpr u32 PAD_MOTOR_STOP = 0;
inline constexpr u32 PAD_MOTOR_RUMBLE = 1;
inline constexpr u32 PAD_MOTOR_STOP_HARD = 2;
// Sets a pad's motor; no pad is connected, so nothing turns, but the last
// command per channel is kept (channels outside 0-3 are ignored).
void PADControlMotor(s32 chan, u32 command);
// The last motor command of a channel (PAD_MOTOR_STOP before any).
u32 PADTestGetMotor(s32 chan);

// The serial interface's sampling rate in milliseconds (0: once a frame).
void SISetSamplingRate(u32 msec);
u32 SIGetSamplingRate();
