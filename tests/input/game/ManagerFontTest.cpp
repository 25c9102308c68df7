#include <gtest/gtest.h>

#include <cstring>

#include "input/game/ManagerFont.h"

namespace
{

using Entities::ManagerFont;

TEST(ManagerFont, LoadsTheConsoleFontIntoTheFrontEndGroup)
{
    const ManagerFont fonts;
    ASSERT_EQ(fonts.GetLoadedFonts().size(), 1u);
    const auto& [key, font] = *fonts.GetLoadedFonts().begin();
    EXPECT_EQ(key.name, "ConsoleFont");
    EXPECT_STREQ(key.group, "FE");
    // What the font services were handed.
    EXPECT_STREQ(font.mName, "ConsoleFont");
    EXPECT_STREQ(font.mpGroupName, "FE");
    EXPECT_EQ(font.muNumlayersIn, 1u);
    EXPECT_EQ(font.mLayersIn[0], 143u);
    EXPECT_TRUE(font.loaded);
    // Keys compare by text: another copy of the group's name is the same key.
    const char group[] = "FE";
    EXPECT_EQ(fonts.GetLoadedFonts().count(ManagerFont::Key{"ConsoleFont", group}), 1u);
}

} // namespace
