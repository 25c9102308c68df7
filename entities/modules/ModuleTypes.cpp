#include "entities/modules/ModuleTypes.h"

namespace Entities
{

void InstallModuleTypes()
{
    (void)Registration::AddModuleTypes(DataBlobModuleTypes());
}

} // namespace Entities
