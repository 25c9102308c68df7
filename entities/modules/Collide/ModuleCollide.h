// The collision modules: an entity's collision shape and rigid-body properties
// (box, capsule, cylinder, sphere, mesh, assembly, and aggregates of volumes
// that may break apart), and the collide-FX module that plays an effect when
// its entity is told of an impact.
//
// No rigid-body layer exists on this system: the shape modules hold their
// blueprint data and constructor state, answer the rigid-body queries with
// neutral values and ignore the commands. A collision module keeps the
// activation it was constructed with (its blueprint's InitialActivated) and
// never registers as its kind's active module; aggregates are never
// initialised. Without a body the collision base answers the identity rotation,
// the entity's position and the entity's world matrix as its rigid-body
// transform. Main thread only.
#pragma once

#include <string>

#include "entities/EntityRef.h"
#include "entities/ModuleBase.h"
#include "entities/Utilities/KilnorArray.h"
#include "entities/modules/Collide/CollidePayloads.h"
#include "entities/modules/Collide/PhysicsListener.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/core/cTime.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Quat.h"
#include "foundation/services/ResourceIdentifier.h"
#include "script/Intrinsic/ActionModuleViews.h"
#include "streaming/PloskAssetClient.h"

namespace Entities
{

// This header uses only pointers to Blueprint, so the declaration is enough; the .cpp includes the
// full class because it calls Execute.
class Blueprint;

// Asset clients of the absent physics layer: nothing requests their assets.
class CollideMesh final : public cPloskAssetClient
{
};
class ClientPhysicsAsset final : public cPloskAssetClient
{
};

struct BoneIdentifier
{
    bool m_IsLocator = false;
    s32 m_Index = -1;
};

// ---- blueprints ----

class BlueprintModuleCollideBase : public BlueprintModuleBase
{
public:
    // Base constructors run first, so the most derived class makes the last SetKindOf call: a box
    // sets KINDOF_COLLIDE, then KINDOF_COLLIDE_PRIMITIVE, then KINDOF_COLLIDE_BOX.
    BlueprintModuleCollideBase() { SetKindOf(KindOf::KINDOF_COLLIDE); }

    // The fields stand in the order of their script indices, 0 to 5, but the numbers live in the
    // switch of the get function. A moved field keeps its index, and a new one needs a case of its
    // own.
    f32 m_MaxAngularVelocity = 15.0f;
    bool m_InitialStatic = false;
    s32 m_CollideFXPriority = 0;
    bool m_AllowDebugDraw = true;
    u32 m_DebugDrawColor = 3;
    // Copied into the module's m_DamageMultiplier at construction, so a later change here does not
    // reach modules that already exist.
    f32 m_InitialDamageMultiplier = 1.0f;
};

class BlueprintModuleCollidePrimitive : public BlueprintModuleCollideBase
{
public:
    BlueprintModuleCollidePrimitive() { SetKindOf(KindOf::KINDOF_COLLIDE_PRIMITIVE); }

    cVector m_CollisionOffset{0.0f, 0.0f, 0.0f, 0.0f};
    // Scripts read this value through kPrimitiveGet index 1, while GetMass on the module answers
    // 0.0f.
    f32 m_Mass = 0.0001f;
    f32 m_Friction = 0.0f;
    f32 m_Restitution = 0.0f;
    f32 m_LinDamping = 0.0f;
    f32 m_AngDamping = 0.0f;
    bool m_RestrictXRotation = false;
    bool m_RestrictYRotation = false;
    bool m_RestrictZRotation = false;
    bool m_OverrideCenterOfMass = false;
    cVector m_OverriddenCenterOfMass{0.0f, 0.0f, 0.0f, 0.0f};
};

class BlueprintModuleCollideBox final : public BlueprintModuleCollidePrimitive
{
public:
    BlueprintModuleCollideBox() { SetKindOf(KindOf::KINDOF_COLLIDE_BOX); }
    KILNOR_MODULE_FACTORY_DECL;

