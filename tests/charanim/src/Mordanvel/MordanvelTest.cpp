/*
 * Each test hand-builds channel streams with the writers from ChannelWriter.h and runs them
 * through the decoding and skipping calls, comparing both the floats written and where the cursor
 * stops. The parameterised suite covers single channels, one case per row of the table. The two
 * plain tests then build on that: whole bones and blend shapes made of several channels, and
 * streams that have to fail. Cursor position matters as much as values, since a channel is only
 * found by reading or skipping the ones before it.
 */
#include "charanim/src/Mordanvel/Mordanvel.h"
#include "charanim/src/Tricky/Tricky.h"

#include <vector>

#include <gtest/gtest.h>

#include "tests/charanim/src/Tricky/ChannelWriter.h"

namespace
{

using namespace ChannelTest;
using Jx::KZV::Mordanvel::Decode;

// The meaning of n depends on the type: the sample count of a table, the length of a clamped
// curve, the number of channels inside a sequence (type 5), and 0 in the cases that have no use
// for it.
Stream Header(u32 type, u32 n)
{
    return MordanvelHeader(type, n);
}
Stream Const(f32 a)
{
    return Cat({Header(0, 0), F24(a)});
}

struct ChannelCase
{
    // Becomes the last part of the gtest name, so it must be unique in the suite and hold only
    // letters, digits and underscores.
    const char* name;
    Stream channel;
    f32 frame;
    std::vector<f32> expected; // the floats written
};

class MordanvelChannel : public ::testing::TestWithParam<ChannelCase>
{
};

// Each channel is followed by a marker constant: decoding and skipping both land on it.
TEST_P(MordanvelChannel, WritesItsValueAndSkipsExactlyAsDecodingMoves)
{
    const ChannelCase& c = GetParam();
    const Stream stream = Cat({c.channel, Const(42.0f)});
    Bytes::ByteReader decode(stream.data(), stream.size());
    // No case expects -7, so a slot still holding it was not written; this catches a decoder that
    // writes more floats than it returns.
    f32 out[4] = {-7, -7, -7, -7};
    ASSERT_EQ(Decode(decode, c.frame, out, true), int(c.expected.size()));
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(out[i], i < c.expected.size() ? c.expected[i] : -7.0f, 1e-5f) << i;
    EXPECT_EQ(decode.tell(), c.channel.size());
    Bytes::ByteReader skip(stream.data(), stream.size());
    ASSERT_TRUE(Jx::KZV::Mordanvel::SkipChannel(skip));
    EXPECT_EQ(skip.tell(), c.channel.size());
    // Reuses the cursor that has just passed the channel, so it must come after the position
    // check. It also overwrites out[0], which is why the values are compared first.
    EXPECT_EQ(Decode(decode, 0.0f, out, false), 1);
    EXPECT_EQ(out[0], 42.0f);
}

// A 16-bit component v stands for (v - 32768) / 32768, so 49152 is 0.5 and 0 is -1. The samples
// are (0, 0, 0.5, -1) and (0, 0.5, 0, -1); halfway between them lies (0, 0.25, 0.25, -1).
const Stream kQuatTable = Cat({Header(27, 2), U16({32768, 32768, 49152, 0}), U16({32768, 49152, 32768, 0})});

// Polynomial coefficients are stored highest power first: the clamped line gives 2 * 9 + 1 = 19.
// Packed tables store a base, then a scale: ShortTable at 0.5 averages 2 and 6 to 4 and gives 1 +
// 0.5 * 4 = 3. Signed bytes of a scaled quaternion are divided by 127, so 0x81 with scale 2 is -2.
// In a sequence a two-sample table spans one frame, so frame 1.5 falls 0.5 into the second
// channel.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MordanvelChannel,
    ::testing::Values(
        ChannelCase{"Constant", Const(1.0f), 3.0f, {1.0f}},
        // The frame is held to the curve's length: 25 becomes 9.
        ChannelCase{"LinearIsClamped", Cat({Header(1, 10), F24(2), F24(1)}), 25.0f, {19.0f}},
        ChannelCase{"LinearAtItsLengthIsClamped", Cat({Header(1, 10), F24(2), F24(1)}), 10.0f, {19.0f}},
        ChannelCase{"CubicIsClamped", Cat({Header(3, 3), F24(1), F24(0), F24(0), F24(1)}), 7.0f, {9.0f}},
        ChannelCase{"FloatTableAtItsLastSample", Cat({Header(4, 3), F32({1, 2, 3})}), 2.0f, {3.0f}},
        ChannelCase{"FloatTableBetweenSamples", Cat({Header(4, 3), F32({1, 2, 4})}), 1.25f, {2.5f}},
        ChannelCase{"ShortTable", Cat({Header(7, 2), F24(1), F24(0.5f), U16({2, 6})}), 0.5f, {3.0f}},
        ChannelCase{"TwoPayloadBytes", Cat({Header(8, 0), Stream{1, 2}}), 0.0f, {0.0f}},
        ChannelCase{"One", Header(13, 0), 0.0f, {1.0f}},
        ChannelCase{"ConstantVector", Cat({Header(14, 0), F32({1, 2, 3})}), 5.0f, {1, 2, 3}},
        // Vector polynomials are not clamped.
        ChannelCase{"LinearVectorIsNotClamped",
                    Cat({Header(15, 10), F32({2, 2, 2}), F32({1, 0, -1})}),
                    25.0f,
                    {51, 50, 49}},
        ChannelCase{"QuadraticVector",
                    Cat({Header(16, 0), F32({1, 0, 0}), F32({0, 1, 0}), F32({0, 0, 1})}),
                    2.0f,
                    {4, 2, 1}},
        ChannelCase{"VectorTable", Cat({Header(18, 2), F32({0, 0, 0}), F32({4, 8, 12})}), 0.5f, {2, 4, 6}},
        ChannelCase{"ByteVectorTable",
                    Cat({Header(20, 2), F32({1, 1, 1}), F32({0.5f, 1, 2}), Stream{0, 0, 0, 2, 2, 2}}),
                    1.0f,
                    {2, 3, 5}},
        ChannelCase{"ShortVectorTable",
                    Cat({Header(21, 1), F32({0, 0, 0}), F32({1, 1, 1}), U16({100, 200, 300})}),
                    4.0f,
                    {100, 200, 300}},
        ChannelCase{"ZeroVector", Header(22, 0), 1.0f, {0, 0, 0}},
        ChannelCase{"ConstantQuaternion",
                    Cat({Header(23, 0), U16({32768, 49152, 16384, 0})}),
                    0.0f,
                    {0, 0.5f, -0.5f, -1}},
        ChannelCase{"QuaternionTable", kQuatTable, 0.5f, {0, 0.25f, 0.25f, -1}},
        ChannelCase{"ScaledByteQuaternions",
                    Cat({Header(29, 1), F32({1, 2, 127, 0}), Stream{127, 0x81, 1, 0}}),
                    0.0f,
                    {1, -2, 1, 0}},
        ChannelCase{"NothingWritten", Header(31, 0), 0.0f, {}},
        ChannelCase{
            "SequenceSecondChannel",
            Cat({Header(5, 2), Header(4, 2), F32({0, 1}), Header(18, 2), F32({0, 0, 0}), F32({2, 2, 2})}),
            1.5f,
            {1, 1, 1}},
        ChannelCase{"SequenceNoneTakesTheFrame", Cat({Header(5, 1), Header(4, 2), F32({0, 1})}), 3.0f, {}}),
    [](const ::testing::TestParamInfo<ChannelCase>& param) { return std::string(param.param.name); });

