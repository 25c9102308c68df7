#include "entities/modules/Camera/ModuleCamera.h"

#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "entities/MessagePayloads.h"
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
    return kCameraTypes;
}

KILNOR_MODULE_FACTORY(BlueprintModuleCamera, ModuleCamera)

u32 ModuleCamera::sm_ActiveCamera = kNoEntity;

ModuleCamera::ModuleCamera(BlueprintModuleCamera* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity), m_SavedFov(blueprint->FOV), m_NearPlane(blueprint->NearPlane),
      m_FarPlane(blueprint->FarPlane), m_BlurFactor(blueprint->BlurFactor)
{
    m_FOVTransition.StartTransition(cTime(), 0, blueprint->FOV, blueprint->FOV);
    m_FOVTransition.Update(cTime());
    m_State.m_Fov = blueprint->FOV;
}

void ModuleCamera::SetFOV(f32 fov, s32 msecs)
{
    m_FOVTransition.StartTransition(m_CurrentTime, msecs, GetCurrentFOV(), fov);
    if (msecs <= 0)
        m_FOVTransition.Update(m_CurrentTime);
}

void ModuleCamera::RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel)
{
    sleepFrames = 0;
    channel = UpdateChannelId::CHANNEL_UPDATE_POSTCONTAIN;
}

s32 ModuleCamera::Update(const cTime& time)
{
    m_CurrentTime = time;
    static_cast<void>(ModuleBase::Update(time));
    if (IsActivated())
    {
        m_FOVTransition.Update(time);
        m_State.m_Fov = GetCurrentFOV();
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
    {
        const ChangeFloat* zoom = GetPayload<ChangeFloat>(message);
        if (zoom == nullptr)
            return false;
        SetFOV(zoom->newVal, zoom->time);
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
        field = *value;
        return true;
    }
    default:
        return false;
    }
}

void ModuleCamera::DoSetAsCurrentCam()
{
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
    SetOn(false);
    DeInit();
}

void ModuleCamera::Activate(bool deactivateOthers)
{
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
    for (s32 id : {KilnorMessage::MESSAGE_CAMERA_SWITCHTO, KilnorMessage::MESSAGE_CAMERA_ZOOM,
                   KilnorMessage::MESSAGE_CAMERA_SETNEARPLANE, KilnorMessage::MESSAGE_CAMERA_SETFARPLANE,
                   KilnorMessage::MESSAGE_CAMERA_SETBLURFACTOR})
        m_Entity.DoRegisterForMessage(id, this);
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
    if (!IsActivated())
        return m_State;
    m_State.m_Fov = GetCurrentFOV();
    m_State.m_UseViewMatrix = true;
    m_State.m_ViewMatrix = m_Entity.GetWorldMatrix();
    const cVector& at = m_Entity.GetPosition();
    m_State.m_Position = cVector(at.x, at.y, at.z, 1.0f);
    m_State.m_StreamingPosition = m_State.m_Position;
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

} // namespace Entities
