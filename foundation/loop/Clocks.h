// The program-wide clock values that game code reads as "now".
//
// m_Clocks[0] is wall-clock time (advanced by at most 100 ms a frame, also while
// the game is paused), m_Clocks[1] the time of the last render step.
// m_GameClock holds the game time of each timeline; the entry of
// m_ActiveTimeline is the current game time, and it stands still while its
// timeline is paused. The clock dispatcher advances these values once per
// simulation step; everything else only reads them. Main thread only. All start
// at 0.
#pragma once

#include "foundation/core/cTime.h"
#include "platform/os/OSTypes.h"

namespace KESTRA::Clocks
{

enum Timeline : u32
{
    eTIMELINE_INGAME = 0,
    eTIMELINE_CONTINUOUS = 1,
};

extern cTime m_Clocks[2];
extern cTime m_GameClock[2];
extern Timeline m_ActiveTimeline;

// The game clock of the active timeline.
inline const cTime& GetActiveGameClock()
{
    return m_GameClock[m_ActiveTimeline];
}

// The current game time in whole milliseconds (ticks shifted right by 2), as the
// timers count it.
inline u32 GetActiveGameClockMs()
{
    return static_cast<u32>(GetActiveGameClock().m_Ticks >> 2);
}

} // namespace KESTRA::Clocks
