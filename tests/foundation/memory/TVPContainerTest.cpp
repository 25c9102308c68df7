/*
 * Checks that TVPContainer::AddTVP turns a caller's linked list of tag/value pairs into one shared
 * chain in a fixed process-wide table, and that a container holds such a chain together with a
 * reference on an allocator. The tests build their lists on the stack from the last pair to the
 * first, since a pair points to its successor. They judge the table by the difference between two
 * Counters snapshots, because its absolute numbers depend on what ran before. The fixture notes
 * the fill level before a test and rolls the table back to it afterwards.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "foundation/memory/TVPContainer.h"
#include "tests/foundation/memory/CountingAllocator.h"

namespace
{
using Jx::TagValuePair;
using PELK::Common::TVPContainer;
namespace PC = PELK::Common;

// The table is process-wide: every test uses values no other test interns.
struct Counters
{
    // Now() fills these by position, so the order here must match its initializer list. The count
    // is in pairs held by the table, while created, found, null and errors go up once per AddTVP
    // call.
    u32 count, calls, found, created, null, errors;

    static Counters Now()
    {
        return {PC::s_TVP_count,   PC::s_TVP_calls, PC::s_TVP_found,
                PC::s_TVP_created, PC::s_TVP_null,  PC::s_TVP_errors};
    }
};

// Every test leaves the table as it found it, so that each runs alike in any
// order or repetition.
class TVPContainerTest : public testing::Test
{
protected:
    // Chains interned during the test are gone after this, so their pointers must not be kept
    // across tests.
    void TearDown() override { TVPContainer::RollbackTableForTest(m_mark); }

    // Set when GoogleTest constructs the fixture, which it does anew for each test and before the
    // body runs.
    const u32 m_mark = PC::s_TVP_count;
};

bool InTable(const TagValuePair* p)
{
    // Tells a chain stored in the table from the caller's own list; the upper bound is one past
    // the last entry.
    return p >= &PC::s_TVP_mem[0] && p < &PC::s_TVP_mem[PC::kTVPTableSize];
}

TEST_F(TVPContainerTest, ActiveTagsAreOneToFour)
{
    // 0 and 5 are the nearest values outside the range. 0xFFFFFFFF would count as -1, and so as
    // below the upper limit, in a signed comparison.
    const struct
    {
        u32 tag;
        bool active;
    } cases[] = {{0, false}, {1, true}, {2, true}, {3, true}, {4, true}, {5, false}, {0xFFFFFFFFu, false}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(PC::ActiveTag(c.tag), c.active) << c.tag;
    }
}

TEST_F(TVPContainerTest, EqualListsShareOneInternedChain)
{
    // The chain keeps the address of the name, not a copy of its characters, as the mPtr check
    // below shows. The array is therefore static.
    static const char kName[] = "TVPTest::Equal";
    const TagValuePair align(Jx::kTagAlignment, 0x5EED0040u);
    const TagValuePair list(Jx::kTagName, kName, &align);

    const Counters before = Counters::Now();
    const TagValuePair* first = TVPContainer::AddTVP(list, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(InTable(first));
    EXPECT_EQ(first->mTag, Jx::kTagName);
    EXPECT_EQ(first->mValue.mPtr, kName);
    ASSERT_NE(first->mNext, nullptr);
    EXPECT_EQ(first->mNext->mValue.mInt, 0x5EED0040u);
    EXPECT_EQ(first->mNext->mNext, nullptr);
    const Counters mid = Counters::Now();
    // Two pairs were stored, but they make one chain, so count rises by two and created by one.
    EXPECT_EQ(mid.count, before.count + 2);
    EXPECT_EQ(mid.created, before.created + 1);
    EXPECT_EQ(mid.calls, before.calls + 1);

    // A copy of the list elsewhere in memory finds the same chain.
    const TagValuePair align2(Jx::kTagAlignment, 0x5EED0040u);
    // The pairs hold the same tags and values but a different mNext address, so a match has to
    // follow the links and compare contents.
    const TagValuePair list2(Jx::kTagName, kName, &align2);
    EXPECT_EQ(TVPContainer::AddTVP(list2, nullptr), first);
    const Counters after = Counters::Now();
    EXPECT_EQ(after.found, mid.found + 1);
    EXPECT_EQ(after.count, mid.count);
    EXPECT_EQ(after.created, mid.created);

    // Interning the interned chain itself finds it too.
    EXPECT_EQ(TVPContainer::AddTVP(*first, nullptr), first);
}

TEST_F(TVPContainerTest, InactivePairsAreDroppedAndMatchesMayStartInsideAChain)
{
    // {9} -> {1: name} -> {0} -> {3} -> {4} interns as {1} -> {3} -> {4}.
    static const char kName[] = "TVPTest::Inactive";
    // The inactive tags 9 and 0 sit at the head and in the middle, so dropping them means linking
    // the name directly to the offset.
    const TagValuePair flags(Jx::kTagFlags, 0x5EED0004u);
    const TagValuePair offset(Jx::kTagAlignOffset, 0x5EED0003u, &flags);
    const TagValuePair none(0u, 7u, &offset);
    const TagValuePair name(Jx::kTagName, kName, &none);
    const TagValuePair unknown(9u, 1u, &name);
    const TagValuePair* chain = TVPContainer::AddTVP(unknown, nullptr);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->mTag, Jx::kTagName);
    ASSERT_NE(chain->mNext, nullptr);
    EXPECT_EQ(chain->mNext->mTag, Jx::kTagAlignOffset);
    ASSERT_NE(chain->mNext->mNext, nullptr);
    EXPECT_EQ(chain->mNext->mNext->mTag, Jx::kTagFlags);
    EXPECT_EQ(chain->mNext->mNext->mNext, nullptr);

    // The tail {3} -> {4} is found one pair into the chain.
    const TagValuePair tailFlags(Jx::kTagFlags, 0x5EED0004u);
    const TagValuePair tail(Jx::kTagAlignOffset, 0x5EED0003u, &tailFlags);
    // Sharing the tail is possible because both lists end at the same pair; no new position is
    // used.
    EXPECT_EQ(TVPContainer::AddTVP(tail, nullptr), chain->mNext);

    // A first pair with tag 0 is skipped when more follow.
    const TagValuePair emptyHead(0u, 0u, &tail);
    EXPECT_EQ(TVPContainer::AddTVP(emptyHead, nullptr), chain->mNext);

    // A prefix does not end where the chain ends, so it is a new chain.
    const TagValuePair prefixOffset(Jx::kTagAlignOffset, 0x5EED0003u);
    // {1} -> {3} equals the first two pairs of the chain, but sharing it would give the caller the
    // flags pair {4} as well.
    const TagValuePair prefix(Jx::kTagName, kName, &prefixOffset);
    const TagValuePair* prefixChain = TVPContainer::AddTVP(prefix, nullptr);
    ASSERT_NE(prefixChain, nullptr);
    EXPECT_NE(prefixChain, chain);
    EXPECT_EQ(prefixChain->mNext->mNext, nullptr);
}

TEST_F(TVPContainerTest, ListsWithoutActivePairsGiveNull)
{
    const Counters before = Counters::Now();
    // The empty list is not even counted as a call.
    EXPECT_EQ(TVPContainer::AddTVP(PC::s_nullTVP, nullptr), nullptr);
    EXPECT_EQ(Counters::Now().calls, before.calls);
    EXPECT_EQ(Counters::Now().null, before.null);

    const TagValuePair tail(5u, 3u);
    const TagValuePair zero(0u, 0u, &tail);
    const TagValuePair head(7u, 1u, &zero);
    // The head is inactive but has successors, so the list must be walked to its end before it is
    // known to be null. That counts as a call and as a null list, and takes no position in the
    // table.
    EXPECT_EQ(TVPContainer::AddTVP(head, nullptr), nullptr);
    const Counters after = Counters::Now();
    EXPECT_EQ(after.calls, before.calls + 1);
    EXPECT_EQ(after.null, before.null + 1);
    EXPECT_EQ(after.count, before.count);
}

TEST_F(TVPContainerTest, ContainerKeepsAReferenceOnItsAllocator)
{
    // Declared outside the block so that they outlive the containers and their counts can be read
    // after the last release.
    TestSupport::CountingAllocator a;
    TestSupport::CountingAllocator b;
    static const char kName[] = "TVPTest::Container";
    const TagValuePair list(Jx::kTagName, kName);
    {
        TVPContainer first(list, &a);
        EXPECT_EQ(a.m_refCount, 1);
        ASSERT_NE(first.GetTVP(), nullptr);
        EXPECT_EQ(&first.GetOptions(), first.GetTVP());

        TVPContainer second(PC::s_nullTVP, &b);
        EXPECT_EQ(second.GetTVP(), nullptr);
        // Without a chain, GetOptions() falls back to the shared empty pair, so callers get a
        // valid reference where GetTVP() gives null.
        EXPECT_EQ(&second.GetOptions(), &PC::s_nullTVP);

        // Assignment moves the reference as well as the chain: b drops from 1 to 0 and a rises
        // from 1 to 2.
        second = first;
        EXPECT_EQ(b.m_refCount, 0);
        EXPECT_EQ(a.m_refCount, 2);
        EXPECT_EQ(second.GetTVP(), first.GetTVP());
        EXPECT_EQ(second.GetAllocator(), &a);

        TVPContainer& alias = second;
        // Self-assignment takes and drops nothing on balance, so the count stays at 2.
        second = alias;
        EXPECT_EQ(a.m_refCount, 2);

        TVPContainer third(first);
        EXPECT_EQ(a.m_refCount, 3);
        EXPECT_EQ(third.GetTVP(), first.GetTVP());

        // Its destructor runs at the end of the block with no allocator to release.
        TVPContainer unbound;
        EXPECT_EQ(unbound.GetAllocator(), nullptr);
    }
    EXPECT_EQ(a.m_refCount, 0);
    EXPECT_EQ(b.m_refCount, 0);
}

TEST_F(TVPContainerTest, ConcurrentInterningLosesNothing)
{
    constexpr int kThreads = 4;
    constexpr int kLists = 40;
    const Counters before = Counters::Now();
    // Sized before the threads start, and a thread touches just its own inner vector, so the
    // results need no lock.
    std::vector<std::vector<const TagValuePair*>> results(kThreads);
    std::vector<std::thread> threads;
    std::atomic<int> waiting{kThreads};
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [t, &results, &waiting]
            {
                // Start together so that the calls overlap.
                waiting.fetch_sub(1);
                // Spins until the last thread has counted itself in and brought the number to 0.
                while (waiting.load() > 0)
                {
                }
                // The first round interns the lists and the second looks them up again. A
                // different answer is recorded as null, which the main thread reports after
                // joining.
                for (int round = 0; round < 2; ++round)
                {
                    for (int i = 0; i < kLists; ++i)
                    {
                        // The step of 100 exceeds the 40 lists per thread, so values never
                        // collide: thread 0 uses offsets 0 to 39, thread 1 100 to 139.
                        const TagValuePair list(Jx::kTagFlags, 0xC0C00000u + static_cast<u32>(t * 100 + i));
                        const TagValuePair* p = TVPContainer::AddTVP(list, nullptr);
                        if (round == 0)
                        {
                            results[t].push_back(p);
                        }
                        else if (p != results[t][i])
                        {
                            results[t][i] = nullptr;
                        }
                    }
                }
            });
    }
    // Results and counters are read after all threads have ended, and the locals captured by
    // reference must live until then.
    for (std::thread& thread : threads)
    {
        thread.join();
    }

    std::set<const TagValuePair*> distinct;
    for (int t = 0; t < kThreads; ++t)
    {
        for (int i = 0; i < kLists; ++i)
        {
            const TagValuePair* p = results[t][i];
            ASSERT_NE(p, nullptr) << t << "/" << i;
            // Checks the stored value too, as two threads writing to one position would leave a
            // valid pointer with the wrong contents.
            EXPECT_EQ(p->mValue.mInt, 0xC0C00000u + static_cast<u32>(t * 100 + i));
            EXPECT_EQ(p->mNext, nullptr);
            distinct.insert(p);
        }
    }
    const Counters after = Counters::Now();
    // 4 threads with 40 lists make 160 chains of one pair: 160 created in the first round and 160
    // found in the second. A lost counter update would show here as well.
    EXPECT_EQ(distinct.size(), static_cast<size_t>(kThreads * kLists));
    EXPECT_EQ(after.count, before.count + kThreads * kLists);
    EXPECT_EQ(after.created, before.created + kThreads * kLists);
    EXPECT_EQ(after.found, before.found + kThreads * kLists);
}

TEST_F(TVPContainerTest, FullTableRefusesNewListsButStillFindsOldOnes)
{
    // Leaves at least two free positions, one for the kept list and one for the loop to fill.
    ASSERT_LT(m_mark, PC::kTVPTableSize - 1);
    const TagValuePair kept(Jx::kTagFlags, 0xF0110000u);
    const TagValuePair* keptChain = TVPContainer::AddTVP(kept, nullptr);
    ASSERT_NE(keptChain, nullptr);
    // A list of one new pair takes one position, so the loop stops with the table exactly full. It
    // starts at 1 because offset 0 is the kept list.
    for (u32 i = 1; PC::s_TVP_count < PC::kTVPTableSize; ++i)
    {
        ASSERT_NE(TVPContainer::AddTVP(TagValuePair(Jx::kTagFlags, 0xF0110000u + i), nullptr), nullptr);
    }

    Counters before = Counters::Now();
    EXPECT_EQ(TVPContainer::AddTVP(TagValuePair(Jx::kTagFlags, 0xF011FFFFu), nullptr), nullptr);
    EXPECT_EQ(Counters::Now().errors, before.errors + 1);
    EXPECT_EQ(Counters::Now().count, PC::kTVPTableSize);
    // Finding an existing chain needs no free position, so a full table must still answer it.
    EXPECT_EQ(TVPContainer::AddTVP(kept, nullptr), keptChain);
    // No active pair is a null list, not an overflow.
    EXPECT_EQ(TVPContainer::AddTVP(TagValuePair(6u, 1u), nullptr), nullptr);
    EXPECT_EQ(Counters::Now().errors, before.errors + 1);
    EXPECT_EQ(Counters::Now().null, before.null + 1);

    // One free position: a two-pair list does not fit and uses none of it.
    TVPContainer::RollbackTableForTest(PC::kTVPTableSize - 1);
    // Taken afresh because the error counter has moved since the first snapshot.
    before = Counters::Now();
    const TagValuePair second(Jx::kTagAlignment, 0xF011EEEEu);
    const TagValuePair two(Jx::kTagFlags, 0xF011EEEEu, &second);
    // Storing the first pair and then running out would leave half a list behind, so the whole
    // list is refused and count stays put.
    EXPECT_EQ(TVPContainer::AddTVP(two, nullptr), nullptr);
    EXPECT_EQ(Counters::Now().errors, before.errors + 1);
    EXPECT_EQ(Counters::Now().count, PC::kTVPTableSize - 1);
    const TagValuePair* last = TVPContainer::AddTVP(TagValuePair(Jx::kTagFlags, 0xF011DDDDu), nullptr);
    // The position spared by the refused list is still usable, and the chain must end there
    // because no entry follows it.
    ASSERT_EQ(last, &PC::s_TVP_mem[PC::kTVPTableSize - 1]);
    EXPECT_EQ(last->mNext, nullptr);
}

} // namespace
