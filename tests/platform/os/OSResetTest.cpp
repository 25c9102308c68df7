// The power button from the host's signals.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>

#include <unistd.h>

#include "platform/os/OSReset.h"

namespace
{

std::atomic<u32> g_Pressed{0};

// The first signal only presses the power button; a second ends the program
// at once, whatever its threads do, with the shell's status for the signal.
TEST(OSPowerButton, ASecondSignalEndsTheProgramAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int signal : {SIGINT, SIGTERM})
    {
        EXPECT_EXIT(
            {
                OSSetPowerCallback([] { g_Pressed.fetch_add(1); });
                std::raise(signal);
                if (g_Pressed.load() != 1 || OSGetPowerButtonPressCount() != 1)
                    std::_Exit(1);
                std::raise(signal);
                std::_Exit(2); // not reached
            },
            ::testing::ExitedWithCode(128 + signal), "stops at once");
    }
}

// A SIGTERM to a process whose main loop never takes the press (a test run
// past its time) ends it shortly after the press; a SIGINT leaves it up.
TEST(OSPowerButton, ASigtermEndsAProcessThatDoesNotShutDown)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            OSSetPowerCallback([] { g_Pressed.fetch_add(1); });
            std::raise(SIGTERM);
            if (g_Pressed.load() != 1)
                std::_Exit(1);
            for (;;)
                pause();
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "did not end after the power button");
    EXPECT_EXIT(
        {
            OSSetPowerCallback([] { g_Pressed.fetch_add(1); });
            std::raise(SIGINT);
            sleep(4); // past the grace a SIGTERM has
            std::_Exit(g_Pressed.load() == 1 ? 3 : 1);
        },
        ::testing::ExitedWithCode(3), "");
}

} // namespace
