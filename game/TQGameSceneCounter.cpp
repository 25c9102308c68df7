/*
 * Steps one board counter through placing and moving. Update picks the work from mState, and both
 * paths end in PlaceAt, which computes the plinth and piece positions, hands the tag its matrix
 * and sets PLACED. A placement or move therefore finishes within one frame, with no interpolation.
 */
#include "game/TQGameSceneCounter.h"

#include "game/TQGameSceneBoard.h"

// Leaves the positions, velocities and mpPlayerTagEntityID as they were; only state, player, tile,
// sound flags and move data are reset.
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
    // Must run before Init, which clears the tile and player index this call needs.
    if (!IsEmpty())
        cTQGameSceneBoard::GetSingleton()->StopPlacingEffect(mpSpawnTile, mPlayerIndex);
    Init();
}

void cTQGameSceneCounter::Update(const cTime& time)
{
    switch (mState)
    {
    case SPAWNING:
    case PLACINGPLINTH:
    case PLACING:
        // Without a tile the state stays as it is, so the check repeats each frame until one is
        // set.
        if (mpSpawnTile != nullptr)
        {
            PlaceAt(mpSpawnTile->GetIndex(), true);
            SetPlayerTagVisibleState(true);
        }
        break;
    case MOVING:
        MoveUpdate(time);
        break;
    case NONE:
    case PLACED:
        break;
    }
}

void cTQGameSceneCounter::MoveUpdate(const cTime& time)
{
    (void)time;
    if (mState != MOVING)
        return;
    if (cTQGameSceneBoard::GetSingleton()->GetTile(mMoveData.mToSquare) == nullptr)
    {
        mState = PLACED; // nowhere to go: it stays where it stood
        return;
    }
    PlaceAt(mMoveData.mToSquare, false);
}

// The counter and its plinth stand on the square; the tag follows.
void cTQGameSceneCounter::PlaceAt(s32 square, bool teleport)
{
    mpSpawnTile = cTQGameSceneBoard::GetSingleton()->GetTile(square);
    mTargetPlynthPosition = GetPositionForTile(square, true);
    mTargetPosition = GetPositionForTile(square, false);
    // Copied before the current positions change, so the sources hold where plinth and piece last
    // stood.
    mSourcePlynthPosition = mCurrentPlynthPosition;
    mSourcePosition = mCurrentPosition;
    mCurrentPlynthPosition = mTargetPlynthPosition.wa;
    mCurrentPosition = mTargetPosition.wa;
    mVelocity = cVector(0.0f, 0.0f, 0.0f, 0.0f);
    mPlynthVelocity = cVector(0.0f, 0.0f, 0.0f, 0.0f);
    SetPlayerTagMatrix(mTargetPosition, teleport);
    // Stops the work: the next Update does nothing until mState is set again.
    mState = PLACED;
}

cMatrix cTQGameSceneCounter::GetPositionForTile(s32 square, bool plinth)
{
    const cTQGameSceneTile* tile = cTQGameSceneBoard::GetSingleton()->GetTile(square);
    // A tile with no entity is treated like a missing one.
    if (tile == nullptr || !tile->HasEntity())
    {
        cMatrix identity;
        identity.BuildIdentity();
        return identity;
    }
    if (plinth)
        return tile->StandingMatrix(tile->GetWorldMatrix().wa);
    return tile->StandingMatrix(tile->GetPosition());
}

void cTQGameSceneCounter::SetPlayerTagVisibleState(bool state)
{
    Tenz::iTQBoardEntities* world = cTQGameSceneBoard::GetSingleton()->GetEntities();
    if (Tenz::iTQSceneEntity* tag = world != nullptr ? world->FindEntityById(mpPlayerTagEntityID) : nullptr)
        tag->SetModuleActive(Tenz::eTQSceneModule::Render, state);
}

void cTQGameSceneCounter::SetPlayerTagMatrix(const cMatrix& matrix, bool teleport)
{
    Tenz::iTQBoardEntities* world = cTQGameSceneBoard::GetSingleton()->GetEntities();
    // An unknown tag id ends here, before any matrix is set.
    if (world == nullptr || world->FindEntityById(mpPlayerTagEntityID) == nullptr)
        return;
    world->SetLocomotorMatrix(mpPlayerTagEntityID, matrix);
    // quirk: a tag handed its matrix without teleporting is the one whose
    // model is told it teleported.
    if (!teleport)
        world->TellModelTeleported(mpPlayerTagEntityID);
}
