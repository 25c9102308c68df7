// The board world's modules: a simulation step of a board scene (40 tiles, 32
// cards, 6 personalities, the dice, 4 seats, a money pool, 8 monitors and 4
// filters) through the entity manager against as many modules of an empty
// type through the same manager; 10^5 script reads through the shared
// table-driven accessor against a switch over the same fields; a board load
// from the board entities (copy and the rules' load) against the rules' load of
// the in-code classic board. The step's heap requests in the steady state are
// reported as the counter "heap_requests" (0 expected).
#include <benchmark/benchmark.h>

#include <bit>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchReporters.h"
#include "entities/Blueprint.h"
#include "entities/Entity.h"
#include "entities/ManagerEntity.h"
#include "entities/modules/ModuleTypes.h"
#include "foundation/core/ElfHash.h"
#include "foundation/events/EventHandler.h"
#include "foundation/loop/Clocks.h"
#include "foundation/loop/MainLoopLogic.h"
#include "foundation/memory/GlobalAllocator.h"
#include "game/world/Modules/Shared/BoardModuleTypes.h"
#include "game/world/Modules/Shared/BoardWorldData.h"
#include "game/world/Modules/Shared/ModuleMoney.h"
#include "game/world/Modules/Shared/ModulePropertyMonitor.h"
#include "registration/Registration.h"
#include "rules/state/TQClassicBoard.h"
#include "rules/state/TQGameState.h"
#include "tests/game/world/BoardEntities.h"

namespace
{

using namespace Entities;

constexpr double kMinTime = 0.1;
constexpr int kRepetitions = 5; // medians: the machine is shared
constexpr u32 kMonitors = 8;
constexpr u32 kFilters = 4;

class EmptyModule final : public ModuleBase
{
public:
    using ModuleBase::ModuleBase;
    bool HandleMessage(const Message&, u32) override { return false; }
    void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel) override
    {
        sleepFrames = 0;
        channel = UpdateChannelId::CHANNEL_UPDATE_BEGIN;
    }
    s32 Update(const cTime&) override { return 0; }
    void LoadPostProcess() override {}
};

class EmptyBlueprint final : public BlueprintModuleBase
{
public:
    ModuleBase* InstantiateModule(Entity& entity) override { return new EmptyModule(this, entity); }
};

u32 HeapRequests()
{
    return KESTRA::GlobalAllocator::GetSingleton().GetHeap()->GetRequestCount();
}

// The board scene; answers its number of board modules.
u32 BuildBoard(ManagerEntity& manager)
{
    BoardEntities::Place(manager, Tenz::GetClassicBoard());
    u32 modules = 40 + 32 + 6;
    BoardEntities::PlaceOne(manager, "Dice", BoardEntities::Make<BlueprintModuleBase>("BlueprintModuleDice"));
    for (u32 s = 0; s < 4; ++s)
        BoardEntities::PlaceOne(manager, "Seat" + std::to_string(s),
                                BoardEntities::Make<BlueprintModuleBase>("BlueprintModulePlayer"));
    auto* money = BoardEntities::Make<BlueprintModuleMoney>("BlueprintModuleMoney");
    auto bill = std::make_unique<Blueprint>(SmallString(std::string("Bill")));
    const u32 billId = bill->GetNameHash();
    manager.GetBlueprintManager()->AddBlueprint(std::move(bill));
    (void)money->m_BlueprintIdArray.AllocateForLoad(7, nullptr);
    for (u32 i = 0; i < 7; ++i)
        money->m_BlueprintIdArray[i] = billId;
    BoardEntities::PlaceOne(manager, "Money", money);
    modules += 1 + 4 + 1;
    for (u32 c = 0; c < kMonitors; ++c)
    {
        auto* monitor = BoardEntities::Make<BlueprintModulePropertyMonitor>("BlueprintModulePropertyMonitor");
        monitor->m_MonitorProperty = static_cast<s32>(1 + c % 5);
        monitor->m_OutputDataChannel = "channel";
        BoardEntities::PlaceOne(manager, "Monitor" + std::to_string(c), monitor);
    }
    for (u32 c = 0; c < kFilters; ++c)
    {
        auto* filter =
            BoardEntities::Make<BlueprintModulePropertyMonitorFilter>("BlueprintModulePropertyMonitorFilter");
        filter->m_InputDataChannel = "channel";
        filter->m_OutputDataChannel = "filtered";
        BoardEntities::PlaceOne(manager, "Filter" + std::to_string(c), filter);
    }
    return modules + kMonitors + kFilters;
}

struct Scene
{
    std::unique_ptr<ManagerEntity> manager = std::make_unique<ManagerEntity>();
    u32 modules = 0;
    cTime now{40000u * 4};

    explicit Scene(bool board)
    {
        manager->Init();
        modules = BuildBoard(*manager);
        if (!board)
        {
            // The same count of modules of an empty type, one an entity, in a
            // manager of its own.
            manager->ClearAllEntities();
            auto blueprint = std::make_unique<Blueprint>(SmallString(std::string("Empty")));
            blueprint->AddBlueprintModule(new EmptyBlueprint());
            manager->GetBlueprintManager()->AddBlueprint(std::move(blueprint));
            for (u32 i = 0; i < modules; ++i)
            {
                const SmallString name{"empty" + std::to_string(i)};
                (void)manager->CreateEntity("Empty", nullptr, &name, false, true, true);
            }
        }
        KESTRA::Clocks::m_GameClock[0] = now;
        // The first steps build the pool and settle the sleepers.
        for (u32 i = 0; i < 3; ++i)
            Step();
    }
    void Step()
    {
        now = cTime(static_cast<u32>(now.m_Ticks) + 160u);
        KESTRA::Clocks::m_GameClock[0] = now;
        manager->SimUpdate(now);
    }
};

