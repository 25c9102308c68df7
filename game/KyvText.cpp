/*
 * Converts unit by unit, checking room for each whole output piece before writing it, so a
 * surrogate pair becomes two separate escapes.
 */
#include "game/KyvText.h"

namespace Entities
{

bool ConvertWideToAscii(const char16_t* in, char* out, u32 size, u32* length)
{
    if (length != nullptr)
        *length = 0;
    if (out == nullptr || size == 0)
        return in != nullptr;
    out[0] = '\0';
    if (in == nullptr)
        return false;
    static constexpr char kHex[] = "0123456789abcdef";
    u32 used = 0;
    for (const char16_t* c = in; *c != 0; ++c)
    {
        const u32 unit = *c;
        const u32 bytes = unit > 126 ? 6 : 1;
        // Equality also stops, keeping a byte for the terminator: with size 7 an escape fits at
        // used 0 but not at used 1.
        if (used + bytes >= size)
            break;
        if (bytes == 1)
        {
            out[used++] = static_cast<char>(unit);
            continue;
        }
        out[used++] = '\\';
        out[used++] = 'X';
        for (int shift = 12; shift >= 0; shift -= 4)
            out[used++] = kHex[(unit >> shift) & 0xF];
    }
    out[used] = '\0';
    if (length != nullptr)
        *length = used;
    return true;
}

} // namespace Entities
