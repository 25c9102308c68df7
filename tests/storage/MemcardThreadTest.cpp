/*
 * Checks the thread and mutex services handed to the save library, first alone and then under the
 * library's own task thread. A thread takes its stack from a heap set for the whole class, and
 * each mutex request is answered with one shared mutex. Both settings are process-wide, so a test
 * that sets one clears it again before it ends. Where a stepped clock is used, a sleeping thread
 * wakes only when something advances that clock.
 */
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "foundation/core/Trace.h"
#include "platform/os/OSThread.h"
#include "storage/MemcardThread.h"
#include "storage/lib/rev/REVInterface.h"
#include "storage/lib/rev/VrelmcMemory.h"
#include "tests/platform/nand/TestFlash.h"
#include "tests/platform/os/SteppedClock.h"
#include "tests/storage/StorageHeap.h"
#include "tests/storage/lib/SaveFixture.h"

namespace
{

using KESTRA::MEMCARD::Mutex;
using KESTRA::MEMCARD::Thread;

// Written on the started thread and read on the test's, hence atomic.
std::atomic<void*> g_Argument{nullptr};

int RecordArgument(void* argument)
{
    g_Argument.store(argument);
    return 0;
}

TEST(MemcardThread, CountsReferencesAndRunsTheEntryOnItsOwnStack)
{
    StorageHeap heap;
    Thread::SetStackHeap(&heap);
    // This object only serves to make another one; the one made has its own count and outlives the
    // factory's release.
    Thread* factory = new Thread;
    Vrelmc::IThread* made = factory->CreateInstance();
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made, factory);
    EXPECT_EQ(factory->Release(), 0);
    auto* thread = static_cast<Thread*>(made);
    EXPECT_EQ(thread->GetStackSize(), 4096u);
    EXPECT_EQ(made->AddRef(), 2);
    EXPECT_EQ(made->Release(), 1);

    // The size has to be set before Begin, which takes the stack: the heap then shows 8192 bytes
    // instead of the default 4096.
    made->SetStackSize(8192);
    made->SetPriority(-2);
    EXPECT_EQ(thread->GetPriority(), -2);
    g_Argument.store(nullptr);
    made->Begin(&RecordArgument);
    // The entry may already have returned by now. The thread is still expected to count as active
    // and to hold its stack until WaitForEnd.
    ASSERT_TRUE(thread->IsActive());
    ASSERT_NE(thread->GetStackBuffer(), nullptr);
    EXPECT_EQ(heap.Used(), 8192u);
    ASSERT_EQ(heap.Alignments().size(), 1u);
    EXPECT_EQ(heap.Alignments()[0], 16u);
    made->WaitForEnd(0);
    EXPECT_EQ(g_Argument.load(), made) << "the entry gets the thread object";
    EXPECT_FALSE(thread->IsActive());
    EXPECT_EQ(heap.LiveBlocks(), 0u) << "the stack goes back to the heap";
    EXPECT_EQ(made->Release(), 0);
    EXPECT_EQ(heap.BadFrees(), 0);
    Thread::SetStackHeap(nullptr);
}

