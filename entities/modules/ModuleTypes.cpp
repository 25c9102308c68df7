#include "entities/modules/ModuleTypes.h"

#include "entities/modules/Timer/ModuleTimer.h"

namespace Entities
{

void InstallModuleTypes()
{
    (void)Registration::AddModuleTypes(DataBlobModuleTypes());
    (void)Registration::AddModuleTypes(TimerModuleTypes());
}

} // namespace Entities
