// The flows on the library's own task thread: in lockstep, where the warnings'
// three seconds are virtual; and with random delays on both sides, where a save
// or a load that follows a failed one must never take the failure as its own.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storage/lib/rev/REVInterface.h"
#include "tests/platform/os/SteppedClock.h"
#include "tests/storage/lib/CoreFixture.h"
#include "tests/storage/lib/FlowDriver.h"

namespace
{

using namespace Vrelmc;

const char* g_Wanted = nullptr;
u64 g_SeenAt = 0;

// Watches the flash's call log from the game's side, once a frame.
void Watch(u64 libraryMs)
{
    if (g_SeenAt != 0 || g_Wanted == nullptr)
        return;
    for (const std::string& line : NANDTestCallLog())
    {
        if (line.rfind(g_Wanted, 0) == 0)
        {
            g_SeenAt = libraryMs;
            return;
        }
    }
}

// A flow's warning and the flash call it holds back: the library time between.
bool HeldBack(FlowDriver& driver, u32 warning, const char* call, const char* what)
{
    NANDTestSetCallLog(true);
    g_Wanted = call;
    g_SeenAt = 0;
    const std::vector<FlowDriver::Event> events = driver.Run();
    u64 shownAt = 0;
    for (const FlowDriver::Event& e : events)
        if (e.msg == LMSG_TRC && e.id == warning)
            shownAt = e.libraryMs;
    std::fprintf(stderr, "%s: warning at %llu ms, %s at %llu ms\n", what,
                 static_cast<unsigned long long>(shownAt), call, static_cast<unsigned long long>(g_SeenAt));
    return shownAt != 0 && g_SeenAt > shownAt + 3000 && !events.empty() &&
           events.back().result == RESULT_SUCCESS;
}

void LockstepWarnings()
{
    bool good = true;
    {
        CoreFixture f(true);
        FlowDriver driver(f.core);
        driver.thread = FlowDriver::Thread::Lockstep;
        driver.expireDelays = false;
        driver.frame = &Watch;
        f.flash.Put("banner.bin", std::vector<u8>(61600));
        driver.replies = {UMSG_OPTION1};
        f.core->TrcSaveFile(CardID{}, driver.SaveInfo(), SAVETASK_SAVE, 0, 0);
        good = HeldBack(driver, LC_SAVE_WARNING, "NANDOpen VORLAINE0 3", "save") && good;

        driver.flashLength = FlowDriver::LengthOnFlash("VORLAINE0");
        driver.replies = {UMSG_OPTION1};
        NANDTestSetCallLog(true);
        f.core->TrcLoadFile(CardID{}, driver.SaveInfo());
        good = HeldBack(driver, LC_LOAD_WARNING, "NANDOpen VORLAINE0 1", "load") && good && driver.dataGood;

        driver.replies = {UMSG_OPTION2};
        f.core->TrcDeleteFile(CardID{}, driver.SaveInfo());
        good = HeldBack(driver, LC_DELETE_WARNING, "NANDDelete VORLAINE0", "delete") && good;
    }
    std::fflush(stderr);
    _exit(good ? 0 : 1);
}

TEST(FlowThreads, InLockstepEveryWarningIsUpThreeSecondsBeforeItsFlashCall)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("TENURA_LOCKSTEP", "1", 1);
    EXPECT_EXIT(LockstepWarnings(), ::testing::ExitedWithCode(0), "delete: warning at");
    unsetenv("TENURA_LOCKSTEP");
}

// On a loaded machine the library's thread may be kept from the processor for
// any number of the game's frames; the hold stands for that, let go only once
// the frames are well past the driver's limit of waits.
TEST(FlowThreads, ASaveWhoseThreadIsKeptFromTheProcessorPastTheDriversLimitStillEnds)
{
    SteppedClock clock;
    CoreFixture f(true);
    FlowDriver driver(f.core);
    driver.thread = FlowDriver::Thread::SteppedClock;
    f.flash.Put("banner.bin", std::vector<u8>(61600));
    static u32 s_Frames = 0;
    s_Frames = 0;
    driver.frame = [](u64)
    {
        if (++s_Frames == 150000)
            LibraryThreadHold::Set(false);
    };
    LibraryThreadHold::Set(true);
    driver.replies = {UMSG_OPTION1};
    f.core->TrcSaveFile(CardID{}, driver.SaveInfo(), SAVETASK_SAVE, 0, 0);
    const std::vector<FlowDriver::Event> events = driver.Run();
    LibraryThreadHold::Set(false);
    EXPECT_GT(s_Frames, 150000u);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().result, RESULT_SUCCESS);
    EXPECT_EQ(f.flash.Get("VORLAINE0"), SaveFixture::Container(driver.header, driver.body));
}

u32 RandomPause()
{
    thread_local std::mt19937 random(5);
    return random() % 3000;
}

TEST(FlowThreads, AGoodSaveOrLoadAfterAFailedOneIsGood)
{
    SteppedClock clock;
    CoreFixture f(true);
    FlowDriver driver(f.core);
    driver.thread = FlowDriver::Thread::SteppedClock;
    driver.pause = &RandomPause;
    f.flash.Put("banner.bin", std::vector<u8>(61600));
    std::vector<u8> saved = SaveFixture::Container(driver.header, driver.body);
    f.flash.Put("VORLAINE0", saved);
    for (u32 round = 0; round < 20; ++round)
    {
        // A save that fails at its first sector, then a good one.
        NANDTestFailCall(NANDCall::Write, 1, NAND_RESULT_CORRUPT);
        driver.replies = {UMSG_OPTION2, UMSG_OPTION1, UMSG_OPTION1};
        f.core->TrcSaveFile(CardID{}, driver.SaveInfo(), SAVETASK_SAVE, 0, 0);
        std::vector<FlowDriver::Event> events = driver.Run();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().result, RESULT_CANCELLED) << round;
        EXPECT_EQ(f.flash.Get("VORLAINE0"), saved) << round;

        driver.body = SaveFixture::Pattern(24576, 100 + round);
        f.flash.Sim().ClearWrites();
        driver.replies = {UMSG_OPTION2, UMSG_OPTION1};
        f.core->TrcSaveFile(CardID{}, driver.SaveInfo(), SAVETASK_SAVE, 0, 0);
        events = driver.Run();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().result, RESULT_SUCCESS) << round;
        saved = SaveFixture::Container(driver.header, driver.body);
        EXPECT_EQ(f.flash.Get("VORLAINE0"), saved) << "the good save commits, round " << round;
        for (const auto& write : f.flash.Sim().Writes())
            EXPECT_EQ(write.path.rfind(".staging/", 0), 0u)
                << "the old file is never written: " << write.path;

        // A load whose second sector fails, then a good one.
        driver.flashLength = FlowDriver::LengthOnFlash("VORLAINE0");
        NANDTestFailCall(NANDCall::Read, 2, NAND_RESULT_HOST);
        driver.replies = {UMSG_OPTION1, UMSG_OPTION2};
        f.core->TrcLoadFile(CardID{}, driver.SaveInfo());
        events = driver.Run();

        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().result, RESULT_CANCELLED) << round;

        driver.replies = {UMSG_OPTION1};
        f.core->TrcLoadFile(CardID{}, driver.SaveInfo());
        events = driver.Run();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().result, RESULT_SUCCESS) << round;
        EXPECT_TRUE(driver.dataGood) << "the good load's check is good, round " << round;
        EXPECT_EQ(driver.loadedBody, driver.body) << round;
    }
}

} // namespace
