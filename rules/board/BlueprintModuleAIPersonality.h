// The blueprint of a computer personality's module: its attributes are the
// personality's tuning as the rules engine reads it
// (rules/state/TQPersonalityData.h).
#pragma once

#include "rules/state/TQPersonalityData.h"

namespace Entities
{

struct BlueprintModuleAIPersonality : Tenz::sTQPersonalityData
{
};

} // namespace Entities
