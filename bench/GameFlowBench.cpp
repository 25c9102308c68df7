// The game-flow controller's step against the bare ticks it sends: one Process
// of the running game (the running triple, the machine run from the tick, the
// frame counter) against three SendMsg calls of the same triple with the same
// frame data. Prints ns per step, then "speedup game-flow-step X" (baseline time
// over ours; the controller's own work makes it below 1).
#include <benchmark/benchmark.h>

#include "bench/BenchReporters.h"

#include <cstdio>

#include "foundation/events/FrameworkMessages.h"
#include "foundation/loop/MainLoopLogic.h"
#include "game/GameFlowStateController.h"

namespace
{

constexpr double kMinTime = 0.2; // seconds per benchmark

GameFlowStateController* g_Controller = nullptr;

void BM_ControllerStep(benchmark::State& state)
{
    for (auto _ : state)
        g_Controller->Process();
}

void BM_BareSends(benchmark::State& state)
{
    u32 frame = 0;
    for (auto _ : state)
    {
        QXS::SendMsg(QXS::iMsgRunningPreTick);
        QXS::CMsg tick(QXS::iMsgRunningTick);
        tick.SetDataU32(frame++);
        QXS::SendMsg(tick);
        QXS::SendMsg(QXS::iMsgRunningPostTick);
    }
}

const SpeedupComparison kComparisons[] = {
    {"game-flow-step", "GameFlow/controller_step", "GameFlow/bare_three_sends"},
};

} // namespace

int main(int argc, char** argv)
{
    QXS::CEventHandler::Open(0, 0);
    QXS::MainLoop::Logic::Open();
    g_Controller = new GameFlowStateController();
    g_Controller->Initialise();
    if (!g_Controller->SetState(GAMESTATE_GAME_RUNNING, nullptr))
        return 1;
    BenchCase("GameFlow/controller_step", BM_ControllerStep, {.minTime = kMinTime});
    BenchCase("GameFlow/bare_three_sends", BM_BareSends, {.minTime = kMinTime});
    RecordingReporter reporter;
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    for (const SpeedupComparison& c : kComparisons)
    {
        const double ours = reporter.Time(c.ours);
        if (ours > 0.0)
            std::printf("%s: %.1f ns per step\n", c.ours, ours);
    }
    PrintSpeedups(reporter, kComparisons);
    return 0;
}
