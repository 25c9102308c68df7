// The model renderer: building and preparing a relocated block, and the draw
// family against the frame's records (the scene records only).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "effects/Vraners/Vraner.h"
#include "foundation/core/Trace.h"
#include "foundation/memory/GlobalAllocator.h"
#include "platform/os/OSMemory.h"
#include "renderframework/FogMapRender.h"
#include "renderframework/LayerManager.h"
#include "renderframework/Models/FileGeom.h"
#include "renderframework/Models/ModelRender.h"
#include "renderframework/RenderHelpers.h"
#include "renderframework/RenderScene.h"
#include "renderframework/ShadowRender.h"
#include "renderframework/Vraners/VranerRender_SC.h"
#include "shadercore/Culling.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/SceneLights.h"
#include "shadercore/Screen.h"
#include "tests/effects/Vraners/NullRenderer.h"
#include "tests/renderframework/ModelTestSupport.h"
#include "tests/shadercore/SceneTestSupport.h"

namespace
{
using ModelTest::ConsoleBlock;
using Records = std::vector<Scene::PrimitiveParameters>;

// A pure translation. Matrices here act on row vectors, so in a product such as At(0, 0, 5) *
// camera.mView the left factor applies first: model to world, then world to view.
cMatrix At(f32 x, f32 y, f32 z)
{
    cMatrix m;
    m.BuildTranslation(cVector(x, y, z, 1.0f));
    return m;
}

// Two primitives in front of the camera (the first of material 0, type 1,
// soft diffuse, taking fog; the second of material 1) and two placed copies
// of an instance primitive of material 1.
RpmWriter::Model DrawModel()
{
    using namespace RpmWriter;
    // The "cube" demo supplies what is not set below. Its textures, the texture lists of both
    // materials, and the levels and bounds of group 0 are replaced.
    Model m;
    (void)Demo("cube", m);
    m.textures = {"draw_a", "draw_b"};
    m.materials.resize(2);
    m.materials[0].textures = {{0, 0x8, 0}};
    m.materials[1].textures = {{1, 0, 0}};
    m.materials[1].priority = 1;
    const cBound left = Box(-2, -1, -1, -0.5f, 1, 1);
    const cBound right = Box(0.5f, -1, -1, 2, 1, 1);
    const u32 faces[6] = {0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu, 0xFFFF00FFu, 0x00FFFFFFu, 0xFF00FFFFu};
    Level level;
    level.bounds = Box(-2, -1, -1, 2, 1, 1);
    Prim a;
    a.bounds = left;
    a.primitive = BoxPrimitive(left, faces);
    // The low bits name material 0, and the top bit makes it type 1, the one type that
    // RenderFadeFog draws. Primitive b has the plain index 1 and so is of type 0.
    a.material = 0x8000;
    // Marks the primitive as taking fog. The tests look for the same bit, 0x2000, in the flags of
    // the submitted record.
    a.engine_flags = 0x2000;
    Prim b;
    b.bounds = right;
    b.primitive = BoxPrimitive(right, faces);
    b.material = 1;
    level.prims = {a, b};
    // Both primitives count as base primitives, which are what RenderShadow draws on a receiver.
    level.base_prims = 2;
    InstancePrim ip;
    ip.material = 1;
    // The box of a copy is built around its own origin and placed by its matrix, while its bounds
    // are already in model space. The copy at x = -1 therefore has bounds from -1.3 to -0.7 in x
    // and from 1.2 to 1.8 in y. The vertical shadow test depends on that bottom at 1.2.
    for (f32 x : {-1.0f, 1.0f})
    {
        level.copyMatrices.push_back(At(x, 1.5f, 0));
        level.copyBounds.push_back(Box(x - 0.3f, 1.2f, -0.3f, x + 0.3f, 1.8f, 0.3f));
        ip.perCopy.push_back(BoxPrimitive(Box(-0.3f, -0.3f, -0.3f, 0.3f, 0.3f, 0.3f), faces));
    }
    level.instancePrims = {ip};
    level.inst_base_prims = 1;
    m.groups[0].levels = {level};
    m.groups[0].bounds = level.bounds;
    m.bounds = level.bounds;
    return m;
}

// Gives a test a started scene, a camera at the origin looking along +z, and one model with its
// block. The usual order is Load, Frame, a draw member, then Of to read what was submitted for a
// material, and Scene::End. Materials a test registers itself are made before Frame, because Frame
// ends by updating the layer mapping.
class ModelDraw : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneTest::StartScene();
        Scene::WaitRender(true);
        cFogMapRender::GetSingleton()->Init();
        VRANERS::AppInit(&KESTRA::GlobalAllocator::GetSingleton());
        VRANERS::SetpRenderer(&gVranerRender_SC);
        cModelRender::AppInit(&KESTRA::GlobalAllocator::GetSingleton());
        // With this off, BuildModel prepares the materials before it returns, so a test can draw
        // straight after Load. The tests of the preparation queue turn it on again before they
        // load.
        cModelRender::gbShouldPrepareAsync = false;
        // The culling distance is a global that some tests change, so it is kept here and put back
        // in TearDown.
        savedCulling = g_CullingDistance;
        camera.mPos.Set(0, 0, 0, 1);
        camera.mDir.Set(0, 0, 1, 0);
        camera.mUp.Set(0, 1, 0, 0);
        camera.mSide.Set(1, 0, 0, 0);
        camera.Update();
    }
    void TearDown() override
    {
        model.Clean();
        // A failed ASSERT leaves the test body before its own Scene::End. Closing the frame here
        // keeps the next test's Scene::Begin from meeting an open one.
        if (Scene::in_scene.load())
        {
            Scene::End(false);
        }
        g_CullingDistance = savedCulling;
        // Set to true outright, not to a value saved in SetUp.
        cModelRender::gbShouldPrepareAsync = true;
    }

    // An ASSERT that fails in here returns from Load alone and the calling test runs on, which is
    // why several tests assert IsDrawable or IsLoaded afterwards.
    void Load(const RpmWriter::Model& m, cModelRender::eTYPE type = cModelRender::eTYPE_NORMAL)
    {
        // The writer also fills in the layout, whose offsets let tests read or change single
        // fields of the block later.
        block.Assign(RpmWriter::Write(m, &layout));
        ModelFile::sRefusal why;
        ASSERT_TRUE(ModelFile::Load(block.data(), block.size(), &why)) << ModelFile::CheckText(why.mCheck);
        model.Init("draw", nullptr, 0, type, false);
        // BuildModel works on the block that ModelFile::Load has just relocated in place. Tests
        // that clean the model and build it again call Init and BuildModel without loading a
        // second time, since the block is relocated already.
        model.BuildModel(block.data(), block.size(), "draw", nullptr);
    }

    // A frame with a 512 × 448 region (the program's screen, which leaves
    // room beside it for the shadow region) the camera's culling matrices
    // look into.
    void Frame()
    {
        ASSERT_TRUE(Scene::Begin());
        // Of needs this index to find the frame's records. In the projection below, mVfov is
        // doubled and multiplied by 57.29578, the degrees in one radian.
        region = RenderRegionManager::Create("draws", 0, 0, 512, 448, 0x36, -1, 7, 48, 800, 450);
        RenderRegionManager::SetActiveRenderRegion(region);
        (void)RenderRegionManager::SetPerspectiveProjection(
            region, 2.0f * camera.mVfov * 57.29578f, camera.mAspect, 512, 448, camera.mNear, camera.mFar);
        cMatrix tiles[4];
        for (cMatrix& t : tiles)
        {
            t.BuildIdentity();
        }
        // The culling matrices are taken from the camera as it is now, so a test that moves the
        // camera must call camera.Update() before Frame().
        RenderRegionManager::SetCulling_Params(region, camera.mView, camera.mView * camera.BuildProjMat(1, 1),
                                               camera.mView * camera.BuildProjMat(1, 1), tiles);
        LayerManager::UpdateLayerMapping();
    }

    short Base(u32 material) const { return EngineHandle(VRANERS::GetBaseMaterial(model.vraner[material])); }

    // The records of a material in the frame's region, in submission order.
    Records Of(short material) const
    {
        Records out;
        // A negative handle has no list, and the list head is read only when the region's bit is
        // set in the material's mask. Frame must have run first: before it the region is -1, which
        // is no valid shift count.
        if (material < 0 || (Scene::RenderRegionList_MaterialMask[material] & (1u << region)) == 0)
        {
            return out;
        }
        const Scene::PrimitiveParameters* p = RenderRegionManager::PrimitiveList_list[region].start[material];
        // The cap of 1000 makes a list that loops back on itself end in a wrong count and not in a
        // hang.
        while (p != nullptr && out.size() < 1000)
        {
            // Records are copied out, so their flags and colours can still be compared after
            // Scene::End. The addresses inside them are followed by the tests while the frame is
            // open.
            out.push_back(*p);
            // The link is a console address, with 0 as the end of the list, and has to be turned
            // into a host pointer before it is followed.
            p = p->next != 0 ? static_cast<const Scene::PrimitiveParameters*>(OSConsoleToHost(p->next))
                             : nullptr;
        }
        return out;
    }

    // Tells a list of copies from a single primitive by the first byte at the record's primitive
    // address, which is 'M' for a list.
    static bool IsList(const Scene::PrimitiveParameters& r)
    {
        return static_cast<const u8*>(OSConsoleToHost(r.prim))[0] == 'M';
    }

    // Declared before the model so that it is destroyed after it: the model draws from primitives
    // stored in this block.
    ConsoleBlock block;
    RpmWriter::Layout layout;
    cModelRender model;
    cCamera camera;
    long region = -1;
    f32 savedCulling = 0.0f;
};

