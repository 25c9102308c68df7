/*
 * Checks the disc library against a small folder on the host: path lookup, refused paths and
 * links, block reads, queueing, priorities and drive errors. Each test starts with the folder
 * mounted, the drive free of holds and errors, and transfer logging on. Read callbacks land in one
 * shared record, g_Done, where a test waits for the number of completions it expects. Where order
 * matters, a test holds the drive, waits until it has stopped on a first read, issues the others
 * and then lets go.
 */
#include "platform/dvd/DVD.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/dvd/TempDisc.h"

namespace
{

// Read completions, in the order the drive thread reported them.
struct Completions
{
    // Guards both vectors, since a callback may run on the drive thread while the test looks at
    // them from its own.
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    std::vector<s32> m_Results;
    // Filled in step with m_Results: entry i of both belongs to the same completion.
    std::vector<DVDFileInfo*> m_Infos;

    void Reset()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Results.clear();
        m_Infos.clear();
    }
    // Waits until n completions have come in since the last Reset. The number is a total, so after
    // one finished read WaitFor(2) waits for one more. There is no time limit: a read that is
    // never called back hangs the test. Results may be read without the lock afterwards only if no
    // other read is still under way.
    void WaitFor(std::size_t n)
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        m_Changed.wait(lock, [&] { return m_Results.size() >= n; });
    }
};

// Global because the callback receives just the result and the file, with nothing to lead it back
// to the running test.
Completions g_Done;

// Runs on the issuing thread when the drive is idle and on the drive thread otherwise. A test must
// therefore not hold m_Lock while it issues a read: the callback could then lock the same mutex
// twice on one thread.
void OnRead(s32 result, DVDFileInfo* info)
{
    std::lock_guard<std::mutex> lock(g_Done.m_Lock);
    g_Done.m_Results.push_back(result);
    g_Done.m_Infos.push_back(info);
    g_Done.m_Changed.notify_all();
}

class DVDTest : public ::testing::Test
{
protected:
    // The files are written before Mount. A test that adds more entries to the folder mounts it
    // again before looking them up.
    void SetUp() override
    {
        ASSERT_TRUE(m_Disc.Valid());
        m_Disc.Add("Data.BIG", TempDisc::Pattern(1000, 1));
        m_Disc.Add("Chapters/TenuraBL/Zones/Z1.rpk", TempDisc::Pattern(64, 2));
        m_Disc.Add("small.bin", TempDisc::Pattern(5, 3));
        ASSERT_TRUE(m_Disc.Mount());
        DVDTestClearError();
        DVDTestHoldDrive(false);
        DVDTestSetLogging(true);
        g_Done.Reset();
    }
    // Also runs when an ASSERT has ended the test early, so a held or failed drive is let go
    // before the next test and before m_Disc removes the folder.
    void TearDown() override
    {
        DVDTestHoldDrive(false);
        DVDTestClearError();
        DVDTestSetLogging(false);
    }

    DVDFileInfo Open(const char* path)
    {
        DVDFileInfo info;
        EXPECT_TRUE(DVDOpen(path, &info)) << path;
        return info;
    }

    TempDisc m_Disc;
};

TEST_F(DVDTest, LooksUpPathsWithoutRegardToCase)
{
    const s32 big = DVDConvertPathToEntrynum("data.big");
    EXPECT_NE(big, kDVDNoEntry);
    EXPECT_EQ(DVDConvertPathToEntrynum("DATA.big"), big);
    const s32 zone = DVDConvertPathToEntrynum("chapters/tenurabl/zones/z1.rpk");
    EXPECT_NE(zone, kDVDNoEntry);
    EXPECT_NE(zone, big);
    EXPECT_EQ(DVDConvertPathToEntrynum("CHAPTERS/TenuraBL/zones/Z1.RPK"), zone);
    EXPECT_EQ(DVDConvertPathToEntrynum("chapters"), kDVDNoEntry) << "folders are not files";
    EXPECT_EQ(DVDConvertPathToEntrynum("missing.bin"), kDVDNoEntry);

    DVDFileInfo info;
    ASSERT_TRUE(DVDFastOpen(zone, &info));
    EXPECT_EQ(info.length, 64u);
    EXPECT_TRUE(DVDClose(&info));
    // Entry numbers are checked too: 12345 is far beyond the three files on this disc.
    EXPECT_FALSE(DVDFastOpen(12345, &info));
    EXPECT_FALSE(DVDFastOpen(-1, &info));
}

