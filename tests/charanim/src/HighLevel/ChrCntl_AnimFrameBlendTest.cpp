/*
 * Checks the operations that blend, add, subtract, overlay or scale pooled frames into a new one,
 * using small poses whose results can be worked out by hand. The fixture builds the global blend
 * stack, dirties its slots and takes two of them as inputs. A test connects entries in these,
 * calls the operations and reads each result from the slot the pool handed out. A frame's skeleton
 * filter says which entries count, so values and filter bits belong together. Inputs and results
 * share twelve slots, which leaves room for ten unreleased results before an input's slot is
 * reused.
 */
#include "charanim/src/HighLevel/ChrCntl_AnimFrameBlend.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tests/foundation/memory/CountingAllocator.h"

namespace
{

// Give four values in each list: the copies take their length from the list, not from the array
// they fill.
ChrCntl_Transform Make(std::initializer_list<f32> rot, std::initializer_list<f32> trans)
{
    ChrCntl_Transform t;
    std::copy(rot.begin(), rot.end(), t.rotation);
    std::copy(trans.begin(), trans.end(), t.translation);
    return t;
}

// Compares component by component, so a quaternion and its negative count as different although
// they are the same rotation. The fourth translation component is compared too, which lets tests
// tell a w of 0 from a w of 1.
void ExpectNear(const ChrCntl_Transform& t, const ChrCntl_Transform& e, f32 tolerance = 1e-5f)
{
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(t.rotation[i], e.rotation[i], tolerance) << "rotation " << i;
        EXPECT_NEAR(t.translation[i], e.translation[i], tolerance) << "translation " << i;
    }
}

// A quaternion holds the half angle, so sine and cosine of 5 degrees (0.08716 and 0.99619) make a
// 10 degree turn.
const f32 kSin5 = std::sin(5.0f * 3.14159265f / 180.0f);
const f32 kCos5 = std::cos(5.0f * 3.14159265f / 180.0f);

class FrameBlendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ChrCntl_AnimFrame_CreateBlendStack(12, &m_alloc);
        ASSERT_NE(gpAnimFrameBlendStack, nullptr);
        // Every slot starts with a marker pose, as stale contents would be.
        for (int i = 0; i < 12; ++i)
            ChrCntl_AnimFrame_AllocateFrame()->frame.transform[0] = Make({9, 9, 9, 9}, {9, 9, 9, 9});
        // Frees the slots but leaves the marker pose in them. The inputs then take slots 0 and 1,
        // and the first result lands in slot 2, where a bone 0 that was never written still reads
        // 9.
        gpAnimFrameBlendStack->Reset();
        m_a = Frame();
        m_b = Frame();
    }
    void TearDown() override { ChrCntl_AnimFrame_DestroyBlendStack(&m_alloc); }

    // A frame of identity entries, none connected.
    ChrCntl_AnimFrameRef* Frame()
    {
        // Overwrites whatever the slot held. The identity values alone do not make an entry
        // present; with its filter bit off, an operation treats it as missing.
        ChrCntl_AnimFrameRef* ref = ChrCntl_AnimFrame_AllocateFrame();
        ref->frame.flags = 0;
        ref->frame.gameMovement.SetIdentity();
        for (auto& t : ref->frame.transform)
            t.SetIdentity();
        for (f32& w : ref->frame.blendShapeWeight)
            w = 0.0f;
        ref->sfRef.GetFilter().DisconnectAll();
        return ref;
    }
    static void Set(ChrCntl_AnimFrameRef* ref, s32 bone, const ChrCntl_Transform& t)
    {
        (bone == CHRCNTL_ANIMFRAME_GAMEMOVEMENT_BIT ? ref->frame.gameMovement : ref->frame.transform[bone]) =
            t;
        // Value and bit are set together, because a transform without its bit would be ignored by
        // the operations.
        ref->sfRef.GetFilter().Connect(bone);
    }

    TestSupport::CountingAllocator m_alloc;
    ChrCntl_AnimFrameRef* m_a = nullptr;
    ChrCntl_AnimFrameRef* m_b = nullptr;
    // Four bones and two blend shape weights: the tests stay within transform 0 to 3 and weight 0
    // to 1.
    const ChrCntl_FrameCounts m_counts{4, 2};
};

