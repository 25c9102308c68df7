// The board's view: which placed camera the renderer shows the 3-D board from.
//
// Each running step it follows the camera the board scene chose last (the
// scene camera's current name; before any, "Diagonal" on a display wider than
// 1.5 and "Diagonal43" otherwise): when a camera shot of that name is
// registered it becomes the camera director's current shot; otherwise the
// view's own shot ("BoardView", registered and switched on while it is
// shown) looks from the placed object of that name along the object's -z
// axis. A change of camera is a cut. With no placed object of the name (no
// board level loaded) the view lets go of the director and shows nothing of
// its own. Main thread only.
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
    CameraShotState& UpdateShotState() override;

    // The placed camera's name the view follows now ("" while none).
    [[nodiscard]] const char* GetCameraName() const { return m_pCamera != nullptr ? m_pCamera : ""; }

private:
    const char* m_pCamera = nullptr;
    bool m_Installed = false;
};

extern cBoardView gBoardView;

} // namespace Tenz
