/*
 * Checks that the language, TV format and screen aspect are read from environment settings, with a
 * default for what is unset or unknown. The tests walk tables of cases, and a ScopedSetting made
 * inside the loop puts the old value back before the next row, so rows do not affect one another.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/sc/SC.h"
#include "tests/platform/sc/ScopedSetting.h"

namespace
{

TEST(SystemSettings, TheLanguageComesFromTheHostSetting)
{
    // A number must be whole and in range: 12 comes back as it is, while 3x and 999 give English.
    // Names match whatever their case.
    const struct
    {
        const char* setting;
        u8 language;
    } cases[] = {
        {nullptr, SC_LANG_ENGLISH},
        {"", SC_LANG_ENGLISH},
        {"0", SC_LANG_JAPANESE},
        {"3", SC_LANG_FRENCH},
        {"12", 12},
        {"French", SC_LANG_FRENCH},
        {"KOREAN", SC_LANG_KOREAN},
        {"tradchinese", SC_LANG_TRAD_CHINESE},
        {"klingon", SC_LANG_ENGLISH},
        {"3x", SC_LANG_ENGLISH},
        {"999", SC_LANG_ENGLISH},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.setting != nullptr ? c.setting : "(unset)");
        ScopedSetting setting("TENURA_LANGUAGE", c.setting);
        EXPECT_EQ(SCGetLanguage(), c.language);
    }
}

TEST(SystemSettings, TheTvFormatFollowsTheRegionOfTheGameCode)
{
    // The fourth letter decides: P gives PAL, E and J give NTSC, and SK4, which has none, gives
    // NTSC too.
    const struct
    {
        const char* code;
        VITVFormat format;
    } cases[] = {
        {nullptr, VI_NTSC}, {"SK4E", VI_NTSC}, {"SK4P", VI_PAL}, {"SK4J", VI_NTSC}, {"SK4", VI_NTSC},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code != nullptr ? c.code : "(unset)");
        ScopedSetting setting("TENURA_GAMECODE", c.code);
        EXPECT_EQ(VIGetTvFormat(), c.format);
    }
}

TEST(SystemSettings, TheScreenAspectIsFourToThreeUnlessSetWide)
{
    const struct
    {
        const char* setting;
        u8 aspect;
    } cases[] = {
        {nullptr, SC_ASPECT_RATIO_4x3}, {"", SC_ASPECT_RATIO_4x3},     {"4:3", SC_ASPECT_RATIO_4x3},
        {"16:9", SC_ASPECT_RATIO_16x9}, {"wide", SC_ASPECT_RATIO_4x3}, {"16:10", SC_ASPECT_RATIO_4x3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.setting != nullptr ? c.setting : "(unset)");
        ScopedSetting setting("TENURA_ASPECT", c.setting);
        EXPECT_EQ(SCGetAspectRatio(), c.aspect);
    }
}

} // namespace
