/*
 * Builds images and palettes in console memory, draws them through texture map 0, and compares the
 * frame buffer with colours worked out from the same bytes. Tile puts a row-major image into tile
 * order, the small decoders give the colour expected from the untiled bytes, and Six reduces it to
 * what a six-bit frame buffer keeps. The copy tests go the other way: they poke pixels, copy them
 * to memory, and check the bytes written or the pixels cleared. Textures and palettes must be
 * loaded before the draw that reads them, and GXFlush must come before pixels or copied bytes are
 * looked at.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/gx/GXTestScene.h"

namespace
{
// Tiles a row-major image of bpp bits a texel as the texture memory holds it.
std::vector<u8> Tile(const std::vector<u8>& src, u32 w, u32 h, u32 bpp)
{
    // Bytes in a source row. The width must fill whole bytes, so a 4-bit image needs an even one.
    const u32 pitch = w * bpp / 8;
    // The size depends on the tile layout alone, so one format stands for its whole depth. It is
    // rounded up to whole tiles, and bytes that no texel fills stay zero.
    std::vector<u8> out(GXGetTexBufferSize(u16(w), u16(h),
                                           bpp == 4    ? GX_TF_I4
                                           : bpp == 8  ? GX_TF_I8
                                           : bpp == 16 ? GX_TF_IA8
                                                       : GX_TF_RGBA8,
                                           false, 0));
    for (u32 y = 0; y < h; ++y)
    {
        for (u32 c = 0; c < pitch; ++c)
        {
            const u8 v = src[y * pitch + c];
            switch (bpp)
            {
            case 32:
            {
                // A 32-bit tile is 4 × 4 texels in 64 bytes, and 16 source bytes cross one tile.
                const u32 block = (y / 4) * ((w + 3) / 4) + c / 16;
                // The tile's first 32 bytes hold bytes 0 and 1 of its 16 texels, the last 32 hold
                // bytes 2 and 3. For y = 1, c = 6 (texel 1, byte 2) this is 8 + 2 + 0 + 32 = 42.
                const u32 inside = (y % 4) * 8 + ((c / 4) % 4) * 2 + (c % 2) + ((c % 4) >= 2 ? 32 : 0);
                out[block * 64 + inside] = v;
                break;
            }
            case 16:
                // Tiles of 4 × 4 texels, 32 bytes with 8 to a row.
                out[((y / 4) * ((w + 3) / 4) + c / 8) * 32 + (y % 4) * 8 + c % 8] = v;
                break;
            case 8:
                // The same 8 bytes to a row, but they are 8 texels, so the count of tiles across
                // rounds up by 8 instead of 4.
                out[((y / 4) * ((w + 7) / 8) + c / 8) * 32 + (y % 4) * 8 + c % 8] = v;
                break;
            default:
                // Tiles of 8 × 8 texels with 4 bytes to a row. At width 16, y = 9 and c = 5 give
                // tile 1 * 2 + 1 = 3 and byte 3 * 32 + 4 + 1 = 101.
                out[((y / 8) * ((w + 7) / 8) + c / 4) * 32 + (y % 8) * 4 + c % 4] = v;
                break;
            }
        }
    }
    return out;
}

// Widens five bits to eight by repeating the top bits below: 31 gives 255 and 16 gives 132. A
// value above 31 would spill into the neighbouring component.
u32 E5(u32 v)
{
    return (v << 3) | (v >> 2);
}

// Colours here are packed as the peeks return them: red in the top byte, alpha in the lowest.
u32 Grey(u32 i, u32 a)
{
    return i << 24 | i << 16 | i << 8 | a;
}

u32 From565(u32 v)
{
    // Green has six bits and repeats its top two: 63 gives 252 | 3 = 255. So 0x07E0 becomes
    // 0x00FF00FF.
    return E5(v >> 11) << 24 | ((((v >> 5) & 63) << 2) | (((v >> 5) & 63) >> 4)) << 16 | E5(v & 31) << 8 |
           255;
}

u32 From5A3(u32 v)
{
    // The top bit chooses the layout: set, five bits a colour and opaque; clear, three bits of
    // alpha and four a colour.
    if (v & 0x8000)
    {
        return E5((v >> 10) & 31) << 24 | E5((v >> 5) & 31) << 16 | E5(v & 31) << 8 | 255;
    }
    const u32 a = (v >> 12) & 7;
    // Times 17 repeats a four-bit value in both halves of the byte. 0x3F00 has alpha 3, which
    // widens to 96 | 12 | 1 = 109, and red 15, giving 0xFF00006D.
    return ((v >> 8) & 15) * 17 << 24 | ((v >> 4) & 15) * 17 << 16 | (v & 15) * 17 << 8 |
           (a << 5 | a << 2 | a >> 1);
}

class GXTexture : public GXScene
{
protected:
    // Draws the texture in map 0 at w × h pixels from (x0, 0): one texel a
    // pixel when w × h is the texture's size.
    void DrawTextured(u32 w, u32 h, u32 x0 = 0)
    {
        // The vertices carry no colour, and GX_REPLACE passes the texel on alone, so what reaches
        // the frame buffer comes from the texture only.
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
        GXSetNumTexGens(1);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
        // This format keeps six bits a component, which is why expected texels go through Six.
        GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
        GXBegin(GX_QUADS, GX_VTXFMT1, 4);
        // x0 moves the quad, not its coordinates. At the texture's own size the centre of pixel x
        // falls on the centre of texel x, so nearest sampling gives that very texel.
        const float fx = float(x0), fw = float(x0 + w), fh = float(h);
        GXPosition3f32(fx, 0, -0.5f);
        GXTexCoord2f32(0, 0);
        GXPosition3f32(fw, 0, -0.5f);
        GXTexCoord2f32(1, 0);
        GXPosition3f32(fw, fh, -0.5f);
        GXTexCoord2f32(1, 1);
        GXPosition3f32(fx, fh, -0.5f);
        GXTexCoord2f32(0, 1);
        // The draw has run by the time this returns, so callers may peek at once or overwrite the
        // image.
        GXFlush();
    }
    static u32 Six(u32 rgba)
    {
        u32 out = 0;
        for (u32 sh = 0; sh < 32; sh += 8)
        {
            // Drops the low two bits and refills them from the top two: 0x80 becomes 0x82, while 0
            // and 255 stay as they are.
            const u32 c = ((rgba >> sh) & 255) >> 2;
            out |= ((c << 2) | (c >> 4)) << sh;
        }
        return out;
    }
};

TEST(GXTiling, SizesAndTheThirtyTwoBitPermutation)
{
    // Sizes count whole tiles: 10 × 10 takes 2 × 2 tiles of I4, 2 × 3 of I8 and 3 × 3 of the
    // 16-bit and 32-bit formats, at 32 bytes a tile and 64 for RGBA8.
    EXPECT_EQ(GXGetTexBufferSize(10, 10, GX_TF_I4, false, 0), 128u);
    EXPECT_EQ(GXGetTexBufferSize(10, 10, GX_TF_I8, false, 0), 192u);
    EXPECT_EQ(GXGetTexBufferSize(10, 10, GX_TF_RGB565, false, 0), 288u);
    EXPECT_EQ(GXGetTexBufferSize(10, 10, GX_TF_RGBA8, false, 0), 576u);
    // The 8 × 8 level takes four tiles; the 4 × 4, 2 × 2 and 1 × 1 levels take a whole tile each.
    EXPECT_EQ(GXGetTexBufferSize(8, 8, GX_TF_RGB565, true, 3), 128u + 32u + 32u + 32u);
    std::vector<u8> src(256);
    for (u32 i = 0; i < 256; ++i)
    {
        // Each byte's value is its own source offset, so the tiled bytes name where they came
        // from.
        src[i] = u8(i);
    }
    const std::vector<u8> t = Tile(src, 8, 8, 32);
    // Bytes 0 and 1 of the four texels in row 0, then in row 1, which starts at 0x20 because a row
    // is 32 bytes.
    const u8 first[16] = {0x00, 0x01, 0x04, 0x05, 0x08, 0x09, 0x0c, 0x0d,
                          0x20, 0x21, 0x24, 0x25, 0x28, 0x29, 0x2c, 0x2d};
    const u8 second[16] = {0x02, 0x03, 0x06, 0x07, 0x0a, 0x0b, 0x0e, 0x0f,
                           0x22, 0x23, 0x26, 0x27, 0x2a, 0x2b, 0x2e, 0x2f};
    EXPECT_EQ(std::memcmp(t.data(), first, 16), 0);
    EXPECT_EQ(std::memcmp(t.data() + 32, second, 16), 0);
}

struct FormatCase
{
    const char* mName;
    u32 mFormat;
    u32 mBpp;
    // Gets the untiled row, the texel's place in it and the palette in host order; returns the
    // full eight-bit colour, before Six.
    u32 (*mTexel)(const u8* row, u32 x, const u16* palette);
};

TEST_F(GXTexture, EveryFormatSamplesBackExactly)
{
    // Static, so the arena is asked once even if the test is repeated. The size fits the widest
    // case, 32 bits a texel.
    static u8* s_pImage = static_cast<u8*>(GXTestAlloc(16 * 16 * 4));
    static u8* s_pPalette = static_cast<u8*>(GXTestAlloc(16384 * 2));
    std::vector<u16> palette(16384);
    // 16384 entries are as many as C14X2's 14-bit indices can reach; C4 and C8 use the first 16
    // and 256.
    for (u32 i = 0; i < 16384; ++i)
    {
        palette[i] = u16(i * 40503u + 7);
        // Console memory holds the high byte first, while the vector keeps host order for the
        // decoders.
        s_pPalette[2 * i] = u8(palette[i] >> 8);
        s_pPalette[2 * i + 1] = u8(palette[i]);
    }
    const FormatCase cases[] = {
        {"I4", GX_TF_I4, 4,
         [](const u8* r, u32 x, const u16*)
         {
             // The left texel of a pair sits in the high half of the byte.
             const u32 n = x & 1 ? r[x / 2] & 15 : r[x / 2] >> 4;
             return Grey(n * 17, n * 17);
         }},
        {"I8", GX_TF_I8, 8, [](const u8* r, u32 x, const u16*) { return Grey(r[x], r[x]); }},
        {"IA4", GX_TF_IA4, 8,
         [](const u8* r, u32 x, const u16*) { return Grey((r[x] & 15) * 17u, (r[x] >> 4) * 17u); }},
        {"IA8", GX_TF_IA8, 16, [](const u8* r, u32 x, const u16*) { return Grey(r[2 * x + 1], r[2 * x]); }},
        {"RGB565", GX_TF_RGB565, 16,
         [](const u8* r, u32 x, const u16*) { return From565(u32(r[2 * x]) << 8 | r[2 * x + 1]); }},
        {"RGB5A3", GX_TF_RGB5A3, 16,
         [](const u8* r, u32 x, const u16*) { return From5A3(u32(r[2 * x]) << 8 | r[2 * x + 1]); }},
        {"RGBA8", GX_TF_RGBA8, 32,
         [](const u8* r, u32 x, const u16*)
         { return u32(r[4 * x + 1]) << 24 | u32(r[4 * x + 2]) << 16 | u32(r[4 * x + 3]) << 8 | r[4 * x]; }},
        {"C4 (RGB5A3 palette)", GX_TF_C4, 4,
         [](const u8* r, u32 x, const u16* p) { return From5A3(p[x & 1 ? r[x / 2] & 15 : r[x / 2] >> 4]); }},
        {"C8 (RGB5A3 palette)", GX_TF_C8, 8,
         [](const u8* r, u32 x, const u16* p) { return From5A3(p[r[x]]); }},
        {"C14X2 (RGB5A3 palette)", GX_TF_C14X2, 16,
         [](const u8* r, u32 x, const u16* p)
         { return From5A3(p[(u32(r[2 * x]) << 8 | r[2 * x + 1]) & 0x3FFF]); }},
    };
    GXTlutObj tlut;
    GXInitTlutObj(&tlut, s_pPalette, GX_TL_RGB5A3, 16384);
    // Loaded once, ahead of the loop: the indexed cases share it, and no other case replaces it.
    GXLoadTlut(&tlut, GX_TLUT0);
    for (const FormatCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        const u32 w = 16, h = 16, pitch = w * c.mBpp / 8;
        std::vector<u8> src(pitch * h);
        for (u32 i = 0; i < src.size(); ++i)
        {
            src[i] = u8(i * 131u + 17u);
        }
        const std::vector<u8> tiled = Tile(src, w, h, c.mBpp);
        // Each case reuses the same address, so its draw must see the new bytes and not texels
        // kept from the case before.
        std::memcpy(s_pImage, tiled.data(), tiled.size());
        GXTexObj obj;
        // Indexed formats need the initialiser that names a palette slot. The test relies on C4,
        // C8 and C14X2 being neighbouring values.
        if (c.mFormat >= GX_TF_C4 && c.mFormat <= GX_TF_C14X2)
        {
            GXInitTexObjCI(&obj, s_pImage, u16(w), u16(h), GXCITexFmt(c.mFormat), GX_CLAMP, GX_CLAMP, false,
                           GX_TLUT0);
        }
        else
        {
            GXInitTexObj(&obj, s_pImage, u16(w), u16(h), GXTexFmt(c.mFormat), GX_CLAMP, GX_CLAMP, false);
        }
        GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, false, false, GX_ANISO_1);
        GXLoadTexObj(&obj, GX_TEXMAP0);
        DrawTextured(w, h);
        u32 wrong = 0;
        for (u32 y = 0; y < h; ++y)
        {
            for (u32 x = 0; x < w; ++x)
            {
                const u32 want = Six(c.mTexel(&src[y * pitch], x, palette.data()));
                // Counted rather than expected pixel by pixel, so a broken format reports one
                // failure instead of up to 256.
                wrong += GXHostPeekColour(x, y) != want;
            }
        }
        EXPECT_EQ(wrong, 0u);
    }
}

// A 4-bit indexed texture of indices 0 and 15 only, its palette black and
// white at those entries and red at every other: filtered at twice its size,
// every pixel is a blend of black and white (the filter mixes colours looked
// up per texel, never the indices).
TEST_F(GXTexture, FilteredIndexedTexelsBlendOnlyTheirOwnEntries)
{
    static u8* s_pImage = static_cast<u8*>(GXTestAlloc(32));
    static u8* s_pPalette = static_cast<u8*>(GXTestAlloc(32));
    for (u32 i = 0; i < 16; ++i)
    {
        // The red entries are bait: a filter that averaged indices 0 and 15 would land on one of
        // them and give a pixel that is not grey.
        const u16 v = i == 0 ? 0x0000 : i == 15 ? 0xFFFF : 0xF800;
        s_pPalette[2 * i] = u8(v >> 8);
        s_pPalette[2 * i + 1] = u8(v);
    }
    std::vector<u8> src(8 * 4);
    for (u32 y = 0; y < 8; ++y)
    {
        // 0xF0 is the index pair 15, 0 and 0x0F the pair 0, 15. Swapping them on alternate rows
        // makes a checkerboard on the left half; the right half is white above and black below.
        src[y * 4 + 0] = src[y * 4 + 1] = y % 2 ? 0x0F : 0xF0;
        src[y * 4 + 2] = src[y * 4 + 3] = y < 4 ? 0xFF : 0x00;
    }
    const std::vector<u8> tiled = Tile(src, 8, 8, 4);
    std::memcpy(s_pImage, tiled.data(), tiled.size());
    GXTlutObj tlut;
    GXInitTlutObj(&tlut, s_pPalette, GX_TL_RGB565, 16);
    // Slot 1 must match the last argument of GXInitTexObjCI below.
    GXLoadTlut(&tlut, 1);
    GXTexObj obj;
    GXInitTexObjCI(&obj, s_pImage, 8, 8, GX_TF_C4, GX_REPEAT, GX_REPEAT, false, 1);
    GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0, 0, 0, false, false, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    DrawTextured(16, 16);
    u32 notGrey = 0, mixed = 0;
    for (u32 y = 0; y < 16; ++y)
    {
        for (u32 x = 0; x < 16; ++x)
        {
            const u32 c = Rgb(x, y);
            notGrey += (c >> 24) != ((c >> 16) & 255) || (c >> 24) != ((c >> 8) & 255);
            // Counts greys strictly between black and white, which nearest sampling could not
            // produce.
            mixed += (c >> 24) != 0 && (c >> 24) != 0xFF;
        }
    }
    EXPECT_EQ(notGrey, 0u);
    EXPECT_GT(mixed, 0u); // filtered, not nearest
}

// Palettes load in command order: a draw queued before a palette is loaded
// again (here from the same address, its contents changed) keeps the colours
// it was drawn with; the next draw sees the new ones.
TEST_F(GXTexture, APaletteLoadedAgainAffectsOnlyLaterDraws)
{
    static u8* s_pImage = static_cast<u8*>(GXTestAlloc(32));
    static u8* s_pPalette = static_cast<u8*>(GXTestAlloc(32));
    std::memset(s_pImage, 0x11, 32); // every texel index 1
    GXTexObj obj;
    GXInitTexObjCI(&obj, s_pImage, 8, 8, GX_TF_C4, GX_CLAMP, GX_CLAMP, false, GX_TLUT0);
    GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, false, false, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    const u16 colours[3] = {0xF800, 0x07E0, 0x001F}; // red, green, blue
    for (u32 i = 0; i < 3; ++i)
    {
        // Bytes 2 and 3 are entry 1, the one index the image uses. The texture object stays
        // loaded; only the palette changes.
        s_pPalette[2] = u8(colours[i] >> 8);
        s_pPalette[3] = u8(colours[i]);
        GXTlutObj tlut;
        GXInitTlutObj(&tlut, s_pPalette, GX_TL_RGB565, 16);
        GXLoadTlut(&tlut, GX_TLUT0);
        DrawTextured(8, 8, 16 * i);
    }
    // Looked at after the last load, so the first two squares must have kept their own palettes.
    // The squares start at x = 0, 16 and 32.
    EXPECT_EQ(Rgb(4, 4), 0xFF0000FFu);
    EXPECT_EQ(Rgb(20, 4), 0x00FF00FFu);
    EXPECT_EQ(Rgb(36, 4), 0x0000FFFFu);
}

TEST_F(GXTexture, CompressedTilesHoldFourBlocksInOrder)
{
    static u8* s_pImage = static_cast<u8*>(GXTestAlloc(32));
    const u16 colours[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF}; // red, green, blue, white
    for (u32 b = 0; b < 4; ++b)
    {
        // One 8 × 8 tile is 32 bytes: four 4 × 4 blocks of 8 bytes, ordered top left, top right,
        // bottom left, bottom right.
        u8* p = s_pImage + 8 * b;
        // A block starts with two RGB565 colours, high byte first, then its two-bit indices. Both
        // colours are equal, and index 0 picks the first.
        p[0] = p[2] = u8(colours[b] >> 8);
        p[1] = p[3] = u8(colours[b]);
        p[4] = p[5] = p[6] = p[7] = 0; // every texel colour 0
    }
    GXTexObj obj;
    GXInitTexObj(&obj, s_pImage, 8, 8, GX_TF_CMPR, GX_CLAMP, GX_CLAMP, false);
    GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, false, false, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    DrawTextured(8, 8);
    EXPECT_EQ(GXHostPeekColour(1, 1), 0xFF0000FFu);
    EXPECT_EQ(GXHostPeekColour(6, 1), 0x00FF00FFu);
    EXPECT_EQ(GXHostPeekColour(1, 6), 0x0000FFFFu);
    EXPECT_EQ(GXHostPeekColour(6, 6), 0xFFFFFFFFu);
}

TEST_F(GXTexture, CopiesRoundTripBoxFilterAndClear)
{
    static u8* s_pCopy = static_cast<u8*>(GXTestAlloc(16 * 16 * 4));
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    for (u32 y = 0; y < 16; ++y)
    {
        for (u32 x = 0; x < 16; ++x)
        {
            // Red grows with x and green with y, so a transposed or shifted copy would show. Six
            // makes the poked values ones this pixel format can hold.
            GXHostPokeColour(100 + x, 50 + y, Six((x * 16) << 24 | (y * 16) << 16 | 0x8000 | 0xFC));
        }
    }
    GXSetTexCopySrc(100, 50, 16, 16);
    GXSetTexCopyDst(16, 16, GX_TF_RGBA8, false);
    GXSetCopyClear(GXColor{1, 2, 3, 4}, 0x123456);
    GXSetZMode(false, GX_ALWAYS, true); // the clear writes depth only with depth updates on
    GXCopyTex(s_pCopy, true);
    GXFlush();
    EXPECT_EQ(GXHostPeekColour(105, 55), 0x01020304u); // a clear is stored as given
    EXPECT_EQ(GXHostPeekDepth(105, 55), 0x123456u);
    GXTexObj obj;
    GXInitTexObj(&obj, s_pCopy, 16, 16, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, false);
    GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, false, false, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    DrawTextured(16, 16);
    // This texel came from pixel (103, 55). Red 48 stays 0x30, green 80 becomes 0x51, blue 0x82
    // and alpha 0xFF.
    EXPECT_EQ(GXHostPeekColour(3, 5), Six((3 * 16) << 24 | (5 * 16) << 16 | 0x8000 | 0xFC));

    // Halving: each texel is the mean of a 2 × 2 box.
    GXHostPokeColour(0, 0, 0x000000FF);
    GXHostPokeColour(1, 0, 0x400000FF);
    GXHostPokeColour(0, 1, 0x800000FF);
    GXHostPokeColour(1, 1, 0xC00000FF);
    GXSetTexCopySrc(0, 0, 2, 2);
    // GX_CTF_R8 stores only red, one byte a texel; the last argument asks for the halving.
    GXSetTexCopyDst(1, 1, GX_CTF_R8, true);
    GXCopyTex(s_pCopy, false);
    GXFlush();
    // The mean of 0x00, 0x40, 0x80 and 0xC0 is 384 / 4 = 96, or 0x60.
    EXPECT_EQ(s_pCopy[0], 0x60);
}

// A copy's clear writes through the update enables: colour, alpha and depth
// each only where their writes are on, for texture and display copies alike.
TEST_F(GXTexture, ACopysClearHonoursTheColourAlphaAndDepthUpdates)
{
    static u8* s_pCopy = static_cast<u8*>(GXTestAlloc(8 * 8 * 4));
    static u8* s_pXfb = static_cast<u8*>(GXTestAlloc(16 * 8 * 2));
    struct Case
    {
        bool colour, alpha, depth, display;
        u32 wantColour, wantDepth;
    };
    // The drawn and clear values differ in each component, so a mixture shows which writes took
    // place: clear colour with drawn alpha is 0x01020344.
    constexpr u32 kDrawn = 0x11223344, kDrawnDepth = 0x00ABCD;
    constexpr u32 kClear = 0x01020304, kClearDepth = 0x123456;
    const Case cases[] = {
        {true, true, true, false, kClear, kClearDepth},
        {false, false, true, false, kDrawn, kClearDepth}, // a depth copy keeps the picture
        {true, true, false, false, kClear, kDrawnDepth},  // a colour copy keeps the depth
        {true, false, false, false, 0x01020344, kDrawnDepth},
        {false, true, false, false, 0x11223304, kDrawnDepth},
        {false, false, false, true, kDrawn, kDrawnDepth},
        {true, true, true, true, kClear, kClearDepth},
    };
    for (const Case& c : cases)
    {
        for (u32 y = 0; y < 8; ++y)
        {
            for (u32 x = 0; x < 16; ++x)
            {
                // Poked again for each case, since the one before may have cleared these pixels.
                // Sixteen across covers the display copy; the texture copy takes the first eight.
                GXHostPokeColour(200 + x, 60 + y, kDrawn);
                GXHostPokeDepth(200 + x, 60 + y, kDrawnDepth);
            }
        }
        GXSetCopyClear(GXColor{1, 2, 3, 4}, kClearDepth);
        GXSetColorUpdate(c.colour);
        GXSetAlphaUpdate(c.alpha);
        GXSetZMode(true, GX_ALWAYS, c.depth);
        if (c.display)
        {
            GXSetDispCopySrc(200, 60, 16, 8);
            GXSetDispCopyDst(16, 8);
            GXSetDispCopyYScale(1.0f);
            GXCopyDisp(s_pXfb, true);
        }
        else
        {
            GXSetTexCopySrc(200, 60, 8, 8);
            GXSetTexCopyDst(8, 8, GX_TF_RGBA8, false);
            GXCopyTex(s_pCopy, true);
        }
        GXFlush();
        SCOPED_TRACE(testing::Message() << "colour " << c.colour << " alpha " << c.alpha << " depth "
                                        << c.depth << " display " << c.display);
        // (203, 64) lies inside both the 8 × 8 and the 16 × 8 source rectangles.
        EXPECT_EQ(GXHostPeekColour(203, 64), c.wantColour);
        EXPECT_EQ(GXHostPeekDepth(203, 64), c.wantDepth);
    }
    // Start does not set these enables, so the last row's state is not left to chance for later
    // tests.
    GXSetColorUpdate(true);
    GXSetAlphaUpdate(true);
}

TEST_F(GXTexture, DisplayCopiesOfKnownColoursGiveKnownBytes)
{
    static u8* s_pXfb = static_cast<u8*>(GXTestAlloc(16 * 2 * 4));
    const u32 colours[4] = {0xFFFFFFFF, 0x000000FF, 0xFF0000FF, 0xFF0000FF};
    for (u32 y = 0; y < 2; ++y)
    {
        for (u32 x = 0; x < 4; ++x)
        {
            GXHostPokeColour(x, y, colours[x]);
        }
    }
    GXSetDispCopySrc(0, 0, 4, 2);
    GXSetDispCopyDst(16, 4);
    // Two source lines at a scale of 2 make four, and the call returns that count.
    EXPECT_EQ(GXSetDispCopyYScale(2.0f), 4u);
    GXCopyDisp(s_pXfb, false);
    GXFlush();
    // White and black share Cb and Cr of their mean grey (127): 128, 128.
    const u8 want[8] = {235, 128, 16, 128, 81, 90, 81, 239};
    // Two pixels share four bytes: Y, Cb, Y, Cr. A line is 16 pixels, so 32 bytes apart, but only
    // the 4 copied pixels, 8 bytes, are compared. Both source rows are alike, so the four lines
    // must be too.
    for (u32 line = 0; line < 4; ++line)
    {
        EXPECT_EQ(std::memcmp(s_pXfb + line * 32, want, 8), 0) << "line " << line;
    }
}

// Greys 0, 255, 0 down a column with white below the copied rectangle: the
// filter weighs above, line and below 16, 32 and 16 (in 64ths) and clamps at
// the rectangle's edges: 64, 128, 64 (Y 70, 125, 70); gamma 2.2 then makes
// 64 into 136 and 128 into 186 (Y 132, 175).
TEST_F(GXTexture, DisplayCopiesApplyTheVerticalFilterAndGamma)
{
    static u8* s_pXfb = static_cast<u8*>(GXTestAlloc(16 * 2 * 3));
    // Were the white fourth row read, the last line would be (255 * 16 + 255 * 16) / 64, about
    // 128, and its Y 125 instead of 70.
    const u32 rows[4] = {0x000000FF, 0xFFFFFFFF, 0x000000FF, 0xFFFFFFFF};
    for (u32 y = 0; y < 4; ++y)
    {
        // Two equal columns, as a pair of pixels shares its Cb and Cr.
        GXHostPokeColour(0, y, rows[y]);
        GXHostPokeColour(1, y, rows[y]);
    }
    static const u8 kSamples[12][2] = {};
    // The first two weights go to the line above, the middle three to the line itself and the last
    // two to the line below: 16 + 32 + 16 = 64, so a flat area keeps its level.
    static const u8 kFilter[7] = {8, 8, 16, 16, 0, 8, 8};
    GXSetCopyFilter(false, kSamples, true, kFilter);
    GXSetDispCopySrc(0, 0, 2, 3);
    GXSetDispCopyDst(16, 3);
    GXSetDispCopyYScale(1.0f);
    struct Case
    {
        GXGamma mGamma;
        u8 mY[3];
    };
    for (const Case& c : {Case{GX_GM_1_0, {70, 125, 70}}, Case{GX_GM_2_2, {132, 175, 132}}})
    {
        GXSetDispCopyGamma(c.mGamma);
        GXCopyDisp(s_pXfb, false);
        GXFlush();
        for (u32 line = 0; line < 3; ++line)
        {
            // Bytes 0 and 2 are the Y of the line's two pixels.
            EXPECT_EQ(s_pXfb[line * 32], c.mY[line]) << "gamma " << c.mGamma << " line " << line;
            EXPECT_EQ(s_pXfb[line * 32 + 2], c.mY[line]);
        }
    }
    GXSetDispCopyGamma(GX_GM_1_0);
    GXSetCopyFilter(false, kSamples, false, kFilter);
    GXCopyDisp(s_pXfb, false);
    GXFlush();
    EXPECT_EQ(s_pXfb[32], 235); // unfiltered white
}
} // namespace