TEST(Mordanvel, ABoneIsThreeChannelsAndLeavesTheTranslationW)
{
    const Stream bone = Cat({Cat({Header(14, 0), F32({0.5f, 0.5f, 0.5f})}), Const(0.5f),
                             Cat({Header(18, 2), F32({0, 0, 0}), F32({2, 4, 6})})});
    // Two equal bones, so that decoding the first and skipping the second must each move by the
    // same size.
    const Stream stream = Cat({bone, bone});
    ChrCntl_Transform t{};
    t.translation[3] = 0.25f;
    Bytes::ByteReader cursor(stream.data(), stream.size());
    ASSERT_TRUE(MordanvelDecodeNextBone(&t, cursor, 0.5f));
    const f32 expected[8] = {0.5f, 0.5f, 0.5f, 0.5f, 1, 2, 3, 0.25f};
    // The comparison is exact and takes rotation and translation as eight consecutive floats at
    // the start of the transform. The inputs are chosen so that the interpolated values have no
    // rounding error.
    EXPECT_EQ(0, std::memcmp(&t, expected, sizeof expected));
    EXPECT_EQ(cursor.tell(), bone.size());
    ASSERT_TRUE(MordanvelSkipNextBoneWithoutScale(cursor));
    EXPECT_EQ(cursor.tell(), stream.size());

    // A vector channel in the w slot writes only w: the translation channel
    // writes nothing, so the translation keeps what it held.
    const Stream wide = Cat({Header(22, 0), Cat({Header(14, 0), F32({9, 9, 9})}), Header(31, 0)});
    Bytes::ByteReader wideCursor(wide.data(), wide.size());
    ASSERT_TRUE(MordanvelDecodeNextBoneWithoutScale(&t, wideCursor, 0.0f));
    // The last four values are left over from the first decode into t, so this check depends on
    // that one having run.
    const f32 widened[8] = {0, 0, 0, 9, 1, 2, 3, 0.25f};
    EXPECT_EQ(0, std::memcmp(&t, widened, sizeof widened));

    ChrCntl_AnimFrame frame{};
    Bytes::ByteReader shapes(stream.data(), stream.size());
    // With the first bone skipped, the first two channels of the second bone are read as two
    // weights: the vector (0.5, 0.5, 0.5) and the constant 0.5.
    ASSERT_TRUE(MordanvelSkipNextBone(shapes));
    ASSERT_TRUE(MordanvelDecodeBlendShapes(&frame, shapes, 0.0f, 2));
    EXPECT_EQ(frame.blendShapeWeight[0], 0.5f); // the first float of the vector channel
    EXPECT_EQ(frame.blendShapeWeight[1], 0.5f);
}

