/*
 * Converts between 16.16 fixed-point milliseconds and console ticks, float seconds, whole
 * milliseconds and cTime.
 */
#include "foundation/core/TimeStamp.h"

#include "foundation/core/FloatToInt.h"
#include "foundation/core/cTime.h"

namespace KESTRA::Clocks
{

TimeStamp::TimeStamp(u64 consoleTicks, u64 rate)
    : ticks(static_cast<s64>(consoleTicks * static_cast<u64>(kOneMillisecond) / rate))
{
}

void TimeStamp::Set_s(f32 s)
{
    const f32 t = 1000.0f * s;
    const s32 whole = FloatToS32(t);
    s32 fraction = FloatToS32((t - static_cast<f32>(whole)) * 65536.0f);
    // Only a time too large for 32-bit milliseconds leaves more than a fraction.
    fraction = fraction < 0 ? 0 : (fraction > 0xFFFF ? 0xFFFF : fraction);
    // The product leaves the low 16 bits clear, so the OR adds the fraction: 1.5 ms gives 65536 |
    // 32768 = 98304.
    ticks = static_cast<s64>(whole) * kOneMillisecond | fraction;
}

s32 TimeStamp::Get_ms() const
{
    const u32 whole = static_cast<u32>(ticks >> 16);
    // Bit 15 is worth half a millisecond: 98304 ticks (1.5 ms) give 1 + 1 = 2.
    return static_cast<s32>(whole + ((ticks & 0x8000) ? 1u : 0u));
}

f32 TimeStamp::Get_s() const
{
    const f32 whole = static_cast<f32>(static_cast<s32>(ticks >> 16));
    const f32 fraction = static_cast<f32>(ticks & 0xFFFF) / 65536.0f;
    return (whole + fraction) * 0.001f;
}

void TimeStamp::To_cTime(cTime& out) const
{
    out.SetTicks(ticks, kOneMillisecond);
}

} // namespace KESTRA::Clocks
