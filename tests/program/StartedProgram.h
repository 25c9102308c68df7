// The program started inside a test's child process on a disc folder: on the
// stepped clock, headless, without sound output, the graphics processor
// recording only; the test drives it in 10-ms passes and reads what it printed.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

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
#include "platform/os/OSTime.h"
#include "registration/RegistrationTables.h"
#include "shadercore/Scene.h"
#include "startup/StartUp.h"
#include "tests/program/ProgramRun.h"
#include "tests/shadercore/SceneTestSupport.h"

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
        unsetenv("TENURA_FRAMES");
        unsetenv("TENURA_INPUT");
        for (const Setting& setting : settings)
            setenv(setting.first.c_str(), setting.second.c_str(), 1);
        OSUseSteppedClock(true);
        if (!types.empty())
            (void)Registration::AddModuleTypes(types);
        QXS::StartUp::InstallGameTypes();
        SceneTest::WithMovingClock([] { QXS::StartUp::Main(0, nullptr); });
        GXHostSetRecordOnly(true);
        Scene::SetWaitStep(&SceneTest::StepOneMillisecond);
    }
    // One 10-ms pass. The drive's thread ends the read a pass started before
    // the clock moves on, however busy the machine is: what a run reaches
    // does not depend on how fast the host reads.
    void Pass()
    {
        QXS::StartUp::RunMainLoopPass();
        for (u32 spins = 0; DVDGetDriveStatus() == DVD_STATE_BUSY && spins < 100000000u; ++spins)
            std::this_thread::yield();
        OSAdvanceClock(OSMillisecondsToTicks(10));
        ++m_Passes;
    }
    // Passes until done answers true, at most limit; whether it did.
    bool PassUntil(const std::function<bool()>& done, int limit)
    {
        for (int i = 0; i < limit; ++i)
        {
            if (done())
                return true;
            Pass();
        }
        return done();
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

private:
    std::string m_Log;
    int m_Passes = 0;
};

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
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

} // namespace ProgramRuns
