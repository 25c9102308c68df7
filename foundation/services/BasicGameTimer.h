// A bare countdown in seconds over the current game time.
//
// Start stamps the game clock of the active timeline (whole milliseconds); each
// Update subtracts the seconds since the last stamp and stops at 0. A remaining
// time of 0 means not running. Plain value; main thread only.
#pragma once

#include "platform/os/OSTypes.h"

class BasicGameTimer
{
public:
    f32 m_Time = 0.0f;      // seconds remaining; 0 = not running
    u32 m_LastTickTime = 0; // game time in milliseconds at the last stamp

    void Start(f32 seconds);
    void Update();
    [[nodiscard]] bool IsRunning() const { return m_Time != 0.0f; }
    void Stop() { m_Time = 0.0f; }
};
