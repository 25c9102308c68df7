/*
 * Copies row-ordered texels into fixed-size blocks, left to right and then top to bottom, with a
 * write pointer that only moves forward. The 16-, 8- and 4-bit entry points turn their width into
 * bytes and share TileBlocks, while 32-bit texels have a loop of their own because each one is
 * split between the two halves of its block. Both loops take a fast path for whole blocks and a
 * zero-filling path at the right and bottom edges. The size functions count the same blocks, so a
 * caller sizes the destination with the one that matches its tiler.
 */
#include "shadercore/TexelTiling.h"

#include <bit>
#include <cstring>

namespace
{

// Tiles rows of rowBytes bytes into blocks blockBytes wide and blockRows tall
// (blockBytes × blockRows = 32 bytes of destination a block).
template <u32 kBlockBytes, u32 kBlockRows>
void TileBlocks(const u8* source, u32 rowBytes, u32 height, u32 pitch, u8* destination)
{
    // A 10-texel row of 4-bit texels has rowBytes 5; with 4-byte blocks that gives across 2,
    // fullAcross 1 and tail 1. When the row divides evenly, across equals fullAcross and tail,
    // then 0, is never used.
    const u32 across = (rowBytes + kBlockBytes - 1) / kBlockBytes;
    const u32 fullAcross = rowBytes / kBlockBytes;
    const u32 tail = rowBytes - fullAcross * kBlockBytes;
    u8* out = destination;
    for (u32 by = 0; by < height; by += kBlockRows)
    {
        const u32 rows = height - by < kBlockRows ? height - by : kBlockRows;
        const u8* rowBase = source + std::size_t(by) * pitch;
        for (u32 bx = 0; bx < across; ++bx)
        {
            const u32 bytes = bx < fullAcross ? kBlockBytes : tail;
            const u8* in = rowBase + std::size_t(bx) * kBlockBytes;
            // A whole block has every destination byte overwritten, so it needs no zeroing.
            if (rows == kBlockRows && bytes == kBlockBytes)
            {
                for (u32 r = 0; r < kBlockRows; ++r)
                {
                    std::memcpy(out + r * kBlockBytes, in + std::size_t(r) * pitch, kBlockBytes);
                }
                out += kBlockBytes * kBlockRows;
                continue;
            }
            for (u32 r = 0; r < kBlockRows; ++r)
            {
                if (r < rows && bytes == kBlockBytes)
                {
                    std::memcpy(out, in + std::size_t(r) * pitch, kBlockBytes);
                }
                else
                {
                    // Clearing the whole block row first leaves zeros after a short tail; rows
                    // below the image stay entirely zero and their source is never read.
                    std::memset(out, 0, kBlockBytes);
                    if (r < rows)
                    {
                        std::memcpy(out, in + std::size_t(r) * pitch, bytes);
                    }
                }
                out += kBlockBytes;
            }
        }
    }
}

// Of the four 16-bit halves of two texels in memory order (h0 h1 h2 h3), the
// word whose memory holds h0 h2 then h1 h3 (a little-endian host's words).
static_assert(std::endian::native == std::endian::little);
// Only the two middle halves change places: 0x3333222211110000 becomes 0x3333111122220000. The low
// 32 bits then hold both texels' first halves and the high 32 bits their second halves.
inline u64 Pairs(u64 x)
{
    return (x & 0xFFFF00000000FFFFull) | ((x & 0x0000FFFF00000000ull) >> 16) |
           ((x & 0x00000000FFFF0000ull) << 16);
}

// Partial blocks count as whole ones. Widening before the addition keeps the rounding from
// wrapping near the top of the 32-bit range, and the product is 64-bit too.
u64 Blocks(u32 width, u32 height, u32 blockWidth, u32 blockHeight)
{
    return u64{(width + u64{blockWidth} - 1) / blockWidth} * ((height + u64{blockHeight} - 1) / blockHeight);
}

} // namespace

