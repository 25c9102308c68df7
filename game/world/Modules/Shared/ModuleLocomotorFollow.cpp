/*
 * Moves an entity after another one by working out a displacement for each step. DoUpdateLocomotor
 * finds the target point, derives the wanted displacement from the distance to it, limits how far
 * that may differ from the last motion, bounds the speed and sets the position. The generic
 * locomotor's current velocity carries the motion from one step to the next. Settings are held to
 * usable values at construction and again at the start of each step.
 */
#include "game/world/Modules/Shared/ModuleLocomotorFollow.h"

#include <cmath>

#include "entities/Entity.h"
#include "entities/ManagerEntity.h"
#include "foundation/core/Trace.h"

namespace Entities
{
namespace
{

// A blueprint value a follower can use: not negative, finite.
f32 Held(const char* name, f32 value, f32 fallback)
{
    // A finite negative becomes 0 and a NaN or infinity becomes the fallback: -2 gives 0, NaN for
    // Acceleration gives 1. The result passes this test next time, so one bad value is traced once
    // and not at every step.
    if (std::isfinite(value) && value >= 0.0f)
        return value;
    const f32 held = std::isfinite(value) ? 0.0f : fallback;
    Trace::Line(Trace::kEntities, "follow locomotor: %s %g is held to %g", name, static_cast<double>(value),
                static_cast<double>(held));
    return held;
}

f32 Length(const cVector& v)
{
    return std::sqrt(v % v);
}

// v scaled to the length, or zero for a zero v.
cVector WithLength(const cVector& v, f32 length)
{
    // A negative length turns the vector round, which DoUpdateLocomotor uses to back away.
    const f32 l = Length(v);
    if (l == 0.0f)
        return cVector(0.0f, 0.0f, 0.0f);
    const f32 k = length / l;
    return cVector(v.x * k, v.y * k, v.z * k);
}

} // namespace

ModuleLocomotorFollow::ModuleLocomotorFollow(BlueprintModuleLocomotorFollow* blueprint, Entity& entity)
    : ModuleLocomotorGeneric(blueprint, entity), m_FollowEntity(blueprint->m_FollowEntity),
      m_FollowOffset(blueprint->m_FollowOffset), m_MinDistance(blueprint->m_MinDistance),
      m_FollowDistance(blueprint->m_FollowDistance), m_Acceleration(blueprint->m_Acceleration),
      m_FollowMinSpeed(blueprint->m_FollowMinSpeed), m_FollowMaxSpeed(blueprint->m_FollowMaxSpeed),
      m_UseEaseIn(blueprint->m_UseEaseIn), m_BeginEasingInDistance(blueprint->m_BeginEasingInDistance),
      m_AtRestMaxSpeed(blueprint->m_AtRestMaxSpeed), m_JumpToFollowPosition(blueprint->m_JumpToFollowPosition)
{
    // The offset is checked only here; HoldSettings covers the single numbers.
    if (!std::isfinite(m_FollowOffset.x) || !std::isfinite(m_FollowOffset.y) ||
        !std::isfinite(m_FollowOffset.z))
    {
        Trace::Line(Trace::kEntities, "follow locomotor: a FollowOffset that is not finite is held to zero");
        m_FollowOffset = cVector(0.0f, 0.0f, 0.0f, 0.0f);
    }
    HoldSettings();
}

// Zero has a meaning of its own for two of these: Acceleration 0 lifts the limit on change, and
// FollowMaxSpeed 0 lifts both speed bounds. A negative value therefore ends up with the same
// effect.
void ModuleLocomotorFollow::HoldSettings()
{
    m_MinDistance = Held("MinDistance", m_MinDistance, 0.0f);
    m_FollowDistance = Held("FollowDistance", m_FollowDistance, 0.0f);
    m_Acceleration = Held("Acceleration", m_Acceleration, 1.0f);
    m_FollowMinSpeed = Held("FollowMinSpeed", m_FollowMinSpeed, 0.0f);
    m_FollowMaxSpeed = Held("FollowMaxSpeed", m_FollowMaxSpeed, 10.0f);
    m_BeginEasingInDistance = Held("BeginEasingInDistance", m_BeginEasingInDistance, 10.0f);
    m_AtRestMaxSpeed = Held("AtRestMaxSpeed", m_AtRestMaxSpeed, 0.0f);
}

bool ModuleLocomotorFollow::IsAtRest() const
{
    return Length(GetCurrentVelocity()) <= m_AtRestMaxSpeed;
}

void ModuleLocomotorFollow::DoUpdateLocomotor(const cTime& now)
{
    // Scripts may have changed the settings since the last step; held before
    // anything else, so a follower that does not move is still at rest.
    HoldSettings();
    const ManagerEntity* manager = ManagerEntity::GetSingleton();
    const Entity* followed = manager != nullptr ? manager->FindEntity(m_FollowEntity) : nullptr;
    // With a previous stamp of 0 the step would span the whole clock. A jump request survives
    // these early returns and is carried out on the first step that gets past them.
    if (!IsActivated() || followed == nullptr || followed == &m_Entity || m_PreviousFrame.m_Ticks == 0)
        return;
    // A tick is a quarter of a millisecond, so 200 ticks give 0.05 seconds.
    const f32 dt = static_cast<f32>((now - m_PreviousFrame).m_Ticks) * 0.00025f;
    if (!(dt > 0.0f))
        return;
    const f32 accelStep = m_Acceleration * dt;

    const cMatrix& world = followed->GetWorldMatrix();
    const cVector& o = m_FollowOffset;
    // The offset runs along the followed entity's axes, so the point turns with it and scales with
    // its matrix.
    cVector target(world.xa.x * o.x + world.ya.x * o.y + world.za.x * o.z + world.wa.x,
                   world.xa.y * o.x + world.ya.y * o.y + world.za.y * o.z + world.wa.y,
                   world.xa.z * o.x + world.ya.z * o.y + world.za.z * o.z + world.wa.z, 0.0f);
    if (const auto* leader = dynamic_cast<const ModuleLocomotorGeneric*>(
            followed->FindModuleOfType(KindOf::KINDOF_LOCOMOTOR, ModuleSearchType::MS_ACTIVE_ONLY, 0)))
    {
        // Aims one frame of travel ahead, which keeps the follower from trailing a moving leader
        // by a frame.
        target = target + leader->m_LastFrameTravelDist;
        target.w = 0.0f;
    }
    if (m_JumpToFollowPosition)
    {
        m_JumpToFollowPosition = false;
        SetPosition(target);
        return;
    }

    const cVector p = GetPosition();
    const cVector velocity = GetCurrentVelocity();
    // From here on all vectors are displacements for this step, not speeds.
    const cVector v(velocity.x * dt, velocity.y * dt, velocity.z * dt);
    const cVector d(target.x - p.x, target.y - p.y, target.z - p.z);
    const f32 dist = Length(d);
    cVector c(0.0f, 0.0f, 0.0f);
    // Too near backs off and too far closes in: at distance 2 with minimum 5 the length is -3, at
    // distance 12 with follow distance 8 it is 4. In between c stays zero, which brakes the
    // follower.
    if (dist < m_MinDistance)
        c = WithLength(d, dist - m_MinDistance);
    else if (dist > m_FollowDistance)
        c = WithLength(d, dist - m_FollowDistance);
    // The wanted displacement shrinks in proportion: at distance 4 with 10 set, k is 0.4. The test
    // for 0 prevents 0 / 0 when the follower is exactly on the target.
    if (m_UseEaseIn && m_BeginEasingInDistance != 0.0f && dist <= m_BeginEasingInDistance)
    {
        const f32 k = dist / m_BeginEasingInDistance;
        c = cVector(c.x * k, c.y * k, c.z * k);
    }
    cVector a(c.x - v.x, c.y - v.y, c.z - v.z);
    // Compares squares to save a root. With Acceleration 1 and a step of 0.05 seconds, the
    // displacement changes by at most 0.05.
    if (accelStep > 0.0f && a % a > accelStep * accelStep)
        a = WithLength(a, accelStep);
    cVector s(v.x + a.x, v.y + a.y, v.z + a.z);
    if (m_FollowMaxSpeed > 0.0f)
    {
        const f32 max = m_FollowMaxSpeed * dt;
        const f32 min = m_FollowMinSpeed * dt;
        // The maximum is tested first. Raising to the minimum needs a direction, so a follower
        // with no displacement stays still even when the minimum is above 0.
        if (s % s > max * max)
            s = WithLength(s, max);
        else if (s % s < min * min)
            s = WithLength(s, min);
    }
    SetPosition(cVector(p.x + s.x, p.y + s.y, p.z + s.z, p.w));
}

} // namespace Entities
