/*
 * Checks the save container's layout and the tests that decide whether a save is accepted. One
 * half builds containers through FileHeader and compares them, byte for byte, with
 * SaveFixture::Container and with fixed values. The other half puts changed or resized containers
 * on the test flash and loads them through the driver, expecting a damaged header or a wrong
 * length to give BadHeader and a damaged part to give DataCorrupt. Offsets count from the file's
 * start: an 8-byte prefix, the 28-byte header, the user header from 36, then the body and zero
 * padding.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storage/lib/cmn/FileHeader.h"
#include "storage/lib/cmn/VrelmcUtils.h"
#include "tests/storage/lib/DriverFixture.h"
#include "tests/storage/lib/SaveFixture.h"

namespace
{

using SaveFixture::LoadOutcome;
using VrelmcIface::FileHeader;

// The container as the library builds it: the block calculator's sectors, the
// part signatures, Init, then the header's own signature.
std::vector<u8> LibraryContainer(const std::vector<u8>& header, const std::vector<u8>& body)
{
    const u32 h = static_cast<u32>(header.size());
    const u32 b = static_cast<u32>(body.size());
    // Adding 16383 before the division rounds up to whole sectors. With h = 56 and b = 24576 the
    // content is 24668 bytes, and 41051 / 16384 gives 2.
    const u32 sectors = static_cast<u32>((28 + h + b + 8 + 16383) / 16384);
    FileHeader fh;
    // The size given to Init is the whole padded file, prefix included, since the header check
    // compares it with the file's length.
    fh.Init(h, b, sectors * 16384, VrelmcUtils::Crc32(header.data(), static_cast<int>(h)),
            VrelmcUtils::Crc32(body.data(), static_cast<int>(b)));
    // Init leaves the header's signature at 0, so Sign has to come after it and before Write, or
    // the raw bytes would carry the zero.
    fh.Sign();
    u8 raw[28];
    fh.Write(raw);
    // The zero fill supplies the padding, which the comparisons with the fixture's container cover
    // too.
    std::vector<u8> file(sectors * 16384, 0);
    // The first prefix word counts the prefix's own 8 bytes and the second leaves them out, so
    // they read 24668 and 24660 for the usual sizes.
    SaveFixture::PutBE32(file, 0, 28 + h + b + 8);
    SaveFixture::PutBE32(file, 4, 28 + h + b);
    std::copy(raw, raw + 28, file.begin() + 8);
    std::copy(header.begin(), header.end(), file.begin() + 36);
    std::copy(body.begin(), body.end(), file.begin() + 36 + h);
    return file;
}

// Gives n bytes from the offset as lowercase hex, two digits each. The caller keeps from + n
// within the vector, as there is no bounds check.
std::string Hex(const std::vector<u8>& bytes, std::size_t from, std::size_t n)
{
    std::string out;
    char two[3];
    for (std::size_t i = from; i < from + n; ++i)
    {
        std::snprintf(two, sizeof two, "%02x", bytes[i]);
        out += two;
    }
    return out;
}

TEST(FileHeader, TheZeroSaveHasTheKnownBytes)
{
    const std::vector<u8> file = SaveFixture::Container(std::vector<u8>(56), std::vector<u8>(24576));
    // The seven words are big-endian: version, file size (32768), user header size (56), body size
    // (24576), then the signatures of user header, body and header.
    EXPECT_EQ(Hex(file, 8, 28), "4d433032"
                                "00008000"
                                "00000038"
                                "00006000"
                                "0df0d433"
                                "af39a493"
                                "d1a28b98");
    EXPECT_EQ(file.size(), 32768u);
    EXPECT_EQ(SaveFixture::GetBE32(file, 0), 24668u);
    EXPECT_EQ(SaveFixture::GetBE32(file, 4), 24660u);
    EXPECT_EQ(LibraryContainer(std::vector<u8>(56), std::vector<u8>(24576)), file);

    // No user header: 24,604 bytes of user data, signature 0 for the header.
    const std::vector<u8> bare = LibraryContainer({}, std::vector<u8>(24576));
    EXPECT_EQ(bare, SaveFixture::Container({}, std::vector<u8>(24576)));
    EXPECT_EQ(SaveFixture::GetBE32(bare, 0), 24612u);
    EXPECT_EQ(SaveFixture::GetBE32(bare, 4), 24604u);
    EXPECT_EQ(SaveFixture::GetBE32(bare, 12), 32768u);
    // The CRC of an empty user header is 0, so this field is 0 although the header is signed.
    EXPECT_EQ(SaveFixture::GetBE32(bare, 24), 0u);
    EXPECT_EQ(SaveFixture::GetBE32(bare, 32), 0xDD719585u);
}

TEST(FileHeader, SizesFillWholeSectors)
{
    struct Row
    {
        // The third and fourth rows straddle a sector's edge: a 16292-byte body makes 28 + 56 +
        // 16292 + 8 = 16384, exactly one sector, and one byte more needs a second.
        u32 h, b, sectors;
    } rows[] = {{0, 24576, 2}, {56, 24576, 2}, {56, 16384 - 36 - 56, 1}, {56, 16384 - 36 - 56 + 1, 2},
                {0, 0, 1},     {56, 100000, 7}};
    for (const Row& row : rows)
    {
        const std::vector<u8> file = LibraryContainer(std::vector<u8>(row.h, 1), std::vector<u8>(row.b, 2));
        EXPECT_EQ(file.size(), row.sectors * 16384u) << row.h << " " << row.b;
        EXPECT_EQ(SaveFixture::GetBE32(file, 12), row.sectors * 16384u);
        EXPECT_EQ(file, SaveFixture::Container(std::vector<u8>(row.h, 1), std::vector<u8>(row.b, 2)));
    }
}

TEST(FileHeader, ReadsFieldByFieldAndRefusesAShortHeader)
{
    FileHeader header;
    // The part signatures 1 and 2 match no data. The header check below still passes, because it
    // is given only the header and the file's length.
    header.Init(56, 24576, 32768, 1, 2);
    EXPECT_EQ(header.mFileHeaderSignature, 0u);
    header.Sign();
    u8 raw[28];
    header.Write(raw);
    FileHeader again;
    EXPECT_TRUE(again.Read(raw));
    EXPECT_EQ(again.mUserBodySize, 24576u);
    EXPECT_EQ(again.mFileHeaderSignature, header.mFileHeaderSignature);
    EXPECT_TRUE(VrelmcIface::IsFileHeaderValid(again, 32768));
    EXPECT_FALSE(VrelmcIface::IsFileHeaderValid(again, 49152));
    // A span one byte short makes Read fail, and the version read earlier is gone afterwards, so
    // old fields can't pass for a fresh header.
    EXPECT_FALSE(again.Read(std::span<const u8>(raw, 27)));
    EXPECT_EQ(again.mFileHeaderVersion, 0u);
    header.Clear();
    EXPECT_EQ(header.mFileSize, 0u);
}

struct ChangeCase
{
    // Names the changed bytes in a failure's message; the test doesn't act on it.
    const char* region;
    std::size_t offset;
    LoadOutcome outcome;
};

class OneByteChanged : public ::testing::TestWithParam<ChangeCase>
{
};

TEST_P(OneByteChanged, OnlyThePrefixAndThePaddingAreNotCovered)
{
    DriverFixture f;
    const ChangeCase c = GetParam();
    std::vector<u8> file =
        SaveFixture::Container(SaveFixture::Pattern(56, 1), SaveFixture::Pattern(24576, 2));
    // XOR with a nonzero mask always changes the byte. At offset 22 it turns 0x60 into 0x20, so
    // the body size reads 8192 instead of 24576, a size that would still fit in the file.
    file[c.offset] ^= 0x40;
    f.flash.Put("VORLAINE0", file);
    const SaveFixture::Load load = f.LoadSave();
    EXPECT_EQ(load.outcome, c.outcome) << c.region;
}

// The offsets sit at the edges of the regions: 91 is the user header's last byte, 92 the body's
// first, and 24668 = 36 + 56 + 24576 the first byte of padding.
INSTANTIATE_TEST_SUITE_P(Table, OneByteChanged,
                         ::testing::Values(ChangeCase{"prefix file size", 2, LoadOutcome::Loaded},
                                           ChangeCase{"prefix user data size", 6, LoadOutcome::Loaded},
                                           ChangeCase{"version", 8, LoadOutcome::BadHeader},
                                           ChangeCase{"file size", 13, LoadOutcome::BadHeader},
                                           ChangeCase{"user header size", 19, LoadOutcome::BadHeader},
                                           ChangeCase{"body size", 22, LoadOutcome::BadHeader},
                                           ChangeCase{"user header signature", 25, LoadOutcome::BadHeader},
                                           ChangeCase{"body signature", 31, LoadOutcome::BadHeader},
                                           ChangeCase{"header signature", 34, LoadOutcome::BadHeader},
                                           ChangeCase{"user header", 36 + 55, LoadOutcome::DataCorrupt},
                                           ChangeCase{"body first", 92, LoadOutcome::DataCorrupt},
                                           ChangeCase{"body in the second sector", 20000,
                                                      LoadOutcome::DataCorrupt},
                                           ChangeCase{"padding", 24668, LoadOutcome::Loaded},
                                           ChangeCase{"padding last", 32767, LoadOutcome::Loaded}));

TEST(FileHeader, ANewVersionSignedAgainIsRefused)
{
    DriverFixture f;
    std::vector<u8> file =
        SaveFixture::Container(SaveFixture::Pattern(56, 1), SaveFixture::Pattern(24576, 2));
    SaveFixture::PutBE32(file, 8, 0x4D433033);
    // Signing again makes the header's signature match the new version word, so the version alone
    // is left to cause the refusal.
    SaveFixture::Resign(file);
    f.flash.Put("VORLAINE0", file);
    EXPECT_EQ(f.LoadSave().outcome, LoadOutcome::BadHeader);
}

TEST(FileHeader, ALengthOtherThanTheHeadersFailsBeforeThePartsAreRead)
{
    DriverFixture f;
    const std::vector<u8> good =
        SaveFixture::Container(SaveFixture::Pattern(56, 1), SaveFixture::Pattern(24576, 2));
    // quirk: a file padded or cut to another length fails even with its content intact.
    for (const std::size_t length : {std::size_t{49152}, std::size_t{16384}})
    {
        // The header inside still states 32768 bytes, while the file is now one sector longer or
        // shorter.
        std::vector<u8> file = good;
        file.resize(length, 0);
        f.flash.Put("VORLAINE0", file);
        // Logging starts after Put, so the reads counted below come from the load.
        NANDTestSetCallLog(true);
        const SaveFixture::Load load = f.LoadSave();
        EXPECT_EQ(load.outcome, LoadOutcome::BadHeader) << length;
        int sectorReads = 0;
        for (const std::string& line : NANDTestCallLog())
            sectorReads += line.rfind("NANDRead VORLAINE0", 0) == 0;
        EXPECT_EQ(sectorReads, 1) << "only the first sector, for the prefix and the header";
        NANDTestSetCallLog(false);
    }
}

TEST(FileHeader, TheDataCheckStaysInsideTheBuffers)
{
    std::vector<u8> header = SaveFixture::Pattern(56, 1);
    std::vector<u8> body = SaveFixture::Pattern(100, 2);
    const std::vector<u8> file = SaveFixture::Container(header, body);
    FileHeader fh;
    fh.Read(std::span<const u8>(file.data() + 8, 28));
    EXPECT_TRUE(VrelmcIface::IsLoadedDataValid(fh, 16384, header.data(), 56, body.data(), 100));
    // A null pointer skips that part's check. A buffer that is given but too small fails instead,
    // as the 99-byte case shows.
    EXPECT_TRUE(VrelmcIface::IsLoadedDataValid(fh, 16384, nullptr, 0, body.data(), 100))
        << "a part not given";
    EXPECT_FALSE(VrelmcIface::IsLoadedDataValid(fh, 16384, header.data(), 56, body.data(), 99))
        << "a part larger than its buffer is damage";
    // The change comes after the container was built, so fh still holds the CRC of the old body.
    body[0] ^= 1;
    EXPECT_FALSE(VrelmcIface::IsLoadedDataValid(fh, 16384, header.data(), 56, body.data(), 100));
}

} // namespace
