// The character-animation plugin on objects of the tests' own: a skin of the
// two-bone model, a streamed character and its bank, the views, the steps,
// the root motion, the trees' variables, the effects and the event handler.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "HybridTestSupport.h"
#include "charanim/KZV.h"
#include "charanim/src/HighLevel/AnimFrameCache.h"
#include "charanim/src/MotionBank.h"
#include "hybrids/CameraManager.h"
#include "hybrids/KZVUtils.h"
#include "hybrids/PluginAnimate.h"
#include "hybrids/PluginInteraction.h"
#include "hybrids/PluginRenderSkinned.h"
#include "renderframework/Models/ModelSkinManager.h"
#include "tests/charanim/CharacterImageWriter.h"
#include "tests/charanim/MotionBankWriter.h"
#include "tests/hybrids/SkinnedSceneSupport.h"
#include "tests/renderframework/ModelTestSupport.h"
#include "tests/renderframework/SkinTestSupport.h"

// The plugin offsets of a type with a virtual table, as every type's record
// takes them.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace
{

using namespace CharacterTest;
using PELK::Framework::Animation::KZVDataManager;

const cTime& Now()
{
    return KESTRA::Clocks::GetActiveGameClock();
}

// A skinned, animated object; the second kind has a physics plugin too.
class cAnimatedSet final : public Hybrid
{
public:
    static u32 mBaseID;
    PluginRenderSkinned mSkinned;
    PluginAnimate mAnimate;
};
u32 cAnimatedSet::mBaseID = 0;
class cAnimatedBody final : public Hybrid
{
public:
    static u32 mBaseID;
    PluginRenderSkinned mSkinned;
    PluginAnimate mAnimate;
    PluginPhysics mPhysics;
};
u32 cAnimatedBody::mBaseID = 0;
HybridPluginOffset gAnimatedSetOffsets[] = {
    HybridPluginOffset::Entry(offsetof(cAnimatedSet, mSkinned), PluginRenderSkinned::kEnum),
    HybridPluginOffset::Entry(offsetof(cAnimatedSet, mAnimate), PluginAnimate::kEnum),
    HybridPluginOffset::End(),
};
HybridPluginOffset gAnimatedBodyOffsets[] = {
    HybridPluginOffset::Entry(offsetof(cAnimatedBody, mSkinned), PluginRenderSkinned::kEnum),
    HybridPluginOffset::Entry(offsetof(cAnimatedBody, mAnimate), PluginAnimate::kEnum),
    HybridPluginOffset::Entry(offsetof(cAnimatedBody, mPhysics), PluginPhysics::kEnum),
    HybridPluginOffset::End(),
};
HybridAttributeEntry gAnimatedAttributes[] = {kHybridAttributeEnd};
HybridAttributeTable gAnimatedAttributeTable(gAnimatedAttributes);

// Bone b of frame f of a four-bone character sits at (10 f + b, 0, 0) from its
// parent; the root moves 1 along x per frame.
std::vector<u8> MotionData(u32 frames)
{
    return UncompressedData(frames, 4);
}

class AnimatePlugin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KESTRA::GlobalAllocator& heap = KESTRA::GlobalAllocator::GetSingleton();
        SkinnedScene::Start(false);
        HybridTest::StartHybrids();
        m_Hybrids = HybridTypeLists::spHybridInfos;
        m_SetInfo.Register();
        m_BodyInfo.Register();
        ASSERT_EQ(gHybridManager.PreInit(&heap), eCALL_SUCCESS);
        Jx::KZV::Initialise(nullptr);
        Jx::KZV::AnimFrameCache::GetSingleton()->ClearCache();
        m_Banks = std::make_unique<KZVDataManager>(heap.GetIAllocator(), 64);
        KESTRA::Clocks::m_ActiveTimeline = KESTRA::Clocks::eTIMELINE_INGAME;
        KESTRA::Clocks::m_GameClock[KESTRA::Clocks::m_ActiveTimeline] = cTime(40000);
        m_SimRate = KESTRA::Clocks::Dispatcher::GetSimRate();
        KESTRA::Clocks::Dispatcher::SetSimRate(1.0f / 59.94f);
        m_Model.Load("walker", "Jx3", RpmWriter::Write(SkinTest::TwoBoneModel()));
        ASSERT_TRUE(m_Model.loaded);
        m_Cameras = std::make_unique<CameraManager>();
    }
    void TearDown() override
    {
        m_Cameras.reset();
        HybridTest::DestroyAll();
        m_Character.Unload();
        m_Bank.Unload();
        m_Banks.reset();
        m_Model.Unload();
        HybridTypeLists::spHybridInfos = m_Hybrids;
        (void)gHybridManager.PreInit(&KESTRA::GlobalAllocator::GetSingleton());
        HybridTest::StopHybrids();
        KESTRA::Clocks::Dispatcher::SetSimRate(m_SimRate);
        SkinnedScene::Stop(false);
    }

    // An object of the type at `at`, its animation seed adjusted; its skin is
    // the two-bone model unless `skinned` is false.
    template <class T>
    T* Create(const char* type, const cVector& at = cVector(0, 0, 10),
              void (*adjust)(HybridPluginSeedAnimate&) = nullptr, bool skinned = true)
    {
        alignas(16) static u8 s_Chain[kHybridSeedChainSize];
        auto* chain = reinterpret_cast<HybridSeed*>(s_Chain);
        EXPECT_NE(CreateHybridSeed(ELFHASH::BuildHash(type), chain), nullptr);
        chain->mPosition.BuildIdentity();
        chain->mPosition.SetTrans(at);
        auto* skin = reinterpret_cast<PluginSeedRenderSkinned*>(
            FindSeed(chain, ELFHASH::BuildHash("PluginRenderSkinned"), 0));
        auto* animate = reinterpret_cast<HybridPluginSeedAnimate*>(
            FindSeed(chain, ELFHASH::BuildHash("PluginAnimate"), 0));
        EXPECT_NE(skin, nullptr);
        EXPECT_NE(animate, nullptr);
        if (skinned)
            skin->mMeshName.m_Data[0] = cPloskFileIdentifier::HashBaseName("walker");
        animate->mRcbFileName.m_Data[0] = cPloskFileIdentifier::HashBaseName("walker");
        animate->mScale = 2.0f;
        if (adjust != nullptr)
            adjust(*animate);
        Hybrid* object = gHybridManager.HybridCreate(chain);
        gHybridManager.LinkDeferredHybrids();
        return static_cast<T*>(object);
    }
    cAnimatedSet* Create(const cVector& at = cVector(0, 0, 10),
                         void (*adjust)(HybridPluginSeedAnimate&) = nullptr)
    {
        return Create<cAnimatedSet>("AnimatedSet", at, adjust);
    }
    // The character's bank: "walk" loops ten frames, "pose" plays three once.
    void LoadBank()
    {
        MotionBankWriter bank;
        bank.motions = {MotionLayout{1, 1, 0, 7, 10, 0, 3, MotionData(10)},
                        MotionLayout{2, 0, -1, 7, 3, 0, 3, MotionData(3)}};
        bank.states = {StateLayout{"walk", {}, 0}, StateLayout{"pose", {}, 1}};
        m_Bank.Load("walkbank", "BNK", bank.Build());
    }
    // The bank, then the character (bones root, lt_shin, lt_ankle and Arm-1).
    void LoadCharacter()
    {
        LoadBank();
        CharacterImageWriter w;
        w.skeletons.push_back(
            SkeletonLayout{0x51u, {"root", "lt_shin", "lt_ankle", "Arm-1"}, {{0, 1, 2, 3, 4}}});
        w.filters = {FilterLayout{7, 4, {0xFu}}};
        m_Character.Load("walker", "RCB", w.Build());
        ASSERT_TRUE(m_Character.loaded);
    }
    static const cSkinBones& Posed(const PluginRenderSkinned& skin)
    {
        const cPruvoVar& var = *skin.mSkinnedMesh.m_Bones.mpWriter->mpVar;
        return *static_cast<const cSkinBones*>(var.mpData[0] != nullptr ? var.mpData[0] : var.mpInterData);
    }
    static long Id(const char* state) { return static_cast<long>(Jx::KZV::Character_MakeStateId(state)); }

    HybridInfo* m_Hybrids = nullptr;
    HybridInfo m_SetInfo{"AnimatedSet",
                         &ConstructHybrid<cAnimatedSet>,
                         gAnimatedSetOffsets,
                         &cAnimatedSet::mBaseID,
                         sizeof(cAnimatedSet),
                         sizeof(HybridSeed),
                         &gAnimatedAttributeTable,
                         nullptr};
    HybridInfo m_BodyInfo{"AnimatedBody",           &ConstructHybrid<cAnimatedBody>,
                          gAnimatedBodyOffsets,     &cAnimatedBody::mBaseID,
                          sizeof(cAnimatedBody),    sizeof(HybridSeed),
                          &gAnimatedAttributeTable, nullptr};
    std::unique_ptr<KZVDataManager> m_Banks;
    std::unique_ptr<CameraManager> m_Cameras;
    ModelTest::LoadedAsset m_Model;
    ModelTest::LoadedAsset m_Character;
    ModelTest::LoadedAsset m_Bank;
    f32 m_SimRate = 0.0f;
};

} // namespace

