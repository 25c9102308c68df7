// A character's value as a digit, shared by the number readers: '0' to '9' are
// 0 to 9 and the letters of either case 10 to 35, so a digit of base b is a
// value below b. Every other character, also one past the ASCII range, is
// kNotDigit, above every base up to 36 (a reader taking a larger base checks
// for it). A char is passed as unsigned char.
#pragma once

#include "platform/os/OSTypes.h"

inline constexpr int kNotDigit = 99;

[[nodiscard]] constexpr int DigitValue(u32 c)
{
    if (c - '0' <= 9u)
        return static_cast<int>(c - '0');
    const u32 lower = c | 0x20u;
    if (lower - 'a' <= 25u)
        return static_cast<int>(lower - 'a') + 10;
    return kNotDigit;
}

// The value of a hexadecimal digit, or -1 for any other character.
[[nodiscard]] constexpr int HexDigitValue(u32 c)
{
    const int d = DigitValue(c);
    return d < 16 ? d : -1;
}
