/*
 * Keeps the board scene's state between frames and steps it: dice, tokens, tiles, counters, pooled
 * effects and the overhead camera. StartGame ties these objects to the entities and marks the
 * board ready; until then, and again after FinishGame, Step only takes the time. StartDiceRoll
 * throws the dice and records the roll, Step moves them, and CheckRollCompletion clears the record
 * and hands the faces to the rules engine's callbacks. The due-time methods answer when a step
 * could next find work, so they have to look at the same dice, scripts, tokens and tiles that Step
 * moves. The token slots are shared by the seating, avatar and marker methods, with 0xFFFFFFFF as
 * the entity id of an empty slot.
 */
#include "game/TQGameSceneBoard.h"

#include "game/BoardHybrids.h"
#include "game/TQSelectionActions.h"
#include "renderframework/RenderFrameWork.h"

#include <bit>
#include <cassert>
#include <cstdio>

#include "entities/Entity.h"
#include "entities/Enums/KindOf.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "entities/ModuleBase.h"
#include "foundation/core/SceneLog.h"
#include "foundation/core/Trace.h"
#include "foundation/loop/Clocks.h"
#include "game/GotoJainAnim.h"
#include "game/SceneAudio.h"
#include "game/TQAction.h"
#include "game/TQGameSceneEvents.h"
#include "game/TQTicks.h"
#include "game/Tenura.h"
#include "game/TenuraModules.h"
#include "rules/TQSceneCallbacks.h"
#include "rules/state/BoardVersion.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TQPropertyTile.h"
#include "rules/state/TQTenura.h"

cTQGameSceneBoard cTQGameSceneBoard::s_Singleton;

// Finds the slot by token id. The test of the entity id matters as well: Init leaves empty slots
// with token id -1, and ClearBoardEntities empties a slot's entity but keeps its token id, so
// without the test a cleared slot would still be found.
cTQGameSceneToken* cTQGameSceneBoard::GetToken(s32 tokenId)
{
    for (cTQGameSceneToken& token : m_Tokens)
        if (token.m_EntityId != 0xFFFFFFFF && token.m_TokenId == tokenId)
            return &token;
    return nullptr;
}

namespace
{
// The dice's starting places by owner seat: the first die's (x, z) and the
// step from one die to the next; every die starts 15 above the board.
constexpr f32 kRollStart[4][2] = {
    {-12.0f, -4.68553f}, {12.0f, -4.68553f}, {-12.0f, 25.3145f}, {12.0f, 25.3145f}};
// StartDiceRoll multiplies this step by the die's number among all twelve, not by its place in the
// roll. Die 6 thrown for seat 2 starts at x = -12 - 6 * 2 = -24 and z = 25.3145 - 12 = 13.3145.
constexpr f32 kRollStep[4][2] = {{-2.0f, 2.0f}, {2.0f, 2.0f}, {-2.0f, -2.0f}, {2.0f, -2.0f}};
constexpr f32 kRollHeight = 15.0f;
} // namespace

eCallResult cTQGameSceneBoard::Init()
{
    for (cTQDie& die : m_Dice)
        die.Init();
    for (cTQGameSceneCounter& counter : m_Counters)
        counter.Init();
    // An empty entity id makes StartToken do nothing, so the slots can be emptied through SetToken
    // whether or not the board is ready.
    for (s32 slot = 0; slot < kPlayers; ++slot)
        SetToken(slot, -1, 0xFFFFFFFFu);
    m_bIsReady = false;
    mbIsJxEdition = false;
    return eCALL_SUCCESS;
}

// Prepares a game on entities that must be loaded already: a die whose entity is not found is
// registered with null and is still thrown and reported. The ready flag is raised after the tokens
// have been started in the loop here; from then on SetToken starts a newly seated token itself.
void cTQGameSceneBoard::StartGame()
{
    for (u32 i = 0; i < kDiceCount; ++i)
    {
        // The entity names count from 1 while the dice count from 0: m_Dice[0] takes
        // "Tenura_Die1_Rev" and m_Dice[11] takes "Tenura_Die12_Rev".
        char name[128];
        std::snprintf(name, sizeof(name), "Tenura_Die%u_Rev", static_cast<unsigned>(i + 1));
        Tenz::iTQSceneEntity* entity = m_pEntities != nullptr ? m_pEntities->FindEntity(name) : nullptr;
        m_Dice[i].Init();
        m_Dice[i].Register(entity);
        if (entity == nullptr)
            Trace::Line(Trace::kFlow, "board: no die entity %s: its rolls show face 0", name);
    }
    for (cTQGameSceneToken& token : m_Tokens)
        StartToken(token);
    // The rims' models come with the board's general render record.
    const u32 rimUtilStation =
        mpGeneralRenderInfo != nullptr ? mpGeneralRenderInfo->mTenzRimUtilStationGuid : 0;
    const u32 rimSite = mpGeneralRenderInfo != nullptr ? mpGeneralRenderInfo->mTenzRimSiteGuid : 0;
    for (cTQGameSceneTile& tile : m_Tiles)
        tile.Init(rimUtilStation, rimSite, "Mortgage_property_squares.tga",
                  "mortgage_UtilStation_squares.tga");
    for (cTQGameSceneCounter& counter : m_Counters)
        counter.Init();
    m_NumRollingDice = 0;
    m_PlayerRollingDie = -1;
    m_StartDie = 0;
    m_bDiceStopped = false;
    // Each game takes its effects' elements in the same turn.
    m_HouseFormedIndex = m_HotelFormedIndex = m_HouseDestroyedIndex = m_HotelDestroyedIndex = 0;
    m_EarthQuakeIndex = m_RemovedIndex = 0;
    ResetSelectionResults();
    // The game's scene has stepped no frame yet.
    m_Now = cTime();
    // The first Step of the game measures its length from this default time, not from the last
    // frame of the game before.
    m_LastStep = cTime();
    m_bDrawn = false;
    m_bIsReady = true;
    mInOverHeadCam = false;
}

// Sets up the cut to the overhead camera. While the camera is up, a further request is dropped
// together with its three flags, so the running transition keeps the ones it started with.
void cTQGameSceneBoard::DoToOverheadCamera(bool transitionIn, bool transitionOut, bool push)
{
    if (mInOverHeadCam)
        return;
    const cRenderFrameWork* framework = cRenderFrameWork::GetMe();
    // A 16:9 display (1.78) takes "Diagonal" and a 4:3 one (1.33) takes "Diagonal43"; exactly 1.5
    // counts as narrow, and no framework at all counts as wide.
    const bool wide = framework == nullptr || framework->GetDisplayAspect() > 1.5f;
    mOverheadTransition.Set(wide ? "Diagonal" : "Diagonal43");
    mOverheadTransition.mTransitionIn = transitionIn;
    mOverheadTransition.mTransitionOut = transitionOut;
    mOverheadTransition.mPushed = push;
    // Raised before RunOverheadTransition, which returns at once while the flag is down.
    mInOverHeadCam = true;
    ++m_OverheadRequests;
    // Nothing would ever end a cut to no camera.
    if (mOverheadTransition.mpCameraPlugin == nullptr)
        RunOverheadTransition();
}

