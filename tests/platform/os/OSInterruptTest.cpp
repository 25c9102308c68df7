#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/os/OSInterrupt.h"
#include "platform/os/OSWord.h"

namespace
{
// What each delivered handler saw: its argument, whether the thread running
// it held the lock, and which thread that was.
struct Delivery
{
    u32 argument;
    bool held;
    std::thread::id thread;
};
std::vector<Delivery> s_Deliveries; // written under the interrupt lock

void Record(void*, u32 argument)
{
    s_Deliveries.push_back(Delivery{argument, OSInterruptsDisabledHere(), std::this_thread::get_id()});
}

TEST(OSInterrupt, HoldsNestAndQueuedHandlersRunInOrderAtTheLastLetGo)
{
    s_Deliveries.clear();
    EXPECT_FALSE(OSInterruptsDisabledHere());
    OSRaiseInterrupt(&Record, nullptr, 1); // nobody holds it: runs now
    ASSERT_EQ(s_Deliveries.size(), 1u);
    EXPECT_TRUE(s_Deliveries[0].held);
    EXPECT_FALSE(OSInterruptsDisabledHere());

    const bool outer = OSDisableInterrupts();
    const bool inner = OSDisableInterrupts();
    EXPECT_TRUE(outer);
    EXPECT_FALSE(inner);
    OSRaiseInterrupt(&Record, nullptr, 2);
    std::thread([] { OSRaiseInterrupt(&Record, nullptr, 3); }).join();
    EXPECT_EQ(s_Deliveries.size(), 1u);
    OSRestoreInterrupts(inner);
    EXPECT_TRUE(OSInterruptsDisabledHere());
    EXPECT_EQ(s_Deliveries.size(), 1u);
    OSRestoreInterrupts(outer);
    EXPECT_FALSE(OSInterruptsDisabledHere());

    // Both ran on this thread as it let go, holding the lock, in the order raised.
    ASSERT_EQ(s_Deliveries.size(), 3u);
    for (size_t i = 1; i < 3; ++i)
    {
        EXPECT_EQ(s_Deliveries[i].argument, i + 1);
        EXPECT_TRUE(s_Deliveries[i].held);
        EXPECT_EQ(s_Deliveries[i].thread, std::this_thread::get_id());
    }
    // Letting go of a lock not held changes nothing.
    EXPECT_TRUE(OSRestoreInterrupts(true));
    EXPECT_FALSE(OSInterruptsDisabledHere());
}

TEST(OSInterrupt, AnotherThreadTakesTheLockOnlyOnceTheHolderLetsGoOfItsLastHold)
{
    // Each round the holder writes a count it reads back under the lock; the
    // other thread adds to it under its own hold. A hold that let the other in
    // early loses an addition or reads another's write. The waiter waits on a
    // word the holder sets, so it is asleep or about to be in some rounds.
    constexpr int kRounds = 300;
    int shared = 0;
    OSWord word;
    OSInitWord(&word, 0);
    std::thread other(
        [&]
        {
            for (int round = 1; round <= kRounds; ++round)
            {
                while (OSLoadWord(&word) < static_cast<u32>(round))
                    OSWaitWord(&word, static_cast<u32>(round - 1));
                const bool level = OSDisableInterrupts();
                ++shared;
                OSRestoreInterrupts(level);
            }
        });
    int lost = 0;
    for (int round = 1; round <= kRounds; ++round)
    {
        const bool outer = OSDisableInterrupts();
        OSStoreWord(&word, static_cast<u32>(round));
        const bool inner = OSDisableInterrupts();
        const int before = shared;
        std::this_thread::yield();
        OSRestoreInterrupts(inner);
        std::this_thread::yield();
        if (shared != before)
            ++lost;
        shared = before + 1000;
        OSRestoreInterrupts(outer);
        // The other's addition for this round comes before the next round.
        for (;;)
        {
            const bool level = OSDisableInterrupts();
            const bool done = shared == round * 1001;
            OSRestoreInterrupts(level);
            if (done)
                break;
            std::this_thread::yield();
        }
    }
    other.join();
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(shared, kRounds * 1001);
}
} // namespace
