// A scene frame for the UI benchmarks: the last frame shown first, then a
// render region of 512 x 448 over the screen made active; and the scene the UI
// text host draws into.
#pragma once

#include "bench/BenchScene.h"
#include "foundation/memory/GlobalAllocator.h"
#include "renderframework/LayerManager.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"

// The host scene (`bytes` of frame memory in two buffers, as OpenHostScene)
// with the texture manager, the materials drawing its textures and the layers:
// what the text host draws with. Answers whether the scene took its memory.
inline bool OpenTextHostScene(u32 bytes, const char* name)
{
    if (!OpenHostScene(bytes, 2, name, false))
        return false;
    KESTRA::GlobalAllocator& heap = KESTRA::GlobalAllocator::GetSingleton();
    if (!EngineTextureManager::IsInitialised())
        (void)EngineTextureManager::Init(&heap, &heap);
    EngineMaterialManager::Init(nullptr);
    LayerManager::Init();
    EngineMaterialManager::SetTextureSource(EngineTextureManager::GetMaterialView());
    return true;
}

inline void OpenUiFrame()
{
    ShowLastFrame();
    Scene::Begin();
    const long region = RenderRegionManager::Create("ui", 0, 0, 512, 448, 0x16, -1, 7, 48, 512, 448);
    LayerManager::UpdateLayerMapping();
    RenderRegionManager::SetActiveRenderRegion(region);
}