TEST_F(DVDTest, RefusesPathsThatCouldLeaveTheDisc)
{
    // A file beside the disc folder, and a link inside it that points there.
    const std::filesystem::path outside =
        std::filesystem::path(m_Disc.Root()).parent_path() /
        (std::filesystem::path(m_Disc.Root()).filename().string() + "-outside");
    {
        std::ofstream(outside) << "secret";
    }
    // Takes the error if the link cannot be made. link.bin is then simply absent, and its lookup
    // still has to give no entry.
    std::error_code ec;
    std::filesystem::create_symlink(outside, std::filesystem::path(m_Disc.Root()) / "link.bin", ec);
    // The link was made after SetUp mounted the folder. Without a new mount, link.bin might be
    // missing only because it was not there at the time.
    ASSERT_TRUE(m_Disc.Mount());

    // Several of these would reach a real file if they were tidied first, such as
    // "chapters/../data.big", which leads back to data.big. The lookup has to refuse them as
    // written.
    for (const char* path :
         {"../data.big", "chapters/../data.big", "/data.big", "chapters\\tenurabl\\zones\\z1.rpk",
          "dvd:data.big", "c:/data.big", "chapters//tenurabl/zones/z1.rpk", "./data.big",
          "chapters/./tenurabl/zones/z1.rpk", "chapters/", "", "link.bin"})
    {
        EXPECT_EQ(DVDConvertPathToEntrynum(path), kDVDNoEntry) << '"' << path << '"';
    }
    // This path does lead to an existing file when taken from the disc folder, so the miss cannot
    // be put down to a missing target.
    const std::string escape = "../" + outside.filename().string();
    EXPECT_EQ(DVDConvertPathToEntrynum(escape.c_str()), kDVDNoEntry);
    EXPECT_EQ(DVDConvertPathToEntrynum(nullptr), kDVDNoEntry);
    std::filesystem::remove(outside, ec);
}

// Names the disc does not read say why, once, when they are asked for; a link
// that stays inside the folder is followed.
TEST_F(DVDTest, NamesThatAreNotReadSayWhyOnce)
{
    namespace fs = std::filesystem;
    const fs::path root(m_Disc.Root());
    const fs::path outside = root.parent_path() / (root.filename().string() + "-beside");
    std::ofstream(outside) << "beside";
    fs::create_directories(root / "folder.big");
    fs::create_symlink(outside, root / "out.big");
    fs::create_symlink(root / "gone", root / "dangling.big");
    fs::create_symlink(root / "small.bin", root / "in.big");
    // Points back at its own parent, so a walk that kept following it would go through
    // Chapters/loop/loop without end.
    fs::create_directory_symlink(root / "Chapters", root / "Chapters/loop");
    {
        std::ofstream huge(root / "huge.big");
    }
    // 0x7FFFFFE1 is 2147483617, one byte over the limit. The limit, 0x7FFFFFE0, is the largest
    // multiple of 32 that an s32 holds; one more block would make 0x80000000.
    fs::resize_file(root / "huge.big", 0x7FFFFFE1); // sparse: no blocks written
    ASSERT_TRUE(m_Disc.Mount());

    struct Row
    {
        const char* path;
        bool entry;
        const char* said;
    };
    for (const Row& row :
         {Row{"folder.big", false, "\"folder.big\" is a folder, not a file"},
          Row{"out.big", false, "\"out.big\" is a link that leads out of the disc folder"},
          Row{"dangling.big", false, "\"dangling.big\" is a link to nothing"},
          Row{"huge.big", true, "\"huge.big\" is 2147483617 bytes, more than the 2147483616"},
          Row{"in.big", true, ""}, Row{"missing.big", false, ""}})
    {
        // The first ask has to print the reason and the second has to be silent. Lookup and open
        // are captured together, so the reason may come from either: huge.big has an entry and is
        // turned down only when opened.
        for (int ask = 0; ask < 2; ++ask)
        {
            testing::internal::CaptureStderr();
            const s32 entry = DVDConvertPathToEntrynum(row.path);
            DVDFileInfo info;
            const bool opened = entry != kDVDNoEntry && DVDFastOpen(entry, &info);
            const std::string said = testing::internal::GetCapturedStderr();
            EXPECT_EQ(entry != kDVDNoEntry, row.entry) << row.path;
            if (ask == 0 && *row.said != '\0')
                EXPECT_NE(said.find(row.said), std::string::npos) << row.path << ": " << said;
            else
                EXPECT_EQ(said, "") << row.path << " (ask " << ask << ")";
            if (opened)
            {
                // Only in.big gets this far, and 5 is the length of small.bin, the file it links
                // to.
                EXPECT_EQ(info.length, 5u) << row.path << " reads its target";
                EXPECT_TRUE(DVDClose(&info));
            }
        }
    }
    EXPECT_EQ(DVDConvertPathToEntrynum("chapters/loop/tenurabl/zones/z1.rpk"), kDVDNoEntry)
        << "a folder reached again is not walked again";
    std::error_code ec;
    fs::remove(outside, ec);
}

