// The software rasteriser against the memory bandwidth of the same frame
// buffer: full-screen fill against memset, full-screen textured triangles (3
// stages, bilinear) against memcpy, on one thread and tile-parallel; and the
// board-sized golden scene (1,000 textured quads, 3 stages, 2 tiles at
// 512 × 448) in ms a frame on 1 and 8 threads. The board's frame hash is
// checked against the tests' golden. The anti-aliasing resolve of an idle
// 512 × 448 frame (a flat clear with depth, colour and depth copied out, the
// colour drawn back at half its width into each half of the frame, with
// depth) runs its fast paths against the general ways (GXHostSetGeneralPaths),
// and the same frame repeated, given from the frame before (GXHostSetRepeats),
// against drawing it on the fast paths. Every other figure draws each frame
// (repeats off).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/BenchReporters.h"
#include "platform/gx/GX.h"
#include "platform/gx/GXHost.h"
#include "platform/os/OSMemory.h"
#include "platform/vi/VI.h"
#include "tests/platform/gx/golden/GoldenScenes.h"

namespace
{
// The buffers below are set once in main, before any benchmark runs, and every benchmark that
// draws shares them. Each such benchmark starts with its own GXInit on the same FIFO memory.
constexpr u32 kFifoSize = 1024 * 1024;
u8* g_pFifo = nullptr;
u8* g_pScratch = nullptr;
u8* g_pXfb = nullptr;

// Shared setup of the full-screen benchmarks: it covers the whole embedded frame buffer and runs
// outside the timed loop.
void Begin(u32 threads)
{
    GXHostSetThreads(threads);
    GXInit(g_pFifo, kFifoSize);
    GoldenScenes::Setup2D(kGXEfbWidth, kGXEfbHeight);
}

// Draws one quad over the whole frame and waits for it. Texture coordinates carry 12 fraction
// bits, so 4096 is 1.0 and the texture repeats 7 times across and 6 down. 4096 * 7 = 28672 still
// fits a signed 16-bit coordinate; 8 repeats would give 32768 and overflow it.
void FullScreen()
{
    GoldenScenes::TexQuad(0, 0, float(kGXEfbWidth), float(kGXEfbHeight), 0, 0, 4096 * 7, 4096 * 6,
                          0xFFFFFFFF);
    // Both calls belong in the timed part: without the wait, an iteration could end while worker
    // threads were still drawing.
    GXFlush();
    GXHostPeekColour(0, 0); // waits for the tiles
}

void Fill(benchmark::State& state)
{
    Begin(static_cast<u32>(state.range(0)));
    GoldenScenes::TexturedVertices(GX_S16, 12);
    GXSetNumTexGens(1);
    GXSetNumTevStages(1);
    // The single stage passes the vertex colour through and samples no texture, and depth is
    // neither tested nor written. That leaves colour writes, the work that memset is compared
    // with.
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXSetZMode(false, GX_ALWAYS, false);
    for (auto _ : state)
    {
        FullScreen();
    }
}

void Textured(benchmark::State& state)
{
    Begin(static_cast<u32>(state.range(0)));
    // The textures are built before the loop, so that only drawing with them is timed.
    GoldenScenes::MakeTextures(g_pScratch);
    GoldenScenes::ThreeStages(g_pScratch, GX_LINEAR);
    GXSetZMode(false, GX_ALWAYS, false);
    for (auto _ : state)
    {
        FullScreen();
    }
}

void Tiles(benchmark::State& state)
{
    // The scene is picked by position, so reordering kScenes would change what is measured. g_pXfb
    // holds exactly 512 * 448 * 2 bytes, which a larger scene would overrun.
    const GoldenScenes::Scene& board = GoldenScenes::kScenes[2];
    for (auto _ : state)
    {
        // Threads and GXInit are set again for every frame, so their cost is part of the time
        // reported.
        GXHostSetThreads(static_cast<u32>(state.range(0)));
        GXInit(g_pFifo, kFifoSize);
        board.mDraw(g_pXfb, g_pScratch);
    }
    // The hash is taken after the loop, so it checks the last frame only and adds nothing to the
    // time. The picture has 2 bytes a pixel.
    const u64 hash = VIHostHashPicture(g_pXfb, board.mWidth * board.mHeight * 2, board.mWidth, board.mHeight);
    if (hash != board.mHash)
    {
        state.SkipWithError("the board's frame hash differs from the golden");
    }
}

constexpr u32 kResolveW = 512, kResolveH = 448;
u8* g_pColourCopy = nullptr;
u8* g_pDepthCopy = nullptr;

// Binds a copied image as RGBA8, the depth copy included: Z24X8 also takes 32 bits a texel. One
// filter serves for both shrinking and enlarging, and there are no mipmaps.
void LoadCopy(u8* image, GXTexMapID map, GXTexFilter filter)
{
    GXTexObj obj;
    GXInitTexObj(&obj, image, kResolveW, kResolveH, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, false);
    GXInitTexObjLOD(&obj, filter, filter, 0, 0, 0, false, false, GX_ANISO_1);
    GXLoadTexObj(&obj, map);
}

// Sets all the stage state it needs on each call, because the draw back at the end leaves two
// stages and one texture coordinate active for the next frame's clear.
void ResolveFrame()
{
    const float w = float(kResolveW), h = float(kResolveH);
    // The clear: flat, with depth, nothing per pixel.
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    // Depth is written without a comparison, and this mode stays set for the two quads drawn at
    // the end.
    GXSetZMode(true, GX_ALWAYS, true);
    GoldenScenes::TexQuad(0, 0, w, h, 0, 0, 0, 0, 0x000000FF);
    // The copies out, each clearing behind it.
    GXSetTexCopySrc(0, 0, kResolveW, kResolveH);
    GXSetTexCopyDst(kResolveW, kResolveH, GX_TF_RGBA8, false);
    GXCopyTex(g_pColourCopy, true);
    GXSetTexCopyDst(kResolveW, kResolveH, GX_TF_Z24X8, false);
    GXCopyTex(g_pDepthCopy, true);
    // Both images were just rewritten at the addresses the previous frame sampled, so cached
    // texels must be dropped before the copies are used.
    GXInvalidateTexAll();
    // Drawn back: the colour filtered and doubled, the depth map unread.
    LoadCopy(g_pDepthCopy, GX_TEXMAP0, GX_NEAR);
    LoadCopy(g_pColourCopy, GX_TEXMAP1, GX_LINEAR);
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetNumTevStages(2);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP1, GX_COLOR0A0);
    // The stage gives texture times vertex colour, then doubles it. With 0x80 in the vertex colour
    // a texel of 200 becomes about 100, then about 200 again. Alpha is multiplied by 0xFF and not
    // doubled, so it too keeps its value.
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, true, GX_TEVPREV);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    // The second stage only hands on the first one's result: every input but the previous colour
    // and alpha is zero.
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV);
    GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
    GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVPREV);
    // Each quad maps the full 512-texel width onto 256 pixels, so neighbouring pixels lie two
    // texels apart and the linear filter blends adjacent columns.
    GoldenScenes::TexQuad(0, 0, w / 2, h, 0, 0, 4096, 4096, 0x808080FF);
    GoldenScenes::TexQuad(w / 2, 0, w, h, 0, 0, 4096, 4096, 0x808080FF);
    GXFlush();
    GXHostPeekColour(0, 0); // waits for the tiles
}

