// The UI runtime's interpreter: a DefineFunction2 loop summing 1..10^6 in
// registers (PushRegister, Add2, Increment, LessThan2, BranchIfTrue) called by
// name, against the same loop in Lua 5.4 (luaL_dostring) and a plain C++ loop
// (the floor); and 10^5 calls of an empty script function and of an extension
// object's native function, against Lua calling a Lua function and a
// registered C function. Sums are 32-bit and wrap, as the script's do.
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <cstdio>

#include "bench/BenchReporters.h"
#include "tests/uiruntime/RecordingHost.h"
#include "tests/uiruntime/ScriptHarness.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"
#include "uiruntime/SDK/KyvExtObject.h"

namespace
{
// Runs one movie script whose functions each hold a whole loop, so that a benchmark iteration is a
// single KyvCallFunction and the cost of entering from the host is spread over 10^5 or 10^6
// passes. The Lua rivals run as text chunks on one shared state, with the same loop inside the
// chunk. main prepares both sides before any benchmark runs: the extension is registered first,
// then the script is loaded, then the Lua globals are defined. Speedups are worked out at the end
// from the reporter's recorded times, by benchmark name.
constexpr int kLoop = 1000000;
constexpr int kCalls = 100000;
// Opcodes of one pass through the loop body.
constexpr int kLoopOpcodes = 11;

// The loop limits are literals in the script and again in the Lua chunks: 1000001 is kLoop + 1,
// because the counter is compared after its increment. Changing kLoop alone would leave the C++
// loop and the opcode rate out of step with them. StoreRegister leaves its value on the stack,
// which is why a Pop follows where it is not wanted and why LessThan2 can use the new counter
// directly.
const char* kScript = R"(
DefineFunction2 "sum" 3 0 {
  Push 0
  StoreRegister 1
  Pop
  Push 1
  StoreRegister 2
  Pop
top:
  PushRegister 1
  PushRegister 2
  Add2
  StoreRegister 1
  Pop
  PushRegister 2
  Increment
  StoreRegister 2
  PushDWord 1000001
  LessThan2
  BranchIfTrue top
  PushRegister 1
  Return
}
DefineFunction "empty" {
}
DefineFunction2 "calls" 2 0 {
  Push 0
  StoreRegister 1
  Pop
top:
  Push 0 "empty"
  CallFuncAndPop
  PushRegister 1
  Increment
  StoreRegister 1
  PushDWord 100000
  LessThan2
  BranchIfTrue top
}
DefineFunction2 "natives" 2 0 {
  Push 0
  StoreRegister 1
  Pop
top:
  Push 0
  PushStringGetVar "ext"
  Push "nop"
  CallMethodPop
  PushRegister 1
  Increment
  StoreRegister 1
  PushDWord 100000
  LessThan2
  BranchIfTrue top
}
End
)";

KyvValue* Nop(KyvValue*, int)
{
    return gpUndefinedValue;
}

// The script finds the object as "ext" and the function as "nop"; both names must match those in
// "natives", which looks them up on every pass.
class NopExtension final : public KyvExtObject
{
public:
    NopExtension() : KyvExtObject(8) {}
    const char* GetName() override { return "ext"; }
    void Initialize() override { SetFunction("nop", CreateNewKyvFunction(Nop)); }
};

char g_Result[kKyvCallFunctionResultSize];

void BM_KyvLoop(benchmark::State& state)
{
    for (auto _ : state)
        KyvCallFunction("sum", g_Result, nullptr, 0);
    // One iteration counts as 1.1 * 10^7 opcodes; kIsRate divides the total by the elapsed time.
    // The few opcodes outside the loop are left out.
    state.counters["opcodes/s"] = benchmark::Counter(
        double(kLoop) * kLoopOpcodes * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_CppLoop(benchmark::State& state)
{
    for (auto _ : state)
    {
        u32 sum = 0;
        for (int i = 1; i <= kLoop; ++i)
        {
            sum += static_cast<u32>(i);
            // Forces every partial sum to exist; otherwise the compiler could replace the loop
            // with a closed formula.
            benchmark::DoNotOptimize(sum);
        }
    }
}

lua_State* g_Lua = nullptr;

int LuaNop(lua_State*)
{
    // The return value is the number of results handed to Lua, here none.
    return 0;
}

void LuaRun(benchmark::State& state, const char* chunk)
{
    // luaL_dostring compiles the chunk before running it, so each iteration also pays for one
    // short compilation.
    for (auto _ : state)
        if (luaL_dostring(g_Lua, chunk) != LUA_OK)
            state.SkipWithError("lua failed");
}

void BM_LuaLoop(benchmark::State& state)
{
    LuaRun(state, "local s, i = 0, 1 while i < 1000001 do s = (s + i) & 0xFFFFFFFF i = i + 1 end return s");
}

void BM_KyvCalls(benchmark::State& state)
{
    for (auto _ : state)
        KyvCallFunction("calls", nullptr, nullptr, 0);
}

void BM_LuaCalls(benchmark::State& state)
{
    LuaRun(state, "local i = 0 while i < 100000 do empty() i = i + 1 end");
}

void BM_KyvNativeCalls(benchmark::State& state)
{
    for (auto _ : state)
        KyvCallFunction("natives", nullptr, nullptr, 0);
}

void BM_LuaNativeCalls(benchmark::State& state)
{
    LuaRun(state, "local i = 0 while i < 100000 do nop() i = i + 1 end");
}

BENCHMARK(BM_KyvLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuaLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CppLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KyvCalls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuaCalls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KyvNativeCalls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuaNativeCalls)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    if (!StartRuntime())
        return 1;
    RecordingHost::Get().bKeepLogs = false;
    gKyvActionInterpreter.mnHostCallBudget = 100000000; // the loop runs 1.1 * 10^7 opcodes
    if (!KyvRegisterExtension(new NopExtension()))
        return 1;
    KyvUpdate(0, KyvAnimLevel_ALL);
    int status = 1;
    {
        ScriptHarness harness;
        if (harness.Load("bench", ScriptHarness::FramesMovie({kScript})))
        {
            // An untimed check of the script: the full sum 500000500000 wraps to 1784293664.
            KyvCallFunction("sum", g_Result, nullptr, 0);
            std::printf("sum 1..10^6 in 32 bits: %s\n", g_Result);
            g_Lua = luaL_newstate();
            luaL_openlibs(g_Lua);
            // The chunks call empty and nop as globals, so both must exist before the benchmarks
            // start.
            luaL_dostring(g_Lua, "function empty() end");
            lua_register(g_Lua, "nop", LuaNop);
            RecordingReporter reporter;
            if (RunRegisteredBenchmarks(argc, argv, reporter))
            {
                // The second and third names must be spelled as the registered functions are,
                // since times are looked up by them.
                const SpeedupComparison speedups[] = {
                    {"ui-loop-vs-lua", "BM_KyvLoop", "BM_LuaLoop"},
                    {"ui-call-vs-lua", "BM_KyvCalls", "BM_LuaCalls"},
                    {"ui-native-call-vs-lua", "BM_KyvNativeCalls", "BM_LuaNativeCalls"},
                };
                PrintSpeedups(reporter, speedups);
                status = 0;
            }
            lua_close(g_Lua);
        }
        KyvShutdown(1);
    }
    StopRuntime();
    return status;
}