void GC_swizzle32(const void* source, u32 width, u32 height, u32 sourcePitch, void* destination)
{
    const u8* src = static_cast<const u8*>(source);
    u8* out = static_cast<u8*>(destination);
    const u32 across = (width + 3) / 4;
    for (u32 by = 0; by < height; by += 4)
    {
        for (u32 bx = 0; bx < across; ++bx)
        {
            // Row r of the block takes 8 bytes at offset r * 8 in each half, so both pointers
            // advance together.
            u8* ar = out;
            u8* gb = out + 32;
            if (by + 4 <= height && bx * 4 + 4 <= width)
            {
                // A whole block: (A, R) pairs, then (G, B) pairs.
                for (u32 r = 0; r < 4; ++r)
                {
                    const u8* in = src + std::size_t(by + r) * sourcePitch + std::size_t(bx) * 16;
                    u8* a = ar + r * 8;
                    u8* b = gb + r * 8;
                    // Two texels a 64-bit word: their first halves to a,
                    // their second halves to b (bytes keep their order).
                    u64 w[2];
                    std::memcpy(w, in, 16);
                    u32 lo[4];
                    // Word k holds texels 2k and 2k + 1; lo[0] and lo[1] gather the row's first
                    // halves, lo[2] and lo[3] its second halves.
                    for (u32 k = 0; k < 2; ++k)
                    {
                        const u64 x = Pairs(w[k]);
                        lo[k] = static_cast<u32>(x);
                        lo[2 + k] = static_cast<u32>(x >> 32);
                    }
                    std::memcpy(a, lo, 8);
                    std::memcpy(b, lo + 2, 8);
                }
                out += 64;
                continue;
            }
            // Edge blocks go texel by texel: at width 5 the second block takes only t = 0 from the
            // source and zeroes t = 1 to 3.
            for (u32 r = 0; r < 4; ++r)
            {
                const u32 y = by + r;
                const u8* in = src + std::size_t(y) * sourcePitch + std::size_t(bx) * 16;
                for (u32 t = 0; t < 4; ++t)
                {
                    u8* a = ar + r * 8 + t * 2;
                    u8* b = gb + r * 8 + t * 2;
                    if (y < height && bx * 4 + t < width)
                    {
                        a[0] = in[t * 4 + 0];
                        a[1] = in[t * 4 + 1];
                        b[0] = in[t * 4 + 2];
                        b[1] = in[t * 4 + 3];
                    }
                    else
                    {
                        a[0] = a[1] = b[0] = b[1] = 0;
                    }
                }
            }
            out += 64;
        }
    }
}

void GC_swizzle16(const void* source, u32 width, u32 height, u32 sourcePitch, void* destination)
{
    TileBlocks<8, 4>(static_cast<const u8*>(source), width * 2, height, sourcePitch,
                     static_cast<u8*>(destination));
}

void GC_swizzle8(const void* source, u32 width, u32 height, u32 sourcePitch, void* destination)
{
    TileBlocks<8, 4>(static_cast<const u8*>(source), width, height, sourcePitch,
                     static_cast<u8*>(destination));
}

void GC_swizzle4(const void* source, u32 width, u32 height, u32 sourcePitch, void* destination)
{
    // An odd width still needs its last half-filled byte: 5 texels read 3 bytes a row.
    TileBlocks<4, 8>(static_cast<const u8*>(source), (width + 1) / 2, height, sourcePitch,
                     static_cast<u8*>(destination));
}

// 5 × 4 texels need 2 blocks, so 128 bytes.
u64 SHAPE_swizzlesize32(u32 width, u32 height)
{
    return Blocks(width, height, 4, 4) * 64;
}

u64 SHAPE_swizzlesize16(u32 width, u32 height)
{
    return Blocks(width, height, 4, 4) * 32;
}

u64 SHAPE_swizzlesize8(u32 width, u32 height)
{
    return Blocks(width, height, 8, 4) * 32;
}

u64 SHAPE_swizzlesize4(u32 width, u32 height)
{
    return Blocks(width, height, 8, 8) * 32;
}
