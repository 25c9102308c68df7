// cVector: the four-float vector of the 3D maths, and the free vector functions.
//
// x, y, z and a fourth component w, 16-byte aligned. Vectors are row vectors
// (see cMatrix). Operations that build a point or a direction set w to 0; those
// whose names end in 4 use all four components; the in-place forms write x, y and
// z only. operator* between two vectors is the cross product and operator% the dot
// product (of x, y and z). A default-constructed vector is uninitialised.
#pragma once

#include <cassert>
#include <cmath>

#include "foundation/core/FloatToInt.h"
#include "foundation/math/FastMath.h"
#include "platform/os/OSTypes.h"

class alignas(16) cVector
{
public:
    float x, y, z, w;

    cVector() = default;
    constexpr cVector(float fx, float fy, float fz) : x(fx), y(fy), z(fz), w(0.0f) {}
    constexpr cVector(float fx, float fy, float fz, float fw) : x(fx), y(fy), z(fz), w(fw) {}
    constexpr explicit cVector(float f) : x(f), y(f), z(f), w(f) {}
    constexpr cVector(const cVector&) = default;
    constexpr cVector& operator=(const cVector&) = default;

    void Set(float fx, float fy, float fz) { x = fx, y = fy, z = fz, w = 0.0f; }
    void Set(float fx, float fy, float fz, float fw) { x = fx, y = fy, z = fz, w = fw; }
    void Zero() { x = y = z = w = 0.0f; }

    float& operator[](int i)
    {
        assert(i >= 0 && i < 4);
        return this->*kComponents[i];
    }
    float operator[](int i) const
    {
        assert(i >= 0 && i < 4);
        return this->*kComponents[i];
    }

    cVector operator+(const cVector& v) const { return cVector(x + v.x, y + v.y, z + v.z); }
    cVector operator-(const cVector& v) const { return cVector(x - v.x, y - v.y, z - v.z); }
    cVector operator*(float f) const { return cVector(x * f, y * f, z * f); }
    cVector operator/(float f) const { return cVector(x / f, y / f, z / f); }
    cVector operator-() const { return cVector(-x, -y, -z); }

    cVector& operator+=(const cVector& v)
    {
        x += v.x, y += v.y, z += v.z;
        return *this;
    }
    cVector& operator-=(const cVector& v)
    {
        x -= v.x, y -= v.y, z -= v.z;
        return *this;
    }
    cVector& operator*=(float f)
    {
        x *= f, y *= f, z *= f;
        return *this;
    }
    cVector& operator/=(float f)
    {
        x /= f, y /= f, z /= f;
        return *this;
    }

    void Add(const cVector& a, const cVector& b) { x = a.x + b.x, y = a.y + b.y, z = a.z + b.z; }
    void Sub(const cVector& a, const cVector& b) { x = a.x - b.x, y = a.y - b.y, z = a.z - b.z; }
    void Mul(const cVector& a, const cVector& b) { x = a.x * b.x, y = a.y * b.y, z = a.z * b.z; }
    void Mul(const cVector& a, float f) { x = a.x * f, y = a.y * f, z = a.z * f; }
    void Div(const cVector& a, float f) { x = a.x / f, y = a.y / f, z = a.z / f; }
    void Min(const cVector& a, const cVector& b)
    {
        x = a.x < b.x ? a.x : b.x;
        y = a.y < b.y ? a.y : b.y;
        z = a.z < b.z ? a.z : b.z;
    }
    void Max(const cVector& a, const cVector& b)
    {
        x = a.x > b.x ? a.x : b.x;
        y = a.y > b.y ? a.y : b.y;
        z = a.z > b.z ? a.z : b.z;
    }

    void Add4(const cVector& a, const cVector& b)
    {
        x = a.x + b.x, y = a.y + b.y, z = a.z + b.z, w = a.w + b.w;
    }
    void Sub4(const cVector& a, const cVector& b)
    {
        x = a.x - b.x, y = a.y - b.y, z = a.z - b.z, w = a.w - b.w;
    }
    void Mul4(const cVector& a, float f) { x = a.x * f, y = a.y * f, z = a.z * f, w = a.w * f; }
    void Lerp4(const cVector& a, const cVector& b, float t)
    {
        x = a.x + t * (b.x - a.x);
        y = a.y + t * (b.y - a.y);
        z = a.z + t * (b.z - a.z);
        w = a.w + t * (b.w - a.w);
    }

