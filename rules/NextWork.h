// When a participant of the rules engine next has work: each one that waits on
// time answers NextWork(nowMs), the earliest game time (the in-game clock in
// whole milliseconds) at which its step could change anything, for a step at
// nowMs or later. An answer at or before nowMs means its next step has work; a
// step before its answer changes nothing that anyone reads (not even by the
// rounding of a countdown), so a driver that finds no record waiting and every
// answer ahead may pass over the steps before the earliest one. kNoWork: only
// a record (or another participant's step) can wake it.
#pragma once

#include "platform/os/OSTypes.h"

namespace Tenz
{

inline constexpr u32 kNoWork = 0xffffffffu;

// The earlier of two answers.
[[nodiscard]] constexpr u32 EarlierWork(u32 a, u32 b)
{
    return a < b ? a : b;
}

} // namespace Tenz
