// Texel decoding (the exact inverse of the texture tiling) and the copies out
// of the embedded frame buffer.
//
// Tiling: 32-bit formats in 4 × 4 blocks of 64 bytes (bytes 0–1 of each texel
// in the first 32 bytes, 2–3 in the second), 16-bit formats in 4 × 4 blocks of
// 32 bytes, 8-bit formats in 8 × 4 blocks, 4-bit formats in 8 × 8 blocks;
// blocks run left to right, then top to bottom. The compressed format holds
// 8 × 8 tiles of four 4 × 4 colour blocks (top left, top right, bottom left,
// bottom right), each two RGB565 end points and 2-bit indices, a row a byte,
// the leftmost texel in the top bits.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/gx/detail/GXInternal.h"

namespace GXDetail
{
namespace
{
u32 BlockShift(u32 format, u32& bw, u32& bh, u32& bytes)
{
    switch (format)
    {
    case GX_TF_I4:
    case GX_TF_C4:
    case GX_TF_CMPR:
        bw = 8, bh = 8, bytes = 32;
        return 4;
    case GX_TF_I8:
    case GX_TF_IA4:
    case GX_TF_C8:
        bw = 8, bh = 4, bytes = 32;
        return 8;
    case GX_TF_RGBA8:
        bw = 4, bh = 4, bytes = 64;
        return 32;
    default:
        bw = 4, bh = 4, bytes = 32;
        return 16;
    }
}

u32 Expand5(u32 v)
{
    return (v << 3) | (v >> 2);
}

u32 Expand6(u32 v)
{
    return (v << 2) | (v >> 4);
}

u32 Expand4(u32 v)
{
    return v * 17;
}

u32 Expand3(u32 v)
{
    return (v << 5) | (v << 2) | (v >> 1);
}

u32 Rgb565(u32 v)
{
    return Expand5(v >> 11) << 24 | Expand6((v >> 5) & 63) << 16 | Expand5(v & 31) << 8 | 255;
}

u32 Rgb5a3(u32 v)
{
    if (v & 0x8000)
    {
        return Expand5((v >> 10) & 31) << 24 | Expand5((v >> 5) & 31) << 16 | Expand5(v & 31) << 8 | 255;
    }
    return Expand4((v >> 8) & 15) << 24 | Expand4((v >> 4) & 15) << 16 | Expand4(v & 15) << 8 |
           Expand3((v >> 12) & 7);
}

u32 Ia8(u32 v)
{
    const u32 i = v & 255, a = v >> 8;
    return i << 24 | i << 16 | i << 8 | a;
}

u32 Palette(const TexMap& t, u32 index)
{
    const u32 v = t.mTlut ? t.mTlut[index & 0x3FFF] : 0;
    switch (t.mTlutFormat)
    {
    case GX_TL_IA8:
        return Ia8(v);
    case GX_TL_RGB565:
        return Rgb565(v);
    default:
        return Rgb5a3(v);
    }
}

u32 Grey(u32 i, u32 a)
{
    return i << 24 | i << 16 | i << 8 | a;
}
} // namespace

u32 TexBytes(u32 width, u32 height, u32 format)
{
    u32 bw, bh, bytes;
    BlockShift(format & 15, bw, bh, bytes);
    return ((width + bw - 1) / bw) * ((height + bh - 1) / bh) * bytes;
}

u32 FetchTexel(const TexMap& t, u32 x, u32 y)
{
    if (t.mImage == nullptr)
    {
        return 0x000000FF;
    }
    u32 bw, bh, bytes;
    const u32 format = t.mFormat & 15;
    BlockShift(format, bw, bh, bytes);
    const u32 block = (y / bh) * ((t.mWidth + bw - 1) / bw) + x / bw;
    const u8* b = t.mImage + block * bytes;
    const u32 ix = x % bw, iy = y % bh;
    switch (format)
    {
    case GX_TF_I4:
    case GX_TF_C4:
    {
        const u8 v = b[iy * 4 + ix / 2];
        const u32 n = ix & 1 ? v & 15 : v >> 4;
        return format == GX_TF_I4 ? Grey(Expand4(n), Expand4(n)) : Palette(t, n);
    }
    case GX_TF_I8:
    {
        const u32 v = b[iy * 8 + ix];
        return Grey(v, v);
    }
    case GX_TF_IA4:
    {
        const u32 v = b[iy * 8 + ix];
        return Grey(Expand4(v & 15), Expand4(v >> 4));
    }
    case GX_TF_C8:
        return Palette(t, b[iy * 8 + ix]);
    case GX_TF_RGBA8:
    {
        const u32 i = (iy * 4 + ix) * 2;
        return u32{b[i + 1]} << 24 | u32{b[32 + i]} << 16 | u32{b[32 + i + 1]} << 8 | b[i];
    }
    case GX_TF_CMPR:
    {
        const u8* sub = b + ((iy / 4) * 2 + ix / 4) * 8;
        const u32 c0 = Be16(sub), c1 = Be16(sub + 2);
        const u32 p0 = Rgb565(c0), p1 = Rgb565(c1);
        const u32 idx = (sub[4 + iy % 4] >> (6 - 2 * (ix % 4))) & 3;
        auto mix = [&](u32 wa, u32 wb, u32 den)
        {
            u32 out = 0;
            for (u32 sh = 8; sh <= 24; sh += 8)
            {
                const u32 a = (p0 >> sh) & 255, c = (p1 >> sh) & 255;
                out |= ((a * wa + c * wb) / den) << sh;
            }
            return out | 255;
        };
        if (idx == 0)
        {
            return p0;
        }
        if (idx == 1)
        {
            return p1;
        }
        if (c0 > c1)
        {
            return idx == 2 ? mix(2, 1, 3) : mix(1, 2, 3);
        }
        return idx == 2 ? mix(1, 1, 2) : 0u; // transparent black
    }
    default:
        break;
    }
    const u32 v = Be16(b + iy * 8 + ix * 2);
    switch (format)
    {
    case GX_TF_IA8:
        return Ia8(v);
    case GX_TF_RGB565:
        return Rgb565(v);
    case GX_TF_RGB5A3:
        return Rgb5a3(v);
    case GX_TF_C14X2:
        return Palette(t, v & 0x3FFF);
    default:
        return 0x000000FF;
    }
}

bool DecodesByLines(const TexMap& t)
{
    const u32 format = t.mFormat & 15;
    return t.mImage != nullptr && (format == GX_TF_RGBA8 || format == GX_TF_I8) && !g_bGeneralPaths;
}

void DecodeRow(const TexMap& t, u32 y, u32* out)
{
    if (!DecodesByLines(t))
    {
        for (u32 x = 0; x < t.mWidth; ++x)
        {
            out[x] = FetchTexel(t, x, y);
        }
        return;
    }
    if ((t.mFormat & 15) == GX_TF_RGBA8)
    {
        // A line of 4 × 4 blocks: a texel's alpha and red in the block's
        // first 32 bytes, green and blue in the second.
        const u8* blocks = t.mImage + (y / 4) * ((t.mWidth + 3) / 4) * 64 + (y % 4) * 8;
        auto texel = [](const u8* p) { return u32{p[1]} << 24 | u32{p[32]} << 16 | u32{p[33]} << 8 | p[0]; };
        u32 x = 0;
        for (; x + 4 <= t.mWidth; x += 4, blocks += 64)
        {
            out[x] = texel(blocks);
            out[x + 1] = texel(blocks + 2);
            out[x + 2] = texel(blocks + 4);
            out[x + 3] = texel(blocks + 6);
        }
        for (u32 k = 0; x < t.mWidth; ++x, ++k)
        {
            out[x] = texel(blocks + 2 * k);
        }
        return;
    }
    // I8: a line of 8 × 4 blocks of one byte a texel; a whole block's eight
    // bytes of the line at once, each spread to the four channels.
    const u8* blocks = t.mImage + (y / 4) * ((t.mWidth + 7) / 8) * 32 + (y % 4) * 8;
    u32 x = 0;
#if defined(__SSE2__)
    for (; x + 8 <= t.mWidth; x += 8, blocks += 32)
    {
        // Each byte beside itself, then each pair beside itself.
        const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(blocks));
        const __m128i pairs = _mm_unpacklo_epi8(b, b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_unpacklo_epi16(pairs, pairs));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4), _mm_unpackhi_epi16(pairs, pairs));
    }
