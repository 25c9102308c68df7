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
// A created thread starts or ends running (takes the clock lock).
void LockstepThreadStart();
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
