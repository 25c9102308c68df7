// The rail locomotors: entities that ride a spline or a ribbon another entity
// holds in a data module.
//
// A rail advances its parameter T with time at a speed that changes linearly
// on request and is scaled by two smooth-step stop/continue factors (the
// override one holds whatever the other says); T may instead follow another
// entity (tethering). The rail matrix faces along the path; player offsets
// (side to side, duck, jump) and banking are added, and the entity's scale is
// applied. A rail attaches when its entity's stream has loaded (to its
// RailIdentifier, or to the nearest spline or ribbon) and finds its data module
// by id at every step, so a deleted path leaves it standing. The matrix rail
// rides splines of matrix nodes: each node gives orientation, a speed factor,
// the camera's field of view, and a script run when the rail reaches it; it can
// branch to another spline. The rolling rail turns its entity like a ball.
//
// The sticks of controller 1 and the previous state of controller 0 reach the
// rails through RailControllerInput (installed by start-up; none reads zero);
// a matrix rail hands its node's field of view to the entity's active camera
// module through ICameraFovView. Main thread only.
#pragma once

#include <string>

#include "entities/Transition.h"
#include "entities/modules/Locomotor/ModuleLocomotorGeneric.h"
#include "entities/modules/ModuleDeclare.h"
#include "foundation/core/cTime.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "hybrids/spline/Spline.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

class ModuleDataSpline;
class ModuleDataRibbon;

// The controller values a rail reads for its player offsets.
class IRailControllerInput
{
public:
    // Analogue stick of a controller, -1 to 1 (-128 to 127 on the hardware).
    [[nodiscard]] virtual f32 GetAnalogX(s32 controller) const = 0;
    [[nodiscard]] virtual f32 GetAnalogY(s32 controller) const = 0;
    // Input value `index` of the controller's state of the previous frame.
    [[nodiscard]] virtual s32 GetOldInputValue(s32 controller, s32 index) const = 0;

protected:
    ~IRailControllerInput() = default;
};
void SetRailControllerInput(IRailControllerInput* input);
[[nodiscard]] IRailControllerInput* GetRailControllerInput();

// What a matrix rail asks of its entity's camera module (KINDOF_CAMERA).
class ICameraFovView
{
public:
    virtual void SetFOV(f32 fov, s32 msecs) = 0;

protected:
    ~ICameraFovView() = default;
};

enum PathType : s32
{
    PathNone = 0,
    PathSpline = 1,
    PathRibbon = 2,
};

class BlueprintModuleLocomotorRail : public BlueprintModuleLocomotorGeneric
{
public:
    // Correction rounds of constant velocity per update, at most.
    static constexpr u32 kMaxConstantVelocityAttempts = 16;

    BlueprintModuleLocomotorRail() { SetKindOf(KindOf::KINDOF_LOCOMOTOR_RAIL); }
    KILNOR_MODULE_FACTORY_DECL;

    u32 m_RailIdentifier = 0xFFFFFFFFu;
    bool m_UseConstantVelocity = false;
    u32 m_MaxConstantVelocityAttempts = 1;
    bool m_Tethered = false;
    std::string m_TetheredToObject;
    cVector m_TetheredOffsetAngles{0.0f, 0.0f, 0.0f, 0.0f};
    f32 m_TetheredOffsetRadius = 3.0f;
    f32 m_TetherFilter = 0.1f;
    s32 m_GuideSpline = RIBBON_SPLINE_A;
    s32 m_RibbonType = 3;
    s32 m_SplineOrientType = 0;
    f32 m_BankFactor = 0.0f;
    bool m_UseSideToSide = false;
    bool m_UseEightWayMovement = false;
    f32 m_SideToSideSpeed = 10.0f;
    f32 m_SideToSideDistance = 10.0f;
    f32 m_DuckDistance = 5.0f;
    f32 m_LocomotorSpeed = 1.0f;
    bool m_LoopingSpline = false;
    bool m_ReversingSpline = false;
};