#endif
    // The rest, block by block: the k-th texel left lies in block k / 8.
    for (u32 k = 0; x < t.mWidth; ++x, ++k)
    {
        const u8 v = blocks[(k >> 3) * 32 + (k & 7)];
        out[x] = Grey(v, v);
    }
}

namespace
{
// The clear values and the pixel engine's update enables, as the state holds
// them when a copy or clear runs.
struct ClearValues
{
    u32 colour, depth, written;
    bool depthWritten;
};

ClearValues ClearOf(const u32* bp)
{
    const u32 ar = bp[GXBP::kClearAR], gb = bp[GXBP::kClearGB];
    const u32 blend = bp[GXBP::kBlend];
    return {(ar & 255) << 24 | (gb >> 8 & 255) << 16 | (gb & 255) << 8 | (ar >> 8 & 255),
            bp[GXBP::kClearZ] & 0xFFFFFF,
            ((blend >> 3) & 1 ? 0xFFFFFF00u : 0u) | ((blend >> 4) & 1 ? 0xFFu : 0u),
            ((bp[GXBP::kZMode] >> 4) & 1) != 0};
}

// The clear of frame-buffer lines [y0, y1) of a copy's rectangle. It writes
// through the pixel engine's update enables, as the console's does: colour
// only with colour updates on, alpha only with alpha updates on, depth only
// with depth updates on. A depth copy made with colour writes off therefore
// leaves the picture for the colour copy after it.
void ClearLines(const ClearValues& c, u32 left, u32 width, u32 y0, u32 y1)
{
    if (left >= kEfbW)
    {
        return;
    }
    const u32 columns = std::min(width, kEfbW - left);
    for (u32 y = y0; y < y1 && y < kEfbH; ++y)
    {
        u32* line = g_pEfbColour + y * kEfbW + left;
        if (c.written == ~0u)
        {
            std::fill_n(line, columns, c.colour);
        }
        else if (c.written != 0)
        {
            for (u32 x = 0; x < columns; ++x)
            {
                line[x] = (line[x] & ~c.written) | (c.colour & c.written);
            }
        }
        if (c.depthWritten)
        {
            std::fill_n(g_pEfbDepth + y * kEfbW + left, columns, c.depth);
        }
    }
}

// A copy or clear of at most this many frame-buffer pixels runs on the
// calling thread: handing it to the drawing threads costs more than it saves
// (a 64 x 64 copy takes a few microseconds alone). A 128 x 128 copy is
// quicker shared out: its source lines were mostly just drawn by the drawing
// threads, into their own caches, and they are still awake from that run.
constexpr u32 kAlonePixels = 8 * 1024;

// The chunk of rows to share out for `pixels` frame-buffer pixels over `rows`
// rows: all of them when the work is small enough to do alone.
u32 ChunkFor(u32 rows, u32 chunk, u32 pixels)
{
    return pixels <= kAlonePixels ? rows : chunk;
}
} // namespace

void ClearEfb(u32 left, u32 top, u32 width, u32 height)
{
    if (top >= kEfbH)
    {
        return;
    }
    const u32 rows = std::min(height, kEfbH - top);
    const ClearValues clear = ClearOf(g_pState->bp);
    ParallelRows(rows, ChunkFor(rows, 32, rows * std::min(width, kEfbW)),
                 [&](u32 begin, u32 end) { ClearLines(clear, left, width, top + begin, top + end); });
}

