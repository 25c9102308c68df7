// Shape texture files: a container of images in the graphics processor's own
// pixel formats, with their palettes and mip levels, indexed where they lie.
//
// Layout (offsets from the start of the file): the magic, the file length (not
// read), the image count, the creator (not read), then the table of contents:
// per entry an id (not read) and the offset of its first block. A block starts
// with a 16-byte descriptor whose first word is the tag: the block type in its
// top byte and, in the low 24 bits, the signed distance to the next block of
// the entry's chain (0 ends it). The native family ("SHPG") is big-endian
// throughout; the little-endian family ("SHPS", "SHPX", "SHPN", "SHPs",
// "SHPI", "SHPM") stores the count, the offsets and the links little-endian and
// the descriptors and texels as the native family does.
//
// The file is untrusted: Load checks the table, every descriptor, every level's
// texels and every palette against the file, ends chains that loop and refuses
// more than kMaxImages images; a refused file answers false and leaves no image.
// Image and palette pointers point into the caller's buffer, which must outlive
// the index. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

// Block types by category.
enum eSHAPE_CATEGORY : u32
{
    SHAPE_CATEGORY_UNKNOWN = 0,
    SHAPE_CATEGORY_IMAGE = 1,
    SHAPE_CATEGORY_PALETTE = 2,
    SHAPE_CATEGORY_HOTSPOT = 3,
    SHAPE_CATEGORY_COMMENT = 4,
    SHAPE_CATEGORY_NAME = 5,
};

struct sSHAPE_TAG
{
    u8 Type = 0;
    s32 Link = 0; // signed distance to the next block, 0: none

    [[nodiscard]] u32 GetCategory() const;
    // The pixel format (texture format code) of the block's texels or entries.
    [[nodiscard]] u32 GetPSM() const;
    // Bits per texel of an image block type.
    [[nodiscard]] u32 GetBitsPerTexel() const;
};

// An image descriptor, decoded from its 16 bytes.
struct sSHAPE_DESCRIPTOR
{
    static constexpr u32 kSize = 16;
    static constexpr u32 kTwiddledBit = 1u << 29;

    sSHAPE_TAG Tag;
    u16 Width = 0;
    u16 Height = 0;
    u16 CentreX = 0;
    u16 CentreY = 0;
    u32 Flags = 0; // Rotated 31, Transposed 30, Twiddled 29, ShapeX 16-27, MipMaps 12-15, ShapeY 0-11

    // Reads the 16 bytes at p (big-endian fields); the tag's link as given.
    static sSHAPE_DESCRIPTOR Read(const u8* p, s32 link);

    [[nodiscard]] bool Rotated() const { return (Flags >> 31) & 1; }
    [[nodiscard]] bool Transposed() const { return (Flags >> 30) & 1; }
    [[nodiscard]] bool Twiddled() const { return (Flags >> 29) & 1; }
    [[nodiscard]] u32 ShapeX() const { return (Flags >> 16) & 0xFFF; }
    [[nodiscard]] u32 MipMaps() const { return (Flags >> 12) & 15; }
    [[nodiscard]] u32 ShapeY() const { return Flags & 0xFFF; }
    // Bytes of mip level `level` (taken modulo 64, at most 31).
    [[nodiscard]] u64 GetTextureSize(u32 level) const;
};

struct sSHAPE_CLUT_DESCRIPTOR
{
    static constexpr u32 kSize = 16;

    sSHAPE_TAG Tag;
    u16 Width = 0;
    u16 Height = 0;
    u16 CentreX = 0;
    u16 CentreY = 0;
    u16 ShapeX = 0;
    u16 ShapeY = 0;

    static sSHAPE_CLUT_DESCRIPTOR Read(const u8* p, s32 link);
    // Bytes of the palette entries: 16-bit entries, 32-bit ones (two 16-bit
    // halves) for format 6.
    [[nodiscard]] u64 GetEntryBytes() const;
};

struct cSHAPE_IMAGE
{
    static constexpr u32 kMaxLevels = 16;

    u8* ShapeInfo = nullptr; // the image's descriptor in the file
    sSHAPE_DESCRIPTOR Info;  // that descriptor, decoded
    sSHAPE_CLUT_DESCRIPTOR ClutInfo;
    u8* pTexture[kMaxLevels] = {};
    // Bytes from each level's start that belong to it: its size rounded up to
    // 16, cut at the file's end.
    u32 LevelRoom[kMaxLevels] = {};
    u8* pClut = nullptr;

    // Marks the image as tiled in the file itself (bit 29 of its flags word).
    void SetTwiddled();
};

class cSHAPE_FILE
{
public:
    static constexpr u32 kMaxImages = 160;

    u32 ShapeCount = 0;
    u32 ImageCount = 0; // image records filled
    cSHAPE_IMAGE pImages[kMaxImages];
    u8* pBuffer = nullptr;
    u32 Resource = 0;

    // Indexes the file in place; true when at least one image was found and
    // nothing in the file was out of bounds.
    [[nodiscard]] bool Load(void* shape_data, u32 size);
};

// The four bytes of a word, most significant first, as a string in one static
// buffer.
const char* U32_ToString(u32 value);
