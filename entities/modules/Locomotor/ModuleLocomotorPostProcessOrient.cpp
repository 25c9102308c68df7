// The orientation kinds and the ride of the movement post-processes.
#include <cmath>

#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "entities/MessagePayloads.h"
#include "entities/modules/Locomotor/LocomotorSupport.h"
#include "entities/modules/Locomotor/ModuleLocomotorGeneric.h"
#include "entities/modules/Locomotor/ModuleLocomotorPostProcessKinds.h"
#include "entities/modules/ModuleSupport.h"

namespace Entities
{

// Turns an entity's world matrix towards a target entity, or carries it along with a vehicle.
// Messages registered in LoadPostProcess set the state: which target to face and since when, or
// which vehicle to follow and where it stood at that moment. OnPostProcess reads that state on
// each update and rewrites the matrix it is given. The two orientation kinds each work out a
// facing of their own and hand it to FaceTowards, which blends it by the progress of the target
// change and then by strength. Targets and vehicles are held by id and looked up again on each
// update, so one that has gone is noticed.
KILNOR_MODULE_FACTORY(BlueprintModuleLocomotorPostProcessOrient, ModuleLocomotorPostProcessOrient)
KILNOR_MODULE_FACTORY(BlueprintModuleLocomotorPostProcessOrientGround, ModuleLocomotorPostProcessOrientGround)
KILNOR_MODULE_FACTORY(BlueprintModuleLocomotorPostProcessRide, ModuleLocomotorPostProcessRide)

namespace
{

cQuat RotationOf(const cMatrix& m)
{
    cQuat q;
    q.FromMatrix(m);
    return q;
}

cQuat Slerp(const cQuat& a, const cQuat& b, f32 t)
{
    cQuat q;
    q.Slerp(a, b, t);
    return q;
}

// The rotation of the facing from eye to target, or fallback where the two
// points leave no facing.
cQuat FacingRotation(const cVector& eye, const cVector& target, const cQuat& fallback)
{
    cMatrix facing;
    return SafeLookAt(eye, target, VectorYAxis, facing) ? RotationOf(facing) : fallback;
}

// Builds a new matrix from the rotation and position alone; nothing else of an earlier matrix
// carries over.
cMatrix WithRotation(const cQuat& q, const cVector& position)
{
    cMatrix m;
    q.ToMatrix(m);
    m.SetTrans(position);
    return m;
}

// What an orientation kind found this update.
struct Facing
{
    cQuat own;     // the locomotor's
    cQuat towards; // the target's (own without a usable target)
    bool usable;   // a target (or the point a vanished one left)
    f32 t;         // the change of target's progress
    f32 f;         // the kind's strength
    bool slerpAlways;
};

// Without a usable target once the change is over the matrix keeps its own
// facing; else the facing goes from the start towards the target by the
// change's progress (the ends taken as they are, unless slerpAlways), then
// by the strength from the locomotor's own.
void FaceTowards(cMatrix& world, const Facing& facing, cQuat& current, cQuat& start, bool& startSet)
{
    // With no target but a change still running, towards equals own, so the code below turns the
    // entity back to its own facing. Only when that is over is the matrix left untouched.
    // Recording own as current lets a later change start from what is shown.
    if (!facing.usable && facing.t >= 1.0f)
    {
        current = facing.own;
        return;
    }
    // The first blend has no earlier result to start from, so it takes the locomotor's facing in
    // place of the identity the members begin with.
    if (!startSet)
    {
        start = facing.own;
        startSet = true;
    }
    // OrientGround sets slerpAlways and Orient does not. Progress above 1 is held at 1 so the
    // blend cannot overshoot the target.
    if (facing.slerpAlways)
        current = Slerp(start, facing.towards, facing.t >= 1.0f ? 1.0f : facing.t);
    else if (facing.t >= 1.0f)
        current = facing.towards;
    else if (facing.t <= 0.0001f)
        current = start;
    else
        current = Slerp(start, facing.towards, facing.t);
    // Both blends multiply up: with start equal to own, a progress of 0.5 and a strength of 0.5
    // turn the entity a quarter of the way. The weakened result is what stays in current, so the
    // next change of target starts from the facing that was shown, without a jump.
    if (facing.f < 1.0f)
        current = Slerp(facing.own, current, facing.f);
    world = WithRotation(current, world.wa);
}

// The zero vector doubles as the mark for no remembered target point, so the exact origin counts
// as none.
bool NoneOrZero(const cVector& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

} // namespace

// ---- orient

ModuleLocomotorPostProcessOrient::ModuleLocomotorPostProcessOrient(
    BlueprintModuleLocomotorPostProcessOrient* b, Entity& entity)
    : ModuleLocomotorPostProcessBase(b, entity), m_Now(0u), m_Target(b->m_Target),
      m_TargetOffset(b->m_TargetOffset)
{
    // The change counts as finished from the start, so a target set in the blueprint is faced by
    // strength alone, with no blend from a start rotation.
    SetTransitionValue(m_TargetTransition, 1.0f);
}

void ModuleLocomotorPostProcessOrient::LoadPostProcess()
{
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_ORIENT_TO_TARGET, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_ORIENT_OFFSET, this);
}

bool ModuleLocomotorPostProcessOrient::HandleMessage(const Message& message, u32)
{
    if (message.GetId() == KilnorMessage::MESSAGE_ORIENT_TO_TARGET)
    {
        if (const auto* data = GetPayload<CameraEntityData>(message))
            ChangeTarget(data->entityId, data->msecs);
    }
    else if (message.GetId() == KilnorMessage::MESSAGE_ORIENT_OFFSET)
    {
        // A new offset takes effect on the next update without a blend of its own.
        if (const auto* data = GetPayload<CameraOffsetData>(message))
            m_TargetOffset = data->offset;
    }
    return false;
}

void ModuleLocomotorPostProcessOrient::ChangeTarget(u32 id, u32 msecs)
{
    // The start must be the facing last shown, taken before the transition restarts at 0. Passing
    // the same id again also restarts the change, unlike in the ground kind.
    m_StartQuat = m_CurrentQuat;
    m_Target = id;
    // Messages carry no time here, so the change counts from the time of the last OnPostProcess.
    m_TargetTransition.StartTransition(m_Now, static_cast<s32>(msecs), 0.0f, 1.0f);
    // Only a kind that is fully off is switched on, over the same time as the change; one that is
    // partly on keeps its running on/off transition.
    if (m_OnOffTransition.GetCurrentValue() == 0.0f)
        TurnOn(static_cast<s32>(msecs));
    // Forgetting the old point keeps a new target that cannot be found yet from being taken for
    // one that has just vanished.
    m_LastTarget.Set(0.0f, 0.0f, 0.0f, 0.0f);
}

void ModuleLocomotorPostProcessOrient::ChangeTarget(Entity* entity)
{
    // Without milliseconds the change has no duration; null means no target, which gives the
    // facing back to the locomotor.
    ChangeTarget(entity != nullptr ? entity->GetId() : kNoEntity, 0);
}

void ModuleLocomotorPostProcessOrient::OnPostProcess(cMatrix& world, const cTime& now)
{
    ModuleLocomotorPostProcessBase::OnPostProcess(world, now);
    // Taken even while switched off, because ChangeTarget may be called then and needs a recent
    // time to start from.
    m_Now = now;
    if (IsActivated())
        m_TargetTransition.Update(now);
    const f32 f = GetOnFactor();
    // Written as a negated comparison so that a NaN strength also leaves the matrix alone.
    if (!IsActivated() || !(f > 0.0001f))
        return;
    // Read before the target lookup, which may restart the transition. On the update where a
    // target vanishes, the old progress still applies, and the turn back begins on the next one.
    const f32 t = m_TargetTransition.GetCurrentValue();
    const cVector p = world.wa;
    const cQuat own = RotationOf(world);
    cQuat towards = own;
    bool usable = false;
    // An id that finds no entity and has no remembered point stays set with usable false, so the
    // target is picked up as soon as it exists.
    if (m_Target != kNoEntity)
    {
        if (const Entity* target = FindEntity(m_Target))
        {
            // The offset is turned and moved with the target. Taking one coordinate from the
            // entity then removes that part of the direction: with type 2, an entity at (0, 2, 0)
            // and a point at (4, 5, 3) give (4, 2, 3), a level facing.
            cVector point = target->GetWorldMatrix().Apply(m_TargetOffset);
            const auto& b = *static_cast<const BlueprintModuleLocomotorPostProcessOrient*>(m_pBlueprint);
            if (b.m_OrientType == 1)
                point.z = p.z;
            else if (b.m_OrientType == 2)
                point.y = p.y;
            else if (b.m_OrientType == 3)
                point.x = p.x;
            m_LastTarget = point;
            towards = FacingRotation(p, point, own);
            usable = true;
        }
        else if (!NoneOrZero(m_LastTarget))
        {
            // The target has gone: turn back from where it was.
            towards = FacingRotation(p, m_LastTarget, own);
            usable = true;
            // Must come after the facing is worked out, since ChangeTarget clears m_LastTarget. It
            // also sets the target to none, so this branch runs once per vanished target.
            ChangeTarget(
                kNoEntity,
                static_cast<u32>(static_cast<const BlueprintModuleLocomotorPostProcessOrient*>(m_pBlueprint)
                                     ->m_DefaultTransitionTime));
        }
    }
    FaceTowards(world, {own, towards, usable, t, f, false}, m_CurrentQuat, m_StartQuat, m_StartQuatSet);
}

bool ModuleLocomotorPostProcessOrient::GetKilnishModuleData(s32 variableEnumTypeHash,
                                                            s32 variableEnumAttributeId, s32& kilnishParam)
{
    // The hash is built once, on the first call. Ids of another table go to the base, while an
    // unknown id within this table answers false and leaves kilnishParam as it was.
    static const u32 kGet = ELFHASH::BuildHash("ModuleLocomotorPostProcessOrientGet");
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleLocomotorPostProcessBase::GetKilnishModuleData(variableEnumTypeHash,
                                                                    variableEnumAttributeId, kilnishParam);
    const auto& b = *static_cast<const BlueprintModuleLocomotorPostProcessOrient*>(m_pBlueprint);
    switch (variableEnumAttributeId)
    {
    case 0:
        kilnishParam = static_cast<s32>(m_Target);
        return true;
    case 2:
        kilnishParam = static_cast<s32>(b.m_OrientType);
        return true;
    case 3:
        kilnishParam = b.m_DefaultTransitionTime;
        return true;
    default:
        return false;
    }
}

bool ModuleLocomotorPostProcessOrient::SetKilnishModuleData(s32 variableEnumTypeHash,
                                                            s32 variableEnumAttributeId, s32 kilnishParam)
{
    static const u32 kSet = ELFHASH::BuildHash("ModuleLocomotorPostProcessOrientSet");
    if (!IsTable(variableEnumTypeHash, kSet))
        return ModuleLocomotorPostProcessBase::SetKilnishModuleData(variableEnumTypeHash,
                                                                    variableEnumAttributeId, kilnishParam);
    if (variableEnumAttributeId != 0)
        return false;
    // Writes the id alone: no change is started and the kind is not switched on. With the last
    // change finished, the facing goes to the new target at once.
    m_Target = static_cast<u32>(kilnishParam);
    return true;
}

// ---- orient on the ground

ModuleLocomotorPostProcessOrientGround::ModuleLocomotorPostProcessOrientGround(
    BlueprintModuleLocomotorPostProcessOrientGround* b, Entity& entity)
    : ModuleLocomotorPostProcessBase(b, entity), m_Now(0u), m_Target(b->m_Target)
{
    SetTransitionValue(m_TargetTransition, 1.0f);
}

void ModuleLocomotorPostProcessOrientGround::LoadPostProcess()
{
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_ORIENT_TO_TARGET, this);
}

