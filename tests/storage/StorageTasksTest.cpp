// The storage commands, the task handler and the storage tasks over the save
// library on the test flash: the library's task passes run on the test's
// thread, the clock is stepped, the game is FakeStorageGame.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "input/ConsoleResetButton.h"
#include "platform/os/OSTime.h"
#include "storage/BootupTask.h"
#include "storage/Localisation.h"
#include "storage/PopupTRC.h"
#include "storage/ProfileSaveTask.h"
#include "storage/StorageEventHandler.h"
#include "storage/StorageSystem.h"
#include "storage/VrelmcGame.h"
#include "storage/lib/cmn/MemcardInterfaceImpl.h"
#include "tests/platform/os/SteppedClock.h"
#include "tests/storage/FakeStorageGame.h"
#include "tests/storage/ManualGame.h"
#include "tests/storage/lib/CoreFixture.h"

namespace
{

using namespace VrelmcIface;
using StorageTasks::gEventHandler;
using StorageTasks::Task_SaveLoad;
using StorageTasks::TaskHandler;

using TestGame = ManualGame;

// Walks the queue from its head through m_pNext, so the names come out in the order the handler
// keeps them. Comparing the whole list checks order and length together; an empty vector means
// nothing is queued.
std::vector<std::string> QueuedTaskNames()
{
    std::vector<std::string> names;
    for (const TaskHandler::STaskItem* item = TaskHandler::GetSingleton()->GetHead(); item != nullptr;
         item = item->m_pNext)
        names.emplace_back(item->m_pState->GetTaskName());
    return names;
}

// Every test starts and ends with an empty queue and no sequence.
struct StorageQueue : ::testing::Test
{
    // The handler, the running flag and the reset inhibition are static state that outlives a
    // fixture object. Resetting on both sides keeps a test independent of what ran before it.
    StorageQueue() { Reset(); }
    ~StorageQueue() override { Reset(); }
    // Static and without arguments so that a test can also call it between the cases of a table.
    static void Reset()
    {
        (void)TaskHandler::GetSingleton()->Init();
        // Init destroys the queued tasks without calling their DeInit, as the TaskQueue test shows
        // with "C destroyed". A sequence cut off that way cannot put its flags back itself, so
        // they are cleared here by hand.
        Task_SaveLoad::sCurrentlyRunning = false;
        ConsoleResetButton::InhibitReset(false);
    }
};

using StorageCommands = StorageQueue;

TEST_F(StorageCommands, ACommandWordRunsTheFirstEntryItBegins)
{
    // Kept in a named string because the table below stores its c_str() pointer, which has to stay
    // valid until the loop is done.
    const std::string tooLong(300, 'S');
    // The word ends at the first space and matches an entry when the entry's name starts with it.
    // "Storage.AutoS" therefore finds the autosave entry, while "Storage.Createx" is longer than
    // the name and finds nothing. " Storage.Create" has an empty word before its space and gets
    // the first entry. Upper and lower case differ.
    const struct
    {
        const char* command;
        // What RunCommandString returns: whether an entry matched, not whether a task was queued.
        // "Storage.QuitGame" gives true and leaves the queue empty.
        bool ran;
        std::vector<std::string> queued;
    } cases[] = {
        {"Storage.Bootup", true, {"Task_Bootup"}},
        {"Storage.Create", true, {"Task_Create"}},
        {"Storage.Bootup with an argument", true, {"Task_Bootup"}},
        {"Storage.AutoS", true, {}}, // the autosave entry, with no activation pending
        {"Storage.QuitGame", true, {}},
        {"Storage.UserSignIn", true, {}},
        {"", true, {"Task_Bootup"}}, // an empty word begins every name: the first entry
        {" Storage.Create", true, {"Task_Bootup"}},
        {"Storage.Createx", false, {}},
        {"Storage.Unknown", false, {}},
        {"storage.create", false, {}},
        {tooLong.c_str(), false, {}},
        {nullptr, false, {}},
    };
    for (const auto& c : cases)
    {
        const char* name = c.command != nullptr ? c.command : "(null)";
        EXPECT_EQ(gEventHandler.RunCommandString(c.command), c.ran) << name;
        EXPECT_EQ(QueuedTaskNames(), c.queued) << name;
        // The expectation compares the whole queue, so a task left from this case would show up in
        // the next one's list.
        Reset();
    }
}

// A task that logs its calls and finishes on the pass its script says.
struct LoggedTask final : StorageTasks::ITask
{
    LoggedTask(std::string name, int finishOnPass, std::vector<std::string>& log)
        : m_Name(std::move(name)), m_FinishOn(finishOnPass), m_Log(log)
    {
    }
    ~LoggedTask() override { m_Log.push_back(m_Name + " destroyed"); }
    bool Init() override
    {
        m_Log.push_back(m_Name + " init");
        return true;
    }
    void DeInit() override { m_Log.push_back(m_Name + " deinit"); }
    bool Update() override
    {
        m_Log.push_back(m_Name + " update");
        // A task added from inside Update joins the list while the handler is walking it. The flag
        // drops first, so D is queued once even if this task is updated again.
        if (m_Spawn)
        {
            m_Spawn = false;
            (void)TaskHandler::GetSingleton()->AddTask(new LoggedTask("D", 1, m_Log));
        }
        // The count is raised before it is compared: 1 finishes on the first pass and 2 on the
        // second. 0 is never met, because the first value compared is already 1.
        return ++m_Passes == m_FinishOn;
    }
    bool HandleEvent(u32) override { return true; }

