/*
 * Decodes a Targa image in memory into four bytes a pixel, alpha first, with the top-left pixel
 * first. Load checks the header, takes a pixel buffer from an allocator and picks the Decode
 * instance for the file's depth. Decode gets each destination from Cursor, which hides the file's
 * row and column direction, and has Convert write the pixel. The object remembers the allocator
 * for FreePixels. Call FreePixels before loading again, because Load drops the old pointer without
 * releasing it.
 */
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
    // Multiplying before dividing keeps the fraction until the end: 63 gives 254 and 32 gives 129.
    return static_cast<u8>(c * 40476 / 10000);
}

// Passed as a template argument, so the choice of conversion is made at compile time and not for
// each pixel.
enum class Depth
{
    Bits32,
    Bits32Opaque,
    Bits24,
    Bits16,
    Bits15,
    Bits8,
    Other,
};

// One pixel read little-endian, written as bytes (alpha, red, green, blue).
template <Depth kDepth> inline void Convert(const u8* in, u8* out)
{
    if constexpr (kDepth == Depth::Bits32 || kDepth == Depth::Other)
    {
        // The word as read with its first and third bytes exchanged.
        out[0] = in[3], out[1] = in[2], out[2] = in[1], out[3] = in[0];
    }
    else if constexpr (kDepth == Depth::Bits32Opaque || kDepth == Depth::Bits24)
    {
        out[0] = 255, out[1] = in[2], out[2] = in[1], out[3] = in[0];
    }
    else if constexpr (kDepth == Depth::Bits16)
    {
        const u32 w = LoadLE16(in);
        // Five bits red, six green, five blue: 0xF800 gives red 254 with green and blue 0.
        out[0] = 255, out[1] = Expand5(w >> 11), out[2] = Expand6((w >> 5) & 63), out[3] = Expand5(w & 31);
    }
    else if constexpr (kDepth == Depth::Bits15)
    {
        const u32 w = LoadLE16(in);
        // The top bit is ignored, so these pixels come out opaque whatever it holds.
        out[0] = 255, out[1] = Expand5((w >> 10) & 31), out[2] = Expand5((w >> 5) & 31),
        out[3] = Expand5(w & 31);
    }
    else
    {
        out[0] = 255, out[1] = out[2] = out[3] = in[0];
    }
}

// Walks the image in file order: pixel i lands at its column and row of the
// top-down result.
class Cursor
{
public:
    Cursor(u8* pixels, u32 width, u32 height, bool rightToLeft, bool topDown)
        : m_pPixels(pixels), m_Width(width), m_Height(height), m_RightToLeft(rightToLeft), m_TopDown(topDown)
    {
        StartRow();
    }
    // Returns the current pixel's place and then moves on. Rows are not always adjacent in file
    // order, so each new row start is computed afresh. After the last pixel no row is started,
    // since a bottom-up row number would go below zero.
    u8* Next()
    {
        u8* p = m_pRow;
        m_pRow += m_Step;
        if (++m_Column == m_Width)
        {
            m_Column = 0;
            ++m_Row;
            if (m_Row < m_Height)
            {
                StartRow();
            }
        }
        return p;
    }

    u32 Width() const { return m_Width; }
    u32 Height() const { return m_Height; }
    std::ptrdiff_t Step() const { return m_Step; }
    // Where file row `row` starts.
    u8* RowStart(u32 row) const
    {
        // Bottom-up files store the lowest row first: with a height of 4, file row 0 lands in row
        // 3.
        const u32 y = m_TopDown ? row : m_Height - 1 - row;
        const u32 x = m_RightToLeft ? m_Width - 1 : 0;
        // The index is widened before multiplying so that large images do not overflow it.
        return m_pPixels + (std::size_t(y) * m_Width + x) * 4;
    }

private:
    void StartRow()
    {
        m_pRow = RowStart(m_Row);
        m_Step = m_RightToLeft ? -4 : 4;
    }

    u8* m_pPixels;
    u32 m_Width, m_Height;
    bool m_RightToLeft, m_TopDown;
    u32 m_Column = 0;
    u32 m_Row = 0;
    u8* m_pRow = nullptr;
    std::ptrdiff_t m_Step = 4;
};

