/*
 * Checks how a shape is sized, built and walked when it has no pixels of its own. A CreateStruct
 * selects the elements, GetCreateSize adds up their bytes or gives 0 to refuse, and Create lays
 * them out in one block whose first element is the shape itself. The tests then follow GetNext or
 * GetElement through that block and read headers, flags and data. Blocks come from the global
 * GraphObject allocator, so the fixture must set it before a shape is created, and each shape goes
 * back through Destroy. The GST block size table is checked on its own.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "foundation/memory/GlobalAllocator.h"
#include "movies/GraphObject.h"
#include "movies/Shape.h"

namespace
{

using namespace VrelShape;

class ShapeContainer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The allocator is global state, so the earlier one is kept here and put back in TearDown.
        // Shapes must be destroyed before the test body ends, while this allocator is still set.
        m_Previous = GraphObject::GetAllocator();
        GraphObject::SetAllocator(KESTRA::GlobalAllocator::GetSingleton().GetIAllocator());
    }
    void TearDown() override { GraphObject::SetAllocator(m_Previous); }

    static CreateStruct Params(u32 elements)
    {
        CreateStruct p;
        p.Init();
        p.mShapeElements = elements;
        return p;
    }
    static u32 At(const void* base, const void* p)
    {
        // Byte distance from base to p. Tests compare offsets because the block's address differs
        // from run to run; p must not lie before base, or the result wraps.
        return u32(static_cast<const u8*>(p) - static_cast<const u8*>(base));
    }

    Jx::Allocator::IAllocator* m_Previous = nullptr;
};

TEST_F(ShapeContainer, MovieTextureSharesItsDataUntilSetDataClearsIt)
{
    CreateStruct p = Params(SHP_SELECT_TEXTURE);
    p.mTextureType = GSH_YV12;
    p.mWidth = 640;
    p.mHeight = 480;
    // With shared data only the 32-byte header is created. The data pointer aims just past it with
    // a size of 0 until SetData supplies a real picture.
    p.mTextureSharedData = 1;
    Shape* shape = Shape::Create(p, 0);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(shape) % 32u, 0u);

    ShapeElement* t = shape->GetTexture();
    ASSERT_EQ(t, shape);
    EXPECT_EQ(t->GetKind(), u32(GSH_YV12));
    EXPECT_TRUE(t->GetOwnedFlag());
    EXPECT_FALSE(t->GetOwnedDataFlag());
    EXPECT_TRUE(t->GetFlag(SHP_FLAG_CREATED));
    EXPECT_EQ(t->GetWidth(), 640u);
    EXPECT_EQ(t->GetHeight(), 480u);
    EXPECT_EQ(At(t, t->GetData()), 32u);
    EXPECT_EQ(t->GetDataSize(), 0u);
    EXPECT_EQ(t->GetNext(), nullptr);
    // Nothing but the texture was selected, so a lookup of any other element gives null rather
    // than the nearest one.
    for (u32 selector : {SHP_SELECT_HEAD, SHP_SELECT_PALETTE, SHP_SELECT_CLIP, SHP_SELECT_HOT_SPOTS,
                         SHP_SELECT_JXGL, SHP_SELECT_COMMENT})
        EXPECT_EQ(shape->GetElement(selector), nullptr) << selector;

    Jx::Allocator::IAllocator* a = GraphObject::GetAllocator();
    void* picture = a->Alloc(4096, Jx::TagValuePair(Jx::kTagName, static_cast<const void*>("picture")));
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(t->SetData(picture, 4096));
    EXPECT_EQ(t->GetData(), picture);
    EXPECT_EQ(t->GetDataSize(), 4096u);
    // A null pointer also forces the size to 0, whatever size is passed with it.
    ASSERT_TRUE(t->SetData(nullptr, 4096));
    EXPECT_EQ(t->GetData(), nullptr);
    EXPECT_EQ(t->GetDataSize(), 0u);

    ShapeElement::Destroy(shape); // frees the block it owns, not the picture
    a->Free(picture, 0);
}

TEST_F(ShapeContainer, CreateSizes)
{
    struct Case
    {
        const char* name;
        u32 elements;
        u32 width, height, shared, dimension, hotSpots, jxgl, comment;
        u32 size; // 0: refused
    };
    // Texture and clip take 32 bytes each. Hot spots add 4 bytes per coordinate: 32 + 2 * 3 * 4 =
    // 56. A comment adds its length and a terminator, so in the 86-byte case its 6 bytes start at
    // 80, after padding. The last two rows would wrap in 32 bits: 0x10000 * 0x10000 * 4 becomes 0,
    // which would pass for a bare header, so they must be refused.
    const std::vector<Case> cases = {
        {"empty texture", SHP_SELECT_TEXTURE, 0, 64, 0, 0, 0, 0, 0, 32},
        {"shared texture", SHP_SELECT_TEXTURE, 64, 64, 1, 0, 0, 0, 0, 32},
        {"clip alone", SHP_SELECT_CLIP, 0, 0, 0, 0, 0, 0, 0, 32},
        {"texture and clip", SHP_SELECT_TEXTURE | SHP_SELECT_CLIP, 0, 0, 0, 0, 0, 0, 0, 64},
        {"hot spots", SHP_SELECT_HOT_SPOTS, 0, 0, 0, 2, 3, 0, 0, 56},
        {"jxgl after texture", SHP_SELECT_TEXTURE | SHP_SELECT_JXGL, 0, 0, 0, 0, 0, 10, 0, 74},
        {"comment after jxgl", SHP_SELECT_JXGL | SHP_SELECT_COMMENT, 0, 0, 0, 0, 0, 10, 5, 86},
        {"nothing selected", 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"palette", SHP_SELECT_PALETTE, 0, 0, 0, 0, 0, 0, 0, 0},
        {"texture with own pixels", SHP_SELECT_TEXTURE, 8, 8, 0, 0, 0, 0, 0, 0},
        {"hot spots past 32 bits", SHP_SELECT_HOT_SPOTS, 0, 0, 0, 0x10000, 0x10000, 0, 0, 0},
        {"comment past 32 bits", SHP_SELECT_CLIP | SHP_SELECT_COMMENT, 0, 0, 0, 0, 0, 0, 0xFFFFFFF0u, 0},
    };
    for (const Case& c : cases)
    {
        CreateStruct p = Params(c.elements);
        p.mWidth = c.width;
        p.mHeight = c.height;
        p.mTextureSharedData = c.shared;
        p.mDimension = c.dimension;
        p.mNumHotSpots = c.hotSpots;
        p.mJxglBinSize = c.jxgl;
        p.mCommentLength = c.comment;
        EXPECT_EQ(Shape::GetCreateSize(p), c.size) << c.name;
        // Create has to agree with GetCreateSize: a size of 0 means no shape, so there is nothing
        // to destroy.
        if (c.size == 0)
        {
            EXPECT_EQ(Shape::Create(p, 0), nullptr) << c.name;
        }
    }
}

TEST_F(ShapeContainer, ElementsAreChainedInOrderWithTheirHeaders)
{
    // The selectors are listed backwards on purpose of the check below: the chain order is fixed
    // by the layout, texture first and comment last, not by the order of the bits here.
    CreateStruct p = Params(SHP_SELECT_COMMENT | SHP_SELECT_JXGL | SHP_SELECT_HOT_SPOTS | SHP_SELECT_CLIP |
                            SHP_SELECT_TEXTURE);
    p.mTextureType = GSH_DXT1;
    p.mTextureSharedData = 1;
    p.mWidth = 0x12345; // stored in 16 bits
    p.mHeight = 8;
    p.mShapeX = 3;
    p.mShapeY = 4;
    p.mCubeMap = 1;
    p.mOpaque = 1;
    p.mTransparent = 2; // only 1 counts as set
    p.mNumMipmaps = 5;
    p.mCompressed = 1;
    p.mClipX = 10;
    p.mClipY = 11;
    p.mClipWidth = 12;
    p.mClipHeight = 13;
    p.mCenterX = 7;
    p.mCenterY = 9;
    p.mDimension = 2;
    p.mNumHotSpots = 3;
    p.mJxglBinSize = 20;
    p.mCommentLength = 6;
    const u32 size = Shape::GetCreateSize(p);
    ASSERT_NE(size, 0u);
    Shape* shape = Shape::Create(p, 0);
    ASSERT_NE(shape, nullptr);

    std::vector<u32> kinds;
    // Each element must start on a 16-byte step, and its header and data must end inside the size
    // that GetCreateSize promised.
    for (ShapeElement* e = shape; e != nullptr; e = e->GetNext())
    {
        const u32 at = At(shape, e);
        EXPECT_EQ(at % 16u, 0u);
        EXPECT_LE(at + 16u, size);
        if (e->GetData() != nullptr)
        {
            EXPECT_LE(At(shape, e->GetData()) + e->GetDataSize(), size);
        }
        EXPECT_TRUE(e->GetFlag(SHP_FLAG_COMPRESSED));
        EXPECT_EQ(e->GetOwnedFlag(), e == shape); // only the block's first element owns it
        kinds.push_back(e->GetKind());
    }
    EXPECT_EQ(kinds, (std::vector<u32>{GSH_DXT1, SHP_CLIP, SHP_HOT_SPOTS, SHP_JXGL, SHP_COMMENT}));

    ShapeElement* t = shape->GetTexture();
    EXPECT_EQ(t->GetWidth(), 0x2345u);
    EXPECT_EQ(t->GetHeaderWord(16), 3u);
    EXPECT_EQ(t->GetHeaderWord(20), 4u);
    EXPECT_TRUE(t->GetFlag(SHP_FLAG_CUBE_MAP));
    EXPECT_TRUE(t->GetFlag(SHP_FLAG_OPAQUE));
    EXPECT_FALSE(t->GetFlag(SHP_FLAG_TRANSPARENT));
    // The mipmap count sits in bits 20 to 23 of the first header word, which is stored big-endian,
    // so the bytes are loaded that way on any host.
    EXPECT_EQ(Bytes::LoadBE32(reinterpret_cast<const u8*>(t)) >> 20 & 0xFu, 5u);

    ShapeElement* clip = shape->GetElement(SHP_SELECT_CLIP);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetData(), nullptr);
    // The clip rectangle is the x, y, width and height words at offsets 16, 20, 24 and 28, set to
    // 10 to 13 above.
    for (u32 i = 0; i < 4; ++i)
        EXPECT_EQ(clip->GetHeaderWord(16 + 4 * i), 10u + i);

    ShapeElement* hot = shape->GetElement(SHP_SELECT_HOT_SPOTS);
    ASSERT_NE(hot, nullptr);
    EXPECT_EQ(At(hot, hot->GetData()), 32u);
    // Two coordinates for each of three spots, 4 bytes each: 2 * 3 * 4 = 24.
    EXPECT_EQ(hot->GetDataSize(), 24u);
    EXPECT_EQ(hot->GetHeaderWord(16), 7u);
    EXPECT_EQ(hot->GetHeaderWord(24), 2u);
    EXPECT_EQ(hot->GetHeaderWord(28), 3u);

    ShapeElement* jxgl = shape->GetElement(SHP_SELECT_JXGL);
    ASSERT_NE(jxgl, nullptr);
    EXPECT_EQ(jxgl->GetDataSize(), 20u);
    EXPECT_EQ(std::string(static_cast<const char*>(jxgl->GetData())), "JxGL20");

    ShapeElement* comment = shape->GetElement(SHP_SELECT_COMMENT);
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(comment->GetNext(), nullptr);
    // The length of 6 plus one byte for the terminator. Create only reserves the room, so the text
    // reads as empty.
    EXPECT_EQ(comment->GetDataSize(), 7u);
    EXPECT_EQ(std::string(static_cast<const char*>(comment->GetData())), "");

    ShapeElement::Destroy(shape);
}

TEST_F(ShapeContainer, JxglTextIsCutToATinyBlock)
{
    CreateStruct p = Params(SHP_SELECT_JXGL);
    p.mJxglBinSize = 3;
    Shape* shape = Shape::Create(p, 0);
    ASSERT_NE(shape, nullptr);
    // Three bytes leave no room for a terminator, so the data is compared by length and not read
    // as a string.
    EXPECT_EQ(std::memcmp(shape->GetData(), "JxG", 3), 0);
    EXPECT_EQ(static_cast<const u8*>(shape->GetData())[3], 0u); // the slack stays clear
    ShapeElement::Destroy(shape);
}

TEST(GstTypeHelper, BlockSizes)
{
    struct Case
    {
        u32 type, blockWidth, blockHeight, mode;
    };
    // Types 8 to 11 give mode 1 and 12 to 15 mode 2, with the block width doubling from 1 to 8 in
    // each run. The neighbours 7 and 16 fall back to a 1 x 1 block and mode 0.
    for (const Case& c : std::vector<Case>{{7, 1, 1, 0},
                                           {8, 1, 2, 1},
                                           {9, 2, 2, 1},
                                           {10, 4, 2, 1},
                                           {11, 8, 2, 1},
                                           {12, 1, 2, 2},
                                           {15, 8, 2, 2},
                                           {16, 1, 1, 0}})
    {
        const GstTypeInfo info = GstTypeHelper::GetGstTypeInfo(c.type);
        EXPECT_EQ(info.mBlockWidth, c.blockWidth) << c.type;
        EXPECT_EQ(info.mBlockHeight, c.blockHeight) << c.type;
        EXPECT_EQ(info.mMode, c.mode) << c.type;
    }
    // One byte per block: type 11 has 8 x 2 blocks, so 32 / 8 * 16 / 2 = 32. Type 28 gives a byte
    // per pixel, 32 * 16 = 512.
    EXPECT_EQ(GstTypeHelper::GetGstBaseSize(11, 32, 16), 32u);
    EXPECT_EQ(GstTypeHelper::GetGstBaseSize(28, 32, 16), 512u);
}

} // namespace
