// The play screen's render module: the minimap arrow's texture and material.
#include "renderframework/PlayScreenRenderModule.h"

#include <gtest/gtest.h>

#include "renderframework/LayerManager.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "tests/shadercore/SceneTestSupport.h"

namespace
{

// The test follows the module through two starts and one end, checking the handles it reports at
// each stage.
TEST(PlayScreenRenderModule, ItsStartTakesTheArrowsTextureAndMaterialAndItsEndGivesThemBack)
{
    SceneTest::StartScene();
    PlayScreenRenderModule* module = PlayScreenRenderModule::GetSingleton();
    ASSERT_EQ(module->Init(), eCALL_SUCCESS);
    const long texture = module->GetArrowTexture();
    const short material = module->GetArrowMaterial();
    ASSERT_NE(texture, EngineTextureManager::INVALID_TEXTURE_HANDLE);
    ASSERT_NE(material, EngineMaterialManager::INVALID_MATERIAL_HANDLE);
    // Slot 0 of the material has to name the same texture the module reports, or the arrow would
    // be drawn with another image.
    EXPECT_EQ(EngineMaterialManager::GetTextureHandle(material, 0), static_cast<u32>(texture));
    EXPECT_EQ(EngineMaterialManager::GetMaterial(material)->rstate.alpha_mode(), u32{BLENDMODE_SRCALPHA});
    // The mapping is brought up to date before the material's layer is looked up in it.
    LayerManager::UpdateLayerMapping();
    EXPECT_EQ(LayerManager::GetGroup(EngineMaterialManager::GetMaterial(material)->layer),
              LayerManager::GetGroupIndex(LayerManager::GROUP_DEFAULT_FE));

    // Started again, it holds the texture once: one end gives it back.
    ASSERT_EQ(module->Init(), eCALL_SUCCESS);
    // The handle is asked for again, since the second start may have changed it. A start that took
    // another reference would show a count of 2 here.
    const EngineTexture* arrow = EngineTextureManager::FromHandle(module->GetArrowTexture());
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->refcount, 1);
    ASSERT_EQ(module->DeInit(), eCALL_SUCCESS);
    EXPECT_EQ(module->GetArrowTexture(), EngineTextureManager::INVALID_TEXTURE_HANDLE);
    EXPECT_EQ(module->GetArrowMaterial(), EngineMaterialManager::INVALID_MATERIAL_HANDLE);
    // Materials are collected ahead of textures, because the arrow's material refers to its
    // texture.
    EngineMaterialManager::GarbageCollect();
    EngineTextureManager::GarbageCollect();
}

} // namespace
