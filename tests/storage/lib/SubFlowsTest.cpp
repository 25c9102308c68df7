/*
 * Runs the free-space check, the card status message and the mount and remount stages as flows of
 * their own and checks what they leave behind. A test builds a CoreFixture, prepares the flash,
 * starts a task that is a static of REVInterface, and lets Next or Drain carry it on while replies
 * go in through SendMessage. For these built-in tasks the outcome is read from the task's own
 * fields. Calls to the platform are seen through the NAND call log, which has to be on before the
 * task starts. The last test hangs its own step function on the task manager to call the stages
 * directly.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storage/lib/cmn/VrelmcIface.h"
#include "storage/lib/rev/REVInterface.h"
#include "tests/storage/lib/CoreFixture.h"

namespace
{

using namespace Vrelmc;

// Picks the free-space questions out of the whole platform call log. The first two numbers of such
// a line are the blocks and the files asked for.
std::vector<std::string> Checks()
{
    std::vector<std::string> checks;
    // rfind with position 0 can match only at the start of a line, so a line that has the name
    // further on is passed over.
    for (const std::string& line : NANDTestCallLog())
        if (line.rfind("NANDCheck", 0) == 0)
            checks.push_back(line);
    return checks;
}

// The record takes the pointer, not a copy, so the name has to outlive the record; the callers
// here pass literals. The cast only fits the field's non-const type.
FileInfo SaveOf(const char* name, int bytes)
{
    FileInfo info;
    info.fileName = const_cast<char*>(name);
    info.fileByteSize = bytes;
    return info;
}

// 100084 bytes need 7 blocks of 16384, since six hold only 98304. The file in the flash already
// takes 7, so 7 - 7 leaves nothing to ask for, and the file count cancels in the same way. No
// banner.bin is put in the flash, yet no banner blocks are expected: they join the need for a
// first save, as in the next test.
TEST(CheckSpace, ASaveOverItsOwnFileNeedsNoMoreSpace)
{
    CoreFixture f;
    SetBannerFrames(8);
    f.flash.Put("VORLAINE0", std::vector<u8>(7 * 16384));
    const FileInfo info = SaveOf("VORLAINE0", 28 + 56 + 100000);
    NANDTestSetCallLog(true);
    REVInterface::mTaskTrcCheckSpace.Start(CardID{}, &info, TID_TRC_SAVEFILE, false);
    // The flow ends without posting a message, so its outcome is read from the task object, which
    // as a static outlives the flow.
    EXPECT_TRUE(f.Drain().empty());
    const TaskTrcCheckSpace& check = REVInterface::mTaskTrcCheckSpace;
    EXPECT_EQ(check.mBlocksUsed, 7u);
    EXPECT_EQ(check.mFilesUsed, 1u);
    EXPECT_EQ(check.mBlocksNeeded, 0u);
    EXPECT_EQ(check.mFilesNeeded, 0u);
    EXPECT_TRUE(check.mFileExists);
    EXPECT_EQ(check.mTaskResult, RESULT_SUCCESS);
    EXPECT_EQ(check.mCardStatus, STATUS_OK);
    EXPECT_TRUE(Checks().empty()) << "nothing needed: the platform is not asked";
}

// With one icon frame the banner takes 2 blocks: 7 for the save and 2 for the banner make the 9,
// and the two new files make the 2.
TEST(CheckSpace, AFirstSaveWithoutABannerNeedsTheBannersBlocksAndFileToo)
{
    CoreFixture f;
    SetBannerFrames(1);
    const FileInfo info = SaveOf("VORLAINE0", 28 + 56 + 100000);
    NANDTestSetCallLog(true);
    REVInterface::mTaskTrcCheckSpace.Start(CardID{}, &info, TID_TRC_SAVEFILE, false);
    f.Drain();
    EXPECT_EQ(Checks(), std::vector<std::string>{"NANDCheck 9 2 = 0 answer 0"});
    EXPECT_EQ(REVInterface::mTaskTrcCheckSpace.mCardStatus, STATUS_OK);
    EXPECT_FALSE(REVInterface::mTaskTrcCheckSpace.mFileExists);

    // With the banner already there, only the save's own 7 blocks.
    f.flash.Put("banner.bin", std::vector<u8>(61600));
    // The list expected below has a single line, so the question of the first run must be gone
    // from the log by then.
    NANDTestSetCallLog(true);
    REVInterface::mTaskTrcCheckSpace.Start(CardID{}, &info, TID_TRC_SAVEFILE, false);
    f.Drain();
    EXPECT_EQ(Checks(), std::vector<std::string>{"NANDCheck 7 1 = 0 answer 0"});
}

// Several limits can be short at once, but one status is reported. The rows put a system limit
// before the home limit of the same kind, and home blocks before home files. A short limit is
// still RESULT_SUCCESS because the check itself worked, so the result alone does not tell that
// there is room.
TEST(CheckSpace, ShortLimitsAreNamedInOrderAndAFailedCheckIsAFailedReading)
{
    struct Row
    {
        u32 bits;
        // The error put into the platform check, or 0 to let the check run.
        s32 fail;
        TaskResult result;
        CardStatus status;
    } rows[] = {
        {NAND_CHECK_SYSTEM_BLOCKS | NAND_CHECK_HOME_BLOCKS, 0, RESULT_SUCCESS, STATUS_INSUFFICIENT_SYS_BLOCK},
        {NAND_CHECK_SYSTEM_FILES | NAND_CHECK_HOME_FILES, 0, RESULT_SUCCESS, STATUS_INSUFFICIENT_SYS_FILE},
        {NAND_CHECK_HOME_BLOCKS | NAND_CHECK_HOME_FILES, 0, RESULT_SUCCESS, STATUS_INSUFFICIENT_HOME_BLOCK},
        {NAND_CHECK_HOME_FILES, 0, RESULT_SUCCESS, STATUS_INSUFFICIENT_HOME_FILE},
        // The platform check failing ends the check as a failing free-space
        // query does, whatever the bits would have said.
        {NAND_CHECK_HOME_FILES, NAND_RESULT_HOST, RESULT_RETRY, STATUS_FAILED},
        {0, NAND_RESULT_NO_STORAGE, RESULT_FAILED, STATUS_NO_CARD},
    };
    for (const Row& row : rows)
    {
        CoreFixture f;
        SetBannerFrames(8);
        NANDTestSetCheckBits(row.bits);
        if (row.fail != 0)
            NANDTestFailCall(NANDCall::Check, 1, row.fail);
        const FileInfo info = SaveOf("VORLAINE0", 24660);
        REVInterface::mTaskTrcCheckSpace.Start(CardID{}, &info, TID_TRC_SAVEFILE, false);
        f.Drain();
        EXPECT_EQ(REVInterface::mTaskTrcCheckSpace.mTaskResult, row.result) << row.bits;
        EXPECT_EQ(REVInterface::mTaskTrcCheckSpace.mCardStatus, row.status) << row.bits;
        // 24660 bytes are 2 blocks, and the banner with 8 frames is 4. The need is worked out
        // before the platform is asked, so it stands even in the rows where that call fails.
        EXPECT_EQ(REVInterface::mTaskTrcCheckSpace.mBlocksNeeded, 2u + 4u) << "the shortfall";
    }
}

// A corrupt result ends in the same pair as NAND_RESULT_HOST in the table above, a retry with
// STATUS_FAILED. Missing storage is the case that gives RESULT_FAILED and STATUS_NO_CARD.
TEST(CheckSpace, AFailingFreeSpaceQueryAsksForARetry)
{
    CoreFixture f;
    NANDTestFailCall(NANDCall::GetAvailableArea, 1, NAND_RESULT_CORRUPT);
    const FileInfo info = SaveOf("VORLAINE0", 24660);
    REVInterface::mTaskTrcCheckSpace.Start(CardID{}, &info, TID_TRC_SAVEFILE, false);
    f.Drain();
    EXPECT_EQ(REVInterface::mTaskTrcCheckSpace.mTaskResult, RESULT_RETRY);
    EXPECT_EQ(REVInterface::mTaskTrcCheckSpace.mCardStatus, STATUS_FAILED);
}

// This form of Start takes a name pattern and the blocks and files wanted, here 10 and 2. The yes
// to VORLAINE0 sets its 2 blocks and 1 file against them, leaving 8 and 1. The 5 blocks of
// VORLAINE1 stay out of the sum because the answer is no. With banner.bin already there, no banner
// blocks are added.
TEST(CheckSpace, NotifiedFilesCountAsReusableOnlyWhenThePlayerSaysYes)
{
    CoreFixture f;
    SetBannerFrames(8);
    f.flash.Put("banner.bin", std::vector<u8>(61600));
    f.flash.Put("VORLAINE0", std::vector<u8>(2 * 16384));
    f.flash.Put("VORLAINE1", std::vector<u8>(5 * 16384));
    FileInfo pattern;
    pattern.fileName = const_cast<char*>("VORLAINE*");
    // With the last argument true, the matching files are put to the player one at a time, and the
    // check goes on only after a reply.
    REVInterface::mTaskTrcCheckSpace.Start(CardID{}, &pattern, 10, 2, TID_TRC_LISTFILES, true);
    Message message;
    ASSERT_TRUE(f.Next(message));
    EXPECT_EQ(message.mMsg, LMSG_IS_IT_YOUR_FILE);
    EXPECT_STREQ(message.info.fileInfo.fileName, "VORLAINE0");
    EXPECT_EQ(message.info.fileInfo.fileSize, 2 * 16384);
    f.core->SendMessage(UMSG_OK, 0);
    // A fixed number of passes, because no message or end is to be expected here.
    for (int i = 0; i < 5; ++i)
        REVInterface::RunOnePass();
    // quirk: any reply but yes or no keeps the check waiting.
    EXPECT_EQ(REVInterface::mTaskTrcCheckSpace.mState, TS_WAIT_FOR_USER_REPLY);
    f.core->SendMessage(UMSG_YES, 0);
    ASSERT_TRUE(f.Next(message));
    EXPECT_STREQ(message.info.fileInfo.fileName, "VORLAINE1");
    f.core->SendMessage(UMSG_NO, 0);
    f.Drain();
    const TaskTrcCheckSpace& check = REVInterface::mTaskTrcCheckSpace;
    EXPECT_EQ(check.mBlocksUsed, 2u);
    EXPECT_EQ(check.mFilesUsed, 1u);
    EXPECT_EQ(check.mBlocksNeeded, 8u);
    EXPECT_EQ(check.mFilesNeeded, 1u);
    EXPECT_EQ(check.mCardStatus, STATUS_OK);
}

// One row of the table: what the task starts with, the message it should post, the player's reply,
// and what the task should hold at the end.
struct StatusRow
{
    // RESULT_RETRY and RESULT_CANCELLED pass through without a message; with RESULT_UNKNOWN the
    // status decides.
    TaskResult held;
    CardStatus status;
    u32 message; // 0: none
    // Sent only if a message was posted, so the rows without one hold UMSG_NONE.
    UserMessage reply;
    TaskResult result;
    CardStatus endStatus;
};

class StatusMessage : public ::testing::TestWithParam<StatusRow>
{
};

// With retry and continue on show, UMSG_OPTION1 gives RESULT_RETRY and UMSG_OPTION2 gives
// RESULT_CANCELLED. UMSG_YES is neither option; it ends the wait too, but the result stays
// RESULT_UNKNOWN. The save error has one option, so there UMSG_OPTION1 means going on without
// saving.
TEST_P(StatusMessage, ShowsWhatTheStatusNeedsAndTakesTheAnswer)
{
    CoreFixture f;
    const StatusRow row = GetParam();
    REVInterface::mTaskShowCardStatusMsg.Start(CardID{}, row.held, row.status, TID_TRC_SAVEFILE, false);
    Message message;
    const bool posted = f.Next(message);
    ASSERT_EQ(posted, row.message != 0);
    if (posted)
    {
        EXPECT_EQ(message.info.trc.mMsgId, row.message);
        if (row.message == LC_SAVE_ERROR)
        {
            ASSERT_EQ(message.info.trc.mNumOptions, 1u);
            EXPECT_EQ(message.info.trc.mOptions[0].mMsgId, u32{LC_CONTINUE_WITHOUT_SAVE});
        }
        else
        {
            ASSERT_EQ(message.info.trc.mNumOptions, 2u);
            EXPECT_EQ(message.info.trc.mOptions[0].mMsgId, u32{LC_RETRY});
            EXPECT_EQ(message.info.trc.mOptions[1].mMsgId, u32{LC_CONTINUE_WITHOUT_SAVE});
        }
        for (int i = 0; i < 3; ++i)
            REVInterface::RunOnePass();
        EXPECT_TRUE(f.core->IsBusy()) << "it waits for an answer";
        f.core->SendMessage(row.reply, 0);
    }
    f.Drain();
    EXPECT_FALSE(f.core->IsBusy());
    EXPECT_EQ(REVInterface::mTaskShowCardStatusMsg.mTaskResult, row.result);
    EXPECT_EQ(REVInterface::mTaskShowCardStatusMsg.mCardStatus, row.endStatus);
}

// STATUS_INSUFFICIENT_HOME_BLOCK shows no message and ends as RESULT_SUCCESS with the status kept,
// so a caller that looks at the result alone would miss the shortage.
INSTANTIATE_TEST_SUITE_P(
    Table, StatusMessage,
    ::testing::Values(
        StatusRow{RESULT_UNKNOWN, STATUS_OK, 0, UMSG_NONE, RESULT_SUCCESS, STATUS_OK},
        StatusRow{RESULT_RETRY, STATUS_OK, 0, UMSG_NONE, RESULT_RETRY, STATUS_OK},
        StatusRow{RESULT_CANCELLED, STATUS_NO_CARD, 0, UMSG_NONE, RESULT_CANCELLED, STATUS_NO_CARD},
        StatusRow{RESULT_UNKNOWN, STATUS_INSUFFICIENT_HOME_BLOCK, 0, UMSG_NONE, RESULT_SUCCESS,
                  STATUS_INSUFFICIENT_HOME_BLOCK},
        StatusRow{RESULT_UNKNOWN, STATUS_NO_CARD, LC_LOAD_ERROR, UMSG_OPTION1, RESULT_RETRY, STATUS_NO_CARD},
        StatusRow{RESULT_UNKNOWN, STATUS_NO_CARD, LC_LOAD_ERROR, UMSG_OPTION2, RESULT_CANCELLED,
                  STATUS_NO_CARD},
        StatusRow{RESULT_UNKNOWN, STATUS_NO_CARD, LC_LOAD_ERROR, UMSG_YES, RESULT_UNKNOWN, STATUS_NO_CARD},
        StatusRow{RESULT_UNKNOWN, STATUS_CARD_DAMAGED, LC_DAMAGED_NAND, UMSG_OPTION1, RESULT_RETRY,
                  STATUS_CARD_DAMAGED},
        // The flash is never unformatted; a format asked for ends at once.
        StatusRow{RESULT_UNKNOWN, STATUS_CARD_UNFORMATTED, 0, UMSG_NONE, RESULT_FAILED, STATUS_CARD_DAMAGED},
        // A status without a message of its own: a save error, and any answer
        // goes on without the storage.
        StatusRow{RESULT_UNKNOWN, STATUS_UNKNOWN, LC_SAVE_ERROR, UMSG_OPTION1, RESULT_CANCELLED,
                  STATUS_FAILED},
        StatusRow{RESULT_SUCCESS, STATUS_FAILED, LC_SAVE_ERROR, UMSG_OK, RESULT_CANCELLED, STATUS_FAILED}));

// A status that left the task waiting for ever would fail here. The loop counts through plain
// numbers, so it relies on STATUS_UNKNOWN and STATUS_FAILED being the first and last values; a
// status outside that range would not be covered.
TEST(StatusMessage, EveryStatusValueEnds)
{
    for (int status = STATUS_UNKNOWN; status <= STATUS_FAILED; ++status)
    {
        CoreFixture f;
        REVInterface::mTaskShowCardStatusMsg.Start(CardID{}, RESULT_UNKNOWN, static_cast<CardStatus>(status),
                                                   TID_TRC_STARTGAME, false);
        Message message;
        // Some statuses post nothing and need no reply. UMSG_OPTION2 also ends a message that has
        // one option, as any answer does there.
        if (f.Next(message))
            f.core->SendMessage(UMSG_OPTION2, 0);
        f.Drain();
        EXPECT_FALSE(f.core->IsBusy()) << status;
    }
}

// A flow of the test's own (an id without a task), made of the shared stages.
TaskTrc g_Flow(TID_TRC_LIST, &REVInterface::mTaskManager);
// Chooses the path through FlowStep. It is a global because a step function is handed nothing but
// the task.
bool g_Remount = false;

// Each call handles the one state g_Flow is in and returns. The path is TS_START, TS_MOUNT, then
// TS_CHECK_REMOUNT if g_Remount is set, and TS_DONE.
void FlowStep(Task*)
{
    TaskTrc& flow = g_Flow;
    switch (flow.mState)
    {
    case TS_START:
        REVInterface::FlowStart(flow);
        // The state moves on before the stage is first called. The answer of that first call is
        // not read; the next step calls MountStage again and acts on what it says then.
        flow.mState = TS_MOUNT;
        REVInterface::MountStage(flow);
        return;
    case TS_MOUNT:
        switch (REVInterface::MountStage(flow))
        {
        case REVInterface::Stage::Proceed:
            flow.mTaskResult = RESULT_SUCCESS;
            // A marker for the test: without the remount check it reaches the closing message as
            // it is, and with the check STATUS_CARD_CHANGED has to replace it.
            flow.mCardStatus = STATUS_NO_CARD;
            flow.mState = g_Remount ? TS_CHECK_REMOUNT : TS_DONE;
            return;
        case REVInterface::Stage::Done:
            flow.mState = TS_DONE;
            return;
        // Not finished yet: the state stays, so the next step asks the stage again.
        default:
            return;
        }
    case TS_CHECK_REMOUNT:
        if (REVInterface::RemountCheck(flow) == REVInterface::Stage::Done)
            flow.mState = TS_DONE;
        return;
    // TS_DONE lands here, and so would any state not handled above, so the flow closes instead of
    // standing still.
    default:
        REVInterface::FlowDone(flow, LMSG_TRC_LIST_DONE);
        return;
    }
}

// The same flow runs without and then with the remount check. Both rounds share the one g_Flow, so
// each has to begin in TS_START again for the mount to be repeated.
TEST(Stages, TheMountStageAlwaysMountsAndTheRemountCheckSaysTheStorageChanged)
{
    for (const bool remount : {false, true})
    {
        CoreFixture f;
        REVInterface::SetHostStep(&FlowStep);
        g_Remount = remount;
        REVInterface::mTaskManager.StartTask(&g_Flow);
        const std::vector<Message> messages = f.Drain();
        ASSERT_EQ(messages.size(), 1u) << "the sub-flows post nothing";
        EXPECT_EQ(messages[0].mMsg, LMSG_TRC_LIST_DONE);
        EXPECT_EQ(messages[0].mTaskResult, RESULT_SUCCESS);
        EXPECT_EQ(messages[0].mCardStatus, remount ? STATUS_CARD_CHANGED : STATUS_NO_CARD);
        EXPECT_FALSE(g_Flow.mMounted) << "the end unmounts";
        EXPECT_FALSE(REVDriver::mMounted);
    }
}

} // namespace
