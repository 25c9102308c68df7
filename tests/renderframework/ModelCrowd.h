// The crowd the model benchmark times and its golden pins: 200 demo cubes on
// a 20 × 10 grid before the framework's camera, drawn by the frame loop's
// render step into a 512 × 448 region that is not the frame's first (the
// first region's projection and the anti-aliased resolve are not used).
#pragma once

#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "renderframework/LayerManager.h"
#include "renderframework/RenderFrameWork.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"

namespace ModelCrowd
{
constexpr u32 kCount = 200;
constexpr u32 kWidth = 512;
constexpr u32 kHeight = 448;
// The second frame's shown picture, as the frame hash computes it.
constexpr u64 kPicture = 0x5b20595ebfe22840ull;

// Where cube i stands, turned a little each.
inline cMatrix Place(u32 i)
{
    cMatrix ry;
    ry.BuildRotateY(0.3f * static_cast<f32>(i % 7));
    cMatrix rx;
    rx.BuildRotateX(0.2f * static_cast<f32>(i % 5));
    cMatrix m = rx * ry;
    const f32 x = -9.5f + static_cast<f32>(i % 20);
    const f32 y = -4.5f + static_cast<f32>(i / 20);
    m.SetTrans(cVector(x * 2.5f, y * 2.5f, 40.0f, 1.0f));
    return m;
}

// Begins a frame with the spare first region and the crowd's; true when the
// scene took it. The spare is a strip along the frame-buffer area's top, so
// that the crowd's region below it leaves the 128-wide column at its right
// for the shadow region, as the program's screen region does.
inline bool Begin()
{
    if (!Scene::Begin())
    {
        return false;
    }
    (void)RenderRegionManager::Create("spare", 0, 0, 128, 16, 0x6, -1, 6, 48, 0, 0);
    const long region =
        RenderRegionManager::Create("crowd", 0, 0, kWidth, kHeight, 0x36, -1, 7, 48, 800, 450);
    RenderRegionManager::SetActiveRenderRegion(region);
    LayerManager::UpdateLayerMapping();
    return true;
}

// One frame of the frame loop's render step; its id.
inline u32 Frame()
{
    if (!Begin())
    {
        return 0;
    }
    cRenderFrameWork::GetMe()->Update();
    const u32 id = Scene::GetID();
    Scene::End(false);
    return id;
}

} // namespace ModelCrowd
