// Skinned models: the two-bone model through the asset manager, posed by a
// bone variable of the render-data bridge and drawn by the module pass into
// record-only frames; the checks of what a skin reads of its model block.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effects/Vraners/Vraner.h"
#include "foundation/core/ByteReader.h"
#include "foundation/memory/GlobalAllocator.h"
#include "foundation/memory/TarskSmallAlloc.h"
#include "foundation/modules/ModuleManager.h"
#include "platform/os/OSMemory.h"
#include "renderframework/FogMapRender.h"
#include "renderframework/LayerManager.h"
#include "renderframework/Lights.h"
#include "renderframework/Models/ModelAssetManager.h"
#include "renderframework/Models/ModelInstanceManager.h"
#include "renderframework/Models/ModelSkinManager.h"
#include "renderframework/Pruvo/PruvoModule.h"
#include "renderframework/RenderFrameWork.h"
#include "renderframework/ShadowRender.h"
#include "renderframework/Vraners/VranerRender_SC.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "tests/renderframework/ModelTestSupport.h"
#include "tests/renderframework/SkinTestSupport.h"
#include "tests/shadercore/SceneTestSupport.h"

namespace
{
using SM = cModelSkinManager;
using SkinTest::Translation;

// A palette entry as the processor reads it, back to its translation.
cVector EntryTranslation(u32 address)
{
    // The entry is read as big-endian words, four to a row, with the translation in the fourth
    // word of the first three rows: words 3, 7 and 11. The third is negated to undo the
    // processor's flipped z, so the result compares directly with a cMatrix's wa.
    const u8* p = static_cast<const u8*>(OSConsoleToHost(address));
    auto f = [p](u32 word) { return Bytes::BitsToFloat(Bytes::LoadBE32(p + 4 * word)); };
    return cVector(f(3), f(7), -f(11), 1.0f);
}

// Compares x, y and z to an absolute 1e-4 and leaves w out, so points (w of 1) and sizes (w of 0)
// can both be passed. A NaN in a compared component makes it false.
bool Near(const cVector& a, const cVector& b)
{
    return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f;
}

// Fixture that brings up the modules a skin needs. A test calls Load for a model, Bones for the
// variable, Pose on that writer, Make for the skin, then Frame, and reads Records while the scene
// is still open. Everything handed out stays owned by the fixture, which takes it down in
// dependency order.
class Skins : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KESTRA::GlobalAllocator& heap = KESTRA::GlobalAllocator::GetSingleton();
        SceneTest::StartScene();
        Scene::WaitRender(true);
        // Each ASSERT ends SetUp at the first failure, and the test body is then not run. The skin
        // manager comes last, after the asset, instance and variable modules its skins draw on.
        ASSERT_EQ(cModelAssetManager::GetSingleton()->Init(), eCALL_SUCCESS);
        cFogMapRender::GetSingleton()->Init();
        VRANERS::AppInit(&heap);
        VRANERS::SetpRenderer(&gVranerRender_SC);
        cModelRender::AppInit(&heap);
        // A static flag that outlives the test, so TearDown sets it back to true. With it false,
        // the checks that follow a frame do not depend on asynchronous preparation.
        cModelRender::gbShouldPrepareAsync = false;
        ASSERT_EQ(cModelInstanceManager::GetSingleton()->PreInit(&heap), eCALL_SUCCESS);
        ASSERT_TRUE(TarskSmallAlloc::Init(&heap, 65536, 4096));
        ASSERT_EQ(cPruvoModule::GetSingleton()->PreInit(&heap), eCALL_SUCCESS);
        ASSERT_EQ(skins->PreInit(&heap), eCALL_SUCCESS);
    }
    void TearDown() override
    {
        // Several tests stop with their last frame still open, and a failed ASSERT can leave one
        // open too. The scene has to be closed before the skins it drew are destroyed.
        if (Scene::in_scene.load())
        {
            Scene::End(false);
        }
        // Destroys the head until the list is empty, which relies on Destroy unlinking the skin.
        // Hidden skins sit in a list of their own and need the second loop.
        while (skins->GetSkins() != nullptr)
        {
            skins->Destroy(skins->GetSkins());
        }
        while (skins->GetHiddenSkins() != nullptr)
        {
            skins->Destroy(skins->GetHiddenSkins());
        }
        // The bone writers go while the variable module is still up, and the models are unloaded
        // only once no skin uses them. The modules below then shut down in the reverse of the
        // order SetUp started them.
        writers.clear();
        for (ModelTest::LoadedAsset& a : assets)
        {
            a.Unload();
        }
        skins->PostDeInit();
        cPruvoModule::GetSingleton()->PostDeInit();
        TarskSmallAlloc::DeInit();
        cModelInstanceManager::GetSingleton()->PostDeInit();
        ASSERT_EQ(cModelAssetManager::GetSingleton()->DeInit(), eCALL_SUCCESS);
        cModelRender::gbShouldPrepareAsync = true;
    }

    // Writes the model to bytes, lets the edit hook patch them, then loads the result. Passing a
    // layout gives the caller the offsets of the written block. A failed load ends only this
    // function, not the calling test.
    void Load(const std::string& name, const RpmWriter::Model& m, RpmWriter::Layout* layout = nullptr)
    {
        std::vector<u8> block = RpmWriter::Write(m, layout);
        // An unset std::function tests false, so tests that never assign the hook load the block
        // exactly as written.
        if (edit)
        {
            edit(block);
        }
        assets.emplace_back().Load(name, "Jx3", block);
        ASSERT_TRUE(assets.back().loaded);
    }
    // A skin of the file, on the node of the bone writer.
    cModelSkin* Make(const std::string& file, const char* node = SkinTest::kNode)
    {
        // The identifier is stored in the fixture so that the characters behind c_str() outlive
        // this call. A deque does not move its elements when it grows at the end, so earlier
        // pointers stay valid as more skins are made.
        identifiers.emplace_back(file);
        cModelSkin* skin = skins->Create(identifiers.back().c_str(), 0);
        // EXPECT rather than ASSERT, because a fatal assertion contains a plain return and cannot
        // be used in a function that returns a value.
        EXPECT_NE(skin, nullptr);
        skins->SetNode(skin, node, SkinTest::kBones, SkinTest::kBlends, t);
        return skin;
    }
    SkinTest::BoneWriter& Bones(const std::vector<const char*>& names = {"ROOT", "ARM1"},
                                const char* node = SkinTest::kNode, bool interpolated = true)
    {
        // Each writer lives on the heap behind its unique_ptr, so the returned reference survives
        // the vector reallocating when a test makes more writers.
        return *writers.emplace_back(std::make_unique<SkinTest::BoneWriter>(names, t, node, interpolated));
    }

    // One record-only frame of the module pass, the main view's camera at
    // the origin looking down +z.
    void Frame(bool shadows = false)
    {
        // The scene is left open on return, because Records reads the primitive lists of the frame
        // being built. The caller ends it with Scene::End before asking for another frame, or
        // leaves the last one to TearDown.
        ASSERT_TRUE(Scene::Begin());
        if (shadows)
        {
            ShadowRender::BeginFrame();
        }
        // The handle stored in the view is also what Records uses to find this frame's lists, so a
        // new region is created and made active before anything is drawn.
        view.mRegionHandle = RenderRegionManager::Create("skins", 0, 0, 640, 448, 0x36, -1, 7, 48, 800, 450);
        RenderRegionManager::SetActiveRenderRegion(view.mRegionHandle);
        LayerManager::UpdateLayerMapping();
        // Only the position of the fallback camera is replaced. With the camera at the origin, a
        // skin's z is its distance, which the shadow fade test depends on.
        sCameraUpdate record = cRenderFrameWork::FallbackCamera();
        record.Pos = cVector(0, 0, 0, 1);
        view.mViewType = RENDERVIEW_FULL;
        cRenderFrameWork::GetMe()->ViewInit(view, &record);
        view.mWorldIndex = 0;
        // Drawn at the same time t the writers and skins are given, so the poses are read at the
        // moment they were written for.
        cModuleManager::GetMe()->Render(view, t);
    }

    // The skinned records (or all) of the model's material in this frame's
    // region.
    std::vector<const Scene::PrimitiveParameters*> Records(const cModelSkinBase* skin,
                                                           bool skinned = true) const
    {
        // Finds the model's base material, then walks that material's primitive list in the
        // current region. The result is empty when the model has no vraner, the material handle is
        // negative, or nothing of the material was drawn in the region.
        std::vector<const Scene::PrimitiveParameters*> out;
        const cModelRender& model = skin->mModel;
        if (model.vraner == nullptr)
        {
            return out;
        }
        const short material = EngineHandle(VRANERS::GetBaseMaterial(model.vraner[0]));
        const long r = view.mRegionHandle;
        // The mask has one bit per region. It is tested before the list head is touched, since the
        // head is used only when this frame's region is marked for the material.
        if (material < 0 || (Scene::RenderRegionList_MaterialMask[material] & (1u << r)) == 0)
        {
            return out;
        }
        // Links are console addresses and 0 ends the list, so each is translated before it is
        // followed. The cap of 1000 results keeps a list that loops on itself from hanging the
        // test.
        for (const Scene::PrimitiveParameters* p = RenderRegionManager::PrimitiveList_list[r].start[material];
             p != nullptr && out.size() < 1000;
             p = p->next != 0 ? static_cast<const Scene::PrimitiveParameters*>(OSConsoleToHost(p->next))
                              : nullptr)
        {
            // Bit 0 of the flags marks a record that draws through a palette. Rigid skins and
            // their sub-models produce records without it, which is why callers can ask for all of
            // them.
            if (!skinned || (p->flags & 0x01u) != 0)
            {
                out.push_back(p);
            }
        }
        return out;
    }

    SM* skins = SM::GetSingleton();
    const cTime t = cTime::FromMs(100);
    // Deques here and below, so that adding an asset or an identifier leaves references to the
    // earlier ones valid.
    std::deque<ModelTest::LoadedAsset> assets;
    std::deque<SkinTest::Identifier> identifiers;
    std::vector<std::unique_ptr<SkinTest::BoneWriter>> writers;
    // Applied by every Load once set, so a test that assigns it must replace it before loading a
    // different block.
    std::function<void(std::vector<u8>&)> edit;
    sRenderView view;
};

