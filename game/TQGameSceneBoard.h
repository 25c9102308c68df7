// The board scene: a static module at priority -1, so it runs after the
// engine's streaming and visibility modules and before every other static
// module. It owns the twelve dice (three a seat: seat p's are 3p, 3p + 1 and
// the bonus die 3p + 2), the four tokens and the forty scene tiles: it starts
// the rules engine's rolls and reports them when they end, puts tokens on
// squares, switches tags and rims and keeps the buildings in step with the
// rules. The board's entities come from its world (SetEntities); a board
// without them shows nothing, and a roll of dice without entities ends at
// once with faces 0.
#pragma once

#include "foundation/modules/Module.h"
#include "game/EffectArray.h"
#include "game/TQCameras.h"
#include "game/TQDie.h"
#include "game/TQGameSceneCounter.h"
#include "game/TQGameSceneSelection.h"
#include "game/TQGameSceneTile.h"
#include "game/TQGameSceneToken.h"
#include "game/TQSceneViews.h"
#include "game/TQTicks.h"
#include "game/TenuraSession.h"
#include "rules/state/BoardVersion.h"

namespace Tenz
{
class GotoJainAnim;
class cTQCGameState;
class cTQPlayerState;
class iTQSceneCallbacks;
} // namespace Tenz

namespace Entities
{
class Entity;
class ModuleTenuraBoard;
} // namespace Entities

class cHybridTQGeneral;

// The earliest due times of the dice a board steps, kept apart by whether the
// update at that time changes more than the die itself (shared) or only the
// die (own: cTQDie::DueChangesOnlyItself).
struct sTQDiceDue
{
    bool shared = false;
    bool own = false;
    cTime sharedAt;
    cTime ownAt;
};

class cTQGameSceneBoard final : public iModule
{
public:
    static constexpr u32 kDiceCount = 12;

    // The board level's general render record (its placed object sets and
    // clears it); null without one: the rims have no models.
    const cHybridTQGeneral* mpGeneralRenderInfo = nullptr;
    // The corner selection the tile selections point at seats with.
    cTQGameSceneCornerSelection mGameSceneCornerSelection;
    // The overhead camera: a cut to the placed camera "Diagonal" ("Diagonal43"
    // on a display of aspect 1.5 or less), with a cover before it
    // (transition in) and after it (transition out). While it is pending or
    // running (mInOverHeadCam) another change is ignored, whatever its flags.
    class OverHeadCamTransition final : public cTQCutTransition
    {
    public:
        enum eState : u8
        {
            TRANSITION_TO_INTRO,
            TRANSITION_TO_OUTRO,
            INTRO,
            OUTRO,
        };
        void Init(CameraShotState& shot) override;
        bool Intro(CameraShotState& shot, f32 seconds) override;
        bool Outro(CameraShotState& shot, f32 seconds) override;
        void Deinit(CameraShotState& shot) override;
        // The cover is complete: the intro or the outro may go on.
        void OnFullCover();

        eState mState = INTRO;
        bool mPushed = false;
        bool mTransitionIn = false;
        bool mTransitionOut = false;
    };
    OverHeadCamTransition mOverheadTransition;
    bool mInOverHeadCam = false;
    void ChangeToOverheadCamera(bool transitionIn, bool transitionOut)
    {
        DoToOverheadCamera(transitionIn, transitionOut, false);
    }
    void DoToOverheadCamera(bool transitionIn, bool transitionOut, bool push);
    void PopOverheadCamera();
    [[nodiscard]] bool IsOverheadCameraPending() const { return mInOverHeadCam; }
    // No camera system takes the transition here: the board view shows the
    // overhead camera itself and, as it cuts, the pending transition runs to
    // its end at once (a cut takes no time and a cover is complete at once).
    // A cut with no placed camera to cut to is over as it is asked.
    void RunOverheadTransition();
    // The overhead changes the board view answers (one a change taken).
    [[nodiscard]] u32 GetOverheadCameraRequests() const { return m_OverheadRequests; }

    static cTQGameSceneBoard* GetSingleton() { return &s_Singleton; }