#define KILNOR_LOCOMOTOR_RAIL_ROWS(Type_)                                                                    \
    KILNOR_LOCOMOTOR_GENERIC_ROWS(Type_), KILNOR_ROW(Type_, "RailIdentifier", m_RailIdentifier, "EntityID"), \
        KILNOR_ROW(Type_, "UseConstantVelocity", m_UseConstantVelocity, "bool"),                             \
        KILNOR_ROW(Type_, "MaxConstantVelocityAttempts", m_MaxConstantVelocityAttempts, "U32"),              \
        KILNOR_ROW(Type_, "Tethered", m_Tethered, "bool"),                                                   \
        KILNOR_ROW(Type_, "TetheredToObject", m_TetheredToObject, "jxstl::string"),                          \
        KILNOR_ROW(Type_, "TetheredOffsetAngles", m_TetheredOffsetAngles, "cVector"),                        \
        KILNOR_ROW(Type_, "TetheredOffsetRadius", m_TetheredOffsetRadius, "FP32"),                           \
        KILNOR_ROW(Type_, "TetherFilter", m_TetherFilter, "FP32"),                                           \
        KILNOR_ROW(Type_, "GuideSpline", m_GuideSpline, "S32"),                                              \
        KILNOR_ROW(Type_, "RibbonType", m_RibbonType, "S32"),                                                \
        KILNOR_ROW(Type_, "SplineOrientType", m_SplineOrientType, "S32"),                                    \
        KILNOR_ROW(Type_, "BankFactor", m_BankFactor, "FP32"),                                               \
        KILNOR_ROW(Type_, "UseSideToSide", m_UseSideToSide, "bool"),                                         \
        KILNOR_ROW(Type_, "UseEightWayMovement", m_UseEightWayMovement, "bool"),                             \
        KILNOR_ROW(Type_, "SideToSideSpeed", m_SideToSideSpeed, "FP32"),                                     \
        KILNOR_ROW(Type_, "SideToSideDistance", m_SideToSideDistance, "FP32"),                               \
        KILNOR_ROW(Type_, "DuckDistance", m_DuckDistance, "FP32"),                                           \
        KILNOR_ROW(Type_, "LocomotorSpeed", m_LocomotorSpeed, "FP32"),                                       \
        KILNOR_ROW(Type_, "LoopingSpline", m_LoopingSpline, "bool"),                                         \
        KILNOR_ROW(Type_, "ReversingSpline", m_ReversingSpline, "bool")

