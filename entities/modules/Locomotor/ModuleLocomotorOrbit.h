// The orbit locomotor: circles its entity around a pivot entity at a radius
// and a speed along the circle, about the X, the Y or the Z axis, facing the
// pivot or keeping its orientation. A speed change (message 155, as the rails
// take it) blends linearly to the new speed over its milliseconds. While the
// pivot entity is missing, or its radius is not a finite number, the orbit
// stands where it is and its angle does not advance. With a radius of zero it
// sits on the pivot, its angle held; a step that is not a finite number (a
// speed read from data as NaN or infinite) holds the angle too.
// The angle is never wrapped; the circle is placed by its turn within one
// revolution. Main thread only.
#pragma once

#include "entities/modules/Locomotor/ModuleLocomotorGeneric.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/core/cTime.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

class BlueprintModuleLocomotorOrbit final : public BlueprintModuleLocomotorGeneric
{
public:
    BlueprintModuleLocomotorOrbit() { SetKindOf(KindOf::KINDOF_LOCOMOTOR_ORBIT); }
    KILNOR_MODULE_FACTORY_DECL;

    u32 m_PivotEntity = 0xFFFFFFFFu;
    s32 m_OrbitAxis = 1; // 0 the X axis, 2 the Z axis, any other the Y axis
    f32 m_LocomotorSpeed = 1.0f;
    f32 m_Radius = 1.0f;
    bool m_FacePivot = true;
    f32 m_StartDegrees = 0.0f;
};

class ModuleLocomotorOrbit final : public ModuleLocomotorGeneric
{
public:
    ModuleLocomotorOrbit(BlueprintModuleLocomotorOrbit* blueprint, Entity& entity);

    bool HandleMessage(const Message& message, u32 senderId) override;
    void LoadPostProcess() override;
    KILNOR_SCRIPT_ACCESS_DECL;
    void DoUpdateLocomotor(const cTime& now) override;

    // Blends from the speed of the last update to speed over msecs (0 or
    // less: at once), from the time of the last update.
    void OnSetLocomotorSpeed(f32 speed, s32 msecs);
    // The speed now, advancing a running change to the time of the last update.
    f32 GetCurrentLocomotorSpeed();

    f32 m_Theta;
    f32 m_TargetSpeed = 0.0f;
    f32 m_OldSpeed = 0.0f;
    cTime m_SpeedChangeStartTime;
    cTime m_Now;
    s32 m_AccelTime = 0;
    bool m_Accelerating = false;
    u32 m_PivotEntity;
    s32 m_OrbitAxis;
    f32 m_LocomotorSpeed; // units per second along the circle
    f32 m_Radius;
    bool m_FacePivot;
    f32 m_StartDegrees;
};

} // namespace Entities
