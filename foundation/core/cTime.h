// A time value: one signed 32-bit tick count at 4000 ticks a second.
//
// Every update and render call receives one; a tick is a quarter millisecond and
// whole milliseconds are the count shifted right by 2 (arithmetic). The count
// wraps after about 6.2 days of uptime: sums and differences are taken modulo
// 2^32, so the difference of two times across the wrap is still the short way
// round. Conversions from floats are truncated toward zero and saturate at the
// ends of the 32-bit range.
#pragma once

#include <compare>

#include "platform/os/OSTypes.h"

class cTime
{
public:
    static constexpr s32 kTicksPerSecond = 4000;

    s32 m_Ticks = 0;

    cTime() = default;
    explicit cTime(u32 ticks) : m_Ticks(static_cast<s32>(ticks)) {}
    // The pointer is part of the time-construction signature and is not used.
    cTime(f32 seconds, const void* unused);

    [[nodiscard]] f32 GetTimeSeconds() const { return static_cast<f32>(m_Ticks) * 0.00025f; }
    // (this - earlier) in seconds; negative when earlier is later.
    [[nodiscard]] f32 GetTimeDiffSeconds(const cTime& earlier) const
    {
        return (*this - earlier).GetTimeSeconds();
    }

    // Stores (ticks * 4) / rate, rate being given in ticks per millisecond
    // (must be positive); the 32-bit result wraps.
    void SetTicks(s64 ticks, s64 rate);

    // Where this time lies between a and b: (this - a) / (b - a), unclamped; 0
    // when a equals b or this equals a.
    [[nodiscard]] f32 GetWeight(const cTime& a, const cTime& b) const;
    // out = a + (b - a) * w, the product truncated toward zero.
    static void Lerp(cTime& out, const cTime& a, const cTime& b, f32 w);

    cTime operator+(const cTime& o) const
    {
        return cTime(static_cast<u32>(m_Ticks) + static_cast<u32>(o.m_Ticks));
    }
    cTime operator-(const cTime& o) const
    {
        return cTime(static_cast<u32>(m_Ticks) - static_cast<u32>(o.m_Ticks));
    }
    cTime& operator+=(const cTime& o) { return *this = *this + o; }
    cTime& operator-=(const cTime& o) { return *this = *this - o; }

    friend bool operator==(const cTime&, const cTime&) = default;
    friend auto operator<=>(const cTime&, const cTime&) = default;
};
