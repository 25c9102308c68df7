// Console reporters that also keep the times the benchmarks compare in their
// closing "speedup NAME X" lines.
#pragma once

#include <benchmark/benchmark.h>

#include "platform/os/OSHost.h"

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A brief run (TENURA_BENCH_BRIEF=1, as scripts/test makes it): every benchmark
// runs a moment and once, so that a run shows each one ends and prints its
// lines; its figures then mean nothing.
inline bool BenchBrief()
{
    static const bool s_bBrief = OSHostSettingOn("TENURA_BENCH_BRIEF");
    return s_bBrief;
}
// A benchmark's least time (seconds), repetitions and count of operations.
inline double BenchMinTime(double seconds)
{
    return BenchBrief() ? 0.001 : seconds;
}
inline int BenchRepetitions(int repetitions)
{
    return BenchBrief() ? 1 : repetitions;
}
template <typename T> T BenchOps(T ops)
{
    return BenchBrief() ? (ops / 1000 > 0 ? ops / 1000 : 1) : ops;
}

// How one case runs: its time unit, least time (seconds) and repetitions, the
// last two cut short in a brief run. A case names only what it sets (every
// member has its default, so no warning asks for the rest); what it leaves out
// is the library's and the command line's to choose.
struct BenchSettings
{
    std::optional<benchmark::TimeUnit> unit = std::nullopt;
    double minTime = 0.0;
    int repetitions = 0;
};

// Registers one case; the caller may go on to set what else it needs
// (->Arg(), ->UseRealTime(), ->ReportAggregatesOnly(), ...).
template <typename Fn>
benchmark::internal::Benchmark* BenchCase(const std::string& name, Fn&& fn, const BenchSettings& settings)
{
    benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(name.c_str(), std::forward<Fn>(fn));
    if (settings.unit)
        b->Unit(*settings.unit);
    if (settings.minTime > 0.0)
        b->MinTime(BenchMinTime(settings.minTime));
    if (settings.repetitions > 0)
        b->Repetitions(BenchRepetitions(settings.repetitions));
    return b;
}

// Keeps each benchmark's real time, in its own time unit, from its last run.
class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    explicit RecordingReporter(OutputOptions options = OO_Tabular) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (!r.error_occurred)
                m_Times[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    double Time(const std::string& name) const
    {
        const auto it = m_Times.find(name);
        return it == m_Times.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> m_Times;
};

// One closing line: "speedup name X", X = the baseline's time over ours.
struct SpeedupComparison
{
    const char* name;
    const char* ours;
    const char* baseline;
};

// The reporter answers Time(name) in one unit for both sides.
template <typename Reporter, size_t N>
void PrintSpeedups(const Reporter& reporter, const SpeedupComparison (&comparisons)[N])
{
    for (const SpeedupComparison& c : comparisons)
    {
        const double ours = reporter.Time(c.ours);
        const double base = reporter.Time(c.baseline);
        if (ours > 0.0 && base > 0.0)
            std::printf("speedup %s %.3f\n", c.name, base / ours);
    }
    std::fflush(stdout);
}

// Runs the registered benchmarks through the reporter; false (and nothing run)
// when the command line holds arguments the library does not know.
inline bool RunRegisteredBenchmarks(int& argc, char** argv, benchmark::BenchmarkReporter& reporter)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}

// Keeps the median real time of repeated benchmarks in nanoseconds, per
// operation when the benchmark sets an "ops" counter.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    explicit MedianReporter(OutputOptions options = OO_Defaults) : ConsoleReporter(options) {}

    std::map<std::string, double> mNs;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        // The median of the repetitions; a single run (a brief run) stands for
        // its own median.
        for (const Run& run : runs)
        {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && runs.size() == 1;
            if (median || single)
            {
                const auto ops = run.counters.find("ops");
                const double n = ops != run.counters.end() ? ops->second.value : 1.0;
                mNs[run.run_name.function_name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9 / n;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double Ns(const std::string& name) const
    {
        const auto it = mNs.find(name);
        return it == mNs.end() ? 0.0 : it->second;
    }
    double Time(const std::string& name) const { return Ns(name); }
};