bool ModuleLocomotorPostProcessOrientGround::HandleMessage(const Message& message, u32)
{
    if (message.GetId() == KilnorMessage::MESSAGE_ORIENT_TO_TARGET)
    {
        if (const auto* data = GetPayload<CameraEntityData>(message))
            ChangeTarget(data->entityId, data->msecs);
    }
    return false;
}

void ModuleLocomotorPostProcessOrientGround::ChangeTarget(u32 id, u32 msecs)
{
    // Repeating the current target must not restart a change that is running or done.
    if (id == m_Target)
        return;
    m_StartQuat = m_CurrentQuat;
    m_Target = id;
    m_TargetTransition.StartTransition(m_Now, static_cast<s32>(msecs), 0.0f, 1.0f);
    if (m_OnOffTransition.GetCurrentValue() == 0.0f)
        TurnOn(static_cast<s32>(msecs));
}

// Builds the axes by cross products. With the normal (0, 1, 0) and a target 4 up and 3 along z,
// the direction is (0, 0.8, 0.6), x becomes (1, 0, 0) and z becomes (0, 0, 1): the height drops
// out and the entity stays upright.
bool ModuleLocomotorPostProcessOrientGround::GroundOrientatedLookAt(const cVector& eye, const cVector& target,
                                                                    cMatrix& out) const
{
    const cVector f = (target - eye).NormalisedOrZero();
    const cVector x = (m_GroundNormal * f).NormalisedOrZero();
    // x is zero when the target is at the eye or straight along the normal; the negated test also
    // catches NaN.
    if (!(x % x > 0.0f) || !x.IsFinite())
        return false;
    out.xa = x;
    out.ya = m_GroundNormal;
    out.za = x * m_GroundNormal;
    out.xa.w = out.ya.w = out.za.w = 0.0f;
    out.wa.Set(0.0f, 0.0f, 0.0f, 1.0f);
    return true;
}