// Clearing mPushed keeps a later Deinit of the transition from popping a second time. The plan
// markers are left alone here; Deinit puts them out.
void cTQGameSceneBoard::PopOverheadCamera()
{
    if (!mInOverHeadCam)
        return;
    mInOverHeadCam = false;
    mOverheadTransition.mPushed = false;
}

// Plays the whole transition within one call, with no time passing. With a transition out, the
// first Outro moves INTRO to TRANSITION_TO_OUTRO, OnFullCover makes that OUTRO, and the second
// Outro answers true. Without one, the first Outro goes straight to OUTRO and the second answers
// true. Two rounds are enough either way; the limit of three only bounds the loop.
void cTQGameSceneBoard::RunOverheadTransition()
{
    if (!mInOverHeadCam)
        return;
    CameraShotState shot;
    OverHeadCamTransition& transition = mOverheadTransition;
    transition.Init(shot);
    static_cast<void>(transition.Intro(shot, 0.0f));
    for (u32 i = 0; i < 3 && !transition.Outro(shot, 0.0f); ++i)
        if (transition.mState == OverHeadCamTransition::TRANSITION_TO_OUTRO)
            transition.OnFullCover();
    // Lowers mInOverHeadCam again, so the next DoToOverheadCamera is accepted.
    transition.Deinit(shot);
}

// Both branches end in INTRO: with a transition in, the full cover is reported on the spot instead
// of being waited for.
void cTQGameSceneBoard::OverHeadCamTransition::Init(CameraShotState& shot)
{
    static_cast<void>(shot);
    if (mTransitionIn)
    {
        mState = TRANSITION_TO_INTRO;
        OnFullCover();
    }
    else
    {
        mState = INTRO;
    }
}

// Completes the half of a transition that waits for the screen to be covered. In INTRO and OUTRO
// it changes nothing, so a repeated call does no harm to the state.
void cTQGameSceneBoard::OverHeadCamTransition::OnFullCover()
{
    if (mState == TRANSITION_TO_INTRO)
        mState = INTRO;
    else if (mState == TRANSITION_TO_OUTRO)
        mState = OUTRO;
}

// Shows the plan markers along with the shot, and answers false without touching the shot unless
// Init, or a full cover, has brought the state to INTRO. The base transition's own answer is
// dropped.
bool cTQGameSceneBoard::OverHeadCamTransition::Intro(CameraShotState& shot, f32 seconds)
{
    if (mState != INTRO)
        return false;
    shot.m_UseViewMatrix = true;
    GetSingleton()->ActivateCounterPlanMarkers();
    static_cast<void>(cTQCutTransition::Intro(shot, seconds));
    return true;
}

// Has to be called until it answers true, since leaving INTRO takes one call and the end is
// reported by a later one. In TRANSITION_TO_OUTRO it keeps answering false until OnFullCover moves
// the state on.
bool cTQGameSceneBoard::OverHeadCamTransition::Outro(CameraShotState& shot, f32 seconds)
{
    static_cast<void>(shot);
    static_cast<void>(seconds);
    switch (mState)
    {
    case INTRO:
        mState = mTransitionOut ? TRANSITION_TO_OUTRO : OUTRO;
        return false;
    case OUTRO:
        return true;
    default:
        return false;
    }
}

// Undoes what Intro switched on, the view matrix and the markers, and lowers the board's overhead
// flag.
void cTQGameSceneBoard::OverHeadCamTransition::Deinit(CameraShotState& shot)
{
    shot.m_UseViewMatrix = false;
    cTQGameSceneBoard& board = *GetSingleton();
    board.DeactivateCounterPlanMarkers();
    board.mInOverHeadCam = false;
    // The flag is down already, so this pop does nothing.
    if (mPushed)
        board.PopOverheadCamera();
}

// Takes the game's scene apart; StartGame is needed before Step works again. The callbacks and the
// game state are let go too, so they must be given anew for the next game, or rolls are reported
// to nobody.
void cTQGameSceneBoard::FinishGame()
{
    gDieSelectionAction.Deinit();
    cTQGameSceneCornerSelection::Reset();
    for (cTQGameSceneToken& token : m_Tokens)
    {
        // The tiles chain their tokens in a list (mpHeadToken, mpNext), so each token leaves its
        // tile before it is shut down, and all of them before the tiles are.
        token.RemoveFromTile();
        token.Deinit();
    }
    for (cTQGameSceneTile& tile : m_Tiles)
        tile.Deinit();
    for (cTQGameSceneCounter& counter : m_Counters)
        counter.Deinit();
    for (cTQDie& die : m_Dice)
    {
        // Called while the die still has its entity, which the next line takes away.
        die.OnFinishGame();
        die.Register(nullptr);
    }
    DestroyEffects();
    m_bIsReady = false;
    m_pCallbacks = nullptr;
    m_pGameState = nullptr;
    m_NumRollingDice = 0;
    m_PlayerRollingDie = -1;
    m_DiceShakingPlayer = -1;
}

// Throws count dice for a seat and records them as the roll under way. False means nothing was
// changed: the seat is outside 0 to 3, the count is below 1, or the range leaves the dice, as 2
// dice from 11 would (11 + 2 = 13, above 12). For a single die the value of first is ignored: seat
// 2 with first 6 throws die 2.
bool cTQGameSceneBoard::StartDiceRoll(s32 owner, s32 count, s32 first)
{
    // The place tables hold four seats; the roll stays inside the twelve dice.
    const s32 from = count == 1 ? owner : first;
    if (owner < 0 || owner > 3 || count < 1 || from < 0 || from + count > static_cast<s32>(kDiceCount))
    {
        Trace::Line(Trace::kFlow, "board: dice roll refused: seat %d, %d dice from %d",
                    static_cast<int>(owner), static_cast<int>(count), static_cast<int>(first));
        return false;
    }
    // quirk: a single die is the one numbered as the seat.
    m_PlayerRollingDie = count == 1 ? owner : -1;
    // The dice fly from the camera the board is shown through now, which the
    // board may not have been stepped under yet.
    if (m_pEntities != nullptr)
        static_cast<void>(m_pEntities->GetShownView(m_View));
    // With seat 1 and three dice from 3, die 3 starts at x = 12 + 3 * 2 = 18, y = 15 and z =
    // -4.68553 + 6 = 1.31447, with dice 4 and 5 two further along both axes.
    for (s32 i = from; i < from + count; ++i)
    {
        cTQDie& die = m_Dice[i];
        die.SetOwner(static_cast<u32>(owner));
        die.SetPosition(cVector(kRollStart[owner][0] + static_cast<f32>(i) * kRollStep[owner][0], kRollHeight,
                                kRollStart[owner][1] + static_cast<f32>(i) * kRollStep[owner][1], 1.0f));
        die.ThrowDie(i, m_View, cVector(0.0f, 0.0f, 0.0f));
        die.ShowDie();
    }
    // One roll is on record at a time, and a count above 0 is what marks it as not yet reported. A
    // new roll replaces the record of the one before.
    m_StartDie = from;
    m_NumRollingDice = count;
    return true;
}

