/*
 * Moves the board's dice from throw to resting place by a state machine that writes a fresh matrix
 * to each die's entity. ThrowDie starts a die in the world state, where Update takes it through
 * waiting, flight, tumbling and a short freeze. StopTumbling draws the face, and the end of the
 * freeze publishes it. Zoom, FlyToPlayerCorner and Fly then set a target pose that later Update
 * calls move towards. The dice share mThrowDice, kThrowFailSafe and the board's stop flag, so a
 * change made through one die is seen by the others.
 */
#include "game/TQDie.h"

#include <cmath>

#include "foundation/math/Quat.h"
#include "foundation/services/RandomNumberManager.h"
#include "game/SceneAudio.h"
#include "game/SceneHud.h"
#include "game/TQGameSceneBoard.h"
#include "game/TQTicks.h"
#include "input/InputManManager.h"
#include "rules/TQSceneCallbacks.h"
#include "rules/state/RandomNumberChannelManager.h"
#include "rules/state/TQCGameState.h"

using namespace Tenz;

namespace
{
// The game's audio events the dice play.
constexpr s32 kAudioDiceSpin = 35;
constexpr s32 kAudioDiceStop = 36;
constexpr s32 kAudioDiceThrow = 37;
constexpr f32 kPi = 3.14159265358979f;

// Rounds to the nearest tick by adding a half before the cast. The cast is to an unsigned count,
// so s must not be negative.
cTime Seconds(f32 s)
{
    return cTime(static_cast<u32>(s * static_cast<f32>(cTime::kTicksPerSecond) + 0.5f));
}

cMatrix Identity()
{
    cMatrix m;
    m.BuildIdentity();
    return m;
}

cMatrix Scale(f32 s)
{
    cMatrix m;
    m.BuildScale(s);
    return m;
}

// A rotation by a about one axis, built by that axis's builder.
cMatrix Rotation(void (cMatrix::*build)(float), f32 a)
{
    cMatrix m;
    (m.*build)(a);
    return m;
}

cMatrix RotateX(f32 a)
{
    return Rotation(&cMatrix::BuildRotateX, a);
}

cMatrix RotateY(f32 a)
{
    return Rotation(&cMatrix::BuildRotateY, a);
}

cMatrix RotateZ(f32 a)
{
    return Rotation(&cMatrix::BuildRotateZ, a);
}

// Sets the translation after the rotation and scale are multiplied together, so neither of them
// moves it.
cMatrix WithTranslation(cMatrix m, const cVector& t)
{
    m.SetTrans(t);
    return m;
}

// Seconds left until end (0 once passed).
f32 Remaining(const cTime& end, const cTime& now)
{
    // The difference is read as signed ticks: an end that has passed gives a negative count and so
    // 0, not a huge time left.
    const s32 left = (end - now).m_Ticks;
    return left > 0 ? static_cast<f32>(left) / static_cast<f32>(cTime::kTicksPerSecond) : 0.0f;
}

bool Reached(const cTime& now, const cTime& end)
{
    return HasCome(end, now);
}

iTQSceneCallbacks* Callbacks()
{
    return cTQGameSceneBoard::GetSingleton()->GetSceneCallbacks();
}

s32 ActivePlayer()
{
    // Without callbacks the answer is -1, the same value the dice use for no player.
    iTQSceneCallbacks* callbacks = Callbacks();
    return callbacks != nullptr ? callbacks->GetActivePlayerID() : -1;
}

// Whether the active player's last roll was a double or a triple.
bool ActiveRolledDoubleOrTriple()
{
    // A missing game state or player counts as no double, so the callers go on to raise DiceStop
    // as for a plain roll.
    const cTQCGameState* state = cTQGameSceneBoard::GetSingleton()->GetGameState();
    const cTQPlayerState* player = state != nullptr ? state->GetPlayer(ActivePlayer()) : nullptr;
    return player != nullptr && (player->WasDoubleRolled() || player->WasTripleRolled());
}

void PlayAudio(s32 event)
{
    (void)GetSceneAudio().TriggerAudioEvent(event, -1);
}

// A throw waits for its character's throw event only when a character
// animates it; otherwise nothing would ever raise the event.
bool ThrowAwaitsItsEvent()
{
    const iTQBoardEntities* entities = cTQGameSceneBoard::GetSingleton()->GetEntities();
    return entities != nullptr && entities->ThrowIsAnimated();
}

void SetAvatarInput(const char* name, bool value)
{
    cTQGameSceneBoard::GetSingleton()->SetAvatarAnimation(-1, name, value);
}

// Turns along the shortest description of the two orientations, as quaternions, with s = 0 at from
// and s = 1 at to. The result holds a rotation only, so callers must put scale and translation
// back.
cMatrix Blend(const cMatrix& from, const cMatrix& to, f32 s)
{
    cQuat a;
    cQuat b;
    a.FromMatrix(from);
    b.FromMatrix(to);
    a.Normalise();
    b.Normalise();
    cQuat q;
    q.Slerp(a, b, s);
    cMatrix m;
    q.ToMatrix(m);
    return m;
}
} // namespace

