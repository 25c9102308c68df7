// The camera locomotor: places a camera entity at an attachment point (an
// entity, one of its bones, or a fixed base point) offset by angles and a
// radius, aimed at a target point (another entity or bone, or a fixed point)
// with its own angle-and-radius offset. Changes of attachment, target,
// offsets and radii run as timed transitions, so the camera glides between
// set-ups; a changed entity's point is followed as it moves. An id whose
// entity has gone is forgotten, and its transition glides to the last point,
// which then stays fixed. An eye or aim point that is not a finite number (an
// offset radius from data that is not one) leaves the camera where it was.
//
// Its matrix goes through the entity's post-process chain before it becomes
// the camera entity's world matrix. Unlike other locomotors it keeps no
// velocity bookkeeping and does nothing while inactive. Main thread only.
#pragma once

#include <string>

#include "entities/MessagePayloads.h"
#include "entities/Transition.h"
#include "entities/modules/Locomotor/ModuleLocomotorGeneric.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/core/cTime.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"
#include "script/Intrinsic/ActionModuleViews.h"

namespace Entities
{

enum OffsetOrientType : s32
{
    ORIENT_WITH_ATTACHMENT = 0,
    ORIENT_WITH_TARGET = 1,
    ORIENT_TO_TARGET = 2,
};

class BlueprintModuleLocomotorCameraGeneric final : public BlueprintModuleLocomotorGeneric
{
public:
    BlueprintModuleLocomotorCameraGeneric() { SetKindOf(KindOf::KINDOF_LOCOMOTOR_CAMERA); }
    KILNOR_MODULE_FACTORY_DECL;

    cVector m_TargetOffset{0.0f, 0.0f, 0.0f, 0.0f};   // degrees
    cVector m_AttachOffset{0.0f, 180.0f, 0.0f, 0.0f}; // degrees
    f32 m_TargetOffsetRadius = 0.0f;
    f32 m_AttachOffsetRadius = 3.0f;
    std::string m_AttachBone;
    std::string m_TargetBone;
    s32 m_AttachOffsetType = 0; // 0 the heading, 1 the full orientation, 2 the world
    u32 m_AttachIdentifier = 0xFFFFFFFFu;
    u32 m_TargetIdentifier = 0xFFFFFFFFu;
    s32 m_AttachOffsetOrient = ORIENT_WITH_ATTACHMENT;
    s32 m_TargetOffsetOrient = ORIENT_WITH_TARGET;
};

class ModuleLocomotorCameraGeneric final : public ModuleLocomotorGeneric, public Script::ICameraLocomotorView
{
public:
    ModuleLocomotorCameraGeneric(BlueprintModuleLocomotorCameraGeneric* blueprint, Entity& entity);

    bool HandleMessage(const Message& message, u32 senderId) override;
    s32 Update(const cTime& time) override;
    void LoadPostProcess() override;
    KILNOR_SCRIPT_ACCESS_DECL;
    void DoUpdateLocomotor(const cTime& now) override;

    // A new target (attached) entity, glided to over msecs from the last update.
    virtual void SetTargetEntityIdTransition(u32 id, s32 msecs);
    virtual void SetAttachmentEntityIdTransition(u32 id, s32 msecs);
    virtual void DoPostProcess(const cTime&) {}

    // New offset angles (degrees) and radius over msecs; the shortest path
    // turns by at most half a revolution about each axis.
    void SetAttachmentOffset(const cVector& degrees, f32 radius, s32 msecs, RotatePathType path);
    void SetTargetOffset(const cVector& degrees, f32 radius, s32 msecs, RotatePathType path);
    // Both reduced within a revolution, then from moved by a revolution where
    // that brings it within half of one of to.
    static void FindShortestAngularPath(cVector& from, cVector& to);
    void OnSetAttachBone(const char* bone) { m_AttachBone = bone != nullptr ? bone : ""; }
    void OnSetTargetBone(const char* bone) { m_TargetBone = bone != nullptr ? bone : ""; }

    [[nodiscard]] u32 GetTargetIdentifier() const override { return m_TargetIdentifier; }
    [[nodiscard]] u32 GetAttachIdentifier() const override { return m_AttachIdentifier; }
    // The current angles, radians.
    [[nodiscard]] cVector GetAttachmentOffset() const override
    {
        return m_AttachOffsetTransition.GetCurrentPoint();
    }
    [[nodiscard]] f32 GetAttachmentOffsetDistance() const override
    {
        return m_AttachOffsetRadiusTransition.GetCurrentValue();
    }

    Transition m_AttachTransition;             // the attachment point
    Transition m_TargetTransition;             // the target point
    Transition m_AttachOffsetTransition;       // radians
    Transition m_TargetOffsetTransition;       // radians
    Transition m_AttachOffsetRadiusTransition; // the camera's distance from the attachment point
    Transition m_TargetOffsetRadiusTransition;
    std::string m_TargetBone;
    std::string m_AttachBone;
    cVector m_Base{0.0f, 0.0f, 0.0f, 0.0f};   // the fixed attachment point
    cVector m_Target{0.0f, 0.0f, 1.0f, 0.0f}; // the fixed target point
    cTime m_CurrentTime;                      // where transitions start
    s32 m_AttachOffsetType;
    u32 m_AttachIdentifier;
    u32 m_TargetIdentifier;
    s32 m_AttachOffsetOrient;
    s32 m_TargetOffsetOrient;

private:
    // The point of an entity (its model's pivot turned with it, or its bone),
    // or fallback without the entity.
    [[nodiscard]] static cVector PointOf(const Entity* entity, const std::string& bone,
                                         const cVector& fallback);
    // The frame an offset is taken in, by the orient type.
    [[nodiscard]] static cMatrix OffsetFrame(s32 orient, const Entity* attached, const Entity* target);
    void SetOffset(Transition& angles, Transition& radius, const cVector& degrees, f32 distance, s32 msecs,
                   RotatePathType path);
};

} // namespace Entities
