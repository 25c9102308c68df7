// The board's blueprint-file writer lives with the tools.
#pragma once

#include "tools/writers/BoardFilesWriter.h"
