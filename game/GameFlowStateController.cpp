/*
 * Turns each simulation step into either a load update or a set of ticks, and guards changes of
 * the game's top state. The step's message reaches HandleEvents, which calls Process; the tick
 * sent from there comes back to HandleEvents and runs the machine. m_StateData holds the current
 * state's data, and one stacked copy lets a temporary state be undone.
 */
#include "game/GameFlowStateController.h"

#include <cstring>

#include "foundation/events/FrameworkMessages.h"
#include "foundation/loop/Clocks.h"
#include "foundation/modules/ModuleManager.h"
#include "game/GameFlowStates.h"
#include "game/GameState.h"

void LoadLevelData::SetLevelName(const char* name)
{
    // Wiping the whole array first supplies the terminator: a name of 300 characters keeps its
    // first 255 and the last byte stays 0. A null name leaves it empty. The name must not point
    // into m_LevelName, which is cleared before it is read.
    std::memset(m_LevelName, 0, sizeof(m_LevelName));
    if (name == nullptr)
        return;
    const std::size_t length = strnlen(name, kLevelNameSize - 1);
    std::memcpy(m_LevelName, name, length);
}

void LoadLevelStateInfo::SetDefaults()
{
    m_LoadLevelState = 0;
    m_IsLoadingFromMenu = 0;
    m_IsChapterLoaded = 0;
    m_FirstZoneLoadingComplete = 0;
    m_HeadLoadingComplete = 0;
    m_BodyLoadingComplete = 0;
    m_FmvFading = 0;
    m_HasFMVPlaybackBeenAttempted = 0;
    m_HasFMVBegunPreparing = 0;
    m_HasFMVStartedPlaying = 0;
}

GameFlowStateController::GameFlowStateController() : BasicSingleton<GameFlowStateController>(this) {}

GameFlowStateController::~GameFlowStateController()
{
    if (m_bLinked)
    {
        UnLinkMsg(QXS::iMsgGSCRunningTick);
        UnLinkMsg(QXS::iMsgDoRender);
        UnLinkMsg(QXS::iMsgPausedTick);
        UnLinkMsg(QXS::iMsgRunningTick);
        UnLinkMsg(QXS::iMsgStartSystem);
        UnRegisterMsg(QXS::iMsgStartSystem);
    }
    // The states leave their callbacks with the machine's end.
    m_GameFlowStateMachine.DeInitialise();
}

void GameFlowStateController::LinkEvents()
{
    if (m_bLinked)
        return;
    LinkMsg(QXS::iMsgGSCRunningTick, nullptr, 0x8000);
    LinkMsg(QXS::iMsgDoRender, nullptr, 0x8000);
    LinkMsg(QXS::iMsgPausedTick, nullptr, 0x8000);
    LinkMsg(QXS::iMsgRunningTick, nullptr, 0x8000);
    RegisterMsg(QXS::iMsgStartSystem, "iMsgStartSystem");
    LinkMsg(QXS::iMsgStartSystem, nullptr, 0x8000);
    m_bLinked = true;
}

void GameFlowStateController::Initialise()
{
    m_StartMessageCount = 0;
    m_StackedState = GAMESTATE_NULL;
    m_StackedStateData = StateData();
    LinkEvents();
    if (!m_GameFlowStateMachine.Initialise(GAMESTATE_AMOUNT, 1, "GameFlowStateMachine"))
        return;
    FSMState* states[] = {new GameState::Idle(), new GameState::GuiControlGamePaused(),
                          new GameState::GameRunning(), new GameState::EnterLoadingState(this),
                          new GameState::LoadLevelState(this)};
    for (FSMState* state : states)
    {
        // An accepted state is left to the machine; a refused one still belongs to this function.
        if (!m_GameFlowStateMachine.RegisterState(state))
            delete state;
    }
    static_cast<void>(m_GameFlowStateMachine.SetState(GAMESTATE_IDLE, 0));
}

GameFlowStateId GameFlowStateController::GetState() const
{
    return static_cast<GameFlowStateId>(m_GameFlowStateMachine.GetCurrentStateId());
}

