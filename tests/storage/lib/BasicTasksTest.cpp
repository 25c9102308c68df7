/*
 * Checks how the library's storage tasks turn a driver result into a task result, a card status
 * and a posted message. A table of rows feeds one parameterized test, which starts a task
 * directly, optionally forces the driver's next result, and runs passes until the library idles.
 * The tests after it go through the core's own requests instead and look at the details inside the
 * messages, at file searches, and at a search that fails. The tasks are static members of
 * REVInterface, so their results can still be read after they end.
 */
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storage/lib/rev/REVInterface.h"
#include "tests/platform/os/SteppedClock.h"
#include "tests/storage/lib/CoreFixture.h"

namespace
{

using namespace Vrelmc;

// The order matters: the parameterized test treats Close through Flush as the range of kinds that
// need an open file, so a new kind belongs inside or outside that range accordingly.
enum class Kind
{
    CardExists,
    GetCardInfo,
    Mount,
    Unmount,
    Open,
    Close,
    Read,
    Write,
    Seek,
    Flush,
    Delete,
    SetAttribute,
};

struct Row
{
    Kind kind;
    // When false, the driver answers by itself and the driver field below is not used.
    bool force;
    ICardResult driver;
    TaskResult result;
    CardStatus status;
    LibMessage message;
};

// The cast only satisfies the non-const member; the name is a string literal and must not be
// written through. The size is not set here, so a test that creates a file sets it on its own
// copy.
FileInfo g_Info = []
{
    FileInfo info;
    info.fileName = const_cast<char*>("VORLAINE0");
    return info;
}();

// Starts the task (notify as given) on an open file where it needs one.
REVTask& StartTask(Kind kind, OpenFileDescriptor* handle, bool notify)
{
    // Static because the task does its work in later passes, after this function has returned; a
    // local buffer would be gone by then.
    static u8 buffer[64];
    switch (kind)
    {
    case Kind::CardExists:
        REVInterface::mTaskCardExists.Start(CardID{}, notify);
        return REVInterface::mTaskCardExists;
    case Kind::GetCardInfo:
        REVInterface::mTaskGetCardInfo.Start(CardID{}, notify);
        return REVInterface::mTaskGetCardInfo;
    case Kind::Mount:
        REVInterface::mTaskMount.Start(CardID{}, notify);
        return REVInterface::mTaskMount;
    case Kind::Unmount:
        REVInterface::mTaskUnmount.Start(CardID{}, notify);
        return REVInterface::mTaskUnmount;
    case Kind::Open:
        REVInterface::mTaskOpen.Start(CardID{}, g_Info, FOM_READ, notify);
        return REVInterface::mTaskOpen;
    case Kind::Close:
        REVInterface::mTaskClose.Start(handle, notify);
        return REVInterface::mTaskClose;
    // 16 bytes fit both the 64-byte buffer and the file the test has put on flash.
    case Kind::Read:
        REVInterface::mTaskRead.Start(handle, buffer, 16, notify);
        return REVInterface::mTaskRead;
    case Kind::Write:
        REVInterface::mTaskWrite.Start(handle, buffer, 16, notify);
        return REVInterface::mTaskWrite;
    case Kind::Seek:
        REVInterface::mTaskSeek.Start(handle, 4, SF_SET, notify);
        return REVInterface::mTaskSeek;
    case Kind::Flush:
        REVInterface::mTaskFlush.Start(handle, notify);
        return REVInterface::mTaskFlush;
    case Kind::Delete:
        REVInterface::mTaskDelete.Start(CardID{}, "VORLAINE0", notify);
        return REVInterface::mTaskDelete;
    // SetAttribute is handled as the default, which gives every path a return value. A kind added
    // without its own case would silently run this task.
    default:
        REVInterface::mTaskSetAttribute.Start(CardID{}, "VORLAINE0", FA_PUBLIC, notify);
        return REVInterface::mTaskSetAttribute;
    }
}

class BasicTasks : public ::testing::TestWithParam<Row>
{
};

TEST_P(BasicTasks, MapTheDriversResultAndPostTheirMessage)
{
    const Row row = GetParam();
    // Each row runs twice, to show that the results stored in the task do not depend on whether a
    // message is wanted.
    for (const bool notify : {true, false})
    {
        CoreFixture f;
        f.flash.Put("VORLAINE0",
                    SaveFixture::Container(SaveFixture::Pattern(56, 1), SaveFixture::Pattern(24576, 2)));
        REVDriver* driver = REVInterface::Driver();
        ASSERT_NE(driver, nullptr);
        OpenFileDescriptor* handle = nullptr;
        // Write and Flush get a handle opened for creating, while Close, Read and Seek work on the
        // file already there.
        const FileOpenMode mode = row.kind == Kind::Write || row.kind == Kind::Flush ? FOM_CREATE : FOM_READ;
        FileInfo info = g_Info;
        info.fileByteSize = 24660;
        if (row.kind >= Kind::Close && row.kind <= Kind::Flush)
        {
            // The file is opened through the driver, not through the core, so no open message gets
            // mixed with the one the row expects.
            ASSERT_EQ(driver->OpenFile(CardID{}, &info, mode, &handle), CR_SUCCESS);
        }
        // This must come after the setup's OpenFile, which would otherwise take the forced result
        // itself and leave the task with a normal one.
        if (row.force)
            driver->TestForceNextResult(row.driver);
        REVTask& task = StartTask(row.kind, handle, notify);
        // Starting a task does no storage work by itself here: on the manual thread the passes run
        // inside Drain, which also collects what they post.
        const std::vector<Message> messages = f.Drain();
        EXPECT_FALSE(f.core->IsBusy()) << "the task ended";
        // These are read from the task and not from a message, so they hold for the silent run
        // too.
        EXPECT_EQ(task.mTaskResult, row.result);
        EXPECT_EQ(task.mCardStatus, row.status);
        if (!notify)
        {
            EXPECT_TRUE(messages.empty()) << "notify false posts nothing";
            continue;
        }
        // A second message for the same task would be as wrong as none, hence the exact count.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].mMsg, row.message);
        EXPECT_EQ(messages[0].mTaskResult, row.result);
        EXPECT_EQ(messages[0].mCardStatus, row.status);
    }
}

// Short names for the force column of the table: F injects the row's driver result, N lets the
// driver answer normally.
constexpr bool F = true;
constexpr bool N = false;

// The mapping differs by task, so a row cannot be derived from another kind's. CR_NOFILE becomes
// STATUS_ENTRY_NOT_FOUND for Open, Delete and SetAttribute but STATUS_FILE_NOT_FOUND for Read and
// Write. CR_DAMAGED is STATUS_CARD_DAMAGED for Open, yet STATUS_UNKNOWN for Close and
// STATUS_FAILED for Flush. Results without an entry of their own end as STATUS_UNKNOWN in Unmount,
// Open, Close and Seek, and as STATUS_FAILED in Read, Write, Delete and SetAttribute.
INSTANTIATE_TEST_SUITE_P(
    Table, BasicTasks,
    ::testing::Values(
        Row{Kind::CardExists, N, CR_SUCCESS, RESULT_SUCCESS, STATUS_OK, LMSG_CARD_EXISTS_DONE},
        Row{Kind::GetCardInfo, N, CR_SUCCESS, RESULT_SUCCESS, STATUS_OK, LMSG_CARD_INFO_DONE},
        // quirk: a failed free-space query is a success with STATUS_FAILED.
        Row{Kind::GetCardInfo, F, CR_ERROR, RESULT_SUCCESS, STATUS_FAILED, LMSG_CARD_INFO_DONE},
        Row{Kind::Mount, N, CR_SUCCESS, RESULT_SUCCESS, STATUS_OK, LMSG_MOUNT_DONE},
        Row{Kind::Unmount, N, CR_SUCCESS, RESULT_SUCCESS, STATUS_OK, LMSG_UNMOUNT_DONE},
        Row{Kind::Unmount, F, CR_NOCARD, RESULT_FAILED, STATUS_NO_CARD, LMSG_UNMOUNT_DONE},
        Row{Kind::Unmount, F, CR_ERROR, RESULT_FAILED, STATUS_FAILED, LMSG_UNMOUNT_DONE},
        Row{Kind::Unmount, F, CR_BUSY, RESULT_FAILED, STATUS_UNKNOWN, LMSG_UNMOUNT_DONE},
        Row{Kind::Open, N, CR_SUCCESS, RESULT_SUCCESS, STATUS_OK, LMSG_OPEN_FILE_DONE},
        Row{Kind::Open, F, CR_NOFILE, RESULT_FAILED, STATUS_ENTRY_NOT_FOUND, LMSG_OPEN_FILE_DONE},
        Row{Kind::Open, F, CR_CORRUPT, RESULT_FAILED, STATUS_FILE_CORRUPTED, LMSG_OPEN_FILE_DONE},
        Row{Kind::Open, F, CR_DAMAGED, RESULT_FAILED, STATUS_CARD_DAMAGED, LMSG_OPEN_FILE_DONE},
        Row{Kind::Open, F, CR_NOCARD, RESULT_FAILED, STATUS_NO_CARD, LMSG_OPEN_FILE_DONE},
        Row{Kind::Open, F, CR_ERROR, RESULT_FAILED, STATUS_FAILED, LMSG_OPEN_FILE_DONE},
        // quirk: an unlisted driver result leaves STATUS_UNKNOWN.
        Row{Kind::Open, F, CR_OTHERERROR, RESULT_FAILED, STATUS_UNKNOWN, LMSG_OPEN_FILE_DONE},
        Row{Kind::Close, N, CR_SUCCESS, RESULT_SUCCESS, STATUS_OK, LMSG_CLOSE_FILE_DONE},
        Row{Kind::Close, F, CR_NOCARD, RESULT_FAILED, STATUS_NO_CARD, LMSG_CLOSE_FILE_DONE},
        Row{Kind::Close, F, CR_ERROR, RESULT_FAILED, STATUS_FAILED, LMSG_CLOSE_FILE_DONE},
        Row{Kind::Close, F, CR_DAMAGED, RESULT_FAILED, STATUS_UNKNOWN, LMSG_CLOSE_FILE_DONE},
        Row{Kind::Read, N, CR_SUCCESS, RESULT_SUCCESS, STATUS_OK, LMSG_READ_DONE},
        Row{Kind::Read, F, CR_NOCARD, RESULT_FAILED, STATUS_NO_CARD, LMSG_READ_DONE},
        Row{Kind::Read, F, CR_NOFILE, RESULT_FAILED, STATUS_FILE_NOT_FOUND, LMSG_READ_DONE},
        Row{Kind::Read, F, CR_DAMAGED, RESULT_FAILED, STATUS_CARD_DAMAGED, LMSG_READ_DONE},
        Row{Kind::Read, F, CR_CORRUPT, RESULT_FAILED, STATUS_FILE_CORRUPTED, LMSG_READ_DONE},
        Row{Kind::Read, F, CR_ENTRY_FULL, RESULT_FAILED, STATUS_CARD_FULL, LMSG_READ_DONE},
        Row{Kind::Read, F, CR_NOPERM, RESULT_FAILED, STATUS_ACCESS_DENIED, LMSG_READ_DONE},
        Row{Kind::Read, F, CR_RANGE_ERROR, RESULT_FAILED, STATUS_RANGE_ERROR, LMSG_READ_DONE},
        Row{Kind::Read, F, CR_BUSY, RESULT_FAILED, STATUS_FAILED, LMSG_READ_DONE},
        Row{Kind::Write, N, CR_SUCCESS, RESULT_SUCCESS, STATUS_OK, LMSG_WRITE_DONE},
        Row{Kind::Write, F, CR_NOCARD, RESULT_FAILED, STATUS_NO_CARD, LMSG_WRITE_DONE},
        Row{Kind::Write, F, CR_NOFILE, RESULT_FAILED, STATUS_FILE_NOT_FOUND, LMSG_WRITE_DONE},
        Row{Kind::Write, F, CR_ENTRY_FULL, RESULT_FAILED, STATUS_CARD_FULL, LMSG_WRITE_DONE},
        Row{Kind::Write, F, CR_NOPERM, RESULT_FAILED, STATUS_ACCESS_DENIED, LMSG_WRITE_DONE},
        Row{Kind::Write, F, CR_RANGE_ERROR, RESULT_FAILED, STATUS_RANGE_ERROR, LMSG_WRITE_DONE},
        Row{Kind::Write, F, CR_DAMAGED, RESULT_FAILED, STATUS_CARD_DAMAGED, LMSG_WRITE_DONE},
        Row{Kind::Write, F, CR_OTHERERROR, RESULT_FAILED, STATUS_FAILED, LMSG_WRITE_DONE},
        Row{Kind::Seek, N, CR_SUCCESS, RESULT_SUCCESS, STATUS_OK, LMSG_SEEK_DONE},
        Row{Kind::Seek, F, CR_RANGE_ERROR, RESULT_FAILED, STATUS_RANGE_ERROR, LMSG_SEEK_DONE},
        Row{Kind::Seek, F, CR_ERROR, RESULT_FAILED, STATUS_UNKNOWN, LMSG_SEEK_DONE},
        Row{Kind::Flush, N, CR_SUCCESS, RESULT_SUCCESS, STATUS_OK, LMSG_FLUSH_DONE},
        Row{Kind::Flush, F, CR_DAMAGED, RESULT_FAILED, STATUS_FAILED, LMSG_FLUSH_DONE},
        Row{Kind::Delete, N, CR_SUCCESS, RESULT_SUCCESS, STATUS_OK, LMSG_DELETE_FILE_DONE},
        Row{Kind::Delete, F, CR_NOCARD, RESULT_FAILED, STATUS_NO_CARD, LMSG_DELETE_FILE_DONE},
        Row{Kind::Delete, F, CR_DAMAGED, RESULT_FAILED, STATUS_CARD_DAMAGED, LMSG_DELETE_FILE_DONE},
        Row{Kind::Delete, F, CR_NOPERM, RESULT_FAILED, STATUS_ACCESS_DENIED, LMSG_DELETE_FILE_DONE},
        Row{Kind::Delete, F, CR_NOFILE, RESULT_FAILED, STATUS_ENTRY_NOT_FOUND, LMSG_DELETE_FILE_DONE},
        Row{Kind::Delete, F, CR_BUSY, RESULT_FAILED, STATUS_FAILED, LMSG_DELETE_FILE_DONE},
        Row{Kind::SetAttribute, N, CR_SUCCESS, RESULT_SUCCESS, STATUS_OK, LMSG_SET_ATTRIBUTE_DONE},
        Row{Kind::SetAttribute, F, CR_NOCARD, RESULT_FAILED, STATUS_NO_CARD, LMSG_SET_ATTRIBUTE_DONE},
        Row{Kind::SetAttribute, F, CR_NOFILE, RESULT_FAILED, STATUS_ENTRY_NOT_FOUND, LMSG_SET_ATTRIBUTE_DONE},
        Row{Kind::SetAttribute, F, CR_NOPERM, RESULT_FAILED, STATUS_ACCESS_DENIED, LMSG_SET_ATTRIBUTE_DONE},
        Row{Kind::SetAttribute, F, CR_OTHERERROR, RESULT_FAILED, STATUS_FAILED, LMSG_SET_ATTRIBUTE_DONE}));

TEST(BasicTasks, MessagesCarryTheirDetailsAndTheCountsStayInTheMessage)
{
    CoreFixture f;
    f.flash.Put("VORLAINE0",
                SaveFixture::Container(SaveFixture::Pattern(56, 1), SaveFixture::Pattern(24576, 2)));
    f.core->OpenFile(CardID{}, g_Info, FOM_READ);
    Message message;
    ASSERT_TRUE(f.Next(message));
    ASSERT_NE(message.info.openResult.fileHandle, nullptr);
    EXPECT_STREQ(message.info.openResult.fileName, "VORLAINE0");
    EXPECT_EQ(message.info.openResult.fileLength, 32768u) << "the length on flash";
    // Next copies each message into the same variable, so the handle has to be saved before the
    // next request overwrites it.
    OpenFileDescriptor* handle = message.info.openResult.fileHandle;
    u8 bytes[100];
    f.core->Read(handle, bytes, 100);
    ASSERT_TRUE(f.Next(message));
    EXPECT_EQ(message.info.readResult.bytesRead, 100);
    // quirk: the task's own count stays 0.
    EXPECT_EQ(REVInterface::mTaskRead.mBytesRead, 0);
    f.core->Seek(handle, 0, SF_SET);
    ASSERT_TRUE(f.Next(message));
    // quirk: the seek leaves the position unfilled.
    EXPECT_EQ(message.info.seekResult.filePosition, 0u);
    // 40000 lies past the file's 32768 bytes. The failed seek leaves the handle usable, as the
    // close after it succeeds.
    f.core->Seek(handle, 40000, SF_SET);
    ASSERT_TRUE(f.Next(message));
    EXPECT_EQ(message.mCardStatus, STATUS_RANGE_ERROR);
    f.core->CloseFile(handle);
    ASSERT_TRUE(f.Next(message));
    EXPECT_EQ(message.mTaskResult, RESULT_SUCCESS);

    f.core->GetCardInfo(CardID{});
    ASSERT_TRUE(f.Next(message));
    // The one file of 32768 bytes takes two blocks of 16384 and one file entry, which are
    // subtracted from the totals.
    EXPECT_EQ(message.info.cardInfo.freeSpace, 8192 - 2);
    EXPECT_EQ(message.info.cardInfo.freeFiles, 4096 - 1);

    // A missing file: no handle.
    FileInfo missing;
    missing.fileName = const_cast<char*>("MISSING");
    f.core->OpenFile(CardID{}, missing, FOM_READ);
    ASSERT_TRUE(f.Next(message));
    EXPECT_EQ(message.mCardStatus, STATUS_ENTRY_NOT_FOUND);
    // A failed open must clear the handle and the length, so that a caller cannot go on with
    // values from an earlier open.
    EXPECT_EQ(message.info.openResult.fileHandle, nullptr);
    EXPECT_EQ(message.info.openResult.fileLength, 0u);
}

TEST(BasicTasks, FindPostsEveryMatchingFileInListingOrderThenItsEnd)
{
    CoreFixture f;
    // The files are put in a different order from the one expected below, so the listing order
    // cannot come from the order of creation. The banner file also exists but must not be
    // reported, even for "*".
    f.flash.Put("VORLAINE2", std::vector<u8>(16384));
    f.flash.Put("VORLAINE0", std::vector<u8>(32768));
    f.flash.Put("VORLAINE1", std::vector<u8>(49152));
    f.flash.Put("banner.bin", std::vector<u8>(61600));
    f.core->FindFile(CardID{}, nullptr, "*");
    // A found name stays valid while its message is in hand.
    const char* names[] = {"VORLAINE0", "VORLAINE1", "VORLAINE2"};
    const int sizes[] = {32768, 49152, 16384};
    Message message;
    for (int i = 0; i < 3; ++i)
    {
        // Next has already released the message, but no pass runs before the name is compared, so
        // the search has not moved on. Drain would run further passes first.
        ASSERT_TRUE(f.Next(message));
        EXPECT_EQ(message.mMsg, LMSG_FILE_INFO);
        EXPECT_EQ(message.mCardStatus, STATUS_OK);
        EXPECT_STREQ(message.info.fileInfo.fileName, names[i]);
        EXPECT_EQ(message.info.fileInfo.fileSize, sizes[i]);
    }
    ASSERT_TRUE(f.Next(message));
    EXPECT_EQ(message.mMsg, LMSG_FIND_FILE_DONE);
    EXPECT_EQ(message.mCardStatus, STATUS_OK);
    EXPECT_EQ(REVInterface::mTaskFind.mNumFilesFound, 3);

    // A search without a match is still a successful task; only the status tells it apart. A
    // listing that fails gives RESULT_FAILED instead, as the next test shows.
    f.core->FindFile(CardID{}, nullptr, "SAVE*");
    const std::vector<Message> none = f.Drain();
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].mMsg, LMSG_FIND_FILE_DONE);
    EXPECT_EQ(none[0].mTaskResult, RESULT_SUCCESS);
    EXPECT_EQ(none[0].mCardStatus, STATUS_ENTRY_NOT_FOUND);
}

