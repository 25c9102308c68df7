// A remote's rumble unit. The motor only knows on and off: a strength between
// 0 and 1 becomes a cycle of frames with the motor on for some of them
//     strength 1.0: always on; 0.75: 7 on, 1 off; 0.5: alternating;
//     0.25: 1 on, 7 off; 0 (or less): off.
// The motor is commanded only when it changes. Nothing here steps the cycle
// frame by frame: Update runs from SetState, so a strength sets the motor by
// the cycle's current frame. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

namespace Jx::Input
{

class Feedback
{
public:
    // State 0: the strength; 1: the cycle's frame (value truncated, its low 16
    // bits; a value beyond the 32-bit range counts as that range's end, one
    // not finite as 0); other states are ignored. The answer carries nothing.
    bool SetState(u32 state, f32 value);
    // One frame of the cycle.
    void Update();
    // Given the remote's count of disconnections: the library stops the motor
    // of a remote that goes (MotorStopped after a new one).
    void FollowDisconnections(u32 count);
    // The library stopped the motor (a remote gone, the library started
    // again): the unit starts again from off, so the next strength asked
    // reaches the remote.
    void MotorStopped();

    u16 GetIndex() const { return mnIndex; }
    void SetIndex(u16 index) { mnIndex = index; }
    u16 GetFrame() const { return mnFrame; }
    u16 GetMotorOnCount() const { return mnMotorOnCount; }
    u16 GetMotorTotalCount() const { return mnMotorTotalCount; }
    bool IsMotorOn() const { return mbMotorOn; }
    f32 GetStrength() const { return mfStrength; }

private:
    void SetStrength(f32 value);

    u16 mnIndex = 0;
    u16 mnFrame = 0;
    u16 mnMotorOnCount = 0;
    u16 mnMotorTotalCount = 0;
    bool mbMotorOn = false;
    f32 mfStrength = 0.0f;
    u32 mnDisconnections = 0;
};

} // namespace Jx::Input
