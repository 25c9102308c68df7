/*
 * Drives start-up, shutdown, the frame clock and the limit counters of the runtime against the
 * recording host. Tests either take the whole start through StartRuntime or do it by hand: install
 * the host, change a callback or the budget, set up the allocator, then call KyvInitialize. The
 * callbacks sit in the global gKyvFuncs and the progress of a start shows in three global flags,
 * so tests share process state. TearDown therefore shuts everything down after each test, whatever
 * state the body left, and then counts the host's blocks.
 */
#include <string>
#include <vector>

#include "foundation/core/Trace.h"
#include "tests/uiruntime/RecordingHost.h"
#include "uiruntime/KyvHostLimitsReport.h"
#include "uiruntime/KyvValue/HULVA_PoolManager.h"
#include "uiruntime/KyvValue/KyvObject.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"
#include "uiruntime/SDK/KyvExtObject.h"

#include <gtest/gtest.h>

namespace
{
class RuntimeTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Runs after tests that never started, failed to start or already shut down, so both calls
        // must accept a runtime that is not up. The order is the same as in the tests: runtime
        // first, allocator second.
        KyvShutdown(0);
        KyvAllocatorShutdown();
        EXPECT_EQ(RecordingHost::Get().LiveBlocks(), 0u);
    }
};

TEST_F(RuntimeTest, DefaultsOfTheStartUpRecord)
{
    const KyvInitParmsT p;
    const s32 expected[] = {512, 512, 64, 256, 64, 256, 384, 64, 384, 32, 256, 1024, 128, 1024, 8};
    // Matched with expected by position, so a new field has to go into both lists at the same
    // place. A failure prints only the index: 8 means iStackSize, expected 384.
    const s32 actual[] = {p.iButtonSetSize,
                          p.iInputSetSize,
                          p.iListenerSetSize,
                          p.iActionPoolSize,
                          p.iMaxIntervalFunctions,
                          p.iMaxButtonInstances,
                          p.iMaxNewMovieClipsPerFrame,
                          p.iMaxQueuedInputs,
                          p.iStackSize,
                          p.iCallStackDepth,
                          p.iDeferedVectorSize,
                          p.iStringPoolSize,
                          p.iRegArraySize,
                          p.iLookupArraySize,
                          p.iZombieVectorSize};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(actual[i], expected[i]) << i;
    EXPECT_FALSE(p.bDefaultMouseWheelFlag || p.bPrintZombieDump || p.bCustomControlUseZid ||
                 p.bKyvDebuggerEnabled || p.bUseNewClassInitOrder || p.bSkipTraceBytecodes);
    KyvTargetInitParams t;
    KyvInitParmsT changed;
    changed.iActionPoolSize = 7;
    t.CopyFrom(changed);
    EXPECT_EQ(t.iActionPoolSize, 7);
    // Level n is bit n: level 3 is 8, and level 31 takes the top bit, so the masks have to be
    // compared as unsigned.
    EXPECT_EQ(KyvAnimLevel_31, 0x80000000u);
    EXPECT_EQ(KyvAnimLevel_3, 8u);
}

TEST_F(RuntimeTest, WhicheverShutdownRunsSecondEndsTheCommonPart)
{
    ASSERT_TRUE(StartRuntime());
    EXPECT_TRUE(gbUpdateInitialized && gbRenderInitialized && gbCommonInitialized);
    // The common part outlives the first of the two shutdowns, because the other half still counts
    // on it.
    KyvUpdateShutdown(0);
    EXPECT_FALSE(gbUpdateInitialized);
    EXPECT_TRUE(gbCommonInitialized);
    KyvRenderShutdown();
    EXPECT_FALSE(gbCommonInitialized);
    KyvAllocatorShutdown();
    EXPECT_EQ(RecordingHost::Get().LiveBlocks(), 0u);

    // A second start in the same process, now with the halves ended in the other order. TearDown
    // hands back the allocator this time.
    ASSERT_TRUE(StartRuntime());
    KyvRenderShutdown();
    EXPECT_TRUE(gbCommonInitialized);
    KyvUpdateShutdown(0);
    EXPECT_FALSE(gbCommonInitialized);
}