// Leaves the roll's record as it is: a roll under way is still reported by CheckRollCompletion as
// soon as its dice no longer count as rolling.
void cTQGameSceneBoard::ClearAllDice()
{
    cTQDie::Hide(m_Dice, kDiceCount);
}

const Tenz::cTQPlayerState* cTQGameSceneBoard::SeatPlayer(s32 seat) const
{
    return m_pGameState != nullptr ? m_pGameState->GetPlayer(seat) : nullptr;
}

// True between the moment the roll's last die stops and its report. The game's state is not looked
// at here, so it also answers true while CheckRollCompletion holds the start roll back for the
// prompt.
bool cTQGameSceneBoard::RollWaitsForReport() const
{
    if (m_NumRollingDice <= 0)
        return false;
    if (m_PlayerRollingDie >= 0)
        return !m_Dice[m_PlayerRollingDie].IsRolling();
    return !cTQDie::IsRolling(&m_Dice[m_StartDie], static_cast<u32>(m_NumRollingDice));
}

// One waiting die is enough for true. With a single-die roll, only the die on record is asked.
bool cTQGameSceneBoard::DiceWaitForPress() const
{
    if (m_NumRollingDice <= 0)
        return false;
    if (m_PlayerRollingDie >= 0)
        return m_Dice[m_PlayerRollingDie].WaitsForPress();
    for (s32 i = m_StartDie; i < m_StartDie + m_NumRollingDice && i < static_cast<s32>(kDiceCount); ++i)
        if (m_Dice[i].WaitsForPress())
            return true;
    return false;
}

// Reports a finished roll once, then shows the doubles or triples effect. A single die takes the
// first branch and gets no such effect.
void cTQGameSceneBoard::CheckRollCompletion()
{
    if (m_NumRollingDice <= 0)
        return;
    if (m_PlayerRollingDie >= 0)
    {
        if (m_Dice[m_PlayerRollingDie].IsRolling())
            return;
        // The face and the seat are copied out first, because the record they are found through is
        // cleared before the report.
        s32 face = m_Dice[m_PlayerRollingDie].GetResult();
        const s32 seat = m_PlayerRollingDie;
        // Cleared before the callback: the rules may start the next roll from inside it, and
        // clearing afterwards would wipe that new roll's record.
        m_NumRollingDice = 0;
        m_PlayerRollingDie = -1;
        SceneLog::Write("scene dice-finished player %d faces %d %d %d", static_cast<int>(seat),
                        static_cast<int>(face), 0, 0);
        if (m_pCallbacks != nullptr)
            m_pCallbacks->DiceRollFinished(seat, 1, &face);
        return;
    }
    const u32 count = static_cast<u32>(m_NumRollingDice);
    cTQDie* dice = &m_Dice[m_StartDie];
    // quirk: the start roll is not reported while its prompt lasts.
    if (cTQDie::IsRolling(dice, count) ||
        (m_pGameState != nullptr && m_pGameState->GetCurrentState() == eTQCState::INTRO_ROLLDICE_PROMPT))
        return;
    // Comes after the prompt check, so a held roll stays on record and is looked at again in the
    // next Step. It comes before the callback for the same reason as with a single die.
    m_NumRollingDice = 0;
    // Indexed by place in the roll, not by die number: for dice 6 to 8, faces[0] is die 6. At
    // least two dice get here, so the first two entries are filled; the log shows 0 as the third
    // face of a two-dice roll.
    s32 faces[kDiceCount] = {};
    cTQDie::GetResult(dice, count, faces);
    // The first die can speak for the roll, as StartDiceRoll gives the same owner to all its dice.
    const s32 owner = static_cast<s32>(dice[0].GetOwner());
    SceneLog::Write("scene dice-finished player %d faces %d %d %d", static_cast<int>(owner),
                    static_cast<int>(faces[0]), static_cast<int>(faces[1]),
                    static_cast<int>(count >= 3 ? faces[2] : 0));
    if (m_pCallbacks != nullptr)
        m_pCallbacks->DiceRollFinished(owner, static_cast<s32>(count), faces);
    // The state is read again after the report, which may have moved the game on. During the start
    // roll no doubles or triples are shown.
    if (m_pGameState != nullptr && m_pGameState->GetCurrentState() == eTQCState::INTRO_ROLLDICE)
        return;
    const Tenz::cTQPlayerState* player = SeatPlayer(owner);
    if (player == nullptr)
        return;
    // Taken from the player's state, not from the faces, so this must follow the callback that
    // passes the roll to the rules. Doubles are asked first, and one effect at most is shown.
    if (player->WasDoubleRolled())
    {
        cTQDie::DisplayDoublesEffect(dice, count);
        (void)GetSceneAudio().TriggerAudioEvent(cTQDie::kAudioDiceThrowDoubles, -1);
    }
    else if (player->WasTripleRolled())
    {
        cTQDie::DisplayTriplesEffect(dice, count);
        (void)GetSceneAudio().TriggerAudioEvent(cTQDie::kAudioSpeedDieTriples, -1);
    }
}

// One frame. The order carries results forward within the frame: the shown view is fetched before
// the dice that move under it, the scripts run before the tokens they may carry, and the roll is
// checked after the dice, so it can be reported in the frame in which the last die stops. The time
// is noted even when the board is not ready.
void cTQGameSceneBoard::Step(const cTime& now)
{
    const f32 dt = Tenz::SecondsBetween(m_LastStep, now);
    m_Now = now;
    m_LastStep = now;
    if (!m_bIsReady)
        return;
    if (m_pEntities != nullptr)
    {
        static_cast<void>(m_pEntities->GetShownView(m_View));
        m_pEntities->StepScripts(now);
    }
    // The Jx edition steps counters in place of tokens; the two are not stepped together.
    if (mbIsJxEdition)
    {
        for (cTQGameSceneCounter& counter : m_Counters)
            counter.Update(now);
    }
    else
    {
        for (cTQGameSceneToken& token : m_Tokens)
            token.Update(now);
    }
    // While a single die rolls the other eleven are not stepped. DiceDue and DiceMoveOnScreen make
    // the same choice and have to change along with this one.
    if (m_PlayerRollingDie >= 0)
        static_cast<void>(m_Dice[m_PlayerRollingDie].Update(m_View, now));
    else
        cTQDie::Update(m_Dice, kDiceCount, m_View, now);
    // The actions run on the active game clock rather than on the time passed to Step.
    Tenz::gTQActionManager.Update(KESTRA::Clocks::GetActiveGameClock());
    Tenz::cTQGameSceneManager::m_Manager.Update();
    CheckRollCompletion();
    // A game time that went backwards would give a negative length; the tiles then get 0.
    const f32 tileDt = dt > 0.0f ? dt : 0.0f;
    // A tile with nothing due takes a settled frame (the tiles are each their
    // own: one's step changes nothing another's answer read), in the tiles'
    // order.
    // The masks are copied: a tile's step notes changes, which a due-time
    // question asked inside it would answer by rebuilding the answers.
    const sTileAnswers& tiles = TileAnswers();
    const u64 due = tiles.due;
    const u64 settled = tiles.settled;
    // Visits the set bits from the lowest up; left &= left - 1 drops the one just handled. With
    // due 0100 and settled 1001 the tiles are 0, 2 and 3: tile 2 gets a full Update, tiles 0 and 3
    // a settled one. A tile in neither mask is not touched.
    for (u64 left = due | settled; left != 0; left &= left - 1)
    {
        const u32 i = static_cast<u32>(std::countr_zero(left));
        if ((due >> i & 1u) != 0)
            m_Tiles[i].Update(now, tileDt);
        else
            m_Tiles[i].UpdateSettled(tileDt);
    }
    if (m_pEntities != nullptr)
        m_pEntities->SceneStepped();
}

