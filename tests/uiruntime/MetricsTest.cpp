/*
 * Pins the exact output of the random generator and the capacity records, then checks what
 * fixed-size containers do when full: they refuse the new item, keep the old ones and report
 * through one static callback. MetricsTest points that callback at a CountingCallback, whose lists
 * the tests compare, and puts the default back afterwards. The generator, the free texture queue
 * and the interpreter are global, so each test resets or empties what it used.
 */
#include <cstring>
#include <vector>

#include "tests/uiruntime/RuntimeFixture.h"
#include "uiruntime/KyvActionInterpreter.h"
#include "uiruntime/KyvHighwaterMemoryMetrics.h"
#include "uiruntime/KyvRand.h"

namespace
{
struct CountingCallback final : IKyvHighwaterMemoryOverflowCallback
{
    // Returns 0, where the default handler returns 1. With 0 the full container still refuses the
    // item.
    s32 OnOverflowDetected(const KyvHighwaterMemoryMetrics& metric, const void*, const void* item) override
    {
        types.push_back(metric.mType);
        items.push_back(item);
        hint = metric.mHelpfulHint;
        return 0;
    }
    std::vector<s32> types;
    std::vector<const void*> items;
    // Keeps the pointer from the latest report only, without copying the text.
    const char* hint = nullptr;
};

class MetricsTest : public RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        KyvHighwaterMemoryMetrics::sOverflowCallback = &callback;
    }
    void TearDown() override
    {
        // The callback is a member of the fixture, so the static pointer must let go of it before
        // the fixture is destroyed.
        KyvHighwaterMemoryMetrics::sOverflowCallback =
            &KyvHighwaterMemoryMetrics_DefaultOverflowCallback::sInstance;
        RuntimeFixture::TearDown();
    }
    CountingCallback callback;
};

TEST(KyvRandTest, SequenceAndSeeds)
{
    // The generator's state is global, so the reset is needed for the fixed values below, whatever
    // ran before.
    KyvResetRand();
    EXPECT_EQ(KyvRand(), 0xD13C8AF5u);
    EXPECT_EQ(KyvRand(), 0xFFC27482u);
    EXPECT_EQ(KyvRand(), 0x82A6958Bu);
    // quirk: seeds 0 and 1 give the same sequence (the low bit is forced).
    KyvSeedRand(0);
    std::vector<u32> a;
    for (int i = 0; i < 700; ++i)
        a.push_back(KyvRand());
    KyvSeedRand(1);
    for (int i = 0; i < 700; ++i)
        EXPECT_EQ(KyvRand(), a[static_cast<size_t>(i)]);
    KyvResetRand();
    // The reset replays the words from the top of the test: 0xD13C8AF5 ends in the decimal digit
    // 7, and the next two words end in 0 and 9.
    EXPECT_EQ(KyvRand() % 10, 7u); // random(10) five times: 7, 0, 9, 6, 8
    EXPECT_EQ(KyvRand() % 10, 0u);
    EXPECT_EQ(KyvRand() % 10, 9u);
    EXPECT_EQ(KyvRand() % 10, 6u);
    EXPECT_EQ(KyvRand() % 10, 8u);
    KyvResetRand();
}

TEST_F(MetricsTest, TableOfRecords)
{
    struct Case
    {
        KyvHighwaterMemoryMetrics::Type type;
        const char* name;
        s32 capacity;
        s32 bytes;
    };
    // The tests below fill to three of these capacities with literal loop bounds: 1024 free
    // textures, 400 data stack entries and 32 call stack entries. A changed capacity has to be
    // changed there too.
    const Case cases[] = {
        {KyvHighwaterMemoryMetrics::TYPE_BUTTONSET, "BUTTONSET", 512, 4},
        {KyvHighwaterMemoryMetrics::TYPE_LISTENERSET, "LISTENERSET", 64, 8},
        {KyvHighwaterMemoryMetrics::TYPE_INTERVALS, "INTERVALS", 64, 36},
        {KyvHighwaterMemoryMetrics::TYPE_DATASTACK_DEPTH, "DATASTACK_DEPTH", 400, 4},
        {KyvHighwaterMemoryMetrics::TYPE_CALLSTACK_DEPTH, "CALLSTACK_DEPTH", 32, 16},
        {KyvHighwaterMemoryMetrics::TYPE_LOOKUPARRAY, "LOOKUPARRAY", 1024, 12},
        {KyvHighwaterMemoryMetrics::TYPE_FREETEXTURES, "FREETEXTURES", 1024, 4},
        {KyvHighwaterMemoryMetrics::TYPE_INTERVAL_PARAMS, "INTERVAL_PARAMS", 6, 4},
    };
    for (const Case& c : cases)
    {
        const KyvHighwaterMemoryMetrics* m = KyvHighwaterMemoryMetricsImpl::GetMetrics(c.type);
        ASSERT_NE(m, nullptr);
        EXPECT_STREQ(KyvHighwaterMemoryMetrics::GetTypeAsString(c.type), c.name);
        EXPECT_EQ(m->mInitialMaxCount, c.capacity) << c.name;
        EXPECT_EQ(m->mEstimatedBytesPerItem, c.bytes) << c.name;
        EXPECT_EQ(m->mDefaultPolicy, 1);
    }
    EXPECT_STREQ(
        KyvHighwaterMemoryMetricsImpl::GetMetrics(KyvHighwaterMemoryMetrics::TYPE_INTERVALS)->mHelpfulHint,
        "Please increase KyvInitParmsT::iMaxIntervalFunctions, or reduce number of interval timers, "
        "otherwise setInterval will return 'undefined'");
    // Types outside the table give null, so a caller has to check before using the name as a
    // string.
    EXPECT_EQ(KyvHighwaterMemoryMetrics::GetTypeAsString(16), nullptr);
    EXPECT_EQ(KyvHighwaterMemoryMetrics::GetTypeAsString(-1), nullptr);
    EXPECT_EQ(KyvHighwaterMemoryMetrics_DefaultOverflowCallback::sInstance.OnOverflowDetected(
                  *KyvHighwaterMemoryMetricsImpl::GetMetrics(0), nullptr, nullptr),
              1);
}

