// The board scene as the rules engine sees it: the twelve dice (three a
// player), the scene events, the tokens, the camera, the avatars, sounds,
// achievements, game messages and the heads-up display.
//
// This is the scene without a picture. It keeps what the rules engine waits
// on and answers as the drawn scene would:
// - A die is thrown, waits for the thrower's throw animation (there is none, so
//   the 3000 ms fail-safe starts it), flies for 0.3 s, tumbles until the local
//   thrower presses accept (slot 14 of the seat's controller) or 4 s pass (0.5 s
//   for a computer thrower; a stop sent by the simulator ends it too), stays
//   frozen for 0.24 s and then rests with its face. Each throw draws three
//   RAND_DICE values and three tumbling angles from the non-critical stream; each
//   stop draws the face as Rand(RAND_DICE, 1, 7), die by die in die order. A roll
//   is reported (DiceRollFinished) once none of its dice rolls, but not while the
//   game state is INTRO_ROLLDICE_PROMPT.
// - A zoom or a fly to the corner takes 0.25 s.
// - A scene event goes to the one scene manager (m_Manager), whose actions this
//   scene's Update runs: the events that wait end in the next Update, and the
//   end of tile processing (event 20) then calls EndRound.
// - There is no heads-up display (HasHud answers false); everything else,
//   the entity messages among it, is only written to the scene log.
// Main thread only.
#pragma once

#include <cstring>

#include "foundation/core/cTime.h"
#include "game/Babble2Callback.h"
#include "rules/PresenterGameScene.h"

class cTQTile;

namespace Tenz
{

class cTQCGameState;
class cTQGameState;
class cTQPlayerState;
class iTQSceneCallbacks;

// What the rules engine tells the board scene just happened.
enum eTQEvent : s32
{
    eTQE_BeginGame = 0,
    eTQE_BeginRound = 1,
    eTQE_EndRound = 2,
    eTQE_ShowPodium = 3,
    eTQE_HighlightPlayer = 4,
    eTQE_ShowPlayerCardResult = 5,
    eTQE_HideCurrentCardResult = 6,
    eTQE_RollDice = 7,
    eTQE_AllDicePicked = 8,
    eTQE_BeginPlacingCounters = 9,
    eTQE_UnownedPropertyTransferred = 10,
    eTQE_PropertyTransferred = 11,
    eTQE_PropertiesTransferred = 12,
    eTQE_TenuraDestroyed = 13,
    eTQE_TenuraFormed = 14,
    eTQE_HouseOrHotelBuilt = 15,
    eTQE_TakeUnownedProperty = 16,
    eTQE_NoPropertiesToGiveAsRent = 17,
    eTQE_MoveMrTenz = 18,
    eTQE_BeginTileProcessing = 19,
    eTQE_EndTileProcessing = 20,
    eTQE_MoveToken = 21,
    eTQE_CommentaryTrigger = 22,
    eTQE_PlayerIDCommentaryTrigger = 23,
    eTQE_NumberCommentaryTrigger = 24,
    eTQE_StartAuction = 25,
    eTQE_FinishAuction = 26,
    eTQE_StartAccounts = 27,
    eTQE_StartTrading = 28,
    eTQE_Bankrupt = 29,
    eTQE_TolvaneChest = 30,
    eTQE_NumEvents = 31,
};

class cTQGameSceneManager final : public iTQPresenterGameScene, public Babble2Callback
{
public:
    // The scene events. The one manager (m_Manager) takes each event of the
    // rules engine: a camera change, a fade, a message, and for most a scene
    // action. An event that must hold the rules back raises the wait flag,
    // which the action lowers when it ends (EventEnded); once it is down, the
    // next Update reports the end of the event to the simulator where the
    // event needs a report (the start of the game, the host character's move,
    // the end of tile processing: EndRound). A wait that nothing would lower
    // (an action that finds no slot, or has nothing to show here) is lowered
    // at once. One flag: a second event while one waits takes its place.
    static cTQGameSceneManager m_Manager;

    iTQSceneCallbacks* m_pSimulator = nullptr;
    cTQGameState* m_pGameState = nullptr;
    cTQPlayerState* m_pEventPlayer = nullptr;
    eTQEvent m_eCurrentEvent = eTQE_NumEvents;
    Babble2Element* m_pBabblePauseElement = nullptr;
    bool m_bPausedForEvent = false;
    bool m_bAllowSpeechSkipping = false;

