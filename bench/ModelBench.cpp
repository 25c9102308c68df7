// The model path against its floors, in one run.
//
// model_load: a block of about 2 MiB (4 sub-models × 3 levels × 200
// primitives) copied into console memory, checked and relocated, and built by
// the model renderer, against the same copy plus a bare loop adding the base
// to the same fields (the words the relocation changes).
// model_load/command_walk: the same copy plus only a walk over every draw
// command of every primitive (the count of each says where the next starts),
// nothing checked and nothing relocated: what any check that reads each
// command costs at least. Its line says how near that leaves the floor.
// model_draw: Render of one model of 1,000 primitives, half of them behind the
// camera, into the scene's lists (the graphics processor records only),
// against the same corner transforms and clip tests written with Eigen.
// model_frame: 200 demo cubes drawn by the frame loop's render step at
// 512 × 448, a whole frame to its picture, on 1 and 8 rasteriser threads,
// against the same primitives through a bare loop of frame matrices and
// primitive records. The cubes are the crowd golden's; the run says whether
// its picture is the golden's.
// The load and frame figures are each the median of five runs of their case.
// Ends with "speedup NAME X" lines (baseline time over ours).
#include <benchmark/benchmark.h>

#include "bench/BenchReporters.h"
#include "bench/BenchScene.h"
#include "bench/BenchWorld.h"

#include <Eigen/Core>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "effects/Vraners/Vraner.h"
#include "foundation/core/ByteReader.h"
#include "foundation/memory/GlobalAllocator.h"
#include "foundation/memory/TarskSmallAlloc.h"
#include "platform/gx/GXHost.h"
#include "platform/os/OSTime.h"
#include "platform/vi/VI.h"
#include "renderframework/FogMapRender.h"
#include "renderframework/LayerManager.h"
#include "renderframework/Models/FileGeom.h"
#include "renderframework/Models/ModelAssetManager.h"
#include "renderframework/Models/ModelInstanceManager.h"
#include "renderframework/Models/ModelPropManager.h"
#include "renderframework/Models/ModelRender.h"
#include "renderframework/Pruvo/PruvoModule.h"
#include "renderframework/RenderFrameWork.h"
#include "renderframework/RenderHelpers.h"
#include "renderframework/Vraners/VranerModule.h"
#include "renderframework/Vraners/VranerRender_SC.h"
#include "shadercore/Culling.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"
#include "tests/renderframework/ModelCrowd.h"
#include "tools/writers/RpmWriter.h"

