// Money arithmetic of the rules: every amount (cash, rent, worth, trade
// values, card counts) is an s32 formed in 64 bits and held to the 32-bit
// range, so that no amount wraps.
#pragma once

#include <cstdint>

#include "platform/os/OSTypes.h"

namespace Tenz
{

[[nodiscard]] constexpr s32 SaturateS32(s64 v)
{
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<s32>(v);
}

// -v; the one value without a negative gives the largest.
[[nodiscard]] constexpr s32 SaturatingNegate(s32 v)
{
    return SaturateS32(-static_cast<s64>(v));
}

[[nodiscard]] constexpr s32 SaturatingAdd(s32 a, s64 b)
{
    return SaturateS32(static_cast<s64>(a) + b);
}

// v held to 0 and up: amounts that cannot be owed (what can be raised or spent).
[[nodiscard]] constexpr s32 SaturateNonNegative(s64 v)
{
    return v < 0 ? 0 : SaturateS32(v);
}

} // namespace Tenz
