// The main loop's steps with the program's full start-up set of modules and
// message handlers: one simulation step (the clocks' step, then the logic step:
// the tick messages, every handler they reach and the module passes they run)
// and one render step (the render region, the render messages and the module
// render passes). Prints ns per step; these are the baseline later subsystems
// are held to as they fill the modules in.
#include <benchmark/benchmark.h>

#include "bench/BenchReporters.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>

#include "foundation/loop/Clocks.h"
#include "platform/os/OSTime.h"
#include "platform/vi/VI.h"
#include "startup/MainLoop.h"
#include "startup/StartUp.h"

namespace
{

constexpr double kMinTime = 0.2; // seconds per benchmark

void StartProgram()
{
    char disc[] = "/tmp/tenura-bench-disc-XXXXXX";
    if (mkdtemp(disc) != nullptr)
    {
        setenv("TENURA_DISC", disc, 1);
    }
    unsetenv("TENURA_FRAMES");
    unsetenv("TENURA_TRACE");
    // The start-up waits for retraces (the screen's set-up), so it runs on the
    // real clock; the stepped clock then keeps the retrace and timer alarms
    // quiet while the steps are measured.
    QXS::StartUp::Main(0, nullptr);
    OSUseSteppedClock(true);
}

// Two display refreshes: a render step's share of the retraces. The scene
// shows its frames at retraces, so each render step steps the clock over them.
OSTime RenderRefreshes()
{
    const OSTime refresh = VIGetTvFormat() == VI_PAL ? kOSTimerClock / 50 : kOSTimerClock * 1001 / 60000;
    return 2 * refresh;
}

void BM_SimulationStep(benchmark::State& state)
{
    u32 ticks = 0;
    for (auto _ : state)
    {
        ticks += 160;
        const cTime t(ticks);
        KESTRA::Clocks::SimUpdate(t);
        gLoopDispatch.SimUpdate(t);
    }
}

void BM_RenderStep(benchmark::State& state)
{
    u32 ticks = 0;
    const OSTime refreshes = RenderRefreshes();
    for (auto _ : state)
    {
        OSAdvanceClock(refreshes);
        ticks += 133;
        const cTime t(ticks);
        KESTRA::Clocks::RenderUpdate(t);
        gLoopDispatch.RenderUpdate(t);
    }
}

} // namespace

int main(int argc, char** argv)
{
    StartProgram();
    BenchCase("BM_SimulationStep", BM_SimulationStep, {.minTime = kMinTime});
    BenchCase("BM_RenderStep", BM_RenderStep, {.minTime = kMinTime});
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter(benchmark::ConsoleReporter::OO_Defaults);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("ns per simulation step: %.1f\n", reporter.Time("BM_SimulationStep"));
    std::printf("ns per render step: %.1f\n", reporter.Time("BM_RenderStep"));
    // No other program runs these steps: each is held to the game time it
    // advances (160 and 133 ticks of 4000 a second), the real-time budget.
    constexpr double kSimulationBudgetNs = 160.0 / cTime::kTicksPerSecond * 1e9;
    constexpr double kRenderBudgetNs = 133.0 / cTime::kTicksPerSecond * 1e9;
    if (reporter.Time("BM_SimulationStep") > 0)
        std::printf("speedup simulation_step_vs_its_40ms_budget %.1f\n",
                    kSimulationBudgetNs / reporter.Time("BM_SimulationStep"));
    if (reporter.Time("BM_RenderStep") > 0)
        std::printf("speedup render_step_vs_its_33ms_budget %.1f\n",
                    kRenderBudgetNs / reporter.Time("BM_RenderStep"));
    std::fflush(stdout);
    // The program's services are never torn down.
    _exit(0);
}
