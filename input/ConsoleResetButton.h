// The reset and power buttons, checked after every main-loop pass (and by the
// disc-error handling around its messages).
//
// Init installs the power callback, which only records the press. A check does
// nothing once a shut-down has started or while another check runs (an atomic
// re-entry guard: the main thread and the disc-error thread both check). A
// press of the power button shuts the console down; a press of the reset
// button restarts the program on the first check after the button is released.
// While resets are inhibited (a save is being written, a fatal disc error) or
// the HOME menu is shown, neither acts: the press stays pending and is acted on
// by the first check after the inhibit is lifted.
//
// Every way out (shut-down, restart, the console's menu, its data-management
// screen) first quiets the console once: the audio mixer's and the audio
// interface's callbacks cleared and both stopped, the picture black on the next
// field, the graphics and video callbacks cleared. On the host the exits end
// the process: status 0 for the shut-down, 4 for a restart (scripts/play
// --program starts the program again), 5 for the menu and 6 for the data
// manager. The steps are traced on trace channel "input"; the shut-down's two
// lines also go to standard error.
//
// The input manager belongs to the main thread (the one that called Init), and
// the disc-error thread starts checking while start-up is still building it:
// the quieting stops the manager's rumble only on the main thread; on any other
// thread it stops the pads' motors through the pad library and leaves the
// manager alone.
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

    // The quieting sequence, once; a second call only says it is running.
    static void PreResetShutdown();
    [[noreturn]] static void ResetSystem();
    [[noreturn]] static void ReturnToMenu();
    [[noreturn]] static void ReturnToDataManager();
    // The trace of the steps above (trace channel "input").
    static void ConsoleOSReport(const char* format, ...) __attribute__((format(printf, 1, 2)));

    static inline std::atomic<bool> ms_bInhibitReset{false};
    static inline std::atomic<bool> ms_DVDErrorActive{false};

    // The state the checks have seen (diagnostics and tests).
    static bool WasPowerPressed() { return ms_bPowerPressed.load(); }
    static bool WasResetSeenPressed() { return ms_bResetDepressed.load(); }
    static bool HasShutdownStarted() { return ms_ShutdownStarted.load(); }

private:
    static void PowerButtonCallback();

    static inline std::atomic<bool> ms_bPowerPressed{false};
    static inline std::atomic<bool> ms_bResetDepressed{false};
    static inline std::atomic<bool> ms_ShutdownStarted{false};
    static inline std::atomic_flag ms_CheckResetStatusStarted = ATOMIC_FLAG_INIT;
    static inline std::atomic<OSThread*> ms_pMainThread{nullptr};
};