    std::string m_Name;
    int m_FinishOn;
    int m_Passes = 0;
    bool m_Spawn = false;
    // A reference, and the destructor still writes to it, so the vector has to outlive the task.
    std::vector<std::string>& m_Log;
};

using TaskQueue = StorageQueue;

TEST_F(TaskQueue, TasksRunSideBySideInTheOrderQueuedAndFinishedOnesGoInTheirPass)
{
    std::vector<std::string> log;
    TaskHandler* handler = TaskHandler::GetSingleton();
    (void)handler->AddTask(new LoggedTask("A", 2, log));
    // The pointer is kept just long enough to set m_Spawn. After AddTask the handler owns the task
    // and destroys it when it finishes, so the test neither deletes it nor uses it again.
    auto* b = new LoggedTask("B", 1, log);
    b->m_Spawn = true;
    (void)handler->AddTask(b);
    (void)handler->AddTask(new LoggedTask("C", 0, log)); // never finishes
    EXPECT_EQ(log, (std::vector<std::string>{"A init", "B init", "C init"})) << "Init at once";
    log.clear();

    handler->Update();
    // "D init" stands between B's update and B's deinit because AddTask runs Init at once, inside
    // B's Update. B is then removed in mid-walk, and C must still be reached. D sits at the tail,
    // is reached in the same pass and finishes there, its first count being 1.
    EXPECT_EQ(log, (std::vector<std::string>{"A update", "B update", "D init", "B deinit", "B destroyed",
                                             "C update", "D update", "D deinit", "D destroyed"}))
        << "a task queued during a pass is updated in it; the tasks after a finished one still are";
    log.clear();
    handler->Update();
    // A's second pass makes its count 2, which equals its script. It was the head of the list, so
    // C has to become the head with no predecessor.
    EXPECT_EQ(log, (std::vector<std::string>{"A update", "A deinit", "A destroyed", "C update"}));
    EXPECT_EQ(handler->GetTaskCount(), 1u);
    ASSERT_NE(handler->GetHead(), nullptr);
    EXPECT_EQ(handler->GetHead()->m_pPrev, nullptr) << "the head moved on";
    log.clear();
    (void)handler->Init();
    // Clearing the handler destroys C without a "C deinit" before it. Doing it here, while the log
    // still exists, also keeps the fixture's later Reset from destroying a task that writes to it.
    EXPECT_EQ(log, (std::vector<std::string>{"C destroyed"}));
}

// The storage module over a test interface, on the test flash.
struct StorageTasksTest : StorageQueue
{
    StorageTasksTest()
    {
        if (TestTexts::Table().empty())
            TestTexts::Arguments();
        // No text lookup is given, so library messages show the placeholder "VMC". The second
        // service returns 3, the chapter that the new-profile test finds again in the saved
        // header.
        NStorage::VrelmcGame::SetServices({nullptr, [] { return 3; }});
        game.manual = &manual;
        game.mutex = &mutex;
        game.SetLibraryHeap(&allocator);
        game.SetYield(&RunTaskPasses);
        system.UseVrelmcGame(&game);
    }
    // The queue is emptied here and not left to the base class, whose destructor runs after the
    // members are gone: a task dropped then would outlive the game and the host. Next the system
    // lets go of the game, the game shuts down, and last the library's allocator pointer is
    // cleared, since the allocator is a member too.
    ~StorageTasksTest() override
    {
        Reset();
        system.UseVrelmcGame(nullptr);
        game.Shutdown();
        Vrelmc::SetMemAllocator(nullptr);
        NStorage::VrelmcGame::SetServices({});
    }

    // One tick of 100 ms: the storage module, then the task handler.
    void Tick()
    {
        // The clock moves before either update, so both see the same new time. The module's update
        // comes before the task pass, which lets a task act in the same tick on what the module
        // has just done.
        OSAdvanceClock(OSMillisecondsToTicks(100));
        (void)system.SimUpdate(cTime());
        TaskHandler::GetSingleton()->Update();
    }
    // Ticks until the queue is empty; popups with one button are pressed, a
    // question gets the next of the answers.
    void RunQueue(int ticks = 3000)
    {
        // The limit ends the loop when a task never finishes: 3,000 ticks of 100 ms are 300
        // seconds of stepped time. The check after the loop then reports the tasks still queued.
        for (int i = 0; i < ticks && TaskHandler::GetSingleton()->GetTaskCount() > 0; ++i)
        {
            Tick();
            if (host.popupUp && !host.popups.empty())
            {
                const FakeStorageGame::Popup& popup = host.popups.back();
                // A question met after the answers have run out is not pressed. It stays up, the
                // tick limit is reached and the test fails, so a question the test did not foresee
                // cannot pass unnoticed. A popup without buttons is left alone as well.
                if (popup.hasButton0 && popup.hasButton1 && !answers.empty())
                {
                    const long answer = answers.front();
                    answers.erase(answers.begin());
                    host.Press(answer);
                }
                else if (popup.hasButton0 && !popup.hasButton1)
                    host.Press(0);
            }
        }
        EXPECT_EQ(TaskHandler::GetSingleton()->GetTaskCount(), 0u) << "the tasks did not end";
    }
    // Brings a test to the state after a finished boot. The single tick between the two commands
    // is enough for the interface to exist, so the boot-up task need not wait for it. On an empty
    // flash this normally leaves a new save behind.
    void Start()
    {
        ASSERT_TRUE(gEventHandler.RunCommandString("Storage.Create"));
        Tick();
        ASSERT_NE(game.m_Memcard, nullptr);
        ASSERT_TRUE(gEventHandler.RunCommandString("Storage.Bootup"));
        RunQueue();
    }
    // The profile image is the 64 bytes that follow the first 92 of the file. A file shorter than
    // 156 bytes gives an empty vector, so a test that is not sure of the save checks for that
    // before it indexes.
    std::vector<u8> SavedImage() const
    {
        const std::vector<u8> file = flash.Get("VORLAINE0");
        return file.size() >= 92 + 64 ? std::vector<u8>(file.begin() + 92, file.begin() + 92 + 64)
                                      : std::vector<u8>();
    }
    // Looks through the popups recorded so far, not just the one that is up. A test that asks
    // about a later phase has to clear host.popups first.
    bool Shown(const std::u16string& text) const
    {
        for (const FakeStorageGame::Popup& popup : host.popups)
            if (popup.message == text)
                return true;
        return false;
    }

