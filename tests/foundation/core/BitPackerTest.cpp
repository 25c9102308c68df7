/*
 * Checks the bit-level layout and limits of a packer that writes values into a byte vector and
 * reads them back from one. A typical case writes fields, hands the bytes from GetBuffer to a
 * second packer through SetBuffer, and reads them in the same order with the same widths. No
 * widths are stored in the stream, so the two sides must agree on them. IsOverrun reports an
 * access beyond the usable data.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "foundation/core/BitPacker.h"

namespace
{

// Reads bit by bit, so a test can see the raw order in which the bits were stored.
std::vector<bool> ReadBits(BitPacker& packer, int count)
{
    std::vector<bool> bits;
    for (int i = 0; i < count; ++i)
    {
        bits.push_back(packer.ReadBit());
    }
    return bits;
}

TEST(BitPacker, FreshPackerHoldsOneZeroByte)
{
    BitPacker packer;
    EXPECT_EQ(packer.GetBufferSize(), 1u);
    EXPECT_EQ(packer.GetBuffer(), std::vector<u8>{0});
    EXPECT_FALSE(packer.IsOverrun());
}

TEST(BitPacker, StoresLeastSignificantBitFirst)
{
    BitPacker packer;
    // 5 is binary 101. The lowest bit goes to bit 0 of the byte, giving 0x05.
    packer.WriteU32(5, 3);
    EXPECT_EQ(packer.GetBuffer(), std::vector<u8>{0x05});
    EXPECT_EQ(packer.GetBufferSize(), 1u);

    BitPacker full;
    for (int i = 0; i < 8; ++i)
    {
        full.WriteBool(true);
    }
    // The size includes the byte at the current position. Eight bits fill byte 0 and move on to
    // byte 1, so an empty trailing byte is part of the buffer.
    EXPECT_EQ(full.GetBuffer(), (std::vector<u8>{0xFF, 0x00}));
    EXPECT_EQ(full.GetBufferSize(), 2u);
}

TEST(BitPacker, SignedValueIsSignBitThenMagnitude)
{
    BitPacker packer;
    // The sign takes one bit of its own, so a width of 4 uses five bits: 1 for negative, then 3 as
    // 1, 1, 0, 0.
    packer.WriteS32(-3, 4);
    EXPECT_EQ(packer.GetBuffer(), std::vector<u8>{0x07}); // 1, 1, 1, 0, 0

    BitPacker reader;
    reader.SetBuffer(packer.GetBuffer());
    EXPECT_EQ(ReadBits(reader, 5), (std::vector<bool>{true, true, true, false, false}));

    // Setting the buffer again starts reading from bit 0, after the five bits consumed above.
    reader.SetBuffer(packer.GetBuffer());
    EXPECT_EQ(reader.ReadS32(4), -3);
    EXPECT_FALSE(reader.IsOverrun());
}

struct Field
{
    // The value is 64 bits wide so that both 0xFFFFFFFF and INT32_MIN fit in one table.
    bool isSigned;
    s64 value;
    u32 bits;
};

TEST(BitPacker, MixedRecordRoundTrips)
{
    // Widths include 0, which stores no magnitude. INT32_MIN needs all 32 magnitude bits, because
    // its magnitude is 2^31, while INT32_MAX fits in 31.
    const Field fields[] = {
        {false, 0, 0},         {false, 1, 1},           {false, 0x1234, 13},   {true, -1, 1},
        {true, 0, 7},          {false, 0xFFFFFFFF, 32}, {true, INT32_MIN, 32}, {true, INT32_MAX, 31},
        {false, 0xABCDEF, 24}, {true, -100, 8},
    };
    BitPacker writer;
    for (const Field& f : fields)
    {
        if (f.isSigned)
        {
            writer.WriteS32(static_cast<s32>(f.value), f.bits);
        }
        else
        {
            writer.WriteU32(static_cast<u32>(f.value), f.bits);
        }
        writer.WriteBool(true); // a marker between fields catches a misplaced position
    }
    BitPacker reader;
    reader.SetBuffer(writer.GetBuffer());
    for (const Field& f : fields)
    {
        if (f.isSigned)
        {
            EXPECT_EQ(reader.ReadS32(f.bits), f.value) << f.bits;
        }
        else
        {
            EXPECT_EQ(reader.ReadU32(f.bits), static_cast<u32>(f.value)) << f.bits;
        }
        EXPECT_TRUE(reader.ReadBool());
    }
    EXPECT_FALSE(reader.IsOverrun());
}

TEST(BitPacker, BitsPastTheThirtySecondAreZeroWhenWrittenAndDroppedWhenRead)
{
    BitPacker writer;
    // 32 one bits are followed by 8 zero bits, so the marker lands on bit 40, which is bit 0 of
    // byte 5.
    writer.WriteU32(0xFFFFFFFF, 40);
    writer.WriteBool(true);
    EXPECT_EQ(writer.GetBuffer(), (std::vector<u8>{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01}));

    BitPacker reader;
    reader.SetBuffer({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01});
    EXPECT_EQ(reader.ReadU32(40), 0xFFFFFFFFu);
    EXPECT_TRUE(reader.ReadBool()); // 40 bits were consumed
}

TEST(BitPacker, ReadingPastTheDataGivesZeroBitsAndFlagsOverrun)
{
    BitPacker reader;
    reader.SetBuffer({0xAB});
    // Consuming exactly the last bit is not an overrun; the flag is raised by the read after it.
    EXPECT_EQ(reader.ReadU32(8), 0xABu);
    EXPECT_FALSE(reader.IsOverrun());
    EXPECT_EQ(reader.ReadU32(32), 0u);
    EXPECT_TRUE(reader.IsOverrun());

    // A new buffer clears the flag, even an empty one.
    reader.SetBuffer({});
    EXPECT_FALSE(reader.IsOverrun());
    EXPECT_EQ(reader.ReadS32(31), 0);
    EXPECT_TRUE(reader.IsOverrun());

    reader.ResetBuffer();
    EXPECT_FALSE(reader.IsOverrun());
}

TEST(BitPacker, WritingAfterAnEmptySetBufferStaysInBounds)
{
    BitPacker packer;
    packer.SetBuffer({});
    packer.WriteU32(0x3, 2);
    EXPECT_EQ(packer.GetBuffer(), std::vector<u8>{0x03});
}

TEST(BitPacker, SixteenBitPositionStopsAtTheLastByteInsteadOfWrapping)
{
    BitPacker packer;
    packer.WriteBool(true); // byte 0 must survive
    for (u32 i = 1; i < BitPacker::kMaxBytes * 8; ++i)
    {
        packer.WriteBool(false);
    }
    EXPECT_FALSE(packer.IsOverrun());
    EXPECT_EQ(packer.GetBufferSize(), BitPacker::kMaxBytes);

    // The position has nowhere left to go, so this bit is dropped. A wrapped position would touch
    // byte 0, and a write to the last byte would show in bytes.back().
    packer.WriteBool(true);
    EXPECT_TRUE(packer.IsOverrun());
    const std::vector<u8> bytes = packer.GetBuffer();
    ASSERT_EQ(bytes.size(), BitPacker::kMaxBytes);
    EXPECT_EQ(bytes[0], 0x01);
    EXPECT_EQ(bytes.back(), 0x00);

    // A longer buffer is read up to the same position, not again from byte 0.
    std::vector<u8> longer(BitPacker::kMaxBytes + 4, 0);
    // Byte 0 differs from the zeros around it, so a read that wrapped would return 0xFF below and
    // not 0.
    longer[0] = 0xFF;
    BitPacker reader;
    reader.SetBuffer(longer);
    for (u32 i = 0; i < BitPacker::kMaxBytes; ++i)
    {
        (void)reader.ReadU32(8);
    }
    EXPECT_FALSE(reader.IsOverrun());
    EXPECT_EQ(reader.ReadU32(8), 0u);
    EXPECT_TRUE(reader.IsOverrun());
}

} // namespace