const cTime cTQDie::kInitialThrowDuration = Seconds(0.3f);
const cTime cTQDie::kThrowDuration = Seconds(0.3f);
const cTime cTQDie::kFrozenOnScreenDuration = Seconds(0.24f);
const cTime cTQDie::kZoomDuration = Seconds(0.25f);
const cTime cTQDie::kMaxHumanTumbleDuration = Seconds(4.0f);
const cTime cTQDie::kMaxAITumbleDuration = Seconds(0.5f);
// Holds a duration only until the first throw. From then on ThrowDie stores the time of the latest
// throw here, and the wait adds kThrowFailSafeMs to it.
cTime cTQDie::kThrowFailSafe = Seconds(0.5f);
// One flag for all dice: it lets waiting dice leave their wait together, and the first die to
// finish its freeze clears it.
bool cTQDie::mThrowDice = false;
const cVector cTQDie::kDieInternalSelectionViewParams{-150.0f, 0.0f, 0.0f};
const cVector cTQDie::kDieInternalRotatePos{-250.0f, 0.0f, 0.0f};
const cMatrix cTQDie::kDieDefaultPosition = Identity();

// Screen places as x and y from the middle of the view, three consecutive entries a seat. A seat's
// third die shares the second's x and stands 40 units higher. The wide table is spaced for its
// width: the first two dice are 91 units apart there, against 70 here.
const f32 cTQDie::kDieInternalCornerPos_4_3[12][2] = {
    {-310, 100}, {-240, 100}, {-240, 140}, {-130, 100}, {-60, 100}, {-60, 140},
    {60, 100},   {130, 100},  {130, 140},  {290, 100},  {360, 100}, {360, 140},
};
const f32 cTQDie::kDieInternalCornerPos_16_9[12][2] = {
    {-420.5f, 100}, {-329.5f, 100}, {-329.5f, 140}, {-186.5f, 100}, {-95.5f, 100}, {-95.5f, 140},
    {60.5f, 100},   {151.5f, 100},  {151.5f, 140},  {359.5f, 100},  {450.5f, 100}, {450.5f, 140},
};
// Where a throw ends when no character holds the dice, laid out like the corner tables: seat times
// three plus the die's place in its row.
const f32 cTQDie::kDiePreInternalCornerPos_4_3[12][2] = {
    {-330, -100}, {-220, -100}, {-220, -60}, {-150, -100}, {-40, -100}, {-40, -60},
    {40, -100},   {150, -100},  {150, -60},  {270, -100},  {380, -100}, {380, -60},
};
const f32 cTQDie::kDiePreInternalCornerPos_16_9[12][2] = {
    {-446.5f, -100}, {-303.5f, -100}, {-303.5f, -60}, {-212.5f, -100}, {-69.5f, -100}, {-69.5f, -60},
    {34.5f, -100},   {177.5f, -100},  {177.5f, -60},  {333.5f, -100},  {476.5f, -100}, {476.5f, -60},
};

cTQDie::cTQDie()
{
    mRestoreMatrix.BuildIdentity();
    mWorldMatrix.BuildIdentity();
    mTargetRotationMatrix.BuildIdentity();
}

void cTQDie::Init()
{
    // All bits set means no owner. GetDieStartAndEndPositions then uses seat 0, and the controller
    // lookup sees player -1.
    mOwner = 0xFFFFFFFFu;
    SetState(DIESTATE_WORLD);
    SetSubstate(Substate_NotRolling);
    mStartScale = 0.0625f;
    mEndScale = 0.0625f;
    mRestoreMatrix.BuildIdentity();
    mPlayerCornerIndex = -1;
    mInternalResult = -1;
    mResult = -1;
    mHighlightEffectIdx = -1;
    // The flag is static, so setting up one die withdraws the throw signal for every die.
    mThrowDice = false;
}

// Turns a screen place into a world point. x and y count from the middle of the view, and depth is
// measured from the near plane. At x = halfW the offset is d * mTanFovX, the edge of the view, and
// half that x gives half the offset. Since the sideways and upward offsets grow with d, the point
// keeps its screen place at any depth.
cVector cTQDie::Get2DProjectionVector(const sTQSceneView& view, f32 x, f32 y, f32 depth)
{
    const f32 halfW = VirtualWidth(view) * 0.5f;
    const f32 halfH = kVirtualHeight * 0.5f;
    const f32 d = depth + view.mNear;
    cVector p = view.mPosition + view.mDirection * d + (-view.mSide) * (d * view.mTanFovX * x / halfW) +
                view.mUp * (d * view.mTanFovY * y / halfH);
    p.w = 1.0f;
    return p;
}

