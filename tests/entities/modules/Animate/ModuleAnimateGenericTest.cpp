#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "charanim/ChrCntl.h"
#include "charanim/KZV.h"
#include "charanim/src/AnimView.h"
#include "charanim/src/MotionBank.h"
#include "entities/Enums/FXParams.h"
#include "entities/modules/Animate/ModuleAnimateGeneric.h"
#include "entities/modules/ModuleEvents.h"
#include "foundation/loop/Clocks.h"
#include "foundation/memory/GlobalAllocator.h"
#include "hybrids/CameraManager.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"
#include "tests/charanim/CharacterImageWriter.h"
#include "tests/charanim/MotionBankWriter.h"
#include "tests/entities/modules/ModuleTestSupport.h"

namespace
{

using namespace ModuleTest;
using Entities::BlueprintModuleAnimateGeneric;

// A fresh blueprint, before any attribute is read into it: view culling on, a
// clipping allowance of 1 and a clipping distance of 1000, everything else off.
TEST(AnimateGenericBlueprint, AttributesLeftOutKeepTheirDefaults)
{
    const auto blueprint = std::make_unique<BlueprintModuleAnimateGeneric>();
    EXPECT_TRUE(blueprint->m_EnableViewCull);
    EXPECT_EQ(blueprint->m_FrustrumClippingRange, 1.0f);
    EXPECT_EQ(blueprint->m_ClippingDistance, 1000.0f);
    EXPECT_FALSE(blueprint->m_FrustrumClippingEnabled);
    EXPECT_FALSE(blueprint->m_EnableMotion);
    EXPECT_FALSE(blueprint->m_UseTransitions);
    EXPECT_TRUE(blueprint->m_InitialAnimationName.empty());
}

// A skinned model as the animation module sees it, recording what it is asked.
class TestSkin final : public ModuleBase, public AnimatedSkin
{
public:
    using ModuleBase::ModuleBase;
    bool HandleMessage(const Message&, u32) override { return false; }
    void LoadPostProcess() override {}
    void SetScale(f32 scale) override { m_Scale = scale; }
    [[nodiscard]] bool IsSkinLoaded() const override { return m_Loaded; }
    [[nodiscard]] const char* GetSkinModelName() const override { return "Walker.mdl"; }
    [[nodiscard]] const char* GetSkinNodeName() const override { return "Walker//node"; }
    void BindAnimation(ChrCntl_AnimViewInfo_s& view, const char* node) override
    {
        m_Bound = &view;
        m_BoundNode = node;
    }
    void UpdateWorldFrame(const cMatrix&) override { ++m_Frames; }
    void UpdateAnimation(ChrCntl_AnimViewInfo_s&) override { ++m_Writes; }

