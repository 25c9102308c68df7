/*
 * Exercises the FILESYS_ and FILE_ calls from the caller's side: option records, state memory,
 * operation ids and statuses, path lookup, the limits of the pools, and which device's worker
 * carries out a request. An issued request returns an id at once, or 0 when it is refused up
 * front; the caller then waits on the id and completes it, which yields the result and gives the
 * record back. The low byte of an id is a device slot, 0 for the search device and 1 for the disc,
 * and the bits above hold a sequence number shared by all devices. Options are global, so the
 * tests without a fixture put the defaults back at the end, while the fixture tests work on a
 * running file system with a disc and, where they ask for it, a fake driver that logs its calls.
 */
#include "filesys/FileSys.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <cstring>
#include <string>
#include <vector>

#include "filesys/RevDvdFileDeviceDriver.h"
#include "tests/filesys/FileSysTestSupport.h"

namespace
{

// The expected default is spelled out as a sum: 2955 + 8 + 320 + 8192 + 1024 + 180 = 12679. The
// streaming figure fits the same sum with 4 for 2, 16 for 8 and 256 for 128: 2955 + 16 + 640 +
// 16384 + 1024 + 180 = 21199. The host's own figure is only required to be positive, so no test
// may rely on its value.
TEST(FileSysOptions, OverheadAsTheConsoleCountsIt)
{
    SetDefaultOptions();
    EXPECT_EQ(FILE_overhead(), 3 * 985 + 2 * 4 + 8 * 40 + 128 * 64 + 1024 + 180);
    SetStreamingOptions();
    EXPECT_EQ(FILE_overhead(), 21199);
    EXPECT_GT(FILE_hostoverhead(), 0);
    SetDefaultOptions();
}

// The size field that the caller fills in decides how many bytes are copied in either direction.
// The three parts declare 60 bytes, more than the 52 known ones, and then 12 bytes, less than
// them, once for reading and once for setting.
TEST(FileSysOptions, GetAndSetCopyOnlyTheDeclaredBytes)
{
    SetStreamingOptions();
    struct Larger
    {
        FILESYSOPTS m_Opts;
        u8 m_Tail[8];
    } larger;
    // Filled with ones so that the zeros found later must have been written by FILE_getopts. The
    // tail starts at byte 52, so a declared size of 60 covers exactly its 8 bytes.
    std::memset(larger.m_Tail, 0xFF, sizeof(larger.m_Tail));
    larger.m_Opts.size = 60;
    EXPECT_EQ(FILE_getopts(&larger.m_Opts), 1);
    // The size is an output as well: 60 goes in and 52 comes back, so a record that is reused has
    // to have its size set again.
    EXPECT_EQ(larger.m_Opts.size, 52u);
    EXPECT_EQ(larger.m_Opts.MaxOpenFiles, 16);
    EXPECT_EQ(larger.m_Opts.MaxFileOps, 256);
    EXPECT_EQ(larger.m_Opts.ThreadStackSize, 16384);
    EXPECT_EQ(larger.m_Opts.LargeReadSliceSize, 32768);
    for (u8 b : larger.m_Tail)
    {
        EXPECT_EQ(b, 0) << "a record larger than 52 bytes is zeroed past the known fields";
    }

    FILESYSOPTS smaller;
    smaller.size = 12; // size, allocator, MaxOpenFiles
    // MaxFileOps starts at byte 12, the first byte past the declared size, so the marker -7 is
    // overwritten if the copy goes even one field too far.
    smaller.MaxFileOps = -7;
    FILE_getopts(&smaller);
    EXPECT_EQ(smaller.MaxOpenFiles, 16);
    EXPECT_EQ(smaller.MaxFileOps, -7) << "fields past the declared size are left alone";

    FILESYSOPTS partial;
    partial.size = 12;
    partial.MaxOpenFiles = 5;
    // Lies outside the 12 declared bytes, so the 99 must not reach the stored options. Setting
    // differs from getting here: the fields left out are not kept at their previous values but
    // stored as zero.
    partial.MaxFileOps = 99;
    FILE_setopts(&partial);
    FILESYSOPTS now;
    now.size = kFileSysOptsSize;
    FILE_getopts(&now);
    EXPECT_EQ(now.MaxOpenFiles, 5);
    EXPECT_EQ(now.MaxFileOps, 0) << "option bytes past a short record become zero";
    EXPECT_EQ(now.AllocAlignBoundary, 0);
    // Setting options also updates the shared alignment tag, which follows AllocAlignBoundary: 0
    // after the short record and 128 again once the defaults are back.
    EXPECT_EQ(FileAlignTvp.mValue.mInt, 0u);
    EXPECT_EQ(FILE_init(nullptr, 0), 0) << "no operation records: refused";

    SetDefaultOptions();
    EXPECT_EQ(FileAlignTvp.mTag, u32(Jx::kTagAlignment));
    EXPECT_EQ(FileAlignTvp.mValue.mInt, 128u);
}

TEST(FileSysOptions, StateMemoryMustBeConsoleMemoryOfTheHostSize)
{
    SetStreamingOptions();
    // The C library's malloc stays the host's: its blocks have no console address.
    const std::size_t hostSize = std::size_t(FILE_hostoverhead()) + 64;
    // The block is 64 bytes larger than needed, so size cannot be the reason for the refusal; only
    // the address can.
    void* host = std::malloc(hostSize);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(FILE_init(host, int(hostSize)), 0) << "host memory has no console address";
    std::free(host);
    Jx::Allocator::IAllocator* heap = FILE_getallocator();
    const Jx::TagValuePair name(Jx::kTagName, static_cast<const void*>("test state"));
    const u32 size = u32(FILE_hostoverhead());
    void* block = heap->Alloc(size, name);
    ASSERT_NE(block, nullptr);
    // One byte short is refused, and the same block is then accepted at its full size. A refused
    // FILE_init therefore leaves the block usable and still owned by the caller.
    EXPECT_EQ(FILE_init(block, int(size) - 1), 0);
    ASSERT_EQ(FILE_init(block, int(size)), 1);
    EXPECT_TRUE(FILE_isinited());
    EXPECT_TRUE(FILESYS_existssync("dvd:nothing", 10) == false);
    // The file system keeps its state in the block, so it has to be shut down before the block
    // goes back to the heap.
    FILE_restore();
    EXPECT_FALSE(FILE_isinited());
    heap->Free(block, size);
    SetDefaultOptions();
}

// An id is (sequence << 8) | slot. The first query, through the search device, gives (1 << 8) | 0
// = 0x100, and the next one, on the disc, gives (2 << 8) | 1 = 0x201, because the sequence moves
// on whichever device is asked.
TEST_F(FileSysTest, IdsCountOneSequenceForAllDevices)
{
    const int relative = FILESYS_exists("Data.BIG", 100, nullptr);
    EXPECT_EQ(relative, 0x100) << "sequence 1 on the search device";
    const int disc = FILESYS_exists("dvd:Data.BIG", 100, nullptr);
    EXPECT_EQ(disc, 0x201);
    EXPECT_EQ(Finish(relative), 1u);
    EXPECT_EQ(Finish(disc), 1u);

    const int handle = FILESYS_opensync("dvd:data.big", 0x11, 100); // sequence 3
    ASSERT_NE(handle, 0);
    // Run the sequence up to 65,535 in batches, then watch it wrap.
    u32 next = 4;
    while (next < 65535)
    {
        std::vector<int> ids;
        // A batch of 200 stays below the 256 operation records, which are only given back by
        // completing the ids.
        for (int i = 0; i < 200 && next < 65535; ++i, ++next)
        {
            ids.push_back(FILESYS_size(handle, 100, nullptr));
            ASSERT_EQ(ids.back(), int((next << 8) | 1));
        }
        // Waiting for the last id covers the whole batch, since requests of equal priority on one
        // device run in the order they were issued.
        FILESYS_waitop(ids.back());
        for (int id : ids)
        {
            ASSERT_EQ(FILESYS_completeop64(id), kDataSize);
        }
    }
    const int last = FILESYS_size(handle, 100, nullptr);
    EXPECT_EQ(last, int((65535u << 8) | 1));
    const int wrapped = FILESYS_exists("anything", 100, nullptr);
    // The sequence goes from 65,535 to 1 and skips 0. Sequence 0 on slot 0 would make the id 0,
    // which callers take for a refused request.
    EXPECT_EQ(wrapped, 0x100) << "after 65,535 the next id on any device gets sequence 1";
    const int after = FILESYS_size(handle, 100, nullptr);
    EXPECT_EQ(after, 0x201);
    Finish(last);
    EXPECT_EQ(Finish(wrapped), 0u);
    Finish(after);
    EXPECT_TRUE(FILESYS_closesync(handle, 100));
}

// Keeps apart three outcomes that are easy to mix up: UNKNOWN for ids that name no live operation,
// FAILED for an operation that ran without success, and DONE with a result of 0 for a query whose
// answer is no.
TEST_F(FileSysTest, StatusCodesThroughAnOperationsLife)
{
    EXPECT_EQ(FILESYS_opstatus(0), FILESYS_STATUS_UNKNOWN);
    EXPECT_EQ(FILESYS_waitop(0), FILESYS_STATUS_UNKNOWN);
    EXPECT_EQ(FILESYS_opstatus(0x12345601), FILESYS_STATUS_UNKNOWN);
    EXPECT_EQ(FILESYS_waitop(0x12345603), FILESYS_STATUS_UNKNOWN) << "slot 3 holds no running device";

    const int missing = FILESYS_open("dvd:missing.bin", 0x11, 100, nullptr);
    EXPECT_EQ(FILESYS_waitop(missing), FILESYS_STATUS_FAILED);
    EXPECT_EQ(FILESYS_completeop(missing), 0);
    EXPECT_EQ(FILESYS_opstatus(missing), FILESYS_STATUS_UNKNOWN) << "a completed id is gone";

    const int absent = FILESYS_exists("missing.bin", 100, nullptr);
    EXPECT_EQ(FILESYS_waitop(absent), FILESYS_STATUS_DONE) << "an existence query of a missing file succeeds";
    EXPECT_EQ(FILESYS_completeop(absent), 0);

    const int open = FILESYS_open("Data.BIG", 0x11, 100, nullptr);
    EXPECT_EQ(FILESYS_waitop(open), FILESYS_STATUS_DONE);
    const int handle = FILESYS_completeop(open);
    ASSERT_NE(handle, 0);
    // The first completion released the record, so the handle must be taken from that call; a
    // second one returns 0 and not the handle again.
    EXPECT_EQ(FILESYS_completeop(open), 0) << "completing twice yields nothing";

    const int size = FILESYS_size(handle, 100, nullptr);
    EXPECT_EQ(Finish(size), kDataSize);
    // Starts at 99 because the expected location is 0; a call that wrote nothing would otherwise
    // pass.
    unsigned long long location = 99;
    unsigned long long bytes = 0;
    EXPECT_TRUE(VrelFile::GetInfoFastByHandle(handle, location, bytes));
    EXPECT_EQ(location, 0u);
    EXPECT_EQ(bytes, kDataSize);
    EXPECT_TRUE(FILESYS_closesync(handle, 100));
    EXPECT_FALSE(VrelFile::GetInfoFastByHandle(handle, location, bytes)) << "a closed handle";
    EXPECT_EQ(FILESYS_size(handle, 100, nullptr), 0) << "no request on a closed handle";
    EXPECT_EQ(FILESYS_read(12345, 0, &location, 8, 100, nullptr), 0) << "not a handle";
}

// The size serves both as the expected result and as the key to the file's contents, so the files
// in the table need different sizes.
struct PathCase
{
    const char* m_pName;
    std::size_t m_Size; // 0: not found
};

// Adds the parameter to the ordinary fixture, so each name is looked up in a freshly set up file
// system.
class FileSysPathTest : public FileSysTest, public ::testing::WithParamInterface<PathCase>
{
};

TEST_P(FileSysPathTest, ResolvesDevicesAndDiscPaths)
{
    const PathCase c = GetParam();
    const int handle = FILESYS_opensync(c.m_pName, 0x11, 100);
    if (c.m_Size == 0)
    {
        EXPECT_EQ(handle, 0);
        return;
    }
    ASSERT_NE(handle, 0);
    EXPECT_EQ(Finish(FILESYS_size(handle, 100, nullptr)), c.m_Size);
    std::vector<u8> head(16);
    EXPECT_EQ(FILESYS_readsync(handle, 0, head.data(), 16, 100), 16);
    // The two disc files are filled from different seeds, 1 for the data file and 2 for the zone
    // file. Comparing the first 16 bytes shows that the right file was opened, not just one of the
    // right length.
    const std::vector<u8> expected = TempDisc::Pattern(c.m_Size, c.m_Size == kDataSize ? 1 : 2);
    EXPECT_EQ(std::memcmp(head.data(), expected.data(), 16), 0);
    EXPECT_TRUE(FILESYS_closesync(handle, 100));
}

// The names that resolve vary letter case, slash direction, a leading slash and the presence of
// the device prefix. Those expected to fail climb above the root with "..", ask the null device,
// or use a prefix that belongs to no device, one of them very long.
INSTANTIATE_TEST_SUITE_P(
    Names, FileSysPathTest,
    ::testing::Values(
        PathCase{"Data.BIG", FileSysTest::kDataSize}, PathCase{"data.big", FileSysTest::kDataSize},
        PathCase{"dvd:/data.big", FileSysTest::kDataSize}, PathCase{"DVD:/DATA.BIG", FileSysTest::kDataSize},
        PathCase{"dvd:data.big", FileSysTest::kDataSize}, PathCase{"/data.big", FileSysTest::kDataSize},
        PathCase{"\\data.big", FileSysTest::kDataSize},
        PathCase{"dvd:\\Chapters\\TenuraBL\\Zones\\Z1.rpk", FileSysTest::kZoneSize},
        PathCase{"/chapters/tenurabl/zones/z1.rpk", FileSysTest::kZoneSize},
        PathCase{"chapters/TenuraBL/Zones/Z1.RPK", FileSysTest::kZoneSize}, PathCase{"dvd:../Data.BIG", 0},
        PathCase{"null:Data.BIG", 0}, PathCase{"nope:Data.BIG", 0},
        PathCase{"averyveryverylongprefix:Data.BIG", 0}));

// A name without a prefix belongs to the search device, slot 0, but a leading slash bypasses the
// search and goes to the device of the first search location, here the disc in slot 1. A prefix
// has to match in full: "fak:" does not find "fake:".
TEST_F(FileSysTest, DevicePrefixesMatchWithoutCase)
{
    const int slot = AddFake();
    EXPECT_EQ(FILE_deviceslot(FILE_nametodevice("FAKE:x")), slot);
    EXPECT_EQ(FILE_deviceslot(FILE_nametodevice("Dvd:x")), 1);
    EXPECT_EQ(FILE_deviceslot(FILE_nametodevice("x")), 0);
    EXPECT_EQ(FILE_deviceslot(FILE_nametodevice("/x")), 1) << "the device of search location 0";
    EXPECT_EQ(FILE_nametodevice("fak:x"), nullptr);
    EXPECT_EQ(FILE_devicedriver(FILE_nametodevice("dvd:")), &gRevDvdFileDevice);
    EXPECT_STREQ(FILE_devicedriver(FILE_nametodevice("null:"))->GetName(), "null:");
}

// Locations are separated by semicolons and lose a trailing slash of either kind. Of the six
// given, "a" to "d" fill indexes 0 to 3 and the rest are dropped. The flag of AddSearchLocation
// chooses between the front of the list, which moves the others back by one, and its end.
TEST_F(FileSysTest, SearchPathSplitsAndTrimsLocations)
{
    EXPECT_STREQ(VrelFile::GetSearchLocation(0), "dvd:");
    EXPECT_EQ(VrelFile::GetSearchLocation(1), nullptr);
    VrelFile::SetSearchPath("first/;second\\");
    EXPECT_STREQ(VrelFile::GetSearchLocation(0), "first");
    EXPECT_STREQ(VrelFile::GetSearchLocation(1), "second");
    VrelFile::SetSearchPath("a;b;c;d;e;f");
    EXPECT_STREQ(VrelFile::GetSearchLocation(3), "d");
    EXPECT_EQ(VrelFile::GetSearchLocation(4), nullptr) << "four locations at most";
    VrelFile::SetSearchPath("dvd:");
    VrelFile::AddSearchLocation("bf:", true);
    EXPECT_STREQ(VrelFile::GetSearchLocation(0), "bf:");
    EXPECT_STREQ(VrelFile::GetSearchLocation(1), "dvd:");
    VrelFile::AddSearchLocation("last:", false);
    EXPECT_STREQ(VrelFile::GetSearchLocation(2), "last:");
}

TEST_F(FileSysTest, RelativeNamesTryEachLocationInOrder)
{
    AddFake();
    // The fake refuses the open but still logs it, which proves that the first location was tried
    // before the disc answered.
    m_Fake.m_bFinds = false;
    VrelFile::SetSearchPath("fake:;dvd:");
    const int handle = FILESYS_opensync("Data.BIG", 0x11, 100);
    ASSERT_NE(handle, 0) << "found on the disc after the fake location";
    const std::vector<FakeCall> opens = m_Fake.Calls("open");
    ASSERT_EQ(opens.size(), 1u);
    // The location "fake:" and the name are joined with a slash, and the name keeps its letter
    // case.
    EXPECT_EQ(opens[0].m_Name, "fake:/Data.BIG");
    EXPECT_EQ(FILE_devicedriver(VrelFile::HandleFromInt(handle)->m_pDevice), &gRevDvdFileDevice);
    EXPECT_TRUE(FILESYS_closesync(handle, 100));

    m_Fake.m_bFinds = true;
    const int faked = FILESYS_opensync("Data.BIG", 0x11, 100);
    ASSERT_NE(faked, 0);
    EXPECT_EQ(VrelFile::HandleFromInt(faked)->m_pDriver, &m_Fake) << "the first location that opens wins";
    EXPECT_TRUE(FILESYS_closesync(faked, 100));
}

// The limit applies at different stages. A 600-character name is accepted and gets an id, and the
// open fails only once it is joined to the 604-character location; a name of 1024 characters is
// refused at the call with id 0.
TEST_F(FileSysTest, OverlongPathsAreNotFoundAndNeverOverrun)
{
    // A location and a name that together pass the path buffer.
    const std::string location = "dvd:" + std::string(600, 'l');
    VrelFile::SetSearchPath(location.c_str());
    const std::string name(600, 'n');
    const int id = FILESYS_open(name.c_str(), 0x11, 100, nullptr);
    ASSERT_NE(id, 0);
    EXPECT_EQ(FILESYS_waitop(id), FILESYS_STATUS_FAILED);
    FILESYS_completeop(id);

    const std::string tooLong(1024, 'x');
    EXPECT_EQ(FILESYS_open(tooLong.c_str(), 0x11, 100, nullptr), 0);
    const std::string discName = "dvd:" + std::string(300, 'd');
    EXPECT_EQ(FILESYS_opensync(discName.c_str(), 0x11, 100), 0)
        << "longer than the disc driver's name buffer";
}

// A probe reports 1 for a file that was found, which is not a handle and must not be closed. All
// 16 driver handles being free afterwards shows that neither the probe nor the existence queries
// kept one.
TEST_F(FileSysTest, ProbeModeFindsWithoutKeepingTheFileOpen)
{
    const int id = FILESYS_open("dvd:data.big", FILESYS_OPEN_PROBE | 1, 100, nullptr);
    EXPECT_EQ(FILESYS_waitop(id), FILESYS_STATUS_DONE);
    EXPECT_EQ(FILESYS_completeop(id), 1);
    EXPECT_TRUE(FILESYS_existssync("Chapters/TenuraBL/Zones/Z1.rpk", 100));
    EXPECT_FALSE(FILESYS_existssync("Chapters/TenuraBL/Zones/Z2.rpk", 100));
    EXPECT_EQ(gRevDvdFileDevice.FreeHandleCount(), 16);
}

// The two pools report exhaustion differently. Without a free handle, the open still gets an id
// and ends as FAILED, so it has to be completed; without a free operation record, there is no id
// at all.
TEST_F(FileSysTest, PoolsRunOutWithoutHarm)
{
    std::vector<int> handles;
    for (int i = 0; i < 16; ++i)
    {
        handles.push_back(FILESYS_opensync("dvd:data.big", 0x11, 100));
        ASSERT_NE(handles.back(), 0);
    }
    const int extra = FILESYS_open("dvd:data.big", 0x11, 100, nullptr);
    EXPECT_EQ(FILESYS_waitop(extra), FILESYS_STATUS_FAILED) << "every handle is in use";
    EXPECT_EQ(FILESYS_completeop(extra), 0);
    EXPECT_TRUE(FILESYS_closesync(handles.back(), 100));
    handles.back() = FILESYS_opensync("dvd:data.big", 0x11, 100);
    EXPECT_NE(handles.back(), 0);
    for (int h : handles)
    {
        EXPECT_TRUE(FILESYS_closesync(h, 100));
    }

    // Hold the fake device so that operations pile up until the pool is empty.
    AddFake();
    const int file = FILESYS_opensync("fake:file", 1, 100);
    ASSERT_NE(file, 0);
    m_Fake.Arm();
    static u8 sink[16];
    std::vector<int> ids;
    // The read held at the gate keeps its record just like the queued ones, so exactly 256
    // requests fit and the next is refused.
    for (int i = 0; i < 256; ++i)
    {
        ids.push_back(FILESYS_read(file, 0, sink, 16, 100, nullptr));
        ASSERT_NE(ids.back(), 0) << i;
    }
    EXPECT_EQ(FILESYS_read(file, 0, sink, 16, 100, nullptr), 0) << "no free operation record";
    m_Fake.Release();
    for (int id : ids)
    {
        EXPECT_EQ(Finish(id), 16u);
    }
    EXPECT_NE(FILESYS_read(file, 0, sink, 16, 100, nullptr), 0) << "records came back";
    EXPECT_TRUE(FILESYS_closesync(file, 100));
}

TEST_F(FileSysTest, NegativeReadArgumentsAreRefused)
{
    const int handle = FILESYS_opensync("dvd:data.big", 0x11, 100);
    ASSERT_NE(handle, 0);
    u8 buffer[16];
    // Refused before anything is queued, so there is no id to wait for or complete. The
    // synchronous form has no separate error value and reports 0 bytes.
    EXPECT_EQ(FILESYS_read(handle, -1, buffer, 16, 100, nullptr), 0);
    EXPECT_EQ(FILESYS_read(handle, 0, buffer, -16, 100, nullptr), 0);
    EXPECT_EQ(FILESYS_readsync(handle, 0, buffer, -16, 100), 0);
    EXPECT_TRUE(FILESYS_closesync(handle, 100));
}

// The box driver says that its file lies inside the open archive. The member's handle then names
// the archive as owner and takes over the disc's device, so its requests queue there under slot 1
// instead of the box's own slot.
TEST_F(FileSysTest, ContainedFilesRunOnTheContainersDevice)
{
    const int archive = FILESYS_opensync("dvd:data.big", 1, 100);
    ASSERT_NE(archive, 0);
    FakeDriver box("box:");
    const int boxSlot = VrelFile::AddDevice(&box, 0);
    ASSERT_GE(boxSlot, 0);
    box.m_Container = long(archive);
    box.m_FileSize = 1000;
    const int member = FILESYS_opensync("box:member", 1, 100);
    ASSERT_NE(member, 0);
    const FILESYSHANDLE* record = VrelFile::HandleFromInt(member);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_pOwner, VrelFile::HandleFromInt(archive));
    EXPECT_EQ(FILE_deviceslot(record->m_pDevice), 1);

