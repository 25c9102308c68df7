// The game-facing interface end to end over the test flash, the library core on
// the manual thread (and once on its own thread): the game's requests, the
// callbacks it hears, the bytes in the folder.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/os/OSThread.h"
#include "platform/os/OSTime.h"
#include "storage/lib/cmn/McTaskManager.h"
#include "storage/lib/cmn/MemcardInterfaceImpl.h"
#include "storage/lib/cmn/VrelmcIface.h"
#include "storage/lib/rev/REVInterface.h"
#include "tests/platform/os/SteppedClock.h"
#include "tests/storage/lib/CoreFixture.h"

namespace
{

using namespace VrelmcIface;

constexpr u32 kHeaderSize = 56;
constexpr u32 kBodySize = 24576;

// The game: records its callbacks, answers questions from a script (option 1
// when it runs out) and leaves delays to the clock.
class Game final : public IGameInterface
{
public:
    void ShowMessage(const char16_t*, u32 numOptions, const char16_t**) override
    {
        log.push_back(numOptions == 0 ? "show delay" : "show question");
        pendingQuestion = numOptions != 0;
    }
    void ClearMessage() override {}
    void BootupCheckDone(CardStatus status, BootupCheckResults results) override
    {
        log.push_back("bootup " + std::to_string(status) + (results.mEntryFound ? " found" : " none"));
    }
    void SaveCheckDone(TaskResult, CardStatus) override {}
    void ReturnToMenuScreen(TaskResult result, CardStatus status) override
    {
        log.push_back("menu " + std::to_string(result) + " " + std::to_string(status));
    }
    void SaveDone(const char* name) override { log.push_back(std::string("saved ") + name); }
    Vrelmc::TaskStatus LoadReady(const char*, u32 h, u32 b, char*& header, char*& body) override
    {
        log.push_back("ready " + std::to_string(h) + " " + std::to_string(b));
        if (cancelNextLoad)
        {
            cancelNextLoad = false;
            return Vrelmc::TASK_CANCEL;
        }
        header = headerBuffer.data();
        body = bodyBuffer.data();
        return Vrelmc::TASK_CONTINUE;
    }
    int CheckLoadedData(const char*) override { return 0; }
    void LoadDone(const char* name) override { log.push_back(std::string("loaded ") + name); }
    void DeleteDone(const char* name) override { log.push_back(std::string("deleted ") + name); }
    void ClearEntries() override {}
    void FoundEntry(const EntryInfo* entry) override
    {
        log.push_back(std::string("entry ") + entry->mName + " " + std::to_string(entry->mEntryBlocks));
    }
    void FindEntriesDone(CardStatus status) override { log.push_back("found " + std::to_string(status)); }
    void Retry(CardStatus status) override { log.push_back("retry " + std::to_string(status)); }
    void Failed(TaskResult result, CardStatus status) override
    {
        log.push_back("failed " + std::to_string(result) + " " + std::to_string(status));
    }
    void CardChecked(const CardInfo*) override {}
    void SetAutosaveDone(TaskResult result, CardStatus, AutosaveState state) override
    {
        log.push_back("autosave " + std::to_string(result) + " " + std::to_string(state));
    }
    void CardRemoved() override { log.push_back("removed"); }
    void CardChanged(CardStatus) override {}

    std::vector<std::string> log;
    std::vector<MessageChoices> answers;
    bool pendingQuestion = false;
    bool cancelNextLoad = false;
    std::vector<char> headerBuffer = std::vector<char>(kHeaderSize, 0);
    std::vector<char> bodyBuffer = std::vector<char>(kBodySize, 0);
};

struct Interface : ::testing::Test
{
    Interface() : Interface(false, TestFlash::Kind::Simulated) {}
    // On the library's own task thread the clock must be stepped from before
    // the interface is made until after it is gone.
    Interface(bool realThread, TestFlash::Kind kind) : flash(kind), onItsThread(realThread)
    {
        if (TestTexts::Table().empty())
            TestTexts::Arguments();
        system.mAllocator = &allocator;
        system.mMutex = &mutex;
        system.mThread = realThread ? static_cast<Vrelmc::IThread*>(&real) : &manual;
        system.mGetStrCallback = &TestTexts::Text;
        info = GameInfo(u"Title", 1, false, nullptr);
        iface = MemcardInterface::CreateInstance(&system, &game, &info);
        saveInfo.mHeaderSize = kHeaderSize;
        saveInfo.mBodySize = kBodySize;
        saveInfo.mTypeName = u"Profile";
        saveReq.mNumSaves = 1;
        saveReq.mSaveInfo = &saveInfo;
        params.mEntryNamePattern = pattern;
        params.mNumSaveTypes = 1;
        params.mSaveReqs = reqs;
        header = SaveFixture::Pattern(kHeaderSize, 1);
        body = SaveFixture::Pattern(kBodySize, 2);
    }
    ~Interface() override
    {
        if (iface != nullptr)
        {
            iface->~MemcardInterface();
            Vrelmc::FreeMemSize(iface, sizeof(MemcardInterface));
        }
        Vrelmc::SetMemAllocator(nullptr);
        EXPECT_EQ(allocator.LiveBlocks(), 0u);
    }

