// The primitive builder's two bulk paths against memcpy of the bytes they
// produce: 100,000 particle quads through AddQuad_XYZ32RGBA32UV16 (builds of
// 1,000 quads) and 100,000 text glyphs as four-vertex strips through AddStrip
// (builds of 40 glyphs, a line of text each), all in one open scene frame
// whose stream is rewound before each pass. Closes with "speedup particles X"
// and "speedup glyphs X" (memcpy's time over ours).
#include <benchmark/benchmark.h>

#include "bench/BenchReporters.h"
#include "bench/BenchScene.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "shadercore/PrimitiveBuilder.h"
#include "shadercore/Scene.h"

namespace
{

constexpr u32 kQuads = 100000;
constexpr u32 kQuadsPerBuild = 1000;
constexpr u32 kGlyphsPerLine = 40;
constexpr double kMinTime = 0.1; // seconds per repetition, the median of five kept

// The scene with one frame left open: a 12 MB stream, where 100,000 quads and
// their headers fit. Answers where the passes start.
u8* OpenFrame()
{
    static u8* s_pMark = nullptr;
    if (s_pMark == nullptr)
    {
        StartBenchScene(14u << 20, 1, true);
        s_pMark = Scene::PrimDmaDataPtr;
    }
    return s_pMark;
}

// Particle quads: positions around a point, one colour and the texture corners.
std::vector<PRIM_VERTEX> MakeVertices(u32 quads)
{
    std::vector<PRIM_VERTEX> v(4 * quads);
    for (u32 q = 0; q < quads; ++q)
    {
        const float x = float(q % 100), y = float(q / 100);
        const float cx[4] = {0, 1, 1, 0}, cy[4] = {0, 0, 1, 1};
        for (u32 i = 0; i < 4; ++i)
        {
            PRIM_VERTEX& p = v[4 * q + i];
            p = PRIM_VERTEX{};
            p.Set_XYZ_32(x + cx[i], y + cy[i], 0.5f);
            p.colour.rgba32 = 0x80FF40FFu ^ q;
            p.Set_UV_16(s16(4096 * cx[i]), s16(4096 * cy[i]), 0);
        }
    }
    return v;
}

const std::vector<PRIM_VERTEX>& Vertices()
{
    static const std::vector<PRIM_VERTEX> s_Vertices = MakeVertices(kQuadsPerBuild);
    return s_Vertices;
}

// The bytes the last pass produced, for the baseline to copy.
u32 s_ParticleBytes = 0;
u32 s_GlyphBytes = 0;

// One pass: `builds` builds of `adds` add operations each, from the stream's
// start; `bytes` gets what the pass produced.
template <typename Add> u32 BuildPass(u32 builds, u32 adds, Add add, u32& bytes)
{
    u8* const mark = OpenFrame();
    Scene::PrimDmaDataPtr = mark;
    const std::vector<PRIM_VERTEX>& v = Vertices();
    u32 built = 0, next = 0;
    for (u32 b = 0; b < builds; ++b)
    {
        PRIMITIVE_BUILDER builder;
        builder.Begin(0x1A, 0, PBT_DYNAMIC);
        for (u32 a = 0; a < adds; ++a)
        {
            add(builder, v.data() + 4 * next);
            next = next + 1 == kQuadsPerBuild ? 0 : next + 1;
        }
        built += builder.End() != nullptr ? 1 : 0;
    }
    bytes = static_cast<u32>(Scene::PrimDmaDataPtr - mark);
    return built;
}

u32 BuildParticles()
{
    return BuildPass(
        kQuads / kQuadsPerBuild, kQuadsPerBuild,
        [](PRIMITIVE_BUILDER& b, const PRIM_VERTEX* q) { b.AddQuad_XYZ32RGBA32UV16(q); }, s_ParticleBytes);
}

u32 BuildGlyphs()
{
    return BuildPass(
        kQuads / kGlyphsPerLine, kGlyphsPerLine,
        [](PRIMITIVE_BUILDER& b, const PRIM_VERTEX* q) { b.AddStrip(4, q); }, s_GlyphBytes);
}

void BM_Particles(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildParticles());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * s_ParticleBytes);
}

void BM_Glyphs(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildGlyphs());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * s_GlyphBytes);
}

// memcpy of the bytes a pass produced, from the stream into a buffer of its own.
void Copy(benchmark::State& state, u32 (*build)(), const u32& bytes)
{
    if (build() == 0 || bytes == 0)
    {
        state.SkipWithError("nothing was built");
        return;
    }
    const u8* source = OpenFrame();
    std::vector<u8> target(bytes);
    for (auto _ : state)
    {
        std::memcpy(target.data(), source, bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}

void BM_ParticlesMemcpy(benchmark::State& state)
{
    Copy(state, &BuildParticles, s_ParticleBytes);
}

void BM_GlyphsMemcpy(benchmark::State& state)
{
    Copy(state, &BuildGlyphs, s_GlyphBytes);
}

const SpeedupComparison kComparisons[] = {
    {"particles", "AddQuad_XYZ32RGBA32UV16/ours", "AddQuad_XYZ32RGBA32UV16/memcpy"},
    {"glyphs", "AddStrip/ours", "AddStrip/memcpy"},
};

} // namespace

int main(int argc, char** argv)
{
    const BenchSettings settings{.unit = benchmark::kMicrosecond, .minTime = kMinTime, .repetitions = 5};
    BenchCase("AddQuad_XYZ32RGBA32UV16/ours", BM_Particles, settings);
    BenchCase("AddQuad_XYZ32RGBA32UV16/memcpy", BM_ParticlesMemcpy, settings);
    BenchCase("AddStrip/ours", BM_Glyphs, settings);
    BenchCase("AddStrip/memcpy", BM_GlyphsMemcpy, settings);

    MedianReporter reporter;
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    std::printf("particles: %u bytes a pass, glyphs: %u bytes a pass\n", s_ParticleBytes, s_GlyphBytes);
    PrintSpeedups(reporter, kComparisons);
    return 0;
}