TEST_F(DVDTest, ReadsAlignedBlocksAndOnlyTheRealBytesPastTheEnd)
{
    DVDFileInfo info = Open("data.big"); // 1000 bytes: the last block runs 24 bytes past the end
    const std::vector<u8> expected = TempDisc::Pattern(1000, 1);
    alignas(32) static u8 buffer[1024];
    // A known fill, so that any byte written past the end of the file shows.
    std::memset(buffer, 0xEE, sizeof(buffer));
    // 1024 is the file length rounded up to whole blocks of 32: 31 blocks hold only 992 bytes, 32
    // blocks hold 1024. The callback reports the 1000 bytes delivered, while the log keeps both
    // numbers.
    ASSERT_TRUE(DVDReadAsyncPrio(&info, buffer, 1024, 0, &OnRead, 2));
    g_Done.WaitFor(1);
    EXPECT_EQ(g_Done.m_Results[0], 1000);
    EXPECT_EQ(std::memcmp(buffer, expected.data(), 1000), 0);
    for (int i = 1000; i < 1024; ++i)
    {
        ASSERT_EQ(buffer[i], 0xEE) << "byte " << i << " lies past the end of the file";
    }
    const std::vector<DVDTransfer> log = DVDTestGetTransfers();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].m_Offset, 0u);
    EXPECT_EQ(log[0].m_Length, 1024u);
    EXPECT_EQ(log[0].m_Delivered, 1000u);
    EXPECT_FALSE(log[0].m_bRefused);
    DVDClose(&info);
}

TEST_F(DVDTest, AnIdleDriveReadsOnTheIssuingThreadAndABusyOneQueues)
{
    DVDFileInfo info = Open("data.big");
    const std::vector<u8> expected = TempDisc::Pattern(1000, 1);
    alignas(32) static u8 buffers[3][64];
    // Static, so that the callback below can reach it without a capture.
    static std::thread::id s_CalledOn;
    const DVDCallback onThisThread = [](s32 result, DVDFileInfo* fileInfo)
    {
        // Stored before OnRead, whose lock then makes the value visible to a test returning from
        // WaitFor. The other way round, the test could wake and look before it was set.
        s_CalledOn = std::this_thread::get_id();
        OnRead(result, fileInfo);
    };
    s_CalledOn = {};
    ASSERT_TRUE(DVDReadAsyncPrio(&info, buffers[0], 64, 64, onThisThread, 2));
    {
        // Looks at once instead of calling WaitFor, which would hide a read that finished later on
        // another thread.
        std::lock_guard<std::mutex> lock(g_Done.m_Lock);
        ASSERT_EQ(g_Done.m_Results.size(), 1u) << "called back before the call returned";
        EXPECT_EQ(g_Done.m_Results[0], 64);
    }
    EXPECT_EQ(s_CalledOn, std::this_thread::get_id());
    EXPECT_EQ(std::memcmp(buffers[0], expected.data() + 64, 64), 0);
    EXPECT_EQ(DVDTestReadCount(), 1u);

    // Held: the drive thread takes the next read; one issued meanwhile queues
    // behind it and both run there once the hold ends.
    DVDTestHoldDrive(true);
    ASSERT_TRUE(DVDReadAsyncPrio(&info, buffers[1], 64, 128, onThisThread, 2));
    // Makes sure the drive thread has taken the second read, so that the third finds the drive
    // busy and has to queue.
    DVDTestWaitStopped();
    ASSERT_TRUE(DVDReadAsyncPrio(&info, buffers[2], 64, 192, onThisThread, 2));
    {
        std::lock_guard<std::mutex> lock(g_Done.m_Lock);
        EXPECT_EQ(g_Done.m_Results.size(), 1u) << "queued, not read at once";
    }
    DVDTestHoldDrive(false);
    g_Done.WaitFor(3);
    // Holds the thread of the latest callback only, here that of the third read.
    EXPECT_NE(s_CalledOn, std::this_thread::get_id()) << "called back on the drive thread";
    EXPECT_EQ(std::memcmp(buffers[1], expected.data() + 128, 64), 0);
    EXPECT_EQ(std::memcmp(buffers[2], expected.data() + 192, 64), 0);
    const std::vector<DVDTransfer> log = DVDTestGetTransfers();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].m_Offset, 128u);
    EXPECT_EQ(log[2].m_Offset, 192u);
    EXPECT_EQ(DVDTestReadCount(), 3u);
    DVDClose(&info);
}

