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
// past its time) arms the grace alarm, whose end stops the process; a SIGINT
// arms none. The alarm is read and fired by hand, so nothing waits for it.
TEST(OSPowerButton, ASigtermEndsAProcessThatDoesNotShutDown)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            OSSetPowerCallback([] { g_Pressed.fetch_add(1); });
            std::raise(SIGTERM);
            const unsigned left = alarm(0);
            if (g_Pressed.load() != 1 || left == 0 || left > kOSTermGraceSeconds)
                std::_Exit(1);
            std::raise(SIGALRM);
            std::_Exit(2); // not reached
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "did not end after the power button");
    EXPECT_EXIT(
        {
            OSSetPowerCallback([] { g_Pressed.fetch_add(1); });
            std::raise(SIGINT);
            std::_Exit(g_Pressed.load() == 1 && alarm(0) == 0 ? 3 : 1);
        },
        ::testing::ExitedWithCode(3), "");
}

} // namespace