// A search for one name whose listing fails lets go of the file the host
// opened for it: an open of the name that follows finds the file as it is now
// (here replaced from outside), not the one opened as the search began.
TEST(BasicTasks, ASearchEndedWithoutItsFileLetsGoOfTheFileOpenedForIt)
{
    const SteppedClock clock; // the opened file's time never runs out
    // The Posix kind keeps its files in a real folder, which the rename below needs.
    CoreFixture f(false, 0, TestFlash::Kind::Posix);
    f.flash.Put("VORLAINE0", std::vector<u8>(32768, 1));
    REVDriver* driver = REVInterface::Driver();
    ASSERT_NE(driver, nullptr);
    // The forced error hits the listing, so the search ends before it reports the file.
    driver->TestForceNextResult(CR_ERROR);
    f.core->FindFile(CardID{}, nullptr, "VORLAINE0");
    const std::vector<Message> messages = f.Drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].mMsg, LMSG_FIND_FILE_DONE);
    EXPECT_EQ(messages[0].mTaskResult, RESULT_FAILED);

    f.flash.Put("OTHER", std::vector<u8>(32768, 2));
    // Renaming over the name puts a new file there, while a descriptor still open on the old one
    // would go on reading its bytes of 1. The fill value 2 therefore proves that the later open
    // did not reuse it.
    ASSERT_EQ(std::rename((f.flash.Folder() + "/OTHER").c_str(), (f.flash.Folder() + "/VORLAINE0").c_str()),
              0);
    FileInfo info;
    info.fileName = const_cast<char*>("VORLAINE0");
    OpenFileDescriptor* handle = nullptr;
    ASSERT_EQ(driver->OpenFile(CardID{}, &info, FOM_READ, &handle), CR_SUCCESS);
    std::vector<u8> bytes(100);
    int read = 0;
    EXPECT_EQ(driver->ReadFile(handle, bytes.data(), 100, &read), CR_SUCCESS);
    EXPECT_EQ(read, 100);
    EXPECT_EQ(bytes, std::vector<u8>(100, 2));
    EXPECT_EQ(driver->CloseFile(handle), CR_SUCCESS);
}

} // namespace
