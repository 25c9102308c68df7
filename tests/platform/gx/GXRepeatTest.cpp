// Repeated work: a frame whose work is exactly the frame before's is given
// that frame's results, and gives what drawing it again would. Any change to
// what a frame reads (a texel, a copy's destination, the display's frame
// buffer, a command) makes it drawn again.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/platform/gx/GXTestScene.h"

namespace
{
constexpr u32 kW = 64, kH = 48;         // the frame drawn and shown
constexpr u32 kTexSize = 16 * 16 * 4;   // the texture drawn first (RGBA8)
constexpr u32 kCopySize = 32 * 32 * 4;  // the copy drawn back (RGBA8)
constexpr u32 kShownSize = kW * kH * 2; // the display copy
constexpr u32 kIndexedSize = 8 * 8 / 2; // a 4-bit colour-indexed texture
constexpr u32 kPaletteSize = 16 * 2;    // its palette (RGB565)

class GXRepeats : public GXScene
{
protected:
    void SetUp() override
    {
        GXScene::SetUp();
        static u8* s_pTex = static_cast<u8*>(GXTestAlloc(kTexSize));
        static u8* s_pCopy = static_cast<u8*>(GXTestAlloc(kCopySize));
        static u8* s_pShown = static_cast<u8*>(GXTestAlloc(kShownSize));
        static u8* s_pIndexed = static_cast<u8*>(GXTestAlloc(kIndexedSize));
        static u8* s_pPalette = static_cast<u8*>(GXTestAlloc(kPaletteSize));
        mTex = s_pTex;
        mCopy = s_pCopy;
        mShown = s_pShown;
        mIndexed = s_pIndexed;
        mPalette = s_pPalette;
        for (u32 i = 0; i < kTexSize; ++i)
        {
            mTex[i] = u8(i * 151u + 7u);
        }
        for (u32 i = 0; i < kIndexedSize; ++i)
        {
            mIndexed[i] = u8(i * 37u + 0x1Fu);
        }
        for (u32 i = 0; i < kPaletteSize; ++i)
        {
            mPalette[i] = u8(i * 89u + 11u);
        }
        std::memset(mCopy, 0, kCopySize);
        std::memset(mShown, 0, kShownSize);
        GXHostSetThreads(2);
    }
    void TearDown() override
    {
        GXHostSetRepeats(true);
        GXHostSetThreads(0);
    }

    static void TexturedQuad(void* image, u16 size, float x0, float y0, float x1, float y1, u32 rgba)
    {
        GXTexObj obj;
        GXInitTexObj(&obj, image, size, size, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, false);
        TexturedQuad(obj, x0, y0, x1, y1, rgba);
    }
    static void TexturedQuad(GXTexObj& obj, float x0, float y0, float x1, float y1, u32 rgba)
    {
        GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0, 0, 0, false, false, GX_ANISO_1);
        GXLoadTexObj(&obj, GX_TEXMAP0);
        GXSetNumTexGens(1);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
        PositionColourTexFormat();
        GXBegin(GX_QUADS, GX_VTXFMT1, 4);
        const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1}, ss[4] = {0, 1, 1, 0},
                    ts[4] = {0, 0, 1, 1};
        for (u32 i = 0; i < 4; ++i)
        {
            GXPosition3f32(xs[i], ys[i], -0.5f);
            GXColor1u32(rgba);
            GXTexCoord2f32(ss[i], ts[i]);
        }
        GXEnd();
    }

    // The idle frame in small: a textured picture with a colour-indexed
    // corner, part of it copied out (clearing it) and drawn back, then shown
    // (clearing the frame buffer).
    void Frame(u32 rgba)
    {
        GXSetZMode(true, GX_ALWAYS, true);
        TexturedQuad(mTex, 16, 0, 0, kW, kH, rgba);
        GXTlutObj tlut;
        GXInitTlutObj(&tlut, mPalette, GX_TL_RGB565, 16);
        GXLoadTlut(&tlut, GX_TLUT0);
        GXTexObj indexed;
        GXInitTexObjCI(&indexed, mIndexed, 8, 8, GX_TF_C4, GX_CLAMP, GX_CLAMP, false, GX_TLUT0);
        TexturedQuad(indexed, 0, 0, 16, 16, 0xFFFFFFFFu);
        GXSetTexCopySrc(0, 0, 32, 32);
        GXSetTexCopyDst(32, 32, GX_TF_RGBA8, false);
        GXSetCopyClear(GXColor{10, 20, 30, 255}, 0x123456);
        GXCopyTex(mCopy, true);
        TexturedQuad(mCopy, 32, 16, 8, 48, 40, 0xFFC080FFu);
        GXSetDispCopySrc(0, 0, kW, kH);
        GXSetDispCopyDst(kW, kH);
        GXSetDispCopyYScale(1.0f);
        GXCopyDisp(mShown, true);
        GXDrawDone();
    }

    // What a frame left: the bytes shown, the copy, and the frame buffer.
    struct Results
    {
        std::vector<u8> mShown, mCopy;
        std::vector<u32> mColour, mDepth;
        bool operator==(const Results&) const = default;
    };
    Results Take() const
    {
        Results r;
        r.mShown.assign(mShown, mShown + kShownSize);
        r.mCopy.assign(mCopy, mCopy + kCopySize);
        for (u32 y = 0; y < kH + 4; ++y)
        {
            for (u32 x = 0; x < kW + 4; ++x)
            {
                r.mColour.push_back(GXHostPeekColour(x, y));
                r.mDepth.push_back(GXHostPeekDepth(x, y));
            }
        }
        return r;
    }

    // Frames of `colours`, `between(i)` before frame i, from a fresh start;
    // each frame's results.
    std::vector<Results> Run(bool repeats, const std::vector<u32>& colours,
                             const std::function<void(u32)>& between)
    {
        SetUp();
        GXHostSetRepeats(repeats);
        std::vector<Results> results;
        for (u32 i = 0; i < colours.size(); ++i)
        {
            between(i);
            Frame(colours[i]);
            results.push_back(Take());
        }
        return results;
    }

    u8* mTex = nullptr;
    u8* mCopy = nullptr;
    u8* mShown = nullptr;
    u8* mIndexed = nullptr;
    u8* mPalette = nullptr;
};

