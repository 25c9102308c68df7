/*
 * Checks input and output streams over a memory block owned by the caller. Both work on whole
 * requests: one that does not fit moves no bytes and leaves the position alone. They report
 * differently, which matters to callers: Read returns the number of bytes read, or 0 when refused,
 * while Write returns 0 for success and -1 when refused.
 */
#include <gtest/gtest.h>

#include <array>

#include "foundation/core/MemoryInputStream.h"
#include "foundation/core/MemoryOutputStream.h"

namespace
{

TEST(MemoryInputStream, ReadsWholeRequestsUntilTheEndThenNothing)
{
    std::array<u8, 8> data = {1, 2, 3, 4, 5, 6, 7, 8};
    MemoryInputStream in(data.data(), 8);
    std::array<u8, 8> out{};

    EXPECT_EQ(in.Read(out.data(), 8), 8);
    EXPECT_EQ(out, data);
    EXPECT_EQ(in.Read(out.data(), 1), 0);
    EXPECT_EQ(in.GetReadHead(), data.data() + 8);
    // An empty read also returns 0, so the result alone does not tell it from a refusal.
    EXPECT_EQ(in.Read(out.data(), 0), 0);
    EXPECT_EQ(in.Length(), 8);
    EXPECT_EQ(in.GetData(), data.data());
    EXPECT_TRUE(in.IsValid());
}

struct RefusedRead
{
    const char* what;
    s32 length;  // stream length
    s32 first;   // bytes read first (must succeed)
    s32 request; // refused request
};

class MemoryInputStreamRefuses : public ::testing::TestWithParam<RefusedRead>
{
};

TEST_P(MemoryInputStreamRefuses, AndLeavesHeadAndDestinationAlone)
{
    const RefusedRead c = GetParam();
    // The array is larger than the longest stream here, so a read past the stream's end would
    // still stay inside it. Its fill 0x5A differs from the 0xEE in the destination, so a copied
    // byte would show.
    std::array<u8, 16> data{};
    data.fill(0x5A);
    MemoryInputStream in(data.data(), c.length);
    std::array<u8, 16> out{};
    // With a first read of 0 the head stays at the start, which also suits the stream of negative
    // length.
    ASSERT_EQ(in.Read(static_cast<void*>(out.data()), c.first), c.first);
    out.fill(0xEE);

    EXPECT_EQ(in.Read(static_cast<void*>(out.data()), c.request), 0) << c.what;
    EXPECT_EQ(in.GetReadHead(), data.data() + c.first) << c.what;
    EXPECT_EQ(out[0], 0xEE) << c.what;
}

// After five of eight bytes a request for four would end at 9. A request of -1 after two bytes
// would pass a plain end check, since 2 - 1 is below 8, so the sign needs a check of its own.
INSTANTIATE_TEST_SUITE_P(Cases, MemoryInputStreamRefuses,
                         ::testing::Values(RefusedRead{"one past the end", 8, 0, 9},
                                           RefusedRead{"past the end after a read", 8, 5, 4},
                                           RefusedRead{"negative length", 8, 2, -1},
                                           RefusedRead{"most negative length", 8, 0, INT32_MIN},
                                           RefusedRead{"negative stream length", -4, 0, 1}));

TEST(MemoryInputStream, NullBufferIsInvalidAndReadsNothing)
{
    MemoryInputStream in(nullptr, 8);
    u8 out = 0;
    EXPECT_FALSE(in.IsValid());
    // The stated length of 8 does not count without a buffer.
    EXPECT_EQ(in.Read(&out, 1), 0);
}

TEST(MemoryOutputStream, WritesUntilFullThenRefusesWithMinusOne)
{
    std::array<u8, 4> buffer{};
    MemoryOutputStream out(buffer.data(), 4);
    const u8 source[] = {9, 8, 7, 6, 5};

    EXPECT_EQ(out.Write(source, 4), 0);
    EXPECT_EQ(out.Length(), 4);
    EXPECT_EQ(buffer, (std::array<u8, 4>{9, 8, 7, 6}));
    EXPECT_EQ(out.Write(source, 1), -1);
    EXPECT_EQ(out.Length(), 4);

    out.Reset();
    EXPECT_EQ(out.Length(), 0);
    // Reset goes back to the start, so this write replaces the 9 in buffer[0] with 5.
    EXPECT_EQ(out.Write(source + 4, 1), 0);
    EXPECT_EQ(buffer[0], 5);
}

TEST(MemoryOutputStream, RefusesOverlongAndNegativeWritesWithoutWriting)
{
    std::array<u8, 4> buffer{};
    MemoryOutputStream out(buffer.data(), 4);
    const u8 source[8] = {1, 1, 1, 1, 1, 1, 1, 1};

    EXPECT_EQ(out.Write(source, 2), 0);
    // 2 + 3 exceeds the four bytes. buffer[2] is still 0 at the end, so the part that would have
    // fitted was not written either.
    EXPECT_EQ(out.Write(source, 3), -1);
    EXPECT_EQ(out.Write(source, -1), -1);
    EXPECT_EQ(out.Write(source, INT32_MIN), -1);
    EXPECT_EQ(out.Length(), 2);
    EXPECT_EQ(buffer[2], 0);

    MemoryOutputStream none(nullptr, 4);
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(none.Write(source, 1), -1);
}

} // namespace