namespace
{
u8 Luma(u32 r, u32 g, u32 b)
{
    const double y = 16.0 + 0.257 * r + 0.504 * g + 0.098 * b;
    const s32 v = ToS32(static_cast<float>(y));
    return static_cast<u8>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

u8 ChromaB(u32 r, u32 g, u32 b)
{
    const double v = 128.0 - 0.148 * r - 0.291 * g + 0.439 * b;
    const s32 i = ToS32(static_cast<float>(v));
    return static_cast<u8>(i < 0 ? 0 : (i > 255 ? 255 : i));
}

u8 ChromaR(u32 r, u32 g, u32 b)
{
    const double v = 128.0 + 0.439 * r - 0.368 * g - 0.071 * b;
    const s32 i = ToS32(static_cast<float>(v));
    return static_cast<u8>(i < 0 ? 0 : (i > 255 ? 255 : i));
}

// Colours converted so far, per drawing thread (the conversion is a function
// of the colour alone).
struct YCbCr
{
    u32 mKey; // colour + 1; 0: empty
    u8 mY, mCb, mCr;
};
constexpr u32 kConvertedEntries = 4096;
void* s_pConverted[kMaxThreadBlocks]; // by thread slot, made on a thread's first copy

YCbCr* ConvertedTable()
{
    return static_cast<YCbCr*>(ThreadBlock(s_pConverted, kConvertedEntries * sizeof(YCbCr)));
}

YCbCr Convert(YCbCr* table, u32 r, u32 g, u32 b)
{
    const u32 rgb = r << 16 | g << 8 | b;
    if (table == nullptr)
    {
        return YCbCr{rgb + 1, Luma(r, g, b), ChromaB(r, g, b), ChromaR(r, g, b)};
    }
    YCbCr& e = table[(rgb * 0x9E3779B1u) >> 20];
    if (e.mKey != rgb + 1)
    {
        e = YCbCr{rgb + 1, Luma(r, g, b), ChromaB(r, g, b), ChromaR(r, g, b)};
    }
    return e;
}

// What the display copy does to a frame-buffer colour before it becomes
// YCbCr. The vertical filter weighs the line above by coefficients 0 + 1,
// the line itself by 2 + 3 + 4 and the line below by 5 + 6, in 64ths
// (rounded, at most 255), the lines above and below clamped to the copied
// rectangle. Gamma 1.7 or 2.2 then raises each colour channel c to
// 255 × (c / 255)^(1 / gamma), rounded.
class DisplayFilter
{
public:
    DisplayFilter(const State& s, u32 gamma)
    {
        const u32 w0 = s.bp[GXBP::kCopyVFilter0], w1 = s.bp[GXBP::kCopyVFilter1];
        u32 c[7];
        for (u32 i = 0; i < 7; ++i)
        {
            c[i] = ((i < 4 ? w0 : w1) >> (6 * (i % 4))) & 63;
        }
        mFilter = (s.bp[GXBP::kCopyFilter] >> 1) & 1;
        mAbove = c[0] + c[1];
        mLine = c[2] + c[3] + c[4];
        mBelow = c[5] + c[6];
        mFilter = mFilter && !(mAbove == 0 && mBelow == 0 && mLine == 64);
        mGamma = gamma == GX_GM_1_7 || gamma == GX_GM_2_2;
        const double power = gamma == GX_GM_1_7 ? 1.0 / 1.7 : 1.0 / 2.2;
        for (u32 i = 0; i < 256 && mGamma; ++i)
        {
            const double v = 255.0 * std::pow(double(i) / 255.0, power) + 0.5;
            mTable[i] = u8(v > 255.0 ? 255 : u32(v));
        }
    }

    // The colour at frame-buffer (x, y) of a copy of lines top .. top + height − 1.
    u32 At(u32 x, u32 y, u32 top, u32 height) const
    {
        const u32 last = std::min(top + height - 1, kEfbH - 1);
        y = std::min(y, kEfbH - 1);
        const u32 p = g_pEfbColour[y * kEfbW + x];
        if (!mFilter && !mGamma)
        {
            return p;
        }
        u32 out = p & 0xFFu;
        const u32 above = g_pEfbColour[(y > top ? y - 1 : y) * kEfbW + x];
        const u32 below = g_pEfbColour[(y < last ? y + 1 : y) * kEfbW + x];
        for (u32 shift = 8; shift <= 24; shift += 8)
        {
            u32 v = (p >> shift) & 255;
            if (mFilter)
            {
                v = (((above >> shift) & 255) * mAbove + v * mLine + ((below >> shift) & 255) * mBelow +
                     32) >>
                    6;
                v = v > 255 ? 255 : v;
            }
            out |= u32(mGamma ? mTable[v] : v) << shift;
        }
        return out;
    }

    // Whether a colour depends on the lines above and below.
    bool Filters() const { return mFilter; }

private:
    bool mFilter, mGamma;
    u32 mAbove, mLine, mBelow;
    u8 mTable[256] = {};
};

// The source texel of a copy at destination (x, y): a box of 2 × 2 when halving.
void SourceTexel(u32 left, u32 top, u32 x, u32 y, bool box, u32& rgba, u32& depth)
{
    if (!box)
    {
        const u32 sx = left + x < kEfbW ? left + x : kEfbW - 1, sy = top + y < kEfbH ? top + y : kEfbH - 1;
        rgba = g_pEfbColour[sy * kEfbW + sx];
        depth = g_pEfbDepth[sy * kEfbW + sx];
        return;
    }
    u32 sum[4] = {0, 0, 0, 0};
    u64 zsum = 0;
    for (u32 i = 0; i < 4; ++i)
    {
        u32 sx = left + 2 * x + (i & 1), sy = top + 2 * y + (i >> 1);
        sx = sx < kEfbW ? sx : kEfbW - 1;
        sy = sy < kEfbH ? sy : kEfbH - 1;
        const u32 v = g_pEfbColour[sy * kEfbW + sx];
        for (u32 c = 0; c < 4; ++c)
        {
            sum[c] += (v >> (24 - 8 * c)) & 255;
        }
        zsum += g_pEfbDepth[sy * kEfbW + sx];
    }
    rgba = (sum[0] / 4) << 24 | (sum[1] / 4) << 16 | (sum[2] / 4) << 8 | (sum[3] / 4);
    depth = static_cast<u32>(zsum / 4);
}

// The tiling a copy format is stored in.
u32 CopyLayout(u32 f)
{
    if (f == GX_CTF_R4)
    {
        return GX_TF_I4;
    }
    if (f == GX_CTF_RA4)
    {
        return GX_TF_IA4;
    }
    if (f == GX_CTF_RA8 || f == GX_CTF_RG8 || f == GX_CTF_GB8 || f == GX_TF_Z16)
    {
        return GX_TF_IA8;
    }
    if ((f >= GX_CTF_A8 && f <= GX_CTF_B8) || f == GX_TF_Z8)
    {
        return GX_TF_I8;
    }
    return f == GX_TF_Z24X8 ? GX_TF_RGBA8 : (f & 15);
}

// The tiling of a copy's destination, worked out once per copy: blocks of
// 1 << wShift by 1 << hShift texels of bytes each, lineBlocks to a line.
struct CopyBlocks
{
    u32 format, wShift, hShift, bytes, lineBlocks;
};

CopyBlocks CopyBlocksOf(u32 format, u32 width)
{
    u32 bw, bh, bytes;
    BlockShift(CopyLayout(format & 0x3F), bw, bh, bytes);
    return {format & 0x3F, bw == 8 ? 3u : 2u, bh == 8 ? 3u : 2u, bytes, (width + bw - 1) / bw};
}

// The stored value of a colour in a copy format taken from its channels as
// they are: a channel's byte, or red's and alpha's top four bits (for the 4-bit
// red format, red's whole byte, whose top four bits its texel keeps).
inline u32 ChannelValue(u32 format, u32 rgba)
{
    switch (format)
    {
    case GX_CTF_A8:
        return rgba & 255;
    case GX_CTF_G8:
        return rgba >> 16 & 255;
    case GX_CTF_B8:
        return rgba >> 8 & 255;
    case GX_CTF_RA4:
        return (rgba & 0xF0) | rgba >> 28;
    default: // GX_CTF_R8, GX_CTF_R4
        return rgba >> 24;
    }
}

// Stores one texel at (x, y) of a tiled image.
void StoreTexel(u8* dst, const CopyBlocks& to, u32 x, u32 y, u32 rgba, u32 depth)
{
    const u32 r = rgba >> 24, g = (rgba >> 16) & 255, b = (rgba >> 8) & 255, a = rgba & 255;
    const u32 f = to.format;
    u8* blk = dst + ((y >> to.hShift) * to.lineBlocks + (x >> to.wShift)) * to.bytes;
    const u32 ix = x & ((1u << to.wShift) - 1), iy = y & ((1u << to.hShift) - 1);
    auto lum = [&] { return u32{Luma(r, g, b)}; };
    auto put16 = [&](u32 v)
    {
        blk[iy * 8 + ix * 2] = u8(v >> 8);
        blk[iy * 8 + ix * 2 + 1] = u8(v);
    };
    switch (f)
    {
    case GX_TF_I4:
    case GX_CTF_R4:
    {
        const u32 n = (f == GX_TF_I4 ? lum() : ChannelValue(f, rgba)) >> 4;
        u8& byte = blk[iy * 4 + ix / 2];
        byte = ix & 1 ? u8((byte & 0xF0) | n) : u8((byte & 0x0F) | n << 4);
        return;
    }
    case GX_TF_I8:
        blk[iy * 8 + ix] = u8(lum());
        return;
    case GX_TF_IA4:
        blk[iy * 8 + ix] = u8((a >> 4) << 4 | lum() >> 4);
        return;
    case GX_CTF_RA4:
    case GX_CTF_A8:
    case GX_CTF_R8:
    case GX_CTF_G8:
    case GX_CTF_B8:
        blk[iy * 8 + ix] = u8(ChannelValue(f, rgba));
        return;
    case GX_TF_Z8:
        blk[iy * 8 + ix] = u8(depth >> 16);
        return;
    case GX_TF_IA8:
        put16(a << 8 | lum());
        return;
    case GX_CTF_RA8:
        put16(a << 8 | r);
        return;
    case GX_CTF_RG8:
        put16(r << 8 | g);
        return;
    case GX_CTF_GB8:
        put16(g << 8 | b);
        return;
    case GX_TF_Z16:
        put16(depth >> 8);
        return;
    case GX_TF_RGB565:
        put16((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
        return;
    case GX_TF_RGB5A3:
        put16(a == 255 ? 0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3
                       : (a >> 5) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4);
        return;
    case GX_TF_Z24X8:
    case GX_TF_RGBA8:
    {
        const u32 i = (iy * 4 + ix) * 2;
        const bool z = f == GX_TF_Z24X8;
        blk[i] = u8(z ? 255 : a);
        blk[i + 1] = u8(z ? depth >> 16 : r);
        blk[32 + i] = u8(z ? depth >> 8 : g);
        blk[32 + i + 1] = u8(z ? depth : b);
        return;
    }
    default:
        return;
    }
}

// The colour of a destination texel whose source lies inside the frame buffer,
// column x of the line whose source lines start at s0 (and s1 below it): a
// 2 × 2 box averages each channel, two channels at once 16 bits apart (a sum
// of four is at most 1020).
template <bool kBox> u32 LineColour(const u32* s0, const u32* s1, u32 x)
{
    if constexpr (!kBox)
    {
        return s0[x];
    }
    const u32 a = s0[2 * x], b = s0[2 * x + 1], c = s1[2 * x], d = s1[2 * x + 1];
    constexpr u32 kEven = 0x00FF00FF;
    const u32 even = (a & kEven) + (b & kEven) + (c & kEven) + (d & kEven);
    const u32 odd = (a >> 8 & kEven) + (b >> 8 & kEven) + (c >> 8 & kEven) + (d >> 8 & kEven);
    return (even >> 2 & kEven) | (odd >> 2 & kEven) << 8;
}

// Destination lines [y0, y1) of a copy to a 32-bit format whose source lies
// inside the frame buffer: what SourceTexel and StoreTexel give, a line at a
// time.
template <bool kBox, bool kDepth>
void CopyLines32(u8* out, u32 lineBlocks, u32 left, u32 top, u32 dw, u32 y0, u32 y1)
{
    const u32* source = kDepth ? g_pEfbDepth : g_pEfbColour;
    for (u32 y = y0; y < y1; ++y)
    {
        u8* line = out + (y >> 2) * lineBlocks * 64 + (y & 3) * 8;
        const u32* s0 = source + (top + (kBox ? 2 * y : y)) * kEfbW + left;
        const u32* s1 = s0 + kEfbW;
        // The texel of destination column x, stored at p.
        auto store = [&](u32 x, u8 * p) __attribute__((always_inline))
        {
            u32 v;
            if constexpr (kBox && kDepth)
            {
                v = (s0[2 * x] + s0[2 * x + 1] + s1[2 * x] + s1[2 * x + 1]) / 4;
            }
            else
            {
                v = LineColour<kBox>(s0, s1, x);
            }
            if constexpr (kDepth)
            {
                p[0] = 255;
                p[1] = u8(v >> 16);
            }
            else
            {
                p[0] = u8(v);
                p[1] = u8(v >> 24);
            }
            p[32] = u8(v >> (kDepth ? 8 : 16));
            p[33] = u8(v >> (kDepth ? 0 : 8));
        };
        // A block's four texels of the line, then those of a last block in part.
        u32 x = 0;
        for (; x + 4 <= dw; x += 4, line += 64)
        {
            for (u32 k = 0; k < 4; ++k)
            {
                store(x + k, line + 2 * k);
            }
        }
        for (u32 k = 0; x < dw; ++x, ++k)
        {
            store(x, line + 2 * k);
        }
    }
}

// Destination lines [y0, y1) of a copy to one of those formats whose source
// lies inside the frame buffer: what SourceTexel and StoreTexel give, a line at
// a time. The 8-bit ones are stored in 8 × 4 blocks a byte a texel, the 4-bit
// one in 8 × 8 blocks two texels a byte (the left one in the top bits).
template <bool kBox, u32 kFormat>
void CopyChannelLines(u8* out, u32 lineBlocks, u32 left, u32 top, u32 dw, u32 y0, u32 y1)
{
    constexpr bool kNibbles = kFormat == GX_CTF_R4;
    for (u32 y = y0; y < y1; ++y)
    {
        const u32* s0 = g_pEfbColour + (top + (kBox ? 2 * y : y)) * kEfbW + left;
        const u32* s1 = s0 + kEfbW;
        auto value = [&](u32 x) __attribute__((always_inline))
        {
            return ChannelValue(kFormat, LineColour<kBox>(s0, s1, x));
        };
        // A block's eight texels of the line, then those of a last block in part.
        u32 x = 0;
        if constexpr (kNibbles)
        {
            u8* line = out + (y >> 3) * lineBlocks * 32 + (y & 7) * 4;
            for (; x + 8 <= dw; x += 8, line += 32)
            {
                for (u32 k = 0; k < 4; ++k)
                {
                    line[k] = u8((value(x + 2 * k) >> 4) << 4 | value(x + 2 * k + 1) >> 4);
                }
            }
            for (u32 k = 0; x < dw; x += 2, ++k)
            {
                line[k] = u8((value(x) >> 4) << 4 | (x + 1 < dw ? value(x + 1) >> 4 : 0));
            }
        }
        else
        {
            u8* line = out + (y >> 2) * lineBlocks * 32 + (y & 3) * 8;
            for (; x + 8 <= dw; x += 8, line += 32)
            {
                for (u32 k = 0; k < 8; ++k)
                {
                    line[k] = u8(value(x + k));
                }
            }
            for (u32 k = 0; x < dw; ++x, ++k)
            {
                line[k] = u8(value(x));
            }
        }
    }
}

using LineCopy = void (*)(u8* out, u32 lineBlocks, u32 left, u32 top, u32 dw, u32 y0, u32 y1);

template <u32 kFormat> LineCopy ChannelLines(bool box)
{
    return box ? &CopyChannelLines<true, kFormat> : &CopyChannelLines<false, kFormat>;
}

// The line copy of a format taken from the colour's channels as they are; null
// for any other format.
LineCopy ChannelLinesOf(u32 format, bool box)
{
    switch (format)
    {
    case GX_CTF_R4:
        return ChannelLines<GX_CTF_R4>(box);
    case GX_CTF_RA4:
        return ChannelLines<GX_CTF_RA4>(box);
    case GX_CTF_A8:
        return ChannelLines<GX_CTF_A8>(box);
    case GX_CTF_R8:
        return ChannelLines<GX_CTF_R8>(box);
    case GX_CTF_G8:
        return ChannelLines<GX_CTF_G8>(box);
    case GX_CTF_B8:
        return ChannelLines<GX_CTF_B8>(box);
    default:
        return nullptr;
    }
}

// Whether a texture copy's source lies inside the frame buffer: then each
// destination line reads source lines of its own (none clamped to an edge).
bool CopyInside(u32 left, u32 top, u32 dw, u32 dh, bool box)
{
    return left + (box ? 2 * dw : dw) <= kEfbW && top + (box ? 2 * dh : dh) <= kEfbH;
}

// Destination lines [y0, y1) of a texture copy.
void CopyLines(u8* out, const CopyBlocks& to, u32 left, u32 top, u32 dw, u32 dh, bool box, u32 y0, u32 y1)
{
    const bool inside = CopyInside(left, top, dw, dh, box);
    if (inside && (to.format == GX_TF_RGBA8 || to.format == GX_TF_Z24X8) && !g_bGeneralPaths)
    {
        const bool depth = to.format == GX_TF_Z24X8;
        auto copy = box ? (depth ? &CopyLines32<true, true> : &CopyLines32<true, false>)
                        : (depth ? &CopyLines32<false, true> : &CopyLines32<false, false>);
        copy(out, to.lineBlocks, left, top, dw, y0, y1);
        return;
    }
    const LineCopy channels = inside && !g_bGeneralPaths ? ChannelLinesOf(to.format, box) : nullptr;
    if (channels != nullptr)
    {
        channels(out, to.lineBlocks, left, top, dw, y0, y1);
        return;
    }
    if (inside && !box && to.format == GX_TF_I8 && !g_bGeneralPaths)
    {
        // Intensity of each source colour; a colour like the one before gives
        // the same byte (silhouettes and masks are mostly runs of one colour).
        for (u32 y = y0; y < y1; ++y)
        {
            u8* line = out + (y >> 2) * to.lineBlocks * 32 + (y & 3) * 8;
            const u32* source = g_pEfbColour + (top + y) * kEfbW + left;
            u32 last = ~source[0];
            u8 luma = 0;
            auto texel = [&](u32 x)
            {
                const u32 v = source[x];
                if (v != last)
                {
                    last = v;
                    luma = Luma(v >> 24, (v >> 16) & 255, (v >> 8) & 255);
                }
                line[(x >> 3) * 32 + (x & 7)] = luma;
            };
            u32 x = 0;
#if defined(__SSE2__)
            // A block's eight texels of the line at once where their colours
            // are all the last one.
            for (; x + 8 <= dw; x += 8)
            {
                const __m128i was = _mm_set1_epi32(static_cast<int>(last));
                const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
                const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x + 4));
                if (_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi32(lo, was), _mm_cmpeq_epi32(hi, was))) ==
                    0xFFFF)
                {
                    std::memset(line + (x >> 3) * 32, luma, 8);
                    continue;
                }
                for (u32 k = 0; k < 8; ++k)
                {
                    texel(x + k);
                }
            }
#endif
            for (; x < dw; ++x)
            {
                texel(x);
            }
        }
        return;
    }
    for (u32 y = y0; y < y1; ++y)
    {
        for (u32 x = 0; x < dw; ++x)
        {
            u32 rgba, depth;
            SourceTexel(left, top, x, y, box, rgba, depth);
            StoreTexel(out, to, x, y, rgba, depth);
        }
    }
}

