// The skinned render module: its skin's visibility, world frame, fade and
// blob shadow through the skin manager and the render-data bridge, and its
// script data. The skins' models are never loaded (the skins and their render
// data exist all the same).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "../ModuleTestSupport.h"
#include "charanim/ChrCntl.h"
#include "charanim/KZV.h"
#include "entities/KilnorMessage.h"
#include "entities/MessagePayloads.h"
#include "entities/modules/Animate/ModuleAnimateGeneric.h"
#include "entities/modules/ManagerEntityFader.h"
#include "entities/modules/ModuleEvents.h"
#include "entities/modules/Render/ModuleRender3DSkinned.h"
#include "foundation/memory/GlobalAllocator.h"
#include "renderframework/Models/ModelSkinManager.h"
#include "tests/charanim/CharacterImageWriter.h"
#include "tests/renderframework/Pruvo/PruvoTestSupport.h"

namespace
{

using namespace Entities;
using Edit = std::function<void(BlueprintModuleRender3DSkinned&)>;

// The fixture starts the small allocator, the render-data bridge and the skin manager around the
// world, then checks at the end that the modules gave back what they took from them. A test here
// thus also fails when a module leaves a skin or a bridge node behind.
class SkinnedModules : public ModuleTest::World
{
protected:
    void SetUp() override
    {
        World::SetUp();
        // The small allocator and the bridge share m_Heap. They start in this order and stop in
        // the reverse one, the bridge before the allocator.
        ASSERT_TRUE(TarskSmallAlloc::Init(&m_Heap, 65536, 4096));
        ASSERT_EQ(cPruvoModule::GetSingleton()->PreInit(&m_Heap), eCALL_SUCCESS);
        ASSERT_EQ(Skins()->PreInit(&KESTRA::GlobalAllocator::GetSingleton()), eCALL_SUCCESS);
        // The fader manager outlasts the world in TearDown, so it is still there while the
        // entities are deleted.
        m_Fader = std::make_unique<ManagerEntityFader>();
    }
    void TearDown() override
    {
        // Deleting the entities must come before the checks below, since it is what makes the
        // modules release their skins. The skin lists are read before the manager stops, and the
        // bridge's root before the bridge does.
        World::TearDown();
        m_Fader.reset();
        EXPECT_EQ(Skins()->GetSkins(), nullptr) << "the modules leave no skin";
        EXPECT_EQ(Skins()->GetHiddenSkins(), nullptr);
        (void)Skins()->PostDeInit();
        const cPruvoNode* root = PRUVO::GetRoot();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->mpChild, nullptr) << "the modules leave nothing in the bridge";
        cPruvoModule::GetSingleton()->PostDeInit();
        TarskSmallAlloc::DeInit();
    }
    static cModelSkinManager* Skins() { return cModelSkinManager::GetSingleton(); }

    // Makes a blueprint with a model id, lets `edit` change it, then creates an entity of the same
    // name at `at`. The edit runs last, so it can also clear the id; names must differ within a
    // test because each call adds a blueprint.
    ModuleRender3DSkinned* Skinned(const char* name, const Edit& edit = {},
                                   const cVector& at = cVector(0, 0, 0))
    {
        auto* blueprint =
            static_cast<BlueprintModuleRender3DSkinned*>(BlueprintModuleRender3DSkinned::Construct());
        blueprint->m_ModelId.m_Data[0] = 0x5150u;
        if (edit)
            edit(*blueprint);
        AddBlueprint(name, {blueprint});
        const u32 id = Create(name, name, at);
        return ModuleOf<ModuleRender3DSkinned>(id, KindOf::KINDOF_RENDER_3D_SKINNED);
    }
    // The module must have a skin: the pointer is followed unchecked, so this can't be used on one
    // made without a model id.
    static const cModelSkin& SkinOf(const ModuleRender3DSkinned& module)
    {
        return *module.m_SkinnedMesh.m_pSkin;
    }
    // Reads the shadow's matrix through the skin's own reader, the far end of what the module
    // writes into the bridge. The matrix is zeroed first, so a failed read can't pass for a placed
    // shadow.
    static cMatrix ShadowLocator(const ModuleRender3DSkinned& module)
    {
        cMatrix m;
        m.BuildZero();
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(PRUVO::ReaderUpdate(SkinOf(module).mpShadowLocatorReader, &m,
                                        KESTRA::Clocks::GetActiveGameClock()));
        return m;
    }

