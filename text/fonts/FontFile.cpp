/*
 * Turns the bytes of a bitmap font into a checked view and then decodes records from it on demand.
 * Open reads the big-endian header, proves the character table, kerning pairs, sheet and optional
 * palette lie inside the size given, and only then fills the members. The other methods index the
 * file from those stored offsets without checking ranges against the size again, so they depend on
 * Open having succeeded. The view keeps only a pointer, so the bytes must outlive it.
 */
#include "text/fonts/FontFile.h"

#include <algorithm>
#include <cstring>

#include "foundation/core/ByteReader.h"
#include "shadercore/EngineTexture.h"
#include "shadercore/EngineTextureManager.h"

using Bytes::InRange;
using Bytes::LoadBE16;
using Bytes::LoadBE32;

namespace
{

// The signed 24-bit distance in a native block's tag.
s32 BlockLink(const u8* block)
{
    // The shift up and the arithmetic shift down copy bit 23 into the top byte: bytes FF FF F0
    // give 0xFFFFF0, then -16, a link to a block that lies earlier.
    const u32 raw = u32{block[1]} << 16 | u32{block[2]} << 8 | block[3];
    return static_cast<s32>(raw << 8) >> 8;
}

// The palette bytes the texture takes whatever the block declares: 16 entries,
// 256 for an 8-bit indexed sheet; 32-bit entries take four bytes.
u64 PaletteBytesRead(const sSHAPE_DESCRIPTOR& image, const sSHAPE_CLUT_DESCRIPTOR& clut)
{
    const u64 entries = EngineTextureManager::DirectPaletteEntries(image.Tag.GetPSM());
    return std::max(clut.GetEntryBytes(), entries * (clut.Tag.GetPSM() == 6 ? 4 : 2));
}

} // namespace

bool FontFileView::UsableInPlace() const
{
    // Both parts must be readable where they lie; a sheet with no palette is judged by its texels
    // alone.
    return IsOpen() && GraphicsReadsInPlace(Texels(), Image().GetTextureSize(0)) &&
           (!HasPalette() || GraphicsReadsInPlace(PaletteEntries(), PaletteBytesRead(Image(), Palette())));
}

bool FontFileView::Open(const u8* file, u32 size)
{
    *this = FontFileView{};
    // The 128 bytes asked for here cover each fixed header read below, the line height at 36
    // included.
    if (file == nullptr || size < kHeaderSize + kStatesSize || std::memcmp(file, "FntG", 4) != 0)
    {
        return false;
    }
    const u32 count = LoadBE16(file + 10);
    const s32 flags = static_cast<s32>(LoadBE32(file + 12));
    const u32 recordSize = (flags & kFlagLongRecords) != 0 ? 16 : 12;
    const u32 chartbl = LoadBE32(file + 20);
    const u32 kerntbl = LoadBE32(file + 24);
    const u32 shape = LoadBE32(file + 28);
    if (!InRange(size, chartbl, u64{count} * recordSize) || !InRange(size, kerntbl, 4))
    {
        return false;
    }
    // The count is read only after its own four bytes are checked, which also keeps kerntbl + 4
    // from wrapping. The product is taken in 64 bits: 0x40000000 pairs would come to 0 bytes in
    // 32.
    const u32 kernCount = LoadBE32(file + kerntbl);
    if (!InRange(size, kerntbl + 4u, u64{kernCount} * 4) || !InRange(size, shape, sSHAPE_DESCRIPTOR::kSize))
    {
        return false;
    }
    const s32 link = BlockLink(file + shape);
    const sSHAPE_DESCRIPTOR image = sSHAPE_DESCRIPTOR::Read(file + shape, link);
    // A sheet whose texels have no known size (a compressed kind) cannot be
    // checked, so it is refused.
    if (image.Tag.GetCategory() != SHAPE_CATEGORY_IMAGE || image.Tag.GetBitsPerTexel() == 0 ||
        !InRange(size, shape + sSHAPE_DESCRIPTOR::kSize, image.GetTextureSize(0)))
    {
        return false;
    }
    u32 palette = 0;
    sSHAPE_CLUT_DESCRIPTOR clut;
    if (link != 0)
    {
        // The link counts from the start of the image block and may be negative, so the sum is
        // signed and 64 bits wide before it is tested.
        const s64 at = s64{shape} + link;
        if (at < 0 || !InRange(size, static_cast<u64>(at), sSHAPE_CLUT_DESCRIPTOR::kSize))
        {
            return false;
        }
        palette = static_cast<u32>(at);
        clut = sSHAPE_CLUT_DESCRIPTOR::Read(file + palette, BlockLink(file + palette));
        if (clut.Tag.GetCategory() != SHAPE_CATEGORY_PALETTE ||
            !InRange(size, palette + sSHAPE_CLUT_DESCRIPTOR::kSize, PaletteBytesRead(image, clut)))
        {
            return false;
        }
    }
    // Members are set only once every check has passed; a failed Open leaves the closed view made
    // by the reset at the top.
    mFile = file;
    mSize = size;
    mCount = count;
    mRecordSize = recordSize;
    mFlags = flags;
    mAscent = static_cast<s8>(file[18]);
    mDescent = static_cast<s8>(file[19]);
    mLineHeight = static_cast<s32>(LoadBE32(file + 36));
    mCharTable = chartbl;
    mKernTable = kerntbl;
    mKernCount = kernCount;
    mShape = shape;
    mPalette = palette;
    mImage = image;
    mClut = clut;
    return true;
}

