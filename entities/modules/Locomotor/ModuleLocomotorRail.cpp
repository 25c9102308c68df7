/*
 * Moves an entity along a spline or ribbon path by holding a path parameter T (0 at the start, 1
 * at the end) and turning it into a world matrix. DoUpdateLocomotor drives it: T advances by speed
 * or follows a tethered entity, outside changes to the world matrix are taken in, the path gives a
 * position and facing, then player offsets, banking and scale are put on top. AttachSplineModule
 * must have found a path first, and ResetRailTimes restarts the clock and the marks that the next
 * step reads. The matrix rail adds node speeds, scripts and branches, and the rolling rail turns
 * the finished matrix like a ball.
 */
#include "entities/modules/Locomotor/ModuleLocomotorRail.h"

#include <algorithm>
#include <cmath>

#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "entities/MessagePayloads.h"
#include "entities/ScriptHost.h"
#include "entities/SplineNodeMatrix.h"
#include "entities/modules/DataBlob/ModuleDataSpline.h"
#include "entities/modules/Locomotor/LocomotorSupport.h"
#include "entities/modules/ModuleSupport.h"

namespace Entities
{

KILNOR_MODULE_FACTORY(BlueprintModuleLocomotorRail, ModuleLocomotorRail)
KILNOR_MODULE_FACTORY(BlueprintModuleLocomotorRailMatrix, ModuleLocomotorRailMatrix)
KILNOR_MODULE_FACTORY(BlueprintModuleLocomotorRailRolling, ModuleLocomotorRailRolling)

f32 ModuleLocomotorRail::ms_RailSpeedMultiplier = 1.0f;

namespace
{

// One input source shared by every rail and never deleted here, so whoever sets it keeps it alive.
// Null means no input, and AddPlayerOffsets then reads a stick at rest and no duck button.
IRailControllerInput* s_ControllerInput = nullptr;

constexpr f32 kPi = 3.14159265f;
// A quarter of pi, so a rail leans at most 45 degrees to either side.
constexpr f32 kMaxBankAngle = 0.785398f;
constexpr s32 kDuckInputValue = 20;

// Turns v by the three axes of m and ignores its translation, so v is handled as a direction. The
// result has w at 0.
cVector Direction(const cMatrix& m, const cVector& v)
{
    cVector out = m.xa * v.x + m.ya * v.y + m.za * v.z;
    out.w = 0.0f;
    return out;
}

bool SameRow(const cVector& a, const cVector& b)
{
    // Exact comparison is intended: the question is whether a matrix was touched at all since the
    // rail wrote it, not whether it is close.
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

bool SameAxes(const cMatrix& a, const cMatrix& b)
{
    return SameRow(a.xa, b.xa) && SameRow(a.ya, b.ya) && SameRow(a.za, b.za);
}

// The unit vector of v; false (out untouched) for a vector too short to have one.
bool Unit(const cVector& v, cVector& out, f32 minLength = 1.0e-12f)
{
    const f32 lengthSquared = v % v;
    // The negated comparison also turns away a NaN length, and the finite test turns away a square
    // that overflowed.
    if (!(lengthSquared > minLength * minLength) || !std::isfinite(lengthSquared))
        return false;
    // The length is already taken from v here, so v and out may be the same vector, as several
    // callers have it.
    out = v * (1.0f / std::sqrt(lengthSquared));
    return true;
}

} // namespace

void SetRailControllerInput(IRailControllerInput* input)
{
    s_ControllerInput = input;
}

IRailControllerInput* GetRailControllerInput()
{
    return s_ControllerInput;
}

// Copies the blueprint values that can change at run time, such as speed, looping and tethering,
// into members. Values that stay fixed are read from the blueprint at each use. The tether angles
// are turned from degrees into radians once, here.
ModuleLocomotorRail::ModuleLocomotorRail(BlueprintModuleLocomotorRail* blueprint, Entity& entity)
    : ModuleLocomotorGeneric(blueprint, entity), m_Now(0u), m_LastUpdateTime(0u), m_SpeedChangeStartTime(0u),
      m_TetheredOffsetAngles(blueprint->m_TetheredOffsetAngles * kDegreesToRadians),
      m_IsTethered(blueprint->m_Tethered), m_LastJumpTime(0u), m_LocomotorSpeed(blueprint->m_LocomotorSpeed),
      m_LoopingSpline(blueprint->m_LoopingSpline), m_ReversingSpline(blueprint->m_ReversingSpline)
{
    // Both transitions are factors on the speed, where 1 is full motion and 0 is a standstill.
    // They start at 1 so that a new rail moves without a message.
    SetTransitionValue(m_ContinueStopTransition, 1.0f);
    SetTransitionValue(m_OverrideContinueStopTransition, 1.0f);
    m_OldWorld.BuildIdentity();
    m_RailMatrix = GetLocomotorWorld();
    if (blueprint->m_Tethered && !blueprint->m_TetheredToObject.empty())
    {
        // An early attempt only: if the named entity is not found yet, the id stays unset and
        // ComputeTetheredT looks for it again.
        const ManagerEntity* manager = ManagerEntity::GetSingleton();
        if (manager != nullptr)
            m_TetheredEntityId = manager->FindEntityIdByName(blueprint->m_TetheredToObject);
    }
}

void ModuleLocomotorRail::LoadPostProcess()
{
    ModuleLocomotorGeneric::LoadPostProcess();
    // Registers every id from the first rail message to the last, so this depends on their numbers
    // being consecutive. A rail message outside that range needs its own registration, as the
    // matrix rail does for its branch message.
    for (s32 id = KilnorMessage::MESSAGE_LOCOMOTION_RAILCHANGESPLINE;
         id <= KilnorMessage::MESSAGE_LOCOMOTION_RAILCONTINUEMOTION; ++id)
        m_Entity.DoRegisterForMessage(id, this);
}

bool ModuleLocomotorRail::HandleMessage(const Message& message, u32 senderId)
{
    // The generic locomotor sees each message first, even when this rail is not activated. Its
    // answer is what gets returned wherever the rail does not claim the message itself.
    const bool generic = ModuleLocomotorGeneric::HandleMessage(message, senderId);
    if (!IsActivated())
        return generic;
    // A message without its payload (a data-driven one) is ignored.
    switch (message.GetId())
    {
    case KilnorMessage::MESSAGE_LOCOMOTION_RAILCHANGESPLINE:
        if (const auto* data = GetPayload<ChangeSplineData>(message))
        {
            // A request for the path already in use does not attach again. It only goes back to T
            // 0, and only when a restart is asked for.
            if (data->splineEntityId != m_EntitySplineId)
                AttachSplineModule(data->splineEntityId, nullptr, data->bRestart, data->bPrecate, false);
            else if (data->bRestart)
                ResetRailTimes(0.0f);
            return true;
        }
        return generic;
    case KilnorMessage::MESSAGE_LOCOMOTION_RAILCHANGESPEED:
        if (const auto* data = GetPayload<ChangeFloat>(message))
        {
            SetLocomotorSpeed(data->newVal, data->time);
            return true;
        }
        return generic;
    case KilnorMessage::MESSAGE_LOCOMOTION_RAILRESTART:
        if (const auto* t = GetPayload<f32>(message))
        {
            ResetRailTimes(*t);
            return true;
        }
        return generic;
    case KilnorMessage::MESSAGE_LOCOMOTION_RAILSETTETHERED:
        if (const auto* data = GetPayload<RailTetherData>(message))
            OnSetTethered(data->bSet, data->tetheredEntity);
        return generic;
    case KilnorMessage::MESSAGE_LOCOMOTION_RAILSTOPMOTION:
    case KilnorMessage::MESSAGE_LOCOMOTION_RAILCONTINUEMOTION:
        if (const auto* msecs = GetPayload<s32>(message))
        {
            const bool stop = message.GetId() == KilnorMessage::MESSAGE_LOCOMOTION_RAILSTOPMOTION;
            // Stop and continue are one fade towards 0 or 1 over the given milliseconds. The
            // chosen speed is left alone, so continuing returns to it.
            SwitchTransition(m_ContinueStopTransition, m_Now, *msecs, stop ? 0.0f : 1.0f);
        }
        return generic;
    default:
        return generic;
    }
}

void ModuleLocomotorRail::OnStreamLoadFinished()
{
    if (m_IsAttached)
        return;
    // An id set earlier wins over the blueprint's. If the blueprint has none either, kNoEntity
    // goes on to AttachSplineModule and makes it search for the nearest path.
    if (m_EntitySplineId == kNoEntity)
        m_EntitySplineId = RailBlueprint().m_RailIdentifier;
    AttachSplineModule(m_EntitySplineId, nullptr, false, true, false);
}

ModuleDataSpline* ModuleLocomotorRail::GetSplineModule() const
{
    // The path is looked up by id on each call and no module pointer is kept, so a path entity
    // that has gone away gives null here. Callers must check for that every time.
    const Entity* path = FindEntity(m_EntitySplineId);
    return path != nullptr ? dynamic_cast<ModuleDataSpline*>(path->FindModuleOfType(
                                 KindOf::KINDOF_SPLINE, ModuleSearchType::MS_ACTIVE_ONLY, kAnySeed))
                           : nullptr;
}

ModuleDataRibbon* ModuleLocomotorRail::GetRibbonModule() const
{
    const Entity* path = FindEntity(m_EntitySplineId);
    return path != nullptr ? dynamic_cast<ModuleDataRibbon*>(path->FindModuleOfType(
                                 KindOf::KINDOF_RIBBON, ModuleSearchType::MS_ACTIVE_ONLY, kAnySeed))
                           : nullptr;
}

ModuleBase* ModuleLocomotorRail::GetDataSplineModule() const
{
    // A spline wins over a ribbon when an entity has both, the same preference AttachSplineModule
    // uses when it sets m_PathType.
    if (ModuleDataSpline* spline = GetSplineModule())
        return spline;
    return GetRibbonModule();
}

Spline* ModuleLocomotorRail::PathSplinePointer() const
{
    if (ModuleDataSpline* spline = GetSplineModule())
        return spline->GetSplinePointer();
    // For a ribbon, the path is its guide strand. Any guide value other than RIBBON_SPLINE_A
    // counts as strand B.
    if (ModuleDataRibbon* ribbon = GetRibbonModule())
        return ribbon->GetRibbon().GetSpline(
            RailBlueprint().m_GuideSpline == RIBBON_SPLINE_A ? RIBBON_SPLINE_A : RIBBON_SPLINE_B);
    return nullptr;
}

// Binds the rail to a path entity, or to the nearest path when the id is kNoEntity. Without a
// search or bResetTimers, T is kept, so the entity carries on at the same fraction of the new
// path. The two unnamed parameters have no effect. bForceAttach lets a rail that is not activated
// attach too.
void ModuleLocomotorRail::AttachSplineModule(u32 newSplineId, const cVector*, bool bResetTimers, bool,
                                             bool bForceAttach)
{
    if (!IsActivated() && !bForceAttach)
        return;
    m_bFirstTime = true;
    m_EntitySplineId = newSplineId;
    const bool searched = newSplineId == kNoEntity;
    f32 nearestSegment = 0.0f;
    if (searched && ManagerEntity::GetSingleton() != nullptr)
    {
        KindOfBits paths;
        paths.set(KindOf::KINDOF_SPLINE);
        paths.set(KindOf::KINDOF_RIBBON);
        // quirk: the closest points are the splines' local ones, compared with
        // the world position: a path entity away from the origin is misjudged.
        const cVector position = GetPosition();
        // The search starts from a limit of 1e10, so a path at that distance or beyond is not
        // picked. Because the test below is strict, the first path found wins a tie.
        f32 best = 1.0e10f;
        for (ManagerEntity::iterator it(paths, MatchAnyBits); !it.end(); ++it)
        {
            const Entity* entity = it.GetEntity();
            SplineDistanceData distance;
            if (const auto* spline = dynamic_cast<const ModuleDataSpline*>(entity->FindModuleOfType(
                    KindOf::KINDOF_SPLINE, ModuleSearchType::MS_ACTIVE_ONLY, kAnySeed)))
                distance = spline->GetClosestPoint(position);
            else if (const auto* ribbon = dynamic_cast<const ModuleDataRibbon*>(entity->FindModuleOfType(
                         KindOf::KINDOF_RIBBON, ModuleSearchType::MS_ACTIVE_ONLY, kAnySeed)))
                distance = ribbon->GetRibbon().GetClosestPoint(position);
            else
                continue;
            if (distance.distance < best)
            {
                best = distance.distance;
                m_EntitySplineId = it.GetId();
                nearestSegment = distance.segment;
            }
        }
    }
    // If no path was found or the id is unknown, nothing more is set: the id has been changed, but
    // the attached mark, path type, distance and timers stay as they were.
    if (FindEntity(m_EntitySplineId) == nullptr)
        return;
    m_IsAttached = true;
    ModuleDataSpline* spline = GetSplineModule();
    ModuleDataRibbon* ribbon = spline == nullptr ? GetRibbonModule() : nullptr;
    m_PathType = spline != nullptr ? PathSpline : PathRibbon;
    if (spline != nullptr)
        spline->Activate(true);
    else if (ribbon != nullptr)
        ribbon->Activate(true);
    Spline* path = PathSplinePointer();
    // The path length is cached here, and GetTotalTime divides it by the speed. A path whose
    // length changes later is only measured again at the next attach.
    m_TotalPathDistance = spline != nullptr ? spline->GetSplineDist()
                          : path != nullptr ? path->GetSplineDistance()
                                            : 0.0f;
    if (searched)
    {
        const Spline* segments = spline != nullptr   ? spline->GetSplinePointer()
                                 : ribbon != nullptr ? &ribbon->GetRibbon().m_SplineA
                                                     : nullptr;
        // A searched path starts at the point closest to the entity instead of at 0. The segment
        // found by the search is converted to T by the spline itself.
        ResetRailTimes(segments != nullptr ? segments->GetTFromSegment(nearestSegment) : 0.0f);
    }
    else if (bResetTimers)
    {
        ResetRailTimes(0.0f);
    }
}

const char* ModuleLocomotorRail::GetAttachedSplineName() const
{
    const Entity* path = FindEntity(m_EntitySplineId);
    return path != nullptr ? path->GetName().c_str() : nullptr;
}

u32 ModuleLocomotorRail::GetAttachedSplineEntityID() const
{
    // While the current id leads to no entity, the blueprint's path id is reported instead.
    return FindEntity(m_EntitySplineId) != nullptr ? m_EntitySplineId : RailBlueprint().m_RailIdentifier;
}

// Starts the rail again at T. The zeroed clock makes DoUpdateLocomotor take its next time as the
// starting point, and clearing m_OldWorldSet stops the jump to the new place from being read as
// travel by the banking and the constant velocity steps.
void ModuleLocomotorRail::ResetRailTimes(f32 t)
{
    m_Now = m_LastUpdateTime = cTime(0u);
    m_CurrentT = t;
    m_IsAtLastStepOfSpline = false;
    m_IsAtEndOfSpline = false;
    m_bFirstTime = true;
    m_OldWorldSet = false;
}

void ModuleLocomotorRail::ContinueRailTimes()
{
    // Restarts only the clock. T, the end marks and the previous matrix stay, so the rail goes on
    // from where it is.
    m_Now = m_LastUpdateTime = cTime(0u);
}

// Gives the speed in path units per second, signed by direction. It is more than a getter: it
// advances a speed change in progress and refreshes m_IsForewardDirection, which the end tests and
// the matrix rail's node choice read. A speed of 0 counts as forward.
f32 ModuleLocomotorRail::GetCurrentLocomotorSpeed()
{
    // A forward speed holds a rail at the far end of its path; at the start
    // (where the end mark is set too) it sets the rail off, as a restart at 0
    // or a speed given before the first move expects.
    if (m_IsAtEndOfSpline && !m_LoopingSpline && m_TargetSpeed > 0.0f && m_CurrentT >= 1.0f)
        return 0.0f;
    if (m_Accelerating)
    {
        // Four ticks make one millisecond. With an old speed of 2, a target of 6 and 1000 ms to
        // get there, 1000 ticks are 250 ms, p is 0.25 and the speed is 6 * 0.25 + 2 * 0.75 = 3.
        const s32 elapsed = (GameNow() - m_SpeedChangeStartTime).m_Ticks / 4;
        f32 p = m_AccelTime > 0 ? static_cast<f32>(elapsed) / static_cast<f32>(m_AccelTime) : 1.0f;
        if (p >= 1.0f)
        {
            p = 1.0f;
            m_Accelerating = false;
        }
        p = std::max(p, 0.0f);
        m_LocomotorSpeed = m_TargetSpeed * p + m_OldSpeed * (1.0f - p);
    }
    // The factors multiply, so either the message fade or the override fade alone can bring the
    // rail to rest, and both must be back at 1 for full speed.
    const f32 speed = ms_RailSpeedMultiplier * m_LocomotorSpeed * m_ContinueStopTransition.GetCurrentValue() *
                      m_OverrideContinueStopTransition.GetCurrentValue();
    m_IsForewardDirection = speed >= 0.0f;
    return speed;
}

void ModuleLocomotorRail::SetLocomotorSpeed(f32 speed, s32 msecs)
{
    m_TargetSpeed = speed;
    m_SpeedChangeStartTime = GameNow();
    m_AccelTime = msecs;
    // The change starts from the speed reached so far, so a new request in the middle of an
    // earlier one continues without a jump. A time of 0 takes the target at the next read.
    m_OldSpeed = m_LocomotorSpeed;
    m_Accelerating = true;
}

void ModuleLocomotorRail::OnSetTethered(bool tethered, u32 entityId)
{
    m_IsTethered = tethered;
    m_TetheredEntityId = entityId;
}

void ModuleLocomotorRail::OverrideStopMotion(s32 msecs)
{
    SwitchTransition(m_OverrideContinueStopTransition, GameNow(), msecs, 0.0f);
}

void ModuleLocomotorRail::OverrideContinueMotion(s32 msecs)
{
    SwitchTransition(m_OverrideContinueStopTransition, GameNow(), msecs, 1.0f);
}

// Milliseconds for the whole path at the current speed, negative when moving backwards, so adding
// elapsed / total moves T the right way in both directions. A length of 50 at speed 5 gives 10000,
// and a 20 ms step then adds 0.002. A result of 0 means standing still, and callers must test for
// it before dividing.
f32 ModuleLocomotorRail::GetTotalTime()
{
    const f32 speed = GetCurrentLocomotorSpeed();
    if (std::fabs(speed) <= 1.0e-7f)
        return 0.0f;
    return 1000.0f * m_TotalPathDistance / speed;
}

// Turns the raw m_CurrentT into the T used to read the path and sets the end marks. m_CurrentT
// itself is not wrapped or clamped here. On a looping path 1.25 gives 0.25 and -0.25 gives 0.75;
// otherwise the result stops at 0 or 1.
f32 ModuleLocomotorRail::GetRelativeT()
{
    f32 t = m_CurrentT;
    const f32 ms = static_cast<f32>(ElapsedMsecs());
    if (t >= 1.0f || (t <= 0.01f && !m_IsForewardDirection))
    {
        // A rail standing still (total time 0) never nears an end.
        const f32 total = GetTotalTime();
        m_IsAtLastStepOfSpline = total != 0.0f && ((total > 0.0f && t + ms / total >= 1.0f) ||
                                                   (total < 1.0f && t + ms / total <= 0.0f));
    }
    // Cleared only now because GetTotalTime above goes through the speed, which still reads the
    // end mark of the previous step.
    m_IsAtEndOfSpline = false;
    if (t >= 1.0f || t <= 0.0f)
    {
        if (m_LoopingSpline)
        {
            // quirk: exactly 1 stays 1 (only what passes the end wraps).
            if (t > 1.0f)
                t = std::fmod(t, 1.0f);
            if (t < 0.0f)
                t -= std::floor(t);
        }
        else
        {
            // Set at both ends of the path. GetCurrentLocomotorSpeed tells them apart by also
            // asking for T of at least 1.
            m_IsAtEndOfSpline = true;
        }
    }
    return std::clamp(t, 0.0f, 1.0f);
}

// Advances T by time. The plain mode moves by equal shares of T, which covers unequal distances
// where the curve is stretched. The constant velocity mode uses that as a first guess and then
// corrects T until the entity has moved about speed * time. The correction works on splines only;
// a ribbon keeps the first guess.
f32 ModuleLocomotorRail::ComputeConstantT()
{
    const BlueprintModuleLocomotorRail& b = RailBlueprint();
    const s32 elapsed = ElapsedMsecs();
    // A T that is not finite would stay so through every later addition, so the rail starts over
    // from 0.
    if (!std::isfinite(m_CurrentT))
        m_CurrentT = 0.0f;
    if (!b.m_UseConstantVelocity)
    {
        const f32 total = GetTotalTime();
        if (total != 0.0f)
            m_CurrentT += static_cast<f32>(elapsed) / total;
        return GetRelativeT();
    }
    f32 oldT = m_CurrentT;
    const f32 speed = GetCurrentLocomotorSpeed();
    // The distance to cover in this step: speed 5 over 20 ms is 0.1. It is negative when moving
    // backwards.
    const f32 desired = speed * static_cast<f32>(elapsed) / 1000.0f;
    const f32 total = GetTotalTime();
    if (total != 0.0f)
        m_CurrentT += static_cast<f32>(elapsed) / total;
    const ModuleDataSpline* spline = GetSplineModule();
    const u32 attempts =
        std::min(b.m_MaxConstantVelocityAttempts, BlueprintModuleLocomotorRail::kMaxConstantVelocityAttempts);
    // The correction needs a trustworthy previous position, so it is skipped on the first step
    // after a reset. It also needs real motion, since a speed or time of 0 leaves nothing to
    // measure.
    if (!m_bFirstTime && m_OldWorldSet && std::fabs(speed) > 1.0e-7f && elapsed > 0 && spline != nullptr)
    {
        for (u32 i = 0; i < attempts; ++i)
        {
            f32 t = m_CurrentT;
            const f32 delta = t - oldT;
            f32 whole = 0.0f;
            if (t > 1.0f)
            {
                // The spline is read within one lap, so whole laps come off both t and oldT, which
                // keeps their difference intact. They are added back when m_CurrentT and oldT are
                // stored.
                whole = std::floor(t);
                t -= whole;
                oldT -= whole;
            }
            cVector p = m_OldWorld.wa;
            spline->GetSplinePosFast(t, p);
            // Measured as a straight line from the last written position, so it is slightly
            // shorter than the way along a curve.
            const cVector d = p - m_OldWorld.wa;
            const f32 distance = std::sqrt(d % d);
            if (!(distance > 0.0001f))
                break;
            // Says how far the guess is off. Wanting 0.5 but moving 0.4 gives 1.25, so a T step of
            // 0.02 becomes 0.025 for the next attempt. Within 5 percent the guess is kept. A
            // distance near 0 ended the loop above, before this division.
            const f32 ratio = desired / distance;
            if (std::fabs(ratio - 1.0f) < 0.05f)
            {
                m_CurrentT = t + whole;
                break;
            }
            // The cap grows with each attempt, for example 0.25, 0.5, 0.75 and 1 for four
            // attempts, so one bad measurement cannot throw T far along the path early on. With 0
            // attempts the loop never runs, so the division has a divisor.
            const f32 step = std::min(delta * ratio, static_cast<f32>(i + 1) / static_cast<f32>(attempts));
            f32 next = speed >= 0.0f ? oldT + step : oldT - step;
            // A backward step past the start continues from the end of the path.
            if (next < 0.0f)
                next += 1.0f;
            m_CurrentT = next + whole;
            oldT += whole;
        }
    }
    // quirk: a parameter past 5 drops its whole part, moving the entity back along the path.
    if (m_CurrentT > 5.0f)
        m_CurrentT -= std::floor(m_CurrentT);
    return GetRelativeT();
}

// Chooses T so that the rail keeps near a point placed around the followed entity, with no use of
// speed or time. If the entity, the path or a usable heading is missing, T stays as it is. The end
// marks are not updated on this route.
f32 ModuleLocomotorRail::ComputeTetheredT()
{
    const BlueprintModuleLocomotorRail& b = RailBlueprint();
    if (m_TetheredEntityId == kNoEntity && !b.m_TetheredToObject.empty())
    {
        if (const ManagerEntity* manager = ManagerEntity::GetSingleton())
            m_TetheredEntityId = manager->FindEntityIdByName(b.m_TetheredToObject);
    }
    const Entity* tethered = FindEntity(m_TetheredEntityId);
    Spline* spline = PathSplinePointer();
    if (tethered == nullptr || spline == nullptr)
        return m_CurrentT;
    cVector p = tethered->GetPosition();
    cVector heading = tethered->GetDirection();
    // Only the heading in the horizontal plane counts, so a followed entity looking up or down
    // does not lift the offset point.
    heading.y = 0.0f;
    // A followed entity facing straight up or down has no heading: T stays.
    if (!Unit(heading, heading))
        return m_CurrentT;
    cMatrix frame;
    frame.BuildIdentity();
    // Builds a level frame whose za axis is the heading. The offset angles then turn within that
    // frame, so the point moves round with the followed entity. With no rotation and a radius of
    // 2, the point lies 2 units ahead of it.
    frame.xa.Set(heading.z, 0.0f, -heading.x, 0.0f);
    frame.za.Set(heading.x, 0.0f, heading.z, 0.0f);
    cMatrix rotate;
    rotate.BuildIdentity();
    rotate.BuildRotate(m_TetheredOffsetAngles);
    rotate.wa.Set(0.0f, 0.0f, 0.0f, 1.0f);
    const cMatrix offset = rotate * frame;
    p += offset.za * b.m_TetheredOffsetRadius;
    // The current T goes in together with the filter value, and a result that is not finite is
    // dropped so that it cannot stick in m_CurrentT.
    const f32 t = spline->GetTetheredSplineT(p, b.m_TetherFilter, m_CurrentT);
    if (std::isfinite(t))
        m_CurrentT = t;
    return m_CurrentT;
}

void ModuleLocomotorRail::ComputeRailMatrix(f32 t, cMatrix& out)
{
    if (m_PathType == PathSpline)
        ComputeCurrentSplineMatrix(t, out);
    else
        ComputeCurrentRibbonMatrix(t, out);
}

// Places out on the spline at t, facing along the path. Orientation type 0 levels the facing, type
// 2 takes up as pointing away from the spline's center of mass, and other types follow the slope
// with world up. If the path is gone, out is left as it came in.
void ModuleLocomotorRail::ComputeCurrentSplineMatrix(f32 t, cMatrix& out)
{
    const ModuleDataSpline* spline = GetSplineModule();
    if (spline == nullptr)
        return;
    const BlueprintModuleLocomotorRail& b = RailBlueprint();
    SplineNodeVector node(out.wa);
    cVector direction(0.0f, 0.0f, 0.0f, 0.0f);
    spline->GetSplinePos(t, node, direction, true, !b.m_UseConstantVelocity);
    const cVector p = node.point;
    cVector target = p + direction;
    cVector up(0.0f, 1.0f, 0.0f);
    if (b.m_SplineOrientType == 0)
        target.y = p.y;
    else if (b.m_SplineOrientType == 2)
        up = p - spline->GetCenterOfMass();
    // A facing the path leaves undefined keeps the last orientation.
    (void)SafeLookAt(p, target, up, out);
    // Set after the look-at and regardless of its result, so the position follows the path even
    // when the old orientation is kept.
    out.SetTrans(p);
}

// Places out on the guide strand and takes its orientation from the second strand as well.
// m_RibbonType picks the rule: type 1 faces the other strand with world up, type 3 follows the
// guide with up pointing away from the other strand, and types 0 and 2 derive both facing and up
// from the gap between the strands and the guide's direction.
void ModuleLocomotorRail::ComputeCurrentRibbonMatrix(f32 t, cMatrix& out)
{
    ModuleDataRibbon* module = GetRibbonModule();
    if (module == nullptr)
        return;
    const BlueprintModuleLocomotorRail& b = RailBlueprint();
    Ribbon& ribbon = module->GetRibbon();
    const Spline* guide =
        ribbon.GetSpline(b.m_GuideSpline == RIBBON_SPLINE_A ? RIBBON_SPLINE_A : RIBBON_SPLINE_B);
    const Spline* tilt = ribbon.GetSpline(GetTiltSpline());
    SplineNodeVector guideNode(out.wa);
    cVector direction(0.0f, 0.0f, 0.0f, 0.0f);
    f32 segment = 0.0f;
    guide->GetSplinePosAndSegment(t, guideNode, direction, true, segment, true, false);
    SplineNodeVector tiltNode(guideNode.point);
    cVector unused(0.0f, 0.0f, 0.0f, 0.0f);
    // The second strand is read at the segment found on the guide, not at the same T, so the two
    // points belong to the same stretch of ribbon even when the strands differ in length.
    tilt->GetSplinePosFromSegment(tiltNode, unused, false, segment);
    const cVector a = guideNode.point;
    const cVector bPoint = tiltNode.point;
    cVector target = a + direction;
    // Starts as zero, and stays zero where a case finds no usable up vector or the type is
    // unknown. The look-at below then has to cope with that.
    cVector up(0.0f, 0.0f, 0.0f);
    switch (b.m_RibbonType)
    {
    case 0:
    {
        const cVector u = (bPoint - a) * (target - a);
        const cVector f = u * (bPoint - a);
        target = a + f;
        (void)Unit(u, up);
        break;
    }
    case 1:
        target = bPoint;
        up.Set(0.0f, 1.0f, 0.0f);
        break;
    case 2:
    {
        const cVector u = (a - target) * (a - bPoint);
        const cVector f = (a - bPoint) * u;
        target = a + f;
        (void)Unit(u, up);
        break;
    }
    case 3:
        (void)Unit(a - bPoint, up);
        break;
    default:
        break;
    }
    (void)SafeLookAt(a, target, up, out);
    out.SetTrans(a);
}

// Leans the matrix according to how much the last movement went along its side axis. matrix.wa and
// m_OldWorld.wa both include the player offsets, so stepping sideways leans the entity too.
void ModuleLocomotorRail::DoBanking(f32 bankFactor, cMatrix& matrix)
{
    if (!m_OldWorldSet)
        return;
    (void)Unit(m_MoveDirection, m_MoveDirection);
    cVector travel;
    cVector side;
    // A rail standing (or an axis lost) has no direction to bank from.
    if (!Unit(matrix.wa - m_OldWorld.wa, travel, kBankingMinDistance) || !Unit(matrix.xa, side))
        return;
    // A running average that takes a quarter of the new value each update. With a sideways share
    // of 0.2, a factor of 1 and no earlier lean, the first update gives about -0.157 and the next
    // about -0.275. The average itself is not clamped, only the angle taken from it.
    m_OldRotation = 0.75f * m_OldRotation + 0.25f * kPi * (-(travel % side) * bankFactor);
    if (!std::isfinite(m_OldRotation))
        m_OldRotation = 0.0f;
    const f32 angle = std::clamp(m_OldRotation, -kMaxBankAngle, kMaxBankAngle);
    cMatrix roll;
    roll.BuildIdentity();
    roll.BuildRotateZ(angle);
    roll.wa.Set(0.0f, 0.0f, 0.0f, 1.0f);
    // The position is taken out while the roll is multiplied in and put back after, so the entity
    // leans about its own origin and is not swung around the world's.
    const cVector position = matrix.wa;
    cMatrix turned = matrix;
    turned.wa.Set(0.0f, 0.0f, 0.0f, 1.0f);
    matrix = roll * turned;
    matrix.SetTrans(position);
}

// Shifts the matrix sideways and up or down from the path by controller input. The matrix passed
// in is a copy made after m_RailMatrix was stored, so the shift is applied afresh each update and
// does not pile up in the rail's own matrix.
void ModuleLocomotorRail::AddPlayerOffsets(cMatrix& matrix)
{
    const BlueprintModuleLocomotorRail& b = RailBlueprint();
    const IRailControllerInput* input = GetRailControllerInput();
    const f32 x = input != nullptr ? input->GetAnalogX(1) : 0.0f;
    f32 y = input != nullptr ? input->GetAnalogY(1) : 0.0f;
    // A distance given negative limits as its size does (a reversed range
    // would throw the offset to its far end); one that is not a number allows
    // no offset.
    const f32 limit = std::isnan(b.m_SideToSideDistance) ? 0.0f : std::fabs(b.m_SideToSideDistance);
    // Here the side offset adds up and is kept when the stick is released. Full stick at a side
    // speed of 3 moves it 0.1 per update, until it reaches the limit.
    m_CurrSideOffset = std::clamp(m_CurrSideOffset + (x / 30.0f) * b.m_SideToSideSpeed, -limit, limit);
    const bool ducking = input != nullptr && input->GetOldInputValue(0, kDuckInputValue) != 0;
    m_CurrDuckOffset = ducking ? -b.m_DuckDistance : 0.0f;
    // Eight-way movement replaces both offsets worked out above. The side offset jumps to the full
    // distance past a stick value of 0.5 and returns to 0 when the stick is let go.
    if (b.m_UseEightWayMovement)
    {
        const s32 ms = (m_Now - m_LastJumpTime).m_Ticks / 4;
        f32 side = 0.0f;
        f32 duck = 0.0f;
        // Timing of a jump with duck distance d: the update that starts it lifts by 3d, the
        // updates within the next 300 ms by 2d, and from 300 to 1000 ms the lift is gone but up
        // and down input is still ignored, which holds back the next jump.
        if (ms < 300)
        {
            duck = 2.0f * b.m_DuckDistance;
            y = 0.0f;
        }
        else if (ms < 1000)
        {
            y = 0.0f;
        }
        if (x > 0.5f)
            side = b.m_SideToSideDistance;
        else if (x < -0.5f)
            side = -b.m_SideToSideDistance;
        if (y > 0.5f)
        {
            duck = -b.m_DuckDistance;
        }
        else if (y < -0.5f)
        {
            m_LastJumpTime = m_Now;
            duck = 3.0f * b.m_DuckDistance;
        }
        m_CurrSideOffset = side;
        m_CurrDuckOffset = duck;
    }
    // Damaged blueprint values (a speed or distance that is not a finite
    // number) give no offset: a NaN kept here would hold the rider off its
    // path for good.
    if (!std::isfinite(m_CurrSideOffset))
        m_CurrSideOffset = 0.0f;
    if (!std::isfinite(m_CurrDuckOffset))
        m_CurrDuckOffset = 0.0f;
    cMatrix turn;
    turn.BuildIdentity();
    // A quarter turn about the vertical axis makes the sideways direction from the direction of
    // travel. If there is no direction, s stays zero and only the vertical offset applies.
    turn.BuildRotateY(1.5708f);
    cVector s(0.0f, 0.0f, 0.0f);
    (void)Unit(Direction(turn, m_MoveDirection), s);
    s = s * m_CurrSideOffset;
    s.y += m_CurrDuckOffset;
    matrix.SetTrans(matrix.wa + s);
}

// Lets other code move or turn the entity between updates. The present world matrix is compared
// with the one the rail last wrote, and only the parts that differ go into m_RailMatrix, which
// ComputeRailMatrix starts from.
void ModuleLocomotorRail::TakeOutsideWorld()
{
    const cMatrix& world = GetLocomotorWorld();
    // A matrix from outside that is not finite is not taken: the rail keeps
    // its own.
    if (!world.IsFinite())
        return;
    if (!m_HasWrittenWorld)
    {
        // Before the rail has written anything there is nothing to compare with, so the entity's
        // placement is taken whole.
        m_RailMatrix = world;
        return;
    }
    if (!SameAxes(world, m_WrittenWorld))
    {
        // A new orientation carries the entity's scale, as the rail wrote it:
        // the rail's own matrix does not. An axis whose scale cannot be divided
        // out (a scale of zero) stays the rail's. A move alone keeps the rail's
        // axes, without the banking or roll put on them.
        const cVector& scale = m_Entity.GetScale();
        // With a scale of 2, an axis comes in with length 2 and is halved before it is stored.
        // Without this the scale would be applied again when the matrix is written.
        const f32 by[3] = {scale.x, scale.y, scale.z};
        for (int i = 0; i < 3; ++i)
        {
            const cVector axis = world[i] * (1.0f / by[i]);
            if (axis.IsFinite())
                m_RailMatrix[i] = axis;
        }
    }
    if (!SameRow(world.wa, m_WrittenWorld.wa))
        m_RailMatrix.wa = world.wa;
}

// Runs one step. The order matters: the fades are updated before the speed is read, T is settled
// before the matrix is built, and the rail's own matrix is stored before offsets, banking and
// scale go on, so that none of these feed back into the next step.
void ModuleLocomotorRail::DoUpdateLocomotor(const cTime& now)
{
    m_ContinueStopTransition.Update(now);
    m_OverrideContinueStopTransition.Update(now);
    if (m_ReattachSpline)
    {
        m_ReattachSpline = false;
        if (m_EntitySplineId != kNoEntity)
        {
            const cVector origin(0.0f, 0.0f, 0.0f, 0.0f);
            // Forced, so it also works on a rail that is not activated, and without a timer reset,
            // so T survives the reattachment.
            AttachSplineModule(m_EntitySplineId, &origin, false, false, true);
        }
    }
    // Zero marks a clock that was just reset. Taking the present time keeps everything before this
    // update out of the first step.
    if (m_LastUpdateTime.m_Ticks == 0)
        m_LastUpdateTime = now;
    m_PlacedFromPath = false;
    if (IsActivated() && GetDataSplineModule() != nullptr)
    {
        const BlueprintModuleLocomotorRail& b = RailBlueprint();
        m_Now = now;
        const f32 t = m_IsTethered ? ComputeTetheredT() : ComputeConstantT();
        // Must come before the rail matrix is copied: where the path gives no orientation, the one
        // in the copy is kept, and it should be the latest from outside.
        TakeOutsideWorld();
        cMatrix rail = m_RailMatrix;
        ComputeRailMatrix(t, rail);
        m_RailMatrix = rail;
        m_MoveDirection = rail.za;
        if (b.m_UseSideToSide || b.m_UseEightWayMovement)
            AddPlayerOffsets(rail);
        if (b.m_BankFactor > 0.00001f)
            DoBanking(b.m_BankFactor, rail);
        cMatrix scale;
        scale.BuildScale(m_Entity.GetScale());
        // Scale goes on last and only into the written matrix, so m_RailMatrix stays free of it.
        // TakeOutsideWorld relies on this when it divides the scale out.
        SetWorldMatrix(scale * rail);
        // Belongs after each SetWorldMatrix here. Otherwise TakeOutsideWorld would take the rail's
        // own offsets and lean for a change made from outside.
        NoteWrittenWorld();
        m_OldWorld = GetLocomotorWorld();
        m_OldWorldSet = true;
        m_PlacedFromPath = true;
    }
    m_bFirstTime = false;
    // Advanced even when there was no path to follow, so a rail that gets its path back does not
    // leap ahead by the time it missed.
    m_LastUpdateTime = now;
}

// Answers a script's query by attribute number. Speed, looping and reversing come from the live
// members, the rest from the blueprint. Floats are passed as their bit pattern in the integer. An
// unknown number returns false and leaves kilnishParam untouched.
bool ModuleLocomotorRail::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                               s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleLocomotorRailGet");
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleLocomotorGeneric::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                            kilnishParam);
    const BlueprintModuleLocomotorRail& b = RailBlueprint();
    s32 value = 0;
    switch (variableEnumAttributeId)
    {
    case 0:
        value = FloatBits(m_LocomotorSpeed);
        break;
    case 1:
        value = m_LoopingSpline ? 1 : 0;
        break;
    case 2:
        value = m_ReversingSpline ? 1 : 0;
        break;
    case 3:
        value = static_cast<s32>(b.m_RailIdentifier);
        break;
    case 4:
        value = b.m_UseConstantVelocity ? 1 : 0;
        break;
    case 5:
        value = static_cast<s32>(b.m_MaxConstantVelocityAttempts);
        break;
    case 6:
        value = b.m_Tethered ? 1 : 0;
        break;
    case 7:
        value = GetScriptHost().RegisterStringLiteral(b.m_TetheredToObject.c_str());
        break;
    case 9:
        value = FloatBits(b.m_TetheredOffsetRadius);
        break;
    case 10:
        value = FloatBits(b.m_TetherFilter);
        break;
    case 11:
        value = b.m_GuideSpline;
        break;
    case 12:
        value = b.m_RibbonType;
        break;
    case 13:
        value = b.m_SplineOrientType;
        break;
    case 14:
        value = FloatBits(b.m_BankFactor);
        break;
    case 15:
        value = b.m_UseSideToSide ? 1 : 0;
        break;
    case 16:
        value = b.m_UseEightWayMovement ? 1 : 0;
        break;
    case 17:
        value = FloatBits(b.m_SideToSideSpeed);
        break;
    case 18:
        value = FloatBits(b.m_SideToSideDistance);
        break;
    case 19:
        value = FloatBits(b.m_DuckDistance);
        break;
    default:
        return false;
    }
    kilnishParam = value;
    return true;
}

