// The path locomotor: walks its entity from point to point of a point list
// another entity holds (a point-list data module).
//
// When the walk starts the entity is snapped to the first point facing the
// second; then, for each point, the locomotor faces it, requests a turn and a
// straight move to it and, at an end of the list, turns back, starts over or
// stops by its patrol type. The turn and the move are requested through
// DoRotate, DoMoveAbsolute and StopMoving, which have nothing to drive on this
// system and do nothing: an entity that does not already face its next point
// stays turning. The point list is looked up by id at every step, so a deleted
// list leaves the walker standing. Main thread only.
#pragma once

#include "entities/modules/Locomotor/ModuleLocomotorGeneric.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/core/cTime.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

class ModuleDataPointList;
struct MoveXYZData;

enum PathMoveState : s32
{
    PMS_TURNING = 0,
    PMS_MOVING = 1,
    PMS_STOPPED = 2,
};

enum PathPatrolType : s32
{
    PATH_RETURN = 0,
    PATH_STAYON = 1,
    PATH_LEAVESTART = 2,
    PATH_LEAVEEND = 3,
    PATH_LEAVEMIDPOINT_FOREWARD = 4,
    PATH_LEAVEMIDPOINT_REVERSE = 5,
    PATH_LEAVEMIDPOINT_ANYTIME = 6,
};

class BlueprintModuleLocomotorPath final : public BlueprintModuleLocomotorGeneric
{
public:
    BlueprintModuleLocomotorPath() { SetKindOf(KindOf::KINDOF_LOCOMOTOR_PATH); }
    KILNOR_MODULE_FACTORY_DECL;

    u32 m_DefaultPointListId = 0xFFFFFFFFu;
    bool m_SnapToStart = true;
    f32 m_AngularSpeed = 1.0f; // radians per second
    bool m_OrientUpright = false;
    f32 m_LinearSpeed = 5.0f; // units per second
};

class ModuleLocomotorPath final : public ModuleLocomotorGeneric
{
public:
    static constexpr f32 kReachedDistance = 0.1f;
    static constexpr f32 kFacingDot = 0.99f;

    ModuleLocomotorPath(BlueprintModuleLocomotorPath* blueprint, Entity& entity);

    bool HandleMessage(const Message& message, u32 senderId) override;
    void OnStreamLoadFinished() override;
    KILNOR_SCRIPT_ACCESS_DECL;
    void DoUpdateLocomotor(const cTime& now) override;
    virtual void SetLocomotorSpeed(f32 speed) { m_LinearSpeed = speed; }

    // Finds the point list of m_PointListId (null when the entity or its
    // active point-list module is missing).
    void CreatePath();
    // Snaps to the first point (when the blueprint asks) and marks the node reached.
    void StartAlongPath();
    // Whether the walk passed an end; at an end the patrol type decides what follows.
    [[nodiscard]] bool IsPathComplete();
    // Faces the current point and requests the turn towards it.
    void OrientToPath();
    // The requests of a walk, which nothing carries out on this system.
    void DoMoveAbsolute(const MoveXYZData&) {}
    void DoRotate(const cVector&, s32) {}
    void StopMoving() {}

    [[nodiscard]] const BlueprintModuleLocomotorPath& GetPathBlueprint() const
    {
        return *static_cast<const BlueprintModuleLocomotorPath*>(m_pBlueprint);
    }

    u32 m_PointListId = 0xFFFFFFFFu;
    ModuleDataPointList* m_pDataPointModule = nullptr;
    s32 m_NodeIndex = -1; // -1: the walk has not started
    bool m_HasReachedNode = false;
    bool m_LocomotionPaused = false;
    bool m_HasFinishedPath = false;
    bool m_IsForwardAlongPath = true;
    PathMoveState m_State = PMS_STOPPED;
    cMatrix m_Target; // facing and position of the next point
    PathPatrolType m_PathPatrolType = PATH_RETURN;
    f32 m_LinearSpeed;

private:
    // The entity's heading and the target's, level and of unit length.
    void Headings(cVector& heading, cVector& towards) const;
    [[nodiscard]] bool Point(s32 index, cVector& out) const;
};

} // namespace Entities
