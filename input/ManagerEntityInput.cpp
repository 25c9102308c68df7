/*
 * Ties the entity input handler to the paused tick message: Init links it and the destructor
 * unlinks it, with m_bLinked keeping the two paired.
 */
#include "input/ManagerEntityInput.h"

#include "foundation/events/FrameworkMessages.h"

namespace Entities
{

ManagerEntityInput::~ManagerEntityInput()
{
    if (m_bLinked)
    {
        UnLinkMsg(QXS::iMsgPausedTick);
    }
}

eCallResult ManagerEntityInput::Init()
{
    // A repeated Init must not link twice.
    if (!m_bLinked)
    {
        LinkMsg(QXS::iMsgPausedTick, nullptr, 0x8000);
        m_bLinked = true;
    }
    return eCALL_SUCCESS;
}

void ManagerEntityInput::HandleEvents(QXS::CMsg&) {}

ManagerEntityInputProject ManagerEntityInputProject::s_Singleton;

ManagerEntityInputProject* ManagerEntityInputProject::GetSingleton()
{
    return &s_Singleton;
}

} // namespace Entities
