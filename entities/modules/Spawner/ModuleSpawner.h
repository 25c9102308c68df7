// The concrete spawners over the spawner base: phases as nested records
// (ModuleSpawner), one blueprint one entity at a time (ModuleSpawnerSingle), and
// up to four phases of up to five spawns as fixed attributes
// (ModuleSpawnerMulti); and the simple spawn modules: a spawn on request
// (ModuleSpawnGeneric), a spawn point of a numbered layer (ModuleSpawnLayer),
// the mark of an entity a layer spawned (ModuleSpawned) and the pool mark
// (ModulePooledGeneric).
//
// quirk: the totals of ModuleSpawner and ModuleSpawnerSingle leave the
// iterations out (the multi spawner's include them), so with NumIterations
// other than 1 their later iterations spawn nothing and never complete; scripts
// that poll GetSpawningComplete see the same as before. A spawn of ModuleSpawner
// past its phase's records (an empty phase, a spawn message after the last
// record) creates nothing and still counts. Main thread only.
#pragma once

#include <span>

#include "entities/modules/ModuleDeclare.h"
#include "entities/modules/Spawner/ModuleSpawnerBase.h"
#include "registration/RegistrationTables.h"
#include "script/Intrinsic/ActionModuleViews.h"

namespace Entities
{

class BlueprintModuleSpawner final : public BlueprintModuleSpawnerBase
{
public:
    BlueprintModuleSpawner() { SetKindOf(KindOf::KINDOF_SPAWNER); }
    KILNOR_MODULE_FACTORY_DECL;

    KilnorArray<PhaseInfo> Phases;
    s32 SpawnCount = 1;
};

class ModuleSpawner final : public ModuleSpawnerBase
{
public:
    ModuleSpawner(BlueprintModuleSpawner* blueprint, Entity& entity);

    KILNOR_SCRIPT_ACCESS_DECL;
    [[nodiscard]] u32 GetTotalSpawnCount() const override;
    [[nodiscard]] u32 GetCurrentSpawnBlueprint() const override;
    [[nodiscard]] u32 GetCurrentSpawnEntity() const override;
    [[nodiscard]] f32 GetCurrentSpawnDelay() const override;
    [[nodiscard]] u32 GetPhaseCount() const override;
    [[nodiscard]] u32 GetCurrentPhaseSpawnCount() const override;
    [[nodiscard]] f32 GetCurrentPhaseDelay() const override;
    [[nodiscard]] bool IsRoomToSpawnNext() const override;
    u32 SpawnEntity(u32 blueprintId) override;

    s32 m_SpawnCount;

private:
    [[nodiscard]] const BlueprintModuleSpawner& Data() const
    {
        return *static_cast<const BlueprintModuleSpawner*>(m_pBlueprint);
    }
    [[nodiscard]] const PhaseInfo* CurrentPhase() const;
    [[nodiscard]] const SpawnInfo* CurrentSpawn() const;
};

class BlueprintModuleSpawnerSingle final : public BlueprintModuleSpawnerBase
{
public:
    BlueprintModuleSpawnerSingle() { SetKindOf(KindOf::KINDOF_SPAWNER_SINGLE); }
    KILNOR_MODULE_FACTORY_DECL;

    f32 SpawnDelay = 0.0f;
    u32 SpawnBlueprint = 0xFFFFFFFFu;
    u32 SpawnEntity = kNoEntity;
    KilnorArray<cVector> LocationPoints;
    KilnorArray<cVector> LocationOffsets;
    KilnorArray<u32> LocationEntities;
    s32 SpawnCount = 1;
};

class ModuleSpawnerSingle final : public ModuleSpawnerBase
{
public:
    ModuleSpawnerSingle(BlueprintModuleSpawnerSingle* blueprint, Entity& entity);

