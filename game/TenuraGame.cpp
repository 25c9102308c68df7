// The top-level game module's game cycle: set-up, the waits, play and tear-down.
#include <cstdio>
#include <new>

#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "foundation/core/Trace.h"
#include "foundation/loop/Clocks.h"
#include "foundation/memory/GlobalAllocator.h"
#include "game/GameFlowStateController.h"
#include "game/ModuleKyvTrigger.h"
#include "game/TQAction.h"
#include "game/TQGameSceneBoard.h"
#include "game/TQGameSceneEvents.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/Tenura.h"
#include "input/frontend_screen_implementation/FadeScreen.h"

#include "game/InjectedAssetAssetHandler.h"
#include "game/KyvText.h"
#include "game/TQSelectionActions.h"
#include "game/TenuraEventPolicyManager.h"
#include "rules/Dealer.h"
#include "rules/PacketHandler.h"
#include "rules/SharedMemoryPacketHandler.h"
#include "rules/Simulator.h"
#include "rules/clients/TQCAIClient.h"
#include "rules/clients/TQCPlayerClient.h"
#include "rules/state/RandomNumberChannelManager.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQTextHooks.h"
#include "rules/state/TenuraProfileManager.h"
#include "streaming/AsyncStreamManager.h"
#include "streaming/GlobalSlotManager.h"
#include "streaming/Stream.h"
#include "streaming/YXZoneManager.h"
#include "text/StringManager.h"

using namespace Tenz;

namespace
{

// One engine object from the global heap, named "Tenura", 16-byte aligned; null
// when the heap cannot give it.
template <typename T> T* MakeEngineObject()
{
    void* memory =
        KESTRA::GlobalAllocator::GetSingleton().Alloc(static_cast<u32>(sizeof(T)), "Tenura", 0, 16, 0);
    return memory != nullptr ? new (memory) T() : nullptr;
}

template <typename T> void FreeEngineObject(T*& object)
{
    if (object == nullptr)
        return;
    object->~T();
    KESTRA::GlobalAllocator::GetSingleton().Free(object, 0);
    object = nullptr;
}

// A data-less message to the first entity of the kind; none: nothing is sent.
void SendToFirstOfKind(Entities::KindOf::KindOf kind, s32 message)
{
    if (const Entities::Entity* entity = Entities::FindFirstEntityOfKind(kind))
        static_cast<void>(Entities::ManagerEntity::GetSingleton()->SendMessageToEntity(
            entity->GetId(), Entities::MessageDataDrivenNoData(message), Entities::kNoEntity));
}

bool StreamsPending()
{
    const VOQ::AsyncStreamManager* queue = VOQ::AsyncStreamManager::GetSingleton();
    return queue->IsInitialised() && queue->StreamsPending();
}

} // namespace

Tenura::Tenura() = default;

eCallResult Tenura::Init()
{
    if (OwnsGame())
    {
        if (m_pWorld != nullptr)
            m_pWorld->OnGameTornDown();
        ReleaseEngine();
    }
    m_State = SET_CONTROLLER_MAPPING;
    m_TempState = SET_CONTROLLER_MAPPING;
    m_NumClientsToInit = kMaxClients;
    m_SimID = kSimID;
    m_ClassicBoardName = "Classic";
    m_LoadedTheme[0] = '\0';
    m_WantToQuitGame = false;
    m_StreamsLoaded = false;
    m_BoardRefused = false;
    m_BoardRefusalTraced = false;
    m_OnlineGameStarted = false;
    m_OnlineGameStatus = Script::OnlineGameStatus::UNKNOWN;
    m_MultiplayerMode = eMultiplayerMode::LOCAL;
    m_bLocalHost = true;
    m_bStorageOperations = true;
    ClearSeats();
    ResetStreamLoadingInfo();
    Tenz::gAchievementManager.SetPlayers(&m_AchievementPlayers);
    Tenz::gAchievementManager.Init();
    InjectedAssetAssetHandler_Init();
    return eCALL_SUCCESS;
}