    // The board world's entities the scene objects are drawn by (none: the
    // board shows nothing). Not owned.
    void SetEntities(Tenz::iTQBoardEntities* entities) { m_pEntities = entities; }
    [[nodiscard]] Tenz::iTQBoardEntities* GetEntities() const { return m_pEntities; }
    // The simulator the rolls are reported to and the game state the dice
    // read (not owned; null: none).
    void SetSimulator(Tenz::iTQSceneCallbacks* callbacks, Tenz::cTQCGameState* gameState)
    {
        m_pCallbacks = callbacks;
        m_pGameState = gameState;
    }
    [[nodiscard]] Tenz::iTQSceneCallbacks* GetSceneCallbacks() const { return m_pCallbacks; }
    [[nodiscard]] Tenz::cTQCGameState* GetGameState() const { return m_pGameState; }
    // A game's set-up: the dice and counters as made, no token seated, the
    // board not ready and not the maker's edition. The player entities the
    // board's modules registered stay (they may load before the set-up).
    eCallResult Init() override;
    // Registers the dice with their entities "Tenura_Die1_Rev" to
    // "Tenura_Die12_Rev" (one "flow" line for each one missing), starts the
    // seated tokens and makes the board ready; a token seated later on the
    // ready board starts as it is seated.
    void StartGame();
    void FinishGame();
    [[nodiscard]] bool IsReady() const { return m_bIsReady; }

    // The scene's frame at game time now: the dice (only the single die while
    // one rolls), the scene actions, the scene events, then the roll's end.
    void Step(const cTime& now);
    [[nodiscard]] const cTime& GetNow() const { return m_Now; }
    // The game time of a frame the scene passes over without a step.
    void SetNow(const cTime& now) { m_Now = now; }
    // The view the dice project onto (the first view of the last render; the
    // default camera before one).
    void SetView(const Tenz::sTQSceneView& view) { m_View = view; }
    [[nodiscard]] const Tenz::sTQSceneView& GetView() const { return m_View; }

    // The scene tile of a square (null outside 0-39).
    [[nodiscard]] cTQGameSceneTile* GetTile(s32 square)
    {
        return square >= 0 && square < static_cast<s32>(kMaxTiles) ? &m_Tiles[square] : nullptr;
    }
    // Hands a square's tile entity and data to its scene tile; a square
    // index outside 0-39 is ignored with a "flow" line.
    void AddTile(Tenz::iTQSceneEntity* tile, const Tenz::sTQTileData* data);
    // The seat (0-3) whose token it is, -1 for none and for the token of a
    // player who is bankrupt or out of the game.
    [[nodiscard]] s32 GetPlayerIDFromToken(const cTQGameSceneToken* token) const;
    // Stores a token entity in the first free seat: the seat, -1 when all
    // four are taken.
    s32 AddPlayerToken(u32 entityId);
    // Puts the token of that rules token id on a square (-1: square 0), in
    // the jail cell when its player is in jail.
    void ActivateToken(s32 tokenId, s32 square);
    void Teleport(s32 tokenId, s32 square);
    // The player's token goes into the jail cell on square 10; the current
    // player's avatar looks sad (the classic board) or jailed.
    void PutPlayerInJail(const Tenz::cTQPlayerState* player);
    // A property bought: the square's tag switches to the buyer (or goes, for
    // a player without a token) and its rim turns off; ShowPropertyTenuraFlag
    // turns the rim on instead.
    void PurchaseProperty(const Tenz::cTQPlayerState* player, s32 square);
    void ShowPropertyTenuraFlag(const Tenz::cTQPlayerState* player, s32 square);
    void ResetAllTransferTags();
    // The maker's-edition board (none here: every game's set-up lowers it).
    bool mbIsJxEdition = false;
    [[nodiscard]] bool IsJxEdition() const { return mbIsJxEdition; }
    // The host character takes part in the game (every game's set-up raises it).
    void SetMrTenzActive(bool on) { m_bUseMrTenz = on; }
    [[nodiscard]] bool IsMrTenzActive() const { return m_bUseMrTenz; }
    // The game is played on the classic board (the launcher's selection).
    void SetClassicBoard(bool classic) { m_bClassicBoard = classic; }
    [[nodiscard]] bool IsClassicBoard() const { return m_bClassicBoard; }
    // The board entity's offsets (identity and zero without its module).
    [[nodiscard]] cMatrix GetTagOffset() const;
    [[nodiscard]] cMatrix GetRimOffset() const;
    [[nodiscard]] cMatrix GetMortgageOffset() const;
    [[nodiscard]] cVector GetBuildingOffset(s32 status) const;
    // The board's effect pools. Whatever fills them (a pool's elements are
    // placed effect objects the pool owns) decides what shows; an empty pool
    // plays nothing, and an element index outside its pool is ignored.
    // FinishGame destroys every element.
    static constexpr s32 kSeats = 4;
    EffectArray mPlacedEffectArray;
    EffectArray mRemovedEffectArray;
    EffectArray mMoneyBurstEffectArray;
    EffectArray mTenuraFormedEffect;
    EffectArray mHouseFormedEffect;
    EffectArray mHotelFormedEffect;
    EffectArray mHotelDestroyedEffect;
    EffectArray mHouseDestroyedEffect;
    EffectArray mEarthQuakeEffect;
    EffectArray mCameraShakeEffect;
    EffectArray mFireworksEffect;
    // One pool a seat.
    EffectArray maPlacingEffects[kSeats];
    EffectArray maPlacingCornerEffects[kSeats];
    EffectArray maDieSelectionEffects[kSeats];
    EffectArray maDieRemovedEffects[kSeats];
    EffectArray maPieceLocationEffects[kSeats];
    void DestroyEffects();