// Only the three live values can be written; other numbers return false.
bool ModuleLocomotorRail::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                               s32 kilnishParam)
{
    static const u32 kSet = ELFHASH::BuildHash("ModuleLocomotorRailSet");
    if (!IsTable(variableEnumTypeHash, kSet))
        return ModuleLocomotorGeneric::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                            kilnishParam);
    switch (variableEnumAttributeId)
    {
    case 0:
        // Sets the speed at once, but a speed change in progress recomputes it from its old and
        // target speeds at the next read.
        m_LocomotorSpeed = BitsFloat(kilnishParam);
        return true;
    case 1:
        m_LoopingSpline = kilnishParam != 0;
        return true;
    case 2:
        m_ReversingSpline = kilnishParam != 0;
        return true;
    default:
        return false;
    }
}

// ---- the matrix rail

ModuleLocomotorRailMatrix::ModuleLocomotorRailMatrix(BlueprintModuleLocomotorRailMatrix* blueprint,
                                                     Entity& entity)
    : ModuleLocomotorRail(blueprint, entity)
{
    m_CachedMatrix.BuildIdentity();
}

void ModuleLocomotorRailMatrix::LoadPostProcess()
{
    ModuleLocomotorRail::LoadPostProcess();
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_LOCOMOTION_RAILDOBRANCH, this);
}