// The views come once the skin and the character are both there, point back
// at the plugin and its handler, and go with the character's data; the next
// step asks for the data again.
TEST_F(AnimatePlugin, ViewsComeWithTheCharacterAndGoWithItsData)
{
    cAnimatedSet* object = Create();
    ASSERT_NE(object, nullptr);
    PluginAnimate& animate = object->mAnimate;
    EXPECT_TRUE(animate.m_AssetClientAdded) << "the skin had loaded";
    EXPECT_EQ(object->mSkinned.mScale, 2.0f);
    EXPECT_EQ(animate.m_pKZVData, nullptr);
    EXPECT_TRUE(animate.IsAnimationComplete()) << "nothing started";

    LoadCharacter();
    ASSERT_NE(animate.m_pKZVData, nullptr);
    ASSERT_NE(animate.m_pKZVDataSecondary, nullptr);
    EXPECT_EQ(animate.m_pKZVData->next, animate.m_pKZVDataSecondary);
    EXPECT_EQ(animate.m_pKZVData->parentObject, &animate);
    EXPECT_EQ(animate.m_pKZVData->pKZVEventHandler, &animate.m_KZVEventHandler);
    EXPECT_EQ(PluginAnimate::FromView(animate.m_pKZVData), &animate);
    EXPECT_EQ(animate.m_BoneIxCache[0], 2) << "lt_ankle";
    EXPECT_EQ(animate.m_BoneIxCache[2], 1) << "lt_shin";
    EXPECT_EQ(animate.m_BoneIxCache[12], -1) << "no head";
    EXPECT_EQ(animate.GetAnimationIdFromName("walk"), static_cast<s32>(Id("walk")));
    EXPECT_EQ(animate.GetAnimationIdFromName("run"), -1);
    EXPECT_EQ(animate.GetNumFramesInAnimationById(Id("walk")), 10u);

    m_Character.Unload();
    EXPECT_EQ(animate.m_pKZVData, nullptr);
    EXPECT_EQ(animate.m_pKZVDataSecondary, nullptr);
    EXPECT_TRUE(animate.m_AssetJustRemoved);
    animate.SimUpdate(Now());
    EXPECT_FALSE(animate.m_AssetJustRemoved) << "asked for again";
    m_Bank.Unload();
    LoadCharacter();
    EXPECT_NE(animate.m_pKZVData, nullptr);
}

