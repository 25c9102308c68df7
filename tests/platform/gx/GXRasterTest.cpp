#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/gx/GXTestScene.h"

namespace
{
class GXRaster : public GXScene
{
};

// Pseudo-random numbers below n, the same from the same seed.
struct Numbers
{
    u32 mSeed;
    u32 operator()(u32 n)
    {
        mSeed = mSeed * 1103515245u + 12345u;
        return (mSeed >> 8) % n;
    }
};

// The frame buffer's colour and depth, pixel by pixel.
std::vector<u32> ColoursAndDepths()
{
    std::vector<u32> efb;
    for (u32 y = 0; y < 528; ++y)
    {
        for (u32 x = 0; x < 640; ++x)
        {
            efb.push_back(GXHostPeekColour(x, y));
            efb.push_back(GXHostPeekDepth(x, y));
        }
    }
    return efb;
}

TEST_F(GXRaster, EdgesFollowTheTopLeftRule)
{
    Quad(10, 10, 20, 14, 0xFF0000FF);
    Quad(20, 10, 30, 14, 0x0000FFFF); // shares the edge x = 20
    EXPECT_EQ(Rgb(9, 10), 0x000000FFu);
    EXPECT_EQ(Rgb(10, 10), 0xFF0000FFu);
    EXPECT_EQ(Rgb(19, 13), 0xFF0000FFu);
    EXPECT_EQ(Rgb(20, 13), 0x0000FFFFu);
    EXPECT_EQ(Rgb(29, 13), 0x0000FFFFu);
    EXPECT_EQ(Rgb(30, 13), 0x000000FFu);
    EXPECT_EQ(Rgb(15, 14), 0x000000FFu);
}

struct TevCase
{
    const char* mName;
    GXTevColorArg a, b, c, d;
    GXTevOp op;
    GXTevBias bias;
    GXTevScale scale;
    bool clamp;
    u32 want; // red channel out
};

// A thread count the rasteriser cannot use is said once, and every core draws.
TEST_F(GXRaster, ABadThreadSettingIsSaidOnceAndEveryCoreDraws)
{
    GXHostSetThreads(0);
    const u32 hardware = std::thread::hardware_concurrency();
    const u32 cores = hardware == 0 ? 1 : std::min(hardware, 256u);
    struct Case
    {
        const char* value;
        u32 threads; // 0: every core, said
    };
    const Case cases[] = {{"3", 3}, {"0", 0}, {"-1", 0}, {"abc", 0}, {"1000", 0}, {"2x", 0}, {" 2", 0}};
    for (const Case& c : cases)
    {
        setenv("TENURA_GX_THREADS", c.value, 1);
        testing::internal::CaptureStderr();
        const u32 first = GXHostGetThreads();
        const u32 again = GXHostGetThreads();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(first, again) << c.value;
        if (c.threads != 0)
        {
            EXPECT_EQ(first, c.threads) << c.value;
            EXPECT_EQ(said, "") << c.value;
        }
        else
        {
            EXPECT_EQ(first, cores) << c.value;
            EXPECT_EQ(
                said,
                "TENURA_GX_THREADS=" + std::string(c.value) +
                    ": the rasteriser threads must be a whole number from 1 to 256; every core is used\n")
                << c.value;
        }
    }
    unsetenv("TENURA_GX_THREADS");
}

// The line shows a value's control characters escaped, so a terminal takes
// none of them as a command.
TEST_F(GXRaster, ABadThreadSettingShowsItsValueEscaped)
{
    GXHostSetThreads(0);
    setenv("TENURA_GX_THREADS", "2\x1b[2J", 1);
    testing::internal::CaptureStderr();
    (void)GXHostGetThreads();
    const std::string said = testing::internal::GetCapturedStderr();
    unsetenv("TENURA_GX_THREADS");
    EXPECT_EQ(said,
              "TENURA_GX_THREADS=2\\x1B[2J: the rasteriser threads must be a whole number from 1 to 256; "
              "every core is used\n");
}

TEST_F(GXRaster, TextureEnvironmentArithmetic)
{
    // C0 = (-90, 0, -114, 135), C1 red 77, C2 red 200; constant 1/2 = 127.
    GXSetTevColorS10(GX_TEVREG0, GXColorS10{-90, 0, -114, 135});
    GXSetTevColor(GX_TEVREG1, GXColor{77, 0, 0, 255});
    GXSetTevColor(GX_TEVREG2, GXColor{200, 0, 0, 255});
    GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_1_2);
    const TevCase cases[] = {
        {"weight 0 selects a", GX_CC_C1, GX_CC_C2, GX_CC_ZERO, GX_CC_ZERO, GX_TEV_ADD, GX_TB_ZERO,
         GX_CS_SCALE_1, true, 77},
        {"weight 255 selects b", GX_CC_C1, GX_CC_C2, GX_CC_ONE, GX_CC_ZERO, GX_TEV_ADD, GX_TB_ZERO,
         GX_CS_SCALE_1, true, 200},
        {"x 2 at 128 is the identity", GX_CC_ZERO, GX_CC_C1, GX_CC_HALF, GX_CC_ZERO, GX_TEV_ADD, GX_TB_ZERO,
         GX_CS_SCALE_2, true, 77},
        {"negative register as d", GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0, GX_TEV_ADD, GX_TB_ZERO,
         GX_CS_SCALE_1, true, 0},
        {"negative d plus a product", GX_CC_ZERO, GX_CC_C2, GX_CC_ONE, GX_CC_C0, GX_TEV_ADD, GX_TB_ZERO,
         GX_CS_SCALE_1, true, 110},
        {"subtract", GX_CC_ZERO, GX_CC_C1, GX_CC_ONE, GX_CC_C2, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, true,
         123},
        {"bias and halving", GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C2, GX_TEV_ADD, GX_TB_ADDHALF,
         GX_CS_DIVIDE_2, true, 164},
        {"konst fraction", GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_KONST, GX_TEV_ADD, GX_TB_ZERO,
         GX_CS_SCALE_1, true, 127},
        {"compare greater adds c", GX_CC_C2, GX_CC_C1, GX_CC_C1, GX_CC_ZERO, GX_TEV_COMP_R8_GT, GX_TB_ZERO,
         GX_CS_SCALE_1, true, 77},
        {"compare equal fails", GX_CC_C2, GX_CC_C1, GX_CC_C1, GX_CC_ZERO, GX_TEV_COMP_R8_EQ, GX_TB_ZERO,
         GX_CS_SCALE_1, true, 0},
    };
    u32 x = 0;
    for (const TevCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        GXSetTevColorIn(GX_TEVSTAGE0, c.a, c.b, c.c, c.d);
        GXSetTevColorOp(GX_TEVSTAGE0, c.op, c.bias, c.scale, c.clamp, GX_TEVPREV);
        Quad(float(x), 0, float(x + 2), 2, 0xFFFFFFFF);
        EXPECT_EQ(Peek(x, 0) >> 24, c.want);
        x += 2;
    }
}