    // Scripts get 0 for this vector, and the module's GetCollisionSizeVector answers zero, so code
    // that needs the size has to read this field.
    cVector m_CollisionSize{0.0f, 0.0f, 0.0f, 0.0f};
};

class BlueprintModuleCollideCapsule final : public BlueprintModuleCollidePrimitive
{
public:
    BlueprintModuleCollideCapsule() { SetKindOf(KindOf::KINDOF_COLLIDE_CAPSULE); }
    KILNOR_MODULE_FACTORY_DECL;

    f32 m_CapsuleHeight = 0.0f;
    f32 m_CapsuleRadius = 0.0f;
    // The default is a vector of length 1 along y.
    cVector m_CapsuleAxis{0.0f, 1.0f, 0.0f, 0.0f};
};

class BlueprintModuleCollideCylinder final : public BlueprintModuleCollidePrimitive
{
public:
    BlueprintModuleCollideCylinder() { SetKindOf(KindOf::KINDOF_COLLIDE_CYLINDER); }
    KILNOR_MODULE_FACTORY_DECL;

    f32 m_CylinderHeight = 0.0f;
    f32 m_InnerRadius = 0.0f;
    f32 m_OuterRadius = 0.0f;
    cVector m_CylinderAxis{0.0f, 1.0f, 0.0f, 0.0f};
};

class BlueprintModuleCollideSphere final : public BlueprintModuleCollidePrimitive
{
public:
    BlueprintModuleCollideSphere() { SetKindOf(KindOf::KINDOF_COLLIDE_SPHERE); }
    KILNOR_MODULE_FACTORY_DECL;

    f32 m_CollisionRadius = 0.0f;
    // Reaches scripts as a registered string literal, as m_BoneName of the aggregate does.
    std::string m_RollingSound;
    f32 m_RollingMinVelocity = 0.2f;
    f32 m_RollingMaxVelocity = 1.3f;
    f32 m_RollingSoundRetriggerTime = 5.0f;
};

class BlueprintModuleCollideMesh final : public BlueprintModuleCollidePrimitive
{
public:
    BlueprintModuleCollideMesh() { SetKindOf(KindOf::KINDOF_COLLIDE_MESH); }
    KILNOR_MODULE_FACTORY_DECL;

    ResourceIdentifier m_MeshID;
    bool m_IsWorld = false;
};

// Left open for derivation because the separable aggregate extends it. The fields then belong to
// both kinds, and the separable module reads them through the inherited AggregateData.
class BlueprintModuleCollideAggregate : public BlueprintModuleCollidePrimitive
{
public:
    BlueprintModuleCollideAggregate() { SetKindOf(KindOf::KINDOF_COLLIDE_AGGREGATE); }
    KILNOR_MODULE_FACTORY_DECL;

    // A script reads the default as -1, since the value is cast to s32 with its bits kept.
    u32 m_Origin = 0xFFFFFFFFu;
    // The volumes are kept in one array per shape. The module's m_NumAggregateVols starts at 0
    // whatever these hold, as its constructor does not count them.
    KilnorArray<u32> m_CubeArray;
    KilnorArray<u32> m_SphereArray;
    KilnorArray<u32> m_CapsuleArray;
    KilnorArray<u32> m_CylinderArray;
    bool m_AttachedToBone = false;
    std::string m_BoneName;
    cVector m_BoneLinearOffset{0.0f, 0.0f, 0.0f, 0.0f};
    cVector m_BoneRotationalOffset{0.0f, 0.0f, 0.0f, 0.0f};
    f32 m_CylinderFatness = 0.0f;
};

class BlueprintModuleCollideAggregateSeparable final : public BlueprintModuleCollideAggregate
{
public:
    BlueprintModuleCollideAggregateSeparable() { SetKindOf(KindOf::KINDOF_COLLIDE_AGGREGATE_SEPARABLE); }
    KILNOR_MODULE_FACTORY_DECL;

