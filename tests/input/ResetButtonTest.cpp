#include <gtest/gtest.h>

#include "input/ConsoleResetButton.h"
#include "input/InputManManager.h"
#include "platform/os/OS.h"
#include "platform/os/OSReset.h"

namespace
{

class ResetButton : public ::testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ResetButton, PowerShutsDownWithExitStatusZero)
{
    const auto press = []
    {
        ConsoleResetButton::Init();
        ConsoleResetButton::CheckResetStatus(); // nothing pressed yet
        OSPressPowerButton();
        ConsoleResetButton::CheckResetStatus();
    };
    EXPECT_EXIT(press(), ::testing::ExitedWithCode(0),
                "CheckResetStatus - Starting to shutdown\nOSShutdownSystem\n");
}

TEST_F(ResetButton, NeitherButtonActsWhileResetIsInhibited)
{
    const auto run = []
    {
        ConsoleResetButton::Init();
        ConsoleResetButton::InhibitReset(true);
        OSPressPowerButton();
        ConsoleResetButton::CheckResetStatus();
        OSSetResetButtonPressed(true);
        ConsoleResetButton::CheckResetStatus();
        OSSetResetButtonPressed(false);
        ConsoleResetButton::CheckResetStatus();
        OSExitProcess(9);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(9), "");
}

TEST_F(ResetButton, ResetActsWhenTheButtonIsReleased)
{
    const auto run = []
    {
        ConsoleResetButton::Init();
        OSSetResetButtonPressed(true);
        ConsoleResetButton::CheckResetStatus(); // seen pressed
        ConsoleResetButton::CheckResetStatus(); // still held: waits
        if (!ConsoleResetButton::WasResetSeenPressed())
        {
            OSExitProcess(9);
        }
        OSSetResetButtonPressed(false);
        ConsoleResetButton::CheckResetStatus();
        OSExitProcess(8);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(kOSResetExitCode), "");
}

TEST(InputManManager, StartsThePadsAndStopsEveryRumble)
{
    Jx::Input::InputManManager input;
    EXPECT_EQ(input.Init(), eCALL_SUCCESS);
    input.StopAllRumble();
    for (u32 i = 0; i < Jx::Input::InputManManager::kControllerCount; ++i)
    {
        EXPECT_FALSE(input.IsRumbling(i));
    }
    EXPECT_EQ(Jx::Input::InputManManager::GetSingleton(), &input);
}

} // namespace