    // The simulator to report to and its game state (not owned).
    void Init(iTQSceneCallbacks* simulator, cTQGameState* gameState);
    // m_pEventPlayer keeps its value.
    void Deinit();
    // The board the events move the camera and clear the dice of (not
    // owned; none: nothing moves).
    void SetBoard(iTQPresenterGameScene* board) { m_pBoard = board; }
    // The main entry: flag1 is the property celebration's show-stamp flag,
    // flag2 the token move's backwards flag.
    void TriggerEvent(eTQEvent event, cTQPlayerState* player, cTQTile* tile, bool flag1, bool flag2);
    // The short form: only records the event, which the next Update clears
    // without a report.
    void TriggerEvent(eTQEvent event, s32 number, s32 data1, s32 data2);
    void WaitForEvent(eTQEvent event);
    // Lowers the wait flag whatever the event.
    void EventEnded(eTQEvent event);
    // Once a simulation frame, after the action manager's update.
    void Update();
    [[nodiscard]] bool IsBusy() const { return m_bPausedForEvent || m_pBabblePauseElement != nullptr; }
    void ShowingNonInGameScreen(bool showing) { (void)showing; }
    // Kept for a speech player; nothing calls them here.
    void BabbleQueued(Babble2Element* element, void* callState) override;
    void BabblePlayEnd(Babble2Element* element, void* callState) override;

    static constexpr u32 kThrowFailSafeMs = 3000;
    static constexpr u32 kThrowDurationMs = 300;
    static constexpr u32 kMaxHumanTumbleMs = 4000;
    static constexpr u32 kMaxAITumbleMs = 500;
    static constexpr u32 kFrozenOnScreenMs = 240;
    static constexpr u32 kZoomDurationMs = 250;
    static constexpr u32 kAcceptSlot = 14;

    cTQGameSceneManager() = default;
    ~cTQGameSceneManager() override;
    cTQGameSceneManager(const cTQGameSceneManager&) = delete;
    cTQGameSceneManager& operator=(const cTQGameSceneManager&) = delete;

    // The rules engine to call back and the game state read for the roll report
    // and the throwers (not owned).
    void Bind(iTQSceneCallbacks* callbacks, cTQCGameState* gameState);
    // One frame at game time nowMs: dice first, then the scene events. A frame
    // before the scene's next due time only notes the time: no die's time has
    // come, none tumbles for a person or after the stop, no roll can be
    // reported and no event waits.
    void Update(u32 nowMs)
    {
        m_Now = nowMs;
        m_bStepChanged = false;
        if (nowMs >= m_QuietUntil)
            Step(nowMs);
    }
    // The earliest game time at which an Update could change anything (see
    // rules/NextWork.h): at once after an Update that moved a die, reported a
    // roll or ended an event (the rules read them next), and while an event
    // waits or a scene action runs; otherwise the next due time, or kNoWork
    // with nothing due. A roll report held while the start
    // roll is prompted waits for the game's state, which only another
    // participant's step moves: it is no work of the scene's own until then.
    [[nodiscard]] u32 NextWork(u32 nowMs) const
    {
        if (m_bStepChanged)
            return nowMs;
        if (m_QuietUntil > nowMs)
            return m_QuietUntil;
        const u32 due = NextDueTime(true);
        return due <= nowMs ? nowMs : due;
    }
    // Told of every scene event before the scene takes it (the table counts
    // the squares the rules act on); none by default. Not owned.
    using EventWatch = void (*)(void* context, eTQSceneEvent event, s32 tile);
    void WatchEvents(EventWatch watch, void* context)
    {
        m_pEventWatch = watch;
        m_pEventWatchContext = context;
    }

    void StartDiceRoll(u32 player, s32 firstDie, s32 numDice) override;
    void SetDiceStopped(bool stopped) override
    {
        m_bDiceStopped = stopped;
        Refresh();
    }
    [[nodiscard]] eTQDieState GetDieState(s32 die) const override
    {
        return die >= 0 && die < kNumDice ? m_DieStates[die] : DIESTATE_NONE;
    }
    void ZoomDiceToCentre(u32 player, s32 firstDie, s32 numDice) override;
    void FlyDiceToCorner(u32 player, s32 firstDie, s32 numDice) override;
    void HideDice(s32 firstDie, s32 numDice) override;
    void ClearAllDice() override;

    void TriggerEvent(eTQSceneEvent event, u32 player, s32 tile, bool flag) override;
    // The events go to the one manager (m_Manager), with the player's state
    // and the square looked up; the rules wait while it is busy.
    [[nodiscard]] bool IsPausedForEvent() const override { return m_Manager.IsBusy(); }

    void PlaceToken(u32 player, s32 tile, bool inJailCell) override;
    void HideToken(u32 player) override;
    void SetOverheadCamera() override;
    void PlayAvatarAnimation(s32 player, const char* animation) override;
    void SetAvatarEmotion(u32 player, s32 emotion) override;
    void TriggerAudioEvent(s32 event) override;
    void StopPlayingAll(s32 soundObject) override;
    void TriggerAchievement(u32 player, s32 achievement) override;
    void ShowGameMessage(s32 id, const char* textKey, const char16_t* param0, const char16_t* param1,
                         const char16_t* param2) override;
    void ClearGameMessage() override;
    void ShowGamePopup(s32 id, const char* textKey, const char16_t* param) override;
    [[nodiscard]] bool HasHud() const override { return false; }
    void UpdateHud(u32, s32, s32) override {}
    void ShowDoubles(u32, s32) override {}
    void ShowStopDiceCallout(u32) override {}
    void ShowBonusDieDisplay(u32, s32) override {}
    void ShowDecisionTimer(u32, u32, bool) override {}
    // The board has no entities yet: their messages are logged.
    void SendSquareEntityMessage(s32 square, eTQEntityMessage message) override;
    void BroadcastEntityMessage(eTQEntityMessage message) override;
    // The game clock of the last Update (4000 ticks a second).
    [[nodiscard]] s64 GetGameTicks() const override { return cTime::MsToTicks(m_Now); }