TEST(SkinBoneNames, AreMatchedInTheVariablesSpelling)
{
    // The key is upper case and keeps letters, digits and underscores; hyphens, dots, spaces,
    // brackets and bytes outside ASCII are dropped. The 36-character name is cut to 31, its first
    // 26 letters and 5 digits.
    const struct
    {
        const char* model;
        const char* key;
    } cases[] = {
        {"Arm-1", "ARM1"},
        {"spine_02", "SPINE_02"},
        {"l.hand (twist)", "LHANDTWIST"},
        {"", ""},
        {"abcdefghijklmnopqrstuvwxyz0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"},
        {"\xC3\xA9t\xC3\xA9", "T"},
    };
    for (const auto& c : cases)
    {
        // One more than the name length, for the terminating zero.
        char key[ModelSkin::kNameLength + 1];
        ModelSkin::BoneKey(c.model, key);
        EXPECT_STREQ(key, c.key) << c.model;
    }
}

TEST_F(Skins, TwoBonesPoseTheirPartsThroughThePalette)
{
    Load("demo_skin", SkinTest::TwoBoneModel());
    SkinTest::BoneWriter& bones = Bones();
    const cMatrix at = Translation(0.5f, -0.5f, 5.0f);
    bones.Pose(at, SkinTest::Posed(at, 0.5f));
    cModelSkin* skin = Make("demo_skin");
    // Being drawable is the model's own check and comes before the skin's. It is fatal here
    // because the records below would mean nothing without it.
    ASSERT_TRUE(skin->mModel.IsDrawable());
    EXPECT_EQ(skin->mLightingType, SM::eNONE); // the model is not lit
    EXPECT_EQ(skin->mLightSet, u32{cLight::LIGHTSET_PEOPLE | cLight::LIGHTSET_CREATURE});
    Frame();
    EXPECT_TRUE(skins->IsBoneRemapValid(skin));
    EXPECT_EQ(skin->mMismatchFlag, 0u) << "lower case and the hyphen are matched";
    // Bone 1 of the model, spelled "Arm-1", resolves to slot 1 of the variable, spelled "ARM1".
    // The remap goes from the model's bone index to the variable's.
    EXPECT_EQ(skin->mIdxRemap[1], 1u);
    EXPECT_EQ(skins->GetCollected(), 1u);
    // The silhouettes draw the same lists: a palette of two covers them.
    EXPECT_TRUE(skin->mLayout.SilhouetteFits(2));
    EXPECT_FALSE(skin->mLayout.SilhouetteFits(1));
    const auto records = Records(skin);
    // Fatal, because the two records are indexed below.
    ASSERT_EQ(records.size(), 2u);
    // Both parts share one palette; entry j is bone j seen from the camera
    // (the view's render matrix at the origin looking down +z is the
    // identity here but for the processor's negated z).
    EXPECT_EQ(records[0]->matref3, records[1]->matref3);
    const cMatrix render = view.mRenderMat;
    const std::vector<cMatrix> posed = SkinTest::Posed(at, 0.5f);
    const cModelRender& model = skin->mModel;
    const SBoneMapping map = ModelFile::Resolve(model.GetImage(), model.GetModel().pBoneMap());
    for (u32 j = 0; j < 2; ++j)
    {
        // Matrices compose left to right: model space to bone space, the posed bone in the world,
        // then the view. Swapping any two would move the translation. Entries are 64 bytes apart,
        // so entry 1 is read at matref3 + 64.
        const cMatrix expected = map.aModel2Bone(j) * posed[j] * render;
        EXPECT_TRUE(Near(EntryTranslation(records[0]->matref3 + 64 * j), expected.wa)) << "entry " << j;
    }
    // The clip bounds follow the bones: the turned arm's end lies inside.
    const cVector tip = (Translation(0, 1.0f, 0) * posed[1]).wa;
    // The bounds are held in the space of the clip location, so the world-space tip is carried
    // back through its inverse before the test.
    EXPECT_TRUE(skin->mCurrClipBounds.contains(skin->mCurrClipLocation.Invert4x3().Apply(tip)));
}

