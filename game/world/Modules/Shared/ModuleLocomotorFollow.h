// The follow locomotor (kind follow locomotor): a generic locomotor that moves
// its entity after another entity, aiming at a point in the followed entity's
// frame (led by that entity's last frame of travel when it has a locomotor),
// keeping between a minimum and a follow distance of it with a bounded change
// of displacement per second and, unless the maximum speed is 0, a speed
// between the minimum and maximum. A jump request moves it onto the point
// once. The module's settings start as the blueprint's and scripts change
// them. A step of no time moves nothing; a zero direction stays zero.
// Distances, speeds and the acceleration that are negative or not finite,
// from the blueprint or written by a script, are held (0 for negative, the
// default for not finite) with one "entities" line. Main thread only.
#pragma once

#include "entities/modules/Locomotor/ModuleLocomotorGeneric.h"

namespace Entities
{

class BlueprintModuleLocomotorFollow final : public BlueprintModuleLocomotorGeneric
{
public:
    BlueprintModuleLocomotorFollow() { SetKindOf(KindOf::KINDOF_LOCOMOTORFOLLOW); }
    KILNOR_MODULE_FACTORY_DECL;

    u32 m_FollowEntity = kNoEntity;
    cVector m_FollowOffset{0.0f, 0.0f, 0.0f, 0.0f};
    f32 m_MinDistance = 0.0f;
    f32 m_FollowDistance = 0.0f;
    f32 m_Acceleration = 1.0f;
    f32 m_FollowMinSpeed = 0.0f;
    f32 m_FollowMaxSpeed = 10.0f;
    bool m_UseEaseIn = false;
    f32 m_BeginEasingInDistance = 10.0f;
    f32 m_AtRestMaxSpeed = 0.0f;
    bool m_JumpToFollowPosition = false;
};

class ModuleLocomotorFollow final : public ModuleLocomotorGeneric
{
public:
    ModuleLocomotorFollow(BlueprintModuleLocomotorFollow* blueprint, Entity& entity);

    bool HandleMessage(const Message& message, u32 senderId) override
    {
        static_cast<void>(ModuleLocomotorGeneric::HandleMessage(message, senderId));
        return true;
    }
    void DoUpdateLocomotor(const cTime& now) override;
    // Whether the current speed is at most the at-rest speed.
    [[nodiscard]] bool IsAtRest() const;
    KILNOR_SCRIPT_ACCESS_DECL;

    u32 m_FollowEntity;
    cVector m_FollowOffset;
    f32 m_MinDistance;
    f32 m_FollowDistance;
    f32 m_Acceleration;
    f32 m_FollowMinSpeed;
    f32 m_FollowMaxSpeed;
    bool m_UseEaseIn;
    f32 m_BeginEasingInDistance;
    f32 m_AtRestMaxSpeed;
    bool m_JumpToFollowPosition;

private:
    // Distances, speeds and the acceleration that are negative or not finite
    // are held, with one "entities" line each.
    void HoldSettings();
};

} // namespace Entities