    // The money burst over a bought property: the element of the property's
    // place in its colour group; nothing for a square that is no property.
    void TriggerMoneyEffect(s32 square);
    // The building and earthquake effects take the next element of a running
    // index of their own (wrapping at the pool's size) and answer how long
    // the building waits for them in seconds.
    f32 TriggerHouseCreatedEffect(const cVector& position)
    {
        return TriggerRunning(mHouseFormedEffect, m_HouseFormedIndex, position, 3.0f);
    }
    f32 TriggerHotelCreatedEffect(const cVector& position)
    {
        return TriggerRunning(mHotelFormedEffect, m_HotelFormedIndex, position, 3.0f);
    }
    f32 TriggerHouseDestroyedEffect(const cVector& position)
    {
        return TriggerRunning(mHouseDestroyedEffect, m_HouseDestroyedIndex, position, 0.0f);
    }
    f32 TriggerHotelDestroyedEffect(const cVector& position)
    {
        return TriggerRunning(mHotelDestroyedEffect, m_HotelDestroyedIndex, position, 0.0f);
    }
    f32 TriggerEarthQuakeEffect(const cVector& position)
    {
        return TriggerRunning(mEarthQuakeEffect, m_EarthQuakeIndex, position, 5.0f);
    }
    // A counter taken off a square: the elements in turn, from the first.
    void TriggerRemovedEffect(s32 square);
    // A colour group formed: its own element.
    void TriggerTenuraFormedEffect(const cVector& position, s32 index);
    void UpdateTenuraFormedEffect() {}
    // The camera shake (restarted where it stands) and the end's fireworks
    // (at the origin); the board counts the requests.
    void TriggerCameraShake();
    void TriggerEndFireWorks();
    [[nodiscard]] u32 GetCameraShakes() const { return m_CameraShakes; }
    [[nodiscard]] u32 GetEndFireWorks() const { return m_EndFireWorks; }
    // A seat's piece-location marker (its first free element, 1.25 above the
    // matrix); stopping them turns every element of the seat off and
    // destroys their running effects. A seat outside 0-3 is ignored.
    void TriggerPieceLocationEffect(const cMatrix& matrix, s32 seat);
    void StopAllPieceLocationEffects(s32 seat);
    // Turns off a seat's placing effect of a square (a corner square's is
    // the seat's corner effect).
    void StopPlacingEffect(const cTQGameSceneTile* tile, s32 seat);
    // The highlight over a die a seat selects: started at, and moved to, the
    // matrix, or stopped.
    void TriggerDieSelectionEffect(const cMatrix& matrix, s32 seat);
    void StopDieSelectionEffect(s32 seat);
    void UpdateDieSelectionEffectPos(s32 seat, const cMatrix& matrix);
    // The overhead camera's markers: one where each counter's player goes,
    // then (in the classic game) one over each token standing on a square;
    // deactivating stops them all.
    void ActivateCounterPlanMarkers();
    void DeactivateCounterPlanMarkers();
    [[nodiscard]] bool ArePlanMarkersShown() const { return m_bPlanMarkers; }
    // The board's extent (minimum and maximum x, then y, then z) over the
    // squares 0 and 20, each a box half the size of its turned unit cube;
    // all 0 while square 0 has no entity.
    void GetDimensions(f32 (&extent)[6]) const;

