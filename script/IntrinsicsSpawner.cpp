// The spawner natives: each reads the entity id of argument 0 and answers from
// the entity's first active spawner module, or its default when the entity or
// an active spawner is missing.
#include "entities/Entity.h"
#include "entities/ManagerEntity.h"
#include "entities/ModuleBase.h"
#include "script/Intrinsics.h"

namespace Script
{

namespace
{

// Null stands for each way of having no spawner: no manager, no such entity, no active spawner
// module, or a module that does not offer the progress interface. The natives below can therefore
// test one pointer and pick their default.
const Entities::ISpawnerProgress* ActiveSpawner(const RegisterSlot* arg)
{
    const Entities::ManagerEntity* entities = Entities::ManagerEntity::GetSingleton();
    const Entities::Entity* entity =
        entities != nullptr ? entities->FindEntity(static_cast<u32>(arg->Get(0))) : nullptr;
    if (entity == nullptr)
        return nullptr;
    return dynamic_cast<const Entities::ISpawnerProgress*>(entity->FindModuleOfType(
        Entities::KindOf::KINDOF_SPAWNER_BASE, Entities::ModuleSearchType::MS_ACTIVE_ONLY, 0));
}

// A 0 can mean that nothing has spawned yet or that there is no active spawner; the script cannot
// tell the two apart.
s32 GetNumSpawned(RegisterSlot** args)
{
    const Entities::ISpawnerProgress* spawner = ActiveSpawner(args[0]);
    return spawner != nullptr ? static_cast<s32>(spawner->GetNumSpawned()) : 0;
}

s32 GetNumSpawnedInPhase(RegisterSlot** args)
{
    const Entities::ISpawnerProgress* spawner = ActiveSpawner(args[0]);
    return spawner != nullptr ? static_cast<s32>(spawner->GetNumSpawnedInPhase()) : 0;
}

s32 GetNumSpawnPhasesComplete(RegisterSlot** args)
{
    const Entities::ISpawnerProgress* spawner = ActiveSpawner(args[0]);
    return spawner != nullptr ? static_cast<s32>(spawner->GetNumSpawnPhasesComplete()) : 0;
}

// Without a spawner the unsigned 0xFFFFFFFF reaches the script's register as -1, the value for
// which IsValidId answers 0.
s32 GetLastSpawnedEntity(RegisterSlot** args)
{
    const Entities::ISpawnerProgress* spawner = ActiveSpawner(args[0]);
    return static_cast<s32>(spawner != nullptr ? spawner->GetOldestSpawnId() : Entities::kNoEntity);
}

// A missing spawner counts as complete, so a script waiting for 1 is not held up by an entity that
// has none. The null test must stay first, as it guards the call after it.
s32 GetSpawningComplete(RegisterSlot** args)
{
    const Entities::ISpawnerProgress* spawner = ActiveSpawner(args[0]);
    return spawner == nullptr || spawner->IsSpawningComplete() ? 1 : 0;
}

IntrinsicInfo intrinsicGetNumSpawned{"GetNumSpawned", &GetNumSpawned};
IntrinsicInfo intrinsicGetNumSpawnedInPhase{"GetNumSpawnedInPhase", &GetNumSpawnedInPhase};
IntrinsicInfo intrinsicGetNumSpawnPhasesComplete{"GetNumSpawnPhasesComplete", &GetNumSpawnPhasesComplete};
IntrinsicInfo intrinsicGetLastSpawnedEntity{"GetLastSpawnedEntity", &GetLastSpawnedEntity};
IntrinsicInfo intrinsicGetSpawningComplete{"GetSpawningComplete", &GetSpawningComplete};

// Array order is registration order, so a new record placed in the middle moves the handles behind
// it.
IntrinsicInfo* const s_Unit7[] = {
    &intrinsicGetNumSpawned,        &intrinsicGetNumSpawnedInPhase, &intrinsicGetNumSpawnPhasesComplete,
    &intrinsicGetLastSpawnedEntity, &intrinsicGetSpawningComplete,
};

} // namespace

std::span<IntrinsicInfo* const> SpawnerIntrinsicsUnit7()
{
    return s_Unit7;
}

} // namespace Script
