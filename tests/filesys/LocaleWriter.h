// The LOCALE table writer lives with the tools.
#pragma once

#include "tools/writers/LocaleWriter.h"
