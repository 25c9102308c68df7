// Textures with pixels of their own and palettes, sized and laid out with a
// texel table of the test's (this program's own table knows no kind yet).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/memory/GlobalAllocator.h"
#include "movies/Shape.h"

namespace
{

using namespace VrelShape;

constexpr u32 k4Bit = 1, k8Bit = 2, k15Bit = 3, kGst = 8, kClut32 = 48;

struct TestTexels
{
    u8 bpp[256] = {};
    TestTexels()
    {
        bpp[k4Bit] = 4;
        bpp[k8Bit] = 8;
        bpp[k15Bit] = 15;
        bpp[kGst] = 8;
        bpp[GSH_DXT1] = 4;
        bpp[GSH_YV12] = 12;
        bpp[kClut32] = 32;
    }
};

CreateStruct Texture(u32 type, u32 w, u32 h, u32 mipmaps = 0)
{
    CreateStruct p;
    p.Init();
    p.mShapeElements = SHP_SELECT_TEXTURE;
    p.mTextureType = type;
    p.mWidth = w;
    p.mHeight = h;
    p.mNumMipmaps = mipmaps;
    return p;
}

TEST(ShapePixels, TextureSizesCountEveryMipLevelWithItsPadding)
{
    const TestTexels t;
    const struct
    {
        const char* what;
        CreateStruct p;
        u32 size;
    } cases[] = {
        // 128, then 32 and 8 at 32-byte steps, and the header.
        {"8-bit with two mips", Texture(k8Bit, 16, 8, 2), 32 + 160 + 8},
        // Odd widths round up to whole bytes.
        {"4-bit 3 x 1", Texture(k4Bit, 3, 1), 32 + 2},
        // The chain stops after 1 x 1 however many levels are asked for.
        {"4-bit down to 1 x 1", Texture(k4Bit, 4, 4, 9), 32 + 64 + 1},
        {"15 bits count as 16", Texture(k15Bit, 2, 2), 32 + 8},
        // Block formats pad each level to 8 x 8.
        {"DXT1 4 x 4", Texture(GSH_DXT1, 4, 4), 32 + 32},
        // GST kinds pad to 32 x 16 and add their base size (block 1 x 2).
        {"GST 1 x 1", Texture(kGst, 1, 1), 32 + 512 + 256},
        {"empty", Texture(k8Bit, 0, 8), 32},
        {"unknown kind", Texture(77, 8, 8), 0},
        {"past 32 bits", Texture(k8Bit, 0x10000, 0x10000), 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Shape::GetCreateSize(c.p, t.bpp), c.size) << c.what;
    }
    // This program's own table refuses every picture with pixels of its own.
    EXPECT_EQ(Shape::GetCreateSize(Texture(k8Bit, 16, 8)), 0u);
}

class ShapeLayout : public ::testing::Test
{
protected:
    Shape* Make(const CreateStruct& p)
    {
        const u32 size = Shape::GetCreateSize(p, m_Texels.bpp);
        if (size == 0)
            return nullptr;
        m_Block.assign(size + 32, 0xCD);
        u8* at = m_Block.data() + (32 - reinterpret_cast<std::uintptr_t>(m_Block.data()) % 32) % 32;
        m_Size = size;
        return Shape::CreateAt(p, at, m_Texels.bpp);
    }
    static u32 At(const void* base, const void* p)
    {
        return u32(static_cast<const u8*>(p) - static_cast<const u8*>(base));
    }
    TestTexels m_Texels;
    std::vector<u8> m_Block;
    u32 m_Size = 0;
};

TEST_F(ShapeLayout, APaletteFollowsItsTextureOnA32ByteBoundary)
{
    CreateStruct p = Texture(k8Bit, 16, 16);
    p.mShapeElements |= SHP_SELECT_PALETTE | SHP_SELECT_CLIP;
    p.mClutType = kClut32;
    p.mSwizzledTexture = 1;
    Shape* s = Make(p);
    ASSERT_NE(s, nullptr);
    // Texture 32 + 256, palette 32 + 256 colours x 4, clip 32.
    EXPECT_EQ(m_Size, 288u + 32u + 1024u + 32u);
    ShapeElement* t = s->GetTexture();
    EXPECT_EQ(At(s, t->GetData()), 32u);
    EXPECT_EQ(t->GetDataSize(), 256u);
    EXPECT_TRUE(t->GetFlag(SHP_FLAG_SWIZZLED));
    ShapeElement* pal = s->GetElement(SHP_SELECT_PALETTE);
    ASSERT_NE(pal, nullptr);
    EXPECT_EQ(At(s, pal), 288u);
    EXPECT_EQ(pal->GetKind(), kClut32);
    EXPECT_EQ(At(s, pal->GetData()), 288u + 32u);
    EXPECT_EQ(pal->GetDataSize(), 1024u);
    ShapeElement* clip = s->GetElement(SHP_SELECT_CLIP);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(At(s, clip), 288u + 32u + 1024u);
    EXPECT_EQ(clip->GetNext(), nullptr);
}

TEST_F(ShapeLayout, ASharedPaletteHasNoDataAndStartsOn16Bytes)
{
    CreateStruct p = Texture(k4Bit, 1, 1); // 33 bytes of texture
    p.mShapeElements |= SHP_SELECT_PALETTE;
    p.mClutType = kClut32;
    p.mClutSharedData = 1;
    p.mSwizzledTexture = 1;
    Shape* s = Make(p);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(m_Size, 48u + 32u);
    ShapeElement* pal = s->GetElement(SHP_SELECT_PALETTE);
    ASSERT_NE(pal, nullptr);
    EXPECT_EQ(At(s, pal), 48u);
    EXPECT_EQ(pal->GetData(), nullptr);
    EXPECT_EQ(pal->GetDataSize(), 0u);
    EXPECT_TRUE(s->GetTexture()->GetFlag(SHP_FLAG_SWIZZLED));
}

TEST_F(ShapeLayout, PalettesWithoutAColourCountOrBitsAreRefused)
{
    // A 4-bit texture's palette defaults to 16 colours ...
    CreateStruct p = Texture(k4Bit, 2, 2);
    p.mShapeElements |= SHP_SELECT_PALETTE;
    p.mClutType = kClut32;
    ASSERT_NE(Make(p), nullptr);
    EXPECT_EQ(m_Size, 64u + 32u + 16u * 4u);
    // ... a 15-bit texture's has no default, and an unknown palette kind no size.
    p.mTextureType = k15Bit;
    EXPECT_EQ(Shape::GetCreateSize(p, m_Texels.bpp), 0u);
    p.mTextureType = k4Bit;
    p.mClutType = 49;
    EXPECT_EQ(Shape::GetCreateSize(p, m_Texels.bpp), 0u);
    // A 12-bit movie kind is never marked swizzled.
    CreateStruct y = Texture(GSH_YV12, 4, 4);
    y.mSwizzledTexture = 1;
    Shape* s = Make(y);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->GetTexture()->GetFlag(SHP_FLAG_SWIZZLED));
}

TEST(ShapeColours, TheColourTableIsAnOpaqueGreyRamp)
{
    EXPECT_EQ(gARGBTable[0].a, 0xFF);
    EXPECT_EQ(gARGBTable[0].r, 0);
    EXPECT_EQ(gARGBTable[200].g, 200);
    EXPECT_EQ(gARGBTable[255].b, 255);
}

} // namespace
