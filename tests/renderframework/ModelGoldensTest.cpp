// Model instances drawn for real: demo models loaded through the asset
// manager, placed by the instance manager and drawn by the frame loop through
// the scene's lists and the rasteriser. Each case runs in a process of its
// own and pins the second frame's commands and picture (the first sets every
// register the second relies on); the pictures are the same on any number of
// rasteriser threads. TENURA_MODEL_PICTURES=DIR writes each picture as
// DIR/<name>.png; a picture that differs from its pin is written there too
// (or to the test's working folder). The ones looked at are in
// tests/renderframework/pictures/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "effects/Vraners/Vraner.h"
#include "foundation/core/ByteReader.h"
#include "foundation/loop/Clocks.h"
#include "foundation/math/Matrix.h"
#include "foundation/memory/TarskSmallAlloc.h"
#include "platform/gx/GXCommands.h"
#include "platform/gx/GXHost.h"
#include "platform/vi/VI.h"
#include "renderframework/CameraMan.h"
#include "renderframework/FogMapRender.h"
#include "renderframework/LayerManager.h"
#include "renderframework/Lights.h"
#include "renderframework/Models/ModelAssetManager.h"
#include "renderframework/Models/ModelInstanceManager.h"
#include "renderframework/Models/ModelPropManager.h"
#include "renderframework/Models/ModelRender.h"
#include "renderframework/Models/ModelSkinManager.h"
#include "renderframework/Pruvo/Pruvo.h"
#include "renderframework/Pruvo/PruvoModule.h"
#include "renderframework/RenderFrameWork.h"
#include "renderframework/Visibility/VisibilityModule.h"
#include "renderframework/Vraners/VranerModule.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"
#include "tests/renderframework/FrameGoldenSupport.h"
#include "tests/renderframework/ModelCrowd.h"
#include "tests/renderframework/ModelTestSupport.h"
#include "tests/renderframework/SkinTestSupport.h"
#include "tools/writers/ZdfrWriter.h"

namespace
{
using ModelTest::LoadedAsset;

struct Golden
{
    const char* name;
    u64 fifo;
    u64 picture;
    u32 records; // the records the walk draws: one per visible primitive (a list of copies is one)
};

// The frame recorder of the shader core's goldens, with the address of each
// display-list call left out too: the model blocks lie where the heap put
// them, which depends on what the test program allocated before.
void Record(const u8* bytes, u32 size, void* context)
{
    if (size == 9 && bytes[0] == GXCmd::kCallList)
    {
        const u8 kept[5] = {bytes[0], bytes[5], bytes[6], bytes[7], bytes[8]};
        FrameGolden::Record(kept, 5, context);
        return;
    }
    FrameGolden::Record(bytes, size, context);
}

cMatrix Placed(const cVector& at, f32 yaw = 0.0f, f32 pitch = 0.0f)
{
    cMatrix ry;
    ry.BuildRotateY(yaw);
    cMatrix rx;
    rx.BuildRotateX(pitch);
    cMatrix m = rx * ry;
    m.SetTrans(at);
    return m;
}

// A round blob: black, opaque in the middle and fading to clear at the rim.
std::vector<u8> BlobTarga()
{
    constexpr u32 kSize = 32;
    std::vector<u32> texels;
    for (u32 y = 0; y < kSize; ++y)
    {
        for (u32 x = 0; x < kSize; ++x)
        {
            const f32 dx = (static_cast<f32>(x) + 0.5f) / (kSize / 2) - 1.0f;
            const f32 dy = (static_cast<f32>(y) + 0.5f) / (kSize / 2) - 1.0f;
            const f32 r = std::sqrt(dx * dx + dy * dy);
            const f32 a = r >= 1.0f ? 0.0f : 1.0f - r * r;
            texels.push_back(static_cast<u32>(a * 255.0f)); // 0xRRGGBBAA
        }
    }
    return RpmWriter::Targa(kSize, kSize, texels);
}

// A white ramp, clear at its left and opaque at its right.
std::vector<u8> RampTarga()
{
    constexpr u32 kSize = 32;
    std::vector<u32> texels;
    for (u32 y = 0; y < kSize; ++y)
    {
        for (u32 x = 0; x < kSize; ++x)
        {
            texels.push_back(0xFFFFFF00u | (x * 255u / (kSize - 1))); // 0xRRGGBBAA
        }
    }
    return RpmWriter::Targa(kSize, kSize, texels);
}

// A sky for environment maps: blue above the horizon, brightening towards
// it, and a dark orange ground below, with a white sun on the left.
std::vector<u8> SkyTarga()
{
    constexpr u32 kSize = 32;
    std::vector<u32> texels;
    for (u32 y = 0; y < kSize; ++y)
    {
        for (u32 x = 0; x < kSize; ++x)
        {
            const bool sun = (x - 8) * (x - 8) + (y - 10) * (y - 10) < 12;
            const u32 lift = y * 6;
            const u32 sky = (0x20u + lift) << 24 | (0x40u + lift) << 16 | 0xFFu << 8 | 0xFFu;
            const u32 ground = 0x70u << 24 | 0x38u << 16 | 0x10u << 8 | 0xFFu;
            texels.push_back(sun ? 0xFFFFFFFFu : y < kSize / 2 ? sky : ground); // 0xRRGGBBAA
        }
    }
    return RpmWriter::Targa(kSize, kSize, texels);
}

// Starts the framework over the test scene and loads the demos named.
class World
{
public:
    World()
    {
        // The modules the frame loop runs (naming them links them in).
        EXPECT_NE(cModelAssetManager::GetSingleton(), nullptr);
        EXPECT_NE(cFogMapRender::GetSingleton(), nullptr);
        EXPECT_NE(cVranerModule::GetSingleton(), nullptr);
        EXPECT_NE(cPruvoModule::GetSingleton(), nullptr);
        EXPECT_NE(Visibility::VisibilityModule::GetSingleton(), nullptr);
        EXPECT_NE(cModelPropManager::GetSingleton(), nullptr);
        FrameGolden::StartFramework();
        // Preparation runs at once here (the frame loop's pass would spend
        // its budget on it).
        cModelRender::gbShouldPrepareAsync = false;
    }

