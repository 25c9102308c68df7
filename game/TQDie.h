// One die of the board scene. A throw takes the die from the thrower's
// character (or from below the screen) towards the camera, lets it tumble in
// front of it until the local thrower presses accept (slot 14 of the owner's
// controller), a computer thrower's 0.5 s or a person's 4 s run out, or the
// stop message arrives; the face is then drawn from the synchronised dice
// channel, the die stays frozen for 0.24 s and publishes its face. It can then
// zoom to the centre row, fly to a player's screen corner or to the side row
// of a selection.
//
// The die is drawn by its entity (a view the board's world gives); a die
// without one ignores every call. Every throw draws three RAND_DICE values and
// every stop one (Rand(RAND_DICE, 1, 7)), on every simulator in the same
// order, which keeps the channel in step; the tumbling angles come from the
// local, non-synchronised stream. Main thread only.
#pragma once

#include "foundation/core/cTime.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "game/TQSceneViews.h"

class cTQDie
{
public:
    enum eDieState : s32
    {
        DIESTATE_WORLD = 0,
        DIESTATE_ZOOMING = 1,
        DIESTATE_SELECTION = 2,
        DIESTATE_FLYING_TO_SIDE = 3,
        DIESTATE_FLYING_TO_PLAYER_CORNER = 4,
        DIESTATE_AT_CORNER = 5,
        DIESTATE_HIDDEN = 6,
        DIESTATE_AT_CORNER_DEALING_TOKENS = 7,
        DIESTATE_ROTATE_TO_VALUE = 8,
    };
    enum SubstatesOf_DIESTATE_WORLD : s32
    {
        Substate_WaitingForThrowAnimationToEnd = 0,
        Substate_ThrowingTowardScreen = 1,
        Substate_TumblingOnScreen = 2,
        Substate_FrozenOnScreen = 3,
        Substate_NotRolling = 4,
    };

    static const cTime kInitialThrowDuration;
    static const cTime kThrowDuration;
    static const cTime kFrozenOnScreenDuration;
    static const cTime kZoomDuration;
    static const cTime kMaxHumanTumbleDuration;
    static const cTime kMaxAITumbleDuration;
    static constexpr u32 kThrowFailSafeMs = 3000;
    static constexpr u32 kAcceptSlot = 14;
    // The sounds of a finished roll of doubles or triples.
    static constexpr s32 kAudioDiceThrowDoubles = 38;
    static constexpr s32 kAudioSpeedDieTriples = 81;
    // quirk: one stamp for all dice, restarted by every throw.
    static cTime kThrowFailSafe;
    // The thrower's animation has released the dice.
    static bool mThrowDice;
    static const cVector kDieInternalSelectionViewParams;
    static const cVector kDieInternalRotatePos;
    static const cMatrix kDieDefaultPosition;
    // Screen corners by seat * 3 + (index mod 3): (x, y) on the virtual screen.
    static const f32 kDieInternalCornerPos_4_3[12][2];
    static const f32 kDieInternalCornerPos_16_9[12][2];
    static const f32 kDiePreInternalCornerPos_4_3[12][2];
    static const f32 kDiePreInternalCornerPos_16_9[12][2];

    cTQDie();
    virtual ~cTQDie() = default;
    cTQDie(const cTQDie&) = delete;
    cTQDie& operator=(const cTQDie&) = delete;

    void Init();
    void Deinit() {}
    void OnFinishGame() {}
    // Binds the die to its entity (none: the die ignores every call).
    void Register(Tenz::iTQSceneEntity* entity)
    {
        mpEntity = entity;
        NoteRest();
    }
    [[nodiscard]] Tenz::iTQSceneEntity* GetEntity() const { return mpEntity; }