eCallResult Tenura::DeInit()
{
    Tenz::cTQGameSceneManager::m_Manager.Deinit();
    Tenz::gAchievementManager.Deinit();
    InjectedAssetAssetHandler_DeInit();
    return eCALL_SUCCESS;
}

void Tenura::Wait(const char* what)
{
    // A new wait, not one going on, when the state changed or the last step
    // did not wait: a later game's wait in the same state starts afresh.
    if (m_WaitState != m_State || m_LastWaitStep + 1 != m_Steps)
    {
        m_WaitState = m_State;
        m_WaitSteps = 0;
    }
    m_LastWaitStep = m_Steps;
    if (++m_WaitSteps % kWaitTraceSteps == 0)
        Trace::Line(Trace::kFlow, "game: state %d has waited %d steps for %s", static_cast<int>(m_State),
                    m_WaitSteps, what);
}

void Tenura::StepCycle(const cTime& now)
{
    switch (m_State)
    {
    case SET_CONTROLLER_MAPPING:
        m_State = LANGUAGESELECT;
        break;
    case LOAD_STREAMS:
        if (StreamsPending())
        {
            m_LoadStartTime = now.m_Ticks;
            m_State = WAIT_STREAMS_LOADING;
        }
        else
        {
            Wait("the game's stream loads to be queued");
        }
        break;
    case WAIT_STREAMS_LOADING:
        if (!StreamsPending() && !YXZoneManager::It()->IsBusy())
            m_State = WAIT_ZONE_LOADING;
        else
            Wait("the game's streams");
        break;
    case WAIT_ZONE_LOADING:
        if (YXZoneManager::It()->FindZone(kWorldZoneName) != nullptr && !StreamsPending() &&
            !YXZoneManager::It()->IsBusy())
            m_State = STREAMS_LOADED;
        else
            Wait("the zone Zone_World1");
        break;
    case STREAMS_LOADED:
        StreamsLoadedUpdate();
        cTQGameSceneManager::m_Manager.ShowingNonInGameScreen(false);
        if (m_State == STREAMS_LOADED)
            m_State = GAME_INTRO;
        break;
    case GAME_INTRO:
        m_StreamsLoaded = true;
        if (m_pSaveManager != nullptr)
            m_pSaveManager->LoadProfileGame();
        SendToFirstOfKind(Entities::KindOf::KINDOF_HUD, Entities::KilnorMessage::MESSAGE_INIT_HUD);
        SendToFirstOfKind(Entities::KindOf::KINDOF_SPEEDDIE,
                          Entities::KilnorMessage::MESSAGE_LAUNCH_SPEEDDIESELECTION);
        InGameUpdate(true);
        m_OldTime = now.m_Ticks;
        if (m_pGameState != nullptr && !m_pGameState->m_bGameStarted)
            m_TotalGameElapseTime = 0;
        m_State = IN_GAME;
        Trace::Line(Trace::kGame, "game: in play, %d %s", m_NumClientsToInit,
                    m_NumClientsToInit == 1 ? "player" : "players");
        break;
    case IN_GAME:
        InGameStep(now);
        break;
    case DEINIT_GAME:
        if (m_pWorld != nullptr && m_pWorld->GetGameStateManagerState() == kGameStateLoadChapter)
        {
            DeinitGameUpdate();
            m_State = WAIT_GAME_STREAMS_UNLOADING;
        }
        else
        {
            Wait("the front-end chapter load");
        }
        SendToFirstOfKind(Entities::KindOf::KINDOF_SPEEDDIE,
                          Entities::KilnorMessage::MESSAGE_CLOSE_SPEEDDIESELECTION);
        Script::GetGameShell().RemoveAllTenuries();
        break;
    case WAIT_GAME_STREAMS_UNLOADING:
        if (AllStreamsHaveState(NOT_LOADED))
        {
            DestroyEngine();
            m_State = FRONTEND;
            Trace::Line(Trace::kGame, "game: torn down, back in the front end");
        }
        else
        {
            Wait("the game's streams to settle");
        }
        break;
    default:
        break;
    }
}

