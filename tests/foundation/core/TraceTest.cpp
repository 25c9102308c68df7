/*
 * Covers the parsing of a comma-separated channel list into a bit mask and the writing of trace
 * lines to a sink. The sink and the channel mask are program-wide, so the writing test puts both
 * back to their empty state before it ends.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/core/Trace.h"

namespace
{

struct ParseCase
{
    const char* list;
    u32 channels;
};

class TraceParseTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(TraceParseTest, ReadsTheChannelList)
{
    EXPECT_EQ(Trace::ParseChannels(GetParam().list), GetParam().channels);
}

// Spaces around a word are dropped and a word has to match whole, so module and messagesx add no
// bits, and neither do empty words or a number.
INSTANTIATE_TEST_SUITE_P(
    Lists, TraceParseTest,
    ::testing::Values(ParseCase{nullptr, 0}, ParseCase{"", 0}, ParseCase{"all", Trace::kAll},
                      ParseCase{"modules", Trace::kModules},
                      ParseCase{"modules,messages", Trace::kModules | Trace::kMessages},
                      ParseCase{" services , streams ", Trace::kServices | Trace::kStreams},
                      ParseCase{"names,modules", Trace::kNames | Trace::kModules},
                      ParseCase{"entities", Trace::kEntities}, ParseCase{"module,messagesx,,", 0},
                      ParseCase{"1", 0}));

TEST(TraceParse, NamesTheUnknownWordsCutToFit)
{
    // Filled beforehand, so that the empty string below shows that a list without unknown words
    // clears the buffer.
    char unknown[16] = {'x'};
    EXPECT_EQ(Trace::ParseChannels("streams,all", unknown, sizeof(unknown)), Trace::kAll);
    EXPECT_STREQ(unknown, "");
    EXPECT_EQ(Trace::ParseChannels("gx,flow", unknown, sizeof(unknown)), Trace::kGx | Trace::kFlow);
    EXPECT_STREQ(unknown, "");
    EXPECT_EQ(Trace::ParseChannels("bogus,streams,x", unknown, sizeof(unknown)), Trace::kStreams);
    EXPECT_STREQ(unknown, "\"bogus\", \"x\"");
    // The quoted word needs 23 characters, so it is cut to 15 and the terminator takes the last
    // byte.
    EXPECT_EQ(Trace::ParseChannels("averyveryverylongword", unknown, sizeof(unknown)), 0u);
    EXPECT_EQ(std::strlen(unknown), sizeof(unknown) - 1);
}

void Catch(Trace::Channel channel, const char* text, void* context)
{
    static_cast<std::vector<std::string>*>(context)->push_back(std::string(Trace::ChannelName(channel)) +
                                                               ": " + text);
}

TEST(Trace, WritesOnlyTheChannelsThatAreOn)
{
    std::vector<std::string> lines;
    Trace::SetSink(&Catch, &lines);
    Trace::SetChannels(Trace::kServices);
    EXPECT_TRUE(Trace::Enabled(Trace::kServices));
    EXPECT_FALSE(Trace::Enabled(Trace::kModules));
    Trace::Line(Trace::kServices, "create %s", "\"TimeManager::Instance\"");
    Trace::Line(Trace::kModules, "not shown");
    Trace::SetChannels(0);
    Trace::Line(Trace::kServices, "not shown either");
    // The sink holds the address of a local vector and has to go before the vector does.
    Trace::SetSink(nullptr, nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{"services: create \"TimeManager::Instance\""}));
}

} // namespace
