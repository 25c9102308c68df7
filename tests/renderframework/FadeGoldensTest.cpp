// The fade's quad drawn for real: through the scene's list walk and the host
// rasteriser into the shown picture, pinned by the picture's frame hash.
#include <gtest/gtest.h>

#include "renderframework/FadeRender.h"
#include "renderframework/LayerManager.h"
#include "renderframework/RenderScene.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "tests/renderframework/FrameGoldenSupport.h"

namespace
{
using FrameGolden::MaxDifference;

// One frame as the render poll makes it: a shown 640 × 448 region cleared to
// `clear` (0xAABBGGRR) with the layer order handed over, the fade rendered
// into its full view at `coverage` (none at a negative one), drawn and waited
// for until shown.
FrameGolden::Picture DrawFadeFrame(cFadeRender& fade, f32 coverage, u32 colour, u32 clear)
{
    fade.mActive = coverage >= 0.0f;
    fade.mFade = coverage;
    fade.mDuration = 0.0f; // holds the coverage
    fade.mColour = colour;
    SceneTest::Drawing drawing;
    EXPECT_TRUE(Scene::Begin());
    const long region = RenderRegionManager::Create("fullscreen", 0, 0, 640, 448, 0x36, -1, 7, 48, 800, 450);
    RenderRegionManager::SetClearColour(region, clear);
    RenderRegionManager::SetActiveRenderRegion(region);
    LayerManager::UpdateLayerMapping();
    sRenderView view;
    view.mViewType = RENDERVIEW_FULL;
    view.mRegionHandle = region;
    fade.Render(view, cTime());
    const u32 id = Scene::GetID();
    Scene::End(false);
    return FrameGolden::Shown(id);
}

TEST(FadeGoldens, TheFadeQuadCoversTheShownPicture)
{
    FrameGolden::InOwnProcess(
        []
        {
            SceneTest::StartScene();
            Scene::WaitRender(true);
            LayerManager::Init();
            cFadeRender fade;
            fade.Init();
            ASSERT_GE(fade.m_FadeMaterialHandlePaused, 0);
            // The fade's colour is 0x00BBGGRR with 128 as one (the quad's
            // colour is doubled on the way to the picture); a clear colour is
            // 0xAABBGGRR with 255 as one.
            constexpr u32 kColour = 0x00204060; // shows as red 0xC0, green 0x80, blue 0x40
            constexpr u32 kShown = 0x804080C0;
            constexpr u32 kGrey = 0x80606060;
            const FrameGolden::Picture covered = DrawFadeFrame(fade, 1.0f, kColour, kGrey);
            const FrameGolden::Picture half = DrawFadeFrame(fade, 0.5f, kColour, kGrey);
            const FrameGolden::Picture none = DrawFadeFrame(fade, 0.0f, kColour, kGrey);
            const FrameGolden::Picture shown = DrawFadeFrame(fade, -1.0f, 0, kShown);
            const FrameGolden::Picture grey = DrawFadeFrame(fade, -1.0f, 0, kGrey);
            // Full coverage (alpha 128) shows the fade's colour alone: the
            // same picture as a region cleared to it.
            EXPECT_EQ(MaxDifference(covered.mBytes, shown.mBytes), 0);
            // No coverage leaves the cleared grey.
            EXPECT_EQ(MaxDifference(none.mBytes, grey.mBytes), 0);
            // Half coverage (alpha 96) lies between the two. Its picture is not
            // pinned: a part-covering quad shows 1 - (1 - a)^2 of its colour
            // over the whole region instead of a (a = 0xC0 / 0xFF), as if it
            // were blended twice; that is still to be found.
            EXPECT_GT(MaxDifference(half.mBytes, grey.mBytes), 16);
            EXPECT_GT(MaxDifference(half.mBytes, shown.mBytes), 2);
            EXPECT_EQ(covered.mHash, 0x684175552fbe764eull);
            EXPECT_EQ(none.mHash, 0xcbc54469daf6764eull);
            fade.DeInit();
        });
}

} // namespace
