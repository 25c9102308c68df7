// The blueprint and placed-entity file writer lives with the tools.
#pragma once

#include "tools/writers/BlueprintWriter.h"
