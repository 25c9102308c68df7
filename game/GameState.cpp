/*
 * Derives one paused mode from three flags; the setters store their flag before sending, because
 * SendMode works the mode out from all of them.
 */
#include "game/GameState.h"

#include "foundation/events/FrameworkMessages.h"

namespace GameState
{

bool m_Paused = false;
bool m_LoadingScreenPaused = false;
bool m_PlatformTRCPaused = false;

namespace
{
void SendMode()
{
    // Clearing one flag while another is still set sends the paused mode again.
    QXS::SendMsg(IsPaused() ? QXS::iMsgSetPausedMode : QXS::iMsgSetRunningMode);
}
} // namespace

bool IsPaused()
{
    return m_Paused || m_LoadingScreenPaused || m_PlatformTRCPaused;
}

void SetPausedONLYCallFromGameFlowStateController(bool paused)
{
    if (paused == m_Paused)
    {
        return;
    }
    m_Paused = paused;
    SendMode();
}

void SetPlatformTRCPaused(bool paused)
{
    if (paused == m_PlatformTRCPaused)
    {
        return;
    }
    m_PlatformTRCPaused = paused;
    SendMode();
}

} // namespace GameState