// Without a skin the character is never asked for and nothing advances.
TEST_F(AnimatePlugin, AnObjectWithoutASkinNeverLoadsItsCharacter)
{
    LoadCharacter();
    auto* object = Create<cAnimatedSet>("AnimatedSet", cVector(0, 0, 10), nullptr, false);
    ASSERT_NE(object, nullptr);
    for (int i = 0; i < 3; ++i)
        object->mAnimate.SimUpdate(Now());
    EXPECT_FALSE(object->mAnimate.m_AssetClientAdded);
    EXPECT_EQ(object->mAnimate.m_pKZVData, nullptr);
    EXPECT_FALSE(object->mAnimate.StartAnimationById(Id("walk"), false, false));
    EXPECT_TRUE(object->mAnimate.IsAnimationComplete());
}

// Starts: not running, a transition asked for enters the state at once; an
// unknown state fails and stops the plugin; a request by id blends only
// while running; frame zero holds the frame for one step.
TEST_F(AnimatePlugin, StartsEnterStatesAndAFailedStartStops)
{
    LoadCharacter();
    PluginAnimate& animate = Create()->mAnimate;
    ASSERT_NE(animate.m_pKZVData, nullptr);
    EXPECT_FALSE(animate.StartAnimationById(Id("run"), true, false));
    EXPECT_FALSE(animate.m_Running);

    ASSERT_TRUE(animate.StartAnimationById(Id("pose"), true, true));
    EXPECT_TRUE(animate.m_Running);
    EXPECT_EQ(animate.m_pKZVData->stateId, static_cast<s32>(Id("pose")));
    EXPECT_NE(animate.m_pKZVData->flags & CHRCNTL_VIEW_SKIP_ADVANCE, 0u);
    EXPECT_TRUE(animate.IsTransitionComplete()) << "entered, not blended";
    EXPECT_FALSE(animate.IsAnimationComplete());
    for (int i = 0; i < 8 && !animate.IsAnimationComplete(); ++i)
        animate.SimUpdate(Now());
    EXPECT_TRUE(animate.IsAnimationComplete()) << "three frames played once";

    PluginAnimate::TransitionData walk;
    walk.m_Id = static_cast<s32>(Id("walk"));
    walk.m_Duration = 5.0f;
    ASSERT_TRUE(animate.StartAnimationById(walk));
    EXPECT_EQ(animate.m_CurrentAnimation, walk.m_Id);
    EXPECT_FALSE(animate.IsTransitionComplete()) << "blended from the pose";

    PluginAnimate::TransitionData missing;
    missing.m_Id = static_cast<s32>(Id("run"));
    EXPECT_FALSE(animate.StartAnimationById(missing));
    EXPECT_FALSE(animate.m_Running);
    EXPECT_EQ(animate.m_CurrentAnimation, -1);
    EXPECT_TRUE(animate.IsAnimationComplete());
}

