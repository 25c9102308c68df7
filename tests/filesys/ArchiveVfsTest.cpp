/*
 * Checks archives mounted as a file device in front of the disc: registering them, finding members
 * by name, reading members as files and refusing damaged archives. A test writes its archives to a
 * TestDisc, starts the file layer with a VoqStack, registers the archives with VOQ_addbigfile and
 * then reads through the VOQ, FILESYS or BigVFS calls. The disc is declared before the stack, so
 * the file layer stops before the folder is removed. Expected bytes come from the same Text and
 * Pattern calls that filled the members.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "filesys/BigVFS.h"
#include "filesys/FileSys.h"
#include "filesys/Voq.h"
#include "tests/filesys/ArchiveTestDisc.h"
#include "tests/filesys/ArchiveWriter.h"

using namespace ArchiveFixture;

namespace
{

// The characters without a terminating NUL, so a member's size equals the length of its text.
std::vector<u8> Text(const std::string& s)
{
    return std::vector<u8>(s.begin(), s.end());
}

// Bytes read through the file system at offset (the count the read reports).
std::vector<u8> ReadAt(int handle, int offset, int size)
{
    // At least one byte, so a read of size 0 still passes a real pointer.
    std::vector<u8> bytes(static_cast<std::size_t>(size > 0 ? size : 1));
    const int op = FILESYS_read(handle, offset, bytes.data(), size, 100, nullptr);
    EXPECT_EQ(FILESYS_waitop(op), FILESYS_STATUS_DONE);
    // Cut to the reported count, so a comparison with the expected bytes also checks how far the
    // read was clipped.
    bytes.resize(static_cast<std::size_t>(FILESYS_completeop(op)));
    return bytes;
}

// The order matters: an archive's place here is the index its registration must return, the first
// one wins a shared member name, and the ninth finds the eight records taken.
const char* const kStartupArchives[] = {"data.big",  "data2.big",  "data3.big",   "data4.big",  "data5.big",
                                        "music.big", "movies.big", "movies2.big", "movies3.big"};

} // namespace

TEST(ArchiveVfs, InstanceSizeAndSearchPathFollowTheSetUp)
{
    // 8 * 288 + 16 * 32 + 88 = 2304 + 512 + 88 = 2904, so the default size is that of 8 archives
    // and 16 open members.
    EXPECT_EQ(VOQ_getbigvfssize(), 2904);
    EXPECT_EQ(VrelFile::BigVFS::GetInstanceSize(8, 16), 8 * 288 + 16 * 32 + 88);
    TestDisc disc;
    {
        // The inner scope ends this stack before the next one starts, because the file layer is
        // shared by the whole process.
        VoqStack stack(true);
        EXPECT_TRUE(VOQ_usingbigvfs());
        ASSERT_NE(VOQ_getbigvfs(), nullptr);
        EXPECT_STREQ(VrelFile::GetSearchLocation(0), "bf:");
        EXPECT_STREQ(VrelFile::GetSearchLocation(1), "dvd:");
        EXPECT_NE(FILE_nametodevice("BF:data"), nullptr);
    }
    // Archives need both the flag and a buffer. With either one absent the layer still starts, but
    // with the disc as its sole search location, and registering an archive gives -1.
    struct
    {
        bool mbFlag;
        bool mbBuffer;
    } without[] = {{false, true}, {true, false}};
    for (const auto& c : without)
    {
        VoqStack stack(c.mbFlag, c.mbBuffer);
        EXPECT_EQ(VOQ_getbigvfs(), nullptr);
        EXPECT_STREQ(VrelFile::GetSearchLocation(0), "dvd:");
        EXPECT_EQ(VrelFile::GetSearchLocation(1), nullptr);
        EXPECT_EQ(FILE_nametodevice("bf:data"), nullptr);
        EXPECT_EQ(VOQ_addbigfile("data.big", false), -1);
    }
}

TEST(ArchiveVfs, NineStartupNamesMountEightAndRefuseMovies3)
{
    TestDisc disc;
    // The shared member holds its archive's name, so the text read back tells which archive
    // answered; data4.big, for example, holds "data4.big" in both shared.txt and data4.big.id.
    for (const char* name : kStartupArchives)
        disc.Write(name, WriteArchive(eForm::kFull,
                                      {{"shared.txt", Text(name)}, {std::string(name) + ".id", Text(name)}}));
    VoqStack stack(true);

    for (int i = 0; i < 8; ++i)
    {
        // The flag alternates to show that the record index does not depend on it.
        EXPECT_EQ(VOQ_addbigfile(kStartupArchives[i], i % 2 == 0), i) << kStartupArchives[i];
        EXPECT_STREQ(VOQ_getbigvfs()->GetArchivePath(i), kStartupArchives[i]);
    }
    EXPECT_EQ(VOQ_addbigfile("movies3.big", false), -1);
    EXPECT_EQ(VOQ_getbigvfs()->GetLastStatus(), eBigStatus::kNoFreeRecord);

    // The first archive registered answers; "path|member" reaches one archive.
    EXPECT_EQ(ReadWhole("SHARED.TXT"), Text("data.big"));
    EXPECT_EQ(ReadWhole("movies2.big|shared.txt"), Text("movies2.big"));
    EXPECT_EQ(ReadWhole("bf:/music.big|Shared.txt"), Text("music.big"));
    EXPECT_EQ(ReadWhole("BF:\\data4.big|shared.txt"), Text("data4.big"));
    EXPECT_EQ(ReadWhole("data5.big.id"), Text("data5.big"));
    // The named archive only: its member, not another archive's.
    EXPECT_EQ(VOQ_SYNC_open("data.big|data2.big.id"), nullptr);
    EXPECT_EQ(VOQ_SYNC_open("DATA.BIG|shared.txt"), nullptr); // the path is compared exactly
    // Nothing of movies3.big is mounted; the file itself is still on the disc.
    EXPECT_EQ(VOQ_SYNC_open("movies3.big.id"), nullptr);
    EXPECT_TRUE(VOQ_SYNC_exists("movies3.big"));
}

TEST(ArchiveVfs, MembersReadAsFilesClippedToTheirEnd)
{
    TestDisc disc;
    // The header takes 16 + 14 + 21 + 14 = 65 bytes, so a.bin starts at 65, Zones/Z1.rpk at 102
    // and c.bin at 100102, in a file of 100107 bytes.
    const std::vector<u8> big = Pattern(100000, 9);
    // Members packed tightly after a short header: the first starts right
    // after it, and none is aligned for the drive.
    disc.Write("data.big",
               WriteArchive(eForm::kFull,
                            {{"a.bin", Pattern(37, 1)}, {"Zones/Z1.rpk", big}, {"c.bin", Pattern(5, 3)}}));
    disc.Write("loose.txt", Text("on the disc"));
    VoqStack stack(true);
    ASSERT_EQ(VOQ_addbigfile("data.big", false), 0);

    const int a = FILESYS_opensync("a.bin", 1, 100);
    const int z = FILESYS_opensync("zones/z1.RPK", 1, 100);
    ASSERT_NE(a, 0);
    ASSERT_NE(z, 0);
    unsigned long long location = 0, size = 0;
    ASSERT_TRUE(VrelFile::GetInfoFastByHandle(z, location, size));
    // The member's 100000 bytes, not the length of the archive around it.
    EXPECT_EQ(size, big.size());

    // Interleaved reads of two members of one archive share its position.
    const std::vector<u8> small = Pattern(37, 1);
    EXPECT_EQ(ReadAt(a, 0, 37), small);
    EXPECT_EQ(ReadAt(z, 0, 1000), std::vector<u8>(big.begin(), big.begin() + 1000));
    EXPECT_EQ(ReadAt(z, 1000, 1000), std::vector<u8>(big.begin() + 1000, big.begin() + 2000));
    // 100 bytes asked for at 30 of 37 give the last 7.
    EXPECT_EQ(ReadAt(a, 30, 100), std::vector<u8>(small.begin() + 30, small.end()));
    // A read that starts exactly at the end still completes as done, with no bytes.
    EXPECT_EQ(ReadAt(a, 37, 10).size(), 0u);
    // Ten bytes are left at 99990. The archive goes on with the 5 bytes of c.bin, so a read
    // clipped at the archive's end instead would return 15.
    EXPECT_EQ(ReadAt(z, 99990, 64), std::vector<u8>(big.end() - 10, big.end()));

    // A large read in slices stays inside the member.
    std::vector<u8> whole(big.size() + 100, 0xEE);
    const int op = FILESYS_readlarge(z, 0, whole.data(), whole.size(), 100, nullptr);
    EXPECT_EQ(FILESYS_waitop(op), FILESYS_STATUS_DONE);
    EXPECT_EQ(FILESYS_completeop64(op), big.size());
    EXPECT_TRUE(std::equal(big.begin(), big.end(), whole.begin()));
    EXPECT_EQ(whole[big.size()], 0xEE);

    EXPECT_TRUE(FILESYS_closesync(a, 100));
    EXPECT_TRUE(FILESYS_closesync(z, 100));
    // A name no archive holds goes on to the disc.
    EXPECT_EQ(ReadWhole("loose.txt"), Text("on the disc"));
}

TEST(ArchiveVfs, EveryHeaderFormMountsFromTheDisc)
{
    // The fourth character counts for the Shp and numbered forms alone. '3' gives 3-byte offsets
    // and sizes; '5' gives 5-byte offsets but sizes of 4 bytes, the widest a size gets.
    struct
    {
        eForm mForm;
        char mFourth;
        bool mbFooter;
    } forms[] = {{eForm::kCompact, 0, false},
                 {eForm::kFull, 0, true},
                 {eForm::kShp, 'x', false},
                 {eForm::kNumbered, '3', true},
                 {eForm::kNumbered, '5', false}};
    TestDisc disc;
    for (std::size_t i = 0; i < std::size(forms); ++i)
    {
        const std::string tag = std::to_string(i);
        disc.Write("form" + tag + ".big",
                   WriteArchive(
                       forms[i].mForm, {{"x/first", Text("first" + tag)}, {"x/" + tag, Pattern(3000, 5)}},
                       forms[i].mFourth, forms[i].mbFooter ? std::optional<Footer>(Footer{}) : std::nullopt));
    }
    VoqStack stack(true);
    for (std::size_t i = 0; i < std::size(forms); ++i)
        ASSERT_EQ(VOQ_addbigfile(("form" + std::to_string(i) + ".big").c_str(), false), static_cast<int>(i));
    // All five archives hold x/first; the one registered first answers, whatever its header form.
    EXPECT_EQ(ReadWhole("X/FIRST"), Text("first0"));
    for (std::size_t i = 0; i < std::size(forms); ++i)
        EXPECT_EQ(ReadWhole(("x/" + std::to_string(i)).c_str()), Pattern(3000, 5)) << i;
}

TEST(ArchiveVfs, HeaderLongerThanTheFirstBlockIsReadWhole)
{
    std::vector<Member> members;
    // Names of 33 characters make entries of 4 + 4 + 33 + 1 = 42 bytes, so the header is 16 + 200
    // * 42 = 8416 bytes long, past four blocks of 2048. The seed is the member's number, which
    // tells the first member from the last.
    for (int i = 0; i < 200; ++i)
        members.push_back({"chapters/tenurabl/zones/z" + std::to_string(1000 + i) + ".rpk",
                           Pattern(50, static_cast<u8>(i))});
    TestDisc disc;
    const std::vector<u8> file = WriteArchive(eForm::kFull, members);
    ASSERT_GT(BIG_sizeofheader(file.data(), static_cast<u32>(file.size())), 2048u * 3);
    disc.Write("data.big", file);
    VoqStack stack(true);
    ASSERT_EQ(VOQ_addbigfile("data.big", true), 0);
    EXPECT_EQ(ReadWhole("chapters/tenurabl/zones/z1000.rpk"), Pattern(50, 0));
    EXPECT_EQ(ReadWhole("Chapters/TenuraBL/Zones/Z1199.rpk"), Pattern(50, 199));
    // The names end at z1199, so this is the first one past the directory.
    EXPECT_EQ(VOQ_SYNC_open("chapters/tenurabl/zones/z1200.rpk"), nullptr);
}

TEST(ArchiveVfs, IndexedLookUpKeepsTheFirstOfEqualNamesAndTheSeparators)
{
    TestDisc disc;
    // The first two names differ in case alone and count as equal, so the earlier entry must win.
    // The third has a backslash and stays a separate name: separators inside a member name are not
    // folded.
    disc.Write("data.big", WriteArchive(eForm::kFull, {{"Dir/Name", Text("first")},
                                                       {"dir/name", Text("second")},
                                                       {"dir\\name", Text("backslash")}}));
    VoqStack stack(true);
    ASSERT_EQ(VOQ_addbigfile("data.big", false), 0);
    EXPECT_EQ(ReadWhole("DIR/NAME"), Text("first"));
    EXPECT_EQ(ReadWhole("Dir\\Name"), Text("backslash"));
}

// One damaged archive and the status its registration must leave. The name becomes part of the
// test's name, so it must be unique and made of letters and digits.
struct BadArchive
{
    const char* mName;
    std::vector<u8> mFile;
    eBigStatus mStatus;
};

std::vector<BadArchive> BadArchives()
{
    std::vector<BadArchive> cases;
    const std::vector<u8> good =
        WriteArchive(eForm::kFull, {{"one", Pattern(40, 1)}, {"two", Pattern(40, 2)}});
    // Built just to measure the header: offsets and sizes have fixed widths, so zeros do for them.
    // The result is 16 + 2 * (8 + 3 + 1) = 40, and the whole file is 120 bytes.
    Header h;
    h.mEntries = {{0, 0, "one"}, {0, 0, "two"}};
    const u32 headerSize = HeaderBytes(h);
    // Edits a fresh copy, so a case carries its own damage and nothing from the cases before it.
    auto patched = [&](auto edit)
    {
        std::vector<u8> file = good;
        edit(file);
        return file;
    };
    // Byte 39, the last of the header, is the NUL that ends "two"; without it the name runs on
    // past the header.
    cases.push_back({"NoNulInAName", patched([&](std::vector<u8>& f) { f[headerSize - 1] = 'x'; }),
                     eBigStatus::kEntryPastHeader});
    // Offset 12 holds the stated header size; 121 is one more than the file has.
    cases.push_back({"HeaderLargerThanFile",
                     patched([&](std::vector<u8>& f)
                             { Bytes::StoreBE32(f.data() + 12, static_cast<u32>(f.size() + 1)); }),
                     eBigStatus::kHeaderPastFile});
    // So near the 32-bit limit that adding 16 wraps to 0; it must still count as larger than the
    // file.
    cases.push_back({"HugeHeaderSize",
                     patched([&](std::vector<u8>& f) { Bytes::StoreBE32(f.data() + 12, 0xFFFFFFF0u); }),
                     eBigStatus::kHeaderPastFile});
    cases.push_back(
        {"UnknownMagic", patched([&](std::vector<u8>& f) { f[0] = 'Q'; }), eBigStatus::kUnknownMagic});
    // The compact form stores its size less 4, so the 2 here states a header of 6 bytes. The file
    // itself has 8, which keeps this apart from the too-short cases.
    cases.push_back({"HeaderShorterThan8",
                     {0xC0, 0xFB, 0x00, 0x02, 0x00, 0x00, 0xAA, 0xBB},
                     eBigStatus::kHeaderTooSmall});
    cases.push_back({"ThreeBytes", {'B', 'I', 'G'}, eBigStatus::kTooShort});
    cases.push_back({"Empty", {}, eBigStatus::kTooShort});
    // Offset 16 is the first member's offset: 120 + 40 ends past the 120-byte file.
    cases.push_back(
        {"OffsetPastEnd",
         patched([&](std::vector<u8>& f) { Bytes::StoreBE32(f.data() + 16, static_cast<u32>(f.size())); }),
         eBigStatus::kMemberPastFile});
    // Offset 20 is the first member's size: 40 + 120 ends past the file as well.
    cases.push_back(
        {"SizePastEnd",
         patched([&](std::vector<u8>& f) { Bytes::StoreBE32(f.data() + 20, static_cast<u32>(f.size())); }),
         eBigStatus::kMemberPastFile});
    return cases;
}

class ArchiveVfsBad : public testing::TestWithParam<BadArchive>
{
};

TEST_P(ArchiveVfsBad, IsRefusedWithItsStatusAndLeavesTheRecordFree)
{
    TestDisc disc;
    disc.Write("bad.big", GetParam().mFile);
    disc.Write("good.big", WriteArchive(eForm::kFull, {{"member", Text("good")}}));
    VoqStack stack(true);
    EXPECT_EQ(VOQ_addbigfile("bad.big", false), -1);
    EXPECT_EQ(VOQ_getbigvfs()->GetLastStatus(), GetParam().mStatus)
        << BIG_statusname(VOQ_getbigvfs()->GetLastStatus());
    // Record 0 must show no path after the refusal, and good.big must then get index 0.
    EXPECT_EQ(VOQ_getbigvfs()->GetArchivePath(0), nullptr);
    // The refused archive's file is closed again and its record taken next.
    EXPECT_EQ(VOQ_addbigfile("good.big", false), 0);
    EXPECT_EQ(ReadWhole("member"), Text("good"));
    // Most of the damaged files list "one"; finding it would mean part of a refused directory had
    // stayed mounted.
    EXPECT_EQ(VOQ_SYNC_open("one"), nullptr);
}

// The case name follows a slash in the full test name, which TestDisc turns into an underscore for
// its folder.
INSTANTIATE_TEST_SUITE_P(Archives, ArchiveVfsBad, testing::ValuesIn(BadArchives()),
                         [](const testing::TestParamInfo<BadArchive>& p) { return p.param.mName; });

TEST(ArchiveVfs, AHeaderThatFitsItsFileButNotTheHeapIsRefusedAndSaysSo)
{
    TestDisc disc;
    // "BIGF", file size, no members, a 60,000,000-byte header: more than the
    // whole global heap.
    std::vector<u8> header(16, 0);
    std::memcpy(header.data(), "BIGF", 4);
    Bytes::StoreBE32(header.data() + 4, 64u << 20);
    Bytes::StoreBE32(header.data() + 12, 60000000u);
    disc.Write("huge.big", header);
    // 64 MiB is 67108864 bytes, more than the stated 60000000, so the header passes the check
    // against the file's length and the allocation is what fails.
    disc.Resize("huge.big", 64u << 20);
    disc.Write("good.big", WriteArchive(eForm::kFull, {{"member", Text("good")}}));
    VoqStack stack(true);
    testing::internal::CaptureStderr();
    EXPECT_EQ(VOQ_addbigfile("huge.big", false), -1);
    EXPECT_EQ(VOQ_getbigvfs()->GetLastStatus(), eBigStatus::kNoMemory);
    // Fetching the text also ends the capture, which must happen before another can start.
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "huge.big: no memory for the header; the archive is not mounted\n"),
              std::string::npos);
    // Each refusal closes the archive's file: more tries than there are file
    // handles leave one for the next archive.
    testing::internal::CaptureStderr();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(VOQ_addbigfile("huge.big", false), -1);
    (void)testing::internal::GetCapturedStderr();
    EXPECT_EQ(VOQ_addbigfile("good.big", false), 0);
    EXPECT_EQ(ReadWhole("member"), Text("good"));
}

TEST(ArchiveVfs, MissingArchiveIsRefused)
{
    TestDisc disc;
    VoqStack stack(true);
    EXPECT_EQ(VOQ_addbigfile("absent.big", false), -1);
    EXPECT_EQ(VOQ_getbigvfs()->GetLastStatus(), eBigStatus::kOpenFailed);
    // No file of this name exists either, so the status shows that the length is reported ahead of
    // a failed open.
    EXPECT_EQ(VOQ_addbigfile(std::string(300, 'a').c_str(), false), -1);
    EXPECT_EQ(VOQ_getbigvfs()->GetLastStatus(), eBigStatus::kPathTooLong);
}

TEST(ArchiveVfs, MemberRecordsRunOutWithoutHarmAndComeBackOnClose)
{
    TestDisc disc;
    disc.Write("data.big", WriteArchive(eForm::kFull, {{"m", Text("m")}}));
    VoqStack stack(true);
    ASSERT_EQ(VOQ_addbigfile("data.big", false), 0);
    VrelFile::BigVFS* vfs = VOQ_getbigvfs();

    std::vector<long> open;
    long container = -1;
    for (int i = 0; i < kVoqMaxArchiveMembers; ++i)
    {
        // Reset before the call, so a value other than -1 must come from this Open.
        container = -1;
        open.push_back(vfs->Open("bf:/m", 1, &container));
        EXPECT_EQ(open.back(), i); // the records in array order
        EXPECT_NE(container, -1);
    }
    container = -1;
    EXPECT_EQ(vfs->Open("m", 1, &container), -1);
    EXPECT_EQ(container, -1);
    vfs->Close(open[5]);
    vfs->Close(open[5]); // a second close of the same handle changes nothing
    // Record 5 is the one free record, so it is handed out again; the next Open fails, which shows
    // that the double close freed a single record.
    EXPECT_EQ(vfs->Open("m", 1, &container), 5);
    EXPECT_EQ(vfs->Open("m", 1, &container), -1);
    // open[5] names the record reopened above, so this loop closes that one too.
    for (long h : open)
        vfs->Close(h);
    // Open returned no such handle in this test; its size reads as 0.
    EXPECT_EQ(vfs->Getsize(99), 0u);
}