    f32 m_Scale = 0.0f;
    bool m_Loaded = true;
    ChrCntl_AnimViewInfo_s* m_Bound = nullptr;
    std::string m_BoundNode;
    u32 m_Frames = 0;
    u32 m_Writes = 0;
};

class BlueprintTestSkin final : public BlueprintModuleBase
{
public:
    explicit BlueprintTestSkin(s32 seed)
    {
        SetKindOf(KindOf::KINDOF_RENDER);
        SetKindOf(KindOf::KINDOF_RENDER_3D);
        SetKindOf(KindOf::KINDOF_RENDER_3D_SKINNED);
        m_Seed = seed;
    }
    ModuleBase* InstantiateModule(Entity& entity) override { return new TestSkin(this, entity); }
};

// The generic module with its game-variable hook counted.
class CountingAnimate final : public ModuleAnimateGeneric
{
public:
    using ModuleAnimateGeneric::ModuleAnimateGeneric;
    void RegisterKZVGameVariables() override { ++m_GameVariables; }
    u32 m_GameVariables = 0;
};

class BlueprintCountingAnimate final : public BlueprintModuleAnimateGeneric
{
public:
    ModuleBase* InstantiateModule(Entity& entity) override { return new CountingAnimate(this, entity); }
};

// An effect blueprint's module recording the force and bone it is run with.
class RecordingFx final : public BlueprintModuleBase
{
public:
    explicit RecordingFx(std::vector<std::pair<s32, const std::string*>>& runs) : m_Runs(runs) {}
    ModuleBase* InstantiateModule(Entity&) override { return nullptr; }
    void Execute(Entity&, u32, const FXParams* params) const override
    {
        m_Runs.emplace_back(params->GetS32Param(FXParamType::FORCE_PERCENT), params->pBoneName);
    }
    std::vector<std::pair<s32, const std::string*>>& m_Runs;
};

class Animations : public World
{
protected:
    void SetUp() override
    {
        World::SetUp();
        Jx::KZV::Initialise(nullptr);
        m_Character = Jx::KZV::Character_FromLoadedAsset(m_Asset.data(), m_Asset.size());
        ASSERT_NE(m_Character, nullptr);
    }
    void TearDown() override
    {
        m_Cameras.reset();
        World::TearDown();
        Jx::KZV::Character_ReleaseLoadedAsset(m_Asset.data());
    }
    // An entity with a skin of seed 0 and one of seed 2, and the module (seed 2).
    CountingAnimate& Place(const std::function<void(BlueprintModuleAnimateGeneric&)>& edit = {},
                           const cVector& at = cVector(0, 0, 0))
    {
        auto* blueprint = new BlueprintCountingAnimate();
        blueprint->m_Seed = 2;
        blueprint->m_RcbFileId.m_Data[0] = 0x5150u;
        if (edit)
            edit(*blueprint);
        const std::string name = "Walker" + std::to_string(m_Placed++);
        AddBlueprint(name.c_str(), {new BlueprintTestSkin(0), new BlueprintTestSkin(2), blueprint});
        m_Id = Create(name.c_str(), name.c_str(), at);
        return *ModuleOf<CountingAnimate>(m_Id, KindOf::KINDOF_ANIMATE);
    }
    TestSkin& Skin(u32 n) { return *static_cast<TestSkin*>(EntityOf(m_Id).GetModuleVectorRef()[n]); }
    // A character asset as the loader hands it over, and the runtime's character.
    CharacterTest::ConsoleBlock m_Asset{CharacterTest::Walker().Build()};
    ChrCntl_ChrInfo_s* m_Character = nullptr;
    std::unique_ptr<CameraManager> m_Cameras;
    u32 m_Id = kNoEntity;
    u32 m_Placed = 0;
};

// The client registers for the resource under the id's first word; a cleared
// id registers nothing; replacing and refreshing take the client out first.
TEST_F(Animations, TheResourceClientComesAndGoes)
{
    CountingAnimate& animate = Place();
    EXPECT_EQ(animate.GetRenderSkinned(), static_cast<AnimatedSkin*>(&Skin(1))) << "the skin of its seed";
    EXPECT_EQ(Skin(1).m_Scale, 1.0f) << "given the entity's scale";
    EXPECT_TRUE(animate.m_AssetClientAdded);
    EXPECT_EQ(animate.m_RCBClient.m_pModuleAnim, &animate);

    animate.RefreshRcbResource();
    EXPECT_FALSE(animate.m_AssetClientAdded);
    ResourceIdentifier other;
    other.m_Data[0] = 0x6160u;
    animate.ReplaceRcbResource(other);
    EXPECT_TRUE(animate.m_AssetClientAdded);
    (void)animate.RemoveResources();
    EXPECT_TRUE(animate.m_AssetJustRemoved);
    animate.SetRcbResource(other);
    EXPECT_TRUE(animate.m_AssetClientAdded) << "registered again after the removal";
    EXPECT_FALSE(animate.m_AssetJustRemoved);

    // With no record to be had the client is refused, and registers on the next try.
    animate.RefreshRcbResource();
    cPloskAssetList* const assets = gPloskAssetManager.mpAssets;
    gPloskAssetManager.mpAssets = nullptr;
    animate.SetRcbResource(other);
    gPloskAssetManager.mpAssets = assets;
    EXPECT_FALSE(animate.m_AssetClientAdded);
    animate.SetRcbResource(other);
    EXPECT_TRUE(animate.m_AssetClientAdded);

    CountingAnimate& none = Place([](BlueprintModuleAnimateGeneric& b) { b.m_RcbFileId.Clear(); });
    EXPECT_FALSE(none.m_AssetClientAdded);
    EXPECT_EQ(none.m_RCBClient.m_pModuleAnim, nullptr);

    // An asset of no valid version gives no character: nothing is built.
    u8 bytes[64] = {};
    EXPECT_TRUE(animate.m_RCBClient.OnLoad(bytes, sizeof(bytes), nullptr));
    EXPECT_FALSE(animate.AnimationsLoaded());
}

// A cleared id after registration unhooks only the module from its client; the
// entity's deletion still takes the client out of the asset's list, so the
// asset's next client is linked beside no dead one.
TEST_F(Animations, ADeletedModuleLeavesNoClientWithItsAsset)
{
    const auto edit = [](BlueprintModuleAnimateGeneric& b) { b.m_RcbFileId.m_Data[0] = 0x7170u; };
    CountingAnimate& animate = Place(edit);
    ASSERT_TRUE(animate.m_AssetClientAdded);
    animate.SetRcbResource(ResourceIdentifier());
    EXPECT_EQ(animate.m_RCBClient.m_pModuleAnim, nullptr);
    ASSERT_TRUE(m_Manager->DeleteEntity(m_Id, false, false));
    Step();
    Step();

    cPloskFileIdentifier file;
    file.SetFileName(0x7170u, "RCB");
    cPloskAssetClient next;
    ASSERT_TRUE(gPloskAssetManager.AssetClientAdd(&next, &file));
    EXPECT_EQ(next.mpNext, nullptr) << "the only client";
    gPloskAssetManager.AssetClientRemove(&next);
}

// Views are built only from a character of a valid version with the skin
// loaded; then chained, owned by the module and bound to the skin's node.
TEST_F(Animations, ViewsComeFromAValidCharacterOnALoadedSkin)
{
    CountingAnimate& animate = Place();
    animate.LoadRCB(nullptr);
    ChrCntl_ChrInfo_s old;
    old.version = 24;
    animate.LoadRCB(&old);
    Skin(1).m_Loaded = false;
    animate.LoadRCB(m_Character);
    EXPECT_FALSE(animate.AnimationsLoaded());
    EXPECT_EQ(animate.GetCurrentFrame(), -1.0f);
    EXPECT_EQ(animate.GetNumFrames(), -1.0f);

    Skin(1).m_Loaded = true;
    animate.SetAnimSpeed(0.5f);
    animate.LoadRCB(m_Character);
    ASSERT_TRUE(animate.AnimationsLoaded());
    ChrCntl_AnimViewInfo_s* view = animate.GetPrimaryView();
    EXPECT_EQ(view->character, m_Character);
    EXPECT_EQ(view->parentObject, static_cast<ModuleBase*>(&animate));
    EXPECT_STREQ(view->modelName, "Walker.mdl");
    EXPECT_EQ(view->next, animate.GetSecondaryView());
    EXPECT_EQ(Skin(1).m_Bound, view);
    EXPECT_EQ(Skin(1).m_BoundNode, "Walker//node");
    EXPECT_EQ(animate.GetAnimSpeed(), 0.5f) << "the speed asked for before";
    EXPECT_EQ(animate.GetCurrentFrame(), 0.0f);
    EXPECT_EQ(animate.GetAnimRawFPS(), 59.94f);
    // The character's bones are found by name in any case, with one identity matrix each.
    BoneIdentifier spine;
    EXPECT_TRUE(animate.GetBoneIdFromName("SPINE", spine));
    EXPECT_EQ(spine.m_Index, 1);
    EXPECT_FALSE(spine.m_IsLocator);
    EXPECT_EQ(view->maxBones, 3);
    cMatrix m;
    EXPECT_TRUE(animate.GetRootToBoneMatrixById(spine, m));
    EXPECT_EQ(m.xa.x, 1.0f);

    EXPECT_TRUE(animate.RemoveResources());
    EXPECT_FALSE(animate.AnimationsLoaded());
    EXPECT_EQ(animate.GetAnimSpeed(), 0.5f);
}

// The character runtime's allocator, allowing a number of requests and then
// refusing every one.
class RationedAllocator final : public Jx::Allocator::IAllocator
{
public:
    RationedAllocator(Jx::Allocator::IAllocator* heap, int allowed) : m_Heap(heap), m_Left(allowed) {}
    void* Alloc(u32 size, const Jx::TagValuePair& options) override
    {
        return m_Left-- > 0 ? m_Heap->Alloc(size, options) : nullptr;
    }
    void Free(void* block, u32 size) override { m_Heap->Free(block, size); }
    int AddRef() override { return ++m_Refs; }
    int Release() override { return --m_Refs; }
    Jx::Allocator::IAllocator* m_Heap;
    int m_Refs = 0;
    int m_Left;
};

// A view whose set-up failed is neither kept nor bound: the primary's failure
// leaves the module without animations, the secondary's the primary alone.
TEST_F(Animations, AViewWhoseSetUpFailedIsNotBound)
{
    struct Case
    {
        const char* name;
        int allowed; // a view asks for its variables, bone modifiers and bone matrices
        bool primary;
    };
    const Case cases[] = {
        {"the primary's variables", 0, false},
        {"the primary's bone matrices", 2, false},
        {"the secondary's variables", 3, true},
        {"the secondary's bone matrices", 5, true},
    };
    CountingAnimate& animate = Place();
    Jx::Allocator::IAllocator* const heap = Character_GetAllocator();
    for (const Case& c : cases)
    {
        animate.LoadRCB(m_Character);
        ASSERT_TRUE(animate.AnimationsLoaded()) << c.name;
        Skin(1).m_Bound = nullptr;
        RationedAllocator rationed(heap, c.allowed);
        Character_SetAllocator(&rationed);
        animate.LoadRCB(m_Character);
        Character_SetAllocator(heap);
        EXPECT_EQ(animate.AnimationsLoaded(), c.primary) << c.name;
        EXPECT_EQ(Skin(1).m_Bound, c.primary ? animate.GetPrimaryView() : nullptr) << c.name;
        EXPECT_EQ(animate.GetSecondaryView(), nullptr) << c.name;
        if (c.primary)
        {
            EXPECT_EQ(animate.GetPrimaryView()->next, nullptr) << c.name;
        }
        (void)animate.RemoveResources();
    }
}

// A name asked for before the animations are ready is kept and started when
// the stream finishes; once they are, an unknown name changes nothing. The
// first stream load after the views initialises once.
TEST_F(Animations, ANameAskedForEarlyWaitsForTheAnimations)
{
    CountingAnimate& animate = Place(
        [](BlueprintModuleAnimateGeneric& b)
        {
            b.m_InitialAnimationName = "Idle";
            b.m_UseTransitions = true;
        });
    EXPECT_STREQ(animate.GetCurrentAnimationName(), "Idle");
    EXPECT_FALSE(animate.StartAnimationByName("Walk", true, false));
    EXPECT_STREQ(animate.GetCurrentAnimationName(), "Walk");
    const MessageGeneric<const char*, KilnorMessage::MESSAGE_ANIMATION_SETSTATE> run("Run");
    EXPECT_FALSE(EntityOf(m_Id).HandleMessage(run, kNoEntity));
    EXPECT_STREQ(animate.GetCurrentAnimationName(), "Run");
    const MessageGeneric<const char*, KilnorMessage::MESSAGE_ANIMATION_SETSTATE> empty("");
    (void)EntityOf(m_Id).HandleMessage(empty, kNoEntity);
    EXPECT_STREQ(animate.GetCurrentAnimationName(), "Run") << "an empty name is ignored";

    animate.OnStreamLoadFinished();
    EXPECT_FALSE(animate.m_bIsInitialized) << "no views yet";
    animate.LoadRCB(m_Character);
    animate.OnStreamLoadFinished();
    animate.OnStreamLoadFinished();
    EXPECT_TRUE(animate.m_bIsInitialized);
    EXPECT_EQ(animate.m_GameVariables, 1u);
    EXPECT_EQ(animate.GetEventHandler().GetAnimate(), &animate);
    for (const ChrCntl_AnimViewInfo_s* view : {animate.GetPrimaryView(), animate.GetSecondaryView()})
        EXPECT_EQ(view->flags & CHRCNTL_VIEW_NO_INTERNAL_TRANSITIONS, 0u) << "transitions by the runtime";
    EXPECT_STREQ(animate.GetCurrentAnimationName(), "Run") << "the runtime knows no state: kept";
    EXPECT_FALSE(animate.StartAnimationByName("Jump", true, false));
    EXPECT_STREQ(animate.GetCurrentAnimationName(), "Run");
    EXPECT_FALSE(animate.StartAnimationById(12345L, false, true));
    EXPECT_EQ(animate.GetCurrentAnimation(), -1);
    EXPECT_TRUE(animate.IsAnimationComplete());
    EXPECT_TRUE(animate.IsTransitionComplete());
    EXPECT_TRUE(animate.IsSafeToSwitchStates());
}

// Bone look-ups without data, and with data for an index at the bone count,
// answer the identity, the zero vector and -1.
TEST_F(Animations, BoneLookUpsWithoutDataAnswerNeutrally)
{
    CountingAnimate& animate = Place();
    animate.SetScale(2.0f);
    EXPECT_EQ(Skin(1).m_Scale, 2.0f);
    for (const bool loaded : {false, true})
    {
        if (loaded)
            animate.LoadRCB(m_Character);
        BoneIdentifier bone;
        EXPECT_FALSE(animate.GetBoneIdFromName("Hand", bone));
        EXPECT_EQ(bone.m_Index, -1);
        cMatrix m;
        m.wa.Set(5, 5, 5, 5);
        EXPECT_TRUE(animate.GetRootToBoneMatrixById(BoneIdentifier{false, 0}, m));
        EXPECT_EQ(m.wa.x, 0.0f);
        EXPECT_EQ(m.xa.x, 1.0f);
        cVector offset(3, 3, 3, 3);
        EXPECT_TRUE(animate.GetRootToBoneOffsetById(BoneIdentifier{true, 0}, offset));
        EXPECT_EQ(offset.x + offset.w, 0.0f);
        EXPECT_EQ(animate.GetBoneIdFromName("Hand"), -1);
    }
}

// An update with views but no animation running clears the end flag and
// hands nothing to the skin; the view test counts the entity in view until
// its first in-view advance, and then measures its distance from the camera.
TEST_F(Animations, UpdatesAndTheViewTest)
{
    m_Cameras = std::make_unique<CameraManager>();
    CountingAnimate& animate = Place({}, cVector(0, 0, 1001));
    animate.LoadRCB(m_Character);
    animate.m_AnimWillEnd = true;
    Step();
    EXPECT_FALSE(animate.m_AnimWillEnd);
    EXPECT_EQ(Skin(1).m_Writes, 0u);
    EXPECT_EQ(animate.Update(cTime()), 0);
    animate.m_bIAmSubordinate = true;
    EXPECT_EQ(animate.Update(cTime()), -1) << "a subordinate sleeps";

    EXPECT_TRUE(animate.IsInView()) << "before the first in-view advance";
    animate.m_FirstKZVTickDone = true;
    EXPECT_FALSE(animate.IsInView()) << "1001 units away";
    CountingAnimate& near = Place({}, cVector(0, 0, 999));
    near.m_FirstKZVTickDone = true;
    EXPECT_TRUE(near.IsInView());
}

// A running animation (marked so by hand: the runtime here enters no state)
// hands the skin its frame and bones every update, paused or not; out of view
// the views skip their matrices and the first advance is not marked; the
// runtime refusing a step of time (a view in no state has no pose) leaves the
// frame not ticked.
TEST_F(Animations, ARunningAnimationFeedsTheSkinEveryUpdate)
{
    m_Cameras = std::make_unique<CameraManager>();
    CountingAnimate& animate = Place({}, cVector(0, 0, 1001));
    animate.LoadRCB(m_Character);
    animate.m_Running = true;
    animate.m_FirstKZVTickDone = true; // so the distance counts
    animate.PauseAnimation();
    Step();
    EXPECT_EQ(Skin(1).m_Frames, 1u);
    EXPECT_EQ(Skin(1).m_Writes, 1u);
    EXPECT_TRUE(animate.m_BoneOffsetsValid);
    EXPECT_EQ(animate.GetPrimaryView()->flags & CHRCNTL_VIEW_OPTION_BITS,
              ModuleAnimateGeneric::kOptSkipMatrices);
    EXPECT_EQ(animate.GetSecondaryView()->flags & CHRCNTL_VIEW_OPTION_BITS,
              ModuleAnimateGeneric::kOptSkipMatrices)
        << "chained";
    EXPECT_FALSE(animate.m_KZVTickedLastFrame);

    animate.m_FirstKZVTickDone = false;
    animate.UnpauseAnimation();
    const f32 simRate = KESTRA::Clocks::Dispatcher::GetSimRate();
    KESTRA::Clocks::Dispatcher::SetSimRate(1.0f / 60.0f);
    Step();
    KESTRA::Clocks::Dispatcher::SetSimRate(simRate);
    EXPECT_EQ(animate.GetPrimaryView()->flags & CHRCNTL_VIEW_OPTION_BITS, 0u)
        << "in view until the first in-view advance";
    EXPECT_FALSE(animate.m_FirstKZVTickDone) << "the runtime advanced nothing";
    EXPECT_EQ(Skin(1).m_Writes, 2u);

    animate.m_UpdateRenderer = false;
    Step();
    EXPECT_EQ(Skin(1).m_Writes, 2u);
}

// Entities sharing one asset share its character: one client leaving (its
// entity goes while the asset stays) keeps it for the others, a client taking
// the same data again holds one take, and the last client's leaving forgets it.
TEST_F(Animations, AClientLeavingKeepsTheCharacterForTheAssetsOtherClients)
{
    CountingAnimate& a = Place();
    Skin(1).m_Loaded = true;
    CountingAnimate& b = Place();
    Skin(1).m_Loaded = true;
    a.m_RCBClient.OnLoad(m_Asset.data(), m_Asset.size(), nullptr);
    a.m_RCBClient.OnLoad(m_Asset.data(), m_Asset.size(), nullptr);
    b.m_RCBClient.OnLoad(m_Asset.data(), m_Asset.size(), nullptr);
    ASSERT_TRUE(a.AnimationsLoaded());
    ASSERT_TRUE(b.AnimationsLoaded());
    // Only the clients hold the character from here.
    Jx::KZV::Character_ReleaseLoadedAsset(m_Asset.data());
    ASSERT_EQ(Jx::KZV::LoadedCharacterCount(), 1u);

    a.m_RCBClient.OnUnLoad(m_Asset.data(), m_Asset.size(), nullptr);
    EXPECT_FALSE(a.AnimationsLoaded());
    EXPECT_EQ(Jx::KZV::LoadedCharacterCount(), 1u) << "b still uses the character";
    BoneIdentifier spine;
    EXPECT_TRUE(b.GetBoneIdFromName("SPINE", spine));
    a.m_RCBClient.OnUnLoad(m_Asset.data(), m_Asset.size(), nullptr);
    EXPECT_EQ(Jx::KZV::LoadedCharacterCount(), 1u) << "a gives back only what it took";

    b.m_RCBClient.OnUnLoad(m_Asset.data(), m_Asset.size(), nullptr);
    EXPECT_EQ(Jx::KZV::LoadedCharacterCount(), 0u);
}

TEST_F(Animations, ScriptsReadTheBlueprintValues)
{
    CountingAnimate& animate = Place(
        [](BlueprintModuleAnimateGeneric& b)
        {
            b.m_InitialAnimationName = "Wave";
            b.m_ClippingDistance = 250.0f;
        });
    const s32 table = Hash("ModuleAnimateGenericGet");
    s32 value = 0;
    ASSERT_TRUE(animate.GetKilnishModuleData(table, 6, value));
    EXPECT_STREQ(m_Scripts.GetStringLiteral(value), "Wave");
    ASSERT_TRUE(animate.GetKilnishModuleData(table, 10, value));
    EXPECT_EQ(BitsFloat(value), 250.0f);
    ASSERT_TRUE(animate.GetKilnishModuleData(table, 3, value));
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(animate.GetKilnishModuleData(table, 0, value)) << "the resource id";
    EXPECT_FALSE(animate.SetKilnishModuleData(Hash("ModuleAnimateGenericSet"), 1, 0));
}

// The bone offsets replace the pose's translations of a character they cover
// bone for bone; a character with a bone past them keeps its own pose, since
// the runtime takes an offset for every bone it poses.
TEST_F(Animations, BoneOffsetsGoOnlyToACharacterTheyCover)
{
    using namespace CharacterTest;
    for (const u32 bones : {ModuleAnimateGeneric::kBoneOffsets, ModuleAnimateGeneric::kBoneOffsets + 1})
    {
        SCOPED_TRACE(bones);
        CharacterImageWriter w;
        SkeletonLayout skeleton;
        skeleton.nameID = 0x51u;
        std::vector<s32> slots;
        for (u32 b = 0; b < bones; ++b)
        {
            skeleton.bones.push_back("B" + std::to_string(b));
            slots.push_back(static_cast<s32>(b));
        }
        slots.push_back(static_cast<s32>(bones));
        skeleton.models = {slots};
        w.skeletons.push_back(skeleton);
        w.filters.push_back(FilterLayout{7, static_cast<s32>(bones), {0xFFFFFFFFu, 0xFFFFFFFFu}});
        ConsoleBlock chrBlock(w.Build());
        ChrCntl_ChrInfo_s* chr = Jx::KZV::Character_FromLoadedAsset(chrBlock.data(), chrBlock.size());
        ASSERT_NE(chr, nullptr);
        MotionBankWriter bankWriter;
        bankWriter.states = {StateLayout{"Stand", {}, 0}};
        // Two frames alike, so both steps show the same pose: no rotations,
        // bone b 1 + b along x from its parent.
        std::vector<u8> still = UncompressedData(2, bones);
        for (u32 at = 16; at < still.size(); at += 40)
        {
            const f32 values[] = {0, 0, 0, 1, 1.0f + static_cast<f32>((at - 16) / 40 % bones), 0, 0, 1};
            for (u32 k = 0; k < 8; ++k)
                Bytes::StoreBE32(still.data() + at + 4 * k, Bytes::FloatToBits(values[k]));
        }
        bankWriter.motions = {MotionLayout{1, 1, -1, 7, 2, 0, 3, still}};
        ConsoleBlock bankBlock(bankWriter.Build());
        ChrCntl_MotionBankHeader_s* bank =
            Jx::KZV::MotionBank_Load(bankBlock.image(), bankBlock.size() - 16,
                                     KESTRA::GlobalAllocator::GetSingleton().GetIAllocator());
        ASSERT_NE(bank, nullptr);
        ASSERT_TRUE(Character_RegisterMotionBank(bank, chr));

        CountingAnimate& animate = Place();
        animate.LoadRCB(chr);
        ASSERT_TRUE(animate.AnimationsLoaded());
        std::vector<f32> poses[2];
        for (const bool mapped : {false, true})
        {
            ASSERT_TRUE(animate.StartAnimationById(static_cast<long>(Jx::KZV::Character_MakeStateId("Stand")),
                                                   false, true));
            animate.m_BoneMappingValid = mapped;
            const f32 simRate = KESTRA::Clocks::Dispatcher::GetSimRate();
            KESTRA::Clocks::Dispatcher::SetSimRate(1.0f / 60.0f);
            Step();
            KESTRA::Clocks::Dispatcher::SetSimRate(simRate);
            const ChrCntl_AnimViewInfo_s* view = animate.GetPrimaryView();
            ASSERT_EQ(view->maxBones, static_cast<s32>(bones));
            // The bones the module has offsets for.
            for (u32 b = 0; b < ModuleAnimateGeneric::kBoneOffsets; ++b)
                poses[mapped].insert(poses[mapped].end(), view->boneMatrices[b][3],
                                     view->boneMatrices[b][3] + 3);
        }
        if (bones <= ModuleAnimateGeneric::kBoneOffsets)
            EXPECT_NE(poses[0], poses[1]) << "the offsets replace the pose's translations";
        else
            EXPECT_EQ(poses[0], poses[1]) << "no offsets for bones the module has none for";
        EXPECT_TRUE(animate.RemoveResources());
        Character_UnregisterMotionBank(bank, chr);
        Jx::KZV::MotionBank_Free(bank);
        Jx::KZV::Character_ReleaseLoadedAsset(chrBlock.data());
    }
}

} // namespace

