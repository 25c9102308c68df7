// The size of the board: every board the game state loads has 40 squares,
// 28 of them properties. The game state publishes them as
// cTQGameState::kNumTiles and kNumProperties; this header holds them for
// what the game state is built from (the players' state, the save record).
#pragma once

#include "platform/os/OSTypes.h"

namespace Tenz
{

inline constexpr u32 kBoardSquares = 40;
inline constexpr u32 kBoardProperties = 28;

} // namespace Tenz