    // The order of these members matters. They are destroyed from the bottom up, so the game goes
    // before the manual thread, the mutex and the allocator it was given pointers to.
    SteppedClock clock;
    TestFlash flash;
    SaveFixture::TestAllocator allocator;
    SharedMutex mutex;
    ManualThread manual;
    TestGame game;
    NStorage::System system;
    FakeStorageGame host;
    // Taken from the front by RunQueue, one for each two-button popup: 0 presses the first button,
    // 1 the second. One-button notices use none.
    std::vector<long> answers;
};

TEST_F(StorageTasksTest, TheCreateTaskWaitsForTheRegionsLanguagesAndASecondOneStaysIdle)
{
    host.languages = 0;
    ASSERT_TRUE(gEventHandler.RunCommandString("Storage.Create"));
    for (int i = 0; i < 5; ++i)
        Tick();
    EXPECT_EQ(game.m_Memcard, nullptr);
    host.languages = 2;
    Tick();
    EXPECT_NE(game.m_Memcard, nullptr) << "initialised in the first tick after the languages are known";
    EXPECT_EQ(TaskHandler::GetSingleton()->GetTaskCount(), 0u);

    // The interface exists by now. The first Create task left the queue in the tick that made it;
    // this one is still queued after five ticks.
    ASSERT_TRUE(gEventHandler.RunCommandString("Storage.Create"));
    for (int i = 0; i < 5; ++i)
        Tick();
    EXPECT_EQ(QueuedTaskNames(), (std::vector<std::string>{"Task_Create"}));
}

TEST_F(StorageTasksTest, ABootUpQueuedBeforeTheInterfaceIsReadyWaits)
{
    ASSERT_TRUE(gEventHandler.RunCommandString("Storage.Bootup"));
    for (int i = 0; i < 5; ++i)
        Tick();
    // The cast holds because the boot-up task is the one task queued, and so the head. It relies
    // on the task still waiting: had it ended, there would be no head to read.
    const auto* boot =
        static_cast<const StorageTasks::Task_Bootup*>(TaskHandler::GetSingleton()->GetHead()->m_pState);
    EXPECT_EQ(boot->m_State, StorageTasks::Task_Bootup::eState_BootupCheck);
    ASSERT_TRUE(gEventHandler.RunCommandString("Storage.Create"));
    // Create is queued behind the waiting boot-up task. Tasks run side by side, so the one in
    // front does not block it; once Create has made the interface, the boot-up check goes on and
    // both leave the queue.
    RunQueue();
    EXPECT_TRUE(flash.Has("VORLAINE0")) << "then the check ran and a new profile was saved";
}

TEST_F(StorageTasksTest, AnEmptyFlashGetsANewProfileAndTheNextBootLoadsIt)
{
    host.profile.assign(64, 1); // what the defaults replace
    Start();
    EXPECT_TRUE(Shown(u"VMC")) << "the library's save notice, without texts";
    ASSERT_TRUE(flash.Has("VORLAINE0"));
    const std::vector<u8> image = SavedImage();
    ASSERT_FALSE(image.empty());
    EXPECT_EQ(image[0], FakeStorageGame::kGoodImage) << "the profile at its defaults";
    const std::vector<u8> file = flash.Get("VORLAINE0");
    // The header's words are big-endian, so a small value sits in the fourth byte of its word: 36
    // + 3 for the version index and 84 + 3 for the chapter. The four bytes from 76 are joined with
    // OR, which gives 0 only if each of them is 0.
    EXPECT_EQ(file[36 + 3], 1u) << "the header's version index";
    EXPECT_EQ(file[84 + 3], 3u) << "the chapter";
    EXPECT_EQ(file[76] | file[77] | file[78] | file[79], 0) << "the damaged flag and padding";
    EXPECT_TRUE(host.stored);
    EXPECT_TRUE(host.profileAutosave);
    EXPECT_TRUE(game.m_TaskSetAutosave.m_bAutosaveEnabled) << "the library's autosave follows the option";
    EXPECT_EQ(host.pauses, 1);
    EXPECT_EQ(host.restores, 1);
    EXPECT_FALSE(host.iconShown);
    EXPECT_EQ(host.iconFades, 0) << "a new-profile save shows no icon";
    EXPECT_FALSE(Task_SaveLoad::sCurrentlyRunning);

    // The next start: the save is found and its image read into the profile.
    host.stored = false;
    // Zeroed so that the comparison after the second boot can hold only if the load has filled the
    // profile from the flash. The pause count is not reset: staying at 1 shows that no second
    // new-profile save ran.
    host.profile.assign(64, 0);
    host.profileAutosave = false;
    game.m_TaskSetAutosave.m_bAutosaveEnabled = false;
    ASSERT_TRUE(gEventHandler.RunCommandString("Storage.Bootup"));
    RunQueue();
    EXPECT_EQ(host.profile, image);
    EXPECT_TRUE(host.stored);
    EXPECT_EQ(host.pauses, 1) << "no new save";
}

TEST_F(StorageTasksTest, AnAutosaveShowsTheIconWhileItWritesAndSavesTheImageOfItsActivation)
{
    Start();
    host.profileAutosave = true;
    host.autoSave = true;
    host.profile.assign(64, FakeStorageGame::kGoodImage);
    host.profile[1] = 0x77;
    // Kept because the boot may already have shown popups; the autosave itself must add none.
    const size_t popups = host.popups.size();
    Task_SaveLoad::ActivateIfSaving(Task_SaveLoad::MODE_AUTO_SAVE);
    ASSERT_TRUE(Task_SaveLoad::sCurrentlyRunning);
    // No tick has run since the activation. Finding 0x77 in the file, not 0x11, therefore shows
    // that the image was copied when the save was activated and not when it was written.
    host.profile[1] = 0x11; // changed after the activation: not saved

    bool sawIcon = false;
    // Written out instead of calling RunQueue because the icon has to be looked at after each
    // tick. It also presses nothing, so a popup that needed an answer would hold the sequence.
    for (int i = 0; i < 3000 && TaskHandler::GetSingleton()->GetTaskCount() > 0; ++i)
    {
        Tick();
        if (host.iconShown)
        {
            sawIcon = true;
            EXPECT_TRUE(host.currentlySaving);
            EXPECT_FALSE(host.homeMenu) << "no HOME-button menu during the save";
        }
    }
    EXPECT_TRUE(sawIcon);
    EXPECT_FALSE(host.iconShown);
    EXPECT_EQ(host.iconFades, 1);
    EXPECT_FALSE(host.currentlySaving);
    EXPECT_TRUE(host.homeMenu);
    EXPECT_FALSE(ConsoleResetButton::ms_bInhibitReset.load());
    EXPECT_EQ(host.popups.size(), popups) << "the library answers its own confirmations";
    EXPECT_EQ(SavedImage()[1], 0x77);
}

TEST_F(StorageTasksTest, AnActivationWhileOneIsPendingIsDroppedAndOnlySavingProfilesAreSaved)
{
    Start();
    int calls = 0;
    // The lambda captures nothing and reaches the counter through the context pointer. Both
    // activations get the same callback, so a final count of 1 shows that the second was dropped
    // and neither run later nor answered.
    const Callback0 count([](void* context) { ++*static_cast<int*>(context); }, &calls);
    Task_SaveLoad::Activate(Task_SaveLoad::MODE_AUTO_SAVE, count);
    Task_SaveLoad::Activate(Task_SaveLoad::MODE_NEW_PROFILE, count);
    EXPECT_EQ(QueuedTaskNames(), (std::vector<std::string>{"Task_SaveLoad"}));
    // The dropped call must not touch the running sequence either: the mode is still the first
    // one's. Had the new-profile mode won, the pause count below would be 2.
    EXPECT_EQ(Task_SaveLoad::sMode, Task_SaveLoad::MODE_AUTO_SAVE);
    RunQueue();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(host.pauses, 1) << "only the boot's new profile paused the flow";

    // Both autosave options are switched on, so the missing save is what makes ActivateIfSaving
    // refuse. ActivateNoCB does not ask for a save, as the next test shows, but it does obey the
    // storage tasking switch.
    host.stored = false;
    host.profileAutosave = true;
    host.autoSave = true;
    Task_SaveLoad::ActivateIfSaving(Task_SaveLoad::MODE_AUTO_SAVE);
    EXPECT_FALSE(Task_SaveLoad::sCurrentlyRunning) << "the profile has no save";
    host.tasking = false;
    Task_SaveLoad::ActivateNoCB(Task_SaveLoad::MODE_AUTO_SAVE);
    EXPECT_FALSE(Task_SaveLoad::sCurrentlyRunning) << "storage tasking off";
}

TEST_F(StorageTasksTest, AnAutosaveOfAProfileWithoutASaveLeavesTheLibrarysAutosaveOff)
{
    host.playWithoutProfile = true; // the boot-up check writes nothing
    Start();
    ASSERT_FALSE(flash.Has("VORLAINE0"));
    Task_SaveLoad::ActivateNoCB(Task_SaveLoad::MODE_AUTO_SAVE);
    // Looks at the sequence halfway. The library's autosave task has completed by then, so the
    // flag being off is its result and not a request that has yet to run.
    for (int i = 0; i < 4; ++i)
        Tick();
    EXPECT_TRUE(game.m_TaskSetAutosave.m_bCompleted);
    EXPECT_FALSE(game.m_TaskSetAutosave.m_bAutosaveEnabled) << "not switched on before the save";
    RunQueue();
    EXPECT_TRUE(flash.Has("VORLAINE0"));
    EXPECT_TRUE(host.stored);
}

TEST_F(StorageTasksTest, AFullFlashSwitchesSavingOffWithoutAQuestion)
{
    // The fault is named in the environment and the flash restarted afterwards; the tests that set
    // a fault keep to this order.
    setenv("TENURA_FLASH_FAULT", "full", 1);
    flash.Restart();
    ASSERT_TRUE(gEventHandler.RunCommandString("Storage.Create"));
    Tick();
    // Set by hand, as if a save existed and autosave were on, so that both being false at the end
    // is the work of the failed save.
    host.stored = true;
    host.profileAutosave = true;
    Task_SaveLoad::ActivateNoCB(Task_SaveLoad::MODE_AUTO_SAVE);
    RunQueue();
    // Accepts the whole range of shortage results, which relies on those status values standing
    // next to each other in their enum.
    EXPECT_TRUE(game.m_Card.m_Status >= STATUS_INSUFFICIENT_SYS_BLOCK &&
                game.m_Card.m_Status <= STATUS_INSUFFICIENT_HOME_FILE)
        << game.m_Card.m_Status;
    EXPECT_FALSE(host.stored);
    EXPECT_FALSE(host.profileAutosave);
    EXPECT_FALSE(Shown(u"T_ALL_ContinueWithoutSaving"));
    EXPECT_FALSE(flash.Has("VORLAINE0"));
}

TEST_F(StorageTasksTest, ASaveThatFailsOtherwiseAsksAndTriesAgainUntilThePlayerGoesOnWithout)
{
    Start();
    // The fault comes after Start, so the boot saves normally and just the autosave meets it. It
    // stays in force during the retry: the first answer repeats a save that fails again, which
    // brings the second question.
    setenv("TENURA_FLASH_FAULT", "damaged", 1);
    flash.Restart();
    host.profileAutosave = true;
    host.autoSave = true;
    answers = {0, 1}; // no: try again; then yes: go on without saving
    Task_SaveLoad::ActivateNoCB(Task_SaveLoad::MODE_AUTO_SAVE);
    RunQueue();
    int questions = 0;
    for (const FakeStorageGame::Popup& popup : host.popups)
        if (popup.message == u"T_ALL_ContinueWithoutSaving")
        {
            ++questions;
            EXPECT_EQ(popup.button0, u"T_ALL_No");
            EXPECT_EQ(popup.button1, u"T_All_Yes");
        }
    EXPECT_EQ(questions, 2);
    EXPECT_FALSE(host.autoSave);
    EXPECT_TRUE(host.playWithoutProfile);
    EXPECT_FALSE(host.profileAutosave);
    EXPECT_FALSE(Task_SaveLoad::sCurrentlyRunning);
}

TEST_F(StorageTasksTest, ARefusedProfileImageIsReportedAndReplacedByANewProfile)
{
    Start();
    std::vector<u8> file = flash.Get("VORLAINE0");
    // A sound container whose image the profile refuses: written as a save.
    std::memset(game.m_TaskParams.m_pFileBody, 0x33, NStorage::VrelmcGame::kBodyBytes);
    answers = {1};
    game.SetAutosave(false);
    // Gives the library 5 seconds of stepped time to carry out the autosave switch before the save
    // is asked for.
    for (int i = 0; i < 50; ++i)
        Tick();
    game.TASK_Save();
    // The save is asked of the library directly, so no storage task is queued and RunQueue would
    // return at once. The loop waits for the library's own completed flag and answers its prompts
    // itself: the second option where there are several, otherwise the one there is.
    for (int i = 0; i < 3000 && !game.m_TaskSave.m_bCompleted; ++i)
    {
        Tick();
        if (game.m_TRCMessages.m_bWaitingForResponse)
            game.SelectOption(game.m_TRCMessages.m_nOptions > 1 ? CHOICE_OPTION2 : CHOICE_OPTION1);
    }
    ASSERT_EQ(game.m_TaskSave.m_Result, RESULT_SUCCESS);
    ASSERT_EQ(SavedImage()[0], 0x33);
    // Cleared so that the checks below count the second boot alone: its notice, and its one pause.
    host.popups.clear();
    host.pauses = 0;

    ASSERT_TRUE(gEventHandler.RunCommandString("Storage.Bootup"));
    RunQueue();
    const FakeStorageGame::Popup* notice = nullptr;
    for (const FakeStorageGame::Popup& popup : host.popups)
        if (popup.message == u"T_CONSOLE_SaveCorrupt")
            notice = &popup;
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->button0, u"LC_CONTINUE");
    EXPECT_FALSE(notice->hasButton1);
    EXPECT_EQ(host.pauses, 1) << "a new-profile sequence";
    EXPECT_EQ(SavedImage()[0], FakeStorageGame::kGoodImage) << "the new profile went over the refused one";
}

