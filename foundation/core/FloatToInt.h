// Float-to-integer conversion with defined results: FloatToS32 (from the
// platform layer, which the graphics stand-in shares) and the byte form.
#pragma once

#include "platform/os/OSFloatToInt.h"

// A float colour channel as a byte: truncated, then held to 0-255.
constexpr u8 FloatToByteSaturated(float f)
{
    const s32 i = FloatToS32(f);
    return static_cast<u8>(i < 0 ? 0 : (i > 255 ? 255 : i));
}
