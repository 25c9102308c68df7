// The 3-D world's per-object work:
// - finding the lights of an object among 128 world and 32 effect lights,
//   against the floor of that search (every light's point-light falloff and a
//   stable sort of their strengths);
// - the cells a box overlaps on a 128-cell grid level, flooded through the
//   portals from a one-cell hint, against testing the box against every cell;
// - the portal cull of that level from a camera in a corner room plus each of
//   10,000 objects' cells tested against the visible ones, against testing
//   every object's sphere against the view's frustum;
// - a whole world frame (the model crowd lit, fogged, shadowed and culled) on
//   1 and 8 rasteriser threads, against the crowd's bare frame: frames made
//   one after another as the frame loop makes them, each shown at a retrace
//   while the next is made.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchReporters.h"
#include "bench/BenchWorld.h"
#include "platform/gx/GXHost.h"
#include "platform/os/OSMemory.h"
#include "renderframework/FogMapRender.h"
#include "renderframework/Lights.h"
#include "renderframework/Models/ModelInstanceManager.h"
#include "renderframework/RenderScene.h"
#include "renderframework/ShadowRender.h"
#include "renderframework/Visibility/VisibilityModule.h"
#include "shadercore/SceneLights.h"
#include "tests/renderframework/ModelCrowd.h"
#include "tools/writers/RpmWriter.h"
#include "tools/writers/ZdfrWriter.h"

