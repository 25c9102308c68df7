#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/os/OSAlarm.h"
#include "platform/os/OSThread.h"
#include "platform/os/OSTime.h"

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
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("TENURA_LOCKSTEP", "1", 1);
    EXPECT_EXIT(LockstepRun(), ::testing::ExitedWithCode(0), "woke 50000000 alarmed 80000000");
    unsetenv("TENURA_LOCKSTEP");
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
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("TENURA_LOCKSTEP", "1", 1);
    EXPECT_EXIT(SuspendRun(), ::testing::ExitedWithCode(0), "resumed 30000000");
    unsetenv("TENURA_LOCKSTEP");
}
} // namespace
