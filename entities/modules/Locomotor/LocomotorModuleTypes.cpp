// The attribute tables and registration rows of the locomotors, the
// post-process base and the post-process kinds, each in its unit at its place
// in the unit's list.
#include "entities/modules/Locomotor/ModuleLocomotorCameraGeneric.h"
#include "entities/modules/Locomotor/ModuleLocomotorGeneric.h"
#include "entities/modules/Locomotor/ModuleLocomotorHop.h"
#include "entities/modules/Locomotor/ModuleLocomotorOrbit.h"
#include "entities/modules/Locomotor/ModuleLocomotorPath.h"
#include "entities/modules/Locomotor/ModuleLocomotorPhysics.h"
#include "entities/modules/Locomotor/ModuleLocomotorPostProcessBase.h"
#include "entities/modules/Locomotor/ModuleLocomotorPostProcessKinds.h"
#include "entities/modules/Locomotor/ModuleLocomotorRail.h"
#include "entities/modules/ModuleRows.h"
#include "entities/modules/ModuleTypes.h"

namespace Entities
{

namespace
{

// Every table here is built in layers: the base rows, then the rows of its family, then the
// class's own rows if it has some, and last the end row. There are three families: ten tables take
// the post-process rows, eight the generic locomotor rows and three the rail rows. A change to one
// of the family macros therefore reaches all tables of that family. The class handed to the macros
// must be the class that the registration row pairs with the table, because the rows name members
// of that class.
KILNOR_ROWS_BEGIN
MetaBlueprintModuleVar s_VarsPostProcessBase[] = {
    KILNOR_BASE_ROWS(BlueprintModuleLocomotorPostProcessBase),
    KILNOR_POSTPROCESS_BASE_ROWS(BlueprintModuleLocomotorPostProcessBase),
    KILNOR_END_ROW,
};
// The generic locomotor adds nothing to its family's rows, so this table shows exactly what the
// other seven generic tables start with.
MetaBlueprintModuleVar s_VarsGeneric[] = {
    KILNOR_BASE_ROWS(BlueprintModuleLocomotorGeneric),
    KILNOR_LOCOMOTOR_GENERIC_ROWS(BlueprintModuleLocomotorGeneric),
    KILNOR_END_ROW,
};
// The rail family uses its own row set in place of the generic one. An attribute added to the
// generic rows does not appear on rails unless it is added to the rail rows as well.
MetaBlueprintModuleVar s_VarsRail[] = {
    KILNOR_BASE_ROWS(BlueprintModuleLocomotorRail),
    KILNOR_LOCOMOTOR_RAIL_ROWS(BlueprintModuleLocomotorRail),
    KILNOR_END_ROW,
};
// It lists the same attributes as the plain rail but is expanded against its own class. Sharing
// s_VarsRail would tie this type to the members of another class.
MetaBlueprintModuleVar s_VarsRailMatrix[] = {
    KILNOR_BASE_ROWS(BlueprintModuleLocomotorRailMatrix),
    KILNOR_LOCOMOTOR_RAIL_ROWS(BlueprintModuleLocomotorRailMatrix),
    KILNOR_END_ROW,
};
// This is the only rail table with a row of its own, BallRadius, placed after the shared rail rows
// and before the end row.
MetaBlueprintModuleVar s_VarsRailRolling[] = {
    KILNOR_BASE_ROWS(BlueprintModuleLocomotorRailRolling),
    KILNOR_LOCOMOTOR_RAIL_ROWS(BlueprintModuleLocomotorRailRolling),
    KILNOR_ROW(BlueprintModuleLocomotorRailRolling, "BallRadius", m_BallRadius, "FP32"),
    KILNOR_END_ROW,
};
// Five rows follow the generic ones. DefaultPointListId is typed as an EntityID, so the path is
// named by an entity and not stored in the blueprint. The two speeds carry the type text F32,
// whereas the other tables in this unit write FP32; code that compares these texts has to know
// both spellings.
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
// Two heights and two debug switches follow the generic rows. The debug switches are ordinary
// blueprint attributes here, so they can be set for each blueprint separately.
MetaBlueprintModuleVar s_VarsHop[] = {
    KILNOR_BASE_ROWS(BlueprintModuleLocomotorHop),
    KILNOR_LOCOMOTOR_GENERIC_ROWS(BlueprintModuleLocomotorHop),
    KILNOR_ROW(BlueprintModuleLocomotorHop, "HopHeight", m_HopHeight, "FP32"),
    KILNOR_ROW(BlueprintModuleLocomotorHop, "HopHeightMax", m_HopHeightMax, "FP32"),
    KILNOR_ROW(BlueprintModuleLocomotorHop, "DebugDrawHopInfo", m_DebugDrawHopInfo, "bool"),
    KILNOR_ROW(BlueprintModuleLocomotorHop, "DebugDrawSpline", m_DebugDrawSpline, "bool"),
    KILNOR_END_ROW,
};
// OrbitAxis is described as a plain S32 and not by an enum name, so the table itself does not tell
// which values are valid. PivotEntity refers to another entity by its id.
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
// Physics, PhysicsSeparable and Projectile have no rows beyond the generic ones. Each still needs
// its own table, because the macros are expanded for a particular class.
MetaBlueprintModuleVar s_VarsPhysics[] = {
    KILNOR_BASE_ROWS(BlueprintModuleLocomotorPhysics),
    KILNOR_LOCOMOTOR_GENERIC_ROWS(BlueprintModuleLocomotorPhysics),
    KILNOR_END_ROW,
};
// Separate from s_VarsPhysics even though the attribute list is the same; an attribute meant for
// both classes has to be added to both tables.
MetaBlueprintModuleVar s_VarsPhysicsSeparable[] = {
    KILNOR_BASE_ROWS(BlueprintModuleLocomotorPhysicsSeparable),
    KILNOR_LOCOMOTOR_GENERIC_ROWS(BlueprintModuleLocomotorPhysicsSeparable),
    KILNOR_END_ROW,
};
// An attribute for projectiles alone would go between the generic rows and the end row.
MetaBlueprintModuleVar s_VarsProjectile[] = {
    KILNOR_BASE_ROWS(BlueprintModuleLocomotorProjectile),
    KILNOR_LOCOMOTOR_GENERIC_ROWS(BlueprintModuleLocomotorProjectile),
    KILNOR_END_ROW,
};
// The first of the post-process kinds with rows of its own. Note that the maximum threshold is
// listed before the minimum, and that the wide rows break between the name and the member.
MetaBlueprintModuleVar s_VarsPostProcessSmoother[] = {
    KILNOR_BASE_ROWS(BlueprintModuleLocomotorPostProcessSmoother),
    KILNOR_POSTPROCESS_BASE_ROWS(BlueprintModuleLocomotorPostProcessSmoother),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessSmoother, "MaximumDistanceThreshold",
               m_MaximumDistanceThreshold, "FP32"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessSmoother, "MinimumDistanceThreshold",
               m_MinimumDistanceThreshold, "FP32"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessSmoother, "PercentToBlend", m_PercentToBlend, "FP32"),
    KILNOR_END_ROW,
};
// Eighteen rows follow the shared ones: three general settings, then five motions (X, Y and Z
// axis, pan and pitch) with three rows each. Every motion has a wave, a size and a length in
// seconds; the size is a radius for the axes and a maximum in degrees for pan and pitch. The rows
// are grouped by kind of setting and not by motion, so a further motion would add a row in three
// places.
MetaBlueprintModuleVar s_VarsPostProcessBoil[] = {
    KILNOR_BASE_ROWS(BlueprintModuleLocomotorPostProcessBoil),
    KILNOR_POSTPROCESS_BASE_ROWS(BlueprintModuleLocomotorPostProcessBoil),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessBoil, "InitialRandom", m_InitialRandom, "bool"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessBoil, "RadiusRandomness", m_RadiusRandomness, "FP32"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessBoil, "TimeRandomness", m_TimeRandomness, "FP32"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessBoil, "XAxisWave", m_XAxisWave, "WaveFunc::WaveFunc"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessBoil, "YAxisWave", m_YAxisWave, "WaveFunc::WaveFunc"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessBoil, "ZAxisWave", m_ZAxisWave, "WaveFunc::WaveFunc"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessBoil, "PanWave", m_PanWave, "WaveFunc::WaveFunc"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessBoil, "PitchWave", m_PitchWave, "WaveFunc::WaveFunc"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessBoil, "XAxisRadius", m_XAxisRadius, "FP32"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessBoil, "YAxisRadius", m_YAxisRadius, "FP32"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessBoil, "ZAxisRadius", m_ZAxisRadius, "FP32"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessBoil, "PanMaxDegrees", m_PanMaxDegrees, "FP32"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessBoil, "PitchMaxDegrees", m_PitchMaxDegrees, "FP32"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessBoil, "XAxisSeconds", m_XAxisSeconds, "FP32"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessBoil, "YAxisSeconds", m_YAxisSeconds, "FP32"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessBoil, "ZAxisSeconds", m_ZAxisSeconds, "FP32"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessBoil, "PanSeconds", m_PanSeconds, "FP32"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessBoil, "PitchSeconds", m_PitchSeconds, "FP32"),
    KILNOR_END_ROW,
};
// Eight rows follow the shared ones. InputOption and MovementOption are typed S32, so their
// choices are not visible from the table. The movement scale exists twice, with a separate value
// for two players.
MetaBlueprintModuleVar s_VarsPostProcessCameraFaceDPD[] = {
    KILNOR_BASE_ROWS(BlueprintModuleLocomotorPostProcessCameraFaceDPD),
    KILNOR_POSTPROCESS_BASE_ROWS(BlueprintModuleLocomotorPostProcessCameraFaceDPD),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessCameraFaceDPD, "DeadSpacePercent", m_DeadSpacePercent,
               "FP32"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessCameraFaceDPD, "MovementScale", m_MovementScale, "FP32"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessCameraFaceDPD, "TwoPlayerMovementScale",
               m_TwoPlayerMovementScale, "FP32"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessCameraFaceDPD, "MaxDegreesX", m_MaxDegreesX, "FP32"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessCameraFaceDPD, "MaxDegreesY", m_MaxDegreesY, "FP32"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessCameraFaceDPD, "InputOption", m_InputOption, "S32"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessCameraFaceDPD, "MovementOption", m_MovementOption, "S32"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessCameraFaceDPD, "FovScale", m_FovScale, "bool"),
    KILNOR_END_ROW,
};
// Thirteen rows follow the shared ones. A and B each have a punch and a decay, while C has only a
// decay, so the letters do not form complete pairs throughout. Velocity and period are both given
// as a minimum and a maximum. StepFX is a BlueprintID, which refers to another blueprint, and
// SurfaceType is described by its enum's name.
MetaBlueprintModuleVar s_VarsPostProcessHuman[] = {
    KILNOR_BASE_ROWS(BlueprintModuleLocomotorPostProcessHuman),
    KILNOR_POSTPROCESS_BASE_ROWS(BlueprintModuleLocomotorPostProcessHuman),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessHuman, "StepFX", m_StepFX, "BlueprintID"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessHuman, "PunchA", m_PunchA, "FP32"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessHuman, "DecayA", m_DecayA, "FP32"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessHuman, "PunchB", m_PunchB, "FP32"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessHuman, "DecayB", m_DecayB, "FP32"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessHuman, "DecayC", m_DecayC, "FP32"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessHuman, "PitchScale", m_PitchScale, "FP32"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessHuman, "MinVelocity", m_MinVelocity, "FP32"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessHuman, "MaxVelocity", m_MaxVelocity, "FP32"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessHuman, "MinPeriod", m_MinPeriod, "FP32"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessHuman, "MaxPeriod", m_MaxPeriod, "FP32"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessHuman, "SurfaceType", m_SurfaceType,
               "AudioSurface::AudioSurface"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessHuman, "MaxVerticalPercent", m_MaxVerticalPercent, "FP32"),
    KILNOR_END_ROW,
};
// One vector and one enum that goes with it. The type text repeats the enum's name because the
// enum sits in a namespace of the same name, as LightType does in the light module.
MetaBlueprintModuleVar s_VarsPostProcessOffset[] = {
    KILNOR_BASE_ROWS(BlueprintModuleLocomotorPostProcessOffset),
    KILNOR_POSTPROCESS_BASE_ROWS(BlueprintModuleLocomotorPostProcessOffset),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessOffset, "Offset", m_Offset, "cVector"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessOffset, "OffsetType", m_OffsetType,
               "OffsetType::OffsetType"),
    KILNOR_END_ROW,
};
// Target is an EntityID and TargetOffset a vector beside it. OrientType is described as U32 here,
// unlike the offset and rotation types, which carry their enum names.
MetaBlueprintModuleVar s_VarsPostProcessOrient[] = {
    KILNOR_BASE_ROWS(BlueprintModuleLocomotorPostProcessOrient),
    KILNOR_POSTPROCESS_BASE_ROWS(BlueprintModuleLocomotorPostProcessOrient),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessOrient, "OrientType", m_OrientType, "U32"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessOrient, "DefaultTransitionTime", m_DefaultTransitionTime,
               "S32"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessOrient, "Target", m_Target, "EntityID"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessOrient, "TargetOffset", m_TargetOffset, "cVector"),
    KILNOR_END_ROW,
};
// Close to the Orient table but not the same: it has RayCastFrames and no TargetOffset.
// OrientType, DefaultTransitionTime and Target appear in both, so a change to one of these usually
// concerns both tables.
MetaBlueprintModuleVar s_VarsPostProcessOrientGround[] = {
    KILNOR_BASE_ROWS(BlueprintModuleLocomotorPostProcessOrientGround),
    KILNOR_POSTPROCESS_BASE_ROWS(BlueprintModuleLocomotorPostProcessOrientGround),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessOrientGround, "OrientType", m_OrientType, "U32"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessOrientGround, "DefaultTransitionTime",
               m_DefaultTransitionTime, "S32"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessOrientGround, "RayCastFrames", m_RayCastFrames, "S32"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessOrientGround, "Target", m_Target, "EntityID"),
    KILNOR_END_ROW,
};
// Both vehicles are ResourceIdentifier values, so the blueprint refers to resources here and not
// to entities in the world.
MetaBlueprintModuleVar s_VarsPostProcessRide[] = {
    KILNOR_BASE_ROWS(BlueprintModuleLocomotorPostProcessRide),
    KILNOR_POSTPROCESS_BASE_ROWS(BlueprintModuleLocomotorPostProcessRide),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessRide, "FakeVehicle", m_FakeVehicle, "ResourceIdentifier"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessRide, "RealVehicle", m_RealVehicle, "ResourceIdentifier"),
    KILNOR_END_ROW,
};
// Built like the Offset table, with a vector and an enum that goes with it.
MetaBlueprintModuleVar s_VarsPostProcessRotate[] = {
    KILNOR_BASE_ROWS(BlueprintModuleLocomotorPostProcessRotate),
    KILNOR_POSTPROCESS_BASE_ROWS(BlueprintModuleLocomotorPostProcessRotate),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessRotate, "Angles", m_Angles, "cVector"),
    KILNOR_ROW(BlueprintModuleLocomotorPostProcessRotate, "RotationType", m_RotationType,
               "RotationType::RotationType"),
    KILNOR_END_ROW,
};
// A locomotor of the generic family, not a post-process kind, although it stands last among the
// tables. Its eleven own rows describe two ends, attach and target, with an offset, an offset
// radius, a bone, an identifier and an orientation for each. AttachOffsetType is the exception and
// has no target counterpart. The order of attach and target changes from pair to pair, so find
// rows by name and not by position.
MetaBlueprintModuleVar s_VarsCameraGeneric[] = {
    KILNOR_BASE_ROWS(BlueprintModuleLocomotorCameraGeneric),
    KILNOR_LOCOMOTOR_GENERIC_ROWS(BlueprintModuleLocomotorCameraGeneric),
    KILNOR_ROW(BlueprintModuleLocomotorCameraGeneric, "TargetOffset", m_TargetOffset, "cVector"),
    KILNOR_ROW(BlueprintModuleLocomotorCameraGeneric, "AttachOffset", m_AttachOffset, "cVector"),
    KILNOR_ROW(BlueprintModuleLocomotorCameraGeneric, "TargetOffsetRadius", m_TargetOffsetRadius, "FP32"),
    KILNOR_ROW(BlueprintModuleLocomotorCameraGeneric, "AttachOffsetRadius", m_AttachOffsetRadius, "FP32"),
    KILNOR_ROW(BlueprintModuleLocomotorCameraGeneric, "AttachBone", m_AttachBone, "jxstl::string"),
    KILNOR_ROW(BlueprintModuleLocomotorCameraGeneric, "TargetBone", m_TargetBone, "jxstl::string"),
    KILNOR_ROW(BlueprintModuleLocomotorCameraGeneric, "AttachOffsetType", m_AttachOffsetType, "S32"),
    KILNOR_ROW(BlueprintModuleLocomotorCameraGeneric, "AttachIdentifier", m_AttachIdentifier, "EntityID"),
    KILNOR_ROW(BlueprintModuleLocomotorCameraGeneric, "TargetIdentifier", m_TargetIdentifier, "EntityID"),
    KILNOR_ROW(BlueprintModuleLocomotorCameraGeneric, "AttachOffsetOrient", m_AttachOffsetOrient,
               "OffsetOrientType::OffsetOrientType"),
    KILNOR_ROW(BlueprintModuleLocomotorCameraGeneric, "TargetOffsetOrient", m_TargetOffsetOrient,
               "OffsetOrientType::OffsetOrientType"),
    KILNOR_END_ROW,
};
KILNOR_ROWS_END

