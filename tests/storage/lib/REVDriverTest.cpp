/*
 * Exercises the REVDriver file driver against a test flash: creating, reading, seeking, scanning,
 * deleting and measuring saves. A save on flash is an 8-byte prefix, then the contents, then zeros
 * up to a whole number of 16384-byte sectors, and the driver moves it through one shared sector
 * buffer. Tests place files straight into the flash, arm a fault with NANDTestFailCall (which
 * call, its nth occurrence, the code to return), run the driver and compare both its result and
 * the bytes left on flash. The recurring rule is that a save which fails leaves the previous one
 * as it was.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storage/lib/rev/REVDriver.h"
#include "tests/storage/lib/DriverFixture.h"
#include "tests/storage/lib/SaveFixture.h"

namespace
{

using namespace Vrelmc;
using SaveFixture::LoadOutcome;

// Sections of 56 and 24576 bytes plus a 28-byte header make 24660 bytes, the size that tests
// declare when they create such a file by hand. With the prefix that is 24668, padded to two
// sectors, 32768. Different seeds give different bytes, so an old and a new save can be told
// apart.
std::vector<u8> ProfileSave(u32 seed)
{
    return SaveFixture::Container(SaveFixture::Pattern(56, seed), SaveFixture::Pattern(24576, seed + 1));
}

// The FileInfo holds the caller's pointer, not a copy, so the string must outlive the use of the
// result. The byte count is what follows the prefix; it matters when creating, and tests that read
// leave it at 0.
FileInfo Named(const char* name, int bytes = 0)
{
    FileInfo info;
    info.fileName = const_cast<char*>(name);
    info.fileByteSize = bytes;
    return info;
}

TEST(REVDriver, CreatingWritesThePrefixAndWholeSectors)
{
    DriverFixture f;
    const std::vector<u8> file = SaveFixture::Container({}, SaveFixture::Pattern(24576, 3));
    EXPECT_EQ(SaveFixture::SaveThroughDriver(*f.driver, "VORLAINE0", file), CR_SUCCESS);
    const std::vector<u8> onFlash = f.flash.Get("VORLAINE0");
    EXPECT_EQ(onFlash.size(), 32768u);
    // The body's 24576 bytes and a 28-byte header give 24604, the second word of the prefix; the
    // first word adds the prefix's own 8 bytes and is 24612. Both are big-endian, and neither
    // counts the padding that brings the file to 32768.
    EXPECT_EQ(SaveFixture::GetBE32(onFlash, 0), 24612u);
    EXPECT_EQ(SaveFixture::GetBE32(onFlash, 4), 24604u);
    EXPECT_EQ(onFlash, file);
    const SaveFixture::Load load = f.LoadSave();
    EXPECT_EQ(load.outcome, LoadOutcome::Loaded);
    EXPECT_EQ(load.body, SaveFixture::Pattern(24576, 3));
    EXPECT_EQ(SaveFixture::ScanLength(*f.driver, "VORLAINE0"), 32768u) << "a scan reports the whole length";

    // The sector buffer: one, aligned to 32 and named.
    ASSERT_FALSE(f.allocator.Names().empty());
    EXPECT_STREQ(f.allocator.Names()[0], "Memcard I/O Buffer");
}

TEST(REVDriver, TheBufferIsZeroedForANewFileSoThePaddingIsZeros)
{
    DriverFixture f;
    // A read of another file leaves its bytes in the shared buffer.
    std::vector<u8> noise(16384 * 2, 0xEE);
    // The prefix claims 100 bytes, yet the read below asks for 20000 and gets them: reading is
    // bounded by the file on flash, not by this number. Going past offset 16384 also brings the
    // second sector, filled with 0xEE, into the buffer.
    SaveFixture::PutBE32(noise, 0, 100);
    f.flash.Put("NOISE", noise);
    FileInfo info = Named("NOISE");
    OpenFileDescriptor* handle = nullptr;
    ASSERT_EQ(f.driver->OpenFile(CardID{}, &info, FOM_READ, &handle), CR_SUCCESS);
    std::vector<u8> some(20000);
    int read = 0;
    EXPECT_EQ(f.driver->ReadFile(handle, some.data(), 20000, &read), CR_SUCCESS);
    EXPECT_EQ(read, 20000);
    EXPECT_EQ(f.driver->CloseFile(handle), CR_SUCCESS);

    EXPECT_EQ(SaveFixture::SaveThroughDriver(*f.driver, "VORLAINE0", ProfileSave(1)), CR_SUCCESS);
    // The whole file is compared, so its last 8100 bytes (32768 minus 24668) must be zeros; a
    // leftover 0xEE would show here.
    EXPECT_EQ(f.flash.Get("VORLAINE0"), ProfileSave(1));
}

TEST(REVDriver, ReadingAMissingFileIsNoFile)
{
    DriverFixture f;
    FileInfo info = Named("VORLAINE0");
    // A handle that starts out non-null proves that a failed open writes nullptr to it, so a
    // caller is not left holding a stale value.
    OpenFileDescriptor* handle = reinterpret_cast<OpenFileDescriptor*>(1);
    EXPECT_EQ(f.driver->OpenFile(CardID{}, &info, FOM_READ, &handle), CR_NOFILE);
    EXPECT_EQ(handle, nullptr);
}

TEST(REVDriver, SeekPositionsAfterThePrefix)
{
    DriverFixture f;
    f.flash.Put("VORLAINE0", ProfileSave(4));
    const std::vector<u8> file = ProfileSave(4);
    FileInfo info = Named("VORLAINE0");
    OpenFileDescriptor* handle = nullptr;
    ASSERT_EQ(f.driver->OpenFile(CardID{}, &info, FOM_READ, &handle), CR_SUCCESS);
    u8 four[4];
    int read = 0;
    // Positions given to Seek start after the 8-byte prefix, so position 0 is file offset 8.
    // Reading four bytes moves to offset 12, and SF_CUR 28 then leads to 40. Position 20000 is
    // offset 20008, in the second sector, so the driver has to change the sector it has buffered.
    EXPECT_EQ(f.driver->Seek(handle, 0, SF_SET), CR_SUCCESS);
    EXPECT_EQ(f.driver->ReadFile(handle, four, 4, &read), CR_SUCCESS);
    EXPECT_EQ(std::memcmp(four, file.data() + 8, 4), 0);
    EXPECT_EQ(f.driver->Seek(handle, 28, SF_CUR), CR_SUCCESS);
    EXPECT_EQ(f.driver->ReadFile(handle, four, 4, &read), CR_SUCCESS);
    EXPECT_EQ(std::memcmp(four, file.data() + 40, 4), 0) << "SF_CUR from the byte after the last read";
    EXPECT_EQ(f.driver->Seek(handle, 20000, SF_SET), CR_SUCCESS);
    EXPECT_EQ(f.driver->ReadFile(handle, four, 4, &read), CR_SUCCESS);
    EXPECT_EQ(std::memcmp(four, file.data() + 20008, 4), 0);
    // SF_END 0: the prefix's file size, past the data and inside the padding.
    EXPECT_EQ(f.driver->Seek(handle, 0, SF_END), CR_SUCCESS);
    EXPECT_EQ(f.driver->ReadFile(handle, four, 4, &read), CR_SUCCESS);
    // The OR of the four bytes is zero only if each of them is.
    EXPECT_EQ(four[0] | four[1] | four[2] | four[3], 0);
    // The bounds apply to the file offset, prefix included: -9 lands at -1, before the file, and
    // 32760 lands at 32768, just past its last byte.
    EXPECT_EQ(f.driver->Seek(handle, -9, SF_SET), CR_RANGE_ERROR);
    EXPECT_EQ(f.driver->Seek(handle, 32760, SF_SET), CR_RANGE_ERROR);
    EXPECT_EQ(f.driver->Seek(handle, -9000, SF_END), CR_RANGE_ERROR);
    EXPECT_EQ(f.driver->CloseFile(handle), CR_SUCCESS);
}

TEST(REVDriver, ARefusedLongNameIsNameTooLongOnlyPastSixtyFourCharacters)
{
    DriverFixture f;
    for (const auto& [length, result] : {std::pair{65, CR_NAMETOOLONG}, std::pair{64, CR_ERROR}})
    {
        const std::string name(static_cast<std::size_t>(length), 'n');
        FileInfo info = Named(name.c_str(), 100);
        // The create path asks for the status first, so that call must report no file for Create,
        // and with it the refused name, to be reached. The driver then goes by the length of the
        // name: 65 characters give CR_NAMETOOLONG, 64 give CR_ERROR.
        NANDTestFailCall(NANDCall::GetStatus, 1, NAND_RESULT_NO_FILE);
        NANDTestFailCall(NANDCall::Create, 1, NAND_RESULT_INVALID_NAME);
        OpenFileDescriptor* handle = nullptr;
        EXPECT_EQ(f.driver->OpenFile(CardID{}, &info, FOM_CREATE, &handle), result) << length;
    }
    // Without knobs the flash refuses the name at its status.
    const std::string name(65, 'n');
    FileInfo info = Named(name.c_str(), 100);
    OpenFileDescriptor* handle = nullptr;
    EXPECT_EQ(f.driver->OpenFile(CardID{}, &info, FOM_CREATE, &handle), CR_ERROR);
}

TEST(REVDriver, TheBannerGoesWithTheLastSave)
{
    DriverFixture f;
    f.flash.Put("VORLAINE0", ProfileSave(1));
    f.flash.Put("VORLAINE1", ProfileSave(2));
    f.flash.Put("banner.bin", std::vector<u8>(61600));
    FileInfo first = Named("VORLAINE0");
    FileInfo second = Named("VORLAINE1");
    EXPECT_EQ(f.driver->DeleteFile(CardID{}, &first), CR_SUCCESS);
    EXPECT_TRUE(f.flash.Has("banner.bin")) << "one of two saves";
    EXPECT_EQ(f.driver->DeleteFile(CardID{}, &second), CR_SUCCESS);
    EXPECT_FALSE(f.flash.Has("banner.bin"));
    // Deleting moves the file into .trash with its bytes intact, under its name with a number
    // added. Nothing is left under the old name, so deleting it again finds no file.
    EXPECT_EQ(f.flash.Get(".trash/VORLAINE1.2"), ProfileSave(2));
    EXPECT_EQ(f.driver->DeleteFile(CardID{}, &second), CR_NOFILE);
}

TEST(REVDriver, ScansSkipBannerNamesAndStayInsideTheListing)
{
    DriverFixture f;
    // FindNext takes no argument, yet its entries are read from this struct: the driver keeps the
    // address given to FindFirst, so the struct must live as long as the scan.
    FindInfoStruct found;
    f.flash.Put("banner.bin", std::vector<u8>(61600));
    EXPECT_EQ(f.driver->FindFirst(CardID{}, &found), CR_NOFILE);

    // quirk: any name beginning "banner.bin" is skipped.
    f.flash.Put("banner.bin2", std::vector<u8>(10));
    f.flash.Put("Z", std::vector<u8>(16384));
    // Twelve characters are the longest name the console's flash allows, and it must come back
    // uncut.
    f.flash.Put("abcdefghijkl", std::vector<u8>(32768));
    f.flash.Put(std::string(40, 'x'), std::vector<u8>(1)); // a host user's file, never listed
    std::vector<std::pair<std::string, int>> seen;
    NANDTestSetCallLog(true);
    for (ICardResult r = f.driver->FindFirst(CardID{}, &found); r == CR_SUCCESS; r = f.driver->FindNext())
        seen.emplace_back(found.fileName, found.fileSize);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"Z", 16384}, {"abcdefghijkl", 32768}}));
    for (const std::string& line : NANDTestCallLog())
        EXPECT_EQ(line.find("NANDOpen banner"), std::string::npos)
            << "a skipped name is not opened: " << line;
    NANDTestSetCallLog(false);
    EXPECT_EQ(f.driver->FindNext(), CR_NOFILE) << "a scan that ended stays ended";

    // A listing that cannot be read fails the scan at FindFirst, so that it is not mistaken for an
    // empty card, which gives CR_NOFILE.
    NANDTestFailCall(NANDCall::ReadDir, 1, NAND_RESULT_CORRUPT);
    EXPECT_EQ(f.driver->FindFirst(CardID{}, &found), CR_DAMAGED);
}

// Each name of a scan is opened and measured: a file that is gone or is no
// console file is passed over (or listed with no length), while a storage that
// cannot answer for a file ends the scan with its failure and frees the
// listing, never leaving a save to look missing or empty.
TEST(REVDriver, AScanEndsWithTheStoragesFailureAndPassesOverAFilesOwn)
{
    // Each fault hits the scan's first Open or GetLength, which is file A's. The step matters as
    // much as the code: NAND_RESULT_NO_FILE at the open means that A has gone and is skipped, but
    // from a file already open it is a failure. NAND_RESULT_DATA skips A at the open, and lists it
    // with length 0 when measuring.
    static const struct
    {
        NANDCall call;
        s32 fault;
        ICardResult first;
        std::vector<std::pair<std::string, int>> listed;
    } rows[] = {
        {NANDCall::Open, NAND_RESULT_HOST, CR_ERROR, {}},
        {NANDCall::Open, NAND_RESULT_CORRUPT, CR_DAMAGED, {}},
        {NANDCall::Open, NAND_RESULT_NO_STORAGE, CR_NOCARD, {}},
        {NANDCall::Open, NAND_RESULT_NO_FILE, CR_SUCCESS, {{"B", 32768}}},
        {NANDCall::Open, NAND_RESULT_DATA, CR_SUCCESS, {{"B", 32768}}},
        {NANDCall::GetLength, NAND_RESULT_HOST, CR_ERROR, {}},
        {NANDCall::GetLength, NAND_RESULT_CORRUPT, CR_DAMAGED, {}},
        {NANDCall::GetLength, NAND_RESULT_NO_STORAGE, CR_NOCARD, {}},
        {NANDCall::GetLength, NAND_RESULT_NO_FILE, CR_ERROR, {}},
        {NANDCall::GetLength, NAND_RESULT_DATA, CR_SUCCESS, {{"A", 0}, {"B", 32768}}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(row.call) << " " << row.fault);
        DriverFixture f;
        f.flash.Put("A", std::vector<u8>(16384));
        f.flash.Put("B", std::vector<u8>(32768));
        FindInfoStruct found;
        NANDTestFailCall(row.call, 1, row.fault);
        std::vector<std::pair<std::string, int>> seen;
        ICardResult r = f.driver->FindFirst(CardID{}, &found);
        EXPECT_EQ(r, row.first);
        for (; r == CR_SUCCESS; r = f.driver->FindNext())
            seen.emplace_back(found.fileName, found.fileSize);
        EXPECT_EQ(seen, row.listed);
        EXPECT_EQ(f.driver->FindNext(), CR_NOFILE) << "the scan ended";
        EXPECT_EQ(f.allocator.LiveBlocks(), 1u) << "the sector buffer only";
        // The fault is spent after one call and the ended scan leaves nothing behind, so a new
        // FindFirst on the same driver lists both files with their true lengths.
        seen.clear();
        for (r = f.driver->FindFirst(CardID{}, &found); r == CR_SUCCESS; r = f.driver->FindNext())
            seen.emplace_back(found.fileName, found.fileSize);
        EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"A", 16384}, {"B", 32768}}));
    }
}

TEST(REVDriver, TwentyThousandFilesOverflowNoListing)
{
    // At 13 bytes a name, twelve characters and a terminator, 20,000 files need 260,000 bytes,
    // about twice the 131072 given to the fixture. The scan has to fail as a whole rather than
    // return a listing that was cut off.
    DriverFixture f(TestFlash::Kind::Simulated, 131072);
    for (int i = 0; i < 20000; ++i)
        f.flash.Sim().PutFile("F" + std::to_string(i), {1});
    FindInfoStruct found;
    EXPECT_EQ(f.driver->FindFirst(CardID{}, &found), CR_ERROR) << "260,000 bytes of listing do not fit";
    EXPECT_EQ(f.allocator.LiveBlocks(), 1u) << "the sector buffer only";
}

TEST(REVDriver, SpaceAnswers)
{
    DriverFixture f;
    bool sb = false, sf = false, hb = false, hf = false;
    ICardResult failure = CR_SUCCESS;
    EXPECT_TRUE(f.driver->IsSufficientSpace(0, 0, &sb, &sf, &hb, &hf, &failure));
    EXPECT_FALSE(sb || sf || hb || hf) << "nothing needed: the flags stay untouched";
    EXPECT_TRUE(f.driver->IsSufficientSpace(2, 1, &sb, &sf, &hb, &hf, &failure));
    NANDTestSetCheckBits(NAND_CHECK_HOME_BLOCKS | NAND_CHECK_SYSTEM_FILES);
    // The check bits name the limits that are exceeded, while the flags say what suffices. With
    // home blocks and system files exceeded, hb and sf become false and sb and hf stay true.
    EXPECT_FALSE(f.driver->IsSufficientSpace(2, 1, &sb, &sf, &hb, &hf, &failure));
    EXPECT_TRUE(sb);
    EXPECT_FALSE(sf);
    EXPECT_FALSE(hb);
    EXPECT_TRUE(hf);
    NANDTestSetCheckBits(0);
    NANDTestFailCall(NANDCall::Check, 1, NAND_RESULT_HOST);
    // Here the check itself fails: the call returns false with all four flags true. A caller that
    // went by the flags alone would see no shortage, so the return value has to be looked at
    // first.
    EXPECT_FALSE(f.driver->IsSufficientSpace(2, 1, &sb, &sf, &hb, &hf, &failure));
    EXPECT_TRUE(sb && sf && hb && hf) << "a failed check marks no limit";

    int blocks = 0, files = 0;
    EXPECT_EQ(f.driver->GetFreeCardSpace(CardID{}, &blocks, &files), CR_SUCCESS);
    EXPECT_EQ(blocks, 8192);
    // NAND_RESULT_CORRUPT becomes CR_ERROR from this call, whereas opening, writing or closing a
    // file turns the same code into CR_DAMAGED.
    NANDTestFailCall(NANDCall::GetAvailableArea, 1, NAND_RESULT_CORRUPT);
    EXPECT_EQ(f.driver->GetFreeCardSpace(CardID{}, &blocks, &files), CR_ERROR);
}

TEST(REVDriver, BlocksAndPermissions)
{
    DriverFixture f;
    // The count includes the 8-byte prefix and is rounded up to blocks of 16384: 16376 bytes fill
    // one block exactly, 16377 need a second, and 100028 become 100036, which needs seven. A size
    // of 0 or below still takes one block.
    for (const auto& [bytes, blocks] : {std::pair{0, 1u}, std::pair{16376, 1u}, std::pair{16377, 2u},
                                        std::pair{24604, 2u}, std::pair{100028, 7u}, std::pair{-5, 1u}})
    {
        FileInfo info = Named("X", bytes);
        // The odd starting value shows that the call really writes 0 to the offset.
        unsigned offset = 99;
        EXPECT_EQ(f.driver->GetFileBlocks(CardID{}, &info, &offset), blocks) << bytes;
        EXPECT_EQ(offset, 0u);
    }
    BlockCalculatorImp calculator;
    calculator.SetDriver(f.driver.get(), 16384);
    calculator.SetFileInfo(CardID{}, Named("A", 24604));
    calculator.SetFileInfo(CardID{}, Named("B", 100028));
    // A takes 2 blocks and B takes 7. Each file is rounded up by itself before the sum; adding the
    // sizes first would give 8.
    EXPECT_EQ(calculator.GetResult(), 9u);
    EXPECT_EQ(calculator.mFileCount, 2u);
    calculator.Clear();
    EXPECT_EQ(calculator.GetResult(), 0u);
    // Each wider permission includes the narrower ones: 0x30 for the owner, 0x0C more for the
    // group and 0x03 more for others. The value 7 matches none of them and gives no bits.
    EXPECT_EQ(ConvertNANDPermission(OWNER_RW), 0x30);
    EXPECT_EQ(ConvertNANDPermission(GROUP_RW), 0x3C);
    EXPECT_EQ(ConvertNANDPermission(OTHER_RW), 0x3F);
    EXPECT_EQ(ConvertNANDPermission(7), 0);

    f.flash.Put("VORLAINE0", {1});
    EXPECT_EQ(f.driver->SetAttributes(CardID{}, "VORLAINE0", FA_PUBLIC), CR_SUCCESS);
    NANDStatus status;
    EXPECT_EQ(NANDGetStatus("VORLAINE0", &status), NAND_RESULT_OK);
    EXPECT_EQ(status.attribute, FA_PUBLIC);
    // Setting attributes on a missing file is a plain CR_ERROR, not the CR_NOFILE that opening or
    // deleting one gives.
    EXPECT_EQ(f.driver->SetAttributes(CardID{}, "MISSING", FA_PUBLIC), CR_ERROR);
}

TEST(REVDriver, WritesReportWhatWasTakenAndStopAtTheDeclaredSize)
{
    DriverFixture f;
    FileInfo info = Named("VORLAINE0", 100);
    OpenFileDescriptor* handle = nullptr;
    ASSERT_EQ(f.driver->OpenFile(CardID{}, &info, FOM_CREATE, &handle), CR_SUCCESS);
    const std::vector<u8> bytes(200, 5);
    int written = -1;
    // The declared 100 bytes are taken and the rest refused. The file is then complete, so the
    // close below commits it: 108 bytes with the prefix, padded to one sector.
    EXPECT_EQ(f.driver->WriteFile(handle, bytes.data(), 200, &written), CR_RANGE_ERROR);
    EXPECT_EQ(written, 100) << "the prefix's size holds 100 bytes after it";
    EXPECT_EQ(f.driver->CloseFile(handle), CR_SUCCESS);
    EXPECT_EQ(f.flash.Get("VORLAINE0").size(), 16384u);

    // A failing sector write: the bytes of this call in that sector were not taken.
    info = Named("VORLAINE0", 24660);
    ASSERT_EQ(f.driver->OpenFile(CardID{}, &info, FOM_CREATE, &handle), CR_SUCCESS);
    const std::vector<u8> body(24660, 6);
    // The first 16376 bytes of the body share the first sector with the prefix. When that sector's
    // write fails they do not count as taken, so the reported count is 0.
    NANDTestFailCall(NANDCall::Write, 1, NAND_RESULT_CORRUPT);
    EXPECT_EQ(f.driver->WriteFile(handle, body.data(), 24660, &written), CR_DAMAGED);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(f.driver->CloseFile(handle), CR_DAMAGED) << "the flash transaction is gone";
    EXPECT_EQ(f.flash.Get("VORLAINE0").size(), 16384u) << "the old file stays";
}

TEST(REVDriver, AFileClosedShortOfItsSizeIsNeverCommitted)
{
    DriverFixture f;
    const std::vector<u8> old = ProfileSave(7);
    f.flash.Put("VORLAINE0", old);
    FileInfo info = Named("VORLAINE0", 24660);
    OpenFileDescriptor* handle = nullptr;
    ASSERT_EQ(f.driver->OpenFile(CardID{}, &info, FOM_CREATE, &handle), CR_SUCCESS);
    const std::vector<u8> part(20000, 9);
    int written = 0;
    // With the prefix, 20000 bytes run past the first sector, so part of the new file has already
    // been written when the close comes. The close must still discard it, because 4660 of the
    // declared bytes are missing.
    EXPECT_EQ(f.driver->WriteFile(handle, part.data(), 20000, &written), CR_SUCCESS);
    EXPECT_EQ(written, 20000);
    EXPECT_EQ(f.driver->CloseFile(handle), CR_ERROR);
    EXPECT_EQ(f.flash.Get("VORLAINE0"), old);

    // A first save closed after the prefix alone leaves no file.
    FileInfo fresh = Named("NEWSAVE", 24660);
    ASSERT_EQ(f.driver->OpenFile(CardID{}, &fresh, FOM_CREATE, &handle), CR_SUCCESS);
    EXPECT_EQ(f.driver->CloseFile(handle), CR_ERROR);
    EXPECT_FALSE(f.flash.Has("NEWSAVE"));
    NANDStatus status;
    EXPECT_EQ(NANDGetStatus("NEWSAVE", &status), NAND_RESULT_NO_FILE);
}

// A save over a longer file of its name is the new save alone: the old tail
// would fail every later load's header test.
TEST(REVDriver, CreatingOverALongerFileLeavesNoTail)
{
    DriverFixture f;
    // The old file has three sectors and the new save two, so a create that merely overwrote from
    // the start would leave the third sector behind the new data.
    std::vector<u8> longer(49152, 0x77);
    f.flash.Put("VORLAINE0", longer);
    EXPECT_EQ(SaveFixture::SaveThroughDriver(*f.driver, "VORLAINE0", ProfileSave(2)), CR_SUCCESS);
    EXPECT_EQ(f.flash.Get("VORLAINE0"), ProfileSave(2));
    EXPECT_EQ(f.LoadSave().outcome, LoadOutcome::Loaded);
}

// A save over a longer file that then fails leaves that file as it was, under
// its name (not in the trash); the next good save replaces it whole.
TEST(REVDriver, AFailedSaveOverALongerFileLeavesItWhole)
{
    // The new save has two sectors, so Write 1 and Write 2 cover its data. The second GetLength is
    // the one made after the longer target has been emptied, a point at which the old contents
    // must still be recoverable. Here nth counts from 1.
    const struct
    {
        const char* what;
        NANDCall call;
        u32 nth;
        s32 code;
        ICardResult result;
    } rows[] = {{"sector 1", NANDCall::Write, 1, NAND_RESULT_CORRUPT, CR_DAMAGED},
                {"last sector", NANDCall::Write, 2, NAND_RESULT_HOST, CR_ERROR},
                {"last seek", NANDCall::Seek, 2, NAND_RESULT_REFUSED, CR_ERROR},
                {"close", NANDCall::Close, 1, NAND_RESULT_CORRUPT, CR_DAMAGED},
                {"length after emptying", NANDCall::GetLength, 2, NAND_RESULT_HOST, CR_ERROR}};
    const std::vector<u8> longer(49152, 0x77);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        DriverFixture f;
        f.flash.Put("VORLAINE0", longer);
        NANDTestFailCall(row.call, row.nth, row.code);
        EXPECT_EQ(SaveFixture::SaveThroughDriver(*f.driver, "VORLAINE0", ProfileSave(2)), row.result);
        // Clearing the faults keeps one that did not fire from hitting the checks and the second
        // save below.
        NANDTestClearFaults();
        EXPECT_EQ(f.flash.Get("VORLAINE0"), longer);
        EXPECT_TRUE(f.flash.Sim().Names(".trash").empty());
        // The second save uses the same driver, so the failed one must also have left it able to
        // open, buffer and commit again.
        EXPECT_EQ(SaveFixture::SaveThroughDriver(*f.driver, "VORLAINE0", ProfileSave(2)), CR_SUCCESS);
        EXPECT_EQ(f.flash.Get("VORLAINE0"), ProfileSave(2));
        EXPECT_EQ(f.flash.Get(".backup/VORLAINE0"), longer) << "the replaced file, one generation back";
    }
}

// One injected fault and its outcome: the nth occurrence of the call, counted from 1, answers with
// the code, and the whole save must then report the result. The text labels the row when it fails.
struct KnobCase
{
    const char* what;
    NANDCall call;
    u32 nth;
    s32 code;
    ICardResult result;
};

class SaveKnobs : public ::testing::TestWithParam<KnobCase>
{
};

// Each knob at each call of a save over an old one: the save's result, and the
// old save loads byte for byte whenever the save did not succeed.
TEST_P(SaveKnobs, AFailedSaveLeavesTheOldSave)
{
    DriverFixture f;
    const KnobCase c = GetParam();
    const std::vector<u8> old = ProfileSave(1);
    f.flash.Put("VORLAINE0", old);
    NANDTestFailCall(c.call, c.nth, c.code);
    EXPECT_EQ(SaveFixture::SaveThroughDriver(*f.driver, "VORLAINE0", ProfileSave(2)), c.result) << c.what;
    NANDTestClearFaults();
    // The expected bytes follow from the expected result, so a row cannot pass by reporting a
    // failure after the new save has already replaced the old one.
    EXPECT_EQ(f.flash.Get("VORLAINE0"), c.result == CR_SUCCESS ? ProfileSave(2) : old) << c.what;
    f.Reboot();
    EXPECT_EQ(f.LoadSave().outcome, LoadOutcome::Loaded) << c.what;
}

// The rows cover the status, open, length, seek, write and close calls of one save.
// NAND_RESULT_CORRUPT becomes CR_DAMAGED at each of them where it is tried, data and
// authentication faults at the open become CR_CORRUPT, and host, busy, refused and no-space
// answers become CR_ERROR. A fault on Write 2 comes after the first sector was accepted, the case
// in which a half-replaced save could show.
INSTANTIATE_TEST_SUITE_P(
    Table, SaveKnobs,
    ::testing::Values(KnobCase{"status -4", NANDCall::GetStatus, 1, NAND_RESULT_CORRUPT, CR_DAMAGED},
                      KnobCase{"status host", NANDCall::GetStatus, 1, NAND_RESULT_HOST, CR_ERROR},
                      KnobCase{"open -4", NANDCall::Open, 1, NAND_RESULT_CORRUPT, CR_DAMAGED},
                      KnobCase{"open -12", NANDCall::Open, 1, NAND_RESULT_NO_FILE, CR_NOFILE},
                      KnobCase{"open -5", NANDCall::Open, 1, NAND_RESULT_DATA, CR_CORRUPT},
                      KnobCase{"open -15", NANDCall::Open, 1, NAND_RESULT_AUTH, CR_CORRUPT},
                      KnobCase{"open busy", NANDCall::Open, 1, NAND_RESULT_BUSY, CR_ERROR},
                      KnobCase{"sector 1 -4", NANDCall::Write, 1, NAND_RESULT_CORRUPT, CR_DAMAGED},
                      KnobCase{"sector 1 host", NANDCall::Write, 1, NAND_RESULT_HOST, CR_ERROR},
                      KnobCase{"last sector -4", NANDCall::Write, 2, NAND_RESULT_CORRUPT, CR_DAMAGED},
                      KnobCase{"last sector host", NANDCall::Write, 2, NAND_RESULT_NO_SPACE, CR_ERROR},
                      KnobCase{"seek", NANDCall::Seek, 1, NAND_RESULT_REFUSED, CR_ERROR},
                      KnobCase{"last seek", NANDCall::Seek, 2, NAND_RESULT_REFUSED, CR_ERROR},
                      KnobCase{"close -4", NANDCall::Close, 1, NAND_RESULT_CORRUPT, CR_DAMAGED},
                      KnobCase{"close host", NANDCall::Close, 1, NAND_RESULT_HOST, CR_ERROR},
                      // An unknown length could hide a longer file's tail.
                      KnobCase{"length", NANDCall::GetLength, 1, NAND_RESULT_HOST, CR_ERROR},
                      KnobCase{"length -4", NANDCall::GetLength, 1, NAND_RESULT_CORRUPT, CR_DAMAGED}));

TEST(REVDriver, AShortSectorWriteOrAFailedCommitStepFailsTheSave)
{
    // Steps 0 and 1 cut short the write of the first and the second sector; steps 2 and 3 fail the
    // commit at its sync and at its rename. A short write is CR_ERROR, a failed commit CR_DAMAGED.
    // Each step builds its own fixture, so it starts from a fresh driver and an intact old save.
    for (int step = 0; step < 4; ++step)
    {
        DriverFixture f;
        f.flash.Put("VORLAINE0", ProfileSave(1));
        if (step == 0)
            NANDTestShortWrite(1);
        else if (step == 1)
            NANDTestShortWrite(2);
        else
            NANDTestFailCommitStep(step == 2 ? NANDCommitStep::SyncFile : NANDCommitStep::Rename, EIO);
        EXPECT_EQ(SaveFixture::SaveThroughDriver(*f.driver, "VORLAINE0", ProfileSave(2)),
                  step < 2 ? CR_ERROR : CR_DAMAGED)
            << step;
        EXPECT_EQ(f.flash.Get("VORLAINE0"), ProfileSave(1)) << step;
    }
}

// Pairs the code a sector read answers with and the result the driver must make of it, whether the
// read happens while opening or in ReadFile.
struct ReadKnobCase
{
    s32 code;
    ICardResult result;
};

class ReadKnobs : public ::testing::TestWithParam<ReadKnobCase>
{
};

TEST_P(ReadKnobs, ASectorReadFailingClosesTheFileWithItsMappedResult)
{
    DriverFixture f;
    f.flash.Put("VORLAINE0", ProfileSave(1));
    // OpenFile reads the first sector itself, to get the prefix, so a fault on read 1 fails the
    // open. A fault on read 2 is met by ReadFile, when it goes on to the second sector.
    for (u32 nth : {1u, 2u})
    {
        FileInfo info = Named("VORLAINE0");
        OpenFileDescriptor* handle = nullptr;
        NANDTestFailCall(NANDCall::Read, nth, GetParam().code);
        const ICardResult opened = f.driver->OpenFile(CardID{}, &info, FOM_READ, &handle);
        if (nth == 1)
        {
            EXPECT_EQ(opened, GetParam().result);
            EXPECT_EQ(handle, nullptr);
            continue;
        }
        ASSERT_EQ(opened, CR_SUCCESS);
        std::vector<u8> all(24660);
        int read = 0;
        EXPECT_EQ(f.driver->ReadFile(handle, all.data(), 24660, &read), GetParam().result);
        // The first sector yields 16376 bytes, its 16384 less the prefix, and they are still
        // reported although the call as a whole fails.
        EXPECT_EQ(read, 16384 - 8) << "what came before the failed sector";
        EXPECT_EQ(f.driver->CloseFile(handle), CR_ERROR) << "the read closed it";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ReadKnobs,
                         ::testing::Values(ReadKnobCase{NAND_RESULT_DATA, CR_CORRUPT},
                                           ReadKnobCase{NAND_RESULT_AUTH, CR_CORRUPT},
                                           ReadKnobCase{NAND_RESULT_CORRUPT, CR_DAMAGED},
                                           ReadKnobCase{NAND_RESULT_HOST, CR_ERROR}));

TEST(REVDriver, DeleteAndCloseKnobs)
{
    DriverFixture f;
    f.flash.Put("VORLAINE0", ProfileSave(1));
    FileInfo info = Named("VORLAINE0");
    // Deleting sorts the codes differently from opening: data and authentication faults are plain
    // CR_ERROR here, not CR_CORRUPT. The save survives each failure, so the rows can share one
    // file.
    for (const auto& [code, result] :
         {std::pair{NAND_RESULT_CORRUPT, CR_DAMAGED}, std::pair{NAND_RESULT_NO_FILE, CR_NOFILE},
          std::pair{NAND_RESULT_HOST, CR_ERROR}, std::pair{NAND_RESULT_DATA, CR_ERROR},
          std::pair{NAND_RESULT_AUTH, CR_ERROR}})
    {
        NANDTestFailCall(NANDCall::Delete, 1, code);
        EXPECT_EQ(f.driver->DeleteFile(CardID{}, &info), result);
        EXPECT_TRUE(f.flash.Has("VORLAINE0"));
    }
    OpenFileDescriptor* handle = nullptr;
    ASSERT_EQ(f.driver->OpenFile(CardID{}, &info, FOM_READ, &handle), CR_SUCCESS);
    NANDTestFailCall(NANDCall::Close, 1, NAND_RESULT_CORRUPT);
    EXPECT_EQ(f.driver->CloseFile(handle), CR_DAMAGED);
}

// Storage taken out is CR_NOCARD for every operation that meets it: the
// flows tell it apart from damage (the remount check, autosave switched off).
TEST(REVDriver, StorageTakenOutIsNoCardWhereverItIsMet)
{
    DriverFixture f;
    f.flash.Put("VORLAINE0", ProfileSave(1));
    const std::vector<u8> old = f.flash.Get("VORLAINE0");
    FileInfo info = Named("VORLAINE0");
    FileInfo save = Named("VORLAINE0", 24660);
    OpenFileDescriptor* reading = nullptr;
    OpenFileDescriptor* writing = nullptr;
    // Both files are opened while the storage is present, so the write, read and close below meet
    // the loss through handles that were valid.
    ASSERT_EQ(f.driver->OpenFile(CardID{}, &info, FOM_READ, &reading), CR_SUCCESS);
    ASSERT_EQ(f.driver->OpenFile(CardID{}, &save, FOM_CREATE, &writing), CR_SUCCESS);
    NANDTestRemoveStorage(true);
    const std::vector<u8> body(24660, 6);
    u8 bytes[16384];
    int moved = 0, blocks = 0, files = 0;
    FindInfoStruct found;
    OpenFileDescriptor* none = nullptr;
    EXPECT_EQ(f.driver->WriteFile(writing, body.data(), 24660, &moved), CR_NOCARD);
    EXPECT_EQ(f.driver->CloseFile(writing), CR_NOCARD) << "nothing of the save commits";
    // Starting after the prefix, 16384 bytes end at offset 16392, in the second sector. One
    // buffered sector cannot satisfy the read, so it has to go to the storage.
    EXPECT_EQ(f.driver->ReadFile(reading, bytes, 16384, &moved), CR_NOCARD);
    EXPECT_EQ(f.driver->OpenFile(CardID{}, &info, FOM_READ, &none), CR_NOCARD);
    EXPECT_EQ(f.driver->OpenFile(CardID{}, &save, FOM_CREATE, &none), CR_NOCARD);
    EXPECT_EQ(f.driver->GetFreeCardSpace(CardID{}, &blocks, &files), CR_NOCARD);
    EXPECT_EQ(f.driver->FindFirst(CardID{}, &found), CR_NOCARD);
    EXPECT_EQ(f.driver->DeleteFile(CardID{}, &info), CR_NOCARD);
    EXPECT_EQ(f.driver->SetAttributes(CardID{}, "VORLAINE0", FA_NONE), CR_NOCARD);
    // With the storage back, the save must be unchanged: neither the abandoned write nor the
    // refused delete and attribute change may have touched its bytes.
    NANDTestRemoveStorage(false);
    EXPECT_EQ(f.flash.Get("VORLAINE0"), old);
}

// Holds the size of the host file, the result of opening it alone, and how a complete load of it
// ends.
struct LengthCase
{
    std::size_t length;
    ICardResult open;
    LoadOutcome outcome;
};

class FileLengths : public ::testing::TestWithParam<LengthCase>
{
};

// A host file of any length gives a mapped result, never a short read
// passed on as data.
TEST_P(FileLengths, GiveMappedResults)
{
    DriverFixture f;
    const LengthCase c = GetParam();
    std::vector<u8> file = ProfileSave(1);
    file.resize(c.length, 0x55);
    f.flash.Put("VORLAINE0", file);
    FileInfo info = Named("VORLAINE0");
    OpenFileDescriptor* handle = nullptr;
    const ICardResult opened = f.driver->OpenFile(CardID{}, &info, FOM_READ, &handle);
    EXPECT_EQ(opened, c.open) << c.length;
    if (opened == CR_SUCCESS)
    {
        EXPECT_EQ(f.driver->CloseFile(handle), CR_SUCCESS);
    }
    // The load is given the length that the file really has. A header that belongs to a save of
    // another length is refused, so files of 16384 to 32767 bytes open well but end as BadHeader.
    EXPECT_EQ(SaveFixture::LoadThroughDriver(*f.driver, "VORLAINE0", static_cast<u32>(c.length)).outcome,
              c.outcome)
        << c.length;
}

// The lengths sit on the edges: 7 is one byte short of the prefix, 16383 one short of a sector,
// and 32767 one short of the whole save.
INSTANTIATE_TEST_SUITE_P(Table, FileLengths,
                         ::testing::Values(LengthCase{0, CR_RANGE_ERROR, LoadOutcome::NotOpened},
                                           // Too short for the prefix: as the empty file. The
                                           // range error is deliberate, so that the load flow
                                           // tells the file's fault from the storage's.
                                           LengthCase{7, CR_RANGE_ERROR, LoadOutcome::NotOpened},
                                           // A sector read that comes back short: the file
                                           // ends early, which is damaged data.
                                           LengthCase{16383, CR_CORRUPT, LoadOutcome::NotOpened},
                                           LengthCase{16384, CR_SUCCESS, LoadOutcome::BadHeader},
                                           LengthCase{16385, CR_SUCCESS, LoadOutcome::BadHeader},
                                           LengthCase{32767, CR_SUCCESS, LoadOutcome::BadHeader},
                                           LengthCase{32768, CR_SUCCESS, LoadOutcome::Loaded}));

TEST(REVDriver, AHeaderClaimingTheWrongLengthReadsNoFurtherThanTheFile)
{
    DriverFixture f;
    // A valid header on a file cut to one sector: the body's read passes the end.
    std::vector<u8> file = ProfileSave(1);
    file.resize(16384);
    // The length stored at offset 12 is set to the cut size and the file is signed again, so the
    // header passes its tests and the body's read is what meets the end of the file. Signing must
    // come after the edit, or the load would stop at the header with a different outcome.
    SaveFixture::PutBE32(file, 12, 16384);
    SaveFixture::Resign(file);
    f.flash.Put("VORLAINE0", file);
    const SaveFixture::Load load = f.LoadSave();
    EXPECT_EQ(load.outcome, LoadOutcome::ReadFailed);
    EXPECT_EQ(load.result, CR_CORRUPT) << "a file that ends early is damaged";
}

TEST(REVDriver, FilesPastTwoGigabytesAreCorruptOnTheHost)
{
    DriverFixture f(TestFlash::Kind::Posix);
    const std::string path = f.flash.Folder() + "/VORLAINE0";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // The size of 4 GiB plus 32768 has 32768 in its low 32 bits, so a length cut to 32 bits would
    // look like an ordinary two-sector save. ftruncate sets the size without the test having to
    // write that much data.
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>((u64{1} << 32) + 32768)), 0);
    close(fd);
    FileInfo info = Named("VORLAINE0");
    OpenFileDescriptor* handle = nullptr;
    EXPECT_EQ(f.driver->OpenFile(CardID{}, &info, FOM_READ, &handle), CR_CORRUPT);
    EXPECT_EQ(SaveFixture::ScanLength(*f.driver, "VORLAINE0"), 0u) << "a scan passes over it";
}

TEST(REVDriver, AtMostThreeFilesAreOpen)
{
    DriverFixture f;
    f.flash.Put("VORLAINE0", ProfileSave(1));
    FileInfo info = Named("VORLAINE0");
    // The limit counts open handles, not different files: the same save opened three times uses up
    // all the places, and the fourth open is refused.
    OpenFileDescriptor* handles[4] = {};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(f.driver->OpenFile(CardID{}, &info, FOM_READ, &handles[i]), CR_SUCCESS);
    EXPECT_EQ(f.driver->OpenFile(CardID{}, &info, FOM_READ, &handles[3]), CR_ERROR);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(f.driver->CloseFile(handles[i]), CR_SUCCESS);
    EXPECT_EQ(f.driver->CloseFile(handles[0]), CR_ERROR) << "a closed handle";
    int read = 0;
    u8 byte = 0;
    // The address of a local byte did not come from OpenFile, and the driver must turn it away as
    // it does a closed handle.
    EXPECT_EQ(f.driver->ReadFile(reinterpret_cast<OpenFileDescriptor*>(&byte), &byte, 1, &read), CR_ERROR);
}

TEST(REVDriver, NoSectorBufferFailsEveryOpen)
{
    TestFlash flash;
    // An allocator of 1000 bytes cannot supply the 16384-byte sector buffer. The driver can still
    // be constructed; the lack shows in HasSectorBuffer and as CR_ERROR from the open.
    SaveFixture::TestAllocator tiny(1000);
    Vrelmc::SetMemAllocator(&tiny);
    SystemInterface system;
    system.mAllocator = &tiny;
    {
        REVDriver driver(&system);
        EXPECT_FALSE(driver.HasSectorBuffer());
        FileInfo info = Named("VORLAINE0", 100);
        OpenFileDescriptor* handle = nullptr;
        EXPECT_EQ(driver.OpenFile(CardID{}, &info, FOM_CREATE, &handle), CR_ERROR);
    }
    // The inner scope has destroyed the driver while its allocator was still installed. The
    // allocator is a local object, so it has to be uninstalled before the test returns and leaves
    // a dangling pointer for later tests.
    Vrelmc::SetMemAllocator(nullptr);
}

#ifndef NDEBUG
// The faults are caught by asserts, which NDEBUG removes, so this test is built only without it.
// The "threadsafe" style runs each statement in a newly started process, and each statement builds
// its own fixture there.
TEST(REVDriverDeathTest, ProgrammerFaultsAreAsserted)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Creating A leaves its prefix waiting in the shared sector buffer. Creating B needs the same
    // buffer before A's bytes have been written out, and the driver asserts instead of mixing the
    // two files.
    EXPECT_DEATH(
        {
            DriverFixture f;
            FileInfo a = Named("A", 100);
            FileInfo b = Named("B", 100);
            OpenFileDescriptor* first = nullptr;
            OpenFileDescriptor* second = nullptr;
            f.driver->OpenFile(CardID{}, &a, FOM_CREATE, &first);
            f.driver->OpenFile(CardID{}, &b, FOM_CREATE, &second);
        },
        "two files with buffered data");
    // Behind the prefix, 16384 bytes overfill the first sector, which forces the driver to write
    // it out. The sector offset set by hand to -16384 then puts that write before the start of the
    // file and trips the assert.
    EXPECT_DEATH(
        {
            DriverFixture f;
            FileInfo a = Named("A", 40000);
            OpenFileDescriptor* handle = nullptr;
            f.driver->OpenFile(CardID{}, &a, FOM_CREATE, &handle);
            static_cast<REVFileDescriptor*>(handle)->mFileSectorOffset = -16384;
            const std::vector<u8> bytes(16384);
            f.driver->WriteFile(handle, bytes.data(), 16384, nullptr);
        },
        "a write sector before the file's start");
}
#endif

} // namespace
