/*
 * Tests the core's own machinery: its reference count, the hand-over of one message at a time, the
 * message timer, the decoding of user replies, text formatting, behavior on a small heap, and
 * ClearTask. Most tests use CoreFixture with the manual thread, so a task moves only when a test
 * calls RunOnePass or Next, and the state between two passes can be checked. The core and its
 * tasks live in static state, so each test relies on the fixture to tear the core down at its end.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storage/lib/rev/REVInterface.h"
#include "storage/lib/rev/VrelmcLocale.h"
#include "storage/lib/rev/VrelmcMemory.h"
#include "tests/storage/lib/CoreFixture.h"

namespace
{

using namespace Vrelmc;

TEST(Core, OneCoreIsReferencedAndTheLastReleaseDestroysIt)
{
    CoreFixture f;
    ASSERT_NE(f.core, nullptr);
    EXPECT_EQ(gInterface, f.core);
    // A second creation returns the existing core and raises its count from 1 to 2, so each
    // creation needs its own Release.
    Interface* again = Interface::CreateInstance(f.system);
    EXPECT_EQ(again, f.core);
    EXPECT_EQ(f.core->mRefcount, 2);
    EXPECT_EQ(again->Release(), 1);
    EXPECT_EQ(gInterface, f.core) << "one reference is left";
    ASSERT_NE(ManualThread::s_pLast, nullptr);
    EXPECT_EQ(ManualThread::s_pLast->m_StackSize, 4096u);
    EXPECT_EQ(ManualThread::s_pLast->m_Priority, -2);
    EXPECT_EQ(f.core->Release(), 0);
    EXPECT_EQ(gInterface, nullptr);
    // The fixture's destructor calls Release while core is set, and the object is already
    // destroyed here.
    f.core = nullptr;
    EXPECT_EQ(f.allocator.LiveBlocks(), 0u);
}

TEST(Core, APostedMessageOrAMessageInHandHoldsEveryStep)
{
    CoreFixture f;
    for (const char* name : {"A", "B"})
        f.flash.Put(name, std::vector<u8>(16384));
    f.core->FindFile(CardID{}, nullptr, "*");
    REVInterface::RunOnePass(); // the find begins
    REVInterface::RunOnePass(); // posts the first file
    ASSERT_NE(REVInterface::mpNewTaskMsg.load(), nullptr);
    for (int i = 0; i < 5; ++i)
        REVInterface::RunOnePass();
    EXPECT_EQ(REVInterface::mTaskFind.mNumFilesFound, 1) << "no step while the message waits";

    // GetMessage is used directly because Next would release the message at once, and the hold
    // while it is in hand could not be seen.
    Message* first = f.core->GetMessage(0);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->info.fileInfo.fileName, "A");
    for (int i = 0; i < 5; ++i)
        REVInterface::RunOnePass();
    EXPECT_EQ(REVInterface::mTaskFind.mNumFilesFound, 1) << "no step while the message is in hand";
    REVInterface::ReleaseMessage();
    REVInterface::RunOnePass();
    EXPECT_EQ(REVInterface::mTaskFind.mNumFilesFound, 2);

    // A message in hand that the interface never releases: the next collection
    // lets the steps go on.
    ASSERT_NE(f.core->GetMessage(0), nullptr);
    // No pass ran since the last collection, so nothing new is posted, yet this call ends the hold
    // of the message taken just before.
    EXPECT_EQ(f.core->GetMessage(0), nullptr);
    REVInterface::RunOnePass();
    REVInterface::RunOnePass();
    Message* done = f.core->GetMessage(0);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->mMsg, LMSG_FIND_FILE_DONE);
}

TEST(Core, TheMessageTimerCountsWhatTheGamePassesAndEndsOnExpireDelay)
{
    CoreFixture f;
    MessageTimer& timer = REVInterface::mMsgTimer;
    EXPECT_TRUE(timer.IsExpired()) << "inactive";
    f.core->GetMessage(5000);
    // Zero does not mean no delay: it selects 3000 ticks. Other values count thousands, so 2 gives
    // 2000 further down.
    timer.Set(0);
    EXPECT_EQ(timer.mNumTicksToExpire, 3000u);
    f.core->GetMessage(5000);
    EXPECT_FALSE(timer.IsExpired()) << "nothing counts before the game takes the message that set it";
    // From here the amounts passed to GetMessage add up: 2999 + 1 = 3000 is still running, and one
    // more tick ends it.
    timer.Collected();
    f.core->GetMessage(2999);
    EXPECT_FALSE(timer.IsExpired());
    f.core->GetMessage(1);
    EXPECT_FALSE(timer.IsExpired()) << "exactly the delay is not past it";
    f.core->GetMessage(1);
    EXPECT_TRUE(timer.IsExpired());
    EXPECT_FALSE(timer.mIsActive.load());
    timer.Set(2);
    timer.Collected();
    EXPECT_EQ(timer.mNumTicksToExpire, 2000u);
    // Ends the delay at once, with none of its 2000 ticks counted.
    f.core->SendMessage(UMSG_EXPIRE_DELAY, 0);
    EXPECT_TRUE(timer.IsExpired());
    EXPECT_EQ(REVInterface::mUserMsg, UMSG_EXPIRE_DELAY);
}

// A reply names a position among the offered bits, lowest first. 0x24 offers bits 2 and 5, so
// option 1 is continue and option 2 is delete. The manage bit, 0x10, counts only for the
// start-game task: 0x35 has delete as option 4 there but as option 3 when loading. A position past
// the last offer gives IO_NONE.
TEST(Core, RepliesDecodeToTheOfferedOptions)
{
    struct Row
    {
        UserMessage reply;
        int answers;
        TaskID task;
        InputOptions option;
    } rows[] = {
        {UMSG_OPTION1, 0x5, TID_TRC_LOADFILE, IO_RETRY},
        {UMSG_OPTION2, 0x5, TID_TRC_LOADFILE, IO_CONTINUE},
        {UMSG_OPTION3, 0x5, TID_TRC_LOADFILE, IO_NONE},
        {UMSG_YES, 0x5, TID_TRC_LOADFILE, IO_NONE},
        {UMSG_OPTION1, 0x24, TID_TRC_LOADFILE, IO_CONTINUE},
        {UMSG_OPTION2, 0x24, TID_TRC_LOADFILE, IO_DELETE},
        {UMSG_OPTION1, 0xc0, TID_TRC_SAVEFILE, IO_NO},
        {UMSG_OPTION2, 0xc0, TID_TRC_SAVEFILE, IO_YES},
        {UMSG_OPTION2, 0x204, TID_TRC_STARTGAME, IO_MENU_SCREEN},
        {UMSG_OPTION2, 0x14, TID_TRC_STARTGAME, IO_MANAGE},
        {UMSG_OPTION2, 0x14, TID_TRC_SAVEFILE, IO_NONE},
        {UMSG_OPTION4, 0x35, TID_TRC_STARTGAME, IO_DELETE},
        {UMSG_OPTION3, 0x35, TID_TRC_LOADFILE, IO_DELETE},
        {UMSG_NONE, 0x5, TID_TRC_LOADFILE, IO_NONE},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(REVInterface::ConvertUmsgToOption(row.reply, row.answers, row.task), row.option)
            << row.reply << " " << row.answers;
    }
}

TEST(Locale, FormatsArgumentsIntoRotatingBuffers)
{
    CoreFixture f;
    // The table is static and outlives the fixture, so the entries added here are erased at the
    // end of the test.
    auto& table = TestTexts::Table();
    table[900] = u"Need %1 %2";
    table[901] = u"Say \"hi\"";
    table[902] = u"%7 and %2 of %1%";
    table[903] = u"%0 %c%1%2";
    table[904] = std::u16string(1100, u'x');
    // In the format, d takes an int and s a wide text, and the markers count from 1. With a null
    // format the markers stay in the text.
    EXPECT_EQ(Wide(Locale::GetString(900, "ds", 5, u"blocks")), u"Need 5 blocks");
    EXPECT_EQ(Wide(Locale::GetString(900, "ds", -3, u"blocks")), u"Need -3 blocks");
    EXPECT_EQ(Wide(Locale::GetString(901, nullptr)), u"Say hi");
    EXPECT_EQ(Locale::GetString(999, "ds", 1, u"x"), nullptr) << "no text for the id";
    EXPECT_EQ(Wide(Locale::GetString(902, "ds", 7, u"two")), u"%7 and two of 7%") << "%7 names no argument";
    EXPECT_EQ(Wide(Locale::GetString(902, nullptr)), u"%7 and %2 of %1%");
    EXPECT_EQ(Wide(Locale::GetString(903, "cp", 'q', &table)), u"%0 %c") << "c and p write nothing";
    const char16_t* cut = Locale::GetString(904, nullptr);
    EXPECT_EQ(Locale::GetWstrLength(cut), 1023u);
    EXPECT_EQ(Locale::GetWstrLength(nullptr), 0u);

    const char16_t* texts[6];
    for (int i = 0; i < 6; ++i)
        texts[i] = Locale::GetString(900, "ds", i, u"b");
    // Five buffers rotate, so a returned text lasts through four further calls and the fifth
    // overwrites it. A caller that needs it longer has to copy it.
    EXPECT_EQ(texts[0], texts[5]) << "the sixth reuses the first buffer";
    EXPECT_EQ(Wide(texts[1]), u"Need 1 b") << "the five before it stay";
    EXPECT_EQ(Wide(texts[0]), u"Need 5 b");
    table.erase(900);
    for (int id = 901; id <= 904; ++id)
        table.erase(id);
}

// The limit must also hold inside an argument: two copies of 700 characters would make 1400, so
// the second is cut after 323.
TEST(Locale, ALongArgumentStopsAtTheBuffersEnd)
{
    CoreFixture f;
    TestTexts::Table()[905] = u"%1%1";
    const std::u16string long700(700, u'a');
    const char16_t* text = Locale::GetString(905, "s", long700.c_str());
    EXPECT_EQ(Locale::GetWstrLength(text), 1023u);
    TestTexts::Table().erase(905);
}

TEST(Core, AHeapWithoutRoomFailsRequestsNeverTheProgram)
{
    {
        CoreFixture tiny(false, 64);
        EXPECT_EQ(tiny.core, nullptr) << "no room for the core";
    }
    {
        // Room for the core and nothing else: no driver, so every storage
        // request fails.
        CoreFixture f(false, static_cast<u32>(sizeof(REVInterface)) + 64);
        // The core still exists without a driver, and its requests end with a failure message
        // instead of hanging.
        ASSERT_NE(f.core, nullptr);
        EXPECT_EQ(REVInterface::Driver(), nullptr);
        FileInfo info;
        info.fileName = const_cast<char*>("VORLAINE0");
        f.core->OpenFile(CardID{}, info, FOM_READ);
        Message message;
        ASSERT_TRUE(f.Next(message));
        EXPECT_EQ(message.mMsg, LMSG_OPEN_FILE_DONE);
        EXPECT_EQ(message.mTaskResult, RESULT_FAILED);
        EXPECT_EQ(message.mCardStatus, STATUS_FAILED);
        f.core->GetCardInfo(CardID{});
        ASSERT_TRUE(f.Next(message));
        EXPECT_EQ(message.mCardStatus, STATUS_FAILED);
        f.core->FindFile(CardID{}, nullptr, "VORLAINE*");
        ASSERT_TRUE(f.Next(message));
        EXPECT_EQ(message.mMsg, LMSG_FIND_FILE_DONE);
        EXPECT_EQ(message.mTaskResult, RESULT_FAILED) << "never \"not found\"";
        EXPECT_EQ(message.mCardStatus, STATUS_FAILED);
    }
    {
        // The library's heap holds the core, the driver and its sector buffer,
        // a listing and the banner record at once.
        CoreFixture f(false, 131072);
        ASSERT_NE(REVInterface::Driver(), nullptr);
        EXPECT_TRUE(REVInterface::Driver()->HasSectorBuffer());
        for (int i = 0; i < 8; ++i)
            f.flash.Put("F" + std::to_string(i), {1});
        FindInfoStruct found;
        EXPECT_EQ(REVInterface::Driver()->FindFirst(CardID{}, &found), CR_SUCCESS);
        // 61600 bytes is the size of a banner with eight icon frames, taken while the listing from
        // FindFirst is still open.
        void* banner = AllocateMemSize("Nandbanner", 61600, 32);
        EXPECT_NE(banner, nullptr);
        EXPECT_LT(f.allocator.Used(), 131072u);
        FreeMemSize(banner, 61600);
        // The listing is walked to its end before the fixture goes, as its destructor expects no
        // live block on the heap.
        while (REVInterface::Driver()->FindNext() == CR_SUCCESS)
        {
        }
    }
}

TEST(Core, ClearTaskAbandonsEveryTaskAndThePostedMessage)
{
    CoreFixture f;
    // Two tasks are started, and after one pass a message is waiting too, so ClearTask has several
    // kinds of pending work to drop.
    REVInterface::mTaskShowCardStatusMsg.Start(CardID{}, RESULT_UNKNOWN, STATUS_NO_CARD, TID_TRC_LOADFILE,
                                               false);
    f.core->CardExists(CardID{});
    REVInterface::RunOnePass();
    EXPECT_NE(REVInterface::mpNewTaskMsg.load(), nullptr);
    // Set by hand, so that the check after ClearTask shows a real change.
    REVDriver::mMounted = true;
    f.core->ClearTask();
    EXPECT_FALSE(f.core->IsBusy());
    EXPECT_EQ(f.core->GetMessage(0), nullptr);
    EXPECT_FALSE(REVDriver::mMounted) << "unmounted";
    EXPECT_EQ(REVInterface::mTaskManager.mPublicTrcFunctionRefcount, 0);
}

} // namespace
