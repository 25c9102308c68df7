/*
 * Keeps a camera shot's field of view, focus and clip planes up to date and hands them to the
 * camera system through one CameraShotState. Messages, script calls and direct setters change
 * either plain members or timed transitions. Update advances the transitions while the module is
 * activated, and UpdateShotState then gathers the results with the entity's position and matrix.
 * The setters start their transitions from the time stored by the last Update, so they depend on
 * it running regularly. Activation and deactivation also turn the shot on and off.
 */
#include "entities/modules/Camera/ModuleCamera.h"

#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "entities/MessagePayloads.h"
#include "entities/modules/Locomotor/LocomotorSupport.h"
#include "entities/modules/ModuleRows.h"
#include "entities/modules/ModuleSupport.h"
#include "hybrids/CameraManager.h"

namespace Entities
{
namespace
{

using B = BlueprintModuleCamera;

KILNOR_ROWS_BEGIN
MetaBlueprintModuleVar s_VarsBlueprintModuleCamera[] = {
    KILNOR_BASE_ROWS(B),
    KILNOR_ROW(B, "FOV", FOV, "FP32"),
    KILNOR_ROW(B, "AllowStreamAtTarget", AllowStreamAtTarget, "bool"),
    KILNOR_ROW(B, "FocusDistance", FocusDistance, "FP32"),
    KILNOR_ROW(B, "FocusRange", FocusRange, "FP32"),
    KILNOR_ROW(B, "NearPlane", NearPlane, "FP32"),
    KILNOR_ROW(B, "FarPlane", FarPlane, "FP32"),
    KILNOR_ROW(B, "BlurFactor", BlurFactor, "FP32"),
    KILNOR_END_ROW,
};
KILNOR_ROWS_END

InfoBlueprintModule s_InfoBlueprintModuleCamera;

const Registration::ModuleTypeRow kCameraTypes[] = {
    {4, 11, "BlueprintModuleCamera", &s_InfoBlueprintModuleCamera, &B::Construct, nullptr,
     s_VarsBlueprintModuleCamera},
};

} // namespace

std::span<const Registration::ModuleTypeRow> CameraModuleTypes()
{
    // The span only points at the table, which has static storage, so callers may keep it.
    return kCameraTypes;
}

KILNOR_MODULE_FACTORY(BlueprintModuleCamera, ModuleCamera)

u32 ModuleCamera::sm_ActiveCamera = kNoEntity;

ModuleCamera::ModuleCamera(BlueprintModuleCamera* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity), m_SavedFov(blueprint->FOV), m_NearPlane(blueprint->NearPlane),
      m_FarPlane(blueprint->FarPlane), m_BlurFactor(blueprint->BlurFactor)
{
    // Each transition starts settled on its blueprint value and the scale on 1, so GetCurrentFOV
    // returns the blueprint's field of view before the first Update.
    SetTransitionValue(m_FOVTransition, blueprint->FOV);
    SetTransitionValue(m_ScaleFOVTransition, 1.0f);
    SetTransitionValue(m_FocusDistanceTransition, blueprint->FocusDistance);
    SetTransitionValue(m_FocusRangeTransition, blueprint->FocusRange);
    m_State.m_Fov = blueprint->FOV;
}

namespace
{
// The transition goes from where it stands to target over msecs from now; at
// once for 0 or less.
void Head(Transition& transition, const cTime& now, s32 msecs, f32 target)
{
    SwitchTransition(transition, now, msecs, target);
    // Without this extra step the current value would stay at the old one until the next Update,
    // and Update leaves the transitions alone while the module is not activated.
    if (msecs <= 0)
        transition.Update(now);
}
} // namespace

void ModuleCamera::SetFOV(f32 fov, s32 msecs)
{
    if (m_FovLocked)
    {
        // The duration is dropped here, because the release brings its own. Locked at 20 with 60
        // saved, a zoom to 40 leaves the view at 20, and a later release heads for 40.
        m_SavedFov = fov;
        return;
    }
    Head(m_FOVTransition, m_CurrentTime, msecs, fov);
}

void ModuleCamera::LockFOV(f32 fov, s32 msecs)
{
    // quirk: a lock while locked only moves what the release returns to, and
    // one during a release is lost: the release runs on to the old value and
    // the camera ends free.
    if (!m_FovLocked)
        m_SavedFov = m_FOVTransition.GetEnd();
    // This must come before the flag is set: SetFOV on a locked camera would only overwrite the
    // saved value and never move the view. What was saved is the end of any running zoom, so a
    // lock halfway from 60 to 30 returns to 30, not 45.
    SetFOV(fov, msecs);
    m_FovLocked = true;
}

void ModuleCamera::ReleaseFOV(s32 msecs)
{
    if (!m_FovLocked)
        return;
    // The lock itself stays on until Update finds the transition finished, even when msecs is 0.
    m_DoUnlockFOV = true;
    Head(m_FOVTransition, m_CurrentTime, msecs, m_SavedFov);
}

void ModuleCamera::SetFOVScale(f32 scale, s32 msecs)
{
    Head(m_ScaleFOVTransition, m_CurrentTime, msecs, scale);
}

void ModuleCamera::SetFocusDistance(f32 distance, s32 msecs)
{
    Head(m_FocusDistanceTransition, m_CurrentTime, msecs, distance);
}

void ModuleCamera::ReleaseFocusDistance(s32 msecs)
{
    // The target is read from the blueprint, not from a saved value, so any number of earlier
    // changes still release to the same distance.
    Head(m_FocusDistanceTransition, m_CurrentTime, msecs, Data().FocusDistance);
}

void ModuleCamera::SetFocusRange(f32 range, s32 msecs)
{
    Head(m_FocusRangeTransition, m_CurrentTime, msecs, range);
}

void ModuleCamera::ReleaseFocusRange(s32 msecs)
{
    Head(m_FocusRangeTransition, m_CurrentTime, msecs, Data().FocusRange);
}

void ModuleCamera::RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel)
{
    sleepFrames = 0;
    channel = UpdateChannelId::CHANNEL_UPDATE_POSTCONTAIN;
}