// Unlike the plain rail, this reports every message as handled, whatever the base class answered.
bool ModuleLocomotorRailMatrix::HandleMessage(const Message& message, u32 senderId)
{
    (void)ModuleLocomotorRail::HandleMessage(message, senderId);
    // Only notes the request. ComputeRailMatrix acts on it once the current node names a branch
    // that exists.
    if (IsActivated() && message.GetId() == KilnorMessage::MESSAGE_LOCOMOTION_RAILDOBRANCH)
        m_DoNextBranch = true;
    return true;
}

f32 ModuleLocomotorRailMatrix::GetCurrentLocomotorSpeed()
{
    // quirk: the global multiplier applies twice on a matrix rail.
    const f32 speed = ModuleLocomotorRail::GetCurrentLocomotorSpeed() * m_NodeSpeed * ms_RailSpeedMultiplier;
    m_IsForewardDirection = speed >= 0.0f;
    return speed;
}

// Reads the node matrix at t and then acts on the node: it sets the camera's field of view, runs
// the node's script when the node changes, and may switch path. A path that is missing, empty or
// of another node type leaves out unchanged and skips all of this.
void ModuleLocomotorRailMatrix::ComputeRailMatrix(f32 t, cMatrix& out)
{
    m_bNodeChanged = false;
    const ModuleDataSpline* spline = GetSplineModule();
    if (spline == nullptr || spline->GetSplinePointer()->GetType() != SPLINE_NODE_MATRIX ||
        spline->GetSplinePointer()->GetSegmentCount() == 0)
        return;
    // One static node is shared by all matrix rails, so its values are copied out before the
    // script runs, since that could lead to the node being filled again.
    SplineNodeMatrix& node = SplineNodeMatrix::staticNode;
    cVector unused(0.0f, 0.0f, 0.0f, 0.0f);
    f32 segment = 0.0f;
    spline->GetSplinePosAndSegment(t, node, unused, false, segment, !RailBlueprint().m_UseConstantVelocity,
                                   m_IsForewardDirection);
    node.GetMatrix(out);
    m_NodeSpeed = node.m_LocoSpeed;
    m_BranchingSpline = node.m_BranchingSpline;
    m_ScriptEntParam = node.m_ScriptEntParam;
    m_NodeWaitTimeMsecs = node.m_WaitTimeMsecs;
    m_FOV = node.m_FOV;
    const u32 evalScript = node.m_EvalScript;
    if (auto* camera = dynamic_cast<ICameraFovView*>(ActiveModule(KindOf::KINDOF_CAMERA)))
        camera->SetFOV(m_FOV, 0);
    // The node last passed in the direction of travel: at segment 2.3 that is node 2 going forward
    // and node 3 going backward.
    const s32 n =
        m_IsForewardDirection ? static_cast<s32>(segment) : std::max(static_cast<s32>(std::ceil(segment)), 0);
    if (n != m_CurNode)
    {
        m_CurNode = n;
        if (m_CurNode >= 0)
        {
            m_bNodeChanged = true;
            if (m_IsAtEndOfSpline && m_ReversingSpline)
                m_IsForewardDirection = !m_IsForewardDirection;
        }
    }
    if (m_bNodeChanged)
    {
        // The node's script is looked up where it runs: at a change of node.
        m_NodeScriptId = GetScriptHost().GetScriptIdByHash(evalScript);
        if (m_NodeScriptId >= 0)
        {
            // The script receives the entity's id, the node's entity parameter and its wait time,
            // in that order. A negative script id means there is nothing to run.
            s32 values[3] = {static_cast<s32>(m_Entity.GetId()), static_cast<s32>(m_ScriptEntParam),
                             m_NodeWaitTimeMsecs};
            (void)GetScriptHost().ExecuteScript(m_NodeScriptId, GameNow(), values, 3);
        }
    }
    const bool branchExists = m_BranchingSpline != kNoEntity && FindEntity(m_BranchingSpline) != nullptr;
    bool branch = false;
    // The request is used up only when the branch can be taken, so it waits across nodes without
    // one. At the end of the path an existing branch is taken without a request.
    if (m_DoNextBranch && branchExists)
    {
        m_DoNextBranch = false;
        branch = true;
    }
    else if (t >= 1.0f && branchExists)
    {
        branch = true;
    }
    if (!branch)
        return;
    // A branch to the path already in use is a restart from 0. In both cases out already holds the
    // matrix from before the branch, so the entity appears on the new path at the next update.
    if (m_BranchingSpline == m_EntitySplineId)
        ResetRailTimes(0.0f);
    else
        AttachSplineModule(m_BranchingSpline, nullptr, true, true, false);
}

