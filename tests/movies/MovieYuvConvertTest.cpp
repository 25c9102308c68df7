/*
 * Checks the conversion of planar YUV pictures into a texture of 8 x 4 tiles, the plane addresses
 * it reads from and its result codes. The picture tests fill a decoder-sized block, ask
 * VD_PlaneStarts for the planes, convert them and look the pixels up again through TiledOffset.
 * Separate tables cover the refused arguments and the pitch and type of each format, and the last
 * test covers a destination off the 32-byte boundary.
 */
#include <gtest/gtest.h>

#include <vector>

#include "movies/YuvConvert.h"
#include "platform/vp6/VP6.h"

namespace
{

// The tiled position of pixel (x, y) of a plane `width` wide.
std::size_t TiledOffset(int x, int y, int width)
{
    // A tile is 8 x 4 pixels in 32 bytes, and a partial tile takes a whole one. Pixel (9, 5) at
    // width 64 lies in tile 1 * 8 + 1 = 9, so at 9 * 32 + 8 + 1 = 297.
    const int tilesAcross = (width + 7) / 8;
    return std::size_t(((y / 4) * tilesAcross + x / 8) * 32 + (y % 4) * 8 + x % 8);
}

struct Picture
{
    int m_W, m_H;
};

class MovieYuvConvert : public ::testing::TestWithParam<Picture>
{
};

TEST_P(MovieYuvConvert, PlanesAreTiledOneAfterTheOther)
{
    const int w = GetParam().m_W;
    const int h = GetParam().m_H;
    std::vector<u8> block(VP6_BlockBytes(w, h));
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<u8>(i * 31 + i / 251);
    // Y rows are w + 96 apart, with 48 rows and columns of border before the picture; U and V have
    // half of that. At 64 x 48, Y starts at 48 * 160 + 48 = 7728.
    const QVLT::YUV_PLANES p = QVLT::VD_PlaneStarts(block.data(), w, h);
    // The planes sit where the decoder's block puts them.
    EXPECT_EQ(p.m_Y - block.data(), 48 * (w + 97));
    EXPECT_EQ(p.m_U - block.data(), (w + 96) * (h + 96) + 24 * (w / 2 + 49));
    EXPECT_EQ(p.m_V - p.m_U, ((w + 96) / 2) * ((h + 96) / 2));

    alignas(32) static u8 texture[300 * 300 * 4 + 128];
    std::fill(std::begin(texture), std::end(texture), 0xCC);
    ASSERT_EQ(YUV_convert(p.m_Y, p.m_U, p.m_V, p.m_YStride, w, h, texture, w * 4, 1), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(texture[TiledOffset(x, y, w)], p.m_Y[y * p.m_YStride + x]) << x << "," << y;
    const u8* u = texture + w * h;
    const u8* v = u + (w / 2) * (h / 2);
    // Check V first: U's tiles may run into it when the halves are not whole tiles.
    for (int y = 0; y < h / 2; ++y)
        for (int x = 0; x < w / 2; ++x)
            ASSERT_EQ(v[TiledOffset(x, y, w / 2)], p.m_V[y * (p.m_YStride / 2) + x]) << x << "," << y;
    // At 40 x 12, U needs 3 x 2 tiles, 192 bytes, but V starts 20 * 6 = 120 bytes after it and
    // takes over the rest, so U is compared only when it fills whole tiles.
    if ((w / 2) % 8 == 0 && (h / 2) % 4 == 0)
    {
        for (int y = 0; y < h / 2; ++y)
            for (int x = 0; x < w / 2; ++x)
                ASSERT_EQ(u[TiledOffset(x, y, w / 2)], p.m_U[y * (p.m_YStride / 2) + x]);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, MovieYuvConvert,
                         ::testing::Values(Picture{64, 48}, Picture{32, 16}, Picture{40, 12}));

struct CodeCase
{
    int m_Stride, m_Width, m_Height, m_Pitch, m_Misalign, m_Result;
};

class MovieYuvConvertCodes : public ::testing::TestWithParam<CodeCase>
{
};

TEST_P(MovieYuvConvertCodes, ResultCodes)
{
    const CodeCase c = GetParam();
    std::vector<u8> source(256 * 64, 7);
    alignas(32) static u8 texture[64 * 64 * 4];
    const int result = YUV_convert(source.data(), source.data(), source.data(), c.m_Stride, c.m_Width,
                                   c.m_Height, texture + c.m_Misalign, c.m_Pitch, 1);
    EXPECT_EQ(result, c.m_Result);
}

// The first row is accepted and the others vary it. Pitch 124 is under 32 * 4. An offset of 4 is
// accepted but costs a column, which leaves width 2 with too little.
INSTANTIATE_TEST_SUITE_P(Table, MovieYuvConvertCodes,
                         ::testing::Values(CodeCase{128, 32, 16, 128, 0, 0}, CodeCase{127, 32, 16, 128, 0, 2},
                                           CodeCase{128, 32, 16, 124, 0, 3}, CodeCase{128, 32, 16, 128, 2, 4},
                                           CodeCase{128, 32, 16, 128, 4, 0}, CodeCase{128, 1, 16, 128, 0, 1},
                                           CodeCase{128, 2, 16, 128, 4, 1}, CodeCase{128, 32, 0, 128, 0, 1},
                                           CodeCase{128, -4, 16, 128, 0, 1}));

TEST(MovieYuvConvert, FormatsGivePitchAndType)
{
    const int expected[][3] = {{1, 4, 1}, {2, 2, 2}, {3, 2, 3}, {4, 2, 0}, {9, 2, 0}};
    for (const auto& e : expected)
    {
        EXPECT_EQ(QVLT::VD_PitchMultiplier(e[0]), e[1]) << e[0];
        EXPECT_EQ(QVLT::VD_ConvertType(e[0]), e[2]) << e[0];
    }
}

TEST(MovieYuvConvert, AMisalignedDestinationMovesOnAndLosesAColumn)
{
    std::vector<u8> plane(160 * 100);
    for (std::size_t i = 0; i < plane.size(); ++i)
        plane[i] = static_cast<u8>(i);
    alignas(32) static u8 texture[64 * 64 * 4];
    std::fill(std::begin(texture), std::end(texture), 0);
    const u8* y = plane.data() + 160 * 4 + 8;
    // Pitch 64 is enough for the 16 columns that remain, though not for 18 * 4 = 72.
    ASSERT_EQ(YUV_convert(y, y, y, 160, 18, 8, texture + 4, 64, 1), 0);
    // Width 18 became 17, then 16: written from texture + 8.
    EXPECT_EQ(texture[8], y[0]);
    EXPECT_EQ(texture[8 + 32], y[8]);
    EXPECT_EQ(texture[4], 0);
}

} // namespace
