/*
 * Indexes shape files in place: the records filled by Load point into the caller's bytes and
 * nothing is copied. Load walks the block chain of each table entry, uses the tag's type to sort
 * blocks into images, palettes and others, and decodes descriptors through the two Read functions.
 * A palette is tied to the image indexed just before it, so block order matters. SetTwiddled later
 * writes back into the same buffer.
 */
#include "shadercore/ShapeFile.h"

#include <cstring>

#include "foundation/core/ByteReader.h"
#include "shadercore/EngineTexture.h"
#include "shadercore/PlatformTrace.h"

using namespace Bytes;

namespace
{

bool IsLittleEndianFamily(u32 magic)
{
    // The magic is loaded big-endian for both families, so these constants spell the letters in
    // file order.
    switch (magic)
    {
    case 0x53485053: // "SHPS"
    case 0x53485058: // "SHPX"
    case 0x5348504E: // "SHPN"
    case 0x53485073: // "SHPs"
    case 0x53485049: // "SHPI"
    case 0x5348504D: // "SHPM"
        return true;
    default:
        return false;
    }
}

constexpr u32 kNativeMagic = 0x53485047; // "SHPG"

u64 RoundUp16(u64 v)
{
    // Works in 64 bits so sizes near the 32-bit limit do not wrap: 16 stays 16, 17 becomes 32.
    return (v + 15) & ~u64{15};
}

s32 ReadLink(const u8* tag, bool littleEndian)
{
    // Byte 0 is the block type in both families; only the order of the three link bytes differs.
    // Big-endian 00 01 20 and little-endian 20 01 00 both give 288.
    const u32 raw = littleEndian ? (u32{tag[3]} << 16 | u32{tag[2]} << 8 | tag[1])
                                 : (u32{tag[1]} << 16 | u32{tag[2]} << 8 | tag[3]);
    // Moves bit 23 into the sign bit and shifts back to extend it, so 0xFFFFF0 becomes -16, a step
    // backwards.
    return static_cast<s32>(raw << 8) >> 8;
}

} // namespace

u32 sSHAPE_TAG::GetCategory() const
{
    switch (Type)
    {
    case 0x20:
    case 0x21:
    case 0x24:
    case 0x2A:
    case 0x3B:
    case 0x30:
    case 0x31:
    case 0x32:
    case 0x33:
        return SHAPE_CATEGORY_PALETTE;
    case 0x7C:
        return SHAPE_CATEGORY_HOTSPOT;
    case 0x69:
    case 0x6F:
        return SHAPE_CATEGORY_COMMENT;
    case 0x70:
        return SHAPE_CATEGORY_NAME;
    default:
        break;
    }
    // Types 0x58 to 0x5B and those with the top bit set count as images even when their texel size
    // is 0. Their levels then measure 0 bytes in Load.
    return GetBitsPerTexel() != 0 || (Type >= 0x58 && Type <= 0x5B) || (Type & 0x80) != 0
               ? SHAPE_CATEGORY_IMAGE
               : SHAPE_CATEGORY_UNKNOWN;
}

// Several block types share a code: 0x13 and palette type 0x30 both give 3. Types without a case
// give 0, so 0 alone does not identify a format.
u32 sSHAPE_TAG::GetPSM() const
{
    switch (Type)
    {
    case 0x01:
        return 20;
    case 0x02:
        return 19;
    case 0x03:
        return 2;
    case 0x04:
        return 1;
    case 0x11:
        return 1;
    case 0x12:
        return 2;
    case 0x13:
        return 3;
    case 0x14:
        return 4;
    case 0x15:
        return 5;
    case 0x16:
        return 6;
    case 0x18:
        return 8;
    case 0x19:
        return 9;
    case 0x1A:
        return 10;
    case 0x1E:
        return 14;
    case 0x30:
        return 3;
    case 0x31:
        return 4;
    case 0x32:
        return 5;
    case 0x33:
        return 6;
    default:
        return 0;
    }
}