// Preparation advances by one material a call. The "sign" demo has three, so ContinuePrepare
// answers false, false and then true, and the model becomes drawable with that third call.
TEST_F(ModelDraw, ThreeMaterialsBecomeDrawableAtTheThirdStepAndTheQueueEmptiesInOnePass)
{
    cModelRender::gbShouldPrepareAsync = true;
    RpmWriter::Model m;
    ASSERT_TRUE(RpmWriter::Demo("sign", m));
    Load(m);
    // The argument decides whether a model still in preparation counts as loaded: true accepts it,
    // false does not.
    ASSERT_TRUE(model.IsLoaded(true));
    EXPECT_FALSE(model.IsLoaded(false));
    EXPECT_FALSE(cModelRender::IsPrepareComplete());
    EXPECT_FALSE(model.ContinuePrepare());
    EXPECT_FALSE(model.ContinuePrepare());
    EXPECT_FALSE(model.IsDrawable());
    EXPECT_TRUE(model.ContinuePrepare());
    EXPECT_TRUE(model.IsDrawable());
    // The queue still holds it until the pass unlinks it.
    EXPECT_FALSE(cModelRender::IsPrepareComplete());
    cModelRender::Update();
    EXPECT_TRUE(cModelRender::IsPrepareComplete());

    // A second model prepares whole in one pass: the clock stands still.
    cModelRender other;
    other.Init("other", nullptr, 0, cModelRender::eTYPE_NORMAL, false);
    ConsoleBlock second(RpmWriter::Write(m));
    ASSERT_TRUE(ModelFile::Load(second.data(), second.size(), nullptr));
    other.BuildModel(second.data(), second.size(), "other", nullptr);
    EXPECT_FALSE(other.IsDrawable());
    // One pass takes all three materials of this model, where the first model was stepped by hand.
    cModelRender::Update();
    EXPECT_TRUE(other.IsDrawable());
    EXPECT_TRUE(cModelRender::IsPrepareComplete());
    cModelRender::Update(); // an empty queue: nothing to do
    // The block `second` was declared after `other` and is destroyed before it, so the model is
    // cleaned while its block still exists.
    other.Clean();
}

TEST_F(ModelDraw, CleanDuringPreparationReleasesOnlyThePreparedSlotsAndLeavesTheQueue)
{
    cModelRender::gbShouldPrepareAsync = true;
    RpmWriter::Model m;
    ASSERT_TRUE(RpmWriter::Demo("sign", m));
    // Slots are counted relative to this number, because others may be in use before the model is
    // loaded.
    const u32 slots = VRANERS::GetActiveCount();
    Load(m);
    EXPECT_FALSE(model.ContinuePrepare());
    // One step has prepared one of the three materials and taken one slot. Clean must give back
    // that slot and nothing for the two materials not reached.
    EXPECT_EQ(VRANERS::GetActiveCount(), slots + 1);
    model.Clean();
    EXPECT_EQ(VRANERS::GetActiveCount(), slots);
    EXPECT_TRUE(cModelRender::IsPrepareComplete());
    EXPECT_FALSE(model.IsLoaded(true));
}

TEST_F(ModelDraw, TheDistanceCullRaisesTheRadiusToThreeForItselfOnly)
{
    RpmWriter::Model m;
    ASSERT_TRUE(RpmWriter::Demo("cube", m));
    m.bounds = RpmWriter::Box(-0.25f, -0.25f, -0.25f, 0.25f, 0.25f, 0.25f); // radius of detail 1
    Load(m);
    ASSERT_FLOAT_EQ(model.lod_radius, 1.0f);
    // With a threshold of 0 no ratio can be smaller, so even a model 1000 units away is kept.
    g_CullingDistance = 0.0f;
    EXPECT_FALSE(model.DistanceCull(At(0, 0, 1000), camera));
    g_CullingDistance = 0.002f;
    // 1 / 40² is below the threshold, 3² / 40² is not: the raised radius counts.
    EXPECT_FALSE(model.DistanceCull(At(0, 0, 40), camera));
    // At 70 units the raised radius no longer helps: 3² / 70² is about 0.0018, below the threshold
    // of 0.002.
    EXPECT_TRUE(model.DistanceCull(At(0, 0, 70), camera));
    // The raise to 3 must stay local to the test. FindLOD passes the same member to the level
    // search, so a stored change would shift the levels chosen.
    EXPECT_FLOAT_EQ(model.lod_radius, 1.0f);
}

TEST_F(ModelDraw, FindLodPassesTheRadiusWhereTheSearchTakesItsSquare)
{
    RpmWriter::Model m;
    ASSERT_TRUE(RpmWriter::Demo("tower", m));
    Load(m);
    ASSERT_EQ(model.lods, 2u);
    // The distances are spread so that the comparison does not rest on a single level choice.
    // FindLOD is given a model matrix, while the camera's search takes the centre already moved
    // into the world.
    for (f32 z : {4.0f, 9.0f, 14.0f, 30.0f})
    {
        // quirk: the radius goes in as the squared radius.
        const cVector c = At(0, 0, z).Apply(model.bounds.center());
        EXPECT_EQ(model.FindLOD(At(0, 0, z), camera, model.bounds, nullptr),
                  camera.FindLODIndex(c, model.lod_radius, model.lod_max2, 2))
            << z;
    }
    // Shows that the loop above can tell the two readings apart: at a distance of 9 the plain
    // radius and its square select different levels. If they agreed there, the loop would pass
    // with either.
    EXPECT_NE(
        camera.FindLODIndex(At(0, 0, 9).Apply(model.bounds.center()), model.lod_radius, model.lod_max2, 2),
        camera.FindLODIndex(At(0, 0, 9).Apply(model.bounds.center()), model.lod_radius * model.lod_radius,
                            model.lod_max2, 2));
}

