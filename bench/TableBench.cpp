// Complete games at the table: the fixed seed set 1-200, rule template 0,
// seats easy, medium and hard computers and one scripted human, turn cap 1000,
// played on one thread, by the baseline loop that calls the router, dealer,
// simulator and clients itself (table/TableBaseline.h) once stepping every frame and
// once skipping idle frames (which leaves every game as it is, packet for
// packet), and through the game module (its set-up, the engine's modules, the
// board scene, its router step and tear-down) skipping idle frames as
// tenura-sim plays: speedup table-module-path is the baseline loop's time over
// the module path's, for the same games (the same turns and frames, checked).
//
// Reported per mode: complete games per second, player turns per second,
// simulated frames per second (skipped frames count as simulated), mean turns
// per game and, on the baseline loop, the share of the time spent in computer
// trading (the computer seats' client steps that receive a trade check or
// answer a trade offer).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "bench/BenchReporters.h"
#include "bench/table/TableBaseline.h"
#include "tools/TableGame.h"

namespace
{

constexpr s32 kFirstSeed = 1;
constexpr s32 kNumGames = 200;
constexpr s32 kRules = 0;
constexpr s32 kMaxTurns = 1000;

struct SetResult
{
    double seconds = 0.0;
    u64 games = 0;
    u64 ended = 0;
    u64 turns = 0;
    u64 frames = 0;
    u64 framesStepped = 0;
    double tradeSeconds = 0.0;
    u64 checksum = 0; // of every game's turns, ending, ranking and cash
    bool failed = false;
};

SetResult g_Results[3];

u64 Mix(u64 h, u64 v)
{
    return (h ^ v) * 1099511628211ull;
}

SetResult PlaySeedSet(bool skipIdle, bool modulePath)
{
    TableSim::GameOptions options;
    options.seed = kFirstSeed;
    options.seats = {"easy", "medium", "hard", "human"};
    options.rules = kRules;
    options.maxTurns = kMaxTurns;
    options.skipIdle = skipIdle;
    TableSim::GameTrace noTrace;
    SetResult set;
    set.checksum = 14695981039346656037ull;
    const auto start = std::chrono::steady_clock::now();
    for (s32 g = 0; g < kNumGames; ++g)
    {
        TableSim::GameResult r;
        bool played = false;
        if (modulePath)
        {
            played = TableSim::PlayGame(options, g, noTrace, r);
        }
        else
        {
            // The computer seats' trading is timed where the baseline steps each
            // client.
            TableBench::TableBaseline baseline;
            played = TableSim::PlayGame(options, g, noTrace, r, baseline);
            set.tradeSeconds += baseline.GetTradeSeconds();
        }
        if (!played || r.stalled || r.invariantFailures != 0)
            set.failed = true;
        ++set.games;
        set.ended += r.ending != "turn-cap" && r.ending != "stall" ? 1 : 0;
        set.turns += r.turns;
        set.frames += r.frames;
        set.framesStepped += r.framesStepped;
        set.checksum = Mix(set.checksum, r.turns);
        set.checksum = Mix(set.checksum, r.frames);
        set.checksum = Mix(set.checksum, r.ending.size());
        for (s32 seat : r.ranking)
            set.checksum = Mix(set.checksum, static_cast<u64>(seat));
        for (s32 cash : r.cash)
            set.checksum = Mix(set.checksum, static_cast<u64>(static_cast<u32>(cash)));
    }
    set.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return set;
}

void BM_SeedSet(benchmark::State& state)
{
    const bool skipIdle = state.range(0) != 0;
    const bool modulePath = state.range(0) == 2;
    SetResult set;
    for (auto _ : state)
        set = PlaySeedSet(skipIdle, modulePath);
    if (set.failed)
        state.SkipWithError("a game stalled, broke an invariant or did not start");
    g_Results[state.range(0)] = set;
    state.counters["games/s"] = static_cast<double>(set.games) / set.seconds;
    state.counters["turns/s"] = static_cast<double>(set.turns) / set.seconds;
    state.counters["frames/s"] = static_cast<double>(set.frames) / set.seconds;
    if (!modulePath)
        state.counters["trade_share"] = set.tradeSeconds / set.seconds;
}

// The trading share is known only where the baseline loop times it.
void Print(const char* mode, const SetResult& s, bool tradeTimed)
{
    char trading[64] = "";
    if (tradeTimed)
        std::snprintf(trading, sizeof(trading), ", %.1f%% of the time in computer trading",
                      100.0 * s.tradeSeconds / s.seconds);
    std::printf(
        "%s: %.2f games/s, %.0f player turns/s, %.0f simulated frames/s (%.0f stepped/s, %.1f%% of frames "
        "stepped), %.1f turns per game%s, %.2f s\n",
        mode, static_cast<double>(s.games) / s.seconds, static_cast<double>(s.turns) / s.seconds,
        static_cast<double>(s.frames) / s.seconds, static_cast<double>(s.framesStepped) / s.seconds,
        s.frames != 0 ? 100.0 * static_cast<double>(s.framesStepped) / static_cast<double>(s.frames) : 0.0,
        s.games != 0 ? static_cast<double>(s.turns) / static_cast<double>(s.games) : 0.0, trading, s.seconds);
}

} // namespace

int main(int argc, char** argv)
{
    TableSim::TableServices services;
    benchmark::RegisterBenchmark("TableSeedSet/step_every_frame", BM_SeedSet)
        ->Arg(0)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("TableSeedSet/skip_idle", BM_SeedSet)
        ->Arg(1)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("TableSeedSet/module_path", BM_SeedSet)
        ->Arg(2)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kSecond);
    RecordingReporter reporter;
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;

    const SetResult& step = g_Results[0];
    const SetResult& skip = g_Results[1];
    const SetResult& module = g_Results[2];
    std::printf("seed set %d-%d, rule template %d, seats easy,medium,hard,human, turn cap %d, one thread\n",
                kFirstSeed, kFirstSeed + kNumGames - 1, kRules, kMaxTurns);
    if (step.games != 0)
    {
        std::printf("games ended %llu of %llu (the rest reached the turn cap)\n",
                    static_cast<unsigned long long>(step.ended), static_cast<unsigned long long>(step.games));
        Print("stepping every frame", step, true);
    }
    if (skip.games != 0)
        Print("skipping idle frames", skip, true);
    if (step.games != 0 && skip.games != 0)
    {
        std::printf("same games in both modes: %s\n", step.checksum == skip.checksum ? "yes" : "NO");
        std::printf("speedup skip-idle %.3f\n", step.seconds / skip.seconds);
    }
    if (module.games != 0)
        Print("through the game module", module, false);
    if (skip.games != 0 && module.games != 0)
    {
        const bool same = skip.checksum == module.checksum && skip.turns == module.turns &&
                          skip.frames == module.frames && skip.framesStepped == module.framesStepped;
        std::printf("same games through the game module: %s\n", same ? "yes" : "NO");
        if (!same)
            std::printf(
                "the baseline loop and the game module played different games: turns %llu and %llu, "
                "frames %llu and %llu, stepped %llu and %llu\n",
                static_cast<unsigned long long>(skip.turns), static_cast<unsigned long long>(module.turns),
                static_cast<unsigned long long>(skip.frames), static_cast<unsigned long long>(module.frames),
                static_cast<unsigned long long>(skip.framesStepped),
                static_cast<unsigned long long>(module.framesStepped));
        std::printf("speedup table-module-path %.3f\n", skip.seconds / module.seconds);
    }
    std::fflush(stdout);
    return 0;
}
