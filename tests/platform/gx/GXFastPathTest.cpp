// The rasteriser's fast paths (32-bit, 8-bit intensity and channel copies, line
// decoding of 32-bit and 8-bit intensity textures, shading with a depth test
// that always passes or is done before shading, flat triangles, textures no
// stage reads, stages reading some raster channels) against its general ways:
// the same scenes give the same frame buffer and the same copied bytes either
// way.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "tests/platform/gx/GXTestScene.h"

namespace
{
constexpr u32 kCopyBytes = 320 * 240 * 4;

class GXFastPaths : public GXScene
{
protected:
    void TearDown() override
    {
        GXHostSetGeneralPaths(false);
        GXHostSetThreads(0);
    }

    // A pattern of colours and depths over [x0, x0 + w) × [y0, y0 + h).
    static void Pattern(u32 x0, u32 y0, u32 w, u32 h)
    {
        for (u32 y = y0; y < y0 + h && y < kGXEfbHeight; ++y)
        {
            for (u32 x = x0; x < x0 + w && x < kGXEfbWidth; ++x)
            {
                const u32 v = (x * 2654435761u) ^ (y * 40503u + 0x9E37u);
                GXHostPokeColour(x, y, v * 2246822519u);
                GXHostPokeDepth(x, y, v);
            }
        }
    }

    // The frame buffer's colours and depths over a rectangle, and the copy
    // buffer's bytes.
    struct Picture
    {
        std::vector<u32> mColour, mDepth;
        std::vector<u8> mCopy;
        bool operator==(const Picture&) const = default;
    };
    static Picture Take(u32 x0, u32 y0, u32 w, u32 h, const u8* copy)
    {
        GXFlush();
        Picture p;
        for (u32 y = y0; y < y0 + h && y < kGXEfbHeight; ++y)
        {
            for (u32 x = x0; x < x0 + w && x < kGXEfbWidth; ++x)
            {
                p.mColour.push_back(GXHostPeekColour(x, y));
                p.mDepth.push_back(GXHostPeekDepth(x, y));
            }
        }
        p.mCopy.assign(copy, copy + kCopyBytes);
        return p;
    }

    // Runs the scene the fast way and the general way, from the same start.
    template <typename F> void ExpectSameBothWays(u32 x0, u32 y0, u32 w, u32 h, const F& scene)
    {
        static u8* s_pCopy = static_cast<u8*>(GXTestAlloc(kCopyBytes));
        Picture pictures[2];
        for (bool general : {false, true})
        {
            SetUp();
            GXHostSetGeneralPaths(general);
            std::memset(s_pCopy, 0xA5, kCopyBytes);
            Pattern(x0, y0, w, h);
            scene(s_pCopy);
            pictures[general] = Take(x0, y0, w, h, s_pCopy);
        }
        EXPECT_TRUE(pictures[0].mColour == pictures[1].mColour) << "colours differ";
        EXPECT_TRUE(pictures[0].mDepth == pictures[1].mDepth) << "depths differ";
        EXPECT_TRUE(pictures[0].mCopy == pictures[1].mCopy) << "copied bytes differ";
    }

    // A triangle pair from (x0, y0) to (x1, y1), texture coordinates u..u + 1
    // and 0..1, depth z0 on the left to z1 on the right.
    static void TexturedQuad(float x0, float y0, float x1, float y1, float u, float z0, float z1)
    {
        PositionColourTexFormat();
        GXBegin(GX_QUADS, GX_VTXFMT1, 4);
        const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1}, ss[4] = {u, u + 1, u + 1, u},
                    ts[4] = {0, 0, 1, 1};
        for (u32 i = 0; i < 4; ++i)
        {
            GXPosition3f32(xs[i], ys[i], -(i == 0 || i == 3 ? z0 : z1));
            GXColor1u32(0x8040C0FFu);
            GXTexCoord2f32(ss[i], ts[i]);
        }
        GXEnd();
    }

    // A quad of four corner colours and depths, slanted across
    // (21, 11)–(131, 99), textured by place.
    static void SlantedQuad()
    {
        PositionColourTexFormat();
        GXBegin(GX_QUADS, GX_VTXFMT1, 4);
        const float xs[4] = {21, 131, 121, 25}, ys[4] = {11, 15, 99, 91};
        const u32 colours[4] = {0x20F0408Fu, 0xE0306010u, 0x50A0F0FFu, 0xFF10A040u};
        for (u32 i = 0; i < 4; ++i)
        {
            GXPosition3f32(xs[i], ys[i], -0.25f - 0.125f * float(i));
            GXColor1u32(colours[i]);
            GXTexCoord2f32(xs[i] / 70.0f, ys[i] / 60.0f);
        }
        GXEnd();
    }

    // An RGBA8 texture of w × h, texel (x, y) being rgba(x, y) as 0xRRGGBBAA:
    // 4 × 4 blocks of alpha and red pairs, then green and blue.
    template <typename F> static void WriteRgba8(u8* image, u32 w, u32 h, const F& rgba)
    {
        const u32 blocks = (w + 3) / 4;
        for (u32 y = 0; y < h; ++y)
        {
            for (u32 x = 0; x < w; ++x)
            {
                const u32 v = rgba(x, y);
                u8* b = image + ((y / 4) * blocks + x / 4) * 64;
                const u32 i = ((y % 4) * 4 + x % 4) * 2;
                b[i] = u8(v);
                b[i + 1] = u8(v >> 24);
                b[32 + i] = u8(v >> 16);
                b[32 + i + 1] = u8(v >> 8);
            }
        }
    }

    // One stage blending map 0's texels by their alpha over the frame
    // buffer, at the vertices' texture coordinates.
    static void BlendTexelsOver()
    {
        GXSetNumTexGens(1);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetNumTevStages(1);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    }

    // A texture of w × h in map `map`, each texel a function of its place.
    static void LoadTexture(u8* image, u32 w, u32 h, GXTexMapID map, GXTexFilter filter,
                            GXTexFmt format = GX_TF_RGBA8)
    {
        for (u32 i = 0; i < GXGetTexBufferSize(u16(w), u16(h), format, false, 0); ++i)
        {
            image[i] = u8(i * 167u + map * 29u + 3u);
        }
        GXTexObj obj;
        GXInitTexObj(&obj, image, u16(w), u16(h), format, GX_CLAMP, GX_CLAMP, false);
        GXInitTexObjLOD(&obj, filter, filter, 0, 0, 0, false, false, GX_ANISO_1);
        GXLoadTexObj(&obj, map);
    }
};

