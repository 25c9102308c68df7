// A console time stamp: milliseconds in signed 64-bit 16.16 fixed point.
//
// The clock dispatcher keeps its clocks and steps in this form (65536 per
// millisecond) and hands them on as cTime. Sums and differences are taken modulo
// 2^64. Set_s works in single precision like the rest of the time arithmetic, so
// Set_s(0.04f) is exactly 40 ms and Get_s of 40 ms is 0.040000003f.
#pragma once

#include <compare>

#include "platform/os/OSTypes.h"

class cTime;

namespace KESTRA::Clocks
{

class TimeStamp
{
public:
    static constexpr s64 kOneMillisecond = 65536;

    s64 ticks = 0;

    TimeStamp() = default;
    // (ticks * 65536) / rate in unsigned 64-bit arithmetic; rate is the time
    // base's ticks per millisecond (must be non-zero).
    TimeStamp(u64 consoleTicks, u64 rate);

    void Set_ms(s32 ms) { ticks = static_cast<s64>(ms) * kOneMillisecond; }
    // Whole milliseconds of 1000 * s and its fraction in 1/65536 ms; a negative
    // time keeps its whole milliseconds only (the fraction counts as 0), and the
    // whole milliseconds saturate at the ends of the 32-bit range.
    void Set_s(f32 s);
    // Whole milliseconds, halves rounded up.
    [[nodiscard]] s32 Get_ms() const;
    [[nodiscard]] f32 Get_s() const;
    void To_cTime(cTime& out) const;

    TimeStamp& operator+=(const TimeStamp& o)
    {
        ticks = static_cast<s64>(static_cast<u64>(ticks) + static_cast<u64>(o.ticks));
        return *this;
    }
    TimeStamp operator+(const TimeStamp& o) const
    {
        TimeStamp r = *this;
        return r += o;
    }
    TimeStamp operator-(const TimeStamp& o) const
    {
        TimeStamp r;
        r.ticks = static_cast<s64>(static_cast<u64>(ticks) - static_cast<u64>(o.ticks));
        return r;
    }

    friend bool operator==(const TimeStamp&, const TimeStamp&) = default;
    friend auto operator<=>(const TimeStamp&, const TimeStamp&) = default;
};

} // namespace KESTRA::Clocks
