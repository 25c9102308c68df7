/*
 * Checks the VOQ calls over a temporary disc. Asynchronous calls leave one current operation,
 * which is waited for and then completed by asking for its result; synchronous calls do it all in
 * one step. Each test declares the disc before the VoqStack, so the stack is torn down while the
 * disc still exists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filesys/FileSys.h"
#include "filesys/Voq.h"
#include "tests/filesys/ArchiveTestDisc.h"
#include "tests/filesys/ArchiveWriter.h"

namespace
{

// Waits for the current operation without completing it.
int WaitCurrent(int id)
{
    // An id of 0 means that no operation was started.
    EXPECT_NE(id, 0);
    return FILESYS_waitop(id);
}

} // namespace

TEST(Voq, AsynchronousCallsShareTheCurrentOperation)
{
    TestDisc disc;
    const std::vector<u8> bytes = ArchiveFixture::Pattern(5000, 4);
    disc.Write("file.bin", bytes);
    VoqStack stack(false);
    EXPECT_EQ(VOQ_getdisctype(), DiscType_DVD);

    EXPECT_EQ(WaitCurrent(VOQ_open("FILE.BIN")), FILESYS_STATUS_DONE);
    EXPECT_EQ(VOQ_getstatus(), FILESYS_STATUS_DONE);
    void* handle = VOQ_gethandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(VOQ_getstatus(), FILESYS_STATUS_UNKNOWN); // completed: the record is back in the pool

    EXPECT_EQ(WaitCurrent(VOQ_startfilesizeop(handle)), FILESYS_STATUS_DONE);
    EXPECT_EQ(VOQ_getsize(), 5000);
    std::vector<u8> read(100);
    // The file ends at 5000, so a read of 100 bytes from 4950 delivers 50.
    EXPECT_EQ(WaitCurrent(VOQ_read(handle, 4950, read.data(), 100)), FILESYS_STATUS_DONE);
    EXPECT_EQ(VOQ_getsize(), 50); // the bytes the read delivered
    EXPECT_TRUE(std::equal(bytes.end() - 50, bytes.end(), read.begin()));
    EXPECT_EQ(WaitCurrent(VOQ_close(handle)), FILESYS_STATUS_DONE);
    EXPECT_EQ(VOQ_closed(), 1);

    EXPECT_EQ(WaitCurrent(VOQ_open("absent.bin")), FILESYS_STATUS_FAILED);
    // A failed open is completed in the same way, with null as its answer.
    EXPECT_EQ(VOQ_gethandle(), nullptr);
}

TEST(Voq, SynchronousCallsReturnTheirRecordsWhetherTheySucceedOrFail)
{
    TestDisc disc;
    disc.Write("data.fpr", ArchiveFixture::Pattern(128, 1));
    VoqStack stack(false);

    EXPECT_TRUE(VOQ_SYNC_exists("data.fpr"));
    EXPECT_FALSE(VOQ_SYNC_exists("absent"));
    void* handle = VOQ_SYNC_open("data.fpr");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(VOQ_SYNC_getsize(handle), 128);
    // More operations than the pool holds (256): each must give its record back.
    std::vector<u8> buffer(256);
    // Two operations a round make at least 600, well over the pool's size, and the failing open
    // leaks just as visibly as the read would.
    for (int i = 0; i < 300; ++i)
    {
        // A read past the end still answers 1.
        ASSERT_EQ(VOQ_SYNC_read(handle, 64, buffer.data(), 256), 1) << i;
        ASSERT_EQ(VOQ_SYNC_open("absent"), nullptr) << i;
    }
    // The read began at 64, so the first byte in the buffer is byte 64 of the file.
    EXPECT_EQ(buffer[0], ArchiveFixture::Pattern(128, 1)[64]);
    EXPECT_TRUE(VOQ_SYNC_close(handle));
    EXPECT_EQ(VOQ_SYNC_getsize(nullptr), 0);
    EXPECT_EQ(VOQ_SYNC_read(nullptr, 0, buffer.data(), 4), 0);
}

TEST(Voq, ArchivePathIsTheNameWhenTheRootIsEmpty)
{
    TestDisc disc;
    disc.Write("data.big", ArchiveFixture::WriteArchive(ArchiveFixture::eForm::kFull, {{"x", {1, 2, 3}}}));
    VoqStack stack(true);
    ASSERT_EQ(VOQ_addbigfile("data.big", false), 0);
    EXPECT_STREQ(VOQ_getbigvfs()->GetArchivePath(0), "data.big");
    EXPECT_EQ(ReadWhole("x"), (std::vector<u8>{1, 2, 3}));
}
