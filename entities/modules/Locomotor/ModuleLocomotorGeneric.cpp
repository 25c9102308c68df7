/*
 * Runs an entity's movement step by step. While the module is active, Update calls
 * DoTheLocomotion, which takes either the container's matrix or the outcome of DoUpdateLocomotor;
 * DoLocomotorPostProcessing then carries it through the post-process chain, the lerp, the rigid
 * bodies and the turn toward the velocity. LoadPostProcess has to run before the first step, since
 * it finds the chain and counts the collide modules. Update records time and travel after the
 * step, so the step itself works with the values of the update before. Script access goes by table
 * hash and attribute id.
 */
#include "entities/modules/Locomotor/ModuleLocomotorGeneric.h"

#include <algorithm>

#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "entities/Utilities/MatrixSLerp.h"
#include "entities/modules/Collide/CollidePayloads.h"
#include "entities/modules/Collide/ModuleCollide.h"
#include "entities/modules/Locomotor/LocomotorSupport.h"
#include "entities/modules/Locomotor/ModuleLocomotorPostProcessBase.h"
#include "entities/modules/ModuleSupport.h"

namespace Entities
{

KILNOR_MODULE_FACTORY(BlueprintModuleLocomotorGeneric, ModuleLocomotorGeneric)

namespace
{
// The square of 0.01 units, compared with squared lengths so that no square root is needed.
constexpr f32 kMovedDistanceSquared = 0.0001f;
constexpr s32 kMaxFrameMsecs = 100;
} // namespace

// The entity's present position and matrix seed the bookkeeping, so the first travel is not
// measured from the origin and a locomotor that computes no movement leaves the entity where it
// stands.
ModuleLocomotorGeneric::ModuleLocomotorGeneric(BlueprintModuleLocomotorGeneric* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity), m_LastFramePosition(entity.GetPosition()),
      m_LocomotorWorld(entity.GetWorldMatrix()), m_PreviousFrame(0u), m_DriveType(blueprint->GetDriveType()),
      m_UseContainOrientation(blueprint->m_UseContainOrientation),
      m_UseContainOffsetLock(blueprint->m_UseContainOffsetLock)
{
    // A contained step takes this matrix as it is, so a container has to call SetContainedWorld
    // first or the entity is placed at the identity.
    m_ContainedWorld.BuildIdentity();
    m_LerpingMatrix.BuildIdentity();
    SetTransitionValue(m_LerpingTransition, 1.0f);
    if (m_DriveType != DRIVE_NONE)
    {
        SetFlag(kDriveControlledBit, true);
        AllocateDriveData();
    }
    SetFlag(kOrientToVelocityBit, blueprint->m_OrientToVelocity);
    SetFlag(kUseContainOrientationBit, blueprint->m_UseContainOrientation);
    SetFlag(kUseContainOffsetLockBit, blueprint->m_UseContainOffsetLock);
}

ModuleLocomotorGeneric::~ModuleLocomotorGeneric() = default;

// Takes a snapshot of the blueprint's drive values. The new data replace the old as a whole,
// including the drive matrix, which starts again at identity.
void ModuleLocomotorGeneric::AllocateDriveData()
{
    const BlueprintModuleLocomotorGeneric& blueprint = GetLocomotorBlueprint();
    auto data = std::make_unique<DriveLocomotionData>();
    data->m_DriveMatrix.BuildIdentity();
    data->m_MaxLinearForce = blueprint.m_DriveLinearForce;
    data->m_MaxAngularForce = blueprint.m_DriveAngularForce;
    data->m_MaxLinearVelocity = blueprint.m_DriveLinearVelocity;
    data->m_MaxAngularVelocity = blueprint.m_DriveAngularVelocity;
    data->m_SpringConstant = blueprint.m_SpringConstant;
    data->m_Damping = blueprint.m_Damping;
    m_DriveData = std::move(data);
}

bool ModuleLocomotorGeneric::HandleMessage(const Message& message, u32)
{
    switch (message.GetId())
    {
    case KilnorMessage::MESSAGE_LOCOMOTION_CHANGEACTIVE:
    {
        const s32* kind = GetPayload<s32>(message);
        // The range test must come before the cast, because a kind of -1 would become a huge bit
        // index. A locomotor that lacks the named kind answers false and keeps its state.
        if (kind == nullptr || *kind < 0 || *kind >= KindOf::KindOf_TOTAL ||
            !GetKindOfBitSet().test(static_cast<size_t>(*kind)))
            return false;
        Activate(true);
        return true;
    }
    case KilnorMessage::MESSAGE_ON_ENTITY_IMPACT:
    case KilnorMessage::MESSAGE_ON_ENTITY_SCENERY_IMPACT:
    {
        // The hooks receive null for both physics parts, so an override must not rely on them. The
        // answer is false whether or not a hook ran.
        const EntityImpactData* impact = GetPayload<EntityImpactData>(message);
        if (impact == nullptr)
            return false;
        Entity* other = FindEntity(impact->otherEntityId);
        if (message.GetId() == KilnorMessage::MESSAGE_ON_ENTITY_IMPACT)
            OnEntityImpact(other, impact->point, impact->normal, impact->velocity, nullptr, nullptr);
        else
            OnEntitySceneryImpact(other, impact->point, impact->normal, impact->velocity, nullptr, nullptr);
        return false;
    }
    default:
        // quirk: the reset of orientation (161) is registered but left to the
        // locomotors that have an orientation to reset.
        return false;
    }
}

void ModuleLocomotorGeneric::RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel)
{
    sleepFrames = 0;
    channel = UpdateChannelId::CHANNEL_UPDATE_LOCOMOTOR;
}

