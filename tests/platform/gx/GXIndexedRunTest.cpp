#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "tests/platform/gx/GXTestScene.h"

namespace
{
class GXIndexedRuns : public GXScene
{
};

// Pseudo-random numbers below n, the same from the same seed.
class Numbers
{
public:
    explicit Numbers(u32 seed) : mNext(seed) {}
    u32 operator()(u32 n) { return static_cast<u32>(mNext() % n); }

private:
    std::minstd_rand mNext;
};

void StoreBe32(u8* p, u32 v)
{
    p[0] = u8(v >> 24);
    p[1] = u8(v >> 16);
    p[2] = u8(v >> 8);
    p[3] = u8(v);
}

u64 Fnv(u64 h, u32 v)
{
    return (h ^ v) * 1099511628211ull;
}

struct Result
{
    u64 pixels = 1469598103934665603ull, bytes = 1469598103934665603ull;
    GXHostCounters counters{};
};

// The frame buffer's colours and depths over the scene's corner.
u64 HashPixels()
{
    u64 h = 1469598103934665603ull;
    for (u32 y = 0; y < 264; ++y)
    {
        for (u32 x = 0; x < 264; ++x)
        {
            h = Fnv(Fnv(h, GXHostPeekColour(x, y)), GXHostPeekDepth(x, y));
        }
    }
    return h;
}

void HashBytes(const u8* b, u32 n, void* c)
{
    u64& h = *static_cast<u64*>(c);
    for (u32 i = 0; i < n; ++i)
    {
        h = (h ^ b[i]) * 1099511628211ull;
    }
}

// Positions (12 bytes an entry) for entries entries and colours (4 bytes) after
// them, at the top of memory, so that a large position index lies past its
// end.
constexpr u32 kEntries = 4096;
u8* ArraysAtTop()
{
    static u8* s_pArrays = []
    {
        u8* hi = static_cast<u8*>(OSGetMEM2ArenaHi());
        u8* block = hi - kEntries * 16;
        OSSetMEM2ArenaHi(block);
        return block;
    }();
    return s_pArrays;
}

// Long stretches of draws (quads, strips, fans, triangles) whose positions
// and colours come from arrays, through a ring small enough that they run
// round its end: with both indexed, then positions in the vertex beside
// colours by 8-bit index, then the colour array moved (and halfway through,
// the positions' array again from its base with a wider stride and two
// components), then lit; every
// twentieth draw in the last stretch holds a position index past the end of
// memory. The same draws with every value in the vertex (a NaN position where
// the index is bad, which drops the vertex as the bad index does) draw the
// same pixels; on any thread count the indexed draws give the same pixels,
// counters and executed bytes, and each bad index counts once.
TEST_F(GXIndexedRuns, DrawTheirArraysValuesAsDrawsGivenThemDirectlyOnAnyThreadCount)
{
    u8* const positions = ArraysAtTop();
    u8* const colours = positions + kEntries * 12;
    // The first index whose entry runs past the top.
    const u32 past = (kOSMem2ArenaHi - OSHostToConsole(positions)) / 12;
    ASSERT_LT(past, 0x10000u) << "the positions do not lie at the top of memory";
    Numbers fill(7u);
    std::vector<float> xyz(kEntries * 3);
    for (u32 i = 0; i < kEntries; ++i)
    {
        xyz[3 * i] = float(fill(256 * 8)) / 8.0f;
        xyz[3 * i + 1] = float(fill(256 * 8)) / 8.0f;
        xyz[3 * i + 2] = -float(fill(1000)) / 1000.0f;
        for (u32 k = 0; k < 3; ++k)
        {
            u32 bits;
            std::memcpy(&bits, &xyz[3 * i + k], 4);
            StoreBe32(positions + 12 * i + 4 * k, bits);
        }
        StoreBe32(colours + 4 * i, fill(0x7FFFFFFF) * 2 + 1);
    }
    auto colour = [&](u32 i)
    {
        return u32{colours[4 * i]} << 24 | u32{colours[4 * i + 1]} << 16 | u32{colours[4 * i + 2]} << 8 |
               colours[4 * i + 3];
    };
    static void* s_pRing = GXTestAlloc(8 * 1024);
    auto scene = [&](bool indexed)
    {
        Result out;
        Start(s_pRing, 8 * 1024);
        GXHostSetRecorder(&HashBytes, &out.bytes);
        GXSetZMode(true, GX_LEQUAL, true);
        auto describe = [&](GXAttrType pos, GXAttrType clr)
        {
            GXClearVtxDesc();
            GXSetVtxDesc(GX_VA_POS, indexed ? pos : GX_DIRECT);
            GXSetVtxDesc(GX_VA_CLR0, indexed ? clr : GX_DIRECT);
            GXSetArray(GX_VA_POS, positions, 12);
        };
        describe(GX_INDEX16, GX_INDEX16);
        GXSetArray(GX_VA_CLR0, colours, 4);
        u32 colourBase = 0;
        const GXPrimitive kinds[4] = {GX_QUADS, GX_TRIANGLESTRIP, GX_TRIANGLEFAN, GX_TRIANGLES};
        Numbers next(12345u);
        for (u32 i = 0; i < 400; ++i)
        {
            if (i == 100)
            {
                describe(GX_DIRECT, GX_INDEX8);
            }
            if (i == 200)
            {
                describe(GX_INDEX16, GX_INDEX16);
                colourBase = kEntries / 2;
                GXSetArray(GX_VA_CLR0, colours + 4 * colourBase, 4);
            }
            // The positions' array again from the same base, wider apart and
            // smaller: the x and y of every second entry.
            const bool flat = i >= 250 && i < 300;
            if (i == 250)
            {
                GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XY, GX_F32, 0);
                GXSetArray(GX_VA_POS, positions, 24);
            }
            if (i == 300)
            {
                GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
                GXSetArray(GX_VA_POS, positions, 12);
                GXSetChanCtrl(GX_COLOR0A0, true, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
                GXSetChanAmbColor(GX_COLOR0A0, GXColor{0x80, 0x60, 0x40, 0xFF});
            }
            const GXPrimitive kind = kinds[next(4)];
            const u16 count = kind == GX_QUADS       ? u16(4 * (1 + next(4)))
                              : kind == GX_TRIANGLES ? u16(3 * (1 + next(5)))
                                                     : u16(3 + next(12));
            const u32 bad = i >= 300 && i % 20 == 7 ? next(count) : count;
            GXBegin(kind, GX_VTXFMT0, count);
            for (u32 v = 0; v < count; ++v)
            {
                const u32 p = flat ? 2 * next(kEntries / 2) : next(kEntries);
                const u32 c = i >= 100 && i < 200 ? next(256) : next(kEntries - colourBase);
                const bool inVertex = !indexed || (i >= 100 && i < 200);
                if (flat && !indexed)
                {
                    GXPosition2f32(xyz[3 * p], xyz[3 * p + 1]);
                }
                else if (flat)
                {
                    GXPosition1x16(u16(p / 2));
                }
                else if (inVertex)
                {
                    GXPosition3f32(v == bad ? __builtin_nanf("") : xyz[3 * p], xyz[3 * p + 1],
                                   xyz[3 * p + 2]);
                }
                else
                {
                    GXPosition1x16(u16(v == bad ? past : p));
                }
                if (!indexed)
                {
                    GXColor1u32(colour(colourBase + c));
                }
                else if (i >= 100 && i < 200)
                {
                    GXColor1x8(u8(c));
                }
                else
                {
                    GXColor1x16(u16(c));
                }
            }
            GXEnd();
        }
        GXFlush();
        GXHostSetRecorder(nullptr, nullptr);
        out.pixels = HashPixels();
        out.counters = GXHostGetCounters();
        return out;
    };
    GXHostSetRepeats(false);
    GXHostSetThreads(1);
    const Result direct = scene(false);
    Result first;
    for (u32 threads : {1u, 2u, 3u, 8u})
    {
        SCOPED_TRACE(threads);
        GXHostSetThreads(threads);
        const Result r = scene(true);
        EXPECT_EQ(r.pixels, direct.pixels);
        if (threads == 1)
        {
            first = r;
            EXPECT_EQ(r.counters.mBadAddress, 5u);
            EXPECT_EQ(r.counters.mBadGeometry, direct.counters.mBadGeometry);
            EXPECT_GT(r.counters.mTriangles, 2000u);
            continue;
        }
        EXPECT_EQ(r.bytes, first.bytes);
        EXPECT_EQ(std::memcmp(&r.counters, &first.counters, sizeof r.counters), 0);
    }
    GXHostSetThreads(0);
    GXHostSetRepeats(true);
}

// A texture copy into an array that the draws right after it index: on any
// thread count they read what the copy wrote, as one thread, where the copy
// is done as it comes, does; their stretch is long enough to run together
// once the copy is done.
TEST_F(GXIndexedRuns, ReadWhatAWaitingCopyWritesIntoTheirArray)
{
    constexpr u32 kSide = 64, kCopyBytes = kSide * kSide * 4;
    static u8* s_pCopy = static_cast<u8*>(GXTestAlloc(kCopyBytes));
    static void* s_pRing = GXTestAlloc(256 * 1024);
    auto scene = []
    {
        Start(s_pRing, 256 * 1024);
        std::memset(s_pCopy, 0, kCopyBytes);
        Numbers next(5u);
        for (u32 round = 0; round < 4; ++round)
        {
            for (u32 i = 0; i < 50; ++i)
            {
                const float x0 = float(next(kSide - 8)), y0 = float(next(kSide - 8));
                Quad(x0, y0, x0 + 8 + float(next(16)), y0 + 8 + float(next(16)), next(0x7FFFFFFF) * 2 + 1);
            }
            GXSetTexCopySrc(0, 0, kSide, kSide);
            GXSetTexCopyDst(kSide, kSide, GX_TF_RGBA8, false);
            GXCopyTex(s_pCopy, true);
            GXClearVtxDesc();
            GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
            GXSetVtxDesc(GX_VA_CLR0, GX_INDEX16);
            GXSetArray(GX_VA_CLR0, s_pCopy, 4);
            for (u32 d = 0; d < 40; ++d)
            {
                const u16 count = u16(3 + next(12));
                GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, count);
                for (u32 v = 0; v < count; ++v)
                {
                    GXPosition3f32(float(70 + next(190)), float(next(260)), -0.5f);
                    GXColor1x16(u16(next(kSide * kSide)));
                }
                GXEnd();
            }
            GXClearVtxDesc();
            GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
            GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        }
        GXFlush();
        return HashPixels();
    };
    GXHostSetRepeats(false);
    GXHostSetThreads(1);
    const u64 want = scene();
    for (u32 threads : {3u, 8u, 8u, 8u})
    {
        SCOPED_TRACE(threads);
        GXHostSetThreads(threads);
        EXPECT_EQ(scene(), want);
    }
    GXHostSetThreads(0);
    GXHostSetRepeats(true);
}