// The skin is handed the matrices as they stand before the step's advance:
// the first running step gives it the identity the set-up wrote, the next one
// the first advanced pose.
TEST_F(AnimatePlugin, TheSkinGetsEachPoseOneStepLate)
{
    LoadCharacter();
    cAnimatedSet* object = Create();
    PluginAnimate& animate = object->mAnimate;
    ASSERT_TRUE(animate.StartAnimationById(Id("walk"), false, false));
    animate.SimUpdate(Now());
    // The skin's frame is the object's, scaled by 2.
    EXPECT_EQ(Posed(object->mSkinned).mBones[3].wa, cVector(0, 0, 10, 1)) << "the set-up's identity";
    const f32 built = animate.m_pKZVData->boneMatrices[3][3][0];
    EXPECT_NE(built, 0.0f);
    EXPECT_TRUE(animate.m_FirstKZVTickDone);
    animate.SimUpdate(Now());
    EXPECT_FLOAT_EQ(Posed(object->mSkinned).mBones[3].wa.x, 2.0f * built);
}

// A running view whose state's bank goes is not stepped (nor moved) until
// the state resolves again.
TEST_F(AnimatePlugin, AViewWaitsWhileItsStatesBankIsGone)
{
    LoadCharacter();
    PluginAnimate& animate =
        Create(cVector(0, 0, 10), [](HybridPluginSeedAnimate& s) { s.mEnableMotion = 1; })->mAnimate;
    ASSERT_TRUE(animate.StartAnimationById(Id("walk"), false, false));
    animate.SimUpdate(Now());
    animate.SimUpdate(Now());
    const f32 frame = animate.m_pKZVData->frameNum;
    m_Bank.Unload();
    animate.SimUpdate(Now());
    EXPECT_EQ(animate.m_pKZVData->frameNum, frame);
    EXPECT_FALSE(animate.m_KZVTickedLastFrame);
    LoadBank();
    animate.SimUpdate(Now());
    EXPECT_TRUE(animate.m_KZVTickedLastFrame);
    EXPECT_GT(animate.m_pKZVData->frameNum, frame);
}

