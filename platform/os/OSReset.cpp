#include "platform/os/OSReset.h"

#include <atomic>
#include <csignal>

#include "platform/os/OS.h"

namespace
{
std::atomic<OSPowerCallback> s_PowerCallback{nullptr};
std::atomic<u32> s_PowerPresses{0};
std::atomic<bool> s_ResetHeld{false};
std::atomic<bool> s_SignalsInstalled{false};

void OnSignal(int)
{
    OSPressPowerButton();
}

void InstallSignals()
{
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

void OSResetSystem(bool, u32, bool)
{
    OSExitProcess(kOSResetExitCode);
}

void OSPressPowerButton()
{
    s_PowerPresses.fetch_add(1);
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