TEST_F(Skins, BonesTheVariableDoesNotHoldTakeBoneZero)
{
    Load("demo_skin", SkinTest::TwoBoneModel());
    // One bone in the variable; its count claims far more than it holds.
    // Not interpolated: the count reaches the skin as written.
    SkinTest::BoneWriter& bones = Bones({"ROOT"}, SkinTest::kNode, false);
    const cMatrix at = Translation(0, 0, 6);
    // The variable has room for a single bone while the count written is 1000. Trusting the count
    // would read far past the variable's end.
    bones.Pose(at, {at}, 1000);
    cModelSkin* skin = Make("demo_skin");
    Frame();
    EXPECT_EQ(skin->BoneCount(), 1u) << "the count is held to the variable";
    EXPECT_NE(skin->mMismatchFlag, 0u) << "ARM1 is not in the variable";
    const auto records = Records(skin);
    ASSERT_EQ(records.size(), 2u);
    const cVector base = EntryTranslation(records[0]->matref3);
    const cVector arm = EntryTranslation(records[0]->matref3 + 64);
    EXPECT_TRUE(Near(base, (at * view.mRenderMat).wa));
    // The arm falls back to bone zero's pose but keeps its own model-to-bone offset. With the root
    // at (0, 0, 6) the root entry comes out at (0, 0, 6) and the arm at (0, -0.5, 6).
    EXPECT_TRUE(Near(arm, (Translation(0, -0.5f, 0) * at * view.mRenderMat).wa));
}

