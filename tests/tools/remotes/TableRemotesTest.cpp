#include <gtest/gtest.h>

#include "input/InputManManager.h"
#include "platform/os/OSTime.h"
#include "tools/TableGame.h"

// A game of computers alone has no person's remote to run: the table starts
// neither the remotes' module nor the stepped platform clock they sample on.
TEST(TableRemotes, AGameOfComputersAloneStartsNoRemotes)
{
    TableSim::TableServices services;
    TableSim::GameOptions options;
    options.seed = 1;
    options.seats = {"easy", "medium"};
    options.maxTurns = 20;
    u32 framesWithRemotes = 0;
    options.afterFrame = [&]
    {
        const Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton();
        if (OSIsClockStepped() || (input != nullptr && input->IsControllerConnected(0)))
            ++framesWithRemotes;
    };
    TableSim::GameTrace trace;
    TableSim::GameResult result;
    ASSERT_TRUE(TableSim::PlayGame(options, 0, trace, result));
    EXPECT_GT(result.framesStepped, 0u);
    EXPECT_EQ(framesWithRemotes, 0u);
}
