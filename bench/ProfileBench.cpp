// The profile's save work against the least the same bytes cost: writing and
// reading the 24,576-byte body against two copies of it plus zlib's crc32 over
// the checksummed 24,568 bytes; the save checksum against zlib's crc32 over the
// same bytes (its complement is the same value); and grouped, compressed and
// "%1 paid %2" formatting of 10,000 values against fmt's format_to of the same
// digits.
#include <zlib.h>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/BenchReporters.h"
#include "rules/state/Locale.h"
#include "rules/state/TenuraProfileManager.h"

namespace
{

constexpr u32 kSize = TenuraProfileManager::kBodySize;

// Built on the first call and never freed, so the benchmarks share one profile: what Deserialise
// reads back in ProfileRoundTrip lands in the object the later ones serialise. The 12 wins make
// the slot differ from plain defaults.
TenuraProfileManager& Profiles()
{
    static TenuraProfileManager* s_Profiles = []
    {
        auto* profiles = new TenuraProfileManager();
        profiles->SetDefaults();
        profiles->GetSlot()->SetWins(12);
        return profiles;
    }();
    return *s_Profiles;
}

// A fixed seed gives the same 10,000 values in every run. The multiply wraps modulo 2^32; dropping
// one bit makes the number non-negative, and a further shift of 0 to 23 spreads the lengths from a
// few digits up to ten. The first step gives x = 3554416254, so x >> 1 is 1777208127, x % 24 is 6
// and the value is 27768876.
std::vector<s32> Values()
{
    std::vector<s32> values(10000);
    u32 x = 12345;
    for (s32& v : values)
    {
        x = x * 1103515245u + 12345u;
        v = static_cast<s32>(x >> 1) >> static_cast<int>(x % 24);
    }
    return values;
}
// Filled during static initialisation, so making the values is in no benchmark's time, and both
// formatting loops walk the same list.
const std::vector<s32> g_Values = Values();

void ProfileRoundTrip(benchmark::State& state)
{
    std::vector<u8> body(kSize);
    for (auto _ : state)
    {
        Profiles().Serialise(std::span<u8, kSize>(body.data(), kSize));
        // Reading back is part of the timed work. A refused body ends the benchmark with an error,
        // so a pass that failed part way is not reported as a fast one.
        if (!Profiles().Deserialise(std::span<const u8>(body)))
        {
            state.SkipWithError("the body did not read back");
            break;
        }
        benchmark::DoNotOptimize(body.data());
    }
}

// The first copy and crc stand for writing the body, the second pair for reading it. Each crc runs
// over the destination just copied, leaving out the first 8 bytes.
void CopyAndCrcTwice(benchmark::State& state)
{
    std::vector<u8> body(kSize);
    Profiles().Serialise(std::span<u8, kSize>(body.data(), kSize));
    std::vector<u8> copy(kSize);
    for (auto _ : state)
    {
        std::memcpy(copy.data(), body.data(), kSize);
        benchmark::DoNotOptimize(crc32(0, copy.data() + 8, kSize - 8));
        std::memcpy(body.data(), copy.data(), kSize);
        benchmark::DoNotOptimize(crc32(0, body.data() + 8, kSize - 8));
        benchmark::ClobberMemory();
    }
}

void CheckSum(benchmark::State& state)
{
    std::vector<u8> body(kSize);
    Profiles().Serialise(std::span<u8, kSize>(body.data(), kSize));
    const cTenuraProfile& profile = *Profiles().GetSlot();
    // Checked once, before timing: the two benchmarks are comparable only if they compute the same
    // value. The cast comes before the complement because zlib's result type can be 64 bits wide,
    // and its complement would then have high bits set that never match a u32. After SkipWithError
    // the loop below runs no pass.
    if (profile.MakeCheckSum(body.data() + 8, kSize - 8) !=
        ~static_cast<u32>(crc32(0, body.data() + 8, kSize - 8)))
        state.SkipWithError("the checksum is not zlib's complemented");
    for (auto _ : state)
        benchmark::DoNotOptimize(profile.MakeCheckSum(body.data() + 8, kSize - 8));
}

void CheckSumZlib(benchmark::State& state)
{
    std::vector<u8> body(kSize);
    Profiles().Serialise(std::span<u8, kSize>(body.data(), kSize));
    for (auto _ : state)
        benchmark::DoNotOptimize(~static_cast<u32>(crc32(0, body.data() + 8, kSize - 8)));
}

void LocaleFormats(benchmark::State& state)
{
    using namespace Tenz::Locale;
    const auto& us = g_EN_US_CountryFormatting;
    char16_t out[64];
    for (auto _ : state)
    {
        for (s32 v : g_Values)
        {
            // Three formats per value, so one iteration makes 30,000 of them. They overwrite the
            // same 64-unit buffer, whose capacity goes along with each call.
            benchmark::DoNotOptimize(us.m_pNormalNumberFormat->Format(out, 64, v));
            benchmark::DoNotOptimize(us.m_pCompressedNumberFormat->Format(out, 64, v));
            const Param params[] = {StringParam(u"Player 1"), IntParam(v)};
            benchmark::DoNotOptimize(Format(out, 64, u"%1 paid %2", std::span<const Param>(params)));
        }
        benchmark::ClobberMemory();
    }
}

void FmtFormats(benchmark::State& state)
{
    char out[64];
    for (auto _ : state)
    {
        for (s32 v : g_Values)
        {
            const s32 m = v < 0 ? -(v / 1000) : v / 1000;
            // format_to_n writes at most 63 characters and no terminator; size is the length of
            // the whole text, even if it was cut.
            benchmark::DoNotOptimize(fmt::format_to_n(out, 63, "{:L}", v).size);
            benchmark::DoNotOptimize(fmt::format_to_n(out, 63, "{}.{}K", v / 1000, m).size);
            benchmark::DoNotOptimize(fmt::format_to_n(out, 63, "{} paid {}", "Player 1", v).size);
        }
        benchmark::ClobberMemory();
    }
}

// The function names become the benchmark names, and the comparison table in main refers to them
// as strings, so a rename has to be made in both places.
BENCHMARK(ProfileRoundTrip)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.3));
BENCHMARK(CopyAndCrcTwice)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.3));
BENCHMARK(CheckSum)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.3));
BENCHMARK(CheckSumZlib)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.3));
BENCHMARK(LocaleFormats)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.3));
BENCHMARK(FmtFormats)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.3));

} // namespace

int main(int argc, char** argv)
{
    RecordingReporter reporter;
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    // Each row holds the printed name, our benchmark and its baseline. If CheckSumZlib took 2 us
    // and CheckSum 4 us, the figure would be 0.5: above 1 means ours is faster.
    const SpeedupComparison comparisons[] = {
        {"profile_roundtrip", "ProfileRoundTrip", "CopyAndCrcTwice"},
        {"checksum_vs_zlib", "CheckSum", "CheckSumZlib"},
        {"format_vs_fmt", "LocaleFormats", "FmtFormats"},
    };
    // One "speedup NAME X" line per comparison: the baseline's time over ours.
    PrintSpeedups(reporter, comparisons);
    return 0;
}
