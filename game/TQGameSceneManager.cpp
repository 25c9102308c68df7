/*
 * Runs the board's dice as timed state machines and passes the rules engine's other scene calls on
 * to the event manager, the log, the audio and the achievements. Bind must come first, so that
 * finished rolls and events have someone to report to. A throw, zoom or flight gives a die an end
 * time and sets its bit in the moving mask; Step then advances the dice whose time has come,
 * reports a roll that has come to rest, and runs the scene actions and events. Calls that change
 * this state also recompute m_QuietUntil, the time before which Update skips Step altogether.
 */
#include "game/TQGameSceneManager.h"

#include <bit>

#include "foundation/core/SceneLog.h"
#include "foundation/loop/Clocks.h"
#include "foundation/services/RandomNumberManager.h"
#include "game/SceneAudio.h"
#include "game/TQAction.h"
#include "input/InputManManager.h"
#include "rules/TQSceneCallbacks.h"
#include "rules/state/RandomNumberChannelManager.h"
#include "rules/state/TQAchievementManager.h"
#include "rules/state/TQCGameState.h"

namespace Tenz
{

namespace
{
// Turns text into plain ASCII for a log line: each unit of 0x80 or more becomes '?', and null
// gives an empty string. The result points into the caller's buffer and lasts only as long as it
// does.
const char* Narrow(const char16_t* text, char (&out)[64])
{
    u32 n = 0;
    // Stops at 63 characters, which leaves the last of the 64 places for the terminator.
    for (; text != nullptr && text[n] != 0 && n + 1 < sizeof(out); ++n)
        out[n] = static_cast<char>(text[n] < 0x80 ? text[n] : '?');
    out[n] = '\0';
    return out;
}
} // namespace

void cTQGameSceneManager::Bind(iTQSceneCallbacks* callbacks, cTQCGameState* gameState)
{
    m_pCallbacks = callbacks;
    m_pRollGameState = gameState;
    // This scene is the board the one manager's events move, and it runs the
    // manager's actions.
    m_Manager.Init(callbacks, gameState);
    m_Manager.SetBoard(this);
    gTQGameSceneCamera.SetBoard(this);
}

cTQGameSceneManager::~cTQGameSceneManager()
{
    // Only the scene the manager still points to may undo the binding. If another scene was bound
    // later, the shared pointers belong to that one and must stay.
    if (this == &m_Manager || m_Manager.m_pBoard != this)
        return;
    // The running action is cancelled while the manager still has its simulator and board; only
    // then are these taken away.
    gTQActionManager.CancelCurrentAction();
    m_Manager.Deinit();
    m_Manager.SetBoard(nullptr);
    gTQGameSceneCamera.SetBoard(nullptr);
}

// Guards the calls that take a range of dice. With twelve dice, first 9 count 3 passes (9 + 3 =
// 12), while first 10 count 3 and any count of 0 are refused.
bool cTQGameSceneManager::ValidRange(s32 firstDie, s32 numDice) const
{
    return firstDie >= 0 && numDice > 0 && firstDie + numDice <= kNumDice;
}

// Recomputes each die's bit from its present state, so it both sets and clears bits and can be
// called again without harm. Call it after changing a die's substate or state, since Step visits
// only dice whose bit is set. Range 3, count 3 touches bits 3 to 5 and no others.
void cTQGameSceneManager::MarkMoving(s32 firstDie, s32 numDice)
{
    for (s32 i = firstDie; i < firstDie + numDice; ++i)
    {
        const u32 bit = 1u << i;
        m_MovingDice = IsMoving(i) ? (m_MovingDice | bit) : (m_MovingDice & ~bit);
    }
}

void cTQGameSceneManager::StartDiceRoll(u32 player, s32 firstDie, s32 numDice)
{
    // A refused roll returns before any random draw, so it leaves the dice channel where it was.
    if (!ValidRange(firstDie, numDice))
    {
        SceneLog::Write("scene dice-roll refused first %d count %d", static_cast<int>(firstDie),
                        static_cast<int>(numDice));
        return;
    }
    SceneLog::Write("scene dice-roll player %u first %d count %d", static_cast<unsigned>(player),
                    static_cast<int>(firstDie), static_cast<int>(numDice));
    RandomNumberManager* nonCritical = RandomNumberManager::GetSingleton();
    for (s32 i = firstDie; i < firstDie + numDice; ++i)
    {
        sDie& die = m_Dice[i];
        // Every simulator draws the same three values per throw, which keeps the
        // dice channel in step; the tumbling angles come from the local stream.
        for (int k = 0; k < 3; ++k)
            static_cast<void>(g_RandomNumberChannelManager.FRand(RAND_DICE));
        for (int k = 0; nonCritical != nullptr && k < 3; ++k)
            static_cast<void>(nonCritical->NonCriticalFRand());
        // The reset puts mResult back to -1 and drops the thrower's type, which is settled only
        // when the tumbling starts.
        die = sDie();
        m_DieStates[i] = DIESTATE_ROLLING;
        die.mSubstate = eSub_WaitingForThrow;
        die.mOwner = static_cast<s32>(player);
        die.mEndTime = m_Now + kThrowFailSafeMs;
    }
    MarkMoving(firstDie, numDice);
    // One roll is tracked at a time: a new one replaces the range that CheckRollCompletion
    // watches.
    m_StartDie = firstDie;
    m_NumRollingDice = numDice;
    Refresh();
}

// Moves one die on by at most one stage per call. Each new end time counts from the frame that
// noticed the old one, so late frames push the rest back. A die thrown at 0 and stepped exactly on
// time flies at 3000, tumbles at 3300, stops at 3800 for a computer thrower, and rests at 4040.
void cTQGameSceneManager::UpdateDie(s32 index, u32 nowMs)
{
    sDie& die = m_Dice[index];
    switch (die.mSubstate)
    {
    case eSub_WaitingForThrow:
        if (nowMs >= die.mEndTime)
        {
            die.mSubstate = eSub_Throwing;
            die.mEndTime = nowMs + kThrowDurationMs;
        }
        break;
    case eSub_Throwing:
        if (nowMs >= die.mEndTime)
        {
            // The type is read from the player active at this moment. If no player is found, the
            // die counts as a person's and gets the 4000 ms limit.
            const s32 active = m_pCallbacks != nullptr ? m_pCallbacks->GetActivePlayerID() : -1;
            const cTQPlayerState* player =
                m_pRollGameState != nullptr ? m_pRollGameState->GetPlayer(active) : nullptr;
            die.mThrowerIsAI = player != nullptr && player->GetPlayerType() == ePT_AI;
            die.mEndTime = nowMs + (die.mThrowerIsAI ? kMaxAITumbleMs : kMaxHumanTumbleMs);
            // Drops a stop that was set before the tumbling began, so that it cannot end this
            // throw at once.
            m_bDiceStopped = false;
            die.mSubstate = eSub_Tumbling;
        }
        break;
    case eSub_Tumbling:
    {
        bool pressed = false;
        if (!die.mThrowerIsAI)
        {
            const auto* input = Jx::Input::InputManManager::GetSingleton();
            // Without a controller for the owner no press can be seen, and the die ends by the
            // stop or its time limit.
            const s32 controller =
                input != nullptr ? input->GetControllerIndexFromPlayerIndex(die.mOwner) : -1;
            if (controller >= 0)
            {
                const Jx::Input::ControllerState& state =
                    input->GetControllerState(static_cast<u32>(controller));
                pressed = state.mState[kAcceptSlot] != 0.0f && state.mChangedOn[kAcceptSlot];
            }
        }
        if (nowMs < die.mEndTime && !m_bDiceStopped && !pressed)
            break;
        // Each die that sees this machine's press sends the stop itself.
        if (pressed && m_pCallbacks != nullptr)
            m_pCallbacks->SendDiceStopMessage(m_pCallbacks->GetActivePlayerID());
        // The face is drawn only now. Step visits the dice in ascending order, so dice stopping in
        // one frame take their draws in die order; changing that order would change who gets which
        // face.
        die.mResult = g_RandomNumberChannelManager.Rand(RAND_DICE, 1, 7);
        die.mSubstate = eSub_Frozen;
        die.mEndTime = nowMs + kFrozenOnScreenMs;
        break;
    }
    case eSub_Frozen:
        if (nowMs >= die.mEndTime)
        {
            die.mSubstate = eSub_NotRolling;
            // Only a die in this state is taken up by ZoomDiceToCentre.
            m_DieStates[index] = DIESTATE_WORLD;
        }
        break;
    case eSub_NotRolling:
    {
        // A resting die can still be zooming or flying, which reuses mEndTime. A zoom ends in the
        // selection state, a flight at the corner.
        eTQDieState& state = m_DieStates[index];
        if ((state == DIESTATE_ZOOMING || state == DIESTATE_FLYING) && nowMs >= die.mEndTime)
            state = state == DIESTATE_ZOOMING ? DIESTATE_SELECTION : DIESTATE_AT_CORNER;
        break;
    }
    }
}

// Reports the tracked roll once, when all of its dice have come to rest.
void cTQGameSceneManager::CheckRollCompletion()
{
    if (m_NumRollingDice <= 0)
        return;
    for (s32 i = m_StartDie; i < m_StartDie + m_NumRollingDice; ++i)
    {
        if (m_Dice[i].mSubstate != eSub_NotRolling)
            return;
    }
    // The count is kept here, so the same roll is looked at again in later steps and reported once
    // the state has moved on.
    if (m_pRollGameState != nullptr &&
        m_pRollGameState->GetCurrentState() == eTQCState::INTRO_ROLLDICE_PROMPT)
        return;
    s32 faces[3] = {};
    // The report holds at most three faces, taken from the start of the range.
    const s32 count = m_NumRollingDice < 3 ? m_NumRollingDice : 3;
    for (s32 i = 0; i < count; ++i)
        faces[i] = GetDieResult(m_StartDie + i);
    const s32 owner = m_Dice[m_StartDie].mOwner;
    // Cleared before the callback, so a roll started from inside it keeps its own count and this
    // one is not reported twice.
    m_NumRollingDice = 0;
    SceneLog::Write("scene dice-finished player %d faces %d %d %d", static_cast<int>(owner),
                    static_cast<int>(faces[0]), static_cast<int>(faces[1]),
                    static_cast<int>(count == 3 ? faces[2] : 0));
    if (m_pCallbacks != nullptr)
        m_pCallbacks->DiceRollFinished(owner, count, faces);
}

void cTQGameSceneManager::Step(u32 nowMs)
{
    // Die by die in die order, as every die's step would run; the mask is read
    // again for each die, since a step's calls may set other dice moving.
    for (u32 ahead = m_MovingDice; ahead != 0;)
    {
        const s32 i = std::countr_zero(ahead);
        // A die that is only waiting is skipped, which also keeps it from marking the step as
        // changed.
        if (!WaitsAt(m_Dice[i], nowMs))
        {
            const eSubstate substate = m_Dice[i].mSubstate;
            const eTQDieState state = m_DieStates[i];
            UpdateDie(i, nowMs);
            MarkMoving(i, 1);
            m_bStepChanged = m_bStepChanged || substate != m_Dice[i].mSubstate || state != m_DieStates[i];
        }
        // Takes the fresh mask without die i and those below it. With i = 2 and mask 10110, the
        // shifts leave 10000, so die 4 is next; die 1, if set moving meanwhile, waits for the next
        // step.
        ahead = m_MovingDice >> (i + 1) << (i + 1);
    }
    if (m_NumRollingDice > 0)
    {
        CheckRollCompletion();
        // A count of zero after the check means the roll has just been reported.
        m_bStepChanged = m_bStepChanged || m_NumRollingDice == 0;
    }
    // The scene actions, then the events' reports (an action that ends lowers
    // its event's wait before the manager looks).
    if (gTQActionManager.IsActive() || m_Manager.IsBusy() || m_Manager.m_eCurrentEvent != eTQE_NumEvents)
    {
        m_bStepChanged = true;
        gTQActionManager.Update(KESTRA::Clocks::GetActiveGameClock());
        m_Manager.Update();
    }
    // Comes last, because the dice, the report and the events above all affect the next due time.
    Refresh();
}

// Takes the earliest of the action, roll and dice times. Refresh calls it without holdPrompted, so
// a held report keeps Step running every frame, while NextWork passes true and does not count that
// report as work.
u32 cTQGameSceneManager::NextDueTime(bool holdPrompted) const
{
    if (m_Manager.IsBusy() || m_Manager.m_eCurrentEvent != eTQE_NumEvents)
        return 0;
    // The largest value stands for nothing due, so any real time replaces it in the comparisons
    // below.
    u32 actionsDue = ~0u;
    cTime actionTime;
    const cTime clock = KESTRA::Clocks::GetActiveGameClock();
    if (gTQActionManager.NextDue(clock, actionTime))
    {
        const s64 ahead = cTime::TicksToMs((actionTime - clock).m_Ticks);
        if (ahead <= 0)
            return 0;
        // Actions run on their own clock, so only the time remaining is taken from it and added to
        // the scene's time.
        actionsDue = m_Now + static_cast<u32>(ahead);
    }
    // A roll whose dice all rest is looked at every frame: its report may be
    // held while the start roll is prompted.
    if (m_NumRollingDice > 0)
    {
        bool rolling = false;
        for (s32 i = m_StartDie; i < m_StartDie + m_NumRollingDice && !rolling; ++i)
            rolling = m_Dice[i].mSubstate != eSub_NotRolling;
        const bool held = holdPrompted && m_pRollGameState != nullptr &&
                          m_pRollGameState->m_State == eTQCState::INTRO_ROLLDICE_PROMPT;
        if (!rolling && !held)
            return 0;
    }
    u32 due = actionsDue;
    // Each pass clears the lowest set bit: 1010 becomes 1000, then 0.
    for (u32 ahead = m_MovingDice; ahead != 0; ahead &= ahead - 1)
    {
        const sDie& die = m_Dice[std::countr_zero(ahead)];
        // A person's tumbling die reads the press every frame; the stop ends
        // any tumbling die.
        if (die.mSubstate == eSub_Tumbling && (!die.mThrowerIsAI || m_bDiceStopped))
            return 0;
        // With an action due at 3500 and dice at 3300 and 3240, the result is 3240.
        due = die.mEndTime < due ? die.mEndTime : due;
    }
    return due;
}

// Gives 0 for a bad index, a die never thrown, and one still rolling. A frozen die already has its
// face but does not show it here until it rests.
s32 cTQGameSceneManager::GetDieResult(s32 die) const
{
    if (die < 0 || die >= kNumDice || m_Dice[die].mSubstate != eSub_NotRolling || m_Dice[die].mResult < 0)
        return 0;
    return m_Dice[die].mResult;
}

void cTQGameSceneManager::ZoomDiceToCentre(u32 player, s32 firstDie, s32 numDice)
{
    if (!ValidRange(firstDie, numDice))
        return;
    SceneLog::Write("scene dice-zoom player %u", static_cast<unsigned>(player));
    for (s32 i = firstDie; i < firstDie + numDice; ++i)
    {
        // Dice in any other state, such as those already zoomed, are left alone.
        if (m_DieStates[i] != DIESTATE_WORLD)
            continue;
        m_DieStates[i] = DIESTATE_ZOOMING;
        m_Dice[i].mEndTime = m_Now + kZoomDurationMs;
    }
    // Resting dice have lost their bit, so without this Step would never end the zoom.
    MarkMoving(firstDie, numDice);
    Refresh();
}

void cTQGameSceneManager::FlyDiceToCorner(u32 player, s32 firstDie, s32 numDice)
{
    if (!ValidRange(firstDie, numDice))
        return;
    SceneLog::Write("scene dice-corner player %u", static_cast<unsigned>(player));
    for (s32 i = firstDie; i < firstDie + numDice; ++i)
    {
        // Any shown die that is not rolling may fly, even in mid-zoom, and its time starts afresh:
        // a zoom begun at 1000 and a flight begun at 1100 end together as a flight at 1350.
        if (m_Dice[i].mSubstate != eSub_NotRolling || m_DieStates[i] == DIESTATE_NONE)
            continue;
        m_DieStates[i] = DIESTATE_FLYING;
        m_Dice[i].mEndTime = m_Now + kZoomDurationMs;
    }
    MarkMoving(firstDie, numDice);
    Refresh();
}

void cTQGameSceneManager::HideDice(s32 firstDie, s32 numDice)
{
    if (!ValidRange(firstDie, numDice))
        return;
    // A hidden die stands still; a rolling one goes on.
    for (s32 i = firstDie; i < firstDie + numDice; ++i)
    {
        if (m_Dice[i].mSubstate == eSub_NotRolling)
        {
            // mResult is untouched, so GetDieResult still gives the face of a hidden die.
            m_DieStates[i] = DIESTATE_NONE;
            m_MovingDice &= ~(1u << i);
        }
    }
    Refresh();
}

void cTQGameSceneManager::ClearAllDice()
{
    // Dice still rolling are not cleared, so a roll under way is still reported.
    HideDice(0, kNumDice);
}

// Looks up the player's state and the square for the rules engine's ids and hands the event to the
// one manager. Without a bound game state, or for kNoTile, the manager gets null instead.
void cTQGameSceneManager::TriggerEvent(eTQSceneEvent event, u32 player, s32 tile, bool flag)
{
    if (m_pEventWatch != nullptr)
        m_pEventWatch(m_pEventWatchContext, event, tile);
    SceneLog::Write("scene event %d player %u tile %d flag %d", static_cast<int>(event),
                    static_cast<unsigned>(player), static_cast<int>(tile), flag ? 1 : 0);
    cTQPlayerState* state =
        m_pRollGameState != nullptr ? m_pRollGameState->GetPlayer(static_cast<s32>(player)) : nullptr;
    cTQTile* square =
        m_pRollGameState != nullptr && tile != kNoTile ? m_pRollGameState->GetTile(tile) : nullptr;
    // The cast relies on both enums using the same numbers, so they must be changed together.
    const auto full = static_cast<eTQEvent>(event);
    // The flag is the show-stamp flag of a property celebration, the backwards
    // flag of a token move.
    const bool showStamp = full == eTQE_UnownedPropertyTransferred || full == eTQE_PropertyTransferred ||
                           full == eTQE_TenuraDestroyed;
    // The single flag goes to at most one of the two: set on eTQE_MoveToken it arrives as false,
    // true, and on eTQE_PropertyTransferred as true, false.
    m_Manager.TriggerEvent(full, state, square, showStamp && flag, full == eTQE_MoveToken && flag);
    // Makes the next Update run Step, where the manager handles the event; otherwise it could lie
    // until some die's due time.
    m_QuietUntil = 0;
}

void cTQGameSceneManager::PlaceToken(u32 player, s32 tile, bool inJailCell)
{
    SceneLog::Write("scene token player %u tile %d%s", static_cast<unsigned>(player), static_cast<int>(tile),
                    inJailCell ? " jail-cell" : "");
}

void cTQGameSceneManager::HideToken(u32 player)
{
    SceneLog::Write("scene token-hidden player %u", static_cast<unsigned>(player));
}

void cTQGameSceneManager::SetOverheadCamera()
{
    SceneLog::Write("scene camera overhead");
}

void cTQGameSceneManager::PlayAvatarAnimation(s32 player, const char* animation)
{
    // A null name is logged as empty text, since a null pointer must not reach %s.
    SceneLog::Write("scene avatar %d %s", static_cast<int>(player), animation != nullptr ? animation : "");
}

void cTQGameSceneManager::SetAvatarEmotion(u32 player, s32 emotion)
{
    SceneLog::Write("scene emotion %u %d", static_cast<unsigned>(player), static_cast<int>(emotion));
}

void cTQGameSceneManager::TriggerAudioEvent(s32 event)
{
    SceneLog::Write("scene audio %d", static_cast<int>(event));
    (void)GetSceneAudio().TriggerAudioEvent(event, -1);
}

void cTQGameSceneManager::StopPlayingAll(s32 soundObject)
{
    GetSceneAudio().StopPlayingAll(static_cast<u32>(soundObject));
}

void cTQGameSceneManager::TriggerAchievement(u32 player, s32 achievement)
{
    // Written before the checks, so the log also shows requests that go no further.
    SceneLog::Write("scene achievement player %u %d", static_cast<unsigned>(player),
                    static_cast<int>(achievement));
    // Ids above 3 (and negative ones, read unsigned) are no player.
    if (achievement > 0 && player <= 3)
        gAchievementManager.TriggerAchievement(static_cast<s32>(player), static_cast<u32>(achievement),
                                               false);
}

void cTQGameSceneManager::ShowGameMessage(s32 id, const char* textKey, const char16_t* param0,
                                          const char16_t* param1, const char16_t* param2)
{
    // The texts are narrowed for the log alone.
    static constexpr char kLine[] = "scene message %d %s [%s,%s,%s]";
    // Skips the narrowing work when the log does not want this line.
    if (!SceneLog::Wants(kLine))
        return;
    // Three separate buffers, because all three narrowed texts must be alive in the same call.
    char a[64];
    char b[64];
    char c[64];
    SceneLog::WriteWanted(kLine, static_cast<int>(id), textKey != nullptr ? textKey : "", Narrow(param0, a),
                          Narrow(param1, b), Narrow(param2, c));
}

void cTQGameSceneManager::ClearGameMessage()
{
    SceneLog::Write("scene message-cleared");
}

void cTQGameSceneManager::ShowGamePopup(s32 id, const char* textKey, const char16_t* param)
{
    static constexpr char kLine[] = "scene popup %d %s [%s]";
    if (!SceneLog::Wants(kLine))
        return;
    char a[64];
    SceneLog::WriteWanted(kLine, static_cast<int>(id), textKey != nullptr ? textKey : "", Narrow(param, a));
}

} // namespace Tenz

namespace Tenz
{

// Leaves the due time alone, so a message does not wake a quiet scene.
void cTQGameSceneManager::SendSquareEntityMessage(s32 square, eTQEntityMessage message)
{
    SceneLog::Write("scene entity square %d message %d", static_cast<int>(square), static_cast<int>(message));
}

void cTQGameSceneManager::BroadcastEntityMessage(eTQEntityMessage message)
{
    SceneLog::Write("scene entity all message %d", static_cast<int>(message));
}

} // namespace Tenz
