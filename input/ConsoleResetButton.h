// The reset and power buttons, checked after every main-loop pass (and by the
// disc-error handling around its messages).
//
// Init installs the power callback, which only records the press. A check does
// nothing while a shut-down has started or another check is running (an atomic
// re-entry guard: the main thread and the disc-error thread both check). A
// press of the power button shuts the console down: "CheckResetStatus - Starting
// to shutdown\n", the pre-reset shut-down, "OSShutdownSystem\n", then the
// system's shut-down (exit status 0 on the host). A press of the reset button
// resets the system once the button reads released. Neither acts while resets
// are inhibited (a save is being written, a fatal disc error) or the HOME menu
// is shown.
//
// The input manager belongs to the main thread (the one that called Init), and
// the disc-error thread starts checking while start-up is still building it:
// the pre-reset shut-down stops the manager's rumble only on the main thread;
// on any other thread it stops the pads' motors through the pad library and
// leaves the manager alone.
#pragma once

#include <atomic>

struct OSThread;

class ConsoleResetButton
{
public:
    static void Init();
    static void CheckResetStatus();
    static void InhibitReset(bool inhibit) { ms_bInhibitReset = inhibit; }
    // The disc cover has no effect on this console.
    static void SetResetDVDCoverStatus(bool) {}

    static inline std::atomic<bool> ms_bInhibitReset{false};
    static inline std::atomic<bool> ms_DVDErrorActive{false};

    // The state the checks have seen (diagnostics and tests).
    static bool WasPowerPressed() { return ms_bPowerPressed.load(); }
    static bool WasResetSeenPressed() { return ms_bResetPressed.load(); }

private:
    static void PowerCallback();
    static void PreResetShutdown();

    static inline std::atomic<bool> ms_bPowerPressed{false};
    static inline std::atomic<bool> ms_bResetPressed{false};
    static inline std::atomic<bool> ms_bShutdownStarted{false};
    static inline std::atomic_flag ms_Checking = ATOMIC_FLAG_INIT;
    static inline std::atomic<OSThread*> ms_pMainThread{nullptr};
};