// Movement comes before the bookkeeping because the lerp's start, the elapsed time for the rigid
// bodies and GetCurrentVelocity all use what the previous update stored.
s32 ModuleLocomotorGeneric::Update(const cTime& time)
{
    (void)ModuleBase::Update(time);
    if (IsActivated())
        DoTheLocomotion(time);
    // quirk: the first update measures from time 0, so its step counts 100 ms.
    // A clock that went back counts as a step of 0 ms.
    const s32 msecs = (time - m_PreviousFrame).m_Ticks >> 2;
    // Four ticks make one millisecond: 132 ticks give 33 ms. The cap applies to the time and not
    // to the travel, so 1 unit covered in 250 ms is counted over 100 ms and reads as 10 units per
    // second.
    m_LastFrameMSecs = std::clamp(msecs, 0, kMaxFrameMsecs);
    const cVector position = m_Entity.GetPosition();
    m_LastFrameTravelDist = position - m_LastFramePosition;
    m_LastFramePosition = position;
    m_PreviousFrame = time;
    return 0;
}

void ModuleLocomotorGeneric::Deactivate()
{
    ModuleBase::Deactivate();
}

void ModuleLocomotorGeneric::LoadPostProcess()
{
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_LOCOMOTION_CHANGEACTIVE, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_LOCOMOTION_RESETORIENTATION, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_ON_ENTITY_SCENERY_IMPACT, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_ON_ENTITY_IMPACT, this);
    // Cleared first so that a repeated call does not list a module twice and run its effect twice
    // in a step.
    m_PostProcessChain.clear();
    const auto end = m_Entity.GetModuleMapUpperBound(KindOf::KINDOF_LOCOMOTOR_POSTPROCESS);
    for (auto it = m_Entity.GetModuleMapLowerBound(KindOf::KINDOF_LOCOMOTOR_POSTPROCESS); it != end; ++it)
    {
        if (auto* post = dynamic_cast<ModuleLocomotorPostProcessBase*>(it->second))
            m_PostProcessChain.push_back(post);
    }
    // Cached here, so collide modules added afterwards are not counted until this runs again. A
    // count of zero switches off the transfer to and from the rigid bodies.
    m_CollideModuleCount = static_cast<s32>(m_Entity.GetModuleMapUpperBound(KindOf::KINDOF_COLLIDE) -
                                            m_Entity.GetModuleMapLowerBound(KindOf::KINDOF_COLLIDE));
}

