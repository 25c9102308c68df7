// Runs of the program as a user starts it: host settings in the environment,
// its output and exit status; the folders the tests keep their files in.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/os/TestFolders.h"

namespace ProgramRuns
{

struct ProgramRun
{
    int status = -1;
    std::string output; // stdout and stderr together
};

// A fresh flash memory folder for one run of the program; empty, with the
// test failed, when none can be made: the run would otherwise take the flash
// folder's default (the current folder), where profiles other runs saved
// change what this one does.
inline std::string FreshFlashFolder()
{
    std::string folder = TestFolders::Unique("flash");
    if (folder.empty())
    {
        ADD_FAILURE() << "no flash memory folder for the program's run";
    }
    return folder;
}

// Test programs built beside the program know where it is.
#ifdef TENURA_PROGRAM

// Runs the program with exactly the settings given (name=value each, values
// without single quotes), and a fresh flash memory of the run's own when they
// name none (a profile another run saved would change what this one does).
// Without a folder for that flash memory the program is not run: the test
// fails and the run answers status -1 and no output.
inline ProgramRun RunProgram(const std::vector<std::string>& settings)
{
    std::string command = "env -i PATH=/usr/bin:/bin ASAN_OPTIONS=detect_leaks=0";
    bool flash = false;
    for (const std::string& setting : settings)
    {
        command += " '" + setting + "'";
        flash = flash || setting.rfind("TENURA_FLASH=", 0) == 0;
    }
    ProgramRun run;
    if (!flash)
    {
        const std::string folder = FreshFlashFolder();
        if (folder.empty())
        {
            return run;
        }
        command += " 'TENURA_FLASH=" + folder + "'";
    }
    command += " " TENURA_PROGRAM " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
    {
        return run;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
    {
        run.output.append(buffer, n);
    }
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

#endif

// How often the text holds what.
inline int CountOf(const std::string& text, const std::string& what)
{
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
    {
        ++count;
    }
    return count;
}

// A fresh, empty folder for one test's files, "<kind>-<what>" in the test
// program's folder (which goes when the program ends); a child the test runs
// the program in gets the same folder.
inline std::filesystem::path TempFolder(const std::string& kind, const std::string& what)
{
    return TestFolders::Named(kind + "-" + what);
}

} // namespace ProgramRuns
