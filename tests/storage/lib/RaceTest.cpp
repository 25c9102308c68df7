// The hand-over between the game interface and the task thread: a flow that
// posts LMSG_READ_READY and then reads the read task's result must not step
// before the interface has started its read, or it takes the result an
// earlier read left (here always a failure) as its own. The library's task
// thread runs for real (its sleeps on the stepped clock, which this test
// moves), with random delays on both sides, many rounds.
#include <atomic>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "platform/os/OSThread.h"
#include "storage/lib/rev/REVInterface.h"
#include "tests/platform/os/SteppedClock.h"
#include "tests/storage/lib/CoreFixture.h"
#include "tests/storage/lib/TestThreads.h"

namespace
{

using namespace Vrelmc;

// Steps 6 and 7 of the load flow.
TaskTrc g_Reader(TID_TRC_LISTENTRIES, &REVInterface::mTaskManager);
// Steps of the flow after its first, as the test's window watches for them.
std::atomic<int> g_ReaderSteps{0};

void Spin(std::mt19937& random)
{
    for (u32 i = random() % 2000; i > 0; --i)
        std::atomic_signal_fence(std::memory_order_seq_cst);
}

void ReaderStep(Task*)
{
    thread_local std::mt19937 random(7);
    TaskTrc& flow = g_Reader;
    if (flow.mState == TS_START)
    {
        REVInterface::mTaskMsg.Set(LMSG_READ_READY, RESULT_SUCCESS, STATUS_OK);
        REVInterface::mUserMsg = UMSG_NONE;
        flow.mState = TS_READ_WAIT;
        return;
    }
    g_ReaderSteps.fetch_add(1);
    Spin(random);
    if (REVInterface::mTaskRead.mTaskResult != RESULT_SUCCESS)
    {
        flow.mTaskResult = RESULT_FAILED; // the file is closed at once
    }
    else if (REVInterface::mUserMsg == UMSG_READ_COMPLETE)
    {
        flow.mTaskResult = RESULT_SUCCESS;
    }
    else
    {
        return;
    }
    REVInterface::FlowDone(flow, LMSG_TRC_LIST_DONE);
}

// Collects the next message, moving the clock while none is there.
Message Await(CoreFixture& f)
{
    for (;;)
    {
        if (Message* posted = f.core->GetMessage(0))
            return *posted;
        OSAdvanceClock(OSMillisecondsToTicks(5));
        OSYieldThread();
    }
}

TEST(HandOver, AFlowNeverStepsBetweenTheMessageAndTheReadItAsksFor)
{
    SteppedClock clock;
    CoreFixture f(true);
    REVInterface::SetHostStep(&ReaderStep);
    f.flash.Put("VORLAINE0",
                SaveFixture::Container(SaveFixture::Pattern(56, 1), SaveFixture::Pattern(24576, 2)));
    FileInfo info;
    info.fileName = const_cast<char*>("VORLAINE0");
    f.core->OpenFile(CardID{}, info, FOM_READ);
    const Message opened = Await(f);
    REVInterface::ReleaseMessage();
    ASSERT_EQ(opened.mMsg, LMSG_OPEN_FILE_DONE);
    OpenFileDescriptor* handle = opened.info.openResult.fileHandle;
    ASSERT_NE(handle, nullptr);

    std::mt19937 random(11);
    u8 bytes[16];
    int stale = 0;
    constexpr int kRounds = 150;
    for (int round = 0; round < kRounds; ++round)
    {
        // An earlier read that failed.
        f.core->Read(nullptr, bytes, 16);
        EXPECT_EQ(Await(f).mTaskResult, RESULT_FAILED);
        REVInterface::ReleaseMessage();

        f.mutex.Lock();
        REVInterface::mTaskManager.StartTask(&g_Reader);
        f.mutex.Unlock();
        REVInterface::WakeTaskThread();
        // The round ends once the flow has ended and every read it asked for
        // has come back.
        bool ended = false;
        int reading = 0;
        while (!ended || reading > 0)
        {
            const Message message = Await(f);
            switch (message.mMsg)
            {
            case LMSG_READ_READY:
            {
                // The task thread wakes in here; it must not step the flow.
                // The window stays open until it has, or until it is idle
                // again (asleep until a later time or waiting for the game's
                // next call), so a step it takes is seen however long the
                // machine keeps it waiting.
                const int steps = g_ReaderSteps.load();
                OSAdvanceClock(OSMillisecondsToTicks(5));
                while (g_ReaderSteps.load() == steps && !RealThread::SleepingUntilLater() &&
                       !REVInterface::TaskThreadWaitsOnTheGame())
                    OSYieldThread();
                Spin(random);
                f.core->Read(handle, bytes, 16);
                ++reading;
                break;
            }
            case LMSG_READ_DONE:
                --reading;
                if (!ended)
                    f.core->SendMessage(UMSG_READ_COMPLETE, 0);
                break;
            case LMSG_TRC_LIST_DONE:
                stale += message.mTaskResult != RESULT_SUCCESS;
                ended = true;
                break;
            default:
                ADD_FAILURE() << "message " << message.mMsg;
                ended = true;
                reading = 0;
                break;
            }
            REVInterface::ReleaseMessage();
        }
    }
    EXPECT_EQ(stale, 0) << "rounds that took an earlier read's failure as their own";
    f.core->CloseFile(handle);
    Await(f);
    REVInterface::ReleaseMessage();
}

} // namespace