// Texture copies of the 32-bit and 8-bit intensity formats, of one channel
// or of red and alpha as they are (and a 16-bit one), whole and halved, inside
// the frame buffer and running past its edges (where the source is clamped),
// into a destination as wide as the copy or wider, of sizes that end inside a
// block, one over a band of one colour, one over a band of whole blocks of one
// colour and one over dithered stripes; on three threads, so that the large
// ones' lines of blocks are shared out. Each clears what it copied.
TEST_F(GXFastPaths, CopiesGiveTheGeneralCopysBytes)
{
    struct Case
    {
        const char* mName;
        u32 mFormat;
        bool mBox;
        u16 mLeft, mTop, mWidth, mHeight, mDstWidth;
        bool mBand = false;      // columns 5 to 36 of the source in one colour
        bool mStripes = false;   // a pattern four columns wide, changing halfway down
        bool mBlockBand = false; // columns 8 to 23 in one colour: whole blocks after another colour
    };
    const Case cases[] = {
        {"colour", GX_TF_RGBA8, false, 100, 40, 64, 72, 64},
        {"colour halved", GX_TF_RGBA8, true, 101, 41, 90, 86, 45},
        {"depth", GX_TF_Z24X8, false, 33, 17, 13, 7, 13},
        {"depth halved", GX_TF_Z24X8, true, 200, 100, 94, 94, 47},
        {"into a wider destination", GX_TF_RGBA8, false, 8, 8, 21, 11, 40},
        {"past the right edge", GX_TF_RGBA8, false, 620, 30, 40, 20, 40},
        {"past the bottom edge, halved", GX_TF_Z24X8, true, 300, 500, 40, 40, 20},
        {"a 16-bit format", GX_TF_RGB565, true, 50, 60, 30, 18, 15},
        {"8-bit intensity", GX_TF_I8, false, 100, 40, 64, 72, 64},
        {"8-bit intensity of a size inside a block, into a wider destination", GX_TF_I8, false, 8, 9, 21, 11,
         40},
        {"8-bit intensity past the right edge", GX_TF_I8, false, 620, 30, 40, 20, 40},
        {"8-bit intensity over a band of one colour", GX_TF_I8, false, 100, 40, 64, 72, 64, true},
        // Two colours, one the other's complement, then a third in the
        // second column: a kept colour of the wrong column, or one kept too
        // long, gives the wrong byte.
        {"8-bit intensity over dithered stripes", GX_TF_I8, false, 100, 40, 64, 72, 64, false, true},
        {"8-bit intensity over a band of whole blocks", GX_TF_I8, false, 100, 40, 64, 72, 64, false, false,
         true},
        // Channels as they are, each from a colour whose channels all differ.
        {"red", GX_CTF_R8, false, 100, 40, 64, 72, 64},
        {"red halved, from an odd corner", GX_CTF_R8, true, 101, 41, 90, 86, 45},
        {"green of a size inside a block, into a wider destination", GX_CTF_G8, false, 8, 9, 21, 11, 40},
        {"blue halved", GX_CTF_B8, true, 33, 17, 26, 14, 13},
        {"alpha", GX_CTF_A8, false, 57, 3, 43, 13, 43},
        {"alpha halved, into a wider destination", GX_CTF_A8, true, 7, 5, 34, 18, 40},
        {"red past the bottom edge, halved", GX_CTF_R8, true, 300, 500, 40, 40, 20},
        {"red and alpha in four bits each", GX_CTF_RA4, false, 9, 11, 37, 9, 37},
        {"red and alpha in four bits each, halved", GX_CTF_RA4, true, 10, 3, 70, 22, 35},
        // Two texels a byte: an odd width leaves the last byte of a line half
        // written.
        {"red in four bits", GX_CTF_R4, false, 100, 40, 64, 72, 64},
        {"red in four bits of an odd width, into a wider destination", GX_CTF_R4, false, 5, 6, 13, 19, 24},
        {"red in four bits, halved to an odd width", GX_CTF_R4, true, 31, 7, 42, 30, 21},
        // Large enough to be shared out among the threads (smaller ones are
        // copied on the calling thread alone).
        {"colour, shared out", GX_TF_RGBA8, false, 30, 20, 320, 240, 320},
        {"8-bit intensity, shared out", GX_TF_I8, false, 11, 13, 300, 230, 300},
        {"depth halved, shared out", GX_TF_Z24X8, true, 21, 30, 400, 340, 200},
        {"red, shared out", GX_CTF_R8, false, 11, 13, 300, 230, 300},
        {"blue halved, shared out", GX_CTF_B8, true, 21, 30, 400, 340, 200},
        {"red in four bits, halved and shared out", GX_CTF_R4, true, 23, 31, 398, 338, 199},
    };
    GXHostSetThreads(3);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        ExpectSameBothWays(c.mLeft, c.mTop, c.mWidth + 2u, c.mHeight + 2u,
                           [&](u8* copy)
                           {
                               for (u32 y = c.mTop; c.mBand && y < c.mTop + c.mHeight; ++y)
                               {
                                   for (u32 x = c.mLeft + 5u; x < c.mLeft + 37u; ++x)
                                   {
                                       GXHostPokeColour(x, y, 0x204060FFu);
                                   }
                               }
                               for (u32 y = c.mTop; c.mBlockBand && y < c.mTop + c.mHeight; ++y)
                               {
                                   for (u32 x = c.mLeft + 8u; x < c.mLeft + 24u; ++x)
                                   {
                                       GXHostPokeColour(x, y, 0x204060FFu);
                                   }
                               }
                               for (u32 y = c.mTop; c.mStripes && y < c.mTop + c.mHeight; ++y)
                               {
                                   for (u32 x = c.mLeft; x < c.mLeft + c.mWidth; ++x)
                                   {
                                       const u32 column = (x - c.mLeft) & 3;
                                       const u32 colour = column == 1 && y >= c.mTop + c.mHeight / 2
                                                              ? 0x80C020FFu
                                                              : 0x204060FFu ^ (column & 1 ? ~0u : 0u);
                                       GXHostPokeColour(x, y, colour);
                                   }
                               }
                               GXSetTexCopySrc(c.mLeft, c.mTop, c.mWidth, c.mHeight);
                               GXSetTexCopyDst(c.mDstWidth, c.mHeight, c.mFormat, c.mBox);
                               GXSetCopyClear(GXColor{9, 8, 7, 6}, 0x345678);
                               GXSetZMode(true, GX_ALWAYS, true);
                               GXCopyTex(copy, true);
                           });
    }
}

// A display copy of a picture with runs of one colour pair (a flat band) and
// of changing colours, on three threads: a small one (copied on the calling
// thread) and one large enough to be shared out, cleared as it is copied.
TEST_F(GXFastPaths, ADisplayCopyGivesTheGeneralCopysBytes)
{
    GXHostSetThreads(3);
    for (const u16 size : {u16{66}, u16{300}})
    {
        SCOPED_TRACE(size);
        const u16 w = size, h = u16(size * 50 / 66);
        ExpectSameBothWays(40, 30, w, h,
                           [&](u8* copy)
                           {
                               for (u32 y = 40; y < 60; ++y)
                               {
                                   for (u32 x = 40; x < 40u + w; ++x)
                                   {
                                       GXHostPokeColour(x, y,
                                                        y < 50 ? 0x204060FFu : 0x204060FFu ^ ((x & 2) << 8));
                                   }
                               }
                               GXSetDispCopySrc(40, 30, w, h);
                               GXSetDispCopyDst(w, h);
                               GXSetDispCopyYScale(1.0f);
                               GXSetCopyClear(GXColor{9, 8, 7, 6}, 0x345678);
                               GXCopyDisp(copy, size > 66);
                           });
    }
}