TEST_F(GXRepeats, ARepeatedFrameGivesTheSameResultsWithRepeatsOnAndOff)
{
    const std::vector<u32> colours(6, 0xFFFFFFFFu);
    const auto nothing = [](u32) {};
    const std::vector<Results> drawn = Run(false, colours, nothing);
    EXPECT_EQ(GXHostGetCounters().mRepeats, 0u);
    const std::vector<Results> repeated = Run(true, colours, nothing);
    // The frames after the first two are given, every run and copy of them.
    EXPECT_GE(GXHostGetCounters().mRepeats, 3u * 4u);
    for (u32 i = 0; i < colours.size(); ++i)
    {
        EXPECT_TRUE(drawn[i] == repeated[i]) << "frame " << i;
    }
    EXPECT_FALSE(drawn[0].mShown == std::vector<u8>(kShownSize, 0)) << "nothing was shown";
}

// After frames that repeat, a change before the next frame: that frame
// gives what drawing it gives.
TEST_F(GXRepeats, AChangeToWhatAFrameReadsOrDoesDrawsItAgain)
{
    struct Case
    {
        const char* mName;
        u32 mColour; // the changed frame's quad colour
        std::function<void()> mChange;
        bool mShows; // in the frame drawn (else drawing it again overwrites the change)
    };
    const Case cases[] = {
        {"a texel byte", 0xFFFFFFFFu, [this] { mTex[4 * 16 + 3] ^= 0x5A; }, true},
        {"a byte of the copy's destination", 0xFFFFFFFFu, [this] { mCopy[100] ^= 0x5A; }, false},
        {"a byte of the shown frame buffer", 0xFFFFFFFFu, [this] { mShown[700] ^= 0x5A; }, false},
        {"a palette entry", 0xFFFFFFFFu, [this] { mPalette[6] ^= 0x5A; }, true},
        {"a command's colour", 0xFF00FFFFu, [] {}, true},
        {"a frame-buffer pixel outside the picture", 0xFFFFFFFFu,
         [] { GXHostPokeColour(kW + 2, 20, 0x11223344u); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        std::vector<u32> colours(5, 0xFFFFFFFFu);
        colours.push_back(c.mColour);
        colours.push_back(0xFFFFFFFFu);
        const auto between = [&](u32 frame)
        {
            if (frame == 5)
            {
                c.mChange();
            }
        };
        const std::vector<Results> drawn = Run(false, colours, between);
        const std::vector<Results> repeated = Run(true, colours, between);
        EXPECT_GT(GXHostGetCounters().mRepeats, 0u);
        for (u32 i = 0; i < colours.size(); ++i)
        {
            EXPECT_TRUE(drawn[i] == repeated[i]) << "frame " << i;
        }
        EXPECT_EQ(drawn[4] == drawn[5], !c.mShows);
    }
}
// A frame whose first batch keeps the workers long (it writes nothing, and
// its colour makes each frame's its own), then a full batch of one state
// that waits in the queue meanwhile, then quads each in a state of their own
// that fill the snapshot table while it waits. Its runs end where they end on
// one thread, so that on eight threads every run after the first is given
// the one-thread frame's results.
TEST_F(GXRepeats, RunsEndWhereOneThreadEndsThemWhileBatchesWait)
{
    const auto frame = [](u32 slow)
    {
        GXSetColorUpdate(false);
        GXSetAlphaUpdate(false);
        for (u32 i = 0; i < 128; ++i)
        {
            Quad(0, 0, 400, 300, slow);
        }
        GXSetColorUpdate(true);
        GXSetAlphaUpdate(true);
        for (u32 i = 0; i < 128; ++i)
        {
            Quad(float(i % 16 * 4), float(i / 16 * 4), float(i % 16 * 4 + 2), float(i / 16 * 4 + 2),
                 0x80FF40FFu);
        }
        for (u32 i = 0; i < 100; ++i)
        {
            GXSetTevColor(GX_TEVREG0, GXColor{u8(i), u8(i * 3), u8(i * 7), 255});
            Quad(float(i % 10 * 4), float(40 + i / 10 * 4), float(i % 10 * 4 + 2), float(42 + i / 10 * 4),
                 0xFF8040FFu);
        }
        GXDrawDone();
    };
    // Work is kept the second time it is seen and given from the third.
    u64 oneThread = 0;
    for (u32 pass = 0; pass < 3; ++pass)
    {
        SetUp();
        GXHostSetThreads(1);
        frame(0x11111111u + pass);
        oneThread = GXHostGetCounters().mRepeats;
    }
    EXPECT_GE(oneThread, 3u); // the full batch and the runs of the table's quads
    for (u32 pass = 0; pass < 3; ++pass)
    {
        SetUp();
        GXHostSetThreads(8);
        frame(0x33333333u + pass);
        EXPECT_EQ(GXHostGetCounters().mRepeats, oneThread) << "pass " << pass;
    }
}
} // namespace
