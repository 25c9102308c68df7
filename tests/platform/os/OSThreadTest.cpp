#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/os/OSAlarm.h"
#include "platform/os/OSThread.h"
#include "platform/os/OSTime.h"
#include "platform/os/OSWord.h"
#include "tests/platform/os/SteppedClock.h"

namespace
{
void* Double(void* arg)
{
    *static_cast<int*>(arg) *= 2;
    return arg;
}

TEST(OSThread, StartsSuspendedAndRunsWhenResumed)
{
    OSThread thread;
    int value = 21;
    ASSERT_TRUE(OSCreateThread(&thread, &Double, &value, nullptr, 16 * 1024, 10, 0));
    EXPECT_TRUE(OSIsThreadSuspended(&thread));
    EXPECT_EQ(OSGetThreadPriority(&thread), 10);
    EXPECT_EQ(OSResumeThread(&thread), 1);
    void* result = nullptr;
    ASSERT_TRUE(OSJoinThread(&thread, &result));
    EXPECT_EQ(result, &value);
    EXPECT_EQ(value, 42);
    EXPECT_TRUE(OSIsThreadTerminated(&thread));
}

TEST(OSThread, ReportsAThreadTheHostCannotMake)
{
    // The host refuses the next two threads: each call answers false and leaves
    // no host thread behind; the one after works again.
    OSTestRefuseThreads(2);
    OSThread refused;
    int value = 1;
    EXPECT_FALSE(OSCreateThread(&refused, &Double, &value, nullptr, 16 * 1024, 10, 0));
    EXPECT_FALSE(OSJoinThread(&refused, nullptr));
    EXPECT_FALSE(OSCreateThread(&refused, &Double, &value, nullptr, 16 * 1024, 10, 0));
    OSTestRefuseThreads(0);
    // A priority outside 0-31 is refused as OSSetThreadPriority refuses it.
    for (const s32 priority : {-1, 32, 1000})
    {
        EXPECT_FALSE(OSCreateThread(&refused, &Double, &value, nullptr, 16 * 1024, priority, 0)) << priority;
        EXPECT_FALSE(OSJoinThread(&refused, nullptr));
    }
    OSThread made;
    ASSERT_TRUE(OSCreateThread(&made, &Double, &value, nullptr, 16 * 1024, 31, 0));
    OSResumeThread(&made);
    ASSERT_TRUE(OSJoinThread(&made, nullptr));
    EXPECT_EQ(value, 2);
    OSTestRefuseThreads(0);
}

// A gated thread's work: counts its passes through the gate until told to stop.
struct GateLoop
{
    std::atomic<int> passes{0};
    std::atomic<bool> stop{false};
    std::atomic<bool> started{false};