// Flat triangles dithered to the 6-bit format: the repeating pattern the fast
// way writes is the general way's pixel by pixel, whether every channel is
// written or alpha is kept, and where a later triangle of an overwriting run
// has already taken part of a row (drawn last first).
TEST_F(GXFastPaths, DitheredFlatTrianglesGiveTheGeneralPixels)
{
    struct Case
    {
        const char* mName;
        bool mAlphaUpdate;
        u32 mColour;
    };
    const Case cases[] = {
        {"every channel written", true, 0x8241C37Fu},
        {"alpha kept", false, 0x8241C37Fu},
        {"a colour on six-bit steps", true, 0x80404080u},
    };
    GXHostSetThreads(3);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        ExpectSameBothWays(3, 5, 120, 90,
                           [&](u8*)
                           {
                               GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
                               GXSetDither(true);
                               GXSetAlphaUpdate(c.mAlphaUpdate);
                               GXBegin(GX_TRIANGLES, GX_VTXFMT0, 6);
                               const float xs[6] = {5.5f, 117.25f, 40.75f, 20.0f, 110.5f, 70.25f};
                               const float ys[6] = {7.25f, 30.5f, 93.0f, 60.0f, 8.5f, 94.0f};
                               for (u32 i = 0; i < 6; ++i)
                               {
                                   GXPosition3f32(xs[i], ys[i], -0.5f);
                                   GXColor1u32(i < 3 ? c.mColour : c.mColour ^ 0x3C5A0000u);
                               }
                               GXEnd();
                               Quad(9, 6, 75, 41, c.mColour ^ 0x00FF0000u);
                           });
    }
    GXSetAlphaUpdate(true);
    GXSetDither(false);
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
}

// Textured shading: RGBA8 and I8 levels decoded by lines (a size that ends inside a
// block, drawn at one texel a pixel and stretched, filtered and not), a depth
// test that always passes or one of the others before shading, with the depth
// written or not, a second stage whose texture no argument reads, and a flat
// triangle pair with depth and nothing per pixel.
TEST_F(GXFastPaths, ShadingGivesTheGeneralShadingsPixels)
{
    static u8* s_pImage0 = static_cast<u8*>(GXTestAlloc(96 * 96 * 4));
    static u8* s_pImage1 = static_cast<u8*>(GXTestAlloc(96 * 96 * 4));
    struct Case
    {
        const char* mName;
        u32 mW, mH;           // texture
        float mQuadW, mQuadH; // pixels
        float mU;             // where the texture starts
        GXTexFilter mFilter;
        bool mZUpdate, mUnreadStage;
        GXTexFmt mFormat = GX_TF_RGBA8;
        GXCompare mZFunc = GX_ALWAYS; // other than always: tested before shading
    };
    const Case cases[] = {
        {"one texel a pixel, filtered", 90, 70, 90, 70, 0, GX_LINEAR, true, true},
        {"a 256th of a texel off the centres", 90, 70, 90, 70, 1.0f / (90 * 256), GX_LINEAR, true, false},
        {"stretched, filtered", 36, 20, 101, 77, 0, GX_LINEAR, true, false},
        {"halved, filtered", 96, 40, 48, 40, 0, GX_LINEAR, true, true},
        {"shrunk, nearest", 96, 96, 61, 45, 0, GX_NEAR, false, true},
        {"an intensity texture, stretched", 36, 20, 101, 77, 0, GX_LINEAR, true, false, GX_TF_I8},
        {"an intensity texture of a width inside a block", 45, 70, 90, 70, 0, GX_NEAR, true, false, GX_TF_I8},
        // Over the pattern's depths, rows keep some pixels and lose others.
        {"depth tested first, less or equal", 36, 20, 101, 77, 0, GX_LINEAR, true, true, GX_TF_RGBA8,
         GX_LEQUAL},
        {"depth tested first, greater", 90, 70, 90, 70, 0, GX_LINEAR, true, false, GX_TF_RGBA8, GX_GREATER},
        {"depth tested first, not equal, not updated", 96, 96, 61, 45, 0, GX_NEAR, false, false, GX_TF_RGBA8,
         GX_NEQUAL},
        {"depth tested first, less", 45, 70, 90, 70, 0, GX_NEAR, true, false, GX_TF_I8, GX_LESS},
    };
    GXHostSetThreads(2);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        ExpectSameBothWays(
            20, 10, 130, 100,
            [&](u8*)
            {
                LoadTexture(s_pImage0, c.mW, c.mH, GX_TEXMAP0, c.mFilter, c.mFormat);
                LoadTexture(s_pImage1, 48, 40, GX_TEXMAP1, GX_LINEAR);
                GXSetNumTexGens(1);
                GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
                GXSetNumTevStages(c.mUnreadStage ? 2 : 1);
                GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
                GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO);
                GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, true, GX_TEVPREV);
                GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
                GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
                // The second stage passes the first's colour on.
                GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD0, GX_TEXMAP1, GX_COLOR0A0);
                GXSetTevOp(GX_TEVSTAGE1, GX_PASSCLR);
                GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV);
                GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
                GXSetZCompLoc(c.mZFunc != GX_ALWAYS);
                GXSetZMode(true, c.mZFunc, c.mZUpdate);
                TexturedQuad(21, 11, 21 + c.mQuadW, 11 + c.mQuadH, c.mU, 0.25f, 0.75f);
                if (c.mZFunc != GX_ALWAYS)
                {
                    // Again at the same depths with other texels: equal depths decide.
                    TexturedQuad(21, 11, 21 + c.mQuadW, 11 + c.mQuadH, c.mU + 0.375f, 0.25f, 0.75f);
                }
                // Flat, untextured, over part of the textured one.
                GXSetNumTexGens(0);
                GXSetNumTevStages(1);
                GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
                GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
                GXClearVtxDesc();
                GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
                GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
                GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
                GXPosition3f32(60.5f, 20.25f, -0.3f);
                GXColor1u32(0x30A050FFu);
                GXPosition3f32(140.75f, 70.5f, -0.3f);
                GXColor1u32(0x30A050FFu);
                GXPosition3f32(70.25f, 105.0f, -0.3f);
                GXColor1u32(0x30A050FFu);
                GXEnd();
            });
    }
}

