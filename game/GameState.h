// The game's pause flags and the pause query of the game flow.
//
// Three flags, all false at the start: the game's own pause, the loading
// screen's (nothing sets it) and the platform's (a system event: the HOME menu,
// a disc error). The game is paused while any of them is set. Changing the
// game's own or the platform's flag tells the time manager the new mode
// (iMsgSetPausedMode while any flag is set, else iMsgSetRunningMode); an
// unchanged value sends nothing. Main thread only.
#pragma once

namespace GameState
{

extern bool m_Paused;
extern bool m_LoadingScreenPaused;
extern bool m_PlatformTRCPaused;

bool IsPaused();
void SetPausedONLYCallFromGameFlowStateController(bool paused);
void SetPlatformTRCPaused(bool paused);

} // namespace GameState
