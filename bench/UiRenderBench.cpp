// The UI movies' drawing.
//
// The render walk: a movie of 2,000 shapes in 200 sprites nested 4 deep, 20
// script masks and 10 clip layers, colour transforms on every placement, drawn
// by the runtime to callbacks that only count, against a flat array of 2,000
// matrices multiplied onto a parent and handed to the same callbacks:
// "speedup ui-render-walk X" (the array's time over the walk's); the pool
// blocks a frame of the walk takes are printed (goal: none).
//
// The drawing host: 500 rectangle units through the render service into the
// scene (the graphics processor recording only), against the same strips
// built with the primitive builder and submitted in a loop: "speedup
// ui-host-draw X" and the service's milliseconds a frame.
#include <benchmark/benchmark.h>

#include "bench/BenchReporters.h"
#include "bench/BenchScene.h"
#include "bench/BenchUiFrame.h"

#include <cstdio>
#include <string>
#include <vector>

#include "renderframework/LayerManager.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/PrimitiveBuilder.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "tests/uiruntime/RecordingHost.h"
#include "tests/uiruntime/ScriptHarness.h"
#include "tools/writers/KyvUnitWriter.h"
#include "ui/KyvAuxRender.h"
#include "ui/KyvRenderingUnits.h"
#include "uiruntime/KyvValue/HULVA_PoolManager.h"
#include "uiruntime/Movie/KyvMovieLayout.h"
#include "uiruntime/Render/KyvMath.h"
#include "uiruntime/Render/KyvMatrix.h"
#include "uiruntime/Render/KyvRenderItem.h"

