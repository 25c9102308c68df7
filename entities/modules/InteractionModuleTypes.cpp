// The attribute tables and registration rows of the interaction modules:
// collision, containment, body and damage, state machines, the message
// handler and the generic animation, each in its unit at its place in the unit's list.
#include "entities/modules/Animate/ModuleAnimateGeneric.h"
#include "entities/modules/Body/ModuleBody.h"
#include "entities/modules/Collide/ModuleCollide.h"
#include "entities/modules/Contain/ModuleContain.h"
#include "entities/modules/HFStateMachine/ModuleHFStateMachine.h"
#include "entities/modules/HandleMessage/ModuleHandleMessage.h"
#include "entities/modules/ModuleRows.h"
#include "entities/modules/ModuleTypes.h"
#include "entities/modules/Trigger/ModuleTrigger.h"

namespace Entities
{

namespace
{

// Rows shared by the collision blueprints, on top of KILNOR_BASE_ROWS. T is the concrete blueprint
// class, so one list serves several tables. The list ends without a comma; the table that uses it
// writes the comma and then its own rows. The quoted name and type are plain strings that the
// compiler cannot compare with the member, so when a member changes its type, the string has to be
// changed by hand.
#define KILNOR_COLLIDE_BASE_ROWS(T)                                                                          \
    KILNOR_BASE_ROWS(T), KILNOR_ROW(T, "MaxAngularVelocity", m_MaxAngularVelocity, "FP32"),                  \
        KILNOR_ROW(T, "InitialStatic", m_InitialStatic, "bool"),                                             \
        KILNOR_ROW(T, "CollideFXPriority", m_CollideFXPriority, "S32"),                                      \
        KILNOR_ROW(T, "AllowDebugDraw", m_AllowDebugDraw, "bool"),                                           \
        KILNOR_ROW(T, "DebugDrawColor", m_DebugDrawColor, "U32"),                                            \
        KILNOR_ROW(T, "InitialDamageMultiplier", m_InitialDamageMultiplier, "FP32")

// Starts from the collide base list and adds eleven rows, which makes 6 + 11 = 17 besides
// KILNOR_BASE_ROWS. The lists are nested, so a table names only the outermost one it needs; naming
// the base list as well would enter MaxAngularVelocity and its neighbours twice.
#define KILNOR_COLLIDE_PRIMITIVE_ROWS(T)                                                                     \
    KILNOR_COLLIDE_BASE_ROWS(T), KILNOR_ROW(T, "CollisionOffset", m_CollisionOffset, "cVector"),             \
        KILNOR_ROW(T, "Mass", m_Mass, "FP32"), KILNOR_ROW(T, "Friction", m_Friction, "FP32"),                \
        KILNOR_ROW(T, "Restitution", m_Restitution, "FP32"),                                                 \
        KILNOR_ROW(T, "LinDamping", m_LinDamping, "FP32"),                                                   \
        KILNOR_ROW(T, "AngDamping", m_AngDamping, "FP32"),                                                   \
        KILNOR_ROW(T, "RestrictXRotation", m_RestrictXRotation, "bool"),                                     \
        KILNOR_ROW(T, "RestrictYRotation", m_RestrictYRotation, "bool"),                                     \
        KILNOR_ROW(T, "RestrictZRotation", m_RestrictZRotation, "bool"),                                     \
        KILNOR_ROW(T, "OverrideCenterOfMass", m_OverrideCenterOfMass, "bool"),                               \
        KILNOR_ROW(T, "OverriddenCenterOfMass", m_OverriddenCenterOfMass, "cVector")

// Third layer of the nesting: 17 + 10 = 27 rows. The parts of an aggregate are given as entity ids
// in four arrays, one each for cubes, spheres, capsules and cylinders; there is no array for
// meshes. The bone rows and CylinderFatness are therefore present in the separable aggregate's
// table too.
#define KILNOR_COLLIDE_AGGREGATE_ROWS(T)                                                                     \
    KILNOR_COLLIDE_PRIMITIVE_ROWS(T), KILNOR_ROW(T, "Origin", m_Origin, "EntityID"),                         \
        KILNOR_ROW(T, "CubeArray", m_CubeArray, "KilnorArray<EntityID>"),                                    \
        KILNOR_ROW(T, "SphereArray", m_SphereArray, "KilnorArray<EntityID>"),                                \
        KILNOR_ROW(T, "CapsuleArray", m_CapsuleArray, "KilnorArray<EntityID>"),                              \
        KILNOR_ROW(T, "CylinderArray", m_CylinderArray, "KilnorArray<EntityID>"),                            \
        KILNOR_ROW(T, "AttachedToBone", m_AttachedToBone, "bool"),                                           \
        KILNOR_ROW(T, "BoneName", m_BoneName, "jxstl::string"),                                              \
        KILNOR_ROW(T, "BoneLinearOffset", m_BoneLinearOffset, "cVector"),                                    \
        KILNOR_ROW(T, "BoneRotationalOffset", m_BoneRotationalOffset, "cVector"),                            \
        KILNOR_ROW(T, "CylinderFatness", m_CylinderFatness, "FP32")

// Sixteen rows shared by both body blueprints. The damaged and really damaged stages each have a
// health value, an effect list and a render module seed; the destroyed stage has effects and a
// seed but no health row. The spaces inside "KilnorArray< U32 >" are part of the type string and
// are not found in the other array types, so tidying them would change the registered text.
#define KILNOR_BODY_ROWS(T)                                                                                  \
    KILNOR_BASE_ROWS(T), KILNOR_ROW(T, "MaxHealth", m_MaxHealth, "FP32"),                                    \
        KILNOR_ROW(T, "InitialHealth", m_InitialHealth, "FP32"),                                             \
        KILNOR_ROW(T, "DamagedHealth", m_DamagedHealth, "FP32"),                                             \
        KILNOR_ROW(T, "DamagedFX", m_DamagedFX, "KilnorArray<BlueprintID>"),                                 \
        KILNOR_ROW(T, "DamagedRenderModuleSeed", m_DamagedRenderModuleSeed, "S32"),                          \
        KILNOR_ROW(T, "ReallyDamagedHealth", m_ReallyDamagedHealth, "FP32"),                                 \
        KILNOR_ROW(T, "ReallyDamagedFX", m_ReallyDamagedFX, "KilnorArray<BlueprintID>"),                     \
        KILNOR_ROW(T, "ReallyDamagedRenderModuleSeed", m_ReallyDamagedRenderModuleSeed, "S32"),              \
        KILNOR_ROW(T, "DestroyedFX", m_DestroyedFX, "KilnorArray<BlueprintID>"),                             \
        KILNOR_ROW(T, "DestroyedRenderModuleSeed", m_DestroyedRenderModuleSeed, "S32"),                      \
        KILNOR_ROW(T, "AwardPointsOnHit", m_AwardPointsOnHit, "bool"),                                       \
        KILNOR_ROW(T, "PointsPristineAward", m_PointsPristineAward, "S32"),                                  \
        KILNOR_ROW(T, "PointsDamagedAward", m_PointsDamagedAward, "S32"),                                    \
        KILNOR_ROW(T, "PointsReallyDamagedAward", m_PointsReallyDamagedAward, "S32"),                        \
        KILNOR_ROW(T, "PointsDeadAward", m_PointsDeadAward, "S32"),                                          \
        KILNOR_ROW(T, "IgnoreKindOfDamageFlag", m_IgnoreKindOfDamageFlag, "KilnorArray< U32 >")

// The region rows come before the four trigger rows, so a blueprint passed as T must have the
// region members as well as the trigger members. A row added here reaches all six trigger tables
// below.
#define KILNOR_TRIGGER_ROWS(T)                                                                               \
    KILNOR_BASE_ROWS(T), KILNOR_REGION_ROWS(T),                                                              \
        KILNOR_ROW(T, "KindOfTrigger", m_KindOfTrigger, "KindOf::KindOf"),                                   \
        KILNOR_ROW(T, "ExtraEntityTriggers", m_ExtraEntityTriggers, "KilnorArray<EntityID>"),                \
        KILNOR_ROW(T, "ExtraRegions", m_ExtraRegions, "KilnorArray<EntityID>"),                              \
        KILNOR_ROW(T, "TriggerRange", m_TriggerRange, "FP32")

// The tables stand in the same order as the rows of kInteractionTypes, but each is tied to its
// type by name there, so moving one does not change the registration. KILNOR_END_ROW closes each
// table and has to stay the last entry when rows are added.
KILNOR_ROWS_BEGIN
MetaBlueprintModuleVar s_VarsCollideBox[] = {
    KILNOR_COLLIDE_PRIMITIVE_ROWS(BlueprintModuleCollideBox),
    KILNOR_ROW(BlueprintModuleCollideBox, "CollisionSize", m_CollisionSize, "cVector"),
    KILNOR_END_ROW,
};
// Built on the plain base list and not on the collide lists, so a damager has no mass, friction or
// offset rows.
MetaBlueprintModuleVar s_VarsDamager[] = {
    KILNOR_BASE_ROWS(BlueprintModuleDamager),
    KILNOR_ROW(BlueprintModuleDamager, "DamageAmount", m_DamageAmount, "FP32"),
    KILNOR_ROW(BlueprintModuleDamager, "MinVelocityToDamage", m_MinVelocityToDamage, "FP32"),
    KILNOR_ROW(BlueprintModuleDamager, "NumTimesToCauseDamage", m_NumTimesToCauseDamage, "S32"),
    KILNOR_END_ROW,
};
// The direction of the capsule is data too: CapsuleAxis is a vector beside the scalar height and
// radius. With the 17 shared collide rows this makes 20, not counting the base list and the end
// row.
MetaBlueprintModuleVar s_VarsCollideCapsule[] = {
    KILNOR_COLLIDE_PRIMITIVE_ROWS(BlueprintModuleCollideCapsule),
    KILNOR_ROW(BlueprintModuleCollideCapsule, "CapsuleHeight", m_CapsuleHeight, "FP32"),
    KILNOR_ROW(BlueprintModuleCollideCapsule, "CapsuleRadius", m_CapsuleRadius, "FP32"),
    KILNOR_ROW(BlueprintModuleCollideCapsule, "CapsuleAxis", m_CapsuleAxis, "cVector"),
    KILNOR_END_ROW,
};
// What the handler does with these values: a MessageId left at MESSAGE_INVALID means it never
// registers, an empty MessageScript means no script runs, and a Sender whose first word is 0 or -1
// accepts messages from anyone. EntityParam1 and BlueprintParam1 are resource identifiers here,
// which the handler turns into ids when the script first runs.
MetaBlueprintModuleVar s_VarsHandleMessage[] = {
    KILNOR_BASE_ROWS(BlueprintModuleHandleMessage),
    KILNOR_ROW(BlueprintModuleHandleMessage, "MessageId", m_MessageId, "S32"),
    KILNOR_ROW(BlueprintModuleHandleMessage, "MessageScript", m_MessageScript, "jxstl::string"),
    KILNOR_ROW(BlueprintModuleHandleMessage, "Sender", m_Sender, "ResourceIdentifier"),
    KILNOR_ROW(BlueprintModuleHandleMessage, "EntityParam1", m_EntityParam1, "ResourceIdentifier"),
    KILNOR_ROW(BlueprintModuleHandleMessage, "BlueprintParam1", m_BlueprintParam1, "ResourceIdentifier"),
    KILNOR_END_ROW,
};
// Table of an abstract type, with nothing beyond the shared body rows. The generic body gets the
// same rows by expanding the macro for its own class, not by pointing to this table, so a row
// added only here would not reach it.
MetaBlueprintModuleVar s_VarsBodyBase[] = {
    KILNOR_BODY_ROWS(BlueprintModuleBodyBase),
    KILNOR_END_ROW,
};
// A cylinder has an inner and an outer radius where the capsule has a single one. Nothing in the
// table ties the two together, so it does not enforce that the inner one is smaller.
MetaBlueprintModuleVar s_VarsCollideCylinder[] = {
    KILNOR_COLLIDE_PRIMITIVE_ROWS(BlueprintModuleCollideCylinder),
    KILNOR_ROW(BlueprintModuleCollideCylinder, "CylinderHeight", m_CylinderHeight, "FP32"),
    KILNOR_ROW(BlueprintModuleCollideCylinder, "InnerRadius", m_InnerRadius, "FP32"),
    KILNOR_ROW(BlueprintModuleCollideCylinder, "OuterRadius", m_OuterRadius, "FP32"),
    KILNOR_ROW(BlueprintModuleCollideCylinder, "CylinderAxis", m_CylinderAxis, "cVector"),
    KILNOR_END_ROW,
};
// HitDamageFX takes a single blueprint, whereas the stage effects in the shared body list are
// arrays.
MetaBlueprintModuleVar s_VarsBodyGeneric[] = {
    KILNOR_BODY_ROWS(BlueprintModuleBodyGeneric),
    KILNOR_ROW(BlueprintModuleBodyGeneric, "HitDamageFX", m_HitDamageFX, "BlueprintID"),
    KILNOR_END_ROW,
};
// Effect settings only: this table starts from the plain base list, so CollideFXPriority, which
// belongs to the collide base list, is not among its rows. Both kind-of filters are typed "S32"
// here, while the trigger list types its own as "KindOf::KindOf".
MetaBlueprintModuleVar s_VarsCollideFX[] = {
    KILNOR_BASE_ROWS(BlueprintModuleCollideFX),
    KILNOR_ROW(BlueprintModuleCollideFX, "KindOfFlag", m_KindOfFlag, "S32"),
    KILNOR_ROW(BlueprintModuleCollideFX, "IgnoreKindOfFlag", m_IgnoreKindOfFlag, "S32"),
    KILNOR_ROW(BlueprintModuleCollideFX, "UseImpactPoint", m_UseImpactPoint, "bool"),
    KILNOR_ROW(BlueprintModuleCollideFX, "UseImpactPointAttached", m_UseImpactPointAttached, "bool"),
    KILNOR_ROW(BlueprintModuleCollideFX, "PlayAtCollideCenterOfMass", m_PlayAtCollideCenterOfMass, "bool"),
    KILNOR_ROW(BlueprintModuleCollideFX, "NumTimesToTrigger", m_NumTimesToTrigger, "S32"),
    KILNOR_ROW(BlueprintModuleCollideFX, "VelocityThreshold", m_VelocityThreshold, "FP32"),
    KILNOR_ROW(BlueprintModuleCollideFX, "MinFXForce", m_MinFXForce, "FP32"),
    KILNOR_ROW(BlueprintModuleCollideFX, "MaxFXForce", m_MaxFXForce, "FP32"),
    KILNOR_ROW(BlueprintModuleCollideFX, "MaxCollisionsOnTriggerer", m_MaxCollisionsOnTriggerer, "S32"),
    KILNOR_ROW(BlueprintModuleCollideFX, "UseSeed", m_UseSeed, "bool"),
    KILNOR_ROW(BlueprintModuleCollideFX, "CollideFX", m_CollideFX, "BlueprintID"),
    KILNOR_END_ROW,
};
// There are no size rows as in the box, sphere, capsule and cylinder tables; the shape is named by
// MeshID, a resource identifier and not an entity id.
MetaBlueprintModuleVar s_VarsCollideMesh[] = {
    KILNOR_COLLIDE_PRIMITIVE_ROWS(BlueprintModuleCollideMesh),
    KILNOR_ROW(BlueprintModuleCollideMesh, "MeshID", m_MeshID, "ResourceIdentifier"),
    KILNOR_ROW(BlueprintModuleCollideMesh, "IsWorld", m_IsWorld, "bool"),
    KILNOR_END_ROW,
};
// The two effects are separate single-blueprint rows and not an array, so a further one would need
// a new member and a new row.
MetaBlueprintModuleVar s_VarsDeathGeneric[] = {
    KILNOR_BASE_ROWS(BlueprintModuleDeathGeneric),
    KILNOR_ROW(BlueprintModuleDeathGeneric, "DeathFX", m_DeathFX, "BlueprintID"),
    KILNOR_ROW(BlueprintModuleDeathGeneric, "DeathFX_1", m_DeathFX_1, "BlueprintID"),
    KILNOR_END_ROW,
};
// Adds nothing to the 27 aggregate rows, yet the type is registered as a concrete one, unlike the
// other collide tables that hold shared rows alone.
MetaBlueprintModuleVar s_VarsCollideAggregate[] = {
    KILNOR_COLLIDE_AGGREGATE_ROWS(BlueprintModuleCollideAggregate),
    KILNOR_END_ROW,
};
// Abstract type holding just the 17 primitive rows. The concrete shapes expand the same macro for
// their own class and do not refer to this table.
MetaBlueprintModuleVar s_VarsCollidePrimitive[] = {
    KILNOR_COLLIDE_PRIMITIVE_ROWS(BlueprintModuleCollidePrimitive),
    KILNOR_END_ROW,
};
// The longest of the collide tables: 27 aggregate rows plus 13 of its own make 40. DeleteFX and
// TriggerFX are arrays of blueprints, and CubeTriggerArray holds entity ids like the part arrays
// of the aggregate. "InheriteLocomotorVelocity" has the same spelling in the string and in the
// member; changing the string would change the name the attribute is registered under.
MetaBlueprintModuleVar s_VarsCollideAggregateSeparable[] = {
    KILNOR_COLLIDE_AGGREGATE_ROWS(BlueprintModuleCollideAggregateSeparable),
    KILNOR_ROW(BlueprintModuleCollideAggregateSeparable, "BreakingForce", m_BreakingForce, "FP32"),
    KILNOR_ROW(BlueprintModuleCollideAggregateSeparable, "ActivatingForce", m_ActivatingForce, "FP32"),
    KILNOR_ROW(BlueprintModuleCollideAggregateSeparable, "RequireDeathToBreak", m_RequireDeathToBreak,
               "bool"),
    KILNOR_ROW(BlueprintModuleCollideAggregateSeparable, "TimeToDelete", m_TimeToDelete, "FP32"),
    KILNOR_ROW(BlueprintModuleCollideAggregateSeparable, "RandomTimeToDelete", m_RandomTimeToDelete, "FP32"),
    KILNOR_ROW(BlueprintModuleCollideAggregateSeparable, "DeleteFX", m_DeleteFX, "KilnorArray<BlueprintID>"),
    KILNOR_ROW(BlueprintModuleCollideAggregateSeparable, "CubeTriggerArray", m_CubeTriggerArray,
               "KilnorArray<EntityID>"),
    KILNOR_ROW(BlueprintModuleCollideAggregateSeparable, "TriggerSplitsAggregate", m_TriggerSplitsAggregate,
               "bool"),
    KILNOR_ROW(BlueprintModuleCollideAggregateSeparable, "TriggerFX", m_TriggerFX,
               "KilnorArray<BlueprintID>"),
    KILNOR_ROW(BlueprintModuleCollideAggregateSeparable, "RandomLinearForce", m_RandomLinearForce, "FP32"),
    KILNOR_ROW(BlueprintModuleCollideAggregateSeparable, "RandomAngularForce", m_RandomAngularForce, "FP32"),
    KILNOR_ROW(BlueprintModuleCollideAggregateSeparable, "BiasExplosionUpward", m_BiasExplosionUpward,
               "bool"),
    KILNOR_ROW(BlueprintModuleCollideAggregateSeparable, "InheriteLocomotorVelocity",
               m_InheriteLocomotorVelocity, "bool"),
    KILNOR_END_ROW,
};
// RollingSound is a string, not a blueprint id as the effect rows in the other tables are. The
// minimum and maximum velocity are independent rows, and the table does not enforce their order.
MetaBlueprintModuleVar s_VarsCollideSphere[] = {
    KILNOR_COLLIDE_PRIMITIVE_ROWS(BlueprintModuleCollideSphere),
    KILNOR_ROW(BlueprintModuleCollideSphere, "CollisionRadius", m_CollisionRadius, "FP32"),
    KILNOR_ROW(BlueprintModuleCollideSphere, "RollingSound", m_RollingSound, "jxstl::string"),
    KILNOR_ROW(BlueprintModuleCollideSphere, "RollingMinVelocity", m_RollingMinVelocity, "FP32"),
    KILNOR_ROW(BlueprintModuleCollideSphere, "RollingMaxVelocity", m_RollingMaxVelocity, "FP32"),
    KILNOR_ROW(BlueprintModuleCollideSphere, "RollingSoundRetriggerTime", m_RollingSoundRetriggerTime,
               "FP32"),
    KILNOR_END_ROW,
};
// The shared state-machine rows are expanded for the AI blueprint, which inherits those members
// from the generic one. Both debug switches added here start as false in the blueprint, so they
// stay off unless data sets them.
MetaBlueprintModuleVar s_VarsHFStateMachineAI[] = {
    KILNOR_HFSM_ROWS(BlueprintModuleHFStateMachineAI),
    KILNOR_ROW(BlueprintModuleHFStateMachineAI, "DebugDrawGenericInfo", m_DebugDrawGenericInfo, "bool"),
    KILNOR_ROW(BlueprintModuleHFStateMachineAI, "DebugDrawAIStateInfo", m_DebugDrawAIStateInfo, "bool"),
    KILNOR_END_ROW,
};
// Uses the collide base list and skips the primitive one: 6 + 1 = 7 rows. An assembly therefore
// has no mass, friction, damping or centre-of-mass rows.
MetaBlueprintModuleVar s_VarsCollideAssembly[] = {
    KILNOR_COLLIDE_BASE_ROWS(BlueprintModuleCollideAssembly),
    KILNOR_ROW(BlueprintModuleCollideAssembly, "MayaBinaryID", m_MayaBinaryID, "ResourceIdentifier"),
    KILNOR_END_ROW,
};
// Two separate entity lists: EntityToContain, which the generic container has too, and
// EntityToContainOnBone. The two container tables share no macro for that common row, so a change
// to it has to be made in both.
MetaBlueprintModuleVar s_VarsContainAtBone[] = {
    KILNOR_BASE_ROWS(BlueprintModuleContainAtBone),
    KILNOR_ROW(BlueprintModuleContainAtBone, "EntityToContain", m_EntityToContain, "KilnorArray<EntityID>"),
    KILNOR_ROW(BlueprintModuleContainAtBone, "BoneName", m_BoneName, "jxstl::string"),
    KILNOR_ROW(BlueprintModuleContainAtBone, "EntityToContainOnBone", m_EntityToContainOnBone,
               "KilnorArray<EntityID>"),
    KILNOR_END_ROW,
};
// MachineLevel is stored as a plain s32 that starts at TOPLEVEL, but its type string names the
// enumeration. This row is the one thing the table adds to the shared state-machine rows.
MetaBlueprintModuleVar s_VarsHFStateMachineGame[] = {
    KILNOR_HFSM_ROWS(BlueprintModuleHFStateMachineGame),
    KILNOR_ROW(BlueprintModuleHFStateMachineGame, "MachineLevel", m_MachineLevel,
               "MachineLevel::MachineLevel"),
    KILNOR_END_ROW,
};
// Abstract root of the collide tables, with the six shared rows alone. The box, the mesh and the
// assembly all include these rows through the macros.
MetaBlueprintModuleVar s_VarsCollideBase[] = {
    KILNOR_COLLIDE_BASE_ROWS(BlueprintModuleCollideBase),
    KILNOR_END_ROW,
};
// EntityToContain is typed as an array, so one container can name several entities.
MetaBlueprintModuleVar s_VarsContainGeneric[] = {
    KILNOR_BASE_ROWS(BlueprintModuleContainGeneric),
    KILNOR_ROW(BlueprintModuleContainGeneric, "EntityToContain", m_EntityToContain, "KilnorArray<EntityID>"),
    KILNOR_END_ROW,
};
// The same shared list as the AI and game tables, with nothing added. The type is concrete, so it
// can be used directly as well as serving as the base class of the other two.
MetaBlueprintModuleVar s_VarsHFStateMachineGeneric[] = {
    KILNOR_HFSM_ROWS(BlueprintModuleHFStateMachineGeneric),
    KILNOR_END_ROW,
};
// MessageToPump is typed "U32", while the message handler's MessageId is "S32"; the type string
// follows each blueprint's own member. NotifyEntity is a single entity id and MulticastKindOf is a
// number, next to a numeric SendMethod.
MetaBlueprintModuleVar s_VarsTriggerMessage[] = {
    KILNOR_TRIGGER_ROWS(BlueprintModuleTriggerMessage),
    KILNOR_ROW(BlueprintModuleTriggerMessage, "MessageToPump", m_MessageToPump, "U32"),
    KILNOR_ROW(BlueprintModuleTriggerMessage, "TriggerState", m_TriggerState, "U32"),
    KILNOR_ROW(BlueprintModuleTriggerMessage, "SendMethod", m_SendMethod, "U32"),
    KILNOR_ROW(BlueprintModuleTriggerMessage, "NotifyEntity", m_NotifyEntity, "EntityID"),
    KILNOR_ROW(BlueprintModuleTriggerMessage, "MulticastKindOf", m_MulticastKindOf, "U32"),
    KILNOR_END_ROW,
};
// Enter, exit and inside each have a script name of their own, while the two entity and two
// blueprint parameters appear once for the whole trigger. EntityParam1 and BlueprintParam1 also
// occur in the message handler's table, but as resource identifiers; a row name has a meaning only
// within its own table, so the types need not agree.
MetaBlueprintModuleVar s_VarsTriggerScript[] = {
    KILNOR_TRIGGER_ROWS(BlueprintModuleTriggerScript),
    KILNOR_ROW(BlueprintModuleTriggerScript, "EnterScript", m_EnterScript, "jxstl::string"),
    KILNOR_ROW(BlueprintModuleTriggerScript, "ExitScript", m_ExitScript, "jxstl::string"),
    KILNOR_ROW(BlueprintModuleTriggerScript, "InsideScript", m_InsideScript, "jxstl::string"),
    KILNOR_ROW(BlueprintModuleTriggerScript, "EntityParam1", m_EntityParam1, "EntityID"),
    KILNOR_ROW(BlueprintModuleTriggerScript, "EntityParam2", m_EntityParam2, "EntityID"),
    KILNOR_ROW(BlueprintModuleTriggerScript, "BlueprintParam1", m_BlueprintParam1, "BlueprintID"),
    KILNOR_ROW(BlueprintModuleTriggerScript, "BlueprintParam2", m_BlueprintParam2, "BlueprintID"),
    KILNOR_END_ROW,
};
// EntityToActivate is a resource identifier, unlike the entity ids in the shared trigger rows.
// SeedToChange comes with a separate UseSeed switch, so whether a seed applies does not have to be
// coded into the number itself.
MetaBlueprintModuleVar s_VarsTriggerActivation[] = {
    KILNOR_TRIGGER_ROWS(BlueprintModuleTriggerActivation),
    KILNOR_ROW(BlueprintModuleTriggerActivation, "EntityToActivate", m_EntityToActivate,
               "ResourceIdentifier"),
    KILNOR_ROW(BlueprintModuleTriggerActivation, "KindOfToChange", m_KindOfToChange, "S32"),
    KILNOR_ROW(BlueprintModuleTriggerActivation, "ActivationType", m_ActivationType, "S32"),
    KILNOR_ROW(BlueprintModuleTriggerActivation, "SeedToChange", m_SeedToChange, "S32"),
    KILNOR_ROW(BlueprintModuleTriggerActivation, "UseSeed", m_UseSeed, "bool"),
    KILNOR_END_ROW,
};
// Abstract type with the region and trigger rows alone. The five concrete triggers repeat them by
// expanding the macro for their own class.
MetaBlueprintModuleVar s_VarsTriggerBase[] = {
    KILNOR_TRIGGER_ROWS(BlueprintModuleTriggerBase),
    KILNOR_END_ROW,
};
// Seventeen rows of its own. The attach and target sides mirror each other, each with an entity,
// an offset, an offset radius and a bone name, so a change to one side usually concerns the other.
// Pitch, pan and tilt are each paired with a Do switch, which lets a value of 0 be told apart from
// one that is not to be used.
MetaBlueprintModuleVar s_VarsTriggerCamera[] = {
    KILNOR_TRIGGER_ROWS(BlueprintModuleTriggerCamera),
    KILNOR_ROW(BlueprintModuleTriggerCamera, "CameraEntity", m_CameraEntity, "ResourceIdentifier"),
    KILNOR_ROW(BlueprintModuleTriggerCamera, "AttachEntity", m_AttachEntity, "ResourceIdentifier"),
    KILNOR_ROW(BlueprintModuleTriggerCamera, "TargetEntity", m_TargetEntity, "ResourceIdentifier"),
    KILNOR_ROW(BlueprintModuleTriggerCamera, "FOV", m_FOV, "FP32"),
    KILNOR_ROW(BlueprintModuleTriggerCamera, "TargetOffset", m_TargetOffset, "cVector"),
    KILNOR_ROW(BlueprintModuleTriggerCamera, "AttachOffset", m_AttachOffset, "cVector"),
    KILNOR_ROW(BlueprintModuleTriggerCamera, "TargetOffsetRadius", m_TargetOffsetRadius, "FP32"),
    KILNOR_ROW(BlueprintModuleTriggerCamera, "AttachOffsetRadius", m_AttachOffsetRadius, "FP32"),
    KILNOR_ROW(BlueprintModuleTriggerCamera, "AttachBone", m_AttachBone, "jxstl::string"),
    KILNOR_ROW(BlueprintModuleTriggerCamera, "TargetBone", m_TargetBone, "jxstl::string"),
    KILNOR_ROW(BlueprintModuleTriggerCamera, "Pitch", m_Pitch, "FP32"),
    KILNOR_ROW(BlueprintModuleTriggerCamera, "Pan", m_Pan, "FP32"),
    KILNOR_ROW(BlueprintModuleTriggerCamera, "Tilt", m_Tilt, "FP32"),
    KILNOR_ROW(BlueprintModuleTriggerCamera, "DoPitch", m_DoPitch, "bool"),
    KILNOR_ROW(BlueprintModuleTriggerCamera, "DoPan", m_DoPan, "bool"),
    KILNOR_ROW(BlueprintModuleTriggerCamera, "DoTilt", m_DoTilt, "bool"),
    KILNOR_ROW(BlueprintModuleTriggerCamera, "TransitionTime", m_TransitionTime, "FP32"),
    KILNOR_END_ROW,
};
// The spline is given by resource identifier although the row is called a name. "PrecateSpline" is
// spelled alike in the string and in the member, so a rename has to cover both.
MetaBlueprintModuleVar s_VarsTriggerLocomotor[] = {
    KILNOR_TRIGGER_ROWS(BlueprintModuleTriggerLocomotor),
    KILNOR_ROW(BlueprintModuleTriggerLocomotor, "AttachedSplineName", m_AttachedSplineName,
               "ResourceIdentifier"),
    KILNOR_ROW(BlueprintModuleTriggerLocomotor, "PrecateSpline", m_PrecateSpline, "bool"),
    KILNOR_END_ROW,
};
// The whole row list comes from a macro that is not defined among those above, so a row for this
// blueprint is added there or behind the macro here, before the end row.
MetaBlueprintModuleVar s_VarsAnimateGeneric[] = {
    KILNOR_ANIMATE_GENERIC_ROWS(BlueprintModuleAnimateGeneric),
    KILNOR_END_ROW,
};
// End of the bracket opened by KILNOR_ROWS_BEGIN; a new table belongs above this line.
KILNOR_ROWS_END

InfoBlueprintModule s_Info[28];

// The first two numbers of a row are the unit and the place in that unit's list. The animation
// row, last here, is unit 1, place 0, and so comes ahead of the box at unit 1, place 1; the order
// of this array does not matter for that. No pair occurs twice, and a new row needs a free one.
// Each row also takes its own s_Info slot, 0 to 27, so a 29th type needs index 28 and the array
// enlarged to 29. Abstract types take a slot and a table like the others.
const Registration::ModuleTypeRow kInteractionTypes[] = {
    KILNOR_TYPE_ROW(1, 1, BlueprintModuleCollideBox, s_Info[0], s_VarsCollideBox),
    KILNOR_TYPE_ROW(1, 12, BlueprintModuleDamager, s_Info[1], s_VarsDamager),
    KILNOR_TYPE_ROW(2, 0, BlueprintModuleCollideCapsule, s_Info[2], s_VarsCollideCapsule),
    KILNOR_TYPE_ROW(2, 11, BlueprintModuleHandleMessage, s_Info[3], s_VarsHandleMessage),
    KILNOR_ABSTRACT_TYPE_ROW(3, 0, BlueprintModuleBodyBase, s_Info[4], s_VarsBodyBase),
    KILNOR_TYPE_ROW(3, 1, BlueprintModuleCollideCylinder, s_Info[5], s_VarsCollideCylinder),
    KILNOR_TYPE_ROW(4, 0, BlueprintModuleBodyGeneric, s_Info[6], s_VarsBodyGeneric),
    KILNOR_TYPE_ROW(4, 1, BlueprintModuleCollideFX, s_Info[7], s_VarsCollideFX),
    KILNOR_TYPE_ROW(5, 0, BlueprintModuleCollideMesh, s_Info[8], s_VarsCollideMesh),
    KILNOR_TYPE_ROW(5, 1, BlueprintModuleDeathGeneric, s_Info[9], s_VarsDeathGeneric),
    KILNOR_TYPE_ROW(6, 0, BlueprintModuleCollideAggregate, s_Info[10], s_VarsCollideAggregate),
    KILNOR_ABSTRACT_TYPE_ROW(6, 1, BlueprintModuleCollidePrimitive, s_Info[11], s_VarsCollidePrimitive),
    KILNOR_TYPE_ROW(7, 0, BlueprintModuleCollideAggregateSeparable, s_Info[12],
                    s_VarsCollideAggregateSeparable),
    KILNOR_TYPE_ROW(7, 1, BlueprintModuleCollideSphere, s_Info[13], s_VarsCollideSphere),
    KILNOR_TYPE_ROW(7, 9, BlueprintModuleHFStateMachineAI, s_Info[14], s_VarsHFStateMachineAI),
    KILNOR_TYPE_ROW(8, 0, BlueprintModuleCollideAssembly, s_Info[15], s_VarsCollideAssembly),
    KILNOR_TYPE_ROW(8, 1, BlueprintModuleContainAtBone, s_Info[16], s_VarsContainAtBone),
    KILNOR_TYPE_ROW(8, 10, BlueprintModuleHFStateMachineGame, s_Info[17], s_VarsHFStateMachineGame),
    KILNOR_ABSTRACT_TYPE_ROW(9, 1, BlueprintModuleCollideBase, s_Info[18], s_VarsCollideBase),
    KILNOR_TYPE_ROW(9, 2, BlueprintModuleContainGeneric, s_Info[19], s_VarsContainGeneric),
    KILNOR_TYPE_ROW(9, 12, BlueprintModuleHFStateMachineGeneric, s_Info[20], s_VarsHFStateMachineGeneric),
    KILNOR_TYPE_ROW(1, 11, BlueprintModuleTriggerMessage, s_Info[21], s_VarsTriggerMessage),
    KILNOR_TYPE_ROW(2, 10, BlueprintModuleTriggerScript, s_Info[22], s_VarsTriggerScript),
    KILNOR_TYPE_ROW(6, 10, BlueprintModuleTriggerActivation, s_Info[23], s_VarsTriggerActivation),
    KILNOR_ABSTRACT_TYPE_ROW(7, 8, BlueprintModuleTriggerBase, s_Info[24], s_VarsTriggerBase),
    KILNOR_TYPE_ROW(8, 9, BlueprintModuleTriggerCamera, s_Info[25], s_VarsTriggerCamera),
    KILNOR_TYPE_ROW(9, 11, BlueprintModuleTriggerLocomotor, s_Info[26], s_VarsTriggerLocomotor),
    KILNOR_TYPE_ROW(1, 0, BlueprintModuleAnimateGeneric, s_Info[27], s_VarsAnimateGeneric),
};

} // namespace

// Hands out a view of the static array without copying it, so the rows stay valid for the whole
// run and callers can only read them. The length is taken from the array, so a row added above is
// included without a change here.
std::span<const Registration::ModuleTypeRow> InteractionModuleTypes()
{
    return kInteractionTypes;
}

} // namespace Entities