// Finds the earliest time at which a Step has something to do. False means nothing is due, and due
// is then left as the caller passed it. The dice answers are handed in, so one look at the dice
// can serve several questions.
bool cTQGameSceneBoard::NextSceneDue(cTime& due, eDice dice, const sTQDiceDue& diceDue, bool tiles) const
{
    bool any = EarliestDiceDue(diceDue, dice, due);
    // Until something has been found, due holds no usable time, so the first candidate is taken
    // without comparing. On equal times the earlier find stays.
    const auto earlier = [&](const cTime& at)
    {
        if (!any || Tenz::IsBefore(at, due))
            due = at;
        any = true;
    };
    cTime scriptsDue;
    if (m_pEntities != nullptr && m_pEntities->NextScriptsDue(m_Now, scriptsDue))
        earlier(scriptsDue);
    // The rules step the go-to-jail animation, which answers for itself.
    if (const u32 jail = JailAnimationNextWork(static_cast<u32>(m_Now.ToMs())); jail != Tenz::kNoWork)
        earlier(cTime::FromMs(jail));
    // A token on its way arrives once its entity lowers "Moving": at the
    // scripts' answer where they carry the tokens, else any frame.
    if (m_pEntities == nullptr || !m_pEntities->ScriptsCarryTokens())
        for (const cTQGameSceneToken& token : m_Tokens)
            if (!token.IsAtTarget() && token.GetSceneEntity() != nullptr)
                earlier(m_Now);
    // The tiles are asked last, and only on request, so a caller that treats them separately can
    // leave them out.
    if (cTime tilesDue; tiles && NextTilesDue(tilesDue))
        earlier(tilesDue);
    return any;
}

// Refreshes the kept answers of the tiles and returns them. All tiles are asked when the holdings,
// the layout or the game state differ from the last time, or on the first call; otherwise only
// those changed since. Anything else that can alter a tile's answer must therefore show in its
// change stamp, or the old answer stays in use.
const cTQGameSceneBoard::sTileAnswers& cTQGameSceneBoard::AskTiles() const
{
    sTileAnswers& a = m_TileAnswers;
    const u64 holdings = Tenz::sBoardVersion::GetHoldings();
    const u64 layout = Tenz::sBoardVersion::GetLayout();
    // Has to be worked out before the lines below overwrite the very values it compares.
    const bool allTiles =
        !a.known || a.holdings != holdings || a.layout != layout || a.gameState != m_pGameState;
    // The count at the previous look. If that was 40, a tile stamped 40 keeps its answer and one
    // stamped 41 is asked again.
    const u64 askedAt = a.tiles;
    a.known = true;
    a.tiles = cTQGameSceneTile::GetChangeCount();
    a.holdings = holdings;
    a.layout = layout;
    a.gameState = m_pGameState;
    for (u32 i = 0; i < kMaxTiles; ++i)
    {
        const cTQGameSceneTile& tile = m_Tiles[i];
        if (!allTiles && tile.GetChangedAt() <= askedAt)
            continue;
        const u64 bit = u64{1} << i;
        // A tile asked again may have moved from one group to another, so its bit leaves all four
        // masks before the new answer sets it.
        a.due &= ~bit;
        a.settled &= ~bit;
        a.everyFrameTiles &= ~bit;
        a.timedTiles &= ~bit;
        // The tile writes its end time straight into its entry of ends, which is read further down
        // for the timed tiles only.
        switch (tile.Due(a.ends[i]))
        {
        case cTQGameSceneTile::eDue::None:
            // Nothing is due, but a tile that still moves in its settled state is put down for
            // UpdateSettled in Step.
            a.settled |= tile.MovesWhenSettled() ? bit : 0;
            break;
        case cTQGameSceneTile::eDue::EveryFrame:
            a.everyFrameTiles |= bit;
            a.due |= bit;
            break;
        case cTQGameSceneTile::eDue::Timed:
            a.timedTiles |= bit;
            a.due |= bit;
            break;
        }
    }
    a.everyFrame = a.everyFrameTiles != 0;
    // The first end is sought among all timed tiles, not just those asked this time, because the
    // earliest may belong to a tile whose answer was kept, or may have gone with a tile that is no
    // longer timed.
    a.timed = false;
    // The first end in the tiles' order, as the tiles answer it.
    for (u64 left = a.timedTiles; left != 0; left &= left - 1)
    {
        const cTime& end = a.ends[std::countr_zero(left)];
        if (!a.timed || Tenz::IsBefore(end, a.firstEnd))
            a.firstEnd = end;
        a.timed = true;
    }
    return a;
}

// Sorts the dice's due times into two groups, each with its earliest: dice whose update then
// changes only themselves, and the rest. Dice at rest or without a due time count in neither.
sTQDiceDue cTQGameSceneBoard::DiceDue() const
{
    sTQDiceDue answers;
    const auto note = [&](const cTQDie& die)
    {
        cTime at;
        if (die.AtRest() || !die.NextDue(m_Now, m_bDiceStopped, at))
            return;
        const bool own = die.DueChangesOnlyItself();
        bool& any = own ? answers.own : answers.shared;
        cTime& due = own ? answers.ownAt : answers.sharedAt;
        if (!any || Tenz::IsBefore(at, due))
            due = at;
        any = true;
    };
    // A player's own roll steps that die alone.
    if (m_PlayerRollingDie >= 0)
    {
        if (m_PlayerRollingDie < static_cast<s32>(kDiceCount))
            note(m_Dice[m_PlayerRollingDie]);
        return answers;
    }
    for (const cTQDie& die : m_Dice)
        note(die);
    return answers;
}

// With a shared time of 500 ms and an own one of 300 ms, eDice::Shared gives 500,
// eDice::OnlyThemselves gives 300, and a choice of both gives 300. When the chosen groups are
// empty it answers false and leaves due alone.
bool cTQGameSceneBoard::EarliestDiceDue(const sTQDiceDue& answers, eDice dice, cTime& due)
{
    const bool shared = answers.shared && dice != eDice::OnlyThemselves;
    const bool own = answers.own && dice != eDice::Shared;
    if (shared && own)
        due = Tenz::IsBefore(answers.ownAt, answers.sharedAt) ? answers.ownAt : answers.sharedAt;
    else if (shared)
        due = answers.sharedAt;
    else if (own)
        due = answers.ownAt;
    return shared || own;
}

