#include "game/TQGameSceneCounter.h"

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
    // The placing effects come from the board's effect pools, which this
    // board keeps empty: there is nothing to stop.
    Init();
}
