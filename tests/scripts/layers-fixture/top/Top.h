/*
 * Adds one to BaseValue inline, so TopValue yields 7 + 1 = 8.
 */
#pragma once

#include "base/Base.h"

inline int TopValue()
{
    return BaseValue() + 1;
}
