// The per-step driver: views advanced, posed from their states' trees and
// turned into bone matrices; secondary views laid over them; the game's state
// changes by id.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "charanim/AnimTree.h"
#include "charanim/ChrCntl.h"
#include "charanim/KZV.h"
#include "charanim/src/HighLevel/AnimFrameCache.h"
#include "charanim/src/HighLevel/ChrCntl_AnimFrameBlend.h"
#include "charanim/src/MotionBank.h"
#include "foundation/memory/GlobalAllocator.h"
#include "tests/charanim/CharacterImageWriter.h"
#include "tests/charanim/MotionBankWriter.h"

namespace
{

using namespace CharacterTest;

// Steps are passed to the driver in seconds, so tests write them as multiples of this: a step of 3
// * kFrame moves frameNum on by 3.
constexpr f32 kFrame = 1.0f / 59.94f; // one frame's time at speed 1

// Uncompressed data without rotations: bone b of frame f sits at
// (base[b] + step f, 0, 0) from its parent.
std::vector<u8> StillData(u32 frames, const std::vector<f32>& base, f32 step = 10.0f)
{
    // The bone count must fit in a byte, since it is also stored in out[5].
    const u32 bones = static_cast<u32>(base.size());
    // A 16-byte header, then 40 bytes (ten big-endian floats) for each bone of each frame. Ten
    // frames of four bones take 16 + 40 * 10 * 4 = 1616 bytes.
    std::vector<u8> out(16 + 40 * frames * bones, 0);
    out[0] = 'U';
    out[5] = static_cast<u8>(bones);
    for (u32 f = 0; f < frames; ++f)
    {
        for (u32 b = 0; b < bones; ++b)
        {
            // The ten values are the identity rotation as a quaternion, the translation and a
            // scale of one. With the default step, a bone with base 1 sits at x = 1 + 10 * 3 = 31
            // in frame 3. Every bone moves by the same step, so in a chain the offsets add up: the
            // fourth bone moves four times as far as the root.
            const f32 values[] = {0, 0, 0, 1, base[b] + step * static_cast<f32>(f), 0, 0, 1, 1, 1};
            for (u32 k = 0; k < 10; ++k)
                Bytes::StoreBE32(out.data() + 16 + (f * bones + b) * 40 + 4 * k,
                                 Bytes::FloatToBits(values[k]));
        }
    }
    return out;
}

struct Events final : IKZVEventHandler
{
    // The name is copied into a string, so the record does not depend on how long the caller's
    // buffer lives. The order of the calls is kept, which lets a test compare the whole list.
    void HandleEvent(char* name, ChrCntl_EventParamBlock*) override { names.emplace_back(name); }
    std::vector<std::string> names;
};

// A character of four bones in one chain (Root, Spine, Head, Hand), filter 7
// over all four. Its bank's motions: 0 "walk" (10 frames, looping), 1 the
// same 100 further on, 2 the leg fixture (bones 1.0, 0.4, 0.5, 0.3 from their
// parents), 3 "pose" (10 frames, not looping, events "Tap" at frame 0 and
// "Mid" at 2), 4 the walk moving the character along x by its root, and 5 the
// same twice as fast.
class Driver : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Jx::KZV::Initialise(nullptr);
        CharacterImageWriter w;
        w.skeletons.push_back(SkeletonLayout{0x51u, {"Root", "Spine", "Head", "Hand"}, {{0, 1, 2, 3, 4}}});
        // The mask 0xF has its four lowest bits set, one for each of the four bones.
        w.filters = {FilterLayout{7, 4, {0xFu}}};
        m_Block = std::make_unique<ConsoleBlock>(w.Build());
        m_Chr = Jx::KZV::Character_FromLoadedAsset(m_Block->data(), m_Block->size());
        ASSERT_NE(m_Chr, nullptr);
        MotionBankWriter bank;
        // The position in this list, not the first number of a layout, is what Leaf takes as its
        // motion: Leaf(3, ...) plays the layout numbered 4. The second number is 1 for the looping
        // motions and 0 for the pose. The last two motions are the ones that move the character,
        // and they differ from the plain walk in their third number and in the trailing 1.
        bank.motions = {MotionLayout{1, 1, -1, 7, 10, 0, 3, StillData(10, {0, 1, 2, 3})},
                        MotionLayout{2, 1, -1, 7, 10, 0, 3, StillData(10, {100, 1, 2, 3})},
                        MotionLayout{3, 1, -1, 7, 10, 0, 3, StillData(10, {1.0f, 0.4f, 0.5f, 0.3f})},
                        MotionLayout{4,
                                     0,
                                     -1,
                                     7,
                                     10,
                                     0,
                                     3,
                                     StillData(10, {0, 1, 2, 3}),
                                     {EventLayout{0, "Tap"}, EventLayout{2, "Mid"}}},
                        MotionLayout{5, 1, 0, 7, 10, 0, 3, StillData(10, {0, 1, 2, 3}), {}, 1},
                        MotionLayout{6, 1, 0, 7, 10, 0, 3, StillData(10, {0, 1, 2, 3}, 20), {}, 1}};
        m_BankBlock = std::make_unique<ConsoleBlock>(bank.Build());
        m_Bank = Jx::KZV::MotionBank_Load(m_BankBlock->image(), m_BankBlock->size() - 16,
                                          KESTRA::GlobalAllocator::GetSingleton().GetIAllocator());
        ASSERT_NE(m_Bank, nullptr);
        ASSERT_TRUE(Character_RegisterMotionBank(m_Bank, m_Chr));
        // The frame cache and the blend stack are global and outlive a single test, so both are
        // emptied here before any view poses from the new bank.
        Jx::KZV::AnimFrameCache::GetSingleton()->ClearCache();
        gpAnimFrameBlendStack->Reset();
        // This view alone gets the event recorder, so the names in m_Events come from the primary
        // view and not from a secondary or animated-UV one.
        ASSERT_TRUE(ChrCntl_AnimView_Setup(&m_View, m_Chr, nullptr, &m_Events, 0, nullptr));
    }
    void TearDown() override
    {
        // The teardown undoes the setup from the outside in: the views go first, as they may still
        // play a state, then the states, whose leaves point into the bank, then the bank, and the
        // character last. The secondary view is released even in tests that never set it up, so
        // releasing a view that was only constructed has to work.
        for (ChrCntl_AnimViewInfo_s* view : {&m_View, &m_Secondary})
            ChrCntl_AnimView_Release(view);
        // Only states added through State are listed here. States that come with a registered bank
        // go when that bank is unregistered.
        for (const std::string& name : m_States)
            Jx::KZV::Character_RemoveState(m_Chr, Jx::KZV::Character_MakeStateId(name.c_str()));
        Character_UnregisterMotionBank(m_Bank, m_Chr);
        Jx::KZV::MotionBank_Free(m_Bank);
        Jx::KZV::Character_ReleaseLoadedAsset(m_Block->data());
        gpAnimFrameBlendStack->Reset();
    }

    // A leaf playing motion m of the bank (kind 0, or 22 for a primary leaf
    // over the whole motion), its length in slot `slot`.
    ChrCntl_AnimNode_s* Leaf(s32 m, s16 slot, u8 kind = Jx::KZV::kMotionNode)
    {
        // The node keeps a pointer to the bank's record as well as copies of its fields. The bank
        // must therefore outlive the node's use, but a test can change the copies in one node
        // without touching the bank or other leaves.
        ChrCntl_MotionRef_s& ref = m_Bank->motionRefs[m];
        ChrCntl_AnimNode_s& node = m_Nodes.emplace_back();
        node.animFnIndex = kind;
        node.numFramesInstVarIndex = slot;
        node.motion = {ref.address,
                       &ref,
                       ref.isLooping,
                       ref.skeletonFilterId,
                       ref.animatedUVFilterId,
                       ref.motion.numFrames,
                       ref.motion.modelIndex};
        // The node's parameters are raw 32-bit words, so floats are stored by their bits. A motion
        // of 10 frames gets 9.0 here, the number of its last frame.
        node.info[1] = Bytes::FloatToBits(static_cast<f32>(ref.motion.numFrames - 1));
        node.info[2] = Bytes::FloatToBits(1.0f);
        return &node;
    }
    // The children are not owned by the node: they are pointers into m_Nodes, in the order given,
    // and that order matters to kinds such as the subtract node. A null or empty list is not
    // replaced by anything, which tests use to build trees that cannot play.
    ChrCntl_AnimNode_s* Inner(u8 kind, s16 slot, std::vector<ChrCntl_AnimNode_s*> children)
    {
        ChrCntl_AnimNode_s& node = m_Nodes.emplace_back();
        node.animFnIndex = kind;
        node.numFramesInstVarIndex = slot;
        node.children = std::move(children);
        return &node;
    }
    long State(const char* name, ChrCntl_AnimNode_s* tree)
    {
        // A failed add is reported but does not stop the test, and the name is listed for removal
        // either way.
        EXPECT_TRUE(Jx::KZV::Character_AddState(m_Chr, name, tree));
        m_States.emplace_back(name);
        return static_cast<long>(Jx::KZV::Character_MakeStateId(name));
    }
    // The frame the view shows (a looping view's counter runs on).
    f32 Shown() const { return ChrCntl_AnimTree_WrapFrameNum(m_View.frameNum, m_View.numFrames); }
    // Bone b's position in model space.
    f32 X(s32 bone, const ChrCntl_AnimViewInfo_s& view) const { return view.boneMatrices[bone][3][0]; }
    // Row 3 of a bone's matrix holds its translation, and the chain is already multiplied through.
    // In frame 3 of the walk the root is at 30 and the hand at 4 * 30 + (0 + 1 + 2 + 3) = 126.
    f32 X(s32 bone) const { return X(bone, m_View); }

    // The two blocks hold the memory that the character and the bank were loaded from. They are
    // members so that they are freed only after TearDown has released both.
    std::unique_ptr<ConsoleBlock> m_Block;
    std::unique_ptr<ConsoleBlock> m_BankBlock;
    ChrCntl_MotionBankHeader_s* m_Bank = nullptr;
    ChrCntl_ChrInfo_s* m_Chr = nullptr;
    // A deque, because adding at its end leaves the addresses of earlier nodes valid. Trees are
    // built from the leaves up and hold such addresses, which a growing vector would break.
    std::deque<ChrCntl_AnimNode_s> m_Nodes;
    std::vector<std::string> m_States;
    Events m_Events;
    ChrCntl_AnimViewInfo_s m_View;
    ChrCntl_AnimViewInfo_s m_Secondary;
};

