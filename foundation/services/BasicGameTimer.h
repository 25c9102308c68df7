// A bare countdown in seconds over the current game time.
//
// Start stamps the game clock of the active timeline (whole milliseconds); each
// Update subtracts the seconds since the last stamp and stops at 0. The time is
// taken away one simulation step at a time (the clock dispatcher's step, in
// whole milliseconds; a rest shorter than a step last), so an update that
// covers several steps leaves the timer exactly as that many updates a step
// apart would: the countdown does not depend on how often its owner updates it.
// A remaining time of 0 means not running. Plain value; main thread only.
#pragma once

#include "platform/os/OSTypes.h"

class BasicGameTimer
{
public:
    // No game time: the timer does not run out.
    static constexpr u32 kNever = 0xffffffffu;

    f32 m_Time = 0.0f;      // seconds remaining; 0 = not running
    u32 m_LastTickTime = 0; // game time in milliseconds at the last stamp

    void Start(f32 seconds);
    void Update();
    [[nodiscard]] bool IsRunning() const { return m_Time != 0.0f; }
    void Stop() { m_Time = 0.0f; }

    // The game time of the first update, a whole number of steps of stepMs
    // after the last stamp, that finds the timer run out: the update that
    // stops it, whether it is updated every step until then or once at that
    // time. kNever when it is not running; the last stamp for a step of 0.
    [[nodiscard]] u32 RunsOutAt(u32 stepMs) const;

    // The simulation step of the clock dispatcher in whole milliseconds (0
    // when none is set).
    [[nodiscard]] static u32 StepMs();

private:
    // The last answer of RunsOutAt and what it was worked out from: a long
    // countdown is walked once, not at every question.
    mutable f32 m_AnsweredTime = 0.0f;
    mutable u32 m_AnsweredTick = 0;
    mutable u32 m_AnsweredStep = 0;
    mutable u32 m_Answer = kNever;
};
