#include "entities/modules/Render/ModuleRender2DSprite.h"

namespace Entities
{

ModuleBase* BlueprintModuleRender2DSprite::InstantiateModule(Entity& entity)
{
    return new ModuleRender2DSprite(this, entity);
}

} // namespace Entities