    // Backs the small allocator and the bridge, so it has to live until both have stopped.
    PruvoTest::HostAllocator m_Heap;
    std::unique_ptr<ManagerEntityFader> m_Fader;
};

} // namespace

TEST_F(SkinnedModules, TheSkinTakesTheBlueprintsSettingsUnderTheEntitysNode)
{
    ModuleRender3DSkinned* module = Skinned("Walker",
                                            [](BlueprintModuleRender3DSkinned& b)
                                            {
                                                b.m_RigidFlag = true;
                                                b.m_SpecularLevel = 3.9f;
                                                b.m_FogEnabled = false;
                                                b.m_ClipScale = 2.0f;
                                            });
    ASSERT_NE(module, nullptr);
    ASSERT_TRUE(module->m_SkinnedMesh.IsValid());
    const cModelSkin& skin = SkinOf(*module);
    EXPECT_TRUE(skin.mRigidAnimationFlag);
    EXPECT_EQ(skin.mSpecularLevel, 3) << "truncated";
    EXPECT_FALSE(skin.mFogEnable);
    EXPECT_EQ(skin.mClipScale, 2.0f);
    char node[kRenderDataNodeSize];
    // The expected name is built from the entity, 0 and the model id that Skinned() sets. The
    // module and its mesh must both carry it.
    RenderDataNodeName(module->GetEntity(), 0, 0x5150u, node);
    EXPECT_STREQ(module->GetSkinNodeName(), node);
    EXPECT_STREQ(module->m_SkinnedMesh.m_NodeName, node);
    EXPECT_FALSE(module->IsSkinLoaded());
    // The model lives inside the skin, so its address is available even though IsSkinLoaded() is
    // false.
    EXPECT_EQ(module->GetModelRender(), &SkinOf(*module).mModel);

    // Without a model id there is no skin, and nothing is asked of one.
    ModuleRender3DSkinned* bare =
        Skinned("Bare", [](BlueprintModuleRender3DSkinned& b) { b.m_ModelId.Clear(); });
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(bare->m_SkinnedMesh.IsValid());
    EXPECT_EQ(bare->GetModelRender(), nullptr);
    EXPECT_STREQ(bare->GetSkinModelName(), "UNKNOWN");
    // Neither call has a result to check; the test passes if both get by without a skin.
    bare->UpdateWorldFrame(nullptr);
    Step();
}

TEST_F(SkinnedModules, VisibilityFollowsActivationWhateverAScriptSet)
{
    ModuleRender3DSkinned* module = Skinned("Shown");
    ASSERT_NE(module, nullptr);
    Step();
    EXPECT_EQ(SkinOf(*module).mHiddenFlag, 0u);
    // The flag reaches the skin at once, but the next update works it out again from the
    // activation and overwrites what was set.
    module->SetHiddenFlag(true);
    EXPECT_EQ(SkinOf(*module).mHiddenFlag, 1u);
    Step();
    EXPECT_FALSE(module->m_Hidden) << "shown again at the next update";
    EXPECT_EQ(SkinOf(*module).mHiddenFlag, 0u);
    // Deactivating hides the skin through the update, so a Step comes before the check.
    module->Deactivate();
    Step();
    EXPECT_TRUE(module->m_Hidden);
    EXPECT_EQ(SkinOf(*module).mHiddenFlag, 1u);
}

TEST_F(SkinnedModules, TheWorldFrameTakesTheSkinsScaleAndTheModifiersDiagonalOnly)
{
    ModuleRender3DSkinned* module = Skinned("Framed", {}, cVector(1, 2, 3));
    ASSERT_NE(module, nullptr);
    cMatrix modifier;
    modifier.BuildScale(cVector(2, 1, 1));
    // The shear and the translation are there to be ignored. If the module multiplied by the whole
    // matrix, they would show up in the frame's xa and wa.
    modifier.xa.y = 5.0f;
    modifier.wa = cVector(7, 7, 7, 1);
    MessageDynamic<cMatrix> message(KilnorMessage::MESSAGE_RENDER_MODIFIER, modifier);
    (void)module->GetEntity().HandleMessage(message, kNoEntity);
    module->SetScale(3.0f);
    // With no matrix given the entity's own place is used. The frame's diagonal is the modifier's
    // times the skin's scale: 2 * 3 = 6 in x and 1 * 3 = 3 in y and z.
    module->UpdateWorldFrame(nullptr);
    const cMatrix& frame = module->m_SkinnedMesh.GetWorldFrame();
    EXPECT_EQ(frame.xa, cVector(6, 0, 0));
    EXPECT_EQ(frame.ya, cVector(0, 3, 0));
    EXPECT_EQ(frame.za, cVector(0, 0, 3));
    EXPECT_EQ(frame.wa, cVector(1, 2, 3, 1)) << "the position is kept";

    cMatrix given;
    given.BuildTranslation(cVector(4, 0, 0));
    // A matrix passed in takes the place of the entity's, so the position becomes (4, 0, 0)
    // although the entity still stands at (1, 2, 3).
    module->UpdateWorldFrame(given);
    EXPECT_EQ(module->m_SkinnedMesh.GetWorldFrame().wa, cVector(4, 0, 0, 1));
}

