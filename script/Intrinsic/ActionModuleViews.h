// What the entity action natives ask of entity modules, as narrow views the
// modules implement beside ModuleBase (as IntrinsicModuleViews.h does for the
// condition natives). A native finds a module by kind and uses it through its
// view; a module of the kind without the view counts as missing. Returned texts
// belong to the module; texts handed in live only for the call (a module that
// keeps one copies it). Main thread only.
#pragma once

#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"

class Timer;

namespace Script
{

#define TENURA_VIEW_END(View)                                                                                \
protected:                                                                                                   \
    ~View() = default;

// A generic locomotor (KINDOF_LOCOMOTOR).
class ILocomotorGenericView
{
public:
    [[nodiscard]] virtual cVector GetPosition() const = 0;
    virtual void SetPosition(const cVector& position) = 0;
    [[nodiscard]] virtual cMatrix GetWorldMatrix() const = 0;
    virtual void SetWorldMatrix(const cMatrix& matrix) = 0;
    // Blends from matrix to the locomotor's own pose over msecs.
    virtual void SetLerpingMatrix(const cMatrix& matrix, s32 msecs) = 0;
    [[nodiscard]] virtual cVector GetCurrentVelocity() const = 0;
    virtual void SetDriveControlled(bool controlled) = 0;
    virtual void SetDriveLinearForce(f32 value) = 0;
    virtual void SetDriveAngularForce(f32 value) = 0;
    virtual void SetDriveLinearVelocity(f32 value) = 0;
    virtual void SetDriveAngularVelocity(f32 value) = 0;
    virtual void SetUseContainOffsetLockFlag(bool lock) = 0;

    TENURA_VIEW_END(ILocomotorGenericView)
};

// A rail locomotor's speed and spline flags (KINDOF_LOCOMOTOR_RAIL).
class ILocomotorRailControlView
{
public:
    [[nodiscard]] virtual f32 GetTargetSpeed() const = 0;
    virtual void SetLoopingSpline(bool looping) = 0;
    virtual void SetReversingSpline(bool reversing) = 0;

    TENURA_VIEW_END(ILocomotorRailControlView)
};

// A matrix rail's placement (KINDOF_LOCOMOTOR_RAIL_MATRIX): to stand at the
// main node nearest a point (the path's coordinates), as a board token put
// on its square without moving does.
class ILocomotorRailMatrixView
{
public:
    virtual void SetTAtNodeClosestTo(const cVector& point) = 0;

    TENURA_VIEW_END(ILocomotorRailMatrixView)
};

// Spline data (KINDOF_SPLINE): its spline's nodes.
class ISplineDataView
{
public:
    [[nodiscard]] virtual bool HasSpline() const = 0;
    [[nodiscard]] virtual u32 GetCountSplinePoints() const = 0;
    // False for an index the spline does not hold.
    virtual bool GetSplineNode(u32 index, cVector& position) const = 0;

    TENURA_VIEW_END(ISplineDataView)
};

// A collision body (KINDOF_COLLIDE; the separable aggregate splits).
class ICollideView
{
public:
    virtual void ApplyImpulse(const cVector& impulse, s32 point) = 0;
    virtual void SetLinearVelocity(const cVector& velocity) = 0;
    virtual void SetAngularVelocity(const cVector& velocity) = 0;
    virtual void SetStaticState(bool isStatic) = 0;
    [[nodiscard]] virtual bool GetStaticState() const = 0;
    virtual void SplitAggregate(bool split) = 0;

    TENURA_VIEW_END(ICollideView)
};

// A locomotor post-process: switched on and off; the boil one's randomness.
class ILocomotorPostProcessView
{
public:
    virtual void TurnOn(s32 msecs) = 0;
    virtual void TurnOff(s32 msecs) = 0;
    virtual void SetCycleRandomness(f32 value) = 0;

    TENURA_VIEW_END(ILocomotorPostProcessView)
};

// A container (KINDOF_CONTAIN).
class IContainGenericView
{
public:
    [[nodiscard]] virtual u32 GetNumberContainedEntites() const = 0;
    [[nodiscard]] virtual u32 GetContainedEntityID(u32 index) const = 0;
    virtual void OnReleaseFromContainer(u32 entityId) = 0;

    TENURA_VIEW_END(IContainGenericView)
};

// An animation module (KINDOF_ANIMATE).
class IAnimateView
{
public:
    // -1 for a name the model lacks.
    [[nodiscard]] virtual s32 GetBoneIdFromName(const char* name) const = 0;
    [[nodiscard]] virtual cMatrix GetRootToBoneMatrix(s32 bone) const = 0;
    virtual void StartAnimationById(s32 id, bool restart, bool blend) = 0;
    [[nodiscard]] virtual s32 GetCurrentAnimation() const = 0;
    virtual void SetAnimSpeed(f32 factor) = 0;
    [[nodiscard]] virtual f32 GetAnimSpeed() const = 0;
    [[nodiscard]] virtual f32 GetNumFrames() const = 0;
    // -1 without a loaded animation.
    [[nodiscard]] virtual f32 GetCurrentFrame() const = 0;
    [[nodiscard]] virtual f32 GetAnimRawFPS() const = 0;
    virtual void SetScale(f32 scale) = 0;
    [[nodiscard]] virtual f32 GetScale() const = 0;
    virtual void PauseAnimation() = 0;
    virtual void UnpauseAnimation() = 0;
    [[nodiscard]] virtual bool IsAnimationComplete() const = 0;
    [[nodiscard]] virtual bool IsTransitionComplete() const = 0;
    // Null without a current state.
    [[nodiscard]] virtual const char* GetCurrentAnimationName() const = 0;

