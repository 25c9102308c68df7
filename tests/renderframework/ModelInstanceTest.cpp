// Model instances and props: demo models through the asset manager, drawn by
// the module pass into record-only frames.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "effects/Vraners/Vraner.h"
#include "foundation/core/ByteReader.h"
#include "foundation/loop/Clocks.h"
#include "foundation/memory/GlobalAllocator.h"
#include "foundation/memory/TarskSmallAlloc.h"
#include "foundation/modules/ModuleManager.h"
#include "platform/os/OSMemory.h"
#include "renderframework/FogMapRender.h"
#include "renderframework/LayerManager.h"
#include "renderframework/Lights.h"
#include "renderframework/Models/ModelAssetManager.h"
#include "renderframework/Models/ModelInstanceManager.h"
#include "renderframework/Models/ModelPropManager.h"
#include "renderframework/Pruvo/Pruvo.h"
#include "renderframework/Pruvo/PruvoModule.h"
#include "renderframework/RenderFrameWork.h"
#include "renderframework/ShadowRender.h"
#include "renderframework/Vraners/VranerRender_SC.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"
#include "tests/renderframework/ModelTestSupport.h"
#include "tests/shadercore/SceneTestSupport.h"

namespace
{
using IM = cModelInstanceManager;

cMatrix At(f32 x, f32 y, f32 z)
{
    cMatrix m;
    m.BuildTranslation(cVector(x, y, z, 1.0f));
    return m;
}

class Instances : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneTest::StartScene();
        Scene::WaitRender(true);
        ASSERT_EQ(cModelAssetManager::GetSingleton()->Init(), eCALL_SUCCESS);
        cFogMapRender::GetSingleton()->Init();
        VRANERS::AppInit(&KESTRA::GlobalAllocator::GetSingleton());
        VRANERS::SetpRenderer(&gVranerRender_SC);
        cModelRender::AppInit(&KESTRA::GlobalAllocator::GetSingleton());
        cModelRender::gbShouldPrepareAsync = false;
        ASSERT_EQ(manager->PreInit(&KESTRA::GlobalAllocator::GetSingleton()), eCALL_SUCCESS);
        ASSERT_EQ(manager->Init(), eCALL_SUCCESS);
        savedCulling = g_CullingDistance;
    }
    void TearDown() override
    {
        if (Scene::in_scene.load())
        {
            Scene::End(false);
        }
        for (cModelInstance* ins : made)
        {
            manager->Destroy(ins);
        }
        for (ModelTest::LoadedAsset& a : assets)
        {
            a.Unload();
        }
        manager->PostDeInit();
        ASSERT_EQ(cModelAssetManager::GetSingleton()->DeInit(), eCALL_SUCCESS);
        g_CullingDistance = savedCulling;
        cModelRender::gbShouldPrepareAsync = true;
    }

    void Load(const std::string& name, RpmWriter::Model m)
    {
        assets.emplace_back().Load(name, "Jx3", RpmWriter::Write(m));
        ASSERT_TRUE(assets.back().loaded);
    }
    void LoadDemo(const std::string& demo)
    {
        RpmWriter::Model m;
        ASSERT_TRUE(RpmWriter::Demo(demo, m));
        Load("demo_" + demo, m);
    }
    cModelInstance* Make(const std::string& name, const cMatrix& at, IM::eAttachType mode = IM::eUNATTACHED)
    {
        cModelInstance* ins = manager->CreateFromFileName(name.c_str(), 0, mode);
        EXPECT_NE(ins, nullptr);
        made.push_back(ins);
        manager->SetLocator(ins, at);
        return ins;
    }

    // One record-only frame: the main view's camera at `camera`, looking +z,
    // and the module pass's renders (with the shadow renderer's region when
    // `shadows`).
    void Frame(const cVector& camera = cVector(0, 0, 0, 1), bool shadows = false,
               eProjectionType projection = PERSPECTIVE)
    {
        ASSERT_TRUE(Scene::Begin());
        if (shadows)
        {
            ShadowRender::BeginFrame();
        }
        view.mRegionHandle =
            RenderRegionManager::Create("instances", 0, 0, 640, 448, 0x36, -1, 7, 48, 800, 450);
        RenderRegionManager::SetActiveRenderRegion(view.mRegionHandle);
        LayerManager::UpdateLayerMapping();
        sCameraUpdate record = cRenderFrameWork::FallbackCamera();
        record.Pos = camera;
        record.ProjectionType = projection;
        view.mViewType = RENDERVIEW_FULL;
        cRenderFrameWork::GetMe()->ViewInit(view, &record);
        view.mWorldIndex = 0;
        cModuleManager::GetMe()->Render(view, cTime::FromMs(100));
    }

    // The records of a material in the view's region (or the one given) this
    // frame (in the region's list, or for an unsorted material its layer's);
    // the colour of the last.
    size_t MaterialRecords(short material, u32* rgba = nullptr, long region = -1) const
    {
        const long r = region >= 0 ? region : view.mRegionHandle;
        if (material < 0 || (Scene::RenderRegionList_MaterialMask[material] & (1u << r)) == 0)
        {
            return 0;
        }
        size_t n = 0;
        const EngineMaterial* m = EngineMaterialManager::GetMaterial(material);
        if (m != nullptr && m->sort_type == 1)
        {
            for (const UnsortedPrimitiveParameters* u = Scene::m_UnsortedPrim_Start[m->layer]; u != nullptr;
                 u = u->params.next != 0
                         ? static_cast<const UnsortedPrimitiveParameters*>(OSConsoleToHost(u->params.next))
                         : nullptr)
            {
                if (u->material() == material && u->region == static_cast<u32>(r))
                {
                    ++n;
                    if (rgba != nullptr)
                    {
                        *rgba = u->params.rgba;
                    }
                }
            }
            return n;
        }
        const Scene::PrimitiveParameters* p = RenderRegionManager::PrimitiveList_list[r].start[material];
        for (; p != nullptr && n < 1000; ++n)
        {
            if (rgba != nullptr)
            {
                *rgba = p->rgba;
            }
            p = p->next != 0 ? static_cast<const Scene::PrimitiveParameters*>(OSConsoleToHost(p->next))
                             : nullptr;
        }
        return n;
    }

    // The records of the instance's model's material m in the frame.
    size_t Records(const cModelInstance* ins, u32 m = 0, u32* rgba = nullptr) const
    {
        const cModelRender& model =
            ins->mpFadeModel != nullptr && ins->mpFadeModel->IsDrawable() && ins->mFadeLevel != 0
                ? *ins->mpFadeModel
                : ins->mModel;
        if (model.vraner == nullptr)
        {
            return 0;
        }
        return MaterialRecords(EngineHandle(VRANERS::GetBaseMaterial(model.vraner[m])), rgba);
    }

    IM* manager = IM::GetSingleton();
    std::deque<ModelTest::LoadedAsset> assets;
    std::vector<cModelInstance*> made;
    sRenderView view;
    f32 savedCulling = 0.0f;
};

