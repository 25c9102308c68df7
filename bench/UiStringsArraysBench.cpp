// The UI runtime's strings and arrays: a script makes 10^4 strings from a
// counter, pushes them into an array, sorts them in text order, joins them
// and splits the text again, against the same in Lua 5.4 (table.insert,
// table.sort, table.concat, string.gmatch through luaL_dostring).
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <cstdio>

#include "bench/BenchReporters.h"
#include "tests/uiruntime/RecordingHost.h"
#include "tests/uiruntime/ScriptHarness.h"

namespace
{
// Register 1 holds the array, register 2 the counter, register 3 the joined text. StoreRegister
// leaves its value on the stack, hence the Pop after most stores; in the loop that leftover is
// what LessThan2 compares with 10000, so the strings run from s0 to s9999. A method call takes its
// arguments first, then their count, the object and the name.
const char* kScript = R"(
DefineFunction2 "work" 4 0 {
  Push 0 "Array"
  NewObject
  StoreRegister 1
  Pop
  Push 0
  StoreRegister 2
  Pop
top:
  Push "s"
  PushRegister 2
  Add2
  Push 1
  PushRegister 1
  Push "push"
  CallMethodPop
  PushRegister 2
  Increment
  StoreRegister 2
  PushDWord 10000
  LessThan2
  BranchIfTrue top
  Push 0
  PushRegister 1
  Push "sort"
  CallMethodPop
  Push "," 1
  PushRegister 1
  Push "join"
  CallMethod
  StoreRegister 3
  Pop
  Push "," 1
  PushRegister 3
  Push "split"
  CallMethod
  Push "length"
  GetMember
  Return
}
End
)";

const char* kLua =
    "local t = {} for i = 0, 9999 do table.insert(t, 's' .. i) end table.sort(t) "
    "local j = table.concat(t, ',') local n = 0 for w in string.gmatch(j, '[^,]+') do n = n + 1 end "
    "return n";

char g_Result[kKyvCallFunctionResultSize];
lua_State* g_Lua = nullptr;

void BM_KyvStringsArrays(benchmark::State& state)
{
    for (auto _ : state)
    {
        KyvCallFunction("work", g_Result, nullptr, 0);
        // Inside the timed loop, so these releases count towards the script's time.
        KyvUpdate(0, KyvAnimLevel_ALL); // the step's releases
    }
}

void BM_LuaStringsArrays(benchmark::State& state)
{
    for (auto _ : state)
    {
        // luaL_dostring compiles the chunk on each pass, so the Lua time includes parsing kLua.
        if (luaL_dostring(g_Lua, kLua) != LUA_OK)
            state.SkipWithError("lua failed");
        // Drops the returned count or error message, which would otherwise pile up on the Lua
        // stack.
        lua_settop(g_Lua, 0);
    }
}

BENCHMARK(BM_KyvStringsArrays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuaStringsArrays)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    if (!StartRuntime())
        return 1;
    RecordingHost::Get().bKeepLogs = false;
    gKyvActionInterpreter.mnHostCallBudget = 100000000;
    KyvUpdate(0, KyvAnimLevel_ALL);
    int status = 1;
    {
        // The inner block ends the harness's life before StopRuntime.
        ScriptHarness harness;
        if (harness.Load("bench", ScriptHarness::FramesMovie({kScript})))
        {
            // An untimed call whose printed result checks the script: 10000 strings joined with
            // commas should split into 10000 pieces.
            KyvCallFunction("work", g_Result, nullptr, 0);
            std::printf("pieces after the split: %s\n", g_Result);
            g_Lua = luaL_newstate();
            luaL_openlibs(g_Lua);
            RecordingReporter reporter;
            if (RunRegisteredBenchmarks(argc, argv, reporter))
            {
                const SpeedupComparison speedups[] = {
                    {"ui-strings-arrays-vs-lua", "BM_KyvStringsArrays", "BM_LuaStringsArrays"},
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