    // The counters of the squares (maker's edition only; empty here):
    // ResetCounter empties one (a square outside 0-39 is ignored),
    // MoveCounter empties both squares of a move (taken mod 40).
    static constexpr u32 kNumCounters = 40;
    [[nodiscard]] cTQGameSceneCounter* GetCounter(s32 square)
    {
        return square >= 0 && square < static_cast<s32>(kNumCounters) ? &m_Counters[square] : nullptr;
    }
    void ResetCounter(s32 square);
    void MoveCounter(s32 from, s32 to);
    // The calls made (a reset that a move makes counts too).
    [[nodiscard]] u32 GetCounterResets() const { return m_CounterResets; }
    [[nodiscard]] u32 GetCounterMoves() const { return m_CounterMoves; }
    // The name of the placed camera over a square, "BoardCam<square>".
    // quirk: one buffer for every call; the caller copies the name before
    // the next one.
    [[nodiscard]] const char* GetMrTenzCameraName(s32 square);

    // The go-to-jail animation running on the board (the rules step it; its
    // next work is the scene's); it tells the board when it starts and ends.
    void SetJailAnimation(const Tenz::GotoJainAnim* animation) { m_pJailAnimation = animation; }
    void ForgetJailAnimation(const Tenz::GotoJainAnim* animation)
    {
        if (m_pJailAnimation == animation)
            m_pJailAnimation = nullptr;
    }
    [[nodiscard]] bool IsJailAnimationRunning() const;
    // The running go-to-jail animation's own next work (GotoJainAnim::
    // NextWork); kNoWork when none runs.
    [[nodiscard]] u32 JailAnimationNextWork(u32 nowMs) const;

    // The rules' square tag service: the tag's state as the rules read it.
    [[nodiscard]] s32 GetTagState(s32 square) const;

