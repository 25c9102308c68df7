/*
 * Checks how reads through the file system turn into disc transfers, that the right bytes arrive
 * and nothing around them changes, and that disc handles stay distinct when two workers open files
 * at once. The fixture keeps one file open for the whole test. Its Read helper clears the drive's
 * transfer log, runs one read to completion and turns the log into Transfer values, which the
 * tests compare with hand-worked lists. Whether a transfer was direct is judged by its destination
 * address, so those tests must read into g_Buffer.
 */
#include "filesys/RevDvdFileDeviceDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "filesys/FileSys.h"
#include "tests/filesys/FileSysTestSupport.h"

namespace
{

// One disc transfer as the tests expect it: file offset, length, and whether
// it went straight into the caller's buffer (else through the bounce buffer).
struct Transfer
{
    u32 m_Offset;
    u32 m_Length;
    bool m_bDirect;
    bool operator==(const Transfer& o) const
    {
        return m_Offset == o.m_Offset && m_Length == o.m_Length && m_bDirect == o.m_bDirect;
    }
};

// Lets GoogleTest print the two transfer lists when they differ.
std::ostream& operator<<(std::ostream& out, const Transfer& t)
{
    return out << "{" << t.m_Offset << ", " << t.m_Length << (t.m_bDirect ? ", direct}" : ", bounce}");
}

// Aligned to 32, so an offset into the buffer is also the misalignment of the destination:
// g_Buffer + 8 is misaligned by 8. The spare 256 bytes leave room for such offsets after the
// longest read.
alignas(32) u8 g_Buffer[100000 + 256];

class DiscDeviceTest : public FileSysTest
{
protected:
    void SetUp() override
    {
        FileSysTest::SetUp();
        // The base set-up must have started the layer and mounted the disc by now. The name
        // differs in case from the "Data.BIG" on the disc.
        m_Handle = FILESYS_opensync("dvd:data.big", 0x11, 100);
        ASSERT_NE(m_Handle, 0);
        m_Expected = TempDisc::Pattern(kDataSize, 1);
        DVDTestSetLogging(true);
    }
    void TearDown() override
    {
        // The file has to be closed while the layer still runs; the base class shuts it down next.
        EXPECT_TRUE(FILESYS_closesync(m_Handle, 100));
        FileSysTest::TearDown();
    }

    // Reads through the file system and returns the transfers the drive made.
    std::vector<Transfer> Read(u32 position, u32 size, u8* dest, u64* delivered)
    {
        // The log gathers transfers from call to call, so it is emptied first to leave just those
        // of this read.
        DVDTestClearTransfers();
        *delivered = Finish(FILESYS_read(m_Handle, int(position), dest, int(size), 100, nullptr));
        std::vector<Transfer> out;
        for (const DVDTransfer& t : DVDTestGetTransfers())
        {
            EXPECT_FALSE(t.m_bRefused);
            const u8* p = static_cast<const u8*>(t.m_pDestination);
            // A destination outside g_Buffer is taken to be the driver's bounce buffer.
            out.push_back(Transfer{t.m_Offset, t.m_Length, p >= g_Buffer && p < g_Buffer + sizeof(g_Buffer)});
        }
        return out;
    }

