#include <gtest/gtest.h>

#include "platform/os/CPUTimer.h"
#include "platform/os/OSTime.h"

namespace
{

TEST(CPUTimer, MeasuresTheSpanBetweenStartAndStopInCyclesAndWholeMilliseconds)
{
    OSUseSteppedClock(true);
    QVLT::CPUTimer timer;
    timer.Start();
    const u64 start = timer.GetStartCycle();
    OSAdvanceClock(OSMillisecondsToTicks(7) + OSMicrosecondsToTicks(900));
    timer.Stop();
    EXPECT_EQ(timer.GetStartCycle(), start);
    EXPECT_EQ(timer.GetElapsedCycles(), kCPUCycleClock * 7900u / 1000000u);
    EXPECT_EQ(timer.GetElapsedMs(), 7u); // cut down, not rounded

    // A second Stop measures from the same start; Start begins a new span.
    OSAdvanceClock(OSMillisecondsToTicks(3));
    timer.Stop();
    EXPECT_EQ(timer.GetElapsedMs(), 10u);
    timer.Start();
    timer.Stop();
    EXPECT_EQ(timer.GetElapsedCycles(), 0u);

    timer.Reset();
    EXPECT_EQ(timer.GetStartCycle(), 0u);
    EXPECT_EQ(timer.GetElapsedMs(), 0u);
    OSUseSteppedClock(false);
}

} // namespace
