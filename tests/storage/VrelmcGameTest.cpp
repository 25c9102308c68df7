// The game's memory-card interface over the save library on the test flash:
// the library's task passes run on the test's thread (the main thread's yield),
// the clock is stepped, the texts come from a table.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "input/ConsoleResetButton.h"
#include "platform/os/OSReset.h"
#include "platform/os/OSTime.h"
#include "storage/Icon.h"
#include "storage/VrelmcGame.h"
#include "storage/lib/cmn/McTaskManager.h"
#include "storage/lib/cmn/MemcardInterfaceImpl.h"
#include "tests/platform/os/SteppedClock.h"
#include "tests/storage/ManualGame.h"
#include "tests/storage/StorageHeap.h"
#include "tests/storage/lib/CoreFixture.h"

namespace
{

using namespace VrelmcIface;
using KESTRA::MEMCARD::GameInterfaceREV;
using KESTRA::MEMCARD::TRCMessages;

// Stands in for the chapter service. The 3 ends up in the saved file: the round-trip test finds it
// in byte 87, the low byte of the four-byte chapter at 84.
int StandardGameChapter()
{
    return 3;
}

// The game's interface with the test thread services put in (slot 29).
class TestGame final : public ManualGame
{
public:
    // The line is printed only on request. The power-button test matches it on stderr to prove
    // that the save ended before the shutdown began.
    void SaveDone(const char* entryName) override
    {
        if (reportSaveDone)
            std::fprintf(stderr, "save done\n");
        VrelmcGame::SaveDone(entryName);
    }
    // Recorded before the base class acts, so the calls list holds the order in which the
    // callbacks arrive. CardRemoved below does the same, and the storage tests compare the two.
    void Failed(TaskResult result, CardStatus status) override
    {
        calls.push_back("failed");
        VrelmcGame::Failed(result, status);
    }
    void CardRemoved() override
    {
        calls.push_back("removed");
        VrelmcGame::CardRemoved();
    }
    // Keeps the text as it was handed in, before the base class decides whether to show it. A null
    // text is kept as an empty string, since a string cannot be built from a null pointer.
    void ShowMessage(const char16_t* text, u32 numOptions, const char16_t** options) override
    {
        shown.emplace_back(text != nullptr ? text : u"");
        VrelmcGame::ShowMessage(text, numOptions, options);
    }
    // The base call ends the process, so the state of the record has to be printed first. The
    // death test at the end reads "open" from this line, which shows that leaving comes before
    // completion.
    void Platform_ExitToCardManager(BootupCheckResults results) override
    {
        std::fprintf(stderr, "boot-up record %s\n", m_TaskBootupCheck.m_bCompleted ? "completed" : "open");
        VrelmcGame::Platform_ExitToCardManager(results);
    }

    bool reportSaveDone = false;
    std::vector<std::string> calls; // Failed and CardRemoved, in order
    std::vector<std::u16string> shown;
};

// Init is left to the tests, because some have work to do before it, such as registering icons,
// and others shut the game down and start it again with the same params.
struct GameInterfaceTest : ::testing::Test
{
    GameInterfaceTest()
    {
        if (TestTexts::Table().empty())
            TestTexts::Arguments();
        // The services belong to the class and not to this game object, so they outlive the
        // fixture unless the destructor resets them. The first service is left null and only the
        // chapter is supplied.
        NStorage::VrelmcGame::SetServices({nullptr, &StandardGameChapter});
        game.manual = &manual;
        game.mutex = &mutex;
        game.SetLibraryHeap(&allocator);
        game.SetYield(&RunTaskPasses);
        params.pGameTitle = u"Title";
        params.m_pIPLTitle = u"Banner title";
        params.m_pIPLComment = u"Banner comment";
        params.pTypeName = u"Profile";
        params.pContentName = u"Profile";
        params.m_pfnPlatformLocaleGetStrCallback = &TestTexts::Text;
    }
    ~GameInterfaceTest() override
    {
        // Shutdown comes first, while the allocator, the mutex and the manual thread still exist.
        // The allocator is then detached, and the last check counts its blocks: one still live at
        // that point was not given back by the game or the library.
        game.Shutdown();
        Vrelmc::SetMemAllocator(nullptr);
        NStorage::VrelmcGame::SetServices({});
        // The inhibit flag is static, so a test that ends with a save under way would otherwise
        // pass it on to the next test.
        ConsoleResetButton::InhibitReset(false);
        EXPECT_EQ(allocator.LiveBlocks(), 0u);
    }