// The checks of what a skin reads of its block: each edit leaves a block
// the model check takes, and the skin refuses the level and draws nothing.
TEST_F(Skins, ABoneMapASkinCannotReadIsNotDrawn)
{
    // A case breaks either the model before it is written or the finished bytes afterwards, for
    // faults the writer would not produce itself. An empty hook is skipped, so the sound case runs
    // the same path unharmed.
    struct Case
    {
        const char* name;
        std::function<void(RpmWriter::Model&)> model;
        std::function<void(std::vector<u8>&, const RpmWriter::Layout&)> block;
        ModelSkin::eFault fault;
    };
    const Case cases[] = {
        {"sound", {}, {}, ModelSkin::eFault::kNone},
        {"bone list past the palette",
         [](RpmWriter::Model& m) {
             // The list begins with its length, so this is two entries, 1 and 2. The palette holds
             // two matrices, numbered 0 and 1, which puts the second entry one past the end.
             m.groups[1].levels[0].prims[0].bone_ref = {2, 1, 2};
         },
         {},
         ModelSkin::eFault::kBoneListIndex},
        {"palette of one for two lists",
         [](RpmWriter::Model& m) { m.boneMap.paletteSizeForLOD[0] = 1; },
         {},
         ModelSkin::eFault::kBoneListIndex},
        {"no palette table",
         {},
         [](std::vector<u8>& b, const RpmWriter::Layout& l) { RpmWriter::Put32(b, l.boneMap + 20, 0); },
         ModelSkin::eFault::kPaletteTable},
        {"multi-bone entry without its tables",
         [](RpmWriter::Model& m)
         {
             // A palette value at or above the bone count names a multi-bone entry. With two
             // bones, 2 is the first of them, and this model claims one without supplying its
             // index and weight tables.
             m.boneMap.multiBones = 1;
             m.boneMap.palette = {0, 2};
         },
         {},
         ModelSkin::eFault::kMultiBoneTables},
    };
    SkinTest::BoneWriter& bones = Bones();
    const cMatrix at = Translation(0, 0, 6);
    bones.Pose(at, SkinTest::Posed(at, 0.0f));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RpmWriter::Model m = SkinTest::TwoBoneModel();
        if (c.model)
        {
            c.model(m);
        }
        RpmWriter::Layout layout;
        (void)RpmWriter::Write(m, &layout);
        // The hook captures the case and layout of this pass by reference, so it is good only for
        // the Load below. The layout was filled by the write just before, since the patch needs
        // its offsets.
        edit = [&](std::vector<u8>& b)
        {
            if (c.block)
            {
                c.block(b, layout);
            }
        };
        // The count of loaded assets grows with each pass, which gives every case a file name of
        // its own.
        const std::string file = std::string("skin_") + std::to_string(assets.size());
        Load(file, m);
        cModelSkin* skin = Make(file);
        ASSERT_TRUE(skin->mModel.IsDrawable()) << "the model check takes the block";
        EXPECT_EQ(skin->mLayout.firstFault, c.fault);
        Frame();
        EXPECT_EQ(Records(skin).size(), c.fault == ModelSkin::eFault::kNone ? 2u : 0u);
        // The frame is closed and the skin destroyed within the pass, so the next case draws only
        // its own skin.
        Scene::End(false);
        skins->Destroy(skin);
    }
}

// Each morph target takes the weight of its name in the variable: 0 for a
// name the variable lacks or a weight past what the variable holds (its
// count claiming more), whatever an earlier read left there.
TEST_F(Skins, MorphTargetsTakeTheWeightsOfTheirNames)
{
    RpmWriter::Model m = SkinTest::TwoBoneModel();
    m.morphTargets = 3;
    m.morphTargetNames = {"smile", "blink", "wink"};
    Load("morph_skin", m);
    SkinTest::BoneWriter& bones = Bones();
    const cMatrix at = Translation(0, 0, 6);
    bones.Pose(at, SkinTest::Posed(at, 0.0f));
    // Against the model's smile, blink, wink this leaves out smile, adds an unrelated frown, and
    // puts blink first. Weights therefore have to be matched by name; matching by position would
    // give smile the 0.25.
    const char* const names[] = {"blink", "frown", "wink"};
    // The size is a 4-byte count and two 4-byte weights, although three names are declared. The
    // third name, wink, thus has a slot number but no stored value.
    cPruvoWriter* blends = PRUVO::WriterCreate(nullptr, SkinTest::kNode, SkinTest::kBlends,
                                               "cSkinBlendShapes", t, 4 + 4 * 2, false, true);
    PRUVO::WriterDefineArray(blends, "WEIGHTS", 3, "f32", names);
    cSkinBlendShapes written{};
    written.mCount = 3;
    written.mWeights[0] = 0.25f;
    written.mWeights[1] = 0.75f;
    PRUVO::WriterUpdateForTeleport(blends, &written, t);
    cModelSkin* skin = Make("morph_skin");
    // Sits in the slot wink maps to. If the reader used the slot without checking the held count,
    // wink would come out as 0.5 instead of 0.
    skin->mCurrAnimBlends.mWeights[2] = 0.5f; // as an earlier read may leave it
    Frame();
    ASSERT_EQ(Records(skin).size(), 2u);
    EXPECT_EQ(skin->mCurrAnimBlends.mCount, 2u) << "held to the variable";
    EXPECT_EQ(skin->mCurrBlends.mCount, 3u);
    EXPECT_EQ(skin->mCurrBlends.mWeights[0], 0.0f) << "smile: not in the variable";
    EXPECT_EQ(skin->mCurrBlends.mWeights[1], 0.25f) << "blink";
    EXPECT_EQ(skin->mCurrBlends.mWeights[2], 0.0f) << "wink: past what the variable holds";
    EXPECT_EQ(skin->mCurrBlends.mWeights[cModelSkinBase::kNoWeight], 0.0f);
    // This writer is not among the fixture's, so the test destroys it itself, after closing the
    // frame that read it.
    Scene::End(false);
    PRUVO::WriterDestroy(blends, t);
}