TEST_F(ModelDraw, AFadeModelsPriorityZeroMaterialsTakeAPrepassAndItsBloomMaterialStaysNormal)
{
    RpmWriter::Model m;
    ASSERT_TRUE(RpmWriter::Demo("sign", m));
    m.materials[2].flags = 1; // the bloom group
    m.materials[2].blend_mode = BLENDMODE_COPYRGB;
    // Priority 0 would earn this material a prepass in a fade model. Setting it means that the
    // missing prepass checked below can only come from the bloom flag.
    m.materials[2].priority = 0;
    Load(m, cModelRender::eTYPE_FADE);
    ASSERT_TRUE(model.IsDrawable());
    EXPECT_NE(VRANERS::GetPrePassMaterial(model.vraner[0]), 0u); // priority 0
    EXPECT_EQ(VRANERS::GetPrePassMaterial(model.vraner[1]), 0u); // priority 1
    EXPECT_EQ(VRANERS::GetPrePassMaterial(model.vraner[2]), 0u); // bloom: as normal
    const EngineMaterial* fade = EngineMaterialManager::GetMaterial(Base(0));
    const EngineMaterial* bloom = EngineMaterialManager::GetMaterial(Base(2));
    ASSERT_NE(fade, nullptr);
    ASSERT_NE(bloom, nullptr);
    // The fade type puts its own blend mode on an ordinary material, while the bloom material
    // keeps the mode written in the block.
    EXPECT_EQ(fade->rstate.alpha_mode(), u32{BLENDMODE_SRCALPHA_KEEP});
    EXPECT_EQ(bloom->rstate.alpha_mode(), u32{BLENDMODE_COPYRGB});
    EXPECT_EQ(bloom->zbias, 1310);
    EXPECT_EQ(fade->zbias, 0);
}

TEST_F(ModelDraw, AMaterialWithoutAShaderGetsShaderOneInTheBlockReportedOnce)
{
    RpmWriter::Model m;
    ASSERT_TRUE(RpmWriter::Demo("cube", m));
    m.materials[0].shader = 0;
    // The reference sits in the upper byte of the flags: 0x4000 gives 0x40, which the last check
    // of this test reads back from the prepared material.
    m.materials[0].textures[0].flags = 0x4000; // alpha-test reference 0x40
    std::vector<std::string> lines;
    Trace::SetChannels(Trace::kWorld);
    Trace::SetSink([](Trace::Channel, const char* text, void* c)
                   { static_cast<std::vector<std::string>*>(c)->push_back(text); },
                   &lines);
    Load(m);
    // Byte 7 of the stored material is its shader number. It was written as 0 and is read here
    // after the first preparation.
    const u8 shader = block.data()[layout.materials[0] + 7];
    // Builds again over the same block bytes, so the second preparation sees what the first one
    // wrote. A fresh block would start at 0 and bring a second warning.
    model.Clean();
    model.Init("draw", nullptr, 0, cModelRender::eTYPE_NORMAL, false);
    model.BuildModel(block.data(), block.size(), "draw", nullptr);
    // The sink holds a pointer to the local vector, so it is detached before that vector goes out
    // of scope.
    Trace::SetSink(nullptr, nullptr);
    Trace::SetChannels(0);
    // quirk: the block is written; the second preparation finds shader 1.
    EXPECT_EQ(shader, 1u);
    u32 warnings = 0;
    for (const std::string& l : lines)
    {
        // Other text on the world channel is let through without counting. Just the message about
        // the missing shader has to appear once.
        warnings += l.find("is set to NONE") != std::string::npos ? 1u : 0u;
    }
    EXPECT_EQ(warnings, 1u);
    EXPECT_EQ(EngineMaterialManager::GetMaterial(Base(0))->rstate.alphatest_value(), 0x40u);
}

TEST_F(ModelDraw, AnAlphaReferenceOfZeroKeepsTheDefault)
{
    RpmWriter::Model m;
    ASSERT_TRUE(RpmWriter::Demo("cube", m));
    Load(m);
    // A newly registered material shows the default reference, so the test needs no number of its
    // own for it.
    const short fresh =
        LayerManager::_Register_Material(-1, "PROPS", 0, 0, 0, LayerManager::LT_OPAQUE, nullptr);
    EXPECT_EQ(EngineMaterialManager::GetMaterial(Base(0))->rstate.alphatest_value(),
              EngineMaterialManager::GetMaterial(fresh)->rstate.alphatest_value());
    // A copy that can be modified, since the handle above is const.
    short h = fresh;
    (void)LayerManager::UnRegister_Material(h);
}

// A renderer that hands out handles without making anything, to use up the
// slots quickly.
class CountingRenderer final : public NullVranerRenderer
{
public:
    u32 MaterialRegister(u32, const cVranerMaterialSettings*, const char*, s32, s32, u32, f32, u32,
                         const char*) override
    {
        // Any handle other than 0 would do. It lets the registration succeed without making an
        // engine material.
        return 7;
    }
};

TEST_F(ModelDraw, WithoutAFreeSlotTheMaterialIsNotDrawnAndMaterialZeroKeepsItsSettings)
{
    CountingRenderer counting;
    VRANERS::SetpRenderer(&counting);
    // Registration answers 0 once no slot is free, and that ends the loop.
    while (VRANERS::TextureRegister("filler", "PROPS", 0, 0, 0, nullptr, 0.0f, false, nullptr) != 0)
    {
    }
    // The real renderer is back before the model loads, so the failure that follows is due to the
    // lack of a slot and not to the counting renderer.
    VRANERS::SetpRenderer(&gVranerRender_SC);
    // A copy by value, because the later lookup of handle 0 reads the same material again.
    // Settings applied through an empty slot would end up there.
    const EngineMaterial before = *EngineMaterialManager::GetMaterial(0);
    RpmWriter::Model m;
    ASSERT_TRUE(RpmWriter::Demo("cube", m));
    // A blend mode and texture flags that would change the render state if they were applied, so
    // the memcmp below cannot pass merely because there was nothing to set.
    m.materials[0].blend_mode = BLENDMODE_SRCALPHA_ADD;
    m.materials[0].textures[0].flags = 0x20 | 0x4 | 0x8000;
    Load(m);
    // A material that gets no slot does not hold up preparation. The model becomes drawable, and
    // Render below answers true although it submits nothing for that material.
    ASSERT_TRUE(model.IsDrawable());
    EXPECT_EQ(model.vraner[0], 0u);
    const EngineMaterial& after = *EngineMaterialManager::GetMaterial(0);
    EXPECT_EQ(std::memcmp(&after.rstate, &before.rstate, sizeof(before.rstate)), 0);
    EXPECT_EQ(after.pixel_shader_handle, before.pixel_shader_handle);
    Frame();
    EXPECT_TRUE(model.Render(camera.mView, At(0, 0, 5), camera, nullptr, nullptr, 0));
    EXPECT_TRUE(Of(0).empty());
    Scene::End(false);
    // The filler registrations used up the slots, so the system is started afresh. The renderer is
    // selected again after that, in the same order as in SetUp.
    VRANERS::AppInit(&KESTRA::GlobalAllocator::GetSingleton());
    VRANERS::SetpRenderer(&gVranerRender_SC);
}

