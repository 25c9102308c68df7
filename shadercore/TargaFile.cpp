#include "shadercore/TargaFile.h"

#include <cstring>

#include "foundation/core/ByteReader.h"
#include "foundation/memory/Allocator.h"
#include "shadercore/EngineTextureManager.h"

using namespace Bytes;

namespace
{

// quirk: the 5- and 6-bit expansions scale by 8.2258 and 4.0476 and keep the
// integer part, so full intensity gives 254, not 255; files made for the game
// were previewed this way.
u8 Expand5(u32 c)
{
    return static_cast<u8>(c * 82258 / 10000);
}

u8 Expand6(u32 c)
{
    return static_cast<u8>(c * 40476 / 10000);
}

struct Decoder
{
    u32 bits;
    u32 alphaBits;

    // One pixel read little-endian, as bytes (alpha, red, green, blue).
    void Convert(const u8* in, u8* out) const
    {
        u8 r = 0, g = 0, b = 0, a = 255;
        switch (bits)
        {
        case 32:
            b = in[0], g = in[1], r = in[2], a = alphaBits == 0 ? u8(255) : in[3];
            break;
        case 24:
            b = in[0], g = in[1], r = in[2];
            break;
        case 15:
        case 16:
        {
            const u32 w = LoadLE16(in);
            if (bits == 16 && alphaBits != 1)
            {
                r = Expand5(w >> 11), g = Expand6((w >> 5) & 63), b = Expand5(w & 31);
            }
            else
            {
                r = Expand5((w >> 10) & 31), g = Expand5((w >> 5) & 31), b = Expand5(w & 31);
            }
            break;
        }
        case 8:
            r = g = b = in[0];
            break;
        default:
            // The word as read with its first and third bytes exchanged.
            r = in[2], g = in[1], b = in[0], a = in[3];
            break;
        }
        out[0] = a, out[1] = r, out[2] = g, out[3] = b;
    }
};

} // namespace

bool cTARGA_FILE::Load(const void* TARGA_data, u32 size, Jx::Allocator::ITaggedAllocator* allocator)
{
    pImage = cTARGA_IMAGE{};
    pBuffer = nullptr;
    m_pAllocator = nullptr;
    if (TARGA_data == nullptr || size < 18)
    {
        return false;
    }
    const u8* file = static_cast<const u8*>(TARGA_data);
    const u32 idLength = file[0];
    const u32 mapType = file[1];
    const u32 imageType = file[2];
    const u32 width = LoadLE16(file + 12);
    const u32 height = LoadLE16(file + 14);
    const u32 bits = file[16];
    const u32 descriptor = file[17];
    const u64 texels = u64{width} * height;
    if (texels == 0 || imageType == 0 || mapType != 0 || texels > kMaxTexels)
    {
        return false;
    }
    u64 pos = 18 + u64{idLength};
    if (pos > size)
    {
        return false;
    }
    // 8-bit files are grey and read a byte a pixel; other depths as written.
    const u32 bpp = bits == 8 ? 1 : bits == 24 ? 3 : (bits == 15 || bits == 16) ? 2 : 4;
    const bool raw = imageType >= 1 && imageType <= 3;
    const bool rle = imageType >= 9 && imageType <= 11;
    if (raw && texels * bpp > size - pos)
    {
        return false;
    }
    Jx::Allocator::ITaggedAllocator* heap = allocator != nullptr ? allocator : EngineTextureManager::Mem;
    if (heap == nullptr)
    {
        return false;
    }
    const u32 bytes = static_cast<u32>(texels * 4);
    u8* pixels = static_cast<u8*>(heap->Alloc(bytes, "cTARGA_FILE::Load", 0, 32, 0));
    if (pixels == nullptr)
    {
        return false;
    }
    std::memset(pixels, 0, bytes);
    const Decoder decoder{bits, descriptor & 15};
    const bool rightToLeft = (descriptor & 0x10) != 0;
    const bool topDown = (descriptor & 0x20) != 0;
    const auto put = [&](u32 i, const u8* in)
    {
        const u32 column = i % width;
        const u32 row = i / width;
        const u32 x = rightToLeft ? width - 1 - column : column;
        const u32 y = topDown ? row : height - 1 - row;
        decoder.Convert(in, pixels + (std::size_t(y) * width + x) * 4);
    };
    const u32 count = static_cast<u32>(texels);
    if (raw)
    {
        for (u32 i = 0; i < count; ++i, pos += bpp)
        {
            put(i, file + pos);
        }
    }
    else if (rle)
    {
        u32 i = 0;
        while (i < count)
        {
            if (pos >= size)
            {
                heap->Free(pixels, bytes);
                return false;
            }
            const u32 h = file[pos++];
            u32 run = (h & 127) + 1;
            if (run > count - i)
            {
                run = count - i; // a packet never writes past the image
            }
            if (h & 128)
            {
                if (bpp > size - pos)
                {
                    heap->Free(pixels, bytes);
                    return false;
                }
                for (u32 k = 0; k < run; ++k)
                {
                    put(i++, file + pos);
                }
                pos += bpp;
            }
            else
            {
                if (u64{run} * bpp > size - pos)
                {
                    heap->Free(pixels, bytes);
                    return false;
                }
                for (u32 k = 0; k < run; ++k, pos += bpp)
                {
                    put(i++, file + pos);
                }
            }
        }
    }
    pImage.TargaInfo.Width = width;
    pImage.TargaInfo.Height = height;
    pImage.TargaInfo.PSM = 6;
    pImage.pTexture = pixels;
    pBuffer = file;
    m_pAllocator = heap;
    return true;
}

void cTARGA_FILE::FreePixels()
{
    if (pImage.pTexture != nullptr && m_pAllocator != nullptr)
    {
        m_pAllocator->Free(pImage.pTexture, pImage.TargaInfo.Width * pImage.TargaInfo.Height * 4);
    }
    pImage.pTexture = nullptr;
    m_pAllocator = nullptr;
}
