/*
 * Checks console memory and the mutex from the outside, by results alone. Addresses are translated
 * between host and console form and back, static data and a heap are carved from that memory, and
 * a mutex is held twice by one thread, then contended by four.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/os/OSMemory.h"
#include "platform/os/OSThread.h"

namespace
{
TEST(OSMemory, ConsoleAddressesRoundTrip)
{
    void* lo = OSGetMEM2ArenaLo();
    const u32 address = OSHostToConsole(lo);
    EXPECT_GE(address, kOSMem2Base);
    EXPECT_LT(address, kOSMem2Base + kOSMem2Size);
    EXPECT_EQ(OSConsoleToHost(address), lo);
    EXPECT_TRUE(OSIsConsoleRange(kOSMem1Base, kOSMem1Size));
    // Starts 4 bytes before the end of the region and asks for 8, so the last 4 fall outside: the
    // whole range must fit, not just its start.
    EXPECT_FALSE(OSIsConsoleRange(kOSMem1Base + kOSMem1Size - 4, 8));
    EXPECT_FALSE(OSIsConsoleRange(0x88000000u, 4));
    int local = 0;
    EXPECT_FALSE(OSIsHostInConsoleMemory(&local, sizeof local));
    EXPECT_EQ(OSPrintableAddress(OSConsoleToHost(0x80001234u)), 0x80001234u);
}

TEST(OSMemory, StaticDataIsZeroedAlignedConsoleMemory)
{
    auto* a = static_cast<u8*>(OSAllocStaticData(40, 64));
    auto* b = static_cast<u8*>(OSAllocStaticData(8, 4));
    EXPECT_EQ(OSHostToConsole(a) % 64, 0u);
    EXPECT_LT(OSHostToConsole(a), kOSMem1ArenaLo);
    EXPECT_GE(b, a + 40);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(a[i], 0);
}

TEST(OSHeap, FirstFitBlocksMergeWhenFreed)
{
    // A private range from the second arena, not the first (other tests own it).
    u8* lo = static_cast<u8*>(OSAllocFromMEM2ArenaLo(64 * 1024, 32));
    ASSERT_NE(lo, nullptr);
    void* newLo = OSInitAlloc(lo, lo + 64 * 1024, 2);
    EXPECT_GT(newLo, static_cast<void*>(lo));
    OSHeapHandle heap = OSCreateHeap(newLo, lo + 64 * 1024);
    ASSERT_NE(heap, kOSNoHeap);
    void* a = OSAllocFromHeap(heap, 1000);
    void* b = OSAllocFromHeap(heap, 1000);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(OSHostToConsole(a) % 32, 0u);
    // The bookkeeping and the two blocks already take part of the 64 KB, so a request for all of
    // it must give null.
    EXPECT_EQ(OSAllocFromHeap(heap, 64 * 1024), nullptr);
    OSFreeToHeap(heap, a);
    OSFreeToHeap(heap, b);
    void* whole = OSAllocFromHeap(heap, 60 * 1024);
    // The address is the proof, not the size: 60 KB could fit behind the two blocks, but starting
    // at a needs both cells joined with the free space after them.
    EXPECT_EQ(whole, a) << "the freed cells merged back into one";
    EXPECT_EQ(OSAllocFromMEM2ArenaLo(0x10000000u, 4), nullptr);
}

TEST(OSMutex, IsRecursiveAndExposesItsHolder)
{
    OSMutex m;
    OSInitMutex(&m);
    OSLockMutex(&m);
    OSLockMutex(&m);
    EXPECT_EQ(OSGetMutexOwner(&m), OSGetCurrentThread());
    EXPECT_EQ(OSGetMutexHoldCount(&m), 2);
    // Starts true so that only the other thread's failed try can clear it.
    bool otherGotIt = true;
    std::thread(
        [&]
        {
            otherGotIt = OSTryLockMutex(&m);
            // The count is the calling thread's own: 0 here while the holder has 2.
            EXPECT_EQ(OSGetMutexHoldCount(&m), 0);
        })
        .join();
    EXPECT_FALSE(otherGotIt);
    OSUnlockMutex(&m);
    OSUnlockMutex(&m);
    EXPECT_EQ(OSGetMutexOwner(&m), nullptr);
}

TEST(OSMutex, SerialisesThreads)
{
    OSMutex m;
    OSInitMutex(&m);
    // Deliberately not atomic: two threads inside the lock at once could lose an increment and
    // miss 4 * 20000.
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 20000; ++i)
                {
                    OSLockMutex(&m);
                    ++counter;
                    OSUnlockMutex(&m);
                }
            });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(counter, 80000);
}
} // namespace