    // Frames of 100 ms until the record completes; a question is answered on
    // the next frame with the next of the answers (option 1 when none is
    // left).
    void Run(const bool& completed, int frames = 3000)
    {
        // The flag is taken by reference to the live record, so each pass reads what the last
        // Update wrote. The default of 3000 frames is 300 seconds of stepped clock, not of real
        // time.
        for (int i = 0; i < frames && !completed; ++i)
            Frame();
        EXPECT_TRUE(completed) << "the request did not end";
        // Five more frames, 500 ms, pass after the record completes, so the checks that follow see
        // the game after further updates and not in the very frame of completion. They also run
        // after a timeout, as the expectation above does not stop the test.
        for (int i = 0; i < 5; ++i)
            Frame();
    }
    // The answer is given before the clock moves and before Update. A question raised in one
    // Update is therefore visible to the test for the rest of that frame and answered at the start
    // of the next.
    void Frame()
    {
        if (game.m_TRCMessages.m_bWaitingForResponse)
        {
            MessageChoices choice = CHOICE_OPTION1;
            if (!answers.empty())
            {
                // Answers are used up in order. One that no question takes stays queued and goes
                // to the next question, whichever request raises it.
                choice = answers.front();
                answers.erase(answers.begin());
            }
            game.SelectOption(choice);
        }
        OSAdvanceClock(OSMillisecondsToTicks(100));
        game.Update();
    }
    // Request and wait in one step. The wait works for a repeated check only if the request clears
    // the completed flag of the earlier one; otherwise Run would stop waiting at once.
    void BootUp()
    {
        game.TASK_BootupCheck();
        Run(game.m_TaskBootupCheck.m_bCompleted);
    }
    // Over an existing save the player says yes to overwriting it.
    void Save()
    {
        // Assigned and not appended, so leftovers of an earlier request cannot answer the
        // overwrite question. Without a file nothing is queued here, and a question would get
        // option 1.
        if (flash.Has("VORLAINE0"))
            answers = {CHOICE_OPTION2};
        game.TASK_Save();
        Run(game.m_TaskSave.m_bCompleted);
    }
    // The game's own buffer: a save writes from it and a load fills it. Tests clear it before a
    // load, so that bytes left from the save cannot pass for loaded ones.
    char* Body() { return game.m_TaskParams.m_pFileBody; }

