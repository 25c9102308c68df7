// The camera shake: a displacement of one of three kinds at full strength for
// a sustain period, then fading linearly over a decay period.
//
// Type 0 moves along the direction by a random amount, type 1 oscillates along
// it with the period, type 2 moves in a random direction (components never
// negative). The camera director owns one shake, steps it with the simulation
// step times the clock's speed-up factor and applies it to its state. A request
// with a value that is not finite is ignored (on the hybrids trace); a negative
// sustain or decay counts as 0 and a period of 0 or less oscillates with angle
// factor 0. Random numbers come from the random-number manager's presentation
// stream (a generator of the shake's own when there is no manager); a test may
// put a source of its own in their place. Main thread only.
#pragma once

#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"

class CameraShake
{
public:
    // A source of uniform floats in [0, 1).
    using RandomSource = f32 (*)();

    CameraShake() { Reset(); }

    // No shake: everything false or zero.
    void Reset();
    // Starts a shake, replacing a running one.
    void TriggerShake(s32 type, f32 period, const cVector& direction, f32 shakeMagnitude, f32 sustainPeriod,
                      f32 decayPeriod, bool shakeTarget);
    // Advances the time and this step's fade factor; ends the shake after its
    // decay.
    void Process(f32 step);
    // This evaluation's displacement at the scale (an unknown type leaves
    // displacement as it was and clears the last displacement).
    void CalculateShakeDisplacement(f32 scale, cVector& displacement);
    // Moves position (and target when the shake moves the target too) by this
    // step's displacement.
    void Apply(cVector& position, cVector& target);

    [[nodiscard]] bool IsActive() const { return m_Active; }

    // Null puts the manager's stream back.
    static void SetRandomSource(RandomSource source);

    bool m_Active;
    bool m_ShakeTarget;
    s32 m_Type;
    cVector m_Direction;
    cVector m_LastDisplacement;
    f32 m_Period;
    f32 m_Time;
    f32 m_SustainPeriod;
    f32 m_DecayPeriod;
    f32 m_Magnitude;
    f32 m_AngleFactor;
    f32 m_ShakeScaleFactor;
};