// The inputs connect different bones, so this covers each case for an entry: held by both (0), by
// B alone (1), by A alone (2) and by neither (3). A lone entry must come through unchanged at
// every ratio, not fade toward the identity.
TEST_F(FrameBlendTest, SlerpPassesLoneEntriesThroughAndTakesTheShorterArc)
{
    const ChrCntl_Transform q = Make({0, 0, kSin5, kCos5}, {1, 2, 3, 1});
    const ChrCntl_Transform minusQ = Make({0, 0, -kSin5, -kCos5}, {3, 2, 1, 1});
    Set(m_a, 0, q);
    Set(m_b, 0, minusQ);
    Set(m_b, 1, Make({0, 1, 0, 0}, {5, 5, 5, 1})); // only in B
    Set(m_a, 2, Make({1, 0, 0, 0}, {6, 6, 6, 1})); // only in A
    // The two values share just the top bit, and that is all the result may keep: 0x80000001 and
    // 0x80000002 give 0x80000000.
    m_a->frame.flags = 0x80000001u;
    m_b->frame.flags = 0x80000002u;
    m_a->frame.absoluteGM = Make({0, 0, 0, 1}, {4, 0, 0, 1});
    m_b->frame.absoluteGM = Make({0, 0, 0, 1}, {8, 0, 0, 1});
    m_a->frame.blendShapeWeight[1] = 0.2f;
    m_b->frame.blendShapeWeight[1] = 0.6f;
    for (f32 ratio : {0.0f, 0.5f, 1.0f})
    {
        ChrCntl_AnimFrameRef* r = ChrCntl_AnimFrame_SlerpFrames(m_counts, m_a, m_b, ratio, 0);
        ASSERT_NE(r, nullptr);
        // q and -q are one rotation: every factor gives q; w is 0 on the entry path.
        ExpectNear(r->frame.transform[0], Make({0, 0, kSin5, kCos5}, {1 + 2 * ratio, 2, 3 - 2 * ratio, 0}));
        ExpectNear(r->frame.transform[1], Make({0, 1, 0, 0}, {5, 5, 5, 0}));
        ExpectNear(r->frame.transform[2], Make({1, 0, 0, 0}, {6, 6, 6, 0}));
        ExpectNear(r->frame.transform[3], Make({0, 0, 0, 1}, {0, 0, 0, 0}));
        const Jx::KZV::SkeletonFilter& f = r->sfRef.GetFilter();
        EXPECT_TRUE(f.IsConnected(0) && f.IsConnected(1) && f.IsConnected(2));
        EXPECT_FALSE(f.IsConnected(3));
        EXPECT_FALSE(f.IsConnected(CHRCNTL_ANIMFRAME_GAMEMOVEMENT_BIT));
        EXPECT_NEAR(r->frame.blendShapeWeight[1], 0.2f + 0.4f * ratio, 1e-6f);
        EXPECT_EQ(r->frame.flags, 0x80000000u);
        EXPECT_EQ(r->frame.absoluteGM.translation[0], 4.0f) << "the first input's, not the slot's";
        ChrCntl_AnimFrame_ReleaseFrame(r);
    }
    EXPECT_EQ(ChrCntl_AnimFrame_SlerpFrames(m_counts, m_a, nullptr, 0.5f, 0), nullptr);
}

TEST_F(FrameBlendTest, SlerpOfEqualBoneSetsBlendsNearRotationsLinearly)
{
    // Identity and a 10 degree turn about z (dot 0.99619): linear, not renormalised.
    Set(m_a, 0, Make({0, 0, 0, 1}, {0, 0, 0, 1}));
    // Halfway, z is 0.0871557 / 2 = 0.043578 and w is (1 + 0.9961947) / 2 = 0.998097.
    // Renormalising would raise w to about 0.99905, far outside the 1e-5 tolerance, so the test
    // does tell the two apart.
    Set(m_b, 0, Make({0, 0, 0.0871557f, 0.9961947f}, {2, 4, 6, 1}));
    ChrCntl_AnimFrameRef* r = ChrCntl_AnimFrame_SlerpFrames(m_counts, m_a, m_b, 0.5f, 0);
    ExpectNear(r->frame.transform[0], Make({0, 0, 0.043578f, 0.998097f}, {1, 2, 3, 1}));
    // An entry neither holds: identity rotation, zero translation.
    ExpectNear(r->frame.transform[1], Make({0, 0, 0, 1}, {0, 0, 0, 0}));
    EXPECT_TRUE(r->sfRef.GetFilter() == m_a->sfRef.GetFilter());
}

