/*
 * Carries scene commands from the game rules to the board singleton, the event manager, the
 * camera, audio and achievements, writing many of them to the scene log. Update passes the time on
 * but runs a full board step only when work is due; the time of that work is cached in
 * m_QuietUntil. Dice commands recompute the cache through Refresh, and TriggerEvent zeroes it to
 * force the next step. The dice queries translate each die's internal state into the coarser one
 * the presenter knows. The property tag class at the end keeps a square's ownership tag and its
 * group's rims in line with the rules' game state.
 */
#include "game/TQGameScene.h"

#include "foundation/core/SceneLog.h"
#include "foundation/loop/Clocks.h"
#include "game/BoardView.h"
#include "game/SceneAudio.h"
#include "game/TQAction.h"
#include "game/TQGameSceneBoard.h"
#include "game/TQGameSceneEvents.h"
#include "rules/TQSceneCallbacks.h"
#include "rules/state/TQAchievementManager.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPropertyTile.h"
#include "rules/state/TQTenura.h"

namespace Tenz
{

namespace
{
// Writes at most 63 characters and a terminator into the caller's buffer and returns that buffer,
// so the text lives only as long as it does. A null text gives an empty string. Each UTF-16 unit
// from 0x80 up becomes '?', so a character stored as a surrogate pair shows as two.
const char* Narrow(const char16_t* text, char (&out)[64])
{
    u32 n = 0;
    for (; text != nullptr && text[n] != 0 && n + 1 < sizeof(out); ++n)
        out[n] = static_cast<char>(text[n] < 0x80 ? text[n] : '?');
    out[n] = '\0';
    return out;
}

// Dereferenced without a test, so the board singleton must exist whenever a scene method is
// called, the destructor of the bound scene included.
cTQGameSceneBoard& Board()
{
    return *cTQGameSceneBoard::GetSingleton();
}

// Two enums share enumerator names here: the cTQDie:: ones are the die's own states, the
// unqualified ones are the presenter's. A die without an entity, or whose entity is out of the
// world, reads as DIESTATE_NONE before its state is looked at.
eTQDieState PresenterState(const cTQDie& die)
{
    if (die.IsOff())
        return DIESTATE_NONE;
    switch (die.GetState())
    {
    case cTQDie::DIESTATE_WORLD:
        // The die's one world state covers both the throw and the rest after it. Splitting it here
        // lets callers take DIESTATE_WORLD to mean a die that lies still.
        return die.IsRolling() ? DIESTATE_ROLLING : DIESTATE_WORLD;
    case cTQDie::DIESTATE_ZOOMING:
        return DIESTATE_ZOOMING;
    case cTQDie::DIESTATE_SELECTION:
        return DIESTATE_SELECTION;
    case cTQDie::DIESTATE_FLYING_TO_SIDE:
    case cTQDie::DIESTATE_FLYING_TO_PLAYER_CORNER:
        return DIESTATE_FLYING;
    case cTQDie::DIESTATE_AT_CORNER:
    case cTQDie::DIESTATE_AT_CORNER_DEALING_TOKENS:
    // Dealing tokens and turning to the value also count as being at the corner, so the presenter
    // sees no change between these three.
    case cTQDie::DIESTATE_ROTATE_TO_VALUE:
        return DIESTATE_AT_CORNER;
    case cTQDie::DIESTATE_HIDDEN:
        return DIESTATE_NONE;
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new die state is left out.
    return DIESTATE_NONE;
}
} // namespace

u32 cTQGameScene::JailAnimationNextWork(u32 nowMs)
{
    return Board().JailAnimationNextWork(nowMs);
}

bool cTQGameScene::TilesDue(u32 nowMs)
{
    return Board().TilesDue(cTime::FromMs(nowMs));
}

u32 cTQGameScene::TilesNextDue()
{
    cTime due;
    // For example, work due one tick past 500 ms is answered as 501. Answering 500 would name a
    // time at which TilesDue still finds nothing.
    if (!Board().NextTilesDue(due))
        return kNoWork;
    // Rounded up: a building effect ends a tick past a whole millisecond, and
    // TilesDue finds it in the first Update at or after the end.
    return DueMs(cTime::TicksToMs(static_cast<s64>(due.m_Ticks) + cTime::kTicksPerMs - 1));
}

// Clamps a signed time into the u32 range below kNoWork. Past times become 0, and times at or
// beyond kNoWork become kNoWork - 1, so real work is never mistaken for none.
u32 cTQGameScene::DueMs(s64 ms)
{
    return ms <= 0 ? 0 : static_cast<u32>(ms < static_cast<s64>(kNoWork) ? ms : kNoWork - 1);
}

void cTQGameScene::Bind(iTQSceneCallbacks* callbacks, cTQCGameState* gameState)
{
    m_pCallbacks = callbacks;
    m_pRollGameState = gameState;
    // This scene is the board the one manager's events move, and the board
    // runs the manager's actions. The board and the manager are started by
    // the game's set-up.
    cTQGameSceneManager::m_Manager.SetBoard(this);
    gTQGameSceneCamera.SetBoard(this);
    // Fills m_QuietUntil and m_OwnUntil for the newly bound state, so the first Update already
    // compares against real due times.
    Refresh();
}

cTQGameScene::~cTQGameScene()
{
    // The manager, the action queue and the camera are shared. If another scene has been bound
    // since, they belong to that one and must not be torn down here.
    if (cTQGameSceneManager::m_Manager.GetBoard() != this)
        return;
    // The action is cancelled while the manager still has its board. Afterwards both board
    // pointers are cleared, since they would otherwise point at a destroyed scene.
    gTQActionManager.CancelCurrentAction();
    cTQGameSceneManager::m_Manager.Deinit();
    cTQGameSceneManager::m_Manager.SetBoard(nullptr);
    gTQGameSceneCamera.SetBoard(nullptr);
    Board().FinishGame();
}

// Both clocks are set even in a frame that skips the step: commands arriving between steps start
// their zooms and flights from m_Now, and a stale value would start them in the past.
void cTQGameScene::Update(u32 nowMs)
{
    m_Now = nowMs;
    Board().SetNow(cTime::FromMs(nowMs));
    // A die moving on screen is drawn at every step of its way.
    if (nowMs >= m_QuietUntil || TilesDue(nowMs) || (Board().IsDrawn() && Board().DiceMoveOnScreen()))
        Step(nowMs);
}

void cTQGameScene::Step(u32 nowMs)
{
    Board().Step(cTime::FromMs(nowMs));
    Refresh();
}

// Must follow any change to the dice. Otherwise m_QuietUntil keeps the old due time and Update may
// sleep through the new work. One DiceDue answer serves both values, so they describe the same
// moment.
void cTQGameScene::Refresh()
{
    const sTQDiceDue dice = Board().DiceDue();
    m_QuietUntil = NextDueTime(false, false, &dice);
    m_OwnUntil = OwnDiceDue(dice);
}

u32 cTQGameScene::OwnDiceDue(const sTQDiceDue& dice)
{
    return dice.own ? DueMs(cTime::TicksToMs(dice.ownAt.m_Ticks)) : kNoWork;
}

// Answers the earliest time in scene milliseconds at which a step has work: 0 means at once, and
// all bits set means nothing is waiting. The sources that need a look at every frame return 0
// directly; the timed ones are reduced to their minimum.
u32 cTQGameScene::NextDueTime(bool holdPrompted, bool sharedDiceOnly, const sTQDiceDue* dice) const
{
    // Assumes m_Now follows the game clock, as the board module's update gives it the scene.
    // The manager reports an event that has ended at its next update; a wait
    // for an event ends only in an action's step (answered below), a wait for
    // speech is looked at every frame.
    const cTQGameSceneManager& manager = cTQGameSceneManager::m_Manager;
    // Speech being waited for, or a current event that does not pause the game, has no end time to
    // predict, so the scene must step at every frame.
    if (manager.m_pBabblePauseElement != nullptr ||
        (!manager.m_bPausedForEvent && manager.m_eCurrentEvent != eTQE_NumEvents))
        return 0;
    u32 due = ~0u;
    cTime actionTime;
    const cTime clock = KESTRA::Clocks::GetActiveGameClock();
    if (gTQActionManager.NextDue(clock, actionTime))
    {
        // The action's time is on the game clock, so only its distance is used and added to m_Now.
        // With m_Now at 1000 and an action 250 ms ahead, due becomes 1250. Less than a whole
        // millisecond ahead counts as now.
        const s64 ahead = cTime::TicksToMs((actionTime - clock).m_Ticks);
        if (ahead <= 0)
            return 0;
        due = m_Now + static_cast<u32>(ahead);
    }
    // A roll whose dice all rest is looked at every frame: its report may be
    // held while the start roll is prompted.
    if (Board().RollWaitsForReport())
    {
        // The report is held only if the caller asks for it and the rules stand at the start
        // roll's prompt. Refresh passes false, so the scene's own stepping never holds it.
        const bool held = holdPrompted && m_pRollGameState != nullptr &&
                          m_pRollGameState->m_State == eTQCState::INTRO_ROLLDICE_PROMPT;
        if (!held)
            return 0;
    }
    cTime diceDue;
    const cTQGameSceneBoard::eDice which =
        sharedDiceOnly ? cTQGameSceneBoard::eDice::Shared : cTQGameSceneBoard::eDice::All;
    // The tiles' work is the scene's own (NextOwnWork).
    if (Board().NextSceneDue(diceDue, which, dice != nullptr ? *dice : Board().DiceDue(), false))
    {
        const s64 ms = cTime::TicksToMs(diceDue.m_Ticks);
        if (ms <= static_cast<s64>(m_Now))
            return 0;
        // Keeps the earlier of the two: an action due at 1250 and dice due at 1100 give 1100.
        due = static_cast<u32>(ms) < due ? static_cast<u32>(ms) : due;
    }
    return due;
}

void cTQGameScene::StartDiceRoll(u32 player, s32 firstDie, s32 numDice)
{
    if (!ValidRange(firstDie, numDice))
    {
        SceneLog::Write("scene dice-roll refused first %d count %d", static_cast<int>(firstDie),
                        static_cast<int>(numDice));
        return;
    }
    SceneLog::Write("scene dice-roll player %u first %d count %d", static_cast<unsigned>(player),
                    static_cast<int>(firstDie), static_cast<int>(numDice));
    static_cast<void>(Board().StartDiceRoll(static_cast<s32>(player), numDice, firstDie));
    Refresh();
}

void cTQGameScene::SetDiceStopped(bool stopped)
{
    // The stopped flag is an input to a die's due time (see cTQDie::NextDue), so the cached times
    // are worked out again after it changes.
    Board().SetDiceStoppedFlag(stopped);
    Refresh();
}

eTQDieState cTQGameScene::GetDieState(s32 die) const
{
    return die >= 0 && die < kNumDice ? PresenterState(Board().GetDie(static_cast<u32>(die))) : DIESTATE_NONE;
}

void cTQGameScene::GetDieStates(eTQDieState (&states)[kNumDice]) const
{
    for (s32 i = 0; i < kNumDice; ++i)
        states[i] = PresenterState(Board().GetDie(static_cast<u32>(i)));
}

// 0 means no face to show: the index is out of range, the die is still rolling, or it has no
// result yet. Callers must not treat it as a rolled value.
s32 cTQGameScene::GetDieResult(s32 die) const
{
    if (die < 0 || die >= kNumDice)
        return 0;
    const cTQDie& d = Board().GetDie(static_cast<u32>(die));
    return d.IsRolling() ? 0 : d.GetResult();
}

bool cTQGameScene::IsRolling() const
{
    return Board().GetNumRollingDice() > 0;
}

bool cTQGameScene::DiceWaitForPress() const
{
    return Board().DiceWaitForPress();
}

void cTQGameScene::ZoomDiceToCentre(u32 player, s32 firstDie, s32 numDice)
{
    if (!ValidRange(firstDie, numDice))
        return;
    SceneLog::Write("scene dice-zoom player %u", static_cast<unsigned>(player));
    // Only the resting dice zoom, each to its slot of the centre row.
    for (s32 i = firstDie; i < firstDie + numDice; ++i)
    {
        cTQDie& die = Board().GetDie(static_cast<u32>(i));
        // The slot counts from the first die of the range, not from die 0: with firstDie 3 and two
        // dice, die 4 goes to slot 1.
        if (PresenterState(die) == DIESTATE_WORLD)
            die.Zoom(i - firstDie, Board().GetView(), cTime::FromMs(m_Now));
    }
    Refresh();
}

void cTQGameScene::FlyDiceToCorner(u32 player, s32 firstDie, s32 numDice)
{
    if (!ValidRange(firstDie, numDice))
        return;
    SceneLog::Write("scene dice-corner player %u", static_cast<unsigned>(player));
    // A rolling or hidden die stays where it is.
    for (s32 i = firstDie; i < firstDie + numDice; ++i)
    {
        cTQDie& die = Board().GetDie(static_cast<u32>(i));
        const eTQDieState state = PresenterState(die);
        if (state == DIESTATE_ROLLING || state == DIESTATE_NONE)
            continue;
        // The player's number is used as the corner, and the die itself refuses one outside the
        // four seats. The slot again counts from firstDie.
        die.FlyToPlayerCorner(static_cast<s32>(player), i - firstDie, Board().GetView(),
                              cTime::FromMs(m_Now));
    }
    Refresh();
}

void cTQGameScene::HideDice(s32 firstDie, s32 numDice)
{
    if (!ValidRange(firstDie, numDice))
        return;
    // A hidden die stands still; a rolling one goes on.
    for (s32 i = firstDie; i < firstDie + numDice; ++i)
    {
        cTQDie& die = Board().GetDie(static_cast<u32>(i));
        if (!die.IsRolling())
            die.HideDie();
    }
    Refresh();
}

// Goes through HideDice, so a die that is still rolling survives this call and has to be hidden
// once it has stopped.
void cTQGameScene::ClearAllDice()
{
    HideDice(0, kNumDice);
}

bool cTQGameScene::IsPausedForEvent() const
{
    return cTQGameSceneManager::m_Manager.IsBusy();
}

void cTQGameScene::TriggerEvent(eTQEvent event, u32 player, s32 tile, bool flag)
{
    // The watcher hears of the event before the manager acts on it, and gets the raw tile number
    // even when no square can be found for it.
    if (m_pEventWatch != nullptr)
        m_pEventWatch(m_pEventWatchContext, event, tile);
    SceneLog::Write("scene event %d player %u tile %d flag %d", static_cast<int>(event),
                    static_cast<unsigned>(player), static_cast<int>(tile), flag ? 1 : 0);
    // Without a game state, or with kNoTile for the square, the manager is given null pointers and
    // the event is still triggered.
    cTQPlayerState* state =
        m_pRollGameState != nullptr ? m_pRollGameState->GetPlayer(static_cast<s32>(player)) : nullptr;
    cTQTile* square =
        m_pRollGameState != nullptr && tile != kNoTile ? m_pRollGameState->GetTile(tile) : nullptr;
    const auto full = static_cast<eTQEvent>(event);
    // The flag is the show-stamp flag of a property celebration, the backwards
    // flag of a token move.
    const bool showStamp = full == eTQE_UnownedPropertyTransferred || full == eTQE_PropertyTransferred ||
                           full == eTQE_TenuraDestroyed;
    // One flag feeds two parameters, and the event decides which. A true flag with eTQE_MoveToken
    // sets only the backwards one; with an event outside both groups it is dropped.
    cTQGameSceneManager::m_Manager.TriggerEvent(full, state, square, showStamp && flag,
                                                full == eTQE_MoveToken && flag);
    // Any time is at or past 0, so the next Update steps and then recomputes both due times
    // through Refresh.
    m_QuietUntil = 0;
}

void cTQGameScene::PlaceToken(u32 player, s32 tile, bool inJailCell)
{
    SceneLog::Write("scene token player %u tile %d%s", static_cast<unsigned>(player), static_cast<int>(tile),
                    inJailCell ? " jail-cell" : "");
    const cTQPlayerState* state =
        m_pRollGameState != nullptr ? m_pRollGameState->GetPlayer(static_cast<s32>(player)) : nullptr;
    // The token is found through the player's token ID, not the player number. If the game state,
    // the player or the token is missing, nothing moves, though the request is already logged.
    cTQGameSceneToken* token = state != nullptr ? Board().GetToken(state->GetTokenID()) : nullptr;
    if (token != nullptr)
        token->AddToTile(Board().GetTile(tile), true, inJailCell);
}

void cTQGameScene::HideToken(u32 player)
{
    SceneLog::Write("scene token-hidden player %u", static_cast<unsigned>(player));
    const cTQPlayerState* state =
        m_pRollGameState != nullptr ? m_pRollGameState->GetPlayer(static_cast<s32>(player)) : nullptr;
    cTQGameSceneToken* token = state != nullptr ? Board().GetToken(state->GetTokenID()) : nullptr;
    if (token != nullptr)
        token->Hide();
}

void cTQGameScene::SetOverheadCamera()
{
    SceneLog::Write("scene camera overhead");
    Board().ChangeToOverheadCamera(false, true);
    gBoardView.CutToOverhead();
}

u32 cTQGameScene::GetTokenEntity(s32 tokenId) const
{
    const cTQGameSceneToken* token = cTQGameSceneBoard::GetSingleton()->GetToken(tokenId);
    // The token's own mark for having no entity is turned into the scene's, so callers need to
    // test for kNoTokenEntity alone.
    return token != nullptr && token->m_EntityId != cTQGameSceneToken::kNoEntity ? token->m_EntityId
                                                                                 : kNoTokenEntity;
}

void cTQGameScene::PlayAvatarAnimation(s32 player, const char* animation)
{
    SceneLog::Write("scene avatar %d %s", static_cast<int>(player), animation != nullptr ? animation : "");
    cTQGameSceneBoard::GetSingleton()->AnimateAvatar(player, animation, true);
}

void cTQGameScene::SetAvatarEmotion(u32 player, s32 emotion)
{
    SceneLog::Write("scene emotion %u %d", static_cast<unsigned>(player), static_cast<int>(emotion));
    // The mood is the avatar's of the player on turn (the one the rules name).
    cTQGameSceneBoard::GetSingleton()->SetActiveAvatarEmotion(emotion);
}

void cTQGameScene::TriggerAudioEvent(s32 event)
{
    SceneLog::Write("scene audio %d", static_cast<int>(event));
    (void)GetSceneAudio().TriggerAudioEvent(event, -1);
}

void cTQGameScene::StopPlayingAll(s32 soundObject)
{
    GetSceneAudio().StopPlayingAll(static_cast<u32>(soundObject));
}

void cTQGameScene::TriggerAchievement(u32 player, s32 achievement)
{
    // Logged ahead of the check below, so refused requests show in the log too. Achievement 0 and
    // negative ones are refused along with the bad players.
    SceneLog::Write("scene achievement player %u %d", static_cast<unsigned>(player),
                    static_cast<int>(achievement));
    // Ids above 3 (and negative ones, read unsigned) are no player.
    if (achievement > 0 && player <= 3)
        gAchievementManager.TriggerAchievement(static_cast<s32>(player), static_cast<u32>(achievement),
                                               false);
}

void cTQGameScene::ShowGameMessage(s32 id, const char* textKey, const char16_t* param0,
                                   const char16_t* param1, const char16_t* param2)
{
    // The texts are narrowed for the log alone.
    static constexpr char kLine[] = "scene message %d %s [%s,%s,%s]";
    // Leaves before any narrowing when the log does not want this line; the message has no other
    // effect here.
    if (!SceneLog::Wants(kLine))
        return;
    // Each parameter needs its own buffer, because all three texts must be alive together in the
    // single write.
    char a[64];
    char b[64];
    char c[64];
    SceneLog::WriteWanted(kLine, static_cast<int>(id), textKey != nullptr ? textKey : "", Narrow(param0, a),
                          Narrow(param1, b), Narrow(param2, c));
}

void cTQGameScene::ClearGameMessage()
{
    SceneLog::Write("scene message-cleared");
}

void cTQGameScene::ShowGamePopup(s32 id, const char* textKey, const char16_t* param)
{
    static constexpr char kLine[] = "scene popup %d %s [%s]";
    if (!SceneLog::Wants(kLine))
        return;
    char a[64];
    SceneLog::WriteWanted(kLine, static_cast<int>(id), textKey != nullptr ? textKey : "", Narrow(param, a));
}

void cTQGameScene::SendSquareEntityMessage(s32 square, eTQEntityMessage message)
{
    SceneLog::Write("scene entity square %d message %d", static_cast<int>(square), static_cast<int>(message));
    static_cast<void>(Board().SendTileEntityMessage(square, message));
}

void cTQGameScene::BroadcastEntityMessage(eTQEntityMessage message)
{
    SceneLog::Write("scene entity all message %d", static_cast<int>(message));
    Board().BroadcastEntityMessage(message);
}

} // namespace Tenz

namespace Tenz
{

void cTQGameScenePropertyTags::Refresh(s32 property)
{
    SceneLog::Write("property-tag refresh %d", static_cast<int>(property));
    // A purchase has switched its square's tag already; a trade changes hands
    // without telling the board, so the square shows its owner here, and its
    // group's rims show whether one player now holds the group whole.
    const cTQCGameState* state = Board().GetGameState();
    const cTQPropertyTile* changed = state != nullptr ? state->GetProperty(property) : nullptr;
    cTQGameSceneTile* tile =
        changed != nullptr ? Board().GetTile(static_cast<s32>(changed->GetTileID())) : nullptr;
    if (tile == nullptr)
        return;
    const cTQPlayerState* owner = changed->GetOwner();
    // The state cannot be null at this point, since the property was found through it. A property
    // without an owner is treated like one the banker holds.
    const bool bank = owner == nullptr || owner == state->GetBanker();
    // When the square already shows the right owner, the group's rims are left alone as well, so
    // repeated calls change nothing.
    if (bank ? tile->mTag.state == cTQGameSceneTile::OwnershipTag::EMPTY : tile->ShowsTagOf(owner))
        return;
    if (bank)
        RemoveTagBanker(static_cast<s32>(changed->GetTileID()));
    else
        Board().PurchaseProperty(owner, static_cast<s32>(changed->GetTileID()));
    const cTQTenura* group = changed->GetTenura();
    if (group == nullptr)
        return;
    const bool whole = group->AnyPlayerHoldsTenura();
    // Every square of the group is visited, not just the changed one, because one trade can
    // complete or break the group for all its members. In a broken group only rims that are on or
    // turning on are switched off.
    for (s32 i = 0; i < group->GetNumProperties(); ++i)
    {
        const cTQPropertyTile* member = group->GetProperty(i);
        if (member == nullptr)
            continue;
        const s32 square = static_cast<s32>(member->GetTileID());
        if (whole)
            Board().ShowPropertyTenuraFlag(member->GetOwner(), square);
        else if (cTQGameSceneTile* other = Board().GetTile(square);
                 other != nullptr && (other->mTenzRim.state == cTQGameSceneTile::TenzRim::ON ||
                                      other->mTenzRim.state == cTQGameSceneTile::TenzRim::TURNING_ON))
            other->TurnRimOff();
    }
}

void cTQGameScenePropertyTags::PurchaseProperty(s32 square, s32 player)
{
    SceneLog::Write("property-tag switch %d to %d", static_cast<int>(square), static_cast<int>(player));
    const cTQCGameState* state = Board().GetGameState();
    // The board takes the owner first and the square second, the reverse of this method. Without a
    // game state the owner passed is null.
    Board().PurchaseProperty(state != nullptr ? state->GetPlayer(player) : nullptr, square);
}

void cTQGameScenePropertyTags::RemoveTagBanker(s32 square)
{
    SceneLog::Write("property-tag remove %d", static_cast<int>(square));
    if (cTQGameSceneTile* tile = Board().GetTile(square))
    {
        tile->RemoveTagBanker();
        // A square back with the bank cannot be part of a group held by a player, so its rim goes
        // out with its tag.
        tile->TurnRimOff();
    }
}

iTQPresenterPropertyTag::eTagState cTQGameScenePropertyTags::GetTagState(s32 square) const
{
    // Converted by number, so the board's tag states and eTagState must keep matching values;
    // reordering either one would report wrong states without a compile error.
    return static_cast<eTagState>(Board().GetTagState(square));
}

} // namespace Tenz