class ModuleLocomotorRail : public ModuleLocomotorGeneric,
                            public Script::ILocomotorRailView,
                            public Script::ILocomotorRailControlView
{
public:
    static f32 ms_RailSpeedMultiplier;
    // Banking skips a step that moved less than this (no facing to bank from).
    static constexpr f32 kBankingMinDistance = 1.0e-5f;

    ModuleLocomotorRail(BlueprintModuleLocomotorRail* blueprint, Entity& entity);

    bool HandleMessage(const Message& message, u32 senderId) override;
    void OnStreamLoadFinished() override;
    void LoadPostProcess() override;
    void OnAddToWorld() override {}
    KILNOR_SCRIPT_ACCESS_DECL;
    void DoUpdateLocomotor(const cTime& now) override;

    // Attaches to the path entity newSplineId (0xFFFFFFFF: the nearest spline
    // or ribbon); nothing while inactive unless forced. The position and the
    // fourth argument are not used.
    virtual void AttachSplineModule(u32 newSplineId, const cVector* position, bool bResetTimers, bool unused,
                                    bool bForceAttach);
    // The path entity's name, or null when it does not exist.
    [[nodiscard]] const char* GetAttachedSplineName() const override;
    // The path entity's id, or RailIdentifier when it does not exist.
    [[nodiscard]] virtual u32 GetAttachedSplineEntityID() const;
    virtual void ResetRailTimes(f32 t);
    virtual void ContinueRailTimes();
    virtual f32 GetCurrentLocomotorSpeed();
    virtual void SetLocomotorSpeed(f32 speed, s32 msecs);
    [[nodiscard]] f32 GetTargetSpeed() const override { return m_TargetSpeed; }
    [[nodiscard]] virtual f32 GetLocomotorBlueprintSpeed() const { return RailBlueprint().m_LocomotorSpeed; }
    virtual void OnSetTethered(bool tethered, u32 entityId);
    virtual void OverrideStopMotion(s32 msecs);
    virtual void OverrideContinueMotion(s32 msecs);
    virtual f32 ComputeConstantT();
    virtual void ComputeRailMatrix(f32 t, cMatrix& out);
    virtual void ComputeCurrentSplineMatrix(f32 t, cMatrix& out);
    virtual void ComputeCurrentRibbonMatrix(f32 t, cMatrix& out);
    virtual void DebugUpdate(const cTime&) {}

    // The path entity's active spline module, else its active ribbon module.
    [[nodiscard]] ModuleBase* GetDataSplineModule() const;
    [[nodiscard]] ModuleDataSpline* GetSplineModule() const;
    [[nodiscard]] ModuleDataRibbon* GetRibbonModule() const;
    f32 ComputeTetheredT();
    // Milliseconds to run the whole path at the current speed; 0 when standing.
    f32 GetTotalTime();
    // T within the path (wrapped when looping), setting the end flags.
    f32 GetRelativeT();
    void DoBanking(f32 bankFactor, cMatrix& matrix);
    [[nodiscard]] s32 GetTiltSpline() const
    {
        return RailBlueprint().m_GuideSpline == RIBBON_SPLINE_A ? RIBBON_SPLINE_B : RIBBON_SPLINE_A;
    }
    void ClearAtEndOfSpline() { m_IsAtEndOfSpline = false; }
    [[nodiscard]] bool IsAtLastStepOfSpline() const override { return m_IsAtLastStepOfSpline; }
    void SetLoopingSpline(bool looping) override { m_LoopingSpline = looping; }
    void SetReversingSpline(bool reversing) override { m_ReversingSpline = reversing; }

    [[nodiscard]] const BlueprintModuleLocomotorRail& RailBlueprint() const
    {
        return *static_cast<const BlueprintModuleLocomotorRail*>(m_pBlueprint);
    }

    u32 m_EntitySplineId = 0xFFFFFFFFu;
    f32 m_TotalPathDistance = 0.0f;
    cTime m_Now;
    cTime m_LastUpdateTime;
    f32 m_CurrentT = 0.0f;
    f32 m_TargetSpeed = 0.0f;
    f32 m_OldSpeed = 0.0f;
    cTime m_SpeedChangeStartTime;
    s32 m_AccelTime = 0;
    bool m_Accelerating = false;
    bool m_IsForewardDirection = true;
    bool m_IsAtEndOfSpline = false;
    Transition m_ContinueStopTransition;
    Transition m_OverrideContinueStopTransition;
    bool m_bFirstTime = true;
    bool m_IsAtLastStepOfSpline = false;
    bool m_IsAttached = false;
    PathType m_PathType = PathNone;
    u32 m_TetheredEntityId = 0xFFFFFFFFu;
    cVector m_TetheredOffsetAngles;
    bool m_IsTethered;
    cVector m_MoveDirection{0.0f, 0.0f, 1.0f, 0.0f};
    bool m_OldWorldSet = false;
    cMatrix m_OldWorld;
    f32 m_OldRotation = 0.0f;
    bool m_ReattachSpline = false;
    f32 m_CurrSideOffset = 0.0f;
    f32 m_CurrDuckOffset = 0.0f;
    cTime m_LastJumpTime;
    f32 m_LocomotorSpeed;
    bool m_LoopingSpline;
    bool m_ReversingSpline;
    // The rail's own matrix of the last update, before the player offsets,
    // banking and the entity's scale: where the path gives no facing (a path
    // of one point, a level facing along a vertical stretch) the next update
    // keeps its orientation, so none of those is applied twice.
    cMatrix m_RailMatrix;
    // The locomotor world as the rail (and a rolling ball's roll) last left
    // it; a locomotor world that differs at the next update was set from
    // outside (a teleport, the world a container held it at) and is taken in.
    cMatrix m_WrittenWorld;
    // The rail has placed the entity at least once: before that the locomotor
    // world is the entity's placement, without its scale.
    bool m_HasWrittenWorld = false;
    // The last update placed the entity from its path.
    bool m_PlacedFromPath = false;

protected:
    // Notes the locomotor world as this rail's own (after the rail, or a
    // rolling ball's roll, wrote it).
    void NoteWrittenWorld()
    {
        m_WrittenWorld = GetLocomotorWorld();
        m_HasWrittenWorld = true;
    }
    // The milliseconds since the previous update (0 before one).
    [[nodiscard]] s32 ElapsedMsecs() const { return (m_Now - m_LastUpdateTime).m_Ticks / 4; }
    // The spline the rail runs on: the spline module's, or the ribbon's guide.
    [[nodiscard]] Spline* PathSplinePointer() const;

private:
    void AddPlayerOffsets(cMatrix& matrix);
    // Takes a locomotor world set from outside since the rail's last write
    // into the rail's own matrix, so a teleport sticks where the path places
    // nothing.
    void TakeOutsideWorld();
};