    // The script indices start again at 0 for these fields under kSeparableGet, while the
    // inherited ones stay reachable under kAggregateGet.
    f32 m_BreakingForce = 10000.0f;
    f32 m_ActivatingForce = 5000.0f;
    bool m_RequireDeathToBreak = false;
    f32 m_TimeToDelete = -1.0f;
    f32 m_RandomTimeToDelete = 0.0f;
    KilnorArray<u32> m_DeleteFX;
    KilnorArray<u32> m_CubeTriggerArray;
    bool m_TriggerSplitsAggregate = false;
    KilnorArray<u32> m_TriggerFX;
    f32 m_RandomLinearForce = 0.0f;
    f32 m_RandomAngularForce = 0.0f;
    bool m_BiasExplosionUpward = false;
    bool m_InheriteLocomotorVelocity = false;
};

// Derives from the collision base directly, so it has no mass, friction, damping or rotation
// limits.
class BlueprintModuleCollideAssembly final : public BlueprintModuleCollideBase
{
public:
    BlueprintModuleCollideAssembly() { SetKindOf(KindOf::KINDOF_COLLIDE_ASSEMBLY); }
    KILNOR_MODULE_FACTORY_DECL;

    ResourceIdentifier m_MayaBinaryID;
};

class BlueprintModuleCollideFX final : public BlueprintModuleBase
{
public:
    BlueprintModuleCollideFX() { SetKindOf(KindOf::KINDOF_COLLIDEFX); }
    KILNOR_MODULE_FACTORY_DECL;

    // The causing entity must match m_KindOfFlag and must not match m_IgnoreKindOfFlag. When it
    // matches both, no effect plays.
    s32 m_KindOfFlag = KindOf::KINDOF_NONE;
    s32 m_IgnoreKindOfFlag = KindOf::KINDOF_NONE;
    // The placement flags are ranked, not combined: if this one and m_UseImpactPointAttached are
    // both set, the attached form is used.
    bool m_UseImpactPoint = false;
    bool m_UseImpactPointAttached = false;
    bool m_PlayAtCollideCenterOfMass = false;
    // 0 means no limit. A negative number refuses even the first impact, because the module's
    // counter starts at 1.
    s32 m_NumTimesToTrigger = 0;
    // A slower impact plays nothing but still uses up one of the m_NumTimesToTrigger turns.
    f32 m_VelocityThreshold = 0.0f;
    f32 m_MinFXForce = 0.0f;
    // Forces at or above this play at 100 percent. It has to be greater than m_MinFXForce for the
    // percentages in between to occur.
    f32 m_MaxFXForce = 1000.0f;
    // Negative means no limit; otherwise this is the highest collision count of the causing entity
    // at which the effect still plays.
    s32 m_MaxCollisionsOnTriggerer = -1;
    // When set, the message's seed has to equal the m_Seed inherited from the blueprint base.
    bool m_UseSeed = false;
    // A starting value: each module takes a copy, and a script changes the copy.
    u32 m_CollideFX = 0xFFFFFFFFu;
};

// ---- modules ----

// The natives reach a collision module through its view: the commands do
// nothing and the static state reads false, as there is no body to command.
class ModuleCollideBase : public ModuleBase, public PhysicsListener, public Script::ICollideView
{
public:
    // Reads the blueprint at once, so the pointer must not be null.
    ModuleCollideBase(BlueprintModuleCollideBase* blueprint, Entity& entity);
    ~ModuleCollideBase() override = default;

    bool HandleMessage(const Message& message, u32 senderId) override;
    s32 Update(const cTime& time) override;
    void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel) override;
    void Activate(bool deactivateOthers) override;
    void Deactivate() override;
    void LoadPostProcess() override;
    void OnAddToWorld() override {}
    void OnRemoveFromWorld(Entity* entity, bool destroy) override;
    // Stands for the declarations of GetKilnishModuleData and SetKilnishModuleData, which the .cpp
    // defines per class. A subclass with tables of its own needs this line too.
    KILNOR_SCRIPT_ACCESS_DECL;

