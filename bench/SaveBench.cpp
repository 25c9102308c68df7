// The save library's costs, each against the floor of the same work in the
// same run.
//
// The hand-over: round trips of CardExists (the public call, the task thread's
// step posting its message, GetMessage collecting it) on a real task thread in
// lockstep virtual time, so the 5 ms sleeps of the task thread cost no wall
// time, against a bare ping-pong of two platform threads over a mutex and a
// condition variable, the least any hand-over between two threads costs. The
// real-time round trip (about 5 ms, the task thread's poll) is printed beside,
// measured in a child process on the real clock.
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchReporters.h"
#include "platform/nand/NAND.h"
#include "platform/os/OSThread.h"
#include "storage/lib/rev/REVInterface.h"
#include "storage/lib/rev/VrelmcMemory.h"
#include "tests/storage/lib/SaveFixture.h"
#include "tests/storage/lib/TestThreads.h"

namespace
{

using namespace Vrelmc;

const char16_t* NoText(int)
{
    return nullptr;
}

// The library core on a real task thread, over the host's flash folder of the
// build tree.
struct Library
{
    SaveFixture::TestAllocator allocator{131072};
    SharedMutex mutex;
    RealThread thread;
    SystemInterface system;
    REVInterface* core = nullptr;

    Library()
    {
        system.mAllocator = &allocator;
        system.mMutex = &mutex;
        system.mThread = &thread;
        system.mGetStrCallback = &NoText;
        core = static_cast<REVInterface*>(Interface::CreateInstance(system));
    }
    ~Library()
    {
        while (core != nullptr && core->Release() > 0)
        {
        }
        SetMemAllocator(nullptr);
    }

    // One request and its answer.
    bool RoundTrip()
    {
        core->CardExists(CardID{});
        for (;;)
        {
            if (Message* message = core->GetMessage(0))
            {
                const bool good = message->mMsg == LMSG_CARD_EXISTS_DONE;
                REVInterface::ReleaseMessage();
                return good;
            }
            // Lockstep: the clock moves once every thread waits; on the real
            // clock this returns at once.
            OSHostPause();
            OSYieldThread();
        }
    }
};

void Handoff(benchmark::State& state)
{
    Library library;
    if (library.core == nullptr)
    {
        state.SkipWithError("no library core");
        return;
    }
    for (auto _ : state)
    {
        for (int i = 0; i < 10000; ++i)
        {
            if (!library.RoundTrip())
            {
                state.SkipWithError("a round trip went wrong");
                return;
            }
        }
    }
}

struct PingPong
{
    OSMutex mutex;
    OSCond changed;
    int turn = 0; // 1: the partner's, 2: the caller's
    bool stop = false;
};

void* Partner(void* argument)
{
    PingPong& p = *static_cast<PingPong*>(argument);
    OSLockMutex(&p.mutex);
    for (;;)
    {
        while (p.turn != 1 && !p.stop)
            OSWaitCond(&p.changed, &p.mutex);
        if (p.stop)
            break;
        p.turn = 2;
        OSSignalCond(&p.changed);
    }
    OSUnlockMutex(&p.mutex);
    return nullptr;
}

void PingPongBaseline(benchmark::State& state)
{
    PingPong p;
    OSInitMutex(&p.mutex);
    OSInitCond(&p.changed);
    OSThread partner;
    if (!OSCreateThread(&partner, &Partner, &p, nullptr, 0, 16, 0))
    {
        state.SkipWithError("no thread");
        return;
    }
    OSResumeThread(&partner);
    for (auto _ : state)
    {
        for (int i = 0; i < 10000; ++i)
        {
            OSLockMutex(&p.mutex);
            p.turn = 1;
            OSSignalCond(&p.changed);
            while (p.turn != 2)
                OSWaitCond(&p.changed, &p.mutex);
            OSUnlockMutex(&p.mutex);
        }
    }
    OSLockMutex(&p.mutex);
    p.stop = true;
    OSSignalCond(&p.changed);
    OSUnlockMutex(&p.mutex);
    OSJoinThread(&partner, nullptr);
}

BENCHMARK(Handoff)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(PingPongBaseline)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// The round trip on the real clock, in a child process (the clock's mode is
// the process's, fixed at its first reading).
void PrintRealRoundTrip()
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0)
    {
        unsetenv("TENURA_LOCKSTEP");
        Library library;
        constexpr int kTrips = 100;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kTrips; ++i)
            library.RoundTrip();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
            kTrips;
        std::printf("real-time round trip %.2f ms (the task thread polls every 5 ms)\n", ms);
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

} // namespace

int main(int argc, char** argv)
{
    // The flash folder lies in the build tree, beside the program.
    char exe[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    const std::string folder =
        (n > 0 ? std::filesystem::path(exe).parent_path() : std::filesystem::path(".")) / "flash-save-bench";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    NANDTestSetFolder(folder.c_str());
    PrintRealRoundTrip();
    setenv("TENURA_LOCKSTEP", "1", 1);
    RecordingReporter reporter;
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    const SpeedupComparison comparisons[] = {
        {"handoff_vs_pingpong", "Handoff", "PingPongBaseline"},
    };
    PrintSpeedups(reporter, comparisons);
    NANDHostShutdown();
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
