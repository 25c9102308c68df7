// Questions about one square of a running game, asked by the danger zone
// (which squares within reach of the next roll to light up and how) and by
// the rules engine: who owns it, whether landing there pays, is safe, or costs
// money. A square index outside 0-39, a square that is not a property where
// one is needed and a player the game does not seat answer false. Main thread
// only.
#pragma once

#include "platform/os/OSTypes.h"

namespace Tenz
{
class cTQGameState;
}

namespace Entities
{

// A property whose owner is the bank.
[[nodiscard]] bool IsThisTileUnOwned(const Tenz::cTQGameState& state, s32 thisTileIndex);
[[nodiscard]] bool IsThisTileOwnedByPlayer(const Tenz::cTQGameState& state, s32 thisTileIndex,
                                           s32 lCurrentPlayerIdx);
[[nodiscard]] bool IsThisTileOwnedBySomeoneElse(const Tenz::cTQGameState& state, s32 thisTileIndex,
                                                s32 lCurrentPlayerIdx);
// The start square (0).
[[nodiscard]] bool IsThisTileGoingToPay(s32 thisTileIndex);
// The jail and the free square (10, 20).
[[nodiscard]] bool IsThisTileSafe(s32 thisTileIndex);
// The two tax squares and the go-to-jail square (4, 30, 38).
[[nodiscard]] bool IsThisTileCostDangerous(s32 thisTileIndex);
// The property's rent as it stands (a utility's table entry and a station's
// rent at the number of its group its owner holds, a site's at its building
// level) is at least minDangerPayment.
[[nodiscard]] bool IsThisTileRentDangerous(const Tenz::cTQGameState& state, s32 thisTileIndex,
                                           s32 lCurrentPlayerIdx, s32 minDangerPayment);

} // namespace Entities
