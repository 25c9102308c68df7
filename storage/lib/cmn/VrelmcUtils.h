// Text and checksum helpers of the save library.
//
// Names and patterns given to Wildcard may come from the flash listing, which
// the host user can write: matching never recurses, never writes to either
// text and takes time in proportion to their lengths' product at most.
#pragma once

#include <array>

#include "platform/os/OSTypes.h"

namespace VrelmcUtils
{

// The rightmost position in str of any character of set, or null.
const char* strrstr(const char* str, const char* set);

// Whether name matches pattern. "*" matches any run of characters (none
// included), "?" any one character, "#" one decimal digit; any other character
// itself, case counting. Operators split the pattern at the rightmost one and
// combine the two sides: "&" both, "|" either, "^" exactly one.
// quirk: "!" and "~" also mean "either": the patterns of this game ("*",
// "VORLAINE*") never hold them.
bool Wildcard(const char* name, const char* pattern);

// Copies src (none for null) into dst up to its end or length characters,
// whichever comes first, and ends dst there: dst needs length + 1 characters.
void CopyBounded(char* dst, const char* src, u32 length);

// Copies src into dst as one wide character per character, except that "\x"
// followed by exactly four characters of 0-9 or a-f (lower case only) is the
// one wide character of that hexadecimal value. dst needs room for one wide
// character per character of src, and the terminator.
void Ascii2Unicode(char16_t* dst, const char* src);

// The MSB-first CRC-32 table of the polynomial 0x04C11DB7: entry i is the
// remainder of i * 2^24.
constexpr std::array<u32, 256> MakeCrcTable()
{
    std::array<u32, 256> table{};
    for (u32 i = 0; i < 256; ++i)
    {
        u32 r = i << 24;
        for (int bit = 0; bit < 8; ++bit)
        {
            r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
        }
        table[i] = r;
    }
    return table;
}
inline constexpr std::array<u32, 256> crctab = MakeCrcTable();

// The container's checksum: 0 for fewer than 4 bytes; otherwise the bytes are
// shifted into a register that starts as the complement of the first
// big-endian word, without augmentation, and the result is complemented. It
// equals CRC-32/BZIP2 of all bytes but the last four, XOR the last four read as
// a big-endian word.
u32 Crc32(const void* data, int length);

} // namespace VrelmcUtils