TEST_F(GXRaster, ATwoStageProgramCarriesNegativeIntermediates)
{
    // Stage 0 leaves -90 + 0 unclamped in PREV; stage 1 adds 200 and clamps.
    GXSetNumTevStages(2);
    GXSetTevColorS10(GX_TEVREG0, GXColorS10{-90, 0, -114, 135});
    GXSetTevColor(GX_TEVREG2, GXColor{200, 0, 255, 255});
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, false, GX_TEVPREV);
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_C2, GX_CC_ONE, GX_CC_CPREV);
    GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
    GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    Quad(0, 0, 2, 2, 0xFFFFFFFF);
    EXPECT_EQ(Rgb(0, 0), 0x6E008DFFu); // (110, 0, 141)
}

TEST_F(GXRaster, SwapTablesReorderTheRasterColour)
{
    GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_BLUE, GX_CH_GREEN, GX_CH_RED, GX_CH_ALPHA);
    GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP1, GX_TEV_SWAP0);
    Quad(0, 0, 2, 2, 0x102030FF);
    EXPECT_EQ(Rgb(0, 0), 0x302010FFu);
}

TEST_F(GXRaster, BlendAlphaCompareAndDepthAtTheirPlaces)
{
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    Quad(0, 0, 8, 8, 0x0000FFFF);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    Quad(0, 0, 4, 4, 0xFF000080);
    // (255 × 128 + 0 × 127) / 255 = 128, 6-bit: 32 → 130; blue 127 → 125.
    EXPECT_EQ(Peek(1, 1) & 0xFFFFFF00u, 0x82007D00u);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);

    // Alpha compare: alpha 0x40 fails GREATER 0x80, so nothing is drawn.
    GXSetAlphaCompare(GX_GREATER, 0x80, GX_AOP_AND, GX_ALWAYS, 0);
    Quad(4, 4, 8, 8, 0xFFFFFF40);
    EXPECT_EQ(Peek(5, 5) & 0xFFFFFF00u, 0x0000FF00u);

    // Depth before texturing rejects a far quad even though the alpha would fail
    // too; after the alpha compare a failing pixel leaves the depth untouched.
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetZMode(true, GX_LEQUAL, true);
    Quad(16, 0, 24, 8, 0x00FF00FF, 0.25f);
    Quad(16, 0, 24, 8, 0xFF0000FF, 0.75f); // behind: rejected
    EXPECT_EQ(Peek(17, 1) >> 8, 0x00FF00u);
    const u32 depth = PeekDepth(17, 1);
    EXPECT_NEAR(double(depth), 0x400000, 1.0);
    GXSetZCompLoc(false);
    GXSetAlphaCompare(GX_GREATER, 0x80, GX_AOP_AND, GX_ALWAYS, 0);
    Quad(16, 0, 24, 8, 0xFFFFFF40, 0.1f);
    EXPECT_EQ(PeekDepth(17, 1), depth);
}

TEST_F(GXRaster, LinearFogMixesTowardsTheFogColour)
{
    // Orthographic fog: depth 0.5 between 0 and 1 gives a factor of one half.
    GXSetFog(GX_FOG_ORTHO_LIN, 0.0f, 1.0f, 0.0f, 1.0f, GXColor{255, 255, 255, 255});
    Quad(0, 0, 2, 2, 0x000000FF, 0.5f);
    GXSetFog(GX_FOG_NONE, 0, 1, 0, 1, GXColor{0, 0, 0, 0});
    EXPECT_NEAR(double(Peek(0, 0) >> 24), 128.0, 1.0);
}

TEST_F(GXRaster, OutputIsTheSameOnAnyThreadCount)
{
    auto scene = []
    {
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
        for (u32 i = 0; i < 40; ++i)
        {
            const float x = float((i * 37) % 600), y = float((i * 53) % 500);
            GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
            GXPosition3f32(x, y, -0.5f);
            GXColor1u32(0xFF000080u | (i << 8));
            GXPosition3f32(x + 120.3f, y + 17.7f, -0.5f);
            GXColor1u32(0x00FF0080u);
            GXPosition3f32(x + 30.1f, y + 90.9f, -0.5f);
            GXColor1u32(0x0000FFC0u);
        }
        GXFlush();
        u64 hash = 1469598103934665603ull;
        for (u32 y = 0; y < kGXEfbHeight; ++y)
        {
            for (u32 x = 0; x < kGXEfbWidth; ++x)
            {
                hash = (hash ^ GXHostPeekColour(x, y)) * 1099511628211ull;
            }
        }
        return hash;
    };
    u64 first = 0;
    for (u32 threads : {1u, 2u, 3u, 8u})
    {
        GXHostSetThreads(threads);
        SetUp();
        const u64 h = scene();
        if (threads == 1)
        {
            first = h;
        }
        EXPECT_EQ(h, first) << threads << " threads";
    }
    GXHostSetThreads(0);
}

