/*
 * Manages a fixed pool of cameras whose records pass through PRUVO: CameraUpdate writes a record
 * to a camera's node, and CameraBuild reads it back at the render clock of the chosen timeline.
 * CameraSelect connects a view slot to a camera, so a view follows whichever camera its slot
 * points at. CameraBuild also applies the shared shake to the record and then clears it. AppInit
 * has to run before the rest, and AppDeInit releases the cameras at the end.
 */
#include "renderframework/CameraMan.h"

#include <cstdio>

#include "foundation/loop/Clocks.h"
#include "foundation/math/Matrix.h"

// Selections hold pointers into this array, so its entries must stay where they are.
CameraMan::sCam CameraMan::mCameras[kCameraCount];
CameraMan::sCamSelection CameraMan::mSelections[kSelectionCount];
cVector CameraMan::mCameraShakePos(0.0f, 0.0f, 0.0f, 0.0f);
cVector CameraMan::mCameraShakeRot(0.0f, 0.0f, 0.0f, 0.0f);

namespace
{

const char* const kCameraNode = "RFW_Cameras";
const char* const kCameraType = "sCameraUpdate";

} // namespace

void CameraMan::sCam::Init()
{
    mpReader = nullptr;
    mpWriter = nullptr;
    mWorldIndex = 0;
    mActiveFlag = 0;
}

void CameraMan::sCam::DeInit()
{
    const cTime now = KESTRA::Clocks::GetActiveGameClock();
    // Each handle is tested on its own because CameraCreate also comes here with only one of the
    // two made, and AppDeInit with slots that were never used.
    if (mpReader != nullptr)
        PRUVO::ReaderDestroy(mpReader, now);
    if (mpWriter != nullptr)
        PRUVO::WriterDestroy(mpWriter, now);
    mpReader = nullptr;
    mpWriter = nullptr;
    mActiveFlag = 0;
}

void CameraMan::AppInit()
{
    for (sCam& cam : mCameras)
        cam.Init();
    for (sCamSelection& selection : mSelections)
        selection = {cTime(), nullptr, nullptr, KESTRA::Clocks::eTIMELINE_INGAME};
    mCameraShakePos.Set(0.0f, 0.0f, 0.0f, 0.0f);
    mCameraShakeRot.Set(0.0f, 0.0f, 0.0f, 0.0f);
}

void CameraMan::AppDeInit()
{
    for (u16 i = 0; i < kCameraCount; ++i)
        CameraDestroy(i);
}

u16 CameraMan::CameraCreate()
{
    for (u16 i = 0; i < kCameraCount; ++i)
    {
        sCam& cam = mCameras[i];
        if (cam.mActiveFlag != 0)
            continue;
        // The longest name a u16 can produce is Camera65535, 12 bytes with its terminator, so 16
        // is enough.
        char name[16];
        std::snprintf(name, sizeof name, "Camera%d", static_cast<int>(i));
        const cTime now = KESTRA::Clocks::GetActiveGameClock();
        cam.mpReader = PRUVO::ReaderCreate(PRUVO::GetRoot(), kCameraNode, name, kCameraType, now, 96);
        cam.mpWriter =
            PRUVO::WriterCreate(PRUVO::GetRoot(), kCameraNode, name, kCameraType, now, 96, true, false);
        // A failure gives up at once instead of trying the next slot. The active flag is set only
        // after this check, so the slot stays free for a later call.
        if (cam.mpReader == nullptr || cam.mpWriter == nullptr)
        {
            cam.DeInit();
            return kNoCamera;
        }
        cam.mActiveFlag = 1;
        cam.mWorldIndex = 0;
        return i;
    }
    return kNoCamera;
}

void CameraMan::CameraDestroy(u16 cam)
{
    if (cam >= kCameraCount)
        return;
    // quirk: the selections that show the slot keep it; they build nothing
    // until a camera made later in the same slot shows through them.
    mCameras[cam].DeInit();
}

void CameraMan::CameraUpdate(u16 cam, const sCameraUpdate* record, const cTime& time, bool teleport)
{
    if (record == nullptr || cam >= kCameraCount)
        return;
    if (teleport)
        PRUVO::WriterUpdateForTeleport(mCameras[cam].mpWriter, record, time);
    else
        PRUVO::WriterUpdate(mCameras[cam].mpWriter, record, time);
}

