#include "charanim/src/HighLevel/AnimFrameCache.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "tests/foundation/memory/CountingAllocator.h"

namespace
{

using Jx::KZV::AnimFrameCache;

constexpr u32 kBuffer = 0x20000;

class FrameCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { m_cache = new AnimFrameCache(&m_alloc, 768, kBuffer, 12); }
    void TearDown() override
    {
        delete m_cache;
        EXPECT_EQ(AnimFrameCache::GetSingleton(), nullptr);
        EXPECT_EQ(gpAnimFrameBlendStack, nullptr);
        EXPECT_TRUE(m_alloc.m_live.empty());
        EXPECT_EQ(m_alloc.m_badFrees, 0);
        EXPECT_EQ(m_alloc.m_refCount, 0);
    }

    // Offset of a frame in the ring buffer.
    u32 OffsetOf(const ChrCntl_AnimFrame* frame) const
    {
        return u32(reinterpret_cast<const u8*>(frame) - m_cache->Buffer());
    }

    TestSupport::CountingAllocator m_alloc;
    AnimFrameCache* m_cache = nullptr;
};

TEST_F(FrameCacheTest, AMissGivesAZeroFilledFrameThatTheSameRequestFindsAgain)
{
    ASSERT_TRUE(m_cache->Valid());
    EXPECT_EQ(AnimFrameCache::GetSingleton(), m_cache);
    EXPECT_EQ(gpAnimFrameBlendStack->SlotCount(), 12);
    EXPECT_EQ(m_alloc.m_refCount, 1);

    ChrCntl_AnimFrame* frame = nullptr;
    EXPECT_FALSE(m_cache->CacheFrame(1, 0x1000, 3, 2, &frame));
    ASSERT_NE(frame, nullptr);
    const std::vector<u8> zeros(AnimFrameCache::CompactFrameSize(2), 0);
    EXPECT_EQ(0, std::memcmp(frame, zeros.data(), zeros.size()));
    frame->flags = 0x80000000u;
    frame->transform[1].rotation[3] = 0.5f;

    ChrCntl_AnimFrame* again = nullptr;
    EXPECT_TRUE(m_cache->CacheFrame(1, 0x1000, 3, 2, &again));
    EXPECT_EQ(again, frame);
    EXPECT_EQ(again->transform[1].rotation[3], 0.5f);

    // Differing only in frame, data address, bone count or selection: other entries.
    const struct
    {
        u32 id2;
        s32 frameNum, numBones;
        u32 selection;
    } others[] = {{0x1000, 4, 2, 0}, {0x2000, 3, 2, 0}, {0x1000, 3, 3, 0}, {0x1000, 3, 2, 7}};
    for (const auto& o : others)
    {
        ChrCntl_AnimFrame* other = nullptr;
        EXPECT_FALSE(m_cache->CacheFrame(1, o.id2, o.frameNum, o.numBones, &other, o.selection));
        EXPECT_NE(other, frame);
    }
    EXPECT_EQ(m_cache->NumRequests(), 6u);
    EXPECT_EQ(m_cache->NumCacheHits(), 1u);
    EXPECT_EQ(m_cache->NumCacheMisses(), 5u);
    EXPECT_EQ(m_cache->NumActiveEntries(), 5u);

    ChrCntl_AnimFrame* none = frame;
    EXPECT_FALSE(m_cache->CacheFrame(1, 0x1000, 3, 131, &none));
    EXPECT_EQ(none, nullptr);
    EXPECT_FALSE(m_cache->CacheFrame(1, 0x1000, 3, -1, &none));

    m_cache->ClearCache();
    EXPECT_EQ(m_cache->NumActiveEntries(), 0u);
    EXPECT_FALSE(m_cache->CacheFrame(1, 0x1000, 3, 2, &again));
}

