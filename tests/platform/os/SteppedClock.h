// Puts the host clock on its stepped form for a scope: time moves only when a
// test advances it, so budgets and timeouts never depend on the machine's load.
#pragma once

#include "platform/os/OSTime.h"

struct SteppedClock
{
    SteppedClock() { OSUseSteppedClock(true); }
    ~SteppedClock() { OSUseSteppedClock(false); }
    SteppedClock(const SteppedClock&) = delete;
    SteppedClock& operator=(const SteppedClock&) = delete;
};