// The library asks what to do with a damaged save during the check: the task
// shows the question with its own answer; deleting (confirmed through the
// popup bridge) ends in a new save, going on leaves the save alone.
TEST_F(StorageTasksTest, ADamagedSaveIsDeletedAndSavedAgainOrLeftAsThePlayerAnswers)
{
    Start();
    std::vector<u8> file = flash.Get("VORLAINE0");
    file[92 + 1] ^= 0x40; // the body's checksum no longer holds
    // Puts the damaged file, the card status and the host's flags back before each round. Without
    // that, the second round would start from the first one's decision to play without a profile.
    const auto boot = [&](std::vector<long> given)
    {
        flash.Put("VORLAINE0", file);
        game.m_Card.m_Status = STATUS_OK; // as at a fresh start
        host.profile.assign(64, 9);
        host.stored = false;
        host.playWithoutProfile = false;
        host.popups.clear();
        answers = given;
        ASSERT_TRUE(gEventHandler.RunCommandString("Storage.Bootup"));
        RunQueue();
        // RunQueue stops once the queue is empty. These 200 ticks, 20 seconds, give late work time
        // to show itself, but they press no buttons, so questions have to be met within RunQueue.
        for (int i = 0; i < 200; ++i)
            Tick(); // a save/load sequence the check started
    };

    boot({0});
    EXPECT_TRUE(host.playWithoutProfile);
    EXPECT_FALSE(host.autoSave);
    EXPECT_EQ(flash.Get("VORLAINE0"), file) << "nothing written";

    // Two answers: the first chooses to delete, the second confirms it. The round above needs one,
    // because leaving the save alone has nothing to confirm.
    boot({1, 1});
    EXPECT_TRUE(host.stored);
    EXPECT_FALSE(host.playWithoutProfile);
    const std::vector<u8> image = SavedImage();
    ASSERT_FALSE(image.empty());
    EXPECT_EQ(image[0], FakeStorageGame::kGoodImage) << "the profile at its defaults";
    EXPECT_NE(flash.Get("VORLAINE0"), file);
}

