/*
 * Drives the stream queue from request to notification and checks its order, cancelling, priority
 * changes and size limit, then tests two parts of Stream alone: the disc path and the buffer's
 * bump allocator. Load puts an entry in the queue, Process or a load update works on it, and
 * results come back through the Recorder passed with the request. The queue is a singleton, so the
 * fixture drains it before and after a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/streaming/StreamTestSupport.h"

namespace
{
using namespace VOQ;
using StreamTest::Recorder;

StreamBufferId Buffer(s32 index)
{
    StreamBufferId id;
    id.mStreamIndex = index;
    return id;
}

class StreamQueue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StreamTest::EnsureGameSlots();
        ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    }
    // Queued entries report to cbs, so the queue must run dry here, before the fixture's members
    // are destroyed.
    void TearDown() override { EXPECT_GE(StreamTest::RunUntilIdle(), 0); }

    std::vector<std::string> QueueNames() const
    {
        std::vector<std::string> names;
        for (StreamQueueEntry* e = queue->GetQueue()->GetFirst(); e; e = e->GetNext())
        {
            names.push_back(e->GetPath().mFileName);
        }
        return names;
    }

    TestDisc disc;
    VoqStack files{false};
    AsyncStreamManager* queue = AsyncStreamManager::GetSingleton();
    Recorder cbs;
};

TEST_F(StreamQueue, HigherPrioritiesOvertakeWaitingEntriesButNeverAStartedOne)
{
    ASSERT_NE(queue->Load(FileName("a.str"), Buffer(0), 10, nullptr, &cbs), 0);
    // The head starts work at once: it clears its buffer and begins opening.
    queue->Process();
    ASSERT_EQ(queue->GetQueue()->GetFirst()->GetStreamState(), STREAMQUEUE_READING);

    ASSERT_NE(queue->Load(FileName("b.str"), Buffer(1), 5, nullptr, &cbs), 0);
    ASSERT_NE(queue->Load(FileName("c.str"), Buffer(2), 5, nullptr, &cbs), 0);  // equal: behind b
    ASSERT_NE(queue->Load(FileName("d.str"), Buffer(3), 50, nullptr, &cbs), 0); // overtakes b and c, not a
    // The lowest s32 value, -2147483648, must still sort last; buffer 0 may be asked for again
    // while a.str is using it.
    ASSERT_NE(queue->Load(FileName("e.str"), Buffer(0), static_cast<s32>(0x80000000u), nullptr, &cbs), 0);
    EXPECT_EQ(QueueNames(), (std::vector<std::string>{"a.str", "d.str", "b.str", "c.str", "e.str"}));

    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    // Each missing file completes as loaded; the entry behind the head clears
    // its buffer while the head loads.
    std::vector<std::string> loaded;
    for (const std::string& e : cbs.events)
    {
        // The recorder also notes clears and starts, so keep just the events that begin with
        // "loaded".
        if (e.rfind("loaded", 0) == 0)
        {
            loaded.push_back(e);
        }
    }
    EXPECT_EQ(loaded, (std::vector<std::string>{"loaded 0 a.str", "loaded 3 d.str", "loaded 1 b.str",
                                                "loaded 2 c.str", "loaded 0 e.str"}));
    StreamTest::LoadUpdate(); // an empty queue stops servicing at the next step
    EXPECT_EQ(queue->GetState(), AsyncStreamManager::StreamStateIdle);
}

TEST_F(StreamQueue, CancellingAWaitingEntryRemovesItSilentlyAStartedOneFinishesFirst)
{
    const s32 head = queue->Load(FileName("head.str"), Buffer(0), 10, nullptr, &cbs);
    const s32 waiting = queue->Load(FileName("waiting.str"), Buffer(1), 5, nullptr, &cbs);
    queue->Process();
    ASSERT_TRUE(queue->IsFileStillLoading(waiting));
    // Drops what starting the head reported, so the list checked at the end holds what came after.
    cbs.events.clear();

    EXPECT_TRUE(queue->CancelSlot(Buffer(1)));
    EXPECT_FALSE(queue->IsFileStillLoading(waiting));
    EXPECT_FALSE(queue->CancelSlot(Buffer(0))); // reading: it stays
    EXPECT_TRUE(queue->IsFileStillLoading(head));

    ASSERT_GE(StreamTest::RunUntilIdle(), 0);
    // The refused cancel still leaves its mark: head.str loads to the end and is then reported
    // canceled, while waiting.str gives no event at all.
    EXPECT_EQ(cbs.events, (std::vector<std::string>{"loaded 0 head.str", "canceled 0 head.str"}));
    EXPECT_FALSE(queue->IsFileStillLoading(0));
}

TEST_F(StreamQueue, PriorityChangesRequeueAWaitingEntryUnderANewId)
{
    const s32 first = queue->Load(FileName("x.str"), Buffer(0), 10, nullptr, &cbs);
    const s32 second = queue->Load(FileName("y.str"), Buffer(1), 10, nullptr, &cbs);
    EXPECT_EQ(queue->ChangeLoadPriority(second, 10), second); // same priority: kept
    // The entry is queued anew at 20, ahead of x.str at 10, and the old id goes dead; a caller
    // must keep the id that is returned.
    const s32 moved = queue->ChangeLoadPriority(second, 20);
    EXPECT_NE(moved, second);
    EXPECT_TRUE(queue->IsFileStillLoading(moved));
    EXPECT_FALSE(queue->IsFileStillLoading(second));
    EXPECT_EQ(QueueNames(), (std::vector<std::string>{"y.str", "x.str"}));
    EXPECT_TRUE(queue->IsFileInQueue(FileName("x.str"), Buffer(0)));
    EXPECT_FALSE(queue->IsFileInQueue(FileName("x.str"), Buffer(1)));
    (void)first;
}

TEST_F(StreamQueue, AFullQueueMakesTheNextRequestWorkTheQueueUntilAnEntryIsFree)
{
    for (int i = 0; i < StreamQueueHandler::kMaxQueueSize; ++i)
    {
        // Equal priorities keep f0.str at the head, and the queue fills without an event because
        // nothing calls Process.
        ASSERT_NE(queue->Load(FileName(("f" + std::to_string(i) + ".str").c_str()), Buffer(i % 4), 1, nullptr,
                              &cbs),
                  0);
    }
    EXPECT_EQ(queue->GetQueue()->GetActiveCount(), StreamQueueHandler::kMaxQueueSize);
    EXPECT_TRUE(cbs.events.empty());
    EXPECT_NE(queue->Load(FileName("late.str"), Buffer(0), 1, nullptr, &cbs), 0);
    // The head finished (reported loaded) before the request was taken.
    ASSERT_FALSE(cbs.events.empty());
    EXPECT_NE(std::find(cbs.events.begin(), cbs.events.end(), "loaded 0 f0.str"), cbs.events.end());
    EXPECT_EQ(queue->GetQueue()->GetActiveCount(), StreamQueueHandler::kMaxQueueSize);
}

TEST(StreamDiscPath, BundlesAreReadAsRpkAndShortNamesAreRefused)
{
    struct Case
    {
        const char* name;
        const char* path; // null: refused
    };
    // With 's' third from the end, the last three letters become rpk. The name abcdefg.xyz has 11
    // characters, so the three from index 11 - 7 = 4, efg, are replaced instead.
    const Case cases[] = {
        {"game.str", "game.rpk"},
        {"game/localised/fr.str", "game/localised/fr.rpk"},
        {"abcdefg.xyz", "abcdrpk.xyz"}, // third-last not 's': the three from seven before the end
        {"abc", nullptr},
        {"s", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases)
    {
        char out[256];
        const bool ok = Stream::MakeDiscPath(c.name, out, sizeof(out));
        EXPECT_EQ(ok, c.path != nullptr) << c.name;
        if (ok && c.path)
        {
            EXPECT_STREQ(out, c.path) << c.name;
        }
    }
}

TEST(StreamBump, AllocationsRoundTo16AndARequestBeyondTheTailIsRefused)
{
    alignas(16) u8 tail[64];
    StreamBuffer buffer;
    buffer.BSS_Init(tail, sizeof(tail));
    EXPECT_EQ(buffer.BSS_Alloc(1), tail);
    EXPECT_EQ(buffer.BSS_Alloc(17), tail + 16);
    // The requests for 1 and 17 bytes took 16 and 32, so 48 of 64 are used; a refusal must leave
    // that unchanged for the next call.
    EXPECT_EQ(buffer.BSS_Alloc(32), nullptr); // 16 left
    EXPECT_EQ(buffer.BSS_Alloc(16), tail + 48);
    EXPECT_EQ(buffer.mBufferBSS_AllocBytesMAX, 64u);
    // Rounding this size up to 16 in 32 bits would wrap to 0 and seem to fit, yet it must be
    // refused.
    EXPECT_EQ(buffer.BSS_Alloc(0xFFFFFFFFu), nullptr);
}

} // namespace
