/*
 * Checks the Tricky curve decoder against byte streams built in memory by the ChannelTest writers.
 * A parameterised test runs single channels through TrickyDecode and TrickySkipChannel and
 * compares both the value and how far the reader moved. The other tests go on to whole bones and
 * blend shapes, which are several channels in a row, and then to broken streams. Where one channel
 * ends is where the next is read from, so the reader's position matters as much as the decoded
 * value.
 */
#include "charanim/src/Tricky/Tricky.h"

#include <gtest/gtest.h>

#include "tests/charanim/src/Tricky/ChannelWriter.h"

namespace
{

using namespace ChannelTest;

// One row of the table: a channel's bytes, the frame to sample and the value that must come out.
// gtest builds the test's name from name, so it must be unique and free of spaces and punctuation.
struct ChannelCase
{
    const char* name;
    Stream channel;
    f32 frame;
    f32 expected;
};

class TrickyChannel : public ::testing::TestWithParam<ChannelCase>
{
};

// Each channel is followed by a marker constant: decoding and skipping must both
// land on it.
TEST_P(TrickyChannel, DecodesToItsValueAndSkipsExactlyAsDecodingMoves)
{
    const ChannelCase& c = GetParam();
    const Stream stream = Cat({c.channel, TrickyConst(42.0f)});
    Bytes::ByteReader decode(stream.data(), stream.size());
    EXPECT_NEAR(TrickyDecode(decode, c.frame), c.expected, 1e-5f);
    EXPECT_EQ(decode.tell(), c.channel.size());
    Bytes::ByteReader skip(stream.data(), stream.size());
    ASSERT_TRUE(TrickySkipChannel(skip));
    EXPECT_EQ(skip.tell(), c.channel.size());
    EXPECT_EQ(TrickyDecode(decode, 0.0f), 42.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TrickyChannel,
    ::testing::Values(
        ChannelCase{"ConstantFrom24BitFloat", {0x00, 0x00, 0x00, 0x80, 0x3F}, 7.0f, 1.0f},
        ChannelCase{"LinearAtTwo", Cat({TrickyHeader(1, 0), F24(3), F24(1)}), 2.0f, 7.0f},
        ChannelCase{"QuadraticAtZeroIsItsLastCoefficient", Cat({TrickyHeader(2, 0), F24(3), F24(2), F24(5)}),
                    0.0f, 5.0f},
        ChannelCase{"CubicAtTwo", Cat({TrickyHeader(3, 0), F24(1), F24(0), F24(0), F24(1)}), 2.0f, 9.0f},
        ChannelCase{"FloatTableBetweenSamples", Cat({TrickyHeader(4, 3), F32({0, 10, 20})}), 1.5f, 15.0f},
        ChannelCase{"FloatTableJustPastASampleTakesIt", Cat({TrickyHeader(4, 2), F32({4, 100})}), 0.005f,
                    4.0f},
        ChannelCase{"FloatTablePastItsEndHoldsTheLast", Cat({TrickyHeader(4, 2), F32({4, 8})}), 5.5f, 8.0f},
        ChannelCase{"ByteTable", Cat({TrickyHeader(6, 2), F24(1), F24(0.5f), Stream{0, 4}}), 0.25f, 1.5f},
        ChannelCase{"ShortTable", Cat({TrickyHeader(7, 2), F24(-1), F24(0.25f), U16({400, 800})}), 1.0f,
                    199.0f},
        ChannelCase{"TwoPayloadBytes", Cat({TrickyHeader(8, 0), Stream{9, 9}}), 0.0f, 0.0f},
        ChannelCase{"OnePayloadByte", Cat({TrickyHeader(9, 0), Stream{9}}), 0.0f, 0.0f},
        ChannelCase{"Zero", TrickyHeader(12, 0), 0.0f, 0.0f},
        ChannelCase{"One", TrickyHeader(13, 0), 0.0f, 1.0f},
        // Sub-channels share their boundary frame: the first (span 2) takes 0..2.
        ChannelCase{
            "SequenceFirstTakesItsLastFrame",
            Cat({TrickyHeader(5, 2), TrickyHeader(4, 3), F32({0, 1, 2}), TrickyHeader(4, 2), F32({10, 20})}),
            2.0f, 2.0f},
        ChannelCase{
            "SequenceSecondFromItsStart",
            Cat({TrickyHeader(5, 2), TrickyHeader(4, 3), F32({0, 1, 2}), TrickyHeader(4, 2), F32({10, 20})}),
            2.5f, 15.0f},
        // A first sub-channel of count 1 takes only frame 0.
        ChannelCase{
            "SequenceOfSpanZeroPassesOnTheFraction",
            Cat({TrickyHeader(5, 2), TrickyHeader(4, 1), F32({7}), TrickyHeader(4, 2), F32({10, 20})}), 0.5f,
            15.0f},
        ChannelCase{"SequenceNoneTakesTheFrame", Cat({TrickyHeader(5, 1), TrickyHeader(4, 2), F32({10, 20})}),
                    3.0f, 0.0f}),
    [](const ::testing::TestParamInfo<ChannelCase>& param) { return std::string(param.param.name); });

TEST(Tricky, DecodesABoneWithoutWritingTheTranslationW)
{
    Stream bone;
    // Ten channels make a bone: four of rotation, three of translation, three of scale. At 5 bytes
    // a constant that is 50 bytes.
    for (f32 v : {0.0f, 0.0f, 0.5f, 0.75f, 1.0f, 2.0f, 3.0f, 9.0f, 9.0f, 9.0f})
        bone = Cat({bone, TrickyConst(v)});
    const Stream stream = Cat({bone, bone});
    Bytes::ByteReader cursor(stream.data(), stream.size());
    ChrCntl_Transform t{};
    // A sentinel in the one float of the first eight that no channel feeds; the memcmp below
    // expects it back.
    t.translation[3] = 0.25f;
    ASSERT_TRUE(TrickyDecodeNextBone(&t, cursor, 0.0f));
    EXPECT_EQ(cursor.tell(), bone.size());
    const f32 expected[8] = {0, 0, 0.5f, 0.75f, 1, 2, 3, 0.25f};
    EXPECT_EQ(0, std::memcmp(&t, expected, sizeof expected));
    ASSERT_TRUE(TrickySkipNextBone(cursor));
    EXPECT_EQ(cursor.tell(), stream.size());

    Bytes::ByteReader noScale(stream.data(), stream.size());
    ASSERT_TRUE(TrickyDecodeNextBoneWithoutScale(&t, noScale, 0.0f));
    // Without scale a call takes 7 channels, 35 bytes. The skip then starts at the first bone's
    // scale channels and ends at 70, inside the second bone.
    EXPECT_EQ(noScale.tell(), 7 * TrickyConst(0).size());
    ASSERT_TRUE(TrickySkipNextBoneWithoutScale(noScale));
    EXPECT_EQ(noScale.tell(), 14 * TrickyConst(0).size());

    ChrCntl_AnimFrame frame{};
    Bytes::ByteReader shapes(stream.data(), stream.size());
    ASSERT_TRUE(TrickyDecodeBlendShapes(&frame, shapes, 0.0f, 4));
    EXPECT_EQ(frame.blendShapeWeight[3], 0.75f);
    // The fifth channel holds 1, so one weight too many would show here.
    EXPECT_EQ(frame.blendShapeWeight[4], 0.0f);
}

TEST(Tricky, DamagedStreamsFailTheCursorAndLeaveTheBoneAsItWas)
{
    // An undefined type stops a skip run.
    const Stream undefined = Cat({TrickyConst(1), TrickyHeader(14, 0), TrickyConst(2)});
    Bytes::ByteReader run(undefined.data(), undefined.size());
    EXPECT_FALSE(TrickySkipChannels(run, 3));
    EXPECT_FALSE(run.ok());

    // A table whose count runs past the stream, and one cut short.
    for (const Stream& bad : {Cat({TrickyHeader(4, 4095), F32({1})}), Stream{0x00, 0x00, 0x80}})
    {
        Bytes::ByteReader c(bad.data(), bad.size());
        EXPECT_EQ(TrickyDecode(c, 0.0f), 0.0f);
        EXPECT_FALSE(c.ok());
        Bytes::ByteReader s(bad.data(), bad.size());
        EXPECT_FALSE(TrickySkipChannel(s));
    }

    // Sequences nested deeper than allowed.
    Stream nested = TrickyConst(1);
    // The <= wraps the constant in one sequence more than kMaxNesting. The constant is 1, so a
    // result of 0 shows that it was not reached.
    for (int depth = 0; depth <= Jx::KZV::Tricky::kMaxNesting; ++depth)
        nested = Cat({TrickyHeader(5, 1), nested});
    Bytes::ByteReader deep(nested.data(), nested.size());
    EXPECT_EQ(TrickyDecode(deep, 0.0f), 0.0f);
    EXPECT_FALSE(deep.ok());
    Bytes::ByteReader deepSkip(nested.data(), nested.size());
    EXPECT_FALSE(TrickySkipChannel(deepSkip));

    // A bone cut off in its scale channels keeps its transform.
    Stream bone;
    // Nine of the ten channels, so the last scale value is missing. The 5s already decoded must
    // not reach the transform.
    for (int i = 0; i < 9; ++i)
        bone = Cat({bone, TrickyConst(5)});
    Bytes::ByteReader cursor(bone.data(), bone.size());
    ChrCntl_Transform t{};
    EXPECT_FALSE(TrickyDecodeNextBone(&t, cursor, 0.0f));
    EXPECT_EQ(t.rotation[0], 0.0f);
}

} // namespace
