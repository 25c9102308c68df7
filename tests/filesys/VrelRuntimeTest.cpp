/*
 * Exercises the runtime beneath the file system: threads, signals, the timer, system tasks, exit
 * functions, printing and memory. Much of it is state of the whole process, so the tests put back
 * what they change: the clock, the timer, the thread priority, tasks and print devices. Tests of
 * time switch to a stepped clock and move it by hand. The last test joins the parts, with a system
 * task opening the fake driver's gate while the initial thread waits for a read.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "filesys/FileSys.h"
#include "filesys/VrelSystem.h"
#include "filesys/VrelThread.h"
#include "platform/os/OSTime.h"
#include "tests/filesys/FileSysTestSupport.h"

namespace
{

TEST(VrelThread, PortablePrioritiesMapToTheSystemScale)
{
    // The system scale runs the other way: 3 becomes 0 and -3 becomes 31. Values outside -3 to 3
    // fall back to 16, the same as 0.
    const std::pair<int, int> cases[] = {{3, 0},   {2, 5},   {1, 10},  {0, 16}, {4, 16},
                                         {-1, 20}, {-2, 25}, {-3, 31}, {-4, 16}};
    for (const auto& [portable, native] : cases)
    {
        EXPECT_EQ(ThreadVrelPriority2NativePriority(portable), native) << portable;
    }
}

std::atomic<int> g_Ran{0};

int CountRun(void* arg)
{
    g_Ran += *static_cast<int*>(arg);
    EXPECT_TRUE(THREAD_iscurrent(THREAD_SELF));
    return 0;
}

TEST(VrelThread, CreatedThreadsRunAndCanBeAwaited)
{
    THREAD t;
    alignas(32) static u8 stack[4096];
    int add = 5;
    g_Ran = 0;
    ASSERT_TRUE(THREAD_create(&t, &CountRun, &add, stack, sizeof(stack), 1));
    EXPECT_EQ(OSGetThreadPriority(&t.m_Os), 10);
    // Waiting for the exit comes before g_Ran is read, and it also keeps add, a local the thread
    // reads, alive for long enough.
    EXPECT_EQ(THREAD_waitexit(&t, 0), 1);
    EXPECT_TRUE(THREAD_testexit(&t));
    EXPECT_EQ(g_Ran.load(), 5);
    EXPECT_FALSE(THREAD_iscurrent(&t));
    EXPECT_EQ(THREAD_setpriority(THREAD_SELF, 2), 1);
    EXPECT_EQ(OSGetThreadPriority(OSGetCurrentThread()), 5);
    // Puts the test's own thread back to the normal priority for the tests that follow.
    THREAD_setpriority(THREAD_SELF, 0);
}

TEST(VrelThread, SignalsHoldOneWakeUp)
{
    SIGNAL s;
    SIGNAL_create(&s);
    EXPECT_FALSE(SIGNAL_poll(&s));
    SIGNAL_set(&s);
    SIGNAL_set(&s); // dropped: one is pending
    SIGNAL_wait(&s);
    // The wait took the single pending wake-up; had the second set been counted, this poll would
    // succeed.
    EXPECT_FALSE(SIGNAL_poll(&s));
    std::thread setter([&] { SIGNAL_set(&s); });
    // Works in either order: a set that comes before the wait stays pending.
    SIGNAL_wait(&s);
    setter.join();
    SIGNAL_destroy(&s);
    SIGNAL_set(&s); // a destroyed signal takes nothing
    EXPECT_FALSE(SIGNAL_poll(&s));
}

TEST(VrelThread, SleepsLastTheirTimeOnTheSteppedClock)
{
    THREAD_yield(0); // yields without sleeping
    OSUseSteppedClock(true);
    std::atomic<bool> woke{false};
    std::atomic<OSTime> slept{0};
    std::thread sleeper(
        [&]
        {
            // Read on the sleeping thread, so clock steps made before it started do not count
            // towards its sleep.
            const OSTime start = OSGetTime();
            THREAD_yield(100);
            slept = OSGetTime() - start;
            woke = true;
        });
    // One big step could pass before the sleeper has begun, so the clock moves by 1 ms until it
    // wakes. More steps may slip in before it runs again, hence the lower bound alone below.
    while (!woke.load())
    {
        OSAdvanceClock(OSMillisecondsToTicks(1));
        std::this_thread::yield();
    }
    sleeper.join();
    EXPECT_GE(slept.load(), OSMillisecondsToTicks(100));
    OSUseSteppedClock(false);
}

TEST(VrelTimer, StartsOnceAndCountsAlarmTicks)
{
    TIMER_restore(); // another user may have started it on the real clock
    OSUseSteppedClock(true);
    // The count is compared with this starting value, as earlier use of the timer may have raised
    // it.
    const u32 before = TIMER_getlibticks();
    EXPECT_EQ(TIMER_init(100), 100);
    EXPECT_EQ(TIMER_init(50), 100) << "a second start changes nothing";
    OSAdvanceClock(OSMillisecondsToTicks(50)); // the first tick now, then every 10 ms
    // Ticks at 0, 10, 20, 30, 40 and 50 ms make six. The timer's thread counts them in its own
    // time, so the test waits for the count.
    while (TIMER_getlibticks() < before + 6)
    {
        std::this_thread::yield();
    }
    EXPECT_EQ(TIMER_getvblticks(), 0u) << "no retrace message is ever sent";
    TIMER_restore();
    EXPECT_EQ(TIMER_init(0), 100) << "0 means 100 once the timer is free again";
    TIMER_restore();
    OSUseSteppedClock(false);
}

// A clock jump sends the timer thread far more ticks than its queue holds;
// stopping the timer right after must still reach the thread, so that the
// join returns.
TEST(VrelTimer, StopsWhileItsQueueIsFullOfTicks)
{
    TIMER_restore();
    OSUseSteppedClock(true);
    for (int round = 0; round < 50; ++round)
    {
        ASSERT_EQ(TIMER_init(100), 100);
        OSAdvanceClock(OSMillisecondsToTicks(10000)); // a thousand ticks at once
        // A lost stop would show up here as a call that does not return. The rounds repeat the
        // race between the ticks and the stop.
        TIMER_restore();
    }
    OSUseSteppedClock(false);
}

std::vector<int> g_TaskLate;

void Task(void* arg, int late)
{
    ++*static_cast<int*>(arg);
    g_TaskLate.push_back(late);
}

TEST(VrelSyncTask, RunsOnlyOnTheInitialThread)
{
    // Makes the calling thread the initial one, which the check with the other thread depends on.
    THREAD_init();
    int runs = 0;
    g_TaskLate.clear();
    const int slot = SYNCTASK_add(&Task, &runs, 0);
    ASSERT_GE(slot, 0);
    std::thread other([] { SYNCTASK_run(); });
    other.join();
    EXPECT_EQ(runs, 0);
    SYNCTASK_run();
    SYNCTASK_run();
    EXPECT_EQ(runs, 2);
    SYNCTASK_remove(slot);
    SYNCTASK_run();
    EXPECT_EQ(runs, 2);
}

// Each N gives a function with an address of its own, and the exit table tells functions apart by
// address.
template <int N> void Nothing() {}

TEST(VrelSystem, ExitFunctionsAreRecordedOnce)
{
    // The table keeps what it records for the process: each run (of up to
    // eight in one process) records a function of its own.
    static void (*const kFunctions[])() = {&Nothing<0>, &Nothing<1>, &Nothing<2>, &Nothing<3>,
                                           &Nothing<4>, &Nothing<5>, &Nothing<6>, &Nothing<7>};
    static u32 s_Run = 0;
    const u32 run = s_Run++;
    void (*p)() = kFunctions[run % 8];
    const int before = SYSTEM_exitcount();
    SYSTEM_addexit(p);
    SYSTEM_addexit(p);
    // Runs 0 to 7 bring a new function and add one entry, however often it is passed. Run 8 comes
    // round to Nothing<0>, which is already recorded, so the count stays.
    EXPECT_EQ(SYSTEM_exitcount(), before + (run < 8 ? 1 : 0));
    const CPUINFO* info = CPU_getinfo();
    for (u8 b : info->m_Bytes)
    {
        EXPECT_EQ(b, 0);
    }
}

std::vector<std::string> g_Printed;

void Capture(PRINTCHANNEL, const char* text)
{
    g_Printed.emplace_back(text);
}

TEST(VrelPrint, EnabledChannelsReachEveryDeviceWithin200Bytes)
{
    EXPECT_STREQ(PRINT_channelname(PRINT_CH_ALERT), "print_ch_alert");
    EXPECT_TRUE(PRINT_channelenabled(PRINT_CH_ALL));
    EXPECT_TRUE(PRINT_channelenabled(PRINT_CH_ALERT));
    EXPECT_FALSE(PRINT_channelenabled(PRINT_CH_FILE));
    const int device = PRINT_adddevice("capture", &Capture);
    ASSERT_GT(device, 0);
    // Drops anything printed while the device was being added.
    g_Printed.clear();
    PRINT_string(PRINT_CH_FILE, "hidden %d", 1);
    PRINT_string(PRINT_CH_ALERT, "shown %d", 2);
    PRINT_string(PRINT_CH_ALERT, "%s", std::string(500, 'x').c_str());
    PRINT_removedevice(device);
    ASSERT_EQ(g_Printed.size(), 2u);
    EXPECT_EQ(g_Printed[0], "shown 2");
    // Text is cut to 199 characters, which with the terminator fills 200 bytes.
    EXPECT_EQ(g_Printed[1].size(), 199u);
}

TEST(VrelPrintDeathTest, AbortReportsAndStops)
{
    // This style runs the test binary afresh for the child process, which suits a process that may
    // have other threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(VREL_abortmessage("disc %s", "gone"), "ERROR: disc gone");
}

TEST(VrelMem, CopyAndFill)
{
    u8 bytes[16];
    for (int i = 0; i < 16; ++i)
    {
        bytes[i] = u8(i);
    }
    // Bytes 2 to 9 must receive the old 0 to 7. A plain forward byte copy would read bytes it had
    // already overwritten and repeat 0, 1.
    MEM_copy(bytes + 2, bytes, 8); // overlapping, towards higher addresses
    const u8 expected[16] = {0, 1, 0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15};
    EXPECT_EQ(std::memcmp(bytes, expected, 16), 0);
    MEM_copy(bytes, bytes, 0);
    // Just the low byte of the value, 0xAB, is used. It fills bytes 1 to 3, and byte 4 keeps the 2
    // from the copy.
    MEM_fill(bytes + 1, 0x1234AB, 3);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 0xAB);
    EXPECT_EQ(bytes[3], 0xAB);
    EXPECT_EQ(bytes[4], 2);
    MEM_clear(bytes, 16);
    EXPECT_EQ(bytes[15], 0);
}

// With the initial thread set, FILESYS_waitop polls and keeps the system tasks
// running instead of blocking.
FakeDriver* g_pGated = nullptr;

// Runs inside FILESYS_waitop on the initial thread. The argument carries the run counter, so the
// driver is reached through the global.
void ReleaseGate(void* arg, int)
{
    ++*static_cast<int*>(arg);
    g_pGated->Release();
}

TEST_F(FileSysTest, WaitingOnTheInitialThreadRunsSystemTasks)
{
    THREAD_init();
    AddFake();
    const int file = FILESYS_opensync("fake:file", 1, 100);
    ASSERT_NE(file, 0);
    g_pGated = &m_Fake;
    // Armed before the read is issued; otherwise the read could pass the gate and finish before
    // the task exists.
    m_Fake.Arm();
    static u8 sink[16];
    const int id = FILESYS_read(file, 0, sink, 16, 100, nullptr);
    // From here on the read is held in the driver and cannot complete until the task releases it,
    // so a wait that blocked without running tasks would hang.
    m_Fake.WaitAtGate();
    int runs = 0;
    const int slot = SYNCTASK_add(&ReleaseGate, &runs, 0);
    EXPECT_EQ(FILESYS_waitop(id), FILESYS_STATUS_DONE) << "the task released the gate";
    // Removed before runs, which the task writes through a pointer, goes out of scope.
    SYNCTASK_remove(slot);
    // The task may run again between releasing the gate and the end of the read, so the exact
    // count is open.
    EXPECT_GE(runs, 1);
    EXPECT_EQ(FILESYS_completeop(id), 16);
    EXPECT_TRUE(FILESYS_closesync(file, 100));
}

} // namespace
