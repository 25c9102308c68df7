/*
 * Takes the audio interface through one start and stop cycle and checks both the state it reports
 * and the host log of the calls made. Log copies the lines into strings and empties the log in one
 * step.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ai/AI.h"

namespace
{

std::vector<std::string> Log()
{
    std::vector<std::string> log;
    for (u32 i = 0; i < AIHostCallLogSize(); ++i)
        log.emplace_back(AIHostCallLogLine(i));
    AIHostClearCallLog();
    return log;
}

void Block() {}

TEST(AudioInterface, KeepsItsStateAndLogsTheQuietingCallsInOrder)
{
    AIReset();
    // Cleared after AIReset, because that call is logged too and would otherwise be the first
    // line.
    AIHostClearCallLog();
    EXPECT_FALSE(AICheckInit());
    AIInit(nullptr);
    EXPECT_EQ(AIRegisterDMACallback(&Block), nullptr);
    AIStartDMA();
    EXPECT_TRUE(AIGetDMAEnableFlag());
    EXPECT_TRUE(AICheckInit());
    EXPECT_EQ(AIRegisterDMACallback(nullptr), &Block) << "the one it replaces";
    AIStopDMA();
    EXPECT_FALSE(AIGetDMAEnableFlag());
    AIReset();
    EXPECT_FALSE(AICheckInit());
    // The AICheckInit queries leave lines of their own, while the two AIGetDMAEnableFlag calls
    // above leave none.
    const std::vector<std::string> expected = {
        "AICheckInit", "AIInit",      "AIRegisterDMACallback(callback)",
        "AIStartDMA",  "AICheckInit", "AIRegisterDMACallback(null)",
        "AIStopDMA",   "AIReset",     "AICheckInit"};
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(AIHostCallLogLine(0), nullptr);
}

} // namespace