    KILNOR_SCRIPT_ACCESS_DECL;
    [[nodiscard]] u32 GetTotalSpawnCount() const override { return static_cast<u32>(m_SpawnCount); }
    [[nodiscard]] u32 GetCurrentSpawnBlueprint() const override { return Data().SpawnBlueprint; }
    [[nodiscard]] u32 GetCurrentSpawnEntity() const override { return Data().SpawnEntity; }
    [[nodiscard]] f32 GetCurrentSpawnDelay() const override { return 0.0f; }
    [[nodiscard]] u32 GetPhaseCount() const override { return static_cast<u32>(m_SpawnCount); }
    [[nodiscard]] u32 GetCurrentPhaseSpawnCount() const override { return 1; }
    [[nodiscard]] f32 GetCurrentPhaseDelay() const override { return Data().SpawnDelay; }
    [[nodiscard]] bool IsRoomToSpawnNext() const override { return GetLastSpawnedEntity() == nullptr; }
    u32 SpawnEntity(u32 blueprintId) override;

    s32 m_SpawnCount;

private:
    [[nodiscard]] const BlueprintModuleSpawnerSingle& Data() const
    {
        return *static_cast<const BlueprintModuleSpawnerSingle*>(m_pBlueprint);
    }
};

// One spawn of a multi spawner's phase block.
struct MultiSpawnBlock
{
    f32 Delay = 0.0f;
    u32 Blueprint = 0xFFFFFFFFu;
    u32 Entity = kNoEntity;
    KilnorArray<cVector> Points;
    KilnorArray<cVector> Offsets;
    KilnorArray<u32> Markers;
};

// One phase block of a multi spawner.
struct MultiPhaseBlock
{
    f32 Delay = 0.0f;
    u32 EntityLimit = 0;
    s32 EntityLimitKind = KindOf::KINDOF_NONE;
    u32 NumSpawns = 0;
    MultiSpawnBlock Spawn[5];
};

class BlueprintModuleSpawnerMulti final : public BlueprintModuleSpawnerBase
{
public:
    static constexpr u32 kPhases = 4;
    static constexpr u32 kSpawns = 5;

    BlueprintModuleSpawnerMulti() { SetKindOf(KindOf::KINDOF_SPAWNER_MULTI); }
    KILNOR_MODULE_FACTORY_DECL;

    MultiPhaseBlock Phase[kPhases]; // PhaseOne .. PhaseFour
    u32 NumPhases = 0;
};

class ModuleSpawnerMulti final : public ModuleSpawnerBase
{
public:
    ModuleSpawnerMulti(BlueprintModuleSpawnerMulti* blueprint, Entity& entity);

    KILNOR_SCRIPT_ACCESS_DECL;
    [[nodiscard]] u32 GetTotalSpawnCount() const override;
    [[nodiscard]] u32 GetCurrentSpawnBlueprint() const override { return CurrentSpawn().Blueprint; }
    [[nodiscard]] u32 GetCurrentSpawnEntity() const override { return CurrentSpawn().Entity; }
    [[nodiscard]] f32 GetCurrentSpawnDelay() const override { return CurrentSpawn().Delay; }
    [[nodiscard]] u32 GetPhaseCount() const override { return m_NumPhases; }
    [[nodiscard]] u32 GetCurrentPhaseSpawnCount() const override { return CurrentPhase().NumSpawns; }
    [[nodiscard]] f32 GetCurrentPhaseDelay() const override { return CurrentPhase().Delay; }
    [[nodiscard]] bool IsRoomToSpawnNext() const override;
    u32 SpawnEntity(u32 blueprintId) override;

    u32 m_NumPhases;

private:
    [[nodiscard]] const BlueprintModuleSpawnerMulti& Data() const
    {
        return *static_cast<const BlueprintModuleSpawnerMulti*>(m_pBlueprint);
    }
    // Phases outside One to Four select One; spawns outside 1 to 5 (or of such a
    // phase) select phase One's spawn 1.
    [[nodiscard]] const MultiPhaseBlock& CurrentPhase() const;
    [[nodiscard]] const MultiSpawnBlock& CurrentSpawn() const;
};

class BlueprintModuleSpawnGeneric : public BlueprintModuleBase
{
public:
    BlueprintModuleSpawnGeneric() { SetKindOf(KindOf::KINDOF_SPAWN); }
    KILNOR_MODULE_FACTORY_DECL;