// Notices acknowledged inside the popup call, as the program does, and the
// questions answered "delete": a damaged save is deleted and saved again, and
// a refused image's notice starts a new profile.
TEST_F(StorageTasksTest, NoticesAcknowledgedInsideThePopupCallEndTheCheck)
{
    // Set before Start, so the first boot goes this way too. The answer arrives while the caller
    // is still inside its popup call, so the caller cannot count on a later tick to receive it.
    host.noticesAtOnce = true;
    Start();
    // Given after Start, so the first boot cannot use them up.
    answers = {1, 1};
    std::vector<u8> file = flash.Get("VORLAINE0");
    ASSERT_FALSE(file.empty());
    file[92 + 1] ^= 0x40;
    flash.Put("VORLAINE0", file);
    game.m_Card.m_Status = STATUS_OK; // as at a fresh start
    host.stored = false;
    ASSERT_TRUE(gEventHandler.RunCommandString("Storage.Bootup"));
    RunQueue();
    for (int i = 0; i < 200; ++i)
        Tick();
    EXPECT_TRUE(host.stored);
    EXPECT_NE(flash.Get("VORLAINE0"), file) << "saved again";

    // A sound save the profile refuses: the notice's answer starts a new
    // profile.
    std::memset(game.m_TaskParams.m_pFileBody, 0x33, NStorage::VrelmcGame::kBodyBytes);
    game.SetAutosave(false);
    game.TASK_Save();
    for (int i = 0; i < 3000 && !game.m_TaskSave.m_bCompleted; ++i)
    {
        Tick();
        if (game.m_TRCMessages.m_bWaitingForResponse)
            game.SelectOption(game.m_TRCMessages.m_nOptions > 1 ? CHOICE_OPTION2 : CHOICE_OPTION1);
    }
    ASSERT_EQ(SavedImage()[0], 0x33);
    host.pauses = 0;
    answers = {1}; // the new profile goes over the save
    ASSERT_TRUE(gEventHandler.RunCommandString("Storage.Bootup"));
    RunQueue();
    EXPECT_TRUE(Shown(u"T_CONSOLE_SaveCorrupt"));
    EXPECT_EQ(host.pauses, 1) << "a new-profile sequence";
    EXPECT_EQ(SavedImage()[0], FakeStorageGame::kGoodImage);
}