    // A roll of count dice by the owner seat (0-3): one die is the die
    // numbered as the seat, more are first to first + count - 1 (inside the
    // twelve; anything else is refused with a "flow" line).
    bool StartDiceRoll(s32 owner, s32 count, s32 first);
    void ClearAllDice();
    [[nodiscard]] cTQDie& GetDie(u32 i) { return m_Dice[i < kDiceCount ? i : 0]; }
    [[nodiscard]] const cTQDie& GetDie(u32 i) const { return m_Dice[i < kDiceCount ? i : 0]; }
    [[nodiscard]] s32 GetNumRollingDice() const { return m_NumRollingDice; }
    // Whether a die of the roll tumbles until its person presses accept.
    [[nodiscard]] bool DiceWaitForPress() const;
    [[nodiscard]] s32 GetStartDie() const { return m_StartDie; }
    // The simulator's stop message arrived (true) or a new roll begins.
    void SetDiceStoppedFlag(bool stopped) { m_bDiceStopped = stopped; }
    [[nodiscard]] bool GetDiceStoppedFlag() const { return m_bDiceStopped; }
    // Whether the roll in progress has ended and waits for its report: every
    // die rests, but the start roll's prompt holds it.
    [[nodiscard]] bool RollWaitsForReport() const;
    // The earliest game time at which a die's update could change its state
    // (now for a die that changes every frame); false: none waits on time.
    // Which dice: every die, those whose update then changes more than the
    // die itself (cTQDie::DueChangesOnlyItself), or only the others.
    enum class eDice : u8
    {
        All,
        Shared,
        OnlyThemselves,
    };
    [[nodiscard]] bool NextDiceDue(cTime& due, eDice dice = eDice::All) const
    {
        return EarliestDiceDue(DiceDue(), dice, due);
    }
    // Both kinds' answers from one look at the dice, and the earliest of the
    // dice asked for among them.
    [[nodiscard]] sTQDiceDue DiceDue() const;
    [[nodiscard]] static bool EarliestDiceDue(const sTQDiceDue& answers, eDice dice, cTime& due);
    // Whether a die the board steps moves on screen between its due times
    // (cTQDie::MovesOnScreen).
    [[nodiscard]] bool DiceMoveOnScreen() const;
    // Whether the program draws the board: its render update, which runs only
    // in a frame that is drawn, has run since the game started.
    [[nodiscard]] bool IsDrawn() const { return m_bDrawn; }
    // The same over the dice, the moving tokens and the tiles' rims and
    // buildings (the dice of that kind; the tiles left out with tiles false).
    [[nodiscard]] bool NextSceneDue(cTime& due, eDice dice = eDice::All) const
    {
        return NextSceneDue(due, dice, DiceDue());
    }
    // The same with the dice's answers given (DiceDue, as the dice stand).
    [[nodiscard]] bool NextSceneDue(cTime& due, eDice dice, const sTQDiceDue& diceDue,
                                    bool tiles = true) const;
    // The tiles' next due time (the board's time while a tile has work in
    // every frame, the first timed end, whichever is earlier); false when no
    // tile has work.
    [[nodiscard]] bool NextTilesDue(cTime& due) const
    {
        const sTileAnswers& tiles = TileAnswers();
        if (!tiles.everyFrame && !tiles.timed)
            return false;
        due = tiles.everyFrame && !(tiles.timed && Tenz::IsBefore(tiles.firstEnd, m_Now)) ? m_Now
                                                                                          : tiles.firstEnd;
        return true;
    }
    // Whether a tile has work at game time now: a rim that moves, or buildings
    // behind the rules' level (which the rules change outside the scene's
    // step).
    [[nodiscard]] bool TilesDue(const cTime& now) const
    {
        const sTileAnswers& tiles = TileAnswers();
        return tiles.everyFrame || (tiles.timed && Tenz::HasCome(tiles.firstEnd, now));
    }

    // The player's dice shake while the player is asked to roll; one player at
    // a time (-1 none).
    void EnableDiceShaking(s32 player);
    void DisableDiceShaking();
    [[nodiscard]] s32 GetDiceShakingPlayer() const { return m_DiceShakingPlayer; }

    // Lowers every animation input of a seat's avatar (-1: the player on
    // turn) and sets (value true) or lowers the named one; the clear only
    // lowers them all. A seat outside 0-3, a player out of play, or a token,
    // avatar or character animation missing leaves the avatars as they are.
    // The board keeps the last set request and counts them.
    struct sAvatarAnimationRequest
    {
        s32 m_Player = -1;
        char m_Name[32] = {}; // cut to fit
        bool m_bValue = false;
    };
    void SetAvatarAnimation(s32 player, const char* name, bool value);
    void ClearAvatarAnimation(s32 player);
    // The avatar's side of SetAvatarAnimation alone, neither kept, counted nor
    // logged (for a caller that logs the request itself).
    void AnimateAvatar(s32 player, const char* name, bool value);
    // Sets the mood of the avatar of the player on turn (as above).
    void SetActiveAvatarEmotion(s32 emotion);
    [[nodiscard]] const sAvatarAnimationRequest& GetLastAvatarAnimation() const
    {
        return m_LastAvatarAnimation;
    }
    [[nodiscard]] u32 GetAvatarAnimationCount() const { return m_AvatarAnimationCount; }
    // The avatar character of a seat as above (an entity with the avatar
    // module), or null.
    [[nodiscard]] Entities::Entity* FindAvatar(s32 player);

    // The scene's token of a token id, or null. The tokens are placed with the
    // board's entities (the game shell's); until then the scene has none.
    [[nodiscard]] cTQGameSceneToken* GetToken(s32 tokenId);
    // Places (entity id 0xFFFFFFFF: removes) the token of a player slot 0-3.
    void SetToken(s32 slot, s32 tokenId, u32 entityId);