bool Tenura::InitGameUpdate()
{
    // The disc's board was refused once: a game now would load it to refuse it
    // again.
    if (m_BoardRefused)
    {
        if (!m_BoardRefusalTraced)
            Trace::Line(Trace::kFlow, "game: the disc's board was refused; no game is set up");
        m_BoardRefusalTraced = true;
        return false;
    }
    // A second set-up would take the first game's objects from their owner.
    if ((m_State != LANGUAGESELECT && m_State != FRONTEND) || OwnsGame() || m_pGameState != nullptr)
    {
        Trace::Line(Trace::kFlow, "game: a game set-up in state %d is refused: a game exists",
                    static_cast<int>(m_State));
        return false;
    }
    cSharedMemoryPacketHandler::CreateMessageBuffers(2048);
    cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
    static_cast<void>(board.Init());
    bool complete = true;
    for (s32 seat = 0; seat < kMaxClients; ++seat)
    {
        m_AIClients[seat] = MakeEngineObject<cTQCAIClient>();
        m_HumanClients[seat] = MakeEngineObject<cTQCPlayerClient>();
        complete = complete && m_AIClients[seat] != nullptr && m_HumanClients[seat] != nullptr;
    }
    m_pDealer = MakeEngineObject<cTQCDealer>();
    m_pSimulator = MakeEngineObject<cTQCSimulator>();
    m_pGameState = MakeEngineObject<cTQCGameState>();
    if (!complete || m_pDealer == nullptr || m_pSimulator == nullptr || m_pGameState == nullptr)
    {
        Trace::Line(Trace::kFlow, "game: the rules engine cannot be allocated; the game is not set up");
        ReleaseEngine();
        return false;
    }
    // With the launcher's token selection complete the game has the
    // launcher's number of players.
    m_bNumPlayersFromLauncher = false;
    if (m_pWorld != nullptr)
    {
        const iTenuraWorld::sLaunchSeats launch = m_pWorld->GetLaunchSeats();
        if (launch.m_SelectionComplete)
        {
            m_pGameState->m_uiNumPlayers = launch.m_NumPlayers;
            m_bNumPlayersFromLauncher = true;
        }
    }
    // The seats: type 0 is a person, every other type a computer; a resumed
    // game takes the types it was saved with, a new one those of the slot's
    // set-up.
    Tenz::cTQBoardSaveData* record = SlotRecord();
    const bool loading = IsLoadingProfileGame();
    const cTenuraProfile::LoadData* setup = GetProfileLoadOptions();
    for (s32 seat = 0; seat < m_NumClientsToInit; ++seat)
    {
        const s32 type = loading ? record->m_OriginalPlayerTypes[seat]
                                 : (setup != nullptr ? setup->mPlayerTypes[seat] : -1);
        SetSeat(seat, type == 0 ? static_cast<cTQCClient*>(m_HumanClients[seat]) : m_AIClients[seat]);
    }
    // The board, the scene's camera and message box for a classic game.
    board.mbIsJxEdition = false;
    board.SetMrTenzActive(true);
    Tenz::gTQGameSceneCamera.Init(0);
    static_cast<void>(Tenz::gTQGameSceneMessageBox.Init(Tenz::eTQGM_Classic));
    SeedRandomNumbers();
    MapControllers(loading);
    if (record != nullptr && !loading)
        record->m_NumberPlayers = static_cast<s16>(m_NumClientsToInit);
    m_bAllReady = false;
    // The last game's minute of saves ends with it: the new game's first
    // round is saved.
    m_AutoSaveTimer.Stop();
    m_State = LOAD_STREAMS;
    return true;
}

s32 Tenura::SeedRandomNumbers()
{
    // The dealer's seed from the clock unless a fixed seed is asked for, every
    // other channel from the dealer's; the client channel one draw on.
    s32 seed = sRandomNumberSeed;
    if (sbRandomNumberSeedRandom)
        seed += (KESTRA::Clocks::m_Clocks[0].m_Ticks >> 2) +
                static_cast<s32>(KESTRA::Clocks::Time::GetFirstTick());
    g_RandomNumberChannelManager.SeedForGameStart(seed);
    static_cast<void>(g_RandomNumberChannelManager.FRand(RAND_CLIENT));
    return seed;
}

