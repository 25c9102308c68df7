// The physics-controlled locomotors: the physics locomotor hands the placement
// of its entity to the rigid body of the entity's collide module, the
// separable one also keeps the entity's separable render models on the
// separated volumes of an aggregate collide module, and the projectile
// locomotor is physics controlled the same way (its shot fields are for the
// collide modules, which read none of them here).
//
// Free, such a locomotor ends each update by asking the rigid body for the
// world matrix, which the collide modules of this system do not answer: the
// entity keeps the world matrix other code gives it, and its post-processes,
// lerp and orientation to velocity do not run. Contained, it follows the
// container with the full post-processing of every locomotor. The collide
// modules map no volume to a render model here, so the separable locomotor's
// table stays empty. Main thread only.
#pragma once

#include "entities/modules/Locomotor/ModuleLocomotorGeneric.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/math/Matrix.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

class ModuleCollideAggregateSeparable;

class BlueprintModuleLocomotorPhysics : public BlueprintModuleLocomotorGeneric
{
public:
    BlueprintModuleLocomotorPhysics() { SetKindOf(KindOf::KINDOF_LOCOMOTOR_PHYSICS); }
    KILNOR_MODULE_FACTORY_DECL;
};

class BlueprintModuleLocomotorPhysicsSeparable final : public BlueprintModuleLocomotorPhysics
{
public:
    BlueprintModuleLocomotorPhysicsSeparable() { SetKindOf(KindOf::KINDOF_LOCOMOTOR_PHYSICS_SEPARABLE); }
    KILNOR_MODULE_FACTORY_DECL;
};

class BlueprintModuleLocomotorProjectile final : public BlueprintModuleLocomotorGeneric
{
public:
    BlueprintModuleLocomotorProjectile() { SetKindOf(KindOf::KINDOF_LOCOMOTOR_PROJECTILE); }
    KILNOR_MODULE_FACTORY_DECL;
};

class ModuleLocomotorPhysics : public ModuleLocomotorGeneric
{
public:
    using ModuleLocomotorGeneric::ModuleLocomotorGeneric;

    KILNOR_SCRIPT_ACCESS_DECL;
    bool HasMoved() override { return true; }
    [[nodiscard]] bool IsPhysicsControlled() const override { return true; }
    virtual void StopMoving() {}
};

class ModuleLocomotorPhysicsSeparable final : public ModuleLocomotorPhysics
{
public:
    static constexpr u32 kMaxVolumes = 16;
    static constexpr u32 kNoVolume = 0xFFFFFFFFu;

    struct CollisionToRenderMap
    {
        ModuleCollideAggregateSeparable* collideModule = nullptr;
        ModuleBase* renderModule = nullptr; // an ISeparableRenderModel
        u32 index = kNoVolume;              // the volume of the aggregate
    };

    using ModuleLocomotorPhysics::ModuleLocomotorPhysics;

    bool HandleMessage(const Message& message, u32 senderId) override;
    void Activate(bool deactivateOthers) override;
    void OnStreamLoadFinished() override { MapRenderModulesToCollideObjects(); }
    KILNOR_SCRIPT_ACCESS_DECL;
    void DoUpdateWorldTransformFromRigidBody() override;

    // Pairs each separable render model with the aggregate volume that carries
    // it, at most kMaxVolumes of them; models of no volume are left out.
    void MapRenderModulesToCollideObjects();

    CollisionToRenderMap m_CollisionToRenderMaps[kMaxVolumes];
    u32 m_NumVolumes = 0;
};

class ModuleLocomotorProjectile final : public ModuleLocomotorGeneric
{
public:
    using ModuleLocomotorGeneric::ModuleLocomotorGeneric;

    bool HandleMessage(const Message& message, u32 senderId) override;
    KILNOR_SCRIPT_ACCESS_DECL;
    [[nodiscard]] bool IsPhysicsControlled() const override { return true; }

    cVector m_CollidePoint{0.0f, 0.0f, 0.0f, 0.0f};
    u32 m_EntityShooter = 0xFFFFFFFFu;
    f32 m_InitialVelocityMagnitude = 0.0f;
};

} // namespace Entities
