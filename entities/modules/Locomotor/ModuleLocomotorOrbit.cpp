/*
 * Moves an entity around a circle by adding up an angle from speed and elapsed time, then placing
 * it at the pivot plus a rotated radius offset. DoUpdateLocomotor drives this: it stores the frame
 * time in m_Now, finds the pivot by id, asks GetCurrentLocomotorSpeed for the speed and writes the
 * result through the base class. HandleMessage passes speed changes to OnSetLocomotorSpeed, which
 * sets up a blend that later updates carry on. Both sides share m_Now, so the time must be stored
 * before the speed is asked for. The script accessors work on the same live fields the update
 * reads.
 */
#include "entities/modules/Locomotor/ModuleLocomotorOrbit.h"

#include <cmath>

#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "entities/MessagePayloads.h"
#include "entities/modules/Locomotor/LocomotorSupport.h"
#include "entities/modules/ModuleSupport.h"
#include "foundation/math/FastMath.h"

namespace Entities
{

KILNOR_MODULE_FACTORY(BlueprintModuleLocomotorOrbit, ModuleLocomotorOrbit)

ModuleLocomotorOrbit::ModuleLocomotorOrbit(BlueprintModuleLocomotorOrbit* blueprint, Entity& entity)
    : ModuleLocomotorGeneric(blueprint, entity), m_Theta(blueprint->m_StartDegrees * kDegreesToRadians),
      m_SpeedChangeStartTime(0u), m_Now(0u), m_PivotEntity(blueprint->m_PivotEntity),
      m_OrbitAxis(blueprint->m_OrbitAxis), m_LocomotorSpeed(blueprint->m_LocomotorSpeed),
      m_Radius(blueprint->m_Radius), m_FacePivot(blueprint->m_FacePivot),
      m_StartDegrees(blueprint->m_StartDegrees)
{
}

void ModuleLocomotorOrbit::LoadPostProcess()
{
    ModuleLocomotorGeneric::LoadPostProcess();
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_LOCOMOTION_RAILCHANGESPEED, this);
}

bool ModuleLocomotorOrbit::HandleMessage(const Message& message, u32 senderId)
{
    // The base class sees every message first, and its answer stands unless a speed change with a
    // payload was applied.
    const bool generic = ModuleLocomotorGeneric::HandleMessage(message, senderId);
    if (message.GetId() != KilnorMessage::MESSAGE_LOCOMOTION_RAILCHANGESPEED)
        return generic;
    const auto* data = GetPayload<ChangeFloat>(message);
    if (data == nullptr)
        return generic;
    OnSetLocomotorSpeed(data->newVal, data->time);
    return true;
}

void ModuleLocomotorOrbit::OnSetLocomotorSpeed(f32 speed, s32 msecs)
{
    m_TargetSpeed = speed;
    m_SpeedChangeStartTime = m_Now;
    m_Accelerating = true;
    m_AccelTime = msecs;
    // m_LocomotorSpeed holds the last blended value, so a change that arrives during another blend
    // starts from the speed reached, without a jump.
    m_OldSpeed = m_LocomotorSpeed;
}

f32 ModuleLocomotorOrbit::GetCurrentLocomotorSpeed()
{
    if (!m_Accelerating)
        return m_LocomotorSpeed;
    // A change of no duration (or a negative one) is complete at once; a clock
    // that went back holds the blend at its start.
    const s32 elapsed = (m_Now - m_SpeedChangeStartTime).m_Ticks >> 2;
    // The shift above counts four ticks to the millisecond: 400 ticks are 100 ms, so with
    // m_AccelTime 200 p is 0.5 and a blend from 1 to 3 gives 2. The 2.0f lies past the end, so the
    // clamp below finishes such a change.
    f32 p = m_AccelTime > 0 ? static_cast<f32>(elapsed) / static_cast<f32>(m_AccelTime) : 2.0f;
    if (p < 0.0f)
        p = 0.0f;
    if (p > 1.0f)
    {
        p = 1.0f;
        m_Accelerating = false;
    }
    m_LocomotorSpeed = m_TargetSpeed * p + m_OldSpeed * (1.0f - p);
    return m_LocomotorSpeed;
}

