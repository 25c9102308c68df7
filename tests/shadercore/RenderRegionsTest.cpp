#include <gtest/gtest.h>

#include <string>

#include "shadercore/EngineTextureManager.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "tests/shadercore/SceneTestSupport.h"

namespace
{

TEST(RenderRegionManager, ANameKeepsItsRegionAndAFullTableRefuses)
{
    RenderRegionManager::ResetForFrame(); // a frame's start
    const long a = RenderRegionManager::Create("fullscreen", 0, 0, 512, 448, 0x36, -1, 7, 48, 800, 450);
    const long b = RenderRegionManager::Create("fullscreen", 64, 0, 384, 448, 0x21, -1, 7, 48, 800, 450);
    EXPECT_EQ(a, b);
    EXPECT_EQ(RenderRegionManager::GetRegion(a)->x, 0); // unchanged
    EXPECT_EQ(RenderRegionManager::Create("", 0, 0, 1, 1, 0, -1, 0, 0, 0, 0), -1);
    EXPECT_EQ(RenderRegionManager::Create(nullptr, 0, 0, 1, 1, 0, -1, 0, 0, 0, 0), -1);
    EXPECT_EQ(RenderRegionManager::Create("negative", 0, 0, -5, 1, 0, -1, 0, 0, 0, 0), -1); // counts as zero
    EXPECT_EQ(RenderRegionManager::Create(std::string(65, 'n').c_str(), 0, 0, 1, 1, 0, -1, 0, 0, 0, 0), -1);
    EXPECT_EQ(RenderRegionManager::Create("sub", 0, 0, 1, 1, 0x1, 7, 0, 0, 0, 0), -1); // parent not in use
    for (int i = 1; i < RenderRegionManager::kMaxRegions; ++i)
    {
        EXPECT_EQ(RenderRegionManager::Create(("region" + std::to_string(i)).c_str(), 0, 0, 1, 1, 0, -1, 0, 0,
                                              0, 0),
                  i);
    }
    EXPECT_EQ(RenderRegionManager::GetRegion(-1), nullptr);
    EXPECT_EQ(RenderRegionManager::GetRegion(RenderRegionManager::kMaxRegions), nullptr);
    // quirk: the ninth region of a frame stops the program.
    EXPECT_DEATH(RenderRegionManager::Create("ninth", 0, 0, 1, 1, 0, -1, 0, 0, 0, 0), "out of regions");
}

TEST(EngineTextureManager, NoTextureCannotBeBound)
{
    EXPECT_FALSE(EngineTextureManager::Bind_Texture(EngineTextureManager::INVALID_TEXTURE_HANDLE, 0, 32));
}

TEST(Scene, ARefusedBeginSubmitsNoFrame)
{
    SceneTest::StartScene();
    const u32 frames = Scene::GetID();
    Scene::error_handler_active = true;
    EXPECT_FALSE(Scene::Begin());
    EXPECT_FALSE(Scene::in_scene.load());
    Scene::error_handler_active = false;
    EXPECT_EQ(Scene::GetID(), frames);
    ASSERT_TRUE(Scene::Begin());
    Scene::End(false);
    EXPECT_EQ(Scene::GetID(), frames + 1);
}

} // namespace
