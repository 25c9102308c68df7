// The UI manager's money and number texts by language, and the conversions
// between wide text and the movies' 8-bit text.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game/world/ManagerTenuraKyv.h"
#include "streaming/StreamingGameServices.h"

using Entities::ManagerTenuraKyv;

namespace
{

// Wide text made readable: the no-break space as '_'.
std::string Plain(const std::u16string& text)
{
    // The cast keeps only the low byte, so this suits text that is ASCII apart from the no-break
    // space. An ordinary space stays a space, which lets the French cases tell the two apart.
    std::string out;
    for (char16_t c : text)
        out += c == u'\u00A0' ? '_' : static_cast<char>(c);
    return out;
}

struct MoneyCase
{
    const char* locale;
    s32 amount;
    // Leaves out the separators between groups of digits.
    bool compress;
    // Uses the ~ sign even where the language has its own, as in the EN-US pair: $1,500 becomes
    // ~1,500.
    bool force;
    const char* expected;
};

TEST(KyvMoneyText, EachLanguagePlacesItsSignAndGroupsItsDigits)
{
    // The minus comes before everything, also before a leading sign. Dutch groups from 10000 on,
    // so 9999 stays whole. Swedish stands for a language without rules of its own: sign in front,
    // no grouping. INT_MIN is there because its magnitude, 2147483648, does not fit in an s32 and
    // cannot be had by plain negation.
    const MoneyCase cases[] = {
        {"EN-GB", 1500, false, false, "~1,500"},    {"EN-GB", 1500, true, false, "~1500"},
        {"EN-GB", -200, false, false, "-~200"},     {"EN-GB", 1234567, false, false, "~1,234,567"},
        {"EN-GB", 0, false, false, "~0"},           {"EN-US", 1500, false, false, "$1,500"},
        {"EN-US", 1500, false, true, "~1,500"},     {"NL-NL", 9999, false, false, "~_9999"},
        {"NL-NL", 10000, false, false, "~_10.000"}, {"NL-NL", 10000, true, false, "~_10000"},
        {"FR-FR", 2500, false, false, "2_500 ~"},   {"FR-FR", -2500, false, false, "-2_500 ~"},
        {"DE-DE", 2500, false, false, "2.500_~"},   {"IT-IT", 2500, false, false, "~_2.500"},
        {"ES-ES", 2500, false, false, "2500_~"},    {"ES-ES", 0, false, false, "0_~"},
        {"SV-SE", 2500, false, false, "~2500"},     {"EN-GB", INT_MIN, false, false, "-~2,147,483,648"},
    };
    for (const MoneyCase& c : cases)
        EXPECT_EQ(Plain(ManagerTenuraKyv::FormatMoney(c.amount, c.locale, c.compress, c.force)), c.expected)
            << c.locale << " " << c.amount;
}

TEST(KyvMoneyText, NumbersGroupWithoutASignAndDutchOnlyAboveTenThousand)
{
    // The Dutch limit differs by one from the money text: 10000 stays whole here and is grouped
    // there, and grouping starts at 10001.
    const struct
    {
        const char* locale;
        s32 amount;
        const char* expected;
    } cases[] = {
        {"EN-GB", 1234567, "1,234,567"}, {"EN-US", -1500, "-1,500"}, {"NL-NL", 10000, "10000"},
        {"NL-NL", 10001, "10.001"},      {"FR-FR", 2500, "2_500"},   {"DE-DE", 2500, "2.500"},
        {"IT-IT", 2500, "2.500"},        {"ES-ES", 2500, "2500"},    {"JA-JP", 2500, "2500"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Plain(ManagerTenuraKyv::FormatNumbers(c.amount, c.locale)), c.expected) << c.locale;

    // Only the first entry names std::pair; the list takes its type from it. The separator is
    // given even for languages whose numbers are not grouped: Spanish has a space, and an unknown
    // language gets the comma.
    for (const auto& [locale, separator] : {std::pair{"EN-GB", ","},
                                            {"NL-NL", "."},
                                            {"DE-DE", "."},
                                            {"IT-IT", "."},
                                            {"FR-FR", "_"},
                                            {"ES-ES", " "},
                                            {"XX", ","}})
        EXPECT_EQ(Plain(ManagerTenuraKyv::GetNumericSeparator(locale)), separator) << locale;
}

TEST(KyvMoneyText, WithoutALocaleTheCurrentLanguageCounts)
{
    VOQ::StreamingGameServices services;
    services.mpGetLanguage = [] { return "DE-DE"; };
    VOQ::SetStreamingGameServices(services);
    EXPECT_EQ(Plain(ManagerTenuraKyv::FormatMoney(2500, nullptr, false, false)), "2.500_~");
    // Serves two ends: it sets up the case without a language, and it keeps the German setting
    // from reaching later tests, since the services are global.
    VOQ::SetStreamingGameServices({});
    EXPECT_EQ(Plain(ManagerTenuraKyv::FormatMoney(2500, nullptr, false, false)), "~2500") << "no language";
}

TEST(KyvMoneyText, SeparatorsGoBetweenGroupsCountedFromTheRight)
{
    // 123456 checks that no separator is put before the first digit when the groups come out even.
    // A group size of 0 leaves the text as it is.
    const struct
    {
        const char16_t* text;
        u32 digits;
        const char* expected;
    } cases[] = {
        {u"1234567", 3, "1,234,567"}, {u"123", 3, "123"}, {u"1234", 3, "1,234"},
        {u"123456", 3, "123,456"},    {u"", 3, ""},       {u"1234", 0, "1234"},
    };
    for (const auto& c : cases)
    {
        // The separators are inserted in place, so each case works on a copy.
        std::u16string text = c.text;
        ManagerTenuraKyv::InsertSeparators(text, c.digits, u",");
        EXPECT_EQ(Plain(text), c.expected);
    }
}

TEST(KyvMoneyText, NegativeValuesAreRed)
{
    std::string narrow;
    EXPECT_TRUE(ManagerTenuraKyv::BuildColoredNegativeNumberString(-50, narrow));
    // The colour code goes in front of the minus. The return value tells whether the number was
    // negative, and so coloured.
    EXPECT_EQ(narrow, "\\Cf8323e-50");
    EXPECT_FALSE(ManagerTenuraKyv::BuildColoredNegativeNumberString(50, narrow));
    // The same string is passed again, which shows that the old text is replaced and not added to.
    EXPECT_EQ(narrow, "50");

    VOQ::StreamingGameServices services;
    // The wide form writes the number as money, so it depends on the language; the narrow form
    // above gives bare digits.
    services.mpGetLanguage = [] { return "EN-GB"; };
    VOQ::SetStreamingGameServices(services);
    std::u16string wide;
    EXPECT_TRUE(ManagerTenuraKyv::BuildColoredNegativeNumberWString(-50, wide));
    EXPECT_EQ(Plain(wide), "\\Cf8323e-~50");
    EXPECT_FALSE(ManagerTenuraKyv::BuildColoredNegativeNumberWString(50, wide));
    EXPECT_EQ(Plain(wide), "~50");
    VOQ::SetStreamingGameServices({});
}

TEST(KyvTextConversion, WideCharactersTravelAsHexEscapesAndBack)
{
    std::string narrow = "old";
    // Covers the edge of the plain range: ~ (0x7E) goes through unchanged, while 0x7F and the euro
    // sign become \X and four hex digits.
    EXPECT_TRUE(ManagerTenuraKyv::ConvertWideToAscii(u"A\u20ACz~\u007F", narrow));
    EXPECT_EQ(narrow, "A\\X20acz~\\X007f");
    // Null input must leave the output alone: the round trip below still reads the text converted
    // above.
    EXPECT_FALSE(ManagerTenuraKyv::ConvertWideToAscii(nullptr, narrow));

    std::u16string wide = u"old";
    EXPECT_TRUE(ManagerTenuraKyv::ConvertAsciiToWide(narrow.c_str(), wide));
    EXPECT_EQ(wide, u"A\u20ACz~\u007F");
    // An escape cut short drops the rest; a backslash alone is a character.
    EXPECT_TRUE(ManagerTenuraKyv::ConvertAsciiToWide("ab\\X20a", wide));
    EXPECT_EQ(wide, u"ab");
    // A backslash starts an escape only with an X after it; here one is followed by b and the
    // other ends the text.
    EXPECT_TRUE(ManagerTenuraKyv::ConvertAsciiToWide("a\\b\\", wide));
    EXPECT_EQ(wide, u"a\\b\\");
    EXPECT_FALSE(ManagerTenuraKyv::ConvertAsciiToWide(nullptr, wide));
    // In this direction null input does empty the output, unlike the conversion to narrow text.
    EXPECT_TRUE(wide.empty());

    // At most the given number of digits is read, so ff is ignored. Text that starts with no hex
    // digit gives 0, and a shorter text ends the reading early.
    EXPECT_EQ(ManagerTenuraKyv::GetHexValueU32("20acff", 4), 0x20acu);
    EXPECT_EQ(ManagerTenuraKyv::GetHexValueU32("zz12", 4), 0u);
    EXPECT_EQ(ManagerTenuraKyv::GetHexValueU32("1", 4), 1u);
    EXPECT_EQ(ManagerTenuraKyv::GetHexValueU32(nullptr, 4), 0u);
}

} // namespace
