// Bone matrices from a frame: the chain under the scale root, the world bone,
// bones bound to other bones, the game's modifiers and the bind pose.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "charanim/ChrCntl.h"
#include "charanim/KZV.h"
#include "charanim/src/BoneMatrices.h"
#include "tests/charanim/CharacterImageWriter.h"

namespace
{

using namespace CharacterTest;

// Checks the bone matrices built from an animation frame against positions worked out by hand. A
// test calls Make, which writes a one-skeleton character, loads it and sets up the view on it. It
// then sets slot translations or view fields such as the world bone and the modifiers, calls
// Build, and reads the translations out of the view's matrices. Make has to come first, because it
// fills the view and resets the frame to identity. The bind pose test passes no frame and works
// from the skeleton alone.
struct Position
{
    f32 x, y, z;
};

// gtest constructs a new fixture for each test, so view, frame and block start fresh; only the KZV
// initialisation is shared by the suite.
class BoneMatrices : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Jx::KZV::Initialise(nullptr); }
    void TearDown() override
    {
        // The view goes before the character it was set up on. The block's memory itself is freed
        // later, by m_Block's destructor.
        ChrCntl_AnimView_Release(&m_View);
        if (m_Block)
            Jx::KZV::Character_ReleaseLoadedAsset(m_Block->data());
    }
    // A view on a character of one skeleton; slots follow the bones.
    void Make(SkeletonLayout layout, CharacterImageWriter w = {})
    {
        std::vector<s32> slots;
        // Slot b feeds bone b, so tests can pass a bone index to Translate as the slot. With the
        // count added below, three bones give 0, 1, 2, 3.
        for (std::size_t b = 0; b < layout.bones.size(); ++b)
            slots.push_back(static_cast<s32>(b));
        slots.push_back(static_cast<s32>(layout.bones.size()));
        layout.models = {slots};
        // Replaces any skeletons already in w; its other settings, such as baseScale and bindings,
        // still reach the image.
        w.skeletons = {layout};
        m_Block = std::make_unique<ConsoleBlock>(w.Build());
        ChrCntl_ChrInfo_s* chr = Jx::KZV::Character_FromLoadedAsset(m_Block->data(), m_Block->size());
        ASSERT_NE(chr, nullptr);
        ASSERT_TRUE(ChrCntl_AnimView_Setup(&m_View, chr, nullptr, nullptr, 0, nullptr));
        for (ChrCntl_Transform& t : m_Frame->frame.transform)
            t.SetIdentity();
    }
    void Translate(s32 slot, f32 x, f32 y, f32 z)
    {
        ChrCntl_Transform& t = m_Frame->frame.transform[slot];
        t.translation[0] = x, t.translation[1] = y, t.translation[2] = z;
    }
    Position At(s32 bone) const
    {
        // Row 3 holds the translation, as the matrices transform row vectors.
        const f32* row = m_View.boneMatrices[bone][3];
        return {row[0], row[1], row[2]};
    }
    void Build() { ChrCntl_BuildMatrices_BuildAnimationFrameMatrices(&m_View, m_Frame.get()); }
    void ExpectAt(s32 bone, Position expected, const char* what = "") const
    {
        const Position p = At(bone);
        EXPECT_FLOAT_EQ(p.x, expected.x) << "bone " << bone << " " << what;
        EXPECT_FLOAT_EQ(p.y, expected.y) << "bone " << bone << " " << what;
        EXPECT_FLOAT_EQ(p.z, expected.z) << "bone " << bone << " " << what;
    }

    std::unique_ptr<ConsoleBlock> m_Block;
    ChrCntl_AnimViewInfo_s m_View;
    std::unique_ptr<ChrCntl_AnimFrameRef> m_Frame = std::make_unique<ChrCntl_AnimFrameRef>();
};