// The members of the draw family against the model's two primitives and its
// two copies: lights (none, one set, a soft-diffuse pair), fog of the
// fog-flagged primitive, the shower path and how copies go.
enum class Lit
{
    kNone,
    kOne,
    kPair,
};
enum class Path
{
    kRender,
    kFade,
    kFlat,
};
// What is expected beyond the base primitive of material 1: one list record for both copies, two
// separate records, or none.
enum class CopiesAs
{
    kList,
    kOneByOne,
    kNone,
};

// One row of the table: what a draw member should submit for DrawModel, and a call that adapts it.
// The call receives every argument that some member needs and forwards those its own member takes,
// so one test body can serve them all.
struct Member
{
    const char* name;
    Lit lit;
    bool fogged;
    Path path;
    CopiesAs copies;
    bool onlyType1; // only materials of type 1 (the first primitive's) are drawn
    std::function<bool(cModelRender&, const cMatrix& render, const cMatrix* bones, const cSceneLights&,
                       const Fogmap&, const cCamera&)>
        draw;
};

constexpr u32 kColour = 0x40808080u; // alpha below 128: the fade path where the colour decides

// Two patterns run through the rows. Members that take the lights by reference light the
// primitives as a pair, while those that take a pointer use one set, apart from RenderFogSkin.
// Copies go as a list in Render alone, one by one in the other unanimated members, and are left
// out by the rigid and skinned ones.
const Member kMembers[] = {
    {"Render", Lit::kOne, true, Path::kRender, CopiesAs::kList, false,
     [](cModelRender& m, const cMatrix& r, const cMatrix*, const cSceneLights& l, const Fogmap& f,
        const cCamera& c) { return m.Render(r, At(0, 0, 5), c, &l, &f, 0); }},
    {"RenderFade", Lit::kOne, false, Path::kFade, CopiesAs::kOneByOne, false,
     [](cModelRender& m, const cMatrix& r, const cMatrix*, const cSceneLights& l, const Fogmap&,
        const cCamera& c) { return m.RenderFade(r, At(0, 0, 5), c, &l, kColour, 0); }},
    {"RenderFadeFog", Lit::kOne, true, Path::kFade, CopiesAs::kOneByOne, true,
     [](cModelRender& m, const cMatrix& r, const cMatrix*, const cSceneLights& l, const Fogmap& f,
        const cCamera& c) { return m.RenderFadeFog(r, At(0, 0, 5), c, &l, kColour, f, 0); }},
    {"RenderLit", Lit::kPair, false, Path::kRender, CopiesAs::kOneByOne, false,
     [](cModelRender& m, const cMatrix& r, const cMatrix*, const cSceneLights& l, const Fogmap&,
        const cCamera& c) { return m.RenderLit(r, At(0, 0, 5), c, l, 0); }},
    {"RenderLitFade", Lit::kPair, false, Path::kFade, CopiesAs::kOneByOne, false,
     [](cModelRender& m, const cMatrix& r, const cMatrix*, const cSceneLights& l, const Fogmap&,
        const cCamera& c) { return m.RenderLitFade(r, At(0, 0, 5), c, l, kColour, 0); }},
    {"RenderFogLit", Lit::kPair, true, Path::kRender, CopiesAs::kOneByOne, false,
     [](cModelRender& m, const cMatrix& r, const cMatrix*, const cSceneLights& l, const Fogmap& f,
        const cCamera& c) { return m.RenderFogLit(r, At(0, 0, 5), c, l, f, 0); }},
    {"RenderFogLitFade", Lit::kPair, true, Path::kFade, CopiesAs::kOneByOne, false,
     [](cModelRender& m, const cMatrix& r, const cMatrix*, const cSceneLights& l, const Fogmap& f,
        const cCamera& c) { return m.RenderFogLitFade(r, At(0, 0, 5), c, l, kColour, f, 0); }},
    {"RenderFlat", Lit::kNone, false, Path::kFlat, CopiesAs::kOneByOne, false,
     [](cModelRender& m, const cMatrix& r, const cMatrix*, const cSceneLights&, const Fogmap&,
        const cCamera& c) { return m.RenderFlat(r, At(0, 0, 5), c, kColour, 0); }},
    {"RenderRigidAnimation", Lit::kOne, false, Path::kFade, CopiesAs::kNone, false,
     [](cModelRender& m, const cMatrix& r, const cMatrix* b, const cSceneLights& l, const Fogmap&,
        const cCamera& c) { return m.RenderRigidAnimation(r, b, c, &l, kColour, 0); }},
    {"RenderLitRigidAnimation", Lit::kPair, false, Path::kRender, CopiesAs::kNone, false,
     [](cModelRender& m, const cMatrix& r, const cMatrix* b, const cSceneLights& l, const Fogmap&,
        const cCamera& c) { return m.RenderLitRigidAnimation(r, b, c, l, 0); }},
    {"RenderFogRigidAnimation", Lit::kOne, true, Path::kFade, CopiesAs::kNone, false,
     [](cModelRender& m, const cMatrix& r, const cMatrix* b, const cSceneLights& l, const Fogmap& f,
        const cCamera& c) { return m.RenderFogRigidAnimation(r, b, c, &l, kColour, f, 0); }},
    {"RenderFogLitRigidAnimation", Lit::kPair, true, Path::kRender, CopiesAs::kNone, false,
     [](cModelRender& m, const cMatrix& r, const cMatrix* b, const cSceneLights& l, const Fogmap& f,
        const cCamera& c) { return m.RenderFogLitRigidAnimation(r, b, c, l, f, 0); }},
    {"RenderSkin", Lit::kOne, false, Path::kFade, CopiesAs::kNone, false,
     [](cModelRender& m, const cMatrix& r, const cMatrix* b, const cSceneLights& l, const Fogmap&,
        const cCamera&)
     {
         // The visibility test works on the matrix set here, so it must be the object's own before
         // the draw. RenderSkin, RenderFlatSkin and RenderFogSkin are called after this step,
         // while the two lit skin members are called without it.
         Culling::Object_CalcVisibility_SetMat(At(0, 0, 5));
         return m.RenderSkin(r, At(0, 0, 5), 0, &l, kColour, b, nullptr, m.bounds, 0);
     }},
    {"RenderLitSkin", Lit::kPair, false, Path::kRender, CopiesAs::kNone, false,
     [](cModelRender& m, const cMatrix& r, const cMatrix* b, const cSceneLights& l, const Fogmap&,
        const cCamera&) { return m.RenderLitSkin(r, At(0, 0, 5), 0, l, b, nullptr, m.bounds, 0); }},
    {"RenderLitFadeSkin", Lit::kPair, false, Path::kFade, CopiesAs::kNone, false,
     [](cModelRender& m, const cMatrix& r, const cMatrix* b, const cSceneLights& l, const Fogmap&,
        const cCamera&)
     { return m.RenderLitFadeSkin(r, At(0, 0, 5), 0, l, kColour, b, nullptr, m.bounds, 0); }},
    {"RenderFlatSkin", Lit::kNone, false, Path::kFlat, CopiesAs::kNone, false,
     [](cModelRender& m, const cMatrix& r, const cMatrix* b, const cSceneLights&, const Fogmap&,
        const cCamera&)
     {
         Culling::Object_CalcVisibility_SetMat(At(0, 0, 5));
         return m.RenderFlatSkin(r, At(0, 0, 5), 0, kColour, b, nullptr, m.bounds, 0);
     }},
    {"RenderFogSkin", Lit::kPair, true, Path::kFade, CopiesAs::kNone, false,
     [](cModelRender& m, const cMatrix& r, const cMatrix* b, const cSceneLights& l, const Fogmap& f,
        const cCamera&)
     {
         // RenderFogSkin has no parameter for the world matrix, so the object's place in the world
         // is given to the visibility test here.
         Culling::Object_CalcVisibility_SetMat(At(0, 0, 5));
         // The lights are passed by pointer, yet this row expects a pair: the soft-diffuse
         // primitive still gets a light reference of its own.
         return m.RenderFogSkin(r, 0, &l, kColour, f, b, nullptr, m.bounds, 0);
     }},
};

