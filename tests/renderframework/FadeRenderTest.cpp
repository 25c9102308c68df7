/*
 * Checks how a fade turns a request and a clock into coverage, coverage into alpha, and the result
 * into a submitted quad. FadeRequest picks the starting time and colour, Advance moves that time
 * on by the difference between successive clocks, and Render does so for the main full view and
 * submits the quad of an active fade. Coverage grows evenly with time from 0 to 1; the curve comes
 * in later, when the alpha is made. The drawing tests start the scene or the material manager,
 * then the layers, before they call Init.
 */
#include <gtest/gtest.h>

#include "platform/gx/GXDisplayList.h"
#include "platform/os/OSMemory.h"
#include "renderframework/FadeRender.h"
#include "renderframework/LayerManager.h"
#include "renderframework/RenderScene.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/PrimitiveBuilder.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "tests/shadercore/SceneTestSupport.h"

#include <utility>

namespace
{

// A request and the state expected straight after it, before the clock has advanced. The times are
// in seconds and the coverage runs from 0 to 1.
struct FadeCase
{
    const char* what;
    f32 fadeBefore; // coverage reached by an earlier fade
    cFadeRequest request;
    bool active;
    f32 currentTime;
    f32 duration;
    f32 fade;
};

class FadeRequestTest : public ::testing::TestWithParam<FadeCase>
{
};

TEST_P(FadeRequestTest, StartsOrRedirectsTheFade)
{
    const FadeCase& c = GetParam();
    cFadeRender fade;
    fade.mFade = c.fadeBefore;
    fade.FadeRequest(c.request);
    EXPECT_EQ(fade.mActive, c.active) << c.what;
    EXPECT_FLOAT_EQ(fade.mCurrentTime, c.currentTime) << c.what;
    EXPECT_FLOAT_EQ(fade.mDuration, c.duration) << c.what;
    EXPECT_FLOAT_EQ(fade.mFade, c.fade) << c.what;
    EXPECT_EQ(fade.mFadeOut, c.request.type == Fade::E_FADE_OUT) << c.what;
}

// A fade joins an earlier one at the time that gives the same coverage. A fade out starts at
// coverage * duration, 0.25 * 2 = 0.5 s, and a fade in at (1 - coverage) * duration, 0.75 * 2 =
// 1.5 s. From coverage 0 a 3 s fade in would start at its own end, so it finishes at once with its
// times at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, FadeRequestTest,
    ::testing::Values(FadeCase{"fresh fade out", 0.0f, cFadeRequest(Fade::E_FADE_OUT, 0.5f, false, 0), true,
                               0.0f, 0.5f, 0.0f},
                      FadeCase{"fade in continues from coverage", 0.25f,
                               cFadeRequest(Fade::E_FADE_IN, 2.0f, false, 0), true, 1.5f, 2.0f, 0.25f},
                      FadeCase{"fade out continues from coverage", 0.25f,
                               cFadeRequest(Fade::E_FADE_OUT, 2.0f, false, 0), true, 0.5f, 2.0f, 0.25f},
                      FadeCase{"restart ignores coverage", 0.25f,
                               cFadeRequest(Fade::E_FADE_OUT, 2.0f, true, 0), true, 0.0f, 2.0f, 0.25f},
                      FadeCase{"instant fade out covers", 0.0f,
                               cFadeRequest(Fade::E_FADE_OUT, 0.001f, false, 0), true, 0.0f, 0.0f, 1.0f},
                      FadeCase{"instant fade in uncovers", 1.0f,
                               cFadeRequest(Fade::E_FADE_IN, 0.001f, false, 0), false, 0.0f, 0.0f, 0.0f},
                      FadeCase{"fade in from clear has nothing left", 0.0f,
                               cFadeRequest(Fade::E_FADE_IN, 3.0f, false, 0), false, 0.0f, 0.0f, 0.0f}));

// The top byte is dropped because the quad's alpha comes from the coverage: 0x12345678 leaves
// 0x345678.
TEST(FadeRequest, KeepsTheLow24BitsOfTheColour)
{
    EXPECT_EQ(cFadeRequest(Fade::E_FADE_OUT, 1.0f, false, 0x80000000u).colour, 0u);
    cFadeRender fade;
    fade.FadeRequest(cFadeRequest(Fade::E_FADE_OUT, 1.0f, false, 0x12345678u));
    EXPECT_EQ(fade.mColour, 0x345678u);
}