// The turn that brings a face to the viewer. Opposite faces add up to seven and are half a turn
// apart: 1 and 6 turn about y in opposite directions, 2 and 5 about x, and 3 is half a turn from
// 4. Face 4 needs no turn and takes the default, as does a result of -1.
cMatrix cTQDie::GenerateCornerMatrix(s32 face)
{
    switch (face)
    {
    case 1:
        return RotateY(kPi * 0.5f);
    case 2:
        return RotateX(-kPi * 0.5f);
    case 3:
        return RotateY(kPi);
    case 5:
        return RotateX(kPi * 0.5f);
    case 6:
        return RotateY(-kPi * 0.5f);
    default:
        return Identity();
    }
}

// Aims the die from its own mPosition at a point 1000 units behind the camera, so dice at
// different screen places face almost the same way. mPosition must be up to date before the call.
cMatrix cTQDie::FacingMatrix(const sTQSceneView& view) const
{
    cMatrix m;
    LookAt(mPosition, view.mPosition - view.mDirection * 1000.0f, view.mUp, m);
    return m;
}

cMatrix cTQDie::CalcEffectMatrix(const sTQSceneView& view) const
{
    // The quarter turn comes first, in the effect's own space, and the facing turn is applied to
    // its result.
    return WithTranslation(FacingMatrix(view) * RotateX(kPi * 0.5f), mPosition);
}

void cTQDie::OnPlayerHighlight(s32 player)
{
    cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
    // A seat's highlight follows one die: this die stops another seat's it
    // showed, and a die that showed this seat's gives it up to this one.
    if (mHighlightEffectIdx != player)
        StopHighlightEffect();
    for (u32 i = 0; i < cTQGameSceneBoard::kDiceCount; ++i)
    {
        cTQDie& other = board.GetDie(i);
        // Only the other die's index is cleared; its effect is not stopped, because effects are
        // kept by seat. If die 0 shows seat 1 and die 2 now takes it, stopping through die 0 would
        // end the effect that die 2 is about to place.
        if (&other != this && other.mHighlightEffectIdx == player)
            other.mHighlightEffectIdx = -1;
    }
    mHighlightPlayer = player;
    board.TriggerDieSelectionEffect(CalcEffectMatrix(board.GetView()), player);
    mHighlightEffectIdx = player;
}

void cTQDie::OnPlayerUnhighlight()
{
    mHighlightPlayer = -1;
    StopHighlightEffect();
}

// Clearing the index makes a second call do nothing.
void cTQDie::StopHighlightEffect()
{
    if (mHighlightEffectIdx >= 0)
        cTQGameSceneBoard::GetSingleton()->StopDieSelectionEffect(mHighlightEffectIdx);
    mHighlightEffectIdx = -1;
}

// Unlike FacingMatrix this does not use the die's position, so dice in different places end with
// exactly the same orientation.
cMatrix cTQDie::TargetFacing(const sTQSceneView& view)
{
    cMatrix m;
    LookAt(view.mPosition, view.mPosition - view.mDirection, view.mUp, m);
    return m;
}

void cTQDie::SetPosition(const cVector& position)
{
    // The position is recorded even without an entity, and w is forced to 1. The entity keeps its
    // rotation and scale.
    mPosition = cVector(position.x, position.y, position.z, 1.0f);
    if (mpEntity == nullptr)
        return;
    cMatrix m = mpEntity->GetWorldMatrix();
    m.SetTrans(mPosition);
    mpEntity->SetWorldMatrix(m);
}

void cTQDie::ShowDie()
{
    // A die already in the world is left alone, so the modules are switched on only when it
    // enters.
    if (mpEntity == nullptr || mpEntity->IsInWorld())
        return;
    mpEntity->AddToWorld();
    mpEntity->SetModuleActive(eTQSceneModule::DieLocomotor, true);
    mpEntity->SetModuleActive(eTQSceneModule::Emitter, true);
}

void cTQDie::HideDie()
{
    if (mpEntity == nullptr || !mpEntity->IsInWorld())
        return;
    mpEntity->SetModuleActive(eTQSceneModule::Emitter, false);
    mpEntity->RemoveFromWorld();
}

