// cColour8: a colour of four 8-bit channels in one word.
//
// Red is in bits 0-7, green 8-15, blue 16-23 and alpha 24-31 (in the console's
// big-endian memory the bytes read A, B, G, R). Adding saturates at 255,
// subtracting at 0; multiplying is (a * b) >> 8 per channel. Float factors and
// float channels are truncated and held to 0-255.
#pragma once

#include "foundation/core/FloatToInt.h"
#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"

class cColour8
{
public:
    u32 m_RGBA;

    cColour8() = default;
    constexpr cColour8(u8 r, u8 g, u8 b, u8 a) : m_RGBA(Pack(r, g, b, a)) {}

    void SetRGBA(u8 r, u8 g, u8 b, u8 a) { m_RGBA = Pack(r, g, b, a); }
    void SetRGBA(const cVector& v)
    {
        m_RGBA = Pack(FloatToByteSaturated(v.x), FloatToByteSaturated(v.y), FloatToByteSaturated(v.z),
                      FloatToByteSaturated(v.w));
    }
    void SetR(u8 r) { m_RGBA = (m_RGBA & 0xFFFFFF00u) | r; }
    void SetG(u8 g) { m_RGBA = (m_RGBA & 0xFFFF00FFu) | (u32(g) << 8); }
    void SetB(u8 b) { m_RGBA = (m_RGBA & 0xFF00FFFFu) | (u32(b) << 16); }
    void SetA(u8 a) { m_RGBA = (m_RGBA & 0x00FFFFFFu) | (u32(a) << 24); }

    constexpr u8 GetR() const { return u8(m_RGBA); }
    constexpr u8 GetG() const { return u8(m_RGBA >> 8); }
    constexpr u8 GetB() const { return u8(m_RGBA >> 16); }
    constexpr u8 GetA() const { return u8(m_RGBA >> 24); }

    bool operator==(const cColour8& o) const { return m_RGBA == o.m_RGBA; }

    cColour8 operator+(const cColour8& o) const
    {
        return Combine(o, [](u32 a, u32 b) { return a + b > 255 ? 255u : a + b; });
    }
    cColour8& operator+=(const cColour8& o) { return *this = *this + o; }
    cColour8& operator-=(const cColour8& o)
    {
        return *this = Combine(o, [](u32 a, u32 b) { return a > b ? a - b : 0u; });
    }
    // quirk: (a * b) >> 8 loses a step at the top (255 * 255 gives 254), as the console's blend does.
    cColour8 operator*(const cColour8& o) const
    {
        return Combine(o, [](u32 a, u32 b) { return (a * b) >> 8; });
    }
    cColour8& operator*=(const cColour8& o) { return *this = *this * o; }
    cColour8 operator*(u8 k) const
    {
        const u32 kk = k;
        return cColour8(u8((GetR() * kk) >> 8), u8((GetG() * kk) >> 8), u8((GetB() * kk) >> 8),
                        u8((GetA() * kk) >> 8));
    }
    cColour8 operator*(float f) const { return *this * FloatToByteSaturated(255.0f * f); }

    // a * (255 - k) + b * k with k = 255 * t, byte multiplies and a saturating add.
    void Lerp(const cColour8& a, const cColour8& b, float t)
    {
        const u8 k = FloatToByteSaturated(255.0f * t);
        *this = a * u8(255 - k) + b * k;
    }

private:
    static constexpr u32 Pack(u8 r, u8 g, u8 b, u8 a)
    {
        return u32(r) | (u32(g) << 8) | (u32(b) << 16) | (u32(a) << 24);
    }
    template <typename Op> cColour8 Combine(const cColour8& o, Op op) const
    {
        return cColour8(u8(op(GetR(), o.GetR())), u8(op(GetG(), o.GetG())), u8(op(GetB(), o.GetB())),
                        u8(op(GetA(), o.GetA())));
    }
};

static_assert(sizeof(cColour8) == 4);