// With culling on, an object behind the camera (or whose clip bone is) keeps
// its game movement but builds no bone matrices, on both views.
TEST_F(AnimatePlugin, OutOfTheViewConeOnlyTheGameMovementAdvances)
{
    LoadCharacter();
    PluginAnimate& behind = Create(cVector(0, 0, -10))->mAnimate;
    ASSERT_TRUE(behind.StartAnimationById(Id("walk"), false, false));
    behind.SimUpdate(Now());
    EXPECT_TRUE(behind.m_KZVTickedLastFrame) << "in view until the first advance";
    const f32 frame = behind.m_pKZVData->frameNum;
    behind.SimUpdate(Now());
    EXPECT_FALSE(behind.m_KZVTickedLastFrame);
    EXPECT_EQ(behind.m_pKZVData->flags & CHRCNTL_VIEW_OPTION_BITS, CHRCNTL_VIEW_OPT_GAME_MOVEMENT_ONLY);
    EXPECT_EQ(behind.m_pKZVDataSecondary->flags & CHRCNTL_VIEW_OPTION_BITS,
              CHRCNTL_VIEW_OPT_GAME_MOVEMENT_ONLY);
    EXPECT_GT(behind.m_pKZVData->frameNum, frame);

    PluginAnimate& ahead = Create(cVector(0, 0, 10))->mAnimate;
    ahead.m_FirstKZVTickDone = true;
    EXPECT_TRUE(ahead.IsInView());
    ahead.m_InViewConeCached = false;
    ahead.SetClipNode(PELK::Common::HashString_SDBM("Arm-1"));
    ASSERT_EQ(ahead.m_ClipNodeBoneIdx, 3);
    ahead.m_pKZVData->boneMatrices[3][3][2] = -30.0f; // the clip bone far behind the camera
    EXPECT_FALSE(ahead.IsInView());

    PluginAnimate& unculled =
        Create(cVector(0, 0, -10), [](HybridPluginSeedAnimate& s) { s.mEnableViewCull = 0; })->mAnimate;
    ASSERT_TRUE(unculled.StartAnimationById(Id("walk"), false, false));
    unculled.SimUpdate(Now());
    unculled.SimUpdate(Now());
    EXPECT_TRUE(unculled.m_KZVTickedLastFrame);
}

// Direct motion moves the object by its root's motion turned into the
// object's frame; physical motion hands the velocity on and keeps no delta;
// no root motion leaves the object where it is.
TEST_F(AnimatePlugin, RootMotionMovesTheObject)
{
    LoadCharacter();
    cAnimatedSet* object = Create(cVector(0, 0, 10), [](HybridPluginSeedAnimate& s) { s.mEnableMotion = 1; });
    PluginAnimate& animate = object->mAnimate;
    EXPECT_TRUE(animate.m_DirectMotion);
    object->mPosition.BuildRotateY(1.5707964f);
    object->mPosition.SetTrans(0, 0, 10);
    const cVector turned = object->mPosition.Apply3x3(cVector(2, 0, 0));
    animate.m_pKZVData->gameMovement.translation[0] = 2.0f;
    animate.m_pKZVData->gameMovement.translation[3] = 1.0f;
    animate.UpdateMotion();
    EXPECT_EQ(animate.m_pKZVData->gameMovement.translation[3], 0.0f);
    EXPECT_NEAR(object->mPosition.wa.x, turned.x, 1e-5f);
    EXPECT_NEAR(object->mPosition.wa.z, 10.0f + turned.z, 1e-5f);
    EXPECT_NEAR(animate.m_TranslationVelocity.x, turned.x * 59.94f, 1e-2f);
    EXPECT_EQ(animate.m_TranslationDelta, cVector(0, 0, 0, 0));
    const cVector at = object->mPosition.wa;
    animate.m_pKZVData->gameMovement.translation[0] = 0.0f;
    animate.UpdateMotion();
    EXPECT_EQ(object->mPosition.wa, at);

    auto* body = Create<cAnimatedBody>("AnimatedBody", cVector(0, 0, 10),
                                       [](HybridPluginSeedAnimate& s) { s.mPhysicsMotion = 1; });
    PluginAnimate& physical = body->mAnimate;
    EXPECT_TRUE(physical.m_CalculateVelocities);
    EXPECT_EQ(physical.m_pPhysics, &body->mPhysics);
    physical.m_pKZVData->gameMovement.translation[2] = 1.0f;
    physical.UpdateMotion();
    EXPECT_EQ(body->mPosition.wa, cVector(0, 0, 10, 1)) << "the physics moves it";
    EXPECT_EQ(physical.m_TranslationDelta, cVector(0, 0, 0, 0));
}

