// Bounded formatting into the console's 16-bit wide texts.
//
// The host's wide formatter works on 32-bit characters, so wide texts are
// formatted here. The format is a char16_t text with printf conversions:
// flags '-', '0', '+', ' ', '#', a width and a precision (digits or '*'),
// length modifiers hh, h, l, ll, z, j, t, and the conversions d, i, u, o, x,
// X, c (one code unit, from an int), s (a narrow text, bytes widened one to
// one), ls and S (a char16_t text) and %%. Null texts print as "(null)".
//
// Like swprintf: at most size units are written, the terminator included; the
// result is the number of units written before the terminator, or -1 when the
// text did not fit (the buffer then holds the cut text, terminated) or the
// format holds an unknown conversion. Any thread.
#pragma once

#include <cstdarg>

#include "platform/os/OSTypes.h"

namespace KESTRA::Text
{

int VFormatWide(char16_t* buffer, u32 size, const char16_t* format, va_list args);
int FormatWide(char16_t* buffer, u32 size, const char16_t* format, ...);

// Number of units before the terminator.
[[nodiscard]] u32 WideLength(const char16_t* text);

} // namespace KESTRA::Text
