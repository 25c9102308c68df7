// The interaction modules' per-step paths, each against a plain loop doing the
// same work in the same run: 200 triggers watching 50 moving entities each
// against the same box tests over a vector of positions, and 100 containers
// carrying 5 entities each against the same matrix products.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchReporters.h"
#include "entities/Blueprint.h"
#include "entities/Entity.h"
#include "entities/ManagerEntity.h"
#include "entities/modules/Contain/ModuleContain.h"
#include "entities/modules/Locomotor/ModuleLocomotorGeneric.h"
#include "entities/modules/Trigger/ModuleTrigger.h"
#include "foundation/events/EventHandler.h"
#include "foundation/loop/MainLoopLogic.h"

namespace
{

using namespace Entities;

constexpr double kMinTime = 0.1;
constexpr int kRepetitions = 5; // medians: the machine is shared
constexpr u32 kTriggers = 200;
constexpr u32 kWalkers = 50;
constexpr u32 kContainers = 100;
constexpr u32 kCarried = 5;

// The manager holds the entities; the raw pointers below are borrowed from it, nothing here
// deletes them, and they are usable only while it lives.
struct Scene
{
    std::unique_ptr<ManagerEntity> manager;
    std::vector<ModuleTriggerBase*> triggers;
    std::vector<Entity*> walkers;
    std::vector<ModuleContainGeneric*> containers;
    // The baselines' data: the same boxes, positions and matrices.
    std::vector<cMatrix> boxes;
    // Indexed like walkers; MoveWalkers writes both, so the baseline tests the positions the
    // entities have.
    std::vector<cVector> positions;
    // One mark per trigger and walker pair, 1 while the walker is in the box. Trigger t and walker
    // w sit at t * kWalkers + w, so trigger 2 with walker 3 is mark 103.
    std::vector<u8> inside;
    // Rider k of container c is at c * kCarried + k, here and in worlds; carriers has one matrix
    // per container.
    std::vector<cMatrix> offsets;
    std::vector<cMatrix> carriers;
    std::vector<cMatrix> worlds;
    // Shared by both trigger benchmarks, so the second carries on from the step where the first
    // stopped.
    u32 frame = 0;
};

// The benchmarks dereference this without a check, so main must fill it before any of them runs.
std::unique_ptr<Scene> g_Scene;

cMatrix At(f32 x, f32 y)
{
    cMatrix m;
    m.BuildIdentity();
    m.SetTrans(x, y, 0.0f);
    return m;
}

void AddBlueprint(ManagerEntity& manager, const char* name, std::vector<BlueprintModuleBase*> modules)
{
    auto blueprint = std::make_unique<Blueprint>(SmallString(name, SmallString::STRING_STATIC));
    for (BlueprintModuleBase* module : modules)
        blueprint->AddBlueprintModule(module);
    manager.GetBlueprintManager()->AddBlueprint(std::move(blueprint));
}

Entity* Make(ManagerEntity& manager, const char* blueprint, const std::string& name, const cMatrix& at)
{
    const SmallString entityName(name.c_str(), SmallString::STRING_STATIC);
    return manager.FindEntity(manager.CreateEntity(blueprint, &at, &entityName, false, true, true));
}

std::unique_ptr<Scene> BuildScene()
{
    auto scene = std::make_unique<Scene>();
    scene->manager = std::make_unique<ManagerEntity>();
    ManagerEntity& manager = *scene->manager;
    manager.Init();
    auto* trigger = new BlueprintModuleTriggerMessage();
    trigger->Type = "Box";
    // The gates' axes are those of the identity, so the plain loop's range of -1 to 1 on each axis
    // spans the same 2 units. Change one and the other must follow.
    trigger->Size = cVector(2.0f, 2.0f, 2.0f);
    trigger->m_KindOfTrigger = KindOf::KINDOF_AI_PEDESTRIAN;
    trigger->m_TriggerState = TriggerMessageState::TRIGGERMESSAGEEVENT_STATE_ONENTER;
    AddBlueprint(manager, "Walker", {new BlueprintModuleLocomotorGeneric()});
    // The blueprint has been moved into the manager by now, hence the lookup by name. The kind
    // must match the trigger's m_KindOfTrigger above.
    manager.GetBlueprintManager()->GetBlueprintByName("Walker")->SetKindOfBitSet(
        MakeKindOfBits({KindOf::KINDOF_AI_PEDESTRIAN}));
    AddBlueprint(manager, "Gate", {trigger});
    auto* locked = new BlueprintModuleLocomotorGeneric();
    locked->m_UseContainOffsetLock = true;
    AddBlueprint(manager, "Rider", {locked});
    AddBlueprint(manager, "Carrier", {new BlueprintModuleContainGeneric()});
    // Walkers stand 0.7 apart from 0 to 34.3 and gates 0.2 apart from 0 to 39.8. A gate 2 units
    // wide therefore holds two or three walkers along most of the row, and none at its far end.
    for (u32 i = 0; i < kWalkers; ++i)
    {
        scene->walkers.push_back(Make(manager, "Walker", "walker" + std::to_string(i), At(i * 0.7f, 0.0f)));
        scene->positions.push_back(scene->walkers.back()->GetPosition());
    }
    for (u32 i = 0; i < kTriggers; ++i)
    {
        Entity* gate = Make(manager, "Gate", "gate" + std::to_string(i), At(i * 0.2f, 0.0f));
        // The cast is unchecked: the trigger has to be the first module of the gate.
        scene->triggers.push_back(static_cast<ModuleTriggerBase*>(gate->GetModuleVectorRef().front()));
        scene->boxes.push_back(gate->GetWorldMatrix());
    }
    for (u32 i = 0; i < kContainers; ++i)
    {
        Entity* carrier = Make(manager, "Carrier", "carrier" + std::to_string(i), At(0.0f, i * 1.0f));
        auto* contain = static_cast<ModuleContainGeneric*>(carrier->GetModuleVectorRef().front());
        scene->containers.push_back(contain);
        scene->carriers.push_back(carrier->GetWorldMatrix());
        for (u32 k = 0; k < kCarried; ++k)
        {
            Entity* rider =
                Make(manager, "Rider", "rider" + std::to_string(i) + "_" + std::to_string(k), At(0.0f, 0.0f));
            const cVector offset(static_cast<f32>(k), 1.0f, 0.0f);
            contain->OnAddToContainer(rider, &offset, -1.0f, false);
            // Read straight after the add, while the new pair is still the last one. Taking the
            // container's own transform gives the baseline the same factor to multiply.
            scene->offsets.push_back(contain->GetPairs().back()->posTransform);
        }
    }
    scene->inside.assign(kTriggers * kWalkers, 0);
    scene->worlds.resize(kContainers * kCarried);
    // The pending add-to-world hooks run, the triggers list the walkers.
    manager.SimUpdate(cTime(0u));
    return scene;
}

// The walkers move a little every step, in and out of the gates.
void MoveWalkers(Scene& scene)
{
    ++scene.frame;
    // The shift runs through 0 to 2.1 in steps of 0.3 and then jumps back. Walker 0 is inside gate
    // 0 at frame 3 (0.9), outside at frame 4 (1.2) and inside again at frame 8 (0).
    const f32 shift = static_cast<f32>(scene.frame % 8) * 0.3f;
    for (u32 i = 0; i < kWalkers; ++i)
    {
        // Computed from the index and not from the last position, so rounding errors don't pile up
        // over a long run.
        cVector p(i * 0.7f + shift, 0.0f, 0.0f, 1.0f);
        scene.walkers[i]->SetPosition(p, nullptr, false);
        scene.positions[i] = p;
    }
}

void BM_Triggers(benchmark::State& state)
{
    Scene& scene = *g_Scene;
    for (auto _ : state)
    {
        // The move is timed here and in the plain loop alike, so its cost is part of both sides of
        // the ratio.
        MoveWalkers(scene);
        for (ModuleTriggerBase* trigger : scene.triggers)
            trigger->TestTrigger();
    }
    // The library multiplies this by the iterations and divides by the time: 10,000 tests per
    // step, reported as tests per second.
    state.counters["tests"] = benchmark::Counter(static_cast<double>(kTriggers * kWalkers),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

void BM_TriggersLoop(benchmark::State& state)
{
    Scene& scene = *g_Scene;
    u32 events = 0;
    for (auto _ : state)
    {
        MoveWalkers(scene);
        for (u32 t = 0; t < kTriggers; ++t)
        {
            const cMatrix& box = scene.boxes[t];
            for (u32 w = 0; w < kWalkers; ++w)
            {
                const cVector d = scene.positions[w] - box.wa;
                // The dot products give the walker's offset along the box's own axes; they are
                // distances only while those axes have unit length.
                const f32 u = d % box.xa, v = d % box.ya, s = d % box.za;
                const bool in = -1.0f <= u && u <= 1.0f && -1.0f <= v && v <= 1.0f && -1.0f <= s && s <= 1.0f;
                u8& mark = scene.inside[t * kWalkers + w];
                // Adds 1 when the walker's state differs from its mark, so entering and leaving
                // both count. The mark must be rewritten after this comparison.
                events += in != (mark != 0);
                mark = in ? 1 : 0;
            }
        }
        // Makes the count observable, so the compiler can't drop it as unused.
        benchmark::DoNotOptimize(events);
    }
    state.counters["tests"] = benchmark::Counter(static_cast<double>(kTriggers * kWalkers),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Containers(benchmark::State& state)
{
    Scene& scene = *g_Scene;
    // Time stands still and nothing here moves the carriers, so each pass repeats the same work.
    const cTime now(0u);
    for (auto _ : state)
    {
        for (ModuleContainGeneric* contain : scene.containers)
            contain->DoContainment(now);
    }
}

void BM_ContainersLoop(benchmark::State& state)
{
    Scene& scene = *g_Scene;
    for (auto _ : state)
    {
        for (u32 c = 0; c < kContainers; ++c)
        {
            for (u32 k = 0; k < kCarried; ++k)
                scene.worlds[c * kCarried + k] = scene.offsets[c * kCarried + k] * scene.carriers[c];
        }
        // Exposing the pointer and then clobbering memory forces the products to be stored on each
        // pass, though nothing reads them.
        benchmark::DoNotOptimize(scene.worlds.data());
        benchmark::ClobberMemory();
    }
}

// Each row gives the printed name, the measured case and its baseline; the last two must match the
// names registered in main.
const SpeedupComparison kComparisons[] = {
    {"Triggers", "Triggers", "Triggers/loop"},
    {"Containers", "Containers", "Containers/loop"},
};

} // namespace

int main(int argc, char** argv)
{
    QXS::CEventHandler::Open(0, 0);
    QXS::MainLoop::Logic::Open();
    g_Scene = BuildScene();
    BenchCase("Triggers", BM_Triggers, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("Triggers/loop", BM_TriggersLoop, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("Containers", BM_Containers, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("Containers/loop", BM_ContainersLoop, {.minTime = kMinTime, .repetitions = kRepetitions});
    MedianReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    // One "speedup NAME X" line per comparison: the plain loop's time over ours.
    PrintSpeedups(reporter, kComparisons);
    // Frees the entities before main returns, not during static destruction.
    g_Scene.reset();
    return 0;
}
