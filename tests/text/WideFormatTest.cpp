/*
 * Pins the wide formatter against printf's rules for flags, widths, precisions and length
 * modifiers, then its behaviour at the buffer's end. It returns the length written, or -1 when the
 * text was cut or the format is bad.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/WideFormat.h"

using KESTRA::Text::FormatWide;

namespace
{

// Formats with the given arguments and expects the text (and its length as the result).
template <class... Args>
void ExpectFormat(const std::u16string& expected, const char16_t* format, Args... args)
{
    // The expected text must be shorter than 64 characters to leave room for the terminator.
    char16_t out[64];
    EXPECT_EQ(FormatWide(out, 64, format, args...), static_cast<int>(expected.size()));
    EXPECT_EQ(std::u16string(out), expected);
}

TEST(WideFormat, FormatsLikePrintfIntoWideTexts)
{
    ExpectFormat(u"03/07/2009", u"%02d/%02d/%04d", 3, 7, 2009);
    ExpectFormat(u"[  -42|42   |-0042]", u"[%5d|%-5d|%05d]", -42, 42, -42);
    ExpectFormat(u"+5  5 4000000000", u"%+d % d %u", 5, 5, 4000000000u);
    ExpectFormat(u"ff FF 0xff 10 010", u"%x %X %#x %o %#o", 255, 255, 255, 8, 8);
    // %hhd keeps the low byte: 300 - 256 = 44.
    ExpectFormat(u"-9000000000 44 7", u"%lld %hhd %zu", -9000000000LL, 300, std::size_t{7});
    // Zero with precision 0 prints nothing, and each * takes its width from the arguments: 4 for
    // the 1, 3 for the 2.
    ExpectFormat(u"007||   1|2  |", u"%.3d|%.0d|%*d|%-*d|", 7, 0, 4, 1, 3, 2);
    ExpectFormat(u"narrow\u00E9 \u65E5\u672C ab      w", u"%s %ls %.2s %6ls", "narrow\xE9", u"\u65E5\u672C",
                 "abc", u"w");
    ExpectFormat(u"\u00A0x 100%", u"%c%c 100%%", 0x00A0, u'x');
    ExpectFormat(u"(null)|(null)", u"%s|%ls", static_cast<const char*>(nullptr),
                 static_cast<const char16_t*>(nullptr));
}

TEST(WideFormat, StaysInsideTheBufferAndSaysWhenItCut)
{
    char16_t out[8];
    // The filler shows any write past the given size.
    for (char16_t& c : out)
        c = u'#';
    EXPECT_EQ(FormatWide(out, 5, u"%d", 1234567), -1);
    EXPECT_EQ(std::u16string(out), u"1234");
    EXPECT_EQ(out[5], u'#');
    EXPECT_EQ(FormatWide(out, 5, u"%d", 1234), 4);
    EXPECT_EQ(FormatWide(out, 0, u"x"), -1);
    // With size 0 not even a terminator is written, so the '1' of 1234 is still there.
    EXPECT_EQ(out[0], u'1');
    EXPECT_EQ(FormatWide(nullptr, 8, u"x"), -1);
    EXPECT_EQ(FormatWide(out, 8, u"%q"), -1);
    EXPECT_EQ(FormatWide(out, 8, u"50%"), -1); // a lone '%' at the end
    // The text before the bad conversion is kept and terminated.
    EXPECT_EQ(std::u16string(out), u"50");
}

} // namespace
