// The locomotors' per-step paths through the entity manager, each against the
// floor of its work in the same run: 200 matrix rails on a 40-node matrix
// spline loop against 200 direct evaluations of that spline into a matrix node
// (with constant velocity and 4 attempts: against 200 x 5 evaluations), and
// 1,000 generic locomotors with two post-processes each against the same matrix
// copies, switch updates and bookkeeping over plain arrays.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchReporters.h"
#include "entities/Blueprint.h"
#include "entities/Entity.h"
#include "entities/ManagerEntity.h"
#include "entities/SplineNodeMatrix.h"
#include "entities/Transition.h"
#include "entities/modules/DataBlob/ModuleDataSpline.h"
#include "entities/modules/Locomotor/ModuleLocomotorGeneric.h"
#include "entities/modules/Locomotor/ModuleLocomotorPostProcessBase.h"
#include "entities/modules/Locomotor/ModuleLocomotorRail.h"
#include "foundation/events/EventHandler.h"
#include "foundation/loop/Clocks.h"
#include "foundation/loop/MainLoopLogic.h"

namespace
{

using namespace Entities;

constexpr double kMinTime = 0.1;
constexpr int kRepetitions = 5; // medians: the machine is shared
constexpr u32 kRails = 200;
constexpr u32 kNodes = 40;
constexpr u32 kAttempts = 4;
constexpr u32 kLocomotors = 1000;

// A post-process that only keeps the base's switches.
class PlainPostProcessBlueprint final : public BlueprintModuleLocomotorPostProcessBase
{
public:
    PlainPostProcessBlueprint() { SetKindOf(KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_OFFSET); }
    ModuleBase* InstantiateModule(Entity& entity) override
    {
        return new ModuleLocomotorPostProcessBase(this, entity);
    }
};

struct World
{
    std::unique_ptr<ManagerEntity> manager;
    const ModuleDataSpline* spline = nullptr;
    u32 ticks = 40000;
    // The chain baseline's data.
    std::vector<cMatrix> locomotorWorlds;
    std::vector<cMatrix> worlds;
    std::vector<Transition> switches;
    std::vector<f32> factors;
    std::vector<cVector> lastPositions;
    std::vector<cVector> travels;
    std::vector<u8> movedFlags;
    std::vector<s32> msecs;
    std::vector<u32> previousTicks;
};

void AddBlueprint(ManagerEntity& manager, const char* name, std::vector<BlueprintModuleBase*> modules)
{
    auto blueprint = std::make_unique<Blueprint>(SmallString(name, SmallString::STRING_STATIC));
    for (BlueprintModuleBase* module : modules)
        blueprint->AddBlueprintModule(module);
    manager.GetBlueprintManager()->AddBlueprint(std::move(blueprint));
}

u32 Make(ManagerEntity& manager, const char* blueprint, const std::string& name)
{
    cMatrix at;
    at.BuildIdentity();
    const SmallString entityName(name.c_str(), SmallString::STRING_STATIC);
    return manager.CreateEntity(blueprint, &at, &entityName, false, true, true);
}

// A world of one kind of locomotor: rails (constant velocity or not) or chains.
std::unique_ptr<World> BuildWorld(bool rails, bool constant)
{
    auto world = std::make_unique<World>();
    world->manager = std::make_unique<ManagerEntity>();
    ManagerEntity& manager = *world->manager;
    manager.Init();
    KESTRA::Clocks::m_ActiveTimeline = KESTRA::Clocks::eTIMELINE_INGAME;
    if (rails)
    {
        auto* data = static_cast<BlueprintModuleDataSpline*>(BlueprintModuleDataSpline::Construct());
        // 40 nodes, the last on the first: a closed loop.
        for (u32 i = 0; i < kNodes; ++i)
        {
            const f32 a = 6.2831853f * static_cast<f32>(i % (kNodes - 1)) / static_cast<f32>(kNodes - 1);
            const cVector p(20.0f * std::cos(a), 0.0f, 20.0f * std::sin(a), 0.0f);
            const cVector tangent(-std::sin(a) * 1.0f, 0.0f, std::cos(a) * 1.0f, 0.0f);
            cMatrix m;
            m.BuildIdentity();
            m.BuildRotateY(-a);
            m.SetTrans(p);
            data->m_MatrixSpline.AddPoint(
                new SplineNodeMatrix(m, 60.0f, 1.0f, 0.0f, 0xFFFFFFFFu, 0xFFFFFFFFu, 0));
            data->m_MatrixSpline.AddInControl(new SplineNodeVector(p - tangent));
            data->m_MatrixSpline.AddOutControl(new SplineNodeVector(p + tangent));
        }
        data->m_MatrixSpline.FooBalicious();
        AddBlueprint(manager, "Board", {data});
        const u32 board = Make(manager, "Board", "Board");
        world->spline = dynamic_cast<const ModuleDataSpline*>(manager.FindEntity(board)->FindModuleOfType(
            KindOf::KINDOF_SPLINE, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
        for (u32 i = 0; i < kRails; ++i)
        {
            auto* rail = static_cast<BlueprintModuleLocomotorRailMatrix*>(
                BlueprintModuleLocomotorRailMatrix::Construct());
            rail->m_RailIdentifier = board;
            rail->m_LoopingSpline = true;
            rail->m_LocomotorSpeed = 1.0f + static_cast<f32>(i % 4);
            rail->m_UseConstantVelocity = constant;
            rail->m_MaxConstantVelocityAttempts = kAttempts;
            const std::string name = "Token" + std::to_string(i);
            AddBlueprint(manager, name.c_str(), {rail});
            Make(manager, name.c_str(), name);
        }
    }
    else
    {
        AddBlueprint(manager, "Mover",
                     {new BlueprintModuleLocomotorGeneric(), new PlainPostProcessBlueprint(),
                      new PlainPostProcessBlueprint()});
        for (u32 i = 0; i < kLocomotors; ++i)
            Make(manager, "Mover", "Mover" + std::to_string(i));
        cMatrix identity;
        identity.BuildIdentity();
        world->locomotorWorlds.assign(kLocomotors, identity);
        world->worlds.assign(kLocomotors, identity);
        world->switches.resize(4 * kLocomotors);
        world->factors.assign(2 * kLocomotors, 0.0f);
        world->lastPositions.assign(kLocomotors, cVector(0, 0, 0, 0));
        world->travels.assign(kLocomotors, cVector(0, 0, 0, 0));
        world->movedFlags.assign(kLocomotors, 0);
        world->msecs.assign(kLocomotors, 0);
        world->previousTicks.assign(kLocomotors, 0);
        for (Transition& t : world->switches)
            t.StartTransition(cTime(0u), 0, 1.0f, 1.0f);
    }
    // The pending add-to-world hooks and the first (100-ms) updates run while
    // a load is pending, so that every entity hears its loading finished (the
    // rails attach to their path then), as after a bundle's load.
    ManagerEntity::SetStreamsPendingQuery([] { return true; });
    manager.SimUpdate(cTime(world->ticks));
    ManagerEntity::SetStreamsPendingQuery(nullptr);
    return world;
}

enum class Kind
{
    Rails,
    ConstantRails,
    Chains,
};

// One world at a time: the modules find entities through the published entity
// manager, which is the newest one, so a world is built when its benchmarks
// start and the one before is released first.
std::unique_ptr<World> g_World;
Kind g_WorldKind = Kind::Rails;

World& WorldOf(Kind kind)
{
    if (g_World == nullptr || g_WorldKind != kind)
    {
        g_World.reset();
        g_World = BuildWorld(kind != Kind::Chains, kind == Kind::ConstantRails);
        g_WorldKind = kind;
    }
    return *g_World;
}

void StepWorld(World& world)
{
    world.ticks += 160;
    KESTRA::Clocks::m_GameClock[0] = cTime(world.ticks);
    world.manager->SimUpdate(cTime(world.ticks));
}

void BM_Rails(benchmark::State& state, World* world)
{
    // A rail that stands still measures nothing: the first rail must move.
    const Entity* first = world->manager->FindEntity(world->manager->FindEntityIdByName("Token0"));
    const cVector start = first != nullptr ? first->GetPosition() : cVector(0, 0, 0, 0);
    for (auto _ : state)
        StepWorld(*world);
    const cVector moved = first != nullptr ? first->GetPosition() - start : cVector(0, 0, 0, 0);
    if (!(moved % moved > 0.0f))
        state.SkipWithError("the rails did not move");
    state.counters["rails"] =
        benchmark::Counter(static_cast<double>(kRails), benchmark::Counter::kIsIterationInvariantRate);
}

// The floor: the evaluations a rail step makes, straight into a matrix node.
void BM_RailsFloor(benchmark::State& state, u32 evaluations)
{
    const ModuleDataSpline& spline = *WorldOf(evaluations > 1 ? Kind::ConstantRails : Kind::Rails).spline;
    SplineNodeMatrix node;
    node.AllocateMatrix();
    f32 t = 0.0f;
    for (auto _ : state)
    {
        for (u32 i = 0; i < kRails * evaluations; ++i)
        {
            cVector direction(0, 0, 0, 0);
            f32 segment = 0.0f;
            t += 0.0007f;
            if (t > 1.0f)
                t -= 1.0f;
            spline.GetSplinePosAndSegment(t, node, direction, false, segment, true, true);
            benchmark::DoNotOptimize(segment);
        }
        benchmark::DoNotOptimize(node.m_pMat->wa);
    }
}

void BM_Chains(benchmark::State& state)
{
    World* world = &WorldOf(Kind::Chains);
    for (auto _ : state)
        StepWorld(*world);
    state.counters["locomotors"] =
        benchmark::Counter(static_cast<double>(kLocomotors), benchmark::Counter::kIsIterationInvariantRate);
}

// The same work over plain arrays: a copy of the locomotor matrix; for each of
// the two post-processes its two switches (on/off and forced on) updated and
// the larger taken as its factor; the matrix to the entity; the moved-this-step
// test, the step's clamped milliseconds and the travel bookkeeping.
void BM_ChainsLoop(benchmark::State& state)
{
    World& w = WorldOf(Kind::Chains);
    u32 ticks = 0;
    for (auto _ : state)
    {
        ticks += 160;
        const cTime now(ticks);
        for (u32 i = 0; i < kLocomotors; ++i)
        {
            cMatrix m = w.locomotorWorlds[i];
            for (u32 k = 0; k < 2; ++k)
            {
                Transition& on = w.switches[4 * i + 2 * k];
                Transition& forced = w.switches[4 * i + 2 * k + 1];
                on.Update(now);
                forced.Update(now);
                w.factors[2 * i + k] = std::max(on.GetCurrentValue(), forced.GetCurrentValue());
            }
            w.worlds[i] = m;
            const cVector moved = m.wa - w.lastPositions[i];
            w.movedFlags[i] = moved % moved > 1.0e-4f;
            w.msecs[i] = std::clamp(static_cast<s32>(ticks - w.previousTicks[i]) >> 2, 0, 100);
            w.previousTicks[i] = ticks;
            w.travels[i] = moved;
            w.lastPositions[i] = m.wa;
        }
        benchmark::DoNotOptimize(w.worlds.data());
        benchmark::ClobberMemory();
    }
}

const SpeedupComparison kComparisons[] = {
    {"rail-step", "RailStep", "RailStep/floor"},
    {"rail-step-constant", "RailStepConstant", "RailStepConstant/floor"},
    {"locomotor-chain", "LocomotorChain", "LocomotorChain/loop"},
};

} // namespace

int main(int argc, char** argv)
{
    QXS::CEventHandler::Open(0, 0);
    QXS::MainLoop::Logic::Open();
    const auto add = [](const char* name, auto&& fn)
    { BenchCase(name, fn, {.minTime = kMinTime, .repetitions = kRepetitions}); };
    add("RailStep", [](benchmark::State& s) { BM_Rails(s, &WorldOf(Kind::Rails)); });
    add("RailStep/floor", [](benchmark::State& s) { BM_RailsFloor(s, 1); });
    add("RailStepConstant", [](benchmark::State& s) { BM_Rails(s, &WorldOf(Kind::ConstantRails)); });
    add("RailStepConstant/floor", [](benchmark::State& s) { BM_RailsFloor(s, 1 + kAttempts); });
    add("LocomotorChain", BM_Chains);
    add("LocomotorChain/loop", BM_ChainsLoop);
    MedianReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    // One "speedup NAME X" line per comparison: the baseline's time over ours.
    PrintSpeedups(reporter, kComparisons);
    g_World.reset();
    return 0;
}