// A fog image as fog maps register theirs: the opaque kind on the FOG group's
// layer 9, the alpha-tested and transparent kinds on the props' priority
// layers 10 and 21, after everything of the props.
struct FogImage
{
    FogImage()
    {
        const short opaque = LayerManager::_Register_Material(-1, LayerManager::GROUP_DEFAULT_FOG, 9, 0, 0,
                                                              LayerManager::LT_OPAQUE, nullptr);
        const short tested = LayerManager::_Register_Material(-1, LayerManager::GROUP_DEFAULT_PROPS, 10, 0, 0,
                                                              LayerManager::LT_PRIORITY, nullptr);
        const short transparent = LayerManager::_Register_Material(-1, LayerManager::GROUP_DEFAULT_PROPS, 21,
                                                                   0, 0, LayerManager::LT_PRIORITY, nullptr);
        // The groups share the same three handles, so whichever group a draw picks, its fog lands
        // on a known material. The invalid kind repeats the opaque handle.
        for (auto& g : image.image)
        {
            g[FOG_IMAGE_OPAQUE] = opaque;
            g[FOG_IMAGE_ALPHATEST] = tested;
            g[FOG_IMAGE_TRANSPARENT] = transparent;
            g[FOG_IMAGE_INVALID] = opaque;
        }
    }
    ~FogImage()
    {
        // Three handles were registered, and group 0 holds them all. Going through every entry
        // would release the same handles repeatedly.
        for (short h : {image.image[0][0], image.image[0][1], image.image[0][2]})
        {
            (void)LayerManager::UnRegister_Material(h);
        }
    }
    // A fog map whose projection moves u by `shift` (0 or less: nothing in fog).
    Fogmap Map(f32 shift) const
    {
        Fogmap fog;
        fog.projection.BuildTranslation(cVector(shift, 0, 0, 1));
        fog.rgba = 0x80203040u;
        // The fog map points into this object, so the FogImage has to outlive the maps made from
        // it and the frames that draw with them.
        fog.fogmap_image = &image;
        return fog;
    }
    FogMap_Image image{};
};

// Adds the table row as a parameter to the fixture, so each row becomes a test of its own with a
// fresh scene and model.
class DrawMembers : public ModelDraw, public ::testing::WithParamInterface<Member>
{
};

TEST_P(DrawMembers, FollowTheFamilysTable)
{
    const Member& mb = GetParam();
    Load(DrawModel());
    ASSERT_TRUE(model.IsDrawable());
    FogImage fogImage;
    // A shift of 10 puts the whole model in fog. A record without fog then shows how the member
    // behaves and not where the map ends.
    Fogmap fog = fogImage.Map(10.0f);
    cSceneLights lights;
    lights.Begin();
    lights.m_SoftDiffuse = 0.0f;
    lights.m_AmbientColour.Set(0.5f, 0.5f, 0.5f, 1.0f);
    // One bone per sub-model for the rigid members; a palette for the skins.
    const cMatrix bones[1] = {At(0, 0, 5)};
    Frame();
    // Model to view: the instance is placed 5 units in front of the camera, then seen through it.
    const cMatrix render = At(0, 0, 5) * camera.mView;
    ASSERT_TRUE(mb.draw(model, render, bones, lights, fog, camera)) << mb.name;
    const Records a = Of(Base(0));
    const Records b = Of(Base(1));
    // Material 0 belongs to the first primitive alone, so every member must submit exactly one
    // record for it.
    ASSERT_EQ(a.size(), 1u) << mb.name;
    // Added to the one record of the second primitive, this gives 2 records for a list, 3 for
    // separate copies and 1 for members that skip copies.
    const u32 copyRecords = mb.copies == CopiesAs::kList ? 1u : (mb.copies == CopiesAs::kOneByOne ? 2u : 0u);
    // This case ends early because the checks further down read b[0], which does not exist when
    // the second primitive is not drawn.
    if (mb.onlyType1)
    {
        // The second primitive and the copies are of material type 0.
        EXPECT_TRUE(b.empty()) << mb.name;
        EXPECT_NE(a[0].flags & 0x2000u, 0u) << mb.name;
        Scene::End(false);
        return;
    }
    ASSERT_EQ(b.size(), 1u + copyRecords) << mb.name;
    if (mb.copies == CopiesAs::kList)
    {
        // The base primitive is submitted first, so the list comes second.
        EXPECT_TRUE(IsList(b[1])) << mb.name;
    }
    for (u32 i = 1; mb.copies == CopiesAs::kOneByOne && i < b.size(); ++i)
    {
        EXPECT_FALSE(IsList(b[i])) << mb.name;
        EXPECT_NE(b[i].matref1, b[0].matref1) << mb.name; // its own render matrix
    }
    // Lights: the soft-diffuse primitive (a) takes its own copy in a pair.
    const bool aLit = (a[0].flags & 0x4u) != 0;
    const bool bLit = (b[0].flags & 0x4u) != 0;
    EXPECT_EQ(aLit, mb.lit != Lit::kNone) << mb.name;
    EXPECT_EQ(bLit, mb.lit != Lit::kNone) << mb.name;
    if (mb.lit == Lit::kPair)
    {
        EXPECT_NE(a[0].litref1, b[0].litref1) << mb.name;
    }
    else if (mb.lit == Lit::kOne)
    {
        EXPECT_EQ(a[0].litref1, b[0].litref1) << mb.name;
    }
    // Fog: the fog-flagged primitive's record carries the multi-texture fog.
    const bool aFogged = (a[0].flags & 0x2000u) != 0 && a[0].matref6 != 0;
    EXPECT_EQ(aFogged, mb.fogged) << mb.name;
    // The second primitive has no fog flag in the block, so even a fogging member leaves its
    // record plain.
    EXPECT_EQ((b[0].flags & 0x2000u) != 0, false) << mb.name;
    if (aFogged)
    {
        EXPECT_EQ(a[0].rgba2, fog.rgba) << mb.name;
    }
    // The path: the fade colour (with no lights) or the flat colour.
    switch (mb.path)
    {
    case Path::kFlat:
        EXPECT_NE(b[0].flags & 0x8u, 0u) << mb.name;
        break;
    case Path::kFade:
        if (!bLit)
        {
            EXPECT_EQ(b[0].rgba, kColour) << mb.name;
        }
        break;
    case Path::kRender:
        // The mask joins two bits, 0x800 and 0x8. The first goes with a plain record colour on the
        // fade path, the second with flat drawing, and the normal path sets neither.
        EXPECT_EQ(b[0].flags & 0x808u, 0u) << mb.name;
        break;
    }
    Scene::End(false);
}

// GoogleTest finds this through the namespace of the type. Without it a failing case would be
// printed as the raw bytes of the row.
void PrintTo(const Member& m, std::ostream* os)
{
    *os << m.name;
}

// The suffix of a test name must be unique and made of letters, digits or underscores, so new rows
// in the table need names of that kind.
INSTANTIATE_TEST_SUITE_P(Family, DrawMembers, ::testing::ValuesIn(kMembers),
                         [](const ::testing::TestParamInfo<Member>& p) { return std::string(p.param.name); });

