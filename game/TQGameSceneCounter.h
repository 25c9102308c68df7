// A counter piece of one square, for the board edition played with counters
// instead of tokens (the board's maker's-edition flag). The classic board
// never sets that flag, so its forty counters stay empty and are never
// stepped. With the flag set the board steps every counter each frame: a
// counter being placed goes straight to its square (the counter on its
// plinth), a moving one to the square it moves to, and its player's tag
// follows it. Main thread only.
#pragma once

#include "foundation/core/cTime.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"

class cTQGameSceneTile;

class cTQGameSceneCounter
{
public:
    enum eState : s32
    {
        NONE = 0,
        SPAWNING = 1,
        PLACINGPLINTH = 4,
        PLACING = 8,
        PLACED = 16,
        MOVING = 32,
    };
    struct sMoveData
    {
        s32 mFromSquare = -1;
        s32 mToSquare = -1;
        cTime mStartTime;
    };

    eState mState = NONE;
    cTQGameSceneTile* mpSpawnTile = nullptr;
    cVector mCurrentPosition{0.0f, 0.0f, 0.0f, 1.0f};
    cVector mVelocity{0.0f, 0.0f, 0.0f, 0.0f};
    f32 mMinVelocity = 0.0f;
    cMatrix mTargetPosition;
    cVector mSourcePosition{0.0f, 0.0f, 0.0f, 1.0f};
    cTime mSpawnTime;
    s32 mPlayerIndex = -1;
    u32 mpPlayerTagEntityID = 0xFFFFFFFFu;
    cVector mCurrentPlynthPosition{0.0f, 0.0f, 0.0f, 1.0f};
    cMatrix mTargetPlynthPosition;
    cVector mSourcePlynthPosition{0.0f, 0.0f, 0.0f, 1.0f};
    cVector mPlynthVelocity{0.0f, 0.0f, 0.0f, 0.0f};
    bool m_PlayedPlinthSFX = false;
    bool m_PlayedPieceSFX = false;
    sMoveData mMoveData;

    cTQGameSceneCounter()
    {
        mTargetPosition.BuildIdentity();
        mTargetPlynthPosition.BuildIdentity();
    }

    // Empty, no player.
    void Init();
    // Empty, no player; a counter that held a player first stops its
    // square's placing effect.
    void Deinit();
    [[nodiscard]] bool IsEmpty() const { return mState == NONE; }

    // One frame: a counter being placed is placed, a moving one moved.
    void Update(const cTime& time);
    void MoveUpdate(const cTime& time);
    // Where a counter stands on a square: the plinth on the tile's top, or
    // the piece there (identity for a square without a tile).
    [[nodiscard]] static cMatrix GetPositionForTile(s32 square, bool plinth);
    // Shows or hides the player tag's model; hands the tag its matrix (a tag
    // that does not teleport tells its model it jumped there).
    void SetPlayerTagVisibleState(bool state);
    void SetPlayerTagMatrix(const cMatrix& matrix, bool teleport);

private:
    void PlaceAt(s32 square, bool teleport);
};