// The clip bounds sit at the clip bone: the model's bounds move by its
// model-to-bone translation, and the bones' own box is grown about them.
TEST_F(Skins, TheClipBoundsSitAtTheClipBone)
{
    RpmWriter::Model m = SkinTest::TwoBoneModel();
    // Lowers the root's model-to-bone translation by a quarter. The model's bounds run from y 0 to
    // 1.5, so at the clip bone they should run from -0.25 to 1.25, with x and z unchanged.
    m.boneMap.model2bone[0] = Translation(0, -0.25f, 0);
    Load("moved_skin", m);
    SkinTest::BoneWriter& bones = Bones();
    const cMatrix at = Translation(0, 0, 6);
    bones.Pose(at, SkinTest::Posed(at, 0.0f));
    cModelSkin* skin = Make("moved_skin");
    Frame();
    // The expected numbers hold only if bone 0 is the clip bone, since its matrix is the one
    // changed above.
    ASSERT_EQ(skin->mClipNodeIndex, 0u);
    const cBound& b = skin->mCurrClipBounds;
    EXPECT_TRUE(Near(b.min, cVector(-0.5f, -0.25f, -0.5f, 0))) << "the model's foot moved down";
    EXPECT_TRUE(Near(b.max, cVector(0.5f, 1.25f, 0.5f, 0)));
}

// The shadow level fades from 0.9 of the shadow distance to none at it, the
// same each frame.
TEST_F(Skins, TheShadowLevelFadesWithTheDistance)
{
    Load("demo_skin", SkinTest::TwoBoneModel());
    // Not interpolated: each pose is read as soon as it is written.
    SkinTest::BoneWriter& bones = Bones({"ROOT", "ARM1"}, SkinTest::kNode, false);
    cModelSkin* skin = Make("demo_skin");
    const f32 far = g_ShadowCullDistance;
    // Between this and the full distance the level falls linearly in the squared distance. At 0.96
    // the fraction is (0.9216 - 0.81) / (1 - 0.81), about 0.587, so the level is about 0.413
    // whatever the shadow distance is.
    const f32 near = 0.9f * far;
    const struct
    {
        f32 distance;
        f32 level;
    } cases[] = {
        {0.5f * far, 1.0f},
        {near, 1.0f},
        {0.96f * far, 1.0f - (0.96f * 0.96f * far * far - near * near) / (far * far - near * near)},
        {far, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.distance);
        const cMatrix at = Translation(0, 0, c.distance);
        bones.Pose(at, SkinTest::Posed(at, 0.0f));
        // Two frames of one pose: a level that was scaled from its previous value would pass the
        // first frame and drift on the second.
        for (int frame = 0; frame < 2; ++frame)
        {
            Frame();
            ASSERT_EQ(skins->GetCollected(), 1u);
            EXPECT_NEAR(skin->mCurrShadowLevel, c.level, 1e-4f) << "frame " << frame;
            Scene::End(false);
        }
    }
}

TEST(SkinPalette, AMultiBoneEntryIsTheWeightedSumOfItsBones)
{
    RpmWriter::Model m = SkinTest::TwoBoneModel();
    m.boneMap.multiBones = 1;
    // A multi-bone entry takes four index and weight pairs, and unused pairs carry weight 0. The
    // palette's 2 is the first number past the two real bones and so selects this entry, while its
    // 1 is the plain arm bone.
    m.boneMap.multiIndex = {0, 1, 1, 1};
    m.boneMap.multiWeight = {0.25f, 0.75f, 0.0f, 0.0f};
    m.boneMap.palette = {2, 1};
    SceneTest::StartScene();
    ModelTest::ConsoleBlock block(RpmWriter::Write(m));
    ModelFile::sRefusal refusal;
    // The block is checked before any of its tables are resolved, and the refusal supplies the
    // message if it fails.
    ASSERT_TRUE(FileGeomModelHeader::Load(block.data(), block.size(), &refusal))
        << ModelFile::CheckText(refusal.mCheck);
    const Bytes::ConsoleImage image = ModelFile::Image(block.data(), block.size());
    const FileGeomModelHeader header(block.data());
    const FileGeomModelGroup group = ModelFile::Resolve(image, header.model());
    ModelSkin::sLayout layout;
    ModelSkin::Inspect(image, group, 1, layout);
    ASSERT_TRUE(layout.LevelOk(0));
    const SBoneMapping map = ModelFile::Resolve(image, group.pBoneMap());
    const cMatrix bones[2] = {Translation(4, 0, 0), Translation(0, 8, 0)};
    cMatrix entry;
    ASSERT_TRUE(ModelSkin::PaletteEntry(image, map, layout, 0, 0, bones, entry));
    // 0.25 of (4, 0, 0) plus 0.75 of (0, 8, 0) gives (1, 6, 0).
    EXPECT_TRUE(Near(entry.wa, cVector(1, 6, 0, 1)));
    ASSERT_TRUE(ModelSkin::PaletteEntry(image, map, layout, 0, 1, bones, entry));
    // The given matrices are used as they are. The arm's model-to-bone offset of -0.5 does not
    // show in the 8, so a caller has to fold it into the bone matrices first.
    EXPECT_TRUE(Near(entry.wa, cVector(0, 8, 0, 1)));
    EXPECT_FALSE(ModelSkin::PaletteEntry(image, map, layout, 0, 2, bones, entry)) << "past the palette";
    EXPECT_FALSE(ModelSkin::PaletteEntry(image, map, layout, 1, 0, bones, entry)) << "a level of no palette";
}