bool ModuleLocomotorGeneric::HasMoved()
{
    const ManagerEntity* manager = ManagerEntity::GetSingleton();
    const s32 frame = manager != nullptr ? manager->GetSimUpdateFrame() : 0;
    // Only a detection stores the frame index, so a negative answer is worked out again on each
    // call in the frame. Without this early return, a second call after a detection would compare
    // against the refreshed m_LastPosition and answer false.
    if (m_LastPositionFrameIndex == frame)
        return TestFlag(kMovedBit);
    const cVector position = m_Entity.GetPosition();
    const cVector d = position - m_LastPosition;
    // quirk: slow movement accumulates until it passes 0.01 units.
    if (d % d > kMovedDistanceSquared)
    {
        SetFlag(kMovedBit, true);
        m_LastPosition = position;
        m_LastPositionFrameIndex = frame;
    }
    else
    {
        // m_LastPosition stays put here, which is what lets slow movement add up: at 0.004 units a
        // frame, the distances are 0.004, 0.008 and 0.012, and the third one (0.000144 squared)
        // passes the limit.
        SetFlag(kMovedBit, false);
    }
    return TestFlag(kMovedBit);
}

void ModuleLocomotorGeneric::SetPosition(const cVector& position)
{
    m_LocomotorWorld.SetTrans(position);
}

// quirk: impacts change nothing for a locomotor without physics.
void ModuleLocomotorGeneric::OnEntityImpact(Entity*, const cVector&, const cVector&, const cVector&,
                                            PhysicsPart*, PhysicsPart*)
{
}

void ModuleLocomotorGeneric::OnEntitySceneryImpact(Entity*, const cVector&, const cVector&, const cVector&,
                                                   PhysicsPart*, PhysicsPart*)
{
}

void ModuleLocomotorGeneric::DoTheLocomotion(const cTime& now)
{
    DoPreUpdate(now);
    if (m_Entity.GetIsContained() != NOT_CONTAINED)
    {
        // A lerp needs at least two free steps beforehand. An entity contained from its very first
        // step has a count of 0 and takes the container's matrix at once, without a blend.
        if (m_UncontainedFrameCount > 1)
        {
            m_ContainedFrameCount = m_UncontainedFrameCount = 0;
            // The entity still has the matrix of its last step here, so the blend starts from
            // where it was last placed. This must precede the post-processing, which overwrites
            // that matrix.
            SetLerpingMatrix(m_Entity.GetWorldMatrix(), kContainLerpMsecs);
        }
        SetWorldMatrix(m_ContainedWorld);
        ++m_ContainedFrameCount;
    }
    else
    {
        // The mirror case: after two or more contained steps, release blends from the contained
        // placement to the locomotor's own matrix. Resetting both counts keeps the blend from
        // restarting on the next step.
        if (m_ContainedFrameCount > 1)
        {
            m_ContainedFrameCount = m_UncontainedFrameCount = 0;
            SetLerpingMatrix(m_Entity.GetWorldMatrix(), kContainLerpMsecs);
        }
        DoUpdateLocomotor(now);
        ++m_UncontainedFrameCount;
    }
    // Read before post-processing, so for a locomotor that changes only its own matrix this shows
    // the movement written by the step before. The base moves along each step, so nothing
    // accumulates: a steady 0.008 units a step never sets the flag.
    const cVector position = m_Entity.GetPosition();
    const cVector d = position - m_LastLocomotorOnlyPosition;
    SetFlag(kMovedLastStepBit, d % d > kMovedDistanceSquared);
    m_LastLocomotorOnlyPosition = position;
    DoLocomotorPostProcessing(now);
}