TEST_F(SkinnedModules, AFadeReachesTheSkinUnlessTheEntityIsExcludedAndAnyFadeEndsUnfaded)
{
    // Both directions must give the same levels: the skin takes the percentage as it is, whichever
    // way the fade runs. The tag keeps the names of the two rounds apart.
    for (const EntityFaderMethod method : {EFADE_METHOD_ALPHAFADING_IN, EFADE_METHOD_ALPHAFADING_OUT})
    {
        const std::string tag = std::to_string(method);
        ModuleRender3DSkinned* faded = Skinned(("Faded" + tag).c_str());
        ModuleRender3DSkinned* kept = Skinned(("Kept" + tag).c_str());
        ASSERT_NE(faded, nullptr);
        ASSERT_NE(kept, nullptr);
        // The exclusion goes by entity id, so it needs the entity to exist. It stops the level
        // from reaching the skin, although the module is still given the fader.
        ASSERT_TRUE(m_Fader->AddEntityToFaderExclusionList(kept->GetEntity().GetId()));
        // The modules keep a pointer to this local, which is why the change to 0.25 below arrives
        // without setting the fader again. Both must drop it before the round ends.
        EntityFader fader;
        fader.m_FadeMethod = method;
        fader.m_FadePercentage = 0.00005f;
        for (ModuleRender3DSkinned* module : {faded, kept})
            module->SetEntityFader(&fader);
        Step();
        EXPECT_EQ(SkinOf(*faded).mFadeLevel, 0.00005f) << tag << ": no lower threshold";
        fader.m_FadePercentage = 0.25f;
        Step();
        EXPECT_EQ(SkinOf(*faded).mFadeLevel, 0.25f) << tag;
        EXPECT_EQ(SkinOf(*kept).mFadeLevel, 0.0f) << tag << ": the excluded entity is not faded";

        // Removing the fader resets the level to 0 at once, with no Step, so an entity whose fade
        // stops partway isn't left half visible.
        faded->RemoveEntityFader();
        EXPECT_EQ(faded->GetEntityFader(), nullptr);
        EXPECT_EQ(SkinOf(*faded).mFadeLevel, 0.0f) << tag;
        kept->RemoveEntityFader();
        m_Fader->RemoveAllEntitiesFromFaderExclusionList();
    }
}

