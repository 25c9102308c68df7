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
// The serial interface's sampling rate in milliseconds (0: once a frame).
void SISetSamplingRate(u32 msec);
u32 SIGetSamplingRate();
