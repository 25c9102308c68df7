/*
 * Builds shape containers and targa images in memory, loads them, and checks both the decoded
 * result and the refusal of damaged input. The two loaders differ in ownership: a loaded shape
 * points into the bytes it was given, so those vectors must outlive it, while a targa is decoded
 * into pixels taken from an allocator and given back with FreePixels. Damage is made by patching
 * or cutting a file that is otherwise good, which ties each refusal to one cause.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/memory/GlobalAllocator.h"
#include "shadercore/ShapeFile.h"
#include "shadercore/TargaFile.h"
#include "tests/entities/Sha256.h"
#include "tests/shadercore/TextureFixtures.h"

namespace
{

using namespace TextureFixture;

Jx::Allocator::ITaggedAllocator* Heap()
{
    return &KESTRA::GlobalAllocator::GetSingleton();
}

// Decoded texel (x, y) of a targa as 0xRRGGBBAA (the buffer holds A, R, G, B).
u32 Rgba(const cTARGA_FILE& t, u32 x, u32 y)
{
    // Rows are packed with no padding at 4 bytes a texel: in a 2-wide image (1, 1) starts at (1 *
    // 2 + 1) * 4 = 12. Alpha comes first in memory but goes to the low byte here.
    const u8* p = t.pImage.pTexture + (y * t.pImage.TargaInfo.Width + x) * 4;
    return u32{p[1]} << 24 | u32{p[2]} << 16 | u32{p[3]} << 8 | p[0];
}

TEST(ShapeFile, TheEightByEightRgb565File)
{
    std::vector<u8> file = CountingRgb565Shape();
    // 16 bytes of header, 8 for the one table entry, 16 of block header, then 8 * 8 * 2 = 128
    // texel bytes: 168 in all, with the texels at 40.
    ASSERT_EQ(file.size(), 168u);
    EXPECT_EQ(TestHash::Sha256(file), "a00ed1637104befffb1d72a42f9ad7f59f222c0ce6142a95b2144902b67e19e7");
    cSHAPE_FILE shape;
    ASSERT_TRUE(shape.Load(file.data(), u32(file.size())));
    ASSERT_EQ(shape.ImageCount, 1u);
    const cSHAPE_IMAGE& image = shape.pImages[0];
    EXPECT_EQ(image.Info.Tag.GetPSM(), 4u);
    // The texels are used in place, not copied.
    EXPECT_EQ(image.pTexture[0], file.data() + 40);
    EXPECT_EQ(image.pClut, nullptr);
    EXPECT_FALSE(image.Info.Twiddled());
    EXPECT_EQ(image.Info.GetTextureSize(0), 128u);
}

TEST(ShapeFile, Cases)
{
    // A first image linked to a palette, a second entry with another image.
    std::vector<u8> pal(16 * 2, 0x11);
    ShapeWriter two(2);
    two.Entry(0).Image(0x19, 8, 4, std::vector<u8>(32, 1)).Palette(0x32, 4, 4, pal);
    two.Entry(1).Image(0x14, 4, 4, std::vector<u8>(32, 2));
    std::vector<u8> f = two.Bytes();
    cSHAPE_FILE shape;
    ASSERT_TRUE(shape.Load(f.data(), u32(f.size())));
    ASSERT_EQ(shape.ImageCount, 2u);
    EXPECT_NE(shape.pImages[0].pClut, nullptr);
    EXPECT_EQ(shape.pImages[0].ClutInfo.Tag.GetPSM(), 5u);
    EXPECT_EQ(shape.pImages[0].ClutInfo.Width, 4u);
    EXPECT_EQ(shape.pImages[0].pTexture[0][0], 1);
    EXPECT_EQ(shape.pImages[1].pClut, nullptr);
    EXPECT_EQ(shape.pImages[1].pTexture[0][0], 2);

    // Mip levels each start 16-aligned after the previous one.
    std::vector<u8> mip =
        ShapeWriter(1).Entry(0).Image(0x11, 8, 8, std::vector<u8>(64 + 16 + 16, 3), 2u << 12).Bytes();
    // The same object is loaded again, so a new load has to replace the two images of the earlier
    // one. At one byte a texel the levels need 64, 16 and 4 bytes; the last is padded to 16, and
    // 2u << 12 asks for two levels after the base.
    ASSERT_TRUE(shape.Load(mip.data(), u32(mip.size())));
    EXPECT_EQ(shape.pImages[0].pTexture[1] - shape.pImages[0].pTexture[0], 64);
    EXPECT_EQ(shape.pImages[0].pTexture[2] - shape.pImages[0].pTexture[1], 16);

    // The little-endian family: count, offsets and links byte-reversed.
    ShapeWriter le(1, true);
    // Only the count, offsets and links change order: the writer still stores width, height, flags
    // and the file size at byte 4 big-endian, so the loader must not swap those.
    le.Entry(0).Image(0x14, 4, 4, std::vector<u8>(32, 4)).Palette(0x31, 2, 2, std::vector<u8>(8, 5));
    std::vector<u8> lf = le.Bytes();
    ASSERT_TRUE(shape.Load(lf.data(), u32(lf.size())));
    EXPECT_EQ(shape.pImages[0].pTexture[0][0], 4);
    EXPECT_NE(shape.pImages[0].pClut, nullptr);

    // Hot spot, comment and name blocks are skipped; an unknown block ends the chain.
    ShapeWriter skip(1);
    // Palette serves here as a writer of bare blocks of any type: 0x70 stands before the image and
    // must be stepped over, and 0x0F after it must end the walk without failing the load.
    skip.Entry(0).Palette(0x70, 0, 0, {}).Image(0x14, 4, 4, std::vector<u8>(32, 6)).Palette(0x0F, 0, 0, {});
    std::vector<u8> sf = skip.Bytes();
    ASSERT_TRUE(shape.Load(sf.data(), u32(sf.size())));
    EXPECT_EQ(shape.ImageCount, 1u);
    EXPECT_STREQ(U32_ToString(0x53485047), "SHPG");
}

struct Corrupt
{
    const char* name;
    std::vector<u8> bytes;
};

// Each patch starts from a fresh copy of the good file, so damage does not add up. Its offsets:
// count at 8, the entry's block offset at 20, the block at 24 with its link in 25 to 27, width at
// 28, flags at 36, texels from 40 to the end at 168.
std::vector<Corrupt> CorruptShapes()
{
    std::vector<Corrupt> out;
    std::vector<u8> good = CountingRgb565Shape();
    std::vector<u8> f = good;
    Bytes::StoreBE32(&f[20], 4000); // TOC offset past the end
    out.push_back({"offset past the end", f});
    f = good;
    f[25] = 0x00, f[26] = 0x10, f[27] = 0x00; // link past the end
    out.push_back({"link past the end", f});
    f = good;
    Bytes::StoreBE32(&f[8], 1000); // more entries than the file holds
    out.push_back({"count past the end", f});
    f = good;
    // 64 * 8 * 2 = 1024 bytes are now claimed where 128 remain.
    Bytes::StoreBE16(&f[28], 64); // texels past the end
    out.push_back({"texels past the end", f});
    f = good;
    // The base level already ends at the file's last byte, so the first extra level has no room.
    Bytes::StoreBE32(&f[36], 4u << 12); // mip levels past the end
    out.push_back({"levels past the end", f});
    {
        // The image block at 24 takes 16 + 16 bytes, which puts the second block at 56. Links are
        // signed 24-bit distances from their own block, so -32 leads from 56 back to 24, and a
        // walk that merely followed links would not end.
        ShapeWriter w(1);
        w.Entry(0).Image(0x14, 2, 2, std::vector<u8>(16, 0)).Palette(0x70, 0, 0, {});
        std::vector<u8> c = w.Bytes();
        c[24 + 16 + 16 + 3] = 0; // the name block links back to the image: a cycle
        const s32 back = -32;
        c[24 + 32 + 1] = u8((back >> 16) & 255), c[24 + 32 + 2] = u8((back >> 8) & 255),
                    c[24 + 32 + 3] = u8(back & 255);
        out.push_back({"a cycle", c});
    }
    {
        // Unlike the patched count above, all 161 entries and their blocks are really present, so
        // no offset or link leaves the file.
        ShapeWriter w(161);
        for (u32 i = 0; i < 161; ++i)
            w.Entry(i).Image(0x14, 0, 0, {});
        out.push_back({"161 images", w.Bytes()});
    }
    {
        ShapeWriter w(1);
        w.Entry(0).Image(0x14, 2, 2, std::vector<u8>(8, 0)).Palette(0x32, 16, 16, std::vector<u8>(8, 0));
        out.push_back({"palette past the end", w.Bytes()});
    }
    {
        // The 32 bytes match 4 * 4 texels of 2 bytes, so the image's own dimensions fit; what
        // overruns is the size held inside the texel data, above the low 12 bits of the word at 4.
        std::vector<u8> tex(32, 0);
        tex[0] = 'M', tex[1] = 'G';
        Bytes::StoreBE32(&tex[4], 4096u << 12);
        out.push_back({"MG size past the end", ShapeWriter(1).Entry(0).Image(0x14, 4, 4, tex).Bytes()});
    }
    f = good;
    std::memcpy(f.data(), "XXXX", 4);
    out.push_back({"unknown magic", f});
    f = good;
    Bytes::StoreBE32(&f[8], 0);
    out.push_back({"no images", f});
    return out;
}

TEST(ShapeFile, DamagedFilesAreRefusedWithNothingLeft)
{
    for (Corrupt& c : CorruptShapes())
    {
        cSHAPE_FILE shape;
        EXPECT_FALSE(shape.Load(c.bytes.data(), u32(c.bytes.size()))) << c.name;
        // A refused load must not leave a partial count, or a caller could walk images that were
        // not set up.
        EXPECT_EQ(shape.ImageCount, 0u) << c.name;
    }
    // Every truncation of good files.
    std::vector<std::vector<u8>> goods = {CountingRgb565Shape()};
    ShapeWriter two(2);
    two.Entry(0).Image(0x19, 8, 4, std::vector<u8>(32, 1)).Palette(0x32, 4, 4, std::vector<u8>(32, 1));
    two.Entry(1).Image(0x14, 4, 4, std::vector<u8>(32, 2));
    goods.push_back(two.Bytes());
    for (const std::vector<u8>& g : goods)
        for (std::size_t n = 0; n < g.size(); ++n)
        {
            // The cut is copied into a vector of exactly n bytes, so a read past the end does not
            // quietly land in the rest of the good file. The size word in the header still gives
            // the full length.
            std::vector<u8> cut(g.begin(), g.begin() + std::ptrdiff_t(n));
            cSHAPE_FILE shape;
            EXPECT_FALSE(shape.Load(cut.data(), u32(n))) << n;
        }
}

TEST(TargaFile, TheThirtyByteFile)
{
    // Pixels are stored blue, green, red, and descriptor 0 means the bottom row comes first: the
    // file runs blue, green, then red, white, and the decoder has to turn the rows over.
    const std::vector<u8> f = Targa(2, 2, 2, 24, 0, {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    ASSERT_EQ(f.size(), 30u);
    EXPECT_EQ(TestHash::Sha256(f), "303dc24951b95059d99832a1e3f984f239b9f9282d980be4080342e5f7c673fd");
    cTARGA_FILE t;
    ASSERT_TRUE(t.Load(f.data(), u32(f.size()), Heap()));
    EXPECT_EQ(t.pImage.TargaInfo.PSM, 6u);
    EXPECT_EQ(Rgba(t, 0, 0), 0xFF0000FFu); // red, white
    EXPECT_EQ(Rgba(t, 1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(Rgba(t, 0, 1), 0x0000FFFFu); // blue, green
    EXPECT_EQ(Rgba(t, 1, 1), 0x00FF00FFu);
    // The blue bottom-left texel is stored as (alpha, red, green, blue).
    const u8* bottomLeft = t.pImage.pTexture + 2 * 4;
    EXPECT_EQ(std::vector<u8>(bottomLeft, bottomLeft + 4), (std::vector<u8>{255, 0, 0, 255}));
    t.FreePixels();
}

struct TargaCase
{
    const char* name;
    std::vector<u8> file;
    // The texel to look at, counted from the top left of the decoded image, and its expected value
    // in the order Rgba returns.
    u32 x, y, rgba;
};

class TargaCases : public ::testing::TestWithParam<TargaCase>
{
};

TEST_P(TargaCases, Decodes)
{
    const TargaCase& c = GetParam();
    cTARGA_FILE t;
    ASSERT_TRUE(t.Load(c.file.data(), u32(c.file.size()), Heap()));
    EXPECT_EQ(Rgba(t, c.x, c.y), c.rgba);
    t.FreePixels();
}

// The descriptor's low four bits count alpha bits: with 0 the fourth byte of a 32-bit pixel is
// ignored and alpha is 255, with 8 it is kept. Bit 0x10 means right to left and 0x20 top down. A
// packet byte holds the length less one in its low seven bits, with the top bit marking a run:
// 0x83 repeats one pixel 4 times, 0x01 is followed by 2 raw pixels, and 0xFF asks for 128. Type 5
// still loads, with alpha 0 too.
INSTANTIATE_TEST_SUITE_P(
    Table, TargaCases,
    ::testing::Values(
        // quirk: 5- and 6-bit expansions give 254 at full intensity.
        TargaCase{"16 bits, one alpha bit", Targa(2, 1, 1, 16, 1, {0xFF, 0xFF}), 0, 0, 0xFEFEFEFFu},
        TargaCase{"16 bits RGB565", Targa(2, 1, 1, 16, 0, {0xFF, 0xFF}), 0, 0, 0xFEFEFEFFu},
        TargaCase{"15 bits red", Targa(2, 1, 1, 15, 0, {0x00, 0x7C}), 0, 0, 0xFE0000FFu},
        TargaCase{"32 bits without alpha bits", Targa(2, 1, 1, 32, 0, {1, 2, 3, 4}), 0, 0, 0x030201FFu},
        TargaCase{"32 bits with alpha", Targa(2, 1, 1, 32, 8, {1, 2, 3, 4}), 0, 0, 0x03020104u},
        TargaCase{"8 bits as grey", Targa(3, 2, 1, 8, 0x20, {0x40, 0x80}), 1, 0, 0x808080FFu},
        TargaCase{"right to left, top down", Targa(2, 2, 1, 24, 0x30, {0, 0, 0xFF, 0xFF, 0, 0}), 0, 0,
                  0x0000FFFFu},
        TargaCase{"ID field skipped", Targa(2, 1, 1, 24, 0, {0, 0xFF, 0}, 3), 0, 0, 0x00FF00FFu},
        TargaCase{"unsupported image type is black", Targa(5, 1, 1, 24, 0, {}), 0, 0, 0},
        TargaCase{"run of four from 0x83", Targa(10, 4, 1, 24, 0x20, {0x83, 0, 0, 0xFF}), 3, 0, 0xFF0000FFu},
        TargaCase{"raw packet", Targa(10, 2, 1, 24, 0x20, {0x01, 0xFF, 0, 0, 0, 0xFF, 0}), 1, 0, 0x00FF00FFu},
        // A long run is cut at the end of the image.
        TargaCase{"long run", Targa(10, 2, 1, 24, 0x20, {0xFF, 0, 0xFF, 0}), 1, 0, 0x00FF00FFu}),
    [](const ::testing::TestParamInfo<TargaCase>& p)
    {
        // GoogleTest accepts only letters, digits and underscores in these names and needs them
        // unique, so two cases must not differ in punctuation alone.
        std::string s = p.param.name;
        for (char& ch : s)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return s;
    });

TEST(TargaFile, DamagedFilesAreRefused)
{
    const std::vector<u8> good = Targa(2, 2, 2, 24, 0, std::vector<u8>(12, 7));
    for (std::size_t n = 0; n < good.size(); ++n)
    {
        cTARGA_FILE t;
        EXPECT_FALSE(t.Load(good.data(), u32(n), Heap())) << n;
        // Nothing is left to free after a refusal, which is why these loops do not call
        // FreePixels.
        EXPECT_EQ(t.pImage.pTexture, nullptr);
    }
    // A raw packet of 2 pixels and a run of 2 fill the 4-pixel row exactly, so the last byte is
    // needed too and any cut must fail.
    const std::vector<u8> rle = Targa(10, 4, 1, 24, 0, {0x01, 1, 2, 3, 4, 5, 6, 0x81, 7, 8, 9});
    for (std::size_t n = 0; n < rle.size(); ++n)
    {
        cTARGA_FILE t;
        EXPECT_FALSE(t.Load(rle.data(), u32(n), Heap())) << n;
    }
    // 65535 * 65535 * 4 bytes does not fit in 32 bits, so a size computed that narrowly would
    // wrap. The others have a width of 0 and an image type of 0, which is refused although type 5
    // loads as black.
    const std::vector<std::vector<u8>> bad = {Targa(2, 65535, 65535, 32, 0, std::vector<u8>(64, 0)),
                                              Targa(2, 0, 4, 24, 0, {}), Targa(0, 1, 1, 24, 0, {1, 2, 3})};
    for (const std::vector<u8>& f : bad)
    {
        cTARGA_FILE t;
        EXPECT_FALSE(t.Load(f.data(), u32(f.size()), Heap()));
    }
    std::vector<u8> longId = Targa(2, 1, 1, 24, 0, {1, 2, 3});
    // The pixels would start at 18 + 200 = 218 in a file of 21 bytes.
    longId[0] = 200; // an ID field past the end
    cTARGA_FILE id;
    EXPECT_FALSE(id.Load(longId.data(), u32(longId.size()), Heap()));
    std::vector<u8> mapped = Targa(1, 1, 1, 8, 0, {0});
    mapped[1] = 1; // a colour map
    cTARGA_FILE t;
    EXPECT_FALSE(t.Load(mapped.data(), u32(mapped.size()), Heap()));
}

} // namespace
