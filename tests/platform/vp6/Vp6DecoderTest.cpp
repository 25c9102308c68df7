/*
 * Tests the VP6 decoder from two sides: malformed input must be refused without touching the
 * picture block, and key frames built by Vp6Test must decode to known rows. A test starts an
 * instance, gives it a frame, then finds the planes through VP6_GetYUVConfig and compares pixels
 * before stopping it. The variant and flip settings are shared by the whole library and are set
 * before an instance is started, so the fixture puts the defaults back after its tests.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/vp6/VP6.h"
#include "tests/platform/vp6/Vp6KeyFrameWriter.h"

namespace
{

// Restores the default settings after a test that changes them.
class Vp6Decoder : public ::testing::TestWithParam<VP6_VARIANT>
{
protected:
    void SetUp() override { VP6_VPInitLibrary(); }
    void TearDown() override
    {
        VP6_SetSettings(VP6_SETTINGS{});
        VP6_VPDeInitLibrary();
    }
};

// Pseudo-random bytes that are the same for the same seed, so a failure can be repeated. The
// product wraps at 32 bits, and bits 16 to 23 are used because the lowest bits of such a generator
// repeat quickly. Seed 1 gives 0xC6 as its first byte.
std::vector<u8> Garbage(std::size_t size, u32 seed)
{
    std::vector<u8> bytes(size);
    for (u8& b : bytes)
    {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<u8>(seed >> 16);
    }
    return bytes;
}

TEST(Vp6Settings, DefaultIsTheTopDownVariantUnflipped)
{
    const VP6_SETTINGS s = VP6_GetSettings();
    EXPECT_EQ(s.m_Variant, VP6_VARIANT_TOP_DOWN);
    EXPECT_FALSE(s.m_FlipVertical);
}

TEST(Vp6Settings, BadSizesAreRefused)
{
    VP6_VPInitLibrary();
    // Zero, a negative side and one past kVP6MaxSide, with the largest tried on each side in turn.
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{
             {0, 0}, {-2, 16}, {16, 0}, {kVP6MaxSide + 1, 16}, {16, kVP6MaxSide + 1}})
    {
        // A junk value that is not null, so the check below proves that a refused start clears the
        // handle. It is never dereferenced here.
        VP6_INSTANCE* inst = reinterpret_cast<VP6_INSTANCE*>(1);
        EXPECT_NE(VP6_StartDecoder(&inst, w, h), 0) << w << "x" << h;
        EXPECT_EQ(inst, nullptr);
    }
    VP6_StopDecoder(nullptr);
    VP6_VPDeInitLibrary();
}

// Runs once for each variant. A refused payload must leave the block at its address, its bytes at
// zero and the frame count at 0.
TEST_P(Vp6Decoder, GarbageIsRefusedAndTheBlockStays)
{
    VP6_SETTINGS s;
    s.m_Variant = GetParam();
    s.m_FlipVertical = GetParam() == VP6_VARIANT_BOTTOM_UP;
    VP6_SetSettings(s);
    const int w = 64;
    const int h = 48;
    VP6_INSTANCE* inst = nullptr;
    ASSERT_EQ(VP6_StartDecoder(&inst, w, h), 0);
    ASSERT_NE(inst, nullptr);
    VP6_SetPbParam(inst, 0, 0);

    YUV_BUFFER_CONFIG before{};
    VP6_GetYUVConfig(inst, &before);
    // The bordered layout the upload reads.
    EXPECT_EQ(before.YStride, w + 96);
    EXPECT_EQ(before.UVStride, (w + 96) / 2);
    // The picture lies inside a border of 48 pixels: 48 rows of 160 bytes plus 48 columns is 48 *
    // 161 = 7728 bytes from the start.
    EXPECT_EQ(before.YBuffer, before.YBufferStart + 48 * (w + 97));
    // The planes follow one another, borders included: Y takes 160 * 144 = 23040 bytes and each
    // chroma plane a quarter of that, which makes 34560 in all. The chroma border is 24, half of
    // the Y border.
    u8* uBase = before.YBufferStart + (w + 96) * (h + 96);
    u8* vBase = uBase + ((w + 96) / 2) * ((h + 96) / 2);
    EXPECT_EQ(before.UBuffer, uBase + 24 * (w / 2 + 49));
    EXPECT_EQ(before.VBuffer, vBase + 24 * (w / 2 + 49));
    EXPECT_EQ(VP6_BlockBytes(w, h), u32((w + 96) * (h + 96) * 3 / 2));

    const std::vector<std::vector<u8>> payloads = {
        Garbage(64, 1),
        Garbage(1, 2),
        Garbage(5000, 3),
        std::vector<u8>(200, 0),
        std::vector<u8>(200, 0xFF),
        // A key-frame-looking start with nonsense behind it.
        std::vector<u8>{0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05},
    };
    for (const std::vector<u8>& p : payloads)
    {
        EXPECT_NE(VP6_DecodeFrameToYUV(inst, p.data(), u32(p.size()), w, h), 0) << p.size();
        YUV_BUFFER_CONFIG after{};
        VP6_GetYUVConfig(inst, &after);
        EXPECT_EQ(after.YBufferStart, before.YBufferStart);
    }
    // Wrong size, no data, empty.
    const std::vector<u8> p = Garbage(64, 9);
    EXPECT_NE(VP6_DecodeFrameToYUV(inst, p.data(), 64, w + 2, h), 0);
    EXPECT_NE(VP6_DecodeFrameToYUV(inst, nullptr, 64, w, h), 0);
    EXPECT_NE(VP6_DecodeFrameToYUV(inst, p.data(), 0, w, h), 0);
    EXPECT_NE(VP6_DecodeFrameToYUV(nullptr, p.data(), 64, w, h), 0);
    EXPECT_EQ(VP6_DecodedFrames(inst), 0u);
    // The block never written is still clear.
    for (u32 i = 0; i < VP6_BlockBytes(w, h); ++i)
        ASSERT_EQ(before.YBufferStart[i], 0) << i;
    // Takes the address of the handle and sets it to null.
    VP6_StopDecoder(&inst);
    EXPECT_EQ(inst, nullptr);
}

// Applies to the TEST_P above. The TEST_F tests below share the fixture but run once, and must not
// call GetParam, as they have no parameter.
INSTANTIATE_TEST_SUITE_P(Variants, Vp6Decoder,
                         ::testing::Values(VP6_VARIANT_TOP_DOWN, VP6_VARIANT_BOTTOM_UP, VP6_VARIANT_ALPHA));

// The Y plane of the published picture, row by row (width x height).
std::vector<std::vector<u8>> YRows(VP6_INSTANCE* inst, int width, int height)
{
    // Rows are YStride apart, not width, because the border lies between them. They are copied
    // out, so they can be compared after the instance is stopped.
    YUV_BUFFER_CONFIG c{};
    VP6_GetYUVConfig(inst, &c);
    std::vector<std::vector<u8>> rows;
    for (int y = 0; y < height; ++y)
        rows.emplace_back(c.YBuffer + y * c.YStride, c.YBuffer + y * c.YStride + width);
    return rows;
}

// Decodes one frame with the settings given; the Y rows of the picture.
std::vector<std::vector<u8>> DecodeWith(VP6_SETTINGS settings, const std::vector<u8>& frame, int width,
                                        int height)
{
    VP6_SetSettings(settings);
    VP6_INSTANCE* inst = nullptr;
    EXPECT_EQ(VP6_StartDecoder(&inst, width, height), 0);
    // ASSERT cannot be used in a function that returns a value, so a failed start is recorded
    // above and no rows are returned.
    if (inst == nullptr)
        return {};
    EXPECT_EQ(VP6_DecodeFrameToYUV(inst, frame.data(), u32(frame.size()), width, height), 0);
    std::vector<std::vector<u8>> rows = YRows(inst, width, height);
    VP6_StopDecoder(&inst);
    return rows;
}

TEST_F(Vp6Decoder, AKeyFrameCodedTopRowFirstShowsTopFirstByDefault)
{
    Vp6Test::KeyFrame gradient = Vp6Test::Gradient(2, 4); // 32 x 64, block row r holds DC r
    gradient.m_Quantizer = 20;
    const std::vector<u8> frame = Vp6Test::WriteKeyFrame(gradient);
    ASSERT_FALSE(frame.empty());

    VP6_INSTANCE* inst = nullptr;
    ASSERT_EQ(VP6_StartDecoder(&inst, 32, 64), 0);
    ASSERT_EQ(VP6_DecodeFrameToYUV(inst, frame.data(), u32(frame.size()), 32, 64), 0);
    EXPECT_EQ(VP6_DecodedFrames(inst), 1u);
    const std::vector<std::vector<u8>> rows = YRows(inst, 32, 64);
    // Eight flat bands of eight rows, the first mid-grey (DC 0), each brighter
    // than the one above.
    for (int y = 0; y < 64; ++y)
    {
        // Rounds down to the first row of the band: row 13 is compared with row 8.
        const u8 band = rows[std::size_t(y / 8 * 8)][0];
        EXPECT_EQ(rows[std::size_t(y)], std::vector<u8>(32, band)) << "row " << y;
    }
    EXPECT_EQ(rows[0][0], 128);
    for (int b = 1; b < 8; ++b)
        EXPECT_GT(rows[std::size_t(8 * b)][0], rows[std::size_t(8 * b - 8)][0]) << "band " << b;
    // The chroma blocks code no difference: both planes are flat.
    YUV_BUFFER_CONFIG c{};
    VP6_GetYUVConfig(inst, &c);
    // Chroma has half the size in each direction: 16 x 32 for a picture of 32 x 64.
    for (int y = 0; y < 32; ++y)
    {
        for (int x = 0; x < 16; ++x)
        {
            ASSERT_EQ(c.UBuffer[y * c.UVStride + x], c.UBuffer[0]) << x << "," << y;
            ASSERT_EQ(c.VBuffer[y * c.UVStride + x], c.VBuffer[0]) << x << "," << y;
        }
    }
    VP6_StopDecoder(&inst);

    // The bottom-up variant shows the same frame mirrored, and mirrored once
    // more by the flip setting it is upright again.
    std::vector<std::vector<u8>> mirrored(rows.rbegin(), rows.rend());
    EXPECT_EQ(DecodeWith(VP6_SETTINGS{VP6_VARIANT_BOTTOM_UP, false}, frame, 32, 64), mirrored);
    EXPECT_EQ(DecodeWith(VP6_SETTINGS{VP6_VARIANT_BOTTOM_UP, true}, frame, 32, 64), rows);
    EXPECT_EQ(DecodeWith(VP6_SETTINGS{VP6_VARIANT_TOP_DOWN, true}, frame, 32, 64), mirrored);
}

// An odd size is rounded up to even for the layout, 31 x 61 to 32 x 62, while YWidth and YHeight
// keep the size asked for. Chroma rounds up too: 16 x 31.
TEST_F(Vp6Decoder, OddShownSizesDecodeInAnEvenLayout)
{
    // 31 x 61 shown of 2 x 4 coded macroblocks.
    Vp6Test::KeyFrame gradient = Vp6Test::Gradient(2, 4);
    gradient.m_Quantizer = 20;
    const std::vector<u8> frame = Vp6Test::WriteKeyFrame(gradient);
    VP6_INSTANCE* inst = nullptr;
    ASSERT_EQ(VP6_StartDecoder(&inst, 31, 61), 0);
    ASSERT_EQ(VP6_DecodeFrameToYUV(inst, frame.data(), u32(frame.size()), 31, 61), 0);
    YUV_BUFFER_CONFIG c{};
    VP6_GetYUVConfig(inst, &c);
    EXPECT_EQ(c.YWidth, 31);
    EXPECT_EQ(c.YHeight, 61);
    EXPECT_EQ(c.YStride, 32 + 96);
    EXPECT_EQ(c.UVWidth, 16);
    EXPECT_EQ(c.UVHeight, 31);
    EXPECT_EQ(c.UVStride, (32 + 96) / 2);
    EXPECT_EQ(VP6_BlockBytes(31, 61), VP6_BlockBytes(32, 62));
    // The Y plane with its border is 128 * 158 = 20224 bytes; 24 chroma rows of 64 and 24 columns
    // add 1560.
    EXPECT_EQ(c.UBuffer, c.YBufferStart + (32 + 96) * (62 + 96) + 24 * (16 + 49));
    // The even layout's extra column and row hold the coded pixels there.
    const std::vector<std::vector<u8>> rows = YRows(inst, 32, 62);
    for (int y = 0; y < 62; ++y)
        EXPECT_EQ(rows[std::size_t(y)], std::vector<u8>(32, rows[std::size_t(y / 8 * 8)][0])) << "row " << y;
    // Row 61 is in the last band, rows 56 to 63, so it must be brighter than the first one if the
    // picture is upright.
    EXPECT_GT(rows[61][0], rows[0][0]);
    VP6_StopDecoder(&inst);
}

} // namespace