TEST_F(ModelDraw, ASkinColourAlphaBelow128TakesTheFadePath)
{
    Load(DrawModel());
    // The two values lie on either side of the limit: 127 gives the colour 0x7F405060, which
    // fades, and 128 gives 0x80405060, which does not.
    for (const u32 alpha : {127u, 128u})
    {
        Frame();
        const u32 colour = (alpha << 24) | 0x00405060u;
        Culling::Object_CalcVisibility_SetMat(At(0, 0, 5));
        // No lights are passed, so the record keeps a plain colour that can be compared. The
        // palette is null too.
        ASSERT_TRUE(model.RenderSkin(At(0, 0, 5) * camera.mView, At(0, 0, 5), 0, nullptr, colour, nullptr,
                                     nullptr, model.bounds, 0));
        const Records b = Of(Base(1));
        ASSERT_EQ(b.size(), 1u);
        // The fade path colours the unlit record with the colour given.
        EXPECT_EQ((b[0].flags & 0x800u) != 0 && b[0].rgba == colour, alpha == 127) << alpha;
        Scene::End(false);
    }
}

TEST_F(ModelDraw, ABlendShapeIsAppliedToAFrameCopyAboveAWeightOfOneHundredth)
{
    Load(ModelTest::RichModel());
    // Walks down to the stored primitive: sub-model, first level of detail, then primitive 1. The
    // same primitive's header is found through layout.headers[1] as the address to compare with.
    const FileGeomModelGroup group = model.GetModel();
    const FileGeomLODGroup g = ModelFile::Resolve(model.GetImage(), group.submodel(), 0);
    const FileGeom level = ModelFile::Resolve(model.GetImage(), g.lod(), 0);
    const FilePrim shaped = ModelFile::Resolve(model.GetImage(), level.prim(), 1);
    const u8* index = block.data() + layout.morphTargetIndex;
    const u8* stored = block.data() + layout.headers[1];
    // The blended copy is made in the memory of the current frame, so a frame has to be open.
    Frame();
    float weights[128] = {};
    // Shape 0 of the primitive is morph target index[1 + 0] = 1.
    for (const float w : {0.0f, 0.01f, 0.011f, -0.02f})
    {
        weights[1] = w;
        const PRIMITIVE_HEADER* drawn = model.ApplyBlendshapePrimitive(shaped, weights, index);
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(reinterpret_cast<const u8*>(drawn) == stored, std::fabs(w) <= 0.01f) << w;
    }
    // Without a morph-target table the stored primitive is drawn.
    weights[1] = 1.0f;
    // The weight is 1 here, far above the limit, so it is the missing table alone that leads back
    // to the stored primitive.
    EXPECT_EQ(reinterpret_cast<const u8*>(model.ApplyBlendshapePrimitive(shaped, weights, nullptr)), stored);
    Scene::End(false);
}

TEST_F(ModelDraw, RenderDrawsAllVisibleCopiesAsOneListAndInvisibleOnesNot)
{
    using namespace RpmWriter;
    Model m;
    ASSERT_TRUE(Demo("field", m));
    const Level field = m.groups[0].levels[0];
    // 256 copies on a grid in front of the camera.
    Level level = field;
    level.copyMatrices.clear();
    level.copyBounds.clear();
    level.instancePrims[0].perCopy.clear();
    // Sixteen columns by sixteen rows, 0.4 apart, from -3.2 to 2.8 in both directions. Copy 17,
    // for example, is in column 1 and row 1, at (-2.8, -2.8). The bounds are 0.2 wide, so
    // neighbours do not overlap.
    for (int i = 0; i < 256; ++i)
    {
        const f32 x = -3.2f + 0.4f * static_cast<f32>(i % 16);
        const f32 y = -3.2f + 0.4f * static_cast<f32>(i / 16);
        level.copyMatrices.push_back(At(x, y, 0));
        level.copyBounds.push_back(Box(x - 0.1f, y - 0.1f, -0.1f, x + 0.1f, y + 0.1f, 0.1f));
        level.instancePrims[0].perCopy.push_back(field.instancePrims[0].perCopy[0]);
    }
    level.bounds = Box(-4, -4, -1, 4, 4, 1);
    m.groups[0].levels = {level};
    m.groups[0].bounds = level.bounds;
    // A second sub-model: drawn whether or not the first one's copies are seen.
    m.groups.push_back(m.groups[0]);
    // The second sub-model keeps the ground primitive and loses its copies, so exactly one more
    // record is expected from it.
    m.groups[1].levels[0].instancePrims.clear();
    m.groups[1].levels[0].copyMatrices.clear();
    m.groups[1].levels[0].copyBounds.clear();
    m.bounds = level.bounds;
    Load(m);
    Frame();
    ASSERT_TRUE(model.Render(At(0, 0, 20) * camera.mView, At(0, 0, 20), camera, nullptr, nullptr, 0));
    Records r = Of(Base(0));
    ASSERT_EQ(r.size(), 3u); // two grounds and one list
    // Records follow the order of the sub-models: the first ground, the list of its copies, then
    // the second ground. The list is therefore record 1.
    const u8* list = static_cast<const u8*>(OSConsoleToHost(r[1].prim));
    ASSERT_EQ(list[0], 'M');
    // The count is a big-endian 16-bit number at offset 2. The value 256 does not fit in one byte,
    // so this also shows that the full width is used.
    EXPECT_EQ(Bytes::LoadBE16(list + 2), 256u);
    Scene::End(false);
    // The copies' bounds moved out of sight: no instance primitive, the next
    // sub-model still drawn.
    std::vector<u8> moved(block.data(), block.data() + block.size());
    model.Clean();
    for (int i = 0; i < 256; ++i)
    {
        // The word at offset 52 of the level holds the console address of the copies' bounds.
        // Subtracting the block's own console address turns it into an offset into the block. A
        // bound takes 32 bytes, so copy 3 begins 96 bytes in.
        const u32 at =
            Bytes::LoadBE32(block.data() + layout.levels[0][0] + 52) - OSHostToConsole(block.data()) + 32 * i;
        // A bound is two corners of 16 bytes, and byte 8 of a corner is its z. Moving both to -500
        // puts the box behind the camera even after the model is placed at z = 20.
        for (u32 c : {0u, 16u})
        {
            Bytes::StoreBE32(block.data() + at + c + 8, Bytes::FloatToBits(-500.0f));
        }
    }
    model.Init("draw", nullptr, 0, cModelRender::eTYPE_NORMAL, false);
    // The block is not loaded again: its addresses are already relocated, and the bounds just
    // written must be used as they are.
    model.BuildModel(block.data(), block.size(), "draw", nullptr);
    Frame();
    ASSERT_TRUE(model.Render(At(0, 0, 20) * camera.mView, At(0, 0, 20), camera, nullptr, nullptr, 0));
    r = Of(Base(0));
    ASSERT_EQ(r.size(), 2u);
    // Both remaining records are the grounds. Culling the first sub-model's copies did not stop
    // the draw before the second sub-model.
    EXPECT_FALSE(IsList(r[0]) || IsList(r[1]));
    Scene::End(false);
}

TEST_F(ModelDraw, RenderFadeFogDrawsOnlyTypeOneMaterialsAndStillAnswersTrue)
{
    RpmWriter::Model m;
    ASSERT_TRUE(RpmWriter::Demo("sign", m)); // three materials of type 0
    Load(m);
    FogImage fogImage;
    const Fogmap fog = fogImage.Map(10.0f);
    Frame();
    // quirk: nothing is drawn, and the answer is true.
    EXPECT_TRUE(
        model.RenderFadeFog(At(0, 0, 5) * camera.mView, At(0, 0, 5), camera, nullptr, 0x40808080u, fog, 0));
    for (u32 i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(Of(Base(i)).empty()) << i;
    }
    // The same model in the same place and frame, drawn without fog. The single record a material
    // shows that the empty result above comes from the material type and not from culling.
    EXPECT_TRUE(model.RenderFade(At(0, 0, 5) * camera.mView, At(0, 0, 5), camera, nullptr, 0x40808080u, 0));
    for (u32 i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Of(Base(i)).size(), 1u) << i;
    }
    Scene::End(false);
}