void ModuleLocomotorGeneric::DoLocomotorPostProcessing(const cTime& now)
{
    // Here the rigid body decides the placement, so the chain, the lerp and the orientation are
    // all skipped.
    if (IsPhysicsControlled() && m_Entity.GetIsContained() == NOT_CONTAINED)
    {
        DoUpdateWorldTransformFromRigidBody();
        return;
    }
    // Has to come before the lerp: it writes the unblended matrix to the entity again each step,
    // which keeps the blend from working on its own earlier result.
    DoPostProcessEffects(now);
    if (TestFlag(kLerpingBit))
    {
        m_LerpingTransition.Update(now);
        const f32 f = m_LerpingTransition.GetCurrentValue();
        if (f < 1.0f)
        {
            cMatrix blended;
            // The start stays fixed while the target is read anew, so the blend follows an entity
            // that keeps moving.
            MatrixSLerp(blended, m_LerpingMatrix, m_Entity.GetWorldMatrix(), f);
            m_Entity.SetWorldMatrix(blended, this, false);
        }
        else
        {
            SetFlag(kLerpingBit, false);
        }
    }
    if (IsDriveControlled())
    {
        if (m_DriveData != nullptr)
        {
            SetTransformDrive(m_DriveData->m_DriveMatrix);
            DoUpdateWorldTransformFromRigidBody();
        }
        return;
    }
    // The bodies receive the blended matrix before the turn toward the velocity below, so that
    // turn is not part of what they are given.
    DoUpdateRigidBodyFromWorldTransform(now.GetTimeDiffSeconds(m_PreviousFrame));
    if (!TestFlag(kOrientToVelocityBit))
        return;
    const cVector v = GetCurrentVelocity();
    cMatrix turn;
    // Written as a negated comparison so that a NaN velocity is rejected too. The limit
    // corresponds to about 0.0003 units per second, below which there is no usable direction.
    if (!(v % v > 1.0e-7f) || !SafeLookAt(cVector(0.0f, 0.0f, 0.0f), v, cVector(0.0f, 1.0f, 0.0f), turn))
        return;
    cMatrix world = m_Entity.GetWorldMatrix();
    const cVector position = world.wa;
    // The translation is set aside so that the turn acts on the axes alone; the saved position is
    // put back after the product.
    world.wa.Set(0.0f, 0.0f, 0.0f, 1.0f);
    world = world * turn;
    world.SetTrans(position);
    m_Entity.SetWorldMatrix(world, this, false);
}

void ModuleLocomotorGeneric::DoUpdateRigidBodyFromWorldTransform(f32 elapsedSeconds)
{
    if (m_CollideModuleCount == 0)
        return;
    const bool hardKeyFrame = GetLocomotorBlueprint().m_UpdateRigidBodyUsingApplyHardKeyFrame;
    // With several collide modules each active one is updated; with a single one the lookup of the
    // active module is enough.
    if (m_CollideModuleCount > 1)
    {
        const auto end = m_Entity.GetModuleMapUpperBound(KindOf::KINDOF_COLLIDE);
        for (auto it = m_Entity.GetModuleMapLowerBound(KindOf::KINDOF_COLLIDE); it != end; ++it)
        {
            auto* collide = dynamic_cast<ModuleCollideBase*>(it->second);
            if (collide != nullptr && collide->IsActivated())
                collide->DoUpdateRigidBodyFromWorldTransform(elapsedSeconds, hardKeyFrame);
        }
        return;
    }
    if (auto* collide = dynamic_cast<ModuleCollideBase*>(ActiveModule(KindOf::KINDOF_COLLIDE)))
        collide->DoUpdateRigidBodyFromWorldTransform(elapsedSeconds, hardKeyFrame);
}

// Containment blocks the transfer unless the locomotor is drive controlled. Where there are
// several collide modules, only the first active one supplies the entity's transform.
void ModuleLocomotorGeneric::DoUpdateWorldTransformFromRigidBody()
{
    if (!IsActivated() || (m_Entity.GetIsContained() != NOT_CONTAINED && !IsDriveControlled()) ||
        m_CollideModuleCount == 0)
        return;
    if (auto* collide = dynamic_cast<ModuleCollideBase*>(ActiveModule(KindOf::KINDOF_COLLIDE)))
        collide->DoUpdateWorldTransformFromRigidBody(TestFlag(kOrientToVelocityBit));
}

void ModuleLocomotorGeneric::DoPostProcessEffects(const cTime& now)
{
    // The chain works on a copy, and each module receives what the one before it left. An effect
    // that lifts the matrix by 0.1 therefore gives 0.1 every step instead of adding up in
    // m_LocomotorWorld.
    cMatrix world = m_LocomotorWorld;
    for (ModuleLocomotorPostProcessBase* post : m_PostProcessChain)
        post->OnPostProcess(world, now);
    if (IsDriveControlled())
    {
        if (m_DriveData != nullptr)
            m_DriveData->m_DriveMatrix = world;
        return;
    }
    m_Entity.SetWorldMatrix(world, this, false);
}

