#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/os/OSAlarm.h"
#include "platform/os/OSThread.h"
#include "platform/os/OSTime.h"
#include "tests/platform/os/LockstepChild.h"

namespace
{
OSSemaphore g_Woken;
OSAlarm g_Alarm;

void* Sleeper(void*)
{
    OSSleepTicks(OSSecondsToTicks(5));
    OSSignalSemaphore(&g_Woken);
    return nullptr;
}

// In a fresh process (the mode is read at the first reading of the time):
// every counted thread waits, so virtual time jumps straight to each deadline.
void LockstepRun()
{
    const OSTime start = OSGetTime();
    OSInitSemaphore(&g_Woken, 0);
    OSThread thread;
    if (!OSCreateThread(&thread, &Sleeper, nullptr, nullptr, 0, 16, 0))
    {
        std::exit(2);
    }
    OSResumeThread(&thread);
    OSWaitSemaphore(&g_Woken); // woken by the sleeper at +5 s
    const OSTime woke = OSGetTime() - start;
    OSCreateAlarm(&g_Alarm);
    OSSetAlarm(&g_Alarm, OSSecondsToTicks(3), [](OSAlarm*, OSContext*) { OSSignalSemaphore(&g_Woken); });
    OSWaitSemaphore(&g_Woken); // woken by the alarm at +8 s
    const OSTime alarmed = OSGetTime() - start;
    OSJoinThread(&thread, nullptr);
    std::fprintf(stderr, "woke %lld alarmed %lld\n", static_cast<long long>(woke),
                 static_cast<long long>(alarmed));
    std::exit(woke == OSSecondsToTicks(5) && alarmed == OSSecondsToTicks(8) ? 0 : 1);
}

TEST(OSLockstep, TimeJumpsToEachDeadlineWhenEveryThreadWaits)
{
    ExpectLockstepChildExits([] { LockstepRun(); }, "woke 50000000 alarmed 80000000");
}
OSThread* g_pMain = nullptr;

void* Suspender(void*)
{
    OSSuspendThread(g_pMain); // back once the main thread parks at its gate
    OSSleepTicks(OSSecondsToTicks(1));
    OSResumeThread(g_pMain);
    return nullptr;
}

// A thread waiting for another to reach its gate waits on the clock too: the
// other's sleep on the way there ends.
void SuspendRun()
{
    alarm(60); // a hang ends the child (the parent then sees no exit status 0)
    const OSTime start = OSGetTime();
    g_pMain = OSGetCurrentThread();
    OSSetThreadGated(g_pMain, true);
    OSThread thread;
    if (!OSCreateThread(&thread, &Suspender, nullptr, nullptr, 0, 16, 0))
    {
        std::exit(2);
    }
    OSResumeThread(&thread);
    OSSleepTicks(OSSecondsToTicks(2));
    OSCheckSuspend(); // parks until the suspender resumes it a second later
    const OSTime resumed = OSGetTime() - start;
    OSJoinThread(&thread, nullptr);
    std::fprintf(stderr, "resumed %lld\n", static_cast<long long>(resumed));
    std::exit(resumed == OSSecondsToTicks(3) ? 0 : 1);
}

TEST(OSLockstep, ASuspenderWaitsOnTheClockForItsThreadToPark)
{
    ExpectLockstepChildExits([] { SuspendRun(); }, "resumed 30000000");
}
} // namespace