    // Frames of 100 ms until the request ends; the game answers each question
    // on the frame after it saw it. On the manual thread a library pass ends
    // each frame; on the library's own thread the stepped clock moves 5 ms,
    // and a frame counts only when it found that thread with nothing to do
    // until the clock or the game moves it on (a loaded machine may keep the
    // thread from its work for any number of frames).
    void Run(int frames = 3000)
    {
        for (int i = 0; i < frames;)
        {
            if (!onItsThread || RealThread::SleepingUntilLater() ||
                Vrelmc::REVInterface::TaskThreadWaitsOnTheGame())
                ++i;
            if (game.pendingQuestion)
            {
                game.pendingQuestion = false;
                MessageChoices choice = CHOICE_OPTION1;
                if (!game.answers.empty())
                {
                    choice = game.answers.front();
                    game.answers.erase(game.answers.begin());
                }
                iface->MessageDone(choice);
            }
            const MemcardTask active = iface->Update(100);
            if (active == TASK_NONE && iface->mImpl->GetTaskManager()->IsIdle())
                return;
            if (onItsThread)
            {
                OSAdvanceClock(OSMillisecondsToTicks(5));
                OSYieldThread();
                continue;
            }
            Vrelmc::REVInterface::RunOnePass();
            if (afterPass != nullptr)
                afterPass();
        }
        ADD_FAILURE() << "the request did not end";
    }
    void BootUp(u32 nEntries = 1)
    {
        game.log.clear();
        ASSERT_TRUE(iface->BootupCheck(&params, nEntries, &autoload));
        Run();
    }
    void SaveNow()
    {
        game.log.clear();
        ASSERT_TRUE(iface->Save(name, reinterpret_cast<char*>(header.data()),
                                reinterpret_cast<char*>(body.data()), &saveInfo, nullptr));
        Run();
    }
    std::string Joined() const
    {
        std::string all;
        for (const std::string& line : game.log)
            all += line + "; ";
        return all;
    }
    std::vector<std::string> Last(std::size_t n) const
    {
        const auto& log = game.log;
        return std::vector<std::string>(log.end() - static_cast<long>(std::min(n, log.size())), log.end());
    }