// A storage the check cannot read may hold a sound save: no new profile is
// written over it, and the run does not save.
TEST_F(StorageTasksTest, AFailedReadAtBootWritesNothingOverTheSave)
{
    Start();
    const std::vector<u8> file = flash.Get("VORLAINE0");
    ASSERT_FALSE(file.empty());
    // Both answers are tried because neither may lead to a write. The answer is given twice so
    // that a follow-up question gets the same one.
    for (const long answer : {0L, 1L})
    {
        SCOPED_TRACE(answer);
        setenv("TENURA_FLASH_FAULT", "damaged", 1);
        flash.Restart();
        host.pauses = 0;
        host.popups.clear();
        host.autoSave = true;
        answers = {answer, answer};
        ASSERT_TRUE(gEventHandler.RunCommandString("Storage.Bootup"));
        RunQueue();
        for (int i = 0; i < 200; ++i)
            Tick();
        EXPECT_EQ(host.pauses, 0) << "no save/load sequence";
        EXPECT_FALSE(Shown(u"T_ALL_ContinueWithoutSaving"));
        EXPECT_FALSE(host.autoSave);
        EXPECT_FALSE(Task_SaveLoad::sCurrentlyRunning);
        // The fault is lifted before the file is read back, so the comparison sees what the flash
        // really holds. It also lets the next round begin from a working flash.
        unsetenv("TENURA_FLASH_FAULT");
        flash.Restart();
        EXPECT_EQ(flash.Get("VORLAINE0"), file);
    }
}

TEST_F(StorageTasksTest, WithoutASaveAndWithPlayWithoutAProfileAllowedNothingIsWritten)
{
    host.profileAutosave = false;
    // Set before Start because the boot-up check itself decides whether to write a new profile.
    host.playWithoutProfile = true;
    // The defaults keep the option off.
    Start();
    EXPECT_FALSE(flash.Has("VORLAINE0"));
    EXPECT_EQ(host.pauses, 0);
    EXPECT_FALSE(host.stored);
}

