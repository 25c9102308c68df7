// The input package against its floors in the same run:
//   poll_4_remotes: PollDevices over 119 new nunchuk records on each of four
//     remotes (the records already written by the remote library, as the
//     console's writes them ahead) against a memcpy of the same 4 x 119 x 50
//     bytes, the least any reading of the rings costs;
//   script_read: reading a 100,000-line input script against a loop that
//     only splits its lines and converts their numbers with std::from_chars.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchReporters.h"
#include "input/InputMan/InputMan.h"
#include "platform/os/OSTime.h"
#include "platform/wpad/WPAD.h"
#include "platform/wpad/WPADHost.h"

namespace
{

constexpr double kMinTime = 0.1;
constexpr int kRepetitions = 5; // medians: the machine is shared
constexpr OSTime kPeriod = kOSTimerClock / kWPADSampleRate;
constexpr s64 kNewRecords = 119;

class HeapAllocator final : public Jx::Allocator::ICoreAllocator
{
public:
    void* Alloc(u32 size, const char*, u32) override { return std::aligned_alloc(32, (size + 31) / 32 * 32); }
    void* Alloc(u32 size, const char* name, u32 flags, u32, u32) override { return Alloc(size, name, flags); }
    void Free(void* block, u32) override { std::free(block); }
};

HeapAllocator g_Allocator;
Jx::Input::InputMan* g_pMan = nullptr;
std::string g_Script;

void Step()
{
    OSAdvanceClock(kPeriod);
    g_pMan->PollDevices();
}

// Four remotes with nunchuks, sampling in format 5, their sticks and
// accelerometers moving.
void StartRemotes()
{
    OSUseSteppedClock(true);
    g_pMan = new Jx::Input::InputMan();
    g_pMan->Init(&g_Allocator);
    for (s32 chan = 0; chan < 4; ++chan)
    {
        WPADHostConnect(chan);
        WPADHostAttach(chan, WPAD_DEV_NUNCHUK);
        WPADHostPointer(chan, 100 * chan, -50 * chan);
        WPADHostEvent stick;
        stick.mKind = WPAD_EV_STICK;
        stick.mRemote = static_cast<s8>(chan);
        stick.mArgs[0] = 40;
        stick.mArgs[1] = -20;
        WPADHostPost(stick);
        WPADHostPress(chan, WPAD_BUTTON_A | WPAD_BUTTON_Z);
    }
    for (int i = 0; i < 10; ++i)
        Step();
}

void WriteAhead()
{
    OSAdvanceClock(kPeriod * kNewRecords);
    for (s32 chan = 0; chan < 4; ++chan)
        benchmark::DoNotOptimize(WPADGetLatestIndexInBuf(chan));
}

void BM_Poll(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        WriteAhead();
        state.ResumeTiming();
        g_pMan->PollDevices();
    }
}

void BM_Memcpy(benchmark::State& state)
{
    static u8 rings[4][120 * 54];
    static u8 out[4][120 * 54];
    std::memset(rings, 1, sizeof rings);
    for (auto _ : state)
    {
        state.PauseTiming();
        benchmark::ClobberMemory();
        state.ResumeTiming();
        for (u32 chan = 0; chan < 4; ++chan)
            std::memcpy(out[chan], rings[chan], kNewRecords * 50);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}

void BuildScript()
{
    const char* const events[] = {"0 down a b",         "1 up a",           "2 stick -40 100",
                                  "3 pointer -600 300", "0 accel 1 -100 7", "1 triggers 0 255",
                                  "2 connect",          "3 attach nunchuk", "0 points 10 20 8 300 400 8"};
    g_Script = "tenura-input 1\n";
    for (u32 i = 0; i < 100000; ++i)
        g_Script += std::to_string(i * 5) + " " + events[i % std::size(events)] + "\n";
}

void BM_ScriptRead(benchmark::State& state)
{
    for (auto _ : state)
    {
        WPADScriptStatus status;
        WPADScript* script = WPADHostReadScript(g_Script.data(), static_cast<u32>(g_Script.size()), &status);
        benchmark::DoNotOptimize(script);
        WPADHostFreeScript(script);
    }
}

void BM_FromChars(benchmark::State& state)
{
    for (auto _ : state)
    {
        s64 sum = 0;
        const char* p = g_Script.data();
        const char* const end = p + g_Script.size();
        while (p < end)
        {
            while (p < end && (*p == ' ' || *p == '\n'))
                ++p;
            const char* word = p;
            while (p < end && *p != ' ' && *p != '\n')
                ++p;
            s64 v = 0;
            if (word < p && (*word == '-' || (*word >= '0' && *word <= '9')))
                std::from_chars(word, p, v);
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
}

const SpeedupComparison kComparisons[] = {
    {"poll_4_remotes", "PollDevices", "memcpy"},
    {"script_read", "ReadScript", "from_chars"},
};

} // namespace

int main(int argc, char** argv)
{
    StartRemotes();
    BuildScript();
    benchmark::RegisterBenchmark("PollDevices", BM_Poll)
        ->MinTime(BenchMinTime(kMinTime))
        ->Repetitions(BenchRepetitions(kRepetitions));
    benchmark::RegisterBenchmark("memcpy", BM_Memcpy)
        ->MinTime(BenchMinTime(kMinTime))
        ->Repetitions(BenchRepetitions(kRepetitions));
    benchmark::RegisterBenchmark("ReadScript", BM_ScriptRead)
        ->MinTime(BenchMinTime(kMinTime))
        ->Repetitions(BenchRepetitions(kRepetitions));
    benchmark::RegisterBenchmark("from_chars", BM_FromChars)
        ->MinTime(BenchMinTime(kMinTime))
        ->Repetitions(BenchRepetitions(kRepetitions));
    MedianReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    // One "speedup NAME X" line per comparison: the baseline's time over ours.
    PrintSpeedups(reporter, kComparisons);
    return 0;
}
