// Float-to-integer conversion with defined results.
//
// A C++ conversion of a float that does not fit the target type is undefined, and
// values read from data or computed from them can be anything. Every conversion of
// such a value goes through FloatToS32: it truncates towards zero like a cast,
// saturates at the ends of the 32-bit range and maps NaN to 0.
#pragma once

#include "platform/os/OSTypes.h"

// Truncates towards zero; values beyond the 32-bit range give INT32_MIN or
// INT32_MAX, NaN gives 0.
constexpr s32 FloatToS32(float f)
{
    if (!(f == f))
        return 0;
    // 2^31 is exactly representable; every float below it truncates into range.
    if (f >= 2147483648.0f)
        return 2147483647;
    if (f <= -2147483648.0f)
        return -2147483647 - 1;
    return static_cast<s32>(f);
}