TEST_F(BoneMatrices, AChainComposesUnderTheScaleRoot)
{
    CharacterImageWriter w;
    w.baseScale = 2.0f;
    Make(SkeletonLayout{1, {"Root", "Child"}}, w);
    Translate(0, 0, 1, 0);
    Translate(1, 0, 0, 1);
    Build();
    // The local offsets add up to (0, 1, 1) and the root scale of 2 doubles them. The same scale
    // shows on the diagonal checked next.
    ExpectAt(1, {0, 2, 2});
    EXPECT_FLOAT_EQ(m_View.boneMatrices[1][0][0], 2.0f);
}

TEST_F(BoneMatrices, MatricesAreNotValidBeforeTheFirstAdvance)
{
    Make(SkeletonLayout{1, {"Root"}});
    Translate(0, 3, 0, 0);
    Build();
    f32 out[4][4];
    // Building alone does not clear the flag that setup left on the view.
    ASSERT_NE(m_View.flags & CHRCNTL_VIEW_SKIP_ADVANCE, 0u);
    EXPECT_FALSE(ChrCntl_BuildMatrices_GetBoneMatrix(&m_View, 0, out));
    // The refused call still writes the identity to out, which was uninitialised until then.
    EXPECT_EQ(out[3][0], 0.0f);
    EXPECT_EQ(out[0][0], 1.0f);
    m_View.flags &= ~static_cast<u32>(CHRCNTL_VIEW_SKIP_ADVANCE);
    EXPECT_TRUE(ChrCntl_BuildMatrices_GetBoneMatrix(&m_View, 0, out));
    EXPECT_EQ(out[3][0], 3.0f);
    EXPECT_FALSE(ChrCntl_BuildMatrices_GetBoneMatrix(&m_View, 1, out)) << "outside the buffer";
}

TEST_F(BoneMatrices, TheWorldBoneReRootsItsSubtree)
{
    Make(SkeletonLayout{1, {"Root", "Child", "Grandchild"}});
    Translate(0, 1, 0, 0);
    Translate(1, 0, 2, 0);
    Translate(2, 0, 0, 3);
    m_View.m_WorldBone = 1;
    Build();
    // The bone above the world bone ends at the origin too, so the root's (1, 0, 0) shows only in
    // m_WorldTransform, which holds the sum (1, 2, 0).
    ExpectAt(0, {0, 0, 0});
    ExpectAt(1, {0, 0, 0});
    ExpectAt(2, {0, 0, 3}, "its local matrix");
    EXPECT_FLOAT_EQ(m_View.m_WorldTransform[3][0], 1.0f);
    EXPECT_FLOAT_EQ(m_View.m_WorldTransform[3][1], 2.0f);
}

TEST_F(BoneMatrices, ABoundBoneFollowsItsSourceWithItsOffset)
{
    CharacterImageWriter w;
    w.bindings = {{0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0, 1, 0, 0.5f, 0, 1}, {0, 0, 0, 1, 7, 7, 7, 1}};
    SkeletonLayout layout{1, {"Root", "Arm", "Sleeve", "Fixed"}};
    layout.parents = {-1, 0, 0, 0};
    // Type 1 takes its transform from the frame, 3 follows the bone in bindSources, and 2 sits at
    // a fixed offset from its parent. bindTables picks the entry of w.bindings for each bone.
    layout.bindTypes = {1, 1, 3, 2};
    layout.bindSources = {0, 1, 1, 0};
    layout.bindTables = {0, 0, 1, 2};
    Make(layout, w);
    Translate(0, 1, 0, 0);
    Translate(1, 0, 0, 4);
    // Values that must not show up in the result, since the sleeve ignores its frame slot.
    Translate(2, 9, 9, 9);
    Build();
    ExpectAt(1, {1, 0, 4});
    ExpectAt(2, {1, 0.5f, 4}, "the arm's matrix and the sleeve's offset");
    EXPECT_EQ(m_Frame->frame.transform[2].translation[0], 0.0f) << "its frame entry became the identity";
    // The root's x of 1 plus the binding's (7, 7, 7).
    ExpectAt(3, {8, 7, 7}, "a fixed binding under the root");
}