TEST(FadeRender, AlphaRisesFastThenFlattens)
{
    // The values follow 128 * (1 - (1 - fade)^2): 0.25 gives 128 * 0.4375 = 56 and 0.5 gives 128 *
    // 0.75 = 96.
    const std::pair<f32, u32> cases[] = {{0.0f, 0}, {0.25f, 56}, {0.5f, 96}, {0.75f, 120}, {1.0f, 128}};
    for (const auto& [fade, alpha] : cases)
    {
        EXPECT_EQ(cFadeRender::AlphaFor(fade), alpha) << fade;
    }
}

constexpr u32 kStep = 160; // 40 ms of render-step ticks

class FadeSteps : public ::testing::Test
{
protected:
    void SetUp() override { fade.PreInit(nullptr); }
    void Step(u32 ticks)
    {
        now += ticks;
        fade.Advance(cTime(now));
    }
    cFadeRender fade;
    // Starts far enough above 0 that the backwards step, from 1160 to 840, does not wrap the
    // unsigned clock.
    u32 now = 1000;
};

TEST_F(FadeSteps, AFadeOutCoversAndStaysCovered)
{
    // Sets the time the next step is measured from, so that step counts as 160 ticks.
    fade.Advance(cTime(now));
    fade.FadeRequest(cFadeRequest(Fade::E_FADE_OUT, 1.0f, false, 0x0000FF));
    Step(kStep);
    EXPECT_FLOAT_EQ(fade.mCurrentTime, 0.04f);
    // With the first step this makes 1.24 s, past the end of the fade, so time and coverage must
    // stop at exactly 1.
    for (int i = 0; i < 30; ++i)
    {
        Step(kStep);
    }
    EXPECT_EQ(fade.mFade, 1.0f);
    EXPECT_EQ(fade.mCurrentTime, 1.0f);
    EXPECT_TRUE(fade.mActive);
    EXPECT_EQ(fade.GetQuadColour(), 0x800000FFu);

    // Redirected half way: a 2 s fade in from coverage 0.5 starts at 1 s.
    fade.FadeRequest(cFadeRequest(Fade::E_FADE_OUT, 1.0f, true, 0));
    // The restart flag matters here: coverage is already 1, and without it the new fade out would
    // begin at its end.
    for (int i = 0; i < 12; ++i)
    {
        Step(kStep); // 0.48 s
    }
    Step(80); // 0.5 s
    EXPECT_FLOAT_EQ(fade.mFade, 0.5f);
    fade.FadeRequest(cFadeRequest(Fade::E_FADE_IN, 2.0f, false, 0));
    EXPECT_FLOAT_EQ(fade.mCurrentTime, 1.0f);
    // 24 steps add 0.96 s to the 1 s start, which leaves the fade just short of its 2 s.
    for (int i = 0; i < 24; ++i)
    {
        Step(kStep);
    }
    EXPECT_TRUE(fade.mActive);
    Step(kStep); // the sum of the steps may fall a hair short of 2 s
    Step(kStep);
    EXPECT_FALSE(fade.mActive) << "a completed fade in draws nothing";
    EXPECT_EQ(fade.mFade, 0.0f);
}

TEST_F(FadeSteps, BackwardsClocksAndStalls)
{
    fade.Advance(cTime(now));
    fade.FadeRequest(cFadeRequest(Fade::E_FADE_OUT, 10.0f, false, 0));
    Step(kStep);
    // The clock is now 320 ticks behind the last update. The fade still moves forward, by 0.0001
    // s.
    now -= 2 * kStep;
    fade.Advance(cTime(now));
    EXPECT_FLOAT_EQ(fade.mCurrentTime, 0.04f + 0.0001f);
    EXPECT_FLOAT_EQ(fade.mLastTimeDiff, 0.0001f);
    // An ordinary step brings the last difference back to 0.04 s, which the stall then scales to
    // 0.044; otherwise it would scale 0.0001.
    Step(kStep);
    // quirk: a stall of a second or more advances 1.1 times the last step,
    // and each further stall 1.1 times that.
    Step(4000 * 5);
    EXPECT_FLOAT_EQ(fade.mLastTimeDiff, 0.044f);
    Step(4000 * 5);
    EXPECT_FLOAT_EQ(fade.mLastTimeDiff, 0.0484f);
}

