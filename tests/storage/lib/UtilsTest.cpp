/*
 * Pins down the library's small helpers: the checksum, the wildcard matcher, the search for a
 * rightmost character, the escape decoder and the GameInfo constructor. The checksum is held
 * against fixed values and, over random buffers, against two other implementations. The rest go
 * through fixed cases. Those marked as a quirk record the behaviour as it is, so a change that
 * tidies it up fails here.
 */
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storage/lib/cmn/VrelmcIface.h"
#include "storage/lib/cmn/VrelmcUtils.h"
#include "tests/storage/lib/SaveFixture.h"

namespace
{

using VrelmcUtils::Crc32;

// The length comes from the string, so a zero byte inside the text would count as well.
u32 Crc(const std::string& text)
{
    return Crc32(text.data(), static_cast<int>(text.size()));
}

// CRC-32/BZIP2: MSB first, polynomial 0x04C11DB7, start and final XOR
// 0xFFFFFFFF, one bit at a time.
u32 Bzip2(const u8* data, std::size_t n)
{
    u32 crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i)
    {
        // The byte enters at the top because the register shifts left; the bit about to leave
        // decides whether the polynomial is folded in.
        crc ^= u32{data[i]} << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    // With n at 0 the loop does not run and the result is 0, the inverse of the start value.
    return ~crc;
}

// For "abcd" no bytes come before the last word, so a CRC of 0 is XORed with the word and
// 0x61626364 itself comes out. For "123456789" the CRC of "12345" is XORed with "6789" read as
// 0x36373839.
TEST(Crc32, CheckValuesAndTheTable)
{
    EXPECT_EQ(Crc("123456789"), 0x74527081u);
    EXPECT_EQ(Crc("abcd"), 0x61626364u);
    EXPECT_EQ(Crc("\xff\xff\xff\xff"), 0xFFFFFFFFu);
    // quirk: fewer than four bytes have the checksum 0, which a stored 0 matches.
    EXPECT_EQ(Crc("abc"), 0u);
    EXPECT_EQ(Crc(""), 0u);
    // A null pointer and a negative length also give 0 and are not read from.
    EXPECT_EQ(Crc32(nullptr, 10), 0u);
    EXPECT_EQ(Crc32("abcd", -1), 0u);
    // The last word is zero, so this is the plain CRC of the 24572 zero bytes before it.
    const std::vector<u8> zeros(24576, 0);
    EXPECT_EQ(Crc32(zeros.data(), 24576), 0xAF39A493u);
    // Entry 1 is the polynomial itself, and entry 2 is the polynomial shifted left once, with no
    // bit lost at the top.
    EXPECT_EQ(VrelmcUtils::crctab[1], 0x04C11DB7u);
    EXPECT_EQ(VrelmcUtils::crctab[2], 0x09823B6Eu);
    EXPECT_EQ(VrelmcUtils::crctab[255], 0xB1F740B4u);
}

TEST(Crc32, IsBzip2OfAllButTheLastWordXorThatWord)
{
    // The seed is fixed, so a failing length comes back on the next run. Lengths begin at 4,
    // because n - 4 is unsigned and would wrap for anything shorter.
    std::mt19937 random(196);
    for (int i = 0; i < 196; ++i)
    {
        // Short buffers, and long ones whose folded lanes end at every
        // offset of a 64-byte step.
        std::vector<u8> data(4 + random() % 300 + (i % 2 ? 24576 + i : 0));
        for (u8& b : data)
            b = static_cast<u8>(random());
        const std::size_t n = data.size();
        const u32 last = SaveFixture::GetBE32(data, n - 4);
        EXPECT_EQ(Crc32(data.data(), static_cast<int>(n)), Bzip2(data.data(), n - 4) ^ last) << n;
        EXPECT_EQ(Crc32(data.data(), static_cast<int>(n)), SaveFixture::ReferenceCrc(data.data(), n)) << n;
    }
}

struct WildcardCase
{
    const char* name;
    const char* pattern;
    bool match;
};

class WildcardRows : public ::testing::TestWithParam<WildcardCase>
{
};

TEST_P(WildcardRows, MatchesAndLeavesThePatternIntact)
{
    const WildcardCase c = GetParam();
    // Kept as a separate string so that a write by the matcher shows in the comparison after the
    // call.
    std::string pattern = c.pattern;
    EXPECT_EQ(VrelmcUtils::Wildcard(c.name, pattern.c_str()), c.match) << c.name << " ~ " << c.pattern;
    EXPECT_EQ(pattern, c.pattern);
    // A read-only literal is fine: nothing is written.
    EXPECT_EQ(VrelmcUtils::Wildcard(c.name, c.pattern), c.match);
}

// "save##" wants two digits, so save01 fits and save1 does not. "*" may stand for nothing, "?"
// takes exactly one character, and case counts. For abcabd against "*ab?" the star has to move
// past the first "ab", which would leave "abd" over. "^" fails where both sides match and holds
// where only the left one does.
INSTANTIATE_TEST_SUITE_P(
    Table, WildcardRows,
    ::testing::Values(WildcardCase{"save01", "save##", true}, WildcardCase{"save1", "save##", false},
                      WildcardCase{"a", "b|a", true}, WildcardCase{"x", "*", true},
                      WildcardCase{"", "*", true}, WildcardCase{"ab", "a?", true},
                      WildcardCase{"a", "a?", false}, WildcardCase{"A", "a", false},
                      WildcardCase{"VORLAINE0", "VORLAINE*", true},
                      WildcardCase{"banner.bin", "VORLAINE*", false}, WildcardCase{"abcabd", "*ab?", true},
                      WildcardCase{"abcabe", "*ab#", false}, WildcardCase{"ab", "a&b", false},
                      WildcardCase{"ab", "a*&*b", true}, WildcardCase{"ab", "a*^*b", false},
                      WildcardCase{"ab", "a*^x", true}, WildcardCase{"a", "b|c|a", true},
                      WildcardCase{"a", "a&b|a", true}, WildcardCase{"b", "a|b&c", false},
                      // quirk: "!" and "~" mean "either", not "not".
                      WildcardCase{"a", "b!a", true}, WildcardCase{"a", "a~b", true},
                      WildcardCase{"c", "a!b", false}, WildcardCase{"", "|", true}));

// A matcher that tries every split of the name among the stars would practically never finish the
// failing cases. No time is measured, so such a matcher shows as a test that hangs.
TEST(Wildcard, ALongNameAgainstManyStarsEndsQuickly)
{
    const std::string name(4096, 'a');
    const std::string stars(1000, '*');
    EXPECT_TRUE(VrelmcUtils::Wildcard(name.c_str(), stars.c_str()));
    EXPECT_FALSE(VrelmcUtils::Wildcard(name.c_str(), (stars + "b").c_str()));
    std::string mixed;
    for (int i = 0; i < 500; ++i)
        mixed += "*a";
    EXPECT_TRUE(VrelmcUtils::Wildcard(name.c_str(), mixed.c_str()));
    EXPECT_FALSE(VrelmcUtils::Wildcard(name.c_str(), (mixed + "?b").c_str()));
}

// The second argument is a set of characters, not a text to find: "&|" does not occur in the
// string, yet the last of either is the bar at index 5.
TEST(Strrstr, FindsTheRightmostOfTheSet)
{
    const char* text = "a|b&c|d";
    EXPECT_EQ(VrelmcUtils::strrstr(text, "&|"), text + 5);
    EXPECT_EQ(VrelmcUtils::strrstr(text, "&"), text + 3);
    EXPECT_EQ(VrelmcUtils::strrstr(text, "^"), nullptr);
    EXPECT_EQ(VrelmcUtils::strrstr("", "^"), nullptr);
}

// An escape needs a backslash, an x and four lower-case hex digits. Anything less is copied as it
// stands, such as the G in \x0G12 or the two digits of \x00 at the end.
TEST(Ascii2Unicode, CopiesCharactersAndLowerCaseHexEscapes)
{
    struct Row
    {
        const char* source;
        std::u16string wide;
    } rows[] = {
        {"A\\x00e9", u"A\u00e9"},
        {"\\x263a!", u"\u263a!"},
        // quirk: upper-case hex digits are copied as they stand.
        {"\\x00E9", u"\\x00E9"},
        {"A\\x0G12", u"A\\x0G12"},
        {"end\\x00", u"end\\x00"},
        {"\\", u"\\"},
        {"", u""},
    };
    for (const Row& row : rows)
    {
        char16_t out[16];
        // No zero is left in the buffer, so the terminator has to come from the function; without
        // it the string read back would run on.
        std::memset(out, 0xFF, sizeof out);
        VrelmcUtils::Ascii2Unicode(out, row.source);
        EXPECT_EQ(std::u16string(out), row.wide) << row.source;
    }
    // Plain char may be signed, and 0xE9 widened with its sign would be 0xFFE9.
    char16_t high[4] = {};
    VrelmcUtils::Ascii2Unicode(high, "\xE9");
    EXPECT_EQ(high[0], 0xE9) << "a byte is one wide unit, not a sign-extended one";
}

// Building a GameInfo also sets the global gNumBannerIcons. The count of 3 is therefore checked
// before the second object, which has no banner, sets it to 0.
TEST(GameInfo, KeepsThirtyTwoTitleCharactersAndTheBannerFrames)
{
    const std::u16string title(40, u'T');
    Vrelmc::REVIconDataInfo icons;
    icons.numIconFrames = 3;
    VrelmcIface::REVSaveBanner banner;
    // The banner holds only a pointer, so icons has to live until GameInfo has read the frame
    // count.
    banner.mIconDataInfo = &icons;
    const VrelmcIface::GameInfo info(title.c_str(), 7, false, &banner);
    EXPECT_EQ(std::u16string(info.mGameTitle), std::u16string(32, u'T'));
    EXPECT_EQ(Vrelmc::gNumBannerIcons, 3);
    const VrelmcIface::GameInfo bare(u"x", 7, false, nullptr);
    EXPECT_EQ(Vrelmc::gNumBannerIcons, 0);
}

} // namespace
