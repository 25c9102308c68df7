#include "platform/os/OSWord.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/os/OSTime.h"
#include "tests/platform/os/SteppedClock.h"

namespace
{

TEST(OSWord, AWaitEndsOnAStoreFromAnotherThreadAndSeesWhatCameBefore)
{
    // Long enough for the waiter to park after its spin, and short ones too.
    for (int round = 0; round < 200; ++round)
    {
        OSWord word;
        OSInitWord(&word, 0);
        int payload = 0;
        std::thread setter(
            [&]
            {
                if (round % 50 == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                payload = round + 1;
                OSStoreWord(&word, 7);
            });
        EXPECT_EQ(OSWaitWord(&word, 0), 7u);
        EXPECT_EQ(payload, round + 1);
        setter.join();
    }
}

TEST(OSWord, CompareExchangeStoresOnlyOverTheExpectedValue)
{
    OSWord word;
    OSInitWord(&word, 5);
    EXPECT_FALSE(OSCompareExchangeWord(&word, 4, 9));
    EXPECT_EQ(OSLoadWord(&word), 5u);
    EXPECT_TRUE(OSCompareExchangeWord(&word, 5, 9));
    EXPECT_EQ(OSLoadWord(&word), 9u);
    EXPECT_EQ(OSWaitWord(&word, 5), 9u) << "a changed word ends the wait at once";
}

TEST(OSWord, ATimedWaitEndsAtItsDeadlineOnTheSteppedClockOrOnAStore)
{
    SteppedClock stepped;
    OSWord word;
    OSInitWord(&word, 0);
    const OSTime deadline = OSGetTime() + OSMillisecondsToTicks(1);
    std::atomic<bool> ended{false};
    std::atomic<bool> changed{true};
    std::thread waiter(
        [&]
        {
            changed = OSWaitWordUntil(&word, 0, deadline);
            ended = true;
        });
    // The clock does not move by itself: the waiter waits until it is moved.
    while (!ended.load() && OSGetTime() < deadline)
        OSAdvanceClock(OSMicrosecondsToTicks(100));
    waiter.join();
    EXPECT_FALSE(changed.load());

    // With the clock standing still, a store ends the wait.
    std::thread storer([&] { OSStoreWord(&word, 1); });
    EXPECT_TRUE(OSWaitWordUntil(&word, 0, OSGetTime() + OSSecondsToTicks(3600)));
    storer.join();
}

} // namespace
