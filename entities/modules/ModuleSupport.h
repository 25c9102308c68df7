// Small helpers the interaction modules share: table names by hash, floats as
// script words, effect blueprints run on an entity; and the shared declarations
// (ModuleDeclare.h).
#pragma once

#include <bit>

#include "entities/Blueprint.h"
#include "entities/Entity.h"
#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/ManagerBlueprint.h"
#include "entities/ManagerEntity.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/core/ElfHash.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

// Whether a script access names the table (the name hash of its text).
[[nodiscard]] constexpr bool IsTable(s32 variableEnumTypeHash, u32 tableHash)
{
    return static_cast<u32>(variableEnumTypeHash) == tableHash;
}

// A float handed to a script as its 32-bit pattern.
[[nodiscard]] inline s32 FloatWord(f32 value)
{
    return std::bit_cast<s32>(value);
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

// Runs an effect blueprint on the entity with default parameters whose calling
// seed is the module's seed; an unknown id runs nothing. Answers whether it ran.
inline bool RunEffectBlueprint(Entity& entity, u32 blueprintId, s32 moduleSeed)
{
    Blueprint* effect = FindBlueprint(blueprintId);
    if (effect == nullptr)
        return false;
    FXParams params;
    params.SetParam(FXParamType::CALLING_SEED, moduleSeed);
    effect->Execute(entity, kNoEntity, &params);
    return true;
}

} // namespace Entities