// Stages reading raster colours that vary across a quad (the lanes work out
// only the raster channels a stage reads) against the general way: a second
// stage adding raster colour scaled up to the first, one reading only the
// raster alpha, a subtraction from nothing with a bias, a raster alpha as a
// colour, the raster colour alone under a swap that takes its red from alpha;
// blended, so the alphas count too.
TEST_F(GXFastPaths, StagesReadingRasterColoursGiveTheGeneralStagesPixels)
{
    static u8* s_pImage0 = static_cast<u8*>(GXTestAlloc(64 * 64 * 4));
    static u8* s_pImage1 = static_cast<u8*>(GXTestAlloc(48 * 40 * 4));
    struct Case
    {
        const char* mName;
        GXTevColorArg mA, mB, mC, mD;
        GXTevAlphaArg mAa, mAb, mAc, mAd;
        GXTevOp mOp;
        GXTevBias mBias;
        GXTevScale mScale;
        bool mSwapColourToAlpha = false; // the second stage's raster swap
    };
    const Case cases[] = {
        {"raster colour twice over, added", GX_CC_ZERO, GX_CC_RASC, GX_CC_ONE, GX_CC_CPREV, GX_CA_ZERO,
         GX_CA_RASA, GX_CA_ZERO, GX_CA_APREV, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2},
        {"only the raster alpha", GX_CC_TEXC, GX_CC_CPREV, GX_CC_HALF, GX_CC_ZERO, GX_CA_ZERO, GX_CA_RASA,
         GX_CA_TEXA, GX_CA_ZERO, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1},
        {"subtracted from nothing, biased", GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO, GX_CA_ZERO,
         GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO, GX_TEV_SUB, GX_TB_ADDHALF, GX_CS_SCALE_1},
        {"a raster alpha as a colour, halved", GX_CC_TEXC, GX_CC_CPREV, GX_CC_RASA, GX_CC_RASC, GX_CA_TEXA,
         GX_CA_APREV, GX_CA_RASA, GX_CA_TEXA, GX_TEV_ADD, GX_TB_SUBHALF, GX_CS_DIVIDE_2},
        {"only the raster colour, its red swapped in from alpha", GX_CC_ZERO, GX_CC_RASC, GX_CC_HALF,
         GX_CC_CPREV, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1,
         true},
    };
    GXHostSetThreads(2);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        ExpectSameBothWays(
            20, 10, 130, 100,
            [&](u8*)
            {
                LoadTexture(s_pImage0, 64, 64, GX_TEXMAP0, GX_LINEAR);
                LoadTexture(s_pImage1, 48, 40, GX_TEXMAP1, GX_LINEAR);
                GXSetNumTexGens(1);
                GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
                GXSetNumTevStages(2);
                // The first stage reads no raster colour.
                GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
                GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
                GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD0, GX_TEXMAP1, GX_COLOR0A0);
                GXSetTevColorIn(GX_TEVSTAGE1, c.mA, c.mB, c.mC, c.mD);
                GXSetTevColorOp(GX_TEVSTAGE1, c.mOp, c.mBias, c.mScale, true, GX_TEVPREV);
                GXSetTevAlphaIn(GX_TEVSTAGE1, c.mAa, c.mAb, c.mAc, c.mAd);
                GXSetTevAlphaOp(GX_TEVSTAGE1, c.mOp, c.mBias, c.mScale, true, GX_TEVPREV);
                if (c.mSwapColourToAlpha)
                {
                    GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_ALPHA, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA);
                    GXSetTevSwapMode(GX_TEVSTAGE1, GX_TEV_SWAP1, GX_TEV_SWAP0);
                }
                GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
                GXSetZCompLoc(true);
                GXSetZMode(true, GX_LEQUAL, true);
                SlantedQuad();
                GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
                GXSetTevSwapMode(GX_TEVSTAGE1, GX_TEV_SWAP0, GX_TEV_SWAP0);
                GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_RED, GX_CH_RED, GX_CH_ALPHA);
            });
    }
}