// The bytes a copy writes into, as a range of console memory: null when the
// range is not inside it.
struct CopyRange
{
    u8* mOut;
    u32 mBytes;
};

// The texture copy's layout: blocks across, in a line of the destination and
// lines of blocks.
struct TextureCopyLayout
{
    u32 dw, dh, stride, bw, bh, blockBytes, across, lineBlocks, lines, bytes;
    TextureCopyLayout(const State& s, u32 control, u32 width, u32 height)
    {
        const u32 format = (control >> 3) & 63;
        const bool box = (control >> 2) & 1;
        dw = box ? width / 2 : width;
        dh = box ? height / 2 : height;
        // The destination's width sets the line stride, as the console's
        // copy does: a copy narrower than its destination fills the left
        // part of each line of blocks and leaves the rest as it was (a tile
        // of a wider texture). It is never narrower than the copy.
        stride = std::max(dw, (s.bp[GXBP::kCopyDstSize] & 0x3FF) + 1);
        BlockShift(CopyLayout(format), bw, bh, blockBytes);
        across = (std::max(dw, 1u) + bw - 1) / bw;
        lineBlocks = (stride + bw - 1) / bw;
        lines = (std::max(dh, 1u) + bh - 1) / bh;
        bytes = ((lines - 1) * lineBlocks + across) * blockBytes;
    }
};