// Works out where a throw begins and ends. Without entities or a dice module it returns early and
// the values of the previous throw stay in place.
void cTQDie::GetDieStartAndEndPositions(const sTQSceneView& view, const cTime& now)
{
    const iTQBoardEntities* entities = cTQGameSceneBoard::GetSingleton()->GetEntities();
    if (entities == nullptr || !entities->HasDiceModule())
        return;
    const s32 inRow = mIndex % 3;
    if (entities->DiceHeldByCharacter())
    {
        mThrowDuration = kThrowDuration;
        // Places in the row give x = -225, -75 and 75. The start position is not set in this
        // branch.
        mCameraRelativeEndPosition = cVector(-150.0f + 75.0f * static_cast<f32>(2 * inRow - 1), 0.0f, 1.0f);
    }
    else
    {
        mThrowDuration = kInitialThrowDuration;
        mEndMovementTime = now + mThrowDuration;
        f32 x0 = view.mAspect > 1.7f ? -375.0f : -275.0f;
        // Each group of three dice starts further right. Die 4 on a wide view starts at -375 + 180
        // = -195, and all three dice of a group start at the same point.
        x0 += mIndex >= 9 ? 600.0f : mIndex >= 6 ? 370.0f : mIndex >= 3 ? 180.0f : 0.0f;
        mCameraRelativeStartPosition = cVector(x0, -70.0f, 1.0f);
        mTarget = mDieStartPosition = Get2DProjectionVector(view, x0, -70.0f, 1.0f);
        // An owner outside 0 to 3 would index past the twelve entries, so it is read as seat 0.
        const u32 seat = mOwner < 4 ? mOwner : 0;
        const f32(&pre)[12][2] =
            view.mAspect > 1.7f ? kDiePreInternalCornerPos_16_9 : kDiePreInternalCornerPos_4_3;
        // Seat 2 with the second die of its row reads entry 7: x = 150 on the narrow table, 177.5
        // on the wide one.
        const f32* entry = pre[seat * 3 + static_cast<u32>(inRow)];
        mCameraRelativeEndPosition = cVector(entry[0], entry[1], 1.0f);
    }
    mDieEndPosition = Get2DProjectionVector(view, mCameraRelativeEndPosition.x, mCameraRelativeEndPosition.y,
                                            mCameraRelativeEndPosition.z);
}

// Resets the die and puts it in the wait; the flight itself begins in Update. Both results go back
// to -1 so that the last roll's face cannot be taken for this one's.
void cTQDie::ThrowDie(s32 index, const sTQSceneView& view, const cVector& direction)
{
    (void)direction;
    if (mpEntity == nullptr)
        return;
    // The three values are dropped, but drawing them advances the dice channel. Leaving them out
    // would shift every later draw from it, including the face drawn in StopTumbling.
    for (int k = 0; k < 3; ++k)
        static_cast<void>(g_RandomNumberChannelManager.FRand(RAND_DICE));
    SetState(DIESTATE_WORLD);
    SetSubstate(Substate_WaitingForThrowAnimationToEnd);
    mResult = -1;
    mInternalResult = -1;
    mPlayerCornerIndex = -1;
    mIndex = index;
    // One die in each row of three makes the sounds, so a throw of three dice plays each sound
    // once.
    mAudioDie = index % 3 == 0;
    if (mAudioDie)
        mDieAudioState = Substate_NotRolling;
    mStartScale = 0.05f;
    const cTime now = cTQGameSceneBoard::GetSingleton()->GetNow();
    GetDieStartAndEndPositions(view, now);
    mEndScale = 0.0625f;
    // quirk: the tumbling angles come from the local stream, so only the look
    // differs between machines.
    RandomNumberManager* local = RandomNumberManager::GetSingleton();
    mRotateX = local != nullptr ? local->NonCriticalFRand() : 0.0f;
    mRotateY = local != nullptr ? local->NonCriticalFRand() : 0.0f;
    mRotateZ = local != nullptr ? local->NonCriticalFRand() : 0.0f;
    SetEntityMatrix(WithTranslation(Scale(mStartScale), mPosition));
    // The wait in Update counts its fail-safe from here.
    kThrowFailSafe = now;
}

// Decides the face and fixes the die in its end pose. mResult stays -1 until the freeze has run
// out.
void cTQDie::StopTumbling(const sTQSceneView& view, const cTime& now)
{
    // Set only when this die itself saw the owner's press, so a tumble ended by time or by the
    // board's flag sends no message.
    if (mDiceStopped)
    {
        if (iTQSceneCallbacks* callbacks = Callbacks())
            callbacks->SendDiceStopMessage(ActivePlayer());
    }
    if (!ActiveRolledDoubleOrTriple())
        SetAvatarInput("DiceStop", true);
    if (mAudioDie)
        PlayAudio(kAudioDiceStop);
    mInternalResult = g_RandomNumberChannelManager.Rand(RAND_DICE, 1, 7);
    // Must come before the orientation is built, because FacingMatrix aims from mPosition.
    mPosition = mDieEndPosition;
    mRotateZ += 0.1f;
    // The face is turned to the viewer first, then spun about the axis that points at the viewer,
    // then aimed at the camera. The spin therefore tilts the die at random without changing the
    // face it shows.
    const cMatrix orientation =
        GenerateCornerMatrix(mInternalResult) * RotateZ(mRotateZ) * FacingMatrix(view);
    mTargetRotationMatrix = WithTranslation(orientation, mPosition);
    // These matrices are kept without scale; only the one handed to the entity carries it.
    mRestoreMatrix = mWorldMatrix = mTargetRotationMatrix;
    SetEntityMatrix(Scale(mEndScale) * mTargetRotationMatrix);
    mEndMovementTime = now + kFrozenOnScreenDuration;
    SetSubstate(Substate_FrozenOnScreen);
    // The flag is cleared with the call, so the next die to stop does not hide the callouts again.
    if (GetSceneHud().AreCalloutsShown())
    {
        GetSceneHud().CallRirFunctionNoArg("HideCallouts");
        GetSceneHud().SetCalloutsShown(false);
    }
}