void Tenura::ReleaseEngine()
{
    m_Session.Stop();
    for (s32 seat = 0; seat < kMaxClients; ++seat)
    {
        SetSeat(seat, nullptr);
        FreeEngineObject(m_AIClients[seat]);
        FreeEngineObject(m_HumanClients[seat]);
    }
    FreeEngineObject(m_pDealer);
    FreeEngineObject(m_pSimulator);
    FreeEngineObject(m_pGameState);
    cSharedMemoryPacketHandler::DestroyMessageBuffers();
}

void Tenura::DestroyEngine()
{
    if (m_pDealer != nullptr)
        m_pDealer->Deinit();
    if (m_pSimulator != nullptr)
        m_pSimulator->Deinit();
    if (m_pGameState != nullptr)
        m_pGameState->Deinit();
    for (s32 seat = 0; seat < kMaxClients; ++seat)
    {
        if (m_AIClients[seat] != nullptr)
            m_AIClients[seat]->Deinit();
        if (m_HumanClients[seat] != nullptr)
            m_HumanClients[seat]->Deinit();
    }
    m_NetworkRouter.Deinit();
    ReleaseEngine();
    m_StreamsLoaded = false;
}

void Tenura::StreamsLoadedUpdate()
{
    // The board starts on its entities, the game state loads the board, the
    // engine is set up, then the board and the scene's events take the
    // simulator (through the session's callbacks).
    cTQGameSceneBoard& board = *cTQGameSceneBoard::GetSingleton();
    const bool placed = m_pWorld != nullptr && m_pWorld->PlaceBoardEntities();
    if (placed)
        board.StartGame();
    const bool loaded = placed && m_pWorld->LoadBoard(*m_pGameState);
    m_BoardRefused = placed && !loaded;
    if (!loaded || !SetupGame())
    {
        // No board or no rules: the game cannot start, and it is ended at once,
        // as a finished game is: its streams are resident and no player is to
        // play, so the board's flow loads the front end, which the tear-down
        // waits for.
        Trace::Line(Trace::kFlow, "game: the board data or the rules are missing; the game ends");
        if (board.IsReady())
            board.FinishGame();
        m_StreamsLoaded = true;
        m_State = DEINIT_GAME;
        return;
    }
    board.SetSimulator(&m_Session.GetSceneCallbacks(), m_pGameState);
    cTQGameSceneManager::m_Manager.Init(&m_Session.GetSceneCallbacks(), m_pGameState);
}

