// What the locomotor modules share, the camera's transitions too: timed
// switches that start from where they stand, the degenerate-safe look-at of a
// facing, and what they ask of the render models: the pivot of an entity's 3-D
// model and the placement of a separable one. Main thread only.
#pragma once

#include "entities/Transition.h"
#include "foundation/core/cTime.h"
#include "foundation/loop/Clocks.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

// Angles in blueprints and messages are degrees.
inline constexpr f32 kDegreesToRadians = 0.017453292f;

// The same turn as angle within one revolution (0 for an angle that is not a
// number), for the matrix builders, whose fast cosine holds only for angles
// of moderate size.
[[nodiscard]] f32 WrapAngle(f32 angle);
[[nodiscard]] cVector WrapAngles(const cVector& angles);

// A transition standing at value (as if it had run to it).
inline void SetTransitionValue(Transition& transition, f32 value)
{
    transition.StartTransition(cTime(0u), 0, value, value);
    transition.m_CurrentPoint.x = value;
    transition.m_PcntComplete = 1.0f;
}

// Moves the transition from its current value to target over msecs from start.
inline void SwitchTransition(Transition& transition, const cTime& start, s32 msecs, f32 target)
{
    transition.StartTransition(start, msecs, transition.GetCurrentValue(), target);
}

// m with its translation cleared: its orientation alone.
[[nodiscard]] inline cMatrix WithoutTranslation(const cMatrix& m)
{
    cMatrix r = m;
    r.wa.Set(0.0f, 0.0f, 0.0f, 1.0f);
    return r;
}

inline const cTime& GameNow()
{
    return KESTRA::Clocks::GetActiveGameClock();
}

class Entity;

// What the locomotors ask of a 3-D render module (KINDOF_RENDER_3D): the pivot
// of its model in the entity's frame (its blueprint's Pivot).
class IRenderPivot
{
public:
    [[nodiscard]] virtual cVector GetRenderPivot() const = 0;

protected:
    ~IRenderPivot() = default;
};

// What the separable locomotor asks of a separable render model (a module of
// KINDOF_RENDER_3D_NONSKINNED_SEPARABLE).
class ISeparableRenderModel
{
public:
    // The entity id whose rigid-body volume carries the model.
    [[nodiscard]] virtual u32 GetRigidBodyEntityID() const = 0;
    [[nodiscard]] virtual bool ShouldRemoveWithRigidBody() const = 0;
    virtual void SetRenderWorldMatrix(const cMatrix& world) = 0;
    // The next placement is jumped to instead of blended into.
    virtual void OnTeleport() = 0;

protected:
    ~ISeparableRenderModel() = default;
};

// The pivot of the entity's active 3-D render module; zero without one, or
// for a module that tells no pivot.
[[nodiscard]] cVector RenderPivotOf(const Entity& entity);

// The orientation looking from eye at target with up, translation zero; false
// (out untouched) where the facing or the up vector leaves no frame (the two
// points coincide, the up is parallel to the view or not finite).
[[nodiscard]] bool SafeLookAt(const cVector& eye, const cVector& target, const cVector& up, cMatrix& out);

} // namespace Entities
