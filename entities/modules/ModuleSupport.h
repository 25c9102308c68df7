// Small helpers the interaction modules share: table names by hash and look-ups
// by id; with what every module folder shares (ModuleEvents.h: floats as script
// words, effect blueprints run on an entity) and the shared declarations
// (ModuleDeclare.h).
#pragma once

#include "entities/Blueprint.h"
#include "entities/Entity.h"
#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/ManagerBlueprint.h"
#include "entities/ManagerEntity.h"
#include "entities/modules/ModuleDeclare.h"
#include "entities/modules/ModuleEvents.h"
#include "foundation/core/ElfHash.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

// Whether a script access names the table (the name hash of its text).
[[nodiscard]] constexpr bool IsTable(s32 variableEnumTypeHash, u32 tableHash)
{
    return static_cast<u32>(variableEnumTypeHash) == tableHash;
}

// The loaded blueprint of that id, or null (also without a manager).
[[nodiscard]] inline Blueprint* FindBlueprint(u32 blueprintId)
{
    const ManagerBlueprint* blueprints = ManagerBlueprint::GetSingleton();
    return blueprints != nullptr ? blueprints->GetBlueprint(blueprintId) : nullptr;
}

[[nodiscard]] inline Entity* FindEntity(u32 entityId)
{
    const ManagerEntity* manager = ManagerEntity::GetSingleton();
    return manager != nullptr ? manager->FindEntity(entityId) : nullptr;
}

} // namespace Entities
