// The top-level game module: a static module that owns one game of the board
// game (the rules engine and its clients) from set-up to tear-down.
// Its module name is a sort key: the static modules' names sort them into the
// framework's call order at pre-initialisation.
//
// Around a running game it is the game shell the rules engine reports to: the
// launcher's end-of-game flags (winners are paid, no summary screen), the quit
// to the front end, and the player profiles (TenuraProfileManager): profile 0
// receives the statistics and the prize money, and its game slot holds the
// saved game and the tutorial switch. Without a profile manager these answers
// are empty. It starts, ticks and stops the achievements, and answers who
// plays where for them.
//
// Saving of a game this module owns follows the current profile (its auto-save
// option, the profile manager's valid flag), the memory-card manager's switches
// and the 60-second auto-save timer of game time: the rules engine fills the
// slot's selected saved game (with the time played, the rules in force and the
// save time) and the save manager's save/load task stores the profile. The end
// of a game is saved even while the timer runs. When the save manager names a
// saved game to resume, the game is set up from the slot's record: its seats'
// kinds, its rules (kept as the slot's rule set 19), its board and its time of
// play; the intro asks the save manager to load the profile game. A game played by another program (the
// table) keeps its own seats: that program answers the seats' difficulties (SetGameHost) and hands a seat to
// a computer client (SetSeatReplacer), and its save requests are only counted.
//
// The game cycle (SimUpdate, once a step): SET_CONTROLLER_MAPPING, then
// LANGUAGESELECT until InitGameUpdate builds the rules engine (four computer and
// four human clients, the dealer, the simulator, the game state; the packet
// buffers and the random seeds) and enters LOAD_STREAMS; the waits for the
// game's streams and the world zone "Zone_World1"; STREAMS_LOADED starts the
// engine on the board data the game's world gives; GAME_INTRO; IN_GAME until
// QuitGame; DEINIT_GAME until the game-state manager loads the front-end chapter
// (each of its steps drops the colour groups the game shell holds for showing);
// WAIT_GAME_STREAMS_UNLOADING until every stream has settled, when the engine is
// destroyed; FRONTEND, from where the next InitGameUpdate starts the next game.
// InitGameUpdate is refused while a game exists, and for good once the world
// has refused the disc's board (the refused game ends as a finished game does,
// and no later one loads the board again). The waits have no time-out; one
// that lasts past kWaitTraceSteps writes a "flow" trace line. The accessors gate
// the engine: the simulator only in IN_GAME, the dealer also while the game is
// torn down, the clients in IN_GAME once every seated one is ready.
//
// What the game needs of the services above this library (the board data and
// the rule set, the presenter, the tear-down of the screens, the game-state
// manager's state) comes through iTenuraWorld, which the program installs; with
// none, no game can start.
#pragma once

#include <optional>

#include "foundation/modules/Module.h"
#include "foundation/services/BasicGameTimer.h"
#include "game/TQCameras.h"
#include "game/TQGameSceneEvents.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/TenuraSaveManager.h"
#include "game/TenuraSession.h"
#include "rules/NetworkRouter.h"
#include "rules/PresenterGameShell.h"
#include "rules/clients/TQCAIClient.h"
#include "rules/clients/TQCPlayerClient.h"
#include "rules/state/TQAchievementManager.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQGameHost.h"
#include "rules/state/TenuraProfile.h"
#include "script/GameShell.h"

namespace Tenz
{
class cTQCDealer;
class cTQCSimulator;
class cTQCGameState;
class cTQCClient;
class cTQCAIClient;
class cTQCPlayerClient;
} // namespace Tenz
using Tenz::cTQCAIClient;
using Tenz::cTQCClient;
using Tenz::cTQCDealer;
using Tenz::cTQCGameState;
using Tenz::cTQCPlayerClient;
using Tenz::cTQCSimulator;

