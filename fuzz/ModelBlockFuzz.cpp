// Reads arbitrary bytes as a model block given to the model relocator, which
// checks it whole and relocates it or refuses it (the size word is set to the
// input's length first, so that the mutations reach past that check; the
// handler's refusal line is the unit tests' matter). A block it takes is
// built and prepared by the model renderer and drawn by every member of the
// draw family, the shadow receivers and the silhouettes into one frame of the
// scene's lists (the graphics processor records only, the frames on the
// stepped clock); then the model is cleaned and the block unloaded. After a
// refusal the block must be as it came.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/BenchScene.h"
#include "effects/Vraners/Vraner.h"
#include "foundation/core/ByteReader.h"
#include "foundation/math/Matrix.h"
#include "fuzz/ModelBlockSupport.h"
#include "platform/os/OSMemory.h"
#include "renderframework/FogMapRender.h"
#include "renderframework/LayerManager.h"
#include "renderframework/Models/FileGeom.h"
#include "renderframework/Models/ModelRender.h"
#include "renderframework/Vraners/VranerRender_SC.h"
#include "shadercore/Culling.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/SceneLights.h"

namespace
{
constexpr u32 kSceneBytes = 4u << 20;
constexpr u32 kMaxBlock = 1u << 20;

cMatrix At(f32 x, f32 y, f32 z)
{
    cMatrix m;
    m.BuildTranslation(cVector(x, y, z, 1.0f));
    return m;
}

struct World
{
    FogMap_Image fogImage{};
    Fogmap fog;
    cSceneLights lights;
    cCamera camera;
    cMatrix bones[256];
    float blend[128];
    short shadowMaterial = -1;
};

World* Start()
{
    if (!StartModelWorld(kSceneBytes))
    {
        return nullptr;
    }
    static World w;
    const short fogMaterial = LayerManager::_Register_Material(-1, LayerManager::GROUP_DEFAULT_FOG, 9, 0, 0,
                                                               LayerManager::LT_OPAQUE, nullptr);
    for (auto& g : w.fogImage.image)
    {
        for (s16& m : g)
        {
            m = fogMaterial;
        }
    }
    w.fog.projection.BuildTranslation(cVector(10.0f, 0, 0, 1));
    w.fog.rgba = 0x80203040u;
    w.fog.fogmap_image = &w.fogImage;
    w.lights.Begin();
    w.lights.m_SoftDiffuse = 0.5f;
    w.lights.m_AmbientColour.Set(0.5f, 0.5f, 0.5f, 1.0f);
    w.camera.mPos.Set(0, 0, 0, 1);
    w.camera.mDir.Set(0, 0, 1, 0);
    w.camera.mUp.Set(0, 1, 0, 0);
    w.camera.mSide.Set(1, 0, 0, 0);
    w.camera.Update();
    for (cMatrix& b : w.bones)
    {
        b = At(0, 0, 5);
    }
    for (u32 i = 0; i < 128; ++i)
    {
        w.blend[i] = (i % 3 == 0) ? 0.5f : 0.0f;
    }
    w.shadowMaterial = LayerManager::_Register_Material(-1, LayerManager::GROUP_DEFAULT_PROPS, 10, 0, 0,
                                                        LayerManager::LT_PRIORITY, nullptr);
    return &w;
}

void Frame(const World& w)
{
    (void)Scene::Begin();
    const long region = RenderRegionManager::Create("fuzz", 0, 0, 64, 64, 0x36, -1, 7, 48, 64, 64);
    if (region < 0)
    {
        return;
    }
    RenderRegionManager::SetActiveRenderRegion(region);
    (void)RenderRegionManager::SetPerspectiveProjection(region, 60.0f, 1.0f, 64, 64, 0.5f, 500.0f);
    cMatrix tiles[4];
    for (cMatrix& t : tiles)
    {
        t.BuildIdentity();
    }
    const cMatrix proj = w.camera.mView * w.camera.BuildProjMat(1, 1);
    RenderRegionManager::SetCulling_Params(region, w.camera.mView, proj, proj, tiles);
    LayerManager::UpdateLayerMapping();
}

void DrawAll(cModelRender& m, const World& w)
{
    const cMatrix inst = At(0, 0, 5);
    const cMatrix r = inst * w.camera.mView;
    const cCamera& c = w.camera;
    const cSceneLights& l = w.lights;
    const Fogmap& f = w.fog;
    const u32 colour = 0x40808080u;
    (void)m.Render(r, inst, c, &l, &f, 0);
    (void)m.RenderFade(r, inst, c, &l, colour, 0);
    (void)m.RenderFadeFog(r, inst, c, &l, colour, f, 0);
    (void)m.RenderLit(r, inst, c, l, 0);
    (void)m.RenderLitFade(r, inst, c, l, colour, 0);
    (void)m.RenderFogLit(r, inst, c, l, f, 0);
    (void)m.RenderFogLitFade(r, inst, c, l, colour, f, 0);
    (void)m.RenderFlat(r, inst, c, colour, 0);
    // The rigid members take a bone for each sub-model: a caller's array.
    const bool rigid = m.GetSubmodels() <= 256;
    if (rigid)
    {
        (void)m.RenderRigidAnimation(r, w.bones, c, &l, colour, 0);
        (void)m.RenderLitRigidAnimation(r, w.bones, c, l, 0);
        (void)m.RenderFogRigidAnimation(r, w.bones, c, &l, colour, f, 0);
        (void)m.RenderFogLitRigidAnimation(r, w.bones, c, l, f, 0);
    }
    Culling::Object_CalcVisibility_SetMat(inst);
    for (u32 lod = 0; lod < 2; ++lod)
    {
        (void)m.RenderSkin(r, inst, lod, &l, colour, w.bones, w.blend, m.bounds, 0);
        (void)m.RenderLitSkin(r, inst, lod, l, w.bones, w.blend, m.bounds, 0);
        (void)m.RenderLitFadeSkin(r, inst, lod, l, colour, w.bones, w.blend, m.bounds, 0);
        (void)m.RenderFlatSkin(r, inst, lod, colour, w.bones, w.blend, m.bounds, 0);
        (void)m.RenderFogSkin(r, lod, &l, colour, f, w.bones, w.blend, m.bounds, 0);
    }
    cBound everywhere;
    everywhere.min.Set(-1000, -1000, -1000, 1);
    everywhere.max.Set(1000, 1000, 1000, 1);
    cMatrix shadowProj;
    shadowProj.BuildIdentity();
    (void)m.RenderShadow(r, inst, shadowProj, w.shadowMaterial, everywhere, 0x80000000u, &f);
    (void)m.RenderWorldShadow(r, shadowProj, w.shadowMaterial, everywhere, 0x80000000u, &f);
    (void)m.RenderWorldVerticalShadow(r, shadowProj, everywhere, w.shadowMaterial, 0x80000000u);
    (void)m.RenderSilhouette(r, w.shadowMaterial, 0xFFFFFFFFu, 0);
    (void)m.RenderSilhouetteSkin(r, w.shadowMaterial, w.bones, w.blend, 0);
    if (rigid)
    {
        (void)m.RenderSilhouetteRigidAnimation(r, w.bones, w.shadowMaterial, 0);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World* const s_pWorld = Start();
    if (s_pWorld == nullptr || size > kMaxBlock)
    {
        return 0;
    }
    const FuzzedModelBlock fuzzed(data, size, "fuzzed model");
    u8* const block = fuzzed.data();
    const u32 n = fuzzed.size();
    if (block == nullptr)
    {
        return 0;
    }
    std::vector<u8> delivered(block, block + n);
    if (!cFileGeomRelocator::Singleton.DoRelocate(block, n, 0, false))
    {
        // A refused block is left as it came.
        if (n != 0 && std::memcmp(block, delivered.data(), n) != 0)
        {
            std::abort();
        }
        return 0;
    }
    {
        cModelRender model;
        model.Init("fuzzed", nullptr, 0, cModelRender::eTYPE_NORMAL, false);
        model.BuildModel(block, n, "fuzzed", nullptr);
        for (int step = 0; step < 4096 && model.IsLoaded(true) && !model.IsDrawable(); ++step)
        {
            (void)model.ContinuePrepare();
        }
        cModelRender::Update();
        Frame(*s_pWorld);
        if (Scene::in_scene.load())
        {
            DrawAll(model, *s_pWorld);
            Scene::End(false);
        }
        model.Clean();
    }
    EngineTextureManager::GarbageCollect();
    EngineMaterialManager::GarbageCollect();
    return 0;
}