    // Members are destroyed in reverse order. The game holds pointers to the allocator, the mutex
    // and the manual thread, so it has to be declared after them.
    SteppedClock clock;
    TestFlash flash;
    SaveFixture::TestAllocator allocator;
    SharedMutex mutex;
    ManualThread manual;
    TestGame game;
    KESTRA::MEMCARD::SInitParams params;
    std::vector<MessageChoices> answers;
};

TEST_F(GameInterfaceTest, SavesTheProfileAndTheNextBootUpCheckLoadsIt)
{
    StorageHeap heap;
    KESTRA::MEMCARD::Icon icons(&heap);
    std::vector<std::vector<u8>> frames(8, std::vector<u8>(KESTRA::MEMCARD::kIconFrameBytes, 7));
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(icons.RegisterAsset(("icon" + std::to_string(i + 1) + ".ico").c_str(), frames[i].data(),
                                        KESTRA::MEMCARD::kIconFrameBytes));
    game.Init(params);
    ASSERT_NE(game.m_Memcard, nullptr);

    BootUp();
    EXPECT_FALSE(game.m_TaskBootupCheck.WasEntryFound()) << "an empty folder holds no save";
    EXPECT_EQ(std::u16string(game.m_TaskParams.m_ContentName), u"@@@SaveGame@@@")
        << "without texts, the content text a later delete passes is the load's";
    EXPECT_EQ(game.m_TaskBootupCheck.m_CompletedStatus, STATUS_ENTRY_NOT_FOUND);

    // Neighbouring bytes differ, so data stored a byte off would show. The values wrap at 256:
    // index 36 gives 253, index 37 gives 260, stored as 4. As 7 is odd, the pattern repeats after
    // 256 bytes.
    for (u32 i = 0; i < NStorage::VrelmcGame::kBodyBytes; ++i)
        Body()[i] = static_cast<char>(i * 7 + 1);
    const std::vector<char> saved(Body(), Body() + NStorage::VrelmcGame::kBodyBytes);
    Save();
    EXPECT_EQ(game.m_TaskSave.m_Result, RESULT_SUCCESS);
    EXPECT_FALSE(ConsoleResetButton::ms_bInhibitReset.load()) << "released once the save is done";

    // The layout behind the offsets below: the header image starts at 36 and is 56 bytes long, so
    // the body starts at 92. Multi-byte numbers are big-endian, hence the + 3 to reach the low
    // byte of a four-byte field.
    const std::vector<u8> file = flash.Get("VORLAINE0");
    ASSERT_EQ(file.size(), 32768u);
    EXPECT_EQ(file[36 + 3], 1u) << "the header's version";
    EXPECT_EQ(file[84 + 3], 3u) << "the chapter: a standard game";
    // Bytes 41 to 43 of the header. Joined with OR, they fail the check together if one of them is
    // not zero.
    EXPECT_EQ(file[77] | file[78] | file[79], 0);
    EXPECT_EQ(0, std::memcmp(file.data() + 36, game.HeaderImage(), NStorage::SProfileHeader::kBytes));
    EXPECT_EQ(0, std::memcmp(file.data() + 92, saved.data(), saved.size()));
    // 61,600 less 24,736 leaves 36,864 bytes, which is 4,608 for each of the eight frames
    // registered at the start of the test.
    EXPECT_EQ(flash.Get("banner.bin").size(), 61600u) << "24,736 bytes and eight frames";
    // The star is a plain character of the name and no wildcard: VORLAINE0 exists at this point,
    // so a pattern would match it.
    EXPECT_FALSE(flash.Has("VORLAINE*"));

    std::memset(Body(), 0, NStorage::VrelmcGame::kBodyBytes);
    BootUp();
    // The boot-up check also loads what it finds. The load record is completed and the body filled
    // without a load request from the test.
    EXPECT_TRUE(game.m_TaskBootupCheck.WasEntryFound());
    EXPECT_FALSE(game.m_TaskBootupCheck.IsLoadDataCorrupted());
    EXPECT_TRUE(game.m_TaskLoad.m_bCompleted);
    EXPECT_EQ(game.m_TaskLoad.m_Result, RESULT_SUCCESS);
    EXPECT_EQ(0, std::memcmp(Body(), saved.data(), saved.size()));
}

TEST_F(GameInterfaceTest, ADamagedSaveIsReportedAndKept)
{
    game.Init(params);
    BootUp();
    Save();
    std::vector<u8> file = flash.Get("VORLAINE0");
    // One flipped bit in byte 100 of the body, far from the header. XOR with a non-zero mask is
    // sure to change the byte, whatever the save put there.
    file[92 + 100] ^= 0x40;
    flash.Put("VORLAINE0", file);

    BootUp();
    EXPECT_EQ(game.m_TaskBootupCheck.m_CompletedStatus, STATUS_ENTRY_CORRUPTED);
    EXPECT_TRUE(game.m_TaskBootupCheck.IsLoadDataCorrupted());
    // A damaged entry still counts as found. Code that wants usable data has to ask
    // IsLoadDataCorrupted as well.
    EXPECT_TRUE(game.m_TaskBootupCheck.WasEntryFound());
    EXPECT_EQ(flash.Get("VORLAINE0"), file) << "the file stays in place";
}

TEST_F(GameInterfaceTest, AFailedWriteFailsTheSaveAndTheOldOneStillLoads)
{
    game.Init(params);
    BootUp();
    // The two fill values tell the saves apart: 0x11 is the old one and 0x22 the one whose write
    // fails. The buffer is zeroed before the load, so a 0x11 at both ends can only come from the
    // file.
    std::memset(Body(), 0x11, NStorage::VrelmcGame::kBodyBytes);
    Save();
    // The fault goes into the environment before the flash is restarted, and is taken out before
    // the second restart below, so the boot-up check runs on storage without it.
    setenv("TENURA_FLASH_FAULT", "write-fail@20000", 1);
    flash.Restart();
    std::memset(Body(), 0x22, NStorage::VrelmcGame::kBodyBytes);
    Save();
    EXPECT_NE(game.m_TaskSave.m_Result, RESULT_SUCCESS);
    EXPECT_EQ(game.m_Card.m_Status, STATUS_CARD_ERROR) << "the write was tried";
    unsetenv("TENURA_FLASH_FAULT");
    flash.Restart();

    std::memset(Body(), 0, NStorage::VrelmcGame::kBodyBytes);
    BootUp();
    EXPECT_TRUE(game.m_TaskBootupCheck.WasEntryFound());
    EXPECT_EQ(Body()[0], 0x11);
    EXPECT_EQ(Body()[NStorage::VrelmcGame::kBodyBytes - 1], 0x11);
}

// The power goes after each flash operation of a save: the next start's boot-up
// check loads the old save or the new one, never damaged data.
TEST_F(GameInterfaceTest, APowerCutDuringASaveLeavesTheOldOrTheNewSave)
{
    game.Init(params);
    BootUp();
    std::memset(Body(), 0x11, NStorage::VrelmcGame::kBodyBytes);
    Save();
    const std::vector<u8> oldFile = flash.Get("VORLAINE0");
    // A complete save over the old file is run first to count its flash operations. That count
    // sets how many cut points the loop goes through.
    const u64 before = flash.Sim().Operations();
    std::memset(Body(), 0x22, NStorage::VrelmcGame::kBodyBytes);
    Save();
    const u64 operations = flash.Sim().Operations() - before;
    ASSERT_EQ(game.m_TaskSave.m_Result, RESULT_SUCCESS);
    ASSERT_GT(operations, 4u);

    bool sawNew = false;
    // Both ends are included: with k at 0 the power goes before the first operation, and with k
    // equal to the count the whole save gets through.
    for (u64 k = 0; k <= operations; ++k)
    {
        game.Shutdown();
        // Each round starts from the same old file, whatever the round before left behind.
        flash.Put("VORLAINE0", oldFile);
        game.Init(params);
        std::memset(Body(), 0x22, NStorage::VrelmcGame::kBodyBytes);
        // Armed after the old file is back and Init has run, so the cut falls into the save and
        // not into the preparation.
        flash.Sim().CutAfterOperations(k);
        answers = {CHOICE_OPTION2};
        game.TASK_Save();
        // Run is not used here, because it expects the request to complete, and a save whose power
        // was cut may not. After 300 frames the loop gives up and the restart decides what was
        // kept.
        for (int i = 0; i < 300 && !game.m_TaskSave.m_bCompleted; ++i)
            Frame();
        game.Shutdown();
        flash.Reboot();

        game.Init(params);
        std::memset(Body(), 0, NStorage::VrelmcGame::kBodyBytes);
        BootUp();
        ASSERT_TRUE(game.m_TaskBootupCheck.WasEntryFound()) << "cut after operation " << k;
        ASSERT_FALSE(game.m_TaskBootupCheck.IsLoadDataCorrupted()) << "cut after operation " << k;
        const char first = Body()[0];
        ASSERT_TRUE(first == 0x11 || first == 0x22) << "cut after operation " << k;
        // The first and last bytes have to agree; a file put together from both saves would start
        // with one value and end with the other.
        ASSERT_EQ(Body()[NStorage::VrelmcGame::kBodyBytes - 1], first) << "cut after operation " << k;
        // Once a cut after k operations leaves the new save, every later cut must too. If k = 9
        // gave 0x22 and k = 10 gave 0x11, this would fail.
        ASSERT_FALSE(sawNew && first != 0x22) << "a durable save stays: operation " << k;
        sawNew = sawNew || first == 0x22;
    }
    // Without this the loop would also pass if no round ever kept the new save.
    EXPECT_TRUE(sawNew);
}

// The power button pressed while a save is written acts once the save is done.
TEST_F(GameInterfaceTest, ThePowerButtonDuringASaveActsAfterIt)
{
    // In this style the child process runs the test again from its start, so Init and BootUp
    // happen there as well and not only in the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    game.Init(params);
    BootUp();
    // Runs in the child. CheckResetStatus has to end the process with code 0 from inside the loop;
    // if it does not within 3000 frames, code 9 makes the test fail.
    const auto run = [this]
    {
        ConsoleResetButton::Init();
        game.reportSaveDone = true;
        game.TASK_Save();
        bool pressed = false;
        for (int i = 0; i < 3000; ++i)
        {
            Frame();
            // Pressed once the save warning is up: the file is being written.
            if (!pressed && !game.m_Memcard->mImpl->IsResettable())
            {
                OSPressPowerButton();
                pressed = true;
            }
            ConsoleResetButton::CheckResetStatus();
        }
        std::_Exit(9);
    };
    // The pattern fixes the order: the save's line first, then any number of other lines, then the
    // shutdown. A shutdown in the middle of the save would lack the first line.
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0),
                "save done\n(.*\n)*CheckResetStatus - Starting to shutdown");
}

