// The board scene as the rules engine sees it (the presenter's scene entry):
// the twelve dice, the scene events, the tokens, the camera, the avatars,
// sounds, achievements, game messages and the heads-up display.
//
// The dice are the board's (cTQGameSceneBoard): a roll starts there, the
// board steps its dice, the scene actions and the scene events each frame and
// reports the roll once none of its dice rolls (not while the game state is
// INTRO_ROLLDICE_PROMPT). The dice's states read as the rules engine's: a
// hidden die or one without its entity is NONE, a rolling one ROLLING, a
// resting one WORLD, a die flying to its corner or to the side FLYING, one at
// its corner (also while dealing or turning to a value) AT_CORNER.
// There is no heads-up display here (HasHud answers false). An avatar
// animation goes to the board's avatars (player -1: the one on turn), a mood
// to the avatar of the player on turn; everything else, the entity messages
// among it, is only written to the scene log.
// Main thread only.
#pragma once

#include "foundation/core/cTime.h"
#include "rules/NextWork.h"
#include "rules/PresenterGameScene.h"
#include "rules/PresenterPropertyTag.h"

struct sTQDiceDue;

namespace Tenz
{

class cTQCGameState;
class iTQSceneCallbacks;

class cTQGameScene final : public iTQPresenterGameScene
{
public:
    static constexpr u32 kAcceptSlot = 14;

    cTQGameScene() = default;
    ~cTQGameScene() override;
    cTQGameScene(const cTQGameScene&) = delete;
    cTQGameScene& operator=(const cTQGameScene&) = delete;

    // The rules engine to call back and the game state read for the roll report
    // and the throwers (not owned); the scene becomes the board the scene's
    // events and camera move (the game's set-up starts the board and the
    // events on the simulator).
    void Bind(iTQSceneCallbacks* callbacks, cTQCGameState* gameState);
    // One frame at game time nowMs: the board's dice, actions and events. A
    // frame before the scene's next due time only notes the time: no die's
    // time has come, none tumbles for a person or after the stop, no roll can
    // be reported, no event waits and no tile has work (a building effect's
    // end has work in the first frame after it, which takes the time of the
    // frames before as one step). A board the program
    // draws is stepped every frame while a die moves on screen (its throw,
    // tumble, zoom or flight); an undrawn one, as the table's, only at the
    // due times, which NextWork and NextOwnWork answer.
    void Update(u32 nowMs);
    // The earliest game time at which an Update could change anything (see
    // rules/NextWork.h): the next due time of the dice, the events and the
    // scene actions, or kNoWork with nothing due. What an Update changes that
    // the rules read (the dice, the events' hold) is theirs to answer for: a
    // reader's own answer names the step that acts on it, and a roll's report
    // reaches the simulator through a call back. A roll report held while the
    // start roll is prompted waits for the game's state, which only another
    // participant's step moves: it is no work of the scene's own until then.
    // The go-to-jail animation, which the rules start and step, answers for
    // itself (it may have started after the scene's last look). A die whose
    // update then changes only the die, and the tiles' work, are left to
    // NextOwnWork.
    [[nodiscard]] u32 NextWork(u32 nowMs) const
    {
        const u32 jail = JailAnimationNextWork(nowMs);
        if (jail <= nowMs)
            return nowMs;
        u32 next = m_QuietUntil;
        if (m_QuietUntil <= nowMs || (m_OwnUntil != kNoWork && m_QuietUntil == m_OwnUntil))
        {
            const u32 due = NextDueTime(true, true);
            next = due <= nowMs ? nowMs : due;
        }
        return jail < next ? jail : next;
    }
    // The earliest game time at which an Update changes only the scene's own
    // dice (cTQDie::DueChangesOnlyItself) or its tiles (a rim that moves,
    // buildings behind the rules' levels, which the rules change outside the
    // scene's step, or a building effect's end: the tiles' look, which only
    // the scene reads): nothing in that frame's pass acts on it, and an
    // Update of the scene alone at that time (as passing over a frame gives
    // it) leaves everything as the whole pass would; kNoWork with none. The
    // participants that read the dice answer for them after.
    [[nodiscard]] u32 NextOwnWork(u32 nowMs) const
    {
        if (TilesDue(nowMs))
            return nowMs;
        const u32 tiles = TilesNextDue();
        const u32 own = m_OwnUntil < tiles ? m_OwnUntil : tiles;
        return own == kNoWork || own > nowMs ? own : nowMs;
    }
    // Told of every scene event before the scene takes it (the table counts
    // the squares the rules act on); none by default. Not owned.
    using EventWatch = void (*)(void* context, eTQEvent event, s32 tile);
    void WatchEvents(EventWatch watch, void* context)
    {
        m_pEventWatch = watch;
        m_pEventWatchContext = context;
    }