namespace
{
constexpr double kMinTime = 0.3;
// Each side's figure is the median of its repetitions, so that one slow run
// of either (another process on the machine) does not move a printed line.
constexpr int kRepetitions = 5;

cMatrix At(f32 x, f32 y, f32 z)
{
    cMatrix m;
    m.BuildTranslation(cVector(x, y, z, 1.0f));
    return m;
}

using BenchWorld::ConsoleCopy;
using BenchWorld::LoadAsset;
using BenchWorld::WaitShown;

void StartWorld()
{
    BenchWorld::Start("ModelBench");
}

// ---- load ------------------------------------------------------------------

struct LoadCase
{
    std::vector<u8> pristine;
    u8* block = nullptr;
    std::vector<u32> fields;  // the words the relocation changes
    std::vector<u32> headers; // every primitive header
    u32 draws = 0;            // every primitive's draw commands
    u32 base = 0;
};

const LoadCase& TheLoadCase()
{
    static const LoadCase c = []
    {
        using namespace RpmWriter;
        Model m;
        (void)Demo("cube", m);
        const u32 faces[6] = {0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu, 0xFFFF00FFu, 0x00FFFFFFu, 0xFF00FFFFu};
        m.groups.clear();
        u32 draws = 0;
        for (int g = 0; g < 4; ++g)
        {
            LodGroup group;
            group.bounds = m.bounds;
            for (int l = 0; l < 3; ++l)
            {
                Level level;
                level.bounds = m.bounds;
                for (int p = 0; p < 200; ++p)
                {
                    Prim prim;
                    const f32 x = static_cast<f32>(p % 20) * 0.1f;
                    prim.bounds = Box(x, 0, 0, x + 0.1f, 0.1f, 0.1f);
                    prim.primitive = BoxPrimitive(prim.bounds, faces);
                    draws += static_cast<u32>(prim.primitive.commands.size());
                    level.prims.push_back(prim);
                }
                level.base_prims = 200;
                group.levels.push_back(level);
            }
            m.groups.push_back(group);
        }
        LoadCase out;
        Layout layout;
        out.pristine = Write(m, &layout);
        out.headers = layout.headers;
        out.draws = draws;
        out.block = ConsoleCopy(out.pristine);
        out.base = OSHostToConsole(out.block);
        if (!ModelFile::Load(out.block, static_cast<u32>(out.pristine.size()), nullptr))
        {
            std::fprintf(stderr, "ModelBench: the load case was refused\n");
        }
        for (u32 at = 0; at + 4 <= out.pristine.size(); at += 4)
        {
            if (std::memcmp(out.block + at, out.pristine.data() + at, 4) != 0)
            {
                out.fields.push_back(at);
            }
        }
        return out;
    }();
    return c;
}

void BM_LoadOurs(benchmark::State& state)
{
    StartWorld();
    const LoadCase& c = TheLoadCase();
    const u32 n = static_cast<u32>(c.pristine.size());
    cModelRender::gbShouldPrepareAsync = true;
    for (auto _ : state)
    {
        std::memcpy(c.block, c.pristine.data(), n);
        const bool ok = ModelFile::Load(c.block, n, nullptr);
        cModelRender model;
        model.Init("bench", nullptr, 0, cModelRender::eTYPE_NORMAL, false);
        model.BuildModel(c.block, n, "bench", nullptr);
        benchmark::DoNotOptimize(ok);
        model.Clean();
        // The texture manager frees what the model let go once a frame.
        EngineTextureManager::GarbageCollect();
    }
    cModelRender::gbShouldPrepareAsync = false;
    state.SetBytesProcessed(state.iterations() * n);
}

void BM_LoadFloor(benchmark::State& state)
{
    const LoadCase& c = TheLoadCase();
    const u32 n = static_cast<u32>(c.pristine.size());
    for (auto _ : state)
    {
        std::memcpy(c.block, c.pristine.data(), n);
        for (u32 at : c.fields)
        {
            Bytes::StoreBE32(c.block + at, Bytes::LoadBE32(c.block + at) + c.base);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * n);
}

// Each box's vertices: four 16-bit indices; its padding only at the end. A
// walk that counts other draws than the case was written with stops the run.
void BM_LoadCommandWalk(benchmark::State& state)
{
    const LoadCase& c = TheLoadCase();
    const u32 n = static_cast<u32>(c.pristine.size());
    constexpr u32 kStep = 8;
    for (auto _ : state)
    {
        std::memcpy(c.block, c.pristine.data(), n);
        u32 draws = 0;
        for (u32 h : c.headers)
        {
            u32 p = h + PRIMITIVE_HEADER::kBytes;
            const u32 end = p + Bytes::LoadBE32(c.block + h + 12);
            while (p < end && c.block[p] != 0)
            {
                p += 3 + Bytes::LoadBE16(c.block + p + 1) * kStep;
                ++draws;
            }
        }
        benchmark::DoNotOptimize(draws);
        benchmark::ClobberMemory();
        if (draws != c.draws)
        {
            // Another vertex size or padding between draws: the walk would
            // time something else.
            std::fprintf(stderr, "ModelBench: the command walk found %u draws, the load case has %u\n", draws,
                         c.draws);
            std::abort();
        }
    }
    state.SetBytesProcessed(state.iterations() * n);
}

// ---- draw ------------------------------------------------------------------

constexpr int kDrawPrims = 1000;

struct DrawCase
{
    u8* block = nullptr;
    u32 size = 0;
    cModelRender model;
    std::vector<cBound> bounds; // every primitive's, in model space
    cCamera camera;
};

// Half the boxes stand before the camera, half behind it.
DrawCase& TheDrawCase()
{
    static DrawCase* s_pCase = nullptr;
    if (s_pCase != nullptr)
    {
        return *s_pCase;
    }
    s_pCase = new DrawCase;
    DrawCase& c = *s_pCase;
    using namespace RpmWriter;
    Model m;
    (void)Demo("cube", m);
    const u32 faces[6] = {0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu, 0xFFFF00FFu, 0x00FFFFFFu, 0xFF00FFFFu};
    Level level;
    for (int p = 0; p < kDrawPrims; ++p)
    {
        const int k = p % (kDrawPrims / 2);
        const f32 x = -5.0f + static_cast<f32>(k % 25) * 0.4f;
        const f32 y = -4.0f + static_cast<f32>(k / 25) * 0.4f;
        const f32 z = p < kDrawPrims / 2 ? 10.0f : -10.0f;
        Prim prim;
        prim.bounds = Box(x, y, z, x + 0.2f, y + 0.2f, z + 0.2f);
        prim.primitive = BoxPrimitive(prim.bounds, faces);
        level.prims.push_back(prim);
        c.bounds.push_back(prim.bounds);
    }
    level.base_prims = kDrawPrims;
    level.bounds = Box(-5, -4, -10, 5.2f, 4.2f, 10.2f);
    m.groups[0].levels = {level};
    m.groups[0].bounds = level.bounds;
    m.bounds = level.bounds;
    const std::vector<u8> bytes = Write(m);
    c.size = static_cast<u32>(bytes.size());
    c.block = ConsoleCopy(bytes);
    (void)ModelFile::Load(c.block, c.size, nullptr);
    c.model.Init("draw", nullptr, 0, cModelRender::eTYPE_NORMAL, false);
    c.model.BuildModel(c.block, c.size, "draw", nullptr);
    c.camera.mPos.Set(0, 0, 0, 1);
    c.camera.mDir.Set(0, 0, 1, 0);
    c.camera.mUp.Set(0, 1, 0, 0);
    c.camera.mSide.Set(1, 0, 0, 0);
    c.camera.Update();
    return c;
}

void OpenDrawFrame(const cCamera& camera)
{
    (void)Scene::Begin();
    const long region = RenderRegionManager::Create("draw", 0, 0, 512, 448, 0x36, -1, 7, 48, 800, 450);
    RenderRegionManager::SetActiveRenderRegion(region);
    (void)RenderRegionManager::SetPerspectiveProjection(region, 2.0f * camera.mVfov * 57.29578f,
                                                        camera.mAspect, 512, 448, camera.mNear, camera.mFar);
    cMatrix tiles[4];
    for (cMatrix& t : tiles)
    {
        t.BuildIdentity();
    }
    const cMatrix cull = camera.mView * camera.BuildProjMat(1, 1);
    RenderRegionManager::SetCulling_Params(region, camera.mView, cull, cull, tiles);
    LayerManager::UpdateLayerMapping();
}

bool FrameMemoryLow()
{
    return Scene::PrimDmaDataPtr > Scene::PrimDmaDataBase + Scene::PrimBufferSize / 2;
}

void BM_DrawOurs(benchmark::State& state)
{
    StartWorld();
    DrawCase& c = TheDrawCase();
    GXHostSetRecordOnly(true);
    const cMatrix inst = At(0, 0, 0);
    const cMatrix render = inst * c.camera.mView;
    OpenDrawFrame(c.camera);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(c.model.Render(render, inst, c.camera, nullptr, nullptr, 0));
        if (FrameMemoryLow())
        {
            state.PauseTiming();
            Scene::End(false);
            WaitShown(Scene::GetID() - 1);
            OpenDrawFrame(c.camera);
            state.ResumeTiming();
        }
    }
    Scene::End(false);
    WaitShown(Scene::GetID() - 1);
}

void BM_DrawEigen(benchmark::State& state)
{
    DrawCase& c = TheDrawCase();
    const cMatrix cull = c.camera.mView * c.camera.BuildProjMat(1, 1);
    Eigen::Matrix4f m;
    for (int r = 0; r < 4; ++r)
    {
        m.col(r) = Eigen::Vector4f(cull[r].x, cull[r].y, cull[r].z, cull[r].w);
    }
    for (auto _ : state)
    {
        u32 visible = 0;
        for (const cBound& b : c.bounds)
        {
            u32 all = 0x3F;
            for (int i = 0; i < 8; ++i)
            {
                const Eigen::Vector4f corner((i & 4) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y,
                                             (i & 1) ? b.max.z : b.min.z, 1.0f);
                const Eigen::Vector4f v = m.transpose() * corner;
                u32 out = 0;
                out |= v.x() < -v.w() ? 0x01u : 0u;
                out |= v.x() > v.w() ? 0x02u : 0u;
                out |= v.y() < -v.w() ? 0x04u : 0u;
                out |= v.y() > v.w() ? 0x08u : 0u;
                out |= v.z() < 0.0f ? 0x10u : 0u;
                out |= v.z() > v.w() ? 0x20u : 0u;
                all &= out;
            }
            visible += all == 0 ? 1u : 0u;
        }
        benchmark::DoNotOptimize(visible);
    }
}

// ---- frame -----------------------------------------------------------------

struct Crowd
{
    std::vector<cModelInstance*> instances;
    const void* primitive = nullptr;
    short material = -1;
    sRenderView view;
};

Crowd& TheCrowd()
{
    static Crowd* s_pCrowd = nullptr;
    if (s_pCrowd != nullptr)
    {
        return *s_pCrowd;
    }
    s_pCrowd = new Crowd;
    StartWorld();
    RpmWriter::Model m;
    (void)RpmWriter::Demo("cube", m);
    for (auto& [name, targa] : RpmWriter::DemoTextures(m))
    {
        LoadAsset(name, "TGA", targa);
    }
    LoadAsset("demo_cube", "Jx3", RpmWriter::Write(m));
    cModelInstanceManager* manager = cModelInstanceManager::GetSingleton();
    for (u32 i = 0; i < ModelCrowd::kCount; ++i)
    {
        cModelInstance* ins = manager->CreateFromFileName("demo_cube", 0, cModelInstanceManager::eUNATTACHED);
        manager->SetLocator(ins, ModelCrowd::Place(i));
        s_pCrowd->instances.push_back(ins);
    }
    // The direct loop's primitive and material are the model's own.
    const cModelRender& model = s_pCrowd->instances[0]->mModel;
    const FileGeomModelGroup group = model.GetModel();
    const FileGeomLODGroup lodGroup = ModelFile::Resolve(model.GetImage(), group.submodel(), 0);
    const FileGeom geom = ModelFile::Resolve(model.GetImage(), lodGroup.lod(), 0);
    const FilePrim prim = ModelFile::Resolve(model.GetImage(), geom.prim(), 0);
    s_pCrowd->primitive = OSConsoleToHost(prim.primitive());
    s_pCrowd->material = EngineHandle(VRANERS::GetBaseMaterial(model.vraner[0]));
    return *s_pCrowd;
}

// The framework's frame, and the view it built (for the direct loop).
u32 OursFrame(Crowd& crowd)
{
    const u32 id = ModelCrowd::Frame();
    crowd.view = cRenderFrameWork::GetMe()->GetScene().mViews[0];
    return id;
}

u32 DirectFrame(const Crowd& crowd)
{
    if (!ModelCrowd::Begin())
    {
        return 0;
    }
    const sRenderView& v = crowd.view;
    const long region = v.mRegionHandle;
    const RenderRegion* r = RenderRegionManager::GetRegion(region);
    (void)RenderRegionManager::SetPerspectiveProjection(
        region, 2.0f * v.mCam.mVfov * 57.29578f, v.mCam.mAspect,
        r != nullptr ? static_cast<f32>(r->Width) : 0.0f, r != nullptr ? static_cast<f32>(r->Height) : 0.0f,
        v.mCam.mNear, v.mCam.mFar);
    RenderRegionManager::SetActiveRenderRegion(region);
    cMatrix tiles[4] = {v.mCullTileMatrices[0], v.mCullTileMatrices[1], v.mCullTileMatrices[2],
                        v.mCullTileMatrices[3]};
    RenderRegionManager::SetCulling_Params(region, v.mRenderMat, v.mCullMat, v.mCullScisMat, tiles);
    for (u32 i = 0; i < ModelCrowd::kCount; ++i)
    {
        Scene::PrimitiveParameters rec;
        rec.Init();
        if (!PrimitiveRecord::Init(rec, static_cast<const unsigned long*>(crowd.primitive), 0))
        {
            continue;
        }
        rec.matref1 = OSHostToConsole(AddFrameMatrix(ModelCrowd::Place(i) * v.mRenderMat));
        rec.rgba = 0x80808080u;
        Scene::AddPrimitive(crowd.material, rec);
    }
    const u32 id = Scene::GetID();
    Scene::End(false);
    return id;
}

template <typename FrameFn> void TimeFrames(benchmark::State& state, u32 threads, FrameFn frame)
{
    GXHostSetRecordOnly(false);
    GXHostSetThreads(threads);
    for (auto _ : state)
    {
        WaitShown(frame());
    }
    GXHostSetThreads(0);
    GXHostSetRecordOnly(true);
}

void BM_FrameOurs(benchmark::State& state, u32 threads)
{
    Crowd& crowd = TheCrowd();
    TimeFrames(state, threads, [&crowd] { return OursFrame(crowd); });
}

void BM_FrameDirect(benchmark::State& state, u32 threads)
{
    Crowd& crowd = TheCrowd();
    if (crowd.view.mViewType == RENDERVIEW_NONE)
    {
        WaitShown(OursFrame(crowd));
    }
    TimeFrames(state, threads, [&crowd] { return DirectFrame(crowd); });
}

// The crowd's second frame against the golden's pin.
void CheckCrowdPicture()
{
    Crowd& crowd = TheCrowd();
    GXHostSetRecordOnly(false);
    GXHostSetThreads(1);
    u32 id = 0;
    for (int pass = 0; pass < 2; ++pass)
    {
        id = OursFrame(crowd);
        WaitShown(id);
    }
    (void)GXHostPeekColour(0, 0);
    const u64 hash = VIHostHashPicture(static_cast<const u8*>(Screen::CurrentBuffer), Screen::current_fbSize,
                                       Screen::rmode->fbWidth, Screen::rmode->xfbHeight);
    GXHostSetThreads(0);
    GXHostSetRecordOnly(true);
    std::printf("crowd picture %#llx: %s the golden's\n", static_cast<unsigned long long>(hash),
                hash == ModelCrowd::kPicture ? "the same as" : "NOT");
}

const SpeedupComparison kComparisons[] = {
    {"model_load_vs_floor", "model_load/ours", "model_load/floor"},
    {"model_draw_vs_eigen", "model_draw/ours", "model_draw/eigen"},
    {"model_frame_vs_direct", "model_frame/ours/8", "model_frame/direct/8"},
    {"model_frame_vs_direct_1_thread", "model_frame/ours/1", "model_frame/direct/1"},
};

} // namespace