TEST_F(Instances, OnlyFlatLightingIsTakenAndItSurvivesAReload)
{
    RpmWriter::Model m;
    ASSERT_TRUE(RpmWriter::Demo("cube", m));
    m.flags = 1; // lit
    Load("lit_cube", m);
    cModelInstance* ins = Make("lit_cube", At(0, 0, 5));
    EXPECT_EQ(ins->mLightingType, IM::eLIT); // from the model's lit flag
    manager->SetLightingType(ins, IM::eNONE);
    manager->SetLightingType(ins, IM::eFX_LIT);
    EXPECT_EQ(ins->mLightingType, IM::eLIT);
    manager->SetLightingType(ins, IM::eFLAT);
    EXPECT_EQ(ins->mLightingType, IM::eFLAT);
    manager->SetInstanceID(ins, this); // reloads the client
    EXPECT_EQ(ins->mLightingType, IM::eFLAT);
    EXPECT_EQ(ins->mModel.mapInstanceID, this);
    EXPECT_EQ(ins->mLightSet, u32{cLight::LIGHTSET_PROP});
}

TEST_F(Instances, AHiddenFlagMovesAnInstanceToTheHeadOfTheOtherList)
{
    LoadDemo("cube");
    cModelInstance* a = Make("demo_cube", At(0, 0, 5));
    cModelInstance* b = Make("demo_cube", At(1, 0, 5));
    cModelInstance* c = Make("demo_cube", At(2, 0, 5));
    ASSERT_EQ(manager->GetInstances(), c); // the newest first
    manager->SetHiddenFlag(b, 0);          // the same value: nothing moves
    EXPECT_EQ(manager->GetInstances(), c);
    EXPECT_EQ(c->mpNext, b);
    manager->SetHiddenFlag(a, 0x10002u); // the low 16 bits count
    EXPECT_EQ(a->mHiddenFlag, 2u);
    EXPECT_EQ(manager->GetHiddenInstances(), a);
    EXPECT_EQ(b->mpNext, nullptr);
    manager->SetHiddenFlag(a, 0);
    EXPECT_EQ(manager->GetInstances(), a);
    EXPECT_EQ(manager->GetHiddenInstances(), nullptr);
    manager->SetHiddenFlag(c, 1);
    Frame();
    EXPECT_EQ(Records(c), 0u); // hidden instances are not drawn
    EXPECT_EQ(Records(a), 1u);
}

