#include "filesys/FileSys.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "filesys/VrelSystem.h"
#include "filesys/VrelThread.h"
#include "tests/filesys/FileSysTestSupport.h"
#include "tests/platform/os/SteppedClock.h"

namespace
{

// Each request reads from its own region of the fake file, so the driver's log
// tells which request ran: region = position / kRegion.
constexpr u64 kRegion = 1u << 20;

class FileSysQueueTest : public FileSysTest
{
protected:
    void SetUp() override
    {
        FileSysTest::SetUp();
        AddFake();
        m_File = FILESYS_opensync("fake:file", 1, 100);
        ASSERT_NE(m_File, 0);
    }
    void TearDown() override
    {
        m_Fake.Release();
        for (int id : m_Ids)
        {
            Finish(id);
        }
        EXPECT_TRUE(FILESYS_closesync(m_File, 100));
        FileSysTest::TearDown();
    }

    // Starts a request that stays at the driver's gate, so later ones queue.
    void HoldDevice()
    {
        m_Fake.Arm();
        Issue(0, 16, 100);
        m_Fake.WaitAtGate();
    }
    int Issue(u64 region, int size, int prio)
    {
        const int id = FILESYS_read(m_File, int(region * kRegion), m_Sink, size, prio, nullptr);
        EXPECT_NE(id, 0);
        m_Ids.push_back(id);
        return id;
    }
    int IssueLarge(u64 region, u64 size, int prio)
    {
        const int id = FILESYS_readlarge(m_File, region * kRegion, m_Sink, size, prio, nullptr);
        EXPECT_NE(id, 0);
        m_Ids.push_back(id);
        return id;
    }
    // Releases the device, waits for everything and returns the regions in the
    // order the driver read them (with the size of each read).
    std::vector<std::pair<u64, u64>> RunAll()
    {
        m_Fake.Release();
        for (int id : m_Ids)
        {
            FILESYS_waitop(id);
        }
        std::vector<std::pair<u64, u64>> order;
        for (const FakeCall& c : m_Fake.Calls("read"))
        {
            order.emplace_back(c.m_Position / kRegion, c.m_Size);
        }
        return order;
    }