    TestFlash flash;
    bool onItsThread = false;
    SaveFixture::TestAllocator allocator;
    SharedMutex mutex;
    ManualThread manual;
    RealThread real;
    Vrelmc::SystemInterface system;
    Game game;
    GameInfo info;
    MemcardInterface* iface = nullptr;
    SaveInfo saveInfo;
    SaveReq saveReq;
    SaveReq* reqs[1] = {&saveReq};
    char pattern[16] = "VORLAINE*";
    char name[16] = "VORLAINE0";
    BootupCheckParams params;
    AutoloadEntry autoload{name, u"Profile"};
    std::vector<u8> header;
    std::vector<u8> body;
    // Called after every library pass of Run.
    void (*afterPass)() = nullptr;
};

TEST_F(Interface, ABootUpCheckOfAnEmptyFolderFindsNothing)
{
    ASSERT_NE(iface, nullptr);
    BootUp();
    EXPECT_EQ(Last(2), (std::vector<std::string>{"failed 1 9", "bootup 9 none"}));
}

TEST_F(Interface, ASaveIsLoadedBackByTheNextBootUpCheck)
{
    SaveNow();
    EXPECT_EQ(game.log.back(), "saved VORLAINE0");
    EXPECT_EQ(flash.Get("VORLAINE0"), SaveFixture::Container(header, body));
    EXPECT_TRUE(flash.Has("banner.bin"));

    BootUp();
    EXPECT_EQ(Last(3), (std::vector<std::string>{"ready 56 24576", "loaded VORLAINE0", "bootup 0 found"}));
    EXPECT_EQ(0, std::memcmp(game.headerBuffer.data(), header.data(), kHeaderSize));
    EXPECT_EQ(0, std::memcmp(game.bodyBuffer.data(), body.data(), kBodySize));
}

TEST_F(Interface, AFileDeclaringMoreThanTheSaveDescriptionIsDamagedAndNothingIsRead)
{
    // A container that passes every header test but declares a 100,000-byte
    // body.
    flash.Put("VORLAINE0", SaveFixture::Container(header, SaveFixture::Pattern(100000, 3)));
    BootUp();
    EXPECT_EQ(std::count(game.log.begin(), game.log.end(), "ready 56 100000"), 0) << "the game is not asked";
    EXPECT_NE(std::find(game.log.begin(), game.log.end(), "failed 2 8"), game.log.end()) << Joined();
    EXPECT_EQ(std::count(game.bodyBuffer.begin(), game.bodyBuffer.end(), 0), static_cast<long>(kBodySize));
    EXPECT_TRUE(flash.Has("VORLAINE0")) << "the player chose to go on without loading";
}

TEST_F(Interface, EveryLoadStartsWithTheGamesConsent)
{
    SaveNow();
    game.cancelNextLoad = true;
    BootUp();
    EXPECT_NE(std::find(game.log.begin(), game.log.end(), "failed 2 8"), game.log.end()) << Joined();
    // The game now gives its buffers: the earlier cancel must not count.
    game.log.clear();
    ASSERT_TRUE(
        iface->Load(name, game.headerBuffer.data(), game.bodyBuffer.data(), u"Profile", nullptr, nullptr));
    Run();
    EXPECT_EQ(game.log.back(), "loaded VORLAINE0");
}

TEST_F(Interface, ARequestWhileAnotherRunsIsRefused)
{
    ASSERT_TRUE(iface->BootupCheck(&params, 0, nullptr));
    EXPECT_FALSE(iface->Save(name, nullptr, nullptr, &saveInfo, nullptr));
    EXPECT_FALSE(iface->FindEntries(pattern, nullptr));
    Run();
    EXPECT_EQ(game.log.back(), "bootup 0 none");
    EXPECT_TRUE(iface->FindEntries(pattern, nullptr));
    Run();
}

TEST_F(Interface, TheSaveWarningMakesAResetUnsafe)
{
    game.log.clear();
    ASSERT_TRUE(iface->Save(name, reinterpret_cast<char*>(header.data()),
                            reinterpret_cast<char*>(body.data()), &saveInfo, nullptr));
    bool unsafeSeen = false;
    for (int i = 0;
         i < 3000 && !(iface->Update(100) == TASK_NONE && iface->mImpl->GetTaskManager()->IsIdle()); ++i)
    {
        if (game.pendingQuestion)
        {
            game.pendingQuestion = false;
            iface->MessageDone(CHOICE_OPTION1);
        }
        unsafeSeen = unsafeSeen || !iface->mImpl->IsResettable();
        Vrelmc::REVInterface::RunOnePass();
    }
    EXPECT_TRUE(unsafeSeen);
    EXPECT_TRUE(iface->mImpl->IsResettable());
    EXPECT_EQ(game.log.back(), "saved VORLAINE0");
}

TEST_F(Interface, FindEntriesCountsThePlayersBlocks)
{
    flash.Put("VORLAINE1", std::vector<u8>(32768));
    flash.Put("VORLAINE2", std::vector<u8>(147456));
    game.log.clear();
    ASSERT_TRUE(iface->FindEntries(pattern, nullptr));
    Run();
    EXPECT_EQ(game.log, (std::vector<std::string>{"entry VORLAINE1 1", "entry VORLAINE2 2", "found 0"}));
}

} // namespace

