// The script machine against Lua 5.4 and plain C++: a counting loop, calls of a
// native from a loop, and the loader against memcpy.
//
// Prints "speedup vm-loop-vs-lua X" and "speedup native-call-vs-lua X" (Lua's
// time over ours), the C++ floors, and the loader's MB/s.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Times three versions of the same counting loop and of the same native call, then a load of many
// scripts against a plain copy of their bytes. The script versions are assembled from text by
// LoopText and LoadScript and run by RunScript, the Lua ones go through RunLua, and all the native
// calls add 3 and 4. main registers AddNative before any script naming it is loaded, and turns the
// measured times into rates and ratios at the end. Lua's headers are included with C linkage so
// that the names match a library built as C.
extern "C"
{
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "bench/BenchReporters.h"
#include "script/IScriptServices.h"
#include "script/IntrinsicInfo.h"
#include "script/ScriptKilnish.h"
#include "tools/writers/ScriptAssembler.h"
#include "tools/writers/ScriptTableServices.h"

namespace
{

using namespace Script;

constexpr s32 kLoopRounds = 10000000;
constexpr s32 kCalls = 1000000;
constexpr double kMinTime = 0.5;

// Shared by every script made here, so what loading puts into it outlives the scripts themselves.
ScriptTableServices s_World;

std::unique_ptr<ScriptKilnish> LoadScript(const std::string& text)
{
    std::vector<u8> bytes;
    std::string error;
    if (!AssembleScript(text, bytes, &error))
    {
        std::fprintf(stderr, "ScriptVmBench: %s\n", error.c_str());
        std::abort();
    }
    auto script = std::make_unique<ScriptKilnish>(s_World);
    script->Load(bytes.data(), static_cast<u32>(bytes.size()));
    return script;
}

// Needs two slots with at least one value each. The sum is taken unsigned, so it wraps on overflow
// instead of being undefined.
s32 AddNative(RegisterSlot** args)
{
    return static_cast<s32>(static_cast<u32>(args[0]->Get(0)) + static_cast<u32>(args[1]->Get(0)));
}
IntrinsicInfo s_AddNative{"AddTwo", &AddNative};

// INT#1 counts to INT#2; INT#1 is register 2 of the table.
std::string LoopText(s32 rounds, const char* body)
{
    // INT#9 is 0 and serves as the element index throughout. The test stands at the bottom: with
    // rounds = 3 the counter goes 1, 2, 3, and 3 < 3 fails and falls out. The body therefore runs
    // at least once, even for rounds = 0. A body that is not empty must end in a newline, because
    // INCRI follows it directly.
    return "DEFI INT#9 \"0\"\nDEFI INT#2 \"" + std::to_string(rounds) +
           "\"\nDEFI INT#3 \"3\"\nDEFI INT#4 \"4\"\nDEFFP FUNCTION#0 \"AddTwo\"\nVARDECL INT#1\nCODE\nLABEL "
           "INT#5\n" +
           body +
           "INCRI (INT#1, INT#9)\nLESSI INT#0 (INT#1, INT#9) (INT#2, INT#9)\nJUMPT (INT#0, INT#9) INT#5\n";
}

// Looks the register up by type and index rather than by position. The pointer belongs to the
// script and is valid only as long as it lives.
RegisterSlot* Counter(ScriptKilnish& script)
{
    for (RegisterSlot* reg : script.m_Registers)
    {
        if (reg->regType == RT_INT && reg->regIndex == 1)
            return reg;
    }
    return nullptr;
}

void RunScript(benchmark::State& state, const char* body, s32 rounds)
{
    std::unique_ptr<ScriptKilnish> script = LoadScript(LoopText(rounds, body));
    RegisterSlot* counter = Counter(*script);
    // One Execute runs some 30 million script lines for the plain loop, so the budget is raised to
    // the largest u32 first. The setting is shared by all scripts and is set to 0 again after the
    // timing.
    ScriptKilnish::SetLineBudget(0xFFFFFFFFu);
    for (auto _ : state)
    {
        // The last run left the counter at rounds; started from there, the loop would leave after
        // a single round.
        counter->values[0] = 0;
        script->Execute(cTime(0u));
        benchmark::DoNotOptimize(counter->values[0]);
    }
    ScriptKilnish::SetLineBudget(0);
    // A run cut short would look fast, so a wrong final count is reported as an error instead of a
    // time.
    if (counter->values[0] != rounds)
        state.SkipWithError("the loop did not count to its end");
}

void BM_VmLoop(benchmark::State& state)
{
    RunScript(state, "", kLoopRounds);
}

void BM_VmNativeCall(benchmark::State& state)
{
    RunScript(state, "PUSHARG INT#3\nPUSHARG INT#4\nCALL INT#6 FUNCTION#0\n", kCalls);
}

// The chunk is compiled anew in each iteration, inside the timing, while RunScript loads its
// script once beforehand. Beside a million rounds or more, compiling one line weighs little.
void RunLua(benchmark::State& state, const std::string& chunk)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_register(L, "add",
                 [](lua_State* l)
                 {
                     lua_pushinteger(l, lua_tointeger(l, 1) + lua_tointeger(l, 2));
                     return 1;
                 });
    for (auto _ : state)
    {
        if (luaL_dostring(L, chunk.c_str()) != LUA_OK)
            state.SkipWithError(lua_tostring(L, -1));
    }
    lua_close(L);
}

void BM_LuaLoop(benchmark::State& state)
{
    RunLua(state, "local i=0 while i<" + std::to_string(kLoopRounds) + " do i=i+1 end");
}

void BM_LuaNativeCall(benchmark::State& state)
{
    // The local f saves a lookup of the global add in every round.
    RunLua(state, "local f=add local i=0 while i<" + std::to_string(kCalls) + " do f(3,4) i=i+1 end");
}

void BM_CppLoop(benchmark::State& state)
{
    for (auto _ : state)
    {
        s32 i = 0;
        while (i < kLoopRounds)
        {
            // Without this the compiler could replace the whole loop by its final value.
            benchmark::DoNotOptimize(i);
            ++i;
        }
    }
}

// The pointer itself is volatile, so it is read again for each call and the compiler can neither
// inline AddNative nor fold the sum to 7.
s32 (*volatile s_Function)(RegisterSlot**) = &AddNative;

void BM_CppNativeCall(benchmark::State& state)
{
    RegisterSlot a;
    RegisterSlot b;
    a.Allocate(1);
    b.Allocate(1);
    a.values[0] = 3;
    b.values[0] = 4;
    RegisterSlot* args[2] = {&a, &b};
    for (auto _ : state)
    {
        for (s32 i = 0; i < kCalls; ++i)
            benchmark::DoNotOptimize(s_Function(args));
    }
}

// 2,000 scripts of about 520 bytes each, back to back: about 1 MB.
std::vector<u8> BuildAsset()
{
    std::vector<u8> asset;
    for (int n = 0; n < 2000; ++n)
    {
        std::string text = "NAME \"Script" + std::to_string(n) + "\"\nEVERYF INT#9\nDEFI INT#9 \"0\"\n";
        for (int r = 0; r < 8; ++r)
            text += "DEFI INT#" + std::to_string(r + 10) + " \"" + std::to_string(n * 8 + r) + "\"\n";
        text +=
            "DEFSTR STR#0 \"Text" + std::to_string(n % 50) + "\"\nVARDECL INT#30 \"4\"\nCODE\nLABEL INT#5\n";
        // The source registers cycle through the eight constants INT#10 to INT#17: r = 17 reads
        // INT#11. These scripts are only loaded, never run.
        for (int r = 0; r < 18; ++r)
            text += "ADDI (INT#30, INT#9) (INT#" + std::to_string(10 + r % 8) + ", INT#9) (INT#30, INT#9)\n";
        text += "PUSHARG INT#10\nPUSHARG INT#11\nCALL INT#0 FUNCTION#0\nWAITMS INT#10\nJUMP INT#5\n";
        std::string error;
        if (!AssembleScript(text, asset, &error))
            std::abort();
    }
    return asset;
}

void BM_Load(benchmark::State& state)
{
    const std::vector<u8> asset = BuildAsset();
    for (auto _ : state)
    {
        std::vector<std::unique_ptr<ScriptKilnish>> scripts;
        scripts.reserve(2000);
        std::size_t at = 0;
        while (at < asset.size())
        {
            auto script = std::make_unique<ScriptKilnish>(s_World);
            // Load returns the bytes it used, which is where the next script starts; the size
            // passed shrinks to what is left.
            at += static_cast<std::size_t>(
                script->Load(asset.data() + at, static_cast<u32>(asset.size() - at)));
            scripts.push_back(std::move(script));
        }
        benchmark::DoNotOptimize(scripts.data());
        // s_World outlives the iteration, so its literals are emptied to keep them from piling up
        // over the run.
        s_World.m_Literals.clear();
    }
    state.SetBytesProcessed(static_cast<s64>(state.iterations()) * static_cast<s64>(asset.size()));
    state.counters["bytes"] = static_cast<double>(asset.size());
}

void BM_Memcpy(benchmark::State& state)
{
    const std::vector<u8> asset = BuildAsset();
    std::vector<u8> copy(asset.size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), asset.data(), asset.size());
        benchmark::DoNotOptimize(copy.data());
        // Makes the compiler treat the copied bytes as read, so that the memcpy is not dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<s64>(state.iterations()) * static_cast<s64>(asset.size()));
}

} // namespace

