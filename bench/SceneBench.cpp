// The scene's culling test against a plain loop of the same eight corner
// transforms, and the host time of one empty frame (Begin and End, the
// graphics processor recording only), printed as the baseline later frame
// work is held to. Closes with "speedup cull X" (the plain loop's time over
// ours).
#include <benchmark/benchmark.h>

#include "bench/BenchReporters.h"
#include "bench/BenchScene.h"

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "foundation/memory/GlobalAllocator.h"
#include "platform/gx/GXHost.h"
#include "platform/os/OSTime.h"
#include "shadercore/Culling.h"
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

const SpeedupComparison kComparisons[] = {{"cull", "Cull/ours", "Cull/plain_loop"}};

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("Cull/ours", BM_CullOurs)->Unit(benchmark::kMicrosecond)->MinTime(kMinTime);
    benchmark::RegisterBenchmark("Cull/plain_loop", BM_CullPlainLoop)
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(kMinTime);
    benchmark::RegisterBenchmark("EmptyFrame/Begin_End", BM_EmptyFrame)
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(kMinTime);

    RecordingReporter reporter;
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    std::printf("empty frame (Begin + End, recording only): %.1f us\n",
                reporter.Time("EmptyFrame/Begin_End"));
    PrintSpeedups(reporter, kComparisons);
    return 0;
}
