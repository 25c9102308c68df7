// The board's change count: one more for every change to what the seats hold
// (a seat's money, a property's owner, building level or mortgage, the
// free-parking pot). Whoever derives figures from those (valuations, checks
// over the board) keeps the count it saw and redoes its work only when the
// count has moved; equal counts mean nothing they read has changed. The count
// never goes back and is shared by every game state in the process. Main
// thread only.
#pragma once

#include "platform/os/OSTypes.h"

namespace Tenz
{

struct sBoardVersion
{
    static inline u64 s_Count = 0;

    static void Bump() { ++s_Count; }
    [[nodiscard]] static u64 Get() { return s_Count; }
};

} // namespace Tenz
