/*
 * Checks the runtime's memory pools against a host that records each request and can be held to a
 * byte budget. Some tests drive a HULVA_PoolManager directly; others start the allocator and use
 * its global collected and non-collected pools. Results are read from both sides: what the pool
 * returns and counts, and what it asked of RecordingHost. A test that starts the allocator must
 * shut it down itself, because the fixture expects no host block to be left.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/uiruntime/RecordingHost.h"
#include "uiruntime/KyvPoolVector.h"
#include "uiruntime/KyvValue/HULVA_PoolManager.h"
#include "uiruntime/KyvValue/KyvObject.h"
#include "uiruntime/SDK/KyvExtObject.h"

namespace
{
// Install empties the logs but not the table of live blocks, so a block leaked by one test also
// fails the TearDown check of the fixture tests after it; look at the first failure.
class PoolTest : public ::testing::Test
{
protected:
    void SetUp() override { RecordingHost::Get().Install(); }
    void TearDown() override { EXPECT_EQ(RecordingHost::Get().LiveBlocks(), 0u); }
};

TEST_F(PoolTest, PoolServesItsSizeLessTheHeader)
{
    // Host value: the header is 16 bytes on this host (links are 32-bit
    // console addresses, blocks 8-byte aligned), so 16384 serves 16368.
    auto* m = new HULVA_PoolManager(16384, 16384, 4, 256, 0, false, 0, true);
    ASSERT_TRUE(m && m->IsValid());
    RecordingHost& host = RecordingHost::Get();
    const std::size_t pools = host.requests.size();
    // 16368 / 8 = 2046 blocks use up the pool with no new host request; the 2047th makes the
    // manager ask for another 16384 bytes.
    for (u32 served = 0; served < 16368; served += 8)
        ASSERT_NE(m->Allocate(8), nullptr);
    EXPECT_EQ(host.requests.size(), pools);
    ASSERT_NE(m->Allocate(8), nullptr);
    ASSERT_EQ(host.requests.size(), pools + 1);
    EXPECT_EQ(host.requests.back(), 16384u);
    delete m;
}

TEST_F(PoolTest, ExactSizeReuseAndOutsideBlocks)
{
    auto* m = new HULVA_PoolManager(16384, 16384, 4, 256, 0, false, 0, true);
    ASSERT_TRUE(m && m->IsValid());
    void* a = m->Allocate(12);
    // Deallocate answers 1 for a block from a pool and 0, further down, for one with its own host
    // block.
    EXPECT_EQ(m->Deallocate(a, 12), 1);
    EXPECT_EQ(m->Allocate(12), a);
    EXPECT_EQ(m->Deallocate(a, 12), 1);
    EXPECT_NE(m->Allocate(24), a); // quirk: free blocks are never merged or split

    RecordingHost& host = RecordingHost::Get();
    void* big = m->Allocate(257);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(host.requests.back(), 257u + HULVA_PoolManager::kOutsideHeaderSize); // host value of the 12
    EXPECT_EQ(m->GetFirstOutsideAllocation(), big);
    void* big2 = m->Allocate(300);
    // Outside blocks are linked newest first: big2, then big. Freeing big, the tail, must leave
    // big2 with no successor.
    EXPECT_EQ(m->GetFirstOutsideAllocation(), big2);
    EXPECT_EQ(m->GetNextOutsideAllocation(big2), big);
    EXPECT_EQ(m->Deallocate(big, 257), 0);
    EXPECT_EQ(m->GetNextOutsideAllocation(big2), nullptr);
    EXPECT_EQ(m->Deallocate(big2, 300), 0);
    EXPECT_EQ(m->GetFirstOutsideAllocation(), nullptr);
    delete m;
}

TEST_F(PoolTest, HostRefusalsPassUp)
{
    RecordingHost& host = RecordingHost::Get();
    // 1000 bytes cannot hold one 16384-byte pool. A constructor has no return value to report
    // that, so IsValid does, and the object must still be deleted.
    host.SetBudget(1000);
    auto* m = new HULVA_PoolManager(16384, 16384, 4, 256, 0, false, 0, true);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->IsValid());
    delete m;
    host.SetBudget(20000);
    m = new HULVA_PoolManager(16384, 16384, 4, 256, 0, false, 0, true);
    ASSERT_TRUE(m && m->IsValid());
    // With 16384 of the 20000 bytes out, 16384 + 5000 = 21384 breaks the budget, so the outside
    // block is refused.
    EXPECT_EQ(m->Allocate(5000), nullptr);
    const u32 items = m->mnItemsAllocated;
    // At most 255 blocks of 64 bytes fit in 16368, so the loop ends on a null and not on its cap
    // of 3000.
    for (int i = 0; i < 3000 && m->Allocate(64); ++i)
    {
    }
    EXPECT_EQ(m->Allocate(64), nullptr); // no room for an overflow pool
    EXPECT_GT(m->mnItemsAllocated, items);
    delete m;
    host.SetBudget(0);
}

TEST_F(PoolTest, AllocatorStartWithoutPoolsFails)
{
    RecordingHost::Get().SetBudget(100);
    EXPECT_FALSE(KyvAllocatorInitialize(16384, 16384, 16384, 16384));
    EXPECT_NE(std::string(KyvGetInitializeError()), "");
    EXPECT_EQ(gpGCPoolManager, nullptr);
    EXPECT_FALSE(KyvInitialize(nullptr, true));
    EXPECT_FALSE(gbUpdateInitialized);
    RecordingHost::Get().SetBudget(0);
}

// A large extension object goes outside the collected pools and the walk
// reaches it even when no pooled value is live.
class BigExtension final : public KyvExtObject
{
public:
    BigExtension() : KyvExtObject(4) {}
    const char* GetName() override { return "big"; }
    void Initialize() override {}
    char payload[400] = {};
};

TEST_F(PoolTest, WalkReachesOutsideValuesWithNoPooledLive)
{
    ASSERT_TRUE(KyvAllocatorInitialize(16384, 16384, 16384, 16384));
    // Set aside while the test walks the values, and put back before shutdown so that it finds the
    // pointer left by start-up.
    KyvValueVector* saved = gpValuesToRelease;
    gpValuesToRelease = nullptr;
    auto* big = new BigExtension();
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->mnObjectSize, sizeof(BigExtension));
    EXPECT_EQ(gpGCPoolManager->GetFirstKyvValue(), big);
    EXPECT_EQ(gpGCPoolManager->GetNextKyvValue(big), nullptr);
    auto* obj = new KyvObject(KyvVFT_Object, 8);
    // The collected pools take every kind with a class; only the big
    // extension object is outside.
    EXPECT_GE(gpGCPoolManager->MaxSizeAllocation(), static_cast<u32>(sizeof(KyvArray)));
    EXPECT_EQ(gpGCPoolManager->mnBytesAllocatedOutsideHulva,
              gpGCPoolManager->BlockSize(sizeof(BigExtension)));
    // The walk gives pooled values first and outside ones after, whatever their age: big was made
    // earlier, yet obj comes first.
    EXPECT_EQ(gpGCPoolManager->GetFirstKyvValue(), obj);
    EXPECT_EQ(gpGCPoolManager->GetNextKyvValue(obj), big);
    long n = 0;
    KyvValue** all = gpGCPoolManager->GetAllAllocatedKyvValues(&n);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(all[0], obj);
    EXPECT_EQ(all[1], big);
    KyvValueGC_PoolManager::ReleaseAllocatedKyvValuesArray(all, n);
    obj->ForceDelete();
    EXPECT_EQ(gpGCPoolManager->GetFirstKyvValue(), big);
    big->ForceDelete();
    EXPECT_EQ(gpGCPoolManager->GetFirstKyvValue(), nullptr);
    gpValuesToRelease = saved;
    KyvAllocatorShutdown();
}

TEST(PoolLayout, ValueHeaderFollowsDispatchPointer)
{
    // The collected pool reads the allocated bit and free sizes where the
    // value header sits.
    struct Probe final : KyvValueNoGC
    {
        Probe() : KyvValueNoGC(KyvVFT_Integer, NOT_QUEUED) {}
    };
    alignas(8) unsigned char storage[sizeof(Probe)];
    // Global placement new builds the probe in the local buffer and passes by any operator new of
    // the class, so the destructor has to be called by hand.
    auto* p = ::new (storage) Probe();
    EXPECT_EQ(reinterpret_cast<unsigned char*>(&p->mnValueData) - storage,
              static_cast<long>(_KyvValueGC_MemItem::kSizeWordOffset));
    p->~Probe();
}
} // namespace

TEST_F(PoolTest, PoolVectorsKeepOrderAndLiveInTheNonCollectedPool)
{
    ASSERT_TRUE(KyvAllocatorInitialize(16384, 16384, 16384, 16384));
    {
        // The inner block ends v's life before the allocator shuts down, since v's storage comes
        // from this pool.
        const u32 before = gpNonGCPoolManager->mnItemsAllocated;
        KyvPoolVector<int> v;
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(v.insert(0, i)); // newest first, through two growths
        EXPECT_GT(gpNonGCPoolManager->mnItemsAllocated, before);
        EXPECT_TRUE(v.push_back(100));
        EXPECT_FALSE(v.insert(99, 1)); // past the end: refused, unchanged
        v.erase(0);
        v.erase(50); // nothing there
        // The inserts leave 9 down to 0, push_back adds 100 and erase(0) takes the 9 away.
        EXPECT_EQ(std::vector<int>(v.begin(), v.end()), (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1, 0, 100}));
    }
    KyvAllocatorShutdown();
}
