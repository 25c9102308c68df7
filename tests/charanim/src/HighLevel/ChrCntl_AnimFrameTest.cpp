/*
 * Checks the pool that lends out animation frames, the cursors that step through a frame's
 * transforms, and the bit filters that record which bones are present. The pool is one global
 * object with a fixed number of slots, handed out in turn; when none is free, the oldest user
 * loses its slot. The fixture creates it before each test and destroys it afterwards with the same
 * allocator, while the allocation failure test builds its own.
 */
#include "charanim/src/HighLevel/ChrCntl_AnimFrame.h"

#include <cstring>

#include <gtest/gtest.h>

#include "tests/foundation/memory/CountingAllocator.h"

namespace
{

class BlendStackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ChrCntl_AnimFrame_CreateBlendStack(12, &m_alloc);
        ASSERT_NE(gpAnimFrameBlendStack, nullptr);
    }
    void TearDown() override { ChrCntl_AnimFrame_DestroyBlendStack(&m_alloc); }

    TestSupport::CountingAllocator m_alloc;
};

TEST_F(BlendStackTest, CreatesNamedAlignedSlotsAllFreeAndDestroysThem)
{
    // One request is for the pool object, the next for its slots in a single block.
    ASSERT_EQ(m_alloc.m_requests.size(), 2u);
    EXPECT_STREQ(m_alloc.m_requests[0].name,
                 "KZV::ChrCntl_AnimFrameBlendStack::ChrCntl_AnimFrame_CreateBlendStack");
    EXPECT_STREQ(m_alloc.m_requests[1].name, "KZV::ChrCntl_AnimFrameBlendStack::ChrCntl_AnimFrameBlendStack");
    EXPECT_EQ(m_alloc.m_requests[1].size, 12 * sizeof(ChrCntl_AnimFrameRef));
    EXPECT_EQ(gpAnimFrameBlendStack->SlotCount(), 12);
    EXPECT_EQ(gpAnimFrameBlendStack->InUse(), 0);

    ChrCntl_AnimFrameRef* ref = ChrCntl_AnimFrame_AllocateFrame();
    for (s32 bone = 0; bone < CHRCNTL_ANIMFRAME_FILTER_BITS; ++bone)
    {
        EXPECT_FALSE(ref->sfRef.GetFilter().IsConnected(bone)) << bone;
    }
    // TearDown calls this again, so destroying must also cope with a pool that is already gone.
    ChrCntl_AnimFrame_DestroyBlendStack(&m_alloc);
    EXPECT_EQ(gpAnimFrameBlendStack, nullptr);
    EXPECT_TRUE(m_alloc.m_live.empty());
    EXPECT_EQ(m_alloc.m_badFrees, 0);
}

TEST_F(BlendStackTest, HandsOutSlotsInTurnAndReusesTheOldestWhenFull)
{
    for (s32 i = 0; i < 12; ++i)
    {
        EXPECT_EQ(ChrCntl_AnimFrame_AllocateFrame()->id, i);
    }
    EXPECT_EQ(gpAnimFrameBlendStack->InUse(), 12);
    // A thirteenth frame takes slot 0 from its earlier user; the count stays.
    EXPECT_EQ(ChrCntl_AnimFrame_AllocateFrame()->id, 0);
    EXPECT_EQ(gpAnimFrameBlendStack->InUse(), 12);
    EXPECT_EQ(gpAnimFrameBlendStack->HighWaterMark(), 12);

    // Reset returns the count and the turn to the start but keeps the high water mark, which
    // therefore covers the pool's whole life.
    gpAnimFrameBlendStack->Reset();
    EXPECT_EQ(gpAnimFrameBlendStack->InUse(), 0);
    EXPECT_EQ(ChrCntl_AnimFrame_AllocateFrame()->id, 0);
    EXPECT_EQ(ChrCntl_AnimFrame_AllocateFrame()->id, 1);
    EXPECT_EQ(gpAnimFrameBlendStack->HighWaterMark(), 12);
}

TEST_F(BlendStackTest, FindsAReleasedSlotAndReleasingTwiceChangesNothing)
{
    ChrCntl_AnimFrameRef* refs[12];
    for (auto& ref : refs)
    {
        ref = ChrCntl_AnimFrame_AllocateFrame();
    }
    // After slot 11 the turn has wrapped to 0. The next search starts there, passes the occupied
    // slots 0 to 2 and takes slot 3, leaving the turn at 4.
    ASSERT_EQ(gpAnimFrameBlendStack->NextIndex(), 0);
    ChrCntl_AnimFrame_ReleaseFrame(refs[3]);
    // An id of -1 marks a slot as free. Releasing it again must not lower the count a second time,
    // to 10.
    ChrCntl_AnimFrame_ReleaseFrame(refs[3]);
    ChrCntl_AnimFrame_ReleaseFrame(nullptr);
    EXPECT_EQ(refs[3]->id, -1);
    EXPECT_EQ(gpAnimFrameBlendStack->InUse(), 11);

    EXPECT_EQ(ChrCntl_AnimFrame_AllocateFrame(), refs[3]);
    EXPECT_EQ(refs[3]->id, 3);
    EXPECT_EQ(gpAnimFrameBlendStack->InUse(), 12);
    EXPECT_EQ(gpAnimFrameBlendStack->NextIndex(), 4);
}

