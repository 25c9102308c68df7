// Lockstep mode (TENURA_LOCKSTEP=1): virtual time that moves only when every
// platform thread (the main thread and the threads OSCreateThread made) waits
// in a platform call; the clock then jumps to the next alarm or sleep deadline.
//
// Each wait tells the count it blocks, and whoever wakes it gives the count
// back before the waiter runs, so "everybody waits" is never seen early.
// Everything here does nothing when the mode is off (platform/os only).
#pragma once

#include <mutex>

#include "platform/os/OSTime.h"

namespace OSDetail
{
bool LockstepOn();
// True when the calling thread is counted.
bool LockstepCounted();
// The calling thread blocks (the clock lock held); a sleeper gives its deadline
// and gets a slot back for LockstepSleepEndLocked.
void LockstepBlockLocked();
s32 LockstepSleepLocked(OSTime deadline);
void LockstepSleepEndLocked(s32 slot);
// Takes the clock lock.
void LockstepBlock();
// n blocked threads become runnable (takes the clock lock; the Locked form
// with it held).
void LockstepWake(u32 n);
void LockstepWakeLocked(u32 n);
// The alarm thread runs a handler: it counts as running until the handler
// returns, so the clock stands still while the handler works and every wake it
// gives is seen before the next jump (the clock lock held).
void LockstepHandlerBeginLocked();
void LockstepHandlerEndLocked();
// A created thread is counted from the moment it is first resumed, by the
// resumer (takes the clock lock), so that the clock cannot jump between the
// resume and the thread's first step; the thread then adopts the count.
void LockstepThreadStart();
void LockstepThreadAdopt();
void LockstepThreadEnd();
// Jumps the clock when every counted thread waits (the clock lock held).
void LockstepAdvanceLocked();
// The next alarm's time (the clock lock held); false when there is none.
bool NextAlarmLocked(OSTime& when);
// Sets the stepped clock (the clock lock held; wakes nobody).
void SetSteppedTimeLocked(OSTime t);
// Switches to the stepped clock at the current time, waking nobody.
void EnterSteppedQuietly();
} // namespace OSDetail