namespace
{
// A clip's name: its letter and number (appended, not prefixed: gcc 12 misreads
// a literal prefixed to a number's text as an overlapping copy).
std::string Named(char letter, u32 number)
{
    std::string name(1, letter);
    name += std::to_string(number);
    return name;
}

constexpr double kMinTime = 0.2;
constexpr u32 kShapesPerSprite = 10;
constexpr u32 kChains = 50; // of 4 sprites each
constexpr u32 kClipLayers = 10;
constexpr u32 kMasks = 20;
constexpr u32 kUnits = 500;

// What the counting callbacks saw.
struct Counts
{
    u64 matrices = 0, colours = 0, draws = 0, sum = 0;
};
Counts g_Counts;

void CountMatrix(const KyvMath::Mat44_t& m)
{
    ++g_Counts.matrices;
    g_Counts.sum += static_cast<u64>(m.m[12]);
}

void CountColour(const KyvCXForm& cx)
{
    ++g_Counts.colours;
    g_Counts.sum += cx.scale.mnVal;
}

void CountDraw(KyvHandle unit, const KyvRenderInfo& info)
{
    ++g_Counts.draws;
    g_Counts.sum += unit + static_cast<u64>(info.meMaskOper);
}

KyvAsm::Control At(u32 depth, s32 id, float x, float y, const char* name = "")
{
    KyvAsm::Control c = KyvAsm::Control::Place(depth, id);
    c.hasMatrix = true;
    c.matrix[0] = c.matrix[3] = 0.95f;
    c.matrix[1] = 0.05f;
    c.matrix[4] = x;
    c.matrix[5] = y;
    c.hasCXForm = true;
    c.cxScale = 0xF0E0D0C0u;
    c.cxBias = 0x00080808u;
    if (*name)
    {
        c.text = name;
        c.flags |= 32;
    }
    return c;
}

// Shapes 1-10; sprites 11 (deepest) to 14 (top), 15 a top sprite whose first
// shape is a clip layer; the root holds 50 chains and 20 mask shapes.
KyvAsm::Movie WalkMovie()
{
    KyvAsm::Movie m = KyvAsm::NewMovie(16);
    for (u32 id = 1; id <= kShapesPerSprite; ++id)
        m.characters[id].kind = KyvLayout::kShape;
    for (u32 s = 11; s <= 15; ++s)
    {
        KyvAsm::Frame f;
        for (u32 i = 0; i < kShapesPerSprite; ++i)
            f.push_back(At(1 + i, static_cast<s32>(1 + i), 3.0f * i, 2.0f * i));
        if (s == 15)
            f[0].clipDepth = 5;
        if (s > 11)
            f.push_back(At(20, static_cast<s32>(s == 15 ? 13 : s - 1), 30, 10));
        m.characters[s].kind = KyvLayout::kSprite;
        m.characters[s].frames = {f};
    }
    KyvAsm::Frame root;
    for (u32 c = 0; c < kChains; ++c)
    {
        const std::string name = Named('c', c);
        root.push_back(At(1 + c, c < kClipLayers ? 15 : 14, 10.0f * c, 5.0f * c, name.c_str()));
    }
    for (u32 k = 0; k < kMasks; ++k)
    {
        const std::string name = Named('m', k);
        root.push_back(At(100 + k, 1, 10.0f * k, 0, name.c_str()));
    }
    m.characters[0].frames = {root};
    return m;
}

KyvCIH* Child(KyvCIH* parent, const std::string& name)
{
    const JxStringC key(name.c_str());
    KyvValue* v = parent->Lookup(&key);
    return v && v->GetKind() == KyvVFT_CharacterInstHandle ? static_cast<KyvCIH*>(v) : nullptr;
}

bool StartWalk()
{
    static bool s_bStarted = false, s_bOk = false;
    if (s_bStarted)
        return s_bOk;
    s_bStarted = true;
    if (!StartRuntime(nullptr, 1u << 22))
        return false;
    RecordingHost::Get().bKeepLogs = false;
    KyvUpdate(0, KyvAnimLevel_ALL);
    static ScriptHarness s_Harness;
    if (!s_Harness.Load("walk", WalkMovie()))
        return false;
    KyvCIH* root = GetTargetSim()->GetAnimationAtLevel(0);
    for (u32 k = 0; k < kMasks; ++k)
    {
        KyvCIH* masked = Child(root, Named('c', kClipLayers + k));
        KyvCIH* mask = Child(root, Named('m', k));
        if (!masked || !mask)
            return false;
        KyvSetClipMask(masked, mask);
    }
    gKyvFuncs.pfnSetVertexMatrix = &CountMatrix;
    gKyvFuncs.pfnSetColourTransform = &CountColour;
    gKyvFuncs.pfnDrawRenderingUnit = &CountDraw;
    KyvRender(16, KyvAnimLevel_ALL); // the render tree settles
    s_bOk = true;
    return true;
}

u32 PoolBlocks()
{
    return gpNonGCPoolManager->mnAllocationCalls + gpGCPoolManager->mnAllocationCalls;
}

u64 s_WalkDraws = 0;
u32 s_WalkPoolBlocks = 0;

void BM_Walk(benchmark::State& state)
{
    if (!StartWalk())
    {
        state.SkipWithError("the walk's movie did not load");
        return;
    }
    const u32 blocks = PoolBlocks();
    u64 frames = 0;
    for (auto _ : state)
    {
        g_Counts = {};
        KyvRender(16, KyvAnimLevel_ALL);
        benchmark::DoNotOptimize(g_Counts.sum);
        ++frames;
    }
    s_WalkDraws = g_Counts.draws;
    s_WalkPoolBlocks = frames ? (PoolBlocks() - blocks) / static_cast<u32>(frames) : 0;
}

// The same number of draws from a flat array: each matrix multiplied onto a
// parent, the colour transform, the matrix and the draw handed over.
void BM_FlatArray(benchmark::State& state)
{
    const u32 n = kChains * 4 * kShapesPerSprite;
    std::vector<KyvMath::Mat44_t> local(n, KyvMath::kIdentity);
    for (u32 i = 0; i < n; ++i)
    {
        local[i].m[0] = local[i].m[5] = 0.95f;
        local[i].m[1] = 0.05f;
        local[i].m[12] = static_cast<float>(i % 97);
        local[i].m[13] = static_cast<float>(i % 89);
    }
    KyvMath::Mat44_t parent = KyvMath::kIdentity;
    parent.m[12] = 5.0f;
    KyvRenderInfo info{};
    KyvCXForm cx;
    cx.scale.mnVal = 0xF0E0D0C0u;
    for (auto _ : state)
    {
        g_Counts = {};
        for (u32 i = 0; i < n; ++i)
        {
            KyvMath::MatMul3d(info.mTransform.Pos44, local[i], parent);
            gKyvFuncs.pfnSetColourTransform(cx);
            gKyvFuncs.pfnSetVertexMatrix(info.mTransform.Pos44);
            gKyvFuncs.pfnDrawRenderingUnit(i + 1, info);
        }
        benchmark::DoNotOptimize(g_Counts.sum);
    }
}

// The drawing host ------------------------------------------------------------

Mirel::Kyv::KyvAuxRender* s_pRender = nullptr;
std::vector<Mirel::Kyv::KyvUnitHandle> s_Units;

bool StartHost()
{
    static bool s_bStarted = false, s_bOk = false;
    if (s_bStarted)
        return s_bOk;
    s_bStarted = true;
    if (!OpenHostScene(8u << 20, 2, "ui render bench", false))
        return false;
    EngineMaterialManager::Init(&KESTRA::GlobalAllocator::GetSingleton());
    LayerManager::Init();
    s_pRender = new Mirel::Kyv::KyvAuxRender();
    s_pRender->SetStageDimensions(640, 480);
    s_pRender->SetScreenSize(512, 448);
    s_pRender->SetColourTransform(0xFFFFFFFFu, 0);
    std::vector<KyvUnits::Unit> units;
    for (u32 i = 0; i < kUnits; ++i)
    {
        const float x = static_cast<float>(i % 25) * 25.0f, y = static_cast<float>(i / 25) * 24.0f;
        units.push_back({i, {KyvUnits::Fill(0x80C0F0FFu ^ i).Rect(x, y, x + 20, y + 20)}});
    }
    const Mirel::Kyv::KyvUnitHandle set =
        Mirel::Kyv::KyvRenderingUnits::Register(KyvUnits::WriteUnits(units), "bench");
    for (u32 i = 0; i < kUnits; ++i)
        s_Units.push_back(Mirel::Kyv::KyvRenderingUnits::Load(set, static_cast<s32>(i)));
    s_bOk = set != 0;
    return s_bOk;
}

template <typename Draw> void HostFrames(benchmark::State& state, Draw draw)
{
    if (!StartHost())
    {
        state.SkipWithError("the host did not start");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        OpenUiFrame();
        state.ResumeTiming();
        draw();
        state.PauseTiming();
        Scene::End(false);
        state.ResumeTiming();
    }
}

void BM_HostDraw(benchmark::State& state)
{
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    HostFrames(state,
               [&identity]
               {
                   s_pRender->ResetRenderLayer();
                   for (const Mirel::Kyv::KyvUnitHandle u : s_Units)
                   {
                       s_pRender->SetColourTransform(0xFFFFFFFFu, 0);
                       s_pRender->SetVertexMatrix(identity);
                       s_pRender->DrawUnit(u, 0);
                   }
               });
}

// The same strips, built and submitted in a plain loop.
void BM_BuilderLoop(benchmark::State& state)
{
    HostFrames(state,
               []
               {
                   const short material = s_pRender->UntexturedMaterial();
                   const float sx = 512.0f / 640.0f, sy = 448.0f / 480.0f;
                   for (u32 i = 0; i < kUnits; ++i)
                   {
                       const float x = static_cast<float>(i % 25) * 25.0f,
                                   y = static_cast<float>(i / 25) * 24.0f;
                       const float xs[4] = {x, x, x + 20, x + 20}, ys[4] = {y, y + 20, y, y + 20};
                       PRIM_VERTEX v[4] = {};
                       for (u32 k = 0; k < 4; ++k)
                       {
                           v[k].Set_XYZ_32(xs[k] * sx, ys[k] * sy, 0.5f - 0.001f * static_cast<float>(i));
                           v[k].colour.rgba32 = PS2_To_GXColor(0x80787060u ^ i);
                       }
                       PRIMITIVE_BUILDER builder;
                       builder.Begin(Mirel::Kyv::KyvAuxRender::kVertexFormat, 0, PBT_DYNAMIC);
                       builder.AddStrip(4, v);
                       if (const unsigned long* prim = builder.End())
                           Scene::Add2DPrimitive(material, prim, Mirel::Kyv::KyvAuxRender::kPrimFlags);
                   }
               });
}

const SpeedupComparison kComparisons[] = {
    {"ui-render-walk", "walk/ours", "walk/flat-array"},
    {"ui-host-draw", "host/ours", "host/builder-loop"},
};

} // namespace

int main(int argc, char** argv)
{
    const BenchSettings settings{.unit = benchmark::kMicrosecond, .minTime = kMinTime, .repetitions = 5};
    BenchCase("walk/ours", BM_Walk, settings);
    BenchCase("walk/flat-array", BM_FlatArray, settings);
    BenchCase("host/ours", BM_HostDraw, settings);
    BenchCase("host/builder-loop", BM_BuilderLoop, settings);
    MedianReporter reporter;
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    std::printf("walk: %llu draws a frame, %u pool blocks a frame\n",
                static_cast<unsigned long long>(s_WalkDraws), s_WalkPoolBlocks);
    std::printf("host: %.3f ms a frame of %u units\n", reporter.Time("host/ours") / 1e6, kUnits);
    PrintSpeedups(reporter, kComparisons);
    return 0;
}