    std::vector<u8> bytes(100);
    const int id = FILESYS_read(member, 300, bytes.data(), 100, 100, nullptr);
    EXPECT_EQ(id & 0xFF, 1) << "queued on the disc device";
    EXPECT_EQ(Finish(id), 100u);
    const std::vector<FakeCall> reads = box.Calls("read");
    ASSERT_EQ(reads.size(), 1u);
    // The box driver still performs the read, but it is handed the container's driver and driver
    // handle to fetch the bytes with. Position 300 is passed on unchanged, so the result equals
    // the archive's bytes 300 to 399.
    EXPECT_EQ(reads[0].m_pContainerDriver, &gRevDvdFileDevice);
    EXPECT_EQ(reads[0].m_ContainerHandle, VrelFile::HandleFromInt(archive)->m_DriverHandle);
    EXPECT_EQ(std::memcmp(bytes.data(), TempDisc::Pattern(kDataSize, 1).data() + 300, 100), 0);
    // The member goes first because its reads depend on the archive's handle, and the driver is
    // unregistered last, before the local object goes out of scope.
    EXPECT_TRUE(FILESYS_closesync(member, 100));
    EXPECT_TRUE(FILESYS_closesync(archive, 100));
    VrelFile::RemoveDevice(unsigned(boxSlot));
}

