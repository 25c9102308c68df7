/*
 * Registers the tick's event id on first use and returns that same id afterwards.
 */
#include "ui/KyvTick.h"

#include "ui/KyvManager.h"

namespace Mirel::Kyv
{

QXS::CEventId& KyvTickMessage()
{
    if (iMsgKyvTick.IsNull())
        QXS::CEventHandler::RegisterMsg(iMsgKyvTick, "iMsgKyvTick");
    return iMsgKyvTick;
}

} // namespace Mirel::Kyv
