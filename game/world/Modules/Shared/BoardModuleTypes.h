// The board world's module types as rows for the start-up registration, and
// the script tables their accessors share. InstallBoardModuleTypes hands the
// rows to the registration (once); call it before Registration::RegisterAll,
// beside the framework's own types. Main thread, at start-up.
#pragma once

#include <span>

#include "game/world/Modules/Shared/ScriptModuleData.h"
#include "registration/RegistrationTables.h"

namespace Entities
{

void InstallBoardModuleTypes();
std::span<const Registration::ModuleTypeRow> BoardModuleTypes();

// Every board module type's script table with the blueprint type name, for
// the tests and tools that walk them.
struct BoardScriptTable
{
    const char* m_BlueprintName;
    const ScriptDataTable* m_pTable;
};
std::span<const BoardScriptTable> BoardScriptTables();

} // namespace Entities
