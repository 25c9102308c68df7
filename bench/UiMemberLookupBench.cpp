// Member look-up of the UI runtime: findChild on objects of 8, 64 and 1024
// members, half hits (names in another letter case) and half misses, against
// std::unordered_map<std::string, void*> with a case-folding hash. Both sides
// compute the key's hash on every look-up.
#include <cctype>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/BenchReporters.h"
#include "tests/uiruntime/RecordingHost.h"
#include "uiruntime/KyvValue/KyvObject.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"

namespace
{
// Times the same 256 probe names against a script object and a standard map, both filled with
// member0, member1 and so on. Probe supplies the names and FoldHash and FoldEqual give the map the
// case-blind matching that the upper-case hits need. Filling and probe building happen before the
// timed loops. ArgReporter keeps each run's time under its full name, and main reads those names
// back to print the times per size and one overall ratio.
struct FoldHash
{
    std::size_t operator()(const std::string& s) const
    {
        std::size_t h = 1469598103934665603ull;
        for (unsigned char c : s)
            h = (h ^ static_cast<unsigned char>(std::tolower(c))) * 1099511628211ull;
        return h;
    }
};
// Must agree with FoldHash: names that compare equal here have to hash alike, or the map would
// search the wrong bucket.
struct FoldEqual
{
    bool operator()(const std::string& a, const std::string& b) const
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) !=
                std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    }
};

std::string Member(int i)
{
    std::string s = "member";
    s += std::to_string(i);
    return s;
}
// Hits in upper case, misses of a name no object holds.
std::string Probe(int i, int members)
{
    if (i % 2 == 0)
    {
        // For 8 members, probe 10 asks for 10 / 2 * 7 % 8 = 3, that is MEMBER3. As 7 shares no
        // factor with 8, 64 or 1024, the 128 hits spread evenly: 16 on each of 8 members, 2 on
        // each of 64, and 128 different ones of 1024.
        std::string s = Member((i / 2 * 7) % members);
        for (char& c : s)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }
    std::string s = "absent";
    s += std::to_string(i);
    return s;
}

constexpr int kProbes = 256;

void BM_FindChild(benchmark::State& state)
{
    const int members = static_cast<int>(state.range(0));
    KyvObject* o = KyvObject::Create();
    // The benchmark's own reference, taken before the first release of deferred values (at i = 0)
    // and given up after the timed loop.
    o->AddRef();
    for (int i = 0; i < members; ++i)
    {
        const JxStringC name(Member(i).c_str());
        o->Set(&name, KyvInteger::Create(i));
        // Deferred values are released in batches while filling, so that at most 128 additions
        // pass between releases.
        if (i % 128 == 0)
            KyvReleaseDeferredValues();
    }
    KyvReleaseDeferredValues();
    std::vector<JxStringC> probes;
    for (int i = 0; i < kProbes; ++i)
        probes.emplace_back(Probe(i, members).c_str());
    long hits = 0;
    for (auto _ : state)
    {
        for (JxStringC& key : probes)
        {
            // The cached hash is dropped so that every look-up hashes the key.
            const_cast<StringDataC*>(key.Data())->m_uHash = 0;
            hits += o->findChild(&key) != nullptr;
        }
    }
    // Keeps the compiler from dropping look-ups whose count nobody reads.
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * kProbes);
    o->Release();
    KyvReleaseDeferredValues();
}

void BM_UnorderedMap(benchmark::State& state)
{
    const int members = static_cast<int>(state.range(0));
    std::unordered_map<std::string, void*, FoldHash, FoldEqual> map;
    // The stored pointer is a mere non-null filler; only the presence of the key is tested.
    for (int i = 0; i < members; ++i)
        map.emplace(Member(i), &map);
    std::vector<std::string> probes;
    for (int i = 0; i < kProbes; ++i)
        probes.push_back(Probe(i, members));
    long hits = 0;
    for (auto _ : state)
        for (const std::string& key : probes)
            hits += map.find(key) != map.end();
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * kProbes);
}

// The argument becomes part of the run's name, as in "BM_FindChild/64", which main rebuilds; a
// size changed here must be changed in its list too.
BENCHMARK(BM_FindChild)->Arg(8)->Arg(64)->Arg(1024);
BENCHMARK(BM_UnorderedMap)->Arg(8)->Arg(64)->Arg(1024);

class ArgReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Failed runs leave no entry. Should a name be reported twice, the later time wins.
        for (const Run& r : runs)
            if (!r.error_occurred)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};
} // namespace

int main(int argc, char** argv)
{
    if (!StartRuntime())
        return 1;
    RecordingHost::Get().bKeepLogs = false;
    ArgReporter reporter;
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    double ours = 0, theirs = 0;
    for (const char* arg : {"8", "64", "1024"})
    {
        // Indexing the map with an unknown name yields 0, so a size that was filtered out or
        // failed prints no line.
        const double a = reporter.times["BM_FindChild/" + std::string(arg)];
        const double b = reporter.times["BM_UnorderedMap/" + std::string(arg)];
        if (a > 0 && b > 0)
            std::printf("members %s: findChild %.1f ns, unordered_map %.1f ns per %d look-ups\n", arg, a, b,
                        kProbes);
        // The final figure divides summed times, not averaged ratios, so the slower sizes weigh
        // more. Above 1 means findChild took less time in total.
        ours += a;
        theirs += b;
    }
    if (ours > 0)
        std::printf("speedup member-lookup-vs-unordered-map %.3f\n", theirs / ours);
    StopRuntime();
    return 0;
}