    // The face a die rests with, 0 before it rests.
    [[nodiscard]] s32 GetDieResult(s32 die) const;
    [[nodiscard]] bool IsRolling() const { return m_NumRollingDice > 0; }
    // Every die's state at once, in die order.
    void GetDieStates(eTQDieState (&states)[kNumDice]) const
    {
        std::memcpy(states, m_DieStates, sizeof(m_DieStates));
    }

private:
    enum eSubstate : s32
    {
        eSub_NotRolling = 0,
        eSub_WaitingForThrow,
        eSub_Throwing,
        eSub_Tumbling,
        eSub_Frozen,
    };
    struct sDie
    {
        eSubstate mSubstate = eSub_NotRolling;
        s32 mOwner = -1;
        u32 mEndTime = 0;
        bool mThrowerIsAI = false;
        s32 mResult = -1;
    };

    [[nodiscard]] bool ValidRange(s32 firstDie, s32 numDice) const;
    // The frame's work: every moving die whose time has come, the roll report,
    // the event's end; then the next due time.
    void Step(u32 nowMs);
    // The first time at which a frame may find work, from the dice and events
    // as they stand (0: the next frame). holdPrompted: a roll report the game's
    // state holds is not due (a frame's step still looks at it every frame).
    [[nodiscard]] u32 NextDueTime(bool holdPrompted = false) const;
    // A call that changes the dice, the stop or the events works out the next
    // due time again.
    void Refresh() { m_QuietUntil = NextDueTime(); }
    void UpdateDie(s32 index, u32 nowMs);
    void CheckRollCompletion();
    // Whether a die's step can change it: it rolls, zooms or flies. A resting
    // or hidden die's step does nothing.
    [[nodiscard]] bool IsMoving(s32 index) const
    {
        return m_Dice[index].mSubstate != eSub_NotRolling || m_DieStates[index] == DIESTATE_ZOOMING ||
               m_DieStates[index] == DIESTATE_FLYING;
    }
    // Whether a moving die's step at nowMs would leave it as it is: its time
    // has not come, and it does not tumble for a person (whose press is read in
    // every step) or after the stop.
    [[nodiscard]] bool WaitsAt(const sDie& die, u32 nowMs) const
    {
        return nowMs < die.mEndTime &&
               (die.mSubstate != eSub_Tumbling || (die.mThrowerIsAI && !m_bDiceStopped));
    }
    // Keeps the moving mask in step with the dice of a range.
    void MarkMoving(s32 firstDie, s32 numDice);

    iTQSceneCallbacks* m_pCallbacks = nullptr;
    // The game state the dice read for the roll report and the throwers.
    cTQCGameState* m_pRollGameState = nullptr;
    sDie m_Dice[kNumDice];
    // Each die's state, kept apart from its roll so that all of them are read
    // at once.
    eTQDieState m_DieStates[kNumDice] = {};
    // A bit per die whose step can change it; the frame steps only those.
    u32 m_MovingDice = 0;
    s32 m_StartDie = 0;
    s32 m_NumRollingDice = 0;
    bool m_bDiceStopped = false;
    u32 m_Now = 0;
    // Frames before this game time find nothing to do (see Update).
    u32 m_QuietUntil = 0;
    // The last Update changed a die, a roll or an event.
    bool m_bStepChanged = false;
    EventWatch m_pEventWatch = nullptr;
    void* m_pEventWatchContext = nullptr;
    iTQPresenterGameScene* m_pBoard = nullptr;
};

// Which board "screen" is shown; the first switch to the overhead screen (1
// in the classic mode, 2 in quick-play) moves the board to the overhead
// camera, a screen already shown changes nothing.
class cTQGameSceneCamera
{
public:
    s32 m_eActiveGameMode = 0; // 0 classic, 1 quick-play
    u16 m_uCamIdx = 0;
    const char* m_pcCurCamName = nullptr;
    bool m_camera_zoomed_in = false;
    u32 m_eCurrentScreen = 0xFFFFFFFFu;
    bool m_MovingToTarget = false;
    f32 m_CurrentFOV = 0.0f;
    f32 m_TargetFOV = 0.0f;

    void Init(s32 mode);
    void SetBoard(iTQPresenterGameScene* board) { m_pBoard = board; }
    void SwitchToScreen(u32 screen);
    [[nodiscard]] bool GetCameraZoomSetting() const { return m_camera_zoomed_in; }
    void Deinit() {}
    void Update() {}
    void ChangeCamera(const char* name, bool flag, f32 time)
    {
        (void)name;
        (void)flag;
        (void)time;
    }

private:
    iTQPresenterGameScene* m_pBoard = nullptr;
};

extern cTQGameSceneCamera gTQGameSceneCamera;

} // namespace Tenz