    // Rigid-body queries, with no body.
    [[nodiscard]] bool GetStaticState() const override { return false; }
    [[nodiscard]] virtual f32 GetMass() const { return 0.0f; }
    [[nodiscard]] virtual cVector GetPosition() const;
    [[nodiscard]] virtual cVector GetScale() const { return cVector(0.0f, 0.0f, 0.0f, 0.0f); }
    [[nodiscard]] virtual cMatrix GetTransform() const;
    // Goes through the virtual GetTransform, so an override of that shows here as well. The field
    // m_RigidBodyTransform is not consulted.
    [[nodiscard]] virtual cMatrix GetRigidBodyTransform() const { return GetTransform(); }
    [[nodiscard]] virtual cQuat GetRotation() const;
    [[nodiscard]] virtual cVector GetAngularVelocity() const { return cVector(0.0f, 0.0f, 0.0f, 0.0f); }
    // Unlike the queries around it, this returns a stored field, which is zero until something
    // writes m_PrevVelocity.
    [[nodiscard]] virtual cVector GetPreImpactVelocity() const { return m_PrevVelocity; }
    [[nodiscard]] virtual cVector GetCenterOfMass() const { return cVector(0.0f, 0.0f, 0.0f, 0.0f); }
    [[nodiscard]] virtual cVector GetInertia(s32 part) const;
    // Rigid-body commands: nothing to command.
    void SetStaticState(bool) override {}
    void SetLinearVelocity(const cVector&) override {}
    void SetAngularVelocity(const cVector&) override {}
    virtual void SetPosition(const cVector&) {}
    virtual void SetRotation(const cQuat&) {}
    virtual void SetTransform(const cMatrix&) {}
    virtual void ApplyHardKeyFrame(const cMatrix&, f32) {}
    virtual void SetInertia(const cVector&, s32) {}
    virtual void RestoreInertiaToDefault() {}
    void ApplyImpulse(const cVector&, s32) override {}
    // Only a separable aggregate splits; it has no pieces to split here.
    void SplitAggregate(bool) override {}
    virtual void ApplyImpulseToPart(const cVector&, s32) {}
    virtual void ApplyTorqueImpulse(const cVector&) {}
    virtual void AddVelocity(const cVector&) {}
    virtual void StopAllMotion() {}
    virtual void ActivateCallbacks() {}
    virtual void SetCollisionFilter(u32) {}
    // Also the answer to script index 2 of kBaseGet, so an override changes what scripts read.
    [[nodiscard]] virtual s32 GetCollideFXPriority() const { return 0; }
    virtual void DoUpdateRigidBodyFromWorldTransform(f32, bool) {}
    virtual void DoUpdateWorldTransformFromRigidBody(bool) {}

    [[nodiscard]] s32 GetCollisionCount() const { return m_CollisionCount; }
    // The cast holds because the constructor accepts no other blueprint type. It is not checked,
    // so m_pBlueprint must stay non-null and of that type.
    [[nodiscard]] const BlueprintModuleCollideBase& BaseData() const
    {
        return *static_cast<const BlueprintModuleCollideBase*>(m_pBlueprint);
    }

    bool m_CallbacksActive = false;
    s32 m_DelayedDeactivate = 0;
    // The constructor replaces this default with the blueprint's value. GetStaticState does not
    // read the field and answers false even when it is true.
    bool m_InitialStatic = false;
    cVector m_PrevVelocity{0.0f, 0.0f, 0.0f, 0.0f};
    // The defaulted destructor does not release this pointer, so ownership stays with whoever
    // stores it.
    void* m_CollisionCache = nullptr;
    bool m_CollisionCacheValid = false;
    // ModuleCollideFX compares the causing entity's count with m_MaxCollisionsOnTriggerer to hold
    // back effects from entities that have collided too often.
    s32 m_CollisionCount = 0;
    cVector m_ImpulseToAdd{0.0f, 0.0f, 0.0f, 0.0f};
    u32 m_FramesUntilAddImpulse = 0;
    f32 m_DamageMultiplier = 1.0f;
    // Has no default here; the constructor body makes it the identity.
    cMatrix m_RigidBodyTransform;
    cVector m_RigidBodyVelocity{0.0f, 0.0f, 0.0f, 0.0f};
    cVector m_DefaultInertia{0.0f, 0.0f, 0.0f, 0.0f};
    // GetPosition asks the entity and does not return this field.
    cVector m_Position{0.0f, 0.0f, 0.0f, 0.0f};
};

class ModuleCollidePrimitive : public ModuleCollideBase
{
public:
    ModuleCollidePrimitive(BlueprintModuleCollidePrimitive* blueprint, Entity& entity);

    KILNOR_SCRIPT_ACCESS_DECL;
    // The entity's world matrix: no body moves it elsewhere.
    [[nodiscard]] cMatrix GetRigidBodyTransform() const override { return GetTransform(); }

