// The board's change counts: one more for every change to what the seats hold.
// The holdings count moves with a property's owner, building level or
// mortgage; the full count moves with those and with a seat's money and the
// free-parking pot. The layout count moves with what a board load sets up:
// the squares, the properties' prices, rents and groups, the jail and the
// cards of the decks. Whoever derives figures from those (valuations, checks
// over the board) keeps the count it saw and redoes its work only when the
// count has moved; equal counts mean nothing they read has changed. The counts
// never go back and are shared by every game state in the process. Main
// thread only.
#pragma once

#include "platform/os/OSTypes.h"

namespace Tenz
{

struct sBoardVersion
{
    static inline u64 s_Count = 0;
    static inline u64 s_Holdings = 0;
    static inline u64 s_Layout = 0;

    // Money or the pot changed.
    static void Bump() { ++s_Count; }
    // An owner, a building level or a mortgage changed.
    static void BumpHoldings()
    {
        ++s_Holdings;
        ++s_Count;
    }
    // A square, a property's figures or group, or a deck's cards changed.
    static void BumpLayout() { ++s_Layout; }
    [[nodiscard]] static u64 Get() { return s_Count; }
    [[nodiscard]] static u64 GetLayout() { return s_Layout; }
    [[nodiscard]] static u64 GetHoldings() { return s_Holdings; }
};

} // namespace Tenz