// A long stream of draws is drawn in batches while the processor reads on:
// it leaves what the same draws leave with drawing waited for after each
// one, the copies and palette loads between them seen in order. Four kinds
// of stream: depth-tested and blended; overwriting (drawn last first within
// a batch); textured from a copy made and a palette loaded along the way;
// depth-tested, large quads among small ones keeping the workers while
// batches wait in the queue and state changes fill its snapshot table.
TEST_F(GXRaster, DrawsDrawnInBatchesGiveWhatWaitingAfterEachDrawGives)
{
    enum Kind
    {
        kBlended,
        kOverwriting,
        kTextured,
        kLong
    };
    constexpr u32 kCopyBytes = 32 * 32 * 4, kIndexedBytes = 8 * 8 / 2, kPaletteBytes = 16 * 2;
    static u8* s_pCopy = static_cast<u8*>(GXTestAlloc(kCopyBytes));
    static u8* s_pIndexed = static_cast<u8*>(GXTestAlloc(kIndexedBytes));
    static u8* s_pPalettes[2] = {static_cast<u8*>(GXTestAlloc(kPaletteBytes)),
                                 static_cast<u8*>(GXTestAlloc(kPaletteBytes))};
    for (u32 i = 0; i < kIndexedBytes; ++i)
    {
        s_pIndexed[i] = u8(i * 37u + 0x1Fu);
    }
    for (u32 i = 0; i < kPaletteBytes; ++i)
    {
        s_pPalettes[0][i] = u8(i * 89u + 11u);
        s_pPalettes[1][i] = u8(i * 53u + 200u);
    }
    struct Result
    {
        std::vector<u32> efb;
        std::vector<u8> copy;
        bool operator==(const Result&) const = default;
    };
    auto scene = [&](Kind kind, bool waitEach)
    {
        static void* s_pRing = GXTestAlloc(512 * 1024);
        Start(s_pRing, 512 * 1024);
        std::memset(s_pCopy, 0, kCopyBytes);
        GXSetZMode(kind == kBlended || kind == kLong, GX_LEQUAL, true);
        if (kind == kBlended)
        {
            GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
        }
        if (kind == kTextured)
        {
            PositionColourTexFormat();
            GXSetNumTexGens(1);
            GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
            GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
            GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
        }
        Numbers next{777u};
        const u32 draws = kind == kLong ? 2600 : 700;
        for (u32 i = 0; i < draws; ++i)
        {
            const float x0 = float(next(600)), y0 = float(next(500));
            const u32 size = kind != kLong ? 120 : i % 4 == 0 ? 240 : 8;
            const float x1 = x0 + 4 + float(next(size)), y1 = y0 + 4 + float(next(size));
            const u32 rgba = next(0x7FFFFFFF) * 2 + 1;
            const float z = float(next(1000)) / 1000.0f;
            if (kind == kBlended && i % 40 == 20)
            {
                // New state every 40 draws: a batch's triangles take several
                // snapshots, and runs of draws made at once cross batches.
                GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, i % 80 == 20 ? GX_BL_ONE : GX_BL_INVSRCALPHA,
                               GX_LO_CLEAR);
            }
            if (kind == kLong && i % 3 == 0)
            {
                // Depth written or not by turns: a snapshot every few draws,
                // so that the table fills while batches wait.
                GXSetZMode(true, GX_LEQUAL, (i / 3) % 2 == 0);
            }
            if (kind != kTextured)
            {
                Quad(x0, y0, x1, y1, rgba, z);
            }
            else
            {
                // The copy drawn from, remade now and then from what is
                // drawn by then; a palette changed as often.
                if (i % 90 == 45)
                {
                    GXSetTexCopySrc(u16(next(600)), u16(next(490)), 32, 32);
                    GXSetTexCopyDst(32, 32, GX_TF_RGBA8, false);
                    GXCopyTex(s_pCopy, false);
                }
                if (i % 70 == 0)
                {
                    GXTlutObj tlut;
                    GXInitTlutObj(&tlut, s_pPalettes[(i / 70) % 2], GX_TL_RGB565, 16);
                    GXLoadTlut(&tlut, GX_TLUT0);
                }
                GXTexObj obj;
                if (i % 2 == 0)
                {
                    GXInitTexObj(&obj, s_pCopy, 32, 32, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, false);
                }
                else
                {
                    GXInitTexObjCI(&obj, s_pIndexed, 8, 8, GX_TF_C4, GX_REPEAT, GX_REPEAT, false, GX_TLUT0);
                }
                GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0, 0, 0, false, false, GX_ANISO_1);
                GXLoadTexObj(&obj, GX_TEXMAP0);
                TexturedQuad(x0, y0, x1, y1, rgba, z, 2.0f);
            }
            if (waitEach)
            {
                GXSetDrawSync(u16(i));
            }
        }
        GXFlush();
        Result r;
        r.efb = ColoursAndDepths();
        r.copy.assign(s_pCopy, s_pCopy + kCopyBytes);
        return r;
    };
    // Each thread count draws its scenes: none is given from a record.
    GXHostSetRepeats(false);
    for (Kind kind : {kBlended, kOverwriting, kTextured, kLong})
    {
        SCOPED_TRACE(kind);
        GXHostSetThreads(1);
        const Result want = scene(kind, true);
        for (u32 threads : {1u, 3u, 8u})
        {
            SCOPED_TRACE(threads);
            GXHostSetThreads(threads);
            EXPECT_TRUE(scene(kind, false) == want);
        }
    }
    GXHostSetThreads(0);
    GXHostSetRepeats(true);
}

