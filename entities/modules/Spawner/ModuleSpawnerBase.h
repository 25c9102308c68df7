// The spawner base: what the three spawners share. After an optional trigger
// and an initial delay a spawner runs through its phases, each a number of
// spawns with a delay before each, and repeats the list for NumIterations
// runs. One spawn happens per update at most; a phase ends only when none of
// the entities it still tracks is alive (a body at zero health or gone).
//
// The concrete spawner answers the questions about the current spawn (which
// blueprint, which delay, how many, is there room) and places each spawn by the
// location rule: a point, an offset in the spawner's frame or an entity, drawn
// from the critical random stream; a region entity lends a random point, a
// spline or ribbon entity a rail to follow. Spawned entities are tracked by id
// (a deleted one simply drops out), oldest first. Messages 185-191 report to
// the spawner's own entity. Main thread only.
#pragma once

#include <vector>

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "entities/Utilities/KilnorArray.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/core/cTime.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"

namespace Entities
{

enum SpawnerState : s32
{
    STATE_WAITING_TRIGGER = 0,
    STATE_ENTER_WAIT_ITERATION = 1,
    STATE_WAITING_ITERATION = 2,
    STATE_ENTER_WAIT_PHASE = 3,
    STATE_WAITING_PHASE = 4,
    STATE_ENTER_WAIT_NEXT = 5,
    STATE_WAITING_NEXT = 6,
    STATE_SPAWN_ENTITY = 7,
    STATE_SPAWNED_ENTITY = 8,
    STATE_SPAWNED_PHASE = 9,
    STATE_PAUSED = 10,
    STATE_COMPLETE = 11,
};

// One spawn of a phase (the data-file record "SpawnInfo").
struct SpawnInfo
{
    static void Construct(void* memory) { ::new (memory) SpawnInfo(); }

    f32 Delay = 0.0f;
    u32 SpawnBlueprint = 0xFFFFFFFFu;
    u32 SpawnEntity = kNoEntity;
    KilnorArray<cVector> SpawnPoints;
    KilnorArray<cVector> SpawnOffsets;
    KilnorArray<u32> SpawnEntities;
};

// One phase (the data-file record "PhaseInfo").
struct PhaseInfo
{
    static void Construct(void* memory) { ::new (memory) PhaseInfo(); }

    f32 Delay = 0.0f;
    u32 SpawnLimit = 0;
    s32 SpawnLimitKind = KindOf::KINDOF_NONE;
    KilnorArray<Entities::SpawnInfo> SpawnInfo;
};

// The three location lists of a spawn.
struct SpawnLocations
{
    const KilnorArray<cVector>* points;
    const KilnorArray<cVector>* offsets;
    const KilnorArray<u32>* entities;
};

class BlueprintModuleSpawnerBase : public BlueprintModuleBase
{
public:
    bool WaitForTrigger = false;
    f32 InitialDelay = 0.0f;
    u32 NumIterations = 1;

protected:
    BlueprintModuleSpawnerBase() { SetKindOf(KindOf::KINDOF_SPAWNER_BASE); }
};

class ModuleSpawnerBase : public ModuleBase, public ISpawnerProgress
{
public:
    ModuleSpawnerBase(BlueprintModuleSpawnerBase* blueprint, Entity& entity);

    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override;
    void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel) override;
    void LoadPostProcess() override;
    KILNOR_SCRIPT_ACCESS_DECL;

    virtual bool IsLastSpawnedEntityAlive();
    virtual void OnStartSpawn();
    virtual void OnPauseSpawn();
    virtual void OnResetSpawn();
    virtual void OnSpawnEntity();
    virtual void OnDespawnEntities();
    virtual void UpdateDeadEntities();
    [[nodiscard]] virtual u32 GetTotalSpawnCount() const = 0;
    [[nodiscard]] virtual u32 GetCurrentSpawnBlueprint() const = 0;
    [[nodiscard]] virtual u32 GetCurrentSpawnEntity() const = 0;
    [[nodiscard]] virtual f32 GetCurrentSpawnDelay() const = 0;
    [[nodiscard]] virtual u32 GetPhaseCount() const = 0;
    [[nodiscard]] virtual u32 GetCurrentPhaseSpawnCount() const = 0;
    [[nodiscard]] virtual f32 GetCurrentPhaseDelay() const = 0;
    [[nodiscard]] virtual bool IsRoomToSpawnNext() const = 0;
    // Applies the location rule to the current spawn's lists.
    virtual u32 SpawnEntity(u32 blueprintId) = 0;
    virtual u32 SpawnFromEntity(u32 blueprintId, u32 locationEntityId);

    // quirk: both answer the oldest spawn still tracked, not the latest.
    [[nodiscard]] u32 GetLastSpawnedEntityId() const;
    [[nodiscard]] Entity* GetLastSpawnedEntity() const;

    [[nodiscard]] SpawnerState GetSpawnerState() const { return m_SpawnerState; }
    [[nodiscard]] u32 GetNumSpawned() const override { return m_NumSpawned; }
    [[nodiscard]] u32 GetNumSpawnedInPhase() const override { return m_PhaseNumSpawned; }
    [[nodiscard]] u32 GetNumSpawnPhasesComplete() const override { return m_PhasesComplete; }
    [[nodiscard]] u32 GetOldestSpawnId() const override { return GetLastSpawnedEntityId(); }
    [[nodiscard]] bool IsSpawningComplete() const override { return m_SpawnerState == STATE_COMPLETE; }
    [[nodiscard]] const std::vector<u32>& GetSpawnedEntities() const { return m_SpawnedEntities; }

    SpawnerState m_SpawnerState = STATE_WAITING_TRIGGER;
    SpawnerState m_ResumeState = STATE_WAITING_TRIGGER;
    u32 m_NumSpawned = 0;
    u32 m_IterationsComplete = 0;
    u32 m_PhasesComplete = 0;
    u32 m_PhaseNumSpawned = 0;
    cTime m_StartTime;
    std::vector<u32> m_SpawnedEntities;
    std::vector<u32> m_DeadEntities;
    u32 m_NumIterations;

protected:
    [[nodiscard]] BlueprintModuleSpawnerBase& SpawnerData() const
    {
        return *static_cast<BlueprintModuleSpawnerBase*>(m_pBlueprint);
    }
    // The location rule over the lists.
    u32 SpawnAt(u32 blueprintId, const SpawnLocations& locations);
    // Room while fewer than limit entities of kind exist (0 or KINDOF_NONE: no limit).
    [[nodiscard]] static bool IsRoomInPhase(u32 limit, s32 kind);
    void SendToSelf(s32 id);

private:
    u32 Create(u32 blueprintId, const cMatrix& matrix);
};

} // namespace Entities