// Stage arithmetic the lanes work out once a run in shorter forms (a product
// alone, a sum where the weight is zero or one, a mix alone, scaled up or
// not; a register passed on to itself left out where its clamp keeps it)
// against the general way, from registers that start outside 0..255 (and
// whose low bytes are 255 as a weight). A last stage adds half the texture
// to the result as the register holds it, so that a clamp left out or made
// shows; unbiased, small and negative results show too. A case may copy its
// result back onto itself, clamped, in a stage between.
TEST_F(GXFastPaths, StageFormsGiveTheGeneralStagesPixels)
{
    static u8* s_pImage0 = static_cast<u8*>(GXTestAlloc(64 * 64 * 4));
    struct Case
    {
        const char* mName;
        GXTevColorArg mA, mB, mC, mD;
        GXTevAlphaArg mAa, mAb, mAc, mAd;
        GXTevOp mOp;
        GXTevScale mScale;
        bool mClamp;
        GXTevRegID mDest;
        bool mCopiedBack = false;            // onto itself, clamped, before the last stage
        GXTevBias mLastBias = GX_TB_SUBHALF; // the last stage's
    };
    const Case cases[] = {
        {"texture times raster", GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO, GX_CA_ZERO, GX_CA_TEXA,
         GX_CA_RASA, GX_CA_ZERO, GX_TEV_ADD, GX_CS_SCALE_1, true, GX_TEVPREV},
        {"a constant times the first stage, scaled by four, unclamped", GX_CC_ZERO, GX_CC_KONST, GX_CC_CPREV,
         GX_CC_ZERO, GX_CA_ZERO, GX_CA_KONST, GX_CA_APREV, GX_CA_ZERO, GX_TEV_ADD, GX_CS_SCALE_4, false,
         GX_TEVREG1},
        {"a register plus the texture, the weight zero, doubled", GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO,
         GX_CC_C0, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO, GX_CA_A0, GX_TEV_ADD, GX_CS_SCALE_2, true, GX_TEVREG0},
        {"a register plus the texture, the weight one, unclamped", GX_CC_ZERO, GX_CC_TEXC, GX_CC_ONE,
         GX_CC_C1, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_A1, GX_TEV_ADD, GX_CS_SCALE_1, false,
         GX_TEVREG1},
        {"the first stage mixed with a register by its alpha", GX_CC_CPREV, GX_CC_C1, GX_CC_A1, GX_CC_ZERO,
         GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV, GX_TEV_ADD, GX_CS_SCALE_1, true, GX_TEVPREV},
        {"a register out of range passed on to itself, clamped", GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0,
         GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0, GX_TEV_ADD, GX_CS_SCALE_1, true, GX_TEVREG0},
        {"a register out of range passed on to itself, unclamped", GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO,
         GX_CC_C0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0, GX_TEV_ADD, GX_CS_SCALE_1, false,
         GX_TEVREG0},
        {"a register doubled onto itself", GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C2, GX_CA_ZERO,
         GX_CA_ZERO, GX_CA_ZERO, GX_CA_A2, GX_TEV_ADD, GX_CS_SCALE_2, true, GX_TEVREG2},
        {"the raster colour over a register, halved", GX_CC_ZERO, GX_CC_RASC, GX_CC_ONE, GX_CC_C2, GX_CA_ZERO,
         GX_CA_RASA, GX_CA_TEXA, GX_CA_A2, GX_TEV_ADD, GX_CS_DIVIDE_2, false, GX_TEVREG2},
        {"texture times raster taken from a register", GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_C1,
         GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_A1, GX_TEV_SUB, GX_CS_SCALE_1, true, GX_TEVREG1},
        {"the texture times a register of 255s", GX_CC_ZERO, GX_CC_TEXC, GX_CC_C2, GX_CC_ZERO, GX_CA_ZERO,
         GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO, GX_TEV_ADD, GX_CS_SCALE_1, true, GX_TEVPREV},
        {"the raster colour plus the texture times a register of 255s", GX_CC_ZERO, GX_CC_TEXC, GX_CC_C2,
         GX_CC_RASC, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO, GX_TEV_ADD, GX_CS_SCALE_1, true,
         GX_TEVPREV},
        {"the raster colour mixed with the texture by a register of 255s", GX_CC_RASC, GX_CC_TEXC, GX_CC_C2,
         GX_CC_ZERO, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO, GX_TEV_ADD, GX_CS_SCALE_1, true,
         GX_TEVPREV},
        {"the texture times the alpha the same stage writes", GX_CC_ZERO, GX_CC_TEXC, GX_CC_APREV, GX_CC_ZERO,
         GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO, GX_TEV_ADD, GX_CS_SCALE_1, true, GX_TEVPREV},
        {"the texture times the raster alpha, the alpha passed on", GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASA,
         GX_CC_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV, GX_TEV_ADD, GX_CS_SCALE_1, true,
         GX_TEVPREV},
        {"a register in range scaled by four past it, then copied back clamped", GX_CC_ZERO, GX_CC_KONST,
         GX_CC_CPREV, GX_CC_ZERO, GX_CA_ZERO, GX_CA_KONST, GX_CA_APREV, GX_CA_ZERO, GX_TEV_ADD, GX_CS_SCALE_4,
         false, GX_TEVREG1, true},
        {"texture times raster taken from a register, halved, unclamped", GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC,
         GX_CC_C0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_A0, GX_TEV_SUB, GX_CS_DIVIDE_2, false,
         GX_TEVREG0, false, GX_TB_ZERO},
    };
    // What the third stage reads: the second's result by where it went.
    const GXTevColorArg colourOf[4] = {GX_CC_CPREV, GX_CC_C0, GX_CC_C1, GX_CC_C2};
    const GXTevAlphaArg alphaOf[4] = {GX_CA_APREV, GX_CA_A0, GX_CA_A1, GX_CA_A2};
    GXHostSetThreads(2);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        ExpectSameBothWays(
            20, 10, 130, 100,
            [&](u8*)
            {
                LoadTexture(s_pImage0, 64, 64, GX_TEXMAP0, GX_LINEAR);
                GXSetNumTexGens(1);
                GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
                GXSetTevColorS10(GX_TEVREG0, GXColorS10{-100, 300, 50, 700});
                GXSetTevColorS10(GX_TEVREG1, GXColorS10{20, -300, 1000, 128});
                GXSetTevColorS10(GX_TEVREG2, GXColorS10{255, -1, 600, -1024});
                GXSetTevKColor(GX_KCOLOR0, GXColor{90, 200, 30, 160});
                const GXTevStageID last = c.mCopiedBack ? GX_TEVSTAGE3 : GX_TEVSTAGE2;
                GXSetNumTevStages(u8(last + 1));
                GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
                GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
                GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
                GXSetTevKColorSel(GX_TEVSTAGE1, GX_TEV_KCSEL_K0);
                GXSetTevKAlphaSel(GX_TEVSTAGE1, GX_TEV_KASEL_K0_A);
                GXSetTevColorIn(GX_TEVSTAGE1, c.mA, c.mB, c.mC, c.mD);
                GXSetTevColorOp(GX_TEVSTAGE1, c.mOp, GX_TB_ZERO, c.mScale, c.mClamp, c.mDest);
                GXSetTevAlphaIn(GX_TEVSTAGE1, c.mAa, c.mAb, c.mAc, c.mAd);
                GXSetTevAlphaOp(GX_TEVSTAGE1, c.mOp, GX_TB_ZERO, c.mScale, c.mClamp, c.mDest);
                if (c.mCopiedBack)
                {
                    GXSetTevOrder(GX_TEVSTAGE2, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
                    GXSetTevColorIn(GX_TEVSTAGE2, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, colourOf[c.mDest]);
                    GXSetTevColorOp(GX_TEVSTAGE2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, c.mDest);
                    GXSetTevAlphaIn(GX_TEVSTAGE2, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, alphaOf[c.mDest]);
                    GXSetTevAlphaOp(GX_TEVSTAGE2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, c.mDest);
                }
                GXSetTevOrder(last, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
                GXSetTevColorIn(last, GX_CC_ZERO, GX_CC_TEXC, GX_CC_HALF, colourOf[c.mDest]);
                GXSetTevColorOp(last, GX_TEV_ADD, c.mLastBias, GX_CS_SCALE_1, true, GX_TEVPREV);
                GXSetTevAlphaIn(last, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, alphaOf[c.mDest]);
                GXSetTevAlphaOp(last, GX_TEV_ADD, c.mLastBias, GX_CS_SCALE_1, true, GX_TEVPREV);
                GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
                GXSetZCompLoc(true);
                GXSetZMode(true, GX_LEQUAL, true);
                SlantedQuad();
                GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
                for (GXTevRegID r : {GX_TEVREG0, GX_TEVREG1, GX_TEVREG2})
                {
                    GXSetTevColorS10(r, GXColorS10{0, 0, 0, 0});
                }
            });
    }
}

// Blending eight pixels at once against one at a time: every source and
// destination factor, a subtraction, the colour update off, an alpha compare
// that drops some pixels, the depth test before shading and one that always
// passes; a quad of texture-varied colours and alphas and a triangle whose
// edges leave rows partly covered, over a pattern of stored colours.
TEST_F(GXFastPaths, BlendingGivesTheGeneralBlendsPixels)
{
    static u8* s_pImage = static_cast<u8*>(GXTestAlloc(64 * 64 * 4));
    struct Case
    {
        const char* mName;
        GXBlendMode mMode;
        GXBlendFactor mSrc, mDst;
        bool mColourUpdate = true, mAlphaCompare = false;
        GXCompare mZFunc = GX_LEQUAL;
    };
    const Case cases[] = {
        {"source alpha over", GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA},
        {"zero and one", GX_BM_BLEND, GX_BL_ZERO, GX_BL_ONE},
        {"one and zero, alpha compared", GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, true, true},
        {"colours", GX_BM_BLEND, GX_BL_DSTCLR, GX_BL_SRCCLR},
        {"inverted colours", GX_BM_BLEND, GX_BL_INVDSTCLR, GX_BL_INVSRCCLR},
        {"destination alphas", GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_INVDSTALPHA},
        {"inverted source alpha, depth always", GX_BM_BLEND, GX_BL_INVSRCALPHA, GX_BL_SRCALPHA, true, false,
         GX_ALWAYS},
        {"subtracted", GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ONE},
        {"colour update off", GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, false, true},
    };
    GXHostSetThreads(2);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        ExpectSameBothWays(20, 10, 130, 100,
                           [&](u8*)
                           {
                               LoadTexture(s_pImage, 64, 64, GX_TEXMAP0, GX_LINEAR);
                               GXSetNumTexGens(1);
                               GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
                               GXSetNumTevStages(1);
                               GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
                               GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
                               GXSetBlendMode(c.mMode, c.mSrc, c.mDst, GX_LO_CLEAR);
                               GXSetColorUpdate(c.mColourUpdate);
                               GXSetAlphaCompare(c.mAlphaCompare ? GX_GREATER : GX_ALWAYS, 40, GX_AOP_AND,
                                                 GX_ALWAYS, 0);
                               GXSetZCompLoc(true);
                               GXSetZMode(true, c.mZFunc, true);
                               TexturedQuad(21, 11, 121, 91, 0.3f, 0.25f, 0.75f);
                               // A second layer, partly over the first and partly behind it.
                               PositionColourTexFormat();
                               GXBegin(GX_TRIANGLES, GX_VTXFMT1, 3);
                               const float xs[3] = {60.5f, 140.75f, 30.25f}, ys[3] = {20.25f, 70.5f, 105.0f};
                               for (u32 i = 0; i < 3; ++i)
                               {
                                   GXPosition3f32(xs[i], ys[i], -0.5f);
                                   GXColor1u32(0x60C03090u);
                                   GXTexCoord2f32(xs[i] / 50.0f, ys[i] / 50.0f);
                               }
                               GXEnd();
                               GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
                               GXSetColorUpdate(true);
                               GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
                           });
    }
}

