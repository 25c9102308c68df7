// Locomotor post-processes and containment.
#include "script/Intrinsic/ActionIntrinsics.h"
#include "script/Intrinsic/ActionModuleViews.h"
#include "script/Intrinsic/IntrinsicArgs.h"

namespace Script
{

using namespace Args;
namespace KindOf = Entities::KindOf;
namespace Msg = Entities::KilnorMessage;

namespace
{

// Shared by the orient intrinsics below. The send result is dropped, so they answer 1 whether or
// not the target took the message.
void SendOrient(u32 target, u32 entity, u32 msecs)
{
    Entities::CameraEntityData data;
    data.entityId = entity;
    data.msecs = msecs;
    SendData<Msg::MESSAGE_ORIENT_TO_TARGET>(target, data);
}

// Slot layout shared by both boil changes: 0 is the target, 1 the axis as a raw enum number (not
// range-checked here), 2 the value. N picks which boil setting the same payload changes.
template <s32 N> s32 SendBoil(RegisterSlot** args)
{
    Entities::ChangeBoilData data;
    data.axis = static_cast<Entities::AxisType>(Int(args, 1));
    data.val = Float(args, 2);
    return Answer(SendData<N>(Id(args, 0), data));
}

// The DPD resets also come through here with a value of 0.0f, so set and reset differ by message
// id and not by payload type.
template <s32 N> s32 SendFloatOverTime(u32 target, f32 value, s32 msecs)
{
    Entities::ChangeFloat data;
    data.newVal = value;
    data.time = msecs;
    return Answer(SendData<N>(target, data));
}

void SendContain(u32 container, u32 contained, const cVector& offset)
{
    Entities::ContainOffsetData data;
    data.offset = offset;
    data.entityId = contained;
    SendData<Msg::MESSAGE_CONTAIN_ENTITY>(container, data);
}

// Slot 1 names the kind of post-process, so one pair of intrinsics serves each kind a script can
// name. Slot 2 is handed to TurnOn or TurnOff unchanged. The answer is 0 when the entity has no
// such module.
s32 TurnPostProcess(RegisterSlot** args, bool on)
{
    auto* post = FirstOfType<ILocomotorPostProcessView>(EntityArg(args, 0), Kind(args, 1));
    if (post == nullptr)
        return 0;
    if (on)
        post->TurnOn(Int(args, 2));
    else
        post->TurnOff(Int(args, 2));
    return 1;
}

} // namespace

s32 LocoPostProcessOrientChangeTarget(RegisterSlot** args)
{
    SendOrient(Id(args, 0), Id(args, 1), Id(args, 2));
    return 1;
}

// Release is the same message as a change of target, with kNoEntity as the target. With no target
// argument the time moves down to slot 1, where ChangeTarget has it in slot 2.
s32 LocoPostProcessOrientReleaseTarget(RegisterSlot** args)
{
    SendOrient(Id(args, 0), Entities::kNoEntity, Id(args, 1));
    return 1;
}

s32 LocoPostProcessOrientChangeTargetWithOffset(RegisterSlot** args)
{
    // The vector fills slots 2 to 4, which puts the time in slot 5. The target goes out before the
    // offset, and the time travels with the target message; the offset message carries 0 msecs.
    SendOrient(Id(args, 0), Id(args, 1), Id(args, 5));
    Entities::CameraOffsetData data;
    data.offset = Vector(args, 2);
    data.distance = 0.0f;
    data.msecs = 0;
    data.rotType = Entities::ROTATE_LONGEST;
    SendData<Msg::MESSAGE_ORIENT_OFFSET>(Id(args, 0), data);
    return 1;
}

s32 LocoPostProBoilChangeRadius(RegisterSlot** args)
{
    return SendBoil<Msg::MESSAGE_LOCO_POSTPRO_BOILCHANGERADIUS>(args);
}

s32 LocoPostProBoilChangeSeconds(RegisterSlot** args)
{
    return SendBoil<Msg::MESSAGE_LOCO_POSTPRO_BOILCHANGESECONDS>(args);
}

// Calls the module directly instead of sending a message, so unlike the two boil changes above it
// can answer 0 for a missing boil module before anything is done.
s32 LocoPostProBoilCycleRandomness(RegisterSlot** args)
{
    auto* boil =
        FirstOfType<ILocomotorPostProcessView>(EntityArg(args, 0), KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_BOIL);
    if (boil == nullptr)
        return 0;
    boil->SetCycleRandomness(Float(args, 1));
    return 1;
}

s32 LocoPostProTurnOn(RegisterSlot** args)
{
    return TurnPostProcess(args, true);
}

s32 LocoPostProTurnOff(RegisterSlot** args)
{
    return TurnPostProcess(args, false);
}

s32 LocoPostProDPDSetMaxYaw(RegisterSlot** args)
{
    return SendFloatOverTime<Msg::MESSAGE_LOCO_POSTPRO_DPD_YAW>(Id(args, 0), Float(args, 1), Int(args, 2));
}

s32 LocoPostProDPDResetYaw(RegisterSlot** args)
{
    return SendFloatOverTime<Msg::MESSAGE_LOCO_POSTPRO_DPD_YAW_RESET>(Id(args, 0), 0.0f, Int(args, 1));
}

s32 LocoPostProDPDSetMaxPitch(RegisterSlot** args)
{
    return SendFloatOverTime<Msg::MESSAGE_LOCO_POSTPRO_DPD_PITCH>(Id(args, 0), Float(args, 1), Int(args, 2));
}

s32 LocoPostProDPDResetPitch(RegisterSlot** args)
{
    return SendFloatOverTime<Msg::MESSAGE_LOCO_POSTPRO_DPD_PITCH_RESET>(Id(args, 0), 0.0f, Int(args, 1));
}

// Speed has no time argument: the payload is the bare float, not the ChangeFloat used for yaw and
// pitch.
s32 LocoPostProDPDSetMaxSpeed(RegisterSlot** args)
{
    return Answer(SendData<Msg::MESSAGE_LOCO_POSTPRO_DPD_SPEED_SET>(Id(args, 0), Float(args, 1)));
}

s32 LocoPostProDPDResetSpeed(RegisterSlot** args)
{
    return Answer(SendNoData<Msg::MESSAGE_LOCO_POSTPRO_DPD_SPEED_RESET>(Id(args, 0)));
}

// The offset in slots 2 to 4 is passed on as given, and neither id is looked up here. The two
// variants below resolve both entities first and answer 0 if one is missing.
s32 ContainEntity(RegisterSlot** args)
{
    SendContain(Id(args, 0), Id(args, 1), Vector(args, 2));
    return 1;
}

s32 ContainEntityWithContainerOrientation(RegisterSlot** args)
{
    const Entity* container = EntityArg(args, 0);
    Entity* contained = EntityArg(args, 1);
    if (container == nullptr || contained == nullptr)
        return 0;
    // Must be a copy taken before the matrix is replaced: the container's world matrix brings its
    // translation along, and the contained entity would otherwise jump to the container's
    // position. Writing the position back leaves just the orientation taken over.
    const cVector position = contained->GetPosition();
    contained->SetWorldMatrix(container->GetWorldMatrix(), nullptr, true);
    contained->SetPosition(position, nullptr, true);
    SendContain(Id(args, 0), Id(args, 1), Vector(args, 2));
    return 1;
}

s32 ContainEntityRelative(RegisterSlot** args)
{
    const Entity* container = EntityArg(args, 0);
    const Entity* contained = EntityArg(args, 1);
    if (container == nullptr || contained == nullptr)
        return 0;
    // Multiplying by the inverse of the container's matrix expresses the contained entity in the
    // container's space, and the wa row of the result is the offset that keeps it where it stands.
    // With an unrotated container at (10, 0, 0) and the entity at (12, 0, 0) the offset is (2, 0,
    // 0).
    const cMatrix relative = contained->GetWorldMatrix() * container->GetWorldMatrix().Invert4x4();
    SendContain(Id(args, 0), Id(args, 1), relative.wa);
    return 1;
}

// The container must have an active animate module, since the bone name in slot 2 is turned into
// an id here and the message carries the id. The contained entity in slot 1 is not looked up.
s32 ContainEntityAtBone(RegisterSlot** args)
{
    const auto* animate = Active<IAnimateView>(EntityArg(args, 0), KindOf::KINDOF_ANIMATE);
    if (animate == nullptr)
        return 0;
    Entities::ContainAtBoneData data;
    data.boneId = animate->GetBoneIdFromName(Text(args, 2));
    data.entityId = Id(args, 1);
    SendData<Msg::MESSAGE_CONTAIN_ATBONE_ENTITY>(Id(args, 0), data);
    return 1;
}

s32 ContainRelease(RegisterSlot** args)
{
    SendNoData<Msg::MESSAGE_CONTAIN_RELEASE>(Id(args, 0));
    return 1;
}

s32 ContainReleaseEntity(RegisterSlot** args)
{
    SendData<Msg::MESSAGE_CONTAIN_RELEASE_ENTITY>(Id(args, 0), Id(args, 1));
    return 1;
}

s32 DestroyContainedEntities(RegisterSlot** args)
{
    SendNoData<Msg::MESSAGE_DESTROY_CONTAINED_ENTITIES>(Id(args, 0));
    return 1;
}

// The script names the contained entity and the container is found from it. Answers 0 if the
// entity is missing or not contained, or if its container is gone or has no active contain module.
s32 ReleaseMeFromContainer(RegisterSlot** args)
{
    const Entity* entity = EntityArg(args, 0);
    if (entity == nullptr || entity->GetIsContained() == Entities::NOT_CONTAINED)
        return 0;
    auto* contain = Active<IContainGenericView>(FindEntity(entity->GetContainerId()), KindOf::KINDOF_CONTAIN);
    if (contain == nullptr)
        return 0;
    contain->OnReleaseFromContainer(entity->GetId());
    return 1;
}

s32 GetFirstContainedEntityWithKindOf(RegisterSlot** args)
{
    const auto* contain = Active<IContainGenericView>(EntityArg(args, 0), KindOf::KINDOF_CONTAIN);
    if (contain == nullptr)
        return 0;
    u32 found = Entities::kNoEntity;
    // The test on found ends the loop at the first match, so container order decides between
    // several candidates. Ids that no longer resolve to an entity are skipped. If ids 4, 7 and 9
    // are held and 7 and 9 both match, 7 is the result.
    for (u32 i = 0; i < contain->GetNumberContainedEntites() && found == Entities::kNoEntity; ++i)
    {
        const u32 id = contain->GetContainedEntityID(i);
        const Entity* candidate = FindEntity(id);
        if (candidate != nullptr && candidate->IsKindOf(Kind(args, 1)))
            found = id;
    }
    // Slot 2 is left as it was when nothing matches, so a script has to look at the answer before
    // using it.
    if (found == Entities::kNoEntity)
        return 0;
    SetInt(args, 2, static_cast<s32>(found));
    return 1;
}

s32 SetUseContainOffsetLock(RegisterSlot** args)
{
    auto* loco = Active<ILocomotorGenericView>(EntityArg(args, 0), KindOf::KINDOF_LOCOMOTOR);
    if (loco == nullptr)
        return 0;
    loco->SetUseContainOffsetLockFlag(Bool(args, 1));
    return 1;
}

} // namespace Script