u32 sSHAPE_TAG::GetBitsPerTexel() const
{
    if (Type & 0x80)
    {
        // Of the types with the top bit set, only 0x80 itself has a texel size.
        return Type == 0x80 ? 32 : 0;
    }
    switch (Type)
    {
    case 0x01:
    case 0x10:
    case 0x18:
    case 0x1E:
    case 0x5C:
    case 0x7A:
        return 4;
    case 0x02:
    case 0x11:
    case 0x12:
    case 0x19:
    case 0x5D:
    case 0x64:
    case 0x7B:
        return 8;
    case 0x03:
    case 0x13:
    case 0x14:
    case 0x15:
    case 0x1A:
    case 0x65:
    case 0x67:
    case 0x6D:
    case 0x78:
    case 0x7E:
    case 0x7F:
        return 16;
    case 0x04:
        return 24;
    case 0x05:
    case 0x16:
    case 0x45:
    case 0x46:
    case 0x47:
    case 0x60:
    case 0x61:
    case 0x62:
    case 0x68:
    case 0x7D:
        return 32;
    default:
        return 0;
    }
}

// The link is passed in because its byte order depends on the file family, while the fields here
// are big-endian in both. The caller must have checked that 16 bytes are readable at p.
sSHAPE_DESCRIPTOR sSHAPE_DESCRIPTOR::Read(const u8* p, s32 link)
{
    sSHAPE_DESCRIPTOR d;
    d.Tag.Type = p[0];
    d.Tag.Link = link;
    d.Width = LoadBE16(p + 4);
    d.Height = LoadBE16(p + 6);
    d.CentreX = LoadBE16(p + 8);
    d.CentreY = LoadBE16(p + 10);
    d.Flags = LoadBE32(p + 12);
    return d;
}

u64 sSHAPE_DESCRIPTOR::GetTextureSize(u32 level) const
{
    u32 l = level % 64;
    // Shifting a 32-bit value by 32 or more is undefined, hence the cap.
    if (l > 31)
    {
        l = 31;
    }
    // Each side halves on its own and may reach 0: an 8 by 2 image at 4 bits takes 8 bytes, then
    // 2, then 0. The product is 64-bit because large sides would overflow 32 bits.
    return u64{Tag.GetBitsPerTexel()} * (u32{Width} >> l) * (u32{Height} >> l) / 8;
}

sSHAPE_CLUT_DESCRIPTOR sSHAPE_CLUT_DESCRIPTOR::Read(const u8* p, s32 link)
{
    // The same leading fields as an image descriptor.
    const sSHAPE_DESCRIPTOR image = sSHAPE_DESCRIPTOR::Read(p, link);
    sSHAPE_CLUT_DESCRIPTOR d;
    d.Tag = image.Tag;
    d.Width = image.Width;
    d.Height = image.Height;
    d.CentreX = image.CentreX;
    d.CentreY = image.CentreY;
    // Where an image descriptor has its flags word, a palette has two 16-bit fields.
    d.ShapeX = LoadBE16(p + 12);
    d.ShapeY = LoadBE16(p + 14);
    return d;
}

u64 sSHAPE_CLUT_DESCRIPTOR::GetEntryBytes() const
{
    // 256 by 1 entries take 512 bytes, or 1024 in format 6.
    return u64{Width} * Height * (Tag.GetPSM() == 6 ? 4 : 2);
}

void cSHAPE_IMAGE::SetTwiddled()
{
    if (ShapeInfo != nullptr)
    {
        // The decoded copy and the file's word change together, so loading the same buffer again
        // still finds the bit set.
        Info.Flags |= sSHAPE_DESCRIPTOR::kTwiddledBit;
        StoreBE32(ShapeInfo + 12, Info.Flags);
    }
}