bool Tenura::SetupGame()
{
    // A new game plays by the slot's selected rule set, from its set-up.
    cTenuraProfile::ClassicGameSlot* slot = GetClassicGameSlot();
    cTenuraProfile::LoadData* setup = GetProfileLoadOptions();
    if (slot == nullptr || setup == nullptr)
    {
        Trace::Line(Trace::kFlow, "game: there is no profile to take the set-up and the rules from");
        return false;
    }
    const cTenuraProfile::ClassicRuleSet* rules = slot->GetRuleSet();
    const Tenz::cTQBoardSaveData* record = IsLoadingProfileGame() ? SlotRecord() : nullptr;
    if (record != nullptr)
    {
        // A resumed game plays by the rules it was saved with, kept as the
        // slot's rule set 19.
        cTenuraProfile::ClassicRuleSet* loaded = slot->GetRuleSet(cTenuraProfile::kLoadedGameRuleSet);
        if (!record->RestoreCurrentRuleSet(*loaded))
        {
            Trace::Line(Trace::kFlow, "game: the saved game's rules are refused; the game is not resumed");
            return false;
        }
        // The selection before it is given back as the game is torn down, so
        // that a later new game plays by the rules chosen for it.
        if (!m_RuleSetIdxBeforeResume.has_value())
            m_RuleSetIdxBeforeResume = slot->GetRuleSetIdx();
        slot->SetRuleSetIdx(cTenuraProfile::kLoadedGameRuleSet);
        rules = loaded;
    }
    // Without the launcher's count the game has as many players as seats set
    // up (the state's default of four would seat absent players).
    if (!m_bNumPlayersFromLauncher)
        m_pGameState->m_uiNumPlayers = static_cast<u32>(m_NumClientsToInit);
    m_pGameState->SetHost(this);
    if (record != nullptr ? !m_pGameState->Initialise(*setup, record, rules, true)
                          : !m_pGameState->Initialise(*setup, rules))
    {
        if (record != nullptr)
            Trace::Line(Trace::kFlow, "game: the saved game does not fit this game; the game is not resumed");
        return false;
    }
    if (record != nullptr)
        m_TotalGameElapseTime = record->m_GameTime;
    // The people hold their personality before the computer seats draw theirs
    // (each at its client's Init, in seat order), so that no computer draws a
    // person's.
    for (s32 seat = 0; seat < m_NumClientsToInit; ++seat)
        if (IsSeatHuman(seat))
            if (Tenz::cTQPlayerState* player = m_pGameState->GetPlayer(seat))
                player->SetPlayerType(Tenz::ePT_Human);
    cTQCClient::SetGameSetup(setup, false);
    static_cast<void>(m_pDealer->Init(m_pGameState));
    m_pDealer->SetSimulator(m_pSimulator);
    m_pDealer->SetLocalHost(m_bLocalHost);
    cTQCSimulator::SetClientBinder(&cTQCClient::BindSeat);
    m_Session.Start(*m_pSimulator, *m_pGameState, m_pWorld->GetSessionServices(m_Session, *m_pGameState));
    m_pWorld->ConfigureSimulator(*m_pSimulator);
    static_cast<void>(m_pSimulator->Init(m_pGameState, m_SimID));
    cPacketHandler::ResetClientUIDs(static_cast<u32>(m_SimID));
    for (s32 seat = 0; seat < m_NumClientsToInit; ++seat)
    {
        static_cast<void>(m_pClients[seat]->Init());
        m_pSimulator->AddClient(m_pClients[seat], seat);
    }
    m_pSimulator->SetNumPlayersInStartRoll(static_cast<u32>(m_NumClientsToInit));
    static_cast<void>(m_NetworkRouter.Init(m_bLocalHost, static_cast<u32>(m_SimID)));
    if (record != nullptr)
    {
        m_pSimulator->SetPlayersInStartRoll(static_cast<u32>(record->m_CurrentPlayerIdx));
        for (s32 player = 0; player < 4; ++player)
            if (Tenz::cTQPlayerState* state = m_pGameState->GetPlayer(player))
                state->ClearSavedMetrics();
        if (Trace::Enabled(Trace::kGame))
            TraceResumedGame();
    }
    return true;
}

void Tenura::TraceResumedGame() const
{
    char money[64] = {};
    char kinds[48] = {};
    u32 m = 0;
    u32 k = 0;
    for (s32 seat = 0; seat < m_NumClientsToInit; ++seat)
    {
        const Tenz::cTQPlayerState* player = m_pGameState->GetPlayer(seat);
        if (player == nullptr)
            continue;
        m += static_cast<u32>(std::snprintf(money + m, sizeof(money) - m, "%s%d", m == 0 ? "" : " ",
                                            static_cast<int>(player->GetMoney())));
        k += static_cast<u32>(std::snprintf(kinds + k, sizeof(kinds) - k, "%s%s", k == 0 ? "" : " ",
                                            IsSeatHuman(seat) ? "person" : "computer"));
        if (m >= sizeof(money) || k >= sizeof(kinds))
            break;
    }
    // The owned properties: index:owner/buildings.
    char owned[Tenz::cTQGameState::kNumProperties * 10 + 8] = "none";
    u32 o = 0;
    for (s32 i = 0; i < static_cast<s32>(Tenz::cTQGameState::kNumProperties); ++i)
    {
        const cTQPropertyTile* property = m_pGameState->GetProperty(i);
        if (property == nullptr || property->GetOwner() == nullptr || property->GetOwner()->GetPlayerID() < 0)
            continue;
        o += static_cast<u32>(std::snprintf(owned + o, sizeof(owned) - o, "%s%d:%d/%d", o == 0 ? "" : " ",
                                            static_cast<int>(i),
                                            static_cast<int>(property->GetOwner()->GetPlayerID()),
                                            static_cast<int>(property->m_PropertyCondition)));
        if (o >= sizeof(owned))
            break;
    }
    Trace::Line(
        Trace::kGame,
        "game: resumed saved game %d at round %d, player %d to play; seats %s; money %s; properties %s; "
        "card decks at %d and %d",
        static_cast<int>(GetLoadProfileGame()), static_cast<int>(m_pGameState->GetCurrentTurnIndex()),
        static_cast<int>(m_pGameState->GetCurrentPlayerIdx()), kinds, money, owned,
        static_cast<int>(m_pGameState->m_SkellanCards.m_Head),
        static_cast<int>(m_pGameState->m_TolvaneChestCards.m_Head));
}

