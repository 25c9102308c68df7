// The state modules per simulation step: 1,000 running timers and 200 spawners
// of 10 phases waiting out a phase delay, updated by the entity manager,
// against the entity core's baseline of a plain loop calling an empty Update
// on as many modules.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchReporters.h"
#include "entities/Blueprint.h"
#include "entities/Entity.h"
#include "entities/ManagerEntity.h"
#include "entities/modules/Spawner/ModuleSpawner.h"
#include "entities/modules/Timer/ModuleTimer.h"
#include "foundation/events/EventHandler.h"
#include "foundation/loop/Clocks.h"
#include "foundation/loop/MainLoopLogic.h"

namespace
{

using namespace Entities;

constexpr double kMinTime = 0.1;
constexpr int kRepetitions = 5; // medians: the machine is shared
constexpr u32 kTimers = 1000;
constexpr u32 kSpawners = 200;
constexpr u32 kPhases = 10;

u32 g_Work = 0;

class EmptyModule final : public ModuleBase
{
public:
    using ModuleBase::ModuleBase;
    bool HandleMessage(const Message&, u32) override { return false; }
    s32 Update(const cTime&) override
    {
        ++g_Work;
        return 0;
    }
    void LoadPostProcess() override {}
};

class EmptyBlueprint final : public BlueprintModuleBase
{
public:
    ModuleBase* InstantiateModule(Entity& entity) override { return new EmptyModule(this, entity); }
};

struct Scene
{
    std::unique_ptr<ManagerEntity> manager;
    std::unique_ptr<EmptyBlueprint> emptyBlueprint;
    std::vector<ModuleBase*> empty;
    std::vector<ModuleBase*> state; // the timers' and spawners' modules
    cTime now;
};

std::unique_ptr<Scene> g_Scene;

void AddBlueprint(ManagerEntity& manager, const char* name, BlueprintModuleBase* module)
{
    auto blueprint = std::make_unique<Blueprint>(SmallString(std::string(name)));
    blueprint->AddBlueprintModule(module);
    manager.GetBlueprintManager()->AddBlueprint(std::move(blueprint));
}

std::unique_ptr<Scene> BuildScene()
{
    auto scene = std::make_unique<Scene>();
    scene->manager = std::make_unique<ManagerEntity>();
    ManagerEntity& manager = *scene->manager;
    manager.Init();
    auto* timer = static_cast<BlueprintModuleTimer*>(BlueprintModuleTimer::Construct());
    timer->DurationMS = 0x7FFFFFFF;
    for (s32 BlueprintModuleTimer::*alert :
         {&BlueprintModuleTimer::Alert1TriggerMS, &BlueprintModuleTimer::Alert2TriggerMS,
          &BlueprintModuleTimer::Alert3TriggerMS, &BlueprintModuleTimer::Alert4TriggerMS,
          &BlueprintModuleTimer::Alert5TriggerMS})
        timer->*alert = 0x7FFFFFFF;
    AddBlueprint(manager, "Timer", timer);
    auto* spawner = static_cast<BlueprintModuleSpawner*>(BlueprintModuleSpawner::Construct());
    std::vector<PhaseInfo> phases(kPhases);
    for (PhaseInfo& phase : phases)
    {
        phase.Delay = 1.0e6f;
        SpawnInfo spawn;
        (void)phase.SpawnInfo.Assign(&spawn, 1);
    }
    (void)spawner->Phases.Assign(phases.data(), kPhases);
    AddBlueprint(manager, "Spawner", spawner);
    for (u32 i = 0; i < kTimers + kSpawners; ++i)
    {
        const bool isTimer = i < kTimers;
        const SmallString name{std::string(isTimer ? "timer" : "spawner") + std::to_string(i)};
        const u32 id = manager.CreateEntity(isTimer ? "Timer" : "Spawner", nullptr, &name, false, true, true);
        ModuleBase* module = manager.FindEntity(id)->GetModuleVectorRef().front();
        scene->state.push_back(module);
        if (isTimer)
            static_cast<ModuleTimer*>(module)->Start();
    }
    // The baseline's modules: as many, of an empty type, on one entity without
    // modules of its own (the manager never updates them).
    scene->emptyBlueprint = std::make_unique<EmptyBlueprint>();
    auto owner = std::make_unique<Blueprint>(SmallString(std::string("Owner")));
    manager.GetBlueprintManager()->AddBlueprint(std::move(owner));
    const SmallString ownerName{std::string("owner")};
    Entity* ownerEntity =
        manager.FindEntity(manager.CreateEntity("Owner", nullptr, &ownerName, false, true, true));
    for (u32 i = 0; i < kTimers + kSpawners; ++i)
        scene->empty.push_back(scene->emptyBlueprint->InstantiateModule(*ownerEntity));
    scene->now = cTime(40000u * 4);
    KESTRA::Clocks::m_GameClock[0] = scene->now;
    manager.SimUpdate(scene->now); // START and the entry into the first phase wait
    return scene;
}

void BM_StateModules(benchmark::State& state)
{
    for (auto _ : state)
        g_Scene->manager->SimUpdate(g_Scene->now);
    benchmark::DoNotOptimize(g_Work);
}

// The same modules in the baseline's loop: the modules' own cost per step.
void BM_StateModuleLoop(benchmark::State& state)
{
    const cTime time = g_Scene->now;
    for (auto _ : state)
    {
        for (ModuleBase* module : g_Scene->state)
            benchmark::DoNotOptimize(module->Update(time));
    }
}

void BM_EmptyLoop(benchmark::State& state)
{
    const cTime time = g_Scene->now;
    for (auto _ : state)
    {
        for (ModuleBase* module : g_Scene->empty)
            benchmark::DoNotOptimize(module->Update(time));
    }
}

// One "speedup NAME X" line per comparison, after the run: the empty-module
// loop's time over ours, measured in the same run.
const SpeedupComparison kComparisons[] = {
    {"StateModules", "StateModules/loop", "EmptyModuleLoop"},
    {"StateModules_SimUpdate", "StateModules/SimUpdate", "EmptyModuleLoop"},
};

} // namespace

int main(int argc, char** argv)
{
    QXS::CEventHandler::Open(0, 0);
    QXS::MainLoop::Logic::Open();
    g_Scene = BuildScene();
    BenchCase("StateModules/loop", BM_StateModuleLoop, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("StateModules/SimUpdate", BM_StateModules, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("EmptyModuleLoop", BM_EmptyLoop, {.minTime = kMinTime, .repetitions = kRepetitions});
    MedianReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    PrintSpeedups(reporter, kComparisons);
    for (ModuleBase* module : g_Scene->empty)
        delete module;
    g_Scene.reset();
    return 0;
}
