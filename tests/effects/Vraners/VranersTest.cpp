// The animated-material system: slots through the renderer, the free-slot
// search, binding groups applied to slots as instances, their render-data
// readers, and the handle arrays of animated materials.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/Vraners/Vraner.h"
#include "foundation/core/ElfHash.h"
#include "tests/effects/Vraners/VranerFixtures.h"

namespace
{

using namespace VranerTest;

class Vraners : public ::testing::Test
{
protected:
    void SetUp() override { VranerTest::Start(&renderer); }
    void TearDown() override { VranerTest::Stop(); }
    Renderer renderer;
};

TEST_F(Vraners, ASlotMakesItsTextureAndMaterialsThroughTheRendererAndGivesThemBackAtNoUse)
{
    const u16 slot = VRANERS::TextureRegister("wood", "PROPS", 3, 1, 1, nullptr, 0.0f, true, nullptr);
    ASSERT_EQ(slot, 1u); // slot 0 stands for none
    EXPECT_EQ(renderer.textures, (std::vector<std::string>{"wood"}));
    ASSERT_EQ(renderer.materials.size(), 2u);
    EXPECT_EQ(renderer.materials[1].flags, 1u); // the pre-pass material
    EXPECT_EQ(VRANERS::GetBaseMaterial(slot), 1u);
    EXPECT_EQ(VRANERS::GetPrePassMaterial(slot), 2u);
    EXPECT_EQ(VRANERS::GetRefCount(slot), 1);
    VRANERS::TextureUnRegister(slot);
    EXPECT_EQ(renderer.dropped, (std::vector<u32>{1, 2}));
    EXPECT_FALSE(VRANERS::GetMaterialActiveFlag(slot));
    VRANERS::TextureUnRegister(0);
    VRANERS::TextureUnRegister(5632);
    EXPECT_EQ(VRANERS::GetBaseMaterial(5632), 0u);
    EXPECT_EQ(VRANERS::GetBaseMaterial(65535), 0u);
}

TEST_F(Vraners, EveryUsableSlotFillsThenNoneAndAFreedSlotIsFoundAgain)
{
    u32 filled = 0;
    while (Register("t") != 0)
        ++filled;
    EXPECT_EQ(filled, VRANERS::kMaxMaterials - 1);
    EXPECT_EQ(VRANERS::GetActiveCount(), VRANERS::kMaxMaterials - 1);
    VRANERS::TextureUnRegister(40);
    EXPECT_EQ(Register("t"), 40u); // the search restarts at the freed slot's word
    VRANERS::SetpRenderer(nullptr);
    VRANERS::TextureUnRegister(41);
    EXPECT_EQ(Register("t"), 0u);
    VRANERS::SetpRenderer(&renderer);
}

// Groups and slots arrive in either order; the newest matching group wins a
// new slot, a slot keeps the instance it has, and a detached group leaves
// its slots to their base material.
TEST_F(Vraners, AGroupIsAppliedToTheSlotsOfItsBaseTexture)
{
    const u16 early = Register("Water");
    cVranerBindGroup* first = Group("water", "STATE", {});
    VRANERS::BindGroupAttach(first);
    const cVranerMaterial* m = VRANERS::GetpMaterial(early);
    ASSERT_NE(m->mpVranerInstance, nullptr); // the hash ignores case
    EXPECT_EQ(m->mpVranerInstance->mpBindGroup, first);
    cVranerBindGroup* second = Group("water", "STATE", {});
    VRANERS::BindGroupAttach(second);
    EXPECT_EQ(m->mpVranerInstance->mpBindGroup, first);
    const u16 late = Register("water");
    EXPECT_EQ(VRANERS::GetpMaterial(late)->mpVranerInstance->mpBindGroup, second);
    EXPECT_EQ(VRANERS::BindGroupFind(late), second);
    EXPECT_EQ(Register("stone"), late + 1u);
    EXPECT_EQ(VRANERS::GetpMaterial(late + 1u)->mpVranerInstance, nullptr);

    VRANERS::BindGroupDetach(first);
    EXPECT_EQ(m->mpVranerInstance, nullptr); // no other group is looked for
    EXPECT_EQ(first->mpInstances, nullptr);
    VRANERS::BindGroupDestroy(first);
    VRANERS::TextureUnRegister(late);
    EXPECT_EQ(second->mpInstances, nullptr);
}

// The readers an instance's control makes: the variable, its tint and tint
// switch, and the bone readers of a node named with "bone".
struct BoneCase
{
    const char* node;
    std::vector<std::string> readers;
};

class BoneReaders : public Vraners, public ::testing::WithParamInterface<BoneCase>
{
};

TEST_P(BoneReaders, NameTheVariableItsTintAndTheBones)
{
    VRANERS::BindGroupAttach(Group("glow", "STATE", {}, GetParam().node));
    (void)Register("glow");
    std::vector<std::string> expected = {"STATE:U32", "STATERGBATint:U32", "STATEUseRGBATint:U32"};
    expected.insert(expected.end(), GetParam().readers.begin(), GetParam().readers.end());
    EXPECT_EQ(renderer.readers, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, BoneReaders,
    ::testing::Values(BoneCase{"hand_bone", {"hand_bone:cMatrix", "BONESTACK.bones.:cMatrix"}},
                      BoneCase{"bone_a;bone_b", {"bone_a:cMatrix", "bone_b:cMatrix"}},
                      BoneCase{"bone_a;", {"bone_a:cMatrix", "BONESTACK.bones.:cMatrix"}},
                      BoneCase{"BONE_A", {}}, BoneCase{nullptr, {}}));

// A material's handle array holds one material per texture, pass by pass;
// post-registration skips the passes that copy alpha.
TEST_F(Vraners, HandleArraysFollowTheTexturesAndSkipCopyAlphaPasses)
{
    VRANERS::BindGroupAttach(Group("lava", "STATE", {"flow"}));
    const u16 slot = Register("lava");
    const u32 made = static_cast<u32>(renderer.materials.size());
    cVraner* flow = Material("FLOW", {2, 0, 3});
    flow->mpPasses[0].mMaterialSettings.mBlendMode = cVranerMaterialSettings::BLENDMODE_COPYALPHA;
    flow->mpPasses[2].mBaseTextureFlags = 0x2; // its second texture is the slot's own
    VRANERS::VranerAttach(flow);
    EXPECT_EQ(flow->mpPasses[2].mTextureHandles[1], 0u);
    ASSERT_EQ(renderer.materials.size(), made + 5u);
    EXPECT_EQ(renderer.materials[made + 3].texture, VRANERS::GetBaseTexture(slot));
    const u32* handles = VRANERS::GetpMaterial(slot)->mpVranerInstance->mpControls[0].mppMaterialHandles[0];
    ASSERT_NE(handles, nullptr);
    EXPECT_EQ(renderer.postRegistered, (std::vector<u32>{handles[2], handles[3], handles[4]}));

    renderer.dropped.clear();
    VRANERS::VranerDetach(flow);
    EXPECT_EQ(renderer.dropped.size(), 5u);
    EXPECT_EQ(VRANERS::GetpMaterial(slot)->mpVranerInstance->mpControls[0].mppMaterialHandles[0], nullptr);
    EXPECT_EQ(VRANERS::GetpBindGroups()->mpBindings[0].mpStates[0].mpVraner, nullptr);
    VRANERS::VranerDestroy(flow);
}

// An instance made when its slot registers waits for the model's final
// materials before its arrays are post-registered.
TEST_F(Vraners, ASlotsOwnInstanceIsPostRegisteredOnlyWhenTheSlotIs)
{
    VRANERS::VranerAttach(Material("ripple", {1}));
    VRANERS::BindGroupAttach(Group("pond", "STATE", {"ripple", "missing"}));
    const u16 slot = Register("pond");
    EXPECT_TRUE(renderer.postRegistered.empty());
    VRANERS::TexturePostRegister(slot);
    EXPECT_EQ(renderer.postRegistered.size(), 1u); // the missing state has no array
}

// An instance block is sized in 64 bits: one that would pass 4 GiB is none,
// not a short block whose handle tables run past its end.
TEST_F(Vraners, AnInstanceTooLargeToAllocateIsNone)
{
    cVranerBindGroup* g = Group("huge", "STATE", {"a"});
    const u16 slot = Register("plain");
    g->mpBindings[0].mStateCount = 0x20000000u; // 4 GiB of handle-table pointers
    EXPECT_EQ(VRANERS::InstanceCreate(slot, g, nullptr, false), nullptr);
    g->mpBindings[0].mStateCount = 1;
    cVranerInstance* fits = VRANERS::InstanceCreate(slot, g, nullptr, false);
    ASSERT_NE(fits, nullptr);
    VRANERS::InstanceDestroy(fits);
    VRANERS::BindGroupDestroy(g);
}

TEST_F(Vraners, EditingOperationsGrowAndShrinkArraysInOrder)
{
    cVraner* v = VRANERS::VranerCreate(1);
    v->mpPasses[0].mDuration = 1.0f;
    v->PassAdd()->mDuration = 2.0f;
    v->PassAdd()->mDuration = 3.0f;
    ASSERT_EQ(v->mPassCount, 3u);
    v->PassRemove(&v->mpPasses[1]);
    ASSERT_EQ(v->mPassCount, 2u);
    EXPECT_FLOAT_EQ(v->mpPasses[1].mDuration, 3.0f);
    v->PassRemove(&v->mpPasses[0]);
    v->PassRemove(&v->mpPasses[0]);
    EXPECT_EQ(v->mPassCount, 0u);
    EXPECT_EQ(v->mpPasses, nullptr);
    VRANERS::VranerDestroy(v);
    // The animator count is a byte: 255 fit, 256 are none.
    cVranerPass pass;
    pass.Init();
    ASSERT_TRUE(pass.UVsAlloc(255));
    EXPECT_EQ(pass.mUVCount, 255u);
    EXPECT_FALSE(pass.UVsAlloc(256));
    EXPECT_EQ(pass.mUVCount, 0u);
    EXPECT_EQ(pass.mpUVs, nullptr);
    pass.DeInit();
    cVraner* empty = VRANERS::VranerCreate(0);
    EXPECT_EQ(empty->mpPasses, nullptr);
    VRANERS::VranerDestroy(empty);
}

} // namespace