TEST_F(StorageTasksTest, AFullFlashAtBootStartsNoSave)
{
    // Unlike the autosave test on a full flash, the fault is there before the first boot, so the
    // check itself meets it.
    setenv("TENURA_FLASH_FAULT", "full", 1);
    flash.Restart();
    Start();
    // The library's storage-full notice, acknowledged, lets play go on
    // without a save before the check's result is read.
    EXPECT_TRUE(host.playWithoutProfile);
    EXPECT_FALSE(flash.Has("VORLAINE0"));
    EXPECT_EQ(host.pauses, 0) << "no save/load sequence";
    EXPECT_FALSE(Task_SaveLoad::sCurrentlyRunning);
}

// A flash short of the system's own space: the check asks to go on without
// saving or to return to the system menu, and says which answer leaves the
// game; going on ends the check with the shortage, and no save is made.
TEST_F(StorageTasksTest, AFlashShortOfSystemSpaceAsksWhichAnswerLeavesAndGoingOnStartsNoSave)
{
    NANDTestSetCheckBits(NAND_CHECK_SYSTEM_BLOCKS);
    // One answer, the first button, which goes on. The popup names button 1 as the one that
    // leaves, and the emptied list shows that a two-button question did take the answer.
    answers = {0};
    Start();
    EXPECT_TRUE(answers.empty()) << "asked";
    int questions = 0;
    for (const FakeStorageGame::Popup& popup : host.popups)
        if (popup.hasButton0 && popup.hasButton1)
        {
            ++questions;
            EXPECT_EQ(popup.leaving, 1) << "return to menu";
        }
    EXPECT_GE(questions, 1);
    EXPECT_FALSE(flash.Has("VORLAINE0"));
    EXPECT_EQ(host.pauses, 0) << "no save/load sequence";
    EXPECT_FALSE(Task_SaveLoad::sCurrentlyRunning);
}

// The message texts and the message store, without the library.
struct SaveMessages : StorageQueue
{
    SaveMessages() { system.UseVrelmcGame(&game); }
    ~SaveMessages() override
    {
        system.UseVrelmcGame(nullptr);
        NStorage::VrelmcGame::SetServices({});
    }
    void Show(const std::u16string& text, std::vector<std::u16string> options)
    {
        // Holds borrowed pointers into the options, which live until this function returns.
        // Without options the count is 0, and that is what makes a message a plain notice.
        std::vector<const char16_t*> pointers;
        for (const std::u16string& option : options)
            pointers.push_back(option.c_str());
        game.ShowMessage(text.c_str(), static_cast<u32>(options.size()), pointers.data());
    }

    NStorage::VrelmcGame game;
    NStorage::System system;
    FakeStorageGame host;
};

TEST_F(SaveMessages, MessageTextsComeFromTheTableOrThePlaceholder)
{
    // Static because the lookup lambda has no captures and could not reach a local string. At
    // 2,000 characters it is well over the 1,023 that are kept.
    static const std::u16string s_Long(2000, u'x');
    NStorage::VrelmcGame::SetServices({[](const char* textId) -> const char16_t*
                                       {
                                           if (std::strcmp(textId, "LC_SAVE_READY") == 0)
                                               return u"Ready to save";
                                           if (std::strcmp(textId, "LC_LOAD_ERROR") == 0)
                                               return s_Long.c_str();
                                           return nullptr;
                                       },
                                       nullptr});
    KESTRA::MEMCARD::Localisation texts;
    EXPECT_EQ(std::u16string(NStorage::PlatformLocaleGetStrCallback(26)), u"Ready to save");
    EXPECT_EQ(std::u16string(NStorage::PlatformLocaleGetStrCallback(35)), std::u16string(1023, u'x'))
        << "cut to 1,023 characters";
    EXPECT_STREQ(texts.FindTextId(43), "LC_CONTINUE");
    // The order of these lines matters. Id 31 has no entry at first; asking the callback for it
    // returns the placeholder and adds an entry with an empty text id, so the same lookup then
    // finds "". Id 43 does have a text id, but the service returns null for it, which ends in the
    // same placeholder.
    EXPECT_EQ(texts.FindTextId(31), nullptr);
    EXPECT_EQ(std::u16string(NStorage::PlatformLocaleGetStrCallback(31)), u"VMC");
    EXPECT_STREQ(texts.FindTextId(31), "") << "an unknown id gets an entry";
    EXPECT_EQ(std::u16string(NStorage::PlatformLocaleGetStrCallback(43)), u"VMC") << "no text for the id";
}

