// What the game's natives share: the game module and its running game, the
// board's square entities, checked text arguments. Main thread only.
#pragma once

#include "game/Tenura.h"
#include "rules/Simulator.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TQTile.h"
#include "script/Intrinsic/IntrinsicArgs.h"

namespace Script::GameArgs
{

using namespace Script::Args;

[[nodiscard]] inline Tenura& Game()
{
    return *Tenura::GetSingleton();
}
[[nodiscard]] inline cTQCSimulator* Simulator()
{
    return Game().GetSimulator();
}
[[nodiscard]] inline cTQCGameState* GameState()
{
    return Game().GetGameState();
}
// The current player when a game runs: a simulator, a game state and a
// current player index; null otherwise ("needs a game").
[[nodiscard]] Tenz::cTQPlayerState* CurrentPlayer();
// The simulator's active player while it is within the four seats (null
// without one).
[[nodiscard]] Tenz::cTQPlayerState* ActivePlayer();

// A text argument: the literal, or null for an id the script table never
// returned (it reads as the empty text) and for an empty literal.
[[nodiscard]] inline const char* Name(RegisterSlot* const* args, u32 n)
{
    const char* text = Text(args, n);
    return text != nullptr && text[0] != '\0' ? text : nullptr;
}

// The entity of a board square (the board scene's tile entity whose tile
// module has the square's index), or null.
[[nodiscard]] Entity* SquareEntity(u32 index);
[[nodiscard]] inline u32 SquareEntityId(u32 index)
{
    const Entity* entity = SquareEntity(index);
    return entity != nullptr ? entity->GetId() : Entities::kNoEntity;
}
// The square index of a square entity's tile module (-1 for none).
[[nodiscard]] s32 SquareIndexOf(Entity* square);

// The token entity of a player's token (the board scene's), or null.
[[nodiscard]] Entity* PlayerTokenEntity(const Tenz::cTQPlayerState& player);

} // namespace Script::GameArgs
