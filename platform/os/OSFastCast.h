// The processor set-up calls of start-up: the floating-point status and control
// register and the fast float/integer casts.
//
// The console program switches the processor to its non-IEEE mode (denormals
// flushed). The host keeps IEEE arithmetic, so the program and its tests compute
// the same results: the register value is only recorded.
#pragma once

#include "platform/os/OSTypes.h"

// The non-IEEE mode bit of the register.
inline constexpr u32 kPPCFpscrNonIEEE = 0x00000004u;

void PPCMtfpscr(u32 value);
u32 PPCMffpscr();
// Sets up the quantised load and store registers of the fast casts (nothing to
// do on the host).
void OSInitFastCast();
