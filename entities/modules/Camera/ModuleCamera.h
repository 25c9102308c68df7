// The camera module: an entity that is a camera shot of the camera system.
//
// While it is the director's current shot, the camera shows the world from
// the entity's world matrix (rows right, up, forward, position: whatever
// moves the entity moves the view), with the blueprint's field of view and
// clip planes. It becomes current when it is activated (a camera entity
// placed in the world is activated as it loads) and on MESSAGE_CAMERA_SWITCHTO;
// it stops being current when it is deactivated or another shot is made
// current. The field of view changes over time (MESSAGE_CAMERA_ZOOM, or a
// matrix rail's nodes); the near and far planes and the blur factor also take
// their messages. ModuleCamera::sm_ActiveCamera is the id of the camera entity made
// current last (kNoEntity before any).
//
// A lock holds a temporary field of view: while locked a zoom only changes the
// one the release returns to (over its own time); the lock ends when that
// return has run. A scale factor (1 unless set) multiplies the field of view
// reported to the camera system. The focus distance and range go to a value
// over time and their releases back to the blueprint's. Main thread only.
#pragma once

#include <span>

#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "entities/Transition.h"
#include "entities/modules/Locomotor/ModuleLocomotorRail.h"
#include "entities/modules/ModuleDeclare.h"
#include "hybrids/CameraShot.h"
#include "registration/RegistrationTables.h"
#include "script/IntrinsicModuleViews.h"

namespace Entities
{

class BlueprintModuleCamera final : public BlueprintModuleBase
{
public:
    BlueprintModuleCamera() { SetKindOf(KindOf::KINDOF_CAMERA); }
    KILNOR_MODULE_FACTORY_DECL;

    f32 FOV = 60.0f;
    bool AllowStreamAtTarget = false;
    f32 FocusDistance = 5.0f;
    f32 FocusRange = 10.0f;
    f32 NearPlane = 0.4f;
    f32 FarPlane = 5000.0f;
    f32 BlurFactor = 1.0f;
};

class ModuleCamera final : public ModuleBase,
                           public CameraShotBase,
                           public ICameraFovView,
                           public Script::ICameraView
{
public:
    static u32 sm_ActiveCamera;

    ModuleCamera(BlueprintModuleCamera* blueprint, Entity& entity);

    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override;
    void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel) override;
    void Activate(bool deactivateOthers) override;
    void Deactivate() override;
    void LoadPostProcess() override;
    KILNOR_SCRIPT_ACCESS_DECL;

    CameraShotState& UpdateShotState() override;

    // The director's current shot is this camera.
    [[nodiscard]] bool IsCurrentCam() const;
    // The field of view goes from where it stands to fov over msecs of game
    // time (at once for 0 or less); while locked only the one the release
    // returns to becomes fov.
    void SetFOV(f32 fov, s32 msecs) override;
    // Locks at fov (reached over msecs), keeping the field of view to return to.
    void LockFOV(f32 fov, s32 msecs);
    // Returns to the kept field of view over msecs; nothing when not locked.
    void ReleaseFOV(s32 msecs);
    [[nodiscard]] bool IsFOVLocked() const { return m_FovLocked; }
    // The scale of the reported field of view goes to scale over msecs.
    void SetFOVScale(f32 scale, s32 msecs);
    // The field of view the camera system sees: the unscaled one times the scale.
    [[nodiscard]] f32 GetCurrentFOV() const
    {
        return m_ScaleFOVTransition.GetCurrentValue() * m_FOVTransition.GetCurrentValue();
    }
    [[nodiscard]] f32 GetUnscaledFOV() const { return m_FOVTransition.GetCurrentValue(); }
    // The unscaled field of view is the one a release would return to.
    [[nodiscard]] bool IsDefaultFOV() const override { return m_SavedFov == GetUnscaledFOV(); }
    void SetFocusDistance(f32 distance, s32 msecs);
    void ReleaseFocusDistance(s32 msecs);
    void SetFocusRange(f32 range, s32 msecs);
    void ReleaseFocusRange(s32 msecs);
    [[nodiscard]] f32 GetFocusDistance() const { return m_FocusDistanceTransition.GetCurrentValue(); }
    [[nodiscard]] f32 GetFocusRange() const { return m_FocusRangeTransition.GetCurrentValue(); }
    // The entity the camera looks at (kNoEntity: none); the camera streams
    // around it when the blueprint allows.
    void SetTarget(u32 entityId) { m_TargetEntity = entityId; }
    [[nodiscard]] f32 GetNearPlane() const { return m_NearPlane; }
    [[nodiscard]] f32 GetFarPlane() const { return m_FarPlane; }
    [[nodiscard]] f32 GetBlurFactor() const { return m_BlurFactor; }

private:
    [[nodiscard]] const BlueprintModuleCamera& Data() const
    {
        return *static_cast<const BlueprintModuleCamera*>(m_pBlueprint);
    }
    void DoSetAsCurrentCam();
    void DoResignFromCurrentCam();

    cTime m_CurrentTime;
    Transition m_ScaleFOVTransition;
    Transition m_FOVTransition;
    Transition m_FocusDistanceTransition;
    Transition m_FocusRangeTransition;
    f32 m_SavedFov;
    bool m_FovLocked = false;
    bool m_DoUnlockFOV = false;
    u32 m_TargetEntity = kNoEntity;
    f32 m_NearPlane;
    f32 m_FarPlane;
    f32 m_BlurFactor;
};

std::span<const Registration::ModuleTypeRow> CameraModuleTypes();

} // namespace Entities
