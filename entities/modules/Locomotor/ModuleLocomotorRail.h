// The rail locomotor, as far as the locomotor trigger and the natives need it:
// which spline entity it follows, whether it stands at its spline's last step,
// its end-of-spline mark, the switch to another spline, and its looping and
// reversing flags, over plain fields. The motion along the rail comes with the
// locomotion runtime: until then the rail stands still, at a target speed of
// 0. Main thread only.
#pragma once

#include "entities/modules/Locomotor/ModuleLocomotorGeneric.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/math/Vector.h"

namespace Entities
{

class BlueprintModuleLocomotorRail final : public BlueprintModuleLocomotorGeneric
{
public:
    BlueprintModuleLocomotorRail() { SetKindOf(KindOf::KINDOF_LOCOMOTOR_RAIL); }
    KILNOR_MODULE_FACTORY_DECL;
};

class ModuleLocomotorRail final : public ModuleLocomotorGeneric,
                                  public Script::ILocomotorRailView,
                                  public Script::ILocomotorRailControlView
{
public:
    using ModuleLocomotorGeneric::ModuleLocomotorGeneric;

    [[nodiscard]] bool IsAtLastStepOfSpline() const override { return m_AtLastStep; }
    void ClearAtEndOfSpline() { m_AtEndOfSpline = false; }
    [[nodiscard]] u32 GetAttachedSplineEntityID() const { return m_AttachedSplineId; }
    [[nodiscard]] const char* GetAttachedSplineName() const override;
    // Moves the locomotor onto the spline entity from the position.
    void AttachSplineModule(u32 newSplineId, const cVector* position, bool keepSpeed, bool resetTimers,
                            bool forceAttach);
    [[nodiscard]] f32 GetTargetSpeed() const override { return m_TargetSpeed; }
    void SetLoopingSpline(bool looping) override { m_LoopingSpline = looping; }
    void SetReversingSpline(bool reversing) override { m_ReversingSpline = reversing; }

    u32 m_AttachedSplineId = 0xFFFFFFFFu;
    bool m_AtLastStep = false;
    bool m_AtEndOfSpline = false;
    cVector m_AttachPosition{0.0f, 0.0f, 0.0f, 0.0f};
    bool m_LastResetTimers = false;
    u32 m_AttachCount = 0;
    f32 m_TargetSpeed = 0.0f;
    bool m_LoopingSpline = false;
    bool m_ReversingSpline = false;
};

} // namespace Entities
