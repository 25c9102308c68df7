/*
 * Checks how program arguments are joined into one string and cut into options, which start with a
 * dash and may carry a value after an equals sign, and plain items. Each test builds an argument
 * list, has the helper parse it and reads the pieces back by index. The parameterized suites cover
 * quoting and the limit on the joined length, while other tests cover the limits on counts, a lone
 * dash and an empty line.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/services/CommandLine.h"

using KESTRA::Framework::CommandLine;

namespace
{

// Parses the arguments as the program would (argv[0] is the program name).
std::unique_ptr<CommandLine> ParseArgs(const std::vector<std::string>& args)
{
    std::vector<std::string> storage = {"program"};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers are taken only once the vector is complete, because growing it could move the
    // strings. The storage ends with this function while the result is still read by the caller,
    // so the parsed text must not point into it.
    for (std::string& s : storage)
    {
        argv.push_back(s.data());
    }
    auto line = std::make_unique<CommandLine>();
    line->Parse(static_cast<int>(argv.size()), argv.data());
    return line;
}

TEST(CommandLine, SplitsOptionsValuesAndItemsButFindsNoOption)
{
    auto line = ParseArgs({"-a=1", "b", "-c"});
    ASSERT_TRUE(line->IsParsed());
    ASSERT_EQ(line->GetOptionCount(), 2);
    EXPECT_STREQ(line->GetOptionName(0), "a");
    EXPECT_STREQ(line->GetOptionValue(0), "1");
    EXPECT_STREQ(line->GetOptionName(1), "c");
    // No equals sign gives a null value; an equals sign with nothing after it gives an empty
    // string, as the last quote case shows.
    EXPECT_EQ(line->GetOptionValue(1), nullptr);
    ASSERT_EQ(line->GetItemCount(), 1);
    EXPECT_STREQ(line->GetItem(0), "b");
    EXPECT_STREQ(line->GetOriginalCommandLine(), "-a=1 b -c ");

    const char* value = "unchanged";
    EXPECT_FALSE(line->FindOption("a", &value));
    EXPECT_FALSE(line->FindOption("c", &value));
    EXPECT_STREQ(value, "unchanged");
}

// One argument list and what it should give. A null expectation skips its check, so a case states
// only the part it is about.
struct QuoteCase
{
    std::vector<std::string> args;
    const char* optionValue; // value of the first option, or null for an item
    const char* item;        // first item, when expected
};

class CommandLineQuotes : public ::testing::TestWithParam<QuoteCase>
{
};

TEST_P(CommandLineQuotes, CutsQuotedStringsWhole)
{
    const QuoteCase& c = GetParam();
    auto line = ParseArgs(c.args);
    if (c.optionValue != nullptr)
    {
        ASSERT_EQ(line->GetOptionCount(), 1);
        EXPECT_STREQ(line->GetOptionValue(0), c.optionValue);
    }
    if (c.item != nullptr)
    {
        ASSERT_GE(line->GetItemCount(), 1);
        EXPECT_STREQ(line->GetItem(0), c.item);
    }
}

// Quotes reach the parser as part of the arguments. The other kind of quote inside a quoted string
// is plain text. A quote that is never closed runs to the end of the joined line, across the
// argument boundary, and so takes in the final space.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLineQuotes,
                         ::testing::Values(QuoteCase{{"-x='two words'"}, "two words", nullptr},
                                           QuoteCase{{"-x=\"say 'hi' now\""}, "say 'hi' now", nullptr},
                                           QuoteCase{{"\"an item\"", "next"}, nullptr, "an item"},
                                           QuoteCase{{"-x='runs", "to the end"}, "runs to the end ", nullptr},
                                           QuoteCase{{"-x="}, "", nullptr}));

TEST(CommandLine, LoneDashLastGivesOneEmptyOptionAndEndsNormally)
{
    // The joined string always ends with a space, so the dash is followed by
    // the space, not by the end of the string.
    auto line = ParseArgs({"b", "-"});
    ASSERT_TRUE(line->IsParsed());
    EXPECT_EQ(line->GetItemCount(), 1);
    ASSERT_EQ(line->GetOptionCount(), 1);
    EXPECT_STREQ(line->GetOptionName(0), "");
    EXPECT_EQ(line->GetOptionValue(0), nullptr);
}

TEST(CommandLine, KeepsTheFirstThirtyTwoItemsAndOptions)
{
    std::vector<std::string> args;
    // The 80 arguments join to 450 characters, below the length limit, so it is the limit of 32 on
    // each kind that cuts them off.
    for (int i = 0; i < 40; ++i)
    {
        args.push_back("i" + std::to_string(i));
        args.push_back("-o" + std::to_string(i) + "=" + std::to_string(i));
    }
    auto line = ParseArgs(args);
    ASSERT_TRUE(line->IsParsed());
    ASSERT_EQ(line->GetItemCount(), CommandLine::kMaxItems);
    ASSERT_EQ(line->GetOptionCount(), CommandLine::kMaxOptions);
    EXPECT_STREQ(line->GetItem(31), "i31");
    EXPECT_STREQ(line->GetOptionName(31), "o31");
    EXPECT_STREQ(line->GetOptionValue(31), "31");
    EXPECT_EQ(line->GetItem(32), nullptr);
    EXPECT_EQ(line->GetOptionName(-1), nullptr);
}

struct LengthCase
{
    std::vector<std::size_t> lengths; // argument lengths
    std::size_t kept;                 // arguments joined
};

class CommandLineLength : public ::testing::TestWithParam<LengthCase>
{
};

TEST_P(CommandLineLength, JoinsAtMost511Characters)
{
    const LengthCase& c = GetParam();
    std::vector<std::string> args;
    std::string expected;
    for (std::size_t i = 0; i < c.lengths.size(); ++i)
    {
        // Each argument repeats its own letter, so a piece cut at the wrong place or taken from a
        // neighbour would not match.
        args.emplace_back(c.lengths[i], static_cast<char>('a' + i % 26));
        if (i < c.kept)
        {
            expected += args.back() + " ";
        }
    }
    auto line = ParseArgs(args);
    EXPECT_EQ(std::string(line->GetOriginalCommandLine()), expected);
    EXPECT_LE(expected.size(), 511u);
    EXPECT_EQ(static_cast<std::size_t>(line->GetItemCount()), c.kept);
    for (std::size_t i = 0; i < c.kept; ++i)
    {
        EXPECT_EQ(std::string(line->GetItem(static_cast<int>(i))), args[i]);
    }
}

// An argument costs its length plus one space: 510 + 1 fills the 511 exactly, and 255 + 256 does
// too, while 255 + 257 loses the second argument. Joining ends at the first argument that does not
// fit, so the short ones after a 600 or a second 300 are dropped although there is room for them.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLineLength,
                         ::testing::Values(LengthCase{{510}, 1}, LengthCase{{511}, 0},
                                           LengthCase{{600, 1}, 0}, LengthCase{{254, 255}, 2},
                                           LengthCase{{254, 256}, 1}, LengthCase{{300, 300, 1, 1}, 1}));

TEST(CommandLine, EmptyCommandLineParses)
{
    auto line = ParseArgs({});
    EXPECT_TRUE(line->IsParsed());
    EXPECT_EQ(line->GetItemCount(), 0);
    EXPECT_EQ(line->GetOptionCount(), 0);
    EXPECT_STREQ(line->GetOriginalCommandLine(), "");
}

TEST(CommandLine, TheProgramWideInstanceIsTheSingleton)
{
    EXPECT_EQ(&CommandLine::GetSingleton(), CommandLine::GetSingletonPtr());
    EXPECT_EQ(CommandLine::GetSingletonPtr(), &KESTRA::Framework::CommandLineInstance);
}

} // namespace