bool cTQGameSceneBoard::DiceMoveOnScreen() const
{
    if (m_PlayerRollingDie >= 0)
        return m_Dice[m_PlayerRollingDie].MovesOnScreen();
    for (const cTQDie& die : m_Dice)
        if (die.MovesOnScreen())
            return true;
    return false;
}

// Seats a token by its ids; a slot outside the seats is ignored. The slot's player state is not
// touched, unlike in SetPlayerToken.
void cTQGameSceneBoard::SetToken(s32 slot, s32 tokenId, u32 entityId)
{
    if (slot < 0 || slot >= kPlayers)
        return;
    m_Tokens[slot].m_TokenId = tokenId;
    m_Tokens[slot].m_EntityId = entityId;
    // A token seated on a started board starts at once, as the board starts
    // the tokens seated before it.
    if (m_bIsReady)
        StartToken(m_Tokens[slot]);
}

// An empty slot, or an id the scene's entities do not know, is passed over without a message, so
// the slot keeps its id but its token is not started.
void cTQGameSceneBoard::StartToken(cTQGameSceneToken& token)
{
    if (token.m_EntityId != 0xFFFFFFFFu && m_pEntities != nullptr &&
        m_pEntities->FindEntityById(token.m_EntityId) != nullptr)
        token.Init(token.m_EntityId);
}

void cTQGameSceneBoard::EnableDiceShaking(s32 player)
{
    m_DiceShakingPlayer = player;
    SceneLog::Write("board dice-shaking on player %d", static_cast<int>(player));
}

// Logs only if shaking was on, so repeated calls leave a single entry.
void cTQGameSceneBoard::DisableDiceShaking()
{
    if (m_DiceShakingPlayer >= 0)
        SceneLog::Write("board dice-shaking off");
    m_DiceShakingPlayer = -1;
}

// Records the request, counts it and logs it before passing it on, so all three happen even when
// the player has no avatar to animate.
void cTQGameSceneBoard::SetAvatarAnimation(s32 player, const char* name, bool value)
{
    m_LastAvatarAnimation = {};
    m_LastAvatarAnimation.m_Player = player;
    m_LastAvatarAnimation.m_bValue = value;
    // Stops one short of the field's size; as the record was zeroed above, the copy stays
    // terminated. A field of 8 characters would keep the first 7 of a longer name. A null name is
    // recorded as empty.
    for (u32 i = 0; name && name[i] != 0 && i + 1 < sizeof(m_LastAvatarAnimation.m_Name); ++i)
        m_LastAvatarAnimation.m_Name[i] = name[i];
    ++m_AvatarAnimationCount;
    SceneLog::Write("board avatar-animation player %d %s %d", static_cast<int>(player), name ? name : "",
                    value ? 1 : 0);
    AnimateAvatar(player, name, value);
}

namespace
{

// Null when there is no avatar, when it has no such module, or when the module does not offer the
// animation interface; dynamic_cast passes a null pointer through as null.
iTQCharacterAnimation* CharacterAnimation(Entities::Entity* avatar)
{
    return avatar != nullptr ? dynamic_cast<iTQCharacterAnimation*>(avatar->FindModuleOfType(
                                   Entities::KindOf::KINDOF_ANIMATETENURACHARACTER,
                                   Entities::ModuleSearchType::MS_FIRST_OF_TYPE, Entities::kAnySeed))
                             : nullptr;
}

Entities::ModuleBase* AvatarModule(Entities::Entity& avatar)
{
    return avatar.FindModuleOfType(Entities::KindOf::KINDOF_AI_CHARACTERAVATAR,
                                   Entities::ModuleSearchType::MS_FIRST_OF_TYPE, Entities::kAnySeed);
}

} // namespace

void cTQGameSceneBoard::AnimateAvatar(s32 player, const char* name, bool value)
{
    if (iTQCharacterAnimation* animation = CharacterAnimation(FindAvatar(player)))
    {
        // The clear comes before the new value: it is the same call ClearAvatarAnimation ends an
        // animation with.
        animation->ClearKZVBooleanVariable();
        animation->SetCharacterAnimation(name != nullptr ? name : "", value);
    }
}

void cTQGameSceneBoard::ClearAvatarAnimation(s32 player)
{
    SceneLog::Write("board avatar-clear player %d", static_cast<int>(player));
    if (iTQCharacterAnimation* animation = CharacterAnimation(FindAvatar(player)))
        animation->ClearKZVBooleanVariable();
}

// Asks for player -1, the one on turn. The module can exist without offering the emotion
// interface, in which case the mood is dropped.
void cTQGameSceneBoard::SetActiveAvatarEmotion(s32 emotion)
{
    Entities::Entity* avatar = FindAvatar(-1);
    if (auto* mood = avatar != nullptr ? dynamic_cast<iTQAvatarEmotion*>(AvatarModule(*avatar)) : nullptr)
        mood->SetEmotion(emotion);
}

// Goes from the seat to its player, from the player's token id to the token slot, and from there
// to the avatar entity. Any missing link gives null, as do a player who is not in play and an
// entity without the avatar module; callers can therefore use AvatarModule on the result without a
// null check.
Entities::Entity* cTQGameSceneBoard::FindAvatar(s32 player)
{
    if (m_pGameState == nullptr || player < -1 || player > 3)
        return nullptr;
    const s32 seat = player == -1 ? static_cast<s32>(m_pGameState->GetCurrentPlayerIdx()) : player;
    const Tenz::cTQPlayerState* state = m_pGameState->GetPlayer(seat);
    const cTQGameSceneToken* token =
        state != nullptr && state->IsInPlay() ? GetToken(state->GetTokenID()) : nullptr;
    Entities::Entity* avatar = token != nullptr ? token->GetAvatarEntity() : nullptr;
    return avatar != nullptr && AvatarModule(*avatar) != nullptr ? avatar : nullptr;
}

namespace
{

// Adds id to a list of at most capacity ids unless it is there already.
void AddOnce(u32* ids, u32& count, u32 capacity, u32 id)
{
    for (u32 i = 0; i < count; ++i)
        if (ids[i] == id)
            return;
    // An id beyond the capacity is dropped without a message.
    if (count < capacity)
        ids[count++] = id;
}

} // namespace

// Enters the tile in two tables: the list of tile ids, without duplicates, and the lookup by
// square. A square off the board leaves the tile in the list alone; a tile added again under
// another square gets a second lookup entry.
void cTQGameSceneBoard::AddTile(const Entities::Entity* tile, s32 square)
{
    if (tile == nullptr)
        return;
    AddOnce(m_TileIds, m_TileCount, kMaxTiles, tile->GetId());
    if (square >= 0 && square < static_cast<s32>(kMaxTiles))
        m_SquareTileIds[square] = tile->GetId();
    SceneLog::Write("board tile entity %s", tile->GetName().c_str());
}

void cTQGameSceneBoard::AddPlayer(const Entities::Entity* player)
{
    if (player == nullptr)
        return;
    AddOnce(m_PlayerEntityIds, m_PlayerEntityCount, kPlayers, player->GetId());
    SceneLog::Write("board player entity %s", player->GetName().c_str());
}

