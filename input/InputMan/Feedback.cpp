#include "input/InputMan/Feedback.h"

#include <algorithm>
#include <cmath>

#include "platform/os/OSFloatToInt.h"
#include "platform/wpad/WPAD.h"

namespace Jx::Input
{

bool Feedback::SetState(u32 state, f32 value)
{
    if (state == 0)
        SetStrength(value);
    else if (state == 1)
        mnFrame = static_cast<u16>(std::isfinite(value) ? FloatToS32(value) : 0);
    return true;
}

void Feedback::SetStrength(f32 value)
{
    if (value == mfStrength)
        return;
    mfStrength = value;
    if (value > 0.0f)
    {
        // t runs from -1 (faint) through 0 (alternating) to 1 (always on); a
        // strength above 1 is full.
        const f32 t = std::min(2.0f * (value - 0.5f), 1.0f);
        const u16 on = t == -1.0f ? 0 : (t <= 0.0f ? 1 : static_cast<u16>(15.0f * t));
        const u16 off = t == 1.0f ? 0 : (t >= 0.0f ? 1 : static_cast<u16>(15.0f * -t));
        mnMotorOnCount = on;
        mnMotorTotalCount = static_cast<u16>(on + off);
    }
    else
    {
        mnMotorOnCount = 0; // the cycle's length stays
    }
    // The frame stays where it was; the motor follows the new pattern now.
    --mnFrame;
    Update();
}

void Feedback::FollowDisconnections(u32 count)
{
    if (count == mnDisconnections)
        return;
    mnDisconnections = count;
    MotorStopped();
}

void Feedback::MotorStopped()
{
    mbMotorOn = false;
    mfStrength = 0.0f;
    mnMotorOnCount = 0;
}

void Feedback::Update()
{
    ++mnFrame;
    if (mnFrame == mnMotorTotalCount)
        mnFrame = 0;
    const bool on = mnFrame < mnMotorOnCount;
    if (on == mbMotorOn)
        return;
    mbMotorOn = on;
    WPADControlMotor(mnIndex, on ? WPAD_MOTOR_RUMBLE : WPAD_MOTOR_STOP);
}

} // namespace Jx::Input