TEST_F(MetricsTest, FullQueueKeepsTheFirstItems)
{
    KyvSafeQueueFixed& q = sFreeTextureQueue;
    // The numbers 1 to 1025 pose as pointers, so the queue must not dereference its items.
    // Starting at 1 keeps null out, and only the last one, 1025, finds the queue full.
    for (std::uintptr_t i = 1; i <= 1025; ++i)
        q.Enqueue(reinterpret_cast<void*>(i));
    EXPECT_EQ(q.Count(), 1024);
    ASSERT_EQ(callback.items.size(), 1u);
    EXPECT_EQ(callback.items[0], reinterpret_cast<void*>(1025));
    EXPECT_EQ(callback.types[0], KyvHighwaterMemoryMetrics::TYPE_FREETEXTURES);
    EXPECT_EQ(q.mpMemMetrics->mHighwaterMaxCount, 1024); // the queue keeps its mark
    // Without a free function nothing is dequeued, so the items stay queued and are not lost.
    q.DequeueAndFreeAll(nullptr);
    EXPECT_EQ(q.Count(), 1024);
    // The lambda may not capture, so the counter needs static storage. Its initializer runs only
    // once, hence the separate assignment for repeated runs.
    static int freed = 0;
    freed = 0;
    q.DequeueAndFreeAll([](void*) { ++freed; });
    EXPECT_EQ(freed, 1024);
    EXPECT_EQ(q.Count(), 0);
}

TEST_F(MetricsTest, StacksRefuseBeyondTheirCapacity)
{
    KyvActionInterpreter& in = gKyvActionInterpreter;
    for (int i = 0; i < 400; ++i)
        ASSERT_TRUE(in.stackPush(gpUndefinedValue));
    EXPECT_FALSE(in.stackPush(gpUndefinedValue));
    ASSERT_EQ(callback.types.size(), 1u);
    EXPECT_EQ(callback.types[0], KyvHighwaterMemoryMetrics::TYPE_DATASTACK_DEPTH);
    EXPECT_STREQ(callback.hint, "Please increase KyvInitParmsT::iStackSize");
    // Indexes count down from the top, 0 being the top entry. At depth 400 the last valid index is
    // 399, and anything outside reads as the undefined value, not null.
    EXPECT_EQ(in.stackAt(400), gpUndefinedValue);
    EXPECT_EQ(in.stackAt(-1), gpUndefinedValue);
    // Pop is all or nothing: asking for 401 of 400 entries removes none.
    in.stack.Pop(401); // more than the depth: nothing
    EXPECT_EQ(in.stack.Depth(), 400);
    in.stack.Pop(400);
    EXPECT_EQ(in.stack.Depth(), 0);
    in.stack.Pop(); // empty stays empty

    KyvInteger* a = KyvInteger::Create(1);
    ASSERT_TRUE(in.stackPush(a));
    ASSERT_TRUE(in.stackPush(KyvInteger::Create(2)));
    ASSERT_TRUE(in.stackPush(KyvInteger::Create(3)));
    in.stack.PopAndPush(4, a); // too deep: nothing
    EXPECT_EQ(in.stack.Depth(), 3);
    // The stack holds a, 2, 3. Two entries go and a is pushed, so the depth is 3 - 2 + 1 = 2 with
    // a in both slots, which explains the count of 2.
    in.stack.PopAndPush(2, a);
    EXPECT_EQ(in.stack.Depth(), 2);
    EXPECT_EQ(in.stackAt(0), a);
    EXPECT_EQ(a->getRefCount(), 2u);
    in.stack.Pop(2);
    // Create starts at a count of 0 and only the stack added references. Reading a here relies on
    // the pop not destroying it on the spot.
    EXPECT_EQ(a->getRefCount(), 0u);

    for (int i = 0; i < 32; ++i)
        ASSERT_TRUE(in.thisStack.push(gpUndefinedValue));
    EXPECT_FALSE(in.thisStack.push(gpUndefinedValue));
    EXPECT_EQ(callback.types.back(), KyvHighwaterMemoryMetrics::TYPE_CALLSTACK_DEPTH);
    // thisStack has its own capacity, apart from the data stack. It is emptied by hand because the
    // interpreter is shared with later tests.
    for (int i = 0; i < 32; ++i)
        in.thisStack.pop();
}
} // namespace