// Textures whose edge texels are one value, drawn with coordinates running
// well past the edge (rows of pixels mapped wholly onto the edge take that
// value unsampled), and textures of one colour under a changing alpha (only the
// alpha is mixed), against the general way; with one texel of the edge or
// the colour set apart, which must undo the shortcut.
TEST_F(GXFastPaths, TexturesOfOneEdgeOrOneColourGiveTheGeneralSamples)
{
    static u8* s_pImage = static_cast<u8*>(GXTestAlloc(32 * 32 * 4));
    constexpr u32 kNone = ~0u;
    struct Case
    {
        const char* mName;
        u32 mW, mH;
        bool mOneColour;                  // else one edge value
        u32 mOddX = kNone, mOddY = kNone; // a texel set apart
        GXTexWrapMode mWrapS = GX_CLAMP, mWrapT = GX_CLAMP;
        float mS0 = -1.5f, mS1 = 2.5f, mT0 = -1.25f, mT1 = 2.0f; // over the quad
        u32 mOddXor = 0x01000100u;                               // how the texel set apart differs
    };
    const Case cases[] = {
        {"one edge value, drawn past it on every side", 16, 16, false},
        {"one edge value on a texture wider than high", 24, 12, false},
        {"one edge value on a texture higher than wide", 8, 20, false},
        {"one edge value, repeated across, clamped down", 16, 16, false, kNone, kNone, GX_REPEAT},
        {"one edge value, clamped across, mirrored down", 16, 16, false, kNone, kNone, GX_CLAMP, GX_MIRROR},
        {"one edge value, mirrored both ways", 8, 16, false, kNone, kNone, GX_MIRROR, GX_MIRROR},
        {"one edge value but a texel of the last row, mirrored", 8, 16, false, 3, 15, GX_MIRROR, GX_MIRROR},
        {"one edge value but a texel of the last row", 24, 12, false, 9, 11},
        {"one edge value but a texel of the last column", 24, 12, false, 23, 5},
        {"one edge value but a texel of the first column", 24, 12, false, 0, 7},
        {"one colour, alpha changing, stretched", 16, 16, true, kNone, kNone, GX_CLAMP, GX_CLAMP, 0.0f, 1.0f,
         0.0f, 1.0f},
        {"one colour, alpha changing, drawn past the edge", 32, 8, true},
        {"one colour but an inner texel", 16, 16, true, 6, 9, GX_CLAMP, GX_CLAMP, 0.0f, 1.0f, 0.0f, 1.0f},
        {"one colour but an inner texel's red", 16, 16, true, 6, 9, GX_CLAMP, GX_CLAMP, 0.0f, 1.0f, 0.0f,
         1.0f, 0x01000000u},
        {"one colour but an inner texel's green", 16, 16, true, 6, 9, GX_CLAMP, GX_CLAMP, 0.0f, 1.0f, 0.0f,
         1.0f, 0x00010000u},
        {"one colour but an inner texel's blue", 16, 16, true, 6, 9, GX_CLAMP, GX_CLAMP, 0.0f, 1.0f, 0.0f,
         1.0f, 0x00000100u},
    };
    GXHostSetThreads(2);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        WriteRgba8(s_pImage, c.mW, c.mH,
                   [&](u32 x, u32 y)
                   {
                       const bool edge = x == 0 || y == 0 || x + 1 == c.mW || y + 1 == c.mH;
                       const u32 inner = (x * 2654435761u) ^ (y * 40503u);
                       const u32 rgba = c.mOneColour ? 0xF0E0D000u | ((x * 37 + y * 23 + 5) & 255)
                                        : edge       ? 0x20406080u
                                                     : inner * 2246822519u;
                       return x == c.mOddX && y == c.mOddY ? rgba ^ c.mOddXor : rgba;
                   });
        ExpectSameBothWays(
            20, 10, 130, 100,
            [&](u8*)
            {
                GXTexObj obj;
                GXInitTexObj(&obj, s_pImage, u16(c.mW), u16(c.mH), GX_TF_RGBA8, c.mWrapS, c.mWrapT, false);
                GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0, 0, 0, false, false, GX_ANISO_1);
                GXLoadTexObj(&obj, GX_TEXMAP0);
                BlendTexelsOver();
                GXSetZMode(true, GX_ALWAYS, true);
                PositionColourTexFormat();
                GXBegin(GX_QUADS, GX_VTXFMT1, 4);
                const float xs[4] = {21, 143, 139, 25}, ys[4] = {11, 15, 105, 99};
                const float ss[4] = {c.mS0, c.mS1, c.mS1, c.mS0}, ts[4] = {c.mT0, c.mT0, c.mT1, c.mT1};
                for (u32 i = 0; i < 4; ++i)
                {
                    GXPosition3f32(xs[i], ys[i], -0.5f);
                    GXColor1u32(0xFFFFFFFFu);
                    GXTexCoord2f32(ss[i], ts[i]);
                }
                GXEnd();
                GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
            });
    }
}

// Two textures drawn in one run and again, in the other order, in a later
// one, the first's texels changed in between (one texel written in place,
// the whole copied over from the frame buffer, or the same bytes taken as a
// texture of another size) or left as they were, on one and three threads:
// the later run draws what the texels are then, as the general ways draw it
// from copies of them that no run has read before. The first texture is one
// colour, its alpha changing, until the texel written differs in red.
TEST_F(GXFastPaths, TexelsChangedBetweenRunsGiveTheGeneralPixelsOfTheNewTexels)
{
    constexpr u32 kBytes = 16 * 16 * 4;
    enum Change
    {
        kUnchanged,
        kTexelWritten,
        kCopiedOver,
        kOtherSize,
    };
    const auto oneColour = [](u32 x, u32 y) { return 0xF0E0D000u | ((x * 37 + y * 23 + 5) & 255); };
    const auto written = [&](u32 x, u32 y) { return oneColour(x, y) ^ (x == 6 && y == 9 ? 0x01000000u : 0); };
    const auto other = [](u32 x, u32 y) { return ((x * 2654435761u) ^ (y * 40503u)) * 2246822519u; };
    static u8* s_pFirst = static_cast<u8*>(GXTestAlloc(kBytes));
    static u8* s_pSecond = static_cast<u8*>(GXTestAlloc(kBytes));
    const auto draw = [](const u8* image, u32 w, u32 h, float x0, float y0)
    {
        GXTexObj obj;
        GXInitTexObj(&obj, const_cast<u8*>(image), u16(w), u16(h), GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, false);
        GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0, 0, 0, false, false, GX_ANISO_1);
        GXLoadTexObj(&obj, GX_TEXMAP0);
        PositionColourTexFormat();
        GXBegin(GX_QUADS, GX_VTXFMT1, 4);
        const float xs[4] = {x0, x0 + 57, x0 + 55, x0 + 2}, ys[4] = {y0, y0 + 3, y0 + 41, y0 + 37};
        const float ss[4] = {-0.25f, 1.25f, 1.25f, -0.25f}, ts[4] = {-0.125f, -0.125f, 1.5f, 1.5f};
        for (u32 i = 0; i < 4; ++i)
        {
            GXPosition3f32(xs[i], ys[i], -0.5f);
            GXColor1u32(0xFFFFFFFFu);
            GXTexCoord2f32(ss[i], ts[i]);
        }
        GXEnd();
    };
    for (u32 threads : {1u, 3u})
    {
        for (Change change : {kUnchanged, kTexelWritten, kCopiedOver, kOtherSize})
        {
            SCOPED_TRACE(testing::Message() << threads << " threads, change " << change);
            Picture pictures[2];
            for (bool general : {false, true})
            {
                SetUp();
                GXHostSetThreads(threads);
                GXHostSetGeneralPaths(general);
                Pattern(20, 10, 170, 100);
                BlendTexelsOver();
                GXSetZMode(false, GX_ALWAYS, false);
                WriteRgba8(s_pFirst, 16, 16, oneColour);
                WriteRgba8(s_pSecond, 16, 16, other);
                draw(s_pFirst, 16, 16, 21, 11);
                draw(s_pSecond, 16, 16, 81, 11);
                GXDrawDone();
                // The general ways draw the later run from textures of their
                // own, never read before.
                u8* first = general ? static_cast<u8*>(GXTestAlloc(kBytes)) : s_pFirst;
                u8* second = general ? static_cast<u8*>(GXTestAlloc(kBytes)) : s_pSecond;
                std::memcpy(second, s_pSecond, kBytes);
                std::memcpy(first, s_pFirst, kBytes);
                if (change == kTexelWritten)
                {
                    WriteRgba8(first, 16, 16, written);
                }
                if (change == kCopiedOver)
                {
                    GXSetTexCopySrc(150, 60, 16, 16);
                    GXSetTexCopyDst(16, 16, GX_TF_RGBA8, false);
                    GXCopyTex(first, false);
                }
                const bool otherSize = change == kOtherSize;
                draw(second, 16, 16, 21, 61);
                draw(first, otherSize ? 8 : 16, otherSize ? 32 : 16, 81, 61);
                GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
                static u8* s_pCopy = static_cast<u8*>(GXTestAlloc(kCopyBytes));
                pictures[general] = Take(20, 10, 170, 100, s_pCopy);
            }
            EXPECT_TRUE(pictures[0].mColour == pictures[1].mColour) << "colours differ";
        }
    }
}

