// A chain of runs, each drawn over the same tiles, copied out and cleared,
// with full batches elsewhere queued between them: however the drawing
// threads share the chain and those batches out, every copy holds what its
// run alone left, and the frame buffer ends as a strictly ordered run leaves
// it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/platform/gx/GXTestScene.h"

namespace
{
struct Numbers
{
    u32 mSeed;
    u32 operator()(u32 n)
    {
        mSeed = mSeed * 1103515245u + 12345u;
        return (mSeed >> 8) % n;
    }
};

struct Result
{
    std::vector<u32> efb;
    std::vector<u8> copies;
    bool operator==(const Result&) const = default;
};

// The chain's area: 128 × 64 pixels over parts of 5 × 3 tiles.
constexpr u32 kLeft = 500, kTop = 16, kWidth = 128, kHeight = 64;
constexpr u32 kSteps = 24, kCopyBytes = kWidth * kHeight * 4;

class GXCopyChain : public GXScene
{
protected:
    static Result Chain(u8* const* copies, bool waitEach);
};

// Step k: quads over the area (some textured from copy k − 1), then the copy
// of the area into its own destination, clearing it to a colour of its own;
// after every third step, more than a full batch of quads away from the
// area. waitEach: the processor waits for drawing after every copy.
Result GXCopyChain::Chain(u8* const* copies, bool waitEach)
{
    static void* s_pRing = GXTestAlloc(512 * 1024);
    Start(s_pRing, 512 * 1024);
    for (u32 k = 0; k < kSteps; ++k)
    {
        std::memset(copies[k], 0x5A, kCopyBytes);
    }
    Numbers next{77u};
    u16 token = 0;
    PositionColourTexFormat();
    GXSetZMode(true, GX_LEQUAL, true);
    // Every quad carries texture coordinates; only the textured ones read them.
    const auto quad = [](float x0, float y0, float x1, float y1, u32 rgba, float z)
    { TexturedQuad(x0, y0, x1, y1, rgba, z, 1.0f); };
    const auto plainStage = []
    {
        GXSetNumTexGens(0);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    };
    for (u32 k = 0; k < kSteps; ++k)
    {
        const u32 quads = 2 + next(6);
        for (u32 i = 0; i < quads; ++i)
        {
            const float x0 = float(kLeft + next(kWidth - 8)), y0 = float(kTop + next(kHeight - 8));
            const float x1 = x0 + 8 + float(next(kLeft + kWidth - u32(x0) - 7));
            const float y1 = y0 + 8 + float(next(kTop + kHeight - u32(y0) - 7));
            const bool textured = k > 0 && i == 0;
            if (textured)
            {
                GXSetNumTexGens(1);
                GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
                GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
                GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
                GXTexObj obj;
                GXInitTexObj(&obj, copies[k - 1], kWidth, kHeight, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, false);
                GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, false, false, GX_ANISO_1);
                GXLoadTexObj(&obj, GX_TEXMAP0);
            }
            quad(x0, y0, x1, y1, next(0x7FFFFFFF) * 2 + 1, float(next(1000)) / 1000.0f);
            if (textured)
            {
                plainStage();
            }
        }
        GXSetCopyClear(GXColor{u8(10 * k), u8(255 - 10 * k), 0x80, 0xFF}, 0x100000 * (k % 16));
        GXSetTexCopySrc(kLeft, kTop, kWidth, kHeight);
        GXSetTexCopyDst(kWidth, kHeight, GX_TF_RGBA8, false);
        GXCopyTex(copies[k], true);
        if (waitEach)
        {
            GXSetDrawSync(token++);
        }
        if (k % 3 == 2)
        {
            for (u32 i = 0; i < 160; ++i)
            {
                const float x0 = float(next(600)), y0 = float(200 + next(300));
                quad(x0, y0, x0 + 4 + float(next(36)), y0 + 4 + float(next(24)), next(0x7FFFFFFF) * 2 + 1,
                     float(next(1000)) / 1000.0f);
            }
        }
    }
    GXFlush();
    Result r;
    for (u32 y = 0; y < 528; ++y)
    {
        for (u32 x = 0; x < 640; ++x)
        {
            r.efb.push_back(GXHostPeekColour(x, y));
            r.efb.push_back(GXHostPeekDepth(x, y));
        }
    }
    for (u32 k = 0; k < kSteps; ++k)
    {
        r.copies.insert(r.copies.end(), copies[k], copies[k] + kCopyBytes);
    }
    return r;
}

TEST_F(GXCopyChain, EveryCopyHoldsWhatItsRunLeftOnAnyThreadCount)
{
    static u8* s_pCopies[kSteps] = {};
    for (u8*& copy : s_pCopies)
    {
        copy = copy != nullptr ? copy : static_cast<u8*>(GXTestAlloc(kCopyBytes));
    }
    GXHostSetRepeats(false);
    GXHostSetThreads(1);
    const Result want = Chain(s_pCopies, true);
    // Each copy differs from the one before (the chain is not trivially
    // the same whatever the order).
    for (u32 k = 1; k < kSteps; ++k)
    {
        EXPECT_NE(std::memcmp(s_pCopies[k - 1], s_pCopies[k], kCopyBytes), 0) << k;
    }
    // Several times over: how far the chain lags behind the batches depends
    // on how soon the workers get through them.
    for (u32 threads : {1u, 2u, 3u, 8u, 2u, 3u, 8u, 8u, 8u, 8u})
    {
        SCOPED_TRACE(threads);
        GXHostSetThreads(threads);
        EXPECT_TRUE(Chain(s_pCopies, false) == want);
    }
    GXHostSetThreads(0);
    GXHostSetRepeats(true);
}
} // namespace
