// A start-screen frame drawn for real: the cleared "fullscreen" region,
// pinned by its frame hash.
#include <gtest/gtest.h>

#include "renderframework/LayerManager.h"
#include "renderframework/LoadingScreen/StartScreen.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"
#include "tests/renderframework/FrameGoldenSupport.h"

namespace
{

TEST(StartScreenGoldens, ASwitchedOnStartScreenShowsItsClearedRegion)
{
    FrameGolden::InOwnProcess(
        []
        {
            SceneTest::StartScene();
            Scene::WaitRender(true);
            LayerManager::Init();
            cStartScreen* screen = cStartScreen::GetSingleton();
            screen->AppInit();
            screen->SetActiveFlag(1);
            SceneTest::Drawing drawing;
            const u32 frames = screen->GetFramesRendered();
            const u32 first = Scene::GetID();
            screen->Next();
            ASSERT_EQ(screen->GetFramesRendered(), frames + 1);
            const FrameGolden::Picture started = FrameGolden::Shown(first);
            // The same region cleared in a frame of its own.
            ASSERT_TRUE(Scene::Begin());
            const long region =
                RenderRegionManager::Create("fullscreen", 0, 0, Screen::current_ScreenWidth,
                                            Screen::current_ScreenHeight, 0x36, -1, 7, 48, 800, 450);
            RenderRegionManager::SetActiveRenderRegion(region);
            const u32 id = Scene::GetID();
            Scene::End(false);
            const FrameGolden::Picture cleared = FrameGolden::Shown(id);
            EXPECT_EQ(FrameGolden::MaxDifference(started.mBytes, cleared.mBytes), 0);
            EXPECT_EQ(started.mHash, 0xe8a424aa261a764eull);
            LayerManager::UnRegister_Material(screen->mMaterial);
        });
}

} // namespace