TEST_F(FrameCacheTest, TheRingTakesBackTheOldestFramesWholeAndWrapsToTheStart)
{
    constexpr s32 kBones = 40;
    constexpr u32 kSize = 1608;
    ASSERT_EQ(AnimFrameCache::CompactFrameSize(kBones), kSize);
    ChrCntl_AnimFrame* frames[84] = {};
    for (s32 i = 1; i <= 81; ++i)
    {
        ASSERT_FALSE(m_cache->CacheFrame(9, 0, i, kBones, &frames[i]));
        EXPECT_EQ(OffsetOf(frames[i]), u32(i - 1) * kSize);
        frames[i]->flags = u32(i);
    }
    // The 82nd does not fit before the end: it wraps to 0 and takes back the first.
    ASSERT_FALSE(m_cache->CacheFrame(9, 0, 82, kBones, &frames[82]));
    EXPECT_EQ(OffsetOf(frames[82]), 0u);
    frames[82]->flags = 82;
    ChrCntl_AnimFrame* found = nullptr;
    for (s32 i = 2; i <= 81; ++i)
    {
        ASSERT_TRUE(m_cache->CacheFrame(9, 0, i, kBones, &found)) << i;
        EXPECT_EQ(found->flags, u32(i));
    }
    EXPECT_FALSE(m_cache->CacheFrame(9, 0, 1, kBones, &found)) << "the first frame was taken back";
}

TEST_F(FrameCacheTest, AfterAWrapASmallFrameIsPlacedFromTheStartAndTheSurvivorsStay)
{
    constexpr s32 kBones = 40;
    constexpr u32 kSize = 1608;
    ChrCntl_AnimFrame* frame = nullptr;
    for (s32 i = 1; i <= 82; ++i)
        ASSERT_FALSE(m_cache->CacheFrame(9, 0, i, kBones, &frame));
    // The old end has 824 bytes left; a 328-byte frame still goes after frame 82.
    ASSERT_FALSE(m_cache->CacheFrame(5, 0, 0, 0, &frame));
    EXPECT_EQ(OffsetOf(frame), kSize);
    EXPECT_FALSE(m_cache->CacheFrame(9, 0, 2, kBones, &frame)) << "frame 2 was taken back";
    // Its replacement took frame 3's space too; frames 4 to 81 are still there.
    ChrCntl_AnimFrame* found = nullptr;
    for (s32 i = 4; i <= 81; ++i)
        EXPECT_TRUE(m_cache->CacheFrame(9, 0, i, kBones, &found)) << i;
    // Fill on past a second wrap: every answer stays inside the buffer and
    // whole frames never overlap.
    for (s32 i = 100; i < 400; ++i)
    {
        ASSERT_FALSE(m_cache->CacheFrame(3, 0, i, i % 131, &frame));
        const u32 offset = OffsetOf(frame);
        EXPECT_LE(offset + AnimFrameCache::CompactFrameSize(i % 131), kBuffer);
        frame->flags = u32(i);
        ChrCntl_AnimFrame* back = nullptr;
        if (i > 100 && m_cache->CacheFrame(3, 0, i - 1, (i - 1) % 131, &back))
        {
            EXPECT_EQ(back->flags, u32(i - 1));
        }
    }
    EXPECT_EQ(m_cache->NumActiveEntries() + m_cache->NumFreeEntries(), 768u);
}

TEST_F(FrameCacheTest, ForgottenDataIsDecodedAgainAndTheRingStaysWhole)
{
    constexpr s32 kBones = 40;
    ChrCntl_AnimFrame* frame = nullptr;
    // Frames of data at 0x1000 .. 0x1FFF and on either side of it.
    const u32 addresses[] = {0x0FFC, 0x1000, 0x1FFC, 0x2000};
    for (s32 i = 1; i <= 40; ++i)
    {
        ASSERT_FALSE(m_cache->CacheFrame(9, addresses[i % 4], i, kBones, &frame));
        frame->flags = u32(i);
    }
    m_cache->ForgetData(0x1000, 0x1000);
    m_cache->ForgetData(0x1000, 0x1000);
    for (s32 i = 1; i <= 40; ++i)
    {
        const bool inRange = addresses[i % 4] >= 0x1000 && addresses[i % 4] < 0x2000;
        ChrCntl_AnimFrame* found = nullptr;
        EXPECT_EQ(m_cache->CacheFrame(9, addresses[i % 4], i, kBones, &found), !inRange) << i;
        EXPECT_EQ(found->flags, inRange ? 0u : u32(i)) << i;
    }
    // The forgotten frames' space comes back in the ring's order: filling on
    // past two wraps, no two live frames share bytes.
    for (s32 i = 100; i < 400; ++i)
    {
        ASSERT_FALSE(m_cache->CacheFrame(3, 0x1000, i, kBones, &frame));
        frame->flags = u32(i);
        ChrCntl_AnimFrame* back = nullptr;
        if (m_cache->CacheFrame(3, 0x1000, i - 1, kBones, &back))
        {
            EXPECT_EQ(back->flags, u32(i - 1));
        }
    }
    EXPECT_EQ(m_cache->NumActiveEntries() + m_cache->NumFreeEntries(), 768u);
}