TEST_F(Skins, ClipScaleFadeAndLightingSettings)
{
    Load("demo_skin", SkinTest::TwoBoneModel());
    SkinTest::BoneWriter& bones = Bones();
    const cMatrix at = Translation(0, 0, 6);
    bones.Pose(at, SkinTest::Posed(at, 0.0f));
    cModelSkin* skin = Make("demo_skin");
    Frame();
    // Taken before the scale changes, as the baseline for the next frame. The scale should double
    // the size while leaving the centre where it was.
    const cVector plain = skin->mCurrClipBounds.size();
    const cVector centre = skin->mCurrClipBounds.center();
    Scene::End(false);

    skins->SetClipScale(skin, 2.0f);
    Frame();
    EXPECT_TRUE(Near(skin->mCurrClipBounds.size(), plain * 2.0f));
    EXPECT_TRUE(Near(skin->mCurrClipBounds.center(), centre));
    Scene::End(false);

    // Only eFLAT is taken.
    skins->SetLightingType(skin, SM::eNONE);
    // The skin is already eNONE, so the call above could not reveal a refusal. This one can: had
    // it been taken, the type would now be eLIT.
    skins->SetLightingType(skin, SM::eLIT);
    EXPECT_EQ(skin->mLightingType, SM::eNONE);

    // A fade that leaves no alpha is not collected at all.
    skins->SetFadeEnable(skin, true);
    // The level measures how much is faded away. At 0.999 a thousandth is left and the skin is
    // dropped during collection; at 0.5 half remains and it is collected again.
    skins->SetFadeLevel(skin, 0.999f);
    Frame();
    EXPECT_EQ(skins->GetCollected(), 0u);
    Scene::End(false);
    skins->SetFadeLevel(skin, 0.5f);
    Frame();
    EXPECT_EQ(skins->GetCollected(), 1u);
    Scene::End(false);

    // Hidden skins are not drawn; a null skin is ignored.
    skins->SetHiddenFlag(skin, 1);
    Frame();
    EXPECT_EQ(skins->GetCollected(), 0u);
    // The cast gives the null pointer the skin's type, where a bare nullptr would not say which
    // kind of skin is meant.
    skins->SetHiddenFlag(static_cast<cModelSkin*>(nullptr), 1);
    skins->SetFadeLevel(nullptr, 1.0f);
}

TEST_F(Skins, AtMost256SkinsAreDrawnInAView)
{
    Load("demo_skin", SkinTest::TwoBoneModel());
    SkinTest::BoneWriter& bones = Bones();
    const cMatrix at = Translation(0, 0, 6);
    bones.Pose(at, SkinTest::Posed(at, 0.0f));
    std::vector<cModelSkin*> made;
    // One more than the limit. All of them share one node, so a single bone variable poses every
    // skin and none is left out for lack of bones.
    for (u32 i = 0; i < 257; ++i)
    {
        made.push_back(Make("demo_skin"));
        ASSERT_NE(made.back(), nullptr);
    }
    Frame();
    EXPECT_EQ(skins->GetCollected(), 256u);
    // The list is newest first: the first skin made is the one left out.
    EXPECT_EQ(Records(made.back()).size(), 2u);
}

TEST_F(Skins, ASkinWithoutItsVariableIsSkipped)
{
    Load("demo_skin", SkinTest::TwoBoneModel());
    // Nothing writes bones on this node, so the skin exists and has a model but can neither be
    // collected nor build its remap.
    cModelSkin* skin = Make("demo_skin", "skins/nobody");
    Frame();
    EXPECT_EQ(skins->GetCollected(), 0u);
    EXPECT_FALSE(skins->IsBoneRemapValid(skin));
    // Names come from the model in its own spelling, not the matching key, and need no variable.
    // Wrapping one side in std::string compares the characters rather than the pointers. Index 2
    // is past the two bones and gives null.
    EXPECT_EQ(skins->GetBoneName(skin, 1), std::string("Arm-1"));
    EXPECT_EQ(skins->GetBoneName(skin, 2), nullptr);
    Scene::End(false);

    // A bone variable too small for the record's head is not read.
    cPruvoWriter* tiny =
        PRUVO::WriterCreate(nullptr, "skins/tiny", SkinTest::kBones, "cSkinBones", t, 8, true, true);
    // Eight bytes, exactly the size the variable was created with. The first word claims three
    // bones, but no matrix could follow it.
    const u32 head[2] = {3, 0};
    PRUVO::WriterUpdateForTeleport(tiny, head, t);
    (void)Make("demo_skin", "skins/tiny");
    // Both skins are alive now, the one without a variable and the one with too small a variable,
    // and neither may be collected.
    Frame();
    EXPECT_EQ(skins->GetCollected(), 0u);
    Scene::End(false);
    PRUVO::WriterDestroy(tiny, t);
}