// Answers the token's seat, or -1 for a null token or a full table. The search for the token runs
// over all seats before the search for a free one: with seat 0 free and the token already in seat
// 2, a single mixed pass would seat it twice.
s32 cTQGameSceneBoard::AddPlayerToken(const Entities::Entity* token)
{
    if (token == nullptr)
        return -1;
    for (s32 p = 0; p < kPlayers; ++p)
    {
        if (m_Tokens[p].m_EntityId == token->GetId())
            return p;
    }
    for (s32 p = 0; p < kPlayers; ++p)
    {
        if (m_Tokens[p].m_EntityId == 0xFFFFFFFFu)
        {
            SetPlayerToken(p, token);
            return p;
        }
    }
    return -1;
}

// False when there is no entity manager or it does not know the square's tile; otherwise the
// manager's own answer.
bool cTQGameSceneBoard::SendTileEntityMessage(s32 square, s32 messageId)
{
    Entities::ManagerEntity* manager = Entities::ManagerEntity::GetSingleton();
    const u32 tile = GetTileEntityOfSquare(square);
    if (manager == nullptr || manager->FindEntity(tile) == nullptr)
        return false;
    return manager->SendMessageToEntity(tile, Entities::MessageDataDrivenNoData(messageId), 0xFFFFFFFFu);
}

void cTQGameSceneBoard::BroadcastEntityMessage(s32 messageId)
{
    if (Entities::ManagerEntity* manager = Entities::ManagerEntity::GetSingleton())
        static_cast<void>(
            manager->BroadcastMessage(Entities::MessageDataDrivenNoData(messageId), 0xFFFFFFFFu));
}

// Setting the tile count to 0 is enough for the id list, which is read up to its count. The lookup
// by square has no count, so each of its entries is overwritten.
void cTQGameSceneBoard::ClearBoardEntities()
{
    m_TileCount = 0;
    for (u32& id : m_SquareTileIds)
        id = 0xFFFFFFFFu;
    m_PlayerEntityCount = 0;
    for (s32 p = 0; p < kPlayers; ++p)
        SetPlayerToken(p, nullptr);
}

// Writes the entity and the player state of the slot, a null state included, and nothing more: the
// token id stays, and the token is not started as SetToken would do.
void cTQGameSceneBoard::SetPlayerToken(s32 player, const Entities::Entity* token,
                                       const Tenz::cTQPlayerState* state)
{
    if (player < 0 || player >= kPlayers)
        return;
    m_Tokens[player].m_EntityId = token != nullptr ? token->GetId() : 0xFFFFFFFFu;
    m_Tokens[player].m_pPlayer = state;
}

// A player state stored in the slot goes before the one the game keeps for that seat. Tokens of
// bankrupt or inactive players have no owner here, because the seat lookup already answers -1 for
// them.
const Tenz::cTQPlayerState* cTQGameSceneBoard::GetTokenOwner(const Entities::Entity* token) const
{
    const s32 seat = GetPlayerIDFromTokenEntity(token);
    if (seat < 0)
        return nullptr;
    if (m_Tokens[seat].m_pPlayer != nullptr)
        return m_Tokens[seat].m_pPlayer;
    const Tenz::cTQCGameState* state = Tenura::GetSingleton()->GetGameState();
    return state != nullptr ? state->GetPlayer(seat) : nullptr;
}

s32 cTQGameSceneBoard::GetPlayerIDFromTokenEntity(const Entities::Entity* token) const
{
    if (token == nullptr)
        return -1;
    const Tenz::cTQCGameState* state = Tenura::GetSingleton()->GetGameState();
    for (s32 p = 0; p < kPlayers; ++p)
    {
        if (m_Tokens[p].m_EntityId != token->GetId())
            continue;
        // A seat whose player cannot be found still counts: the test below refuses only a known
        // bankrupt or inactive player. GetPlayerIDFromToken differs and answers -1 when there is
        // no player.
        const Tenz::cTQPlayerState* player = m_Tokens[p].m_pPlayer != nullptr ? m_Tokens[p].m_pPlayer
                                             : state != nullptr               ? state->GetPlayer(p)
                                                                              : nullptr;
        if (player != nullptr &&
            (player->GetPlayerStatus() == ePS_Bankrupt || player->GetPlayerStatus() == ePS_Inactive))
            return -1;
        return p;
    }
    return -1;
}

// Hides from die 0 up, at most all twelve, but logs the number asked for: a count of 20 hides 12
// and logs 20.
void cTQGameSceneBoard::HideDice(u32 count)
{
    ++m_DiceHideCount;
    cTQDie::Hide(m_Dice, count < kDiceCount ? count : kDiceCount);
    SceneLog::Write("board dice hidden %u", static_cast<unsigned>(count));
}

// Ties a scene entity to the tile object of its square; the id tables of the other AddTile are not
// filled here. A square off the board asserts in a debug build and is logged and ignored
// otherwise.
void cTQGameSceneBoard::AddTile(Tenz::iTQSceneEntity* tile, const Tenz::sTQTileData* data)
{
    if (tile == nullptr || data == nullptr)
        return;
    const s32 square = data->m_TQTileIndex;
    assert(square >= 0 && square < static_cast<s32>(kMaxTiles));
    if (square < 0 || square >= static_cast<s32>(kMaxTiles))
    {
        Trace::Line(Trace::kFlow, "board: a tile entity names square %d: ignored", static_cast<int>(square));
        return;
    }
    m_Tiles[square].SetEntity(tile, data);
}

// Accepts a slot's own token or another token object with the same entity id. An empty id is kept
// from matching by entity, since it would equal that of the first empty slot.
s32 cTQGameSceneBoard::GetPlayerIDFromToken(const cTQGameSceneToken* token) const
{
    if (token == nullptr)
        return -1;
    for (s32 p = 0; p < kPlayers; ++p)
    {
        if (&m_Tokens[p] != token &&
            (token->m_EntityId == 0xFFFFFFFFu || m_Tokens[p].m_EntityId != token->m_EntityId))
            continue;
        const Tenz::cTQPlayerState* player =
            m_Tokens[p].m_pPlayer != nullptr ? m_Tokens[p].m_pPlayer : SeatPlayer(p);
        if (player == nullptr || player->GetPlayerStatus() == ePS_Bankrupt ||
            player->GetPlayerStatus() == ePS_Inactive)
            return -1;
        return p;
    }
    return -1;
}

// Takes the first free seat and uses its number as the token id too, so an entity placed in seat 2
// is found by GetToken(2). The token is not started here.
s32 cTQGameSceneBoard::AddPlayerToken(u32 entityId)
{
    for (s32 p = 0; p < kPlayers; ++p)
    {
        if (m_Tokens[p].m_EntityId != 0xFFFFFFFFu)
            continue;
        m_Tokens[p].m_EntityId = entityId;
        m_Tokens[p].m_TokenId = p;
        return p;
    }
    return -1;
}

