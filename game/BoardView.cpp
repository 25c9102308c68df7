/*
 * Decides on each running tick which shot the camera director holds, and supplies the shot state
 * while that shot is the view itself. Step and CutToOverhead both read the scene's request counter
 * and leave the choice to Show. Between steps only the camera's name is kept: Show and
 * UpdateShotState look the placed object up again by that name.
 */
#include "game/BoardView.h"

#include <cstring>

#include "foundation/events/FrameworkMessages.h"
#include "game/TQGameSceneBoard.h"
#include "game/TQGameSceneEvents.h"
#include "hybrids/CameraManager.h"
#include "hybrids/HybridManager.h"
#include "renderframework/RenderFrameWork.h"

namespace Tenz
{

cBoardView gBoardView;

namespace
{

const char* ChosenCamera()
{
    const char* chosen = gTQGameSceneCamera.m_pcCurCamName;
    if (chosen != nullptr && chosen[0] != 0)
        return chosen;
    const cRenderFrameWork* framework = cRenderFrameWork::GetMe();
    // At 16:9 (about 1.78) this gives "Diagonal", at 4:3 (about 1.33) "Diagonal43", which is also
    // the answer while there is no framework to ask.
    return framework != nullptr && framework->GetDisplayAspect() > 1.5f ? "Diagonal" : "Diagonal43";
}

Hybrid* Placed(const char* name)
{
    return name != nullptr ? gHybridManager.GetpHybridFromEntityName(name, 0) : nullptr;
}

} // namespace

void cBoardView::Install()
{
    if (m_Installed)
        return;
    m_Installed = true;
    LinkMsg(QXS::iMsgRunningTick, nullptr, 0x8000);
}

void cBoardView::HandleEvents(QXS::CMsg& msg)
{
    if (msg.Is(QXS::iMsgRunningTick))
        Step();
}

void cBoardView::Step()
{
    const u32 requests = cTQGameSceneBoard::GetSingleton()->GetOverheadCameraRequests();
    // A difference, not a growth, counts as asking, so several requests between two steps make one
    // cut.
    const bool asked = requests != m_OverheadRequests;
    m_OverheadRequests = requests;
    Show(asked);
    // The view has cut: the board's pending overhead change is done.
    cTQGameSceneBoard::GetSingleton()->RunOverheadTransition();
}

void cBoardView::CutToOverhead()
{
    // Taking the counter marks the request as answered. Otherwise the next Step would cut again
    // and displace a shot made current in between.
    m_OverheadRequests = cTQGameSceneBoard::GetSingleton()->GetOverheadCameraRequests();
    Show(true);
    cTQGameSceneBoard::GetSingleton()->RunOverheadTransition();
}

void cBoardView::Show(bool asked)
{
    CameraManager* cameras = CameraManager::GetSingleton();
    if (cameras == nullptr)
        return;
    CameraDirector& director = cameras->GetDirector();
    const char* name = ChosenCamera();
    if (Placed(name) == nullptr)
    {
        m_pCamera = nullptr;
        if (director.m_pCurrentShot == this)
            director.m_pCurrentShot = nullptr;
        SetOn(false);
        return;
    }
    // The null left by a missing object counts as a new name, so the view cuts again once a placed
    // camera is found.
    const bool renamed = m_pCamera == nullptr || std::strcmp(m_pCamera, name) != 0;
    m_pCamera = name;
    CameraShotBase* current = director.m_pCurrentShot;
    CameraShotBase* shot = cameras->GetShotByName(name);
    // Another shot made current stays until the scene asks for the overhead.
    const bool held = current != nullptr && current != this && current != shot;
    if (held && !asked && !renamed)
    {
        SetOn(false);
        return;
    }
    if (shot != nullptr && shot != this)
    {
        SetOn(false);
        director.m_pCurrentShot = shot;
        return;
    }
    // Registered again after each level opening empties the table.
    if (!cameras->IsShotRegistered(this))
    {
        Init(kShotName, true);
        m_NearClipDistance = kNear;
        m_FarClipDistance = kFar;
    }
    SetOn(true);
    if (director.m_pCurrentShot != this)
    {
        // Done only on taking over, so interpolation is not skipped anew at each step while the
        // view stays current.
        director.m_pCurrentShot = this;
        m_SkipRenderInterpolation = true;
    }
}

CameraShotState& cBoardView::UpdateShotState()
{
    // If the object is gone, the last position and target stay in the state.
    if (const Hybrid* placed = Placed(m_pCamera))
    {
        const cMatrix& m = placed->mPosition;
        m_State.m_Position = cVector(m.wa.x, m.wa.y, m.wa.z, 1.0f);
        // With the object at (0, 10, 0) and za (0, 1, 0) the target is (0, 9, 0), straight below.
        m_State.m_TargetPosition = cVector(m.wa.x - m.za.x, m.wa.y - m.za.y, m.wa.z - m.za.z, 1.0f);
    }
    m_State.m_UseViewMatrix = false;
    m_State.m_Fov = kFov;
    m_State.m_NearClipDistance = kNear;
    m_State.m_FarClipDistance = kFar;
    return m_State;
}

} // namespace Tenz
