#include "entities/ManagerEntityUnlock.h"

void ManagerEntityUnlock::Initialise()
{
    m_GamePlayTime = 0;
    m_PendingCount = 0;
    m_LastPendingIdx = 0;
}
