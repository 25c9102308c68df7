// The module types of the framework's modules (this folder and its parts), as
// rows for the start-up registration. InstallModuleTypes hands every part's
// rows to the registration; call it before Registration::RegisterAll, which
// then registers each type in its unit. Main thread, at start-up.
#pragma once

#include <span>

#include "registration/RegistrationTables.h"

namespace Entities
{

void InstallModuleTypes();

// Each part's rows.
std::span<const Registration::ModuleTypeRow> DataBlobModuleTypes();
std::span<const Registration::ModuleTypeRow> InteractionModuleTypes();
std::span<const Registration::ModuleTypeRow> DataPathModuleTypes();
std::span<const Registration::ModuleTypeRow> LocomotorModuleTypes();

} // namespace Entities