void Resolve(benchmark::State& state, bool general, bool repeats = false)
{
    GXHostSetThreads(static_cast<u32>(state.range(0)));
    GXInit(g_pFifo, kFifoSize);
    GoldenScenes::Setup2D(kResolveW, kResolveH);
    GoldenScenes::TexturedVertices(GX_S16, 12);
    GXHostSetGeneralPaths(general);
    GXHostSetRepeats(repeats);
    for (auto _ : state)
    {
        ResolveFrame();
    }
    // Both switches outlive this benchmark. Left on, they would make later ones take the general
    // ways or reuse earlier frames.
    GXHostSetRepeats(false);
    GXHostSetGeneralPaths(false);
}

// Sized at 4 bytes a pixel of the embedded frame buffer. The vectors zero their memory at
// start-up, so first-touch page faults stay out of the timings.
std::vector<u8> g_Host(kGXEfbWidth* kGXEfbHeight * 4);
std::vector<u8> g_Host2(kGXEfbWidth* kGXEfbHeight * 4);

void Memset(benchmark::State& state)
{
    // The fill value changes each pass and wraps from 255 to 0; ClobberMemory keeps the compiler
    // from dropping the writes.
    u8 v = 0;
    for (auto _ : state)
    {
        std::memset(g_Host.data(), ++v, g_Host.size());
        benchmark::ClobberMemory();
    }
}