// A hat on the arm's bone: one box at the arm's top, its own bone map naming
// only that bone.
RpmWriter::Model HatModel()
{
    RpmWriter::Model m;
    m.type = 4;
    m.flags = 1;
    const cBound box = RpmWriter::Box(-0.2f, 1.5f, -0.2f, 0.2f, 1.7f, 0.2f);
    m.bounds = box;
    m.textures = {"demo_hat"};
    m.materials = {RpmWriter::Material{}};
    const u32 faces[6] = {0xFFFF00FFu, 0x808000FFu, 0xFFFF00FFu, 0x808000FFu, 0xFFFF00FFu, 0x808000FFu};
    RpmWriter::Level level;
    level.bounds = box;
    RpmWriter::Prim prim;
    prim.bounds = box;
    prim.primitive = RpmWriter::BoxPrimitive(box, faces);
    // One entry, palette slot 0, which is the whole of the hat's palette.
    prim.bone_ref = {1, 0};
    level.prims.push_back(prim);
    level.base_prims = 1;
    RpmWriter::LodGroup g;
    g.bounds = box;
    g.levels.push_back(level);
    m.groups.push_back(g);
    m.hasBoneMap = true;
    // Spelled differently from the parent's "Arm-1" on purpose of the match: both reduce to the
    // key ARM1.
    m.boneMap.names = {"arm-1"};
    m.boneMap.parents = {0};
    // Brings the box's foot, at y 1.5 in the model, to the bone's origin, so in the bone's space
    // the box spans 0 to 0.2.
    m.boneMap.model2bone = {Translation(0, -1.5f, 0)};
    m.boneMap.palette = {0};
    m.boneMap.paletteSizeForLOD[0] = 1;
    return m;
}

TEST_F(Skins, SubordinatesFollowALitSkinsBonesAndNotARigidOnes)
{
    RpmWriter::Model lit = SkinTest::TwoBoneModel();
    // Makes the model lit, which the subordinate needs of its parent here; the eLIT check below
    // confirms it took effect.
    lit.flags = 1;
    Load("lit_skin", lit);
    Load("hat", HatModel());
    SkinTest::BoneWriter& bones = Bones();
    const cMatrix at = Translation(0, 0, 6);
    const std::vector<cMatrix> posed = SkinTest::Posed(at, 0.4f);
    bones.Pose(at, posed);
    cModelSkin* skin = Make("lit_skin");
    ASSERT_EQ(skin->mLightingType, SM::eLIT);
    identifiers.emplace_back("hat");
    // Created from its parent and never given a node, since its bones are read through the
    // parent's. The test destroys it itself at the end.
    cModelSkinSubordinate* hat = skins->CreateSubordinate(identifiers.back().c_str(), *skin, "hat");
    ASSERT_NE(hat, nullptr);
    ASSERT_TRUE(hat->mModel.IsDrawable());
    Frame();
    EXPECT_EQ(Records(skin).size(), 2u);
    const auto hatRecords = Records(hat);
    ASSERT_EQ(hatRecords.size(), 1u);
    EXPECT_TRUE(skins->IsBoneRemapValid(hat));
    // Bone 0 of the hat resolves to slot 1 of the parent's variable. A remap that used the hat's
    // own index would hang it on the root.
    EXPECT_EQ(hat->mIdxRemap[0], 1u) << "the hat's only bone is the parent's arm";
    const cMatrix expected = Translation(0, -1.5f, 0) * posed[1] * view.mRenderMat;
    EXPECT_TRUE(Near(EntryTranslation(hatRecords[0]->matref3), expected.wa));
    EXPECT_NE(hat->mBonePalettes.mBonePaletteRef, 0u);
    Scene::End(false);

    // Rigid: the parent draws a sub-model a bone, the hat not at all, and
    // the hat keeps no palette of the earlier frame for its silhouette.
    skins->SetRigidAnimationFlag(skin, 1);
    Frame();
    // Two records in all, one for each sub-model, and none with the skinned bit.
    EXPECT_EQ(Records(skin, false).size(), 2u);
    EXPECT_EQ(Records(skin).size(), 0u) << "no palette";
    EXPECT_EQ(Records(hat, false).size(), 0u);
    EXPECT_EQ(hat->mBonePalettes.mBonePaletteRef, 0u);
    Scene::End(false);

    // Fading: the hat is not drawn either, nor left a palette.
    skins->SetRigidAnimationFlag(skin, 0);
    // A normal frame in between gives the hat a palette again. Without it, the zero checked after
    // the fade could simply be left over from the rigid frame.
    Frame();
    EXPECT_NE(hat->mBonePalettes.mBonePaletteRef, 0u);
    Scene::End(false);
    skins->SetFadeEnable(skin, true);
    skins->SetFadeLevel(skin, 0.5f);
    Frame();
    EXPECT_EQ(Records(hat, false).size(), 0u);
    EXPECT_EQ(hat->mBonePalettes.mBonePaletteRef, 0u);
    Scene::End(false);

    // The parent's end detaches the hat.
    skins->Destroy(skin);
    EXPECT_EQ(hat->mpParent, nullptr);
    EXPECT_FALSE(skins->IsBoneRemapValid(hat));
    skins->Destroy(hat);
}