// The display copy's layout: the line stride and the lines written.
struct DisplayCopyLayout
{
    u32 dw, stride, scale, lines;
    DisplayCopyLayout(const State& s, u32 height)
    {
        dw = s.bp[GXBP::kDispDst] & 0x3FF;
        stride = ((dw + 15) & ~15u) * 2;
        scale = s.bp[GXBP::kDispYScale] < 256 ? 256 : s.bp[GXBP::kDispYScale];
        lines = height * scale / 256;
    }
};

CopyRange CopyRangeOf(const State& s, u32 control)
{
    const u32 wh = s.bp[GXBP::kCopySrcWH];
    const u32 width = (wh & 0x3FF) + 1, height = ((wh >> 10) & 0x3FF) + 1;
    const u32 dst = s.bp[GXBP::kCopyDst] << 5;
    u32 bytes = 0;
    if (control & 1)
    {
        const DisplayCopyLayout d(s, height);
        bytes = d.stride * d.lines;
    }
    else
    {
        bytes = TextureCopyLayout(s, control, width, height).bytes;
    }
    return CopyRange{TranslateWritable(dst, bytes), bytes};
}

// A copy done before: what the frame buffer held, the state, what it left in
// memory and in the frame buffer.
struct CopyRecord
{
    u64 mBefore = 0, mAfter = 0; // frame-buffer pictures; mBefore 0: no record
    u64 mUsed = 0;
    u32 mControl = 0;
    u32 mBp[256] = {};
    CopyRange mRange{};
    KeptBytes mLeft;
};
constexpr u32 kCopyRecords = 8;
CopyRecord s_Copies[kCopyRecords];
u64 s_CopyClock = 0;

