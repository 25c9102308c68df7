// The board world's modules: a simulation step of a board scene (40 tiles, 32
// cards, 6 personalities, the dice, 4 seats, a money pool, 8 monitors and 4
// filters) through the entity manager against as many modules of an empty
// type through the same manager; 10^5 script reads through the shared
// table-driven accessor against a switch over the same fields; a board load
// from the board entities (copy and the rules' load) against the rules' load of
// the in-code classic board. The step's heap requests in the steady state are
// reported as the counter "heap_requests" (0 expected). The game launcher's
// preview walk over 200 boards and 200 tokens in mixed states against a plain
// loop over vectors of the same records; the follow step of four tokens
// against the same vector arithmetic written out; message 32 to 28 tile
// improvers through the entity manager against calling their BuildHouses
// step directly. The whole board world's step (40 tiles with the 28
// improvers, 40 danger zones, 4 tokens with follow locomotors, 8 characters
// with 4 monitors and 2 filters each, the launcher with 20 boards and 40
// tokens, the sequence skipper, the audio manager, a running host cameo: the
// host's AI and locomotor, the cameo machine) against as many modules of
// an empty type through the same manager: ms a step and the steady state's
// heap requests close the run. The characters: placing and drawing four
// avatar heads (UpdateHeadLocators and RenderConsole over the avatar library
// stand-in) against the four render-bridge reads alone; the animation
// runtime's value callback for 28 variables of 8 characters against reading
// the same floats from an array; a step of 8 characters (AI, animation, 4
// monitors each) against as many modules of an empty type.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchReporters.h"
#include "entities/Blueprint.h"
#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "entities/modules/Locomotor/ModuleLocomotorGeneric.h"
#include "entities/modules/ModuleTypes.h"
#include "foundation/core/ElfHash.h"
#include "foundation/events/EventHandler.h"
#include "foundation/loop/Clocks.h"
#include "foundation/loop/MainLoopLogic.h"
#include "foundation/memory/GlobalAllocator.h"
#include "foundation/memory/TarskSmallAlloc.h"
#include "game/TQGameSceneBoard.h"
#include "game/world/ManagerAvatarRendererConsole.h"
#include "game/world/ManagerSequenceSkipper.h"
#include "game/world/ManagerTenuraAudio.h"
#include "game/world/ManagerTenuraGameLauncher.h"
#include "game/world/Modules/Shared/BoardModuleTypes.h"
#include "game/world/Modules/Shared/BoardWorldData.h"
#include "game/world/Modules/Shared/ModuleAnimateTenura.h"
#include "game/world/Modules/Shared/ModuleCharacters.h"
#include "game/world/Modules/Shared/ModuleLocomotorFollow.h"
#include "game/world/Modules/Shared/ModuleMoney.h"
#include "game/world/Modules/Shared/ModulePropertyMonitor.h"
#include "game/world/Modules/Shared/ModuleTile.h"
#include "game/world/Modules/Shared/ModuleTileDangerZone.h"
#include "game/world/Modules/Shared/ModuleTileImprover.h"
#include "game/world/Modules/Shared/ModuleToken.h"
#include "platform/avatar/PFL.h"
#include "registration/Registration.h"
#include "renderframework/Pruvo/Pruvo.h"
#include "renderframework/Pruvo/PruvoModule.h"
#include "renderframework/RenderScene.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQClassicBoard.h"
#include "rules/state/TQGameState.h"
#include "rules/state/TQPlayerState.h"
#include "tests/game/world/BoardEntities.h"