namespace
{
// The turns: workers count through a round's steps (telling the main thread
// half way) while the main thread looks. It must only ever see a round not
// begun (before its wait) or done (after it), never one half done.
constexpr int kTurnWorkers = 3;
constexpr int kTurnRounds = 200;
constexpr int kTurnSteps = 2000;
OSSemaphore g_Go[kTurnWorkers];
OSSemaphore g_HalfWay;
std::atomic<int> g_Progress[kTurnWorkers];
std::atomic<bool> g_StopSpinning{false};

void* TurnWorker(void* argument)
{
    const int index = static_cast<int>(reinterpret_cast<intptr_t>(argument));
    for (int round = 0; round < kTurnRounds; ++round)
    {
        OSWaitSemaphore(&g_Go[index]);
        for (int step = 1; step <= kTurnSteps; ++step)
        {
            g_Progress[index].store(round * kTurnSteps + step, std::memory_order_relaxed);
            if (step == kTurnSteps / 2)
            {
                OSSignalSemaphore(&g_HalfWay);
            }
        }
    }
    return nullptr;
}

// A thread that waits by spinning on a yield counts as blocked.
void* Spinner(void*)
{
    while (!g_StopSpinning.load())
    {
        OSYieldThread();
    }
    return nullptr;
}

void TurnsRun()
{
    alarm(120); // a hang ends the child
    const OSTime start = OSGetTime();
    OSThread workers[kTurnWorkers];
    OSThread spinner;
    OSInitSemaphore(&g_HalfWay, 0);
    for (int i = 0; i < kTurnWorkers; ++i)
    {
        OSInitSemaphore(&g_Go[i], 0);
        if (!OSCreateThread(&workers[i], &TurnWorker, reinterpret_cast<void*>(static_cast<intptr_t>(i)),
                            nullptr, 0, 16, 0))
        {
            std::exit(2);
        }
        OSResumeThread(&workers[i]);
    }
    if (!OSCreateThread(&spinner, &Spinner, nullptr, nullptr, 0, 16, 0))
    {
        std::exit(2);
    }
    OSResumeThread(&spinner);
    int faults = 0;
    for (int round = 0; round < kTurnRounds; ++round)
    {
        for (int i = 0; i < kTurnWorkers; ++i)
        {
            OSSignalSemaphore(&g_Go[i]);
        }
        for (int look = 0; look < 50; ++look)
        {
            for (int i = 0; i < kTurnWorkers; ++i)
            {
                faults += g_Progress[i].load(std::memory_order_relaxed) != round * kTurnSteps;
            }
            sched_yield();
        }
        for (int i = 0; i < kTurnWorkers; ++i)
        {
            OSWaitSemaphore(&g_HalfWay);
        }
        for (int i = 0; i < kTurnWorkers; ++i)
        {
            faults += g_Progress[i].load(std::memory_order_relaxed) != (round + 1) * kTurnSteps;
        }
    }
    g_StopSpinning.store(true);
    for (OSThread& worker : workers)
    {
        OSJoinThread(&worker, nullptr);
    }
    OSJoinThread(&spinner, nullptr);
    std::fprintf(stderr, "faults %d start %lld\n", faults, static_cast<long long>(start));
    std::exit(faults == 0 && start == 0 ? 0 : 1);
}

TEST(OSLockstep, TheMainThreadAndTheOthersTakeTurns)
{
    ExpectLockstepChildExits([] { TurnsRun(); }, "faults 0 start 0");
}

// A thread that runs beside the main thread starts and works while the main
// thread runs on; one that takes turns waits for the main thread's wait.
OSSemaphore g_BesideGo;
std::atomic<int> g_BesideDone{0};

void* BesideWorker(void*)
{
    OSWaitSemaphore(&g_BesideGo);
    g_BesideDone.store(1);
    return nullptr;
}

void BesideRun(bool beside)
{
    alarm(60); // a held thread never answers the loop below
    OSInitSemaphore(&g_BesideGo, 0);
    OSThread thread;
    if (!OSCreateThread(&thread, &BesideWorker, nullptr, nullptr, 0, 16, 0))
    {
        std::exit(2);
    }
    OSSetThreadRunsBesideMain(&thread, beside);
    OSResumeThread(&thread);
    OSSignalSemaphore(&g_BesideGo);
    // The main thread makes no platform wait here.
    int looks = 0;
    while (g_BesideDone.load() == 0 && (beside || looks < 20000))
    {
        sched_yield();
        ++looks;
    }
    const int doneInTurn = g_BesideDone.load();
    OSJoinThread(&thread, nullptr);
    std::fprintf(stderr, "done in the main thread's turn %d\n", doneInTurn);
    std::exit(doneInTurn == (beside ? 1 : 0) && g_BesideDone.load() == 1 ? 0 : 1);
}

TEST(OSLockstep, AThreadBesideTheMainThreadTakesNoTurns)
{
    ExpectLockstepChildExits([] { BesideRun(true); }, "done in the main thread's turn 1");
    ExpectLockstepChildExits([] { BesideRun(false); }, "done in the main thread's turn 0");
}

// A thread beside the main thread, woken by it, counts as running until it
// resumes; its resume must tell a main thread already waiting for the others
// to block, or that wait never ends.
OSSemaphore g_BesideBell;
std::atomic<int> g_BesideRounds{0};

void* BesideRinger(void*)
{
    for (;;)
    {
        OSWaitSemaphore(&g_BesideBell);
        if (g_BesideRounds.fetch_add(1) + 1 >= 3000)
        {
            return nullptr;
        }
    }
}

void BesideWakeRun()
{
    alarm(60); // a main thread left waiting ends the child
    OSInitSemaphore(&g_BesideBell, 0);
    OSThread thread;
    if (!OSCreateThread(&thread, &BesideRinger, nullptr, nullptr, 0, 16, 0))
    {
        std::exit(2);
    }
    OSSetThreadRunsBesideMain(&thread, true);
    OSResumeThread(&thread);
    for (int round = 0; round < 3000; ++round)
    {
        OSSignalSemaphore(&g_BesideBell);
        OSYieldThread(); // the main thread's wait: it resumes once the others block
    }
    OSJoinThread(&thread, nullptr);
    std::fprintf(stderr, "rounds %d\n", g_BesideRounds.load());
    std::exit(0);
}

TEST(OSLockstep, AThreadBesideTheMainThreadWokenByItLetsTheMainThreadGoOn)
{
    ExpectLockstepChildExits([] { BesideWakeRun(); }, "rounds 3000");
}

// A counted thread that wins a contended mutex while the main thread runs is
// held for the main thread's turn with the mutex in its hands; a main thread
// then asking for the same mutex must see whom to let go.
OSMutex g_Shared;
std::atomic<int> g_SharedTaken{0};

void* SharedLocker(void*)
{
    OSLockMutex(&g_Shared);
    g_SharedTaken.fetch_add(1);
    OSUnlockMutex(&g_Shared);
    return nullptr;
}

void SharedMutexRun()
{
    alarm(60); // a hang ends the child
    OSInitMutex(&g_Shared);
    OSLockMutex(&g_Shared);
    OSThread thread;
    if (!OSCreateThread(&thread, &SharedLocker, nullptr, nullptr, 0, 16, 0))
    {
        std::exit(2);
    }
    OSResumeThread(&thread);
    // The main thread's yields let the locker start; it finds the mutex held
    // and sleeps on it.
    while (g_Shared.m_State.load() != 2)
    {
        OSYieldThread();
    }
    OSUnlockMutex(&g_Shared);
    // The locker wakes and takes the mutex, then waits for this turn to end.
    while (OSTryLockMutex(&g_Shared))
    {
        OSUnlockMutex(&g_Shared);
        sched_yield();
    }
    OSLockMutex(&g_Shared);
    const int taken = g_SharedTaken.load();
    OSUnlockMutex(&g_Shared);
    OSJoinThread(&thread, nullptr);
    std::fprintf(stderr, "taken %d\n", taken);
    std::exit(taken == 1 ? 0 : 1);
}

TEST(OSLockstep, AMainThreadWaitingForAMutexLetsItsHeldOwnerGo)
{
    ExpectLockstepChildExits([] { SharedMutexRun(); }, "taken 1");
}
} // namespace