// The table of the trees' variables: names where the plugin has them, "nada"
// (1.0) elsewhere, the plugin's values for its own views, the other column
// for a view some other owner set up.
TEST_F(AnimatePlugin, TreesReadThePluginsVariables)
{
    LoadCharacter();
    PluginAnimate& animate = Create()->mAnimate;
    ASSERT_EQ(ChrCntl::RegisteredTable(), PluginAnimate::VariableTable());
    ASSERT_EQ(ChrCntl::RegisteredCount(), PluginAnimate::kVariables);
    const ChrCntl_VariableFnEntry* table = PluginAnimate::VariableTable();
    EXPECT_STREQ(table[0].name, "nada");
    EXPECT_STREQ(table[7].name, "run_speed");
    EXPECT_STREQ(table[41].name, "walk_frame_rate");
    EXPECT_EQ(PluginAnimate::VariableSetterAt(16), nullptr) << "threat has no setter";

    ChrCntl_AnimViewInfo_s other;
    ASSERT_TRUE(ChrCntl_AnimView_Setup(&other, animate.m_pKZVData->character, &animate, nullptr, 0, nullptr));
    // Another plugin of the same object (an animated model) reports to the
    // object's handler with a parent of its own.
    ChrCntl_AnimViewInfo_s sibling;
    int siblingParent = 0;
    ASSERT_TRUE(ChrCntl_AnimView_Setup(&sibling, animate.m_pKZVData->character, &siblingParent,
                                       &animate.m_KZVEventHandler, 0, nullptr));
    animate.SetVariableRunSpeed(3.0f);
    animate.SetVariableWalkSpeed(0.25f);
    struct Row
    {
        s32 index;
        f32 own;
        f32 foreign;
    };
    for (const Row& row : {Row{0, 1.0f, 1.0f}, Row{4, 0.0f, 1.0f}, Row{6, 0.25f, 1.0f}, Row{7, 1.0f, 1.0f},
                           Row{16, 0.0f, 0.0f}, Row{24, 0.0f, 1.0f}, Row{40, 1.0f, 1.0f}})
    {
        EXPECT_EQ(ChrCntl::EvaluateVariable(animate.m_pKZVData, row.index), row.own) << row.index;
        EXPECT_EQ(ChrCntl::EvaluateVariable(&other, row.index), row.foreign) << row.index;
        EXPECT_EQ(ChrCntl::EvaluateVariable(&sibling, row.index), row.foreign) << row.index;
    }
    ChrCntl_AnimView_Release(&sibling);
    ChrCntl_AnimView_Release(&other);
    EXPECT_FALSE(PluginAnimate::RegisterVariableHandlerCallback(42, nullptr, "x", nullptr));
}

// Effects: four slots, a fifth start dropped; killing and letting die match
// the effect and the bone together; a kill also takes a dying effect.
TEST_F(AnimatePlugin, EffectsTakeFourSlotsAndMatchByEffectAndBone)
{
    LoadCharacter();
    cAnimatedSet* object = Create();
    PluginAnimateTarskModule& fx = object->mAnimate.m_TarskModule;
    using M = PluginAnimateTarskModule;
    for (const char* bone : {"root", "Arm-1", "lt_shin", "lt_ankle", "root"})
        fx.ReceiveTarskEvent(object, "sparks", M::kStart, bone, true, 0.5f);
    for (s32 slot = 0; slot < M::kSlots; ++slot)
        EXPECT_EQ(fx.m_EffectStatus[slot], M::EFFECT_IN_USE) << slot;
    EXPECT_EQ(fx.CreateTarskEffect(object, "smoke", "root", true, 1.0f, true), -1) << "full";
    EXPECT_EQ(fx.m_EffectNames[1], ELFHASH::BuildHash("SPARKS"));
    EXPECT_EQ(fx.m_BoneNames[1], ELFHASH::BuildHash("Arm-1"));
    EXPECT_NE(fx.m_pPruvoReaders[1], nullptr);

    fx.ReceiveTarskEvent(object, "sparks", M::kKill, "head", true, 0.0f);
    fx.ReceiveTarskEvent(object, "smoke", M::kKill, "Arm-1", true, 0.0f);
    for (s32 slot = 0; slot < M::kSlots; ++slot)
        EXPECT_EQ(fx.m_EffectStatus[slot], M::EFFECT_IN_USE) << "no match: " << slot;
    fx.ReceiveTarskEvent(object, "sparks", M::kLetDie, "Arm-1", true, 0.0f);
    EXPECT_EQ(fx.m_EffectStatus[1], M::EFFECT_DYING);
    fx.ReceiveTarskEvent(object, "sparks", M::kKill, "Arm-1", true, 0.0f);
    EXPECT_EQ(fx.m_EffectStatus[1], M::EFFECT_UNUSED);
    EXPECT_EQ(fx.m_pPruvoReaders[1], nullptr);
    fx.ReceiveTarskEvent(object, "sparks", 7, "root", true, 0.0f);
    EXPECT_EQ(fx.m_EffectStatus[0], M::EFFECT_IN_USE) << "an unknown action does nothing";
    object->mAnimate.SimUpdate(Now());
    fx.DeInit();
    for (s32 slot = 0; slot < M::kSlots; ++slot)
        EXPECT_EQ(fx.m_EffectStatus[slot], M::EFFECT_UNUSED);
}

