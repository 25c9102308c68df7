#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>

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

// Steps the clock to the next retrace. Earlier tests may have moved its phase,
// and the stepped clock restarts from the real one, which can lie well behind
// the retraces an earlier stepped run scheduled.
void NextRetrace(OSTime period)
{
    const u32 start = VIGetRetraceCount();
    for (u32 i = 0; i < 20000 && VIGetRetraceCount() == start; ++i)
    {
        OSAdvanceClock(period / 10);
    }
    ASSERT_NE(VIGetRetraceCount(), start);
}

TEST(VideoInterface, RetracesFollowTheClockAndTheFrameLimitPressesPower)
{
    OSUseSteppedClock(true);
    OSSetPowerCallback(&OnPower);
    VISetPostRetraceCallback(&OnRetrace);
    VIInit();
    VIConfigure(&GXNtsc480Int);
    const OSTime ntsc = kOSTimerClock * 1001 / 60000; // 59.94 Hz
    NextRetrace(ntsc);
    const u32 start = VIGetRetraceCount();
    const u32 presses = g_PowerPresses.load();
    setenv("TENURA_FRAMES", std::to_string(start + 3).c_str(), 1);
    OSAdvanceClock(2 * ntsc);
    EXPECT_EQ(VIGetRetraceCount(), start + 2);
    EXPECT_EQ(g_PowerPresses.load(), presses);
    OSAdvanceClock(ntsc);
    EXPECT_EQ(VIGetRetraceCount(), start + 3);
    EXPECT_EQ(g_LastRetrace.load(), start + 3);
    EXPECT_EQ(g_PowerPresses.load(), presses + 1);
    OSAdvanceClock(ntsc);
    EXPECT_EQ(g_PowerPresses.load(), presses + 1); // pressed once, at the limit
    unsetenv("TENURA_FRAMES");

    VIConfigure(&GXPal528Int);
    EXPECT_FLOAT_EQ(VIGetRefreshRate(), 50.0f);
    NextRetrace(kOSTimerClock / 50);
    const u32 before = VIGetRetraceCount();
    OSAdvanceClock(kOSTimerClock / 50);
    EXPECT_EQ(VIGetRetraceCount(), before + 1);
    VISetBlack(true);
    EXPECT_TRUE(VIIsBlack());
    VISetBlack(false);
    EXPECT_FALSE(VIIsBlack());
    VIConfigure(&GXNtsc480Int);
    VISetPostRetraceCallback(nullptr);
    OSSetPowerCallback(nullptr);
    OSUseSteppedClock(false);
}

} // namespace