// Texture copies are drawn with the triangles before them while the
// processor goes on, several waiting in turn (more in a row than can wait at
// once, each clearing to the colour set at its command); what they wrote is read soon
// after, by the processor (as a palette and as vertex colours, before the
// next draw) and by the next draws (as textures): on any thread count every
// reader sees its copy done, as one thread waiting after each command does.
TEST_F(GXRaster, WhatACopyWroteIsReadOnlyOnceTheCopyIsDone)
{
    constexpr u32 kSide = 128, kCopyBytes = kSide * kSide * 4, kIndexedBytes = 8 * 8 / 2;
    static u8* s_pCopies[2] = {static_cast<u8*>(GXTestAlloc(kCopyBytes)),
                               static_cast<u8*>(GXTestAlloc(kCopyBytes))};
    static u8* s_pIndexed = static_cast<u8*>(GXTestAlloc(kIndexedBytes));
    constexpr u32 kBurst = 20, kSmall = 16, kSmallBytes = kSmall * kSmall * 4;
    static u8* s_pBurst = static_cast<u8*>(GXTestAlloc(kBurst * kSmallBytes));
    for (u32 i = 0; i < kIndexedBytes; ++i)
    {
        s_pIndexed[i] = u8(i * 37u + 0x1Fu);
    }
    struct Result
    {
        std::vector<u32> efb;
        std::vector<u8> copies;
        bool operator==(const Result&) const = default;
    };
    auto scene = [&](bool waitEach)
    {
        static void* s_pRing = GXTestAlloc(256 * 1024);
        Start(s_pRing, 256 * 1024);
        for (u8* copy : s_pCopies)
        {
            std::memset(copy, 0, kCopyBytes);
        }
        std::memset(s_pBurst, 0, kBurst * kSmallBytes);
        Numbers next{99u};
        u16 token = 0;
        auto wait = [&]
        {
            if (waitEach)
            {
                GXSetDrawSync(token++);
            }
        };
        auto quads = [&](u32 count, float x, float y, u32 span)
        {
            for (u32 i = 0; i < count; ++i)
            {
                const float x0 = x + float(next(span - 8)), y0 = y + float(next(span - 8));
                Quad(x0, y0, x0 + 8 + float(next(span)), y0 + 8 + float(next(span)),
                     next(0x7FFFFFFF) * 2 + 1);
            }
        };
        auto texturing = [](GXTevMode op)
        {
            PositionColourTexFormat();
            GXSetNumTexGens(1);
            GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
            GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
            GXSetTevOp(GX_TEVSTAGE0, op);
        };
        // `obj` nearest-sampled over the rectangle at (x0, y0).
        auto textured = [](GXTexObj& obj, float x0, float y0, float w, float h)
        {
            GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, false, false, GX_ANISO_1);
            GXLoadTexObj(&obj, GX_TEXMAP0);
            GXBegin(GX_QUADS, GX_VTXFMT1, 4);
            const float xs[4] = {x0, x0 + w, x0 + w, x0}, ys[4] = {y0, y0, y0 + h, y0 + h};
            const float ss[4] = {0, 1, 1, 0}, ts[4] = {0, 0, 1, 1};
            for (u32 v = 0; v < 4; ++v)
            {
                GXPosition3f32(xs[v], ys[v], -0.5f);
                GXColor1u32(0xFFFFFFFF);
                GXTexCoord2f32(ss[v], ts[v]);
            }
            GXEnd();
        };
        for (u32 round = 0; round < 4; ++round)
        {
            // The copies' source, drawn and copied (and cleared) at once, a
            // copy after another: the second waits while the first is made.
            // Each clears to its own colour, changed again at once after it.
            for (u8* copy : s_pCopies)
            {
                quads(100, 0, 0, kSide);
                GXSetCopyClear(GXColor{u8(next(256)), u8(next(256)), u8(next(256)), 0xFF}, 0xFFFFFF);
                GXSetTexCopySrc(0, 0, kSide, kSide);
                GXSetTexCopyDst(kSide, kSide, GX_TF_RGBA8, false);
                GXCopyTex(copy, true);
                GXSetCopyClear(GXColor{0, 0, 0, 0}, 0);
                wait();
            }
            // Draws that read nothing of them, while the copies may be under
            // way.
            quads(40, 150, 300, 200);
            // Vertex colours from one copy, then a palette from the other:
            // by turns the first (the second still waiting behind it) and
            // the second.
            GXClearVtxDesc();
            GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
            GXSetVtxDesc(GX_VA_CLR0, GX_INDEX8);
            GXSetArray(GX_VA_CLR0, s_pCopies[round % 2] + 4096 * round, 4);
            for (u32 i = 0; i < 6; ++i)
            {
                const float x0 = 200.0f + 40.0f * float(i), y0 = 40.0f * float(round);
                GXBegin(GX_QUADS, GX_VTXFMT0, 4);
                const float xs[4] = {x0, x0 + 40, x0 + 40, x0}, ys[4] = {y0, y0, y0 + 40, y0 + 40};
                for (u32 v = 0; v < 4; ++v)
                {
                    GXPosition3f32(xs[v], ys[v], -0.5f);
                    GXColor1x8(u8(next(256)));
                }
                GXEnd();
            }
            GXTlutObj tlut;
            GXInitTlutObj(&tlut, s_pCopies[1 - round % 2] + round * 64, GX_TL_RGB565, 16);
            GXLoadTlut(&tlut, GX_TLUT0);
            wait();
            // The copies and the palette as textures.
            texturing(GX_MODULATE);
            for (u32 k = 0; k < 3; ++k)
            {
                GXTexObj obj;
                if (k < 2)
                {
                    GXInitTexObj(&obj, s_pCopies[k], kSide, kSide, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, false);
                }
                else
                {
                    GXInitTexObjCI(&obj, s_pIndexed, 8, 8, GX_TF_C4, GX_REPEAT, GX_REPEAT, false, GX_TLUT0);
                }
                textured(obj, 150.0f + 120.0f * float(k), 200.0f + 60.0f * float(round), 110, 55);
            }
            wait();
            GXClearVtxDesc();
            GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
            GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
            GXSetNumTexGens(0);
            GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
            GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
        }
        // More copies in a row than can wait at once, each after a few
        // draws, then all of them drawn as textures.
        for (u32 k = 0; k < kBurst; ++k)
        {
            quads(3, 0, 0, kSmall * 2);
            GXSetTexCopySrc(u16(kSmall * (k % 2)), 0, kSmall, kSmall);
            GXSetTexCopyDst(kSmall, kSmall, GX_TF_RGBA8, false);
            GXCopyTex(s_pBurst + k * kSmallBytes, false);
            wait();
        }
        texturing(GX_REPLACE);
        for (u32 k = 0; k < kBurst; ++k)
        {
            GXTexObj obj;
            GXInitTexObj(&obj, s_pBurst + k * kSmallBytes, kSmall, kSmall, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP,
                         false);
            textured(obj, 20.0f + 30.0f * float(k), 460.0f, 28, 28);
        }
        GXFlush();
        Result r;
        for (u32 y = 0; y < 528; ++y)
        {
            for (u32 x = 0; x < 640; ++x)
            {
                r.efb.push_back(GXHostPeekColour(x, y));
            }
        }
        for (u8* copy : s_pCopies)
        {
            r.copies.insert(r.copies.end(), copy, copy + kCopyBytes);
        }
        r.copies.insert(r.copies.end(), s_pBurst, s_pBurst + kBurst * kSmallBytes);
        return r;
    };
    GXHostSetRepeats(false);
    GXHostSetThreads(1);
    const Result want = scene(true);
    for (u32 threads : {1u, 3u, 8u})
    {
        SCOPED_TRACE(threads);
        GXHostSetThreads(threads);
        EXPECT_TRUE(scene(false) == want);
    }
    GXHostSetThreads(0);
    GXHostSetRepeats(true);
}

