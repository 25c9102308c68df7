// The scene's culling test against a plain loop of the same eight corner
// transforms, the host time of one empty frame (Begin and End, the graphics
// processor recording only), and the list walk: a frame of 20,000 records of
// 500 materials on 30 layers in 2 regions and 2 tiles, half the materials
// sharing their textures, whose End (recording only) is held against a bare
// loop that only calls each record's display list. Closes with "speedup cull
// X" and "speedup walk X" (the baseline's time over ours) and prints the
// walk's milliseconds per frame.
#include <benchmark/benchmark.h>

#include "bench/BenchReporters.h"
#include "bench/BenchScene.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "foundation/memory/GlobalAllocator.h"
#include "platform/gx/GXHost.h"
#include "platform/os/OSMemory.h"
#include "platform/os/OSTime.h"
#include "shadercore/Culling.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"

namespace
{

constexpr int kBoxes = 100000;
constexpr double kMinTime = 0.2; // seconds per benchmark

std::vector<cBound> MakeBoxes()
{
    std::vector<cBound> boxes(kBoxes);
    u32 seed = 12345;
    auto next = [&seed]
    {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<f32>(seed >> 8) / 16777216.0f * 4.0f - 2.0f; // -2 .. 2
    };
    for (cBound& b : boxes)
    {
        const f32 x = next(), y = next(), z = next();
        b.min = cVector(x, y, z, 1.0f);
        b.max = cVector(x + 0.25f, y + 0.25f, z + 0.25f, 1.0f);
    }
    return boxes;
}

const std::vector<cBound>& Boxes()
{
    static const std::vector<cBound> s_Boxes = MakeBoxes();
    return s_Boxes;
}

// A perspective-like screen matrix (w grows with z) and an object transform.
void SetUpRegion()
{
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    const f32 screen[4][4] = {{1.2f, 0, 0, 0}, {0, 1.6f, 0, 0}, {0, 0, 0.5f, 1.0f}, {0, 0, 0.5f, 3.0f}};
    RenderRegionManager::ResetForFrame();
    const long r = RenderRegionManager::Create("bench", 0, 0, 512, 448, 0x10, -1, 7, 48, 0, 0);
    RenderRegionManager::SetCulling_Params(r, screen, screen, screen, nullptr);
    RenderRegionManager::SetActiveRenderRegion(r);
    const cMatrix turn(cVector(0.8f, 0.6f, 0, 0), cVector(-0.6f, 0.8f, 0, 0), cVector(0, 0, 1, 0),
                       cVector(0.1f, 0.2f, 0.3f, 1));
    Culling::Object_CalcVisibility_SetMat(turn);
}

void BM_CullOurs(benchmark::State& state)
{
    SetUpRegion();
    const std::vector<cBound>& boxes = Boxes();
    for (auto _ : state)
    {
        u32 visible = 0, inside = 0;
        for (const cBound& b : boxes)
        {
            u32 flags = 0;
            f32 size = 0, scale = 0;
            visible += static_cast<u32>(Culling::Object_CalcVisibility_FromSetMat(b, flags, size, scale));
            inside += flags & Culling::kInside;
        }
        benchmark::DoNotOptimize(visible);
        benchmark::DoNotOptimize(inside);
    }
    state.SetItemsProcessed(state.iterations() * kBoxes);
}

// The eight corners through the same matrix, summed so that the work stays.
void BM_CullPlainLoop(benchmark::State& state)
{
    SetUpRegion();
    const std::vector<cBound>& boxes = Boxes();
    const Culling::Matrix4& m = Culling::TransformScreenCull;
    for (auto _ : state)
    {
        f32 sum = 0;
        for (const cBound& b : boxes)
        {
            for (int i = 0; i < 8; ++i)
            {
                const f32 x = (i & 4) ? b.max.x : b.min.x;
                const f32 y = (i & 2) ? b.max.y : b.min.y;
                const f32 z = (i & 1) ? b.max.z : b.min.z;
                for (int c = 0; c < 4; ++c)
                    sum += x * m[0][c] + y * m[1][c] + z * m[2][c] + m[3][c];
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kBoxes);
}

void StartScene()
{
    StartBenchScene(4u << 20, 2, false);
}

void BM_EmptyFrame(benchmark::State& state)
{
    StartScene();
    for (auto _ : state)
    {
        // The previous frame is shown first, outside the timing: the frame
        // measured never waits for a retrace.
        state.PauseTiming();
        const u32 last = Scene::GetID() - 1;
        while (Scene::GetID() != 0 && !Scene::IsComplete(last))
            OSAdvanceClock(OSMillisecondsToTicks(1));
        state.ResumeTiming();
        Scene::Begin();
        Scene::End(false);
    }
}

constexpr u32 kWalkRecords = 20000;
constexpr u32 kWalkMaterials = 500;
constexpr u32 kWalkLayers = 30;
constexpr u32 kWalkPrims = 64;

// Triangle primitives in console memory ("P" headers, 64 bytes of commands).
u8* WalkPrims()
{
    static u8* s_pPrims = nullptr;
    if (s_pPrims != nullptr)
        return s_pPrims;
    s_pPrims =
        static_cast<u8*>(KESTRA::GlobalAllocator::GetSingleton().Alloc(kWalkPrims * 128, "walk", 0, 64, 0));
    for (u32 n = 0; n < kWalkPrims; ++n)
    {
        u8* p = s_pPrims + 128 * n;
        std::memset(p, 0, 128);
        p[0] = 'P';
        p[1] = 'H';
        p[3] = 3;
        p[11] = 0x2; // float positions
        p[15] = 64;  // data_size
        p[32] = 0x90;
        p[34] = 3;
    }
    return s_pPrims;
}

std::vector<short>& WalkMaterials()
{
    static std::vector<short> s_Materials;
    if (!s_Materials.empty())
        return s_Materials;
    if (!EngineMaterialManager::IsInitialised())
        EngineMaterialManager::Init(&KESTRA::GlobalAllocator::GetSingleton());
    for (u32 i = 0; i < kWalkMaterials; ++i)
    {
        // Half share a texture with nine others.
        const u32 tex = i < kWalkMaterials / 2 ? 0x1000 + i % 25 : 0x100000 + i;
        s_Materials.push_back(
            EngineMaterialManager::_Register_Material(tex, static_cast<s32>(i % kWalkLayers), 0, 2, "walk"));
    }
    return s_Materials;
}

// Begin and the frame's submissions.
void SubmitWalkFrame()
{
    const std::vector<short>& materials = WalkMaterials();
    Scene::Begin();
    long regions[2];
    regions[0] = RenderRegionManager::Create("walk0", 0, 0, 320, 448, 0x16 | 0x400, -1, 7, 48, 320, 448);
    regions[1] = RenderRegionManager::Create("walk1", 320, 0, 192, 448, 0x16 | 0x400, -1, 7, 48, 192, 448);
    u32 matrices[16];
    for (u32& m : matrices)
        m = OSHostToConsole(Scene::StreamAlloc(64, 64));
    const u32 prims = OSHostToConsole(WalkPrims());
    for (u32 r = 0; r < kWalkRecords; ++r)
    {
        RenderRegionManager::SetActiveRenderRegion(regions[(r / 7) % 2]);
        Scene::PrimitiveParameters p{};
        p.matref1 = matrices[r % 16];
        p.prim = prims + 128 * (r % kWalkPrims);
        p.flags = (r % 5 == 0) ? 0x80000u : 0u; // some outside tile 1
        Scene::AddPrimitive(materials[(r * 7) % kWalkMaterials], p);
    }
}

void BM_WalkEnd(benchmark::State& state)
{
    StartScene();
    Scene::s_AntiAlias = Scene::ANTIALIAS_MSAA_2X;
    for (auto _ : state)
    {
        state.PauseTiming();
        ShowLastFrame();
        SubmitWalkFrame();
        state.ResumeTiming();
        Scene::End(false);
    }
    state.SetItemsProcessed(state.iterations() * kWalkRecords);
}

// Each record's display-list call alone, both tiles, into a FIFO the
// processor reads as it is written (recording only, as for End).
void BM_WalkBareCalls(benchmark::State& state)
{
    StartScene();
    ShowLastFrame();
    const u32 bytes = 1u << 20;
    u8* mem = static_cast<u8*>(KESTRA::GlobalAllocator::GetSingleton().Alloc(bytes, "walk fifo", 0, 32, 0));
    static GXFifoObj fifo;
    const u8* prims = WalkPrims();
    for (auto _ : state)
    {
        GXInitFifoBase(&fifo, mem, bytes);
        GXInitFifoPtrs(&fifo, mem, mem);
        GXInitFifoLimits(&fifo, bytes - 4096, bytes / 2);
        GXSetCPUFifo(&fifo);
        GXSetGPFifo(&fifo);
        for (u32 tile = 0; tile < 2; ++tile)
        {
            for (u32 r = 0; r < kWalkRecords; ++r)
            {
                if (tile == 1 && r % 5 == 0)
                    continue;
                GXCallDisplayList(prims + 128 * (r % kWalkPrims) + 32, 64);
            }
        }
        GXFlush();
        GXSetCPUFifo(nullptr);
        GXSetGPFifo(nullptr);
    }
    KESTRA::GlobalAllocator::GetSingleton().Free(mem, bytes);
    state.SetItemsProcessed(state.iterations() * kWalkRecords);
}

const SpeedupComparison kComparisons[] = {{"cull", "Cull/ours", "Cull/plain_loop"},
                                          {"walk", "Walk/End", "Walk/bare_calls"}};

} // namespace

int main(int argc, char** argv)
{
    BenchCase("Cull/ours", BM_CullOurs, {.unit = benchmark::kMicrosecond, .minTime = kMinTime});
    BenchCase("Cull/plain_loop", BM_CullPlainLoop, {.unit = benchmark::kMicrosecond, .minTime = kMinTime});
    BenchCase("EmptyFrame/Begin_End", BM_EmptyFrame, {.unit = benchmark::kMicrosecond, .minTime = kMinTime});

    BenchCase("Walk/End", BM_WalkEnd, {.unit = benchmark::kMillisecond, .minTime = kMinTime});
    BenchCase("Walk/bare_calls", BM_WalkBareCalls, {.unit = benchmark::kMillisecond, .minTime = kMinTime});

    RecordingReporter reporter;
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    std::printf("empty frame (Begin + End, recording only): %.1f us\n",
                reporter.Time("EmptyFrame/Begin_End"));
    std::printf("walk frame (20,000 records, End, recording only): %.2f ms\n", reporter.Time("Walk/End"));
    PrintSpeedups(reporter, kComparisons);
    return 0;
}
