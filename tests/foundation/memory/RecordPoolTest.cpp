#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/memory/RecordPool.h"
#include "tests/foundation/memory/PageSource.h"

namespace
{

using SlabSource = TestSupport::PageSource;

// Records over several slabs, freed in an order that empties slabs in the
// middle, at the ends and full ones: every record is its own, aligned and
// whole (the sanitizer build checks every byte written), a freed record is
// handed out again before a new slab is taken, and each slab goes back as
// its last record goes.
TEST(RecordPool, SlabsFillInTurnAndGoBackWhenEmpty)
{
    for (const u32 size : {1u, 24u, 56u, 72u, 200u})
    {
        SlabSource source;
        RecordPool pool(size, "Test::Records::");
        const u32 perSlab = pool.GetRecordsPerSlab();
        ASSERT_GT(perSlab, 1u) << size;
        std::vector<u8*> held;
        for (u32 i = 0; i < 3 * perSlab + 1; ++i)
        {
            auto* record = static_cast<u8*>(pool.Alloc(&source));
            ASSERT_NE(record, nullptr) << size << " " << i;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(record) % 8, 0u);
            std::memset(record, static_cast<int>(i), size);
            held.push_back(record);
        }
        EXPECT_EQ(pool.GetSlabCount(), 4u);
        EXPECT_EQ(source.m_Live.size(), 4u);
        for (const char* name : source.m_Names)
            EXPECT_STREQ(name, "Test::Records::");
        EXPECT_EQ(std::set<u8*>(held.begin(), held.end()).size(), held.size());

        // A record of a full slab freed: the next request takes it.
        u8* freed = held[perSlab + 3];
        pool.Free(freed);
        EXPECT_EQ(pool.Alloc(&source), freed);
        EXPECT_EQ(pool.GetSlabCount(), 4u);
        std::memset(freed, static_cast<int>(perSlab + 3), size);

        // The second slab emptied: it goes back at once.
        for (u32 i = perSlab; i < 2 * perSlab; ++i)
        {
            for (u32 b = 0; b < size; ++b)
                ASSERT_EQ(held[i][b], static_cast<u8>(i)) << size << " " << i;
            pool.Free(held[i]);
            held[i] = nullptr;
        }
        EXPECT_EQ(pool.GetSlabCount(), 3u);
        EXPECT_EQ(source.m_Live.size(), 3u);
        for (u32 i = 0; i < held.size(); ++i)
        {
            if (held[i] == nullptr)
                continue;
            for (u32 b = 0; b < size; ++b)
                ASSERT_EQ(held[i][b], static_cast<u8>(i)) << size << " " << i;
        }
        // The rest from the back and front alternately.
        std::vector<u8*> rest;
        for (u8* p : held)
            if (p != nullptr)
                rest.push_back(p);
        for (size_t lo = 0, hi = rest.size(); lo < hi;)
        {
            pool.Free(rest[--hi]);
            if (lo < hi)
                pool.Free(rest[lo++]);
        }
        EXPECT_EQ(pool.GetRecordCount(), 0u);
        EXPECT_EQ(pool.GetSlabCount(), 0u);
        EXPECT_TRUE(source.m_Live.empty()) << "an empty pool holds no memory";
        pool.Free(nullptr);
    }
}

TEST(RecordPool, NoSlabToBeHadAnswersNull)
{
    SlabSource source;
    RecordPool pool(32, "Test::Records::");
    EXPECT_EQ(pool.Alloc(nullptr), nullptr);
    source.m_Fail = true;
    EXPECT_EQ(pool.Alloc(&source), nullptr);
    EXPECT_EQ(pool.GetSlabCount(), 0u);
    source.m_Fail = false;
    std::vector<void*> held;
    for (u32 i = 0; i < pool.GetRecordsPerSlab(); ++i)
        held.push_back(pool.Alloc(&source));
    source.m_Fail = true;
    EXPECT_EQ(pool.Alloc(&source), nullptr) << "a full slab and none to be had";
    EXPECT_EQ(pool.GetRecordCount(), pool.GetRecordsPerSlab());
    for (void* p : held)
        pool.Free(p);
    EXPECT_TRUE(source.m_Live.empty());
    // Records too large for a slab are never handed out.
    RecordPool huge(RecordPool::kSlabBytes, "Test::Records::");
    source.m_Fail = false;
    EXPECT_EQ(huge.Alloc(&source), nullptr);
    EXPECT_TRUE(source.m_Live.empty());
}

[[maybe_unused]] void Touch(u8* p)
{
    *static_cast<volatile u8*>(p) = 1;
}

TEST(RecordPoolDeathTest, TheSanitizerBuildStopsOnOverflowsAndSecondFrees)
{
#ifndef TENURA_ASAN
    GTEST_SKIP() << "needs the sanitizer build";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SlabSource source;
    RecordPool pool(24, "Test::Records::");
    auto* a = static_cast<u8*>(pool.Alloc(&source));
    auto* b = static_cast<u8*>(pool.Alloc(&source));
    ASSERT_TRUE(a != nullptr && b != nullptr);
    Touch(a + 23);
    EXPECT_DEATH(Touch(a + 24), "use-after-poison");
    pool.Free(a);
    EXPECT_DEATH(Touch(a), "use-after-poison");
    EXPECT_DEATH(pool.Free(a), "freed twice");
    pool.Free(b);
#endif
}

} // namespace