TEST_F(Driver, AdvancingAViewPosesItsCharacterStepByStep)
{
    const long walk = State("Walk", Leaf(0, 0));
    ASSERT_TRUE(ChrCntl_Extensions_SetToStateById(&m_View, walk));
    // An animated-UV view plays along.
    ChrCntl_AnimViewInfo_s uv;
    ASSERT_TRUE(ChrCntl_AnimView_Setup(&uv, m_Chr, nullptr, nullptr, 0, nullptr));
    ASSERT_TRUE(ChrCntl_Extensions_SetToStateById(&uv, walk));
    // The attached view is not advanced by a call of its own. Stepping m_View has to carry it
    // along, which the check of uv.frameNum in the loop shows.
    m_View.m_AnimatedUVViewInfo = &uv;
    struct Step
    {
        f32 frames;
        f32 frameNum; // after the step
        f32 shown;    // in a loop of 9 frames
    };
    // A view's first step after it is set up or restarted only lets its
    // rules react.
    for (const Step& s : {Step{2, 0, 0}, Step{3, 3, 3}, Step{3, 6, 6}, Step{2, 8, 8}, Step{2, 10, 1}})
    {
        // The five steps ask for 2, 3, 3, 2 and 2 frames, but the first leaves frameNum at 0, so
        // the counter ends at 10. A motion of 10 frames loops over 9, from frame 0 to frame 9, so
        // counter 10 shows frame 1: the root is at 10 and the hand at 46.
        ASSERT_TRUE(
            ChrCntl_Extensions_AdvanceAnimAndBuildMatrices(&m_View, s.frames * kFrame, nullptr, -1, nullptr));
        EXPECT_NEAR(m_View.frameNum, s.frameNum, 1e-3f);
        EXPECT_NEAR(X(0), 10.0f * s.shown, 1e-2f);
        EXPECT_NEAR(X(3), 10.0f * s.shown * 4 + 6, 1e-1f) << "each bone on its parent";
        EXPECT_NEAR(uv.frameNum, s.frameNum, 1e-3f);
    }
    // Time counts the first step too, so it stands at 2 + 3 + 3 + 2 + 2 = 12 frames while frameNum
    // is at 10.
    EXPECT_NEAR(m_View.curTime, 12 * kFrame, 1e-5f);
    EXPECT_EQ(m_View.flags & CHRCNTL_VIEW_STEP_MARK, 0u);
    // The local view is detached before it is released, because m_View lives on until TearDown and
    // would otherwise keep a pointer to an object that is gone.
    m_View.m_AnimatedUVViewInfo = nullptr;
    ChrCntl_AnimView_Release(&uv);
}