struct RefusedRead
{
    const char* m_pWhat;
    // Added to a buffer aligned to 32 bytes, so 8 gives an unaligned destination and 0 an aligned
    // one.
    std::size_t m_AddressOffset;
    s32 m_Length;
    s32 m_Offset;
    s32 m_Prio;
};

TEST_F(DVDTest, RefusesReadsTheDriveCannotMake)
{
    DVDFileInfo info = Open("data.big");
    alignas(32) static u8 buffer[2048];
    // The file has 1000 bytes. Reading 1056 from position 0 would run 56 past its end, whereas
    // 1024 runs over by 24 and is accepted. Positions 1024 and -32 are both multiples of 32, so
    // alignment is not what rules them out.
    const RefusedRead cases[] = {
        {"unaligned destination", 8, 32, 0, 2},    {"length not a multiple of 32", 0, 40, 0, 2},
        {"unaligned position", 0, 32, 8, 2},       {"more than 31 bytes past the end", 0, 1056, 0, 2},
        {"position past the end", 0, 32, 1024, 2}, {"no length", 0, 0, 0, 2},
        {"negative position", 0, 32, -32, 2},      {"unknown priority", 0, 32, 0, 4},
    };
    for (const RefusedRead& c : cases)
    {
        EXPECT_FALSE(
            DVDReadAsyncPrio(&info, buffer + c.m_AddressOffset, c.m_Length, c.m_Offset, &OnRead, c.m_Prio))
            << c.m_pWhat;
    }
    DVDClose(&info);
    EXPECT_FALSE(DVDReadAsyncPrio(&info, buffer, 32, 0, &OnRead, 2)) << "closed file";
    const std::vector<DVDTransfer> log = DVDTestGetTransfers();
    // Refused reads are logged as well: eight rows and the read on the closed file make nine.
    ASSERT_EQ(log.size(), std::size(cases) + 1);
    for (const DVDTransfer& t : log)
    {
        EXPECT_TRUE(t.m_bRefused);
    }
    EXPECT_TRUE(g_Done.m_Results.empty()) << "a refused read is never called back";
}

TEST_F(DVDTest, RunsQueuedReadsInDiscPriorityOrder)
{
    DVDFileInfo info = Open("data.big");
    alignas(32) static u8 buffers[5][32];
    DVDTestHoldDrive(true);
    ASSERT_TRUE(DVDReadAsyncPrio(&info, buffers[0], 32, 0, &OnRead, 3)); // taken first, then held
    DVDTestWaitStopped();
    ASSERT_TRUE(DVDReadAsyncPrio(&info, buffers[1], 32, 32, &OnRead, 3));
    ASSERT_TRUE(DVDReadAsyncPrio(&info, buffers[2], 32, 64, &OnRead, 2));
    ASSERT_TRUE(DVDReadAsyncPrio(&info, buffers[3], 32, 96, &OnRead, 0));
    ASSERT_TRUE(DVDReadAsyncPrio(&info, buffers[4], 32, 128, &OnRead, 2));
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_BUSY);
    DVDTestHoldDrive(false);
    g_Done.WaitFor(5);
    std::vector<u32> order;
    for (const DVDTransfer& t : DVDTestGetTransfers())
    {
        order.push_back(t.m_Offset);
    }
    // The read at 0 was taken before the others were issued, so its priority 3 does not count. Of
    // those waiting, the lowest number goes first: 96 with priority 0, then 64 and 128, both 2, in
    // the order issued, and last 32 with priority 3.
    EXPECT_EQ(order, (std::vector<u32>{0, 96, 64, 128, 32}));
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
    DVDClose(&info);
}