s32 ModuleCamera::Update(const cTime& time)
{
    // Stored even while not activated, since the setters use it as the start time of new
    // transitions.
    m_CurrentTime = time;
    static_cast<void>(ModuleBase::Update(time));
    if (IsActivated())
    {
        // The transition advances before the lock is tested, so the lock ends in the same update
        // in which the return finishes.
        m_FOVTransition.Update(time);
        if (m_DoUnlockFOV && !m_FOVTransition.IsTransitioning())
            m_FovLocked = m_DoUnlockFOV = false;
        m_ScaleFOVTransition.Update(time);
        m_State.m_Fov = GetCurrentFOV();
        m_FocusDistanceTransition.Update(time);
        m_FocusRangeTransition.Update(time);
    }
    return 0;
}

bool ModuleCamera::HandleMessage(const Message& message, u32 sender)
{
    (void)sender;
    switch (message.GetId())
    {
    case KilnorMessage::MESSAGE_CAMERA_SWITCHTO:
        DoSetAsCurrentCam();
        return true;
    case KilnorMessage::MESSAGE_CAMERA_ZOOM:
    case KilnorMessage::MESSAGE_CAMERA_LOCK_FOV:
    case KilnorMessage::MESSAGE_CAMERA_SETFOCUSDISTANCE:
    case KilnorMessage::MESSAGE_CAMERA_SETFOCUSRANGE:
    {
        // These four messages share one payload type, a new value with a duration. A missing
        // payload changes nothing and reports the message as not handled.
        const ChangeFloat* change = GetPayload<ChangeFloat>(message);
        if (change == nullptr)
            return false;
        switch (message.GetId())
        {
        case KilnorMessage::MESSAGE_CAMERA_ZOOM:
            SetFOV(change->newVal, change->time);
            break;
        case KilnorMessage::MESSAGE_CAMERA_LOCK_FOV:
            LockFOV(change->newVal, change->time);
            break;
        case KilnorMessage::MESSAGE_CAMERA_SETFOCUSDISTANCE:
            SetFocusDistance(change->newVal, change->time);
            break;
        // Only MESSAGE_CAMERA_SETFOCUSRANGE can get here, as the outer cases admit just four ids.
        // A new id added to that group needs its own case, or it would set the focus range.
        default:
            SetFocusRange(change->newVal, change->time);
            break;
        }
        return true;
    }
    case KilnorMessage::MESSAGE_CAMERA_RELEASE_FOV:
    case KilnorMessage::MESSAGE_CAMERA_RELEASEFOCUSDISTANCE:
    case KilnorMessage::MESSAGE_CAMERA_RELEASEFOCUSRANGE:
    {
        const s32* msecs = GetPayload<s32>(message);
        if (msecs == nullptr)
            return false;
        if (message.GetId() == KilnorMessage::MESSAGE_CAMERA_RELEASE_FOV)
            ReleaseFOV(*msecs);
        else if (message.GetId() == KilnorMessage::MESSAGE_CAMERA_RELEASEFOCUSDISTANCE)
            ReleaseFocusDistance(*msecs);
        else
            ReleaseFocusRange(*msecs);
        return true;
    }
    case KilnorMessage::MESSAGE_CAMERA_SETNEARPLANE:
    case KilnorMessage::MESSAGE_CAMERA_SETFARPLANE:
    case KilnorMessage::MESSAGE_CAMERA_SETBLURFACTOR:
    {
        const f32* value = GetPayload<f32>(message);
        if (value == nullptr)
            return false;
        f32& field = message.GetId() == KilnorMessage::MESSAGE_CAMERA_SETNEARPLANE  ? m_NearPlane
                     : message.GetId() == KilnorMessage::MESSAGE_CAMERA_SETFARPLANE ? m_FarPlane
                                                                                    : m_BlurFactor;
        // Takes effect without a transition; the clip planes reach the shot state when it is next
        // filled in.
        field = *value;
        return true;
    }
    default:
        return false;
    }
}

