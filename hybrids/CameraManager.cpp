/*
 * Keeps the table of registered camera shots and turns the director's output into camera records
 * for the renderer. A simulation step runs the director while shots are registered, then builds a
 * view and record from its output state and sends it only if its values are finite. Two renderer
 * cameras share the work: one is shown, the other gets the previous record, and a cut swaps them.
 * Registered shots keep their switches in the manager's array, so they must be handed back before
 * a shot or the manager goes. The last part resets and counts the game camera's linked lists.
 */
#include "hybrids/CameraManager.h"

#include <cmath>
#include <cstring>

#include "foundation/core/Trace.h"
#include "foundation/events/FrameworkMessages.h"
#include "foundation/loop/Clocks.h"
#include "renderframework/CameraMan.h"
#include "streaming/YXZoneManager.h"

namespace
{

constexpr u16 kEventPriority = 0x8000;

// Null means no listener is told; otherwise it is called for each record that passes the finite
// test, before the renderer's cameras are updated.
CameraListenerHook sListenerHook = nullptr;

bool Finite(const cVector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The focus values are left out of the test because BuildCameraUpdate writes both as 0.
bool Finite(const sCameraUpdate& r)
{
    return Finite(r.Pos) && Finite(r.Up) && Finite(r.Dir) && Finite(r.Right) && std::isfinite(r.FovV) &&
           std::isfinite(r.Near) && std::isfinite(r.Far);
}

// Forces w to 0. The position row goes through here too, so a record's Pos also carries w = 0.
cVector Direction(const cVector& row)
{
    return cVector(row.x, row.y, row.z, 0.0f);
}

// An id that is already set is left alone, so Initialise can run again without registering the
// name twice.
void RegisterOnce(QXS::CEventId& id, const char* name)
{
    if (id.IsNull())
        QXS::CEventHandler::RegisterMsg(id, name);
}

} // namespace

void SetCameraListenerHook(CameraListenerHook hook)
{
    sListenerHook = hook;
}

CameraManager::CameraManager() : BasicSingleton<CameraManager>(this)
{
    m_ViewMatrix.BuildIdentity();
    m_InvViewMatrix.BuildIdentity();
    // A manager made before the render-data bridge runs gets no cameras.
    if (PRUVO::GetRoot() != nullptr)
    {
        for (u16& cam : m_BridgeCamArray)
            cam = CameraMan::CameraCreate();
    }
    // Null here keeps the first shot rendered from counting as a change of shot, since that test
    // needs a previous shot.
    m_pLastRenderedShot = nullptr;
    // Comes after the cameras are created, because it also sends them the default record.
    SetDefaultRenderCamValues();
}

CameraManager::~CameraManager()
{
    // Registered shots point into this object's switch array, so they must get their own copies
    // back before it goes.
    ReleaseShots();
    for (u16& cam : m_BridgeCamArray)
    {
        if (cam != kNoBridgeCamera)
            CameraMan::CameraDestroy(cam);
        cam = kNoBridgeCamera;
    }
}

eCallResult CameraManager::SimUpdate(const cTime&)
{
    Process(false);
    return eCALL_SUCCESS;
}

// The flag takes effect at the next record sent, where it holds back the camera selection, and in
// GetViewPosition.
void CameraManager::HandleEvents(QXS::CMsg& msg)
{
    if (msg.Is(QXS::iMsg_SetEnableDirectorsCamera))
        m_QXSDirectorCameraEnabled = true;
    else if (msg.Is(QXS::iMsg_SetDisableDirectorsCamera))
        m_QXSDirectorCameraEnabled = false;
}

void CameraManager::Initialise()
{
    RegisterOnce(QXS::iMsg_SetEnableDirectorsCamera, "iMsg_SetEnableDirectorsCamera");
    RegisterOnce(QXS::iMsg_SetDisableDirectorsCamera, "iMsg_SetDisableDirectorsCamera");
    if (!IsLinked(QXS::iMsg_SetEnableDirectorsCamera))
        LinkMsg(QXS::iMsg_SetEnableDirectorsCamera, nullptr, kEventPriority);
    if (!IsLinked(QXS::iMsg_SetDisableDirectorsCamera))
        LinkMsg(QXS::iMsg_SetDisableDirectorsCamera, nullptr, kEventPriority);
    ReleaseShots();
    m_NumAvailableShots = kMaxShots;
    m_Director.Initialise(this);
}

// Empties the shot table and restarts the director but leaves the message links as they are.
void CameraManager::Clean()
{
    m_Director.Shutdown();
    m_Director.Initialise(this);
    ReleaseShots();
    m_NumAvailableShots = kMaxShots;
}

// Copies each shot's switches back into the shot, keeping changes made while it was registered.
// The shots themselves are not destroyed.
void CameraManager::ReleaseShots()
{
    for (s32 i = 0; i < m_NumActiveShots; ++i)
    {
        CameraShotBase* shot = m_ppShots[i];
        shot->m_OwnSwitches = m_ShotSwitches[i];
        shot->m_pSwitches = &shot->m_OwnSwitches;
    }
    std::memset(static_cast<void*>(m_ppShots), 0, sizeof(m_ppShots));
    m_NumActiveShots = 0;
}

// Refuses a null shot, a full table and a name already registered. On success the switches move
// into the slot of the same index, and the ID is that index: the third shot registered gets 2.
bool CameraManager::RegisterShot(CameraShotBase* shot)
{
    if (shot == nullptr || m_NumActiveShots >= m_NumAvailableShots ||
        GetShotByName(shot->m_Name.c_str()) != nullptr)
        return false;
    shot->m_ID = m_NumActiveShots;
    m_ShotSwitches[m_NumActiveShots] = *shot->m_pSwitches;
    shot->m_pSwitches = &m_ShotSwitches[m_NumActiveShots];
    m_ppShots[m_NumActiveShots++] = shot;
    return true;
}

// Closes the gap so the active slots stay contiguous. With A, B and C in slots 0 to 2, removing B
// moves C and its switches to slot 1, and GetShotByID(1), which goes by slot, then returns C.
void CameraManager::UnRegisterShot(CameraShotBase* shot)
{
    for (s32 i = 0; i < m_NumActiveShots; ++i)
    {
        if (m_ppShots[i] != shot)
            continue;
        shot->m_OwnSwitches = m_ShotSwitches[i];
        shot->m_pSwitches = &shot->m_OwnSwitches;
        // quirk: the later shots keep their m_ID.
        for (s32 j = i + 1; j < m_NumActiveShots; ++j)
        {
            m_ppShots[j - 1] = m_ppShots[j];
            m_ShotSwitches[j - 1] = m_ShotSwitches[j];
            // The switches have moved down a slot, so the pointer must follow or the shot would go
            // on using its old slot.
            m_ppShots[j - 1]->m_pSwitches = &m_ShotSwitches[j - 1];
        }
        m_ppShots[--m_NumActiveShots] = nullptr;
        // The renderer update reads the current shot through this pointer, so it must not outlast
        // the registration.
        if (m_Director.m_pCurrentShot == shot)
            m_Director.m_pCurrentShot = nullptr;
        return;
    }
}

CameraShotBase* CameraManager::GetShotByName(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (s32 i = m_NumActiveShots - 1; i >= 0; --i)
    {
        if (std::strcmp(m_ppShots[i]->m_Name.c_str(), name) == 0)
            return m_ppShots[i];
    }
    return nullptr;
}

CameraShotBase* CameraManager::GetShotByID(s32 index) const
{
    return index >= 0 && index < m_NumActiveShots ? m_ppShots[index] : nullptr;
}

// Compares addresses only and never reads through the pointer given.
bool CameraManager::IsShotRegistered(const CameraShotBase* shot) const
{
    for (s32 i = 0; i < m_NumActiveShots; ++i)
    {
        if (m_ppShots[i] == shot)
            return true;
    }
    return false;
}

void CameraManager::Process(bool)
{
    if (m_NumActiveShots > 0)
        (void)m_Director.CallMeSpielberg(KESTRA::Clocks::Dispatcher::GetSimRate() *
                                         KESTRA::Clocks::m_TimeSpeedup);
    UpdateRendererCamera(KESTRA::Clocks::m_ActiveTimeline, false);
}

void CameraManager::UpdateRendererCamera(KESTRA::Clocks::Timeline timeline, bool force)
{
    CameraShotBase* shot = m_Director.m_pCurrentShot;
    // No record goes out here and m_pLastRenderedShot stays, so coming back with a different shot
    // counts as a cut, while the same shot does not unless it asks for one.
    if (shot == nullptr && !force)
    {
        YXZoneManager::It()->SetTrackedZone(nullptr);
        return;
    }
    // The cut is made (the shot's request cleared, the shown camera flipped)
    // only when the record goes out: a step whose record is not sent leaves
    // it to the next one.
    const bool cut = (shot != nullptr && shot->m_SkipRenderInterpolation) ||
                     (shot != m_pLastRenderedShot && m_pLastRenderedShot != nullptr);

    CameraShotState state = m_Director.m_OutputState;
    const cVector streaming =
        state.m_UseStreamingPosition ? state.m_StreamingPosition : state.m_TargetPosition;
    cMatrix view;
    const cVector previousRight = m_ViewMatrix.xa;
    state.BuildViewMatrix(view, &previousRight);
    sCameraUpdate update{};
    // The view and field of view come from the director's output state; clip distances, projection
    // and world index come from the shot's own state.
    BuildCameraUpdate(view, shot, state.m_Fov, update);
    update.CutFlag = cut;
    // A step whose record is not finite is held back whole: the view, the
    // listener and streaming keep the last finite one.
    if (!Finite(update))
    {
        Trace::Line(Trace::kHybrids, "camera record of shot \"%s\" not sent: a value is not finite",
                    shot != nullptr ? shot->m_Name.c_str() : "");
        return;
    }
    m_ViewMatrix = view;
    m_InvViewMatrixStale = true;

    // This position is not part of the record, so it has its own test: a bad one leaves the
    // tracked position alone while the camera still moves.
    if (Finite(streaming))
        YXZoneManager::It()->SetTrackedPosition(streaming);
    if (sListenerHook != nullptr)
        sListenerHook(Direction(m_ViewMatrix.wa), Direction(m_ViewMatrix.za), Direction(m_ViewMatrix.ya));

    if (shot != nullptr)
        shot->m_SkipRenderInterpolation = false;
    // Flips the index between 0 and 1. If camera 0 was shown, camera 1 now takes the new record
    // with the cut set, and camera 0 takes the previous record without it.
    if (cut)
        m_BridgeRenderCam ^= 1;
    const cTime& stamp = KESTRA::Clocks::GetActiveGameClock();
    const u16 shown = m_BridgeCamArray[m_BridgeRenderCam];
    const u16 hidden = m_BridgeCamArray[m_BridgeRenderCam ^ 1];
    if (shown != kNoBridgeCamera)
        CameraMan::CameraUpdate(shown, &update, stamp, cut);
    // quirk: the hidden camera trails one step behind.
    m_LastCameraUpdate.CutFlag = false;
    // Must run before m_LastCameraUpdate is overwritten below, or both cameras would get the same
    // record.
    if (hidden != kNoBridgeCamera)
        CameraMan::CameraUpdate(hidden, &m_LastCameraUpdate, stamp, false);
    m_LastCameraUpdate = update;
    m_pLastRenderedShot = shot;
    // While the director camera is enabled both cameras are still updated, but neither is selected
    // here.
    if (!m_QXSDirectorCameraEnabled && shown != kNoBridgeCamera)
        CameraMan::CameraSelect(shown, 0, timeline);
}

// Leaves CutFlag to the caller. A shot's near distance of 0.02 goes out as 0.1, and a far distance
// above m_FarClipPlaneMax goes out as that maximum.
void CameraManager::BuildCameraUpdate(const cMatrix& view, const CameraShotBase* shot, f32 fov,
                                      sCameraUpdate& out) const
{
    out.Pos = Direction(view.wa);
    out.Dir = Direction(view.za);
    out.Up = Direction(view.ya);
    out.Right = Direction(view.xa);
    if (shot != nullptr)
    {
        const CameraShotState& state = shot->m_State;
        // A clip distance that is not a number takes its limit.
        out.Near = state.m_NearClipDistance >= 0.1f ? state.m_NearClipDistance : 0.1f;
        out.Far = state.m_FarClipDistance <= m_FarClipPlaneMax ? state.m_FarClipDistance : m_FarClipPlaneMax;
        out.ProjectionType = state.m_ProjectionType;
        out.Index = state.m_WorldIndex;
    }
    else
    {
        out.Near = CameraShotState::ms_DefaultNearClipDistance;
        out.Far = CameraShotState::ms_DefaultFarClipDistance;
        out.ProjectionType = PERSPECTIVE;
        out.Index = 0;
    }
    out.FovV = fov;
    // quirk: the focus is sent as 0.
    out.FocusDistance = 0.0f;
    out.FocusRange = 0.0f;
}

// Also seeds m_LastCameraUpdate, which the hidden camera receives when the first real record is
// sent. The manager's own view matrix is not touched.
void CameraManager::SetDefaultRenderCamValues()
{
    sCameraUpdate& r = m_LastCameraUpdate;
    r = sCameraUpdate{};
    r.Pos.Set(0.0f, 0.0f, 0.0f, 0.0f);
    r.Up.Set(0.0f, 1.0f, 0.0f, 0.0f);
    r.Dir.Set(0.0f, 0.0f, -1.0f, 0.0f);
    r.Right.Set(1.0f, 0.0f, 0.0f, 0.0f);
    r.FovV = 45.0f;
    r.Near = 1.0f;
    r.Far = 100.0f;
    r.FocusDistance = 20.0f;
    r.FocusRange = 20.0f;
    r.Index = 0;
    r.CutFlag = false;
    r.ProjectionType = PERSPECTIVE;
    const cTime& stamp = KESTRA::Clocks::GetActiveGameClock();
    for (u16 cam : m_BridgeCamArray)
    {
        if (cam != kNoBridgeCamera)
            CameraMan::CameraUpdate(cam, &r, stamp, false);
    }
}

// Inverts the view on the first call after it changes and returns the cached result until the next
// change, so this const method can write members.
const cMatrix& CameraManager::GetInvViewMatrix() const
{
    if (m_InvViewMatrixStale)
    {
        m_InvViewMatrix = m_ViewMatrix.Invert4x3();
        m_InvViewMatrixStale = false;
    }
    return m_InvViewMatrix;
}

// The result points at one static vector that the next call overwrites, so copy it to keep it. If
// the director camera is not asked for, not enabled or cannot be built, the manager's own view
// position is used.
cVector* CameraManager::GetViewPosition(bool askDirectorCamera)
{
    static cVector sPosition;
    sCameraUpdate built{};
    if (askDirectorCamera && m_QXSDirectorCameraEnabled && CameraMan::CameraBuild(&built, 0))
        sPosition = built.Pos;
    else
        sPosition = m_ViewMatrix.wa;
    return &sPosition;
}

void GameCameraManager::Initialise()
{
    for (ListElement** list : {&m_GameCameraTriggerList, &m_CameraBarrierList, &m_CameraDragResetList})
    {
        for (ListElement* e = *list; e != nullptr;)
        {
            // The next link is read before it is cleared, or the walk would stop at the first
            // element. Elements are unlinked, not freed.
            ListElement* next = e->mpNext;
            e->mpNext = nullptr;
            e->mpSecond = nullptr;
            e = next;
        }
        *list = nullptr;
    }
    m_DiscoveryCameraLookUpLimit = kDefaultLookLimit;
    m_DiscoveryCameraLookDownLimit = kDefaultLookLimit;
    m_DiscoveryCameraActive = false;
    m_DisableNextOtherCamInterpolate = false;
    m_AdditionalFocus.Register(static_cast<Hybrid*>(nullptr));
}

// Walks the chosen list on each call: 0 is the triggers, 1 the barriers, 2 the drag resets. An
// index of kListCount or more gives 0.
u32 GameCameraManager::GetCameraCount(u32 list) const
{
    const ListElement* heads[kListCount] = {m_GameCameraTriggerList, m_CameraBarrierList,
                                            m_CameraDragResetList};
    u32 count = 0;
    if (list < kListCount)
    {
        for (const ListElement* e = heads[list]; e != nullptr; e = e->mpNext)
            ++count;
    }
    return count;
}
