/*
 * Checks the conversion of row-ordered images into the block order of GX textures, at 4, 8, 16 and
 * 32 bits per texel. Small counting images pin the exact byte order through hashes and hex
 * excerpts. A parameterised test then tiles a patterned image, decodes it texel by texel with the
 * host's GX code and compares the result with a value worked out directly from the source rows.
 * Separate tests cover the tiled sizes and the padding of partly filled blocks.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/gx/GX.h"
#include "platform/gx/GXHost.h"
#include "shadercore/TexelTiling.h"
#include "tests/entities/Sha256.h"

namespace
{

// Up to 256 bytes, each value equals its own offset, so a tiled byte tells which source byte
// landed there.
std::vector<u8> Counting(std::size_t n)
{
    std::vector<u8> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<u8>(i);
    return v;
}

std::string Hex(const std::vector<u8>& v, std::size_t from, std::size_t n)
{
    std::string s;
    char b[3];
    for (std::size_t i = from; i < from + n; ++i)
    {
        std::snprintf(b, sizeof b, "%02x", v[i]);
        s += b;
    }
    return s;
}

// Sizes round up to whole blocks. At 4 bits a block is 8 × 8 texels in 32 bytes, so 10 × 10 needs
// 2 × 2 blocks, 128 bytes. At 8 bits it is 8 × 4, giving 2 × 3 blocks; at 16 bits 4 × 4, giving 3
// × 3. The 32-bit block is also 4 × 4 but takes 64 bytes.
TEST(TexelTiling, TiledSizesOfATenByTenImage)
{
    EXPECT_EQ(SHAPE_swizzlesize4(10, 10), 128u);
    EXPECT_EQ(SHAPE_swizzlesize8(10, 10), 192u);
    EXPECT_EQ(SHAPE_swizzlesize16(10, 10), 288u);
    EXPECT_EQ(SHAPE_swizzlesize32(10, 10), 576u);
    // The result is 2 to the 34th, so the size must be computed in 64 bits.
    EXPECT_EQ(SHAPE_swizzlesize32(65535, 65535), u64{16384} * 16384 * 64);
}

TEST(TexelTiling, PinnedImages)
{
    std::vector<u8> out16(128), out32(256), out4(128), out8(128);
    const std::vector<u8> src128 = Counting(128), src256 = Counting(256);
    GC_swizzle16(src128.data(), 8, 8, 16, out16.data());
    EXPECT_EQ(TestHash::Sha256(out16), "fa9c71c7a2759ef971cd719b54c8c6574ac6f20e7753211afb0af696e734f153");
    // Four 2-byte texels of row 0 come first, then the four below them, which start one pitch of
    // 16 bytes later at 0x10.
    EXPECT_EQ(Hex(out16, 0, 16), "00010203040506071011121314151617");
    // The same permutation as an 8-bit 16 × 8 image.
    GC_swizzle8(src128.data(), 16, 8, 16, out8.data());
    EXPECT_EQ(out8, out16);
    GC_swizzle32(src256.data(), 8, 8, 32, out32.data());
    EXPECT_EQ(TestHash::Sha256(out32), "73acc0d38dbdf398eb69997e9d2def5ed99a7dc45ce97c269a3a479a3caa16c7");
    // A 32-bit block is split in two halves: bytes 0 and 1 of its sixteen texels fill the first 32
    // bytes, bytes 2 and 3 the next 32.
    EXPECT_EQ(Hex(out32, 0, 16), "0001040508090c0d2021242528292c2d");
    EXPECT_EQ(Hex(out32, 32, 16), "020306070a0b0e0f222326272a2b2e2f");
    GC_swizzle4(src128.data(), 16, 16, 8, out4.data());
    EXPECT_EQ(TestHash::Sha256(out4), "26abc17ab49b9b3e0616050c72e0d0e55eff4b40799b18d38a0ebef8fb598b47");
    // Eight 4-bit texels make 4 bytes per block row, and the next row starts at the pitch, 0x08.
    EXPECT_EQ(Hex(out4, 0, 16), "0001020308090a0b1011121318191a1b");
}

struct RoundTrip
{
    // Format picks the decoder and bits picks the tiling function, so the two must agree.
    u32 format;
    u32 bits;
    u32 width, height;
};

class TexelTilingRoundTrip : public ::testing::TestWithParam<RoundTrip>
{
};

// What the graphics stand-in reads back of a texel of the row-ordered source.
u32 Expected(const RoundTrip& c, const std::vector<u8>& src, u32 pitch, u32 x, u32 y,
             const std::vector<u8>& palette)
{
    const u8* row = src.data() + std::size_t(y) * pitch;
    // Colours are packed with red in the top byte and alpha in the lowest; intensity fills red,
    // green and blue alike.
    auto ia = [](u32 i, u32 a) { return i << 24 | i << 16 | i << 8 | a; };
    switch (c.format)
    {
    case GX_TF_RGBA8:
        // The source texel is stored alpha first, then red, green, blue.
        return u32{row[x * 4 + 1]} << 24 | u32{row[x * 4 + 2]} << 16 | u32{row[x * 4 + 3]} << 8 | row[x * 4];
    case GX_TF_I8:
        return ia(row[x], row[x]);
    case GX_TF_IA8:
        return ia(row[x * 2 + 1], row[x * 2]);
    case GX_TF_I4:
    {
        // The even texel sits in the high four bits. Multiplying by 17 spreads 0–15 over 0–255, so
        // 10 becomes 170.
        const u32 n = (x & 1) ? row[x / 2] & 15 : row[x / 2] >> 4;
        return ia(n * 17, n * 17);
    }
    case GX_TF_C8:
    {
        // Palette entries are big-endian, with alpha in the high byte and intensity in the low
        // one.
        const u32 e = u32{palette[row[x] * 2]} << 8 | palette[row[x] * 2 + 1];
        return ia(e & 255, e >> 8);
    }
    default:
        return 0;
    }
}

TEST_P(TexelTilingRoundTrip, TheStandInReadsBackTheSourceTexels)
{
    const RoundTrip c = GetParam();
    // Rounds up to whole bytes: ten 4-bit texels take 5.
    const u32 pitch = (c.width * c.bits + 7) / 8;
    std::vector<u8> src(std::size_t(pitch) * c.height);
    for (std::size_t i = 0; i < src.size(); ++i)
        src[i] = static_cast<u8>(i * 37 + i / 7);
    // 256 entries of two bytes, enough for any 8-bit index.
    std::vector<u8> palette(512);
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = static_cast<u8>(i * 13 + 5);
    std::vector<u8> tiled;
    switch (c.bits)
    {
    case 32:
        tiled.resize(SHAPE_swizzlesize32(c.width, c.height));
        GC_swizzle32(src.data(), c.width, c.height, pitch, tiled.data());
        break;
    case 16:
        tiled.resize(SHAPE_swizzlesize16(c.width, c.height));
        GC_swizzle16(src.data(), c.width, c.height, pitch, tiled.data());
        break;
    case 8:
        tiled.resize(SHAPE_swizzlesize8(c.width, c.height));
        GC_swizzle8(src.data(), c.width, c.height, pitch, tiled.data());
        break;
    default:
        tiled.resize(SHAPE_swizzlesize4(c.width, c.height));
        GC_swizzle4(src.data(), c.width, c.height, pitch, tiled.data());
        break;
    }
    // Only texels inside the image are compared, not the padding of the last blocks.
    for (u32 y = 0; y < c.height; ++y)
        for (u32 x = 0; x < c.width; ++x)
            ASSERT_EQ(GXHostDecodeTexel(tiled.data(), c.width, c.height, c.format, palette.data(), 256,
                                        GX_TL_IA8, x, y),
                      Expected(c, src, pitch, x, y, palette))
                << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Formats, TexelTilingRoundTrip,
                         ::testing::Values(RoundTrip{GX_TF_RGBA8, 32, 8, 8},
                                           RoundTrip{GX_TF_RGBA8, 32, 10, 6}, RoundTrip{GX_TF_IA8, 16, 12, 8},
                                           RoundTrip{GX_TF_IA8, 16, 5, 3}, RoundTrip{GX_TF_I8, 8, 24, 8},
                                           RoundTrip{GX_TF_I8, 8, 10, 10}, RoundTrip{GX_TF_C8, 8, 16, 4},
                                           RoundTrip{GX_TF_I4, 4, 16, 16}, RoundTrip{GX_TF_I4, 4, 10, 10}));

TEST(TexelTiling, UnfilledPartsOfTheLastBlocksAreZero)
{
    const std::vector<u8> src(3 * 3 * 2, 0xAB);
    // The 0xEE fill shows that the zeros are written by the tiling and not left over from the
    // buffer. A 3 × 3 image takes one block of 32 bytes.
    std::vector<u8> out(SHAPE_swizzlesize16(3, 3), 0xEE);
    GC_swizzle16(src.data(), 3, 3, 6, out.data());
    // Three texels fill 6 of the 8 bytes in a block row, and the fourth row is padding throughout.
    for (u32 row = 0; row < 4; ++row)
        for (u32 b = 0; b < 8; ++b)
            EXPECT_EQ(out[row * 8 + b], row < 3 && b < 6 ? 0xAB : 0) << row << "," << b;
}

} // namespace
