// The camera manager: sixteen camera slots carried through the render-data
// bridge, sixteen selections of the camera each viewport shows, and a one-build
// camera shake.
//
// A slot is the bridge variable "Camera<slot>" of type "sCameraUpdate" (96
// bytes, interpolated, not cache-aligned) on the node "RFW_Cameras" below the
// root, with one writer (the simulation writes a record each step) and one
// reader (the frame loop reads it at the render clock of the selection's
// timeline). Destroying a camera leaves the selections that show its slot in
// place: they build nothing until a later camera in that slot shows through
// them (the frame loop then draws its fallback view). CameraBuild
// answers false and leaves its output untouched when the selection has no
// camera or its camera no sample yet. The shake offsets are written directly
// by the effects renderer and apply to the next build only. Needs the bridge
// started (its module's pre-initialisation). Main thread only.
#pragma once

#include "foundation/core/cTime.h"
#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"
#include "renderframework/Camera.h"
#include "renderframework/Pruvo/Pruvo.h"
#include "renderframework/Pruvo/RenderFrameWorkTypes.h"

namespace KESTRA::Clocks
{
enum Timeline : u32;
}

class CameraMan
{
public:
    static constexpr u16 kCameraCount = 16;
    static constexpr u16 kSelectionCount = 16;
    static constexpr u16 kNoCamera = 0xFFFF;

    struct sCam
    {
        cPruvoReader* mpReader;
        cPruvoWriter* mpWriter;
        u16 mWorldIndex;
        u16 mActiveFlag; // 1 in use, 0 free

        void Init();
        void DeInit();
    };

    struct sCamSelection
    {
        cTime mSelectionTime;
        sCam* mpCamOld;
        sCam* mpCamNew;
        KESTRA::Clocks::Timeline mCameraTimeLine;
    };

    static void AppInit();
    static void AppDeInit();

    // The lowest free slot, kNoCamera when all sixteen are in use (or the
    // bridge cannot hold the camera).
    static u16 CameraCreate();
    static void CameraDestroy(u16 cam);
    static void CameraUpdate(u16 cam, const sCameraUpdate* record, const cTime& time, bool teleport);
    static void CameraSelect(u16 cam, u16 slot, KESTRA::Clocks::Timeline timeline);
    static bool CameraBuild(sCameraUpdate* out, u16 slot);

    static sCam mCameras[kCameraCount];
    static sCamSelection mSelections[kSelectionCount];
    static cVector mCameraShakePos;
    static cVector mCameraShakeRot;
};
