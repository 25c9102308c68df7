// The string-table writer lives with the tools.
#pragma once

#include "tools/writers/StringTableWriter.h"
