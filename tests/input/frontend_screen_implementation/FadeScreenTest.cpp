#include "input/frontend_screen_implementation/FadeScreen.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "foundation/loop/Clocks.h"

namespace
{

struct ClockAt
{
    explicit ClockAt(u32 ticks) : saved(KESTRA::Clocks::m_Clocks[0])
    {
        KESTRA::Clocks::m_Clocks[0] = cTime(ticks);
    }
    ~ClockAt() { KESTRA::Clocks::m_Clocks[0] = saved; }
    ClockAt(const ClockAt&) = delete;
    ClockAt& operator=(const ClockAt&) = delete;
    cTime saved;
};

// Targets and ranges from anywhere: the target is clamped (not a number counts
// as clear) and a range too long for a time's count lasts as long as one can.
TEST(FadeScreen, AnyTargetAndRangeGiveADefinedFade)
{
    struct Case
    {
        f32 alpha;
        u32 rangeMs;
        f32 target;
        bool fadingAfterAnHour;
    };
    const Case cases[] = {
        {0.5f, 1000, 0.5f, false},
        {2.0f, 1000, 1.0f, false},
        {-3.0f, 1000, 0.0f, false},
        {std::numeric_limits<f32>::quiet_NaN(), 1000, 0.0f, false},
        {1.0f, std::numeric_limits<u32>::max(), 1.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.alpha);
        FE::cFadeScreen fade;
        {
            const ClockAt start(1000);
            fade.Fade(c.alpha, c.rangeMs);
            EXPECT_EQ(fade.GetTargetAlpha(), c.target);
        }
        const ClockAt later(1000 + 3600u * 4000u);
        EXPECT_EQ(fade.IsFading(), c.fadingAfterAnHour);
        const f32 alpha = fade.GetAlpha();
        EXPECT_TRUE(alpha >= 0.0f && alpha <= 1.0f) << alpha;
        if (!c.fadingAfterAnHour)
        {
            EXPECT_EQ(alpha, c.target);
        }
    }
}

} // namespace
