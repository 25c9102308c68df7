#include "entities/ManagerGameState.h"

#include "foundation/events/FrameworkMessages.h"

ManagerGameState::ManagerGameState() : BasicSingleton<ManagerGameState>(this)
{
    LinkMsg(QXS::iMsgPausedTick, nullptr, 0x8000);
}

ManagerGameState::~ManagerGameState()
{
    UnLinkMsg(QXS::iMsgPausedTick);
}

void ManagerGameState::HandleEvents(QXS::CMsg&) {}
