// The kinds of movement post-process: each changes the working matrix of its
// entity's locomotor chain in OnPostProcess, in blueprint order, after the
// active locomotor computed its matrix. The smoother keeps a share of its last
// result, the boil adds a periodic jitter, the camera facing turns a camera
// towards the players' pointers, the human kind bobs a walker's pitch and runs
// a footstep effect, the offset moves the matrix, the two orientation kinds
// turn it towards a target entity, the ride carries it along with a vehicle
// entity and the rotate kind turns it by timed angles.
//
// Every kind first runs the base (which moves its on factor), then does
// nothing unless it is activated; most also need a least on factor and blend
// towards their result by it (at a factor of 1 or more the result is taken).
// Values from blueprint data are taken as they come, but a kind never turns a
// finite matrix into one that is not: a share to blend, a period, a range of
// speeds or a scale that would divide by zero or blend by NaN leaves that part
// of the effect out. The camera facing reads the players' controllers through
// PointerPlayers (installed by start-up; none: no player is connected) and
// the screen size from the active render region. Main thread only.
#pragma once

#include "entities/Transition.h"
#include "entities/modules/Locomotor/ModuleLocomotorPostProcessBase.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/core/cTime.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Quat.h"
#include "foundation/math/Vector.h"
#include "foundation/services/ResourceIdentifier.h"
#include "platform/os/OSTypes.h"
#include "script/IntrinsicModuleViews.h"

namespace Entities
{

// Whether the controller mapped to a player (0 to 3) is connected.
class IPointerPlayers
{
public:
    [[nodiscard]] virtual bool IsPlayerConnected(u32 player) const = 0;

protected:
    ~IPointerPlayers() = default;
};
void SetPointerPlayers(IPointerPlayers* players);
[[nodiscard]] IPointerPlayers* GetPointerPlayers();

// f >= 1 takes n; below, the spherical blend from m towards n by f.
void BlendTowards(cMatrix& m, const cMatrix& n, f32 f);

class BlueprintModuleLocomotorPostProcessSmoother final : public BlueprintModuleLocomotorPostProcessBase
{
public:
    BlueprintModuleLocomotorPostProcessSmoother()
    {
        SetKindOf(KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_SMOOTHER);
    }
    KILNOR_MODULE_FACTORY_DECL;

    f32 m_MaximumDistanceThreshold = 20.0f;
    f32 m_MinimumDistanceThreshold = 0.0001f;
    f32 m_PercentToBlend = 0.5f;
};

// Keeps the share PercentToBlend (at most 0.999) of its previous result while
// the matrix moves between the two thresholds; a jump past the maximum or a
// standstill passes through and smoothing resumes from there.
class ModuleLocomotorPostProcessSmoother final : public ModuleLocomotorPostProcessBase
{
public:
    ModuleLocomotorPostProcessSmoother(BlueprintModuleLocomotorPostProcessSmoother* blueprint,
                                       Entity& entity);
    KILNOR_SCRIPT_ACCESS_DECL;
    void OnPostProcess(cMatrix& world, const cTime& now) override;

    cMatrix m_History;
    f32 m_MaximumDistanceThresholdSqr;
    f32 m_MinimumDistanceThresholdSqr;
    f32 m_PercentToBlend;
};

enum WaveFunc : s32
{
    WAVEFUNC_NONE = 0,
    WAVEFUNC_SIN = 1,
    WAVEFUNC_COS = 2,
    WAVEFUNC_ABS_SIN = 3,
    WAVEFUNC_ABS_COS = 4,
};

class BlueprintModuleLocomotorPostProcessBoil final : public BlueprintModuleLocomotorPostProcessBase
{
public:
    BlueprintModuleLocomotorPostProcessBoil() { SetKindOf(KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_BOIL); }
    KILNOR_MODULE_FACTORY_DECL;