    int m_Handle = 0;
    std::vector<u8> m_Expected;
};

TEST_F(DiscDeviceTest, ASmallReadCopiesFromOneBlock)
{
    u64 got = 0;
    // Bytes 40 to 49 lie in the 32-byte block that starts at 32, so one bounced block covers them.
    EXPECT_EQ(Read(40, 10, g_Buffer, &got), (std::vector<Transfer>{{32, 32, false}}));
    EXPECT_EQ(got, 10u);
    EXPECT_EQ(std::memcmp(g_Buffer, m_Expected.data() + 40, 10), 0);
}

TEST_F(DiscDeviceTest, SharedMisalignmentReadsTheMiddleDirectly)
{
    u64 got = 0;
    u8* dest = g_Buffer + 8; // misaligned as position 40 is
    // The read covers 40 up to 140. The head block at 32 and the tail block at 128 are needed in
    // part and are bounced. The blocks from 64 to 128 are needed whole, and their destination,
    // g_Buffer + 32, is aligned, so they go direct.
    EXPECT_EQ(Read(40, 100, dest, &got),
              (std::vector<Transfer>{{32, 32, false}, {64, 64, true}, {128, 32, false}}));
    EXPECT_EQ(got, 100u);
    EXPECT_EQ(std::memcmp(dest, m_Expected.data() + 40, 100), 0);
}

TEST_F(DiscDeviceTest, OtherMisalignmentGoesThroughTheBounceBuffer)
{
    u64 got = 0;
    // Position 0 is aligned and the destination is off by 1, so no 32-byte block of the file meets
    // an aligned address and every piece is bounced.
    const std::vector<Transfer> transfers = Read(0, 100000, g_Buffer + 1, &got);
    std::vector<Transfer> expected;
    for (u32 i = 0; i < 6; ++i)
    {
        expected.push_back(Transfer{i * 16384, 16384, false});
    }
    // Six pieces of 16,384 make 98,304 bytes, which leaves 1,696. That is 53 blocks of 32, so the
    // last length needs no rounding up.
    expected.push_back(Transfer{6 * 16384, 1696, false});
    EXPECT_EQ(transfers, expected);
    EXPECT_EQ(got, 100000u);
    EXPECT_EQ(std::memcmp(g_Buffer + 1, m_Expected.data(), 100000), 0);
}

TEST_F(DiscDeviceTest, NothingToReadMakesNoTransfer)
{
    // Starts at 1 so that the zero has to come from the read.
    u64 got = 1;
    EXPECT_TRUE(Read(0, 0, g_Buffer, &got).empty());
    EXPECT_EQ(got, 0u);
    EXPECT_TRUE(Read(u32(kDataSize), 64, g_Buffer, &got).empty());
    EXPECT_EQ(got, 0u);
    EXPECT_TRUE(Read(u32(kDataSize) + 100, 64, g_Buffer, &got).empty());
    EXPECT_EQ(got, 0u);
}

TEST_F(DiscDeviceTest, EveryAlignmentDeliversExactlyTheRequestedBytes)
{
    // The values sit on and beside the edges of a 32-byte block and of a 16,384-byte piece. The
    // last position leaves 70 bytes in the file, so longer reads are cut short there.
    const u32 positions[] = {0, 1, 31, 32, 33, 40, 16383, u32(kDataSize) - 70};
    const u32 sizes[] = {1, 31, 32, 33, 100, 16384 + 5, 40000};
    const u32 misalignments[] = {0, 1, 8, 31};
    constexpr u32 kGuard = 64;
    for (u32 position : positions)
    {
        for (u32 size : sizes)
        {
            for (u32 misalign : misalignments)
            {
                // Filled afresh for each combination, so bytes left by the previous read cannot
                // hide a missing or stray write.
                std::memset(g_Buffer, 0xA5, sizeof(g_Buffer));
                u8* dest = g_Buffer + kGuard + misalign;
                u64 got = 0;
                Read(position, size, dest, &got);
                // At position 199,930 a request for 100 bytes delivers 70, and the guard check
                // then begins right after those 70.
                const u64 want = std::min<u64>(size, kDataSize - position);
                ASSERT_EQ(got, want) << position << "/" << size << "/" << misalign;
                ASSERT_EQ(std::memcmp(dest, m_Expected.data() + position, want), 0)
                    << position << "/" << size << "/" << misalign;
                for (u8* p = g_Buffer; p < dest; ++p)
                {
                    ASSERT_EQ(*p, 0xA5) << "written before the destination";
                }
                for (u8* p = dest + want; p < dest + want + kGuard; ++p)
                {
                    ASSERT_EQ(*p, 0xA5) << "written past the destination";
                }
            }
        }
    }
}

TEST_F(DiscDeviceTest, AReadWaitsWhileTheDriveIsInError)
{
    DVDTestInjectError(DVD_STATE_COVER_OPEN, 0, 0);
    const int id = FILESYS_read(m_Handle, 64, g_Buffer, 100, 100, nullptr);
    // Without this wait the operation could still be pending merely because its worker had not
    // reached the drive.
    DVDTestWaitStopped();
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_COVER_OPEN);
    EXPECT_EQ(FILESYS_opstatus(id), FILESYS_STATUS_PENDING);
    // Clearing the error lets the same operation finish; it is not issued again.
    DVDTestClearError();
    EXPECT_EQ(FILESYS_waitop(id), FILESYS_STATUS_DONE);
    EXPECT_EQ(FILESYS_completeop(id), 100);
    EXPECT_EQ(std::memcmp(g_Buffer, m_Expected.data() + 64, 100), 0);
}

TEST_F(DiscDeviceTest, OpensRacingOnTwoWorkersKeepTheHandlePoolWhole)
{
    // Relative names open on the search device's worker, "dvd:" names on the
    // disc device's own; both take records from the disc driver's handle pool
    // at the same time.
    std::vector<u8> bytes(64);
    for (int round = 0; round < 150; ++round)
    {
        std::vector<int> ids;
        // Seven pairs make 14 files, and the fixture's own makes 15 of the 16 the options allow,
        // so no open fails for lack of a handle.
        for (int i = 0; i < 7; ++i)
        {
            ids.push_back(FILESYS_open("data.big", 0x11, 100, nullptr));
            ids.push_back(FILESYS_open("dvd:data.big", 0x11, 100, nullptr));
        }
        std::vector<int> handles;
        std::vector<long> discHandles;
        for (int id : ids)
        {
            FILESYS_waitop(id);
            handles.push_back(FILESYS_completeop(id));
            ASSERT_NE(handles.back(), 0) << "round " << round;
            discHandles.push_back(VrelFile::HandleFromInt(handles.back())->m_DriverHandle);
        }
        // Sorting brings equal handles side by side, where adjacent_find can see them.
        std::sort(discHandles.begin(), discHandles.end());
        ASSERT_EQ(std::adjacent_find(discHandles.begin(), discHandles.end()), discHandles.end())
            << "one disc handle given to two files in round " << round;
        // Moves the read to another place each round. Taking the remainder by the size less 64
        // keeps all 64 bytes inside the file.
        const u32 at = u32(round * 977) % u32(kDataSize - 64);
        ASSERT_EQ(
            FILESYS_readsync(handles[std::size_t(round) % handles.size()], int(at), bytes.data(), 64, 100),
            64);
        ASSERT_EQ(std::memcmp(bytes.data(), m_Expected.data() + at, 64), 0);
        std::vector<int> closes;
        for (std::size_t i = 0; i < handles.size(); ++i)
        {
            // Close from both workers too: half through the search device's files.
            closes.push_back(FILESYS_close(handles[i], 100, nullptr));
        }
        // The waits start after all the closes are issued, so that the two workers can return
        // handles at the same time.
        for (int id : closes)
        {
            ASSERT_EQ(Finish(id), 1u);
        }
    }
    EXPECT_EQ(gRevDvdFileDevice.FreeHandleCount(), 16 - 1) << "only the fixture's file is open";
}

} // namespace
