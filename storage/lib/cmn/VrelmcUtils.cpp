#include "storage/lib/cmn/VrelmcUtils.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

void CopyBounded(char* dst, const char* src, u32 length)
{
    u32 i = 0;
    for (; src != nullptr && i < length && src[i] != 0; ++i)
        dst[i] = src[i];
    dst[i] = 0;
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

namespace
{
// Folds n bytes into an MSB-first CRC register, eight at a time.
u32 SliceBytes(u32 crc, const u8* p, std::size_t n)
{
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
    return crc;
}

#if defined(__x86_64__)
// x^n modulo the CRC's polynomial: the folding constants.
constexpr u32 PowerOfX(u32 n)
{
    u32 r = 1;
    for (u32 i = 0; i < n; ++i)
    {
        r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
    }
    return r;
}

// A 128-bit stretch of the message as a polynomial (its first bit the highest
// coefficient) and k's two halves x^(d + 64) and x^d: the stretch moved d bits
// on, reduced to 95 bits, by carry-less products of its two halves.
[[gnu::target("pclmul,ssse3")]] inline __m128i Fold(__m128i x, __m128i k)
{
    return _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x11), _mm_clmulepi64_si128(x, k, 0x00));
}

[[gnu::target("pclmul,ssse3")]] inline __m128i Stretch(const u8* p)
{
    const __m128i reverse = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), reverse);
}

[[gnu::target("pclmul,ssse3")]] inline __m128i Constants(u32 d)
{
    return _mm_set_epi64x(static_cast<long long>(PowerOfX(d + 64)), static_cast<long long>(PowerOfX(d)));
}

// The register after n >= 64 bytes from the start value 0xFFFFFFFF: four
// 16-byte lanes folded 64 bytes at a time, joined, the rest of the 16-byte
// stretches folded one by one; what the fold leaves (a 128-bit remainder)
// and the last bytes go through the tables.
[[gnu::target("pclmul,ssse3")]] u32 FoldBytes(const u8* p, std::size_t n)
{
    static const __m128i k512 = Constants(512);
    static const __m128i k384 = Constants(384);
    static const __m128i k256 = Constants(256);
    static const __m128i k128 = Constants(128);
    __m128i a0 = _mm_xor_si128(Stretch(p), _mm_set_epi32(-1, 0, 0, 0));
    __m128i a1 = Stretch(p + 16);
    __m128i a2 = Stretch(p + 32);
    __m128i a3 = Stretch(p + 48);
    p += 64;
    n -= 64;
    while (n >= 64)
    {
        a0 = _mm_xor_si128(Fold(a0, k512), Stretch(p));
        a1 = _mm_xor_si128(Fold(a1, k512), Stretch(p + 16));
        a2 = _mm_xor_si128(Fold(a2, k512), Stretch(p + 32));
        a3 = _mm_xor_si128(Fold(a3, k512), Stretch(p + 48));
        p += 64;
        n -= 64;
    }
    __m128i x =
        _mm_xor_si128(_mm_xor_si128(Fold(a0, k384), Fold(a1, k256)), _mm_xor_si128(Fold(a2, k128), a3));
    while (n >= 16)
    {
        x = _mm_xor_si128(Fold(x, k128), Stretch(p));
        p += 16;
        n -= 16;
    }
    u8 rest[16];
    const __m128i reverse = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rest), _mm_shuffle_epi8(x, reverse));
    return SliceBytes(SliceBytes(0, rest, sizeof rest), p, n);
}

bool CanFold()
{
    static const bool s_bCan = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
    return s_bCan;
}
#endif
} // namespace

u32 Crc32(const void* data, int length)
{
    if (data == nullptr || length < 4)
    {
        return 0;
    }
    // All bytes but the last four go through a plain MSB-first CRC register
    // (start 0xFFFFFFFF); the last four then only meet it with an XOR.
    const u8* p = static_cast<const u8*>(data);
    const std::size_t n = static_cast<std::size_t>(length) - 4;
    u32 crc = 0;
#if defined(__x86_64__)
    if (n >= 64 && CanFold())
        crc = FoldBytes(p, n);
    else
#endif
        crc = SliceBytes(0xFFFFFFFFu, p, n);
    return ~crc ^ Bytes::LoadBE32(p + n);
}

} // namespace VrelmcUtils
