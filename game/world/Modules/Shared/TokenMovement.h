// How the board world's modules move a token that stands still: an offset
// request to the token's offset post-process module (kind 168), taken at once
// (no blend), and a new target for its orientation post-process module (kind
// 170), turned to at once. A module of those kinds that is not the locomotion's
// offset or orientation post-process is left as it is. Main thread only.
#pragma once

#include "entities/modules/Locomotor/ModuleLocomotorPostProcessKinds.h"
#include "foundation/math/Vector.h"

namespace Entities
{

class Entity;
class ModuleBase;

void RequestTokenOffset(ModuleBase& offsetModule, const cVector& offset, OffsetType type);
void RequestTokenTarget(ModuleBase& orientModule, Entity& target);

} // namespace Entities