void ModuleLocomotorRailMatrix::SetTAtNodeClosestTo(const cVector& point)
{
    const Spline* spline = PathSplinePointer();
    if (spline == nullptr || spline->GetCountSplinePoints() == 0)
        return;
    f32 best = 3.40282e38f;
    u32 nearest = 0;
    for (u32 i = 0; i < spline->GetCountSplinePoints(); ++i)
    {
        cVector p(0.0f, 0.0f, 0.0f, 0.0f);
        spline->GetSplineNode(i, p);
        const cVector d = p - point;
        if (d % d < best)
        {
            best = d % d;
            nearest = i;
        }
    }
    // The node's T as the rail evaluates it: remapped unless at constant velocity.
    const f32 t = RailBlueprint().m_UseConstantVelocity
                      ? spline->GetTForNode(static_cast<s32>(nearest), false)
                      : spline->GetTFromSegment(static_cast<f32>(nearest));
    // quirk: just before the node, so that reaching it counts as a change of node.
    ResetRailTimes(t - 0.001f);
}

// Finds the T closest to a point by sampling n places and then searching more finely around the
// best one. With n at 10 the step is 0.1; a best T of 0.4 leads to 8 samples from 0.3 with a step
// of 0.025, and so on. n must not be 0, which the caller ensures.
f32 ModuleLocomotorRailMatrix::SearchClosest(const Spline& spline, const cVector& point, f32 lo, f32 hi,
                                             u32 n, s32 level) const
{
    // Three rounds have sampled by now. The range is centered on the last best T, so its middle is
    // that T.
    if (level == 3)
        return (lo + hi) / 2.0f;
    const f32 step = (hi - lo) / static_cast<f32>(n);
    f32 best = 3.40282e38f;
    f32 bestT = lo;
    for (u32 k = 0; k < n; ++k)
    {
        const f32 t = lo + static_cast<f32>(k) * step;
        SplineNodeVector node(cVector(0.0f, 0.0f, 0.0f, 0.0f));
        cVector unused(0.0f, 0.0f, 0.0f, 0.0f);
        spline.GetSplinePos(t, node, unused, false, true);
        const cVector d = node.point - point;
        if (d % d < best)
        {
            best = d % d;
            bestT = t;
        }
    }
    // Squared distance, so this stops early once a sample is within 0.1 units of the point.
    if (best < 0.01f)
        return bestT;
    return SearchClosest(spline, point, bestT - step, bestT + step, 8, level + 1);
}