namespace
{

TEST_F(Interface, ABootUpCheckTriesEachAutoloadEntryInOrder)
{
    SaveNow();
    char missing[16] = "VORLAINE5";
    AutoloadEntry entries[2] = {{missing, u"Other"}, {name, u"Profile"}};
    game.log.clear();
    ASSERT_TRUE(iface->BootupCheck(&params, 2, entries));
    Run();
    EXPECT_EQ(Last(5), (std::vector<std::string>{"failed 1 9", "show delay", "ready 56 24576",
                                                 "loaded VORLAINE0", "bootup 9 found"}));
}

// A boot-up check with an autoload entry and a load know the file they will
// read from their call: the host's storage is asked for it then, before any
// step of the request. The file opened at the call is kept for the next open
// (a file put over it from outside within the stand-in's moment is not seen
// by that open), and the request's own load still reads the file as it is
// when it opens it. An entry's file is the first twelve characters of its
// name.
TEST_F(Interface, ABootUpCheckAndALoadStartReadingTheirFileAtTheCall)
{
    struct Case
    {
        const char* request;
        bool bootUp;
        const char* entry;
        const char* file;
        std::string last;
        const char* secondEntry = nullptr; // a boot-up check's second autoload entry
    };
    const Case cases[] = {
        {"boot-up check", true, "VORLAINE0", "VORLAINE0", "bootup 0 found"},
        {"boot-up check of two entries", true, "VORLAINE0", "VORLAINE0", "bootup 0 found", "VORLAINE1"},
        {"load", false, "VORLAINE0", "VORLAINE0", "loaded VORLAINE0"},
        {"load of a name longer than a file's", false, "VORLAINE0123XYZ", "VORLAINE0123",
         "loaded VORLAINE0123"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.request);
        const SteppedClock clock; // the file opened ahead is kept
        TestFlash host(TestFlash::Kind::Posix);
        const std::vector<u8> first = SaveFixture::Container(header, SaveFixture::Pattern(kBodySize, 3));
        host.Put(c.file, first);
        if (c.secondEntry != nullptr)
            host.Put(c.secondEntry, SaveFixture::Container(header, body));
        game.log.clear();
        std::fill(game.bodyBuffer.begin(), game.bodyBuffer.end(), 0);
        const AutoloadEntry entries[] = {{const_cast<char*>(c.entry), u"Profile"},
                                         {const_cast<char*>(c.secondEntry), u"Profile"}};
        if (c.bootUp)
            ASSERT_TRUE(iface->BootupCheck(&params, c.secondEntry != nullptr ? 2 : 1, entries));
        else
            ASSERT_TRUE(iface->Load(c.entry, game.headerBuffer.data(), game.bodyBuffer.data(), u"Profile",
                                    nullptr, nullptr));
        host.Put("OTHER", SaveFixture::Container(header, body));
        ASSERT_EQ(std::rename((host.Folder() + "/OTHER").c_str(), (host.Folder() + "/" + c.file).c_str()), 0);

        Vrelmc::REVDriver* driver = Vrelmc::REVInterface::Driver();
        ASSERT_NE(driver, nullptr);
        Vrelmc::FileInfo file;
        file.fileName = const_cast<char*>(c.file);
        Vrelmc::OpenFileDescriptor* handle = nullptr;
        ASSERT_EQ(driver->OpenFile(Vrelmc::CardID{}, &file, Vrelmc::FOM_READ, &handle), Vrelmc::CR_SUCCESS);
        std::vector<u8> bytes(4096);
        int read = 0;
        EXPECT_EQ(driver->ReadFile(handle, bytes.data(), static_cast<int>(bytes.size()), &read),
                  Vrelmc::CR_SUCCESS);
        ASSERT_EQ(read, 4096);
        EXPECT_NE(std::search(first.begin(), first.end(), bytes.begin(), bytes.end()), first.end())
            << "the call opened the file before it was replaced";
        EXPECT_EQ(driver->CloseFile(handle), Vrelmc::CR_SUCCESS);

        Run();
        EXPECT_EQ(Last(1), std::vector<std::string>{c.last}) << Joined();
        EXPECT_EQ(0, std::memcmp(game.bodyBuffer.data(), body.data(), kBodySize))
            << "the load read the file as it is";
    }
}

// A scope of the stepped clock that outlives the interface (a base made
// before it and ended after it).
struct SteppedTime
{
    const SteppedClock clock;
};

// The game's interface over the host's flash folder with the library's own
// task thread: the game's thread gives the requests, asks storage for the
// files they load at their calls and hears the callbacks while the task
// thread runs the steps.
struct InterfaceOnItsThread : SteppedTime, Interface
{
    InterfaceOnItsThread() : Interface(true, TestFlash::Kind::Posix) {}
};

TEST_F(InterfaceOnItsThread, ASaveIsLoadedBackByABootUpCheckAndByALoad)
{
    ASSERT_NE(iface, nullptr);
    SaveNow();
    ASSERT_EQ(game.log.back(), "saved VORLAINE0") << Joined();

    BootUp();
    EXPECT_EQ(Last(3), (std::vector<std::string>{"ready 56 24576", "loaded VORLAINE0", "bootup 0 found"}))
        << Joined();
    EXPECT_EQ(0, std::memcmp(game.bodyBuffer.data(), body.data(), kBodySize));

    game.log.clear();
    std::fill(game.bodyBuffer.begin(), game.bodyBuffer.end(), 0);
    ASSERT_TRUE(
        iface->Load(name, game.headerBuffer.data(), game.bodyBuffer.data(), u"Profile", nullptr, nullptr));
    Run();
    EXPECT_EQ(game.log.back(), "loaded VORLAINE0") << Joined();
    EXPECT_EQ(0, std::memcmp(game.bodyBuffer.data(), body.data(), kBodySize));
}

// A load that finds the storage changed sends the boot-up check back to its
// search. The flash never answers so, so the load's answer is rewritten after
// the pass that posts it: storage that keeps changing ends the chain after
// three steps back, as storage that keeps failing.
TEST_F(Interface, ABootUpCheckWhoseLoadsKeepFindingTheStorageChangedEnds)
{
    SaveNow();
    static int s_Loads;
    s_Loads = 0;
    afterPass = []
    {
        Vrelmc::Message& posted = Vrelmc::REVInterface::mTaskMsg;
        if (posted.mMsg == Vrelmc::LMSG_TRC_LOADFILE_DONE &&
            posted.mCardStatus != Vrelmc::STATUS_CARD_CHANGED)
        {
            posted.mTaskResult = Vrelmc::RESULT_FAILED;
            posted.mCardStatus = Vrelmc::STATUS_CARD_CHANGED;
            ++s_Loads;
        }
    };
    BootUp();
    EXPECT_EQ(s_Loads, 4) << "the first load and three after a step back";
    EXPECT_EQ(std::count(game.log.begin(), game.log.end(), "failed 1 2"), 3) << Joined();
    EXPECT_EQ(Last(2), (std::vector<std::string>{"failed 1 7", "bootup 7 found"})) << Joined();
    EXPECT_EQ(flash.Get("VORLAINE0"), SaveFixture::Container(header, body));
}

// The boot-up chain's steps back are counted from the player's last retry:
// three loads finding the storage changed use them up, a retry (the load's
// answer after the player chose it) starts the chain again, and three more
// steps back still come before the load that finds the save.
TEST_F(Interface, ABootUpCheckCountsItsStepsBackAgainAfterThePlayersRetry)
{
    SaveNow();
    struct Answer
    {
        Vrelmc::TaskResult result;
        Vrelmc::CardStatus status;
    };
    static const Answer s_Script[] = {{Vrelmc::RESULT_FAILED, Vrelmc::STATUS_CARD_CHANGED},
                                      {Vrelmc::RESULT_FAILED, Vrelmc::STATUS_CARD_CHANGED},
                                      {Vrelmc::RESULT_FAILED, Vrelmc::STATUS_CARD_CHANGED},
                                      {Vrelmc::RESULT_RETRY, Vrelmc::STATUS_CARD_CHANGED},
                                      {Vrelmc::RESULT_FAILED, Vrelmc::STATUS_CARD_CHANGED},
                                      {Vrelmc::RESULT_FAILED, Vrelmc::STATUS_CARD_CHANGED},
                                      {Vrelmc::RESULT_FAILED, Vrelmc::STATUS_CARD_CHANGED}};
    static std::size_t s_Loads;
    s_Loads = 0;
    afterPass = []
    {
        Vrelmc::Message& posted = Vrelmc::REVInterface::mTaskMsg;
        if (posted.mMsg == Vrelmc::LMSG_TRC_LOADFILE_DONE && posted.mTaskResult == Vrelmc::RESULT_SUCCESS &&
            s_Loads < std::size(s_Script))
        {
            posted.mTaskResult = s_Script[s_Loads].result;
            posted.mCardStatus = s_Script[s_Loads].status;
            ++s_Loads;
        }
    };
    BootUp();
    EXPECT_EQ(s_Loads, std::size(s_Script));
    EXPECT_EQ(std::count(game.log.begin(), game.log.end(), "failed 1 2"), 6) << Joined();
    // The check ends with the status of the last failure it told the game of.
    EXPECT_EQ(Last(2), (std::vector<std::string>{"loaded VORLAINE0", "bootup 2 found"})) << Joined();
    EXPECT_EQ(0, std::memcmp(game.bodyBuffer.data(), body.data(), kBodySize));
}

TEST_F(Interface, AFailedWriteFailsTheSaveAndTheOldSaveStillLoads)
{
    SaveNow();
    const std::vector<u8> old = flash.Get("VORLAINE0");
    body = SaveFixture::Pattern(kBodySize, 9);
    NANDTestFailCall(NANDCall::Write, 1, NAND_RESULT_HOST);
    game.answers = {CHOICE_OPTION2, CHOICE_OPTION1, CHOICE_OPTION1};
    SaveNow();
    EXPECT_EQ(game.log.back(), "failed 2 7") << Joined();
    EXPECT_EQ(flash.Get("VORLAINE0"), old);
    BootUp();
    EXPECT_EQ(game.log.back(), "bootup 0 found") << Joined();
    EXPECT_EQ(0, std::memcmp(game.bodyBuffer.data(), SaveFixture::Pattern(kBodySize, 2).data(), kBodySize));
}

// A save over a longer file of its name (damaged, or a larger save) is the
// new save alone: the writes never shorten a file, and a tail left behind
// would make every later load call the save damaged.
TEST_F(Interface, ASaveOverALongerFileIsLoadedBack)
{
    SaveNow();
    std::vector<u8> longer = flash.Get("VORLAINE0");
    longer.resize(longer.size() * 2 + 100, 0x5A);
    flash.Put("VORLAINE0", longer);
    body = SaveFixture::Pattern(kBodySize, 9);
    game.answers = {CHOICE_OPTION2}; // overwrite it
    SaveNow();
    EXPECT_EQ(game.log.back(), "saved VORLAINE0") << Joined();
    EXPECT_EQ(flash.Get("VORLAINE0"), SaveFixture::Container(header, body));
    BootUp();
    EXPECT_EQ(game.log.back(), "bootup 0 found") << Joined();
    EXPECT_EQ(0, std::memcmp(game.bodyBuffer.data(), body.data(), kBodySize));
}

// quirk: with autosave on, the save's questions (ready, overwrite) are
// answered unseen, the overwrite with yes; the warning still shows.
TEST_F(Interface, WithAutosaveOnTheSaveAsksNothing)
{
    SaveNow();
    game.log.clear();
    ASSERT_TRUE(iface->SetAutosave(AUTOSAVE_ENABLE, 0, nullptr, name, REV_FLASHMEMORY_PORT));
    Run();
    EXPECT_EQ(game.log, (std::vector<std::string>{"autosave 0 1"}));
    body = SaveFixture::Pattern(kBodySize, 4);
    SaveNow();
    EXPECT_EQ(game.log, (std::vector<std::string>{"show delay", "saved VORLAINE0"}));
    EXPECT_EQ(flash.Get("VORLAINE0"), SaveFixture::Container(header, body));

    game.log.clear();
    ASSERT_TRUE(iface->SetAutosave(AUTOSAVE_DISABLE, 0, nullptr, name, REV_FLASHMEMORY_PORT));
    EXPECT_EQ(game.log, (std::vector<std::string>{"autosave 0 0"}));
    EXPECT_TRUE(iface->mImpl->GetTaskManager()->IsIdle());
}

TEST_F(Interface, ADeleteConfirmedMovesTheSaveAside)
{
    SaveNow();
    game.log.clear();
    game.answers = {CHOICE_OPTION2};
    ASSERT_TRUE(iface->Delete(name, u"Profile"));
    Run();
    EXPECT_EQ(game.log.back(), "deleted VORLAINE0") << Joined();
    EXPECT_FALSE(flash.Has("VORLAINE0"));
}

} // namespace