TEST_F(Instances, AFadeThatLeavesNoAlphaSkipsTheInstance)
{
    LoadDemo("cube");
    cModelInstance* ins = Make("demo_cube", At(0, 0, 5));
    struct Row
    {
        f32 fade;
        size_t records;
        u32 alpha;
    };
    // A fade below 0 holds full alpha; one that is not a number leaves none.
    for (const Row r : {Row{0.0f, 1, 0}, Row{0.5f, 1, 64}, Row{0.995f, 0, 0}, Row{-1.0f, 1, 255},
                        Row{-1e10f, 1, 255}, Row{std::nanf(""), 0, 0}})
    {
        manager->SetFadeLevel(ins, r.fade);
        Frame();
        u32 rgba = 0;
        EXPECT_EQ(Records(ins, 0, &rgba), r.records) << r.fade;
        if (r.fade != 0.0f && r.records != 0)
        {
            EXPECT_EQ(rgba >> 24, r.alpha) << r.fade;
        }
        Scene::End(false);
    }
}

TEST_F(Instances, ChangedLightsBringEveryInstancesNextLightSearchForwardHiddenOrNot)
{
    LoadDemo("cube");
    cModelInstance* shown = Make("demo_cube", At(0, 0, 5));
    cModelInstance* hidden = Make("demo_cube", At(0, 0, 5));
    manager->SetHiddenFlag(hidden, 1);
    struct Row
    {
        s32 before;
        s32 after;
    };
    // Only a count still to run is brought forward.
    for (const Row r : {Row{50, -50}, Row{100, 0}, Row{0, 0}, Row{-20, -20}})
    {
        for (cModelInstance* ins : {shown, hidden})
        {
            ins->mLightUpdateCounter = r.before;
        }
        cLights::SetChanged(true);
        Frame();
        cLights::ClearChanged();
        // The shown instance is unlit: it keeps its count for the draw.
        EXPECT_EQ(shown->mLightUpdateCounter, r.after) << r.before;
        EXPECT_EQ(hidden->mLightUpdateCounter, r.after) << r.before;
        Scene::End(false);
    }
}

TEST_F(Instances, AnXzInstanceFollowsTheCameraInXAndZAndIsNeverDistanceCulled)
{
    LoadDemo("cube");
    cModelInstance* ins = Make("demo_cube", At(100, 0.5f, -200), IM::eATTACH_XZ);
    EXPECT_EQ(ins->mDisableCullingFlag, 1u);
    g_CullingDistance = 1000.0f; // every culled instance would go
    cModelInstance* culled = Make("demo_cube", At(0, 0, 5));
    Frame(cVector(7, 0, 9, 1));
    cMatrix world;
    ins->UpdateInstanceTransform(view, world);
    EXPECT_EQ(world.wa.x, 7.0f);
    EXPECT_EQ(world.wa.y, 0.5f);
    EXPECT_EQ(world.wa.z, 9.0f);
    EXPECT_EQ(Records(ins), 1u);
    EXPECT_EQ(Records(culled), 0u);
}

TEST_F(Instances, ACharacterWithABoneMapIsLeftToTheSkins)
{
    RpmWriter::Model m;
    ASSERT_TRUE(RpmWriter::Demo("rigid", m));
    m.type = 4;
    Load("character", m);
    m.type = 2;
    Load("rigid_prop", m);
    cModelInstance* character = Make("character", At(0, 0, 5));
    cModelInstance* prop = Make("rigid_prop", At(0, 0, 5));
    Frame();
    EXPECT_EQ(Records(character), 0u);
    EXPECT_GT(Records(prop), 0u);
}