TEST_F(BoneMatrices, ModifierTranslationsMoveOrPlaceTheBone)
{
    struct Case
    {
        u16 flags;
        Position expected;
    };
    // With kAfterParent the offset adds to the inherited position, (5, 0, 0) + (0, 1, 0). Without
    // it the offset is the position, and the parent's 5 is lost.
    const Case cases[] = {
        {ChrCntl_BoneMod_s::kEnabled | ChrCntl_BoneMod_s::kTranslation | ChrCntl_BoneMod_s::kAfterParent,
         {5, 1, 0}},
        {ChrCntl_BoneMod_s::kEnabled | ChrCntl_BoneMod_s::kTranslation, {0, 1, 0}},
        {ChrCntl_BoneMod_s::kTranslation, {5, 0, 0}}, // not enabled
    };
    Make(SkeletonLayout{1, {"Root", "Child"}});
    ChrCntl_Transform by{{0, 0, 0, 1}, {0, 1, 0, 1}};
    // Zero-filled, so the 5 found after the loop can only have come from a build.
    f32 before[4][4] = {};
    for (const Case& c : cases)
    {
        Translate(0, 5, 0, 0);
        Translate(1, 0, 0, 0);
        m_View.boneMods[0] = ChrCntl_BoneMod_s{&by, before, 1, c.flags};
        m_View.numBoneMods = 1;
        Build();
        ExpectAt(1, c.expected, std::to_string(c.flags).c_str());
    }
    EXPECT_FLOAT_EQ(before[3][0], 5.0f) << "the unmodified matrix kept";

    // A quarter turn about z in the bone's own frame turns its axes.
    ChrCntl_Transform turn{{0, 0, 0.70710678f, 0.70710678f}, {0, 0, 0, 1}};
    // numBoneMods is still 1 and the root still stands at x = 5 from the loop. Only the rotation
    // is applied, so the x axis turns onto y while the position stays.
    m_View.boneMods[0] = ChrCntl_BoneMod_s{&turn, nullptr, 1,
                                           ChrCntl_BoneMod_s::kEnabled | ChrCntl_BoneMod_s::kRotation |
                                               ChrCntl_BoneMod_s::kAfterParent};
    Build();
    EXPECT_NEAR(m_View.boneMatrices[1][0][1], 1.0f, 1e-6f);
    ExpectAt(1, {5, 0, 0});
}

// A disabled modifier still takes its place in the list: the next one,
// on a later bone, applies.
TEST_F(BoneMatrices, ADisabledModifierPassesItsTurnToTheNext)
{
    SkeletonLayout layout{1, {"Root", "Left", "Right"}};
    layout.parents = {-1, 0, 0};
    Make(layout);
    Translate(0, 5, 0, 0);
    Translate(1, 0, 0, 0);
    Translate(2, 0, 0, 0);
    ChrCntl_Transform by{{0, 0, 0, 1}, {0, 1, 0, 1}};
    m_View.boneMods[0] = ChrCntl_BoneMod_s{&by, nullptr, 1, ChrCntl_BoneMod_s::kTranslation};
    m_View.boneMods[1] = ChrCntl_BoneMod_s{&by, nullptr, 2,
                                           ChrCntl_BoneMod_s::kEnabled | ChrCntl_BoneMod_s::kTranslation |
                                               ChrCntl_BoneMod_s::kAfterParent};
    m_View.numBoneMods = 2;
    Build();
    ExpectAt(1, {5, 0, 0}, "the disabled one leaves its bone");
    ExpectAt(2, {5, 1, 0}, "the enabled one after it applies");
}

TEST_F(BoneMatrices, TheBindPoseInvertsTheInverseBindMatrices)
{
    SkeletonLayout layout{1, {"Root", "Child"}};
    // Only the root gets a matrix; the writer fills in the identity for the child.
    layout.invBindMats = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -2, -3, -4, 1}};
    Make(layout);
    ChrCntl_BuildMatrices_SetAnimationFrameMatricesToBindPose(&m_View);
    ExpectAt(0, {2, 3, 4});
    // Each bone is inverted on its own: the child stays at the origin and does not inherit the
    // root's (2, 3, 4).
    ExpectAt(1, {0, 0, 0});
}

} // namespace