    void StartDiceRoll(u32 player, s32 firstDie, s32 numDice) override;
    void SetDiceStopped(bool stopped) override;
    [[nodiscard]] eTQDieState GetDieState(s32 die) const override;
    void ZoomDiceToCentre(u32 player, s32 firstDie, s32 numDice) override;
    void FlyDiceToCorner(u32 player, s32 firstDie, s32 numDice) override;
    void HideDice(s32 firstDie, s32 numDice) override;
    void ClearAllDice() override;

    void TriggerEvent(eTQEvent event, u32 player, s32 tile, bool flag) override;
    // The events go to the one manager (m_Manager), with the player's state
    // and the square looked up; the rules wait while it is busy.
    [[nodiscard]] bool IsPausedForEvent() const override;

    void PlaceToken(u32 player, s32 tile, bool inJailCell) override;
    void HideToken(u32 player) override;
    void SetOverheadCamera() override;
    [[nodiscard]] u32 GetTokenEntity(s32 tokenId) const override;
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
    void ShowDecisionTimer(u32, u32, bool) override {}
    // The board has no entities yet: their messages are logged.
    void SendSquareEntityMessage(s32 square, eTQEntityMessage message) override;
    void BroadcastEntityMessage(eTQEntityMessage message) override;
    // The game clock of the last Update (4000 ticks a second).
    [[nodiscard]] s64 GetGameTicks() const override { return cTime::MsToTicks(m_Now); }

    // The face a die rests with, 0 before it rests.
    [[nodiscard]] s32 GetDieResult(s32 die) const;
    [[nodiscard]] bool IsRolling() const;
    // Whether the roll's dice tumble until their person presses accept.
    [[nodiscard]] bool DiceWaitForPress() const;
    // Every die's state at once, in die order.
    void GetDieStates(eTQDieState (&states)[kNumDice]) const;

private:
    [[nodiscard]] static u32 JailAnimationNextWork(u32 nowMs);
    // A tile has work now that the last step could not foresee (the rules
    // built or sold since).
    [[nodiscard]] static bool TilesDue(u32 nowMs);
    // The tiles' next due time, rounded up to the whole millisecond whose
    // Update does the work (kNoWork: none).
    [[nodiscard]] static u32 TilesNextDue();
    // A due time in whole milliseconds as a game time: before 0 is 0, past
    // the count kNoWork - 1.
    [[nodiscard]] static u32 DueMs(s64 ms);
    [[nodiscard]] static bool ValidRange(s32 firstDie, s32 numDice)
    {
        return firstDie >= 0 && numDice > 0 && firstDie + numDice <= kNumDice;
    }
    // The frame's work: the board's step, then the next due time.
    void Step(u32 nowMs);
    // The first time at which a frame may find work, from the dice, events,
    // actions and tokens as they stand (0: the next frame); the tiles, which
    // answer for themselves (TilesDue, TilesNextDue), are left out.
    // holdPrompted: a roll report the game's
    // state holds is not due (a frame's step still looks at it every frame).
    // sharedDiceOnly: the dice whose update changes only themselves are left
    // out.
    // dice: the board's dice answers as they stand (none: asked here).
    [[nodiscard]] u32 NextDueTime(bool holdPrompted = false, bool sharedDiceOnly = false,
                                  const sTQDiceDue* dice = nullptr) const;
    // A call that changes the dice, the stop or the events works out the next
    // due time again (both from one look at the dice).
    void Refresh();
    // The earliest due time of the dice whose update then changes only
    // themselves (kNoWork: none), from the board's dice answers.
    [[nodiscard]] static u32 OwnDiceDue(const sTQDiceDue& dice);

    iTQSceneCallbacks* m_pCallbacks = nullptr;
    // The game state the dice read for the roll report and the throwers.
    cTQCGameState* m_pRollGameState = nullptr;
    u32 m_Now = 0;
    // Frames before this game time find nothing to do but the tiles' (see
    // Update).
    u32 m_QuietUntil = 0;
    // OwnDiceDue as of the last Refresh. Every call that can start a die's
    // throw or zoom refreshes; hiding the dice and the game's finish take dice
    // out of those states without one, so the kept time can only be early
    // (the scene then steps at it, as m_QuietUntil, kept the same way, makes
    // it), never late.
    u32 m_OwnUntil = kNoWork;
    EventWatch m_pEventWatch = nullptr;
    void* m_pEventWatchContext = nullptr;
};

// The rules' square tags are the board's scene tiles: a purchase switches the
// square's tag to the buyer (through the buyer's token) and turns the rim off,
// the bank taking a square back hides and destroys its tag; a tag's state is
// the tile's. Each call is written to the scene log.
class cTQGameScenePropertyTags final : public iTQPresenterPropertyTag
{
public:
    void Refresh(s32 property) override;
    void PurchaseProperty(s32 square, s32 player) override;
    void RemoveTagBanker(s32 square) override;
    [[nodiscard]] eTagState GetTagState(s32 square) const override;
};

} // namespace Tenz
