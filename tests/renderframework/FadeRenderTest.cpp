#include <gtest/gtest.h>

#include "renderframework/FadeRender.h"

namespace
{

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

TEST(FadeRequest, KeepsTheLow24BitsOfTheColour)
{
    EXPECT_EQ(cFadeRequest(Fade::E_FADE_OUT, 1.0f, false, 0x80000000u).colour, 0u);
    cFadeRender fade;
    fade.FadeRequest(cFadeRequest(Fade::E_FADE_OUT, 1.0f, false, 0x12345678u));
    EXPECT_EQ(fade.mColour, 0x345678u);
}

} // namespace