namespace
{

TEST_F(Interface, ASaveWithoutAUserHeaderWritesTheContainerHeaderThenTheBody)
{
    saveInfo.mHeaderSize = 0;
    game.log.clear();
    ASSERT_TRUE(iface->Save(name, nullptr, reinterpret_cast<char*>(body.data()), &saveInfo, nullptr));
    Run();
    EXPECT_EQ(game.log.back(), "saved VORLAINE0");
    EXPECT_EQ(flash.Get("VORLAINE0"), SaveFixture::Container({}, body));
}

TEST_F(Interface, AHeaderNamingAnotherFileLengthIsDamagedAndTheUserPartsStayUnread)
{
    std::vector<u8> file = SaveFixture::Container(header, body);
    SaveFixture::PutBE32(file, 12, 16384); // the header's file length; the file has two sectors
    SaveFixture::Resign(file);
    flash.Put("VORLAINE0", file);
    BootUp();
    EXPECT_EQ(std::count(game.log.begin(), game.log.end(), "ready 56 24576"), 0) << Joined();
    EXPECT_NE(std::find(game.log.begin(), game.log.end(), "failed 2 8"), game.log.end()) << Joined();
    EXPECT_EQ(std::count(game.headerBuffer.begin(), game.headerBuffer.end(), 0),
              static_cast<long>(kHeaderSize));
}

} // namespace