// Decodes count pixels; false when the file ends first.
template <Depth kDepth>
bool Decode(const u8* file, u32 size, u64 pos, u32 bpp, bool rle, u32 count, Cursor& cursor)
{
    if (!rle)
    {
        // No bounds are checked in this branch; Load has already compared the whole raw size with
        // the file. The cursor supplies row starts and the step, and its own position does not
        // move.
        const u8* in = file + pos;
        for (u32 row = 0; row < cursor.Height(); ++row)
        {
            u8* out = cursor.RowStart(row);
            const std::ptrdiff_t step = cursor.Step();
            for (u32 x = 0; x < cursor.Width(); ++x, in += bpp, out += step)
            {
                Convert<kDepth>(in, out);
            }
        }
        return true;
    }
    u32 i = 0;
    while (i < count)
    {
        // Also keeps size - pos below from wrapping, as both are unsigned.
        if (pos >= size)
        {
            return false;
        }
        const u32 h = file[pos++];
        // The low seven bits hold the length less one, and the top bit marks a repeat: 0x83
        // repeats one pixel 4 times, 0x03 is followed by 4 separate pixels.
        u32 run = (h & 127) + 1;
        if (run > count - i)
        {
            run = count - i; // a packet never writes past the image
        }
        if (h & 128)
        {
            if (bpp > size - pos)
            {
                return false;
            }
            u8 one[4];
            // Converted once and then copied, since the whole run shares one source pixel.
            Convert<kDepth>(file + pos, one);
            for (u32 k = 0; k < run; ++k)
            {
                std::memcpy(cursor.Next(), one, 4);
            }
            pos += bpp;
        }
        else
        {
            if (u64{run} * bpp > size - pos)
            {
                return false;
            }
            for (u32 k = 0; k < run; ++k, pos += bpp)
            {
                Convert<kDepth>(file + pos, cursor.Next());
            }
        }
        // Adds the clipped length, so i ends exactly at count.
        i += run;
    }
    return true;
}

} // namespace

bool cTARGA_FILE::Load(const void* TARGA_data, u32 size, Jx::Allocator::ITaggedAllocator* allocator)
{
    pImage = cTARGA_IMAGE{};
    pBuffer = nullptr;
    m_pAllocator = nullptr;
    // The fixed header is 18 bytes, and bytes up to 17 are read below.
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
    // Refuses empty images, type 0, files with a colour map, and images above the texel limit.
    if (texels == 0 || imageType == 0 || mapType != 0 || texels > kMaxTexels)
    {
        return false;
    }
    // Pixels start after the header and the id text: an id of 10 bytes puts them at 28.
    u64 pos = 18 + u64{idLength};
    if (pos > size)
    {
        return false;
    }
    // 8-bit files are grey and read a byte a pixel; other depths as written.
    const u32 bpp = bits == 8 ? 1 : bits == 24 ? 3 : (bits == 15 || bits == 16) ? 2 : 4;
    const bool raw = imageType >= 1 && imageType <= 3;
    const bool rle = imageType >= 9 && imageType <= 11;
    // 100 by 100 pixels at 3 bytes need 30,000. Run-length data has no size known in advance, so
    // Decode checks it packet by packet.
    if (raw && texels * bpp > size - pos)
    {
        return false;
    }
    // The heap used is stored on success, so the pixels go back to the one they came from even if
    // the default changes.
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
    if (!raw && !rle)
    {
        std::memset(pixels, 0, bytes); // image types not read give black
    }
    const u32 count = static_cast<u32>(texels);
    if (raw || rle)
    {
        Cursor cursor(pixels, width, height, (descriptor & 0x10) != 0, (descriptor & 0x20) != 0);
        const u32 alphaBits = descriptor & 15;
        bool ok = true;
        switch (bits)
        {
        case 32:
            // With no alpha bits declared, the fourth byte is not used as alpha and the pixels
            // become opaque.
            ok = alphaBits == 0 ? Decode<Depth::Bits32Opaque>(file, size, pos, bpp, rle, count, cursor)
                                : Decode<Depth::Bits32>(file, size, pos, bpp, rle, count, cursor);
            break;
        case 24:
            ok = Decode<Depth::Bits24>(file, size, pos, bpp, rle, count, cursor);
            break;
        case 16:
            // Exactly one alpha bit selects the 5-5-5 layout; other values mean 5-6-5.
            ok = alphaBits != 1 ? Decode<Depth::Bits16>(file, size, pos, bpp, rle, count, cursor)
                                : Decode<Depth::Bits15>(file, size, pos, bpp, rle, count, cursor);
            break;
        case 15:
            ok = Decode<Depth::Bits15>(file, size, pos, bpp, rle, count, cursor);
            break;
        case 8:
            ok = Decode<Depth::Bits8>(file, size, pos, bpp, rle, count, cursor);
            break;
        default:
            ok = Decode<Depth::Other>(file, size, pos, bpp, rle, count, cursor);
            break;
        }
        if (!ok)
        {
            // The fields are still empty at this point, so the buffer must be released here or it
            // would be lost.
            heap->Free(pixels, bytes);
            return false;
        }
    }
    pImage.TargaInfo.Width = width;
    pImage.TargaInfo.Height = height;
    // The same code for every file depth, as all conversions write four bytes a pixel.
    pImage.TargaInfo.PSM = 6;
    pImage.pTexture = pixels;
    // Points at the caller's data, not at a copy.
    pBuffer = file;
    m_pAllocator = heap;
    return true;
}

void cTARGA_FILE::FreePixels()
{
    if (pImage.pTexture != nullptr && m_pAllocator != nullptr)
    {
        // The size is worked out again from the stored dimensions, so they must stay unchanged
        // between Load and this call.
        m_pAllocator->Free(pImage.pTexture, pImage.TargaInfo.Width * pImage.TargaInfo.Height * 4);
    }
    // Clearing both pointers makes a second call do nothing; width and height keep their values.
    pImage.pTexture = nullptr;
    m_pAllocator = nullptr;
}