// Puts a token on its square as the player's state has it: a negative square means square 0, and a
// jailed player's token is added with the jail flag set.
void cTQGameSceneBoard::ActivateToken(s32 tokenId, s32 square)
{
    cTQGameSceneToken* token = GetToken(tokenId);
    cTQGameSceneTile* tile = GetTile(square < 0 ? 0 : square);
    if (token == nullptr || tile == nullptr)
        return;
    const s32 seat = GetPlayerIDFromToken(token);
    const Tenz::cTQPlayerState* player = seat >= 0 ? SeatPlayer(seat) : nullptr;
    token->AddToTile(tile, true, player != nullptr && player->GetPlayerStatus() == ePS_InJail);
}

// Passes the jail flag as false whatever the player's status is, unlike ActivateToken.
void cTQGameSceneBoard::Teleport(s32 tokenId, s32 square)
{
    cTQGameSceneToken* token = GetToken(tokenId);
    if (token != nullptr)
        token->AddToTile(GetTile(square), true, false);
}

// Places the token on square 10 with the jail flag set. The avatar's animation is requested even
// when the player or the token is missing.
void cTQGameSceneBoard::PutPlayerInJail(const Tenz::cTQPlayerState* player)
{
    cTQGameSceneToken* token = player != nullptr ? GetToken(player->GetTokenID()) : nullptr;
    if (token != nullptr)
        token->AddToTile(GetTile(10), true, true);
    // quirk: the current player's avatar, whoever went to jail.
    SetAvatarAnimation(-1, m_bClassicBoard ? "Sad" : "InJail", true);
}

// A null player stands for the bank. A player whose token is in no slot is handled the same way:
// the tag is removed and no money effect plays.
void cTQGameSceneBoard::PurchaseProperty(const Tenz::cTQPlayerState* player, s32 square)
{
    cTQGameSceneTile* tile = GetTile(square);
    if (tile == nullptr)
        return;
    const cTQGameSceneToken* token = player != nullptr ? GetToken(player->GetTokenID()) : nullptr;
    if (token != nullptr)
    {
        TriggerMoneyEffect(square);
        tile->SwitchTag(player, false);
    }
    else
        tile->RemoveTag();
    tile->TurnRimOff();
}

// Differs from PurchaseProperty in the rim, which is turned on for an owner and left as it was
// when the tag is removed.
void cTQGameSceneBoard::ShowPropertyTenuraFlag(const Tenz::cTQPlayerState* player, s32 square)
{
    cTQGameSceneTile* tile = GetTile(square);
    if (tile == nullptr)
        return;
    const cTQGameSceneToken* token = player != nullptr ? GetToken(player->GetTokenID()) : nullptr;
    if (token != nullptr)
    {
        TriggerMoneyEffect(square);
        tile->SwitchTag(player, false);
        tile->TurnRimOn();
    }
    else
        tile->RemoveTag();
}

void cTQGameSceneBoard::ResetAllTransferTags()
{
    for (cTQGameSceneTile& tile : m_Tiles)
        tile.RemoveTransferTag();
}

// Without the board's module the offset is the identity, so a tag sits exactly at its tile;
// GetRimOffset and GetMortgageOffset do likewise.
cMatrix cTQGameSceneBoard::GetTagOffset() const
{
    cMatrix m;
    m.BuildIdentity();
    return mpModuleTenuraBoard != nullptr ? mpModuleTenuraBoard->m_TagMatrix : m;
}

cMatrix cTQGameSceneBoard::GetRimOffset() const
{
    cMatrix m;
    m.BuildIdentity();
    return mpModuleTenuraBoard != nullptr ? mpModuleTenuraBoard->m_RimMatrix : m;
}

cMatrix cTQGameSceneBoard::GetMortgageOffset() const
{
    cMatrix m;
    m.BuildIdentity();
    return mpModuleTenuraBoard != nullptr ? mpModuleTenuraBoard->m_MortgageMatrix : m;
}

cVector cTQGameSceneBoard::GetBuildingOffset(s32 status) const
{
    return mpModuleTenuraBoard != nullptr ? mpModuleTenuraBoard->GetBuildingOffset(status)
                                          : cVector(0.0f, 0.0f, 0.0f, 0.0f);
}

s32 cTQGameSceneBoard::GetTagState(s32 square) const
{
    return square >= 0 && square < static_cast<s32>(kMaxTiles) ? static_cast<s32>(m_Tiles[square].mTag.state)
                                                               : 0;
}

void cTQGameSceneBoard::ResetCounter(s32 square)
{
    ++m_CounterResets;
    cTQGameSceneCounter* counter = GetCounter(square);
    if (counter == nullptr)
        return;
    // Asked before Deinit, so that the removal effect plays only where a counter was standing.
    if (!counter->IsEmpty())
        TriggerRemovedEffect(square);
    counter->Deinit();
}

// Clears both ends of a move, with the removal effect at the starting square only; placing the
// counter on its new square is not done here.
void cTQGameSceneBoard::MoveCounter(s32 from, s32 to)
{
    const auto square = [](s32 i)
    {
        // In C++ the remainder keeps the sign of i, so the count is added and the remainder taken
        // again: with N counters, -1 becomes N - 1 and N becomes 0.
        return ((i % static_cast<s32>(kNumCounters)) + static_cast<s32>(kNumCounters)) %
               static_cast<s32>(kNumCounters);
    };
    ++m_CounterMoves;
    ResetCounter(square(from));
    m_Counters[square(to)].Deinit();
}

// The name lives in one buffer of the board, which the next call overwrites; copy it to keep it.
// Square 7 gives "BoardCam7".
const char* cTQGameSceneBoard::GetMrTenzCameraName(s32 square)
{
    std::snprintf(m_CameraName, sizeof(m_CameraName), "BoardCam%d", static_cast<int>(square));
    return m_CameraName;
}

bool cTQGameSceneBoard::IsJailAnimationRunning() const
{
    return m_pJailAnimation != nullptr && m_pJailAnimation->IsRunning();
}

u32 cTQGameSceneBoard::JailAnimationNextWork(u32 nowMs) const
{
    return m_pJailAnimation != nullptr ? m_pJailAnimation->NextWork(nowMs) : Tenz::kNoWork;
}

// A new effect pool has to be added to one of these two lists, or it outlives the game it was
// filled for.
void cTQGameSceneBoard::DestroyEffects()
{
    for (EffectArray* pool :
         {&mPlacedEffectArray, &mRemovedEffectArray, &mMoneyBurstEffectArray, &mTenuraFormedEffect,
          &mHouseFormedEffect, &mHotelFormedEffect, &mHotelDestroyedEffect, &mHouseDestroyedEffect,
          &mEarthQuakeEffect, &mCameraShakeEffect, &mFireworksEffect})
        pool->Destroy();
    for (s32 seat = 0; seat < kSeats; ++seat)
        for (EffectArray* pool :
             {&maPlacingEffects[seat], &maPlacingCornerEffects[seat], &maDieSelectionEffects[seat],
              &maDieRemovedEffects[seat], &maPieceLocationEffects[seat]})
            pool->Destroy();
}