// The refused requests finish inside the call, with no frame run in between. Each writes to its
// own record, so the open boot-up record is untouched and still ends with its own status.
TEST_F(GameInterfaceTest, ARequestWhileAnotherRunsCompletesItsOwnRecordAsFailed)
{
    game.Init(params);
    game.TASK_BootupCheck();
    ASSERT_FALSE(game.m_TaskBootupCheck.m_bCompleted);
    game.TASK_Save();
    EXPECT_TRUE(game.m_TaskSave.m_bCompleted);
    EXPECT_EQ(game.m_TaskSave.m_Result, RESULT_FAILED);
    game.TASK_Delete();
    EXPECT_TRUE(game.m_TaskDelete.m_bCompleted);
    EXPECT_EQ(game.m_TaskDelete.m_Result, RESULT_FAILED);
    Run(game.m_TaskBootupCheck.m_bCompleted);
    EXPECT_EQ(game.m_TaskBootupCheck.m_CompletedStatus, STATUS_ENTRY_NOT_FOUND) << "the running one goes on";
}

TEST_F(GameInterfaceTest, AutosaveAlreadyOnMakesNoRequest)
{
    game.Init(params);
    BootUp();
    game.SetAutosave(true);
    // The first request is still open after the call and needs frames. The second one below is
    // complete on return with the task manager idle, which is how the test tells that nothing was
    // queued.
    ASSERT_FALSE(game.m_TaskSetAutosave.m_bCompleted);
    Run(game.m_TaskSetAutosave.m_bCompleted);
    ASSERT_TRUE(game.m_TaskSetAutosave.m_bAutosaveEnabled);

    game.SetAutosave(true);
    EXPECT_TRUE(game.m_TaskSetAutosave.m_bCompleted);
    EXPECT_TRUE(game.m_Memcard->mImpl->GetTaskManager()->IsIdle());

    // With autosave on, a message without options is not shown.
    game.ShowMessage(u"Saving", 0, nullptr);
    EXPECT_EQ(game.m_TRCMessages.GetTRCMessage(), nullptr);
    const char16_t* options[] = {u"yes", u"no"};
    game.ShowMessage(u"Overwrite?", 2, options);
    EXPECT_EQ(Wide(game.m_TRCMessages.GetTRCMessage()), u"Overwrite?");
    // The question was raised by the test and belongs to no request, so the waiting flag is taken
    // back by hand.
    game.m_TRCMessages.m_bWaitingForResponse = false;
}