// One step of a timed move from mRestoreMatrix to mTargetRotationMatrix. The fraction is taken
// from kZoomDuration, so mEndMovementTime must have been set to the start plus that duration, as
// Zoom and FlyToPlayerCorner do.
void cTQDie::MoveBetween(const cTime& now, bool scaleToo)
{
    const f32 duration = kZoomDuration.GetTimeSeconds();
    const f32 t = 1.0f - Remaining(mEndMovementTime, now) / duration;
    // Squaring makes the die start slowly and speed up. With 0.125 s of 0.25 s left, t is 0.5 and
    // s is 0.25, a quarter of the way.
    const f32 s = t * t;
    const cVector from = mRestoreMatrix.wa;
    const cVector to = mTargetRotationMatrix.wa;
    const f32 scale = scaleToo ? mStartScale + s * (mEndScale - mStartScale) : mEndScale;
    cMatrix m = Scale(scale) * Blend(mRestoreMatrix, mTargetRotationMatrix, s);
    m.SetTrans(from + (to - from) * s);
    SetEntityMatrix(m);
    if (mpEntity != nullptr)
    {
        mWorldMatrix = mpEntity->GetWorldMatrix();
        mPosition = mWorldMatrix.wa;
    }
}

// Advances one die by its state. The state changes here follow from time, distance or input; the
// other moves between states come from ThrowDie, Zoom, FlyToPlayerCorner and Fly. A die without an
// entity is skipped.
bool cTQDie::Update(const sTQSceneView& view, const cTime& now)
{
    if (mpEntity == nullptr)
        return true;
    cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
    if (mHighlightEffectIdx >= 0)
        board.UpdateDieSelectionEffectPos(mHighlightEffectIdx, CalcEffectMatrix(view));
    switch (mState)
    {
    case DIESTATE_WORLD:
        switch (mSubstate)
        {
        case Substate_WaitingForThrowAnimationToEnd:
            // The wait ends when the throw event has come, when no character animates the throw,
            // or when the fail-safe time has run out, so a lost event cannot hold the die for
            // ever.
            if (!mThrowDice && ThrowAwaitsItsEvent() &&
                !Reached(now, kThrowFailSafe + cTime::FromMs(kThrowFailSafeMs)))
                break;
            SetAvatarInput("DiceRoll", false);
            SetEntityMatrix(WithTranslation(Scale(mStartScale), mDieStartPosition));
            // The flight is timed from the end of the wait, not from ThrowDie.
            mEndMovementTime = now + mThrowDuration;
            GetSceneHud().SetPropertyDeedShown(false);
            GetSceneHud().CallRirFunctionNoArg("HidePropertyDeed");
            SetSubstate(Substate_ThrowingTowardScreen);
            break;
        case Substate_ThrowingTowardScreen:
            if (mAudioDie && mDieAudioState == Substate_NotRolling)
            {
                PlayAudio(kAudioDiceThrow);
                mDieAudioState = Substate_ThrowingTowardScreen;
            }
            if (!Reached(now, mEndMovementTime))
            {
                const f32 duration = mThrowDuration.GetTimeSeconds();
                // Here t is the share of time left, so s runs from 0 to 1. With 0.15 s of 0.3 s
                // left, s is 0.25. A zero duration gives t = 0 instead of a division by zero.
                const f32 t = duration > 0.0f ? Remaining(mEndMovementTime, now) / duration : 0.0f;
                const f32 s = (1.0f - t) * (1.0f - t);
                cVector p = mDieEndPosition * s + mDieStartPosition * (1.0f - s);
                // The arc is zero at both ends and reaches mMaximumArcHeight at s = 0.5. At s =
                // 0.25 it adds 4 * 0.25 * 0.75, or 0.75 of that height.
                p.y += mMaximumArcHeight * 4.0f * std::fabs(s * (1.0f - s));
                mRotateX += 0.1f;
                mRotateY += 1.0f;
                mRotateZ += 1.0f;
                const f32 scale = (1.0f - s) * mStartScale + s * mEndScale;
                SetEntityMatrix(WithTranslation(Scale(scale) * RotateX(mRotateX) * RotateY(mRotateY), p));
                break;
            }
            mRestoreMatrix = mWorldMatrix = mpEntity->GetWorldMatrix();
            mPosition = mWorldMatrix.wa;
            // A person has up to four seconds to stop the die, an AI player half a second. An
            // unknown player is treated as a person.
            mEndMovementTime = now + kMaxHumanTumbleDuration;
            mThrowerIsAI = false;
            {
                const cTQCGameState* state = board.GetGameState();
                const cTQPlayerState* player = state != nullptr ? state->GetPlayer(ActivePlayer()) : nullptr;
                if (player != nullptr && player->GetPlayerType() == ePT_AI)
                {
                    mEndMovementTime = now + kMaxAITumbleDuration;
                    mThrowerIsAI = true;
                }
            }
            mStartScale = mEndScale;
            // Both stop signals are cleared on entry; one left from an earlier roll would end this
            // tumble at once.
            mDiceStopped = false;
            board.SetDiceStoppedFlag(false);
            SetSubstate(Substate_TumblingOnScreen);
            break;
        case Substate_TumblingOnScreen:
        {
            if (mAudioDie && mDieAudioState == Substate_ThrowingTowardScreen)
            {
                PlayAudio(kAudioDiceSpin);
                mDieAudioState = Substate_TumblingOnScreen;
            }
            if (!mThrowerIsAI)
            {
                // Without an input manager or a controller for the owner no press can be read, and
                // the tumble ends by time or by the board's flag.
                const auto* input = Jx::Input::InputManManager::GetSingleton();
                const s32 controller =
                    input != nullptr ? input->GetControllerIndexFromPlayerIndex(static_cast<s32>(mOwner))
                                     : -1;
                if (controller >= 0)
                {
                    const Jx::Input::ControllerState& pad =
                        input->GetControllerState(static_cast<u32>(controller));
                    if (pad.mState[kAcceptSlot] != 0.0f && pad.mChangedOn[kAcceptSlot])
                        mDiceStopped = true;
                }
            }
            if (Reached(now, mEndMovementTime) || board.GetDiceStoppedFlag() || mDiceStopped)
            {
                StopTumbling(view, now);
                break;
            }
            // The spin sound needs the throwing state, so it is not played again in this tumble,
            // and the next throw finds the state it needs for its own sound.
            if (mDieAudioState == Substate_TumblingOnScreen)
                mDieAudioState = Substate_NotRolling;
            mPosition = mDieEndPosition;
            mRotateX += 0.1f;
            mRotateY += 1.0f;
            mRotateZ += 1.0f;
            SetEntityMatrix(
                WithTranslation(Scale(mEndScale) * RotateX(mRotateX) * RotateY(mRotateY), mPosition));
            break;
        }
        case Substate_FrozenOnScreen:
            if (!Reached(now, mEndMovementTime))
                break;
            if (!ActiveRolledDoubleOrTriple())
                SetAvatarInput("DiceStop", true);
            // The face becomes the public result only now, after the die has been held still on
            // screen.
            mResult = mInternalResult;
            mThrowDice = false;
            SetSubstate(Substate_NotRolling);
            break;
        case Substate_NotRolling:
            break;
        }
        break;
    case DIESTATE_ZOOMING:
    case DIESTATE_FLYING_TO_PLAYER_CORNER:
    {
        const bool flying = mState == DIESTATE_FLYING_TO_PLAYER_CORNER;
        if (Reached(now, mEndMovementTime))
        {
            // The target has no scale, and the selection state applies the scale to mRestoreMatrix
            // on each call. Keeping the entity's own matrix here would scale the die twice.
            mRestoreMatrix = mWorldMatrix = mTargetRotationMatrix;
            mPosition = mTarget;
            SetEntityMatrix(Scale(mEndScale) * mTargetRotationMatrix);
            if (flying)
                SetAvatarInput("DiceStop", false);
            SetState(flying ? DIESTATE_AT_CORNER : DIESTATE_SELECTION);
            break;
        }
        MoveBetween(now, flying);
        break;
    }
    case DIESTATE_SELECTION:
        SetEntityMatrix(Scale(mEndScale) * mRestoreMatrix);
        break;
    case DIESTATE_FLYING_TO_SIDE:
    {
        cVector toTarget = mTarget - mPosition;
        // The test is on the squared distance, so the die snaps to its target within about 1.41
        // units. As each step is one unit long, it cannot overshoot: from 3 units away it steps to
        // 2, then to 1, and the third call snaps.
        if (toTarget.Dot(toTarget) < 2.0f)
        {
            mPosition = mTarget;
            mStartScale = mEndScale;
            mRestoreMatrix = mTargetRotationMatrix;
            SetEntityMatrix(WithTranslation(Scale(mEndScale) * mTargetRotationMatrix, mTarget));
            SetState(DIESTATE_AT_CORNER_DEALING_TOKENS);
            break;
        }
        if (SafeNormalise(toTarget))
            mPosition += toTarget;
        mPosition.w = 1.0f;
        SetEntityMatrix(WithTranslation(Scale(mEndScale) * mRestoreMatrix, mPosition));
        break;
    }
    case DIESTATE_AT_CORNER:
    case DIESTATE_HIDDEN:
        break;
    case DIESTATE_ROTATE_TO_VALUE:
    case DIESTATE_AT_CORNER_DEALING_TOKENS:
    {
        // The place is worked out from the view on each call, so the die keeps its spot on screen
        // when the camera moves.
        mPosition = Get2DProjectionVector(view, kDieInternalRotatePos.x, kDieInternalRotatePos.y, 1.0f);
        mStartScale = 0.0625f;
        cMatrix face = GenerateCornerMatrix(mCornerResult);
        if (mState == DIESTATE_ROTATE_TO_VALUE)
        {
            // In this state mEndMovementTime is the moment the turn began, not its end; t goes
            // from 0 to 1 over 0.75 seconds.
            const f32 t = SecondsBetween(mEndMovementTime, now) / 0.75f;
            if (t > 1.0f)
            {
                SetState(DIESTATE_AT_CORNER_DEALING_TOKENS);
                break;
            }
            face = Blend(mRestoreMatrix, mTargetRotationMatrix, t < 0.0f ? 0.0f : t);
        }
        SetEntityMatrix(WithTranslation(Scale(mStartScale) * face * FacingMatrix(view), mPosition));
        break;
    }
    }
    return true;
}

