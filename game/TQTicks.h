// Comparisons of game-clock times the short way round the 32-bit tick count,
// which wraps after about 6.2 days of uptime (cTime's sums and differences
// are taken modulo 2^32).
#pragma once

#include "foundation/core/cTime.h"

namespace Tenz
{

// Whether a time due has come at now.
[[nodiscard]] inline bool HasCome(const cTime& due, const cTime& now)
{
    return (due - now).m_Ticks <= 0;
}

// Whether a comes before b.
[[nodiscard]] inline bool IsBefore(const cTime& a, const cTime& b)
{
    return (a - b).m_Ticks < 0;
}

// Seconds from earlier to later (negative when earlier is later).
[[nodiscard]] inline f32 SecondsBetween(const cTime& earlier, const cTime& later)
{
    return static_cast<f32>((later - earlier).m_Ticks) / static_cast<f32>(cTime::kTicksPerSecond);
}

} // namespace Tenz
