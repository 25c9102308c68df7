/*
 * Formats an entity's render-data node name into a buffer whose size the reference parameter fixes
 * at compile time, so sizeof sees the whole array.
 */
#include "entities/modules/RenderDataNode.h"

#include "entities/Entity.h"

#include <cstdio>

namespace Entities
{

void RenderDataNodeName(const Entity& entity, u32 seed, u32 modelWord, char (&out)[kRenderDataNodeSize])
{
    const char* blueprint = entity.GetBlueprintName();
    (void)std::snprintf(out, sizeof(out), "%.*s//%08x//%08x//%08x", kRenderDataNodeNameChars,
                        blueprint != nullptr ? blueprint : "", entity.GetObjectIdentity(), seed, modelWord);
}

} // namespace Entities
