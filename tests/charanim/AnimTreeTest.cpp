// Animation trees: decoding, lengths, the node kinds' frames and blends,
// conditions, transition rules, stepping and blending out of previous states.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <vector>

#include "charanim/AnimTree.h"
#include "charanim/ChrCntl.h"
#include "charanim/ConditionTree.h"
#include "charanim/KZV.h"
#include "charanim/Transitions.h"
#include "foundation/services/RandFloat.h"
#include "tests/charanim/CharacterImageWriter.h"
#include "tests/charanim/TreeBankWriter.h"

namespace
{

using CharacterTest::PlacedBank;
using CharacterTest::TreeBankWriter;
using Jx::KZV::TreeStatus;

// What the motion sampler was asked for; each sample's frame carries the
// motion's id and the frame in its root-motion translation (x, y).
struct Sample
{
    s32 id;
    f32 frame;
    f32 prevFrame;
    f32 length;
    int flags;
};
std::vector<Sample> g_Samples;

// Stands in for motion sampling, so a test can read a blend's result as plain arithmetic. The pose
// it returns has an identity rotation and the motion's id as x. Mixing id 10 with id 20 at weight
// 0.4 therefore shows up as x = 14. Each call is also logged in g_Samples in call order, which is
// how the tests tell which child was sampled first.
ChrCntl_AnimFrameRef* RecordingSampler(ChrCntl_AnimViewInfo_s*, const Jx::KZV::TreeMotion& motion, f32 f,
                                       f32 pf, f32 length, s32, f32, int flags)
{
    g_Samples.push_back({motion.skeletonFilterId, f, pf, length, flags});
    ChrCntl_AnimFrameRef* ref = ChrCntl_AnimFrame_AllocateFrame();
    ref->frame.flags = 0;
    // The filter is emptied before the game movement bit is connected, so this frame marks its
    // root motion as its one valid part. The bone transforms are left unset, and no test that
    // samples through here reads them.
    ref->sfRef.GetFilter().DisconnectAll();
    ref->sfRef.GetFilter().Connect(CHRCNTL_ANIMFRAME_GAMEMOVEMENT_BIT);
    ref->frame.gameMovement = {{0, 0, 0, 1}, {static_cast<f32>(motion.skeletonFilterId), f, 0, 1}};
    return ref;
}

f32 PoseId(const ChrCntl_AnimFrameRef* ref)
{
    // A missing pose becomes -1. The motion ids in these tests are zero or positive, so a null
    // result cannot pass for a sampled one.
    return ref != nullptr ? ref->frame.gameMovement.translation[0] : -1.0f;
}

// Backs the four registered game variables. They share one read function, and the index passed to
// it picks the element, so a test changes a variable by writing its slot here. The view argument
// is ignored, which lets the condition tests pass a null view.
f32 g_Variables[4] = {};
f32 ReadVariable(ChrCntl_AnimViewInfo_s*, s32 index)
{
    return g_Variables[index];
}
const ChrCntl_VariableFnEntry kVariables[] = {
    {"a", ReadVariable}, {"b", ReadVariable}, {"c", ReadVariable}, {"d", ReadVariable}};

class AnimTrees : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Jx::KZV::Initialise(nullptr); }
    // Much of the state under test is global: the sample log, the hooks, the variable table, the
    // variables and the blend stack. It is put back to a known start before each test. The
    // character is loaded before the view is set up, because the view is bound to it.
    void SetUp() override
    {
        g_Samples.clear();
        Jx::KZV::AnimTreeHooks hooks;
        hooks.sampleMotion = RecordingSampler;
        Jx::KZV::AnimTree_SetHooks(hooks);
        ChrCntl_RegisterVariableFnTable(kVariables, 4);
        std::fill(std::begin(g_Variables), std::end(g_Variables), 0.0f);
        gpAnimFrameBlendStack->Reset();
        m_Character = Load(CharacterTest::Walker().Build());
        ASSERT_NE(m_Character, nullptr);
        ASSERT_TRUE(ChrCntl_AnimView_Setup(&m_View, m_Character, nullptr, nullptr, 0, nullptr));
        ChrCntl_Extensions_SetUseInternalTransitionLogic(&m_View, true);
    }
    // The view goes first because it refers to the character, and the character's data lies in one
    // of the blocks released after it. Clearing the hooks and the variable table then keeps the
    // recording sampler and ReadVariable from reaching a later test.
    void TearDown() override
    {
        ChrCntl_AnimView_Release(&m_View);
        for (const auto& block : m_Blocks)
            Jx::KZV::Character_ReleaseLoadedAsset(block->data());
        Jx::KZV::AnimTree_SetHooks({});
        ChrCntl_RegisterVariableFnTable(nullptr, 0);
    }
    ChrCntl_ChrInfo_s* Load(const std::vector<u8>& bytes)
    {
        // The block is stored before it is decoded, so its memory outlives this call and TearDown
        // can hand the same address to the release function. Holding it by pointer keeps the block
        // object in place when the vector grows.
        m_Blocks.push_back(std::make_unique<CharacterTest::ConsoleBlock>(bytes));
        return Jx::KZV::Character_FromLoadedAsset(m_Blocks.back()->data(), m_Blocks.back()->size());
    }
    // Decodes the tree at `root`, keeping its bank alive with the test.
    ChrCntl_AnimNode_s* Decode(const TreeBankWriter& w, u32 root)
    {
        // Each decode places its own copy of the writer's bytes, so one writer can supply several
        // trees. The status is checked here, which leaves the callers to deal with the tree alone.
        m_Banks.push_back(std::make_unique<PlacedBank>(w));
        TreeStatus status;
        ChrCntl_AnimNode_s* tree =
            m_Store.DecodeTree(m_Banks.back()->image(), m_Banks.back()->Address(root), status);
        EXPECT_EQ(status, TreeStatus::Ok) << Jx::KZV::TreeStatusText(status);
        return tree;
    }
    // The tree's lengths and working values, as entering a state makes them.
    f32 Prepare(ChrCntl_AnimNode_s* tree)
    {
        // The variables are evaluated first because a length can depend on them: a variable
        // selection takes the length of the child it chose, and a variable frame rate multiplies
        // by the scale it derived. In the opposite order the length would come from stale values.
        ChrCntl_AnimTree_EvalVariables(&m_View, tree, m_View.instVars);
        return ChrCntl_AnimTree_EvalNumFrames(&m_View, tree, m_View.instVars);
    }
    // The ids and frames sampled by one evaluation.
    ChrCntl_AnimFrameRef* Evaluate(ChrCntl_AnimNode_s* tree, f32 f, f32 pf, int flags = 0)
    {
        // Clearing the log makes g_Samples[0] the first sample of this evaluation, whatever ran
        // before. The frames handed out by earlier evaluations are not given back here. Tests that
        // run many evaluations reset the blend stack themselves.
        g_Samples.clear();
        return AnimTree_Evaluate(&m_View, tree, m_View.instVars, f, pf, flags, 1.0f);
    }
    ChrCntl_AnimNode_s* AddState(const char* name, ChrCntl_AnimNode_s* tree)
    {
        EXPECT_TRUE(Jx::KZV::Character_AddState(m_Character, name, tree));
        return tree;
    }
    static s32 Id(const char* name) { return static_cast<s32>(Jx::KZV::Character_MakeStateId(name)); }

    ChrCntl_ChrInfo_s* m_Character = nullptr;
    ChrCntl_AnimViewInfo_s m_View;
    Jx::KZV::TreeStore m_Store;
    std::vector<std::unique_ptr<CharacterTest::ConsoleBlock>> m_Blocks;
    std::vector<std::unique_ptr<PlacedBank>> m_Banks;
};

// A motion leaf of `frames` frames whose samples carry `id`, its length in
// slot `slot`.
u32 Leaf(TreeBankWriter& w, s32 id, s32 frames, s16 slot, bool looping = false)
{
    // The arguments are kind, length slot, info, children and, where given, the words the parent
    // reads about this child. For kind 0 the child list holds a motion record instead of a node.
    return w.Node(0, slot, 0, {w.Motion(id, frames, looping)});
}