// Turns a die in the selection state to the current view, using the face that Zoom stored in
// mResult. Other states keep the matrix they have.
void cTQDie::RenderUpdate(const sTQSceneView& view)
{
    if (mpEntity == nullptr || mState != DIESTATE_SELECTION)
        return;
    SetEntityMatrix(
        WithTranslation(Scale(mStartScale) * GenerateCornerMatrix(mResult) * FacingMatrix(view), mPosition));
}

void cTQDie::Zoom(s32 slot, const sTQSceneView& view, const cTime& now)
{
    // Only a die still in the world state may zoom, so a repeated call cannot restart the move.
    if (mpEntity == nullptr || mState != DIESTATE_WORLD)
        return;
    mResult = CalcResult();
    SetState(DIESTATE_ZOOMING);
    // Dice held by a character go to the same places their throw ended at, by index. Otherwise the
    // slot decides: slots 0, 1 and 2 give x = -150, -50 and 50.
    const iTQBoardEntities* entities = cTQGameSceneBoard::GetSingleton()->GetEntities();
    if (entities != nullptr && entities->DiceHeldByCharacter())
        mTarget =
            Get2DProjectionVector(view, -150.0f + 75.0f * static_cast<f32>(2 * (mIndex % 3) - 1), 0.0f, 1.0f);
    else
        mTarget =
            Get2DProjectionVector(view, kDieInternalSelectionViewParams.x + 100.0f * static_cast<f32>(slot),
                                  kDieInternalSelectionViewParams.y, 1.0f);
    mStartScale = 0.0625f;
    mRestoreMatrix = mpEntity->GetWorldMatrix();
    mEndMovementTime = now + kZoomDuration;
    mTargetRotationMatrix = WithTranslation(GenerateCornerMatrix(mResult) * TargetFacing(view), mTarget);
}

