/*
 * Checks how numbers, money and text templates are written for different countries into buffers of
 * a given size. The country tables supply a number format and a currency format, and the money
 * tests pass the former into the latter. The helpers turn a failed call into the text "<fail>", so
 * one table can hold successes and failures. Sizes count char16_t units and include the
 * terminator.
 */
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rules/state/Locale.h"

namespace
{

using namespace Tenz::Locale;
using std::u16string;

// A string and not a single unit, so that it can be joined to literals with +; adding a char16_t
// to a literal would move a pointer instead.
const u16string kNb(1, kHardSpace);

// The size is what the formatter is told, so it may be smaller than the real buffer but must not
// exceed its 64 units.
u16string Number(const INumberFormat& format, s32 value, u32 size = 32)
{
    char16_t out[64];
    return format.Format(out, size, value) ? u16string(out) : u"<fail>";
}

TEST(LocaleNumbers, NormalAndCompressedFormats)
{
    const auto& us = g_EN_US_CountryFormatting;
    // INT_MIN has no positive counterpart in 32 bits, so a format that simply negates the value
    // would overflow. The compressed form drops trailing zeros and does not round: 1500 gives
    // 1.5K, 1001 gives 1.001K.
    const struct
    {
        const INumberFormat& format;
        s32 value;
        u16string text;
    } cases[] = {
        {*us.m_pNormalNumberFormat, 1234567, u"1,234,567"},
        {*us.m_pNormalNumberFormat, 1000, u"1,000"},
        {*us.m_pNormalNumberFormat, 999, u"999"},
        {*us.m_pNormalNumberFormat, -1234, u"-1,234"},
        {*us.m_pNormalNumberFormat, -123, u"-123"},
        {*us.m_pNormalNumberFormat, INT_MIN, u"-2,147,483,648"},
        {*g_ES_MX_CountryFormatting.m_pNormalNumberFormat, 1234567, u"1234567"},
        {*g_FR_FR_CountryFormatting.m_pNormalNumberFormat, 1234567, u"1" + kNb + u"234" + kNb + u"567"},
        {*us.m_pCompressedNumberFormat, 1500, u"1.5K"},
        {*us.m_pCompressedNumberFormat, 10000, u"10K"},
        {*us.m_pCompressedNumberFormat, 2000000, u"2M"},
        {*us.m_pCompressedNumberFormat, 1234567, u"1.234567M"},
        {*us.m_pCompressedNumberFormat, 999, u"999"},
        {*us.m_pCompressedNumberFormat, -1500, u"-1.5K"},
        {*us.m_pCompressedNumberFormat, -150, u"-150"},
        {*us.m_pCompressedNumberFormat, 1000000, u"1M"},
        {*us.m_pCompressedNumberFormat, 1001, u"1.001K"},
        {*us.m_pCompressedNumberFormat, INT_MIN, u"-2147.483648M"},
        {*g_FR_FR_CountryFormatting.m_pCompressedNumberFormat, 1500, u"1,5" + kNb + u"K"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Number(c.format, c.value), c.text) << c.value;
}

TEST(LocaleNumbers, SizesAreExactExceptTheCompressedFormsTwoUnits)
{
    const auto& us = g_EN_US_CountryFormatting;
    // "1,000" and its terminator: 6 units.
    EXPECT_EQ(Number(*us.m_pNormalNumberFormat, 1000, 6), u"1,000");
    EXPECT_EQ(Number(*us.m_pNormalNumberFormat, 1000, 5), u"<fail>");
    // quirk: "1.5K" needs 6 units, one more than it and its terminator.
    EXPECT_EQ(Number(*us.m_pCompressedNumberFormat, 1500, 6), u"1.5K");
    EXPECT_EQ(Number(*us.m_pCompressedNumberFormat, 1500, 5), u"<fail>");
}

TEST(LocaleMoney, SymbolBeforeOrAfter)
{
    char16_t out[32];
    ASSERT_TRUE(g_EN_US_CountryFormatting.m_pCurrencyFormat->Format(
        out, 32, *g_EN_US_CountryFormatting.m_pNormalNumberFormat, g_USD_CurrencySymbol, 1500));
    EXPECT_EQ(u16string(out), u"$1,500");
    ASSERT_TRUE(g_DE_DE_CountryFormatting.m_pCurrencyFormat->Format(
        out, 32, *g_DE_DE_CountryFormatting.m_pNormalNumberFormat, g_USD_CurrencySymbol, 1500));
    EXPECT_EQ(u16string(out), u"1.500" + kNb + u"$");
    ASSERT_TRUE(g_NL_NL_CountryFormatting.m_pCurrencyFormat->Format(
        out, 32, *g_NL_NL_CountryFormatting.m_pNormalNumberFormat, g_EUR_CurrencySymbol, 7));
    // quirk: the euro is the code 0x80.
    EXPECT_EQ(u16string(out), u16string(1, char16_t(0x80)) + kNb + u"7");
    // Cut to size with its terminator.
    ASSERT_TRUE(g_EN_US_CountryFormatting.m_pCurrencyFormat->Format(
        out, 6, *g_EN_US_CountryFormatting.m_pNormalNumberFormat, g_USD_CurrencySymbol, 1500));
    // Six units hold five characters and the terminator. Money is cut here and the call still
    // succeeds, where a plain number that does not fit fails.
    EXPECT_EQ(u16string(out), u"$1,50");
}

u16string Filled(const char16_t* format, const std::vector<Param>& params, u32 size = 64)
{
    char16_t out[128];
    // Filling the whole buffer with a marker lets the loop below find any write past the size, on
    // failure too.
    for (char16_t& c : out)
        c = u'#';
    const bool ok = Format(out, size, format, std::span<const Param>(params));
    // Nothing is ever written past the size.
    for (u32 i = size; i < 128; ++i)
        EXPECT_EQ(out[i], u'#') << "written at " << i;
    return ok ? u16string(out) : u"<fail>";
}

TEST(LocaleTemplates, PlaceholdersFailuresAndTextBreaks)
{
    const Param a = StringParam(u"A");
    const Param b = StringParam(u"B");
    // In these texts "\\n" is a backslash and an n. It becomes a space, except after a hyphen,
    // where it vanishes. "1,234,567" needs 10 units with its terminator, so 9 fail.
    const struct
    {
        const char16_t* format;
        std::vector<Param> params;
        u32 size;
        u16string text;
    } cases[] = {
        {u"%2 text %1", {a, b}, 64, u"B text A"},
        {u"%3", {a, b}, 64, u"<fail>"},
        {u"100%", {a}, 64, u"<fail>"}, // quirk: no escape for a literal "%"
        {u"%%1", {a}, 64, u"<fail>"},
        {u"%0", {a}, 64, u"<fail>"},
        {u"%a", {a}, 64, u"<fail>"},
        {u"%1", {StringParam(u"end-\\nline")}, 64, u"end-line"},
        {u"%1", {StringParam(u"one\\ntwo")}, 64, u"one two"},
        {u"%1", {StringParam(u"\\nx")}, 64, u" x"},
        {u"%1 paid %2", {StringParam(u"Ann"), IntParam(1500)}, 64, u"Ann paid 1,500"},
        {u"%1", {MoneyParam(-20)}, 64, u"$-20"},
        {u"%1", {IntParam(INT_MIN)}, 64, u"-2,147,483,648"},
        {u"abcdef", {}, 7, u"abcdef"},
        {u"abcdef", {}, 6, u"<fail>"},
        {u"%1%1", {StringParam(u"xyz")}, 6, u"<fail>"},
        {u"%1", {IntParam(1234567)}, 9, u"<fail>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Filled(c.format, c.params, c.size), c.text)
            << std::string(c.format, c.format + u16string(c.format).size());
    char16_t out[8];
    EXPECT_FALSE(Format(out, 8, nullptr, {a}));
    const Param ten[10] = {a, a, a, a, a, a, a, a, a, a};
    // Ten parameters are refused even though the template uses only the first; nine are accepted.
    EXPECT_FALSE(Format(out, 8, u"%1", std::span<const Param>(ten, 10)));
    EXPECT_TRUE(Format(out, 8, u"%9", std::span<const Param>(ten, 9)));
}

// A filled text too long for its buffer is cut between characters, not
// dropped; a template that fails for another reason still fails.
TEST(LocaleTemplates, ACutFormatKeepsTheTextsStartAndItsCharacters)
{
    const char16_t pair[] = {u'a', u'b', 0xD83D, 0xDE00, u'c', 0}; // "ab", one character of two units, "c"
    // Size 4 leaves room for three units. The third would be the first half of the pair, so the
    // cut falls back to "ab", while size 5 takes the pair whole. Size 1 holds just the terminator
    // and still succeeds.
    const struct
    {
        const char16_t* format;
        Param param;
        u32 size;
        u16string text;
    } cases[] = {
        {u"%1 text", StringParam(u"abc"), 64, u"abc text"},
        {u"%1 text", StringParam(u"abc"), 6, u"abc t"},
        {u"%1", StringParam(pair), 4, u"ab"},
        {u"%1", StringParam(pair), 5, u16string(pair, 4)},
        {u"%1", StringParam(pair), 1, u""},
        {u"%2", StringParam(u"abc"), 64, u"<fail>"},
    };
    for (const auto& c : cases)
    {
        char16_t out[64];
        const Param params[] = {c.param};
        EXPECT_EQ(FormatCut(out, c.size, c.format, params) ? u16string(out) : u"<fail>", c.text) << c.size;
    }
    // The "!" takes the filled text one unit past kMaxCutLength, and then the call fails instead
    // of cutting.
    const u16string longName(kMaxCutLength, u'x');
    char16_t out[8];
    const Param tooLong[] = {StringParam(longName.c_str())};
    EXPECT_FALSE(FormatCut(out, 8, u"%1!", tooLong));
}

} // namespace
