/*
 * Checks bounds-checked reading and writing of binary data in both byte orders, and the references
 * into a loaded image that build on it. Readers and writers carry a sticky failure state: after
 * one access that does not fit, later ones fail as well, so a caller may do a run of reads and
 * check ok() once. A ConsoleImage wraps a block of bytes, FixUp turns an offset stored in it into
 * an address, and ConsolePtr yields a bounded reader for that address.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/core/ByteReader.h"
#include "foundation/core/ConsolePtr.h"

namespace
{
using Bytes::ByteReader;
using Bytes::ByteWriter;

TEST(ByteReader, ReadsBothByteOrdersAndStopsAtTheEnd)
{
    ByteWriter w;
    ASSERT_TRUE(w.be32(0x11223344) && w.le32(0x11223344) && w.be16(0xABCD) && w.befloat(1.5f) &&
                w.lefloat(-2.0f));
    // The fields take 4 + 4 + 2 + 4 + 4 = 18 bytes. Byte 4 begins the little-endian word, hence
    // 0x44, its lowest byte.
    const std::vector<u8> image = w.take();
    ASSERT_EQ(image.size(), 18u);
    EXPECT_EQ(image[0], 0x11);
    EXPECT_EQ(image[4], 0x44);

    ByteReader r(image);
    EXPECT_EQ(r.be32(), 0x11223344u);
    EXPECT_EQ(r.le32(), 0x11223344u);
    EXPECT_EQ(r.be16(), 0xABCD);
    EXPECT_EQ(r.befloat(), 1.5f);
    EXPECT_EQ(r.lefloat(), -2.0f);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.remaining(), 0u);
    EXPECT_EQ(r.u8v(), 0);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.be32(), 0u) << "a failed reader stays failed";
}

TEST(ByteReader, RangesThatDoNotFitFail)
{
    const std::vector<u8> data(10, 0x5A);
    ByteReader r(data);
    // A range that does not fit fails the returned reader, not the one it was taken from, which is
    // why r stays usable below. Offset 10 with length 0 is a valid empty range at the end; offset
    // 11 is already outside.
    EXPECT_FALSE(r.sub(8, 3).ok());
    EXPECT_FALSE(r.sub(11, 0).ok());
    EXPECT_FALSE(r.sub(0xFFFFFFFFFFFFFFF0ull, 0x20).ok()) << "offset + length must not wrap";
    EXPECT_TRUE(r.sub(10, 0).ok());
    ByteReader s = r.sub(2, 8);
    EXPECT_EQ(s.bytes(8).size(), 8u);
    EXPECT_TRUE(s.bytes(0).empty());
    EXPECT_TRUE(r.skip(7));
    // Seven of the ten bytes are used, so three remain and a skip of four is refused.
    EXPECT_FALSE(r.skip(4));

    // Alignments: a power of two moves on to its next multiple; any other
    // fails, as does one whose next multiple is past the end.
    const struct
    {
        std::size_t from, alignment;
        bool ok;
        // Compared only for rows that are expected to succeed.
        std::size_t to;
    } aligns[] = {
        {3, 4, true, 4},
        {4, 4, true, 4},
        {9, 8, false, 0},
        {10, 1, true, 10},
        {3, 0, false, 0},
        {3, 3, false, 0},
        {1, std::size_t{1} << 63, false, 0},
        {0, 1u << 20, true, 0},
    };
    for (const auto& row : aligns)
    {
        // A fresh reader for each row, since a failed one would spoil the rows after it.
        ByteReader a(data);
        ASSERT_TRUE(a.seek(row.from));
        EXPECT_EQ(a.align(row.alignment), row.ok) << row.from << " " << row.alignment;
        EXPECT_EQ(a.ok(), row.ok);
        if (row.ok)
        {
            EXPECT_EQ(a.tell(), row.to);
        }
    }

    u32 v = 7;
    // A word at offset 7 would need bytes 7 to 10, but the last is 9. The output variable keeps
    // its old value on failure.
    EXPECT_FALSE(Bytes::be32(data, 7, v));
    EXPECT_EQ(v, 7u);
    EXPECT_TRUE(Bytes::be32(data, 6, v));
    EXPECT_EQ(v, 0x5A5A5A5Au);
}

TEST(ByteWriter, FixedBufferRefusesWritesPastItsEnd)
{
    u8 buffer[6] = {};
    ByteWriter w(buffer);
    EXPECT_TRUE(w.be32(0xDEADBEEF));
    // Two bytes are still free, but a word needs four. It is refused as a whole, not written in
    // part.
    EXPECT_FALSE(w.be32(1));
    EXPECT_FALSE(w.ok());
    EXPECT_EQ(buffer[4], 0) << "nothing written by the refused store";
    // A failed writer stays failed, also for a fill with nothing to write.
    EXPECT_FALSE(w.pad(4));
    EXPECT_FALSE(w.zeros(0));
    EXPECT_FALSE(w.bytes(buffer, 0));
}

TEST(ConsolePtr, FixUpTurnsOffsetsIntoCheckedReferences)
{
    // Header: offset of a table of two big-endian words, a damaged offset, a null.
    ByteWriter w;
    // The words lie at offsets 0, 4, 8, 12, 16 and 20. The table at 16 holds 7 and 9 and ends with
    // the image at 24.
    ASSERT_TRUE(w.be32(16) && w.be32(0x1000) && w.be32(0) && w.be32(0) && w.be32(7) && w.be32(9));
    std::vector<u8> file = w.take();
    Bytes::ConsoleImage image(file.data(), static_cast<u32>(file.size()));
    ASSERT_TRUE(image.valid()) << "vectors live in the console heap";

    // On success the stored offset 16 becomes the address base + 16, as the pointer read below
    // shows. A zero is accepted and stays null.
    EXPECT_TRUE(image.FixUp(0));
    EXPECT_FALSE(image.FixUp(4)) << "target outside the image";
    EXPECT_TRUE(image.FixUp(8));
    EXPECT_FALSE(image.FixUp(22)) << "field outside the image";

    auto table = Bytes::ConsolePtr<u32>::ReadAt(image, 0);
    EXPECT_EQ(table.address(), image.base() + 16);
    ASSERT_TRUE(table.Valid(image, 2));
    // Two words end exactly at byte 24; a third would reach 28.
    EXPECT_FALSE(table.Valid(image, 3));
    ByteReader r = table.Get(image, 2);
    EXPECT_EQ(r.be32(), 7u);
    EXPECT_EQ(r.be32(), 9u);

    EXPECT_TRUE(Bytes::ConsolePtr<u32>::ReadAt(image, 8).IsNull());
    EXPECT_FALSE(Bytes::ConsolePtr<u32>::ReadAt(image, 8).Get(image).ok());
    // An address that is not null must still lie inside the image, or the reader comes back
    // failed.
    EXPECT_FALSE(Bytes::ConsolePtr<u32>(0x80000000u).Get(image).ok());
}

TEST(ConsolePtr, HostMemoryIsNotAnImage)
{
    u8 local[16] = {};
    Bytes::ConsoleImage image(local, sizeof local);
    EXPECT_FALSE(image.valid());
    EXPECT_FALSE(image.reader().ok());
}
} // namespace