// Sends the die to its seat's corner from whatever state it is in. Corner 1 with slot 2 reads
// entry 5: x = -60, y = 140 on the narrow table.
void cTQDie::FlyToPlayerCorner(s32 corner, s32 slot, const sTQSceneView& view, const cTime& now)
{
    // The corner tables hold four seats of three dice.
    if (mpEntity == nullptr || corner < 0 || corner > 3 || slot < 0 || slot > 2)
        return;
    mPlayerCornerIndex = corner;
    const f32(&table)[12][2] = view.mAspect > 1.7f ? kDieInternalCornerPos_16_9 : kDieInternalCornerPos_4_3;
    const f32* entry = table[corner * 3 + slot];
    mTarget = Get2DProjectionVector(view, entry[0], entry[1], 1.0f);
    SetState(DIESTATE_FLYING_TO_PLAYER_CORNER);
    mCornerResult = CalcResult();
    const cVector d = mTarget - mPosition;
    mTargetLength = d.Dot(d);
    mRestoreMatrix = mpEntity->GetWorldMatrix();
    mEndMovementTime = now + kZoomDuration;
    mTargetRotationMatrix =
        WithTranslation(GenerateCornerMatrix(mCornerResult) * TargetFacing(view), mTarget);
    // With both scales equal, the scaling in MoveBetween leaves the size constant during this
    // flight.
    mStartScale = mEndScale = 0.0625f;
    StopHighlightEffect();
}