TEST_F(Instances, AProjectedShadowFadesOverTheLastTenthOfItsCullDistance)
{
    // One shadow-casting light overhead (a light's direction points to it) at
    // full shadow level; a lit cube casting a projected shadow onto a cube
    // below it, both d from the camera (the shadow locator stays at the
    // camera: no distance fade of its own).
    ShadowRender* shadows = ShadowRender::GetSingleton();
    ASSERT_EQ(shadows->Init(), eCALL_SUCCESS);
    cLights* lights = cLights::GetSingleton();
    lights->PreInit(nullptr);
    const u32 sun = lights->world_lights.CreateLight();
    lights->world_lights.SetDirectionalLight(sun, cVector(1, 1, 1), cVector(0, 1, 0, 0), cLight::kFlagShadow);
    cLight* light = lights->world_lights.GetLight(sun);
    light->lightset = cLight::LIGHTSET_ALL;
    light->localmask_type = cLight::LOCALMASK_OFF;
    light->shadow_level = 1.0f;
    RpmWriter::Model m;
    ASSERT_TRUE(RpmWriter::Demo("cube", m));
    m.flags = 1; // lit
    Load("lit_cube", m);
    LoadDemo("cube");
    struct Row
    {
        f32 d;
        size_t records; // of the receiver
        u32 alpha;
        f32 level = 1.0f; // the caster's own shadow level
    };
    // 1 - (24² - 22.5²) / (25² - 22.5²) = 0.41263158: 128 x that is 52.8.
    // A level that would take the alpha past 255 holds it there.
    for (const Row r : {Row{20.0f, 1, 128}, Row{24.0f, 1, 52}, Row{25.0f, 0, 0}, Row{20.0f, 1, 192, 1.5f},
                        Row{20.0f, 1, 255, 2.0f}, Row{20.0f, 1, 255, 1e10f}})
    {
        cModelInstance* caster = Make("lit_cube", At(0, 0, r.d));
        ASSERT_EQ(caster->mLightingType, IM::eLIT);
        manager->SetShadowType(caster, IM::ePROJECTED);
        manager->SetShadowLevel(caster, r.level);
        cModelInstance* receiver = Make("demo_cube", At(0, -2.5f, r.d));
        manager->SetShadowReceive(receiver, true);
        Frame(cVector(0, 0, 0, 1), true);
        const short material =
            caster->mShadowPrepass ? caster->mShadowPrepassMaterial : shadows->GetDynamicShadowImage();
        u32 rgba = 0;
        EXPECT_EQ(MaterialRecords(material, &rgba), r.records) << r.d << " " << r.level;
        if (r.records != 0)
        {
            EXPECT_EQ(rgba, (manager->mSilhouetteColour & 0x00FFFFFFu) | (r.alpha << 24))
                << r.d << " " << r.level;
        }
        // The silhouette's end resolves the shadow region into this caster's
        // own pre-pass texture.
        if (caster->mShadowPrepass)
        {
            EXPECT_EQ(MaterialRecords(caster->mShadowPrepassResolveMaterial, nullptr,
                                      shadows->GetSilhouetteRegion()),
                      r.records)
                << r.d;
        }
        Scene::End(false);
        for (cModelInstance* ins : {caster, receiver})
        {
            manager->Destroy(ins);
            made.pop_back();
        }
    }
    lights->PreInit(nullptr);
    shadows->DeInit();
}

