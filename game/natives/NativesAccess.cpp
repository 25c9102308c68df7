/*
 * Looks up the running game's players and the board scene's entities for the natives. The player
 * lookups answer null without a simulator or a game state. SquareEntity and PlayerTokenEntity use
 * the board scene at once, so it must exist before they are called.
 */
#include "game/natives/NativesAccess.h"

#include "game/TQGameSceneBoard.h"
#include "game/world/Modules/Shared/ModuleTile.h"

namespace Script
{

Tenz::cTQPlayerState* GameArgs::CurrentPlayer()
{
    cTQCGameState* state = GameState();
    if (Simulator() == nullptr || state == nullptr || state->GetCurrentPlayerIdx() == -1)
        return nullptr;
    return state->GetPlayer(state->GetCurrentPlayerIdx());
}

Tenz::cTQPlayerState* GameArgs::ActivePlayer()
{
    cTQCSimulator* simulator = Simulator();
    cTQCGameState* state = GameState();
    if (simulator == nullptr || state == nullptr)
        return nullptr;
    return state->GetPlayer(static_cast<s32>(simulator->GetActivePlayerID()));
}

Entities::Entity* GameArgs::SquareEntity(u32 index)
{
    const cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
    for (u32 i = 0; i < board.GetTileEntityCount(); ++i)
    {
        Entity* tile = FindEntity(board.GetTileEntityId(i));
        // SquareIndexOf gives -1 for a square without an active tile module, so such a square
        // matches no index from 0 up and the search goes on.
        if (SquareIndexOf(tile) == static_cast<s32>(index))
            return tile;
    }
    return nullptr;
}

s32 GameArgs::SquareIndexOf(Entity* square)
{
    const auto* tile = Active<Entities::ModuleTile>(square, Entities::KindOf::KINDOF_TILE);
    return tile != nullptr ? tile->Data().m_TQTileIndex : -1;
}

Entities::Entity* GameArgs::PlayerTokenEntity(const Tenz::cTQPlayerState& player)
{
    cTQGameSceneToken* token = cTQGameSceneBoard::GetSingleton()->GetToken(player.GetTokenID());
    return token != nullptr ? token->GetTokenEntity() : nullptr;
}

} // namespace Script