    // Loads a demo (its textures first) once.
    void Load(const std::string& demo)
    {
        if (!mLoaded.insert(demo).second)
        {
            return;
        }
        RpmWriter::Model m;
        EXPECT_TRUE(RpmWriter::Demo(demo, m));
        LoadModel(demo, m);
    }

    // Loads a model as the demo of that name would be, with its textures.
    void LoadModel(const std::string& demo, const RpmWriter::Model& m)
    {
        mLoaded.insert(demo);
        // A texture loaded before under the name stays (LoadTexture).
        for (auto& [name, targa] : RpmWriter::DemoTextures(m))
        {
            LoadTexture(name, targa);
        }
        LoadedAsset& model = mAssets.emplace_back();
        model.Load("demo_" + demo, "Jx3", RpmWriter::Write(m));
        EXPECT_TRUE(model.loaded);
    }

    // A texture of the name, loaded once.
    void LoadTexture(const std::string& name, const std::vector<u8>& targa)
    {
        if (mLoaded.insert("texture " + name).second)
        {
            mAssets.emplace_back().Load(name, "TGA", targa);
        }
    }

    cModelInstance* Place(const std::string& demo, const cMatrix& at)
    {
        Load(demo);
        cModelInstance* ins = cModelInstanceManager::GetSingleton()->CreateFromFileName(
            ("demo_" + demo).c_str(), 0, cModelInstanceManager::eUNATTACHED);
        cModelInstanceManager::GetSingleton()->SetLocator(ins, at);
        EXPECT_TRUE(ins != nullptr && ins->mModel.IsDrawable()) << demo;
        return ins;
    }

    // One frame as the frame loop makes it, into a 512 × 448 region (the
    // program's screen) that is not the frame's first, without
    // anti-aliasing: the crowd's frame.
    static u32 Frame() { return ModelCrowd::Frame(); }

