// A start-screen frame drawn for real: the cleared "fullscreen" region,
// pinned by its frame hash.
#include <gtest/gtest.h>

#include <vector>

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

int Luma(const FrameGolden::Picture& p, u32 x, u32 y)
{
    return FrameGolden::ShadeAt(p, x, y).y;
}

// A frame as the loop's render step makes it for the start screen's draw
// step at `ms` on its clock: the "fullscreen" region cleared to black.
FrameGolden::Picture LoopFrameAt(cStartScreen& screen, u32 ms)
{
    EXPECT_TRUE(Scene::Begin());
    const long region = RenderRegionManager::Create("fullscreen", 0, 0, Screen::current_ScreenWidth,
                                                    Screen::current_ScreenHeight, 0x36, -1, 7, 48, 800, 450);
    RenderRegionManager::SetActiveRenderRegion(region);
    LayerManager::UpdateLayerMapping();
    screen.Update(cTime::FromMs(ms));
    screen.Render();
    const u32 id = Scene::GetID();
    Scene::End(false);
    return FrameGolden::Shown(id);
}

// The dots: 8-pixel squares 16 apart, the first 64 pixels from the right,
// 40 above the bottom; one to three of them as the count goes round, fading
// in over the first second.
TEST(StartScreenGoldens, TheDotsGoRoundAndFadeIn)
{
    FrameGolden::InOwnProcess(
        []
        {
            SceneTest::StartScene();
            Scene::WaitRender(true);
            LayerManager::Init();
            cStartScreen* screen = cStartScreen::GetSingleton();
            screen->AppInit(); // one dot, switched off: the loop's frames draw them
            SceneTest::Drawing drawing;
            const u32 W = Screen::current_ScreenWidth, H = Screen::current_ScreenHeight;
            // The luma at each dot's centre.
            auto dots = [&](const FrameGolden::Picture& p)
            {
                std::vector<int> out;
                for (u32 i = 0; i < 3; ++i)
                {
                    out.push_back(Luma(p, W - 64 + 16 * i + 4, H - 44));
                }
                return out;
            };
            struct Step
            {
                u32 ms;
                int lit;       // dots shown
                int low, high; // the luma a shown dot has
            };
            const Step steps[] = {
                {1000, 0, 16, 16},   // the first timed update: nothing shown yet
                {1500, 1, 120, 135}, // half faded in
                {3100, 3, 234, 236}, // two dots on, full colour
                {4200, 1, 234, 236}, // round again
            };
            for (const Step& s : steps)
            {
                const FrameGolden::Picture p = LoopFrameAt(*screen, s.ms);
                const std::vector<int> luma = dots(p);
                for (int i = 0; i < 3; ++i)
                {
                    if (i < s.lit)
                    {
                        EXPECT_GE(luma[i], s.low) << s.ms << " ms, dot " << i;
                        EXPECT_LE(luma[i], s.high) << s.ms << " ms, dot " << i;
                    }
                    else
                    {
                        EXPECT_EQ(luma[i], 16) << s.ms << " ms, dot " << i;
                    }
                }
                // Between the dots and elsewhere the region stays black.
                EXPECT_EQ(Luma(p, W - 64 + 10, H - 44), 16);
                EXPECT_EQ(Luma(p, W / 2, H / 2), 16);
            }
            // Switched off for good: nothing more.
            screen->SetActiveFlag(0);
            const FrameGolden::Picture off = LoopFrameAt(*screen, 5000);
            EXPECT_EQ(dots(off), (std::vector<int>{16, 16, 16}));
            LayerManager::UnRegister_Material(screen->mMaterial);
        });
}

} // namespace
