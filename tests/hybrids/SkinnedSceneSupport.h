// Test support: the scene and what draws skinned models in it, started and
// given back: the model asset manager, the fog maps, the animated materials'
// renderer, the model renderer (preparing models at once), the model
// instances (unless the caller starts them itself, as the hybrid manager's
// start does), the small-block heap, the render-data bridge and the skin
// manager.
#pragma once

#include <gtest/gtest.h>

#include "effects/Vraners/Vraner.h"
#include "foundation/memory/GlobalAllocator.h"
#include "foundation/memory/TarskSmallAlloc.h"
#include "renderframework/FogMapRender.h"
#include "renderframework/Models/ModelAssetManager.h"
#include "renderframework/Models/ModelInstanceManager.h"
#include "renderframework/Models/ModelSkinManager.h"
#include "renderframework/Pruvo/PruvoModule.h"
#include "renderframework/Vraners/VranerRender_SC.h"
#include "tests/shadercore/SceneTestSupport.h"

namespace SkinnedScene
{

inline void Start(bool instances = true)
{
    KESTRA::GlobalAllocator& heap = KESTRA::GlobalAllocator::GetSingleton();
    SceneTest::StartScene();
    ASSERT_EQ(cModelAssetManager::GetSingleton()->Init(), eCALL_SUCCESS);
    cFogMapRender::GetSingleton()->Init();
    VRANERS::AppInit(&heap);
    VRANERS::SetpRenderer(&gVranerRender_SC);
    cModelRender::AppInit(&heap);
    cModelRender::gbShouldPrepareAsync = false;
    if (instances)
    {
        ASSERT_EQ(cModelInstanceManager::GetSingleton()->PreInit(&heap), eCALL_SUCCESS);
    }
    ASSERT_TRUE(TarskSmallAlloc::Init(&heap, 65536, 4096));
    ASSERT_EQ(cPruvoModule::GetSingleton()->PreInit(&heap), eCALL_SUCCESS);
    ASSERT_EQ(cModelSkinManager::GetSingleton()->PreInit(&heap), eCALL_SUCCESS);
}

inline void Stop(bool instances = true)
{
    cModelSkinManager::GetSingleton()->PostDeInit();
    cPruvoModule::GetSingleton()->PostDeInit();
    TarskSmallAlloc::DeInit();
    if (instances)
        cModelInstanceManager::GetSingleton()->PostDeInit();
    ASSERT_EQ(cModelAssetManager::GetSingleton()->DeInit(), eCALL_SUCCESS);
    cModelRender::gbShouldPrepareAsync = true;
}

} // namespace SkinnedScene