void Tenura::UpdateReadiness()
{
    m_bAllReady = true;
    for (cTQCClient* client : m_pClients)
        if (client != nullptr)
            m_bAllReady = m_bAllReady && client->Ready();
}

void Tenura::QuitGame()
{
    m_bQuitRequested = true;
    if (!OwnsGame())
        return;
    if (Trace::Enabled(Trace::kGame))
        TraceGameOver();
    m_WantToQuitGame = false;
    UnpauseGame();
    m_State = DEINIT_GAME;
}

void Tenura::TraceGameOver() const
{
    const Tenz::cTQPlayerState* winner = m_pSimulator != nullptr ? m_pSimulator->GetWinnerPlayer() : nullptr;
    if (winner == nullptr)
    {
        Trace::Line(Trace::kGame, "game: over, no winner");
        return;
    }
    // The number is the trace's (from 0 over the taken seats); the name is the
    // one the rules' prints give the player.
    char name[Tenz::cTQPlayerState::kNameLength * 6] = {};
    static_cast<void>(Entities::ConvertWideToAscii(winner->GetName(), name, sizeof(name)));
    Trace::Line(Trace::kGame, "game: over, winner player %d \"%s\" (%s) with %d in cash, worth %d",
                static_cast<int>(winner->GetPlayerID()), name,
                winner->GetPlayerType() == Tenz::ePT_Human ? "person" : "computer",
                static_cast<int>(winner->GetMoney()), static_cast<int>(winner->GetTotalWorth()));
}

void Tenura::EnableGameSummary()
{
    m_ShowGameSummary = true;
    if (m_pWorld == nullptr || !m_pWorld->EnableGameSummaryScreen())
        QuitGame();
}

void Tenura::UnpauseGame()
{
    m_State = m_TempState;
    gTileSelectionAction.mbProcessInputs = m_bTileSelectionInputStatus;
    if (GameFlowStateController* flow = GameFlowStateController::GetSingleton())
        static_cast<void>(flow->RestoreFromTemporaryState());
}

void Tenura::ImmediatelyEndGame()
{
    // Only a game in play can be ended: before it the simulator is not started.
    if (GetSimulator() == nullptr)
        return;
    m_pSimulator->EndGame();
    m_PayWinners = false;
    m_pSimulator->ProcessFinishGame();
}

void Tenura::DeinitGameUpdate()
{
    // The board scene itself finishes, its actions dropped, when the session
    // lets go of it (the engine still steps until its streams are gone).
    Tenz::gTQGameSceneCamera.Deinit();
    Tenz::gTQGameSceneMessageBox.Deinit();
    Tenz::gTQActionManager.CancelCurrentAction();
    gTQGameSceneRegionSelection.Deinit();
    gTileSelectionAction.Deinit();
    cTQGameSceneCornerSelection::Reset();
    // The accounts and trade records, the screens' current player and the
    // display's overlay.
    if (m_pWorld != nullptr)
        m_pWorld->OnGameTornDown();
    if (m_OnlineGameStarted)
    {
        m_OnlineGameStarted = false;
        m_MultiplayerMode = eMultiplayerMode::LOCAL;
    }
    ClearSeats();
    RestoreRuleSetSelection();
    for (s32 seat = 0; seat < kMaxClients; ++seat)
        StringManager::Manager::GetMe()->RemoveDynamicString(Tenz::PlayerTextId(seat).data());
    FE::gFadeScreen.Fade(1.0f, 500);
    UnloadAllStreams();
}

