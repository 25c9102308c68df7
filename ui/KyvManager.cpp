#include "ui/KyvManager.h"

#include "foundation/events/FrameworkMessages.h"

namespace Mirel::Kyv
{

KyvManager::KyvManager() : BasicSingleton<KyvManager>(this)
{
    LinkMsg(QXS::iMsgRunningTick, nullptr, 0x8000);
    LinkMsg(QXS::iMsgPausedTick, nullptr, 0x8000);
}

KyvManager::~KyvManager()
{
    UnLinkMsg(QXS::iMsgRunningTick);
    UnLinkMsg(QXS::iMsgPausedTick);
}

void KyvManager::HandleEvents(QXS::CMsg&) {}

} // namespace Mirel::Kyv
