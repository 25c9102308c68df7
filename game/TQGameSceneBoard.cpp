#include "game/TQGameSceneBoard.h"

#include "game/TQSceneLog.h"

cTQGameSceneBoard cTQGameSceneBoard::s_Singleton;

cTQGameSceneBoard* cTQGameSceneBoard::GetSingleton()
{
    return &s_Singleton;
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
