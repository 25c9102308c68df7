#include <gtest/gtest.h>

#include <vector>

#include "platform/vp6/VP6.h"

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

TEST(Vp6Settings, DefaultIsThePlainVariantUnflipped)
{
    const VP6_SETTINGS s = VP6_GetSettings();
    EXPECT_EQ(s.m_Variant, VP6_VARIANT_PLAIN);
    EXPECT_FALSE(s.m_FlipVertical);
}

TEST(Vp6Settings, BadSizesAreRefused)
{
    VP6_VPInitLibrary();
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{
             {0, 0}, {-2, 16}, {16, 0}, {15, 16}, {16, 17}, {kVP6MaxSide + 2, 16}, {16, kVP6MaxSide + 2}})
    {
        VP6_INSTANCE* inst = reinterpret_cast<VP6_INSTANCE*>(1);
        EXPECT_NE(VP6_StartDecoder(&inst, w, h), 0) << w << "x" << h;
        EXPECT_EQ(inst, nullptr);
    }
    VP6_StopDecoder(nullptr);
    VP6_VPDeInitLibrary();
}

TEST_P(Vp6Decoder, GarbageIsRefusedAndTheBlockStays)
{
    VP6_SETTINGS s;
    s.m_Variant = GetParam();
    s.m_FlipVertical = GetParam() == VP6_VARIANT_FLIPPED;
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
    EXPECT_EQ(before.YBuffer, before.YBufferStart + 48 * (w + 97));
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
    VP6_StopDecoder(&inst);
    EXPECT_EQ(inst, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Variants, Vp6Decoder,
                         ::testing::Values(VP6_VARIANT_PLAIN, VP6_VARIANT_FLIPPED, VP6_VARIANT_ALPHA));

} // namespace
