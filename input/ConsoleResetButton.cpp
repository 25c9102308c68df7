/*
 * Carries a press of either button to the end of the program. PowerButtonCallback sets an atomic
 * flag, CheckResetStatus reads it or polls the reset button, and the exits run PreResetShutdown
 * before their operating-system call. Init should run before the first check, on the main thread,
 * because the thread it stores decides how PreResetShutdown stops the rumble.
 */
#include "input/ConsoleResetButton.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "foundation/core/Trace.h"
#include "input/InputManManager.h"
#include "input/InputNeighbours.h"
#include "platform/ai/AI.h"
#include "platform/ax/AX.h"
#include "platform/gx/GX.h"
#include "platform/os/OS.h"
#include "platform/os/OSReset.h"
#include "platform/os/OSThread.h"
#include "platform/pad/PAD.h"
#include "platform/vi/VI.h"

void ConsoleResetButton::Init()
{
    ms_pMainThread.store(OSGetCurrentThread());
    OSSetPowerCallback(&ConsoleResetButton::PowerButtonCallback);
}

void ConsoleResetButton::PowerButtonCallback()
{
    ms_bPowerPressed.store(true);
}

void ConsoleResetButton::ConsoleOSReport(const char* format, ...)
{
    if (!Trace::Enabled(Trace::kInput))
        return;
    // A longer text is cut to 159 characters and still ends in a null.
    char line[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // The trace writes its own line ends.
    const size_t length = std::strlen(line);
    // The length test keeps an empty text from indexing before the start of the buffer.
    if (length > 0 && line[length - 1] == '\n')
        line[length - 1] = '\0';
    // The finished text goes through "%s", so a percent sign in it is not read as a format again.
    Trace::Line(Trace::kInput, "%s", line);
}

void ConsoleResetButton::PreResetShutdown()
{
    ConsoleOSReport("PreResetShutdown\n");
    // The exchange reads and sets the flag in one step, so of two threads arriving together one
    // runs the sequence. The other returns at once and does not wait for it to finish.
    if (ms_ShutdownStarted.exchange(true))
    {
        ConsoleOSReport("PreResetShutdown - Already Running, bailing\n");
        return;
    }
    if (OSGetCurrentThread() != ms_pMainThread.load())
    {
        // The manager may be half built or in use on the main thread; the pad
        // library takes motor commands from any thread.
        for (s32 pad = 0; pad < kPADMaxControllers; ++pad)
            PADControlMotor(pad, PAD_MOTOR_STOP);
    }
    else if (Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton())
    {
        input->StopAllRumble();
    }
    if (AXIsInit())
    {
        ConsoleOSReport("clearing audio callbacks\n");
        AXRegisterCallback(nullptr);
        AXRegisterAuxACallback(nullptr, nullptr);
        AXRegisterAuxBCallback(nullptr, nullptr);
        AXRegisterAuxCCallback(nullptr, nullptr);
        AXRegisterExceedCallback(nullptr);
        AXQuit();
    }
    if (AICheckInit())
    {
        ConsoleOSReport("closing the AI audio library\n");
        AIRegisterDMACallback(nullptr);
        AIStopDMA();
        AIReset();
    }
    ConsoleOSReport("waiting for graphics systems\n");
    GXFlush();
    GXWaitDrawDone();
    VIWaitForRetrace();
    VISetBlack(true);
    // Black and gamma are only staged by these calls; VIFlush hands them over for the next
    // retrace, hence the second wait.
    VISetGamma(10);
    VIFlush();
    VIWaitForRetrace();
    ConsoleOSReport("clearing graphics callbacks\n");
    GXSetBreakPtCallback(nullptr);
    GXSetDrawSyncCallback(nullptr);
    VISetPostRetraceCallback(nullptr);
    VISetPreRetraceCallback(nullptr);
}

void ConsoleResetButton::ResetSystem()
{
    ConsoleOSReport("ResetSystem\n");
    PreResetShutdown();
    ConsoleOSReport("OSRestart\n");
    OSRestart(0);
}

void ConsoleResetButton::ReturnToMenu()
{
    ConsoleOSReport("ReturnToMenu\n");
    PreResetShutdown();
    ConsoleOSReport("OSReturnToMenu\n");
    OSReport("The console would show its system menu now\n");
    OSReturnToMenu();
}

void ConsoleResetButton::ReturnToDataManager()
{
    ConsoleOSReport("ReturnToDataManager\n");
    PreResetShutdown();
    ConsoleOSReport("OSReturnToDataManager\n");
    OSReport("The console would show its data management screen now\n");
    OSReturnToDataManager();
}

void ConsoleResetButton::CheckResetStatus()
{
    if (ms_ShutdownStarted.load() || ms_CheckResetStatusStarted.test_and_set())
        return;
    // The HOME menu holds both buttons as an inhibit does (false until the
    // menu exists).
    const bool inhibited = ms_bInhibitReset.load() || Jx::Input::InputNeighbours().InHomeButtonMenu();
    // A pending power press comes before the reset button: while it is held back by an inhibit,
    // the reset state is not polled at all.
    if (ms_bPowerPressed.load())
    {
        if (!inhibited)
        {
            static const char kStarting[] = "CheckResetStatus - Starting to shutdown\n";
            static const char kShutdown[] = "OSShutdownSystem\n";
            OSReport(kStarting);
            ConsoleOSReport(kStarting);
            PreResetShutdown();
            OSReport(kShutdown);
            ConsoleOSReport(kShutdown);
            OSShutdownSystem();
        }
    }
    else if (ms_bResetDepressed.load())
    {
        if (!inhibited && OSGetResetButtonState() == 0)
            ResetSystem();
    }
    else
    {
        // Once this stores true, later checks take the branch above. Pressed at check 1, held at
        // check 2 and released at check 3 restarts at check 3.
        ms_bResetDepressed.store(OSGetResetButtonState() != 0);
    }
    // Each path that does not leave the program has to reach this clear, or all later checks would
    // return at the top.
    ms_CheckResetStatusStarted.clear();
}