    // The board's entities as the board world's modules register them: each
    // square's tile entity (forty at most, an entity registered again kept
    // once) and each seat's player entity (four at most), kept by id. The scene
    // tiles and seats they link to come with the game shell; until then the
    // board keeps the ids and writes each registration to the scene log.
    static constexpr u32 kMaxTiles = 40;
    // square: the tile's board square (-1 unknown); a square's latest tile
    // entity is the one its messages go to.
    void AddTile(const Entities::Entity* tile, s32 square = -1);
    void AddPlayer(const Entities::Entity* player);
    [[nodiscard]] u32 GetTileEntityCount() const { return m_TileCount; }
    [[nodiscard]] u32 GetTileEntityId(u32 i) const { return i < m_TileCount ? m_TileIds[i] : 0xFFFFFFFFu; }
    [[nodiscard]] u32 GetPlayerEntityCount() const { return m_PlayerEntityCount; }
    // The tile entity registered for a square (0xFFFFFFFF: none).
    [[nodiscard]] u32 GetTileEntityOfSquare(s32 square) const
    {
        return square >= 0 && square < static_cast<s32>(kMaxTiles) ? m_SquareTileIds[square] : 0xFFFFFFFFu;
    }
    // A message without payload to a square's tile entity, or to every
    // entity; without an entity manager or such an entity, nothing. Answers
    // whether a module handled it.
    bool SendTileEntityMessage(s32 square, s32 messageId);
    void BroadcastEntityMessage(s32 messageId);
    // Forgets the registered entities (a board that goes).
    void ClearBoardEntities();

    // The seat (0-3) whose token the entity is, -1 for none and for the token
    // of a player who is bankrupt or out of the game; GetTokenOwner answers
    // that seat's player (null for none). The tokens come with the game shell;
    // until then SetPlayerToken names a seat's token (null: none) and the
    // seat's player: the running game's, unless a player record is given.
    void SetPlayerToken(s32 player, const Entities::Entity* token,
                        const Tenz::cTQPlayerState* state = nullptr);
    [[nodiscard]] s32 GetPlayerIDFromTokenEntity(const Entities::Entity* token) const;
    // A token entity as it loads: the first seat without a token takes it (a
    // token already seated keeps its seat); -1 when all four are taken.
    s32 AddPlayerToken(const Entities::Entity* token);
    [[nodiscard]] const Tenz::cTQPlayerState* GetTokenOwner(const Entities::Entity* token) const;

    // Hides the first count of the twelve dice. Without dice the board counts
    // the requests.
    void HideDice(u32 count);
    [[nodiscard]] u32 GetDiceHideCount() const { return m_DiceHideCount; }

    // The board entity's module with the building offsets (the last one built;
    // cleared when it goes).
    Entities::ModuleTenuraBoard* mpModuleTenuraBoard = nullptr;

    // The running game's session, whose board scene pass (the engine's
    // modules, the scene, the screens) this module's simulation update runs at
    // the game time (none: nothing is stepped). Not owned.
    void SetSession(TenuraSession* session) { m_pSession = session; }
    eCallResult SimUpdate(const cTime& time) override
    {
        if (m_pSession != nullptr)
            m_pSession->StepBoardScene(time);
        return eCALL_SUCCESS;
    }

    eCallResult RenderUpdate(sRenderScene&, const cTime&) override
    {
        m_bDrawn = true;
        return eCALL_SUCCESS;
    }

    const char* GetpModuleName() const override { return "TQGameSceneBoard"; }
    s32 GetPriority() const override { return -1; }

private:
    cTQGameSceneBoard()
    {
        for (u32& id : m_SquareTileIds)
            id = 0xFFFFFFFFu;
    }
    void CheckRollCompletion();
    [[nodiscard]] const Tenz::cTQPlayerState* SeatPlayer(s32 seat) const;
    // Starts a seated token whose entity the board's entities hold.
    void StartToken(cTQGameSceneToken& token);