bool cSHAPE_FILE::Load(void* shape_data, u32 size)
{
    // Emptied first, so an early refusal does not leave the previous file's counts behind.
    ShapeCount = 0;
    ImageCount = 0;
    pBuffer = nullptr;
    if (shape_data == nullptr || size < 16)
    {
        return false;
    }
    u8* file = static_cast<u8*>(shape_data);
    const u32 magic = LoadBE32(file);
    const bool little = IsLittleEndianFamily(magic);
    if (!little && magic != kNativeMagic)
    {
        PlatformTrace("cSHAPE::Load : ERROR : Unsupported shape file type %s\n", U32_ToString(magic));
        return false;
    }
    const u32 count = little ? LoadLE32(file + 8) : LoadBE32(file + 8);
    // 16 header bytes plus 8 per entry. In 32 bits a count of 0x20000000 would wrap to 0 and pass.
    if (count == 0 || u64{count} * 8 + 16 > size)
    {
        return false;
    }
    pBuffer = file;
    ShapeCount = count;
    const auto fail = [this]()
    {
        for (u32 i = 0; i < ImageCount; ++i)
        {
            pImages[i] = cSHAPE_IMAGE{};
        }
        ImageCount = 0;
        ShapeCount = 0;
        pBuffer = nullptr;
        return false;
    };
    // Every block needs 16 bytes, so a 160-byte file allows at most 10 steps in a chain.
    const u64 maxSteps = size / 16;
    for (u32 entry = 0; entry < count; ++entry)
    {
        const u8* toc = file + 16 + entry * 8;
        // Signed and 64-bit, because links can lead backwards; a negative position is caught
        // before the cast to unsigned.
        s64 pos = little ? LoadLE32(toc + 4) : LoadBE32(toc + 4);
        for (u64 steps = 0;; ++steps)
        {
            if (pos < 0 || u64(pos) + 16 > size)
            {
                PlatformTrace(
                    "cSHAPE::Load : ERROR : Tag is outside of ShapeData - texture is most likely corrupt\n");
                return fail();
            }
            if (steps >= maxSteps)
            {
                // More blocks than the file can hold: the chain loops.
                return fail();
            }
            u8* block = file + pos;
            const s32 link = ReadLink(block, little);
            sSHAPE_TAG tag;
            tag.Type = block[0];
            tag.Link = link;
            const u32 category = tag.GetCategory();
            if (category == SHAPE_CATEGORY_IMAGE)
            {
                if (ImageCount >= kMaxImages)
                {
                    return fail();
                }
                cSHAPE_IMAGE& image = pImages[ImageCount];
                image = cSHAPE_IMAGE{};
                image.ShapeInfo = block;
                image.Info = sSHAPE_DESCRIPTOR::Read(block, link);
                u64 start = u64(pos) + 16;
                // The field counts levels beyond the base: 0 means one level, and its maximum of
                // 15 means 16, exactly what pTexture and LevelRoom hold.
                for (u32 level = 0; level <= image.Info.MipMaps(); ++level)
                {
                    const u64 bytes = image.Info.GetTextureSize(level);
                    if (start + bytes > size)
                    {
                        return fail();
                    }
                    image.pTexture[level] = file + start;
                    const u64 room = RoundUp16(bytes);
                    // A 20-byte level gets 32 bytes of room, or 24 if the file ends there. The
                    // check above keeps size - start from wrapping.
                    image.LevelRoom[level] = static_cast<u32>(room < size - start ? room : size - start);
                    start += room;
                }
                // A compressed block carries its own size in its second word.
                const u64 baseStart = u64(pos) + 16;
                if (const u64 mg = EngineTextureMipMap::CompressedBytes(file + baseStart, size - baseStart);
                    mg != 0)
                {
                    if (mg > size - baseStart)
                    {
                        return fail();
                    }
                    // Room only grows here; a compressed size below the level's rounded size
                    // changes nothing.
                    image.LevelRoom[0] = static_cast<u32>(mg > image.LevelRoom[0] ? mg : image.LevelRoom[0]);
                }
                // Counted only after all levels passed, so palettes and callers never see a
                // half-checked image.
                ++ImageCount;
            }
            else if (category == SHAPE_CATEGORY_PALETTE)
            {
                const sSHAPE_CLUT_DESCRIPTOR clut = sSHAPE_CLUT_DESCRIPTOR::Read(block, link);
                if (u64(pos) + 16 + clut.GetEntryBytes() > size)
                {
                    return fail();
                }
                // A palette met before any image is bounds-checked but not attached.
                if (ImageCount > 0)
                {
                    pImages[ImageCount - 1].ClutInfo = clut;
                    pImages[ImageCount - 1].pClut = block + 16;
                }
            }
            else if (category == SHAPE_CATEGORY_UNKNOWN)
            {
                PlatformTrace("cSHAPE_FILE::Load - WARNING UNKNOWN SHAPE CATEGORY\n");
                // Ends this entry's chain only; the next table entry is still read.
                break;
            }
            if (link == 0)
            {
                break;
            }
            pos += link;
        }
    }
    if (ImageCount == 0)
    {
        return fail();
    }
    return true;
}

const char* U32_ToString(u32 value)
{
    // Each call overwrites the last result, so use or copy the text before calling again.
    // 0x53485047 gives "SHPG".
    static char s_Text[5];
    s_Text[0] = static_cast<char>(value >> 24);
    s_Text[1] = static_cast<char>(value >> 16);
    s_Text[2] = static_cast<char>(value >> 8);
    s_Text[3] = static_cast<char>(value);
    s_Text[4] = 0;
    return s_Text;
}