TEST_F(BlendStackTest, CursorsWalkTheBonesAndFindTheGameMovementBit)
{
    ChrCntl_AnimFrameRef* ref = ChrCntl_AnimFrame_AllocateFrame();
    Jx::KZV::SkeletonFilter& filter = ref->sfRef.GetFilter();
    filter.DisconnectAll();
    filter.Connect(1);

    ChrCntl_AnimFrameCursor cursor;
    cursor.SetToFirstBone(ref);
    EXPECT_FALSE(cursor.IsConnected());
    cursor.Advance();
    EXPECT_EQ(cursor.transform, &ref->frame.transform[1]);
    EXPECT_TRUE(cursor.IsConnected());

    cursor.SetToGameMovement(ref);
    EXPECT_EQ(cursor.transform, &ref->frame.gameMovement);
    EXPECT_EQ(cursor.bone, CHRCNTL_ANIMFRAME_GAMEMOVEMENT_BIT);
    EXPECT_FALSE(cursor.IsConnected());
    // The cursor is not repositioned here: it reads the filter when asked, so a bit connected
    // later shows at once.
    filter.Connect(CHRCNTL_ANIMFRAME_GAMEMOVEMENT_BIT);
    EXPECT_TRUE(cursor.IsConnected());
}

// Fails the request with the given number, counting from 0.
struct FailingAllocator : TestSupport::CountingAllocator
{
    explicit FailingAllocator(size_t failAt) : m_failAt(failAt) {}
    void* Alloc(u32 size, const Jx::TagValuePair& options) override
    {
        // The number of requests recorded so far is the number of the one about to be made, so
        // this has to run before the base class records it.
        m_failNext = m_requests.size() == m_failAt ? 1 : 0;
        return CountingAllocator::Alloc(size, options);
    }
    size_t m_failAt;
};

TEST(BlendStack, IsNotMadeWhenThePoolOrItsSlotsCannotBeAllocated)
{
    // Request 0 is the pool object and 1 its slots. In the second case the object already exists
    // and has to be given back, or m_live would not be empty.
    for (size_t failAt : {0u, 1u})
    {
        FailingAllocator alloc(failAt);
        ChrCntl_AnimFrame_CreateBlendStack(12, &alloc);
        EXPECT_EQ(gpAnimFrameBlendStack, nullptr) << failAt;
        EXPECT_EQ(ChrCntl_AnimFrame_AllocateFrame(), nullptr);
        EXPECT_TRUE(alloc.m_live.empty());
        EXPECT_EQ(alloc.m_badFrees, 0);
    }
}

TEST(SkeletonFilter, BitsLiveLeastSignificantFirstAndIgnoreBonesOutsideTheCount)
{
    Jx::KZV::StaticSkeletonFilterRef<131> ref;
    Jx::KZV::SkeletonFilter& filter = ref.GetFilter();
    // 131 bits need 131 / 32 rounded up, 5 words. Bone 37 is bit 5 of word 1 (37 - 32), hence
    // 0x20.
    EXPECT_EQ(filter.WordCount(), 5);
    filter.Connect(37);
    EXPECT_EQ(filter.Words()[1], 0x20u);
    // Bone 131 would still fit in the storage, as bit 3 of word 4, so the bone count and not the
    // word count must be the limit.
    filter.Connect(131);
    filter.Connect(-1);
    EXPECT_FALSE(filter.IsConnected(131));
    EXPECT_FALSE(filter.IsConnected(-1));
    EXPECT_EQ(filter.Words()[4], 0u);
    filter.Disconnect(37);
    EXPECT_EQ(filter.Words()[1], 0u);
}

TEST(SkeletonFilter, AssignmentCopiesTheWordsThatFitAndEqualityComparesCountAndWords)
{
    u32 small[2] = {0xFFFFFFFFu, 0x1u};
    // 33 bones take two words, so the assignment replaces words 0 and 1. Bone 100 sits in word 3
    // and survives.
    Jx::KZV::SkeletonFilter source(small, 33);
    Jx::KZV::StaticSkeletonFilterRef<131> ref;
    ref.GetFilter().Connect(100);
    ref = source;
    EXPECT_EQ(ref.GetFilter().Words()[0], 0xFFFFFFFFu);
    EXPECT_EQ(ref.GetFilter().Words()[1], 0x1u);
    EXPECT_TRUE(ref.GetFilter().IsConnected(100)); // past the source's words
    EXPECT_FALSE(ref.GetFilter() == source);

    // The copy must point at its own words; sharing them would make the later Disconnect change
    // both filters.
    Jx::KZV::StaticSkeletonFilterRef<131> copy(ref);
    EXPECT_TRUE(copy.GetFilter() == ref.GetFilter());
    EXPECT_NE(copy.GetFilter().Words(), ref.GetFilter().Words());
    copy.GetFilter().Disconnect(100);
    EXPECT_FALSE(copy.GetFilter() == ref.GetFilter());
}

} // namespace