// A record of this copy on what the frame buffer holds now, whose bytes the
// destination still holds: the frame buffer then holds what it left.
bool CopyRepeats(const State& s, u32 control, const CopyRange& range)
{
    const u64 before = EfbName();
    if (!g_bRepeats || before == 0 || range.mOut == nullptr)
    {
        return false;
    }
    for (CopyRecord& r : s_Copies)
    {
        if (r.mBefore == before && r.mControl == control && r.mRange.mOut == range.mOut &&
            r.mRange.mBytes == range.mBytes && std::memcmp(r.mBp, s.bp, sizeof r.mBp) == 0 &&
            r.mLeft.Same() && EfbBecomes(r.mAfter))
        {
            r.mUsed = ++s_CopyClock;
            ++g_Counters.mRepeats;
            return true;
        }
    }
    return false;
}

void CopyNow(u32 control);

// A texture copy as the state asks for it when its command runs: its lines
// need nothing more of the state, so they can be done after the processor
// has gone on.
struct TextureCopy
{
    u8* out;
    CopyBlocks to;
    ClearValues clearValues;
    u32 left, top, width, height, dw, dh, bh, blockBytes, across, lineBlocks, lines, bytes, chunk;
    bool box, clearLines;

    // Lines of blocks [begin, end): apart in memory, so shared out among the
    // drawing threads. Where the source lies inside the frame buffer, a
    // thread clears the source lines it has copied (the last also those no
    // destination line reads).
    void Lines(u32 begin, u32 end) const
    {
        for (u32 line = begin; line < end; ++line)
        {
            std::memset(out + line * lineBlocks * blockBytes, 0, across * blockBytes);
        }
        const u32 y0 = std::min(begin * bh, dh), y1 = std::min(end * bh, dh);
        CopyLines(out, to, left, top, dw, dh, box, y0, y1);
        if (clearLines)
        {
            const u32 rows = box ? 2 : 1;
            ClearLines(clearValues, left, width, top + y0 * rows,
                       end >= lines ? top + height : top + y1 * rows);
        }
    }
};