TEST_F(RuntimeTest, InputBeforeStartUpIsIgnored)
{
    RecordingHost::Get().Install();
    KyvAddToInputQueue(static_cast<KyvInputType>(1), static_cast<KyvInputState>(1),
                       static_cast<KyvInputController>(0));
    KyvSetMousePosition(10, 10);
    // Nothing has been initialized, so even the clock must stand still; a started runtime without
    // a movie would move it by one per update.
    const u32 tick = gnCurTick;
    KyvUpdate(100, KyvAnimLevel_ALL);
    KyvRender(0, KyvAnimLevel_ALL);
    EXPECT_EQ(gnCurTick, tick);
    EXPECT_EQ(RecordingHost::Get().Allocations(), 0u);
    EXPECT_TRUE(RecordingHost::Get().calls.empty());
}

TEST_F(RuntimeTest, MissingCallbackFailsNamingIt)
{
    RecordingHost::Get().Install();
    ASSERT_TRUE(KyvAllocatorInitialize(16384, 16384, 16384, 16384));
    // Cleared only after the allocator is up, so the failure can come from nowhere but
    // KyvInitialize.
    gKyvFuncs.pfnLoadRenderingUnit = nullptr;
    EXPECT_FALSE(KyvInitialize(nullptr, true));
    EXPECT_NE(std::string(KyvGetInitializeError()).find("pfnLoadRenderingUnit"), std::string::npos);
    EXPECT_FALSE(gbUpdateInitialized);
}

TEST_F(RuntimeTest, ReportsGoToTheUiRuntimeTraceChannel)
{
    // Static because the sink is a lambda without captures, which can reach only static storage.
    // It is cleared so that a repeated run in the same process starts from an empty list.
    static std::vector<std::string> lines;
    lines.clear();
    Trace::SetChannels(Trace::ParseChannels("uiruntime"));
    Trace::SetSink(
        [](Trace::Channel channel, const char* text, void*)
        {
            if (channel == Trace::kUiRuntime)
                lines.push_back(text);
        },
        nullptr);
    RecordingHost::Get().Install();
    ASSERT_TRUE(KyvAllocatorInitialize(16384, 16384, 16384, 16384));
    gKyvFuncs.pfnFreeConstantTable = nullptr;
    EXPECT_FALSE(KyvInitialize(nullptr, true));
    // The sink and channels are put back before ASSERT_EQ, which leaves the test at once when it
    // fails. That assertion in turn guards the access to lines[0].
    Trace::SetSink(nullptr, nullptr);
    Trace::SetChannels(0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("pfnFreeConstantTable"), std::string::npos);
    EXPECT_STREQ(Trace::ChannelName(Trace::kUiRuntime), "uiruntime");
}

TEST_F(RuntimeTest, NullFreeSizeIsPassedThroughToFree)
{
    RecordingHost::Get().Install();
    // This callback is optional, unlike the two in the tests above: start-up succeeds and puts a
    // function of its own in the empty slot.
    gKyvFuncs.pfnMemFreeSize = nullptr;
    ASSERT_TRUE(KyvAllocatorInitialize(16384, 16384, 16384, 16384));
    ASSERT_TRUE(KyvInitialize(nullptr, true));
    ASSERT_NE(gKyvFuncs.pfnMemFreeSize, nullptr);
    // Shut down here rather than in TearDown, so that the frees have happened when they are
    // counted. They must arrive through the plain free, with no sized free recorded.
    KyvShutdown(0);
    KyvAllocatorShutdown();
    EXPECT_GT(RecordingHost::Get().nMemFreeCalls, 0u);
    EXPECT_TRUE(RecordingHost::Get().freeSizes.empty());
}

TEST_F(RuntimeTest, UpdateWithoutAMovieAdvancesTheClockByOne)
{
    ASSERT_TRUE(StartRuntime());
    const u32 tick = gnCurTick;
    KyvUpdate(250, KyvAnimLevel_ALL);
    EXPECT_EQ(gnCurTick, tick + 1);
    EXPECT_EQ(gpValuesToRelease->GetNumValues(), 0);
}