// The storage taken out while autosave is on, before a save or while its
// warning is up: the save's own callback first, then autosave off and the
// game told the storage went; the old save stays and loads once it is back.
TEST_F(GameInterfaceTest, StorageTakenOutWhileAutosaveIsOnEndsTheSaveThenTellsTheGame)
{
    for (const bool midSave : {false, true})
    {
        SCOPED_TRACE(midSave ? "taken out under the save warning" : "taken out before the save");
        game.Init(params);
        BootUp();
        std::memset(Body(), 0x11, NStorage::VrelmcGame::kBodyBytes);
        Save();
        const std::vector<u8> old = flash.Get("VORLAINE0");
        game.SetAutosave(true);
        Run(game.m_TaskSetAutosave.m_bCompleted);
        ASSERT_TRUE(game.m_TaskSetAutosave.m_bAutosaveEnabled);

        std::memset(Body(), 0x22, NStorage::VrelmcGame::kBodyBytes);
        game.calls.clear();
        if (!midSave)
            NANDTestRemoveStorage(true);
        game.TASK_Save();
        // Steps until the interface stops being resettable, which is the moment the save warning
        // is up. In the other round midSave is false and the loop does not run.
        for (int i = 0; midSave && i < 3000 && game.m_Memcard->mImpl->IsResettable(); ++i)
            Frame();
        if (midSave)
            NANDTestRemoveStorage(true);
        Run(game.m_TaskSave.m_bCompleted);
        EXPECT_NE(game.m_TaskSave.m_Result, RESULT_SUCCESS);
        // The same removal gives two statuses: a save that had begun sees the card change, while
        // one started without storage finds no card.
        EXPECT_EQ(game.m_Card.m_Status, midSave ? STATUS_CARD_CHANGED : STATUS_NO_CARD);
        EXPECT_EQ(game.calls, (std::vector<std::string>{"failed", "removed"}));
        EXPECT_TRUE(game.m_CardRemoved.m_bWasCardRemoved);
        EXPECT_FALSE(game.m_TaskSetAutosave.m_bAutosaveEnabled);
        EXPECT_FALSE(game.m_Memcard->mImpl->mAutosaveEnabled);

        NANDTestRemoveStorage(false);
        EXPECT_EQ(flash.Get("VORLAINE0"), old);
        std::memset(Body(), 0, NStorage::VrelmcGame::kBodyBytes);
        BootUp();
        EXPECT_EQ(Body()[0], 0x11) << "the old save loads";
        game.Shutdown();
        // Cleared by hand, so that the second round's check of this flag cannot pass on the value
        // left by the first.
        game.m_CardRemoved.m_bWasCardRemoved = false;
        flash.Restart();
    }
}

// A boot-up check with the storage taken out ends: its start-of-game check
// stops at the missing storage, the search cannot list it, and the load step
// ends with that: the game goes on without a save, told the storage is gone.
TEST_F(GameInterfaceTest, ABootUpCheckWithTheStorageTakenOutEnds)
{
    game.Init(params);
    NANDTestRemoveStorage(true);
    game.TASK_BootupCheck();
    // A limit of 100 frames, 10 seconds of stepped time, in place of Run's 3000: without storage
    // the check has to end soon, not merely at some point.
    for (int i = 0; i < 100 && !game.m_TaskBootupCheck.m_bCompleted; ++i)
        Frame();
    NANDTestRemoveStorage(false);
    EXPECT_TRUE(game.m_TaskBootupCheck.m_bCompleted);
    EXPECT_EQ(game.m_TaskBootupCheck.m_CompletedStatus, STATUS_NO_CARD);
    EXPECT_FALSE(game.m_TaskBootupCheck.WasEntryFound());
}

