/*
 * Checks how the library's messages are filled and how its task manager starts, stacks, counts and
 * clears tasks. The message tests call LC_msg or Clear on a REVMessage and read back the detail
 * record. The task tests start tasks through the calls on f.core, or through a task's own Start,
 * and then look straight into the static tasks and manager of REVInterface. Next, Drain and
 * RunOnePass carry the tasks on, so the state between two steps can be checked.
 */
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storage/lib/rev/REVInterface.h"
#include "tests/storage/lib/CoreFixture.h"

namespace
{

using namespace Vrelmc;

// 0x322c is read from its low byte up: 0x2c is 44, then 0x32 is 50, and the zero bytes above them
// are no options. So the first option stands last in the written number, and a packed 0 gives an
// empty list.
TEST(REVMessage, OptionsArePackedOneIdAByteLowestFirst)
{
    CoreFixture f;
    struct Row
    {
        u32 packed;
        std::vector<u32> ids;
        std::vector<std::u16string> texts;
    } rows[] = {
        {0x322c, {44, 50}, {u"retry", u"no save"}},
        {0x2a32, {50, 42}, {u"no save", u"menu"}},
        {0x2829, {41, 40}, {u"no", u"yes"}},
        {0x2b, {43}, {u"continue"}},
        {0, {}, {}},
    };
    for (const Row& row : rows)
    {
        REVMessage message;
        message.LC_msg(LC_SAVE_ERROR, row.packed);
        EXPECT_EQ(message.mMsg, LMSG_TRC);
        EXPECT_EQ(message.mTaskResult, RESULT_SUCCESS) << "the cleared record's";
        EXPECT_EQ(message.mCardStatus, STATUS_OK);
        // A wrong count stops the test here, before the loop reads options that were not filled
        // in.
        ASSERT_EQ(message.info.trc.mNumOptions, row.ids.size());
        for (std::size_t i = 0; i < row.ids.size(); ++i)
        {
            EXPECT_EQ(message.info.trc.mOptions[i].mMsgId, row.ids[i]);
            EXPECT_EQ(Wide(message.info.trc.mOptions[i].mMsg), row.texts[i]);
        }
    }
}

// Clear writes zero bytes (only where something is written), so a cleared
// message is a fresh one with no message, RESULT_SUCCESS and STATUS_OK only
// while every detail record's defaults are zero bytes: a record given a
// non-zero default, or a stretch left unwritten, fails here.
TEST(REVMessage, AClearedMessageHoldsFreshDetailsByteForByte)
{
    // Comparing bytes also compares padding, which a constructor need not write, so it has to have
    // a known value beforehand.
    alignas(Message::DetailInfo) unsigned char fresh[sizeof(Message::DetailInfo)] = {};
    new (fresh) Message::DetailInfo(); // over zero bytes: only the defaults land
    REVMessage message;
    // With 0xa5 everywhere, a stretch that Clear misses stands out against the zeros. The inner
    // cast picks the Message base of REVMessage, which is what sizeof(Message) measures.
    std::memset(static_cast<void*>(static_cast<Message*>(&message)), 0xa5, sizeof(Message));
    message.Clear();
    EXPECT_EQ(message.mMsg, LMSG_NONE);
    EXPECT_EQ(message.mTaskResult, RESULT_SUCCESS);
    EXPECT_EQ(message.mCardStatus, STATUS_OK);
    EXPECT_EQ(std::memcmp(&message.info, fresh, sizeof fresh), 0);
}

// Eight flash blocks make one of the player's, rounded up: 8 shows as 1, 9 as 2, and 20 as 3. Only
// a count of 1 takes the singular word, so 0 reads as "0 blocks".
TEST(REVMessage, BlockCountsShowThePlayersBlocks)
{
    CoreFixture f;
    struct Row
    {
        u32 flashBlocks;
        std::u16string text;
    } rows[] = {{0, u"0 blocks"}, {1, u"1 block"}, {8, u"1 block"}, {9, u"2 blocks"}, {20, u"3 blocks"}};
    for (const Row& row : rows)
    {
        const u32 shown = ShownBlocks(row.flashBlocks);
        REVMessage message;
        message.LC_msg(LC_SAVE_SYSBLOCK, 0x2a32, shown, BlockWord(shown));
        // The text has four places. Two values fill the first two and leave %3 and %4 standing;
        // the second message fills all four in the order of its arguments.
        EXPECT_EQ(Wide(message.info.trc.mMsg), row.text + u" %3 %4") << row.flashBlocks;
        REVMessage four;
        four.LC_msg(LC_SAVE_HOMEBLOCK, 0x32, u"Profile", u"Data", shown, BlockWord(shown));
        EXPECT_EQ(Wide(four.info.trc.mMsg), u"Profile Data " + row.text);
    }
}

// The same task object serves the check and the save, and the argument chooses its id. It is
// cleared before it is started again, and each clear has to take back the count its start added,
// or the refcount would not end at 0.
TEST(Tasks, TheSaveTaskRunsAsTheCheckOrTheSave)
{
    CoreFixture f;
    FileInfo info;
    info.fileName = const_cast<char*>("VORLAINE0");
    info.deleteScreen = u"Data";
    f.core->TrcSaveFile(CardID{}, info, SAVETASK_CHECK, 3, 1);
    EXPECT_EQ(REVInterface::mTaskManager.CurrentTask(), &REVInterface::mTaskTrcSaveFile);
    EXPECT_EQ(REVInterface::mTaskTrcSaveFile.mID, TID_TRC_SAVECHECK);
    EXPECT_EQ(REVInterface::mTaskTrcSaveFile.mBlocksNeeded, 3u);
    EXPECT_STREQ(REVInterface::mTaskTrcSaveFile.mFileName, "VORLAINE0");
    EXPECT_EQ(REVInterface::mTaskManager.mPublicTrcFunctionRefcount, 1);
    f.core->ClearTask();
    f.core->TrcSaveFile(CardID{}, info, SAVETASK_SAVE, 3, 1);
    EXPECT_EQ(REVInterface::mTaskTrcSaveFile.mID, TID_TRC_SAVEFILE);
    f.core->ClearTask();
    EXPECT_EQ(REVInterface::mTaskManager.mPublicTrcFunctionRefcount, 0);
}

// The new task takes the place of the running one, which goes onto the stack and comes back with
// its state untouched. The stack holds only the tasks set aside, so two live tasks give an
// mNumTasks of 1.
TEST(Tasks, ATaskStartedWhileAnotherWaitsRunsFirstAndTheEarlierResumes)
{
    CoreFixture f;
    // A status message waits for the player's answer.
    REVInterface::mTaskShowCardStatusMsg.Start(CardID{}, RESULT_UNKNOWN, STATUS_NO_CARD, TID_TRC_LOADFILE,
                                               false);
    Message message;
    ASSERT_TRUE(f.Next(message));
    EXPECT_EQ(message.info.trc.mMsgId, u32{LC_LOAD_ERROR});
    REVInterface::RunOnePass();
    EXPECT_EQ(REVInterface::mTaskShowCardStatusMsg.mState, TS_WAIT_FOR_USER_REPLY);

    f.core->CardExists(CardID{});
    EXPECT_EQ(REVInterface::mTaskManager.mTaskStack.mNumTasks, 1);
    ASSERT_TRUE(f.Next(message));
    EXPECT_EQ(message.mMsg, LMSG_CARD_EXISTS_DONE);
    EXPECT_EQ(REVInterface::mTaskManager.CurrentTask(), &REVInterface::mTaskShowCardStatusMsg);
    EXPECT_EQ(REVInterface::mTaskShowCardStatusMsg.mState, TS_WAIT_FOR_USER_REPLY) << "where it was";

    // The question was posted before the other task ran, yet its answer still arrives: the first
    // option, retry, becomes RESULT_RETRY.
    f.core->SendMessage(UMSG_OPTION1, 0);
    f.Drain();
    EXPECT_FALSE(f.core->IsBusy());
    EXPECT_EQ(REVInterface::mTaskShowCardStatusMsg.mTaskResult, RESULT_RETRY);
}

// The ids are spelled out as numbers, 1 to 7 and 10, so a TaskID that is added as public or moved
// has to be entered here too.
TEST(Tasks, PublicFlowsAreCounted)
{
    for (int id = 0; id < TID_TOTAL; ++id)
    {
        const bool expected = (id >= 1 && id <= 7) || id == 10;
        EXPECT_EQ(IsPublicTrcTask(static_cast<TaskID>(id)), expected) << id;
    }
}

// 35 characters and their terminator fill 36 bytes, the longest name taken; 36 characters would
// need a 37th byte.
TEST(Tasks, NamesAreCopiedBoundedAndEnded)
{
    CoreFixture f;
    const std::string name35(35, 'n');
    f.core->DeleteFile(CardID{}, nullptr, name35.c_str());
    EXPECT_EQ(std::string(REVInterface::mTaskDelete.mFileName), name35);
    f.core->ClearTask();
#ifndef NDEBUG
    // The threadsafe style starts the test program anew for the child process, which runs this
    // test from its top until it reaches the statement.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string name36(36, 'n');
    EXPECT_DEATH(f.core->DeleteFile(CardID{}, nullptr, name36.c_str()), "a task name of 36 bytes or more");
#endif
}

#ifndef NDEBUG
// No pass runs between the starts, so no task finishes and the stack only grows. The first start
// has no running task to set aside, so 18 starts make at most 17 pushes. The fixture is built
// inside the statement, so it exists only in the child process.
TEST(TasksDeathTest, NoPushMeetsAFullStack)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            CoreFixture f;
            for (int i = 0; i < 18; ++i)
                f.core->CardExists(CardID{});
        },
        "a push onto a full task stack");
}
#endif

} // namespace