// False when the destination is not inside console memory (copy.bytes says
// its size).
bool PlanTextureCopy(const State& s, u32 control, TextureCopy& copy)
{
    const u32 tl = s.bp[GXBP::kCopySrcTL], wh = s.bp[GXBP::kCopySrcWH];
    copy.left = tl & 0x3FF;
    copy.top = (tl >> 10) & 0x3FF;
    copy.width = (wh & 0x3FF) + 1;
    copy.height = ((wh >> 10) & 0x3FF) + 1;
    copy.box = (control >> 2) & 1;
    const u32 format = (control >> 3) & 63;
    const TextureCopyLayout layout(s, control, copy.width, copy.height);
    copy.dw = layout.dw;
    copy.dh = layout.dh;
    copy.bh = layout.bh;
    copy.blockBytes = layout.blockBytes;
    copy.across = layout.across;
    copy.lineBlocks = layout.lineBlocks;
    copy.lines = layout.lines;
    copy.bytes = layout.bytes;
    copy.out = TranslateWritable(s.bp[GXBP::kCopyDst] << 5, copy.bytes);
    copy.to = CopyBlocksOf(format, layout.stride);
    copy.clearValues = ClearOf(s.bp);
    copy.clearLines = ((control >> 1) & 1) && CopyInside(copy.left, copy.top, copy.dw, copy.dh, copy.box) &&
                      !g_bGeneralPaths;
    copy.chunk = ChunkFor(copy.lines, 8, copy.width * copy.height);
    return copy.out != nullptr;
}

// The texture copies waiting for the drawing threads or with them
// (PlanLaterCopy), by slot.
TextureCopy s_LaterCopies[kLaterCopySlots];
} // namespace

bool PlanLaterCopy(u32 control, u32 slot, LaterCopy& later)
{
    const State& s = *g_pState;
    const bool clear = (control >> 1) & 1;
    TextureCopy& copy = s_LaterCopies[slot];
    if ((control & 1) != 0 || g_bRepeats || !PlanTextureCopy(s, control, copy) || (clear && !copy.clearLines))
    {
        return false;
    }
    // With repeats off the run before it has already left the frame buffer
    // nameless, so its clear changes nothing more there.
    later.mOut = copy.out;
    later.mBytes = copy.bytes;
    later.mLines = copy.lines;
    later.mSlot = slot;
    later.mChunk = RowChunk(copy.lines, copy.chunk); // as ParallelRows shares them
    // A copy reaching past the frame buffer is taken to read all of it.
    const bool inside = CopyInside(copy.left, copy.top, copy.dw, copy.dh, copy.box) &&
                        copy.left + copy.width <= kEfbW && copy.top + copy.height <= kEfbH;
    later.mSource[0] = inside ? copy.left : 0;
    later.mSource[1] = inside ? copy.top : 0;
    later.mSource[2] = inside ? copy.left + copy.width : kEfbW;
    later.mSource[3] = inside ? copy.top + copy.height : kEfbH;
    return true;
}

void LaterCopyLines(const LaterCopy& later, u32 begin, u32 end)
{
    s_LaterCopies[later.mSlot].Lines(begin, end);
}