TEST_F(SkinnedModules, AFastBlobSitsUnderTheEntityOrAtTheTopOfItsRay)
{
    struct Case
    {
        bool rayCast;
        f32 y; // the locator's height for an entity at y = 2
    };
    // Without the ray the blob sits at the entity's height plus the offset, 2 + 0.5 = 2.5. With it
    // the ray's top, 0.1 above the entity, counts as well: 2 + 0.1 + 0.5 = 2.6.
    for (const Case c : {Case{false, 2.5f}, Case{true, 2.0f + 0.1f + 0.5f}})
    {
        const std::string name = std::string("Blob") + (c.rayCast ? "Ray" : "Plain");
        ModuleRender3DSkinned* module = Skinned(
            name.c_str(),
            [&c](BlueprintModuleRender3DSkinned& b)
            {
                b.m_ShadowsType = SHADOW_FAST_BLOB;
                b.m_ShadowScale = 2.0f;
                b.m_ShadowHeightOffset = 0.5f;
                b.m_ShadowUsesRayCast = c.rayCast;
                b.m_ShadowModifyOpacity = true;
            },
            cVector(1, 2, 3));
        ASSERT_NE(module, nullptr);
        // The writer is made when the entity enters the world, which this step brings about;
        // before it there is nothing to place the shadow with.
        Step();
        ASSERT_NE(module->m_pPruvoWriter, nullptr) << name << ": made on entering the world";
        // Starts from a level that is neither 0 nor 1, so the 1 found below must have been written
        // by UpdateWorldFrame.
        Skins()->SetShadowLevel(module->m_SkinnedMesh.m_pSkin, 0.5f);
        module->SetScale(1.5f);
        module->UpdateWorldFrame(nullptr);
        const cMatrix shadow = ShadowLocator(*module);
        // The blueprint's 2 times the scale of 1.5 set on the module gives 3.
        EXPECT_EQ(shadow.xa, cVector(3, 0, 0)) << name << ": the shadow scale times the skin's";
        EXPECT_EQ(shadow.wa, cVector(1, c.y, 3, 1)) << name;
        EXPECT_EQ(SkinOf(*module).mShadowLevel, 1.0f) << name;

        module->SetHideShadowsFlag(true);
        EXPECT_EQ(SkinOf(*module).mShadowLevel, 0.0f) << name;
        // An update raised the level from 0.5 to 1 before; with the flag set it must leave the 0
        // alone.
        module->UpdateWorldFrame(nullptr);
        EXPECT_EQ(SkinOf(*module).mShadowLevel, 0.0f) << name << ": hidden shadows are not placed";
    }
}

// The shadow under a bone of the animation module of the same seed: x and z
// from the bone's place in the world, y from the entity's; a bone the
// character lacks puts it under the entity, and a name set once the bone is
// found changes nothing.
TEST_F(SkinnedModules, AShadowFromABoneTakesTheBonesPlaceInTheWorld)
{
    Jx::KZV::Initialise(nullptr);
    // The character is made from this block and released by the block's address, so the block
    // stays in place for all the rounds.
    const CharacterTest::ConsoleBlock asset{CharacterTest::Walker().Build()};
    ChrCntl_ChrInfo_s* character = Jx::KZV::Character_FromLoadedAsset(asset.data(), asset.size());
    ASSERT_NE(character, nullptr);
    struct Case
    {
        const char* bone;
        bool rayCast;
        // For the spine x is 1 + 0.5 and z is 3 + 0.25. The bone's height counts only with the
        // ray: 2 + 3 + 0.1 + 0.5 = 5.6, against the entity's 2 + 0.5 = 2.5 without it.
        cVector at; // the locator's place for an entity at (1, 2, 3)
    };
    // The spine sits at (0.5, 3, 0.25) from the root; the ray's top is 0.1
    // above it and the height offset 0.5.
    for (const Case c :
         {Case{"Spine", false, cVector(1.5f, 2.5f, 3.25f, 1)},
          Case{"Spine", true, cVector(1.5f, 5.6f, 3.25f, 1)}, Case{"Tail", false, cVector(1, 2.5f, 3, 1)}})
    {
        const std::string name = std::string("Boned") + c.bone + (c.rayCast ? "Ray" : "");
        auto* skinned =
            static_cast<BlueprintModuleRender3DSkinned*>(BlueprintModuleRender3DSkinned::Construct());
        skinned->m_ModelId.m_Data[0] = 0x5150u;
        skinned->m_ShadowsType = SHADOW_FAST_BLOB;
        skinned->m_ShadowScale = 2.0f;
        skinned->m_ShadowHeightOffset = 0.5f;
        skinned->m_ShadowUsesRayCast = c.rayCast;
        skinned->m_ShadowFromBone = true;
        skinned->m_ShadowFromBoneName = c.bone;
        // Skinned() adds a single module, so the blueprint is built by hand here to put the
        // animation module beside the skinned one.
        AddBlueprint(name.c_str(), {skinned, new BlueprintModuleAnimateGeneric()});
        const u32 id = Create(name.c_str(), name.c_str(), cVector(1, 2, 3));
        auto* module = ModuleOf<ModuleRender3DSkinned>(id, KindOf::KINDOF_RENDER_3D_SKINNED);
        auto* animate = ModuleOf<ModuleAnimateGeneric>(id, KindOf::KINDOF_ANIMATE);
        ASSERT_NE(module, nullptr);
        ASSERT_NE(animate, nullptr);
        Step();
        // The animation's view of the character, its spine posed.
        animate->m_pCCTData = new ChrCntl_AnimViewInfo_s();
        ASSERT_TRUE(ChrCntl_AnimView_Setup(animate->m_pCCTData, character, animate, nullptr, 0, "walker"));
        // Bone 1 is posed below, so there must be at least two matrices.
        ASSERT_GE(animate->m_pCCTData->maxBones, 2);
        // Row 3 of a bone's matrix holds its translation, here relative to the character's root;
        // the entity's place is added by the module.
        animate->m_pCCTData->boneMatrices[1][3][0] = 0.5f;
        animate->m_pCCTData->boneMatrices[1][3][1] = 3.0f;
        animate->m_pCCTData->boneMatrices[1][3][2] = 0.25f;

        module->UpdateWorldFrame(nullptr);
        cMatrix shadow = ShadowLocator(*module);
        EXPECT_EQ(shadow.wa, c.at) << name;
        EXPECT_EQ(shadow.xa, cVector(2, 0, 0)) << name;
        EXPECT_EQ(SkinOf(*module).mShadowLevel, 1.0f) << name;

        // The name is changed after the first placement. Had the module looked the bone up again,
        // the spine's rounds would now fall back to the place under the entity, as the "Tail"
        // round does.
        const s32 tail = m_Scripts.RegisterStringLiteral("Tail");
        EXPECT_TRUE(module->SetKilnishModuleData(Hash("ModuleRender3DSkinnedSet"), 1, tail));
        // Moves the clock on, so the second placement and its reading happen at a later time than
        // the first.
        Advance(kStepMs);
        module->UpdateWorldFrame(nullptr);
        shadow = ShadowLocator(*module);
        EXPECT_EQ(shadow.wa, c.at) << name << ": the bone found stays in use";
        (void)animate->RemoveResources();
    }
    // Comes after the loop because each round sets up its view from this one character.
    Jx::KZV::Character_ReleaseLoadedAsset(asset.data());
}

