// The calendar forms of the time base under the stepped clock: local time and
// UTC are the same fixed calendar, moving with the time base.
#include <gtest/gtest.h>

#include "platform/os/OSTime.h"
#include "tests/platform/os/SteppedClock.h"

namespace
{

TEST(OSCalendarTest, UtcAndLocalAgreeOnTheSteppedCalendar)
{
    SteppedClock stepped;
    OSSetSteppedCalendar(1199178303); // 1 January 2008, 09:05:03
    OSCalendarTime local{}, utc{};
    OSTicksToCalendarTime(OSGetTime(), &local);
    OSTicksToUtcCalendarTime(OSGetTime(), &utc);
    EXPECT_EQ(utc.year, 2008);
    EXPECT_EQ(utc.mon, 0);
    EXPECT_EQ(utc.mday, 1);
    EXPECT_EQ(utc.hour, 9);
    EXPECT_EQ(utc.min, 5);
    EXPECT_EQ(utc.sec, 3);
    EXPECT_EQ(utc.wday, 2);
    EXPECT_EQ(local.hour, utc.hour);
    EXPECT_EQ(local.mday, utc.mday);
    OSAdvanceClock(OSSecondsToTicks(3600));
    OSTicksToUtcCalendarTime(OSGetTime(), &utc);
    EXPECT_EQ(utc.hour, 10);
    OSTicksToUtcCalendarTime(OSGetTime(), nullptr); // no record: nothing
}

} // namespace