int main(int argc, char** argv)
{
    RegisterIntrinsic(s_AddNative);
    BenchCase("VmLoop", BM_VmLoop, {.unit = benchmark::kMillisecond, .minTime = kMinTime});
    BenchCase("LuaLoop", BM_LuaLoop, {.unit = benchmark::kMillisecond, .minTime = kMinTime});
    BenchCase("CppLoop", BM_CppLoop, {.unit = benchmark::kMillisecond, .minTime = kMinTime});
    BenchCase("VmNativeCall", BM_VmNativeCall, {.unit = benchmark::kMillisecond, .minTime = kMinTime});
    BenchCase("LuaNativeCall", BM_LuaNativeCall, {.unit = benchmark::kMillisecond, .minTime = kMinTime});
    BenchCase("CppNativeCall", BM_CppNativeCall, {.unit = benchmark::kMillisecond, .minTime = kMinTime});
    BenchCase("Load", BM_Load, {.unit = benchmark::kMillisecond, .minTime = kMinTime});
    BenchCase("Memcpy", BM_Memcpy, {.unit = benchmark::kMicrosecond, .minTime = kMinTime});

    RecordingReporter reporter;
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;

    const double vmLoop = reporter.Time("VmLoop");
    const double vmCall = reporter.Time("VmNativeCall");
    const double load = reporter.Time("Load");
    const double copy = reporter.Time("Memcpy");
    // Times come in the unit of each case, here milliseconds: 50 ms * 1e6 / 10,000,000 rounds is 5
    // ns. The checks for more than 0 also keep the divisions below from dividing by zero.
    if (vmLoop > 0.0)
        std::printf("VmLoop: %.2f ns per round (C++ floor %.2f)\n", vmLoop * 1e6 / kLoopRounds,
                    reporter.Time("CppLoop") * 1e6 / kLoopRounds);
    if (vmCall > 0.0)
        std::printf("VmNativeCall: %.2f ns per call (direct call %.2f)\n", vmCall * 1e6 / kCalls,
                    reporter.Time("CppNativeCall") * 1e6 / kCalls);
    if (load > 0.0 && copy > 0.0)
    {
        // Load is in milliseconds and Memcpy in microseconds, hence the different factors: 10 ms
        // against 50 us gives 10 * 1e3 / 50 = 200 times. BuildAsset yields the same bytes each
        // time, so its size matches what was measured.
        const double mb = static_cast<double>(BuildAsset().size()) / (1024.0 * 1024.0);
        std::printf("Load: %.1f MB/s, memcpy %.1f MB/s, memcpy is %.1f times faster\n", mb / (load * 1e-3),
                    mb / (copy * 1e-6), load * 1e3 / copy);
    }
    if (vmLoop > 0.0 && reporter.Time("LuaLoop") > 0.0)
        std::printf("speedup vm-loop-vs-lua %.3f\n", reporter.Time("LuaLoop") / vmLoop);
    if (vmCall > 0.0 && reporter.Time("LuaNativeCall") > 0.0)
        std::printf("speedup native-call-vs-lua %.3f\n", reporter.Time("LuaNativeCall") / vmCall);
    std::fflush(stdout);
    return 0;
}
