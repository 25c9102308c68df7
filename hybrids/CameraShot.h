// Camera shots and the camera director.
//
// A shot says each step where the camera is and what it looks at
// (UpdateShotState); it registers with the camera manager under its name and
// is switched on by its owner (SetOn, SetOnTime). The director keeps one
// current shot: with none it takes the shot switched on last (a shot
// registered later wins within one millisecond), evaluates it, applies the
// shake and hands the result to the manager. A change of shot is a cut; there
// is no blending between shots. Owners may make their shot current directly
// (m_pCurrentShot); the manager clears it when that shot unregisters, and the
// director looks again in the same step. A shot whose update unregisters shots
// (itself or others) never leaves the director holding a stale shot. While a
// shot is registered its switches and on-time sit in the manager's table, so
// the search walks one array. Main thread only.
#pragma once

#include "foundation/core/ConstantString.h"
#include "foundation/core/cTime.h"
#include "foundation/math/Matrix.h"
#include "hybrids/CameraShake.h"
#include "platform/os/OSTypes.h"
#include "renderframework/Pruvo/RenderFrameWorkTypes.h"

class CameraManager;

class CameraShotState
{
public:
    static constexpr f32 ms_DefaultNearClipDistance = 0.1f;
    static constexpr f32 ms_DefaultFarClipDistance = 5000.0f;

    CameraShotState() { m_ViewMatrix.BuildIdentity(); }

    // The view matrix (rows right, up, forward, position): m_ViewMatrix as it
    // stands when m_UseViewMatrix, else the look-at from the position to the
    // target (a target on the position looks along +z) turned by m_Roll degrees
    // about the view axis. previousRight, when given, is the right axis of the
    // view before, kept when the view looks straight up or down.
    void BuildViewMatrix(cMatrix& viewMatrix, const cVector* previousRight = nullptr);
    // The look-at orientation from the position to the target with up (0, 1, 0)
    // and a zero position row. With measure, answers the distance, and with
    // fixZeroDiff a target closer than 0.00001 moves to position + (0, 0, 1)
    // (distance 1); else answers 0. Looking straight up or down, the reference
    // up is the one that keeps previousRight (when given and usable), else
    // (0, 0, 1), so the right axis is never zero.
    f32 SetOrientFromTarget(cMatrix& orient, bool measure, bool fixZeroDiff,
                            const cVector* previousRight = nullptr);

    cVector m_Position{0.0f, 0.0f, 0.0f, 0.0f};
    cVector m_TargetPosition{0.0f, 0.0f, 0.0f, 0.0f};
    cMatrix m_ViewMatrix;
    cVector m_StreamingPosition{0.0f, 0.0f, 0.0f, 0.0f};
    f32 m_Fov = 90.0f;
    f32 m_FocusDistance = 0.0f;
    f32 m_FocusRange = 0.0f;
    f32 m_Roll = 0.0f;
    f32 m_NearClipDistance = ms_DefaultNearClipDistance;
    f32 m_FarClipDistance = ms_DefaultFarClipDistance;
    bool m_UseStreamingPosition = false;
    bool m_UseViewMatrix = false;
    eProjectionType m_ProjectionType = PERSPECTIVE;
    u32 m_WorldIndex = 0;
};

// What the director's search reads of a shot: whether it is on, updated
// always or in transition, and when it was switched on.
struct CameraShotSwitches
{
    static constexpr u8 kOn = 1;
    static constexpr u8 kUpdateAlways = 2;
    static constexpr u8 kInTransition = 4;
    // Shots with either are updated during the search even when not current.
    static constexpr u8 kUpdating = kUpdateAlways | kInTransition;

    [[nodiscard]] bool Has(u8 bit) const { return (m_Bits & bit) != 0; }
    void Set(u8 bit, bool set) { m_Bits = static_cast<u8>(set ? m_Bits | bit : m_Bits & ~bit); }

    u8 m_Bits = 0;
    cTime m_OnTime;
};

class CameraShotBase
{
public:
    static constexpr f32 ms_DefaultNearClipDistance = 0.1f;
    static constexpr f32 ms_DefaultFarClipDistance = 5000.0f;

