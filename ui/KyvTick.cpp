#include "ui/KyvTick.h"

namespace Mirel::Kyv
{

QXS::CEventId& KyvTickMessage()
{
    static QXS::CEventId s_Tick;
    if (s_Tick.IsNull())
        QXS::CEventHandler::RegisterMsg(s_Tick, "iMsgKyvTick");
    return s_Tick;
}

} // namespace Mirel::Kyv