void CameraMan::CameraSelect(u16 cam, u16 slot, KESTRA::Clocks::Timeline timeline)
{
    if (slot >= kSelectionCount || cam >= kCameraCount)
        return;
    sCamSelection& selection = mSelections[slot];
    // On the first selection of a slot there is no earlier camera, so old and new are the same one
    // and mpCamOld isn't left null.
    selection.mpCamOld = selection.mpCamNew != nullptr ? selection.mpCamNew : &mCameras[cam];
    selection.mpCamNew = &mCameras[cam];
    selection.mSelectionTime = KESTRA::Clocks::m_GameRenderClock[timeline];
    selection.mCameraTimeLine = timeline;
}

bool CameraMan::CameraBuild(sCameraUpdate* out, u16 slot)
{
    if (out == nullptr || slot >= kSelectionCount || mSelections[slot].mpCamNew == nullptr)
        return false;
    const sCamSelection& selection = mSelections[slot];
    const bool read = PRUVO::ReaderUpdate(selection.mpCamNew->mpReader, out,
                                          KESTRA::Clocks::m_GameRenderClock[selection.mCameraTimeLine]);
    // No shake, no change: the record is handed on exactly as read.
    const bool shake = mCameraShakeRot.x != 0.0f || mCameraShakeRot.y != 0.0f || mCameraShakeRot.z != 0.0f ||
                       mCameraShakePos.x != 0.0f || mCameraShakePos.y != 0.0f || mCameraShakePos.z != 0.0f;
    if (read && shake)
    {
        // The rows are the camera's axes before any shake. Shake values are given along Right, Up
        // and Dir, and the sums below turn them into world space: a rotation of (0, 0, 0.1)
        // becomes 0.1 times Dir.
        const cMatrix basis(cVector(out->Right.x, out->Right.y, out->Right.z, 0.0f),
                            cVector(out->Up.x, out->Up.y, out->Up.z, 0.0f),
                            cVector(out->Dir.x, out->Dir.y, out->Dir.z, 0.0f),
                            cVector(0.0f, 0.0f, 0.0f, 1.0f));
        const cVector rotation(
            mCameraShakeRot.x * basis.xa.x + mCameraShakeRot.y * basis.ya.x + mCameraShakeRot.z * basis.za.x,
            mCameraShakeRot.x * basis.xa.y + mCameraShakeRot.y * basis.ya.y + mCameraShakeRot.z * basis.za.y,
            mCameraShakeRot.x * basis.xa.z + mCameraShakeRot.y * basis.ya.z + mCameraShakeRot.z * basis.za.z,
            0.0f);
        cMatrix rotate;
        rotate.BuildRotate(rotation);
        // The rotation is in world space, so it goes on the right and turns each axis row.
        const cMatrix shaken = basis * rotate;
        out->Right = shaken.xa;
        out->Up = shaken.ya;
        out->Dir = shaken.za;
        // Uses the axes from before the rotation, so the turn doesn't bend the offset: a shake of
        // (0, 2, 0) with Up at (0, 1, 0) raises the camera by 2.
        const cVector move(
            mCameraShakePos.x * basis.xa.x + mCameraShakePos.y * basis.ya.x + mCameraShakePos.z * basis.za.x,
            mCameraShakePos.x * basis.xa.y + mCameraShakePos.y * basis.ya.y + mCameraShakePos.z * basis.za.y,
            mCameraShakePos.x * basis.xa.z + mCameraShakePos.y * basis.ya.z + mCameraShakePos.z * basis.za.z,
            0.0f);
        out->Pos.x += move.x;
        out->Pos.y += move.y;
        out->Pos.z += move.z;
    }
    // Shake lasts for one build and has to be set again for the next. It is cleared even when the
    // read fails, but a call turned away by the first check leaves it in place.
    mCameraShakePos.Set(0.0f, 0.0f, 0.0f, 0.0f);
    mCameraShakeRot.Set(0.0f, 0.0f, 0.0f, 0.0f);
    return read;
}