namespace
{

// A load whose read fails on the storage: the player picks retry, the game
// hears Retry and the same load runs again at once.
TEST_F(Interface, ALoadTheLibraryRetriesRunsAgain)
{
    SaveNow();
    BootUp();                                              // the save description
    NANDTestFailCall(NANDCall::Read, 2, NAND_RESULT_HOST); // the second sector
    game.log.clear();
    std::fill(game.bodyBuffer.begin(), game.bodyBuffer.end(), 0);
    ASSERT_TRUE(
        iface->Load(name, game.headerBuffer.data(), game.bodyBuffer.data(), u"Profile", nullptr, nullptr));
    Run();
    ASSERT_GE(game.log.size(), 2u) << Joined();
    EXPECT_NE(std::find(game.log.begin(), game.log.end(), "retry 7"), game.log.end()) << Joined();
    EXPECT_EQ(game.log.back(), "loaded VORLAINE0") << Joined();
    EXPECT_EQ(0, std::memcmp(game.bodyBuffer.data(), body.data(), kBodySize));
}

} // namespace

namespace
{

// The load's search opens and measures the file. When the storage cannot
// answer, the load ends with that failure; when the search misses the file
// (the mount failing, or the probe finding no file), the file is held to the
// length its open measured and a good save loads. Before, the save went on as
// a file of length 0, failed the header test and was shown as corrupt data
// with its delete offered, which the player's yes carried out.
TEST_F(Interface, ALoadWhoseSearchFailsOrMissesTheFileNeverOffersTheSavesDelete)
{
    static const struct
    {
        NANDCall call;
        s32 fault;
        const char* last;
    } rows[] = {{NANDCall::Open, NAND_RESULT_HOST, "failed 1 7"},
                {NANDCall::GetLength, NAND_RESULT_HOST, "failed 1 7"},
                {NANDCall::GetLength, NAND_RESULT_CORRUPT, "failed 1 5"},
                {NANDCall::GetLength, NAND_RESULT_NO_STORAGE, "failed 1 1"},
                {NANDCall::Open, NAND_RESULT_NO_FILE, "loaded VORLAINE0"},
                {NANDCall::GetAvailableArea, NAND_RESULT_HOST, "loaded VORLAINE0"}};
    SaveNow();
    BootUp(); // the save description
    for (const auto& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(row.call) << " " << row.fault);
        for (const bool faulty : {true, false})
        {
            if (faulty)
                NANDTestFailCall(row.call, 1, row.fault);
            game.log.clear();
            // Go on past the ready question, then delete and confirm whatever is offered.
            game.answers = {CHOICE_OPTION1, CHOICE_OPTION2, CHOICE_OPTION2, CHOICE_OPTION1};
            std::fill(game.bodyBuffer.begin(), game.bodyBuffer.end(), 0);
            ASSERT_TRUE(iface->Load(name, game.headerBuffer.data(), game.bodyBuffer.data(), u"Profile",
                                    nullptr, nullptr));
            Run();
            const std::string last = faulty ? row.last : "loaded VORLAINE0";
            EXPECT_EQ(game.log.back(), last) << Joined();
            if (last == "loaded VORLAINE0")
            {
                EXPECT_EQ(0, std::memcmp(game.bodyBuffer.data(), body.data(), kBodySize));
            }
            EXPECT_EQ(flash.Get("VORLAINE0"), SaveFixture::Container(header, body));
        }
    }
}