    bool m_InitialRandom = false;
    f32 m_RadiusRandomness = 0.0f;
    f32 m_TimeRandomness = 0.0f;
    s32 m_XAxisWave = WAVEFUNC_COS;
    s32 m_YAxisWave = WAVEFUNC_SIN;
    s32 m_ZAxisWave = WAVEFUNC_NONE;
    s32 m_PanWave = WAVEFUNC_SIN;
    s32 m_PitchWave = WAVEFUNC_SIN;
    f32 m_XAxisRadius = 0.075f;
    f32 m_YAxisRadius = 0.075f;
    f32 m_ZAxisRadius = 0.075f;
    f32 m_PanMaxDegrees = 0.125f;
    f32 m_PitchMaxDegrees = 0.125f;
    f32 m_XAxisSeconds = 4.0f;
    f32 m_YAxisSeconds = 2.1f;
    f32 m_ZAxisSeconds = 4.0f;
    f32 m_PanSeconds = 8.01f;
    f32 m_PitchSeconds = 4.1f;
};

// A periodic jitter of position (scaled by the on factor) and of pan and
// pitch (not scaled), each axis a wave of its own period and radius.
class ModuleLocomotorPostProcessBoil final : public ModuleLocomotorPostProcessBase
{
public:
    ModuleLocomotorPostProcessBoil(BlueprintModuleLocomotorPostProcessBoil* blueprint, Entity& entity);
    bool HandleMessage(const Message& message, u32 senderId) override;
    void LoadPostProcess() override;
    KILNOR_SCRIPT_ACCESS_DECL;
    void OnPostProcess(cMatrix& world, const cTime& now) override;
    void SetCycleRandomness(f32 value) override { m_Cycle_Randomness = value; }

    // The wave's value at x (0 for a kind outside the five).
    [[nodiscard]] static f32 Wave(s32 kind, f32 x);

    s32 m_XAxisWave, m_YAxisWave, m_ZAxisWave, m_PanWave, m_PitchWave;
    f32 m_XAxisRadius, m_YAxisRadius, m_ZAxisRadius;
    f32 m_PanMaxDegrees, m_PitchMaxDegrees;
    f32 m_XAxisSeconds, m_YAxisSeconds, m_ZAxisSeconds, m_PanSeconds, m_PitchSeconds;
    f32 m_X_TimeRandomness, m_Y_TimeRandomness, m_Z_TimeRandomness;
    f32 m_X_RadiusRandomness, m_Y_RadiusRandomness, m_Z_RadiusRandomness;
    f32 m_Cycle_Randomness;
    cVector m_LastLinearOffsetLocalSpace{0.0f, 0.0f, 0.0f, 0.0f};
};

enum MovementRateOption : s32
{
    MOVEMENTRATE_LINEAR = 0,
    MOVEMENTRATE_LINEAR_SMOOTH = 1,
    MOVEMENTRATE_EXPONENTIAL_X2 = 2,
    MOVEMENTRATE_EXPONENTIAL_X3 = 3,
    MOVEMENTRATE_EXPONENTIAL_X4 = 4,
    MOVEMENTRATE_STICKY = 5,
};

class BlueprintModuleLocomotorPostProcessCameraFaceDPD final : public BlueprintModuleLocomotorPostProcessBase
{
public:
    BlueprintModuleLocomotorPostProcessCameraFaceDPD()
    {
        SetKindOf(KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_CAMERAFACEDPD);
    }
    KILNOR_MODULE_FACTORY_DECL;

    f32 m_DeadSpacePercent = 0.1f;
    f32 m_MovementScale = 0.1f;
    f32 m_TwoPlayerMovementScale = 0.75f;
    f32 m_MaxDegreesX = 20.0f;
    f32 m_MaxDegreesY = 10.0f;
    s32 m_InputOption = 1;
    s32 m_MovementOption = MOVEMENTRATE_EXPONENTIAL_X2;
    bool m_FovScale = false;
};

// Turns a camera in its own frame towards the players' pointers: yaw and pitch
// from the pointer's place on the screen, by the movement option, within
// angles that messages change over time; optionally widens the camera's field
// of view to keep the players' pointers apart in view.
class ModuleLocomotorPostProcessCameraFaceDPD final : public ModuleLocomotorPostProcessBase
{
public:
    static constexpr u32 kPlayers = 4;

