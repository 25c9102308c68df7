// The entity manager's per-frame paths, each against a baseline on the same
// entities in the same run: the simulation update against a flat loop over
// every module's Update, a broadcast against calling the listeners' handlers
// in a loop, FindEntity against std::unordered_map::find, and one-kind
// iteration against walking a vector of the same entities.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/BenchReporters.h"
#include "entities/Blueprint.h"
#include "entities/Entity.h"
#include "entities/ManagerEntity.h"
#include "foundation/core/ElfHash.h"
#include "foundation/events/EventHandler.h"
#include "foundation/loop/MainLoopLogic.h"

namespace
{

using namespace Entities;

constexpr double kMinTime = 0.1;
constexpr int kRepetitions = 5; // medians: the machine is shared
constexpr u32 kEntities = 10000;

// Both module entry points add to this global, which gives their calls a visible effect that the
// compiler has to keep.
u32 g_Work = 0;

// Does as little as possible per call, so the timings show mostly the cost of reaching a module.
// Update returns the same answer each time, which fixes the module's scheduling behaviour for the
// whole run.
class BenchModule final : public ModuleBase
{
public:
    BenchModule(BlueprintModuleBase* blueprint, Entity& entity, s32 answer, bool listens)
        : ModuleBase(blueprint, entity), m_Answer(answer), m_Listens(listens)
    {
    }
    bool HandleMessage(const Message& message, u32) override
    {
        g_Work += static_cast<u32>(message.GetId());
        return true;
    }
    s32 Update(const cTime&) override
    {
        ++g_Work;
        return m_Answer;
    }
    void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel) override
    {
        sleepFrames = -1;
        channel = UpdateChannelId::CHANNEL_UPDATE_AI;
    }
    void LoadPostProcess() override
    {
        // The id must equal the one BM_Broadcast sends, or the broadcast would reach none of these
        // modules.
        if (m_Listens)
            m_Entity.DoRegisterForMessage(200, this);
    }

private:
    s32 m_Answer;
    bool m_Listens;
};

// Carries the answer, the listening flag and the kind from AddBlueprint to each module it creates.
// The kind set here is what BM_IterateKind later selects on.
class BenchBlueprintModule final : public BlueprintModuleBase
{
public:
    BenchBlueprintModule(s32 answer, bool listens, KindOf::KindOf kind) : m_Answer(answer), m_Listens(listens)
    {
        SetKindOf(kind);
    }
    ModuleBase* InstantiateModule(Entity& entity) override
    {
        return new BenchModule(this, entity, m_Answer, m_Listens);
    }

private:
    s32 m_Answer;
    bool m_Listens;
};

// The pointers are borrowed from the manager and must not be used once it is gone. The vectors and
// the map feed the baselines, so both sides of a comparison work on the same entities.
struct Scene
{
    std::unique_ptr<ManagerEntity> manager;
    std::vector<ModuleBase*> modules;
    std::vector<Entity*> listeners;
    std::vector<Entity*> timers;
    std::vector<u32> ids;
    std::unordered_map<u32, Entity*> map;
};

// Only the modules that answer 0 listen, so a listening blueprint has two listening modules out of
// four. The blueprint is filled before the move, after which the blueprint manager holds it.
void AddBlueprint(ManagerEntity& manager, const char* name, bool listens, KindOf::KindOf kind)
{
    auto blueprint = std::make_unique<Blueprint>(SmallString(name, SmallString::STRING_STATIC));
    // Answers 0, 2, -1 and 0: a quarter of the modules asleep after one pass.
    for (s32 answer : {0, 2, -1, 0})
        blueprint->AddBlueprintModule(new BenchBlueprintModule(answer, listens && answer == 0, kind));
    manager.GetBlueprintManager()->AddBlueprint(std::move(blueprint));
}

// 10,000 entities of 4 modules; every tenth listens to id 200 and is a timer;
// with chains, one entity in ten depends on the one before it (levels 1-2).
std::unique_ptr<Scene> BuildScene(bool chains)
{
    auto scene = std::make_unique<Scene>();
    scene->manager = std::make_unique<ManagerEntity>();
    ManagerEntity& manager = *scene->manager;
    manager.Init();
    AddBlueprint(manager, "Plain", false, KindOf::KINDOF_COUNTER);
    AddBlueprint(manager, "Listener", true, KindOf::KINDOF_TIMER);
    for (u32 i = 0; i < kEntities; ++i)
    {
        const std::string name = "entity" + std::to_string(i);
        const SmallString entityName(name.c_str(), SmallString::STRING_STATIC);
        // True for 0, 10, 20 and so on, which makes 1000 of the 10,000 entities.
        const bool listener = i % 10 == 0;
        const u32 id =
            manager.CreateEntity(listener ? "Listener" : "Plain", nullptr, &entityName, false, true, true);
        // The entity is looked up by its new id and dereferenced below, so the scene relies on
        // creation having taken effect by the time CreateEntity returns.
        Entity* entity = manager.FindEntity(id);
        scene->ids.push_back(id);
        scene->map.emplace(id, entity);
        for (ModuleBase* module : entity->GetModuleVectorRef())
            scene->modules.push_back(module);
        if (listener)
        {
            scene->listeners.push_back(entity);
            scene->timers.push_back(entity);
        }
        // For i = 15, entity 15 depends on 14 and 14 on 13, which puts them on levels 2, 1 and 0.
        // This gives 1000 separate chains, and none of them includes a listener, as those have i %
        // 10 == 0.
        if (chains && i % 10 == 5 && i >= 2)
        {
            entity->AddDependency(scene->ids[i - 1]);
            manager.FindEntity(scene->ids[i - 1])->AddDependency(scene->ids[i - 2]);
        }
    }
    // One pass before any timing lets the modules give their first answers, so the benchmarks
    // measure the settled state and not the first frame.
    manager.SimUpdate(cTime(0u));
    return scene;
}