TEST_F(RuntimeTest, StartUpUnderSmallBudgetsFailsCleanly)
{
    // Every budget from "no room for the pools" upwards either starts or
    // fails with a reason, and never leaves a host block behind.
    for (std::uint64_t budget = 8 * 1024; budget <= 160 * 1024; budget += 8 * 1024)
    {
        RecordingHost::Get().Install();
        RecordingHost::Get().SetBudget(budget);
        // KyvInitialize runs only if the pools were made, so the else branch covers a failure of
        // either step, and both must leave a reason. The allocator shutdown below also runs after
        // its own start-up failed.
        const bool pools = KyvAllocatorInitialize(16384, 16384, 16384, 16384);
        if (pools && KyvInitialize(nullptr, true))
            KyvShutdown(0);
        else
            EXPECT_NE(std::string(KyvGetInitializeError()), "") << budget;
        KyvAllocatorShutdown();
        EXPECT_EQ(RecordingHost::Get().LiveBlocks(), 0u) << budget;
        EXPECT_FALSE(gbUpdateInitialized || gbRenderInitialized || gbCommonInitialized) << budget;
    }
    RecordingHost::Get().SetBudget(0);
}

struct Clock
{
    int rootFrames = -1; // frames after which the root stops being a movie
    int seen = 0;
};

// Counts its calls and answers false from call number rootFrames on. With rootFrames 2 the first
// call gives 1 < 2, true, and the second 2 < 2, false. A negative value answers true without
// counting.
bool RootIsMovie(void* context)
{
    auto* c = static_cast<Clock*>(context);
    return c->rootFrames < 0 || ++c->seen < c->rootFrames;
}

TEST_F(RuntimeTest, TickSteps)
{
    struct Case
    {
        u32 frameTime;
        u32 leftover;
        u32 delta;
        u32 frames;
        u32 newLeftover;
    };
    // Whole frames are taken from leftover plus delta. In the fifth row 1000009 / 16 is 62500
    // frames with 9 over: 1000 run, 61500 are dropped and the 9 stays. With a frame time of 0 the
    // delta is not added to the leftover either.
    const Case cases[] = {
        {83, 0, 250, 3, 1},        // tick + 249, leftover 1
        {83, 0, 10000, 120, 40},   // ten seconds at 83 ms
        {83, 50, 0, 0, 50},        // a short leftover steps nothing
        {1, 0, 1000000, 1000, 0},  // at most 1000 frames; the rest dropped
        {16, 9, 1000000, 1000, 9}, // what is dropped is whole frames
        {0, 7, 500, 0, 7},         // a frame time of 0 steps nothing
    };
    KyvResetLimitReports();
    for (const Case& c : cases)
    {
        KyvMovieClock clock{c.frameTime, c.leftover};
        const u32 tick = gnCurTick;
        EXPECT_EQ(KyvTick(c.delta, KyvAnimLevel_ALL, clock, nullptr, nullptr), c.frames) << c.delta;
        EXPECT_EQ(gnCurTick - tick, c.frames * c.frameTime);
        EXPECT_EQ(clock.mnLeftoverTime, c.newLeftover) << c.delta;
    }
    // The two rows with a delta of 1000000 hit the frame cap, and the last row is the one with a
    // zero frame time.
    EXPECT_EQ(KyvLimitHits(KyvLimit_FramesDropped), 2u);
    EXPECT_EQ(KyvLimitHits(KyvLimit_FrameTimeZero), 1u);
    // The root unloaded during the second frame: the loop ends, no leftover.
    KyvMovieClock clock{83, 5};
    // Without the unload, 1005 ms would give 12 frames of 83 ms. Two frames run because the root
    // is asked after a frame, and the leftover keeps its old 5.
    Clock c{2, 0};
    EXPECT_EQ(KyvTick(1000, KyvAnimLevel_ALL, clock, RootIsMovie, &c), 2u);
    EXPECT_EQ(clock.mnLeftoverTime, 5u);
}

TEST_F(RuntimeTest, NoHostBlockLeftAfterShutdownWithValuesAlive)
{
    // Values still referenced (and in cycles) at shutdown: TearDown checks
    // that both shutdowns hand every block back.
    ASSERT_TRUE(StartRuntime());
    // The object is held by an AddRef that is never matched and by its own member "self", so
    // releasing references alone could not free it.
    KyvObject* o = KyvObject::Create();
    o->AddRef();
    const JxStringC self("self"), list("list");
    o->Set(&self, o);
    KyvArray* big = KyvArray::Create();
    for (int i = 0; i < 100; ++i)
        big->Push(KyvString::Create("a text of some length to take a block of its own"));
    o->Set(&list, big);
    KyvInteger::Create(3)->AddRef();
}
} // namespace
