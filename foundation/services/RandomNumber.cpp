#include "foundation/services/RandomNumber.h"

namespace
{
constexpr s32 kMultiplier = 16807;
constexpr s32 kModulus = 2147483647;
constexpr s32 kQuotient = 127773; // kModulus / kMultiplier
constexpr s32 kRemainder = 2836;  // kModulus % kMultiplier
constexpr f32 kTwoToMinus31 = 1.0f / 2147483648.0f;
} // namespace

f32 RandomNumber::FRand()
{
    for (;;)
    {
        // Schrage's factorisation keeps every intermediate inside 32 bits for any
        // state, negative ones included.
        s32 s = m_Seed ^ kMask;
        const s32 k = s / kQuotient;
        s = kMultiplier * (s - k * kQuotient) - kRemainder * k;
        if (s < 0)
            s += kModulus;
        m_Seed = s ^ kMask;
        // States just below 2^31 round to 1.0 in single precision; draw again.
        const f32 result = static_cast<f32>(s) * kTwoToMinus31;
        if (result != 1.0f)
            return result;
    }
}