// Opens the same file through the search path and by its prefix, then compares the threads the
// fake recorded. The id still carries the fake's own slot, so the low byte of an id does not tell
// which worker runs the request.
TEST_F(FileSysTest, DevicesWithoutAWorkerRunOnTheSearchDevice)
{
    const int slot = AddFake(VrelFile::kDeviceNoOwnWorker);
    VrelFile::SetSearchPath("fake:");
    const int viaSearch = FILESYS_opensync("file", 1, 100);
    ASSERT_NE(viaSearch, 0);
    const int direct = FILESYS_opensync("fake:file", 1, 100);
    ASSERT_NE(direct, 0);
    u8 sink[8];
    const int id = FILESYS_read(direct, 0, sink, 8, 100, nullptr);
    EXPECT_EQ(id & 0xFF, slot);
    EXPECT_EQ(Finish(id), 8u);
    const std::vector<FakeCall> opens = m_Fake.Calls("open");
    const std::vector<FakeCall> reads = m_Fake.Calls("read");
    ASSERT_EQ(opens.size(), 2u);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(opens[0].m_pThread, opens[1].m_pThread);
    EXPECT_EQ(reads[0].m_pThread, opens[0].m_pThread) << "all on the search device's worker";
    EXPECT_TRUE(FILESYS_closesync(viaSearch, 100));
    EXPECT_TRUE(FILESYS_closesync(direct, 100));
}

} // namespace
