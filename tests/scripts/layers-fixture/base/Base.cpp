/*
 * Hands out the detail header's seed, 7, from an out-of-line function.
 */
#include "base/Base.h"
#include "base/detail/BaseSeed.h"

int BaseValue()
{
    return kBaseSeed;
}