TEST_F(ModelDraw, RenderFogsWhereTheFogMapReachesAndRenderFogLitWhereverTheFlagIs)
{
    Load(DrawModel());
    FogImage fogImage;
    cSceneLights lights;
    lights.Begin();
    lights.m_SoftDiffuse = 0.0f;
    lights.m_AmbientColour.Set(0.5f, 0.5f, 0.5f, 1.0f);
    // A shift of 10 puts the model in fog and -10 takes it out. Render follows the map and drops
    // the fog flag for -10, whereas RenderFogLit keeps it in both cases.
    for (const f32 shift : {10.0f, -10.0f})
    {
        const Fogmap fog = fogImage.Map(shift);
        Frame();
        ASSERT_TRUE(model.Render(At(0, 0, 5) * camera.mView, At(0, 0, 5), camera, nullptr, &fog, 0));
        const Records render = Of(Base(0));
        Scene::End(false);
        // A new frame for the second member, because records add up within a frame and the two
        // results would otherwise be in one list.
        Frame();
        ASSERT_TRUE(model.RenderFogLit(At(0, 0, 5) * camera.mView, At(0, 0, 5), camera, lights, fog, 0));
        const Records lit = Of(Base(0));
        Scene::End(false);
        ASSERT_EQ(render.size(), 1u);
        ASSERT_EQ(lit.size(), 1u);
        EXPECT_EQ((render[0].flags & 0x2000u) != 0, shift > 0) << shift;
        EXPECT_NE(lit[0].flags & 0x2000u, 0u) << shift;
    }
}

TEST_F(ModelDraw, ReceiversDrawTheirBasePrimitivesWithTheShadowMaterialUnderItsProjection)
{
    Load(DrawModel());
    const short shadow = LayerManager::_Register_Material(-1, LayerManager::GROUP_DEFAULT_SHADOW, 8, 0, 0,
                                                          LayerManager::LT_OPAQUE, nullptr);
    // A hand-made projection: world x and z to the shadow texture.
    cMatrix shadowProj;
    // Read by rows, a world point gives u = 0.25x + 0.5, v = 0.25z + 0.5 and a third coordinate of
    // -y. The point (1, 2, -1), for example, goes to (0.75, 0.25, -2).
    shadowProj.SetAxisX(0.25f, 0, 0, 0);
    shadowProj.SetAxisY(0, 0, -1, 0);
    shadowProj.SetAxisZ(0, 0.25f, 0, 0);
    shadowProj.SetAxisW(0.5f, 0.5f, 0, 1);
    const cMatrix view = camera.mView;
    Frame();
    const cMatrix inst = At(0, 0, 5);
    // The shadow's bounds are in world space and run from z = 2 to 8, around the model placed at z
    // = 5.
    ASSERT_TRUE(model.RenderShadow(inst * view, inst, inst * shadowProj, shadow,
                                   RpmWriter::Box(-3, -3, 2, 3, 3, 8), 0x60303030u, nullptr));
    Records r = Of(shadow);
    ASSERT_EQ(r.size(), 2u); // the two base primitives
    for (const Scene::PrimitiveParameters& p : r)
    {
        EXPECT_EQ(p.rgba, 0x60303030u);
        // The mask is 0x8000, 0x40 and 0x8 together, and all three must be set. The bits of 0x2282
        // must all be clear, among them 0x2000, which the first primitive has in the block.
        EXPECT_EQ(p.flags & 0x8048u, 0x8048u);
        EXPECT_EQ(p.flags & 0x2282u, 0u); // the fog flag is cleared
    }
    // The second matrix is the model's shadow projection as the frame holds it.
    const u8* expected = reinterpret_cast<const u8*>(AddFrameMatrix(inst * shadowProj));
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(std::memcmp(OSConsoleToHost(r[0].matref2), expected, 48), 0);
    // Shadow bounds that miss the model: nothing.
    ASSERT_TRUE(model.RenderShadow(inst * view, inst, inst * shadowProj, shadow,
                                   RpmWriter::Box(10, 10, 10, 11, 11, 11), 0x60303030u, nullptr));
    // The count covers the whole frame, so an unchanged 2 means that the second call added
    // nothing, though it answered true.
    EXPECT_EQ(Of(shadow).size(), 2u);
    Scene::End(false);
    // Cast straight down onto world geometry (the model, seen from z -5): a
    // primitive or copy receives when its bottom is at or below the shadow's
    // top and it overlaps in x and z.
    camera.mPos.Set(0, 0, -5, 1);
    // RenderWorldVerticalShadow takes no instance matrix and the geometry stays at the origin, so
    // the camera steps back instead. Update has to run before Frame copies the camera's matrices.
    camera.Update();
    struct Row
    {
        f32 top;
        size_t records;
    };
    // The base primitives have their bottom at -1 and the copies at 1.2. A shadow top of 0.5
    // reaches the two primitives, 1.3 reaches the two copies as well, and -2 lies below
    // everything.
    for (const Row row : {Row{0.5f, 2}, Row{1.3f, 4}, Row{-2.0f, 0}})
    {
        Frame();
        ASSERT_TRUE(model.RenderWorldVerticalShadow(
            camera.mView, shadowProj, RpmWriter::Box(-3, -3, -3, 3, row.top, 3), shadow, 0x60303030u));
        EXPECT_EQ(Of(shadow).size(), row.records) << row.top;
        Scene::End(false);
    }
    short h = shadow;
    (void)LayerManager::UnRegister_Material(h);
}

TEST_F(ModelDraw, SilhouettesDrawTheLeastDetailedLevelFlatInOneColour)
{
    RpmWriter::Model m;
    ASSERT_TRUE(RpmWriter::Demo("tower", m));
    Load(m);
    const short fill = LayerManager::_Register_Material(-1, LayerManager::GROUP_DEFAULT_SHADOW, 8, 0, 0,
                                                        LayerManager::LT_OPAQUE, nullptr);
    Frame();
    ASSERT_TRUE(model.RenderSilhouette(camera.mView, fill, 0x11223344u, 0));
    // The silhouette is drawn with the given fill material in place of the model's own, so the
    // records are looked up under that handle.
    Records r = Of(fill);
    ASSERT_EQ(r.size(), 1u); // the far level's one box
    EXPECT_EQ(r[0].flags & 0x8038u, 0x8038u);
    EXPECT_EQ(r[0].rgba, 0x11223344u);
    const cMatrix bones[1] = {At(0, 0, 5)};
    ASSERT_TRUE(model.RenderSilhouetteRigidAnimation(camera.mView, bones, fill, 0));
    r = Of(fill);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].flags & 0x8028u, 0x8028u);
    // The rigid silhouette lacks the 0x10 bit that the plain one sets. It also takes no colour
    // argument, and its record has 0x80808080.
    EXPECT_EQ(r[1].flags & 0x10u, 0u);
    EXPECT_EQ(r[1].rgba, 0x80808080u);
    Scene::End(false);
    short h = fill;
    (void)LayerManager::UnRegister_Material(h);
}