namespace
{
// Hand-overs between the main thread and a partner, each answering the other
// at once or after work of every length (a waiter still watching or already
// asleep when its answer comes, and threads that learnt to watch long or
// short): every answer arrives, in order, and virtual time moves by exactly
// the main thread's sleeps.
constexpr int kHandOvers = 400;
OSSemaphore g_Ask;
OSSemaphore g_Answer;
OSMutex g_AnswerLock;
OSCond g_Answered;
int g_Asked = 0;
int g_Answers = 0;
std::atomic<u32> g_Sink{0};

void Work(int round)
{
    // From nothing to well past a watch, and now and then past an idle wait.
    const u32 spins = round % 17 == 0 ? 4000000u : static_cast<u32>(round % 5) * 60000u;
    for (u32 i = 0; i < spins; ++i)
    {
        g_Sink.fetch_add(1, std::memory_order_relaxed);
    }
}

void* Answerer(void*)
{
    for (int round = 0; round < kHandOvers; ++round)
    {
        OSWaitSemaphore(&g_Ask);
        Work(round);
        if (round % 2 == 0)
        {
            OSSignalSemaphore(&g_Answer);
            continue;
        }
        OSLockMutex(&g_AnswerLock);
        g_Answers = g_Asked;
        OSSignalCond(&g_Answered);
        OSUnlockMutex(&g_AnswerLock);
    }
    return nullptr;
}

void HandOverRun()
{
    alarm(120); // a lost wake-up ends the child
    const OSTime start = OSGetTime();
    OSInitSemaphore(&g_Ask, 0);
    OSInitSemaphore(&g_Answer, 0);
    OSInitMutex(&g_AnswerLock);
    OSInitCond(&g_Answered);
    OSThread thread;
    if (!OSCreateThread(&thread, &Answerer, nullptr, nullptr, 0, 16, 0))
    {
        std::exit(2);
    }
    OSResumeThread(&thread);
    int faults = 0;
    for (int round = 0; round < kHandOvers; ++round)
    {
        OSSleepTicks(OSMillisecondsToTicks(1));
        Work(round + 3);
        OSLockMutex(&g_AnswerLock);
        g_Asked = round + 1;
        OSUnlockMutex(&g_AnswerLock);
        OSSignalSemaphore(&g_Ask);
        if (round % 2 == 0)
        {
            OSWaitSemaphore(&g_Answer);
            continue;
        }
        OSLockMutex(&g_AnswerLock);
        while (g_Answers != round + 1)
        {
            OSWaitCond(&g_Answered, &g_AnswerLock);
        }
        faults += g_Answers != g_Asked;
        OSUnlockMutex(&g_AnswerLock);
    }
    OSJoinThread(&thread, nullptr);
    const long long ms = static_cast<long long>(OSTicksToMilliseconds(OSGetTime() - start));
    std::fprintf(stderr, "faults %d ms %lld\n", faults, ms);
    std::exit(faults == 0 && ms == kHandOvers ? 0 : 1);
}

TEST(OSLockstep, HandOversArriveWhetherTheWaiterWatchesOrSleeps)
{
    ExpectLockstepChildExits([] { HandOverRun(); }, "faults 0 ms 400");
}
} // namespace

namespace
{
void* RealSleeper(void*)
{
    OSSleepTicks(OSMillisecondsToTicks(1));
    OSSignalSemaphore(&g_Woken);
    return nullptr;
}

// Lockstep with the real clock put back: time passes with no notification, and
// a timed wait still ends when it is due.
void RealClockRun()
{
    alarm(60); // a hang ends the child (the parent then sees no exit status 0)
    (void)OSGetTime();
    OSUseSteppedClock(false);
    OSInitSemaphore(&g_Woken, 0);
    OSThread thread;
    if (!OSCreateThread(&thread, &RealSleeper, nullptr, nullptr, 0, 16, 0))
    {
        std::exit(2);
    }
    OSResumeThread(&thread);
    OSWaitSemaphore(&g_Woken);
    OSSleepTicks(OSMillisecondsToTicks(1));
    OSJoinThread(&thread, nullptr);
    std::fprintf(stderr, "both sleeps ended\n");
    std::exit(0);
}

TEST(OSLockstep, TimedWaitsEndOnTheRealClock)
{
    ExpectLockstepChildExits([] { RealClockRun(); }, "both sleeps ended");
}
} // namespace