// A good container padded or cut to another length is damaged whether or not
// the load's search saw the file: the header is held to the length the open
// measured. Before, a search that missed the file left the header's own
// length standing, and the padded file loaded as good while the cut ones
// showed as a storage error.
TEST_F(Interface, APaddedOrCutSaveIsDamagedEvenWhenTheSearchMissedIt)
{
    SaveNow();
    BootUp(); // the save description
    const std::vector<u8> good = SaveFixture::Container(header, body);
    std::vector<u8> padded = good;
    padded.resize(good.size() + 16384, 0);
    const std::vector<u8> shapes[] = {padded, std::vector<u8>(good.begin(), good.begin() + 16384),
                                      std::vector<u8>(good.begin(), good.end() - 100)};
    for (const std::vector<u8>& shape : shapes)
    {
        for (const bool missed : {false, true})
        {
            SCOPED_TRACE(::testing::Message() << shape.size() << (missed ? " missed" : " seen"));
            flash.Put("VORLAINE0", shape);
            if (missed)
                NANDTestFailCall(NANDCall::Open, 1, NAND_RESULT_NO_FILE);
            game.log.clear();
            // Go on past the ready question, then delete and confirm whatever is offered.
            game.answers = {CHOICE_OPTION1, CHOICE_OPTION2, CHOICE_OPTION2, CHOICE_OPTION1};
            ASSERT_TRUE(iface->Load(name, game.headerBuffer.data(), game.bodyBuffer.data(), u"Profile",
                                    nullptr, nullptr));
            Run();
            EXPECT_EQ(game.log.back(), "failed 1 10") << Joined();
            EXPECT_FALSE(flash.Has("VORLAINE0")) << "the damaged file went at the player's word";
        }
    }
}