struct InjectedError
{
    s32 m_State;
    // True if the third status poll ends the error, false if it stays until DVDTestClearError.
    bool m_bClearsByPolling;
};

class DVDErrorTest : public DVDTest, public ::testing::WithParamInterface<InjectedError>
{
};

TEST_P(DVDErrorTest, StopsTheDriveAtTheChosenRead)
{
    const InjectedError e = GetParam();
    DVDFileInfo info = Open("data.big");
    alignas(32) static u8 buffer[64];
    // The 1 lets one read through and stops the next; the 3 is the number of status polls after
    // which an error that clears by polling goes away.
    DVDTestInjectError(e.m_State, 1, 3);
    ASSERT_TRUE(DVDReadAsyncPrio(&info, buffer, 32, 0, &OnRead, 2));
    g_Done.WaitFor(1); // the read before the chosen one is not affected
    ASSERT_TRUE(DVDReadAsyncPrio(&info, buffer + 32, 32, 32, &OnRead, 2));
    // The polls below are counted, so the drive has to be in the error state before the first of
    // them.
    DVDTestWaitStopped();
    EXPECT_EQ(DVDGetDriveStatus(), e.m_State);
    EXPECT_EQ(DVDGetDriveStatus(), e.m_State);
    {
        // Checked before the third poll, which may clear the error and let the
        // read finish.
        std::lock_guard<std::mutex> lock(g_Done.m_Lock);
        EXPECT_EQ(g_Done.m_Results.size(), 1u) << "the read waits while the drive is in error";
    }
    // The third poll still reports the error, even where it is the one that clears it.
    EXPECT_EQ(DVDGetDriveStatus(), e.m_State);
    if (e.m_bClearsByPolling)
    {
        g_Done.WaitFor(2);
    }
    else
    {
        EXPECT_EQ(DVDGetDriveStatus(), e.m_State) << "polling never clears it";
        DVDTestClearError();
        g_Done.WaitFor(2);
    }
    EXPECT_EQ(g_Done.m_Results[1], 32);
    // The stopped read was not issued again by the test: it stayed pending through the error and
    // then delivered the right bytes.
    EXPECT_EQ(std::memcmp(buffer + 32, TempDisc::Pattern(1000, 1).data() + 32, 32), 0);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
    DVDClose(&info);
}

INSTANTIATE_TEST_SUITE_P(States, DVDErrorTest,
                         ::testing::Values(InjectedError{DVD_STATE_COVER_OPEN, true},
                                           InjectedError{DVD_STATE_NO_DISK, true},
                                           InjectedError{DVD_STATE_WRONG_DISK, true},
                                           InjectedError{DVD_STATE_RETRY, true},
                                           InjectedError{DVD_STATE_FATAL_ERROR, false}));

TEST_F(DVDTest, AMissingFolderIsNoDisc)
{
    const std::string missing = m_Disc.Root() + "/not-there";
    // A failed mount also drops the disc mounted before: data.big is no longer found, and the
    // drive reports no disc until Mount succeeds again.
    EXPECT_FALSE(DVDTestSetDiscRoot(missing.c_str()));
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_NO_DISK);
    EXPECT_EQ(DVDConvertPathToEntrynum("data.big"), kDVDNoEntry);
    ASSERT_TRUE(m_Disc.Mount());
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
}

TEST_F(DVDTest, DiskIdCarriesTheGameCode)
{
    const char* setting = getenv("TENURA_GAMECODE");
    // An unset or empty setting gives the default, and a longer one counts only up to four
    // characters: "ABCDEF" would be expected as "ABCD".
    const std::string expected = (setting && setting[0]) ? std::string(setting).substr(0, 4) : "SK4E";
    const DVDDiskID* id = DVDGetCurrentDiskID();
    ASSERT_NE(id, nullptr);
    // Bounded to four characters, because a code that fills the field need not be followed by a
    // null.
    EXPECT_EQ(std::string(id->gameName, strnlen(id->gameName, 4)), expected);
}

} // namespace