// Sets no end time: Update moves the die by distance until it reaches mTarget.
void cTQDie::Fly(s32 slot, const sTQSceneView& view)
{
    if (mpEntity == nullptr)
        return;
    mTarget = Get2DProjectionVector(view, kDieInternalSelectionViewParams.x + 100.0f * static_cast<f32>(slot),
                                    kDieInternalSelectionViewParams.y, 1.0f);
    mCornerResult = CalcResult();
    mRestoreMatrix = mpEntity->GetWorldMatrix();
    mTargetRotationMatrix =
        WithTranslation(GenerateCornerMatrix(mCornerResult) * TargetFacing(view), mTarget);
    SetState(DIESTATE_FLYING_TO_SIDE);
}

// Gives the earliest time at which Update can change the die's state, or false when nothing is
// pending and due is left untouched. It mirrors the switch in Update, so a new timed state there
// needs its case here too.
bool cTQDie::NextDue(const cTime& now, bool diceStopped, cTime& due) const
{
    if (mpEntity == nullptr)
        return false;
    switch (mState)
    {
    case DIESTATE_WORLD:
        switch (mSubstate)
        {
        case Substate_WaitingForThrowAnimationToEnd:
            due =
                mThrowDice || !ThrowAwaitsItsEvent() ? now : kThrowFailSafe + cTime::FromMs(kThrowFailSafeMs);
            return true;
        case Substate_TumblingOnScreen:
            // A person's press is read every frame; the stop ends any tumble.
            due = !mThrowerIsAI || diceStopped ? now : mEndMovementTime;
            return true;
        case Substate_ThrowingTowardScreen:
        case Substate_FrozenOnScreen:
            due = mEndMovementTime;
            return true;
        case Substate_NotRolling:
            return false;
        }
        return false;
    case DIESTATE_ZOOMING:
    case DIESTATE_FLYING_TO_PLAYER_CORNER:
        due = mEndMovementTime;
        return true;
    case DIESTATE_FLYING_TO_SIDE:
    // These states have no stored end time to report, so they ask to be updated at once.
    case DIESTATE_ROTATE_TO_VALUE:
        due = now;
        return true;
    default:
        return false;
    }
}

void cTQDie::Update(cTQDie* dice, u32 count, const sTQSceneView& view, const cTime& now)
{
    for (u32 i = 0; i < count; ++i)
        if (!dice[i].AtRest())
            static_cast<void>(dice[i].Update(view, now));
}

void cTQDie::RenderUpdate(cTQDie* dice, u32 count, const sTQSceneView& view)
{
    for (u32 i = 0; i < count; ++i)
        dice[i].RenderUpdate(view);
}

bool cTQDie::IsRolling(const cTQDie* dice, u32 count)
{
    for (u32 i = 0; i < count; ++i)
        if (dice[i].IsRolling())
            return true;
    return false;
}

// results must have room for count values; a die's value is written at its own index.
void cTQDie::GetResult(const cTQDie* dice, u32 count, s32* results)
{
    for (u32 i = 0; i < count; ++i)
        results[i] = dice[i].CalcResult();
}

// Dice take consecutive slots from firstSlot, in array order.
void cTQDie::Zoom(cTQDie* dice, const sTQSceneView& view, u32 count, s32 firstSlot, const cTime& now)
{
    for (u32 i = 0; i < count; ++i)
        dice[i].Zoom(firstSlot + static_cast<s32>(i), view, now);
}

void cTQDie::ShowIfNotUsed(cTQDie* dice, u32 count)
{
    for (u32 i = 0; i < count; ++i)
        if (dice[i].mState != DIESTATE_WORLD)
            dice[i].ShowDie();
}

void cTQDie::Hide(cTQDie* dice, u32 count)
{
    for (u32 i = 0; i < count; ++i)
        dice[i].HideDie();
}

// True if at least one die is in the state, so an empty set gives false.
bool cTQDie::IsStateSet(const cTQDie* dice, u32 count, eDieState state)
{
    for (u32 i = 0; i < count; ++i)
        if (dice[i].mState == state)
            return true;
    return false;
}

// An empty set gives true, the opposite of IsStateSet.
bool cTQDie::AreAllStatesSet(const cTQDie* dice, u32 count, eDieState state)
{
    for (u32 i = 0; i < count; ++i)
        if (dice[i].mState != state)
            return false;
    return true;
}

void cTQDie::DisplayDoublesEffect(cTQDie* dice, u32 count)
{
    for (u32 i = 0; i < count; ++i)
        if (dice[i].mpEntity != nullptr)
            dice[i].mpEntity->ApplyEffect("FXList_RollDoubles");
}

void cTQDie::DisplayTriplesEffect(cTQDie* dice, u32 count)
{
    for (u32 i = 0; i < count; ++i)
        if (dice[i].mpEntity != nullptr)
            dice[i].mpEntity->ApplyEffect("FXList_RollTriples");
}
