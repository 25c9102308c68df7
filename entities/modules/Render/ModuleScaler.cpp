#include "entities/modules/Render/ModuleScaler.h"

namespace Entities
{

ModuleBase* BlueprintModuleScaler::InstantiateModule(Entity& entity)
{
    return new ModuleScaler(this, entity);
}

} // namespace Entities