void Tenura::RestoreRuleSetSelection()
{
    if (!m_RuleSetIdxBeforeResume.has_value())
        return;
    if (cTenuraProfile::ClassicGameSlot* slot = GetClassicGameSlot())
        slot->SetRuleSetIdx(*m_RuleSetIdxBeforeResume);
    m_RuleSetIdxBeforeResume.reset();
}

void Tenura::ResetStreamLoadingInfo()
{
    for (StreamLoadInfo& info : m_StreamLoadInfo)
        info = StreamLoadInfo();
}

void Tenura::SetStreamLoadInfo(s32 buffer)
{
    for (StreamLoadInfo& info : m_StreamLoadInfo)
    {
        if (info.buffer == buffer || info.buffer == -1 || info.state == NOT_LOADED)
        {
            info.buffer = buffer;
            info.state = LOADING;
            return;
        }
    }
}

void Tenura::UnloadAllStreams()
{
    for (StreamLoadInfo& info : m_StreamLoadInfo)
    {
        if (info.buffer == -1 || info.state == NOT_LOADED)
            continue;
        VOQ::SlotId slot;
        slot.mSlotIDValue = info.buffer;
        VOQ::SlotUnload(slot);
        info.state = UN_LOADING;
    }
    for (s32 i = 0; i < TenuraEventPolicyManager::kNumPolicies; ++i)
        TenuraEventPolicyManager::GetPolicies(i)->Enable(false);
    m_LoadedTheme[0] = '\0';
}

bool Tenura::AllStreamsHaveState(StreamState state) const
{
    if (VOQ::Stream::GetSingleton()->PloskUnloadPending() || StreamsPending())
        return false;
    if (m_pWorld == nullptr || m_pWorld->GetGameStateManagerState() != kGameStateLevelManagerControl)
        return false;
    for (const StreamLoadInfo& info : m_StreamLoadInfo)
    {
        if (info.buffer == -1)
            continue;
        VOQ::SlotId slot;
        slot.mSlotIDValue = info.buffer;
        const VOQ::Slot* entry = VOQ::GlobalSlotManager::It()->GetSlotByID(slot);
        if (entry != nullptr && !entry->IsEmpty())
            return false;
    }
    for (s32 i = 0; i < TenuraEventPolicyManager::kNumPolicies; ++i)
    {
        const bool loaded = TenuraEventPolicyManager::GetPolicies(i)->IsLoaded();
        if (state == NOT_LOADED ? loaded : !loaded)
            return false;
    }
    return true;
}

cTQCClient* Tenura::GetClientThatBelongsToPlayer(s32 playerId) const
{
    for (cTQCClient* client : m_pClients)
        if (client != nullptr && client->Ready() && client->GetPlayer() != nullptr &&
            client->GetPlayer()->GetPlayerID() == playerId)
            return client;
    return nullptr;
}

bool Tenura::AreAllPlayersLocal() const
{
    s32 ready = 0;
    for (const cTQCClient* client : m_pClients)
        if (client != nullptr && client->Ready())
            ++ready;
    return ready == GetNumPlayers();
}

bool Tenura::IsLocallyProcessedPlayer(s32 seat) const
{
    if (seat < 0 || seat >= kMaxClients || m_pClients[seat] == nullptr)
        return false;
    return m_pClients[seat] == m_AIClients[seat] || m_pClients[seat] == m_HumanClients[seat];
}

void Tenura::SetUiNumClients(s32 n)
{
    m_NumClientsToInit = n < 0 ? 0 : (n > kMaxClients ? kMaxClients : n);
}

s32 Tenura::GetClientDifficulty(s32 playerId) const
{
    for (s32 seat = 0; seat < kMaxClients; ++seat)
    {
        const cTQCClient* client = m_pClients[seat];
        if (client == nullptr || client->GetPlayer() == nullptr ||
            client->GetPlayer()->GetPlayerID() != playerId)
            continue;
        if (client == m_AIClients[seat])
            return m_AIClients[seat]->m_eDifficultyLevel;
        return 0;
    }
    return kNoClient;
}
