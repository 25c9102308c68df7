/*
 * Steps an index through a list of points and runs a small state machine that turns towards the
 * current point, then moves to it. DoUpdateLocomotor is the driver: it refreshes the list pointer,
 * starts the walk at index -1, advances m_NodeIndex once m_HasReachedNode is set, lets
 * IsPathComplete deal with the ends, and has OrientToPath fill m_Target. The turning and moving
 * states then compare the entity with m_Target, whose za axis gives the facing and whose wa gives
 * the destination. The index stays within -1 to the point count, and both extremes mean that the
 * walk has run past an end.
 */
#include "entities/modules/Locomotor/ModuleLocomotorPath.h"

#include <algorithm>
#include <cmath>

#include "entities/Entity.h"
#include "entities/MessagePayloads.h"
#include "entities/modules/Collide/ModuleCollide.h"
#include "entities/modules/DataBlob/ModuleDataSpline.h"
#include "entities/modules/Locomotor/LocomotorSupport.h"
#include "entities/modules/ModuleSupport.h"
#include "foundation/core/FloatToInt.h"

namespace Entities
{

KILNOR_MODULE_FACTORY(BlueprintModuleLocomotorPath, ModuleLocomotorPath)

namespace
{

// v level and of unit length, or fallback where it has no level part.
cVector Level(const cVector& v, const cVector& fallback)
{
    const cVector level(v.x, 0.0f, v.z);
    const f32 length = level.Length();
    // Written as a negated comparison so that a NaN length takes the fallback too. Otherwise (3,
    // 9, 4) has the level length 5 and gives (0.6, 0, 0.8).
    if (!(length > 0.0f) || !std::isfinite(length))
        return fallback;
    return level * (1.0f / length);
}

// The facing from eye to target with translation at, or the facing kept
// (orientation of keep) where the two points leave no direction.
cMatrix Facing(const cVector& eye, const cVector& target, const cVector& at, const cMatrix& keep)
{
    cMatrix m = keep;
    (void)SafeLookAt(eye, target, VectorYAxis, m);
    // The translation is a separate argument because it need not be the eye: OrientToPath looks
    // from the entity but stores the point's position.
    m.SetTrans(at);
    return m;
}

} // namespace

ModuleLocomotorPath::ModuleLocomotorPath(BlueprintModuleLocomotorPath* blueprint, Entity& entity)
    : ModuleLocomotorGeneric(blueprint, entity), m_LinearSpeed(blueprint->m_LinearSpeed)
{
    // Holds no destination until OrientToPath fills it for the first point walked to.
    m_Target.BuildIdentity();
}

bool ModuleLocomotorPath::HandleMessage(const Message& message, u32 senderId)
{
    (void)ModuleLocomotorGeneric::HandleMessage(message, senderId);
    // Every message is answered as handled, whatever the base class returned.
    return true;
}

void ModuleLocomotorPath::OnStreamLoadFinished()
{
    m_PointListId = GetPathBlueprint().m_DefaultPointListId;
    CreatePath();
}

void ModuleLocomotorPath::CreatePath()
{
    Entity* holder = FindEntity(m_PointListId);
    // A borrowed pointer, good for the current update and looked up again in the next; a holder
    // without an active list module gives null, like a missing holder.
    m_pDataPointModule = holder != nullptr
                             ? dynamic_cast<ModuleDataPointList*>(holder->FindModuleOfType(
                                   KindOf::KINDOF_POINTLIST, ModuleSearchType::MS_ACTIVE_ONLY, kAnySeed))
                             : nullptr;
}

bool ModuleLocomotorPath::Point(s32 index, cVector& out) const
{
    return m_pDataPointModule != nullptr && m_pDataPointModule->GetPoint(index, out);
}

void ModuleLocomotorPath::StartAlongPath()
{
    cVector p0;
    // After a snap the index is 0 and the same update advances it to 1, so the walk heads for the
    // second point. Without a snap it stays -1 and advances to 0, so the first point is walked to.
    if (GetPathBlueprint().m_SnapToStart && Point(0, p0))
    {
        // A list of one point has no second one: the entity keeps its heading.
        cVector p1;
        if (!Point(1, p1))
            p1 = p0 + m_Entity.GetDirection();
        if (GetPathBlueprint().m_OrientUpright)
        {
            // Levelling the aim keeps the entity from pitching. If the second point is straight
            // above or below the first, nothing is left to aim at, and the entity's own direction
            // serves instead.
            p1.y = p0.y;
            if (p1 == p0)
                p1 = p1 + m_Entity.GetDirection();
        }
        const cMatrix start = Facing(p0, p1, p0, m_Entity.GetWorldMatrix());
        m_Entity.SetWorldMatrix(start, this, true);
        // The entity, this locomotor and the collide module are all given the same start matrix,
        // so none of them keeps the old place.
        SetWorldMatrix(start);
        if (auto* collide = dynamic_cast<ModuleCollideBase*>(ActiveModule(KindOf::KINDOF_COLLIDE)))
            collide->SetTransform(start);
        m_NodeIndex = 0;
    }
    m_HasReachedNode = true;
}

void ModuleLocomotorPath::Headings(cVector& heading, cVector& towards) const
{
    heading = Level(m_Entity.GetDirection(), cVector(0.0f, 0.0f, 0.0f));
    // A point straight above or below has no level direction; falling back to the heading makes
    // the two vectors equal, so a turn to it counts as done.
    towards = Level(m_Target.za, heading);
}

void ModuleLocomotorPath::OrientToPath()
{
    cVector node;
    if (m_NodeIndex < 0 || !Point(m_NodeIndex, node))
        return;
    const cVector p = m_Entity.GetPosition();
    if (!GetPathBlueprint().m_OrientUpright)
    {
        // A tilt towards the point's height, the heading kept.
        cVector ahead = p + m_Entity.GetDirection() * (node - p).Length();
        ahead.y = node.y;
        m_Entity.SetWorldMatrix(Facing(p, ahead, p, m_Entity.GetWorldMatrix()), this, false);
    }
    // Must be filled before Headings is called, which reads its za axis.
    m_Target = Facing(p, node, node, m_Entity.GetWorldMatrix());
    cVector heading;
    cVector towards;
    Headings(heading, towards);
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos would
    // return NaN.
    const f32 angle = std::acos(std::clamp(heading % towards, -1.0f, 1.0f));
    const cVector side(-heading.z, 0.0f, heading.x);
    // With heading (0, 0, 1) side is (-1, 0, 0), so a point towards -X gives a positive turn and
    // one towards +X a negative one. A quarter turn at 1 radian per second asks for about 1571 ms.
    const f32 turn = side % towards > 0.0f ? angle : -angle;
    DoRotate(cVector(0.0f, turn, 0.0f), FloatToS32(1000.0f * (angle / GetPathBlueprint().m_AngularSpeed)));
    m_State = PMS_TURNING;
}

// This is more than a query: at an end it can reverse, restart or pause the walk, so call it once
// per advance. True makes the update return with m_HasReachedNode still set, and the next update
// advances again under the new direction.
bool ModuleLocomotorPath::IsPathComplete()
{
    if (m_pDataPointModule == nullptr)
        return false;
    const s32 count = m_pDataPointModule->GetPointListCount();
    const bool complete = m_IsForwardAlongPath ? m_NodeIndex >= count : m_NodeIndex < 0;
    if (!complete || m_PathPatrolType == PATH_LEAVEMIDPOINT_FOREWARD ||
        m_PathPatrolType == PATH_LEAVEMIDPOINT_REVERSE)
        return complete;
    switch (m_PathPatrolType)
    {
    case PATH_RETURN:
    // With three points the forward walk ends at index 3, turns round and next heads for index 2.
    // The way back ends at -1, which the next update takes as a fresh start, snap included.
    case PATH_LEAVEMIDPOINT_ANYTIME:
        m_IsForwardAlongPath = !m_IsForwardAlongPath;
        break;
    case PATH_STAYON:
        // The next update advances to 1, so after the last point the walk heads for the second
        // one.
        m_NodeIndex = 0;
        m_IsForwardAlongPath = true;
        break;
    case PATH_LEAVEEND:
        // At the far end the index is already the count and cannot advance, so the entity rests
        // there.
        m_IsForwardAlongPath = true;
        break;
    case PATH_LEAVESTART:
        if (m_IsForwardAlongPath)
            m_IsForwardAlongPath = false;
        break;
    default:
        // The update returns early while this flag is set, so the walk stays stopped until the
        // flag is cleared.
        m_LocomotionPaused = true;
        m_State = PMS_STOPPED;
        break;
    }
    return true;
}

void ModuleLocomotorPath::DoUpdateLocomotor(const cTime& now)
{
    (void)now;
    // The list is found again each step: its entity may have gone.
    CreatePath();
    if (!IsActivated() || m_pDataPointModule == nullptr || m_LocomotionPaused)
        return;
    if (m_NodeIndex == -1)
        StartAlongPath();
    if (m_HasReachedNode)
    {
        const s32 count = m_pDataPointModule->GetPointListCount();
        // The bounds hold the index at the count or at -1 instead of letting it run on while the
        // walk rests at an end.
        if (m_IsForwardAlongPath && m_NodeIndex < count)
            ++m_NodeIndex;
        else if (!m_IsForwardAlongPath && m_NodeIndex >= 0)
            --m_NodeIndex;
        if (IsPathComplete())
            return;
        m_HasReachedNode = false;
        // Control falls through to the switch, so an entity that already faces the point requests
        // its move in this same update.
        OrientToPath();
    }
    switch (m_State)
    {
    case PMS_TURNING:
    {
        cVector heading;
        cVector towards;
        Headings(heading, towards);
        // Both vectors are of unit length, so 0.99 accepts a heading within about 8 degrees.
        if (heading % towards > kFacingDot)
        {
            StopMoving();
            SetWorldMatrix(m_Entity.GetWorldMatrix());
            DoRotate(cVector(0.0f, 0.0f, 0.0f), 0);
            m_State = PMS_MOVING;
            MoveXYZData move;
            move.location = m_Target.wa;
            const f32 distance = (m_Target.wa - m_Entity.GetPosition()).Length();
            // At speed 5 a distance of 10 gives 2000 ms. The clamp to 0 keeps a negative speed
            // from becoming a huge unsigned duration.
            move.msecs = static_cast<u32>(std::max(0, FloatToS32(1000.0f * distance / m_LinearSpeed)));
            DoMoveAbsolute(move);
        }
        break;
    }
    case PMS_MOVING:
    {
        const cVector d = m_Target.wa - m_Entity.GetPosition();
        // Arrival is judged by the full distance, height included, and not by the time requested
        // for the move.
        if (d.Length() < kReachedDistance)
        {
            StopMoving();
            m_HasReachedNode = true;
            m_State = PMS_TURNING;
        }
        break;
    }
    case PMS_STOPPED:
        break;
    }
}

bool ModuleLocomotorPath::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                               s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleLocomotorPathGet");
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleLocomotorGeneric::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                            kilnishParam);
    // The speed comes from the module, which has its own copy; the other attributes are read from
    // the blueprint.
    const BlueprintModuleLocomotorPath& b = GetPathBlueprint();
    switch (variableEnumAttributeId)
    {
    case 0:
        kilnishParam = FloatBits(m_LinearSpeed);
        return true;
    case 1:
        kilnishParam = static_cast<s32>(b.m_DefaultPointListId);
        return true;
    case 2:
        kilnishParam = b.m_SnapToStart ? 1 : 0;
        return true;
    case 3:
        kilnishParam = FloatBits(b.m_AngularSpeed);
        return true;
    case 4:
        kilnishParam = b.m_OrientUpright ? 1 : 0;
        return true;
    default:
        return false;
    }
}

bool ModuleLocomotorPath::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                               s32 kilnishParam)
{
    static const u32 kSet = ELFHASH::BuildHash("ModuleLocomotorPathSet");
    if (!IsTable(variableEnumTypeHash, kSet))
        return ModuleLocomotorGeneric::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                            kilnishParam);
    // The remaining attributes live in the blueprint, which this class reaches as const, so
    // writing them is refused.
    if (variableEnumAttributeId != 0)
        return false;
    // Used when the next move is requested; a move already requested keeps its duration.
    m_LinearSpeed = BitsFloat(kilnishParam);
    return true;
}

} // namespace Entities
