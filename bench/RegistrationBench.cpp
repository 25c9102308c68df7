// Start-up registration and the reflection look-ups, each against a baseline on
// the same data in the same run: registration against hashing the same names in
// a flat loop, enumerator and attribute look-ups against std::unordered_map.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/BenchReporters.h"
#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/Enums/InfoEnums.h"
#include "foundation/core/ElfHash.h"
#include "registration/Registration.h"
#include "registration/RegistrationTables.h"

namespace
{

using ELFHASH::BuildHash;

constexpr double kMinTime = 0.2;
// The case name "GetVarOffset/143_rows" and its speedup label spell this count out as text, so a
// change here has to be repeated there.
constexpr u32 kAttributeRows = 143;

// Borrowed pointers into the registration tables; nothing here owns or copies the characters.
std::vector<const char*> g_Names;         // every name registration hashes
std::vector<std::pair<u32, u32>> g_Pairs; // (enumeration, enumerator) hashes
std::unordered_map<u32, std::unordered_map<u32, s32>> g_ValueMap;
// Owns the characters that the name pointers in g_Rows refer to, so it must stay unchanged for as
// long as the rows are in use.
std::vector<std::string> g_AttributeNames;
std::vector<Entities::MetaBlueprintModuleVar> g_Rows;
std::vector<u32> g_AttributeHashes;
std::unordered_map<u32, u32> g_OffsetMap;
// Built over g_Rows.data(), so g_Rows must not grow once this is set.
Entities::InfoBlueprintModule* g_pModule = nullptr;

// Fills every global the cases read, so it has to run before any of them. Registration comes
// first, the synthetic attribute module next, and both indexes are built last so that they cover
// everything registered by then.
void SetUp()
{
    Registration::RegisterAll();
    for (u32 unit = 0; unit < Registration::kUnitCount; ++unit)
    {
        for (const Registration::EnumTable& table : Registration::AllUnits()[unit]->m_Enums)
        {
            g_Names.push_back(table.m_Name);
            const u32 enumHash = BuildHash(table.m_Name);
            for (u32 i = 0; i < table.m_Count; ++i)
            {
                g_Names.push_back(table.m_pNames[i].m_pName);
                const u32 valueHash = BuildHash(table.m_pNames[i].m_pName);
                g_Pairs.emplace_back(enumHash, valueHash);
                // The expected value is the enumerator's position in its table. Should two names
                // in one enumeration hash alike, emplace keeps the first position, while g_Pairs
                // still lists both.
                g_ValueMap[enumHash].emplace(valueHash, static_cast<s32>(i));
            }
        }
        for (const Registration::PropertyTable& table : Registration::AllUnits()[unit]->m_PropertyTables)
        {
            g_Names.push_back(table.m_GetName);
            g_Names.push_back(table.m_SetName);
            for (u32 i = 0; i < table.m_Count; ++i)
                g_Names.push_back(table.m_pNames[i]);
        }
    }
    // All the strings are made before any c_str() is taken. Growing the vector moves its strings,
    // and a short one that stores its characters inside itself would leave the row's pointer
    // dangling.
    for (u32 i = 0; i < kAttributeRows; ++i)
        g_AttributeNames.push_back("PhaseAttribute" + std::to_string(i));
    for (u32 i = 0; i < kAttributeRows; ++i)
    {
        const u32 hash = BuildHash(g_AttributeNames[i].c_str());
        // Offsets start at 16 and step by 4: row 0 gets 16, row 1 gets 20 and row 142 gets 584.
        // The map below receives the same figures.
        g_Rows.push_back({g_AttributeNames[i].c_str(), hash, 16 + 4 * i, 4, "S32"});
        g_AttributeHashes.push_back(hash);
        g_OffsetMap.emplace(hash, 16 + 4 * i);
    }
    // Closing row, with an empty name and kNoOffset: the constructor below receives a pointer and
    // no row count. It is added before data() is taken because push_back may reallocate.
    g_Rows.push_back({"", 0, Entities::kNoOffset, 0, ""});
    g_pModule =
        new Entities::InfoBlueprintModule(BuildHash("BlueprintModuleBench"), nullptr, nullptr, g_Rows.data());
    InfoEnums::BuildIndex();
    Entities::InfoBlueprintModule::BuildIndex();
}

void BM_RegisterAll(benchmark::State& state)
{
    for (auto _ : state)
    {
        // Both list heads are emptied so that each iteration registers from nothing instead of on
        // top of the previous one. The units are then called by hand, so a new unit needs a line
        // here, whereas SetUp follows kUnitCount.
        g_InfoEnums = nullptr;
        Entities::g_InfoBlueprintModule = nullptr;
        Registration::RegisterUnit1();
        Registration::RegisterUnit2();
        Registration::RegisterUnit3();
        Registration::RegisterUnit4();
        Registration::RegisterUnit5();
        Registration::RegisterUnit6();
        Registration::RegisterUnit7();
        Registration::RegisterUnit8();
        Registration::RegisterUnit9();
        InfoEnums::BuildIndex();
        Entities::InfoBlueprintModule::BuildIndex();
        benchmark::DoNotOptimize(g_InfoEnums);
    }
}

void BM_HashNames(benchmark::State& state)
{
    for (auto _ : state)
    {
        u32 sum = 0;
        for (const char* name : g_Names)
            sum += BuildHash(name);
        // Keeps the sum observable; otherwise the compiler could drop the whole loop.
        benchmark::DoNotOptimize(sum);
    }
}

void BM_GetValue(benchmark::State& state)
{
    for (auto _ : state)
    {
        s32 sum = 0;
        for (const auto& [enumHash, valueHash] : g_Pairs)
            sum += InfoEnums::GetValue(enumHash, valueHash);
        benchmark::DoNotOptimize(sum);
    }
    // Look-ups in one iteration, reported as a plain number, not a rate; dividing the iteration
    // time by it gives the cost of one.
    state.counters["ops"] = static_cast<double>(g_Pairs.size());
}

void BM_GetValueMap(benchmark::State& state)
{
    for (auto _ : state)
    {
        s32 sum = 0;
        for (const auto& [enumHash, valueHash] : g_Pairs)
        {
            // SetUp put every pair into the map, so neither miss branch is taken; they stand for
            // the checks a map look-up needs anyway.
            const auto e = g_ValueMap.find(enumHash);
            if (e == g_ValueMap.end())
                continue;
            const auto v = e->second.find(valueHash);
            sum += v == e->second.end() ? -1 : v->second;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ops"] = static_cast<double>(g_Pairs.size());
}

void BM_GetVarOffset(benchmark::State& state)
{
    for (auto _ : state)
    {
        s32 sum = 0;
        for (const u32 hash : g_AttributeHashes)
            sum += g_pModule->GetVarOffset(hash);
        benchmark::DoNotOptimize(sum);
    }
}

void BM_GetVarOffsetMap(benchmark::State& state)
{
    for (auto _ : state)
    {
        s32 sum = 0;
        for (const u32 hash : g_AttributeHashes)
        {
            const auto it = g_OffsetMap.find(hash);
            sum += it == g_OffsetMap.end() ? -1 : static_cast<s32>(it->second);
        }
        benchmark::DoNotOptimize(sum);
    }
}

// One "speedup NAME X" line per comparison, after the run: the same-run
// baseline's time over ours (above 1 means ours is faster).
const SpeedupComparison kComparisons[] = {
    {"RegisterAll", "RegisterAll", "HashNames/flat_loop"},
    {"GetValue_every_enumerator", "GetValue/every_enumerator", "GetValue/unordered_map"},
    {"GetVarOffset_143_rows", "GetVarOffset/143_rows", "GetVarOffset/unordered_map"},
};

} // namespace

int main(int argc, char** argv)
{
    SetUp();
    BenchCase("GetValue/every_enumerator", BM_GetValue, {.minTime = kMinTime});
    BenchCase("GetValue/unordered_map", BM_GetValueMap, {.minTime = kMinTime});
    BenchCase("GetVarOffset/143_rows", BM_GetVarOffset, {.minTime = kMinTime});
    BenchCase("GetVarOffset/unordered_map", BM_GetVarOffsetMap, {.minTime = kMinTime});
    // Last: it re-registers the units, which unlinks the attribute table above.
    BenchCase("RegisterAll", BM_RegisterAll, {.minTime = kMinTime});
    // Reads only g_Names, so the lists RegisterAll rebuilt just before do not affect it.
    BenchCase("HashNames/flat_loop", BM_HashNames, {.minTime = kMinTime});

    RecordingReporter reporter;
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;

    // Finds the timings by case name, so the strings in kComparisons must match those given to
    // BenchCase.
    PrintSpeedups(reporter, kComparisons);
    return 0;
}