    TenuraSession* m_pSession = nullptr;
    Tenz::iTQBoardEntities* m_pEntities = nullptr;
    Tenz::iTQSceneCallbacks* m_pCallbacks = nullptr;
    Tenz::cTQCGameState* m_pGameState = nullptr;
    Tenz::sTQSceneView m_View;
    cTQDie m_Dice[kDiceCount];
    cTQGameSceneTile m_Tiles[kMaxTiles];
    // What the tiles' Due answers came to under the counts and game state
    // they were asked with (besides the time, they read nothing else): while
    // these hold, the tiles are not asked again. With no tile due every frame
    // and no building effect running, no tile has work, now or later.
    struct sTileAnswers
    {
        bool known = false;
        u64 tiles = 0;
        u64 holdings = 0;
        u64 layout = 0;
        const Tenz::cTQCGameState* gameState = nullptr;
        bool everyFrame = false; // a rim moves or the buildings are behind
        bool timed = false;      // a building's effect runs: the first ends at
        cTime firstEnd;
        // A bit a tile: the tiles with work (due every frame or timed), and
        // of the others those a settled frame moves (a hidden rim turning,
        // buildings standing).
        u64 due = 0;
        u64 settled = 0;
        // Of the tiles with work, those due every frame and those timed, and
        // the end each timed one answered.
        u64 everyFrameTiles = 0;
        u64 timedTiles = 0;
        cTime ends[kMaxTiles];
    };
    static_assert(kMaxTiles <= 64, "a bit per tile");
    [[nodiscard]] bool TileAnswersHold() const
    {
        const sTileAnswers& a = m_TileAnswers;
        return a.known && a.tiles == cTQGameSceneTile::GetChangeCount() &&
               a.holdings == Tenz::sBoardVersion::GetHoldings() &&
               a.layout == Tenz::sBoardVersion::GetLayout() && a.gameState == m_pGameState;
    }
    // The tiles' answers, asked again once a count or the game state moved.
    const sTileAnswers& TileAnswers() const { return TileAnswersHold() ? m_TileAnswers : AskTiles(); }
    // Asks the tiles again and keeps the answers with the counts they hold
    // for: under the same board counts and game state, only the tiles changed
    // since (GetChangedAt), else every tile.
    const sTileAnswers& AskTiles() const;
    mutable sTileAnswers m_TileAnswers;
    bool m_bClassicBoard = false;
    bool m_bDrawn = false;
    cTime m_Now;
    // The game time of the last Step: the rims and buildings move by the time
    // since then (the scene sets the board's now before it steps it).
    cTime m_LastStep;
    s32 m_StartDie = 0;
    s32 m_NumRollingDice = 0;
    s32 m_PlayerRollingDie = -1;
    bool m_bDiceStopped = false;
    bool m_bIsReady = false;
    bool m_bUseMrTenz = false;
    u32 m_OverheadRequests = 0;
    s32 m_DiceShakingPlayer = -1;
    sAvatarAnimationRequest m_LastAvatarAnimation;
    u32 m_AvatarAnimationCount = 0;
    static constexpr s32 kPlayers = 4;
    // One record a seat: the rules' token id, the entity and the player.
    cTQGameSceneToken m_Tokens[kPlayers];

    u32 m_TileIds[kMaxTiles] = {};
    u32 m_SquareTileIds[kMaxTiles] = {};
    u32 m_TileCount = 0;
    u32 m_PlayerEntityIds[kPlayers] = {};
    u32 m_PlayerEntityCount = 0;
    u32 m_DiceHideCount = 0;
    cTQGameSceneCounter m_Counters[kNumCounters];
    char m_CameraName[16] = {};
    const Tenz::GotoJainAnim* m_pJailAnimation = nullptr;
    u32 m_CameraShakes = 0;
    u32 m_CounterResets = 0;
    u32 m_CounterMoves = 0;
    u32 m_EndFireWorks = 0;
    // The effects' running indices.
    static f32 TriggerRunning(EffectArray& pool, u32& index, const cVector& position, f32 seconds);
    u32 m_HouseFormedIndex = 0;
    u32 m_HotelFormedIndex = 0;
    u32 m_HouseDestroyedIndex = 0;
    u32 m_HotelDestroyedIndex = 0;
    u32 m_EarthQuakeIndex = 0;
    u32 m_RemovedIndex = 0;
    bool m_bPlanMarkers = false;
    static cTQGameSceneBoard s_Singleton;
};