// The container is the one save format: a title description naming any other
// still saves (a format check once left such a save never ending).
TEST_F(Interface, ASaveGivenATitleDescriptionIsWritten)
{
    TitleInfo title;
    title.mDataFormat = static_cast<DataFormat>(3);
    game.log.clear();
    ASSERT_TRUE(iface->Save(name, reinterpret_cast<char*>(header.data()),
                            reinterpret_cast<char*>(body.data()), &saveInfo, &title));
    Run();
    EXPECT_EQ(game.log.back(), "saved VORLAINE0");
    EXPECT_EQ(flash.Get("VORLAINE0"), SaveFixture::Container(header, body));
}

// An all-zero header and body: the file's prefix, container header and length,
// and the library's named blocks.
TEST_F(Interface, AZeroSaveHasTheKnownFileBytes)
{
    header.assign(kHeaderSize, 0);
    body.assign(kBodySize, 0);
    SaveNow();
    const std::vector<u8> file = flash.Get("VORLAINE0");
    ASSERT_EQ(file.size(), 32768u);
    const u8 expected[36] = {0x00, 0x00, 0x60, 0x5c, 0x00, 0x00, 0x60, 0x54, 0x4d, 0x43, 0x30, 0x32,
                             0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x38, 0x00, 0x00, 0x60, 0x00,
                             0x0d, 0xf0, 0xd4, 0x33, 0xaf, 0x39, 0xa4, 0x93, 0xd1, 0xa2, 0x8b, 0x98};
    EXPECT_EQ(std::vector<u8>(file.begin(), file.begin() + 36), std::vector<u8>(expected, expected + 36));
    std::vector<std::string> names;
    for (const char* n : allocator.Names())
        names.emplace_back(n != nullptr ? n : "");
    EXPECT_NE(std::find(names.begin(), names.end(), "Memcard I/O Buffer"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Nandbanner"), names.end());
}

} // namespace
