// The console's interrupt masking and the host's interrupt delivery.
//
// On the host "interrupts disabled" is a process-wide recursive lock. The
// handlers that run in interrupt context on the console (graphics draw-sync and
// draw-done, video pre- and post-retrace) are raised through OSRaiseInterrupt and
// run holding the same lock, so they never nest and never overlap a thread that
// has interrupts disabled. A handler that falls due while the lock is held (by
// another thread, or by a handler that is running) is queued and delivered in
// the order raised when the lock is given up.
#pragma once

#include "platform/os/OSTypes.h"

// Takes the interrupt lock; returns true when interrupts were enabled before
// (the calling thread did not hold the lock).
bool OSDisableInterrupts();
// Gives up one hold of the lock (level, the value OSDisableInterrupts returned,
// is recorded only). On the last hold the queued handlers run.
bool OSRestoreInterrupts(bool level);
// True when the calling thread holds the interrupt lock.
bool OSInterruptsDisabledHere();

using OSInterruptHandler = void (*)(void* context, u32 argument);
// Runs handler(context, argument) under the interrupt lock: now when nobody
// holds it, else queued behind what is already waiting.
void OSRaiseInterrupt(OSInterruptHandler handler, void* context, u32 argument);
