// The power button from the host's signals.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>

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

} // namespace