// A chain of small runs, each followed by a texture copy of a region wider
// than its tiles (cleared as it is copied), keeps copies waiting while a
// full batch queued after them may be drawn early, beside the chain. A batch
// drawn inside a waiting copy's region (away from the tiles the chain draws),
// on the tiles the chain draws (outside the copies' region, each quad
// drawn over the last), or sampling a waiting copy's destination, must still
// wait its turn; one away from all of them may go ahead. On any thread count the pixels, depths and
// copies are those of one thread waiting after each command.
TEST_F(GXRaster, ABatchDrawnBesideWaitingCopiesLeavesWhatItsTurnLeaves)
{
    enum Kind
    {
        kInsideACopysRegion,
        kOnTheChainsTiles,
        kSamplingACopy,
        kAwayFromBoth
    };
    constexpr u32 kSide = 128, kCopyBytes = kSide * kSide * 4, kChain = 12;
    static u8* s_pCopies[2] = {static_cast<u8*>(GXTestAlloc(kCopyBytes)),
                               static_cast<u8*>(GXTestAlloc(kCopyBytes))};
    struct Result
    {
        std::vector<u32> efb;
        std::vector<u8> copies;
        bool operator==(const Result&) const = default;
    };
    auto scene = [&](Kind kind, bool waitEach)
    {
        static void* s_pRing = GXTestAlloc(256 * 1024);
        Start(s_pRing, 256 * 1024);
        for (u8* copy : s_pCopies)
        {
            std::memset(copy, 0x5A, kCopyBytes);
        }
        Numbers next{4242u};
        u16 token = 0;
        auto wait = [&]
        {
            if (waitEach)
            {
                GXSetDrawSync(token++);
            }
        };
        GXSetZMode(true, GX_LEQUAL, true);
        // The chain: quads over x 512-639, y 0-63, each run copied from x
        // 448-575, y 0-127 (tiles it does not draw too) and cleared. The
        // last run is the longest: a batch drawn early beside it would
        // sample its copy's destination before the copy.
        for (u32 k = 0; k < kChain; ++k)
        {
            for (u32 i = 0; i < (k + 1 < kChain ? 3u : 60u); ++i)
            {
                Quad(512, 0, 640, 64, next(0x7FFFFFFF) * 2 + 1, float(next(1000)) / 1000.0f);
            }
            GXSetCopyClear(GXColor{u8(16 * k), 0x40, 0x80, 0xFF}, 0xFFFFFF);
            GXSetTexCopySrc(448, 0, kSide, kSide);
            GXSetTexCopyDst(kSide, kSide, GX_TF_RGBA8, false);
            GXCopyTex(s_pCopies[k % 2], true);
            wait();
        }
        // A full batch and more after it: plain quads inside the copies'
        // region or away from it, or quads textured from the last copy.
        const bool textured = kind == kSamplingACopy;
        if (textured)
        {
            PositionColourTexFormat();
            GXSetNumTexGens(1);
            GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
            GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
            GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
            GXTexObj obj;
            GXInitTexObj(&obj, s_pCopies[(kChain - 1) % 2], kSide, kSide, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP,
                         false);
            GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, false, false, GX_ANISO_1);
            GXLoadTexObj(&obj, GX_TEXMAP0);
        }
        // (Inside: the row of tiles y 3, below the chain's tiles, whose
        // boxes reach half a pixel past their quads.)
        // (On the chain's tiles: x 578-638, y 2-60, where the last quad
        // drawn wins whatever its depth.)
        const bool inside = kind == kInsideACopysRegion, onChain = kind == kOnTheChainsTiles;
        const float left = inside ? 449 : onChain ? 578 : 0, top = inside ? 97 : onChain ? 2 : 300;
        const float span = inside ? 100 : onChain ? 60 : 256;
        if (onChain)
        {
            GXSetZMode(true, GX_ALWAYS, true);
        }
        for (u32 i = 0; i < 150; ++i)
        {
            const float x0 = left + float(next(u32(span) - 8));
            const float y0 = top + float(next(inside ? 20 : onChain ? 50 : 48));
            const float x1 = std::min(x0 + 8 + float(next(48)), left + span), y1 = y0 + 8;
            const u32 rgba = next(0x7FFFFFFF) * 2 + 1;
            const float z = float(next(1000)) / 1000.0f;
            if (!textured)
            {
                Quad(x0, y0, x1, y1, rgba, z);
                continue;
            }
            GXBegin(GX_QUADS, GX_VTXFMT1, 4);
            const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
            const float ss[4] = {0, 1, 1, 0}, ts[4] = {0, 0, 1, 1};
            for (u32 v = 0; v < 4; ++v)
            {
                GXPosition3f32(xs[v], ys[v], -z);
                GXColor1u32(rgba);
                GXTexCoord2f32(ss[v], ts[v]);
            }
            GXEnd();
        }
        GXFlush();
        Result r;
        r.efb = ColoursAndDepths();
        for (u8* copy : s_pCopies)
        {
            r.copies.insert(r.copies.end(), copy, copy + kCopyBytes);
        }
        return r;
    };
    GXHostSetRepeats(false);
    for (Kind kind : {kInsideACopysRegion, kOnTheChainsTiles, kSamplingACopy, kAwayFromBoth})
    {
        SCOPED_TRACE(kind);
        GXHostSetThreads(1);
        const Result want = scene(kind, true);
        // Several times over: whether the chain is still waiting when the
        // batch is full depends on how soon the workers get through it.
        for (u32 threads : {3u, 8u, 8u, 8u, 8u})
        {
            SCOPED_TRACE(threads);
            GXHostSetThreads(threads);
            EXPECT_TRUE(scene(kind, false) == want);
        }
    }
    GXHostSetThreads(0);
    GXHostSetRepeats(true);
}