void ModuleCamera::DoSetAsCurrentCam()
{
    // Copied here because MESSAGE_CAMERA_SWITCHTO can make the shot current without activating the
    // module, and UpdateShotState refreshes the planes only while activated.
    m_State.m_NearClipDistance = m_NearPlane;
    m_State.m_FarClipDistance = m_FarPlane;
    // A shot that is on stays registered; one that is not registers again.
    if (!IsOn())
        Init(m_Entity.GetName().c_str(), true);
    SetOn(true);
    SetOnTime(cTime());
    if (CameraManager* cameras = CameraManager::GetSingleton())
        cameras->GetDirector().m_pCurrentShot = this;
    sm_ActiveCamera = m_Entity.GetId();
}

void ModuleCamera::DoResignFromCurrentCam()
{
    // sm_ActiveCamera is not reset here: it names the camera made current last, not one that is
    // still on.
    SetOn(false);
    DeInit();
}

void ModuleCamera::Activate(bool deactivateOthers)
{
    // The shot is already current when the broadcast goes out, so receivers that look at
    // sm_ActiveCamera find the same id as in the payload.
    DoSetAsCurrentCam();
    ModuleBase::Activate(deactivateOthers);
    if (ManagerEntity* manager = ManagerEntity::GetSingleton())
        (void)manager->BroadcastMessage(
            MessageGeneric<u32, KilnorMessage::MESSAGE_CAMERA_ACTIVATE>(m_Entity.GetId()), m_Entity.GetId());
}

void ModuleCamera::Deactivate()
{
    DoResignFromCurrentCam();
    ModuleBase::Deactivate();
}