void ModuleLocomotorRailMatrix::SetTAtPointClosestTo(const cVector& point)
{
    const Spline* spline = PathSplinePointer();
    if (spline == nullptr || spline->GetCountSplinePoints() == 0)
        return;
    ResetRailTimes(SearchClosest(*spline, point, 0.0f, 1.0f, spline->GetCountSplinePoints(), 0));
}

bool ModuleLocomotorRailMatrix::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                                     s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleLocomotorRailMatrixGet");
    // The matrix rail's own table has no attributes, so each query on it fails. Other tables are
    // passed on to the base class.
    if (IsTable(variableEnumTypeHash, kGet))
        return false;
    return ModuleLocomotorRail::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                     kilnishParam);
}

bool ModuleLocomotorRailMatrix::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                                     s32 kilnishParam)
{
    static const u32 kSet = ELFHASH::BuildHash("ModuleLocomotorRailMatrixSet");
    if (IsTable(variableEnumTypeHash, kSet))
        return false;
    return ModuleLocomotorRail::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                     kilnishParam);
}

// ---- the rolling rail

ModuleLocomotorRailRolling::ModuleLocomotorRailRolling(BlueprintModuleLocomotorRailRolling* blueprint,
                                                       Entity& entity)
    : ModuleLocomotorRail(blueprint, entity), m_LastTime(0u), m_BallRadius(blueprint->m_BallRadius)
{
}

