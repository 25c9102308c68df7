// The fade's quad drawn for real: through the scene's list walk and the host
// rasteriser into the shown picture, pinned by the picture's frame hash.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <vector>

#include "platform/gx/GXHost.h"
#include "platform/vi/VI.h"
#include "renderframework/FadeRender.h"
#include "renderframework/LayerManager.h"
#include "renderframework/RenderScene.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/Screen.h"
#include "tests/shadercore/SceneTestSupport.h"

namespace
{

// Each golden runs in a process of its own: a frame's commands carry the
// state the walk and the material tables keep from earlier frames. The child
// reports through its exit status.
template <typename Fn> void InOwnProcess(Fn fn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            fn();
            std::fflush(stdout);
            _exit(testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

struct FadeFrame
{
    std::vector<u8> mPicture; // the shown picture (YCbCr 4:2:2)
    u64 mPictureHash;
};

// Largest difference of two pictures, byte by byte.
int MaxDifference(const std::vector<u8>& a, const std::vector<u8>& b)
{
    int most = a.size() == b.size() ? 0 : 256;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    {
        const int d = a[i] > b[i] ? a[i] - b[i] : b[i] - a[i];
        most = d > most ? d : most;
    }
    return most;
}

// One frame as the render poll makes it: a shown 640 × 448 region cleared to
// `clear` (0xAABBGGRR) with the layer order handed over, the fade rendered
// into its full view at `coverage` (none at a negative one), drawn and waited
// for until shown.
FadeFrame DrawFadeFrame(cFadeRender& fade, f32 coverage, u32 colour, u32 clear)
{
    FadeFrame f{};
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
    for (int ms = 0; ms < 1000 && !Scene::IsComplete(id); ++ms)
    {
        SceneTest::StepOneMillisecond();
    }
    EXPECT_TRUE(Scene::IsComplete(id));
    (void)GXHostPeekColour(0, 0); // waits for every queued draw and copy
    const u8* picture = static_cast<const u8*>(Screen::CurrentBuffer);
    f.mPicture.assign(picture, picture + Screen::current_fbSize);
    f.mPictureHash =
        VIHostHashPicture(picture, Screen::current_fbSize, Screen::rmode->fbWidth, Screen::rmode->xfbHeight);
    return f;
}

TEST(FadeGoldens, TheFadeQuadCoversTheShownPicture)
{
    InOwnProcess(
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
            const FadeFrame covered = DrawFadeFrame(fade, 1.0f, kColour, kGrey);
            const FadeFrame half = DrawFadeFrame(fade, 0.5f, kColour, kGrey);
            const FadeFrame none = DrawFadeFrame(fade, 0.0f, kColour, kGrey);
            const FadeFrame shown = DrawFadeFrame(fade, -1.0f, 0, kShown);
            const FadeFrame grey = DrawFadeFrame(fade, -1.0f, 0, kGrey);
            // Full coverage (alpha 128) shows the fade's colour alone: the
            // same picture as a region cleared to it.
            EXPECT_EQ(MaxDifference(covered.mPicture, shown.mPicture), 0);
            // No coverage leaves the cleared grey.
            EXPECT_EQ(MaxDifference(none.mPicture, grey.mPicture), 0);
            // Half coverage (alpha 96) lies between the two.
            EXPECT_GT(MaxDifference(half.mPicture, grey.mPicture), 16);
            EXPECT_GT(MaxDifference(half.mPicture, shown.mPicture), 2);
            EXPECT_EQ(covered.mPictureHash, 0x684175552fbe764eull);
            EXPECT_EQ(half.mPictureHash, 0xb05c7ee04eaf764eull);
            EXPECT_EQ(none.mPictureHash, 0xcbc54469daf6764eull);
            fade.DeInit();
        });
}

} // namespace
