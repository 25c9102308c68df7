// The 3-D world's per-object work:
// - finding the lights of an object among 128 world and 32 effect lights,
//   against the floor of that search (every light's point-light falloff and a
//   stable sort of their strengths);
// - the cells a box overlaps on a 128-cell grid level, flooded through the
//   portals from a one-cell hint, against testing the box against every cell.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchReporters.h"
#include "platform/os/OSMemory.h"
#include "renderframework/Lights.h"
#include "renderframework/RenderScene.h"
#include "renderframework/Visibility/VisibilityModule.h"
#include "shadercore/SceneLights.h"
#include "tools/writers/ZdfrWriter.h"

namespace
{
constexpr double kMinTime = 0.1;
constexpr int kRepetitions = 5; // medians: the machine is shared

// A fixed pseudo-random sequence in [-1, 1).
class Spread
{
public:
    f32 Next()
    {
        mState = mState * 1664525u + 1013904223u;
        return static_cast<f32>(mState >> 8) / 8388608.0f - 1.0f;
    }

private:
    u32 mState = 12345u;
};

struct LightSpec
{
    cVector colour;
    cVector position;
    f32 size;
    f32 falloff;
};

std::vector<LightSpec> gSpecs;

// 128 world and 32 effect point lights around the object at the origin,
// most of them within reach.
void PlaceLights()
{
    cLights* lights = cLights::GetSingleton();
    lights->PreInit(nullptr);
    Spread s;
    for (u32 i = 0; i < 160; ++i)
    {
        LightSpec l;
        l.colour = cVector(0.5f + 0.5f * s.Next(), 0.5f + 0.5f * s.Next(), 0.5f + 0.5f * s.Next());
        l.position = cVector(8.0f * s.Next(), 8.0f * s.Next(), 8.0f * s.Next(), 1.0f);
        l.size = 6.0f + 4.0f * s.Next();
        l.falloff = 0.3f * l.size;
        gSpecs.push_back(l);
        cLightSettings& table = i < 128 ? lights->world_lights : lights->fx_lights;
        const u32 index = table.CreateLight();
        table.SetPointLight(index, l.colour, l.position, l.size, l.falloff, cLight::kFlagShadow);
        table.GetLight(index)->lightset = cLight::LIGHTSET_ALL;
        table.GetLight(index)->localmask_type = cLight::LOCALMASK_OFF;
    }
}

void BM_FindLocalLights(benchmark::State& state)
{
    sRenderView view;
    view.mCam.mPos.Set(0.0f, 2.0f, -10.0f, 1.0f);
    view.mCam.mUp.Set(0.0f, 1.0f, 0.0f, 0.0f);
    view.mCam.mView.BuildIdentity();
    view.mRenderMat.BuildIdentity();
    cBound bounds;
    bounds.min.Set(-0.5f, -0.5f, -0.5f, 1.0f);
    bounds.max.Set(0.5f, 0.5f, 0.5f, 1.0f);
    cMatrix at;
    at.BuildIdentity();
    cSceneLights out;
    cVector shadow_dir;
    f32 shadow_level = 0.0f;
    for (auto _ : state)
    {
        const bool fx = cLights::GetSingleton()->FindLocalLights(
            view, out, shadow_dir, shadow_level, bounds, at, cLights::eLIGHTSPACE_WORLD, 8, nullptr, nullptr,
            cLight::LIGHTSET_PROP, cLights::LOCALLIGHT_DYNAMIC, cLight::eMASK_ALL, nullptr, false);
        benchmark::DoNotOptimize(fx);
        benchmark::DoNotOptimize(out);
    }
}

// The floor: every light's falloff at the object and a stable sort of the
// strengths that reach it.
void BM_EvalAndSort(benchmark::State& state)
{
    const cVector point(0.0f, 0.0f, 0.0f, 1.0f);
    std::vector<f32> priorities;
    priorities.reserve(gSpecs.size());
    for (auto _ : state)
    {
        priorities.clear();
        for (const LightSpec& l : gSpecs)
        {
            const cVector c = EvalPointLight(l.colour, l.position, l.size, l.falloff, point);
            const f32 p = std::sqrt(c % c);
            if (p != 0.0f)
            {
                priorities.push_back(p);
            }
        }
        std::stable_sort(priorities.begin(), priorities.end(), [](f32 a, f32 b) { return a > b; });
        benchmark::DoNotOptimize(priorities.data());
    }
}

// A 16 x 8 grid of 4 x 4 rooms with portals between neighbours, loaded as the
// current level (its block in console memory, never freed).
Visibility::Level* gLevel = nullptr;

bool LoadGrid()
{
    ZdfrWriter::Level l;
    for (int z = 0; z < 8; ++z)
    {
        for (int x = 0; x < 16; ++x)
        {
            const f32 x0 = 4.0f * static_cast<f32>(x);
            const f32 z0 = 4.0f * static_cast<f32>(z);
            l.cells.push_back(ZdfrWriter::BoxCell("CELL----g" + std::to_string(z * 16 + x),
                                                  cVector(x0, 0, z0, 1),
                                                  cVector(x0 + 4.0f, 4.0f, z0 + 4.0f, 1)));
            if (x > 0)
            {
                l.cells.back().portals.push_back(
                    ZdfrWriter::WallPortal(x0, 0.5f, 3.5f, z0 + 0.5f, z0 + 3.5f, z * 16 + x - 1));
                l.cells[static_cast<size_t>(z * 16 + x - 1)].portals.push_back(
                    ZdfrWriter::WallPortal(x0, 0.5f, 3.5f, z0 + 0.5f, z0 + 3.5f, z * 16 + x));
            }
        }
    }
    const std::vector<u8> bytes = ZdfrWriter::Write(l);
    void* block = OSAllocStaticData(static_cast<u32>(bytes.size()), 32);
    std::memcpy(block, bytes.data(), bytes.size());
    gLevel = Visibility::Level::Load(block, static_cast<u32>(bytes.size()), nullptr);
    Visibility::VisibilityModule::SetLevel(gLevel);
    return gLevel != nullptr;
}

struct Box
{
    cMatrix at;
    cVector half;
    s32 cell;
};

std::vector<Box> Boxes()
{
    std::vector<Box> boxes;
    Spread s;
    for (u32 i = 0; i < 10000; ++i)
    {
        Box b;
        b.at.BuildRotateY(3.0f * s.Next());
        b.at.SetTrans(32.0f + 31.0f * s.Next(), 2.0f, 16.0f + 15.0f * s.Next());
        b.half = cVector(0.5f + 0.4f * s.Next(), 0.5f, 0.5f + 0.4f * s.Next());
        b.cell = Visibility::VisibilityModule::CellFromPoint(b.at.wa);
        boxes.push_back(b);
    }
    return boxes;
}

void BM_BoxFlood(benchmark::State& state)
{
    const std::vector<Box> boxes = Boxes();
    for (auto _ : state)
    {
        u32 bits = 0;
        for (const Box& b : boxes)
        {
            Visibility::CellMask hint;
            hint.SetBit(b.cell);
            const Visibility::CellMask m =
                Visibility::VisibilityModule::CellMaskFromOBBox(b.at, b.half, hint);
            bits += m.mBits[0] ^ m.mBits[3];
        }
        benchmark::DoNotOptimize(bits);
    }
}

void BM_BoxAllCells(benchmark::State& state)
{
    const std::vector<Box> boxes = Boxes();
    const u32 cells = gLevel->NumCells();
    for (auto _ : state)
    {
        u32 bits = 0;
        for (const Box& b : boxes)
        {
            Visibility::CellMask m;
            for (u32 c = 0; c < cells; ++c)
            {
                if (gLevel->Cells()[c].IntersectOBB(b.at, b.half))
                {
                    m.SetBit(static_cast<long>(c));
                }
            }
            bits += m.mBits[0] ^ m.mBits[3];
        }
        benchmark::DoNotOptimize(bits);
    }
}

const SpeedupComparison kComparisons[] = {
    {"find_lights_vs_floor", "FindLocalLights", "FindLocalLights/floor"},
    {"obb_flood_vs_all_cells", "BoxFlood", "BoxFlood/all_cells"},
};

} // namespace

int main(int argc, char** argv)
{
    PlaceLights();
    if (!LoadGrid())
    {
        std::fprintf(stderr, "WorldBench: the grid level was refused\n");
        return 1;
    }
    benchmark::RegisterBenchmark("FindLocalLights", BM_FindLocalLights)
        ->MinTime(BenchMinTime(kMinTime))
        ->Repetitions(BenchRepetitions(kRepetitions));
    benchmark::RegisterBenchmark("FindLocalLights/floor", BM_EvalAndSort)
        ->MinTime(BenchMinTime(kMinTime))
        ->Repetitions(BenchRepetitions(kRepetitions));
    benchmark::RegisterBenchmark("BoxFlood", BM_BoxFlood)
        ->MinTime(BenchMinTime(kMinTime))
        ->Repetitions(BenchRepetitions(kRepetitions));
    benchmark::RegisterBenchmark("BoxFlood/all_cells", BM_BoxAllCells)
        ->MinTime(BenchMinTime(kMinTime))
        ->Repetitions(BenchRepetitions(kRepetitions));
    MedianReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    // One "speedup NAME X" line per comparison: the baseline's time over ours.
    PrintSpeedups(reporter, kComparisons);
    return 0;
}