bool ModuleLocomotorRailRolling::HandleMessage(const Message& message, u32 senderId)
{
    (void)ModuleLocomotorRail::HandleMessage(message, senderId);
    return true;
}

// Lets the rail place the entity first, then adds the roll for the distance covered. The angle is
// the whole roll so far, not this step's share, because the rail builds an unrolled matrix anew
// each time it places the entity.
void ModuleLocomotorRailRolling::DoUpdateLocomotor(const cTime& now)
{
    ModuleLocomotorRail::DoUpdateLocomotor(now);
    const cVector position = GetPosition();
    // A ball without a radius (the default) does not roll.
    const bool rolls =
        IsActivated() && m_LastTime.m_Ticks != 0 && m_BallRadius > 1.0e-6f && std::isfinite(m_BallRadius);
    if (rolls)
    {
        const cVector d = position - m_LastPosition;
        const f32 distance = std::sqrt(d % d);
        // The angle is kept within a turn either way: a long roll would
        // otherwise grow it until a step's turn is lost in its rounding.
        if (distance > 0.0f)
            m_RotationAngle = std::fmod(m_RotationAngle - distance / m_BallRadius, 2.0f * kPi);
    }
    // The roll turns the matrix the rail made this update; a rail that made
    // none (its path gone) left the ball turned as it was.
    if (rolls && m_PlacedFromPath)
    {
        cMatrix roll;
        roll.BuildIdentity();
        roll.BuildRotateX(m_RotationAngle);
        roll.wa.Set(0.0f, 0.0f, 0.0f, 1.0f);
        cMatrix world = GetLocomotorWorld();
        // Position is removed for the multiplication and restored after it, so the ball turns
        // about its center.
        world.wa.Set(0.0f, 0.0f, 0.0f, 1.0f);
        world = roll * world;
        world.SetTrans(position);
        SetWorldMatrix(world);
        // Noted again because the matrix just changed. Without it the next update would take the
        // roll for an orientation set from outside.
        NoteWrittenWorld();
    }
    m_LastTime = now;
    m_LastPosition = position;
}

bool ModuleLocomotorRailRolling::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                                      s32& kilnishParam)
{
    static const u32 kGet = ELFHASH::BuildHash("ModuleLocomotorRailRollingGet");
    if (!IsTable(variableEnumTypeHash, kGet))
        return ModuleLocomotorRail::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                         kilnishParam);
    if (variableEnumAttributeId != 0)
        return false;
    kilnishParam = FloatBits(m_BallRadius);
    return true;
}

bool ModuleLocomotorRailRolling::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                                      s32 kilnishParam)
{
    static const u32 kSet = ELFHASH::BuildHash("ModuleLocomotorRailRollingSet");
    if (!IsTable(variableEnumTypeHash, kSet))
        return ModuleLocomotorRail::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId,
                                                         kilnishParam);
    if (variableEnumAttributeId != 0)
        return false;
    // Takes effect from the next update on and leaves the angle rolled so far as it is. A radius
    // that is tiny, negative or not finite stops the rolling.
    m_BallRadius = BitsFloat(kilnishParam);
    return true;
}

} // namespace Entities