cVector ModuleLocomotorGeneric::GetCurrentVelocity() const
{
    if (m_LastFrameMSecs == 0)
        return cVector(0.0f, 0.0f, 0.0f, 0.0f);
    // A travel of 0.5 units in 50 ms gives 0.5 * 20 = 10 units per second.
    return m_LastFrameTravelDist * (1000.0f / static_cast<f32>(m_LastFrameMSecs));
}

// Makes the present position the new base for HasMoved, so a displacement up to now does not
// count. A detection already cached for this frame still stands.
void ModuleLocomotorGeneric::SynchLastPosition()
{
    m_LastPosition = m_Entity.GetPosition();
}

void ModuleLocomotorGeneric::SetLerpingMatrix(const cMatrix& matrix, s32 msecs)
{
    m_LerpingMatrix = matrix;
    // Starting at the previous update's time means that a blend begun within a step has already
    // advanced by that step when it is first applied.
    m_LerpingTransition.StartTransition(m_PreviousFrame, msecs, 0.0f, 1.0f);
    SetFlag(kLerpingBit, true);
}

void ModuleLocomotorGeneric::SetDriveControlled(bool controlled)
{
    SetFlag(kDriveControlledBit, controlled);
    // Existing data are kept, also while control is switched off, so switching it on again finds
    // the last drive matrix.
    if (controlled && m_DriveData == nullptr)
        AllocateDriveData();
}

ModuleBase* ModuleLocomotorGeneric::ActiveModule(KindOf::KindOf kind) const
{
    return m_Entity.FindModuleOfType(kind, ModuleSearchType::MS_ACTIVE_ONLY, kAnySeed);
}

bool ModuleLocomotorGeneric::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                                  s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleLocomotorGenericGet");
    // Tables other than this one go to the base class. Within this table an unknown id answers
    // false and leaves kilnishParam untouched.
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
    const BlueprintModuleLocomotorGeneric& b = GetLocomotorBlueprint();
    switch (variableEnumAttributeId)
    {
    case 0:
        kilnishParam = m_UseContainOrientation ? 1 : 0;
        return true;
    case 1:
        kilnishParam = m_UseContainOffsetLock ? 1 : 0;
        return true;
    case 2:
        // The raw blueprint number: a value of 7 is reported as 7, although GetDriveType turns it
        // into DRIVE_NONE.
        kilnishParam = b.m_DriveType;
        return true;
    case 3:
        kilnishParam = FloatBits(b.m_DriveLinearForce);
        return true;
    case 4:
        kilnishParam = FloatBits(b.m_DriveAngularForce);
        return true;
    case 5:
        kilnishParam = FloatBits(b.m_DriveLinearVelocity);
        return true;
    case 6:
        kilnishParam = FloatBits(b.m_DriveAngularVelocity);
        return true;
    case 7:
        kilnishParam = FloatBits(b.m_SpringConstant);
        return true;
    case 8:
        kilnishParam = FloatBits(b.m_Damping);
        return true;
    case 9:
        kilnishParam = b.m_OrientToVelocity ? 1 : 0;
        return true;
    case 10:
        kilnishParam = b.m_UpdateRigidBodyUsingApplyHardKeyFrame ? 1 : 0;
        return true;
    case 11:
        kilnishParam = b.m_DebugDrawDrive ? 1 : 0;
        return true;
    default:
        return false;
    }
}

// Attributes 0 and 1 are the writable ones, and any nonzero value counts as true. They change this
// module's members and not the blueprint, which the getter reads for the other ids.
bool ModuleLocomotorGeneric::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                                  s32 kilnishParam)
{
    static const u32 kSet = ELFHASH::BuildHash("ModuleLocomotorGenericSet");
    if (!IsTable(variableEnumTypeHash, kSet))
        return ModuleBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
    switch (variableEnumAttributeId)
    {
    case 0:
        m_UseContainOrientation = kilnishParam != 0;
        return true;
    case 1:
        m_UseContainOffsetLock = kilnishParam != 0;
        return true;
    default:
        return false;
    }
}

} // namespace Entities
