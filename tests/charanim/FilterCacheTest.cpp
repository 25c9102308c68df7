// Which bones of a motion are decoded for a view's skeleton, and the cache of
// those answers.
#include <gtest/gtest.h>

#include <memory>

#include "charanim/ChrCntl.h"
#include "charanim/KZV.h"
#include "charanim/src/FilterCache.h"
#include "foundation/memory/GlobalAllocator.h"
#include "tests/charanim/CharacterImageWriter.h"

namespace
{

using namespace CharacterTest;
using Jx::KZV::SkeletonFilter;

class Combining : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Jx::KZV::Initialise(nullptr);
        CharacterImageWriter w;
        // Model slots run backwards along the skeleton; bone 2 holds a fixed bind pose.
        w.skeletons.push_back(SkeletonLayout{0x51u, {"Root", "Spine", "Head", "Hand"}, {{3, 2, 1, 0, 4}}});
        const std::vector<u8> bytes = w.Build();
        // Bone 2's bind type becomes 2 (a fixed bind transform).
        m_Block = std::make_unique<ConsoleBlock>(bytes);
        m_Chr = Jx::KZV::Character_FromLoadedAsset(m_Block->data(), m_Block->size());
        ASSERT_NE(m_Chr, nullptr);
        ASSERT_TRUE(ChrCntl_AnimView_Setup(&m_View, m_Chr, nullptr, nullptr, 0, nullptr));
        ASSERT_TRUE(ChrCntl_AnimView_GetCurrentSkeleton(&m_View, m_Skeleton));
        Bytes::StoreBE32(m_Block->image() + (m_Skeleton.bones.address() - m_Chr->image.base()) + 2 * 20 + 12,
                         2);
    }
    void TearDown() override
    {
        ChrCntl_AnimView_Release(&m_View);
        Jx::KZV::Character_ReleaseLoadedAsset(m_Block->data());
    }
    std::unique_ptr<ConsoleBlock> m_Block;
    ChrCntl_ChrInfo_s* m_Chr = nullptr;
    ChrCntl_AnimViewInfo_s m_View;
    Jx::KZV::Skeleton m_Skeleton;
};

TEST_F(Combining, OnlyAnimatedBonesEveryFilterHasAreDecoded)
{
    u32 motionWords[1] = {0x1Fu}; // slots 0-4
    SkeletonFilter motion(motionWords, 5);
    ChrCntl_AnimFrameSFRef target;
    Jx::KZV::Flags8 flags[CHRCNTL_ANIMFRAME_MAX_BONES] = {};
    long evaluated = -1;
    long extracted = -1;
    Jx::KZV::FrameUtil_CombineSkeletonFilters(evaluated, extracted, flags, &target.GetFilter(), m_Skeleton,
                                              &motion, nullptr, 0, &m_View);
    // Skeleton bones 0, 1, 3 sit in slots 3, 2, 0; bone 2 (slot 1) has a fixed pose.
    EXPECT_EQ(extracted, 3);
    EXPECT_EQ(evaluated, 1) << "one past the slot of the last bone decoded along the skeleton";
    for (s32 slot : {0, 2, 3})
    {
        EXPECT_EQ(flags[slot], 3) << slot;
        EXPECT_TRUE(target.GetFilter().IsConnected(slot)) << slot;
    }
    EXPECT_EQ(flags[1], 1) << "present, not decoded";
    EXPECT_FALSE(target.GetFilter().IsConnected(1));
    EXPECT_EQ(flags[4], 1) << "in the stream, no skeleton bone";

    // The view's own filter lacking slot 2 keeps it out of the decoded set.
    u32 ownWords[1] = {0x1Bu};
    SkeletonFilter own(ownWords, 5);
    const SkeletonFilter* list[] = {&own};
    Jx::KZV::DynamicSkeletonFilterRef dynamic;
    dynamic.m_filterIndex = 0;
    dynamic.m_filterCount = 1;
    dynamic.m_filterList = list;
    m_View.dynSkelFilt = &dynamic;
    Jx::KZV::_CombineSkeletonFilters(evaluated, extracted, flags, &target.GetFilter(), m_Skeleton, &motion,
                                     &m_View);
    m_View.dynSkelFilt = nullptr;
    EXPECT_EQ(extracted, 2);
    EXPECT_EQ(flags[2], 1);
    EXPECT_FALSE(target.GetFilter().IsConnected(2));

    m_View.modelIndex = 3; // no such model: nothing is decoded
    Jx::KZV::FrameUtil_CombineSkeletonFilters(evaluated, extracted, flags, &target.GetFilter(), m_Skeleton,
                                              &motion, nullptr, 0, &m_View);
    EXPECT_EQ(extracted, 0);
    EXPECT_EQ(evaluated, 0);
}

TEST(SkeletonFilterCacheTest, TheLeastRecentlyAskedPairMakesRoom)
{
    Jx::Allocator::IAllocator* heap = KESTRA::GlobalAllocator::GetSingleton().GetIAllocator();
    Jx::KZV::SkeletonFilterCache cache(heap);
    long evaluated = 0;
    long extracted = 0;
    ChrCntl_AnimFrameSFRef filter;
    Jx::KZV::CacheParms_s parms{&evaluated, &extracted, &filter, nullptr};
    Jx::KZV::Flags8 flags[CHRCNTL_ANIMFRAME_MAX_BONES] = {};
    flags[0] = 3;
    unsigned long handle = 99;
    const auto ask = [&](long id)
    {
        parms.pFlags = flags;
        const bool hit = cache.CacheSkeletonFilter(id, 0x51, 4, parms, handle);
        if (!hit)
        {
            evaluated = 1;
            extracted = 1;
            filter.GetFilter().DisconnectAll();
            filter.GetFilter().Connect(37);
            cache.UpdateCacheEntry(handle, parms);
        }
        return hit;
    };
    for (long id = 1; id <= 8; ++id)
        EXPECT_FALSE(ask(id)) << id;
    EXPECT_TRUE(ask(1));
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(filter.GetFilter().Words()[1], 0x20u) << "bit 37 is word 1, mask 0x20";
    EXPECT_EQ(parms.pFlags, cache.Entries()[0].m_Flags) << "flags read from the cache";
    EXPECT_FALSE(ask(9)) << "a ninth pair";
    EXPECT_EQ(handle, 1u) << "replaces pair 2, the least recently asked";
    EXPECT_FALSE(ask(2));
    EXPECT_TRUE(ask(9));
    EXPECT_EQ(cache.NumCacheHits(), 2u);
    EXPECT_EQ(cache.NumRequests(), 12u);

    // An entry that decoded nothing is free and is taken first.
    EXPECT_FALSE(cache.CacheSkeletonFilter(20, 0x51, 4, parms, handle));
    const unsigned long replaced = handle;
    evaluated = 0;
    cache.UpdateCacheEntry(handle, parms);
    EXPECT_FALSE(cache.CacheSkeletonFilter(21, 0x51, 4, parms, handle));
    EXPECT_EQ(handle, replaced);

    // A skeleton under the same ids with other bones is another pair: the
    // flags worked out for 4 bones would leave its other bones undecoded.
    ASSERT_TRUE(ask(9));
    const unsigned long fourBones = handle;
    EXPECT_FALSE(cache.CacheSkeletonFilter(9, 0x51, 47, parms, handle));
    EXPECT_NE(handle, fourBones);
    cache.UpdateCacheEntry(handle, parms);
    EXPECT_TRUE(ask(9));
    EXPECT_EQ(handle, fourBones);
}

} // namespace