// The storage failing at one reading of a listing during a boot-up check over
// a save: the start-of-game check's own listing starts it over, the search's
// and the load's end the check with the storage's failure. Never "no save",
// never damaged data, and the save stays as it was.
TEST_F(GameInterfaceTest, ABootUpCheckWhoseListingFailsSaysSoAndKeepsTheSave)
{
    game.Init(params);
    BootUp();
    std::memset(Body(), 0x11, NStorage::VrelmcGame::kBodyBytes);
    Save();
    const std::vector<u8> saved = flash.Get("VORLAINE0");
    // The readings of the boot-up check, in order: the start-of-game check's
    // count and names, the search's, then the load's own.
    struct Row
    {
        const char* what;
        // Counted from 1 over the directory readings after the fault is set: 1 and 2 belong to the
        // start-of-game check, 3 and 4 to the search, 5 and 6 to the load.
        u32 nth;
        s32 fault;
        // The kind of fault decides the status: corrupt gives damaged, a host failure gives an
        // error, and no storage gives no card. The first row ends OK because that check starts
        // over and its next reading succeeds.
        CardStatus status;
    } rows[] = {
        {"the start-of-game check's count", 1, NAND_RESULT_CORRUPT, STATUS_OK},
        {"the search's count", 3, NAND_RESULT_CORRUPT, STATUS_CARD_DAMAGED},
        {"the search's names", 4, NAND_RESULT_CORRUPT, STATUS_CARD_DAMAGED},
        {"the search's names, a host failure", 4, NAND_RESULT_HOST, STATUS_CARD_ERROR},
        {"the search's count, the storage out", 3, NAND_RESULT_NO_STORAGE, STATUS_NO_CARD},
        {"the load's count", 5, NAND_RESULT_CORRUPT, STATUS_CARD_DAMAGED},
        {"the load's names", 6, NAND_RESULT_HOST, STATUS_CARD_ERROR},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        std::memset(Body(), 0, NStorage::VrelmcGame::kBodyBytes);
        // Set directly before the check, so that the count of readings starts with it.
        NANDTestFailCall(NANDCall::ReadDir, row.nth, row.fault);
        BootUp();
        EXPECT_EQ(game.m_TaskBootupCheck.m_CompletedStatus, row.status);
        EXPECT_FALSE(game.m_TaskBootupCheck.IsLoadDataCorrupted());
        EXPECT_EQ(game.m_TaskBootupCheck.WasEntryFound(), row.status == STATUS_OK);
        EXPECT_EQ(Body()[0], row.status == STATUS_OK ? 0x11 : 0) << "loaded only when listed";
        EXPECT_EQ(flash.Get("VORLAINE0"), saved);
    }
}

// The storage failing at a listing or at the space answer during a save: the
// save starts over, so the player is asked before the old save is replaced,
// as without the failure. Storage that cannot be read at all fails the save.
TEST_F(GameInterfaceTest, ASaveWhoseListingOrSpaceAnswerFailsIsTriedAgain)
{
    game.Init(params);
    BootUp();
    std::memset(Body(), 0x11, NStorage::VrelmcGame::kBodyBytes);
    Save();
    for (const NANDCall call : {NANDCall::ReadDir, NANDCall::Check})
    {
        SCOPED_TRACE(call == NANDCall::ReadDir ? "the listing" : "the space answer");
        std::memset(Body(), 0x22, NStorage::VrelmcGame::kBodyBytes);
        // A new save is the one that asks for the space.
        if (call == NANDCall::Check)
            NANDDelete("VORLAINE0");
        NANDTestFailCall(call, 1, NAND_RESULT_CORRUPT);
        game.shown.clear();
        Save();
        EXPECT_EQ(game.m_TaskSave.m_Result, RESULT_SUCCESS);
        // The title, type and content names from the params are already filled in, while %4 is
        // still there as written. The search goes through all texts shown since the list was
        // cleared.
        const bool asked =
            std::find(game.shown.begin(), game.shown.end(), u"Title Profile Profile %4") != game.shown.end();
        EXPECT_EQ(asked, call == NANDCall::ReadDir) << "the overwrite question, over the old save only";
        std::memset(Body(), 0, NStorage::VrelmcGame::kBodyBytes);
        BootUp();
        EXPECT_EQ(Body()[0], 0x22);
    }

    setenv("TENURA_FLASH_FAULT", "damaged", 1);
    flash.Restart();
    game.calls.clear();
    game.TASK_Save();
    Run(game.m_TaskSave.m_bCompleted, 300);
    EXPECT_EQ(game.m_TaskSave.m_Result, RESULT_FAILED);
    EXPECT_EQ(game.m_Card.m_Status, STATUS_CARD_ERROR);
    // No "removed" entry: storage that is present but cannot be read fails the save without being
    // reported as taken out.
    EXPECT_EQ(game.calls, (std::vector<std::string>{"failed"}));
    unsetenv("TENURA_FLASH_FAULT");
    flash.Restart();
}