TEST_F(Skins, ARigidSkinNeedsABoneForEverySubModel)
{
    RpmWriter::Model rigid = SkinTest::TwoBoneModel();
    rigid.type = 3; // rigidly animated: one bone a sub-model
    Load("rigid_skin", rigid);
    // A third group against two bones, so the last sub-model has no bone to follow. The first
    // model was already written and loaded, so this change does not reach it, and push_back is
    // required to cope with an element of its own vector.
    rigid.groups.push_back(rigid.groups[1]);
    Load("rigid_short", rigid);
    SkinTest::BoneWriter& bones = Bones();
    const cMatrix at = Translation(0, 0, 6);
    bones.Pose(at, SkinTest::Posed(at, 0.3f));
    cModelSkin* sound = Make("rigid_skin");
    cModelSkin* shortOfBones = Make("rigid_short");
    EXPECT_TRUE(sound->mRigidAnimationFlag);
    EXPECT_EQ(shortOfBones->mLayout.firstFault, ModelSkin::eFault::kRigidBones);
    Frame();
    EXPECT_EQ(Records(sound, false).size(), 2u);
    // The short model is refused whole: even the two sub-models that do have bones are not drawn.
    EXPECT_EQ(Records(shortOfBones, false).size(), 0u);
}

TEST_F(Skins, OnlyALitSkinCastsAProjectedShadow)
{
    ShadowRender* shadows = ShadowRender::GetSingleton();
    ASSERT_EQ(shadows->Init(), eCALL_SUCCESS);
    RpmWriter::Model lit = SkinTest::TwoBoneModel();
    lit.flags = 1;
    Load("lit_skin", lit);
    Load("demo_skin", SkinTest::TwoBoneModel());
    SkinTest::BoneWriter& bones = Bones();
    const cMatrix at = Translation(0, 0, 6);
    bones.Pose(at, SkinTest::Posed(at, 0.3f));
    // A shadow-casting sun over both.
    cLightSettings& lights = cLights::GetSingleton()->world_lights;
    const u32 sun = lights.CreateLight();
    lights.SetDirectionalLight(sun, cVector(1.0f, 1.0f, 1.0f), cVector(-0.5f, 0.8f, -0.33f),
                               cLight::kFlagShadow);
    // Every light set is included, so a missing shadow cannot be put down to the sun not reaching
    // a skin.
    lights.GetLight(sun)->lightset = cLight::LIGHTSET_ALL;
    lights.GetLight(sun)->localmask_type = cLight::LOCALMASK_OFF;
    cLights::SetChanged(true);
    cModelSkin* unlit = Make("demo_skin");
    ASSERT_EQ(unlit->mLightingType, SM::eNONE);
    skins->SetShadowType(unlit, SM::ePROJECTED);
    // Drawn and refused silhouettes are added together, so an attempt counts whether or not the
    // shadow renderer had room for it.
    const u32 before = shadows->GetShadowCount() + shadows->GetRefusedSilhouettes();
    Frame(true);
    EXPECT_EQ(skins->GetCollected(), 1u);
    EXPECT_EQ(shadows->GetShadowCount() + shadows->GetRefusedSilhouettes(), before);
    Scene::End(false);

    cModelSkin* caster = Make("lit_skin");
    ASSERT_EQ(caster->mLightingType, SM::eLIT);
    skins->SetShadowType(caster, SM::ePROJECTED);
    Frame(true);
    EXPECT_EQ(skins->GetCollected(), 2u);
    // Both skins ask for a projected shadow and both are collected, yet the total rises by one:
    // the unlit skin still adds nothing.
    EXPECT_EQ(shadows->GetShadowCount() + shadows->GetRefusedSilhouettes(), before + 1)
        << "the lit skin's silhouette, drawn or refused";
    Scene::End(false);

    // A static skin's palette carries the shadow's block too: every entry
    // the origin, carried through the shadow's projection.
    caster->mAnimateFlag = false;
    Frame(true);
    const auto records = Records(caster);
    ASSERT_EQ(records.size(), 2u);
    cMatrix projected;
    shadows->GetProjectedXForm(&caster->mCurrShadowProj, &projected);
    for (u32 j = 0; j < 2; ++j)
    {
        // The shadow's block follows the two drawing entries in the same palette, so its entries
        // lie at 64 * 2 = 128 and 64 * 3 = 192 bytes. Both hold the same translation, as a static
        // skin has no separate bone poses.
        EXPECT_TRUE(Near(EntryTranslation(records[0]->matref3 + 64 * (2 + j)), (at * projected).wa))
            << "shadow entry " << j;
    }
    Scene::End(false);
    // The skins live on until TearDown, so they stop asking for shadows before the shadow renderer
    // is shut down. The sun is removed as well, because the light singleton outlasts the test.
    skins->SetShadowType(unlit, SM::eNOSHADOW);
    skins->SetShadowType(caster, SM::eNOSHADOW);
    lights.DestroyLight(sun);
    cLights::ClearChanged();
    shadows->DeInit();
}
} // namespace
