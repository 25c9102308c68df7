// A scene frame for the UI benchmarks: the last frame shown first, then a
// render region of 512 x 448 over the screen made active.
#pragma once

#include "bench/BenchScene.h"
#include "renderframework/LayerManager.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"

inline void OpenUiFrame()
{
    ShowLastFrame();
    Scene::Begin();
    const long region = RenderRegionManager::Create("ui", 0, 0, 512, 448, 0x16, -1, 7, 48, 512, 448);
    LayerManager::UpdateLayerMapping();
    RenderRegionManager::SetActiveRenderRegion(region);
}