// A 10-byte file is shorter than the container header: damaged. Three entries
// are kept; their player blocks follow their sizes.
TEST_F(GameInterfaceTest, FoundEntriesKeepThreeWithTheirBlocksAndState)
{
    game.Init(params);
    // All files hold nothing but ones, and the long ones still count as good, so the search judges
    // by size and not by content. The block counts expected below fit blocks of 131,072 bytes
    // rounded up: 32,768 and 10 give 1, 147,456 gives 2.
    flash.Put("VORLAINE0", std::vector<u8>(32768, 1));
    flash.Put("VORLAINE1", std::vector<u8>(147456, 1));
    flash.Put("VORLAINE2", std::vector<u8>(10, 1));
    flash.Put("VORLAINE3", std::vector<u8>(32768, 1));
    game.TASK_FindEntries();
    Run(game.m_TaskFindEnteries.m_bCompleted);
    const KESTRA::MEMCARD::TaskFindEntries& find = game.m_TaskFindEnteries;
    EXPECT_EQ(find.m_Result, RESULT_SUCCESS);
    ASSERT_EQ(find.m_Count, 3);
    std::vector<std::string> rows;
    for (int i = 0; i < find.m_Count; ++i)
        rows.push_back(std::string(find.m_FoundEntryInfo[i]) + " " +
                       std::to_string(find.m_pEntryInfo[i]->mEntryBlocks) +
                       (find.m_bEntryFoundWasCorrupted[i] ? " damaged" : " good"));
    // Sorted so that the order of the kept rows does not matter. It does matter which one is
    // dropped: VORLAINE3, the fourth.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows,
              (std::vector<std::string>{"VORLAINE0 1 good", "VORLAINE1 2 good", "VORLAINE2 1 damaged"}));
}

TEST(GameInterface, FoundEntryIgnoresMissingEntriesAndAFourth)
{
    NStorage::VrelmcGame game;
    game.m_TaskFindEnteries.Init();
    // Five entries for three slots: "missing" is passed over without using one, so "c" lands in
    // slot 2 and "d" finds no room. The damaged "b" is kept and marked.
    char names[5][16] = {"a", "b", "missing", "c", "d"};
    const CardStatus statuses[5] = {STATUS_OK, STATUS_ENTRY_CORRUPTED, STATUS_ENTRY_NOT_FOUND, STATUS_OK,
                                    STATUS_OK};
    for (int i = 0; i < 5; ++i)
    {
        EntryInfo entry;
        entry.mName = names[i];
        entry.mStatus = statuses[i];
        game.FoundEntry(&entry);
    }
    const auto& find = game.m_TaskFindEnteries;
    ASSERT_EQ(find.m_Count, 3);
    EXPECT_STREQ(find.m_FoundEntryInfo[0], "a");
    EXPECT_STREQ(find.m_FoundEntryInfo[1], "b");
    EXPECT_STREQ(find.m_FoundEntryInfo[2], "c");
    EXPECT_TRUE(find.m_bEntryFoundWasCorrupted[1]);
    EXPECT_FALSE(find.m_bEntryFoundWasCorrupted[2]);
}

// The buffers handed out are 56 and 24,576 bytes: a file announcing more is
// cancelled with nothing handed out.
TEST(GameInterface, LoadReadyHandsOutItsBuffersOnlyForPartsThatFit)
{
    NStorage::VrelmcGame game;
    const struct
    {
        u32 header, body;
        Vrelmc::TaskStatus answer;
    } rows[] = {{56, 24576, Vrelmc::TASK_CONTINUE},
                {0, 100, Vrelmc::TASK_CONTINUE},
                {57, 24576, Vrelmc::TASK_CANCEL},
                {56, 24577, Vrelmc::TASK_CANCEL},
                {0, 100000, Vrelmc::TASK_CANCEL}};
    for (const auto& row : rows)
    {
        // Both start as null, so a cancelled load that leaves them alone is told apart from one
        // that hands out a buffer. The rows test each limit exactly and one byte above it; a
        // header of 0 bytes is accepted.
        char* header = nullptr;
        char* body = nullptr;
        EXPECT_EQ(game.LoadReady("VORLAINE0", row.header, row.body, header, body), row.answer)
            << row.header << " " << row.body;
        const bool given = row.answer == Vrelmc::TASK_CONTINUE;
        EXPECT_EQ(header, given ? game.m_TaskParams.m_pFileHeader : nullptr);
        EXPECT_EQ(body, given ? game.m_TaskParams.m_pFileBody : nullptr);
        EXPECT_FALSE(game.m_TaskLoad.m_bCompleted) << "the load is under way";
    }
}

TEST(GameInterface, WasEntryFoundFollowsTheStatus)
{
    const struct
    {
        CardStatus status;
        bool found;
    } rows[] = {{STATUS_OK, true},
                {STATUS_ENTRY_CORRUPTED, true},
                {STATUS_ENTRY_DELETED, false},
                {STATUS_ENTRY_NOT_FOUND, false},
                {STATUS_CARD_ERROR, false}};
    for (const auto& row : rows)
    {
        KESTRA::MEMCARD::TaskBootupCheck check;
        BootupCheckResults results;
        // Set to true for each row, so a false answer can only come from the status.
        results.mEntryFound = true;
        check.SetCompleted(row.status, results);
        EXPECT_EQ(check.WasEntryFound(), row.found) << row.status;
        EXPECT_EQ(check.IsLoadDataCorrupted(), row.status == STATUS_ENTRY_CORRUPTED) << row.status;
    }
}

