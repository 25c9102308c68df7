/*
 * Builds times from float seconds or another tick base and interpolates between two times, taking
 * differences modulo 2^32 before converting them to float.
 */
#include "foundation/core/cTime.h"

#include "foundation/core/FloatToInt.h"

cTime::cTime(f32 seconds, const void*) : m_Ticks(FloatToS32(seconds * static_cast<f32>(kTicksPerSecond))) {}

void cTime::SetTicks(s64 ticks, s64 rate)
{
    // The product wraps instead of overflowing; the division is the signed one.
    const s64 scaled = static_cast<s64>(static_cast<u64>(ticks) * static_cast<u64>(kTicksPerMs));
    // For 40 ms at a rate of 65536, ticks is 2621440: times 4 is 10485760, divided by 65536 is
    // 160.
    m_Ticks = static_cast<s32>(scaled / rate);
}

f32 cTime::GetWeight(const cTime& a, const cTime& b) const
{
    const s32 d = (b - a).m_Ticks;
    if (d == 0)
        return 0.0f;
    const s32 n = (*this - a).m_Ticks;
    if (n == 0)
        return 0.0f;
    return static_cast<f32>(n) / static_cast<f32>(d);
}

void cTime::Lerp(cTime& out, const cTime& a, const cTime& b, f32 w)
{
    const s32 step = FloatToS32(static_cast<f32>((b - a).m_Ticks) * w);
    out = a + cTime(static_cast<u32>(step));
}