    std::deque<LoadedAsset> mAssets;
    std::set<std::string> mLoaded;
};

// The near room (z below 4) and the far room, joined by a door at z = 4,
// closed until the level's portal flags are cleared. The level stays loaded
// for the rest of the test's process.
void PlaceBehindDoor(World& w, bool open)
{
    using ZdfrWriter::BoxCell;
    ZdfrWriter::Level level;
    level.name = "door";
    level.cells = {BoxCell("CELL----near", cVector(-10, -5, -5, 1), cVector(10, 5, 4, 1)),
                   BoxCell("CELL----far", cVector(-10, -5, 4, 1), cVector(10, 5, 20, 1))};
    ZdfrWriter::Portal door;
    door.plane = cVector(0, 0, 1, -4);
    door.corners = {cVector(-1.5f, -1.5f, 4, 1), cVector(1.5f, -1.5f, 4, 1), cVector(1.5f, 1.5f, 4, 1),
                    cVector(-1.5f, 1.5f, 4, 1)};
    door.connected = 1;
    door.sisterCell = 1;
    door.sisterIndex = 0;
    door.flags = 0x10000u;
    ZdfrWriter::Portal back = door;
    back.plane = cVector(0, 0, -1, 4);
    back.connected = 0;
    back.sisterCell = 0;
    level.cells[0].portals = {door};
    level.cells[1].portals = {back};
    ZdfrWriter::Layout layout;
    static ModelTest::ConsoleBlock s_Block;
    s_Block.Assign(ZdfrWriter::Write(level, &layout));
    VOQ::iZoneVisibility* vis = Visibility::VisibilityModule::GetZoneVisibility();
    Visibility::Level* loaded = vis->LoadLevel(s_Block.data(), s_Block.size());
    ASSERT_NE(loaded, nullptr);
    vis->SetCurrentLevel(loaded);
    if (open)
    {
        // The level is read in place: opening the door is clearing its flags.
        Bytes::StoreBE32(s_Block.data() + layout.portalRecords[0] + 64, 0);
    }
    (void)w.Place("cube", Placed(cVector(-1.6f, -0.9f, 3.2f, 1), 0.6f, 0.4f));
    (void)w.Place("cube", Placed(cVector(0.3f, 0.2f, 9.0f, 1), 0.3f, 0.2f));
}

// The cube lit by a shadow-casting sun up, to the left and a little towards
// the camera, casting a projected box shadow.
void CastBoxShadow(cModelInstance* cube)
{
    cube->mLightingType = cModelInstanceManager::eLIT;
    cModelInstanceManager::GetSingleton()->SetShadowType(cube, cModelInstanceManager::ePROJECTED);
    cLightSettings& lights = cLights::GetSingleton()->world_lights;
    const u32 sun = lights.CreateLight();
    lights.SetDirectionalLight(sun, cVector(1.0f, 1.0f, 1.0f), cVector(-0.5f, 0.8f, -0.33f),
                               cLight::kFlagShadow);
    lights.GetLight(sun)->lightset = cLight::LIGHTSET_GLOBAL;
    lights.GetLight(sun)->localmask_type = cLight::LOCALMASK_OFF;
    cLights::SetChanged(true);
}

// A slab (a cube flattened to 5 × 0.2 × 5) under the casters that receives
// shadows; answers it.
cModelInstance* PlaceReceivingSlab(World& w)
{
    cMatrix flat = Placed(cVector(0.4f, -1.8f, 5.5f, 1), 0.3f);
    flat.xa = flat.xa * 2.5f;
    flat.ya = flat.ya * 0.1f;
    flat.za = flat.za * 2.5f;
    cModelInstance* slab = w.Place("cube", flat);
    cModelInstanceManager::GetSingleton()->SetShadowReceive(slab, true);
    return slab;
}

// The case's second frame on 1, 2, 3 and 8 rasteriser threads, against its
// pins; on 8 threads also with nothing given from the frame before (every
// run and copy drawn, copies with the drawing threads).
void Check(const Golden& g, const std::function<void(World&)>& set)
{
    World world;
    set(world);
    SceneTest::Drawing drawing;
    for (const auto& [threads, repeats] :
         {std::pair{1u, true}, {2u, true}, {3u, true}, {8u, true}, {8u, false}})
    {
        GXHostSetThreads(threads);
        GXHostSetRepeats(repeats);
        FrameGolden::Fnv fnv;
        u32 id = 0;
        u32 records = 0;
        for (int pass = 0; pass < 2; ++pass)
        {
            records = Scene::sWalkStats.mRecords;
            GXHostSetRecorder(pass == 1 ? &Record : nullptr, &fnv);
            id = World::Frame();
            for (int ms = 0; ms < 1000 && !Scene::IsComplete(id); ++ms)
            {
                SceneTest::StepOneMillisecond();
            }
        }
        GXHostSetRecorder(nullptr, nullptr);
        const FrameGolden::Picture p = FrameGolden::Shown(id);
        EXPECT_EQ(Scene::sWalkStats.mRecords - records, g.records) << g.name;
        FrameGolden::ExpectPins(g.name, threads, fnv.mHash, p, g.fifo, g.picture);
    }
    GXHostSetRepeats(true);
    GXHostSetThreads(0);
}

struct Case
{
    Golden golden;
    std::function<void(World&)> set;
};

const Case kCases[] = {
    {{"cube", 0xf65bd4b624313ee8ull, 0xe4c19a17485b6608ull, 1},
     [](World& w) { (void)w.Place("cube", Placed(cVector(0, 0, 5, 1), 0.6f, 0.4f)); }},
    // Lit by a warm directional light from the left (world +x: the camera
    // looks down +z, so +x is on its left), behind and below, and by a blue
    // point light in front on the right: the face turned right is blue, the
    // one turned left only grazed by the warm light.
    {{"cube_lit", 0x2f4b4839040cebb9ull, 0x0e547c93a3415563ull, 1},
     [](World& w)
     {
         cModelInstance* cube = w.Place("cube", Placed(cVector(0, 0, 5, 1), 0.6f, 0.4f));
         cube->mLightingType = cModelInstanceManager::eLIT;
         cLightSettings& lights = cLights::GetSingleton()->world_lights;
         const u32 sun = lights.CreateLight();
         lights.SetDirectionalLight(sun, cVector(1.0f, 0.8f, 0.5f), cVector(0.577f, -0.577f, 0.577f),
                                    cLight::kFlagShadow);
         const u32 lamp = lights.CreateLight();
         lights.SetPointLight(lamp, cVector(0.3f, 0.6f, 2.0f), cVector(-3, 0, 3, 1), 8.0f, 4.0f, 0);
         for (u32 i : {sun, lamp})
         {
             lights.GetLight(i)->lightset = cLight::LIGHTSET_GLOBAL;
             lights.GetLight(i)->localmask_type = cLight::LOCALMASK_OFF;
         }
         cLights::SetChanged(true);
     }},
    // The cube inside an orange fog map whose image thickens with depth.
    {{"fog_map", 0xe074c3feff93de15ull, 0x551ecc241edf65ddull, 1},
     [](World& w)
     {
         w.LoadTexture("fog_ramp", RampTarga());
         RpmWriter::Model m;
         ASSERT_TRUE(RpmWriter::Demo("cube", m));
         for (RpmWriter::LodGroup& g : m.groups)
         {
             for (RpmWriter::Level& level : g.levels)
             {
                 for (RpmWriter::Prim& prim : level.prims)
                 {
                     prim.engine_flags |= 0x2000; // fogged by fog maps
                 }
             }
         }
         w.LoadModel("fog_cube", m);
         (void)w.Place("fog_cube", Placed(cVector(0, 0, 5, 1), 0.6f, 0.4f));
         cFogMapRender* fog = cFogMapRender::GetSingleton();
         FogMapInstance* f = fog->CreateFogMap();
         ASSERT_NE(f, nullptr);
         fog->SetPosition(f, cVector(0, 0, 5, 1));
         fog->SetRadius(f, 8.0f);
         fog->SetFalloffStart(f, 4.0f);
         fog->SetColour(f, cVector(1.0f, 0.5f, 0.0f, 1.0f));
         fog->SetNear(f, 3.0f);
         fog->SetFar(f, 6.0f);
         fog->SetTextureName(f, "fog_ramp", 0);
     }},
    // The cube drawn through one animated-material pass of its own base
    // material whose UV animator has scrolled the texture a quarter of its
    // width (one checker square) and an eighth of its height.
    {{"uv_scroll", 0x8bdf6dd92897fe8aull, 0xfac50df9b79fb384ull, 1},
     [](World& w)
     {
         static const char kScroll[] =
             "< VRANER name = \"scroll\" >\n{\nNAME = demo_cube_scroll\n"
             "< VRANER_PASS name = \"p\" >\n{\nFLAG_INFINITE = 1\n"
             "< VRANER_UV name = \"uv\" >\n{\nTYPE = SCROLL\nSPEEDU = 0\nSPEEDV = 0\n"
             "BASEU = 0.25\nBASEV = 0.125\n}\n}\n}\n";
         static const char kGroup[] =
             "< VRANER_BINDGROUP name = \"g\" >\n{\nBASE_TEXTURE = demo_cube\n"
             "< VRANER_BINDING name = \"b\" >\n{\nPRUVO_VAR = STATE\n"
             "< VRANER_STATE name = \"0\" >\n{\nVRANER = demo_cube_scroll\n}\n}\n}\n";
         u32 at = 0;
         ASSERT_NE(VRANERS::VranerTextLoad(kScroll, sizeof(kScroll) - 1, at), nullptr);
         ASSERT_NE(VRANERS::BindGroupTextLoad(kGroup, sizeof(kGroup) - 1), nullptr);
         (void)w.Place("cube", Placed(cVector(0, 0, 5, 1), 0.6f, 0.4f));
     }},
    // The cube as a shiny material (shader 5: the base texture, then the
    // environment map added by the base's alpha) whose primitives ask for
    // the environment reflection, drawn as the spherical map of a sky.
    {{"env_map", 0x88e0342ae4487a08ull, 0x4da73ee629747c7dull, 1},
     [](World& w)
     {
         w.LoadTexture("env_sky", SkyTarga());
         RpmWriter::Model m;
         ASSERT_TRUE(RpmWriter::Demo("cube", m));
         m.textures.push_back("env_sky");
         RpmWriter::Material& shiny = m.materials[0];
         shiny.shader = 5;
         shiny.textures.push_back(RpmWriter::MaterialTexture{1, 0, 1});
         for (RpmWriter::LodGroup& g : m.groups)
         {
             for (RpmWriter::Level& level : g.levels)
             {
                 for (RpmWriter::Prim& prim : level.prims)
                 {
                     prim.engine_flags |= 0x200; // environment reflection
                 }
             }
         }
         w.LoadModel("env_cube", m);
         (void)w.Place("env_cube", Placed(cVector(0, 0, 5, 1), 0.6f, 0.4f));
     }},
    // A cube above the tile with a blob quad shadow laid on the tile under it.
    // The "shadow" texture is loaded first: until it arrives the quad shows
    // the texture manager's placeholder, which is clear, and the picture is
    // the one without a shadow.
    {{"blob_shadow", 0xfabd71b79ed52805ull, 0x46bc3e840983f90ull, 3},
     [](World& w)
     {
         w.LoadTexture("shadow", BlobTarga());
         (void)w.Place("tile", Placed(cVector(0, -1.6f, 5, 1), 0.3f));
         cModelInstance* cube = w.Place("cube", Placed(cVector(0.4f, 0.3f, 5.5f, 1), 0.6f));
         cModelInstanceManager* instances = cModelInstanceManager::GetSingleton();
         instances->SetShadowType(cube, cModelInstanceManager::eQBLOB);
         instances->SetShadowLocator(cube, Placed(cVector(0.4f, -1.6f, 5.5f, 1), 0.6f));
     }},
    // Two rooms in a row before the camera, joined by a door: a cube in the
    // near room, and one in the far room seen only through the door while it
    // is open.
    {{"portal_closed", 0xc0aaa6ca75c0967cull, 0x55cf95344e3cc00eull, 1},
     [](World& w) { PlaceBehindDoor(w, false); }},
    {{"portal_open", 0x63b22ed6df8e2f15ull, 0xcb0bdf70a5757225ull, 2},
     [](World& w) { PlaceBehindDoor(w, true); }},
    // A lit cube over a slab (a cube flattened to 5 × 0.2 × 5) that
    // receives shadows: the cube's silhouette, drawn from the light into its
    // pre-pass texture, is projected onto the slab. The shadow region lies
    // beside the frame's in the frame-buffer area: none of its pixels show.
    {{"box_shadow", 0x92c9a26472a44ecaull, 0xf5c2a5d2d1fae138ull, 7},
     [](World& w)
     {
         PlaceReceivingSlab(w);
         cModelInstance* cube = w.Place("cube", Placed(cVector(0.4f, 0.3f, 5.5f, 1), 0.6f));
         CastBoxShadow(cube);
     }},
    // Two casters of different shapes over one receiving slab, a cube and a
    // long flat bar: each pre-pass texture holds its own caster's silhouette
    // alone, so the slab shows one cube's shadow and one bar's, each once.
    {{"box_shadow_pair", 0x7ac8c69366f860f3ull, 0xbbe1fb0d22fd849cull, 13},
     [](World& w)
     {
         PlaceReceivingSlab(w);
         cModelInstance* cube = w.Place("cube", Placed(cVector(0.9f, 0.3f, 5.5f, 1), 0.6f));
         cMatrix long_bar = Placed(cVector(-0.9f, -0.6f, 4.6f, 1), -0.4f);
         long_bar.xa = long_bar.xa * 1.2f;
         long_bar.ya = long_bar.ya * 0.3f;
         long_bar.za = long_bar.za * 0.25f;
         cModelInstance* bar = w.Place("cube", long_bar);
         CastBoxShadow(cube);
         bar->mLightingType = cModelInstanceManager::eLIT;
         cModelInstanceManager::GetSingleton()->SetShadowType(bar, cModelInstanceManager::ePROJECTED);
     }},
    // The same shadow onto a board tile: world geometry with 16-bit
    // positions whose de-quantisation puts it under the cube (world geometry
    // receives where it is modelled, whatever its locator).
    {{"box_shadow_tile", 0x7d64f9e85814a79aull, 0xd2fcc25aab6dd91dull, 7},
     [](World& w)
     {
         RpmWriter::Model m;
         ASSERT_TRUE(RpmWriter::Demo("tile", m));
         cMatrix sc;
         sc.BuildScale(cVector(4.0f / 65535.0f, 1.0f, 4.0f / 65535.0f, 1.0f));
         cMatrix tr;
         tr.BuildTranslation(cVector(0.4f - 2.0f, -1.8f, 5.5f - 2.0f, 1.0f));
         m.model_xform = sc * tr;
         w.LoadModel("placed_tile", m);
         cMatrix identity;
         identity.BuildIdentity();
         cModelInstance* tile = w.Place("placed_tile", identity);
         cModelInstance* cube = w.Place("cube", Placed(cVector(0.4f, 0.3f, 5.5f, 1), 0.6f));
         cModelInstanceManager* instances = cModelInstanceManager::GetSingleton();
         instances->SetShadowReceive(tile, true);
         CastBoxShadow(cube);
     }},
    {{"tile", 0xa8a87699f54fb99cull, 0x61b0183c09238cd6ull, 1},
     [](World& w) { (void)w.Place("tile", Placed(cVector(0, -1.2f, 4, 1), 0.3f)); }},
    {{"field", 0x7189191990baf526ull, 0x5c06b07cb15e1adeull, 2},
     [](World& w) { (void)w.Place("field", Placed(cVector(0, -2.5f, 8, 1), 0.4f)); }},
    {{"tower_near", 0x3f156b2f06db92b3ull, 0x904755d60812ccf7ull, 2},
     [](World& w) { (void)w.Place("tower", Placed(cVector(0, -2.0f, 6, 1), 0.5f)); }},
    {{"tower_far", 0xf65bd4b624313ee8ull, 0x7ee5a1e3f8d4371bull, 1},
     [](World& w) { (void)w.Place("tower", Placed(cVector(0, -2.0f, 40, 1), 0.5f)); }},
    // A cube behind a sign faded to half; the sign's slot has a pre-pass
    // material, drawn (depth only) before its faded base.
    {{"sign_fade", 0x96acfa0c8597b920ull, 0xff90a03dc1e8a155ull, 5},
     [](World& w)
     {
         (void)w.Place("cube", Placed(cVector(0, 0, 8, 1), 0.8f, 0.3f));
         cModelInstance* sign = w.Place("sign", Placed(cVector(0, -1.5f, 5, 1), 0.2f));
         cModelInstanceManager::GetSingleton()->SetFadeEnable(sign, true);
         cModelInstanceManager::GetSingleton()->SetFadeLevel(sign, 0.5f);
     }},
    {{"prop", 0xf65bd4b624313ee8ull, 0x60bbe68c81519fedull, 1},
     [](World& w)
     {
         w.Load("cube");
         // The prop's locator is a bridge variable the test writes.
         static u8 s_Identifier[4];
         Bytes::StoreBE32(s_Identifier, cPloskFileIdentifier::HashBaseName("demo_cube"));
         cModelPropManager* props = cModelPropManager::GetSingleton();
         cModelProp* prop = props->Create(reinterpret_cast<const char*>(s_Identifier), 0);
         ASSERT_NE(prop, nullptr);
         const cTime t = cTime::FromMs(100);
         props->SetLocator(prop, "golden/prop", "Locator", t);
         cPruvoWriter* writer = PRUVO::WriterCreate(nullptr, "golden/prop", "Locator", "cMatrix", t,
                                                    sizeof(cMatrix), true, false);
         const cMatrix at = Placed(cVector(1.0f, 0.5f, 6.0f, 1.0f), -0.7f, 0.5f);
         PRUVO::WriterUpdateForTeleport(writer, &at, t);
     }},
    // A skinned model posed by two bones: the base block stands turned
    // before the camera and the arm on the second bone leans over to the
    // side.
    {{"skin_two_bones", 0xa9073c63f38fce51ull, 0xf449b909e1fcf117ull, 2},
     [](World& w)
     {
         w.LoadModel("skin", SkinTest::TwoBoneModel());
         const cTime t = cTime::FromMs(100);
         static SkinTest::Identifier s_Identifier("demo_skin");
         static SkinTest::BoneWriter s_Bones({"ROOT", "ARM1"}, t);
         const cMatrix at = Placed(cVector(0.0f, -0.6f, 4.0f, 1), 0.6f);
         s_Bones.Pose(at, SkinTest::Posed(at, 0.7f));
         cModelSkinManager* skins = cModelSkinManager::GetSingleton();
         cModelSkin* skin = skins->Create(s_Identifier.c_str(), 0);
         ASSERT_NE(skin, nullptr);
         skins->SetNode(skin, SkinTest::kNode, SkinTest::kBones, SkinTest::kBlends, t);
         EXPECT_TRUE(skin->mModel.IsDrawable());
     }},
    // The model benchmark's frame.
    {{"crowd", 0x7d4fad945cc2c77eull, ModelCrowd::kPicture, ModelCrowd::kCount},
     [](World& w)
     {
         for (u32 i = 0; i < ModelCrowd::kCount; ++i)
         {
             (void)w.Place("cube", ModelCrowd::Place(i));
         }
     }},
};

class ModelGoldens : public ::testing::TestWithParam<Case>
{
};

TEST_P(ModelGoldens, SecondFrameMatchesItsPins)
{
    const Case& c = GetParam();
    FrameGolden::InOwnProcess([&c] { Check(c.golden, c.set); });
}

INSTANTIATE_TEST_SUITE_P(Demos, ModelGoldens, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param)
                         { return std::string(param.param.golden.name); });

