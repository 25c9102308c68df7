// Cameras, letterbox, fog and camera shakes.
#include <cmath>

#include "script/Intrinsic/ActionIntrinsics.h"
#include "script/Intrinsic/ActionModuleViews.h"
#include "script/Intrinsic/IntrinsicArgs.h"
#include "script/Intrinsic/IntrinsicWorld.h"

namespace Script
{

using namespace Args;
namespace KindOf = Entities::KindOf;
namespace Msg = Entities::KilnorMessage;

namespace
{

// 180 divided by pi, rounded to four places. Camera views report offsets in radians and the
// getters below hand scripts degrees.
constexpr f32 kRadiansToDegrees = 57.2958f;
constexpr s32 kCircularShake = 2;
constexpr s32 kNonCircularShake = 0;

// Shared by attach and target messages; N picks which. The id and the duration travel in one
// payload.
template <s32 N> void SendEntity(u32 camera, u32 entity, u32 msecs)
{
    Entities::CameraEntityData data;
    data.entityId = entity;
    data.msecs = msecs;
    SendData<N>(camera, data);
}

// Angles are forwarded in the units the script supplied, with no conversion here. The rotation
// type is ROTATE_LONGEST for every offset sent through this helper.
template <s32 N> void SendOffset(u32 camera, const cVector& angles, f32 distance, u32 msecs)
{
    Entities::CameraOffsetData data;
    data.offset = angles;
    data.distance = distance;
    data.msecs = msecs;
    data.rotType = Entities::ROTATE_LONGEST;
    SendData<N>(camera, data);
}

template <s32 N> bool SendFloat(u32 target, f32 value, s32 msecs)
{
    Entities::ChangeFloat data;
    data.newVal = value;
    data.time = msecs;
    return SendData<N>(target, data);
}

// The distance between the entities of slots 1 and 2 when both exist, sent
// as a change without time.
template <s32 N> s32 SendDistanceBetween(RegisterSlot** args)
{
    // Either lookup may give null, so both are checked before a position is read.
    const Entity* eye = EntityArg(args, 1);
    const Entity* target = EntityArg(args, 2);
    if (eye != nullptr && target != nullptr)
    {
        // Entities at (0, 0, 0) and (3, 0, 4) give a squared length of 25 and send 5.
        const cVector d = target->GetPosition() - eye->GetPosition();
        SendFloat<N>(Id(args, 0), std::sqrt(d.Dot(d)), 0);
    }
    // Answers 1 even when an entity was missing and nothing was sent.
    return 1;
}

// Natives that send one message to the entity in slot 0 and answer 1, by what
// the message carries. Slot 1 the new value, slot 2 the milliseconds to reach it.
template <s32 N> s32 ChangeFloatNative(RegisterSlot** args)
{
    // The send result is dropped, so the script gets 1 even if no module handled the message.
    SendFloat<N>(Id(args, 0), Float(args, 1), Int(args, 2));
    return 1;
}

// Slot 1 the milliseconds the release takes.
template <s32 N> s32 ReleaseNative(RegisterSlot** args)
{
    SendData<N>(Id(args, 0), Int(args, 1));
    return 1;
}

// Slot 1 the value, taken at once.
template <s32 N> s32 FloatNative(RegisterSlot** args)
{
    // Float gives an f32 payload where ReleaseNative's Int gives an s32. The payload type is part
    // of the MessageGeneric type, so changing the accessor changes which message type is sent.
    SendData<N>(Id(args, 0), Float(args, 1));
    return 1;
}

const ICameraLocomotorView* CameraLocomotor(RegisterSlot** args)
{
    return Active<ICameraLocomotorView>(EntityArg(args, 0), KindOf::KINDOF_LOCOMOTOR_CAMERA);
}

// Slots 0 to 2 hold the direction, slot 3 the length and slot 4 the target flag. Magnitude is
// fixed at 1, and sustain and decay are shares of the length: a length of 2 gives a period of 2, a
// sustain of 0.28 and a decay of 1.14.
s32 TriggerShake(RegisterSlot** args, s32 type)
{
    const f32 length = Float(args, 3);
    GetIntrinsicWorld().TriggerShake(type, length, Vector(args, 0), 1.0f, 0.14f * length, 0.57f * length,
                                     Bool(args, 4));
    return 1;
}

} // namespace

s32 CameraAttachToEntity(RegisterSlot** args)
{
    SendEntity<Msg::MESSAGE_CAMERA_ATTACH>(Id(args, 0), Id(args, 1), Id(args, 2));
    return 1;
}

s32 CameraDetach(RegisterSlot** args)
{
    // Detaching is an attach message naming kNoEntity with 0 milliseconds, so a receiver of the
    // attach message must accept that id.
    SendEntity<Msg::MESSAGE_CAMERA_ATTACH>(Id(args, 0), Entities::kNoEntity, 0);
    return 1;
}

s32 CameraSetTarget(RegisterSlot** args)
{
    SendEntity<Msg::MESSAGE_CAMERA_TARGET>(Id(args, 0), Id(args, 1), Id(args, 2));
    return 1;
}

s32 CameraAttachToEntityWithOffset(RegisterSlot** args)
{
    // Two separate messages, the entity first and then the offset. Both carry the duration from
    // slot 6, so the two changes are given the same time.
    SendEntity<Msg::MESSAGE_CAMERA_ATTACH>(Id(args, 0), Id(args, 1), Id(args, 6));
    SendOffset<Msg::MESSAGE_CAMERA_ATTACH_OFFSET>(Id(args, 0), Vector(args, 2), Float(args, 5), Id(args, 6));
    return 1;
}

s32 CameraSetAttachmentOffset(RegisterSlot** args)
{
    // With no entity argument the angles start at slot 1, which puts the distance in slot 4 and
    // the duration in slot 5, one lower than in CameraAttachToEntityWithOffset.
    SendOffset<Msg::MESSAGE_CAMERA_ATTACH_OFFSET>(Id(args, 0), Vector(args, 1), Float(args, 4), Id(args, 5));
    return 1;
}

s32 CameraSetTargetOffset(RegisterSlot** args)
{
    SendOffset<Msg::MESSAGE_CAMERA_TARGET_OFFSET>(Id(args, 0), Vector(args, 1), Float(args, 4), Id(args, 5));
    return 1;
}

s32 CameraSetTargetWithOffset(RegisterSlot** args)
{
    // Same slot layout as CameraAttachToEntityWithOffset, sent as target messages instead of
    // attach messages.
    SendEntity<Msg::MESSAGE_CAMERA_TARGET>(Id(args, 0), Id(args, 1), Id(args, 6));
    SendOffset<Msg::MESSAGE_CAMERA_TARGET_OFFSET>(Id(args, 0), Vector(args, 2), Float(args, 5), Id(args, 6));
    return 1;
}

s32 CameraSetAttachBone(RegisterSlot** args)
{
    // The payload is the const char* returned by the script host, not a copy of the characters
    // made here.
    SendData<Msg::MESSAGE_CAMERA_ATTACH_BONE>(Id(args, 0), Text(args, 1));
    return 1;
}

s32 CameraSetTargetBone(RegisterSlot** args)
{
    SendData<Msg::MESSAGE_CAMERA_TARGET_BONE>(Id(args, 0), Text(args, 1));
    return 1;
}

s32 CameraZoom(RegisterSlot** args)
{
    return ChangeFloatNative<Msg::MESSAGE_CAMERA_ZOOM>(args);
}

s32 LockZoom(RegisterSlot** args)
{
    return ChangeFloatNative<Msg::MESSAGE_CAMERA_LOCK_FOV>(args);
}

s32 ReleaseZoom(RegisterSlot** args)
{
    return ReleaseNative<Msg::MESSAGE_CAMERA_RELEASE_FOV>(args);
}

s32 SetFocusDistance(RegisterSlot** args)
{
    return ChangeFloatNative<Msg::MESSAGE_CAMERA_SETFOCUSDISTANCE>(args);
}

s32 SetFocusDistanceToEntity(RegisterSlot** args)
{
    // Slot 0 is the camera that receives the value; the distance is measured between slots 1 and
    // 2, so the camera itself need not be either end.
    return SendDistanceBetween<Msg::MESSAGE_CAMERA_SETFOCUSDISTANCE>(args);
}

s32 ReleaseFocusDistance(RegisterSlot** args)
{
    return ReleaseNative<Msg::MESSAGE_CAMERA_RELEASEFOCUSDISTANCE>(args);
}

s32 SetFocusRange(RegisterSlot** args)
{
    return ChangeFloatNative<Msg::MESSAGE_CAMERA_SETFOCUSRANGE>(args);
}

s32 SetFocusRangeToEntity(RegisterSlot** args)
{
    // Sends the same eye-to-target distance as SetFocusDistanceToEntity, but as the focus range.
    return SendDistanceBetween<Msg::MESSAGE_CAMERA_SETFOCUSRANGE>(args);
}

s32 ReleaseFocusRange(RegisterSlot** args)
{
    return ReleaseNative<Msg::MESSAGE_CAMERA_RELEASEFOCUSRANGE>(args);
}

s32 SetNearPlane(RegisterSlot** args)
{
    return FloatNative<Msg::MESSAGE_CAMERA_SETNEARPLANE>(args);
}

s32 SetFarPlane(RegisterSlot** args)
{
    return FloatNative<Msg::MESSAGE_CAMERA_SETFARPLANE>(args);
}

s32 SetBlurFactor(RegisterSlot** args)
{
    return FloatNative<Msg::MESSAGE_CAMERA_SETBLURFACTOR>(args);
}

s32 SwitchToCamera(RegisterSlot** args)
{
    SendNoData<Msg::MESSAGE_CAMERA_SWITCHTO>(Id(args, 0));
    return 1;
}

s32 LetterBoxOn(RegisterSlot** args)
{
    // Unlike the camera sends above, this passes the send result to the script, so 0 means the
    // message was not handled.
    return Answer(SendData<Msg::MESSAGE_LETTERBOX_ON>(Id(args, 0), Int(args, 1)));
}

s32 LetterBoxOff(RegisterSlot** args)
{
    return Answer(SendData<Msg::MESSAGE_LETTERBOX_OFF>(Id(args, 0), Int(args, 1)));
}

s32 SetFogNearPlane(RegisterSlot** args)
{
    // Slot 0 names the entity that receives the fog message; value and duration follow as for
    // zoom.
    return ChangeFloatNative<Msg::MESSAGE_FOG_CHANGE_NEAR>(args);
}

s32 SetFogFarPlane(RegisterSlot** args)
{
    return ChangeFloatNative<Msg::MESSAGE_FOG_CHANGE_FAR>(args);
}

s32 CameraGetTarget(RegisterSlot** args)
{
    // Without an active camera locomotor slot 1 is left as it was and the answer is still 1,
    // whereas CameraGetAttachEntity answers 0 in that case.
    if (const ICameraLocomotorView* camera = CameraLocomotor(args))
        SetInt(args, 1, static_cast<s32>(camera->GetTargetIdentifier()));
    return 1;
}

s32 CameraGetAttachEntity(RegisterSlot** args)
{
    const ICameraLocomotorView* camera = CameraLocomotor(args);
    if (camera == nullptr)
        return 0;
    // Registers hold signed values, so an id keeps its bits but may read as negative: 0xFFFFFFFF
    // is stored as -1, and Id turns it back.
    SetInt(args, 1, static_cast<s32>(camera->GetAttachIdentifier()));
    return 1;
}

s32 CameraGetAttachmentOffsetAngles(RegisterSlot** args)
{
    const ICameraLocomotorView* camera = CameraLocomotor(args);
    if (camera == nullptr)
        return 0;
    // Fills slots 1 to 3 in degrees; an offset of 0.5 radians is written as 28.6479.
    SetVector(args, 1, camera->GetAttachmentOffset() * kRadiansToDegrees);
    return 1;
}

s32 CameraGetAttachmentOffset(RegisterSlot** args)
{
    const ICameraLocomotorView* camera = CameraLocomotor(args);
    if (camera == nullptr)
        return 0;
    SetVector(args, 1, camera->GetAttachmentOffset() * kRadiansToDegrees);
    // The distance is a length, so it goes out without the degree scaling applied to the angles.
    SetFloat(args, 4, camera->GetAttachmentOffsetDistance());
    return 1;
}

s32 GetCurrentActive(RegisterSlot**)
{
    // The return value is the camera id itself, not a success flag, and reads as -1 before any
    // camera became active.
    return static_cast<s32>(GetIntrinsicWorld().GetActiveCamera());
}

s32 GetLookAt(RegisterSlot** args)
{
    // Slot 0 is an output here, not an entity id; the three components fill slots 0 to 2.
    SetVector(args, 0, GetIntrinsicWorld().GetViewMatrix().za);
    return 1;
}

s32 CameraTriggerShake(RegisterSlot** args)
{
    return TriggerShake(args, kCircularShake);
}

s32 NonCircularCameraTriggerShake(RegisterSlot** args)
{
    return TriggerShake(args, kNonCircularShake);
}

s32 Shake(RegisterSlot** args)
{
    const f32 length = Float(args, 0);
    // Slots 1, 3 and 4 are multiples of the length in slot 0: a length of 2 with 0.5, 0.25 and
    // 0.75 gives a period of 1, a sustain of 0.5 and a decay of 1.5. Slot 2 is the magnitude and
    // is not scaled. The direction is fixed along y.
    GetIntrinsicWorld().TriggerShake(kCircularShake, length * Float(args, 1), cVector(0.0f, 1.0f, 0.0f, 0.0f),
                                     Float(args, 2), length * Float(args, 3), length * Float(args, 4),
                                     Bool(args, 5));
    return 1;
}

s32 ResetCameraShake(RegisterSlot**)
{
    GetIntrinsicWorld().ResetShake();
    return 1;
}

} // namespace Script
