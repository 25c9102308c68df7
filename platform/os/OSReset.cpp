/*
 * Keeps the button state in atomics, since signal handlers and threads both reach it, and ends the
 * process with a status that tells the outcome. Setting a power callback also installs the signal
 * handlers; a first SIGINT or SIGTERM then takes the same path as a press from the program. The
 * shut-down and reset calls end in OSExitProcess and differ in status and logging.
 */
#include "platform/os/OSReset.h"

#include <unistd.h>

#include <atomic>
#include <csignal>

#include "platform/os/OS.h"
#include "platform/os/OSHost.h"

namespace
{
std::atomic<OSPowerCallback> s_PowerCallback{nullptr};
std::atomic<u32> s_PowerPresses{0};
std::atomic<bool> s_ResetHeld{false};
std::atomic<bool> s_SignalsInstalled{false};
std::atomic<u32> s_Signals{0};

void OnTermGraceOver(int)
{
    static const char kText[] = "the program did not end after the power button: it stops now\n";
    (void)!write(STDERR_FILENO, kText, sizeof kText - 1);
    _exit(128 + SIGTERM);
}

// The first signal presses the power button and the program ends through its
// own shut-down; a second ends it at once, however its threads stand (status
// 128 + the signal's number, as the shell counts it).
void OnSignal(int signal)
{
    // Both signals share this count: SIGINT followed by SIGTERM finds 1 here and exits with 128 +
    // 15 = 143.
    if (s_Signals.fetch_add(1) == 0)
    {
        OSPressPowerButton();
        if (signal == SIGTERM)
        {
            struct sigaction action = {};
            action.sa_handler = &OnTermGraceOver;
            sigemptyset(&action.sa_mask);
            // The handler must be in place before the alarm is armed, as SIGALRM's default action
            // ends the process without the message.
            sigaction(SIGALRM, &action, nullptr);
            alarm(kOSTermGraceSeconds);
        }
        return;
    }
    static const char kText[] = "power button pressed again: the program stops at once\n";
    (void)!write(STDERR_FILENO, kText, sizeof kText - 1);
    _exit(128 + signal);
}

void InstallSignals()
{
    // The exchange lets one caller through, even when threads race here.
    if (s_SignalsInstalled.exchange(true))
    {
        return;
    }
    struct sigaction action = {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}
} // namespace

OSPowerCallback OSSetPowerCallback(OSPowerCallback callback)
{
    InstallSignals();
    return s_PowerCallback.exchange(callback);
}

u32 OSGetResetButtonState()
{
    return s_ResetHeld.load() ? 1u : 0u;
}

void OSShutdownSystem()
{
    OSExitProcess(0);
}

// The arguments are ignored; the exit status is the same for each reset.
void OSResetSystem(bool, u32, bool)
{
    OSExitProcess(kOSResetExitCode);
}

void OSRestart(u32)
{
    OSHostLogCall("OSRestart");
    OSExitProcess(kOSResetExitCode);
}

void OSReturnToMenu()
{
    OSHostLogCall("OSReturnToMenu");
    OSExitProcess(kOSReturnToMenuExitCode);
}

void OSReturnToDataManager()
{
    OSHostLogCall("OSReturnToDataManager");
    OSExitProcess(kOSReturnToDataManagerExitCode);
}

void OSPressPowerButton()
{
    s_PowerPresses.fetch_add(1);
    // Loaded once, so a callback removed meanwhile cannot turn the tested pointer null before the
    // call.
    if (OSPowerCallback callback = s_PowerCallback.load())
    {
        callback();
    }
}

void OSSetResetButtonPressed(bool pressed)
{
    s_ResetHeld.store(pressed);
}

u32 OSGetPowerButtonPressCount()
{
    return s_PowerPresses.load();
}