    // Starts a throw of the die at index 0-11 (the direction is not used).
    void ThrowDie(s32 index, const Tenz::sTQSceneView& view, const cVector& direction);
    void SetPosition(const cVector& position);
    void ShowDie();
    void HideDie();
    [[nodiscard]] bool IsRolling() const
    {
        return mState == DIESTATE_WORLD && mSubstate != Substate_NotRolling;
    }
    [[nodiscard]] bool IsStoppedOnScreen() const { return mSubstate == Substate_FrozenOnScreen; }
    // It tumbles on screen for a person, whose press of accept stops it: the
    // only part of a roll that reads the thrower's controller.
    [[nodiscard]] bool WaitsForPress() const
    {
        return mState == DIESTATE_WORLD && mSubstate == Substate_TumblingOnScreen && !mThrowerIsAI;
    }
    // The die's step changes nothing and it has no due time: it has no entity,
    // rests at its corner, is hidden, or lies in the world after its roll.
    [[nodiscard]] bool AtRest() const { return mAtRest; }
    [[nodiscard]] bool IsOff() const { return mpEntity == nullptr || !mpEntity->IsInWorld(); }
    [[nodiscard]] s32 GetResult() const { return CalcResult(); }
    [[nodiscard]] s32 CalcResult() const { return mResult == -1 ? 0 : mResult; }
    [[nodiscard]] cMatrix GetWorldMatrix() const
    {
        return mpEntity != nullptr ? mpEntity->GetWorldMatrix() : kDieDefaultPosition;
    }
    [[nodiscard]] bool IsPhysicsAvailable() const
    {
        return mpEntity != nullptr && mpEntity->HasModule(Tenz::eTQSceneModule::DieLocomotor);
    }
    void SetOwner(u32 owner) { mOwner = owner; }
    [[nodiscard]] u32 GetOwner() const { return mOwner; }
    // The selection cursor's requests: the scale the die grows to, and the
    // player whose highlight it shows (-1 none).
    void LerpScale(f32 scale) { mSelectionScale = scale; }
    [[nodiscard]] f32 GetSelectionScale() const { return mSelectionScale; }
    // The seat's die-selection highlight starts over the die (turned to the
    // board's camera) and follows it while the die updates; the unhighlight
    // (and a flight to a corner) stops it. A seat's highlight follows one die:
    // the last highlighted for it.
    void OnPlayerHighlight(s32 player);
    void OnPlayerUnhighlight();
    // The highlight's matrix: the die turned to the view's camera, then a
    // quarter turn about x, at the die's position.
    [[nodiscard]] cMatrix CalcEffectMatrix(const Tenz::sTQSceneView& view) const;
    [[nodiscard]] s32 GetHighlightEffectSeat() const { return mHighlightEffectIdx; }
    [[nodiscard]] s32 GetHighlightPlayer() const { return mHighlightPlayer; }
    [[nodiscard]] eDieState GetState() const { return mState; }
    [[nodiscard]] SubstatesOf_DIESTATE_WORLD GetSubstate() const { return mSubstate; }
    [[nodiscard]] s32 GetIndex() const { return mIndex; }
    [[nodiscard]] s32 GetPlayerCornerIndex() const { return mPlayerCornerIndex; }
    // Where the throw ends on the virtual screen (x, y, depth).
    [[nodiscard]] const cVector& GetCameraRelativeEndPosition() const { return mCameraRelativeEndPosition; }
    [[nodiscard]] const cVector& GetPosition() const { return mPosition; }

    // The frame's state machine at game time now; answers true.
    bool Update(const Tenz::sTQSceneView& view, const cTime& now);
    void RenderUpdate(const Tenz::sTQSceneView& view);
    void Zoom(s32 slot, const Tenz::sTQSceneView& view, const cTime& now);
    // A corner outside the four seats is refused.
    void FlyToPlayerCorner(s32 corner, s32 slot, const Tenz::sTQSceneView& view, const cTime& now);
    void Fly(s32 slot, const Tenz::sTQSceneView& view);

    // Whether the die's update moves its entity in frames before its due
    // time: a throw in flight, a tumble, a zoom or a flight to its corner.
    [[nodiscard]] bool MovesOnScreen() const
    {
        return mpEntity != nullptr &&
               ((mState == DIESTATE_WORLD &&
                 (mSubstate == Substate_ThrowingTowardScreen || mSubstate == Substate_TumblingOnScreen)) ||
                mState == DIESTATE_ZOOMING || mState == DIESTATE_FLYING_TO_PLAYER_CORNER);
    }
    // The earliest game time at which Update could change the die's state,
    // now for a die that changes every frame, or false when it waits on
    // nothing by itself.
    [[nodiscard]] bool NextDue(const cTime& now, bool diceStopped, cTime& due) const;
    // Whether the update at that time changes only the dice (the throw ending
    // in its tumble, a zoom ending at the centre): nothing is told, sent or
    // drawn from a shared stream, and no part of the roll's report moves (the
    // throw's end lowers the board's dice-stopped flag, which only the dice
    // read).
    [[nodiscard]] bool DueChangesOnlyItself() const
    {
        return (mState == DIESTATE_WORLD && mSubstate == Substate_ThrowingTowardScreen) ||
               mState == DIESTATE_ZOOMING;
    }

    static cMatrix GenerateCornerMatrix(s32 face);
    // The world point at virtual-screen (x, y), depth in front of the near
    // plane of the view's camera.
    static cVector Get2DProjectionVector(const Tenz::sTQSceneView& view, f32 x, f32 y, f32 depth);
    // The virtual screen's width: 1280 above an aspect of 1.7, else 960.
    static f32 VirtualWidth(const Tenz::sTQSceneView& view) { return view.mAspect > 1.7f ? 1280.0f : 960.0f; }
    static constexpr f32 kVirtualHeight = 720.0f;

