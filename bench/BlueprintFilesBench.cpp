// Chapter-load cost of blueprint and placed-entity files: 1,000 'BLUP' files of
// 20 modules x 10 attributes of mixed types and 1,000 'CONT' files with
// overrides, loaded through their handlers from host memory. Baselines in the
// same run: memcpy of the same bytes, and decoding the same records into an
// unordered_map of attribute bytes per module.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/BenchReporters.h"
#include "entities/HandlerBlueprintAsset.h"
#include "entities/ManagerEntity.h"
#include "foundation/core/ByteReader.h"
#include "foundation/events/EventHandler.h"
#include "foundation/loop/MainLoopLogic.h"
#include "registration/Registration.h"
#include "tests/entities/BlueprintFileWriter.h"
#include "tests/entities/BlueprintTestTypes.h"

namespace
{

using namespace BlueprintWrite;

// Each placed file makes an entity of twenty modules; 500 of them stay well
// inside the engine's main heap while they are all loaded at once.
constexpr int kFiles = 500;
// Seconds per case; BenchCase shortens it in a brief run.
constexpr double kMinTime = 0.5;

// Entries with the same index belong together: g_Placed[i] names the blueprint in g_Blueprints[i].
// The handlers are given pointers into these images for both Init and DeInit, so the vectors must
// not change once the benchmarks run.
std::vector<Image> g_Blueprints;
std::vector<Image> g_Placed;
// Total size of both sets. It sizes the memcpy target and gives the MB/s figure, so it has to grow
// with every file added.
std::size_t g_Bytes = 0;

// Builds ten records, one of each type. Only Count and Ids depend on the seed: seed 7 gives Count
// 7 and the ids 7 and 8.
std::vector<Image> ModuleAttributes(int seed)
{
    auto pair = [](const char* e, const char* v) { return Words({Hash(e), Hash(v)}); };
    // The array's data is its element count followed by that many complete records, so the 2 must
    // match the Append calls below.
    Image ids = Words({2});
    Append(ids, Record("Id", "EntityID", Words({u32(seed)})));
    Append(ids, Record("Id", "EntityID", Words({u32(seed + 1)})));
    return {Record("Flag", "bool", Image{0, 0, 0, 1}),
            Record("Count", "S32", Words({u32(seed)})),
            Record("Speed", "FP32", Floats({1.5f})),
            Record("Target", "EntityID", Words({0x1234})),
            Record("Where", "cVector", Floats({1, 2, 3, 1})),
            Record("Kind", "HashedEnum", pair("KindOf", "KINDOF_TIMER")),
            Record("KindWords", "HashedBitSet", pair("KindOf", "KINDOF_TRIGGER")),
            Record("Ids", "array", ids),
            Record("Name", "jxstl::string", Words({20})),
            Record("Points", "cVector*", Floats({1, 2, 3, 4, 5, 6, 7, 8}))};
}

// Must run once, before the benchmarks, which only read what it leaves in the globals.
void MakeFiles()
{
    for (int i = 0; i < kFiles; ++i)
    {
        const std::string name = "Bench" + std::to_string(i);
        std::vector<ModuleRecord> modules;
        for (u32 m = 1; m <= 20; ++m)
            modules.push_back({"BlueprintModuleAllTypes", m, ModuleAttributes(i)});
        g_Blueprints.push_back(Blup(name, {}, modules));
        // The placed file refers to its blueprint by name and carries one module record, for
        // module 3, with three of the ten attributes. Its Points hold four floats where the
        // blueprint's hold eight.
        g_Placed.push_back(
            Cont("Placed" + std::to_string(i), name, {},
                 {{"BlueprintModuleAllTypes",
                   3,
                   {Record("Count", "S32", Words({7})), Record("Speed", "FP32", Floats({2.0f})),
                    Record("Points", "cVector*", Floats({9, 9, 9, 9}))}}}));
        g_Bytes += g_Blueprints.back().size() + g_Placed.back().size();
    }
}

// Each iteration handles both sets, hence the factor 2: 500 pairs make 1,000 files. kIsRate
// divides the totals by the measured time, and a MB here is 1,000,000 bytes.
void Count(benchmark::State& state)
{
    state.counters["files/s"] =
        benchmark::Counter(2.0 * kFiles * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["MB/s"] =
        benchmark::Counter(double(g_Bytes) * double(state.iterations()) / 1.0e6, benchmark::Counter::kIsRate);
}

// Times Init alone. Blueprints go in first because the placed files name them.
void BM_Load(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (Image& file : g_Blueprints)
            benchmark::DoNotOptimize(
                Entities::g_HandlerBlueprintAsset.Init(file.data(), u32(file.size()), nullptr));
        for (Image& file : g_Placed)
            benchmark::DoNotOptimize(
                Entities::g_HandlerConstructAsset.Init(file.data(), u32(file.size()), nullptr));
        // Every iteration has to unload what it loaded before the next loads the same files again.
        // The clock is stopped for that, and the placed files go before the blueprints they were
        // made from.
        state.PauseTiming();
        for (Image& file : g_Placed)
            Entities::g_HandlerConstructAsset.DeInit(file.data(), 0, nullptr);
        for (Image& file : g_Blueprints)
            Entities::g_HandlerBlueprintAsset.DeInit(file.data(), 0, nullptr);
        state.ResumeTiming();
    }
    Count(state);
}

// Copies all files end to end into one buffer. The buffer is allocated before the loop, so only
// the copying is timed.
void BM_Memcpy(benchmark::State& state)
{
    std::vector<u8> target(g_Bytes);
    for (auto _ : state)
    {
        std::size_t at = 0;
        for (const std::vector<Image>* files : {&g_Blueprints, &g_Placed})
            for (const Image& file : *files)
            {
                std::memcpy(target.data() + at, file.data(), file.size());
                at += file.size();
            }
        // Makes the copied bytes count as used; otherwise the compiler could remove the copies.
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    Count(state);
}

// The same records decoded into one map of attribute bytes per module.
using ModuleMap = std::unordered_map<u32, std::vector<u8>>;

// Reads a module count and then the modules, adding one map to out for each. Both loops also test
// r.ok(), so a failed read ends them instead of letting a bad count run on. Answers whether the
// reader was still good at the end.
bool DecodeModules(Bytes::ByteReader& r, std::vector<ModuleMap>& out)
{
    const u32 count = r.be32();
    for (u32 m = 0; m < count && r.ok(); ++m)
    {
        // A module's header takes 20 bytes: 12 skipped, one unused word and the attribute count.
        r.skip(12);
        r.be32();
        const u32 attributes = r.be32();
        // This reference is valid only until the next emplace_back, which may move the maps; it is
        // used within this pass alone.
        ModuleMap& map = out.emplace_back();
        for (u32 a = 0; a < attributes && r.ok(); ++a)
        {
            const u32 name = r.be32();
            const u32 size = r.be32();
            r.be32();
            const std::span<const u8> data = r.bytes(size);
            // Copies the bytes, so the map does not depend on the file image. A repeated name
            // replaces the earlier value.
            map[name].assign(data.begin(), data.end());
        }
    }
    return r.ok();
}

// Passes a zero-terminated text padded to a multiple of four bytes, counting the terminator: 6
// characters take 8 bytes, and 8 take 12. Without a terminator the rest of the file counts as the
// text.
void SkipText(Bytes::ByteReader& r)
{
    const std::span<const u8> rest = r.data().subspan(r.tell());
    const void* nul = std::memchr(rest.data(), 0, rest.size());
    const std::size_t length =
        nul != nullptr ? std::size_t(static_cast<const u8*>(nul) - rest.data()) : rest.size();
    r.skip((length + 4) / 4 * 4);
}

void BM_DecodeToMaps(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::vector<ModuleMap> modules;
        // Room for 20 modules from each blueprint and one from each placed file, 10,500 in all, so
        // the vector never has to grow.
        modules.reserve(kFiles * 21);
        for (const std::vector<Image>* files : {&g_Blueprints, &g_Placed})
            for (const Image& file : *files)
            {
                Bytes::ByteReader r(file.data(), file.size());
                r.skip(20);
                SkipText(r);
                // The address of the vector tells which format is being read: a placed file has a
                // second text, its blueprint's name, after its own.
                if (files == &g_Placed)
                    SkipText(r);
                r.skip(12 + 64);
                const u32 records = r.be32();
                // Steps over the records ahead of the modules without decoding them. Each is a
                // word, a size word, one more word and then that many bytes of data, so after the
                // size the reader moves on by size + 4.
                for (u32 i = 0; i < records && r.ok(); ++i)
                {
                    r.skip(4);
                    r.skip(r.be32() + 4);
                }
                benchmark::DoNotOptimize(DecodeModules(r, modules));
            }
        benchmark::DoNotOptimize(modules.data());
    }
    Count(state);
}

} // namespace

