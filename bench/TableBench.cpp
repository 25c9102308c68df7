// Complete games at the table: the fixed seed set 1-200, rule template 0,
// seats easy, medium and hard computers and one scripted human, turn cap 1000,
// played on one thread through the game module and its session, once stepping
// every frame (the reference) and once as tenura-sim plays, passing over the
// frames in which no participant has work: speedup
// table-session-vs-every-frame is the time stepping every frame over the time
// through the session, for the same games (the same turns, frames and
// results, checked).
//
// Reported per mode: complete games per second, player turns per second,
// simulated frames per second (frames passed over count as simulated), the
// share of frames stepped and mean turns per game.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "bench/BenchReporters.h"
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
    u64 checksum = 0; // of every game's turns, frames, ending, ranking and cash
    bool failed = false;
};

SetResult g_Results[2];

u64 Mix(u64 h, u64 v)
{
    return (h ^ v) * 1099511628211ull;
}

SetResult PlaySeedSet(bool skipIdle)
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
        const bool played = TableSim::PlayGame(options, g, noTrace, r);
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
    SetResult set;
    for (auto _ : state)
        set = PlaySeedSet(skipIdle);
    if (set.failed)
        state.SkipWithError("a game stalled, broke an invariant or did not start");
    g_Results[state.range(0)] = set;
    state.counters["games/s"] = static_cast<double>(set.games) / set.seconds;
    state.counters["turns/s"] = static_cast<double>(set.turns) / set.seconds;
    state.counters["frames/s"] = static_cast<double>(set.frames) / set.seconds;
}

void Print(const char* mode, const SetResult& s)
{
    std::printf(
        "%s: %.2f games/s, %.0f player turns/s, %.0f simulated frames/s (%.0f stepped/s, %.1f%% of frames "
        "stepped), %.1f turns per game, %.2f s\n",
        mode, static_cast<double>(s.games) / s.seconds, static_cast<double>(s.turns) / s.seconds,
        static_cast<double>(s.frames) / s.seconds, static_cast<double>(s.framesStepped) / s.seconds,
        s.frames != 0 ? 100.0 * static_cast<double>(s.framesStepped) / static_cast<double>(s.frames) : 0.0,
        s.games != 0 ? static_cast<double>(s.turns) / static_cast<double>(s.games) : 0.0, s.seconds);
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
    benchmark::RegisterBenchmark("TableSeedSet/session", BM_SeedSet)
        ->Arg(1)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kSecond);
    RecordingReporter reporter;
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;

    const SetResult& step = g_Results[0];
    const SetResult& session = g_Results[1];
    std::printf("seed set %d-%d, rule template %d, seats easy,medium,hard,human, turn cap %d, one thread\n",
                kFirstSeed, kFirstSeed + kNumGames - 1, kRules, kMaxTurns);
    if (step.games != 0)
    {
        std::printf("games ended %llu of %llu (the rest reached the turn cap)\n",
                    static_cast<unsigned long long>(step.ended), static_cast<unsigned long long>(step.games));
        Print("stepping every frame", step);
    }
    if (session.games != 0)
        Print("through the session", session);
    if (step.games != 0 && session.games != 0)
    {
        const bool same =
            step.checksum == session.checksum && step.turns == session.turns && step.frames == session.frames;
        std::printf("same games in both modes: %s\n", same ? "yes" : "NO");
        std::printf("player turns a second through the session: %.0f\n",
                    static_cast<double>(session.turns) / session.seconds);
        std::printf("speedup table-session-vs-every-frame %.3f\n", step.seconds / session.seconds);
    }
    std::fflush(stdout);
    return 0;
}