    ModuleLocomotorPostProcessCameraFaceDPD(BlueprintModuleLocomotorPostProcessCameraFaceDPD* blueprint,
                                            Entity& entity);
    bool HandleMessage(const Message& message, u32 senderId) override;
    void LoadPostProcess() override;
    KILNOR_SCRIPT_ACCESS_DECL;
    void OnPostProcess(cMatrix& world, const cTime& now) override;

    [[nodiscard]] virtual f32 GetMovePos() const { return Data().m_DeadSpacePercent; }
    // Marks each player active whose controller is connected; answers how many.
    virtual s32 GetNumCurrentPlayers();
    virtual void ModifyWorldMatrix(cMatrix&) {}
    void SetPlayerActive(u32 player, bool active)
    {
        if (player < kPlayers)
            m_ActivePlayer[player] = active;
    }
    [[nodiscard]] const BlueprintModuleLocomotorPostProcessCameraFaceDPD& Data() const
    {
        return *static_cast<const BlueprintModuleLocomotorPostProcessCameraFaceDPD*>(m_pBlueprint);
    }

    f32 m_XPosition[kPlayers] = {};
    f32 m_YPosition[kPlayers] = {};
    f32 m_StickyXPos = 0.0f;
    f32 m_StickyYPos = 0.0f;
    f32 m_MaxYawAngle;
    f32 m_MaxPitchAngle;
    s32 m_MovementOption;
    bool m_ActivePlayer[kPlayers] = {};
    f32 m_MovementScale = 0.1f;
    f32 m_TwoPlayerMovementScale = 0.5f;
    f32 m_StickyXVel = 0.0f;
    f32 m_StickyYVel = 0.0f;
    Transition m_YawAngleTransition;
    Transition m_PitchAngleTransition;
    cTime m_PreviousFrame;

private:
    // The yaw and pitch in radians for the normalised pointer (nx, ny).
    void Angles(f32 nx, f32 ny, f32 dt, f32 f, f32 k, f32& yaw, f32& pitch);
};

class BlueprintModuleLocomotorPostProcessHuman final : public BlueprintModuleLocomotorPostProcessBase
{
public:
    BlueprintModuleLocomotorPostProcessHuman() { SetKindOf(KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_HUMAN); }
    KILNOR_MODULE_FACTORY_DECL;

    u32 m_StepFX = 0xFFFFFFFFu;
    f32 m_PunchA = 8.0f;
    f32 m_DecayA = 0.7f;
    f32 m_PunchB = -3.0f;
    f32 m_DecayB = 0.98f;
    f32 m_DecayC = 0.3f;
    f32 m_PitchScale = 60.0f;
    f32 m_MinVelocity = 0.01f;
    f32 m_MaxVelocity = 10.0f;
    f32 m_MinPeriod = 0.5f;
    f32 m_MaxPeriod = 2.0f;
    s32 m_SurfaceType = 0;
    f32 m_MaxVerticalPercent = 0.8f;
};

// A walking bob: at each step (its period shorter the faster the walk) three
// punches that sum to zero swing the pitch forward and back as they decay, and
// the footstep effect runs.
class ModuleLocomotorPostProcessHuman final : public ModuleLocomotorPostProcessBase
{
public:
    ModuleLocomotorPostProcessHuman(BlueprintModuleLocomotorPostProcessHuman* blueprint, Entity& entity);
    bool HandleMessage(const Message&, u32) override { return true; }
    KILNOR_SCRIPT_ACCESS_DECL;
    void OnPostProcess(cMatrix& world, const cTime& now) override;

    f32 m_currentPunchA = 0.0f;
    f32 m_currentPunchB = 0.0f;
    f32 m_currentPunchC = 0.0f;
    cTime m_lastStepTime;
    cVector m_lastPosition{0.0f, 0.0f, 0.0f, 0.0f};
    f32 m_PunchA, m_DecayA, m_PunchB, m_DecayB, m_DecayC, m_PitchScale;
    f32 m_MinVelocity, m_MaxVelocity, m_MinPeriod, m_MaxPeriod;
    s32 m_SurfaceType;
    f32 m_MaxVerticalPercent;
};

enum OffsetType : s32
{
    OFFSET_RELATIVE = 0,
    OFFSET_ABSOLUTE = 1,
    MOVE_TO_XYZ = 2,
};

class BlueprintModuleLocomotorPostProcessOffset final : public BlueprintModuleLocomotorPostProcessBase
{
public:
    BlueprintModuleLocomotorPostProcessOffset() { SetKindOf(KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_OFFSET); }
    KILNOR_MODULE_FACTORY_DECL;

