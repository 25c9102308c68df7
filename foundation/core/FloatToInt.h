// Float-to-integer conversion with defined results: FloatToS32 (from the
// platform layer, which the graphics stand-in shares) and the byte form.
#pragma once

#include "platform/os/OSFloatToInt.h"

// A float colour channel as a byte: truncated, then held to 0-255 (NaN
// gives 0). Held first, so the one conversion left always fits.
constexpr u8 FloatToByteSaturated(float f)
{
    return f > 0.0f ? (f < 255.0f ? static_cast<u8>(static_cast<s32>(f)) : u8{255}) : u8{0};
}