TEST(Mordanvel, DamagedStreamsFailTheCursorAndLeaveTheBoneAsItWas)
{
    for (u32 undefined : {19u, 28u, 32u, 255u})
    {
        // A valid constant follows the undefined type, so the failure comes from the type itself
        // and not from the end of the stream.
        const Stream s = Cat({Header(undefined, 0), Const(1)});
        Bytes::ByteReader c(s.data(), s.size());
        f32 out[4] = {5, 5, 5, 5};
        Decode(c, 0.0f, out, false);
        // An undefined type still sets the first float to 0, but touches nothing after it.
        EXPECT_EQ(out[0], 0.0f);
        EXPECT_EQ(out[1], 5.0f);
        EXPECT_FALSE(c.ok());
        Bytes::ByteReader skip(s.data(), s.size());
        EXPECT_FALSE(Jx::KZV::Mordanvel::SkipChannels(skip, 2));
    }
    // Tables whose counts run past the stream.
    for (const Stream& bad :
         {Cat({Header(18, 65535), F32({1, 2, 3})}), Cat({Header(30, 2), F32({1, 1, 1, 1})})})
    {
        Bytes::ByteReader c(bad.data(), bad.size());
        f32 out[4] = {};
        EXPECT_EQ(Decode(c, 0.0f, out, true), 0);
        EXPECT_FALSE(c.ok());
    }
    // Wraps a constant in kMaxNesting + 1 one-channel sequences. Every level is complete, so only
    // the depth can make the decode fail.
    Stream nested = Const(1);
    for (int depth = 0; depth <= Jx::KZV::Tricky::kMaxNesting; ++depth)
        nested = Cat({Header(5, 1), nested});
    Bytes::ByteReader deep(nested.data(), nested.size());
    f32 out[4] = {};
    Decode(deep, 0.0f, out, false);
    EXPECT_FALSE(deep.ok());

    // The first two channels are complete, but the translation has two of its three floats. The w
    // channel alone would give 1, so a rotation w still at 3 shows that a failed bone leaves no
    // partial result behind.
    const Stream cut = Cat({Header(22, 0), Const(1), Header(14, 0), F32({1, 2})});
    Bytes::ByteReader cursor(cut.data(), cut.size());
    ChrCntl_Transform t{};
    t.rotation[3] = 3.0f;
    EXPECT_FALSE(MordanvelDecodeNextBone(&t, cursor, 0.0f));
    EXPECT_EQ(t.rotation[3], 3.0f);
}

} // namespace
