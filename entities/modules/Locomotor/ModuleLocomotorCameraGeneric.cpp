/*
 * Composes a camera's matrix from six transitions: two points, two sets of offset angles and two
 * radii. Messages and setters change ids, bones and modes or restart transitions, and
 * DoUpdateLocomotor turns that state into a placement. It finds the entities, feeds their present
 * points in as end points, advances the transitions, adds the offsets and looks from the eye to
 * the aim. Transitions start from m_CurrentTime, which DoUpdateLocomotor sets, so a change made
 * between updates counts from the last one.
 */
#include "entities/modules/Locomotor/ModuleLocomotorCameraGeneric.h"

#include <cmath>

#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/Message.h"
#include "entities/MessagePayloads.h"
#include "entities/modules/Camera/ModuleCamera.h"
#include "entities/modules/Locomotor/LocomotorSupport.h"
#include "entities/modules/ModuleSupport.h"
#include "foundation/math/FastMath.h"

namespace Entities
{

KILNOR_MODULE_FACTORY(BlueprintModuleLocomotorCameraGeneric, ModuleLocomotorCameraGeneric)

namespace
{

constexpr f32 kPi = 3.14159f;

// The frame of m's heading: its z axis made level and of unit length (the
// identity where m has no level heading).
cMatrix HeadingFrame(const cMatrix& m)
{
    cMatrix frame;
    frame.BuildIdentity();
    const cVector heading = cVector(m.za.x, 0.0f, m.za.z).NormalisedOrZero();
    // A z axis pointing straight up or down levels to zero, and the negated comparison catches NaN
    // as well; both give the identity built above.
    if (!(heading % heading > 0.0f) || !heading.IsFinite())
        return frame;
    // The x axis is world up crossed with the heading, which keeps the frame orthogonal with the
    // identity's y axis. A heading of (1, 0, 0) gives an x axis of (0, 0, -1).
    frame.xa.Set(heading.z, 0.0f, -heading.x, 0.0f);
    frame.za.Set(heading.x, 0.0f, heading.z, 0.0f);
    return frame;
}

// radius along the z axis of the angles turned in frame.
cVector Offset(const cVector& angles, f32 radius, const cMatrix& frame)
{
    cMatrix turn;
    turn.BuildRotate(WrapAngles(angles));
    // Matrix rows are axes, so the turn is applied first, inside the frame, and the frame then
    // carries it to the world. The default attach offset of 180 degrees about y with radius 3
    // gives a point 3 units along the frame's negative z axis.
    return (turn * frame).za * radius;
}

} // namespace

ModuleLocomotorCameraGeneric::ModuleLocomotorCameraGeneric(BlueprintModuleLocomotorCameraGeneric* b,
                                                           Entity& entity)
    : ModuleLocomotorGeneric(b, entity), m_TargetBone(b->m_TargetBone), m_AttachBone(b->m_AttachBone),
      m_CurrentTime(0u), m_AttachOffsetType(b->m_AttachOffsetType), m_AttachIdentifier(b->m_AttachIdentifier),
      m_TargetIdentifier(b->m_TargetIdentifier), m_AttachOffsetOrient(b->m_AttachOffsetOrient),
      m_TargetOffsetOrient(b->m_TargetOffsetOrient)
{
    // Zero duration, so the camera does not glide in from a zero offset. ROTATE_LONGEST leaves the
    // blueprint's angles as given. SetOffset reads m_CurrentTime, which the initialiser list has
    // already set.
    SetAttachmentOffset(b->m_AttachOffset, b->m_AttachOffsetRadius, 0, ROTATE_LONGEST);
    SetTargetOffset(b->m_TargetOffset, b->m_TargetOffsetRadius, 0, ROTATE_LONGEST);
}

void ModuleLocomotorCameraGeneric::LoadPostProcess()
{
    ModuleLocomotorGeneric::LoadPostProcess();
    // Each id listed here has its case in HandleMessage; a new camera message needs an entry in
    // both places.
    for (s32 id :
         {KilnorMessage::MESSAGE_CAMERA_ATTACH, KilnorMessage::MESSAGE_CAMERA_TARGET,
          KilnorMessage::MESSAGE_CAMERA_ATTACH_OFFSET, KilnorMessage::MESSAGE_CAMERA_TARGET_OFFSET,
          KilnorMessage::MESSAGE_CAMERA_ATTACH_BONE, KilnorMessage::MESSAGE_CAMERA_TARGET_BONE,
          KilnorMessage::MESSAGE_CAMERA_CHANGE_ATTACHBONE, KilnorMessage::MESSAGE_CAMERA_CHANGE_TARGETBONE,
          KilnorMessage::MESSAGE_CAMERA_CHANGE_OFFSET_TYPE})
        m_Entity.DoRegisterForMessage(id, this);
    // The points PointOf falls back to while no entity is attached or targeted, taken from where
    // the camera entity stands after loading.
    m_Base = m_Entity.GetPosition();
    m_Target = m_Base - m_Entity.GetDirection();
    // The id is the one already held; the call is made to pass it on to the camera module, which
    // the constructor does not do.
    SetTargetEntityIdTransition(m_TargetIdentifier, 0);
}

bool ModuleLocomotorCameraGeneric::HandleMessage(const Message& message, u32 senderId)
{
    // The base class sees the message first, and its answer is returned where the payload is
    // missing or the id is not a camera one.
    const bool generic = ModuleLocomotorGeneric::HandleMessage(message, senderId);
    switch (message.GetId())
    {
    case KilnorMessage::MESSAGE_CAMERA_ATTACH:
    case KilnorMessage::MESSAGE_CAMERA_TARGET:
    {
        const auto* data = GetPayload<CameraEntityData>(message);
        if (data == nullptr)
            return generic;
        if (message.GetId() == KilnorMessage::MESSAGE_CAMERA_ATTACH)
            SetAttachmentEntityIdTransition(data->entityId, static_cast<s32>(data->msecs));
        else
            SetTargetEntityIdTransition(data->entityId, static_cast<s32>(data->msecs));
        return true;
    }
    case KilnorMessage::MESSAGE_CAMERA_ATTACH_OFFSET:
    case KilnorMessage::MESSAGE_CAMERA_TARGET_OFFSET:
    {
        const auto* data = GetPayload<CameraOffsetData>(message);
        if (data == nullptr)
            return generic;
        if (message.GetId() == KilnorMessage::MESSAGE_CAMERA_ATTACH_OFFSET)
            SetAttachmentOffset(data->offset, data->distance, static_cast<s32>(data->msecs), data->rotType);
        else
            SetTargetOffset(data->offset, data->distance, static_cast<s32>(data->msecs), data->rotType);
        return true;
    }
    case KilnorMessage::MESSAGE_CAMERA_ATTACH_BONE:
    case KilnorMessage::MESSAGE_CAMERA_CHANGE_ATTACHBONE:
    case KilnorMessage::MESSAGE_CAMERA_TARGET_BONE:
    case KilnorMessage::MESSAGE_CAMERA_CHANGE_TARGETBONE:
    {
        // The payload is a pointer to a string pointer. Null here means there is no payload,
        // whereas a null string inside it clears the bone name, which brings back the entity's
        // pivot. No transition is restarted: the new bone's point becomes the end point at the
        // next DoUpdateLocomotor.
        const auto* bone = GetPayload<const char*>(message);
        if (bone == nullptr)
            return generic;
        if (message.GetId() == KilnorMessage::MESSAGE_CAMERA_ATTACH_BONE ||
            message.GetId() == KilnorMessage::MESSAGE_CAMERA_CHANGE_ATTACHBONE)
            OnSetAttachBone(*bone);
        else
            OnSetTargetBone(*bone);
        return true;
    }
    case KilnorMessage::MESSAGE_CAMERA_CHANGE_OFFSET_TYPE:
        if (const auto* type = GetPayload<s32>(message))
        {
            m_AttachOffsetType = *type;
            return true;
        }
        return generic;
    default:
        return generic;
    }
}

// Calls ModuleBase::Update and not the generic locomotor's, so that one's rewriting of
// m_ContainedWorld for a contained entity does not run here. While inactive, the transitions are
// not advanced either.
s32 ModuleLocomotorCameraGeneric::Update(const cTime& time)
{
    if (!IsActivated())
        return 0;
    (void)ModuleBase::Update(time);
    m_LerpingTransition.Update(time);
    DoTheLocomotion(time);
    // Stored last, so that during DoTheLocomotion it still holds the time of the previous active
    // update.
    m_PreviousFrame = time;
    return 0;
}

void ModuleLocomotorCameraGeneric::SetTargetEntityIdTransition(u32 id, s32 msecs)
{
    m_TargetIdentifier = id;
    // Both ends are the current point for now. The next DoUpdateLocomotor moves the end to the new
    // entity's point, so the glide begins where the aim stands, even if an earlier glide was
    // unfinished.
    m_TargetTransition.StartTransition(m_CurrentTime, msecs, m_TargetTransition.GetCurrentPoint(),
                                       m_TargetTransition.GetCurrentPoint());
    // The camera module is told at once, not when the glide ends.
    if (auto* camera = dynamic_cast<ModuleCamera*>(
            m_Entity.FindModuleOfType(KindOf::KINDOF_CAMERA, ModuleSearchType::MS_FIRST_OF_TYPE, kAnySeed)))
        camera->SetTarget(id);
}

void ModuleLocomotorCameraGeneric::SetAttachmentEntityIdTransition(u32 id, s32 msecs)
{
    m_AttachIdentifier = id;
    // As for the target, the end point is only a placeholder until the next DoUpdateLocomotor
    // supplies the new entity's point.
    m_AttachTransition.StartTransition(m_CurrentTime, msecs, m_AttachTransition.GetCurrentPoint(),
                                       m_AttachTransition.GetCurrentPoint());
}

void ModuleLocomotorCameraGeneric::SetOffset(Transition& angles, Transition& radius, const cVector& degrees,
                                             f32 distance, s32 msecs, RotatePathType path)
{
    cVector to(degrees.x * kDegreesToRadians, degrees.y * kDegreesToRadians, degrees.z * kDegreesToRadians);
    cVector from = angles.GetCurrentPoint();
    // Other path types run straight between the numbers: from 350 to 10 degrees they turn back
    // through 340 degrees.
    if (path == ROTATE_SHORTEST)
        FindShortestAngularPath(from, to);
    // On the shortest path from may differ from the current point by whole revolutions. That is
    // the same facing, so the camera does not jump when the transition starts.
    angles.StartTransition(m_CurrentTime, msecs, from, to);
    // Shares start and duration with the angles, so turn and distance finish together.
    radius.StartTransition(m_CurrentTime, msecs, radius.GetCurrentValue(), distance);
}

void ModuleLocomotorCameraGeneric::SetAttachmentOffset(const cVector& degrees, f32 radius, s32 msecs,
                                                       RotatePathType path)
{
    SetOffset(m_AttachOffsetTransition, m_AttachOffsetRadiusTransition, degrees, radius, msecs, path);
}

void ModuleLocomotorCameraGeneric::SetTargetOffset(const cVector& degrees, f32 radius, s32 msecs,
                                                   RotatePathType path)
{
    SetOffset(m_TargetOffsetTransition, m_TargetOffsetRadiusTransition, degrees, radius, msecs, path);
}

void ModuleLocomotorCameraGeneric::FindShortestAngularPath(cVector& from, cVector& to)
{
    for (int i = 0; i < 3; ++i)
    {
        from[i] = std::fmod(from[i], kMath2Pi);
        to[i] = std::fmod(to[i], kMath2Pi);
        // Only from is shifted, so the transition still ends on the reduced to. From 350 to 10
        // degrees is 6.109 to 0.175 radians; the difference of 5.934 exceeds half a turn, so from
        // becomes -0.175 and the camera turns 20 degrees forward.
        if (from[i] - to[i] > kPi)
            from[i] -= kMath2Pi;
        else if (from[i] - to[i] < -kPi)
            from[i] += kMath2Pi;
    }
}

cVector ModuleLocomotorCameraGeneric::PointOf(const Entity* entity, const std::string& bone,
                                              const cVector& fallback)
{
    if (entity == nullptr)
        return fallback;
    const cMatrix& world = entity->GetWorldMatrix();
    // The pivot is in the entity's own frame, so it is rotated into the world before being added
    // to the position.
    cVector point = entity->GetPosition() + world.Apply3x3(RenderPivotOf(*entity));
    if (bone.empty())
        return point;
    // Bone to root to world: the translation row of the product is the bone's world position and
    // replaces the pivot point. Without an active animate module the pivot point stands, even
    // though a bone is named.
    if (const auto* animate = dynamic_cast<const Script::IAnimateView*>(
            entity->FindModuleOfType(KindOf::KINDOF_ANIMATE, ModuleSearchType::MS_ACTIVE_ONLY, kAnySeed)))
        point = (animate->GetRootToBoneMatrix(animate->GetBoneIdFromName(bone.c_str())) * world).wa;
    return point;
}

cMatrix ModuleLocomotorCameraGeneric::OffsetFrame(s32 orient, const Entity* attached, const Entity* target)
{
    cMatrix frame;
    // The identity is the answer for a missing entity, an unknown orient value or a look-at that
    // fails.
    frame.BuildIdentity();
    switch (orient)
    {
    case ORIENT_WITH_ATTACHMENT:
        // The translation comes along here; DoUpdateLocomotor strips it through HeadingFrame or
        // WithoutTranslation before using the axes.
        if (attached != nullptr)
            frame = attached->GetWorldMatrix();
        break;
    case ORIENT_WITH_TARGET:
        if (target != nullptr)
            frame = target->GetWorldMatrix();
        break;
    case ORIENT_TO_TARGET:
        // The result can be ignored because a failed look-at leaves frame as the identity.
        if (attached != nullptr && target != nullptr)
            (void)SafeLookAt(attached->GetPosition(), target->GetPosition(), VectorYAxis, frame);
        break;
    default:
        break;
    }
    return frame;
}

void ModuleLocomotorCameraGeneric::DoUpdateLocomotor(const cTime& now)
{
    // Set before anything else, as the setters use it as the start time of the transitions they
    // begin after this update.
    m_CurrentTime = now;
    const Entity* target = FindEntity(m_TargetIdentifier);
    const Entity* attached = FindEntity(m_AttachIdentifier);
    // Clearing the id means an entity that later appears under the same id is not picked up unless
    // it is set again.
    if (target == nullptr)
        m_TargetIdentifier = kNoEntity;
    if (attached == nullptr)
        m_AttachIdentifier = kNoEntity;
    // The end points are renewed on each update, which is what makes the camera follow moving
    // entities. This must precede the Update loop below, or the transitions would advance towards
    // the previous update's points.
    m_AttachTransition.UpdateEndPoint(PointOf(attached, m_AttachBone, m_Base));
    m_TargetTransition.UpdateEndPoint(PointOf(target, m_TargetBone, m_Target));
    const cMatrix attachFrame = OffsetFrame(m_AttachOffsetOrient, attached, target);
    const cMatrix targetFrame = OffsetFrame(m_TargetOffsetOrient, attached, target);
    for (Transition* t :
         {&m_AttachTransition, &m_TargetTransition, &m_AttachOffsetTransition, &m_TargetOffsetTransition,
          &m_AttachOffsetRadiusTransition, &m_TargetOffsetRadiusTransition})
        t->Update(now);
    cVector up = VectorYAxis;
    cVector attachOffset(0.0f, 0.0f, 0.0f);
    cVector targetOffset(0.0f, 0.0f, 0.0f);
    // With neither entity the offsets stay zero and the transition points are used bare; otherwise
    // the default radius of 3 would push a free camera away from its own base point.
    if (attached != nullptr || target != nullptr)
    {
        cMatrix a;
        a.BuildIdentity();
        if (m_AttachOffsetType == 0)
        {
            // Only the heading counts: pitch and roll of the attach frame do not swing the camera,
            // and up stays the world's y axis.
            a = HeadingFrame(attachFrame);
        }
        else if (m_AttachOffsetType != 2)
        {
            // Values other than 0 and 2 land here. The offset pitches and rolls with the frame,
            // and up follows its y axis, so the view banks too. Type 2 skips both branches and
            // keeps the identity, which fixes the offset to the world's axes.
            a = WithoutTranslation(attachFrame);
            up = attachFrame.ya;
        }
        attachOffset = Offset(m_AttachOffsetTransition.GetCurrentPoint(),
                              m_AttachOffsetRadiusTransition.GetCurrentValue(), a);
        // The target's offset uses the level heading whatever m_AttachOffsetType says.
        targetOffset = Offset(m_TargetOffsetTransition.GetCurrentPoint(),
                              m_TargetOffsetRadiusTransition.GetCurrentValue(), HeadingFrame(targetFrame));
    }
    const cVector eye = m_AttachTransition.GetCurrentPoint() + attachOffset;
    const cVector aim = m_TargetTransition.GetCurrentPoint() + targetOffset;
    // An offset radius (or angle) that is not a finite number leaves the
    // camera where it was.
    if (!eye.IsFinite() || !aim.IsFinite())
        return;
    // An eye on its aim (or an up along the view) keeps the facing it had.
    cMatrix m = GetLocomotorWorld();
    (void)SafeLookAt(eye, aim, up, m);
    // Needed on both outcomes: a fresh look-at has no translation, and a refused one leaves the
    // old position in m. The camera therefore still moves when its facing is kept.
    m.SetTrans(eye);
    SetWorldMatrix(m);
}

bool ModuleLocomotorCameraGeneric::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                                        s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleLocomotorCameraGenericGet");
    // A hash that is not this class's table belongs to the base class.
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleLocomotorGeneric::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                            kilnishParam);
    // The cast holds because the constructor accepts no other blueprint type.
    const auto& b = *static_cast<const BlueprintModuleLocomotorCameraGeneric*>(m_pBlueprint);
    switch (variableEnumAttributeId)
    {
    case 0:
        kilnishParam = m_AttachOffsetType;
        return true;
    case 1:
        // The script side takes signed values: the blueprint's default id 0xFFFFFFFF reads as -1,
        // and the setter's cast turns -1 back into it.
        kilnishParam = static_cast<s32>(m_AttachIdentifier);
        return true;
    case 2:
        kilnishParam = static_cast<s32>(m_TargetIdentifier);
        return true;
    case 3:
        kilnishParam = m_AttachOffsetOrient;
        return true;
    case 4:
        kilnishParam = m_TargetOffsetOrient;
        return true;
    case 7:
        // Radii and bone names come from the blueprint, so they show the configured values and not
        // later changes made by SetAttachmentOffset or OnSetAttachBone.
        kilnishParam = FloatBits(b.m_TargetOffsetRadius);
        return true;
    case 8:
        kilnishParam = FloatBits(b.m_AttachOffsetRadius);
        return true;
    case 9:
        kilnishParam = RegisterScriptName(b.m_AttachBone);
        return true;
    case 10:
        kilnishParam = RegisterScriptName(b.m_TargetBone);
        return true;
    default:
        return false;
    }
}

bool ModuleLocomotorCameraGeneric::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                                        s32 kilnishParam)
{
    static const u32 kSet = ELFHASH::BuildHash("ModuleLocomotorCameraGenericSet");
    if (!IsTable(variableEnumTypeHash, kSet))
        return ModuleLocomotorGeneric::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                            kilnishParam);
    // Only attributes 0 to 4 can be written; the radii and bones readable through the getter
    // return false here.
    switch (variableEnumAttributeId)
    {
    case 0:
        m_AttachOffsetType = kilnishParam;
        return true;
    case 1:
        // Writes the id alone, without restarting a transition; the next DoUpdateLocomotor looks
        // the entity up and uses its point as the end point.
        m_AttachIdentifier = static_cast<u32>(kilnishParam);
        return true;
    case 2:
        m_TargetIdentifier = static_cast<u32>(kilnishParam);
        return true;
    case 3:
        m_AttachOffsetOrient = kilnishParam;
        return true;
    case 4:
        m_TargetOffsetOrient = kilnishParam;
        return true;
    default:
        return false;
    }
}

} // namespace Entities