// Long runs of draws (quads, strips, fans, lines, points, a vertex with a NaN
// coordinate, culled faces, draws clipped into many pieces) through a ring
// small enough that they run round its end: the pixels, depths, counters and
// executed bytes are the same on any thread count.
TEST_F(GXRaster, RunsOfDrawsGiveWhatOneDrawAtATimeGives)
{
    struct Result
    {
        u64 pixels = 1469598103934665603ull, bytes = 1469598103934665603ull;
        GXHostCounters counters{};
    };
    static void* s_pRing = GXTestAlloc(8 * 1024);
    auto scene = []
    {
        Result out;
        Start(s_pRing, 8 * 1024);
        GXHostSetRecorder(
            [](const u8* b, u32 n, void* c)
            {
                u64& h = *static_cast<u64*>(c);
                for (u32 i = 0; i < n; ++i)
                {
                    h = (h ^ b[i]) * 1099511628211ull;
                }
            },
            &out.bytes);
        GXSetLineWidth(12, 0);
        GXSetPointSize(18, 0);
        GXSetZMode(true, GX_LEQUAL, true);
        const GXPrimitive kinds[6] = {GX_QUADS,     GX_TRIANGLESTRIP, GX_TRIANGLEFAN,
                                      GX_LINESTRIP, GX_POINTS,        GX_QUADS};
        Numbers next{12345u};
        for (u32 i = 0; i < 300; ++i)
        {
            // Lit draws from the 50th, their material changed at the 120th:
            // each run lights its vertices as its own draws were lit.
            if (i == 50)
            {
                GXSetNumChans(1);
                GXSetChanCtrl(GX_COLOR0A0, true, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
                GXSetChanAmbColor(GX_COLOR0A0, GXColor{0x80, 0x60, 0x40, 0xFF});
            }
            if (i == 120)
            {
                GXSetChanCtrl(GX_COLOR0A0, true, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
                GXSetChanMatColor(GX_COLOR0A0, GXColor{0xC0, 0xA0, 0x80, 0xFF});
            }
            if (i == 160)
            {
                GXSetChanMatColor(GX_COLOR0A0, GXColor{0x30, 0xE0, 0x50, 0xFF});
            }
            if (i == 100)
            {
                GXSetCullMode(GX_CULL_BACK);
            }
            if (i == 200)
            {
                GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
            }
            // Every tenth draw is a fan from the screen reaching far past the
            // edges and the depth range, and after the first half of the
            // draws every fiftieth a strip of lines from far left to far right
            // and back: clipping makes many triangles of them.
            const bool farDraw = i % 10 == 9;
            const bool lines = i > 150 && i % 50 == 19;
            const GXPrimitive kind = farDraw ? (lines ? GX_LINESTRIP : GX_TRIANGLEFAN) : kinds[i % 6];
            const u16 count = kind == GX_QUADS ? 4 : u16(farDraw ? 8 : 3 + next(6));
            GXBegin(kind, GX_VTXFMT0, count);
            for (u32 v = 0; v < count; ++v)
            {
                const bool far = farDraw && !lines && v != 0;
                const float side = v % 2 ? 1.0f : -1.0f;
                const float x = i == 77 && v == 1 ? __builtin_nanf("")
                                : lines           ? side * float(20000 + next(30000))
                                : far             ? float(next(100000)) - 50000.0f
                                                  : float(next(256 * 8)) / 8.0f;
                const float y = far ? float(next(100000)) - 50000.0f : float(next(256 * 8)) / 8.0f;
                const float z = far ? float(next(6000)) / 1000.0f - 3.0f : -float(next(1000)) / 1000.0f;
                GXPosition3f32(x, y, z);
                GXColor1u32(next(0x7FFFFFFF) * 2 + 1);
            }
            GXEnd();
        }
        GXFlush();
        GXHostSetRecorder(nullptr, nullptr);
        for (u32 y = 0; y < 264; ++y)
        {
            for (u32 x = 0; x < 264; ++x)
            {
                out.pixels = (out.pixels ^ GXHostPeekColour(x, y) ^ u64{GXHostPeekDepth(x, y)} << 32) *
                             1099511628211ull;
            }
        }
        out.counters = GXHostGetCounters();
        return out;
    };
    // Each thread count draws the scene: runs repeated from the count before
    // would be given from their records.
    GXHostSetRepeats(false);
    Result first;
    for (u32 threads : {1u, 2u, 3u, 8u})
    {
        SCOPED_TRACE(threads);
        GXHostSetThreads(threads);
        const Result r = scene();
        if (threads == 1)
        {
            first = r;
            EXPECT_EQ(r.counters.mBadGeometry, 1u);
            EXPECT_GT(r.counters.mTriangles, 500u);
            continue;
        }
        EXPECT_EQ(r.pixels, first.pixels);
        EXPECT_EQ(r.bytes, first.bytes);
        EXPECT_EQ(std::memcmp(&r.counters, &first.counters, sizeof r.counters), 0);
    }
    GXHostSetThreads(0);
    GXHostSetRepeats(true);
}
} // namespace

namespace
{
class GXRasterOrder : public GXScene
{
};

// Triangles that overwrite what they write are drawn last first within a
// tile; a pixel the alpha compare refuses must still show what lies under it,
// and a blended triangle ends the run.
TEST_F(GXRasterOrder, LaterTrianglesWinAndRefusedPixelsShowThroughOnAnyThreadCount)
{
    for (u32 threads : {1u, 3u, 8u})
    {
        SCOPED_TRACE(threads);
        GXHostSetThreads(threads);
        SetUp();
        for (u32 x = 0; x < 16; ++x)
        {
            GXHostPokeColour(x, 0, 0x000000FF);
        }
        Quad(0, 0, 8, 2, 0xFF0000FF);
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
        Quad(1, 0, 2, 2, 0x0000FF80); // half blue over red
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
        Quad(2, 0, 4, 2, 0x00FF00FF);
        GXSetAlphaCompare(GX_GREATER, 0x80, GX_AOP_AND, GX_ALWAYS, 0);
        Quad(3, 0, 12, 2, 0xFFFFFF40); // refused everywhere
        Quad(5, 0, 6, 2, 0xFFFF00C0);  // passes
        GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
        Quad(7, 0, 10, 2, 0x00FFFFFF);
        const u32 want[12] = {0xFF0000FF, 0x7F0080FF, 0x00FF00FF, 0x00FF00FF, 0xFF0000FF, 0xFFFF00FF,
                              0xFF0000FF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x000000FF, 0x000000FF};
        for (u32 x = 0; x < 12; ++x)
        {
            EXPECT_EQ(Rgb(x, 1), want[x]) << "x " << x;
        }
    }
    GXHostSetThreads(0);
}
} // namespace

namespace
{
class GXLinesAndPoints : public GXScene
{
protected:
    static void Vertex(float x, float y)
    {
        GXPosition3f32(x, y, -0.5f);
        GXColor1u32(0xFFFFFFFF);
    }
    // The lit pixels of [x0, x1) × [y0, y1), one string a row.
    static std::string Lit(u32 x0, u32 y0, u32 x1, u32 y1)
    {
        std::string out;
        for (u32 y = y0; y < y1; ++y)
        {
            for (u32 x = x0; x < x1; ++x)
            {
                out += Rgb(x, y) == 0xFFFFFFFFu ? '#' : '.';
            }
            out += '\n';
        }
        return out;
    }
};

// Widths and sizes are sixths of a pixel; a line widens along its minor
// axis, a point is a square; pixels are taken by their centres with the
// triangles' top-left rule, and the cull mode never drops either.
TEST_F(GXLinesAndPoints, CoverThePixelsTheirQuadsHold)
{
    GXSetCullMode(GX_CULL_ALL);
    GXSetLineWidth(6, 0);
    GXBegin(GX_LINES, GX_VTXFMT0, 4);
    Vertex(1, 1.5f); // one pixel wide, x from 1 to 5
    Vertex(5, 1.5f);
    Vertex(1, 4); // a y-major diagonal, 4 rows
    Vertex(3, 8);
    GXSetLineWidth(12, 0);
    GXBegin(GX_LINES, GX_VTXFMT0, 2);
    Vertex(8, 1); // two pixels wide, vertical
    Vertex(8, 4);
    GXSetPointSize(12, 0);
    GXBegin(GX_POINTS, GX_VTXFMT0, 2);
    Vertex(12, 2);       // two by two
    Vertex(12.5f, 6.5f); // centres on the top and left edges are in
    GXSetPointSize(6, 0);
    GXBegin(GX_POINTS, GX_VTXFMT0, 1);
    Vertex(14.5f, 6.5f); // one
    EXPECT_EQ(Lit(0, 0, 16, 9), "................\n"
                                ".####..##..##...\n"
                                ".......##..##...\n"
                                ".......##.......\n"
                                ".#..............\n"
                                ".#.........##...\n"
                                "..#........##.#.\n"
                                "..#.............\n"
                                "................\n");
}

TEST_F(GXLinesAndPoints, StripsJoinTheirVerticesAndZeroWidthsDrawNothing)
{
    GXSetLineWidth(6, 0);
    const GXHostCounters before = GXHostGetCounters();
    GXBegin(GX_LINESTRIP, GX_VTXFMT0, 3);
    Vertex(1, 1.5f);
    Vertex(4, 1.5f);
    Vertex(4, 4.5f);
    GXFlush();
    EXPECT_EQ(GXHostGetCounters().mLines, before.mLines + 2);
    GXSetLineWidth(0, 0);
    GXSetPointSize(0, 0);
    GXBegin(GX_LINES, GX_VTXFMT0, 2);
    Vertex(1, 6.5f);
    Vertex(8, 6.5f);
    GXBegin(GX_POINTS, GX_VTXFMT0, 1);
    Vertex(6.5f, 3.5f);
    EXPECT_EQ(Lit(0, 0, 8, 8), "........\n"
                               ".###....\n"
                               "...#....\n"
                               "...#....\n"
                               "........\n"
                               "........\n"
                               "........\n"
                               "........\n");
}
} // namespace

namespace
{
class GXDither : public GXScene
{
};

// Red 130 is 32.5 six-bit steps: the ordered matrix's entries of 8 and more
// round it up to 33 (134), the others down to 32 (130); blue 255 stays; the
// 8-bit format and dither off cut nothing.
TEST_F(GXDither, OrderedMatrixRoundsSixBitChannelsByPosition)
{
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    GXSetDither(true);
    Quad(0, 0, 4, 4, 0x8200FFFF);
    const char* want[4] = {"LHLH", "HLHL", "LHLH", "HLHL"};
    for (u32 y = 0; y < 4; ++y)
    {
        for (u32 x = 0; x < 4; ++x)
        {
            const u32 c = Peek(x, y);
            EXPECT_EQ(c >> 24, want[y][x] == 'H' ? 134u : 130u) << x << ", " << y;
            EXPECT_EQ((c >> 8) & 255, 255u);
        }
    }
    GXSetDither(false);
    Quad(4, 0, 8, 4, 0x8200FFFF);
    EXPECT_EQ(Peek(5, 0) >> 24, 130u);
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    GXSetDither(true);
    Quad(8, 0, 12, 4, 0x8300FFFF);
    EXPECT_EQ(Peek(9, 0) >> 24, 131u);
    EXPECT_EQ(Peek(10, 1) >> 24, 131u);
}
} // namespace

namespace
{
class GXLighting : public GXScene
{
protected:
    // A colour as the 6-bit format keeps it (each channel cut to six bits).
    static u32 Six(u32 rgba)
    {
        u32 out = 0;
        for (u32 shift = 0; shift < 32; shift += 8)
        {
            const u32 v = (rgba >> shift & 255) >> 2;
            out |= ((v << 2) | (v >> 4)) << shift;
        }
        return out;
    }
};

// A channel's colour and alpha lit by lights of their own: each sums only its
// own lights (white material, no ambient, no diffuse or attenuation function,
// so each light adds its colour); lit alike, they are lit together, and an
// unlit alpha keeps the material's. The 6-bit format keeps alpha (each
// channel cut to six bits).
TEST_F(GXLighting, ColourAndAlphaSumTheirOwnLights)
{
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    GXSetDither(false);
    struct Case
    {
        const char* mName;
        u32 mColourLights, mAlphaLights;
        bool mAlphaLit;
        u32 mWant;
        GXDiffuseFn mDiffuse = GX_DF_NONE;
    };
    // Light 2 stands far along the (default) normal: with the clamped
    // diffuse function it lights fully.
    const Case cases[] = {
        {"colour by light 0, alpha by light 1", GX_LIGHT0, GX_LIGHT1, true, 0x406080C0u},
        {"both by both, alpha clamped", GX_LIGHT0 | GX_LIGHT1, GX_LIGHT0 | GX_LIGHT1, true, 0x5080B0FFu},
        {"both by light 0", GX_LIGHT0, GX_LIGHT0, true, 0x40608090u},
        {"alpha unlit", GX_LIGHT0, GX_LIGHT1, false, 0x406080FFu},
        {"colour by light 2 facing it", GX_LIGHT2, GX_LIGHT1, true, 0xFF00FFC0u, GX_DF_CLAMP},
    };
    GXLightObj lights[3]{};
    const GXColor colours[3] = {{0x40, 0x60, 0x80, 0x90}, {0x10, 0x20, 0x30, 0xC0}, {0xFF, 0x00, 0xFF, 0xFF}};
    const GXLightID ids[3] = {GX_LIGHT0, GX_LIGHT1, GX_LIGHT2};
    for (u32 i = 0; i < 3; ++i)
    {
        GXInitLightColor(&lights[i], colours[i]);
        GXInitLightPos(&lights[i], i == 2 ? 10.0f : 100.0f * float(i), i == 2 ? 2.0f : 50.0f,
                       i == 2 ? 1.0e5f : -20.0f);
        GXInitLightAttn(&lights[i], 1, 0, 0, 1, 0, 0);
        GXLoadLightObjImm(&lights[i], ids[i]);
    }
    GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{0, 0, 0, 0});
    u32 x = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        GXSetChanCtrl(GX_COLOR0, true, GX_SRC_REG, GX_SRC_REG, c.mColourLights, c.mDiffuse, GX_AF_NONE);
        GXSetChanCtrl(GX_ALPHA0, c.mAlphaLit, GX_SRC_REG, GX_SRC_REG, c.mAlphaLights, GX_DF_NONE, GX_AF_NONE);
        Quad(float(x), 0, float(x + 4), 4, 0x000000FFu);
        EXPECT_EQ(Peek(x + 1, 1), Six(c.mWant));
        x += 4;
    }
    GXSetChanCtrl(GX_COLOR0A0, false, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
}

// Where a channel's material and ambient come from, for its colour and its
// alpha each: the vertex colour or the register, lit together or apart (a
// diffuse function of its own, with no lights to use it, keeps the two from
// lighting alike), and unlit. With no lights a lit channel is material ×
// ambient / 255, so a white one of the two gives the other exactly. Only the
// controls change between quads: what the quad before worked out must not
// stay.
TEST_F(GXLighting, MaterialAndAmbientComeFromWhereEachControlSays)
{
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    GXSetDither(false);
    constexpr u32 kVertex = 0x40608090u, kRegister = 0xC0A08010u;
    auto mix = [](u32 colour, u32 alpha) { return (colour & 0xFFFFFF00u) | (alpha & 0xFFu); };
    struct Side
    {
        bool mLit;
        GXColorSrc mMaterial;
        GXDiffuseFn mDiffuse = GX_DF_NONE;
    };
    struct Case
    {
        const char* mName;
        Side mColour, mAlpha;
        u32 mWant;
    };
    const Case cases[] = {
        {"lit together, the vertex's material", {true, GX_SRC_VTX}, {true, GX_SRC_VTX}, kVertex},
        {"lit together, the register's material", {true, GX_SRC_REG}, {true, GX_SRC_REG}, kRegister},
        {"lit apart: colour the vertex's, alpha the register's",
         {true, GX_SRC_VTX},
         {true, GX_SRC_REG, GX_DF_CLAMP},
         mix(kVertex, kRegister)},
        {"lit apart: colour the register's, alpha the vertex's",
         {true, GX_SRC_REG},
         {true, GX_SRC_VTX, GX_DF_CLAMP},
         mix(kRegister, kVertex)},
        {"unlit colour, lit alpha", {false, GX_SRC_VTX}, {true, GX_SRC_REG}, mix(kVertex, kRegister)},
        {"lit colour, unlit alpha", {true, GX_SRC_REG}, {false, GX_SRC_VTX}, mix(kRegister, kVertex)},
    };
    GXSetChanMatColor(GX_COLOR0A0, GXColor{0xC0, 0xA0, 0x80, 0x10});
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{0xFF, 0xFF, 0xFF, 0xFF});
    u32 x = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        GXSetChanCtrl(GX_COLOR0, c.mColour.mLit, GX_SRC_REG, c.mColour.mMaterial, 0, c.mColour.mDiffuse,
                      GX_AF_NONE);
        GXSetChanCtrl(GX_ALPHA0, c.mAlpha.mLit, GX_SRC_REG, c.mAlpha.mMaterial, 0, c.mAlpha.mDiffuse,
                      GX_AF_NONE);
        Quad(float(x), 0, float(x + 4), 4, kVertex);
        EXPECT_EQ(Peek(x + 1, 1), Six(c.mWant));
        x += 4;
    }
    // The ambient from the vertex, a white material: the vertex colour again.
    GXSetChanMatColor(GX_COLOR0A0, GXColor{0xFF, 0xFF, 0xFF, 0xFF});
    GXSetChanCtrl(GX_COLOR0A0, true, GX_SRC_VTX, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
    Quad(float(x), 0, float(x + 4), 4, kVertex);
    EXPECT_EQ(Peek(x + 1, 1), Six(kVertex));
    x += 4;
    // With the controls left as they are, a new material, a new ambient and a
    // channel count that goes to none and back are each seen at the next draw.
    constexpr u32 kOther = 0x20406080u;
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, true, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{0xFF, 0xFF, 0xFF, 0xFF});
    GXSetChanMatColor(GX_COLOR0A0, GXColor{0xC0, 0xA0, 0x80, 0x10});
    Quad(float(x), 0, float(x + 4), 4, kVertex);
    EXPECT_EQ(Peek(x + 1, 1), Six(kRegister)) << "the register's material";
    const u32 lit = Peek(x + 1, 1);
    x += 4;
    GXSetChanMatColor(GX_COLOR0A0, GXColor{0x20, 0x40, 0x60, 0x80});
    Quad(float(x), 0, float(x + 4), 4, kVertex);
    EXPECT_EQ(Peek(x + 1, 1), Six(kOther)) << "a new material alone";
    x += 4;
    GXSetChanMatColor(GX_COLOR0A0, GXColor{0xFF, 0xFF, 0xFF, 0xFF});
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{0x20, 0x40, 0x60, 0x80});
    Quad(float(x), 0, float(x + 4), 4, kVertex);
    EXPECT_EQ(Peek(x + 1, 1), Six(kOther)) << "a new ambient alone";
    x += 4;
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{0xFF, 0xFF, 0xFF, 0xFF});
    GXSetChanMatColor(GX_COLOR0A0, GXColor{0xC0, 0xA0, 0x80, 0x10});
    GXSetNumChans(0);
    Quad(float(x), 0, float(x + 4), 4, kVertex);
    x += 4;
    GXSetNumChans(1);
    Quad(float(x), 0, float(x + 4), 4, kVertex);
    EXPECT_EQ(Peek(x + 1, 1), lit) << "the channel count back to one";
    GXSetChanCtrl(GX_COLOR0A0, false, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
}

