#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "platform/os/OSReset.h"
#include "platform/os/OSTime.h"
#include "platform/vi/VI.h"

namespace
{

std::atomic<u32> g_PowerPresses{0};
std::atomic<u32> g_LastRetrace{0};

void OnPower()
{
    g_PowerPresses.fetch_add(1);
}

void OnRetrace(u32 count)
{
    g_LastRetrace.store(count);
}

TEST(VideoInterface, RetracesFollowTheClockAndTheFrameLimitPressesPower)
{
    setenv("TENURA_FRAMES", "3", 1);
    OSUseSteppedClock(true);
    OSSetPowerCallback(&OnPower);
    VISetPostRetraceCallback(&OnRetrace);
    VIInit();
    EXPECT_TRUE(VIIsBlack());
    const OSTime ntsc = kOSTimerClock * 1001 / 60000; // 59.94 Hz
    OSAdvanceClock(2 * ntsc);
    EXPECT_EQ(VIGetRetraceCount(), 2u);
    EXPECT_EQ(g_PowerPresses.load(), 0u);
    OSAdvanceClock(ntsc);
    EXPECT_EQ(VIGetRetraceCount(), 3u);
    EXPECT_EQ(g_LastRetrace.load(), 3u);
    EXPECT_EQ(g_PowerPresses.load(), 1u);
    OSAdvanceClock(ntsc);
    EXPECT_EQ(g_PowerPresses.load(), 1u); // pressed once, at the limit

    VIConfigure(&GXPal528Int);
    EXPECT_FLOAT_EQ(VIGetRefreshRate(), 50.0f);
    const u32 before = VIGetRetraceCount();
    OSAdvanceClock(kOSTimerClock / 50);
    EXPECT_EQ(VIGetRetraceCount(), before + 1);
    VISetBlack(false);
    EXPECT_FALSE(VIIsBlack());
    VISetPostRetraceCallback(nullptr);
    OSSetPowerCallback(nullptr);
    OSUseSteppedClock(false);
}

} // namespace
