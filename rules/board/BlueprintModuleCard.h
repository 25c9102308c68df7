// The blueprint of a card's card module: its attributes are the card's data as
// the rules engine reads it (rules/state/TQCardData.h).
#pragma once

#include "rules/state/TQCardData.h"

namespace Entities
{

struct BlueprintModuleCard : Tenz::sTQCardData
{
};

} // namespace Entities
