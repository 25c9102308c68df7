// A time value: one signed 32-bit tick count at 4000 ticks a second.
//
// Every update and render call receives one; a tick is a quarter millisecond
// (FromMs and ToMs convert, ToMs rounding down). The count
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
    static constexpr s32 kTicksPerMs = kTicksPerSecond / 1000;

    s32 m_Ticks = 0;

    constexpr cTime() = default;
    constexpr explicit cTime(u32 ticks) : m_Ticks(static_cast<s32>(ticks)) {}
    // The pointer is part of the time-construction signature and is not used.
    cTime(f32 seconds, const void* unused);

    // ms milliseconds; the count wraps as every sum of times does.
    [[nodiscard]] static constexpr cTime FromMs(u32 ms) { return cTime(ms * static_cast<u32>(kTicksPerMs)); }
    // Whole milliseconds, rounded down (a time before 0 gives the millisecond below).
    [[nodiscard]] constexpr s32 ToMs() const { return static_cast<s32>(TicksToMs(m_Ticks)); }
    // The same conversions for counts kept wider than a time.
    [[nodiscard]] static constexpr s64 MsToTicks(s64 ms) { return ms * kTicksPerMs; }
    [[nodiscard]] static constexpr s64 TicksToMs(s64 ticks)
    {
        static_assert(kTicksPerMs == 4, "the shift is the rounded-down division by kTicksPerMs");
        return ticks >> 2;
    }

    [[nodiscard]] f32 GetTimeSeconds() const { return static_cast<f32>(m_Ticks) * 0.00025f; }
    // (this - earlier) in seconds; negative when earlier is later.
    [[nodiscard]] f32 GetTimeDiffSeconds(const cTime& earlier) const
    {
        return (*this - earlier).GetTimeSeconds();
    }

    // Stores ticks of another time base as ours: (ticks * kTicksPerMs) / rate,
    // rate being that base's ticks per millisecond (must be positive); the
    // 32-bit result wraps.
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
