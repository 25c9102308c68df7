// The logic half of the main loop: the framework's mode and tick messages and
// the simulation step that sends them.
//
// Open registers the mode and tick messages; Running announces the running mode
// and picks the game-state-controller ticks as the three messages each step
// sends. Poll is one simulation step: pre-tick, tick (data: the frame number,
// which then grows by one), post-tick, then the handlers queued for deletion
// during the step are deleted. Main thread only.
#pragma once

#include "foundation/events/EventHandler.h"
#include "platform/os/OSTypes.h"

namespace QXS::MainLoop::Logic
{

void Open();
void Running();
void Poll();

// The number the next tick carries (0 at the first step).
u32 GetFrameNumber();
// The three messages Poll sends.
const CMsg& GetPreTick();
const CMsg& GetTick();
const CMsg& GetPostTick();

} // namespace QXS::MainLoop::Logic
