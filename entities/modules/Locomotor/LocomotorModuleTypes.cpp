// The attribute tables and registration rows of the locomotors and the
// post-process base, each in its unit at its place in the unit's list.
#include "entities/modules/Locomotor/ModuleLocomotorGeneric.h"
#include "entities/modules/Locomotor/ModuleLocomotorHop.h"
#include "entities/modules/Locomotor/ModuleLocomotorOrbit.h"
#include "entities/modules/Locomotor/ModuleLocomotorPath.h"
#include "entities/modules/Locomotor/ModuleLocomotorPhysics.h"
#include "entities/modules/Locomotor/ModuleLocomotorPostProcessBase.h"
#include "entities/modules/Locomotor/ModuleLocomotorRail.h"
#include "entities/modules/ModuleRows.h"
#include "entities/modules/ModuleTypes.h"

namespace Entities
{

namespace
{

KILNOR_ROWS_BEGIN
MetaBlueprintModuleVar s_VarsPostProcessBase[] = {
    KILNOR_BASE_ROWS(BlueprintModuleLocomotorPostProcessBase),
    KILNOR_POSTPROCESS_BASE_ROWS(BlueprintModuleLocomotorPostProcessBase),
    KILNOR_END_ROW,
};
MetaBlueprintModuleVar s_VarsGeneric[] = {
    KILNOR_BASE_ROWS(BlueprintModuleLocomotorGeneric),
    KILNOR_LOCOMOTOR_GENERIC_ROWS(BlueprintModuleLocomotorGeneric),
    KILNOR_END_ROW,
};
MetaBlueprintModuleVar s_VarsRail[] = {
    KILNOR_BASE_ROWS(BlueprintModuleLocomotorRail),
    KILNOR_LOCOMOTOR_RAIL_ROWS(BlueprintModuleLocomotorRail),
    KILNOR_END_ROW,
};
MetaBlueprintModuleVar s_VarsRailMatrix[] = {
    KILNOR_BASE_ROWS(BlueprintModuleLocomotorRailMatrix),
    KILNOR_LOCOMOTOR_RAIL_ROWS(BlueprintModuleLocomotorRailMatrix),
    KILNOR_END_ROW,
};
MetaBlueprintModuleVar s_VarsRailRolling[] = {
    KILNOR_BASE_ROWS(BlueprintModuleLocomotorRailRolling),
    KILNOR_LOCOMOTOR_RAIL_ROWS(BlueprintModuleLocomotorRailRolling),
    KILNOR_ROW(BlueprintModuleLocomotorRailRolling, "BallRadius", m_BallRadius, "FP32"),
    KILNOR_END_ROW,
};
MetaBlueprintModuleVar s_VarsPath[] = {
    KILNOR_BASE_ROWS(BlueprintModuleLocomotorPath),
    KILNOR_LOCOMOTOR_GENERIC_ROWS(BlueprintModuleLocomotorPath),
    KILNOR_ROW(BlueprintModuleLocomotorPath, "DefaultPointListId", m_DefaultPointListId, "EntityID"),
    KILNOR_ROW(BlueprintModuleLocomotorPath, "SnapToStart", m_SnapToStart, "bool"),
    KILNOR_ROW(BlueprintModuleLocomotorPath, "AngularSpeed", m_AngularSpeed, "F32"),
    KILNOR_ROW(BlueprintModuleLocomotorPath, "OrientUpright", m_OrientUpright, "bool"),
    KILNOR_ROW(BlueprintModuleLocomotorPath, "LinearSpeed", m_LinearSpeed, "F32"),
    KILNOR_END_ROW,
};
MetaBlueprintModuleVar s_VarsHop[] = {
    KILNOR_BASE_ROWS(BlueprintModuleLocomotorHop),
    KILNOR_LOCOMOTOR_GENERIC_ROWS(BlueprintModuleLocomotorHop),
    KILNOR_ROW(BlueprintModuleLocomotorHop, "HopHeight", m_HopHeight, "FP32"),
    KILNOR_ROW(BlueprintModuleLocomotorHop, "HopHeightMax", m_HopHeightMax, "FP32"),
    KILNOR_ROW(BlueprintModuleLocomotorHop, "DebugDrawHopInfo", m_DebugDrawHopInfo, "bool"),
    KILNOR_ROW(BlueprintModuleLocomotorHop, "DebugDrawSpline", m_DebugDrawSpline, "bool"),
    KILNOR_END_ROW,
};
MetaBlueprintModuleVar s_VarsOrbit[] = {
    KILNOR_BASE_ROWS(BlueprintModuleLocomotorOrbit),
    KILNOR_LOCOMOTOR_GENERIC_ROWS(BlueprintModuleLocomotorOrbit),
    KILNOR_ROW(BlueprintModuleLocomotorOrbit, "PivotEntity", m_PivotEntity, "EntityID"),
    KILNOR_ROW(BlueprintModuleLocomotorOrbit, "OrbitAxis", m_OrbitAxis, "S32"),
    KILNOR_ROW(BlueprintModuleLocomotorOrbit, "LocomotorSpeed", m_LocomotorSpeed, "FP32"),
    KILNOR_ROW(BlueprintModuleLocomotorOrbit, "Radius", m_Radius, "FP32"),
    KILNOR_ROW(BlueprintModuleLocomotorOrbit, "FacePivot", m_FacePivot, "bool"),
    KILNOR_ROW(BlueprintModuleLocomotorOrbit, "StartDegrees", m_StartDegrees, "FP32"),
    KILNOR_END_ROW,
};
MetaBlueprintModuleVar s_VarsPhysics[] = {
    KILNOR_BASE_ROWS(BlueprintModuleLocomotorPhysics),
    KILNOR_LOCOMOTOR_GENERIC_ROWS(BlueprintModuleLocomotorPhysics),
    KILNOR_END_ROW,
};
MetaBlueprintModuleVar s_VarsPhysicsSeparable[] = {
    KILNOR_BASE_ROWS(BlueprintModuleLocomotorPhysicsSeparable),
    KILNOR_LOCOMOTOR_GENERIC_ROWS(BlueprintModuleLocomotorPhysicsSeparable),
    KILNOR_END_ROW,
};
MetaBlueprintModuleVar s_VarsProjectile[] = {
    KILNOR_BASE_ROWS(BlueprintModuleLocomotorProjectile),
    KILNOR_LOCOMOTOR_GENERIC_ROWS(BlueprintModuleLocomotorProjectile),
    KILNOR_END_ROW,
};
KILNOR_ROWS_END

InfoBlueprintModule s_InfoPostProcessBase;
InfoBlueprintModule s_InfoGeneric;
InfoBlueprintModule s_InfoRail;
InfoBlueprintModule s_InfoRailMatrix;
InfoBlueprintModule s_InfoRailRolling;
InfoBlueprintModule s_InfoPath;
InfoBlueprintModule s_InfoHop;
InfoBlueprintModule s_InfoOrbit;
InfoBlueprintModule s_InfoPhysics;
InfoBlueprintModule s_InfoPhysicsSeparable;
InfoBlueprintModule s_InfoProjectile;

const Registration::ModuleTypeRow kLocomotorTypes[] = {
    {1, 6, "BlueprintModuleLocomotorPostProcessBase", &s_InfoPostProcessBase, nullptr, nullptr,
     s_VarsPostProcessBase},
    {2, 6, "BlueprintModuleLocomotorPath", &s_InfoPath, &BlueprintModuleLocomotorPath::Construct, nullptr,
     s_VarsPath},
    {3, 7, "BlueprintModuleLocomotorRail", &s_InfoRail, &BlueprintModuleLocomotorRail::Construct, nullptr,
     s_VarsRail},
    {4, 5, "BlueprintModuleLocomotorGeneric", &s_InfoGeneric, &BlueprintModuleLocomotorGeneric::Construct,
     nullptr, s_VarsGeneric},
    {4, 7, "BlueprintModuleLocomotorRailMatrix", &s_InfoRailMatrix,
     &BlueprintModuleLocomotorRailMatrix::Construct, nullptr, s_VarsRailMatrix},
    {5, 4, "BlueprintModuleLocomotorHop", &s_InfoHop, &BlueprintModuleLocomotorHop::Construct, nullptr,
     s_VarsHop},
    {5, 6, "BlueprintModuleLocomotorRailRolling", &s_InfoRailRolling,
     &BlueprintModuleLocomotorRailRolling::Construct, nullptr, s_VarsRailRolling},
    {6, 5, "BlueprintModuleLocomotorOrbit", &s_InfoOrbit, &BlueprintModuleLocomotorOrbit::Construct, nullptr,
     s_VarsOrbit},
    {7, 4, "BlueprintModuleLocomotorPhysics", &s_InfoPhysics, &BlueprintModuleLocomotorPhysics::Construct,
     nullptr, s_VarsPhysics},
    {8, 4, "BlueprintModuleLocomotorPhysicsSeparable", &s_InfoPhysicsSeparable,
     &BlueprintModuleLocomotorPhysicsSeparable::Construct, nullptr, s_VarsPhysicsSeparable},
    {9, 6, "BlueprintModuleLocomotorProjectile", &s_InfoProjectile,
     &BlueprintModuleLocomotorProjectile::Construct, nullptr, s_VarsProjectile},
};

} // namespace

std::span<const Registration::ModuleTypeRow> LocomotorModuleTypes()
{
    return kLocomotorTypes;
}

} // namespace Entities
