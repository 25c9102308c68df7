#include "storage/lib/cmn/VrelmcUtils.h"

#include <cstring>

#include "foundation/core/ByteReader.h"

namespace VrelmcUtils
{

namespace
{

// Table k gives the remainder of a byte followed by k zero bytes, so that
// eight bytes are folded in one step.
struct SliceTables
{
    u32 t[8][256];
};

constexpr SliceTables MakeTables()
{
    SliceTables s{};
    for (u32 i = 0; i < 256; ++i)
    {
        s.t[0][i] = crctab[i];
    }
    for (std::size_t k = 1; k < 8; ++k)
    {
        for (u32 i = 0; i < 256; ++i)
        {
            s.t[k][i] = (s.t[k - 1][i] << 8) ^ s.t[0][s.t[k - 1][i] >> 24];
        }
    }
    return s;
}

constexpr SliceTables kTables = MakeTables();

bool IsLowerHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

u32 HexValue(char c)
{
    return c <= '9' ? static_cast<u32>(c - '0') : static_cast<u32>(c - 'a' + 10);
}

bool IsOperator(char c)
{
    return c == '&' || c == '|' || c == '!' || c == '~' || c == '^';
}

// One operand: a pattern of length characters without operators. The last
// star is remembered and moved on at a mismatch, which finds a match whenever
// the shortest-first search would, without recursion.
bool MatchOperand(const char* name, const char* pattern, std::size_t length)
{
    std::size_t n = 0, p = 0;
    std::size_t starP = 0, starN = 0;
    bool star = false;
    while (name[n] != 0)
    {
        const char c = p < length ? pattern[p] : 0;
        const bool one = p < length && c != '*' &&
                         (c == '?' || (c == '#' ? name[n] >= '0' && name[n] <= '9' : c == name[n]));
        if (one)
        {
            ++n;
            ++p;
        }
        else if (p < length && c == '*')
        {
            star = true;
            starP = p++;
            starN = n;
        }
        else if (star)
        {
            p = starP + 1;
            n = ++starN;
        }
        else
        {
            return false;
        }
    }
    while (p < length && pattern[p] == '*')
    {
        ++p;
    }
    return p == length;
}

} // namespace

const char* strrstr(const char* str, const char* set)
{
    if (str == nullptr || set == nullptr)
    {
        return nullptr;
    }
    const char* found = nullptr;
    for (const char* p = str; *p != 0; ++p)
    {
        if (std::strchr(set, *p) != nullptr)
        {
            found = p;
        }
    }
    return found;
}

bool Wildcard(const char* name, const char* pattern)
{
    if (name == nullptr || pattern == nullptr)
    {
        return false;
    }
    // Splitting at the rightmost operator again and again is a fold from the
    // left over the operands: ((a op b) op c) ...
    const char* start = pattern;
    const char* end = start;
    while (*end != 0 && !IsOperator(*end))
    {
        ++end;
    }
    bool result = MatchOperand(name, start, static_cast<std::size_t>(end - start));
    while (*end != 0)
    {
        const char op = *end;
        start = end + 1;
        end = start;
        while (*end != 0 && !IsOperator(*end))
        {
            ++end;
        }
        const bool right = MatchOperand(name, start, static_cast<std::size_t>(end - start));
        switch (op)
        {
        case '&':
            result = result && right;
            break;
        case '^':
            result = result != right;
            break;
        default: // '|', and '!' and '~' as written
            result = result || right;
            break;
        }
    }
    return result;
}

void Ascii2Unicode(char16_t* dst, const char* src)
{
    if (dst == nullptr)
    {
        return;
    }
    if (src == nullptr)
    {
        *dst = 0;
        return;
    }
    while (*src != 0)
    {
        if (src[0] == '\\' && src[1] == 'x' && IsLowerHex(src[2]) && IsLowerHex(src[3]) &&
            IsLowerHex(src[4]) && IsLowerHex(src[5]))
        {
            *dst++ = static_cast<char16_t>((HexValue(src[2]) << 12) | (HexValue(src[3]) << 8) |
                                           (HexValue(src[4]) << 4) | HexValue(src[5]));
            src += 6;
        }
        else
        {
            *dst++ = static_cast<char16_t>(static_cast<unsigned char>(*src++));
        }
    }
    *dst = 0;
}

u32 Crc32(const void* data, int length)
{
    if (data == nullptr || length < 4)
    {
        return 0;
    }
    // All bytes but the last four go through a plain MSB-first CRC register
    // (start 0xFFFFFFFF); the last four then only meet it with an XOR.
    const u8* p = static_cast<const u8*>(data);
    std::size_t n = static_cast<std::size_t>(length) - 4;
    u32 crc = 0xFFFFFFFFu;
    const u32(*t)[256] = kTables.t;
    while (n >= 8)
    {
        const u32 a = crc ^ Bytes::LoadBE32(p);
        const u32 b = Bytes::LoadBE32(p + 4);
        crc = t[7][a >> 24] ^ t[6][(a >> 16) & 0xFF] ^ t[5][(a >> 8) & 0xFF] ^ t[4][a & 0xFF] ^
              t[3][b >> 24] ^ t[2][(b >> 16) & 0xFF] ^ t[1][(b >> 8) & 0xFF] ^ t[0][b & 0xFF];
        p += 8;
        n -= 8;
    }
    while (n-- > 0)
    {
        crc = (crc << 8) ^ t[0][(crc >> 24) ^ *p++];
    }
    return ~crc ^ Bytes::LoadBE32(p);
}

} // namespace VrelmcUtils
