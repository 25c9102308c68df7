#include "game/GameFlowStateController.h"

#include <cstring>

#include "foundation/events/FrameworkMessages.h"
#include "foundation/loop/Clocks.h"
#include "foundation/modules/ModuleManager.h"
#include "game/GameState.h"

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
    }
}

void GameFlowStateController::Initialise()
{
    if (!m_bLinked)
    {
        LinkMsg(QXS::iMsgGSCRunningTick, nullptr, 0x8000);
        LinkMsg(QXS::iMsgDoRender, nullptr, 0x8000);
        LinkMsg(QXS::iMsgPausedTick, nullptr, 0x8000);
        LinkMsg(QXS::iMsgRunningTick, nullptr, 0x8000);
        LinkMsg(QXS::iMsgStartSystem, nullptr, 0x8000);
        m_bLinked = true;
    }
    m_State = GAMESTATE_IDLE;
}

bool GameFlowStateController::SetState(GameFlowStateId state, const StateData* data)
{
    if (state <= GAMESTATE_NULL || state >= GAMESTATE_COUNT)
    {
        return false;
    }
    m_State = state;
    if (data)
    {
        m_StateData = *data;
        m_StateData.mLevelName[StateData::kLevelNameSize - 1] = '\0';
    }
    return true;
}

void GameFlowStateController::HandleEvents(QXS::CMsg& msg)
{
    if (msg.Is(QXS::iMsgGSCRunningTick))
    {
        Process();
    }
    else if (msg.Is(QXS::iMsgRunningTick) || msg.Is(QXS::iMsgPausedTick))
    {
        ProcessStateMachine();
    }
}

void GameFlowStateController::Process()
{
    if (m_State == GAMESTATE_LOAD_LEVEL)
    {
        // The level-load state has no run-while-loading stage yet.
        ProcessStateMachine();
        cModuleManager::GetMe()->LoadUpdate(KESTRA::Clocks::GetActiveGameClock());
        return;
    }
    const bool paused = GameState::IsPaused();
    QXS::SendMsg(paused ? QXS::iMsgPausedPreTick : QXS::iMsgRunningPreTick);
    QXS::CMsg tick(paused ? QXS::iMsgPausedTick : QXS::iMsgRunningTick);
    tick.SetDataU32(s_FrameNumber);
    QXS::SendMsg(tick);
    QXS::SendMsg(paused ? QXS::iMsgPausedPostTick : QXS::iMsgRunningPostTick);
    ++s_FrameNumber;
}
