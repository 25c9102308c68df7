// The spline, point-list and ribbon data modules: curves and points that an
// entity of the level carries for the rail and path locomotors and for scripts.
//
// The spline module holds its own copy of the blueprint's Spline (or, when that
// has no point, of its MatrixSpline), so that it never points into blueprint
// data that an unload may free; its length and centre of mass are taken once,
// in the spline's own (local) space. Position queries answer in world space
// (through the entity's world matrix, taken at the call); the closest point is
// searched and answered in local space. The point list answers its points as
// stored, at most min(array count, PointListSizeInBytes / 16) of them. The
// ribbon has no operations of its own: users read the blueprint's Ribbon. None
// of them updates (their debug drawing is off) or handles a message. Main
// thread only.
#pragma once

#include <string>

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "entities/Utilities/VectorPointer.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/math/Vector.h"
#include "hybrids/spline/Spline.h"
#include "platform/os/OSTypes.h"
#include "script/Intrinsic/ActionModuleViews.h"

namespace Entities
{

class BlueprintModuleDataSpline final : public BlueprintModuleBase
{
public:
    BlueprintModuleDataSpline() { SetKindOf(KindOf::KINDOF_SPLINE); }
    KILNOR_MODULE_FACTORY_DECL;

    Spline m_Spline;
    Spline m_MatrixSpline;
    bool m_DebugDraw = false;
    u32 m_DebugColor = 0xFF0000FFu;
};

class ModuleDataSpline final : public ModuleBase, public Script::ISplineDataView
{
public:
    ModuleDataSpline(BlueprintModuleDataSpline* blueprint, Entity& entity);

    bool HandleMessage(const Message&, u32) override { return false; }
    void LoadPostProcess() override {}
    KILNOR_SCRIPT_ACCESS_DECL;

    [[nodiscard]] Spline* GetSplinePointer() { return &m_SplineCopy; }
    [[nodiscard]] const Spline* GetSplinePointer() const { return &m_SplineCopy; }
    [[nodiscard]] f32 GetSplineDist() const { return m_SplineDist; }
    [[nodiscard]] const cVector& GetCenterOfMass() const { return m_CenterOfMass; }

    // The uniform position at t, in world space.
    void GetSplinePosFast(f32 t, cVector& out) const;
    // The spline's evaluation at t: node and (when asked) direction in world space.
    void GetSplinePos(f32 t, SplineNodeBase& node, cVector& direction, bool calcOrient, bool remap) const;
    void GetSplinePosAndSegment(f32 t, SplineNodeBase& node, cVector& direction, bool calcOrient,
                                f32& segment, bool remap, bool bForeward) const;
    // quirk: searched and answered in the spline's local space.
    [[nodiscard]] SplineDistanceData GetClosestPoint(const cVector& point) const
    {
        return m_SplineCopy.GetClosestPoint(point);
    }

    [[nodiscard]] bool HasSpline() const override { return m_SplineCopy.GetCountSplinePoints() > 0; }
    [[nodiscard]] u32 GetCountSplinePoints() const override { return m_SplineCopy.GetCountSplinePoints(); }
    bool GetSplineNode(u32 index, cVector& position) const override;

    Spline m_SplineCopy;
    f32 m_SplineDist = 0.0f;
    cVector m_CenterOfMass{0.0f, 0.0f, 0.0f, 0.0f};

private:
    void ToWorld(SplineNodeBase& node, cVector& direction, bool calcOrient) const;
};

class BlueprintModuleDataPointList final : public BlueprintModuleBase
{
public:
    BlueprintModuleDataPointList() { SetKindOf(KindOf::KINDOF_POINTLIST); }
    KILNOR_MODULE_FACTORY_DECL;

    VectorPointer m_PointList;
    u32 m_PointListSizeInBytes = 0;
    bool m_DebugDraw = false;
    u32 m_DebugColor = 0xFF0000FFu;
};

class ModuleDataPointList final : public ModuleBase, public Script::IPointListView
{
public:
    using ModuleBase::ModuleBase;

    bool HandleMessage(const Message&, u32) override { return false; }
    void LoadPostProcess() override {}
    KILNOR_SCRIPT_ACCESS_DECL;

    [[nodiscard]] s32 GetPointListCount() const override;
    // The stored point, or null out of range.
    [[nodiscard]] const cVector* GetPoint(s32 index) const;
    bool GetPoint(s32 index, cVector& point) const override;

private:
    [[nodiscard]] const BlueprintModuleDataPointList& Data() const
    {
        return *static_cast<const BlueprintModuleDataPointList*>(m_pBlueprint);
    }
};

class BlueprintModuleDataRibbon final : public BlueprintModuleBase
{
public:
    BlueprintModuleDataRibbon() { SetKindOf(KindOf::KINDOF_RIBBON); }
    KILNOR_MODULE_FACTORY_DECL;

    Ribbon m_Ribbon;
    bool m_DebugDraw = false;
    u32 m_DebugColor = 0xFF0000FFu;
};

class ModuleDataRibbon final : public ModuleBase
{
public:
    using ModuleBase::ModuleBase;

    bool HandleMessage(const Message&, u32) override { return false; }
    void LoadPostProcess() override {}
    KILNOR_SCRIPT_ACCESS_DECL;

    [[nodiscard]] Ribbon& GetRibbon() const
    {
        return static_cast<BlueprintModuleDataRibbon*>(m_pBlueprint)->m_Ribbon;
    }
};

} // namespace Entities
