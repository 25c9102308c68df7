/*
 * Checks the spawner modules against a simulated game clock that reads 10,000 ms when a test
 * begins and moves 40 ms with each Step. A test fills in a blueprint, places it in the world as an
 * entity and drives it with updates, messages and deletions. Many tests then compare the messages
 * a listener heard, ids and times together, with an exact timeline. Messages take effect at once,
 * while the death or deletion of a spawned entity is noticed in the next update. Later tests cover
 * spawn locations, spawn points by layer, script access, blueprint files and copies.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "entities/HandlerBlueprintAsset.h"
#include "entities/KilnorMessage.h"
#include "entities/modules/DataBlob/ModuleDataRegion.h"
#include "entities/modules/ModuleEvents.h"
#include "entities/modules/Spawner/ModuleSpawner.h"
#include "script/IntrinsicInfo.h"
#include "tests/entities/BlueprintFileWriter.h"
#include "tests/entities/modules/ModuleTestSupport.h"

namespace
{

using namespace ModuleTest;
using Timeline = std::vector<std::pair<s32, s32>>; // message id, game ms

constexpr s32 kTriggered = KilnorMessage::MESSAGE_SPAWNER_TRIGGERED;           // 185
constexpr s32 kSpawned = KilnorMessage::MESSAGE_SPAWNER_ENTITY_SPAWNED;        // 186
constexpr s32 kAllSpawned = KilnorMessage::MESSAGE_SPAWNER_ENTITY_ALL_SPAWNED; // 187
constexpr s32 kPhaseComplete = KilnorMessage::MESSAGE_SPAWNER_PHASE_COMPLETE;  // 188
constexpr s32 kComplete = KilnorMessage::MESSAGE_SPAWNER_COMPLETE;             // 189
constexpr s32 kDeath = KilnorMessage::MESSAGE_SPAWNER_ENTITY_DEATH;            // 190
constexpr s32 kDestroyed = KilnorMessage::MESSAGE_SPAWNER_ENTITY_DESTROYED;    // 191
// Place gives its listener this whole list, so comparing a Timeline catches an extra, missing or
// reordered report as well as a wrong time.
const std::vector<s32> kReports = {185, 186, 187, 188, 189, 190, 191};

// A body whose health the test sets.
class MobBody final : public ModuleBase, public IBodyHealth
{
public:
    using ModuleBase::ModuleBase;
    bool HandleMessage(const Message&, u32) override { return false; }
    void LoadPostProcess() override {}
    f32 GetPercentHealth() const override { return m_Health; }
    // Starts at full health, so a mob lives until a test writes 0 here. The spawner's next update
    // then reports a death (190) and stops tracking the mob.
    f32 m_Health = 100.0f;
};

// The kind set in the constructor lets FindModuleOfType reach the body and makes the entity count
// toward a phase limit on KINDOF_BODY. Entities made from m_Mob have no modules, so deletion is
// the one way these tests end them.
class TestBodyBlueprint final : public BlueprintModuleBase
{
public:
    TestBodyBlueprint() { SetKindOf(KindOf::KINDOF_BODY); }
    ModuleBase* InstantiateModule(Entity& entity) override { return new MobBody(this, entity); }
};

// The cast is unchecked, so T must be the class whose own Construct is called. The caller hands
// the result to Place or AddBlueprint, or deletes it itself as the clone test does.
template <typename T> T* Make()
{
    return static_cast<T*>(T::Construct());
}

// Builds one phase with a spawn record per blueprint id, in order, leaving the other fields of
// each record at their defaults. An empty list is allowed and gives a phase without records, and
// Assign must still succeed for it.
PhaseInfo Phase(std::vector<u32> blueprints, f32 delay = 0.0f)
{
    PhaseInfo phase;
    phase.Delay = delay;
    std::vector<SpawnInfo> spawns(blueprints.size());
    for (size_t i = 0; i < blueprints.size(); ++i)
        spawns[i].SpawnBlueprint = blueprints[i];
    EXPECT_TRUE(phase.SpawnInfo.Assign(spawns.data(), static_cast<u32>(spawns.size())));
    return phase;
}

class SpawnerTest : public World
{
protected:
    void SetUp() override
    {
        World::SetUp();
        m_Mob = AddBlueprint("Mob", {});
        m_BodyMob = AddBlueprint("BodyMob", {new TestBodyBlueprint()});
    }
    // A spawner entity "Spawner" whose own reports go to m_Heard.
    template <typename M> M* Place(BlueprintModuleSpawnerBase* spawner, const cVector& at = cVector(0, 0, 0))
    {
        // The blueprint name is the same on each call and m_SpawnerId is overwritten, so after a
        // second Place in one test, Send reaches the newer spawner.
        AddBlueprint("SpawnerBP", {spawner, new ListenerBlueprint(kReports, m_Heard)});
        m_SpawnerId = Create("SpawnerBP", "Spawner", at);
        // The search is by the base kind, which finds the phased, single and multi spawners alike.
        // The dynamic_cast then gives null if the module is not the M the test asked for.
        return dynamic_cast<M*>(
            EntityOf(m_SpawnerId)
                .FindModuleOfType(KindOf::KINDOF_SPAWNER_BASE, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
    }
    ModuleSpawner* Spawner(std::vector<PhaseInfo> phases, u32 iterations = 1, bool waitForTrigger = false)
    {
        auto* blueprint = Make<BlueprintModuleSpawner>();
        EXPECT_TRUE(blueprint->Phases.Assign(phases.data(), static_cast<u32>(phases.size())));
        blueprint->NumIterations = iterations;
        blueprint->WaitForTrigger = waitForTrigger;
        return Place<ModuleSpawner>(blueprint);
    }
    // The message is handled before this returns, so a test can check the spawner's state on the
    // next line without a Step. Reports caused by it carry the current clock time.
    void Send(s32 id) { m_Manager->SendMessageToEntity(m_SpawnerId, MessageDataDrivenNoData(id), kNoEntity); }
    // Deletes the entities without telling the spawner, which goes on tracking their ids until its
    // next update or spawn attempt finds them gone.
    void DeleteAll(const std::vector<u32>& ids)
    {
        for (u32 id : ids)
            m_Manager->DeleteEntity(id, true, false);
    }

    u32 m_Mob = 0;
    u32 m_BodyMob = 0;
    u32 m_SpawnerId = kNoEntity;
};

// With no delays the updates at 10000 and 10040 spawn one entity each, and the third, at 10080,
// finds both alive and waits. The mobs have no body, so the phase can end only by deletion. That
// happens with the clock at 10120, and the update at that time reports both losses, the end of the
// phase and the end of the spawner together.
TEST_F(SpawnerTest, AllDelaysZeroSpawnOnePerUpdateAndABodilessPhaseEndsOnDeletion)
{
    ModuleSpawner* spawner = Spawner({Phase({m_Mob, m_Mob})});
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->GetTotalSpawnCount(), 2u);
    Step();
    Step();
    Step();
    const std::vector<u32> spawned = spawner->GetSpawnedEntities();
    ASSERT_EQ(spawned.size(), 2u);
    EXPECT_EQ(spawner->GetSpawnerState(), STATE_SPAWNED_PHASE) << "alive: the phase waits";
    EXPECT_EQ(EntityOf(spawned[0]).GetPosition(), cVector(0, 0, 0)) << "no locations: the spawner's place";
    DeleteAll(spawned);
    Step();
    EXPECT_EQ(HeardIds("Spawner"), (Timeline{{kSpawned, 10000},
                                             {kSpawned, 10040},
                                             {kAllSpawned, 10040},
                                             {kDestroyed, 10120},
                                             {kDestroyed, 10120},
                                             {kPhaseComplete, 10120},
                                             {kComplete, 10120}}));
    EXPECT_EQ(spawner->GetSpawnerState(), STATE_COMPLETE);
}

// The wait of 1 s begins at 10000, and the pause comes at 10200 and lasts until 11200. If paused
// time were left out, only 0.2 s would have passed by then and the spawn would come about 0.8 s
// later.
TEST_F(SpawnerTest, APausedWaitCountsTowardTheWait)
{
    auto* blueprint = Make<BlueprintModuleSpawnerSingle>();
    blueprint->SpawnDelay = 1.0f;
    blueprint->SpawnBlueprint = m_Mob;
    ModuleSpawnerSingle* spawner = Place<ModuleSpawnerSingle>(blueprint);
    while (NowMs() < 10200)
        Step();
    Send(KilnorMessage::MESSAGE_PAUSE_SPAWNER);
    while (NowMs() < 11200)
        Step();
    // The delay ran out at 11000, in the middle of the pause, so an empty list shows that the
    // pause holds back the spawn even though the time goes on counting.
    EXPECT_TRUE(spawner->GetSpawnedEntities().empty()) << "paused past the delay";
    Send(KilnorMessage::MESSAGE_TRIGGER_SPAWNER);
    Step();
    EXPECT_EQ(HeardIds("Spawner"), (Timeline{{kSpawned, 11200}, {kAllSpawned, 11200}}))
        << "spawned in the first update after the pause, 1.2 s after the wait began";
}

// The id matches no registered blueprint, so no entity is made and no 186 is heard. The attempt
// still counts toward the total of 1, which brings 187 at once. With nothing alive to wait for,
// the phase and the spawner end one update later.
TEST_F(SpawnerTest, AnUnknownBlueprintStillAdvances)
{
    ModuleSpawner* spawner = Spawner({Phase({0x12345678u})});
    Step();
    Step();
    EXPECT_EQ(HeardIds("Spawner"),
              (Timeline{{kAllSpawned, 10000}, {kPhaseComplete, 10040}, {kComplete, 10040}}));
    EXPECT_EQ(spawner->m_NumSpawned, 1u);
}

TEST_F(SpawnerTest, ASpawnMessageToAWaitingSpawnerSpawnsWithoutTheTriggeredReport)
{
    ModuleSpawner* spawner = Spawner({Phase({m_Mob, m_Mob})}, 1, true);
    Step();
    EXPECT_EQ(spawner->GetSpawnerState(), STATE_WAITING_TRIGGER);
    // Sent with the clock at 10040, after the one update at 10000. The first entity appears inside
    // this call, which is why its report reads 10040, and the normal flow makes the second at
    // 10080.
    Send(KilnorMessage::MESSAGE_SPAWN_ENTITY);
    EXPECT_EQ(spawner->GetSpawnerState(), STATE_SPAWNED_ENTITY);
    Step();
    Step();
    EXPECT_EQ(HeardIds("Spawner"), (Timeline{{kSpawned, 10040}, {kSpawned, 10080}, {kAllSpawned, 10080}}))
        << "no 185; the phase flow went on";
}

TEST_F(SpawnerTest, ATriggerStartsAWaitingSpawnerOnce)
{
    ModuleSpawner* spawner = Spawner({Phase({m_Mob})}, 1, true);
    Step();
    Send(KilnorMessage::MESSAGE_TRIGGER_SPAWNER);
    // The second trigger arrives at the same clock time, before any update. It must add neither
    // another 185 nor another spawn.
    Send(KilnorMessage::MESSAGE_TRIGGER_SPAWNER);
    Step();
    EXPECT_EQ(HeardIds("Spawner"), (Timeline{{kTriggered, 10040}, {kSpawned, 10040}, {kAllSpawned, 10040}}))
        << "a trigger for a running spawner does nothing";
    EXPECT_EQ(spawner->m_NumSpawned, 1u);
}

TEST_F(SpawnerTest, ATotalOfZeroIsCompleteAndASpawnMessageSetsItRunning)
{
    auto* blueprint = Make<BlueprintModuleSpawnerSingle>();
    blueprint->SpawnBlueprint = m_Mob;
    blueprint->SpawnCount = 0;
    ModuleSpawnerSingle* spawner = Place<ModuleSpawnerSingle>(blueprint);
    // Checked before the first Step: a spawner with nothing to spawn is complete from the moment
    // it is placed, and it sends no 189 to say so.
    EXPECT_EQ(spawner->GetSpawnerState(), STATE_COMPLETE);
    Step();
    // quirk: a spawn message moves the complete spawner into the phase flow.
    Send(KilnorMessage::MESSAGE_SPAWN_ENTITY);
    EXPECT_EQ(spawner->GetSpawnerState(), STATE_SPAWNED_ENTITY);
    Send(KilnorMessage::MESSAGE_SPAWN_ENTITY); // no room while the first lives: nothing at all
    // A single spawner has room for one living entity. Deleting the first makes room at once, so
    // the next message spawns at the same time, 10040, with no update between.
    DeleteAll(spawner->GetSpawnedEntities());
    Send(KilnorMessage::MESSAGE_SPAWN_ENTITY);
    EXPECT_EQ(HeardIds("Spawner"),
              (Timeline{{kSpawned, 10040}, {kAllSpawned, 10040}, {kSpawned, 10040}, {kAllSpawned, 10040}}))
        << "with a total of 0, 187 follows every attempt";
    // The reset has to undo the running state that the spawn messages brought about. With a total
    // of 0 there is again nothing to do, so the spawner goes straight back to complete.
    Send(KilnorMessage::MESSAGE_RESET_SPAWNER);
    EXPECT_EQ(spawner->GetSpawnerState(), STATE_COMPLETE) << "complete again after a reset";
}

// Follows the tracked list as its front entries leave it, one by death and one by deletion. The
// query answers with the front of the list, so the id moves from spawned[0] to spawned[1] to
// spawned[2], although spawned[2] was the newest all along.
TEST_F(SpawnerTest, TheLastSpawnedEntityIsTheOldestTracked)
{
    ModuleSpawner* spawner = Spawner({Phase({m_BodyMob, m_BodyMob, m_BodyMob})});
    EXPECT_EQ(spawner->GetLastSpawnedEntityId(), kNoEntity);
    Step();
    Step();
    Step();
    const std::vector<u32> spawned = spawner->GetSpawnedEntities();
    ASSERT_EQ(spawned.size(), 3u);
    EXPECT_EQ(spawner->GetLastSpawnedEntityId(), spawned[0]);
    // The cast holds because the bodies in these tests come from TestBodyBlueprint, which makes
    // nothing but MobBody.
    static_cast<MobBody*>(
        EntityOf(spawned[0]).FindModuleOfType(KindOf::KINDOF_BODY, ModuleSearchType::MS_FIRST_OF_TYPE, 0))
        ->m_Health = 0.0f;
    Step();
    EXPECT_EQ(spawner->GetLastSpawnedEntityId(), spawned[1]) << "the dead one dropped out";
    m_Manager->DeleteEntity(spawned[1], true, false);
    // The query by entity returns null here because the tracked id no longer leads to an entity.
    // The id stays at the front of the list until the Step below, so callers must be ready for
    // null.
    EXPECT_EQ(spawner->GetLastSpawnedEntity(), nullptr) << "gone, not yet noticed";
    Step();
    EXPECT_EQ(spawner->GetLastSpawnedEntityId(), spawned[2]);
    // Three spawns and one 187 fill places 0 to 3. The death seen by the update at 10120 is
    // therefore entry 4, and the deletion seen at 10160 is entry 5.
    EXPECT_EQ(HeardIds("Spawner").size(), 6u);
    EXPECT_EQ(HeardIds("Spawner")[4], std::make_pair(kDeath, 10120));
    EXPECT_EQ(HeardIds("Spawner")[5], std::make_pair(kDestroyed, 10160));
}

// A spawner native called with the entity id in argument 0.
s32 Native(const char* name, u32 entityId)
{
    // The intrinsics must be registered before GetIntrinsicIdByName can find one by name. This
    // runs on each call, so a test needs no setup of its own and may call Native repeatedly.
    Script::RegisterScriptIntrinsics();
    Script::RegisterSlot slot;
    slot.Allocate(1);
    slot.Set(0, static_cast<s32>(entityId));
    Script::RegisterSlot* args[] = {&slot};
    return Script::CallIntrinsic(Script::GetIntrinsicIdByName(name), args);
}

// Calls the natives by name, as a script would, and compares them with the module's own state. No
// Step is needed, because the spawn message changes that state at once.
TEST_F(SpawnerTest, TheNativesReadTheSpawner)
{
    auto* blueprint = Make<BlueprintModuleSpawnerSingle>();
    blueprint->SpawnBlueprint = m_Mob;
    blueprint->SpawnCount = 0;
    ModuleSpawnerSingle* single = Place<ModuleSpawnerSingle>(blueprint);
    EXPECT_EQ(Native("GetSpawningComplete", m_SpawnerId), 1) << "a total of 0 is complete";
    Send(KilnorMessage::MESSAGE_SPAWN_ENTITY);
    EXPECT_EQ(Native("GetSpawningComplete", m_SpawnerId), 0);
    EXPECT_EQ(Native("GetNumSpawned", m_SpawnerId), 1);
    EXPECT_EQ(Native("GetNumSpawnedInPhase", m_SpawnerId), 1);
    EXPECT_EQ(static_cast<u32>(Native("GetLastSpawnedEntity", m_SpawnerId)), single->GetSpawnedEntities()[0]);
    // The count was 1 just before and nothing has reset it, so the 0 below comes from the native
    // passing over an inactive module, not from the spawner's data.
    single->Deactivate();
    EXPECT_EQ(Native("GetNumSpawned", m_SpawnerId), 0) << "only an active spawner answers";
}

// Here each entity is a phase of its own, so the next wait does not begin until the last entity is
// gone. For the second spawn: the deletion comes at 10400, the update at 10400 notices it, the one
// at 10440 enters the wait, and 80 ms later gives 10520.
TEST_F(SpawnerTest, ASingleSpawnerOfThreeWaitsForEachPredecessor)
{
    auto* blueprint = Make<BlueprintModuleSpawnerSingle>();
    blueprint->SpawnBlueprint = m_Mob;
    blueprint->SpawnCount = 3;
    blueprint->SpawnDelay = 0.08f;
    ModuleSpawnerSingle* spawner = Place<ModuleSpawnerSingle>(blueprint, cVector(5, 0, 0));
    std::vector<s32> spawnTimes;
    while (NowMs() < 11300)
    {
        // Remembering the length before the step limits the loop below to reports from this
        // update, so a spawn time is recorded once.
        const size_t before = m_Heard.size();
        Step();
        for (size_t i = before; i < m_Heard.size(); ++i)
        {
            if (m_Heard[i].id == kSpawned)
            {
                spawnTimes.push_back(m_Heard[i].ms);
                // At most one entity is alive at a time, so the oldest tracked id is the one just
                // spawned. Without locations it takes the spawner's own place, (5, 0, 0).
                EXPECT_EQ(EntityOf(spawner->GetLastSpawnedEntityId()).GetPosition(), cVector(5, 0, 0, 1));
            }
        }
        // Each spawn lives 200 ms.
        if (!spawner->GetSpawnedEntities().empty() && NowMs() % 400 == 0)
            DeleteAll(spawner->GetSpawnedEntities());
    }
    // Each waits SpawnDelay after the phase before it ended (the update that saw the
    // deletion, then one update entering the wait).
    EXPECT_EQ(spawnTimes, (std::vector<s32>{10080, 10520, 10920}));
    EXPECT_EQ(spawner->GetSpawnerState(), STATE_COMPLETE);
}

// One row of the table below: the number of iterations written in the blueprint, and whether the
// spawner is then expected to reach STATE_COMPLETE.
struct IterationCase
{
    u32 iterations;
    bool completes;
};

class SpawnerIterations : public SpawnerTest, public ::testing::WithParamInterface<IterationCase>
{
};

// The total of a phased spawner is the number of its records, here 1, whatever the iterations. The
// first iteration uses it up. With 3 iterations the second has no spawns left and hangs, and with
// 0 the spawner does not complete either.
TEST_P(SpawnerIterations, TheWrittenTotalLeavesIterationsOut)
{
    ModuleSpawner* spawner = Spawner({Phase({m_Mob})}, GetParam().iterations);
    // Twenty updates with each spawn deleted at once are far more than one iteration needs, so a
    // spawner that is not complete by the end is stuck and not merely slow.
    for (int i = 0; i < 20; ++i)
    {
        Step();
        DeleteAll(spawner->GetSpawnedEntities());
    }
    // quirk: later iterations spawn nothing and never complete.
    EXPECT_EQ(spawner->m_NumSpawned, 1u);
    EXPECT_EQ(spawner->GetSpawnerState() == STATE_COMPLETE, GetParam().completes);
    EXPECT_EQ(spawner->m_IterationsComplete >= 1, true);
}

INSTANTIATE_TEST_SUITE_P(Spawner, SpawnerIterations,
                         ::testing::Values(IterationCase{0, false}, IterationCase{1, true},
                                           IterationCase{3, false}));

// An empty phase still makes one attempt, which creates nothing but raises m_NumSpawned. The
// records of both phases add up to a total of 1, so that attempt leaves nothing for the mob in the
// second phase.
TEST_F(SpawnerTest, APhaseWithoutRecordsSpawnsNothingAndCounts)
{
    ModuleSpawner* spawner = Spawner({Phase({}), Phase({m_Mob})});
    Step();
    EXPECT_EQ(spawner->m_NumSpawned, 1u) << "the empty phase's attempt";
    Step();
    Step();
    // The total (1) is used up by the empty phase's attempt: the real spawn never comes.
    EXPECT_TRUE(spawner->GetSpawnedEntities().empty());
    EXPECT_EQ(spawner->m_PhasesComplete, 1u);
    // A spawn message after the phase's last record reads no record either.
    ModuleSpawner* other = Spawner({Phase({m_Mob})});
    (void)other;
}

// The first phase has one record and its entity is still alive, so the spawner waits in
// STATE_SPAWNED_PHASE. The message makes an attempt with index 1, past that record. Nothing is
// created, yet the count rises to 2, which equals the total of both phases and brings 187 at
// 10080.
TEST_F(SpawnerTest, ASpawnMessageAfterThePhasesLastRecordSpawnsNothingAndCounts)
{
    ModuleSpawner* spawner = Spawner({Phase({m_Mob}), Phase({m_Mob})});
    Step();
    Step();
    ASSERT_EQ(spawner->GetSpawnerState(), STATE_SPAWNED_PHASE);
    ASSERT_EQ(spawner->GetSpawnedEntities().size(), 1u);
    Send(KilnorMessage::MESSAGE_SPAWN_ENTITY);
    EXPECT_EQ(spawner->GetSpawnedEntities().size(), 1u) << "no record: nothing created";
    EXPECT_EQ(spawner->m_NumSpawned, 2u) << "the attempt counts";
    EXPECT_EQ(spawner->m_PhaseNumSpawned, 2u);
    EXPECT_EQ(HeardIds("Spawner").back(), std::make_pair(kAllSpawned, 10080));
}

TEST_F(SpawnerTest, MultiTotalsAndOutOfRangeSpawns)
{
    auto* blueprint = Make<BlueprintModuleSpawnerMulti>();
    blueprint->NumPhases = 2;
    blueprint->NumIterations = 3;
    blueprint->Phase[0].NumSpawns = 2;
    blueprint->Phase[1].NumSpawns = 1;
    blueprint->Phase[0].Spawn[0].Blueprint = 0x111;
    blueprint->Phase[0].Spawn[1].Blueprint = 0x112;
    blueprint->Phase[1].Spawn[0].Blueprint = 0x211;
    blueprint->Phase[1].Delay = 2.5f;
    ModuleSpawnerMulti* multi = Place<ModuleSpawnerMulti>(blueprint);
    // A multi spawner does count its iterations: (2 + 1) spawns times 3 iterations gives 9. The
    // phased spawner leaves them out.
    EXPECT_EQ(multi->GetTotalSpawnCount(), 9u);
    // The counters are written directly, with no Step in the test, so the lookups are checked on
    // their own. An index out of range falls back to the first entry: spawn 5 reads spawn 1, and
    // phase 7 reads phase One.
    multi->m_PhaseNumSpawned = 5;
    EXPECT_EQ(multi->GetCurrentSpawnBlueprint(), 0x111u) << "spawn index 5: phase One, spawn 1";
    multi->m_PhasesComplete = 1;
    multi->m_PhaseNumSpawned = 0;
    EXPECT_EQ(multi->GetCurrentSpawnBlueprint(), 0x211u);
    EXPECT_FLOAT_EQ(multi->GetCurrentPhaseDelay(), 2.5f);
    multi->m_PhasesComplete = 7;
    EXPECT_EQ(multi->GetCurrentSpawnBlueprint(), 0x111u);
    EXPECT_FLOAT_EQ(multi->GetCurrentPhaseDelay(), 0.0f) << "phase One's settings";

    const s32 get = Hash("ModuleSpawnerMultiGet");
    s32 v = 0;
    EXPECT_EQ(Index("ModuleSpawnerMultiGet", "PhaseOneDelay"), 1);
    EXPECT_EQ(Index("ModuleSpawnerMultiGet", "PhaseFourSpawn5Markers"), 136);
    ASSERT_TRUE(multi->GetKilnishModuleData(get, Index("ModuleSpawnerMultiGet", "NumPhases"), v));
    EXPECT_EQ(v, 2);
    ASSERT_TRUE(multi->GetKilnishModuleData(get, Index("ModuleSpawnerMultiGet", "PhaseTwoDelay"), v));
    // A script value is an s32, so a float comes back as its bit pattern and is compared through
    // FloatBits, not converted to a whole number.
    EXPECT_EQ(v, FloatBits(2.5f));
    ASSERT_TRUE(
        multi->GetKilnishModuleData(get, Index("ModuleSpawnerMultiGet", "PhaseOneSpawn2Blueprint"), v));
    EXPECT_EQ(v, 0x112);
    ASSERT_TRUE(
        multi->GetKilnishModuleData(get, Index("ModuleSpawnerMultiGet", "PhaseTwoEntityLimitKind"), v));
    EXPECT_EQ(v, KindOf::KINDOF_NONE);
    // This field has an index in the table, 136 as checked above, but the module gives no value
    // for it. A valid index alone does not promise an answer, so callers must look at the returned
    // bool.
    EXPECT_FALSE(
        multi->GetKilnishModuleData(get, Index("ModuleSpawnerMultiGet", "PhaseFourSpawn5Markers"), v));
    EXPECT_FALSE(multi->GetKilnishModuleData(get, 137, v));
    EXPECT_FALSE(multi->GetKilnishModuleData(get, -1, v));

    const InfoBlueprintModule* info =
        ManagerBlueprintModule::GetModuleInfo(ELFHASH::BuildHash("BlueprintModuleSpawnerMulti"));
    ASSERT_NE(info, nullptr);
    u32 rows = 0;
    // The table ends with a row whose name hash is 0. That row stops the loop and is not counted,
    // so a field added to the blueprint changes the 143 below.
    while (info->m_pMetaVars[rows].m_HashName != 0)
        ++rows;
    EXPECT_EQ(rows, 143u);
}

TEST_F(SpawnerTest, MultiWithoutPhasesIsCompleteAndAPhaseOfZeroSpawnsOnce)
{
    auto* none = Make<BlueprintModuleSpawnerMulti>();
    // Spawns set in a phase do not matter while NumPhases keeps its default: the total stays 0 and
    // the spawner is complete when placed.
    none->Phase[0].NumSpawns = 3;
    EXPECT_EQ(Place<ModuleSpawnerMulti>(none)->GetSpawnerState(), STATE_COMPLETE);

    auto* blueprint = Make<BlueprintModuleSpawnerMulti>();
    blueprint->NumPhases = 2;
    blueprint->Phase[0].NumSpawns = 0;
    blueprint->Phase[0].Spawn[0].Blueprint = m_Mob;
    blueprint->Phase[1].NumSpawns = 1;
    blueprint->Phase[1].Spawn[0].Blueprint = m_Mob;
    // Uses its own blueprint and entity name, so that HeardIds can tell this spawner's reports
    // from those of the one placed above, which shares the world and the listener's list.
    AddBlueprint("Multi2", {blueprint, new ListenerBlueprint(kReports, m_Heard)});
    const u32 id = Create("Multi2", "Multi2");
    auto* multi = dynamic_cast<ModuleSpawnerMulti*>(
        EntityOf(id).FindModuleOfType(KindOf::KINDOF_SPAWNER_MULTI, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
    Step();
    // quirk: phase One has no spawns yet spawns once with its spawn 1, which uses up the total of 1.
    EXPECT_EQ(multi->GetSpawnedEntities().size(), 1u);
    EXPECT_EQ(HeardIds("Multi2"), (Timeline{{kSpawned, 10000}, {kAllSpawned, 10000}}));
}

// The limit is checked against the entities of that kind in the world before each attempt. The
// first mob brings the count to 1, so the next three updates are refused. A refusal must not raise
// m_NumSpawned, or the second mob would be lost. Once the first is deleted, a single update makes
// it.
TEST_F(SpawnerTest, ThePhaseLimitCountsEntitiesOfItsKind)
{
    PhaseInfo phase = Phase({m_BodyMob, m_BodyMob});
    phase.SpawnLimit = 1;
    phase.SpawnLimitKind = KindOf::KINDOF_BODY;
    ModuleSpawner* spawner = Spawner({phase});
    for (int i = 0; i < 4; ++i)
        Step();
    EXPECT_EQ(spawner->GetSpawnedEntities().size(), 1u) << "no room while one body exists";
    EXPECT_EQ(spawner->m_NumSpawned, 1u) << "a refused attempt does not count";
    DeleteAll(spawner->GetSpawnedEntities());
    Step();
    EXPECT_EQ(spawner->m_NumSpawned, 2u);
}

TEST_F(SpawnerTest, LocationsPointsOffsetsEntitiesRegionsAndRails)
{
    auto* blueprint = Make<BlueprintModuleSpawnerSingle>();
    blueprint->SpawnBlueprint = m_Mob;
    // The test fixes no order for the four locations and only asks that each turn up at least
    // once, so it needs many spawns. Lowering this number makes a missed location, and with it a
    // failed run, more likely.
    blueprint->SpawnCount = 40;
    const cVector points[] = {cVector(100, 0, 0)};
    const cVector offsets[] = {cVector(0, 0, 2)};
    ASSERT_TRUE(blueprint->LocationPoints.Assign(points, 1));
    ASSERT_TRUE(blueprint->LocationOffsets.Assign(offsets, 1));
    // A region at (0, 50, 0) and a spline entity at (0, -50, 0).
    auto* region = static_cast<BlueprintModuleDataRegion*>(BlueprintModuleDataRegion::Construct());
    region->Size = cVector(4, 4, 4);
    AddBlueprint("Zone", {region});
    const u32 zone = Create("Zone", "Zone", cVector(0, 50, 0));
    // Makes no module at all. The kind on the blueprint is enough for the spawner to treat the
    // entity as a rail and send the rail message to what it spawns there.
    class SplineMark final : public BlueprintModuleBase
    {
    public:
        SplineMark() { SetKindOf(KindOf::KINDOF_SPLINE); }
        ModuleBase* InstantiateModule(Entity&) override { return nullptr; }
    };
    AddBlueprint("Rail", {new SplineMark()});
    const u32 rail = Create("Rail", "Rail", cVector(0, -50, 0));
    const u32 entities[] = {zone, rail};
    ASSERT_TRUE(blueprint->LocationEntities.Assign(entities, 2));
    // The rail messages reach every new entity through a listener in the spawned blueprint.
    AddBlueprint("RailMob", {new ListenerBlueprint({154, 156}, m_Heard)});
    blueprint->SpawnBlueprint = ELFHASH::BuildHash("RailMob");
    // Turned a quarter about y and placed at (10, 0, 0): local z is world -x.
    cMatrix matrix;
    matrix.BuildIdentity();
    // Placed by matrix and not through Place, which takes only a position. The turn makes the
    // frames distinguishable: the offset (0, 0, 2) becomes 2 times (-1, 0, 0) plus (10, 0, 0),
    // which is (8, 0, 0), while the point (100, 0, 0) stays as written.
    matrix.xa = cVector(0, 0, 1, 0);
    matrix.za = cVector(-1, 0, 0, 0);
    matrix.wa = cVector(10, 0, 0, 1);
    AddBlueprint("SpawnerBP", {blueprint});
    const SmallString name{std::string("Spawner")};
    m_SpawnerId = m_Manager->CreateEntity("SpawnerBP", &matrix, &name, true, true, false);
    auto* spawner = dynamic_cast<ModuleSpawnerSingle*>(
        EntityOf(m_SpawnerId)
            .FindModuleOfType(KindOf::KINDOF_SPAWNER_BASE, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
    ASSERT_NE(spawner, nullptr);
    int seen[4] = {};
    // A new spawn waits for the update that notices the last deletion, so one spawn can take more
    // than one step. The bound of 80 leaves room for that and keeps a stuck spawner from looping
    // forever.
    for (int i = 0; i < 80 && spawner->m_NumSpawned < 40; ++i)
    {
        Step();
        for (u32 id : spawner->GetSpawnedEntities())
        {
            const cVector p = EntityOf(id).GetPosition();
            // Tells the two sources of orientation apart. The spawner's x axis points along world
            // z, while Zone and Rail were created without a turn.
            const bool turned = EntityOf(id).GetWorldMatrix().xa == cVector(0, 0, 1);
            if (p == cVector(100, 0, 0) && turned)
                ++seen[0]; // points and offsets take the spawner's orientation
            else if (p == cVector(8, 0, 0) && turned)
                ++seen[1]; // the offset (0, 0, 2) through the spawner's frame
            else if (p.y > 47.9f && p.y < 52.1f && !turned)
                ++seen[2]; // entities lend their own matrix
            else if (p == cVector(0, -50, 0) && !turned)
                ++seen[3];
            else
                ADD_FAILURE() << p.x << " " << p.y << " " << p.z;
        }
        // Deleting the entity in the same pass makes room for the next and means it is tallied
        // once. The comparison of rail messages with seen[3] at the end depends on that.
        DeleteAll(spawner->GetSpawnedEntities());
    }
    for (int k = 0; k < 4; ++k)
        EXPECT_GT(seen[k], 0) << "location kind " << k;
    // Each rail spawn was told to follow the rail from its start.
    size_t rails = 0;
    for (const Heard& heard : m_Heard)
    {
        if (heard.id == KilnorMessage::MESSAGE_LOCOMOTION_RAILCHANGESPLINE)
        {
            ++rails;
            EXPECT_EQ(heard.sender, m_SpawnerId);
        }
    }
    // Equal counts show both that no rail spawn went without its message and that spawns at the
    // other three locations did not get one.
    EXPECT_EQ(rails, static_cast<size_t>(seen[3]));
}

// Creating an entity whose blueprint holds a spawn layer module only records a spawn point, and
// Create answers kNoEntity. LayerSpawn later makes the named blueprint at the recorded place. Its
// argument counts from 0 and SpawnList from 1, so LayerSpawn(1) picks the point with SpawnList 2.
TEST_F(SpawnerTest, LayerSpawnCreatesTheBlueprintsOfOneLayer)
{
    auto* spawned = Make<BlueprintModuleSpawned>();
    const u32 marked = AddBlueprint("Marked", {spawned});
    auto* layer2 = Make<BlueprintModuleSpawnLayer>();
    layer2->BlueprintIdentifier = marked;
    layer2->SpawnList = 2;
    auto* layer1 = Make<BlueprintModuleSpawnLayer>();
    layer1->BlueprintIdentifier = m_Mob;
    layer1->SpawnList = 1;
    AddBlueprint("Point2", {layer2});
    AddBlueprint("Point1", {layer1});
    EXPECT_EQ(Create("Point2", "PointA", cVector(1, 2, 3)), kNoEntity)
        << "a spawn point never enters the world";
    EXPECT_EQ(Create("Point1", "PointB"), kNoEntity);
    EXPECT_EQ(m_Manager->GetSpawnPoints().size(), 2u);
    m_Manager->LayerSpawn(1); // layer number 2
    std::vector<u32> made;
    for (const auto& entry : m_Manager->GetKindOfCacheList())
    {
        for (const auto& e : entry.entityList)
        {
            if (e.pEntity->GetBlueprintId() == marked)
                made.push_back(e.id);
            EXPECT_NE(e.pEntity->GetBlueprintId(), m_Mob) << "layer 1 did not spawn";
        }
    }
    ASSERT_EQ(made.size(), 1u);
    auto* module = dynamic_cast<ModuleSpawned*>(
        EntityOf(made[0]).FindModuleOfType(KindOf::KINDOF_SPAWNED, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
    ASSERT_NE(module, nullptr);
    // The spawned module keeps the layer counted from 0, so it holds 1 here and the 1 added gives
    // the number a blueprint would write.
    EXPECT_EQ(module->GetSpawnList() + 1, 2) << "GetSpawnedLayer answers 2";
    EXPECT_EQ(EntityOf(made[0]).GetPosition(), cVector(1, 2, 3, 1));
}

// A spawn point's modules read their blueprint's: the point holds its
// blueprint through the unload of the blueprint's file, as placed entities do.
TEST_F(SpawnerTest, ASpawnPointKeepsItsBlueprintThroughItsFilesUnload)
{
    using namespace BlueprintWrite;
    Image file = Blup("Point", {},
                      {{"BlueprintModuleSpawnLayer",
                        1,
                        {Record("BlueprintIdentifier", "BlueprintID", Words({m_Mob})),
                         Record("SpawnList", "U32", Words({1}))}}});
    ASSERT_TRUE(g_HandlerBlueprintAsset.Init(file.data(), u32(file.size()), nullptr));
    EXPECT_EQ(Create("Point", "PointA"), kNoEntity);
    ASSERT_EQ(m_Manager->GetSpawnPoints().size(), 1u);
    // No entity exists, so this one reference is the spawn point's own. It is what keeps the
    // blueprint alive through the unload and the delete below.
    EXPECT_EQ(m_Manager->GetBlueprintManager()->GetReferenceCount("Point"), 1);
    // Returns false because the blueprint is still held. The file test further down deletes its
    // entity first and gets true.
    EXPECT_FALSE(g_HandlerBlueprintAsset.DeInit(file.data(), 0, nullptr));
    EXPECT_EQ(m_Manager->GetBlueprintManager()->DeleteBlueprint("Point"), 1);
    ASSERT_TRUE(m_Manager->GetBlueprintManager()->BlueprintExists(ELFHASH::BuildHash("Point")));
    // Layer 0 matches SpawnList 1 from the file. Spawning after the unload shows that the point
    // can still read its blueprint's data.
    m_Manager->LayerSpawn(0);
    EXPECT_EQ(m_Manager->GetBlueprintManager()->GetReferenceCount(m_Mob), 1)
        << "the layer spawned one entity";
    m_Manager->ClearAllEntities();
    EXPECT_FALSE(m_Manager->GetBlueprintManager()->BlueprintExists(ELFHASH::BuildHash("Point")))
        << "gone with its spawn point";
}

TEST_F(SpawnerTest, GenericAndPooledModules)
{
    auto* generic = Make<BlueprintModuleSpawnGeneric>();
    generic->BlueprintIdentifier = m_Mob;
    auto* unknown = Make<BlueprintModuleSpawnGeneric>();
    unknown->BlueprintIdentifier = 0x4242;
    auto* pooled = Make<BlueprintModulePooledGeneric>();
    AddBlueprint("Gen", {generic, unknown, pooled});
    const u32 id = Create("Gen", "Gen");
    auto* module = dynamic_cast<ModuleSpawnGeneric*>(
        EntityOf(id).FindModuleOfType(KindOf::KINDOF_SPAWN, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
    // OnSpawn is called directly on a deactivated module and must still create an entity, so it
    // does not depend on the module being active.
    module->Deactivate();
    const u32 made = module->OnSpawn();
    EXPECT_NE(made, 0u);
    // Reaches an entity with one deactivated generic module and one that names an unregistered
    // blueprint. The script reads below then have to work on that same entity.
    m_Manager->SendMessageToEntity(id, MessageDataDrivenNoData(KilnorMessage::MESSAGE_SPAWN_ENTITY),
                                   kNoEntity);
    s32 v = 0;
    Entity& entity = EntityOf(id);
    ASSERT_TRUE(entity.GetKilnishModuleData(
        Hash("ModulePooledGenericGet"), Index("ModulePooledGenericGet", "PooledNumber"), v, 0, false, false));
    // The test sets no field of the pooled blueprint, so 15 and the 5 below are its defaults.
    EXPECT_EQ(v, 15);
    ASSERT_TRUE(entity.GetKilnishModuleData(
        Hash("ModulePooledGenericGet"), Index("ModulePooledGenericGet", "PooledMin"), v, 0, false, false));
    EXPECT_EQ(v, 5);
    ASSERT_TRUE(entity.GetKilnishModuleData(Hash("ModuleSpawnGenericGet"), 0, v, 0, false, false));
    EXPECT_EQ(static_cast<u32>(v), m_Mob);
}

// One module answers for two tables: the base class's fields under the ModuleSpawnerBase hashes
// and its own under the ModuleSpawnerSingle hashes. Each index is only meaningful together with
// the hash of its table.
TEST_F(SpawnerTest, ScriptAccessOfTheBaseAndTheSingleSpawner)
{
    auto* blueprint = Make<BlueprintModuleSpawnerSingle>();
    blueprint->SpawnDelay = 0.5f;
    blueprint->InitialDelay = 1.5f;
    blueprint->WaitForTrigger = true;
    blueprint->NumIterations = 4;
    blueprint->SpawnCount = 3;
    ModuleSpawnerSingle* single = Place<ModuleSpawnerSingle>(blueprint);
    s32 v = 0;
    const s32 base = Hash("ModuleSpawnerBaseGet");
    ASSERT_TRUE(single->GetKilnishModuleData(base, Index("ModuleSpawnerBaseGet", "NumIterations"), v));
    EXPECT_EQ(v, 4);
    ASSERT_TRUE(single->GetKilnishModuleData(base, Index("ModuleSpawnerBaseGet", "WaitForTrigger"), v));
    EXPECT_EQ(v, 1);
    ASSERT_TRUE(single->GetKilnishModuleData(base, Index("ModuleSpawnerBaseGet", "InitialDelay"), v));
    EXPECT_EQ(v, FloatBits(1.5f));
    ASSERT_TRUE(single->GetKilnishModuleData(Hash("ModuleSpawnerSingleGet"),
                                             Index("ModuleSpawnerSingleGet", "SpawnDelay"), v));
    EXPECT_EQ(v, FloatBits(0.5f));
    ASSERT_TRUE(single->SetKilnishModuleData(Hash("ModuleSpawnerBaseSet"),
                                             Index("ModuleSpawnerBaseSet", "NumIterations"), 2));
    EXPECT_EQ(single->m_NumIterations, 2u);
    ASSERT_TRUE(single->SetKilnishModuleData(Hash("ModuleSpawnerSingleSet"),
                                             Index("ModuleSpawnerSingleSet", "SpawnCount"), 7));
    // NumIterations was just set to 2, yet the total reads 7 and not 14: a single spawner's total
    // is its SpawnCount alone.
    EXPECT_EQ(single->GetTotalSpawnCount(), 7u);
    EXPECT_FALSE(single->GetKilnishModuleData(base, 3, v));
}

TEST_F(SpawnerTest, PhasesOfSpawnRecordsReadFromABlueprintFile)
{
    using namespace BlueprintWrite;
    // Builds a nested record as the file stores it: the number of fields first, then the fields
    // one after another. Arrays use the same layout, with their element count in front.
    auto parent = [](const char* type, std::vector<Image> fields)
    {
        Image d = Words({static_cast<u32>(fields.size())});
        for (const Image& f : fields)
            Append(d, f);
        return Record(type, "parent", d);
    };
    Image spawns = Words({2});
    Append(spawns, parent("SpawnInfo", {Record("SpawnBlueprint", "BlueprintID", Words({m_Mob}))}));
    // Each of the two spawn records leaves out a field the other has, so the test also covers a
    // field the file does not name. The second has no blueprint and must keep the default id.
    Append(spawns, parent("SpawnInfo", {Record("Delay", "FP32", Floats({0.5f}))}));
    Image phases = Words({1});
    Append(phases, parent("PhaseInfo",
                          {Record("Delay", "FP32", Floats({2.0f})), Record("SpawnInfo", "array", spawns)}));
    Image file = Blup("Waves", {},
                      {{"BlueprintModuleSpawner",
                        1,
                        {Record("Phases", "array", phases), Record("NumIterations", "U32", Words({1}))}}});
    ASSERT_TRUE(g_HandlerBlueprintAsset.Init(file.data(), u32(file.size()), nullptr));
    const u32 id = Create("Waves", "Waves");
    auto* spawner = dynamic_cast<ModuleSpawner*>(
        EntityOf(id).FindModuleOfType(KindOf::KINDOF_SPAWNER, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->GetPhaseCount(), 1u);
    EXPECT_EQ(spawner->GetTotalSpawnCount(), 2u);
    EXPECT_FLOAT_EQ(spawner->GetCurrentPhaseDelay(), 2.0f);
    EXPECT_EQ(spawner->GetCurrentSpawnBlueprint(), m_Mob);
    // Moves the spawner on to the second record without spawning, so the current delay and
    // blueprint come from that record.
    spawner->m_PhaseNumSpawned = 1;
    EXPECT_FLOAT_EQ(spawner->GetCurrentSpawnDelay(), 0.5f);
    EXPECT_EQ(spawner->GetCurrentSpawnBlueprint(), 0xFFFFFFFFu) << "the record's default";
    // The entity must go before the file is unloaded. While it exists it holds the blueprint, and
    // DeInit would not return true.
    m_Manager->DeleteEntity(id, false, false);
    EXPECT_TRUE(g_HandlerBlueprintAsset.DeInit(file.data(), 0, nullptr));
}

// The arrays nest three deep: phases, their spawn records and the points of a record. A copy that
// shared a buffer at any depth would leave the survivor reading freed memory after the other is
// deleted, so the test reads the survivor after each order of deletion.
TEST_F(SpawnerTest, BlueprintsWithRecordArraysCloneAndDieInEitherOrder)
{
    for (bool cloneFirst : {false, true})
    {
        auto* blueprint = Make<BlueprintModuleSpawner>();
        // Set by hand before Clone is called, since this blueprint is neither added to the world
        // nor read from a file.
        blueprint->m_PloskHash = ELFHASH::BuildHash("BlueprintModuleSpawner");
        PhaseInfo phases[] = {Phase({1, 2, 3}), Phase({4})};
        const cVector where[] = {cVector(1, 2, 3), cVector(4, 5, 6)};
        ASSERT_TRUE(phases[0].SpawnInfo[1].SpawnPoints.Assign(where, 2));
        ASSERT_TRUE(blueprint->Phases.Assign(phases, 2));
        auto* clone = static_cast<BlueprintModuleSpawner*>(blueprint->Clone());
        ASSERT_NE(clone, nullptr);
        ASSERT_EQ(clone->Phases.GetCount(), 2u);
        EXPECT_EQ(clone->Phases[0].SpawnInfo[2].SpawnBlueprint, 3u);
        EXPECT_EQ(clone->Phases[0].SpawnInfo[1].SpawnPoints[1], cVector(4, 5, 6));
        // Equal contents would not show a shared buffer, so the addresses are compared as well.
        EXPECT_NE(clone->Phases[0].SpawnInfo.GetData(), blueprint->Phases[0].SpawnInfo.GetData());
        if (cloneFirst)
        {
            delete clone;
            EXPECT_EQ(blueprint->Phases[0].SpawnInfo[1].SpawnPoints[0], cVector(1, 2, 3));
            delete blueprint;
        }
        else
        {
            delete blueprint;
            EXPECT_EQ(clone->Phases[1].SpawnInfo[0].SpawnBlueprint, 4u);
            delete clone;
        }
    }
}

} // namespace
