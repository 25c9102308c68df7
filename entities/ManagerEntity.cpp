#include "entities/ManagerEntity.h"

#include "foundation/events/FrameworkMessages.h"

namespace Entities
{

ManagerEntity::ManagerEntity() : BasicSingleton<ManagerEntity>(this) {}

ManagerEntity::~ManagerEntity()
{
    if (m_bLinked)
    {
        UnLinkMsg(QXS::iMsgPausedTick);
    }
}

eCallResult ManagerEntity::Init()
{
    if (!m_bLinked)
    {
        LinkMsg(QXS::iMsgPausedTick, nullptr, 0x8000);
        m_bLinked = true;
    }
    return eCALL_SUCCESS;
}

void ManagerEntity::HandleEvents(QXS::CMsg&) {}

} // namespace Entities