// The second of two frames, shown.
FrameGolden::Picture SecondFrame()
{
    u32 id = 0;
    for (int pass = 0; pass < 2; ++pass)
    {
        id = World::Frame();
        for (int ms = 0; ms < 1000 && !Scene::IsComplete(id); ++ms)
        {
            SceneTest::StepOneMillisecond();
        }
    }
    return FrameGolden::Shown(id);
}

// A box shadow darkens its receiver under the caster's silhouette and leaves
// the rest of it as it is: the slab reaches far past the shadow's square on
// every side, and what the receiving pass changes lies within a few pixels
// of the silhouette's dark part.
TEST(BoxShadows, AReceiverDarkensOnlyUnderTheSilhouette)
{
    FrameGolden::InOwnProcess(
        []
        {
            World w;
            cModelInstance* slab = PlaceReceivingSlab(w);
            cModelInstance* cube = w.Place("cube", Placed(cVector(0.4f, 0.3f, 5.5f, 1), 0.6f));
            CastBoxShadow(cube);
            SceneTest::Drawing drawing;
            cModelInstanceManager* instances = cModelInstanceManager::GetSingleton();
            instances->SetShadowReceive(slab, true);
            const FrameGolden::Picture shadowed = SecondFrame();
            instances->SetShadowReceive(slab, false);
            const FrameGolden::Picture plain = SecondFrame();
            const u32 width = Screen::rmode->fbWidth;
            const u32 height = Screen::rmode->xfbHeight;
            // The silhouette's dark part, and its box.
            u32 x0 = width, y0 = height, x1 = 0, y1 = 0, dark = 0;
            for (u32 y = 0; y < height; ++y)
            {
                for (u32 x = 0; x < width; ++x)
                {
                    if (FrameGolden::ShadeAt(plain, x, y).y - FrameGolden::ShadeAt(shadowed, x, y).y >= 20)
                    {
                        ++dark;
                        x0 = std::min(x0, x);
                        y0 = std::min(y0, y);
                        x1 = std::max(x1, x);
                        y1 = std::max(y1, y);
                    }
                }
            }
            ASSERT_GT(dark, 1000u) << "the shadow falls on the slab";
            constexpr u32 kFringe = 4; // filtered edge texels
            u32 changedOutside = 0;
            for (u32 y = 0; y < height; ++y)
            {
                for (u32 x = 0; x < width; ++x)
                {
                    const bool near =
                        x + kFringe >= x0 && x <= x1 + kFringe && y + kFringe >= y0 && y <= y1 + kFringe;
                    const FrameGolden::Shade a = FrameGolden::ShadeAt(plain, x, y);
                    const FrameGolden::Shade b = FrameGolden::ShadeAt(shadowed, x, y);
                    if (!near && (a.y != b.y || a.cb != b.cb || a.cr != b.cr))
                    {
                        ++changedOutside;
                    }
                }
            }
            EXPECT_EQ(changedOutside, 0u) << "receiver pixels changed away from the silhouette";
        });
}