    int m_File = 0;
    std::vector<int> m_Ids;
    static inline u8 m_Sink[1u << 17];
};

using Order = std::vector<std::pair<u64, u64>>;

TEST_F(FileSysQueueTest, SmallerPriorityValuesRunFirstEqualOnesInOrder)
{
    HoldDevice();
    Issue(1, 16, 100);
    Issue(2, 16, 100);
    Issue(3, 16, 50); // issued later, runs before the queued priority-100 ones
    Issue(4, 16, 100);
    const int moved = Issue(5, 16, 100);
    FILESYS_priorityop(moved, 10);
    FILESYS_priorityop(m_Ids[0], 0); // executing: nothing changes
    EXPECT_EQ(RunAll(), (Order{{0, 16}, {5, 16}, {3, 16}, {1, 16}, {2, 16}, {4, 16}}));
}

TEST_F(FileSysQueueTest, PrioritiesAreClampedToTheQueueKeysEightBits)
{
    HoldDevice();
    Issue(1, 16, 300); // would be 44 if cut to 8 bits
    Issue(2, 16, 256); // would be 0
    Issue(3, 16, 255);
    Issue(4, 16, 100);
    Issue(5, 16, -20); // below the range: 0, first
    EXPECT_EQ(RunAll(), (Order{{0, 16}, {5, 16}, {4, 16}, {1, 16}, {2, 16}, {3, 16}}));
}

TEST_F(FileSysQueueTest, LargeReadsRunInSlicesThatKeepTheirPlace)
{
    m_Fake.Arm();
    const int large = IssueLarge(0, 3 * 32768 + 100, 100);
    m_Fake.WaitAtGate(); // the first slice is executing
    Issue(1, 16, 100);
    Issue(2, 16, 50);
    const Order order = RunAll();
    EXPECT_EQ(order, (Order{{0, 32768}, {2, 16}, {0, 32768}, {0, 32768}, {0, 100}, {1, 16}}));
    EXPECT_EQ(FILESYS_opstatus(large), FILESYS_STATUS_DONE);
}

TEST_F(FileSysQueueTest, AShortReadEndsTheOperation)
{
    m_Fake.m_FileSize = 3 * kRegion + 1000;
    const int large = IssueLarge(3, 5000, 100);
    FILESYS_waitop(large);
    m_Ids.clear();
    EXPECT_EQ(FILESYS_completeop64(large), 1000u);
    EXPECT_EQ(m_Fake.Calls("read").size(), 1u);
}

std::atomic<int> g_Calls{0};
std::atomic<int> g_LastStatus{99};
std::atomic<int> g_Nested{0};
int g_File = 0;

void Record(int, int status, void*)
{
    g_LastStatus = status;
    ++g_Calls;
}

// Issues a request on the same device from inside the callback.
void IssueFromCallback(int, int status, void*)
{
    static u8 sink[16];
    g_LastStatus = status;
    g_Nested = FILESYS_read(g_File, 0, sink, 16, 100, nullptr);
    ++g_Calls;
}

TEST_F(FileSysQueueTest, CallbackOfAFinishedOperationMayIssueRequests)
{
    g_File = m_File;
    g_Calls = 0;
    g_Nested = 0;
    const int id = Issue(1, 16, 100);
    FILESYS_waitop(id);
    // Called at once, on this thread, with the device lock held; the request it
    // issues takes that lock again.
    FILESYS_callbackop(id, &IssueFromCallback);
    EXPECT_EQ(g_Calls.load(), 1);
    EXPECT_EQ(g_LastStatus.load(), FILESYS_STATUS_DONE);
    ASSERT_NE(g_Nested.load(), 0);
    EXPECT_EQ(Finish(g_Nested.load()), 16u);
}

TEST_F(FileSysQueueTest, CallbackOfAPendingOperationRunsOnTheWorker)
{
    g_Calls = 0;
    HoldDevice();
    const int id = Issue(1, 16, 100);
    FILESYS_callbackop(id, &Record);
    EXPECT_EQ(g_Calls.load(), 0);
    RunAll();
    EXPECT_EQ(g_Calls.load(), 1);
    EXPECT_EQ(g_LastStatus.load(), FILESYS_STATUS_DONE);
}

std::atomic<int> g_TaskRuns{0};

TEST_F(FileSysQueueTest, TheInitialThreadsWaitRunsTheSystemTasksAndEndsOnCompletion)
{
    // The clock stands still: only the read's completion can end the wait.
    SteppedClock stepped;
    THREAD_init();
    g_TaskRuns = 0;
    const int task = SYNCTASK_add([](void*, int) { ++g_TaskRuns; }, nullptr, 0);
    ASSERT_GE(task, 0);
    g_Calls = 0;
    HoldDevice();
    const int id = Issue(1, 16, 100);
    FILESYS_callbackop(id, &Record);
    // Let the device go once the waiting initial thread has run its tasks.
    std::thread releaser(
        [&]
        {
            while (g_TaskRuns.load() == 0)
                std::this_thread::yield();
            m_Fake.Release();
        });
    EXPECT_EQ(FILESYS_waitop(id), FILESYS_STATUS_DONE);
    EXPECT_EQ(g_Calls.load(), 1) << "the wait ends after the callback";
    releaser.join();
    SYNCTASK_remove(task);
    EXPECT_EQ(RunAll(), (Order{{0, 16}, {1, 16}}));
}

TEST_F(FileSysQueueTest, AWaitFindsItsOperationAfterManyLaterOnesCameAndWent)
{
    // Far more requests than records are issued and completed on another
    // device while the first one waits; some of them share its sequence
    // number's low bits. The wait still follows the first one to its end.
    SteppedClock stepped;
    THREAD_init();
    HoldDevice();
    const int id = Issue(1, 16, 100);
    FILESYS_callbackop(id, &Record);
    for (int i = 0; i < 4 * 256; ++i)
    {
        const int probe = FILESYS_exists("null:absent", 100, nullptr);
        ASSERT_NE(probe, 0);
        FILESYS_waitop(probe);
        FILESYS_completeop(probe);
    }
    EXPECT_EQ(FILESYS_opstatus(id), FILESYS_STATUS_PENDING);
    g_Calls = 0;
    g_TaskRuns = 0;
    const int task = SYNCTASK_add([](void*, int) { ++g_TaskRuns; }, nullptr, 0);
    ASSERT_GE(task, 0);
    std::atomic<bool> returned{false};
    std::thread releaser(
        [&]
        {
            while (g_TaskRuns.load() == 0 && !returned.load())
                std::this_thread::yield();
            m_Fake.Release();
        });
    EXPECT_EQ(FILESYS_waitop(id), FILESYS_STATUS_DONE) << "the wait ended while the read was held";
    returned = true;
    EXPECT_EQ(g_Calls.load(), 1) << "the wait ends after the callback";
    releaser.join();
    SYNCTASK_remove(task);
}

TEST_F(FileSysQueueTest, CancelledOperationsReportMinusOne)
{
    HoldDevice();
    const int queued = Issue(1, 16, 100);
    FILESYS_callbackop(queued, &Record);
    g_Calls = 0;
    FILESYS_cancelop(queued);
    EXPECT_EQ(g_Calls.load(), 1);
    EXPECT_EQ(g_LastStatus.load(), FILESYS_STATUS_CANCELLED);
    EXPECT_EQ(FILESYS_opstatus(queued), FILESYS_STATUS_CANCELLED);
    EXPECT_EQ(FILESYS_waitop(queued), FILESYS_STATUS_CANCELLED);

    const int close = FILESYS_close(m_File, 100, nullptr);
    FILESYS_cancelop(close); // a close cannot be cancelled
    EXPECT_EQ(FILESYS_opstatus(close), FILESYS_STATUS_PENDING);
    const Order order = RunAll();
    EXPECT_EQ(order, (Order{{0, 16}})) << "the cancelled read never ran";
    EXPECT_EQ(FILESYS_waitop(close), FILESYS_STATUS_DONE);
    EXPECT_EQ(FILESYS_completeop(close), 1);
    m_File = FILESYS_opensync("fake:file", 1, 100); // for TearDown
}

TEST_F(FileSysQueueTest, CancellingAnExecutingLargeReadStopsAfterItsSlice)
{
    m_Fake.Arm();
    const int large = IssueLarge(0, 4 * 32768, 100);
    m_Fake.WaitAtGate();
    FILESYS_cancelop(large);
    EXPECT_EQ(FILESYS_opstatus(large), FILESYS_STATUS_CANCELLED);
    const Order order = RunAll();
    EXPECT_EQ(order, (Order{{0, 32768}}));
    EXPECT_EQ(FILESYS_waitop(large), FILESYS_STATUS_CANCELLED);
}

TEST_F(FileSysQueueTest, ACancelledOpenClosesTheFileItOpened)
{
    m_Fake.m_bGateOpens = true;
    m_Fake.Arm();
    const int open = FILESYS_open("fake:other", 1, 100, nullptr);
    m_Fake.WaitAtGate();
    FILESYS_cancelop(open);
    m_Fake.Release();
    EXPECT_EQ(FILESYS_waitop(open), FILESYS_STATUS_CANCELLED);
    EXPECT_EQ(FILESYS_completeop(open), 0);
    EXPECT_EQ(m_Fake.Calls("close").size(), 1u);
    m_Fake.m_bGateOpens = false;
}

} // namespace