    TENURA_VIEW_END(IAnimateView)
};

// The spawned-entity record (KINDOF_SPAWNED): the spawn layer, from 0.
class ISpawnedView
{
public:
    [[nodiscard]] virtual s32 GetSpawnList() const = 0;

    TENURA_VIEW_END(ISpawnedView)
};

// Region data (KINDOF_DATABLOB_REGION): random points and its own search cursor.
class IRegionDataView
{
public:
    [[nodiscard]] virtual cVector GetRandomPointInRegion() = 0;
    // 0xFFFFFFFF at the end.
    virtual u32 FindFirstEntityInRegion() = 0;
    virtual u32 FindNextEntityInRegion() = 0;

    TENURA_VIEW_END(IRegionDataView)
};

// A point list (KINDOF_POINTLIST).
class IPointListView
{
public:
    [[nodiscard]] virtual s32 GetPointListCount() const = 0;
    // False for an index the list does not hold.
    virtual bool GetPoint(s32 index, cVector& point) const = 0;

    TENURA_VIEW_END(IPointListView)
};

// A camera locomotor (KINDOF_LOCOMOTOR_CAMERA); offsets in radians.
class ICameraLocomotorView
{
public:
    [[nodiscard]] virtual u32 GetTargetIdentifier() const = 0;
    [[nodiscard]] virtual u32 GetAttachIdentifier() const = 0;
    [[nodiscard]] virtual cVector GetAttachmentOffset() const = 0;
    [[nodiscard]] virtual f32 GetAttachmentOffsetDistance() const = 0;

    TENURA_VIEW_END(ICameraLocomotorView)
};

// A sound object (KINDOF_SOUNDOBJECT); answers whether the engine took it.
class ISoundObjectView
{
public:
    virtual bool PlaySoundEvent(const char* event) = 0;
    virtual bool TriggerSwitch(const char* group, const char* state) = 0;

    TENURA_VIEW_END(ISoundObjectView)
};

// An animated material (KINDOF_VRANER): its blueprint's variable name and seed,
// and its 32-bit state value (a script's integer, bit for bit).
class IVranerView
{
public:
    [[nodiscard]] virtual const char* GetVarName() const = 0;
    [[nodiscard]] virtual s32 GetSeed() const = 0;
    [[nodiscard]] virtual u32 GetVranerValue() const = 0;
    virtual void SetVranerValue(u32 value) = 0;

    TENURA_VIEW_END(IVranerView)
};

// The shadow of a 3D render module (KINDOF_RENDER_3D; the last three are the
// skinned module's, KINDOF_RENDER_3D_SKINNED).
class IRender3DShadowView
{
public:
    virtual void SetHideShadowsFlag(bool hide) = 0;
    [[nodiscard]] virtual bool GetHideShadowsFlag() const = 0;
    virtual void SetShadow(s32 type) = 0;
    virtual void SetShadowScale(f32 value) = 0;
    virtual void SetShadowHeightOffset(f32 value) = 0;
    virtual void SetShadowRayCastTopOffset(f32 value) = 0;
    virtual void SetShadowRayCastBottomOffset(f32 value) = 0;
    virtual void SetShadowUsesRayCast(bool uses) = 0;
    virtual void SetShadowModifyOpacity(bool modify) = 0;
    // Copies the text.
    virtual void SetShadowBoneName(const char* name) = 0;

    TENURA_VIEW_END(IRender3DShadowView)
};

// The state-keeping modules: timer, counter, stopwatch, alarm, score, body.
class ITimerView
{
public:
    virtual void Start() = 0;
    virtual void Stop() = 0;

    TENURA_VIEW_END(ITimerView)
};

class ICounterView
{
public:
    virtual void Increment() = 0;
    virtual void Decrement() = 0;
    virtual void SetNewValue(s32 value, bool ignoreTriggers) = 0;

    TENURA_VIEW_END(ICounterView)
};

class IStopwatchView
{
public:
    [[nodiscard]] virtual Timer& GetStopwatchTimer() = 0;
    [[nodiscard]] virtual f32 GetTime_Seconds() const = 0;

    TENURA_VIEW_END(IStopwatchView)
};

class IAlarmView
{
public:
    static constexpr s32 RETURNCHECK_NOT_TRIGGERED = 0;
    static constexpr s32 RETURNCHECK_TRIGGERED = 1;
    static constexpr s32 RETURNCHECK_TRIGGERED_NOW = 2;

    virtual void ResetAlarmSeconds(f32 seconds) = 0;
    virtual s32 IsAlarmTriggered() = 0;

    TENURA_VIEW_END(IAlarmView)
};

class IScoreView
{
public:
    [[nodiscard]] virtual s32 OnGetScore() const = 0;
    [[nodiscard]] virtual f32 GetMultiplier() const = 0;

    TENURA_VIEW_END(IScoreView)
};

class IBodyControlView
{
public:
    virtual void SetAbsoluteHealth(f32 health, u32 attacker) = 0;

    TENURA_VIEW_END(IBodyControlView)
};

#undef TENURA_VIEW_END

} // namespace Script
