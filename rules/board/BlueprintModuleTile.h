// The blueprint of a square's tile module: its attributes are the square's data
// as the rules engine reads it (rules/state/TQTileData.h).
#pragma once

#include "rules/state/TQTileData.h"

namespace Entities
{

struct BlueprintModuleTile : Tenz::sTQTileData
{
};

} // namespace Entities
