// Writers of channel-curve streams (little-endian) for the Tricky and
// Mordanvel tests and the fuzz target's seeds.
#pragma once

#include <cstring>
#include <initializer_list>
#include <vector>

#include "platform/os/OSTypes.h"

namespace ChannelTest
{

using Stream = std::vector<u8>;

inline Stream Cat(std::initializer_list<Stream> parts)
{
    Stream out;
    for (const Stream& p : parts)
        for (u8 b : p)
            out.push_back(b);
    return out;
}
// The top three bytes of a float, low byte first.
inline Stream F24(f32 v)
{
    u32 bits;
    std::memcpy(&bits, &v, 4);
    return {u8(bits >> 8), u8(bits >> 16), u8(bits >> 24)};
}
inline Stream F32(std::initializer_list<f32> values)
{
    Stream out;
    for (f32 v : values)
    {
        u32 bits;
        std::memcpy(&bits, &v, 4);
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(u8(bits >> shift));
    }
    return out;
}
inline Stream U16(std::initializer_list<u16> values)
{
    Stream out;
    for (u16 v : values)
    {
        out.push_back(u8(v));
        out.push_back(u8(v >> 8));
    }
    return out;
}

// Tricky: type in the low four bits, a 12-bit count above.
inline Stream TrickyHeader(u32 type, u32 n)
{
    return {u8(type | ((n & 0xF) << 4)), u8(n >> 4)};
}
inline Stream TrickyConst(f32 a)
{
    return Cat({TrickyHeader(0, 0), F24(a)});
}

// Mordanvel: a type byte and a 16-bit count.
inline Stream MordanvelHeader(u32 type, u32 n)
{
    return {u8(type), u8(n), u8(n >> 8)};
}

} // namespace ChannelTest