TEST_F(Driver, AViewWithNoPoseFallsBackToTheBindPose)
{
    // No state at all, and a state whose motion the character has no filter
    // for.
    m_View.boneMatrices[0][3][0] = 7.0f;
    // The 7 written into the root's matrix beforehand makes the check meaningful: the call returns
    // false but must still overwrite the matrices, not leave the old pose standing.
    EXPECT_FALSE(ChrCntl_Extensions_AdvanceAnimAndBuildMatrices(&m_View, kFrame, nullptr, -1, nullptr));
    EXPECT_EQ(X(0), 0.0f);
    ChrCntl_AnimNode_s* unfiltered = Leaf(0, 0);
    // Only this leaf's copy of the filter id changes, so the bank's motion keeps filter 7. The
    // character has no filter 99. The state can still be entered, and the failure shows only when
    // the view is posed.
    unfiltered->motion.skeletonFilterId = 99;
    ASSERT_TRUE(ChrCntl_Extensions_SetToStateById(&m_View, State("Unfiltered", unfiltered)));
    m_View.boneMatrices[0][3][0] = 7.0f;
    EXPECT_FALSE(ChrCntl_Extensions_AdvanceAnimAndBuildMatrices(&m_View, kFrame, nullptr, -1, nullptr));
    EXPECT_EQ(X(0), 0.0f);
    EXPECT_FALSE(ChrCntl_Extensions_AdvanceAnimAndBuildMatrices(nullptr, kFrame, nullptr, -1, nullptr));
}