// Subtracting gives the pose relative to the reference, and adding undoes it only with the
// reference as the first input. Weights follow along but are held to 0..1: 0.7 + 0.6 ends at 1,
// and 0.6 - 0.7 ends at 0.
TEST_F(FrameBlendTest, AddingBackASubtractedReferenceGivesTheFrameAgain)
{
    // Both rotations have unit length (0.04 + 0.09 + 0.01 + 0.86 = 1, and 0.36 + 0.64 = 1), which
    // the round trip relies on. Their axes differ, so the order of composition matters.
    const ChrCntl_Transform pose = Make({0.2f, 0.3f, 0.1f, 0.927362f}, {1, 2, 3, 1});
    const ChrCntl_Transform reference = Make({0, 0.6f, 0, 0.8f}, {0.5f, 0.5f, 0.5f, 1});
    Set(m_a, 0, pose);
    Set(m_b, 0, reference);
    m_a->frame.blendShapeWeight[0] = 0.7f;
    m_b->frame.blendShapeWeight[0] = 0.6f;
    ChrCntl_AnimFrameRef* diff = ChrCntl_AnimFrame_SubtractFrames(m_counts, m_a, m_b, 0);
    EXPECT_NEAR(diff->frame.blendShapeWeight[0], 0.1f, 1e-6f);
    ChrCntl_AnimFrameRef* back = ChrCntl_AnimFrame_AddFrames(m_counts, m_b, diff, 0);
    ExpectNear(back->frame.transform[0], pose);
    EXPECT_NEAR(back->frame.blendShapeWeight[0], 0.7f, 1e-6f);
    ChrCntl_AnimFrameRef* sum = ChrCntl_AnimFrame_AddFrames(m_counts, m_a, m_b, 0);
    EXPECT_EQ(sum->frame.blendShapeWeight[0], 1.0f);
    ChrCntl_AnimFrameRef* reversed = ChrCntl_AnimFrame_SubtractFrames(m_counts, m_b, m_a, 0);
    EXPECT_EQ(reversed->frame.blendShapeWeight[0], 0.0f);
    // The other order composes rotations the other way round.
    ChrCntl_AnimFrameRef* wrong = ChrCntl_AnimFrame_AddFrames(m_counts, diff, m_b, 0);
    EXPECT_GT(std::fabs(wrong->frame.transform[0].rotation[0] - pose.rotation[0]), 1e-3f);

    // The second input wins where it is connected, so bone 0 becomes the reference outright, with
    // no mixing.
    ChrCntl_AnimFrameRef* over = ChrCntl_AnimFrame_OverlayFrames(m_counts, m_a, m_b, 0);
    ExpectNear(over->frame.transform[0], reference);
    EXPECT_EQ(over->frame.blendShapeWeight[0], 0.7f);
}

TEST_F(FrameBlendTest, EvaluationFlagsChooseTheGameMovementOrTheBones)
{
    Set(m_a, CHRCNTL_ANIMFRAME_GAMEMOVEMENT_BIT, Make({0, 0, 0, 1}, {1, 0, 0, 1}));
    Set(m_b, CHRCNTL_ANIMFRAME_GAMEMOVEMENT_BIT, Make({0, 0, 0, 1}, {3, 0, 0, 1}));
    Set(m_a, 0, Make({0, 0, 0, 1}, {1, 1, 1, 1}));
    Set(m_b, 0, Make({0, 0, 0, 1}, {3, 3, 3, 1}));

    ChrCntl_AnimFrameRef* gmOnly =
        ChrCntl_AnimFrame_AddFrames(m_counts, m_a, m_b, CHRCNTL_EVAL_GAME_MOVEMENT_ONLY);
    EXPECT_EQ(gmOnly->frame.gameMovement.translation[0], 4.0f);
    EXPECT_EQ(gmOnly->frame.transform[0].rotation[0], 9.0f) << "bones are not computed";

    // A blended game movement would be 2, like the bone. The slot's old game movement is not set
    // by the fixture, so the check is just that it is not 2.
    ChrCntl_AnimFrameRef* noGm =
        ChrCntl_AnimFrame_SlerpFrames(m_counts, m_a, m_b, 0.5f, CHRCNTL_EVAL_NO_GAME_MOVEMENT);
    EXPECT_EQ(noGm->frame.transform[0].translation[0], 2.0f);
    EXPECT_NE(noGm->frame.gameMovement.translation[0], 2.0f);

    // With this flag the ratio applies to the bones alone: bone 0 gives 1 + 0.25 * 2 = 1.5, while
    // the game movement is B's 3, unblended.
    ChrCntl_AnimFrameRef* second =
        ChrCntl_AnimFrame_SlerpFrames(m_counts, m_a, m_b, 0.25f, CHRCNTL_EVAL_GM_FROM_SECOND);
    EXPECT_EQ(second->frame.gameMovement.translation[0], 3.0f);
    EXPECT_EQ(second->frame.transform[0].translation[0], 1.5f);

    // A factor of 0.5 lands midway between A's 1 and the 3 that a full overlay would give.
    ChrCntl_AnimFrameRef* blended = ChrCntl_AnimFrame_BlendedOverlayFrames(m_counts, m_a, m_b, 0.5f);
    EXPECT_EQ(blended->frame.transform[0].translation[0], 2.0f);
}