void ModuleLocomotorPostProcessOrientGround::OnPostProcess(cMatrix& world, const cTime& now)
{
    ModuleLocomotorPostProcessBase::OnPostProcess(world, now);
    m_Now = now;
    if (IsActivated())
        m_TargetTransition.Update(now);
    // Only the on/off switch reaches this kind, not the force-on one.
    const f32 f = m_OnOffTransition.GetCurrentValue();
    if (!IsActivated() || !(f > 0.0001f))
        return;
    const f32 t = m_TargetTransition.GetCurrentValue();
    const cVector p = world.wa;
    const cQuat own = RotationOf(world);
    cQuat towards = own;
    bool usable = false;
    if (m_Target != kNoEntity)
    {
        if (const Entity* target = FindEntity(m_Target))
        {
            m_LastTarget = target->GetPosition();
            usable = true;
        }
        else if (!NoneOrZero(m_LastTarget))
        {
            // The target has gone: turn back from where it was.
            usable = true;
            // This ChangeTarget leaves m_LastTarget as it is, and the look-at below still needs it
            // for this update.
            ChangeTarget(kNoEntity,
                         static_cast<u32>(
                             static_cast<const BlueprintModuleLocomotorPostProcessOrientGround*>(m_pBlueprint)
                                 ->m_DefaultTransitionTime));
        }
    }
    cMatrix facing;
    // Where no level direction exists, towards stays the locomotor's own facing.
    if (usable && GroundOrientatedLookAt(p, m_LastTarget, facing))
        towards = RotationOf(facing);
    FaceTowards(world, {own, towards, usable, t, f, true}, m_CurrentQuat, m_StartQuat, m_StartQuatSet);
}