TEST_F(Driver, AZeroStepPosesAgainWithoutEventsOrRootMotionAndKeepsTheStart)
{
    ASSERT_TRUE(ChrCntl_Extensions_SetToStateById(&m_View, State("Pose", Leaf(3, 0, Jx::KZV::kPrimaryNode))));
    m_View.flags |= CHRCNTL_VIEW_SKIP_ADVANCE;
    // A leftover movement that the zero step has to clear, so that a caller does not apply it a
    // second time.
    m_View.gameMovement.translation[0] = 5.0f;
    ASSERT_TRUE(ChrCntl_Extensions_AdvanceAnimAndBuildMatrices(&m_View, 0.0f, nullptr, -1, nullptr));
    EXPECT_TRUE(m_Events.names.empty()) << "a re-evaluation fires nothing";
    // The entered mark must survive the zero step. The next real step relies on it to treat the
    // state as just started, and without it the event at frame 0 would be lost.
    EXPECT_NE(m_View.flags & CHRCNTL_VIEW_STATE_ENTERED, 0u);
    EXPECT_EQ(m_View.flags & (CHRCNTL_VIEW_SKIP_ADVANCE | CHRCNTL_VIEW_REEVALUATING), 0u);
    EXPECT_EQ(m_View.gameMovement.translation[0], 0.0f);
    EXPECT_EQ(m_View.frameNum, 0.0f);
    EXPECT_EQ(X(1), 1.0f) << "posed at frame 0";
    // The real first step fires the event at frame 0.
    ASSERT_TRUE(ChrCntl_Extensions_AdvanceAnimAndBuildMatrices(&m_View, kFrame, nullptr, -1, nullptr));
    // Exactly one "Tap": the zero step before did not fire it early, and this step does not fire
    // it twice.
    EXPECT_EQ(m_Events.names, std::vector<std::string>{"Tap"});
    EXPECT_EQ(m_View.flags & CHRCNTL_VIEW_STATE_ENTERED, 0u);
    // Posed again after its frame was moved on past frame 2, still nothing
    // fires.
    m_View.frameNum = 3.0f;
    // The counter is set by hand from 0 to 3, past "Mid" at frame 2. The pose follows it, with
    // bone 1 at 30 + 31 = 61, but a step of zero time must not fire the events in between.
    ASSERT_TRUE(ChrCntl_Extensions_AdvanceAnimAndBuildMatrices(&m_View, 0.0f, nullptr, -1, nullptr));
    EXPECT_EQ(m_Events.names, std::vector<std::string>{"Tap"});
    EXPECT_NEAR(X(1), 61.0f, 1e-3f);
}

TEST_F(Driver, TheRootMotionIsThePrimaryViewsWhateverItsLayersMove)
{
    ASSERT_TRUE(ChrCntl_Extensions_SetToStateById(&m_View, State("Walk", Leaf(4, 0))));
    ASSERT_TRUE(ChrCntl_AnimView_SetupSecondary(&m_Secondary, &m_View));
    ASSERT_TRUE(ChrCntl_Extensions_SetToStateById(&m_Secondary, State("Run", Leaf(5, 0))));
    // The zero step uses up the start of both views, so that the next step really moves them by
    // its two frames.
    ASSERT_TRUE(ChrCntl_Extensions_AdvanceAnimAndBuildMatrices(&m_View, 0.0f, nullptr, -1, nullptr));
    ASSERT_TRUE(ChrCntl_Extensions_AdvanceAnimAndBuildMatrices(&m_View, 2 * kFrame, nullptr, -1, nullptr));
    // The walk moves its root by 10 a frame and the run by 20, so a movement of 40, or anything
    // between 20 and 40, would mean that the layer had leaked into the primary view's movement.
    EXPECT_NEAR(m_View.gameMovement.translation[0], 20.0f, 1e-3f) << "the walk's two frames, not the run's";
    m_View.flags |= CHRCNTL_VIEW_OPT_NO_GAME_MOVEMENT;
    ASSERT_TRUE(ChrCntl_Extensions_AdvanceAnimAndBuildMatrices(&m_View, 2 * kFrame, nullptr, -1, nullptr));
    EXPECT_EQ(m_View.gameMovement.translation[0], 0.0f);
    EXPECT_EQ(m_View.absoluteGM.translation[0], 0.0f);
}

TEST_F(Driver, AViewHoldingItsLastFrameStopsThereInsteadOfWrapping)
{
    const long walk = State("Walk", Leaf(0, 0));
    for (const bool holding : {false, true})
    {
        // Setting the state again restarts the view at frame 0, so both rounds start alike, and
        // the zero step then gets the first step out of the way.
        ASSERT_TRUE(ChrCntl_Extensions_SetToStateById(&m_View, walk));
        ASSERT_TRUE(ChrCntl_Extensions_AdvanceAnimAndBuildMatrices(&m_View, 0.0f, nullptr, -1, nullptr));
        ASSERT_TRUE(
            ChrCntl_Extensions_AdvanceAnimAndBuildMatrices(&m_View, 7 * kFrame, nullptr, -1, nullptr));
        ASSERT_NEAR(m_View.frameNum, 7.0f, 1e-4f);
        if (holding)
            m_View.flags |= CHRCNTL_VIEW_HOLDING_LAST_FRAME;
        // From frame 7, five more frames make 12. A looping view lets the counter run past its end
        // and wraps it only for display, while a holding view stops at 9, the last of the 10
        // frames.
        ASSERT_TRUE(
            ChrCntl_Extensions_AdvanceAnimAndBuildMatrices(&m_View, 5 * kFrame, nullptr, -1, nullptr));
        EXPECT_NEAR(m_View.frameNum, holding ? 9.0f : 12.0f, 1e-4f) << holding;
    }
}