void ModuleCamera::LoadPostProcess()
{
    // Relies on the ids between these two being consecutive. A message handled above whose id lies
    // outside the range needs its own registration, as MESSAGE_CAMERA_SWITCHTO has.
    for (s32 id = KilnorMessage::MESSAGE_CAMERA_ZOOM; id <= KilnorMessage::MESSAGE_CAMERA_SETBLURFACTOR; ++id)
        m_Entity.DoRegisterForMessage(id, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_CAMERA_SWITCHTO, this);
    if (m_Entity.IsInWorld())
        Activate(false);
}

bool ModuleCamera::IsCurrentCam() const
{
    CameraManager* cameras = CameraManager::GetSingleton();
    return cameras != nullptr && cameras->GetDirector().m_pCurrentShot == this;
}

CameraShotState& ModuleCamera::UpdateShotState()
{
    // While not activated, the last state is returned unchanged, so the view stops following the
    // entity.
    if (!IsActivated())
        return m_State;
    // Computed again because a setter with no duration may have changed it since the last Update.
    // With 60 and a scale of 0.5 the state gets 30.
    m_State.m_Fov = GetCurrentFOV();
    m_State.m_UseViewMatrix = true;
    m_State.m_ViewMatrix = m_Entity.GetWorldMatrix();
    const cVector& at = m_Entity.GetPosition();
    m_State.m_Position = cVector(at.x, at.y, at.z, 1.0f);
    m_State.m_StreamingPosition = m_State.m_Position;
    // The target is kept as an id and looked up on each call, so an entity that has gone gives
    // null instead of a stale pointer; the target position then becomes the origin.
    const Entity* target = m_TargetEntity != kNoEntity ? FindEntity(m_TargetEntity) : nullptr;
    if (m_TargetEntity == kNoEntity || !Data().AllowStreamAtTarget)
        m_State.m_UseStreamingPosition = true;
    else
    {
        m_State.m_UseStreamingPosition = false;
        m_State.m_TargetPosition =
            target != nullptr ? target->GetPosition() : cVector(0.0f, 0.0f, 0.0f, 0.0f);
    }
    m_State.m_NearClipDistance = m_NearPlane;
    m_State.m_FarClipDistance = m_FarPlane;
    return m_State;
}

bool ModuleCamera::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                        s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleCameraGet");
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
    // Ids 0 to 2 read the camera's live values and 3 to 6 the blueprint's, so id 3 gives the
    // blueprint's field of view even in the middle of a zoom.
    const BlueprintModuleCamera& b = Data();
    switch (variableEnumAttributeId)
    {
    case 0:
        kilnishParam = FloatBits(m_NearPlane);
        return true;
    case 1:
        kilnishParam = FloatBits(m_FarPlane);
        return true;
    case 2:
        kilnishParam = FloatBits(m_BlurFactor);
        return true;
    case 3:
        kilnishParam = FloatBits(b.FOV);
        return true;
    case 4:
        kilnishParam = b.AllowStreamAtTarget ? 1 : 0;
        return true;
    case 5:
        kilnishParam = FloatBits(b.FocusDistance);
        return true;
    case 6:
        kilnishParam = FloatBits(b.FocusRange);
        return true;
    default:
        return false;
    }
}

bool ModuleCamera::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                        s32 kilnishParam)
{
    static const u32 kSet = ELFHASH::BuildHash("ModuleCameraSet");
    if (!IsTable(variableEnumTypeHash, kSet))
        return ModuleBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
    // Ids match the first three of GetKilnishModuleData. The blueprint values can't be written
    // here, so ids from 3 up return false.
    switch (variableEnumAttributeId)
    {
    case 0:
        m_NearPlane = BitsFloat(kilnishParam);
        return true;
    case 1:
        m_FarPlane = BitsFloat(kilnishParam);
        return true;
    case 2:
        m_BlurFactor = BitsFloat(kilnishParam);
        return true;
    default:
        return false;
    }
}

} // namespace Entities
