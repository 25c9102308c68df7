// Bitmap font files ("FntG"), shared by the palette font and the layout font.
//
// Layout (big-endian, offsets from the start of the file): a 32-byte header
// (signature, size, version, character count, flags, centre, ascent,
// descent, and the offsets of the character table, the kerning table and the
// glyph sheet), 24 state words (the one at 36 is the line height), the
// character records sorted by code (16 bytes with flag 0x40000, else 12), the
// kerning table (a count, then 4-byte pairs) and one image block of a shape
// file: a 16-byte descriptor and its texels, linked to a palette block when
// its tag's link is not 0.
//
// Font files are untrusted: Open checks the table, the kerning pairs, the
// image's texels and the palette against the file's size before anything is
// read, and a damaged file opens nothing.
#pragma once

#include "platform/os/OSTypes.h"
#include "shadercore/EngineTexture.h"
#include "shadercore/ShapeFile.h"

struct FONTCHARACTER
{
    u16 code = 0;
    u8 width = 0;
    u8 height = 0;
    u16 u = 0;
    u16 v = 0;
    s8 advancey = 0; // the advance of a 12-byte record
    s8 xoffset = 0;
    s8 yoffset = 0;
    u8 numkern = 0;
    u16 kernindex = 0; // 16-byte records only
    s16 advancex = 0;  // 16-byte records only

    // The horizontal advance by record size.
    [[nodiscard]] s32 Advance(u32 recordSize) const { return recordSize == 16 ? advancex : advancey; }
};

struct FONTKERN
{
    u16 previouscode = 0;
    s8 kernvalue = 0;
    u8 code = 0;
};

class FontFileView
{
public:
    static constexpr u32 kHeaderSize = 32;
    static constexpr u32 kStatesSize = 24 * 4;
    static constexpr u32 kFlagLongRecords = 0x40000;
    static constexpr u32 kFlagShadow = 0x2;
    static constexpr u32 kFlagOutline = 0x4;

    // Checks the file of size bytes and keeps it; false (and nothing kept)
    // when any part lies outside it or the signature is wrong.
    [[nodiscard]] bool Open(const u8* file, u32 size);
    [[nodiscard]] bool IsOpen() const { return mFile != nullptr; }

    [[nodiscard]] const u8* File() const { return mFile; }
    [[nodiscard]] u32 Size() const { return mSize; }
    [[nodiscard]] u32 Count() const { return mCount; }
    [[nodiscard]] u32 RecordSize() const { return mRecordSize; }
    [[nodiscard]] u32 CharTable() const { return mCharTable; }
    [[nodiscard]] s32 Flags() const { return mFlags; }
    [[nodiscard]] s8 Ascent() const { return mAscent; }
    [[nodiscard]] s8 Descent() const { return mDescent; }
    [[nodiscard]] s32 LineHeight() const { return mLineHeight; }

    // Record i (i < Count()).
    [[nodiscard]] FONTCHARACTER Character(u32 i) const;
    // The index of the record of code by bisection, -1 when there is none.
    [[nodiscard]] s32 Find(u16 code) const;
    [[nodiscard]] u32 KernCount() const { return mKernCount; }
    [[nodiscard]] FONTKERN Kern(u32 i) const;

    // The glyph sheet: its block, descriptor and first level's texels; the
    // palette block's descriptor and entries when the sheet links one.
    [[nodiscard]] const u8* ImageBlock() const { return mFile + mShape; }
    [[nodiscard]] const sSHAPE_DESCRIPTOR& Image() const { return mImage; }
    [[nodiscard]] const u8* Texels() const { return mFile + mShape + sSHAPE_DESCRIPTOR::kSize; }
    // True when the file holds every texel byte a texture made of the sheet in
    // place with these load flags reads there (and, tiling it now, writes).
    [[nodiscard]] bool SheetFits(u32 textureFlags) const;
    [[nodiscard]] bool HasPalette() const { return mPalette != 0; }
    [[nodiscard]] const sSHAPE_CLUT_DESCRIPTOR& Palette() const { return mClut; }
    [[nodiscard]] const u8* PaletteEntries() const
    {
        return mPalette != 0 ? mFile + mPalette + sSHAPE_CLUT_DESCRIPTOR::kSize : nullptr;
    }
    // Whether the graphics processor can read the sheet's texels and the
    // palette's entries where they lie in the file (see GraphicsReadsInPlace).
    [[nodiscard]] bool UsableInPlace() const;

private:
    const u8* mFile = nullptr;
    u32 mSize = 0;
    u32 mCount = 0;
    u32 mRecordSize = 12;
    s32 mFlags = 0;
    s8 mAscent = 0;
    s8 mDescent = 0;
    s32 mLineHeight = 0;
    u32 mCharTable = 0;
    u32 mKernTable = 0;
    u32 mKernCount = 0;
    u32 mShape = 0;
    u32 mPalette = 0;
    sSHAPE_DESCRIPTOR mImage;
    sSHAPE_CLUT_DESCRIPTOR mClut;
};