    u32 BlueprintIdentifier = 0xFFFFFFFFu;
};

class ModuleSpawnGeneric : public ModuleBase
{
public:
    ModuleSpawnGeneric(BlueprintModuleSpawnGeneric* blueprint, Entity& entity) : ModuleBase(blueprint, entity)
    {
    }

    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime&) override { return -1; }
    void LoadPostProcess() override;
    KILNOR_SCRIPT_ACCESS_DECL;
    // The new entity's id, or 0 when the blueprint does not exist.
    virtual u32 OnSpawn();

protected:
    [[nodiscard]] const BlueprintModuleSpawnGeneric& GenericData() const
    {
        return *static_cast<const BlueprintModuleSpawnGeneric*>(m_pBlueprint);
    }
    u32 CreateHere();
};

class BlueprintModuleSpawnLayer final : public BlueprintModuleSpawnGeneric
{
public:
    BlueprintModuleSpawnLayer() { SetKindOf(KindOf::KINDOF_SPAWN_LAYER); }
    KILNOR_MODULE_FACTORY_DECL;

    u32 SpawnList = 0xFFFFFFFFu; // the layer, counted from 1
};

class ModuleSpawnLayer final : public ModuleSpawnGeneric, public ISpawnLayerPoint
{
public:
    ModuleSpawnLayer(BlueprintModuleSpawnLayer* blueprint, Entity& entity)
        : ModuleSpawnGeneric(blueprint, entity)
    {
    }

    KILNOR_SCRIPT_ACCESS_DECL;
    u32 OnSpawn() override;
    [[nodiscard]] s32 GetSpawnListZero() const override
    {
        return static_cast<s32>(static_cast<const BlueprintModuleSpawnLayer*>(m_pBlueprint)->SpawnList - 1u);
    }
};

class BlueprintModuleSpawned final : public BlueprintModuleBase
{
public:
    BlueprintModuleSpawned() { SetKindOf(KindOf::KINDOF_SPAWNED); }
    KILNOR_MODULE_FACTORY_DECL;
};

class ModuleSpawned final : public ModuleBase, public Script::ISpawnedView
{
public:
    ModuleSpawned(BlueprintModuleSpawned* blueprint, Entity& entity) : ModuleBase(blueprint, entity) {}

    bool HandleMessage(const Message&, u32) override { return false; }
    s32 Update(const cTime&) override { return -1; }
    void LoadPostProcess() override {}
    KILNOR_SCRIPT_ACCESS_DECL;

    void SetSpawnList(s32 value) { m_SpawnList = value; }
    [[nodiscard]] s32 GetSpawnList() const override { return m_SpawnList; }

    s32 m_SpawnList = -1;
};

class BlueprintModulePooledGeneric final : public BlueprintModuleBase
{
public:
    BlueprintModulePooledGeneric() { SetKindOf(KindOf::KINDOF_POOLED_ENTITY); }
    KILNOR_MODULE_FACTORY_DECL;

    u32 PooledNumber = 15;
    u32 PooledMin = 5;
    bool ForceCreationOfInitialEntities = false;
};

class ModulePooledGeneric final : public ModuleBase
{
public:
    ModulePooledGeneric(BlueprintModulePooledGeneric* blueprint, Entity& entity)
        : ModuleBase(blueprint, entity)
    {
    }

    bool HandleMessage(const Message&, u32) override { return false; }
    s32 Update(const cTime& time) override
    {
        ModuleBase::Update(time);
        return -1;
    }
    void LoadPostProcess() override {}
    KILNOR_SCRIPT_ACCESS_DECL;
};

std::span<const Registration::ModuleTypeRow> SpawnerModuleTypes();

} // namespace Entities
