// The console's audio interface's DMA side: the hardware that streams the
// mixed output. Nothing plays on the host; the calls keep what they are told
// and are logged, so the quieting sequence of a reset can be checked in order.
// Any thread; one lock guards the state.
#pragma once

#include "platform/os/OSTypes.h"

using AIDCallback = void (*)();

// Starts the interface (the audio library does); idempotent.
void AIInit(void* stack);
// True once AIInit has run (and until AIReset).
bool AICheckInit();
// Stores the callback run at the end of each DMA block (never, here) and
// answers the one it replaces.
AIDCallback AIRegisterDMACallback(AIDCallback callback);
void AIStartDMA();
void AIStopDMA();
// True while DMA runs.
bool AIGetDMAEnableFlag();
// Stops DMA and forgets the start and the callback.
void AIReset();

// The twin: the calls made, one line each ("AIStopDMA" ...), and a clean slate.
u32 AIHostCallLogSize();
// Line i of the log, valid until the log is cleared; null past the end.
const char* AIHostCallLogLine(u32 i);
void AIHostClearCallLog();