    cVector m_Offset{0.0f, 0.0f, 0.0f, 0.0f};
    s32 m_OffsetType = OFFSET_RELATIVE;
};

// Moves the matrix by an offset in its own frame, by a world offset, or to a
// point; the offset changes over time on request.
class ModuleLocomotorPostProcessOffset final : public ModuleLocomotorPostProcessBase
{
public:
    ModuleLocomotorPostProcessOffset(BlueprintModuleLocomotorPostProcessOffset* blueprint, Entity& entity);
    bool HandleMessage(const Message& message, u32 senderId) override;
    void LoadPostProcess() override;
    KILNOR_SCRIPT_ACCESS_DECL;
    void OnPostProcess(cMatrix& world, const cTime& now) override;

    // The offset goes from where it stands to offset over msecs, from now.
    void OnOffset(const cVector& offset, s32 msecs, OffsetType type);

    Transition m_OffsetTransition;
    s32 m_OffsetType;
};

class BlueprintModuleLocomotorPostProcessOrient final : public BlueprintModuleLocomotorPostProcessBase
{
public:
    BlueprintModuleLocomotorPostProcessOrient() { SetKindOf(KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_ORIENT); }
    KILNOR_MODULE_FACTORY_DECL;

    u32 m_OrientType = 0; // 1 keeps the own z, 2 the own y, 3 the own x of the target point
    s32 m_DefaultTransitionTime = 1000;
    u32 m_Target = 0xFFFFFFFFu;
    cVector m_TargetOffset{0.0f, 0.0f, 0.0f, 0.0f};
};

// Turns the matrix to face a target entity (a point offset in its frame); a
// change of target blends over its milliseconds, and a target that vanishes
// is turned away from over DefaultTransitionTime.
class ModuleLocomotorPostProcessOrient final : public ModuleLocomotorPostProcessBase
{
public:
    ModuleLocomotorPostProcessOrient(BlueprintModuleLocomotorPostProcessOrient* blueprint, Entity& entity);
    bool HandleMessage(const Message& message, u32 senderId) override;
    void LoadPostProcess() override;
    KILNOR_SCRIPT_ACCESS_DECL;
    void OnPostProcess(cMatrix& world, const cTime& now) override;

    void ChangeTarget(u32 id, u32 msecs);
    void ChangeTarget(Entity* entity);

    cTime m_Now;
    Transition m_TargetTransition;
    cQuat m_CurrentQuat{0.0f, 0.0f, 0.0f, 1.0f};
    cQuat m_StartQuat{0.0f, 0.0f, 0.0f, 1.0f};
    cVector m_LastTarget{0.0f, 0.0f, 0.0f, 0.0f};
    bool m_StartQuatSet = false;
    u32 m_Target;
    cVector m_TargetOffset;
};

class BlueprintModuleLocomotorPostProcessOrientGround final : public BlueprintModuleLocomotorPostProcessBase
{
public:
    BlueprintModuleLocomotorPostProcessOrientGround()
    {
        SetKindOf(KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_ORIENTGROUND);
    }
    KILNOR_MODULE_FACTORY_DECL;

    u32 m_OrientType = 0;
    s32 m_DefaultTransitionTime = 1000;
    s32 m_RayCastFrames = 15;
    u32 m_Target = 0xFFFFFFFFu;
};

// Like the orientation kind, keeping the entity upright on the ground: the
// facing turns only about the ground's normal. Switched by the on/off value
// alone (force-on does not reach it).
class ModuleLocomotorPostProcessOrientGround final : public ModuleLocomotorPostProcessBase
{
public:
    ModuleLocomotorPostProcessOrientGround(BlueprintModuleLocomotorPostProcessOrientGround* blueprint,
                                           Entity& entity);
    bool HandleMessage(const Message& message, u32 senderId) override;
    s32 Update(const cTime&) override { return 0; }
    void LoadPostProcess() override;
    KILNOR_SCRIPT_ACCESS_DECL;
    void OnPostProcess(cMatrix& world, const cTime& now) override;