TEST_F(Instances, AShinyAndAMattCubeUnderOneLightAreLitOnTheSameSides)
{
    // Under specular light the draw turns the normals into view space; the
    // directional lights must come in that space too, or a shiny cube is lit
    // on the sides a matt one leaves dark. An orthographic region's render
    // matrix ends in flipped, flattened pixels, where a turned normal would
    // be lit from below: there the shiny cube is drawn matt. A turned and
    // scaled cube, a light from above on the right and in front.
    cLights* lights = cLights::GetSingleton();
    lights->PreInit(nullptr);
    const u32 sun = lights->world_lights.CreateLight();
    lights->world_lights.SetDirectionalLight(sun, cVector(1, 1, 1), cVector(-0.48f, 0.64f, -0.6f, 0.0f), 0);
    cLight* light = lights->world_lights.GetLight(sun);
    light->lightset = cLight::LIGHTSET_ALL;
    light->localmask_type = cLight::LOCALMASK_OFF;
    RpmWriter::Model m;
    ASSERT_TRUE(RpmWriter::Demo("cube", m));
    m.flags = 1; // lit
    Load("lit_cube", m);
    cMatrix turn;
    turn.BuildRotateY(0.7f);
    cMatrix tilt;
    tilt.BuildRotateX(0.4f);
    for (eProjectionType projection : {PERSPECTIVE, ORTHOGRAPHIC})
    {
        SCOPED_TRACE(projection == PERSPECTIVE ? "perspective" : "orthographic");
        // An orthographic region spans 0..1 across and down and takes a
        // ten-thousandth of z; it is culled by the camera's frustum all the
        // same, so the cube sits far off and is not culled by distance.
        const bool ortho = projection == ORTHOGRAPHIC;
        cMatrix scale;
        scale.BuildScale(ortho ? 0.1f : 1.5f);
        cMatrix at = scale * turn * tilt * (ortho ? At(0.5f, 0.5f, 1.0e6f) : At(0.3f, -0.2f, 6.0f));
        at.wa.w = 1.0f;
        f32 lit[2][6] = {};
        for (u32 shiny : {0u, 1u})
        {
            cModelInstance* cube = Make("lit_cube", at);
            ASSERT_EQ(cube->mLightingType, IM::eLIT);
            cube->EnableCulling(!ortho);
            manager->SetSpecularLevel(cube, shiny * 8);
            Frame(cVector(0.5f, 1.0f, 0.0f, 1.0f), false, projection);
            const short material = EngineHandle(VRANERS::GetBaseMaterial(cube->mModel.vraner[0]));
            ASSERT_EQ(Records(cube), 1u);
            const Scene::PrimitiveParameters* rec =
                RenderRegionManager::PrimitiveList_list[view.mRegionHandle].start[material];
            ASSERT_NE(rec, nullptr);
            const u8* head = static_cast<const u8*>(OSConsoleToHost(rec->litref1));
            EXPECT_EQ((Bytes::LoadBE32(head + 4) >> 16) != 0, shiny != 0 && !ortho);
            for (u32 i = 0; i < 6; ++i)
            {
                lit[shiny][i] = ModelTest::DiffuseOfFace(*rec, ModelTest::kCubeFaces[i]);
            }
            Scene::End(false);
            manager->Destroy(cube);
            made.pop_back();
        }
        u32 litFaces = 0;
        for (u32 i = 0; i < 6; ++i)
        {
            EXPECT_NEAR(lit[1][i], lit[0][i], 1e-4f) << "face " << i;
            litFaces += lit[0][i] > 0.2f ? 1u : 0u;
        }
        EXPECT_GE(litFaces, 2u); // the light reaches more than one side
    }
    lights->PreInit(nullptr);
}

TEST_F(Instances, ALocatorThatWasNotANumberStillMovesTheCellMask)
{
    LoadDemo("cube");
    cModelInstance* ins = Make("demo_cube", At(0, 0, 5));
    const Visibility::CellMask kept;
    cMatrix lost = At(0, 0, 5);
    lost.wa.x = std::nanf("");
    struct Row
    {
        cMatrix locator;
        bool moved;
    };
    // Each row starts from a mask just worked out (the flag clear).
    for (const Row& r : {Row{At(0, 0, 5), false}, Row{At(0, 0, 5.001f), false}, Row{At(0, 0, 6), true},
                         Row{lost, true}, Row{At(30, 0, 5), true}})
    {
        manager->SetCellMask(ins, kept);
        manager->SetLocator(ins, r.locator);
        EXPECT_EQ(ins->mCellMaskUpdateRequired, r.moved) << r.locator.wa.x << " " << r.locator.wa.z;
    }
}

TEST_F(Instances, CreateReadsTheIdentifiersNameHashBigEndian)
{
    LoadDemo("cube");
    u8 identifier[4];
    Bytes::StoreBE32(identifier, cPloskFileIdentifier::HashBaseName("demo_cube"));
    cModelInstance* ins = manager->Create(reinterpret_cast<const char*>(identifier), 0, IM::eUNATTACHED);
    ASSERT_NE(ins, nullptr);
    made.push_back(ins);
    EXPECT_TRUE(ins->IsLoaded());
    EXPECT_TRUE(ins->mModel.IsDrawable());
    EXPECT_EQ(manager->Create(nullptr, 0, IM::eUNATTACHED), nullptr);
}