// A pass that ends exactly where the oldest survivor starts, then a request
// that does not fit before the end: the survivor goes behind the current pass,
// and the frames taken back for the new one are those at the start.
TEST(FrameCache, AWrapRightAtASurvivorKeepsItAndOverwritesNoLiveFrame)
{
    TestSupport::CountingAllocator alloc;
    {
        AnimFrameCache cache(&alloc, 768, 1000, 12);
        ASSERT_TRUE(cache.Valid());
        const auto request = [&](s32 frameNum, s32 bones)
        {
            ChrCntl_AnimFrame* frame = nullptr;
            EXPECT_FALSE(cache.CacheFrame(1, 0, frameNum, bones, &frame)) << frameNum;
            frame->flags = u32(frameNum);
            return u32(reinterpret_cast<const u8*>(frame) - cache.Buffer());
        };
        // 328-byte frames 1, 2, 3 at 0, 328, 656; 4 wraps over 1, 5 takes back 2
        // and ends at 656, where 3 starts.
        const u32 offsets[] = {0, 328, 656, 0, 328};
        for (s32 i = 1; i <= 5; ++i)
            EXPECT_EQ(request(i, 0), offsets[i - 1]) << i;
        // 360 bytes do not fit after 656: 3 survives, 4 and 5 are taken back.
        EXPECT_EQ(request(6, 1), 0u);
        ChrCntl_AnimFrame* found = nullptr;
        for (s32 live : {3, 6})
        {
            EXPECT_TRUE(cache.CacheFrame(1, 0, live, live == 6 ? 1 : 0, &found)) << live;
            EXPECT_EQ(found->flags, u32(live));
        }
        EXPECT_FALSE(cache.CacheFrame(1, 0, 5, 0, &found)) << "5 lay under 6";
    }
    EXPECT_TRUE(alloc.m_live.empty());
}

TEST(FrameCache, ServesNothingWhenItsMemoryCannotBeHad)
{
    for (u32 failAt : {1u, 2u}) // the blend stack's two requests come first
    {
        struct Failing : TestSupport::CountingAllocator
        {
            u32 at = 0;
            void* Alloc(u32 size, const Jx::TagValuePair& options) override
            {
                m_failNext = m_requests.size() == 2 + at ? 1 : 0;
                return CountingAllocator::Alloc(size, options);
            }
        } failing;
        failing.at = failAt - 1;
        {
            AnimFrameCache cache(&failing, 768, kBuffer, 12);
            EXPECT_FALSE(cache.Valid());
            ChrCntl_AnimFrame* frame = nullptr;
            EXPECT_FALSE(cache.CacheFrame(1, 2, 3, 4, &frame));
            EXPECT_EQ(frame, nullptr);
        }
        EXPECT_TRUE(failing.m_live.empty());
    }
}

TEST(FrameCache, InitialiseFramesMakesOneCacheAndItsPoolOfTwelve)
{
    TestSupport::CountingAllocator alloc;
    ASSERT_TRUE(Jx::KZV::InitialiseFrames(&alloc));
    AnimFrameCache* cache = AnimFrameCache::GetSingleton();
    ASSERT_NE(cache, nullptr);
    EXPECT_STREQ(alloc.m_requests[0].name, "KZV::Initialise::AnimFrameCache");
    EXPECT_EQ(gpAnimFrameBlendStack->SlotCount(), 12);
    EXPECT_TRUE(Jx::KZV::InitialiseFrames(&alloc));
    EXPECT_EQ(AnimFrameCache::GetSingleton(), cache);
    cache->~AnimFrameCache();
    alloc.Free(cache, sizeof(AnimFrameCache));
    EXPECT_TRUE(alloc.m_live.empty());
}

} // namespace