// The game's world as the top-level game module reaches it.
class iTenuraWorld
{
public:
    // Hands the board scene the board's entities (its tiles and dice, the
    // tokens' entities) before the board starts; false when the world has no
    // board (the game then ends). By default the board keeps what it has.
    [[nodiscard]] virtual bool PlaceBoardEntities() { return true; }
    // Loads the board data into the game state; false when there is none.
    [[nodiscard]] virtual bool LoadBoard(cTQCGameState& gameState) = 0;
    // The presenter and screens the session shows the game on the game state
    // through (start-up assembles the complete set, for the program and the
    // table); the screens may call back through the session's callbacks.
    [[nodiscard]] virtual const TenuraSession::sServices& GetSessionServices(TenuraSession& session,
                                                                             cTQCGameState& gameState) = 0;
    // After the session has given the simulator its presenter, before the
    // simulator's Init (a program with seats of its own sets them up here).
    virtual void ConfigureSimulator(cTQCSimulator& simulator) { static_cast<void>(simulator); }
    // The screens, accounts and overlays of a game being torn down: the
    // accounts data and trade records cleared, the screens' current player 0,
    // the display's overlay off.
    virtual void OnGameTornDown() {}
    // The game-state manager's state (4: loading a chapter, 6: level managers in
    // control).
    [[nodiscard]] virtual s32 GetGameStateManagerState() const = 0;

    // What the scripts' game shell reaches of the board world and the screens
    // (by default: no gained groups, no profile game, no screens).
    [[nodiscard]] virtual bool DoNewTenuriesExist() const { return false; }
    [[nodiscard]] virtual s32 GetFirstTenura() const { return -1; }
    virtual void RemoveFirstTenura() {}
    virtual void RemoveAllTenuries() {}
    [[nodiscard]] virtual s32 GetLoadProfileGame() const { return -1; }
    // The launcher's seats as a game is set up: whether its token selection
    // is complete, and each seat's controller, -1 for a seat it does not seat
    // (empty, closed, reserved). By default: not complete, no seats.
    struct sLaunchSeats
    {
        bool m_SelectionComplete = false;
        u32 m_NumPlayers = 0;
        s32 m_Controllers[4] = {-1, -1, -1, -1};
    };
    [[nodiscard]] virtual sLaunchSeats GetLaunchSeats() const { return {}; }
    // The launcher's online flag.
    virtual void SetIsOnlineGame(bool online) { static_cast<void>(online); }
    virtual bool StartSelectedScreen(s32 screen)
    {
        static_cast<void>(screen);
        return false;
    }
    // Whether something shows the message box's choices and picks one (a UI
    // screen; another program's own seats). Without, a choice left pending
    // reads as its second button.
    [[nodiscard]] virtual bool ShowsChoices() const { return true; }
    // Opens the game summary screen at the end of a game; false when there is
    // no such screen, and the finished game is then left at once.
    virtual bool EnableGameSummaryScreen() { return false; }
    virtual void CallKyvFunctionMultiArg(s32 screen, const char* function, s32 count,
                                         const char* const* arguments)
    {
        static_cast<void>(screen);
        static_cast<void>(function);
        static_cast<void>(count);
        static_cast<void>(arguments);
    }

protected:
    ~iTenuraWorld() = default;
};