void Memcpy(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::memcpy(g_Host2.data(), g_Host.data(), g_Host.size());
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK(Memset)->Unit(benchmark::kMicrosecond);
BENCHMARK(Memcpy)->Unit(benchmark::kMicrosecond);
// One name a thread count, for the reporter.
void Fill1t(benchmark::State& s)
{
    // The thread count comes from Arg at registration, not from the function's name, so the two
    // must be changed together.
    Fill(s);
}
void Fill8t(benchmark::State& s)
{
    Fill(s);
}
void Tex1t(benchmark::State& s)
{
    Textured(s);
}
void Tex8t(benchmark::State& s)
{
    Textured(s);
}
void Tiles1t(benchmark::State& s)
{
    Tiles(s);
}
void Tiles8t(benchmark::State& s)
{
    Tiles(s);
}
void ResolveGeneral1t(benchmark::State& s)
{
    Resolve(s, true);
}
void ResolveFast1t(benchmark::State& s)
{
    Resolve(s, false);
}
void ResolveGeneral8t(benchmark::State& s)
{
    Resolve(s, true);
}
void ResolveFast8t(benchmark::State& s)
{
    Resolve(s, false);
}
void ResolveRepeated1t(benchmark::State& s)
{
    Resolve(s, false, true);
}
BENCHMARK(ResolveGeneral1t)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(ResolveRepeated1t)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(ResolveFast1t)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(ResolveGeneral8t)->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK(ResolveFast8t)->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK(Fill1t)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(Fill8t)->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK(Tex1t)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(Tex8t)->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK(Tiles1t)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Tiles8t)->Arg(8)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    g_pFifo = static_cast<u8*>(OSAllocFromMEM2ArenaLo(kFifoSize, 32));
    g_pScratch = static_cast<u8*>(OSAllocFromMEM2ArenaLo(GoldenScenes::kScratchBytes, 32));
    g_pXfb = static_cast<u8*>(OSAllocFromMEM2ArenaLo(512 * 448 * 2, 32));
    g_pColourCopy = static_cast<u8*>(OSAllocFromMEM2ArenaLo(kResolveW * kResolveH * 4, 32));
    g_pDepthCopy = static_cast<u8*>(OSAllocFromMEM2ArenaLo(kResolveW * kResolveH * 4, 32));
    if (!g_pFifo || !g_pScratch || !g_pXfb || !g_pColourCopy || !g_pDepthCopy)
    {
        return 1;
    }
    // The full-screen loops submit the same frame again and again, so with repeats on they could
    // time reuse instead of drawing.
    GXHostSetRepeats(false);
    RecordingReporter reporter;
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
    {
        return 1;
    }
    // Times come in the unit each benchmark was registered with, so the Tiles figures are
    // milliseconds despite this name. Both sides of a ratio need the same unit, and the strings
    // must match the function names.
    auto us = [&](const char* name) { return reporter.Time(name); };
    // Above 1 means ours is faster: 900 over 300 gives 3. A time of zero gives 0 instead of a
    // division by zero.
    auto ratio = [](double base, double ours) { return ours > 0.0 ? base / ours : 0.0; };
    std::printf("tiles: %.2f ms a frame on 1 thread, %.2f ms on 8 (goal 16.7)\n", us("Tiles1t"),
                us("Tiles8t"));
    std::printf("speedup fill_1t %.3f\n", ratio(us("Memset"), us("Fill1t")));
    // The 8-thread figures are still measured against a memset or memcpy on one thread.
    std::printf("speedup fill_8t %.3f\n", ratio(us("Memset"), us("Fill8t")));
    std::printf("speedup tex_1t %.3f\n", ratio(us("Memcpy"), us("Tex1t")));
    std::printf("speedup tex_8t %.3f\n", ratio(us("Memcpy"), us("Tex8t")));
    // Here the baseline is the same scene on one thread, so this shows how drawing scales with
    // threads.
    std::printf("speedup tiles_8t %.3f\n", ratio(us("Tiles1t"), us("Tiles8t")));
    std::printf("resolve: %.0f us a frame on 1 thread (general %.0f), %.0f us on 8 (general %.0f)\n",
                us("ResolveFast1t"), us("ResolveGeneral1t"), us("ResolveFast8t"), us("ResolveGeneral8t"));
    std::printf("speedup resolve_1t %.3f\n", ratio(us("ResolveGeneral1t"), us("ResolveFast1t")));
    std::printf("speedup resolve_8t %.3f\n", ratio(us("ResolveGeneral8t"), us("ResolveFast8t")));
    std::printf("repeated resolve: %.0f us a frame on 1 thread\n", us("ResolveRepeated1t"));
    // The baseline is the fast path, not the general one, so this shows only what reusing the
    // frame adds.
    std::printf("speedup resolve_repeated_1t %.3f\n", ratio(us("ResolveFast1t"), us("ResolveRepeated1t")));
    return 0;
}