namespace
{
constexpr double kMinTime = 0.1;
constexpr int kRepetitions = 5; // medians: the machine is shared
// A frame's time swings with when the host gives the drawing threads a
// processor: each side of the frame comparison is the median of more, shorter
// repetitions, measured alike.
constexpr int kFrameRepetitions = 9;
constexpr double kFrameMinTime = 0.2;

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

// A 16 x 8 grid of 4 x 4 rooms with portals between neighbours (along x and
// along z) and a wall panel in 20 of the rooms, loaded as the current level
// (its block in console memory, never freed).
Visibility::Level* gLevel = nullptr;

bool LoadGrid()
{
    ZdfrWriter::Level l;
    auto index = [](int x, int z) { return z * 16 + x; };
    for (int z = 0; z < 8; ++z)
    {
        for (int x = 0; x < 16; ++x)
        {
            const f32 x0 = 4.0f * static_cast<f32>(x);
            const f32 z0 = 4.0f * static_cast<f32>(z);
            l.cells.push_back(ZdfrWriter::BoxCell("CELL----g" + std::to_string(index(x, z)),
                                                  cVector(x0, 0, z0, 1),
                                                  cVector(x0 + 4.0f, 4.0f, z0 + 4.0f, 1)));
        }
    }
    for (int z = 0; z < 8; ++z)
    {
        for (int x = 0; x < 16; ++x)
        {
            const f32 x0 = 4.0f * static_cast<f32>(x);
            const f32 z0 = 4.0f * static_cast<f32>(z);
            ZdfrWriter::Cell& cell = l.cells[static_cast<size_t>(index(x, z))];
            if (x > 0)
            {
                cell.portals.push_back(
                    ZdfrWriter::WallPortal(x0, 0.5f, 3.5f, z0 + 0.5f, z0 + 3.5f, index(x - 1, z)));
                l.cells[static_cast<size_t>(index(x - 1, z))].portals.push_back(
                    ZdfrWriter::WallPortal(x0, 0.5f, 3.5f, z0 + 0.5f, z0 + 3.5f, index(x, z)));
            }
            if (z > 0)
            {
                // A door in the wall z = z0, as WallPortal's turned a quarter.
                ZdfrWriter::Portal p;
                p.plane = cVector(0, 0, 1, -z0);
                p.corners = {cVector(x0 + 0.5f, 0.5f, z0, 1), cVector(x0 + 0.5f, 3.5f, z0, 1),
                             cVector(x0 + 3.5f, 3.5f, z0, 1), cVector(x0 + 3.5f, 0.5f, z0, 1)};
                p.connected = index(x, z - 1);
                cell.portals.push_back(p);
                p.connected = index(x, z);
                l.cells[static_cast<size_t>(index(x, z - 1))].portals.push_back(p);
            }
        }
    }
    // Panels across the middle of every sixth room, flattened onto (y, z).
    for (int i = 0; i < 20; ++i)
    {
        const int c = (i * 6 + 3) % 128;
        const f32 x0 = 4.0f * static_cast<f32>(c % 16);
        const f32 z0 = 4.0f * static_cast<f32>(c / 16);
        ZdfrWriter::Occluder o;
        o.plane = cVector(1, 0, 0, -(x0 + 2.0f));
        o.axis = 0;
        o.corners = {{0.5f, z0 + 1.0f}, {3.5f, z0 + 1.0f}, {3.5f, z0 + 3.0f}, {0.5f, z0 + 3.0f}};
        l.cells[static_cast<size_t>(c)].occluders.push_back(o);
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

// A full view from the grid's corner room along its diagonal, 90 degrees
// across, 4:3.
sRenderView CornerView()
{
    sRenderView v;
    v.mViewType = RENDERVIEW_FULL;
    cCamera& cam = v.mCam;
    cam.mPos.Set(2.0f, 2.0f, 2.0f, 1.0f);
    cam.mDir = cVector(0.8f, 0.0f, 0.6f, 0.0f);
    cam.mUp.Set(0.0f, 1.0f, 0.0f, 0.0f);
    cam.mSide = cam.mUp * cam.mDir;
    cam.Update();
    v.mCullMat = cam.mView * cam.BuildProjMat(1.0f, 1.0f);
    return v;
}

// 10,000 objects spread over the grid: a sphere each, and the cells it
// overlaps (found once, as an object's mask is kept while it stands still).
struct Object
{
    cVector centre;
    f32 r2;
    Visibility::CellMask cells;
};

std::vector<Object> Objects()
{
    std::vector<Object> objects;
    Spread s;
    for (u32 i = 0; i < 10000; ++i)
    {
        Object o;
        o.centre = cVector(32.0f + 31.5f * s.Next(), 2.0f + 1.5f * s.Next(), 16.0f + 15.5f * s.Next(), 1.0f);
        const f32 r = 0.3f + 0.2f * s.Next();
        o.r2 = r * r;
        o.cells =
            Visibility::VisibilityModule::CellMaskFromSphere(cVector(o.centre.x, o.centre.y, o.centre.z, r));
        objects.push_back(o);
    }
    return objects;
}

// The portal cull from the camera's cell, then each object's cells against
// the visible ones.
void BM_CullAndMasks(benchmark::State& state)
{
    const std::vector<Object> objects = Objects();
    const sRenderView view = CornerView();
    const s32 cell = Visibility::VisibilityModule::CellFromCameraPosition(view.mCam.mPos, -1);
    u32 seen = 0;
    for (auto _ : state)
    {
        Visibility::CVisibilityCull::ComputeVisibleCellMask(gLevel, view, cell);
        const Visibility::CellMask& visible = *Visibility::CVisibilityCull::GetVisibleCellMask();
        seen = 0;
        for (const Object& o : objects)
        {
            seen += (o.cells & visible).IsEmpty() ? 0u : 1u;
        }
        benchmark::DoNotOptimize(seen);
    }
    state.counters["seen"] = static_cast<double>(seen);
}

// Every object's sphere against the view's frustum.
void BM_Frustum(benchmark::State& state)
{
    const std::vector<Object> objects = Objects();
    const sRenderView view = CornerView();
    u32 seen = 0;
    for (auto _ : state)
    {
        seen = 0;
        for (const Object& o : objects)
        {
            seen += view.mCam.InView2(o.centre, o.r2) ? 1u : 0u;
        }
        benchmark::DoNotOptimize(seen);
    }
    state.counters["seen"] = static_cast<double>(seen);
}

// ---- the world frame ------------------------------------------------------------

// The model crowd (200 demo cubes at 512 x 448) drawn by the frame loop's
// render step: bare, then as a world: every cube lit by 16 lights and fogged
// by depth by two fog maps, 40 quad and 10 box shadows (10 cubes receiving them),
// and the portal cull on (a level of two rooms, the camera's and the crowd's,
// joined by an open door).
bool gWorldMade = false;

void LoadCrowd()
{
    static bool s_bLoaded = false;
    if (s_bLoaded)
    {
        return;
    }
    s_bLoaded = true;
    BenchWorld::Start("WorldBench");
    RpmWriter::Model m;
    (void)RpmWriter::Demo("cube", m);
    // World geometry that fog maps fog (nothing fogs it in the bare frame,
    // which has none).
    for (RpmWriter::LodGroup& g : m.groups)
    {
        for (RpmWriter::Level& level : g.levels)
        {
            for (RpmWriter::Prim& prim : level.prims)
            {
                prim.engine_flags |= 0x2000u;
            }
        }
    }
    for (auto& [name, targa] : RpmWriter::DemoTextures(m))
    {
        BenchWorld::LoadAsset(name, "TGA", targa);
    }
    BenchWorld::LoadAsset("demo_cube", "Jx3", RpmWriter::Write(m));
    BenchWorld::LoadAsset("shadow", "TGA", RpmWriter::CheckerTarga(16, 0x00000080u, 0x00000040u));
    // The fog image: white, thickening from none at the fog's near distance
    // to full at its far one.
    std::vector<u32> ramp;
    for (u32 y = 0; y < 32; ++y)
    {
        for (u32 x = 0; x < 32; ++x)
        {
            ramp.push_back(0xFFFFFF00u | (x * 255u / 31u)); // 0xRRGGBBAA
        }
    }
    BenchWorld::LoadAsset("world_fog", "TGA", RpmWriter::Targa(32, 32, ramp));
    cModelInstanceManager* manager = cModelInstanceManager::GetSingleton();
    for (u32 i = 0; i < ModelCrowd::kCount; ++i)
    {
        cModelInstance* ins = manager->CreateFromFileName("demo_cube", 0, cModelInstanceManager::eUNATTACHED);
        manager->SetLocator(ins, ModelCrowd::Place(i));
    }
}

bool MakeWorld()
{
    if (gWorldMade)
    {
        return true;
    }
    gWorldMade = true;
    // The lights: one directional light that casts shadows and 15 point
    // lights before the crowd (the light benchmark's tables emptied first).
    cLights* lights = cLights::GetSingleton();
    lights->PreInit(nullptr);
    cLightSettings& table = lights->world_lights;
    const u32 sun = table.CreateLight();
    table.SetDirectionalLight(sun, cVector(0.8f, 0.8f, 0.7f), cVector(0.3f, 0.8f, -0.5f),
                              cLight::kFlagShadow);
    Spread s;
    for (u32 i = 0; i < 15; ++i)
    {
        const u32 lamp = table.CreateLight();
        table.SetPointLight(lamp, cVector(0.5f + 0.5f * s.Next(), 0.5f + 0.5f * s.Next(), 0.5f),
                            cVector(24.0f * s.Next(), 11.0f * s.Next(), 36.0f, 1.0f), 12.0f, 4.0f, 0);
    }
    for (u32 i = 0; i < 16; ++i)
    {
        table.GetLight(i)->lightset = cLight::LIGHTSET_GLOBAL;
        table.GetLight(i)->localmask_type = cLight::LOCALMASK_OFF;
    }
    cLights::SetChanged(true);
    // The fog maps: two overlapping fog zones the camera stands in, one each
    // side of it and the camera nearer the first's middle, mixed by how deep
    // it is in each (as the fog is found at the camera). The mixed fog
    // thickens with depth from about 10 to 50 ahead: the shadow row at 15
    // lightly fogged, the crowd at 40 heavily.
    cFogMapRender* fog = cFogMapRender::GetSingleton();
    struct Zone
    {
        f32 x, fogNear, fogFar;
        cVector colour;
    };
    const Zone zones[2] = {{-10.0f, 8.0f, 48.0f, cVector(0.6f, 0.6f, 0.7f, 1.0f)},
                           {14.0f, 12.0f, 52.0f, cVector(0.7f, 0.6f, 0.6f, 1.0f)}};
    for (const Zone& zone : zones)
    {
        FogMapInstance* f = fog->CreateFogMap();
        if (f == nullptr)
        {
            return false;
        }
        fog->SetPosition(f, cVector(zone.x, 0.0f, 0.0f, 1.0f));
        fog->SetRadius(f, 24.0f);
        fog->SetFalloffStart(f, 0.25f); // full fog within a quarter of the radius
        fog->SetColour(f, zone.colour);
        fog->SetNear(f, zone.fogNear);
        fog->SetFar(f, zone.fogFar);
        fog->SetTextureName(f, "world_fog", 0);
    }
    // Shadows, within their distances of the camera: 60 cubes move to a row
    // 15 ahead: quad shadows under the first 40, box shadows of the next 10
    // onto the 10 after them, each standing under its caster. The box
    // casters stand 3 apart, inside the view: a caster out of view casts
    // nothing.
    cModelInstanceManager* manager = cModelInstanceManager::GetSingleton();
    u32 i = 0;
    for (cModelInstance* ins = manager->GetInstances(); ins != nullptr; ins = ins->mpNext, ++i)
    {
        ins->mLightingType = cModelInstanceManager::eLIT;
        if (i >= 60)
        {
            continue;
        }
        const f32 x = i < 40 ? -19.5f + static_cast<f32>(i) : -13.5f + 3.0f * static_cast<f32>((i - 40) % 10);
        cMatrix at = ins->mLocator;
        at.wa.Set(x, i < 50 ? 0.0f : -2.5f, 15.0f, 1.0f);
        manager->SetLocator(ins, at);
        if (i < 40)
        {
            manager->SetShadowType(ins, cModelInstanceManager::eQBLOB);
            cMatrix under = at;
            under.wa.y -= 1.3f;
            manager->SetShadowLocator(ins, under);
        }
        else if (i < 50)
        {
            manager->SetShadowType(ins, cModelInstanceManager::ePROJECTED);
        }
        else
        {
            manager->SetShadowReceive(ins, true);
        }
    }
    // The cull: the camera's room and the crowd's, a door between them.
    ZdfrWriter::Level l;
    l.cells = {ZdfrWriter::BoxCell("CELL----eye", cVector(-40, -20, -10, 1), cVector(40, 20, 30, 1)),
               ZdfrWriter::BoxCell("CELL----crowd", cVector(-40, -20, 30, 1), cVector(40, 20, 60, 1))};
    ZdfrWriter::Portal door;
    door.plane = cVector(0, 0, 1, -30);
    door.corners = {cVector(-30, -15, 30, 1), cVector(30, -15, 30, 1), cVector(30, 15, 30, 1),
                    cVector(-30, 15, 30, 1)};
    door.connected = 1;
    l.cells[0].portals = {door};
    door.plane = cVector(0, 0, -1, 30);
    door.connected = 0;
    l.cells[1].portals = {door};
    const std::vector<u8> bytes = ZdfrWriter::Write(l);
    Visibility::Level* level =
        Visibility::Level::Load(BenchWorld::ConsoleCopy(bytes), static_cast<u32>(bytes.size()), nullptr);
    Visibility::VisibilityModule::SetLevel(level);
    return level != nullptr;
}

// The retraces that show the frames made, brought on a thread of their own as
// the alarm thread brings them in the program: a frame's display copy is drawn
// at its retrace while the frame loop makes the next frame, which goes to the
// processor once the one before is shown (waited for here, so that only this
// thread moves the stepped clock, and only while a frame waits to be shown).
// One thread for the run: the drawing keeps a block for each thread that
// copies.
class Retraces
{
public:
    Retraces() : mThread([this] { Run(); }) {}

    ~Retraces()
    {
        mStop.store(true);
        mMade.fetch_add(1);
        mMade.notify_one();
        mThread.join();
    }

    Retraces(const Retraces&) = delete;
    Retraces& operator=(const Retraces&) = delete;

    // Frame `id` is made: shown at a retrace to come.
    void Made(u32 id)
    {
        mLast.store(id);
        mMade.fetch_add(1);
        mMade.notify_one();
    }

    // Waits until every frame made is shown.
    void WaitShown()
    {
        for (u32 shown = mShown.load(); shown != mMade.load(); shown = mShown.load())
        {
            mShown.wait(shown);
        }
    }

private:
    void Run()
    {
        for (u32 shown = 0;;)
        {
            mMade.wait(shown);
            if (mStop.load())
            {
                return;
            }
            const u32 made = mMade.load();
            BenchWorld::WaitShown(mLast.load());
            shown = made;
            mShown.store(shown);
            mShown.notify_one();
        }
    }

    std::atomic<u32> mMade{0};
    std::atomic<u32> mShown{0};
    std::atomic<u32> mLast{0};
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

void BM_Frame(benchmark::State& state, u32 threads, bool world)
{
    LoadCrowd();
    if (world && !MakeWorld())
    {
        state.SkipWithError("the world was not made");
        return;
    }
    if (!world && gWorldMade)
    {
        state.SkipWithError("the bare frame runs before the world is made");
        return;
    }
    GXHostSetRecordOnly(false);
    GXHostSetThreads(threads);
    static Retraces s_Retraces;
    // One frame made ahead of the timing and shown in the first iteration:
    // each iteration shows the frame before and makes its own, so that it
    // takes one whole frame period, and the last frame is shown after the
    // timing and the counting (no retrace comes before it is handed over).
    u32 id = 0;
    const auto make = [&id]
    {
        if (!ModelCrowd::Begin())
        {
            return false;
        }
        cRenderFrameWork::GetMe()->Update();
        s_Retraces.WaitShown();
        id = Scene::GetID();
        Scene::End(false);
        return true;
    };
    if (!make())
    {
        state.SkipWithError("the scene refused a frame");
        return;
    }
    const GXHostCounters before = GXHostGetCounters();
    for (auto _ : state)
    {
        s_Retraces.Made(id);
        if (!make())
        {
            state.SkipWithError("the scene refused a frame");
            break;
        }
    }
    // What a frame sends the graphics processor: commands, vertices decoded
    // and texture or display copies.
    const GXHostCounters after = GXHostGetCounters();
    s_Retraces.Made(id);
    s_Retraces.WaitShown();
    GXHostSetThreads(0);
    auto perFrame = [](u64 n)
    { return benchmark::Counter(static_cast<double>(n), benchmark::Counter::kAvgIterations); };
    state.counters["commands"] = perFrame(after.mCommands - before.mCommands);
    state.counters["vertices"] = perFrame(after.mVertices - before.mVertices);
    state.counters["copies"] = perFrame(after.mCopies - before.mCopies);
    GXHostSetRecordOnly(true);
    state.counters["silhouettes"] = static_cast<double>(ShadowRender::GetSingleton()->GetShadowCount());
    state.counters["fog_maps"] = static_cast<double>(cFogMapRender::GetSingleton()->GetFogMapCount());
    state.counters["fog_active"] = cFogMapRender::GetSingleton()->IsFogActive() ? 1.0 : 0.0;
    state.counters["crowd_cell_seen"] =
        static_cast<double>(Visibility::CVisibilityCull::GetVisibleCellMask() != nullptr
                                ? Visibility::CVisibilityCull::GetVisibleCellMask()->GetBit(1)
                                : 0);
}

const SpeedupComparison kComparisons[] = {
    {"find_lights_vs_floor", "FindLocalLights", "FindLocalLights/floor"},
    {"obb_flood_vs_all_cells", "BoxFlood", "BoxFlood/all_cells"},
    {"cull_vs_frustum", "Cull", "Cull/frustum"},
    {"world_vs_bare_frame", "world_frame/world/8", "world_frame/bare/8"},
    {"world_vs_bare_frame_1_thread", "world_frame/world/1", "world_frame/bare/1"},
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
    BenchCase("FindLocalLights", BM_FindLocalLights, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("FindLocalLights/floor", BM_EvalAndSort, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("BoxFlood", BM_BoxFlood, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("BoxFlood/all_cells", BM_BoxAllCells, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("Cull", BM_CullAndMasks, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("Cull/frustum", BM_Frustum, {.minTime = kMinTime, .repetitions = kRepetitions});
    // Each frame is drawn: the same crowd again would otherwise be given from
    // the frame before.
    GXHostSetRepeats(false);
    for (bool world : {false, true})
    {
        for (u32 threads : {1u, 8u})
        {
            const std::string n =
                std::string("world_frame/") + (world ? "world/" : "bare/") + std::to_string(threads);
            BenchCase(
                n, [threads, world](benchmark::State& state) { BM_Frame(state, threads, world); },
                {.unit = benchmark::kMillisecond, .minTime = kFrameMinTime, .repetitions = kFrameRepetitions})
                ->UseRealTime();
        }
    }
    MedianReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    // One "speedup NAME X" line per comparison: the baseline's time over ours.
    PrintSpeedups(reporter, kComparisons);
    return 0;
}
