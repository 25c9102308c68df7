// The scene actions of a turn and around a game:
// - the token move (a scene event without a wait): the player's token is sent
//   to the destination square, and the action ends one second after the
//   token has arrived (at once for a player without a token);
// - the begin and the end of tile processing, each ending at the first
//   action-manager update after its start and then ending its event's wait;
// - the fly-by and the popup of the game module's fly-by and popup states;
// - the four-dice roll and the counters' dealing of the quick-play board, the
//   transition cut-scene and the end of the game, which the classic rules
//   never start.
// The property and celebration actions are in game/TQPropertyActions.h.
// Main thread only.
#pragma once

#include "foundation/core/cTime.h"
#include "game/TQAction.h"
#include "game/TQCameras.h"
#include "streaming/GlobalSlotManager.h"

class cTQGameSceneToken;
class cTQTile;

namespace Tenz
{

class cTQPlayerState;
enum eTQEvent : s32;

class cMoveTokenAction final : public cTQAction
{
public:
    // Game seconds a token may take before its move writes a "flow" line
    // (the move still waits for the token).
    static constexpr f32 kSlowMoveSeconds = 30.0f;

    cTQPlayerState* pPlayerState = nullptr;
    cTQTile* pTile = nullptr;
    bool m_bBackwards = false;
    cTQGameSceneToken* pToken = nullptr;

    void Init() override;
    void Update(const cTime& time) override;
    void Deinit() override;
    // While the token is on its way, only its arrival (the board's answer) or
    // the slow move's line changes anything.
    [[nodiscard]] bool NextUpdate(const cTime& now, cTime& due) const override;

private:
    // When the move becomes slow: kSlowMoveSeconds after its start.
    [[nodiscard]] cTime SlowLine() const;

    cTime m_StartTime;
    bool m_bSlowReported = false;
};

class cBeginTileProcessedAction final : public cTQAction
{
public:
    void Init() override { SetFinished(0.0f); }
    void Deinit() override;
};

class cEndTileProcessedAction final : public cTQAction
{
public:
    void Init() override { SetFinished(0.0f); }
    void Deinit() override;
};

class cFlyByAction final : public cTQAction
{
public:
    enum eState : s32
    {
        STARTING = 0,
        CAMERA_PAN = 1,
    };

    eState mState = STARTING;
    cTQOrbitCamera mOrbitCam;
    bool mAPressed = false;

    void Init() override;
    void Update(const cTime& time) override;
    void Trigger() override;
    void Deinit() override;
};

class cDebugPopupAction final : public cTQAction, public VOQ::cStreamCBs
{
public:
    void Init() override { SetFinished(3.0f); }
    void Deinit() override;
    void OnStreamLoaded(VOQ::StreamBufferId, void*, const char*) override {}
};

class cRollDiceAction final : public cTQAction
{
public:
    enum eState : s32
    {
        ROLLING = 0,
        ZOOMING = 1,
    };
    static constexpr u32 kNumDice = 4;

    eState mState = ROLLING;

    void Init() override;
    void Update(const cTime& time) override;
    void Deinit() override;
};

class cDealCountersAction final : public cTQAction
{
public:
    static constexpr f32 kBlendTime = 11.0f;
    static constexpr s32 kNumBoardCameras = 40;

    s32 mState = 0;
    cTQCustomCameraPath mCameraPath;
    cTQAnimatedCameraPath mAnimCam;

    void Init() override;
    void Trigger() override;
    void Deinit() override;
    void PlacingCounterCallBack(s32 square) { (void)square; }
};

class cTransitionCutsceneAction final : public cTQAction
{
public:
    enum eSpeechState : s32
    {
        SPEECH_INIT = 0,
        SPEECH_WAIT = 1,
        SPEECH_PLAYED = 2,
    };

    eTQEvent mEvent;
    cTQAnimatedCameraPath mAnimCam;
    SampleStart mWatchSampleStart;
    eSpeechState mSpeechState = SPEECH_INIT;
    s32 mSpeechTime = 0;
    // Raised by the screen wipe that ends the transition (nothing raises it
    // here, so a started transition would not end by itself).
    static inline bool mSwipeFinished = false;

    cTransitionCutsceneAction();
    void Init() override;
    void Update(const cTime& time) override;
    void Trigger() override;
    void Deinit() override;
    static bool TransitionComplete() { return mSwipeFinished; }
    static bool AnimationComplete();
};

class cEndGameAction final : public cTQAction
{
public:
    enum EndGameState : s32
    {
        ENDGAME_WAIT_FOR_BANKRUPTCY = 0,
        ENDGAME_WIPE_TO_START = 1,
        ENDGAME_SPEECH_INIT = 2,
        ENDGAME_SPEECH_WAIT = 3,
        ENDGAME_SPEECH_PLAYED = 4,
        ENDGAME_FADE_DOWN_TO_FLYBY = 5,
        ENDGAME_FADE_UP_TO_FLYBY = 6,
        ENDGAME_FLYBY = 7,
        ENDGAME_JOY_START = 8,
        ENDGAME_JOY_SPEECH_WAIT = 9,
        ENDGAME_JOY_ANIM_WAIT = 10,
        ENDGAME_WIPE_TO_PAYOFF = 11,
        ENDGAME_DONE = 12,
    };

    eTQEvent mEvent;
    cTQAnimatedCameraPath mAnimCam;
    SampleStart mWatchSampleStart;
    EndGameState mState = ENDGAME_WAIT_FOR_BANKRUPTCY;
    s32 mSpeechTime = 0;
    f32 mTargetTile = 0.0f;
    cTime mMoveStartTime;
    f32 mTimeTillNextTile = 0.0f;
    bool mSpeechPlayed = false;
    bool mHumanWinner = false;
    static inline bool mSwipeFinished = false;

    cEndGameAction();
    void Init() override;
    void Update(const cTime& time) override;
    void Trigger() override {}
    void Deinit() override;
    static bool AnimationComplete() { return cTransitionCutsceneAction::AnimationComplete(); }
};

extern cMoveTokenAction gMoveTokenAction;
extern cBeginTileProcessedAction gBeginTileProcessedAction;
extern cEndTileProcessedAction gEndTileProcessedAction;
extern cFlyByAction gFlyByAction;
extern cDebugPopupAction gDebugPopupAction;
extern cRollDiceAction gRollDiceAction;
extern cDealCountersAction gDealCountersAction;
extern cTransitionCutsceneAction gTransitionCutsceneAction;
extern cEndGameAction gEndGameAction;

} // namespace Tenz