    CameraShotBase() = default;
    CameraShotBase(const CameraShotBase&) = delete;
    CameraShotBase& operator=(const CameraShotBase&) = delete;

    // Evaluates the shot for this step.
    virtual CameraShotState& UpdateShotState() = 0;
    // The director made the shot current.
    virtual void EnterShot() {}
    // quirk: the director never calls it.
    virtual void ExitShot() {}
    virtual void ForceInstantCut() {}
    virtual bool IsFollowCam() { return false; }
    virtual void GetDestinationState(cVector& position, cVector& target, f32& fov);
    // Unregisters the shot.
    virtual ~CameraShotBase();

    // Names the shot and resets it (off, on-time 0, default clips, no flags);
    // with registerShot and a name that is not empty, registers it (a refused
    // registration is ignored).
    void Init(const char* name, bool registerShot);
    // Unregisters the shot when a shot of its name is registered.
    void DeInit();

    // The director's search reads these of every shot: they live in the
    // camera manager's table while the shot is registered, in the shot while
    // it is not.
    [[nodiscard]] bool IsOn() const { return m_pSwitches->Has(CameraShotSwitches::kOn); }
    [[nodiscard]] bool IsUpdateAlways() const { return m_pSwitches->Has(CameraShotSwitches::kUpdateAlways); }
    [[nodiscard]] bool IsInTransition() const { return m_pSwitches->Has(CameraShotSwitches::kInTransition); }
    [[nodiscard]] cTime GetOnTime() const { return m_pSwitches->m_OnTime; }
    void SetOn(bool on) { m_pSwitches->Set(CameraShotSwitches::kOn, on); }
    void SetUpdateAlways(bool always) { m_pSwitches->Set(CameraShotSwitches::kUpdateAlways, always); }
    void SetInTransition(bool inTransition)
    {
        m_pSwitches->Set(CameraShotSwitches::kInTransition, inTransition);
    }
    void SetOnTime(const cTime& onTime) { m_pSwitches->m_OnTime = onTime; }

    ConstantString m_Name;
    s32 m_ID = 0;
    f32 m_NearClipDistance = ms_DefaultNearClipDistance;
    f32 m_FarClipDistance = ms_DefaultFarClipDistance;
    bool m_SkipRenderInterpolation = false;
    CameraShotState m_State;

private:
    friend class CameraManager;

    CameraShotSwitches m_OwnSwitches;
    // m_OwnSwitches, or the manager's table entry while registered.
    CameraShotSwitches* m_pSwitches = &m_OwnSwitches;
};

class CameraDirector
{
public:
    void Initialise(CameraManager* manager);
    // Stops the shake; no current shot.
    void Shutdown();
    // This step's evaluation; answers the output state. quirk: the step is not
    // used (the shake takes the simulation step itself).
    CameraShotState* CallMeSpielberg(f32 step);
    // The registered shot switched on last, while there is no current shot;
    // shots that are not current but update always or are in transition are
    // evaluated on the way.
    CameraShotBase* FindMostRecentlyActivatedShotThatIsOn();
    void UpdateShotTarget(const CameraShotState& state) { m_TargetState = state; }
    // Steps the shake and applies it to the current state (only the position of
    // a state that uses its view matrix).
    void ProcessShake();
    void ProcessOutputState() { m_OutputState = m_CurrentState; }

    CameraShake& GetShake() { return m_Shake; }

    CameraManager* m_pManager = nullptr;
    CameraShotState m_CurrentState;
    CameraShotState m_TargetState;
    CameraShotState m_OutputState;
    CameraShotBase* m_pCurrentShot = nullptr;
    CameraShake m_Shake;

private:
    class LatestOn;

    // Makes a found shot current and runs its EnterShot; false when none.
    bool TakeNewShot();
    // The search from that table index on, updating shots on the way; latest
    // holds what the walk weighed before it.
    CameraShotBase* SearchUpdatingFrom(s32 first, LatestOn latest);
    // Where a walk by index goes on after an update of `updated`, which was at
    // `at` with `following` after it (null: it was the last).
    [[nodiscard]] s32 IndexAfterUpdate(s32 at, const CameraShotBase* updated,
                                       const CameraShotBase* following) const;
};
