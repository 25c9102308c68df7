/*
 * Tests the concrete post-process type with a run-time cast and passes the request on, so a module
 * of another type makes it a silent no-op.
 */
#include "game/world/Modules/Shared/TokenMovement.h"

namespace Entities
{

void RequestTokenOffset(ModuleBase& offsetModule, const cVector& offset, OffsetType type)
{
    if (auto* module = dynamic_cast<ModuleLocomotorPostProcessOffset*>(&offsetModule))
        module->OnOffset(offset, 0, type);
}

void RequestTokenTarget(ModuleBase& orientModule, Entity& target)
{
    if (auto* module = dynamic_cast<ModuleLocomotorPostProcessOrient*>(&orientModule))
        module->ChangeTarget(&target);
}

} // namespace Entities
