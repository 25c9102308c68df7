#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/os/OSFont.h"

namespace
{

class ScopedLanguage
{
public:
    explicit ScopedLanguage(const char* value)
    {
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
    bool mHadOld = false;
    std::string mOld;
};

// A 64 x 64 tiled 4-bit image, as the texel call draws it (stride 16).
struct GlyphImage
{
    std::vector<u8> bytes = std::vector<u8>(2048, 0);
    int At(int x, int y) const
    {
        const int tile = (y / 8) * 8 + x / 8;
        const u8 pair = bytes[tile * 32 + (y % 8) * 4 + (x % 8) / 2];
        return x % 2 == 0 ? pair >> 4 : pair & 0x0F;
    }
    int Ink() const
    {
        int n = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                n += At(x, y) != 0;
        return n;
    }
};

TEST(OSFont, TheEncodingIsShiftJisOnlyForAJapaneseConsole)
{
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

TEST(OSFont, TheAnsiFontDrawsPrintableCharactersAndBoxesTheRest)
{
    ScopedLanguage language("english");
    EXPECT_FALSE(OSLoadFont(nullptr, nullptr));
    std::vector<u8> data(kOSFontDataSizeAnsi, 0xEE);
    ASSERT_TRUE(OSLoadFont(data.data(), nullptr));
    EXPECT_EQ(data[0] << 8 | data[1], OS_FONT_ENCODE_ANSI);
    EXPECT_EQ(static_cast<u32>(data[18] << 8 | data[19]), kOSFontCellHeight);

    const char text[] = "I \x01\xE9";
    s32 width = -1;
    EXPECT_EQ(OSGetFontWidth(text, &width), text + 1);
    EXPECT_EQ(width, static_cast<s32>(kOSFontCellWidth));
    EXPECT_EQ(OSGetFontWidth(text + 2, &width), text + 3);
    EXPECT_EQ(width, 0) << "control bytes take no room";
    EXPECT_EQ(OSGetFontWidth(text + 4, &width), text + 4) << "the terminator does not advance";
    EXPECT_EQ(width, 0);

    // 'I' is one upright stroke in the middle of the cell, twice as wide as a
    // design texel; drawn at column 20 it moves by 20.
    GlyphImage at0;
    GlyphImage at20;
    EXPECT_EQ(OSGetFontTexel(text, at0.bytes.data(), 0, 16, &width), text + 1);
    OSGetFontTexel(text, at20.bytes.data(), 20, 16, &width);
    EXPECT_EQ(at0.At(5, 12), 15);
    EXPECT_EQ(at0.At(6, 12), 15);
    EXPECT_EQ(at0.At(0, 12), 0);
    EXPECT_EQ(at20.At(25, 12), 15);
    EXPECT_EQ(at20.At(5, 12), 0);
    EXPECT_EQ(at0.Ink(), at20.Ink());
    for (int y = 0; y < 64; ++y)
    {
        for (int x = 0; x < 64; ++x)
        {
            if (at0.At(x, y) != 0)
            {
                EXPECT_TRUE(x < 12 && y < 24) << x << "," << y << " lies outside the cell";
            }
        }
    }

    GlyphImage space;
    GlyphImage box;
    OSGetFontTexel(text + 1, space.bytes.data(), 0, 16, &width);
    EXPECT_EQ(width, 12);
    EXPECT_EQ(space.Ink(), 0);
    OSGetFontTexel(text + 3, box.bytes.data(), 0, 16, &width);
    EXPECT_EQ(box.At(1, 5), 15) << "a byte without a glyph shows the box";
    EXPECT_EQ(box.At(5, 12), 0);

    // A glyph running past the image's right edge is cut there.
    GlyphImage edge;
    OSGetFontTexel(text + 3, edge.bytes.data(), 60, 16, &width);
    EXPECT_EQ(edge.At(61, 5), 15);
    EXPECT_EQ(edge.At(0, 13), 0) << "nothing wraps into the next tile row";
}

TEST(OSFont, ShiftJisCharactersAdvanceByTheirBytesAndDrawNothing)
{
    ScopedLanguage language("japanese");
    std::vector<u8> data(kOSFontDataSizeSjis, 0);
    ASSERT_TRUE(OSLoadFont(data.data(), nullptr));
    EXPECT_EQ(data[0] << 8 | data[1], OS_FONT_ENCODE_SJIS);
    EXPECT_EQ(static_cast<u32>(data[18] << 8 | data[19]), kOSFontCellHeight);
    const char text[] = "\x82\xA0"
                        "A\x82";
    GlyphImage image;
    s32 width = -1;
    const char* next = OSGetFontTexel(text, image.bytes.data(), 0, 16, &width);
    EXPECT_EQ(next, text + 2);
    EXPECT_EQ(width, 0);
    next = OSGetFontTexel(next, image.bytes.data(), 0, 16, &width);
    EXPECT_EQ(next, text + 3);
    EXPECT_EQ(OSGetFontWidth(next, &width), text + 4) << "a lead byte before the end stands alone";
    EXPECT_EQ(image.Ink(), 0);
}

} // namespace