// A long stretch of indexed draws through a small ring, where the draw that
// runs round the ring's end holds a position index past the end of memory
// just after the wrap: the index check before a run reads it where the draw
// does, so every thread count counts it once and draws the same pixels.
TEST_F(GXIndexedRuns, FindABadIndexJustPastTheRingsEnd)
{
    constexpr u32 kRing = 8 * 1024;
    u8* const positions = ArraysAtTop();
    const u32 past = (kOSMem2ArenaHi - OSHostToConsole(positions)) / 12;
    ASSERT_LT(past, 0x10000u) << "the positions do not lie at the top of memory";
    Numbers fill(3u);
    for (u32 i = 0; i < 3 * 256; ++i)
    {
        const float v = i % 3 == 2 ? -0.5f : float(fill(256));
        u32 bits;
        std::memcpy(&bits, &v, 4);
        StoreBe32(positions + 4 * i, bits);
    }
    static void* s_pRing = GXTestAlloc(kRing);
    auto scene = [&]
    {
        Result out;
        GXFifoObj* fifo = Start(s_pRing, kRing);
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetArray(GX_VA_POS, positions, 12);
        Numbers next(9u);
        u32 bad = 0;
        for (u32 i = 0; i < 120; ++i)
        {
            // Where the draw's vertices start in the ring, and the first
            // whose index lies wholly past the ring's end.
            void* read = nullptr;
            void* write = nullptr;
            GXGetFifoPtrs(fifo, &read, &write);
            const u32 at = u32(static_cast<u8*>(write) - static_cast<u8*>(s_pRing)) + 3;
            constexpr u32 kCount = 30, kVertex = 6;
            const u32 wrapped =
                at + kCount * kVertex > kRing && at < kRing ? (kRing - at + kVertex - 1) / kVertex : kCount;
            bad += wrapped < kCount;
            GXBegin(GX_TRIANGLES, GX_VTXFMT0, u16(kCount));
            for (u32 v = 0; v < kCount; ++v)
            {
                GXPosition1x16(u16(v == wrapped ? past : next(256)));
                GXColor1u32(next(0x7FFFFFFF) * 2 + 1);
            }
            GXEnd();
        }
        GXFlush();
        EXPECT_GE(bad, 2u) << "the draws do not run round the ring";
        out.pixels = HashPixels();
        out.counters = GXHostGetCounters();
        EXPECT_EQ(out.counters.mBadAddress, bad);
        return out;
    };
    GXHostSetRepeats(false);
    GXHostSetThreads(1);
    const Result want = scene();
    for (u32 threads : {2u, 3u, 8u})
    {
        SCOPED_TRACE(threads);
        GXHostSetThreads(threads);
        const Result r = scene();
        EXPECT_EQ(r.pixels, want.pixels);
        EXPECT_EQ(std::memcmp(&r.counters, &want.counters, sizeof r.counters), 0);
    }
    GXHostSetThreads(0);
    GXHostSetRepeats(true);
}
} // namespace