// A receiver whose bounds lie wholly off the shadow's square, though within
// the caster's shadow bounds, is not drawn: it would read only the clear
// border. One inside the square still is, and the picture is the one with
// the outside receiver not receiving at all.
TEST(BoxShadows, AReceiverOffTheShadowsSquareIsNotDrawn)
{
    FrameGolden::InOwnProcess(
        []
        {
            World w;
            cModelInstance* slab = PlaceReceivingSlab(w);
            cMatrix small = Placed(cVector(-0.4f, -1.5f, 4.7f, 1), 0.2f);
            small.xa = small.xa * 0.3f;
            small.ya = small.ya * 0.3f;
            small.za = small.za * 0.3f;
            cModelInstance* aside = w.Place("cube", small);
            cModelInstance* cube = w.Place("cube", Placed(cVector(0.4f, 0.3f, 5.5f, 1), 0.6f));
            CastBoxShadow(cube);
            SceneTest::Drawing drawing;
            cModelInstanceManager* instances = cModelInstanceManager::GetSingleton();
            struct Frame
            {
                u32 records;
                FrameGolden::Picture picture;
            };
            auto frame = [&](bool slabReceives, bool asideReceives)
            {
                instances->SetShadowReceive(slab, slabReceives);
                instances->SetShadowReceive(aside, asideReceives);
                (void)SecondFrame();
                const u32 before = Scene::sWalkStats.mRecords;
                FrameGolden::Picture p = SecondFrame();
                return Frame{Scene::sWalkStats.mRecords - before, std::move(p)};
            };
            const Frame none = frame(false, false);
            const Frame slabOnly = frame(true, false);
            const Frame both = frame(true, true);
            EXPECT_GT(slabOnly.records, none.records) << "the receiver under the caster is drawn";
            EXPECT_NE(slabOnly.picture.mHash, none.picture.mHash);
            EXPECT_EQ(both.records, slabOnly.records) << "the receiver off the square is not drawn";
            EXPECT_EQ(both.picture.mHash, slabOnly.picture.mHash);
        });
}

} // namespace