InfoBlueprintModule s_InfoPostProcessBase;
// Each blueprint class has an info object of its own, and its address goes into exactly one
// registration row. Two rows with the same address would make two types share one record. The
// objects are not const, unlike the row array that points to them.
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
// The camera locomotor stands before the post-process kinds here, while its attribute table comes
// after them. The order of these objects has no effect, because the rows refer to them by name.
InfoBlueprintModule s_InfoCameraGeneric;
InfoBlueprintModule s_InfoPostProcessSmoother;
InfoBlueprintModule s_InfoPostProcessBoil;
InfoBlueprintModule s_InfoPostProcessCameraFaceDPD;
InfoBlueprintModule s_InfoPostProcessHuman;
InfoBlueprintModule s_InfoPostProcessOffset;
InfoBlueprintModule s_InfoPostProcessOrient;
InfoBlueprintModule s_InfoPostProcessOrientGround;
InfoBlueprintModule s_InfoPostProcessRide;
InfoBlueprintModule s_InfoPostProcessRotate;

// One row for each of the 21 classes. The two leading numbers are the unit and the place in it:
// {4, 6} is place 6 of unit 4. The rows are sorted by unit and then by place, and no pair occurs
// twice; a new row should keep to that. The name, info object, Construct function and attribute
// table in a row must all belong to the same class, and a slip between two similar rows would
// still compile. The post-process base has a null in the place of Construct, so its row offers no
// way to create one.
const Registration::ModuleTypeRow kLocomotorTypes[] = {
    {1, 6, "BlueprintModuleLocomotorPostProcessBase", &s_InfoPostProcessBase, nullptr, nullptr,
     s_VarsPostProcessBase},
    {1, 7, "BlueprintModuleLocomotorPostProcessSmoother", &s_InfoPostProcessSmoother,
     &BlueprintModuleLocomotorPostProcessSmoother::Construct, nullptr, s_VarsPostProcessSmoother},
    {2, 5, "BlueprintModuleLocomotorPostProcessBoil", &s_InfoPostProcessBoil,
     &BlueprintModuleLocomotorPostProcessBoil::Construct, nullptr, s_VarsPostProcessBoil},
    {2, 6, "BlueprintModuleLocomotorPath", &s_InfoPath, &BlueprintModuleLocomotorPath::Construct, nullptr,
     s_VarsPath},
    {3, 5, "BlueprintModuleLocomotorCameraGeneric", &s_InfoCameraGeneric,
     &BlueprintModuleLocomotorCameraGeneric::Construct, nullptr, s_VarsCameraGeneric},
    {3, 6, "BlueprintModuleLocomotorPostProcessCameraFaceDPD", &s_InfoPostProcessCameraFaceDPD,
     &BlueprintModuleLocomotorPostProcessCameraFaceDPD::Construct, nullptr, s_VarsPostProcessCameraFaceDPD},
    {3, 7, "BlueprintModuleLocomotorRail", &s_InfoRail, &BlueprintModuleLocomotorRail::Construct, nullptr,
     s_VarsRail},
    {4, 5, "BlueprintModuleLocomotorGeneric", &s_InfoGeneric, &BlueprintModuleLocomotorGeneric::Construct,
     nullptr, s_VarsGeneric},
    {4, 6, "BlueprintModuleLocomotorPostProcessHuman", &s_InfoPostProcessHuman,
     &BlueprintModuleLocomotorPostProcessHuman::Construct, nullptr, s_VarsPostProcessHuman},
    {4, 7, "BlueprintModuleLocomotorRailMatrix", &s_InfoRailMatrix,
     &BlueprintModuleLocomotorRailMatrix::Construct, nullptr, s_VarsRailMatrix},
    {5, 4, "BlueprintModuleLocomotorHop", &s_InfoHop, &BlueprintModuleLocomotorHop::Construct, nullptr,
     s_VarsHop},
    {5, 5, "BlueprintModuleLocomotorPostProcessOffset", &s_InfoPostProcessOffset,
     &BlueprintModuleLocomotorPostProcessOffset::Construct, nullptr, s_VarsPostProcessOffset},
    {5, 6, "BlueprintModuleLocomotorRailRolling", &s_InfoRailRolling,
     &BlueprintModuleLocomotorRailRolling::Construct, nullptr, s_VarsRailRolling},
    {6, 5, "BlueprintModuleLocomotorOrbit", &s_InfoOrbit, &BlueprintModuleLocomotorOrbit::Construct, nullptr,
     s_VarsOrbit},
    {6, 6, "BlueprintModuleLocomotorPostProcessOrient", &s_InfoPostProcessOrient,
     &BlueprintModuleLocomotorPostProcessOrient::Construct, nullptr, s_VarsPostProcessOrient},
    {7, 4, "BlueprintModuleLocomotorPhysics", &s_InfoPhysics, &BlueprintModuleLocomotorPhysics::Construct,
     nullptr, s_VarsPhysics},
    {7, 5, "BlueprintModuleLocomotorPostProcessOrientGround", &s_InfoPostProcessOrientGround,
     &BlueprintModuleLocomotorPostProcessOrientGround::Construct, nullptr, s_VarsPostProcessOrientGround},
    {8, 4, "BlueprintModuleLocomotorPhysicsSeparable", &s_InfoPhysicsSeparable,
     &BlueprintModuleLocomotorPhysicsSeparable::Construct, nullptr, s_VarsPhysicsSeparable},
    {8, 5, "BlueprintModuleLocomotorPostProcessRide", &s_InfoPostProcessRide,
     &BlueprintModuleLocomotorPostProcessRide::Construct, nullptr, s_VarsPostProcessRide},
    {9, 6, "BlueprintModuleLocomotorProjectile", &s_InfoProjectile,
     &BlueprintModuleLocomotorProjectile::Construct, nullptr, s_VarsProjectile},
    {9, 7, "BlueprintModuleLocomotorPostProcessRotate", &s_InfoPostProcessRotate,
     &BlueprintModuleLocomotorPostProcessRotate::Construct, nullptr, s_VarsPostProcessRotate},
};

} // namespace

// The only name this unit gives to the outside; the tables, info objects and rows sit in the
// unnamed namespace and are reached through the returned rows.
std::span<const Registration::ModuleTypeRow> LocomotorModuleTypes()
{
    // The span takes its length from the array, so a row added above is included without a count
    // to update. The array has static storage, so callers may keep the span. A class whose table
    // and info object exist but whose row is missing from the array would not be part of the
    // result.
    return kLocomotorTypes;
}

} // namespace Entities