// Props: their locators and hidden bits come from render-data variables.
class Props : public Instances
{
protected:
    void SetUp() override
    {
        Instances::SetUp();
        ASSERT_TRUE(TarskSmallAlloc::Init(&KESTRA::GlobalAllocator::GetSingleton(), 65536, 4096));
        ASSERT_EQ(cPruvoModule::GetSingleton()->PreInit(&KESTRA::GlobalAllocator::GetSingleton()),
                  eCALL_SUCCESS);
        ASSERT_EQ(props->PreInit(&KESTRA::GlobalAllocator::GetSingleton()), eCALL_SUCCESS);
        Bytes::StoreBE32(identifier, cPloskFileIdentifier::HashBaseName("demo_cube"));
        LoadDemo("cube");
    }
    void TearDown() override
    {
        for (cPruvoWriter* w : writers)
        {
            PRUVO::WriterDestroy(w, cTime());
        }
        while (props->GetProps() != nullptr)
        {
            props->Destroy(props->GetProps());
        }
        props->PostDeInit();
        cPruvoModule::GetSingleton()->PostDeInit();
        TarskSmallAlloc::DeInit();
        Instances::TearDown();
    }
    cPruvoWriter* Writer(const char* node, const char* name, const char* type, u32 size, const void* value,
                         const cTime& t)
    {
        cPruvoWriter* w = PRUVO::WriterCreate(nullptr, node, name, type, t, size, true, false);
        EXPECT_NE(w, nullptr);
        PRUVO::WriterUpdateForTeleport(w, value, t);
        writers.push_back(w);
        return w;
    }
    void RenderUpdate(const cTime& t)
    {
        KESTRA::Clocks::m_GameRenderClock[0] = t;
        sRenderScene scene;
        ASSERT_EQ(props->RenderUpdate(scene, t), eCALL_SUCCESS);
    }

    cModelPropManager* props = cModelPropManager::GetSingleton();
    u8 identifier[4];
    std::vector<cPruvoWriter*> writers;
};

TEST_F(Props, ALocatorIsTheIdentityUntilReadThenTheLastValueRead)
{
    cModelProp* prop = props->Create(reinterpret_cast<const char*>(identifier), 0);
    ASSERT_NE(prop, nullptr);
    cModelInstance* ins = props->GetModelInstance(prop);
    ASSERT_NE(ins, nullptr);
    EXPECT_EQ(ins->mSpecularLevel, 0u);
    EXPECT_EQ(ins->mLightSet, u32{cLight::LIGHTSET_GLOBAL | cLight::LIGHTSET_PROP});
    const cTime t = cTime::FromMs(100);
    props->SetLocator(prop, "props/a", "Locator", t);
    cMatrix scribble = At(9, 9, 9);
    ins->mLocator = scribble;
    RenderUpdate(t);
    cMatrix identity;
    identity.BuildIdentity();
    EXPECT_EQ(std::memcmp(&ins->mLocator, &identity, sizeof identity), 0);
    const cMatrix placed = At(1, 2, 3);
    Writer("props/a", "Locator", "cMatrix", sizeof(cMatrix), &placed, t);
    RenderUpdate(t);
    EXPECT_EQ(ins->mLocator.wa.y, 2.0f);
    // The variable goes: the prop keeps where it was.
    PRUVO::WriterDestroy(writers.back(), t);
    writers.pop_back();
    RenderUpdate(cTime::FromMs(200));
    EXPECT_EQ(ins->mLocator.wa.y, 2.0f);
    // Without a shadow locator reader the quick shadow sits at the locator.
    EXPECT_EQ(ins->mShadowLocator.wa.z, 3.0f);
}

TEST_F(Props, AHiddenValueMovesThePropBeforeTheViewsAndSetLocatorReloadsEachTime)
{
    cModelProp* prop = props->Create(reinterpret_cast<const char*>(identifier), 0);
    ASSERT_NE(prop, nullptr);
    cModelInstance* ins = prop->mpInstance;
    const cTime t = cTime::FromMs(100);
    props->SetHidden(prop, "props/b", "Hidden", t);
    const u32 one = 1;
    Writer("props/b", "Hidden", "U32", 4, &one, t);
    RenderUpdate(t);
    EXPECT_EQ(ins->mHiddenFlag, 1u);
    EXPECT_EQ(manager->GetHiddenInstances(), ins);
    // Each new locator reader is the instance's owner id: the model is
    // rebuilt (its settings validated again) under it.
    for (const char* element : {"First", "Second"})
    {
        ins->mLightingType = IM::eLIT;
        props->SetLocator(prop, "props/b", element, t);
        EXPECT_EQ(ins->mLightingType, IM::eNONE) << element;
        EXPECT_EQ(ins->mModel.mapInstanceID, prop->mpLocatorReader) << element;
    }
}

} // namespace