namespace
{

using namespace Entities;

// Handed to BenchCase for each case as the minimum time in seconds of one repetition, so a full
// run lasts at least 20 cases times 5 repetitions times this.
constexpr double kMinTime = 0.1;
constexpr int kRepetitions = 5; // medians: the machine is shared
// The monitor and filter counts of the single-board scene, one module an entity. The whole-world
// scene packs its own numbers into each character through kMonitorsEach and kFiltersEach, so
// changing these leaves that scene as it is.
constexpr u32 kMonitors = 8;
constexpr u32 kFilters = 4;

// The baseline's module: it handles no message and does no work in Update, so a step over many of
// them costs little more than the manager's own walk. It asks for zero sleep frames both when it
// registers and from each Update, so as not to drop out of the steps being timed.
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

// Makes one EmptyModule for each entity built from it. FollowScene also uses it for its leaders,
// which need a place in the world but no behaviour.
class EmptyBlueprint final : public BlueprintModuleBase
{
public:
    ModuleBase* InstantiateModule(Entity& entity) override { return new EmptyModule(this, entity); }
};

// The running count of requests on the global allocator's heap. Only the difference between two
// readings means anything, so callers take one after the warm-up steps and one after the timed
// loop.
u32 HeapRequests()
{
    return KESTRA::GlobalAllocator::GetSingleton().GetHeap()->GetRequestCount();
}

// The manager's entities replaced by count entities of one empty module each.
void ReplaceWithEmptyModules(ManagerEntity& manager, u32 count)
{
    // The old entities go first, so the baseline manager steps nothing but the empty modules.
    // Callers build the real scene beforehand only to learn how many modules to match.
    manager.ClearAllEntities();
    auto blueprint = std::make_unique<Blueprint>(SmallString(std::string("Empty")));
    blueprint->AddBlueprintModule(new EmptyBlueprint());
    // The blueprint has to be in the manager before the loop, since CreateEntity is given only its
    // name, "Empty".
    manager.GetBlueprintManager()->AddBlueprint(std::move(blueprint));
    for (u32 i = 0; i < count; ++i)
    {
        const SmallString name{"empty" + std::to_string(i)};
        (void)manager.CreateEntity("Empty", nullptr, &name, false, true, true);
    }
}

// One simulation step of 40 ms on the game clock through the manager.
void StepManager(ManagerEntity& manager, cTime& now)
{
    // The clock runs at 4 ticks a millisecond, so 160 ticks make the 40-ms step. From the scenes'
    // start at 160000 ticks (40 s) the first step lands on 160160.
    now = cTime(static_cast<u32>(now.m_Ticks) + 160u);
    // The global clock is set before SimUpdate, so a module that reads the clock and one that uses
    // the time it is passed see the same moment.
    KESTRA::Clocks::m_GameClock[0] = now;
    manager.SimUpdate(now);
}

// The board scene; answers its number of board modules.
u32 BuildBoard(ManagerEntity& manager)
{
    // Place puts down the tiles, cards and personalities. Their number is written out by hand on
    // the next line, so a change to what Place creates must be matched there or the empty baseline
    // gets the wrong count.
    BoardEntities::Place(manager, Tenz::GetClassicBoard());
    u32 modules = 40 + 32 + 6;
    BoardEntities::PlaceOne(manager, "Dice", BoardEntities::Make<BlueprintModuleBase>("BlueprintModuleDice"));
    for (u32 s = 0; s < 4; ++s)
        BoardEntities::PlaceOne(manager, "Seat" + std::to_string(s),
                                BoardEntities::Make<BlueprintModuleBase>("BlueprintModulePlayer"));
    auto* money = BoardEntities::Make<BlueprintModuleMoney>("BlueprintModuleMoney");
    auto bill = std::make_unique<Blueprint>(SmallString(std::string("Bill")));
    // The hash has to be read here: the move on the next line leaves the pointer null. All seven
    // entries of the money module's id array then name this one blueprint.
    const u32 billId = bill->GetNameHash();
    manager.GetBlueprintManager()->AddBlueprint(std::move(bill));
    (void)money->m_BlueprintIdArray.AllocateForLoad(7, nullptr);
    for (u32 i = 0; i < 7; ++i)
        money->m_BlueprintIdArray[i] = billId;
    BoardEntities::PlaceOne(manager, "Money", money);
    // Dice, four seats and the money pool bring the count from 78 to 84; the 8 monitors and 4
    // filters added at the return make 96 modules in all.
    modules += 1 + 4 + 1;
    for (u32 c = 0; c < kMonitors; ++c)
    {
        auto* monitor = BoardEntities::Make<BlueprintModulePropertyMonitor>("BlueprintModulePropertyMonitor");
        // Cycles through properties 1 to 5, so the eight monitors watch 1, 2, 3, 4, 5, 1, 2, 3.
        monitor->m_MonitorProperty = static_cast<s32>(1 + c % 5);
        // Every monitor writes to the same channel name, and every filter below reads that name,
        // so the filters have an input that the scene itself produces.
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

// One manager with its own game time, used either as the real board or as its empty counterpart.
// The constructor leaves it warmed up, so a caller can start timing or reading the heap count
// straight away.
struct Scene
{
    std::unique_ptr<ManagerEntity> manager = std::make_unique<ManagerEntity>();
    u32 modules = 0;
    cTime now{40000u * 4};

    explicit Scene(bool board)
    {
        manager->Init();
        // The board is built for both variants, since its module count is what the empty variant
        // has to reproduce.
        modules = BuildBoard(*manager);
        if (!board)
        {
            // The same count of modules of an empty type, one an entity, in a
            // manager of its own.
            ReplaceWithEmptyModules(*manager, modules);
        }
        // The clock takes the scene's start time before the warm-up. Otherwise the time left there
        // by an earlier benchmark would still be showing when this scene begins.
        KESTRA::Clocks::m_GameClock[0] = now;
        // The first steps build the pool and settle the sleepers.
        for (u32 i = 0; i < 3; ++i)
            Step();
    }
    void Step() { StepManager(*manager, now); }
};

// Shared by the real and the empty case, so both are timed by the same loop and differ only in the
// scene. The heap count is the total over all timed steps of the run, not a figure per step.
void RunStep(benchmark::State& state, bool board)
{
    Scene scene(board);
    // Taken after the scene's constructor, whose building and three warm-up steps make heap
    // requests that do not belong to the steady state.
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

// Reads per benchmark iteration. The shared accessor and the switch both loop this many times, so
// their times compare directly.
constexpr s32 kReads = 100000;

// The filter's nine script rows through the shared accessor.
void BM_SharedAccessor(benchmark::State& state)
{
    Scene scene(true);
    // Filter0 is placed by BuildBoard, so this lookup needs kFilters to be at least one; the
    // entity and module are dereferenced with no null test.
    Entity* entity = scene.manager->FindEntity(scene.manager->FindEntityIdByName("Filter0"));
    ModuleBase& module = *entity->FindModuleOfType(KindOf::KINDOF_PROPERTYMONITORFILTER,
                                                   ModuleSearchType::MS_FIRST_OF_TYPE, 0);
    // The key is hashed once outside the loop, so the timing covers the table lookup and the read
    // but not the hashing of the name.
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

// Kept out of line so that each read pays for a real call, as the accessor's does, and the
// compiler cannot fold the switch into the loop. It answers false on a wrong key or an index
// outside 2 to 8 and then leaves out untouched.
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
    // The float travels as its bit pattern, not as a converted integer: 1.0f comes out as
    // 1065353216 (0x3F800000), not as 1.
    out = std::bit_cast<s32>(v);
    return true;
}

void BM_SwitchAccessor(benchmark::State& state)
{
    // A blueprint on its own, never handed to a manager. This function therefore owns it and
    // deletes it after the loop.
    BlueprintModulePropertyMonitorFilter* filter = static_cast<BlueprintModulePropertyMonitorFilter*>(
        BoardEntities::Make<BlueprintModulePropertyMonitorFilter>("BlueprintModulePropertyMonitorFilter"));
    // The same hash is passed below as both key and expected key, so the comparison in SwitchRead
    // runs on every read and always succeeds.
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
    // The scene is built outside the loop, and only the two loads are timed: first the copy out of
    // the entities into board, then the rules' load from that copy. The order matters, because the
    // second reads what the first filled in.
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
    // One game state is loaded again and again, as in BM_LoadFromEntities, so the two cases differ
    // only in where the board's data comes from.
    auto game = std::make_unique<Tenz::cTQGameState>();
    for (auto _ : state)
        benchmark::DoNotOptimize(game->Load(Tenz::GetClassicBoard()));
}

// ---- the launcher's preview walk

constexpr u32 kCatalogue = 200;

// Takes the launcher's load requests and does nothing with them, so no file access enters the
// timing. Previews are counted, which lets a run show whether the walk started any.
class NoPacks final : public ILauncherPacks
{
public:
    void Load(u32, const char*) override {}
    void LoadPreview(u32, const char*) override { ++previews; }
    void LoadPreviewFILO(const char*, int) override {}
    void UnloadAllSlots() override {}
    u32 previews = 0;
};

// Every board's preview in; the tokens' mostly in, five streaming and three
// not yet started (no room for them while five stream): a walk that changes
// nothing, over both lists.
ItemState TokenState(u32 i)
{
    // With 200 tokens the indices 5, 42, 79, 116, 153 and 190 stream and 197 to 199 are
    // uninitialized. The 40 tokens of the whole-world scene give index 5 streaming and nothing
    // uninitialized, since the last-three test counts from kCatalogue and not from the length of
    // the list.
    if (i % 37 == 5)
        return Streaming;
    return i >= kCatalogue - 3 ? Uninitialized : Initialized;
}

// Both lists keep the states set here for the whole run as long as the walk starts nothing. The
// previews counter is the check: a value above zero means that the states changed between
// iterations and the walks were not all alike.
void BM_LauncherWalk(benchmark::State& state)
{
    ManagerTenuraGameLauncher launcher;
    NoPacks packs;
    // The launcher is given a pointer to a local. packs is declared after launcher and so is
    // destroyed before it.
    launcher.SetPacks(&packs);
    launcher.m_BoardInfos.resize(kCatalogue);
    launcher.m_TokenInfos.resize(kCatalogue);
    for (u32 i = 0; i < kCatalogue; ++i)
    {
        launcher.m_BoardInfos[i].state = Initialized;
        launcher.m_TokenInfos[i].state = TokenState(i);
    }
    const cTime now(4000u);
    for (auto _ : state)
        benchmark::DoNotOptimize(launcher.SimUpdate(now));
    state.counters["previews"] = packs.previews;
}

// The same walk written out over vectors of the same records.
template <typename Info>
[[gnu::noinline]] void PlainWalk(std::vector<Info>& list, u32& streaming, u32& started)
{
    // Entries waiting to start are gathered first and started only after the walk, because the
    // room left depends on how many streaming entries the walk finds.
    Info* collected[5] = {};
    u32 count = 0;
    streaming = 0;
    started = 0;
    for (Info& info : list)
    {
        // The walk ends once five entries are gathered, as no more than five can start. Streaming
        // entries beyond that point are then not counted.
        if (count == 5)
            break;
        if (info.state == Uninitialized)
            collected[count++] = &info;
        else if (info.state == Streaming)
            ++streaming;
    }
    // The test keeps the unsigned subtraction from wrapping. The benchmark's tokens give 6
    // streaming, and 5 - 6 would become 4294967295, which would let all three waiting entries
    // start and change the list for the next iteration. With the test the room is 0.
    const u32 room = streaming < 5 ? 5 - streaming : 0;
    for (u32 n = 0; n < room && n < count; ++n)
    {
        collected[n]->state = Streaming;
        ++started;
    }
}

void BM_PlainWalk(benchmark::State& state)
{
    std::vector<BoardInformation> boards(kCatalogue);
    std::vector<TokenInformation> tokens(kCatalogue);
    for (u32 i = 0; i < kCatalogue; ++i)
    {
        boards[i].state = Initialized;
        tokens[i].state = TokenState(i);
    }
    for (auto _ : state)
    {
        u32 streaming = 0;
        u32 started = 0;
        PlainWalk(boards, streaming, started);
        // The tokens are walked only when the boards have nothing streaming and nothing to start.
        // All boards are Initialized here, so this always holds and every iteration covers both
        // lists, 400 records.
        if (streaming == 0 && started == 0)
            PlainWalk(tokens, streaming, started);
        benchmark::DoNotOptimize(started);
    }
}

// ---- the follow step

constexpr u32 kTokens = 4;
// One iteration makes this many rounds over all four followers, 4000 follower steps, in both the
// module's benchmark and the plain one. The reported time is for the whole batch.
constexpr u32 kFollowSteps = 1000;

// A follower of leader, eased in.
BlueprintModuleLocomotorFollow* MakeFollow(u32 leader)
{
    // PlainFollowStep has these settings written into it as constants, and BM_PlainFollow repeats
    // the offset. A value changed here must be changed there too, or the two benchmarks stop
    // computing the same motion.
    auto* b = BoardEntities::Make<BlueprintModuleLocomotorFollow>("BlueprintModuleLocomotorFollow");
    b->m_FollowEntity = leader;
    b->m_FollowOffset = cVector(0.0f, 1.0f, -2.0f, 0.0f);
    b->m_MinDistance = 0.5f;
    b->m_FollowDistance = 1.5f;
    b->m_Acceleration = 4.0f;
    b->m_FollowMinSpeed = 0.1f;
    b->m_FollowMaxSpeed = 6.0f;
    b->m_UseEaseIn = true;
    return b;
}

// Four pairs of leader and follower, each pair in entities of its own. The followers array borrows
// modules that belong to the manager's entities, so the pointers are good only while the scene
// lives.
struct FollowScene
{
    std::unique_ptr<ManagerEntity> manager = std::make_unique<ManagerEntity>();
    ModuleLocomotorFollow* followers[kTokens] = {};
    cTime now{40000u * 4};

    FollowScene()
    {
        manager->Init();
        for (u32 t = 0; t < kTokens; ++t)
        {
            // The leader is placed first because the follower's blueprint needs its entity id.
            const u32 leader =
                BoardEntities::PlaceOne(*manager, "Leader" + std::to_string(t), new EmptyBlueprint());
            const u32 id =
                BoardEntities::PlaceOne(*manager, "Follower" + std::to_string(t), MakeFollow(leader));
            followers[t] = static_cast<ModuleLocomotorFollow*>(manager->FindEntity(id)->FindModuleOfType(
                KindOf::KINDOF_LOCOMOTORFOLLOW, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
            // Puts the previous update 160 ticks, or 40 ms, before now, which is the 0.04 s that
            // BM_PlainFollow passes as its time step.
            followers[t]->m_PreviousFrame = cTime(static_cast<u32>(now.m_Ticks) - 160u);
            cMatrix at;
            // Leaders stand 3 units apart along x and 10 along z, the same translations as
            // BM_PlainFollow gives its matrices.
            at.BuildTranslation(cVector(static_cast<f32>(t) * 3.0f, 0.0f, 10.0f));
            manager->FindEntity(leader)->SetWorldMatrix(at, nullptr, false);
        }
    }
};

void BM_FollowStep(benchmark::State& state)
{
    FollowScene scene;
    for (auto _ : state)
    {
        for (u32 i = 0; i < kFollowSteps; ++i)
        {
            for (ModuleLocomotorFollow* follower : scene.followers)
            {
                // Back to the origin before every step; otherwise the follower would close in on
                // its target, and later steps would take the branches for being near it.
                follower->SetPosition(cVector(0.0f, 0.0f, 0.0f, 1.0f));
                follower->DoUpdateLocomotor(scene.now);
            }
        }
        benchmark::DoNotOptimize(scene.followers[0]->GetPosition());
    }
}

// The inputs and the position of one hand-written follower. BM_PlainFollow starts it zeroed and
// fills in only the offset, so lead and velocity stay zero throughout.
struct PlainFollower
{
    f32 target[3];
    f32 offset[3];
    f32 lead[3];
    f32 velocity[3];
    f32 position[3];
};

[[gnu::noinline]] void PlainFollowStep(PlainFollower& f, const cMatrix& world, f32 dt)
{
    // Limits are turned into distances per step. At dt 0.04 the acceleration limit is 0.16, the
    // greatest step 0.24 and the smallest 0.004.
    const f32 minDistance = 0.5f, followDistance = 1.5f, accelStep = 4.0f * dt;
    const f32 maxStep = 6.0f * dt, minStep = 0.1f * dt, easeIn = 10.0f;
    f32 t[3];
    // The offset is given in the leader's own axes, so it is rotated by the matrix rows before the
    // leader's position and the lead are added. The indexing relies on x, y and z lying next to
    // each other in each row.
    for (u32 k = 0; k < 3; ++k)
        t[k] = (&world.xa.x)[k] * f.offset[0] + (&world.ya.x)[k] * f.offset[1] +
               (&world.za.x)[k] * f.offset[2] + (&world.wa.x)[k] + f.lead[k];
    f32 v[3], d[3];
    for (u32 k = 0; k < 3; ++k)
    {
        v[k] = f.velocity[k] * dt;
        d[k] = t[k] - f.position[k];
    }
    const f32 dist = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    f32 c[3] = {0.0f, 0.0f, 0.0f};
    // How far the follower is outside the band from 0.5 to 1.5. At distance 8.06 it is 6.56, a
    // pull towards the target; at 0.2 it is -0.3, a push away; inside the band it is zero and no
    // correction is made.
    const f32 band = dist < minDistance      ? dist - minDistance
                     : dist > followDistance ? dist - followDistance
                                             : 0.0f;
    // The test on dist prevents a division by zero when follower and target coincide. The band is
    // then -0.5, but there is no direction to move in, so the correction stays zero.
    if (band != 0.0f && dist != 0.0f)
        for (u32 k = 0; k < 3; ++k)
            c[k] = d[k] * (band / dist);
    // Within 10 units the correction shrinks in proportion to the distance, so the approach slows
    // near the target. The first two followers (8.06 and 8.60 away) take this branch; the other
    // two (10.05 and 12.08) do not.
    if (dist <= easeIn)
        for (f32& ck : c)
            ck *= dist / easeIn;
    f32 a[3];
    // The change from the current motion to the wanted one. It is limited by length rather than by
    // component, which keeps its direction.
    for (u32 k = 0; k < 3; ++k)
        a[k] = c[k] - v[k];
    const f32 a2 = a[0] * a[0] + a[1] * a[1] + a[2] * a[2];
    // Comparing squares leaves the square root to the case that needs it, and in that case a2 is
    // above zero, so the division is sound.
    if (a2 > accelStep * accelStep)
        for (f32& ak : a)
            ak *= accelStep / std::sqrt(a2);
    f32 s[3];
    for (u32 k = 0; k < 3; ++k)
        s[k] = v[k] + a[k];
    const f32 s2 = s[0] * s[0] + s[1] * s[1] + s[2] * s[2];
    // Brings the step's length between 0.004 and 0.24 while keeping its direction. A step of
    // exactly zero is left alone by the s2 > 0 test, since raising it to the minimum would divide
    // by zero. A step of 0.16 passes unchanged with scale 1.
    const f32 scale = s2 > maxStep * maxStep             ? maxStep / std::sqrt(s2)
                      : s2 < minStep * minStep && s2 > 0 ? minStep / std::sqrt(s2)
                                                         : 1.0f;
    // Only the position is written back. The velocity stays as the caller set it, so with the
    // position reset, each call repeats the same work.
    for (u32 k = 0; k < 3; ++k)
        f.position[k] += s[k] * scale;
}

void BM_PlainFollow(benchmark::State& state)
{
    // Zeroing the array matters: lead and velocity are never set below, yet PlainFollowStep reads
    // both.
    PlainFollower followers[kTokens] = {};
    cMatrix worlds[kTokens];
    for (u32 t = 0; t < kTokens; ++t)
    {
        worlds[t].BuildTranslation(cVector(static_cast<f32>(t) * 3.0f, 0.0f, 10.0f));
        followers[t].offset[1] = 1.0f;
        followers[t].offset[2] = -2.0f;
    }
    for (auto _ : state)
    {
        for (u32 i = 0; i < kFollowSteps; ++i)
        {
            for (u32 t = 0; t < kTokens; ++t)
            {
                followers[t].position[0] = followers[t].position[1] = followers[t].position[2] = 0.0f;
                PlainFollowStep(followers[t], worlds[t], 0.04f);
            }
        }
        benchmark::DoNotOptimize(followers[0].position[0]);
    }
}

// ---- the improvers' dispatch

constexpr u32 kImprovers = 28;

// A game in which 28 properties are bought and built on, with one improver entity for each. The
// ids array serves the dispatch through the manager and the improvers array the direct calls, so
// both benchmarks work on the same modules in the same state.
struct ImproverScene
{
    std::unique_ptr<ManagerEntity> manager = std::make_unique<ManagerEntity>();
    Tenz::cTQCGameState game;
    cTenuraProfile::ClassicRuleSet rules;
    cTenuraProfile::LoadData setup;
    u32 ids[kImprovers] = {};
    ModuleTileImprover* improvers[kImprovers] = {};

    ImproverScene()
    {
        manager->Init();
        rules.SetDefaults(0);
        (void)game.Load(Tenz::GetClassicBoard());
        (void)game.Initialise(setup, &rules);
        // The board singleton gets the address of this scene's own game, set before any improver
        // is placed. The destructor has to take it back.
        cTQGameSceneBoard::GetSingleton()->SetSimulator(nullptr, &game);
        for (u32 p = 0; p < kImprovers; ++p)
        {
            // Properties go round the four seats, p % 4, and the levels round 0 to 4, p % 5.
            // Property 6, for instance, goes to seat 2 with level 1, so the improvers meet a mix
            // of owners and building levels.
            cTQPropertyTile* property = game.GetProperty(static_cast<s32>(p));
            (void)game.GetPlayer(static_cast<s32>(p % 4))->BuyProperty(property, false, true, true);
            property->SetLevel(static_cast<s32>(p % 5));
            auto* b = BoardEntities::Make<BlueprintModuleTileImprover>("BlueprintModuleTileImprover");
            b->m_PropertyIndex = static_cast<s32>(p);
            ids[p] = BoardEntities::PlaceOne(*manager, "Improver" + std::to_string(p), b);
            improvers[p] = static_cast<ModuleTileImprover*>(manager->FindEntity(ids[p])->FindModuleOfType(
                KindOf::KINDOF_TILE_IMPROVER, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
        }
    }
    // The body runs before the members are destroyed, so the singleton lets go of the game while
    // it still exists. Without this it would keep a dangling pointer into the next benchmark.
    ~ImproverScene() { cTQGameSceneBoard::GetSingleton()->SetSimulator(nullptr, nullptr); }
};

void BM_ImproverDispatch(benchmark::State& state)
{
    ImproverScene scene;
    // Built once and sent to every improver in every iteration, so constructing the message is not
    // part of the dispatch time.
    const MessageGenericNoData<KilnorMessage::MESSAGE_IMPROVER_BUYHOUSE> message;
    for (auto _ : state)
    {
        for (u32 id : scene.ids)
            benchmark::DoNotOptimize(scene.manager->SendMessageToEntity(id, message, 0));
    }
    // The counter reports the condition held by the improver at index 1 after the run.
    state.counters["condition0"] = static_cast<double>(scene.improvers[1]->m_PropertyCondition);
}

void BM_ImproverDirect(benchmark::State& state)
{
    ImproverScene scene;
    for (auto _ : state)
    {
        for (ModuleTileImprover* improver : scene.improvers)
            improver->BuildHouses();
        // BuildHouses gives nothing back to hold on to here, so the clobber makes the compiler
        // treat memory as observed and keep the modules' writes.
        benchmark::ClobberMemory();
    }
}

// ---- the whole board world

constexpr u32 kCharacters = 8;
constexpr u32 kMonitorsEach = 4;
constexpr u32 kFiltersEach = 2;
constexpr u32 kWorldBoards = 20;
constexpr u32 kWorldTokens = 40;
// Carries the heap count out of the benchmark for main to print. Each run of the real world
// overwrites it, so the last one stands. If that case is filtered out on the command line it keeps
// its initial zero.
u32 s_WorldHeapRequests = 0;

// The board world's entities; answers their count of modules.
u32 BuildWorld(ManagerEntity& manager)
{
    // The order of placing follows the ids: squares before the danger zones and tokens that refer
    // to them, the host before the cameo that names him. With 40 tiles and 28 properties the total
    // is 68 + 40 + 8 + 48 + 3 = 167 modules.
    const Tenz::iTQBoardData& board = Tenz::GetClassicBoard();
    u32 modules = 0;
    std::vector<u32> squares;
    s32 property = 0;
    for (u32 i = 0; i < board.GetTileCount(); ++i)
    {
        auto* tile = BoardEntities::Make<BlueprintModuleTile>("BlueprintModuleTile");
        BoardEntities::FillTile(*tile, board.GetTile(i));
        std::vector<BlueprintModuleBase*> parts{tile};
        // The improver shares the tile's entity. Its property index counts property tiles only, in
        // board order, so it is not the square's number.
        if (board.GetTile(i).m_TQTileType == TQTileTypes::PROPERTY)
        {
            auto* improver = BoardEntities::Make<BlueprintModuleTileImprover>("BlueprintModuleTileImprover");
            improver->m_PropertyIndex = property++;
            parts.push_back(improver);
        }
        modules += static_cast<u32>(parts.size());
        squares.push_back(BoardEntities::PlaceOne(manager, "Square" + std::to_string(i), parts));
    }
    // Needs a board of at least 40 tiles, as squares is indexed directly.
    for (u32 i = 0; i < 40; ++i)
    {
        auto* zone = BoardEntities::Make<BlueprintModuleTileDangerZone>("BlueprintModuleTileDangerZone");
        zone->m_MarkerEntity = squares[i];
        BoardEntities::PlaceOne(manager, "Danger" + std::to_string(i), zone);
        ++modules;
    }
    for (u32 t = 0; t < 4; ++t)
    {
        auto* token = BoardEntities::Make<BlueprintModuleToken>("BlueprintModuleToken");
        token->m_TokenIndex = t;
        token->m_TokenName = "Token" + std::to_string(t);
        // Each token is one entity with two modules. The four follow squares 0, 10, 20 and 30.
        BoardEntities::PlaceOne(manager, "Token" + std::to_string(t), {token, MakeFollow(squares[t * 10])});
        modules += 2;
    }
    for (u32 c = 0; c < kCharacters; ++c)
    {
        std::vector<BlueprintModuleBase*> parts;
        for (u32 m = 0; m < kMonitorsEach; ++m)
        {
            auto* monitor =
                BoardEntities::Make<BlueprintModulePropertyMonitor>("BlueprintModulePropertyMonitor");
            monitor->m_MonitorProperty = static_cast<s32>(1 + m % 5);
            monitor->m_OutputDataChannel = "channel" + std::to_string(m);
            parts.push_back(monitor);
        }
        for (u32 f = 0; f < kFiltersEach; ++f)
        {
            auto* filter = BoardEntities::Make<BlueprintModulePropertyMonitorFilter>(
                "BlueprintModulePropertyMonitorFilter");
            // Filters 0 and 1 read the channels that monitors 0 and 1 of the same character write;
            // the outputs of monitors 2 and 3 have no filter.
            filter->m_InputDataChannel = "channel" + std::to_string(f);
            filter->m_OutputDataChannel = "filtered" + std::to_string(f);
            parts.push_back(filter);
        }
        modules += static_cast<u32>(parts.size());
        BoardEntities::PlaceOne(manager, "Character" + std::to_string(c), parts);
    }
    // The host and his cameo at the first square, started by the world.
    const u32 host = BoardEntities::PlaceOne(
        manager, "Host",
        {BoardEntities::Make<BlueprintModuleAICharacterMrTenura>("BlueprintModuleAICharacterMrTenura"),
         BoardEntities::Make<BlueprintModuleLocomotorGeneric>("BlueprintModuleLocomotorGeneric")});
    auto* cameo = BoardEntities::Make<BlueprintModuleHFStateMachineMrTenzCameo>(
        "BlueprintModuleHFStateMachineMrTenzCameo");
    cameo->m_CameoMrTenz = host;
    cameo->m_CameoPlacementMarker = squares[0];
    // Not started by its own data: World calls StartCameo once everything else is in place.
    cameo->m_InitialActivated = false;
    BoardEntities::PlaceOne(manager, "Cameo", cameo);
    modules += 3;
    return modules;
}

// The board world together with the three managers that are stepped beside the entity manager. In
// the empty variant those three pointers stay null and empty modules take their place in the
// count.
struct World
{
    std::unique_ptr<ManagerEntity> manager = std::make_unique<ManagerEntity>();
    std::unique_ptr<ManagerTenuraGameLauncher> launcher;
    std::unique_ptr<ManagerSequenceSkipper> skipper;
    std::unique_ptr<ManagerTenuraAudio> audio;
    NoPacks packs;
    Tenz::cTQCGameState game;
    cTenuraProfile::ClassicRuleSet rules;
    cTenuraProfile::LoadData setup;
    u32 modules = 0;
    cTime now{40000u * 4};

    // The board world, or (empty) as many modules of an empty type, each an
    // entity, in a manager of its own; the three managers count as modules.
    explicit World(bool board)
    {
        manager->Init();
        rules.SetDefaults(0);
        (void)game.Load(Tenz::GetClassicBoard());
        (void)game.Initialise(setup, &rules);
        // The singleton points at this object's game from here on, before the modules are placed,
        // and the destructor clears it again.
        cTQGameSceneBoard::GetSingleton()->SetSimulator(nullptr, &game);
        // The 3 stands for launcher, skipper and audio manager. It is added before the variants
        // part, so the empty world gets three more entities to make up for them.
        modules = BuildWorld(*manager) + 3;
        if (board)
        {
            launcher = std::make_unique<ManagerTenuraGameLauncher>();
            launcher->SetPacks(&packs);
            launcher->m_BoardInfos.resize(kWorldBoards);
            launcher->m_TokenInfos.resize(kWorldTokens);
            for (u32 i = 0; i < kWorldBoards; ++i)
                launcher->m_BoardInfos[i].state = Initialized;
            for (u32 i = 0; i < kWorldTokens; ++i)
                launcher->m_TokenInfos[i].state = TokenState(i);
            skipper = std::make_unique<ManagerSequenceSkipper>();
            skipper->Initialize();
            // Token0 was placed by BuildWorld just above, so its id can be looked up here.
            skipper->RegisterSkippable(manager->FindEntityIdByName("Token0"));
            audio = std::make_unique<ManagerTenuraAudio>();
            (void)audio->Init();
            const Entity* cameoEntity = manager->FindEntity(manager->FindEntityIdByName("Cameo"));
            auto* cameo =
                cameoEntity != nullptr
                    ? static_cast<ModuleHFStateMachineMrTenzCameo*>(cameoEntity->FindModuleOfType(
                          KindOf::KINDOF_HFSTATEMACHINEMRTENZCAMEO, ModuleSearchType::MS_FIRST_OF_TYPE, 0))
                    : nullptr;
            // A world without its cameo would still step, only faster, and give a misleading
            // figure. The program stops instead.
            if (cameo == nullptr)
            {
                std::fprintf(stderr, "BoardWorldBench: the host cameo did not load\n");
                std::exit(1);
            }
            cameo->StartCameo();
        }
        else
        {
            ReplaceWithEmptyModules(*manager, modules);
        }
        KESTRA::Clocks::m_GameClock[0] = now;
        for (u32 i = 0; i < 3; ++i)
            Step();
    }
    // Clears the singleton's pointer while game is still alive, since members are destroyed only
    // after this body. The next World or ImproverScene sets its own.
    ~World() { cTQGameSceneBoard::GetSingleton()->SetSimulator(nullptr, nullptr); }

    void Step()
    {
        // Entities step first and advance now, so the three managers are stepped with the new
        // time.
        StepManager(*manager, now);
        // One test is enough for all three, because the constructor creates them together or not
        // at all.
        if (launcher != nullptr)
        {
            (void)launcher->SimUpdate(now);
            (void)skipper->SimUpdate(now);
            (void)audio->SimUpdate(now);
        }
    }
};

void RunWorldStep(benchmark::State& state, bool board)
{
    World world(board);
    const u32 before = HeapRequests();
    for (auto _ : state)
        world.Step();
    // Read directly after the loop, before the counters are touched, so that filling them in
    // cannot add to the figure.
    const u32 requests = HeapRequests() - before;
    if (board)
        s_WorldHeapRequests = requests;
    state.counters["heap_requests"] = static_cast<double>(requests);
    state.counters["modules"] = world.modules;
}

void BM_WorldStep(benchmark::State& state)
{
    RunWorldStep(state, true);
}

void BM_WorldEmptyStep(benchmark::State& state)
{
    RunWorldStep(state, false);
}

// ---- the characters

constexpr u32 kHeads = 4;

// The render bridge on the global allocator, for the heads' locators.
struct Bridge
{
    // The small allocator is started before the bridge module, and the destructor takes them down
    // in the opposite order. Both draw on the global allocator.
    Bridge()
    {
        (void)TarskSmallAlloc::Init(&KESTRA::GlobalAllocator::GetSingleton(), 65536, 4096);
        (void)cPruvoModule::GetSingleton()->PreInit(&KESTRA::GlobalAllocator::GetSingleton());
    }
    ~Bridge()
    {
        cPruvoModule::GetSingleton()->PostDeInit();
        TarskSmallAlloc::DeInit();
    }
};

// The graphics stand-in is not started, so the render-state reset after the
// heads writes its registers with no write FIFO set: the registers' copies are
// kept and the bytes counted, a few instructions a register short of copying
// them into a ring. Started as start-up starts it (one FIFO the processor
// reads), the figure would also time the stand-in's processor decoding those
// commands on this thread, the console's graphics processor's work and not
// the heads' (the frame then takes about 2.7 times as long).
struct Heads
{
    // The bridge comes first so that it is built before the other members and destroyed after
    // them. The destructor's body still needs it to release the readers and writers.
    Bridge bridge;
    ManagerAvatarRendererConsole avatars;
    std::vector<u8> archive = std::vector<u8>(64, 1);
    cPruvoWriter* writers[kHeads] = {};
    cPruvoReader* readers[kHeads] = {};
    cTime now{4000u};
    sRenderScene scene;
    sRenderView view;

    Heads()
    {
        PFLTestReset();
        PFLTestSetAvatars("a,b,c");
        (void)avatars.Init();
        // The manager is given the archive's address, and the bytes stay in this object. DeInit
        // runs in the destructor's body, before the vector is freed.
        avatars.SetPFLAsset(archive.data(), static_cast<u32>(archive.size()), nullptr);
        cMatrix m;
        m.BuildIdentity();
        for (u32 i = 0; i < kHeads; ++i)
        {
            // Writer, reader and head locator of one index share this node name, for example
            // "Avatar//00000002//Avatar2". That is how the matrix written here reaches both the
            // reader and the locator.
            const std::string node = "Avatar//0000000" + std::to_string(i) + "//Avatar" + std::to_string(i);
            writers[i] =
                PRUVO::WriterCreate(nullptr, node.c_str(), "AvatarLocator", "cMatrix", now, 64, true, false);
            PRUVO::WriterUpdate(writers[i], &m, now);
            PRUVO::WriterUpdate(writers[i], &m, now);
            readers[i] = PRUVO::ReaderCreate(nullptr, node.c_str(), "AvatarLocator", "cMatrix", now, 64);
            const s32 id = avatars.CreateAvatar(0, -1);
            (void)avatars.CreatePersonaHeadLocator(id, node.c_str(), "AvatarLocator", now);
        }
        // The projection and the camera's directions are filled in before Render is handed the
        // view. One update and one render are done here, outside the timed loop.
        view.mProjMat.BuildIdentity();
        view.mCam.mDir = cVector(0, 0, -1, 0);
        view.mCam.mUp = cVector(0, 1, 0, 0);
        (void)avatars.RenderUpdate(scene, now);
        (void)avatars.Render(view, now);
    }
    ~Heads()
    {
        // Readers and writers go first, then the avatars, and the bridge last as a member.
        for (u32 i = 0; i < kHeads; ++i)
        {
            PRUVO::ReaderDestroy(readers[i], now);
            PRUVO::WriterDestroy(writers[i], now);
        }
        (void)avatars.DeInit();
        PFLTestReset();
    }
};

void BM_HeadsPlaceAndDraw(benchmark::State& state)
{
    Heads heads;
    for (auto _ : state)
    {
        heads.avatars.UpdateHeadLocators(heads.now);
        benchmark::DoNotOptimize(heads.avatars.RenderConsole());
    }
    state.counters["draws"] =
        static_cast<double>(PFLTestGetCounts().drawOpa) / static_cast<double>(state.iterations());
}

void BM_HeadsBridgeReads(benchmark::State& state)
{
    // The whole fixture is built here as well, so the reads run against the same bridge contents
    // as in the drawing case, and only the loop differs.
    Heads heads;
    cMatrix out;
    for (auto _ : state)
    {
        for (cPruvoReader* reader : heads.readers)
            benchmark::DoNotOptimize(PRUVO::ReaderUpdate(reader, &out, heads.now));
    }
}

// Eight characters, each an entity with an avatar AI, its animation and four
// monitors (the aims and two set values).
u32 BuildCharacters(ManagerEntity& manager)
{
    // Two modules and four monitors for each of 8 characters make 48 modules.
    u32 modules = 0;
    for (u32 c = 0; c < kCharacters; ++c)
    {
        std::vector<BlueprintModuleBase*> parts;
        parts.push_back(BlueprintModuleAICharacterAvatar::Construct());
        auto* animation = static_cast<BlueprintModuleAnimateTenuraCharacter*>(
            BlueprintModuleAnimateTenuraCharacter::Construct());
        const char* channels[4] = {"aim_yaw", "aim_pitch", "Happy", "LineUp"};
        (void)animation->m_CharacterMonitorInfo.AllocateForLoad(
            4, [](void* place) { (void)CharacterMonitorInfo::Construct(place); });
        auto* records = static_cast<CharacterMonitorInfo*>(animation->m_CharacterMonitorInfo.GetData());
        for (u32 m = 0; records != nullptr && m < 4; ++m)
        {
            // The record's name is the channel that the monitor below writes, and its index
            // matches that monitor's seed: "aim_yaw" has 1 and "LineUp" has 4. Both loops take the
            // names from the same array, so the pairing depends on their order.
            records[m].m_Name = channels[m];
            records[m].m_Index = m + 1;
        }
        parts.push_back(animation);
        for (u32 m = 0; m < 4; ++m)
        {
            auto* monitor =
                static_cast<BlueprintModulePropertyMonitor*>(BlueprintModulePropertyMonitor::Construct());
            monitor->m_MonitorProperty = ModulePropertyMonitor::SET_VALUE;
            monitor->m_OutputDataChannel = channels[m];
            monitor->m_Seed = static_cast<s32>(m + 1);
            parts.push_back(monitor);
        }
        modules += static_cast<u32>(parts.size());
        BoardEntities::PlaceOne(manager, "Person" + std::to_string(c), parts);
    }
    return modules;
}

// The characters or their empty counterpart. As in Scene, the real entities are built in both
// cases to get the module count.
struct People
{
    std::unique_ptr<ManagerEntity> manager = std::make_unique<ManagerEntity>();
    u32 modules = 0;
    cTime now{40000u * 4};
    explicit People(bool characters)
    {
        manager->Init();
        modules = BuildCharacters(*manager);
        if (!characters)
            ReplaceWithEmptyModules(*manager, modules);
        for (ManagerEntity::iterator it(MakeKindOfBits({KindOf::KINDOF_AI_CHARACTERBASE}), MatchAnyBits);
             !it.end(); ++it)
        {
            // These entities are placed in code, so the load notice is given by hand, to every
            // module of each entity the iterator matches and before the first step.
            for (ModuleBase* module : it.GetEntity()->GetModuleVectorRef())
                module->OnStreamLoadFinished();
        }
        for (u32 i = 0; i < 3; ++i)
            Step();
    }
    void Step() { StepManager(*manager, now); }
};

// The warm-up lies in the constructor, so the loop times steady steps only. Both variants share it
// and report their module count, which should agree.
void RunPeopleStep(benchmark::State& state, bool characters)
{
    People people(characters);
    for (auto _ : state)
        people.Step();
    state.counters["modules"] = people.modules;
}

void BM_CharactersStep(benchmark::State& state)
{
    RunPeopleStep(state, true);
}

void BM_CharactersEmptyStep(benchmark::State& state)
{
    RunPeopleStep(state, false);
}

void BM_KzvEval(benchmark::State& state)
{
    People people(true);
    // One view per character, owned by its module as the runtime's views are
    // (no character is loaded here).
    std::vector<ChrCntl_AnimViewInfo_s> views;
    for (ManagerEntity::iterator it(MakeKindOfBits({KindOf::KINDOF_ANIMATETENURACHARACTER}), MatchAnyBits);
         !it.end(); ++it)
    {
        auto* animation = static_cast<ModuleAnimateTenuraCharacter*>(it.GetEntity()->FindModuleOfType(
            KindOf::KINDOF_ANIMATETENURACHARACTER, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
        // The pointer is converted to ModuleBase before it is stored, so the address kept is that
        // of the base object even if the two differ.
        views.emplace_back().parentObject = static_cast<ModuleBase*>(animation);
    }
    for (auto _ : state)
    {
        f32 sum = 0.0f;
        for (ChrCntl_AnimViewInfo_s& view : views)
            for (s32 v = 0; v < KzvVariables::KzvVariables_TOTAL; ++v)
                sum += ModuleAnimateGenericTenura::KzvVariableCallbackHandler(&view, v);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["characters"] = static_cast<double>(views.size());
}

void BM_KzvArray(benchmark::State& state)
{
    // One flat block, with character c's variables starting at c * KzvVariables_TOTAL, so the
    // baseline is a plain run through memory.
    std::vector<f32> values(kCharacters * KzvVariables::KzvVariables_TOTAL, 0.5f);
    for (auto _ : state)
    {
        // Lets the address escape, so the compiler must assume the values may have changed and
        // load them again. Without it the sum of constant values could be worked out once for all
        // iterations.
        benchmark::DoNotOptimize(values.data());
        f32 sum = 0.0f;
        for (u32 c = 0; c < kCharacters; ++c)
            for (u32 v = 0; v < static_cast<u32>(KzvVariables::KzvVariables_TOTAL); ++v)
                sum += values[c * KzvVariables::KzvVariables_TOTAL + v];
        benchmark::DoNotOptimize(sum);
    }
}

// Each row holds the printed name, then our case, then its baseline. The case names must match the
// strings registered in main. Where ours does more work than the baseline the figure falls below
// 1: 4 ms against 1 ms gives 0.25.
const SpeedupComparison kComparisons[] = {
    {"launcher-walk", "BoardWorld/launcher-walk", "BoardWorld/plain-walk"},
    {"follow-step", "BoardWorld/follow-step", "BoardWorld/plain-follow"},
    {"improver-dispatch", "BoardWorld/improver-dispatch", "BoardWorld/improver-direct"},
    {"board-world-step", "BoardWorld/world-step", "BoardWorld/world-empty-step"},
    {"board-step", "BoardWorld/step", "BoardWorld/empty-step"},
    {"module-data-get", "BoardWorld/shared-get", "BoardWorld/switch-get"},
    {"board-data-load", "BoardWorld/load-entities", "BoardWorld/load-in-code"},
    {"heads-vs-bridge-reads", "BoardWorld/heads-place-draw", "BoardWorld/heads-bridge-reads"},
    {"kzv-eval-vs-array", "BoardWorld/kzv-eval", "BoardWorld/kzv-array"},
    {"characters-step", "BoardWorld/characters-step", "BoardWorld/characters-empty-step"},
};

} // namespace

int main(int argc, char** argv)
{
    // The types and registrations have to be in place before any benchmark runs, because the
    // scenes ask for their blueprints by class name. The event handler and main loop are opened
    // once here and serve every scene.
    InstallModuleTypes();
    InstallBoardModuleTypes();
    Registration::RegisterAll();
    QXS::CEventHandler::Open(0, 0);
    QXS::MainLoop::Logic::Open();
    const auto add = [](const char* name, void (*fn)(benchmark::State&))
    { BenchCase(name, fn, {.minTime = kMinTime, .repetitions = kRepetitions}); };
    add("BoardWorld/step", BM_BoardStep);
    add("BoardWorld/empty-step", BM_EmptyStep);
    add("BoardWorld/shared-get", BM_SharedAccessor);
    add("BoardWorld/switch-get", BM_SwitchAccessor);
    add("BoardWorld/load-entities", BM_LoadFromEntities);
    add("BoardWorld/load-in-code", BM_LoadInCode);
    add("BoardWorld/launcher-walk", BM_LauncherWalk);
    add("BoardWorld/plain-walk", BM_PlainWalk);
    add("BoardWorld/follow-step", BM_FollowStep);
    add("BoardWorld/plain-follow", BM_PlainFollow);
    add("BoardWorld/improver-dispatch", BM_ImproverDispatch);
    add("BoardWorld/improver-direct", BM_ImproverDirect);
    add("BoardWorld/world-step", BM_WorldStep);
    add("BoardWorld/world-empty-step", BM_WorldEmptyStep);
    add("BoardWorld/heads-place-draw", BM_HeadsPlaceAndDraw);
    add("BoardWorld/heads-bridge-reads", BM_HeadsBridgeReads);
    add("BoardWorld/kzv-eval", BM_KzvEval);
    add("BoardWorld/kzv-array", BM_KzvArray);
    add("BoardWorld/characters-step", BM_CharactersStep);
    add("BoardWorld/characters-empty-step", BM_CharactersEmptyStep);
    MedianReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    // When the run fails, no comparison is printed and the exit code tells the caller.
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    // One "speedup NAME X" line per comparison: the baseline's time over ours.
    PrintSpeedups(reporter, kComparisons);
    // The reporter's time is in nanoseconds, and 1e-6 turns it into milliseconds: 2500000 ns
    // prints as 2.5000 ms.
    std::printf("board-world-step %.4f ms a step, %u heap requests in the steady state\n",
                reporter.Time("BoardWorld/world-step") * 1e-6, s_WorldHeapRequests);
    std::printf("heads-place-draw %.4f ms for %u heads\n",
                reporter.Time("BoardWorld/heads-place-draw") * 1e-6, kHeads);
    return 0;
}