bool ModuleLocomotorPostProcessOrientGround::GetKilnishModuleData(s32 variableEnumTypeHash,
                                                                  s32 variableEnumAttributeId,
                                                                  s32& kilnishParam)
{
    // The attribute ids are this table's own: the orient type is 1 here but 2 in the Orient table.
    static const u32 kGet = ELFHASH::BuildHash("ModuleLocomotorPostProcessOrientGroundGet");
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleLocomotorPostProcessBase::GetKilnishModuleData(variableEnumTypeHash,
                                                                    variableEnumAttributeId, kilnishParam);
    const auto& b = *static_cast<const BlueprintModuleLocomotorPostProcessOrientGround*>(m_pBlueprint);
    switch (variableEnumAttributeId)
    {
    case 0:
        kilnishParam = static_cast<s32>(m_Target);
        return true;
    case 1:
        kilnishParam = static_cast<s32>(b.m_OrientType);
        return true;
    case 2:
        kilnishParam = b.m_DefaultTransitionTime;
        return true;
    case 3:
        kilnishParam = b.m_RayCastFrames;
        return true;
    default:
        return false;
    }
}

bool ModuleLocomotorPostProcessOrientGround::SetKilnishModuleData(s32 variableEnumTypeHash,
                                                                  s32 variableEnumAttributeId,
                                                                  s32 kilnishParam)
{
    static const u32 kSet = ELFHASH::BuildHash("ModuleLocomotorPostProcessOrientGroundSet");
    if (!IsTable(variableEnumTypeHash, kSet))
        return ModuleLocomotorPostProcessBase::SetKilnishModuleData(variableEnumTypeHash,
                                                                    variableEnumAttributeId, kilnishParam);
    if (variableEnumAttributeId != 0)
        return false;
    m_Target = static_cast<u32>(kilnishParam);
    return true;
}

// ---- ride

ModuleLocomotorPostProcessRide::ModuleLocomotorPostProcessRide(BlueprintModuleLocomotorPostProcessRide* b,
                                                               Entity& entity)
    : ModuleLocomotorPostProcessBase(b, entity), m_FakeVehicleID(kNoEntity), m_RealVehicleID(kNoEntity)
{
    m_RideMatrix.BuildIdentity();
    m_RelativeMatrix.BuildIdentity();
    // The blueprint names are resolved once, here; without a manager both ids stay none. Knowing
    // the vehicles does not start a ride, which takes StartRiding.
    if (const ManagerEntity* manager = ManagerEntity::GetSingleton())
    {
        m_FakeVehicleID = manager->FindEntityId(b->m_FakeVehicle);
        m_RealVehicleID = manager->FindEntityId(b->m_RealVehicle);
    }
}