TEST(GameInterface, TheResetIsHeldThroughASaveUnlessASafeMessageWaits)
{
    const struct
    {
        MemcardTask active;
        bool waiting;
        bool resettable;
        bool held;
    } rows[] = {
        {TASK_SAVE, false, false, true}, {TASK_SAVE, false, true, true},   {TASK_SAVE, true, false, true},
        {TASK_SAVE, true, true, false},  {TASK_LOAD, false, false, false}, {TASK_NONE, true, false, false},
    };
    // The reset is free during a save only when both flags are set: a message waits and the
    // interface is resettable. One of them alone still holds it, and with a load or no request
    // active it is not held.
    for (const auto& row : rows)
        EXPECT_EQ(GameInterfaceREV::ResetInhibited(row.active, row.waiting, row.resettable), row.held)
            << row.active << " " << row.waiting << " " << row.resettable;

    // Before the library exists the rule still applies to the active request.
    NStorage::VrelmcGame game;
    game.m_ActiveTask = TASK_SAVE;
    game.Update();
    EXPECT_EQ(game.m_ActiveTask, TASK_SAVE);
    EXPECT_TRUE(ConsoleResetButton::ms_bInhibitReset.load());
    game.m_ActiveTask = TASK_NONE;
    game.Update();
    EXPECT_FALSE(ConsoleResetButton::ms_bInhibitReset.load());
}

TEST(GameInterface, TheMessageStoreKeepsWhatFits)
{
    TRCMessages store;
    // The longest text that fits is 1023 characters, which leaves one place of 1024 for the
    // terminator. One character more empties the stored text and does not cut it short.
    const std::u16string fits(1023, u'x');
    const std::u16string tooLong(1024, u'x');
    store.Store(fits.c_str(), 0, nullptr);
    EXPECT_EQ(Wide(store.GetTRCMessage()), fits);
    store.Store(nullptr, 0, nullptr);
    EXPECT_EQ(Wide(store.GetTRCMessage()), fits) << "no text keeps the stored one";
    store.Store(tooLong.c_str(), 0, nullptr);
    EXPECT_EQ(store.GetTRCMessage(), nullptr);
    EXPECT_FALSE(store.m_bWaitingForResponse);

    const std::u16string option126(126, u'o');
    const std::u16string option127(127, u'o');
    // Five options meet the limits in two ways: the third is one character too long at 127, and
    // the fifth lies past the last slot. Both read back as null, yet the count stays 5, so a
    // caller has to check the text and not just the count.
    const char16_t* options[] = {u"first", option126.c_str(), option127.c_str(), u"fourth", u"fifth"};
    store.Store(u"Question", 5, options);
    EXPECT_EQ(store.m_nOptions, 5);
    EXPECT_EQ(Wide(store.GetMessageOption(0)), u"first");
    EXPECT_EQ(Wide(store.GetMessageOption(1)), option126);
    EXPECT_EQ(store.GetMessageOption(2), nullptr);
    EXPECT_EQ(Wide(store.GetMessageOption(3)), u"fourth");
    EXPECT_EQ(store.GetMessageOption(4), nullptr);
    EXPECT_TRUE(store.m_bWaitingForResponse);
    store.Store(u"Two", 2, options);
    EXPECT_EQ(store.GetMessageOption(3), nullptr) << "slots past the count emptied";

    // False drops the options and keeps the text; true drops the text as well. Neither form
    // answers the question, which is why the waiting flag stays set.
    store.Clear(false);
    EXPECT_EQ(Wide(store.GetTRCMessage()), u"Two");
    EXPECT_EQ(store.m_nOptions, 0);
    EXPECT_EQ(store.GetMessageOption(0), nullptr);
    EXPECT_TRUE(store.m_bWaitingForResponse) << "clearing leaves the waiting flag";
    store.Clear(true);
    EXPECT_EQ(store.GetTRCMessage(), nullptr);
}

TEST(GameInterfaceDeathTest, LeavingForTheSystemMenuComesBeforeTheRecordCompletes)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The record is prepared but not completed, and the word "open" in the output shows it was
    // still so when the process left. The exit codes, 5 here and 6 below, tell the two
    // destinations apart.
    EXPECT_EXIT(
        {
            TestGame game;
            game.m_TaskBootupCheck.Prepare();
            game.BootupCheckDone(STATUS_EXIT_TO_CARD_MANAGER, BootupCheckResults{});
        },
        ::testing::ExitedWithCode(5), "boot-up record open");
    // Asked for the menu screen before the boot-up check ended: the data
    // management screen.
    EXPECT_EXIT(
        {
            NStorage::VrelmcGame game;
            game.m_TaskBootupCheck.Prepare();
            game.ReturnToMenuScreen(RESULT_MENU_SCREEN, STATUS_OK);
        },
        ::testing::ExitedWithCode(6), "data management");
}

} // namespace