// The entity's handler: "anim:interruptable" marks its animation module (the
// placed objects' "anim:interrupt" does not), "throw_dice" calls the hook,
// "fxlist" runs the named blueprint with its force clamped to 0-100 at a bone
// name kept once however often it is named.
TEST_F(Animations, TheEntityHandlerMarksInterruptsThrowsTheDiceAndRunsEffectLists)
{
    CountingAnimate& animate = Place();
    Entities::KZVEntityEventHandler& handler = animate.GetEventHandler();
    handler.Init(EntityOf(m_Id), animate);
    ChrCntl_EventParamBlock none;
    char interrupt[] = "anim:interrupt";
    handler.HandleEvent(interrupt, &none);
    EXPECT_FALSE(animate.m_IsInterruptable);
    char interruptable[] = "Anim:Interruptable";
    handler.HandleEvent(interruptable, nullptr);
    EXPECT_FALSE(animate.m_IsInterruptable) << "no parameter block";
    handler.HandleEvent(interruptable, &none);
    EXPECT_TRUE(animate.m_IsInterruptable);

    static u32 s_Throws = 0;
    Entities::KZVEntityEventHandler::msThrowDice = [] { ++s_Throws; };
    char dice[] = "throw_dice";
    handler.HandleEvent(dice, &none);
    Entities::KZVEntityEventHandler::msThrowDice = nullptr;
    handler.HandleEvent(dice, &none);
    EXPECT_EQ(s_Throws, 1u);

    std::vector<std::pair<s32, const std::string*>> runs;
    AddBlueprint("sparkfx", {new RecordingFx(runs)});
    const auto fxlist = [&handler](const char* fx, const char* bone, s32 force, u8 count)
    {
        ChrCntl_EventParamBlock params;
        params.numParams = count;
        params.params[0].string = fx;
        params.params[1].string = bone;
        params.params[2].bits = static_cast<u32>(force);
        char name[] = "fxlist";
        handler.HandleEvent(name, &params);
    };
    const std::size_t names = Entities::KZVEntityEventHandler::msBoneNamesP.size();
    fxlist("sparkfx", "hand_r", 50, 2);
    fxlist("nofx", "hand_r", 50, 3);
    EXPECT_TRUE(runs.empty()) << "too few values, no such blueprint";
    fxlist("sparkfx", "hand_r", 250, 3);
    fxlist("sparkfx", "hand_r", -5, 3);
    fxlist("sparkfx", "foot_l", 40, 3);
    fxlist("sparkfx", "", 40, 3);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].first, 100);
    EXPECT_EQ(runs[1].first, 0);
    EXPECT_EQ(runs[2].first, 40);
    ASSERT_NE(runs[0].second, nullptr);
    EXPECT_EQ(*runs[0].second, "hand_r");
    EXPECT_EQ(runs[0].second, runs[1].second) << "one interned name";
    EXPECT_EQ(*runs[2].second, "foot_l");
    EXPECT_EQ(runs[3].second, nullptr) << "no bone";
    EXPECT_EQ(Entities::KZVEntityEventHandler::msBoneNamesP.size(), names + 2);
    handler.DeInit();
}