    // Over count dice from dice[0].
    static void Update(cTQDie* dice, u32 count, const Tenz::sTQSceneView& view, const cTime& now);
    static void RenderUpdate(cTQDie* dice, u32 count, const Tenz::sTQSceneView& view);
    [[nodiscard]] static bool IsRolling(const cTQDie* dice, u32 count);
    static void GetResult(const cTQDie* dice, u32 count, s32* results);
    static void Zoom(cTQDie* dice, const Tenz::sTQSceneView& view, u32 count, s32 firstSlot,
                     const cTime& now);
    static void ShowIfNotUsed(cTQDie* dice, u32 count);
    static void Hide(cTQDie* dice, u32 count);
    [[nodiscard]] static bool IsStateSet(const cTQDie* dice, u32 count, eDieState state);
    [[nodiscard]] static bool AreAllStatesSet(const cTQDie* dice, u32 count, eDieState state);
    static void DisplayDoublesEffect(cTQDie* dice, u32 count);
    static void DisplayTriplesEffect(cTQDie* dice, u32 count);

private:
    void GetDieStartAndEndPositions(const Tenz::sTQSceneView& view, const cTime& now);
    // The camera-facing matrix at the die's position.
    [[nodiscard]] cMatrix FacingMatrix(const Tenz::sTQSceneView& view) const;
    static cMatrix TargetFacing(const Tenz::sTQSceneView& view);
    // Stops a running selection highlight (none: nothing).
    void StopHighlightEffect();
    void StopTumbling(const Tenz::sTQSceneView& view, const cTime& now);
    void MoveBetween(const cTime& now, bool scaleToo);
    void SetEntityMatrix(const cMatrix& matrix)
    {
        if (mpEntity != nullptr)
            mpEntity->SetWorldMatrix(matrix);
    }
    // The state and the entity change only through these and Register, which
    // keep AtRest's answer with them (the board asks it of every die at every
    // look at the dice).
    void SetState(eDieState state)
    {
        mState = state;
        NoteRest();
    }
    void SetSubstate(SubstatesOf_DIESTATE_WORLD substate)
    {
        mSubstate = substate;
        NoteRest();
    }
    void NoteRest()
    {
        mAtRest = mpEntity == nullptr || mState == DIESTATE_AT_CORNER || mState == DIESTATE_HIDDEN ||
                  (mState == DIESTATE_WORLD && mSubstate == Substate_NotRolling);
    }

    Tenz::iTQSceneEntity* mpEntity = nullptr;
    bool mAtRest = true;
    cMatrix mRestoreMatrix;
    cMatrix mWorldMatrix;
    cVector mPosition{0.0f, 0.0f, 0.0f, 1.0f};
    cVector mTarget{0.0f, 0.0f, 0.0f, 1.0f};
    cVector mDieStartPosition{0.0f, 0.0f, 0.0f, 1.0f};
    cVector mDieEndPosition{0.0f, 0.0f, 0.0f, 1.0f};
    cVector mCameraRelativeStartPosition{0.0f, 0.0f, 1.0f};
    cVector mCameraRelativeEndPosition{0.0f, 0.0f, 1.0f};
    cMatrix mTargetRotationMatrix;
    f32 mTargetLength = 0.0f;
    u32 mOwner = 0xFFFFFFFFu;
    eDieState mState = DIESTATE_WORLD;
    SubstatesOf_DIESTATE_WORLD mSubstate = Substate_NotRolling;
    f32 mStartScale = 0.0625f;
    f32 mEndScale = 0.0625f;
    s32 mFrameCount = 0;
    s32 mIndex = -1;
    s32 mPlayerCornerIndex = -1;
    s32 mCornerResult = -1;
    cTime mThrowDuration;
    cTime mEndMovementTime;
    s32 mInternalResult = -1;
    s32 mResult = -1;
    s32 mHighlightEffectIdx = -1;
    f32 mRotateX = 0.0f;
    f32 mRotateY = 0.0f;
    f32 mRotateZ = 0.0f;
    f32 mMaximumArcHeight = 0.125f;
    bool mAudioDie = false;
    SubstatesOf_DIESTATE_WORLD mDieAudioState = Substate_NotRolling;
    bool mThrowerIsAI = false;
    bool mDiceStopped = false;
    f32 mSelectionScale = 1.0f;
    s32 mHighlightPlayer = -1;
};