void ModuleLocomotorPostProcessRide::LoadPostProcess()
{
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_LOCO_POSTPRO_RIDE_START, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_LOCO_POSTPRO_RIDE_END, this);
}

bool ModuleLocomotorPostProcessRide::HandleMessage(const Message& message, u32)
{
    // A start or end message that arrives while the kind is not activated is dropped, not kept for
    // later.
    if (!IsActivated())
        return false;
    if (message.GetId() == KilnorMessage::MESSAGE_LOCO_POSTPRO_RIDE_START)
    {
        if (const auto* ride = GetPayload<RideData>(message))
            StartRiding(ride->mFakeId, ride->mRealId);
    }
    else if (message.GetId() == KilnorMessage::MESSAGE_LOCO_POSTPRO_RIDE_END)
    {
        StopRiding();
    }
    return false;
}

void ModuleLocomotorPostProcessRide::StartRiding(u32 fakeId, u32 realId)
{
    // Ending the old ride first writes its movement into the locomotor, so the new ride starts
    // from where the entity now is.
    if (m_IsRiding)
        StopRiding();
    if (fakeId == kNoEntity && realId == kNoEntity)
        return;
    m_FakeVehicleID = fakeId;
    m_RealVehicleID = realId;
    // An entity cannot ride itself, as its matrix would then feed back into its own movement.
    const Entity* vehicle = realId != m_Entity.GetId() ? FindEntity(realId) : nullptr;
    // A vehicle whose matrix has no inverse (a scale of zero) cannot carry.
    const cMatrix inverse = vehicle != nullptr ? vehicle->GetWorldMatrix().Invert4x4() : cMatrix();
    if (vehicle == nullptr || inverse.wa.w == 0.0f || !inverse.IsFinite())
    {
        // m_IsRiding is false here, so this only clears the vehicle id and the ride matrix and
        // does not touch the locomotor.
        StopRiding();
        return;
    }
    // Holds the inverse of the vehicle's matrix at the start, so that multiplying by the vehicle's
    // current matrix gives its movement since then, which is none at first.
    m_RideMatrix = inverse;
    m_Entity.AddDependency(realId);
    m_IsRiding = true;
}

void ModuleLocomotorPostProcessRide::StopRiding()
{
    if (m_RealVehicleID == kNoEntity)
        return;
    if (m_IsRiding)
    {
        const Entity* vehicle = FindEntity(m_RealVehicleID);
        auto* locomotor = dynamic_cast<ModuleLocomotorGeneric*>(
            m_Entity.FindModuleOfType(KindOf::KINDOF_LOCOMOTOR, ModuleSearchType::MS_ACTIVE_ONLY, kAnySeed));
        // Applies the same product as OnPostProcess to the locomotor's own matrix, so the entity
        // does not jump back when the ride stops being added. This needs m_RideMatrix before its
        // reset below. If the vehicle or an active locomotor of this type is missing, the ride
        // ends without it.
        if (vehicle != nullptr && locomotor != nullptr)
            locomotor->SetWorldMatrix(locomotor->GetLocomotorWorld() * m_RideMatrix *
                                      vehicle->GetWorldMatrix());
        // Done even when the vehicle has gone, and before the id is cleared, so that each
        // AddDependency is matched.
        m_Entity.RemoveDependency(m_RealVehicleID);
    }
    m_RealVehicleID = kNoEntity;
    m_RideMatrix.BuildIdentity();
    m_IsRiding = false;
}

void ModuleLocomotorPostProcessRide::OnPostProcess(cMatrix& world, const cTime& now)
{
    ModuleLocomotorPostProcessBase::OnPostProcess(world, now);
    if (!IsActivated() || !m_IsRiding)
        return;
    // For a vehicle that went from x = 10 to x = 13 without turning, an entity at x = 12 comes out
    // at 12 - 10 + 13 = 15. The on factor does not scale this. While the vehicle cannot be found
    // the matrix passes unchanged, but the ride stays on.
    if (const Entity* vehicle = FindEntity(m_RealVehicleID))
        world = world * m_RideMatrix * vehicle->GetWorldMatrix();
}

} // namespace Entities