// Textured triangles of two stages, depth tested, crossing one another in
// every tile, eight of them drawn again at the same depths (a tile's run of
// them under tests that pass at equal depths, with depth writes, is drawn as
// their depth tests first, then each shaded where its depth is the one left)
// against the general ways: under each depth function, the depth written or
// kept, compared before or after texturing, in the dithered 6-bit format,
// with a blended triangle or one under an alpha compare among them (drawn as
// they come, between two runs), with the function changed among them, from
// an odd scissor offset (rows of lanes start a column before a tile), with a
// later triangle that passes in some pixels and ties in others, over stored
// depths some pixels fail against; on one and three threads.
TEST_F(GXFastPaths, TrianglesTheDepthTestDecidesGiveTheGeneralPixels)
{
    static u8* s_pImage0 = static_cast<u8*>(GXTestAlloc(64 * 64 * 4));
    static u8* s_pImage1 = static_cast<u8*>(GXTestAlloc(48 * 40 * 4));
    struct Case
    {
        const char* mName;
        GXCompare mZFunc;
        bool mZUpdate = true, mZEarly = true;
        GXPixelFmt mFormat = GX_PF_RGB8_Z24;
        bool mBlendAmong = false, mAlphaAmong = false, mOffset = false;
        GXCompare mZFuncAfter = GX_NEVER; // other than never: the function from the fifteenth triangle on
        bool mTies = false;               // then a triangle, and a larger one over it at its depth
    };
    const Case cases[] = {
        {"less or equal", GX_LEQUAL},
        {"less, compared after texturing", GX_LESS, true, false},
        {"greater or equal, from an odd offset", GX_GEQUAL, true, true, GX_PF_RGB8_Z24, false, false, true},
        {"greater, the depth kept", GX_GREATER, false},
        {"equal", GX_EQUAL},
        {"not equal", GX_NEQUAL},
        {"always", GX_ALWAYS},
        {"6-bit dithered", GX_LEQUAL, true, true, GX_PF_RGBA6_Z24},
        {"a blended triangle among them", GX_LEQUAL, true, true, GX_PF_RGB8_Z24, true},
        {"one under an alpha compare among them", GX_LESS, true, true, GX_PF_RGB8_Z24, false, true},
        {"less or equal, then greater or equal", GX_LEQUAL, true, true, GX_PF_RGB8_Z24, false, false, false,
         GX_GEQUAL},
        {"less, a triangle tying in part of its pixels", GX_LESS, true, true, GX_PF_RGB8_Z24, false, false,
         false, GX_NEVER, true},
        {"greater, a triangle tying in part of its pixels", GX_GREATER, true, true, GX_PF_RGB8_Z24, false,
         false, false, GX_NEVER, true},
        {"less or equal, a triangle tying in part of its pixels", GX_LEQUAL, true, true, GX_PF_RGB8_Z24,
         false, false, false, GX_NEVER, true},
    };
    for (u32 threads : {1u, 3u})
    {
        GXHostSetThreads(threads);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.mName << " on " << threads << " threads");
            ExpectSameBothWays(
                0, 0, 200, 140,
                [&](u8*)
                {
                    GXSetPixelFmt(c.mFormat, GX_ZC_LINEAR);
                    GXSetDither(c.mFormat == GX_PF_RGBA6_Z24);
                    GXSetScissorBoxOffset(c.mOffset ? -5 : 0, c.mOffset ? 3 : 0);
                    LoadTexture(s_pImage0, 64, 64, GX_TEXMAP0, GX_LINEAR);
                    LoadTexture(s_pImage1, 48, 40, GX_TEXMAP1, GX_NEAR);
                    GXSetNumTexGens(1);
                    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
                    GXSetNumTevStages(2);
                    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
                    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
                    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD0, GX_TEXMAP1, GX_COLOR0A0);
                    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_CPREV, GX_CC_TEXC, GX_CC_HALF, GX_CC_ZERO);
                    GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
                    GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
                    GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
                    GXSetZCompLoc(c.mZEarly);
                    GXSetZMode(true, c.mZFunc, c.mZUpdate);
                    PositionColourTexFormat();
                    // Triangles of sloping depths; the first eight again at
                    // the same depths in other colours, where equal depths
                    // decide.
                    u32 seed = 12345;
                    auto next = [&seed](u32 range)
                    {
                        seed = seed * 1664525u + 1013904223u;
                        return float((seed >> 8) % (range * 16)) / 16.0f;
                    };
                    float corners[24][9];
                    for (auto& t : corners)
                    {
                        for (u32 v = 0; v < 3; ++v)
                        {
                            t[3 * v] = next(200);
                            t[3 * v + 1] = next(140);
                            t[3 * v + 2] = 0.1f + next(80) / 100.0f;
                        }
                    }
                    for (u32 i = 0; i < 32; ++i)
                    {
                        const float* t = corners[i % 24];
                        if (i == 14 && (c.mBlendAmong || c.mAlphaAmong))
                        {
                            GXSetBlendMode(c.mBlendAmong ? GX_BM_BLEND : GX_BM_NONE, GX_BL_SRCALPHA,
                                           GX_BL_INVSRCALPHA, GX_LO_CLEAR);
                            GXSetAlphaCompare(c.mAlphaAmong ? GX_GREATER : GX_ALWAYS, 0x60, GX_AOP_AND,
                                              GX_ALWAYS, 0);
                        }
                        if (i == 14 && c.mZFuncAfter != GX_NEVER)
                        {
                            GXSetZMode(true, c.mZFuncAfter, c.mZUpdate);
                        }
                        if (i == 15)
                        {
                            GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
                            GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
                        }
                        GXBegin(GX_TRIANGLES, GX_VTXFMT1, 3);
                        for (u32 v = 0; v < 3; ++v)
                        {
                            GXPosition3f32(t[3 * v], t[3 * v + 1], -t[3 * v + 2]);
                            GXColor1u32(0x9060D0A0u ^ (i * 0x2F1B3700u) ^ (v * 0x00406080u));
                            GXTexCoord2f32(t[3 * v] / 50.0f, t[3 * v + 1] / 40.0f);
                        }
                        GXEnd();
                    }
                    // Nearer than the rest by the function, of one depth:
                    // the larger passes around the smaller and ties with it
                    // inside it.
                    const float ties[2][6] = {{60, 30, 130, 40, 80, 110}, {20, 10, 190, 20, 60, 135}};
                    const float tieZ = c.mZFunc == GX_GREATER || c.mZFunc == GX_GEQUAL ? -0.95f : -0.05f;
                    for (u32 i = 0; i < 2 && c.mTies; ++i)
                    {
                        GXBegin(GX_TRIANGLES, GX_VTXFMT1, 3);
                        for (u32 v = 0; v < 3; ++v)
                        {
                            GXPosition3f32(ties[i][2 * v], ties[i][2 * v + 1], tieZ);
                            GXColor1u32(i == 0 ? 0x30C050FFu : 0xD02090FFu);
                            GXTexCoord2f32(ties[i][2 * v] / 50.0f, ties[i][2 * v + 1] / 40.0f);
                        }
                        GXEnd();
                    }
                });
        }
    }
}

