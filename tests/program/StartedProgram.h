// The program started inside a test's child process on a disc folder:
// headless, without sound output, the graphics processor recording only; the
// test drives it in 10-ms passes and reads what it printed. The clock is the
// stepped one the test moves, or in lockstep (TENURA_LOCKSTEP=1 among the
// settings) the virtual one the program's own waits move, so that a run
// reaches each step at the same pass and game time every time.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/dvd/DVD.h"
#include "platform/gx/GXHost.h"
#include "platform/os/OS.h"
#include "platform/os/OSHost.h"
#include "platform/os/OSTime.h"
#include "platform/wpad/WPAD.h"
#include "platform/wpad/WPADHost.h"
#include "registration/RegistrationTables.h"
#include "shadercore/Scene.h"
#include "startup/StartUp.h"
#include "startup/StorageServices.h"
#include "storage/TaskHandler.h"
#include "tests/program/ProgramRun.h"
#include "tests/shadercore/SceneTestSupport.h"
#include "tests/streaming/StreamTestSupport.h"

namespace ProgramRuns
{

// A host setting beyond the ones every started program has.
using Setting = std::pair<std::string, std::string>;

// The program started on the disc; its standard error goes to a file beside
// the disc. The settings come after the disc's and the headless ones, the
// module types are added before the game's.
class StartedProgram
{
public:
    explicit StartedProgram(const std::filesystem::path& disc, const std::vector<Setting>& settings = {},
                            std::span<const Registration::ModuleTypeRow> types = {})
        : m_Log(disc.string() + ".log")
    {
        const int file = ::open(m_Log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, 2);
        ::close(file);
        setenv("TENURA_DISC", disc.c_str(), 1);
        setenv("TENURA_HEADLESS", "1", 1);
        setenv("TENURA_AUDIO", "null", 1);
        // A flash memory of its own unless the settings name one: a profile
        // another run saved would change what this one reaches. Without a
        // folder for it the child ends at once, failed.
        if (std::none_of(settings.begin(), settings.end(),
                         [](const Setting& setting) { return setting.first == "TENURA_FLASH"; }))
        {
            const std::string flash = FreshFlashFolder();
            if (flash.empty())
            {
                std::fprintf(stdout, "no flash memory folder for the program\n");
                std::fflush(stdout);
                OSExitProcess(1);
            }
            setenv("TENURA_FLASH", flash.c_str(), 1);
        }
        unsetenv("TENURA_FRAMES");
        unsetenv("TENURA_INPUT");
        for (const Setting& setting : settings)
            setenv(setting.first.c_str(), setting.second.c_str(), 1);
        m_bLockstep = OSHostSettingOn("TENURA_LOCKSTEP");
        if (!m_bLockstep)
            OSUseSteppedClock(true);
        if (!types.empty())
            (void)Registration::AddModuleTypes(types);
        QXS::StartUp::InstallGameTypes();
        if (m_bLockstep)
        {
            // The start-up's waits move the virtual clock themselves.
            QXS::StartUp::Main(0, nullptr);
        }
        else
        {
            SceneTest::WithMovingClock([] { QXS::StartUp::Main(0, nullptr); });
            Scene::SetWaitStep(&SceneTest::StepOneMillisecond);
        }
        GXHostSetRecordOnly(true);
        m_Start = OSGetTime();
        // On the stepped clock the start's save check stops when the start's
        // clock stands still: it is finished here, the clock moved 10 ms a
        // step as a pass moves it, before the main loop's first pass. What it
        // leaves runs with the ticks: the test begins once its storage tasks
        // have ended (at most ten seconds of passes; a question left up keeps
        // its task), which the trace says with the pass.
        for (int step = 0;
             !m_bLockstep && step < 1000 && StorageTasks::TaskHandler::GetSingleton()->GetTaskCount() > 0;
             ++step)
        {
            AdvanceClock();
            if (!QXS::StartUp::StepStorageStart())
                break;
        }
        if (!m_bLockstep)
            (void)PassUntil([] { return StorageTasks::TaskHandler::GetSingleton()->GetTaskCount() == 0; },
                            1000);
        Note(StorageTasks::TaskHandler::GetSingleton()->GetTaskCount() == 0
                 ? "the start's storage tasks have ended"
                 : "the start's storage tasks are still there");
    }
    // One 10-ms pass. On the stepped clock: one pass of the main loop, the
    // drive's thread ending the read it started before the clock moves on
    // and the save library's thread settling (AdvanceClock), however busy the
    // machine is, so that what a run reaches does not depend on how fast the
    // host reads or runs that thread. In lockstep: the main loop's passes (each
    // waits until the virtual clock next moves) until the pass's 10 ms are up.
    // Whether the pass counts against a wait's bound: on the stepped clock
    // one that leaves a file operation in the file layer's hands (queued
    // before the drive, or held while the disc is in error, which only the
    // clock moves on) does not, since it may find nothing done however long
    // the machine takes.
    bool Pass()
    {
        ++m_Passes;
        if (m_bLockstep)
        {
            const OSTime end = m_Start + OSMillisecondsToTicks(10) * m_Passes;
            while (OSGetTime() < end)
            {
                QXS::StartUp::RunMainLoopPass();
                ++m_LoopPasses;
            }
            return true;
        }
        QXS::StartUp::RunMainLoopPass();
        ++m_LoopPasses;
        while (DVDGetDriveStatus() == DVD_STATE_BUSY)
            std::this_thread::yield();
        AdvanceClock();
        return StreamTest::PassCounts();
    }
    // Passes until done answers true, at most limit counted ones; whether it
    // did. Each wait that ends adds its line to the trace.
    bool PassUntil(const std::function<bool()>& done, int limit)
    {
        for (int counted = 0;;)
        {
            if (done())
            {
                Note("a wait ended");
                return true;
            }
            if (counted == limit)
                return false;
            if (Pass())
                ++counted;
        }
    }
    // Adds a line to the trace: what, the pass, the main loop's pass and the
    // time since the start.
    void Note(const std::string& what)
    {
        m_Trace += what + ": pass " + std::to_string(m_Passes) + ", main loop " +
                   std::to_string(m_LoopPasses) + ", " +
                   std::to_string(OSTicksToMilliseconds(OSGetTime() - m_Start)) + " ms\n";
    }
    // What the program printed so far.
    std::string Output()
    {
        std::fflush(stderr);
        std::ifstream in(m_Log);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    int passes() const { return m_Passes; }
    // The main loop's passes so far, and whether the clock is in lockstep.
    u64 loopPasses() const { return m_LoopPasses; }
    bool lockstep() const { return m_bLockstep; }
    // The notes so far, and where each wait of PassUntil ended.
    const std::string& trace() const { return m_Trace; }

private:
    // Moves the stepped clock on 10 ms. The save library's thread first ends
    // what it does at the time the pass leaves, and then what the new time
    // wakes it for, before the next pass: what it has done by a pass does not
    // depend on how soon the host runs it.
    static void AdvanceClock()
    {
        QXS::StartUp::SettleStorageThread();
        OSAdvanceClock(OSMillisecondsToTicks(10));
        QXS::StartUp::SettleStorageThread();
    }

    std::string m_Log;
    std::string m_Trace;
    int m_Passes = 0;
    u64 m_LoopPasses = 0;
    bool m_bLockstep = false;
    OSTime m_Start = 0;
};

// Passes with the 1 button (the accept, the remote held sideways) of the
// person's remote pressed for 100 ms every 700 ms until done answers true, at
// most limit counted passes; the button is let go after. Whether done holds.
inline bool PressAcceptUntil(StartedProgram& program, const std::function<bool()>& done, int limit)
{
    for (int i = 0, counted = 0; counted < limit && !done(); ++i)
    {
        if (i % 70 == 0)
            WPADHostPress(0, WPAD_BUTTON_1);
        else if (i % 70 == 10)
            WPADHostRelease(0, WPAD_BUTTON_1);
        if (program.Pass())
            ++counted;
    }
    WPADHostRelease(0, WPAD_BUTTON_1);
    return done();
}

// Runs body on the program started on the disc, in a child process; body
// answers what failed (empty when nothing did), which the child prints with
// the program's output.
inline void InChild(const std::filesystem::path& disc,
                    const std::function<std::string(StartedProgram&)>& body,
                    const std::vector<Setting>& settings = {},
                    std::span<const Registration::ModuleTypeRow> types = {})
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto run = [&]
    {
        StartedProgram program(disc, settings, types);
        const std::string failed = body(program);
        if (!failed.empty())
            std::fprintf(stdout, "%s (after %d passes)\n--- output\n%s", failed.c_str(), program.passes(),
                         program.Output().c_str());
        std::fflush(stdout);
        OSExitProcess(failed.empty() ? 0 : 1);
    };
    // The clock's mode is fixed at its first reading: lockstep is set before
    // the child starts.
    const bool lockstep =
        std::find(settings.begin(), settings.end(), Setting{"TENURA_LOCKSTEP", "1"}) != settings.end();
    if (lockstep)
        setenv("TENURA_LOCKSTEP", "1", 1);
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
    if (lockstep)
        unsetenv("TENURA_LOCKSTEP");
}

} // namespace ProgramRuns