// One scene at a time: entities reach their manager as the singleton.
std::unique_ptr<Scene> g_Scene;

void BM_SimUpdate(benchmark::State& state)
{
    for (auto _ : state)
        g_Scene->manager->SimUpdate(cTime(0u));
    benchmark::DoNotOptimize(g_Work);
}

// Runs last: it replaces the scene with one whose entities form chains (the
// module loop's baseline is the same for both scenes).
void BM_SimUpdateChains(benchmark::State& state)
{
    // The benchmark library calls this function several times, to find an iteration count and for
    // each repetition; the flag makes sure the scene is built only once.
    static bool s_Built = false;
    if (!s_Built)
    {
        // The old scene has to go first: a plain assignment would build the new manager while the
        // old one still existed.
        g_Scene.reset();
        g_Scene = BuildScene(true);
        s_Built = true;
    }
    for (auto _ : state)
        g_Scene->manager->SimUpdate(cTime(0u));
    benchmark::DoNotOptimize(g_Work);
}

// Calls all 40,000 modules on every pass, including those that the manager would leave asleep. The
// speedup therefore also reflects the work that SimUpdate avoids, not just its cost per call.
void BM_ModuleLoop(benchmark::State& state)
{
    const cTime time(0u);
    for (auto _ : state)
    {
        for (ModuleBase* module : g_Scene->modules)
            benchmark::DoNotOptimize(module->Update(time));
    }
}

void BM_Broadcast(benchmark::State& state)
{
    const MessageDataDrivenNoData message(200);
    for (auto _ : state)
        benchmark::DoNotOptimize(g_Scene->manager->BroadcastMessage(message, kNoEntity));
}

void BM_HandleLoop(benchmark::State& state)
{
    const MessageDataDrivenNoData message(200);
    for (auto _ : state)
    {
        bool handled = false;
        for (Entity* entity : g_Scene->listeners)
            handled |= entity->HandleMessage(message, kNoEntity);
        benchmark::DoNotOptimize(handled);
    }
}

// Hits and misses alternate.
void BM_FindEntity(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (u32 id : g_Scene->ids)
        {
            benchmark::DoNotOptimize(g_Scene->manager->FindEntity(id));
            // The mask flips eight bits in the upper half and leaves the low 16 bits alone, so
            // 0x00001234 becomes 0x5A5A1234. It counts as a miss as long as no entity has the
            // resulting id.
            benchmark::DoNotOptimize(g_Scene->manager->FindEntity(id ^ 0x5A5A0000u));
        }
    }
}

// Mirrors BM_FindEntity with the same ids, order and mask, so each iteration makes the same 20,000
// lookups.
void BM_FindMap(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (u32 id : g_Scene->ids)
        {
            benchmark::DoNotOptimize(g_Scene->map.find(id));
            benchmark::DoNotOptimize(g_Scene->map.find(id ^ 0x5A5A0000u));
        }
    }
}

// The iterator is given no manager, so it depends on the current scene's manager being the
// singleton. Summing the ids forces each visited entity to be read, as the vector version does.
void BM_IterateKind(benchmark::State& state)
{
    const KindOfBits timers = MakeKindOfBits({KindOf::KINDOF_TIMER});
    for (auto _ : state)
    {
        u32 sum = 0;
        for (ManagerEntity::iterator it(timers, MatchAnyBits); !it.end(); ++it)
            sum += it.GetId();
        benchmark::DoNotOptimize(sum);
    }
}

// Walks the 1000 timer pointers gathered while the scene was built, with no kind test at all,
// which makes it a near lower bound for the iterator.
void BM_IterateVector(benchmark::State& state)
{
    for (auto _ : state)
    {
        u32 sum = 0;
        for (Entity* entity : g_Scene->timers)
            sum += entity->GetId();
        benchmark::DoNotOptimize(sum);
    }
}

// Each row holds the printed name, our benchmark and its baseline. The last two must match the
// names registered in main exactly.
const SpeedupComparison kComparisons[] = {
    {"SimUpdate", "SimUpdate", "ModuleLoop"},
    {"SimUpdate_levels", "SimUpdate/levels_1_2", "ModuleLoop"},
    {"BroadcastMessage", "BroadcastMessage", "HandleMessage/loop"},
    {"FindEntity", "FindEntity", "FindEntity/unordered_map"},
    {"IterateKind", "Iterate/one_kind", "Iterate/vector"},
};

} // namespace

int main(int argc, char** argv)
{
    QXS::CEventHandler::Open(0, 0);
    QXS::MainLoop::Logic::Open();
    // The scene must exist before the benchmarks run, since all but the chains case use g_Scene
    // without building it.
    g_Scene = BuildScene(false);
    BenchCase("SimUpdate", BM_SimUpdate, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("ModuleLoop", BM_ModuleLoop, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("BroadcastMessage", BM_Broadcast, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("HandleMessage/loop", BM_HandleLoop, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("FindEntity", BM_FindEntity, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("FindEntity/unordered_map", BM_FindMap, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("Iterate/one_kind", BM_IterateKind, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("Iterate/vector", BM_IterateVector, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("SimUpdate/levels_1_2", BM_SimUpdateChains, {.minTime = kMinTime, .repetitions = kRepetitions});

    MedianReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    // One "speedup NAME X" line per comparison: the plain loop's time over ours.
    PrintSpeedups(reporter, kComparisons);
    // Destroys the scene while main is still running, instead of leaving it to the destruction of
    // globals, whose order across source files is not defined.
    g_Scene.reset();
    return 0;
}