// Each light's attenuation and diffuse terms, with coefficients whose results
// are exact: a spotlight's a0 / k0 (a1, a2, k1, k2 zero), nothing for a zero
// denominator or a negative spot term, a specular light's half-angle term,
// lights behind the surface clamped or subtracted; lights of both halves of
// the eight summed. Grey ambient 0x20, white material.
TEST_F(GXLighting, EachLightsTermsFollowItsCoefficients)
{
    struct Light
    {
        u8 mGrey;
        float mA0, mA2, mK0, mK1;
        bool mBehind, mSpecular;
    };
    const Light lights[8] = {
        {0x80, 0.5f, 0, 1, 0, false, false},  // 0: spot, half
        {0x80, 0.5f, 0, 0, 0, false, false},  // 1: spot, denominator 0
        {0x80, -1, 0, 1, 0, false, false},    // 2: spot, negative
        {0x80, 0, 0.5f, 0, 1, false, true},   // 3: specular, half
        {0x80, 0, 0, 1, 0, false, true},      // 4: specular, nothing above 0
        {0x80, 0.25f, 0, 1, 0, false, false}, // 5: spot, a quarter
        {0x40, 1, 0, 2, 0, false, false},     // 6: spot, half
        {0x10, 0, 0.5f, 0, 1, true, true},    // 7: behind; specular, half
    };
    struct Case
    {
        const char* mName;
        u32 mLights;
        GXDiffuseFn mDiffuse;
        GXAttnFn mAttn;
        u8 mWant;
    };
    const Case cases[] = {
        {"spot a0 / k0", GX_LIGHT0, GX_DF_NONE, GX_AF_SPOT, 0x60},
        {"spot, denominator 0", GX_LIGHT1, GX_DF_NONE, GX_AF_SPOT, 0x20},
        {"spot, negative term", GX_LIGHT2, GX_DF_NONE, GX_AF_SPOT, 0x20},
        {"spot, lights of both halves", GX_LIGHT0 | GX_LIGHT5 | GX_LIGHT6, GX_DF_NONE, GX_AF_SPOT, 0xA0},
        {"specular, half", GX_LIGHT3, GX_DF_NONE, GX_AF_SPEC, 0x60},
        {"specular, zero numerator", GX_LIGHT4, GX_DF_NONE, GX_AF_SPEC, 0x20},
        {"specular behind a signed diffuse", GX_LIGHT7, GX_DF_SIGN, GX_AF_SPEC, 0x20},
        {"behind, clamped", GX_LIGHT7, GX_DF_CLAMP, GX_AF_NONE, 0x20},
        {"behind, signed", GX_LIGHT7, GX_DF_SIGN, GX_AF_NONE, 0x10},
    };
    const GXLightID ids[8] = {GX_LIGHT0, GX_LIGHT1, GX_LIGHT2, GX_LIGHT3,
                              GX_LIGHT4, GX_LIGHT5, GX_LIGHT6, GX_LIGHT7};
    for (u32 i = 0; i < 8; ++i)
    {
        const Light& l = lights[i];
        GXLightObj light;
        GXInitLightColor(&light, GXColor{l.mGrey, l.mGrey, l.mGrey, 255});
        // Far above or below the quads, along the (default) normal.
        GXInitLightPos(&light, 2.0f, 2.0f, l.mBehind ? -1.0e5f : 1.0e5f);
        GXInitLightDir(&light, 0, 0, -1);
        if (l.mSpecular)
        {
            GXInitSpecularDirHA(&light, 0, 0, l.mBehind ? 1.0f : -1.0f, 0, 0, 1);
        }
        GXInitLightAttn(&light, l.mA0, 0, l.mA2, l.mK0, l.mK1, 0);
        GXLoadLightObjImm(&light, ids[i]);
    }
    GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{0x20, 0x20, 0x20, 0x20});
    u32 x = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        GXSetChanCtrl(GX_COLOR0, true, GX_SRC_REG, GX_SRC_REG, c.mLights, c.mDiffuse, c.mAttn);
        GXSetChanCtrl(GX_ALPHA0, false, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
        Quad(float(x), 0, float(x + 4), 4, 0x000000FFu);
        const u32 want = u32{c.mWant} * 0x01010100u;
        EXPECT_EQ(Peek(x + 1, 1) & 0xFFFFFF00u, want);
        x += 4;
    }
    GXSetChanCtrl(GX_COLOR0A0, false, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
}
} // namespace
