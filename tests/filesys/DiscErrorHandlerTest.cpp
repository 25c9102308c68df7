#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "filesys/ErrorHandler.h"
#include "foundation/language/Language.h"
#include "platform/dvd/DVD.h"
#include "platform/os/OSThread.h"
#include "platform/os/OSTime.h"
#include "tests/platform/os/SteppedClock.h"
#include "tests/platform/os/TestFolders.h"
#include "tests/platform/sc/ScopedSetting.h"

namespace
{

using VOQ::ErrorHandler;

// What the handler did, in order: requests, sound events, band operations and
// the lines it drew ("y text").
std::vector<std::string> s_Log;
std::mutex s_LogLock;        // the error thread writes while the test reads
std::atomic<int> s_Shows{0}; // the pictures shown

void Note(std::string line)
{
    std::lock_guard<std::mutex> lock(s_LogLock);
    s_Log.push_back(std::move(line));
}

long Seen(const std::string& line)
{
    std::lock_guard<std::mutex> lock(s_LogLock);
    return std::count(s_Log.begin(), s_Log.end(), line);
}

void ClearLog()
{
    std::lock_guard<std::mutex> lock(s_LogLock);
    s_Log.clear();
}
std::vector<s32> s_Script;
size_t s_ScriptAt = 0;
int s_StopAfterFatalPolls = 0;
ErrorHandler* s_pHandler = nullptr;

using namespace KESTRA::Modules;

class Recorder final : public VOQ::DiscMessageWriter
{
public:
    void Store(s32 x, s32 top, s32 height, s32, s32) override
    {
        Note("store " + std::to_string(x) + " " + std::to_string(top) + " " + std::to_string(height));
    }
    void PaintBackground(s32 top, s32 height, s32, s32) override
    {
        Note("paint " + std::to_string(top) + " " + std::to_string(height));
    }
    void Printf(s32 x, s32 y, const char* text) override
    {
        EXPECT_EQ(x, 320);
        Note(std::to_string(y) + " " + text);
    }
    void Restore() override { Note("restore"); }
    void RestoreFrameBuffer() override {}
    void Show() override { ++s_Shows; }
};

s32 Scripted()
{
    if (s_ScriptAt < s_Script.size())
    {
        return s_Script[s_ScriptAt++];
    }
    if (s_StopAfterFatalPolls > 0 && --s_StopAfterFatalPolls == 0)
    {
        s_pHandler->RequestStop();
    }
    return s_StopAfterFatalPolls > 0 ? DVD_STATE_FATAL_ERROR : DVD_STATE_END;
}

// The game as the handler sees it: its requests, sound events and the reset
// button's inhibit and cover go to the log; the drive follows the script and
// the sleeps return at once, unless a test takes them over.
class Services : public VOQ::ErrorHandlerServices
{
public:
    void RunTimeErrorBegin() override { Note("Begin"); }
    void RunTimeErrorEnd() override { Note("End"); }
    bool AudioExists() override { return true; }
    void AudioTriggerEvent(const char* event, u32 object) override
    {
        Note(std::string(event) + " " + std::to_string(object));
    }
    void InhibitReset(bool on) override { Note(on ? "inhibit" : "release"); }
    void SetResetDVDCoverStatus(bool open) override { Note(open ? "cover" : "cover closed"); }
    s32 GetDriveStatus() override
    {
        return mbScriptedDrive ? Scripted() : VOQ::ErrorHandlerServices::GetDriveStatus();
    }
    void Sleep(OSTime end, OSWord& /*stop*/) override
    {
        if (mpSleep != nullptr)
            mpSleep(end - OSGetTime());
    }