void ExecuteCopy(u32 control)
{
    const State& s = *g_pState;
    const CopyRange range = CopyRangeOf(s, control);
    if (CopyRepeats(s, control, range))
    {
        return;
    }
    // A copy from a named picture is recorded (a run before it was).
    const u64 before = g_bRepeats && range.mOut != nullptr ? EfbName() : 0;
    EfbLive();
    CopyNow(control);
    const bool clear = (control >> 1) & 1;
    if (clear)
    {
        EfbChanged(before != 0);
    }
    if (before == 0)
    {
        return;
    }
    CopyRecord* r = &s_Copies[0];
    for (CopyRecord& other : s_Copies)
    {
        r = other.mUsed < r->mUsed ? &other : r;
    }
    r->mBefore = 0;
    r->mAfter = EfbName();
    r->mLeft.Clear();
    if (r->mAfter == 0 || !r->mLeft.Add(range.mOut, range.mBytes))
    {
        return;
    }
    r->mControl = control;
    std::memcpy(r->mBp, s.bp, sizeof r->mBp);
    r->mRange = range;
    r->mBefore = before;
    r->mUsed = ++s_CopyClock;
}

namespace
{
void CopyNow(u32 control)
{
    const State& s = *g_pState;
    const u32 tl = s.bp[GXBP::kCopySrcTL], wh = s.bp[GXBP::kCopySrcWH];
    const u32 left = tl & 0x3FF, top = (tl >> 10) & 0x3FF;
    const u32 width = (wh & 0x3FF) + 1, height = ((wh >> 10) & 0x3FF) + 1;
    const u32 dst = s.bp[GXBP::kCopyDst] << 5;
    const bool display = control & 1, clear = (control >> 1) & 1;
    bool clearLines = false; // cleared with the copy
    if (display)
    {
        const DisplayCopyLayout layout(s, height);
        const u32 dw = layout.dw, stride = layout.stride, scale = layout.scale, lines = layout.lines;
        u8* out = TranslateWritable(dst, stride * lines);
        if (out == nullptr)
        {
            ++g_Counters.mBadAddress;
            Trace("display copy to 0x%08X (%u lines) outside console memory", dst, lines);
        }
        else
        {
            const DisplayFilter filter(s, (control >> 9) & 3);
            const ClearValues clearValues = ClearOf(s.bp);
            // Lines are independent of each other: they are shared out among
            // the drawing threads. Where each line reads its own source line
            // alone (no vertical filter, no scaling, inside the frame buffer),
            // a thread clears the lines it has copied.
            clearLines = clear && !filter.Filters() && scale == 256 && top + height <= kEfbH;
            ParallelRows(lines, ChunkFor(lines, 16, lines * dw),
                         [&](u32 begin, u32 end)
                         {
                             YCbCr* table = ConvertedTable();
                             // A pair of colours like the one before gives its bytes.
                             bool paired = false;
                             u32 pair[2] = {};
                             u8 pairBytes[4] = {};
                             for (u32 y = begin; y < end; ++y)
                             {
                                 const u32 sy = top + y * 256 / scale;
                                 for (u32 x = 0; x + 1 < width + 1 && x < dw; x += 2)
                                 {
                                     const u32 sx0 = left + x < kEfbW ? left + x : kEfbW - 1;
                                     const u32 sx1 = left + x + 1 < kEfbW ? left + x + 1 : kEfbW - 1;
                                     const u32 p0 = filter.At(sx0, sy, top, height);
                                     const u32 p1 = filter.At(sx1, sy, top, height);
                                     u8* q = out + y * stride + x * 2;
                                     if (paired && p0 == pair[0] && p1 == pair[1])
                                     {
                                         std::memcpy(q, pairBytes, 4);
                                         continue;
                                     }
                                     paired = !g_bGeneralPaths;
                                     pair[0] = p0;
                                     pair[1] = p1;
                                     const u32 r0 = p0 >> 24, g0 = (p0 >> 16) & 255, b0 = (p0 >> 8) & 255;
                                     const u32 r1 = p1 >> 24, g1 = (p1 >> 16) & 255, b1 = (p1 >> 8) & 255;
                                     const YCbCr mean =
                                         Convert(table, (r0 + r1) / 2, (g0 + g1) / 2, (b0 + b1) / 2);
                                     q[0] = Convert(table, r0, g0, b0).mY;
                                     q[1] = mean.mCb;
                                     q[2] = Convert(table, r1, g1, b1).mY;
                                     q[3] = mean.mCr;
                                     std::memcpy(pairBytes, q, 4);
                                 }
                             }
                             if (clearLines)
                             {
                                 ClearLines(clearValues, left, width, top + begin, top + end);
                             }
                         });
        }
    }
    else
    {
        TextureCopy copy;
        if (!PlanTextureCopy(s, control, copy))
        {
            ++g_Counters.mBadAddress;
            Trace("texture copy to 0x%08X (%u bytes) outside console memory", dst, copy.bytes);
        }
        else
        {
            clearLines = copy.clearLines;
            ParallelRows(copy.lines, copy.chunk, [&copy](u32 begin, u32 end) { copy.Lines(begin, end); });
        }
    }
    if (clear && !clearLines)
    {
        ClearEfb(left, top, width, height);
    }
}
} // namespace
} // namespace GXDetail

u32 GXHostDecodeTexel(const void* image, u32 width, u32 height, u32 format, const u8* palette,
                      u32 paletteEntries, u32 paletteFormat, u32 x, u32 y)
{
    std::vector<u16> table(palette != nullptr ? 0x4000 : 0, 0);
    for (u32 i = 0; palette != nullptr && i < paletteEntries && i < table.size(); ++i)
    {
        table[i] = static_cast<u16>(palette[i * 2] << 8 | palette[i * 2 + 1]);
    }
    GXDetail::TexMap map{};
    map.mImage = static_cast<const u8*>(image);
    map.mImageBytes = GXDetail::TexBytes(width, height, format);
    map.mWidth = width;
    map.mHeight = height;
    map.mFormat = format;
    map.mTlut = table.empty() ? nullptr : table.data();
    map.mTlutFormat = paletteFormat;
    return x < width && y < height ? GXDetail::FetchTexel(map, x, y) : 0;
}