void RunStep(benchmark::State& state, bool board)
{
    Scene scene(board);
    const u32 before = HeapRequests();
    u64 steps = 0;
    for (auto _ : state)
    {
        scene.Step();
        ++steps;
    }
    state.counters["heap_requests"] = static_cast<double>(HeapRequests() - before);
    state.counters["modules"] = scene.modules;
    benchmark::DoNotOptimize(steps);
}

void BM_BoardStep(benchmark::State& state)
{
    RunStep(state, true);
}

void BM_EmptyStep(benchmark::State& state)
{
    RunStep(state, false);
}

constexpr s32 kReads = 100000;

// The filter's nine script rows through the shared accessor.
void BM_SharedAccessor(benchmark::State& state)
{
    Scene scene(true);
    Entity* entity = scene.manager->FindEntity(scene.manager->FindEntityIdByName("Filter0"));
    ModuleBase& module = *entity->FindModuleOfType(KindOf::KINDOF_PROPERTYMONITORFILTER,
                                                   ModuleSearchType::MS_FIRST_OF_TYPE, 0);
    const s32 key = static_cast<s32>(ELFHASH::BuildHash("ModulePropertyMonitorFilterGet"));
    for (auto _ : state)
    {
        s32 sum = 0;
        for (s32 i = 0; i < kReads; ++i)
        {
            s32 out = 0;
            // Index 2-8: the float rows (the texts would register literals).
            (void)module.GetKilnishModuleData(key, 2 + i % 7, out);
            sum += out;
        }
        benchmark::DoNotOptimize(sum);
    }
}

[[gnu::noinline]] bool SwitchRead(const BlueprintModulePropertyMonitorFilter& f, s32 key, s32 expected,
                                  s32 index, s32& out)
{
    if (key != expected)
        return false;
    f32 v = 0.0f;
    switch (index)
    {
    case 2:
        v = f.m_RampInStart;
        break;
    case 3:
        v = f.m_RampInComplete;
        break;
    case 4:
        v = f.m_RampOutStart;
        break;
    case 5:
        v = f.m_RampOutComplete;
        break;
    case 6:
        v = f.m_MaxChangeSpeed;
        break;
    case 7:
        v = f.m_RampOuterValue;
        break;
    case 8:
        v = f.m_RampInnerValue;
        break;
    default:
        return false;
    }
    out = std::bit_cast<s32>(v);
    return true;
}

void BM_SwitchAccessor(benchmark::State& state)
{
    BlueprintModulePropertyMonitorFilter* filter = static_cast<BlueprintModulePropertyMonitorFilter*>(
        BoardEntities::Make<BlueprintModulePropertyMonitorFilter>("BlueprintModulePropertyMonitorFilter"));
    const s32 key = static_cast<s32>(ELFHASH::BuildHash("ModulePropertyMonitorFilterGet"));
    for (auto _ : state)
    {
        s32 sum = 0;
        for (s32 i = 0; i < kReads; ++i)
        {
            s32 out = 0;
            (void)SwitchRead(*filter, key, key, 2 + i % 7, out);
            sum += out;
        }
        benchmark::DoNotOptimize(sum);
    }
    delete filter;
}

void BM_LoadFromEntities(benchmark::State& state)
{
    Scene scene(true);
    BoardWorldData board;
    auto game = std::make_unique<Tenz::cTQGameState>();
    for (auto _ : state)
    {
        (void)board.Load(*scene.manager);
        benchmark::DoNotOptimize(game->Load(board));
    }
}

void BM_LoadInCode(benchmark::State& state)
{
    auto game = std::make_unique<Tenz::cTQGameState>();
    for (auto _ : state)
        benchmark::DoNotOptimize(game->Load(Tenz::GetClassicBoard()));
}

const SpeedupComparison kComparisons[] = {
    {"board-step", "BoardWorld/step", "BoardWorld/empty-step"},
    {"module-data-get", "BoardWorld/shared-get", "BoardWorld/switch-get"},
    {"board-data-load", "BoardWorld/load-entities", "BoardWorld/load-in-code"},
};

} // namespace

int main(int argc, char** argv)
{
    InstallModuleTypes();
    InstallBoardModuleTypes();
    Registration::RegisterAll();
    QXS::CEventHandler::Open(0, 0);
    QXS::MainLoop::Logic::Open();
    const auto add = [](const char* name, void (*fn)(benchmark::State&))
    {
        benchmark::RegisterBenchmark(name, fn)
            ->MinTime(BenchMinTime(kMinTime))
            ->Repetitions(BenchRepetitions(kRepetitions));
    };
    add("BoardWorld/step", BM_BoardStep);
    add("BoardWorld/empty-step", BM_EmptyStep);
    add("BoardWorld/shared-get", BM_SharedAccessor);
    add("BoardWorld/switch-get", BM_SwitchAccessor);
    add("BoardWorld/load-entities", BM_LoadFromEntities);
    add("BoardWorld/load-in-code", BM_LoadInCode);
    MedianReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    // One "speedup NAME X" line per comparison: the baseline's time over ours.
    PrintSpeedups(reporter, kComparisons);
    return 0;
}
