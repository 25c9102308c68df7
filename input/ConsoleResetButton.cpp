#include "input/ConsoleResetButton.h"

#include "input/InputManManager.h"
#include "platform/os/OS.h"
#include "platform/os/OSReset.h"
#include "platform/os/OSThread.h"
#include "platform/pad/PAD.h"

namespace
{
// The HOME menu comes with the system screens; it is never shown yet.
bool IsHomeMenuVisible()
{
    return false;
}
} // namespace

void ConsoleResetButton::Init()
{
    ms_pMainThread.store(OSGetCurrentThread());
    OSSetPowerCallback(&ConsoleResetButton::PowerCallback);
}

void ConsoleResetButton::PowerCallback()
{
    ms_bPowerPressed.store(true);
}

void ConsoleResetButton::PreResetShutdown()
{
    if (OSGetCurrentThread() != ms_pMainThread.load())
    {
        // The manager may be half built or in use on the main thread; the pad
        // library takes motor commands from any thread.
        for (s32 pad = 0; pad < kPADMaxControllers; ++pad)
        {
            PADControlMotor(pad, PAD_MOTOR_STOP);
        }
        return;
    }
    if (Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton())
    {
        input->StopAllRumble();
    }
}

void ConsoleResetButton::CheckResetStatus()
{
    if (ms_bShutdownStarted.load() || ms_Checking.test_and_set())
    {
        return;
    }
    const bool blocked = ms_bInhibitReset.load() || IsHomeMenuVisible();
    if (ms_bPowerPressed.load())
    {
        if (!blocked)
        {
            ms_bShutdownStarted.store(true);
            OSReport("CheckResetStatus - Starting to shutdown\n");
            PreResetShutdown();
            OSReport("OSShutdownSystem\n");
            OSShutdownSystem();
        }
    }
    else if (ms_bResetPressed.load())
    {
        if (!blocked && OSGetResetButtonState() == 0)
        {
            ms_bShutdownStarted.store(true);
            PreResetShutdown();
            OSResetSystem(false, 0, false);
        }
    }
    else
    {
        ms_bResetPressed.store(OSGetResetButtonState() != 0);
    }
    ms_Checking.clear();
}