void ModuleLocomotorOrbit::DoUpdateLocomotor(const cTime& now)
{
    // Stored before the early return: a blend goes on using up its duration while the orbit
    // stands.
    m_Now = now;
    const Entity* pivot = FindEntity(m_PivotEntity);
    if (!IsActivated() || pivot == nullptr || !std::isfinite(m_Radius))
        return;
    const f32 dt = now.GetTimeDiffSeconds(m_PreviousFrame);
    const f32 speed = GetCurrentLocomotorSpeed();
    // The angle grows by the arc travelled over the radius and is never wrapped.
    const f32 step = kMath2Pi * (dt * speed / (kMath2Pi * m_Radius));
    // With dt 0.5, speed 4 and radius 2 the step is 1 radian. The sum is tested too, because an
    // angle that once became NaN or infinite would stay so.
    if (std::isfinite(step) && m_Radius != 0.0f && std::isfinite(m_Theta + step))
        m_Theta += step;
    const f32 angle = WrapAngle(m_Theta);
    cMatrix turn;
    cVector offset(0.0f, 0.0f, m_Radius);
    switch (m_OrbitAxis)
    {
    case 0:
        turn.BuildRotateX(angle);
        break;
    case 2:
        turn.BuildRotateZ(angle);
        // A vector along Z does not move under a turn about Z, so this case lays the radius along
        // X.
        offset = cVector(m_Radius, 0.0f, 0.0f);
        break;
    default:
        turn.BuildRotateY(angle);
        break;
    }
    const cVector centre = pivot->GetPosition();
    const cVector p = centre + turn.Apply3x3(offset);
    if (!m_FacePivot)
    {
        SetPosition(p);
        return;
    }
    // On the pivot itself (a radius of 0) there is no facing: the orientation stays.
    cMatrix facing = GetLocomotorWorld();
    (void)SafeLookAt(p, centre, cVector(0.0f, 1.0f, 0.0f), facing);
    // Set apart from the look-at, so the entity still follows a moving pivot when no facing was
    // found.
    facing.SetTrans(p);
    SetWorldMatrix(facing);
}

// Floats travel as their bit pattern in the s32, not as rounded numbers. An unknown id in this
// class's own table answers false and leaves kilnishParam untouched.
bool ModuleLocomotorOrbit::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                                s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleLocomotorOrbitGet");
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleLocomotorGeneric::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                            kilnishParam);
    switch (variableEnumAttributeId)
    {
    case 0:
        kilnishParam = static_cast<s32>(m_PivotEntity);
        return true;
    case 1:
        kilnishParam = m_OrbitAxis;
        return true;
    case 2:
        kilnishParam = FloatBits(m_LocomotorSpeed);
        return true;
    case 3:
        kilnishParam = FloatBits(m_Radius);
        return true;
    case 4:
        kilnishParam = m_FacePivot ? 1 : 0;
        return true;
    case 5:
        kilnishParam = FloatBits(m_StartDegrees);
        return true;
    default:
        return false;
    }
}

// The ids match those of the getter, so the two switches must change together. The next update
// works with whatever is stored here.
bool ModuleLocomotorOrbit::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                                s32 kilnishParam)
{
    static const u32 kSet = ELFHASH::BuildHash("ModuleLocomotorOrbitSet");
    if (!IsTable(variableEnumTypeHash, kSet))
        return ModuleLocomotorGeneric::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                            kilnishParam);
    switch (variableEnumAttributeId)
    {
    case 0:
        m_PivotEntity = static_cast<u32>(kilnishParam);
        return true;
    case 1:
        m_OrbitAxis = kilnishParam;
        return true;
    case 2:
        // While a blend runs, the next update that moves the orbit replaces this with the blended
        // speed.
        m_LocomotorSpeed = BitsFloat(kilnishParam);
        return true;
    case 3:
        m_Radius = BitsFloat(kilnishParam);
        return true;
    case 4:
        m_FacePivot = kilnishParam != 0;
        return true;
    case 5:
        // m_Theta took its start from this in the constructor and is not recomputed here, so the
        // orbit goes on from its present angle.
        m_StartDegrees = BitsFloat(kilnishParam);
        return true;
    default:
        return false;
    }
}

} // namespace Entities