TEST_F(Driver, OverridesReplaceBoneTranslationsAfterTheLegLengthCorrection)
{
    ASSERT_TRUE(ChrCntl_Extensions_SetToStateById(&m_View, State("Legs", Leaf(2, 0))));
    // Each row is a bone's new translation from its parent, with the fourth value unused here as
    // zero.
    f32 overrides[4][4] = {{9, 9, 9, 0}, {0, 1, 0, 0}, {0, 0, 7, 0}, {0, 0, 2, 0}};
    // Thigh 0.4 and shin 0.5 long want 1.8: the root's translation doubles and
    // keeps that; the shin is the bone left alone.
    const RootBoneScaleCalc legs{1, 2, 1.8f};
    // The legs are measured before the overrides go in: 1.8 / (0.4 + 0.5) = 2 moves the root from
    // 1.0 to 2.0. Measured afterwards, the thigh would be 1 long and the factor 1.8 / 1.5 = 1.2.
    // The step is tiny and the view's first, so the pose is that of frame 0.
    ASSERT_TRUE(ChrCntl_Extensions_AdvanceAnimAndBuildMatrices(&m_View, 0.0001f, overrides, 2, &legs));
    // Added up along the chain: the root keeps its corrected 2.0 and ignores the row of nines, the
    // thigh takes (0, 1, 0), the shin keeps its own 0.5 along x, and the last bone takes (0, 0,
    // 2).
    const f32 expected[4][3] = {{2.0f, 0, 0}, {2.0f, 1, 0}, {2.5f, 1, 0}, {2.5f, 1, 2}};
    for (s32 bone = 0; bone < 4; ++bone)
    {
        for (s32 axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(m_View.boneMatrices[bone][3][axis], expected[bone][axis], 1e-4f) << bone << axis;
    }
    // Without the record, or with one that names no legs, every bone takes
    // its override.
    const RootBoneScaleCalc noLegs{-1, -1, 1.8f};
    for (const RootBoneScaleCalc* record : {static_cast<const RootBoneScaleCalc*>(nullptr), &noLegs})
    {
        ASSERT_TRUE(ChrCntl_Extensions_AdvanceAnimAndBuildMatrices(&m_View, 0.0001f, overrides, -1, record));
        EXPECT_NEAR(X(0), 9.0f, 1e-4f);
        // The root gives 9 along z, bone 1 gives 0 and bone 2 gives 7. Bone 2 now takes its row as
        // well, because no bone is excepted.
        EXPECT_NEAR(m_View.boneMatrices[2][3][2], 9 + 7, 1e-4f);
    }
}

// The secondary view plays the walk 100 further on, or its difference from
// the plain walk (a subtract node first under its root), over the primary's
// walk.
TEST_F(Driver, SecondaryViewsFadeInLayOverAndFadeOut)
{
    const long walk = State("Walk", Leaf(0, 0));
    const long far = State("Far", Leaf(1, 0));
    // The subtract node takes its second child from its first: 100 + 10 f less 10 f leaves the
    // root 100 at any frame f. Each node has a slot of its own, 0 to 3, so that their lengths do
    // not overwrite each other.
    const long delta = State("Delta", Inner(Jx::KZV::kSequenceNode, 0,
                                            {Inner(Jx::KZV::kSubtractNode, 1, {Leaf(1, 2), Leaf(0, 3)})}));
    ASSERT_TRUE(ChrCntl_Extensions_SetToStateById(&m_View, walk));
    ASSERT_TRUE(ChrCntl_AnimView_SetupSecondary(&m_Secondary, &m_View));
    ASSERT_TRUE(ChrCntl_Extensions_SetToStateById(&m_Secondary, far));
    // A fade-in of 30 frames, in steps of 15, 16 and 3 frames.
    m_Secondary.secBlendDirection = 1;
    m_Secondary.secBlendDuration = 30 * kFrame;
    struct Step
    {
        f32 frames;
        f32 weight; // of the layer in the step
        s32 direction;
    };
    // Weights follow a quarter sine wave, so halfway through a fade the layer already counts for
    // about 0.707.
    const f32 half = std::sin(0.25f * 3.14159265f);
    for (const Step& s : {Step{15, half, 1}, Step{16, 1.0f, 0}, Step{3, 1.0f, 0}})
    {
        ASSERT_TRUE(
            ChrCntl_Extensions_AdvanceAnimAndBuildMatrices(&m_View, s.frames * kFrame, nullptr, -1, nullptr));
        // Both views started together and show the same frame, so the 10 units a frame are alike
        // in both and blending leaves them as they are. Only the distance of 100 scales with the
        // weight. After the second step 31 of 30 frames have passed, and the layer must count
        // fully but not 31/30 times.
        EXPECT_NEAR(X(0), 100.0f * s.weight + 10.0f * Shown(), 2e-2f) << s.frames;
        EXPECT_EQ(m_Secondary.secBlendDirection, s.direction) << s.frames;
    }
    // Fading out over 0.3 s.
    ChrCntl_Secondary_Reset(&m_Secondary);
    // Nine frames take about 0.15015 s, roughly half of the 0.3 s, so the weight is again close to
    // 0.707. The second step of nine brings the total to about 0.3003 s, just past the end, and
    // the layer is gone.
    const f32 fading = std::sin((1.0f - 9 * kFrame / 0.3f) * 0.5f * 3.14159265f);
    ASSERT_TRUE(ChrCntl_Extensions_AdvanceAnimAndBuildMatrices(&m_View, 9 * kFrame, nullptr, -1, nullptr));
    EXPECT_NEAR(X(0), 100.0f * fading + 10.0f * Shown(), 2e-2f);
    ASSERT_TRUE(ChrCntl_Extensions_AdvanceAnimAndBuildMatrices(&m_View, 9 * kFrame, nullptr, -1, nullptr));
    EXPECT_EQ(m_Secondary.stateId, -1) << "faded out in 0.3 s";
    EXPECT_EQ(m_Secondary.animTree, nullptr);
    EXPECT_NEAR(X(0), 10.0f * Shown(), 1e-2f);

    // An additive layer adds its difference in full, also while it fades in.
    ASSERT_TRUE(ChrCntl_Extensions_SetToStateById(&m_Secondary, delta));
    m_Secondary.secBlendDirection = 1;
    // The earlier fades have used this timer, so it is set back to zero and the additive layer
    // really is at the start of its fade-in.
    m_Secondary.secBlendTimeElapsed = 0.0f;
    for (int step = 0; step < 2; ++step)
    {
        ASSERT_TRUE(
            ChrCntl_Extensions_AdvanceAnimAndBuildMatrices(&m_View, 6 * kFrame, nullptr, -1, nullptr));
        EXPECT_NEAR(X(0), 100.0f + 10.0f * Shown(), 2e-2f) << step;
    }
    // A layer that ends with its reset-at-end flag fades out.
    ASSERT_TRUE(ChrCntl_Extensions_SetToStateById(&m_Secondary, State("Pose", Leaf(3, 0))));
    // With no fade running beforehand, the -1 checked below can only come from the step that
    // handles the flag.
    m_Secondary.secBlendDirection = 0;
    ASSERT_TRUE(ChrCntl_Extensions_AdvanceAnimAndBuildMatrices(&m_View, 12 * kFrame, nullptr, -1, nullptr));
    m_Secondary.flags |= CHRCNTL_VIEW_SECONDARY_RESET_AT_END;
    ASSERT_TRUE(ChrCntl_Extensions_AdvanceAnimAndBuildMatrices(&m_View, kFrame, nullptr, -1, nullptr));
    EXPECT_EQ(m_Secondary.secBlendDirection, -1);
    EXPECT_EQ(m_Secondary.flags & CHRCNTL_VIEW_SECONDARY_RESET_AT_END, 0u);
}

TEST_F(Driver, TheBlendWeightOfASecondaryViewFollowsItsFade)
{
    struct Case
    {
        s32 direction;
        f32 duration;
        f32 elapsed;
        f32 weight;
        s32 directionAfter;
        bool reset;
    };
    const f32 half = std::sin(0.25f * 3.14159265f);
    // A fade-in gives sin(elapsed / duration * pi / 2) until its end, and from there the bare
    // ratio: 0.75 / 0.5 = 1.5. A duration of zero counts as finished at once, with weight 1. A
    // fade-out ignores the view's own duration and uses the 0.3 passed in: at 0.4 it gives 1 - 0.4
    // / 0.3 = -1/3. The result can thus leave the range 0 to 1, and a caller must allow for that.
    for (const Case& c : {Case{0, 0.5f, 0.2f, 0.0f, 0, false}, Case{1, 0.5f, 0.25f, half, 1, false},
                          Case{1, 0.5f, 0.5f, 1.0f, 0, false}, Case{1, 0.5f, 0.75f, 1.5f, 0, false},
                          Case{1, 0.0f, 0.0f, 1.0f, 0, false}, Case{-1, 0.0f, 0.15f, half, -1, false},
                          Case{-1, 0.0f, 0.3f, 0.0f, 0, true}, Case{-1, 0.0f, 0.4f, -1.0f / 3.0f, 0, true}})
    {
        ChrCntl_AnimViewInfo_s view;
        // Any valid-looking id will do: it lets the test see whether the call reset the view,
        // which puts -1 here.
        view.stateId = 5;
        view.secBlendDirection = c.direction;
        view.secBlendDuration = c.duration;
        view.secBlendTimeElapsed = c.elapsed;
        EXPECT_NEAR(ChrCntl_Secondary_CalcBlendInfo(&view, 0.3f), c.weight, 1e-5f)
            << c.direction << c.elapsed;
        EXPECT_EQ(view.secBlendDirection, c.directionAfter) << c.direction << c.elapsed;
        EXPECT_EQ(view.stateId == -1, c.reset) << c.direction << c.elapsed;
    }
}

TEST_F(Driver, StateChangesByIdRefuseWhatAViewCannotPlayAndClearTheEnd)
{
    const long walk = State("Walk", Leaf(0, 0));
    const long run = State("Run", Leaf(1, 0));
    // A stitch node without children can be registered as a state, but a view must refuse to enter
    // it.
    ChrCntl_AnimNode_s* stitch = Inner(Jx::KZV::kStitchNode, 0, {});
    const long noChildren = State("Stitch", stitch);
    // The slot number 200 is more than a view has room for, so entering this state must fail
    // instead of writing the length out of range.
    const long farSlot = State("FarSlot", Leaf(0, 200));
    constexpr u32 kEnded =
        CHRCNTL_VIEW_ANIM_END | CHRCNTL_VIEW_END_REQUESTED | CHRCNTL_VIEW_SECONDARY_RESET_AT_END;
    ASSERT_TRUE(ChrCntl_Extensions_SetToStateById(&m_View, walk));
    struct Case
    {
        const char* name;
        bool (*change)(ChrCntl_AnimViewInfo_s*, long);
        long id;
        bool changes;
    };
    // The lambdas capture nothing, so they convert to plain function pointers and the three ways
    // of changing state fit in one table.
    auto set = [](ChrCntl_AnimViewInfo_s* v, long id) { return ChrCntl_Extensions_SetToStateById(v, id); };
    auto blend = [](ChrCntl_AnimViewInfo_s* v, long id)
    { return ChrCntl_Extensions_TransitionToStateById(v, id, true, true); };
    auto dynamic = [](ChrCntl_AnimViewInfo_s* v, long id)
    {
        return ChrCntl_Extensions_TransitionToStateByIdDynamic(v, id, 2.0f, 4.0f, CHRCNTL_LOOP,
                                                               CHRCNTL_PLAY_LOOP, false);
    };
    // The order matters: the refused requests come first, while the view plays the walk, and the
    // dynamic change comes last because the checks after the loop look at what it left behind.
    for (const Case& c :
         {Case{"set, none", set, -1, false}, Case{"set, unknown", set, 12345, false},
          Case{"set, no children", set, noChildren, false}, Case{"set, slot 200", set, farSlot, false},
          Case{"blend, unknown", blend, 12345, false}, Case{"dynamic, none", dynamic, -1, false},
          Case{"blend", blend, run, true}, Case{"set", set, walk, true}, Case{"dynamic", dynamic, run, true}})
    {
        const s32 before = m_View.stateId;
        // All the flags are set anew for each case. Even a refused request clears the three end
        // flags, but the hold on the last frame goes only when the state really changes, as the
        // old state otherwise plays on.
        m_View.flags |= kEnded | CHRCNTL_VIEW_HOLDING_LAST_FRAME;
        EXPECT_EQ(c.change(&m_View, c.id), c.changes) << c.name;
        EXPECT_EQ(m_View.stateId, c.changes ? static_cast<s32>(c.id) : before) << c.name;
        EXPECT_EQ(m_View.flags & kEnded, 0u) << c.name;
        EXPECT_EQ((m_View.flags & CHRCNTL_VIEW_HOLDING_LAST_FRAME) == 0, c.changes) << c.name;
    }
    EXPECT_NEAR(m_View.frameNum, 2.0f, 1e-4f) << "the dynamic change's target frame";
    EXPECT_NE(m_View.flags & CHRCNTL_VIEW_FORCED_TRANSITION, 0u) << "forced stays until the next request";
    EXPECT_TRUE(ChrCntl_Extensions_TransitionToStateById(&m_View, walk, false, false));
    EXPECT_EQ(m_View.flags & CHRCNTL_VIEW_FORCED_TRANSITION, 0u);
    // The unary plus turns each lambda into a function pointer. Without it the three would have
    // different types and could not share one braced list.
    for (auto change : {+set, +blend, +dynamic})
        EXPECT_FALSE(change(nullptr, walk));
}

TEST_F(Driver, AnAnimationEndsAtItsEndOrWhenItIsOneFrameLong)
{
    ChrCntl_AnimViewInfo_s view;
    struct Case
    {
        f32 numFrames;
        u32 flags;
        bool ended;
    };
    // The end is reported for either flag, or for a length of one frame or less, since such an
    // animation has nothing left to play. A null view counts as ended too.
    for (const Case& c : {Case{10, 0, false}, Case{10, CHRCNTL_VIEW_ANIM_END, true},
                          Case{10, CHRCNTL_VIEW_END_REQUESTED, true}, Case{1, 0, true}, Case{0.5f, 0, true}})
    {
        view.numFrames = c.numFrames;
        view.flags = c.flags;
        EXPECT_EQ(ChrCntl_Extensions_AnimEnd(&view), c.ended) << c.numFrames << " " << c.flags;
    }
    EXPECT_TRUE(ChrCntl_Extensions_AnimEnd(nullptr));
}

TEST_F(Driver, TheFirstMotionOfAStateIsFoundDownItsFirstChildren)
{
    ChrCntl_AnimNode_s* deep =
        Inner(Jx::KZV::kSequenceNode, 0,
              {Inner(Jx::KZV::kFrameRateNode, 1, {Leaf(2, 2, Jx::KZV::kPrimaryNode)}), Leaf(0, 3)});
    // The search goes down first children only and does not turn back. The stitch node has no
    // children, so the result is 0 although the sibling leaf has a motion of 10 frames.
    ChrCntl_AnimNode_s* deadEnd =
        Inner(Jx::KZV::kSequenceNode, 0, {Inner(Jx::KZV::kStitchNode, 1, {}), Leaf(0, 2)});
    ChrCntl_AnimNode_s* noMotion = Leaf(0, 0);
    // Only the node's copy of the address is cleared, so other leaves playing motion 0 are
    // unaffected.
    noMotion->motion.address = 0;
    const long deepId = State("Deep", deep);
    const long deadEndId = State("DeadEnd", deadEnd);
    const long noMotionId = State("NoMotion", noMotion);
    EXPECT_EQ(ChrCntl_LengthOfFirstMotionInState(&m_View, deepId), 10);
    EXPECT_EQ(ChrCntl_LengthOfFirstMotionInState(&m_View, deadEndId), 0);
    EXPECT_EQ(ChrCntl_LengthOfFirstMotionInState(&m_View, noMotionId), 0);
    EXPECT_EQ(ChrCntl_LengthOfFirstMotionInState(&m_View, 12345), 0);
    EXPECT_EQ(ChrCntl_LengthOfFirstMotionInState(nullptr, deepId), 0);
}

// A bank's own states and rules, registered with the character: the view
// plays them and its rules move it on; a damaged tree or rule costs only
// itself; unregistering takes the rules out again, and a view lets go of what
// it played of the bank when the bank's records go.
TEST_F(Driver, ARegisteredBanksStatesPlayAndItsRulesMoveTheView)
{
    const auto id = [](const char* name) { return static_cast<s32>(Jx::KZV::Character_MakeStateId(name)); };
    MotionBankWriter w;
    w.motions = {MotionLayout{1, 1, -1, 7, 10, 0, 3, StillData(10, {0, 1, 2, 3})},
                 MotionLayout{2, 0, -1, 7, 10, 0, 3, StillData(10, {100, 1, 2, 3})}};
    StateLayout walk{"Walk"};
    walk.leafMotion = 0;
    StateLayout turn{"Turn"};
    turn.leafMotion = 1;
    StateLayout broken{"Broken", {2, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}; // a child count of -1
    w.states = {walk, turn, broken};
    RuleLayout onWrap;
    onWrap.from = id("Walk");
    onWrap.onEvent = -2;
    onWrap.to = id("Turn");
    // The damaged rule is a copy of the good one and stands before it, so the loader has to drop
    // it and still go on to the next.
    RuleLayout damaged = onWrap;
    damaged.numEvents = -1;
    w.rules = {damaged, onWrap};
    // This block is local and goes before TearDown runs, while m_View is released only there. The
    // bank therefore has to be unregistered and freed within the test, and the view must not keep
    // pointers into it.
    ConsoleBlock block(w.Build());
    ChrCntl_MotionBankHeader_s* bank = Jx::KZV::MotionBank_Load(
        block.image(), block.size() - 16, KESTRA::GlobalAllocator::GetSingleton().GetIAllocator());
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->stateRefs[2].stateTree, nullptr);
    EXPECT_EQ(bank->numRules, 1);
    ASSERT_TRUE(Character_RegisterMotionBank(bank, m_Chr));
    // The count is that of the new bank's one good rule; the fixture's own bank brings none.
    EXPECT_EQ(m_Chr->transitionRulesList->NumTransitions(), 1u);

    EXPECT_FALSE(ChrCntl_Extensions_SetToStateById(&m_View, id("Broken")));
    ASSERT_TRUE(ChrCntl_Extensions_SetToStateById(&m_View, id("Walk")));
    ChrCntl_Extensions_SetUseInternalTransitionLogic(&m_View, true);
    EXPECT_EQ(ChrCntl_LengthOfFirstMotionInState(&m_View, id("Walk")), 10);
    ASSERT_TRUE(ChrCntl_Extensions_AdvanceAnimAndBuildMatrices(&m_View, 0.0f, nullptr, -1, nullptr));
    ASSERT_TRUE(ChrCntl_Extensions_AdvanceAnimAndBuildMatrices(&m_View, 5 * kFrame, nullptr, -1, nullptr));
    EXPECT_EQ(m_View.stateId, id("Walk"));
    EXPECT_NEAR(X(0), 50.0f, 1e-2f);
    // Frame 5 plus five makes 10, past the last frame 9, so the walk wraps and its rule fires
    // within this step. The turn is posed in the same call, from its frame 0.
    ASSERT_TRUE(ChrCntl_Extensions_AdvanceAnimAndBuildMatrices(&m_View, 5 * kFrame, nullptr, -1, nullptr));
    EXPECT_EQ(m_View.stateId, id("Turn")) << "the wrap's rule";
    EXPECT_NEAR(X(0), 100.0f, 1e-2f) << "the turn's first frame";

    Character_UnregisterMotionBank(bank, m_Chr);
    EXPECT_EQ(m_Chr->transitionRulesList->NumTransitions(), 0u);
    EXPECT_FALSE(Jx::KZV::Character_IsValidStateId(m_Chr, id("Walk")));
    // The bank's records go while the view still plays its turn, blended out
    // of its walk: the view lets go of both trees and of the motion.
    ASSERT_NE(m_View.curMotion, nullptr);
    // The view is not passed in, yet freeing the bank has to reach it. Unregistering alone removed
    // the states and rules but left the view with its current motion.
    Jx::KZV::MotionBank_Free(bank);
    EXPECT_EQ(m_View.animTree, nullptr);
    for (const ChrCntl_PrevStateInfo& slot : m_View.prevState)
        EXPECT_EQ(slot.animTree, nullptr);
    EXPECT_EQ(m_View.curMotion, nullptr);
    EXPECT_EQ(m_View.m_LastMotionRef, nullptr);
    // With its tree gone the view has nothing to pose, so the step reports failure and does not
    // follow an old pointer.
    EXPECT_FALSE(ChrCntl_Extensions_AdvanceAnimAndBuildMatrices(&m_View, kFrame, nullptr, -1, nullptr));
}

} // namespace
