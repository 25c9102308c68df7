// Wide program texts as the UI movies' 8-bit texts: a character above 126
// becomes the escape "\X" and four lower-case hexadecimal digits, which the
// fonts decode back; every other character is one byte.
#pragma once

#include "platform/os/OSTypes.h"

namespace Entities
{

// Converts in into out (size bytes, the terminator included; size 0 writes
// nothing). A text that does not fit is cut between characters, never inside
// an escape. False for a null input (out is then emptied when it has room).
// length, when given, receives the bytes written before the terminator.
bool ConvertWideToAscii(const char16_t* in, char* out, u32 size, u32* length = nullptr);

} // namespace Entities