// The object's event handler: "anim:interrupt" marks the plugin (the
// entities' "anim:interruptable" does not), effect events need four values,
// and a footfall effect takes the surface's suffix or is dropped.
TEST_F(AnimatePlugin, TheEventHandlerMarksInterruptsAndStartsEffects)
{
    LoadCharacter();
    auto* body = Create<cAnimatedBody>("AnimatedBody");
    PluginAnimate& animate = body->mAnimate;
    KZVEventHandler& handler = animate.m_KZVEventHandler;
    ChrCntl_EventParamBlock none;
    char entities[] = "anim:interruptable";
    handler.HandleEvent(entities, &none);
    EXPECT_FALSE(animate.m_IsInterruptable);
    char interrupt[] = "ANIM:Interrupt";
    handler.HandleEvent(interrupt, nullptr);
    EXPECT_FALSE(animate.m_IsInterruptable) << "no parameter block";
    handler.HandleEvent(interrupt, &none);
    EXPECT_TRUE(animate.m_IsInterruptable);
    EXPECT_TRUE(animate.StartAnimationById(Id("walk"), false, false));
    EXPECT_FALSE(animate.m_IsInterruptable) << "a start clears it";

    const auto trigger = [&](const char* effect, s32 count)
    {
        ChrCntl_EventParamBlock params;
        params.numParams = static_cast<u8>(count);
        params.params[0].string = effect;
        params.params[1].bits = 0;
        params.params[2].string = "root";
        params.params[3].bits = 1; // not attached
        char name[] = "particle_trigger";
        handler.HandleEvent(name, &params);
    };
    PluginAnimateTarskModule& fx = animate.m_TarskModule;
    trigger("sparks", 3);
    EXPECT_EQ(fx.m_EffectStatus[0], PluginAnimateTarskModule::EFFECT_UNUSED) << "too few values";
    trigger("sparks", 4);
    EXPECT_EQ(fx.m_EffectNames[0], ELFHASH::BuildHash("sparks"));
    EXPECT_FALSE(fx.m_IsEffectAttached[0]);

    body->mPhysics.m_LastCollisionId = 10;
    trigger("EL_FF_step", 4);
    EXPECT_EQ(fx.m_EffectStatus[1], PluginAnimateTarskModule::EFFECT_UNUSED) << "a surface without dust";
    body->mPhysics.m_LastCollisionId = 5;
    KZVEventHandler::msSeed = 0;
    trigger("EL_FF_step", 4);
    EXPECT_EQ(fx.m_EffectNames[1], ELFHASH::BuildHash("EL_FF_step_GRASS"));
    EXPECT_EQ(KZVEventHandler::msSeed, (41u * 69069u + 41u)) << "two draws";
    body->mPhysics.m_LastCollisionId = 40;
    trigger("EL_FF_step", 4);
    EXPECT_EQ(fx.m_EffectNames[2], ELFHASH::BuildHash("EL_FF_step_OLD_SYSTEM"));
}

TEST(AnimationDirections, HeadingsAndPitches)
{
    struct Row
    {
        cVector direction;
        f32 heading;
        f32 pitch;
    };
    for (const Row& row : {Row{cVector(0, 1, 0), 0.0f, 90.0f}, Row{cVector(0, 0, -1), 0.0f, 0.0f},
                           Row{cVector(3, 0, 0), 90.0f, 0.0f}, Row{cVector(0, -1, 1), 180.0f, -45.0f},
                           Row{cVector(-1, 0, 0), 270.0f, 0.0f}, Row{cVector(-1, 0, -1), 315.0f, 0.0f}})
    {
        EXPECT_NEAR(KZVUtils::CalculateCompassHeadingDegrees(row.direction), row.heading, 1e-3f);
        EXPECT_NEAR(KZVUtils::CalculatePitchInDegrees(row.direction), row.pitch, 1e-3f);
    }
}