TEST_F(FadeSteps, OnlyTheMainFullViewAdvancesTheFade)
{
    fade.FadeRequest(cFadeRequest(Fade::E_FADE_OUT, 1.0f, false, 0));
    const f32 before = fade.mCurrentTime;
    sRenderView view;
    view.mViewType = RENDERVIEW_PRESENTATIONFULL;
    fade.Render(view, cTime(now + 4000));
    view.mViewType = RENDERVIEW_FULL;
    // The view type is now the right one, so the world index alone must turn this view away.
    view.mWorldIndex = 1;
    fade.Render(view, cTime(now + 4000));
    EXPECT_EQ(fade.mCurrentTime, before);
    EXPECT_EQ(fade.mLastUpdateTime.m_Ticks, 0);
}

TEST(FadeRender, TheFadeMaterialSitsOnTheFrontEndsLayerOne)
{
    EngineMaterialManager::Init(nullptr);
    LayerManager::Init();
    cFadeRender fade;
    fade.Init();
    const EngineMaterial* m = EngineMaterialManager::GetMaterial(fade.m_FadeMaterialHandlePaused);
    ASSERT_NE(m, nullptr);
    const LayerManager::LayerMap* layer = LayerManager::GetLayerMap(m->layer);
    ASSERT_NE(layer->group, nullptr);
    EXPECT_STREQ(layer->group->name, "FE");
    EXPECT_EQ(layer->layer_offset, 1);
    EXPECT_EQ(layer->type, LayerManager::LT_TRANSPARENT);
    EXPECT_EQ(m->rstate.alpha_mode(), u32{BLENDMODE_SRCALPHA_KEEP});
    EXPECT_EQ(m->rstate.texturing_enabled(), 0u);
    // With depth neither written nor tested, the quad covers what was drawn before it whatever its
    // depth.
    EXPECT_EQ(m->rstate.zwrite_enable(), 0u);
    EXPECT_EQ(m->rstate.zdepthtest_enable(), 0u);
    fade.DeInit();
    EXPECT_EQ(EngineMaterialManager::GetMaterial(fade.m_FadeMaterialHandlePaused), nullptr);
    EXPECT_EQ(LayerManager::GetActiveLayers(), 0);
}

// An active fade submits one screen-space quad over the view region's
// virtual size on its material, at depth -1, in the fade's colour.
TEST(FadeRender, AnActiveFadeSubmitsItsQuad)
{
    SceneTest::StartScene();
    LayerManager::Init();
    cFadeRender fade;
    fade.Init();
    fade.FadeRequest(cFadeRequest(Fade::E_FADE_OUT, 0.0f, true, 0x00102030u)); // covered at once
    ASSERT_TRUE(fade.mActive);
    ASSERT_TRUE(Scene::Begin());
    const long region = RenderRegionManager::Create("fade", 0, 0, 640, 448, 0x36, -1, 7, 48, 800, 450);
    RenderRegionManager::SetActiveRenderRegion(region);
    sRenderView view;
    view.mViewType = RENDERVIEW_FULL;
    view.mRegionHandle = region;
    fade.Render(view, cTime());
    const short m = fade.m_FadeMaterialHandlePaused;
    ASSERT_NE(Scene::RenderRegionList_MaterialMask[m] & (1u << region), 0u);
    // Primitives are listed by region and material, so this is the head of the fade's own list,
    // and a next of 0 means a single quad.
    const Scene::PrimitiveParameters* record = RenderRegionManager::PrimitiveList_list[region].start[m];
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->next, 0u);
    EXPECT_EQ(record->flags, 0x40008030u);
    const auto* h = static_cast<const PRIMITIVE_HEADER*>(OSConsoleToHost(record->prim));
    GXVertex v[4];
    u32 n = 0;
    ASSERT_TRUE(GXReadDisplayList(h->Data(), h->DataSize(), h->Format() & 0xFFFF, v, 4, n));
    ASSERT_EQ(n, 4u);
    // The corners span the 800 by 450 virtual size given to Create, not its 640 by 448 pixels.
    const f32 xs[4] = {0, 800, 800, 0};
    const f32 ys[4] = {450, 450, 0, 0};
    for (u32 i = 0; i < 4; ++i)
    {
        EXPECT_EQ(v[i].mX, xs[i]) << i;
        EXPECT_EQ(v[i].mY, ys[i]) << i;
        EXPECT_EQ(v[i].mZ, -1.0f) << i;
        // The colour bytes are reversed on the way to the vertex: 0x102030 becomes 0x302010 with
        // the alpha in the low byte.
        EXPECT_EQ(v[i].mColour, 0x302010FFu) << i; // full coverage: alpha 128 is opaque
    }
    Scene::End(true);
    fade.DeInit();
}

} // namespace