    // The reference is valid only as long as the module lives. The vector starts at zero and is
    // not filled from the blueprint's m_CollisionOffset.
    [[nodiscard]] const cVector& GetOffsetVector() const { return m_OffsetVector; }
    // The four getters ending in Safe answer 0 even when the blueprint holds other values. Those
    // are reached through PrimitiveData or script indices 2 to 5.
    [[nodiscard]] f32 GetFrictionSafe() const { return 0.0f; }
    [[nodiscard]] f32 GetRestitutionSafe() const { return 0.0f; }
    [[nodiscard]] f32 GetLinDampingSafe() const { return 0.0f; }
    [[nodiscard]] f32 GetAngDampingSafe() const { return 0.0f; }
    // Each level has an accessor under its own name, so BaseData stays usable beside this one.
    [[nodiscard]] const BlueprintModuleCollidePrimitive& PrimitiveData() const
    {
        return *static_cast<const BlueprintModuleCollidePrimitive*>(m_pBlueprint);
    }

    // GetCenterOfMass is not overridden here, so it answers zero and not this vector.
    cVector m_CenterOfMassVector{0.0f, 0.0f, 0.0f, 0.0f};
    cVector m_OffsetVector{0.0f, 0.0f, 0.0f, 0.0f};
};

class ModuleCollideBox final : public ModuleCollidePrimitive
{
public:
    using ModuleCollidePrimitive::ModuleCollidePrimitive;
    KILNOR_SCRIPT_ACCESS_DECL;
    [[nodiscard]] cVector GetCollisionSizeVector() const { return cVector(0.0f, 0.0f, 0.0f, 0.0f); }
};

class ModuleCollideCapsule final : public ModuleCollidePrimitive
{
public:
    using ModuleCollidePrimitive::ModuleCollidePrimitive;
    KILNOR_SCRIPT_ACCESS_DECL;
};

class ModuleCollideCylinder final : public ModuleCollidePrimitive
{
public:
    using ModuleCollidePrimitive::ModuleCollidePrimitive;
    KILNOR_SCRIPT_ACCESS_DECL;
};

class ModuleCollideSphere final : public ModuleCollidePrimitive
{
public:
    using ModuleCollidePrimitive::ModuleCollidePrimitive;
    KILNOR_SCRIPT_ACCESS_DECL;
    [[nodiscard]] f32 GetCollisionRadius() const { return 0.0f; }

    bool m_Rolling = false;
    bool m_TriggeredSoundThisFrame = false;
    cTime m_RollingSoundTriggerTime = cTime(0u);
};

class ModuleCollideMesh final : public ModuleCollidePrimitive
{
public:
    using ModuleCollidePrimitive::ModuleCollidePrimitive;
    s32 Update(const cTime& time) override;
    KILNOR_SCRIPT_ACCESS_DECL;

    ResourceIdentifier m_CollisionMeshID;
    // Held by value, so the asset client lives exactly as long as the module.
    CollideMesh m_CollideMesh;
};

class ModuleCollideAggregate : public ModuleCollidePrimitive
{
public:
    ModuleCollideAggregate(BlueprintModuleCollideAggregate* blueprint, Entity& entity);
    s32 Update(const cTime& time) override;
    void OnStreamLoadFinished() override {}
    KILNOR_SCRIPT_ACCESS_DECL;
    // The base versions are empty as well. With the overrides here, an aggregate goes on ignoring
    // these commands even if a base version gains a body.
    void SetTransform(const cMatrix&) override {}
    void ApplyHardKeyFrame(const cMatrix&, f32) override {}
    void DoUpdateRigidBodyFromWorldTransform(f32, bool) override {}
    [[nodiscard]] const BlueprintModuleCollideAggregate& AggregateData() const
    {
        return *static_cast<const BlueprintModuleCollideAggregate*>(m_pBlueprint);
    }

    s32 m_NumAggregateVols = 0;
    // Decides whether Update lets an active aggregate reach ModuleBase::Update; an inactive one
    // reaches it either way.
    bool m_AggregateInitialized = false;
    BoneIdentifier m_Bone;
    cMatrix m_BoneMatrixInverse;
    // The constructor binds this to the owning entity and to active modules of KINDOF_ANIMATE with
    // any seed.
    ModuleRef<ModuleBase*> m_ActiveAnimate;
};