bool FontFileView::SheetFits(u32 textureFlags) const
{
    if (!IsOpen())
    {
        return false;
    }
    // Cannot go below zero, since Open checked that the descriptor lies inside the file.
    const u32 room = mSize - (mShape + sSHAPE_DESCRIPTOR::kSize);
    return EngineTextureMipMap::TexelBytes(mImage.Tag.GetPSM(), mImage.Width, mImage.Height, textureFlags,
                                           Texels(), room) <= room;
}

FONTCHARACTER FontFileView::Character(u32 i) const
{
    FONTCHARACTER c;
    if (mFile == nullptr || i >= mCount)
    {
        return c;
    }
    const u8* r = mFile + mCharTable + i * mRecordSize;
    c.code = LoadBE16(r);
    c.width = r[2];
    c.height = r[3];
    c.u = LoadBE16(r + 4);
    c.v = LoadBE16(r + 6);
    c.advancey = static_cast<s8>(r[8]);
    c.xoffset = static_cast<s8>(r[9]);
    c.yoffset = static_cast<s8>(r[10]);
    c.numkern = r[11];
    if (mRecordSize == 16)
    {
        c.kernindex = LoadBE16(r + 12);
        c.advancex = static_cast<s16>(LoadBE16(r + 14));
    }
    return c;
}

s32 FontFileView::Find(u16 code) const
{
    u32 lo = 0;
    u32 hi = mCount;
    // The record, if present, stays within lo up to but not including hi. A closed view has a
    // count of 0 and reads nothing.
    while (lo < hi)
    {
        const u32 mid = lo + (hi - lo) / 2;
        const u16 at = LoadBE16(mFile + mCharTable + mid * mRecordSize);
        if (at == code)
        {
            return static_cast<s32>(mid);
        }
        if (at < code)
        {
            lo = mid + 1;
        }
        else
        {
            hi = mid;
        }
    }
    return -1;
}

FONTKERN FontFileView::Kern(u32 i) const
{
    FONTKERN k;
    if (mFile == nullptr || i >= mKernCount)
    {
        return k;
    }
    // The 4 skips the pair count, so pair 2 starts 12 bytes into the table.
    const u8* p = mFile + mKernTable + 4 + i * 4;
    k.previouscode = LoadBE16(p);
    k.kernvalue = static_cast<s8>(p[2]);
    k.code = p[3];
    return k;
}
