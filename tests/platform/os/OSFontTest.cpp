/*
 * Checks the system font calls by drawing characters into a small tiled image and reading the
 * texels back, and checks the font maker that turns hex glyph text into a font image. A drawing
 * test sets the language variable, which picks the encoding, installs a fixture font for that
 * encoding, loads it into its own buffer and then measures or draws from it. The setting and the
 * installed font belong to the whole process, so scoped objects undo them in reverse order when a
 * test ends. The last test installs no fixture and goes through the built-in fonts instead.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/os/OSFont.h"
#include "platform/os/OSFontRom.h"

namespace
{

// Sets TENURA_LANGUAGE for one scope, or removes it when given null, and puts the earlier state
// back at the end.
class ScopedLanguage
{
public:
    explicit ScopedLanguage(const char* value)
    {
        // The old value is copied before the variable changes, because setenv and unsetenv may
        // invalidate the pointer getenv returned.
        const char* old = std::getenv("TENURA_LANGUAGE");
        mHadOld = old != nullptr;
        if (mHadOld)
            mOld = old;
        if (value != nullptr)
            setenv("TENURA_LANGUAGE", value, 1);
        else
            unsetenv("TENURA_LANGUAGE");
    }
    ~ScopedLanguage()
    {
        if (mHadOld)
            setenv("TENURA_LANGUAGE", mOld.c_str(), 1);
        else
            unsetenv("TENURA_LANGUAGE");
    }

private:
    // Tells an unset variable from one set to an empty string, which mOld alone could not.
    bool mHadOld = false;
    std::string mOld;
};

// A 64 x 64 tiled 4-bit image, as the texel call draws it (stride 16).
struct GlyphImage
{
    std::vector<u8> bytes = std::vector<u8>(2048, 0);
    int At(int x, int y) const
    {
        // Tiles are 8 x 8 texels in 32 bytes, eight tiles to a row, with the left texel of each
        // pair in the high nibble. At(20, 10) reads tile 1 * 8 + 2 = 10, byte 320 + 8 + 2 = 330,
        // high nibble. Both coordinates must lie in 0 to 63.
        const int tile = (y / 8) * 8 + x / 8;
        const u8 pair = bytes[tile * 32 + (y % 8) * 4 + (x % 8) / 2];
        return x % 2 == 0 ? pair >> 4 : pair & 0x0F;
    }
    // Counts texels with any coverage, so a faint edge weighs as much as a full one.
    int Ink() const
    {
        int n = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                n += At(x, y) != 0;
        return n;
    }
};

// Unifont hex lines for a fixture font: rows as 16 strings of '#' and '.'.
std::string HexLine(u32 code, const std::vector<std::string>& rows)
{
    char text[8];
    std::snprintf(text, sizeof(text), "%04X:", code);
    std::string line = text;
    for (const std::string& row : rows)
    {
        // The leftmost column ends up in the highest bit: "...##..." becomes 0x18. A row of 8
        // gives two hex digits, any other width at least four.
        u32 bits = 0;
        for (char c : row)
            bits = bits << 1 | (c == '#');
        std::snprintf(text, sizeof(text), row.size() == 8 ? "%02X" : "%04X", bits);
        line += text;
    }
    return line + "\n";
}

// A 16-row glyph with one filled rectangle, all bounds inclusive. A bottom above the top, such as
// 0 and -1, leaves it blank.
std::vector<std::string> Rows(int width, int top, int bottom, int left, int right)
{
    std::vector<std::string> rows;
    for (int r = 0; r < 16; ++r)
    {
        std::string row;
        for (int c = 0; c < width; ++c)
            row += (r >= top && r <= bottom && c >= left && c <= right) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// '?' a block, 'I' a stroke two texels wide, a blank space and, for the
// Shift-JIS twin, a wide block for U+3042.
std::string FixtureHex()
{
    return HexLine('?', Rows(8, 2, 13, 1, 6)) + HexLine('I', Rows(8, 2, 13, 3, 4)) +
           HexLine(' ', Rows(8, 0, -1, 0, 0)) + HexLine(0x3042, Rows(16, 0, 15, 0, 15));
}

// Installs a font built from the fixture hex for encoding while it lives.
class FixtureFont
{
public:
    explicit FixtureFont(u16 encoding) : mEncoding(encoding)
    {
        std::string error;
        EXPECT_TRUE(OSFontRomBuild(encoding, FixtureHex(), {}, &mImage, &error)) << error;
        OSFontRomInstall(encoding, mImage.data(), static_cast<u32>(mImage.size()));
    }
    // The font is taken out before mImage is destroyed, so the installed pointer does not outlive
    // its bytes.
    ~FixtureFont() { OSFontRomInstall(mEncoding, nullptr, 0); }

private:
    u16 mEncoding;
    std::vector<u8> mImage;
};

TEST(OSFont, TheEncodingIsShiftJisOnlyForAJapaneseConsole)
{
    // The word matches in any letter case but only as a whole: a shorter or longer string falls
    // back to ANSI, as does "0x" against "0".
    const struct
    {
        const char* setting;
        u16 encoding;
    } cases[] = {
        {nullptr, OS_FONT_ENCODE_ANSI},    {"english", OS_FONT_ENCODE_ANSI},
        {"japanese", OS_FONT_ENCODE_SJIS}, {"JaPaNeSe", OS_FONT_ENCODE_SJIS},
        {"0", OS_FONT_ENCODE_SJIS},        {"1", OS_FONT_ENCODE_ANSI},
        {"japan", OS_FONT_ENCODE_ANSI},    {"japanese2", OS_FONT_ENCODE_ANSI},
        {"0x", OS_FONT_ENCODE_ANSI},
    };
    for (const auto& c : cases)
    {
        ScopedLanguage language(c.setting);
        EXPECT_EQ(OSGetFontEncode(), c.encoding) << (c.setting ? c.setting : "(unset)");
    }
}

TEST(OSFont, GlyphsDrawFiveQuartersLargeWithCoverageAndAdvanceByTheirInk)
{
    ScopedLanguage language("english");
    FixtureFont font(OS_FONT_ENCODE_ANSI);
    EXPECT_FALSE(OSLoadFont(nullptr, nullptr));
    // The 0xEE fill shows that the zero expected in the last byte was written by the load. Header
    // values are put together from single bytes, high byte first, so the checks do not depend on
    // the host's byte order.
    std::vector<u8> data(kOSFontDataSizeAnsi, 0xEE);
    ASSERT_TRUE(OSLoadFont(data.data(), nullptr));
    EXPECT_EQ(data[0] << 8 | data[1], OS_FONT_ENCODE_ANSI);
    EXPECT_EQ(static_cast<u32>(data[18] << 8 | data[19]), kOSFontCellHeight);
    EXPECT_EQ(data[8] << 8 | data[9], 16) << "ascent";
    EXPECT_EQ(data[kOSFontDataSizeAnsi - 1], 0) << "the rest of the buffer is cleared";

    // Advances: 'I' inks 2 columns, 5/4 of that rounded up plus a texel either
    // side; the blank space three fifths of its 10 drawn columns; control
    // bytes nothing; a character the font lacks ('e' acute) draws as '?'.
    const struct
    {
        const char* text;
        s32 width;
    } widths[] = {{"I", 5}, {" ", 6}, {"\x01", 0}, {"\xE9", 10}, {"?", 10}, {"\x7F", 0}};
    for (const auto& w : widths)
    {
        // Starting from -1 proves that a width of 0 was stored by the call and not left over.
        s32 width = -1;
        EXPECT_EQ(OSGetFontWidth(w.text, &width), w.text + 1);
        EXPECT_EQ(width, w.width) << static_cast<int>(static_cast<u8>(w.text[0]));
    }
    s32 width = -1;
    // A named array, because the check compares addresses and two equal literals need not share
    // one.
    const char empty[] = "";
    EXPECT_EQ(OSGetFontWidth(empty, &width), empty) << "the terminator does not advance";

    // 'I': source columns 3-4 of rows 2-13 (units of 5) land on cell columns
    // 0-2 (units of 4) one texel in: two fully covered, the third half; rows
    // 3-16 fully, rows 2 and 17 half.
    GlyphImage at0;
    // Column 20 lies in the middle of a tile, so this copy also tests a cell that starts off a
    // tile boundary.
    GlyphImage at20;
    const char text[] = "I";
    EXPECT_EQ(OSGetFontTexel(text, at0.bytes.data(), 0, 16, &width), text + 1);
    EXPECT_EQ(width, 5);
    OSGetFontTexel(text, at20.bytes.data(), 20, 16, &width);
    // Full coverage is 15, half is 7.5 rounded to 8, and the corner at 3,17 is half of a half,
    // 3.75 rounded to 4.
    const struct
    {
        int x, y, value;
    } texels[] = {{0, 10, 0}, {1, 10, 15}, {2, 10, 15}, {3, 10, 8}, {4, 10, 0}, {1, 2, 8},
                  {1, 3, 15}, {1, 16, 15}, {1, 17, 8},  {1, 18, 0}, {3, 17, 4}, {1, 1, 0}};
    for (const auto& t : texels)
    {
        EXPECT_EQ(at0.At(t.x, t.y), t.value) << t.x << "," << t.y;
        EXPECT_EQ(at20.At(t.x + 20, t.y), t.value) << t.x + 20 << "," << t.y;
    }
    EXPECT_EQ(at0.Ink(), at20.Ink());
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (at0.At(x, y) != 0)
            {
                EXPECT_TRUE(x < 20 && y < 20) << x << "," << y << " lies outside the cell";
            }

    GlyphImage space;
    OSGetFontTexel(" ", space.bytes.data(), 0, 16, &width);
    EXPECT_EQ(space.Ink(), 0);

    // A glyph running past the image's right edge is cut there.
    GlyphImage edge;
    // Six inked columns draw as 7.5, so from 58 the block covers 59 to 66 and columns 64 to 66
    // fall outside the image.
    OSGetFontTexel("?", edge.bytes.data(), 58, 16, &width);
    EXPECT_EQ(edge.At(63, 10), 15);
    EXPECT_EQ(edge.At(0, 10), 0) << "nothing wraps into the next tile";
}

TEST(OSFont, ShiftJisCharactersTakeTwoBytesAndALeadByteAtTheEndStandsAlone)
{
    ScopedLanguage language("japanese");
    FixtureFont font(OS_FONT_ENCODE_SJIS);
    std::vector<u8> data(kOSFontDataSizeSjis, 0);
    ASSERT_TRUE(OSLoadFont(data.data(), nullptr));
    EXPECT_EQ(data[0] << 8 | data[1], OS_FONT_ENCODE_SJIS);
    // U+3042 as a byte pair, then 'I', then a lead byte with only the terminator after it. Taking
    // that terminator as a trail byte would carry the returned pointer past the string's end.
    const char text[] = "\x82\xA0"
                        "I\x82";
    GlyphImage image;
    s32 width = -1;
    const char* next = OSGetFontTexel(text, image.bytes.data(), 0, 16, &width);
    EXPECT_EQ(next, text + 2);
    EXPECT_EQ(width, 22) << "16 inked columns drawn as 20, a texel either side";
    EXPECT_EQ(image.At(1, 0), 15);
    EXPECT_EQ(image.At(20, 19), 15);
    EXPECT_EQ(image.At(21, 10), 0);
    next = OSGetFontTexel(next, image.bytes.data(), 0, 16, &width);
    EXPECT_EQ(next, text + 3);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(OSGetFontWidth(next, &width), text + 4) << "a lead byte before the end stands alone";
    const char unassigned[] = "\x85\x40";
    // The pointer still moves over both bytes, so a caller walking a string gets past such a code.
    EXPECT_EQ(OSGetFontWidth(unassigned, &width), unassigned + 2);
    EXPECT_EQ(width, 0) << "a code that is no character takes no room";
}

TEST(OSFont, ADamagedLoadedFontDrawsNothingRatherThanReadingPastIt)
{
    ScopedLanguage language("english");
    FixtureFont font(OS_FONT_ENCODE_ANSI);
    // Drawing reads the font from this buffer, which is why bytes changed after the load affect
    // the calls below.
    std::vector<u8> data(kOSFontDataSizeAnsi, 0);
    ASSERT_TRUE(OSLoadFont(data.data(), nullptr));
    // Each damage writes value big-endian over its length of bytes; the last
    // puts the index so near the top of the address range that its end wraps.
    const struct
    {
        u32 at;
        u32 value;
        u32 length;
    } damage[] = {{32 + 'I' * 2, 0x7F, 1}, {20, 0xFF, 1}, {24, 0xFF, 1}, {28, 0xFF, 1}, {28, 0xFFFFFFFE, 4}};
    for (const auto& d : damage)
    {
        // Each damage starts from an intact font, so the faults do not add up.
        std::vector<u8> saved = data;
        for (u32 i = 0; i < d.length; ++i)
        {
            data[d.at + i] = static_cast<u8>(d.value >> (8 * (d.length - 1 - i)));
        }
        GlyphImage image;
        s32 width = -1;
        OSGetFontTexel("I", image.bytes.data(), 0, 16, &width);
        // Ink and advance must agree: a glyph that is refused has neither. The damage at 24 is
        // held to this rule alone, the others must also give width 0.
        EXPECT_EQ(image.Ink() == 0, width == 0) << d.at;
        if (d.at != 24)
        {
            EXPECT_EQ(width, 0) << d.at;
        }
        data = saved;
    }
}

TEST(OSFont, TheFontMakerRefusesMalformedTextAndAFontWithoutTheMissingGlyph)
{
    // In order: too few digits for 16 rows, a bad digit after a good first line, no colon, no '?'
    // glyph, and an unknown encoding. The message must name the line or the cause.
    const struct
    {
        u16 encoding;
        std::string hex;
        const char* fault;
    } cases[] = {
        {OS_FONT_ENCODE_ANSI, "0041:00FF\n", "line 1"},
        {OS_FONT_ENCODE_ANSI, HexLine('?', Rows(8, 0, 3, 0, 3)) + "00G1:" + std::string(32, '0') + "\n",
         "line 2"},
        {OS_FONT_ENCODE_ANSI, "0041" + std::string(32, '0') + "\n", "line 1"},
        {OS_FONT_ENCODE_ANSI, HexLine('I', Rows(8, 2, 13, 3, 4)), "'?'"},
        {7, FixtureHex(), "encoding"},
    };
    for (const auto& c : cases)
    {
        std::vector<u8> image;
        std::string error;
        EXPECT_FALSE(OSFontRomBuild(c.encoding, c.hex, {}, &image, &error)) << c.hex;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
}

TEST(OSFont, TheBuiltInFontsHoldEveryCharacterOfTheirEncoding)
{
    const OSFontRomImage ansi = OSFontRomBuiltIn(OS_FONT_ENCODE_ANSI);
    const OSFontRomImage sjis = OSFontRomBuiltIn(OS_FONT_ENCODE_SJIS);
    ASSERT_NE(ansi.data, nullptr);
    ASSERT_NE(sjis.data, nullptr);
    // Callers size their buffers by these constants, so a built-in font may not be larger.
    EXPECT_LE(ansi.size, kOSFontDataSizeAnsi);
    EXPECT_LE(sjis.size, kOSFontDataSizeSjis);
    {
        ScopedLanguage language("english");
        std::vector<u8> data(kOSFontDataSizeAnsi);
        ASSERT_TRUE(OSLoadFont(data.data(), nullptr));
        for (u32 code = 0x21; code <= 0xFF; ++code)
        {
            const char text[2] = {static_cast<char>(code), 0};
            GlyphImage image;
            s32 width = 0;
            OSGetFontTexel(text, image.bytes.data(), 0, 16, &width);
            // Left out are the delete control, the five codes Windows-1252 leaves unassigned, the
            // no-break space and the soft hyphen. They are still drawn, but no ink is demanded of
            // them.
            const bool character = code != 0x7F && code != 0x81 && code != 0x8D && code != 0x8F &&
                                   code != 0x90 && code != 0x9D && code != 0xA0 && code != 0xAD;
            if (character)
            {
                EXPECT_GT(image.Ink(), 0) << std::hex << code;
            }
        }
    }
    ScopedLanguage language("japanese");
    std::vector<u8> data(kOSFontDataSizeSjis);
    ASSERT_TRUE(OSLoadFont(data.data(), nullptr));
    int inked = 0;
    // Goes from 0x9F straight to 0xE0, since the bytes between are not lead bytes in Shift-JIS.
    for (u32 lead = 0x81; lead <= 0xFC; lead = lead == 0x9F ? 0xE0 : lead + 1)
    {
        for (u32 trail = 0x40; trail <= 0xFC; ++trail)
        {
            const char text[3] = {static_cast<char>(lead), static_cast<char>(trail), 0};
            // A fresh image for each code keeps ink from an earlier character out of the count.
            GlyphImage image;
            s32 width = 0;
            OSGetFontTexel(text, image.bytes.data(), 0, 16, &width);
            inked += image.Ink() > 0;
        }
    }
    // A lower bound, as the loops also try pairs that are no character and further inked codes do
    // no harm.
    EXPECT_GE(inked, 6879 - 1) << "every two-byte character but the ideographic space";
}

} // namespace