class Tenura final : public iModule,
                     public Tenz::iTQPresenterGameShell,
                     public Tenz::iTQGameHost,
                     public Script::IGameShell
{
public:
    enum State : s32
    {
        SET_CONTROLLER_MAPPING = 0,
        LANGUAGESELECT = 1,
        FRONTEND = 2,
        MINIGAMES = 3,
        MINIGAMES_ONLY = 4,
        LOAD_GAME = 5,
        GAME_OVER = 6,
        RELOADING_FRONTEND = 7,
        WAIT_FRONTEND_STREAMS_UNLOADING_TO_GAME = 8,
        WAIT_FRONTEND_STREAMS_UNLOADING_TO_FRONTEND = 9,
        INIT_GAME = 10,
        LOAD_STREAMS = 11,
        WAIT_STREAMS_LOADING = 12,
        WAIT_ZONE_LOADING = 13,
        STREAMS_LOADED = 14,
        GAME_INTRO = 15,
        IN_GAME = 16,
        DEINIT_GAME = 17,
        WAIT_GAME_STREAMS_UNLOADING = 18,
        PAUSE_GAME = 19,
        FLYBY_WAIT_FRONTEND_STREAMS_UNLOADING = 20,
        FLYBY_INIT = 21,
        FLYBY_WAIT_STREAMS_LOADING = 22,
        FLYBY = 23,
        POPUP_WAIT_FRONTEND_STREAMS_UNLOADING = 24,
        POPUP_INIT = 25,
        POPUP_WAIT_STREAMS_LOADING = 26,
        POPUP = 27,
    };
    enum StreamState : s32
    {
        NOT_LOADED = 0,
        LOADING = 1,
        LOADED = 2,
        UN_LOADING = 3,
    };
    struct StreamLoadInfo
    {
        s32 buffer = -1;
        StreamState state = NOT_LOADED;
    };
    static constexpr s32 kMaxClients = 4;
    static constexpr s32 kNumStreamRecords = 32;
    static constexpr s32 kSimID = 9;
    static constexpr s32 kGameStateLoadChapter = 4;
    static constexpr s32 kGameStateLevelManagerControl = 6;
    // Steps a wait lasts before its "flow" trace line (ten seconds).
    static constexpr s32 kWaitTraceSteps = 250;
    static constexpr const char* kWorldZoneName = "Zone_World1";
    static inline s32 sRandomNumberSeed = 5;
    static inline bool sbRandomNumberSeedRandom = true;

    // Module calls.
    eCallResult Init() override;
    eCallResult DeInit() override;
    eCallResult SimUpdate(const cTime& time) override
    {
        ++m_Steps;
        if (m_State == IN_GAME)
            InGameStep(time);
        else
            StepCycle(time);
        Tenz::gAchievementManager.Update();
        return eCALL_SUCCESS;
    }
    eCallResult RenderUpdate(sRenderScene&, const cTime&) override { return eCALL_SUCCESS; }

    // The game cycle.
    [[nodiscard]] bool InitGameUpdate();
    // Seeds the game's random channels as a set-up does: sRandomNumberSeed, plus
    // the clock while sbRandomNumberSeedRandom holds. Answers the dealer's seed.
    static s32 SeedRandomNumbers();
    void StreamsLoadedUpdate();
    [[nodiscard]] bool SetupGame();
    // The in-game update: the clients' readiness until every seated one is
    // ready, the scene camera and the message boxes, the router.
    void InGameUpdate(bool /*intro*/)
    {
        if (!m_bAllReady)
            UpdateReadiness();
        Tenz::gTQGameSceneCamera.Update();
        Tenz::gTQGameSceneMessageBox.Update();
        static_cast<void>(m_NetworkRouter.Update());
    }
    void UnpauseGame();
    void DeinitGameUpdate();
    void ImmediatelyEndGame();
    void UnloadAllStreams();
    [[nodiscard]] bool AllStreamsHaveState(StreamState state) const;
    void ResetStreamLoadingInfo();
    void SetStreamLoadInfo(s32 buffer);
    [[nodiscard]] const StreamLoadInfo& GetStreamLoadInfo(s32 index) const
    {
        return m_StreamLoadInfo[index & 31];
    }

    // The accessors the engine's modules and the screens use.
    [[nodiscard]] State GetState() const { return m_State; }
    // The state a scene action hands the game back to (the fly-by's end:
    // IN_GAME; the end-game presentation's: GAME_OVER).
    void SetState(State state) { m_State = state; }
    [[nodiscard]] cTQCSimulator* GetSimulator() const { return m_State == IN_GAME ? m_pSimulator : nullptr; }
    [[nodiscard]] cTQCDealer* GetDealer() const
    {
        return m_State == IN_GAME || m_State == DEINIT_GAME || m_State == WAIT_GAME_STREAMS_UNLOADING
                   ? m_pDealer
                   : nullptr;
    }
    // Null outside IN_GAME, before every seated client is ready and for i >= 4.
    [[nodiscard]] cTQCClient* GetClient(s32 i) const
    {
        return i < 0 || i >= kMaxClients || m_State != IN_GAME || !m_bAllReady ? nullptr : m_pClients[i];
    }
    [[nodiscard]] cTQCGameState* GetGameState() const { return m_pGameState; }
    [[nodiscard]] s32 GetNumPlayers() const
    {
        return m_pGameState != nullptr ? static_cast<s32>(m_pGameState->GetNumPlayers()) : 0;
    }
    [[nodiscard]] cTQCClient* GetClientThatBelongsToPlayer(s32 playerId) const;
    [[nodiscard]] bool AreAllPlayersLocal() const;
    [[nodiscard]] bool IsLocallyProcessedPlayer(s32 seat) const;
    // Kept within 0-4.
    void SetUiNumClients(s32 n) override;
    [[nodiscard]] s32 GetNumClientsToInit() const { return m_NumClientsToInit; }
    // What sits in a seat, kept as the seat's client is chosen: a seat's kind
    // belongs to that game's choice, never to the client's address.
    enum class eSeatKind : u8
    {
        NONE = 0,
        PERSON = 1,
        COMPUTER = 2,
        OTHER = 3,
    };
    // Whether the clients may step now: IN_GAME once every seated one is ready.
    [[nodiscard]] bool ClientsMayStep() const { return m_State == IN_GAME && m_bAllReady; }
    // The seats the clients' module steps: the players within the four seats
    // while the clients may step, else none.
    [[nodiscard]] s32 GetSteppingSeats() const
    {
        if (!ClientsMayStep())
            return 0;
        const s32 players = GetNumPlayers();
        return players < kMaxClients ? players : kMaxClients;
    }
    // A seat's client and kind below GetSteppingSeats() (seat within 0-3).
    [[nodiscard]] cTQCClient* GetSteppingClient(s32 seat) const { return m_pClients[seat]; }
    [[nodiscard]] eSeatKind GetSteppingSeatKind(s32 seat) const { return m_SeatKinds[seat]; }
    // The client chosen for a seat, whatever the state (null outside 0-3).
    [[nodiscard]] cTQCClient* GetSeatClient(s32 seat) const
    {
        return seat >= 0 && seat < kMaxClients ? m_pClients[seat] : nullptr;
    }
    [[nodiscard]] bool IsSeatHuman(s32 seat) const
    {
        return seat >= 0 && seat < kMaxClients && m_SeatKinds[seat] == eSeatKind::PERSON;
    }
    // The seat's client when it is the seat's computer (person's) client; null
    // when the seat has the other kind or none, and outside 0-3.
    [[nodiscard]] cTQCAIClient* GetSeatComputer(s32 seat) const
    {
        return seat >= 0 && seat < kMaxClients && m_SeatKinds[seat] == eSeatKind::COMPUTER ? m_AIClients[seat]
                                                                                           : nullptr;
    }
    [[nodiscard]] cTQCPlayerClient* GetSeatPerson(s32 seat) const
    {
        return IsSeatHuman(seat) ? m_HumanClients[seat] : nullptr;
    }
    // The engine's objects whatever the state (null: no game), for a program
    // that watches the game; the engine's modules use the gated accessors.
    [[nodiscard]] cTQCSimulator* GetEngineSimulator() const { return m_pSimulator; }
    [[nodiscard]] cTQCDealer* GetEngineDealer() const { return m_pDealer; }
    [[nodiscard]] s64 GetTotalGameElapseTime() const { return m_TotalGameElapseTime; }
    [[nodiscard]] bool AreStreamsLoaded() const { return m_StreamsLoaded; }
    // The disc's board was refused: no game can be set up.
    [[nodiscard]] bool IsBoardRefused() const { return m_BoardRefused; }
    [[nodiscard]] const BasicGameTimer& GetAutoSaveTimer() const { return m_AutoSaveTimer; }
    // The running game's frame (see TenuraSession.h).
    [[nodiscard]] TenuraSession& GetSession() { return m_Session; }
    [[nodiscard]] const TenuraSession& GetSession() const { return m_Session; }
    // The earliest game time at which the module's own step could change
    // anything (rules/NextWork.h): at once outside play and until every seated
    // client is ready; in play, the run-out of the auto-save timer.
    [[nodiscard]] u32 NextWork(u32 nowMs) const
    {
        if (m_State != IN_GAME || !m_bAllReady)
            return nowMs;
        return m_AutoSaveTimer.IsRunning() ? m_AutoSaveTimer.RunsOutAt(BasicGameTimer::StepMs())
                                           : Tenz::kNoWork;
    }

    // The game host of the rules engine: difficulties from the seats' clients.
    [[nodiscard]] s32 GetClientDifficulty(s32 playerId) const override;
    // The rules' scripts ("SetCameraOnToken", "OnGameStateEnter") are the
    // loaded scripts of the script manager; without one, or without a script
    // of the name, none. A script runs on the game clock with its one value.
    [[nodiscard]] s32 FindScript(const char* name) override;
    void RunScript(s32 scriptId, s32 argument) override;
    // The script manager's global of that name (none without the manager).
    void SetScriptGlobal(const char* name, s32 value) override;
    void TriggerAchievement(s32 playerId, s32 achievement) override;
    // The player's token stands on the square (the board's ActivateToken with
    // the player's token id).
    void ActivateToken(s32 playerId, u32 square) override;
    // Profile 0's lifetime properties bought.
    [[nodiscard]] s32 GetProfilePropertiesBought() const override;
    // The template of the current profile's selected rule set; -1 without profiles.
    [[nodiscard]] s32 GetProfileRuleTemplate() const override;

    // The program's world (not owned; null: none).
    void SetWorld(iTenuraWorld* world) { m_pWorld = world; }
    [[nodiscard]] const iTenuraWorld* GetWorld() const { return m_pWorld; }
    // The save manager (not owned; null: none, see TenuraSaveManager.h).
    void SetSaveManager(iTenuraSaveManager* saveManager) { m_pSaveManager = saveManager; }
    [[nodiscard]] iTenuraSaveManager* GetSaveManager() const { return m_pSaveManager; }

    // The fly-by state's orbit around the board (nothing enters that state).
    cTQOrbitCamera mOrbitCam;
    // The tile selection's input switch as the pause found it.
    bool m_bTileSelectionInputStatus = true;
    // Storage tasks started (MODE_AUTO_SAVE).
    u32 m_StorageActivations = 0;
    static constexpr u32 kNumProfileSlots = 4;
    static constexpr s32 kHardDifficulty = 3;

    static Tenura* GetSingleton() { return &s_Singleton; }

    // What the game asked of the save manager.
    struct sSaveRequests
    {
        u32 m_GameData = 0;
        u32 m_Profile = 0;
        u32 m_ProfileEndGame = 0;
        u32 m_Activations = 0;
        s32 m_LastClearedSlot = -1;
    };
    // Hands a seat to a computer client; false when no client could take it.
    using SeatReplacer = bool (*)(void* context, u32 player, bool keepSimulator);

    bool PayWinners() const override { return m_PayWinners; }
    bool ShowGameSummary() const override { return m_ShowGameSummary; }
    // The summary screen closes the game when it is dismissed; without one
    // nothing would, so the game is left as without a summary.
    void EnableGameSummary() override;
    void QuitGame() override;
    // The save manager owns the saved game being played; the game shell answers for it.
    bool IsProfileGameLoaded() const override { return GetLoadProfileGame() != -1; }
    bool IsOnlineGame() const override { return m_MultiplayerMode == eMultiplayerMode::ONLINE; }
    s64 GetElapsedGameMilliseconds() const override { return m_TotalGameElapseTime; }
    // Through profile slot's statistics setters; unknown slots are ignored.
    void AddProfileStats(u32 slot, const Tenz::sTQProfileGameStats& stats) override;
    void DepositTenuraMoney(u32 slot, s32 amount) override;
    // The current profile's saved game at that index is cleared (turn, in-use
    // flag, time text, started flag); the slot then selects no saved game or
    // set-up and no profile game is to be loaded.
    void ClearSaveSlot(s32 index) override;
    bool GetProfileTotals(u32 slot, Tenz::sTQProfileTotals& totals) const override;
    // The current profile's selected saved game (the working one when game data
    // is not being saved).
    [[nodiscard]] const Tenz::cTQBoardSaveData* GetProfileSaveData() const override;
    bool IsSavingGameData() const override { return m_bSavingGameData; }
    void SaveGameData() override;
    bool IsStorageOperationsEnabled() const override { return m_bStorageOperations; }
    void SaveProfile(bool endGame) override;
    // The finished game's pending save (its prizes and statistics): started
    // only while storage tasks run, the auto-save option and the save
    // manager's auto-save are on and the profile is backed by a save.
    void ActivateIfSaving() override;
    // The place the game saves into: the current profile's selected place (the
    // working one once the profile alone is stored; -1: none).
    s32 GetSaveGameIndex() const override;
    bool GetSavedStartingPlayer(s32& player) const override;
    void SetSavedStartingPlayer(s32 player) override;
    void SetProfilePlayerType(u32 seat, s32 type) override;
    s32 GetControllerIndexFromPlayerIndex(s32 player) const override;
    void SetPlayerToControllerMap(s32 player, s32 controller) override;
    void ReplaceWithAiPlayer(u32 player, bool keepSimulator) override;
    bool AllOtherPlayersHardAI(u32 player) const override;

    // The current profile's game slot, and in it the set-up a new game is
    // played from (the working set-up when game data is not being saved);
    // null without profiles.
    [[nodiscard]] static cTenuraProfile::ClassicGameSlot* GetClassicGameSlot();
    // The profile manager's valid flag of the current profile (no profiles:
    // false).
    [[nodiscard]] static bool IsCurrentProfileValid();
    [[nodiscard]] static cTenuraProfile::LoadData* GetProfileLoadOptions();
    // The seats' clients (not owned).
    void SetGameHost(Tenz::iTQGameHost* host) { m_pGameHost = host; }
    void SetSeatReplacer(SeatReplacer replacer, void* context)
    {
        m_pSeatReplacer = replacer;
        m_pSeatReplacerContext = context;
    }
    // The current profile's tutorial switch (false without profiles, and in
    // an online game).
    [[nodiscard]] bool IsTutorialEnabled() const;
    void SetTutorialEnabled(bool on);
    [[nodiscard]] const sSaveRequests& GetSaveRequests() const { return m_Saves; }
    [[nodiscard]] u32 GetSeatReplacements() const { return m_SeatReplacements; }

    // A new game: nothing received, no quit asked, the launcher's flags.
    void ResetForGame();
    [[nodiscard]] bool IsQuitRequested() const { return m_bQuitRequested; }

    bool m_PayWinners = true;
    bool m_ShowGameSummary = false;
    bool m_bQuitRequested = false;
    s64 m_TotalGameElapseTime = 0; // ms of play
    // The slot's rule-set selection while a resumed game plays by its own
    // rules (none otherwise).
    std::optional<s32> m_RuleSetIdxBeforeResume;
    // The game state's player count came from the launcher at set-up.
    bool m_bNumPlayersFromLauncher = false;
    // The board theme the profile names its board stream from.
    [[nodiscard]] const char* GetClassicBoardName() const { return m_ClassicBoardName; }
    enum class eMultiplayerMode : s32
    {
        LOCAL = 0,
        ONLINE = 1,
    };
    eMultiplayerMode m_MultiplayerMode = eMultiplayerMode::LOCAL;
    // The online game's progress (UNKNOWN: no online game is being made or
    // joined); cleared by Init.
    Script::OnlineGameStatus::OnlineGameStatus m_OnlineGameStatus = Script::OnlineGameStatus::UNKNOWN;
    [[nodiscard]] bool IsOnlineGameStarted() const override { return m_OnlineGameStarted; }

    // The scripts' game shell (start-up installs the game module as it): the
    // mode, the seats and the online status are the module's own fields;
    // sound goes to the sound glue (none: the neutral shell's answers and
    // records); the gained groups, the profile game, the launcher's online
    // flag and the screens come through the world (none: the neutral
    // answers, and the neutral shell records the screen calls).
    bool TriggerEvent(const char* event, u32 gameObject) override;
    bool TriggerEventUsingTempObject(const char* event, const cVector& position) override;
    bool StartSelectedScreen(s32 screen) override;
    void CallKyvFunctionMultiArg(s32 screen, const char* function, s32 count,
                                 const char* const* arguments) override;
    [[nodiscard]] bool DoNewTenuriesExist() const override;
    [[nodiscard]] s32 GetFirstTenura() const override;
    void RemoveFirstTenura() override;
    void RemoveAllTenuries() override;
    [[nodiscard]] s32 GetLoadProfileGame() const override;
    [[nodiscard]] Script::MultiplayerMode::MultiplayerMode GetMultiplayerMode() const override
    {
        return m_MultiplayerMode == eMultiplayerMode::ONLINE ? Script::MultiplayerMode::ONLINE
                                                             : Script::MultiplayerMode::LOCAL;
    }
    void SetUiMultiplayerMode(Script::MultiplayerMode::MultiplayerMode mode) override
    {
        m_MultiplayerMode =
            mode == Script::MultiplayerMode::ONLINE ? eMultiplayerMode::ONLINE : eMultiplayerMode::LOCAL;
    }
    [[nodiscard]] Script::OnlineGameStatus::OnlineGameStatus GetOnlineGameStatus() const override
    {
        return m_OnlineGameStatus;
    }
    void SetIsOnlineGame(bool online) override;
    // The answers and records for what is not there.
    [[nodiscard]] Script::NeutralGameShell& GetNeutralShell() { return m_NeutralShell; }

    // The options of the next game the scripts choose.
    struct sStartGameOptions
    {
        bool m_IsClassicBoard = true;
    };
    sStartGameOptions m_StartGameOptions;
    // Storage is allowed: each round's start saves the profile.
    bool m_bStorageOperations = true;
    s32 m_SaveGameIdx = -1;
    // The save manager's state, which comes with the game shell.
    bool m_bSavingGameData = false;

    const char* GetpModuleName() const override { return "Tenura"; }

    // quirk: always true; the chapter localisation is never waited for.
    bool CheckChapterLocalisationLoaded() const { return true; }

private:
    Tenura();
    void ReleaseEngine();
    void DestroyEngine();
    void StepCycle(const cTime& now);
    // The step in IN_GAME: the time of play, the auto-save timer, the in-game
    // update.
    void InGameStep(const cTime& now)
    {
        // The short way round: the tick count wraps after about 6.2 days.
        m_TotalGameElapseTime += static_cast<s64>((now - cTime(static_cast<u32>(m_OldTime))).m_Ticks) >> 2;
        m_OldTime = now.m_Ticks;
        // A stopped timer's update changes nothing.
        if (m_AutoSaveTimer.IsRunning())
            m_AutoSaveTimer.Update();
        InGameUpdate(false);
    }
    void UpdateReadiness();
    void Wait(const char* what);
    // The end of the game on the trace (channel "game").
    void TraceGameOver() const;
    // The "game" trace line of a resumed game: its round, player to play, seats,
    // money, owned properties and the card decks' heads.
    void TraceResumedGame() const;
    // Seats a client (null: none) and notes its kind.
    void SetSeat(s32 seat, cTQCClient* client);
    void ClearSeats();
    // Gives the slot back the rule-set selection a resumed game replaced.
    void RestoreRuleSetSelection();
    [[nodiscard]] bool OwnsGame() const { return m_pDealer != nullptr; }
    [[nodiscard]] bool MaySaveGame() const;
    // The current profile asks for auto-saves, the save manager allows them
    // and the profile is backed by a save.
    [[nodiscard]] bool AutoSavesToBackedProfile() const;
    // The current profile's selected saved game (none without profiles).
    [[nodiscard]] static Tenz::cTQBoardSaveData* SlotRecord();
    // A saved game of the current profile is being resumed: the save manager
    // names one and the slot holds its record.
    [[nodiscard]] bool IsLoadingProfileGame() const;
    // The running game into the record: the rules engine's turn, players,
    // board and decks, the time played, the rules in force, the in-use flags
    // and the save time.
    void FillSaveRecord(Tenz::cTQBoardSaveData& record);
    void StatisticsStep();
    // A local game's seats onto the launcher's controllers, once its token
    // selection is complete or when a saved game is resumed (which maps them
    // whether or not the controller is connected).
    void MapControllers(bool loading);
    // Starts the storage task: with restart, the 60-second timer too.
    void StartStorageTask(bool startTimer = true);
    // The memory-card glue's switches through the save manager (none: no
    // tasks, auto-save on).
    [[nodiscard]] bool IsTaskingEnabled() const;
    [[nodiscard]] bool IsAutoSaveEnabled() const;
    // The memory-card manager's answer (none: false): not in an online game or
    // while play without a profile is allowed.
    [[nodiscard]] bool IsSaveManagerSavingGameData() const;

    State m_State = SET_CONTROLLER_MAPPING;
    State m_TempState = SET_CONTROLLER_MAPPING;
    cTQCDealer* m_pDealer = nullptr;
    cTQCSimulator* m_pSimulator = nullptr;
    cTQCClient* m_pClients[kMaxClients] = {};
    eSeatKind m_SeatKinds[kMaxClients] = {};
    cTQCAIClient* m_AIClients[kMaxClients] = {};
    cTQCPlayerClient* m_HumanClients[kMaxClients] = {};
    s32 m_NumClientsToInit = kMaxClients;
    s32 m_SimID = kSimID;
    s64 m_OldTime = 0; // ticks of the previous IN_GAME step
    cTQCGameState* m_pGameState = nullptr;
    BasicGameTimer m_AutoSaveTimer;
    const char* m_ClassicBoardName = "Classic";
    bool m_WantToQuitGame = false;
    bool m_StreamsLoaded = false;
    // The disc's board was refused as a game loaded it: the disc does not
    // change while the program runs, so no later game is set up; the refusal
    // of a later set-up is traced once.
    bool m_BoardRefused = false;
    bool m_BoardRefusalTraced = false;
    bool m_bLocalHost = true;
    Tenz::cNetworkRouter m_NetworkRouter;
    bool m_bAllReady = false;
    StreamLoadInfo m_StreamLoadInfo[kNumStreamRecords];
    char m_LoadedTheme[128] = {};
    s64 m_LoadStartTime = 0;
    bool m_OnlineGameStarted = false;
    iTenuraWorld* m_pWorld = nullptr;
    iTenuraSaveManager* m_pSaveManager = nullptr;
    // A wait is the steps in a row one state waited: its state, its length and
    // the step it last waited on.
    u32 m_Steps = 0;
    State m_WaitState = SET_CONTROLLER_MAPPING;
    s32 m_WaitSteps = 0;
    u32 m_LastWaitStep = 0;
    TenuraSession m_Session;
    Script::NeutralGameShell m_NeutralShell;

    sSaveRequests m_Saves;
    Tenz::iTQGameHost* m_pGameHost = nullptr;
    SeatReplacer m_pSeatReplacer = nullptr;
    void* m_pSeatReplacerContext = nullptr;
    u32 m_SeatReplacements = 0;
    // Who plays where, for the achievements.
    struct sAchievementPlayers final : Tenz::iTQAchievementPlayers
    {
        [[nodiscard]] bool IsHumanPlayer(s32 playerId) const override;
        [[nodiscard]] bool IsLocalPlayer(s32 playerId) const override;
        [[nodiscard]] s32 GetControllerIndexFromPlayerIndex(s32 playerId) const override;
    };
    sAchievementPlayers m_AchievementPlayers;
    static Tenura s_Singleton;
};