// Takes a pool's elements in turn, stepping the index before use: starting from 0 in a pool of 3
// the order is 1, 2, 0. The caller's duration is handed back unchanged.
f32 cTQGameSceneBoard::TriggerRunning(EffectArray& pool, u32& index, const cVector& position, f32 seconds)
{
    if (++index >= pool.GetSize())
        index = 0;
    pool.Trigger(static_cast<s32>(index), position);
    return seconds;
}

// Does nothing on a square without a property or whose property has no tenura, as the pool's
// element is chosen by the index the tenura gives the property.
void cTQGameSceneBoard::TriggerMoneyEffect(s32 square)
{
    const cTQGameSceneTile* tile = GetTile(square);
    const cTQPropertyTile* property = tile != nullptr ? tile->RulesProperty() : nullptr;
    if (property == nullptr || property->GetTenura() == nullptr)
        return;
    mMoneyBurstEffectArray.Trigger(property->GetTenura()->GetPropertyIndex(property), tile->GetPosition());
}

void cTQGameSceneBoard::TriggerRemovedEffect(s32 square)
{
    const cTQGameSceneTile* tile = GetTile(square);
    const u32 size = mRemovedEffectArray.GetSize();
    // The size test also guards the remainder below against a division by zero. In a pool of 4 the
    // elements go 0, 1, 2, 3, 0, with the index stepped after use, unlike in TriggerRunning.
    if (tile == nullptr || size == 0)
        return;
    mRemovedEffectArray.Trigger(static_cast<s32>(m_RemovedIndex++ % size), tile->GetPosition());
}

void cTQGameSceneBoard::TriggerTenuraFormedEffect(const cVector& position, s32 index)
{
    mTenuraFormedEffect.Trigger(index, position);
}

void cTQGameSceneBoard::TriggerCameraShake()
{
    ++m_CameraShakes;
    // The shake is triggered where its element already stands, so it needs no position from the
    // caller; an empty pool leaves just the count raised.
    if (const cHybridTarskEffect* shake = mCameraShakeEffect.GetElement(0))
        mCameraShakeEffect.Trigger(0, shake->mPosition);
}

void cTQGameSceneBoard::TriggerEndFireWorks()
{
    ++m_EndFireWorks;
    mFireworksEffect.Trigger(0, cVector(0.0f, 0.0f, 0.0f, 1.0f));
}

// Shows a marker 1.25 above the given place, raising a copy of the matrix. The seat check is
// relied on by ActivateCounterPlanMarkers, which may pass -1 for a token without an active player.
void cTQGameSceneBoard::TriggerPieceLocationEffect(const cMatrix& matrix, s32 seat)
{
    if (seat < 0 || seat >= kSeats)
        return;
    cMatrix raised = matrix;
    raised.wa.y += 1.25f;
    maPieceLocationEffects[seat].TriggerNext(raised);
}

void cTQGameSceneBoard::StopAllPieceLocationEffects(s32 seat)
{
    if (seat < 0 || seat >= kSeats)
        return;
    EffectArray& pool = maPieceLocationEffects[seat];
    // All elements are turned off because TriggerNext picks them itself and no index is kept here.
    for (u32 i = 0; i < pool.GetSize(); ++i)
        pool.TurnOff(static_cast<s32>(i), true);
}

void cTQGameSceneBoard::StopPlacingEffect(const cTQGameSceneTile* tile, s32 seat)
{
    if (tile == nullptr || seat < 0 || seat >= kSeats)
        return;
    // The corner tiles share element 0 of a seat's corner pool, while the other tiles use the
    // element with their own index. Whatever starts these effects must choose the same way.
    if (tile->IsCornerTile())
        maPlacingCornerEffects[seat].TurnOff(0, false);
    else
        maPlacingEffects[seat].TurnOff(tile->GetIndex(), false);
}

void cTQGameSceneBoard::TriggerDieSelectionEffect(const cMatrix& matrix, s32 seat)
{
    if (seat >= 0 && seat < kSeats)
        maDieSelectionEffects[seat].Trigger(0, matrix);
}

void cTQGameSceneBoard::StopDieSelectionEffect(s32 seat)
{
    if (seat >= 0 && seat < kSeats)
        maDieSelectionEffects[seat].TurnOff(0, false);
}

void cTQGameSceneBoard::UpdateDieSelectionEffectPos(s32 seat, const cMatrix& matrix)
{
    if (seat < 0 || seat >= kSeats)
        return;
    // Moves the element in place without triggering it again, so the effect follows the die
    // instead of restarting.
    if (cHybridTarskEffect* effect = maDieSelectionEffects[seat].GetElement(0))
        effect->mPosition = matrix;
}

// Marks the counters that have a player and, in a game of type 0, the tokens as well. Tokens are
// reached through the tiles' lists, so one that stands on no tile gets no marker.
void cTQGameSceneBoard::ActivateCounterPlanMarkers()
{
    m_bPlanMarkers = true;
    for (const cTQGameSceneCounter& counter : m_Counters)
        if (counter.mPlayerIndex >= 0)
            TriggerPieceLocationEffect(counter.mTargetPosition, counter.mPlayerIndex);
    if (m_pGameState == nullptr || m_pGameState->GetType() != 0)
        return;
    for (const cTQGameSceneTile& tile : m_Tiles)
        for (const cTQGameSceneToken* token = tile.mpHeadToken; token != nullptr; token = token->mpNext)
            if (const Tenz::iTQSceneEntity* entity = token->GetSceneEntity())
                TriggerPieceLocationEffect(entity->GetWorldMatrix(), GetPlayerIDFromToken(token));
}

void cTQGameSceneBoard::DeactivateCounterPlanMarkers()
{
    m_bPlanMarkers = false;
    for (s32 seat = 0; seat < kSeats; ++seat)
        StopAllPieceLocationEffects(seat);
}

// Fills extent with low and high for x, y and z in turn, from tiles 0 and 20. If tile 0 is at x =
// 20 and tile 20 at x = -20, each 3 wide to either side, extent[0] is -23 and extent[1] is 23.
// Without an entity on tile 0 all six stay 0, whatever tile 20 has.
void cTQGameSceneBoard::GetDimensions(f32 (&extent)[6]) const
{
    for (f32& e : extent)
        e = 0.0f;
    if (!m_Tiles[0].HasEntity())
        return;
    bool first = true;
    for (const cTQGameSceneTile* tile : {&m_Tiles[0], &m_Tiles[20]})
    {
        if (!tile->HasEntity())
            continue;
        const cMatrix world = tile->GetWorldMatrix();
        const cVector e = cTQGameSceneTile::HalfExtent(world);
        const f32 half[3] = {e.x, e.y, e.z};
        const f32 at[3] = {world.wa.x, world.wa.y, world.wa.z};
        for (u32 axis = 0; axis < 3; ++axis)
        {
            const f32 low = at[axis] - half[axis];
            const f32 high = at[axis] + half[axis];
            // The first tile sets the values without comparing; otherwise the zeros from above
            // would count as a point of the board, and one lying from x = 5 to 9 would start at 0.
            extent[2 * axis] = first || low < extent[2 * axis] ? low : extent[2 * axis];
            extent[2 * axis + 1] = first || high > extent[2 * axis + 1] ? high : extent[2 * axis + 1];
        }
        first = false;
    }
}
