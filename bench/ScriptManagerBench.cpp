// The script manager's step and the scripted state machine against floors.
//
// SimUpdate over 350 global scripts and 5,000 instances, 95 % of them idle
// (inactive, or not due), against a loop over the same script objects that
// reads the same flags and runs the same due scripts: "speedup
// script-step-vs-floor X". UpdateStateMachine of a 50-state machine, three
// transitions a state whose conditions are scripts calling one native each,
// against a switch calling the same natives: "speedup hfsm-update-vs-switch X"
// and the machine's time per update.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchReporters.h"
#include "entities/Blueprint.h"
#include "entities/ManagerEntity.h"
#include "entities/ScriptHost.h"
#include "foundation/core/ElfHash.h"
#include "foundation/events/EventHandler.h"
#include "foundation/loop/MainLoopLogic.h"
#include "script/HFStateMachine.h"
#include "script/IntrinsicInfo.h"
#include "script/ManagerScriptKilnish.h"
#include "streaming/PlatformResource.h"
#include "tools/writers/ScriptAssembler.h"

namespace
{

using namespace Script;
using namespace Entities;

// Builds one world of entities, scripts and a state machine in BuildScene, then times four loops
// over it. SimUpdate and Floor step the same script objects and share their countdowns and the
// clock in g_Scene, so each carries on from where the one before it stopped. The machine and the
// switch call the same natives and share the Tick counter. The benchmark bodies read g_Scene
// without checking it, so main builds the scene before it runs them.
constexpr double kMinTime = 0.5;
constexpr u32 kGlobals = 350;
constexpr u32 kEntities = 5000;
constexpr s32 kStates = 50;

class PlainModule final : public ModuleBase
{
public:
    using ModuleBase::ModuleBase;
    bool HandleMessage(const Message&, u32) override { return true; }
    void LoadPostProcess() override {}
};

class PlainBlueprintModule final : public BlueprintModuleBase
{
public:
    ModuleBase* InstantiateModule(Entity& entity) override { return new PlainModule(this, entity); }
};

s32 s_Counter = 0;
s32 Count(RegisterSlot**)
{
    return ++s_Counter;
}
s32 No(RegisterSlot**)
{
    return 0;
}
// Advanced by both the machine and the switch. It may wrap: 2^32 is a multiple of four, so the
// pattern of one hit in four calls goes on unbroken.
u32 s_Ticks = 0;
// 1 every fourth call.
s32 Tick(RegisterSlot**)
{
    return (++s_Ticks & 3u) == 0 ? 1 : 0;
}
IntrinsicInfo s_CountNative{"Count", &Count};
IntrinsicInfo s_NoNative{"No", &No};
IntrinsicInfo s_TickNative{"Tick", &Tick};

std::vector<u8> Assemble(const std::string& text)
{
    std::vector<u8> bytes;
    std::string error;
    if (!AssembleScript(text, bytes, &error))
    {
        std::fprintf(stderr, "ScriptManagerBench: %s\n", error.c_str());
        std::abort();
    }
    return bytes;
}

// Members are destroyed in reverse order, so the script manager goes before the entity manager.
// The pointers in all are borrowed from scripts, and nothing here deletes them.
struct Scene
{
    std::unique_ptr<ManagerEntity> entities;
    std::unique_ptr<ManagerScriptKilnish> scripts;
    std::vector<std::vector<u8>> assets;
    std::vector<ScriptKilnish*> all;
    HFStateMachineScriptedBase machine;
    s32 cTick = 0;
    cTime now{4u};
};
std::unique_ptr<Scene> g_Scene;

// prefix followed by n.
std::string Named(const char* prefix, s64 n)
{
    std::string out(prefix);
    out += std::to_string(n);
    return out;
}

// frequency is one or more whole script lines without the closing newline. It can name INT#9,
// which holds 20 in every script made here. The text ends in a newline so that results can be
// joined into one asset.
std::string Counting(const std::string& name, const char* frequency)
{
    return "NAME \"" + name + "\"\nDEFFP FUNCTION#0 \"Count\"\nDEFI INT#9 \"20\"\n" + frequency +
           "\nCODE\nCALL INT#1 FUNCTION#0\n";
}

void BuildScene()
{
    g_Scene = std::make_unique<Scene>();
    Scene& s = *g_Scene;
    s.entities = std::make_unique<ManagerEntity>();
    s.entities->Init();
    s.scripts = std::make_unique<ManagerScriptKilnish>();
    s.scripts->Init();
    SetScriptHost(s.scripts.get());
    ClearIntrinsics();
    RegisterIntrinsic(s_CountNative);
    RegisterIntrinsic(s_NoNative);
    RegisterIntrinsic(s_TickNative);

    auto blueprint = std::make_unique<Blueprint>(SmallString("Square", SmallString::STRING_STATIC));
    blueprint->AddBlueprintModule(new PlainBlueprintModule);
    s.entities->GetBlueprintManager()->AddBlueprint(std::move(blueprint));
    for (u32 i = 0; i < kEntities; ++i)
    {
        const std::string name = Named("Tile", i);
        const SmallString entityName(name.c_str(), SmallString::STRING_STATIC);
        s.entities->CreateEntity("Square", nullptr, &entityName, false, true, true);
    }

    // Globals: one in twenty runs every step, the others are inactive.
    std::string globals;
    // i = 0, 20, ... 340 gives 18 active globals with a frequency of 1; the other 332 start with
    // DACTV.
    for (u32 i = 0; i < kGlobals; ++i)
        globals +=
            Counting(Named("G", i), i % 20 == 0 ? "DEFI INT#8 \"1\"\nEVERYF INT#8" : "DACTV\nEVERYF INT#9");
    // The template's instances run every twentieth step.
    const std::string templ = "NAME \"OnStep\"\nDEFBL BLUEPRINT#3 \"Square\"\nCTXTB BLUEPRINT#3\n"
                              "DEFFP FUNCTION#0 \"Count\"\nDEFI INT#9 \"20\"\nEVERYF INT#9\nCODE\n"
                              "CALL INT#1 FUNCTION#0\n";
    s.assets.push_back(Assemble(globals));
    s.assets.push_back(Assemble(templ));
    for (const std::vector<u8>& asset : s.assets)
        s.scripts->LoadScripts(asset.data(), static_cast<u32>(asset.size()));
    s.scripts->StreamLoaded(PlatformResource::GetCurrentContext());
    s.scripts->SimUpdate(s.now); // the start-up step
    // Taken after the start-up step and before the condition scripts are loaded, so Floor does not
    // visit IfNo and IfTick.
    for (s32 id = 0; id < s.scripts->GetScriptCount(); ++id)
        s.all.push_back(s.scripts->GetScript(id));

    // The machine: state i goes to i + 1 on Tick, after two conditions on No.
    std::string conditions;
    for (const char* native : {"No", "Tick"})
        conditions += std::string("NAME \"If") + native +
                      "\"\nRUNONCALL\nPARAM INT#1\nPARAM INT#2\nDEFFP FUNCTION#0 \"" + native +
                      "\"\nCODE\nCALL INT#1 FUNCTION#0\n";
    // If assets grows, the inner vectors are moved but their bytes stay in place, so pointers
    // given to LoadScripts earlier still point at live data.
    s.assets.push_back(Assemble(conditions));
    s.scripts->LoadScripts(s.assets.back().data(), static_cast<u32>(s.assets.back().size()));
    s.scripts->StreamLoaded(PlatformResource::GetCurrentContext());
    const s32 ifNo = s.scripts->GetScriptIdByName("IfNo");
    const s32 ifTick = s.scripts->GetScriptIdByName("IfTick");
    for (s32 i = 0; i < kStates; ++i)
    {
        const std::string name = Named("S", i);
        s.machine.CreateState(name, -1, new HFState(nullptr, name, -1));
    }
    // A second pass, because every state names another one by the hash of its name: S0 points
    // ahead to S1, and S49 wraps round to S0 by (49 + 1) % 50.
    for (s32 i = 0; i < kStates; ++i)
    {
        const std::string next = Named("S", (i + 1) % kStates);
        const s32 to = static_cast<s32>(ELFHASH::BuildHash(next.c_str()));
        // IfNo's native returns 0 each time, so only IfTick can move the machine, and an update
        // pays for all three conditions. kStateConditionEnd closes the list and has to stay last.
        const StateConditionInfo list[] = {{&ScriptedTransitionTest, to, nullptr, ifNo},
                                           {&ScriptedTransitionTest, to, nullptr, ifNo},
                                           {&ScriptedTransitionTest, to, nullptr, ifTick},
                                           kStateConditionEnd};
        const std::string name = Named("S", i);
        s.machine.DefineState(static_cast<s32>(ELFHASH::BuildHash(name.c_str())), -1, false, list);
    }
    s.machine.InitDefaultState();
}

void BM_SimUpdate(benchmark::State& state)
{
    Scene& s = *g_Scene;
    for (auto _ : state)
    {
        s.scripts->SimUpdate(s.now);
        // The sum is taken in u32, so a long run wraps round instead of overflowing. Floor moves
        // the clock by the same 160 ticks.
        s.now = cTime(static_cast<u32>(s.now.m_Ticks) + 160u);
    }
}

// The same scripts, the same flags, the same passes, without the manager.
void BM_Floor(benchmark::State& state)
{
    Scene& s = *g_Scene;
    for (auto _ : state)
    {
        for (ScriptKilnish* script : s.all)
        {
            if (script->m_WaitState != SWS_NOT_WAITING || !script->m_StreamLoaded || !script->m_Activated)
                continue;
            // A frequency of 20 leaves 19 in the countdown: the next 19 passes take it from 18
            // down to 0 and skip, the twentieth reaches -1 and runs the script. A frequency of 1
            // leaves 0 and runs in every pass.
            if (--script->m_NextFrameExecution >= 0)
                continue;
            script->m_NextFrameExecution = script->m_EveryFrequency - 1;
            script->Execute(s.now);
        }
        s.now = cTime(static_cast<u32>(s.now.m_Ticks) + 160u);
    }
}

void BM_Machine(benchmark::State& state)
{
    Scene& s = *g_Scene;
    for (auto _ : state)
        benchmark::DoNotOptimize(s.machine.UpdateStateMachine(s.now));
}

void BM_Switch(benchmark::State& state)
{
    Scene& s = *g_Scene;
    RegisterSlot slot;
    slot.Allocate(1);
    RegisterSlot* args[ScriptKilnish::kMaxArgs];
    // The natives do not read their arguments, but every entry still points at a real slot.
    for (RegisterSlot*& a : args)
        a = &slot;
    const s32 no = GetIntrinsicIdByName("No");
    const s32 tick = GetIntrinsicIdByName("Tick");
    for (auto _ : state)
    {
        // Every state reads the same three conditions; the switch keeps the
        // shape of a hand-written machine.
        switch (s.cTick % kStates)
        {
        default:
            // No returns 0, so || goes on to the third call; every fourth Tick returns 1 and moves
            // cTick on by one, from 49 back to 0.
            if (CallIntrinsic(no, args) != 0 || CallIntrinsic(no, args) != 0 ||
                CallIntrinsic(tick, args) != 0)
                s.cTick = (s.cTick + 1) % kStates;
            break;
        }
        benchmark::DoNotOptimize(s.cTick);
    }
}

// Each row holds the label, our benchmark and its baseline; the last two must match the names
// given to BenchCase in main.
const SpeedupComparison kComparisons[] = {
    {"script-step-vs-floor", "SimUpdate", "Floor"},
    {"hfsm-update-vs-switch", "UpdateStateMachine", "Switch"},
};

} // namespace

int main(int argc, char** argv)
{
    QXS::CEventHandler::Open(0, 0);
    QXS::MainLoop::Logic::Open();
    BuildScene();
    BenchCase("SimUpdate", BM_SimUpdate, {.minTime = kMinTime});
    BenchCase("Floor", BM_Floor, {.minTime = kMinTime});
    BenchCase("UpdateStateMachine", BM_Machine, {.minTime = kMinTime});
    BenchCase("Switch", BM_Switch, {.minTime = kMinTime});
    RecordingReporter reporter;
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    PrintSpeedups(reporter, kComparisons);
    std::printf("UpdateStateMachine %.1f ns an update\n", reporter.Time("UpdateStateMachine"));
    // The host pointer leads into g_Scene, so it is cleared before the scene is destroyed.
    SetScriptHost(nullptr);
    g_Scene.reset();
    return 0;
}