    // this.xyz = a x b; w is kept. a or b may be this vector.
    void Cross(const cVector& a, const cVector& b)
    {
        const float cx = a.y * b.z - a.z * b.y;
        const float cy = a.z * b.x - a.x * b.z;
        const float cz = a.x * b.y - a.y * b.x;
        x = cx, y = cy, z = cz;
    }
    // The cross product this x v.
    cVector operator*(const cVector& v) const
    {
        return cVector(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
    }
    // The dot product of x, y and z.
    float operator%(const cVector& v) const { return x * v.x + y * v.y + z * v.z; }
    float Dot(const cVector& v) const { return x * v.x + y * v.y + z * v.z; }

    // The length of x, y and z.
    float Length() const { return qsqrtf(Dot(*this)); }
    // x, y and z over their length (w = 0), or the zero vector for a zero vector.
    cVector NormalisedOrZero() const { return *this * RecipLength(); }

    // 1 / length, or 0 for a zero vector.
    float RecipLength() const { return RecipOf(qsqrtf(Dot(*this))); }
    // 1 / a length already worked out, or 0 for a zero length: what
    // RecipLength makes of it.
    static float RecipOf(float length) { return length == 0.0f ? 0.0f : 1.0f / length; }

    // Whether all four components are finite numbers.
    bool IsFinite() const
    {
        return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w);
    }

    // Exact comparison of x, y and z; w is ignored.
    bool operator==(const cVector& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const cVector& v) const { return !(*this == v); }

    // Non-null when x, y or z is non-zero.
    operator void*() const
    {
        return (x != 0.0f || y != 0.0f || z != 0.0f) ? const_cast<cVector*>(this) : nullptr;
    }

    // Packs the components as bytes 0-7 (x) to 24-31 (w), each held to 0-255.
    u32 ToU32() const
    {
        return u32(FloatToByteSaturated(x)) | (u32(FloatToByteSaturated(y)) << 8) |
               (u32(FloatToByteSaturated(z)) << 16) | (u32(FloatToByteSaturated(w)) << 24);
    }
    void FromU32(u32 u)
    {
        x = float(u & 0xFF);
        y = float((u >> 8) & 0xFF);
        z = float((u >> 16) & 0xFF);
        w = float(u >> 24);
    }

private:
    static constexpr float cVector::*kComponents[4] = {&cVector::x, &cVector::y, &cVector::z, &cVector::w};
};

static_assert(sizeof(cVector) == 16 && alignof(cVector) == 16);

inline cVector operator*(float f, const cVector& v)
{
    return cVector(f * v.x, f * v.y, f * v.z);
}

inline constexpr cVector VectorZero(0.0f, 0.0f, 0.0f, 0.0f);
inline constexpr cVector VectorXAxis(1.0f, 0.0f, 0.0f, 0.0f);
inline constexpr cVector VectorYAxis(0.0f, 1.0f, 0.0f, 0.0f);
inline constexpr cVector VectorZAxis(0.0f, 0.0f, 1.0f, 0.0f);

// out = in / |in| with w = 0, true; false (out unchanged) when in is shorter than
// 2^-23 squared. out may be in.
[[nodiscard]] inline bool SafeNormalise(const cVector& in, cVector& out)
{
    const float d = in.Dot(in);
    if (d <= kMathEpsilon)
        return false;
    out = in * (1.0f / qsqrtf(d));
    return true;
}

inline bool SafeNormalise(cVector& v)
{
    return SafeNormalise(v, v);
}

// The point of segment a-b nearest to p.
inline cVector NearestPointOnLineSegment(const cVector& a, const cVector& b, const cVector& p)
{
    const float d1 = (p - a) % (b - a);
    if (d1 <= 0.0f)
        return a;
    const float d2 = (p - b) % (a - b);
    if (d2 <= 0.0f)
        return b;
    return a + (b - a) * (d1 / (d1 + d2));
}

inline float XZDistanceSquared(const cVector& a, const cVector& b)
{
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    return dx * dx + dz * dz;
}

// Rotation about the y axis; y and w are kept.
inline cVector RotateY(const cVector& v, float angle)
{
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    return cVector(v.x * c + v.z * s, v.y, v.z * c - v.x * s, v.w);
}

// Per component qcosf(v - pi/2).
inline cVector qsinf(const cVector& v)
{
    return cVector(qcosf(v.x - kMathHalfPi), qcosf(v.y - kMathHalfPi), qcosf(v.z - kMathHalfPi),
                   qcosf(v.w - kMathHalfPi));
}