TEST_F(SkinnedModules, ScriptDataReadsTheBlueprintAndSetsTheShadowBone)
{
    ModuleRender3DSkinned* module = Skinned("Scripted",
                                            [](BlueprintModuleRender3DSkinned& b)
                                            {
                                                b.m_ShadowFromBoneName = "Hips";
                                                b.m_ClipScale = 0.5f;
                                                b.m_RigidFlag = true;
                                            });
    ASSERT_NE(module, nullptr);
    // Reading and writing go through two separate tables, each named by its hash, and the settings
    // in them are picked by index.
    const s32 get = Hash("ModuleRender3DSkinnedGet");
    const s32 set = Hash("ModuleRender3DSkinnedSet");
    // Ties the bare index 6 used below to the setting's name.
    EXPECT_EQ(Index("ModuleRender3DSkinnedGet", "ClipScale"), 6);
    struct Case
    {
        s32 index;
        bool answered;
        s32 value;
    };
    // Index 2 is refused when read. Index 6 is a float, which travels in the s32 as its bit
    // pattern and not as a rounded number: 0.5 arrives as 0x3F000000.
    for (const Case c : {Case{0, true, 0}, Case{2, false, 0}, Case{3, true, 1}, Case{5, true, 1},
                         Case{6, true, FloatBits(0.5f)}})
    {
        // No case expects -7, so a read that reports success without storing a value is caught.
        s32 value = -7;
        EXPECT_EQ(module->GetKilnishModuleData(get, c.index, value), c.answered) << c.index;
        if (c.answered)
        {
            EXPECT_EQ(value, c.value) << c.index;
        }
    }
    s32 literal = -1;
    // A string can't travel in an s32, so the script gets the number of a registered literal and
    // looks the text up with it.
    ASSERT_TRUE(module->GetKilnishModuleData(get, 1, literal));
    EXPECT_STREQ(m_Scripts.GetStringLiteral(literal), "Hips");

    // Any value but 0 would do as true; 4 shows that it needn't be 1.
    EXPECT_TRUE(module->SetKilnishModuleData(set, 0, 4));
    EXPECT_TRUE(module->m_ShadowFromBone);
    EXPECT_TRUE(module->SetKilnishModuleData(set, 1, m_Scripts.RegisterStringLiteral("Head")));
    EXPECT_EQ(module->m_ShadowFromBoneName, "Head");
    // Index 3 can be read but not written: the call has to answer false, so that a script can tell
    // that nothing was set.
    EXPECT_FALSE(module->SetKilnishModuleData(set, 3, 0)) << "the blueprint's settings are not set";
}