// The shadows of animated models are their silhouettes: flattened onto the
// ground in the shadow's colour, or drawn into the active silhouette region;
// a rigidly animated model's through its sub-models' matrices, a skinned
// one's through its palette.
TEST_F(ModelDraw, AnimatedModelsShadowThroughTheirSilhouettes)
{
    RpmWriter::Model m;
    ASSERT_TRUE(RpmWriter::Demo("rigid", m));
    Load(m);
    ShadowRender* shadows = ShadowRender::GetSingleton();
    // Init comes before Frame, so that the fill materials exist when the frame updates the layer
    // mapping.
    ASSERT_EQ(shadows->Init(), eCALL_SUCCESS);
    Frame();
    sRenderView view;
    view.mRenderMat = camera.mView;
    const cMatrix world = At(0, 0, 5);
    // One matrix for each of the two sub-models. The skinned calls get a palette instead, whose
    // entries move nothing, so there the world matrix places the model.
    const cMatrix bones[2] = {At(0, 0, 5), At(0, 0.5f, 5)};
    const cMatrix palette[2] = {At(0, 0, 0), At(0, 0, 0)};
    const cVector overhead(0, 1, 0, 0);
    // Bones with a null palette and true select the rigid way. The second call swaps them: null
    // bones, a palette and false.
    shadows->RenderProjectedSkinnedGeometryShadow(view, overhead, model, world, m.bounds, bones, nullptr,
                                                  nullptr, 0, 0x40302010u, true);
    Records r = Of(shadows->GetGeometryShadowFill());
    ASSERT_EQ(r.size(), 2u); // a box a sub-model
    EXPECT_EQ(r[1].rgba, 0x40302010u);
    shadows->RenderProjectedSkinnedGeometryShadow(view, overhead, model, world, m.bounds, nullptr, palette,
                                                  nullptr, 0, 0x50505050u, false);
    r = Of(shadows->GetGeometryShadowFill());
    // Records add up over the frame, so the skinned draw brings the count from 2 to 4 and the last
    // record carries its colour.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[3].rgba, 0x50505050u);

    // Into the frame's silhouette region while one is active.
    ShadowRender::BeginFrame();
    const long view_region = region;
    cMatrix proj;
    proj.BuildIdentity();
    // From here until Destroy the object shadows go into the silhouette region and not into the
    // view.
    ASSERT_TRUE(shadows->Create(true, false));
    shadows->RenderObjectShadow(view, model, world, m.bounds, bones, nullptr, nullptr, 0, proj, true);
    shadows->RenderObjectShadow(view, model, world, m.bounds, nullptr, palette, nullptr, 0, proj, false);
    EXPECT_TRUE(shadows->Destroy());
    EXPECT_TRUE(Of(shadows->GetSilhouetteFill()).empty());
    // Of reads whichever region this member names, so it is pointed at the silhouette region for
    // one lookup and restored afterwards. Two sub-models drawn in two ways give the 4 records.
    region = shadows->GetSilhouetteRegion();
    r = Of(shadows->GetSilhouetteFill());
    EXPECT_EQ(r.size(), 4u);
    region = view_region;
    Scene::End(false);
    shadows->DeInit();
}

TEST_F(ModelDraw, ARigidSubModelIsLitOnTheSameSidesWithAndWithoutSpecularLight)
{
    // A rigidly animated sub-model on a turned bone, given world lights: with
    // a specular light its normals are turned into view space, and its
    // directional lights must follow them there.
    Load(DrawModel());
    ASSERT_TRUE(model.IsDrawable());
    cMatrix turn;
    turn.BuildRotateY(-0.9f);
    cMatrix tilt;
    tilt.BuildRotateX(0.5f);
    // Rotations first, translation last, so the sub-model turns about its own origin before it is
    // moved in front of the camera.
    const cMatrix bones[1] = {turn * tilt * At(0.2f, 0.1f, 5)};
    f32 lit[2][6] = {};
    for (u32 shiny : {0u, 1u})
    {
        cSceneLights lights;
        lights.Begin();
        lights.m_SoftDiffuse = 0.0f;
        lights.m_AmbientColour.Set(0.2f, 0.2f, 0.2f, 1.0f);
        lights.m_NumDirectionalLights = 1;
        lights.m_DirectionalLight[0].diffuse_colour.Set(1, 1, 1, 1);
        // A vector of length 1 with three components other than 0, so that no face is lit merely
        // because of an axis-aligned light.
        lights.m_DirectionalLight[0].direction.Set(0.6f, 0.48f, -0.64f, 0.0f);
        if (shiny != 0)
        {
            lights.m_NumSpecularLights = 1;
            cSceneLights::sSceneSpecularLight& s = lights.m_SpecularLight[0];
            s.diffuse_colour.Set(1, 1, 1, 1);
            s.direction.Set(0, 0, 1, 0);
            s.halfangle.Set(0, 0, 1, 0);
            s.shinyness = 8;
        }
        Frame();
        // The bone alone places the sub-model, so the plain view matrix is passed as the render
        // matrix.
        ASSERT_TRUE(model.RenderLitRigidAnimation(camera.mView, bones, camera, lights, 0));
        const Records b = Of(Base(1));
        ASSERT_FALSE(b.empty());
        ASSERT_NE(b[0].flags & 0x4u, 0u);
        for (u32 i = 0; i < 6; ++i)
        {
            // Read while the frame is still open, since the record refers to data that belongs to
            // it.
            lit[shiny][i] = ModelTest::DiffuseOfFace(b[0], ModelTest::kCubeFaces[i]);
        }
        Scene::End(false);
    }
    u32 litFaces = 0;
    for (u32 i = 0; i < 6; ++i)
    {
        // Diffuse light must not depend on whether a specular light is present. If normals and
        // directions ended up in different spaces, the two runs would light different faces.
        EXPECT_NEAR(lit[1][i], lit[0][i], 1e-4f) << "face " << i;
        litFaces += lit[0][i] > 0.2f ? 1u : 0u;
    }
    // The ambient level is 0.2, so anything brighter was reached by the directional light. Without
    // this check the comparison would also pass if that light were ignored in both runs.
    EXPECT_GE(litFaces, 2u);
}

TEST(ModelRender, TheLightingTransformNormalisesTheAxesOfAScaledMatrix)
{
    cMatrix m;
    m.BuildRotateY(0.5f);
    m.SetTrans(1, 2, 3);
    const cMatrix plain = cModelRender::InvertLightingTransform(m);
    EXPECT_FLOAT_EQ(plain.xa.x, m.xa.x);
    // For a pure rotation the transpose is the inverse, so entry z of the first axis equals entry
    // x of the third axis of the source.
    EXPECT_FLOAT_EQ(plain.xa.z, m.za.x); // transposed
    cMatrix scaled = m;
    // The three axes are scaled to length 3 and the translation is left as it was.
    for (cVector* axis : {&scaled.xa, &scaled.ya, &scaled.za})
    {
        axis->Set(axis->x * 3, axis->y * 3, axis->z * 3, 0);
    }
    const cMatrix r = cModelRender::InvertLightingTransform(scaled);
    for (const cVector* axis : {&r.xa, &r.ya, &r.za})
    {
        // A plain transpose of this matrix would have axes of length 3, so a length of 1 shows
        // that they were normalised. The operator % is the dot product.
        EXPECT_NEAR(std::sqrt(*axis % *axis), 1.0f, 1e-6f);
        EXPECT_EQ(axis->w, 0.0f);
    }
    // The translation's x is still the 1 that was set above: it is neither negated nor scaled.
    EXPECT_EQ(r.wa.x, 1.0f);
    EXPECT_EQ(r.wa.w, 1.0f);
}

} // namespace