    void ChangeTarget(u32 id, u32 msecs);
    // The facing from eye to target turned about the ground normal only;
    // false (out untouched) where the two leave no level direction.
    [[nodiscard]] bool GroundOrientatedLookAt(const cVector& eye, const cVector& target, cMatrix& out) const;

    cTime m_Now;
    Transition m_TargetTransition;
    cQuat m_CurrentQuat{0.0f, 0.0f, 0.0f, 1.0f};
    cQuat m_StartQuat{0.0f, 0.0f, 0.0f, 1.0f};
    cVector m_LastTarget{0.0f, 0.0f, 0.0f, 0.0f};
    bool m_StartQuatSet = false;
    u32 m_Target;
    s32 m_CurrentFrame = 0;
    cVector m_GroundNormal{0.0f, 1.0f, 0.0f, 0.0f};
    bool m_ForceRayCast = true;
};

class BlueprintModuleLocomotorPostProcessRide final : public BlueprintModuleLocomotorPostProcessBase
{
public:
    BlueprintModuleLocomotorPostProcessRide() { SetKindOf(KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_RIDE); }
    KILNOR_MODULE_FACTORY_DECL;

    ResourceIdentifier m_FakeVehicle;
    ResourceIdentifier m_RealVehicle;
};

// The vehicles of a ride: the shown one and the one that carries.
struct RideData
{
    u32 mFakeId = 0xFFFFFFFFu;
    u32 mRealId = 0xFFFFFFFFu;
};

// Carries the matrix along with a vehicle entity: the vehicle's movement since
// the ride began is applied to it, and the entity updates after the vehicle.
class ModuleLocomotorPostProcessRide final : public ModuleLocomotorPostProcessBase
{
public:
    ModuleLocomotorPostProcessRide(BlueprintModuleLocomotorPostProcessRide* blueprint, Entity& entity);
    bool HandleMessage(const Message& message, u32 senderId) override;
    void LoadPostProcess() override;
    void OnPostProcess(cMatrix& world, const cTime& now) override;

    void StartRiding(u32 fakeId, u32 realId);
    // Leaves the entity's locomotor where the ride carried it.
    void StopRiding();

    bool m_IsRiding = false;
    cMatrix m_RideMatrix;
    cMatrix m_RelativeMatrix;
    u32 m_FakeVehicleID;
    u32 m_RealVehicleID;
};

class BlueprintModuleLocomotorPostProcessRotate final : public BlueprintModuleLocomotorPostProcessBase
{
public:
    BlueprintModuleLocomotorPostProcessRotate() { SetKindOf(KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_ROTATE); }
    KILNOR_MODULE_FACTORY_DECL;

    cVector m_Angles{0.0f, 0.0f, 0.0f, 0.0f}; // degrees
    s32 m_RotationType = 0;                   // RotationType
};

// An extra rotation by angles that change linearly over time on request,
// relative to the matrix or in place of its orientation, about the pivot of
// the entity's 3-D render model.
class ModuleLocomotorPostProcessRotate final : public ModuleLocomotorPostProcessBase,
                                               public Script::ILocomotorRotateView
{
public:
    ModuleLocomotorPostProcessRotate(BlueprintModuleLocomotorPostProcessRotate* blueprint, Entity& entity);
    bool HandleMessage(const Message& message, u32 senderId) override;
    void LoadPostProcess() override;
    KILNOR_SCRIPT_ACCESS_DECL;
    void OnPostProcess(cMatrix& world, const cTime& now) override;

    // Angles in radians; relative adds them to the current ones.
    void OnRotate(const cVector& angles, s32 msecs, s32 type);
    [[nodiscard]] bool IsRotating() const override { return m_IsRotating; }

    bool m_IsRotating = false;
    Transition m_AnglesTransition;
    s32 m_RotationType;
};

} // namespace Entities