TEST_F(FrameBlendTest, ScalingMovesConnectedBonesTowardTheIdentity)
{
    Set(m_a, 0, Make({0, 0, 0.0871557f, 0.9961947f}, {2, 4, 6, 1}));
    Set(m_a, CHRCNTL_ANIMFRAME_GAMEMOVEMENT_BIT, Make({0, 0, 0, 1}, {8, 0, 0, 1}));
    m_a->frame.blendShapeWeight[0] = 0.8f;
    m_a->frame.flags = 5;
    // Factor 0 yields the identity, yet the bone stays connected: it is an entry that adds
    // nothing, not a missing one. The flags are copied whole.
    ChrCntl_AnimFrameRef* zero = ChrCntl_AnimFrame_ScaleFrame(m_counts, m_a, 0.0f, 0);
    ExpectNear(zero->frame.transform[0], Make({0, 0, 0, 1}, {0, 0, 0, 1}));
    EXPECT_TRUE(zero->sfRef.GetFilter().IsConnected(0));
    EXPECT_FALSE(zero->sfRef.GetFilter().IsConnected(1));
    EXPECT_EQ(zero->frame.flags, 5u);
    ChrCntl_AnimFrameRef* one = ChrCntl_AnimFrame_ScaleFrame(m_counts, m_a, 1.0f, 0);
    ExpectNear(one->frame.transform[0], m_a->frame.transform[0]);
    // Factors above 1 extrapolate, so the movement goes from 8 to 16. The weight would reach 1.6
    // and is capped.
    ChrCntl_AnimFrameRef* twice = ChrCntl_AnimFrame_ScaleFrame(m_counts, m_a, 2.0f, 0);
    EXPECT_EQ(twice->frame.gameMovement.translation[0], 16.0f);
    EXPECT_EQ(twice->frame.blendShapeWeight[0], 1.0f) << "held to 1";
    EXPECT_EQ(ChrCntl_AnimFrame_ScaleFrame(m_counts, nullptr, 1.0f, 0), nullptr);
}

TEST_F(FrameBlendTest, AResultInASlotAFewBoneFrameLeftKeepsItsGameMovementAndBones)
{
    // Every free slot last held a frame cut down to two bones, as a motion
    // frame of a small character leaves it.
    std::vector<ChrCntl_AnimFrameRef*> earlier;
    // Ten is every slot the two inputs leave free, so whichever one a result gets, its filter has
    // been cut down.
    for (int i = 0; i < 10; ++i)
    {
        earlier.push_back(ChrCntl_AnimFrame_AllocateFrame());
        earlier.back()->sfRef.GetFilter().SetBoneCount(2);
    }
    for (ChrCntl_AnimFrameRef* ref : earlier)
        ChrCntl_AnimFrame_ReleaseFrame(ref);

    // A filter ignores bits past its bone count. If a result kept the old count of 2, connecting
    // bone 3 or the game movement bit would silently do nothing, and both would vanish from the
    // sum.
    Set(m_a, CHRCNTL_ANIMFRAME_GAMEMOVEMENT_BIT, Make({0, 0, 0, 1}, {1, 0, 0, 1}));
    Set(m_b, CHRCNTL_ANIMFRAME_GAMEMOVEMENT_BIT, Make({0, 0, 0, 1}, {3, 0, 0, 1}));
    Set(m_b, 3, Make({0, 0, 0, 1}, {5, 5, 5, 1}));
    for (ChrCntl_AnimFrameRef* sum : {ChrCntl_AnimFrame_AddFrames(m_counts, m_a, m_b, 0),
                                      ChrCntl_AnimFrame_ScaleFrame(m_counts, m_b, 0.5f, 0)})
    {
        ASSERT_NE(sum, nullptr);
        const Jx::KZV::SkeletonFilter& filter = sum->sfRef.GetFilter();
        EXPECT_TRUE(filter.IsConnected(CHRCNTL_ANIMFRAME_GAMEMOVEMENT_BIT));
        EXPECT_TRUE(filter.IsConnected(3));
        EXPECT_FALSE(filter.IsConnected(0));
    }
}

} // namespace