int main(int argc, char** argv)
{
    // Each frame is drawn: the same crowd again would otherwise be given from
    // the frame before.
    GXHostSetRepeats(false);
    const BenchSettings us{.unit = benchmark::kMicrosecond, .minTime = kMinTime, .repetitions = kRepetitions};
    const BenchSettings ms{.unit = benchmark::kMillisecond, .minTime = kMinTime, .repetitions = kRepetitions};
    BenchCase("model_load/ours", BM_LoadOurs, us);
    BenchCase("model_load/floor", BM_LoadFloor, us);
    BenchCase("model_load/command_walk", BM_LoadCommandWalk, us);
    // One run each: the draw's many paused frame ends make repetitions slow,
    // and its figure is far from its goal.
    const BenchSettings once{.unit = benchmark::kMicrosecond, .minTime = kMinTime};
    BenchCase("model_draw/ours", BM_DrawOurs, once);
    BenchCase("model_draw/eigen", BM_DrawEigen, once);
    for (u32 threads : {1u, 8u})
    {
        const std::string n = std::to_string(threads);
        BenchCase(
            "model_frame/ours/" + n, [threads](benchmark::State& state) { BM_FrameOurs(state, threads); }, ms)
            ->UseRealTime();
        BenchCase(
            "model_frame/direct/" + n, [threads](benchmark::State& state) { BM_FrameDirect(state, threads); },
            ms)
            ->UseRealTime();
    }

    MedianReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    CheckCrowdPicture();
    const double walk = reporter.Time("model_load/command_walk");
    if (walk > 0.0)
    {
        std::printf("model_load: a copy and the command walk alone reach %.3f of the floor\n",
                    reporter.Time("model_load/floor") / walk);
    }
    PrintSpeedups(reporter, kComparisons);
    return 0;
}