    bool mbScriptedDrive = true;
    void (*mpSleep)(s64 ticks) = nullptr;
};

// The console's language: English on a PAL console ("EN-GB").
class EnglishConsole
{
    ScopedSetting mLanguage{"TENURA_LANGUAGE", "english"};
    ScopedSetting mGameCode{"TENURA_GAMECODE", "SK4P"};
};

class DiscErrors : public testing::Test
{
protected:
    void SetUp() override
    {
        s_Log.clear();
        s_Script.clear();
        s_ScriptAt = 0;
        s_StopAfterFatalPolls = 0;
        ErrorHandler::sm_HomeMenuIsActive = 0;
        mHandler = std::make_unique<ErrorHandler>();
        s_pHandler = mHandler.get();
        mHandler->SetServices(&mServices);
        mHandler->SetWriter(&mWriter);
        mHandler->mpMainThread = OSGetCurrentThread();
    }
    void TearDown() override
    {
        while (OSIsThreadSuspended(OSGetCurrentThread()))
        {
            OSResumeThread(OSGetCurrentThread());
        }
        ErrorHandler::sm_HomeMenuIsActive = 0;
    }
    static size_t Count(const std::string& line)
    {
        size_t n = 0;
        for (const std::string& s : s_Log)
            n += s == line;
        return n;
    }
    EnglishConsole mConsole;
    Services mServices;
    Recorder mWriter;
    std::unique_ptr<ErrorHandler> mHandler;
};

TEST_F(DiscErrors, NoDiscStopsTheGameShowsReadingThenResumesAndUnmutesLater)
{
    s_Script = {DVD_STATE_NO_DISK, DVD_STATE_NO_DISK, DVD_STATE_WAITING,
                DVD_STATE_BUSY,    DVD_STATE_BUSY,    DVD_STATE_END};
    VOQ::numdots = 7;
    EXPECT_TRUE(mHandler->Poll());
    EXPECT_TRUE(OSIsThreadSuspended(OSGetCurrentThread())) << "the main thread is held";
    EXPECT_EQ(s_Log[0], "Begin");
    EXPECT_EQ(s_Log[1], "store 14 238 80");
    EXPECT_EQ(s_Log[2], "266 Please insert the ");
    EXPECT_EQ(s_Log[3], "294 TENURA\xAE Vorlaine disc.");
    EXPECT_EQ(s_Log[4], "OnEnterHomeMenu 22");
    EXPECT_EQ(Count("OnEnterHomeMenu 22"), 1u);
    EXPECT_EQ(Count("paint 240 76"), 1u);
    EXPECT_EQ(Count("274 Reading the disc... "), 2u);
    EXPECT_EQ(VOQ::numdots, 0) << "the dots start again after a reinserted disc";
    EXPECT_EQ(Count("230 .                        "), 2u);

    s_Log.clear();
    EXPECT_TRUE(mHandler->Poll());
    EXPECT_EQ(s_Log, (std::vector<std::string>{"restore", "End"}));
    EXPECT_FALSE(OSIsThreadSuspended(OSGetCurrentThread()));
    EXPECT_EQ(mHandler->mMuted.load(), 1);
    int polls = 1;
    while (mHandler->mMuted && polls < 50)
    {
        EXPECT_EQ(Count("OnLeaveHomeMenu 22"), 0u);
        EXPECT_TRUE(mHandler->Poll());
        ++polls;
    }
    // Each clean poll while muted is counted until more than ten have been:
    // the poll that ended the stop is the first, the eleventh is the last one
    // counted, and the twelfth, the eleventh after the one that ended the
    // stop, brings the sound back.
    EXPECT_EQ(polls, 12) << "more than ten clean polls counted before the sound returns";
    EXPECT_EQ(Count("OnLeaveHomeMenu 22"), 1u);
}

TEST_F(DiscErrors, AClosedCoverShowsNoReadingMessageAndASecondErrorOnlyRepaints)
{
    s_Script = {DVD_STATE_COVER_OPEN, DVD_STATE_COVER_OPEN, DVD_STATE_END};
    EXPECT_TRUE(mHandler->Poll());
    EXPECT_EQ(Count("256 The Disc Cover is open."), 2u);
    EXPECT_EQ(Count("cover"), 2u);
    EXPECT_EQ(s_Log.back(), "cover closed");
    EXPECT_EQ(Count("274 Reading the disc... "), 0u);

    s_Log.clear();
    s_Script = {DVD_STATE_RETRY, DVD_STATE_END};
    s_ScriptAt = 0;
    EXPECT_TRUE(mHandler->Poll()) << "still stopped: the band is only repainted";
    EXPECT_EQ(s_Log[0], "paint 240 76");
    EXPECT_EQ(Count("Begin"), 0u);
    EXPECT_EQ(Count("256 The disc could not be read."), 1u);
    EXPECT_TRUE(mHandler->Poll());
    EXPECT_EQ(Count("End"), 1u);
}

// A host stop looks at the handler's state and acts in one step: the error
// thread, reaching its begin just after it, leaves the game running (a stop
// that waited for it could otherwise meet it waiting for the main thread); a
// stop after the begin only asks, and the handler ends the stop as usual.
TEST_F(DiscErrors, AHostStopAndABeginNeverBothTakeTheHandler)
{
    EXPECT_TRUE(mHandler->StopBeforeBegin());
    EXPECT_TRUE(mHandler->StopRequested());
    EXPECT_FALSE(mHandler->BeginErrorHandler()) << "a stop came first";
    EXPECT_FALSE(mHandler->IsBegun());
    EXPECT_FALSE(OSIsThreadSuspended(OSGetCurrentThread())) << "the main thread is not held";
    EXPECT_TRUE(s_Log.empty()) << "nothing begun, nothing painted";
    EXPECT_TRUE(mHandler->StopBeforeBegin()) << "a second stop changes nothing";

    auto handler = std::make_unique<ErrorHandler>();
    handler->SetServices(&mServices);
    handler->SetWriter(&mWriter);
    handler->mpMainThread = OSGetCurrentThread();
    handler->BeginErrorHandler();
    ASSERT_TRUE(handler->IsBegun());
    EXPECT_FALSE(handler->StopBeforeBegin()) << "begun first: the stop only asks";
    EXPECT_TRUE(handler->StopRequested());
    EXPECT_TRUE(handler->IsBegun());
    handler->EndErrorHandler();
    EXPECT_FALSE(handler->IsBegun());
    EXPECT_FALSE(OSIsThreadSuspended(OSGetCurrentThread()));
    EXPECT_EQ(Count("Begin"), 1u);
    EXPECT_EQ(Count("End"), 1u);
}

TEST_F(DiscErrors, WithTheHomeMenuOpenOnlyAFatalErrorCounts)
{
    ErrorHandler::sm_HomeMenuIsActive = 1;
    s_Script = {DVD_STATE_COVER_OPEN};
    EXPECT_TRUE(mHandler->Poll());
    EXPECT_TRUE(s_Log.empty());

    s_Script = {DVD_STATE_FATAL_ERROR};
    s_ScriptAt = 0;
    s_StopAfterFatalPolls = 3;
    EXPECT_FALSE(mHandler->Poll()) << "the fatal loop ends only when the host stops it";
    EXPECT_EQ(Count("Begin"), 1u);
    EXPECT_EQ(Count("inhibit"), 1u);
    EXPECT_EQ(Count("256 An error has occurred. Press the Eject Button,"), 3u);
    EXPECT_EQ(Count("End"), 0u);
}

int s_ShowsBeforeIcon = 0;

s32 PaintIcon(long state)
{
    Note("icon " + std::to_string(state));
    s_ShowsBeforeIcon = s_Shows;
    return 1;
}

// The icon painter draws over every message painted, after its lines and with
// the drive's state, and over nothing else: not the reading message, and not
// without a writer (no message is shown then).
TEST_F(DiscErrors, TheIconPainterDrawsOverEachMessagePainted)
{
    mHandler->SetIconPainter(&PaintIcon);
    s_Script = {DVD_STATE_COVER_OPEN, DVD_STATE_COVER_OPEN, DVD_STATE_END,
                DVD_STATE_RETRY,      DVD_STATE_BUSY,       DVD_STATE_END};
    EXPECT_TRUE(mHandler->Poll());
    EXPECT_TRUE(mHandler->Poll());
    EXPECT_EQ(Count("icon 5"), 2u);
    EXPECT_EQ(Count("icon 11"), 1u);
    const auto retry = std::find(s_Log.begin(), s_Log.end(), "292 Manual for details.");
    ASSERT_NE(retry, s_Log.end());
    EXPECT_EQ(*(retry + 1), "icon 11") << "drawn over the message's lines";
    EXPECT_EQ(Count("icon 1"), 0u) << "not over the reading message";
    const int shows = s_Shows;
    mHandler->PrintDVDErrorMsg(DVD_STATE_NO_DISK);
    EXPECT_EQ(s_ShowsBeforeIcon, shows) << "drawn before the picture is shown";
    EXPECT_EQ(s_Shows, shows + 1);

    s_Log.clear();
    mHandler->SetWriter(nullptr);
    mHandler->PrintDVDErrorMsg(DVD_STATE_NO_DISK);
    EXPECT_TRUE(s_Log.empty());
    mHandler->SetWriter(&mWriter);
    mHandler->SetIconPainter(nullptr);
    mHandler->PrintDVDErrorMsg(DVD_STATE_NO_DISK);
    EXPECT_EQ(Count("icon 4"), 0u);
}

TEST_F(DiscErrors, TheMessagesAreInTheConsolesLanguage)
{
    const struct
    {
        const char* language;
        const char* gameCode;
        const char* line;
    } cases[] = {
        {"french", "SK4P", "274 Lecture du disque..."},
        {"english", "SK4E", "274 Loading... "}, // the English of an NTSC console
        {"english", "SK4P", "274 Reading the disc... "},
        {"simpchinese", "SK4P", "274 Reading the disc... "}, // no messages of its own
    };
    for (const auto& c : cases)
    {
        ScopedSetting language("TENURA_LANGUAGE", c.language);
        ScopedSetting gameCode("TENURA_GAMECODE", c.gameCode);
        s_Log.clear();
        mHandler->PrintDVDReadingMessage();
        ASSERT_FALSE(s_Log.empty());
        EXPECT_EQ(s_Log[0], c.line) << c.language << " " << c.gameCode;
    }
}

struct Texts
{
    const char* code;
    s32 state;
    std::vector<std::string> lines;
};

class DiscErrorTexts : public DiscErrors, public testing::WithParamInterface<Texts>
{
};

TEST_P(DiscErrorTexts, AreDrawnByteForByteForTheLanguage)
{
    mHandler->PrintDVDErrorMsg(GetParam().state, mHandler->GetLanguage(GetParam().code));
    EXPECT_EQ(s_Log, GetParam().lines);
}

const char kEnglishElsewhere[] = "FR-FR"; // equal text, another address

INSTANTIATE_TEST_SUITE_P(
    Languages, DiscErrorTexts,
    testing::Values(
        Texts{gpFrench, DVD_STATE_NO_DISK, {"266 Veuillez ins\xE9rer le disque ", "294 TENURA Vorlaine."}},
        Texts{gpGerman,
              DVD_STATE_COVER_OPEN,
              {"256 Der Disc-Deckel ist ge\xF6"
               "ffnet.",
               "274 Bitte den Disc-Deckel schlie\xDF"
               "en,",
               "292 um mit dem Spiel fortzufahren."}},
        Texts{gpSwedish, DVD_STATE_WRONG_DISK, {"274 Stoppa i spelskivan till", "294 TENURA Vorlaine."}},
        Texts{gpDutch,
              DVD_STATE_COVER_OPEN,
              {"256 De disc-deksel is open.", "284 Sluit de disc-deksel als je verder wilt spelen."}},
        Texts{gpJapanese, DVD_STATE_NO_DISK, {}},
        Texts{gpJapanese,
              DVD_STATE_COVER_OPEN,
              {"256 "
               "\x83\x66\x83\x42\x83\x58\x83\x4E\x83\x4A\x83\x6F\x81\x5B\x82\xAA\x8A\x4A\x82\xA2\x82\xC4\x82"
               "\xA2"
               "\x82\xDC\x82\xB7\x81\x42",
               "274 \x83\x51\x81\x5B\x83\x80\x82\xF0\x91\xB1\x82\xAF\x82\xE9\x8F\xEA\x8D\x87\x82\xCD\x81\x41",
               "292 "
               "\x83\x66\x83\x42\x83\x58\x83\x4E\x83\x4A\x83\x6F\x81\x5B\x82\xF0\x95\xC2\x82\xDF\x82\xC4\x82"
               "\xAD"
               "\x82\xBE\x82\xB3\x82\xA2\x81\x42"}},
        Texts{gpJapanese,
              DVD_STATE_RETRY,
              {"266 "
               "\x83\x66\x83\x42\x83\x58\x83\x4E\x82\xF0\x93\xC7\x82\xDF\x82\xDC\x82\xB9\x82\xF1\x82\xC5"
               "\x82\xB5\x82\xBD\x81\x42",
               "284 "
               "\x82\xAD\x82\xED\x82\xB5\x82\xAD\x82\xCD\x81\x41\x96\x7B\x91\xCC\x82\xCC\x8E\xE6\x88\xB5"
               "\x90\xE0\x96\xBE\x8F\x91\x82\xF0\x82\xA8\x93\xC7\x82\xDD\x82\xAD\x82\xBE\x82\xB3\x82\xA2"
               "\x81\x42"}},
        Texts{gpJapanese,
              DVD_STATE_FATAL_ERROR,
              {"256 "
               "\x83\x47\x83\x89\x81\x5B\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42",
               "274 "
               "\x83\x43\x83\x57\x83\x46\x83\x4E\x83\x67\x83\x7B\x83\x5E\x83\x93\x82\xF0\x89\x9F\x82\xB5"
               "\x82\xC4\x83\x51\x81\x5B\x83\x80\x83\x66\x83\x42\x83\x58\x83\x4E\x82\xF0\x8E\xE6\x82\xE8"
               "\x8F\x6F\x82\xB5\x81\x41",
               "292 "
               "\x96\x7B\x91\xCC\x82\xCC\x93\x64\x8C\xB9\x82\xF0\x90\xD8\x82\xC1\x82\xC4\x82\xAD\x82\xBE"
               "\x82\xB3\x82\xA2\x81\x42\x96\x7B\x91\xCC\x82\xCC\x8E\xE6\x82\xE8\x88\xB5\x82\xA2\x90\xE0"
               "\x96\xBE\x8F\x91\x82\xF0\x8E\x51\x8F\xC6\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42"}},
        Texts{gpKorean,
              DVD_STATE_COVER_OPEN,
              {"256 The Disc Cover is open.", "274 If you want to continue the game,",
               "292 please close the Disc Cover."}},
        Texts{gpKorean,
              DVD_STATE_FATAL_ERROR,
              {"256 Error #104,", "274 An error has occurred. Press the Eject Button,",
               "310 remove the disc, and turn off the power to the console.",
               "328 Please read the console's Operations Manual for further instructions."}},
        Texts{gpSwedish,
              DVD_STATE_FATAL_ERROR,
              {"256 An error has occurred. Press the Eject Button,",
               "274 remove the disc, and turn off the power to the console.",
               "292 Please read the console's Operations Manual for further instructions."}},
        Texts{kEnglishElsewhere,
              DVD_STATE_RETRY,
              {"256 The disc could not be read.", "274 Refer to the console's Operations",
               "292 Manual for details."}}));

TEST(DiscErrorThread, StartingAnswersFalseWhenTheHostHasNoThread)
{
    auto handler = std::make_unique<ErrorHandler>();
    Services services;
    handler->SetServices(&services);
    OSTestRefuseThreads(1);
    EXPECT_FALSE(handler->Init());
    // Nothing to stop: shutting down returns at once.
    handler->Shutdown();
    OSTestRefuseThreads(0);
}

// A drive that always reads and the host's own sleeps.
class CleanDrive final : public VOQ::ErrorHandlerServices
{
public:
    s32 GetDriveStatus() override { return DVD_STATE_END; }
};

TEST(DiscErrorThread, ShuttingDownEndsTheThreadInItsSleepOnTheSteppedClock)
{
    // Nothing moves the clock: the thread's 100-ms sleep after a clean poll
    // would last for good, and a program that exits leaves it running beside
    // its static objects as they go.
    const SteppedClock clock;
    CleanDrive services;
    auto handler = std::make_unique<ErrorHandler>();
    handler->SetServices(&services);
    ASSERT_TRUE(handler->Init());
    while (!handler->IsSleepingUntilLater())
    {
        OSYieldThread();
    }
    const OSTime before = OSGetTime();
    handler->Shutdown();
    EXPECT_TRUE(OSIsThreadTerminated(&handler->mThread));
    EXPECT_EQ(OSGetTime(), before);
    EXPECT_FALSE(handler->IsSleepingUntilLater());
}

// The error thread's sleeps hand over to the test: the thread tells how long it
// would sleep and waits; the test moves the stepped clock on by that much and
// lets it go. Once freed, the sleeps return at once (for the stop).
class SleepHandover
{
public:
    SleepHandover()
    {
        OSInitSemaphore(&mAsleep, 0);
        OSInitSemaphore(&mRelease, 0);
    }
    void Sleep(s64 ticks)
    {
        if (mbFree.load())
        {
            return;
        }
        mTicks.store(ticks);
        OSSignalSemaphore(&mAsleep);
        OSWaitSemaphore(&mRelease);
    }
    // Waits for the error thread's next sleep, moves the clock on and releases it.
    void Next()
    {
        OSWaitSemaphore(&mAsleep);
        OSAdvanceClock(mTicks.load());
        OSSignalSemaphore(&mRelease);
    }
    void Free()
    {
        mbFree.store(true);
        OSSignalSemaphore(&mRelease);
    }

private:
    OSSemaphore mAsleep;
    OSSemaphore mRelease;
    std::atomic<s64> mTicks{0};
    std::atomic<bool> mbFree{false};
};

SleepHandover* s_pHandover = nullptr;
OSSemaphore s_ReadDone;
std::atomic<s32> s_ReadResult{0};

TEST(DiscErrorThread, AnInjectedDriveErrorHoldsTheMainThreadUntilItClears)
{
    // The error thread with the drive's own states, sleeping through the handover.
    const TestFolders::Scoped folder("disc-error");
    ASSERT_TRUE(folder.Valid());
    const std::string disc = folder.Path();
    OSUseSteppedClock(true);
    ASSERT_TRUE(DVDTestSetDiscRoot(disc.c_str()));
    ClearLog();
    EnglishConsole console;
    Services services;
    services.mbScriptedDrive = false;
    services.mpSleep = [](s64 ticks) { s_pHandover->Sleep(ticks); };
    SleepHandover handover;
    s_pHandover = &handover;
    auto handler = std::make_unique<ErrorHandler>();
    // However the test ends, the thread stops before the handover goes.
    struct Stop
    {
        ErrorHandler& handler;
        SleepHandover& handover;
        ~Stop()
        {
            handler.RequestStop();
            handover.Free();
            handler.Shutdown();
            s_pHandover = nullptr;
            OSUseSteppedClock(false);
        }
    } stop{*handler, handover};
    handler->SetServices(&services);
    Recorder writer;
    handler->SetWriter(&writer);
    ASSERT_TRUE(handler->Init());
    // No disc folder mounted at a missing path: the drive reports no disc. The
    // thread sleeps once before it stops the game and once after it suspended
    // the main thread.
    ASSERT_FALSE(DVDTestSetDiscRoot("/nonexistent/disc"));
    bool held = false;
    for (int i = 0; i < 10 && !held; ++i)
    {
        handover.Next();
        held = OSIsThreadSuspended(OSGetCurrentThread());
    }
    EXPECT_TRUE(held);
    // The disc is back: the next clean poll resumes the main thread before it
    // sleeps.
    ASSERT_TRUE(DVDTestSetDiscRoot(disc.c_str()));
    for (int i = 0; i < 10 && OSIsThreadSuspended(OSGetCurrentThread()); ++i)
    {
        handover.Next();
    }
    EXPECT_FALSE(OSIsThreadSuspended(OSGetCurrentThread()));
    EXPECT_GE(Seen("266 Please insert the "), 1);

    // A cover opened before a read: the drive stops there for three polls.
    {
        std::FILE* f = std::fopen((disc + "/data.bin").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const char bytes[64] = "disc bytes";
        std::fwrite(bytes, 1, sizeof bytes, f);
        std::fclose(f);
    }
    ASSERT_TRUE(DVDTestSetDiscRoot(disc.c_str()));
    DVDFileInfo file;
    ASSERT_TRUE(DVDOpen("data.bin", &file));
    OSInitSemaphore(&s_ReadDone, 0);
    s_ReadResult = 0;
    alignas(32) static u8 buffer[64];
    ClearLog();
    DVDTestInjectError(DVD_STATE_COVER_OPEN, 0, 3);
    ASSERT_TRUE(DVDReadAsyncPrio(
        &file, buffer, 64, 0,
        [](s32 result, DVDFileInfo*)
        {
            s_ReadResult = result;
            OSSignalSemaphore(&s_ReadDone);
        },
        2));
    DVDTestWaitStopped();
    for (int i = 0; i < 20 && (OSIsThreadSuspended(OSGetCurrentThread()) || Seen("End") == 0); ++i)
    {
        handover.Next();
    }
    OSWaitSemaphore(&s_ReadDone);
    EXPECT_EQ(s_ReadResult, 64);
    EXPECT_GE(Seen("256 The Disc Cover is open."), 1);
    EXPECT_EQ(Seen("cover closed"), 1);
    EXPECT_EQ(Seen("End"), 1);
    EXPECT_FALSE(OSIsThreadSuspended(OSGetCurrentThread()));
    DVDClose(&file);
}

} // namespace