// Triangles of one colour written as fills of their covered pixels: a clear,
// triangles of every kind of edge across the tiles (level, upright, slivers,
// one on a tile's edge, one of a pixel) and a frame of thin quads, as an
// overwriting run drawn last first, under each write setting a fill must
// honour, and settings that must not take it.
TEST_F(GXFastPaths, FlatFillsGiveTheGeneralPixels)
{
    struct Case
    {
        const char* mName;
        GXPixelFmt mFormat;
        bool mDither, mColourUpdate, mAlphaUpdate, mDstAlpha;
        bool mZCompare, mZUpdate;
        GXCompare mZFunc, mAlphaFunc;
        GXBlendMode mBlend;
        bool mScissor;
    };
    constexpr GXPixelFmt k8 = GX_PF_RGB8_Z24, k6 = GX_PF_RGBA6_Z24;
    const Case cases[] = {
        {"8-bit, every channel", k8, false, true, true, false, false, false, GX_ALWAYS, GX_ALWAYS, GX_BM_NONE,
         false},
        {"8-bit, dither asked", k8, true, true, true, false, false, false, GX_ALWAYS, GX_ALWAYS, GX_BM_NONE,
         false},
        {"8-bit, colour kept", k8, false, false, true, false, false, false, GX_ALWAYS, GX_ALWAYS, GX_BM_NONE,
         false},
        {"6-bit dithered", k6, true, true, true, false, false, false, GX_ALWAYS, GX_ALWAYS, GX_BM_NONE,
         false},
        {"6-bit dithered, alpha kept", k6, true, true, false, false, false, false, GX_ALWAYS, GX_ALWAYS,
         GX_BM_NONE, false},
        {"6-bit dithered, colour kept", k6, true, false, true, false, false, false, GX_ALWAYS, GX_ALWAYS,
         GX_BM_NONE, false},
        {"6-bit plain", k6, false, true, true, false, false, false, GX_ALWAYS, GX_ALWAYS, GX_BM_NONE, false},
        {"destination alpha", k6, true, true, true, true, false, false, GX_ALWAYS, GX_ALWAYS, GX_BM_NONE,
         false},
        {"scissored mid-tile", k6, true, true, true, false, false, false, GX_ALWAYS, GX_ALWAYS, GX_BM_NONE,
         true},
        {"depth always, written", k8, false, true, true, false, true, true, GX_ALWAYS, GX_ALWAYS, GX_BM_NONE,
         false},
        {"depth always, kept", k6, true, true, true, false, true, false, GX_ALWAYS, GX_ALWAYS, GX_BM_NONE,
         false},
        {"depth less", k8, false, true, true, false, true, true, GX_LESS, GX_ALWAYS, GX_BM_NONE, false},
        {"alpha test failing", k8, false, true, true, false, false, false, GX_ALWAYS, GX_LESS, GX_BM_NONE,
         false},
        {"alpha test passing", k6, true, true, true, false, false, false, GX_ALWAYS, GX_GREATER, GX_BM_NONE,
         false},
        {"blended", k8, false, true, true, false, false, false, GX_ALWAYS, GX_ALWAYS, GX_BM_BLEND, false},
        {"logic operation", k6, true, true, true, false, false, false, GX_ALWAYS, GX_ALWAYS, GX_BM_LOGIC,
         false},
    };
    const auto settings = [](const Case& c)
    {
        GXSetPixelFmt(c.mFormat, GX_ZC_LINEAR);
        GXSetDither(c.mDither);
        GXSetColorUpdate(c.mColourUpdate);
        GXSetAlphaUpdate(c.mAlphaUpdate);
        GXSetDstAlpha(c.mDstAlpha, 0x5A);
        GXSetZMode(c.mZCompare, c.mZFunc, c.mZUpdate);
        GXSetAlphaCompare(c.mAlphaFunc, 0x50, GX_AOP_AND, GX_ALWAYS, 0);
        GXSetBlendMode(c.mBlend, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_XOR);
        // The scissored row moves its origin too, so the dither's phase is
        // taken from where a pixel lands in the frame.
        if (c.mScissor)
        {
            GXSetScissor(37, 13, 101, 77);
            GXSetScissorBoxOffset(-5, 3);
        }
        else
        {
            GXSetScissor(0, 0, 640, 528);
            GXSetScissorBoxOffset(0, 0);
        }
    };
    GXHostSetThreads(2);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        ExpectSameBothWays(0, 0, 200, 140,
                           [&](u8*)
                           {
                               settings(c);
                               Quad(3.5f, 2.25f, 190.75f, 130.5f, 0x2050807Fu, 0.25f);
                               const float triangles[][6] = {
                                   {40.5f, 10.25f, 150.75f, 20.5f, 100.25f, 120.75f}, // sloped every way
                                   {12.0f, 64.0f, 33.0f, 64.0f, 60.0f, 100.0f},       // a level top
                                   {20.0f, 40.0f, 70.5f, 90.0f, 5.0f, 90.0f},         // a level bottom
                                   {95.5f, 31.0f, 96.5f, 31.0f, 95.75f, 110.0f},      // a sliver
                                   {64.0f, 33.0f, 64.0f, 95.0f, 128.0f, 64.0f},   // upright on a tile's edge
                                   {70.2f, 70.2f, 71.1f, 70.4f, 70.5f, 71.3f},    // a pixel
                                   {160.0f, 5.0f, 199.0f, 70.0f, 130.0f, 139.0f}, // across the tiles' right
                               };
                               GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3 * std::size(triangles));
                               for (u32 t = 0; t < std::size(triangles); ++t)
                               {
                                   for (u32 v = 0; v < 3; ++v)
                                   {
                                       GXPosition3f32(triangles[t][2 * v], triangles[t][2 * v + 1], -0.5f);
                                       GXColor1u32(0x8241C3FFu ^ (t * 0x1F3D5900u) ^ (t & 1 ? 0xC0u : 0u));
                                   }
                               }
                               GXEnd();
                               // A frame of quads a pixel or two wide.
                               Quad(3.5f, 2.25f, 190.75f, 4.25f, 0x10E0306Fu, 0.75f);
                               Quad(3.5f, 128.5f, 190.75f, 130.5f, 0x10E0306Fu, 0.75f);
                               Quad(3.5f, 2.25f, 4.5f, 130.5f, 0x10E0306Fu, 0.75f);
                               Quad(189.75f, 2.25f, 190.75f, 130.5f, 0x10E0306Fu, 0.75f);
                           });
    }
    settings(cases[0]);
}

} // namespace
