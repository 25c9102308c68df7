#include "game/TQGameSceneBoard.h"

#include "entities/ManagerEntity.h"
#include "foundation/core/SceneLog.h"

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
