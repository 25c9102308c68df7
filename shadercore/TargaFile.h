// Targa texture files, decoded into 32-bit texels.
//
// Read: the 18-byte header (little-endian: ID length, colour-map type, image
// type, width at 12, height at 14, bits per pixel at 16, descriptor at 17: bits
// 0-3 alpha bits, bit 4 right to left, bit 5 top to bottom), the ID field, then
// the pixels, raw (image types 1-3) or run-length encoded (9-11). The result is
// a top-down image of bytes (alpha, red, green, blue) per texel, the order the
// processor's 32-bit format reads once tiled, as format 6. Files with a colour
// map are refused. 8-bit files decode as grey; other image types give black.
//
// The file is untrusted: the ID field and every pixel must lie in the file,
// images over 4096 × 4096 texels are refused before anything is allocated, and
// a run never writes past the image. Pixels come from the texture manager's
// allocator and belong to the caller (FreePixels). Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

namespace Jx::Allocator
{
class ITaggedAllocator;
}

struct cTARGA_INFO
{
    u32 Width = 0;
    u32 Height = 0;
    u32 PSM = 0;
};

struct cTARGA_IMAGE
{
    cTARGA_INFO TargaInfo;
    u8* pTexture = nullptr;
    u8* pClut = nullptr;
};

class cTARGA_FILE
{
public:
    static constexpr u32 kMaxTexels = 4096u * 4096u;

    cTARGA_IMAGE pImage;
    const u8* pBuffer = nullptr;
    u32 Resource = 0;

    // Decodes size bytes; false (and no pixels) for a file it cannot read or a
    // failed allocation. Pixels come from allocator, or the texture manager's
    // when null.
    [[nodiscard]] bool Load(const void* TARGA_data, u32 size,
                            Jx::Allocator::ITaggedAllocator* allocator = nullptr);
    // Gives the pixels back to the allocator they came from.
    void FreePixels();

private:
    Jx::Allocator::ITaggedAllocator* m_pAllocator = nullptr;
};
