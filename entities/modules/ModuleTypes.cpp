#include "entities/modules/ModuleTypes.h"

namespace Entities
{

void InstallModuleTypes()
{
    (void)Registration::AddModuleTypes(DataBlobModuleTypes());
    (void)Registration::AddModuleTypes(InteractionModuleTypes());
}

} // namespace Entities