TEST(AnimTreeFrames, WrapFirstFrameAndRoundingHelpers)
{
    struct Wrap
    {
        f32 f, n, expected;
    };
    // The cycle is n - 1, since frames 0 to 29 span 29 steps: 30.5 - 29 = 1.5, and 59 - 2 x 29 =
    // 1. Frame 29 itself stays put, so the last frame can still be shown. A one-frame length uses
    // a cycle of 1 in place of 0, giving 0.75 for 2.75. Negative frames pass through unchanged.
    for (const Wrap& c : {Wrap{30.5f, 30, 1.5f}, Wrap{29, 30, 29}, Wrap{-2, 30, -2}, Wrap{2.75f, 1, 0.75f},
                          Wrap{-0.25f, 1, -0.25f}, Wrap{59, 30, 1}})
        EXPECT_FLOAT_EQ(ChrCntl_AnimTree_WrapFrameNum(c.f, c.n), c.expected) << c.f << " in " << c.n;

    struct First
    {
        f32 f, pf;
        int flags;
        bool expected;
    };
    // Going forward, a frame below its predecessor means a new pass has begun, as does a negative
    // predecessor. The reversed flag turns the comparison round, so 28.5 after 0.5 is the start
    // there. Adding the backward flag turns it round again, and the same pair is then an ordinary
    // step.
    for (const First& c :
         {First{0.5f, 28.5f, 0, true}, First{0.2f, -0.1f, 0, true}, First{5, 4, 0, false},
          First{4, 5, CHRCNTL_EVAL_REVERSED, false}, First{28.5f, 0.5f, CHRCNTL_EVAL_REVERSED, true},
          First{28.5f, 0.5f, CHRCNTL_EVAL_REVERSED | CHRCNTL_EVAL_BACKWARD, false}})
        EXPECT_EQ(_IsFirstFrameOfAnim(c.f, c.pf, c.flags), c.expected) << c.f << " after " << c.pf;

    // Halves go upward, as in floor(x + 0.5): 2.5 gives 3 and -2.5 gives -2, not -3. NaN has to be
    // handled apart, because converting it to an integer is undefined in C++. Here it yields 0.
    EXPECT_EQ(Round_float_to_int32(2.5f), 3);
    EXPECT_EQ(Round_float_to_int32(2.49f), 2);
    EXPECT_EQ(Round_float_to_int32(-2.5f), -2);
    EXPECT_EQ(Round_float_to_int32(std::nanf("")), 0);
    EXPECT_FLOAT_EQ(AnimTree_CorrectFrameNum(3.0f + 1.0e-7f, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(AnimTree_CorrectFrameNum(3.001f, 3.0f), 3.001f);
}

TEST_F(AnimTrees, ADecodedTreeKeepsItsKindsInfoChildInfoAndMotions)
{
    TreeBankWriter w;
    // The last argument holds the words the parent reads about this child. For a selection that is
    // the weight, so the 1.5 here comes back as childWeight on the decoded node.
    const u32 a = w.Node(0, 2, 0, {w.Motion(11, 30, true, 3)}, w.Floats({1.5f}));
    const u32 b = w.Node(12, 3, 0, {}, w.Floats({2.5f}));
    // The info words of a selection are its choice slot (4), a second word (1) and the fade
    // duration as float bits (8.0). Info words are raw 32-bit values, so the same block is read
    // through InfoInt or InfoFloat according to the field.
    const u32 root = w.Node(3 | 0x40, 1, w.Words({4, 1, Bytes::FloatToBits(8.0f)}), {a, b});
    ChrCntl_AnimNode_s* tree = Decode(w, root);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->Kind(), 3) << "bit 6 is not part of the kind";
    EXPECT_TRUE(Jx::KZV::AnimTree_IsSensibleRoot(tree)) << "a state may have it";
    EXPECT_EQ(tree->InfoInt(0), 4);
    EXPECT_FLOAT_EQ(tree->InfoFloat(2), 8.0f);
    ASSERT_EQ(tree->NumChildren(), 2);
    EXPECT_FLOAT_EQ(tree->children[0]->childWeight, 1.5f);
    EXPECT_FLOAT_EQ(tree->children[1]->childWeight, 2.5f);
    const Jx::KZV::TreeMotion& m = tree->children[0]->motion;
    EXPECT_EQ(m.skeletonFilterId, 11);
    EXPECT_EQ(m.numFrames, 30);
    EXPECT_EQ(m.isLooping, 1);
    EXPECT_EQ(m.modelIndex, 3);
    EXPECT_TRUE(tree->children[0]->children.empty()) << "a motion record is not a child node";
}

TEST_F(AnimTrees, APrimaryLeafPicksTheModelEvenWhenOnlyLengthsAreWanted)
{
    TreeBankWriter w;
    const u32 root = w.Node(22, 0, w.Floats({0, 9, 1}), {w.Motion(1, 10, false, 3)});
    ChrCntl_AnimNode_s* tree = Decode(w, root);
    Prepare(tree);
    // The index is cleared after Prepare, so the 3 found at the end must have been written by
    // Evaluate. A lengths-only evaluation returns no pose and takes no sample, yet it still has
    // this effect on the view.
    m_View.modelIndex = -1;
    EXPECT_EQ(Evaluate(tree, 2, 1, CHRCNTL_EVAL_LENGTHS_ONLY), nullptr);
    EXPECT_TRUE(g_Samples.empty());
    EXPECT_EQ(m_View.modelIndex, 3);
}

TEST_F(AnimTrees, DamagedTreesAreRefusedWithTheirReason)
{
    struct Damage
    {
        const char* what;
        TreeStatus expected;
        // Writes the damaged tree and returns the offset of its root. The builders capture
        // nothing, so they convert to a plain function pointer and the table needs no
        // std::function.
        u32 (*build)(TreeBankWriter& w);
    };
    const Damage cases[] = {
        {"a child outside the bank", TreeStatus::OutsideImage,
         [](TreeBankWriter& w)
         {
             const u32 root = w.Node(2, 0, 0, {0x20});
             // Overwrites the word 12 bytes into the root's record with 0x7FFFFF00, far past the
             // few bytes this bank holds. The decoder must range-check the pointer before
             // following it.
             w.Patch(root + 12, 0x7FFFFF00);
             return root;
         }},
        {"more child pointers than the record holds", TreeStatus::OutsideImage,
         [](TreeBankWriter& w) { return w.Node(2, 0, 0, {}, 0, 100); }},
        {"a negative child count", TreeStatus::BadCount,
         [](TreeBankWriter& w) { return w.Node(2, 0, 0, {}, 0, -3); }},
        {"a length slot out of range", TreeStatus::BadSlot,
         [](TreeBankWriter& w) { return w.Node(2, 5000, 0, {}); }},
        {"a selection slot out of range", TreeStatus::BadSlot,
         [](TreeBankWriter& w) {
             // As a signed 32-bit value 0xFFFFFFF0 is -16, so this covers a selection slot below
             // the range, while the case before it covers a length slot above it.
             return w.Node(3, 0, w.Words({0xFFFFFFF0u, 0, 0}), {});
         }},
        {"a kind without its info", TreeStatus::MissingInfo,
         [](TreeBankWriter& w) { return w.Node(8, 0, 0, {}); }},
        {"a motion without frames", TreeStatus::BadMotion,
         [](TreeBankWriter& w) { return w.Node(0, 0, 0, {w.Motion(1, 0)}); }},
        {"a node that is its own child", TreeStatus::Loops,
         [](TreeBankWriter& w) { return w.Node(2, 0, 0, {w.Size()}); }},
        {"a chain deeper than the bound", TreeStatus::TooDeep,
         [](TreeBankWriter& w)
         {
             u32 node = Leaf(w, 1, 10, 0);
             // The leaf is one level and the loop wraps it kMaxTreeDepth times, so the chain is
             // one level deeper than the bound allows.
             for (s32 i = 0; i < Jx::KZV::kMaxTreeDepth; ++i)
                 node = w.Node(11, 0, 0, {node});
             return node;
         }},
        {"too many nodes through shared subtrees", TreeStatus::TooManyRecords,
         [](TreeBankWriter& w)
         {
             u32 node = Leaf(w, 1, 10, 0);
             // Each step lists the previous node twice, so the bank holds 14 node records while
             // following every path gives 2^14 - 1 = 16383 nodes. A bound on depth or on file size
             // would not catch this growth; it takes a count of the nodes decoded.
             for (s32 i = 0; i < 13; ++i)
                 node = w.Node(2, 0, 0, {node, node});
             return node;
         }},
    };
    for (const Damage& c : cases)
    {
        TreeBankWriter w;
        const u32 root = c.build(w);
        PlacedBank bank(w);
        Jx::KZV::TreeStore store;
        // Starting from Ok means that a refusal which forgot to write its reason would fail the
        // comparison below. The writer, bank and store are new for each case, so one damaged tree
        // cannot affect the next.
        TreeStatus status = TreeStatus::Ok;
        EXPECT_EQ(store.DecodeTree(bank.image(), bank.Address(root), status), nullptr) << c.what;
        EXPECT_EQ(status, c.expected) << c.what << ": " << Jx::KZV::TreeStatusText(status);
    }
}

TEST_F(AnimTrees, LengthsFollowEachKindsRule)
{
    struct Case
    {
        const char* what;
        f32 expected;
        u32 (*build)(TreeBankWriter& w);
    };
    // A frame rate stretches the steps between frames, then adds the closing frame: 2 x (11 - 1) +
    // 1 = 21. When the child's info word marks it continuous, the full count is scaled instead, 2
    // x 11 = 22. Nodes with nothing to measure fall back to 1, which keeps a zero length away from
    // code that divides by it.
    const Case cases[] = {
        {"sequence of 10 and 20", 30,
         [](TreeBankWriter& w) {
             // A sequence adds the full frame counts, 10 + 20, without dropping a frame where the
             // children meet.
             return w.Node(2, 0, 0, {Leaf(w, 1, 10, 1), Leaf(w, 2, 20, 2)});
         }},
        {"frame rate 2 over 11 frames", 21,
         [](TreeBankWriter& w) { return w.Node(8, 0, w.Floats({2.0f}), {Leaf(w, 1, 11, 1)}); }},
        {"frame rate 2 over a continuous child", 22,
         [](TreeBankWriter& w)
         { return w.Node(8, 0, w.Floats({2.0f}), {w.Node(0, 1, 0, {w.Motion(1, 11)}, w.Words({1}))}); }},
        {"frame range [5, 9] over 30", 5,
         [](TreeBankWriter& w) {
             // Both ends of the range count, so the length is 9 - 5 + 1 = 5. The child's own 30
             // frames do not enter into it.
             return w.Node(9, 0, w.Floats({5, 9}), {Leaf(w, 1, 30, 1)});
         }},
        {"overlay of 40 and 12", 12,
         [](TreeBankWriter& w) {
             return w.Node(18, 0, 0, {Leaf(w, 1, 40, 1), Leaf(w, 2, 12, 2)});
         }},
        {"add: the longest", 30,
         [](TreeBankWriter& w) {
             return w.Node(13, 0, 0, {Leaf(w, 1, 30, 1), Leaf(w, 2, 10, 2)});
         }},
        {"in-tree transition, play loop", 25,
         [](TreeBankWriter& w)
         {
             // The info begins with the delay (5) and the duration (10), and the fourth word
             // chooses how the second child comes in. When it plays from the start of the blend,
             // the length is the delay plus its 20 frames, 25.
             return w.Node(1, 0, w.Words({Bytes::FloatToBits(5), Bytes::FloatToBits(10), 0, 0, 0}),
                           {Leaf(w, 1, 30, 1), Leaf(w, 2, 20, 2)});
         }},
        {"in-tree transition, hold first", 35,
         [](TreeBankWriter& w)
         {
             // Held on its first frame, the second child starts moving once the blend is over, so
             // the duration counts as well: 5 + 10 + 20 = 35.
             return w.Node(1, 0, w.Words({Bytes::FloatToBits(5), Bytes::FloatToBits(10), 0, 1, 0}),
                           {Leaf(w, 1, 30, 1), Leaf(w, 2, 20, 2)});
         }},
        {"still frame", 1,
         [](TreeBankWriter& w) {
             return w.Node(23, 0, w.Words({0, 0, Bytes::FloatToBits(1), 3}), {Leaf(w, 1, 30, 1)});
         }},
        {"blend 0.25 of 20 and 40", 25,
         [](TreeBankWriter& w) {
             // The length is mixed with the same weight as the pose: 20 + 0.25 x (40 - 20) = 25.
             return w.Node(7, 0, w.Floats({0.25f}), {Leaf(w, 1, 20, 1), Leaf(w, 2, 40, 2)});
         }},
        {"variable blend pose: the longer", 40,
         [](TreeBankWriter& w) {
             // No weight enters into this length: it is the larger of 20 and 40.
             return w.Node(21, 0, w.Words({0, 0, Bytes::FloatToBits(1), 5}),
                           {Leaf(w, 1, 20, 1), Leaf(w, 2, 40, 2)});
         }},
        {"a kind past the table", 1, [](TreeBankWriter& w) { return w.Node(30, 0, 0, {}); }},
        {"a stitch", 1, [](TreeBankWriter& w) { return w.Node(12, 0, 0, {}); }},
        {"a sequence without children", 1, [](TreeBankWriter& w) { return w.Node(2, 0, 0, {}); }},
    };
    for (const Case& c : cases)
    {
        TreeBankWriter w;
        const u32 root = c.build(w);
        ChrCntl_AnimNode_s* tree = Decode(w, root);
        ASSERT_NE(tree, nullptr) << c.what;
        EXPECT_FLOAT_EQ(Prepare(tree), c.expected) << c.what;
        // Each root in the table has length slot 0 and the leaves use 1 and 2, so element 0 is the
        // root's own stored length. Evaluation reads lengths back from these slots.
        EXPECT_FLOAT_EQ((*m_View.instVars)[0], c.expected) << c.what << ": stored in the node's slot";
    }
}

TEST_F(AnimTrees, TimingKindsPlayTheirChildrenAtTheirOwnFrames)
{
    struct Play
    {
        const char* what;
        f32 frame;
        s32 id;
        f32 childFrame;
    };
    TreeBankWriter w;
    // The five trees share the view's instance variables, so their slots must not overlap: the
    // sequence has 0 to 2, the reverse 3 and 4, the range 5 and 6, the still frame 7 to 9 and the
    // sum 10 to 12. All are prepared before any is evaluated, so a shared slot would hold the
    // length of the tree prepared last.
    const u32 sequence = w.Node(2, 0, 0, {Leaf(w, 1, 10, 1), Leaf(w, 2, 20, 2)});
    const u32 reverse = w.Node(4, 3, 0, {Leaf(w, 3, 30, 4)});
    const u32 range = w.Node(9, 5, w.Floats({5, 9}), {Leaf(w, 4, 30, 6)});
    const u32 still = w.Node(23, 7, w.Words({0, 0, Bytes::FloatToBits(1), 8}), {Leaf(w, 5, 11, 9)});
    const u32 add = w.Node(13, 10, 0, {Leaf(w, 6, 30, 11), Leaf(w, 7, 10, 12)});
    ChrCntl_AnimNode_s* trees[] = {Decode(w, sequence), Decode(w, reverse), Decode(w, range),
                                   Decode(w, still), Decode(w, add)};
    for (ChrCntl_AnimNode_s* tree : trees)
        Prepare(tree);
    // Set after Prepare ran with 0, so the still frame must read the variable during evaluation.
    // Position 0.5 over the 10 steps of an 11-frame motion is frame 5.
    g_Variables[0] = 0.5f;

    struct Run
    {
        ChrCntl_AnimNode_s* tree;
        Play play;
    };
    // At 10 the sequence has used up child 1, so child 2 starts at 0. At 25 it is 25 - 10 = 15
    // frames into child 2. At 35 it stays in child 2 and repeats there: 35 - 10 - 20 = 5. The
    // reverse shows 30 - 1 - 0 = 29. The range would reach 5 + 7 = 12 but stops at its end, 9.
    const Run runs[] = {
        {trees[0], {"sequence at a boundary", 10, 2, 0}},
        {trees[0], {"sequence inside", 25, 2, 15}},
        {trees[0], {"sequence past its end", 35, 2, 5}},
        {trees[1], {"reverse at 0", 0, 3, 29}},
        {trees[2], {"frame range at most its end", 7, 4, 9}},
        {trees[3], {"still frame at position 0.5", 3, 5, 5}},
    };
    for (const Run& r : runs)
    {
        // The returned pose is not given back by the test, so the stack is reset before each
        // evaluation. That also lets the InUse check further down count the frames of a single
        // evaluation.
        gpAnimFrameBlendStack->Reset();
        ChrCntl_AnimFrameRef* pose = Evaluate(r.tree, r.play.frame, r.play.frame - 1.0f);
        ASSERT_EQ(g_Samples.size(), 1u) << r.play.what;
        EXPECT_EQ(g_Samples[0].id, r.play.id) << r.play.what;
        EXPECT_FLOAT_EQ(g_Samples[0].frame, r.play.childFrame) << r.play.what;
        EXPECT_FLOAT_EQ(PoseId(pose), static_cast<f32>(r.play.id)) << r.play.what;
    }
    // The still frame is the last entry of the table, so g_Samples still holds its sample here.
    // Reordering the table would make this check look at another tree.
    EXPECT_FLOAT_EQ(g_Samples[0].prevFrame, g_Samples[0].frame) << "a still frame has no step";

    gpAnimFrameBlendStack->Reset();
    ChrCntl_AnimFrameRef* sum = Evaluate(trees[4], 25, 24);
    ASSERT_EQ(g_Samples.size(), 2u);
    EXPECT_FLOAT_EQ(g_Samples[0].frame, 25) << "the base plays on";
    // The second child has 10 frames and so a cycle of 9: 25 - 2 x 9 = 7. The base has 30 frames,
    // and 25 lies inside it.
    EXPECT_FLOAT_EQ(g_Samples[1].frame, 7) << "the additive loops on its own 9-frame cycle";
    EXPECT_FLOAT_EQ(PoseId(sum), 13.0f) << "root translations added";
    EXPECT_EQ(gpAnimFrameBlendStack->InUse(), 1) << "inputs given back";
}

TEST_F(AnimTrees, InTreeTransitionsAndSubFramesBlendByTheirWeights)
{
    TreeBankWriter w;
    const u32 root =
        w.Node(1, 0, w.Words({0, Bytes::FloatToBits(4), 0, 0, 0}), {Leaf(w, 10, 30, 1), Leaf(w, 20, 30, 2)});
    ChrCntl_AnimNode_s* tree = Decode(w, root);
    Prepare(tree);
    EXPECT_NEAR(PoseId(Evaluate(tree, 1, 0)), 10 + 0.4f * 10, 1e-4f) << "weight (f - D + 1) / (L + 1)";
    // Delay 0 plus duration 4 ends the blend at frame 4, so the first child is no longer sampled
    // at all. The second child has been running since the delay, which puts it at frame 4 - 0 = 4.
    ChrCntl_AnimFrameRef* after = Evaluate(tree, 4, 3);
    ASSERT_EQ(g_Samples.size(), 1u);
    EXPECT_EQ(g_Samples[0].id, 20);
    EXPECT_FLOAT_EQ(g_Samples[0].frame, 4);
    EXPECT_FLOAT_EQ(PoseId(after), 20);

    ChrCntl_AnimNode_s* leaf = tree->children[0];
    g_Samples.clear();
    // The fields are the left frame, the right frame, the weight of the right one and a flag. At
    // 0.9995 the left frame would contribute almost nothing, so it is skipped and one sample is
    // saved.
    ChrCntl_FrameSlerp near{3, 4, 0.9995f, false};
    (void)AnimTree_EvaluateSlerped(&m_View, leaf, m_View.instVars, &near, 2, 0, 1);
    ASSERT_EQ(g_Samples.size(), 1u) << "only the right frame";
    EXPECT_FLOAT_EQ(g_Samples[0].frame, 4);
    g_Samples.clear();
    ChrCntl_FrameSlerp half{3, 4, 0.5f, false};
    ChrCntl_AnimFrameRef* mixed = AnimTree_EvaluateSlerped(&m_View, leaf, m_View.instVars, &half, 2, 0, 1);
    ASSERT_EQ(g_Samples.size(), 2u) << "both frames";
    ASSERT_NE(mixed, nullptr);
    // The sampler stores the frame number in y, so an even mix of frames 3 and 4 reads 3.5 there.
    // The x value would be 10 for both frames and could not tell them apart.
    EXPECT_FLOAT_EQ(mixed->frame.gameMovement.translation[1], 3.5f);
}

TEST_F(AnimTrees, SelectionsChooseByWeightOrVariableAndBlendsStretchBothChildren)
{
    TreeBankWriter w;
    const u32 random = w.Node(3, 0, w.Words({1, 0, 0}),
                              {w.Node(0, 2, 0, {w.Motion(0, 10)}, w.Floats({1})),
                               w.Node(0, 3, 0, {w.Motion(1, 10)}, w.Floats({1})),
                               w.Node(0, 4, 0, {w.Motion(2, 10)}, w.Floats({2}))});
    // The first info word is the choice slot (6) and the second the game variable (2). Each
    // child's info is the range that selects it, here 0 to 1 and 1 to 2. The slots run on from the
    // random tree's, since the three trees share one set of instance variables.
    const u32 variable = w.Node(6, 5, w.Words({6, 2, 0, 0}),
                                {w.Node(0, 7, 0, {w.Motion(3, 10)}, w.Floats({0, 1})),
                                 w.Node(0, 8, 0, {w.Motion(4, 20)}, w.Floats({1, 2}))});
    const u32 blend = w.Node(7, 9, w.Floats({0.25f}), {Leaf(w, 5, 20, 10), Leaf(w, 6, 40, 11)});
    ChrCntl_AnimNode_s* randomTree = Decode(w, random);
    ChrCntl_AnimNode_s* variableTree = Decode(w, variable);
    ChrCntl_AnimNode_s* blendTree = Decode(w, blend);

    // r = draw x 4 over weights 1, 1, 2: [1.5, 2) picks child 1, [2, 4) child 2.
    auto drawWhere = [](auto accept)
    {
        // Searches the random table for the first entry that leads to the wanted child. The test
        // can then start the generator at that position, with no table value written into it.
        for (u32 i = 0; i < RandTableSize; ++i)
            if (accept(Rand01Table[i] * 4.0f))
                return i;
        return 0u;
    };
    struct Draw
    {
        u32 position;
        s32 child;
    };
    for (const Draw& d : {Draw{drawWhere([](f32 r) { return r >= 1.5f && r < 2.0f; }), 1},
                          Draw{drawWhere([](f32 r) { return r >= 2.0f; }), 2},
                          Draw{drawWhere([](f32 r) { return r < 1.0f; }), 0}})
    {
        Prepare(randomTree);
        // The position is set after Prepare and directly before the evaluation, so the selection's
        // draw reads this entry. The evaluation runs from -1 to 0, which counts as a first frame
        // and makes the node choose again.
        RandTablePos = d.position;
        (void)Evaluate(randomTree, 0, -1);
        ASSERT_EQ(g_Samples.size(), 1u);
        EXPECT_EQ(g_Samples[0].id, d.child) << "draw " << Rand01Table[d.position];
    }

    g_Variables[2] = 1.0f;
    EXPECT_FLOAT_EQ(Prepare(variableTree), 10) << "the stored choice, child 0";
    (void)Evaluate(variableTree, 0, -1);
    ASSERT_EQ(g_Samples.size(), 1u);
    EXPECT_EQ(g_Samples[0].id, 3) << "1 lies in both ranges: the first wins";
    // There is no Prepare after this change. The evaluation begins a new pass, reads 1.5, switches
    // to child 1 and must itself replace the stored length of 10 with that child's 20.
    g_Variables[2] = 1.5f;
    (void)Evaluate(variableTree, 0, -1);
    EXPECT_EQ(g_Samples[0].id, 4);
    EXPECT_FLOAT_EQ((*m_View.instVars)[5], 20) << "the node takes its new child's length";

    EXPECT_FLOAT_EQ(Prepare(blendTree), 25);
    ChrCntl_AnimFrameRef* pose = Evaluate(blendTree, 10, 9);
    ASSERT_EQ(g_Samples.size(), 4u) << "a length pass, then both children";
    // The first two samples belong to the length pass, so the pose samples begin at index 2. Both
    // children are rescaled to the common 25 frames, which puts view frame 10 at frame 8 of A and
    // frame 16 of B. The two thus stay at the same phase while they are mixed.
    EXPECT_FLOAT_EQ(g_Samples[2].frame, 10 * 20.0f / 25.0f) << "A stretched to 25 frames";
    EXPECT_FLOAT_EQ(g_Samples[3].frame, 10 * 40.0f / 25.0f) << "B squeezed to 25 frames";
    EXPECT_NEAR(PoseId(pose), 5.25f, 1e-4f);
}

TEST_F(AnimTrees, RepeatsAndVariableFrameRatesDeriveTheirWorkingValues)
{
    TreeBankWriter w;
    // The second info word is the slot for the drawn repeat count (2), and the last two give its
    // base 1 and its spread 3. Slot 0 is the node's length and slot 3 the leaf's.
    const u32 repeat =
        w.Node(17, 0, w.Words({1, 2, Bytes::FloatToBits(1), Bytes::FloatToBits(3)}), {Leaf(w, 1, 10, 3)});
    const u32 rate = w.Node(19, 4, w.Words({5, 0, 0}), {Leaf(w, 2, 11, 6)});
    ChrCntl_AnimNode_s* repeatTree = Decode(w, repeat);
    ChrCntl_AnimNode_s* rateTree = Decode(w, rate);

    EXPECT_FLOAT_EQ(Prepare(repeatTree), 10) << "no repeats drawn yet";
    RandTablePos = 17;
    // The expected value is worked out from the table entry at the position just set. A draw of
    // 0.5, for example, gives 1 + 3 x 0.5 = 2.5 repeats and a length of 10 x 3.5 = 35 frames.
    const f32 drawn = 1.0f + 3.0f * Rand01Table[17];
    (void)Evaluate(repeatTree, 0, -1);
    EXPECT_FLOAT_EQ((*m_View.instVars)[2], drawn) << "drawn from [1, 4), not rounded";
    EXPECT_FLOAT_EQ((*m_View.instVars)[0], 10 * (1 + drawn)) << "the cycle times 1 + R";
    EXPECT_NE(m_View.flags & CHRCNTL_VIEW_LENGTH_DIRTY, 0u) << "the view re-reads the length";

    struct Rate
    {
        f32 variable;
        f32 scale;
    };
    // The scale is the reciprocal of the variable and keeps its sign, so -2 gives -0.5. Exactly 0
    // has no reciprocal and gets 1000, which is less than the 10000 reached by 0.0001. The 0.5 row
    // comes last because the length check after the loop relies on its scale of 2.
    for (const Rate& r : {Rate{0.0001f, 10000}, Rate{0, 1000}, Rate{-2, -0.5f}, Rate{0.5f, 2}})
    {
        g_Variables[0] = r.variable;
        Prepare(rateTree);
        EXPECT_FLOAT_EQ((*m_View.instVars)[5], r.scale) << r.variable;
    }
    EXPECT_FLOAT_EQ((*m_View.instVars)[4], 21) << "trunc(2 x 10 + 1)";

    struct Out
    {
        s32 outType;
        f32 expected;
    };
    // The state was left at frame 25 of 30, and 10 frames have passed since. Holding keeps 25.
    // Looping gives 25 + 10 = 35, which is not wrapped at this point. Playing till the last frame
    // stops at 30 - 1 = 29.
    for (const Out& o : {Out{CHRCNTL_HOLD, 25}, Out{CHRCNTL_LOOP, 35}, Out{CHRCNTL_PLAY_TILL_LAST, 29}})
    {
        const ChrCntl_TransitionInfo_s info{0, 10, o.outType, 0, 0};
        EXPECT_FLOAT_EQ(ChrCntl_Transition_PrevNodeFrameNum(&info, 25, 30, 10), o.expected) << o.outType;
    }
}

// Counts the calls made through the processEvents hook. The hook receives no test object, so the
// count is a global and the test zeroes it before use.
u32 g_EventCalls = 0;
void CountEvents(const Jx::KZV::TreeMotion&, ChrCntl_AnimViewInfo_s*, f32, f32, f32, int)
{
    ++g_EventCalls;
}

TEST_F(AnimTrees, ModifiersScaleThePoseOrItsRootMotionAndFireEvents)
{
    TreeBankWriter w;
    const u32 scale = w.Node(15, 0, w.Floats({0.5f}), {Leaf(w, 4, 30, 1)});
    const u32 variableScale =
        w.Node(16, 2, w.Words({0, Bytes::FloatToBits(1), Bytes::FloatToBits(2)}), {Leaf(w, 4, 30, 3)});
    // The three floats scale x, y and z separately. The leaf is sampled at frame 3, so y would be
    // 3 without the scale and must come out as 0, while x keeps the id 4.
    const u32 rootScale = w.Node(10, 4, w.Floats({1, 0, 1}), {Leaf(w, 4, 30, 5)});
    const u32 events = w.Node(11, 6, 0, {w.Node(11, 7, 0, {w.Node(2, 8, 0, {Leaf(w, 4, 30, 9)})})});
    ChrCntl_AnimNode_s* trees[] = {Decode(w, scale), Decode(w, variableScale), Decode(w, rootScale),
                                   Decode(w, events)};
    for (ChrCntl_AnimNode_s* tree : trees)
        Prepare(tree);

    EXPECT_FLOAT_EQ(PoseId(Evaluate(trees[0], 3, 2)), 2) << "the root translation halved";
    struct Variable
    {
        f32 value;
        f32 pose;
    };
    // The variable is read at evaluation, since no Prepare follows the change. The leaf's id is 4,
    // so a pose of 0, 2 or 4 shows a factor of 0, 0.5 or 1.
    for (const Variable& v : {Variable{0, 0}, Variable{2, 2}, Variable{5, 4}})
    {
        g_Variables[0] = v.value;
        EXPECT_FLOAT_EQ(PoseId(Evaluate(trees[1], 3, 2)), v.pose) << "factor clamped to [0, 1]: " << v.value;
    }
    ChrCntl_AnimFrameRef* moved = Evaluate(trees[2], 3, 2);
    ASSERT_NE(moved, nullptr);
    EXPECT_FLOAT_EQ(moved->frame.gameMovement.translation[1], 0) << "y scaled away";
    EXPECT_FLOAT_EQ(moved->frame.gameMovement.translation[0], 4);
    EXPECT_FLOAT_EQ(m_View.scaleGMTranslation[1], 0) << "left on the view for the evaluation";

    // Starts from the hooks in force, so the recording sampler stays installed next to the event
    // counter. A fresh structure would replace it with the default.
    Jx::KZV::AnimTreeHooks hooks = Jx::KZV::AnimTree_Hooks();
    hooks.processEvents = CountEvents;
    Jx::KZV::AnimTree_SetHooks(hooks);
    g_EventCalls = 0;
    (void)Evaluate(trees[3], 3, 2);
    EXPECT_EQ(g_EventCalls, 1u) << "the outer check reaches the motion three levels down; the inner one none";
    (void)Evaluate(trees[3], 3, 2, CHRCNTL_EVAL_PREVIOUS_STATE);
    EXPECT_EQ(g_EventCalls, 1u) << "never while blended out";
}

TEST_F(AnimTrees, WholeFrameRatesSampleWholeFramesAndPoseAdjustmentsApplyTheirDeltas)
{
    TreeBankWriter w;
    const u32 whole = w.Node(20, 0, w.Floats({2.0f}), {Leaf(w, 1, 11, 1)});
    ChrCntl_AnimNode_s* tree = Decode(w, whole);
    EXPECT_FLOAT_EQ(Prepare(tree), 21);
    // Frame 3 at half speed is frame 1.5 of the motion, which lies between two whole frames. The
    // node therefore samples frames 1 and 2 and mixes them evenly, and the y value of 1.5 shows
    // the result.
    ChrCntl_AnimFrameRef* pose = Evaluate(tree, 3, 2);
    ASSERT_EQ(g_Samples.size(), 4u) << "two whole frames for the pose, two for the root motion";
    for (const Sample& sample : g_Samples)
        EXPECT_EQ(sample.frame, std::trunc(sample.frame)) << "whole frames only";
    EXPECT_NE(g_Samples[3].flags & CHRCNTL_EVAL_GAME_MOVEMENT_ONLY, 0);
    ASSERT_NE(pose, nullptr);
    EXPECT_FLOAT_EQ(pose->frame.gameMovement.translation[1], 1.5f) << "frame 3 at half speed";

    // Adjustment 9 turns bone 2 half a turn about y and lifts it; adjustment
    // 4 (listed first) is another one.
    TreeBankWriter pw;
    // Four floats of rotation (x, y, z, w) and three of translation. The word 2 written next is
    // the bone the delta applies to, so it has to follow these floats directly.
    const u32 deltas = pw.Floats({0, 1, 0, 0, 0, 2, 0});
    pw.Words({2});
    // Each adjustment is three words: its id, its number of deltas and a pointer to them. Byte 20
    // is word 5, which is the pointer of the second adjustment, id 9.
    const u32 adjustments = pw.Words({4, 0, 0, 9, 1, 0});
    pw.Patch(adjustments + 20, deltas);
    PlacedBank placed(pw);
    // A pointer in the image is a big-endian console address, and that address is known once the
    // bank has been placed. The word is therefore written again here, after placement.
    Bytes::StoreBE32(placed.image().bytes().data() + adjustments + 20, placed.Address(deltas));
    ChrCntl_ChrInfo_s chr;
    chr.image = placed.image();
    chr.numPoseAdjustments = 2;
    chr.poseAdjustments = Bytes::ConsolePtr<Jx::KZV::PoseAdjustment>(placed.Address(adjustments));
    // A separate view with nothing but its character set, which is what looking up an adjustment
    // by id needs. The fixture's character is left as it is.
    ChrCntl_AnimViewInfo_s view;
    view.character = &chr;
    ChrCntl_AnimFrameRef* frame = ChrCntl_AnimFrame_AllocateFrame();
    // Bone 2 starts unrotated at (1, 1, 1). The delta leaves the rotation at (0, 1, 0, 0) and adds
    // its own translation, so y becomes 1 + 2 = 3 and x stays 1.
    frame->frame.transform[2] = {{0, 0, 0, 1}, {1, 1, 1, 1}};
    TreeBankWriter aw;
    // Function arguments are evaluated before the body runs, so the node is already in the writer
    // when Decode copies its bytes.
    ChrCntl_AnimNode_s* adjust = Decode(aw, aw.Node(25, 0, aw.Words({9}), {}));
    ASSERT_EQ(ChrCntl_AnimFrame_AdjustPose(&view, frame, adjust), frame) << "in place";
    const ChrCntl_Transform& t = frame->frame.transform[2];
    EXPECT_FLOAT_EQ(t.rotation[1], 1);
    EXPECT_FLOAT_EQ(t.rotation[3], 0);
    EXPECT_FLOAT_EQ(t.translation[1], 3);
    EXPECT_FLOAT_EQ(t.translation[0], 1);
    EXPECT_EQ(ChrCntl_AnimFrame_AdjustPose(&view, nullptr, adjust), nullptr);
}

TEST_F(AnimTrees, AReselectionFadesFromThePreviousChoicesFrozenPose)
{
    TreeBankWriter w;
    // Choice slot 1, then a fade of 8 frames in the third word. With two equal weights the draw is
    // scaled by 2, so values from 0.5 upward pick child 1.
    const u32 select = w.Node(3, 0, w.Words({1, 0, Bytes::FloatToBits(8)}),
                              {w.Node(0, 2, 0, {w.Motion(10, 30)}, w.Floats({1})),
                               w.Node(0, 3, 0, {w.Motion(20, 30)}, w.Floats({1}))});
    ChrCntl_AnimNode_s* tree = Decode(w, select);
    Prepare(tree);
    auto drawFor = [](s32 child)
    {
        for (u32 i = 0; i < RandTableSize; ++i)
            if ((Rand01Table[i] * 2.0f >= 1.0f) == (child == 1))
                return i;
        return 0u;
    };
    RandTablePos = drawFor(0);
    EXPECT_FLOAT_EQ(PoseId(Evaluate(tree, 0, -1)), 10) << "the first choice has nothing to fade from";
    RandTablePos = drawFor(1);
    // Frame 0.5 after 28.5 means a new pass has begun, which is what makes the node draw again.
    // The new child is sampled first and the old one second. The weight is 0.5 / 8 = 0.0625, so x
    // is 10.625, still close to the old pose.
    ChrCntl_AnimFrameRef* faded = Evaluate(tree, 0.5f, 28.5f);
    ASSERT_EQ(g_Samples.size(), 2u);
    EXPECT_EQ(g_Samples[1].id, 10);
    EXPECT_FLOAT_EQ(g_Samples[1].frame, 28.5f) << "the old child frozen where it was";
    EXPECT_FLOAT_EQ(g_Samples[1].prevFrame, 28.5f);
    EXPECT_NEAR(PoseId(faded), 10 + (0.5f / 8) * 10, 1e-4f) << "weight f / duration";
}

TEST(ConditionTrees, LogicComparisonsAndTheirAsymmetricTruth)
{
    TreeBankWriter w;
    // Kind 11 yields a constant and kind 10 reads a game variable. The leaves are written once and
    // shared, so several conditions in the table point at the same records.
    auto constant = [&](f32 v) { return w.Condition(11, {}, v); };
    const u32 half = constant(0.5f);
    const u32 two = constant(2.0f);
    const u32 one = constant(1.0f);
    const u32 var = w.Condition(10, {}, 0, 0);
    struct Case
    {
        const char* what;
        u32 node;
        f32 variable;
        f32 expected;
    };
    // The same operands, 0.5 and 2, make the conjunction true and the disjunction false, so the
    // two kinds do not share one test for truth. The exclusive or depends on parity: three ones
    // give 1 and two give 0. With no children, a conjunction is true and a disjunction false.
    const Case cases[] = {
        {"and of 0.5 and 2", w.Condition(0, {half, two}), 0, 1},
        {"or of 0.5 and 2", w.Condition(1, {half, two}), 0, 0},
        {"xor of three ones", w.Condition(2, {one, one, one}), 0, 1},
        {"xor of two ones", w.Condition(2, {one, one}), 0, 0},
        {"not of a variable worth 0.25", w.Condition(3, {var}), 0.25f, 0},
        {"variable 3 > 2", w.Condition(6, {var, two}), 3, 1},
        {"2 > variable 3", w.Condition(6, {two, var}), 3, 0},
        {"and of nothing", w.Condition(0), 0, 1},
        {"or of nothing", w.Condition(1), 0, 0},
        {"2 <= 2", w.Condition(9, {two, two}), 0, 1},
        {"an unknown kind", w.Condition(12), 0, 0},
    };
    // Building the table above writes its nodes into the writer, so the bank can be placed only
    // after it. Placed earlier, it would lack the nodes the cases refer to.
    PlacedBank bank(w);
    Jx::KZV::TreeStore store;
    ChrCntl_RegisterVariableFnTable(kVariables, 4);
    for (const Case& c : cases)
    {
        TreeStatus status;
        const ChrCntl_ConditionNode_s* node =
            store.DecodeCondition(bank.image(), bank.Address(c.node), status);
        // Any of these nodes must decode, even the unknown kind 12, which is refused no earlier
        // than at evaluation and then yields 0.
        ASSERT_NE(node, nullptr) << c.what;
        g_Variables[0] = c.variable;
        EXPECT_FLOAT_EQ(ChrCntl_ConditionTree_Evaluate(node, nullptr), c.expected) << c.what;
    }
    ChrCntl_RegisterVariableFnTable(nullptr, 0);
}

// Adds states and transition rules to the fixture's character. Tests usually enter a first state
// without a transition, place frameNum and prevFrameNum by hand, and then step, evaluate or change
// state from there.
class StateChanges : public AnimTrees
{
protected:
    // A state whose tree is one motion leaf.
    ChrCntl_AnimNode_s* State(const char* name, s32 id, s32 frames, bool looping = false)
    {
        TreeBankWriter w;
        return AddState(name, Decode(w, Leaf(w, id, frames, 0, looping)));
    }
    // Rules decoded from one bank and registered as one block.
    void Rules(const std::vector<TreeBankWriter::Rule>& rules)
    {
        TreeBankWriter w;
        std::vector<u32> at;
        // The rules are written first and decoded in a second loop, because one bank serves them
        // all and has to be placed after the last write.
        for (const auto& r : rules)
            at.push_back(w.WriteRule(r));
        m_Banks.push_back(std::make_unique<PlacedBank>(w));
        // The rule list is handed a pointer to this vector's elements, so the vector must stay
        // unchanged once it is registered. It is filled completely before AddTransitionBlock sees
        // it.
        auto& block = m_RuleBlocks.emplace_back();
        for (u32 offset : at)
        {
            TreeStatus status;
            block.push_back(
                m_Store.DecodeRule(m_Banks.back()->image(), m_Banks.back()->Address(offset), status));
            ASSERT_NE(block.back(), nullptr);
        }
        ASSERT_TRUE(m_Character->transitionRulesList->AddTransitionBlock(static_cast<u32>(block.size()),
                                                                         block.data()));
    }
    // One entry per registered block, in the order of the Rules calls. The tests use it to change
    // a decoded rule afterwards or to name a block for removal. Adding to the end of a deque
    // leaves the earlier vectors where they are.
    std::deque<std::vector<ChrCntl_StateTransition_s*>> m_RuleBlocks;
};

TEST_F(StateChanges, RulesAreTakenInPriorityOrderWhenEventWindowAndConditionAgree)
{
    State("Idle", 1, 30, true);
    State("Walk", 2, 30);
    State("Run", 3, 30);
    ASSERT_TRUE(ChrCntl_Transition_ChangeStateWithoutTransition(&m_View, Id("Idle"), false, 0));
    EXPECT_EQ(m_View.frameNum, 0.0f);
    EXPECT_FLOAT_EQ(m_View.numFrames, 30);
    // State ids are derived from the names, so which of the two is smaller is worked out at run
    // time. Rules are ordered by target id, and the comparison must be signed like the ids
    // themselves.
    const s32 lower = std::min(Id("Walk"), Id("Run"));
    const s32 higher = std::max(Id("Walk"), Id("Run"));
    // The rule with the larger target is registered first, so taking the smaller one cannot be a
    // result of registration order. The two rules to the smaller target differ in their start
    // frame, 3 against 4, which shows which of them was used. A from of -1 matches whatever state
    // is current.
    Rules({{.from = Id("Idle"), .startFrame = 10, .endFrame = 20, .to = higher},
           {.from = -1, .startFrame = 10, .endFrame = 20, .to = lower, .toFrame = 3},
           {.from = -1, .startFrame = 10, .endFrame = 20, .to = lower, .toFrame = 4}});

    m_View.frameNum = 39; // wrapped: frame 10 of the second loop
    m_View.prevFrameNum = 38;
    EXPECT_EQ(ChrCntl_Transition_ConsiderTransitions(&m_View, -4), 1) << "the smaller target first";
    EXPECT_EQ(m_View.stateId, lower);
    EXPECT_FLOAT_EQ(m_View.frameNum, 3) << "the first stored of two equal targets";
    // The difference is 2^-22, exactly one float step below 3. The new state thus begins with a
    // previous frame just under its current one, the picture of a tiny forward step.
    EXPECT_FLOAT_EQ(m_View.prevFrameNum, 3 - 2.384185791015625e-07f);
    EXPECT_NE(m_View.flags & CHRCNTL_VIEW_STATE_ENTERED, 0u);

    ASSERT_TRUE(ChrCntl_Transition_ChangeStateWithoutTransition(&m_View, Id("Idle"), false, 0));
    m_View.frameNum = 9;
    EXPECT_EQ(ChrCntl_Transition_ConsiderTransitions(&m_View, -4), 0) << "outside the window";
    m_View.flags |= CHRCNTL_VIEW_NO_INTERNAL_TRANSITIONS;
    // Frame 15 lies inside the window of 10 to 20 and would match, so the flag alone explains the
    // 0.
    m_View.frameNum = 15;
    EXPECT_EQ(ChrCntl_Transition_ConsiderTransitions(&m_View, -4), 0) << "the game turned the rules off";
}

TEST_F(StateChanges, TheRuleListKeepsBlocksAndRebuildsItsOrderWhenTheyChange)
{
    Jx::KZV::TransitionRuleList& list = *m_Character->transitionRulesList;
    // Accepts the first rule it is shown, so the enumeration returns that rule's index in the
    // ordered list, or -1 when there is none to show.
    auto accept = [](ChrCntl_StateTransition_s*, void*) -> u32 { return 1; };
    EXPECT_EQ(Jx::KZV::Character_EnumerateTransitions(m_Character, accept, nullptr), -1) << "no rules";
    Rules({{.to = 30}, {.to = 10}});
    Rules({{.to = 20}});
    EXPECT_EQ(list.NumBlocks(), 2u);
    // The lookups below read the sorted order, which adding a block makes stale, so it is built
    // first. The targets 30, 10 and 20 become 10, 20, 30, which puts 20 at index 1 and 30 at index
    // 2.
    ASSERT_TRUE(list.BuildOrderedTransitionsIfDirty());
    EXPECT_EQ(list.FindFirstTransitionTo(20), 1);
    EXPECT_EQ(list.FindFirstTransitionTo(15), -1);
    EXPECT_EQ(list.Ordered(2)->toStateId, 30);

    // This array holds a rule that is in the list, but it is a different array. Blocks are
    // recognised by the address of their array and not by the rules in it, so a caller must pass
    // the same pointer it registered.
    ChrCntl_StateTransition_s* stranger[1] = {m_RuleBlocks.front()[0]};
    list.RemoveTransitionBlock(stranger);
    EXPECT_EQ(list.NumTransitions(), 3u) << "an array that is not in the list changes nothing";
    list.RemoveTransitionBlock(m_RuleBlocks.front().data());
    EXPECT_EQ(list.NumBlocks(), 1u);
    EXPECT_EQ(Jx::KZV::Character_EnumerateTransitions(m_Character, accept, nullptr), 0)
        << "rebuilt: one rule";
    EXPECT_EQ(list.FindFirstTransitionTo(30), -1);

    // One rule is still in the list, so kMaxTransitions more would exceed the limit by one. The
    // block is refused as a whole and the count stays at 1.
    std::vector<ChrCntl_StateTransition_s*> many(Jx::KZV::TransitionRuleList::kMaxTransitions, stranger[0]);
    EXPECT_FALSE(list.AddTransitionBlock(static_cast<u32>(many.size()), many.data())) << "past 65535 rules";
    EXPECT_EQ(list.NumTransitions(), 1u);
}

TEST_F(StateChanges, EventsConditionsAndUnknownTargets)
{
    State("Idle", 1, 30);
    State("Fall", 2, 30);
    TreeBankWriter cw;
    // Variable 0 greater than 2. It is false at the 0 set by SetUp and true once the test writes
    // 3.
    const u32 cond = cw.Condition(6, {cw.Condition(10, {}, 0, 0), cw.Condition(11, {}, 2.0f)});
    PlacedBank condBank(cw);
    TreeStatus status;
    ChrCntl_ConditionNode_s* condition =
        m_Store.DecodeCondition(condBank.image(), condBank.Address(cond), status);
    ASSERT_NE(condition, nullptr);
    Rules({{.onEvent = -2, .to = Id("Fall")}, {.to = Id("Nowhere")}});
    // The rule is already registered at this point. The list keeps pointers to the rules, so the
    // condition takes effect without registering the block again.
    m_RuleBlocks.back()[0]->condition = condition;
    ASSERT_TRUE(ChrCntl_Transition_ChangeStateWithoutTransition(&m_View, Id("Idle"), false, 0));
    EXPECT_EQ(ChrCntl_Transition_ConsiderTransitions(&m_View, -4), 0) << "waits for the end; unknown target";
    EXPECT_EQ(ChrCntl_Transition_ConsiderTransitions(&m_View, -2), 0) << "the condition does not hold";
    g_Variables[0] = 3.0f;
    EXPECT_GT(ChrCntl_Transition_ConsiderTransitions(&m_View, -2), 0);
    EXPECT_EQ(m_View.stateId, Id("Fall"));
}

TEST_F(StateChanges, ExecutionClampsTheBlendAndComputesTheStartFrame)
{
    State("Walk", 1, 30);
    State("Short", 2, 25);
    State("Run", 3, 60);
    State("Long", 4, 40);
    Rules({{.from = Id("Walk"), .to = Id("Short"), .duration = 40}});
    ASSERT_TRUE(ChrCntl_Transition_ChangeStateWithoutTransition(&m_View, Id("Walk"), false, 0));
    m_View.frameNum = 5;
    EXPECT_NE(ChrCntl_Transition_TransitionToState(&m_View, Id("Short"), false, 0), nullptr);
    // Short has 25 frames, so its last frame is 24, and a blend of 40 is cut to that. The shorter
    // value is written back to the rule and stays there for later uses.
    EXPECT_FLOAT_EQ(m_RuleBlocks.back()[0]->parameters.duration, 24) << "clamped in the rule itself";
    EXPECT_TRUE(ChrCntl_Transition_CurrentlyTransitioning(&m_View, m_View.prevStateHeadIndex));

    struct Start
    {
        s32 flags;
        f32 toFrame;
        s32 target;
        f32 expected;
    };
    ASSERT_TRUE(ChrCntl_Transition_ChangeStateWithoutTransition(&m_View, Id("Walk"), false, 0));
    m_View.frameNum = 45;
    // With flags 3, frame 45 is 15 frames into the second 30-frame loop, phase 0.5, which is frame
    // 30 of 60. With flags 1, toFrame is a fraction of the target, and -0.25 x 40 counts back from
    // the end: 40 - 10 = 30. With flags 2 it multiplies the current frame without wrapping: 0.5 x
    // 45 = 22.5. With flags 0 it is the frame itself.
    for (const Start& s : {Start{3, 1, Id("Run"), 30}, Start{1, -0.25f, Id("Long"), 30},
                           Start{2, 0.5f, Id("Run"), 22.5f}, Start{0, 7, Id("Run"), 7}})
    {
        ChrCntl_StateTransition_s rule;
        rule.toStateId = s.target;
        rule.toFrame = s.toFrame;
        rule.parameters.flags = s.flags;
        EXPECT_FLOAT_EQ(ChrCntl_TransitionStartFrame(&m_View, &rule), s.expected) << s.flags;
    }

    EXPECT_EQ(ChrCntl_Transition_TransitionToState(&m_View, Id("Run"), false, 0), nullptr)
        << "no rule: the default";
    // The previous states form a ring of three, and the slot before the head holds the state left
    // last. Adding 2 modulo 3 steps back by one without going negative: head 0 gives slot 2.
    const ChrCntl_PrevStateInfo& left = m_View.prevState[(m_View.prevStateHeadIndex + 2) % 3];
    EXPECT_FLOAT_EQ(left.transitionInfo.duration, 10);
    EXPECT_EQ(left.transitionInfo.outType, CHRCNTL_PLAY_TILL_LAST);
    EXPECT_FLOAT_EQ(left.frameNum, 45);
    EXPECT_EQ(m_View.stateId, Id("Run"));
    EXPECT_FALSE(ChrCntl_Transition_TransitionToStateDynamic(&m_View, Id("Nowhere"), 0, 0, 5, CHRCNTL_LOOP,
                                                             CHRCNTL_PLAY_LOOP, false))
        << "an unknown state changes nothing";
    EXPECT_EQ(m_View.stateId, Id("Run"));
}

TEST_F(StateChanges, StepsEndOrWrapTheAnimationAndReportIt)
{
    State("Once", 1, 30);
    State("Loop", 2, 30, true);
    State("Next", 3, 30);
    Rules({{.from = Id("Once"), .onEvent = -2, .to = Id("Next")}});

    ASSERT_TRUE(ChrCntl_Transition_ChangeStateWithoutTransition(&m_View, Id("Loop"), false, 0));
    // The evaluation fills in loopFlag from the motion it samples. Without it the step below would
    // treat the state as one that ends instead of one that wraps.
    ASSERT_NE(ChrCntl_AnimView_CalcFrame(&m_View, nullptr), nullptr);
    EXPECT_EQ(m_View.loopFlag, 1) << "the motion loops";
    m_View.frameNum = m_View.prevFrameNum = 28.5f;
    EXPECT_EQ(ChrCntl_AnimView_NextFrame(&m_View, 1), 0);
    EXPECT_FLOAT_EQ(m_View.frameNum, 28.5f) << "a fresh view's first step moves nothing";
    EXPECT_EQ(ChrCntl_AnimView_NextFrame(&m_View, 1), 0);
    EXPECT_EQ(m_View.flags & (CHRCNTL_VIEW_ANIM_END | CHRCNTL_VIEW_WRAPPED | CHRCNTL_VIEW_RECALC_LENGTHS),
              u32{CHRCNTL_VIEW_ANIM_END | CHRCNTL_VIEW_WRAPPED | CHRCNTL_VIEW_RECALC_LENGTHS});
    EXPECT_FLOAT_EQ(m_View.frameNum, 29.5f) << "wrapped only when evaluated";
    // Stands in for an evaluation between two steps, so the next step starts from the frame the
    // last one reached.
    m_View.prevFrameNum = m_View.frameNum;
    (void)ChrCntl_AnimView_NextFrame(&m_View, 1);
    EXPECT_EQ(m_View.flags & CHRCNTL_VIEW_ANIM_END, 0u) << "a loop reports its end for one step";

    // Once is not evaluated in this test, so nothing would replace the 1 left over from Loop. It
    // is cleared by hand to make the state end.
    m_View.loopFlag = 0;
    ASSERT_TRUE(ChrCntl_Transition_ChangeStateWithoutTransition(&m_View, Id("Once"), false, 0));
    // Holds back the rule that leads from Once to Next at the end of the animation. Otherwise the
    // step would change state before the held frame could be seen.
    m_View.flags |= CHRCNTL_VIEW_NO_INTERNAL_TRANSITIONS;
    m_View.frameNum = m_View.prevFrameNum = 28.5f;
    (void)ChrCntl_AnimView_NextFrame(&m_View, 1);
    EXPECT_FLOAT_EQ(m_View.frameNum, 29) << "held on its last frame";
    EXPECT_NE(m_View.flags & CHRCNTL_VIEW_ANIM_END, 0u);
    EXPECT_EQ(ChrCntl_AnimView_NextFrame(&m_View, 1), 0);
    EXPECT_FLOAT_EQ(m_View.frameNum, 29) << "an ended animation does not move";

    // Both flags must go: the end flag would stop the view from moving, and the other would keep
    // the rule from being taken.
    m_View.flags &= ~static_cast<u32>(CHRCNTL_VIEW_NO_INTERNAL_TRANSITIONS | CHRCNTL_VIEW_ANIM_END);
    m_View.frameNum = m_View.prevFrameNum = 10;
    EXPECT_EQ(ChrCntl_AnimView_NextFrame(&m_View, 40), 1) << "a step longer than the state ends it: event -2";
    EXPECT_EQ(m_View.stateId, Id("Next"));

    ASSERT_TRUE(ChrCntl_Transition_ChangeStateWithoutTransition(&m_View, Id("Once"), false, 0));
    m_View.flags |= CHRCNTL_VIEW_PLAY_BACKWARD | CHRCNTL_VIEW_NO_INTERNAL_TRANSITIONS;
    m_View.frameNum = m_View.prevFrameNum = 29.5f; // frame 0.5 of the second loop
    (void)ChrCntl_AnimView_NextFrame(&m_View, -1);
    EXPECT_FLOAT_EQ(m_View.frameNum, 1) << "backward past frame 0";
}

TEST_F(StateChanges, OutgoingStatesBlendOutAfterTheirDelay)
{
    State("Walk", 1, 30, true);
    State("Run", 2, 30, true);
    ASSERT_TRUE(ChrCntl_Transition_ChangeStateWithoutTransition(&m_View, Id("Walk"), false, 0));
    ASSERT_TRUE(ChrCntl_Transition_TransitionToStateDynamic(&m_View, Id("Run"), 0, 5, 10, CHRCNTL_LOOP,
                                                            CHRCNTL_PLAY_LOOP, false));
    struct Expect
    {
        f32 frame;
        f32 pose; // 1: walk alone, 2: run alone
    };
    // The delay is 5 and the duration 10, so the weight is (f - 5) / 10 from frame 5 on. The ids
    // are 1 and 2, which makes the pose 1 plus the weight: 1.5 at frame 10. At frame 15 the weight
    // reaches 1 and the old state is dropped.
    for (const Expect& e : {Expect{2, 1}, Expect{5, 1}, Expect{10, 1.5f}, Expect{15, 2}})
    {
        gpAnimFrameBlendStack->Reset();
        m_View.frameNum = e.frame;
        m_View.prevFrameNum = e.frame - 1;
        ChrCntl_AnimFrameRef* pose = ChrCntl_AnimView_CalcFrame(&m_View, nullptr);
        EXPECT_NEAR(PoseId(pose), e.pose, 1e-4f) << "frame " << e.frame;
        EXPECT_EQ(ChrCntl_Transition_CurrentlyTransitioning(&m_View, m_View.prevStateHeadIndex), e.frame < 15)
            << e.frame;
    }
    ASSERT_FALSE(g_Samples.empty());
    EXPECT_FLOAT_EQ(g_Samples.back().frame, 10) << "after the blend: frame f - D";

    // Frame 10 gave an even mix in the loop above. With the flag set, the same frame must give the
    // new state alone.
    m_View.flags |= CHRCNTL_VIEW_OPT_NO_PREVIOUS_BLEND;
    m_View.frameNum = 10;
    m_View.prevFrameNum = 9;
    EXPECT_FLOAT_EQ(PoseId(ChrCntl_AnimView_CalcFrame(&m_View, nullptr)), 2) << "the new state alone at once";
}

TEST_F(StateChanges, HeldFirstFramesAndChainedBlends)
{
    State("Walk", 1, 30, true);
    State("Run", 2, 30, true);
    State("Jog", 3, 30, true);
    ASSERT_TRUE(ChrCntl_Transition_ChangeStateWithoutTransition(&m_View, Id("Walk"), false, 0));
    ASSERT_TRUE(ChrCntl_Transition_TransitionToStateDynamic(&m_View, Id("Run"), 0, 0, 10, CHRCNTL_LOOP,
                                                            CHRCNTL_HOLD_FIRST, false));
    struct Held
    {
        f32 frame;
        f32 runFrame;
    };
    // Run stays on frame 0 during the 10-frame blend and starts moving afterwards, so view frame
    // 12 is its frame 12 - 10 = 2. The incoming state is sampled last, hence the use of back().
    for (const Held& h : {Held{5, 0}, Held{12, 2}})
    {
        gpAnimFrameBlendStack->Reset();
        g_Samples.clear();
        m_View.frameNum = h.frame;
        m_View.prevFrameNum = h.frame - 1;
        (void)ChrCntl_AnimView_CalcFrame(&m_View, nullptr);
        ASSERT_FALSE(g_Samples.empty());
        EXPECT_EQ(g_Samples.back().id, 2);
        EXPECT_FLOAT_EQ(g_Samples.back().frame, h.runFrame) << h.frame;
    }
    EXPECT_NE(g_Samples.back().flags & CHRCNTL_EVAL_NO_EVENTS, CHRCNTL_EVAL_NO_EVENTS)
        << "events again after the blend";

    // Phase-matched: a 30-frame walk left at frame 10 starts a 60-frame run at
    // the same phase (frame 20) and advances half a frame per run frame.
    State("Sprint", 4, 60, true);
    ASSERT_TRUE(ChrCntl_Transition_ChangeStateWithoutTransition(&m_View, Id("Walk"), false, 0));
    m_View.frameNum = 10;
    ASSERT_TRUE(ChrCntl_Transition_TransitionToStateDynamic(&m_View, Id("Sprint"), 1, 0, 10, CHRCNTL_LOOP,
                                                            CHRCNTL_PLAY_LOOP, true));
    EXPECT_FLOAT_EQ(m_View.frameNum, 20);
    gpAnimFrameBlendStack->Reset();
    g_Samples.clear();
    // Four frames after the start at 20, the walk has moved 4 x 30 / 60 = 2 frames, from 10 to 12.
    // The two cycles thus stay in step although their lengths differ.
    m_View.frameNum = 24;
    m_View.prevFrameNum = 23;
    (void)ChrCntl_AnimView_CalcFrame(&m_View, nullptr);
    ASSERT_EQ(g_Samples.size(), 2u);
    EXPECT_EQ(g_Samples[0].id, 1) << "the outgoing state first";
    EXPECT_FLOAT_EQ(g_Samples[0].frame, 12);

    // Walk to run, and at run's frame 4 on to jog: slerp(slerp(walk, run), jog).
    ASSERT_TRUE(ChrCntl_Transition_ChangeStateWithoutTransition(&m_View, Id("Walk"), false, 0));
    ASSERT_TRUE(ChrCntl_Transition_TransitionToStateDynamic(&m_View, Id("Run"), 0, 0, 10, CHRCNTL_LOOP,
                                                            CHRCNTL_PLAY_LOOP, false));
    m_View.frameNum = 4;
    ASSERT_TRUE(ChrCntl_Transition_TransitionToStateDynamic(&m_View, Id("Jog"), 0, 0, 10, CHRCNTL_LOOP,
                                                            CHRCNTL_PLAY_LOOP, false));
    gpAnimFrameBlendStack->Reset();
    m_View.frameNum = 2;
    m_View.prevFrameNum = 1;
    // Run was left at frame 4 and two more frames have passed, so the inner blend from walk to run
    // stands at (4 + 2) / 10 = 0.6 and yields 1.6. Jog has played 2 of its 10 blend frames, weight
    // 0.2, so the pose is 1.6 + 0.2 x 1.4 = 1.88.
    const f32 inner = 1 + 0.6f * (2 - 1);
    EXPECT_NEAR(PoseId(ChrCntl_AnimView_CalcFrame(&m_View, nullptr)), inner + 0.2f * (3 - inner), 1e-4f);
}

TEST_F(StateChanges, MarkedRootsAndEmptyStatesPlayNoPose)
{
    TreeBankWriter w;
    // 0x47 is kind 7 with bit 6 set. A marked selection passed as a sensible root in the decoding
    // test, but a marked blend of this kind is turned away when a view plays it as its state's
    // root.
    const u32 blend = w.Node(0x47, 0, w.Floats({0.5f}), {Leaf(w, 1, 20, 1), Leaf(w, 2, 20, 2)});
    const u32 empty = w.Node(0x80, 0, 0, {});
    ChrCntl_AnimNode_s* marked = AddState("Marked", Decode(w, blend));
    AddState("Empty", Decode(w, empty));
    Prepare(marked);
    EXPECT_NEAR(PoseId(Evaluate(marked, 3, 2)), 1.5f, 1e-4f) << "inside a tree: kind 7";
    ASSERT_TRUE(ChrCntl_Transition_ChangeStateWithoutTransition(&m_View, Id("Marked"), false, 0));
    EXPECT_EQ(ChrCntl_AnimView_CalcFrame(&m_View, nullptr), nullptr) << "as a view's root: refused";
    ASSERT_TRUE(ChrCntl_Transition_ChangeStateWithoutTransition(&m_View, Id("Empty"), false, 0));
    EXPECT_FLOAT_EQ(m_View.numFrames, 1) << "an empty state lasts one frame";
    EXPECT_EQ(ChrCntl_AnimView_CalcFrame(&m_View, nullptr), nullptr);
}

TEST_F(StateChanges, AStateLengthChangeKeepsThePlaceInTheCycle)
{
    State("Walk", 1, 30, true);
    ChrCntl_AnimNode_s* run = State("Run", 2, 60, true);
    ASSERT_TRUE(ChrCntl_Transition_ChangeStateWithoutTransition(&m_View, Id("Walk"), false, 0));
    ASSERT_TRUE(ChrCntl_Transition_TransitionToStateDynamic(&m_View, Id("Run"), 0, 4, 8, CHRCNTL_LOOP,
                                                            CHRCNTL_PLAY_LOOP, false));
    m_View.numFrames = 30; // as if the state had been 30 frames long
    m_View.frameNum = 70;
    m_View.flags |= CHRCNTL_VIEW_LENGTH_DIRTY;
    EXPECT_FLOAT_EQ(ChrCntl_Transition_EvaluateCurrentNumFrames(&m_View, run, m_View.instVars), 60);
    // The old cycle is 29, so frame 70 is two full cycles and 12 frames. With the new cycle of 59
    // that place is 2 x 59 + 12 = 130. The running blend is scaled by 60 / 30 = 2, which turns its
    // delay of 4 and duration of 8 into 8 and 16.
    EXPECT_FLOAT_EQ(m_View.frameNum, 130) << "two completed cycles";
    const ChrCntl_PrevStateInfo* prev = _ChrCntl_Transition_GetPrev(&m_View, m_View.prevStateHeadIndex);
    ASSERT_NE(prev, nullptr);
    EXPECT_FLOAT_EQ(prev->transitionInfo.delay, 8) << "doubled";
    EXPECT_FLOAT_EQ(prev->transitionInfo.duration, 16);

    // A state that was 0 frames long gives no ratio to scale by.
    const f32 startFrame = prev->startFrame;
    // Dividing 60 by this 0 would put infinity or NaN into the blend's times. The new length must
    // still be taken while the start frame, delay and duration stay as they were.
    m_View.numFrames = 0;
    m_View.frameNum = 0;
    m_View.flags |= CHRCNTL_VIEW_LENGTH_DIRTY;
    EXPECT_FLOAT_EQ(ChrCntl_Transition_EvaluateCurrentNumFrames(&m_View, run, m_View.instVars), 60);
    EXPECT_FLOAT_EQ(prev->startFrame, startFrame);
    EXPECT_FLOAT_EQ(prev->transitionInfo.delay, 8);
    EXPECT_FLOAT_EQ(prev->transitionInfo.duration, 16);
}

// A 21-frame state (an 11-frame motion at half speed) whose speed is read
// from game variable 0 on every evaluation.
ChrCntl_AnimNode_s* StrideTree(TreeBankWriter& w, Jx::KZV::TreeStore& store,
                               std::unique_ptr<PlacedBank>& bank)
{
    // The info words are the scale's slot (5), the game variable (0) and a 1 that asks for the
    // variable to be read on each evaluation. A value of 0.5 gives 2 x 10 + 1 = 21 frames and 0.25
    // gives 4 x 10 + 1 = 41.
    const u32 root = w.Node(19, 0, w.Words({5, 0, 1}), {Leaf(w, 2, 11, 6)});
    // The bank is handed to the caller, who must keep it for as long as the tree is used.
    bank = std::make_unique<PlacedBank>(w);
    TreeStatus status;
    return store.DecodeTree(bank->image(), bank->Address(root), status);
}

TEST_F(StateChanges, ALengthChangeMidPlayCorrectsTheFrameCounter)
{
    TreeBankWriter w;
    std::unique_ptr<PlacedBank> bank;
    AddState("Stride", StrideTree(w, m_Store, bank));
    // Doubling the length from 21 to 41 at frame 10 keeps the place:
    // 10 x 41 / 21. Played backward the counter also takes back the
    // 20 frames added at the end, unless the view did not move.
    const f32 relative = 10.0f * 41.0f / 21.0f;
    struct Case
    {
        const char* what;
        u32 viewFlags;
        f32 prevFrame;
        f32 expected;
    };
    for (const Case& c :
         {Case{"forward", 0, 9, relative}, Case{"backward", CHRCNTL_VIEW_EVAL_BACKWARD, 9, relative + 20},
          Case{"backward, not moved", CHRCNTL_VIEW_EVAL_BACKWARD, 10, relative}})
    {
        g_Variables[0] = 0.5f;
        ASSERT_TRUE(ChrCntl_Transition_ChangeStateWithoutTransition(&m_View, Id("Stride"), false, 0));
        ASSERT_FLOAT_EQ(m_View.numFrames, 21) << c.what;
        // Changed after the state was entered at 21 frames, so it is the evaluation below that
        // finds the new length and has to correct the counter. Each pass sets 0.5 again before
        // entering, so the cases start alike.
        g_Variables[0] = 0.25f;
        gpAnimFrameBlendStack->Reset();
        m_View.flags |= c.viewFlags;
        m_View.frameNum = 10;
        m_View.prevFrameNum = c.prevFrame;
        (void)ChrCntl_AnimView_CalcFrame(&m_View, nullptr);
        EXPECT_FLOAT_EQ(m_View.numFrames, 41) << c.what;
        EXPECT_NEAR(m_View.frameNum, c.expected, 1e-4f) << c.what;
        EXPECT_FLOAT_EQ(m_View.prevFrameNum, m_View.frameNum) << c.what;
        // The view is shared by the cases, so the backward flag is taken off again before the next
        // one.
        m_View.flags &= ~c.viewFlags;
    }
}

TEST_F(StateChanges, AnOutgoingStateWhoseLengthChangesKeepsItsPlace)
{
    TreeBankWriter w;
    std::unique_ptr<PlacedBank> bank;
    AddState("Stride", StrideTree(w, m_Store, bank));
    State("Run", 1, 30, true);
    g_Variables[0] = 0.5f;
    ASSERT_TRUE(ChrCntl_Transition_ChangeStateWithoutTransition(&m_View, Id("Stride"), false, 0));
    m_View.frameNum = 10;
    ASSERT_TRUE(ChrCntl_Transition_TransitionToStateDynamic(&m_View, Id("Run"), 0, 0, 10, CHRCNTL_LOOP,
                                                            CHRCNTL_PLAY_LOOP, false));
    const ChrCntl_PrevStateInfo& left = m_View.prevState[(m_View.prevStateHeadIndex + 2) % 3];
    ASSERT_FLOAT_EQ(left.numFrames, 21);
    // Changes the speed of the state that is fading out, not of the current one. The left state's
    // stored length and frame are both rewritten during the evaluation: frame 10 of 21 becomes
    // about 19.52 of 41.
    g_Variables[0] = 0.25f;
    gpAnimFrameBlendStack->Reset();
    m_View.frameNum = 2;
    m_View.prevFrameNum = 1;
    (void)ChrCntl_AnimView_CalcFrame(&m_View, nullptr);
    EXPECT_FLOAT_EQ(left.numFrames, 41);
    EXPECT_NEAR(left.frameNum, 10.0f * 41.0f / 21.0f, 1e-4f);
}

TEST_F(StateChanges, ARuleTakenOnAWrappedStepLeavesTheStateWhereItWas)
{
    State("Loop", 1, 30, true);
    State("Next", 2, 30);
    Rules({{.from = Id("Loop"), .onEvent = -2, .to = Id("Next"), .duration = 5}});
    ASSERT_TRUE(ChrCntl_Transition_ChangeStateWithoutTransition(&m_View, Id("Loop"), false, 0));
    // Fills in loopFlag, so the step past frame 29 counts as a wrap and not as an ending.
    ASSERT_NE(ChrCntl_AnimView_CalcFrame(&m_View, nullptr), nullptr);
    m_View.frameNum = m_View.prevFrameNum = 28.5f;
    ASSERT_EQ(ChrCntl_AnimView_NextFrame(&m_View, 1), 0) << "a fresh view's first step moves nothing";
    EXPECT_EQ(ChrCntl_AnimView_NextFrame(&m_View, 1), 1) << "wraps: event -2";
    EXPECT_EQ(m_View.stateId, Id("Next"));
    const ChrCntl_PrevStateInfo& left = m_View.prevState[(m_View.prevStateHeadIndex + 2) % 3];
    EXPECT_EQ(left.stateId, Id("Loop"));
    // The step would have reached 29.5. The left state keeps 28.5, so its blend-out continues from
    // the pose last shown and not from one past the seam of the loop.
    EXPECT_FLOAT_EQ(left.frameNum, 28.5f) << "the frame before the wrap";
    EXPECT_EQ(m_View.flags & CHRCNTL_VIEW_WRAPPED, 0u);
}

TEST_F(StateChanges, OnlyAValidHeldBlendLengthensTheState)
{
    State("Walk", 1, 30);
    State("Once", 2, 30);
    State("Other", 3, 30);
    struct Case
    {
        const char* what;
        int changesWithoutBlend; // after the held blend; the third reuses its slot
        f32 expected;
    };
    // Each case below takes a single step and checks where it lands. With this flag still set, the
    // first case would spend that step without moving.
    m_View.flags &= ~static_cast<u32>(CHRCNTL_VIEW_SKIP_ADVANCE); // past a fresh view's first step
    // Holding Run-in on the first frame adds the blend's 10 frames to the 30, so 28.5 + 1 = 29.5
    // is still within the state. Without a valid blend the state ends at 29 and the step is cut
    // there.
    for (const Case& c : {Case{"a held blend of 10", 0, 29.5f}, Case{"its stale copy", 3, 29}})
    {
        ASSERT_TRUE(ChrCntl_Transition_ChangeStateWithoutTransition(&m_View, Id("Walk"), false, 0));
        ASSERT_TRUE(ChrCntl_Transition_TransitionToStateDynamic(&m_View, Id("Once"), 0, 0, 10, CHRCNTL_LOOP,
                                                                CHRCNTL_HOLD_FIRST, false));
        // Three changes go once round the ring of three previous states and come back to the slot
        // the held blend used. The last change enters Once again, so the current state is the same
        // as in the first case and the leftover blend data is the one thing that could lengthen
        // it.
        for (int i = 0; i < c.changesWithoutBlend; ++i)
            ASSERT_TRUE(ChrCntl_Transition_ChangeStateWithoutTransition(
                &m_View, Id(i == 2 ? "Once" : "Other"), false, 0));
        m_View.loopFlag = 0;
        m_View.flags |= CHRCNTL_VIEW_NO_INTERNAL_TRANSITIONS;
        m_View.frameNum = m_View.prevFrameNum = 28.5f;
        (void)ChrCntl_AnimView_NextFrame(&m_View, 1);
        EXPECT_FLOAT_EQ(m_View.frameNum, c.expected) << c.what;
        m_View.flags &= ~static_cast<u32>(CHRCNTL_VIEW_NO_INTERNAL_TRANSITIONS | CHRCNTL_VIEW_ANIM_END);
    }
}

} // namespace
