/*
 * Turns a shake request into a small offset added to the camera each step. A request stores its
 * settings and restarts the clock; Process advances that clock and sets the fade factor, which
 * Apply then uses to scale one displacement. Process must therefore run before Apply in each step,
 * as triggering leaves the factor as it was.
 */
#include "hybrids/CameraShake.h"

#include <cmath>

#include "foundation/core/Trace.h"
#include "foundation/services/RandomNumberManager.h"

namespace
{

constexpr f32 kTwoPi = 6.2831855f;

CameraShake::RandomSource sRandomSource = nullptr;

f32 Draw()
{
    if (sRandomSource != nullptr)
        return sRandomSource();
    if (RandomNumberManager* random = RandomNumberManager::GetSingleton())
        return random->NonCriticalFRand();
    static RandomNumber sOwn;
    return sOwn.FRand();
}

bool Finite(f32 v)
{
    return std::isfinite(v);
}

} // namespace

void CameraShake::SetRandomSource(RandomSource source)
{
    sRandomSource = source;
}

void CameraShake::Reset()
{
    // The constructor relies on this for every field's first value, as none has an initialiser.
    m_Active = false;
    m_ShakeTarget = false;
    m_Type = 0;
    m_Direction.Zero();
    m_LastDisplacement.Zero();
    m_Period = 0.0f;
    m_Time = 0.0f;
    m_SustainPeriod = 0.0f;
    m_DecayPeriod = 0.0f;
    m_Magnitude = 0.0f;
    m_AngleFactor = 0.0f;
    m_ShakeScaleFactor = 0.0f;
}

void CameraShake::TriggerShake(s32 type, f32 period, const cVector& direction, f32 shakeMagnitude,
                               f32 sustainPeriod, f32 decayPeriod, bool shakeTarget)
{
    // Tested before any field is written, so a refused request leaves a running shake untouched.
    if (!Finite(period) || !Finite(direction.x) || !Finite(direction.y) || !Finite(direction.z) ||
        !Finite(shakeMagnitude) || !Finite(sustainPeriod) || !Finite(decayPeriod))
    {
        Trace::Line(Trace::kHybrids, "camera shake of type %d ignored: a value is not finite",
                    static_cast<int>(type));
        return;
    }
    m_Type = type;
    m_Active = true;
    m_Period = period;
    m_Time = 0.0f;
    m_Direction = direction;
    m_Magnitude = shakeMagnitude;
    m_SustainPeriod = sustainPeriod > 0.0f ? sustainPeriod : 0.0f;
    m_DecayPeriod = decayPeriod > 0.0f ? decayPeriod : 0.0f;
    m_LastDisplacement.Zero();
    // A period of 0 would make the angle factor infinite and the oscillation NaN.
    m_AngleFactor = period > 0.0f ? kTwoPi / period : 0.0f;
    m_ShakeTarget = shakeTarget;
}

void CameraShake::Process(f32 step)
{
    m_ShakeScaleFactor = 1.0f;
    if (!m_Active)
        return;
    m_Time += step;
    if (m_Time <= m_SustainPeriod)
        return;
    const f32 over = m_Time - m_SustainPeriod;
    // With sustain 1.0 and decay 0.5, time 1.2 gives over = 0.2 and factor 0.3 / 0.5 = 0.6. A
    // decay of 0 never enters this branch, so nothing divides by zero.
    if (over < m_DecayPeriod)
        m_ShakeScaleFactor = (m_DecayPeriod - over) / m_DecayPeriod;
    else
        m_Active = false; // quirk: the ending step's factor stays 1.0, never applied
}

void CameraShake::CalculateShakeDisplacement(f32 scale, cVector& displacement)
{
    switch (m_Type)
    {
    case 0:
        // The draw is centred on zero: magnitude 2 moves between -1 and +1 times the direction,
        // whose length also counts.
        displacement = m_Direction * (scale * m_Magnitude * (Draw() - 0.5f));
        break;
    case 1:
        displacement = m_Direction * (scale * m_Magnitude * std::cos(m_Time * m_AngleFactor));
        break;
    case 2:
    {
        // Separate statements fix the order of the draws; as constructor arguments their order
        // would be unspecified.
        const f32 r1 = Draw();
        const f32 r2 = Draw();
        const f32 r3 = Draw();
        // quirk: every draw is at least 0, so the shake only ever moves towards
        // +x, +y and +z. Three zero draws stay the zero vector.
        const cVector random(r1, r2, r3, 0.0f);
        displacement = random * (random.RecipLength() * (m_Magnitude * scale));
        break;
    }
    default:
        m_LastDisplacement.Zero();
        return;
    }
    m_LastDisplacement = displacement;
}

void CameraShake::Apply(cVector& position, cVector& target)
{
    // Zeroed first because an unknown type leaves it unwritten, and then nothing moves.
    cVector displacement(0.0f, 0.0f, 0.0f, 0.0f);
    CalculateShakeDisplacement(m_ShakeScaleFactor, displacement);
    position += displacement;
    // Moving both points alike keeps the viewing direction; moving the position alone also turns
    // the view.
    if (m_ShakeTarget)
        target += displacement;
}
