// Movement, transforms, locomotors, rails, splines and the collision body.
#include <cmath>

#include "foundation/core/FloatToInt.h"
#include "script/Intrinsic/ActionIntrinsics.h"
#include "script/Intrinsic/ActionModuleViews.h"
#include "script/Intrinsic/IntrinsicArgs.h"

namespace Script
{

using namespace Args;
namespace KindOf = Entities::KindOf;
namespace Msg = Entities::KilnorMessage;
using Entities::ModuleBase;
using Entities::ModuleSearchType::MS_ACTIVE_ONLY;
using Entities::ModuleSearchType::MS_FIRST_OF_TYPE;
using Entities::ModuleSearchType::MS_KINDOFSPECIFIC;

namespace
{

// Rounded to six significant digits: 90 degrees gives 1.570797 and 180 gives 3.141594.
constexpr f32 kDegreesToRadians = 0.0174533f;

// The vector at unit length; a zero (or not finite) length gives the zero
// vector rather than an infinite scale.
cVector Direction(const cVector& v)
{
    const f32 length = std::sqrt(v.Dot(v));
    // Written as a negated comparison so that a NaN length is caught as well, since each
    // comparison with NaN is false. A vector of (3, 0, 4) has length 5 and comes out as (0.6, 0,
    // 0.8).
    if (!(length > 0.0f) || !std::isfinite(length))
        return cVector(0.0f, 0.0f, 0.0f, 0.0f);
    return v * (1.0f / length);
}

// Slots 1 to 3 are the vector and slot 4 the time. The answer is 1 regardless of the send, while
// SendChangeFloat reports the send result.
template <s32 N> s32 SendMoveXYZ(RegisterSlot** args)
{
    Entities::MoveXYZData data;
    data.location = Vector(args, 1);
    data.msecs = static_cast<u32>(Int(args, 4));
    SendData<N>(Id(args, 0), data);
    return 1;
}

template <s32 N> s32 SendChangeFloat(u32 target, f32 value, s32 time)
{
    Entities::ChangeFloat data;
    data.newVal = value;
    data.time = time;
    return Answer(SendData<N>(target, data));
}

ILocomotorGenericView* Locomotor(Entity* entity)
{
    return Active<ILocomotorGenericView>(entity, KindOf::KINDOF_LOCOMOTOR);
}

// Holds the collision body static while locomotors change, then gives it back
// its own state.
class StaticWhileChanging
{
public:
    // The body is looked up once and remembered, so the destructor restores the same module that
    // was changed, even if the entity's active modules differ by then. An entity without an active
    // collision body makes the guard do nothing.
    explicit StaticWhileChanging(Entity* entity)
        : m_pCollide(Active<ICollideView>(entity, KindOf::KINDOF_COLLIDE))
    {
        if (m_pCollide != nullptr)
        {
            // The old state has to be read before it is overwritten. A body that was static
            // already therefore stays static afterwards.
            m_WasStatic = m_pCollide->GetStaticState();
            m_pCollide->SetStaticState(true);
        }
    }
    // Runs on each way out of the scope. The guard has to be a named local: an unnamed temporary
    // would be destroyed at the end of its own statement, before the locomotors change.
    ~StaticWhileChanging()
    {
        if (m_pCollide != nullptr)
            m_pCollide->SetStaticState(m_WasStatic);
    }
    // Not copyable, because a second guard would restore the state a second time, possibly in the
    // middle of the change.
    StaticWhileChanging(const StaticWhileChanging&) = delete;
    StaticWhileChanging& operator=(const StaticWhileChanging&) = delete;

private:
    // Not owned. The collision module has to outlive the guard, as the destructor calls it.
    ICollideView* m_pCollide;
    // Meaningful just when m_pCollide is set.
    bool m_WasStatic = false;
};

// The setter is a template argument, so each drive intrinsic is one line that names its member
// function. Slot 1 is the value, and the answer is 0 without an active locomotor.
template <void (ILocomotorGenericView::*Set)(f32)> s32 SetDrive(RegisterSlot** args)
{
    ILocomotorGenericView* loco = Locomotor(EntityArg(args, 0));
    if (loco == nullptr)
        return 0;
    (loco->*Set)(Float(args, 1));
    return 1;
}

// The same idea as SetDrive with the setter as a run-time argument. It searches for the rail
// locomotor kind in particular, so another kind of locomotor gives 0.
s32 SetRailFlag(RegisterSlot** args, void (ILocomotorRailControlView::*set)(bool))
{
    auto* rail = FirstOfType<ILocomotorRailControlView>(EntityArg(args, 0), KindOf::KINDOF_LOCOMOTOR_RAIL);
    if (rail == nullptr)
        return 0;
    (rail->*set)(Bool(args, 1));
    return 1;
}

ICollideView* Collide(RegisterSlot** args)
{
    return Active<ICollideView>(EntityArg(args, 0), KindOf::KINDOF_COLLIDE);
}

} // namespace

s32 OffsetRelativeXYZ(RegisterSlot** args)
{
    return SendMoveXYZ<Msg::MESSAGE_LOCOMOTION_OFFSETRELATIVE>(args);
}

s32 OffsetAbsoluteXYZ(RegisterSlot** args)
{
    return SendMoveXYZ<Msg::MESSAGE_LOCOMOTION_OFFSETABSOLUTE>(args);
}

s32 MoveToXYZ(RegisterSlot** args)
{
    return SendMoveXYZ<Msg::MESSAGE_LOCOMOTION_MOVEABSOLUTE>(args);
}

s32 MoveToEntity(RegisterSlot** args)
{
    if (const Entity* target = EntityArg(args, 1))
    {
        Entities::MoveXYZData data;
        // The message carries the target's position at this moment and not its id, so a target
        // that moves later is not followed by this message. If the target is missing nothing is
        // sent, yet the answer is still 1.
        data.location = target->GetWorldMatrix().wa;
        data.msecs = static_cast<u32>(Int(args, 2));
        SendData<Msg::MESSAGE_LOCOMOTION_MOVEABSOLUTE>(Id(args, 0), data);
    }
    return 1;
}

// Moves to a point beside the target, on the side where the entity is now. Slots 2 to 4 scale the
// direction per axis and slot 5 is the speed. With the target at the origin, the entity at (20, 0,
// 0), scales of 2 and a speed of 5, the goal is (2, 0, 0) and the time 4000 ms.
s32 MoveToEntityWithOffset(RegisterSlot** args)
{
    const Entity* entity = EntityArg(args, 0);
    const Entity* target = EntityArg(args, 1);
    if (entity == nullptr || target == nullptr)
        return 0;
    cVector d = entity->GetPosition() - target->GetPosition();
    // Has to be taken before d is cut to unit length below; the duration depends on the full
    // separation.
    const f32 distance = std::sqrt(d.Dot(d));
    // A speed of 0 makes the duration infinite; it saturates.
    const s32 duration = FloatToS32(1000.0f * distance / Float(args, 5));
    // If both entities are at the same place this is the zero vector, and the goal becomes the
    // target's own position.
    d = Direction(d);
    d.x *= Float(args, 2);
    d.y *= Float(args, 3);
    d.z *= Float(args, 4);
    const cVector& at = target->GetWorldMatrix().wa;
    Entities::MoveXYZData data;
    // The sum is built by component so that w comes from the target's position and d's w does not
    // enter it.
    data.location = cVector(at.x + d.x, at.y + d.y, at.z + d.z, at.w);
    data.msecs = static_cast<u32>(duration);
    SendData<Msg::MESSAGE_LOCOMOTION_MOVEABSOLUTE>(Id(args, 0), data);
    return 1;
}

// Turns about y alone. The angle is in degrees in the script and in radians in the message.
s32 RotateRelative(RegisterSlot** args)
{
    const Entities::RotateXYZData data(0.0f, Float(args, 1) * kDegreesToRadians, 0.0f, Int(args, 2),
                                       Entities::ROTATION_RELATIVE);
    SendData<Msg::MESSAGE_LOCOMOTION_ROTATE>(Id(args, 0), data);
    return 1;
}

// Three angles in degrees in slots 1 to 3, the time in slot 4 and the rotation type in slot 5,
// which is cast without a range check.
s32 Rotate(RegisterSlot** args)
{
    const Entities::RotateXYZData data(Float(args, 1) * kDegreesToRadians, Float(args, 2) * kDegreesToRadians,
                                       Float(args, 3) * kDegreesToRadians, Int(args, 4),
                                       static_cast<Entities::RotationType>(Int(args, 5)));
    SendData<Msg::MESSAGE_LOCOMOTION_ROTATE>(Id(args, 0), data);
    return 1;
}

// Borrows the move payload: the location field carries the scale from slots 1 to 3, and slot 4 is
// the time.
s32 SetScale(RegisterSlot** args)
{
    return SendMoveXYZ<Msg::MESSAGE_SCALER_CHANGE>(args);
}

s32 LocomotorRailChangeSpline(RegisterSlot** args)
{
    Entities::ChangeSplineData data;
    data.splineEntityId = Id(args, 1);
    data.bRestart = Bool(args, 2);
    data.bPrecate = Bool(args, 3);
    return Answer(SendData<Msg::MESSAGE_LOCOMOTION_RAILCHANGESPLINE>(Id(args, 0), data));
}

// The same message as the timed version below, with a time of 0.
s32 LocomotorRailChangeSpeed(RegisterSlot** args)
{
    return SendChangeFloat<Msg::MESSAGE_LOCOMOTION_RAILCHANGESPEED>(Id(args, 0), Float(args, 1), 0);
}

s32 LocomotorRailChangeSpeedOverTime(RegisterSlot** args)
{
    return SendChangeFloat<Msg::MESSAGE_LOCOMOTION_RAILCHANGESPEED>(Id(args, 0), Float(args, 1),
                                                                    Int(args, 2));
}

s32 LocomotorRailRestart(RegisterSlot** args)
{
    return Answer(SendData<Msg::MESSAGE_LOCOMOTION_RAILRESTART>(Id(args, 0), Float(args, 1)));
}

s32 LocomotorRailSetTethered(RegisterSlot** args)
{
    Entities::RailTetherData data;
    data.bSet = true;
    data.tetheredEntity = Id(args, 1);
    return Answer(SendData<Msg::MESSAGE_LOCOMOTION_RAILSETTETHERED>(Id(args, 0), data));
}

s32 LocomotorRailStopMotion(RegisterSlot** args)
{
    return Answer(SendData<Msg::MESSAGE_LOCOMOTION_RAILSTOPMOTION>(Id(args, 0), Int(args, 1)));
}

s32 LocomotorRailContinueMotion(RegisterSlot** args)
{
    return Answer(SendData<Msg::MESSAGE_LOCOMOTION_RAILCONTINUEMOTION>(Id(args, 0), Int(args, 1)));
}

s32 LocomotorRailDoBranch(RegisterSlot** args)
{
    return Answer(SendNoData<Msg::MESSAGE_LOCOMOTION_RAILDOBRANCH>(Id(args, 0)));
}

// Answers 1 even for a missing entity, in which case the output slots keep what the script had in
// them.
s32 GetPosition(RegisterSlot** args)
{
    if (const Entity* entity = EntityArg(args, 0))
        SetVector(args, 1, entity->GetPosition());
    return 1;
}

s32 GetDistanceBetweenEntities(RegisterSlot** args)
{
    const Entity* a = EntityArg(args, 0);
    const Entity* b = EntityArg(args, 1);
    if (a == nullptr || b == nullptr)
        return 0;
    SetFloat(args, 2, Entities::ManagerEntity::GetDistanceBetweenEntities(a, b));
    return 1;
}

// Goes through the locomotor, so an entity without an active one is not moved and the answer is 0.
// SetRotation differs: it falls back to the entity itself.
s32 SetPosition(RegisterSlot** args)
{
    ILocomotorGenericView* loco = Locomotor(EntityArg(args, 0));
    if (loco == nullptr)
        return 0;
    loco->SetPosition(Vector(args, 1));
    return 1;
}

s32 SetAtEntityWorld(RegisterSlot** args)
{
    ILocomotorGenericView* loco = Locomotor(EntityArg(args, 0));
    const Entity* target = EntityArg(args, 1);
    if (loco == nullptr || target == nullptr)
        return 0;
    loco->SetWorldMatrix(target->GetWorldMatrix());
    return 1;
}

// Replaces the whole matrix, built from identity, so a scale held in the old matrix is not carried
// over. The angles reach BuildRotate as the script gave them, with no conversion here.
s32 SetRotation(RegisterSlot** args)
{
    Entity* entity = EntityArg(args, 0);
    if (entity == nullptr)
        return 0;
    cMatrix m;
    m.BuildIdentity();
    m.BuildRotate(Vector(args, 1));
    if (ILocomotorGenericView* loco = Locomotor(entity))
    {
        // The new matrix has no position of its own. Without this step the entity would be sent to
        // the origin as a side effect of turning. The position comes from the same object that
        // receives the matrix, here the locomotor and below the entity.
        m.SetTrans(loco->GetPosition());
        loco->SetWorldMatrix(m);
    }
    else
    {
        m.SetTrans(entity->GetPosition());
        entity->SetWorldMatrix(m, nullptr, true);
    }
    return 1;
}

// Splits the velocity into speed in slot 1 and unit direction from slot 2. A velocity of (0, 0,
// -4) gives 4 and (0, 0, -1); at rest the direction is the zero vector. SetLinearVelocity takes
// the same two parts in the same slots.
s32 GetVelocity(RegisterSlot** args)
{
    const ILocomotorGenericView* loco = Locomotor(EntityArg(args, 0));
    if (loco == nullptr)
        return 0;
    const cVector v = loco->GetCurrentVelocity();
    SetFloat(args, 1, std::sqrt(v.Dot(v)));
    SetVector(args, 2, Direction(v));
    return 1;
}

s32 GetScale(RegisterSlot** args)
{
    const Entity* entity = EntityArg(args, 0);
    if (entity == nullptr)
        return 0;
    SetVector(args, 1, entity->GetScale());
    return 1;
}

s32 ChangeLocomotor(RegisterSlot** args)
{
    Entity* entity = EntityArg(args, 0);
    if (entity == nullptr)
        return 0;
    // Lives until the function returns, so the body stays static through both the deactivation and
    // the activation.
    const StaticWhileChanging hold(entity);
    // The old locomotor is switched off first, so that the two are not active together. Either
    // search may come back empty; once the entity exists the answer is 1.
    if (ModuleBase* current = entity->FindModuleOfType(KindOf::KINDOF_LOCOMOTOR, MS_ACTIVE_ONLY, kSearchSeed))
        current->Deactivate();
    if (ModuleBase* next = entity->FindModuleOfType(Kind(args, 1), MS_FIRST_OF_TYPE, kSearchSeed))
        next->Activate(true);
    return 1;
}

s32 ChangeLocomotorMaintainMatrix(RegisterSlot** args)
{
    Entity* entity = EntityArg(args, 0);
    if (entity == nullptr)
        return 0;
    ModuleBase* from = entity->FindModuleOfType(KindOf::KINDOF_LOCOMOTOR, MS_ACTIVE_ONLY, kSearchSeed);
    ModuleBase* to = entity->FindModuleOfType(Kind(args, 1), MS_KINDOFSPECIFIC, kSearchSeed);
    // Covers two cases: the requested locomotor is the active one already, or neither was found.
    // The return comes before the guard is made, so the collision body is not touched.
    if (from == to)
        return 0;
    const StaticWhileChanging hold(entity);
    bool carry = false;
    // Without a locomotor to hand over from, the new one starts at the
    // entity's own world matrix.
    cMatrix matrix = entity->GetWorldMatrix();
    if (from != nullptr && from->IsActivated())
    {
        // The matrix must be read before the old locomotor is deactivated. If the module does not
        // offer the view, the entity's matrix from above stays in use.
        if (const auto* view = dynamic_cast<const ILocomotorGenericView*>(from))
            matrix = view->GetWorldMatrix();
        from->Deactivate();
        carry = true;
    }
    // A target that is active already is left as it is and does not receive the matrix.
    if (to != nullptr && !to->IsActivated())
    {
        to->Activate(true);
        if (auto* view = dynamic_cast<ILocomotorGenericView*>(to))
        {
            const s32 msecs = Int(args, 2);
            // Blending needs both a locomotor that was handed over from and a time in slot 2. A
            // time of 500 after a handover blends over 500 ms; a time of 0, or no previous
            // locomotor, places the new one at the matrix at once. This follows Activate, so the
            // matrix is applied to a locomotor that is already running.
            if (carry && msecs != 0)
                view->SetLerpingMatrix(matrix, msecs);
            else
                view->SetWorldMatrix(matrix);
        }
    }
    return 1;
}

s32 EnableLocomotorDrive(RegisterSlot** args)
{
    ILocomotorGenericView* loco = Locomotor(EntityArg(args, 0));
    if (loco == nullptr)
        return 0;
    loco->SetDriveControlled(true);
    return 1;
}

s32 DisableLocomotorDrive(RegisterSlot** args)
{
    ILocomotorGenericView* loco = Locomotor(EntityArg(args, 0));
    if (loco == nullptr)
        return 0;
    loco->SetDriveControlled(false);
    return 1;
}

s32 SetDriveLinearForce(RegisterSlot** args)
{
    return SetDrive<&ILocomotorGenericView::SetDriveLinearForce>(args);
}

s32 SetDriveAngularForce(RegisterSlot** args)
{
    return SetDrive<&ILocomotorGenericView::SetDriveAngularForce>(args);
}

s32 SetDriveLinearVelocity(RegisterSlot** args)
{
    return SetDrive<&ILocomotorGenericView::SetDriveLinearVelocity>(args);
}

s32 SetDriveAngularVelocity(RegisterSlot** args)
{
    return SetDrive<&ILocomotorGenericView::SetDriveAngularVelocity>(args);
}

s32 LocomotorRailGetTargetSpeed(RegisterSlot** args)
{
    const auto* rail = Active<ILocomotorRailControlView>(EntityArg(args, 0), KindOf::KINDOF_LOCOMOTOR_RAIL);
    if (rail == nullptr)
        return 0;
    const f32 speed = rail->GetTargetSpeed();
    // Slot 1 asks for the magnitude: a target speed of -3 is reported as 3 when it is true and as
    // -3 when it is false.
    SetFloat(args, 2, Bool(args, 1) ? std::fabs(speed) : speed);
    return 1;
}

s32 SetLocomotorLooping(RegisterSlot** args)
{
    return SetRailFlag(args, &ILocomotorRailControlView::SetLoopingSpline);
}

s32 SetLocomotorReversing(RegisterSlot** args)
{
    return SetRailFlag(args, &ILocomotorRailControlView::SetReversingSpline);
}

s32 GetSplinePosition(RegisterSlot** args)
{
    const auto* spline = Active<ISplineDataView>(EntityArg(args, 0), KindOf::KINDOF_SPLINE);
    if (spline == nullptr || !spline->HasSpline())
        return 0;
    const u32 count = spline->GetCountSplinePoints();
    // A 1 in slot 1 selects the last point and other values the first, so a spline of 5 points
    // gives index 4 or 0. The count test stops 0 - 1 from wrapping to 4294967295; for an empty
    // spline index 0 is left for GetSplineNode to refuse.
    const u32 index = Int(args, 1) == 1 && count > 0 ? count - 1 : 0;
    cVector node;
    if (!spline->GetSplineNode(index, node))
        return 0;
    SetVector(args, 2, node);
    return 1;
}

// Slot 1 is the strength and the vector from slot 2 gives just the direction, so its length does
// not matter: 3 with (0, 10, 0) applies (0, 3, 0). A zero direction gives a zero impulse. Answers
// 1 even without a collision body.
s32 ApplyImpulse(RegisterSlot** args)
{
    if (ICollideView* collide = Collide(args))
        collide->ApplyImpulse(Direction(Vector(args, 2)) * Float(args, 1), 0);
    return 1;
}

s32 SetLinearVelocity(RegisterSlot** args)
{
    if (ICollideView* collide = Collide(args))
        collide->SetLinearVelocity(Direction(Vector(args, 2)) * Float(args, 1));
    return 1;
}

// Unlike the linear version there is no separate speed: the vector starts at slot 1 and is used as
// given, so its length counts.
s32 SetAngularVelocity(RegisterSlot** args)
{
    if (ICollideView* collide = Collide(args))
        collide->SetAngularVelocity(Vector(args, 1));
    return 1;
}

s32 SetStaticState(RegisterSlot** args)
{
    if (ICollideView* collide = Collide(args))
        collide->SetStaticState(Bool(args, 1));
    return 1;
}

s32 SplitAggregateCollision(RegisterSlot** args)
{
    // Looks for the separable aggregate kind and not the general one that Collide uses, so an
    // ordinary collision body is left alone. The answer is 1 either way.
    if (auto* collide = Active<ICollideView>(EntityArg(args, 0), KindOf::KINDOF_COLLIDE_AGGREGATE_SEPARABLE))
        collide->SplitAggregate(true);
    return 1;
}

} // namespace Script