bool GameFlowStateController::SetState(GameFlowStateId state, const StateData* data)
{
    // An unknown load type would hold the level load in its first stage for
    // ever: such a load is refused before anything changes.
    if (data != nullptr && (state == GAMESTATE_ENTER_LOADING || state == GAMESTATE_LOAD_LEVEL))
    {
        const s32 type = data->m_LoadLevelData.m_LoadType;
        if (type < LT_LOADING_LEVEL_ONLY || type > LT_LOADING_QXS_DESIGN_STREAM)
            return false;
    }
    // Checked before the data is touched, so a refusal here leaves the current state's data as it
    // was.
    if (m_GameFlowStateMachine.GetState(state) == nullptr || state == GAMESTATE_NULL)
        return false;
    // Without new data, the level name and m_ResetData carry over, since neither reset touches
    // them.
    m_StateData.m_LoadLevelData.SetDefaults();
    m_StateData.m_PauseData.SetDefaults();
    if (data != nullptr)
    {
        m_StateData = *data;
        // The name array is public and may have been filled without SetLevelName, so its end is
        // forced here.
        m_StateData.m_LoadLevelData.m_LevelName[LoadLevelData::kLevelNameSize - 1] = '\0';
    }
    return m_GameFlowStateMachine.SetState(state, 0);
}

bool GameFlowStateController::SetTemporaryState(GameFlowStateId state, const StateData* data)
{
    // Saved before SetState overwrites m_StateData. Going from running to paused and then to idle,
    // both as temporary states, keeps running as the saved state, so one restore leads from idle
    // back to running.
    if (m_StackedState == GAMESTATE_NULL)
    {
        m_StackedState = GetState();
        m_StackedStateData = m_StateData;
    }
    m_TemporaryState = state;
    return SetState(state, data);
}

bool GameFlowStateController::RestoreFromTemporaryState()
{
    if (m_StackedState == GAMESTATE_NULL)
        return false;
    // The flow goes back only from the temporary state: a change made since
    // (a chapter load begun while a save held the game) stands, and the saved
    // state, which it replaced, is dropped.
    const StateData saved = m_StackedStateData;
    // The state is compared first, so after another change SetState is not called and the newer
    // state keeps its data.
    const bool done = GetState() == m_TemporaryState && SetState(m_StackedState, &saved);
    // Dropped whatever the outcome, so a second restore returns false and the next temporary state
    // saves afresh.
    m_StackedState = GAMESTATE_NULL;
    m_StackedStateData.m_LoadLevelData.SetDefaults();
    m_StackedStateData.m_PauseData.SetDefaults();
    return done;
}

void GameFlowStateController::HandleEvents(QXS::CMsg& msg)
{
    if (msg.Is(QXS::iMsgGSCRunningTick))
        Process();
    else if (msg.Is(QXS::iMsgRunningTick) || msg.Is(QXS::iMsgPausedTick))
        m_GameFlowStateMachine.Process();
    else if (msg.Is(QXS::iMsgStartSystem))
        ++m_StartMessageCount;
}

void GameFlowStateController::Process()
{
    if (GetState() == GAMESTATE_LOAD_LEVEL && !GameState::LoadLevelState::IsAtRunWhileLoadingStage())
    {
        // Run directly, because the tick that otherwise runs the machine is not sent on this path.
        m_GameFlowStateMachine.Process();
        cModuleManager::GetMe()->LoadUpdate(KESTRA::Clocks::GetActiveGameClock());
        return;
    }
    // Read once, so the three messages stay of one kind even if a handler changes the pause flags
    // between them.
    const bool paused = GameState::IsPaused();
    QXS::SendMsg(paused ? QXS::iMsgPausedPreTick : QXS::iMsgRunningPreTick);
    QXS::CMsg tick(paused ? QXS::iMsgPausedTick : QXS::iMsgRunningTick);
    tick.SetDataU32(static_cast<u32>(s_FrameNumber));
    QXS::SendMsg(tick);
    QXS::SendMsg(paused ? QXS::iMsgPausedPostTick : QXS::iMsgRunningPostTick);
    // Raised after the post-tick, so handlers that ask for the frame number during the triple get
    // the one the tick carried: 41 throughout, then 42 for the next step.
    ++s_FrameNumber;
}