    static void* Run(void* arg)
    {
        auto* self = static_cast<GateLoop*>(arg);
        OSSetThreadGated(OSGetCurrentThread(), true);
        self->started = true;
        while (!self->stop)
        {
            ++self->passes;
            OSCheckSuspend();
        }
        return nullptr;
    }
};

TEST(OSThread, SuspendingAGatedThreadReturnsOnceItStandsAtItsGate)
{
    GateLoop loop;
    OSThread thread;
    ASSERT_TRUE(OSCreateThread(&thread, &GateLoop::Run, &loop, nullptr, 16 * 1024, 16, 0));
    OSResumeThread(&thread);
    while (!loop.started)
    {
        OSYieldThread();
    }
    for (int round = 0; round < 20; ++round)
    {
        EXPECT_EQ(OSSuspendThread(&thread), 0);
        EXPECT_TRUE(OSIsThreadParked(&thread)) << "round " << round;
        const int passes = loop.passes;
        EXPECT_TRUE(OSIsThreadParked(&thread));
        EXPECT_EQ(loop.passes, passes) << "a parked thread does no work";
        EXPECT_EQ(OSResumeThread(&thread), 1);
    }
    loop.stop = true;
    ASSERT_TRUE(OSJoinThread(&thread, nullptr));
    EXPECT_FALSE(OSIsThreadParked(&thread));
}

TEST(OSThread, SuspendingTheCallerOrAnUngatedThreadDoesNotWait)
{
    // The caller itself: counted, and it parks at its own next gate.
    OSThread* self = OSGetCurrentThread();
    EXPECT_EQ(OSSuspendThread(self), 0);
    EXPECT_TRUE(OSIsThreadSuspended(self));
    EXPECT_FALSE(OSIsThreadParked(self));
    EXPECT_EQ(OSResumeThread(self), 1);

    // A thread blocked elsewhere that never passes a gate.
    static OSSemaphore s_Go;
    OSInitSemaphore(&s_Go, 0);
    OSThread thread;
    ASSERT_TRUE(OSCreateThread(
        &thread,
        [](void*) -> void*
        {
            OSWaitSemaphore(&s_Go);
            return nullptr;
        },
        nullptr, nullptr, 16 * 1024, 16, 0));
    OSResumeThread(&thread);
    EXPECT_EQ(OSSuspendThread(&thread), 0);
    EXPECT_FALSE(OSIsThreadParked(&thread));
    EXPECT_EQ(OSResumeThread(&thread), 1);
    OSSignalSemaphore(&s_Go);
    ASSERT_TRUE(OSJoinThread(&thread, nullptr));
}

TEST(OSMessageQueue, KeepsOrderAndHonoursBlocking)
{
    void* storage[2];
    OSMessageQueue queue;
    OSInitMessageQueue(&queue, storage, 2);
    int a = 0, b = 0, c = 0;
    EXPECT_TRUE(OSSendMessage(&queue, &a, OS_MESSAGE_NOBLOCK));
    EXPECT_TRUE(OSSendMessage(&queue, &b, OS_MESSAGE_NOBLOCK));
    EXPECT_FALSE(OSSendMessage(&queue, &c, OS_MESSAGE_NOBLOCK));
    void* m = nullptr;
    EXPECT_TRUE(OSReceiveMessage(&queue, &m, OS_MESSAGE_NOBLOCK));
    EXPECT_EQ(m, &a);
    EXPECT_TRUE(OSJamMessage(&queue, &c, OS_MESSAGE_NOBLOCK));
    EXPECT_TRUE(OSReceiveMessage(&queue, &m, OS_MESSAGE_BLOCK));
    EXPECT_EQ(m, &c);
    EXPECT_TRUE(OSReceiveMessage(&queue, &m, OS_MESSAGE_BLOCK));
    EXPECT_EQ(m, &b);
    EXPECT_FALSE(OSReceiveMessage(&queue, &m, OS_MESSAGE_NOBLOCK));

    // A blocked receiver wakes when a message arrives.
    struct Args
    {
        OSMessageQueue* q;
        void* got;
    } args{&queue, nullptr};
    OSThread thread;
    ASSERT_TRUE(OSCreateThread(
        &thread,
        [](void* p) -> void*
        {
            auto* receiver = static_cast<Args*>(p);
            (void)OSReceiveMessage(receiver->q, &receiver->got, OS_MESSAGE_BLOCK);
            return nullptr;
        },
        &args, nullptr, 0, 16, 0));
    OSResumeThread(&thread);
    EXPECT_TRUE(OSSendMessage(&queue, &a, OS_MESSAGE_BLOCK));
    OSJoinThread(&thread, nullptr);
    EXPECT_EQ(args.got, &a);
}

TEST(OSMessageQueue, EverySendWakesAReceiverAndEveryReceiveASender)
{
    // Receivers and senders blocked on one queue at once: none is left behind.
    void* storage[1];
    OSMessageQueue queue;
    OSInitMessageQueue(&queue, storage, 1);
    constexpr int kThreads = 4;
    int tokens[kThreads] = {};
    std::vector<std::thread> receivers;
    std::atomic<int> received{0};
    for (int i = 0; i < kThreads; ++i)
    {
        receivers.emplace_back(
            [&]
            {
                void* m = nullptr;
                if (OSReceiveMessage(&queue, &m, OS_MESSAGE_BLOCK) && m != nullptr)
                    ++received;
            });
    }
    std::vector<std::thread> senders;
    for (int i = 0; i < kThreads; ++i)
    {
        senders.emplace_back([&, i] { EXPECT_TRUE(OSSendMessage(&queue, &tokens[i], OS_MESSAGE_BLOCK)); });
    }
    for (std::thread& t : senders)
        t.join();
    for (std::thread& t : receivers)
        t.join();
    EXPECT_EQ(received.load(), kThreads);
    void* m = nullptr;
    EXPECT_FALSE(OSReceiveMessage(&queue, &m, OS_MESSAGE_NOBLOCK));
}

TEST(OSSemaphore, ASemaphoreOfOneLetsOneThreadInAtATime)
{
    // Threads contend for the semaphore's own lock and sleep on its condition:
    // a plain counter guarded by a semaphore of one loses no step, and every
    // wait is answered.
    OSSemaphore gate;
    OSInitSemaphore(&gate, 1);
    constexpr int kThreads = 4;
    constexpr int kSteps = 2000;
    int counter = 0;
    int inside = 0;
    int most = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
    {
        threads.emplace_back(
            [&]
            {
                for (int step = 0; step < kSteps; ++step)
                {
                    OSWaitSemaphore(&gate);
                    most = std::max(most, ++inside);
                    ++counter;
                    --inside;
                    OSSignalSemaphore(&gate);
                }
            });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(counter, kThreads * kSteps);
    EXPECT_EQ(most, 1);
    EXPECT_EQ(OSGetSemaphoreCount(&gate), 1);
}

TEST(OSTime, SteppedClockMovesOnlyWhenAdvanced)
{
    SteppedClock stepped;
    const OSTime t0 = OSGetTime();
    EXPECT_EQ(OSGetTime(), t0);
    OSAdvanceClock(OSMillisecondsToTicks(10));
    EXPECT_EQ(OSGetTime() - t0, OSMillisecondsToTicks(10));
    EXPECT_EQ(OSTicksToMilliseconds(OSSecondsToTicks(3)), 3000);
}

TEST(OSThread, ASleepUntilATimeEndsAtThatTimeHoweverLateItBegins)
{
    // The deadline is the one given, not one read from the clock as the sleep
    // begins: a sleep begun after the clock has moved part of the way still
    // ends when the clock reaches it, and one whose time has passed returns.
    SteppedClock stepped;
    const OSTime ms = OSMillisecondsToTicks(1);
    const OSTime t0 = OSGetTime();
    OSSleepUntil(t0);
    OSSleepUntil(t0 - ms);
    OSAdvanceClock(10 * ms);
    std::atomic<bool> ended{false};
    std::thread sleeper(
        [&]
        {
            OSSleepUntil(t0 + 20 * ms);
            ended = true;
        });
    OSAdvanceClock(9 * ms);
    EXPECT_FALSE(ended.load());
    OSAdvanceClock(ms);
    sleeper.join();
    EXPECT_EQ(OSGetTime(), t0 + 20 * ms);
}

TEST(OSThread, ASleeperIsWokenByAMoveOfTheClockThatComesAsItGoesToSleep)
{
    // A move short of every alarm and deadline takes no lock: a sleeper
    // telling its deadline as the clock passes it must still wake. Each round
    // the clock passes the sleeper's next deadline while it may be on its way
    // to sleep; a lost wake-up hangs here.
    SteppedClock stepped;
    const OSTime ms = OSMillisecondsToTicks(1);
    const OSTime t0 = OSGetTime();
    constexpr int kRounds = 20000;
    std::atomic<int> woke{0};
    std::thread sleeper(
        [&]
        {
            for (int round = 1; round <= kRounds; ++round)
            {
                OSSleepUntil(t0 + round * ms);
                woke = round;
            }
        });
    for (int round = 1; round <= kRounds; ++round)
    {
        OSAdvanceClock(ms);
        while (woke.load() < round)
            std::this_thread::yield();
    }
    sleeper.join();
    EXPECT_EQ(OSGetTime(), t0 + kRounds * ms);
}

std::atomic<int> s_RaceFired{0};

TEST(OSAlarm, AnAlarmSetAsAMoveOfTheClockPassesItRuns)
{
    // The other side of the sleeper's race: an alarm set for a time the
    // clock is passing at that moment runs, whether the move or the setting
    // comes first. A move that read the list's first time before the new
    // alarm was in it, with a setting that did not see the moved clock,
    // would leave it pending: this test would hang.
    SteppedClock stepped;
    const OSTime ms = OSMillisecondsToTicks(1);
    const OSTime t0 = OSGetTime();
    constexpr int kRounds = 20000;
    s_RaceFired = 0;
    OSAlarm alarm;
    OSCreateAlarm(&alarm);
    std::thread setter(
        [&]
        {
            for (int round = 1; round <= kRounds; ++round)
            {
                while (s_RaceFired.load() < round - 1)
                    std::this_thread::yield();
                OSCancelAlarm(&alarm);
                OSSetPeriodicAlarm(&alarm, t0 + round * ms, OSMillisecondsToTicks(1000000),
                                   [](OSAlarm*, OSContext*) { ++s_RaceFired; });
            }
        });
    for (int round = 1; round <= kRounds; ++round)
    {
        OSAdvanceClock(ms);
        while (s_RaceFired.load() < round)
            std::this_thread::yield();
    }
    setter.join();
    OSCancelAlarm(&alarm);
    EXPECT_EQ(s_RaceFired.load(), kRounds);
}

std::atomic<int> s_Fired{0};

TEST(OSAlarm, PeriodicAlarmsFollowTheSteppedClock)
{
    SteppedClock stepped;
    s_Fired = 0;
    OSAlarm alarm;
    OSCreateAlarm(&alarm);
    const OSTime period = OSMillisecondsToTicks(10);
    OSSetPeriodicAlarm(&alarm, OSGetTime() + period, period, [](OSAlarm*, OSContext*) { ++s_Fired; });
    OSAdvanceClock(period - 1);
    EXPECT_EQ(s_Fired.load(), 0);
    OSAdvanceClock(1);
    EXPECT_EQ(s_Fired.load(), 1);
    for (int i = 0; i < 5; ++i)
        OSAdvanceClock(period);
    EXPECT_EQ(s_Fired.load(), 6);
    OSCancelAlarm(&alarm);
    OSAdvanceClock(period * 3);
    EXPECT_EQ(s_Fired.load(), 6);

    OSAlarm once;
    OSCreateAlarm(&once);
    OSSetAlarm(&once, period, [](OSAlarm*, OSContext*) { s_Fired += 100; });
    OSAdvanceClock(period * 5);
    EXPECT_EQ(s_Fired.load(), 106);
}

// What each alarm handler saw: its tag and the time it ran at.
struct Firing
{
    u32 tag;
    OSTime at;
};
Firing s_Firings[8];
std::atomic<int> s_FiringCount{0};

void RecordFiring(OSAlarm* alarm, OSContext*)
{
    const int i = s_FiringCount.fetch_add(1);
    if (i < 8)
        s_Firings[i] = Firing{alarm->m_Tag, OSGetTime()};
}

TEST(OSAlarm, EachMoveOfTheSteppedClockWakesTheWaitersWhoseTimeHasCome)
{
    // An alarm set early while the alarm thread waits for a later one, a
    // timed waiter between the two and moves short of every deadline: each
    // runs at its own time, in time order. A lost wake-up hangs here. In some
    // rounds the alarm thread has had time to go to sleep first.
    SteppedClock stepped;
    const OSTime ms = OSMillisecondsToTicks(1);
    for (int round = 0; round < 6; ++round)
    {
        s_FiringCount = 0;
        const OSTime t0 = OSGetTime();
        OSAlarm late;
        OSCreateAlarm(&late);
        late.m_Tag = 2;
        OSSetAlarm(&late, 50 * ms, &RecordFiring);
        OSWord word;
        OSInitWord(&word, 0);
        std::atomic<bool> ended{false};
        std::thread waiter(
            [&]
            {
                EXPECT_FALSE(OSWaitWordUntil(&word, 0, t0 + 30 * ms));
                ended = true;
            });
        OSAdvanceClock(10 * ms);
        if (round % 2 == 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        OSAlarm early;
        OSCreateAlarm(&early);
        early.m_Tag = 1;
        OSSetAlarm(&early, 10 * ms, &RecordFiring);
        // Each move, and how many alarms have run once it returns.
        const struct
        {
            s32 ms;
            int fired;
        } kMoves[] = {{5, 0}, {5, 1}, {10, 1}, {15, 1}, {5, 2}};
        for (const auto& move : kMoves)
        {
            OSAdvanceClock(move.ms * ms);
            const OSTime at = OSGetTime() - t0;
            EXPECT_EQ(s_FiringCount.load(), move.fired) << "round " << round << " at " << at / ms << " ms";
            if (at < 30 * ms)
                EXPECT_FALSE(ended.load());
            else if (waiter.joinable())
                waiter.join();
        }
        const Firing expected[] = {{1, t0 + 20 * ms}, {2, t0 + 50 * ms}};
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_EQ(s_Firings[i].tag, expected[i].tag) << "round " << round;
            EXPECT_EQ(s_Firings[i].at, expected[i].at) << "round " << round;
        }
    }
}

// A handler run for a move of the stepped clock may cancel its own periodic
// alarm, set another and move the clock itself: the alarm that move makes due
// runs after the handler, before the first move returns. A handler that waits
// for itself hangs here.
OSAlarm s_Second;
std::atomic<int> s_SecondFired{0};

TEST(OSAlarm, AHandlerMayCancelItselfSetAnotherAndMoveTheClock)
{
    SteppedClock stepped;
    s_Fired = 0;
    s_SecondFired = 0;
    const OSTime ms = OSMillisecondsToTicks(1);
    const OSTime t0 = OSGetTime();
    OSAlarm first;
    OSCreateAlarm(&first);
    OSCreateAlarm(&s_Second);
    OSSetPeriodicAlarm(&first, t0 + 10 * ms, 10 * ms,
                       [](OSAlarm* alarm, OSContext*)
                       {
                           ++s_Fired;
                           OSCancelAlarm(alarm);
                           OSSetAlarm(&s_Second, OSMillisecondsToTicks(1),
                                      [](OSAlarm*, OSContext*) { ++s_SecondFired; });
                           OSAdvanceClock(OSMillisecondsToTicks(2));
                           EXPECT_EQ(s_SecondFired.load(), 0); // not inside the handler
                       });
    OSAdvanceClock(10 * ms);
    EXPECT_EQ(s_Fired.load(), 1);
    EXPECT_EQ(s_SecondFired.load(), 1);
    EXPECT_EQ(OSGetTime() - t0, 12 * ms);
    OSAdvanceClock(30 * ms);
    EXPECT_EQ(s_Fired.load(), 1);
    EXPECT_EQ(s_SecondFired.load(), 1);
}

TEST(OSCond, WaitReleasesARecursiveMutexCompletely)
{
    OSMutex mutex;
    OSInitMutex(&mutex);
    OSCond cond;
    OSInitCond(&cond);
    std::atomic<bool> ready{false};
    OSLockMutex(&mutex);
    OSLockMutex(&mutex);
    OSThread thread;
    struct Ctx
    {
        OSMutex* m;
        OSCond* c;
        std::atomic<bool>* r;
    } ctx{&mutex, &cond, &ready};
    ASSERT_TRUE(OSCreateThread(
        &thread,
        [](void* p) -> void*
        {
            auto* c = static_cast<Ctx*>(p);
            OSLockMutex(c->m); // only possible while the waiter has let go
            c->r->store(true);
            OSSignalCond(c->c);
            OSUnlockMutex(c->m);
            return nullptr;
        },
        &ctx, nullptr, 0, 16, 0));
    OSResumeThread(&thread);
    while (!ready.load())
        OSWaitCond(&cond, &mutex);
    EXPECT_EQ(OSGetMutexHoldCount(&mutex), 2);
    OSUnlockMutex(&mutex);
    OSUnlockMutex(&mutex);
    OSJoinThread(&thread, nullptr);
}
} // namespace
