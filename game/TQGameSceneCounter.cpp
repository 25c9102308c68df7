#include "game/TQGameSceneCounter.h"

#include "game/TQGameSceneBoard.h"

void cTQGameSceneCounter::Init()
{
    mState = NONE;
    mPlayerIndex = -1;
    mpSpawnTile = nullptr;
    m_PlayedPlinthSFX = false;
    m_PlayedPieceSFX = false;
    mMoveData = sMoveData();
}

void cTQGameSceneCounter::Deinit()
{
    if (!IsEmpty())
        cTQGameSceneBoard::GetSingleton()->StopPlacingEffect(mpSpawnTile, mPlayerIndex);
    Init();
}
