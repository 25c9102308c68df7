// The script string methods (charAt ... toUpperCase, in KyvString's order).
#pragma once

#include "uiruntime/KyvValue/KyvObject.h"

// The shared method object by index, made on first use; null without memory
// or for an index outside.
KyvNativeFunction* KyvStringMethod(int index);
KyvNativeFunctionPtr KyvStringMethodBody(int index);
