// Builds font files for the tests from the font layout: a 32-byte big-endian
// header (+10 u16 record count, +12 flags, +20 character table offset, +28
// image offset) and 24 state words, the character records (16 or 12 bytes,
// sorted by code), then the embedded image: a 16-byte descriptor (tag = type
// << 24 | palette offset, u16 width and height at +4 and +6, flag word at
// +12), its texels, and an optional palette block (16-byte header, 16-bit
// entries).
#pragma once

#include <algorithm>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "text/AltFontDataManager.h"

namespace FontFixture
{

struct FontFile
{
    bool mWideRecords = true;                        // 16-byte records
    std::vector<KESTRA::alt::CHARACTER> mCharacters; // sorted by the writer
    u8 mImageType = 0x18;                            // 4 bits a texel
    u16 mWidth = 16;
    u16 mHeight = 8;
    bool mPalette = true;
    u32 mImageFlags = 0;
};

struct Layout
{
    u32 mCharacters = 0;
    u32 mImage = 0;
    u32 mPixels = 0;
    u32 mPaletteEntries = 0; // 0 without a palette
};

inline KESTRA::alt::CHARACTER Character(u16 code, u8 height, s8 xoffset = 0, s16 advancex = 0)
{
    KESTRA::alt::CHARACTER c;
    c.code = code;
    c.width = 6;
    c.height = height;
    c.u = static_cast<u16>(code * 2);
    c.v = 1;
    c.advancey = 7;
    c.xoffset = xoffset;
    c.yoffset = -1;
    c.numkern = 2;
    c.kernindex = 5;
    c.advancex = advancex;
    return c;
}

inline std::vector<u8> Write(FontFile font, Layout* layout = nullptr)
{
    std::sort(font.mCharacters.begin(), font.mCharacters.end(),
              [](const auto& a, const auto& b) { return a.code < b.code; });
    Layout l;
    const u32 recordSize = font.mWideRecords ? 16 : 12;
    l.mCharacters = 128;
    l.mImage = l.mCharacters + recordSize * static_cast<u32>(font.mCharacters.size());
    l.mPixels = l.mImage + 16;
    const u32 pixelBytes = (u32{font.mWidth} * font.mHeight * 4 + 7) / 8;
    const u32 paletteBlock = font.mPalette ? l.mPixels + pixelBytes - l.mImage : 0;
    l.mPaletteEntries = font.mPalette ? l.mImage + paletteBlock + 16 : 0;

    Bytes::ByteWriter w;
    w.bytes("FntG", 4);
    w.be32(0);
    w.be16(1);
    w.be16(static_cast<u16>(font.mCharacters.size()));
    w.be32(font.mWideRecords ? 0x40000u : 0u);
    w.zeros(4);
    w.be32(l.mCharacters);
    w.be32(0);
    w.be32(l.mImage);
    w.zeros(96);
    for (const auto& c : font.mCharacters)
    {
        w.be16(c.code);
        w.u8v(c.width);
        w.u8v(c.height);
        w.be16(c.u);
        w.be16(c.v);
        w.u8v(static_cast<u8>(c.advancey));
        w.u8v(static_cast<u8>(c.xoffset));
        w.u8v(static_cast<u8>(c.yoffset));
        w.u8v(c.numkern);
        if (font.mWideRecords)
        {
            w.be16(c.kernindex);
            w.be16(static_cast<u16>(c.advancex));
        }
    }
    w.be32((u32{font.mImageType} << 24) | paletteBlock);
    w.be16(font.mWidth);
    w.be16(font.mHeight);
    w.zeros(4);
    w.be32(font.mImageFlags);
    for (u32 i = 0; i < pixelBytes; ++i)
    {
        w.u8v(static_cast<u8>(i * 7));
    }
    if (font.mPalette)
    {
        w.be32(0x30u << 24);
        w.zeros(12);
        for (u32 i = 0; i < 16; ++i)
        {
            w.be16(0xABCD);
        }
    }
    if (layout != nullptr)
    {
        *layout = l;
    }
    return w.take();
}

} // namespace FontFixture
