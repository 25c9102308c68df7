// The console's power and reset buttons and its shut-down and reset calls.
//
// On the host the power button is SIGINT or SIGTERM (and, later, closing the
// window); the program presses it too when the host setting TENURA_FRAMES asks
// for a run of a fixed length. The reset button is a key of the window. The
// power callback runs where the press is noticed (a signal handler, the retrace
// thread, a test): like the console's interrupt-time callback it may only record
// the press.
#pragma once

#include "platform/os/OSTypes.h"

using OSPowerCallback = void (*)();

// Exit status of a program that reset itself (the host cannot reboot the disc;
// scripts/play --program starts it again), that returned to the console's
// menu, and that returned to its data-management screen.
inline constexpr int kOSResetExitCode = 4;
inline constexpr int kOSReturnToMenuExitCode = 5;
inline constexpr int kOSReturnToDataManagerExitCode = 6;
// A SIGTERM is how a host stops a process (a test run past its time among
// them), and a process whose main loop never takes the press would stay up:
// its shut-down has this long before the process ends anyway (long enough
// for a slow host to save and shut down as scripts/play has it do).
inline constexpr unsigned kOSTermGraceSeconds = 30;

// Installs the power callback (null removes it) and returns the previous one.
// The first call also makes SIGINT and SIGTERM press the power button; the
// second such signal ends the program at once (exit status 128 + signal). A
// first SIGTERM also arms an alarm that ends the program kOSTermGraceSeconds
// later (status 128 + 15) if its own shut-down has not.
OSPowerCallback OSSetPowerCallback(OSPowerCallback callback);
// 1 while the reset button is held, else 0.
u32 OSGetResetButtonState();
// Ends the program as the console's power-off does: exit status 0.
[[noreturn]] void OSShutdownSystem();
// Restarts the program; on the host it ends with kOSResetExitCode.
[[noreturn]] void OSResetSystem(bool reset, u32 resetCode, bool forceMenu);
// Restarts the program (exit status kOSResetExitCode on the host).
[[noreturn]] void OSRestart(u32 resetCode);
// Leaves for the console's menu, or its data-management screen (statuses 5, 6).
[[noreturn]] void OSReturnToMenu();
[[noreturn]] void OSReturnToDataManager();

// Host side: what the buttons do.
void OSPressPowerButton();
void OSSetResetButtonPressed(bool pressed);
// Times the power button was pressed (tests).
u32 OSGetPowerButtonPressCount();
