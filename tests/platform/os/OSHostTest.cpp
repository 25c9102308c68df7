// On/off host settings read one way everywhere: off unset, empty or a word
// for off, on for a word for on and for any other value, which is reported.
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/os/OSHost.h"

namespace
{
// Sets the setting, or unsets it for a null value.
void SetSetting(const char* name, const char* value)
{
    if (value == nullptr)
        unsetenv(name);
    else
        setenv(name, value, 1);
}
} // namespace

TEST(OSHost, AnOnOffSettingIsOffUnsetEmptyOrSetToAWordForOff)
{
    struct Case
    {
        const char* value; // null: unset
        bool on;
    };
    for (const Case& c :
         {Case{nullptr, false}, Case{"", false}, Case{"0", false}, Case{"1", true}, Case{"yes", true},
          Case{"00", true}, Case{"2", true}, Case{"off", false}, Case{"OFF", false}, Case{"no", false},
          Case{"False", false}, Case{"on", true}, Case{"TRUE", true}, Case{"offf", true}})
    {
        SetSetting("TENURA_TEST_SWITCH", c.value);
        EXPECT_EQ(OSHostSettingOn("TENURA_TEST_SWITCH"), c.on) << (c.value ? c.value : "unset");
    }
    unsetenv("TENURA_TEST_SWITCH");
}

// A value that is no switch word is read as on and named in one line, once
// however often the setting is read; a switch word gives no line.
// Each setting is named once a process: this test reads names no other test uses,
// so it holds once in a run (not under a repeated run).
TEST(OSHost, AnOnOffSettingOfNoSwitchWordIsReportedOnce)
{
    setenv("TENURA_TEST_REPORTED", "enabled", 1);
    setenv("TENURA_TEST_QUIET", "Off", 1);
    ::testing::internal::CaptureStderr();
    const bool first = OSHostSettingOn("TENURA_TEST_REPORTED");
    const bool second = OSHostSettingOn("TENURA_TEST_REPORTED");
    const bool quiet = OSHostSettingOn("TENURA_TEST_QUIET");
    const std::string err = ::testing::internal::GetCapturedStderr();
    unsetenv("TENURA_TEST_REPORTED");
    unsetenv("TENURA_TEST_QUIET");
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    EXPECT_FALSE(quiet);
    EXPECT_EQ(err, "TENURA_TEST_REPORTED=enabled is read as on; an on/off setting takes 1, on, yes or true, "
                   "or 0, off, no or false\n");
}

// A line repeats a setting's value escaped and cut: control characters,
// bytes past ASCII and the backslash as \xNN, a long value cut with "...".
TEST(OSHost, ASettingsValueIsShownEscapedAndCut)
{
    const std::string longest(OSHostValueText::kShown, 'a');
    const std::string tooLong = longest + "b";
    const struct
    {
        const char* value;
        std::size_t length;
        std::string shown;
    } kCases[] = {
        {"SK4E", std::size_t(-1), "SK4E"},
        {"SK4\x01", std::size_t(-1), "SK4\\x01"},
        {"a\nb\x1b[2J", std::size_t(-1), "a\\x0Ab\\x1B[2J"},
        {"c:\\d \xc3\xa9", std::size_t(-1), "c:\\x5Cd \\xC3\\xA9"},
        {"word,rest", 4, "word"},
        {nullptr, std::size_t(-1), ""},
        {longest.c_str(), std::size_t(-1), longest},
        {tooLong.c_str(), std::size_t(-1), longest + "..."},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(OSHostShownValue(c.value, c.length).text, c.shown) << c.shown;
    const std::string worst(1000, '\x7f');
    EXPECT_EQ(std::string(OSHostShownValue(worst.c_str()).text).size(), OSHostValueText::kShown * 4 + 3);

    // As a checked setting's line shows it.
    setenv("TENURA_GAMECODE", "SK4\x01", 1);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(OSCheckHostSettings());
    unsetenv("TENURA_GAMECODE");
    EXPECT_EQ(
        ::testing::internal::GetCapturedStderr(),
        "TENURA_GAMECODE=SK4\\x01: the game code must be four letters or digits, such as SK4E or SK4P\n");
}

// The stand-ins' trace words are read from TENURA_TRACE as the foundation's
// trace reads the list: parted by commas or spaces, "all" naming every word.
TEST(OSHost, TheTraceNamesAWordPartedByCommasOrSpaces)
{
    // The run's own trace words are put back afterwards.
    const char* const set = std::getenv("TENURA_TRACE");
    const std::optional<std::string> before = set ? std::optional<std::string>(set) : std::nullopt;
    struct Case
    {
        const char* list; // null: unset
        bool gx;
    };
    for (const Case& c : {Case{nullptr, false}, Case{"", false}, Case{"gx", true}, Case{"sound,gx", true},
                          Case{"sound, gx", true}, Case{"sound gx", true}, Case{" gx ", true},
                          Case{"all", true}, Case{"gxx,g", false}, Case{"sound,,", false}})
    {
        SetSetting("TENURA_TRACE", c.list);
        EXPECT_EQ(OSHostTraceHas("gx"), c.gx) << (c.list ? c.list : "unset");
    }
    SetSetting("TENURA_TRACE", before ? before->c_str() : nullptr);
}
