// The hop locomotor: moves its entity at constant speed along a private
// matrix spline of nine nodes (three groups of in-control, point and
// out-control) from its first point to its last, and then sets it down at the
// last point facing along the line from the first point to the last.
//
// Nothing in this system starts a hop (fills the nodes, the distance, the
// speed and the up vector and sets m_IsHopping), so a hop locomotor stays idle
// and only keeps its time bookkeeping: each update records its own time as the
// previous frame's, so the velocity of an entity it moves reads zero.
// Main thread only.
#pragma once

#include <vector>

#include "entities/SplineNodeMatrix.h"
#include "entities/modules/Locomotor/ModuleLocomotorGeneric.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/core/cTime.h"
#include "hybrids/spline/Spline.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

class BlueprintModuleLocomotorHop final : public BlueprintModuleLocomotorGeneric
{
public:
    BlueprintModuleLocomotorHop() { SetKindOf(KindOf::KINDOF_LOCOMOTOR_HOP); }
    KILNOR_MODULE_FACTORY_DECL;

    f32 m_HopHeight = 0.05f;
    f32 m_HopHeightMax = 3.0f;
    bool m_DebugDrawHopInfo = false;
    bool m_DebugDrawSpline = false;
};

class ModuleLocomotorHop final : public ModuleLocomotorGeneric
{
public:
    // Where the points sit in m_MatrixNodePointerList.
    static constexpr u32 kFirstPoint = 1;
    static constexpr u32 kMiddlePoint = 4;
    static constexpr u32 kLastPoint = 7;

    ModuleLocomotorHop(BlueprintModuleLocomotorHop* blueprint, Entity& entity);
    ~ModuleLocomotorHop() override;

    KILNOR_SCRIPT_ACCESS_DECL;
    void DoUpdateLocomotor(const cTime& now) override;
    bool HasMoved() override { return m_IsHopping; }

    // Advances the spline parameter by the milliseconds since the last update
    // over the hop's whole duration; answers it held to 0..1.
    f32 ComputeConstantT();
    // m_CurrentT held to 0..1, noting whether the hop has reached its end.
    f32 GetRelativeT();
    void ComputeCurrentSplineMatrix(f32 t, cMatrix& out) const;
    // Sets the entity down on the last point, facing from the first one.
    void DoEndHop();

    Spline m_Spline; // owns the nodes
    bool m_IsHopping = false;
    bool m_IsAtEndOfHop = false;
    cTime m_LastUpdateTime;
    cTime m_NowTime;
    f32 m_TotalPathDistance = 0.0f;
    f32 m_CurrentT = 0.0f;
    f32 m_HopSpeed = 0.0f;                                  // units per second
    cVector m_FinalNormal{0.0f, 1.0f, 0.0f, 0.0f};          // the landing's up
    std::vector<SplineNodeMatrix*> m_MatrixNodePointerList; // the spline's nodes, in creation order
};

} // namespace Entities