class BlueprintModuleLocomotorRailMatrix : public BlueprintModuleLocomotorRail
{
public:
    BlueprintModuleLocomotorRailMatrix() { SetKindOf(KindOf::KINDOF_LOCOMOTOR_RAIL_MATRIX); }
    KILNOR_MODULE_FACTORY_DECL;
};

class ModuleLocomotorRailMatrix : public ModuleLocomotorRail, public Script::ILocomotorRailMatrixView
{
public:
    ModuleLocomotorRailMatrix(BlueprintModuleLocomotorRailMatrix* blueprint, Entity& entity);

    bool HandleMessage(const Message& message, u32 senderId) override;
    void LoadPostProcess() override;
    KILNOR_SCRIPT_ACCESS_DECL;
    f32 GetCurrentLocomotorSpeed() override;
    void ComputeRailMatrix(f32 t, cMatrix& out) override;

    // Starts at the main node nearest the point (spline coordinates).
    void SetTAtNodeClosestTo(const cVector& point) override;
    // Starts at the point of the path nearest the point (spline coordinates).
    void SetTAtPointClosestTo(const cVector& point);

    s32 m_NodeScriptId = -1;
    s32 m_CurNode = -1;
    f32 m_NodeSpeed = 0.0f;
    u32 m_BranchingSpline = 0xFFFFFFFFu;
    u32 m_ScriptEntParam = 0xFFFFFFFFu;
    s32 m_NodeWaitTimeMsecs = 0;
    bool m_DoNextBranch = false;
    bool m_bNodeChanged = false;
    f32 m_OldT = 0.0f;
    f32 m_FOV = 60.0f;
    cMatrix m_CachedMatrix;

private:
    f32 SearchClosest(const Spline& spline, const cVector& point, f32 lo, f32 hi, u32 n, s32 level) const;
};

class BlueprintModuleLocomotorRailRolling final : public BlueprintModuleLocomotorRail
{
public:
    BlueprintModuleLocomotorRailRolling() { SetKindOf(KindOf::KINDOF_LOCOMOTOR_RAIL_ROLLING); }
    KILNOR_MODULE_FACTORY_DECL;

    f32 m_BallRadius = 0.0f;
};

class ModuleLocomotorRailRolling final : public ModuleLocomotorRail
{
public:
    ModuleLocomotorRailRolling(BlueprintModuleLocomotorRailRolling* blueprint, Entity& entity);

    bool HandleMessage(const Message& message, u32 senderId) override;
    KILNOR_SCRIPT_ACCESS_DECL;
    void DoUpdateLocomotor(const cTime& now) override;

    cVector m_LastPosition{0.0f, 0.0f, 0.0f, 0.0f};
    cVector m_CurrentPosition{0.0f, 0.0f, 0.0f, 0.0f};
    cTime m_LastTime;
    f32 m_RotationAngle = 0.0f;
    f32 m_BallRadius;
};

} // namespace Entities
