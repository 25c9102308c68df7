// Fast single-precision scalar functions and the angle constants of the maths types.
//
// qsqrtf, qcosf and qatanf trade accuracy for speed (a series for the cosine, a
// rational approximation for the arc tangent); the q-prefixed functions and the
// angle helpers are plain, inline and branch-light. Everything is single
// precision and deterministic: the same input gives the same bits in every build.
// No function here checks its argument; NaN in gives NaN (or an arbitrary branch)
// out.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/os/OSTypes.h"

inline constexpr float kMathPi = 3.14159265358979323846f;
inline constexpr float kMath2Pi = 6.28318530717958647692f;
inline constexpr float kMathHalfPi = 1.57079632679489661923f;
inline constexpr float kMath1Over2Pi = 0.15915494309189533577f;
inline constexpr float kMath1OverPi = 0.31830988618379067154f;

// 2^-23: below this a difference or a squared length counts as zero.
inline constexpr float kMathEpsilon = 1.1920929e-7f;

// Cosine series: -1/2!, 1/4!, ..., 1/16!, coefficient k multiplying r^(2k+2).
inline constexpr float kMathCosSeries[8] = {
    static_cast<float>(-1.0 / 2.0),           static_cast<float>(1.0 / 24.0),
    static_cast<float>(-1.0 / 720.0),         static_cast<float>(1.0 / 40320.0),
    static_cast<float>(-1.0 / 3628800.0),     static_cast<float>(1.0 / 479001600.0),
    static_cast<float>(-1.0 / 87178291200.0), static_cast<float>(1.0 / 20922789888000.0),
};

// Square root. The console refines a hardware reciprocal-square-root estimate
// with one step, 0.5 * (x * e + 1 / e); with an exact estimate that step gives the
// exact root, which is what the host's correctly rounded square root returns, the
// same on every machine (a host estimate instruction differs between processors).
inline float qsqrtf(float x)
{
    return std::sqrt(x);
}

// trunc(q) without branches, so that loops over qcosf vectorise: the integer
// conversion only ever sees values below 2^23 in magnitude (larger floats, and NaN,
// are passed through, as trunc does; a zero result is always +0).
inline float MathTruncate(float q)
{
    const u32 bits = std::bit_cast<u32>(q);
    const u32 small = std::fabs(q) < 8388608.0f ? ~0u : 0u;
    const float safe = std::bit_cast<float>(bits & small);
    const float t = static_cast<float>(static_cast<s32>(safe));
    return std::bit_cast<float>((std::bit_cast<u32>(t) & small) | (bits & ~small));
}

// Cosine from an eight-term series on the argument reduced to [0, pi/2].
inline float qcosf(float x)
{
    float r = x - MathTruncate(x * kMath1Over2Pi) * kMath2Pi;
    // Cosine is even: fold the negative remainders that a truncating reduction
    // leaves for negative arguments, so the folds below bring every argument into
    // [0, pi/2].
    r = std::fabs(r);
    r = std::min(r, kMath2Pi - r);
    const float before = r;
    r = std::min(r, kMathPi - r);
    // quirk: the sign is taken from pi - before - r, so exactly pi/2 also negates (the value there is ~0).
    const u32 negate = kMathPi - before - r > 0.0f ? 0u : 0x80000000u;
    const float r2 = r * r;
    float s = kMathCosSeries[7];
    for (int k = 6; k >= 0; --k)
        s = s * r2 + kMathCosSeries[k];
    const float c = 1.0f + s * r2;
    return std::bit_cast<float>(std::bit_cast<u32>(c) ^ negate);
}

// Arc tangent from a rational approximation on [-1, 1]; larger magnitudes go
// through pi/2 - atan(1/x).
inline float qatanfCore(float q)
{
    const float q2 = q * q;
    return q * (1.0f + 0.43157974f * q2) / (1.0f + 0.76443946f * q2 + 0.05831938f * q2 * q2);
}

inline float qatanf(float x)
{
    if (x > 1.0f || x < -1.0f)
    {
        const float c = 1.0f / x;
        return (x > 0.0f ? kMathHalfPi : -kMathHalfPi) - qatanfCore(c);
    }
    return qatanfCore(x);
}

// Arc cosine through the arc tangent: acos(a) = atan(sqrt(1 - a^2) / a).
inline float qacosf(float x)
{
    const float a = std::fabs(x);
    if (a == 0.0f)
        return kMathHalfPi;
    float r = 0.0f;
    if (a < 1.0f)
        r = qatanf(qsqrtf(1.0f - x * x) / a);
    return x < 0.0f ? kMathPi - r : r;
}

// The library's double-precision atan2, rounded to float.
inline float qfatan2(float y, float x)
{
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

// An angle brought into [0, 2pi).
inline float NormalizeAngle(float a)
{
    float r = a - std::trunc(a / kMath2Pi) * kMath2Pi;
    if (r < 0.0f)
        r += kMath2Pi;
    // A tiny negative remainder rounds up to 2pi itself: the same angle as 0.
    // Not a number (an infinite angle gives one) stays not a number.
    return r >= kMath2Pi ? 0.0f : r;
}

// The signed shortest turn from a to b, in (-pi, pi].
inline float MinimumAngleDiffence(float a, float b)
{
    float d = std::fmod(b - a, kMath2Pi);
    if (d > kMathPi)
        d -= kMath2Pi;
    else if (d <= -kMathPi)
        d += kMath2Pi;
    return d;
}

inline float Lerp(float a, float b, float t)
{
    if (std::fabs(t) < kMathEpsilon)
        return a;
    if (std::fabs(b - a) < kMathEpsilon)
        return b;
    return a + t * (b - a);
}

inline float SCurve(float t)
{
    return 3.0f * t * t - 2.0f * t * t * t;
}

inline float fabs_f(float x)
{
    return std::fabs(x);
}

inline float fmax2(float a, float b)
{
    return a > b ? a : b;
}