int main(int argc, char** argv)
{
    // The types must be registered and linked before the index is built over them, and the event
    // handler, main loop and entity manager are opened before any file is loaded.
    Registration::RegisterAll();
    BlueprintTestTypes::LinkBlueprintTestTypes();
    Entities::InfoBlueprintModule::BuildIndex(); // as the end of registration does
    QXS::CEventHandler::Open(0, 0);
    QXS::MainLoop::Logic::Open();
    Entities::ManagerEntity manager;
    manager.Init();
    MakeFiles();

    // These calls only register the cases; they run in RunRegisteredBenchmarks. All three share
    // one time unit, as the ratios below divide their recorded times directly.
    BenchCase("Load/blup_and_cont", BM_Load, {.unit = benchmark::kMillisecond, .minTime = kMinTime});
    BenchCase("Baseline/memcpy", BM_Memcpy, {.unit = benchmark::kMillisecond, .minTime = kMinTime});
    BenchCase("Baseline/decode_to_maps", BM_DecodeToMaps,
              {.unit = benchmark::kMillisecond, .minTime = kMinTime});

    RecordingReporter reporter;
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    // Time answers 0 for a case that did not run, for instance when a command-line filter left it
    // out. The ratios are then not printed, which also avoids dividing by zero.
    const double ours = reporter.Time("Load/blup_and_cont");
    if (ours > 0.0)
    {
        std::printf("speedup blueprint_files_vs_memcpy %.3f\n", reporter.Time("Baseline/memcpy") / ours);
        std::printf("speedup blueprint_files_vs_decode_to_maps %.3f\n",
                    reporter.Time("Baseline/decode_to_maps") / ours);
    }
    std::fflush(stdout);
    manager.DeInit();
    return 0;
}