TEST(MemcardThread, WithoutRoomForItsStackNothingStarts)
{
    // One byte less than the default stack of 4096, so the allocation in Begin fails.
    StorageHeap heap(4095);
    Thread::SetStackHeap(&heap);
    std::vector<std::string> lines;
    Trace::SetChannels(Trace::kFlash);
    // The lambda captures nothing and gets the vector through the context pointer, so the sink has
    // to be removed before the vector goes.
    Trace::SetSink([](Trace::Channel, const char* text, void* context)
                   { static_cast<std::vector<std::string>*>(context)->push_back(text); },
                   &lines);
    Thread* factory = new Thread;
    Vrelmc::IThread* made = factory->CreateInstance();
    EXPECT_EQ(factory->Release(), 0);
    // Cleared first, so that a null afterwards proves the entry never ran.
    g_Argument.store(nullptr);
    made->Begin(&RecordArgument);
    EXPECT_FALSE(static_cast<Thread*>(made)->IsActive());
    // Waiting for a thread that never started has to return at once instead of hanging.
    made->WaitForEnd(0);
    EXPECT_EQ(made->Release(), 0);
    EXPECT_EQ(g_Argument.load(), nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no stack of 4096 bytes"), std::string::npos) << lines[0];
    Trace::SetSink(nullptr, nullptr);
    Trace::SetChannels(0);
    Thread::SetStackHeap(nullptr);
}

std::atomic<int> g_Wakes{0};
std::atomic<bool> g_StopSleeping{false};

// Sleeps 5 ms of the clock at a time, counting its wake-ups, until told to stop.
int SleepAndCount(void* self)
{
    while (!g_StopSleeping.load())
    {
        // The count goes up after the sleep, so it tells how many sleeps have ended.
        static_cast<Thread*>(self)->Sleep(5);
        ++g_Wakes;
    }
    return 0;
}

// Whether the library's thread settles within a bounded wait.
bool Settles()
{
    // Gives up after a million yields, so a thread that never settles fails the test instead of
    // hanging it.
    for (int spin = 0; spin < 1000000 && !Thread::TaskThreadSettled(); ++spin)
        OSYieldThread();
    return Thread::TaskThreadSettled();
}

// The thread counts as settled only in a sleep whose end the clock has not
// reached: once a move of the clock reaches it, only after the thread has
// woken, done its work and gone back to sleep.
TEST(MemcardThread, SettlesOnlyInASleepWhoseEndTheClockHasNotReached)
{
    SteppedClock clock;
    StorageHeap heap;
    Thread::SetStackHeap(&heap);
    EXPECT_TRUE(Thread::TaskThreadSettled()) << "no thread of the library runs";
    g_StopSleeping.store(false);
    g_Wakes.store(0);
    auto* thread = new Thread;
    thread->Begin(&SleepAndCount);
    ASSERT_TRUE(thread->IsActive());
    // Until it sees itself started the thread waits a millisecond at a time.
    for (int move = 0; move < 100 && !Settles(); ++move)
        OSAdvanceClock(OSMillisecondsToTicks(1));
    ASSERT_TRUE(Thread::TaskThreadSettled());
    // How many sleeps ended during the start-up moves is not fixed, so the loop counts from here.
    const int before = g_Wakes.load();
    for (int wake = 1; wake <= 20; ++wake)
    {
        // Each move is exactly one sleep long and so gives exactly one wake. If the thread counted
        // as settled before it had woken, the count would be one short.
        OSAdvanceClock(OSMillisecondsToTicks(5));
        ASSERT_TRUE(Settles());
        EXPECT_EQ(g_Wakes.load(), before + wake);
    }
    // The flag is set before the clock moves, so the woken thread sees it and returns. The other
    // way round it could fall asleep again, and with the clock standing still WaitForEnd would not
    // return.
    g_StopSleeping.store(true);
    OSAdvanceClock(OSMillisecondsToTicks(5));
    thread->WaitForEnd(0);
    EXPECT_TRUE(Thread::TaskThreadSettled()) << "the thread has ended";
    EXPECT_EQ(thread->Release(), 0);
    Thread::SetStackHeap(nullptr);
}

TEST(MemcardMutex, EveryMutexAskedForIsTheSharedOne)
{
    Mutex* first = new Mutex;
    Mutex* shared = new Mutex;
    KESTRA::MEMCARD::pCreateInstanceMutex = shared;
    EXPECT_EQ(first->CreateInstance(), shared);
    EXPECT_EQ(shared->CreateInstance(), shared);
    // One reference from new, two from the CreateInstance calls and one from this AddRef make
    // four.
    EXPECT_EQ(shared->AddRef(), 4) << "each asker holds a reference";
    EXPECT_EQ(shared->Release(), 3);
    EXPECT_EQ(shared->Release(), 2);
    EXPECT_EQ(shared->Release(), 1);
    shared->Lock();
    shared->Unlock();
    // The pointer is cleared while the mutex still has its last reference, so it never points at a
    // released object.
    KESTRA::MEMCARD::pCreateInstanceMutex = nullptr;
    EXPECT_EQ(first->CreateInstance(), nullptr) << "no interface, no mutex";
    EXPECT_EQ(shared->Release(), 0);
    EXPECT_EQ(first->Release(), 0);
}

// The save library's own task thread over these services: a presence request
// answered, then the library's release ends the thread and frees its stack.
TEST(MemcardThread, TheLibrarysTaskThreadRunsOverTheServices)
{
    SteppedClock clock;
    TestFlash flash;
    StorageHeap heap;
    Thread::SetStackHeap(&heap);
    // The library's own memory comes from this allocator and not from the heap, so the heap's
    // figures show the thread's stack alone.
    SaveFixture::TestAllocator library(131072);
    Thread* threads = new Thread;
    // The mutex every request is answered with; the one below is only the object the library asks.
    KESTRA::MEMCARD::pCreateInstanceMutex = new Mutex;
    Mutex* mutexes = new Mutex;

    // The library's sleeps end only when the stepped clock moves: a mover
    // stands in for time while the test waits.
    std::atomic<bool> stop{false};
    std::thread mover(
        [&stop]
        {
            while (!stop.load())
            {
                OSAdvanceClock(OSMillisecondsToTicks(5));
                OSYieldThread();
            }
        });

    Vrelmc::SystemInterface system;
    system.mAllocator = &library;
    system.mThread = threads;
    system.mMutex = mutexes;
    auto* core = static_cast<Vrelmc::REVInterface*>(Vrelmc::Interface::CreateInstance(system));
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(heap.Used(), 4096u) << "the library's stack size";
    core->CardExists(Vrelmc::CardID{});
    Vrelmc::Message message;
    for (;;)
    {
        if (Vrelmc::Message* posted = core->GetMessage(0))
        {
            // Copied before ReleaseMessage, because the posted message belongs to the library and
            // is checked after the loop.
            message = *posted;
            Vrelmc::REVInterface::ReleaseMessage();
            break;
        }
        OSYieldThread();
    }
    EXPECT_EQ(message.mMsg, Vrelmc::LMSG_CARD_EXISTS_DONE);
    EXPECT_EQ(message.mTaskResult, Vrelmc::RESULT_SUCCESS);
    EXPECT_EQ(core->Release(), 0);
    // The clock keeps moving until the release has returned, since the task thread may have to
    // wake from a sleep before it can end.
    stop.store(true);
    mover.join();

    EXPECT_EQ(heap.LiveBlocks(), 0u) << "the thread ended and gave back its stack";
    // A count of 0 for each service shows that the library kept no reference to it.
    EXPECT_EQ(threads->Release(), 0);
    EXPECT_EQ(mutexes->Release(), 0);
    EXPECT_EQ(KESTRA::MEMCARD::pCreateInstanceMutex->Release(), 0) << "the library gave back what it held";
    KESTRA::MEMCARD::pCreateInstanceMutex = nullptr;
    // The library's allocator pointer is global and has to be cleared before the local allocator
    // is destroyed.
    Vrelmc::SetMemAllocator(nullptr);
    Thread::SetStackHeap(nullptr);
}

} // namespace
