/*
 * Plays the scene's side of a turn, of the quick-play opening and of the game's end. Init starts a
 * movement or a wait, Update or Trigger notices its end and calls SetFinished, and Deinit reports
 * the result. The report goes to the scene manager as an ended event, to the scene callbacks or
 * the simulator, or to Tenura as a state change or a quit. The actions are global objects that are
 * started again and again, so Init has to put back what an earlier run left behind.
 */
#include "game/TQTurnActions.h"

#include "foundation/core/Trace.h"
#include "foundation/loop/Clocks.h"
#include "game/TQGameSceneBoard.h"
#include "game/TQGameSceneEvents.h"
#include "game/TQTicks.h"
#include "game/Tenura.h"
#include "input/frontend_screen_implementation/FadeScreen.h"
#include "rules/Simulator.h"
#include "rules/TQSceneCallbacks.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TQTile.h"

namespace Tenz
{

cMoveTokenAction gMoveTokenAction;
cBeginTileProcessedAction gBeginTileProcessedAction;
cEndTileProcessedAction gEndTileProcessedAction;
cFlyByAction gFlyByAction;
cDebugPopupAction gDebugPopupAction;
cRollDiceAction gRollDiceAction;
cDealCountersAction gDealCountersAction;
cTransitionCutsceneAction gTransitionCutsceneAction;
cEndGameAction gEndGameAction;

namespace
{
cTQGameSceneBoard& Board()
{
    return *cTQGameSceneBoard::GetSingleton();
}

void EndEvent(eTQEvent event)
{
    cTQGameSceneManager::m_Manager.EventEnded(event);
}

f32 SecondsSince(const cTime& now, const cTime& since)
{
    return now.GetTimeDiffSeconds(since);
}
} // namespace

// ---- The token move

void cMoveTokenAction::Init()
{
    // Looked up anew at each start. The pointer doubles as the sign that a move is under way:
    // Update and NextUpdate do nothing while it is null.
    pToken = pPlayerState != nullptr ? Board().GetToken(pPlayerState->GetTokenID()) : nullptr;
    m_StartTime = KESTRA::Clocks::GetActiveGameClock();
    m_bSlowReported = false;
    // A token that is not there, or has no entity to carry it, has nothing
    // to wait for: the move ends at once.
    if (pToken != nullptr && pTile != nullptr && pToken->GetSceneEntity() != nullptr)
        pToken->Move(pTile->GetTileID(), m_bBackwards);
    else
    {
        // The token may exist while the tile or its entity is missing; clearing the pointer keeps
        // Update from waiting for a move that was not started.
        pToken = nullptr;
        SetFinished(0.0f);
    }
    Board().DeactivateCounterPlanMarkers();
}

void cMoveTokenAction::Update(const cTime& time)
{
    if (pToken == nullptr)
        return;
    if (pToken->IsAtTarget())
    {
        SetFinished(1.0f);
        // With the pointer cleared, the updates during the closing second do not call SetFinished
        // again.
        pToken = nullptr;
        return;
    }
    if (!m_bSlowReported && HasCome(SlowLine(), time))
    {
        // The flag limits the line to one per move; the move itself goes on.
        m_bSlowReported = true;
        Trace::Line(Trace::kFlow, "board: token %d has not arrived after %.0f s: its script keeps it moving",
                    static_cast<int>(pToken->m_TokenId), static_cast<double>(kSlowMoveSeconds));
    }
}

// Answers when Update next has work. For a move begun at second 100 that is second 130 while the
// token travels, and now once it has arrived. False, with due left untouched, means there is no
// time to wait for: no token, or the slow line is already written.
bool cMoveTokenAction::NextUpdate(const cTime& now, cTime& due) const
{
    if (pToken == nullptr)
        return false;
    if (pToken->IsAtTarget())
    {
        due = now;
        return true;
    }
    if (m_bSlowReported)
        return false;
    due = SlowLine();
    return true;
}

cTime cMoveTokenAction::SlowLine() const
{
    // The sum may wrap with the tick count; HasCome compares by difference, so the line still
    // falls due at the right time.
    return m_StartTime + cTime(static_cast<u32>(kSlowMoveSeconds * static_cast<f32>(cTime::kTicksPerSecond)));
}

void cMoveTokenAction::Deinit()
{
    EndEvent(eTQE_MoveToken);
}

// ---- Tile processing

void cBeginTileProcessedAction::Deinit()
{
    EndEvent(eTQE_BeginTileProcessing);
}

void cEndTileProcessedAction::Deinit()
{
    EndEvent(eTQE_EndTileProcessing);
}

// ---- The fly-by and the popup

void cFlyByAction::Init()
{
    FE::gFadeScreen.Fade(0.0f, 500);
    mState = STARTING;
    mAPressed = false;
}

void cFlyByAction::Update(const cTime& time)
{
    (void)time;
    // The fade and its trigger are started once, on the first Update; without this test each
    // further update would start them again.
    if (mAPressed)
        return;
    FE::gFadeScreen.Fade(1.0f, 500);
    SetTrigger(FadeCallBack);
    mAPressed = true;
}

void cFlyByAction::Trigger()
{
    // Runs when FadeCallBack lets the trigger through; the orbit camera is stopped while the last
    // half second runs out.
    SetFinished(0.5f);
    mOrbitCam.mStop = true;
}

void cFlyByAction::Deinit()
{
    Tenura::GetSingleton()->SetState(Tenura::IN_GAME);
    mAPressed = false;
}

void cDebugPopupAction::Deinit()
{
    Tenura::GetSingleton()->QuitGame();
}

// ---- The quick-play board's four dice and counters

void cRollDiceAction::Init()
{
    cTQGameSceneBoard& board = Board();
    for (u32 i = 0; i < kNumDice; ++i)
    {
        cTQDie& die = board.GetDie(i);
        // Each die starts two units further along x and z than the one before: die 0 at (24, 15,
        // -30), die 3 at (30, 15, -24).
        const f32 step = 2.0f * static_cast<f32>(i);
        die.SetOwner(i);
        die.SetPosition(cVector(24.0f + step, 15.0f, -30.0f + step, 1.0f));
        die.ThrowDie(static_cast<s32>(i), board.GetView(), cVector(0.0f, 0.0f, 0.0f));
        die.ShowDie();
    }
    mState = ROLLING;
}

void cRollDiceAction::Update(const cTime& time)
{
    (void)time;
    cTQGameSceneBoard& board = Board();
    cTQDie* dice = &board.GetDie(0);
    switch (mState)
    {
    case ROLLING:
        if (cTQDie::IsRolling(dice, kNumDice))
            return;
        // Leaving ROLLING in the same step makes the zoom start just once.
        cTQDie::Zoom(dice, board.GetView(), kNumDice, 0, board.GetNow());
        mState = ZOOMING;
        return;
    case ZOOMING:
        if (cTQDie::AreAllStatesSet(dice, kNumDice, cTQDie::DIESTATE_SELECTION))
            SetFinished(0.0f);
        return;
    }
}

void cRollDiceAction::Deinit()
{
    s32 results[kNumDice] = {};
    // The array has one entry per die, in die order, which is the order the callback receives.
    cTQDie::GetResult(&Board().GetDie(0), kNumDice, results);
    if (iTQSceneCallbacks* callbacks = Board().GetSceneCallbacks())
        callbacks->DiceRollFinished(0, static_cast<s32>(kNumDice), results);
}

void cDealCountersAction::Init()
{
    mState = 0;
    // Trigger appends the forty board cameras, so without this a second deal would play the old
    // path as well.
    mCameraPath.Clear();
    SetTrigger(CameraWaitCallback);
}

void cDealCountersAction::Trigger()
{
    // Trigger runs twice: the first call builds the path and waits for the camera again, the
    // second finds mState 1 and finishes.
    if (mState != 0)
    {
        SetFinished(1.0f);
        return;
    }
    mCameraPath.mBlendTime = kBlendTime;
    for (s32 i = 0; i < kNumBoardCameras; ++i)
        mCameraPath.AddCamera(Board().GetMrTenzCameraName(i));
    mState = 1;
    SetTrigger(CameraWaitCallback);
}

void cDealCountersAction::Deinit()
{
    if (cTQCSimulator* simulator = Tenura::GetSingleton()->GetSimulator())
        simulator->DealCountersFinished(-1);
}

// ---- The transition cut-scene and the end of the game

cTransitionCutsceneAction::cTransitionCutsceneAction() : mEvent(eTQE_StartAuction) {}

void cTransitionCutsceneAction::Init()
{
    // The flag is static and outlives a run; left true, it would satisfy TransitionComplete at
    // once in the next one.
    mSwipeFinished = false;
    mSpeechState = SPEECH_INIT;
}

void cTransitionCutsceneAction::Update(const cTime& time)
{
    (void)time;
    switch (mSpeechState)
    {
    case SPEECH_INIT:
        SetTrigger(AnimationComplete);
        mSpeechState = SPEECH_WAIT;
        return;
    case SPEECH_WAIT:
        if (mWatchSampleStart.IsReady)
            mSpeechState = SPEECH_PLAYED;
        return;
    case SPEECH_PLAYED:
        return;
    }
}

void cTransitionCutsceneAction::Trigger()
{
    // The second of two waits: the camera has come to rest, and now the finish itself depends on
    // the wipe. The speech states have no part in it.
    SetFinished(TransitionComplete);
}

bool cTransitionCutsceneAction::AnimationComplete()
{
    // The players have no avatars here: only the camera is waited for.
    return CameraWaitCallback();
}

void cTransitionCutsceneAction::Deinit()
{
    EndEvent(mEvent);
}

cEndGameAction::cEndGameAction() : mEvent(eTQE_Bankrupt) {}

void cEndGameAction::Init()
{
    // mHumanWinner and mTargetTile are not reset here, so values set before the start are kept.
    mSwipeFinished = false;
    mState = ENDGAME_WAIT_FOR_BANKRUPTCY;
    mSpeechPlayed = false;
}

void cEndGameAction::Update(const cTime& time)
{
    // A call takes at most one step. After the wipe a human winner goes on to the speech states,
    // another winner to the joy states, which end in GAME_OVER.
    switch (mState)
    {
    case ENDGAME_WIPE_TO_START:
        if (mSwipeFinished)
            mState = mHumanWinner ? ENDGAME_SPEECH_INIT : ENDGAME_JOY_START;
        return;
    case ENDGAME_SPEECH_WAIT:
        if (mWatchSampleStart.IsReady)
            mState = ENDGAME_SPEECH_PLAYED;
        return;
    case ENDGAME_SPEECH_PLAYED:
        if (!AnimationComplete())
            return;
        FE::gFadeScreen.Fade(1.0f, 1000);
        // This time is the stopwatch shared by the timed states, so a step into one of them has to
        // restart it. Here it gives the fade its full second.
        mMoveStartTime = time;
        mState = ENDGAME_FADE_DOWN_TO_FLYBY;
        return;
    case ENDGAME_FADE_DOWN_TO_FLYBY:
    {
        if (SecondsSince(time, mMoveStartTime) <= 1.0f)
            return;
        // The fly-by's path plays at twice the animation's speed.
        cTQAnimatedCameraPath::StartingData start;
        start.PlayBackSpeed = 2.0f;
        mAnimCam.Build("endgame_flyby_cam.anim", start);
        FE::gFadeScreen.Fade(0.0f, 500);
        mMoveStartTime = time;
        mState = ENDGAME_FADE_UP_TO_FLYBY;
        return;
    }
    case ENDGAME_FADE_UP_TO_FLYBY:
        if (SecondsSince(time, mMoveStartTime) <= 0.25f)
            return;
        Board().TriggerEndFireWorks();
        mMoveStartTime = time;
        // A wait of zero lets the first step come as soon as the clock has moved on.
        mTimeTillNextTile = 0.0f;
        mState = ENDGAME_FLYBY;
        return;
    case ENDGAME_FLYBY:
        // quirk: a target tile of 0 (the start) never moves on.
        if (mTargetTile > 0.0f && mTargetTile < 40.0f &&
            SecondsSince(time, mMoveStartTime) > mTimeTillNextTile)
        {
            // Neither the stopwatch nor the wait changes here, so progress goes by updates, not
            // seconds: from tile 1 it takes about 95 updates to reach 20 and 195 to reach 40.
            mTargetTile += 0.2f;
            if (mTargetTile > 20.0f)
                mSpeechPlayed = true;
        }
        return;
    case ENDGAME_JOY_START:
        mMoveStartTime = time;
        mTimeTillNextTile = 1.0f;
        mState = ENDGAME_JOY_SPEECH_WAIT;
        return;
    case ENDGAME_JOY_SPEECH_WAIT:
        if (SecondsSince(time, mMoveStartTime) > mTimeTillNextTile)
            mState = ENDGAME_JOY_ANIM_WAIT;
        return;
    case ENDGAME_JOY_ANIM_WAIT:
        if (!AnimationComplete())
            return;
        Tenura::GetSingleton()->SetState(Tenura::GAME_OVER);
        SetFinished(0.0f);
        return;
    default:
        return;
    }
}

void cEndGameAction::Deinit()
{
    EndEvent(mEvent);
}

} // namespace Tenz
