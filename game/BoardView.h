// The board's view: which placed camera the renderer shows the 3-D board from.
//
// The overhead camera is the one the board scene chose last (the scene
// camera's current name; before any, "Diagonal" on a display wider than 1.5
// and "Diagonal43" otherwise). The view cuts to it when the board scene asks
// for the overhead camera (each of its requests once, at the view's next step,
// or at once through CutToOverhead), when the scene's
// camera name changes and whenever the camera director holds no current
// shot (a level just loaded, the shot it held gone); between those, a shot
// someone else made current (a camera entity a script switched to) stays
// current. To cut, a registered camera shot of that name becomes the
// director's current shot; otherwise the view's own shot ("BoardView",
// registered and switched on while it is shown) looks from the placed object
// of that name along the object's -z axis. With no placed object of the name
// (no board level loaded) the view lets go of the director and shows nothing
// of its own. Once the view has cut (each step), the board's pending overhead
// change is over. Main thread only.
#pragma once

#include "foundation/events/EventHandler.h"
#include "hybrids/CameraShot.h"

class Hybrid;

namespace Tenz
{

class cBoardView final : public QXS::CEventHandler, public CameraShotBase
{
public:
    static constexpr const char* kShotName = "BoardView";
    static constexpr f32 kFov = 45.0f;
    static constexpr f32 kNear = 0.5f;
    static constexpr f32 kFar = 1000.0f;

    // Links the running step.
    void Install();
    void HandleEvents(QXS::CMsg& msg) override;
    // One step: as above.
    void Step();
    // The scene asks for the overhead camera now: the cut happens at once, so
    // a shot made current later in the same step (the turn camera a script
    // switches to right after) is the one shown.
    void CutToOverhead();
    CameraShotState& UpdateShotState() override;

    // The placed camera's name the view follows now ("" while none).
    [[nodiscard]] const char* GetCameraName() const { return m_pCamera != nullptr ? m_pCamera : ""; }

private:
    // Cuts to the overhead when asked or when the director holds no shot.
    void Show(bool asked);

    const char* m_pCamera = nullptr;
    // The board scene's overhead requests already answered.
    u32 m_OverheadRequests = 0;
    bool m_Installed = false;
};

extern cBoardView gBoardView;

} // namespace Tenz