TEST_F(SaveMessages, MessagesWithoutOptionsAreDroppedWhileAutosaveIsOn)
{
    int notified = 0;
    // The callback takes no context and its lambda captures nothing, so the local counter is
    // reached through a static pointer, set anew in each run.
    static int* s_Notified = nullptr;
    s_Notified = &notified;
    system.SetOnUpdateGuidelineCallback([] { ++*s_Notified; });
    game.m_TaskSetAutosave.m_bAutosaveEnabled = true;
    Show(u"Saving", {});
    EXPECT_EQ(game.m_TRCMessages.GetTRCMessage(), nullptr);
    EXPECT_EQ(notified, 0);
    game.m_TaskSetAutosave.m_bAutosaveEnabled = false;
    Show(u"Saving", {});
    ASSERT_NE(game.m_TRCMessages.GetTRCMessage(), nullptr);
    EXPECT_EQ(notified, 1);
    StorageTasks::gPopupTRC.Update();
    ASSERT_EQ(host.popups.size(), 1u);
    EXPECT_FALSE(host.popups[0].hasButton0);
    EXPECT_FALSE(host.popups[0].hasButton1);
    StorageTasks::gPopupTRC.Update();
    EXPECT_EQ(host.popups.size(), 1u) << "not shown again while it is up";

    // 1,023 characters are the longest message that is kept. One more is not cut to fit, as the
    // table texts are, but stored empty, which GetTRCMessage reports as null.
    Show(std::u16string(1023, u'm'), {});
    EXPECT_EQ(std::u16string(game.m_TRCMessages.GetTRCMessage()), std::u16string(1023, u'm'));
    Show(std::u16string(1024, u'm'), {});
    EXPECT_EQ(game.m_TRCMessages.GetTRCMessage(), nullptr) << "too long: stored empty";
}

TEST_F(SaveMessages, ThePopupShowsTwoOptionsAndAcceptsOnlyOfferedAnswers)
{
    Show(u"Overwrite?", {u"No", u"Yes", u"Maybe"});
    StorageTasks::gPopupTRC.Update();
    ASSERT_EQ(host.popups.size(), 1u);
    EXPECT_EQ(host.popups[0].button0, u"No");
    EXPECT_EQ(host.popups[0].button1, u"Yes");
    // The popup has room for two buttons, yet the store keeps the third option: the count is 3 and
    // index 2 can still be read.
    EXPECT_EQ(game.m_TRCMessages.m_nOptions, 3);
    EXPECT_NE(game.m_TRCMessages.GetMessageOption(2), nullptr);

    StorageTasks::HandlePopupInput(&StorageTasks::gPopupTRC, 4);
    StorageTasks::HandlePopupInput(&StorageTasks::gPopupTRC, -1);
    EXPECT_TRUE(game.m_TRCMessages.m_bWaitingForResponse) << "answers outside the options are ignored";
    host.Press(1);
    EXPECT_FALSE(game.m_TRCMessages.m_bWaitingForResponse);
    EXPECT_EQ(game.m_TRCMessages.GetTRCMessage(), nullptr);

    // ClearMessage keeps the text but drops the options: an answer is ignored.
    Show(u"Delete?", {u"No", u"Yes"});
    // With the options gone no index is valid, so even 0 is refused and the message goes on
    // waiting. An accepted answer, as above, ends the waiting and removes the text.
    game.ClearMessage();
    EXPECT_NE(game.m_TRCMessages.GetTRCMessage(), nullptr);
    StorageTasks::HandlePopupInput(&StorageTasks::gPopupTRC, 0);
    EXPECT_TRUE(game.m_TRCMessages.m_bWaitingForResponse);
}

TEST_F(SaveMessages, TheFirstAnswerToADeleteConfirmationGoesOnWithoutSaving)
{
    const struct
    {
        long answer;
        StorageTasks::ePollingWaitForDelete decision;
        bool playWithoutProfile;
    } cases[] = {
        {0, StorageTasks::eVMC_Continue, true},
        {1, StorageTasks::eVMC_DoDelete, false},
    };
    for (const auto& c : cases)
    {
        host.playWithoutProfile = false;
        // Sets up a load that waits for the player's decision on a delete. The decision goes back
        // to waiting for each case, so the first answer's result cannot pass for the second's.
        host.waitingForDelete = true;
        host.deleteDecision = StorageTasks::eVMC_Waiting;
        game.m_Card.m_Status = STATUS_OK;
        game.m_ActiveTask = TASK_LOAD;
        Show(u"Delete?", {u"No", u"Yes"});
        StorageTasks::HandlePopupInput(&StorageTasks::gPopupTRC, c.answer);
        EXPECT_EQ(host.deleteDecision, c.decision) << c.answer;
        EXPECT_EQ(host.playWithoutProfile, c.playWithoutProfile) << c.answer;
        EXPECT_FALSE(host.waitingForDelete) << c.answer;
    }
}

} // namespace
namespace
{

// A garbled save: the player asks for the delete, and the check ends with a
// flash error without asking to confirm it; the task goes on from the check's
// result instead of waiting for a decision that never comes.
TEST_F(StorageTasksTest, ADeleteTheCheckNeverConfirmsDoesNotHoldTheTask)
{
    // 56 bytes, fewer than the 92 that stand before the image in a whole save, so this file cannot
    // hold a profile.
    const std::vector<u8> bytes = {255, 118, 118, 118, 118, 118, 118, 118, 118, 118, 118, 181, 125, 42,
                                   195, 68,  127, 0,   0,   0,   0,   0,   0,   0,   239, 239, 118, 118,
                                   118, 118, 118, 118, 118, 118, 118, 118, 118, 119, 118, 118, 118, 118,
                                   118, 118, 118, 118, 118, 118, 181, 125, 42,  195, 68,  127, 0,   118};
    flash.Put("VORLAINE0", bytes);
    host.profileAutosave = true;
    answers = {1, 1}; // delete; then, the new save failing, go on without saving
    ASSERT_TRUE(gEventHandler.RunCommandString("Storage.Create"));
    ASSERT_TRUE(gEventHandler.RunCommandString("Storage.Bootup"));
    // This is the real check: a task still waiting for the delete decision would run into
    // RunQueue's tick limit and fail there.
    RunQueue();
    EXPECT_FALSE(host.waitingForDelete);
}

} // namespace
