// The message bus and the module passes against plain virtual-call loops: one
// SendMsg to a message with 8 handlers, and one load-update pass over 40 modules
// (about the number start-up leaves), each against a loop that calls the same
// objects directly. Prints ns per operation, then one ratio line
// "speedup NAME X" per comparison (baseline time over ours; above 1 means ours
// is faster).
#include <benchmark/benchmark.h>

#include "bench/BenchReporters.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "foundation/events/EventHandler.h"
#include "foundation/modules/ModuleManager.h"

namespace
{

// The counts are also written into the benchmark names and the comparison table, so a change here
// needs the same change there.
constexpr int kHandlers = 8;
constexpr int kModules = 40;
constexpr double kMinTime = 0.1; // seconds per benchmark

class CountingHandler final : public QXS::CEventHandler
{
public:
    // Adding 1 makes the sum change even when pData is null, so every delivery leaves a trace.
    void HandleEvents(QXS::CMsg& msg) override { m_Sum += reinterpret_cast<std::uintptr_t>(msg.pData) + 1; }
    std::uintptr_t m_Sum = 0;
};

class CountingModule final : public iModule
{
public:
    // Starting at 100 gives names of equal length, BenchModule100 to BenchModule139. The string is
    // a member because GetpModuleName returns a pointer into it.
    explicit CountingModule(int index) : m_Name("BenchModule" + std::to_string(100 + index)) {}
    const char* GetpModuleName() const override { return m_Name.c_str(); }
    eCallResult LoadUpdate(const cTime& time) override
    {
        m_Sum += static_cast<u32>(time.m_Ticks) + 1;
        return eCALL_SUCCESS;
    }
    std::string m_Name;
    u32 m_Sum = 0;
};

QXS::CEventId g_Msg;
std::vector<CountingHandler*> g_Handlers;
std::vector<CountingModule*> g_Modules;

// The message is registered before any handler links to it, and all modules are constructed before
// PreInit runs. The handlers and modules are never deleted; they live until the process ends.
void SetUp()
{
    QXS::CEventHandler::RegisterMsg(g_Msg, "Bench.EightHandlers", nullptr);
    for (int i = 0; i < kHandlers; ++i)
    {
        g_Handlers.push_back(new CountingHandler());
        // The last argument cycles through 0x8000, 0x8001 and 0x8002, so the eight links are
        // spread 3, 3 and 2 over three values and are not added in sorted order.
        g_Handlers.back()->LinkMsg(g_Msg, nullptr, static_cast<unsigned short>(0x8000 + i % 3));
    }
    for (int i = 0; i < kModules; ++i)
    {
        g_Modules.push_back(new CountingModule(i));
    }
    cModuleManager::GetMe()->PreInit(nullptr);
}

void BM_SendMsg(benchmark::State& state)
{
    QXS::CMsg msg(g_Msg, nullptr);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(QXS::SendMsg(msg));
    }
}

// Delivers the same message to the same handlers in creation order, through a local array that
// keeps the vector's own access out of the timed loop.
void BM_SendBaseline(benchmark::State& state)
{
    QXS::CMsg msg(g_Msg, nullptr);
    QXS::CEventHandler* handlers[kHandlers];
    for (int i = 0; i < kHandlers; ++i)
    {
        handlers[i] = g_Handlers[i];
    }
    for (auto _ : state)
    {
        for (QXS::CEventHandler* h : handlers)
        {
            // Makes the pointer opaque to the compiler, which then cannot work out the concrete
            // class and turn the virtual call into a direct or inlined one.
            benchmark::DoNotOptimize(h);
            h->HandleEvents(msg);
        }
    }
}

void BM_ModulePass(benchmark::State& state)
{
    const cTime time(160u);
    for (auto _ : state)
    {
        cModuleManager::GetMe()->LoadUpdate(time);
    }
}

// Uses the same time value as BM_ModulePass, and hides each pointer from the optimiser so that the
// virtual calls remain.
void BM_ModuleBaseline(benchmark::State& state)
{
    const cTime time(160u);
    iModule* modules[kModules];
    for (int i = 0; i < kModules; ++i)
    {
        modules[i] = g_Modules[i];
    }
    for (auto _ : state)
    {
        for (iModule* m : modules)
        {
            benchmark::DoNotOptimize(m);
            benchmark::DoNotOptimize(m->LoadUpdate(time));
        }
    }
}

// The second and third strings are lookup keys and must equal the names passed to BenchCase.
const SpeedupComparison kComparisons[] = {
    {"SendMsg_8_handlers", "SendMsg/8_handlers", "SendMsg/plain_virtual_loop"},
    {"LoadUpdate_pass_40_modules", "ModulePass/40_modules", "ModulePass/plain_virtual_loop"},
};

} // namespace

int main(int argc, char** argv)
{
    // Must come before the benchmarks run: the baselines index g_Handlers and g_Modules up to the
    // fixed counts without checking their sizes.
    SetUp();
    BenchCase("SendMsg/8_handlers", BM_SendMsg, {.minTime = kMinTime});
    BenchCase("SendMsg/plain_virtual_loop", BM_SendBaseline, {.minTime = kMinTime});
    BenchCase("ModulePass/40_modules", BM_ModulePass, {.minTime = kMinTime});
    BenchCase("ModulePass/plain_virtual_loop", BM_ModuleBaseline, {.minTime = kMinTime});

    RecordingReporter reporter;
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;

    for (const SpeedupComparison& c : kComparisons)
    {
        const double ours = reporter.Time(c.ours);
        // A benchmark with no positive time, such as one left out by a command-line filter, gets
        // no line.
        if (ours > 0.0)
            std::printf("%s: %.1f ns per op\n", c.ours, ours);
    }
    PrintSpeedups(reporter, kComparisons);
    return 0;
}
