// The camera system's managers.
//
// CameraManager turns the game's camera shots into the camera the renderer
// draws. Shots register by name (up to 100; a duplicate name or a full table
// is refused). Each simulation step (Process) its director picks and evaluates
// the current shot, when any shot is registered; the manager builds the view
// matrix, tells zone streaming and the sound listener where the camera is and
// sends the camera record to the render framework's camera bridge. Of its two
// bridge cameras one is shown: a cut (a change of shot, or a shot asking for
// one) flips which, the shown camera receives the new record flagged as a cut
// and the hidden one the previous record; viewport 0 shows the shown camera
// unless the framework's director camera has taken over. Without a current
// shot zone streaming tracks no zone and nothing is sent. A record with a
// value that is not finite is not sent (on the hybrids trace), and the view,
// the listener and streaming keep the last finite record. A manager built
// before the render-data bridge starts has no bridge cameras and sends
// nothing. The services layer creates it after the render framework's
// start-up; each level opening calls Clean. Main thread only.
//
// GameCameraManager: the board game's camera trigger, barrier and drag-reset
// lists, an additional focus and the discovery camera's look limits, made and
// dropped with the level services.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/events/EventHandler.h"
#include "foundation/math/Matrix.h"
#include "foundation/modules/Module.h"
#include "hybrids/CameraShot.h"
#include "hybrids/HybridRef.h"
#include "renderframework/Pruvo/RenderFrameWorkTypes.h"

namespace KESTRA::Clocks
{
enum Timeline : u32;
}

// Where the sound listener follows the camera: position, forward and up.
// Start-up installs it (none: there is no listener).
using CameraListenerHook = void (*)(const cVector& position, const cVector& forward, const cVector& up);
void SetCameraListenerHook(CameraListenerHook hook);

class CameraManager final : public iModule, public QXS::CEventHandler, public BasicSingleton<CameraManager>
{
public:
    static constexpr s32 kMaxShots = 100;
    static constexpr f32 m_FarClipPlaneMax = 7000.0f;
    static constexpr u16 kNoBridgeCamera = 0xFFFF;

    // The director, the two bridge cameras (when the bridge runs) and the
    // default record sent to both.
    CameraManager();
    ~CameraManager() override;

    const char* GetpModuleName() const override { return "CameraManager"; }
    eCallResult Init() override { return eCallResult(0); }
    eCallResult DeInit() override { return eCallResult(0); }
    eCallResult SimUpdate(const cTime& time) override;
    void HandleEvents(QXS::CMsg& msg) override;

    // Links the director-camera events, empties the shot table, starts the
    // director.
    void Initialise();
    // A new level: the director restarts without shot or shake; no shots.
    void Clean();

    bool RegisterShot(CameraShotBase* shot);
    // Later shots move down one place. quirk: their m_ID is not renumbered.
    void UnRegisterShot(CameraShotBase* shot);
    // Newest first, exact text; null when absent.
    CameraShotBase* GetShotByName(const char* name) const;
    // The shot at that table index; null outside 0 .. count - 1.
    CameraShotBase* GetShotByID(s32 index) const;
    [[nodiscard]] s32 GetNumActiveShots() const { return m_NumActiveShots; }
    [[nodiscard]] bool IsShotRegistered(const CameraShotBase* shot) const;
    // The table in registration order, GetNumActiveShots long, and beside it
    // the registered shots' switches and on-times.
    [[nodiscard]] CameraShotBase* const* GetShots() const { return m_ppShots; }
    [[nodiscard]] const CameraShotSwitches* GetShotSwitches() const { return m_ShotSwitches; }

    // One step: the director (with a shot registered), then the render camera.
    void Process(bool force);
    void UpdateRendererCamera(KESTRA::Clocks::Timeline timeline, bool force);
    void BuildCameraUpdate(const cMatrix& view, const CameraShotBase* shot, f32 fov,
                           sCameraUpdate& out) const;
    void SetDefaultRenderCamValues();
    // The camera position: slot 0's camera as the render side builds it when
    // asked and the director camera is on, else the view matrix's position.
    // quirk: one static vector, overwritten by the next call.
    cVector* GetViewPosition(bool askDirectorCamera);

    [[nodiscard]] CameraDirector& GetDirector() { return m_Director; }
    [[nodiscard]] const cMatrix& GetViewMatrix() const { return m_ViewMatrix; }
    // Worked out when asked for, from the view matrix as it stands.
    [[nodiscard]] const cMatrix& GetInvViewMatrix() const;
    [[nodiscard]] u16 GetBridgeCamera(u32 index) const { return m_BridgeCamArray[index & 1]; }
    [[nodiscard]] u16 GetShownBridgeCamera() const { return m_BridgeCamArray[m_BridgeRenderCam]; }
    [[nodiscard]] bool IsDirectorCameraEnabled() const { return m_QXSDirectorCameraEnabled; }
    [[nodiscard]] const sCameraUpdate& GetLastCameraUpdate() const { return m_LastCameraUpdate; }

private:
    // Every registered shot takes its switches back: the table is emptied.
    void ReleaseShots();

    CameraShotBase* m_ppShots[kMaxShots] = {};
    CameraShotSwitches m_ShotSwitches[kMaxShots];
    s32 m_NumAvailableShots = kMaxShots;
    s32 m_NumActiveShots = 0;
    bool m_QXSDirectorCameraEnabled = false;
    cMatrix m_ViewMatrix;
    mutable cMatrix m_InvViewMatrix;
    mutable bool m_InvViewMatrixStale = false;
    CameraDirector m_Director;
    s32 m_BridgeRenderCam = 0;
    u16 m_BridgeCamArray[2] = {kNoBridgeCamera, kNoBridgeCamera};
    sCameraUpdate m_LastCameraUpdate{};
    // Compared with the current shot only, never read through: it may be gone.
    CameraShotBase* m_pLastRenderedShot = nullptr;
};

class GameCameraManager final : public BasicSingleton<GameCameraManager>
{
public:
    static constexpr u32 kListCount = 3;
    static constexpr f32 kDefaultLookLimit = 0.4f;

    // An element of the lists: its links.
    struct ListElement
    {
        ListElement* mpNext = nullptr;
        ListElement* mpSecond = nullptr;
    };

    GameCameraManager() : BasicSingleton<GameCameraManager>(this) {}

    // Unlinks every list element, look limits 0.4, flags cleared, no
    // additional focus.
    void Initialise();
    void Deinitialise() {}
    // The length of list 0 (triggers), 1 (barriers) or 2 (drag resets).
    [[nodiscard]] u32 GetCameraCount(u32 list) const;

    ListElement* m_GameCameraTriggerList = nullptr;
    ListElement* m_CameraBarrierList = nullptr;
    ListElement* m_CameraDragResetList = nullptr;
    HybridRef m_AdditionalFocus;
    f32 m_DiscoveryCameraLookUpLimit = kDefaultLookLimit;
    f32 m_DiscoveryCameraLookDownLimit = kDefaultLookLimit;
    bool m_DiscoveryCameraActive = false;
    bool m_DisableNextOtherCamInterpolate = false;
};
