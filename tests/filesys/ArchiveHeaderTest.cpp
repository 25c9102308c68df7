/*
 * Tests the routines that recognise, check and search archive headers in their compact, full and
 * numbered forms. Fixture writers produce complete archives or single headers, a few are assembled
 * byte by byte, and the results are compared with known offsets, sizes and status codes. Many
 * tests hand over a heap block of exactly the header's length, so a read beyond it can be
 * detected. The last part feeds in damaged headers: each must get its own status, and the other
 * routines must still keep within the bytes they were given.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "filesys/BigHeader.h"
#include "tests/filesys/ArchiveWriter.h"

using namespace ArchiveFixture;

namespace
{

// A heap copy of exactly the given bytes, so that any read past them is caught.
struct ExactCopy
{
    // The count may be smaller than the vector, which imitates a header only partly loaded, but
    // never larger, as that many bytes are copied from it. At least one byte is allocated so that
    // data() is a real pointer even for a count of 0.
    explicit ExactCopy(const std::vector<u8>& bytes, std::size_t count)
        : mSize(count), mData(new u8[count > 0 ? count : 1])
    {
        std::memcpy(mData.get(), bytes.data(), count);
    }
    explicit ExactCopy(const std::vector<u8>& bytes) : ExactCopy(bytes, bytes.size()) {}
    const void* data() const { return mData.get(); }
    u32 size() const { return static_cast<u32>(mSize); }

    std::size_t mSize;
    std::unique_ptr<u8[]> mData;
};

// The set covers a path with a directory, mixed case in a name, and a member without data. Its
// three entries make index 3 the first one out of range.
std::vector<Member> SampleMembers()
{
    return {{"data/a.bin", Pattern(10, 1)}, {"Zones/Z1.rpk", Pattern(300, 2)}, {"empty", {}}};
}

} // namespace

// The 32-bit reader takes widths 1 to 4 and answers 0 for any other tested here, while the 64-bit
// reader keeps shifting: with ten bytes the first two fall off the top.
TEST(ArchiveEndian, BigGetReadsOneToFourBytesAndBigGet64AnyWidth)
{
    const u8 bytes[10] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};
    EXPECT_EQ(Jx::Endian::big_get(bytes, 1), 0x01u);
    EXPECT_EQ(Jx::Endian::big_get(bytes, 3), 0x010203u);
    EXPECT_EQ(Jx::Endian::big_get(bytes, 4), 0x01020304u);
    EXPECT_EQ(Jx::Endian::big_get(bytes, 0), 0u);
    EXPECT_EQ(Jx::Endian::big_get(bytes, 5), 0u);
    EXPECT_EQ(Jx::Endian::big_get64(bytes, 5), 0x0102030405ull);
    EXPECT_EQ(Jx::Endian::big_get64(bytes, 8), 0x0102030405060708ull);
    EXPECT_EQ(Jx::Endian::big_get64(bytes, 10), 0x030405060708090Aull); // the low 64 bits
    EXPECT_EQ(Jx::Endian::big_get64(bytes, 0), 0ull);
}

// One archive form to write, together with what the reader should report about it.
struct FormCase
{
    const char* mName;
    eForm mForm;
    // Fourth byte of the magic for the forms that vary it: '!' or a digit that gives the field
    // width. It is 0 where the form has no such choice.
    char mFourth;
    bool mbFooter;
    // Expected result of BIG_typeofheader(); the '!' form counts as a full header and has no kind
    // of its own.
    int mKind;
};

class ArchiveForms : public testing::TestWithParam<FormCase>
{
};

// Writes a complete archive and looks up each member twice, by index and by name. Both ways must
// lead to the same bytes in the file.
TEST_P(ArchiveForms, EveryMemberIsFoundByIndexAndByNameWithItsData)
{
    const FormCase& c = GetParam();
    const std::vector<Member> members = SampleMembers();
    const std::vector<u8> file = WriteArchive(
        c.mForm, members, c.mFourth, c.mbFooter ? std::optional<Footer>(Footer{}) : std::nullopt, 32);
    // Cuts the copy down to the header, so the lookups below have to manage without member data.
    // The file's full length is passed to the check as a separate number.
    const ExactCopy header(file, BIG_sizeofheader(file.data(), static_cast<u32>(file.size())));

    EXPECT_EQ(BIG_typeofheader(header.data(), header.size()), c.mKind);
    ASSERT_EQ(BIG_checkheader(header.data(), header.size(), file.size()), eBigStatus::kOk);
    int number = -1;
    unsigned int value = 0;
    // Returns the length of the footer, 8 bytes, or 0 if there is none. The number and value
    // expected below are those of a default Footer.
    EXPECT_EQ(BIG_debuginfo(header.data(), header.size(), &number, &value), c.mbFooter ? 8 : 0);
    if (c.mbFooter)
    {
        EXPECT_EQ(number, 231);
        EXPECT_EQ(value, 0x12345678u);
    }

    for (int i = 0; i < static_cast<int>(members.size()); ++i)
    {
        int offset = -1, size = -1;
        // A null name selects by index; with a name given, the index argument is 0.
        const char* name = BIG_locateentryz(header.data(), header.size(), nullptr, i, &offset, &size);
        ASSERT_NE(name, nullptr) << i;
        EXPECT_STREQ(name, members[i].mName.c_str());
        ASSERT_EQ(size, static_cast<int>(members[i].mData.size()));
        // The archive was written with an alignment of 32, which also holds for the empty member.
        EXPECT_EQ(offset % 32, 0);
        EXPECT_TRUE(std::equal(members[i].mData.begin(), members[i].mData.end(), file.begin() + offset));

        int byNameOffset = -1, byNameSize = -1;
        // Compares pointers and not text: both lookups must return the same place inside the
        // header.
        EXPECT_EQ(BIG_locateentryz(header.data(), header.size(), members[i].mName.c_str(), 0, &byNameOffset,
                                   &byNameSize),
                  name);
        EXPECT_EQ(byNameOffset, offset);
        EXPECT_EQ(byNameSize, size);
    }
    int offset = -1, size = -1;
    // One past the last member gives null and sets both results to 0, replacing the -1 they held.
    EXPECT_EQ(BIG_locateentryz(header.data(), header.size(), nullptr, 3, &offset, &size), nullptr);
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(size, 0);
}

INSTANTIATE_TEST_SUITE_P(Headers, ArchiveForms,
                         testing::Values(FormCase{"Compact", eForm::kCompact, 0, false, kBigCompact},
                                         FormCase{"CompactFooter", eForm::kCompact, 0, true, kBigCompact},
                                         FormCase{"Full", eForm::kFull, 0, false, kBigFull},
                                         FormCase{"FullFooter", eForm::kFull, 0, true, kBigFull},
                                         FormCase{"Shp", eForm::kShp, '!', false, kBigFull},
                                         FormCase{"Numbered3", eForm::kNumbered, '3', false, kBigNumbered},
                                         FormCase{"Numbered4Footer", eForm::kNumbered, '4', true,
                                                  kBigNumbered},
                                         FormCase{"Numbered5", eForm::kNumbered, '5', false, kBigNumbered},
                                         FormCase{"Numbered8", eForm::kNumbered, '8', true, kBigNumbered}),
                         [](const testing::TestParamInfo<FormCase>& p) { return p.param.mName; });

// The compact size field leaves out the four bytes of magic and size field: 0x20 is 32, plus 4
// makes 36. The same total comes from 6 fixed bytes, an entry of 6 + 4 and one of 6 + 14.
TEST(ArchiveHeader, CompactSizeField0x20GivesA36ByteHeaderWith3ByteFieldsAt6)
{
    Bytes::ByteWriter w;
    w.be16(0xC0FB);
    w.be16(0x0020);
    w.be16(2);
    w.bytes("\x00\x01\x02\x00\x00\x05", 6); // offset 0x000102, size 5
    // The lengths given for names include the terminating zero, here three letters and one more
    // byte.
    w.bytes("abc", 4);
    w.bytes("\x00\x00\x30\x00\x01\x00", 6); // offset 0x30, size 0x100
    w.bytes("0123456789abc", 14);           // the last 8 bytes start with a digit: no footer
    const std::vector<u8> bytes = w.take();
    ASSERT_EQ(bytes.size(), 36u);
    const ExactCopy header(bytes);

    EXPECT_EQ(BIG_typeofheader(header.data(), header.size()), kBigCompact);
    EXPECT_EQ(BIG_sizeofheader(header.data(), header.size()), 36u);
    EXPECT_EQ(BIG_debuginfo(header.data(), header.size(), nullptr, nullptr), 0);
    // 0x130 is exactly where the second member ends, 0x30 + 0x100, so a member may reach the last
    // byte of the file.
    EXPECT_EQ(BIG_checkheader(header.data(), header.size(), 0x130), eBigStatus::kOk);
    int offset = 0, size = 0;
    // Found despite the different case.
    EXPECT_STREQ(BIG_locateentryz(header.data(), header.size(), "ABC", 0, &offset, &size), "abc");
    EXPECT_EQ(offset, 0x102);
    EXPECT_EQ(size, 5);
    // The directory runs to the header end: the last entry is found.
    EXPECT_STREQ(BIG_locateentryz(header.data(), header.size(), nullptr, 1, &offset, &size), "0123456789abc");
    EXPECT_EQ(offset, 0x30);
    EXPECT_EQ(size, 0x100);
}

// The digit in the magic sets the width of the offsets, while sizes stay at four bytes. That makes
// the entry 9 bytes plus its name.
TEST(ArchiveHeader, NumberedFiveReadsFiveByteOffsetsAndFourByteSizes)
{
    Bytes::ByteWriter w;
    w.bytes("BIG5", 4);
    w.be32(0);
    w.be32(1);
    // The header's own length: 16 fixed bytes, 9 for the entry's fields and 2 for the name with
    // its zero.
    w.be32(16 + 9 + 2);
    w.bytes("\x01\x00\x00\x00\x20", 5); // offset 0x0100000020 (past 4 GiB)
    w.be32(0x10);
    w.bytes("m", 2);
    const std::vector<u8> bytes = w.take();
    const ExactCopy header(bytes);
    const u64 fileSize = 0x0100000100ull;

    ASSERT_EQ(BIG_checkheader(header.data(), header.size(), fileSize), eBigStatus::kOk);
    BigEntry entry;
    // BIG_findentry() returns 64-bit fields and so keeps the whole offset, unlike the int results
    // of BIG_locateentryz() below.
    ASSERT_TRUE(BIG_findentry(header.data(), header.size(), "M", entry));
    EXPECT_EQ(entry.mOffset, 0x0100000020ull);
    EXPECT_EQ(entry.mSize, 0x10ull);
    int offset = 0, size = 0;
    ASSERT_NE(BIG_locateentryz(header.data(), header.size(), "m", 0, &offset, &size), nullptr);
    EXPECT_EQ(offset, 0x20); // the 32-bit result keeps the low bits
    EXPECT_EQ(size, 0x10);
    // A smaller file does not hold the member.
    EXPECT_EQ(BIG_checkheader(header.data(), header.size(), 0x0100000020ull), eBigStatus::kMemberPastFile);
}

// 0x90000000 has its top bit set and would turn negative as a signed 32-bit number. The file size
// is the exact end of the member, offset plus 4.
TEST(ArchiveHeader, OffsetsAbove2GiBStayPositive)
{
    Header h;
    h.mEntries = {{0x90000000u, 4, "far"}};
    const std::vector<u8> bytes = WriteHeader(h);
    ASSERT_EQ(BIG_checkheader(bytes.data(), static_cast<u32>(bytes.size()), 0x90000004ull), eBigStatus::kOk);
    BigEntry entry;
    ASSERT_TRUE(BIG_findentry(bytes.data(), static_cast<u32>(bytes.size()), "far", entry));
    EXPECT_EQ(entry.mOffset, 0x90000000ull);
}

// The three digits are read as a decimal number, so "007" gives 7, and the word after them is
// returned as the value.
TEST(ArchiveHeader, FooterIsALetterThreeDigitsAndAWord)
{
    Header h;
    h.mEntries = {{0x40, 1, "x"}};
    h.mFooter = Footer{'z', {'0', '0', '7'}, 0xCAFEF00D};
    std::vector<u8> bytes = WriteHeader(h);
    int number = 0;
    unsigned int value = 0;
    ASSERT_EQ(BIG_debuginfo(bytes.data(), static_cast<u32>(bytes.size()), &number, &value), 8);
    EXPECT_EQ(number, 7);
    EXPECT_EQ(value, 0xCAFEF00Du);
    // The footer is inside the header but is not taken for an entry; the one member ends at 0x40 +
    // 1, which is the file size.
    EXPECT_EQ(BIG_checkheader(bytes.data(), static_cast<u32>(bytes.size()), 0x41), eBigStatus::kOk);

    // A digit where the letter should be: no footer, so its 8 bytes are read as
    // directory and do not make a whole entry.
    bytes[bytes.size() - 8] = '9';
    EXPECT_EQ(BIG_debuginfo(bytes.data(), static_cast<u32>(bytes.size()), &number, &value), 0);
    EXPECT_EQ(BIG_checkheader(bytes.data(), static_cast<u32>(bytes.size()), 0x41),
              eBigStatus::kEntryPastHeader);
}

// Each entry has a different size, so the size returned tells which of the near-identical names
// was matched.
TEST(ArchiveHeader, NamesMatchWithoutCaseButWithTheirSeparators)
{
    Header h;
    h.mEntries = {{0, 1, "Chapters/TenuraBL.rpk"},
                  {1, 2, "chapters\\tenurabl.rpk"},
                  {3, 3, "CHAPTERS/TENURABL.RPK"},
                  {6, 4, "caf\xC9"}};
    const std::vector<u8> bytes = WriteHeader(h);
    const ExactCopy header(bytes);
    struct Lookup
    {
        const char* mWanted;
        int mSize; // -1: not found
    } lookups[] = {
        {"chapters/tenurabl.rpk", 1},  // the first of two matches wins
        {"CHAPTERS\\TenuraBL.RPK", 2}, // '\\' is not '/'
        {"chapters/tenurabl.rp", -1},  // a prefix is not the name
        {"chapters/tenurabl.rpkx", -1}, {"", -1}, {"caf\xC9", 4}, {"caf\xE9", -1}, // only A-Z fold
    };
    for (const Lookup& l : lookups)
    {
        int offset = -1, size = -1;
        const char* found = BIG_locateentryz(header.data(), header.size(), l.mWanted, 0, &offset, &size);
        EXPECT_EQ(found != nullptr, l.mSize >= 0) << l.mWanted;
        // A failed lookup also has to clear the size, which starts at -1 here.
        EXPECT_EQ(size, l.mSize < 0 ? 0 : l.mSize) << l.mWanted;
    }
}

// A damaged header and the status it must be refused with. The bytes held in memory and the size
// of the file are separate inputs, because either one can be the limit that is broken.
struct BadCase
{
    const char* mName;
    std::vector<u8> mBytes;
    u32 mAvailable; // bytes in memory
    u64 mFileSize;
    eBigStatus mStatus;
};

// Most cases start from one valid header and change a single thing, so the status can be traced to
// that change.
std::vector<BadCase> BadHeaders()
{
    std::vector<BadCase> cases;
    // For cases where all the bytes are in memory; the one that holds back a byte is added by
    // hand.
    auto add = [&](const char* name, const std::vector<u8>& bytes, u64 fileSize, eBigStatus status) {
        cases.push_back({name, bytes, static_cast<u32>(bytes.size()), fileSize, status});
    };
    Header good;
    // The members end at 0x104 and 0x10C, well inside the 0x200 bytes that most cases give as the
    // file size.
    good.mEntries = {{0x100, 4, "one"}, {0x104, 8, "two"}};

    Header unterminated = good;
    // Without its zero the last name would run on past the end of the header.
    unterminated.mEntries.back().mbTerminated = false;
    add("NoNulInLastName", WriteHeader(unterminated), 0x200, eBigStatus::kEntryPastHeader);

    Header larger = good;
    // The stated size exceeds both the file and the bytes in memory, and the file limit is the one
    // reported.
    larger.mStatedSize = HeaderBytes(good) + 100;
    add("HeaderLargerThanFile", WriteHeader(larger), HeaderBytes(good) + 50, eBigStatus::kHeaderPastFile);

    {
        std::vector<u8> bytes = WriteHeader(good);
        // The header fits the file, but its last byte has not been loaded; that is a status of its
        // own, distinct from a header too large for the file.
        cases.push_back({"HeaderNotAllInMemory", bytes, static_cast<u32>(bytes.size() - 1), 0x200,
                         eBigStatus::kHeaderIncomplete});
    }
    {
        std::vector<u8> bytes = WriteHeader(good);
        std::memcpy(bytes.data(), "ZIPF", 4);
        add("UnknownMagic", bytes, 0x200, eBigStatus::kUnknownMagic);
    }
    Header letter = good;
    letter.mForm = eForm::kNumbered;
    letter.mFourth = '4';
    {
        std::vector<u8> bytes = WriteHeader(letter);
        // The first three letters still mark a numbered header, so the complaint is about the
        // width and not about the magic.
        bytes[3] = 'x';
        add("NumberedWithoutDigit", bytes, 0x200, eBigStatus::kBadFieldWidth);
    }
    Header compact6;
    compact6.mForm = eForm::kCompact;
    // Six bytes hold only the fixed fields and no entry, which is refused even though the header
    // is complete.
    add("CompactHeaderOf6Bytes", WriteHeader(compact6), 0x200, eBigStatus::kHeaderTooSmall);
    // A stated size of 4 is stored as 0, since the compact field does not count its first four
    // bytes.
    compact6.mStatedSize = 4;
    add("CompactSizeFieldZero", WriteHeader(compact6), 0x200, eBigStatus::kHeaderTooSmall);
    add("ThreeBytes", {'B', 'I', 'G'}, 0x200, eBigStatus::kTooShort);
    {
        std::vector<u8> bytes = WriteHeader(good);
        // The full form keeps its size at byte 12, so twelve bytes end just before it.
        bytes.resize(12);
        add("FullCutBeforeSizeField", bytes, 0x200, eBigStatus::kTooShort);
    }
    Header belowDir = good;
    // Here the bytes are present but the stated size is smaller than the 16 fixed bytes. Too few
    // bytes in memory is "too short"; too small a stated size is "too small".
    belowDir.mStatedSize = 12;
    {
        std::vector<u8> bytes = WriteHeader(belowDir);
        add("StatedSizeBelowDirectory", bytes, 0x200, eBigStatus::kHeaderTooSmall);
    }
    {
        std::vector<u8> bytes = WriteHeader(good);
        bytes.insert(bytes.end(), {0x00, 0x00, 0x01}); // three bytes of a next entry
        // The stated size is raised to cover the three added bytes. Otherwise they would lie
        // outside the header and not be looked at as an entry.
        Bytes::StoreBE32(bytes.data() + 12, static_cast<u32>(bytes.size()));
        add("EntryFieldsCutByEnd", bytes, 0x200, eBigStatus::kEntryPastHeader);
    }
    Header offsetPast = good;
    // A member of one byte that starts right at the end of the file.
    offsetPast.mEntries[1].mOffset = 0x200;
    offsetPast.mEntries[1].mSize = 1;
    add("OffsetPastEnd", WriteHeader(offsetPast), 0x200, eBigStatus::kMemberPastFile);
    Header sizePast = good;
    // 0x100 + 0x101 is 0x201, one byte more than the file has.
    sizePast.mEntries[0].mSize = 0x101;
    add("SizePastEnd", WriteHeader(sizePast), 0x200, eBigStatus::kMemberPastFile);
    Header overflow;
    overflow.mForm = eForm::kNumbered;
    overflow.mFourth = '8';
    // In 64 bits the sum wraps to 0x10, which is below 0x200; comparing the plain sum with the
    // file size would let this member through.
    overflow.mEntries = {{0xFFFFFFFFFFFFFFF0ull, 0x20, "wrap"}};
    add("OffsetPlusSizeWraps", WriteHeader(overflow), 0x200, eBigStatus::kMemberPastFile);
    Header compactHuge;
    compactHuge.mForm = eForm::kCompact;
    compactHuge.mEntries = {{0x10, 1, "a"}};
    // The largest size the 16-bit field can state: 0xFFFF, plus the four bytes it leaves out.
    compactHuge.mStatedSize = 0xFFFF + 4;
    add("CompactSizePastFile", WriteHeader(compactHuge), 0x200, eBigStatus::kHeaderPastFile);
    return cases;
}

class ArchiveBadHeaders : public testing::TestWithParam<BadCase>
{
};

TEST_P(ArchiveBadHeaders, AreRefusedAndNeverReadOutsideTheirBytes)
{
    const BadCase& c = GetParam();
    // Only the available bytes are copied, so for a header cut short even its missing last byte
    // lies outside the block.
    const ExactCopy header(c.mBytes, c.mAvailable);
    EXPECT_EQ(BIG_checkheader(header.data(), header.size(), c.mFileSize), c.mStatus)
        << BIG_statusname(BIG_checkheader(header.data(), header.size(), c.mFileSize));

    // The other routines stay inside the bytes whatever they answer.
    (void)BIG_typeofheader(header.data(), header.size());
    (void)BIG_sizeofheader(header.data(), header.size());
    int number = 0;
    unsigned int value = 0;
    (void)BIG_debuginfo(header.data(), header.size(), &number, &value);
    // Goes past the two entries of the usual header, so indexes without an entry are tried as
    // well.
    for (int i = 0; i < 4; ++i)
    {
        int offset = 0, size = 0;
        if (const char* name = BIG_locateentryz(header.data(), header.size(), nullptr, i, &offset, &size))
        {
            // Damage elsewhere does not make the two lookups disagree: a name that can be reached
            // by index must also be found by name.
            EXPECT_NE(BIG_locateentryz(header.data(), header.size(), name, 0, &offset, &size), nullptr);
        }
    }
}

// The case name becomes part of the test name, so it must be unique and contain only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Headers, ArchiveBadHeaders, testing::ValuesIn(BadHeaders()),
                         [](const testing::TestParamInfo<BadCase>& p) { return p.param.mName; });
