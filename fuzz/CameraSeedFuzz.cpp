// Placed-camera records from arbitrary bytes through the camera and hot-spot
// seed readers (any length, shorter than the attribute table included), a
// placed camera initialised from what was read, and the cut, path and orbit
// transitions stepped at arbitrary times. A refused record is a refusal; an
// accepted one writes only finite camera values, and nothing crashes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "fuzz/FuzzInput.h"
#include "game/TQCameras.h"

namespace
{

bool Finite(const cVector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void Check(const CameraShotState& s)
{
    if (!Finite(s.m_Position) || !Finite(s.m_TargetPosition) || !std::isfinite(s.m_Fov) ||
        !std::isfinite(s.m_NearClipDistance) || !std::isfinite(s.m_FarClipDistance) ||
        !s.m_ViewMatrix.IsFinite())
        std::abort();
}

f32 Bounded(FuzzInput& in, f32 limit)
{
    const f32 f = in.Raw();
    return std::isfinite(f) ? std::fmod(f, limit) : 0.0f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    const size_t recordSize = in.Byte() % (kTQCameraSeedRecordSize + 8);
    const std::span<const u8> record(data, size < recordSize ? size : recordSize);
    cTQCameraPluginSeed seed{};
    cTQCameraHotSpotPluginSeed hotSpot{};
    (void)ReadTQCameraHotSpotSeed(record, hotSpot);
    if (!ReadTQCameraPluginSeed(record, seed))
        return 0;

    // A placed object somewhere on the board, turned about y.
    Hybrid object;
    object.mPosition.BuildRotateY(Bounded(in, 7.0f));
    object.mPosition.SetTrans(Bounded(in, 1000.0f), Bounded(in, 1000.0f), Bounded(in, 1000.0f));
    cTQCameraPlugin camera;
    camera.mpHybrid = &object;
    camera.Init(&seed.mBase);
    CameraShotState state;
    Check(camera.UpdateShotState());

    cTQCutTransition cut;
    cut.mpCameraPlugin = &camera;
    cTQCustomCameraPath path;
    path.Clear();
    path.mBlendTime = in.Raw();
    for (u32 nodes = in.Byte() % 6; nodes > 0; --nodes)
    {
        cQuat q;
        q.Build(cVector(0, 1, 0), Bounded(in, 7.0f));
        path.mPositions.AddNode(cVector(Bounded(in, 500.0f), Bounded(in, 500.0f), Bounded(in, 500.0f)), q);
    }
    cTQOrbitCamera orbit;
    orbit.mStartingData.orbitTime = in.Raw();
    orbit.mStartingData.offset.Set(Bounded(in, 100.0f), Bounded(in, 100.0f), Bounded(in, 100.0f));
    orbit.mpCamera = &camera;
    while (in.More())
    {
        const f32 t = in.Raw();
        state.m_UseViewMatrix = (in.Byte() & 1) != 0;
        (void)cut.Intro(state, t);
        (void)path.Intro(state, t);
        (void)orbit.Intro(state, t);
        // Seed lens values may be anything finite; the camera values written
        // must be finite.
        if (!Finite(state.m_Position) || !Finite(state.m_TargetPosition) || !state.m_ViewMatrix.IsFinite())
            std::abort();
    }
    camera.DeInit();
    return 0;
}
