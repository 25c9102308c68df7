#include "game/TQGameSceneBoard.h"

#include "entities/Entity.h"
#include "entities/ManagerEntity.h"
#include "foundation/core/SceneLog.h"
#include "game/Tenura.h"
#include "rules/state/TQCGameState.h"

cTQGameSceneBoard cTQGameSceneBoard::s_Singleton;

Entities::Entity* cTQGameSceneToken::GetTokenEntity() const
{
    const Entities::ManagerEntity* entities = Entities::ManagerEntity::GetSingleton();
    return entities != nullptr && m_EntityId != 0xFFFFFFFF ? entities->FindEntity(m_EntityId) : nullptr;
}

cTQGameSceneToken* cTQGameSceneBoard::GetToken(s32 tokenId)
{
    for (cTQGameSceneToken& token : m_Tokens)
        if (token.m_EntityId != 0xFFFFFFFF && token.m_TokenId == tokenId)
            return &token;
    return nullptr;
}

void cTQGameSceneBoard::SetToken(s32 slot, s32 tokenId, u32 entityId)
{
    if (slot < 0 || slot >= kPlayers)
        return;
    m_Tokens[slot].m_TokenId = tokenId;
    m_Tokens[slot].m_EntityId = entityId;
}

void cTQGameSceneBoard::EnableDiceShaking(s32 player)
{
    m_DiceShakingPlayer = player;
    SceneLog::Write("board dice-shaking on player %d", static_cast<int>(player));
}

void cTQGameSceneBoard::DisableDiceShaking()
{
    if (m_DiceShakingPlayer >= 0)
        SceneLog::Write("board dice-shaking off");
    m_DiceShakingPlayer = -1;
}

void cTQGameSceneBoard::SetAvatarAnimation(s32 player, const char* name, bool value)
{
    m_LastAvatarAnimation = {};
    m_LastAvatarAnimation.m_Player = player;
    m_LastAvatarAnimation.m_bValue = value;
    for (u32 i = 0; name && name[i] != 0 && i + 1 < sizeof(m_LastAvatarAnimation.m_Name); ++i)
        m_LastAvatarAnimation.m_Name[i] = name[i];
    ++m_AvatarAnimationCount;
    SceneLog::Write("board avatar-animation player %d %s %d", static_cast<int>(player), name ? name : "",
                    value ? 1 : 0);
}

void cTQGameSceneBoard::ActivateToken(s32 player, u32 square)
{
    if (player < 0 || player >= kPlayers)
        return;
    m_TokenSquares[player] = static_cast<s32>(square);
    SceneLog::Write("board token player %d square %u", static_cast<int>(player),
                    static_cast<unsigned>(square));
}

s32 cTQGameSceneBoard::GetTokenSquare(s32 player) const
{
    return player >= 0 && player < kPlayers ? m_TokenSquares[player] : -1;
}

namespace
{

// Adds id to a list of at most capacity ids unless it is there already.
void AddOnce(u32* ids, u32& count, u32 capacity, u32 id)
{
    for (u32 i = 0; i < count; ++i)
        if (ids[i] == id)
            return;
    if (count < capacity)
        ids[count++] = id;
}

} // namespace

void cTQGameSceneBoard::AddTile(const Entities::Entity* tile)
{
    if (tile == nullptr)
        return;
    AddOnce(m_TileIds, m_TileCount, kMaxTiles, tile->GetId());
    SceneLog::Write("board tile entity %s", tile->GetName().c_str());
}

void cTQGameSceneBoard::AddPlayer(const Entities::Entity* player)
{
    if (player == nullptr)
        return;
    AddOnce(m_PlayerEntityIds, m_PlayerEntityCount, kPlayers, player->GetId());
    SceneLog::Write("board player entity %s", player->GetName().c_str());
}

s32 cTQGameSceneBoard::AddPlayerToken(const Entities::Entity* token)
{
    if (token == nullptr)
        return -1;
    for (s32 p = 0; p < kPlayers; ++p)
    {
        if (m_TokenIds[p] == token->GetId())
            return p;
    }
    for (s32 p = 0; p < kPlayers; ++p)
    {
        if (m_TokenIds[p] == 0xFFFFFFFFu)
        {
            SetPlayerToken(p, token);
            return p;
        }
    }
    return -1;
}

void cTQGameSceneBoard::ClearBoardEntities()
{
    m_TileCount = 0;
    m_PlayerEntityCount = 0;
    for (s32 p = 0; p < kPlayers; ++p)
        SetPlayerToken(p, nullptr);
}

void cTQGameSceneBoard::SetPlayerToken(s32 player, const Entities::Entity* token,
                                       const Tenz::cTQPlayerState* state)
{
    if (player < 0 || player >= kPlayers)
        return;
    m_TokenIds[player] = token != nullptr ? token->GetId() : 0xFFFFFFFFu;
    m_pTokenPlayers[player] = state;
}

const Tenz::cTQPlayerState* cTQGameSceneBoard::GetTokenOwner(const Entities::Entity* token) const
{
    const s32 seat = GetPlayerIDFromTokenEntity(token);
    if (seat < 0)
        return nullptr;
    if (m_pTokenPlayers[seat] != nullptr)
        return m_pTokenPlayers[seat];
    const Tenz::cTQCGameState* state = Tenura::GetSingleton()->GetGameState();
    return state != nullptr ? state->GetPlayer(seat) : nullptr;
}

s32 cTQGameSceneBoard::GetPlayerIDFromTokenEntity(const Entities::Entity* token) const
{
    if (token == nullptr)
        return -1;
    const Tenz::cTQCGameState* state = Tenura::GetSingleton()->GetGameState();
    for (s32 p = 0; p < kPlayers; ++p)
    {
        if (m_TokenIds[p] != token->GetId())
            continue;
        const Tenz::cTQPlayerState* player = m_pTokenPlayers[p] != nullptr ? m_pTokenPlayers[p]
                                             : state != nullptr            ? state->GetPlayer(p)
                                                                           : nullptr;
        if (player != nullptr &&
            (player->GetPlayerStatus() == ePS_Bankrupt || player->GetPlayerStatus() == ePS_Inactive))
            return -1;
        return p;
    }
    return -1;
}

void cTQGameSceneBoard::HideDice(u32 count)
{
    ++m_DiceHideCount;
    SceneLog::Write("board dice hidden %u", static_cast<unsigned>(count));
}