class ModuleCollideAggregateSeparable final : public ModuleCollideAggregate
{
public:
    // Sizes the three arrays below, so a piece number used as their index has to lie between 0 and
    // 15.
    static constexpr u32 kMaxPieces = 16;

    ModuleCollideAggregateSeparable(BlueprintModuleCollideAggregateSeparable* blueprint, Entity& entity);
    s32 Update(const cTime& time) override;
    void Deactivate() override {}
    KILNOR_SCRIPT_ACCESS_DECL;
    // Answers true for every impact without looking at the arguments, so the pointers may be null.
    bool OnEntityImpact(Entity*, const cVector&, const cVector&, const cVector&, PhysicsPart*,
                        PhysicsPart*) override
    {
        return true;
    }
    bool OnContinuedEntityImpact(Entity*, const cVector&, const cVector&, const cVector&, PhysicsPart*,
                                 PhysicsPart*) override
    {
        return true;
    }

    // An overload by piece, not an override of the virtual GetTransform(). Declaring it hides the
    // inherited form without arguments, which the using line below brings back.
    [[nodiscard]] cMatrix GetTransform(s32 piece) const;
    using ModuleCollideAggregate::GetTransform;
    // The comma expression only marks the parameter as used; the result is -1 for every piece.
    [[nodiscard]] s32 GetVolumeIndex(s32 piece) const { return (void)piece, -1; }
    // Leaves the output vector as it was, so a caller has to give it a value before the call.
    void GetAggregateBodyPosition(s32, cVector&) const {}
    void ApplyImpulseToAggregatePiece(s32, const cVector&) {}
    void SetAggregateMappedToRender(s32, bool) {}
    void SplitAggregate(bool) override {}
    void HandleImpact(Entity*, const cVector&, f32) {}

    bool m_BodiesSplit = false;
    cTime m_SplitTime = cTime(0u);
    // The empty braces set all 16 entries to 0, and those of the two bool arrays to false.
    f32 m_SeparatedBodyRandomDeletionTime[kMaxPieces] = {};
    bool m_AggregateRemoved[kMaxPieces] = {};
    ModuleRef<ModuleBase*> m_ActiveBody;
    bool m_AggregateMappedToRender[kMaxPieces] = {};
};

// Inherits the collision base's constructor, so the compiler accepts any collision blueprint here,
// not just the assembly's.
class ModuleCollideAssembly final : public ModuleCollideBase
{
public:
    using ModuleCollideBase::ModuleCollideBase;
    KILNOR_SCRIPT_ACCESS_DECL;
};

class ModuleCollideFX final : public ModuleBase
{
public:
    ModuleCollideFX(BlueprintModuleCollideFX* blueprint, Entity& entity);

    bool HandleMessage(const Message& message, u32 senderId) override;
    s32 Update(const cTime& time) override;
    void LoadPostProcess() override;
    KILNOR_SCRIPT_ACCESS_DECL;

    [[nodiscard]] virtual s32 GetCollideFXKindOf() const { return Data().m_KindOfFlag; }
    [[nodiscard]] virtual s32 GetIgnoreCollideFXKindOf() const { return Data().m_IgnoreKindOfFlag; }
    // Can return null, so a caller has to test the result before use.
    [[nodiscard]] Blueprint* GetCollideFXBlueprint() const;
    // causingEntity may be null, which skips the kind filter. The payload is read only during the
    // call.
    virtual void PlayImpactEffect(Entity* causingEntity, const CollideFXData& data);

    // The effect's FORCE_PERCENT for a force: 0 to 100, or -1 for no effect.
    [[nodiscard]] s32 ForcePercent(f32 force) const;
    [[nodiscard]] const BlueprintModuleCollideFX& Data() const
    {
        return *static_cast<const BlueprintModuleCollideFX*>(m_pBlueprint);
    }

    // Starts at 1 because PlayImpactEffect refuses only when the counter is greater than the
    // limit. From 0, a limit of 2 would let three impacts through.
    s32 m_NumTimesTriggered = 1;
    // Has no default, so every constructor has to set it. It is an id and not a pointer, and the
    // blueprint is looked up for each effect.
    u32 m_CollideFX;
};

} // namespace Entities
